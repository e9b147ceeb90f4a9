#pragma once
// The thirteen feature groups of the Freeform workspace in their registration order, each with
// the canvas tools, header actions and change hooks it contributes. Groups built by other
// features (measurement, projects, curves, partition commands, the LINE and BO commands) are
// taken as they are and given what the workspace expects of them besides their commands.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "freeform/groups/feature_tools.h"
#include "freeform/opening/partition_command_group.h"
#include "freeform/wizard/step_bar.h"
#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

// A group made of an optional group of another feature plus tools, header actions and a change
// hook of its own. Everything the inner group contributes comes first.
class FeatureGroup : public CommandGroup, public StepBarOffering {
  public:
    FeatureGroup(std::string name, std::shared_ptr<CommandGroup> inner = nullptr);

    const std::string& name() const { return name_; }
    const std::shared_ptr<CommandGroup>& inner() const { return inner_; }

    void addTool(std::shared_ptr<CanvasTool> tool) { tools_.push_back(std::move(tool)); }
    // Intents the canvas runs on a tap before the active tool, after the inner group's own.
    void addIntent(std::shared_ptr<CanvasIntent> intent) { intents_.push_back(std::move(intent)); }
    void addHeaderAction(HeaderAction action) { headerActions_.push_back(std::move(action)); }
    void addCommand(std::string id, CommandHandler handler) {
        commands_.emplace_back(std::move(id), std::move(handler));
    }
    void addAction(ToolAction action) { actions_.push_back(std::move(action)); }
    void addLayer(CanvasLayer layer) { layers_.push_back(std::move(layer)); }
    void addPanel(WorkspacePanel panel) { panels_.push_back(std::move(panel)); }
    // Rail items are built for the workspace's state on every rebuild of the frame.
    void addRailItems(std::function<std::vector<RailItem>(FreeformWorkspace&)> items) {
        railSources_.push_back(std::move(items));
    }
    void addHitHandler(CanvasHitHandler handler) { hitHandlers_.push_back(std::move(handler)); }
    void addContextMenuProvider(ContextMenuProvider provider) {
        menuProviders_.push_back(std::move(provider));
    }
    // Keys the active tool did not take; handlers are asked in the order they were added.
    void addKeyHandler(std::function<bool(FreeformWorkspace&, const CanvasKeyEvent&)> handler) {
        keyHandlers_.push_back(std::move(handler));
    }
    // The group's own tool of that id (none when it has none).
    std::shared_ptr<CanvasTool> toolById(const std::string& id) const;
    void setChangedHook(std::function<void(FreeformWorkspace&)> hook) {
        changedHook_ = std::move(hook);
    }
    using PhaseHook = std::function<void(FreeformWorkspace&, FreeformWorkflow, FreeformWorkflow)>;
    // Phase hooks run after the inner group's own, in the order they were added. Setting one
    // replaces every hook added before; adding one keeps them and runs it after them.
    void setPhaseHook(PhaseHook hook);
    void addPhaseHook(PhaseHook hook);
    // Tear-down hooks run when the workspace is disposed, after the inner group's own, in the
    // order they were added; each releases what the group keeps for that workspace.
    void addDetachHook(std::function<void(FreeformWorkspace&)> hook) {
        detachHooks_.push_back(std::move(hook));
    }

    // Attach hooks run once when a workspace is built on the groups, after the inner group's own,
    // in the order they were added.
    void addAttachHook(std::function<void(FreeformWorkspace&)> hook) {
        if (hook) attachHooks_.push_back(std::move(hook));
    }

    // Load hooks run when the workspace takes a whole new document (a project opened, a tab
    // switched, an autosave restored), after the inner group's own, in the order they were added.
    void addLoadHook(std::function<void(FreeformWorkspace&)> hook) {
        if (hook) loadHooks_.push_back(std::move(hook));
    }

    // The group's offer for the bottom dock, asked on every rebuild of the dock, and its priority
    // among the groups that offer; a group without one offers nothing.
    using StepBarSource = std::function<std::optional<StepBar>(FreeformWorkspace&)>;
    void setStepBar(int priority, StepBarSource offer) {
        stepBarPriority_ = priority;
        stepBar_ = std::move(offer);
    }
    int stepBarPriority() const override { return stepBarPriority_; }
    std::optional<StepBar> stepBarOffer(FreeformWorkspace& workspace) override {
        if (!stepBar_) return std::nullopt;
        return stepBar_(workspace);
    }

    std::vector<CanvasLayer> canvasLayers() override;
    std::vector<std::shared_ptr<CanvasTool>> tools() override;
    std::vector<std::shared_ptr<CanvasIntent>> intents() override;
    std::vector<ToolAction> actions() override;
    std::vector<PriorityItem> priorityItems() override;
    std::vector<HeaderAction> headerActions() override;
    std::vector<std::pair<std::string, CommandHandler>> commands() override;
    std::vector<WorkspacePanel> panels() override;
    std::vector<RailItem> railItems(FreeformWorkspace& workspace) override;
    std::vector<CanvasHitHandler> hitHandlers() override;
    std::vector<ContextMenuProvider> contextMenuProviders() override;
    bool handleKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) override;

    void attached(FreeformWorkspace& workspace) override;
    void changed(FreeformWorkspace& workspace) override;
    void phaseChanged(FreeformWorkspace& workspace, FreeformWorkflow oldPhase,
                      FreeformWorkflow newPhase) override;
    void documentLoaded(FreeformWorkspace& workspace) override;
    void detached(FreeformWorkspace& workspace) override;

  private:
    std::string name_;
    std::shared_ptr<CommandGroup> inner_;
    std::vector<std::shared_ptr<CanvasTool>> tools_;
    std::vector<std::shared_ptr<CanvasIntent>> intents_;
    std::vector<HeaderAction> headerActions_;
    std::vector<ToolAction> actions_;
    std::vector<CanvasLayer> layers_;
    std::vector<WorkspacePanel> panels_;
    std::vector<std::function<std::vector<RailItem>(FreeformWorkspace&)>> railSources_;
    std::vector<CanvasHitHandler> hitHandlers_;
    std::vector<ContextMenuProvider> menuProviders_;
    std::vector<std::function<bool(FreeformWorkspace&, const CanvasKeyEvent&)>> keyHandlers_;
    std::vector<std::pair<std::string, CommandHandler>> commands_;
    std::function<void(FreeformWorkspace&)> changedHook_;
    std::vector<PhaseHook> phaseHooks_;
    std::vector<std::function<void(FreeformWorkspace&)>> detachHooks_;
    std::vector<std::function<void(FreeformWorkspace&)>> loadHooks_;
    std::vector<std::function<void(FreeformWorkspace&)>> attachHooks_;
    int stepBarPriority_ = 0;
    StepBarSource stepBar_;
};

// The names of the groups in their registration order.
inline constexpr const char* kFreeformGroupNames[] = {
    "base",   "start", "drawing", "result",    "measurement", "settings", "projects",
    "curves", "roads", "maps",    "partition", "annotations", "survey"};

// What the groups need from features that are handed in when the workspace is built.
struct FreeformGroupServices {
    // The partition engine's operations behind the partition commands. Without an `openAuto`
    // of its own, "partition.openAuto" starts the automatic division of this workspace.
    PartitionOperations partition;
};

// The id of the partition group's first action, the one that starts the automatic division.
inline constexpr const char* kAutoDivisionActionId = "partition.auto";

// The feature group of that name in `groups` (none when there is none). Features that come after
// the groups fill in their tools' pointer handling and add their layers and panels through it,
// before the workspace is built from the list.
std::shared_ptr<FeatureGroup> featureGroupNamed(const CommandGroupList& groups,
                                                const std::string& name);
// The tool of that id in any group of `groups`, as its group built it (none when absent).
std::shared_ptr<FeatureTool> featureToolOf(const CommandGroupList& groups, const std::string& id);

// The thirteen groups, new for each workspace (their tools and state belong to one workspace).
CommandGroupList freeformCommandGroups(FreeformGroupServices services = {});

}  // namespace quillmark::freeform
