// The measuring style hint: its file over days (first showing, two and four days later, "seen",
// unreadable and future moments), and the wrapper's pulse, stop timer and press.
#include "shell/home_panels/style_hint.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>

#include "framework/scope.h"
#include "shell/frame/motion_settings.h"
#include "tests/app/shell/frame/fake_timers.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::ensureApp;
using quillmark::testing::FakeTimers;
using quillmark::testing::pumpTurns;

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a failed comparison tells an
// absent file from one that exists with other text.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so it closes and flushes at the end of the statement and the text is
// on disk for the caller's next line. Opening it this way truncates, so earlier contents are
// replaced, and a failed open raises no error here.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The text carries no offset, so Qt reads it as local time. The file texts expected below are the
// same wall-clock readings with milliseconds added.
SystemTime at(const char* iso) {
    return fromEpochMillis(
        QDateTime::fromString(QString::fromUtf8(iso), Qt::ISODate).toMSecsSinceEpoch());
}

class StyleHintFileTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so every test starts in its own empty
    // folder and no hint file carries over.
    QTemporaryDir dir;
    std::string path() const { return styleHintFilePath(dir.path().toStdString(), "advance"); }
};

TEST_F(StyleHintFileTest, FileNameCarriesTheHintId) {
    EXPECT_EQ(styleHintFilePath("/data", "easy"), "/data/measure-style-hint-easy.txt");
}

TEST_F(StyleHintFileTest, FirstShowingWritesTheMomentAndLaterDaysDecide) {
    const SystemTime first = at("2026-03-05T09:07:00");
    // With no file yet, the check both answers true and stores the moment. The cases below measure
    // from that stored moment, so the test stops here if this fails.
    ASSERT_TRUE(checkMeasureStyleHint(path(), first));
    EXPECT_EQ(readText(path()), "2026-03-05T09:07:00.000");

    struct Case {
        const char* now;
        bool on;
    };
    const Case cases[] = {
        {"2026-03-07T09:07:00", true},   // two days later
        {"2026-03-08T09:06:59", true},   // just under three days
        {"2026-03-08T09:07:00", false},  // three days
        {"2026-03-09T09:07:00", false},  // four days
        {"2026-03-05T09:06:00", false},  // before the first showing
    };
    // The cases share one file and run in sequence, so a check that rewrote it would shift the
    // window for the cases after it.
    for (const Case& c : cases) {
        EXPECT_EQ(checkMeasureStyleHint(path(), at(c.now)), c.on) << c.now;
        // A later check never rewrites the first moment.
        EXPECT_EQ(readText(path()), "2026-03-05T09:07:00.000") << c.now;
    }
}

TEST(StyleHintWindow, OpensForSeventyTwoHoursFromTheFirstShowing) {
    using std::chrono::microseconds;
    const SystemTime first = at("2026-03-05T09:07:00");
    // The 72 hours convert to microseconds without loss, so the cases can stand one microsecond
    // either side of both bounds. The start is included and the end is not.
    const microseconds window = 72h;
    struct Case {
        const char* name;
        SystemTime now;
        bool open;
    };
    const Case cases[] = {
        {"the first showing itself", first, true},
        {"one microsecond short of 72 hours", first + window - microseconds(1), true},
        {"exactly 72 hours later", first + window, false},
        {"a day after that", first + window + 24h, false},
        {"one microsecond before the first showing", first - microseconds(1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isStyleHintWindowOpen(first, c.now), c.open) << c.name;
}

TEST_F(StyleHintFileTest, SeenAndUnreadableTextsKeepTheHintOff) {
    for (const char* text : {"seen", "not a date", ""}) {
        // The file is in place before the check, so this takes the path that reads a stored text
        // and not the first showing. The answer is off and the text must stay as it was, not be
        // replaced by a fresh moment.
        writeText(path(), text);
        EXPECT_FALSE(checkMeasureStyleHint(path(), at("2026-03-05T09:07:00"))) << text;
        EXPECT_EQ(readText(path()), text);
    }
}

TEST_F(StyleHintFileTest, UnwritableFolderLeavesItOff) {
    // A plain file where the folder should be: the first moment cannot be kept.
    const std::string blocker = dir.path().toStdString() + "/blocker";
    // The hint path becomes "blocker/measure-style-hint-easy.txt", which cannot be created because
    // its parent is a file. With no stored moment there is nothing to count the days from, so the
    // answer is off.
    writeText(blocker, "x");
    EXPECT_FALSE(
        checkMeasureStyleHint(styleHintFilePath(blocker, "easy"), at("2026-03-05T09:07:00")));
}

class StyleHintPulseTest : public ::testing::Test {
  protected:
    // The application object must exist before the first QWidget. The motion source is provided on
    // the window before wrap() builds a hint under it, and full motion is chosen so that the pulse
    // does not depend on a default.
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        framework::provide<framework::MotionSource>(window.get(), &motion);
        motion.choose(MotionPreference::full);
        pumpTurns(2);
    }

    // Stands for one opening of the workspace at the moment `now`. A second call adds another hint
    // to the same window and points `button` at the new label, so tests that reopen delete the
    // earlier hint first.
    StyleHint* wrap(SystemTime now, const std::string& id = "advance") {
        StyleHint::Options options;
        const std::string folder = dir.path().toStdString();
        options.appFolder = [folder] {
            return framework::readyFuture<std::optional<std::string>>(folder);
        };
        // `now` is captured by value because the clock outlives this call. It stands still, so
        // time within one opening passes through the fake timers alone.
        options.clock = [now] { return now; };
        options.timers = timers.arm();
        button = new QLabel(QStringLiteral("স্টাইল"));
        auto* hint = new StyleHint(id, button, options, window.get());
        window->show();
        // The folder arrives through a future, so the event loop gets its turns before a test asks
        // whether the hint shows.
        pumpTurns(2);
        return hint;
    }
    std::string path() const { return styleHintFilePath(dir.path().toStdString(), "advance"); }

    MotionSettings::Environment quiet() {
        MotionSettings::Environment env;
        env.followLifecycle = false;
        return env;
    }

    QTemporaryDir dir;
    FakeTimers timers;
    // quiet() runs while the fixture is still being built, before `window` and `button` are
    // initialised, so it must not read them. Members are destroyed in reverse order, which takes
    // the window and its widgets down before the motion settings and timers they use.
    MotionSettings motion{{}, quiet()};
    std::unique_ptr<QWidget> window;
    QLabel* button = nullptr;
};

TEST_F(StyleHintPulseTest, FirstOpeningPulsesForSixSeconds) {
    auto* hint = wrap(at("2026-03-05T09:07:00"));
    EXPECT_EQ(hint->objectName(), QStringLiteral("measure-style-hint-advance"));
    EXPECT_TRUE(hint->showing());
    EXPECT_TRUE(hint->pulsing());
    EXPECT_EQ(readText(path()), "2026-03-05T09:07:00.000");
    // The two steps stand on either side of the stop: 5999 ms still pulses, and one more
    // millisecond makes 6000 and ends it.
    timers.advance(5999ms);
    EXPECT_TRUE(hint->pulsing());
    timers.advance(1ms);
    EXPECT_FALSE(hint->pulsing());
    EXPECT_TRUE(hint->finished());
    // The pulse must end with the button fully opaque, not at whatever opacity the last beat had
    // reached.
    EXPECT_DOUBLE_EQ(hint->childOpacity(), 1.0);
    // The file still holds the moment: the next opening shows the hint again.
    EXPECT_EQ(readText(path()), "2026-03-05T09:07:00.000");
}

// The 6 seconds are over for that opening only: every later opening of the workspace pulses
// again while the three days last (the same day, two days on), and four days on it stands still.
// The file keeps the first-shown moment throughout.
TEST_F(StyleHintPulseTest, EveryOpeningWithinThreeDaysPulsesAgain) {
    auto* first = wrap(at("2026-03-05T09:07:00"));
    ASSERT_TRUE(first->pulsing());
    timers.advance(6000ms);
    ASSERT_TRUE(first->finished());
    ASSERT_FALSE(first->pulsing());
    delete first;

    struct Case {
        const char* now;
        bool pulses;
    };
    for (const Case& c : {Case{"2026-03-05T10:00:00", true}, Case{"2026-03-07T09:07:00", true},
                          Case{"2026-03-09T09:07:00", false}}) {
        SCOPED_TRACE(c.now);
        auto* again = wrap(at(c.now));
        EXPECT_EQ(again->showing(), c.pulses);
        EXPECT_EQ(again->pulsing(), c.pulses);
        // The stop timer is armed only for an opening that pulses, so the opening on the fourth
        // day leaves none waiting.
        EXPECT_EQ(timers.armed(), c.pulses ? 1 : 0);
        if (c.pulses) {
            timers.advance(6000ms);
            EXPECT_TRUE(again->finished());
            EXPECT_FALSE(again->pulsing());
        }
        delete again;
        EXPECT_EQ(readText(path()), "2026-03-05T09:07:00.000");
    }
}

TEST_F(StyleHintPulseTest, PressStopsThePulseAndWritesSeen) {
    auto* hint = wrap(at("2026-03-05T09:07:00"));
    ASSERT_TRUE(hint->pulsing());
    // The click goes to the wrapped label, not to the hint, so the hint has to notice presses on
    // its child.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(hint->pulsing());
    EXPECT_EQ(timers.armed(), 0);
    EXPECT_EQ(readText(path()), "seen");
    // A later opening never pulses.
    delete hint;
    // This opening is 53 minutes after the first, well inside the three days, so it is the stored
    // "seen" that keeps the hint off.
    auto* again = wrap(at("2026-03-05T10:00:00"));
    EXPECT_FALSE(again->showing());
    EXPECT_FALSE(again->pulsing());
}

TEST_F(StyleHintPulseTest, FourDaysLaterItStaysStill) {
    writeText(path(), "2026-03-01T09:07:00.000");
    auto* hint = wrap(at("2026-03-05T09:07:00"));
    EXPECT_FALSE(hint->showing());
    EXPECT_FALSE(hint->pulsing());
    EXPECT_EQ(timers.armed(), 0);
}

TEST_F(StyleHintPulseTest, MotionOffNeverPulsesButPressStillWritesSeen) {
    motion.choose(MotionPreference::off);
    pumpTurns(2);
    auto* hint = wrap(at("2026-03-05T09:07:00"));
    // Showing and pulsing are separate answers: the three-day window is open, but motion is off,
    // so the hint counts as shown while nothing moves and no stop timer is armed.
    EXPECT_TRUE(hint->showing());
    EXPECT_FALSE(hint->pulsing());
    EXPECT_EQ(timers.armed(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(readText(path()), "seen");
}

}  // namespace
