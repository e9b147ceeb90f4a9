#include "freeform/sheets/mouza_vertex_selection.h"

#include <utility>

#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

MouzaVertexSelection& mouzaVertexSelectionOf(FreeformWorkspace& workspace) {
    return workspace.attachment<MouzaVertexSelection>(kMouzaVertexSelectionAttachment);
}

void setSelectedMouzaVertex(FreeformWorkspace& workspace, std::optional<MouzaVertexRef> vertex) {
    // The underlay's own record is the one the trace layer rings and the trace tool moves.
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    underlay.selectedTracedVertex =
        vertex && vertex->vertex >= 0
            ? std::optional<TracedVertexRef>(
                  TracedVertexRef{static_cast<std::size_t>(vertex->vertex), vertex->plotId})
            : std::nullopt;
    mouzaVertexSelectionOf(workspace).selectedVertex = std::move(vertex);
    underlay.notifyChanged(workspace);
}

}  // namespace quillmark::freeform
