// The app connections record: cache, freshness, the request, answers it ignores, validation, the
// shared fetch and the hourly refresh timer.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>

#include "service_fakes.h"
#include "services/client/app_connections_service.h"
#include "shell/seams/service_files.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeHttpClient;
using quillmark::testing::ManualTimers;
using quillmark::testing::pumpUntil;

namespace {

constexpr const char* kEndpoint = "https://svc.test/wp-json/quillmark/v1/app-connections";

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

template <class T>
void await(const framework::Future<T>& f) {
    ASSERT_TRUE(pumpUntil([&] { return f.isCompleted(); }));
}

}  // namespace

class AppConnectionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
        http = std::make_shared<FakeHttpClient>();
    }

    std::unique_ptr<AppConnectionsService> make() {
        AppConnectionsService::Collaborators c;
        c.endpoint = kEndpoint;
        c.http = http;
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        c.loadSession = [this] { return framework::readyFuture(session); };
        c.clock = clock.clock();
        c.timers = &timers;
        return std::make_unique<AppConnectionsService>(std::move(c));
    }
    std::string cachePath() const { return dir.path().toStdString() + "/app_connections.json"; }

    QTemporaryDir dir;
    std::shared_ptr<FakeHttpClient> http;
    FakeClock clock;
    ManualTimers timers;
    std::optional<AuthSession> session;
};

TEST_F(AppConnectionsTest, StartsWithAnEmptyRecordAndNothingRunning) {
    auto service = make();
    EXPECT_EQ(service->endpoint(), kEndpoint);
    EXPECT_EQ(service->value().value(), AppConnections());
    EXPECT_FALSE(service->loadedFromCache());
    EXPECT_FALSE(service->lastFetch().has_value());
    EXPECT_FALSE(service->fetchInProgress());
    EXPECT_FALSE(service->refreshTimerActive());
}

TEST_F(AppConnectionsTest, RequestCarriesPlatformTimeAcceptAndTheSessionsAuthorization) {
    auto service = make();
    session = AuthSession{"Bearer tok", "Rahim", "r@x.bd", "", std::nullopt};
    await(service->load(true));
    ASSERT_EQ(http->requests.size(), 1u);
    const HttpRequest& r = http->requests[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url, kEndpoint);
    // The clock reads 1,750,000,000,000 ms since the epoch.
    EXPECT_EQ(r.query, (HttpFields{{"platform", "windows"}, {"t", "1750000000000"}}));
    EXPECT_EQ(r.headers,
              (HttpFields{{"Accept", "application/json"}, {"Authorization", "Bearer tok"}}));
    EXPECT_EQ(r.timeout, 15s);

    session.reset();
    await(service->load(true));
    ASSERT_EQ(http->requests.size(), 2u);
    EXPECT_EQ(http->requests[1].headers, (HttpFields{{"Accept", "application/json"}}));
}

TEST_F(AppConnectionsTest, FetchesAgainOnlyAfterThirtyMinutesUnlessForced) {
    auto service = make();
    http->replies.push_back(FakeHttpClient::ok(R"({"revision":"r1"})"));
    await(service->load(true));
    ASSERT_EQ(http->requests.size(), 1u);
    ASSERT_TRUE(service->lastFetch().has_value());

    clock.advance(10min);
    await(service->load());
    EXPECT_EQ(http->requests.size(), 1u) << "10 minutes after the fetch nothing is asked";

    clock.advance(19min + 59s);
    await(service->load());
    EXPECT_EQ(http->requests.size(), 1u);

    clock.advance(1s);
    await(service->load());
    EXPECT_EQ(http->requests.size(), 2u) << "30 minutes after the fetch it is asked again";

    await(service->load(true));
    EXPECT_EQ(http->requests.size(), 3u) << "a forced load ignores the window";
}

TEST_F(AppConnectionsTest, ReadsTheCacheOnceAndTakesItsFetchTime) {
    const std::string fetchedAt = localIsoText(clock.now - 10min);
    writeText(cachePath(),
              R"({"fetched_at":")" + fetchedAt +
                  R"(","connections":{"revision":"r7","google_desktop_client_id":"id-1",)"
                  R"("map_tiles_key":"tiles"}})");
    auto service = make();
    await(service->load());
    EXPECT_TRUE(service->loadedFromCache());
    EXPECT_EQ(service->value().value().revision, "r7");
    EXPECT_EQ(service->value().value().googleDesktopClientId, "id-1");
    EXPECT_EQ(service->value().value().mapTilesKey, "tiles");
    EXPECT_TRUE(http->requests.empty()) << "the cached fetch is 10 minutes old";

    // The cache is read once per run: a changed file is not read again.
    writeText(cachePath(), R"({"connections":{"revision":"other"}})");
    clock.advance(21min);
    await(service->load());
    EXPECT_EQ(http->requests.size(), 1u) << "31 minutes after the cached fetch";
    EXPECT_EQ(service->value().value().revision, "r7");
}

TEST_F(AppConnectionsTest, UsableAnswerIsPublishedAndCached) {
    auto service = make();
    int notified = 0;
    auto listening = service->value().listen([&] { ++notified; });
    http->replies.push_back(FakeHttpClient::ok(
        R"({"revision":" r2 ","google_desktop_client_id":"desk.id_1-x",)"
        R"("google_desktop_client_secret":"has space","google_web_client_id":12,"map_tiles_key":"k"})"));
    await(service->load(true));
    const AppConnections& v = service->value().value();
    EXPECT_EQ(v.revision, "r2") << "surrounding spaces are trimmed";
    EXPECT_EQ(v.googleDesktopClientId, "desk.id_1-x");
    EXPECT_EQ(v.googleDesktopClientSecret, "") << "a space inside makes it empty";
    EXPECT_EQ(v.googleWebClientId, "") << "a number is no text";
    EXPECT_EQ(v.mapTilesKey, "k");
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(service->lastFetch(), clock.now);

    const auto text = readWholeFile(cachePath());
    ASSERT_TRUE(text.has_value());
    // It holds a client secret: readable by the user only.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(cachePath())) & 0x0077,
              QFileDevice::Permissions());
    const auto cache = nlohmann::ordered_json::parse(*text);
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.begin().key(), "fetched_at");
    EXPECT_EQ(cache["fetched_at"], localIsoText(clock.now));
    EXPECT_EQ(
        cache["connections"].dump(),
        R"({"revision":"r2","google_desktop_client_id":"desk.id_1-x",)"
        R"("google_desktop_client_secret":"","google_web_client_id":"","map_tiles_key":"k"})");
}

TEST_F(AppConnectionsTest, ValuesLongerThanTwoHundredCharactersBecomeEmpty) {
    const std::string ok(200, 'a');
    const std::string tooLong(201, 'a');
    const auto parsed = appConnectionsFromJson(nlohmann::ordered_json::parse(
        R"({"revision":")" + ok + R"(","map_tiles_key":")" + tooLong + R"("})"));
    EXPECT_EQ(parsed.revision, ok);
    EXPECT_EQ(parsed.mapTilesKey, "");
    EXPECT_EQ(appConnectionsFromJson(nlohmann::ordered_json::array()), AppConnections());
    EXPECT_FALSE(appConnectionsToJson(parsed).contains("map_tiles_key"))
        << "an empty map tiles key is not written";
}

TEST_F(AppConnectionsTest, AnswersThatAreNotUsableChangeNothing) {
    struct Case {
        const char* name;
        HttpResponse reply;
    };
    HttpResponse offline;
    offline.failure = HttpFailure::offline;
    const Case cases[] = {
        {"status 500", FakeHttpClient::status(500, R"({"revision":"x"})")},
        {"status 204", FakeHttpClient::status(204)},
        {"a list", FakeHttpClient::ok("[1,2]")},
        {"not JSON", FakeHttpClient::ok("<html>")},
        {"not UTF-8", FakeHttpClient::ok("{\"revision\":\"\xff\"}")},
        {"no connection", offline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(cachePath().c_str());
        auto service = make();
        http->replies.push_back(c.reply);
        await(service->load(true));
        EXPECT_EQ(service->value().value(), AppConnections());
        EXPECT_FALSE(service->lastFetch().has_value()) << "a failed fetch can be retried at once";
        EXPECT_FALSE(readWholeFile(cachePath()).has_value());
    }
}

TEST_F(AppConnectionsTest, SignedOutAnswerWithoutTilesKeyKeepsTheKnownOne) {
    auto service = make();
    http->replies.push_back(FakeHttpClient::ok(R"({"revision":"1","map_tiles_key":"known"})"));
    await(service->load(true));
    http->replies.push_back(FakeHttpClient::ok(R"({"revision":"2"})"));
    await(service->load(true));
    EXPECT_EQ(service->value().value().revision, "2");
    EXPECT_EQ(service->value().value().mapTilesKey, "known");

    session = AuthSession{"Bearer t", "", "", "", std::nullopt};
    http->replies.push_back(FakeHttpClient::ok(R"({"revision":"3"})"));
    await(service->load(true));
    EXPECT_EQ(service->value().value().mapTilesKey, "") << "a signed-in answer decides the key";
}

TEST_F(AppConnectionsTest, OverlappingCallersShareOneFetch) {
    auto service = make();
    http->holdReplies = true;
    auto first = service->load(true);
    ASSERT_TRUE(pumpUntil([&] { return http->requests.size() == 1; }));
    auto second = service->load(true);
    auto third = service->load(false);
    EXPECT_TRUE(service->fetchInProgress());
    quillmark::testing::pumpTurns();
    EXPECT_EQ(http->requests.size(), 1u);

    http->held[0].complete(FakeHttpClient::ok(R"({"revision":"r"})"));
    await(first);
    await(second);
    await(third);
    ASSERT_TRUE(pumpUntil([&] { return !service->fetchInProgress(); }));
    EXPECT_EQ(service->value().value().revision, "r");

    auto again = service->load(true);
    ASSERT_TRUE(pumpUntil([&] { return http->requests.size() == 2; }));
    http->held[1].complete(FakeHttpClient::status(500));
    await(again);
}

TEST_F(AppConnectionsTest, RefreshTimerIsReplacedFiresForcedLoadsAndStops) {
    auto service = make();
    http->replies.push_back(FakeHttpClient::ok(R"({"revision":"1"})"));
    await(service->load(true));
    ASSERT_EQ(http->requests.size(), 1u);

    service->restartRefreshTimer();
    service->restartRefreshTimer();
    EXPECT_EQ(timers.createdCount(3600s), 2);
    EXPECT_EQ(timers.activeCount(3600s), 1) << "the earlier timer is cancelled";
    EXPECT_TRUE(service->refreshTimerActive());

    EXPECT_EQ(timers.fire(3600s), 1);
    ASSERT_TRUE(pumpUntil([&] { return http->requests.size() == 2; }))
        << "the tick loads with force although the record is fresh";
    ASSERT_TRUE(pumpUntil([&] { return !service->fetchInProgress(); }));
    EXPECT_EQ(timers.fire(3600s), 1) << "the timer is periodic";
    ASSERT_TRUE(pumpUntil([&] { return http->requests.size() == 3; }));

    service->stopRefreshTimer();
    EXPECT_FALSE(service->refreshTimerActive());
    EXPECT_EQ(timers.activeCount(3600s), 0);
    service->stopRefreshTimer();
}
