// Reading a PNG that is not interlaced by restart points into its image data: every rectangle,
// asked for in any order, equals libpng's own decode of the whole file in every layout; the
// points and row bands stay within their bounds and are shared by the decoders of one map; and
// damaged image data fails where libpng fails.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <random>

#include "plugin/imaging/png_readers.h"
#include "plugin/imaging/region_image.h"
#include "tests/plugin/imaging/region_test_support.h"

namespace quillmark {
namespace {

using test::Bytes;

uint32_t mix(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 73856093u ^ y * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

int channelsOf(int colorType) {
    switch (colorType) {
        case 0:
        case 3:
            return 1;
        case 4:
            return 2;
        case 2:
            return 3;
        default:
            return 4;
    }
}

// Bands of noise between smooth gradients, so that the rows take every filter and deflate
// makes blocks of every length; every value the layout can hold turns up.
std::vector<uint16_t> samplesFor(const test::PngSpec& spec) {
    const int channels = channelsOf(spec.colorType);
    const uint32_t most =
        spec.colorType == 3 ? uint32_t(spec.palette.size() / 3 - 1) : (1u << spec.bitDepth) - 1;
    std::vector<uint16_t> samples;
    samples.reserve(size_t(spec.width) * spec.height * channels);
    for (int y = 0; y < spec.height; ++y) {
        const bool noisy = (y / 9) % 3 != 1;
        for (int x = 0; x < spec.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const uint32_t v = noisy ? mix(x, y, c) : uint32_t(x * 3 + y + c * 40);
                samples.push_back(uint16_t(v % (most + 1)));
            }
        }
    }
    return samples;
}

struct Layout {
    const char* name;
    test::PngSpec spec;
};

test::PngSpec specOf(int width, int height, int colorType, int bitDepth) {
    test::PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    return spec;
}

std::vector<Layout> layouts() {
    std::vector<Layout> all = {
        {"RGB, odd width", specOf(301, 203, 2, 8)},
        {"RGBA", specOf(256, 150, 6, 8)},
        {"grey", specOf(333, 260, 0, 8)},
        {"grey and alpha, 16-bit", specOf(121, 90, 4, 16)},
        {"RGBA, 16-bit", specOf(99, 80, 6, 16)},
        {"grey, 1-bit", specOf(1517, 900, 0, 1)},
    };
    Layout palette{"palette with transparency", specOf(211, 160, 3, 8)};
    Layout packed{"palette, 4-bit", specOf(203, 250, 3, 4)};
    for (int i = 0; i < 200; ++i) {
        palette.spec.palette.insert(palette.spec.palette.end(),
                                    {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
        if (i < 16) {
            packed.spec.palette.insert(packed.spec.palette.end(),
                                       {uint8_t(i * 16), uint8_t(i), uint8_t(200 - i)});
        }
    }
    palette.spec.paletteAlpha = {0, 128, 255, 7};
    all.push_back(palette);
    all.push_back(packed);
    Layout keyedGrey{"grey, 2-bit, one value transparent", specOf(750, 600, 0, 2)};
    keyedGrey.spec.greyTransparent = true;
    keyedGrey.spec.transparentGrey = 2;
    all.push_back(keyedGrey);
    Layout keyedGrey16{"grey, 16-bit, one value transparent", specOf(150, 120, 0, 16)};
    keyedGrey16.spec.greyTransparent = true;
    keyedGrey16.spec.transparentGrey = 0x1234;
    all.push_back(keyedGrey16);
    Layout keyedRgb{"RGB, one colour transparent", specOf(160, 150, 2, 8)};
    keyedRgb.spec.rgbTransparent = true;
    keyedRgb.spec.transparentRgb = {10, 20, 30};
    all.push_back(keyedRgb);
    Layout keyedRgb16{"RGB, 16-bit, one colour transparent", specOf(90, 100, 2, 16)};
    keyedRgb16.spec.rgbTransparent = true;
    keyedRgb16.spec.transparentRgb = {1000, 2000, 3000};
    all.push_back(keyedRgb16);
    Layout interlaced{"RGB, interlaced", specOf(150, 110, 2, 8)};
    interlaced.spec.interlaced = true;
    all.push_back(interlaced);
    return all;
}

// Makes a few of the transparent values really occur, at the top left of each noisy band.
void plantTransparentValues(const test::PngSpec& spec, std::vector<uint16_t>& samples) {
    const int channels = channelsOf(spec.colorType);
    for (int y = 0; y < spec.height; y += 27) {
        uint16_t* pixel = samples.data() + size_t(y) * spec.width * channels;
        if (spec.greyTransparent) pixel[0] = spec.transparentGrey;
        if (spec.rgbTransparent) std::copy_n(spec.transparentRgb.begin(), 3, pixel);
    }
}

struct Tile {
    int64_t x, y, w, h;
};

// A grid of tiles of `side` pixels over the image, shuffled, so that reads jump up and down.
std::vector<Tile> shuffledTiles(int width, int height, int side) {
    std::vector<Tile> tiles;
    for (int y = 0; y < height; y += side) {
        for (int x = 0; x < width; x += side) {
            tiles.push_back({x, y, std::min(side, width - x), std::min(side, height - y)});
        }
    }
    std::mt19937 random(47);
    std::shuffle(tiles.begin(), tiles.end(), random);
    return tiles;
}

Bytes readKeptWhole(PngRowReader& reader, const PngHeader& header) {
    const size_t rowBytes = pngKeptRowBytes(header);
    Bytes kept(rowBytes * size_t(header.height));
    EXPECT_TRUE(reader.readKept(0, 0, header.width, header.height, kept.data(), rowBytes));
    return kept;
}

TEST(PngRestartPoints, EveryTileOfEveryLayoutEqualsLibpngsWholeDecode) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        std::vector<uint16_t> samples = samplesFor(layout.spec);
        plantTransparentValues(layout.spec, samples);
        const Bytes png = test::makePng(layout.spec, samples);
        PngHeader header;
        ASSERT_TRUE(readPngHeader(png.data(), png.size(), header));
        PngRowReader libpng(png.data(), png.size(), header);
        const Bytes truth = readKeptWhole(libpng, header);
        const size_t channels = size_t(header.keptChannels);
        const size_t rowBytes = pngKeptRowBytes(header);

        // Points every 3,000 filtered bytes and bands of 16 rows, eight at most: tiles start
        // again from a point, most in the middle of a row, a chunk or a byte of the stream.
        auto index = std::make_shared<PngRowIndex>(8 * 16 * int64_t(rowBytes), 3000);
        PngRowReader streamed(png.data(), png.size(), header, index);
        EXPECT_EQ(streamed.streamed(), !layout.spec.interlaced);
        // Single rows come straight from the stream, taller tiles through the bands.
        std::vector<int64_t> rows(size_t(header.height));
        for (int64_t y = 0; y < header.height; ++y) rows[size_t(y)] = y;
        std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
        rows.resize(std::min<size_t>(rows.size(), 40));
        for (const int64_t y : rows) {
            Bytes kept(rowBytes);
            ASSERT_TRUE(streamed.readKept(0, y, header.width, 1, kept.data(), rowBytes));
            ASSERT_TRUE(std::equal(kept.begin(), kept.end(), truth.begin() + long(y * rowBytes)))
                << "row " << y;
        }
        for (const Tile& tile : shuffledTiles(header.width, header.height, 37)) {
            Bytes kept(size_t(tile.w * tile.h) * channels);
            ASSERT_TRUE(streamed.readKept(tile.x, tile.y, tile.w, tile.h, kept.data(),
                                          size_t(tile.w) * channels));
            for (int64_t i = 0; i < tile.h; ++i) {
                const uint8_t* expected =
                    truth.data() + size_t(tile.y + i) * rowBytes + size_t(tile.x) * channels;
                ASSERT_TRUE(std::equal(expected, expected + tile.w * channels,
                                       kept.data() + size_t(i * tile.w) * channels))
                    << "tile " << tile.x << "," << tile.y << " row " << i;
            }
        }
        // Tall rectangles go through the bands, and RGBA comes out as libpng's own expansion.
        const int64_t top = header.height / 3, height = header.height - top;
        RgbaImage ours = makeRgbaImage(header.width, int32_t(height));
        RgbaImage theirs = makeRgbaImage(header.width, int32_t(height));
        ASSERT_TRUE(streamed.read(0, top, header.width, height, ours.pixels.data(),
                                  size_t(header.width) * 4));
        ASSERT_TRUE(libpng.read(0, top, header.width, height, theirs.pixels.data(),
                                size_t(header.width) * 4));
        EXPECT_TRUE(test::samePixels(ours, theirs));
        EXPECT_EQ(readKeptWhole(streamed, header), truth);
        if (!layout.spec.interlaced) {
            // A point at the first block end past every 3,000 bytes of the stream.
            const int64_t stream =
                int64_t(header.height) *
                int64_t(1 +
                        (size_t(header.width) * header.storedChannels * header.bitDepth + 7) / 8);
            EXPECT_GE(index->restartPoints(), 1);
            EXPECT_LE(index->restartPoints(), stream / 3000);
            EXPECT_EQ(index->bandsHeld(), std::min<int32_t>(8, (header.height + 15) / 16));
        } else {
            EXPECT_EQ(index->bytesHeld(), 0);
        }
    }
}

// A sheet large enough for the default spacing to leave several points.
test::PngSpec sheetSpec() {
    return specOf(1500, 1400, 2, 8);
}

// That sheet's file and the pixels libpng decodes from it.
struct Sheet {
    test::PngSpec spec;
    Bytes png;
    RgbaImage whole;
};

Sheet makeSheet() {
    Sheet sheet{sheetSpec(), {}, {}};
    sheet.png = test::makePng(sheet.spec, samplesFor(sheet.spec));
    const test::DecodedPng truth = test::decodePng(sheet.png);
    EXPECT_EQ(truth.width, sheet.spec.width);
    sheet.whole = makeRgbaImage(sheet.spec.width, sheet.spec.height);
    sheet.whole.pixels = truth.rgba;
    return sheet;
}

// A sheet whose whole level is not kept (one larger than the cache's budget; here the level is
// marked failed, which takes the same way): its decoders read from the file by restart points
// that they share.
TEST(PngRestartPoints, TheMapDecodersWithoutAWholeLevelShareTheirPoints) {
    const Sheet sheet = makeSheet();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const test::PngSpec& spec = sheet.spec;
    const Bytes& png = sheet.png;
    const RgbaImage& whole = sheet.whole;

    const SharedBytes bytes = test::share(png);
    auto first = createRegionImage(bytes, nullptr);
    auto second = createRegionImage(bytes, first.get());
    first->levelCache()->markFailed(1);
    const std::shared_ptr<PngRowIndex> index = first->levelCache()->pngRowIndex();
    EXPECT_EQ(second->levelCache()->pngRowIndex(), index);

    // The preview's way first: the whole sheet sampled, which leaves the points behind.
    EXPECT_TRUE(test::samePixels(first->decodeRegion({0, 0, spec.width, spec.height}, 2),
                                 test::sampled(whole, 1, 1, 2, 2, 750, 700)));
    const int32_t points = index->restartPoints();
    EXPECT_GE(points, 2);
    // Then tiles in any order, from either decoder.
    int n = 0;
    for (const Tile& tile : shuffledTiles(spec.width, spec.height, 256)) {
        RegionImage& decoder = (n++ % 2) == 0 ? *first : *second;
        const PixelRect rect{int32_t(tile.x), int32_t(tile.y), int32_t(tile.x + tile.w),
                             int32_t(tile.y + tile.h)};
        ASSERT_TRUE(test::samePixels(decoder.decodeRegion(rect, 1), test::cropped(whole, rect)))
            << "tile " << tile.x << "," << tile.y;
    }
    EXPECT_EQ(index->restartPoints(), points);  // the second decoder made no points of its own
    EXPECT_EQ(first->levelCache()->entryCount(), 0);
    // Points of a 32 KiB window and two rows each, and at most the band budget of rows.
    const int64_t stride = int64_t(spec.width) * 3 + 1;
    EXPECT_LE(index->bytesHeld(),
              PngRowIndex::kBandBudget + 2 * (1 << 20) + points * (32768 + 2 * stride + 1024));
}

// The map view's full-resolution tiles, strip by strip down a sheet narrower than the band
// budget was sized for: every tile is the file's own pixels, the tiles beside one are cut from the
// bands it left, and only the bands one strip of tiles can touch are kept, not the whole sheet.
TEST(PngRestartPoints, ANarrowSheetKeepsTheBandsOfOneStripOfTiles) {
    const Sheet sheet = makeSheet();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const test::PngSpec& spec = sheet.spec;
    const Bytes& png = sheet.png;
    const RgbaImage& whole = sheet.whole;

    auto decoder = createRegionImage(test::share(png), nullptr);
    // A sheet whose whole picture is not kept (see above): the tiles come from the file.
    decoder->levelCache()->markFailed(1);
    const std::shared_ptr<PngRowIndex> index = decoder->levelCache()->pngRowIndex();
    // Bands of 1 MiB are 233 rows of this sheet; 512 rows starting anywhere touch 4 of them,
    // while the 7 bands of the whole sheet would fit the budget.
    const int64_t band = int64_t(233) * spec.width * 3;
    ASSERT_LT(7 * band, PngRowIndex::kBandBudget);
    constexpr int kSide = 512;
    for (int top = 0; top < spec.height; top += kSide) {
        int32_t bandsAfterFirst = 0;
        for (int left = 0; left < spec.width; left += kSide) {
            const PixelRect rect{left, top, std::min(spec.width, left + kSide),
                                 std::min(spec.height, top + kSide)};
            ASSERT_TRUE(
                test::samePixels(decoder->decodeRegion(rect, 1), test::cropped(whole, rect)))
                << "tile " << left << "," << top;
            if (left == 0) bandsAfterFirst = index->bandsHeld();
            // The tiles beside the first come from its bands: none is decoded or let go.
            EXPECT_EQ(index->bandsHeld(), bandsAfterFirst);
        }
        const int32_t touched =
            int32_t((std::min(spec.height, top + kSide) - 1) / 233 - top / 233 + 1);
        EXPECT_GE(index->bandsHeld(), touched);
        EXPECT_LE(index->bandsHeld(), 4);
    }
    // Bands and the two buffers kept for new ones, beside the points.
    const int64_t points = index->restartPoints();
    EXPECT_LE(index->bytesHeld(),
              6 * band + points * (32768 + 2 * (int64_t(spec.width) * 3 + 1) + 1024));
}

// Rows read across the sheet's whole width have nothing beside them to keep their band for: the
// whole picture (what a preview keeps) and a tile as wide as the sheet come straight from the
// stream, which goes on down from where the last one stopped, and no band holds them a second
// time.
TEST(PngRestartPoints, WholeRowsComeFromTheStreamWithoutBands) {
    const Sheet sheet = makeSheet();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const test::PngSpec& spec = sheet.spec;
    PngHeader header;
    ASSERT_TRUE(readPngHeader(sheet.png.data(), sheet.png.size(), header));
    const size_t rowBytes = pngKeptRowBytes(header);
    PngRowReader libpng(sheet.png.data(), sheet.png.size(), header);
    const Bytes truth = readKeptWhole(libpng, header);

    // The preview's way: the whole picture decoded into the kept level.
    auto decoder = createRegionImage(test::share(sheet.png), nullptr);
    EXPECT_TRUE(test::samePixels(decoder->decodeRegion({0, 0, spec.width, spec.height}, 2),
                                 test::sampled(sheet.whole, 1, 1, 2, 2, 750, 700)));
    EXPECT_TRUE(decoder->levelCache()->contains(1));
    const std::shared_ptr<PngRowIndex> kept = decoder->levelCache()->pngRowIndex();
    EXPECT_GE(kept->restartPoints(), 2);
    EXPECT_EQ(kept->bandsHeld(), 0);

    // Full-width rectangles one below the other, then one again from a restart point.
    auto index = std::make_shared<PngRowIndex>();
    PngRowReader reader(sheet.png.data(), sheet.png.size(), header, index);
    for (const int64_t top : {int64_t(0), int64_t(512), int64_t(1024), int64_t(300)}) {
        const int64_t rows = std::min<int64_t>(512, spec.height - top);
        Bytes out(rowBytes * size_t(rows));
        ASSERT_TRUE(reader.readKept(0, top, spec.width, rows, out.data(), rowBytes));
        EXPECT_TRUE(std::equal(out.begin(), out.end(), truth.begin() + long(top * rowBytes)))
            << "rows from " << top;
        EXPECT_EQ(index->bandsHeld(), 0) << "rows from " << top;
    }
    EXPECT_EQ(readKeptWhole(reader, header), truth);
    EXPECT_EQ(index->bandsHeld(), 0);
}

// A reader told to leave no restart points decodes the same rows and leaves none; told again,
// it leaves them as before.
TEST(PngRestartPoints, AReaderToldToLeaveNoPointsLeavesNone) {
    const Sheet sheet = makeSheet();
    ASSERT_FALSE(::testing::Test::HasFailure());
    PngHeader header;
    ASSERT_TRUE(readPngHeader(sheet.png.data(), sheet.png.size(), header));
    PngRowReader libpng(sheet.png.data(), sheet.png.size(), header);
    const Bytes truth = readKeptWhole(libpng, header);

    auto index = std::make_shared<PngRowIndex>();
    PngRowReader reader(sheet.png.data(), sheet.png.size(), header, index);
    reader.leavePoints(false);
    EXPECT_EQ(readKeptWhole(reader, header), truth);
    EXPECT_EQ(index->restartPoints(), 0);
    EXPECT_EQ(index->bytesHeld(), 0);
    reader.leavePoints(true);
    EXPECT_EQ(readKeptWhole(reader, header), truth);
    EXPECT_GE(index->restartPoints(), 2);
}

// The preview that decodes a sheet's picture and keeps it leaves nothing of the file behind: no
// restart point of its own pass, and none that reads before it left; the preview is the file
// of its picture, and the tiles after it are cut from the picture without coming to the file.
TEST(PngRestartPoints, APreviewThatKeepsThePictureLetsGoOfThePoints) {
    const Sheet sheet = makeSheet();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const test::PngSpec& spec = sheet.spec;
    for (const bool readBefore : {false, true}) {
        SCOPED_TRACE(readBefore ? "after a read from the file" : "first read");
        auto decoder = createRegionImage(test::share(sheet.png), nullptr);
        LevelCache& cache = *decoder->levelCache();
        const std::shared_ptr<PngRowIndex> index = cache.pngRowIndex();
        const PixelRect lower{200, 1000, 712, 1400};
        if (readBefore) {
            // A pass over the sheet keeps no picture: this rectangle comes from the file.
            const LevelCache::PassingReads passing;
            EXPECT_TRUE(test::samePixels(decoder->decodeRegion(lower, 1),
                                         test::sampled(sheet.whole, 200, 1000, 1, 1, 512, 400)));
            ASSERT_GE(index->restartPoints(), 1);
            ASSERT_FALSE(cache.contains(1));
        }
        const PixelRect whole{0, 0, spec.width, spec.height};
        const std::optional<std::vector<uint8_t>> preview =
            decoder->encodeRegionResized(whole, 2, 600, 560, PngEffort::fast);
        ASSERT_TRUE(preview);
        EXPECT_TRUE(cache.contains(1));
        EXPECT_EQ(index->restartPoints(), 0);
        EXPECT_EQ(index->bandsHeld(), 0);
        EXPECT_EQ(index->bytesHeld(), 0);
        EXPECT_TRUE(*preview ==
                    encodePng(decoder->decodeRegionResized(whole, 2, 600, 560), PngEffort::fast));

        EXPECT_TRUE(test::samePixels(decoder->decodeRegion(lower, 1),
                                     test::sampled(sheet.whole, 200, 1000, 1, 1, 512, 400)));
        EXPECT_TRUE(test::samePixels(decoder->decodeRegion({1000, 0, 1500, 300}, 1),
                                     test::sampled(sheet.whole, 1000, 0, 1, 1, 500, 300)));
        EXPECT_EQ(index->restartPoints(), 0);
    }
}

// A preview of a sheet whose picture is not kept (larger than the cache's budget; here the level
// is marked failed, which takes the same way) reads its rows from the file, and leaves its points
// there for the tiles that come after it.
TEST(PngRestartPoints, APreviewThatKeepsNoPictureLeavesItsPoints) {
    const Sheet sheet = makeSheet();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const test::PngSpec& spec = sheet.spec;
    auto decoder = createRegionImage(test::share(sheet.png), nullptr);
    LevelCache& cache = *decoder->levelCache();
    cache.markFailed(1);
    const PixelRect whole{0, 0, spec.width, spec.height};
    const std::optional<std::vector<uint8_t>> preview =
        decoder->encodeRegionResized(whole, 2, 600, 560, PngEffort::fast);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(cache.contains(1));
    const int32_t points = cache.pngRowIndex()->restartPoints();
    EXPECT_GE(points, 2);
    EXPECT_TRUE(*preview ==
                encodePng(decoder->decodeRegionResized(whole, 2, 600, 560), PngEffort::fast));
    EXPECT_TRUE(test::samePixels(decoder->decodeRegion({200, 1000, 712, 1400}, 1),
                                 test::sampled(sheet.whole, 200, 1000, 1, 1, 512, 400)));
}

// An export reads the sheet in bands a few dozen rows tall, each cut into chunks across its
// width: the chunks beside the first take its rows from the band it kept, where each would
// otherwise decode the same rows again from the restart point above them.
TEST(PngRestartPoints, ChunksAcrossOneShortBandDecodeItsRowsOnce) {
    const Sheet sheet = makeSheet();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const test::PngSpec& spec = sheet.spec;
    auto decoder = createRegionImage(test::share(sheet.png), nullptr);
    // An export of a sheet whose whole picture is not kept (see above) reads from the file.
    decoder->levelCache()->markFailed(1);
    const std::shared_ptr<PngRowIndex> index = decoder->levelCache()->pngRowIndex();
    // Shorter than a band of the sheet (233 rows), as an export's bands are.
    constexpr int kRows = 32;
    constexpr int kColumns = 512;
    ASSERT_GT(spec.width, 2 * kColumns);
    for (const int top : {0, 240, spec.height - kRows}) {
        int32_t bandsAfterFirst = 0;
        for (int left = 0; left < spec.width; left += kColumns) {
            const PixelRect rect{left, top, std::min(spec.width, left + kColumns), top + kRows};
            ASSERT_TRUE(
                test::samePixels(decoder->decodeRegion(rect, 1), test::cropped(sheet.whole, rect)))
                << "chunk " << left << "," << top;
            if (left == 0) {
                bandsAfterFirst = index->bandsHeld();
                EXPECT_GE(bandsAfterFirst, 1) << "the first chunk keeps the rows of its band";
            }
            EXPECT_EQ(index->bandsHeld(), bandsAfterFirst) << "chunk " << left << "," << top;
        }
    }
}

// A PNG assembled by hand: the rows as given (each with its filter byte) compressed with zlib
// and cut into image data chunks of `chunk` bytes.
Bytes assemble(int width, int height, const Bytes& filtered, size_t chunk,
               const std::function<void(Bytes&)>& spoil = nullptr) {
    Bytes data(compressBound(uLong(filtered.size())));
    uLongf size = uLongf(data.size());
    EXPECT_EQ(compress2(data.data(), &size, filtered.data(), uLong(filtered.size()), 6), Z_OK);
    data.resize(size);
    if (spoil) spoil(data);
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto put32 = [&out](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
    };
    const auto chunkOf = [&](const char* type, const uint8_t* body, size_t length) {
        put32(uint32_t(length));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body, body + length);
        put32(uint32_t(crc32(0, out.data() + start, uInt(length + 4))));
    };
    Bytes header;
    for (uint32_t v : {uint32_t(width), uint32_t(height)}) {
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(uint8_t(v >> shift));
    }
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunkOf("IHDR", header.data(), header.size());
    for (size_t at = 0; at < data.size(); at += chunk) {
        chunkOf("IDAT", data.data() + at, std::min(chunk, data.size() - at));
    }
    chunkOf("IEND", nullptr, 0);
    return out;
}

TEST(PngRestartPoints, DamagedImageDataFailsWhereLibpngFails) {
    constexpr int kWidth = 50, kHeight = 40;
    constexpr size_t kStride = kWidth * 3 + 1;
    Bytes rows(kStride * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows[y * kStride] = uint8_t(y % 5);  // every filter in turn
        for (size_t i = 1; i < kStride; ++i) rows[y * kStride + i] = uint8_t(mix(i, y, 3));
    }
    Bytes badFilter = rows;
    badFilter[20 * kStride] = 7;
    const Bytes shortRows(rows.begin(), rows.begin() + long(30 * kStride));
    const auto flipLastChunkCrc = [](Bytes& png) {
        // The last image data chunk is just before IEND's 12 bytes.
        png[png.size() - 13] ^= 0x40;
    };
    const struct {
        const char* name;
        Bytes png;
        int firstFailingRow;  // kHeight: none fails
    } cases[] = {
        {"one-byte chunks", assemble(kWidth, kHeight, rows, 1), kHeight},
        {"a filter that does not exist", assemble(kWidth, kHeight, badFilter, 512), 20},
        {"rows missing at the end", assemble(kWidth, kHeight, shortRows, 512), 30},
        {"no deflate stream",
         assemble(kWidth, kHeight, rows, 512, [](Bytes& data) { data[0] = 0x79; }), 0},
        {"a preset dictionary",
         assemble(kWidth, kHeight, rows, 512, [](Bytes& data) { data[1] |= 0x20; }), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PngHeader header;
        ASSERT_TRUE(readPngHeader(c.png.data(), c.png.size(), header));
        for (int row : {0, 19, 20, 29, 30, kHeight - 1}) {
            Bytes theirs(kStride), ours(kStride);
            PngRowReader libpng(c.png.data(), c.png.size(), header);
            PngRowReader streamed(c.png.data(), c.png.size(), header,
                                  std::make_shared<PngRowIndex>(0, 600));
            const bool theirsOk = libpng.readKept(0, row, kWidth, 1, theirs.data(), kStride);
            const bool oursOk = streamed.readKept(0, row, kWidth, 1, ours.data(), kStride);
            EXPECT_EQ(theirsOk, row < c.firstFailingRow) << "row " << row;
            EXPECT_EQ(oursOk, theirsOk) << "row " << row;
            if (oursOk && theirsOk) {
                EXPECT_EQ(ours, theirs) << "row " << row;
            }
        }
    }
    // A wrong checksum on the last chunk: the rows before it still come out.
    Bytes crc = assemble(kWidth, kHeight, rows, 512);
    flipLastChunkCrc(crc);
    auto image = createRegionImage(test::share(crc), nullptr);
    EXPECT_EQ(image->decodeRegion({0, 0, kWidth, 2}, 1).height, 2);
    EXPECT_EQ(test::errorOf([&] {
                  image->decodeRegion({0, kHeight - 2, kWidth, kHeight}, 1);
              }),
              "Image tile decode failed");
}

}  // namespace
}  // namespace quillmark
