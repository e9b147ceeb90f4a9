// The pure pieces of the map sources: the orientation table, the reduction, tile strips (rows
// decoded once, tile by tile otherwise), crops, the straight-alpha conversion, the TIFF export
// bands, ids, temporary files and the cancellation list. Images come from a recording decoder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_primitives.h"
#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/map_tiff_export.h"
#include "plugin/imaging/map_tile_rendering.h"
#include "plugin/imaging/png_readers.h"
#include "plugin/imaging/tiff_io.h"
#include "private_temp_folder.h"
#include "tests/plugin/imaging/fake_region_image.h"
#include "tests/plugin/imaging/imaging_fixtures.h"

namespace quillmark::test {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

// Runs the action and answers the text of what it threw. The "(no error)" answer lets one table
// hold refused and accepted requests side by side. Anything not derived from std::exception passes
// through to the test framework.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Reads four bytes at (y * width + x) * 4. There is no range check, so callers assert the
// picture's size first or use coordinates they know to be inside.
std::array<uint8_t, 4> pixelAt(const RgbaImage& image, int32_t x, int32_t y) {
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// Builds a tile as it arrives in a request: left, top, right, bottom, then output width and
// height. The edges are untyped values so that a test can pass doubles, 64-bit integers or text in
// their place.
EncodableValue tile(EncodableValue l, EncodableValue t, EncodableValue r, EncodableValue b,
                    int32_t w, int32_t h) {
    return EncodableValue(EncodableList{l, t, r, b, EncodableValue(w), EncodableValue(h)});
}

EncodableValue intTile(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t h) {
    return tile(EncodableValue(l), EncodableValue(t), EncodableValue(r), EncodableValue(b), w, h);
}

bool sameRect(const PixelRect& a, const PixelRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// --- Orientation and reduction ----------------------------------------------------------------

TEST(MapRendering, StoredRectangleFollowsEveryOrientation) {
    // The rectangle is 100 x 50 and lies off centre in an uneven sheet, so a swapped axis or a
    // wrong mirror gives different numbers. With orientation 6 the shown columns 10 to 110 become
    // the stored rows 2890 to 2990, counted from the bottom, and the shown rows 20 to 70 become
    // the stored columns 20 to 70. The values 0 and 9 lie outside the defined range and behave
    // like 1.
    const PixelRect shown{10, 20, 110, 70};
    const int32_t w = 4000;
    const int32_t h = 3000;
    const struct {
        int32_t orientation;
        PixelRect stored;
    } cases[] = {
        {0, {10, 20, 110, 70}},         {1, {10, 20, 110, 70}},
        {2, {w - 110, 20, w - 10, 70}}, {3, {w - 110, h - 70, w - 10, h - 20}},
        {4, {10, h - 70, 110, h - 20}}, {5, {20, 10, 70, 110}},
        {6, {20, h - 110, 70, h - 10}}, {7, {w - 70, h - 110, w - 20, h - 10}},
        {8, {w - 70, 10, w - 20, 110}}, {9, {10, 20, 110, 70}},
    };
    for (const auto& c : cases) {
        const PixelRect got = storedRectangle(shown, c.orientation, w, h);
        EXPECT_TRUE(sameRect(got, c.stored))
            << "orientation " << c.orientation << ": " << got.left << "," << got.top << ","
            << got.right << "," << got.bottom;
    }
}

// Both sides must still cover the output after the division, and a fraction does not count. For
// 4096 to 1000, 4 leaves 1024 while 8 would leave 512. The pair 1023 and 1024 marks the edge for
// an output of 512: half of 1023 falls short, half of 1024 just reaches it. In 4096 x 1024 the
// height holds the reduction at 2 although the width would allow 8.
TEST(MapRendering, ReductionIsTheLargestPowerOfTwoThatStillCovers) {
    const struct {
        int64_t w, h;
        int32_t outW, outH, reduction;
    } cases[] = {
        {8192, 8192, 512, 512, 16},  {1000, 1000, 600, 600, 1}, {2048, 100, 512, 512, 1},
        {4096, 4096, 1000, 1000, 4}, {4096, 1024, 512, 512, 2}, {1023, 5000, 512, 10, 1},
        {1024, 5000, 512, 10, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseReduction(c.w, c.h, c.outW, c.outH), c.reduction)
            << c.w << "x" << c.h << " -> " << c.outW << "x" << c.outH;
    }
}

TEST(MapRendering, OrientationSixReadsStoredColumnsAndBottomRows) {
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(4000, 3000, 6, calls);
    // The stored sheet is 4000 x 3000; a quarter turn swaps the sides of what is shown.
    EXPECT_EQ(source->width, 3000);
    EXPECT_EQ(source->height, 4000);
    const RgbaImage image = renderMapTileRegion(*source, {0, 0, 100, 50}, 100, 50, 2048);
    ASSERT_EQ(calls->size(), 1u);
    // Shown columns 0 to 100 are the last 100 stored rows, 3000 - 100 = 2900 to 3000, and shown
    // rows 0 to 50 are stored columns 0 to 50. The decoder is asked for the stored rectangle, 50
    // wide and 100 high, and the turn comes afterwards.
    EXPECT_TRUE(sameRect(calls->front().rect, {0, 2900, 50, 3000}));
    EXPECT_EQ(calls->front().reduction, 1);
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 50);
    // Shown pixel (x, y) is stored pixel (y, 2999 - x): turned a quarter clockwise.
    for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {0, 49}, {37, 21}}) {
        // The points include three corners and one inner pixel off the diagonal, so a turn the
        // wrong way or a plain transpose cannot match them all.
        const auto expected = coordinatePixel(y, 2999 - x);
        EXPECT_EQ(pixelAt(image, x, y), expected) << x << "," << y;
    }
}

TEST(MapRendering, LargeSheetDecodesAtSixteenth) {
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(10000, 10000, 1, calls);
    const RgbaImage image = renderMapTileRegion(*source, {0, 0, 8192, 8192}, 512, 512, 2048);
    ASSERT_EQ(calls->size(), 1u);
    // 8192 / 512 = 16, so the decoder delivers the output size itself and no scaling is left to
    // do.
    EXPECT_EQ(calls->front().reduction, 16);
    EXPECT_EQ(image.width, 512);
    // At one sixteenth, output pixel (3, 2) stands for stored pixel (3 * 16, 2 * 16) = (48, 32).
    EXPECT_EQ(pixelAt(image, 3, 2), coordinatePixel(48, 32));
}

TEST(MapRendering, RectangleBeyondTheEdgeIsCutAndScaledToTheFullOutput) {
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(4000, 3000, 1, calls);
    // The rectangle is 200 x 200, but only 3900 to 4000 across and 0 to 100 down lie on the sheet.
    // That 100 x 100 part is stretched over all 64 x 64 output pixels, so the scale differs from
    // what the request alone suggests.
    const RgbaImage image = renderMapTileRegion(*source, {3900, -100, 4100, 100}, 64, 64, 2048);
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_TRUE(sameRect(calls->front().rect, {3900, 0, 4000, 100}));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 64);
    // No transparent border: the part inside fills the whole tile.
    EXPECT_EQ(pixelAt(image, 63, 63)[3], 255);
    EXPECT_EQ(pixelAt(image, 0, 0)[3], 255);
}

// Bad output sizes and empty or reversed rectangles are refused with one message, and rectangles
// that miss the image with another. Right and bottom edges are exclusive, so a rectangle ending at
// (0, 0) touches nothing, and one starting at column 400 of a 400-wide image is outside. The last
// row spans the whole int32 range, whose width does not fit in 32 bits, and must still be cut down
// to the 400 columns that exist.
TEST(MapRendering, RefusedRequestsAndTheDecoderComesBack) {
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(400, 300, 1, calls);
    const struct {
        PixelRect rect;
        int32_t outW, outH, limit;
        const char* message;
    } cases[] = {
        {{0, 0, 100, 100}, 0, 10, 2048, "Failed requirement."},
        {{0, 0, 100, 100}, 10, -1, 2048, "Failed requirement."},
        {{0, 0, 100, 100}, 600, 10, 500, "Failed requirement."},
        {{50, 0, 50, 100}, 10, 10, 2048, "Failed requirement."},
        {{0, 100, 10, 90}, 10, 10, 2048, "Failed requirement."},
        {{400, 0, 500, 100}, 10, 10, 2048, "rectangle is outside the image"},
        {{-100, -100, 0, 0}, 10, 10, 2048, "rectangle is outside the image"},
        {{INT32_MIN, 0, INT32_MAX, 10}, 10, 10, 2048, "(no error)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { renderMapTileRegion(*source, c.rect, c.outW, c.outH, c.limit); }),
                  c.message)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    // Just the accepted request reached the decoder; the refused ones were turned away before
    // decoding.
    EXPECT_EQ(calls->size(), 1u);

    // The cast relies on fakeImageSource having put a FakeRegionImage into the source; it gives
    // the test the switch that makes decoding fail.
    auto* decoder = static_cast<FakeRegionImage*>(source->decoders.front().get());
    decoder->fail = true;
    EXPECT_EQ(errorOf([&] {
                  renderMapTileRegion(*source, {0, 0, 10, 10}, 10, 10, 2048);
              }),
              "Image tile decode failed");
    // A failed decode must still hand its decoder back. Otherwise the source would have one fewer
    // for each failure, and here none at all.
    EXPECT_EQ(source->freeDecoderCount(), 1u);
}

// --- Tile strips ----------------------------------------------------------------------------

EncodableList rowOf(int count, int32_t tileWidth) {
    EncodableList tiles;
    // Each tile's right edge is the next one's left, and all share top 0 and height 512, which
    // makes them one unbroken row. Output sizes equal the source sizes, so nothing is scaled.
    for (int i = 0; i < count; ++i) {
        tiles.push_back(intTile(i * tileWidth, 0, (i + 1) * tileWidth, 512, tileWidth, 512));
    }
    return tiles;
}

// Four tiles of 512 are 2048 columns together, which is still decoded as one picture. Five would
// be 2560 and are decoded separately. The last argument picks the reply: true gives a map with raw
// pixels and the size, false gives the bytes of a PNG.
TEST(MapTileStrip, FourTilesInARowAreDecodedOnceFiveOneByOne) {
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(4096, 1024, 1, calls);
    const EncodableValue four = renderTileStrip(*source, rowOf(4, 512), true);
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_TRUE(sameRect(calls->front().rect, {0, 0, 2048, 512}));
    const auto& entries = four.as<EncodableList>();
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The entries keep the order of the request, and each carries its own cut of the shared
        // picture, not a view of the whole row.
        const auto* pixels = embedding::findStringKey(entries[i], "pixels");
        ASSERT_NE(pixels, nullptr);
        const auto& bytes = pixels->as<std::vector<uint8_t>>();
        ASSERT_EQ(bytes.size(), 512u * 512u * 4u);
        // The first pixel of tile i is stored column 512 i.
        const auto expected = coordinatePixel(static_cast<int32_t>(i) * 512, 0);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin())) << i;
        EXPECT_EQ(*embedding::findStringKey(entries[i], "width"), EncodableValue(int32_t{512}));
    }

    // The counter starts again from zero, so the five below belong to the second strip alone.
    calls->clear();
    const EncodableValue five = renderTileStrip(*source, rowOf(5, 512), false);
    EXPECT_EQ(calls->size(), 5u);
    ASSERT_EQ(five.as<EncodableList>().size(), 5u);
    for (const EncodableValue& entry : five.as<EncodableList>()) {
        const auto* png = entry.getIf<std::vector<uint8_t>>();
        ASSERT_NE(png, nullptr);
        ASSERT_GT(png->size(), 8u);
        // The second byte of the PNG signature is the letter P, which is enough to tell a PNG from
        // raw pixels here.
        EXPECT_EQ((*png)[1], 'P');
    }
}

TEST(MapTileStrip, RowsWithGapsOrOverlapsOrUnevenTilesAreRenderedTileByTile) {
    const struct {
        const char* name;
        EncodableList tiles;
        size_t decodes;
    } cases[] = {
        {"gap", {intTile(0, 0, 256, 256, 256, 256), intTile(300, 0, 556, 256, 256, 256)}, 2},
        {"overlap", {intTile(0, 0, 256, 256, 256, 256), intTile(200, 0, 456, 256, 256, 256)}, 2},
        {"other top", {intTile(0, 0, 256, 256, 256, 256), intTile(256, 1, 512, 256, 256, 256)}, 2},
        {"other height",
         {intTile(0, 0, 256, 256, 256, 256), intTile(256, 0, 512, 256, 256, 128)},
         2},
        {"row", {intTile(0, 0, 256, 256, 256, 256), intTile(256, 0, 512, 256, 128, 256)}, 1},
        {"wider than 2048", rowOf(3, 700), 3},
        {"fractional edges",
         {tile(EncodableValue(0.9), EncodableValue(0.0), EncodableValue(255.2),
               EncodableValue(int64_t{256}), 256, 256),
          intTile(256, 0, 512, 256, 256, 256)},
         1},
    };
    for (const auto& c : cases) {
        // A new source for each case keeps the decode counts apart.
        auto calls = std::make_shared<std::vector<DecodeCall>>();
        auto source = fakeImageSource(4096, 1024, 1, calls);
        const EncodableValue entries = renderTileStrip(*source, c.tiles, true);
        EXPECT_EQ(calls->size(), c.decodes) << c.name;
        EXPECT_EQ(entries.as<EncodableList>().size(), c.tiles.size()) << c.name;
    }
}

// The answer depends on how the strip is drawn. Tiles rendered one by one fail one by one, and a
// tile that misses the image leaves a null in its place, so the positions still match the request.
// A row is one rendering, so when it lies wholly outside there is nothing to cut tiles from and
// the strip fails.
TEST(MapTileStrip, TileOutsideTheImageIsNullWhileAWholeRowOutsideFails) {
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(1000, 1000, 1, calls);
    // The wide gap between the two tiles forces them to be rendered separately.
    const EncodableValue entries = renderTileStrip(
        *source, {intTile(0, 0, 100, 100, 64, 64), intTile(5000, 0, 5100, 100, 64, 64)}, true);
    const auto& list = entries.as<EncodableList>();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].is<EncodableMap>());
    EXPECT_TRUE(list[1].isNull());

    // These two tiles touch, from 5000 to 5200, and so count as a row.
    EXPECT_EQ(errorOf([&] {
                  renderTileStrip(
                      *source,
                      {intTile(5000, 0, 5100, 100, 64, 64), intTile(5100, 0, 5200, 100, 64, 64)},
                      true);
              }),
              "rectangle is outside the image");
}

// The nine tiles are 576 columns in all, far below the width limit, so it is their number that is
// refused. Tiles that are too short fail at the first item that is not there: index 4 with four
// items, index 5 with five. The tile of zero output width is well formed as a list and gets past
// parsing, and is refused by the rendering's own size check.
TEST(MapTileStrip, MalformedStripsAreRefused) {
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(1000, 1000, 1, calls);
    const EncodableValue number(int32_t{1});
    const EncodableValue text("1");
    const struct {
        const char* name;
        EncodableList tiles;
        std::string message;
    } cases[] = {
        {"empty", {}, "Invalid tile strip"},
        {"nine", rowOf(9, 64), "Invalid tile strip"},
        {"not a list", {EncodableValue("0,0,1,1,1,1")}, "Invalid tile strip"},
        {"four items",
         {EncodableValue(EncodableList{number, number, number, number})},
         "Index 4 out of bounds for length 4"},
        {"five items",
         {EncodableValue(EncodableList{number, number, number, number, number})},
         "Index 5 out of bounds for length 5"},
        {"text item", {tile(number, text, number, number, 1, 1)}, "Invalid tile strip"},
        // Items 0 to 3 of every tile are read before item 4 of any.
        {"order",
         {EncodableValue(EncodableList{number, number, number, number}),
          tile(number, number, text, number, 1, 1)},
         "Invalid tile strip"},
        {"zero width row", {intTile(0, 0, 10, 10, 0, 10)}, "Failed requirement."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { renderTileStrip(*source, c.tiles, true); }), c.message) << c.name;
    }
    // None of these strips cost a decode.
    EXPECT_TRUE(calls->empty());
}

// The first three rows break several rules at once and name the one that must be reported first.
// At x = 95 a width of 10 ends at 105, past the 100 columns, and the height of 30 is too large as
// well, yet the width is what is reported. At x = 90 the same width ends exactly at 100 and is
// accepted, so the height is checked next: 21 fails and 20 passes.
TEST(MapTileStrip, CropChecksComeInOrder) {
    const RgbaImage image = makeRgbaImage(100, 20);
    const struct {
        int32_t x, w, h;
        const char* message;
    } cases[] = {
        {-1, 0, 0, "x must be >= 0"},
        {0, 0, 0, "width must be > 0"},
        {0, 10, 0, "height must be > 0"},
        {95, 10, 30, "x + width must be <= bitmap.width()"},
        {90, 10, 21, "y + height must be <= bitmap.height()"},
        {90, 10, 20, "(no error)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { cropBitmap(image, c.x, c.w, c.h); }), c.message) << c.x;
    }
    RgbaImage pattern = makeRgbaImage(4, 2);
    // Each byte holds its own index, so the expected crop can be read as byte positions.
    for (size_t i = 0; i < pattern.pixels.size(); ++i) pattern.pixels[i] = static_cast<uint8_t>(i);
    // A row of four pixels is 16 bytes. Columns 1 and 2 are bytes 4 to 11 of the first row and, 16
    // further on, 20 to 27 of the second.
    const RgbaImage crop = cropBitmap(pattern, 1, 2, 2);
    EXPECT_EQ(crop.pixels,
              (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 24, 25, 26, 27}));
}

// The PNG of columns cut where they lie is the PNG of their crop: an opaque crop of a row with
// alpha beside it is coded as RGB, a crop with one translucent pixel as RGBA; a rectangle that
// is not inside the picture is refused.
TEST(MapTileStrip, ColumnsAreCodedAsTheirCropIs) {
    RgbaImage row = makeRgbaImage(300, 40);
    for (int32_t y = 0; y < row.height; ++y) {
        for (int32_t x = 0; x < row.width; ++x) {
            uint8_t* p = row.pixels.data() + (size_t(y) * size_t(row.width) + size_t(x)) * 4;
            // Columns 0 to 199 are opaque; from 200 on alpha runs from 128 to 227 and never
            // reaches 255.
            const uint8_t alpha = x >= 200 ? uint8_t(128 + (x + y) % 100) : 255;
            p[0] = uint8_t(uint32_t(x * 7 + y) * alpha / 255);
            p[1] = uint8_t(uint32_t(x ^ (y * 3)) * alpha / 255);
            p[2] = uint8_t(uint32_t(y * 11) * alpha / 255);
            p[3] = alpha;
        }
    }
    // This pixel sits at column 150 of the last row, so a crop's colour type depends on whether it
    // takes in that column and that row.
    row.pixels[(size_t(39) * 300 + 150) * 4 + 3] = 254;  // one translucent pixel, bottom row
    row.pixels[(size_t(39) * 300 + 150) * 4 + 0] = 0;
    const struct {
        int32_t x, w, h;
        int colorType;
    } cases[] = {
        {0, 300, 40, 6}, {0, 150, 40, 2}, {0, 151, 40, 6}, {151, 49, 40, 2},
        {150, 1, 39, 2}, {150, 1, 40, 6}, {199, 2, 40, 6}, {299, 1, 1, 6},
        {37, 100, 17, 2},
    };
    // Colour type 2 is RGB and 6 is RGBA. Columns 0 to 149 are opaque, and one column more brings
    // in the translucent pixel. Column 150 alone is opaque for 39 rows and translucent with the
    // 40th. Columns 199 and 200 straddle the start of the translucent part. A choice made from the
    // whole row, or from the full height, would miss several of these.
    for (const auto& c : cases) {
        for (const PngEffort effort : {PngEffort::fast, PngEffort::compact}) {
            const std::vector<uint8_t> png = encodePngColumns(row, c.x, c.w, c.h, effort);
            // The comparison is of whole files, so the same filters and compression are required
            // too, not merely the same pixels.
            EXPECT_TRUE(png == encodePng(cropBitmap(row, c.x, c.w, c.h), effort))
                << c.x << " " << c.w << " " << c.h;
            EXPECT_EQ(test::decodePng(png).colorType, c.colorType) << c.x << " " << c.w;
        }
    }
    // The last two miss by one: columns 291 to 301 in a row of 300, and 41 rows out of 40. The
    // others are a negative start and an empty width or height.
    const struct {
        int32_t x, w, h;
    } outside[] = {{-1, 10, 10}, {0, 0, 10}, {0, 10, 0}, {291, 10, 40}, {0, 10, 41}};
    for (const auto& c : outside) {
        EXPECT_EQ(errorOf([&] { encodePngColumns(row, c.x, c.w, c.h, PngEffort::fast); }),
                  "PNG encode failed")
            << c.x << " " << c.w << " " << c.h;
    }
    // The buffer is one byte shorter than width * height * 4. The ten rows asked for are all
    // there, but the picture as a whole is checked, so it is refused anyway.
    RgbaImage inconsistent = row;
    inconsistent.pixels.pop_back();
    EXPECT_EQ(errorOf([&] { encodePngColumns(inconsistent, 0, 10, 10, PngEffort::fast); }),
              "PNG encode failed");
}

// A row of tiles asked for as PNGs gives each tile the PNG of its crop of the row, tiles of
// different widths included; a tile of no width fails the strip with the crop's own words.
TEST(MapTileStrip, ARowsPngTilesAreTheirCropsPngs) {
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(4096, 1024, 1, calls);
    // The output widths are 512, 288 and 512, together 1312, and equal the source widths. The row
    // starts at (100, 64), so an offset counted from the sheet's edge instead of the row's would
    // cut the wrong columns.
    const EncodableList tiles = {intTile(100, 64, 612, 576, 512, 512),
                                 intTile(612, 64, 900, 576, 288, 512),
                                 intTile(900, 64, 1412, 576, 512, 512)};
    const EncodableValue strip = renderTileStrip(*source, tiles, false);
    ASSERT_EQ(calls->size(), 1u);
    // This renders the same row again as one picture for comparison. It decodes a second time,
    // which is why the count is asserted before it.
    const RgbaImage picture = renderMapTileRegion(*source, {100, 64, 1412, 576}, 1312, 512, 2048);
    const auto& entries = strip.as<EncodableList>();
    ASSERT_EQ(entries.size(), 3u);
    // The left edge inside the row is the sum of the widths before it: 0, 512, then 800.
    int32_t x = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t width = i == 1 ? 288 : 512;
        const auto* png = entries[i].getIf<std::vector<uint8_t>>();
        ASSERT_NE(png, nullptr) << i;
        EXPECT_TRUE(*png == encodePng(cropBitmap(picture, x, width, 512), PngEffort::fast)) << i;
        x += width;
    }
    // The widths add up to 256 + 0, so the row itself can be rendered and the error comes later,
    // from cutting out the second tile. A strip of one such tile fails earlier, in the rendering,
    // with "Failed requirement." instead.
    EXPECT_EQ(errorOf([&] {
                  renderTileStrip(*source,
                                  {intTile(0, 0, 256, 256, 256, 256), intTile(256, 0, 256, 256, 0, 256)},
                                  false);
              }),
              "width must be > 0");
}

// --- Straight alpha -------------------------------------------------------------------------

TEST(MapAlpha, UnpremultiplyTable) {
    // The table is indexed by alpha * 256 + colour and holds colour * 255 / alpha, rounded. For
    // alpha 128 and colour 64 that is 127.5, which becomes 128. Row 0 is all zero, since a fully
    // transparent pixel has no colour to recover and the division would be by zero; row 255
    // changes nothing.
    const auto& table = unpremultiplyTable();
    EXPECT_EQ(table[128 * 256 + 64], 128);
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(table[c], 0) << c;
        EXPECT_EQ(table[255 * 256 + c], c) << c;
    }
    EXPECT_EQ(table[1 * 256 + 1], 255);
    EXPECT_EQ(table[1 * 256 + 200], 255);  // colour above alpha is clamped
    EXPECT_EQ(table[64 * 256 + 32], 128);
}

TEST(MapAlpha, StraightAlphaTouchesOnlyTranslucentPixels) {
    RgbaImage image = makeRgbaImage(3, 1);
    // One opaque, one fully transparent and one half transparent pixel. The first stays as it is,
    // and the second loses the colour it should not have had. The third goes from 64, 32, 16 at
    // alpha 128 to 127.5, 63.75 and 31.875, rounded to 128, 64 and 32.
    image.pixels = {10, 20, 30, 255, 9, 9, 9, 0, 64, 32, 16, 128};
    const RgbaImage straight = toStraightAlpha(image);
    EXPECT_EQ(straight.pixels,
              (std::vector<uint8_t>{10, 20, 30, 255, 0, 0, 0, 0, 128, 64, 32, 128}));

    // The raw reply takes the premultiplied picture and converts it itself, so a caller must not
    // convert first: a second pass would brighten translucent pixels again.
    const EncodableValue reply = tileReply(image, true);
    EXPECT_EQ(*embedding::findStringKey(reply, "width"), EncodableValue(int32_t{3}));
    EXPECT_EQ(*embedding::findStringKey(reply, "height"), EncodableValue(int32_t{1}));
    EXPECT_EQ(*embedding::findStringKey(reply, "pixels"), EncodableValue(straight.pixels));
}

// --- TIFF export ----------------------------------------------------------------------------

struct TiffPixels {
    uint32_t width = 0, height = 0;
    float xres = 0;
    bool hasResolution = false;
    std::vector<uint8_t> rgba;  // as stored: straight alpha
};

// Reads a file back without any colour conversion. It relies on rows of four 8-bit samples per
// pixel, as the export writes them, because the row step is width * 4. A file that does not open
// gives a size of 0 x 0 and no pixels, which the callers' comparisons then catch.
TiffPixels readTiffScanlines(const std::string& path) {
    TiffPixels out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) return out;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &out.height);
    // The call answers 1 when the tag is in the file, which tells a missing resolution from a
    // stored one.
    out.hasResolution = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &out.xres) == 1;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (uint32_t row = 0; row < out.height; ++row) {
        TIFFReadScanline(tif, out.rgba.data() + static_cast<size_t>(row) * out.width * 4, row, 0);
    }
    TIFFClose(tif);
    return out;
}

TEST(MapTiffExport, BandsOf32RowsAndChunksOf512Columns) {
    QTemporaryDir dir;
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    // One column more than a chunk and one row more than a band, so both remainders are a single
    // pixel wide or high.
    auto source = fakeImageSource(513, 33, 1, calls);
    source->dpi = 300.0;
    const std::string path = QFile::encodeName(dir.filePath("out.tif")).toStdString();
    writeSourceTiff(*source, utf8ToWide(path));

    // The chunks of a band go from left to right before the next band starts, and the last ones
    // are cut to the sheet instead of running past it.
    const PixelRect expected[] = {
        {0, 0, 512, 32}, {512, 0, 513, 32}, {0, 32, 512, 33}, {512, 32, 513, 33}};
    ASSERT_EQ(calls->size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(sameRect((*calls)[i].rect, expected[i])) << i;

    const TiffPixels tiff = readTiffScanlines(path);
    ASSERT_EQ(tiff.width, 513u);
    ASSERT_EQ(tiff.height, 33u);
    EXPECT_TRUE(tiff.hasResolution);
    EXPECT_FLOAT_EQ(tiff.xres, 300.0f);
    // Mismatches are counted and checked once; an expectation for each of the 16,929 pixels could
    // flood the log.
    int wrong = 0;
    for (int32_t y = 0; y < 33; ++y) {
        for (int32_t x = 0; x < 513; ++x) {
            const auto want = coordinatePixel(x, y);
            if (!std::equal(want.begin(), want.end(),
                            tiff.rgba.begin() + (static_cast<size_t>(y) * 513 + x) * 4)) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(MapTiffExport, PremultipliedPixelsAreWrittenStraight) {
    QTemporaryDir dir;
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    // The picture function returns premultiplied pixels, as a decoder does, and the file must hold
    // them divided by alpha.
    auto source = fakeImageSource(3, 1, 1, calls, [](int32_t x, int32_t) {
        if (x == 0) return std::array<uint8_t, 4>{64, 32, 16, 128};
        if (x == 1) return std::array<uint8_t, 4>{0, 0, 0, 0};
        return std::array<uint8_t, 4>{1, 2, 3, 255};
    });
    const std::string path = QFile::encodeName(dir.filePath("alpha.tif")).toStdString();
    writeSourceTiff(*source, utf8ToWide(path));
    const TiffPixels tiff = readTiffScanlines(path);
    // This source was given no dpi, so the file carries no resolution tag rather than an invented
    // one.
    EXPECT_FALSE(tiff.hasResolution);
    EXPECT_EQ(tiff.rgba, (std::vector<uint8_t>{128, 64, 32, 128, 0, 0, 0, 0, 1, 2, 3, 255}));
}

TEST(MapTiffExport, ABandThatCannotBeRenderedFailsTheExportWithItsText) {
    // The third band fails while the second is being written: its failure is the export's,
    // and the file is left without a directory.
    QTemporaryDir dir;
    // 100 rows make bands starting at 0, 32, 64 and 96. At 40 columns each band is a single chunk,
    // so decode calls and bands are the same number, and the failure from row 64 on hits the
    // third.
    auto calls = std::make_shared<std::vector<DecodeCall>>();
    auto source = fakeImageSource(40, 100, 1, calls, [](int32_t x, int32_t y) {
        if (y >= 64) throw std::runtime_error("Image tile decode failed");
        return coordinatePixel(x, y);
    });
    const std::string path = QFile::encodeName(dir.filePath("broken.tif")).toStdString();
    try {
        writeSourceTiff(*source, utf8ToWide(path));
        ADD_FAILURE() << "the export went through";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Image tile decode failed");
    }
    // The failing call is counted too; a fourth would mean the export went on to the band at row
    // 96.
    EXPECT_EQ(calls->size(), 3u) << "no band is rendered after the one that failed";
    // Opening the broken file is meant to fail, so libtiff's message is silenced. The handler is
    // shared by the whole process, so it is put back right after the call.
    const TIFFErrorHandler before = TIFFSetErrorHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    TIFFSetErrorHandler(before);
    // libtiff cannot open a file for reading that has no directory, so a half-written export
    // cannot pass for a picture.
    EXPECT_EQ(tif, nullptr);
    if (tif != nullptr) TIFFClose(tif);
}

// A source over a real JPEG decoder; `direct` counts every whole level as failed, so that each
// chunk of an export is decoded from the file (as for a sheet larger than the level cache).
std::shared_ptr<Source> jpegSource(const std::vector<uint8_t>& jpeg, bool direct) {
    auto source = std::make_shared<Source>();
    source->bytes = shareBytes(jpeg);
    // The decoder is made from the shared bytes and has to be there before the sizes are read from
    // it.
    source->addDecoder(createRegionImage(source->bytes, nullptr));
    RegionImage& decoder = *source->decoders.front();
    if (direct) {
        // A key marked as failed is answered with nothing and never decoded whole, which leaves
        // the decoder just the region it was asked for.
        for (int key : {0, 1, 2, 4, 8}) decoder.levelCache()->markFailed(key);
    }
    source->rawWidth = decoder.width();
    source->rawHeight = decoder.height();
    source->width = source->rawWidth;
    source->height = source->rawHeight;
    // Orientation 1 means the picture is shown as stored, so the shown size is the raw size.
    source->orientation = 1;
    return source;
}

TEST(MapTiffExport,
     AJpegSheetDecodedChunkByChunkFromTheFileGivesTheCachedExportAndKeepsNoNewLevel) {
    struct Layout {
        const char* name;
        int lumaH, lumaV;
    };
    for (const Layout& layout : {Layout{"4:4:4", 1, 1}, Layout{"4:2:0", 2, 2}}) {
        SCOPED_TRACE(layout.name);
        test::JpegSpec spec;
        // 1100 columns are two chunks of 512 and one of 76, and 77 rows are two bands of 32 and
        // one of 13. The odd height also leaves a last luma row without a partner when chroma is
        // halved.
        spec.width = 1100;
        spec.height = 77;
        spec.lumaH = layout.lumaH;
        spec.lumaV = layout.lumaV;
        const std::vector<uint8_t> jpeg = test::makeJpeg(spec, [](int x, int y, uint8_t* out) {
            out[0] = uint8_t((x * 7 + y * 3) ^ (x >> 3));
            out[1] = uint8_t((x * 13) ^ (y * 5));
            out[2] = uint8_t((y * 11 + (x >> 1)) ^ 0x5A);
        });
        QTemporaryDir dir;
        const std::string cachedPath = QFile::encodeName(dir.filePath("cached.tif")).toStdString();
        const std::string directPath = QFile::encodeName(dir.filePath("direct.tif")).toStdString();
        const std::string freshPath = QFile::encodeName(dir.filePath("fresh.tif")).toStdString();
        // A tile shown before the export has put the whole full-size level (or planes) in the
        // cache, and a zoomed-out view a reduced one. The export cuts its bands from the first,
        // which it would otherwise decode again beside it; it lets go of the reduced one before
        // it renders (so its peak does not grow with the sheet), and the view decodes that again
        // when it next needs it.
        const std::shared_ptr<Source> shown = jpegSource(jpeg, false);
        RegionImage& shownDecoder = *shown->decoders.front();
        LevelCache& shownCache = *shownDecoder.levelCache();
        // A small region is enough to have the whole level decoded and kept.
        shownDecoder.decodeRegion(PixelRect{0, 0, 256, 64}, 1);
        // Taken before the reduced level is added, because bytesHeld counts all levels together;
        // after the export it has to be this number again.
        const int64_t fullSize = shownCache.bytesHeld();
        ASSERT_GT(fullSize, 0);
        shownDecoder.decodeRegion(PixelRect{0, 0, 1100, 77}, 2);
        ASSERT_TRUE(shownCache.contains(2));
        writeSourceTiff(*shown, utf8ToWide(cachedPath));
        EXPECT_FALSE(shownCache.contains(2));
        EXPECT_EQ(shownCache.bytesHeld(), fullSize);
        EXPECT_EQ(shownCache.entryCount(), 1);
        // Nothing can be cached for this source, so these pixels come from region decodes alone
        // and show that the chunk edges leave no seam, also where chroma is upsampled across them.
        writeSourceTiff(*jpegSource(jpeg, true), utf8ToWide(directPath));
        // A source nothing was shown of yet: the export keeps no whole level of its own.
        const std::shared_ptr<Source> fresh = jpegSource(jpeg, false);
        writeSourceTiff(*fresh, utf8ToWide(freshPath));
        EXPECT_EQ(fresh->decoders.front()->levelCache()->bytesHeld(), 0);
        EXPECT_EQ(fresh->decoders.front()->levelCache()->entryCount(), 0);
        const TiffPixels cached = readTiffScanlines(cachedPath);
        const TiffPixels direct = readTiffScanlines(directPath);
        ASSERT_EQ(direct.width, 1100u);
        ASSERT_EQ(direct.height, 77u);
        // Three routes to the pixels must agree byte for byte: the kept level, the file with
        // caching ruled out, and the file with an empty cache.
        EXPECT_TRUE(direct.rgba == cached.rgba);
        EXPECT_TRUE(readTiffScanlines(freshPath).rgba == cached.rgba);
        if (layout.lumaH == 1) {
            // Without halved chroma the export is libjpeg's own picture.
            EXPECT_TRUE(direct.rgba == test::libjpegDecode(jpeg, 1).pixels);
        }
    }
}

// A source over a real PNG decoder, as jpegSource makes one.
std::shared_ptr<Source> pngSource(const std::vector<uint8_t>& png) {
    auto source = std::make_shared<Source>();
    // The source and its decoder share the same bytes, so the file is held in memory once.
    source->bytes = shareBytes(png);
    source->addDecoder(createRegionImage(source->bytes, nullptr));
    const RegionImage& decoder = *source->decoders.front();
    source->rawWidth = decoder.width();
    source->rawHeight = decoder.height();
    source->width = source->rawWidth;
    source->height = source->rawHeight;
    source->orientation = 1;
    return source;
}

// A PNG sheet's preview decodes and keeps its whole picture (there is no smaller level to read
// a PNG at); the export that follows cuts its bands from that picture instead of decoding the
// file a second time, keeps it for the view, and writes the file's own pixels, as an export of
// a sheet whose picture is not kept does from the file.
TEST(MapTiffExport, APngSheetsExportIsCutFromThePictureItsPreviewKept) {
    test::PngSpec spec;
    spec.width = 1300;  // wider than two chunks, and not a whole number of them
    spec.height = 150;  // bands of 32 rows and a short last one
    std::vector<uint16_t> samples;
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            // Smooth runs and grain, so that the rows are stored with every filter.
            const bool grain = (y / 10) % 2 == 0;
            // Bands of ten rows alternate between grain and a smooth ramp. The multiplication
            // scatters x over 32 bits and the shift keeps the top 5, 6 or 7 of them for the three
            // channels, so the noise is repeatable and differs from channel to channel.
            for (int c = 0; c < 3; ++c) {
                const uint32_t smooth = uint32_t(x / 3 + y * 2 + c * 50);
                samples.push_back(
                    uint16_t((grain ? smooth ^ ((x * 2654435761u) >> (27 - c)) : smooth) & 255));
            }
        }
    }
    const Bytes png = test::makePng(spec, samples);
    const test::DecodedPng truth = test::decodePng(png);
    ASSERT_EQ(truth.width, spec.width);

    QTemporaryDir dir;
    const std::string keptPath = QFile::encodeName(dir.filePath("kept.tif")).toStdString();
    const std::string filePath = QFile::encodeName(dir.filePath("file.tif")).toStdString();
    const std::shared_ptr<Source> source = pngSource(png);
    LevelCache& cache = *source->decoders.front()->levelCache();
    // The preview is made first because it is what fills the cache; key 1 is the full-size
    // picture.
    ASSERT_FALSE(makePreview(*source, 512).empty());
    ASSERT_TRUE(cache.contains(1));
    // Both sizes are noted between the preview and the export, so that any change after this point
    // is the export's doing.
    const int64_t picture = cache.bytesHeld();
    const std::shared_ptr<PngRowIndex> index = cache.pngRowIndex();
    const int64_t indexBytes = index->bytesHeld();
    writeSourceTiff(*source, utf8ToWide(keptPath));
    EXPECT_TRUE(cache.contains(1));
    EXPECT_EQ(cache.bytesHeld(), picture);
    // Nothing was read from the file: no row band kept, no restart point added.
    EXPECT_EQ(index->bandsHeld(), 0);
    // The index may already hold entries from the preview's own pass, so it is compared with its
    // earlier size, not with zero.
    EXPECT_EQ(index->bytesHeld(), indexBytes);

    const std::shared_ptr<Source> fromFile = pngSource(png);
    // With the full level refused, the second export has to read its rows from the file, which
    // gives the other path to compare.
    fromFile->decoders.front()->levelCache()->markFailed(1);
    writeSourceTiff(*fromFile, utf8ToWide(filePath));
    const TiffPixels kept = readTiffScanlines(keptPath);
    ASSERT_EQ(kept.width, uint32_t(spec.width));
    ASSERT_EQ(kept.height, uint32_t(spec.height));
    // Each export is checked against an independent decode of the PNG, so two exports with the
    // same mistake would not pass.
    EXPECT_TRUE(kept.rgba == truth.rgba);
    EXPECT_TRUE(readTiffScanlines(filePath).rgba == truth.rgba);
}

TEST(MapTiffExport, AJpegSheetsExportHoldsItsBandsNotThePreviewsRows) {
    // A sheet's preview keeps the rows of its reduced level, which grow with the sheet's
    // height; the export that follows holds its own bands only, whether it reads them through
    // the same reader (4:4:4) or by planes (4:2:0), and writes the same file.
    struct Layout {
        const char* name;
        int lumaH, lumaV;
    };
    for (const Layout& layout : {Layout{"4:4:4", 1, 1}, Layout{"4:2:0", 2, 2}}) {
        SCOPED_TRACE(layout.name);
        test::JpegSpec spec;
        // The sheet is narrow and tall on purpose: kept rows grow with the height, a band does
        // not, and so the two can be told apart by size.
        spec.width = 600;
        spec.height = 4800;
        spec.lumaH = layout.lumaH;
        spec.lumaV = layout.lumaV;
        const std::vector<uint8_t> jpeg = test::makeJpeg(spec, [](int x, int y, uint8_t* out) {
            out[0] = uint8_t((x * 7 + y * 3) ^ (x >> 3));
            out[1] = uint8_t((x * 13) ^ (y * 5));
            out[2] = uint8_t((y * 11 + (x >> 1)) ^ 0x5A);
        });
        QTemporaryDir dir;
        const std::string previewed = QFile::encodeName(dir.filePath("after.tif")).toStdString();
        const std::string fresh = QFile::encodeName(dir.filePath("fresh.tif")).toStdString();
        const std::shared_ptr<Source> source = jpegSource(jpeg, false);
        RegionImage& decoder = *source->decoders.front();
        // Reduced 64 times, from the decoder's eighth: its whole level (75 x 600) is kept.
        ASSERT_FALSE(makePreview(*source, 64).empty());
        // 4800 / 64 = 75 is the reduction. The kept level is 75 x 600 pixels of four bytes,
        // 180,000 bytes.
        EXPECT_GE(decoder.keptRowBytes(), size_t(75) * 600 * 4);
        writeSourceTiff(*source, utf8ToWide(previewed));
        // A band is 32 rows of 600 pixels, 76,800 bytes. Two of them are 153,600, below the
        // 180,000 of the preview's rows, so the limit cannot be met while those are still held.
        const size_t band = size_t(kTiffBandRows) * 600 * 4;
        EXPECT_LE(decoder.keptRowBytes(), 2 * band);
        writeSourceTiff(*jpegSource(jpeg, false), utf8ToWide(fresh));
        // Letting go of the preview's rows must not change what is written, so the file is
        // compared with one from a source that never made a preview.
        EXPECT_TRUE(readTiffScanlines(previewed).rgba == readTiffScanlines(fresh).rgba);
        // The view reads the preview's rows again when it next asks for them.
        ASSERT_FALSE(makePreview(*source, 64).empty());
        EXPECT_GE(decoder.keptRowBytes(), size_t(75) * 600 * 4);
    }
}

TEST(MapJpegRendering, AWholeSheetPreviewIsTheFileOfItsPictureAndKeepsItsLevel) {
    // The preview streams the level's rows through the resize into the encoder: the file must
    // be the one encodePng makes of the decoded and scaled picture, for a reduction the decoder
    // takes whole (1/2, 1/4), one it takes in part (1/16: 1/8 and every other pixel, sampled
    // from the kept 1/8 level), none, and with 4:2:0 chroma. The whole level a preview reads is
    // kept as every whole level within the budget is, and a preview taken after a level is kept
    // is cut from that level.
    test::JpegSpec spec;
    spec.width = 1100;
    // Neither side divides evenly by 16, so the reduced levels have a partial last column or row.
    spec.height = 770;
    for (const int luma : {1, 2}) {
        spec.lumaH = spec.lumaV = luma;
        SCOPED_TRACE(luma);
        const std::vector<uint8_t> jpeg = test::makeJpeg(spec, [](int x, int y, uint8_t* out) {
            out[0] = uint8_t((x * 7 + y * 3) ^ (x >> 3));
            out[1] = uint8_t((x * 13) ^ (y * 5));
            out[2] = uint8_t((y * 11 + (x >> 1)) ^ 0x5A);
        });
        struct Case {
            int32_t width, height, levelsLeft;
        };
        // The reduction follows from the output size: 512 x 358 is read at a half, since 550 x 385
        // still covers it, and 60 x 42 at a sixteenth. 1024 x 717 is read at full size and only
        // resized. One level is left in each case, the sixteenth included, because it is sampled
        // from the kept eighth and adds no level of its own.
        for (const auto& [width, height, levelsLeft] :
             {Case{512, 358, 1}, Case{275, 193, 1}, Case{60, 42, 1}, Case{1100, 770, 1},
              Case{1024, 717, 1}}) {
            SCOPED_TRACE(::testing::Message() << width << " x " << height);
            // Two separate sources, so that neither way of rendering can use a level the other has
            // left in its cache.
            const std::shared_ptr<Source> streamed = jpegSource(jpeg, false);
            const std::shared_ptr<Source> pictured = jpegSource(jpeg, false);
            const PixelRect whole{0, 0, 1100, 770};
            const std::vector<uint8_t> png =
                renderMapTilePng(*streamed, whole, width, height, 2048);
            // The expected file is built in two steps, the whole picture first and then its
            // encoding. Equal bytes mean that streaming changes neither the rows nor how they are
            // compressed.
            EXPECT_EQ(png, encodePng(renderMapTileRegion(*pictured, whole, width, height, 2048),
                                     PngEffort::fast));
            EXPECT_EQ(streamed->decoders.front()->levelCache()->entryCount(), levelsLeft);
        }
        // With the full level kept (a tile was cut from it), the preview is cut from it.
        const std::shared_ptr<Source> kept = jpegSource(jpeg, false);
        renderMapTileRegion(*kept, {0, 0, 1100, 770}, 1100, 770, 2048);
        // A quarter of the sheet is asked for at half size, and the whole half-size level is kept
        // for it.
        kept->decoders.front()->decodeRegion({0, 0, 550, 385}, 2);
        ASSERT_TRUE(kept->decoders.front()->levelCache()->contains(2));
        const std::shared_ptr<Source> fresh = jpegSource(jpeg, false);
        // 550 x 385 is exactly half of the sheet, so the kept level can be used without resizing.
        // A source with an empty cache has to give the same file.
        EXPECT_EQ(renderMapTilePng(*kept, {0, 0, 1100, 770}, 550, 385, 2048),
                  renderMapTilePng(*fresh, {0, 0, 1100, 770}, 550, 385, 2048));
    }
}

TEST(MapJpegRendering, APreviewOfOverAMillionPixelsIsTheFileOfItsPicture) {
    // Rows of such a preview are decoded and resized while the rows before them are compressed
    // on a thread of their own: the file must still be the one encodePng makes of the picture,
    // whole, resized and at a reduction the decoder takes.
    test::JpegSpec spec;
    spec.width = 1500;
    spec.height = 1000;
    const std::vector<uint8_t> jpeg = test::makeJpeg(spec, [](int x, int y, uint8_t* out) {
        out[0] = uint8_t((x * 5 + y * 3) ^ (y >> 2));
        out[1] = uint8_t((x * 11) ^ (y * 7));
        out[2] = uint8_t((y * 13 + (x >> 2)) ^ 0x3C);
    });
    struct Case {
        int32_t width, height;
    };
    // The smallest output, 1250 x 833, still has 1,041,250 pixels, so all three are over a
    // million.
    for (const auto& [width, height] : {Case{1500, 1000}, Case{1400, 933}, Case{1250, 833}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        const std::shared_ptr<Source> streamed = jpegSource(jpeg, false);
        const std::shared_ptr<Source> pictured = jpegSource(jpeg, false);
        const PixelRect whole{0, 0, 1500, 1000};
        // Comparing whole files also catches rows that reach the compressing thread late, twice or
        // out of order.
        EXPECT_EQ(
            renderMapTilePng(*streamed, whole, width, height, 2048),
            encodePng(renderMapTileRegion(*pictured, whole, width, height, 2048), PngEffort::fast));
        // The whole level read is kept, as any within the budget.
        EXPECT_EQ(streamed->decoders.front()->levelCache()->entryCount(), 1);
    }
}

// A striped RGB or RGBA TIFF; with alpha, every seventh pixel is translucent.
bool writeStripedTiff(const std::string& path, uint32_t width, uint32_t height, bool alpha) {
    // Answers false if the file cannot be opened or any row or the directory cannot be written. It
    // is closed in either case once it was opened.
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr) return false;
    const uint16_t samples = alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    if (alpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        // The fourth sample is declared as straight alpha, so a reader does not take the colours
        // as already multiplied. libtiff checks this count against the samples per pixel, which
        // therefore have to be set first.
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<uint8_t> row(size_t(width) * samples);
    bool ok = true;
    // Stops at the first row that cannot be written.
    for (uint32_t y = 0; ok && y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = row.data() + size_t(x) * samples;
            p[0] = uint8_t(x * 3 + y);
            p[1] = uint8_t(x / 7 + y * 5);
            p[2] = uint8_t(x ^ y);
            // Translucent pixels have alpha 40 to 139 and lie on diagonals, so all rows and all
            // strips contain some.
            if (alpha) p[3] = (x + y) % 7 == 0 ? uint8_t(40 + x % 100) : 255;
        }
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tif) == 1;
    TIFFClose(tif);
    return ok;
}

TEST(MapTiffRendering, APngOfATiffRectangleIsTheFileOfItsPicture) {
    // Opaque sheets go from the reader's words through the resize into the encoder row by row;
    // the file must be the one encodePng makes of the picture, scaled up past the reader's 2,048
    // columns, down, as read, and for a sheet with translucent pixels.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "opaque");
        const std::string path = QFile::encodeName(dir.filePath("s.tif")).toStdString();
        ASSERT_TRUE(writeStripedTiff(path, 3000, 60, alpha));
        Source source;
        // A TIFF source has no region decoders; it reads through tiffSource, and its sizes are
        // filled in by hand to match the file written above.
        source.tiff = true;
        source.tiffSource = std::make_unique<TiffSource>(utf8ToWide(path), 0, kMapTiffSourceLimit);
        source.rawWidth = 3000;
        source.rawHeight = 60;
        source.width = 3000;
        source.height = 60;
        source.orientation = 1;
        struct Case {
            PixelRect rect;
            int32_t width, height, limit;
        };
        // The second case shrinks by four in both directions. The last one reaches over the right
        // and bottom edges and is cut to 100 x 10, then squeezed to 64 columns and stretched to 64
        // rows, so both directions of scaling meet in one picture. The first has a limit of 4096
        // because its output is wider than 2048.
        for (const Case& c :
             {Case{{0, 0, 3000, 60}, 3000, 60, 4096}, Case{{0, 0, 3000, 60}, 750, 15, 2048},
              Case{{100, 10, 612, 50}, 512, 40, 2048}, Case{{2900, 50, 3100, 90}, 64, 64, 2048}}) {
            SCOPED_TRACE(::testing::Message() << c.rect.left << "," << c.rect.top << " -> "
                                              << c.width << "x" << c.height);
            const std::vector<uint8_t> png =
                renderMapTilePng(source, c.rect, c.width, c.height, c.limit);
            EXPECT_EQ(png,
                      encodePng(renderMapTileRegion(source, c.rect, c.width, c.height, c.limit),
                                PngEffort::fast));
        }
        // Column 3000 is the first one outside. Both ways of rendering must refuse it in the same
        // words, so a caller sees no difference between them.
        EXPECT_EQ(errorOf([&] {
                      renderMapTilePng(source, {3000, 0, 3100, 60}, 10, 10, 2048);
                  }),
                  errorOf([&] {
                      renderMapTileRegion(source, {3000, 0, 3100, 60}, 10, 10, 2048);
                  }));
        // The reader is let go before its file is removed; the next round writes to the same path.
        source.tiffSource.reset();
        std::remove(path.c_str());
    }
}

// Characters a file name cannot hold everywhere are replaced one for one, so the length stays the
// same. Spaces at the ends are trimmed, including the no-break space (C2 A0) and the ideographic
// space (E3 80 80) in UTF-8. The extension may be in either case and is kept as typed, but it must
// come last: "map.tif.png" is refused, and so is "tif" without a dot.
TEST(MapTiffExport, WishedNamesAreCleanedOrRefused) {
    const struct {
        std::string wished;
        std::optional<std::u16string> cleaned;
    } cases[] = {
        {"map.tif", u"map.tif"},
        {"Map.TIF", u"Map.TIF"},
        {"  sheet 4.tiff \t", u"sheet 4.tiff"},
        {"a:b.tiff", u"a_b.tiff"},
        {"x/y\\z*?\"<>|.tif", u"x_y_z______.tif"},
        {"\xC2\xA0map.tif\xE3\x80\x80", u"map.tif"},
        {".tif", u".tif"},
        {"map.png", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"tif", std::nullopt},
        {"map.tif.png", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanTiffFileName(c.wished), c.cleaned) << c.wished;
    }
}

// --- Ids, temporary files, registry ---------------------------------------------------------

TEST(MapSourceFiles, IdsAreFreshGuids) {
    // The fixed 4 is the version of a random GUID, and the digit from 8 to b carries its variant
    // bits; all letters are lower case.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = newGuidText();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(MapSourceFiles, TemporaryFolderIsPrivateAndFilesAreExclusive) {
    // Asking for the path also makes the folder, so it can be examined right away.
    const std::u16string folder = mapTempFolder();
    struct stat info {};
    ASSERT_EQ(::stat(nativePathBytes(folder).c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: the owner alone may list or
    // enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The effective user id in the name gives each user a folder of their own in a shared
    // temporary directory.
    EXPECT_EQ(wideToUtf8(folder), QDir::cleanPath(QDir::tempPath()).toStdString() +
                                      "/Quillmark-map-" + std::to_string(::geteuid()));

    const std::u16string path = mapTempFilePath("abc", u".tif");
    EXPECT_EQ(wideToUtf8(path), wideToUtf8(folder) + "/quillmark-map-abc.tif");
    writeNewTempFile(path, {1, 2, 3});
    ASSERT_EQ(::stat(nativePathBytes(path).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 3);
    // A file already there is refused and left as it was.
    EXPECT_EQ(errorOf([&] { writeNewTempFile(path, {9}); }), "Cannot write map source");
    ASSERT_EQ(::stat(nativePathBytes(path).c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 3);
    // The name is fixed, so the file has to go: left behind, it would make the first write of the
    // next run fail.
    EXPECT_TRUE(deleteFileIfExists(path));
}

TEST(MapSourceFiles, AFolderOfSomeoneElseOrALinkIsNotUsed) {
    QTemporaryDir other;
    ASSERT_TRUE(QDir(other.path()).mkpath("target"));
    // The link carries the exact name the folder would have and leads to a directory that does
    // exist. Following it would seem to work, so the refusal has to come from looking at the link
    // itself.
    ASSERT_TRUE(QFile::link(other.filePath("target"),
                            other.filePath("Quillmark-map-" + QString::number(::geteuid()))));
    const QByteArray saved = qgetenv("TMPDIR");
    // Qt takes the temporary directory from TMPDIR at each call, so the change takes effect at
    // once.
    setenv("TMPDIR", QFile::encodeName(other.path()).constData(), 1);
    EXPECT_EQ(errorOf([] { mapTempFolder(); }), "temporary folder unavailable");
    // A missing parent is an error as well; it is not created.
    setenv("TMPDIR", "/nonexistent-quillmark-temp", 1);
    EXPECT_EQ(errorOf([] { mapTempFolder(); }), "temporary folder unavailable");
    // Put back because the tests after this one use the temporary folder in the same process.
    setenv("TMPDIR", saved.constData(), 1);
}

TEST(MapSourceFiles, SweepRemovesOnlyOldMapFiles) {
    QTemporaryDir dir;
    // Creates a file and then sets its age. The stream is a temporary that closes at the end of
    // its statement; if it were still open, a late flush could set the time back to now.
    const auto make = [&](const char* name, int64_t ageSeconds) {
        const QString path = dir.filePath(name);
        std::ofstream(QFile::encodeName(path).toStdString()) << "x";
        const timespec times[2] = {{static_cast<time_t>(time(nullptr) - ageSeconds), 0},
                                   {static_cast<time_t>(time(nullptr) - ageSeconds), 0}};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    };
    // 25 and 23 hours lie on either side of the limit. The third file is the oldest of all and
    // stays because of its name.
    make("quillmark-map-old.pdf", 25 * 3600);
    make("quillmark-map-new.tif", 23 * 3600);
    make("other-old.pdf", 48 * 3600);
    const int64_t cutoff = time(nullptr) - kStaleMapTempFileSeconds;
    // The result is the number of files removed.
    EXPECT_EQ(sweepStaleMapTempFiles(utf8ToWide(dir.path().toStdString()), cutoff), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"other-old.pdf", "quillmark-map-new.tif"}));
}

TEST(MapSourceRegistry, CancelListEmptiesAbove4096) {
    MapSources::State state;
    const auto cancel = [&](EncodableList ids) {
        return cancelMapTiles(
            state, EncodableValue(EncodableMap{{EncodableValue("requests"), EncodableValue(ids)}}));
    };
    EncodableList ids;
    for (int i = 0; i < 4096; ++i) ids.push_back(EncodableValue("r" + std::to_string(i)));
    // An id that is not text is passed over without an error, so the list holds 4096 entries after
    // 4097 items.
    ids.push_back(EncodableValue(int32_t{7}));
    EXPECT_EQ(cancel(ids).kind, Outcome::kSuccess);
    EXPECT_EQ(state.cancelledRequests.size(), 4096u);
    // An id already in the list adds nothing, so the full list stays as it is.
    EXPECT_EQ(cancel({EncodableValue("r1")}).kind, Outcome::kSuccess);
    EXPECT_EQ(state.cancelledRequests.size(), 4096u);
    // The 4097th distinct id empties the list altogether and is not kept itself. This bounds the
    // memory; the price is that earlier cancellations are forgotten.
    cancel({EncodableValue("one more")});
    EXPECT_TRUE(state.cancelledRequests.empty());
    // Missing arguments count as nothing to cancel.
    EXPECT_EQ(cancelMapTiles(state, EncodableValue()).kind, Outcome::kSuccess);
}

TEST(MapSourceRegistry, CloseTakesTheSourceOutAndTheLastHolderDeletesItsFile) {
    auto state = createMapSourcesState();
    const std::u16string path = mapTempFilePath(newGuidText(), u".pdf");
    // The file must exist before the source is given its path, since the test is about who deletes
    // it.
    writeNewTempFile(path, {1});
    auto source = std::make_shared<Source>();
    source->tempPath = path;
    // From here there are two holders, the state's table and the local pointer.
    state->sources["a"] = source;
    const EncodableValue args(EncodableMap{{EncodableValue("id"), EncodableValue("a")}});
    EXPECT_EQ(findSource(*state, asArgumentMap(args)), source);
    EXPECT_TRUE(closeMapSource(*state, args).value.isNull());
    // A closed source is gone for new requests at once, even while someone still holds it.
    EXPECT_EQ(errorOf([&] { requireSource(*state, asArgumentMap(args)); }), "Map source closed");
    // Still held here, like a render in flight.
    EXPECT_TRUE(isDirectoryPath(mapTempFolder()));
    EXPECT_EQ(::access(nativePathBytes(path).c_str(), F_OK), 0);
    // Dropping the last pointer destroys the source, and that deletes the file. A render that
    // still holds the source can therefore finish reading after the close.
    source.reset();
    EXPECT_NE(::access(nativePathBytes(path).c_str(), F_OK), 0);
    // Closing an id that is no longer there succeeds, so a repeated close does no harm.
    EXPECT_EQ(closeMapSource(*state, args).kind, Outcome::kSuccess);

    state->sources["b"] = std::make_shared<Source>();
    // closeAllMapSources clears the caller's pointer, so a second one is needed to see that the
    // table was emptied as well.
    auto keep = state;
    closeAllMapSources(state);
    EXPECT_EQ(state, nullptr);
    EXPECT_TRUE(keep->sources.empty());
}

}  // namespace
}  // namespace quillmark::test
