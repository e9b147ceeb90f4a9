/*
 * Places and draws the chord and height captions of a curved side. placeCurvedSideCaptions first
 * loads a CaptionPlacer with the obstacles, in plan units, and then places the chord caption
 * followed by the height caption, which also avoids the chord's box. drawPlacedCaption later turns
 * a result into screen positions. Each call starts with a new placer, so nothing carries over from
 * one side to the next.
 */
#include "freeform/layers/side_curved_captions.h"

#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/measure/measurement_keys.h"

namespace quillmark::freeform {
namespace {

// Screen pixels, in rising order; the search stops at the first free place, so this order keeps a
// caption near its anchor.
constexpr double kRadii[] = {0, 18, 30, 46, 66, 90};
constexpr PlanePoint kDirections[] = {{0, 1},          {0, -1},         {1, 0},
                                      {-1, 0},         {0.707, 0.707},  {-0.707, 0.707},
                                      {0.707, -0.707}, {-0.707, -0.707}};

}  // namespace

// Turns the direction by half a turn when the text would be upside down. (-10, 0) has angle pi and
// gives 0, while (-1, -1) has -3pi/4 and gives pi/4.
double uprightTextAngle(double dx, double dy) {
    const double theta = std::atan2(dy, dx);
    if (theta > std::numbers::pi / 2) return theta - std::numbers::pi;
    if (theta <= -std::numbers::pi / 2) return theta + std::numbers::pi;
    return theta;
}

CaptionPlacer::CaptionPlacer(double fontSize, double padding, double zoom)
    : fontSize_(fontSize), padding_(padding), zoom_(zoom) {}

CaptionBox CaptionPlacer::captionBoxFor(PlanePoint centre, const std::string& text, double dx,
                                        double dy) const {
    const double w = measureTextWidth(text, fontSize_, true);
    const double theta = std::atan2(dy, dx);
    // Absolute values make the box the same for a direction and its opposite, so it also fits the
    // text after uprightTextAngle has flipped it.
    const double c = std::abs(std::cos(theta));
    const double s = std::abs(std::sin(theta));
    const double along = w + 2 * padding_;
    const double across = fontSize_ + 2 * padding_;
    // Half the extent of the turned rectangle on each axis. With along = 40 and across = 10,
    // horizontal text gives 20 by 5 and vertical text 5 by 20.
    return {centre.x, centre.y, (c * along + s * across) / 2, (s * along + c * across) / 2};
}

// Searches outward ring by ring and remembers the best candidate in case no place is free.
// Obstacles must be added before the call, as later ones do not move a caption already placed.
PlacedCaption CaptionPlacer::placeCaption(PlanePoint anchor, const std::string& text, double dx,
                                          double dy) {
    std::optional<std::pair<CaptionBox, double>> best;
    double bestScore = 0;
    bool foundFree = false;
    for (const double radius : kRadii) {
        if (foundFree) break;
        for (const PlanePoint direction : kDirections) {
            const PlanePoint centre = anchor + direction * (radius / zoom_);
            const CaptionBox box = captionBoxFor(centre, text, dx, dy);
            int collisions = 0;
            for (const CaptionBox& other : boxes_) collisions += boxesOverlap(box, other) ? 1 : 0;
            for (const auto& [p, q] : segments_) collisions += segmentCrossesBox(box, p, q) ? 1 : 0;
            // The largest radius is 90, so one collision less outweighs any distance: one
            // collision at radius 18 scores 1018 and two at the anchor score 2000. A free place
            // scores at most 90 and so beats the colliding ones tried before it.
            const double score = collisions * 1000.0 + radius;
            // The strict comparison keeps the earlier candidate on a tie, so the order of
            // kDirections decides.
            if (!best || score < bestScore) {
                best = std::pair{box, radius};
                bestScore = score;
            }
            if (collisions == 0) {
                foundFree = true;
                break;
            }
        }
    }
    const auto& [box, radius] = *best;
    boxes_.push_back(box);
    return {box.x, box.y, box.halfWidth, box.halfHeight, bestScore,
            dx,    dy,    text,          anchor,         radius > 0};
}

// Boxes that only share an edge do not overlap: with half widths of 5 each, centres 10 apart
// horizontally are clear.
bool boxesOverlap(const CaptionBox& a, const CaptionBox& b) {
    return std::abs(a.x - b.x) < a.halfWidth + b.halfWidth &&
           std::abs(a.y - b.y) < a.halfHeight + b.halfHeight;
}

// Clips the segment against the four box edges and keeps the parameter range [t0, t1] that is
// still inside. For a box at the origin with half sizes 2 and 1, the segment from (-4, 0) to (4,
// 0) keeps [0.25, 0.75] and crosses. An empty range means a miss.
bool segmentCrossesBox(const CaptionBox& box, PlanePoint p, PlanePoint q) {
    const PlanePoint d = q - p;
    const double left = box.x - box.halfWidth;
    const double right = box.x + box.halfWidth;
    const double top = box.y - box.halfHeight;
    const double bottom = box.y + box.halfHeight;
    const std::pair<double, double> pairs[] = {
        {-d.x, p.x - left}, {d.x, right - p.x}, {-d.y, p.y - top}, {d.y, bottom - p.y}};
    double t0 = 0;
    double t1 = 1;
    for (const auto& [u, v] : pairs) {
        // Parallel to this edge, so dividing by u is avoided. The segment is either wholly outside
        // the edge or not limited by it.
        if (std::abs(u) < 1e-9) {
            if (v < 0) return false;
            continue;
        }
        const double r = v / u;
        if (u < 0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) return false;
    }
    return true;
}

std::optional<CurvedSideCaptions> placeCurvedSideCaptions(
    const BoundaryGeometry& geometry, const std::vector<std::pair<int, int>>& diagonals, int i,
    const std::vector<PlanePoint>& points, const AnnotationSizing& sizing, LengthInputUnit unit,
    bool exact) {
    const int n = static_cast<int>(points.size());
    if (i < 0 || i >= n) return std::nullopt;
    const auto at = [&points, n](int k) {
        // Adding n before the second modulo keeps negative k in range, and k = n wraps to the
        // first point.
        return points[static_cast<std::size_t>(((k % n) + n) % n)];
    };
    const PlanePoint a = at(i);
    const PlanePoint b = at(i + 1);
    const double side = geometry.inputValue(sideKey(i));
    const double height = geometry.inputValue(curveInputKey(i));
    // Written as negated comparisons so that NaN is turned away along with 0 and negative values.
    if (!(side > 0) || !(height > 0)) return std::nullopt;
    const auto curve = geometry.edgeCurve(i, a, b, exact);
    if (!curve) return std::nullopt;
    const double t = geometry.apexParameter(i, exact);
    const PlanePoint apex = curveApex(*curve, t);

    const double z = sizing.zoom;
    // The font size matches the one drawPlacedCaption uses and has to stay equal to it. The
    // padding of 4 is larger than the drawn 2 and 1, which leaves some clearance around the text.
    CaptionPlacer placer(sizing.scaled(10), sizing.scaled(4), z);
    for (int k = 0; k < n; ++k) {
        const PlanePoint ak = at(k);
        const PlanePoint bk = at(k + 1);
        if (const auto sideCurve = geometry.edgeCurve(k, ak, bk, exact)) {
            // Steps of pi/24, or 7.5 degrees, turn the curve into short straight pieces that
            // segmentCrossesBox can test.
            const auto samples = sampleCurvedEdge(sideCurve, ak, bk, std::numbers::pi / 24);
            for (std::size_t s = 0; s + 1 < samples.size(); ++s) {
                placer.addSegment(samples[s], samples[s + 1]);
            }
        } else {
            placer.addSegment(ak, bk);
        }
        placer.addBox({ak.x, ak.y, 5 / z, 5 / z});
        // The side's own caption is left out, since it is the one about to be placed and would
        // otherwise block its own anchor.
        if (k != i) {
            const double value = geometry.inputValue(sideKey(k));
            const std::string text = value != 0 ? formatLength(value, unit) : "Tap";
            placer.addBox(placer.captionBoxFor((ak + bk) * 0.5, text, bk.x - ak.x, bk.y - ak.y));
        }
    }
    for (const auto& [p, q] : diagonals) {
        // Indexes out of range are dropped here because at() would wrap them to another corner:
        // with 4 points, index 5 would become 1.
        if (p >= 0 && q >= 0 && p < n && q < n) placer.addSegment(at(p), at(q));
    }
    const PlanePoint centroid = polygonCentroid(points);
    placer.addBox({centroid.x, centroid.y, 34 / z, 16 / z});
    for (const auto& [k, spec] : geometry.curves) {
        if (k < 0 || k >= n) continue;
        const PlanePoint ak = at(k);
        const PlanePoint bk = at(k + 1);
        const auto sideCurve = geometry.edgeCurve(k, ak, bk, exact);
        const PlanePoint mid = sideCurve ? sideCurve->pointAt(0.5) : (ak + bk) * 0.5;
        placer.addBox({mid.x, mid.y, 9 / z, 9 / z});
    }

    CurvedSideCaptions out;
    out.chord =
        placer.placeCaption((a + b) * 0.5, "জ্যা " + formatLength(side, unit), b.x - a.x, b.y - a.y);
    // The foot of the height line, at the apex's parameter along the chord. With a = (0, 0), b =
    // (20, 0), t = 0.5 and the apex at (10, 6), the foot is (10, 0), the anchor (10, 3) and the
    // text runs vertically.
    const PlanePoint c = a + (b - a) * t;
    out.height = placer.placeCaption((c + apex) * 0.5, "h = " + formatLength(height, unit),
                                     apex.x - c.x, apex.y - c.y);
    return out;
}

void drawPlacedCaption(QPainter& painter, const CanvasPaintContext& context,
                       const PlacedCaption& caption, bool selected) {
    const double zoom = context.view.zoom;
    const AnnotationSizing sizing = context.annotationSizing();
    const QPointF centre = screenOf(context, {caption.x, caption.y});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The leader is drawn before the text, so the caption's background covers the end that reaches
    // its centre.
    if (caption.moved) {
        painter.setPen(QPen(QColor(0x64, 0x74, 0x88, 179), 0.8));
        painter.drawLine(screenOf(context, caption.anchor), centre);
    }
    CanvasTextOptions options;
    options.rotation = uprightTextAngle(caption.dx, caption.dy);
    options.padX = sizing.scaled(2) * zoom;
    options.padY = sizing.scaled(1) * zoom;
    if (selected) {
        options.background = QColor(0x4F, 0x46, 0xE5, 38);
        options.border = QColor::fromRgb(0x4F, 0x46, 0xE5);
    } else {
        options.background = QColor(Qt::white);
    }
    drawCanvasText(painter, caption.text, centre, QColor::fromRgb(0x33, 0x41, 0x55),
                   sizing.scaled(10) * zoom, options);
    painter.restore();
}

}  // namespace quillmark::freeform
