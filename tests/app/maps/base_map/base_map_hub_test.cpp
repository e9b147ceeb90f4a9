// The base-map hub over the app's map hub service: the configuration's ArcGIS settings and every
// report and lease request reach the service.
#include "maps/base_map/base_map_hub.h"

#include <gtest/gtest.h>

#include "base_map_fixtures.h"
#include "maps/base_map/map_hub_service.h"
#include "shell/seams/service_files.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Answers with futures that are already complete: the config fetch succeeds, usage uploads report
// false, and a lease request yields an empty optional.
class LeaseRemote final : public MapHubRemote {
  public:
    framework::Future<MapHubConfigAnswer> fetchConfig(const std::string&) override {
        MapHubConfigAnswer answer;
        answer.kind = MapHubConfigAnswer::Kind::config;
        return framework::readyFuture(answer);
    }
    framework::Future<bool> uploadUsage(const std::string&, const MapUsageReport&,
                                        const AuthSession&) override {
        return framework::readyFuture(false);
    }
    framework::Future<std::optional<std::string>> requestLease(const std::string&,
                                                               const MapLeaseRequest& request,
                                                               const AuthSession&) override {
        // Noted before the empty answer goes back, so a test can see that a request went out
        // although no lease was granted.
        tools.push_back(request.tool);
        return framework::readyFuture(std::optional<std::string>());
    }
    std::vector<std::string> tools;
};

}  // namespace

TEST(MapHubServiceBaseMapHub, HandsTheArcgisSettingsAndEveryReportToTheService) {
    ensureCoreApp();
    FakeClock clock;
    auto remote = std::make_shared<LeaseRemote>();
    ManualTimers timers;
    MapHubService::Collaborators c;
    c.endpoint = "https://svc.test/wp-json/quillmark/v1/map-hub";
    c.clock = clock.clock();
    c.loadSession = [] {
        return framework::readyFuture(
            std::optional<AuthSession>(AuthSession{"Bearer t", "", "u@x.bd", "", std::nullopt}));
    };
    c.remote = remote;
    c.timers = &timers;
    c.initialConfig = MapHubConfig::defaults("https://tiles.test");
    // The service is built from moved collaborators, but the test keeps its own share of the
    // remote. The timers are handed over as a raw pointer and must outlive the service, which
    // their earlier declaration ensures.
    MapHubService service(std::move(c));
    settle(service.refreshConfig());
    ASSERT_TRUE(service.hubAvailable());
    maps::MapHubServiceBaseMapHub hub(service);

    MapHubConfig config = service.config().value();
    config.arcgis.imageryTemplate = "https://a.test/i/{z}/{y}/{x}";
    config.arcgis.labelsTemplate = "https://a.test/l/{z}/{y}/{x}";
    config.arcgis.streetsTemplate = "https://a.test/s/{z}/{y}/{x}";
    config.arcgis.attribution = "Esri";
    config.arcgis.tilePx = 256;
    config.arcgis.maxNativeZoom = 21;
    config.arcgis.retina = true;
    config.arcgis.labels = false;
    // The hub already exists when this value is set, so the comparison below passes only if
    // arcgisConfig() reads the service's present value and not a copy taken when the hub was
    // built.
    service.config().setValue(config);
    maps::ArcgisProviderConfig expected;
    expected.imageryTemplate = "https://a.test/i/{z}/{y}/{x}";
    expected.labelsTemplate = "https://a.test/l/{z}/{y}/{x}";
    expected.streetsTemplate = "https://a.test/s/{z}/{y}/{x}";
    expected.attribution = "Esri";
    expected.tilePx = 256;
    expected.maxNativeZoom = 21;
    expected.retina = true;
    expected.labels = false;
    EXPECT_EQ(hub.arcgisConfig(), expected);

    hub.recordTileLoad(MapProvider::arcgis, false);
    ASSERT_EQ(service.usageCounts().count(MapProvider::arcgis), 1u);
    // The false flag counts in the second slot and leaves the first at 0.
    EXPECT_EQ(service.usageCounts().at(MapProvider::arcgis), (std::vector<std::int64_t>{0, 1}));

    hub.recordArcgisRefused();
    EXPECT_TRUE(service.arcgisRefused());

    hub.recordGoogleDayQuota(clock.now + 1h);
    EXPECT_EQ(service.googleBlockedUntil(), clock.now + 1h);
    // Two events after three reports: the tile load shows up in the counts alone. The size is
    // asserted first because the indexing below relies on it.
    ASSERT_EQ(service.usageEvents().size(), 2u);
    EXPECT_EQ(service.usageEvents()[0].type, "arcgis_refused");
    EXPECT_EQ(service.usageEvents()[1].type, "google_429_day");

    hub.ensureTileProviderLease("map");
    // requestLease needs a session, which loadSession delivers through a future, so the request
    // may reach the remote some event turns after the call.
    ASSERT_TRUE(pumpUntil([&] { return remote->tools.size() == 1; }));
    EXPECT_EQ(remote->tools[0], "map");
}
