#pragma once
// The advanced editor's working column, top to bottom: toolbar, CAD info strip (while a CAD
// drawing is open), the top panel slot, the selection command bar (while anything is selected),
// the canvas taking the rest of the height, the bottom panel slot, the drawing tools palette and
// the status bar. The bars are built afresh on every rebuild; the canvas lives as long as the
// body, and an open panel's contents are kept until another panel opens, so that a rebuild does
// not drop what is typed into it. In a short column the canvas keeps a least height and an open
// panel scrolls in what is left instead.

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "primer_measure/screen/measure_editor_parts.h"

class QVBoxLayout;

namespace quillmark::primer {

class MeasureEditorState;

// The panels that open in the bottom slot; every other panel opens in the top slot.
bool isBottomPanel(const std::string& name);

class EditorBody : public QWidget {
    Q_OBJECT
  public:
    EditorBody(MeasureEditorState& state, const MeasureEditorScreenParts& parts,
               QWidget* parent = nullptr);

    // Shows the editor state now.
    void rebuild();
    QWidget* canvas() const { return canvas_; }
    // The contents shown in the panel slots; null when a slot is empty.
    QWidget* topPanel() const { return top_.widget; }
    QWidget* bottomPanel() const { return bottom_.widget; }

  private:
    struct Slot {
        std::optional<std::string> name;
        QPointer<QWidget> widget;
        // What holds the contents in the column: it scrolls them when the column is short.
        QPointer<QWidget> host;
        // The holder of a panel that closed and is still shrinking away.
        QPointer<QWidget> leaving;
    };
    void fillSlot(Slot& slot, const std::optional<std::string>& wanted, bool bottom);
    // Grows a panel into its slot (220 ms) or shrinks a closed one away (160 ms, then it goes),
    // its height easing out while it fades; at once when motion is off.
    void animateSlot(Slot& slot, bool in, bool bottom);

    MeasureEditorState& state_;
    const MeasureEditorScreenParts& parts_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* canvas_ = nullptr;
    Slot top_;
    Slot bottom_;
    std::vector<QPointer<QWidget>> bars_;
};

}  // namespace quillmark::primer
