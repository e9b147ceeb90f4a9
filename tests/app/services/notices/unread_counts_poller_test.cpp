// The unread-counts poller: runs only while held and in the foreground, one refresh at a time,
// the minute timer driven by hand, lifecycle changes applied as the platform reports them, and
// the fall-back to the message threads while the service lacks the summary route.
#include "services/notices/unread_counts_poller.h"

#include <gtest/gtest.h>

#include <deque>

#include "services/client/service_errors.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace std::chrono_literals;

namespace {

CommunityRestError noRoute() {
    return CommunityRestError("এই সুবিধাটি এখনও চালু হয়নি", 404, "", "rest_no_route", false);
}

class UnreadCountsPollerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        lifecycle().applyPlatformState(Qt::ApplicationActive);
    }
    void TearDown() override { lifecycle().applyPlatformState(Qt::ApplicationActive); }

    static framework::AppLifecycle& lifecycle() { return framework::AppLifecycle::instance(); }

    std::unique_ptr<UnreadCountsPoller> make() {
        UnreadCountsPoller::Collaborators c;
        c.fetchSummary = [this] {
            ++summaries;
            framework::Promise<void> answer;
            pending.push_back(answer);
            return answer.future();
        };
        c.loadThreads = [this] {
            ++threads;
            return framework::readyFuture();
        };
        c.timers = &timers;
        return std::make_unique<UnreadCountsPoller>(std::move(c));
    }
    // Answers the oldest pending summary (with `error` when given) and lets it settle.
    void answer(std::exception_ptr error = nullptr) {
        ASSERT_FALSE(pending.empty());
        framework::Promise<void> next = pending.front();
        pending.pop_front();
        if (error) {
            next.completeError(error);
        } else {
            next.complete();
        }
        pumpTurns(6);
    }

    ManualTimers timers;
    std::deque<framework::Promise<void>> pending;
    int summaries = 0;
    int threads = 0;
};

}  // namespace

TEST_F(UnreadCountsPollerTest, RunsOnlyWhileHeld) {
    auto poller = make();
    EXPECT_EQ(summaries, 0);
    EXPECT_FALSE(poller->timerRunning());
    poller->acquire();
    EXPECT_EQ(summaries, 1);
    EXPECT_TRUE(poller->timerRunning());
    EXPECT_TRUE(poller->observing());
    answer();
    // A second holder adds nothing; the timer refreshes each minute.
    poller->acquire();
    EXPECT_EQ(summaries, 1);
    EXPECT_EQ(timers.fire(60s), 1);
    EXPECT_EQ(summaries, 2);
    answer();
    poller->release();
    EXPECT_TRUE(poller->timerRunning());
    poller->release();
    EXPECT_FALSE(poller->timerRunning());
    EXPECT_FALSE(poller->observing());
    EXPECT_EQ(timers.fire(60s), 0);
    // Releasing more than was held does not go below zero.
    poller->release();
    EXPECT_EQ(poller->holders(), 0);
    EXPECT_EQ(summaries, 2);
}

TEST_F(UnreadCountsPollerTest, OneRefreshAtATime) {
    auto poller = make();
    poller->acquire();
    EXPECT_TRUE(poller->busy());
    poller->refresh();
    timers.fire(60s);
    EXPECT_EQ(summaries, 1);
    answer();
    EXPECT_FALSE(poller->busy());
    poller->refresh();
    EXPECT_EQ(summaries, 2);
    answer();
    poller->release();
}

TEST_F(UnreadCountsPollerTest, BackgroundStopsPollingAndResumeRefreshesAtOnce) {
    struct Case {
        Qt::ApplicationState away;
        bool stops;
    };
    const Case cases[] = {{Qt::ApplicationSuspended, true},
                          {Qt::ApplicationHidden, true},
                          {Qt::ApplicationInactive, false}};
    for (const Case& c : cases) {
        timers.entries.clear();
        auto poller = make();
        poller->acquire();
        answer();
        const int before = summaries;
        lifecycle().applyPlatformState(c.away);
        EXPECT_EQ(poller->timerRunning(), !c.stops) << c.away;
        EXPECT_EQ(poller->foreground(), !c.stops) << c.away;
        poller->refresh();
        EXPECT_EQ(summaries, before + (c.stops ? 0 : 1)) << c.away;
        if (!c.stops) answer();
        const int away = summaries;
        lifecycle().applyPlatformState(Qt::ApplicationActive);
        EXPECT_EQ(summaries, away + 1) << c.away;
        EXPECT_TRUE(poller->timerRunning());
        answer();
        poller->release();
    }
}

TEST_F(UnreadCountsPollerTest, ResumeWithoutHoldersRefreshesButStartsNoTimer) {
    auto poller = make();
    poller->acquire();
    answer();
    lifecycle().applyPlatformState(Qt::ApplicationSuspended);
    poller->release();
    const int before = summaries;
    lifecycle().applyPlatformState(Qt::ApplicationActive);
    // Nobody holds it any more: it no longer observes the lifecycle.
    EXPECT_EQ(summaries, before);
    EXPECT_FALSE(poller->timerRunning());
}

TEST_F(UnreadCountsPollerTest, MissingSummaryRouteFallsBackToThreadsUntilResume) {
    auto poller = make();
    poller->acquire();
    answer(std::make_exception_ptr(noRoute()));
    EXPECT_FALSE(poller->summarySupported());
    EXPECT_EQ(threads, 1);
    timers.fire(60s);
    pumpTurns(6);
    EXPECT_EQ(summaries, 1);
    EXPECT_EQ(threads, 2);
    // A resume asks for the summary again.
    lifecycle().applyPlatformState(Qt::ApplicationSuspended);
    lifecycle().applyPlatformState(Qt::ApplicationActive);
    EXPECT_TRUE(poller->summarySupported());
    EXPECT_EQ(summaries, 2);
    // Another refusal does not switch to the threads.
    answer(std::make_exception_ptr(
        CommunityRestError("আগে লগইন করুন", 401, "", "rest_not_logged_in", false)));
    EXPECT_TRUE(poller->summarySupported());
    EXPECT_EQ(threads, 2);
    EXPECT_FALSE(poller->busy());
    poller->release();
}
