#include "freeform/layers/main_caption_layer.h"

#include <QPainter>
#include <QString>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/choice/workspace_calculation.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/measure/area_display_text.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

void paintMainPlotCaption(QPainter& painter, const CanvasPaintContext& context) {
    // The calculation is cached per revision on the workspace; filling that cache while painting
    // changes nothing a user can see.
    auto& workspace = const_cast<FreeformWorkspace&>(*context.workspace);
    const std::vector<PlanePoint> points =
        boundaryPointsFor(workspace.phase(), workspace.document());
    if (points.size() < 3) return;
    const QPointF centre = screenOf(context, polygonCentroid(points));
    const double zoom = context.view.zoom;
    const AnnotationSizing sizing = context.annotationSizing();
    const double titleSize = sizing.scaled(11) * zoom * 1.35;
    const double areaSize = sizing.scaled(9) * zoom * 1.35;
    const QColor colour = colorOrDefault(workspace.settings().annotationGlobalColor);
    CanvasTextOptions options;
    options.halo = QColor(Qt::white);

    const std::string title =
        QString::fromStdString(workspace.document().mainPlotDagNumber).trimmed().toStdString();
    if (!title.empty()) {
        drawCanvasText(painter, title, centre + QPointF(0, -0.55 * titleSize), colour, titleSize,
                       options);
    }
    const auto area = measuredArea(workspace);
    if (!area) return;
    const QPointF at = title.empty() ? centre : centre + QPointF(0, 0.9 * areaSize);
    drawCanvasText(painter, formatLiveArea(workspace.settings().measurementLiveAreaUnit, *area), at,
                   colour, areaSize, options);
}

namespace {

// Whether the division step shows the plot whole: nothing is laid on it yet (no plot, no road)
// and no tool of the step draws its own marks over it (a cut line, a road being drawn).
bool plotShownWhole(const FreeformWorkspace& workspace) {
    if (!workspace.document().subPlots.empty()) return false;
    const CanvasTool* tool = workspace.activeTool();
    return !tool || tool->id(workspace) == "partition";
}

}  // namespace

CanvasLayer mainPlotCaptionLayer() {
    CanvasLayer layer;
    layer.id = "main-plot-caption";
    layer.order = kMainPlotCaptionLayerOrder;
    // The mouza trace layer writes its own plot captions; this one steps aside while tracing.
    // The dag number and the total stay at the plot's centre into the division step, until
    // something is laid on the plot: then the plots' own names and areas and the roads hold the
    // middle, and the total stands in the division's status card.
    layer.visible = [result = layerVisibilityTest(CanvasLayerKind::solvedShapeOutsideMouzaTracing)](
                        const FreeformWorkspace& workspace) {
        if (result(workspace)) return true;
        return workspace.phase() == FreeformWorkflow::partition && workspace.usesExactShape() &&
               workspace.document().mouzaTraceMode != true && plotShownWhole(workspace);
    };
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintMainPlotCaption(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
