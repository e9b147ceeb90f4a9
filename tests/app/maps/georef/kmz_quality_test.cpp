// The detail tile grid, the zoom levels a quality level needs, the six options with their
// refusals, the browser variant's image count and the finest ground resolution of a placement.
#include "maps/georef/kmz_quality.h"

#include <gtest/gtest.h>

#include <cmath>

#include "maps/render/map_georeference.h"

using namespace quillmark;
using namespace quillmark::georef;

namespace {

maps::GeoBounds bounds(double north, double south, double east, double west) {
    return maps::GeoBounds{maps::GeoPosition{south, west}, maps::GeoPosition{north, east}};
}

// About 1.1 km square in Dhaka.
const maps::GeoBounds kPlot = bounds(23.815, 23.805, 90.42, 90.41);

}  // namespace

TEST(KmzTileGrid, RowsAndColumnsFollowWebMercator) {
    struct Case {
        double latitude;
        int zoom;
        int row;
    };
    for (const Case& c : {Case{0.0, 1, 1}, Case{85.0511, 3, 0}, Case{89.9, 3, 0},
                          Case{-89.9, 3, 7}, Case{23.81, 3, 3}}) {
        EXPECT_EQ(tileRowOfLatitude(c.latitude, c.zoom), c.row) << c.latitude;
    }
    const TileRange world = tileRangeAt(bounds(85, -85, 180, -180), 2);
    EXPECT_EQ(world, (TileRange{0, 3, 0, 3}));
    EXPECT_EQ(world.count(), 16);
    EXPECT_EQ(tileRangeAt(kPlot, 3), (TileRange{6, 6, 3, 3}));
}

TEST(KmzTileGrid, DetailZoomsReachTheSourceResolution) {
    const std::vector<int> zooms = detailZoomLevels(kPlot, 4096, 0.25);
    ASSERT_FALSE(zooms.empty());
    for (std::size_t i = 1; i < zooms.size(); ++i) EXPECT_EQ(zooms[i], zooms[i - 1] + 1);
    EXPECT_GE(zooms.front(), 1);
    // The finest tiles are at least as fine as the source on the ground; one zoom coarser is not.
    const double k = std::cos(23.81 * M_PI / 180.0);
    auto metresPerTilePixel = [k](int z) { return k * 40075016.686 / (512.0 * std::ldexp(1.0, z)); };
    EXPECT_LE(metresPerTilePixel(zooms.back()), 0.25);
    EXPECT_GT(metresPerTilePixel(zooms.back() - 1), 0.25);
    // The overlay itself (4096 px over ~1 km) is about 0.25 m per pixel: a coarser source needs
    // no detail tiles at all.
    EXPECT_TRUE(detailZoomLevels(kPlot, 4096, 2.0).empty());
    // Nothing to plan for bounds that enclose nothing or a resolution that is not positive.
    EXPECT_TRUE(detailZoomLevels(bounds(23.8, 23.9, 90.42, 90.41), 4096, 0.25).empty());
    EXPECT_TRUE(detailZoomLevels(kPlot, 4096, 0.0).empty());
}

TEST(KmzTileGrid, LevelsThatGrowTooLargeAreRefused) {
    try {
        detailZoomLevels(kPlot, 4096, 0.00001);
        FAIL() << "a zoom beyond 24 must be refused";
    } catch (const KmzPlanningError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "এই মানে KMZ অনেক বড় হবে। মূল ম্যাপের ছোট অংশ নিয়ে আবার চেষ্টা করুন। মান নিজে থেকে "
                  "কমানো হয়নি।");
    }
    // A whole district at 5 cm per pixel: far more than 8192 tiles.
    try {
        detailZoomLevels(bounds(24.2, 23.6, 90.7, 90.1), 4096, 0.05);
        FAIL() << "more than 8192 tiles must be refused";
    } catch (const KmzPlanningError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("এই মানে অন্তত ", 0), 0u) << text;
        EXPECT_NE(text.find("টি অংশ লাগবে (সীমা 8192টি)। মূল ম্যাপের ছোট অংশ নিয়ে আবার চেষ্টা করুন।"),
                  std::string::npos)
            << text;
    }
}

// A plot of 0.01 degrees a side near 24 degrees north, over a 4096-pixel overlay: how the
// pyramid grows as the source gets finer, and where the planning stops (the running total at the
// zoom that passes the limit, not the total of every zoom).
TEST(KmzTileGrid, ThePyramidOfASmallPlotAtEachSourceResolution) {
    const maps::GeoBounds plot = bounds(24.005, 23.995, 90.01, 90.00);
    struct Case {
        double metresPerPixel;
        std::vector<int> zooms;
        std::vector<long long> tiles;  // per zoom
        const char* refusal;           // the start of the message, or none
    };
    const Case cases[] = {
        {0.5, {}, {}, nullptr},
        {0.1, {19, 20}, {255, 990}, nullptr},
        {0.05, {19, 20, 21}, {255, 990, 3835}, nullptr},
        {0.02, {}, {}, "এই মানে অন্তত 20173টি অংশ লাগবে (সীমা 8192টি)।"},
        {0.002, {}, {}, "এই মানে KMZ অনেক বড় হবে।"},
    };
    for (const Case& c : cases) {
        try {
            const std::vector<int> zooms = detailZoomLevels(plot, 4096, c.metresPerPixel);
            EXPECT_EQ(c.refusal, nullptr) << c.metresPerPixel;
            EXPECT_EQ(zooms, c.zooms) << c.metresPerPixel;
            for (std::size_t i = 0; i < zooms.size() && i < c.tiles.size(); ++i) {
                EXPECT_EQ(tileRangeAt(plot, zooms[i]).count(), c.tiles[i])
                    << c.metresPerPixel << " at " << zooms[i];
            }
        } catch (const KmzPlanningError& e) {
            ASSERT_NE(c.refusal, nullptr) << c.metresPerPixel << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.refusal, 0), 0u) << e.what();
        }
    }
    // The option of the 0.05 m level counts its tiles over every zoom.
    const KmzQualityOption option = buildQualityOption(0, plot, 4096, 4096, 0.05);
    EXPECT_FALSE(option.blockedReason.has_value());
    EXPECT_EQ(option.tileCount, 5080);
}

TEST(KmzQualityOptions, SixLevelsScaledCappedAndRefusedWhereTooLarge) {
    // A 12000 x 9000 scan at 0.1 m per pixel over the plot.
    const auto options = buildQualityOptions(kPlot, 9000, 12000, 0.1);
    ASSERT_EQ(options.size(), 6u);
    struct Expect {
        int width;
        int height;
        int side;
    };
    const Expect expected[] = {{12000, 9000, 4096}, {24000, 18000, 4096}, {6000, 4500, 4096},
                               {3000, 2250, 3000},  {1500, 1125, 1500},   {750, 563, 750}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(options[i].level, i);
        EXPECT_EQ(options[i].width, expected[i].width) << i;
        EXPECT_EQ(options[i].height, expected[i].height) << i;
        EXPECT_EQ(options[i].overlaySide, expected[i].side) << i;
        EXPECT_DOUBLE_EQ(options[i].metresPerPixel, 0.1 / options[i].scale()) << i;
        long long tiles = 0;
        for (int z : options[i].zoomLevels) tiles += tileRangeAt(kPlot, z).count();
        EXPECT_EQ(options[i].tileCount, tiles) << i;
    }
    EXPECT_EQ(options[2].label(), "স্ট্যান্ডার্ড (প্রস্তাবিত) · অর্ধেক রেজল্যুশন");
    // Finer levels need more tiles.
    EXPECT_GT(options[0].tileCount, options[2].tileCount);
    // A tiny source size still gives a one-pixel overlay.
    const auto tiny = buildQualityOption(5, kPlot, 3, 3, 10.0);
    EXPECT_EQ(tiny.width, 1);
    EXPECT_EQ(tiny.height, 1);
    // A refused level keeps its reason and no zooms.
    const auto refused = buildQualityOption(1, kPlot, 9000, 12000, 0.00002);
    ASSERT_TRUE(refused.blockedReason.has_value());
    EXPECT_TRUE(refused.zoomLevels.empty());
    EXPECT_EQ(refused.tileCount, 0);
}

TEST(KmzQualityOptions, BrowserVariantCountsItsImages) {
    EXPECT_EQ(browserImageCount(kPlot, {}), 4);
    const TileRange r = tileRangeAt(kPlot, 18);
    EXPECT_EQ(browserImageCount(kPlot, {16, 17, 18}),
              (r.lastColumn / 4 - r.firstColumn / 4 + 1) * (r.lastRow / 4 - r.firstRow / 4 + 1));
    EXPECT_FALSE(browserLimitReason(20).has_value());
    EXPECT_EQ(browserLimitReason(21),
              std::optional<std::string>("এই মানে ২১টি ছবি লাগবে; Google Earth-এ সীমা ২০টি। কম মান বাছুন।"));
}

TEST(KmzQualityOptions, FinestGroundResolutionOfAnEvenPlacement) {
    // A 1000 x 800 scan laid out at half a metre per pixel.
    MapGeoreference g;
    g.width = 1000;
    g.height = 800;
    g.meanLat = 23.8;
    g.meanLon = 90.4;
    g.metresPerDegreeLon = kMetresPerDegree * std::cos(23.8 * M_PI / 180.0);
    g.ax = 0.5;
    g.by = 0.5;
    g.bounds = maps::GeoBounds{maps::GeoPosition{23.8, 90.4},
                               maps::GeoPosition{23.8 + 400.0 / kMetresPerDegree,
                                                 90.4 + 500.0 / g.metresPerDegreeLon}};
    EXPECT_NEAR(finestGroundResolution(g, 1000, 800), 0.5, 0.01);
    // A source twice the placement's image size covers a quarter metre per pixel.
    EXPECT_NEAR(finestGroundResolution(g, 2000, 1600), 0.25, 0.005);
    // A stretched placement: the finer direction counts.
    g.by = 0.2;
    g.bounds.northEast.latitude = 23.8 + 160.0 / kMetresPerDegree;
    EXPECT_NEAR(finestGroundResolution(g, 1000, 800), 0.2, 0.01);
}
