/*
 * Holds one optional mark in a static slot shared by all workspaces; setting a different value
 * stores it and notifies the given workspace's repaint listeners.
 */
#include "freeform/canvas/curve_highlight_mark.h"

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

std::optional<CurveHighlightMark>& markSlot() {
    static std::optional<CurveHighlightMark> slot;
    return slot;
}

}  // namespace

const std::optional<CurveHighlightMark>& curveHighlightMark() {
    return markSlot();
}

void setCurveHighlightMark(FreeformWorkspace& workspace, std::optional<CurveHighlightMark> mark) {
    if (markSlot() == mark) return;
    markSlot() = std::move(mark);
    // The mark is stored even for a disposed workspace; only the notification is skipped.
    if (!workspace.isDisposed()) workspace.repaint().notifyListeners();
}

bool curveHighlightMarked(const FreeformWorkspace& /*workspace*/) {
    return markSlot().has_value();
}

void resetCurveHighlightMark() {
    markSlot().reset();
}

}  // namespace quillmark::freeform
