// The grey copy and ink threshold of a scan, the cleaning rule, the samplers, and overlays and
// tiles of tiny synthetic scans decoded back from their PNGs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <tuple>

#include "render_fixtures.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

constexpr QRgb kInk = 0xff0000;

// zlib's level class (FLEVEL) of the first image data chunk: 0 for level 1, 2 for level 6.
int pngLevelClass(const ImageBytes& png) {
    const std::string text(png.begin(), png.end());
    const auto at = text.find("IDAT");
    if (at == std::string::npos || at + 5 >= text.size()) return -1;
    return static_cast<unsigned char>(text[at + 5]) >> 6;
}

DecodedMap decoded(const QImage& image) {
    auto map = decodedMapOf(image);
    EXPECT_TRUE(map.has_value());
    return map ? *map : DecodedMap{};
}

}  // namespace

TEST(GreyBuffer, FollowsTheImageLayout) {
    EXPECT_EQ(greyBuffer(greyColumns({7, 250}, 1)), (std::vector<std::uint8_t>{7, 250}));
    // 8-bit colour: (299 r + 587 g + 114 b) / 1000, halves away from zero (28.5 -> 29).
    EXPECT_EQ(
        greyBuffer(colourColumns({qRgb(0, 0, 250), qRgb(10, 20, 30), qRgb(255, 255, 255)}, 1)),
        (std::vector<std::uint8_t>{29, 18, 255}));
    // A palette goes through the 0.299 / 0.587 / 0.114 rule on its colours.
    QImage palette(2, 1, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(0, 0, 250), qRgb(100, 100, 100)});
    palette.setPixel(0, 0, 0);
    palette.setPixel(1, 0, 1);
    EXPECT_EQ(greyBuffer(palette), (std::vector<std::uint8_t>{29, 100}));
    // 16 bits per channel are read at 8 bits, not clamped to white.
    QImage deep(1, 1, QImage::Format_Grayscale16);
    reinterpret_cast<quint16*>(deep.scanLine(0))[0] = 0x8080;
    EXPECT_EQ(greyBuffer(deep), (std::vector<std::uint8_t>{128}));
}

TEST(InkThreshold, OtsuOverTheGreyBytes) {
    EXPECT_DOUBLE_EQ(inkThreshold({}), 0.6);
    EXPECT_DOUBLE_EQ(inkThreshold(std::vector<std::uint8_t>(50, 255)), 0.6);
    std::vector<std::uint8_t> twoInks(40, 20);
    twoInks.insert(twoInks.end(), 60, 220);
    EXPECT_DOUBLE_EQ(inkThreshold(twoInks), 20 / 255.0);
}

TEST(InkCutOff, ClearShiftsTheThresholdWithinLimits) {
    struct Case {
        double threshold;
        int clear;
        double expected;
    };
    for (const Case& c : {Case{0.6, 50, 0.6}, Case{0.6, 0, 0.75}, Case{0.6, 100, 0.45},
                          Case{0.9, 0, 0.95}, Case{0.1, 100, 0.05}}) {
        EXPECT_NEAR(inkCutOff(c.threshold, c.clear), c.expected, 1e-12)
            << c.threshold << " " << c.clear;
    }
}

TEST(InkAlpha, OpaqueWhenDarkerTransparentWhenLighter) {
    EXPECT_DOUBLE_EQ(inkAlpha(0.5, (0.5 - 0.08) * 255), 1.0);
    EXPECT_NEAR(inkAlpha(0.5, 127.5), 0.5, 1e-12);
    EXPECT_NEAR(inkAlpha(0.5, (0.5 + 0.08) * 255), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(inkAlpha(0.5, (0.5 + 0.1) * 255), 0.0);
    EXPECT_DOUBLE_EQ(inkAlpha(0.5, 0), 1.0);
    // A white page at its own threshold: (0.6 - 1) / 0.16 + 0.5 < 0.
    EXPECT_DOUBLE_EQ(inkAlpha(0.6, 255), 0.0);
}

TEST(Samplers, BilinearInPixelEdgeCoordinates) {
    const std::vector<std::uint8_t> grey{0, 200};
    struct Case {
        double x, y, expected;
    };
    for (const Case& c : {Case{0.5, 0.5, 0}, Case{1.0, 0.5, 100}, Case{1.5, 0.5, 200},
                          Case{1.25, 0.5, 150}, Case{0, 0, 0}, Case{2, 1, 200}}) {
        EXPECT_NEAR(greySample(grey, 2, 1, c.x, c.y), c.expected, 1e-9) << c.x << "," << c.y;
    }
    const QImage colours = colourColumns({qRgb(0, 100, 200), qRgb(100, 200, 0)}, 1)
                               .convertToFormat(QImage::Format_RGBA8888);
    const ColourSample s = colourSample(colours, 1.0, 0.5);
    EXPECT_NEAR(s.r, 50, 1e-9);
    EXPECT_NEAR(s.g, 150, 1e-9);
    EXPECT_NEAR(s.b, 100, 1e-9);
    EXPECT_NEAR(s.a, 255, 1e-9);
}

TEST(DecodeMap, DecodesOnceWithGreyAndThreshold) {
    const auto map = decodeMap(pngBytes(greyColumns({0, 0, 255, 255}, 4)));
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->width, 4);
    EXPECT_EQ(map->height, 4);
    EXPECT_EQ(map->grey.size(), 16u);
    EXPECT_DOUBLE_EQ(map->threshold, 0.0);
    EXPECT_FALSE(decodeMap(ImageBytes{1, 2, 3, 4}).has_value());
    EXPECT_FALSE(decodeMap({}).has_value());
}

TEST(OverlaySize, LongerGroundSideGetsTheMaximum) {
    // A box square in degrees at the equator, one twice as tall as wide, and one twice as wide.
    // On the WGS84 ground a degree of latitude there is 1 - e^2 = 0.99330562 of a degree of
    // longitude, so the square box is 4096 x 4069 pixels.
    EXPECT_EQ(overlaySize(geoBounds(0.05, -0.05, 0.05, -0.05), 4096), (OverlaySize{4096, 4069}));
    EXPECT_EQ(overlaySize(geoBounds(0.1, -0.1, 0.05, -0.05), 4096), (OverlaySize{2062, 4096}));
    EXPECT_EQ(overlaySize(geoBounds(0.05, -0.05, 0.1, -0.1), 4096), (OverlaySize{4096, 2034}));
    // At 24 degrees north a box of 0.01 degree of latitude by 0.01 / cos(24 degrees) of longitude
    // is 1107.6 m tall and 1113.8 m wide on the ground.
    const double wide = 0.01 / std::cos(24 * std::numbers::pi / 180);
    EXPECT_EQ(overlaySize(geoBounds(24.005, 23.995, 90 + wide / 2, 90 - wide / 2), 4096),
              (OverlaySize{4096, 4073}));
    // A degenerate box still gives an image of at least one row.
    EXPECT_EQ(overlaySize(geoBounds(0, 0, 0.1, 0), 100), (OverlaySize{100, 1}));
    EXPECT_EQ(overlayPngLevel(1024), 1);
    EXPECT_EQ(overlayPngLevel(1025), 6);
}

TEST(RenderOverlay, InkOnTransparentOverTheBounds) {
    // Two black columns then two white ones; the bounds reach as far again to the west.
    const DecodedMap map = decoded(greyColumns({0, 0, 255, 255}, 4));
    MapGeoreference g = gridGeoreference(4, 4);
    g.bounds = geoBounds(0.004, 0, 0.004, -0.004);
    const auto result = renderOverlay(map, 8, LayerRenderOptions{true, kInk, 50}, g);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->bounds, g.bounds);
    const QImage out = decodePng(result->png);
    ASSERT_EQ(out.size(), QSize(8, 4));
    // Threshold 0 -> cut-off 0.05; black: (0.05 - 0) / 0.16 + 0.5 = 0.8125 -> alpha 207.
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 8; ++i) {
            const QColor c = out.pixelColor(i, j);
            if (i == 4 || i == 5) {
                EXPECT_EQ(std::make_tuple(c.red(), c.green(), c.blue(), c.alpha()),
                          std::make_tuple(255, 0, 0, 207))
                    << i << "," << j;
            } else {
                EXPECT_EQ(c.alpha(), 0) << i << "," << j;
            }
        }
    }
}

TEST(RenderOverlay, ScanColoursOpaqueInsideTransparentOutside) {
    const QRgb columns[] = {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(200, 100, 0),
                            qRgb(255, 255, 255)};
    const DecodedMap map =
        decoded(colourColumns({columns[0], columns[1], columns[2], columns[3]}, 4));
    MapGeoreference g = gridGeoreference(4, 4);
    g.bounds = geoBounds(0.004, 0, 0.004, -0.004);
    const auto result = renderOverlay(map, 8, LayerRenderOptions{false, kInk, 50}, g);
    ASSERT_TRUE(result.has_value());
    const QImage out = decodePng(result->png);
    ASSERT_EQ(out.size(), QSize(8, 4));
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 8; ++i) {
            const QColor c = out.pixelColor(i, j);
            if (i < 4) {
                EXPECT_EQ(c.alpha(), 0);
            } else {
                EXPECT_EQ(c.rgba(), QColor::fromRgb(columns[i - 4]).rgba()) << i << "," << j;
            }
        }
    }
}

TEST(RenderOverlay, AWhitePageLeavesNothing) {
    const DecodedMap map = decoded(greyColumns({255, 255, 255}, 3));
    EXPECT_DOUBLE_EQ(map.threshold, 0.6);
    const auto result =
        renderOverlay(map, 6, LayerRenderOptions{true, kInk, 50}, gridGeoreference(3, 3));
    ASSERT_TRUE(result.has_value());
    const QImage out = decodePng(result->png);
    ASSERT_EQ(out.size(), QSize(6, 6));
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i) EXPECT_EQ(out.pixelColor(i, j).alpha(), 0);
    }
}

TEST(RenderOverlay, ReportsProgressAndEncodesByMaximumSize) {
    const DecodedMap map = decoded(greyColumns({0, 255}, 2));
    const MapGeoreference g = gridGeoreference(2, 2);
    for (const auto& [maxSize, levelClass] : {std::pair{1024, 0}, std::pair{1025, 2}}) {
        std::vector<double> progress;
        OverlayHooks hooks;
        hooks.progress = [&](double f) { progress.push_back(f); };
        const auto result =
            renderOverlay(map, maxSize, LayerRenderOptions{true, kInk, 50}, g, hooks);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(pngLevelClass(result->png), levelClass) << maxSize;
        // The fixture's square of degrees at the equator is 0.67 % shorter north to south.
        EXPECT_EQ(decodePng(result->png).size(),
                  QSize(maxSize, static_cast<int>(std::lround(maxSize * 0.99330562))));
        ASSERT_GE(progress.size(), 2u);
        EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 0.93);
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);
        for (std::size_t k = 0; k + 2 < progress.size(); ++k) EXPECT_LE(progress[k], 0.9);
    }
}

TEST(RenderOverlay, NoResultOnceNoLongerWanted) {
    const DecodedMap map = decoded(greyColumns({0, 255}, 2));
    const MapGeoreference g = gridGeoreference(2, 2);
    // A newer request arrives while the renderer yields before encoding.
    bool superseded = false;
    OverlayHooks hooks;
    hooks.yield = [&] { superseded = true; };
    hooks.stillWanted = [&] { return !superseded; };
    EXPECT_FALSE(renderOverlay(map, 16, LayerRenderOptions{true, kInk, 50}, g, hooks).has_value());
    EXPECT_TRUE(superseded);
    // The worker stopping ends it too.
    std::atomic<bool> stop{true};
    OverlayHooks stopped;
    stopped.stop = &stop;
    EXPECT_FALSE(
        renderOverlay(map, 16, LayerRenderOptions{true, kInk, 50}, g, stopped).has_value());
    EXPECT_FALSE(renderOverlay(map, 0, LayerRenderOptions{true, kInk, 50}, g).has_value());
    EXPECT_FALSE(renderOverlay(map, 16385, LayerRenderOptions{true, kInk, 50}, g).has_value());
}

namespace {

// The z 16 tile that holds the 4 x 4 grid scan near (0, 0) in its lower left.
TileRequest gridTile(const LayerRenderOptions& options, int size = 16) {
    TileRequest t;
    t.options = options;
    t.georeference = gridGeoreference(4, 4);
    t.x = 32768;
    t.y = 32767;
    t.z = 16;
    t.tileSize = size;
    return t;
}

}  // namespace

TEST(RenderTile, InkWhereTheMapFallsTransparentElsewhere) {
    const DecodedMap map = decoded(greyColumns({0, 0, 255, 255}, 4));
    const auto png = renderTile(map, gridTile(LayerRenderOptions{true, kInk, 50}));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(pngLevelClass(*png), 0);
    const QImage out = decodePng(*png);
    ASSERT_EQ(out.size(), QSize(16, 16));
    // Column 2 lies at longitude 0.00086 (scan x 0.86), row 14 at latitude 0.00052 (y 3.49).
    EXPECT_EQ(out.pixelColor(2, 14).rgba(), QColor(255, 0, 0, 207).rgba());
    EXPECT_EQ(out.pixelColor(10, 14).alpha(), 0);  // white paper
    EXPECT_EQ(out.pixelColor(15, 0).alpha(), 0);   // beyond the map
}

TEST(RenderTile, NoResultWhereNothingIsDrawn) {
    const DecodedMap map = decoded(greyColumns({0, 0, 255, 255}, 4));
    TileRequest far = gridTile(LayerRenderOptions{false, kInk, 50});
    far.x = 0;
    far.y = 0;
    EXPECT_FALSE(renderTile(map, far).has_value());
    const DecodedMap white = decoded(greyColumns({255, 255, 255, 255}, 4));
    EXPECT_FALSE(renderTile(white, gridTile(LayerRenderOptions{true, kInk, 50})).has_value());
    EXPECT_FALSE(renderTile(map, gridTile(LayerRenderOptions{true, kInk, 50}, 0)).has_value());
}

TEST(RenderTile, MagnifiedScanColoursTakeTheNearestPixel) {
    const DecodedMap map = decoded(colourColumns(
        {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(200, 100, 0), qRgb(255, 255, 255)}, 4));
    // A z 20 tile across the border of columns 1 and 2, about 46 output pixels per scan pixel.
    TileRequest t = gridTile(LayerRenderOptions{false, kInk, 50});
    t.x = 524293;
    t.y = 524282;
    t.z = 20;
    const auto png = renderTile(map, t);
    ASSERT_TRUE(png.has_value());
    const QImage out = decodePng(*png);
    std::set<QRgb> seen;
    for (int j = 0; j < out.height(); ++j) {
        for (int i = 0; i < out.width(); ++i) seen.insert(out.pixel(i, j));
    }
    EXPECT_EQ(seen, (std::set<QRgb>{qRgb(40, 50, 60), qRgb(200, 100, 0)}));
}

TEST(RenderTile, DetailImageServesWhereItCovers) {
    const DecodedMap map = decoded(colourColumns(
        {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(200, 100, 0), qRgb(255, 255, 255)}, 4));
    TileRequest t = gridTile(LayerRenderOptions{false, kInk, 50});
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    t.detail = pngBytes(blue);
    t.detailRect = DetailRect{0, 0, 2, 4};  // the left half of the scan, four times sharper
    const auto png = renderTile(map, t);
    ASSERT_TRUE(png.has_value());
    const QImage out = decodePng(*png);
    EXPECT_EQ(out.pixel(2, 14), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(10, 14), qRgb(255, 255, 255));
    // Undecodable detail bytes fall back to the scan.
    t.detail = ImageBytes{9, 9, 9};
    const auto plain = renderTile(map, t);
    ASSERT_TRUE(plain.has_value());
    EXPECT_NE(decodePng(*plain).pixel(2, 14), qRgb(0, 0, 255));
}
