// The map hub service as the app frame drives it: configuration refresh, maintenance timer,
// usage upload, provider choice, pause and reset.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../framework/test_support.h"
#include "service_fakes.h"
#include "shell/services/map_hub_service.h"
#include "shell/services/tile_cache.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::FakeClock;
using quillmark::testing::ManualTimers;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Drives the map hub service with a scripted remote, a fake clock, hand-fired timers and a tile
// cache in a temporary folder. The fixture hands all of these to the service; a test changes the
// remote's answer, the lease or the session, calls the service and pumps the event loop until it
// has reacted. The remote lists its fetches and uploads, so tests can count calls as well as check
// results. The tests of usage, pause, reset and provider choice first call makeAvailable, because
// the choice without a lease depends on whether the hub has answered.
class FakeRemote final : public MapHubRemote {
  public:
    framework::Future<MapHubConfigAnswer> fetchConfig(const std::string& endpoint) override {
        fetches.push_back(endpoint);
        // While hold is set, the fetch stays open until the test completes the matching entry of
        // held, which makes the time during a load observable.
        if (hold) {
            held.emplace_back();
            return held.back().future();
        }
        return framework::readyFuture(answer);
    }
    framework::Future<bool> uploadUsage(const std::string&, const MapUsageReport& report,
                                        const AuthSession&) override {
        // The report is recorded before the verdict is given, so a refused upload counts in
        // uploads too.
        uploads.push_back(report);
        return framework::readyFuture(accept);
    }
    MapHubConfigAnswer answer;
    bool hold = false;
    bool accept = true;
    std::vector<framework::Promise<MapHubConfigAnswer>> held;
    std::vector<std::string> fetches;
    std::vector<MapUsageReport> uploads;
};

MapHubConfigAnswer configAnswer(int pollSeconds) {
    MapHubConfigAnswer a;
    a.kind = MapHubConfigAnswer::Kind::config;
    a.config.pollSeconds = pollSeconds;
    return a;
}

}  // namespace

class MapHubTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
        remote = std::make_shared<FakeRemote>();
        TileCache::Collaborators t;
        t.noBackupFolder = fixedFolder(dir.path().toStdString());
        t.clock = clock.clock();
        t.timers = &timers;
        cache = std::make_unique<TileCache>(std::move(t));
        MapHubService::Collaborators c;
        c.endpoint = "https://svc.test/wp-json/quillmark/v1/map-hub";
        c.clock = clock.clock();
        // The lambda reads the session member at each call, so a test can sign the user out after
        // the service has been built.
        c.loadSession = [this] { return framework::readyFuture(session); };
        // The service gets a bare pointer to the cache, and another to the timers. Both members
        // are declared before hub and so are destroyed after it; keep that order.
        c.tileCache = cache.get();
        c.remote = remote;
        c.timers = &timers;
        c.initialConfig = MapHubConfig::defaults("https://tiles.test");
        hub = std::make_unique<MapHubService>(std::move(c));
    }
    // Loads a configuration through the service itself, so availability comes about as it does in
    // the app. A failed assertion here leaves only this helper, not the calling test.
    void makeAvailable(int pollSeconds = 300) {
        remote->answer = configAnswer(pollSeconds);
        auto load = hub->loadConfig();
        ASSERT_TRUE(pumpUntil([&] { return load.isCompleted(); }));
        ASSERT_TRUE(hub->hubAvailable());
    }

    QTemporaryDir dir;
    FakeClock clock;
    ManualTimers timers;
    std::shared_ptr<FakeRemote> remote;
    std::unique_ptr<TileCache> cache;
    std::unique_ptr<MapHubService> hub;
    std::optional<AuthSession> session = AuthSession{"Bearer t", "", "u@x.bd", "", std::nullopt};
};

TEST_F(MapHubTest, DefaultConfigurationHasItsPollIntervalOrderAndTemplates) {
    const MapHubConfig& c = hub->config().value();
    EXPECT_EQ(c.pollSeconds, 300);
    EXPECT_EQ(c.providerOrder,
              (std::vector<MapProvider>{MapProvider::google, MapProvider::arcgis}));
    EXPECT_EQ(c.arcgisImageryTemplate,
              "https://tiles.test/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/"
              "imagery/static/tile/{z}/{y}/{x}");
    EXPECT_EQ(c.arcgisLabelsTemplate,
              "https://tiles.test/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/"
              "imagery/labels/static/tile/{z}/{y}/{x}");
}

TEST_F(MapHubTest, ConfigurationLoadsAreSharedAndDecideAvailability) {
    // Holding the reply keeps the first load unfinished while the second call arrives. Both must
    // then share one fetch, and the single completion below has to finish both futures.
    remote->hold = true;
    auto a = hub->loadConfig();
    auto b = hub->loadConfig();
    EXPECT_TRUE(hub->configLoadInProgress());
    EXPECT_EQ(remote->fetches.size(), 1u);
    EXPECT_EQ(remote->fetches[0], "https://svc.test/wp-json/quillmark/v1/map-hub");
    remote->held[0].complete(configAnswer(600));
    ASSERT_TRUE(pumpUntil([&] { return a.isCompleted() && b.isCompleted(); }));
    // The flag is awaited on its own, so the test does not depend on whether it clears before or
    // after the callers' futures complete.
    ASSERT_TRUE(pumpUntil([&] { return !hub->configLoadInProgress(); }));
    EXPECT_TRUE(hub->hubAvailable());
    EXPECT_EQ(hub->config().value().pollSeconds, 600);
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none) << "available hub, no lease";

    // A second load that reports a missing hub must undo the availability the first one gave, not
    // merely leave the old state standing.
    MapHubConfigAnswer missing;
    missing.kind = MapHubConfigAnswer::Kind::notFound;
    remote->hold = false;
    remote->answer = missing;
    auto c = hub->loadConfig();
    ASSERT_TRUE(pumpUntil([&] { return c.isCompleted(); }));
    EXPECT_FALSE(hub->hubAvailable());
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google)
        << "without the hub the Google tiles are used without a lease";
}

TEST_F(MapHubTest, MaintenanceTimerRunsAtThePollIntervalAndSweeps) {
    hub->restartMaintenanceTimer();
    EXPECT_TRUE(hub->maintenanceTimerActive());
    // 300 s is the default poll interval, as no configuration has been loaded yet.
    EXPECT_EQ(timers.activeCount(300s), 1);
    hub->restartMaintenanceTimer();
    EXPECT_EQ(timers.activeCount(300s), 1) << "a restart cancels the running timer";

    // The answer is set before the timer fires, because firing starts the fetch. The interval goes
    // from 300 s to 120 s, so the old timer must be gone and one new timer must run.
    remote->answer = configAnswer(120);
    EXPECT_EQ(timers.fire(300s), 1);
    ASSERT_TRUE(pumpUntil([&] { return remote->fetches.size() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return timers.activeCount(120s) == 1; }))
        << "a new poll interval restarts the running timer";
    EXPECT_EQ(timers.activeCount(300s), 0);
}

TEST_F(MapHubTest, UsageIsUploadedOnceAndKeptWhenTheUploadFails) {
    makeAvailable();
    hub->recordGoogleMinuteQuota();
    ASSERT_EQ(hub->usageEvents().size(), 1u);
    EXPECT_EQ(hub->usageEvents()[0].type, "google_429_minute");

    remote->accept = false;
    auto failed = hub->uploadUsage();
    ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted(); }));
    EXPECT_EQ(remote->uploads.size(), 1u);
    EXPECT_EQ(remote->uploads[0].platform, "windows");
    EXPECT_EQ(hub->usageEvents().size(), 1u) << "a failed upload keeps its events";

    remote->accept = true;
    auto taken = hub->uploadUsage();
    ASSERT_TRUE(pumpUntil([&] { return taken.isCompleted(); }));
    // The count is two in total: the refused report and the accepted one. Only acceptance empties
    // the event list.
    EXPECT_EQ(remote->uploads.size(), 2u);
    EXPECT_TRUE(hub->usageEvents().empty());

    // With the session gone the upload future still completes, but no report reaches the remote
    // and the new event is kept.
    session.reset();
    hub->recordGoogleMinuteQuota();
    auto signedOut = hub->uploadUsage();
    ASSERT_TRUE(pumpUntil([&] { return signedOut.isCompleted(); }));
    EXPECT_EQ(remote->uploads.size(), 2u) << "no upload without a session";
    EXPECT_EQ(hub->usageEvents().size(), 1u);
}

TEST_F(MapHubTest, PauseTwiceCancelsAndUploadsOnlyOnce) {
    makeAvailable();
    hub->restartMaintenanceTimer();
    hub->recordGoogleMinuteQuota();
    hub->pause();
    EXPECT_FALSE(hub->maintenanceTimerActive());
    ASSERT_TRUE(pumpUntil([&] { return remote->uploads.size() == 1; }));
    // The first pause had its upload accepted, so the event list is empty and this one has nothing
    // to send.
    hub->pause();
    // An upload that must not happen cannot be waited for, so a few turns of the loop give a wrong
    // one time to show up.
    pumpTurns(8);
    EXPECT_EQ(remote->uploads.size(), 1u) << "nothing new to upload";
    EXPECT_FALSE(hub->maintenanceTimerActive());
}

TEST_F(MapHubTest, ResetDropsUsageAndPolicyAndChoosesAgain) {
    makeAvailable();
    hub->restartMaintenanceTimer();
    hub->recordGoogleMinuteQuota();
    // A lease that passes: one hour left, a Google key and an allowance of 100. It makes google
    // the active provider, so the reset below has something to take away.
    TileProviderPolicy lease;
    lease.provider = MapProvider::google;
    lease.expires = clock.now + 1h;
    lease.googleKey = "key";
    lease.googleAllowance = 100;
    hub->policy().setValue(lease);
    hub->chooseProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google);

    hub->reset();
    EXPECT_FALSE(hub->maintenanceTimerActive());
    EXPECT_TRUE(hub->usageEvents().empty());
    EXPECT_TRUE(hub->usageCounts().empty());
    EXPECT_FALSE(hub->policy().value().has_value());
    // None is the choice for an available hub without a lease; a missing hub would give google
    // instead.
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none);
}

TEST_F(MapHubTest, ProviderChoiceFollowsTheLeaseAndTheConfiguration) {
    makeAvailable();
    TileProviderPolicy lease;
    // The lease prefers ArcGIS and grants it an allowance, but its key is empty, so the choice has
    // to move on to the configured order.
    lease.provider = MapProvider::arcgis;
    lease.expires = clock.now + 1h;
    lease.googleKey = "g";
    lease.googleAllowance = 10;
    lease.arcgisKey = "";
    lease.arcgisAllowance = 10;
    hub->policy().setValue(lease);
    hub->chooseProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::google)
        << "ArcGIS without a key fails; Google from the configuration's order passes";

    // A block that ends a minute from now rules Google out, and ArcGIS still has no key, so no
    // provider is left.
    lease.googleBlockedUntil = clock.now + 1min;
    hub->policy().setValue(lease);
    hub->chooseProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none);

    lease.googleBlockedUntil.reset();
    // The block is lifted first, so expiry alone decides. The expiry equals the current time,
    // which already counts as expired.
    lease.expires = clock.now;
    hub->policy().setValue(lease);
    hub->chooseProvider();
    EXPECT_EQ(hub->activeProvider().value(), MapProvider::none) << "an expired lease";
}
