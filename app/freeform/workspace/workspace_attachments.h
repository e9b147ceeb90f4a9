#pragma once
// Side records attached to one Freeform workspace: state a feature keeps per workspace that is
// neither part of the project nor a field of the controller. Each is created on first use, lives
// as long as the workspace and is never saved; loading a document does not reset it.

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

inline constexpr const char* kAnnotationsAttachment = "freeform-annotations";

// The interface state of the annotation tools and commands.
struct WorkspaceUiState {
    // The line and boundary command states of the CAD commands (their own types; empty = none).
    std::any lineCommand;
    std::any boundaryCommand;
    // The dimension tool's first point, while it waits for the second.
    std::optional<CanvasPoint> pendingFirstPoint;
    // The pick shared by the line and dimension tools (its type belongs to those tools).
    std::any pendingPick;
    std::vector<std::string> selectedTextIds;
    // The text selected last, and whether taps on texts toggle them in the selection.
    std::optional<std::string> primaryTextId;
    bool multiSelect = false;
    std::optional<std::string> textInHand;
    bool textDragging = false;
    std::any textDragOrigin;
    bool textEditing = false;
    bool textMoved = false;
    // The tool to return to when an annotation command ends.
    std::optional<std::string> returnTool;
    std::string statusText;
};

WorkspaceUiState& workspaceUiStateOf(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
