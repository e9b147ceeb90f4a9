// The ranking value of a candidate (shape classes, special share, grid choice, the four-sided
// rule) and the road and frontage measures shown beside it.

#include "freeform/partition/pattern_scoring.h"

#include <gtest/gtest.h>

#include <cmath>

#include "division_test_support.h"
#include "freeform/partition/pattern_generator.h"

namespace quillmark::freeform {
namespace {

using testing::piece;
using testing::plainGeometry;
using testing::rectangle;
using testing::regionOf;

// A region that is not a plain quadrilateral, so the four-sided rule stays out of the way.
PartitionRegion pentagon() {
    return regionOf({{0, 0}, {200, 0}, {220, 100}, {100, 150}, {-20, 100}});
}

PatternCandidate candidateOf(std::vector<SubPlot> pieces, std::string gridKind = "single",
                             bool balanced = false) {
    PatternCandidate c;
    c.pieces = std::move(pieces);
    c.gridKind = std::move(gridKind);
    c.balanced = balanced;
    c.alongDirection = {1, 0};
    c.acrossDirection = {0, 1};
    return c;
}

double scoreOf(const PatternCandidate& c, const PartitionOptions& o,
               const PartitionRegion& region = pentagon()) {
    return scorePartitionCandidate(c, o, region, plainGeometry(region.corners));
}

TEST(PatternScoring, ShapeClassesOfOnePiece) {
    const std::vector<PlanePoint> square = rectangle(10, 10);
    const std::vector<PlanePoint> twoToOne = rectangle(20, 10);
    const std::vector<PlanePoint> strip = rectangle(40, 10);
    const std::vector<PlanePoint> triangle = {{0, 0}, {10, 0}, {0, 10}};
    // Compactness of the right triangle with legs 10: 0.7 * P^2 / (16 * 50).
    const double triP = 20 + std::sqrt(200.0);
    const double triCompact = 0.7 * triP * triP / (16 * 50);
    // Its aspect is 1 along the axes.
    struct Case {
        const char* name;
        std::vector<PlanePoint> points;
        std::string shapeClass;
        double want;
    };
    const Case cases[] = {
        {"square/square", square, "square", 0.7},
        {"square/auto", square, "auto", 0.7},
        {"square/rectangle", square, "rectangle", 0.7 + std::log(1.5) * 6},
        {"2:1/rectangle", twoToOne, "rectangle", 0.7875 + std::abs(std::log(2 / 1.5)) * 6},
        {"2:1/square", twoToOne, "square", 0.7875 + std::log(2.0) * 18},
        {"4:1/auto", strip, "auto", 0.7 * 100 / 64 + std::log(4.0) * 5 + 12},
        {"triangle/polygon", triangle, "polygon", triCompact + 1.5},
        {"triangle/quadrilateral", triangle, "quadrilateral", triCompact + 2},
        {"square/quadrilateral", square, "quadrilateral", 0.7},
        {"square/polygon", square, "polygon", 0.7},
    };
    for (const Case& c : cases) {
        PartitionOptions o;
        o.shapePriority = c.shapeClass;
        EXPECT_NEAR(scoreOf(candidateOf({piece(c.points)}), o), c.want, 1e-9) << c.name;
    }
}

TEST(PatternScoring, CornersCountOnlyRealTurns) {
    // A square with an extra point on one side (no turn there) still has four corners.
    const std::vector<PlanePoint> five = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    PartitionOptions o;
    o.shapePriority = "quadrilateral";
    EXPECT_NEAR(scoreOf(candidateOf({piece(five)}), o), 0.7, 1e-9);
}

TEST(PatternScoring, SpecialShareWeighsFourTimes) {
    PartitionOptions o;
    o.shapePriority = "auto";
    o.specialShapeEnabled = true;
    o.specialShape = "square";
    o.specialShareIndex = 1;
    const SubPlot first = piece(rectangle(20, 10), "a", 0);
    const SubPlot special = piece(rectangle(20, 10, 20), "b", 1);
    const double autoTerm = 0.7875 + std::log(2.0) * 5;
    const double squareTerm = 0.7875 + std::log(2.0) * 18;
    EXPECT_NEAR(scoreOf(candidateOf({first, special}), o), autoTerm + 4 * squareTerm, 1e-9);
    // Switched off, both pieces count once under the common class.
    o.specialShapeEnabled = false;
    EXPECT_NEAR(scoreOf(candidateOf({first, special}), o), 2 * autoTerm, 1e-9);
}

TEST(PatternScoring, RoadsAndUnallocatedPiecesAreNotScored) {
    SubPlot road = piece(rectangle(40, 2));
    road.isRoad = true;
    SubPlot spare = piece(rectangle(40, 10));
    spare.unallocated = true;
    PartitionOptions o;
    o.shapePriority = "square";
    EXPECT_NEAR(scoreOf(candidateOf({piece(rectangle(10, 10)), road, spare}), o), 0.7, 1e-9);
}

TEST(PatternScoring, GridChoiceAndTheFourSidedRule) {
    const PartitionRegion quad = regionOf(rectangle(100, 50));
    const std::vector<SubPlot> squares = {piece(rectangle(50, 50)), piece(rectangle(50, 50, 50))};
    const double shapes = 1.4;  // two squares under "auto"
    const PartitionOptions plain;
    const PartitionOptions ticked = PartitionOptions().withGridPriority(true, true, false);
    PartitionOptions line;
    line.startKind = "line";
    struct Case {
        const char* name;
        PartitionOptions options;
        PartitionRegion region;
        std::string gridKind;
        bool balanced;
        double extra;
    };
    const Case cases[] = {
        {"balanced on a quadrilateral", plain, quad, "single", true, -10000},
        {"grid on a quadrilateral", plain, quad, "double", false, 10000},
        {"single ticked", ticked, quad, "single", true, 0},
        {"double ticked", ticked, quad, "double", false, 2.5},
        {"multiple not ticked", ticked, quad, "multiple", false, 0},
        {"reference line", line, quad, "single", false, 0},
        {"curved quadrilateral", plain,
         regionOf(rectangle(100, 50), {{0, 0}, {100, 0}, {100, 50}, {50, 55}, {0, 50}}), "single",
         false, 0},
        {"pentagon", plain, pentagon(), "single", true, 0},
    };
    for (const Case& c : cases) {
        const PatternCandidate candidate = candidateOf(squares, c.gridKind, c.balanced);
        EXPECT_NEAR(scoreOf(candidate, c.options, c.region), shapes + c.extra, 1e-9) << c.name;
    }
}

TEST(PatternScoring, MeasuresWithoutRoads) {
    const PatternScore m = measurePatternCandidate(
        candidateOf({piece(rectangle(10, 10)), piece(rectangle(10, 10, 10))}));
    EXPECT_EQ(m, (PatternScore{0, 0, 0, 2, 0, 0, 0}));
    // No plot pieces at all: every plot (none) has frontage.
    EXPECT_EQ(measurePatternCandidate(PatternCandidate{}).frontagePercent, 100);
}

TEST(PatternScoring, FrontageAlongRoadCentreLines) {
    // Three plots in a row along y = 0..10; a road runs along their top edge from x = 0 to 25.
    SubPlot road = piece({{0, -4}, {25, -4}, {25, 0}, {0, 0}});
    road.isRoad = true;
    road.centerline = std::vector<PlanePoint>{{0, 0}, {12, 0.05}, {25, 0}};
    SubPlot a = piece(rectangle(10, 10));
    SubPlot b = piece(rectangle(10, 10, 10));
    SubPlot c = piece(rectangle(10, 10, 20));
    // A plot with a pre-road outline measures that outline.
    b.preRoadPoints = rectangle(10, 10, 10);
    b.points = rectangle(10, 8, 10, 2);
    const PatternScore m = measurePatternCandidate(candidateOf({a, b, c, road}));
    EXPECT_EQ(m.plotCount, 3);
    // Frontage: 10 + 10 + 5 along the top edges.
    EXPECT_NEAR(m.frontageLength, 25, 1e-9);
    EXPECT_EQ(m.frontagePlots, 3);
    EXPECT_EQ(m.frontagePercent, 100);
    EXPECT_NEAR(m.roadLength, 25, 1e-12);
    EXPECT_NEAR(m.roadArea, 100, 1e-9);

    // A road ending at x = 20.3 leaves the third plot 0.3 ft: below the 0.5 ft overlap minimum.
    road.centerline = std::vector<PlanePoint>{{0, 0}, {20.3, 0}};
    const PatternScore partial = measurePatternCandidate(candidateOf({a, b, c, road}));
    EXPECT_EQ(partial.frontagePlots, 2);
    EXPECT_EQ(partial.frontagePercent, 67);
    EXPECT_NEAR(partial.frontageLength, 20, 1e-9);

    // A road along the outer boundary is not frontage while there are two or more plots.
    road.outerBoundarySegment = true;
    EXPECT_EQ(measurePatternCandidate(candidateOf({a, b, c, road})).frontagePlots, 0);
    EXPECT_EQ(measurePatternCandidate(candidateOf({a, road})).frontagePlots, 1);

    // An outside road counts for its length but not for the road area.
    road.outerBoundarySegment = false;
    road.location = "outside";
    const PatternScore outside = measurePatternCandidate(candidateOf({a, road}));
    EXPECT_EQ(outside.roadArea, 0);
    EXPECT_NEAR(outside.roadLength, 20.3, 1e-12);
}

TEST(PatternScoring, FrontagePercentRoundsHalfUp) {
    SubPlot road = piece({{0, -4}, {10, -4}, {10, 0}, {0, 0}});
    road.isRoad = true;
    road.centerline = std::vector<PlanePoint>{{0, 0}, {10, 0}};
    // One plot of three fronts the road: 33.3 % gives 33.
    const PatternScore m =
        measurePatternCandidate(candidateOf({piece(rectangle(10, 10)), piece(rectangle(10, 10, 10)),
                                             piece(rectangle(10, 10, 20)), road}));
    EXPECT_EQ(m.frontagePercent, 33);
    // One of two: exactly 50.
    EXPECT_EQ(measurePatternCandidate(
                  candidateOf({piece(rectangle(10, 10)), piece(rectangle(10, 10, 10)), road}))
                  .frontagePercent,
              50);
}

}  // namespace
}  // namespace quillmark::freeform
