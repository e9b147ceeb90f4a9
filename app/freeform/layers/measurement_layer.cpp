/*
 * Draws the overlay by joining two sources: the measurement plan gives the triangles' shapes, and
 * the calculation gives the figures written on them. Both refer to corners by their index in the
 * boundary points of the current phase, so indexes are checked against that list before use.
 * Triangles are painted first, then the curved segments, and the shared diagonals last so that the
 * tints do not cover them. The tint counter runs on from the triangles into the segments.
 */
#include "freeform/layers/measurement_layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "embedding/gcc_false_positive.h"
#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/wizard/calculation_step.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {
namespace {

QColor tint(std::size_t k, double opacity) {
    // The remainder must match the length of the tint table; the ninth shape takes the first tint
    // again.
    return withOpacity(QColor::fromRgba(kMeasurementTints[k % 8]), opacity);
}

std::string areaText(double squareFeet, const std::string& unitKey) {
    const AreaUnit unit = areaUnitFromKey(unitKey);
    return formatAreaNumber(squareFeet, unit) + " " + std::string(areaUnitLabel(unit));
}

// Works on its own sorted copy, so the order in which a triangle lists its corners does not
// matter: {4, 0, 2} and {0, 2, 4} both give "0_2_4".
std::string triangleKey(std::array<int, 3> corners) {
    std::sort(corners.begin(), corners.end());
    return std::to_string(corners[0]) + "_" + std::to_string(corners[1]) + "_" +
           std::to_string(corners[2]);
}

}  // namespace

std::string triangleAreaLabel(int index, double squareFeet, const std::string& areaUnitKey) {
    return "△" + formatBengaliDigits(std::to_string(index + 1)) + " · " +
           areaText(squareFeet, areaUnitKey);
}

std::string curveSegmentLabel(CurveType type, CurveOperation operation, double squareFeet,
                              const std::string& areaUnitKey) {
    // GCC 12 reads the literal the label starts from past its end.
    QM_GCC_FALSE_POSITIVE_2("-Warray-bounds", "-Wstringop-overflow")
    return std::string(type == CurveType::parabolic ? "পরাবৃত্ত" : "বৃত্তাংশ") + " " +
           (operation == CurveOperation::add ? "+" : "−") + areaText(squareFeet, areaUnitKey);
    QM_GCC_FALSE_POSITIVE_END
}

void paintMeasurementOverlay(QPainter& painter, const CanvasPaintContext& context) {
    // The calculation and the plan are cached per revision on the workspace; filling those caches
    // while painting changes nothing a user can see.
    auto& workspace = const_cast<FreeformWorkspace&>(*context.workspace);
    const std::vector<PlanePoint> points =
        boundaryPointsFor(workspace.phase(), workspace.document());
    const int n = static_cast<int>(points.size());
    if (n < 3) return;
    // Without a calculation nothing is painted, not even the tints of the plan.
    const auto calculation = effectiveInputs(workspace);
    if (!calculation) return;
    const std::vector<VertexTriangle> planTriangles =
        workspaceMeasurementPlan(workspace).activeTriangles();

    const std::string unitKey = workspace.settings().measurementLiveAreaUnit;
    const QColor labelColour = colorOrDefault(workspace.settings().annotationGlobalColor);
    const double labelSize = context.annotationSizing().scaled(9) * context.view.zoom;
    CanvasTextOptions labelOptions;
    labelOptions.halo = QColor(255, 255, 255, 204);
    // In the magnifier the labels are left out, while the tints, curves and dashed lines are still
    // drawn.
    const auto label = [&](const std::string& text, QPointF at) {
        if (!context.magnifier)
            drawCanvasText(painter, text, at, labelColour, labelSize, labelOptions);
    };

    // The map holds pointers into `calculation`, which must stay unchanged while the map is in
    // use. If two results share the same corners, the first one is kept.
    std::map<std::string, const TriangleArea*> byCorners;
    for (const TriangleArea& t : calculation->triangles)
        byCorners.emplace(triangleKey(t.corners), &t);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto inRange = [n](int v) { return v >= 0 && v < n; };
    // The tint follows the position in the plan, skipped triangles included, while the number in
    // the label comes from the matched result.
    for (std::size_t j = 0; j < planTriangles.size(); ++j) {
        const VertexTriangle& tri = planTriangles[j];
        if (!std::all_of(tri.begin(), tri.end(), inRange)) continue;
        QPolygonF polygon;
        for (const int v : tri) polygon << screenOf(context, points[static_cast<std::size_t>(v)]);
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        painter.fillPath(path, tint(j, 0.18));
        const auto it = byCorners.find(triangleKey(tri));
        // A triangle with no matching result, or with a missing or zero area, keeps its tint but
        // gets no label.
        if (it != byCorners.end() && it->second->area && *it->second->area > 0) {
            const QPointF centre = (polygon[0] + polygon[1] + polygon[2]) / 3;
            label(triangleAreaLabel(it->second->index, *it->second->area, unitKey), centre);
        }
    }

    std::vector<int> curveEdges;
    for (const auto& [key, spec] : workspace.document().curves) {
        if (const auto e = edgeIndexOfKey(key)) curveEdges.push_back(*e);
    }
    // Sorting ties the tint and the label position to the side's number instead of the order of
    // the document's keys.
    std::sort(curveEdges.begin(), curveEdges.end());
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    for (std::size_t k = 0; k < curveEdges.size(); ++k) {
        const int e = curveEdges[k];
        if (e < 0 || e >= n) continue;
        const PlanePoint a = points[static_cast<std::size_t>(e)];
        // The remainder joins the last side back to the first corner: with n = 4, side 3 runs from
        // point 3 to point 0.
        const PlanePoint b = points[static_cast<std::size_t>((e + 1) % n)];
        const std::vector<PlanePoint> samples =
            sampleCurvedEdge(geometry.edgeCurve(e, a, b, true), a, b, kOutlineSampleStep);
        const int count = static_cast<int>(samples.size());
        // With fewer than three samples there is no surface between curve and chord to tint. It
        // also keeps the clamp below valid, since its upper bound `count - 2` is then at least 1.
        if (count < 3) continue;
        QPolygonF polygon;
        for (const PlanePoint& p : samples) polygon << screenOf(context, p);
        QPainterPath fill;
        fill.addPolygon(polygon);
        fill.closeSubpath();
        // Continues the tint sequence: after two triangles, the first curved side takes the third
        // tint.
        painter.fillPath(fill, tint(k + planTriangles.size(), 0.24));

        const auto adjustment = std::find_if(
            calculation->adjustments.items.begin(), calculation->adjustments.items.end(),
            [e](const AreaAdjustment& item) { return item.edgeIndex == e; });
        if (adjustment != calculation->adjustments.items.end()) {
            // Labels alternate between 28% and 72% of the way along successive curved sides. With
            // 11 samples and k = 0, 10 * 0.28 rounds to sample 3. The clamp keeps the label off
            // the end samples, where the segment has no width.
            const double f = k % 2 == 0 ? 0.28 : 0.72;
            const int s = std::clamp(static_cast<int>(std::lround((count - 1) * f)), 1, count - 2);
            // Takes the chord point at the same fraction as the sample, 3 / 10 in that case. The
            // label goes halfway between the two, which puts it inside the segment instead of on
            // the curve.
            const PlanePoint chordPoint = a + (b - a) * (static_cast<double>(s) / (count - 1));
            const PlanePoint sample = samples[static_cast<std::size_t>(s)];
            label(curveSegmentLabel(adjustment->curveType, adjustment->operation, adjustment->area,
                                    unitKey),
                  screenOf(context, (sample + chordPoint) * 0.5));
        }
        QPen outline(QColor::fromRgb(0x1E, 0x29, 0x3B), 2.4);
        outline.setCapStyle(Qt::RoundCap);
        outline.setJoinStyle(Qt::RoundJoin);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        // An open polyline strokes the curve alone; the chord that closes the tinted area gets no
        // outline.
        painter.drawPolyline(polygon);
    }

    std::map<std::pair<int, int>, int> sideCounts;
    for (const VertexTriangle& tri : planTriangles) {
        for (int s = 0; s < 3; ++s) {
            const int u = tri[static_cast<std::size_t>(s)];
            const int v = tri[static_cast<std::size_t>((s + 1) % 3)];
            // The smaller index goes first, so a side walked in opposite directions by two
            // triangles counts as one. For triangles (0, 1, 2) and (0, 2, 3), side {0, 2} reaches
            // 2 and the outer sides stay at 1, so only the diagonal is dashed.
            ++sideCounts[{std::min(u, v), std::max(u, v)}];
        }
    }
    const QPen dashed(QColor(0x47, 0x55, 0x69, 133), 1.1);
    for (const auto& [side, count] : sideCounts) {
        // The range is tested again because the count above also covers triangles that the tinting
        // loop skipped.
        if (count < 2 || !inRange(side.first) || !inRange(side.second)) continue;
        drawDashedLine(painter, screenOf(context, points[static_cast<std::size_t>(side.first)]),
                       screenOf(context, points[static_cast<std::size_t>(side.second)]), dashed, 5,
                       5);
    }
    painter.restore();
}

CanvasLayer measurementOverlayLayer() {
    CanvasLayer layer;
    layer.id = "measurement-overlay";
    layer.order = kMeasurementOverlayLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::solvedShape);
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintMeasurementOverlay(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
