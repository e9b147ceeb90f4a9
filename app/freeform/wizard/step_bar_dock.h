#pragma once
// The bottom dock of the Freeform workspace: shows the chosen step-bar offer of the workspace's
// groups (a back button, the main button and a next button) and follows every change of the
// workspace. Control keys: "freeform-dock", "dock-back", "dock-main", "dock-main-busy" (the
// spinner the main button shows while busy), "dock-next".
//
// The row is back (flex 2), 6 px, main (flex 3), 6 px, next (flex 2). Without a next button but
// with a back button an empty flex-2 space takes the next button's place, so that the main button
// keeps its width and place; with neither only the main button stands between the two gaps.

#include <QWidget>
#include <optional>

#include "framework/media_settings.h"
#include "framework/subscription.h"
#include "freeform/wizard/step_bar.h"

namespace quillmark::freeform {

class DockButton;
class DockMainButton;

class StepBarDock : public QWidget {
  public:
    // Text in the dock grows with the window's text scale up to this factor only.
    static constexpr double kMaxTextScale = 1.15;
    static constexpr int kButtonHeight = 44;
    static constexpr int kGap = 6;

    explicit StepBarDock(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~StepBarDock() override;

    // Asks the groups again and shows their offer (the workspace's changes call it).
    void rebuild();
    const std::optional<StepBar>& shownBar() const { return bar_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refreshTextScale();

    FreeformWorkspace& workspace_;
    framework::Subscription subscription_;
    std::optional<StepBar> bar_;
    DockButton* back_ = nullptr;
    DockMainButton* main_ = nullptr;
    DockButton* next_ = nullptr;
    QWidget* spacer_ = nullptr;
    framework::MediaSettingsListener media_{this, [this] { refreshTextScale(); }};
};

}  // namespace quillmark::freeform
