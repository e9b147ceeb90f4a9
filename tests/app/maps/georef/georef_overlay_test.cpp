// The overlay's native zoom, the ground overlay's wrapped bounds and the detail tile cache, and
// the refusal of a source preview the plug-in would refuse for its size.
#include "maps/georef/georef_overlay.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "maps/georef/georef_map_list.h"
#include "maps/sources/map_native_call.h"

using namespace quillmark;
using namespace quillmark::georef;

TEST(OverlayNativeZoom, SquareOverlayNearDhaka) {
    // 0.01 degrees high and wide around 23.8: the ground width is below the height, so the
    // overlay is about 3748 pixels wide.
    const auto zoom = overlayNativeZoom(geoBounds(23.805, 23.795, 90.405, 90.395), 1.0);
    ASSERT_TRUE(zoom.has_value());
    EXPECT_NEAR(*zoom, 19.01, 0.01);
    // A higher pixel ratio needs less zoom.
    const auto sharp = overlayNativeZoom(geoBounds(23.805, 23.795, 90.405, 90.395), 2.0);
    ASSERT_TRUE(sharp.has_value());
    EXPECT_NEAR(*zoom - *sharp, 1.0, 1e-9);
}

TEST(OverlayNativeZoom, NoWidthNoZoom) {
    EXPECT_FALSE(overlayNativeZoom(geoBounds(24, 23, 90, 90), 1.0).has_value());
    EXPECT_FALSE(overlayNativeZoom(geoBounds(24, 23, 89, 90), 1.0).has_value());
}

TEST(GroundOverlayBounds, ClampsLatitudesAndWrapsLongitudes) {
    const maps::GeoBounds b = groundOverlayBounds(geoBounds(95, -91, 181, 179.5));
    EXPECT_DOUBLE_EQ(northOf(b), 90);
    EXPECT_DOUBLE_EQ(southOf(b), -90);
    EXPECT_DOUBLE_EQ(eastOf(b), -179);
    EXPECT_DOUBLE_EQ(westOf(b), 179.5);
    // The edges themselves stay.
    const maps::GeoBounds edge = groundOverlayBounds(geoBounds(10, 0, 180, -180));
    EXPECT_DOUBLE_EQ(eastOf(edge), 180);
    EXPECT_DOUBLE_EQ(westOf(edge), -180);
}

TEST(DetailTileCache, AnswersOnlyForItsKeyAndKeepsTheNewest64) {
    GeorefInputSnapshot key{{{1, 2}, {3, 4}}, {{23, 90}, {23.1, 90.1}}, {}, 100, 80};
    GeorefInputSnapshot other = key;
    other.options.clear = 60;
    DetailTileCache cache;
    cache.put(key, 1, 1, 16, {1});  // no key yet: ignored
    EXPECT_EQ(cache.size(), 0u);
    cache.resetTo(key);
    for (int i = 0; i < 70; ++i) cache.put(key, i, 0, 16, {static_cast<std::uint8_t>(i)});
    EXPECT_EQ(cache.size(), kDetailTileCacheLimit);
    EXPECT_FALSE(cache.get(key, 0, 0, 16).has_value());
    // Reading tile 6 makes it the newest, so the next put drops tile 7 instead.
    ASSERT_TRUE(cache.get(key, 6, 0, 16).has_value());
    cache.put(key, 100, 0, 16, {9});
    EXPECT_TRUE(cache.get(key, 6, 0, 16).has_value());
    EXPECT_FALSE(cache.get(key, 7, 0, 16).has_value());
    EXPECT_FALSE(cache.get(other, 6, 0, 16).has_value());
    cache.put(other, 5, 5, 16, {1});
    EXPECT_FALSE(cache.get(key, 5, 5, 16).has_value());
    // The same key keeps the tiles; another key empties the cache.
    cache.resetTo(key);
    EXPECT_EQ(cache.size(), kDetailTileCacheLimit);
    cache.resetTo(other);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.get(other, 6, 0, 16).has_value());
}

TEST(GeorefSourcePreview, ATiffOverTheNativeLimitIsRefusedWithoutACall) {
    // The plug-in refuses TIFF bytes over 128 MB; they are not copied into a call to hear so.
    std::vector<std::uint8_t> bytes(mapsources::kNativeTiffSourceLimit + 1, 0);
    bytes[0] = bytes[1] = 'I';
    bytes[2] = 42;
    int calls = 0;
    const mapsources::MapNativeCall call = [&](const std::string&,
                                               const embedding::EncodableValue&) {
        ++calls;
        return framework::Future<embedding::EncodableValue>::failed(
            std::make_exception_ptr(std::runtime_error("unexpected")));
    };
    const auto refused = georefSourcePreview(bytes, false, call);
    ASSERT_TRUE(refused.isCompleted());
    ASSERT_TRUE(refused.hasError());
    try {
        std::rethrow_exception(refused.error());
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "TIFF source exceeds 128 MB");
    }
    EXPECT_EQ(calls, 0);
    // As a PDF the same bytes go to the plug-in, which judges them itself.
    (void)georefSourcePreview(bytes, true, call);
    EXPECT_EQ(calls, 1);
}
