#pragma once
// The bars of the direct split: the hint bar across the top of the canvas while the split tool
// is open ("split-bar": what to tap next, and a close button back to the selection tool), and the
// cut bar once a plot is aimed at ("line-cut-bar": the two parts' areas, the cut's length and how
// many sides it divides, the one-inch fine control, turn, re-centre, cancel and cut).

#include <QWidget>

#include "framework/subscription.h"

class QLabel;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::kit {
class FilledActionButton;
}  // namespace quillmark::kit

namespace quillmark::georef {
class MapNudgePad;
}  // namespace quillmark::georef

namespace quillmark::freeform {

using ::quillmark::kit::FilledActionButton;

// The hint text of the split bar for the workspace's cut now: empty without a cut, the pick hint
// before a plot is picked, the adjusting hint after.
QString splitStepText(FreeformWorkspace& workspace);

class SplitBar : public QWidget {
    Q_OBJECT
  public:
    SplitBar(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~SplitBar() override;
    void refresh();

  private:
    FreeformWorkspace& workspace_;
    QLabel* step_ = nullptr;
    framework::Subscription listening_;
};

class CutBar : public QWidget {
    Q_OBJECT
  public:
    CutBar(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~CutBar() override;
    // Brings the part names and areas, the status line, the fine control and the cut button up to
    // date; hidden while the cut has no plot.
    void refresh();

  private:
    FreeformWorkspace& workspace_;
    QLabel* nameA_ = nullptr;
    QLabel* nameB_ = nullptr;
    QLabel* areaA_ = nullptr;
    QLabel* areaB_ = nullptr;
    QLabel* status_ = nullptr;
    // The one-inch fine control the division tools share.
    georef::MapNudgePad* fine_ = nullptr;
    FilledActionButton* confirm_ = nullptr;
    framework::Subscription listening_;
};

}  // namespace quillmark::freeform
