/*
 * Polls for unread counts while at least one holder exists and the app is in the foreground. The
 * first acquire() starts a lifecycle subscription, an immediate refresh and a periodic timer, and
 * the last release() ends the subscription and the timer. Each refresh asks for the summary and
 * turns to loading threads only when the server lacks that route. The polls share busy_, which
 * keeps them from overlapping.
 */
#include "services/notices/unread_counts_poller.h"

#include "services/client/community_rest_client.h"
#include "services/client/message_records.h"
#include "services/client/service_timers.h"
#include "services/notices/community_notices.h"

namespace quillmark {

namespace {

bool isNoRoute(std::exception_ptr error) {
    try {
        // Rethrowing is the way to learn the type inside an exception_ptr, which must not be null
        // here. Errors of other types count as ordinary failures.
        std::rethrow_exception(error);
    } catch (const CommunityRestError& failure) {
        return isRestNoRoute(failure);
    } catch (...) {
        return false;
    }
}

}  // namespace

UnreadCountsPoller::UnreadCountsPoller(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.timers) c_.timers = &uiTimers();
    if (!c_.lifecycle) c_.lifecycle = &framework::AppLifecycle::instance();
}

UnreadCountsPoller::~UnreadCountsPoller() {
    *alive_ = false;
}

bool UnreadCountsPoller::timerRunning() const {
    return timer_ && timer_->isActive();
}

void UnreadCountsPoller::acquire() {
    // Two holders share one timer: the counts 0 to 1 start it, 1 to 2 change nothing, and only the
    // return to 0 stops it.
    if (holders_++ == 0) start();
}

void UnreadCountsPoller::release() {
    // A surplus release is ignored; a negative count would keep the next acquire() from starting
    // the poll.
    if (holders_ <= 0) return;
    if (--holders_ == 0) stop();
}

void UnreadCountsPoller::start() {
    if (!observing_) {
        lifecycleSub_ = c_.lifecycle->observe(
            [this](framework::AppLifecycleState state) { lifecycleChanged(state); });
        observing_ = true;
    }
    // Must precede refresh(), which does nothing while this is false.
    foreground_ = true;
    refresh();
    restartTimer();
}

void UnreadCountsPoller::stop() {
    timer_.reset();
    lifecycleSub_ = framework::ListenerHandle();
    observing_ = false;
}

void UnreadCountsPoller::restartTimer() {
    // Assigning replaces the old timer, so the period counts anew from this moment.
    timer_ = c_.timers->periodic(std::chrono::duration_cast<std::chrono::milliseconds>(kPeriod),
                                 [this] { refresh(); });
}

void UnreadCountsPoller::lifecycleChanged(framework::AppLifecycleState state) {
    using framework::AppLifecycleState;
    switch (state) {
        case AppLifecycleState::resumed:
            foreground_ = true;
            // A missing route is remembered only until the app resumes; then the summary is tried
            // again.
            summarySupported_ = true;
            refresh();
            if (holders_ > 0) restartTimer();
            break;
        case AppLifecycleState::paused:
        case AppLifecycleState::hidden:
            foreground_ = false;
            timer_.reset();
            break;
        case AppLifecycleState::inactive:
            break;
    }
}

framework::Future<void> UnreadCountsPoller::refresh() {
    // A call during a running refresh gets a completed future at once, not the running one.
    if (busy_ || !foreground_) return framework::readyFuture();
    busy_ = true;
    std::weak_ptr<bool> alive = alive_;
    auto threads = [this, alive]() -> framework::Future<void> {
        if (!c_.loadThreads) return framework::readyFuture();
        return c_.loadThreads().catchError([](std::exception_ptr) {});
    };
    const bool askSummary = summarySupported_ && c_.fetchSummary;
    framework::Future<void> summary = askSummary ? c_.fetchSummary() : framework::readyFuture();
    framework::Promise<void> done;
    summary.onComplete([this, alive, threads, askSummary, done](const framework::Future<void>& f) {
        auto finish = [this, alive, done] {
            // Cleared before the future completes, so a caller waiting on it can refresh again
            // straight away.
            if (!alive.expired()) busy_ = false;
            done.complete();
        };
        if (alive.expired()) {
            done.complete();
            return;
        }
        // The summary answered, or failed for another reason than a missing route: done.
        if (askSummary && (!f.hasError() || !isNoRoute(f.error()))) {
            finish();
            return;
        }
        // Later polls skip the summary request and go straight to the threads.
        if (askSummary) summarySupported_ = false;
        threads().onComplete([finish](const framework::Future<void>&) { finish(); });
    });
    return done.future();
}

UnreadCountsPoller& unreadCountsPoller() {
    static UnreadCountsPoller* poller = [] {
        UnreadCountsPoller::Collaborators c;
        // The client is looked up on each poll, and the result is dropped because the poller needs
        // only completion or failure.
        c.fetchSummary = [] { return fetchNotificationSummary(serviceRestClientOf()).then([] {}); };
        c.loadThreads = [] { return messaging::loadThreads(serviceRestClientOf()).then([] {}); };
        return new UnreadCountsPoller(std::move(c));
    }();
    return *poller;
}

UnreadCountsHold::UnreadCountsHold(UnreadCountsPoller* poller)
    : poller_(poller ? poller : &unreadCountsPoller()) {
    // The hold ties one count to its own lifetime, so the poller must outlive it.
    poller_->acquire();
}

UnreadCountsHold::~UnreadCountsHold() {
    poller_->release();
}

}  // namespace quillmark
