/*
 * Works out where placed sheets lie and which part of them shows. A layer's placement maps image
 * coordinates to the shared plane; outlines are the placed corners cut down by keep masks, and the
 * bounds of several sheets are gathered from those outlines. The polygon helpers beneath do the
 * clipping and expect a convex clip shape, which visibleOutline checks before calling them.
 */
#include "tools/sheet_common/sheet_geometry.h"

#include <algorithm>
#include <cmath>

namespace quillmark::sheets {

std::array<SheetPoint, 4> SheetLayer::corners() const {
    const RescAffine place = placement();
    const double w = imageWidth();
    const double h = imageHeight();
    // The corners go round the image, so neighbours in the array share an edge and the array can
    // serve directly as a polygon.
    return {place.apply({0, 0}), place.apply({w, 0}), place.apply({w, h}), place.apply({0, h})};
}

SheetPolygon SheetLayer::visibleOutline() const {
    const auto placed = corners();
    SheetPolygon outline(placed.begin(), placed.end());
    const RescAffine place = placement();
    for (const SheetMask& mask : masks) {
        // Only keep masks narrow the outline; the others are ignored, so it can cover more than
        // what is really shown.
        if (!mask.isKeep()) continue;
        SheetPolygon clip;
        clip.reserve(mask.points.size());
        for (const SheetPoint& p : mask.points) clip.push_back(place.apply(p));
        // A mask that is not convex once placed, or has fewer than three points, is passed over
        // and leaves the outline as it was.
        if (!isConvexPolygon(clip)) continue;
        outline = clipToConvexPolygon(outline, clip);
        if (outline.empty()) return {};
    }
    return outline;
}

std::optional<SheetRect> SheetLayer::imageRectFor(const SheetRect& r) const {
    // A placement that cannot be inverted, such as one that flattens the image, has no answer.
    const std::optional<RescAffine> inverse = placement().inverse();
    if (!inverse) return std::nullopt;
    const SheetPoint points[] = {inverse->apply({r.left, r.top}), inverse->apply({r.right, r.top}),
                                 inverse->apply({r.left, r.bottom}),
                                 inverse->apply({r.right, r.bottom})};
    // All four corners are needed because a turned rectangle is no longer upright in the image: at
    // 45 degrees and scale 1, a 10 by 10 square needs a box about 14.14 wide.
    SheetRect out{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const SheetPoint& p : points) {
        out.left = std::min(out.left, p.x);
        out.top = std::min(out.top, p.y);
        out.right = std::max(out.right, p.x);
        out.bottom = std::max(out.bottom, p.y);
    }
    return out;
}

bool isConvexPolygon(const SheetPolygon& p) {
    const std::size_t n = p.size();
    if (n < 3) return false;
    int reference = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const SheetPoint& a = p[i];
        const SheetPoint& b = p[(i + 1) % n];
        const SheetPoint& c = p[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Three points nearly in a line have no usable turn direction and are skipped.
        if (cross == 0 || std::abs(cross) < 1e-12) continue;
        const int sign = cross > 0 ? 1 : -1;
        if (reference == 0) {
            reference = sign;
        } else if (sign != reference) {
            // For (0,0), (4,0), (4,4), (3,1) the first turns give 16 and 4, the third gives -8, so
            // the polygon is rejected.
            return false;
        }
    }
    // Still 0 when all points lie on one line, which does not count as convex.
    return reference != 0;
}

SheetPoint segmentLineIntersection(SheetPoint p1, SheetPoint p2, SheetPoint q1, SheetPoint q2) {
    const double rx = p2.x - p1.x, ry = p2.y - p1.y;
    const double sx = q2.x - q1.x, sy = q2.y - q1.y;
    const double den = rx * sy - ry * sx;
    // Parallel lines have no crossing, so the segment's end is returned; the negated comparison
    // also catches NaN.
    if (!(std::abs(den) >= 1e-300)) return p2;
    // Share of the way from p1 to p2: from (0,0) to (10,0) against the line x = 4 it is 0.4,
    // giving (4,0).
    const double t = ((q1.x - p1.x) * sy - (q1.y - p1.y) * sx) / den;
    return {p1.x + rx * t, p1.y + ry * t};
}

SheetPolygon clipToConvexPolygon(const SheetPolygon& subject, const SheetPolygon& clip) {
    if (subject.size() < 3 || clip.size() < 3) return {};
    double area2 = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const SheetPoint& a = clip[i];
        const SheetPoint& b = clip[(i + 1) % clip.size()];
        // The sign of this doubled area tells which way the clip polygon runs, and so which side
        // of its edges is inside.
        area2 += a.x * b.y - b.x * a.y;
    }
    const bool ccw = area2 / 2 > 0;
    SheetPolygon current = subject;
    // Each pass cuts the remaining polygon along one clip edge, extended to an infinite line; this
    // is correct only for a convex clip.
    for (std::size_t j = 0; j < clip.size() && !current.empty(); ++j) {
        const SheetPoint e = clip[j];
        const SheetPoint f = clip[(j + 1) % clip.size()];
        const auto inside = [&](const SheetPoint& p) {
            const double side = (f.x - e.x) * (p.y - e.y) - (f.y - e.y) * (p.x - e.x);
            // The small tolerance keeps points lying on the edge despite rounding.
            return ccw ? side >= -1e-12 : side <= 1e-12;
        };
        SheetPolygon next;
        for (std::size_t i = 0; i < current.size(); ++i) {
            const SheetPoint cur = current[i];
            const SheetPoint nxt = current[(i + 1) % current.size()];
            const bool curIn = inside(cur);
            if (inside(nxt)) {
                // On entering, the crossing must come before the inner point to keep the outline
                // in order.
                if (!curIn) next.push_back(segmentLineIntersection(cur, nxt, e, f));
                next.push_back(nxt);
            } else if (curIn) {
                next.push_back(segmentLineIntersection(cur, nxt, e, f));
            }
        }
        current = std::move(next);
    }
    if (current.size() < 3) return {};
    return current;
}

template <class Layer>
std::optional<SheetRect> visibleSheetsBounds(const std::vector<const Layer*>& sheets) {
    std::optional<SheetRect> bounds;
    const auto take = [&](const SheetPoint& p) {
        if (!bounds) {
            // Starting from the first point keeps the origin out of the bounds.
            bounds = SheetRect{p.x, p.y, p.x, p.y};
            return;
        }
        bounds->left = std::min(bounds->left, p.x);
        bounds->top = std::min(bounds->top, p.y);
        bounds->right = std::max(bounds->right, p.x);
        bounds->bottom = std::max(bounds->bottom, p.y);
    };
    for (const Layer* sheet : sheets) {
        if (!sheet || !sheet->source || !sheet->visible) continue;
        SheetPolygon outline = sheet->visibleOutline();
        // A sheet whose masks leave nothing still counts with its full placed area.
        if (outline.empty()) {
            const auto corners = sheet->corners();
            outline.assign(corners.begin(), corners.end());
        }
        for (const SheetPoint& p : outline) take(p);
    }
    return bounds;
}

// The template body is visible only in this source, so each layer type used elsewhere must be
// listed here.
template std::optional<SheetRect> visibleSheetsBounds(const std::vector<const SheetLayer*>&);
template std::optional<SheetRect> visibleSheetsBounds(const std::vector<const SpliceSheetLayer*>&);

void bakeAffinePlacement(SheetLayer& sheet) {
    if (!sheet.affine) return;
    // The result holds one scale, a rotation and a centre, so skew or unequal scaling in the
    // affine is lost. The image's middle is the reference point.
    const SimilarityParts parts =
        nearestSimilarity(*sheet.affine, {sheet.imageWidth() / 2, sheet.imageHeight() / 2});
    sheet.center = parts.centre;
    sheet.rotation = parts.rotationDeg;
    sheet.scale = parts.scale;
    sheet.affine.reset();
}

}  // namespace quillmark::sheets
