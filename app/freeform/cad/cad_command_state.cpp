#include "freeform/cad/cad_command_state.h"

#include <any>

#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"

namespace quillmark::freeform {

namespace {

// The attachment is created on first use; reading it from a const workspace only creates the
// empty record, which no caller can tell from an absent one.
WorkspaceUiState& uiState(const FreeformWorkspace& workspace) {
    return workspaceUiStateOf(const_cast<FreeformWorkspace&>(workspace));
}

}  // namespace

LineCommandState* lineCommandState(FreeformWorkspace& workspace) {
    return std::any_cast<LineCommandState>(&workspaceUiStateOf(workspace).lineCommand);
}

BoundaryCommandState* boundaryCommandState(FreeformWorkspace& workspace) {
    return std::any_cast<BoundaryCommandState>(&workspaceUiStateOf(workspace).boundaryCommand);
}

const LineCommandState* lineCommandState(const FreeformWorkspace& workspace) {
    return std::any_cast<LineCommandState>(&uiState(workspace).lineCommand);
}

const BoundaryCommandState* boundaryCommandState(const FreeformWorkspace& workspace) {
    return std::any_cast<BoundaryCommandState>(&uiState(workspace).boundaryCommand);
}

}  // namespace quillmark::freeform
