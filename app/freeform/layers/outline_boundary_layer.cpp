/*
 * Draws the main plot's boundary from the points that belong to the current phase. The corners
 * become a screen path, with curved sides sampled when the ring is closed; the path is filled and
 * stroked, and the curve guides go on top. During drawing the outline may still be open, and its
 * missing side is then only hinted at. `paintBoundary` saves and restores the painter state, and
 * `curvedSideGuides` changes pen and brush without restoring them, so another caller must do the
 * same.
 */
#include "freeform/layers/outline_boundary_layer.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/layers/text_path.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPolygonF screenPolyline(const CanvasPaintContext& context, const std::vector<PlanePoint>& points) {
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(points.size()));
    for (const PlanePoint& p : points) out << screenOf(context, p);
    return out;
}

// A missing, non-numeric or NaN scale counts as 1, which leaves the label at its normal size.
double labelScaleOf(const CurveSpec& curve) {
    const auto it = curve.unknownKeys.find("labelScale");
    if (it == curve.unknownKeys.end() || !it->is_number()) return 1;
    const double k = it->get<double>();
    return std::isnan(k) ? 1 : k;
}

// A missing colour, one that is not text and one that cannot be parsed all end in the same violet.
QColor labelColourOf(const CurveSpec& curve) {
    const auto it = curve.unknownKeys.find("labelColor");
    if (it != curve.unknownKeys.end() && it->is_string()) {
        if (const auto parsed = parseCssColor(it->get<std::string>())) {
            return QColor::fromRgba(*parsed);
        }
    }
    return QColor::fromRgba(0xFF6D28D9);
}

}  // namespace

QPainterPath boundaryPath(const CanvasPaintContext& context, const std::vector<PlanePoint>& points,
                          bool exact, bool closed) {
    if (points.empty()) return {};
    std::vector<PlanePoint> through = points;
    // Curves are applied only to a closed ring of three or more points. An open path runs straight
    // from corner to corner, and a document without curves skips the sampling.
    if (closed && points.size() >= 3 && !context.document().curves.empty()) {
        through = workspaceBoundaryGeometry(*context.workspace)
                      .outline(points, exact, kOutlineSampleStep);
    }
    std::vector<CanvasPoint> canvasPoints;
    canvasPoints.reserve(through.size());
    for (const PlanePoint& p : through) canvasPoints.push_back({p.x, p.y});
    // A path of one or two points stays open even when the caller asks for a closed one.
    return context.pathThrough(canvasPoints, closed && through.size() >= 3);
}

void curvedSideGuides(QPainter& painter, const CanvasPaintContext& context,
                      const std::vector<PlanePoint>& points, bool exact) {
    const FreeformWorkspace& workspace = *context.workspace;
    const FreeformWorkflow phase = workspace.phase();
    // The input phases emphasise the curve itself, while the result phase adds its length. In
    // other phases the function draws nothing.
    const bool inputMode =
        phase == FreeformWorkflow::inputting || phase == FreeformWorkflow::calculating;
    const bool resultMode = phase == FreeformWorkflow::result;
    if (!inputMode && !resultMode) return;

    const ProjectDocument& document = context.document();
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    const int n = static_cast<int>(points.size());
    for (const auto& [key, spec] : document.curves) {
        const auto index = edgeIndexOfKey(key);
        // A curve may name a side the outline does not have; with n = 4 only sides 0 to 3 pass.
        if (!index || *index < 0 || *index >= n) continue;
        const int i = *index;
        const PlanePoint a = points[static_cast<std::size_t>(i)];
        const PlanePoint b = points[static_cast<std::size_t>((i + 1) % n)];
        const auto curve = geometry.edgeCurve(i, a, b, exact);
        if (!curve) continue;
        const std::vector<PlanePoint> samples = sampleCurvedEdge(curve, a, b, kOutlineSampleStep);

        if (inputMode && samples.size() >= 3) {
            const QPolygonF line = screenPolyline(context, samples);
            painter.setBrush(Qt::NoBrush);
            // The wide white stroke covers the boundary line beneath. The 2.6 wide violet line
            // drawn over it leaves a white rim of (6 - 2.6) / 2 = 1.7 on each side.
            painter.setPen(roundPen(QColor(255, 255, 255, 250), 6));
            painter.drawPolyline(line);
            painter.setPen(roundPen(QColor::fromRgba(0xFF7C3AED), 2.6));
            painter.drawPolyline(line);
        }

        const double side = geometry.inputValue(sideKey(i));
        const double height = geometry.inputValue(curveInputKey(i));
        // Both the side and the curve's height must be above zero; NaN fails the comparison and
        // counts as not measured.
        const bool measured = side > 0 && height > 0;
        // The result phase passes over unmeasured curves, whereas the input phases show the guides
        // for them as well.
        if (resultMode && !measured) continue;

        const QPointF sa = screenOf(context, a);
        const QPointF sb = screenOf(context, b);
        drawDashedLine(painter, sa, sb, QPen(QColor(0x64, 0x74, 0x88, 153), 0.9), 5, 4);
        const double t = geometry.apexParameter(i, exact);
        // The parameter is the fraction of the chord at which the apex is taken: for a = (0,0), b
        // = (10,0) and t = 0.5 the foot is (5,0). The second dashed line joins that foot to the
        // apex and shows the height.
        const PlanePoint chordPoint = a + (b - a) * t;
        drawDashedLine(painter, screenOf(context, chordPoint),
                       screenOf(context, curveApex(*curve, t)),
                       QPen(QColor(0x7C, 0x3A, 0xED, 140), 0.9), 3, 3);

        if (!resultMode || context.magnifier) continue;
        double length = 0;
        // The length worked out from the measurements comes first; the length of the drawn curve
        // is used when there is none.
        if (const auto measuredLength = measuredArcLength(geometry, i, side)) {
            length = *measuredLength;
        } else {
            length = curve->length();
        }
        const std::string text = "বাঁকা " + formatLength(length, workspaceLengthUnit(workspace));
        // The zoom is not multiplied in here because `drawTextAlongPath` receives it as a separate
        // argument.
        const double fontSize = context.annotationSizing().scaled(9) * labelScaleOf(spec);
        drawTextAlongPath(
            painter, [&context](CanvasPoint p) { return context.toScreen(p); }, samples, text,
            labelColourOf(spec), fontSize, context.view.zoom);
    }
}

void paintBoundary(QPainter& painter, const CanvasPaintContext& context) {
    const FreeformWorkspace& workspace = *context.workspace;
    const std::vector<PlanePoint> points =
        boundaryPointsFor(workspace.phase(), workspace.document());
    if (points.empty()) return;
    const bool exact = workspace.usesExactShape();
    const QColor colour = colorOrDefault(workspace.settings().mainLineColor, 0xFFEF4444);
    // Keeps the line visible at small thickness settings: a scale of 0.5 gives 1, which is raised
    // to 1.4.
    const double width = std::max(2 * workspace.settings().lineThicknessScale, 1.4);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // One or two points enclose nothing, so they are stroked without fill or guides. This early
    // return needs its own restore to balance the save above.
    if (points.size() < 3) {
        painter.setPen(roundPen(colour, width));
        painter.drawPath(boundaryPath(context, points, exact, false));
        painter.restore();
        return;
    }
    const FreeformWorkflow phase = workspace.phase();
    const QPainterPath closed = boundaryPath(context, points, exact, true);
    // The plot is left unfilled while it is being drawn. Afterwards the exact shape gets a
    // slightly stronger tint than the provisional one.
    if (phase != FreeformWorkflow::drawing) {
        painter.fillPath(closed, withOpacity(colour, exact ? 0.07 : 0.045));
    }
    // A document that does not carry the flag counts as having the polyline still open. The flag
    // matters only in the drawing phase.
    const bool polylineOpen = workspace.document().polylineCommandActive.value_or(true);
    if (phase == FreeformWorkflow::drawing && polylineOpen) {
        QPen pen(colour, width);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(boundaryPath(context, points, exact, false));
        // The fainter, thinner dashed line runs from the last point to the first and shows where
        // the closing side would go.
        drawDashedLine(painter, screenOf(context, points.back()), screenOf(context, points.front()),
                       QPen(withOpacity(colour, 0.55), 0.8 * width), 6, 5);
    } else {
        QPen pen(colour, width);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(closed);
    }
    // Must come after the outline is stroked, since the guides' white underlay is meant to cover
    // it along the curved sides.
    curvedSideGuides(painter, context, points, exact);
    painter.restore();
}

CanvasLayer boundaryLayer() {
    CanvasLayer layer;
    layer.id = "boundary";
    layer.order = kBoundaryLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::boundary);
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintBoundary(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
