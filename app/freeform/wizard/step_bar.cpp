#include "freeform/wizard/step_bar.h"

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

StepBarOffering::~StepBarOffering() = default;

std::optional<StepBar> currentDock(FreeformWorkspace& workspace) {
    std::optional<StepBar> chosen;
    // An offer has to rank strictly above this floor to reach the dock at all.
    int chosenPriority = -(1 << 30);
    // A copy: an offer may not change the groups, but the list must stay valid while we ask.
    const CommandGroupList groups = workspace.groups();
    for (const auto& group : groups) {
        auto* offering = dynamic_cast<StepBarOffering*>(group.get());
        if (!offering) continue;
        const int priority = offering->stepBarPriority();
        if (priority <= chosenPriority) continue;
        if (auto offer = offering->stepBarOffer(workspace)) {
            chosen = std::move(offer);
            chosenPriority = priority;
        }
    }
    return chosen;
}

}  // namespace quillmark::freeform
