// The survey slides hero: its height rule, slide texts and keys, the automatic advance on the
// timer (and when it stops), and the controls going forward and back as the user.
#include "shell/home_panels/survey_slides_hero.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/scope.h"
#include "shell/frame/auto_carousel.h"
#include "shell/frame/motion_settings.h"
#include "shell/kits/kit_label.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

namespace {

TEST(SurveySlidesHeroHeight, FollowsWindowClassTextScaleAndWidth) {
    struct Case {
        AppWindowClass windowClass;
        double scale;
        double width;
        int height;
    };
    // Text scale raises the compact height, from 264 at 1.0 to 324 at 1.4. The large class gives
    // 440 at both 1400 and 1600 wide, and a scale of 0.8 does not lower it.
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

class SurveySlidesHeroTest : public ::testing::Test {
  protected:
    // The motion source goes on the window before the hero is built under it, and the window is
    // shown last. The timer runs only in a visible window, so tests that expect it running depend
    // on the show and on the turns after it.
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        framework::provide<framework::MotionSource>(window.get(), &motion);
        motion.choose(MotionPreference::full);
        pumpTurns(2);
        // The cast is unchecked and relies on the builder creating a SurveySlidesHero. The
        // callback records slide ids in click order, which lets tests check both which slide
        // opened and how often.
        hero = static_cast<SurveySlidesHero*>(buildSurveySlidesHero(
            window.get(), [this](const SurveySlide& slide) { opened.push_back(slide.id); }));
        hero->setGeometry(0, 0, 1000, 375);
        window->show();
        pumpTurns(2);
    }
    void setLevel(MotionPreference preference) {
        motion.choose(preference);
        pumpTurns(2);
    }
    QAbstractButton* button(const QString& key) {
        return framework::findByKey<QAbstractButton>(hero, key);
    }
    MotionSettings::Environment quiet() {
        MotionSettings::Environment env;
        env.followLifecycle = false;
        return env;
    }

    // Declared before the window so that it is destroyed after it: the hero under the window uses
    // this motion source.
    MotionSettings motion{{}, quiet()};
    std::unique_ptr<QWidget> window;
    SurveySlidesHero* hero = nullptr;
    std::vector<QString> opened;
};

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
    // The title's key names no slide, so the search starts from one slide's page and not from the
    // hero.
    auto* title = framework::findByKey<kit::KitLabel>(slide, QStringLiteral("survey-slide-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("ফিতা ও স্কেলে\nজমির মাপ"));
    // Clicked out of slide order, so the recorded ids show that a button opens its own slide
    // whichever slide is current.
    third->click();
    first->click();
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("survey-tools"),
                                            QStringLiteral("digital-survey")}));
    // A slide's id and its tool's slug can differ: the slide "survey-tools" opens the tool
    // "mouza-map". Code that navigates needs the slug, while widget keys are built from the id.
    EXPECT_EQ(surveySlides()[2].toolSlug, QStringLiteral("mouza-map"));
    // Keys count from 0 and the texts people read count from 1, so dot 1 is labelled as slide 2.
    EXPECT_EQ(button(QStringLiteral("survey-slide-dot-1"))->toolTip(), QStringLiteral("স্লাইড 2"));
}

TEST_F(SurveySlidesHeroTest, TimerAdvancesWrappingAndNotAsTheUser) {
    ASSERT_TRUE(hero->timerRunning());
    EXPECT_EQ(hero->rotator()->period(), std::chrono::milliseconds(8000));
    // The tick is called directly, so the test does not wait out the 8-second period. Three ticks
    // go 0, 1, 2 and back to 0, and unlike a click on the controls they leave the hero unpaused.
    hero->timerTick();
    EXPECT_EQ(hero->index(), 1);
    hero->timerTick();
    hero->timerTick();
    EXPECT_EQ(hero->index(), 0);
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
        // Stopping the timer is not enough by itself: a tick that still arrives must leave the
        // index alone, so the tick checks the motion level too.
        hero->timerTick();
        EXPECT_EQ(hero->index(), 0);
    }
    setLevel(MotionPreference::full);
    EXPECT_TRUE(hero->timerRunning());
    EXPECT_TRUE(button(QStringLiteral("survey-pause"))->isVisible());
}

TEST_F(SurveySlidesHeroTest, HiddenWindowOrInactiveTabStopsTheTimer) {
    window->hide();
    pumpTurns(2);
    EXPECT_FALSE(hero->timerRunning());
    window->show();
    pumpTurns(2);
    EXPECT_TRUE(hero->timerRunning());
    // The tab flag is a condition of its own beside the window's visibility, and either one stops
    // the timer. It takes effect within the call, so no event loop turns are needed here.
    hero->setActiveTab(false);
    EXPECT_FALSE(hero->timerRunning());
    hero->setActiveTab(true);
    EXPECT_TRUE(hero->timerRunning());
}

TEST_F(SurveySlidesHeroTest, ScrolledAboveTheWindowTheTickDoesNothing) {
    // The hero is 375 pixels tall, so at y = -400 its bottom edge lies at -25 and none of it is
    // inside the window. The tick then leaves the index at 0, and once the hero is back the next
    // tick moves it to 1.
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
    // One continuous walk from slide 0, where each expected index builds on the step before. It
    // wraps both ways: back from 0 gives 2, and forward from 2 gives 0. Reordering the rows
    // changes the expected values.
    const Step steps[] = {
        {"survey-prev", 2},        {"survey-next", 0},        {"survey-next-button", 1},
        {"survey-slide-dot-2", 2}, {"survey-next-button", 0}, {"survey-prev", 2},
    };
    for (const Step& s : steps) {
        button(QString::fromUtf8(s.key))->click();
        EXPECT_EQ(hero->index(), s.expected) << s.key;
    }
    EXPECT_TRUE(hero->paused());
    EXPECT_FALSE(hero->timerRunning());
    auto* pause = button(QStringLiteral("survey-pause"));
    // The one button serves both ways, and its tooltip names what the next click will do: start
    // the slides while they are paused, stop them while they run.
    EXPECT_EQ(pause->toolTip(), QStringLiteral("স্লাইড চালু করুন"));
    pause->click();
    EXPECT_FALSE(hero->paused());
    EXPECT_TRUE(hero->timerRunning());
    EXPECT_EQ(pause->toolTip(), QStringLiteral("স্লাইড থামান"));
}

TEST_F(SurveySlidesHeroTest, PressOnTheSlidesHoldsAndReleasePauses) {
    auto* slider = framework::findByKey<QWidget>(hero, QStringLiteral("home-survey-slider"));
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(900, 100));
    // A hold and a pause are separate states that both stop the timer. The press sets the hold,
    // and the release swaps it for a pause, so the timer stays stopped throughout.
    EXPECT_TRUE(hero->pointerHeld());
    EXPECT_FALSE(hero->timerRunning());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(900, 100));
    EXPECT_FALSE(hero->pointerHeld());
    EXPECT_TRUE(hero->paused());
    EXPECT_FALSE(hero->timerRunning());
}

// A press whose release never comes to the slides (the panel is hidden under it, as when the
// user switches section with the mouse held down) is a cancelled press: the hold ends without
// pausing, and the advance starts again once the panel shows.
TEST_F(SurveySlidesHeroTest, APressCancelledByHidingThePanelEndsTheHoldWithoutPausing) {
    auto* slider = framework::findByKey<QWidget>(hero, QStringLiteral("home-survey-slider"));
    ASSERT_TRUE(hero->timerRunning());
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(900, 100));
    ASSERT_TRUE(hero->pointerHeld());
    // The hero itself is hidden and no release is sent, so hiding has to clear the hold. Otherwise
    // the hero would come back still held, with its timer stopped.
    hero->hide();
    pumpTurns(2);
    EXPECT_FALSE(hero->pointerHeld());
    hero->show();
    pumpTurns(2);
    EXPECT_FALSE(hero->paused());
    EXPECT_TRUE(hero->timerRunning());
}

// The slide's own button lies on the slides: pressing it holds the advance like any press there,
// and letting go pauses it, while the button still opens the slide's tool.
TEST_F(SurveySlidesHeroTest, TappingASlidesButtonPausesTheAdvanceAndOpensItsTool) {
    ASSERT_TRUE(hero->timerRunning());
    auto* open = button(QStringLiteral("home-measure-open"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isVisible());
    // The events go to the button, not to the slides behind it, so the hero has to notice presses
    // on child widgets as well. Press and release both land inside the button, so Qt also counts
    // them as a click and the tool opens.
    QTest::mousePress(open, Qt::LeftButton, {}, open->rect().center());
    EXPECT_TRUE(hero->pointerHeld());
    EXPECT_FALSE(hero->timerRunning());
    QTest::mouseRelease(open, Qt::LeftButton, {}, open->rect().center());
    EXPECT_FALSE(hero->pointerHeld());
    EXPECT_TRUE(hero->paused());
    EXPECT_FALSE(hero->timerRunning());
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("digital-survey")}));
    EXPECT_EQ(button(QStringLiteral("survey-pause"))->toolTip(), QStringLiteral("স্লাইড চালু করুন"));
}

}  // namespace

#include "community/reviews/community_preview.h"
#include "shell/home_panels/home_panel_slots.h"

namespace {

TEST_F(SurveySlidesHeroTest, HomeSlotsFollowTheActiveTabFlagAndOpenBySlug) {
    framework::ValueNotifier<bool> active(true);
    std::vector<std::string> slugs;
    auto* slotHero = static_cast<SurveySlidesHero*>(buildSurveySlidesHeroSlot(
        window.get(), active, [&](const std::string& slug) { slugs.push_back(slug); }));
    // Placed at y = 380, below the fixture's own hero, which ends at 375. The window is already
    // visible, and Qt leaves a child added to a visible parent hidden until it is shown, hence the
    // explicit show().
    slotHero->setGeometry(0, 380, 1000, 300);
    slotHero->show();
    pumpTurns(2);
    EXPECT_TRUE(slotHero->timerRunning());
    // The notifier reaches the panel within setValue(), so the timer is checked with no turns in
    // between.
    active.setValue(false);
    EXPECT_FALSE(slotHero->timerRunning());
    active.setValue(true);
    EXPECT_TRUE(slotHero->timerRunning());
    framework::findByKey<QAbstractButton>(slotHero, QStringLiteral("home-banner-open-survey-tools"))
        ->click();
    // The slot hands over the tool's slug, where the plain builder's callback receives the whole
    // slide. The slide "survey-tools" therefore arrives as "mouza-map".
    EXPECT_EQ(slugs, (std::vector<std::string>{"mouza-map"}));

    auto* preview = static_cast<CommunityPreview*>(buildCommunityPreviewSlot(window.get(), active));
    preview->setGeometry(0, 0, 900, 500);
    preview->show();
    // The reviews load over several event loop turns, so the test waits for them before it expects
    // the preview's timer to run.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !preview->reviewsLoading(); }));
    EXPECT_TRUE(preview->timerRunning());
    active.setValue(false);
    EXPECT_FALSE(preview->timerRunning());
    // Both panels go while `active` still exists, since the notifier is a local and the window
    // that holds them outlives it. The setValue() afterwards would call into deleted panels if
    // they had not unsubscribed on destruction.
    delete slotHero;
    delete preview;
    active.setValue(true);  // no panel is told any more
}

}  // namespace

namespace {

TEST(SlideImagePlacementTest, SweepFadeAndHighlightDecideScaleAndShift) {
    struct Case {
        double sweep, fade;
        QPointF highlight;
        double scale;
        QPointF offset;
    };
    const QSizeF box(600, 300);
    // The shift is box side × k / 2 against the direction of the highlight, then capped. In the
    // first case 600 × 0.035 / 2 = 10.5 is cut to 6 and 300 × 0.035 / 2 = 5.25 to 4, so a
    // highlight of (1, -1) gives (-6, 4). With k = 0 the highlight has no effect.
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
    // The move is sent straight to the slides with no button down, so the result does not depend
    // on where the real cursor is.
    auto move = [slider](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    };
    move(QPointF(slider->width() * 0.75, slider->height() / 2.0));
    ASSERT_TRUE(hero->pointer().has_value());
    // The pointer runs from -1 to 1 across the slides with 0 at the centre: three quarters of the
    // width is 0.75 × 2 - 1 = 0.5, and half the height is 0. The tolerance covers pixel rounding.
    EXPECT_NEAR(hero->pointer()->x(), 0.5, 0.02);
    EXPECT_NEAR(hero->pointer()->y(), 0.0, 0.02);
    setLevel(MotionPreference::light);
    // Lowering the motion level drops a pointer already held, without waiting for another mouse
    // event. The move after it must not bring one back.
    EXPECT_FALSE(hero->pointer().has_value());
    move(QPointF(10, 10));
    EXPECT_FALSE(hero->pointer().has_value());
}

}  // namespace

#include <QEnterEvent>

#include "framework/animation_controller.h"
#include "shell/home_panels/hero_controls.h"

namespace {

TEST(HeroArrowLookTest, OpacityFollowsTheValueAndTheShiftEasesFromWhereTheChangeStarted) {
    struct Case {
        double value;
        bool entering;
        bool rich;
        double opacity;
        double shift;
    };
    // The ease-out cubic (0.215, 0.61, 0.355, 1.0) gives 0.8750941 at 0.5.
    const Case cases[] = {
        {0.0, true, true, 0.0, 0.12},      {1.0, true, true, 1.0, 0.0},
        {0.5, true, true, 0.5, 0.0149887}, {0.5, false, true, 0.5, 0.1050113},
        {0.0, false, true, 0.0, 0.12},     {0.0, true, false, 0.0, 0.0},
        {0.5, false, false, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        const HeroArrowLook look = heroArrowLook(c.value, c.entering, c.rich);
        EXPECT_NEAR(look.opacity, c.opacity, 1e-6) << c.value << c.entering << c.rich;
        EXPECT_NEAR(look.shift, c.shift, 1e-6) << c.value << c.entering << c.rich;
    }
}

class SurveySlidesHeroMotionTest : public SurveySlidesHeroTest {
  protected:
    // Hover is handled by the slider's parent, so enter and leave events have to be sent there and
    // not to the slider.
    QWidget* slideArea() {
        return framework::findByKey<QWidget>(hero, QStringLiteral("home-survey-slider"))
            ->parentWidget();
    }
    void enter() {
        QEnterEvent event(QPointF(500, 100), QPointF(500, 100), QPointF(500, 100));
        QApplication::sendEvent(slideArea(), &event);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(slideArea(), &event);
    }
    HeroIconButton* arrow(const char* key) {
        return framework::findByKey<HeroIconButton>(hero, QString::fromLatin1(key));
    }
};

TEST_F(SurveySlidesHeroMotionTest, ArrowsAndDotsChangeOverTheMotionLevelsDurations) {
    struct Case {
        MotionPreference level;
        int arrowMs;  // 0: the change is a jump
        int dotMs;
        double restingShift;
    };
    // The levels differ in more than speed. Light keeps a 120 ms arrow fade but drops the shift
    // and makes the dots jump, and off makes both jump.
    const Case cases[] = {
        {MotionPreference::full, 160, 280, 0.12},
        {MotionPreference::light, 120, 0, 0.0},
        {MotionPreference::off, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        setLevel(c.level);
        // The hero is shared by the three levels, so the arrows are put back to their resting
        // state first. Otherwise enter() would find them already in from the level before and
        // start no run.
        leave();
        hero->arrowController().setValue(0.0);
        EXPECT_NEAR(hero->arrowLook().shift, c.restingShift, 1e-9);
        enter();
        if (c.arrowMs > 0) {
            EXPECT_EQ(hero->arrowController().duration().count(), c.arrowMs);
            EXPECT_EQ(hero->arrowController().status(), framework::AnimationStatus::forward);
        } else {
            EXPECT_EQ(hero->arrowController().value(), 1.0);
        }

        const int from = hero->index();
        // The slide also carries over between levels, so the target is taken from the current
        // index: 0 to 1, 1 to 2, then 2 back to 0.
        const int to = (from + 1) % 3;
        hero->goToSlide(to, false);
        if (c.dotMs > 0) {
            EXPECT_EQ(hero->dotController(to).duration().count(), c.dotMs);
            EXPECT_EQ(hero->dotController(to).status(), framework::AnimationStatus::forward);
            EXPECT_EQ(hero->dotController(from).status(), framework::AnimationStatus::reverse);
        } else {
            // With no duration the dots must have their final widths at once: 20 pixels for the
            // shown slide and 6 for the one left.
            EXPECT_DOUBLE_EQ(hero->dotWidth(to), 20);
            EXPECT_DOUBLE_EQ(hero->dotWidth(from), 6);
        }
    }
}

TEST_F(SurveySlidesHeroMotionTest, ArrowsFadeInSlidingInwardsAndTakeInputOnlyWhileHovered) {
    auto* prev = arrow("survey-prev");
    auto* next = arrow("survey-next");
    ASSERT_NE(prev, nullptr);
    ASSERT_NE(next, nullptr);
    // The right arrow's resting place: 12 pixels of margin and the arrow's own 44 pixels, measured
    // from the right edge.
    const int right = slideArea()->width() - 12 - 44;
    leave();
    hero->arrowController().setValue(0.0);
    // Away: invisible, 12 % of 44 (5 px) outwards, no pointer input.
    EXPECT_EQ(prev->paintOpacity(), 0.0);
    EXPECT_EQ(prev->x(), 12 - 5);
    EXPECT_EQ(next->x(), right + 5);
    // A faded-out arrow still lies over the slides, so it has to let the mouse through or it would
    // take presses meant for what is beneath it.
    EXPECT_TRUE(prev->testAttribute(Qt::WA_TransparentForMouseEvents));

    enter();
    // 80 ms into the 160 ms run: half opaque, the slide nearly done (ease-out).
    hero->arrowController().setValue(0.5);
    EXPECT_DOUBLE_EQ(prev->paintOpacity(), 0.5);
    // The shift is 44 × 0.0149887 = 0.66 pixels, which rounds to 1. On the way out the same value
    // 0.5 gives 44 × 0.1050113 = 4.62, which rounds to 5.
    EXPECT_EQ(prev->x(), 12 - 1);
    EXPECT_EQ(next->x(), right + 1);
    // Input comes back as soon as the mouse enters, while the arrow is still half faded. On
    // leaving it goes just as early, before the fade out has run.
    EXPECT_FALSE(next->testAttribute(Qt::WA_TransparentForMouseEvents));
    hero->arrowController().setValue(1.0);
    EXPECT_EQ(prev->x(), 12);
    EXPECT_EQ(next->paintOpacity(), 1.0);

    leave();
    EXPECT_EQ(hero->arrowController().status(), framework::AnimationStatus::reverse);
    EXPECT_TRUE(prev->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Halfway out: the outward slide has already covered most of its way.
    hero->arrowController().setValue(0.5);
    EXPECT_DOUBLE_EQ(next->paintOpacity(), 0.5);
    EXPECT_EQ(prev->x(), 12 - 5);
    EXPECT_EQ(next->x(), right + 5);
}

TEST_F(SurveySlidesHeroMotionTest, DotsGrowAndShrinkWithTheirControllers) {
    EXPECT_DOUBLE_EQ(hero->dotWidth(0), 20);
    EXPECT_DOUBLE_EQ(hero->dotWidth(1), 6);
    button(QStringLiteral("survey-slide-dot-1"))->click();
    EXPECT_TRUE(button(QStringLiteral("survey-slide-dot-1"))->isChecked());
    EXPECT_FALSE(button(QStringLiteral("survey-slide-dot-0"))->isChecked());
    // 140 ms into the new pill's 280 ms run, 210 ms into the old pill's.
    hero->dotController(1).setValue(0.5);
    hero->dotController(0).setValue(0.25);
    EXPECT_NEAR(hero->dotWidth(1), 6 + 14 * 0.8750941, 1e-5);
    // The old pill's controller runs backwards, so 0.25 means three quarters done. The curve gives
    // 0.9760240 there, and the width is 6 + 14 × 0.023976, about 6.34. Easing the value 0.25
    // itself would give a different width.
    EXPECT_NEAR(hero->dotWidth(0), 6 + 14 * (1 - 0.9760240), 1e-5);
    hero->dotController(1).setValue(1.0);
    hero->dotController(0).setValue(0.0);
    EXPECT_DOUBLE_EQ(hero->dotWidth(1), 20);
    EXPECT_DOUBLE_EQ(hero->dotWidth(0), 6);
    // A tap on the shown dot keeps it checked.
    button(QStringLiteral("survey-slide-dot-1"))->click();
    EXPECT_TRUE(button(QStringLiteral("survey-slide-dot-1"))->isChecked());
}

}  // namespace

namespace {

TEST(SurveySlidesHeroPanel, TakesItsHeightFromTheWindowClassTextScaleAndWidth) {
    ensureApp();
    struct Case {
        double windowWidth;
        int heroWidth;
        double scale;
        int height;
    };
    // The window's width picks the class and the hero's own width enters the height. Scale 1.4
    // lifts the compact hero from 264 to 324, while 1.5 leaves the 1000-pixel one at 375.
    const Case cases[] = {
        {400, 380, 1.0, 264},   {400, 380, 1.4, 324},   {1200, 1000, 1.0, 375},
        {1600, 1400, 1.0, 440}, {1600, 1400, 0.9, 440}, {1200, 1000, 1.5, 375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.heroWidth << " at " << c.scale);
        QWidget window;
        window.resize(static_cast<int>(c.windowWidth), 900);
        framework::MediaSettings media;
        media.size = QSizeF(c.windowWidth, 900);
        framework::MediaSettingsHost host(&window, media);
        auto* hero = buildSurveySlidesHero(&window, {});
        // The 200 matches none of the expected heights, so the hero has to set its own height for
        // the checks to pass.
        hero->resize(c.heroWidth, 200);
        window.show();
        pumpTurns();
        // The text scale arrives after the panel is built: the height follows it.
        media.textScale = c.scale;
        host.setValue(media);
        EXPECT_EQ(hero->height(), c.height);
        // The minimum follows the height too, so that a layout around the hero cannot squeeze it
        // below the height it worked out.
        EXPECT_EQ(hero->minimumHeight(), c.height);
    }
}

}  // namespace

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(SlidePictures, DecodeAtThePageWidthInDevicePixelsHeldTo480To1400) {
    struct Case {
        double ratio, width;
        int decoded;
    };
    // The decoded width is ratio × width, rounded and then held to the range: 2 × 600 = 1200
    // stays, 300 rises to 480, 2 × 900 = 1800 falls to 1400, and 1.5 × 333 = 499.5 becomes 500.
    const Case cases[] = {
        {1.0, 600, 600}, {2.0, 600, 1200}, {1.0, 300, 480}, {2.0, 900, 1400}, {1.5, 333, 500}};
    for (const Case& c : cases) {
        EXPECT_EQ(slidePictureDecodeWidth(c.ratio, c.width), c.decoded) << c.ratio << c.width;
    }
}

TEST(SlidePictures, PagesDecodeTheirPictureForTheirWidthAndNameItForAssistiveTechnology) {
    ensureApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString home = folder.path() + QStringLiteral("/assets/marketing/home");
    ASSERT_TRUE(QDir().mkpath(home));
    // Only the first slide has its picture; the others stand on the dark green box.
    QImage picture(2000, 1000, QImage::Format_RGB32);
    picture.fill(QColor(0x55, 0x88, 0x44));
    ASSERT_TRUE(picture.save(home + QStringLiteral("/digital-survey.png")));
    // The pictures are looked up relative to the current folder, which belongs to the whole
    // process. It is restored after the pages have loaded and before the next ASSERT, since a
    // failing ASSERT returns at once and would leave later tests in a deleted folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));

    QWidget window;
    window.resize(1000, 700);
    auto* hero = static_cast<SurveySlidesHero*>(buildSurveySlidesHero(&window, {}));
    hero->setGeometry(0, 0, 900, 375);
    window.show();
    pumpTurns(2);
    QDir::setCurrent(before);

    const int pageWidth =
        framework::findByKey<QWidget>(hero, QStringLiteral("survey-slide-digital-survey"))->width();
    // The stored picture is 2000 pixels wide, more than the upper limit of 1400, so a match here
    // shows that it was reduced while decoding. A width of 0 on the next line means that the slide
    // has no picture.
    EXPECT_EQ(hero->slidePictureWidth(0), std::clamp(pageWidth, 480, 1400));
    EXPECT_EQ(hero->slidePictureWidth(1), 0);
    for (const SurveySlide& slide : surveySlides()) {
        auto* page =
            framework::findByKey<QWidget>(hero, QStringLiteral("survey-slide-") + slide.id);
        ASSERT_NE(page, nullptr);
        // The description is set on the page whether or not its picture was found: two of the
        // three slides have none here.
        EXPECT_EQ(page->accessibleName(), slide.pictureDescription);
    }
}

}  // namespace

#include <QFontMetricsF>

namespace {

TEST(SlideTexts, KeepToTheirLinesEndingInAnEllipsisWhenCut) {
    ensureApp();
    QFont font;
    font.setPixelSize(20);
    const QFontMetricsF metrics(font);
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    // Measured from the font in use, so the narrow cases wrap on machines with different fonts.
    const double narrow = metrics.horizontalAdvance(QStringLiteral("three four"));
    struct Case {
        QString text;
        double width;
        int maxLines;
        bool cut;
    };
    // Ten words fit in 20 lines even at one word a line, so that case stays uncut although it
    // wraps. A line break in the text counts as a line: the two-line title is cut at a limit of 1,
    // however wide the column.
    const Case cases[] = {
        {words, 10000, 1, false},
        {words, narrow, 2, true},
        {words, narrow, 20, false},
        {QStringLiteral("ডিজিটাল\nভূমি জরিপ"), 10000, 2, false},
        {QStringLiteral("ডিজিটাল\nভূমি জরিপ"), 10000, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.maxLines));
        const QString shown = textWithinLines(c.text, font, c.width, c.maxLines);
        if (!c.cut) {
            // Uncut text comes back exactly as given, with no breaks added where it would wrap.
            // Cut text comes back with its lines already split by line breaks.
            EXPECT_EQ(shown, c.text);
            continue;
        }
        const QStringList lines = shown.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), c.maxLines);
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
        // The ellipsis counts towards the width, so the last line must leave room for it. The half
        // pixel allows for rounding in the measured widths.
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), c.width + 0.5);
        // What is shown is the start of the text.
        EXPECT_TRUE(c.text.simplified().startsWith(
            QString(lines.first()).remove(QStringLiteral("…")).trimmed()));
    }
}

TEST(SlideTexts, ANarrowPageCutsTheTextToTwoLines) {
    ensureApp();
    QWidget window;
    window.resize(400, 700);
    auto* hero = static_cast<SurveySlidesHero*>(buildSurveySlidesHero(&window, {}));
    hero->setGeometry(0, 0, 90, 264);
    window.show();
    pumpTurns(2);
    // The shown page: its text column is 52 pixels wide inside the compact margins.
    auto* page = framework::findByKey<QWidget>(hero, QStringLiteral("survey-slide-digital-survey"));
    auto* text = framework::findByKey<kit::KitLabel>(page, QStringLiteral("survey-slide-text"));
    ASSERT_NE(text, nullptr);
    const QStringList narrow = text->shownLines();
    EXPECT_EQ(narrow.size(), 2);
    EXPECT_TRUE(narrow.last().endsWith(QStringLiteral("…")));
    // Wide again, the whole text comes back.
    hero->setGeometry(0, 0, 390, 264);
    pumpTurns(2);
    // The label has to keep the full text beside the cut one, or widening could not bring it back.
    // Uncut text is a single entry here, however many lines it wraps to on screen.
    EXPECT_EQ(text->shownLines(), QStringList{surveySlides()[0].text});
}

}  // namespace
