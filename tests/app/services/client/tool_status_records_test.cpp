// The tool status record against the fake web service: the request, the normalized records and
// their cache, freshness, answers it ignores, the shared refresh, and the catalogue upload.
#include "services/client/tool_status_records.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "service_client_fixture.h"
#include "service_fakes.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

using namespace quillmark;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

// Runs ToolStatusRecords against FakeWebService, a temporary app folder and a clock moved by hand.
// A load goes from the cache file or a GET through normalizing to the publish callback, and a
// fetched answer is also written back to the cache. The catalogue upload is a separate POST that
// depends on the session. Replies scripted for one route are served in the order they were added,
// so the tests put the failure first and the success after it.
constexpr const char* kStatus = "/wp-json/quillmark/v1/tool-status";
constexpr const char* kCatalog = "/wp-json/quillmark/v1/app-catalog";

}  // namespace

TEST(ToolStatusNormalizingTest, FlagsAndOrderFollowTheirRules) {
    // Each record tries another rule. A null "enabled" counts as true, while the other flags need
    // a real true: 1 and "true" both become false. An order of 3 or 0 is kept, -1 and 2.5 are
    // dropped, and "e" goes entirely because 7 is not an object.
    const Json tools = Json::parse(R"({
        "a": {"enabled": null},
        "b": {"enabled": false, "maintenance": 1, "hidden": true, "is_new": "true", "order": 3},
        "c": {"order": -1}, "d": {"order": 2.5}, "e": 7, "f": {"removed": true, "order": 0}})");
    const Json expected = Json::parse(R"({
        "a": {"enabled": true, "maintenance": false, "hidden": false, "removed": false, "is_new": false},
        "b": {"enabled": false, "maintenance": false, "hidden": true, "removed": false, "is_new": false, "order": 3},
        "c": {"enabled": true, "maintenance": false, "hidden": false, "removed": false, "is_new": false},
        "d": {"enabled": true, "maintenance": false, "hidden": false, "removed": false, "is_new": false},
        "f": {"enabled": true, "maintenance": false, "hidden": false, "removed": true, "is_new": false, "order": 0}})");
    // ordered_json compares objects as sequences, so the order of tools and of flags is checked
    // along with the values.
    EXPECT_EQ(normalizedToolStatuses(tools), expected);
    EXPECT_EQ(normalizedToolStatuses(Json::array({1})), Json::object());
}

class ToolStatusRecordsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The callbacks capture the fixture, so a test can set the session or move the clock after the
    // records are made and the next call sees it.
    std::unique_ptr<ToolStatusRecords> make() {
        ToolStatusRecords::Collaborators c;
        c.webHost = service.origin();
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        c.loadSession = [this] { return framework::readyFuture(session); };
        c.clock = clock.clock();
        // Two fixed entries stand for the app's tool list; the upload test expects exactly these,
        // in this order.
        c.catalogue = [] {
            return std::vector<ToolStatusRecords::CatalogueEntry>{{"area", "জমির মাপ"},
                                                                  {"plot-split", "ভাগবণ্টন"}};
        };
        c.publish = [this](const Json& tools) { published.push_back(tools); };
        return std::make_unique<ToolStatusRecords>(std::move(c));
    }
    // Must match the file name the records use inside the app data folder, since tests both write
    // and read the cache through it.
    std::string cachePath() const { return dir.path().toStdString() + "/tool-status.json"; }

    FakeWebService service;
    QTemporaryDir dir;
    FakeClock clock;
    // Empty by default, so tests run signed out unless they set it.
    std::optional<AuthSession> session;
    // One element per publish call: its size tells how often something was published, not how many
    // tools there are.
    std::vector<Json> published;
};

TEST_F(ToolStatusRecordsTest, FetchPublishesNormalizedRecordsAndCachesThem) {
    service.route("GET", kStatus,
                  ScriptedReply::json(200, R"({"tools":{"area":{"hidden":true},"x":5}})"));
    auto records = make();
    ASSERT_TRUE(awaitFuture(records->load()));
    ASSERT_EQ(service.requests.size(), 1u);
    const auto& sent = service.requests[0];
    EXPECT_EQ(sent.method, "GET");
    // The "t" value can be a constant here because the time comes from the fake clock.
    EXPECT_EQ(sent.query, "t=1750000000000");
    EXPECT_EQ(sent.header("accept"), "application/json");
    EXPECT_FALSE(sent.hasHeader("authorization"));

    const Json expected = Json::parse(
        R"({"area":{"enabled":true,"maintenance":false,"hidden":true,"removed":false,"is_new":false}})");
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], expected);
    // A missing file is parsed as "null" and a broken one gives a discarded value instead of an
    // exception; either way the object check below fails with a clear message.
    const Json cache = Json::parse(readWholeFile(cachePath()).value_or("null"), nullptr, false);
    ASSERT_TRUE(cache.is_object());
    EXPECT_EQ(cache["tools"], expected);
    EXPECT_EQ(cache["fetched_at"], localIsoText(clock.now));
    // Signed out: no catalogue upload.
    EXPECT_FALSE(records->catalogueUploaded());
}

TEST_F(ToolStatusRecordsTest, FreshnessIsOneMinuteAndRefusalsPostponeButNoReplyDoesNot) {
    service.route("GET", kStatus, ScriptedReply::json(500, "{}"));
    service.route("GET", kStatus, ScriptedReply::json(200, R"({"tools":[]})"));
    auto records = make();
    ASSERT_TRUE(awaitFuture(records->load()));
    EXPECT_EQ(service.requests.size(), 1u);
    // The 500 was an answer, so it sets the fetch time and holds back the next request.
    EXPECT_EQ(records->lastFetch(), clock.now);
    // 59 seconds after the fetch the records are still fresh. One more second makes 60, which
    // already counts as stale, so the boundary itself triggers a request.
    clock.advance(59s);
    ASSERT_TRUE(awaitFuture(records->load()));
    EXPECT_EQ(service.requests.size(), 1u);
    clock.advance(1s);
    ASSERT_TRUE(awaitFuture(records->load()));
    EXPECT_EQ(service.requests.size(), 2u);
    // Neither the refusal nor a reply without an object under "tools" published anything.
    EXPECT_TRUE(published.empty());
    EXPECT_FALSE(readWholeFile(cachePath()).has_value());

    // Without any reply no fetch time is set, so the next load may ask at once.
    ToolStatusRecords::Collaborators c;
    // No app data folder and no publish callback are given: a load that gets no reply completes
    // without them.
    c.webHost = FakeWebService::closedOrigin();
    c.clock = clock.clock();
    ToolStatusRecords unreachable(std::move(c));
    ASSERT_TRUE(awaitFuture(unreachable.load()));
    EXPECT_FALSE(unreachable.lastFetch().has_value());
}

TEST_F(ToolStatusRecordsTest, CacheIsReadOnceAndItsTimeCountsForFreshness) {
    // A cache dated 30 seconds back is inside the one-minute limit, so load publishes it and sends
    // nothing.
    writeFileAtomically(cachePath(), R"({"fetched_at":")" + localIsoText(clock.now - 30s) +
                                         R"(","tools":{"area":{"enabled":false}}})");
    auto records = make();
    ASSERT_TRUE(awaitFuture(records->load()));
    EXPECT_TRUE(service.requests.empty());
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0]["area"]["enabled"], false);
}

TEST_F(ToolStatusRecordsTest, OverlappingLoadsShareOneRequest) {
    service.route("GET", kStatus, ScriptedReply::json(200, R"({"tools":{}})"));
    auto records = make();
    auto first = records->load();
    // Called before the event loop turns, so the first load is still running and the second one
    // joins it.
    auto second = records->load();
    ASSERT_TRUE(awaitFuture(first));
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(ToolStatusRecordsTest, CatalogueIsUploadedOncePerRunAndRetriedAfterAFailure) {
    service.route("POST", kCatalog, ScriptedReply::json(500, "{}"));
    service.route("POST", kCatalog, ScriptedReply::json(200, "{}"));
    service.route("GET", kStatus, ScriptedReply::json(200, R"({"tools":{}})"));
    session = AuthSession{"Bearer tok", "", "", "", std::nullopt};
    auto records = make();
    // Counts by path, so a status request made along the way would not be mistaken for an upload.
    auto countUploads = [this] {
        int n = 0;
        for (const auto& r : service.requests) n += r.path == kCatalog ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(awaitFuture(records->uploadToolCatalog()));
    EXPECT_EQ(countUploads(), 1);
    // A refused upload leaves the flag down, which is what lets the next call try again.
    EXPECT_FALSE(records->catalogueUploaded());
    ASSERT_TRUE(awaitFuture(records->uploadToolCatalog()));
    EXPECT_EQ(countUploads(), 2);
    EXPECT_TRUE(records->catalogueUploaded());
    // The flag is now up, so this call completes without a request and the count stays at 2.
    ASSERT_TRUE(awaitFuture(records->uploadToolCatalog()));
    EXPECT_EQ(countUploads(), 2);

    const auto& sent = service.requests.back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("authorization"), "Bearer tok");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(sent.header("accept"), "application/json");
    EXPECT_EQ(
        Json::parse(sent.body),
        Json::parse(
            R"({"tools":[{"slug":"area","title":"জমির মাপ"},{"slug":"plot-split","title":"ভাগবণ্টন"}]})"));
}
