// Loading Google 2D tiles: the memory cache, the disk cache, revalidation by entity tag, the
// caching headers, the session retry, one request per tile, the request slots, the offline
// flag and the back-off.
#include <gtest/gtest.h>

#include <QImage>

#include "base_map_fixtures.h"
#include "maps/base_map/google_tiles_client.h"

using namespace quillmark;
using namespace quillmark::maps;
using namespace std::chrono;
using quillmark::testing::answer;
using quillmark::testing::bytesText;
using quillmark::testing::DiskCacheFixture;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeHttpClient;
using quillmark::testing::headerOf;
using quillmark::testing::queryValue;
using quillmark::testing::settle;

namespace {

// The client puts "google-" before the cacheSpace it is given, so "satellite-bn-BD" in SetUp
// becomes this name on the disk.
constexpr const char* kSpace = "google-satellite-bn-BD";

// Runs a real client over a fake HTTP client and a real disk cache object, all on one fake clock.
// Replies are used up in the order they are queued, so a test that starts without a session has to
// queue session() before its tiles.
class GoogleTileFetchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GoogleTilesClient::Collaborators c;
        c.config.key = "tiles-key";
        c.config.endpoint = "https://tiles.test";
        c.http = http;
        c.clock = clock.clock();
        // The client gets a raw pointer to the cache; the fixture owns it through the disk member,
        // which is declared before the client and so outlives it.
        c.cache = disk.cache.get();
        c.cacheSpace = "satellite-bn-BD";
        client = std::make_shared<GoogleTilesClient>(std::move(c));
        // Records one flag per report: true when a tile took a network request, false when it came
        // from memory.
        client->setUsageCallback([this](bool network) { usage.push_back(network); });
    }
    HttpResponse session() {
        return answer(200,
                      R"({"session":"s-1","expiry":")" +
                          std::to_string(
                              duration_cast<seconds>((clock.now + 1h).time_since_epoch()).count()) +
                          R"("})");
    }
    // By default a tile may be kept for an hour and carries an entity tag. Passing an empty string
    // leaves that header out altogether instead of sending it empty.
    static HttpResponse tile(std::string body, std::string control = "max-age=3600",
                             std::string etag = "\"e1\"") {
        HttpFields headers{{"Content-Type", "image/png"}};
        if (!control.empty()) headers.emplace_back("Cache-Control", control);
        if (!etag.empty()) headers.emplace_back("ETag", etag);
        return answer(200, std::move(body), std::move(headers));
    }
    // Leaves out the createSession calls, so counts of tile requests do not depend on how often a
    // session was needed.
    std::vector<std::string> tileRequests() const {
        std::vector<std::string> urls;
        for (const HttpRequest& r : http->requests) {
            if (r.url.find("/v1/2dtiles/") != std::string::npos) urls.push_back(r.url);
        }
        return urls;
    }

    FakeClock clock;
    // Built from the clock, so it has to be declared after it.
    DiskCacheFixture disk{clock};
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::shared_ptr<GoogleTilesClient> client;
    std::vector<bool> usage;
};

TEST_F(GoogleTileFetchTest, PositionsOutsideTheWorldAskNothingAndColumnsWrapAround) {
    // Zoom 3 has rows 0 to 7, so rows 8 and -1 lie outside, as do zooms 31 and -1 at any position.
    // Such a call ends before a session is asked for, which is why the request list stays empty.
    for (auto [z, x, y] : {std::tuple{31, 0, 0}, {-1, 0, 0}, {3, 0, 8}, {3, 0, -1}}) {
        SCOPED_TRACE(std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y));
        EXPECT_EQ(settle(client->getTile(z, x, y)), std::nullopt);
    }
    EXPECT_TRUE(http->requests.empty());

    http->replies = {session(), tile("wrapped")};
    // Zoom 2 has four columns, so column -1 wraps round to column 3, as the address below shows.
    // Rows do not wrap.
    EXPECT_EQ(bytesText(settle(client->getTile(2, -1, 1))), "wrapped");
    ASSERT_EQ(http->requests.size(), 2u);
    const HttpRequest& request = http->requests[1];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, "https://tiles.test/v1/2dtiles/2/3/1");
    EXPECT_EQ(queryValue(request, "session"), "s-1");
    EXPECT_EQ(queryValue(request, "key"), "tiles-key");
    EXPECT_EQ(headerOf(request, "If-None-Match"), "<missing>");
    EXPECT_EQ(request.timeout, 20s);
}

TEST_F(GoogleTileFetchTest, AKeptTileIsServedFromMemoryThenFromTheDisk) {
    // The second tile reply is there to be left over: if the next ask went to the network, its
    // different bytes would show up.
    http->replies = {session(), tile("png-1", "public, max-age=86400", "\"v1\""),
                     tile("png-1-again")};
    EXPECT_EQ(bytesText(settle(client->getTile(5, 1, 2))), "png-1");
    EXPECT_EQ(bytesText(settle(client->getTile(5, 1, 2))), "png-1");
    EXPECT_EQ(tileRequests().size(), 1u);
    EXPECT_EQ(usage, (std::vector<bool>{true, false}));
    // The tile is handed to the caller before its disk write is sure to have finished, so the
    // entry is waited for before it is read.
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return disk.cache->entry(std::string(kSpace) + "/5/1/2").has_value(); }));
    const auto stored = disk.stored(kSpace, "5/1/2");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, "png-1");
    EXPECT_EQ(stored->etag, "\"v1\"");
    EXPECT_EQ(stored->expires, clock.now + 86400s);

    // A fresh client has an empty memory: the disk serves, even while it is blocked.
    GoogleTilesClient::Collaborators c;
    // Shares the configuration, the HTTP client and the disk cache with the first client, but
    // neither its session nor its memory.
    c.config = client->config();
    c.http = http;
    c.clock = clock.clock();
    c.cache = disk.cache.get();
    c.cacheSpace = "satellite-bn-BD";
    auto second = std::make_shared<GoogleTilesClient>(std::move(c));
    second->tilesErrorBackoff(answer(503));
    EXPECT_EQ(bytesText(settle(second->getTile(5, 1, 2))), "png-1");
    // A tile found on the disk is also put into memory, so the next ask need not read the disk.
    EXPECT_TRUE(second->hasMemoryTile("5/1/2"));
    EXPECT_EQ(tileRequests().size(), 1u);
}

TEST_F(GoogleTileFetchTest, TheCachingHeadersDecideHowLongATileIsKept) {
    const SystemTime now = clock.now;
    // No expiry means the tile must not be kept. The rest is max-age less Age: 600 - 600 leaves
    // nothing, 86400 - 100 leaves 86300 s, and an Age that is not a number counts as zero. Names
    // are matched in any case, and the number may be quoted and spaced.
    const struct {
        const char* label;
        HttpFields headers;
        std::optional<SystemTime> expires;
    } cases[] = {
        {"no cache-control", {}, std::nullopt},
        {"no-store", {{"Cache-Control", "no-store, max-age=600"}}, std::nullopt},
        {"no-cache", {{"cache-control", "no-cache, max-age=600"}}, std::nullopt},
        {"no max-age", {{"Cache-Control", "public"}}, std::nullopt},
        {"max-age 0", {{"Cache-Control", "max-age=0"}}, std::nullopt},
        {"used up by its age", {{"Cache-Control", "max-age=600"}, {"Age", "600"}}, std::nullopt},
        {"a day less its age", {{"Cache-Control", "max-age=86400"}, {"Age", "100"}}, now + 86300s},
        {"quoted with spaces", {{"Cache-Control", "Public, MAX-AGE = \"300\""}}, now + 300s},
        {"age not a number", {{"Cache-Control", "max-age=300"}, {"Age", "old"}}, now + 300s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(googleCacheExpiry(c.headers, now), c.expires);
    }
}

TEST_F(GoogleTileFetchTest, ATileThatMayNotBeKeptIsShownAndItsOlderCopyRemoved) {
    // An hour past its expiry but with a tag, so the copy is offered for revalidation. The server
    // sends a full tile instead, marked no-store: the new bytes are shown once and the old copy
    // must go too, or it would keep being offered.
    disk.store(kSpace, "4/2/2", "old", std::string("\"old\""), clock.now - 1h);
    http->replies = {session(), tile("new", "no-store", "")};
    EXPECT_EQ(bytesText(settle(client->getTile(4, 2, 2))), "new");
    // Request 0 is the session call and request 1 the tile.
    EXPECT_EQ(headerOf(http->requests[1], "If-None-Match"), "\"old\"");
    EXPECT_FALSE(client->hasMemoryTile("4/2/2"));
    // Checked without further waiting: the removal has to be visible by the time the tile's future
    // completes.
    EXPECT_FALSE(disk.cache->entry(std::string(kSpace) + "/4/2/2").has_value());
    EXPECT_EQ(disk.stored(kSpace, "4/2/2"), std::nullopt);
}

TEST_F(GoogleTileFetchTest, AStaleTileWithAnEntityTagIsRevalidated) {
    client->putMemoryTile("6/1/1", MemoryTile{"kept", clock.now - 1s, std::string("\"e7\"")});
    // A 304 has no body, so the bytes shown can only be the ones already held in memory.
    http->replies = {session(), answer(304, {}, {{"Cache-Control", "max-age=600"}})};
    EXPECT_EQ(bytesText(settle(client->getTile(6, 1, 1))), "kept");
    ASSERT_EQ(tileRequests().size(), 1u);
    EXPECT_EQ(headerOf(http->requests[1], "If-None-Match"), "\"e7\"");
    // A revalidation counts as network use even though no tile bytes came back.
    EXPECT_EQ(usage, (std::vector<bool>{true}));
    // Renewed for ten minutes: the next ask needs no request.
    EXPECT_EQ(bytesText(settle(client->getTile(6, 1, 1))), "kept");
    EXPECT_EQ(tileRequests().size(), 1u);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return disk.cache->entry(std::string(kSpace) + "/6/1/1").has_value(); }));
    // The tile was put in memory alone; renewing it also writes it to the disk with the new
    // expiry.
    EXPECT_EQ(disk.stored(kSpace, "6/1/1")->expires, clock.now + 600s);

    // A 304 that may not be kept still shows the tile but drops it everywhere.
    clock.advance(601s);
    http->replies = {answer(304, {}, {{"Cache-Control", "no-cache"}})};
    EXPECT_EQ(bytesText(settle(client->getTile(6, 1, 1))), "kept");
    EXPECT_FALSE(client->hasMemoryTile("6/1/1"));
    EXPECT_EQ(disk.stored(kSpace, "6/1/1"), std::nullopt);
}

TEST_F(GoogleTileFetchTest, AStaleDiskTileWithoutAnEntityTagIsDeletedAndFetchedAnew) {
    // With no tag there is nothing to revalidate against, so the request goes out without
    // If-None-Match and brings a full tile.
    disk.store(kSpace, "7/3/3", "old", std::nullopt, clock.now - 1s);
    http->replies = {session(), tile("fresh", "max-age=60", "")};
    EXPECT_EQ(bytesText(settle(client->getTile(7, 3, 3))), "fresh");
    EXPECT_EQ(headerOf(http->requests[1], "If-None-Match"), "<missing>");
    // An entry with the same key was there before, so waiting for mere presence could pass on the
    // old one. The new expiry, kept in epoch milliseconds, tells them apart.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        const auto stored = disk.cache->entry(std::string(kSpace) + "/7/3/3");
        return stored && stored->expires == epochMillis(clock.now + 60s);
    }));
    EXPECT_EQ(disk.stored(kSpace, "7/3/3")->bytes, "fresh");
}

TEST_F(GoogleTileFetchTest, ARefusedSessionIsRenewedOnceThenTheClientBacksOff) {
    // The 401 on the tile drops the session, a second one is fetched and the tile is asked for
    // again: four requests, two of them for the tile.
    http->replies = {session(), answer(401), session(), tile("after-retry")};
    EXPECT_EQ(bytesText(settle(client->getTile(3, 1, 1))), "after-retry");
    EXPECT_EQ(tileRequests().size(), 2u);
    EXPECT_EQ(http->requests.size(), 4u);
    EXPECT_TRUE(client->status().value().isReady());

    http->requests.clear();
    // The session from the first part is still held, so the first reply goes to the tile. After
    // the second 401 the client gives up with a server problem but sets no waiting time, which
    // leaves it free to send the next request.
    http->replies = {answer(401), session(), answer(401)};
    EXPECT_EQ(settle(client->getTile(3, 2, 2)), std::nullopt);
    EXPECT_EQ(http->requests.size(), 3u);
    EXPECT_EQ(client->status().value(), GoogleTilesStatus::failing(GoogleTilesProblem::server));
    EXPECT_EQ(client->blockedUntil(), std::nullopt);

    // A 403 is no session problem: it backs off at once.
    http->requests.clear();
    http->replies = {answer(403)};
    EXPECT_EQ(settle(client->getTile(3, 3, 3)), std::nullopt);
    EXPECT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(client->status().value().problem, GoogleTilesProblem::forbidden);
    EXPECT_EQ(client->blockedUntil(), clock.now + 5s);
}

TEST_F(GoogleTileFetchTest, ManyCallersOfOneTileShareOneRequest) {
    http->replies = {session()};
    // The session is settled before replies are held; otherwise the session call itself would be
    // the one held, and no tile request would start.
    settle(client->session());
    http->holdReplies = true;
    std::vector<framework::Future<std::optional<TileBytes>>> results;
    for (int i = 0; i < 10; ++i) results.push_back(client->getTile(8, 10, 10));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return http->held.size() == 1; }));
    // Extra turns after the first held request give any duplicate time to appear before the count
    // is checked.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(http->held.size(), 1u);
    http->held[0].complete(tile("shared"));
    for (const auto& result : results) EXPECT_EQ(bytesText(settle(result)), "shared");
    EXPECT_EQ(usage, (std::vector<bool>{true}));
}

TEST_F(GoogleTileFetchTest, AtMostSixRequestsRunAndTheNextTakesAFreedSlot) {
    http->replies = {session()};
    settle(client->session());
    http->holdReplies = true;
    std::vector<framework::Future<std::optional<TileBytes>>> results;
    for (int x = 0; x < 8; ++x) results.push_back(client->getTile(9, x, 0));
    // Eight tiles are asked for and six slots exist, so columns 0 to 5 run while 6 and 7 wait.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return http->held.size() == 6; }));
    quillmark::testing::pumpTurns();
    EXPECT_EQ(http->held.size(), 6u);
    EXPECT_EQ(client->activeRequests(), 6);
    EXPECT_EQ(client->waitingRequests(), 2);

    // Finishing column 2 frees one slot, and the tile that has waited longest, column 6, takes it.
    // The order in which requests finish does not matter.
    http->held[2].complete(tile("two"));
    EXPECT_EQ(bytesText(settle(results[2])), "two");
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return http->held.size() == 7; }));
    EXPECT_EQ(http->requests.back().url, "https://tiles.test/v1/2dtiles/9/6/0");
    for (std::size_t i = 0; i < http->held.size(); ++i) http->held[i].complete(answer(404));
    // Column 7 can start only once another slot is free, so it turns up as the eighth held request
    // and is answered on its own.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return http->held.size() == 8; }));
    http->held[7].complete(answer(404));
    for (const auto& result : results) settle(result);
    // A failed tile must give back its slot just as a shown one does, or six failures would stop
    // all loading.
    EXPECT_EQ(client->activeRequests(), 0);
    EXPECT_EQ(client->waitingRequests(), 0);
}

TEST_F(GoogleTileFetchTest, OfflineOrBlockedOnlyFreshTilesAppear) {
    // One fresh tile on the disk, one stale on the disk and one stale in memory. Both stale ones
    // have tags, so they could be revalidated if a request were allowed.
    disk.store(kSpace, "2/0/0", "fresh", std::nullopt, clock.now + 1h);
    disk.store(kSpace, "2/1/0", "stale", std::string("\"s\""), clock.now - 1h);
    client->putMemoryTile("2/2/0", MemoryTile{"stale-in-memory", clock.now - 1s, "\"m\""});

    client->setOffline(true);
    EXPECT_EQ(bytesText(settle(client->getTile(2, 0, 0))), "fresh");
    EXPECT_EQ(settle(client->getTile(2, 1, 0)), std::nullopt);
    EXPECT_EQ(settle(client->getTile(2, 2, 0)), std::nullopt);
    EXPECT_TRUE(http->requests.empty());

    client->setOffline(false);
    client->tilesErrorBackoff(answer(503));
    // Being blocked has the same effect as being offline: a stale tile is not shown as a
    // makeshift, and an unknown tile gives nothing.
    EXPECT_EQ(settle(client->getTile(2, 1, 0)), std::nullopt);
    EXPECT_EQ(settle(client->getTile(2, 2, 0)), std::nullopt);
    EXPECT_EQ(settle(client->getTile(2, 3, 0)), std::nullopt);
    EXPECT_TRUE(tileRequests().empty());
    // A refused ask must not hold on to a request slot.
    EXPECT_EQ(client->activeRequests(), 0);
}

TEST_F(GoogleTileFetchTest, TheMemoryCacheDropsTheLeastRecentlyUsedTilesPastItsBudget) {
    // Three such tiles fill the budget to within two bytes, since the division drops at most a
    // remainder of 2. The five bytes of "small" then push it over, and one tile has to go.
    const std::string third(GoogleTilesClient::kMemoryBudget / 3, 'x');
    const SystemTime later = clock.now + 1h;
    client->putMemoryTile("1/0/0", MemoryTile{third, later, std::nullopt});
    client->putMemoryTile("1/1/0", MemoryTile{third, later, std::nullopt});
    client->putMemoryTile("1/0/1", MemoryTile{third, later, std::nullopt});
    // A hit moves the oldest to the newest end.
    EXPECT_EQ(settle(client->getTile(1, 0, 0))->size(), third.size());
    client->putMemoryTile("1/1/1", MemoryTile{"small", later, std::nullopt});
    EXPECT_TRUE(client->hasMemoryTile("1/0/0"));
    // The hit on 1/0/0 left 1/1/0 as the least recently used, so that one is dropped although it
    // was put in later.
    EXPECT_FALSE(client->hasMemoryTile("1/1/0"));
    EXPECT_TRUE(client->hasMemoryTile("1/1/1"));
    EXPECT_LE(client->memoryBytes(), GoogleTilesClient::kMemoryBudget);

    // A tile larger than the whole budget is not kept, and it must not push out the others on its
    // way.
    client->putMemoryTile(
        "2/0/0",
        MemoryTile{std::string(GoogleTilesClient::kMemoryBudget + 1, 'y'), later, std::nullopt});
    EXPECT_FALSE(client->hasMemoryTile("2/0/0"));
    EXPECT_TRUE(client->hasMemoryTile("1/1/1"));
}

}  // namespace

// What the map view draws of a Google tile: the tile's bytes decoded, or the failure "no Google
// tile" wherever the client gives none (outside the world, no tile there, a broken answer).
TEST_F(GoogleTileFetchTest, TheMapViewsImageOfATileIsTheDecodedTileOrNoGoogleTile) {
    // Zoom 31 is outside the world, so this needs no reply in the queue.
    EXPECT_EQ(tileImageFailure(GoogleTileImage{client, 31, 0, 0}.load()), "no Google tile");

    const std::string png = plainTilePng(Qt::darkGreen);
    http->replies = {session(), tile(png), answer(404)};
    const auto shown = GoogleTileImage{client, 3, 1, 2}.load();
    ASSERT_EQ(tileImageFailure(shown), "<no failure>");
    EXPECT_EQ(shown.value().size(), QSize(256, 256));
    EXPECT_EQ(shown.value().pixelColor(100, 100), QColor(Qt::darkGreen));
    EXPECT_EQ(tileImageFailure(GoogleTileImage{client, 3, 2, 2}.load()), "no Google tile");
}

// The client's handle on the disk cache: its own space, a tile stored without an expiry read
// back as stale (the start of the epoch), writes and removals, and nothing without a cache.
TEST_F(GoogleTileFetchTest, TheClientsDiskSpaceKeepsItsOwnTiles) {
    const TileCacheSpace space = client->diskSpace();
    EXPECT_EQ(space.space, kSpace);
    disk.store(kSpace, "2/0/0", "kept-without-expiry", std::nullopt, SystemTime());
    const std::optional<MemoryTile> old = settle(space.read("2/0/0"));
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->bytes, "kept-without-expiry");
    EXPECT_EQ(old->expires, SystemTime());
    EXPECT_EQ(old->etag, std::nullopt);

    space.write("2/1/0", "fresh", std::string("\"t\""), clock.now + 1h);
    // Read straight after the write with no wait between them, so the cache has to carry them out
    // in that order.
    const std::optional<MemoryTile> fresh = settle(space.read("2/1/0"));
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->bytes, "fresh");
    EXPECT_EQ(fresh->etag, std::optional<std::string>("\"t\""));
    EXPECT_GT(fresh->expires, clock.now);
    space.remove("2/1/0");
    EXPECT_EQ(settle(space.read("2/1/0")), std::nullopt);
    // The other space of the cache is not this client's.
    EXPECT_EQ(settle(TileCacheSpace{disk.cache.get(), "google-hybrid-bn-BD"}.read("2/0/0")),
              std::nullopt);
    EXPECT_EQ(settle(TileCacheSpace{nullptr, kSpace}.read("2/0/0")), std::nullopt);
}
