#include "freeform/tools/cad_line_tool_install.h"

#include "freeform/cad/cad_commands.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/tools/cad_boundary_tool.h"
#include "freeform/tools/cad_line_tool.h"

namespace quillmark::freeform {

void installCadTools(const CommandGroupList& groups) {
    if (const auto line = featureToolOf(groups, kCadLineTool)) {
        FeatureToolSpec& spec = line->spec();
        spec.onTap = cadLineTap;
        spec.onHover = cadLineHover;
    }
    // The rubber segment of the LINE command is a canvas layer like the other tool previews, so
    // the magnifier shows it at its own view.
    if (const auto annotations = featureGroupNamed(groups, "annotations")) {
        CanvasLayer preview;
        preview.id = "cad-line-preview";
        preview.order = kCadLinePreviewLayerOrder;
        preview.visible = [](const FreeformWorkspace&) { return true; };
        preview.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
            paintCadLinePreview(painter, activePaintContext(workspace));
        };
        annotations->addLayer(std::move(preview));
    }
    if (const auto boundary = featureToolOf(groups, kCadBoundaryTool)) {
        FeatureToolSpec& spec = boundary->spec();
        // The found area is drawn by the CAD geometry layer.
        spec.onTap = cadBoundaryTap;
    }
}

}  // namespace quillmark::freeform
