#include "freeform/sheets/mouza_vertex_selection.h"

#include <utility>

#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

MouzaVertexSelection& mouzaVertexSelectionOf(FreeformWorkspace& workspace) {
    return workspace.attachment<MouzaVertexSelection>(kMouzaVertexSelectionAttachment);
}

void setSelectedMouzaVertex(FreeformWorkspace& workspace, std::optional<MouzaVertexRef> vertex) {
    mouzaVertexSelectionOf(workspace).selectedVertex = std::move(vertex);
    mapUnderlayOf(workspace).notifyChanged(workspace);
}

}  // namespace quillmark::freeform
