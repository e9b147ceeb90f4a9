// The page-notice service against the fake web service: the fetch and its filters, freshness
// and joining, popup eligibility by page and view count, per-account view counts and read marks
// kept in the cache file, and failures that keep what was held.
#include <gtest/gtest.h>

#include <QFile>
#include <fstream>

#include "notices_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

namespace {

// GoogleTest builds a new fixture for each test, so scripted replies, recorded requests, the clock
// and the cache folder don't carry over from one test to the next.
class PageNoticeServiceTest : public ::testing::Test {
  protected:
    // Runs before each test body, so the Qt application object is in place before a service is
    // made.
    void SetUp() override { ensureCoreApp(); }

    // Reads the cache from disk, not through the service. A missing or malformed file makes the
    // parse throw, which fails the test. Json is the ordered variant, so comparing objects also
    // compares the order of their keys.
    Json cacheJson() {
        std::ifstream in(world.cachePath());
        return Json::parse(in);
    }

    // Outlives the services made in a test body, which are locals and go first. Moving world.now
    // is how the tests let time pass.
    NoticeWorld world;
};

}  // namespace

TEST_F(PageNoticeServiceTest, FetchKeepsAcceptedRecordsAndSendsTheTimeQuery) {
    // Six records go out. The web-platform one and the one with live false are dropped at once,
    // leaving a, the empty id, notitle and b. The os value "ALL" is accepted in capitals.
    world.serve({noticeRecord("a", "all"), noticeRecord("web", "all", {{"platform", "web"}}),
                 noticeRecord("off", "all", {{"live", false}}), noticeRecord("", "all"),
                 noticeRecord("notitle", "all", {{"title", ""}}),
                 noticeRecord("b", "search", {{"os", "ALL"}})});
    auto service = world.makeService();
    settle(*service, service->refresh());

    ASSERT_EQ(world.web.requests.size(), 1u);
    const RecordedRequest& request = world.web.requests[0];
    EXPECT_EQ(request.method, "GET");
    // The value, read as milliseconds since the Unix epoch, is 2026-03-01T00:00:00Z.
    EXPECT_EQ(request.query, "t=1772323200000");
    EXPECT_EQ(request.header("accept"), "application/json");
    // The raw list keeps every accepted record; the notices need an id, title and target.
    EXPECT_EQ(service->rawNotices().size(), 4u);
    ASSERT_EQ(service->notices().size(), 2u);
    EXPECT_EQ(service->notices()[0].id, "a");
    EXPECT_EQ(service->notices()[1].id, "b");
    EXPECT_TRUE(service->isFresh());
    EXPECT_FALSE(service->errorMessage().has_value());
    EXPECT_FALSE(service->loading());

    // The cache holds the accepted records exactly as sent, and no account yet.
    const Json cache = cacheJson();
    EXPECT_EQ(cache["accounts"], Json::object());
    ASSERT_EQ(cache["notices"].size(), 4u);
    EXPECT_EQ(cache["notices"][0], noticeRecord("a", "all"));
    // Index 3 is b because the records with an empty id and an empty title are still cached ahead
    // of it, although neither becomes a notice.
    EXPECT_EQ(cache["notices"][3], noticeRecord("b", "search", {{"os", "ALL"}}));
}

TEST_F(PageNoticeServiceTest, SecondRefreshWithinAMinuteDoesNothingUnlessForced) {
    world.serve({noticeRecord("a", "all")});
    auto service = world.makeService();
    settle(*service, service->refresh());
    // At 59 seconds the plain refresh sends nothing, so the count stays at 1; the forced one at
    // the same moment makes it 2.
    world.now += std::chrono::seconds(59);
    settle(*service, service->refresh());
    EXPECT_EQ(world.web.requests.size(), 1u);
    settle(*service, service->refresh(true));
    EXPECT_EQ(world.web.requests.size(), 2u);
    // The minute is counted from the latest fetch, here the forced one, and exactly 60 seconds is
    // already enough for a plain refresh to go out.
    world.now += std::chrono::seconds(60);
    settle(*service, service->refresh());
    EXPECT_EQ(world.web.requests.size(), 3u);
}

TEST_F(PageNoticeServiceTest, ConcurrentRefreshesJoinOneFetch) {
    world.serve({noticeRecord("a", "all")});
    auto service = world.makeService();
    // Both calls are made before either is settled, so the second finds the first still under way.
    // Forcing skips the one-minute wait but not the joining, and both results must still complete.
    auto first = service->refresh(true);
    auto second = service->refresh(true);
    settle(*service, first);
    settle(*service, second);
    EXPECT_EQ(world.web.requests.size(), 1u);
}

TEST_F(PageNoticeServiceTest, FailedFetchKeepsNoticesSetsTheMessageAndStopsPopups) {
    struct Case {
        const char* name;
        ScriptedReply reply;
    };
    // Each reply fails at a different point. The 500 has a valid body, so only its status can
    // reject it; the next two are valid JSON of the wrong shape; in the UTF-8 case the byte C3
    // opens a two-byte sequence that 28 cannot continue.
    const Case cases[] = {
        {"status 500", ScriptedReply::json(500, R"({"notices":[]})")},
        {"not an object", ScriptedReply::json(200, R"([1,2])")},
        {"notices not a list", ScriptedReply::json(200, R"({"notices":{}})")},
        {"bad json", ScriptedReply::json(200, "{notices")},
        {"bad utf-8", ScriptedReply::raw(200, "{\"notices\":[],\"x\":\"\xC3\x28\"}")},
        {"dropped", ScriptedReply::drop()},
    };
    for (const Case& c : cases) {
        // Hides the fixture's world, so each case starts with its own empty cache and its own
        // queue of replies.
        NoticeWorld world;
        world.web.route("GET", kNoticesPath,
                        ScriptedReply::json(200, noticesBody({noticeRecord("a", "all")})));
        // A second reply on the same route is used for the second request, so the good list
        // arrives first and the failure follows.
        world.web.route("GET", kNoticesPath, c.reply);
        auto service = world.makeService();
        settle(*service, service->setPopupPermission(true));
        settle(*service, service->refresh(true));
        // Proves the notice could pop up before the failure; without this the later false could
        // come from some other condition.
        ASSERT_TRUE(service->isEligible(service->notices()[0], "search")) << c.name;
        settle(*service, service->refresh(true));
        EXPECT_EQ(service->notices().size(), 1u) << c.name;
        // All six failures give this same text, which says that new notices could not be fetched
        // and asks the user to check the internet connection and try again.
        EXPECT_EQ(
            service->errorMessage(),
            std::optional<std::string>("নতুন নোটিশ আনা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।"))
            << c.name;
        // The test has not moved the clock, so freshness is lost through the failure and not
        // through age.
        EXPECT_FALSE(service->isFresh()) << c.name;
        EXPECT_FALSE(service->isEligible(service->notices()[0], "search")) << c.name;
    }
}

TEST_F(PageNoticeServiceTest, EligibilityByPermissionTargetDeliveryAndViews) {
    world.serve({noticeRecord("all", "all"), noticeRecord("tools", "tools"),
                 noticeRecord("inbox", "all", {{"delivery", "inbox"}}),
                 noticeRecord("later", "all", {{"starts_at", "2026-03-02T00:00:00Z"}})});
    auto service = world.makeService();
    settle(*service, service->refresh());
    const auto& n = service->notices();
    ASSERT_EQ(n.size(), 4u);
    // Not asked yet: nothing pops up.
    EXPECT_FALSE(service->isEligible(n[0], "home"));
    settle(*service, service->setPopupPermission(true));
    struct Case {
        std::size_t notice;
        const char* page;
        bool eligible;
    };
    // The first number indexes n: 0 targets all pages, 1 only tools, 2 is delivered to the inbox
    // only, and 3 starts on 2 March 2026, after the test's present time.
    const Case cases[] = {
        {0, "home", true},  {0, "gps-area", true}, {1, "tools", true},
        {1, "home", false}, {2, "home", false},    {3, "home", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service->isEligible(n[c.notice], c.page), c.eligible)
            << n[c.notice].id << " on " << c.page;
    }
    // The inbox-only and the not-yet-started notices: one active and unread, one not active.
    EXPECT_EQ(service->activeNotices().size(), 3u);
    EXPECT_EQ(service->unreadCount(), 3);
    // Stale after five minutes.
    world.now += std::chrono::seconds(300);
    // Exactly 300 seconds is already too old. Nothing else has changed since this notice was
    // eligible on home.
    EXPECT_FALSE(service->isEligible(n[0], "home"));
}

TEST_F(PageNoticeServiceTest, ViewCountsPersistPerAccountAndCapThePopups) {
    const Json record = noticeRecord("n", "all", {{"max_views", 3}, {"revision", 2}});
    world.serve({record});
    // Three runs of the app for account 5: the notice may pop up three times, not a fourth.
    for (int run = 1; run <= 4; ++run) {
        // Each pass builds a new service over the same folder, so the counts and the permission
        // can only come from the cache file.
        auto service = world.makeService();
        settle(*service, service->setAccount(5));
        settle(*service, service->refresh());
        // Asked once, after setAccount, so the answer is stored under account 5; runs 2 to 4 rely
        // on the saved value.
        if (run == 1) settle(*service, service->setPopupPermission(true));
        const PageNotice notice = service->notices().at(0);
        // Views seen at the start of runs 1 to 4 are 0, 1, 2 and 3. With max_views 3 the fourth
        // run is refused.
        EXPECT_EQ(service->viewCount(notice), std::min(run - 1, 3));
        EXPECT_EQ(service->isEligible(notice, "home"), run <= 3) << "run " << run;
        if (run <= 3) settle(*service, service->markViewed(notice));
    }
    const Json cache = cacheJson();
    // Keys join the id and the revision, hence n:2. The read mark is there although markRead was
    // never called, because markViewed sets it as well.
    EXPECT_EQ(cache["accounts"]["5"],
              Json::parse(R"({"views":{"n:2":3},"read":{"n:2":true},"allowed":true})"));

    // Another account starts afresh (its own question, no views, unread).
    auto service = world.makeService();
    settle(*service, service->setAccount(9));
    settle(*service, service->refresh());
    const PageNotice notice = service->notices().at(0);
    EXPECT_EQ(service->viewCount(notice), 0);
    EXPECT_FALSE(service->isRead(notice));
    EXPECT_FALSE(service->popupPermission().has_value());
    EXPECT_EQ(service->unreadCount(), 1);
}

TEST_F(PageNoticeServiceTest, NewRevisionResetsViewsAndReadMark) {
    world.web.route("GET", kNoticesPath,
                    ScriptedReply::json(200, noticesBody({noticeRecord("n", "all")})));
    // The revision is sent as a string here and must still count as a change from the first
    // record, which carries none.
    world.web.route(
        "GET", kNoticesPath,
        ScriptedReply::json(200, noticesBody({noticeRecord("n", "all", {{"revision", "2"}})})));
    auto service = world.makeService();
    settle(*service, service->refresh());
    settle(*service, service->markViewed(service->notices()[0]));
    EXPECT_TRUE(service->isRead(service->notices()[0]));
    EXPECT_EQ(service->unreadCount(), 0);
    // Forced because the clock has not moved, so a plain refresh would be skipped and the new
    // revision never seen.
    settle(*service, service->refresh(true));
    EXPECT_EQ(service->viewCount(service->notices()[0]), 0);
    EXPECT_FALSE(service->isRead(service->notices()[0]));
    EXPECT_EQ(service->unreadCount(), 1);
}

TEST_F(PageNoticeServiceTest, MarkReadSetsOnlyTheReadMarkAndTheFileIsExact) {
    world.serve({noticeRecord("n", "all")});
    auto service = world.makeService();
    settle(*service, service->setAccount(12));
    settle(*service, service->refresh());
    settle(*service, service->markRead(service->notices()[0]));
    EXPECT_EQ(service->viewCount(service->notices()[0]), 0);
    EXPECT_TRUE(service->isRead(service->notices()[0]));
    QFile file(QString::fromStdString(world.cachePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares bytes, fixing the key order and the lack of whitespace. A record without a revision
    // is keyed as n:1, and "allowed" is absent because the permission question was never answered.
    EXPECT_EQ(file.readAll().toStdString(),
              R"({"accounts":{"12":{"views":{},"read":{"n:1":true}}},"notices":[{"id":"n",)"
              R"("title":"Title n","body":"Body n","target":"all","platform":"native",)"
              R"("os":"windows"}]})");
    // No pending file may remain beside the cache once the save has settled.
    EXPECT_FALSE(QFile::exists(world.folder.path() + "/page-notices.pending"));
}

TEST_F(PageNoticeServiceTest, StartWithoutNetworkListsCachedNoticesButNeverPopsUp) {
    {
        // The inner block destroys the first service before the second one opens the same cache
        // file.
        world.serve({noticeRecord("n", "all")});
        auto service = world.makeService();
        settle(*service, service->setPopupPermission(true));
        settle(*service, service->refresh());
    }
    // Next run: the service cannot be reached.
    PageNoticeService::Collaborators c;
    // Wired by hand because this service needs an endpoint nobody answers, while keeping the same
    // folder and clock as the first run.
    c.appDataFolder = fixedFolder(world.folder.path().toStdString());
    c.http = world.http;
    c.endpoint = PageNoticeService::endpointFor(FakeWebService::closedOrigin());
    c.clock = [this] { return world.now; };
    PageNoticeService service(std::move(c));
    settle(service, service.refresh());
    ASSERT_EQ(service.activeNotices().size(), 1u);
    // The saved permission is back, so the refusal below comes from having no successful fetch in
    // this run, not from a missing answer.
    EXPECT_EQ(service.popupPermission(), std::optional<bool>(true));
    EXPECT_TRUE(service.errorMessage().has_value());
    EXPECT_FALSE(service.isEligible(service.activeNotices()[0], "home"));
}

TEST_F(PageNoticeServiceTest, BrokenCacheGivesAnEmptyStateAndPartsAreRepaired) {
    struct Case {
        const char* content;
        std::size_t notices;
        std::optional<bool> allowed;
    };
    const std::string good = noticeRecord("n", "all").dump();
    // Damage is contained part by part. In the third case the bad views, read and notices are
    // discarded while "allowed": false survives. The null entry stands for a mixed file built
    // below, where only the complete record out of three list items becomes a notice.
    const Case cases[] = {
        {"{not json", 0, std::nullopt},
        {"[]", 0, std::nullopt},
        {R"({"accounts":{"0":{"views":5,"read":[],"allowed":false},"1":7},"notices":{}})", 0,
         false},
        {nullptr, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        NoticeWorld world;
        {
            // The stream closes at the end of this block, so the content is on disk before the
            // service loads it.
            std::ofstream out(world.cachePath());
            out << (c.content ? std::string(c.content)
                              : R"({"accounts":[],"notices":[)" + good + R"(,3,{"id":"x"}]})");
        }
        auto service = world.makeService();
        settle(*service, service->ensureLoaded());
        EXPECT_TRUE(service->loaded());
        EXPECT_EQ(service->notices().size(), c.notices) << (c.content ? c.content : "mixed");
        // No account was set, so the answer is read from the entry with key "0".
        EXPECT_EQ(service->popupPermission(), c.allowed);
        if (!service->notices().empty()) {
            EXPECT_EQ(service->viewCount(service->notices()[0]), 0);
        }
    }
}

TEST_F(PageNoticeServiceTest, SetAccountNotifiesOnlyOnAChange) {
    auto service = world.makeService();
    int notified = 0;
    auto sub = service->listen([&notified] { ++notified; });
    settle(*service, service->ensureLoaded());
    // Taken as a baseline, so the test does not depend on how often loading itself notifies.
    const int afterLoad = notified;
    // 0 is already the current account, so nothing changes and listeners stay quiet; 44 below
    // brings exactly one call.
    settle(*service, service->setAccount(0));
    EXPECT_EQ(notified, afterLoad);
    settle(*service, service->setAccount(44));
    EXPECT_EQ(notified, afterLoad + 1);
    EXPECT_EQ(service->accountKey(), "44");
}
