/*
 * Fills in the handlers of existing tools and adds commands and layers to existing groups, looking
 * each one up by name. It creates no tool or group: a name that is not in the list is passed over
 * and the rest is still wired. The handlers receive the workspace with each call, so nothing here
 * holds on to one.
 */
#include "freeform/tools/draw_tools_install.h"

#include "freeform/groups/feature_tools.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/tools/draw_preview_layers.h"
#include "freeform/tools/draw_tool.h"
#include "freeform/tools/free_text_dialog.h"
#include "freeform/tools/move_tool.h"
#include "freeform/tools/outline_finish.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

void installDrawingTools(const CommandGroupList& groups) {
    if (const auto draw = featureToolOf(groups, "draw")) {
        // Bound as a reference so that the assignments reach the tool; a copy would be lost at the
        // end of the block.
        FeatureToolSpec& spec = draw->spec();
        spec.onTap = drawToolTap;
        spec.onHover = drawToolHover;
        // Leaving the draw tool takes its rubber band and snap hint off the canvas.
        spec.onDeactivate = dropSnapPreview;
    }
    if (const auto move = featureToolOf(groups, "move")) {
        FeatureToolSpec& spec = move->spec();
        spec.onTap = moveToolTap;
        spec.onDragStart = moveToolDragStart;
        spec.onDragUpdate = moveToolDragUpdate;
        spec.onDragEnd = moveToolDragEnd;
        // The lambda drops the workspace argument, which the move tool's answer does not take.
        spec.showsPrecisionLoupe = [](const FreeformWorkspace&) { return moveToolShowsDragLoupe(); };
    }
    if (const auto curve = featureToolOf(groups, "curve")) {
        FeatureToolSpec& spec = curve->spec();
        spec.onTap = curveToolTap;
        spec.onHover = curveToolHover;
        spec.onDragStart = curveToolDragStart;
        spec.onDragUpdate = curveToolDragUpdate;
        spec.onDragEnd = curveToolDragEnd;
    }
    if (const auto drawing = featureGroupNamed(groups, "drawing")) {
        // drawToolTap runs this command by name after a closing snap, so both must use the same
        // constant.
        drawing->addCommand(kFinishPolylineCommand, finishPolylineCommand());
        drawing->addLayer(rubberBandLayer());
        drawing->addLayer(vertexDragSnapLayer());
    }
    if (const auto annotations = featureGroupNamed(groups, "annotations")) {
        annotations->addCommand(kOpenTextToolCommand, openTextToolCommand());
    }
    if (const auto curves = featureGroupNamed(groups, "curves")) {
        curves->addLayer(curveBendPreviewLayer());
    }
}

}  // namespace quillmark::freeform
