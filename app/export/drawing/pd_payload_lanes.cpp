/*
 * Chooses a place for each dimension of a drawing by trying candidate layouts and counting their
 * collisions. Requests are first merged where they share a side, then each gets its list of
 * candidates in order of preference, and the one with the fewest hits is taken. A candidate stores
 * a few base values, from which its lines, marks and text box are derived as convex polygons for
 * the overlap test. Placement is greedy: a placed dimension becomes an obstacle for the later ones
 * and is not moved again, so the order of the requests affects the result.
 */
#include "export/drawing/pd_payload_lanes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "export/drawing/pd_payload_geometry.h"

namespace quillmark::drawing_export {

namespace {

PdVecPoint midpoint(PdVecPoint a, PdVecPoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

std::optional<DimPolygon> segmentBox(PdVecPoint a, PdVecPoint b, double trim, double h) {
    const double d = norm(sub(b, a));
    if (d <= 1e-9) return std::nullopt;
    const PdVecPoint u = mul(sub(b, a), 1 / d);
    // The trim is capped so that a tenth of the segment survives: for a length of 10 and a trim of
    // 6, 4.5 goes from each end and 1 remains.
    const double t = std::min(trim, 0.45 * d);
    const PdVecPoint a2 = add(a, mul(u, t));
    const PdVecPoint b2 = sub(b, mul(u, t));
    return orientedBox(midpoint(a2, b2), std::atan2(u.y, u.x), norm(sub(b2, a2)), 0.12 * h, 0);
}

DimPolygon textBox(const DimensionGeometry& g, double margin) {
    return g.textBox(margin);
}

// What a candidate's lines and marks may collide with.
std::vector<DimPolygon> lineShapes(const DimensionGeometry& g, const std::string& markStyle) {
    std::vector<DimPolygon> out = g.lineBoxes();
    // The loop moves from a temporary vector that lives until the loop ends, so no polygon is
    // copied.
    for (DimPolygon& mark : g.markBoxes(markStyle)) out.push_back(std::move(mark));
    return out;
}

bool sameSide(const DimensionRequest& a, const DimensionRequest& b, double t) {
    // The qualified name is needed to reach the overload for segments; a plain call would find
    // just this function, which hides it.
    return drawing_export::sameSide({a.start, a.end}, {b.start, b.end}, t);
}

bool outsideBounds(const DimPolygon& box, const PdVecRect& bounds) {
    return std::any_of(box.begin(), box.end(), [&](PdVecPoint p) {
        // The right and bottom edges count as outside, the left and top ones as inside; a single
        // corner beyond is enough.
        return p.x < bounds.x || p.x >= bounds.x + bounds.w || p.y < bounds.y ||
               p.y >= bounds.y + bounds.h;
    });
}

}  // namespace

DimPolygon orientedBox(PdVecPoint c, double angle, double length, double width, double margin) {
    // u runs along the box and v across it. A length of 10, a width of 4 and a margin of 1 give
    // half extents 6 and 3, the margin being added on every side.
    const PdVecPoint u{std::cos(angle), std::sin(angle)};
    const PdVecPoint v{-std::sin(angle), std::cos(angle)};
    const double l = length / 2 + margin;
    const double w = width / 2 + margin;
    return {add(add(c, mul(u, l)), mul(v, w)), add(sub(c, mul(u, l)), mul(v, w)),
            sub(sub(c, mul(u, l)), mul(v, w)), sub(add(c, mul(u, l)), mul(v, w))};
}

bool sameSide(const DimSegment& a, const DimSegment& b, double t) {
    const auto near = [t](PdVecPoint p, PdVecPoint q) { return norm(sub(p, q)) <= t; };
    return (near(a.first, b.first) && near(a.second, b.second)) ||
           (near(a.first, b.second) && near(a.second, b.first));
}

DimPolygon DimensionGeometry::textBox(double margin) const {
    return orientedBox(textCentre, textAngle, textWidth, fontHeight, margin);
}

std::vector<DimPolygon> DimensionGeometry::lineBoxes() const {
    std::vector<DimPolygon> out;
    const double h = fontHeight;
    for (const auto& [a, b] : lineSegments()) {
        // Cutting 0.6 of the font height from both ends keeps a line from counting as a collision
        // where it merely ends at something.
        if (auto box = segmentBox(a, b, 0.6 * h, h)) out.push_back(std::move(*box));
    }
    for (const auto& [a, b] : extensionLines()) {
        // Just the outer half is tested, because the inner half starts close to the measured side
        // and would tend to hit its outline.
        if (auto box = segmentBox(midpoint(a, b), b, 0, h)) out.push_back(std::move(*box));
    }
    return out;
}

std::vector<DimPolygon> DimensionGeometry::markBoxes(const std::string& style) const {
    std::vector<DimPolygon> out;
    for (DimPolygon& mark : dimensionArrowMarks(*this, style)) {
        // Arrow heads are already polygons with an area; a tick is a bare two-point line and
        // becomes a thin box so that the overlap test can treat it alike.
        if (mark.size() >= 3) {
            out.push_back(std::move(mark));
        } else if (mark.size() == 2) {
            const PdVecPoint d = sub(mark[1], mark[0]);
            out.push_back(orientedBox(midpoint(mark[0], mark[1]), std::atan2(d.y, d.x), norm(d),
                                      0.12 * fontHeight, 0));
        }
    }
    return out;
}

PdVecPoint DimensionGeometry::direction() const {
    const double len = length();
    // A zero length has no direction, so the x axis stands in and the division is avoided.
    if (len == 0) return {1, 0};
    return mul(sub(p2, p1), 1 / len);
}
PdVecPoint DimensionGeometry::lineStart() const {
    return add(p1, mul(normal, offset));
}
PdVecPoint DimensionGeometry::lineEnd() const {
    return add(p2, mul(normal, offset));
}
double DimensionGeometry::length() const {
    return norm(sub(p2, p1));
}

std::vector<DimSegment> DimensionGeometry::lineSegments() const {
    const PdVecPoint s = lineStart();
    const PdVecPoint e = lineEnd();
    const PdVecPoint dir = direction();
    if (textEnd == "end" || textEnd == "start") {
        // The line runs on beneath text placed past an end. With font height 10, arrow 3 and text
        // 40 it goes 46.9 beyond, while dimensionCandidates puts the text from 5.4 to 45.4, which
        // leaves 1.5 on either side of it.
        const double l = 1.3 * arrowSize + textWidth + 0.3 * fontHeight;
        const PdVecPoint from = textEnd == "end" ? e : s;
        const double sign = textEnd == "end" ? 1 : -1;
        return {{s, e}, {from, add(from, mul(dir, sign * l))}};
    }
    if (!textOnLine) {
        std::vector<DimSegment> out{{s, e}};
        const PdVecPoint m = midpoint(s, e);
        const PdVecPoint v = sub(textCentre, m);
        const double vl = norm(v);
        // Text off the line gets a leader from the line's middle that stops 0.6 of the font height
        // before the text's centre; nearer text needs none. The second test prevents a division by
        // zero when the font height is 0.
        if (vl >= 0.6 * fontHeight && vl > 0) {
            out.push_back({m, sub(textCentre, mul(v, 0.6 * fontHeight / vl))});
        }
        return out;
    }
    // Text lifted above the line leaves it whole; text standing on it cuts a gap below.
    if (textAboveLine) return {{s, e}};
    const double len = length();
    // The text's place along the line, limited to the line. On a length of 100 with text 40 and
    // font height 10, t is 50 and half is 23, which leaves 0..27 and 73..100; pieces of 0.5 or
    // less are left out.
    const double t = std::clamp(dot(sub(textCentre, s), dir), 0.0, len);
    const double half = textWidth / 2 + 0.3 * fontHeight;
    const double minPiece = 0.05 * fontHeight;
    std::vector<DimSegment> out;
    if (t - half > minPiece) out.push_back({s, add(s, mul(dir, t - half))});
    if (len - (t + half) > minPiece) out.push_back({add(s, mul(dir, t + half)), e});
    return out;
}

std::vector<DimSegment> DimensionGeometry::extensionLines() const {
    return {
        {add(p1, mul(normal, 0.25 * fontHeight)), add(lineStart(), mul(normal, 0.3 * fontHeight))},
        {add(p2, mul(normal, 0.25 * fontHeight)), add(lineEnd(), mul(normal, 0.3 * fontHeight))}};
}

std::vector<DimPolygon> dimensionArrowMarks(const DimensionGeometry& g, const std::string& style) {
    const double a = g.arrowSize;
    const PdVecPoint dir = g.direction();
    const PdVecPoint s = g.lineStart();
    const PdVecPoint e = g.lineEnd();
    if (style == "none") return {};
    if (style == "tick") {
        // Along and across in equal parts gives a slanted stroke with its middle on the line's
        // end.
        const PdVecPoint o = mul(add(dir, g.normal), 0.45 * a);
        return {{sub(s, o), add(s, o)}, {sub(e, o), add(e, o)}};
    }
    // This points from the first tip to its base: into the line normally, away from it when the
    // arrows stand outside. The second head mirrors it.
    const PdVecPoint u = g.arrowsOutside ? mul(dir, -1) : dir;
    const auto head = [&](PdVecPoint tip, PdVecPoint along) -> DimPolygon {
        const PdVecPoint base = add(tip, mul(along, a));
        return {tip, add(base, mul(g.normal, 0.19 * a)), sub(base, mul(g.normal, 0.19 * a))};
    };
    return {head(s, u), head(e, mul(u, -1))};
}

double readableTextAngle(PdVecPoint a, PdVecPoint b) {
    const double theta = std::atan2(b.y - a.y, b.x - a.x);
    if (theta > std::numbers::pi / 2 || theta < -std::numbers::pi / 2) {
        // 135 degrees becomes 315, the same direction as -45, so the result can lie above 90
        // degrees.
        return theta + std::numbers::pi;
    }
    return theta;
}

std::vector<DimPolygon> outlineSideRectangles(const std::vector<PdVecPoint>& points, double width,
                                              bool closed) {
    std::vector<DimPolygon> out;
    if (points.size() < 2) return out;
    // An open outline of n points has n - 1 sides; a closed one also joins the last point to the
    // first.
    const std::size_t sides = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < sides; ++i) {
        const PdVecPoint a = points[i];
        const PdVecPoint b = points[(i + 1) % points.size()];
        const double len = norm(sub(b, a));
        // Repeated points give no side, and the division by the length below would fail for them.
        if (len < 1e-9) continue;
        const PdVecPoint n = mul(PdVecPoint{-(b.y - a.y), b.x - a.x}, width / 2 / len);
        out.push_back({add(a, n), add(b, n), sub(b, n), sub(a, n)});
    }
    return out;
}

// Separating axis test: two convex polygons are apart exactly when the normal of one of their
// edges shows a gap between their projections. It does not hold for concave input.
bool convexPolygonsOverlap(const DimPolygon& a, const DimPolygon& b) {
    if (a.empty() || b.empty()) return false;
    for (const DimPolygon* poly : {&a, &b}) {
        const std::size_t n = poly->size();
        for (std::size_t i = 0; i < n; ++i) {
            const PdVecPoint p = (*poly)[i];
            const PdVecPoint q = (*poly)[(i + 1) % n];
            const PdVecPoint axis{-(q.y - p.y), q.x - p.x};
            // A repeated corner yields a zero axis, on which everything projects to 0 and nothing
            // can be told apart.
            if (axis.x == 0 && axis.y == 0) continue;
            double minA = dot(a[0], axis), maxA = minA;
            for (const PdVecPoint& v : a) {
                minA = std::min(minA, dot(v, axis));
                maxA = std::max(maxA, dot(v, axis));
            }
            double minB = dot(b[0], axis), maxB = minB;
            for (const PdVecPoint& v : b) {
                minB = std::min(minB, dot(v, axis));
                maxB = std::max(maxB, dot(v, axis));
            }
            // Strict comparisons make polygons that merely touch count as overlapping.
            if (maxA < minB || minA > maxB) return false;
        }
    }
    return true;
}

std::vector<DimensionGeometry> dimensionCandidates(const DimensionRequest& r, bool shared) {
    const double h = r.fontHeight;
    const double w = r.textWidth;
    const double arrow = std::max(0.2 * h, r.arrowRatio * h);
    const double base = r.baseOffset ? *r.baseOffset : 1.4 * h;
    const double angle = readableTextAngle(r.start, r.end);
    const double len = norm(sub(r.end, r.start));
    const PdVecPoint dir = len == 0 ? PdVecPoint{1, 0} : mul(sub(r.end, r.start), 1 / len);
    const PdVecPoint mid = midpoint(r.start, r.end);
    // Arrows and text both fit between the ends. With font height 10, arrow 3 and text 40 this
    // needs a length of 52; from 45 the arrows go outside, and below that the text leaves the line
    // as well.
    const bool fits = len >= 2 * arrow + w + 0.6 * h;
    const PdVecPoint inward = r.inward;
    const PdVecPoint outward = mul(r.inward, -1);

    std::vector<std::pair<PdVecPoint, int>> lanes;
    // Lanes are listed from the preferred side and from near to far. A side not asked for inside
    // gets inward lanes just when it is shared, and after the outward ones.
    if (r.inside) {
        for (int k : {1, 2}) lanes.push_back({inward, k});
        for (int k : {1, 2, 3}) lanes.push_back({outward, k});
    } else {
        for (int k : {1, 2, 3}) lanes.push_back({outward, k});
        if (shared) {
            for (int k : {1, 2}) lanes.push_back({inward, k});
        }
    }

    // On a tie the earlier candidate wins, so anything put into this list takes precedence over
    // the rest in every lane.
    std::vector<DimensionGeometry> front;
    std::vector<DimensionGeometry> rest;
    for (const auto& [n, k] : lanes) {
        const double off = k * base;
        const PdVecPoint m = add(mid, mul(n, off));
        const PdVecPoint lift = r.textAbove ? mul(n, 0.7 * h) : PdVecPoint{};
        DimensionGeometry g;
        g.p1 = r.start;
        g.p2 = r.end;
        g.normal = n;
        g.offset = off;
        g.fontHeight = h;
        g.arrowSize = arrow;
        g.textWidth = w;
        g.textAngle = angle;
        const auto lifted = [&](DimensionGeometry c, PdVecPoint centre) {
            // The lift applies to text on the line or past its end; text off the line already
            // stands clear of it. The candidate comes in by value, so the caller's own is not
            // changed.
            c.textCentre = (c.textOnLine || !c.textEnd.empty()) ? add(centre, lift) : centre;
            c.textAboveLine = r.textAbove && c.textOnLine;
            return c;
        };
        if (fits) {
            DimensionGeometry c = g;
            c.textOnLine = true;
            rest.push_back(lifted(c, m));
        } else if (len >= w + 0.5 * h) {
            DimensionGeometry c = g;
            c.textOnLine = true;
            c.arrowsOutside = true;
            rest.push_back(lifted(c, m));
        } else {
            const double q = 0.15 * h + 1.3 * arrow + w / 2;
            DimensionGeometry atEnd = g;
            atEnd.arrowsOutside = true;
            atEnd.textEnd = "end";
            rest.push_back(lifted(atEnd, add(add(r.end, mul(n, off)), mul(dir, q))));
            DimensionGeometry atStart = g;
            atStart.arrowsOutside = true;
            atStart.textEnd = "start";
            rest.push_back(lifted(atStart, sub(add(r.start, mul(n, off)), mul(dir, q))));
            DimensionGeometry offLine = g;
            offLine.arrowsOutside = true;
            offLine = lifted(offLine, add(m, mul(n, 1.1 * h)));
            // For text 40 wide, a side shorter than 24 prefers text off the line with a leader; a
            // longer one tries text past its ends first.
            if (len >= 0.6 * w) {
                rest.push_back(offLine);
            } else {
                front.push_back(offLine);
            }
        }
    }
    // A last resort in the nearest lane with the text off the line. It also ensures that the list
    // is not empty, which assignDimensionLanes relies on when it reads the winner.
    DimensionGeometry last;
    last.p1 = r.start;
    last.p2 = r.end;
    last.normal = r.inside ? inward : outward;
    last.offset = base;
    last.fontHeight = h;
    last.arrowSize = arrow;
    last.textWidth = w;
    last.textAngle = angle;
    last.textCentre = add(mid, mul(last.normal, 1.1 * h + base));
    last.arrowsOutside = !fits;
    front.insert(front.end(), rest.begin(), rest.end());
    front.push_back(last);
    return front;
}

std::vector<PlacedDimension> assignDimensionLanes(const std::vector<DimensionRequest>& requests,
                                                  const std::vector<DimPolygon>& outlineBoxes,
                                                  const std::vector<DimPolygon>& labelBoxes,
                                                  std::optional<PdVecRect> bounds) {
    std::vector<PlacedDimension> placed;
    if (requests.empty()) return placed;
    // One tolerance, taken from the first request, serves for all comparisons, even if later font
    // heights differ.
    const double tolerance = 0.25 * requests.front().fontHeight;

    // Merge sides that two merging requests share: the one of lower priority stays, and the
    // side counts as shared so that it may also use the other side's lanes.
    struct Kept {
        DimensionRequest request;
        bool shared = false;
    };
    std::vector<Kept> kept;
    for (const DimensionRequest& r : requests) {
        // Sides without length get no dimension, so the result can be shorter than the list of
        // requests.
        if (norm(sub(r.end, r.start)) < 1e-6) continue;
        auto match = std::find_if(kept.begin(), kept.end(),
                                  [&](const Kept& k) { return sameSide(r, k.request, tolerance); });
        // Both requests must allow merging; otherwise the same side is dimensioned twice, each
        // with its own lane.
        if (match == kept.end() || !r.merge || !match->request.merge) {
            kept.push_back({r, false});
            continue;
        }
        // The replacement keeps the place of the earlier request in the order; equal priorities
        // leave the first one standing.
        if (r.mergePriority < match->request.mergePriority) match->request = r;
        match->shared = true;
    }

    // Text must avoid outlines and the texts, lines and marks already placed. Lines and marks must
    // avoid outlines and placed texts, but may cross the lines of other dimensions.
    std::vector<DimPolygon> textObstacles = outlineBoxes;
    std::vector<DimPolygon> lineObstacles = outlineBoxes;
    for (const Kept& k : kept) {
        const DimensionRequest& r = k.request;
        const std::vector<DimensionGeometry> candidates = dimensionCandidates(r, k.shared);
        const double pad = 0.2 * r.fontHeight;
        std::size_t best = 0;
        int bestScore = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const DimensionGeometry& c = candidates[i];
            // Other dimensions and outlines are kept at a distance by the padding, while fixed
            // labels are tested without it, so text may stand close to them.
            const DimPolygon padded = textBox(c, pad);
            const DimPolygon bare = textBox(c, 0);
            int score = 0;
            for (const DimPolygon& o : textObstacles) score += convexPolygonsOverlap(padded, o);
            for (const DimPolygon& o : labelBoxes) score += convexPolygonsOverlap(bare, o);
            for (const DimPolygon& shape : lineShapes(c, r.markStyle)) {
                for (const DimPolygon& o : lineObstacles) score += convexPolygonsOverlap(shape, o);
            }
            // Leaving the bounds weighs as much as two collisions, so it is discouraged but still
            // possible.
            if (bounds && outsideBounds(padded, *bounds)) score += 2;
            if (score < bestScore) {
                bestScore = score;
                best = i;
            }
            // No later candidate can be better than free of collisions, so the first such one ends
            // the search.
            if (score == 0) break;
        }
        const DimensionGeometry& winner = candidates[best];
        placed.push_back({r, winner});
        // The reserved margin adds to the padding of later candidates: at equal font heights,
        // texts closer than about 0.3 of the height count as a collision.
        const DimPolygon reservedText = textBox(winner, 0.1 * r.fontHeight);
        textObstacles.push_back(reservedText);
        lineObstacles.push_back(reservedText);
        for (DimPolygon& shape : lineShapes(winner, r.markStyle)) {
            textObstacles.push_back(std::move(shape));
        }
    }
    return placed;
}

}  // namespace quillmark::drawing_export
