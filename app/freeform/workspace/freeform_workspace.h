#pragma once
// The controller of one open Freeform divider. Every screen element, canvas tool, command handler
// and wizard step reads and edits the project through it. It owns the open document, the
// settings, the workflow phase and active tool, the selection, the canvas view, the revision
// counter (the one cache key of every derived Freeform value), the undo history, the project
// tabs, the toasts, the autosave and the registries the feature modules fill once at
// construction. It notifies its listeners after every change the screens show; `repaint()` is a
// second notifier for changes that only need the canvas redrawn.
//
// Everything runs on the UI thread. Delayed work (autosave, toast removal) checks `isDisposed()`.

#include <any>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/project_tabs.h"
#include "freeform/workspace/undo_history.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark::framework {
class Timer;
}
namespace quillmark::workfolders {
class AutosaveChain;
}

namespace quillmark {

namespace freeform {
// A save asked for by `autosaveNow`, waiting for the autosave chain to take it.
struct AutosaveRequest {
    bool force = false;
    std::shared_ptr<framework::Promise<bool>> result;
};
}  // namespace freeform

// How a workspace is built beyond its groups and store; tests shorten the delays and fix the ids.
struct FreeformWorkspaceOptions {
    std::chrono::milliseconds autosaveDelay{1500};
    std::chrono::milliseconds calculationPause{500};
    std::chrono::milliseconds toastLifetime{2500};
    std::chrono::milliseconds toastFade{300};
    // Epoch milliseconds; the system clock when empty.
    std::function<std::int64_t()> clock;
    // Seed of the id generator; a random seed when empty.
    std::optional<std::uint64_t> idSeed;
};

class FreeformWorkspace : public framework::ChangeNotifier {
  public:
    using Phase = FreeformWorkflow;
    // The outline of a boundary with curved sides, for the fit to content: (workspace, corner
    // points, whether they are the exact shape) -> sampled outline. Installed by the geometry
    // layer; without it the corners alone bound the content.
    using OutlineSource = std::function<std::vector<freeform::CanvasPoint>(
        const FreeformWorkspace&, const std::vector<freeform::CanvasPoint>&, bool measured)>;
    // Points the open tool asks the user to reach beyond the drawing (the cut line's handles past
    // the plot's edge), kept in view by every fit to content with the drawing itself. Set by the
    // tool while it is open.
    using ReachSource = std::function<std::vector<freeform::CanvasPoint>(const FreeformWorkspace&)>;

    FreeformWorkspace(freeform::CommandGroupList groups,
                      std::shared_ptr<freeform::ProjectStore> store,
                      FreeformWorkspaceOptions options = {});
    ~FreeformWorkspace() override;

    // Tears the workspace down: no autosave, toast or delayed action runs afterwards.
    void dispose() override;
    bool isDisposed() const { return disposed_; }

    // --- fields ---
    freeform::ProjectStore& store() const { return *store_; }
    freeform::IdGenerator& ids() { return ids_; }
    std::int64_t now() const;
    const freeform::CommandGroupList& groups() const { return groups_; }
    // The intents of every group, in group order, that are enabled for this workspace now.
    std::vector<std::shared_ptr<freeform::CanvasIntent>> enabledIntents();
    std::chrono::milliseconds autosaveDelay() const { return options_.autosaveDelay; }
    std::chrono::milliseconds calculationPause() const { return options_.calculationPause; }
    std::chrono::milliseconds toastLifetime() const { return options_.toastLifetime; }
    freeform::ProjectDocument& document() { return document_; }
    const freeform::ProjectDocument& document() const { return document_; }
    const freeform::UndoHistory& undoHistory() const { return undo_; }
    freeform::ProjectTabs& tabs() { return tabs_; }
    const freeform::ProjectTabs& tabs() const { return tabs_; }
    const freeform::WorkspaceSettings& settings() const { return settings_; }
    // Direct access for the few writers that store the settings themselves afterwards.
    freeform::WorkspaceSettings& mutableSettings() { return settings_; }
    int activeSubPlotIdx() const { return activeSubPlotIdx_; }
    void setActiveSubPlotIdx(int index) { activeSubPlotIdx_ = index; }
    bool editingShape() const { return editingShape_; }
    void setEditingShape(bool editing) { editingShape_ = editing; }
    std::int64_t revision() const { return revision_; }
    Phase phase() const { return phase_; }
    freeform::CanvasTool* activeTool() const { return activeTool_.get(); }
    const freeform::CanvasSelection& selection() const { return selection_; }
    const std::vector<freeform::WorkspaceToast>& toasts() const { return toasts_; }
    std::optional<std::int64_t> lastSavedAt() const { return lastSavedAt_; }
    // A project brought back from its autosave was saved when that entry was written.
    void setRestoredSaveTime(std::int64_t savedAtMs) { lastSavedAt_ = savedAtMs; }
    // While the opening still reads the last project back, the start page waits: a start chosen
    // before the read ends would be replaced by the project it brings back.
    bool opening() const { return opening_; }
    void setOpening(bool opening);
    // Completes once no opening is under way (at once when none is): a step asked for meanwhile,
    // such as the reset, then acts on the project the opening brought back.
    framework::Future<void> openingEnded() const { return openingEnded_.future(); }
    bool lastSaveFailed() const { return lastSaveFailed_; }
    framework::ChangeNotifier& repaint() { return repaint_; }

    // --- registries (fixed after construction) ---
    const std::vector<freeform::CanvasLayer>& layers() const { return layers_; }
    const std::map<std::string, std::shared_ptr<freeform::CanvasTool>>& tools() const {
        return tools_;
    }
    const std::vector<freeform::ToolAction>& actions() const { return actions_; }
    const std::vector<freeform::PriorityItem>& priorityItems() const { return priorityItems_; }
    const std::vector<freeform::HeaderAction>& headerActions() const { return headerActions_; }
    const std::vector<freeform::WorkspacePanel>& panels() const { return panels_; }
    // The panels of `slot` that are visible now, lower order first.
    std::vector<freeform::WorkspacePanel> panelsIn(PanelSlot slot) const;
    // Every group's rail items for the current phase, in ascending order.
    std::vector<freeform::RailItem> railItems();
    // The context-menu providers of every group, highest priority first.
    const std::vector<freeform::ContextMenuProvider>& contextMenuProviders() const {
        return menuProviders_;
    }
    // The hit handlers of every group that are active now, highest priority first.
    std::vector<freeform::CanvasHitHandler> activeHitHandlers();
    // The active tool's key handler first, then each group's in order.
    bool routeKey(const freeform::CanvasKeyEvent& event);
    // The canvas records whether the last press was a touch.
    bool lastPressWasTouch() const { return lastPressWasTouch_; }
    void setLastPressWasTouch(bool touch) { lastPressWasTouch_ = touch; }
    bool hasCommand(const std::string& id) const { return commands_.count(id) != 0; }
    // The ids of every registered command, in ascending order.
    std::vector<std::string> commandIds() const;
    freeform::CanvasTool* toolFor(const std::optional<std::string>& id) const;

    // --- editing ---
    // One undoable edit: the snapshot is taken first (unless `pushUndo` is false), then `edit`
    // changes the document in place, then the change is counted. An edit that throws is taken
    // back through its snapshot (when it has one) and still counts a change, so no value cached
    // for the half-edited document survives; the exception reaches the caller.
    void applyChange(const std::function<void(freeform::ProjectDocument&)>& edit,
                     bool pushUndo = true);
    // Revision + 1, every group's change hook, autosave scheduled, listeners notified.
    void markChanged();
    void scheduleAutosave();
    bool autosavePending() const;
    // Saves now (the pending timer is cancelled); completes with whether the store wrote it.
    framework::Future<bool> autosaveNow(bool force = false);

    // --- undo ---
    void pushUndo();
    bool canUndo() const { return undo_.canUndo(); }
    bool canRedo() const { return undo_.canRedo(); }
    void undo();
    void redo();
    // Puts back the state the last undoable edit started from and forgets that edit: no redo
    // step is left, as for an edit that was never made (a change found unsound once made).
    void takeBackLastEdit();
    // Puts a snapshot's state back (document fields, active sub-plot, phase) and counts a change.
    void restoreUndoState(freeform::UndoSnapshot snapshot);

    // --- loading, capture, tabs ---
    void loadDocument(freeform::ProjectDocument document,
                      std::optional<Phase> phase = std::nullopt);
    // How many documents have been installed so far: a step that lands later tells by it
    // whether the user has moved on to another document since it was asked.
    std::uint64_t documentLoads() const { return documentLoads_; }
    // Writes the view and phase into the document and answers it (the same object).
    freeform::ProjectDocument& captureDocument();
    // The active tab's title, or the untitled title without an active tab.
    std::string activeProjectTitle() const;
    void openProjectTab(const std::string& title);
    void renameActiveTab(const std::string& name);
    // Every open project tab titled `oldTitle` takes `newTitle` (a saved project renamed).
    void renameTabs(const std::string& oldTitle, const std::string& newTitle);

    // --- phases, tools, commands, selection ---
    void setPhase(Phase phase, bool fit = false);
    // Puts the workflow in `phase` as such (no revision, no stored workflow state, no
    // notification), with the tool for the phase and every group's phase hook; for a caller that
    // marks the change itself afterwards.
    void resetPhase(Phase phase);
    void ensureToolForPhase();
    void setToolMode(const std::optional<std::string>& id);
    void startCadTool(const std::string& id);
    void restoreTool();
    // The tool a phase starts with: the remembered drawing tool ("draw", "move" or "curve",
    // else "draw") in drawing, "measure-input" in inputting, "annot-edit" in result, none in
    // the other phases. Whether that tool is registered is not looked at.
    std::optional<std::string> defaultToolForPhase(Phase phase) const;
    // The CAD tools ("cad-line", "cad-boundary", "dimension", "annot-edit"): never remembered
    // as the return tool, and replaced at a phase change.
    static bool isCadTool(const std::string& id);
    // The tool an annotation command returns to (kept in the annotations attachment).
    const std::optional<std::string>& rememberedReturnTool();
    // Hands a key to the active tool; true when it handled the key.
    bool handleToolKey(const freeform::CanvasKeyEvent& event);
    // False without a handler; otherwise completes (true) when the handler has. A handler's
    // exception reaches the caller (thrown, or carried by the future). An id without a handler
    // does nothing; it is a fault of the control that ran it, so the process-wide reporter hears
    // of the id.
    framework::Future<bool> runCommand(const std::string& id, QWidget* context = nullptr,
                                       const std::any& argument = {});
    void setSelection(freeform::CanvasSelection selection);
    void refreshSelection();
    void clearSelection();

    // --- toasts ---
    void showToast(const std::string& text, ToastKind kind = ToastKind::info);
    void showSuccess(const std::string& text) { showToast(text, ToastKind::success); }
    void showError(const std::string& text) { showToast(text, ToastKind::error); }

    // --- view ---
    double zoom() const { return zoom_; }
    double panX() const { return panX_; }
    double panY() const { return panY_; }
    double referenceZoom() const { return referenceZoom_; }
    freeform::ViewportSize viewportSize() const { return viewportSize_; }
    freeform::EdgeInsets viewportInsets() const { return viewportInsets_; }
    bool fitPending() const { return fitPending_; }
    void setView(double zoom, double panX, double panY);
    // Zoom, pan and annotation reference zoom from the document's stored view (1, 0, 0 and 1
    // without one; an unusable zoom reads 1).
    void applyDocumentView();
    // The canvas reports its size; a pending fit runs once the size is known.
    void setCanvasSize(freeform::ViewportSize size);
    void setViewportInsets(freeform::EdgeInsets insets);
    void zoomToRect(const freeform::CanvasRect& rect, const freeform::EdgeInsets& margin);
    void fitToContent();
    // Whether the view is still where the last fit to the content put it: no pan or zoom since.
    // A view at its fitted state follows the canvas's free part when a panel takes or gives back
    // a strip of it, or the canvas changes size.
    bool viewIsFitted() const;
    // Fits now when the canvas has a size, else as soon as it gets one.
    void fitToContentWhenSized();
    std::optional<freeform::CanvasRect> contentBounds() const;
    bool isCompactViewport() const;
    // The phase is result or partition and the exact points are usable.
    bool usesExactShape() const;
    void setOutlineSource(OutlineSource source) { outlineSource_ = std::move(source); }
    void setReachSource(ReachSource source) { reachSource_ = std::move(source); }

    // --- derived values ---
    // A value computed from the workspace, rebuilt when the revision differs from the one it was
    // computed for (the revision is the one cache key of every derived Freeform value).
    template <typename T, typename Build>
    const T& derivedValue(const std::string& key, Build&& build) {
        DerivedSlot& slot = derived_[key];
        if (slot.revision != revision_ || !slot.value.has_value()) {
            slot.value = T(std::forward<Build>(build)());
            slot.revision = revision_;
        }
        return *std::any_cast<T>(&slot.value);
    }

    // --- attachments ---
    // The side record `name` of type T, created (value-initialised) on first use.
    template <typename T>
    T& attachment(const std::string& name) {
        std::any& slot = attachments_[name];
        if (!slot.has_value()) slot = std::make_shared<T>();
        return **std::any_cast<std::shared_ptr<T>>(&slot);
    }

    // --- settings ---
    void updateSettings(const std::function<void(freeform::WorkspaceSettings&)>& change);
    void syncDisplaySettingsToDocument();
    void applyDocumentDisplaySettings();
    // Replaces the settings wholesale (the start-up read of the stored settings); no revision.
    void setInitialSettings(freeform::WorkspaceSettings settings) {
        settings_ = std::move(settings);
    }

  private:
    void collectContributions();
    void changeTool(std::shared_ptr<freeform::CanvasTool> tool);
    std::optional<std::string> drawingDefaultTool() const;
    void runPhaseHooks(Phase oldPhase, Phase newPhase);
    void finishToast(int id);
    std::optional<freeform::AutosaveRequest> takeAutosaveRequest();

    struct DerivedSlot {
        std::any value;
        std::int64_t revision = -1;
    };

    FreeformWorkspaceOptions options_;
    std::shared_ptr<freeform::ProjectStore> store_;
    freeform::IdGenerator ids_;
    freeform::CommandGroupList groups_;
    freeform::ProjectDocument document_;
    std::uint64_t documentLoads_ = 0;
    freeform::UndoHistory undo_;
    freeform::ProjectTabs tabs_;
    freeform::WorkspaceSettings settings_;
    int activeSubPlotIdx_ = -1;
    bool editingShape_ = false;
    bool disposed_ = false;
    std::int64_t revision_ = 0;
    std::vector<freeform::CanvasLayer> layers_;
    std::map<std::string, std::shared_ptr<freeform::CanvasTool>> tools_;
    std::vector<freeform::ToolAction> actions_;
    std::vector<freeform::PriorityItem> priorityItems_;
    std::vector<freeform::HeaderAction> headerActions_;
    std::vector<freeform::WorkspacePanel> panels_;
    std::vector<freeform::ContextMenuProvider> menuProviders_;
    // Until the first press the canvas is taken to be worked by finger, so magnets start wide.
    bool lastPressWasTouch_ = true;
    std::map<std::string, freeform::CommandHandler> commands_;
    Phase phase_ = Phase::start;
    std::shared_ptr<freeform::CanvasTool> activeTool_;
    freeform::CanvasSelection selection_;
    double zoom_ = 1;
    double panX_ = 0;
    double panY_ = 0;
    double referenceZoom_ = 1;
    freeform::ViewportSize viewportSize_;
    freeform::EdgeInsets viewportInsets_;
    framework::ChangeNotifier repaint_;
    std::vector<freeform::WorkspaceToast> toasts_;
    std::map<int, std::unique_ptr<framework::Timer>> toastTimers_;
    int toastCounter_ = 0;
    std::unique_ptr<workfolders::AutosaveChain> autosave_;
    std::optional<freeform::AutosaveRequest> autosaveRequest_;
    std::optional<std::int64_t> lastSavedAt_;
    bool opening_ = false;
    framework::Promise<void> openingEnded_;
    bool lastSaveFailed_ = false;
    bool fitPending_ = false;
    // The view (zoom, pan x, pan y) the last fit to the content gave, when there was one.
    std::optional<std::array<double, 3>> fittedView_;
    OutlineSource outlineSource_;
    ReachSource reachSource_;
    std::map<std::string, DerivedSlot> derived_;
    std::map<std::string, std::any> attachments_;
    // Outlives the workspace for saves and timers still under way.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark

namespace quillmark::freeform {

// What the user reads when a palette slot has no feature behind it.
inline constexpr const char* kUnknownCommandMessage = "এই কাজটি এখনো পাওয়া যাচ্ছে না।";

// Told the id of every command that was run without a handler, in any workspace. The default
// writes a warning to the log; tests install one that fails the running test.
using UnknownCommandReporter = std::function<void(const std::string& id)>;
// Installs `reporter` (empty: the default) and answers the one it replaces.
UnknownCommandReporter setUnknownCommandReporter(UnknownCommandReporter reporter);
// Tells the reporter that `id`, a command or an action slot, was run without a handler.
void reportUnknownCommand(const std::string& id);

// Builds a workspace with the settings stored in `store` (the defaults when none are readable).
std::unique_ptr<FreeformWorkspace> openFreeformWorkspace(CommandGroupList groups,
                                                         std::shared_ptr<ProjectStore> store,
                                                         FreeformWorkspaceOptions options = {});
}  // namespace quillmark::freeform
