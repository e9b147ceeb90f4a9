#pragma once
// The partition phase's tool family ("partition", "partition-auto-pick", "partition-split",
// "partition-point", "partition-area-fix", "partition-diag") shares one phase state; each
// sub-tool may show one bar of its own while it is the active tool. Here: which bar a sub-tool
// shows, the point-mode bar, and what entering and leaving the partition phase does to the
// family's state.

#include <QWidget>
#include <string>

#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kPointModeTool = "partition-point";
inline constexpr const char* kPointModeClosedToast = "Point mode বন্ধ।";

// The bar of the point mode (key "point-tool-bar"): what a tap does, and a close button that
// turns the point mode off.
class PointModeBar : public QWidget {
    Q_OBJECT
  public:
    explicit PointModeBar(FreeformWorkspace& workspace, QWidget* parent = nullptr);

  private:
    FreeformWorkspace& workspace_;
};

// The point-mode toggle as the bar's close button runs it: back to "partition" with the info
// toast "Point mode বন্ধ।".
void closePointMode(FreeformWorkspace& workspace);

// The bar this module builds for sub-tool `toolId` ("partition-auto-pick": the pick bar;
// "partition-point": the point-mode bar); none for every other tool. The cut line and the area
// fix bring their own panels.
QWidget* partitionSubToolBar(QWidget* parent, FreeformWorkspace& workspace,
                             const std::string& toolId);

// What a change of workflow phase does to the partition family: coming into the partition phase
// brings the status card back, and any tool outside the family gives way to "partition"; leaving
// it drops the check report and the division in progress. The group's own tool state is reset
// by the caller.
void followPartitionPhase(FreeformWorkspace& workspace, FreeformWorkflow oldPhase,
                          FreeformWorkflow newPhase);

}  // namespace quillmark::freeform
