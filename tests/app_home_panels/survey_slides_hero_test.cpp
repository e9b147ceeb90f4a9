// The survey slides hero: its height rule, slide texts and keys, the automatic advance on the
// timer (and when it stops), and the controls going forward and back as the user.
#include "shell/home_panels/survey_slides_hero.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "../framework/test_support.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/scope.h"
#include "shell/frame/auto_carousel.h"
#include "shell/frame/motion_settings.h"

using namespace quillmark;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

namespace {

// Text scale and width both matter: at compact width 400, scale 1.4 raises the height from 264 to
// 324. Width 1000 gives 375, while 1400 and 1600 both give 440, so in the large class the height
// has stopped growing with the width.
TEST(SurveySlidesHeroHeight, FollowsWindowClassTextScaleAndWidth) {
    struct Case {
        AppWindowClass windowClass;
        double scale;
        double width;
        int height;
    };
    const Case cases[] = {
        {AppWindowClass::compact, 1.0, 400, 264},   {AppWindowClass::compact, 1.4, 400, 324},
        {AppWindowClass::expanded, 1.0, 1000, 375}, {AppWindowClass::large, 1.0, 1400, 440},
        {AppWindowClass::medium, 1.0, 600, 264},    {AppWindowClass::large, 0.8, 1600, 440},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(surveySlidesHeroHeight(c.windowClass, c.scale, c.width), c.height)
            << c.width << " at " << c.scale;
    }
}

// Builds one hero in a 1000 × 700 window that is really shown, with motion at full, so that a test
// starts with the automatic advance running. The ids of opened slides are collected in click
// order.
class SurveySlidesHeroTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        // The motion source is in place and set to full before the hero is built, so the hero
        // starts at the level that the timer tests expect without a later change.
        framework::provide<framework::MotionSource>(window.get(), &motion);
        motion.choose(MotionPreference::full);
        pumpTurns(2);
        // The builder's result is cast without a check at run time, so it has to go on returning a
        // SurveySlidesHero. The callback stores the slide's id, not its tool slug.
        hero = static_cast<SurveySlidesHero*>(buildSurveySlidesHero(
            window.get(), [this](const SurveySlide& slide) { opened.push_back(slide.id); }));
        hero->setGeometry(0, 0, 1000, 375);
        window->show();
        pumpTurns(2);
    }
    // Lets the event loop turn after the change, so a test can look at the timer and the buttons
    // straight after this call.
    void setLevel(MotionPreference preference) {
        motion.choose(preference);
        pumpTurns(2);
    }
    QAbstractButton* button(const QString& key) {
        return framework::findByKey<QAbstractButton>(hero, key);
    }
    // Runs from the initialiser of motion, before the window and the other later members exist, so
    // it must not use them.
    MotionSettings::Environment quiet() {
        MotionSettings::Environment env;
        env.followLifecycle = false;
        return env;
    }

    // Declared before window and so destroyed after it: the window was given this object's address
    // in SetUp. Keep this order.
    MotionSettings motion{{}, quiet()};
    std::unique_ptr<QWidget> window;
    SurveySlidesHero* hero = nullptr;
    std::vector<QString> opened;
};

// Ties each button key to its slide. The keys, ids and tool slugs are separate names:
// home-measure-open reports the id digital-survey, and the slide survey-tools carries the slug
// mouza-map.
TEST_F(SurveySlidesHeroTest, SlidesCarryTheirTextsKeysAndOpenTheirTools) {
    EXPECT_EQ(hero->objectName(), QStringLiteral("home-measure-hero"));
    ASSERT_NE(framework::findByKey(hero, QStringLiteral("home-survey-slider")), nullptr);
    auto* first = button(QStringLiteral("home-measure-open"));
    auto* second = button(QStringLiteral("home-banner-open-total-station"));
    auto* third = button(QStringLiteral("home-banner-open-survey-tools"));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->text(), QStringLiteral("মাপ শুরু করুন"));
    EXPECT_EQ(second->text(), QStringLiteral("মৌজা ম্যাপ পরিমাপ খুলুন"));
    EXPECT_EQ(third->text(), QStringLiteral("মৌজা ম্যাপ দেখুন"));
    auto* slide = framework::findByKey(hero, QStringLiteral("survey-slide-survey-tools"));
    ASSERT_NE(slide, nullptr);
    auto* title = framework::findByKey<QLabel>(slide, QStringLiteral("survey-slide-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("ফিতা ও স্কেলে\nজমির মাপ"));
    // Clicked out of slide order, so the list below proves that each button reports its own slide
    // and not the current or the next one.
    third->click();
    first->click();
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("survey-tools"),
                                            QStringLiteral("digital-survey")}));
    EXPECT_EQ(surveySlides()[2].toolSlug, QStringLiteral("mouza-map"));
    // Dot keys count from 0 but their tooltips count from 1, so dot 1 reads as slide 2.
    EXPECT_EQ(button(QStringLiteral("survey-slide-dot-1"))->toolTip(), QStringLiteral("স্লাইড 2"));
}

// Calls the tick by hand instead of waiting out the eight-second period. Three ticks go 0, 1, 2
// and back to 0.
TEST_F(SurveySlidesHeroTest, TimerAdvancesWrappingAndNotAsTheUser) {
    ASSERT_TRUE(hero->timerRunning());
    EXPECT_EQ(hero->rotator()->period(), std::chrono::milliseconds(8000));
    hero->timerTick();
    EXPECT_EQ(hero->index(), 1);
    hero->timerTick();
    hero->timerTick();
    EXPECT_EQ(hero->index(), 0);
    // A move by the timer must not set the pause that a move by the user sets; otherwise the first
    // tick would end the automatic advance.
    EXPECT_FALSE(hero->paused());
    EXPECT_TRUE(hero->timerRunning());
    EXPECT_TRUE(button(QStringLiteral("survey-slide-dot-0"))->isChecked());
}

TEST_F(SurveySlidesHeroTest, MotionBelowFullHidesPauseAndStopsTheAdvance) {
    for (MotionPreference level : {MotionPreference::light, MotionPreference::off}) {
        setLevel(level);
        EXPECT_FALSE(hero->mayAdvance());
        EXPECT_FALSE(hero->timerRunning());
        EXPECT_FALSE(button(QStringLiteral("survey-pause"))->isVisible());
        // Called although the timer is stopped: the tick has to check the motion level itself, so
        // one that still arrives after the change leaves the index at 0.
        hero->timerTick();
        EXPECT_EQ(hero->index(), 0);
    }
    setLevel(MotionPreference::full);
    EXPECT_TRUE(hero->timerRunning());
    EXPECT_TRUE(button(QStringLiteral("survey-pause"))->isVisible());
}

// Window visibility and the active tab each stop the timer on their own, and it starts again once
// the condition is back. Hiding and showing get event loop turns before the check, while
// setActiveTab has to work at once.
TEST_F(SurveySlidesHeroTest, HiddenWindowOrInactiveTabStopsTheTimer) {
    window->hide();
    pumpTurns(2);
    EXPECT_FALSE(hero->timerRunning());
    window->show();
    pumpTurns(2);
    EXPECT_TRUE(hero->timerRunning());
    hero->setActiveTab(false);
    EXPECT_FALSE(hero->timerRunning());
    hero->setActiveTab(true);
    EXPECT_TRUE(hero->timerRunning());
}

TEST_F(SurveySlidesHeroTest, ScrolledAboveTheWindowTheTickDoesNothing) {
    // The hero is 375 high, so at -400 its bottom edge lies at -25, wholly above the window. The
    // tick is then ignored, and it advances again once the hero is back in view.
    hero->move(0, -400);
    hero->timerTick();
    EXPECT_EQ(hero->index(), 0);
    hero->move(0, 0);
    hero->timerTick();
    EXPECT_EQ(hero->index(), 1);
}

TEST_F(SurveySlidesHeroTest, ControlsMoveAsTheUserAndPauseUntilPlay) {
    struct Step {
        const char* key;
        int expected;
    };
    // Each step starts from the slide the one before it left, so the order of the rows matters.
    // From slide 0, the first step back wraps to 2 and the next step forward wraps to 0.
    const Step steps[] = {
        {"survey-prev", 2},        {"survey-next", 0},        {"survey-next-button", 1},
        {"survey-slide-dot-2", 2}, {"survey-next-button", 0}, {"survey-prev", 2},
    };
    for (const Step& s : steps) {
        button(QString::fromUtf8(s.key))->click();
        EXPECT_EQ(hero->index(), s.expected) << s.key;
    }
    // The pause set by the user's moves lasts until the same button, now offering play, is
    // clicked; its tooltip names what the next click will do.
    EXPECT_TRUE(hero->paused());
    EXPECT_FALSE(hero->timerRunning());
    auto* pause = button(QStringLiteral("survey-pause"));
    EXPECT_EQ(pause->toolTip(), QStringLiteral("স্লাইড চালু করুন"));
    pause->click();
    EXPECT_FALSE(hero->paused());
    EXPECT_TRUE(hero->timerRunning());
    EXPECT_EQ(pause->toolTip(), QStringLiteral("স্লাইড থামান"));
}

// Two states follow each other here: the press holds the timer through pointerHeld, and the
// release ends the hold but leaves the hero paused, so the timer stays stopped in both.
TEST_F(SurveySlidesHeroTest, PressOnTheSlidesHoldsAndReleasePauses) {
    auto* slider = framework::findByKey<QWidget>(hero, QStringLiteral("home-survey-slider"));
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(900, 100));
    EXPECT_TRUE(hero->pointerHeld());
    EXPECT_FALSE(hero->timerRunning());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(900, 100));
    EXPECT_FALSE(hero->pointerHeld());
    EXPECT_TRUE(hero->paused());
    EXPECT_FALSE(hero->timerRunning());
}

}  // namespace

#include "shell/home_panels/home_panel_slots.h"

namespace {

// Here the panels get their tab state from a notifier rather than from setActiveTab, and setting
// its value has to start or stop their timers with no event loop turn in between.
TEST_F(SurveySlidesHeroTest, HomeSlotsFollowTheActiveTabFlagAndOpenBySlug) {
    framework::ValueNotifier<bool> active(true);
    std::vector<std::string> slugs;
    auto* slotHero = static_cast<SurveySlidesHero*>(buildSurveySlidesHeroSlot(
        window.get(), active, [&](const std::string& slug) { slugs.push_back(slug); }));
    slotHero->setGeometry(0, 380, 1000, 300);
    slotHero->show();
    pumpTurns(2);
    EXPECT_TRUE(slotHero->timerRunning());
    active.setValue(false);
    EXPECT_FALSE(slotHero->timerRunning());
    active.setValue(true);
    EXPECT_TRUE(slotHero->timerRunning());
    // Looked up from slotHero, not from the window, because the fixture's own hero has a button
    // with the same key. The slot passes on the slide's tool slug, so the result is mouza-map and
    // not the id survey-tools.
    framework::findByKey<QAbstractButton>(slotHero, QStringLiteral("home-banner-open-survey-tools"))
        ->click();
    EXPECT_EQ(slugs, (std::vector<std::string>{"mouza-map"}));

    auto* preview = static_cast<CommunityPreview*>(buildCommunityPreviewSlot(window.get(), active));
    preview->setGeometry(0, 0, 900, 500);
    preview->show();
    // The preview's timer is checked after its reviews have loaded, so the test waits for that
    // first.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !preview->reviewsLoading(); }));
    EXPECT_TRUE(preview->timerRunning());
    active.setValue(false);
    EXPECT_FALSE(preview->timerRunning());
    // Deleted here because active and slugs are locals of this test, while the window belongs to
    // the fixture and lives longer. The last setValue then shows that both panels stopped
    // listening when they were destroyed.
    delete slotHero;
    delete preview;
    active.setValue(true);  // no panel is told any more
}

}  // namespace

namespace {

// The shift runs against the highlight: (1, -1) moves the image left and down. In the first row,
// 600 × 0.035 / 2 = 10.5 is capped at 6 and 300 × 0.035 / 2 = 5.25 at 4. In the second, no
// enlargement is left, so the highlight has no effect.
TEST(SlideImagePlacementTest, SweepFadeAndHighlightDecideScaleAndShift) {
    struct Case {
        double sweep, fade;
        QPointF highlight;
        double scale;
        QPointF offset;
    };
    const QSizeF box(600, 300);
    const Case cases[] = {
        // Start of the sweep: k = 0.035; shifts capped at 6 and 4.
        {0, 0, QPointF(1, -1), 1.035, QPointF(-6, 4)},
        // Sweep over, no pointer: still.
        {1, 0, QPointF(0.5, 0.5), 1.0, QPointF(0, 0)},
        // Sweep over, pointer faded in: k = 0.015; 600 × 0.015 / 2 = 4.5, 300 × 0.015 / 2 = 2.25.
        {1, 1, QPointF(1, 1), 1.015, QPointF(-4.5, -2.25)},
    };
    for (const Case& c : cases) {
        const SlideImagePlacement p = slideImagePlacement(c.sweep, c.fade, c.highlight, box);
        EXPECT_NEAR(p.scale, c.scale, 1e-9);
        EXPECT_NEAR(p.offset.x(), c.offset.x(), 1e-9);
        EXPECT_NEAR(p.offset.y(), c.offset.y(), 1e-9);
    }
}

TEST_F(SurveySlidesHeroTest, MouseOverTheSlidesGivesAScaledPointerOnlyAtFullMotion) {
    auto* slider = framework::findByKey<QWidget>(hero, QStringLiteral("home-survey-slider"));
    // Sends the move straight to the slider, so the test does not depend on where the real cursor
    // is.
    auto move = [slider](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    };
    move(QPointF(slider->width() * 0.75, slider->height() / 2.0));
    ASSERT_TRUE(hero->pointer().has_value());
    // The pointer is measured from the centre, with the edges at -1 and 1: three quarters of the
    // width gives 0.75 × 2 - 1 = 0.5, and half the height gives 0.
    EXPECT_NEAR(hero->pointer()->x(), 0.5, 0.02);
    EXPECT_NEAR(hero->pointer()->y(), 0.0, 0.02);
    // Lowering the level has to clear a pointer already stored, and the move after it must not
    // store a new one.
    setLevel(MotionPreference::light);
    EXPECT_FALSE(hero->pointer().has_value());
    move(QPointF(10, 10));
    EXPECT_FALSE(hero->pointer().has_value());
}

}  // namespace
