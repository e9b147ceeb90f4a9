#pragma once
// Keyboard commands of the Freeform canvas that belong to the groups rather than to a tool: the
// annotation group's typed "bo" (boundary) command and its Delete/Backspace deletion of the
// selected texts and dimension, the drawing group's Enter/Space polyline command and the
// partition group's Escape. Each acts on key-down events only and answers false for anything it
// does not handle, so the next group may take the key.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "freeform/workspace/command_group.h"

class QWidget;

namespace quillmark::freeform {

// What a key event carries besides the key code: its text and the modifiers held.
struct CanvasKeyInput {
    CanvasKeyEvent event;
    std::string text;
    bool control = false;
    bool alt = false;
    bool meta = false;
};

// How long a typed letter waits for the next one of a typed command.
inline constexpr std::int64_t kTypedCommandWindowMs = 900;

// Routes a key through the workspace (active tool first, then the groups in order) with its text
// and modifiers known to the group handlers. `context` is the shown canvas, the build context of
// the dialogs a key command opens (none: commands that need one do nothing).
bool routeCanvasKey(FreeformWorkspace& workspace, const CanvasKeyInput& input,
                    QWidget* context = nullptr);

// The group key handlers (asked through `FreeformWorkspace::routeKey`).
bool annotationKeyCommand(FreeformWorkspace& workspace, const CanvasKeyEvent& event);
bool drawingKeyCommand(FreeformWorkspace& workspace, const CanvasKeyEvent& event);
bool partitionKeyCommand(FreeformWorkspace& workspace, const CanvasKeyEvent& event);

// Adds the handlers above to the "annotations", "drawing" and "partition" groups of `groups`
// (groups that are absent are skipped). Call before the workspace is built.
void installCanvasKeyCommands(const CommandGroupList& groups);

// The typed-command buffer of the workspace (lower-case letters, at most two).
const std::string& typedCommandBuffer(FreeformWorkspace& workspace);

// The indexes, in document order, of the free texts whose id is selected (the multi-selection or
// the selection's text id); empty when the selection is not a text or only dimensions are shown.
std::vector<int> selectedTextIndexes(FreeformWorkspace& workspace);
// One undoable edit removing the selected free texts; then the text selection is emptied.
void deleteSelectedTexts(FreeformWorkspace& workspace);
// The same for the free text at `index` (nothing for an index outside the list).
void deleteText(FreeformWorkspace& workspace, int index);
// The index of the first dimension with that id, -1 when none (or no id).
int dimensionIndexById(const FreeformWorkspace& workspace, const std::optional<std::string>& id);
// One undoable edit removing the dimension with that id (nothing when there is none).
void deleteDimension(FreeformWorkspace& workspace, const std::optional<std::string>& id);
// Writes the document's drawing mode, makes its tool active and marks the document changed
// (no undo step).
void setDrawingMode(FreeformWorkspace& workspace, const std::string& mode);
// Enter or Space on the draw tool: finishes an open polyline, re-arms the polyline command
// while there are fewer than three points, and otherwise goes on from the finished shape.
void polylineKeyCommand(QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
