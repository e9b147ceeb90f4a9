// The motion-aware elements: each at level full, light and off, and with the platform's request
// to disable animations; the carousels' timer conditions and pauses; the home entrance's once.
#include "shell/frame/motion_elements.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "fake_timers.h"
#include "framework/media_settings.h"
#include "framework/navigator.h"
#include "framework/scope.h"
#include "shell/frame/auto_carousel.h"
#include "shell/frame/motion_settings.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::ensureApp;
using quillmark::testing::FakeTimers;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

MotionSettings::Environment quietEnvironment() {
    MotionSettings::Environment env;
    env.followLifecycle = false;
    return env;
}

std::vector<QWidget*> labelPages(int count) {
    std::vector<QWidget*> pages;
    for (int i = 0; i < count; ++i) pages.push_back(new QLabel(QString::number(i)));
    return pages;
}

}  // namespace

class MotionElementsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        framework::provide<framework::MotionSource>(window.get(), &settings);
        host = new QWidget(window.get());
        host->setGeometry(0, 0, 400, 300);
        setLevel(MotionPreference::full);
    }
    void TearDown() override {
        window.reset();
        framework::setPlatformDisableAnimations(false);
        HomeEntrance::resetForTests();
        pumpTurns();
    }
    void setLevel(MotionPreference preference) {
        settings.choose(preference);
        pumpTurns(2);
    }

    MotionSettings settings{{}, quietEnvironment()};
    std::unique_ptr<QWidget> window;
    QWidget* host = nullptr;
};

TEST_F(MotionElementsTest, BreathingPulseRunsOnlyAtFullWhileShown) {
    auto* pulse = new BreathingPulse(host);
    EXPECT_FALSE(pulse->isRunning());  // not shown yet
    EXPECT_DOUBLE_EQ(pulse->value(), 1.0);
    window->show();
    pumpTurns();
    EXPECT_TRUE(pulse->isRunning());
    ASSERT_TRUE(pumpUntil([&] { return pulse->value() < 0.99; }));
    EXPECT_GE(pulse->value(), 0.35);

    setLevel(MotionPreference::light);
    EXPECT_FALSE(pulse->isRunning());
    EXPECT_DOUBLE_EQ(pulse->value(), 1.0);

    setLevel(MotionPreference::full);
    EXPECT_TRUE(pulse->isRunning());
    host->hide();
    EXPECT_FALSE(pulse->isRunning());
    EXPECT_DOUBLE_EQ(pulse->value(), 1.0);
}

TEST_F(MotionElementsTest, PlatformDisableAnimationsActsAsLevelOff) {
    framework::setPlatformDisableAnimations(true);
    window->show();
    auto* pulse = new BreathingPulse(host);
    auto* blink = new BlinkFlag(host);
    auto* repeating = new RepeatingPulse(host);
    auto* number = new AnimatedNumber(host, 1);
    EXPECT_FALSE(pulse->isRunning());
    EXPECT_FALSE(blink->isTicking());
    EXPECT_FALSE(repeating->isRunning());
    number->setNumber(50);
    EXPECT_DOUBLE_EQ(number->shown(), 50);
    EXPECT_EQ(settings.level(), MotionLevel::full);
}

TEST_F(MotionElementsTest, AnimatedNumberCountsOnlyAtFull) {
    window->show();
    auto* number = new AnimatedNumber(host, 10);
    number->setNumber(110);
    // Counting starts from the shown value.
    EXPECT_TRUE(number->isAnimating());
    EXPECT_DOUBLE_EQ(number->shown(), 10);
    ASSERT_TRUE(pumpUntil([&] { return !number->isAnimating(); }));
    EXPECT_DOUBLE_EQ(number->shown(), 110);

    setLevel(MotionPreference::light);
    number->setNumber(7);
    EXPECT_FALSE(number->isAnimating());
    EXPECT_DOUBLE_EQ(number->shown(), 7);
}

TEST_F(MotionElementsTest, AnimatedNumberFirstFrameShowsItsNumberWithoutCounting) {
    window->show();
    pumpTurns();
    for (double given : {0.0, 42.5, -7.0}) {
        SCOPED_TRACE(given);
        auto* number = new AnimatedNumber(host, given);
        EXPECT_FALSE(number->isAnimating());
        EXPECT_DOUBLE_EQ(number->shown(), given);
        pumpTurns();
        EXPECT_DOUBLE_EQ(number->shown(), given);
        // Two numbers shown at once keep their own values.
        auto* other = new AnimatedNumber(host, given + 1);
        other->setNumber(given + 100);
        EXPECT_DOUBLE_EQ(number->shown(), given);
        EXPECT_FALSE(number->isAnimating());
        delete other;
        delete number;
    }
}

TEST_F(MotionElementsTest, BlinkFlagTicksAtFullOnly) {
    auto* blink = new BlinkFlag(host);
    EXPECT_TRUE(blink->isTicking());
    blink->flip();
    EXPECT_TRUE(blink->value());
    setLevel(MotionPreference::light);
    EXPECT_FALSE(blink->isTicking());
    EXPECT_FALSE(blink->value());
    setLevel(MotionPreference::full);
    EXPECT_TRUE(blink->isTicking());
}

TEST_F(MotionElementsTest, TimedHintFadesOrShowsStatically) {
    window->show();
    FakeTimers timers;
    auto* hint = new TimedHint(host, timers.arm());
    hint->trigger();
    EXPECT_TRUE(hint->showing());
    EXPECT_FALSE(hint->isStatic());
    ASSERT_TRUE(pumpUntil([&] { return hint->opacity() >= 1.0; }));
    hint->trigger();  // while showing: nothing
    timers.advance(1519ms);
    EXPECT_TRUE(hint->showing());
    timers.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return !hint->showing(); }));
    EXPECT_DOUBLE_EQ(hint->opacity(), 0.0);

    framework::setPlatformDisableAnimations(true);
    hint->trigger();
    EXPECT_TRUE(hint->isStatic());
    EXPECT_DOUBLE_EQ(hint->opacity(), 1.0);
    timers.advance(2399ms);
    EXPECT_TRUE(hint->showing());
    timers.advance(1ms);
    EXPECT_FALSE(hint->showing());

    // Cancelling stops the timer and hides the hint.
    hint->trigger();
    hint->cancel();
    EXPECT_FALSE(hint->showing());
    EXPECT_EQ(timers.armed(), 0);
}

TEST_F(MotionElementsTest, PulsesByLevel) {
    window->show();
    auto* attention = new AttentionPulse(host);
    EXPECT_FALSE(attention->isRunning());
    attention->setTarget(true);
    EXPECT_TRUE(attention->isRunning());
    attention->setTarget(false);
    EXPECT_FALSE(attention->isRunning());
    EXPECT_DOUBLE_EQ(attention->value(), 0.0);

    auto* repeating = new RepeatingPulse(host);
    auto* scaled = new ScaledPulse(host);
    scaled->start();
    EXPECT_TRUE(repeating->isRunning());
    EXPECT_TRUE(scaled->isRunning());
    EXPECT_EQ(scaled->controller().duration(), 1200ms);
    setLevel(MotionPreference::light);
    EXPECT_EQ(scaled->controller().duration(), 600ms);
    EXPECT_TRUE(repeating->isRunning());
    setLevel(MotionPreference::off);
    EXPECT_FALSE(repeating->isRunning());
    EXPECT_DOUBLE_EQ(repeating->value(), 0.0);
    EXPECT_FALSE(scaled->isRunning());
    EXPECT_DOUBLE_EQ(scaled->value(), 1.0);
}

TEST_F(MotionElementsTest, PointerGlowBelowFullIsHidden) {
    window->show();
    auto* glow = new PointerGlow(host, false);
    EXPECT_TRUE(glow->sweeping());  // the sweep runs once at start when not resting
    glow->setPointer(QPointF(100, 50));
    ASSERT_TRUE(pumpUntil([&] { return glow->opacity() >= 1.0; }));
    ASSERT_TRUE(pumpUntil([&] { return glow->position() == QPointF(100, 50); }));

    setLevel(MotionPreference::light);
    EXPECT_DOUBLE_EQ(glow->opacity(), 0.0);
    EXPECT_EQ(glow->position(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(glow->sweep(), 1.0);
    glow->setPointer(QPointF(10, 10));
    pumpTurns();
    EXPECT_DOUBLE_EQ(glow->opacity(), 0.0);

    // Level full again: a sweep each time the resting flag clears.
    setLevel(MotionPreference::full);
    glow->setResting(true);
    EXPECT_FALSE(glow->sweeping());
    glow->setResting(false);
    EXPECT_TRUE(glow->sweeping());
}

TEST_F(MotionElementsTest, PointerGlowStartsAtRestWithTheSweepAtItsEnd) {
    window->show();
    struct Case {
        MotionPreference level;
        bool resting;
        bool sweeps;
    };
    const Case cases[] = {{MotionPreference::full, true, false},
                          {MotionPreference::full, false, true},
                          {MotionPreference::light, false, false},
                          {MotionPreference::off, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << static_cast<int>(c.level) << " resting " << c.resting);
        setLevel(c.level);
        auto* glow = new PointerGlow(host, c.resting);
        EXPECT_EQ(glow->position(), QPointF(0, 0));
        EXPECT_DOUBLE_EQ(glow->opacity(), 0.0);
        EXPECT_EQ(glow->sweeping(), c.sweeps);
        // A picture that is not sweeping is drawn unscaled from its first frame.
        if (!c.sweeps) {
            EXPECT_DOUBLE_EQ(glow->sweep(), 1.0);
        }
        delete glow;
    }
    // A resting glow sweeps from the start once its flag clears.
    setLevel(MotionPreference::full);
    auto* glow = new PointerGlow(host, true);
    glow->setResting(false);
    EXPECT_TRUE(glow->sweeping());
    EXPECT_LT(glow->sweep(), 1.0);
}

TEST_F(MotionElementsTest, HomeEntrancePlaysOncePerProcess) {
    // A compact window or level off plays none, and a later home screen may still play.
    window->resize(500, 600);
    EXPECT_EQ(HomeEntrance::maybeStart(host), nullptr);
    window->resize(1100, 700);
    setLevel(MotionPreference::off);
    EXPECT_EQ(HomeEntrance::maybeStart(host), nullptr);
    EXPECT_FALSE(HomeEntrance::played());

    setLevel(MotionPreference::full);
    window->show();
    HomeEntrance* entrance = HomeEntrance::maybeStart(host);
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(entrance->totalDuration(), 640ms);
    EXPECT_EQ(entrance->playedLevel(), MotionLevel::full);
    EXPECT_DOUBLE_EQ(entrance->itemLift(0), 8.0);
    ASSERT_TRUE(pumpUntil([&] { return !entrance->isAnimating(); }));
    EXPECT_DOUBLE_EQ(entrance->itemOpacity(11), 1.0);
    EXPECT_DOUBLE_EQ(entrance->itemLift(11), 0.0);

    auto* another = new QWidget(window.get());
    EXPECT_EQ(HomeEntrance::maybeStart(another), nullptr);
}

TEST_F(MotionElementsTest, HomeEntranceAtLightFadesAllTogether) {
    window->resize(1100, 700);
    setLevel(MotionPreference::light);
    HomeEntrance* entrance = HomeEntrance::maybeStart(host);
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(entrance->totalDuration(), 120ms);
    EXPECT_DOUBLE_EQ(entrance->itemLift(0), 0.0);
    EXPECT_DOUBLE_EQ(entrance->itemOpacity(0), entrance->itemOpacity(11));
}

TEST_F(MotionElementsTest, CarouselFractionFollowsTheWindowClass) {
    // The window's media settings, published as the app's layers do.
    framework::MediaSettingsHost media(window.get());
    auto* carousel = new AutoCarousel(host);
    struct Case {
        int width;
        double fraction;
    };
    for (const Case& c : {Case{500, 0.94}, Case{800, 0.94}, Case{1200, 0.5}, Case{1600, 1.0 / 3}}) {
        framework::MediaSettings settings;
        settings.size = QSizeF(c.width, 600);
        media.setValue(settings);
        pumpTurns();
        EXPECT_DOUBLE_EQ(carousel->viewportFraction(), c.fraction) << c.width;
    }
}

TEST_F(MotionElementsTest, CarouselTimerRunsOnlyWhenItMayAdvance) {
    auto* carousel = new AutoCarousel(host);
    carousel->setGeometry(0, 0, 400, 200);
    carousel->setPages(labelPages(3));
    window->show();
    pumpTurns();
    EXPECT_EQ(carousel->period(), 7000ms);
    EXPECT_TRUE(carousel->timerRunning());
    carousel->timerTick();
    EXPECT_EQ(carousel->currentPage(), 1);
    carousel->timerTick();
    carousel->timerTick();
    EXPECT_EQ(carousel->currentPage(), 0);  // wraps

    setLevel(MotionPreference::light);
    EXPECT_FALSE(carousel->timerRunning());
    setLevel(MotionPreference::full);
    EXPECT_TRUE(carousel->timerRunning());

    carousel->setAutoAdvance(false);
    EXPECT_FALSE(carousel->timerRunning());
    carousel->setAutoAdvance(true);

    // A page change through the carousel's own controls pauses it; the play control resumes.
    carousel->nextPage();
    EXPECT_TRUE(carousel->paused());
    EXPECT_FALSE(carousel->timerRunning());
    carousel->togglePause();
    EXPECT_TRUE(carousel->timerRunning());

    // One page: nothing to advance.
    carousel->setPages(labelPages(1));
    EXPECT_FALSE(carousel->timerRunning());
}

TEST_F(MotionElementsTest, CarouselDragPausesIt) {
    auto* carousel = new AutoCarousel(host);
    carousel->setGeometry(0, 0, 400, 200);
    carousel->setPages(labelPages(3));
    window->show();
    pumpTurns();
    ASSERT_TRUE(carousel->timerRunning());
    QTest::mousePress(carousel, Qt::LeftButton, {}, QPoint(300, 100));
    QTest::mouseMove(carousel, QPoint(200, 100));
    QTest::mouseMove(carousel, QPoint(60, 100));
    QTest::mouseRelease(carousel, Qt::LeftButton, {}, QPoint(60, 100));
    EXPECT_TRUE(carousel->paused());
    EXPECT_FALSE(carousel->timerRunning());
    EXPECT_EQ(carousel->currentPage(), 1);
}

TEST_F(MotionElementsTest, CarouselOutOfViewOrUnderARouteDoesNotAdvance) {
    auto* area = new QScrollArea(host);
    area->setGeometry(0, 0, 400, 300);
    auto* body = new QWidget();
    body->resize(400, 2000);
    auto* carousel = new AutoCarousel(body);
    carousel->setGeometry(0, 1500, 400, 200);
    carousel->setPages(labelPages(3));
    area->setWidget(body);
    window->show();
    pumpTurns();
    // Scrolled out of the window: no move.
    EXPECT_FALSE(carousel->mayAdvanceNow());
    carousel->timerTick();
    EXPECT_EQ(carousel->currentPage(), 0);
    area->verticalScrollBar()->setValue(1400);
    pumpTurns();
    EXPECT_TRUE(carousel->mayAdvanceNow());

    // Under a pushed route: no move either.
    auto* navigator = new framework::Navigator(window.get());
    navigator->setGeometry(0, 0, 800, 600);
    AutoCarousel* routed = nullptr;
    navigator->push(std::make_shared<framework::PageRoute>([&](QWidget* parent) {
        auto* page = new QWidget(parent);
        routed = new AutoCarousel(page);
        routed->setGeometry(0, 0, 400, 200);
        routed->setPages(labelPages(2));
        return page;
    }));
    navigator->show();
    ASSERT_TRUE(pumpUntil([&] { return routed && routed->isVisible(); }));
    EXPECT_TRUE(routed->mayAdvanceNow());
    navigator->push(
        std::make_shared<framework::PageRoute>([](QWidget* parent) { return new QWidget(parent); },
                                               framework::RouteSettings{}, std::nullopt, 0ms));
    ASSERT_TRUE(pumpUntil([&] { return navigator->routeCount() == 2; }));
    pumpTurns();
    EXPECT_FALSE(routed->mayAdvanceNow());
    routed->timerTick();
    EXPECT_EQ(routed->currentPage(), 0);
}

TEST_F(MotionElementsTest, CarouselSecondListAndPlaceholders) {
    auto* carousel = new AutoCarousel(host);
    carousel->setGeometry(0, 0, 400, 200);
    carousel->setPages(labelPages(3));
    carousel->setSecondPages(labelPages(2));
    window->show();
    carousel->setShowSecond(true);
    EXPECT_EQ(carousel->pageCount(), 2);
    carousel->setSecondPlaceholders(true);
    EXPECT_EQ(carousel->pageCount(), AutoCarousel::kPlaceholderPages);
    carousel->setShowSecond(false);
    EXPECT_EQ(carousel->pageCount(), 3);
}

TEST_F(MotionElementsTest, SlideRotatorHoldAndHighlight) {
    auto* rotator = new SlideRotator(host);
    rotator->setGeometry(0, 0, 400, 200);
    rotator->setPages(labelPages(3));
    window->show();
    pumpTurns();
    EXPECT_EQ(rotator->period(), 8000ms);
    EXPECT_DOUBLE_EQ(rotator->viewportFraction(), 1.0);
    EXPECT_TRUE(rotator->timerRunning());
    rotator->setHold(true);
    EXPECT_FALSE(rotator->timerRunning());
    rotator->setHold(false);
    EXPECT_TRUE(rotator->timerRunning());

    rotator->highlightedSlide().setValue(2);
    setLevel(MotionPreference::light);
    EXPECT_FALSE(rotator->highlightedSlide().value().has_value());
    EXPECT_FALSE(rotator->timerRunning());
}
