/*
 * Runs the workspace: it owns the live document, collects what the groups contribute, and steers
 * edits, phases, tools, saving and toasts. An edit goes through a change that may push an undo
 * snapshot, then counts a revision, tells the groups, schedules an autosave and notifies
 * listeners, in that order. Phase changes pick a fitting tool before the groups hear of them.
 * Saving is asynchronous and may finish after the workspace is gone, so its callbacks check a
 * liveness token before touching any member. Disposal ends waiting save requests and detaches the
 * groups.
 */
#include "freeform/workspace/freeform_workspace.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>

#include "framework/timer.h"
#include "freeform/workspace/workflow_phase.h"
#include "freeform/workspace/workspace_attachments.h"
#include "freeform/workspace/workspace_settings_store.h"
#include "storage/workfolders/autosave_chain.h"

namespace quillmark {

using namespace freeform;

namespace {

std::int64_t systemMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Without a seed or a clock the default generator is used. If either is given, the other is filled
// in: a random seed, or the system clock.
IdGenerator makeIds(const FreeformWorkspaceOptions& options) {
    if (!options.idSeed && !options.clock) return IdGenerator();
    const std::uint64_t seed = options.idSeed ? *options.idSeed : std::random_device{}();
    auto clock = options.clock ? options.clock : std::function<std::int64_t()>(systemMilliseconds);
    // The clock counts milliseconds and the generator is fed a thousand times that, so a clock
    // reading of 5 becomes 5000.
    return IdGenerator(seed, [clock] { return clock() * 1000; });
}

// A zoom stored with a project is usable when it is a number above 0.
double usableZoom(double value) {
    // NaN, infinity, 0 and negative values all become 1, the plain zoom.
    return std::isfinite(value) && value > 0 ? value : 1;
}
double usablePan(double value) {
    // Unlike a zoom, a pan may be 0 or negative; just NaN and infinity are replaced.
    return std::isfinite(value) ? value : 0;
}

// One reporter for the whole process, shared by every workspace and created at first use.
UnknownCommandReporter& unknownCommandReporter() {
    static UnknownCommandReporter reporter;
    return reporter;
}

}  // namespace

FreeformWorkspace::FreeformWorkspace(CommandGroupList groups, std::shared_ptr<ProjectStore> store,
                                     FreeformWorkspaceOptions options)
    : options_(std::move(options)),
      store_(std::move(store)),
      ids_(makeIds(options_)),
      groups_(std::move(groups)),
      tabs_(ids_) {
    // Filled in after makeIds has run, because that function tells from an empty clock that the
    // caller gave none. From here on the clock can be called without a check.
    if (!options_.clock) options_.clock = systemMilliseconds;
    // No project is being opened yet, so whoever waits for the opening to end may go on at once.
    openingEnded_.complete();
    {
        // The first document gets a generator of its own, seeded by a single draw, so the number
        // of ids it uses does not shift the ids the workspace hands out later.
        IdGenerator documentIds(ids_.random()(),
                                [clock = options_.clock] { return clock() * 1000; });
        document_ = newProjectDocument(documentIds);
    }
    phase_ = resolveWorkspacePhase(document_);
    if (document_.view) {
        zoom_ = usableZoom(document_.view->zoom);
        panX_ = usablePan(document_.view->panX);
        panY_ = usablePan(document_.view->panY);
        referenceZoom_ = usableZoom(document_.view->annotationReferenceZoom);
    }

    // A weak handle that expires with the workspace. The callbacks below also capture `this`, so
    // they must test the handle before using any member.
    std::weak_ptr<bool> alive = alive_;
    autosave_ = std::make_unique<workfolders::AutosaveChain>(
        workfolders::AutosaveOptions{.debounce = options_.autosaveDelay},
        [this, alive]() -> std::optional<workfolders::AutosaveSnapshot> {
            if (alive.expired()) return std::nullopt;
            // A debounced save has no request waiting. It becomes an unforced one with a promise
            // nobody listens to, so the paths below can complete the result without asking who
            // wanted it.
            AutosaveRequest request =
                takeAutosaveRequest().value_or(AutosaveRequest{false, nullptr});
            if (!request.result) request.result = std::make_shared<framework::Promise<bool>>();
            if (disposed_) {
                request.result->complete(false);
                return std::nullopt;
            }
            Json written;
            std::string title;
            // Both values are taken now, while the document is alive; the write itself may start
            // later and must not read the document. If capturing throws, the failure is recorded
            // and no write is queued.
            try {
                written = projectDocumentToJson(captureDocument());
                title = activeProjectTitle();
            } catch (...) {
                lastSaveFailed_ = true;
                notifyListeners();
                request.result->complete(false);
                return std::nullopt;
            }
            // Copies that the write can use without the workspace: the shared pointer keeps the
            // store alive until the write has run.
            auto store = store_;
            auto clock = options_.clock;
            // A save asked for before the workspace closed is written even when it waited behind
            // a running one and the workspace has gone meanwhile (a page closed right after an
            // edit); only the workspace's own record of it is skipped then.
            auto write = [this, alive, store, clock, request, written = std::move(written),
                          title = std::move(title)]() -> framework::Future<void> {
                const std::int64_t savedAt = clock();
                framework::Future<bool> saved;
                // A store that throws at once is turned into a failed future, so both kinds of
                // failure end in the same catchError.
                try {
                    saved = store->saveAutosave(written, request.force, savedAt, title);
                } catch (...) {
                    saved = framework::Future<bool>::failed(std::current_exception());
                }
                return saved
                    .then([this, alive, request, savedAt](bool ok) {
                        if (!alive.expired() && !disposed_) {
                            // An unforced save answered with false changes neither field, so an
                            // earlier failure mark stays until a later save clears it.
                            if (ok || request.force) {
                                lastSavedAt_ = savedAt;
                                lastSaveFailed_ = false;
                            }
                            notifyListeners();
                        }
                        // Outside the liveness check on purpose: whoever asked for the save gets
                        // an answer even after the workspace has closed.
                        request.result->complete(ok);
                    })
                    .catchError([this, alive, request](std::exception_ptr) {
                        if (!alive.expired() && !disposed_) {
                            lastSaveFailed_ = true;
                            notifyListeners();
                        }
                        request.result->complete(false);
                    });
            };
            return workfolders::AutosaveSnapshot{std::nullopt, std::move(write)};
        });

    // Tools and commands must be collected before the groups are attached, so that an attached
    // hook can already find them. The starting tool is chosen last, once the groups have been
    // told.
    collectContributions();
    for (const auto& group : groups_) group->attached(*this);
    ensureToolForPhase();
}

FreeformWorkspace::~FreeformWorkspace() {
    // The qualified call runs this class's own version, as no further override can be reached from
    // a destructor.
    if (!disposed_) FreeformWorkspace::dispose();
}

void FreeformWorkspace::dispose() {
    // A second call does nothing, so the destructor and an explicit close can both end up here.
    if (disposed_) return;
    // Set before anything is torn down, so that a hook or callback that runs during the teardown
    // finds the workspace closed and neither saves nor shows a toast.
    disposed_ = true;
    autosave_.reset();
    // A request that no save has picked up yet is answered with false; otherwise its caller would
    // wait forever.
    if (autosaveRequest_) {
        autosaveRequest_->result->complete(false);
        autosaveRequest_.reset();
    }
    toastTimers_.clear();
    for (const auto& group : groups_) group->detached(*this);
    repaint_.dispose();
    ChangeNotifier::dispose();
}

std::int64_t FreeformWorkspace::now() const {
    return options_.clock();
}

// Takes each group's contributions in registration order. Lists keep every entry, while tools and
// commands are stored by id, so a later group replaces an earlier one with the same id.
void FreeformWorkspace::collectContributions() {
    for (const auto& group : groups_) {
        for (auto& layer : group->canvasLayers()) layers_.push_back(std::move(layer));
        for (auto& tool : group->tools()) {
            if (tool) tools_[tool->id(*this)] = std::move(tool);
        }
        for (auto& action : group->actions()) actions_.push_back(std::move(action));
        for (auto& item : group->priorityItems()) priorityItems_.push_back(std::move(item));
        for (auto& action : group->headerActions()) headerActions_.push_back(std::move(action));
        for (auto& panel : group->panels()) panels_.push_back(std::move(panel));
        for (auto& provider : group->contextMenuProviders())
            menuProviders_.push_back(std::move(provider));
        for (auto& [id, handler] : group->commands()) commands_[id] = std::move(handler);
    }
    // Context menu providers run from high to low priority, but priority items from low to high.
    // The sorts are stable: with orders 10, 5, 10 the 5 comes first and the two tens keep their
    // registration order.
    std::stable_sort(menuProviders_.begin(), menuProviders_.end(),
                     [](const auto& a, const auto& b) { return a.priority > b.priority; });
    std::stable_sort(layers_.begin(), layers_.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    std::stable_sort(priorityItems_.begin(), priorityItems_.end(),
                     [](const auto& a, const auto& b) { return a.priority < b.priority; });
    std::stable_sort(headerActions_.begin(), headerActions_.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
}

std::vector<WorkspacePanel> FreeformWorkspace::panelsIn(PanelSlot slot) const {
    std::vector<WorkspacePanel> shown;
    for (const WorkspacePanel& panel : panels_) {
        // A panel without a visibility test is shown. The test runs on each call, so the answer
        // follows the workspace's current state.
        if (panel.slot == slot && (!panel.visible || panel.visible(*this))) shown.push_back(panel);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    return shown;
}

std::vector<RailItem> FreeformWorkspace::railItems() {
    std::vector<RailItem> items;
    for (const auto& group : groups_) {
        for (RailItem& item : group->railItems(*this)) {
            // An item that names no phases is never shown, since the current phase has to be in
            // its set.
            if (item.phases.count(phase_) != 0) items.push_back(std::move(item));
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    return items;
}

std::vector<CanvasHitHandler> FreeformWorkspace::activeHitHandlers() {
    std::vector<CanvasHitHandler> active;
    for (const auto& group : groups_) {
        for (CanvasHitHandler& handler : group->hitHandlers()) {
            // A handler without an activity test is left out, the reverse of the rule for panels.
            if (handler.isActive && handler.isActive(*this)) active.push_back(std::move(handler));
        }
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const auto& a, const auto& b) { return a.priority > b.priority; });
    return active;
}

bool FreeformWorkspace::routeKey(const CanvasKeyEvent& event) {
    if (handleToolKey(event)) return true;
    // A copy of the list: a handler may not change it, but it may notify and rebuild screens.
    const CommandGroupList groups = groups_;
    for (const auto& group : groups) {
        // The tool or a group may have closed the workspace while handling the key. The key then
        // counts as handled and no further group is called.
        if (isDisposed()) return true;
        if (group->handleKey(*this, event)) return true;
    }
    return false;
}

CanvasTool* FreeformWorkspace::toolFor(const std::optional<std::string>& id) const {
    if (!id) return nullptr;
    const auto found = tools_.find(*id);
    return found == tools_.end() ? nullptr : found->second.get();
}

// --- editing ---

void FreeformWorkspace::applyChange(const std::function<void(ProjectDocument&)>& edit,
                                    bool pushUndo) {
    // The parameter hides the method of the same name, hence `this->`. The snapshot has to be
    // taken before the edit runs, as it is also what a failed edit is rolled back to.
    if (pushUndo) this->pushUndo();
    try {
        edit(document_);
    } catch (...) {
        // The edit may have stopped half-way. With a snapshot, the document goes back to where
        // it was before the edit; either way a change is counted, so that no value cached for
        // the old revision is served for this document. The edit's own error reaches the caller.
        const std::exception_ptr error = std::current_exception();
        try {
            if (pushUndo) {
                // Restoring counts the revision itself through markChanged, so both branches count
                // it once.
                restoreUndoState(std::move(*undo_.popUndo()));
            } else {
                markChanged();
            }
        } catch (...) {
            // Nothing more can be done; the caller sees the edit's error.
        }
        std::rethrow_exception(error);
    }
    markChanged();
}

void FreeformWorkspace::markChanged() {
    // Raised before the hooks run, so that values a group asks for in its changed hook are
    // computed for the new document rather than read from the old revision's cache. Listeners come
    // last and see what the groups did.
    ++revision_;
    for (const auto& group : groups_) group->changed(*this);
    scheduleAutosave();
    notifyListeners();
}

void FreeformWorkspace::scheduleAutosave() {
    if (disposed_ || !autosave_) return;
    // A blank project with no open tab is not saved. With a tab open even an emptied document is,
    // so that clearing it is stored too.
    if (!document_.hasWork() && tabs_.tabs().empty()) return;
    autosave_->changed();
}

bool FreeformWorkspace::autosavePending() const {
    return autosave_ && autosave_->debouncing();
}

std::optional<AutosaveRequest> FreeformWorkspace::takeAutosaveRequest() {
    auto request = std::move(autosaveRequest_);
    // A moved-from optional still counts as holding a value, so it is reset by hand; otherwise the
    // same request would be taken twice.
    autosaveRequest_.reset();
    return request;
}

framework::Future<bool> FreeformWorkspace::autosaveNow(bool force) {
    if (disposed_ || !autosave_) return framework::readyFuture(false);
    auto result = std::make_shared<framework::Promise<bool>>();
    // The request must be in place before saveNow, because the snapshot callback picks it up from
    // this field.
    autosaveRequest_ = AutosaveRequest{force, result};
    autosave_->saveNow(true);
    // A request still here was not picked up by a snapshot, so it is answered with false and the
    // returned future cannot hang.
    if (auto unused = takeAutosaveRequest()) unused->result->complete(false);
    return result->future();
}

// --- undo ---

void FreeformWorkspace::pushUndo() {
    undo_.pushEdit(UndoSnapshot::take(*this));
}

void FreeformWorkspace::undo() {
    // Nothing to undo: no snapshot is taken and nothing is redrawn.
    if (!undo_.canUndo()) return;
    // The current state is handed over in exchange for the earlier one, which is what lets redo
    // come back to it.
    if (std::optional<UndoSnapshot> s = undo_.stepBack(UndoSnapshot::take(*this))) {
        restoreUndoState(std::move(*s));
    }
}

void FreeformWorkspace::takeBackLastEdit() {
    // Pops the snapshot without handing over the current state, unlike undo, so the edit taken
    // back is not offered to redo.
    if (std::optional<UndoSnapshot> before = undo_.popUndo()) restoreUndoState(std::move(*before));
}

void FreeformWorkspace::redo() {
    if (!undo_.canRedo()) return;
    if (std::optional<UndoSnapshot> s = undo_.stepForward(UndoSnapshot::take(*this))) {
        restoreUndoState(std::move(*s));
    }
}

void FreeformWorkspace::restoreUndoState(UndoSnapshot snapshot) {
    activeSubPlotIdx_ = snapshot.activeSubPlotIdx;
    document_ = snapshot.applyTo(document_);
    // The phase follows from the restored document. Going from a result back to a document that
    // resolves to inputting, for example, switches the tool and then tells the groups about result
    // to inputting.
    const Phase restored = resolveWorkspacePhase(document_);
    // A running calculation is not interrupted by an undo.
    if (restored != phase_ && phase_ != Phase::calculating) {
        const Phase old = phase_;
        phase_ = restored;
        ensureToolForPhase();
        runPhaseHooks(old, restored);
    }
    // An undo counts as a new revision too; the number never goes back, so cached values are not
    // mistaken for those of the restored document.
    markChanged();
}

// --- loading, capture, tabs ---

void FreeformWorkspace::setOpening(bool opening) {
    // Besides saving work, this keeps the promise from being completed twice. Each new opening
    // gets a fresh promise, which is completed when that opening ends.
    if (opening == opening_) return;
    opening_ = opening;
    if (opening) {
        openingEnded_ = framework::Promise<void>();
    } else {
        openingEnded_.complete();
    }
}

void FreeformWorkspace::loadDocument(ProjectDocument document, std::optional<Phase> phase) {
    const Phase old = phase_;
    document_ = std::move(document);
    ++documentLoads_;
    // The snapshots belong to the previous document; undoing into them would mix two projects.
    undo_.clear();
    editingShape_ = false;
    activeSubPlotIdx_ = -1;
    selection_ = CanvasSelection::none();
    if (!document_.view) {
        zoom_ = 1;
        panX_ = 0;
        panY_ = 0;
        referenceZoom_ = 1;
    } else {
        zoom_ = usableZoom(document_.view->zoom);
        panX_ = usablePan(document_.view->panX);
        panY_ = usablePan(document_.view->panY);
        referenceZoom_ = usableZoom(document_.view->annotationReferenceZoom);
    }
    applyDocumentDisplaySettings();
    // A phase given by the caller wins over the one the document resolves to.
    phase_ = phase ? *phase : resolveWorkspacePhase(document_);
    // Dropping the tool first makes the next call attach one afresh. Otherwise a tool allowed in
    // the new phase too would stay attached from the previous document.
    changeTool(nullptr);
    ensureToolForPhase();
    // The reserved "ext" key would feed document extensions; none exists, so nothing reads it.
    for (const auto& group : groups_) {
        group->documentLoaded(*this);
        group->phaseChanged(*this, old, phase_);
    }
    // A stored view is respected. The content is fitted just when there is none and there are
    // points to fit.
    if (!document_.view && !document_.points.empty()) fitToContentWhenSized();
    markChanged();
    repaint_.notifyListeners();
}

// Writes the view and phase into the live document and returns that same object, not a copy. No
// revision is counted, and later edits show through the reference, so convert or copy it to keep a
// fixed state.
ProjectDocument& FreeformWorkspace::captureDocument() {
    captureViewAndPhase(document_, ViewState{zoom_, panX_, panY_, referenceZoom_, Json::object()},
                        phase_);
    return document_;
}

std::string FreeformWorkspace::activeProjectTitle() const {
    const ProjectTab* tab = tabs_.active();
    return tab ? tab->title : std::string(kUntitledProjectTitle);
}

void FreeformWorkspace::openProjectTab(const std::string& title) {
    const bool hasWork = document_.hasWork();
    std::optional<Json> snapshot;
    // The leaving project is stored when it has work or belongs to an open tab. A blank document
    // without a tab leaves nothing to keep.
    if (hasWork || tabs_.active()) snapshot = projectDocumentToJson(captureDocument());
    tabs_.open(title, hasWork, std::move(snapshot));
}

void FreeformWorkspace::renameActiveTab(const std::string& name) {
    ProjectTab* tab = tabs_.active();
    if (!tab) return;
    tab->title = name;
    notifyListeners();
}

std::vector<std::shared_ptr<CanvasIntent>> FreeformWorkspace::enabledIntents() {
    std::vector<std::shared_ptr<CanvasIntent>> enabled;
    for (const auto& group : groups_) {
        for (std::shared_ptr<CanvasIntent>& intent : group->intents()) {
            if (intent && intent->enabledFor(*this)) enabled.push_back(std::move(intent));
        }
    }
    return enabled;
}

void FreeformWorkspace::renameTabs(const std::string& oldTitle, const std::string& newTitle) {
    if (tabs_.renameTabs(oldTitle, newTitle) > 0) notifyListeners();
}

// --- phases and tools ---

void FreeformWorkspace::runPhaseHooks(Phase oldPhase, Phase newPhase) {
    for (const auto& group : groups_) group->phaseChanged(*this, oldPhase, newPhase);
}

void FreeformWorkspace::setPhase(Phase phase, bool fit) {
    // With `fit` set the whole path runs even for the same phase, so the hooks may be called with
    // equal old and new phases.
    if (phase == phase_ && !fit) return;
    const Phase old = phase_;
    phase_ = phase;
    // Calculating is a passing state and is not stored; the document keeps the state it had
    // before.
    if (phase != Phase::calculating) document_.workflowState = storedWorkflowState(phase);
    ensureToolForPhase();
    if (fit) fitToContent();
    runPhaseHooks(old, phase);
    // Counts a revision without calling the groups' changed hooks; they hear of this step through
    // phaseChanged alone.
    ++revision_;
    scheduleAutosave();
    notifyListeners();
}

// Switches phase, tool and hooks only. The stored workflow state, the revision, autosave and
// listeners are left to the caller.
void FreeformWorkspace::resetPhase(Phase phase) {
    const Phase old = phase_;
    phase_ = phase;
    ensureToolForPhase();
    runPhaseHooks(old, phase);
}

void FreeformWorkspace::applyDocumentView() {
    if (!document_.view) {
        setView(1, 0, 0);
        referenceZoom_ = 1;
        return;
    }
    setView(usableZoom(document_.view->zoom), document_.view->panX, document_.view->panY);
    referenceZoom_ = usableZoom(document_.view->annotationReferenceZoom);
}

std::optional<std::string> FreeformWorkspace::drawingDefaultTool() const {
    // No stored mode, or one that is not listed here, means "draw", so the answer is never empty.
    const std::string mode = document_.drawingMode.value_or("");
    if (mode == "draw" || mode == "move" || mode == "curve") return mode;
    return std::string("draw");
}

void FreeformWorkspace::changeTool(std::shared_ptr<CanvasTool> tool) {
    if (tool == activeTool_) return;
    // The field is empty while the old tool detaches and already holds the new one while that
    // attaches, so each hook sees the true state. Listeners are not notified here; that is up to
    // the caller.
    std::shared_ptr<CanvasTool> old = std::move(activeTool_);
    activeTool_.reset();
    if (old) old->detach(*this);
    activeTool_ = std::move(tool);
    if (activeTool_) activeTool_->attach(*this);
}

void FreeformWorkspace::ensureToolForPhase() {
    // A tool that is still allowed stays, so a phase change does not interrupt it.
    if (activeTool_ && activeTool_->allowedIn(*this, phase_)) return;
    std::optional<std::string> id;
    if (phase_ == Phase::drawing) {
        id = drawingDefaultTool();
        // The stored mode may name a tool that no group registered; "draw" is then tried instead.
        // For phases other than drawing and inputting the id stays empty and the tool is dropped.
        if (!tools_.count(*id)) id = "draw";
    } else if (phase_ == Phase::inputting) {
        id = "measure-input";
    }
    std::shared_ptr<CanvasTool> tool;
    if (id) {
        const auto found = tools_.find(*id);
        if (found != tools_.end()) tool = found->second;
    }
    if (tool && !tool->allowedIn(*this, phase_)) {
        changeTool(nullptr);
        return;
    }
    changeTool(std::move(tool));
}

// An unknown id acts like none and leaves no active tool. The phase is not checked here, and
// nothing is notified when the tool stays the same.
void FreeformWorkspace::setToolMode(const std::optional<std::string>& id) {
    std::shared_ptr<CanvasTool> tool;
    if (id) {
        const auto found = tools_.find(*id);
        if (found != tools_.end()) tool = found->second;
    }
    if (tool == activeTool_) return;
    changeTool(std::move(tool));
    notifyListeners();
}

void FreeformWorkspace::startCadTool(const std::string& id) {
    const std::optional<std::string> activeId =
        activeTool_ ? std::optional<std::string>(activeTool_->id(*this)) : std::nullopt;
    std::optional<std::string>& returnTool = workspaceUiStateOf(*this).returnTool;
    if (!activeId) {
        returnTool.reset();
    } else if (!isCadTool(*activeId)) {
        // Only a tool from outside the CAD set is remembered. From "measure-input" to "cad-line"
        // and on to "dimension", the tool to return to remains "measure-input".
        returnTool = activeId;
    }
    if (activeId == id) {
        // setToolMode would return silently for the active tool, so the listeners are notified
        // through the selection.
        refreshSelection();
    } else {
        setToolMode(id);
    }
}

void FreeformWorkspace::restoreTool() {
    std::optional<std::string>& returnTool = workspaceUiStateOf(*this).returnTool;
    // Taken out and cleared before use, so a remembered tool serves for one return only.
    const std::optional<std::string> remembered = std::move(returnTool);
    returnTool.reset();
    if (remembered) {
        CanvasTool* tool = toolFor(remembered);
        // The phase may have changed since the tool was remembered. A tool no longer allowed is
        // passed over for the phase's default, and that in turn for no tool.
        if (tool && tool->allowedIn(*this, phase_)) {
            setToolMode(remembered);
            refreshSelection();
            return;
        }
    }
    std::optional<std::string> fallback = defaultToolForPhase(phase_);
    CanvasTool* tool = toolFor(fallback);
    if (!tool || !tool->allowedIn(*this, phase_)) fallback.reset();
    setToolMode(fallback);
    refreshSelection();
}

bool FreeformWorkspace::isCadTool(const std::string& id) {
    // "annot-edit" is in the set although it is also the result phase's default, so starting
    // another CAD tool from it does not record it as the tool to return to.
    return id == "cad-line" || id == "cad-boundary" || id == "dimension" || id == "annot-edit";
}

std::optional<std::string> FreeformWorkspace::defaultToolForPhase(Phase phase) const {
    switch (phase) {
        case Phase::drawing:
            return drawingDefaultTool();
        case Phase::inputting:
            return std::string("measure-input");
        case Phase::result:
            return std::string("annot-edit");
        default:
            return std::nullopt;
    }
}

const std::optional<std::string>& FreeformWorkspace::rememberedReturnTool() {
    return workspaceUiStateOf(*this).returnTool;
}

bool FreeformWorkspace::handleToolKey(const CanvasKeyEvent& event) {
    return activeTool_ && activeTool_->handleKey(*this, event);
}

std::vector<std::string> FreeformWorkspace::commandIds() const {
    std::vector<std::string> ids;
    ids.reserve(commands_.size());
    for (const auto& [id, handler] : commands_) ids.push_back(id);
    return ids;
}

framework::Future<bool> FreeformWorkspace::runCommand(const std::string& id, QWidget* context,
                                                      const std::any& argument) {
    const auto found = commands_.find(id);
    if (found == commands_.end()) {
        // Nothing runs and the caller hears false; the id goes to the log (and fails a test).
        reportUnknownCommand(id);
        return framework::readyFuture(false);
    }
    // A copy: the handler may outlive a change of the map's entry (it never changes, but the
    // handler object is called while the workspace may notify and rebuild screens).
    const CommandHandler handler = found->second;
    // True means that the handler was found and its future finished, not that the command achieved
    // anything.
    return handler(context, *this, argument).then([] { return true; });
}

void FreeformWorkspace::setSelection(CanvasSelection selection) {
    // Notifies even when the selection is equal to the old one; refreshSelection relies on that to
    // have the screens redrawn.
    selection_ = std::move(selection);
    notifyListeners();
}

void FreeformWorkspace::refreshSelection() {
    setSelection(selection_);
}

void FreeformWorkspace::clearSelection() {
    setSelection(CanvasSelection::none());
}

// --- toasts ---

void FreeformWorkspace::showToast(const std::string& text, ToastKind kind) {
    if (disposed_ || text.empty()) return;
    const int id = ++toastCounter_;
    toasts_.push_back(WorkspaceToast{id, text, kind, false});
    notifyListeners();
    // A toast lives in two stages: after its lifetime it is marked dismissed but stays listed
    // while it fades, then it is removed.
    toastTimers_[id] = framework::Timer::once(options_.toastLifetime, [this, id] {
        for (auto& toast : toasts_) {
            if (toast.id == id) toast.dismissed = true;
        }
        if (!disposed_) notifyListeners();
        // The fade timer takes the slot of the timer running this callback, so each toast has one
        // entry and clearing the map on disposal covers both stages.
        toastTimers_[id] =
            framework::Timer::once(options_.toastFade, [this, id] { finishToast(id); });
    });
}

void FreeformWorkspace::finishToast(int id) {
    std::erase_if(toasts_, [id](const WorkspaceToast& toast) { return toast.id == id; });
    if (!disposed_) notifyListeners();
    // The timer that runs this is destroyed last; the timer class allows that from its callback.
    toastTimers_.erase(id);
}

}  // namespace quillmark

namespace quillmark::freeform {

void reportUnknownCommand(const std::string& id) {
    // An installed reporter replaces the log line rather than adding to it.
    if (const UnknownCommandReporter& reporter = unknownCommandReporter()) {
        reporter(id);
        return;
    }
    qWarning("Freeform command without a handler: %s", id.c_str());
}

// Hands back the reporter it replaces, so a caller can restore it afterwards. An empty one brings
// the log line back.
UnknownCommandReporter setUnknownCommandReporter(UnknownCommandReporter reporter) {
    UnknownCommandReporter previous = std::move(unknownCommandReporter());
    unknownCommandReporter() = std::move(reporter);
    return previous;
}

std::unique_ptr<FreeformWorkspace> openFreeformWorkspace(CommandGroupList groups,
                                                         std::shared_ptr<ProjectStore> store,
                                                         FreeformWorkspaceOptions options) {
    // The settings must be read first, since the store is moved into the workspace on the next
    // line.
    WorkspaceSettings settings = loadWorkspaceSettings(*store);
    auto workspace = std::make_unique<FreeformWorkspace>(std::move(groups), std::move(store),
                                                         std::move(options));
    workspace->setInitialSettings(std::move(settings));
    return workspace;
}

WorkspaceUiState& workspaceUiStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<WorkspaceUiState>(kAnnotationsAttachment);
}

}  // namespace quillmark::freeform
