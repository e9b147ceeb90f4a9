/*
 * Carries key presses from the canvas to the workspace and supplies the handlers that act on them
 * in the annotation, drawing and partition groups. A workspace handler is given a bare key event,
 * so the routing function first parks the text, modifiers and canvas in a state attached to the
 * workspace, and the handlers read them back from there. Text and modifiers last for one routed
 * key, while the typed letters stay from key to key. Deletions go through the workspace's change
 * function and then empty the matching selection; the drawing mode is written straight to the
 * document.
 */
#include "freeform/canvas/canvas_keys.h"

#include <QPointer>
#include <QWidget>
#include <Qt>
#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "freeform/cad/cad_command_group.h"
#include "freeform/cad/cad_commands.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/wizard/wizard_step_bars.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"

namespace quillmark::freeform {

namespace {

using Phase = FreeformWorkflow;

constexpr const char* kCanvasKeysAttachment = "freeform-canvas-keys";

// The key being routed (its text and modifiers), the typed-command buffer and the canvas that
// is the build context of key commands.
struct CanvasKeyState {
    // Outlives the single key, unlike `text` and the modifiers, because a typed command spans two
    // presses.
    std::string typed;
    std::int64_t typedAt = 0;
    std::string text;
    bool control = false;
    bool alt = false;
    bool meta = false;
    // Becomes null by itself when the widget is destroyed, so a handler tests it instead of
    // holding a dangling pointer.
    QPointer<QWidget> context;
};

CanvasKeyState& keyStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<CanvasKeyState>(kCanvasKeysAttachment);
}

bool isDeleteKey(int key) {
    return key == Qt::Key_Delete || key == Qt::Key_Backspace;
}

// Accepts exactly one ASCII letter and folds its case, so "B" gives 'b'. Empty text, longer text,
// digits and control characters give none.
std::optional<char> typedLetter(const CanvasKeyState& state) {
    if (state.text.size() != 1) return std::nullopt;
    const char c = state.text[0];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Removes the free texts at `indexes` in one undoable edit, then empties the text selection.
void removeTexts(FreeformWorkspace& workspace, std::vector<int> indexes) {
    // Highest index first, because each erase shifts the later entries down. For 1 and 3, erasing
    // 3 leaves 1 in place; the other order would remove the text that began at 4. The indexes must
    // be distinct and in range.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    workspace.applyChange([&indexes](ProjectDocument& document) {
        for (int index : indexes) document.customTexts.erase(document.customTexts.begin() + index);
    });
    // The selected text ids live in the UI state beside the workspace's own selection, so both are
    // emptied; a selection of another kind is kept.
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.selectedTextIds.clear();
    ui.primaryTextId.reset();
    ui.multiSelect = false;
    ui.textInHand.reset();
    if (workspace.selection().kind == "text") workspace.clearSelection();
}

}  // namespace

bool routeCanvasKey(FreeformWorkspace& workspace, const CanvasKeyInput& input, QWidget* context) {
    if (workspace.isDisposed()) return false;
    CanvasKeyState& state = keyStateOf(workspace);
    state.text = input.text;
    state.control = input.control;
    state.alt = input.alt;
    state.meta = input.meta;
    state.context = context;
    const bool handled = workspace.routeKey(input.event);
    // A handler may have disposed the workspace, so this is tested again and the state fetched
    // afresh before it is touched.
    if (!workspace.isDisposed()) {
        CanvasKeyState& after = keyStateOf(workspace);
        after.text.clear();
        after.control = after.alt = after.meta = false;
    }
    return handled;
}

const std::string& typedCommandBuffer(FreeformWorkspace& workspace) {
    return keyStateOf(workspace).typed;
}

// --- annotation group ---

std::vector<int> selectedTextIndexes(FreeformWorkspace& workspace) {
    std::vector<int> indexes;
    const CanvasSelection& selection = workspace.selection();
    if (selection.kind != "text" || workspace.settings().dimensionOnlyView) return indexes;
    const WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    // The set merges the multi-selection with the single selected id, so a text named by both is
    // listed once. Texts without an id are never listed.
    std::set<std::string> ids(ui.selectedTextIds.begin(), ui.selectedTextIds.end());
    if (selection.id) ids.insert(*selection.id);
    const auto& texts = workspace.document().customTexts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].id && ids.count(*texts[i].id)) indexes.push_back(static_cast<int>(i));
    }
    return indexes;
}

void deleteSelectedTexts(FreeformWorkspace& workspace) {
    std::vector<int> indexes = selectedTextIndexes(workspace);
    // Without this return an empty selection would still go through as an edit that removes
    // nothing.
    if (indexes.empty()) return;
    removeTexts(workspace, std::move(indexes));
}

void deleteText(FreeformWorkspace& workspace, int index) {
    if (index < 0 || index >= static_cast<int>(workspace.document().customTexts.size())) return;
    removeTexts(workspace, {index});
}

int dimensionIndexById(const FreeformWorkspace& workspace, const std::optional<std::string>& id) {
    if (!id) return -1;
    const auto& dimensions = workspace.document().dimensions;
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        if (dimensions[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

void deleteDimension(FreeformWorkspace& workspace, const std::optional<std::string>& id) {
    const int index = dimensionIndexById(workspace, id);
    if (index < 0) return;
    workspace.applyChange([index](ProjectDocument& document) {
        document.dimensions.erase(document.dimensions.begin() + index);
    });
    if (workspace.selection().kind == "dimension") workspace.clearSelection();
}

bool annotationKeyCommand(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    if (!event.down) return false;
    CanvasKeyState& state = keyStateOf(workspace);
    if (const std::optional<char> letter = typedLetter(state);
        letter && !state.control && !state.meta && !state.alt) {
        // With a 'b' at 1000, an 'o' at 1899 still completes the command; at 1900 the buffer is
        // emptied first and holds just "o".
        const std::int64_t now = workspace.now();
        // The buffer empties itself once the last letter is older than the window.
        if (now - state.typedAt >= kTypedCommandWindowMs) state.typed.clear();
        state.typed.push_back(*letter);
        // Keeps the last two letters, so "x", "b", "o" still ends as "bo".
        if (state.typed.size() > 2) state.typed.erase(0, state.typed.size() - 2);
        state.typedAt = now;
        if (state.typed == "bo" && workspace.phase() != Phase::start) {
            // Emptied before the command runs, so nothing is written to the state after it.
            state.typed.clear();
            if (workspace.hasCommand(kStartBoundaryCommand)) {
                workspace.runCommand(kStartBoundaryCommand, state.context.data());
            } else {
                startBoundaryRepeat(workspace);
            }
            return true;
        }
    }
    // Letters that complete no command also end here with false, leaving the key to other
    // handlers.
    if (!isDeleteKey(event.key) || workspace.phase() != Phase::partition) return false;
    // A copy, so the id handed to the deletion stays intact while the workspace's selection is
    // cleared.
    const CanvasSelection selection = workspace.selection();
    if (selection.kind == "text") {
        std::vector<int> indexes = selectedTextIndexes(workspace);
        if (indexes.size() >= 2) {
            deleteSelectedTexts(workspace);
        } else if (indexes.size() == 1) {
            deleteText(workspace, indexes.front());
        }
        // With no text to delete, for example while only dimensions are shown, the key is passed
        // on.
        return !indexes.empty();
    }
    if (selection.kind == "dimension" && selection.id) {
        deleteDimension(workspace, selection.id);
        return true;
    }
    return false;
}

// --- drawing group ---

void setDrawingMode(FreeformWorkspace& workspace, const std::string& mode) {
    workspace.document().drawingMode = mode;
    workspace.setToolMode(mode);
    // Needed because the mode was written directly rather than through `applyChange`.
    workspace.markChanged();
}

void polylineKeyCommand(QWidget* context, FreeformWorkspace& workspace) {
    ProjectDocument& document = workspace.document();
    const std::size_t points = document.points.size();
    // An unset flag counts as active. Two points then give the error and three finish the
    // polyline; with no points the command is armed below instead.
    if (document.polylineCommandActive.value_or(true) && points >= 1) {
        if (points < 3) {
            workspace.showError("Polyline শেষ করতে কমপক্ষে ৩টি point দিন।");
        } else {
            workspace.runCommand("drawing.finishPolyline", context);
        }
        return;
    }
    if (points < 3) {
        // Set before `setDrawingMode`, whose change mark then covers this write too.
        document.polylineCommandActive = true;
        workspace.showToast("Polyline সক্রিয়—প্রথম point দিন।");
        setDrawingMode(workspace, "draw");
        return;
    }
    finishOutline(context, workspace);
}

bool drawingKeyCommand(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    if (!event.down || workspace.phase() != Phase::drawing) return false;
    const CanvasTool* tool = workspace.activeTool();
    if (!tool || tool->id(workspace) != "draw" || !isRepeatKey(event)) return false;
    // Without a canvas nothing is run, yet the key still counts as handled.
    if (QWidget* context = keyStateOf(workspace).context.data()) {
        polylineKeyCommand(context, workspace);
    }
    return true;
}

// --- partition group ---

bool partitionKeyCommand(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    if (workspace.phase() != Phase::partition || !event.down || event.key != Qt::Key_Escape)
        return false;
    const CanvasTool* tool = workspace.activeTool();
    if (tool && tool->id(workspace) == "partition") {
        PartitionPhaseState& state = partitionPhaseStateOf(workspace);
        // Escape closes the label rotation panel and drops a side change waiting for its end.
        if (!state.labelRotatePlot && !state.pendingSideEdit) return false;
        state.labelRotatePlot.reset();
        state.pendingSideEdit.reset();
        workspace.refreshSelection();
        return true;
    }
    // From another tool, Escape returns to the partition tool and leaves the panel and the pending
    // side change as they are.
    workspace.setToolMode(std::string("partition"));
    return true;
}

// The handlers test the phase themselves, so they are added once and stay in place as the phase
// changes.
void installCanvasKeyCommands(const CommandGroupList& groups) {
    if (auto group = featureGroupNamed(groups, "annotations"))
        group->addKeyHandler(annotationKeyCommand);
    if (auto group = featureGroupNamed(groups, "drawing")) group->addKeyHandler(drawingKeyCommand);
    if (auto group = featureGroupNamed(groups, "partition"))
        group->addKeyHandler(partitionKeyCommand);
}

}  // namespace quillmark::freeform
