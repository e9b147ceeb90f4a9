/*
 * Holds off the first check until the restore has ended, then keeps checking on a timer until
 * stopped. A generation number ties each pending restore to the start that launched it, and a
 * shared flag tells its callback whether the object still exists. Exceptions from the three
 * plugged-in functions are swallowed.
 */
#include "services/updates/release_polling.h"

#include "framework/timer.h"
#include "shell/settings/release_control_restore.h"

namespace quillmark {

AppReleaseStatusPolling::AppReleaseStatusPolling(Restore restore, std::chrono::milliseconds period)
    : restore_(std::move(restore)), period_(period), alive_(std::make_shared<bool>(true)) {
    if (!restore_) restore_ = [] { return restoreReleaseControl(); };
}

AppReleaseStatusPolling::~AppReleaseStatusPolling() {
    *alive_ = false;
}

void AppReleaseStatusPolling::setCheck(Check check) {
    check_ = std::move(check);
}

void AppReleaseStatusPolling::setWarmUp(WarmUp warmUp) {
    warmUp_ = std::move(warmUp);
}

void AppReleaseStatusPolling::start() {
    stop();
    const unsigned generation = generation_;
    if (warmUp_) {
        try {
            warmUp_();
        } catch (...) {
            // Only a head start; the calls that need the headers load them themselves.
        }
    }
    std::weak_ptr<bool> alive = alive_;
    framework::Future<void> restored;
    try {
        restored = restore_();
    } catch (...) {
        restored = framework::readyFuture();
    }
    // An invalid future counts as a finished restore, like a throw above, so the checks still
    // begin.
    if (!restored.valid()) restored = framework::readyFuture();
    restored.onComplete([this, alive, generation](const framework::Future<void>&) {
        auto flag = alive.lock();
        // With a first start holding generation 1, a stop during the restore makes it 2, and this
        // callback then arms nothing. The flag is tested first because generation_ belongs to the
        // object.
        if (!flag || !*flag || generation != generation_) return;
        runCheck();
        timer_ = framework::Timer::periodic(period_, [this] { runCheck(); });
    });
}

void AppReleaseStatusPolling::stop() {
    ++generation_;
    if (timer_) timer_->cancel();
    timer_.reset();
}

bool AppReleaseStatusPolling::timerActive() const {
    return timer_ && timer_->isActive();
}

void AppReleaseStatusPolling::runCheck() {
    if (!check_) return;
    try {
        check_();
    } catch (...) {
        // The check reports its own failures; the polling goes on.
    }
}

AppReleaseStatusPolling& appReleaseStatusPolling() {
    static auto* polling = new AppReleaseStatusPolling();
    return *polling;
}

}  // namespace quillmark
