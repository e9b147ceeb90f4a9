// The community notices requests against the fake web service: the list and its unread count,
// the mark-as-read request and the summary, each with its effect on the client's counters, and
// the signed-out failure.
#include "services/notices/community_notices.h"

#include <gtest/gtest.h>

#include "services/client/qt_http_client.h"
#include "services/client/rest_clients.h"
#include "services/client/service_errors.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Calls the community notice functions through a CommunityRestClient against FakeWebService and
// checks three things together: the parsed result, the recorded request and the client's unread
// counters. fetchNotices, fetchNotificationSummary and markNoticeRead take the client by reference
// and change its counters as a side effect once the reply is in. The tests therefore set a counter
// beforehand and read it after awaitFuture. Replies for one route are consumed in the order they
// were added.
const std::string kBase = "/wp-json/quillmark-community/v1";

class CommunityNoticesTest : public ::testing::Test {
  protected:
    // The fake service and the HTTP client work on Qt's event loop, which needs an application
    // object first.
    void SetUp() override { ensureCoreApp(); }

    // The client reads the session through the fixture at request time, so a test may clear it
    // before or after this call.
    std::unique_ptr<CommunityRestClient> make() {
        CommunityRestClient::Collaborators c;
        c.communityBase = web.origin() + kBase;
        c.directoryBase = web.origin() + "/wp-json/quillmark-directory/v1";
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
        c.loadSession = [this] { return framework::readyFuture(session); };
        c.clock = [] { return fromEpochMillis(1'750'000'000'000); };
        return std::make_unique<CommunityRestClient>(std::move(c));
    }

    FakeWebService web;
    // The default is a signed-in user; the first field is sent unchanged as the Authorization
    // header.
    std::optional<AuthSession> session =
        AuthSession{"Bearer tok-1", "রহিম", "r@x.bd", "", std::nullopt};
};

}  // namespace

TEST_F(CommunityNoticesTest, ListReadsRecordsAndSetsTheUnreadCounter) {
    // The first record uses the looser forms: its id is the text "7" and its read mark the text
    // "0". The second leaves nearly everything out, and "junk" is not a record at all.
    web.route("GET", kBase + "/notices", ScriptedReply::json(200, R"({"notices":[
        {"id":"7","title":"ক্যাটাগরি","body":"হালনাগাদ করুন","action":"categories",
         "kind":"admin","created_at":"2026-03-01 10:00:00","read":"0"},
        {"id":8,"read":true},
        "junk"],"unread":4})"));
    auto client = make();
    auto page = fetchNotices(*client);
    ASSERT_TRUE(awaitFuture(page));
    ASSERT_FALSE(page.hasError());
    const NoticesPage& got = page.value();
    // "junk" is skipped without failing the whole page, so two of the three entries remain.
    ASSERT_EQ(got.notices.size(), 2u);
    EXPECT_EQ(got.notices[0].id, 7);
    EXPECT_EQ(got.notices[0].title, "ক্যাটাগরি");
    EXPECT_EQ(got.notices[0].action, "categories");
    EXPECT_FALSE(got.notices[0].read);
    ASSERT_TRUE(got.notices[0].created_at.has_value());
    // Compares the date alone, so the check does not depend on how the time of day is converted.
    EXPECT_EQ(got.notices[0].created_at->date(), QDate(2026, 3, 1));
    // Defaults of a bare record.
    EXPECT_EQ(got.notices[1].title, "নোটিশ");
    EXPECT_EQ(got.notices[1].body, "");
    EXPECT_EQ(got.notices[1].action, "none");
    EXPECT_FALSE(got.notices[1].created_at.has_value());
    EXPECT_TRUE(got.notices[1].read);
    EXPECT_EQ(got.unread, 4);
    EXPECT_EQ(client->unreadNotices().value(), 4);
    ASSERT_EQ(web.requests.size(), 1u);
    EXPECT_EQ(web.requests[0].header("authorization"), "Bearer tok-1");
}

TEST_F(CommunityNoticesTest, MissingUnreadCountsTheUnreadNotices) {
    // Record 3 has no "read" field and counts as unread, so records 1 and 3 make the 2 expected
    // below.
    web.route("GET", kBase + "/notices", ScriptedReply::json(200, R"({"notices":[
        {"id":1,"read":false},{"id":2,"read":true},{"id":3}]})"));
    auto client = make();
    auto page = fetchNotices(*client);
    ASSERT_TRUE(awaitFuture(page));
    EXPECT_EQ(page.value().unread, 2);
    EXPECT_EQ(client->unreadNotices().value(), 2);
}

// A negative count from the service is no count of notices: the bell would otherwise take it
// off the page notices' own count and ring with a negative number in its tooltip.
TEST_F(CommunityNoticesTest, ANegativeUnreadInTheListLeavesTheCounterAtZero) {
    web.route("GET", kBase + "/notices",
              ScriptedReply::json(200, R"({"notices":[{"id":1,"read":false}],"unread":-3})"));
    auto client = make();
    // Starting from 5 shows that the counter is really written: left alone it would stay 5, not 0.
    client->unreadNotices().setValue(5);
    auto page = fetchNotices(*client);
    ASSERT_TRUE(awaitFuture(page));
    ASSERT_FALSE(page.hasError());
    // The page keeps the service's number as it came; the limit at zero applies to the counter.
    EXPECT_EQ(page.value().unread, -3);
    EXPECT_EQ(client->unreadNotices().value(), 0);
}

TEST_F(CommunityNoticesTest, SummarySetsBothCountersClamped) {
    struct Case {
        const char* body;
        int messages;
        int notices;
    };
    // Counts are held between 0 and 9999: 12000 becomes 9999 and -3 becomes 0. A number sent as
    // text is read, and a missing field gives 0.
    const Case cases[] = {
        {R"({"unread_messages":12000,"unread_notices":-3})", 9999, 0},
        {R"({"unread_messages":"5","unread_notices":2})", 5, 2},
        {R"({})", 0, 0},
    };
    // All replies are queued before the first request; the loop below then takes them one by one,
    // so both loops must keep the same order.
    for (const Case& c : cases) {
        web.route("GET", kBase + "/notifications/summary", ScriptedReply::json(200, c.body));
    }
    for (const Case& c : cases) {
        auto client = make();
        // 77 is no expected result, so a counter that the summary failed to set would show, even
        // where 0 is expected.
        client->unreadMessages().setValue(77);
        client->unreadNotices().setValue(77);
        auto summary = fetchNotificationSummary(*client);
        ASSERT_TRUE(awaitFuture(summary));
        ASSERT_FALSE(summary.hasError()) << c.body;
        EXPECT_EQ(summary.value().unread_messages, c.messages) << c.body;
        EXPECT_EQ(summary.value().unread_notices, c.notices) << c.body;
        EXPECT_EQ(summary.value().total(), c.messages + c.notices);
        EXPECT_EQ(client->unreadMessages().value(), c.messages);
        EXPECT_EQ(client->unreadNotices().value(), c.notices);
    }
}

TEST_F(CommunityNoticesTest, MarkReadPostsAndLowersTheCounterOnlyAfterSuccess) {
    // The first request gets the success and the next one the refusal.
    web.route("POST", kBase + "/notices/7/read", ScriptedReply::json(200, R"({"ok":true})"));
    web.route("POST", kBase + "/notices/7/read", ScriptedReply::json(500, R"({"message":"x"})"));
    auto client = make();
    client->unreadNotices().setValue(1);
    auto first = markNoticeRead(*client, 7);
    ASSERT_TRUE(awaitFuture(first));
    EXPECT_FALSE(first.hasError());
    // Lowered locally from 1 to 0; the reply carries no count.
    EXPECT_EQ(client->unreadNotices().value(), 0);
    ASSERT_EQ(web.requests.size(), 1u);
    EXPECT_EQ(web.requests[0].method, "POST");
    EXPECT_EQ(web.requests[0].header("authorization"), "Bearer tok-1");
    // At zero it stays at zero; a refusal changes nothing.
    auto second = markNoticeRead(*client, 7);
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_EQ(client->unreadNotices().value(), 0);
    client->unreadNotices().setValue(3);
    auto third = markNoticeRead(*client, 7);
    ASSERT_TRUE(awaitFuture(third));
    // The refusal reaches the caller as an error, and the counter keeps its 3 because it is
    // lowered after success, not on sending.
    EXPECT_TRUE(failureOf<CommunityRestError>(third).has_value());
    EXPECT_EQ(client->unreadNotices().value(), 3);
}

TEST_F(CommunityNoticesTest, SignedOutFailsWithoutAskingTheService) {
    session.reset();
    auto client = make();
    auto page = fetchNotices(*client);
    // Both calls are started before any waiting: each must fail by itself for lack of a session.
    auto summary = fetchNotificationSummary(*client);
    ASSERT_TRUE(awaitFuture(page));
    ASSERT_TRUE(awaitFuture(summary));
    const auto error = failureOf<CommunityRestError>(page);
    ASSERT_TRUE(error.has_value());
    // The client supplies this code itself, as the empty request list below confirms.
    EXPECT_EQ(error->code, "rest_not_logged_in");
    EXPECT_TRUE(failureOf<CommunityRestError>(summary).has_value());
    EXPECT_TRUE(web.requests.empty());
}
