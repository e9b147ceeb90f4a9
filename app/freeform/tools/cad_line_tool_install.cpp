#include "freeform/tools/cad_line_tool_install.h"

#include "freeform/cad/cad_commands.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/tools/cad_boundary_tool.h"
#include "freeform/tools/cad_line_tool.h"

namespace quillmark::freeform {

void installCadTools(const CommandGroupList& groups) {
    if (const auto line = featureToolOf(groups, kCadLineTool)) {
        FeatureToolSpec& spec = line->spec();
        spec.onTap = cadLineTap;
        spec.onHover = cadLineHover;
        spec.paintOverlay = paintCadLinePreview;
    }
    if (const auto boundary = featureToolOf(groups, kCadBoundaryTool)) {
        FeatureToolSpec& spec = boundary->spec();
        spec.onTap = cadBoundaryTap;
        spec.paintOverlay = paintCadBoundaryPreview;
    }
}

}  // namespace quillmark::freeform
