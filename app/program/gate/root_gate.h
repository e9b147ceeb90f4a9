#pragma once
// The root gate: the home of the app frame. It shows the app shell, runs the app-wide start-up
// once after its first frame (stored session, notification offer, app connections with their
// hourly timer, map hub, the 30-minute update-check timer and one update check), follows the
// application lifecycle, owns the app-wide sign-out hook, and says so when the maker's service
// stops answering (the stored session is kept: the program goes on with what it has).

#include <QPointer>
#include <memory>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "framework/screen.h"
#include "program/gate/root_gate_environment.h"

namespace quillmark {

class ServiceTimer;

class RootGateState : public framework::ScreenState {
  public:
    static constexpr std::chrono::seconds kUpdateCheckPeriod{1800};
    // An unforced update check asks again only once the last fetch is older than this.
    static constexpr std::chrono::microseconds kUpdateCheckSpacing{1'799'999'999};

    explicit RootGateState(RootGateEnvironment environment);
    ~RootGateState() override;

    // Signs the user out through the session service and waits for it; then, while the gate is
    // still mounted, rebuilds it. The timers stay stopped until the next start-up.
    framework::Future<void> signOutAndRebuild();
    // Asks for the newest Windows build and shows the update sheet when one is due; refused
    // while a check runs or before the shell shows. Unless forced, it asks only when the last
    // successful fetch is unknown or more than 30 minutes old, so regaining the window's focus
    // does not bring an optional offer back again and again.
    void runUpdateCheck(bool force);
    // The push-permission offer (never shown where push messages are not available); refused
    // while one runs.
    void offerNotifications();
    void onLifecycleChanged(framework::AppLifecycleState state);
    // Cancels the 30-minute update-check timer when one is set.
    void cancelRefreshTimer();
    // Asks the service again for what the start-up asks it for (the app connections, the server
    // records, the map hub); what comes back, or does not, says whether it answers now.
    void retryService();

    // The snack bar that tells the service cannot be reached, its text and its action.
    static QString unreachableMessage();
    static constexpr const char* kUnreachableKey = "service-unreachable";

    bool refreshTimerActive() const;
    bool updateCheckRunning() const { return updateCheckRunning_; }
    bool notificationOfferRunning() const { return offerRunning_; }
    bool startupRan() const { return startupRan_; }
    // The page the gate shows.
    QWidget* shell() const { return shell_; }
    const RootGateEnvironment& environment() const { return env_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void runStartup();
    void reloadSession();
    void fetchUpdate();
    void finishUpdateCheck() { updateCheckRunning_ = false; }
    // Shows the snack bar once per loss of the service, when the start-up veil has gone; takes
    // it away when the service answers again.
    void followServiceReach();

    RootGateEnvironment env_;
    std::unique_ptr<ServiceTimer> refreshTimer_;
    bool updateCheckRunning_ = false;
    bool offerRunning_ = false;
    bool startupRan_ = false;
    // The snack bar was shown for the loss of the service that lasts now.
    bool unreachableTold_ = false;
    QPointer<QWidget> shell_;
};

class RootGate : public framework::Screen {
    Q_OBJECT
  public:
    // With the process-wide environment.
    explicit RootGate(QWidget* parent = nullptr);
    explicit RootGate(RootGateEnvironment environment, QWidget* parent = nullptr);

    RootGateState* gateState() const { return stateAs<RootGateState>(); }
};

}  // namespace quillmark
