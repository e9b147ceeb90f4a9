/*
 * Paints the picks held in the partition panel's state over the canvas: first the picked sides as
 * a thick orange stroke, then the joining line, then the dots. The picks are read afresh at every
 * paint and only plan points are stored, so the marks follow pan and zoom through the context's
 * toScreen.
 */
#include "freeform/layers/pick_layer.h"

#include <QPainter>
#include <QPen>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/partition_region.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

QPointF screen(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

}  // namespace

void paintAutoPicks(QPainter& painter, const CanvasPaintContext& context) {
    auto& workspace = const_cast<FreeformWorkspace&>(*context.workspace);
    const std::shared_ptr<PartitionPanelState> state = partitionPhaseStateOf(workspace).panelState;
    // Nothing is painted without a panel state, without an active pick mode, or in the subplot
    // mode.
    if (!state || !state->pickMode || *state->pickMode == AutoPickMode::subplot) return;
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (!state->pickedSides.empty()) {
        // Worked out only when a side is picked. The side numbers are indices into this shape, so
        // the path has to come from the same shape.
        const PartitionRegion shape = subPlotShape(workspace, *state);
        QPen highlighter(QColor(0xF9, 0x73, 0x16), 6);
        highlighter.setCapStyle(Qt::RoundCap);
        highlighter.setJoinStyle(Qt::RoundJoin);
        painter.setPen(highlighter);
        painter.setBrush(Qt::NoBrush);
        for (const int side : state->pickedSides) {
            const std::vector<PlanePoint> path = shape.edgePath(side);
            // Joins neighbouring path points; a path of fewer than two points draws nothing.
            for (std::size_t k = 1; k < path.size(); ++k) {
                painter.drawLine(screen(context, path[k - 1]), screen(context, path[k]));
            }
        }
    }

    const QColor magenta(0xC0, 0x26, 0xD3);
    const auto& points = state->pickedPoints;
    // Only a complete pair is joined; a single pick shows as a dot alone.
    if (points.size() == 2) {
        painter.setPen(QPen(magenta, 2));
        painter.drawLine(screen(context, points[0]), screen(context, points[1]));
    }
    // The dots come after the line so that they cover its ends. Their radius of 7 is not
    // multiplied by the zoom, so they keep their size on the canvas.
    painter.setPen(Qt::NoPen);
    painter.setBrush(magenta);
    for (const PlanePoint& p : points) painter.drawEllipse(screen(context, p), 7, 7);
}

CanvasLayer autoPickLayer() {
    CanvasLayer layer;
    layer.id = "auto-picks";
    layer.order = kAutoPickLayerOrder;
    // Always asked: the paint checks the picks, which the division drops when its phase ends.
    layer.visible = [](const FreeformWorkspace&) { return true; };
    // The layer callback receives only the workspace, so the paint context is fetched from it at
    // each paint.
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintAutoPicks(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
