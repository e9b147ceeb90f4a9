// The header's helpline pill: it flips between the label and the number only at full motion,
// every period of its timer, and returns to the label when the motion level drops; its sheet
// closes before its action runs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "community/messages/helpline_button.h"
#include "framework/keys.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "shell/settings/service_links.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace std::chrono_literals;

namespace {

// Drives the helpline pill without real waiting for its period: the case sets the motion level and
// fires the timers by hand. The fixture installs its motion source as the default before a button
// is made and passes its own timers in the options, so the pill turns over only when 3200 ms
// timers are fired. Calling set() tells the listeners of the new level, while writing the level
// field directly does not. The sheet case makes no button; it opens the sheet over a page in a
// Navigator and follows the future that completes on closing.
class SettableMotion : public framework::MotionSource {
  public:
    framework::MotionLevel motionLevel() const override { return level; }
    void set(framework::MotionLevel next) {
        level = next;
        notifyListeners();
    }
    framework::MotionLevel level = framework::MotionLevel::full;
};

class HelplineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        framework::setDefaultMotionSource(&motion);
        // The links are shared by the whole program, so the number is kept here and put back in
        // TearDown; otherwise later cases would see this one.
        savedNumber = serviceLinks().supportNumber;
        serviceLinks().supportNumber = "01712345678";
    }
    void TearDown() override {
        // The default source points at a member of this fixture, so it must be cleared before the
        // fixture is destroyed.
        framework::setDefaultMotionSource(nullptr);
        serviceLinks().supportNumber = savedNumber;
    }
    std::unique_ptr<HelplineButton> showButton() {
        HelplineButton::Options options;
        // The button holds a pointer to the fixture's timers, which outlive it because the button
        // is a local of the case.
        options.timers = &timers;
        auto button = std::make_unique<HelplineButton>(options);
        button->show();
        return button;
    }
    bool labelShown(HelplineButton& button) {
        // isVisibleTo asks whether the label would show if the button did, so the result depends
        // on the hidden flags below the button and not on the window system.
        return framework::findByKey<QLabel>(&button, QStringLiteral("helpline-label"))
            ->isVisibleTo(&button);
    }
    bool numberShown(HelplineButton& button) {
        return framework::findByKey<QLabel>(&button, QStringLiteral("helpline-number"))
            ->isVisibleTo(&button);
    }

    SettableMotion motion;
    ManualTimers timers;
    std::string savedNumber;
};

TEST_F(HelplineTest, AtFullMotionTheLabelAndTheNumberTakeTurns) {
    auto button = showButton();
    EXPECT_FALSE(button->showNumber());
    EXPECT_TRUE(labelShown(*button));
    EXPECT_FALSE(numberShown(*button));
    EXPECT_EQ(framework::findByKey<QLabel>(button.get(), QStringLiteral("helpline-label"))->text(),
              QStringLiteral("হেল্প\nলাইন"));
    // The number set in SetUp as 01712345678 is shown in Bengali digits.
    EXPECT_EQ(framework::findByKey<QLabel>(button.get(), QStringLiteral("helpline-number"))->text(),
              QStringLiteral("০১৭১২৩৪৫৬৭৮"));
    EXPECT_EQ(timers.activeCount(3200ms), 1);
    const bool expected[] = {true, false, true};
    for (bool showsNumber : expected) {
        // fire returns how many timers it ran, so 1 also proves that a single timer drives the
        // pill.
        ASSERT_EQ(timers.fire(3200ms), 1);
        // At full motion the texts change places over 280 ms.
        EXPECT_TRUE(button->switching());
        ASSERT_TRUE(pumpUntil([&] { return !button->switching(); }));
        // The condition is never true, so this only pumps events up to the limit and lets the end
        // of the switch settle before visibility is read.
        pumpUntil([] { return false; }, 10);
        EXPECT_EQ(button->showNumber(), showsNumber);
        EXPECT_EQ(numberShown(*button), showsNumber);
        EXPECT_EQ(labelShown(*button), !showsNumber);
    }
}

TEST_F(HelplineTest, BelowFullMotionOnlyTheLabelShows) {
    struct Case {
        const char* name;
        framework::MotionLevel level;
    };
    const Case cases[] = {{"light", framework::MotionLevel::light},
                          {"off", framework::MotionLevel::off}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written without notifying: the buttons of the round before are gone, and the next one
        // reads the level when it is made.
        motion.level = framework::MotionLevel::full;
        auto button = showButton();
        ASSERT_EQ(timers.fire(3200ms), 1);
        // showNumber turns at once, before the texts have finished changing places, so the level
        // below drops in the middle of a switch.
        ASSERT_TRUE(button->showNumber());
        // Lowering the level stops the alternation on the label.
        motion.set(c.level);
        EXPECT_FALSE(button->showNumber());
        EXPECT_TRUE(labelShown(*button));
        EXPECT_FALSE(button->timerRunning());
        // Zero timers ran, so the timer was really stopped and not merely ignored when it fires.
        EXPECT_EQ(timers.fire(3200ms), 0);
        // A button made at this level never starts the alternation.
        auto still = showButton();
        EXPECT_FALSE(still->timerRunning());
        EXPECT_FALSE(still->showNumber());
        // Back to full: the alternation resumes.
        motion.set(framework::MotionLevel::full);
        // This button had no timer until now; the notice from set() alone starts it.
        EXPECT_TRUE(still->timerRunning());
    }
}

TEST_F(HelplineTest, TheTapAreaIsLabelledForHelp) {
    auto button = showButton();
    auto* tap =
        framework::findByKey<QAbstractButton>(button.get(), QStringLiteral("helpline-button"));
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->toolTip(), QStringLiteral("কল বা হোয়াটসঅ্যাপে সহায়তা"));
    EXPECT_EQ(tap->accessibleName(), QStringLiteral("হেল্পলাইন"));
    EXPECT_GE(tap->minimumWidth(), 48);
    EXPECT_GE(tap->minimumHeight(), 48);
}

TEST_F(HelplineTest, TheReportLinkCarriesTheEncodedGreeting) {
    const std::string link = helplineChatLink(true);
    const std::string plain = helplineChatLink(false);
    // rfind from position 0 is a test for a prefix: the report link must be the plain link with
    // only the query added. The greeting follows as percent-encoded UTF-8, with %20 for a space.
    ASSERT_EQ(link.rfind(plain, 0), 0u);
    EXPECT_EQ(link.substr(plain.size()),
              "?text=%E0%A6%86%E0%A6%B8%E0%A6%B8%E0%A6%BE%E0%A6%B2%E0%A6%BE%E0%A6%AE%E0%A7%81%20"
              "%E0%A6%86%E0%A6%B2%E0%A6%BE%E0%A6%87%E0%A6%95%E0%A7%81%E0%A6%AE%2C%20Quillmark%20"
              "%E0%A6%85%E0%A7%8D%E0%A6%AF%E0%A6%BE%E0%A6%AA%E0%A7%87%20%E0%A6%86%E0%A6%AE%E0%A6%BE"
              "%E0%A6%B0%20%E0%A6%B8%E0%A6%AE%E0%A6%B8%E0%A7%8D%E0%A6%AF%E0%A6%BE%3A%20");
}

TEST_F(HelplineTest, TheSheetOffersThreeWaysAndClosesBeforeItsActionRuns) {
    struct Case {
        const char* key;
        QString subtitle;
    };
    const Case cases[] = {
        {"helpline-call", QStringLiteral("০১৭১২৩৪৫৬৭৮")},
        {"helpline-whatsapp", QStringLiteral("সরাসরি চ্যাট")},
        {"helpline-report", QStringLiteral("হোয়াটসঅ্যাপে লেখা আগে থেকে ভরা থাকবে")},
    };
    framework::Navigator navigator;
    navigator.resize(420, 720);
    navigator.show();
    QWidget* anchor = nullptr;
    navigator.push(std::make_shared<framework::PageRoute>([&](QWidget* parent) {
        anchor = new QWidget(parent);
        return anchor;
    }));
    // The page is built when the navigator runs the route's builder, so the anchor may still be
    // null right after push.
    ASSERT_TRUE(pumpUntil([&] { return anchor != nullptr; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto closed = showHelplineSheet(anchor);
        QWidget* sheet = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            sheet = framework::findByKey<QWidget>(&navigator, QStringLiteral("helpline-sheet"));
            return sheet != nullptr;
        }));
        // The hours line takes its number from the same service links, so it shows the one set in
        // SetUp.
        EXPECT_EQ(framework::findByKey<QLabel>(sheet, QStringLiteral("helpline-hours"))->text(),
                  QStringLiteral("সকাল ৯টা – রাত ৯টা · ০১৭১২৩৪৫৬৭৮"));
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(framework::findByKey<QLabel>(sheet, key + QStringLiteral("-subtitle"))->text(),
                  c.subtitle);
        auto* row = framework::findByKey<QAbstractButton>(sheet, key);
        ASSERT_TRUE(row);
        bool sheetGoneWhenActionRan = false;
        // The sheet's route has left the navigator before the action runs.
        closed.then([&] { sheetGoneWhenActionRan = !navigator.canPop(); });
        row->click();
        ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
        pumpUntil([] { return false; }, 20);
        EXPECT_TRUE(sheetGoneWhenActionRan);
        // The widget can outlast its route for a while. The next round searches by the same keys,
        // so this sheet must be gone first or the search could find the old one.
        ASSERT_TRUE(pumpUntil([&] {
            return !framework::findByKey<QWidget>(&navigator, QStringLiteral("helpline-sheet"));
        }));
    }
}

}  // namespace
