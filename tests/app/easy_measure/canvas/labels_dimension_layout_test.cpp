// Dimension placement: which dimensions get a layout, the side their line stands on, the offsets
// tried on screen and in exports, and the text boxes kept clear of earlier boxes, centre labels
// and plot sides.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "labels_test_support.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::labels_testing;

namespace {

// With the screen label mode, visual scale 1 and zoom 1: label unit 1, px 0.4, so J = 1.
constexpr double kJ = 1.0;

easy::EasyDimension lineDimension(easy::EasyPoint a, easy::EasyPoint b,
                                  const char* kind = "normal") {
    easy::EasyDimension dim;
    dim.kind = kind;
    dim.points = {a, b};
    return dim;
}

bool clearOfAll(const AxisBox& box, const std::vector<AxisBox>& others, double gap) {
    for (const AxisBox& other : others) {
        if (!boxesClear(box, other, gap)) return false;
    }
    return true;
}

TEST(EasyDimensionLayout, OnlyShownDimensionsWithTwoApartPointsAreLaidOut) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    easy::EasyDimension hidden = lineDimension({0, 0}, {100, 0});
    hidden.visible = false;
    easy::EasyDimension diagonal = lineDimension({0, 0}, {100, 100}, "auto-diagonal");
    model.drawing().dimensions = {lineDimension({10, 10}, {10.0005, 10}), hidden, diagonal,
                                  lineDimension({0, 200}, {100, 200})};
    model.settings().showDiag = false;
    {
        PlotLabelLayout layout(model, true);
        const DimensionLayoutResult& result = dimensionLayoutsOf(layout);
        ASSERT_EQ(result.layouts.size(), 1u);
        EXPECT_EQ(result.layouts.front().dimensionIndex, 3);
        EXPECT_EQ(result.find(0), nullptr);
        // Built once per paint: the same record comes back.
        EXPECT_EQ(&dimensionLayoutsOf(layout), &result);
    }
    model.settings().showDiag = true;
    PlotLabelLayout layout(model, true);
    EXPECT_EQ(dimensionLayoutsOf(layout).layouts.size(), 2u);
    EXPECT_NE(dimensionLayoutsOf(layout).find(2), nullptr);
}

TEST(EasyDimensionLayout, FirstOffsetIsCloserOnScreenThanInAnExport) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.drawing().dimensions = {lineDimension({0, 0}, {200, 0})};
    struct Case {
        bool interactive;
        double offset;
    };
    for (const Case c : {Case{true, 0.65 * 21 * kJ}, Case{false, 21 * kJ}}) {
        PlotLabelLayout layout(model, c.interactive);
        const DimensionLayoutResult& result = dimensionLayoutsOf(layout);
        ASSERT_EQ(result.layouts.size(), 1u);
        const DimensionLayout& d = result.layouts.front();
        EXPECT_NEAR(d.offset, c.offset, 1e-9);
        EXPECT_DOUBLE_EQ(d.shift, 0);
        // Without a plot the line stands on the left normal (down the screen).
        EXPECT_NEAR(d.textCentre.x, 100, 1e-9);
        EXPECT_NEAR(d.textCentre.y, c.offset, 1e-9);
        EXPECT_NEAR(d.drawnStart.y, c.offset, 1e-9);
        EXPECT_NEAR(d.drawnEnd.x, 200, 1e-9);
        // The button sits 22 screen pixels beyond the drawn end.
        EXPECT_NEAR(d.handlePoint.x, 222, 1e-9);
        EXPECT_NEAR(d.handlePoint.y, c.offset, 1e-9);
        EXPECT_DOUBLE_EQ(d.fontSize, 10);
        EXPECT_NEAR(d.textAngle, 0, 1e-12);
    }
}

TEST(EasyDimensionLayout, DimensionOfAPlotStandsOutsideIt) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.drawing().plots = {rectPlot(0, 0, 200, 100)};
    easy::EasyDimension top = lineDimension({0, 0}, {200, 0});
    top.plotIdx = 0;
    top.vertexIndexes = std::vector<int>{0, 1};
    // The bottom side runs right to left, so its left normal already points away from the plot.
    easy::EasyDimension bottom = lineDimension({200, 100}, {0, 100});
    bottom.plotIdx = 0;
    bottom.vertexIndexes = std::vector<int>{2, 3};
    model.drawing().dimensions = {top, bottom};
    PlotLabelLayout layout(model, true);
    const DimensionLayoutResult& result = dimensionLayoutsOf(layout);
    ASSERT_EQ(result.layouts.size(), 2u);
    EXPECT_LT(result.layouts[0].textCentre.y, 0);
    EXPECT_NEAR(result.layouts[0].normal.y, -1, 1e-12);
    EXPECT_GT(result.layouts[1].textCentre.y, 100);
    // A text along a side running left is turned by half a turn, so it reads left to right.
    EXPECT_NEAR(std::cos(result.layouts[1].textAngle), 1, 1e-9);
    EXPECT_NEAR(std::sin(result.layouts[1].textAngle), 0, 1e-9);
}

TEST(EasyDimensionLayout, KeepsClearOfCentreLabelsAndEarlierDimensions) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    // The plot's area label sits at its centre (200, 150), just where the first place of the
    // free dimension across it would be.
    model.drawing().plots = {rectPlot(0, 0, 400, 300)};
    model.drawing().dimensions = {lineDimension({100, 140}, {300, 140}),
                                  lineDimension({100, 140}, {300, 140})};
    PlotLabelLayout layout(model, true);
    const std::vector<AxisBox> centreBoxes = centreLabelBoxes(layout);
    ASSERT_FALSE(centreBoxes.empty());
    const DimensionLayoutResult& result = dimensionLayoutsOf(layout);
    ASSERT_EQ(result.layouts.size(), 2u);
    const DimensionLayout& first = result.layouts[0];
    const DimensionLayout& second = result.layouts[1];
    EXPECT_TRUE(clearOfAll(first.textBox, centreBoxes, 2.5 * kJ));
    EXPECT_GT(first.offset * first.offset + first.shift * first.shift, 0.65 * 21 * 0.65 * 21);
    // The earlier dimension won its place; the second one keeps clear of it.
    EXPECT_TRUE(boxesClear(second.textBox, first.textBox, 2.5 * kJ));
    EXPECT_TRUE(clearOfAll(second.textBox, centreBoxes, 2.5 * kJ));
    // The occupied boxes are the centre-label boxes followed by one per dimension.
    ASSERT_EQ(result.occupied.size(), centreBoxes.size() + 2);
    EXPECT_EQ(result.occupied[centreBoxes.size()], first.textBox);
}

TEST(EasyDimensionLayout, MovesItsTextOffAPlotSide) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    // A thin plot whose long sides run down through the first place of the dimension's text.
    model.drawing().plots = {rectPlot(98, 2, 4, 200)};
    model.settings().showArea = false;
    model.drawing().dimensions = {lineDimension({0, 0}, {200, 0})};
    PlotLabelLayout layout(model, true);
    const DimensionLayoutResult& result = dimensionLayoutsOf(layout);
    ASSERT_EQ(result.layouts.size(), 1u);
    const DimensionLayout& d = result.layouts.front();
    EXPECT_FALSE(dimensionTextBoxBlocked(model, d.textBox, d.first, d.last, 1.5 * kJ));
    EXPECT_NE(d.shift, 0);
    // The shift moves only the text: the line stays over the measured points.
    EXPECT_NEAR(d.drawnStart.x, 0, 1e-9);
    EXPECT_NEAR(d.drawnEnd.x, 200, 1e-9);
}

TEST(EasyDimensionLayout, TakesTheLastPlaceWhenEveryPlaceCollides) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.drawing().dimensions = {lineDimension({0, 0}, {200, 0})};
    PlotLabelLayout layout(model, false);
    std::vector<AxisBox> occupied{{-1e6, -1e6, 1e6, 1e6}};
    const auto d = layoutDimension(layout, model.drawing().dimensions.front(), occupied, 0);
    ASSERT_TRUE(d.has_value());
    const double T = d->textLength;
    const double s = std::min(std::max(0.0, (200 - T) / 2 - 3 * kJ),
                              std::max(5 * kJ, std::min(26 * kJ, 0.75 * T)));
    EXPECT_NEAR(d->offset, 21 * kJ + 58 * kJ, 1e-9);
    EXPECT_NEAR(d->shift, -s, 1e-9);
    ASSERT_EQ(occupied.size(), 2u);
    EXPECT_EQ(occupied.back(), d->textBox);
}

TEST(EasyDimensionLayout, ManualCentredAndDiagonalDimensions) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.settings().showDiag = true;
    easy::EasyDimension manual = lineDimension({0, 0}, {200, 0});
    manual.manualPlacement = true;
    manual.placementOffset = -30;
    easy::EasyDimension small = manual;
    small.placementOffset = 3;
    easy::EasyDimension centred = lineDimension({0, 300}, {200, 300});
    centred.centered = true;
    centred.manualPlacement = true;
    centred.placementOffset = 50;
    easy::EasyDimension diagonal = lineDimension({0, 500}, {100, 600}, "auto-diagonal");
    PlotLabelLayout layout(model, true);
    std::vector<AxisBox> occupied;
    const auto m = layoutDimension(layout, manual, occupied, 0);
    const auto sm = layoutDimension(layout, small, occupied, 1);
    const auto c = layoutDimension(layout, centred, occupied, 2);
    const auto g = layoutDimension(layout, diagonal, occupied, 3);
    ASSERT_TRUE(m && sm && c && g);
    // A negative offset turns the dimension to the other side, at its own distance.
    EXPECT_NEAR(m->normal.y, -1, 1e-12);
    EXPECT_NEAR(m->drawnStart.y, -30, 1e-9);
    // A manual offset is never closer than 8J.
    EXPECT_NEAR(sm->offset, 8 * kJ, 1e-9);
    EXPECT_NEAR(c->offset, 0, 1e-12);
    EXPECT_NEAR(c->textCentre.y, 300, 1e-9);
    EXPECT_TRUE(g->onLine);
    EXPECT_NEAR(g->textCentre.x, 50, 1e-9);
    EXPECT_NEAR(g->textCentre.y, 550, 1e-9);
    EXPECT_EQ(g->drawnStart, (easy::EasyPoint{0, 500}));
    EXPECT_EQ(g->drawnEnd, (easy::EasyPoint{100, 600}));
    EXPECT_EQ(occupied.size(), 4u);
}

TEST(EasyDimensionLayout, ShortDimensionShrinksItsText) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    PlotLabelLayout layout(model, true);
    std::vector<AxisBox> occupied;
    const auto d = layoutDimension(layout, lineDimension({0, 0}, {12, 0}), occupied, 0);
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(d->fontSize, 8.5, 1e-9);
    EXPECT_GE(d->textLength, 0.85 * 18);
}

TEST(EasyDimensionLayout, PlotSidesBlockTextBoxes) {
    easy::EasyWorkspaceModel model;
    model.drawing().plots = {rectPlot(0, 0, 100, 100)};
    const easy::EasyPoint first{0, 0};
    const easy::EasyPoint last{100, 0};
    struct Case {
        const char* name;
        AxisBox box;
        bool blocked;
    };
    const std::vector<Case> cases{
        {"a side runs through", {40, 95, 60, 105}, true},
        {"a corner inside", {95, 95, 110, 110}, true},
        {"clear of every side", {40, 40, 60, 60}, false},
        {"over the dimension's own side only", {40, -5, 60, 5}, false},
        // The left side starts at the dimension's first point and ends far outside the box.
        {"a side leaving the dimension's end", {-3, -3, 3, 3}, false},
        {"touching counts", {40, 100, 60, 110}, true},
        // Both upright sides start at an end of the dimension and leave the box far away.
        {"sides from the ends pass", {-5, 40, 5, 60}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dimensionTextBoxBlocked(model, c.box, first, last, 0), c.blocked) << c.name;
    }
    // A side that starts at an end counts when its other end lies in the grown box.
    model.drawing().plots = {rectPlot(0, 0, 100, 4)};
    EXPECT_TRUE(dimensionTextBoxBlocked(model, {-3, 1, 3, 3}, first, last, 1.5));
    // Hidden plots and circles do not block.
    model.drawing().plots = {rectPlot(0, 0, 100, 100)};
    model.drawing().plots.front().visible = false;
    EXPECT_FALSE(dimensionTextBoxBlocked(model, {40, 95, 60, 105}, first, last, 0));
}

}  // namespace
