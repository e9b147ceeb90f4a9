#include "freeform/tools/partition_tool_layer.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

void paintPartitionTool(QPainter& painter, const FreeformWorkspace& workspace) {
    if (workspace.document().subPlots.empty()) return;
    // Side records are created empty on first reading; painting changes nothing else.
    FreeformWorkspace& readable = const_cast<FreeformWorkspace&>(workspace);
    const PartitionGroupState& state = partitionGroupStateOf(readable);
    if (!state.selectedVertex) return;
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(readable);
    const auto& models = cache->subPlots;
    const int plot = state.selectedVertex->plotIndex;
    const int vertex = state.selectedVertex->pointIndex;
    if (plot < 0 || static_cast<std::size_t>(plot) >= models.size()) return;
    const auto& points = models[static_cast<std::size_t>(plot)].points;
    if (vertex < 0 || static_cast<std::size_t>(vertex) >= points.size()) return;
    const CanvasPaintContext context = activePaintContext(workspace);
    const QColor red(0xEF, 0x44, 0x44);
    const QPointF corner = screenOf(context, points[static_cast<std::size_t>(vertex)]);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(red);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(corner, 6, 6);
    if (workspace.lastPressWasTouch() && !context.magnifier) {
        const CanvasPoint h = vertexHandlePosition(readable, {plot, vertex});
        const QPointF handle(h.x, h.y);
        QColor faint = red;
        faint.setAlpha(153);
        drawDashedLine(painter, corner, handle, QPen(faint, 1.2), 3, 3);
        painter.setBrush(red);
        painter.setPen(QPen(Qt::white, 2.5));
        painter.drawEllipse(handle, 14, 14);
        painter.setPen(QPen(Qt::white, 1.6));
        painter.drawLine(handle + QPointF(-7, 0), handle + QPointF(7, 0));
        painter.drawLine(handle + QPointF(0, -7), handle + QPointF(0, 7));
    }
    painter.restore();
}

}  // namespace

CanvasLayer partitionToolLayer() {
    CanvasLayer layer;
    layer.id = "partition-tool";
    layer.order = kPartitionToolLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::partition);
    layer.paint = paintPartitionTool;
    return layer;
}

void installPartitionToolLayer(const CommandGroupList& groups) {
    if (const auto partition = featureGroupNamed(groups, "partition"))
        partition->addLayer(partitionToolLayer());
}

}  // namespace quillmark::freeform
