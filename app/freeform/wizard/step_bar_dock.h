#pragma once
// The bottom dock of the Freeform workspace: shows the chosen step-bar offer of the workspace's
// groups (a back button, the main button and a next button) and follows every change of the
// workspace. Control keys: "freeform-dock", "dock-back", "dock-main", "dock-main-busy",
// "dock-next".

#include <QWidget>
#include <optional>

#include "framework/subscription.h"
#include "freeform/wizard/step_bar.h"

class QPushButton;
class QProgressBar;

namespace quillmark::freeform {

class StepBarDock : public QWidget {
  public:
    explicit StepBarDock(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~StepBarDock() override;

    // Asks the groups again and shows their offer (the workspace's changes call it).
    void rebuild();
    const std::optional<StepBar>& shownBar() const { return bar_; }

  private:
    FreeformWorkspace& workspace_;
    framework::Subscription subscription_;
    std::optional<StepBar> bar_;
    QPushButton* back_ = nullptr;
    QPushButton* main_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QPushButton* next_ = nullptr;
    QWidget* spacer_ = nullptr;
};

}  // namespace quillmark::freeform
