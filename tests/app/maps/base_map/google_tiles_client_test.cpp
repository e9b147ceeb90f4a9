// The Google map tiles client's session, its status and error back-off, the per-day quota with
// the Pacific midnight, and the viewport call.
#include "maps/base_map/google_tiles_client.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base_map_fixtures.h"
#include "services/client/app_connections.h"

using namespace quillmark;
using namespace quillmark::maps;
using namespace std::chrono;
using quillmark::testing::answer;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeHttpClient;
using quillmark::testing::noAnswer;
using quillmark::testing::queryValue;
using quillmark::testing::settle;

namespace {

// Builds a UTC time from calendar parts; hours and minutes are added as durations to the start of
// the day.
SystemTime utc(int y, unsigned m, unsigned d, int h, int min = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours(h) + minutes(min);
}

// Whole seconds since the epoch as text, the form in which a session's expiry is sent; fractions
// of a second are cut off.
std::string epochSeconds(SystemTime t) {
    return std::to_string(duration_cast<seconds>(t.time_since_epoch()).count());
}

// Clients made by one test share its HTTP client and clock, so a test that makes several must set
// the replies anew for each. These clients have no disk cache.
class GoogleTilesClientTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureCoreApp(); }

    std::shared_ptr<GoogleTilesClient> makeClient(
        std::string key = "tiles-key", GoogleTileMapType type = GoogleTileMapType::satellite) {
        GoogleTilesClient::Collaborators c;
        c.config.key = std::move(key);
        c.config.endpoint = "https://tiles.test";
        c.mapType = type;
        c.http = http;
        c.clock = clock.clock();
        c.cacheSpace = "satellite-bn-BD";
        return std::make_shared<GoogleTilesClient>(std::move(c));
    }
    // The lifetime counts from the fake clock at the time of this call, not from when the reply is
    // used. The width of 512 differs from the default of 256, so a test can tell that it was read.
    HttpResponse sessionAnswer(seconds lifetime, const std::string& token = "s-1") {
        return answer(200, R"({"session":")" + token + R"(","expiry":")" +
                               epochSeconds(clock.now + lifetime) + R"(","tileWidth":512})");
    }

    FakeClock clock;
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
};

TEST(PacificMidnight, FollowsTheDaylightSavingCalendar) {
    // Pacific midnight is 07:00 UTC in summer and 08:00 UTC in winter, and the offset that counts
    // is the one at the coming midnight. On 10 March, 09:59 UTC is 01:59 winter time, yet the next
    // midnight is in summer time, so 07:00. On 3 November, 08:30 UTC is 01:30 summer time, but the
    // next midnight is at 08:00.
    const struct {
        const char* label;
        SystemTime at;
        SystemTime midnight;
    } cases[] = {
        {"summer", utc(2024, 7, 1, 12), utc(2024, 7, 2, 7)},
        {"winter", utc(2024, 1, 15, 12), utc(2024, 1, 16, 8)},
        {"just before summer time begins", utc(2024, 3, 10, 9, 59), utc(2024, 3, 11, 7)},
        {"last summer hour of the year", utc(2024, 11, 3, 8, 30), utc(2024, 11, 4, 8)},
        {"late evening in the Pacific is the next UTC day", utc(2024, 7, 2, 6, 50),
         utc(2024, 7, 2, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(nextPacificMidnight(c.at), c.midnight);
    }
}

TEST(PerDayQuota, ReadsTheMessageAndTheQuotaLimits) {
    // "Per day" is recognised in the error message or in a quota_limit, whether written with
    // spaces, underscores or run together. A detail that is not an object, such as "x", is passed
    // over. Text that is not JSON does not count, even if it says "per day".
    const struct {
        const char* body;
        bool perDay;
    } cases[] = {
        {R"({"error":{"message":"Quota exceeded: Requests per day"}})", true},
        {R"({"error":{"message":"Quota exceeded","details":[{"metadata":{"quota_limit":"RequestsPerDayPerProject"}}]}})",
         true},
        {R"({"error":{"message":"Too many","details":["x",{"metadata":{"quota_limit":"requests_per_day"}}]}})",
         true},
        {R"({"error":{"message":"Quota exceeded: Requests per minute"}})", false},
        {R"({"error":{"details":[{"metadata":{"quota_limit":"RequestsPerMinutePerProject"}}]}})",
         false},
        {"per day", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(isPerDayQuotaError(c.body), c.perDay);
    }
}

TEST(TilesSessionBody, SatelliteImageryWithTheRoadMapOnTopForTheHybridMap) {
    // Language and region are left unset, so the "bn" and "BD" expected below are the
    // configuration's defaults.
    GoogleTilesConfig config;
    config.key = "tiles-key";
    const struct {
        GoogleTileMapType type;
        const char* body;
    } cases[] = {
        {GoogleTileMapType::satellite, R"({"mapType":"satellite","language":"bn","region":"BD"})"},
        {GoogleTileMapType::hybrid,
         R"({"mapType":"satellite","language":"bn","region":"BD","layerTypes":["layerRoadmap"],)"
         R"("overlay":false})"},
    };
    for (const auto& c : cases) {
        const std::string body = createTilesSession(config, c.type);
        // Both sides are parsed before they are compared, so the order of the fields and the
        // spacing do not matter.
        EXPECT_EQ(nlohmann::json::parse(body), nlohmann::json::parse(c.body)) << body;
        // The key travels in the query, never in the body.
        EXPECT_EQ(body.find("tiles-key"), std::string::npos);
    }
}

TEST_F(GoogleTilesClientTest, ConsecutiveFailuresDoubleTheWaitUpToTenMinutes) {
    auto client = makeClient();
    // Each wait is twice the last: 5 s doubled six times is 320 s, the next would be 640 s and is
    // cut to 600 s, where it stays.
    const int expected[] = {5, 10, 20, 40, 80, 160, 320, 600, 600, 600};
    for (int wait : expected) {
        SCOPED_TRACE(wait);
        client->tilesErrorBackoff(answer(503));
        EXPECT_EQ(client->blockedUntil(), clock.now + seconds(wait));
        EXPECT_EQ(client->status().value(), GoogleTilesStatus::failing(GoogleTilesProblem::server,
                                                                       clock.now + seconds(wait)));
        EXPECT_THROW(client->ensureAvailable(), GoogleTilesUnavailable);
        // Moves exactly to the end of the wait, which already counts as unblocked. Without this
        // step the next failure would arrive while blocked and would not double the wait.
        clock.now = *client->blockedUntil();
    }
    EXPECT_NO_THROW(client->ensureAvailable());
    // The end of a wait lifts the block but keeps the back-off for the next failure; clearing the
    // problem is what forgets it.
    client->clearProblem();
    EXPECT_EQ(client->backoff(), std::nullopt);
    EXPECT_TRUE(client->status().value().isReady());
}

TEST_F(GoogleTilesClientTest, RetryAfterLengthensOneWaitOnQuotaAndUnavailableAnswersOnly) {
    // The wait is the longer of the 5 s back-off and Retry-After, the latter cut to a day: 120
    // gives 120 s, 3 gives 5 s and 200000 gives 86400 s. Statuses other than 429 and 503 keep the
    // plain back-off.
    const struct {
        const char* label;
        int status;
        const char* retryAfter;
        int wait;
        GoogleTilesProblem problem;
    } cases[] = {
        {"429 asks for longer", 429, "120", 120, GoogleTilesProblem::quota},
        {"503 asks for longer", 503, "30", 30, GoogleTilesProblem::server},
        {"capped at a day", 429, "200000", 86400, GoogleTilesProblem::quota},
        {"shorter than the back-off", 429, "3", 5, GoogleTilesProblem::quota},
        {"not a number", 429, "soon", 5, GoogleTilesProblem::quota},
        {"ignored on 500", 500, "120", 5, GoogleTilesProblem::server},
        {"ignored on 403", 403, "120", 5, GoogleTilesProblem::forbidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh client per case, because the back-off grows from one failure to the next.
        auto client = makeClient();
        client->tilesErrorBackoff(answer(c.status, "{}", {{"Retry-After", c.retryAfter}}));
        EXPECT_EQ(client->blockedUntil(), clock.now + seconds(c.wait));
        EXPECT_EQ(client->status().value().problem, c.problem);
        // The stored back-off is not stretched: the next failure waits 10 s.
        clock.now = *client->blockedUntil();
        client->tilesErrorBackoff(answer(500));
        EXPECT_EQ(client->blockedUntil(), clock.now + 10s);
    }
}

TEST_F(GoogleTilesClientTest, LateAnswersWhileBlockedChangeNothingExceptADailyQuota) {
    auto client = makeClient();
    client->tilesErrorBackoff(answer(429));
    const GoogleTilesStatus blocked = client->status().value();
    const auto until = client->blockedUntil();
    // Four of the five seconds are still to run, so the answers below arrive while the client is
    // blocked, like those of requests sent before the block began.
    clock.advance(1s);
    // Tiles are loaded several at a time, so one outage can bring several failures at once.
    // Counting each of them would double the wait for a single event; the back-off staying at 5 s
    // shows that they are not counted.
    for (int status : {403, 429, 500, 503}) {
        SCOPED_TRACE(status);
        client->tilesErrorBackoff(answer(status));
        EXPECT_EQ(client->status().value(), blocked);
        EXPECT_EQ(client->blockedUntil(), until);
        EXPECT_EQ(client->backoff(), 5s);
    }
    clock.now = utc(2024, 7, 1, 12);
    client->tilesErrorBackoff(answer(429, R"({"error":{"message":"Requests per day"}})"));
    // The status and the block hold different times: the status names Pacific midnight, 19 hours
    // away, while the client may try again after 30 minutes.
    EXPECT_EQ(client->status().value(),
              GoogleTilesStatus::failing(GoogleTilesProblem::dailyQuota, utc(2024, 7, 2, 7)));
    EXPECT_EQ(client->blockedUntil(), clock.now + 30min);
}

TEST_F(GoogleTilesClientTest, ADailyQuotaBlocksUntilMidnightAtMostHalfAnHour) {
    // The block is the shorter of the time to Pacific midnight and 30 minutes. 06:50 UTC in July
    // is 23:50 Pacific, ten minutes before midnight; 19:00 UTC is noon, twelve hours before, so
    // the cap applies.
    const struct {
        const char* label;
        SystemTime now;
        minutes blocked;
    } cases[] = {
        {"23:50 Pacific", utc(2024, 7, 2, 6, 50), 10min},
        {"noon Pacific", utc(2024, 7, 1, 19), 30min},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clock.now = c.now;
        auto client = makeClient();
        client->tilesErrorBackoff(answer(429, R"({"error":{"message":"Requests per day"}})"));
        EXPECT_EQ(client->blockedUntil(), c.now + c.blocked);
        EXPECT_EQ(client->status().value().until, nextPacificMidnight(c.now));
    }
}

TEST_F(GoogleTilesClientTest, OtherStatusesAreAServerProblemWithoutBlocking) {
    auto client = makeClient();
    // A 404 for one tile says nothing about the service as a whole, so the status changes but no
    // wait is set.
    client->tilesErrorBackoff(answer(404));
    EXPECT_EQ(client->status().value(), GoogleTilesStatus::failing(GoogleTilesProblem::server));
    EXPECT_EQ(client->blockedUntil(), std::nullopt);
    // Treated as a failure, the same status backs off.
    client->tilesErrorBackoff(answer(404), true);
    EXPECT_EQ(client->blockedUntil(), clock.now + 5s);
}

// The session's "tileWidth" is taken whenever it is a positive integer, however wide; anything
// else leaves the width at 256.
TEST_F(GoogleTilesClientTest, TakesTheSessionTileWidthWhenItIsAPositiveInteger) {
    // The values are put into the JSON as they stand, so "\"512\"" arrives as a JSON string and
    // 512.5 as a fraction; neither is an integer.
    const struct {
        std::string value;
        int width;
    } cases[] = {{"512", 512}, {"8192", 8192}, {"0", 256}, {"-512", 256}, {"\"512\"", 256},
                 {"512.5", 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto client = makeClient();
        http->replies = {answer(200, R"({"session":"s","expiry":")" +
                                         epochSeconds(clock.now + 1h) +
                                         R"(","tileWidth":)" + c.value + "}")};
        // A width that cannot be used does not spoil the answer: the session is still taken.
        EXPECT_EQ(settle(client->session()), "s");
        EXPECT_EQ(client->tileWidth(), c.width);
    }
}

TEST_F(GoogleTilesClientTest, AsksForASessionOnceAndRenewsItTenMinutesBeforeItEnds) {
    // The clock runs on between the two rounds, but each round builds its replies from the current
    // time, so both follow the same course.
    for (GoogleTileMapType type : {GoogleTileMapType::satellite, GoogleTileMapType::hybrid}) {
        SCOPED_TRACE(std::string(enumName(type)));
        http->requests.clear();
        auto client = makeClient("tiles-key", type);
        // Lifetimes are fixed here, before the clock moves. Two minutes later "first" has 9
        // minutes left and "second" 7, both under the ten-minute margin. So "second" is handed out
        // once as the fresh answer, and the very next call already fetches "third".
        http->replies = {sessionAnswer(11min, "first"), sessionAnswer(9min, "second"),
                         sessionAnswer(1h, "third")};
        // Two callers at once share one request.
        auto one = client->session();
        auto two = client->session();
        EXPECT_EQ(settle(one), "first");
        EXPECT_EQ(settle(two), "first");
        ASSERT_EQ(http->requests.size(), 1u);
        const HttpRequest& request = http->requests[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.url, "https://tiles.test/v1/createSession");
        EXPECT_EQ(queryValue(request, "key"), "tiles-key");
        EXPECT_EQ(request.timeout, 20s);
        EXPECT_EQ(quillmark::testing::headerOf(request, "Content-Type"), "application/json");
        nlohmann::json expected = {{"mapType", "satellite"}, {"language", "bn"}, {"region", "BD"}};
        // The hybrid map still asks for satellite imagery; it is the road layer that makes the
        // difference.
        if (type == GoogleTileMapType::hybrid) {
            expected["layerTypes"] = {"layerRoadmap"};
            expected["overlay"] = false;
        }
        EXPECT_EQ(nlohmann::json::parse(request.body), expected);
        EXPECT_EQ(client->tileWidth(), 512);

        // Eleven minutes left: reused. Nine minutes left: renewed.
        EXPECT_EQ(settle(client->session()), "first");
        EXPECT_EQ(http->requests.size(), 1u);
        clock.advance(2min);
        EXPECT_EQ(settle(client->session()), "second");
        EXPECT_EQ(settle(client->session()), "third");
        EXPECT_EQ(http->requests.size(), 3u);
    }
}

TEST_F(GoogleTilesClientTest, AFailedSessionRequestSaysWhyAndSetsTheStatus) {
    // Answers with status 200 but unusable contents set a server problem without a wait, while an
    // HTTP refusal also starts the 5 s back-off. That includes 404, which sets no wait when it
    // comes from a tile or viewport call.
    const struct {
        const char* label;
        HttpResponse reply;
        const char* error;
        GoogleTilesStatus status;
    } cases[] = {
        {"not JSON", answer(200, "<html>"), "createSession: bad JSON",
         GoogleTilesStatus::failing(GoogleTilesProblem::server)},
        {"a list", answer(200, "[]"), "createSession: bad JSON",
         GoogleTilesStatus::failing(GoogleTilesProblem::server)},
        {"no session", answer(200, R"({"expiry":"1"})"), "createSession: no session",
         GoogleTilesStatus::failing(GoogleTilesProblem::server)},
        {"empty session", answer(200, R"({"session":"","expiry":"1"})"),
         "createSession: no session", GoogleTilesStatus::failing(GoogleTilesProblem::server)},
        {"expiry not a number", answer(200, R"({"session":"s","expiry":"soon"})"),
         "createSession: no session", GoogleTilesStatus::failing(GoogleTilesProblem::server)},
        {"refused", answer(403), "createSession HTTP 403",
         GoogleTilesStatus::failing(GoogleTilesProblem::forbidden, FakeClock().now + seconds(5))},
        {"not found backs off too", answer(404), "createSession HTTP 404",
         GoogleTilesStatus::failing(GoogleTilesProblem::server, FakeClock().now + seconds(5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto client = makeClient();
        http->replies = {c.reply};
        auto session = client->session();
        // Waits for completion instead of taking the result, because the future is meant to end in
        // an error, whose type and text are then read.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return session.isCompleted(); }));
        const auto error = quillmark::testing::failureOf<GoogleTilesError>(session);
        ASSERT_TRUE(error.has_value());
        EXPECT_STREQ(error->what(), c.error);
        EXPECT_EQ(client->status().value(), c.status);
        EXPECT_EQ(client->sessionToken(), std::nullopt);
    }
}

TEST_F(GoogleTilesClientTest, NoKeyOrNoConnectionMakesTheClientUnavailable) {
    // With an empty key the problem is set from the start, and a session call fails without
    // sending anything.
    auto unconfigured = makeClient("");
    EXPECT_EQ(unconfigured->status().value(),
              GoogleTilesStatus::failing(GoogleTilesProblem::notConfigured));
    auto none = unconfigured->session();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return none.isCompleted(); }));
    EXPECT_TRUE(quillmark::testing::failureOf<GoogleTilesUnavailable>(none).has_value());
    EXPECT_TRUE(http->requests.empty());

    auto client = makeClient();
    // A lost connection is reported as a network problem but starts no back-off, so the next call
    // may try at once.
    http->replies = {noAnswer()};
    auto lost = client->session();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return lost.isCompleted(); }));
    EXPECT_TRUE(quillmark::testing::failureOf<GoogleTilesUnavailable>(lost).has_value());
    EXPECT_EQ(client->status().value(), GoogleTilesStatus::failing(GoogleTilesProblem::network));
    EXPECT_EQ(client->blockedUntil(), std::nullopt);
}

TEST_F(GoogleTilesClientTest, ANewKeyStartsAfreshAndTheSameKeyKeepsEverything) {
    auto client = makeClient();
    http->replies = {sessionAnswer(1h)};
    settle(client->session());
    client->tilesErrorBackoff(answer(429));
    // The client now holds a session, a back-off and a tile in memory, the three things that
    // configure() either keeps or drops together.
    client->putMemoryTile("1/0/0", MemoryTile{"png", clock.now + 1h, std::nullopt});

    GoogleTilesConfig same = client->config();
    // configure() goes by the key alone: with the same key the whole new configuration is ignored,
    // so the old endpoint stays in use.
    same.endpoint = "https://elsewhere.test";
    client->configure(same);
    EXPECT_EQ(client->sessionToken(), "s-1");
    EXPECT_EQ(client->status().value().problem, GoogleTilesProblem::quota);
    EXPECT_TRUE(client->hasMemoryTile("1/0/0"));
    EXPECT_EQ(client->config().endpoint, "https://tiles.test");

    GoogleTilesConfig other = client->config();
    other.key = "new-key";
    // A new key ends the block as well, since the refusals were given to the old one. The session
    // and the tiles in memory go with it.
    client->configure(other);
    EXPECT_EQ(client->sessionToken(), std::nullopt);
    EXPECT_EQ(client->blockedUntil(), std::nullopt);
    EXPECT_EQ(client->backoff(), std::nullopt);
    EXPECT_TRUE(client->status().value().isReady());
    EXPECT_FALSE(client->hasMemoryTile("1/0/0"));
    EXPECT_EQ(client->memoryBytes(), 0);

    // Taking the key away leaves the client unconfigured instead of ready.
    other.key.clear();
    client->configure(other);
    EXPECT_EQ(client->status().value().problem, GoogleTilesProblem::notConfigured);
}

TEST_F(GoogleTilesClientTest, AnOldKeysSessionAnswerIsNotTaken) {
    auto client = makeClient();
    // Holding the reply keeps the session request under way while the key changes.
    http->holdReplies = true;
    auto session = client->session();
    ASSERT_EQ(http->held.size(), 1u);
    GoogleTilesConfig other = client->config();
    other.key = "new-key";
    client->configure(other);
    // The answer itself is valid but belongs to the old key. Storing it would pair the new key
    // with the old key's session, so the caller gets an error and no token is kept.
    http->held[0].complete(sessionAnswer(1h, "for-the-old-key"));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return session.isCompleted(); }));
    EXPECT_TRUE(session.hasError());
    EXPECT_EQ(client->sessionToken(), std::nullopt);
}

TEST_F(GoogleTilesClientTest, TheViewportGivesTheAttributionOfTheView) {
    auto client = makeClient();
    http->replies = {sessionAnswer(1h),
                     answer(200, R"({"copyright":"Imagery ©2024 Maxar","maxZoomRects":[]})")};
    // Sets a problem that does not block, so the viewport call can still go out and its success
    // can be seen to clear the status.
    client->tilesErrorBackoff(answer(404));
    // Longitudes beyond the world are cut to the limit and not wrapped: 190 becomes 180 and -200
    // becomes -180.
    const auto text = settle(client->viewport(17, 23.5, 23.4, 190.0, -200.0));
    EXPECT_EQ(text, "Imagery ©2024 Maxar");
    ASSERT_EQ(http->requests.size(), 2u);
    const HttpRequest& request = http->requests[1];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, "https://tiles.test/tile/v1/viewport");
    EXPECT_EQ(queryValue(request, "session"), "s-1");
    EXPECT_EQ(queryValue(request, "key"), "tiles-key");
    EXPECT_EQ(queryValue(request, "zoom"), "17");
    EXPECT_EQ(queryValue(request, "north"), "23.500000");
    EXPECT_EQ(queryValue(request, "south"), "23.400000");
    EXPECT_EQ(queryValue(request, "east"), "180.000000");
    EXPECT_EQ(queryValue(request, "west"), "-180.000000");
    EXPECT_TRUE(client->status().value().isReady());

    // Without "copyright" the text is empty; a 404 gives none without blocking the client.
    http->replies = {answer(200, "{}"), answer(404)};
    EXPECT_EQ(settle(client->viewport(3, 1, 0, 1, 0)), std::string());
    EXPECT_EQ(settle(client->viewport(3, 1, 0, 1, 0)), std::nullopt);
    EXPECT_EQ(client->status().value(), GoogleTilesStatus::failing(GoogleTilesProblem::server));
    EXPECT_EQ(client->blockedUntil(), std::nullopt);
}

TEST(GoogleTilesConfigTest, TheRecordsKeyComesFirstThenTheFallbackSetting) {
    GoogleTilesSettings settings;
    settings.endpoint = "https://tiles.test";
    settings.fallbackKey = std::string(39, 'a');
    AppConnections record;
    // The record has no key yet, so the fallback is used; once the record has one, it wins even
    // though the fallback is still set.
    EXPECT_EQ(googleTilesConfigOf(record, settings).key, settings.fallbackKey);
    record.mapTilesKey = "from-record";
    const GoogleTilesConfig config = googleTilesConfigOf(record, settings);
    EXPECT_EQ(config.key, "from-record");
    EXPECT_EQ(config.endpoint, "https://tiles.test");
    EXPECT_EQ(config.language, "bn");
    EXPECT_EQ(config.region, "BD");

    // A fallback key must have 39 characters. A hyphen is allowed among them, a space is not, and
    // 38 characters are too few.
    EXPECT_TRUE(isFallbackMapTilesKey(std::string(38, 'a') + "-"));
    EXPECT_FALSE(isFallbackMapTilesKey(std::string(38, 'a')));
    EXPECT_FALSE(isFallbackMapTilesKey(std::string(38, 'a') + " "));
}

TEST(GoogleTilesPairTest, BothClientsFollowTheAppConnectionsRecord) {
    quillmark::testing::ensureCoreApp();
    // Declared before the pair, so the notifier that the pair follows outlives it.
    framework::ValueNotifier<AppConnections> connections;
    GoogleTilesSettings settings;
    settings.endpoint = "https://tiles.test";
    GoogleTilesPair pair(connections, settings, std::make_shared<FakeHttpClient>(),
                         FakeClock().clock(), nullptr);
    EXPECT_EQ(pair.satellite()->cacheSpace(), "google-satellite-bn-BD");
    EXPECT_EQ(pair.hybrid()->cacheSpace(), "google-hybrid-bn-BD");
    EXPECT_EQ(pair.client(GoogleTileMapType::hybrid), pair.hybrid());
    // Neither the record nor the settings hold a key at this point, so the clients start
    // unconfigured.
    EXPECT_EQ(pair.satellite()->status().value().problem, GoogleTilesProblem::notConfigured);

    AppConnections record;
    record.mapTilesKey = "record-key";
    // Checked below without running any event turns: both clients must have taken the new key by
    // the time setValue returns.
    connections.setValue(record);
    for (const auto& client : {pair.satellite(), pair.hybrid()}) {
        EXPECT_EQ(client->config().key, "record-key");
        EXPECT_EQ(client->config().endpoint, "https://tiles.test");
        EXPECT_TRUE(client->status().value().isReady());
    }
}

}  // namespace
