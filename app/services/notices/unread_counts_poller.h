#pragma once
// Keeps the app-wide unread counters current while something on screen shows them: the
// notification bell and the messages button hold the poller while they are shown. With at
// least one holder and the app in the foreground it refreshes at once and then every minute;
// leaving the foreground stops the timer, coming back refreshes once and restarts it. A service
// without the summary route is asked for the message threads instead, until the next resume.

#include <chrono>
#include <functional>
#include <memory>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "framework/listenable.h"

namespace quillmark {

class ServiceTimer;
class TimerFactory;

class UnreadCountsPoller {
  public:
    static constexpr std::chrono::seconds kPeriod{60};

    struct Collaborators {
        // The unread summary (sets both counters); fails with CommunityRestError.
        std::function<framework::Future<void>()> fetchSummary;
        // The message threads (sets the unread-messages counter); used while the service has no
        // summary route.
        std::function<framework::Future<void>()> loadThreads;
        // The framework's timers when null.
        TimerFactory* timers = nullptr;
        // The process's lifecycle when null.
        framework::AppLifecycle* lifecycle = nullptr;
    };

    explicit UnreadCountsPoller(Collaborators collaborators);
    ~UnreadCountsPoller();
    UnreadCountsPoller(const UnreadCountsPoller&) = delete;
    UnreadCountsPoller& operator=(const UnreadCountsPoller&) = delete;

    void acquire();
    void release();
    // One refresh unless one runs or the app is in the background; never fails.
    framework::Future<void> refresh();

    int holders() const { return holders_; }
    bool busy() const { return busy_; }
    bool foreground() const { return foreground_; }
    bool summarySupported() const { return summarySupported_; }
    bool observing() const { return observing_; }
    bool timerRunning() const;

  private:
    void start();
    void stop();
    void restartTimer();
    void lifecycleChanged(framework::AppLifecycleState state);

    Collaborators c_;
    int holders_ = 0;
    std::unique_ptr<ServiceTimer> timer_;
    framework::ListenerHandle lifecycleSub_;
    bool observing_ = false;
    bool busy_ = false;
    bool foreground_ = true;
    bool summarySupported_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The app-wide poller over the app's community client; created on first use, never destroyed.
UnreadCountsPoller& unreadCountsPoller();

// Holds the app-wide (or the given) poller for as long as it lives.
class UnreadCountsHold {
  public:
    explicit UnreadCountsHold(UnreadCountsPoller* poller = nullptr);
    ~UnreadCountsHold();
    UnreadCountsHold(const UnreadCountsHold&) = delete;
    UnreadCountsHold& operator=(const UnreadCountsHold&) = delete;

  private:
    UnreadCountsPoller* poller_;
};

}  // namespace quillmark
