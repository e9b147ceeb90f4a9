// Which item a map point hits (order of kinds and tolerances at two zooms), the plot under a
// point, the nearest survey point, where a new point snaps (vertex with hysteresis, edge, circle
// and its centre, snapping off), and box, lasso and fence selection in window and crossing mode.
#include "easy_measure/tools/easy_hit_tests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/app/easy_measure/model/plot_shapes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using testing_plots::squarePlot;

// Fills both forms of a circle plot: the circle data that hit tests measure against and the
// 64-point outline made from it.
EasyPlot circle(double cx, double cy, double r) {
    EasyPlot plot;
    plot.circleData = CircleData{cx, cy, r};
    plot.points = circleOutline(*plot.circleData, 64);
    return plot;
}

// The items overlap on purpose, so that the order of kinds decides. The text and the dimension lie
// inside the square, and the line crosses it at y = 25 and runs on to x = 200, where nothing else
// competes with it.
class HitTestsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        model.settings().visualScale = 1.0;
        EasyDrawing& d = model.drawing();
        d.plots.push_back(squarePlot(0, 0, 100));  // plot:0
        d.plots.push_back(circle(300, 300, 20));   // circle:1
        EasyLine line;
        line.points = {{0, 25}, {200, 25}};
        d.savedLines.push_back(line);
        EasyText text;
        text.x = 50;
        text.y = 50;
        text.fontSize = 20;
        d.textObjects.push_back(text);
        EasyDimension dim;
        dim.points = {{10, 80}, {90, 80}};
        d.dimensions.push_back(dim);
    }
    EasyWorkspaceModel model;
};

TEST_F(HitTestsTest, ItemAtAPointTakesDimensionsTextsPlotsThenLines) {
    // Text radius: 20 × 0.7 + 8 = 22 map px; dimension 18 / zoom; circle r + 8; line 12.
    struct Case {
        double zoom;
        EasyPoint at;
        std::optional<std::string> key;
    };
    // Most cases come in pairs just inside and just outside a limit, where the outer one must fall
    // through to the item beneath or to nothing. At (30, 98.1), for example, the dimension is out
    // of reach but the square, which ends at y = 100, still holds the point.
    const std::vector<Case> cases{
        {1, {50, 50}, "text:0"},    // a text inside a plot wins over the plot
        {1, {71, 50}, "text:0"},    // 21 from the anchor
        {1, {72.5, 50}, "plot:0"},  // 22.5: the plot under it
        {1,
         {50, 71},
         "dimension:0"},  // 21 from the text but 9 from the dimension: dimensions first
        {1, {30, 80}, "dimension:0"},    // on the dimension inside the plot
        {1, {30, 97.9}, "dimension:0"},  // 17.9 from the dimension line
        {1, {30, 98.1}, "plot:0"},       // 18.1: the plot under it
        {1, {20, 20}, "plot:0"},         // inside the plot and 5 from the line: the plot
        {1, {150, 36.9}, "line:0"},      // 11.9 from the line outside the plot
        {1, {150, 37.1}, std::nullopt},  // 12.1: nothing
        {1, {327.9, 300}, "circle:1"},   // r + 8 = 28
        {1, {328.1, 300}, std::nullopt},
        {2, {30, 88.9}, "dimension:0"},  // at zoom 2 the dimension takes 9 map px
        {2, {30, 89.1}, "plot:0"},
        {2, {150, 30.9}, "line:0"},  // and a line 6
        {2, {150, 31.1}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The points are map coordinates, so zoom does not move them. It only shrinks the reach of
        // dimensions and lines.
        model.view.zoom = c.zoom;
        EXPECT_EQ(itemKeyAt(model, c.at), c.key) << c.at.x << "," << c.at.y << " zoom " << c.zoom;
    }
}

TEST_F(HitTestsTest, HiddenItemsAreNeverHit) {
    EasyDrawing& d = model.drawing();
    d.textObjects[0].visible = false;
    d.dimensions[0].visible = false;
    // With the text and the dimension hidden, presses on them go through to the plot rather than
    // being swallowed.
    EXPECT_EQ(itemKeyAt(model, {50, 50}), "plot:0");
    EXPECT_EQ(itemKeyAt(model, {30, 80}), "plot:0");
    d.plots[0].visible = false;
    // Hiding the plot leaves only the line, which is 25 away from this point and so outside its
    // reach of 12.
    EXPECT_EQ(itemKeyAt(model, {50, 50}), std::nullopt);
    EXPECT_EQ(plotIndexAt(model, {50, 50}), -1);
}

TEST_F(HitTestsTest, PlotAtAPointTakesTheTopmostAndTheCircleTolerance) {
    model.drawing().plots.push_back(squarePlot(50, 50, 100));  // plot:2 over plot:0
    // The point is inside both squares, and the one later in the list, drawn on top, is taken.
    EXPECT_EQ(plotIndexAt(model, {75, 75}), 2);
    EXPECT_EQ(plotIndexAt(model, {25, 25}), 0);
    EXPECT_EQ(plotIndexAt(model, {320, 300}), 1);  // on the circle (at most the radius)
    EXPECT_EQ(plotIndexAt(model, {325, 300}), -1);
    // The point is 25 from the centre of a circle of radius 20: outside on its own, but within 20
    // + 6 = 26.
    EXPECT_EQ(plotIndexAt(model, {325, 300}, 6), 1);
    EXPECT_EQ(plotIndexAt(model, {500, 500}), -1);
}

TEST_F(HitTestsTest, NearestSurveyPointIsStrictlyInsideTheRadiusEarlierOnATie) {
    auto& points = model.drawing().surveyPoints;
    for (const EasyPoint p : {EasyPoint{10, 0}, EasyPoint{-10, 0}, EasyPoint{0, 5}}) {
        EasySurveyPoint s;
        s.px = p.x;
        s.py = p.y;
        points.push_back(s);
    }
    // The distances are 10, 10 and 5, so the last point wins although it comes after the others.
    EXPECT_EQ(surveyPointIndexNear(model, {0, 0}, 36), 2);
    EXPECT_EQ(surveyPointIndexNear(model, {0, -10}, 36), 0);  // 0 and 1 tie at 14.14: the earlier
    EXPECT_EQ(surveyPointIndexNear(model, {0, 41}, 36), -1);  // 36 exactly is not closer
}

class SnapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        model.drawing().plots.push_back(squarePlot(0, 0, 100));
    }
    EasyWorkspaceModel model;
};

// Snapping has memory. A free point is captured within 32 map pixels at zoom 1, and a captured one
// is let go only beyond 32 × 1.55 = 49.6, so a finger trembling near the limit does not make the
// point flicker.
TEST_F(SnapTest, AVertexCapturesWithin32AndHoldsWithin155Times) {
    struct Step {
        EasyPoint at;
        EasyPoint expected;
        bool indicator;
    };
    // Approaching the corner (100, 100) from the right along y = 100 + 200 (far from edges).
    model.drawing().plots[0].points = {{100, 100}, {110, 400}, {90, 400}};
    // The steps must run in this order on one model, since each starts from the snap the last one
    // left. The point at 149 is held only because the step at 131 captured the corner; it is too
    // far to be captured afresh.
    const std::vector<Step> steps{
        {{133, 100}, {133, 100}, false},  // 33: outside the capture radius, no edge near
        {{131, 100}, {100, 100}, true},   // 31: captured
        {{149, 100}, {100, 100}, true},   // 49 < 49.6: held
        {{150, 100}, {150, 100}, false},  // 50: released
    };
    for (const auto& s : steps) {
        const EasyPoint got = snapPoint(model, s.at);
        EXPECT_DOUBLE_EQ(got.x, s.expected.x) << s.at.x;
        EXPECT_DOUBLE_EQ(got.y, s.expected.y) << s.at.x;
        EXPECT_EQ(model.snapIndicator.has_value(), s.indicator) << s.at.x;
    }
}

TEST_F(SnapTest, AwayFromVerticesTheNearestEdgePointIsTaken) {
    // The nearest corners are about 54 away, out of capture reach, so the edge is used. An edge
    // snap moves the point but sets no indicator.
    const EasyPoint got = snapPoint(model, {50, 120});  // 20 below the bottom edge
    EXPECT_DOUBLE_EQ(got.x, 50);
    EXPECT_DOUBLE_EQ(got.y, 100);
    EXPECT_FALSE(model.snapIndicator.has_value());
    const EasyPoint far = snapPoint(model, {50, 140});  // 40: too far at zoom 1
    EXPECT_DOUBLE_EQ(far.y, 140);
    // The reach is counted on the screen, so halving the zoom doubles it in map pixels: 32 / 0.5 =
    // 64. The edge at 40 is now inside it.
    model.view.zoom = 0.5;  // 64 map px now
    EXPECT_DOUBLE_EQ(snapPoint(model, {50, 140}).y, 100);
}

TEST_F(SnapTest, ACircleCentreWinsWhenNearerThanItsEdge) {
    model.drawing().plots.push_back(circle(300, 300, 40));
    // The centre is 10 away and the circle's edge 30. Both are within reach, so the nearer one
    // decides.
    const EasyPoint nearCentre = snapPoint(model, {310, 300});
    EXPECT_DOUBLE_EQ(nearCentre.x, 300);
    EXPECT_DOUBLE_EQ(nearCentre.y, 300);
    // Here the centre is 35 away and the edge only 5, so the point goes to the edge at x = 340.
    const EasyPoint nearEdge = snapPoint(model, {335, 300});
    EXPECT_DOUBLE_EQ(nearEdge.x, 340);
    EXPECT_NEAR(nearEdge.y, 300, 1e-9);
}

TEST_F(SnapTest, SnappingOffNeverMovesAPointAndClearsTheIndicator) {
    // This first call captures the corner and leaves an indicator. Without it the checks after
    // switching off would hold trivially.
    snapPoint(model, {101, 101});
    ASSERT_TRUE(model.snapIndicator.has_value());
    model.settings().snap = false;
    const EasyPoint got = snapPoint(model, {101, 101});
    EXPECT_DOUBLE_EQ(got.x, 101);
    EXPECT_DOUBLE_EQ(got.y, 101);
    EXPECT_FALSE(model.snapIndicator.has_value());
    // The remembered snap must go as well as the indicator, or the wider holding radius could
    // apply to an old corner once snapping is on again.
    EXPECT_FALSE(model.keptSnap.has_value());
}

TEST_F(SnapTest, ALeftOutPlotIsNeitherVertexNorEdge) {
    // The last argument is the index of the plot to ignore. The point is 1.4 from that plot's
    // corner, and the same position snaps in the test above, so only the exclusion keeps it in
    // place.
    const EasyPoint got = snapPoint(model, {101, 101}, std::nullopt, 0);
    EXPECT_DOUBLE_EQ(got.x, 101);
    EXPECT_DOUBLE_EQ(got.y, 101);
}

// ---- area selection ----

class AreaSelectionTest : public ::testing::Test {
  protected:
    // The three items lie apart: the square covers 0 to 10, the circle 45 to 55 across, and the
    // text sits at (100, 100). A box can therefore take one without touching the others.
    void SetUp() override {
        quillmark::testing::ensureApp();
        EasyDrawing& d = model.drawing();
        d.plots.push_back(squarePlot(0, 0, 10));  // plot:0
        d.plots.push_back(circle(50, 5, 5));      // circle:1
        EasyText text;
        text.x = 100;
        text.y = 100;
        d.textObjects.push_back(text);  // text:0
    }
    std::vector<std::string> selected() const { return model.selection.keys(); }
    EasyWorkspaceModel model;
};

TEST_F(AreaSelectionTest, BoxWindowAndCrossing) {
    using Keys = std::vector<std::string>;
    struct Case {
        const char* name;
        QRectF box;
        bool crossing;
        Keys keys;
    };
    // A window needs the whole item strictly inside, so a box ending at x = 10 misses the square
    // whose corners are there. A crossing needs only contact: a box reaching 46 touches the
    // circle, which starts at 45, and one reaching 44.9 does not. A box wholly inside the plot
    // crosses no side but still selects it.
    const std::vector<Case> cases{
        {"window around the plot", QRectF(QPointF(-1, -1), QPointF(11, 11)), false, {"plot:0"}},
        {"window over the plot and half the circle",
         QRectF(QPointF(-1, -1), QPointF(52, 11)),
         false,
         {"plot:0"}},
        {"window with the circle's whole square",
         QRectF(QPointF(-1, -1), QPointF(56, 11)),
         false,
         {"plot:0", "circle:1"}},
        {"window: a right edge on a corner leaves it out",
         QRectF(QPointF(-1, -1), QPointF(10, 11)),
         false,
         {}},
        {"crossing inside the plot", QRectF(QPointF(4, 4), QPointF(6, 6)), true, {"plot:0"}},
        {"crossing over one side", QRectF(QPointF(8, -5), QPointF(12, 15)), true, {"plot:0"}},
        {"crossing touching the circle",
         QRectF(QPointF(40, 4), QPointF(46, 6)),
         true,
         {"circle:1"}},
        {"crossing near but off the circle", QRectF(QPointF(40, 4), QPointF(44.9, 6)), true, {}},
        {"crossing on the text", QRectF(QPointF(99, 99), QPointF(101, 101)), true, {"text:0"}},
    };
    for (const auto& c : cases) {
        model.selection.clear();
        // The mode is read from the model, not passed in, so it must be set before the call.
        // Clearing first matters because a selection adds to what is already there.
        model.selectionCrossing = c.crossing;
        selectInBox(model, c.box);
        EXPECT_EQ(selected(), c.keys) << c.name;
    }
}

TEST_F(AreaSelectionTest, SubtractModeRemovesWhatTheBoxSelects) {
    model.selection.add("plot:0");
    model.selection.add("text:0");
    model.selectionSubtract = true;
    // The box encloses the plot alone, so just that key is taken out, and the text selected
    // beforehand stays.
    selectInBox(model, QRectF(QPointF(-1, -1), QPointF(11, 11)));
    EXPECT_EQ(selected(), std::vector<std::string>{"text:0"});
}

TEST_F(AreaSelectionTest, LassoAndFence) {
    using Keys = std::vector<std::string>;
    using Path = std::vector<EasyPoint>;
    struct Case {
        const char* name;
        Path path;
        bool fence;
        bool crossing;
        Keys keys;
    };
    // Neither path repeats its first point; the lasso's closing side is implied. The second path
    // starts at x = 5, cutting the square in half.
    const Path aroundPlot{{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    const Path overHalfPlot{{5, -5}, {15, -5}, {15, 15}, {5, 15}};
    // The fence rows leave crossing off and still select whatever the path meets or lies in, so a
    // fence does not follow the window rule. A text is caught at 7 from its anchor but not at 9.
    // The single point is inside the plot and still selects nothing, because a path needs at least
    // two points.
    const std::vector<Case> cases{
        {"lasso window around the plot", aroundPlot, false, false, {"plot:0"}},
        {"lasso window over half the plot", overHalfPlot, false, false, {}},
        {"lasso crossing over half the plot", overHalfPlot, false, true, {"plot:0"}},
        {"lasso crossing wholly inside the plot",
         {{4, 4}, {6, 4}, {5, 6}},
         false,
         true,
         {"plot:0"}},
        {"fence across one side", {{8, -5}, {12, 15}}, true, false, {"plot:0"}},
        {"fence wholly inside the plot", {{2, 2}, {8, 8}}, true, false, {"plot:0"}},
        {"fence through the circle", {{50, -10}, {50, 20}}, true, false, {"circle:1"}},
        {"fence 7 from the text", {{90, 107}, {110, 107}}, true, false, {"text:0"}},
        {"fence 9 from the text", {{90, 109}, {110, 109}}, true, false, {}},
        {"a one-point path selects nothing", {{5, 5}}, true, false, {}},
    };
    for (const auto& c : cases) {
        model.selection.clear();
        model.selectionCrossing = c.crossing;
        selectInLasso(model, c.path, c.fence);
        EXPECT_EQ(selected(), c.keys) << c.name;
    }
}

TEST(SegmentCrossingTest, CrossesWithinTheSegmentsOnlyAndNeverWhenParallel) {
    const auto x = segmentCrossing({0, 0}, {10, 10}, {0, 10}, {10, 0});
    ASSERT_TRUE(x.has_value());
    EXPECT_DOUBLE_EQ(x->x, 5);
    EXPECT_DOUBLE_EQ(x->y, 5);
    EXPECT_TRUE(segmentCrossing({0, 0}, {10, 0}, {10, 0}, {10, 5}).has_value());  // touching end
    // The lines through these segments would meet at (11, 0), one past the end of the first
    // segment, so there is no crossing.
    EXPECT_FALSE(segmentCrossing({0, 0}, {10, 0}, {11, -1}, {11, 5}).has_value());
    EXPECT_FALSE(segmentCrossing({0, 0}, {10, 0}, {0, 1}, {10, 1}).has_value());
}

}  // namespace
}  // namespace quillmark::easy
