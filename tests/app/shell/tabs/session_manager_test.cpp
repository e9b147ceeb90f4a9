// The session manager's operations: look-ups, bringing to front, closing, back, trimming and
// minimising.
#include <gtest/gtest.h>

#include <QWidget>
#include <any>
#include <chrono>

#include "framework/navigator.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// A manager whose clock the test moves by hand.
struct ManualClockManager {
    // The clock lambda captures this, so a ManualClockManager must stay where it was built: a
    // copied or moved one would go on reading the old object's time. Declaring now ahead of
    // manager also keeps the time alive until the manager is gone.
    ManualClockManager() {
        quillmark::testing::ensureApp();
        manager.setClock([this] { return now; });
    }
    // Adds a session without bringing it to front; a case that needs it in front calls activate
    // afterwards. The opener is written on the session after it has been added. Sessions added
    // without a tick between them carry equal times.
    std::shared_ptr<ToolSession> add(const std::string& slug, std::optional<int> opener = {}) {
        auto s = manager.addSession(slug);
        s->openerId = opener;
        return s;
    }
    void tick() { now += 1s; }
    SystemTime now = fromEpochMillis(1'700'000'000'000);
    ToolSessionManager manager;
};

}  // namespace

// Three sessions are added, so 99 names none of them. A slug shared by two sessions gives both
// back in the order they were added, and an unknown slug gives an empty list or null.
TEST(SessionManagerTest, LooksUpSessionsByIdAndSlug) {
    ManualClockManager m;
    auto a = m.add("tetrawise");
    auto b = m.add("hand-sketch");
    auto c = m.add("tetrawise");
    EXPECT_EQ(m.manager.sessionById(b->id), b);
    EXPECT_EQ(m.manager.sessionById(std::nullopt), nullptr);
    EXPECT_EQ(m.manager.sessionById(99), nullptr);
    EXPECT_EQ(m.manager.sessionsOfSlug("tetrawise"),
              (std::vector<std::shared_ptr<ToolSession>>{a, c}));
    EXPECT_TRUE(m.manager.sessionsOfSlug("print-desk").empty());
    EXPECT_EQ(m.manager.latestSessionOfSlug("print-desk"), nullptr);
}

// With T as the start time, both sessions begin at T and the tie goes to a. Activating b stamps it
// T+1s, which puts it ahead, and activating a at T+2s turns the answer round again.
TEST(SessionManagerTest, LatestSessionOfSlugIsTheOneUsedLastAndTheEarlierOnEqualTimes) {
    ManualClockManager m;
    auto a = m.add("tetrawise");
    auto b = m.add("tetrawise");
    // Both opened at the same moment: the earlier one in the list.
    EXPECT_EQ(m.manager.latestSessionOfSlug("tetrawise"), a);
    m.tick();
    m.manager.activate(b);
    EXPECT_EQ(m.manager.latestSessionOfSlug("tetrawise"), b);
    m.tick();
    m.manager.activate(a);
    EXPECT_EQ(m.manager.latestSessionOfSlug("tetrawise"), a);
}

TEST(SessionManagerTest, ActivateStampsAndNotifiesOnlyForRunningSessions) {
    ManualClockManager m;
    auto a = m.add("tetrawise");
    int notified = 0;
    // Listening starts after the first add, so the count covers what follows: one call for
    // activating a, and none for adding, removing or trying to activate the session that is gone.
    auto listening = m.manager.listen([&] { ++notified; });
    m.tick();
    m.manager.activate(a);
    EXPECT_EQ(m.manager.activeSessionId(), a->id);
    EXPECT_EQ(a->lastActiveAt, m.now);
    EXPECT_EQ(notified, 1);

    auto gone = m.add("hand-sketch");
    m.manager.removeSession(gone);
    m.manager.activate(gone);
    EXPECT_EQ(m.manager.activeSessionId(), a->id);
    EXPECT_EQ(notified, 1);
}

// The front session's close has three outcomes: its opener comes forward, home shows because the
// opener no longer runs, or nothing moves because another session was in front. In each case the
// result reaches the future and listeners hear of it once.
TEST(SessionManagerTest, ClosingTheFrontSessionBringsItsRunningOpenerToFront) {
    struct Case {
        const char* name;
        bool openerRunning;
        bool closeFront;
    };
    for (const Case& c : {Case{"opener running", true, true}, Case{"opener gone", false, true},
                          Case{"background session", true, false}}) {
        SCOPED_TRACE(c.name);
        ManualClockManager m;
        auto opener = m.add("tetrawise");
        auto other = m.add("print-desk");
        auto tool = m.add("hand-sketch", opener->id);
        tool->resultValue = std::string("done");
        // The opener is removed while the tool's openerId still names it, so closing has to look
        // the id up among the running sessions and cope with finding none.
        if (!c.openerRunning) m.manager.removeSession(opener);
        m.manager.activate(c.closeFront ? tool : other);
        // The listener is attached after the activation, so the expected 1 belongs to closeSession
        // alone, even where that call both drops a session and brings its opener forward.
        int notified = 0;
        auto listening = m.manager.listen([&] { ++notified; });
        m.tick();
        m.manager.closeSession(tool);

        EXPECT_EQ(notified, 1);
        EXPECT_EQ(m.manager.sessionById(tool->id), nullptr);
        ASSERT_TRUE(tool->result.future().isCompleted());
        EXPECT_EQ(std::any_cast<std::string>(tool->result.future().value()), "done");
        if (!c.closeFront) {
            EXPECT_EQ(m.manager.activeSessionId(), other->id);
        } else if (c.openerRunning) {
            EXPECT_EQ(m.manager.activeSessionId(), opener->id);
            // The tick came before the close, so this equality shows that being brought back by a
            // closing tool counts as a use of the opener.
            EXPECT_EQ(opener->lastActiveAt, m.now);
        } else {
            EXPECT_FALSE(m.manager.activeSessionId().has_value());
        }
        // Closing it again changes nothing and tells nobody.
        m.manager.closeSession(tool);
        EXPECT_EQ(notified, 1);
    }
}

// The same call does two different things depending on the navigator: with two routes it pops the
// inner page and keeps the session, and with just the tool's first page left it closes the
// session.
TEST(SessionManagerTest, CloseActivePopsInsideTheSessionBeforeClosingIt) {
    ManualClockManager m;
    auto tool = m.add("hand-sketch");
    m.manager.closeActive();  // nothing in front: nothing happens
    EXPECT_EQ(m.manager.sessions().size(), 1u);

    m.manager.activate(tool);
    QWidget window;
    // Building the navigator with the session's own key is what lets the manager reach it through
    // that key. The window is declared after the session, so it is destroyed while the key still
    // exists.
    auto* nav = new framework::Navigator(&window, tool->navigatorKey.get());
    window.resize(400, 300);
    const auto page = [](QWidget* parent) { return new QWidget(parent); };
    nav->push(std::make_shared<framework::PageRoute>(page));
    auto inner = std::make_shared<framework::PageRoute>(page);
    nav->push(inner);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !nav->isTransitioning(); }));

    m.manager.closeActive();
    EXPECT_FALSE(inner->isActive());
    EXPECT_EQ(m.manager.activeSessionId(), tool->id);
    // The pop has to finish before the next call, so that closeActive meets a navigator at rest
    // with a single route.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !nav->isTransitioning(); }));

    m.manager.closeActive();
    EXPECT_TRUE(m.manager.sessions().empty());
    EXPECT_FALSE(m.manager.activeSessionId().has_value());
}

// A refused pop must not be mistaken for having nothing to pop. Otherwise closeActive would go on
// to end the session and lose the page that asked to stay.
TEST(SessionManagerTest, CloseActiveHonoursThePopGuardOfTheToolsPage) {
    ManualClockManager m;
    auto tool = m.add("hand-sketch");
    m.manager.activate(tool);
    QWidget window;
    auto* nav = new framework::Navigator(&window, tool->navigatorKey.get());
    const auto page = [](QWidget* parent) { return new QWidget(parent); };
    nav->push(std::make_shared<framework::PageRoute>(page));
    auto guarded = std::make_shared<framework::PageRoute>(page);
    nav->push(guarded);
    int refused = 0;
    auto guard = guarded->addPopGuard([] { return false; });
    auto onRefused = guarded->onPopRefused([&] { ++refused; });
    m.manager.closeActive();
    EXPECT_TRUE(guarded->isActive());
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(m.manager.sessions().size(), 1u);
}

TEST(SessionManagerTest, TrimKeepsTheFrontSessionAndTheMostRecentlyUsedOther) {
    ManualClockManager m;
    auto a = m.add("tetrawise");
    auto b = m.add("hand-sketch");
    auto c = m.add("print-desk");
    auto front = m.add("freeform-divider");
    // The order of use differs from the order of opening: c is stamped at 1s, a at 2s, b at 3s and
    // then front at 4s. Keeping b therefore proves the choice goes by time, since c was the last
    // background session opened.
    for (auto& s : {c, a, b}) {  // b is used last among the background sessions
        m.tick();
        m.manager.activate(s);
    }
    m.tick();
    m.manager.activate(front);
    int notified = 0;
    auto listening = m.manager.listen([&] { ++notified; });

    EXPECT_EQ(m.manager.trimBackgroundSessions(), 2);
    EXPECT_EQ(m.manager.sessions(), (std::vector<std::shared_ptr<ToolSession>>{b, front}));
    EXPECT_EQ(m.manager.activeSessionId(), front->id);
    EXPECT_TRUE(a->result.future().isCompleted());
    EXPECT_TRUE(c->result.future().isCompleted());
    // Two sessions were closed, yet listeners are told once for the whole trim.
    EXPECT_EQ(notified, 1);

    // Nothing left to trim: nobody is told.
    EXPECT_EQ(m.manager.trimBackgroundSessions(), 0);
    EXPECT_EQ(notified, 1);
}

TEST(SessionManagerTest, TrimWithHomeInFrontKeepsOnlyTheLastUsedSession) {
    ManualClockManager m;
    auto a = m.add("tetrawise");
    auto b = m.add("hand-sketch");
    m.tick();
    m.manager.activate(a);
    // Minimising leaves no session in front, so just one survives the trim: a, stamped a second
    // later than b.
    m.manager.minimiseActiveSession();
    EXPECT_EQ(m.manager.trimBackgroundSessions(), 1);
    EXPECT_EQ(m.manager.sessions(), (std::vector<std::shared_ptr<ToolSession>>{a}));
    EXPECT_TRUE(b->result.future().isCompleted());
}

TEST(SessionManagerTest, MinimisingCountsStampsAndClearsTheFrontSession) {
    ManualClockManager m;
    auto a = m.add("tetrawise");
    int notified = 0;
    auto listening = m.manager.listen([&] { ++notified; });
    m.manager.minimiseActiveSession();  // home in front: nothing
    EXPECT_EQ(m.manager.minimiseCount().value(), 0);
    EXPECT_EQ(notified, 0);

    m.manager.activate(a);
    m.tick();
    m.manager.minimiseActiveSession();
    EXPECT_EQ(m.manager.minimiseCount().value(), 1);
    EXPECT_FALSE(m.manager.activeSessionId().has_value());
    EXPECT_EQ(a->lastActiveAt, m.now);
    EXPECT_EQ(m.manager.sessions().size(), 1u);
    // One notification came from activate and one from the minimise that had a session to put
    // away; the earlier call with home in front added neither a count nor a notification.
    EXPECT_EQ(notified, 2);
}
