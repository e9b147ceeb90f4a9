// The geometry and small rules behind the division's layers, as tables: hatch specs
// and their lines and dots, sub-plot diagonals, paint order and outline widths, rounding of arc
// shares to inches, the midpoint along an outline, smooth vertices and the merged source plots.

#include <cmath>

#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/layers/hatch_fill.h"
#include "freeform/layers/merged_source_plots.h"
#include "freeform/layers/subplot_canvas_text.h"
#include "freeform/layers/subplot_diagonals.h"
#include "freeform/layers/subplot_edge_captions.h"
#include "freeform/layers/subplot_layer.h"
#include "geometry/hatch_geometry.h"
#include "gtest/gtest.h"

namespace quillmark::freeform {

using geometry::hatchDotPoints;
using geometry::hatchLineSegments;
using geometry::HatchSpec;
namespace {

// A JSON value that is not an object gives no spec at all, while an empty object gives a complete
// one, so a missing key is not an error.
TEST(HatchSpecReading, DefaultsAndClamps) {
    EXPECT_FALSE(HatchSpec::fromJson(Json::array()).has_value());
    const auto defaults = HatchSpec::fromJson(Json::object());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->pattern, "diagonalUp");
    EXPECT_EQ(defaults->spacingFt, 10);
    EXPECT_EQ(defaults->opacity, 0.85);
    // The two fields treat bad numbers differently. Opacity is clamped to the nearer bound, so
    // 0.01 becomes 0.05 and 3 becomes 1. A negative spacing, or one stored as text, goes back to
    // the default of 10 instead.
    EXPECT_EQ(HatchSpec::fromJson({{"opacity", 0.01}})->opacity, 0.05);
    EXPECT_EQ(HatchSpec::fromJson({{"opacity", 3}})->opacity, 1);
    EXPECT_EQ(HatchSpec::fromJson({{"spacingFt", -2}})->spacingFt, 10);
    EXPECT_EQ(HatchSpec::fromJson({{"spacingFt", "7"}})->spacingFt, 10);
}

// An empty angle leaves the pattern at its own direction. The expected angles are compared in
// order and by exact value, so 90 does not pass for -90.
struct AngleCase {
    const char* pattern;
    std::optional<double> angle;
    std::vector<double> expected;
};

class HatchAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(HatchAngles, TurnsThePatternToTheAngle) {
    HatchSpec spec;
    spec.pattern = GetParam().pattern;
    spec.angle = GetParam().angle;
    EXPECT_EQ(spec.lineAngles(), GetParam().expected);
}

// A given angle is that of the first line family, and the second keeps its quarter turn from it:
// cross at 30 gives 30 and 120, diagonalCross at 0 gives 0 and -90. An unknown pattern falls back
// to one family at 0. Dots and solid have no lines, so an angle adds none.
INSTANTIATE_TEST_SUITE_P(Cases, HatchAngles,
                         ::testing::Values(AngleCase{"cross", 30.0, {30, 120}},
                                           AngleCase{"diagonalCross", 0.0, {0, -90}},
                                           AngleCase{"diagonalUp", std::nullopt, {-45}},
                                           AngleCase{"unknown", std::nullopt, {0}},
                                           AngleCase{"dots", 30.0, {}},
                                           AngleCase{"solid", 30.0, {}}));

// Ten feet at 0.2 pixels per foot would be 2 pixels apart, so the spacing grows to 20 feet, which
// is 4 pixels. At a scale of 2 the lines are already 20 pixels apart and stay as they are. A scale
// of zero must still give a finite number.
TEST(HatchSpacing, NeverCloserThanFourPixels) {
    EXPECT_DOUBLE_EQ(hatchDrawSpacing(10, 0.2), 20);
    EXPECT_DOUBLE_EQ(hatchDrawSpacing(10, 2), 10);
    EXPECT_TRUE(std::isfinite(hatchDrawSpacing(10, 0)));
}

TEST(HatchLines, StayInsideAConcaveNotch) {
    // A U: the notch between x = 10 and 20 is open from y = 10 upwards.
    const std::vector<PlanePoint> u = {{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                       {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    const auto segments = hatchLineSegments(u, 0, 5);
    int across = 0;
    for (const auto& [a, b] : segments) {
        const double y = a.y;
        EXPECT_NEAR(a.y, b.y, 1e-9);
        EXPECT_TRUE(std::fmod(y, 5) == 0 || std::abs(std::fmod(y, 5)) < 1e-9) << y;
        const double lo = std::min(a.x, b.x);
        const double hi = std::max(a.x, b.x);
        // The tolerance puts the line at y = 10, which runs along the notch's floor, under the
        // stricter rule: it too has to be split between the arms.
        if (y >= 10 - 1e-9) {
            // Above the notch's floor no segment crosses the notch.
            EXPECT_TRUE(hi <= 10 + 1e-9 || lo >= 20 - 1e-9) << y << " " << lo << ".." << hi;
        } else if (y > 0) {
            // Lines on the bottom edge, y = 0, are left out of the count, so the test does not
            // depend on whether an edge line is drawn.
            ++across;
            EXPECT_NEAR(hi - lo, 30, 1e-9);
        }
    }
    EXPECT_EQ(across, 1);  // y = 5; from the notch's floor up the arms are apart
    // Zero spacing and an outline of fewer than three points both give an empty list.
    EXPECT_TRUE(hatchLineSegments(u, 0, 0).empty());
    EXPECT_TRUE(hatchLineSegments(std::vector<PlanePoint>{{0, 0}, {1, 1}}, 0, 1).empty());
}

// A height of 100 at 0.001 asks for about 100,000 lines. With a limit of 50 the step becomes about
// 2, and counting both ends allows 51. The lower bound makes sure the limit is nearly used up, not
// answered with a handful of lines.
TEST(HatchLines, TooManyLinesWidenTheSpacing) {
    const std::vector<PlanePoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    EXPECT_LE(hatchLineSegments(square, 0, 0.001, 50).size(), 51u);
    EXPECT_GE(hatchLineSegments(square, 0, 0.001, 50).size(), 49u);
}

TEST(HatchDots, GridInsideThePolygonWithALimit) {
    // The half-unit offset shows that the grid is anchored at multiples of the spacing and not at
    // the polygon's corner, which would put dots at 0.5 and 5.5.
    const std::vector<PlanePoint> square = {{0.5, 0.5}, {10.5, 0.5}, {10.5, 10.5}, {0.5, 10.5}};
    EXPECT_EQ(hatchDotPoints(square, 5).size(), 4u);  // (5,5), (10,5), (5,10), (10,10)
    const std::vector<PlanePoint> big = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    // About a million dots are cut to a 20 by 20 grid, a step of 50; with both ends counted that
    // is 21 × 21 = 441.
    EXPECT_LE(hatchDotPoints(big, 1, 400).size(), 441u);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct DiagonalCase {
    const char* name;
    std::vector<PlanePoint> points;
    bool alternative;
    std::vector<DiagonalPair> expected;
};

class Diagonals : public ::testing::TestWithParam<DiagonalCase> {};

TEST_P(Diagonals, Pattern) {
    EXPECT_EQ(patternDiagonals(GetParam().points, GetParam().alternative), GetParam().expected);
}

// Both windings start at (10, 0); only the sign of the 60 degree step differs.
std::vector<PlanePoint> hexagon(bool counterClockwise) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < 6; ++i) {
        const double a = (counterClockwise ? 1 : -1) * i * std::acos(-1.0) / 3;
        points.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    return points;
}

// Each hexagon gets a fan of three diagonals from one corner, and the order of pairs counts. The
// clockwise result is the counter-clockwise one with every index i replaced by 5 - i: {5, 1}
// becomes {0, 4}.
INSTANTIATE_TEST_SUITE_P(
    Cases, Diagonals,
    ::testing::Values(
        DiagonalCase{"quadStandard", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, {{0, 2}}},
        DiagonalCase{"quadAlternative", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, {{1, 3}}},
        DiagonalCase{"triangle", {{0, 0}, {1, 0}, {1, 1}}, false, {}},
        DiagonalCase{"hexagonCcw", hexagon(true), false, {{5, 1}, {5, 2}, {5, 3}}},
        DiagonalCase{"hexagonCw", hexagon(false), false, {{0, 4}, {0, 3}, {0, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Diagonals, ManualPairsDropRepeatsSidesAndTheClosingSide) {
    const std::vector<std::pair<double, double>> stored = {{2, 0},   {0, 2}, {1, 2}, {0, 5},
                                                           {1.5, 4}, {3, 9}, {3, 3}, {4, 1}};
    // Pairs come out with the lower index first, so {2, 0} makes {0, 2} a repeat. {1, 2} is a
    // side, {0, 5} closes the six corners, 9 is out of range and {3, 3} joins a corner to itself.
    // The 1.5 is not rounded up, or {2, 4} would appear.
    EXPECT_EQ(manualDiagonalPairs(6, stored), (std::vector<DiagonalPair>{{0, 2}, {1, 4}}));
}

TEST(PaintOrder, ActiveSubPlotLast) {
    const auto roads = [](int i) { return i == 2; };
    // Only the active index moves, to the end, so it is painted over the rest; the others keep
    // their order. An index of -1 or 4 is outside the four sub-plots and changes nothing, and
    // neither does 2, which the predicate marks as a road.
    EXPECT_EQ(subPlotPaintOrder(4, 1, roads), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(subPlotPaintOrder(4, -1, roads), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(subPlotPaintOrder(4, 4, roads), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(subPlotPaintOrder(4, 2, roads), (std::vector<int>{0, 1, 2, 3}));
}

TEST(OutlineWidth, FollowsTheZoomWithinItsBounds) {
    EXPECT_NEAR(subPlotOutlineWidth(true, 1, 4), 4.4, 1e-12);
    EXPECT_NEAR(subPlotOutlineWidth(true, 1.5, 4), 6.6, 1e-12);
    EXPECT_NEAR(subPlotOutlineWidth(false, 1, 4), 2, 1e-12);
    // Half of 100 would be 50, so the upper bound of 7 applies; the next case falls to the lower
    // bound of 0.6.
    EXPECT_EQ(subPlotOutlineWidth(false, 1, 100), 7);
    EXPECT_EQ(subPlotOutlineWidth(true, 1, 0.01), 0.6);
    // A zero factor counts as 1, so the outline does not shrink to the lower bound.
    EXPECT_NEAR(subPlotOutlineWidth(false, 0, 4), 2, 1e-12);
}

TEST(InchRounding, LargestRemainderAddsUpToTheRoundedWhole) {
    // Each 10.04 feet is 120.48 inches. The total, 361.44, rounds to 361, while the whole inches
    // add up to 360. The inch left over goes to the lowest index because the fractions are equal.
    const auto rounded = roundLengthsToInches({{0, 10.04}, {1, 10.04}, {2, 10.04}});
    ASSERT_EQ(rounded.size(), 3u);
    EXPECT_DOUBLE_EQ(rounded.at(0), 121.0 / 12);
    EXPECT_DOUBLE_EQ(rounded.at(1), 120.0 / 12);
    EXPECT_DOUBLE_EQ(rounded.at(2), 120.0 / 12);
    // The largest fraction gets the inch, whatever the index.
    const auto second = roundLengthsToInches({{0, 1.0 + 0.2 / 12}, {1, 1.0 + 0.7 / 12}, {4, 0}});
    EXPECT_EQ(second.size(), 2u);
    EXPECT_DOUBLE_EQ(second.at(0), 1.0);
    EXPECT_DOUBLE_EQ(second.at(1), 13.0 / 12);
    EXPECT_TRUE(roundLengthsToInches({{0, 0}}).empty());
}

TEST(OutlineMidpointTest, HalfwayAlongThePathBetweenTwoOutlinePoints) {
    const std::vector<PlanePoint> outline = {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}};
    // Both ways round are 30 long. Following the listed order, 15 along gives (15, 0); the other
    // way would give (5, 10).
    const auto m = midpointAlongOutline(outline, {0, 0}, {20, 10});
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->point.x, 15, 1e-12);
    EXPECT_NEAR(m->point.y, 0, 1e-12);
    EXPECT_FALSE(midpointAlongOutline(outline, {0, 0}, {10, 0}));  // two points only
    // (5, 5) is not a point of the outline, so there is no path to halve.
    EXPECT_FALSE(midpointAlongOutline(outline, {0, 0}, {5, 5}));
}

TEST(PolygonCentroid, AreaWeightedUnlessTwiceTheAreaIsBelowOneHundredMillionth) {
    // A trapezoid, whose centroid is not the mean of its corners.
    const auto trapezoid = [](double k) {
        return std::vector<PlanePoint>{{0, 0}, {4 * k, 0}, {k, k}, {0, k}};
    };
    // Twice the area is 5 here, so the weighted formula applies; the plain mean would be (1.25,
    // 0.5).
    const PlanePoint weighted = polygonCentroid(trapezoid(1));
    EXPECT_NEAR(weighted.x, 1.4, 1e-12);
    EXPECT_NEAR(weighted.y, 0.4, 1e-12);
    // Scaled down to twice an area of 5e-10: the mean of the corners.
    const double k = 1e-5;
    const PlanePoint tiny = polygonCentroid(trapezoid(k));
    EXPECT_NEAR(tiny.x, 1.25 * k, 1e-15);
    EXPECT_NEAR(tiny.y, 0.5 * k, 1e-15);
    // Points on one line.
    const PlanePoint flat = polygonCentroid({{0, 0}, {2, 2}, {6, 6}});
    EXPECT_NEAR(flat.x, 8.0 / 3, 1e-12);
    EXPECT_NEAR(flat.y, 8.0 / 3, 1e-12);
}

TEST(SmoothVertices, SamplesOfACurveOnlyNotCorners) {
    std::vector<PlanePoint> outline = {{0, 0}, {100, 0}};
    // A gentle bend: 1 degree per vertex, then back along the bottom.
    PlanePoint p{100, 0};
    double heading = 0;
    for (int k = 0; k < 5; ++k) {
        heading += std::acos(-1.0) / 180;
        p = p + PlanePoint{10 * std::cos(heading), 10 * std::sin(heading)};
        outline.push_back(p);
    }
    outline.push_back({150, 100});
    outline.push_back({0, 100});
    EXPECT_FALSE(subplots::isSmoothVertex(outline, 0));
    EXPECT_TRUE(subplots::isSmoothVertex(outline, 2));
    EXPECT_TRUE(subplots::isSmoothVertex(outline, 3));
    EXPECT_FALSE(subplots::isSmoothVertex(std::vector<PlanePoint>{{0, 0}, {1, 0}, {1, 1}}, 1));
    // Vertex 1 lies on a straight side between two sharp corners, so a small turn alone does not
    // make a vertex smooth.
    EXPECT_FALSE(subplots::isSmoothVertex(
        std::vector<PlanePoint>{{0, 0}, {10, 0}, {20, 0}, {30, 30}, {0, 30}}, 1));
}

TEST(MergedSources, ReadsTheStoredPlotsAndLabelsThem) {
    ProjectDocument document;
    EXPECT_TRUE(readMergedSourcePlots(document).empty());
    document.unknownKeys["mergedFrom"] = "not a list";
    EXPECT_TRUE(readMergedSourcePlots(document).empty());
    const Json square =
        Json::array({{{"x", 0}, {"y", 0}}, {{"x", 1.5}, {"y", 0}}, {{"x", 1}, {"y", 1}}});
    document.unknownKeys["mergedFrom"] = Json::array({
        {{"dagNo", 45}, {"points", square}},
        {{"title", "উত্তর"}, {"points", square}},
        // Left with two readable points: dropped, and not counted.
        {{"points",
          Json::array({{{"x", "1"}, {"y", 0}}, {{"x", 0}, {"y", 0}}, {{"x", 1}, {"y", 1}}})}},
        "not an object",
        {{"points", square}},
    });
    const auto plots = readMergedSourcePlots(document);
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(plots.size(), 3u);
    EXPECT_EQ(plots[0].dagNo, "45");
    EXPECT_EQ(plots[0].points[1], QPointF(1.5, 0));
    EXPECT_EQ(mergedSourcePlotLabel(plots[0], 0), "দাগ 45");
    EXPECT_EQ(mergedSourcePlotLabel(plots[1], 1), "উত্তর");
    // The fallback number is the position in the filtered list plus one, in Bengali digits: the
    // fifth stored entry is labelled 3. A dagNo or title is shown as stored.
    EXPECT_EQ(mergedSourcePlotLabel(plots[2], 2), "প্লট ৩");
}

}  // namespace
}  // namespace quillmark::freeform
