// Sides as polylines: bulge arcs, curves, joining, line arrows and perimeters.
#include "primer_measure/document/measure_side_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

double dist(MeasurePoint a, MeasurePoint b) {
    return std::hypot(a.first - b.first, a.second - b.second);
}

// The angle in degrees at `centre` between two points.
double angleDeg(MeasurePoint centre, MeasurePoint a, MeasurePoint b) {
    const double ax = a.first - centre.first, ay = a.second - centre.second;
    const double bx = b.first - centre.first, by = b.second - centre.second;
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180 / std::numbers::pi;
}

TEST(SideGeometry, SideCounts) {
    const std::vector<MeasurePoint> three{{0, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(sideCount({"plot", three, Json::object()}), 3);
    EXPECT_EQ(sideCount({"line", three, Json::object()}), 2);
    EXPECT_EQ(sideCount({"circle", {{0, 0}, {1, 0}}, Json::object()}), 1);
    EXPECT_EQ(sideCount({"plot", {{0, 0}}, Json::object()}), 0);
}

TEST(SideGeometry, BulgeArcSegmentsAndShape) {
    struct Case {
        double bulge;
        std::size_t segments;
        double sweepDeg;  // included angle of the arc
    };
    const Case cases[] = {
        {1, 30, 180},
        {5, 43, 4 * std::atan(2.0) * 180 / std::numbers::pi},   // clamped to 2: about 253.7°
        {std::tan(std::numbers::pi / 8), 15, 90},               // a quarter circle
        {0.1, 8, 4 * std::atan(0.1) * 180 / std::numbers::pi},  // about 22.8° still takes 8
        {-1, 30, 180},
    };
    const MeasurePoint a{0, 0}, b{10, 0};
    for (const Case& c : cases) {
        const Polyline arc = bulgeArcPoints(a, b, c.bulge);
        ASSERT_EQ(arc.size(), c.segments + 1) << c.bulge;
        EXPECT_EQ(arc.front(), a);
        EXPECT_EQ(arc.back(), b);
        // Every arc point is equally far from one centre; the chords are equal.
        const double chord = dist(arc[0], arc[1]);
        for (std::size_t i = 2; i < arc.size(); ++i) {
            EXPECT_NEAR(dist(arc[i - 1], arc[i]), chord, 1e-9) << c.bulge;
        }
        // Each chord spans the same angle, at most 6°, and together they sweep the arc.
        const double radius = 10 / (2 * std::sin(c.sweepDeg * std::numbers::pi / 360));
        EXPECT_NEAR(2 * radius * std::sin(c.sweepDeg / c.segments * std::numbers::pi / 360), chord,
                    1e-9)
            << c.bulge;
        EXPECT_LE(c.sweepDeg / c.segments, 6.0 + 1e-9);
    }
    // Bulge 1 is the half circle on the chord, centred at the chord's midpoint, on the side
    // of (dy, −dx); bulge −1 the mirror image.
    const Polyline half = bulgeArcPoints(a, b, 1);
    for (const MeasurePoint& p : half) EXPECT_NEAR(dist(p, {5, 0}), 5, 1e-9);
    EXPECT_NEAR(half[15].second, -5, 1e-9);
    EXPECT_NEAR(bulgeArcPoints(a, b, -1)[15].second, 5, 1e-9);
    EXPECT_NEAR(std::abs(angleDeg({5, 0}, half[0], half[1])), 6, 1e-9);
}

TEST(SideGeometry, StraightSidesStayTwoPoints) {
    const MeasurePoint a{0, 0}, b{10, 0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bulge : {0.0, 1e-10, nan, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(bulgeArcPoints(a, b, bulge), (Polyline{a, b})) << bulge;
    }
    EXPECT_EQ(bulgeArcPoints(a, a, 1), (Polyline{a, a}));
}

TEST(SideGeometry, CurvedFigures) {
    const std::vector<MeasurePoint> three{{0, 0}, {10, 5}, {20, 0}};
    const auto open = curveSidePolylines(three, false);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].size(), 17u);
    EXPECT_EQ(open[1].size(), 17u);
    EXPECT_EQ(open[0].front(), three[0]);
    EXPECT_EQ(open[0].back(), three[1]);
    EXPECT_EQ(open[1].back(), three[2]);
    // The figure is mirror-symmetric about x = 10, and so is its curve.
    for (std::size_t i = 0; i < 17; ++i) {
        EXPECT_NEAR(open[0][i].first + open[1][16 - i].first, 20, 1e-9) << i;
        EXPECT_NEAR(open[0][i].second, open[1][16 - i].second, 1e-9) << i;
    }
    // Between its ends the curve leaves the straight chord.
    EXPECT_GT(open[0][8].second, 0.5 * open[0][8].first + 1e-3);

    const auto closed = curveSidePolylines(three, true);
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_EQ(closed[2].front(), three[2]);
    EXPECT_EQ(closed[2].back(), three[0]);
    EXPECT_EQ(joinSidePolylines(closed, true).size(), 16u * 3);

    // Coincident neighbours give a two-point side.
    const auto repeated = curveSidePolylines({{0, 0}, {5, 5}, {5, 5}, {10, 0}}, false);
    EXPECT_EQ(repeated[1], (Polyline{{5, 5}, {5, 5}}));
    EXPECT_TRUE(curveSidePolylines({{1, 1}}, false).empty());
}

TEST(SideGeometry, JoiningKeepsEachCornerOnce) {
    const std::vector<Polyline> sides{{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 0}}};
    EXPECT_EQ(joinSidePolylines(sides, true), (Polyline{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(joinSidePolylines(sides, false), (Polyline{{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
}

TEST(SideGeometry, OutlinesExpandCurvedSidesOnly) {
    const std::vector<MeasurePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(outlinePoints({"plot", square, Json::object()}), square);
    const MeasureItem bowed{"plot", square, Json{{"edgeBulge", {{"1", 1}}}}};
    // Sides 0, 2 and 3 straight (one point each), side 1 a 30-segment arc without its end.
    const Polyline outline = outlinePoints(bowed);
    EXPECT_EQ(outline.size(), 3u + 30u);
    EXPECT_EQ(outline.front(), square[0]);
    const MeasureItem line{"line", {{0, 0}, {10, 0}, {20, 0}}, Json{{"edgeBulge", {{"1", 1}}}}};
    const Polyline open = outlinePoints(line);
    EXPECT_EQ(open.size(), 1u + 31u);
    EXPECT_EQ(open.back(), (MeasurePoint{20, 0}));
}

TEST(SideGeometry, LineArrows) {
    const double size = 2;
    MeasureItem line{
        "line", {{0, 0}, {10, 0}, {10, 0}}, Json{{"arrowEnd", true}, {"arrowStart", true}}};
    const auto arrows = lineEndArrows(line, size);
    ASSERT_EQ(arrows.size(), 2u);
    // The end arrow takes its direction from the point before the coincident last two.
    EXPECT_EQ(arrows[0][0], (MeasurePoint{10, 0}));
    EXPECT_NEAR(arrows[0][1].first, 8, 1e-12);
    EXPECT_NEAR(arrows[0][1].second, 0.76, 1e-12);
    EXPECT_NEAR(arrows[0][2].second, -0.76, 1e-12);
    // The start arrow points away from the next point.
    EXPECT_EQ(arrows[1][0], (MeasurePoint{0, 0}));
    EXPECT_NEAR(arrows[1][1].first, 2, 1e-12);
    EXPECT_NEAR(arrows[1][1].second, -0.76, 1e-12);

    const std::pair<MeasureItem, double> none[] = {
        {{"line", {{0, 0}, {10, 0}}, Json{{"arrowEnd", "true"}}}, 2},
        {{"line", {{0, 0}, {10, 0}}, Json{{"arrowEnd", true}}}, 0},
        {{"line", {{0, 0}, {10, 0}}, Json{{"arrowEnd", true}}},
         std::numeric_limits<double>::infinity()},
        {{"line", {{3, 3}, {3, 3}}, Json{{"arrowEnd", true}}}, 2},
        {{"plot", {{0, 0}, {10, 0}}, Json{{"arrowEnd", true}}}, 2},
    };
    for (const auto& [item, arrowSize] : none) {
        EXPECT_TRUE(lineEndArrows(item, arrowSize).empty()) << item.data.dump() << arrowSize;
    }
}

TEST(SideGeometry, Perimeters) {
    const std::vector<MeasurePoint> rectangle{{0, 0}, {30, 0}, {30, 40}};
    EXPECT_DOUBLE_EQ(perimeterFt({"plot", rectangle, Json::object()}, 0.5), (30 + 40 + 50) * 0.5);
    EXPECT_DOUBLE_EQ(perimeterFt({"line", rectangle, Json::object()}, 0.5), 70 * 0.5);
    EXPECT_DOUBLE_EQ(perimeterFt({"plot", {}, Json::object()}, 1), 0);
    EXPECT_DOUBLE_EQ(
        perimeterFt({"circle", {{0, 0}, {5, 0}}, Json{{"circleData", {{"radiusPx", 5}}}}}, 2),
        2 * std::numbers::pi * 10);
    EXPECT_DOUBLE_EQ(perimeterFt({"circle", {}, Json::object()}, 2), 0);
    // A half-circle side is measured along its 30 chords.
    const MeasureItem arc{"line", {{0, 0}, {10, 0}}, Json{{"edgeBulge", {{"0", 1}}}}};
    EXPECT_NEAR(perimeterFt(arc, 1), 30 * 10 * std::sin(std::numbers::pi / 60), 1e-9);
}

TEST(SideGeometry, SideLengthTextsInTheDrawingsUnits) {
    Json settings = normalizeDrawingSettings(Json::object());
    settings["segLabelUnits"] = Json::array({"ft", "meter"});
    EXPECT_EQ(formatSideLengthLabel(settings, 3.280839895), "৩.২৮ ′ · ১.০০ মি.");
}

}  // namespace
}  // namespace quillmark::primer
