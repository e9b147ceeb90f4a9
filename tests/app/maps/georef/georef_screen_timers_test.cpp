// The desk preferences read once, the refine-settings hint counter and the placement phase timer.
#include "maps/georef/georef_screen_timers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::georef;

namespace {

class TwScreenTimers : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    TemporaryHome home;
};

}  // namespace

TEST_F(TwScreenTimers, TwoLoadsShareOneReadAndKeepEarlierValues) {
    writeWhole(home.path() + "/desk-prefs.json", R"({"mouza.refineSettingsPeeks":2,"x":1})");
    int resolves = 0;
    framework::Promise<std::optional<std::string>> folder;
    // The folder stays unresolved until the promise completes, so both loads are pending together
    // and the counter shows whether they share one lookup.
    workfolders::DeskPrefs prefs([&resolves, folder] {
        ++resolves;
        return folder.future();
    });
    auto first = loadDeskPrefs(prefs);
    auto second = loadDeskPrefs(prefs);
    // With the folder still pending nothing has been read, so the count is absent rather than
    // zero.
    EXPECT_FALSE(refineSettingsPeekCount(prefs));
    folder.complete(home.path());
    settle(first);
    settle(second);
    EXPECT_EQ(resolves, 1);
    EXPECT_EQ(refineSettingsPeekCount(prefs), std::optional<int>(2));
}

TEST_F(TwScreenTimers, AnArrayFileLeavesThePreferencesEmpty) {
    // Valid JSON, but an array has no keys to look up, so the load must still settle and leave no
    // values.
    writeWhole(home.path() + "/desk-prefs.json", "[1, 2]");
    workfolders::DeskPrefs prefs(fixedFolder(home.path()));
    settle(loadDeskPrefs(prefs));
    EXPECT_TRUE(prefs.values().empty());
    EXPECT_FALSE(refineSettingsPeekCount(prefs));
}

TEST_F(TwScreenTimers, TheHintShowsOnceMoreAtTwoAndNeverAtThree) {
    for (const int stored : {2, 3}) {
        const std::string folder = home.path() + "/c" + std::to_string(stored);
        writeWhole(folder + "/desk-prefs.json",
                   R"({"mouza.refineSettingsPeeks":)" + std::to_string(stored) + "}");
        workfolders::DeskPrefs prefs(fixedFolder(folder));
        int shown = 0;
        scheduleRefineSettingsHint([] { return true; }, [] { return false; }, [&shown] { ++shown; },
                                   prefs);
        // For 2 the wait ends as soon as the hint shows; for 3 it runs the full 800 ms, because an
        // absence can only be seen by waiting.
        pumpUntil([&] { return shown > 0; }, stored == 2 ? 3000 : 800);
        EXPECT_EQ(shown, stored == 2 ? 1 : 0) << stored;
        // Showing the hint moves 2 to 3, while a stored 3 stays 3.
        EXPECT_EQ(refineSettingsPeekCount(prefs), std::optional<int>(3)) << stored;
    }
}

TEST_F(TwScreenTimers, AHintAlreadyShowingIsNotShownAgain) {
    workfolders::DeskPrefs prefs(fixedFolder(home.path()));
    int shown = 0;
    scheduleRefineSettingsHint([] { return true; }, [] { return true; }, [&shown] { ++shown; },
                               prefs);
    // The count appears even though the hint is already up; the further 600 ms would catch a late
    // show.
    pumpUntil([&] { return refineSettingsPeekCount(prefs).has_value(); }, 3000);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 600) QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
}

TEST_F(TwScreenTimers, ThePhaseRunsRoundWhileTheScreenIsShown) {
    bool shown = true;
    int rebuilds = 0;
    PlacementPhaseTimer timer([&shown] { return shown; }, [&rebuilds] { ++rebuilds; });
    for (int i = 0; i < 5; ++i) timer.tick();
    // Five ticks end at 1, not 5, so the phase wraps.
    EXPECT_EQ(timer.phase(), 1);
    EXPECT_EQ(rebuilds, 5);
    shown = false;
    // A tick while hidden changes neither the phase nor the rebuild count.
    timer.tick();
    EXPECT_EQ(timer.phase(), 1);
    EXPECT_EQ(rebuilds, 5);
    timer.start();
    EXPECT_TRUE(timer.isActive());
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(PlacementPhaseTimer::kIntervalMs, 3400);
}

// The screen's start: the timer runs at once, belongs to the screen and goes with it.
TEST_F(TwScreenTimers, TheScreenStartsItsPhaseTimerAndKeepsIt) {
    auto screen = std::make_unique<QObject>();
    int rebuilds = 0;
    PlacementPhaseTimer* started = startPlacementPhaseTimer(
        screen.get(), [] { return true; }, [&rebuilds] { ++rebuilds; });
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(started->isActive());
    EXPECT_EQ(started->parent(), screen.get());
    for (int i = 0; i < 5; ++i) started->tick();
    EXPECT_EQ(started->phase(), 1);
    EXPECT_EQ(rebuilds, 5);
    // QPointer clears itself when its object is deleted, so it can be checked after the screen is
    // gone, when the raw pointer would dangle.
    QPointer<PlacementPhaseTimer> kept(started);
    screen.reset();
    EXPECT_TRUE(kept.isNull());
}
