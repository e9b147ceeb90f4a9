#pragma once
// What the bottom dock of the Freeform workspace offers: a main button between an optional back
// button and an optional next button. Every feature group that takes part answers its offer for
// the workspace's current state; the dock shows the offer of the highest priority.

#include <functional>
#include <optional>
#include <string>

#include "shell/enums/freeform_enums.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class CommandGroup;

enum class StepIcon { forwardArrow, calculator, dashboard, split };

// What a button does; it is given the widget it was pressed in, for dialogs it opens.
using StepAction = std::function<void(QWidget* context)>;

inline constexpr const char* kStepBackLabel = "আগের ধাপ";
inline constexpr const char* kStepNextLabel = "পরের ধাপ";

// An immutable offer, built afresh on every request.
struct StepBar {
    std::string mainLabel;
    StepIcon mainIcon = StepIcon::forwardArrow;
    StepAction mainAction;  // none: the main button is disabled
    bool mainEnabled = true;
    bool mainBusy = false;  // a progress ring in place of the icon; disabled
    DockTone tone = DockTone::normal;
    std::string backLabel = kStepBackLabel;
    StepAction backAction;  // none: no back button
    bool backEnabled = true;
    std::string nextLabel = kStepNextLabel;
    StepAction nextAction;  // none: no next button
    bool nextEnabled = true;

    // The main button can be pressed: enabled, not busy, with an action.
    bool mainActive() const { return mainEnabled && !mainBusy && static_cast<bool>(mainAction); }
};

// Implemented beside `CommandGroup` by the groups that offer a step bar.
class StepBarOffering {
  public:
    virtual ~StepBarOffering();
    virtual int stepBarPriority() const = 0;
    virtual std::optional<StepBar> stepBarOffer(FreeformWorkspace& workspace) = 0;
};

// Priorities of the workflow's groups: the mouza map's offer wins over the drawing offer while
// both offer; the others never offer in the same phase.
inline constexpr int kDrawingStepBarPriority = 10;
inline constexpr int kMouzaStepBarPriority = 20;
inline constexpr int kMeasurementStepBarPriority = 30;
inline constexpr int kResultStepBarPriority = 40;

// The offer of the group with the highest priority among the workspace's groups that offer one;
// between equal priorities the earlier group wins. None when no group offers.
std::optional<StepBar> currentDock(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
