#pragma once
// The side command row the selection bar shows while one side of a plot or line is selected:
// solid, dashed or dotted for that side, back to the item's style, bend, straighten, the line
// arrows (while lines are selected) and back to the whole item.
//
// Keys: "side-style-normal", "side-style-dashed", "side-style-dotted", "side-style-item",
// "side-bend", "side-straighten", "side-arrows", "side-whole-item".

#include <QWidget>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

// Switches to the bend tool with the selected side as its target (the tool's refusals apply);
// the tool used before is where the bend tool returns to.
void bendSelectedSide(MeasureEditorState& state);
// Forgets the selected side, so that the whole item is the selection again (no undo step).
void selectWholeItem(MeasureEditorState& state);

// The row over the editor state; `sync` marks the side's current style and shows the arrow
// button only while lines are selected. Nothing shows without a valid selected side.
class SideCommandRow : public QWidget {
  public:
    explicit SideCommandRow(MeasureEditorState& state, QWidget* parent = nullptr);
    void sync();

  private:
    MeasureEditorState& state_;
};

}  // namespace quillmark::primer
