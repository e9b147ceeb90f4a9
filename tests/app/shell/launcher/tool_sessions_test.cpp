// Opening tool sessions: trimming to make room (the session in front and the opener spared, the
// trimmed session's result completed), per-tool numbers, ids, and the active session.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "shell/launcher/tool_launcher.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;

namespace {

// Opens sessions through openSession and then checks the manager's list, active id and result
// futures. Before adding, openSession trims the running sessions to five, taking the oldest
// lastActiveAt first and passing over the active session and the opener. The tests overwrite
// lastActiveAt to fix that order. The builder made here returns null, since the tests look at
// bookkeeping and not at widgets.
ScreenBuilder noScreen() {
    return [](QWidget*) -> QWidget* { return nullptr; };
}

// Keeps the manager's own order, so one comparison shows both who was trimmed and that the rest
// stayed in place.
std::vector<int> ids(const ToolSessionManager& manager) {
    std::vector<int> out;
    for (const auto& s : manager.sessions()) out.push_back(s->id);
    return out;
}

class ToolSessionsTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureCoreApp(); }

    // Opens `count` sessions of distinct slugs, the first used longest ago.
    void openStaggered(int count) {
        for (int i = 0; i < count; ++i) {
            (void)openSession(nullptr, noScreen(), "tool-" + std::to_string(i), manager);
            // Sets 1000, 2000, ... ms after the epoch, so session 1 is the oldest. A count of six
            // trims nothing, as the sixth opens while five are running.
            manager.sessions().back()->lastActiveAt = fromEpochMillis(1000 * (i + 1));
        }
    }

    ToolSessionManager manager;
};

}  // namespace

TEST_F(ToolSessionsTest, NewSessionTakesTheNextIdBecomesActiveAndNotifies) {
    int notified = 0;
    auto listening = manager.listen([&] { ++notified; });
    auto result = openSession(nullptr, noScreen(), "tetrawise", manager);
    ASSERT_EQ(manager.sessions().size(), 1u);
    const auto& session = manager.sessions()[0];
    EXPECT_EQ(session->id, 1);
    EXPECT_EQ(session->slug, "tetrawise");
    EXPECT_EQ(session->number, 0);
    EXPECT_FALSE(session->openerId.has_value());
    EXPECT_TRUE(static_cast<bool>(session->screenBuilder));
    EXPECT_EQ(manager.activeSessionId(), 1);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(result.isCompleted());

    (void)openSession(session, noScreen(), "print-desk-v2", manager);
    EXPECT_EQ(manager.sessions()[1]->id, 2);
    EXPECT_EQ(manager.sessions()[1]->openerId, 1);
    EXPECT_EQ(manager.activeSessionId(), 2);
    EXPECT_EQ(notified, 2);
}

TEST_F(ToolSessionsTest, SeventhSessionClosesTheOldestBackgroundOneAndCompletesIt) {
    openStaggered(6);
    // Copied, not bound by reference, because the opening below removes an element from this list
    // and shifts the later ones.
    const auto oldest = manager.sessions()[0];
    const auto secondOldest = manager.sessions()[1];
    const auto thirdOldest = manager.sessions()[2];
    oldest->resultValue = std::string("kept work");
    auto oldestResult = oldest->result.future();
    // The oldest is in front and the second oldest opens the new one: both are spared.
    manager.setActiveSessionId(oldest->id);
    auto secondResult = secondOldest->result.future();
    (void)openSession(secondOldest, noScreen(), "tool-new", manager);

    EXPECT_EQ(manager.sessions().size(), 6u);
    // Ids 1 and 2 are older but spared, so 3 goes.
    EXPECT_EQ(ids(manager), (std::vector<int>{1, 2, 4, 5, 6, 7}));
    EXPECT_TRUE(thirdOldest->result.isCompleted());
    EXPECT_FALSE(oldestResult.isCompleted());
    EXPECT_FALSE(secondResult.isCompleted());
    EXPECT_EQ(manager.activeSessionId(), 7);
}

TEST_F(ToolSessionsTest, TrimmedSessionsResultCarriesItsValue) {
    openStaggered(6);
    const auto oldest = manager.sessions()[0];
    oldest->resultValue = std::string("kept work");
    auto result = oldest->result.future();
    manager.setActiveSessionId(manager.sessions()[5]->id);
    (void)openSession(nullptr, noScreen(), "tool-new", manager);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return result.isCompleted(); }));
    // any_cast needs the exact stored type, so the value was set as a std::string; a bare literal
    // would be held as const char* and the cast would throw.
    EXPECT_EQ(std::any_cast<std::string>(result.value()), "kept work");
    EXPECT_EQ(manager.sessions().front()->id, 2);
}

TEST_F(ToolSessionsTest, TrimsDownToFiveBeforeAdding) {
    // Eight running (more than the launcher ever lets run): three go before the new one opens.
    for (int i = 0; i < 8; ++i) {
        auto s = manager.addSession("tool-" + std::to_string(i));
        // Gives id 1 8000 ms and id 8 1000 ms, so age runs against list order: 8, 7 and 6 go,
        // where trimming from the front would drop 1, 2 and 3.
        s->lastActiveAt = fromEpochMillis(1000 * (8 - i));  // the last added is the oldest
    }
    (void)openSession(nullptr, noScreen(), "tool-new", manager);
    EXPECT_EQ(ids(manager), (std::vector<int>{1, 2, 3, 4, 5, 9}));
}

TEST_F(ToolSessionsTest, PerToolNumbersStartAtZeroAndFreedNumbersAreReused) {
    (void)openSession(nullptr, noScreen(), "freeform-divider", manager);
    (void)openSession(nullptr, noScreen(), "freeform-divider", manager);
    (void)openSession(nullptr, noScreen(), "tetrawise", manager);
    EXPECT_EQ(manager.sessions()[0]->number, 0);
    EXPECT_EQ(manager.sessions()[1]->number, 1);
    EXPECT_EQ(manager.sessions()[2]->number, 0);
    // Leaves number 1 in use and 0 free. The next session gets 0 and the one after gets 2;
    // numbering by count would have given a second 1.
    manager.removeSession(manager.sessions()[0]);
    (void)openSession(nullptr, noScreen(), "freeform-divider", manager);
    EXPECT_EQ(manager.sessions().back()->number, 0);
    (void)openSession(nullptr, noScreen(), "freeform-divider", manager);
    EXPECT_EQ(manager.sessions().back()->number, 2);
    EXPECT_EQ(toolRouteName("freeform-divider"), "/tool/freeform-divider");
}
