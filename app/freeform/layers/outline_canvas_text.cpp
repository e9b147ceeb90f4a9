/*
 * Turns a segment and the workspace's phase into a drawn length caption. workflowStageOf folds the
 * phases into four stages, captionStyleFor picks angle, sizes and colours for a stage in plan
 * units, and lengthCaption multiplies the sizes by the zoom and hands the text to drawCanvasText
 * at the segment's midpoint.
 */
#include "freeform/layers/outline_canvas_text.h"

#include <QPainter>
#include <cmath>
#include <numbers>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

WorkflowStage workflowStageOf(const FreeformWorkspace& workspace) {
    switch (workspace.phase()) {
        case FreeformWorkflow::inputting:
        case FreeformWorkflow::calculating:
            return WorkflowStage::inputting;
        case FreeformWorkflow::result:
            return WorkflowStage::result;
        case FreeformWorkflow::partition:
            return WorkflowStage::partition;
        // Any phase not named above lands here, so a newly added phase is captioned as drawing
        // until it gets its own case.
        default:
            return WorkflowStage::drawing;
    }
}

CaptionStyle captionStyleFor(const std::string& globalColor, const CaptionSpec& spec,
                             const AnnotationSizing& sizing, WorkflowStage stage,
                             const std::string& /*text*/, double dx, double dy, bool emphasis) {
    CaptionStyle style;
    // atan2 gives -pi..pi; the two folds turn the text by half a turn where it would stand upside
    // down. A segment running left (dx -1, dy 0) gives pi and becomes 0, and one with dx 0, dy -1
    // gives -pi/2 and becomes pi/2.
    double angle = std::atan2(dy, dx);
    if (angle > std::numbers::pi / 2) angle -= std::numbers::pi;
    if (angle <= -std::numbers::pi / 2) angle += std::numbers::pi;
    style.angle = angle;
    const double base =
        spec.fontSize && !std::isnan(*spec.fontSize) && *spec.fontSize != 0 ? *spec.fontSize : 10;
    style.size = sizing.scaled(base);
    style.padX = sizing.scaled(4);
    style.padY = sizing.scaled(2);
    switch (stage) {
        case WorkflowStage::inputting:
            style.textColor = "#111827";
            style.hasBackground = false;
            break;
        case WorkflowStage::drawing:
        case WorkflowStage::result:
            style.textColor = "#ffffff";
            style.hasBackground = true;
            break;
        case WorkflowStage::partition:
            style.hasBackground = false;
            // Emphasis wins over the caption's own colour, which wins over the global one.
            style.textColor = emphasis ? "#ef4444" : spec.color ? *spec.color : globalColor;
            break;
    }
    return style;
}

void lengthCaption(QPainter& painter, const CanvasPaintContext& context, PlanePoint a, PlanePoint b,
                   const std::string& text) {
    const FreeformWorkspace& workspace = *context.workspace;
    const double zoom = context.view.zoom;
    // The spec has no colour and emphasis stays false, so in the partition stage these captions
    // take the global annotation colour.
    const CaptionStyle style = captionStyleFor(
        workspace.settings().annotationGlobalColor, CaptionSpec{10, std::nullopt},
        context.annotationSizing(), workflowStageOf(workspace), text, b.x - a.x, b.y - a.y);
    const CanvasPoint mid = context.toScreen({(a.x + b.x) / 2, (a.y + b.y) / 2});
    CanvasTextOptions options;
    options.rotation = style.angle;
    options.padX = style.padX * zoom;
    options.padY = style.padY * zoom;
    if (style.hasBackground) {
        // The same colour as CaptionStyle's default backgroundColor, written as ARGB; change the
        // two together.
        options.background = QColor::fromRgba(0xFF0F172A);
    } else {
        options.halo = QColor(255, 255, 255, 242);
    }
    drawCanvasText(painter, text, {mid.x, mid.y}, colorOrDefault(style.textColor),
                   style.size * zoom, options);
}

}  // namespace quillmark::freeform
