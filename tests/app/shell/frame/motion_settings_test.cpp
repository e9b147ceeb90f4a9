// Motion level: the preference, the automatic level stepped by frame windows, the grace after
// attach and resume, memory pressure, the stored word and the order of saves.
#include "shell/frame/motion_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "framework/frame_scheduler.h"
#include "shell/frame/memory_pressure.h"
#include "shell/frame/motion_level.h"
#include "shell/seams/store_saves.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::ensureCoreApp;
using quillmark::testing::pumpUntil;
using std::chrono::milliseconds;

namespace {

// The rate is a plain field so a test can change it between two reports. The callbacks and
// report() come from the base class, so the frames take the same path as real ones.
struct FakeFrames : FrameTimingSource {
    double rate = 60;
    double refreshRate() const override { return rate; }
};

// A frame with the given build and raster times (microseconds).
FrameTiming frame(std::int64_t build, std::int64_t raster) {
    // Each time is the difference of a pair of stamps: frame(0, 13000) becomes 0, 0, 1000, 14000,
    // which is no build time and 13,000 µs of raster.
    return FrameTiming{0, build, 1000, 1000 + raster};
}

// One frame at 60 Hz, in microseconds. A frame is slow above 1.5 budgets, here 24,999 µs, so
// kSmooth lies well below the limit and kSlow above it.
constexpr double kBudget = 16666.0;
constexpr std::int64_t kSmooth = 5000;
constexpr std::int64_t kSlow = 30000;

// One window of 24 frames with `slow` slow ones.
void playWindow(MotionSettings& settings, int slow) {
    // The frame counter lives in the settings, not here, so a call must start on a window
    // boundary; otherwise the window closes part way through the loop and the slow frames fall
    // into the wrong one.
    for (int i = 0; i < MotionSettings::kWindowFrames; ++i) {
        settings.measureFrame(kSmooth, i < slow ? kSlow : kSmooth, kBudget);
    }
}

// Checks completion only. A future that ended with an error passes too, so a test that cares must
// ask hasError() itself.
void waitFor(const framework::Future<void>& future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
}

// Binary mode keeps the bytes as written, so a stray line end would show in the comparison. A
// missing file gives an empty string.
std::string readPreferenceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The settings under test hold pointers to these members and are locals of the test bodies, so
// they are destroyed before the sources and the clock they use.
class MotionSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }

    MotionSettings::Environment environment() {
        MotionSettings::Environment env;
        env.frames = &frames;
        env.memory = &memory;
        // Lifecycle changes come only from a test's own onLifecycle() calls, so the state of the
        // test process cannot start a grace or clear the counters.
        env.followLifecycle = false;
        // The clock reads the fixture's field at each call; a test gets past a grace by adding to
        // `now`, without sleeping.
        env.now = [this] { return now; };
        return env;
    }

    FakeFrames frames;
    MemoryPressureSource memory;
    MotionSettings::Clock::time_point now{std::chrono::hours(1)};
};

TEST_F(MotionSettingsTest, LevelFollowsThePreference) {
    MotionSettings settings({}, environment());
    EXPECT_EQ(settings.preference(), MotionPreference::automatic);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::light);
    struct Case {
        MotionPreference preference;
        MotionLevel level;
    };
    // Automatic comes last on purpose: it must give light again, which shows that the fixed
    // choices before it left the automatic level alone.
    for (const Case& c : {Case{MotionPreference::full, MotionLevel::full},
                          Case{MotionPreference::light, MotionLevel::light},
                          Case{MotionPreference::off, MotionLevel::off},
                          Case{MotionPreference::automatic, MotionLevel::light}}) {
        settings.choose(c.preference);
        EXPECT_EQ(settings.level(), c.level) << enumText(c.preference);
        EXPECT_EQ(fromFrameworkLevel(settings.motionLevel()), c.level);
    }
}

TEST_F(MotionSettingsTest, DurationsByLevel) {
    struct Case {
        MotionLevel level;
        milliseconds expected;
    };
    for (const Case& c :
         {Case{MotionLevel::full, milliseconds(320)}, Case{MotionLevel::light, milliseconds(160)},
          Case{MotionLevel::off, milliseconds(0)}}) {
        EXPECT_EQ(motionDuration(c.level, milliseconds(320), milliseconds(160)), c.expected)
            << enumText(c.level);
    }
    // The reduced duration is 120 ms unless given.
    EXPECT_EQ(motionDuration(MotionLevel::light, milliseconds(300)), milliseconds(120));
    // At full the reduced duration plays no part, whether given or defaulted.
    EXPECT_EQ(motionDuration(MotionLevel::full, milliseconds(300)), milliseconds(300));
}

TEST_F(MotionSettingsTest, PreferenceLabelsAndTextForms) {
    EXPECT_EQ(motionPreferenceLabel(MotionPreference::automatic), "স্বয়ংক্রিয়");
    EXPECT_EQ(motionPreferenceLabel(MotionPreference::full), "পূর্ণ");
    EXPECT_EQ(motionPreferenceLabel(MotionPreference::light), "হালকা");
    EXPECT_EQ(motionPreferenceLabel(MotionPreference::off), "বন্ধ");
    EXPECT_EQ(enumText(MotionPreference::automatic), "MotionPreference.automatic");
    EXPECT_EQ(enumText(MotionLevel::off), "MotionLevel.off");
    // The levels come from enumValues, so one added there is checked in both directions without a
    // change here.
    for (MotionLevel level : enumValues<MotionLevel>()) {
        EXPECT_EQ(fromFrameworkLevel(toFrameworkLevel(level)), level);
    }
}

TEST_F(MotionSettingsTest, TwoSmoothWindowsRaiseToFullThenSlowWindowsStepDownForGood) {
    MotionSettings settings({}, environment());
    int notified = 0;
    auto listener = settings.listen([&] { ++notified; });

    playWindow(settings, 2);  // at most 2 slow frames: a good window
    EXPECT_EQ(settings.goodWindows(), 1);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::light);
    playWindow(settings, 0);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::full);
    // Two windows, one notice: the first only lengthened the good streak, and listeners hear of
    // the change of level.
    EXPECT_EQ(notified, 1);

    // Exactly 8 slow frames make a bad window; two in a row step full down to light.
    playWindow(settings, 8);
    EXPECT_EQ(settings.badWindows(), 1);
    EXPECT_EQ(settings.goodWindows(), 0);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::full);
    playWindow(settings, 8);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::light);
    EXPECT_TRUE(settings.steppedDown());
    // The step uses up the streak, so the next step needs two fresh bad windows instead of one
    // more.
    EXPECT_EQ(settings.badWindows(), 0);
    EXPECT_EQ(notified, 2);

    // Two more step light down to off.
    playWindow(settings, 24);
    playWindow(settings, 9);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::off);

    // Smooth frames never raise a stepped-down level again.
    for (int i = 0; i < 5; ++i) playWindow(settings, 0);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::off);
    // One notice for each change: light to full, full to light, light to off. The five smooth
    // windows added none.
    EXPECT_EQ(notified, 3);
}

TEST_F(MotionSettingsTest, MiddlingWindowClearsBothStreaks) {
    MotionSettings settings({}, environment());
    playWindow(settings, 8);
    EXPECT_EQ(settings.badWindows(), 1);
    playWindow(settings, 7);  // 3 to 7 slow frames: neither good nor bad
    EXPECT_EQ(settings.badWindows(), 0);
    EXPECT_EQ(settings.goodWindows(), 0);
    // The windows had 8, 7 and 8 slow frames. The middle one broke the streak, so this is a first
    // bad window again and the level stays.
    playWindow(settings, 8);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::light);
    EXPECT_FALSE(settings.steppedDown());
    // The same for the good streak: 0, 3 and 0 slow frames leave one good window, not the two that
    // would raise the level to full.
    playWindow(settings, 0);
    playWindow(settings, 3);
    playWindow(settings, 0);
    EXPECT_EQ(settings.goodWindows(), 1);
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::light);
}

TEST_F(MotionSettingsTest, SlowMeansAboveOneAndAHalfBudgets) {
    MotionSettings settings({}, environment());
    settings.measureFrame(0, 15000, 10000);  // exactly 1.5 × budget is not slow
    EXPECT_EQ(settings.slowFrames(), 0);
    settings.measureFrame(15001, 0, 10000);  // the build time counts as well as the raster time
    EXPECT_EQ(settings.slowFrames(), 1);
    settings.measureFrame(0, 15001, 10000);
    EXPECT_EQ(settings.slowFrames(), 2);
    // Smooth frames fill the window as well: three frames were counted, two of them slow.
    EXPECT_EQ(settings.framesInWindow(), 3);
    // Without this rule a budget of zero would make the limit zero, and any frame that took time
    // would count as slow.
    settings.measureFrame(99999, 99999, 0);  // no budget: nothing counted
    EXPECT_EQ(settings.framesInWindow(), 3);
}

TEST_F(MotionSettingsTest, FixedPreferenceIsNotMeasured) {
    MotionSettings settings({}, environment());
    settings.choose(MotionPreference::full);
    // Under automatic, the first two of these windows would already have stepped light down to
    // off. Here the frames are dropped before they are counted.
    for (int i = 0; i < 4; ++i) playWindow(settings, 24);
    EXPECT_EQ(settings.framesInWindow(), 0);
    EXPECT_EQ(settings.level(), MotionLevel::full);
    EXPECT_FALSE(settings.steppedDown());
}

TEST_F(MotionSettingsTest, FrameReportsAfterTheGraceAndWhileResumedOnly) {
    MotionSettings settings({}, environment());
    settings.attach();
    EXPECT_TRUE(settings.attached());
    EXPECT_TRUE(frames.hasCallbacks());

    // Within 2 s of attaching: ignored.
    frames.report({frame(0, kSlow)});
    now += milliseconds(1999);
    frames.report({frame(0, kSlow)});
    EXPECT_EQ(settings.framesInWindow(), 0);
    // The grace ends at exactly 2,000 ms: 1,999 is still ignored, 2,000 counts.
    now += milliseconds(1);
    // One report may carry several frames, and each is measured on its own.
    frames.report({frame(0, kSlow), frame(0, kSmooth)});
    EXPECT_EQ(settings.framesInWindow(), 2);
    EXPECT_EQ(settings.slowFrames(), 1);

    // A lifecycle change clears the counters and starts a new grace.
    settings.onLifecycle(framework::AppLifecycleState::inactive);
    EXPECT_FALSE(settings.resumed());
    EXPECT_EQ(settings.framesInWindow(), 0);
    // Five seconds is longer than any grace, so only the missing resume can explain why the next
    // frame is ignored.
    now += milliseconds(5000);
    frames.report({frame(0, kSlow)});
    EXPECT_EQ(settings.framesInWindow(), 0);  // not resumed
    settings.onLifecycle(framework::AppLifecycleState::resumed);
    // This is 6 s after the change to inactive, so the frame is ignored only because the resume
    // started a grace of its own.
    now += milliseconds(1000);
    frames.report({frame(0, kSlow)});
    EXPECT_EQ(settings.framesInWindow(), 0);  // within 2 s of the resume
    now += milliseconds(1000);
    frames.report({frame(0, kSlow)});
    EXPECT_EQ(settings.framesInWindow(), 1);

    settings.detach();
    EXPECT_FALSE(frames.hasCallbacks());
    // With the callback gone the report reaches nobody; the counter keeps the value it had at the
    // detach.
    frames.report({frame(0, kSlow)});
    EXPECT_EQ(settings.framesInWindow(), 1);
}

TEST_F(MotionSettingsTest, BudgetFollowsTheRefreshRate) {
    MotionSettings settings({}, environment());
    settings.attach();
    now += milliseconds(2000);
    // At 120 Hz the budget is 8,333 µs, so 13,000 µs is slow; at 60 Hz (or unknown) it is not.
    frames.rate = 120;
    // The limit at 120 Hz is 1.5 × 8,333, about 12,500 µs, and at 60 Hz about 25,000 µs. The rate
    // is changed after the attach, so the budget must follow the rate at the time of the report.
    frames.report({frame(0, 13000)});
    EXPECT_EQ(settings.slowFrames(), 1);
    for (double rate : {60.0, 0.0, -5.0}) {
        frames.rate = rate;
        frames.report({frame(0, 13000)});
        EXPECT_EQ(settings.slowFrames(), 1) << rate;
    }
    settings.detach();
}

TEST_F(MotionSettingsTest, MemoryPressureTurnsAutomaticMotionOff) {
    MotionSettings settings({}, environment());
    settings.attach();
    int notified = 0;
    auto listener = settings.listen([&] { ++notified; });
    // Puts one frame into the window, so that the zero expected below shows the notice cleared it.
    settings.measureFrame(0, 0, kBudget);
    memory.report();
    EXPECT_EQ(settings.automaticLevel(), MotionLevel::off);
    EXPECT_TRUE(settings.steppedDown());
    EXPECT_EQ(settings.framesInWindow(), 0);
    EXPECT_GE(notified, 1);
    // Both objects listen to the same memory source; detached, this one stays out of the second
    // report.
    settings.detach();

    // A fixed preference ignores the notice.
    MotionSettings fixed({}, environment());
    fixed.choose(MotionPreference::full);
    fixed.attach();
    memory.report();
    // The automatic level is untouched behind the fixed one, so a later return to automatic would
    // start from light, not off.
    EXPECT_EQ(fixed.automaticLevel(), MotionLevel::light);
    EXPECT_FALSE(fixed.steppedDown());
    fixed.detach();
}

TEST_F(MotionSettingsTest, NotifyDuringABuildWaitsForTheFrameOnce) {
    MotionSettings settings({}, environment());
    settings.attach();
    // Lets that load finish before the listener is added, so that nothing it causes is counted
    // below.
    quillmark::testing::pumpTurns();  // the load of the attach
    int notified = 0;
    auto listener = settings.listen([&] { ++notified; });
    {
        // Marks a build as running until the end of the block. Listeners called now could change
        // what is being built, so the notice has to wait.
        framework::BuildScope building;
        settings.notifySafely();
        settings.notifySafely();
        EXPECT_TRUE(settings.notifyPending());
        EXPECT_EQ(notified, 0);
    }
    EXPECT_TRUE(pumpUntil([&] { return !settings.notifyPending(); }));
    EXPECT_EQ(notified, 1);

    // One scheduled before a detach does not arrive.
    {
        framework::BuildScope building;
        settings.notifySafely();
    }
    settings.detach();
    // Waits until nothing is pending before the count is checked; checked earlier, it could miss a
    // notice that was merely late.
    EXPECT_TRUE(pumpUntil([&] { return !settings.notifyPending(); }));
    EXPECT_EQ(notified, 1);
}

TEST_F(MotionSettingsTest, StoredWordIsTrimmedAndComparedExactly) {
    struct Case {
        std::optional<std::string> stored;
        MotionPreference expected;
    };
    for (const Case& c : {Case{std::string("  full \n"), MotionPreference::full},
                          Case{std::string("FULL"), MotionPreference::automatic},
                          Case{std::string("off"), MotionPreference::off},
                          Case{std::string("light"), MotionPreference::light},
                          Case{std::string(""), MotionPreference::automatic},
                          Case{std::nullopt, MotionPreference::automatic}}) {
        MotionSettings::Storage storage;
        // Copies the case into the function, so the read does not depend on the loop variable.
        storage.read = [c] { return framework::readyFuture(c.stored); };
        MotionSettings settings(storage, environment());
        // Light differs from the default, so the cases that expect automatic show that the load
        // really replaced the value.
        settings.choose(MotionPreference::light);
        // A load that starts after the choice reads the stored word.
        waitFor(settings.load());
        EXPECT_EQ(settings.preference(), c.expected) << c.stored.value_or("<none>");
    }
}

TEST_F(MotionSettingsTest, FailedReadLeavesThePreference) {
    MotionSettings::Storage storage;
    storage.read = [] {
        return framework::Future<std::optional<std::string>>::failed(
            std::make_exception_ptr(std::runtime_error("unreadable")));
    };
    MotionSettings settings(storage, environment());
    // Off is not the default: a failed read treated like a missing word would turn it into
    // automatic and be noticed.
    settings.choose(MotionPreference::off);
    waitFor(settings.load());
    EXPECT_EQ(settings.preference(), MotionPreference::off);
}

TEST_F(MotionSettingsTest, ChoiceDuringTheLoadWins) {
    framework::Promise<std::optional<std::string>> reading;
    MotionSettings::Storage storage;
    // The lambda holds a copy of the promise, and completing the test's own copy ends that read,
    // so the test decides when the load gets its word.
    storage.read = [reading] { return reading.future(); };
    MotionSettings settings(storage, environment());
    // The load must begin before the choice. In the other order the stored word would win, as in
    // StoredWordIsTrimmedAndComparedExactly.
    auto loading = settings.load();
    settings.choose(MotionPreference::off);
    reading.complete(std::optional<std::string>("full"));
    waitFor(loading);
    EXPECT_EQ(settings.preference(), MotionPreference::off);
    // The one choice moved the generation to 1, and the load that ended after it did not move it
    // again.
    EXPECT_EQ(settings.generation(), 1u);
}

TEST_F(MotionSettingsTest, SavesRunOneAfterTheOther) {
    std::vector<std::string> started;
    std::vector<framework::Promise<void>> pending;
    MotionSettings::Storage storage;
    // The lists are captured by reference and declared before the settings, so they outlive them.
    // Each write stays open until the test completes its promise.
    storage.write = [&](std::string text) {
        started.push_back(text);
        pending.emplace_back();
        return pending.back().future();
    };
    MotionSettings settings(storage, environment());
    auto first = settings.choose(MotionPreference::full);
    auto second = settings.choose(MotionPreference::off);
    // A choice applies at once, although neither save has ended.
    EXPECT_EQ(settings.preference(), MotionPreference::off);
    ASSERT_TRUE(pumpUntil([&] { return started.size() == 1; }));
    // Gives a second write that wrongly did not wait the chance to start, so that the next check
    // would see it.
    quillmark::testing::pumpTurns();
    // The second save waits for the first.
    EXPECT_EQ(started, std::vector<std::string>{"full"});
    // A failing save is ignored and the next one still runs.
    pending[0].completeError(std::make_exception_ptr(std::runtime_error("disk full")));
    waitFor(first);
    EXPECT_FALSE(first.hasError());
    ASSERT_TRUE(pumpUntil([&] { return started.size() == 2; }));
    EXPECT_EQ(started[1], "off");
    pending[1].complete();
    waitFor(second);
}

TEST_F(MotionSettingsTest, ASaveQueuedBehindAnotherIsUnderWayUntilItHasEnded) {
    // A wait for the store saves must not end between one save and the next one queued behind
    // it: the program waits so on its way out, and a test before its folder goes.
    std::vector<framework::Promise<void>> pending;
    MotionSettings::Storage storage;
    storage.write = [&](std::string) {
        pending.emplace_back();
        return pending.back().future();
    };
    // The count may include saves from elsewhere in the process, so the test compares with this
    // start value and not with zero.
    const int before = storeSavesUnderWay();
    MotionSettings settings(storage, environment());
    auto first = settings.choose(MotionPreference::full);
    auto second = settings.choose(MotionPreference::off);
    ASSERT_TRUE(pumpUntil([&] { return pending.size() == 1; }));
    pending[0].complete();
    waitFor(first);
    // The first save has ended and the second is only queued, yet it must already be counted;
    // otherwise a wait could end in this gap.
    EXPECT_GT(storeSavesUnderWay(), before);
    // The wait runs the events that start the second write, which is then under way.
    EXPECT_FALSE(waitForStoreSaves(100));
    // Stops the test here if the second write did not start, since pending[1] would then be out of
    // range.
    ASSERT_EQ(pending.size(), 2u);
    pending[1].complete();
    EXPECT_TRUE(waitForStoreSaves(5000));
    EXPECT_EQ(storeSavesUnderWay(), before);
    waitFor(second);
}

TEST_F(MotionSettingsTest, PreferenceFileRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    MotionSettings writer(motionPreferenceFile(fixedAppFolder(folder)), environment());
    // The future of a choice completes after its write, so the file can be read straight
    // afterwards.
    waitFor(writer.choose(MotionPreference::light));
    EXPECT_EQ(readPreferenceFile(folder + "/motion-preference.txt"), "light");

    // A second object shares nothing with the writer but the folder, so the value can only come
    // from the file.
    MotionSettings reader(motionPreferenceFile(fixedAppFolder(folder)), environment());
    waitFor(reader.load());
    EXPECT_EQ(reader.preference(), MotionPreference::light);

    // No file: automatic.
    QTemporaryDir empty;
    MotionSettings fresh({}, environment());
    fresh.choose(MotionPreference::off);  // applied, not written
    // The storage is set after the choice, so "off" never reaches this folder and the load finds
    // no file.
    fresh.setStorage(motionPreferenceFile(fixedAppFolder(empty.path().toStdString())));
    waitFor(fresh.load());
    EXPECT_EQ(fresh.preference(), MotionPreference::automatic);
}

TEST(MemoryPressureTest, ReadsMemInfoAndReportsEachShortageOnce) {
    ensureCoreApp();
    // Only 1 kB is free but 8,000,000 kB are available: the shortage is judged by MemAvailable,
    // not MemFree.
    const std::string plenty =
        "MemTotal:       16000000 kB\nMemFree: 1 kB\nMemAvailable:    8000000 kB\n";
    // 700,000 of 16,000,000 kB is 4.4 %, yet about 680 MiB, so only the percentage rule applies.
    const std::string scarce = "MemTotal:       16000000 kB\nMemAvailable:     700000 kB\n";
    // 100,000 of 500,000 kB is 20 %, but less than 128 MiB (131,072 kB), so only the fixed floor
    // applies.
    const std::string floor = "MemTotal:         500000 kB\nMemAvailable:     100000 kB\n";
    ASSERT_TRUE(parseMemInfo(plenty).has_value());
    EXPECT_EQ(parseMemInfo(plenty)->availableKiB, 8000000u);
    // Without a MemAvailable line there is no result, rather than one with zero available that
    // would look like a shortage.
    EXPECT_FALSE(parseMemInfo("MemTotal: 5 kB\n").has_value());
    EXPECT_FALSE(memoryIsShort(*parseMemInfo(plenty)));
    EXPECT_TRUE(memoryIsShort(*parseMemInfo(scarce)));  // under 5 %
    EXPECT_TRUE(memoryIsShort(*parseMemInfo(floor)));   // under 128 MiB

    // With an hour between its own polls, the poller sees only the texts handed to sample() during
    // the test.
    MemInfoPressurePoller poller(std::chrono::hours(1));
    int reports = 0;
    auto listener = poller.onPressure([&] { ++reports; });
    poller.sample(plenty);
    poller.sample(scarce);
    poller.sample(scarce);
    EXPECT_EQ(reports, 1);
    // A sample with enough memory ends the shortage, so the next scarce one is new and reported
    // again.
    poller.sample(plenty);
    poller.sample(scarce);
    EXPECT_EQ(reports, 2);
    // Text that cannot be parsed is not taken as a shortage.
    poller.sample("garbage");
    EXPECT_EQ(reports, 2);
}
