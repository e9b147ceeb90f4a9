// The canvas's geometry helpers: distances, the visual centre of plots with its per-paint cache,
// the points a dimension measures, side keys, when a dimension is hidden by its plots, and the
// two placement predicates.
#include <gtest/gtest.h>

#include <cmath>

#include "core_test_support.h"
#include "easy_measure/canvas/easy_canvas_geometry.h"

using namespace quillmark;
using namespace quillmark::easycanvas;

namespace {

using P = easy::EasyPoint;

TEST(PointSegmentDistance, ClampsTheProjectionToTheSegment) {
    struct Row {
        P p, a, b;
        double expected;
    };
    const std::vector<Row> rows{
        {{5, 3}, {0, 0}, {10, 0}, 3},   // over the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5},  // before the start
        {{13, 4}, {0, 0}, {10, 0}, 5},  // past the end
        {{3, 4}, {0, 0}, {0, 0}, 5},    // a segment of no length
        {{2, 2}, {0, 0}, {4, 4}, 0},    // on it
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(pointSegmentDistance(row.p, row.a, row.b), row.expected, 1e-12);
        EXPECT_NEAR(distanceToSegment(row.p, row.a, row.b), row.expected, 1e-12);
    }
}

TEST(DistanceToPolygonEdges, IncludesTheClosingSideAndIsInfiniteWhenEmpty) {
    const std::vector<P> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_NEAR(distanceToPolygonEdges({-2, 5}, square), 2, 1e-12);  // the closing side
    EXPECT_NEAR(distanceToPolygonEdges({5, 4}, square), 4, 1e-12);
    EXPECT_TRUE(std::isinf(distanceToPolygonEdges({0, 0}, {})));
    EXPECT_EQ(distanceToOutline({5, 4}, square), distanceToPolygonEdges({5, 4}, square));
}

TEST(PointInPolygonEvenOdd, UsesTheEvenOddRule) {
    const std::vector<P> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(pointInPolygonEvenOdd({5, 5}, square));
    EXPECT_FALSE(pointInPolygonEvenOdd({15, 5}, square));
    EXPECT_FALSE(pointInPolygonEvenOdd({5, 5}, {}));
    // A bow tie: inside its two lobes, outside above and below the crossing.
    const std::vector<P> bowTie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    EXPECT_TRUE(pointInPolygonEvenOdd({8, 5}, bowTie));
    EXPECT_TRUE(pointInPolygonEvenOdd({2, 5}, bowTie));
    EXPECT_FALSE(pointInPolygonEvenOdd({5, 2}, bowTie));
}

TEST(PlotVisualCentre, RectangleKeepsItsBoxCentre) {
    const std::vector<P> rect{{0, 0}, {30, 0}, {30, 10}, {0, 10}};
    EXPECT_EQ(plotVisualCentre(rect), (P{15, 5}));
    EXPECT_EQ(polygonLabelPoint(rect), (P{15, 5}));
}

TEST(PlotVisualCentre, AnLShapeGetsTheInsideGridPointWithTheMostRoom) {
    // An L: the box centre (50, 50) lies outside, in the cut-away corner.
    const std::vector<P> l{{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}};
    const P c = plotVisualCentre(l);
    EXPECT_TRUE(pointInPolygonEvenOdd(c, l));
    // The best clearance an L of arm width 30 allows is 15 (on an arm's middle line).
    EXPECT_GT(distanceToPolygonEdges(c, l), 14);
    // The grid cells are 100 / 15 wide, the first centre at half a cell.
    const double cell = 100.0 / 15;
    EXPECT_NEAR(std::fmod(c.x - cell / 2, cell), 0, 1e-9);
}

TEST(PlotVisualCentre, DegenerateListsFallBack) {
    EXPECT_EQ(plotVisualCentre({}), (P{0, 0}));
    EXPECT_EQ(plotVisualCentre({{4, 5}, {6, 7}}), (P{4, 5}));
    // All on one vertical line: zero cell width, the box centre though it is on the boundary.
    EXPECT_EQ(plotVisualCentre({{2, 0}, {2, 10}, {2, 4}}), (P{2, 5}));
}

TEST(VisualCentre, IsComputedOncePerPointListInAPaint) {
    easy::EasyWorkspaceModel model;
    const PlotLabelLayout layout(model);
    const std::vector<P> rect{{0, 0}, {30, 0}, {30, 10}, {0, 10}};
    EXPECT_EQ(visualCentre(layout, rect), (P{15, 5}));
    EXPECT_EQ(layout.visualCentreCache.size(), 1u);
    // A cached value is returned as it stands for the same list.
    layout.visualCentreCache.begin()->second = P{-1, -1};
    EXPECT_EQ(visualCentre(layout, rect), (P{-1, -1}));
    EXPECT_EQ(visualCentre(layout, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}), (P{5, 5}));
    EXPECT_EQ(layout.visualCentreCache.size(), 2u);
}

easy::EasyDrawing drawingWithPlots() {
    easy::EasyDrawing d;
    easy::EasyPlot pentagon;
    pentagon.points = {{0, 0}, {10, 0}, {12, 8}, {5, 12}, {-2, 8}};
    easy::EasyPlot circle;
    circle.points = {{0, 0}};
    circle.circleData = easy::CircleData{50, 60, 7};
    d.plots = {pentagon, circle};
    return d;
}

TEST(ResolveDimensionEnds, FollowsThePlotWhenTheReferenceHolds) {
    const easy::EasyDrawing d = drawingWithPlots();
    const std::vector<P> stored{{100, 100}, {200, 100}};
    struct Row {
        const char* name;
        std::optional<int> plotIdx;
        std::optional<std::vector<int>> vertexes;
        bool diameter;
        std::vector<P> expected;
    };
    const std::vector<Row> rows{
        {"no plot", std::nullopt, std::vector<int>{0, 1}, false, stored},
        {"plot out of range", 5, std::vector<int>{0, 1}, false, stored},
        {"negative plot", -1, std::vector<int>{0, 1}, false, stored},
        {"corners in order", 0, std::vector<int>{2, 0, 4}, false, {{12, 8}, {0, 0}, {-2, 8}}},
        {"a corner out of range", 0, std::vector<int>{0, 5}, false, stored},
        {"no corners", 0, std::nullopt, false, stored},
        {"circle diameter", 1, std::nullopt, true, {{43, 60}, {57, 60}}},
        {"diameter of a plot without circle", 0, std::vector<int>{0, 1}, true, {{0, 0}, {10, 0}}},
    };
    for (const Row& row : rows) {
        easy::EasyDimension dim;
        dim.points = stored;
        dim.plotIdx = row.plotIdx;
        dim.vertexIndexes = row.vertexes;
        dim.circleDiameter = row.diameter;
        EXPECT_EQ(resolveDimensionEnds(d, dim), row.expected) << row.name;
    }
}

TEST(DimensionPlotCentre, IsTheCircleCentreOrTheVisualCentre) {
    easy::EasyWorkspaceModel model;
    model.drawing() = drawingWithPlots();
    model.drawing().plots.push_back(easy::EasyPlot{});
    const PlotLabelLayout layout(model);
    easy::EasyDimension dim;
    EXPECT_EQ(dimensionPlotCentre(layout, dim), std::nullopt);
    dim.plotIdx = 1;
    EXPECT_EQ(dimensionPlotCentre(layout, dim), (P{50, 60}));
    dim.plotIdx = 0;
    EXPECT_EQ(dimensionPlotCentre(layout, dim), plotVisualCentre(model.drawing().plots[0].points));
    dim.plotIdx = 2;  // a plot without points
    EXPECT_EQ(dimensionPlotCentre(layout, dim), std::nullopt);
}

TEST(EdgeKey, NamesASideInEitherDirectionToAQuarterPixel) {
    EXPECT_EQ(edgeKey({1.0, 2.0}, {3.1, 4.0}), edgeKey({3.12, 4.0}, {1.0, 2.0}));
    EXPECT_EQ(edgeKey({1.0, 2.0}, {3.0, 4.0}), "12,16|4,8");
    EXPECT_NE(edgeKey({1.0, 2.0}, {3.2, 4.0}), edgeKey({1.0, 2.0}, {3.0, 4.0}));
}

easy::EasyDrawing twoPlotsSharingASide(bool firstHidden, bool secondHidden) {
    easy::EasyDrawing d;
    easy::EasyPlot a;
    a.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    a.labelsHidden = firstHidden;
    easy::EasyPlot b;
    b.points = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
    b.labelsHidden = secondHidden;
    d.plots = {a, b};
    return d;
}

TEST(DimensionHiddenByPlot, AFreeDimensionOnASharedSideNeedsEveryOwnerHidden) {
    easy::EasyDimension dim;
    dim.points = {{10, 10}, {10.05, 0}};  // the shared side, reversed, within rounding
    EXPECT_FALSE(dimensionHiddenByPlot(twoPlotsSharingASide(true, false), dim));
    EXPECT_FALSE(dimensionHiddenByPlot(twoPlotsSharingASide(false, true), dim));
    EXPECT_TRUE(dimensionHiddenByPlot(twoPlotsSharingASide(true, true), dim));
    // A dimension that no plot owns is never hidden by plots.
    dim.points = {{100, 100}, {120, 100}};
    EXPECT_FALSE(dimensionHiddenByPlot(twoPlotsSharingASide(true, true), dim));
    // A diagonal is owned by the plot whose points are at both of its ends.
    dim.points = {{0, 0}, {10, 10}};
    EXPECT_TRUE(dimensionHiddenByPlot(twoPlotsSharingASide(true, false), dim));
    // Fewer than two ends: never hidden.
    dim.points = {{0, 0}};
    EXPECT_FALSE(dimensionHiddenByPlot(twoPlotsSharingASide(true, true), dim));
    // With a plot reference, that plot alone decides.
    dim.points = {{10, 10}, {10, 0}};
    dim.plotIdx = 1;
    EXPECT_FALSE(dimensionHiddenByPlot(twoPlotsSharingASide(true, false), dim));
    EXPECT_TRUE(dimensionHiddenByPlot(twoPlotsSharingASide(false, true), dim));
}

TEST(DimensionShown, HonoursVisibilityHiddenPlotsAndTheDiagonalSwitch) {
    const easy::EasyDrawing d = twoPlotsSharingASide(false, false);
    easy::MeasureViewSettings settings;
    easy::EasyDimension dim;
    dim.points = {{0, 0}, {10, 10}};
    settings.showDiag = false;
    EXPECT_TRUE(dimensionShown(d, settings, dim));  // "normal" ignores showDiag
    dim.kind = "auto-diagonal";
    EXPECT_FALSE(dimensionShown(d, settings, dim));
    settings.showDiag = true;
    EXPECT_TRUE(dimensionShown(d, settings, dim));
    dim.visible = false;
    EXPECT_FALSE(dimensionShown(d, settings, dim));
    dim.visible = true;
    EXPECT_FALSE(dimensionShown(twoPlotsSharingASide(true, false), settings, dim));
}

TEST(PlacementPredicates, OverlapWithMarginAndInsideAnotherPlot) {
    const PointBounds box{0, 0, 10, 10};
    EXPECT_TRUE(overlapsWithMargin(box, {12, 0, 20, 10}, 2));  // touching after growing
    EXPECT_FALSE(overlapsWithMargin(box, {12.5, 0, 20, 10}, 2));
    EXPECT_TRUE(overlapsWithMargin(box, {10, 10, 20, 20}, 0));  // corners touch
    EXPECT_FALSE(overlapsWithMargin(box, {0, 11, 10, 20}, 0.5));

    easy::EasyDrawing d = twoPlotsSharingASide(false, false);
    easy::EasyPlot circle;
    circle.points = {{30, 0}, {40, 0}, {40, 10}, {30, 10}};
    circle.circleData = easy::CircleData{35, 5, 5};
    d.plots.push_back(circle);
    easy::EasyDimension dim;
    EXPECT_TRUE(insideAnotherPlot(d, {15, 5}, dim));
    dim.plotIdx = 1;
    EXPECT_FALSE(insideAnotherPlot(d, {15, 5}, dim));  // its own plot
    EXPECT_TRUE(insideAnotherPlot(d, {5, 5}, dim));
    EXPECT_FALSE(insideAnotherPlot(d, {35, 5}, dim));  // circles do not count
}

}  // namespace
