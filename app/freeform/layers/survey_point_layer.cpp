/*
 * Draws the imported survey points and wraps that drawing as a canvas layer. The visibility test
 * and the painter read the same cached list through the workspace, so the layer is offered by the
 * count of the very points it would draw. On a repaint the layer looks up the active paint context
 * and hands it to the painter, which culls, scales and labels the points. The installer adds the
 * layer to its command group, or does nothing when that group is absent.
 */
#include "freeform/layers/survey_point_layer.h"

#include <QPainter>
#include <algorithm>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// The cache of the points is kept with the workspace; reading it from a painter's const view
// only fills that cache.
FreeformWorkspace& cacheOwner(const FreeformWorkspace& workspace) {
    return const_cast<FreeformWorkspace&>(workspace);
}

const QColor kRing(0xB7, 0x79, 0x1F);
const QColor kCross(0x7C, 0x2D, 0x12);

}  // namespace

void paintSurveyPoints(QPainter& painter, const CanvasPaintContext& context) {
    if (context.workspace == nullptr) return;
    const std::vector<SurveyReferencePoint>& points =
        cachedSurveyPoints(cacheOwner(*context.workspace));
    if (points.empty()) return;
    constexpr double kMargin = 24;
    const double left = -kMargin;
    const double top = -kMargin;
    const double right = context.size.width + kMargin;
    const double bottom = context.size.height + kMargin;
    const WorkspaceSettings& settings = context.workspace->settings();
    const double k = std::clamp(settings.lineThicknessScale, 0.5, 3.0);
    const double labelSize = std::clamp(settings.annotationGlobalScale * 10.5, 9.0, 12.0);
    // The limit counts the whole list, not just the points in view: 600 points keep their ids at
    // any zoom, 601 lose them.
    const bool withIds = points.size() <= kSurveyPointIdLimit && !context.magnifier;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen ring(kRing, 1.4 * k);
    QPen cross(kCross, 1.1 * k);
    CanvasTextOptions label;
    label.bold = true;
    label.halo = QColor(Qt::white);
    for (const SurveyReferencePoint& point : points) {
        const CanvasPoint c = context.toScreen({point.x, point.y});
        // The 24 pixel margin exceeds the 8 pixel arms of the cross, so a mark has left the view
        // before it is dropped. The negated test also drops a point whose screen position is not a
        // number.
        if (!(c.x >= left && c.x < right && c.y >= top && c.y < bottom)) continue;
        const QPointF at(c.x, c.y);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(ring);
        painter.drawEllipse(at, 4.2, 4.2);
        painter.setPen(cross);
        painter.drawLine(at + QPointF(-8, 0), at + QPointF(8, 0));
        painter.drawLine(at + QPointF(0, -8), at + QPointF(0, 8));
        if (withIds && !point.id.empty()) {
            // Half the width is added to the 8 pixel gap, so an id 40 pixels wide is placed 28
            // pixels to the right and longer ids move further out.
            const double w = measureTextWidth(point.id, labelSize);
            drawCanvasText(painter, point.id, QPointF(c.x + w / 2 + 8, c.y - 10), kCross, labelSize,
                           label);
        }
    }
    painter.restore();
}

CanvasLayer surveyPointLayer() {
    CanvasLayer layer;
    layer.id = "survey-points";
    layer.order = kSurveyPointLayerOrder;
    LayerVisibilitySources sources;
    sources.surveyPointCount = [](const FreeformWorkspace& workspace) {
        return cachedSurveyPoints(cacheOwner(workspace)).size();
    };
    layer.visible = layerVisibilityTest(CanvasLayerKind::surveyPoints, std::move(sources));
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintSurveyPoints(painter, activePaintContext(workspace));
    };
    return layer;
}

void installSurveyPointLayer(const CommandGroupList& groups) {
    if (const auto survey = featureGroupNamed(groups, "survey"))
        survey->addLayer(surveyPointLayer());
}

}  // namespace quillmark::freeform
