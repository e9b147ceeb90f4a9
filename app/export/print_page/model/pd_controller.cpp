/*
 * Each edit changes `document` and ends in commit, which lays the page out, offers a snapshot to
 * the undo history, tells the listeners and arms a delayed save. The history holds whole-page
 * snapshots, and two generation counters tie it to one page, so steps of a replaced page can never
 * be applied to the new one. Undo and redo put a snapshot back and pass through commit as well,
 * with recording switched off. Opening runs the configurable steps around loading the saved page
 * and ends in the same commit. After dispose, commits, autosaves and status messages do nothing.
 */
#include "export/print_page/model/pd_controller.h"

#include <algorithm>
#include <cmath>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_header_fields.h"
#include "export/print_page/model/pd_intake.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_layout.h"
#include "framework/timer.h"
#include "shell/common/json_text.h"

namespace quillmark::print_page {

namespace {

class UiPendingCall : public PdPendingCall {
  public:
    explicit UiPendingCall(std::unique_ptr<framework::Timer> timer) : timer_(std::move(timer)) {}
    void cancel() override { timer_->cancel(); }
    bool isActive() const override { return timer_->isActive(); }

  private:
    std::unique_ptr<framework::Timer> timer_;
};

class UiScheduler : public PdScheduler {
  public:
    std::int64_t nowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::unique_ptr<PdPendingCall> after(std::chrono::milliseconds delay,
                                         std::function<void()> callback) override {
        return std::make_unique<UiPendingCall>(framework::Timer::once(delay, std::move(callback)));
    }
};

bool hasElementWithId(const PdDocument& doc, const std::optional<std::string>& id) {
    return id && doc.elementById(*id) != nullptr;
}

}  // namespace

// The function-local static is made at the first call, so start-up code can fill it whatever the
// order of static initialisation. A controller reads it once, in its constructor; steps installed
// later do not reach it.
PdOpenStepDefaults& pdOpenStepDefaults() {
    static PdOpenStepDefaults defaults;
    return defaults;
}

std::shared_ptr<PdScheduler> uiPdScheduler() {
    return std::make_shared<UiScheduler>();
}

// What the setup supplies wins over the defaults. The wrapped default steps capture `this`, so the
// controller must stay at its address for as long as they can be called.
PdController::PdController(PdControllerSetup setup) : setup_(std::move(setup)) {
    if (!setup_.scheduler) setup_.scheduler = uiPdScheduler();
    if (!setup_.openSteps.loadPresets) setup_.openSteps.loadPresets = loadPrintDeskPresets;
    const PdOpenStepDefaults& defaults = pdOpenStepDefaults();
    if (!setup_.openSteps.applySampleDefaults && defaults.applySampleDefaults) {
        setup_.openSteps.applySampleDefaults =
            [this, step = defaults.applySampleDefaults](PdDocument& page) { step(*this, page); };
    }
    if (!setup_.openSteps.applySavedTemplate && defaults.applySavedTemplate) {
        setup_.openSteps.applySavedTemplate =
            [this, step = defaults.applySavedTemplate](PdDocument& page) { step(*this, page); };
    }
    zoom.setValue(document.zoom);
}

PdController::~PdController() {
    if (!disposed_) dispose();
}

// Raising the generation is enough to shut the old history: canUndo and canRedo answer no, and
// stepping or reverting does nothing until the next recorded commit starts a new one.
void PdController::replaceDocument(PdDocument page) {
    document = std::move(page);
    ++documentGeneration_;
}

// The layout pass comes first so that the snapshot, the listeners and the saved file all see the
// page as laid out. With `persist` false neither history nor autosave is touched; a change shown
// that way becomes part of the next recorded step, because `lastSnapshot_` stays as it was.
void PdController::commit(std::optional<std::string> mergeKey, bool persist, bool recordHistory) {
    if (disposed_) return;
    runLayoutPass(document);
    pageRecording.reset();
    ++revision;
    if (persist && recordHistory) pushHistory(mergeKey);
    zoom.setValue(document.zoom);
    notifyListeners();
    if (persist) scheduleAutosave();
}

// Zoom, step, layout version and pad id are left out, so undo does not move them and changing them
// alone makes no undo step.
PdJson PdController::snapshot() const {
    PdJson s = PdJson::object();
    PdJson list = PdJson::array();
    for (const PdElement& e : document.elements) list.push_back(deepCopyJson(e.map));
    s["elements"] = std::move(list);
    s["header"] = deepCopyJson(document.header);
    s["footer"] = deepCopyJson(document.footer);
    s["bodyScale"] = document.bodyScale;
    s["paper"] = std::string(pdPaperName(document.paper));
    s["landscape"] = document.landscape;
    s["padTitle"] = document.padTitle;
    return s;
}

void PdController::resetHistory() {
    undoList_.clear();
    redoList_.clear();
    lastMergeKey_.reset();
    historyGeneration_ = documentGeneration_;
    lastSnapshot_ = snapshot();
}

// `lastSnapshot_` is the page after the last recorded commit; the undo list receives the state
// before a change, so undo can put it straight back.
void PdController::pushHistory(const std::optional<std::string>& mergeKey) {
    // The first commit of a page, including a controller's very first (generations 1 and 0), only
    // sets the baseline and gives nothing to undo.
    if (historyGeneration_ != documentGeneration_) {
        resetHistory();
        return;
    }
    PdJson current = snapshot();
    std::optional<PdJson> previous = std::move(lastSnapshot_);
    lastSnapshot_ = current;
    // A commit that changed nothing in the snapshot keeps the redo list and the merge key.
    if (!previous || deepEqualsJson(*previous, current)) return;
    const std::int64_t now = setup_.scheduler->nowMs();
    // The window slides, since each change renews the time: changes with one key at 0, 1000 and
    // 2000 ms form a single step, while the next at 3500 ms is a full 1500 ms later and starts
    // another. A merged change pushes nothing, so undo returns to the state before the first of
    // the run.
    const bool merges = mergeKey && mergeKey == lastMergeKey_ && !undoList_.empty() &&
                        hasChangeTime_ && now - lastChangeTime_ < kMergeWindowMs;
    lastMergeKey_ = mergeKey;
    lastChangeTime_ = now;
    hasChangeTime_ = true;
    if (!merges) {
        undoList_.push_back(std::move(*previous));
        if (static_cast<int>(undoList_.size()) > kUndoLimit) undoList_.erase(undoList_.begin());
    }
    redoList_.clear();
}

bool PdController::canUndo() const {
    return historyGeneration_ == documentGeneration_ && !undoList_.empty();
}

bool PdController::canRedo() const {
    return historyGeneration_ == documentGeneration_ && !redoList_.empty();
}

// Shared by undo and redo, which differ only in the direction of the lists. The last recorded
// state goes to the other list, so uncommitted changes are dropped, not kept for redo.
void PdController::stepHistory(std::vector<PdJson>& from, std::vector<PdJson>& to) {
    if (historyGeneration_ != documentGeneration_ || from.empty()) return;
    to.push_back(lastSnapshot_ ? *lastSnapshot_ : snapshot());
    PdJson target = std::move(from.back());
    from.pop_back();
    applySnapshot(target);
    // Without this, the next edit with the same key could merge into a change made before the
    // step.
    lastMergeKey_.reset();
    commit(std::nullopt, true, false);
    // Taken again after the commit, so that whatever the layout pass altered belongs to the
    // baseline and does not show up as an edit later.
    lastSnapshot_ = snapshot();
}

void PdController::undo() {
    stepHistory(undoList_, redoList_);
}
void PdController::redo() {
    stepHistory(redoList_, undoList_);
}

void PdController::applySnapshot(const PdJson& s) {
    std::vector<PdElement> elements;
    for (const PdJson& entry : jsonListOrEmpty(jsonAt(s, "elements"))) {
        elements.emplace_back(deepCopyJson(entry));
    }
    document.elements = std::move(elements);
    document.header = deepCopyJson(jsonMapOrEmpty(jsonAt(s, "header")));
    document.footer = deepCopyJson(jsonMapOrEmpty(jsonAt(s, "footer")));
    document.bodyScale = looseDoubleNonZeroOr(jsonAt(s, "bodyScale"), 1);
    document.paper = pdPaperFromName(jsonAt(s, "paper"));
    const PdJson& landscape = jsonAt(s, "landscape");
    document.landscape = landscape.is_boolean() && landscape.get<bool>();
    document.padTitle = jsonText(s, "padTitle");
    // A selection survives when its element exists in the restored page; edits in progress are
    // dropped in either case.
    if (!hasElementWithId(document, selectedId)) selectedId.reset();
    if (!hasElementWithId(document, plotNumberMoveId)) plotNumberMoveId.reset();
    sideLabelEdit.reset();
    layerAlignment.reset();
}

// The refresh neither records nor saves, so dropping a half-done edit leaves no undo step.
void PdController::revertUncommitted() {
    if (!lastSnapshot_ || historyGeneration_ != documentGeneration_) return;
    const PdJson s = *lastSnapshot_;
    applySnapshot(s);
    refreshView();
}

// Each call restarts the wait: commits at 0, 300 and 600 ms give one write at about 1000 ms.
void PdController::scheduleAutosave() {
    if (disposed_) return;
    if (autosaveTimer_) autosaveTimer_->cancel();
    autosaveTimer_ = setup_.scheduler->after(kAutosaveDelay, [this] {
        if (!disposed_) saveStateQuietly();
    });
}

bool PdController::autosavePending() const {
    return autosaveTimer_ && autosaveTimer_->isActive();
}

void PdController::saveStateQuietly() {
    if (setup_.folder.empty()) return;
    try {
        writePrintDeskJson(setup_.folder, kPrintDeskStateFile, document.toStateJson());
        lastSaveFailed_ = false;
    } catch (...) {
        // A failed save loses only this save; the next commit arms another, and leaving the
        // page asks first.
        lastSaveFailed_ = true;
    }
}

void PdController::saveStateNow() {
    if (autosaveTimer_) autosaveTimer_->cancel();
    saveStateQuietly();
}

void PdController::flashStatus(std::optional<std::string> text) {
    if (disposed_) return;
    statusText.setValue(std::move(text));
    // The older message's timer must go, or it would clear the new text too early.
    if (statusTimer_) statusTimer_->cancel();
    statusTimer_ = setup_.scheduler->after(kStatusDuration, [this] {
        if (!disposed_) statusText.setValue(std::nullopt);
    });
}

void PdController::setZoom(double value, bool notify) {
    // This has to precede the clamp, which lets NaN through because its comparisons are all false.
    if (!std::isfinite(value)) value = 1;
    value = std::clamp(value, 0.05, 12.0);
    document.zoom = value;
    zoom.setValue(value);
    if (notify) notifyListeners();
    scheduleAutosave();
}

void PdController::setStep(int step) {
    document.step = std::clamp(step, 1, 4);
    commit();
}

// Neither commits nor notifies; a caller that needs a redraw asks for it.
void PdController::setEditMode(bool on) {
    editMode = on;
    if (!on) {
        selectedId.reset();
        plotNumberMoveId.reset();
    }
}

// Presets load before the sample defaults that may draw on them, and the frame is built before its
// texts are refreshed.
PdOpenResult PdController::open(const std::optional<PdJson>& handoff) {
    const PdOpenSteps& steps = setup_.openSteps;
    if (steps.loadPresets) steps.loadPresets(*this);
    std::optional<PdDocument> saved;
    if (!setup_.folder.empty()) {
        // What a save cut short left behind goes before anything is read.
        removeInterruptedPrintDeskWrites(setup_.folder);
        saved = loadPrintDeskState(setup_.folder);
    }
    const bool loaded = saved.has_value();
    if (saved) replaceDocument(std::move(*saved));
    document.buildClassicFrame(false);
    if (steps.applySampleDefaults) steps.applySampleDefaults(document);
    document.refreshFrameElements();
    PdOpenResult result;
    if (!handoff) {
        // A page loaded from disk keeps its own template choice; with a hand-off the saved choice
        // is applied in either case, before the import.
        if (!loaded && steps.applySavedTemplate) steps.applySavedTemplate(document);
    } else {
        keptHandoff = jsonRoundTripCopy(*handoff);
        if (steps.applySavedTemplate) steps.applySavedTemplate(document);
        result = importHandoff(*handoff);
    }
    // Set after the import, whose result replaces the whole struct.
    result.showProfileSetup = steps.ensureActiveProfile ? steps.ensureActiveProfile(*this) : false;
    commit();
    return result;
}

std::optional<PdPad> PdController::saveHandoffAsPad(const PdPadPreviewRenderer& renderPreview) {
    if (disposed_ || setup_.folder.empty()) return std::nullopt;
    PdPad pad;
    try {
        PdPadSaveOptions options;
        options.renderPreview = renderPreview;
        pad = savePad(printDeskPadsFolder(setup_.folder), document, options);
    } catch (...) {
        flashStatus(std::string("সেভ ব্যর্থ হয়েছে"));
        return std::nullopt;
    }
    refreshView();
    // The write below covers whatever a waiting autosave would have written.
    if (autosaveTimer_) autosaveTimer_->cancel();
    saveStateQuietly();
    return pad;
}

// An invalid hand-off returns before the selection, the source label or the history is touched.
PdOpenResult PdController::importHandoff(const PdJson& handoff) {
    const PdIntake intake = importHandoffInto(document, handoff);
    if (intake.kind == PdIntakeKind::invalid) {
        flashStatus(std::string(kNoNewPlotMessage));
        return {};
    }
    selectedId.reset();
    // Searching from the end selects the last body drawing or image in the list; if there is none,
    // nothing stays selected.
    for (auto it = document.elements.rbegin(); it != document.elements.rend(); ++it) {
        const std::string type = it->type();
        if (it->zone() == "body" && (type == "drawing" || type == "image")) {
            selectedId = it->id();
            break;
        }
    }
    plotNumberMoveId.reset();
    sourceLabel = intake.sourceLabel;
    if (intake.message) flashStatus(*intake.message);
    commit();
    return {false, intake.hasDimensions, intake.sourceLabel};
}

void PdController::dispose() {
    if (disposed_) return;
    // Set first, so that a timer callback still to come finds it and does nothing. A waiting
    // autosave is then written at once, or the last edits would be lost.
    disposed_ = true;
    if (statusTimer_) statusTimer_->cancel();
    if (autosaveTimer_ && autosaveTimer_->isActive()) {
        autosaveTimer_->cancel();
        saveStateQuietly();
    }
    statusText.dispose();
    zoom.dispose();
    ChangeNotifier::dispose();
}

}  // namespace quillmark::print_page
