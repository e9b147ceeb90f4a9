#pragma once
// The panel of the cut tool at the foot of the canvas ("measure-cut-bar"): two part cards with
// their areas, the cut line's length, the fine control that moves the line by whole inches, and
// the rotate, re-centre, cancel and cut buttons. It shows the editor's state as it is on each
// refresh(); the screen refreshes it with every rebuild while a cut preview exists.

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "primer_measure/partition/plot_cut.h"

namespace quillmark::kit {
class ToggleSwitch;
}  // namespace quillmark::kit
class QLabel;
class QPushButton;
class QToolButton;

namespace quillmark::primer {

inline constexpr int kCutPanelMaxWidth = 520;

// A part card's area text: "—" for an invalid preview, "স্কেল দিন" without a scale, else the
// pieces' area in the drawing's area-label units.
std::string cutPartAreaText(const MeasureEditorState& state, const CutPreview& preview,
                            const std::vector<MeasurePolygon>& pieces);
// "কাটা রেখা " + length + " · " + crossed sides + "টি বাহু ভাগ হচ্ছে"; empty for an invalid
// preview or without a scale.
std::string cutLengthLine(const MeasureEditorState& state, const CutPreview& preview);

class CutPanel : public QWidget {
  public:
    CutPanel(MeasureEditorState& state, CutGesture& gesture, QWidget* parent = nullptr);
    // Shows the current preview; hidden while there is none.
    void refresh();

  private:
    MeasureEditorState& state_;
    CutGesture& gesture_;
    QLabel* firstTitle_ = nullptr;
    QLabel* firstArea_ = nullptr;
    QLabel* secondTitle_ = nullptr;
    QLabel* secondArea_ = nullptr;
    QLabel* length_ = nullptr;
    QLabel* invalid_ = nullptr;
    QLabel* fineSubtitle_ = nullptr;
    kit::ToggleSwitch* fineToggle_ = nullptr;
    QWidget* fineRow_ = nullptr;
    QLabel* fineOffset_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

}  // namespace quillmark::primer
