// The root gate: its place as the frame's home, the start-up after the first frame, the refresh
// timers, the lifecycle, sign-out, tear-down and the sign-out hook.
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "framework/message_host.h"
#include "gate_fixture.h"
#include "program/program_name_page.h"
#include "services/client/http_client.h"
#include "services/client/service_reach.h"

using namespace quillmark;
using namespace std::chrono_literals;
using framework::AppLifecycleState;
using framework::findByKey;
using quillmark::testing::CallLog;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Logs the first paint of a widget.
class PaintSpy : public QObject {
  public:
    // The filter has to be installed before the view is shown, or the first paint would be missed.
    PaintSpy(QWidget* watched, CallLog& log) : log_(log) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Later repaints are ignored, which keeps their number, which depends on the platform, out
        // of the log.
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            log_.push_back("paint");
        }
        // False passes the event on, so the watched widget still gets it and paints as usual.
        return false;
    }

  private:
    CallLog& log_;
    bool painted_ = false;
};

// A shell page that counts the updates the gate sends it and keeps the sign-out callback.
class CountingShellState : public framework::ScreenState {
  public:
    int updates = 0;

  protected:
    // Counts updates of an existing shell, not its creation, so the count is 0 until the gate
    // rebuilds.
    void didUpdateScreen() override { ++updates; }
};

// Q_OBJECT in a .cpp file needs the generated .moc included at the end of that file; without it
// the class does not link.
class CountingShell : public framework::Screen {
    Q_OBJECT
  public:
    // In the initialiser list the inner signOut is the parameter and the outer one the member. The
    // callback is kept public so that a test can call it as a button on the page would.
    CountingShell(std::function<void()> signOut, QWidget* parent)
        : framework::Screen(std::make_unique<CountingShellState>(), parent),
          signOut(std::move(signOut)) {
        framework::setKey(this, "test-shell");
    }
    int updates() const { return stateAs<CountingShellState>()->updates; }
    std::function<void()> signOut;
};

}  // namespace

class RootGateTest : public quillmark::testing::RootGateFixture {
  protected:
    CountingShell* shell() const { return findByKey<CountingShell>(view.get(), "test-shell"); }
    // Must be called before configure(), which copies the builder into the environment. The new
    // shell is owned by its Qt parent.
    void useCountingShell() {
        shellBuilder = [](QWidget* parent, std::function<void()> signOut) -> QWidget* {
            return new CountingShell(std::move(signOut), parent);
        };
    }
};

TEST_F(RootGateTest, IsTheFramesHomeAndShowsTheProgramNamePageInPlaceOfTheShell) {
    configure(native.call());
    start();
    ASSERT_NE(gate(), nullptr);
    EXPECT_NE(findByKey<ProgramNamePage>(gate(), "program-name-page"), nullptr);
    EXPECT_EQ(gateState()->shell(), findByKey<QWidget>(gate(), "program-name-page"));
    EXPECT_TRUE(signOutHook().isSet());
    // The owner recorded with the hook is what later lets the gate remove its own hook and leave a
    // foreign one alone.
    EXPECT_EQ(signOutHook().owner(), gateState());
}

TEST_F(RootGateTest, InitialisationLoadsWhileStartUpWaitsForTheFirstFrame) {
    configure(native.call());
    // The spy must see the gate's first paint: it watches the host view's subtree root.
    PaintSpy spy(view.get(), log);
    start();
    ASSERT_NE(gateState(), nullptr);
    // The test has not turned the event loop yet, so the log holds just what ran inside start().
    // The exact comparison also shows that no paint has happened.
    EXPECT_EQ(log, (CallLog{"appConnections.load(force)", "prefs.load"}))
        << "nothing of the start-up runs during the initialisation";
    EXPECT_FALSE(gateState()->startupRan());

    settle();
    const CallLog expected{"quillmark/auth_store.load",          "appConnections.load(force)",
                           "appConnections.restartRefreshTimer", "mapHub.refreshConfig",
                           "mapHub.restartMaintenanceTimer",     "updates.check"};
    // "appConnections.load(force)" is logged twice, once by the initialisation and once by the
    // start-up. Reading the session store is the first start-up step, so the six entries are taken
    // from there and the earlier load does not interfere.
    const auto first = indexOf("quillmark/auth_store.load");
    ASSERT_GE(first, 0);
    EXPECT_EQ(CallLog(log.begin() + first, log.begin() + first + 6), expected)
        << "the start-up steps are started in order, none awaited";
    EXPECT_LT(indexOf("paint"), first) << "the window is drawn before the session is read";
    // The session is handed to the push registration only after the store has answered, so this
    // entry is checked for its place after the read and not as part of the fixed sequence.
    EXPECT_GT(indexOf("push.onSessionChanged(none)"), first);
    EXPECT_GT(indexOf("push.refreshPermission"), indexOf("updates.check"))
        << "the offer waits for the end of the frame";
    EXPECT_EQ(count("updates.check"), 1);
    // 1800 s is the thirty-minute refresh timer; exactly one may be active, or the update check
    // would run more often.
    EXPECT_EQ(timers.activeCount(1800s), 1);
    EXPECT_TRUE(gateState()->refreshTimerActive());
    EXPECT_FALSE(gateState()->notificationOfferRunning());
    EXPECT_EQ(findByKey<QWidget>(view.get(), "push-offer-dialog"), nullptr)
        << "push messages are not available on this desktop";
}

TEST_F(RootGateTest, SessionStoreAnsweringNotImplementedCountsAsSignedOut) {
    embedding::MessageHub channels;
    embedding::MethodChannel store(&channels.platformSide(), "quillmark/auth_store");
    // Answers each method with "not implemented", as a platform without a session store would, and
    // logs the name so that the test can see that the call arrived.
    store.setMethodCallHandler(
        [&](const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
            log.push_back("native " + call.method);
            result->notImplemented();
        });
    configure();  // the real channels
    start(&channels.appSide());
    settle();
    // The missing store is treated as an empty one: the push registration is told once that there
    // is no session, and no error stops the start-up.
    ASSERT_TRUE(pumpUntil([&] { return count("push.onSessionChanged(none)") == 1; }));
    EXPECT_EQ(count("native load"), 1);
    EXPECT_EQ(count("updates.check"), 1) << "the start-up goes on";
    EXPECT_TRUE(gateState()->refreshTimerActive());
    store.setMethodCallHandler(nullptr);
    // The hub is a local variable and the application uses its messenger. Both are shut down here
    // because TearDown() runs after the hub has been destroyed.
    stopApp();
    channels.shutdown();
}

// Here nothing is registered on the channel, so the call finds no receiver at all. The outcome
// must be the same as for a handler that declines it.
TEST_F(RootGateTest, SessionStoreWithoutHandlerCountsAsSignedOut) {
    embedding::MessageHub channels;
    configure();
    start(&channels.appSide());
    settle();
    ASSERT_TRUE(pumpUntil([&] { return count("push.onSessionChanged(none)") == 1; }));
    stopApp();
    channels.shutdown();
}

TEST_F(RootGateTest, StoredSessionIsHandedToThePushRegistration) {
    embedding::EncodableMap stored;
    stored[embedding::EncodableValue("authHeader")] = embedding::EncodableValue("Bearer s");
    stored[embedding::EncodableValue("email")] = embedding::EncodableValue("u@x.bd");
    // The expiry lies 60 seconds after the fake clock's time, not the real one, so the session is
    // still valid whenever the test runs.
    stored[embedding::EncodableValue("expiresAtMillis")] =
        embedding::EncodableValue(static_cast<int64_t>(epochMillis(clock.now) + 60'000));
    native.answer("quillmark/auth_store.load", embedding::EncodableValue(stored));
    configure(native.call());
    start();
    settle();
    ASSERT_TRUE(pumpUntil([&] { return count("push.onSessionChanged(u@x.bd)") == 1; }));
}

TEST_F(RootGateTest, RefreshTimerRunsTheUpdateCheckEveryThirtyMinutes) {
    configure(native.call());
    start();
    settle();
    EXPECT_EQ(count("updates.check"), 1);
    // An unforced check first reads when the last fetch was (none is recorded here).
    EXPECT_EQ(timers.fire(1800s), 1);
    EXPECT_TRUE(pumpUntil([&] { return count("updates.check") == 2; }));
    // A check that is still running makes the next one be refused, so the timer is fired again
    // only after the mark has cleared.
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
    EXPECT_EQ(timers.fire(1800s), 1) << "periodic: it fires again";
    EXPECT_TRUE(pumpUntil([&] { return count("updates.check") == 3; }));
}

// The last fetch is recorded to the microsecond, and the spacing of unforced checks is measured
// to the microsecond too: a record's digits beyond the millisecond neither hide nor add time.
TEST_F(RootGateTest, AnUnforcedCheckMeasuresTheSpacingFromTheRecordedMicrosecond) {
    struct Case {
        int recordedMicros;  // beyond the whole millisecond of the record
        // Microseconds since the record; the required spacing of 1800 s is 1'800'000'000.
        std::int64_t sinceRecord;
        int checks;
    };
    // Each pair stands one microsecond before the spacing and exactly on it: the first must not
    // check, the second must. Dropping the 456 µs of the record would make 1'799'999'999 look like
    // 1'800'000'455 and start a check too early.
    const std::vector<Case> cases = {
        {456, 1'799'999'999, 0}, {456, 1'800'000'000, 1}, {789, 1'799'999'999, 0},
        {789, 1'800'000'000, 1}, {0, 1'799'999'999, 0},
    };
    configure(native.call());
    start();
    settle();
    // The check made at start-up has to end first, or its running mark would refuse the ones under
    // test.
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
    const std::int64_t recordMillis = epochMillis(clock.now) - 3'600'000;
    // The text is made in local time and carries no zone, so the reader has to take it as local
    // time for the spacing to come out right.
    QString recorded = QDateTime::fromMSecsSinceEpoch(recordMillis, Qt::LocalTime)
                           .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    for (const Case& c : cases) {
        // The extra digits follow the milliseconds directly, giving six decimals such as "…zzz"
        // and then "456". For 0 the text keeps three decimals, so both lengths are read.
        const QString text =
            c.recordedMicros ? recorded + QString::number(c.recordedMicros).rightJustified(3, u'0')
                             : recorded;
        QFile state(appFolder.path() + QStringLiteral("/update_state.json"));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
        state.write(QByteArray("{\"last_check\":\"") + text.toUtf8() + "\"}");
        state.close();
        // The clock is put at the record plus the case's spacing, with the record's microseconds
        // included; the real time plays no part.
        clock.now = SystemTime(
            std::chrono::microseconds(recordMillis * 1000 + c.recordedMicros + c.sinceRecord));
        // The log grows over all cases, so only the difference from this count belongs to the
        // current one.
        const int before = count("updates.check");
        ASSERT_EQ(timers.fire(1800s), 1);
        ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
        // The extra turns give a check that should not have started the time to reach the log.
        pumpTurns();
        EXPECT_EQ(count("updates.check") - before, c.checks)
            << text.toStdString() << " and " << c.sinceRecord << " µs later";
    }
}

TEST_F(RootGateTest, ASecondUpdateCheckIsRefusedWhileOneRuns) {
    // The checker now keeps its result back, so the start-up check stays open until the test
    // completes held[0].
    updates->hold = true;
    configure(native.call());
    start();
    settle();
    ASSERT_EQ(count("updates.check"), 1);
    EXPECT_TRUE(gateState()->updateCheckRunning());
    // The timer and the two resumes below all ask for a check while the first is open; none may
    // start another, nor be remembered and run later.
    timers.fire(1800s);
    lifecycle.moveTo(AppLifecycleState::inactive);
    lifecycle.moveTo(AppLifecycleState::resumed);
    lifecycle.moveTo(AppLifecycleState::inactive);
    lifecycle.moveTo(AppLifecycleState::resumed);
    pumpTurns();
    EXPECT_EQ(count("updates.check"), 1) << "two quick resumes run one check";

    // Once the held check is complete the mark clears, and the next firing of the timer is
    // accepted again.
    updates->held[0].complete(std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
    timers.fire(1800s);
    EXPECT_TRUE(pumpUntil([&] { return count("updates.check") == 2; }));
}

TEST_F(RootGateTest, FailedUpdateCheckClearsTheRunningMarkAndShowsNothing) {
    updates->failing = true;
    configure(native.call());
    start();
    settle();
    // The mark must clear on failure as well; otherwise one failed check would block the later
    // ones for as long as the gate lives.
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
    EXPECT_EQ(findByKey<QWidget>(view.get(), "update-sheet"), nullptr);
    updates->failing = false;
    timers.fire(1800s);
    EXPECT_TRUE(pumpUntil([&] { return count("updates.check") == 2; }));
}

TEST_F(RootGateTest, ResumeRefreshesInOrderAndPauseRestsTheMapHub) {
    configure(native.call());
    start();
    settle();
    lifecycle.moveTo(AppLifecycleState::inactive);
    // Inactive alone, such as a loss of focus, must not rest the map hub.
    EXPECT_TRUE(log.back() != "mapHub.pause");
    log.clear();

    lifecycle.moveTo(AppLifecycleState::resumed);
    // These entries are written during moveTo() itself, so no event loop turn is needed. The load
    // is not forced here, unlike the one at start-up.
    EXPECT_EQ(log, (CallLog{"push.refreshPermission", "release.check", "appConnections.load",
                            "mapHub.refreshConfig", "mapHub.restartMaintenanceTimer",
                            "quillmark/auth_store.load"}));
    // The update check follows once the time of the last fetch is read.
    EXPECT_TRUE(pumpUntil([&] { return count("updates.check") == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return count("push.onSessionChanged(none)") == 1; }))
        << "the reloaded session is handed over";

    log.clear();
    lifecycle.moveTo(AppLifecycleState::hidden);
    lifecycle.moveTo(AppLifecycleState::paused);
    lifecycle.moveTo(AppLifecycleState::inactive);
    // Hidden and paused each rest the hub, and inactive adds nothing, hence two entries from three
    // moves.
    EXPECT_EQ(log, (CallLog{"mapHub.pause", "mapHub.pause"}));
}

TEST_F(RootGateTest, SignOutStopsTheTimersAndRebuildsTheShell) {
    useCountingShell();
    configure(native.call());
    start();
    settle();
    ASSERT_NE(shell(), nullptr);
    ASSERT_TRUE(gateState()->refreshTimerActive());
    log.clear();

    shell()->signOut();
    // The callback returns nothing to wait for, so the rebuilt shell, which comes after the
    // sign-out steps, is the sign of the end.
    ASSERT_TRUE(pumpUntil([&] { return shell()->updates() == 1; }));
    EXPECT_FALSE(gateState()->refreshTimerActive());
    EXPECT_EQ(timers.activeCount(1800s), 0);
    // The timers stop and the map hub is reset before the session goes, so no refresh starts
    // halfway. The push registration is told next, then the store is cleared and the avatar
    // removed, and the user's lists come last.
    EXPECT_EQ(log, (CallLog{"appConnections.stopRefreshTimer", "mapHub.reset",
                            "push.onSessionChanged(none)", "quillmark/auth_store.load",
                            "quillmark/auth_store.clear", "quillmark/avatar.removeAvatar",
                            "lists.mouza", "lists.pinned", "lists.recent"}));
    pumpTurns();
    EXPECT_EQ(count("updates.check"), 0) << "the timers stay stopped until the next start-up";

    // The first pair of brackets fetches the hook, the second runs it. Unlike the shell's callback
    // it gives a future, and signing out a second time must work as well.
    auto viaHook = signOutHook()();
    ASSERT_TRUE(pumpUntil([&] { return viaHook.isCompleted(); }));
    EXPECT_EQ(shell()->updates(), 2) << "the hook runs the gate's sign-out";
}

TEST_F(RootGateTest, DisposingTheGateDuringSignOutIsSafe) {
    useCountingShell();
    configure(native.call());
    start();
    settle();
    // Set only after settle(), because the start-up hands a session over too and would be held by
    // it. From here the sign-out stops at the push registration.
    push->holdSessionChanges = true;
    auto signedOut = signOutHook()();
    ASSERT_TRUE(pumpUntil([&] { return push->held.size() == 1; }));

    // The gate is destroyed while its sign-out is waiting. The hook must go at once, so that
    // nobody can call into the gate.
    stopApp();
    EXPECT_FALSE(signOutHook().isSet());
    // The sign-out now goes on without a gate and may not touch it or its shell. The list of
    // recent items is its last logged step, so finding it shows that the rest ran to the end.
    push->held[0].complete();
    ASSERT_TRUE(pumpUntil([&] { return signedOut.isCompleted(); }));
    EXPECT_EQ(count("lists.recent"), 1) << "the sign-out itself completes";
}

TEST_F(RootGateTest, DisposeCancelsTheTimerAndStopsListening) {
    configure(native.call());
    start();
    settle();
    // Checked first, since the absence of listeners after stopApp() would prove nothing if there
    // had been none.
    ASSERT_TRUE(lifecycle.hasListeners());
    ASSERT_TRUE(warning.hasListeners());
    stopApp();
    EXPECT_EQ(timers.activeCount(1800s), 0);
    EXPECT_FALSE(signOutHook().isSet());
    EXPECT_FALSE(lifecycle.hasListeners());
    EXPECT_FALSE(warning.hasListeners());
    log.clear();
    // Both sources still exist and still notify; an empty log shows that neither reaches the
    // disposed gate.
    lifecycle.moveTo(AppLifecycleState::resumed);
    warning.setValue(ReleaseWarning{"r", "m", "", std::nullopt});
    EXPECT_TRUE(log.empty());
}

TEST_F(RootGateTest, HookOfAnotherOwnerIsLeftInPlace) {
    configure(native.call());
    start();
    settle();
    int other = 0;
    // Takes the hook over from the gate, with the address of a local variable serving as the
    // owner's identity. Disposing the gate must then compare owners and not simply empty the hook.
    signOutHook().set(&other, [] { return framework::readyFuture(); });
    stopApp();
    EXPECT_EQ(signOutHook().owner(), &other);
    // The hook is global, so its new owner removes it before the local variable goes out of scope.
    signOutHook().clearIf(&other);
    EXPECT_FALSE(signOutHook().isSet());
}

TEST_F(RootGateTest, EveryReleaseWarningChangeReachesTheWarningDialog) {
    configure(native.call());
    start();
    settle();
    warning.setValue(ReleaseWarning{"rule-1", "নতুন সংস্করণ", "", std::nullopt});
    EXPECT_EQ(count("release.warning"), 1);
    EXPECT_EQ(warningShownOn, gate());
    // A cleared warning is passed on like a new one: the gate does not look at the value, and the
    // function it calls decides what to show.
    warning.setValue(std::nullopt);
    EXPECT_EQ(count("release.warning"), 2);
}

TEST_F(RootGateTest, ServerRecordsRefreshAfterTheAppConnectionsAtStartAndOnResume) {
    configure(native.call());
    // Set after configure(), which resets the environment, and before start().
    rootGateEnvironment().refreshServerRecords = [this] { log.push_back("serverRecords"); };
    start();
    EXPECT_EQ(count("serverRecords"), 0) << "nothing runs before the first frame";
    settle();
    ASSERT_EQ(count("serverRecords"), 1);
    // The records are refreshed between the app connections and the map hub, both here and on
    // resume, where the entry must follow the load directly.
    EXPECT_GT(indexOf("serverRecords"), indexOf("appConnections.restartRefreshTimer"));
    EXPECT_LT(indexOf("serverRecords"), indexOf("mapHub.refreshConfig"));

    log.clear();
    lifecycle.moveTo(AppLifecycleState::resumed);
    EXPECT_EQ(count("serverRecords"), 1);
    EXPECT_EQ(indexOf("serverRecords"), indexOf("appConnections.load") + 1);
}

// The service's reach as the network client records it: a loss is told once in a bar with a way
// to try again, the try asks the service again and a new loss is told again, and the word goes
// once the service answers.
TEST_F(RootGateTest, AServiceGivingNoReplyIsToldOnceWithARetryAndTheWordGoesWhenItAnswers) {
    configure(native.call());
    start();
    settle();
    const std::string origin = "http://service.test:8080";
    // Only addresses under the watched origin change the reach, so this has to come before the
    // first record().
    serviceReach().watch(origin);
    HttpResponse lost;
    lost.failure = HttpFailure::offline;
    HttpResponse answered;
    // 404 is chosen to show that an error status still proves the service was reached; only a
    // missing reply counts as a loss.
    answered.status = 404;
    const auto bars = [this] {
        int n = 0;
        for (QWidget* w : view->findChildren<QWidget*>(RootGateState::kUnreachableKey))
            n += w->isVisible() ? 1 : 0;
        return n;
    };

    // Another host's failure, or an address that only begins like the service's, says nothing.
    serviceReach().record("http://tiles.test/1/2/3", lost);
    // The added 0 turns port 8080 into 80800. A plain comparison of the beginning would accept
    // that address, so the match has to end at the end of the origin.
    serviceReach().record(origin + "0/wp-json/x", lost);
    pumpTurns(10);
    EXPECT_EQ(bars(), 0);

    serviceReach().record(origin + "/wp-json/quillmark/v1/app-connections", lost);
    ASSERT_TRUE(pumpUntil([&] { return bars() == 1; }));
    QWidget* bar = view->findChild<QWidget*>(RootGateState::kUnreachableKey);
    auto* text = bar->findChild<QLabel*>("message-text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("সার্ভারে পৌঁছানো যায়নি। ইন্টারনেট দেখে আবার চেষ্টা করুন।"));
    // More requests without a reply are the same loss: no second bar queues behind it.
    serviceReach().record(origin + "/wp-json/quillmark/v1/tool-status", lost);
    // A second bar would show up late, as a queued one, so the loop is turned before the queue is
    // read.
    pumpTurns(10);
    auto* host = framework::MessageHost::maybeOf(bar);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->queuedCount(), 0);

    // Trying again asks the service for what the start asked it for.
    log.clear();
    auto* action = bar->findChild<QWidget*>("message-action");
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(action, Qt::LeftButton, Qt::NoModifier, action->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return bars() == 0; }));
    // The retry forces the load as the start-up does, where a resume would not.
    EXPECT_EQ(count("appConnections.load(force)"), 1);
    EXPECT_EQ(count("mapHub.refreshConfig"), 1);
    // Trying again sets the reach back to unknown. Without that the next failure would be the same
    // loss as before and no bar would appear.
    EXPECT_EQ(serviceReach().value(), ServiceReach::unknown);
    // Its failure is told again.
    serviceReach().record(origin + "/wp-json/quillmark/v1/app-connections", lost);
    ASSERT_TRUE(pumpUntil([&] { return bars() == 1; }));
    // An answer, of any status, takes the word away.
    serviceReach().record(origin + "/wp-json/quillmark/v1/app-connections", answered);
    // The reach changes at once inside record(), while the bar needs some turns of the event loop
    // to go.
    EXPECT_EQ(serviceReach().value(), ServiceReach::answering);
    ASSERT_TRUE(pumpUntil([&] { return bars() == 0; }));

    // The reach is shared by the whole process, so this test's origin is not left watched for the
    // next one.
    serviceReach().watch(std::string());
}

#include "root_gate_test.moc"
