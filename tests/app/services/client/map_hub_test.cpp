// The map hub service: configuration refresh, maintenance timer, usage upload, provider choice,
// pause and reset, the lease, tile counting, quota and refusal reports.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "maps/base_map/map_hub_service.h"
#include "maps/base_map/tile_cache.h"
#include "service_fakes.h"
#include "shell/seams/service_files.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::FakeClock;
using quillmark::testing::ManualTimers;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Stands in for the server side of the hub. A call first notes its arguments, then answers at once
// with a ready future, or, when the matching hold flag is set, stores a promise that the test
// completes later. The held lists let a test look at the service while an answer is still
// outstanding.
class FakeRemote final : public MapHubRemote {
  public:
    framework::Future<MapHubConfigAnswer> fetchConfig(const std::string& endpoint) override {
        fetches.push_back(endpoint);
        if (hold) {
            // The promise goes into the list before its future is taken from there, so the test
            // can complete it later by index, as in held[0].
            held.emplace_back();
            return held.back().future();
        }
        return framework::readyFuture(answer);
    }
    framework::Future<bool> uploadUsage(const std::string&, const MapUsageReport& report,
                                        const AuthSession&) override {
        // The report is noted before the answer is chosen, so a refused upload counts too: after
        // one refused and one accepted upload, uploads.size() is 2.
        uploads.push_back(report);
        // Usage and lease calls write into the same list, which makes their order relative to each
        // other testable.
        calls.push_back("usage");
        if (holdUploads) {
            heldUploads.emplace_back();
            return heldUploads.back().future();
        }
        return framework::readyFuture(accept);
    }
    framework::Future<std::optional<std::string>> requestLease(
        const std::string& endpoint, const MapLeaseRequest& request,
        const AuthSession& session) override {
        leaseAsks.push_back(request);
        leaseEndpoints.push_back(endpoint);
        leaseAuth.push_back(session.authHeader);
        calls.push_back("lease");
        if (holdLeases) {
            heldLeases.emplace_back();
            return heldLeases.back().future();
        }
        return framework::readyFuture(leaseBody);
    }
    MapHubConfigAnswer answer;
    bool hold = false;
    bool accept = true;
    bool holdUploads = false;
    bool holdLeases = false;
    // The raw text of the lease answer, which the service parses itself, so a test can also supply
    // broken JSON. An empty optional stands for no answer.
    std::optional<std::string> leaseBody;
    std::vector<framework::Promise<MapHubConfigAnswer>> held;
    std::vector<framework::Promise<bool>> heldUploads;
    std::vector<framework::Promise<std::optional<std::string>>> heldLeases;
    std::vector<std::string> fetches;
    std::vector<MapUsageReport> uploads;
    std::vector<MapLeaseRequest> leaseAsks;
    std::vector<std::string> leaseEndpoints;
    std::vector<std::string> leaseAuth;
    std::vector<std::string> calls;
};

// A lease answer of `provider` for an hour with both keys and the given allowances.
std::string leaseJson(const std::string& provider, int googleAllowance, int arcgisAllowance,
                      const std::string& extra = "") {
    // The extra text is placed after the allowance object and before the last brace, so it has to
    // begin with a comma, as in ,"user":{"cache_mb":500}. Nothing is escaped here.
    return R"({"provider":")" + provider +
           R"(","ttl_seconds":3600,"keys":{"google":"g-key","arcgis":"a-key"},)" +
           R"("allowance":{"google":)" + std::to_string(googleAllowance) + R"(,"arcgis":)" +
           std::to_string(arcgisAllowance) + "}" + extra + "}";
}

// Turns the event loop until the future completes and then hands over its value. The check is an
// EXPECT because the ASSERT macros return void and cannot stand in a function that returns a
// value.
template <class T>
T await(framework::Future<T> future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    return future.value();
}

// Sets the kind and the poll interval; the other settings keep the values of a default-constructed
// config, so a test that needs a notice adds it to the result.
MapHubConfigAnswer configAnswer(int pollSeconds) {
    MapHubConfigAnswer a;
    a.kind = MapHubConfigAnswer::Kind::config;
    a.config.pollSeconds = pollSeconds;
    return a;
}

}  // namespace

// Builds a real service and a real tile cache on a fake clock, manual timers and the fake remote.
// The service holds raw pointers to the cache and the timers, so the hub is declared after both:
// members are destroyed in reverse order and the hub goes first.
class MapHubTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // folder.
        ASSERT_TRUE(dir.isValid());
        remote = std::make_shared<FakeRemote>();
        TileCache::Collaborators t;
        t.noBackupFolder = fixedFolder(dir.path().toStdString());
        t.clock = clock.clock();
        // The cache and the service share one set of timers and one clock, so moving the time in a
        // test moves it for both.
        t.timers = &timers;
        cache = std::make_unique<TileCache>(std::move(t));
        MapHubService::Collaborators c;
        c.endpoint = "https://svc.test/wp-json/quillmark/v1/map-hub";
        c.clock = clock.clock();
        // The session is read anew at each call, so a test signs the user out with session.reset()
        // and need not rebuild the service.
        c.loadSession = [this] { return framework::readyFuture(session); };
        c.tileCache = cache.get();
        // The pointer is shared, not moved, because the tests go on reading the fake's lists and
        // changing its answers.
        c.remote = remote;
        c.timers = &timers;
        // The service starts from this configuration without a fetch. Until a refresh finds the
        // hub, Google is the provider and no lease is needed.
        c.initialConfig = MapHubConfig::defaults("https://tiles.test");
        hub = std::make_unique<MapHubService>(std::move(c));
    }
    // Brings the service to the state in which the hub is known but no lease is held. From here
    // the active provider is none until a usable policy arrives.
    void makeAvailable(int pollSeconds = 300) {
        remote->answer = configAnswer(pollSeconds);
        auto load = hub->refreshConfig();
        ASSERT_TRUE(pumpUntil([&] { return load.isCompleted(); }));
        ASSERT_TRUE(hub->hubAvailable());
    }

    QTemporaryDir dir;
    FakeClock clock;
    ManualTimers timers;
    std::shared_ptr<FakeRemote> remote;
    std::unique_ptr<TileCache> cache;
    std::unique_ptr<MapHubService> hub;
    // A filled optional means a signed-in user, an empty one a signed-out user. The first field is
    // the authorization header that must reach the lease request unchanged.
    std::optional<AuthSession> session = AuthSession{"Bearer t", "", "u@x.bd", "", std::nullopt};
};

TEST_F(MapHubTest, DefaultConfigurationHasItsPollIntervalOrderAndTemplates) {
    const MapHubConfig& c = hub->config().value();
    EXPECT_EQ(c.pollSeconds, 300);
    // The order matters beyond this check: when the provider named by a lease cannot be used, the
    // choice goes on through this list.
    EXPECT_EQ(c.providerOrder,
              (std::vector<MapProvider>{MapProvider::google, MapProvider::arcgis}));
    EXPECT_EQ(c.arcgis.imageryTemplate,
              "https://tiles.test/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/"
              "imagery/static/tile/{z}/{y}/{x}");
    EXPECT_EQ(c.arcgis.labelsTemplate,
              "https://tiles.test/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/"
              "imagery/labels/static/tile/{z}/{y}/{x}");
}

TEST_F(MapHubTest, ConfigurationLoadsAreSharedAndDecideAvailability) {
    // Holding the answer keeps the first load open while the second is asked for; with a ready
    // answer the two might not overlap.
    remote->hold = true;
    auto a = hub->refreshConfig();
    auto b = hub->refreshConfig();
    EXPECT_TRUE(hub->configLoadInProgress());
    // Two callers but one fetch: the second call joined the load in progress, and one answer
    // completes both futures.
    EXPECT_EQ(remote->fetches.size(), 1u);
    EXPECT_EQ(remote->fetches[0], "https://svc.test/wp-json/quillmark/v1/map-hub");
    remote->held[0].complete(configAnswer(600));
    ASSERT_TRUE(pumpUntil([&] { return a.isCompleted() && b.isCompleted(); }));
    // This is waited for separately, since the flag may be cleared in a later turn than the one
    // that completes the callers' futures.
    ASSERT_TRUE(pumpUntil([&] { return !hub->configLoadInProgress(); }));
    EXPECT_TRUE(hub->hubAvailable());
    EXPECT_EQ(hub->config().value().pollSeconds, 600);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none) << "available hub, no lease";

    MapHubConfigAnswer missing;
    missing.kind = MapHubConfigAnswer::Kind::notFound;
    // Without this the third fetch would be held as well and its future would not complete.
    remote->hold = false;
    remote->answer = missing;
    auto c = hub->refreshConfig();
    ASSERT_TRUE(pumpUntil([&] { return c.isCompleted(); }));
    EXPECT_FALSE(hub->hubAvailable());
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google)
        << "without the hub the Google tiles are used without a lease";
}

TEST_F(MapHubTest, MaintenanceTimerRunsAtThePollIntervalAndSweeps) {
    hub->restartMaintenanceTimer();
    EXPECT_TRUE(hub->maintenanceTimerActive());
    // The timers are counted by their interval, and 300 s is the poll interval of the default
    // configuration.
    EXPECT_EQ(timers.activeCount(300s), 1);
    hub->restartMaintenanceTimer();
    EXPECT_EQ(timers.activeCount(300s), 1) << "a restart cancels the running timer";

    // The new answer has to be in place before the timer fires, because firing starts the refresh
    // that fetches it.
    remote->answer = configAnswer(120);
    EXPECT_EQ(timers.fire(300s), 1);
    ASSERT_TRUE(pumpUntil([&] { return remote->fetches.size() == 1; }));
    // The whole chain is at work here: the timer fires, the configuration is fetched, its interval
    // differs from the running one, and the timer starts again at 120 s.
    ASSERT_TRUE(pumpUntil([&] { return timers.activeCount(120s) == 1; }))
        << "a new poll interval restarts the running timer";
    EXPECT_EQ(timers.activeCount(300s), 0);
}

TEST_F(MapHubTest, UsageIsUploadedOnceAndKeptWhenTheUploadFails) {
    makeAvailable();
    hub->recordGoogleMinuteQuota();
    ASSERT_EQ(hub->usageEvents().size(), 1u);
    EXPECT_EQ(hub->usageEvents()[0].type, "google_429_minute");

    // The remote now answers false, which the service must treat as a failure even though the call
    // itself completed normally.
    remote->accept = false;
    auto failed = hub->uploadUsage();
    ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted(); }));
    EXPECT_EQ(remote->uploads.size(), 1u);
    EXPECT_EQ(remote->uploads[0].platform, "windows");
    EXPECT_EQ(hub->usageEvents().size(), 1u) << "a failed upload keeps its events";

    remote->accept = true;
    auto taken = hub->uploadUsage();
    ASSERT_TRUE(pumpUntil([&] { return taken.isCompleted(); }));
    EXPECT_EQ(remote->uploads.size(), 2u);
    EXPECT_TRUE(hub->usageEvents().empty());

    // With the session gone the upload still completes, but it sends nothing and the new event
    // stays for a later upload.
    session.reset();
    hub->recordGoogleMinuteQuota();
    auto signedOut = hub->uploadUsage();
    ASSERT_TRUE(pumpUntil([&] { return signedOut.isCompleted(); }));
    EXPECT_EQ(remote->uploads.size(), 2u) << "no upload without a session";
    EXPECT_EQ(hub->usageEvents().size(), 1u);
}

// An event's time is UTC with milliseconds, and with microseconds as well when the clock has
// any (what lies below a microsecond is not written).
TEST_F(MapHubTest, UsageEventTimesCarryMicrosecondsWhenTheClockHasThem) {
    makeAvailable();
    const SystemTime second = fromEpochMillis(1'750'000'000'000);
    // The fraction has three digits when the time falls on a whole millisecond and six otherwise.
    // 7 microseconds become .000007, filled up with zeros, and 120450 microseconds plus 999
    // nanoseconds stay .120450 because the rest is cut off, not rounded up to .120451.
    struct Case {
        SystemTime at;
        const char* text;
    } cases[] = {
        {second, "2025-06-15T15:06:40.000Z"},
        {second + std::chrono::milliseconds(123), "2025-06-15T15:06:40.123Z"},
        {second + std::chrono::microseconds(123456), "2025-06-15T15:06:40.123456Z"},
        {second + std::chrono::microseconds(7), "2025-06-15T15:06:40.000007Z"},
        {second + std::chrono::microseconds(120450) + std::chrono::nanoseconds(999),
         "2025-06-15T15:06:40.120450Z"},
    };
    for (const Case& c : cases) {
        // The time is set and then left alone, so both events of a case must carry the same text.
        clock.now = c.at;
        hub->recordGoogleMinuteQuota();
        hub->recordArcgisRefused();
        ASSERT_EQ(hub->usageEvents().size(), 2u);
        EXPECT_EQ(hub->usageEvents()[0].at, c.text);
        EXPECT_EQ(hub->usageEvents()[1].at, c.text);
        // Drops the two events so that the next case again finds exactly two.
        hub->reset();
    }
    // A day quota goes out at once instead of waiting in the list, so its time is read from the
    // uploaded report.
    clock.now = second + std::chrono::microseconds(250);
    hub->recordGoogleDayQuota(clock.now + 1h);
    ASSERT_TRUE(pumpUntil([&] { return !remote->uploads.empty(); }));
    ASSERT_EQ(remote->uploads.back().events.size(), 1u);
    EXPECT_EQ(remote->uploads.back().events[0].at, "2025-06-15T15:06:40.000250Z");
}

TEST_F(MapHubTest, PauseTwiceCancelsAndUploadsOnlyOnce) {
    makeAvailable();
    hub->restartMaintenanceTimer();
    hub->recordGoogleMinuteQuota();
    // The first pause stops the timer and sends the waiting event; the upload finishes in later
    // turns, hence the wait below.
    hub->pause();
    EXPECT_FALSE(hub->maintenanceTimerActive());
    ASSERT_TRUE(pumpUntil([&] { return remote->uploads.size() == 1; }));
    hub->pause();
    // Some turns of the event loop give an unwanted second upload the chance to appear; checking
    // straight away could miss it.
    pumpTurns(8);
    EXPECT_EQ(remote->uploads.size(), 1u) << "nothing new to upload";
    EXPECT_FALSE(hub->maintenanceTimerActive());
}

TEST_F(MapHubTest, ResetDropsUsageAndPolicyAndChoosesAgain) {
    makeAvailable();
    hub->restartMaintenanceTimer();
    hub->recordGoogleMinuteQuota();
    TileProviderPolicy lease;
    lease.provider = MapProvider::google;
    lease.expires = clock.now + 1h;
    lease.googleKey = "key";
    lease.googleAllowance = 100;
    // The policy is put in place directly, without a lease request, and selectProvider() then
    // makes the choice from it.
    hub->policy().setValue(lease);
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);

    hub->reset();
    EXPECT_FALSE(hub->maintenanceTimerActive());
    EXPECT_TRUE(hub->usageEvents().empty());
    EXPECT_TRUE(hub->usageCounts().empty());
    EXPECT_FALSE(hub->policy().value().has_value());
    // The result is none and not Google: the choice is that of an available hub without a lease.
    // Google without a lease belongs to the state in which the hub is not available.
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none);
}

TEST_F(MapHubTest, ProviderChoiceFollowsTheLeaseAndTheConfiguration) {
    makeAvailable();
    TileProviderPolicy lease;
    lease.provider = MapProvider::arcgis;
    lease.expires = clock.now + 1h;
    lease.googleKey = "g";
    lease.googleAllowance = 10;
    // The empty key alone rules ArcGIS out here, since its allowance of 10 would do.
    lease.arcgisKey = "";
    lease.arcgisAllowance = 10;
    hub->policy().setValue(lease);
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google)
        << "ArcGIS without a key fails; Google from the configuration's order passes";

    // A block stands in the service once a lease is taken (requestLease), not by the policy
    // value alone; a day quota blocks Google at once.
    lease.googleBlockedUntil = clock.now + 1min;
    hub->policy().setValue(lease);
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);
    hub->recordGoogleDayQuota(clock.now + 1min);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none);
    // This takes the clock exactly to the end of the day quota, where the block no longer holds,
    // so the last check below fails Google for the expired lease and not for the block.
    clock.advance(1min);

    lease.googleBlockedUntil.reset();
    // An expiry equal to the present time already counts as over.
    lease.expires = clock.now;
    hub->policy().setValue(lease);
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none) << "an expired lease";
}

TEST_F(MapHubTest, AForceNoticeTakesTheBaseMapAwayWhileItIsInForce) {
    DesktopMapNotice force;
    force.mode = DesktopMapNotice::Mode::force;
    // The notice outlasts the lease, two hours against one, which is why the lease has to be
    // renewed after the clock jumps below.
    force.until = clock.now + 2h;
    MapHubConfigAnswer answer = configAnswer(300);
    answer.config.desktopNotice = force;
    remote->answer = answer;
    auto load = hub->refreshConfig();
    ASSERT_TRUE(pumpUntil([&] { return load.isCompleted(); }));
    TileProviderPolicy lease;
    lease.provider = MapProvider::google;
    lease.expires = clock.now + 1h;
    lease.googleKey = "g";
    lease.googleAllowance = 10;

    // Without a current lease the configuration's notice is the one in force.
    hub->policy().setValue(std::nullopt);
    EXPECT_EQ(hub->activeNotice(), force);
    // A lease without a notice of its own lifts it.
    hub->policy().setValue(lease);
    EXPECT_EQ(hub->activeNotice(), std::nullopt);
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);
    // The lease's own force notice takes Google away; a passed "until" ends it.
    lease.notice = force;
    hub->policy().setValue(lease);
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none);
    // Three hours later the notice's two hours are over, but so is the lease's one hour.
    clock.now += 3h;
    // Without a fresh expiry Google would still be refused, for the lease and not for the notice,
    // and the last check could not tell the two apart.
    lease.expires = clock.now + 1h;
    hub->policy().setValue(lease);
    EXPECT_EQ(hub->activeNotice(), std::nullopt);
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);
}

TEST(TileProviderPolicyParse, ReadsEveryFieldOfALeaseAnswer) {
    const SystemTime now = fromEpochMillis(1'750'000'000'000);
    // The answer mixes clean values with ones that need work: texts with spaces around them, a
    // number given as a text, a flag given as 1, a time with an offset, and sizes and times
    // outside their limits.
    const std::string body =
        R"({"provider":"arcgis","ttl_seconds":86400,"reason":"  busy  ",)"
        R"("keys":{"google":" AIza_x.y-1 ","arcgis":"tok"},"allowance":{"google":50,"arcgis":"7"},)"
        R"("google_blocked_until":"2025-06-15T10:00:00+06:00","google_probe":1,)"
        R"("user":{"cache_mb":5,"clear_epoch":3},"reopen_at":"2025-06-16T00:00:00Z","warn":true,)"
        R"("mobile_app_url":"http://x.test/app","scope":" user ","slow":true})";
    const std::optional<TileProviderPolicy> p = parseTileProviderPolicy(body, now);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->provider, MapProvider::arcgis);
    // 86400 s were asked for and 21600 s are granted, counted from the time passed in and not from
    // a system clock.
    EXPECT_EQ(p->expires, now + 21600s) << "the time to live is held to six hours";
    EXPECT_EQ(p->reason, "busy");
    EXPECT_EQ(p->googleKey, "AIza_x.y-1");
    EXPECT_EQ(p->arcgisKey, "tok");
    EXPECT_EQ(p->googleAllowance, 50);
    EXPECT_EQ(p->arcgisAllowance, 7) << "an integer in a text is read";
    ASSERT_TRUE(p->googleBlockedUntil.has_value());
    // 10:00 at an offset of +06:00 is 04:00 in UTC; the offset must be applied and not dropped.
    EXPECT_EQ(utcIsoText(*p->googleBlockedUntil), "2025-06-15T04:00:00.000Z");
    EXPECT_TRUE(p->googleProbe);
    // The answer says 5, which is raised to the lower limit of 20.
    EXPECT_EQ(p->cacheMb, 20);
    EXPECT_EQ(p->clearEpoch, 3);
    ASSERT_TRUE(p->reopenAt.has_value());
    EXPECT_EQ(utcIsoText(*p->reopenAt), "2025-06-16T00:00:00.000Z");
    EXPECT_TRUE(p->warn);
    EXPECT_EQ(p->mobileAppUrl, "") << "only a secure address is kept";
    EXPECT_TRUE(p->userScope);
}

TEST(TileProviderPolicyParse, KeepsOnlyPlainKeysAndReadsTheUserCacheSize) {
    const SystemTime now = fromEpochMillis(1'750'000'000'000);
    // 400 characters is the longest key accepted, so one more character must empty it.
    const std::string longest(400, 'a');
    // The cache size tells a missing value from a bad one: null, no entry or a user that is not an
    // object gives no size, while the unreadable "big" gives 300. 99999 is held to the upper limit
    // of 16384.
    const struct {
        const char* label;
        std::string key;
        std::string user;
        std::string expectedKey;
        std::optional<std::int64_t> cacheMb;
    } cases[] = {
        {"a key with a space", R"("ab cd")", "{}", "", std::nullopt},
        {"a key of 401 characters", "\"" + longest + "a\"", R"({"cache_mb":null})", "",
         std::nullopt},
        {"a key of 400 characters", "\"" + longest + "\"", R"({"cache_mb":99999})", longest, 16384},
        {"a key that is not a text", "42", R"({"cache_mb":"big"})", "", 300},
        {"a user entry that is not an object", R"("k")", R"("me")", "k", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Key and user are inserted as raw JSON, so a case brings its own quotes and can also
        // supply a number or a wrong type.
        const std::string body = R"({"provider":"google","ttl_seconds":60,"keys":{"google":)" +
                                 c.key + R"(},"user":)" + c.user + "}";
        const std::optional<TileProviderPolicy> p = parseTileProviderPolicy(body, now);
        // A rejected key is dropped by itself; the rest of the lease is still read.
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->googleKey, c.expectedKey);
        EXPECT_EQ(p->cacheMb, c.cacheMb);
        EXPECT_EQ(p->googleAllowance, 0) << "a missing allowance covers no tiles";
        EXPECT_FALSE(p->googleBlockedUntil.has_value());
    }
}

TEST(TileProviderPolicyParse, AnswersWithoutProviderOrTimeToLiveAreUnusable) {
    const SystemTime now = fromEpochMillis(1'750'000'000'000);
    // Provider names are matched with their case, so "Google" fails, and a time to live must be
    // above zero. The last body has a good provider and time, but the byte 0xFF cannot occur in
    // UTF-8, which makes the whole answer unusable.
    for (const std::string& body : {
             std::string(""),
             std::string("[]"),
             std::string(R"("google")"),
             std::string(R"({"provider":"Google","ttl_seconds":60})"),
             std::string(R"({"provider":"osm","ttl_seconds":60})"),
             std::string(R"({"ttl_seconds":60})"),
             std::string(R"({"provider":"google"})"),
             std::string(R"({"provider":"google","ttl_seconds":0})"),
             std::string(R"({"provider":"none","ttl_seconds":-5})"),
             std::string(R"({"provider":"google","ttl_seconds":"soon"})"),
             std::string("{\"provider\":\"google\",\"ttl_seconds\":60,\"reason\":\"\xff\"}"),
         }) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(parseTileProviderPolicy(body, now).has_value());
    }
    // Here none is a provider the server may name, not a failure: the lease is valid and its time,
    // given as a text, is read as 90 s.
    const auto none = parseTileProviderPolicy(R"({"provider":"none","ttl_seconds":"90"})", now);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->provider, MapProvider::none);
    EXPECT_EQ(none->expires, now + 90s);
}

TEST(MapHubConfigParse, ReadsTheArcgisLayerSettings) {
    // The base supplies the value for every ArcGIS template that is missing from the reply or
    // breaks a rule.
    const MapHubConfig base = MapHubConfig::defaults("https://tiles.test");
    const std::string kDefault = kDefaultArcgisAttribution;
    // An empty expected template stands for the base's.
    const struct {
        const char* label;
        std::string arcgis;
        // A template is taken when it is https, has {z}, {y} and {x}, and carries no access key in
        // its query. Parameter names are compared whole and without regard to case: TOKEN=, Key=
        // and APIKEY= are refused, while mykey=1 and style=key pass. Spaces around a template are
        // trimmed.
        std::string imagery, labels, streets, attribution;
        // The tile size "256" is read from a text, but 300 is not accepted and gives 512. The zoom
        // is held between 10 and 22, so 25 becomes 22 and 3 becomes 10.
        int tilePx, zoom;
        // Flags accept true, 1 and "0", but not words in a text: "true" leaves retina off and
        // "false" leaves the labels on, which are their defaults.
        bool retina, labelsOn;
    } cases[] = {
        {"no ArcGIS settings", "{}", "", "", "", kDefault, 512, 19, false, true},
        {"settings that are not an object", R"("on")", "", "", "", kDefault, 512, 19, false, true},
        {"settings within their rules",
         R"({"imagery_url":"https://a.test/i/{z}/{y}/{x}.jpg",)"
         R"("labels_url":" https://a.test/l/{z}/{y}/{x}?style=key ",)"
         R"("streets_url":"https://a.test/s/{z}/{y}/{x}?mykey=1","attribution":"  Esri  ",)"
         R"("tile_px":"256","max_native_zoom":25,"retina":1,"labels":"0"})",
         "https://a.test/i/{z}/{y}/{x}.jpg", "https://a.test/l/{z}/{y}/{x}?style=key",
         "https://a.test/s/{z}/{y}/{x}?mykey=1", "Esri", 256, 22, true, false},
        {"templates that break a rule, odd values",
         R"({"imagery_url":"http://a.test/{z}/{y}/{x}","labels_url":"https://a.test/{z}/{x}",)"
         R"("streets_url":"https://a.test/{z}/{y}/{x}?f=png&APIKEY=1","attribution":"   ",)"
         R"("tile_px":300,"max_native_zoom":3,"retina":"true","labels":"false"})",
         "", "", "", kDefault, 512, 10, false, true},
        {"access keys in capitals",
         R"({"imagery_url":"https://a.test/{z}/{y}/{x}?TOKEN=abc",)"
         R"("labels_url":"https://a.test/{z}/{y}/{x}?Key=abc","retina":true})",
         "", "", "", kDefault, 512, 19, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Settings are judged one at a time. In the last case both templates fall back to the base
        // while retina from the same object still applies.
        const std::optional<MapHubConfig> config =
            readMapHubConfigReply(R"({"providers":{"arcgis":)" + c.arcgis + "}}", base);
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->arcgis.imageryTemplate,
                  c.imagery.empty() ? base.arcgis.imageryTemplate : c.imagery);
        EXPECT_EQ(config->arcgis.labelsTemplate,
                  c.labels.empty() ? base.arcgis.labelsTemplate : c.labels);
        EXPECT_EQ(config->arcgis.streetsTemplate,
                  c.streets.empty() ? base.arcgis.streetsTemplate : c.streets);
        EXPECT_EQ(config->arcgis.attribution, c.attribution);
        EXPECT_EQ(config->arcgis.tilePx, c.tilePx);
        EXPECT_EQ(config->arcgis.maxNativeZoom, c.zoom);
        EXPECT_EQ(config->arcgis.retina, c.retina);
        EXPECT_EQ(config->arcgis.labels, c.labelsOn);
    }
    EXPECT_EQ(base.arcgis.streetsTemplate,
              "https://tiles.test/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/"
              "streets/static/tile/{z}/{y}/{x}");
}

TEST_F(MapHubTest, LeaseRequestUploadsUsageFirstThenAppliesTheAnswer) {
    makeAvailable();
    // A tile from the cache gives the service something to report; with no counts and no events
    // there would be no upload before the lease.
    hub->recordTileLoad(MapProvider::google, false);
    remote->leaseBody = leaseJson("google", 100, 100, R"(,"user":{"cache_mb":500})");
    const std::optional<TileProviderPolicy> lease = await(hub->requestLease("map"));
    ASSERT_TRUE(lease.has_value());
    EXPECT_EQ(lease->provider, MapProvider::google);
    EXPECT_EQ(remote->calls, (std::vector<std::string>{"usage", "lease"}));
    ASSERT_EQ(remote->leaseAsks.size(), 1u);
    EXPECT_EQ(remote->leaseAsks[0].tool, "map");
    EXPECT_EQ(remote->leaseAsks[0].platform, "windows");
    EXPECT_EQ(remote->leaseEndpoints[0], "https://svc.test/wp-json/quillmark/v1/map-hub");
    EXPECT_EQ(remote->leaseAuth[0], "Bearer t");
    EXPECT_EQ(hub->policy().value(), lease);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);
    EXPECT_TRUE(hub->usageCounts().empty()) << "the counts went with the upload";
    // 500 MB at 1048576 bytes each is 524288000 bytes.
    EXPECT_EQ(cache->limit(), 500 * 1048576LL) << "the lease's cache size sets the budget";
}

TEST_F(MapHubTest, AFailedOrUnusableLeaseAnswerKeepsThePresentPolicy) {
    makeAvailable();
    remote->leaseBody = leaseJson("google", 100, 0);
    const std::optional<TileProviderPolicy> first = await(hub->requestLease("map"));
    ASSERT_TRUE(first.has_value());
    // The four bodies are no answer at all, text that is not JSON, an unknown provider, and a
    // known provider without a time to live.
    for (const std::optional<std::string>& body :
         {std::optional<std::string>(), std::optional<std::string>("not json"),
          std::optional<std::string>(R"({"provider":"osm","ttl_seconds":60})"),
          std::optional<std::string>(R"({"provider":"arcgis"})")}) {
        SCOPED_TRACE(body.value_or("(no answer)"));
        remote->leaseBody = body;
        // The caller gets the lease already held, not an empty result, so a failed renewal does
        // not take the map away.
        EXPECT_EQ(await(hub->requestLease("map")), first);
        EXPECT_EQ(hub->policy().value(), first);
        EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);
    }
    // One good request and four bad ones: all of them reached the remote, so the kept policy did
    // not come from skipping the request.
    EXPECT_EQ(remote->leaseAsks.size(), 5u);
}

TEST_F(MapHubTest, ALeaseIsAskedForOnlyWithTheHubAndASignedInUser) {
    MapHubConfigAnswer missing;
    missing.kind = MapHubConfigAnswer::Kind::notFound;
    remote->answer = missing;
    remote->leaseBody = leaseJson("google", 10, 10);
    // The hub has not been looked for yet, so the request refreshes the configuration first and
    // stops when the answer is notFound.
    EXPECT_FALSE(await(hub->requestLease("map")).has_value());
    EXPECT_EQ(remote->fetches.size(), 1u) << "the configuration is refreshed first";
    EXPECT_TRUE(remote->leaseAsks.empty());
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);

    remote->answer = configAnswer(300);
    EXPECT_TRUE(await(hub->requestLease("map")).has_value())
        << "a refresh that finds the hub goes on to the lease";
    EXPECT_EQ(remote->fetches.size(), 2u);
    EXPECT_EQ(remote->leaseAsks.size(), 1u);

    session.reset();
    // Drops the lease taken above. A request that gets nowhere can return the lease in hand, so
    // without this the empty result below would prove little.
    hub->reset();
    EXPECT_FALSE(await(hub->requestLease("map")).has_value());
    EXPECT_EQ(remote->leaseAsks.size(), 1u) << "no lease without a session";
}

TEST_F(MapHubTest, EnsureLeaseSharesTheRequestInFlightAndKeepsAUsableLease) {
    makeAvailable();
    remote->holdLeases = true;
    auto a = hub->ensureLease("map");
    auto b = hub->ensureLease("map");
    ASSERT_TRUE(pumpUntil([&] { return remote->heldLeases.size() == 1; }));
    // A second request, if one were made, would go out during these turns.
    pumpTurns(8);
    EXPECT_EQ(remote->leaseAsks.size(), 1u);
    EXPECT_TRUE(hub->leaseRequestInProgress());
    remote->heldLeases[0].complete(std::optional<std::string>(leaseJson("google", 100, 0)));
    const auto fromA = await(a);
    const auto fromB = await(b);
    ASSERT_TRUE(fromA.has_value());
    EXPECT_EQ(fromA, fromB);
    ASSERT_TRUE(pumpUntil([&] { return !hub->leaseRequestInProgress(); }));

    auto kept = hub->ensureLease("map");
    EXPECT_TRUE(kept.isCompleted()) << "a usable lease is given at once";
    EXPECT_EQ(kept.value(), fromA);
    EXPECT_EQ(remote->leaseAsks.size(), 1u);

    // The lease runs for 3600 s, so after 3539 s there are 61 s left and it still counts as
    // usable; the next second leaves exactly 60 and ends that.
    clock.advance(3600s - 61s);
    EXPECT_TRUE(hub->isPolicyUsable(hub->policy().value()));
    clock.advance(1s);
    EXPECT_FALSE(hub->isPolicyUsable(hub->policy().value())) << "60 s before expiry it is over";
    // The held lease is no longer usable, so this call goes to the remote. Its answer stays held,
    // which is why a second promise appears.
    hub->ensureLease("map");
    ASSERT_TRUE(pumpUntil([&] { return remote->heldLeases.size() == 2; }));
}

TEST_F(MapHubTest, NetworkTilesUseUpTheLeaseAndAskForTheNextOne) {
    makeAvailable();
    // Google may load two tiles from the network and ArcGIS ten, so the second Google tile is the
    // one that tips the choice.
    remote->leaseBody = leaseJson("google", 2, 10);
    ASSERT_TRUE(await(hub->requestLease("map")).has_value());
    ASSERT_EQ(hub->activeProvider().value(), MapProvider::google);

    // The second argument is true for a tile from the network and false for one from the cache.
    // These two calls bring the count to 1 of 2.
    hub->recordTileLoad(MapProvider::google, false);
    hub->recordTileLoad(MapProvider::google, true);
    EXPECT_EQ(hub->googleNetworkTiles(), 1) << "cache tiles do not count against the allowance";
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);
    pumpTurns(8);
    // The one request is the lease taken above; the allowance is not used up yet, so nothing new
    // was asked for or uploaded.
    EXPECT_EQ(remote->leaseAsks.size(), 1u);
    EXPECT_TRUE(remote->uploads.empty());

    // Set before the deciding tile so that the time between the old lease and the next can be
    // seen; a ready answer would soon bring Google back.
    remote->holdLeases = true;
    hub->recordTileLoad(MapProvider::google, true);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::arcgis)
        << "Google's allowance is used up; ArcGIS comes next in the configuration's order";
    ASSERT_TRUE(pumpUntil([&] { return remote->leaseAsks.size() == 2; }));
    // The service asked for this lease by itself, so it names no tool.
    EXPECT_EQ(remote->leaseAsks[1].tool, "");
    // The change of provider uploaded the counts (the lease request may carry part of them).
    std::int64_t network = 0, fromCache = 0;
    // The counts may be split over several reports, so they are added up; a tile lost or sent
    // twice would change the sums.
    for (const MapUsageReport& report : remote->uploads) {
        const auto google = report.counts.find(MapProvider::google);
        if (google == report.counts.end()) continue;
        // In a provider's counts, index 0 holds the network tiles and index 1 the cache tiles.
        network += google->second[0];
        fromCache += google->second[1];
    }
    EXPECT_EQ(network, 2);
    EXPECT_EQ(fromCache, 1);
    EXPECT_TRUE(hub->usageCounts().empty());

    // This is the second request but the first held one, since the lease at the start was answered
    // at once.
    remote->heldLeases[0].complete(std::optional<std::string>(leaseJson("google", 5, 10)));
    ASSERT_TRUE(pumpUntil([&] { return hub->activeProvider().value() == MapProvider::google; }));
    EXPECT_EQ(hub->googleNetworkTiles(), 0) << "a new lease starts its count again";
}

TEST_F(MapHubTest, TilesWithoutTheHubAreCountedButAskForNoLease) {
    // No refresh has run, so the hub is not available and the tiles load without a lease.
    hub->recordTileLoad(MapProvider::google, true);
    hub->recordTileLoad(MapProvider::google, true);
    hub->recordTileLoad(MapProvider::arcgis, false);
    pumpTurns(8);
    const auto& counts = hub->usageCounts();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.at(MapProvider::google), (std::vector<std::int64_t>{2, 0}));
    EXPECT_EQ(counts.at(MapProvider::arcgis), (std::vector<std::int64_t>{0, 1}));
    // Usage is counted for the report, but the count against an allowance stays at zero because
    // there is no lease to use up.
    EXPECT_EQ(hub->googleNetworkTiles(), 0);
    EXPECT_TRUE(remote->leaseAsks.empty());
    EXPECT_TRUE(remote->fetches.empty());
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);
}

TEST_F(MapHubTest, AFailedUploadPutsItsCountsBackBesideTheTilesCountedMeanwhile) {
    makeAvailable();
    for (int i = 0; i < 3; ++i) hub->recordTileLoad(MapProvider::google, false);
    hub->recordTileLoad(MapProvider::arcgis, false);
    remote->holdUploads = true;
    auto upload = hub->uploadUsage();
    ASSERT_TRUE(pumpUntil([&] { return remote->heldUploads.size() == 1; }));
    // The counts leave the service when the upload starts, so tiles loaded meanwhile begin a new
    // count and are not mixed into the report on its way.
    EXPECT_TRUE(hub->usageCounts().empty());
    hub->recordTileLoad(MapProvider::google, false);
    hub->recordTileLoad(MapProvider::google, false);
    remote->heldUploads[0].complete(false);
    ASSERT_TRUE(pumpUntil([&] { return upload.isCompleted(); }));
    // The three tiles of the failed upload are added to the two loaded since, giving 5. Writing
    // the old counts back over the new ones would give 3.
    EXPECT_EQ(hub->usageCounts().at(MapProvider::google), (std::vector<std::int64_t>{0, 5}));
    EXPECT_EQ(hub->usageCounts().at(MapProvider::arcgis), (std::vector<std::int64_t>{0, 1}));
}

TEST_F(MapHubTest, ADayQuotaKeepsGoogleOutUntilItEndsOrALeaseProbes) {
    makeAvailable();
    remote->leaseBody = leaseJson("google", 100, 100);
    ASSERT_TRUE(await(hub->requestLease("map")).has_value());
    ASSERT_EQ(hub->activeProvider().value(), MapProvider::google);

    hub->recordGoogleDayQuota(clock.now + 30min);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::arcgis);
    ASSERT_TRUE(pumpUntil([&] { return remote->uploads.size() == 1; }))
        << "the day quota is uploaded at once";
    ASSERT_EQ(remote->uploads[0].events.size(), 1u);
    // The clock has not moved since the quota was recorded, so the expected time can be worked out
    // again here.
    EXPECT_EQ(remote->uploads[0].events[0],
              (MapUsageEvent{"google_429_day", utcIsoText(clock.now)}));

    // A lease whose own block ends sooner keeps the later one.
    remote->leaseBody = leaseJson(
        "google", 100, 100, R"(,"google_blocked_until":")" + utcIsoText(clock.now + 10min) + "\"");
    ASSERT_TRUE(await(hub->requestLease("map")).has_value());
    // Of the lease's 10 minutes and the recorded 30 minutes, the later end stands.
    EXPECT_EQ(hub->googleBlockedUntil(), clock.now + 30min);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::arcgis);
    // This lands exactly on the end of the block. The lease of one hour has 30 minutes left, so it
    // is still usable.
    clock.advance(30min);
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google) << "the block has ended";

    hub->recordGoogleDayQuota(clock.now + 1h);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::arcgis);
    // The answer carries both a probe and a two-hour block, to show which of them wins.
    remote->leaseBody = leaseJson(
        "google", 100, 100,
        R"(,"google_probe":true,"google_blocked_until":")" + utcIsoText(clock.now + 2h) + "\"");
    ASSERT_TRUE(await(hub->requestLease("map")).has_value());
    // The probe clears the recorded one-hour block and also keeps the lease's own two-hour block
    // from being taken over.
    EXPECT_FALSE(hub->googleBlockedUntil().has_value());
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google) << "a probe lets Google in";
}

// Google's block is the one the service holds: a lease's own block comes into it (the later of
// the two), and a day quota recorded after that sets it to the quota's end, so Google comes back
// when that end has passed.
TEST_F(MapHubTest, GoogleIsBlockedByTheServicesOwnBlockAlone) {
    makeAvailable();
    remote->leaseBody = leaseJson(
        "google", 100, 100, R"(,"google_blocked_until":")" + utcIsoText(clock.now + 2h) + "\"");
    ASSERT_TRUE(await(hub->requestLease("map")).has_value());
    EXPECT_EQ(hub->googleBlockedUntil(), clock.now + 2h);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::arcgis) << "the lease's block counts";

    // Unlike a lease's block, a recorded quota replaces the present one even when it ends sooner:
    // 30 minutes take the place of two hours.
    hub->recordGoogleDayQuota(clock.now + 30min);
    EXPECT_EQ(hub->googleBlockedUntil(), clock.now + 30min);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::arcgis);
    clock.advance(30min);
    // The clock passed the end of the block without a new choice being asked for, so the choice is
    // made again here. The lease still has half an hour to run.
    hub->selectProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google)
        << "the quota's end has passed, whatever the lease said before";
}

TEST_F(MapHubTest, ARefusedArcgisTokenKeepsArcgisOutUntilTheNextLease) {
    makeAvailable();
    // Google gets no allowance, so once ArcGIS is refused no provider is left to fall back on.
    remote->leaseBody = leaseJson("arcgis", 0, 100);
    ASSERT_TRUE(await(hub->requestLease("map")).has_value());
    ASSERT_EQ(hub->activeProvider().value(), MapProvider::arcgis);

    hub->recordArcgisRefused();
    EXPECT_TRUE(hub->arcgisRefused());
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none)
        << "Google has no allowance in this lease";
    ASSERT_EQ(hub->usageEvents().size(), 1u);
    EXPECT_EQ(hub->usageEvents()[0].type, "arcgis_refused");
    // Gives an upload the time to show up; unlike a day quota, a refusal must not start one by
    // itself.
    pumpTurns(8);
    EXPECT_TRUE(remote->uploads.empty()) << "a refusal waits for the next upload";

    // The same answer as before is enough: taking a new lease clears the refusal, and the upload
    // ahead of the request carries the event.
    ASSERT_TRUE(await(hub->requestLease("map")).has_value());
    EXPECT_FALSE(hub->arcgisRefused());
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::arcgis);
    ASSERT_EQ(remote->uploads.size(), 1u);
    EXPECT_EQ(remote->uploads[0].events[0].type, "arcgis_refused");
}

TEST_F(MapHubTest, ALeaseAnsweringAfterSignOutIsDropped) {
    makeAvailable();
    remote->holdLeases = true;
    auto lease = hub->requestLease("map");
    // The request must have reached the remote before the sign-out, or the test would cover a
    // request that was never sent.
    ASSERT_TRUE(pumpUntil([&] { return remote->heldLeases.size() == 1; }));
    session.reset();
    // The reset comes while the answer is outstanding, so the service has to notice on its arrival
    // that it belongs to the time before.
    hub->reset();
    remote->heldLeases[0].complete(std::optional<std::string>(leaseJson("google", 100, 0)));
    // The caller is not left waiting: its future completes, but without a lease, although the
    // answer itself was a good one.
    EXPECT_FALSE(await(lease).has_value());
    EXPECT_FALSE(hub->policy().value().has_value());
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none);
}
