// The ArcGIS tile fetcher: request addresses with the token, tiles told from error answers,
// refusals and back-off, the disk cache by the caching headers and the request slots.
#include "maps/base_map/arcgis_tile_fetcher.h"

#include <gtest/gtest.h>

#include <QImage>

#include "base_map_fixtures.h"

using namespace quillmark;
using namespace quillmark::maps;
using namespace std::chrono;
using quillmark::testing::answer;
using quillmark::testing::bytesText;
using quillmark::testing::DiskCacheFixture;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeHttpClient;
using quillmark::testing::headerOf;
using quillmark::testing::noAnswer;
using quillmark::testing::plainTilePng;
using quillmark::testing::tileImageFailure;
using quillmark::testing::queryValue;
using quillmark::testing::RecordingHub;
using quillmark::testing::settle;

namespace {

// Drives the tile fetcher against a scripted HTTP client, a hand-moved clock, a recording hub and
// a real disk cache in a temporary folder. A test scripts the replies, asks for a tile, lets
// settle pump the event loop until the future completes, then checks the requests sent, the
// back-off, the hub's records and the stored tile. Fetchers made within one test share the cache,
// hub, client and clock, so a tile kept by one can answer the next, while back-off belongs to each
// fetcher. Replies must be scripted before the tile is asked for.
constexpr const char* kTemplate = "https://basemaps.test/imagery/tile/{z}/{y}/{x}";
// The PNG signature followed by plain text: enough for the fetcher to take it as a tile, but not a
// decodable picture, so tests that draw a tile use plainTilePng instead.
const std::string kPng = "\x89PNG\r\n\x1a\n-image";

class ArcgisTileFetcherTest : public ::testing::Test {
  protected:
    // Each call gives a fetcher with no back-off of its own. The cache and hub are handed over as
    // plain pointers into the fixture, so a fetcher must not outlive the test.
    std::shared_ptr<ArcgisTileFetcher> makeFetcher(std::string urlTemplate = kTemplate) {
        ArcgisTileFetcher::Collaborators c;
        c.space = kArcgisImagerySpace;
        c.urlTemplate = std::move(urlTemplate);
        c.cache = disk.cache.get();
        c.hub = &hub;
        c.http = http;
        c.clock = clock.clock();
        c.referer = "https://maker.test/";
        return std::make_shared<ArcgisTileFetcher>(std::move(c));
    }
    // Keys read zoom/column/row, whereas the addresses of kTemplate put the row before the column.
    std::optional<StoredTile> stored(const std::string& key) {
        return disk.stored(kArcgisImagerySpace, key);
    }

    // The clock must stay declared above the disk: members are initialised in declaration order,
    // and the disk fixture takes its time from this clock while being built.
    FakeClock clock;
    DiskCacheFixture disk{clock};
    RecordingHub hub;
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
};

// With z=3, x=5, y=6 the path becomes 3/6/5/3, which shows that a placeholder used twice is filled
// in both places. The template's own query keeps its %20 escape, and the token joins it with &
// rather than a second question mark.
TEST_F(ArcgisTileFetcherTest, TheAddressComesFromTheTemplateWithTheTokenAdded) {
    auto fetcher = makeFetcher("https://basemaps.test/{z}/{y}/{x}/{z}.png?style=a%20b");
    EXPECT_EQ(fetcher->tileUrl(3, 5, 6).toString(QUrl::FullyEncoded).toStdString(),
              "https://basemaps.test/3/6/5/3.png?style=a%20b");
    fetcher->setToken("tok.en-1");
    EXPECT_EQ(fetcher->tileUrl(3, 5, 6).toString(QUrl::FullyEncoded).toStdString(),
              "https://basemaps.test/3/6/5/3.png?style=a%20b&token=tok.en-1");

    // The request carries the same address in split form: the url ends before the query, and the
    // query values are held decoded, so a%20b is expected as "a b".
    http->replies = {answer(200, kPng, {{"Content-Type", "image/png"}})};
    settle(fetcher->getTile(3, 5, 6));
    ASSERT_EQ(http->requests.size(), 1u);
    const HttpRequest& request = http->requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, "https://basemaps.test/3/6/5/3.png");
    EXPECT_EQ(queryValue(request, "style"), "a b");
    EXPECT_EQ(queryValue(request, "token"), "tok.en-1");
    EXPECT_EQ(headerOf(request, "Referer"), "https://maker.test/");
    EXPECT_EQ(request.timeout, 20s);
}

TEST_F(ArcgisTileFetcherTest, PositionsOutsideTheWorldAskNothingAndColumnsWrapAround) {
    auto fetcher = makeFetcher();
    // Zoom 25 and zoom -1 lie outside the accepted range, and zoom 2 has 2^2 = 4 rows, numbered 0
    // to 3, so row 4 is the first one past the edge.
    for (auto [z, x, y] : {std::tuple{25, 0, 0}, {-1, 0, 0}, {2, 0, 4}}) {
        EXPECT_EQ(settle(fetcher->getTile(z, x, y)), std::nullopt);
    }
    EXPECT_TRUE(http->requests.empty());
    // Zoom 3 has 8 columns, so column 8 wraps to 0 and the address ends in 3/2/0. Rows don't wrap.
    http->replies = {answer(200, kPng, {{"Content-Type", "image/jpeg"}})};
    EXPECT_EQ(bytesText(settle(fetcher->getTile(3, 8, 2))), kPng);
    EXPECT_EQ(http->requests[0].url, "https://basemaps.test/imagery/tile/3/2/0");
}

TEST_F(ArcgisTileFetcherTest, EachAnswerDecidesTheResultTheBackOffAndTheRefusal) {
    enum class Backoff { cleared, started, unchanged };
    // Status 200 alone doesn't make a tile. A JSON error body is judged by its own code whatever
    // the content type says: 498, 499 and 403 also count as refusals, 500 only backs off. A 404 is
    // a proper answer that there is no tile, so it clears the back-off, while 418, a one-byte body
    // and no answer at all leave it as it was.
    const struct {
        const char* label;
        HttpResponse reply;
        bool tile;
        Backoff backoff;
        int refusals;
    } cases[] = {
        {"200 image", answer(200, kPng, {{"Content-Type", "image/png"}}), true, Backoff::cleared,
         0},
        {"200 plain text with PNG bytes", answer(200, kPng, {{"Content-Type", "text/plain"}}), true,
         Backoff::cleared, 0},
        {"200 JSON error 498",
         answer(200, R"({"error":{"code":498,"message":"Invalid token"}})",
                {{"Content-Type", "application/json; charset=utf-8"}}),
         false, Backoff::started, 1},
        {"200 JSON error 499", answer(200, R"({"error":{"code":499}})", {}), false,
         Backoff::started, 1},
        {"200 JSON error 500",
         answer(200, R"({"error":{"code":500}})", {{"Content-Type", "application/json"}}), false,
         Backoff::started, 0},
        {"200 plain text that is JSON",
         answer(200, R"({"error":{"code":403}})", {{"Content-Type", "text/plain"}}), false,
         Backoff::started, 1},
        {"200 one byte", answer(200, "x", {{"Content-Type", "text/plain"}}), false,
         Backoff::unchanged, 0},
        {"401", answer(401), false, Backoff::started, 1},
        {"403", answer(403), false, Backoff::started, 1},
        {"404", answer(404), false, Backoff::cleared, 0},
        {"429", answer(429), false, Backoff::started, 0},
        {"502", answer(502), false, Backoff::started, 0},
        {"418", answer(418), false, Backoff::unchanged, 0},
        {"no answer", noAnswer(), false, Backoff::unchanged, 0},
    };
    // The 14 rows use columns 0 to 13 of the 16 at zoom 4. A seventeenth row would wrap to column
    // 0 and be served the tile kept by the first.
    int column = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The hub is shared by all rows, so its count has to start again for each.
        hub.refusals = 0;
        auto fetcher = makeFetcher();
        // An earlier failure whose block has run out: a success clears it, a failure doubles it.
        fetcher->backOff(answer(500));
        // The first back-off lasts 5 s. Moving 6 s ends the block, so the request really goes out,
        // and leaves its end 1 s in the past.
        clock.advance(6s);
        http->replies = {c.reply};
        // A column of its own: an earlier row's kept tile must not answer this one.
        const auto result = settle(fetcher->getTile(4, column++, 1));
        EXPECT_EQ(result.has_value(), c.tile);
        if (c.tile) {
            EXPECT_EQ(bytesText(result), kPng);
        }
        EXPECT_EQ(hub.refusals, c.refusals);
        // A new failure doubles 5 s to 10 s, counted from the present time. An unchanged state
        // still shows the old 5 s and a block that ended 1 s ago.
        switch (c.backoff) {
            case Backoff::cleared:
                EXPECT_EQ(fetcher->backoff(), std::nullopt);
                EXPECT_EQ(fetcher->blockedUntil(), std::nullopt);
                break;
            case Backoff::started:
                EXPECT_EQ(fetcher->backoff(), 10s);
                EXPECT_EQ(fetcher->blockedUntil(), clock.now + 10s);
                break;
            case Backoff::unchanged:
                EXPECT_EQ(fetcher->backoff(), 5s);
                EXPECT_EQ(fetcher->blockedUntil(), clock.now - 1s);
                break;
        }
        // The request slot must be given back on every outcome, failures included, or later tiles
        // would wait for good.
        EXPECT_EQ(fetcher->activeRequests(), 0);
    }
}

TEST_F(ArcgisTileFetcherTest, RetryAfterIsHonouredOnAnyBackingOffAnswer) {
    // The block lasts for the longer of Retry-After and the back-off, at most a day: 90 beats 5, 2
    // loses to 5, and 999999 is cut to 86400.
    const struct {
        const char* label;
        int status;
        const char* retryAfter;
        int wait;
    } cases[] = {
        {"401", 401, "90", 90},
        {"429", 429, "30", 30},
        {"capped at a day", 503, "999999", 86400},
        {"shorter than the back-off", 500, "2", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto fetcher = makeFetcher();
        http->replies = {answer(c.status, "", {{"retry-after", c.retryAfter}})};
        EXPECT_EQ(settle(fetcher->getTile(1, 0, 0)), std::nullopt);
        EXPECT_EQ(fetcher->blockedUntil(), clock.now + seconds(c.wait));
        // Retry-After lengthens only this block. The back-off step stays at 5 s, so the next
        // doubling doesn't start from the server's figure.
        EXPECT_EQ(fetcher->backoff(), 5s);
    }
}

TEST_F(ArcgisTileFetcherTest, TilesAreKeptOnTheDiskByTheirCachingHeaders) {
    const SystemTime now = clock.now;
    // Without a max-age a tile lasts a day, 86400 s, and its Age is taken off: 86400 - 100 =
    // 86300. An Age of 61 against a max-age of 60 leaves no lifetime, so nothing is stored.
    const struct {
        const char* label;
        HttpFields headers;
        std::optional<SystemTime> kept;
    } cases[] = {
        {"no cache-control: a day less its age", {{"Age", "100"}}, now + 86300s},
        {"max-age", {{"Cache-Control", "public, max-age=600"}}, now + 600s},
        {"no-cache means nothing special", {{"Cache-Control", "no-cache"}}, now + 86400s},
        {"no-store", {{"Cache-Control", "no-store"}}, std::nullopt},
        {"age beyond max-age", {{"Cache-Control", "max-age=60"}, {"Age", "61"}}, std::nullopt},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto fetcher = makeFetcher();
        HttpFields headers = c.headers;
        headers.emplace_back("Content-Type", "image/png");
        headers.emplace_back("ETag", "W/\"t\"");
        http->replies = {answer(200, kPng, headers)};
        // The key takes the row number before it is raised, hence row - 1 in the request below:
        // the first case stores 10/0/0 and asks for column 0.
        const std::string key = "10/" + std::to_string(row++) + "/0";
        EXPECT_EQ(bytesText(settle(fetcher->getTile(10, row - 1, 0))), kPng);
        // The tile's future can complete before its disk write has, so the loop is turned a few
        // more times before the cache is read.
        quillmark::testing::pumpTurns(8);
        const auto tile = stored(key);
        if (!c.kept) {
            EXPECT_EQ(tile, std::nullopt);
            continue;
        }
        ASSERT_TRUE(tile.has_value());
        EXPECT_EQ(tile->expires, c.kept);
        EXPECT_EQ(tile->etag, "W/\"t\"");
    }
    // Tiles that were not stored are still reported, one network load for each row.
    EXPECT_EQ(hub.loads.size(), std::size(cases));
    for (const auto& load : hub.loads)
        EXPECT_EQ(load, (RecordingHub::Load{MapProvider::arcgis, true}));
}

TEST_F(ArcgisTileFetcherTest, StoredTilesServeFreshRevalidateStaleAndStandInWhileBlocked) {
    // A default SystemTime marks a tile without expiry. The second tile ran out a second ago and
    // has an entity tag, so it can be revalidated.
    disk.store(kArcgisImagerySpace, "5/0/0", "forever", std::nullopt, SystemTime());
    disk.store(kArcgisImagerySpace, "5/1/0", "stale", std::string("\"s1\""), clock.now - 1s);
    auto fetcher = makeFetcher();

    // Without an expiry a stored tile is always served from the disk.
    EXPECT_EQ(bytesText(settle(fetcher->getTile(5, 0, 0))), "forever");
    EXPECT_TRUE(http->requests.empty());
    EXPECT_EQ(hub.loads.back(), (RecordingHub::Load{MapProvider::arcgis, false}));

    // While blocked the stale tile stands in, without a request.
    fetcher->backOff(answer(503));
    EXPECT_EQ(bytesText(settle(fetcher->getTile(5, 1, 0))), "stale");
    // Nothing is stored for this column, so a block leaves no tile to stand in.
    EXPECT_EQ(settle(fetcher->getTile(5, 2, 0)), std::nullopt);
    EXPECT_TRUE(http->requests.empty());

    // After the block a 304 renews it with the stored entity tag.
    clock.advance(5s);
    // Moving exactly 5 s is enough, since the block is over at its end time. The 304 has neither
    // body nor entity tag: the bytes and the tag come from the stored tile, and only the expiry
    // moves, to 120 s from now.
    http->replies = {answer(304, {}, {{"Cache-Control", "max-age=120"}})};
    EXPECT_EQ(bytesText(settle(fetcher->getTile(5, 1, 0))), "stale");
    EXPECT_EQ(headerOf(http->requests[0], "If-None-Match"), "\"s1\"");
    // A 304 counts as a success and so clears the back-off.
    EXPECT_EQ(fetcher->backoff(), std::nullopt);
    const auto renewed = stored("5/1/0");
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->expires, clock.now + 120s);
    EXPECT_EQ(renewed->etag, "\"s1\"");
    // The load is reported as coming from the network although the bytes were read from the disk,
    // because a request was made.
    EXPECT_EQ(hub.loads.back(), (RecordingHub::Load{MapProvider::arcgis, true}));

    // With the network off only fresh stored tiles appear.
    clock.advance(121s);
    fetcher->setNetworkOff(true);
    EXPECT_EQ(bytesText(settle(fetcher->getTile(5, 0, 0))), "forever");
    // At 121 s the 120 s renewal has run out. Unlike during a block, a stale tile is not shown
    // while the network is off, and the request count stays at the one revalidation.
    EXPECT_EQ(settle(fetcher->getTile(5, 1, 0)), std::nullopt);
    EXPECT_EQ(http->requests.size(), 1u);
}

TEST_F(ArcgisTileFetcherTest, AtMostFourRequestsRunAndOneTileIsAskedOnce) {
    auto fetcher = makeFetcher();
    http->holdReplies = true;
    std::vector<framework::Future<std::optional<TileBytes>>> results;
    // Five different tiles, then the first one again. Four requests go out and one waits; the
    // repeat joins the running request for its tile and is not counted as waiting.
    for (int x = 0; x < 5; ++x) results.push_back(fetcher->getTile(6, x, 0));
    results.push_back(fetcher->getTile(6, 0, 0));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return http->held.size() == 4; }));
    // Extra turns give a wrongly started fifth request the chance to show itself before the count
    // is checked.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(http->held.size(), 4u);
    EXPECT_EQ(fetcher->waitingRequests(), 1);
    // The first held request is the one for column 0, so answering it must also complete the
    // repeated call, results[5].
    http->held[0].complete(answer(200, kPng, {{"Content-Type", "image/png"}}));
    EXPECT_EQ(bytesText(settle(results[5])), kPng);
    // The freed slot lets the waiting fifth tile start.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return http->held.size() == 5; }));
    for (auto& held : http->held) held.complete(answer(404));
    // All futures have to finish before the slot count is read, as a slot is held until its
    // request is done.
    for (const auto& result : results) settle(result);
    EXPECT_EQ(fetcher->activeRequests(), 0);
}

// What the map view draws of an ArcGIS tile: the tile's bytes decoded, or the failure "no tile"
// wherever the fetcher gives none (outside the world, no tile there, an error answer).
TEST_F(ArcgisTileFetcherTest, TheMapViewsImageOfATileIsTheDecodedTileOrNoTile) {
    auto fetcher = makeFetcher();
    EXPECT_EQ(tileImageFailure(FetchedTileImage{fetcher, 25, 0, 0}.load()), "no tile");
    EXPECT_TRUE(http->requests.empty());

    // A real picture is needed here, since load decodes the bytes.
    const std::string png = plainTilePng(Qt::darkBlue);
    // The replies are used in this order, and it matters: the 404 starts no back-off, so the third
    // tile is still requested, whereas the 498 error would block whatever followed it.
    http->replies = {answer(200, png, {{"Content-Type", "image/png"}}), answer(404),
                     answer(200, R"({"error":{"code":498}})", {{"Content-Type", "application/json"}})};
    const auto shown = FetchedTileImage{fetcher, 3, 1, 2}.load();
    // An assertion that stops the test, because value() below can only be read from a load that
    // succeeded.
    ASSERT_EQ(tileImageFailure(shown), "<no failure>");
    EXPECT_EQ(shown.value().size(), QSize(256, 256));
    EXPECT_EQ(shown.value().pixelColor(100, 100), QColor(Qt::darkBlue));
    EXPECT_EQ(tileImageFailure(FetchedTileImage{fetcher, 3, 2, 2}.load()), "no tile");
    EXPECT_EQ(tileImageFailure(FetchedTileImage{fetcher, 3, 3, 2}.load()), "no tile");
    EXPECT_EQ(http->requests.size(), 3u);
}

}  // namespace
