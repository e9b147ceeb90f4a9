// Side dimensions: which plots and sides are dimensioned, the shared side kept once for the
// smaller plot, the text size of small plots, lanes clear of the outlines, and the centre label
// stacks the exports lay out.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "easy_measure/canvas/easy_side_dimensions.h"
#include "labels_test_support.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::labels_testing;

namespace {

// The annotation is set on the plot itself, so a test gets dimensions without touching the model's
// settings. The rectangle's sides are numbered 0 top, 1 right, 2 bottom, 3 left, and the tests
// below count on that order.
easy::EasyPlot dimensionedPlot(double x, double y, double w, double h,
                               const char* placement = "outside") {
    easy::EasyPlot plot = rectPlot(x, y, w, h);
    plot.sideAnnotation = easy::SideAnnotation{"dimension", placement};
    return plot;
}

// Sorting lets a test compare sides without depending on the order the layout emits them.
// Duplicates are kept, so a side dimensioned twice gives a longer list and fails the comparison.
std::vector<int> sidesOf(const std::vector<SideDimensionItem>& items) {
    std::vector<int> sides;
    for (const SideDimensionItem& item : items) sides.push_back(item.sideIndex);
    std::sort(sides.begin(), sides.end());
    return sides;
}

TEST(EasySideDimensions, NothingWithoutADimensionedPlot) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.drawing().plots = {rectPlot(0, 0, 100, 100)};
    // A plot with nothing to dimension has no entry in the map, not an entry with an empty list.
    EXPECT_TRUE(layoutSideDimensions(model, kU, true).byPlot.empty());
    // The settings can dimension every plot.
    model.settings().sideAnnotation = "dimension";
    EXPECT_EQ(sidesOf(layoutSideDimensions(model, kU, true).byPlot.at(0)),
              (std::vector<int>{0, 1, 2, 3}));
}

// One plot qualifies and three are disqualified, each for a different reason: labels hidden,
// circle data present, not visible. The three still ask for dimensions themselves, so the skipping
// must come from the layout.
TEST(EasySideDimensions, SkipsHiddenCircleAndAutoMeasuredSides) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    easy::EasyPlot hiddenLabels = dimensionedPlot(0, 300, 100, 100);
    hiddenLabels.labelsHidden = true;
    easy::EasyPlot circle = dimensionedPlot(300, 300, 100, 100);
    circle.circleData = easy::CircleData{350, 350, 50};
    easy::EasyPlot invisible = dimensionedPlot(600, 300, 100, 100);
    invisible.visible = false;
    model.drawing().plots = {dimensionedPlot(0, 0, 200, 100), hiddenLabels, circle, invisible};
    easy::EasyDimension autoSide;
    autoSide.kind = "auto-side";
    // These are the ends of side 1 of the 200 × 100 plot, its right edge. That side is already
    // measured, which leaves 0, 2 and 3.
    autoSide.points = {{200, 0}, {200, 100}};
    model.drawing().dimensions = {autoSide};
    const SideDimensionLayoutResult result = layoutSideDimensions(model, kU, false);
    // The results are keyed by index in the drawing's plot list, so the one entry left must be key
    // 0.
    ASSERT_EQ(result.byPlot.size(), 1u);
    EXPECT_EQ(sidesOf(result.byPlot.at(0)), (std::vector<int>{0, 2, 3}));
    for (const SideDimensionItem& item : result.byPlot.at(0)) {
        EXPECT_FALSE(item.text.empty());
        // The dimension line stands off its side, on the plot's outer side.
        EXPECT_GT(item.geometry.offset, 0);
    }
}

TEST(EasySideDimensions, LanesStandOutsideOrInsideAsPlaced) {
    for (const char* placement : {"outside", "inside"}) {
        easy::EasyWorkspaceModel model;
        screenLabels(model);
        model.drawing().plots = {dimensionedPlot(100, 100, 300, 200, placement)};
        const SideDimensionLayoutResult result = layoutSideDimensions(model, kU, true);
        const auto& items = result.byPlot.at(0);
        ASSERT_EQ(items.size(), 4u) << placement;
        // Converting to std::string compares the characters; comparing the two const char pointers
        // would compare addresses.
        const bool inside = std::string(placement) == "inside";
        for (const SideDimensionItem& item : items) {
            const drawing_export::PdVecPoint c = item.geometry.textCentre;
            // The plot spans x 100 to 400 and y 100 to 300. The strict comparisons make a text
            // centre lying exactly on the outline count as outside.
            const bool textInside = c.x > 100 && c.x < 400 && c.y > 100 && c.y < 300;
            EXPECT_EQ(textInside, inside) << placement << " side " << item.sideIndex;
            // The text keeps off the outline: at least half its height from the side's line.
            const double toSide = item.sideIndex % 2 == 0
                                      ? std::abs(c.y - (item.sideIndex == 0 ? 100 : 300))
                                      : std::abs(c.x - (item.sideIndex == 1 ? 400 : 100));
            EXPECT_GE(toSide, item.geometry.fontHeight / 2)
                << placement << " side " << item.sideIndex;
        }
    }
}

// The shared edge x = 300 is side 1 of the first plot, running down, and side 3 of the second,
// running up, so matching must ignore direction. The areas are 60000 and 20000: the second plot
// keeps the edge and the first loses side 1, although it is listed first.
TEST(EasySideDimensions, SharedSideIsDimensionedOnceForTheSmallerPlot) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    // The big plot lists its side first; the small one shares it.
    model.drawing().plots = {dimensionedPlot(0, 0, 300, 200), dimensionedPlot(300, 0, 100, 200)};
    const SideDimensionLayoutResult result = layoutSideDimensions(model, kU, true);
    EXPECT_EQ(sidesOf(result.byPlot.at(0)), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(sidesOf(result.byPlot.at(1)), (std::vector<int>{0, 1, 2, 3}));
}

TEST(EasySideDimensions, SmallPlotsGetSmallerTextUnlessTheyHaveALabelSize) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.settings().smartLabels = true;
    model.drawing().plots = {dimensionedPlot(0, 0, 200, 20), dimensionedPlot(0, 100, 200, 20)};
    // Both plots are 20 high and differ in this field: an explicit size of 1.0 keeps the text at
    // 10 where its twin drops to 5.
    model.drawing().plots[1].labelSize = 1.0;
    const auto& plots = model.drawing().plots;
    // 20 / (6 × 10) is raised to the floor 0.5.
    const auto small =
        sideDimensionSpecs(model, plots[0].points, false, false, 0, std::nullopt, kU);
    // Calling front() on an empty vector is undefined, so the test stops here if no spec came
    // back.
    ASSERT_FALSE(small.empty());
    EXPECT_DOUBLE_EQ(small.front().textSize, 5);
    const auto sized =
        sideDimensionSpecs(model, plots[1].points, false, false, 1, std::nullopt, kU);
    EXPECT_DOUBLE_EQ(sized.front().textSize, 10);
    // The plot being drawn (a list no plot holds) is shrunk like any plot without a size.
    const std::vector<easy::EasyPoint> drawn = plots[1].points;
    EXPECT_DOUBLE_EQ(
        sideDimensionSpecs(model, drawn, false, false, -1, std::nullopt, kU).front().textSize, 5);
    // Interactive specs carry the on-screen gap and base offset.
    const auto live = sideDimensionSpecs(model, plots[1].points, true, false, 1, std::nullopt, kU);
    EXPECT_DOUBLE_EQ(live.front().gapFactor, 0.45);
    // The offset is optional and is dereferenced next, so its presence is asserted first. Specs
    // made with the third argument false leave it empty, as the last check shows.
    ASSERT_TRUE(live.front().baseOffset.has_value());
    EXPECT_DOUBLE_EQ(*live.front().baseOffset, 9);
    EXPECT_FALSE(small.front().baseOffset.has_value());
}

TEST(EasySideDimensions, OpenPointListHasNoClosingSide) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    const auto specs =
        sideDimensionSpecs(model, {{0, 0}, {100, 0}}, true, false, -1, std::nullopt, kU);
    ASSERT_EQ(specs.size(), 1u);
    // Two points enclose nothing, and the area is reported as infinity, not 0.
    EXPECT_TRUE(std::isinf(specs.front().area));
    // The left normal of an open list.
    EXPECT_NEAR(specs.front().normal.y, 1, 1e-12);
    // A third point brings the closing side: side 2 runs from (100, 80) back to (0, 0). With two
    // points it would only retrace side 0.
    const auto items = currentPlotDimensions(model, {{0, 0}, {100, 0}, {100, 80}}, true, false, kU);
    EXPECT_EQ(sidesOf(items), (std::vector<int>{0, 1, 2}));
}

TEST(EasySideDimensions, NormalPointsIntoThePlot) {
    const std::vector<easy::EasyPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const easy::EasyPoint top = dimensionSideNormal({0, 0}, {10, 0}, &square);
    EXPECT_NEAR(top.y, 1, 1e-12);
    const std::vector<easy::EasyPoint> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    // This is the same top edge walked the other way. Turning the direction (-1, 0) as for an open
    // list would give (0, -1), out of the plot, so the winding of the list has to flip it back to
    // (0, 1).
    EXPECT_NEAR(dimensionSideNormal({10, 0}, {0, 0}, &reversed).y, 1, 1e-12);
    // A side of zero length has no direction to normalise, so a fixed (0, -1) is returned. It is a
    // constant, hence the exact comparison.
    EXPECT_EQ(dimensionSideNormal({1, 1}, {1, 1}, &square), (easy::EasyPoint{0, -1}));
}

// The stack runs from plot number through radius to name. At 1 foot per pixel the radius of 50
// pixels reads as 50 feet.
TEST(EasyExportCentreLabels, CircleStackHangsBelowWithItsRadius) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.drawing().feetPerPixel = 1;
    model.settings().showNames = true;
    model.settings().measurementLabelUnits = {"ft"};
    easy::EasyPlot circle;
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        // Steps of 30 degrees put a vertex at 90 degrees, i = 3, which is (100, 150). With y
        // growing downward that is the lowest point, the 150 used in the position check.
        circle.points.push_back({100 + 50 * std::cos(a), 100 + 50 * std::sin(a)});
    }
    circle.circleData = easy::CircleData{100, 100, 50};
    circle.dagNo = "12";
    circle.name = "পুকুর";
    const std::vector<CentreLabel> labels = layoutCentreLabels(model, circle, 2.0);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "12");
    EXPECT_EQ(labels[1].text, "ব্যাসার্ধ: ৫০.০০′");
    EXPECT_EQ(labels[2].text, "পুকুর");
    // The first line's top sits 14 units under the circle's lowest point.
    const double firstHeight = 9 * 2.0 + 4 * 2.0;
    // The label's y is the centre of its line, so half the height is taken off to reach the top.
    // At unit 2 the height is 18 + 8 = 26, which puts the centre at 150 + 28 + 13 = 191.
    EXPECT_NEAR(labels[0].y - firstHeight / 2, 150 + 28, 1e-9);
    EXPECT_LT(labels[0].y, labels[1].y);
    EXPECT_LT(labels[1].y, labels[2].y);
    // Hidden labels give neither centre labels nor obstacles.
    circle.labelsHidden = true;
    EXPECT_TRUE(layoutCentreLabels(model, circle, 2.0).empty());
    model.drawing().plots = {circle};
    EXPECT_TRUE(centreLabelObstacles(model, 2.0).empty());
    // The model holds its own copy of the circle, so the flag is cleared there; changing the local
    // variable would have no effect on the obstacles. One obstacle then comes back for each of the
    // three lines.
    model.drawing().plots.front().labelsHidden = false;
    EXPECT_EQ(centreLabelObstacles(model, 2.0).size(), 3u);
}

}  // namespace

namespace {

// Comparing blue with red rejects white and greys, where the two are equal, and the floor of 150
// rejects dark tones. A faint edge blend such as red 200, blue 255 differs by 55 and is not
// counted.
int bluePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() - c.red() > 80 && c.blue() > 150) ++count;
        }
    }
    return count;
}

// The "label" run is the control: the same plot with plain side labels must give no blue at all,
// which ties the blue of the other run to the dimensions.
TEST(EasySideDimensions, DrawnInTheDimensionColourAfterThePlots) {
    for (const char* kind : {"dimension", "label"}) {
        easy::EasyWorkspaceModel model;
        screenLabels(model, 300, 300);
        // Corner dots and the area text are switched off so their pixels cannot enter the count.
        model.settings().showCornerDots = false;
        model.settings().showArea = false;
        easy::EasyPlot plot = rectPlot(60, 60, 180, 180);
        plot.sideAnnotation = easy::SideAnnotation{kind, "outside"};
        model.drawing().plots = {plot};
        EasyCanvasPainter painter(model, true);
        QImage image(300, 300, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so without this fill the count could pick up
        // leftover memory.
        image.fill(Qt::white);
        QPainter canvas(&image);
        painter.paint(canvas, QSizeF(300, 300));
        canvas.end();
        if (std::string(kind) == "dimension") {
            // The bound is loose because the exact count depends on font and antialiasing.
            EXPECT_GT(bluePixels(image), 50) << kind;
        } else {
            EXPECT_EQ(bluePixels(image), 0) << kind;
        }
    }
}

}  // namespace
