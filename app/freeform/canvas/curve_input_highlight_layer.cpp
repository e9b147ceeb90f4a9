/*
 * Paints two highlights on boundary sides: a flash that fills the area between a side's chord and
 * its curve, and an amber mark on the chord or the curve height of the side in focus. Both read
 * program-wide state kept elsewhere, and the layer is visible while either is set. One paint call
 * works out the boundary points and geometry once and passes them to both, so they agree on
 * corners and side numbers.
 */
#include "freeform/canvas/curve_input_highlight_layer.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/curvetool/curve_markers.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

constexpr double kOneDegree = std::numbers::pi / 180;

QPointF highlightPoint(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

// The boundary as the workspace shows it: the solved corners when those are in use.
std::vector<PlanePoint> shownBoundary(const FreeformWorkspace& workspace) {
    return workspace.usesExactShape() ? exactBoundaryPoints(workspace.document())
                                      : drawnBoundaryPoints(workspace.document());
}

// `k` must already be a valid index; both callers check it. Side k runs from corner k to the next
// one and wraps, so side 3 of four corners ends at corner 0. `measured` follows the same switch as
// shownBoundary, so the curve is built for the corners that are passed in.
std::vector<PlanePoint> sampleSide(const FreeformWorkspace& workspace,
                                   const BoundaryGeometry& geometry,
                                   const std::vector<PlanePoint>& points, int k) {
    const PlanePoint a = points[static_cast<std::size_t>(k)];
    const PlanePoint b = points[(static_cast<std::size_t>(k) + 1) % points.size()];
    const bool measured = workspace.usesExactShape();
    return sampleCurvedEdge(geometry.edgeCurve(k, a, b, measured), a, b, kOneDegree);
}

// Leaves the painter without a pen, so lines have to be drawn before the discs.
void fillDisc(QPainter& painter, QPointF centre, double radius, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

void paintFlash(QPainter& painter, const CanvasPaintContext& context,
                const std::vector<PlanePoint>& points, const BoundaryGeometry& geometry) {
    const FreeformWorkspace& workspace = *context.workspace;
    const CurveAreaFlash& flash = curveAreaFlash();
    if (!curveAreaFlashActive(workspace.now()) || !flash.edgeIndex) return;
    const int k = *flash.edgeIndex;
    const int n = static_cast<int>(points.size());
    // The index is stored apart from the boundary, so it may not fit the corners now shown.
    if (k < 0 || k >= n || n < 3) return;
    const std::vector<PlanePoint> samples = sampleSide(workspace, geometry, points, k);
    // Two samples are only the chord itself, which encloses no area.
    if (samples.size() < 3) return;
    // The closing line is the chord, so the path encloses the segment between chord and curve.
    QPainterPath path;
    path.moveTo(highlightPoint(context, samples.front()));
    for (std::size_t i = 1; i < samples.size(); ++i)
        path.lineTo(highlightPoint(context, samples[i]));
    path.closeSubpath();
    const QColor colour =
        QColor::fromRgba(flash.added ? kCurveFlashAddedColour : kCurveFlashRemovedColour);
    // A separate copy takes the opacity, so the outline below keeps the flash colour as it is.
    QColor fill = colour;
    fill.setAlphaF(static_cast<float>(kCurveFlashFillOpacity));
    painter.fillPath(path, fill);
    painter.strokePath(path, QPen(colour, 2));
}

// With the part "chord" it marks the straight line between the side's corners. Any other part
// marks the height of the curve, from the middle of the chord to the curve's halfway point: for
// corners (0, 0) and (10, 0) and a curve whose halfway point is (5, 2), the line runs from (5, 0)
// to (5, 2).
void paintFocus(QPainter& painter, const CanvasPaintContext& context,
                const std::vector<PlanePoint>& points, const BoundaryGeometry& geometry) {
    const auto highlight = sideCurveFocus();
    if (!highlight) return;
    const int k = highlight->edgeIndex;
    const int n = static_cast<int>(points.size());
    if (k < 0 || k >= n || n < 2) return;
    const PlanePoint a = points[static_cast<std::size_t>(k)];
    const PlanePoint b = points[static_cast<std::size_t>((k + 1) % n)];
    const QColor amber = QColor::fromRgba(kSideCurveFocusColour);
    QPen pen(amber, 5);
    pen.setCapStyle(Qt::RoundCap);
    if (highlight->part == "chord") {
        painter.setPen(pen);
        painter.drawLine(highlightPoint(context, a), highlightPoint(context, b));
        fillDisc(painter, highlightPoint(context, a), 6, amber);
        fillDisc(painter, highlightPoint(context, b), 6, amber);
        return;
    }
    const PlanePoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // Stays at the chord's middle when the side has no curve or too few samples; the height then
    // shrinks to a spot there.
    PlanePoint c = m;
    const auto& curves = context.document().curves;
    // The document keys its curves by the side's index as decimal text.
    const std::string key = std::to_string(k);
    if (std::any_of(curves.begin(), curves.end(),
                    [&](const auto& entry) { return entry.first == key; })) {
        const auto samples = sampleSide(*context.workspace, geometry, points, k);
        if (samples.size() >= 3) c = pointAtHalfLength(samples);
    }
    painter.setPen(pen);
    painter.drawLine(highlightPoint(context, m), highlightPoint(context, c));
    fillDisc(painter, highlightPoint(context, m), 5, amber);
    fillDisc(painter, highlightPoint(context, c), 6, amber);
}

}  // namespace

// Measures the whole polyline, then walks it again to half that length and interpolates inside the
// segment reached. For x values 0, 2 and 8 on a level line the half is 4: the first segment covers
// 2, the second gives f = (4 - 2) / 6, and the result is x = 4. An empty list gives a default
// point.
PlanePoint pointAtHalfLength(const std::vector<PlanePoint>& samples) {
    if (samples.empty()) return {};
    double total = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        total += std::hypot(samples[i].x - samples[i - 1].x, samples[i].y - samples[i - 1].y);
    }
    const double half = total / 2;
    double walked = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const PlanePoint p = samples[i - 1];
        const PlanePoint q = samples[i];
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        // Repeated samples would otherwise divide zero by zero below when the total is zero.
        if (!(length > 0)) continue;
        if (walked + length >= half) {
            const double f = (half - walked) / length;
            return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f};
        }
        walked += length;
    }
    // Reached with a single sample or when all samples coincide.
    return samples[samples.size() / 2];
}

// The focus mark is painted after the flash and so lies over it. The helpers change pen and brush
// freely, which the outer save and restore undoes.
void paintCurveInputHighlight(QPainter& painter, const CanvasPaintContext& context) {
    const FreeformWorkspace& workspace = *context.workspace;
    const std::vector<PlanePoint> points = shownBoundary(workspace);
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintFlash(painter, context, points, geometry);
    paintFocus(painter, context, points, geometry);
    painter.restore();
}

CanvasLayer curveInputHighlightLayer() {
    CanvasLayer layer;
    layer.id = "curve-input-highlight";
    layer.order = kCurveInputHighlightLayerOrder;
    // Either highlight alone makes the layer visible, which is why each helper tests its own state
    // again before painting.
    layer.visible = [](const FreeformWorkspace& workspace) {
        return sideCurveFocus().has_value() || curveAreaFlashActive(workspace.now());
    };
    // Only the workspace arrives here, so the running pass is looked up; inside a magnifier's pass
    // the highlight then uses the magnified view.
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintCurveInputHighlight(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
