// The running-tabs badge blinks while the motion level is full and rests otherwise.

#include <gtest/gtest.h>

#include <memory>

#include "framework/listenable.h"
#include "framework/scope.h"
#include "shell/frame/motion_elements.h"
#include "shell/frame/motion_settings.h"
#include "shell/home/nav_bars.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using testing::pumpTurns;

class TabBadgeBlinkTest : public ::testing::Test {
  protected:
    TabBadgeBlinkTest() {
        // This has to be set before the next line, because the environment is handed to
        // MotionSettings in its constructor.
        environment.followLifecycle = false;
        settings = std::make_unique<MotionSettings>(MotionSettings::Storage{}, environment);
    }
    void SetUp() override {
        testing::ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        framework::provide<framework::MotionSource>(window.get(), settings.get());
        setLevel(MotionPreference::full);
    }
    // The window was given the address of `settings` and the badge the address of `source`, so the
    // window and its children are deleted here, while both fixture members are still alive.
    void TearDown() override {
        window.reset();
        pumpTurns();
    }
    void setLevel(MotionPreference preference) {
        settings->choose(preference);
        pumpTurns(2);
    }

    MotionSettings::Environment environment;
    std::unique_ptr<MotionSettings> settings;
    std::unique_ptr<QWidget> window;
    framework::ChangeNotifier source;
};

TEST_F(TabBadgeBlinkTest, BlinksAtFullAndRestsBelow) {
    int count = 3;
    auto* badge = new TabCountBadge(
        &source, [&count] { return count; }, window.get());
    window->show();
    pumpTurns();
    ASSERT_NE(badge->blink(), nullptr);
    EXPECT_TRUE(badge->blink()->isTicking());
    EXPECT_FALSE(badge->blinkOn());
    // Flipping by hand gives the on phase at once, so the test never waits for the real blink
    // interval. It also leaves the badge lit, so the later check at the light level shows that
    // stopping the blink puts the badge back to its off phase instead of freezing it as it was.
    badge->blink()->flip();
    EXPECT_TRUE(badge->blinkOn());
    // The count is unchanged by the blink.
    EXPECT_EQ(badge->text(), QStringLiteral("৩"));

    setLevel(MotionPreference::light);
    EXPECT_FALSE(badge->blink()->isTicking());
    EXPECT_FALSE(badge->blinkOn());
    setLevel(MotionPreference::full);
    EXPECT_TRUE(badge->blink()->isTicking());
}

}  // namespace
}  // namespace quillmark
