// The autosave debounce: one pending save however many changes, nothing started during a curve
// edit, flushing and cancelling, and the save arriving once from the event loop.
#include "tools/hand_sketch/document/sketch_autosave_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace quillmark::sketch;

namespace {

// Creates the one application object the timers need, once for the whole test process. It is never
// deleted, and argc and argv are static because QCoreApplication keeps references to them for as
// long as it lives.
void ensureCoreApp() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "hand-sketch-tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

}  // namespace

TEST(SketchAutosaveTimer, BurstSavesOnceWhenFlushed) {
    ensureCoreApp();
    int saves = 0;
    SketchAutosaveTimer timer([&] { ++saves; });
    EXPECT_FALSE(timer.isPending());
    // Flushing with nothing pending must not save; a flush only brings a scheduled save forward.
    timer.flush();
    EXPECT_EQ(saves, 0);
    for (int i = 0; i < 10; ++i) timer.schedule(false);
    EXPECT_TRUE(timer.isPending());
    timer.flush();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(timer.isPending());
    timer.schedule(false);
    timer.cancel();
    // cancel() drops the pending save, so this flush finds nothing and the count stays at 1.
    timer.flush();
    EXPECT_EQ(saves, 1);
}

TEST(SketchAutosaveTimer, CurveEditStartsNothingButKeepsARunningTimer) {
    ensureCoreApp();
    int saves = 0;
    SketchAutosaveTimer timer([&] { ++saves; });
    timer.schedule(true);
    EXPECT_FALSE(timer.isPending());
    timer.schedule(false);
    // A change during a curve edit neither starts a timer nor stops the one already running.
    timer.schedule(true);
    EXPECT_TRUE(timer.isPending());
    timer.flush();
    EXPECT_EQ(saves, 1);
}

TEST(SketchAutosaveTimer, ExpiryFromTheEventLoopSavesOnce) {
    ensureCoreApp();
    int saves = 0;
    SketchAutosaveTimer timer([&] { ++saves; });
    timer.schedule(false);
    timer.schedule(false);
    QElapsedTimer clock;
    clock.start();
    // Ends at the first save, or stops retrying after 10 seconds, when the count check below
    // fails.
    while (saves == 0 && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(timer.isPending());
}
