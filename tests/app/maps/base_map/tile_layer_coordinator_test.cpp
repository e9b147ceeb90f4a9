// The coordinator that keeps the tile sources in step with the map hub, the base-map layers it
// gives the map view, and the detail tile provider of a placed map.
#include "maps/base_map/tile_layer_coordinator.h"

#include <gtest/gtest.h>

#include "base_map_fixtures.h"
#include "maps/base_map/base_map_layers.h"
#include "maps/base_map/georef_detail_tile_provider.h"

using namespace quillmark;
using namespace quillmark::maps;
using namespace std::chrono;
using quillmark::testing::answer;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeHttpClient;
using quillmark::testing::RecordingHub;
using quillmark::testing::settle;

namespace {

// The expiry counts from a newly made FakeClock, not from the fixture's clock. An empty googleKey
// gives a lease that carries no Google key, which the coordinator has to tell apart from a lease
// with a new one.
TileProviderPolicy leaseWith(std::string googleKey, std::string arcgisKey) {
    TileProviderPolicy policy;
    policy.provider = MapProvider::google;
    policy.expires = FakeClock().now + 1h;
    policy.googleKey = std::move(googleKey);
    policy.arcgisKey = std::move(arcgisKey);
    return policy;
}

// The defaults describe plain 512 px tiles with labels; a test passes just the value it varies.
// Both templates put y before x, so a request for zoom 4, x 3, y 2 must end in 4/2/3.
ArcgisProviderConfig arcgisSettings(int tilePx = 512, bool retina = false, bool labels = true) {
    ArcgisProviderConfig config;
    config.imageryTemplate = "https://basemaps.test/imagery/{z}/{y}/{x}";
    config.labelsTemplate = "https://basemaps.test/labels/{z}/{y}/{x}";
    config.tilePx = tilePx;
    config.retina = retina;
    config.labels = labels;
    config.maxNativeZoom = 18;
    return config;
}

class TileLayerCoordinatorTest : public ::testing::Test {
  protected:
    // The ArcGIS settings are in the hub before a coordinator exists, so one made in a test can
    // offer its ArcGIS fetchers without a further hub event.
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        hub.setArcgis(arcgisSettings());
    }
    // The clients share the fixture's HTTP fake and clock, so replies queued there serve whichever
    // client asks. Language and region are not set here and stay at their defaults.
    std::shared_ptr<GoogleTilesClient> makeClient(GoogleTileMapType type, std::string key) {
        GoogleTilesClient::Collaborators c;
        c.config.key = std::move(key);
        c.config.endpoint = "https://tiles.test";
        c.mapType = type;
        c.http = http;
        c.clock = clock.clock();
        return std::make_shared<GoogleTilesClient>(std::move(c));
    }
    // Each call replaces the fixture's satellite and hybrid clients, so those members belong to
    // the coordinator made last. The coordinator gets the hub's plain address and must go before
    // the fixture does; as a local of the test body it does. The key goes to the clients alone,
    // and googleSettings carries just the endpoint.
    std::unique_ptr<TileLayerCoordinator> makeCoordinator(std::string key = "record-key") {
        satellite = makeClient(GoogleTileMapType::satellite, key);
        hybrid = makeClient(GoogleTileMapType::hybrid, key);
        TileLayerCoordinator::Collaborators c;
        c.hub = &hub;
        c.satellite = satellite;
        c.hybrid = hybrid;
        c.googleSettings.endpoint = "https://tiles.test";
        c.http = http;
        c.clock = clock.clock();
        c.referer = "https://maker.test/";
        return std::make_unique<TileLayerCoordinator>(std::move(c));
    }
    // The expiry is written as seconds since the epoch inside a JSON string, one hour past the
    // fixture's clock, so the session stays valid while a test leaves the clock alone.
    HttpResponse session() {
        return answer(200,
                      R"({"session":"s","expiry":")" +
                          std::to_string(
                              duration_cast<seconds>((clock.now + 1h).time_since_epoch()).count()) +
                          R"("})");
    }

    FakeClock clock;
    RecordingHub hub;
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    // Shared with the coordinator, so a test can drive a client directly and watch how the
    // coordinator reacts.
    std::shared_ptr<GoogleTilesClient> satellite;
    std::shared_ptr<GoogleTilesClient> hybrid;
};

TEST_F(TileLayerCoordinatorTest, TheLeasesGoogleKeyReachesBothClientsOnlyWhenItIsNew) {
    auto coordinator = makeCoordinator();
    // The reply has to be queued before the session is asked for. Its token "s" then serves as the
    // marker: as long as it is there, the client has not been given a new configuration that drops
    // the session.
    http->replies = {session()};
    settle(satellite->session());

    // No policy, or a policy without a Google key: the clients keep their settings.
    hub.setPolicy(leaseWith("", "arc"));
    EXPECT_EQ(satellite->config().key, "record-key");
    EXPECT_EQ(satellite->sessionToken(), "s");

    // A lease that repeats the key in use must leave the session alone; otherwise each renewal
    // would cost a new session request.
    hub.setPolicy(leaseWith("record-key", "arc"));
    EXPECT_EQ(satellite->sessionToken(), "s");

    // Only the key changes. Endpoint, language and region must come through the reconfiguration
    // unchanged, on both clients.
    hub.setPolicy(leaseWith("lease-key", "arc"));
    for (const auto& client : {satellite, hybrid}) {
        EXPECT_EQ(client->config().key, "lease-key");
        EXPECT_EQ(client->config().endpoint, "https://tiles.test");
        EXPECT_EQ(client->config().language, "bn");
        EXPECT_EQ(client->config().region, "BD");
    }
    // A session opened with the old key is dropped along with that key.
    EXPECT_EQ(satellite->sessionToken(), std::nullopt);
}

TEST_F(TileLayerCoordinatorTest, ArcgisFetchersAreMadeAnewOnlyForNewSettingsAndGetTheToken) {
    auto coordinator = makeCoordinator();
    // Kept for comparison: later checks ask whether the coordinator still hands out this same
    // fetcher or has made another.
    const auto imagery = coordinator->arcgisImagery();
    ASSERT_TRUE(imagery);
    EXPECT_EQ(imagery->space(), "arcgis-imagery");
    EXPECT_EQ(imagery->urlTemplate(), "https://basemaps.test/imagery/{z}/{y}/{x}");
    EXPECT_EQ(coordinator->arcgisLabels()->space(), "arcgis-labels");
    EXPECT_EQ(coordinator->arcgisLabels()->urlTemplate(),
              "https://basemaps.test/labels/{z}/{y}/{x}");
    EXPECT_EQ(imagery->token(), "");

    // A new token is put on the existing fetchers. Making them anew would fail the comparison with
    // the one held.
    hub.setPolicy(leaseWith("g", "arcgis-token"));
    EXPECT_EQ(coordinator->arcgisImagery(), imagery);
    EXPECT_EQ(imagery->token(), "arcgis-token");
    EXPECT_EQ(coordinator->arcgisLabels()->token(), "arcgis-token");

    // A tile size of 256 in place of 512 is a real change of settings, so a new fetcher appears.
    // No new policy is announced after it, so the coordinator itself must hand over the token it
    // already has.
    hub.setArcgis(arcgisSettings(256));
    ASSERT_NE(coordinator->arcgisImagery(), imagery);
    EXPECT_EQ(coordinator->arcgisImagery()->token(), "arcgis-token");

    // Losing the policy takes the token back rather than leaving the last one in use.
    hub.setPolicy(std::nullopt);
    EXPECT_EQ(coordinator->arcgisImagery()->token(), "");
}

TEST_F(TileLayerCoordinatorTest, WithoutAProviderEverySourceServesOnlyWhatItHolds) {
    auto coordinator = makeCoordinator();
    hub.setProvider(MapProvider::none);
    EXPECT_TRUE(satellite->offline());
    EXPECT_TRUE(hybrid->offline());
    EXPECT_TRUE(coordinator->arcgisImagery()->networkOff());
    EXPECT_TRUE(coordinator->arcgisLabels()->networkOff());
    // Choosing ArcGIS puts the Google client back online too: being offline depends on there being
    // no provider, not on which one is chosen.
    hub.setProvider(MapProvider::arcgis);
    EXPECT_FALSE(satellite->offline());
    EXPECT_FALSE(coordinator->arcgisLabels()->networkOff());
}

TEST_F(TileLayerCoordinatorTest, GoogleTilesAndQuotaProblemsAreReportedToTheHub) {
    auto coordinator = makeCoordinator();
    // The tile is placed in memory and no HTTP reply is queued, so the load reported to the hub
    // comes from a tile the client already holds.
    satellite->putMemoryTile("1/0/0", MemoryTile{"png", clock.now + 1h, std::nullopt});
    settle(satellite->getTile(1, 0, 0));
    EXPECT_EQ(hub.loads, (std::vector<RecordingHub::Load>{{MapProvider::google, false}}));

    satellite->tilesErrorBackoff(answer(429));
    EXPECT_EQ(hub.minuteQuotas, 1);
    // The same problem on the other client is no news.
    hybrid->tilesErrorBackoff(answer(429));
    EXPECT_EQ(hub.minuteQuotas, 1);
    EXPECT_EQ(coordinator->lastProblem(), GoogleTilesProblem::quota);

    // The status is 429 again, but the message speaks of requests per day, so this counts as a day
    // quota and is reported although a quota problem already stands. The time passed on is the
    // next Pacific midnight after the clock's now.
    hybrid->tilesErrorBackoff(answer(429, R"({"error":{"message":"Requests per day"}})"));
    ASSERT_EQ(hub.dayQuotas.size(), 1u);
    EXPECT_EQ(hub.dayQuotas[0], nextPacificMidnight(clock.now));
    // Clearing one client clears the coordinator's problem although the other client reported
    // last, and it sends no further quota report.
    satellite->clearProblem();
    EXPECT_EQ(coordinator->lastProblem(), std::nullopt);
    EXPECT_EQ(hub.minuteQuotas, 1);
}

TEST_F(TileLayerCoordinatorTest, TheBaseMapLayersFollowTheProviderTheMapTypeAndTheSettings) {
    struct Layer {
        std::string id;
        int tileSize;
        int zoomOffset;
        int maxNativeZoom;
        // Compares field by field, so the whole list can be checked at once, including its order:
        // the layer drawn underneath comes first.
        bool operator==(const Layer&) const = default;
    };
    // A 512 px tile covers the ground of two by two 256 px tiles one zoom deeper, hence the offset
    // of -1: at view zoom 10 the tile of zoom 9 is asked for.
    const Layer imagery512{"arcgis-imagery", 512, -1, 18};
    const Layer labels512{"arcgis-labels", 512, -1, 18};
    // Expected both for 256 px settings and for 512 px retina ones, whose tiles are drawn at half
    // size and so need no zoom offset.
    const Layer imagery256{"arcgis-imagery", 256, 0, 18};
    const Layer googleSatellite{"google-satellite", 256, 0, 21};
    const Layer googleHybrid{"google-hybrid", 256, 0, 21};
    const struct {
        const char* label;
        MapProvider provider;
        GoogleTileMapType type;
        ArcgisProviderConfig arcgis;
        std::string googleKey;
        std::vector<Layer> layers;
    } cases[] = {
        {"google alone",
         MapProvider::google,
         GoogleTileMapType::hybrid,
         arcgisSettings(),
         "k",
         {googleHybrid}},
        {"arcgis alone, satellite: no labels",
         MapProvider::arcgis,
         GoogleTileMapType::satellite,
         arcgisSettings(),
         "k",
         {imagery512}},
        {"arcgis hybrid with labels",
         MapProvider::arcgis,
         GoogleTileMapType::hybrid,
         arcgisSettings(),
         "k",
         {imagery512, labels512}},
        {"arcgis hybrid, labels off",
         MapProvider::arcgis,
         GoogleTileMapType::hybrid,
         arcgisSettings(512, false, false),
         "k",
         {imagery512}},
        {"512 with retina is drawn as 256",
         MapProvider::arcgis,
         GoogleTileMapType::satellite,
         arcgisSettings(512, true),
         "k",
         {imagery256}},
        {"256 tiles",
         MapProvider::arcgis,
         GoogleTileMapType::satellite,
         arcgisSettings(256),
         "k",
         {imagery256}},
        {"none: arcgis under google",
         MapProvider::none,
         GoogleTileMapType::satellite,
         arcgisSettings(),
         "k",
         {imagery512, googleSatellite}},
        {"none without a Google key",
         MapProvider::none,
         GoogleTileMapType::satellite,
         arcgisSettings(),
         "",
         {imagery512}},
        {"google without a key shows nothing",
         MapProvider::google,
         GoogleTileMapType::satellite,
         arcgisSettings(),
         "",
         {}},
    };
    // The hub lives through all cases, so its recorded leases are cleared first. Settings and
    // provider are set before the coordinator is made, which therefore has to read the hub's
    // present state and not wait for a change. The previous case's coordinator is already gone by
    // then.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        hub.leases.clear();
        hub.setArcgis(c.arcgis);
        hub.setProvider(c.provider);
        auto coordinator = makeCoordinator(c.googleKey);
        std::vector<Layer> built;
        for (const BaseMapRaster& raster : baseMapLayersBuilder (*coordinator)(c.type)) {
            built.push_back({raster.id, raster.tileSize, raster.zoomOffset, raster.maxNativeZoom});
            EXPECT_TRUE(static_cast<bool>(raster.fetch));
            // The map view draws every base tile through its source's own image of it.
            EXPECT_TRUE(static_cast<bool>(raster.loadImage)) << raster.id;
        }
        EXPECT_EQ(built, c.layers);
        // Building the layers asks the hub for a lease exactly once, also when the list comes out
        // empty.
        EXPECT_EQ(hub.leases, std::vector<std::string>{"map"});
    }
}

TEST_F(TileLayerCoordinatorTest, LayersFetchFromTheirSourceAndAnInactiveMapGetsNothing) {
    hub.setProvider(MapProvider::arcgis);
    auto coordinator = makeCoordinator();
    // Captured by reference, so the same builder answers differently once this flips; the check
    // must run at each build, not when the builder is made.
    bool active = false;
    const BaseMapLayersBuilder builder = baseMapLayersBuilder(*coordinator, [&] { return active; });
    EXPECT_TRUE(builder(GoogleTileMapType::hybrid).empty());
    // An inactive map must not even ask for a lease.
    EXPECT_TRUE(hub.leases.empty());

    active = true;
    const auto layers = builder(GoogleTileMapType::hybrid);
    ASSERT_EQ(layers.size(), 2u);
    http->replies = {answer(200, "labels-png", {{"Content-Type", "image/png"}})};
    // Index 1 is the labels layer, above the imagery at index 0. The arguments are zoom, x, y: 4,
    // 3, 2 becomes 4/2/3 in the address.
    EXPECT_EQ(quillmark::testing::bytesText(settle(layers[1].fetch(4, 3, 2))), "labels-png");
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].url, "https://basemaps.test/labels/4/2/3");

    // The view's image of an ArcGIS tile the service does not have is the failure "no tile".
    http->replies = {answer(404)};
    const framework::Future<QImage> missing = layers[0].loadImage(4, 5, 6);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return missing.isCompleted(); }, 5000));
    ASSERT_TRUE(missing.hasError());
    try {
        // The future holds its error as an exception pointer, so it is thrown again here to read
        // the message.
        std::rethrow_exception(missing.error());
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "no tile");
    }
    ASSERT_EQ(http->requests.size(), 2u);
    EXPECT_EQ(http->requests[1].url, "https://basemaps.test/imagery/4/6/5");
}

TEST_F(TileLayerCoordinatorTest, AChangeOfStatusOrHubTellsTheLayersToBeBuiltAgain) {
    auto coordinator = makeCoordinator("");
    int changes = 0;
    auto listening = coordinator->layersChanged().listen([&] { ++changes; });
    // A copy of the present settings with just the key changed, so the notification can come from
    // nothing else.
    GoogleTilesConfig config = satellite->config();
    config.key = "now-configured";
    satellite->configure(config);
    EXPECT_EQ(changes, 1);
    // This puts both Google clients offline as well, yet the layers must hear of it once, not once
    // per client.
    hub.setProvider(MapProvider::none);
    EXPECT_EQ(changes, 2);
}

TEST(GeorefDetailTileProviderTest, CountsRendersAndAnswersTheNoTileMarker) {
    quillmark::testing::ensureCoreApp();
    // Starting at 2 shows that the provider adds to and takes from a count others share, instead
    // of setting it.
    auto count = std::make_shared<framework::ValueNotifier<int>>(2);
    std::vector<std::tuple<int, int, int>> asked;
    bool fail = false;
    // The callback reads this by reference, so assigning a new promise gives the next render its
    // own future while the test decides when it ends.
    framework::Promise<std::optional<TileBytes>> pending;
    GeorefDetailTileProvider provider(
        [&](int x, int y, int zoom) {
            asked.emplace_back(x, y, zoom);
            if (fail) {
                return framework::Future<std::optional<TileBytes>>::failed(
                    std::make_exception_ptr(std::runtime_error("render failed")));
            }
            return pending.future();
        },
        count);

    // Without a zoom the renderer is asked for zoom 0. The count rises to 3 as soon as the tile is
    // requested and falls back to 2 once the render completes.
    auto tile = provider.getTile(4, 5, std::nullopt);
    EXPECT_EQ(count->value(), 3);
    pending.complete(TileBytes{1, 2, 3});
    const ProviderTile answered = settle(tile);
    EXPECT_EQ(answered.width, 512);
    EXPECT_EQ(answered.height, 512);
    EXPECT_EQ(answered.data, (TileBytes{1, 2, 3}));
    EXPECT_EQ(count->value(), 2);
    EXPECT_EQ(asked.back(), std::make_tuple(4, 5, 0));

    pending = framework::Promise<std::optional<TileBytes>>();
    auto outside = provider.getTile(0, 0, 17);
    // A render without bytes means the tile lies outside the map. It is answered with the no-tile
    // marker, not as an error.
    pending.complete(std::nullopt);
    EXPECT_TRUE(settle(outside).isNone());
    EXPECT_EQ(asked.back(), std::make_tuple(0, 0, 17));

    fail = true;
    auto failed = provider.getTile(1, 1, 3);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return failed.isCompleted(); }));
    EXPECT_TRUE(failed.hasError());
    // A failed render has to give its count back too, or the count would stay too high after it.
    EXPECT_EQ(count->value(), 2);
}

TEST(GeorefDetailTileProviderTest, AHiddenScreensCountIsLeftAlone) {
    quillmark::testing::ensureCoreApp();
    auto count = std::make_shared<framework::ValueNotifier<int>>(0);
    bool shown = true;
    framework::Promise<std::optional<TileBytes>> pending;
    GeorefDetailTileProvider provider([&](int, int, int) { return pending.future(); }, count,
                                      [&] { return shown; });
    auto tile = provider.getTile(0, 0, 1);
    EXPECT_EQ(count->value(), 1);
    // The screen is hidden between the start and the end of the render, so the decrement is
    // skipped and the count stays at 1.
    shown = false;
    pending.complete(TileBytes{9});
    settle(tile);
    EXPECT_EQ(count->value(), 1);
    shown = true;
    pending = framework::Promise<std::optional<TileBytes>>();
    shown = false;
    // Started while hidden, this render is not counted at its start or at its end.
    auto hidden = provider.getTile(0, 0, 1);
    EXPECT_EQ(count->value(), 1);
    pending.complete(std::nullopt);
    settle(hidden);
    EXPECT_EQ(count->value(), 1);
}

}  // namespace
