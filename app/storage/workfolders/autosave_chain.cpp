#include "storage/workfolders/autosave_chain.h"

#include "framework/timer.h"
#include "shell/seams/store_saves.h"

namespace quillmark::workfolders {

AutosaveChain::AutosaveChain(AutosaveOptions options, SnapshotSource snapshot)
    : options_(options), snapshot_(std::move(snapshot)) {
    if (options_.period) {
        periodTimer_ = framework::Timer::periodic(*options_.period, [this] { saveNow(); });
    }
}

AutosaveChain::~AutosaveChain() {
    if (debounceTimer_) debounceTimer_->cancel();
    if (periodTimer_) periodTimer_->cancel();
}

void AutosaveChain::cancelPending() {
    if (debounceTimer_) debounceTimer_->cancel();
}

bool AutosaveChain::debouncing() const {
    return debounceTimer_ && debounceTimer_->isActive();
}

void AutosaveChain::changed() {
    if (closed_ || !options_.debounce) return;
    if (debounceTimer_) debounceTimer_->cancel();
    debounceTimer_ = framework::Timer::once(*options_.debounce, [this] { saveNow(); });
}

framework::Future<void> AutosaveChain::saveNow(bool skipFingerprint) {
    if (debounceTimer_) debounceTimer_->cancel();
    return queueSave(skipFingerprint);
}

framework::Future<void> AutosaveChain::queueSave(bool skipFingerprint) {
    if (stopped_) return state_->pending;
    std::optional<AutosaveSnapshot> snapshot;
    try {
        snapshot = snapshot_ ? snapshot_() : std::nullopt;
    } catch (...) {
        snapshot.reset();  // a state that cannot be written is not saved, and nothing is shown
    }
    if (!snapshot || !snapshot->write) return state_->pending;
    if (snapshot->fingerprint && !skipFingerprint && snapshot->fingerprint == state_->fingerprint)
        return state_->pending;
    // The fingerprint counts from the moment the save is queued.
    if (snapshot->fingerprint) state_->fingerprint = snapshot->fingerprint;

    std::weak_ptr<State> weak = state_;
    const bool forget = options_.forgetFingerprintOnFailure;
    auto write = [weak, forget, write = snapshot->write,
                  fingerprint = snapshot->fingerprint]() -> framework::Future<void> {
        if (auto state = weak.lock()) ++state->writes;
        framework::Future<void> written;
        try {
            written = write();
        } catch (...) {
            written = framework::Future<void>::failed(std::current_exception());
        }
        // One continuation for both outcomes: a failed write is no error of the chain, and the
        // save counts as finished in the same turn as before.
        framework::Promise<void> done;
        written.onComplete([weak, forget, fingerprint, done](const framework::Future<void>& f) {
            if (auto state = weak.lock()) {
                state->failed = f.hasError();
                if (f.hasError() && forget && state->fingerprint == fingerprint) {
                    state->fingerprint.reset();
                }
            }
            done.complete();
        });
        return done.future();
    };
    framework::Future<void> next;
    if (options_.chained) {
        // Runs after the pending save, which never fails (its errors are caught above).
        next = state_->pending.then(write);
    } else {
        next = write();
    }
    // Counted from now until it ends: a save chained behind one under way has queued no file
    // write yet, and the program on its way out waits for it all the same.
    state_->pending = processStoreSaves().track(next);
    if (options_.saves) options_.saves->track(next);
    return next;
}

void AutosaveChain::lifecycleChanged(framework::AppLifecycleState state, bool skipFingerprint) {
    if (closed_ || state == framework::AppLifecycleState::resumed) return;
    if (options_.lifecycleKeepsTimer) {
        queueSave(skipFingerprint);
    } else {
        saveNow(skipFingerprint);
    }
}

framework::Future<void> AutosaveChain::close(bool skipFingerprint) {
    if (closed_) return state_->pending;
    if (debounceTimer_) debounceTimer_->cancel();
    if (periodTimer_) periodTimer_->cancel();
    framework::Future<void> last = saveNow(skipFingerprint);
    closed_ = true;
    return last;
}

framework::Future<void> AutosaveChain::stop() {
    if (debounceTimer_) debounceTimer_->cancel();
    if (periodTimer_) periodTimer_->cancel();
    closed_ = true;
    stopped_ = true;
    return state_->pending;
}

void AutosaveChain::setInitialFingerprint(std::optional<std::string> fingerprint) {
    state_->fingerprint = std::move(fingerprint);
}

}  // namespace quillmark::workfolders
