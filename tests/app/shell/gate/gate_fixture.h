/*
 * Runs the application on a host widget for the gate tests, with services that write their calls
 * into one shared log, so that order can be checked across them. SetUp() builds the services; a
 * test may then swap some of them, calls configure() to build the session and fill the global gate
 * environment, then start(), then settle() to wait for the start-up. The order matters because
 * configure() hands out raw pointers to what the fixture holds at that moment. Clock, timers and
 * lifecycle move only when the test moves them.
 */
#pragma once
// The root gate as the frame's home, started the way the runner starts the application library,
// with the app-wide services replaced by recording stand-ins and hand-fired timers.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "embedding/engine.h"
#include "framework/app_lifecycle.h"
#include "framework/keys.h"
#include "framework/listenable.h"
#include "framework/media_settings.h"
#include "program/app_entry.h"
#include "program/gate/install_root_gate.h"
#include "program/gate/root_gate.h"
#include "program/gate/sign_out_hook.h"
#include "services/client/session_service.h"
#include "shell/root_app_services.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/app/services/client/recording_services.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// The application lifecycle, moved by the test.
class FakeLifecycle : public framework::ChangeNotifier {
  public:
    framework::AppLifecycleState state = framework::AppLifecycleState::resumed;
    // The state is stored before the listeners are told, because they get no argument and read it
    // back. Moving to the current state notifies again.
    void moveTo(framework::AppLifecycleState next) {
        state = next;
        notifyListeners();
    }
};

class RootGateFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        framework::setPlatformDisableAnimations(true);
        // The services object is global, so it is replaced before the gate is installed into it;
        // nothing set by an earlier test carries over.
        rootAppServices() = RootAppServices();
        installRootGate(rootAppServices());
        connections = std::make_unique<RecordingAppConnections>(log);
        hub = std::make_unique<RecordingMapHub>(log);
        PushRegistration::Collaborators pc;
        pc.platform = pushPlatform;
        pc.timers = &timers;
        push = std::make_unique<RecordingPush>(log, std::move(pc));
        native.log = &log;
        updates = std::make_unique<ScriptedUpdateChecker>(log);
        release = std::make_unique<RecordingReleaseStatus>(log);
        view = std::make_unique<QWidget>();
        view->resize(1000, 700);
    }

    // Some tests have already stopped the application, so stopApp() may run a second time here.
    // The view and the globals go only after it, as the running gate uses both.
    void TearDown() override {
        stopApp();
        view.reset();
        pumpTurns();
        rootAppServices() = RootAppServices();
        rootGateEnvironment() = RootGateEnvironment();
        framework::setPlatformDisableAnimations(false);
    }

    // Replaces the push registration with one on `platform` (before configure()).
    void usePushPlatform(std::shared_ptr<PushMessagingPlatform> platform) {
        pushPlatform = std::move(platform);
        PushRegistration::Collaborators pc;
        pc.platform = pushPlatform;
        pc.timers = &timers;
        // This destroys the former registration. After configure() the session service and the
        // environment would be left with a pointer to it.
        push = std::make_unique<RecordingPush>(log, std::move(pc));
    }

    // Builds the session service and the gate's environment; `nativeCall` empty means the real
    // channels on the messenger given to start().
    void configure(NativeCall nativeCall = {}) {
        SessionService::Collaborators sc;
        sc.native = nativeCall ? nativeCall : NativeCall();
        sc.clock = clock.clock();
        sc.authServer = std::make_shared<RecordingAuthServer>(log);
        sc.appConnections = connections.get();
        sc.mapHub = hub.get();
        sc.push = push.get();
        sc.userLists = std::make_shared<RecordingUserLists>(log);
        sc.toolSessions = &tools;
        session = std::make_unique<SessionService>(std::move(sc));

        RootGateEnvironment& env = rootGateEnvironment();
        // Clears whatever was set before, so a test that overrides a member of the environment,
        // such as refreshServerRecords, has to do it after configure().
        env = RootGateEnvironment();
        env.appConnections = connections.get();
        env.mapHub = hub.get();
        env.push = push.get();
        env.session = session.get();
        env.updates = updates.get();
        env.releaseStatus = release.get();
        env.releaseWarning = &warning;
        env.loadMeasurePreferences = [this] {
            log.push_back("prefs.load");
            return framework::readyFuture();
        };
        env.timers = &timers;
        env.clock = clock.clock();
        env.appDataFolder = fixedFolder(appFolder.path().toStdString());
        env.observeLifecycle = [this](std::function<void(framework::AppLifecycleState)> observer) {
            // The result of listen() goes back to the gate, which ends the subscription through it
            // when it is disposed.
            return lifecycle.listen([this, observer] { observer(lifecycle.state); });
        };
        // An empty builder leaves the environment's own default in place. A test's builder is
        // copied here, so it must be set before configure().
        if (shellBuilder) env.shellBuilder = shellBuilder;
        env.showReleaseWarningIfDue = [this](QWidget* gate) {
            log.push_back("release.warning");
            warningShownOn = gate;
        };
    }

    void start(embedding::BinaryMessenger* messenger = nullptr) {
        embedding::AppStartInfo info;
        info.view = view.get();
        info.messenger = messenger;
        // A failed assertion leaves only start(), not the test that called it.
        ASSERT_EQ(startApp(&info), 0);
        view->show();
    }

    RootGate* gate() const { return framework::findByKey<RootGate>(view.get(), "root-gate"); }
    RootGateState* gateState() const { return gate() ? gate()->gateState() : nullptr; }

    // Turns the event loop until the start-up has run and its asynchronous steps settled.
    void settle() {
        ASSERT_TRUE(pumpUntil([this] { return gateState() && gateState()->startupRan(); }));
        pumpTurns(10);
    }

    // Entries must match in full: "appConnections.load" does not count
    // "appConnections.load(force)".
    int count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : log) n += e == entry ? 1 : 0;
        return n;
    }
    // Gives the first occurrence, or -1 for an absent entry, which is below every real index.
    std::ptrdiff_t indexOf(const std::string& entry) const {
        const auto found = std::find(log.begin(), log.end(), entry);
        return found == log.end() ? -1 : found - log.begin();
    }

    // Members are destroyed in reverse order, so the log, the clock and the timers stay alive for
    // the services declared below that use them.
    CallLog log;
    FakeClock clock;
    // The app data folder, where the update state keeps the time of the last fetch.
    QTemporaryDir appFolder;
    ManualTimers timers;
    FakeNative native;
    FakeLifecycle lifecycle;
    framework::ValueNotifier<std::optional<ReleaseWarning>> warning;
    QWidget* warningShownOn = nullptr;
    std::shared_ptr<PushMessagingPlatform> pushPlatform;
    std::unique_ptr<RecordingAppConnections> connections;
    std::unique_ptr<RecordingMapHub> hub;
    std::unique_ptr<RecordingPush> push;
    std::unique_ptr<ScriptedUpdateChecker> updates;
    std::unique_ptr<RecordingReleaseStatus> release;
    ToolSessionManager tools;
    // Declared after the services and tools it points to, so it is destroyed before them.
    std::unique_ptr<SessionService> session;
    ShellBuilder shellBuilder;
    std::unique_ptr<QWidget> view;
};

}  // namespace quillmark::testing
