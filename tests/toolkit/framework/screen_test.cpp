// Screens: lifecycle order, mounted checks, coalesced rebuilds, owned timers, dependencies.
#include "framework/screen.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "framework/scope.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using std::chrono::milliseconds;

namespace {

// Points to the log of the running test and is null between tests, when states write nothing.
std::vector<std::string>* journal = nullptr;

// Logs its lifecycle calls as "name:step", so the order across several screens can be read from
// one list.
class RecordingState : public ScreenState {
  public:
    explicit RecordingState(std::string name) : name_(std::move(name)) {}
    int builds = 0;
    ValueNotifier<int>* dependency = nullptr;

  protected:
    void initState() override { log("init"); }
    void didChangeDependencies() override {
        log("deps");
        // Asks again on a change of dependencies, so the pointer follows whichever provider is
        // nearest then.
        dependency = dependOn<ValueNotifier<int>>();
    }
    void didUpdateScreen() override { log("update"); }
    void build() override {
        ++builds;
        log("build");
    }
    void dispose() override { log("dispose"); }

  private:
    void log(const std::string& what) {
        if (journal) journal->push_back(name_ + ":" + what);
    }
    std::string name_;
};

// The screen takes over the state. Without a parent widget the test has to delete the screen
// itself.
Screen* makeScreen(const std::string& name, QWidget* parent = nullptr) {
    return new Screen(std::make_unique<RecordingState>(name), parent);
}

}  // namespace

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        journal = &log;
    }
    // The log is a member of the fixture and ends with it, so the global pointer must not keep its
    // address.
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
};

TEST_F(ScreenTest, LifecycleRunsInOrderAndDisposesChildrenFirst) {
    auto* parent = makeScreen("parent");
    auto* child = makeScreen("child", parent);
    // The screens are never shown here, so they are mounted by hand, the parent first.
    parent->mount();
    child->mount();
    EXPECT_EQ(log, (std::vector<std::string>{"parent:init", "parent:deps", "parent:build",
                                             "child:init", "child:deps", "child:build"}));
    log.clear();
    parent->configurationChanged();
    pumpTurns();
    EXPECT_EQ(log, (std::vector<std::string>{"parent:update", "parent:build"}));
    log.clear();
    // Deletes the child as well. Qt destroys child widgets in the base class destructor, after the
    // parent's own destructor has run, so the child-first order is something the screen must
    // arrange itself.
    delete parent;
    EXPECT_EQ(log, (std::vector<std::string>{"child:dispose", "parent:dispose"}));
}

TEST_F(ScreenTest, MountsWhenFirstShown) {
    auto* screen = makeScreen("shown");
    EXPECT_FALSE(screen->isMounted());
    screen->show();
    EXPECT_TRUE(screen->isMounted());
    delete screen;
    EXPECT_EQ(log.back(), "shown:dispose");
}

TEST_F(ScreenTest, RebuildsAreCoalescedToOnePerTurn) {
    auto* screen = makeScreen("s");
    screen->mount();
    auto* state = screen->stateAs<RecordingState>();
    // Taken after mounting, which already builds once.
    const int before = state->builds;
    state->markNeedsRebuild();
    state->setState([] {});
    state->markNeedsRebuild();
    // None of the three requests builds within the call. They share one build on a later turn.
    EXPECT_EQ(state->builds, before);
    pumpTurns();
    EXPECT_EQ(state->builds, before + 1);
    delete screen;
}

TEST_F(ScreenTest, GuardedCallbacksAndTimersStopAtDispose) {
    auto* screen = makeScreen("s");
    screen->mount();
    auto* state = screen->state();
    int ran = 0;
    auto later = state->guarded([&] { ++ran; });
    // The event loop does not turn before the unmount below, so the timer is still waiting then
    // and the count of 1 comes from the direct call.
    const auto timer = state->startTimer(milliseconds(5), [&] { ++ran; });
    EXPECT_TRUE(state->isTimerActive(timer));
    later();
    EXPECT_EQ(ran, 1);
    screen->unmount();
    EXPECT_FALSE(state->mounted());
    later();
    // The condition never holds, so this is a plain wait of about 40 ms, well past the 5 ms of the
    // timer.
    pumpUntil([] { return false; }, 40);
    EXPECT_EQ(ran, 1);  // neither the guarded callback nor the timer ran after dispose
    delete screen;
    later();  // the state is gone; still safe
    EXPECT_EQ(ran, 1);
}

TEST_F(ScreenTest, AfterThisFrameSkipsUnmountedStates) {
    auto* a = makeScreen("a");
    auto* b = makeScreen("b");
    a->mount();
    b->mount();
    int ran = 0;
    // The steps of 1 and 10 make the sum tell which callbacks ran: 1 means that of a alone, 11
    // would mean both.
    a->state()->afterThisFrame([&] { ran += 1; });
    b->state()->afterThisFrame([&] { ran += 10; });
    // Deleted while its callback is still queued. The callback must be dropped, as the state it
    // belongs to is gone.
    delete b;
    pumpTurns();
    EXPECT_EQ(ran, 1);
    delete a;
}

TEST_F(ScreenTest, DependencyNotificationCallsDidChangeDependenciesAndRebuilds) {
    QWidget root;
    ValueNotifier<int> provided(0);
    provide<ValueNotifier<int>>(&root, &provided);
    auto* screen = makeScreen("dep");
    auto* holder = new QWidget(&root);
    // Placed under the holder before mounting, so the lookup made during the mount climbs through
    // it to the provider on root.
    screen->setParent(holder);
    screen->mount();
    auto* state = screen->stateAs<RecordingState>();
    EXPECT_EQ(state->dependency, &provided);
    log.clear();
    provided.setValue(5);
    provided.setValue(6);
    pumpTurns();
    // Two changes in one turn lead to one call for the dependencies and one build.
    EXPECT_EQ(log, (std::vector<std::string>{"dep:deps", "dep:build"}));
    delete screen;
    provided.setValue(7);  // the dropped listener does not reach a disposed state
    pumpTurns();
    // Nothing was logged after the dispose entry, so the change to 7 did not reach the state.
    EXPECT_EQ(log.back(), "dep:dispose");
}

TEST(Scope, FindsTheNearestProviderAbove) {
    ensureApp();
    QWidget root;
    auto* middle = new QWidget(&root);
    auto* leaf = new QWidget(middle);
    int outer = 1, inner = 2;
    EXPECT_EQ(Scope<int>::maybeOf(leaf), nullptr);
    // of throws when there is no provider, while maybeOf answers null for the same lookup.
    EXPECT_THROW(Scope<int>::of(leaf), std::logic_error);
    provide<int>(&root, &outer);
    EXPECT_EQ(Scope<int>::maybeOf(leaf), &outer);
    provide<int>(middle, &inner);
    EXPECT_EQ(&Scope<int>::of(leaf), &inner);
    // The search starts at the widget itself and goes up, so root finds its own value and not the
    // one set on middle below it.
    EXPECT_EQ(Scope<int>::maybeOf(&root), &outer);
    // Providing null withdraws the value on middle, and the leaf sees the outer one again.
    provide<int>(middle, static_cast<int*>(nullptr));
    EXPECT_EQ(Scope<int>::maybeOf(leaf), &outer);
    EXPECT_EQ(Scope<double>::maybeOf(leaf), nullptr);  // by type
}
