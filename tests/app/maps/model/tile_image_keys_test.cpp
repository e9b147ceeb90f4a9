// The map view's tile image keys: equality by source identity and generation, hashing, and
// loading (decoded tiles, the failures of base-map tiles without bytes, the transparent image of
// overlay positions without a tile); the overlay slot's generation.
#include "maps/model/tile_image_keys.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <map>
#include <unordered_set>

#include "maps/model/overlay_tile_slot.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::maps;
using quillmark::testing::ensureCoreApp;
using quillmark::testing::pumpUntil;

namespace {

// Encodes a one-colour image in memory. PNG is lossless, so tests can compare size and colour
// exactly after decoding.
TileBytes pngOf(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray encoded;
    // The buffer writes into encoded through a pointer, so encoded is declared first and outlives
    // it. It must be open for writing before the save, and the format is named because there is no
    // file name to take it from.
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return TileBytes(encoded.begin(), encoded.end());
}

// These bytes are present but lack the PNG signature, so they reach the decoder and fail there,
// unlike a missing tile or an empty list.
const TileBytes kBroken = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};

// A base-map fetcher with tiles keyed "z/x/y"; answers none for the others.
template <class Base>
class ScriptedFetcher : public Base {
  public:
    std::map<std::string, TileBytes> tiles;
    // Holds the keys in the order of the calls, including those that found no tile.
    std::vector<std::string> asked;

    framework::Future<std::optional<TileBytes>> getTile(int zoom, int x, int y) override {
        const std::string key = PreparedTileProvider::tileKey(zoom, x, y);
        asked.push_back(key);
        auto it = tiles.find(key);
        // A missing tile is a completed future holding no value, not a failed one, so any error
        // text a test sees comes from the image key and not from this fetcher.
        if (it == tiles.end()) return framework::readyFuture(std::optional<TileBytes>());
        return framework::readyFuture(std::optional<TileBytes>(it->second));
    }
};
using GoogleFetcher = ScriptedFetcher<GoogleTileBytesSource>;
using ArcgisFetcher = ScriptedFetcher<ArcgisTileBytesSource>;

// Awaits the load: the image, or the failure's text.
struct Loaded {
    std::optional<QImage> image;
    std::string error;
};
// Runs the event loop until the future completes, then turns its outcome into data. A failed
// future throws from value(), and the catch keeps the message, so a test can check either outcome
// without its own try block.
Loaded await(framework::Future<QImage> future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    Loaded loaded;
    try {
        loaded.image = future.value();
    } catch (const std::exception& e) {
        loaded.error = e.what();
    }
    return loaded;
}

void expectTransparentPixel(const Loaded& loaded) {
    // This assertion leaves only the helper, not the calling test, but it does so before the empty
    // optional would be dereferenced.
    ASSERT_TRUE(loaded.image) << loaded.error;
    EXPECT_EQ(loaded.image->size(), QSize(1, 1));
    // An image without an alpha channel reports its pixels as opaque, so the channel is checked
    // before the alpha value.
    EXPECT_TRUE(loaded.image->hasAlphaChannel());
    EXPECT_EQ(qAlpha(loaded.image->pixel(0, 0)), 0);
}

class TileImageKeysTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
};

}  // namespace

TEST_F(TileImageKeysTest, BaseMapKeysAreEqualOnlyForTheSameFetcherObjectAndPosition) {
    auto google = std::make_shared<GoogleFetcher>();
    auto twin = std::make_shared<GoogleFetcher>();  // same contents, another object
    struct Case {
        GoogleTileImageKey a;
        GoogleTileImageKey b;
        bool equal;
    };
    // After the equal pair, each row changes one part: the fetcher object, the zoom, x, then y.
    const Case cases[] = {
        {{google, 5, 1, 2}, {google, 5, 1, 2}, true},
        {{google, 5, 1, 2}, {twin, 5, 1, 2}, false},
        {{google, 5, 1, 2}, {google, 6, 1, 2}, false},
        {{google, 5, 1, 2}, {google, 5, 2, 2}, false},
        {{google, 5, 1, 2}, {google, 5, 1, 3}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        // Inserting both keys tests hash and equality together: equal keys must collapse into one
        // entry, as a cache would need.
        std::unordered_set<GoogleTileImageKey, TileImageKeyHash> cache{c.a, c.b};
        EXPECT_EQ(cache.size(), c.equal ? 1u : 2u);
    }

    auto arcgis = std::make_shared<ArcgisFetcher>();
    EXPECT_EQ(ArcgisTileImageKey(arcgis, 3, 4, 5), ArcgisTileImageKey(arcgis, 3, 4, 5));
    // The second fetcher is as empty as the first, which is still alive, so only their addresses
    // tell them apart.
    EXPECT_NE(ArcgisTileImageKey(arcgis, 3, 4, 5),
              ArcgisTileImageKey(std::make_shared<ArcgisFetcher>(), 3, 4, 5));
}

TEST_F(TileImageKeysTest, OverlayKeysCompareProviderIdentityAndLayerKeysAlsoTheGeneration) {
    auto provider = std::make_shared<PreparedTileProvider>();
    auto other = std::make_shared<PreparedTileProvider>();
    EXPECT_EQ(OverlayTileImageKey(provider, 4, 1, 1), OverlayTileImageKey(provider, 4, 1, 1));
    EXPECT_NE(OverlayTileImageKey(provider, 4, 1, 1), OverlayTileImageKey(other, 4, 1, 1));
    EXPECT_NE(OverlayTileImageKey(provider, 4, 1, 1), OverlayTileImageKey(provider, 4, 1, 0));

    struct Case {
        LayerTileImageKey a;
        LayerTileImageKey b;
        bool equal;
    };
    // The last number is the generation. The second row differs in nothing else, and the third
    // shows that equal generations do not make keys of two providers equal.
    const Case cases[] = {
        {{provider, 4, 1, 1, 0}, {provider, 4, 1, 1, 0}, true},
        {{provider, 4, 1, 1, 0}, {provider, 4, 1, 1, 1}, false},
        {{provider, 4, 1, 1, 2}, {other, 4, 1, 1, 2}, false},
        {{provider, 4, 1, 1, 0}, {provider, 3, 1, 1, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        std::unordered_set<LayerTileImageKey, TileImageKeyHash> cache{c.a, c.b};
        EXPECT_EQ(cache.size(), c.equal ? 1u : 2u);
    }
}

TEST_F(TileImageKeysTest, MemoryKeysCompareTheByteListObjectNotItsContents) {
    auto bytes = std::make_shared<const TileBytes>(pngOf(2, 2, Qt::red));
    // Copies the bytes into a second object, so both keys would decode to the same picture and
    // still must differ.
    auto sameContents = std::make_shared<const TileBytes>(*bytes);
    EXPECT_EQ(MemoryImageKey(bytes), MemoryImageKey(bytes));
    EXPECT_NE(MemoryImageKey(bytes), MemoryImageKey(sameContents));
    // Three keys over two byte lists leave two entries, since the repeated key is dropped.
    std::unordered_set<MemoryImageKey, TileImageKeyHash> cache{
        MemoryImageKey(bytes), MemoryImageKey(bytes), MemoryImageKey(sameContents)};
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(TileImageKeysTest, TheSharedTransparentPngIsOneFullyTransparentPixel) {
    const TileBytes& png = transparentTilePng();
    // Equal addresses show that each call returns the same stored bytes and not a fresh copy.
    EXPECT_EQ(&png, &transparentTilePng());
    // Stops the test if the bytes are too few, so that the indexed reads of the signature letters
    // stay in range.
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
    EXPECT_EQ(png[3], 'G');
    const auto image = decodeTileImage(png);
    expectTransparentPixel(Loaded{image, {}});
}

TEST_F(TileImageKeysTest, BaseMapTilesDecodeOrFailWithTheirOwnTexts) {
    auto google = std::make_shared<GoogleFetcher>();
    google->tiles["7/10/20"] = pngOf(256, 256, Qt::green);
    google->tiles["7/10/21"] = kBroken;
    auto arcgis = std::make_shared<ArcgisFetcher>();
    // The sides are unequal on purpose: the size checked later must come from the decoded bytes,
    // not from a fixed tile size.
    arcgis->tiles["7/10/20"] = pngOf(256, 128, Qt::blue);

    const Loaded tile = await(GoogleTileImageKey(google, 7, 10, 20).load());
    ASSERT_TRUE(tile.image) << tile.error;
    EXPECT_EQ(tile.image->size(), QSize(256, 256));
    EXPECT_EQ(QColor(tile.image->pixel(5, 5)), QColor(Qt::green));
    // The last key asked for shows that the image key passes zoom, x and y on in that order.
    EXPECT_EQ(google->asked.back(), "7/10/20");

    // Tile 7/10/22 was never stored, and the next line has no fetcher at all; both must end in the
    // same text.
    EXPECT_EQ(await(GoogleTileImageKey(google, 7, 10, 22).load()).error, "no Google tile");
    EXPECT_EQ(await(GoogleTileImageKey(nullptr, 7, 10, 20).load()).error, "no Google tile");
    // Here bytes were found but do not decode. The test asks only for some error text and leaves
    // its wording open.
    const Loaded broken = await(GoogleTileImageKey(google, 7, 10, 21).load());
    EXPECT_FALSE(broken.image);
    EXPECT_FALSE(broken.error.empty());

    const Loaded arcTile = await(ArcgisTileImageKey(arcgis, 7, 10, 20).load());
    ASSERT_TRUE(arcTile.image) << arcTile.error;
    EXPECT_EQ(arcTile.image->size(), QSize(256, 128));
    EXPECT_EQ(await(ArcgisTileImageKey(arcgis, 7, 11, 20).load()).error, "no tile");
}

TEST_F(TileImageKeysTest, OverlayPositionsWithoutATileShowTheTransparentPixel) {
    auto provider = std::make_shared<PreparedTileProvider>();
    // The same position is stored at two zooms in different colours, so the colour of a loaded
    // tile tells which zoom was looked up.
    provider->put(0, 3, 4, pngOf(512, 512, Qt::yellow));
    provider->put(9, 3, 4, pngOf(512, 512, Qt::red));

    // The prepared provider answers the stored bytes at 512 x 512, or the no-tile marker; a
    // missing zoom looks up zoom 0.
    auto found = provider->getTile(3, 4, std::nullopt);
    ASSERT_TRUE(found.isCompleted());
    EXPECT_EQ(found.value().width, kProviderTileSize);
    EXPECT_TRUE(found.value().data.has_value());
    // The provider's getTile takes x and y before the zoom, while put and the image keys take the
    // zoom first. This asks for x 4, y 4 at zoom 9, where nothing is stored.
    EXPECT_TRUE(provider->getTile(4, 4, 9).value().isNone());

    const Loaded overlayTile = await(OverlayTileImageKey(provider, 9, 3, 4).load());
    ASSERT_TRUE(overlayTile.image) << overlayTile.error;
    EXPECT_EQ(overlayTile.image->size(), QSize(512, 512));
    EXPECT_EQ(QColor(overlayTile.image->pixel(0, 0)), QColor(Qt::red));

    // Zoom 9 has a tile, but not at 5, 5. For overlays such a gap is a normal result that loads as
    // an image, where a base-map key would fail.
    expectTransparentPixel(await(OverlayTileImageKey(provider, 9, 5, 5).load()));
    expectTransparentPixel(await(LayerTileImageKey(provider, 2, 0, 0, 3).load()));
    const Loaded layerTile = await(LayerTileImageKey(provider, 0, 3, 4, 1).load());
    ASSERT_TRUE(layerTile.image);
    EXPECT_EQ(QColor(layerTile.image->pixel(0, 0)), QColor(Qt::yellow));
}

TEST_F(TileImageKeysTest, MemoryImagesThatDoNotDecodeShowTheTransparentPixel) {
    auto good = std::make_shared<const TileBytes>(pngOf(48, 40, Qt::red));
    const Loaded icon = await(MemoryImageKey(good).load());
    ASSERT_TRUE(icon.image);
    EXPECT_EQ(icon.image->size(), QSize(48, 40));

    // Broken bytes, an empty list and a null pointer all end in the same transparent pixel, so a
    // bad icon never surfaces as a failed load.
    expectTransparentPixel(
        await(MemoryImageKey(std::make_shared<const TileBytes>(kBroken)).load()));
    expectTransparentPixel(await(MemoryImageKey(std::make_shared<const TileBytes>()).load()));
    expectTransparentPixel(await(MemoryImageKey(nullptr).load()));
}

TEST_F(TileImageKeysTest, ANewProviderRaisesTheSlotGenerationSoOldKeysNoLongerMatch) {
    auto first = std::make_shared<PreparedTileProvider>();
    auto second = std::make_shared<PreparedTileProvider>();
    OverlayTileSlot slot(first);
    int resets = 0;
    // Counts the reset signals, so the test can tell a change of generation from a notification to
    // listeners.
    slot.reset().addListener([&] { ++resets; });
    EXPECT_EQ(slot.generation(), 0);
    // This key keeps generation 0 while the slot moves on, which is what later makes it stale.
    const LayerTileImageKey before = slot.keyFor(6, 1, 2);

    slot.setProvider(first);  // the same object: nothing to reload
    EXPECT_EQ(slot.generation(), 0);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(slot.keyFor(6, 1, 2), before);

    // Another provider object raises the generation from 0 to 1 and signals once, even though both
    // providers are empty.
    slot.setProvider(second);
    EXPECT_EQ(slot.generation(), 1);
    EXPECT_EQ(resets, 1);
    EXPECT_NE(slot.keyFor(6, 1, 2), before);
    EXPECT_EQ(slot.keyFor(6, 1, 2).provider(), second);

    // Clearing the overlay's tiles keeps the provider but still outdates every key.
    const LayerTileImageKey cleared = slot.keyFor(6, 1, 2);
    // The generation goes from 1 to 2 with the provider unchanged, so the generation alone makes
    // the earlier key differ.
    slot.clear();
    EXPECT_EQ(slot.generation(), 2);
    EXPECT_EQ(resets, 2);
    EXPECT_NE(slot.keyFor(6, 1, 2), cleared);
}
