#pragma once
// Small pieces the plot sheet, display sheet and context press flows share: the guard an answer
// checks before it changes the editor, and finding an item again after a modal step.

#include <cstddef>
#include <memory>
#include <optional>

#include "primer_measure/document/measure_editor.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

// Whether a step that waited for the user may still change the editor: the editor lives and is
// still shown, and the state that started the step has not ended. The screen owns the state
// while it shows the editor, so a shown editor with an unended state means a live state.
class PlotSheetGuard {
  public:
    explicit PlotSheetGuard(MeasureEditorState& state)
        : editor_(state.editorPtr()), state_(&state) {}
    MeasureEditorState* live() const {
        auto e = editor_.lock();
        if (!e || !e->mounted() || state_->disposed()) return nullptr;
        return state_;
    }

  private:
    std::weak_ptr<MeasureEditor> editor_;
    MeasureEditorState* state_;
};

// An item an open sheet or dialog acts on. Indexes can change while it is open (an undo from a
// shortcut, a delete), so the item is followed by its content: the index it had when it still
// holds that content, else the first item equal to it.
class TrackedItem {
  public:
    TrackedItem(const MeasureEditorState& state, std::size_t index);
    std::optional<std::size_t> locate(const MeasureEditorState& state) const;
    // Takes the item's present content as the one to look for (after the flow changed it).
    void remember(const MeasureEditorState& state, std::size_t index);

  private:
    std::size_t index_ = 0;
    std::optional<MeasureItem> item_;
};

}  // namespace quillmark::primer
