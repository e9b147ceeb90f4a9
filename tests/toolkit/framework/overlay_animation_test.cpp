// The overlay stack, animation controllers, implicit values and the application lifecycle.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "framework/animation_controller.h"
#include "framework/app_lifecycle.h"
#include "framework/media_settings.h"
#include "framework/overlay_stack.h"
#include "framework/tween.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpUntil;
using std::chrono::milliseconds;

TEST(OverlayStack, LayersFillTheStackAndPassThroughLetsClicksReachBelow) {
    ensureApp();
    OverlayStack stack;
    stack.resize(300, 200);
    auto* below = new QPushButton("below");
    int clicks = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++clicks; });
    stack.addLayer(below, true);
    QWidget* glass = stack.addEmptyLayer("glass");
    stack.show();
    EXPECT_EQ(stack.layerCount(), 2);
    // Neither layer was given a size. The stack stretches them over its whole area and does so
    // again when it is resized below.
    EXPECT_EQ(glass->geometry(), stack.rect());
    EXPECT_EQ(below->geometry(), stack.rect());
    EXPECT_FALSE(stack.layerAcceptsInput(glass));
    // The point is the middle of the 300 by 200 stack. childAt passes over widgets that are
    // transparent for the mouse, so it finds the button although the glass layer lies on top.
    EXPECT_EQ(stack.childAt(150, 100), below);  // the empty layer is transparent for the mouse
    QTest::mouseClick(&stack, Qt::LeftButton, {}, QPoint(150, 100));
    // A layer that takes input blocks what lies below it.
    stack.setLayerAcceptsInput(glass, true);
    EXPECT_EQ(stack.childAt(150, 100), glass);
    stack.resize(400, 250);
    EXPECT_EQ(glass->size(), QSize(400, 250));
    stack.removeLayer(glass);
    EXPECT_EQ(stack.layerCount(), 1);
    // With the upper layer removed the button is the one layer left, at index 0.
    EXPECT_EQ(stack.indexOf(below), 0);
}

TEST(AnimationController, RunsOverTimeAndReportsStatus) {
    ensureApp();
    AnimationController c(milliseconds(80));
    std::vector<AnimationStatus> statuses;
    auto sub = c.listenStatus([&](AnimationStatus s) { statuses.push_back(s); });
    // Starts below the range 0 to 1, so the first reported value cannot count as a step back.
    double lastValue = -1;
    bool monotonic = true;
    auto values = c.listen([&] {
        if (c.value() < lastValue) monotonic = false;
        lastValue = c.value();
    });
    auto done = c.forward();
    EXPECT_TRUE(c.isAnimating());
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_DOUBLE_EQ(c.value(), 1.0);
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(c.status(), AnimationStatus::completed);
    // Compared before the reverse run starts, while the list still holds the two statuses of the
    // forward run.
    EXPECT_EQ(statuses,
              (std::vector<AnimationStatus>{AnimationStatus::forward, AnimationStatus::completed}));
    c.reverse();
    ASSERT_TRUE(pumpUntil([&] { return c.status() == AnimationStatus::dismissed; }));
    EXPECT_DOUBLE_EQ(c.value(), 0.0);
}

TEST(AnimationController, ZeroLengthWhenTheHostDisablesAnimations) {
    ensureApp();
    QWidget host;
    // The settings hang on the host widget, and the controller finds them because it is given that
    // host. The last field disables animations.
    MediaSettingsHost media(&host, MediaSettings{QSizeF(100, 100), 1.0, true});
    AnimationController c(milliseconds(5000), &host);
    // The 5000 ms shrink to zero, so the run is over when forward returns and no event loop turn
    // is needed.
    c.forward();
    EXPECT_FALSE(c.isAnimating());
    EXPECT_DOUBLE_EQ(c.value(), 1.0);  // at once
    EXPECT_EQ(c.status(), AnimationStatus::completed);
    EXPECT_EQ(c.effectiveDuration(milliseconds(300)), milliseconds(0));
    // The settings are looked up again on a later question: once animations are allowed, the same
    // 300 ms come back unchanged.
    media.setValue(MediaSettings{QSizeF(100, 100), 1.0, false});
    EXPECT_EQ(c.effectiveDuration(milliseconds(300)), milliseconds(300));
}

TEST(AnimationController, RepeatsUntilStopped) {
    ensureApp();
    AnimationController c(milliseconds(20));
    int turns = 0;
    auto sub = c.listenStatus([&](AnimationStatus s) {
        // A repeating run has no end to wait for, so the test counts the turns back. Two of them
        // show that it went on after the first round trip.
        if (s == AnimationStatus::reverse) ++turns;
    });
    c.repeat(true);
    ASSERT_TRUE(pumpUntil([&] { return turns >= 2; }));
    c.stop();
    EXPECT_FALSE(c.isAnimating());
}

// While a test holds the clock, a run stands still however long the event loop turns, and moves
// by exactly what the clock is advanced; let go, it carries on from there on the steady clock.
TEST(AnimationController, AHeldClockMovesARunOnlyAsItIsAdvanced) {
    ensureApp();
    AnimationController linear(milliseconds(200));
    ImplicitValue<double> eased(0.0, milliseconds(100), Curves::easeOutCubic);
    // Held in an optional so that the test can let the clock go halfway through with reset.
    std::optional<HeldAnimationClock> clock(std::in_place);
    linear.forward();
    eased.setTarget(10.0);
    // On the steady clock 60 ms would have moved the 200 ms run to about 0.3. Both values must
    // still be at their start.
    QTest::qWait(60);
    EXPECT_DOUBLE_EQ(linear.value(), 0.0);
    EXPECT_DOUBLE_EQ(eased.value(), 0.0);

    clock->advance(milliseconds(50));
    // 50 of 200 ms is a quarter of the linear run. The eased run is 50 of 100 ms in, so it stands
    // at the curve's value for 0.5, times 10.
    EXPECT_DOUBLE_EQ(linear.value(), 0.25);
    EXPECT_DOUBLE_EQ(eased.value(), 10.0 * Curves::easeOutCubic.transform(0.5));
    clock->advance(milliseconds(50));
    // Now 100 ms have passed: half of the linear run, and the whole of the eased one, which ends
    // at its target.
    EXPECT_DOUBLE_EQ(linear.value(), 0.5);
    EXPECT_DOUBLE_EQ(eased.value(), 10.0);
    EXPECT_FALSE(eased.isAnimating());
    // A run started while the clock is held starts from where it stands.
    eased.setTarget(0.0);
    // The new eased run takes the full 100 ms from here to 0. The linear one reaches 200 of 200 ms
    // in the same step.
    clock->advance(milliseconds(100));
    EXPECT_DOUBLE_EQ(eased.value(), 0.0);
    EXPECT_DOUBLE_EQ(linear.value(), 1.0);
    EXPECT_EQ(linear.status(), AnimationStatus::completed);

    linear.reverse();
    // The way back takes 200 ms as well, so 100 ms lead from 1.0 to 0.5.
    clock->advance(milliseconds(100));
    EXPECT_DOUBLE_EQ(linear.value(), 0.5);
    // Waits longer than the 100 ms the run has left. If the time spent held were counted on
    // release, the run would be finished and the checks below would fail.
    QTest::qWait(120);
    clock.reset();
    EXPECT_DOUBLE_EQ(linear.value(), 0.5);
    EXPECT_TRUE(linear.isAnimating());
    ASSERT_TRUE(pumpUntil([&] { return linear.status() == AnimationStatus::dismissed; }));
}

TEST(ImplicitValue, GlidesFromWhereItIsToTheNewTarget) {
    ensureApp();
    ImplicitValue<double> v(0.0, milliseconds(60), Curves::easeOutCubic);
    auto done = v.setTarget(10.0);
    EXPECT_DOUBLE_EQ(v.target(), 10.0);
    // The glide has started but not arrived; the target is known at once while the value follows
    // over 60 ms.
    EXPECT_LT(v.value(), 10.0);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_DOUBLE_EQ(v.value(), 10.0);
    // jumpTo sets the value without a glide, so it can be read back on the next line.
    v.jumpTo(3.0);
    EXPECT_DOUBLE_EQ(v.value(), 3.0);

    ImplicitValue<QColor> colour(QColor(Qt::black), milliseconds(0));
    colour.setTarget(QColor(Qt::white));
    EXPECT_EQ(colour.value(), QColor(Qt::white));  // zero length: at once
    // Colours are mixed channel by channel: halfway from 0 to 200, 100 and 50 gives 100, 50 and
    // 25.
    EXPECT_EQ(lerp(QColor(0, 0, 0), QColor(200, 100, 50), 0.5), QColor(100, 50, 25));
}

TEST(AppLifecycle, FollowsThePlatformStates) {
    ensureApp();
    AppLifecycle& lifecycle = AppLifecycle::instance();
    std::vector<AppLifecycleState> seen;
    auto sub = lifecycle.observe([&](AppLifecycleState s) { seen.push_back(s); });
    // The lifecycle is one object shared by the whole test program, so its state may come from
    // earlier use. Going to active first and clearing the list gives a known start.
    lifecycle.applyPlatformState(Qt::ApplicationActive);
    seen.clear();
    lifecycle.applyPlatformState(Qt::ApplicationHidden);
    lifecycle.applyPlatformState(Qt::ApplicationSuspended);
    lifecycle.applyPlatformState(Qt::ApplicationSuspended);  // no change, no call
    lifecycle.applyPlatformState(Qt::ApplicationInactive);
    lifecycle.applyPlatformState(Qt::ApplicationActive);
    // Five states go in and four come out: the second suspended one repeats the first and is not
    // reported.
    EXPECT_EQ(seen, (std::vector<AppLifecycleState>{
                        AppLifecycleState::hidden, AppLifecycleState::paused,
                        AppLifecycleState::inactive, AppLifecycleState::resumed}));
    EXPECT_STREQ(appLifecycleStateName(AppLifecycleState::paused), "AppLifecycleState.paused");
}
