/*
 * Keeps one shell widget on screen and drives the app-wide services around it. initState registers
 * the listeners and queues runStartup for after the first frame; build makes the shell once and
 * afterwards only tells it to update. Start-up, timer ticks and lifecycle changes then lead into
 * the same few routines, whose asynchronous answers come back through guarded callbacks. Three
 * flags keep that work from overlapping or repeating: one for start-up, one for the notification
 * offer and one for the update check, the last two held until their whole chain has ended.
 */
#include "program/gate/root_gate.h"

#include <QDateTime>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "maps/base_map/map_hub_service.h"
#include "program/gate/notification_offer.h"
#include "program/gate/sign_out_hook.h"
#include "services/client/app_connections_service.h"
#include "services/client/future_steps.h"
#include "services/client/http_client.h"
#include "services/client/service_reach.h"
#include "services/client/service_timers.h"
#include "services/client/session_service.h"
#include "services/updates/push_registration.h"
#include "services/updates/update_checker.h"
#include "shell/app_keys.h"
#include "shell/frame/splash_overlay.h"
#include "shell/gate/update_sheet.h"
#include "shell/seams/release_status.h"
#include "shell/seams/update_check.h"
#include "storage/workfolders/desk_prefs.h"

namespace quillmark {

namespace {

// Runs one step; a step that throws does not keep the following ones from running (each
// service handles and reports its own failures).
template <class F>
void attempt(F&& step) {
    try {
        // Only what is thrown during the call itself is caught. A step that returns a future drops
        // it here, so a later failure is neither seen nor logged by this helper.
        step();
    } catch (const std::exception& e) {
        qWarning("A start-up step of the root gate failed: %s", e.what());
    } catch (...) {
        qWarning("A start-up step of the root gate failed");
    }
}

}  // namespace

// Of the environment's members, only showReleaseWarningIfDue and refreshServerRecords are tested
// before use and may be empty; the others are used unchecked and must be set once the defaults are
// in.
RootGateState::RootGateState(RootGateEnvironment environment)
    : env_(withAppDefaults(std::move(environment))) {}

RootGateState::~RootGateState() = default;

void RootGateState::initState() {
    keep(env_.observeLifecycle([this](framework::AppLifecycleState state) {
        if (mounted()) onLifecycleChanged(state);
    }));
    signOutHook().set(this, [this] { return signOutAndRebuild(); });
    keep(env_.releaseWarning->listen([this] {
        if (mounted() && env_.showReleaseWarningIfDue) env_.showReleaseWarningIfDue(screen());
    }));
    // A service that does not answer is told once the veil has gone, so the user sees it.
    keep(serviceReach().state().listen(guarded([this] { followServiceReach(); })));
    keep(splashOverlayState()->listen(guarded([this] { followServiceReach(); })));
    attempt([this] { env_.appConnections->load(true); });
    attempt([this] { env_.loadMeasurePreferences(); });
    // The window is drawn before the stored session is read.
    afterThisFrame([this] { runStartup(); });
}

void RootGateState::build() {
    // The shell is kept across rebuilds, so its pages and their state survive a sign-out. `shell_`
    // is a QPointer: should the widget be deleted elsewhere, the next build makes a new one.
    if (shell_) {
        // The shell reads what changed (the session after a sign-out) when told to update.
        if (auto* page = qobject_cast<framework::Screen*>(shell_)) page->configurationChanged();
        return;
    }
    auto signOut = guarded([this] { signOutAndRebuild(); });
    shell_ = env_.shellBuilder(screen(), [signOut]() mutable { signOut(); });
    // With no shell the gate stays empty; the next build tries again, and update checks are
    // refused until one exists.
    if (!shell_) return;
    QLayout* layout = screen()->layout();
    if (!layout) {
        layout = new QVBoxLayout(screen());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(shell_);
}

void RootGateState::dispose() {
    cancelRefreshTimer();
    // Clears the hook only if it is still this gate's, so a gate that registered later keeps its
    // own.
    signOutHook().clearIf(this);
}

void RootGateState::runStartup() {
    if (startupRan_) return;
    // Set before any step runs, so a step that leads back here cannot start the sequence twice.
    startupRan_ = true;
    cancelRefreshTimer();
    reloadSession();
    offerNotifications();
    attempt([this] {
        env_.appConnections->load(true);
        env_.appConnections->restartRefreshTimer();
    });
    if (env_.refreshServerRecords) attempt([this] { env_.refreshServerRecords(); });
    attempt([this] {
        env_.mapHub->refreshConfig();
        env_.mapHub->restartMaintenanceTimer();
    });
    refreshTimer_ = env_.timers->periodic(
        std::chrono::duration_cast<std::chrono::milliseconds>(kUpdateCheckPeriod),
        guarded([this] { runUpdateCheck(false); }));
    // Forced, so the first check does not depend on the stored moment; the timer's checks do.
    runUpdateCheck(true);
}

QString RootGateState::unreachableMessage() {
    return QString::fromStdString(offlineMessage());
}

void RootGateState::followServiceReach() {
    const ServiceReach reach = serviceReach().value();
    framework::MessageHost* host = appMessengerKey().currentWidget();
    if (!host) host = framework::MessageHost::maybeOf(screen());
    if (reach != ServiceReach::unreachable) {
        // Any state other than unreachable ends the current loss, so the next one is told afresh.
        unreachableTold_ = false;
        // The service answers again: a word that it cannot be reached would now mislead.
        QWidget* bar = host ? host->currentBar() : nullptr;
        // Only an actual answer takes the bar away, and only when the bar now showing is this one;
        // another message is left alone.
        if (reach == ServiceReach::answering && bar &&
            bar->objectName() == QLatin1String(kUnreachableKey)) {
            host->hideCurrentSnackBar();
        }
        return;
    }
    // Without a host the loss stays unmarked, so a later call can still tell it.
    if (unreachableTold_ || !host) return;
    const auto veil = splashOverlayState();
    // Returning before the flag is set matters: when the veil goes, its listener calls this again
    // and the loss is still untold.
    if (veil->started() && !veil->removed()) return;
    unreachableTold_ = true;
    framework::SnackBar bar;
    bar.key = QString::fromLatin1(kUnreachableKey);
    bar.message = unreachableMessage();
    bar.duration = std::chrono::milliseconds(10000);
    // In the colours of an error toast: white on red, so it reads at once over any page.
    bar.background = QColor(0xDC, 0x26, 0x26);
    bar.textColor = QColor(Qt::white);
    bar.fontFamily = QStringLiteral("SolaimanLipi");
    bar.actionLabel = QStringLiteral("আবার চেষ্টা");
    bar.onAction = guarded([this] { retryService(); });
    host->showSnackBar(std::move(bar));
}

void RootGateState::retryService() {
    // A new try: its failure is a new loss, told again.
    serviceReach().forget();
    attempt([this] { env_.appConnections->load(true); });
    if (env_.refreshServerRecords) attempt([this] { env_.refreshServerRecords(); });
    attempt([this] { env_.mapHub->refreshConfig(); });
}

void RootGateState::cancelRefreshTimer() {
    if (!refreshTimer_) return;
    refreshTimer_->cancel();
    // Dropping the timer makes a second cancel do nothing and refreshTimerActive() false.
    refreshTimer_.reset();
}

bool RootGateState::refreshTimerActive() const {
    return refreshTimer_ && refreshTimer_->isActive();
}

void RootGateState::reloadSession() {
    framework::Future<std::optional<AuthSession>> loaded;
    try {
        loaded = env_.session->loadAuthSession();
    } catch (...) {
        // A throw becomes a finished future without a session, so both kinds of failure take the
        // one path below and the push service is still told.
        loaded = framework::readyFuture(std::optional<AuthSession>());
    }
    loaded.onComplete(guarded([this](const framework::Future<std::optional<AuthSession>>& done) {
        // A failed load counts as no session.
        std::optional<AuthSession> session;
        if (!done.hasError()) session = done.value();
        attempt([&] { env_.push->onSessionChanged(session); });
    }));
}

void RootGateState::offerNotifications() {
    if (offerRunning_) return;
    // Stays set across all the steps below; each way out has to clear it, or no later offer could
    // run.
    offerRunning_ = true;
    afterThisFrame([this] {
        PushRegistration* push = env_.push;
        framework::Future<void> prepared =
            afterEither(push->ready(), [push] { return push->refreshPermission(); });
        // Whether the preparation succeeded is not looked at; the push registration's own state
        // decides.
        prepared.onComplete(guarded([this, push](const framework::Future<void>&) {
            if (!mounted() || !push->available() || push->permissionGranted() ||
                push->offerShown()) {
                offerRunning_ = false;
                return;
            }
            // Marked before the dialog opens, so a program closed while it is showing does not
            // offer again at the next start.
            push->markOfferShown().onComplete(guarded([this, push](const framework::Future<void>&) {
                showNotificationOffer(screen()).onComplete(
                    guarded([this, push](const framework::Future<bool>& answer) {
                        // A dialog that failed counts as a refusal, and permission is asked for
                        // only after a yes.
                        const bool accepted = !answer.hasError() && answer.value();
                        if (!accepted) {
                            offerRunning_ = false;
                            return;
                        }
                        push->allow().onComplete(guarded(
                            [this](const framework::Future<void>&) { offerRunning_ = false; }));
                    }));
            }));
        }));
    });
}

void RootGateState::runUpdateCheck(bool force) {
    if (updateCheckRunning_ || !shell_) return;
    // Taken here and released by finishUpdateCheck(), which each ending below and in fetchUpdate()
    // must reach; otherwise later checks would be refused.
    updateCheckRunning_ = true;
    if (force) {
        fetchUpdate();
        return;
    }
    using Moment = std::optional<std::chrono::microseconds>;
    framework::Future<Moment> last;
    try {
        last = workfolders::lastUpdateCheckMomentIn(env_.appDataFolder);
    } catch (...) {
        last = framework::readyFuture(Moment());
    }
    // An unreadable or absent moment leaves `then` empty, which lets the fetch go ahead.
    last.onComplete(guarded([this](const framework::Future<Moment>& read) {
        Moment then;
        if (!read.hasError()) then = read.value();
        const auto now =
            std::chrono::duration_cast<std::chrono::microseconds>(env_.clock().time_since_epoch());
        // The spacing is one microsecond short of the timer's period: a fetch 1,800,000,000 µs old
        // is asked again, one 1,799,999,999 µs old is not. The shell is tested again because it
        // may have gone during the read.
        if (!shell_ || (then && now - *then <= kUpdateCheckSpacing)) {
            finishUpdateCheck();
            return;
        }
        fetchUpdate();
    }));
}

void RootGateState::fetchUpdate() {
    framework::Future<std::optional<UpdateCheckResult>> check;
    try {
        check = env_.updates->checkForUpdate();
    } catch (...) {
        finishUpdateCheck();
        return;
    }
    check.onComplete(guarded([this](
                                 const framework::Future<std::optional<UpdateCheckResult>>& done) {
        std::optional<UpdateCheckResult> answer;
        if (!done.hasError()) answer = done.value();
        // A failed or empty answer shows nothing; a store installation is updated by the
        // store.
        if (!answer || !mounted() || !shell_ || !answer->available || installedFromStore()) {
            finishUpdateCheck();
            return;
        }
        framework::Future<void> sheet;
        try {
            sheet = showUpdatePrompt(screen(), promptEntryOf(*answer), answer->mandatory,
                                     answer->windowsEntry);
        } catch (const std::exception& e) {
            qWarning("The update sheet could not be shown: %s", e.what());
            finishUpdateCheck();
            return;
        }
        // The check counts as running while the sheet is open, so a timer tick or a resume cannot
        // put a second sheet over it.
        sheet.onComplete(guarded([this](const framework::Future<void>&) { finishUpdateCheck(); }));
    }));
}

void RootGateState::onLifecycleChanged(framework::AppLifecycleState state) {
    switch (state) {
        case framework::AppLifecycleState::hidden:
        case framework::AppLifecycleState::paused:
            // Both states lead here, so passing through hidden and then paused calls pause()
            // twice; resuming restarts the maintenance timer.
            attempt([this] { env_.mapHub->pause(); });
            return;
        case framework::AppLifecycleState::resumed:
            attempt([this] { env_.push->refreshPermission(); });
            attempt([this] { env_.releaseStatus->checkReleaseStatus(); });
            attempt([this] { env_.appConnections->load(false); });
            if (env_.refreshServerRecords) attempt([this] { env_.refreshServerRecords(); });
            attempt([this] {
                env_.mapHub->refreshConfig();
                env_.mapHub->restartMaintenanceTimer();
            });
            reloadSession();
            // Unforced, so switching back to the window often does not fetch each time. The
            // periodic timer is not set again here: after a sign-out it stays stopped.
            runUpdateCheck(false);
            return;
        case framework::AppLifecycleState::inactive:
            return;
    }
}

framework::Future<void> RootGateState::signOutAndRebuild() {
    framework::Promise<void> done;
    auto cancelTimer = guarded([this] { cancelRefreshTimer(); });
    framework::Future<void> signedOut;
    try {
        // The session service receives the timer's cancellation as a callback and decides when to
        // call it.
        signedOut = env_.session->signOut([cancelTimer]() mutable { cancelTimer(); });
    } catch (...) {
        // A sign-out that throws is treated as finished, so the rebuild and the caller's future
        // still follow.
        signedOut = framework::readyFuture();
    }
    auto rebuild = guarded([this] { markNeedsRebuild(); });
    // Only the rebuild is guarded. The promise is completed outside the guard, so a caller waiting
    // on it is answered even if the gate has gone meanwhile.
    signedOut.onComplete([done, rebuild](const framework::Future<void>&) mutable {
        rebuild();
        done.complete();
    });
    return done.future();
}

RootGate::RootGate(QWidget* parent) : RootGate(rootGateEnvironment(), parent) {}

RootGate::RootGate(RootGateEnvironment environment, QWidget* parent)
    : framework::Screen(std::make_unique<RootGateState>(std::move(environment)), parent) {
    framework::setKey(this, QStringLiteral("root-gate"));
}

}  // namespace quillmark
