#pragma once
// The autosave every tool with unfinished work follows: a change restarts a one-shot debounce
// timer (or a periodic timer saves on its own); the tool also saves at forced points (leaving the
// resumed state, closing the screen, handing work to another tool). A save whose fingerprint
// equals the last one queued writes nothing. Saves are chained: one pending save at a time, a new
// one starts after it has finished (well or not), so the last write holds the latest state.
// A failed save shows nothing; with `forgetFingerprintOnFailure` the next trigger writes again.
// The state a tool starts with (restored from disk, or a fresh one never to be written unchanged)
// can be given as the initial fingerprint, and a tool whose closing is no save point stops the
// chain instead of closing it.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "shell/seams/store_saves.h"

namespace quillmark::framework {
class Timer;
}

namespace quillmark::workfolders {

// What one save writes: its fingerprint (the record's text or a signature; none to always write)
// and the write itself.
struct AutosaveSnapshot {
    std::optional<std::string> fingerprint;
    std::function<framework::Future<void>()> write;
};

struct AutosaveOptions {
    // Saves this long after the last change (none: changes do not arm a timer).
    std::optional<std::chrono::milliseconds> debounce = std::nullopt;
    // Saves this often while the tool is open (none: no periodic save).
    std::optional<std::chrono::milliseconds> period = std::nullopt;
    // One pending save at a time (false: every save starts at once).
    bool chained = true;
    bool forgetFingerprintOnFailure = false;
    // A lifecycle save leaves a waiting debounce timer running, so the change it waits for is
    // written once more when it fires.
    bool lifecycleKeepsTimer = false;
    // The tool's own count of its saves, beside the process's: each save counts from the moment
    // it is queued, so a reading of the tool's files can wait for what a save still chained
    // behind another will write.
    std::optional<StoreSaves> saves = std::nullopt;
};

class AutosaveChain {
  public:
    // `snapshot` builds what would be written now; nothing when there is nothing to save (no work
    // folder, nothing loaded).
    using SnapshotSource = std::function<std::optional<AutosaveSnapshot>()>;

    AutosaveChain(AutosaveOptions options, SnapshotSource snapshot);
    ~AutosaveChain();
    AutosaveChain(const AutosaveChain&) = delete;
    AutosaveChain& operator=(const AutosaveChain&) = delete;

    // A change of the tool's state: restarts the debounce timer.
    void changed();
    // Drops a change still waiting for its timer (the state it would have saved is given up).
    void cancelPending();
    // Saves now (the debounce timer is cancelled). With `skipFingerprint` the state is written even
    // when it equals the last queued one. Completes when this save has finished; never fails.
    framework::Future<void> saveNow(bool skipFingerprint = false);
    // A forced save point of the application's lifecycle: saves unless the state is resumed.
    void lifecycleChanged(framework::AppLifecycleState state, bool skipFingerprint = false);
    // The screen closes: the timers stop and the closing save is queued. Completes when it has
    // been written (or failed).
    framework::Future<void> close(bool skipFingerprint = false);
    // The screen closes without a closing save: the timers stop and from now on nothing writes
    // (changes, saves, lifecycle points and a later close do nothing). A save under way still
    // finishes; answers the save queued last.
    framework::Future<void> stop();

    // The state already saved (or that needs no saving) before the first save: a snapshot with
    // this fingerprint writes nothing until the state has changed. Replaces the fingerprint of the
    // last queued save; none forgets it.
    void setInitialFingerprint(std::optional<std::string> fingerprint);

    // The save queued last (complete when none is pending).
    framework::Future<void> pending() const { return state_->pending; }
    bool debouncing() const;
    bool stopped() const { return stopped_; }
    const std::optional<std::string>& lastFingerprint() const { return state_->fingerprint; }
    int writesStarted() const { return state_->writes; }
    // The last write that finished failed (cleared by the next one that succeeds).
    bool lastWriteFailed() const { return state_->failed; }
    // Work that is not on disk: a change waiting for its timer, a write under way, or a last
    // write that failed.
    bool holdsUnsavedWork() const {
        return debouncing() || !state_->pending.isCompleted() || state_->failed;
    }

  private:
    // Queues a save of the current state; the debounce timer is left as it is.
    framework::Future<void> queueSave(bool skipFingerprint);

    struct State {
        framework::Future<void> pending = framework::readyFuture();
        std::optional<std::string> fingerprint;
        int writes = 0;
        bool failed = false;
    };

    AutosaveOptions options_;
    SnapshotSource snapshot_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::unique_ptr<framework::Timer> debounceTimer_;
    std::unique_ptr<framework::Timer> periodTimer_;
    bool closed_ = false;
    bool stopped_ = false;
};

}  // namespace quillmark::workfolders
