// Timers: once, periodic, cancelled, destroyed from their own callback.
#include "framework/timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureCoreApp;
using quillmark::testing::pumpUntil;
using std::chrono::milliseconds;

class TimerTest : public ::testing::Test {
  protected:
    // Timers fire from the event loop, which needs an application object, though not one with
    // widgets.
    void SetUp() override { ensureCoreApp(); }
};

TEST_F(TimerTest, OnceFiresOnceAndBecomesInactive) {
    int fired = 0;
    auto t = Timer::once(milliseconds(5), [&] { ++fired; });
    EXPECT_TRUE(t->isActive());
    ASSERT_TRUE(pumpUntil([&] { return fired == 1; }));
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(t->tick(), 1);
    // The condition never holds, so this pumps until its limit and gives a wrong second firing the
    // chance to show.
    pumpUntil([] { return false; }, 30);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, PeriodicRunsUntilCancelled) {
    int fired = 0;
    // Declared before it is assigned so that the callback can capture it by reference; the
    // callback runs only later, from the pumped loop, when t is set.
    std::unique_ptr<Timer> t;
    t = Timer::periodic(milliseconds(2), [&] {
        if (++fired == 3) t->cancel();
    });
    ASSERT_TRUE(pumpUntil([&] { return fired == 3; }));
    pumpUntil([] { return false; }, 30);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(t->isActive());
}

TEST_F(TimerTest, DestroyingCancels) {
    int fired = 0;
    auto t = Timer::once(milliseconds(5), [&] { ++fired; });
    t.reset();
    // Pumps well past the 5 ms delay, so a callback that survived the reset would be counted.
    pumpUntil([] { return false; }, 40);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, MayBeDestroyedFromItsOwnCallback) {
    int fired = 0;
    std::unique_ptr<Timer> t;
    t = Timer::periodic(milliseconds(2), [&] {
        ++fired;
        // Destroys the timer while its callback is still running. The timer's code must therefore
        // not touch its own members once the callback returns.
        t.reset();
    });
    ASSERT_TRUE(pumpUntil([&] { return fired == 1 && !t; }));
    pumpUntil([] { return false; }, 30);
    EXPECT_EQ(fired, 1);
}
