// The running tool sessions: starting values, removing one, and closing them all.
#include "shell/tabs/tool_session_manager.h"

#include <gtest/gtest.h>

#include <QImage>
#include <any>

#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::pumpUntil;

// Follows tool sessions from their first state to their end and checks what the manager, the
// session and its listeners show afterwards. Each test builds its own manager, so ids start again
// at 1. The tests that end sessions store a resultValue first, because ending a session completes
// its result future with that value. Removing one session leaves listeners uncalled, while
// closeAll calls them.
TEST(ToolSessionManagerTest, StartsEmptyWithIdOneAndSingleToolMode) {
    ToolSessionManager manager;
    EXPECT_TRUE(manager.sessions().empty());
    EXPECT_FALSE(manager.activeSessionId().has_value());
    EXPECT_EQ(manager.nextSessionId(), 1);
    EXPECT_FALSE(manager.multiToolMode());
    EXPECT_EQ(manager.minimiseCount().value(), 0);
}

TEST(ToolSessionManagerTest, RemovingTheActiveSessionCompletesItAndNotifiesNobody) {
    quillmark::testing::ensureCoreApp();
    ToolSessionManager manager;
    auto session = manager.addSession("hand-sketch");
    EXPECT_EQ(session->id, 1);
    EXPECT_EQ(manager.nextSessionId(), 2);
    session->resultValue = std::any(std::string("saved"));
    session->keptPicture = QImage(4, 4, QImage::Format_ARGB32);
    manager.setActiveSessionId(session->id);
    int notified = 0;
    // Listening starts after the session was added and made active, so the count covers only the
    // removal.
    auto listening = manager.listen([&] { ++notified; });

    // The test keeps its own shared pointer, so the session can still be inspected once it has
    // left the manager's list.
    manager.removeSession(session);
    EXPECT_TRUE(manager.sessions().empty());
    EXPECT_FALSE(manager.activeSessionId().has_value());
    EXPECT_FALSE(session->keptPicture.has_value());
    auto result = session->result.future();
    ASSERT_TRUE(result.isCompleted());
    EXPECT_EQ(std::any_cast<std::string>(result.value()), "saved");
    EXPECT_EQ(notified, 0);
}

TEST(ToolSessionManagerTest, CloseAllCompletesEverySessionInListOrder) {
    quillmark::testing::ensureCoreApp();
    ToolSessionManager manager;
    std::vector<std::string> completed;
    std::vector<std::shared_ptr<ToolSession>> sessions;
    for (const char* slug : {"freeform-divider", "tetrawise", "print-desk"}) {
        auto s = manager.addSession(slug);
        s->resultValue = std::any(std::string(slug));
        // Registered before anything completes, so completed records the order in which the
        // continuations run.
        s->result.future().onComplete([&completed](const framework::Future<std::any>& f) {
            completed.push_back(std::any_cast<std::string>(f.value()));
        });
        sessions.push_back(s);
    }
    manager.setActiveSessionId(sessions[1]->id);
    // A result completed before closing keeps its own value.
    sessions[2]->result.complete(std::any(std::string("early")));
    int notified = 0;
    auto listening = manager.listen([&] { ++notified; });

    manager.closeAll();
    EXPECT_TRUE(manager.sessions().empty());
    EXPECT_FALSE(manager.activeSessionId().has_value());
    // One call for the whole closing, not one for each of the three sessions.
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(pumpUntil([&] { return completed.size() == 3; }));
    // The third session completed first, by hand, so "early" leads and its resultValue
    // "print-desk" does not appear; closeAll then completes the other two in list order.
    EXPECT_EQ(completed, (std::vector<std::string>{"early", "freeform-divider", "tetrawise"}))
        << "continuations run in completion order";
}
