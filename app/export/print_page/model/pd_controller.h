#pragma once
// The object through which the Print Desk screens edit the open page: it owns the page, commits
// every edit (layout pass, revision, undo step, listeners, debounced autosave of "state.json"),
// keeps the undo and redo history, the transient status line and the zoom.

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_pad_files.h"
#include "export/print_page/model/pd_presets.h"
#include "framework/listenable.h"

namespace quillmark::print_page {

// A call scheduled for later; destroying or cancelling it keeps it from running.
class PdPendingCall {
  public:
    virtual ~PdPendingCall() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// Time and one-shot calls for the controller: the UI thread's timers in the app, a hand-driven
// clock in tests.
class PdScheduler {
  public:
    virtual ~PdScheduler() = default;
    // A monotonic time in milliseconds.
    virtual std::int64_t nowMs() = 0;
    virtual std::unique_ptr<PdPendingCall> after(std::chrono::milliseconds delay,
                                                 std::function<void()> callback) = 0;
};
// The scheduler over the UI thread's timers and the steady clock.
std::shared_ptr<PdScheduler> uiPdScheduler();

// What the opening of Print Desk (and a hand-off import) tells the screen.
struct PdOpenResult {
    bool showProfileSetup = false;
    bool askDimensionSource = false;
    std::optional<std::string> sourceLabel;
};

class PdController;

// The steps of opening Print Desk that belong to the presets, the sample defaults and the template
// choice; each is optional and a missing one is skipped.
struct PdOpenSteps {
    // Loads "presets.json" into the controller; a failure keeps the current store.
    std::function<void(PdController&)> loadPresets;
    std::function<void(PdDocument&)> applySampleDefaults;
    // Applies the saved design-template choice; failures are ignored.
    std::function<void(PdDocument&)> applySavedTemplate;
    // Settles the active surveyor profile; true when its setup should be offered.
    std::function<bool(PdController&)> ensureActiveProfile;
};

// The opening steps a controller takes when its setup leaves them out; Print Desk installs them
// at start-up (the sample defaults over the controller's presets, the template choice saved in
// the controller's folder).
struct PdOpenStepDefaults {
    std::function<void(PdController&, PdDocument&)> applySampleDefaults;
    std::function<void(PdController&, PdDocument&)> applySavedTemplate;
};
PdOpenStepDefaults& pdOpenStepDefaults();

struct PdControllerSetup {
    // The Print Desk data folder; empty: the state is not written.
    std::string folder;
    std::shared_ptr<PdScheduler> scheduler;  // none: uiPdScheduler()
    // Asked before destructive actions; answers yes or no. None: every question is answered yes.
    std::function<bool(const std::string& message)> confirm;
    PdOpenSteps openSteps;
};

class PdController : public framework::ChangeNotifier {
  public:
    static constexpr int kUndoLimit = 80;
    static constexpr std::int64_t kMergeWindowMs = 1500;
    static constexpr std::chrono::milliseconds kAutosaveDelay{400};
    static constexpr std::chrono::milliseconds kStatusDuration{2200};

    explicit PdController(PdControllerSetup setup = PdControllerSetup());
    ~PdController() override;

    PdDocument document = PdDocument::create();
    int revision = 0;
    // The rendering's cached recording of the page; every commit drops it.
    std::any pageRecording;
    framework::ValueNotifier<std::optional<std::string>> statusText;
    framework::ValueNotifier<double> zoom{0.85};
    // The header presets of "presets.json"; empty until Print Desk opens.
    PdPresetStore presets;
    // What the footer's row for a new survey kind holds between rebuilds of the panel:
    // {"name", "color", "generation"}.
    PdJson legendAddDraft = PdJson::object();

    bool editMode = true;
    std::optional<std::string> selectedId;
    std::optional<std::string> plotNumberMoveId;
    // The side label under edit and the pending two-point layer alignment of the editor.
    std::optional<PdJson> sideLabelEdit;
    std::optional<PdJson> layerAlignment;
    // The display name of the sheet tool whose picture the last import placed.
    std::optional<std::string> sourceLabel;
    // A deep copy of the hand-off Print Desk was opened with, so that it can be taken in again.
    std::optional<PdJson> keptHandoff;

    const std::string& folder() const { return setup_.folder; }
    // The clock and one-shot calls the controller runs on; the editing canvas shares them.
    PdScheduler& scheduler() const { return *setup_.scheduler; }
    // Asks the confirmation hook. Only a screen can ask the user: a controller made without a
    // hook goes ahead, and Print Desk's screen installs its dialog (where a dismissed question
    // counts as no) when it makes the controller.
    bool confirm(const std::string& message) const {
        return setup_.confirm ? setup_.confirm(message) : true;
    }
    bool isDisposed() const { return disposed_; }

    // Replaces the open page; the history starts again at the next commit.
    void replaceDocument(PdDocument page);

    // The end of every edit.
    void commit(std::optional<std::string> mergeKey = std::nullopt, bool persist = true,
                bool recordHistory = true);
    void refreshView() { commit(std::nullopt, false); }

    PdJson snapshot() const;
    void pushHistory(const std::optional<std::string>& mergeKey);
    void resetHistory();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    void applySnapshot(const PdJson& snapshot);
    void revertUncommitted();
    std::size_t undoDepth() const { return undoList_.size(); }
    std::size_t redoDepth() const { return redoList_.size(); }

    void scheduleAutosave();
    bool autosavePending() const;
    // The page is not on disk: a save is waiting, or the last one failed.
    bool holdsUnsavedWork() const { return autosavePending() || lastSaveFailed_; }
    // Writes "state.json" now; every failure is swallowed.
    void saveStateQuietly();
    // Cancels a pending autosave and writes "state.json" at once.
    void saveStateNow();
    // The opening steps the controller was made with (a new pad runs some of them again).
    const PdOpenSteps& openSteps() const { return setup_.openSteps; }
    void flashStatus(std::optional<std::string> text);
    void setZoom(double value, bool notify = true);
    void setStep(int step);
    void setEditMode(bool on);

    // Opens Print Desk: presets, the autosaved page, the frame, the template choice, then the
    // hand-off the screen was given (a deep copy is kept for taking it in again), and a commit.
    PdOpenResult open(const std::optional<PdJson>& handoff = std::nullopt);

    // Saves the page that a hand-off brought as a pad, then writes "state.json" at once; a failed
    // save shows its message and gives none.
    std::optional<PdPad> saveHandoffAsPad(const PdPadPreviewRenderer& renderPreview = {});

    // Takes a hand-off into the page, selects what arrived, reports and commits.
    PdOpenResult importHandoff(const PdJson& handoff);

    void dispose() override;

  private:
    void stepHistory(std::vector<PdJson>& from, std::vector<PdJson>& to);

    PdControllerSetup setup_;
    std::vector<PdJson> undoList_;
    std::vector<PdJson> redoList_;
    std::optional<PdJson> lastSnapshot_;
    // The history belongs to one page: a counter that every replacement of the page renews.
    std::uint64_t documentGeneration_ = 1;
    std::uint64_t historyGeneration_ = 0;
    std::optional<std::string> lastMergeKey_;
    std::int64_t lastChangeTime_ = 0;
    bool hasChangeTime_ = false;
    std::unique_ptr<PdPendingCall> autosaveTimer_;
    bool lastSaveFailed_ = false;
    std::unique_ptr<PdPendingCall> statusTimer_;
    bool disposed_ = false;
};

}  // namespace quillmark::print_page
