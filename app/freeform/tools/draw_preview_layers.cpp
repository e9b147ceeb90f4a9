/*
 * Paints the hints of the outline tools from state kept in the workspace's side records, and wraps
 * each paint function in a canvas layer. Nothing here changes the document: the snap preview and
 * the curve drag state are read afresh on each paint. The layers are always visible, so each paint
 * function decides from its own state whether to draw. Points stay in plan units until screenOf
 * maps them, so pen widths are in screen units.
 */
#include "freeform/tools/draw_preview_layers.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <numbers>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/curvetool/curve_side_tool.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/geometry/curved_edge.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/tools/draw_tool.h"
#include "freeform/tools/move_tool.h"
#include "freeform/tools/snap_markers.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// Layers read the side records of the tools; reading creates at most the empty record.
FreeformWorkspace& readable(const FreeformWorkspace& workspace) {
    return const_cast<FreeformWorkspace&>(workspace);
}

QPointF screenOf(const CanvasPaintContext& context, CanvasPoint plan) {
    const CanvasPoint s = context.toScreen(plan);
    return {s.x, s.y};
}

QPointF screenOf(const CanvasPaintContext& context, PlanePoint plan) {
    return screenOf(context, CanvasPoint{plan.x, plan.y});
}

// The band ends at the snap target when there is one, else at the bare pointer, the same choice
// drawToolTap makes for the next point. With an empty outline there is no band, but the snap
// target is still marked.
void paintRubberBand(QPainter& painter, const FreeformWorkspace& workspace) {
    const SnapPreview& preview = snapPreviewOf(readable(workspace));
    if (!preview.pointer || !canEditOutline(workspace)) return;
    const CanvasPaintContext context = activePaintContext(workspace);
    const auto& points = workspace.document().points;
    if (!points.empty()) {
        const CanvasPoint to = preview.target ? preview.target->point : *preview.pointer;
        QColor colour =
            colorOrDefault(std::string_view(workspace.settings().mainLineColor), 0xFFEF4444);
        // Set after the lookup, so a configured colour also shows at three quarters opacity,
        // whatever alpha it came with.
        colour.setAlphaF(0.75f);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawDashedLine(painter, screenOf(context, CanvasPoint{points.back().x, points.back().y}),
                       screenOf(context, to), QPen(colour, 1.4, Qt::SolidLine, Qt::FlatCap), 5, 4);
        painter.restore();
    }
    if (preview.target) drawSnapTarget(painter, context, *preview.target);
}

void paintVertexDragSnap(QPainter& painter, const FreeformWorkspace& workspace) {
    // A negative index means that no corner is being dragged. The snap preview is shared by the
    // tools, so without this check a target set by another one would show up here as a drag hint.
    if (draggedBoundaryVertex() < 0) return;
    const SnapPreview& preview = snapPreviewOf(readable(workspace));
    if (!preview.target) return;
    drawSnapTarget(painter, activePaintContext(workspace), *preview.target);
}

void paintCurveBend(QPainter& painter, const FreeformWorkspace& workspace) {
    const CanvasPaintContext context = activePaintContext(workspace);
    const CurveDragState& drag = curveDragStateOf(readable(workspace));
    const auto& points = workspace.document().points;
    const int side = drag.edgeIndex;
    // A negative index, or one past the last point, skips the bend. Sides wrap round: with four
    // points, side 3 runs from point 3 to point (3 + 1) % 4 = 0.
    if (side >= 0 && static_cast<std::size_t>(side) < points.size()) {
        const BoundaryPoint& pa = points[static_cast<std::size_t>(side)];
        const BoundaryPoint& pb = points[(static_cast<std::size_t>(side) + 1) % points.size()];
        const PlanePoint a{pa.x, pa.y};
        const PlanePoint b{pb.x, pb.y};
        std::optional<CurvedEdge> curve;
        // fromChord may give nothing; curve then stays empty, the samples are taken without one
        // and the apex guide below is left out.
        if (const auto parabola = ParabolicEdge::fromChord(a, b, drag.bulge, 0.5))
            curve = CurvedEdge(*parabola);
        const QColor violet = QColor::fromRgba(kCurveBendColour);
        QPainterPath path;
        const std::vector<PlanePoint> samples =
            sampleCurvedEdge(curve, a, b, std::numbers::pi / 180);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The path has to start with a move: a lineTo on an empty path would draw from the
            // screen origin.
            if (i == 0) {
                path.moveTo(screenOf(context, samples[i]));
            } else {
                path.lineTo(screenOf(context, samples[i]));
            }
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(violet, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        if (curve) {
            QColor guide = violet;
            guide.setAlpha(140);
            // The guide joins the middle of the chord to the middle of the curve: for ends (0, 0)
            // and (10, 0) it starts at (5, 0), and its length shows the depth of the bend.
            drawDashedLine(painter, screenOf(context, (a + b) * 0.5),
                           screenOf(context, curve->pointAt(0.5)),
                           QPen(guide, 1.2, Qt::SolidLine, Qt::FlatCap), 4, 3);
        }
        painter.restore();
    }
    // The snap hint of whichever tool set it (the curve tool's foot on a side and the apex of a
    // bend among them).
    const SnapPreview& preview = snapPreviewOf(readable(workspace));
    // Kept outside the check of the side, so the hint also shows while no side is being bent.
    if (preview.target) drawSnapTarget(painter, context, *preview.target);
}

// The paint argument is a plain function pointer, so a layer carries no state of its own. The
// preview layers share one order and are told apart by id.
CanvasLayer previewLayer(const char* id, void (*paint)(QPainter&, const FreeformWorkspace&)) {
    CanvasLayer layer;
    layer.order = kToolPreviewLayerOrder;
    layer.id = id;
    // Always asked: each paint checks its own state.
    layer.visible = [](const FreeformWorkspace&) { return true; };
    layer.paint = paint;
    return layer;
}

}  // namespace

CanvasLayer rubberBandLayer() {
    return previewLayer("rubber-band", paintRubberBand);
}

CanvasLayer vertexDragSnapLayer() {
    return previewLayer("vertex-drag-snap", paintVertexDragSnap);
}

CanvasLayer curveBendPreviewLayer() {
    return previewLayer("curve-bend-preview", paintCurveBend);
}

}  // namespace quillmark::freeform
