// Side length labels: which sides get a box, how a label that does not fit shrinks or stands
// beside its side, how the collision pass moves labels off each other, off other plots' corners
// and into the view, the leader of a beside label, and the labels of the plot being drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_side_labels.h"
#include "labels_test_support.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::labels_testing;

namespace {

easy::EasyPlot twoPointPlot(easy::EasyPoint a, easy::EasyPoint b) {
    easy::EasyPlot plot;
    plot.points = {a, b};
    return plot;
}

// Every side of these tests reads "৫০′ ০″": the feet per pixel make a side of `length` pixels
// 50 ft long, so the label's width is known whatever the side's length.
void fiftyFeetAcross(easy::EasyWorkspaceModel& model, double length) {
    model.drawing().feetPerPixel = 50 / length;
}

double labelWidth() {
    return unitTextWidth("৫০′ ০″") * 10 * kU + 5 * kU;
}

SideLabelLayoutResult layoutOf(const easy::EasyWorkspaceModel& model,
                               std::optional<AxisBox> view = std::nullopt, double clearance = 0,
                               bool skipTiny = false) {
    return layoutSideLabels(
        model,
        [&model](easy::EasyPoint p, easy::EasyPoint q) {
            return sideHasAutoDimension(model, p, q);
        },
        kU, view, clearance, skipTiny);
}

const SideLabelBox* boxOf(const SideLabelLayoutResult& result, int plot, int side) {
    const auto found = result.byPlot.find(plot);
    if (found == result.byPlot.end()) return nullptr;
    for (const SideLabelBox& box : found->second) {
        if (box.sideIndex == side) return &box;
    }
    return nullptr;
}

TEST(EasySideLabelLayout, SharedSideIsLabelledOnceInTheMiddleAndTwiceOutside) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.drawing().plots = {rectPlot(0, 0, 200, 100), rectPlot(200, 0, 200, 100)};
    model.settings().segLabelPos = "middle";
    {
        const SideLabelLayoutResult result = layoutOf(model);
        ASSERT_EQ(result.byPlot.at(0).size(), 4u);
        ASSERT_EQ(result.byPlot.at(1).size(), 3u);
        EXPECT_EQ(boxOf(result, 1, 3), nullptr);
        ASSERT_NE(boxOf(result, 0, 1), nullptr);
        EXPECT_NEAR(boxOf(result, 0, 1)->position.x, 200, 1e-9);
    }
    model.settings().segLabelPos = "outside";
    const SideLabelLayoutResult result = layoutOf(model);
    ASSERT_EQ(result.byPlot.at(0).size(), 4u);
    ASSERT_EQ(result.byPlot.at(1).size(), 4u);
    // Each plot writes the shared side on its own outer side: 14 label units off the side.
    EXPECT_NEAR(boxOf(result, 0, 1)->position.x, 214, 1e-9);
    EXPECT_NEAR(boxOf(result, 1, 3)->position.x, 186, 1e-9);
    EXPECT_NEAR(boxOf(result, 0, 0)->position.y, -14, 1e-9);
    // Labels read along their sides, turned by half a turn only past a quarter turn either way.
    EXPECT_NEAR(boxOf(result, 0, 1)->angle, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(boxOf(result, 1, 3)->angle, -std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(boxOf(result, 0, 2)->angle, 2 * std::numbers::pi, 1e-12);
}

TEST(EasySideLabelLayout, WhichPlotsAndSidesGetBoxes) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.settings().segLabelPos = "middle";
    easy::EasyPlot hidden = rectPlot(0, 300, 100, 100);
    hidden.visible = false;
    easy::EasyPlot labelsOff = rectPlot(300, 300, 100, 100);
    labelsOff.labelsHidden = true;
    easy::EasyPlot road = rectPlot(600, 300, 100, 100);
    road.role = "road";
    easy::EasyPlot circle = rectPlot(0, 600, 100, 100);
    circle.circleData = easy::CircleData{50, 650, 50};
    easy::EasyPlot dimensioned = rectPlot(300, 600, 100, 100);
    dimensioned.sideAnnotation = easy::SideAnnotation{"dimension", "outside"};
    model.drawing().plots = {
        twoPointPlot({0, 0}, {200, 0}), hidden, labelsOff, road, circle, dimensioned,
        rectPlot(600, 600, 100, 100)};
    // An automatic side dimension already measures the last plot's first side (ends within
    // 0.75 map pixels, given in the other direction).
    easy::EasyDimension autoSide;
    autoSide.kind = "auto-side";
    autoSide.points = {{700.5, 600.5}, {600.2, 599.6}};
    model.drawing().dimensions = {autoSide};
    const SideLabelLayoutResult result = layoutOf(model);
    ASSERT_EQ(result.byPlot.size(), 2u);
    // The 2-point plot has one side and no closing side.
    ASSERT_EQ(result.byPlot.at(0).size(), 1u);
    EXPECT_EQ(result.byPlot.at(0).front().nextIndex, 1);
    ASSERT_EQ(result.byPlot.at(6).size(), 3u);
    EXPECT_EQ(boxOf(result, 6, 0), nullptr);
}

TEST(EasySideLabelLayout, TinyPlotsAreSkippedOnTheCanvasOnly) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 800, 600, 1.0);
    model.drawing().plots = {rectPlot(100, 100, 30, 30)};
    EXPECT_TRUE(layoutOf(model, std::nullopt, 0, true).byPlot.empty());
    EXPECT_EQ(layoutOf(model, std::nullopt, 0, false).byPlot.size(), 1u);
}

struct FitCase {
    const char* name;
    double roomOverWidth;  // 0.92 × side length over the label's width at scale 1
    bool smartLabels;
    std::optional<double> labelSize;
    bool beside;
    double scale;  // < 0: room / width
};

TEST(EasySideLabelLayout, LabelsThatDoNotFitShrinkOrStandBeside) {
    const std::vector<FitCase> cases{
        {"fits", 1.2, true, std::nullopt, false, 1},
        {"shrinks in line", 0.97, true, std::nullopt, false, -1},
        {"no shrinking without smart labels", 0.97, false, std::nullopt, true, 1},
        {"shrink stops at 0.6", 0.5, true, std::nullopt, true, 0.85},
        {"own size is never shrunk", 0.45, true, 0.5, true, 0.5},
        {"own size that fits", 0.6, true, 0.5, false, 0.5},
    };
    for (const FitCase& c : cases) {
        easy::EasyWorkspaceModel model;
        screenLabels(model);
        model.settings().smartLabels = c.smartLabels;
        model.settings().segLabelPos = "middle";
        const double w = labelWidth();
        const double length = c.roomOverWidth * w / 0.92;
        fiftyFeetAcross(model, length);
        easy::EasyPlot plot = twoPointPlot({100, 100}, {100 + length, 100});
        plot.labelSize = c.labelSize;
        model.drawing().plots = {plot};
        const SideLabelLayoutResult result = layoutOf(model);
        const SideLabelBox* box = boxOf(result, 0, 0);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->text, "৫০′ ০″") << c.name;
        EXPECT_EQ(box->beside, c.beside) << c.name;
        EXPECT_NEAR(box->scale, c.scale < 0 ? c.roomOverWidth : c.scale, 1e-9) << c.name;
        if (c.beside) {
            // Horizontal, just clear of the side on its outer side.
            const auto [hw, hh] = box->halfSize(kU);
            EXPECT_DOUBLE_EQ(box->angle, 0) << c.name;
            EXPECT_NEAR(box->position.y, 100 + hh + 4 * kU, 1e-9) << c.name;
        } else {
            EXPECT_NEAR(box->position.y, 100, 1e-9) << c.name;
        }
    }
}

TEST(EasySideLabelLayout, BesideLabelTakesItsStoredOffset) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    const double length = 0.5 * labelWidth() / 0.92;
    fiftyFeetAcross(model, length);
    easy::EasyPlot plot = twoPointPlot({100, 100}, {100 + length, 100});
    plot.segLabelOffsets = {{"0", {30, 40}}};
    model.drawing().plots = {plot};
    const SideLabelLayoutResult result = layoutOf(model);
    const SideLabelBox* box = boxOf(result, 0, 0);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->beside);
    const auto [hw, hh] = box->halfSize(kU);
    EXPECT_NEAR(box->position.x, 100 + length / 2 + 30, 1e-9);
    EXPECT_NEAR(box->position.y, 100 + hh + 4 * kU + 40, 1e-9);
}

TEST(EasySideLabelLayout, OverlappingLabelMovesBesideAndClearOfTheFirst) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.settings().segLabelPos = "middle";
    model.drawing().plots = {twoPointPlot({0, 0}, {200, 0}), twoPointPlot({0, 1}, {200, 1})};
    const SideLabelLayoutResult result = layoutOf(model);
    const SideLabelBox* first = boxOf(result, 0, 0);
    const SideLabelBox* second = boxOf(result, 1, 0);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->beside);
    EXPECT_NEAR(first->position.y, 0, 1e-9);
    EXPECT_TRUE(second->beside);
    EXPECT_DOUBLE_EQ(second->angle, 0);
    EXPECT_GT(second->position.y, 1);
    EXPECT_FALSE(LabelBox::of(*first, kU, 0.6 * kU).overlaps(LabelBox::of(*second, kU, 0.6 * kU)));
}

TEST(EasySideLabelLayout, BesideLabelIsKeptInsideTheView) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 800, 600, 1.0);
    const double length = 8;
    fiftyFeetAcross(model, length);
    // A short side near the right edge: its label centred under the side would cross the edge.
    model.drawing().plots = {twoPointPlot({790, 300}, {790 + length, 300})};
    const std::optional<AxisBox> view = visibleImageRect(model);
    ASSERT_TRUE(view.has_value());
    const SideLabelLayoutResult inView = layoutOf(model, view);
    const SideLabelBox* box = boxOf(inView, 0, 0);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->beside);
    const AxisBox bounds = LabelBox::of(*box, kU, 0.6 * kU).bounds();
    EXPECT_LE(bounds.right, view->right - 2 * kU);
    EXPECT_GE(bounds.left, view->left + 2 * kU);
    EXPECT_GT(box->position.y, 300);
    // Without a view the label stays centred under its side.
    const SideLabelLayoutResult withoutView = layoutOf(model);
    const SideLabelBox* free = boxOf(withoutView, 0, 0);
    ASSERT_NE(free, nullptr);
    EXPECT_NEAR(free->position.x, 794, 1e-9);
}

TEST(EasySideLabelLayout, FarSearchTakesAPlaceOutsideTheViewWhenNoneIsInside) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 800, 600, 1.0);
    const double length = 8;
    fiftyFeetAcross(model, length);
    // A short side at the top edge running left: its outer side is above, out of the view.
    model.drawing().plots = {twoPointPlot({304 + length, 5}, {304, 5})};
    const SideLabelLayoutResult result = layoutOf(model, visibleImageRect(model));
    const SideLabelBox* box = boxOf(result, 0, 0);
    ASSERT_TRUE(box && box->beside);
    const auto [hw, hh] = box->halfSize(kU);
    const double step = std::max(1.4 * hh, 4 * kU) + 0.6 * kU;
    // Every near trial crosses the view's edge; the far search takes the first free place,
    // eleven steps out, without the view check.
    EXPECT_NEAR(box->position.x, 304 + length / 2, 1e-9);
    EXPECT_NEAR(box->position.y, 5 - (hh + 4 * kU) - 11 * step, 1e-9);
}

TEST(EasySideLabelLayout, PaintLayoutIsBuiltOnceWithTheCanvasRules) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 800, 600, 1.0);
    model.drawing().plots = {rectPlot(100, 100, 200, 100), rectPlot(400, 100, 20, 20)};
    easy::EasyDimension autoSide;
    autoSide.kind = "auto-side";
    autoSide.points = {{100, 100}, {300, 100}};
    model.drawing().dimensions = {autoSide};
    PlotLabelLayout layout(model, true);
    const SideLabelLayoutResult& result = sideLabelsOf(layout);
    EXPECT_EQ(&sideLabelsOf(layout), &result);
    // The tiny plot is skipped on the canvas; the side an automatic dimension shows is too.
    ASSERT_EQ(result.byPlot.size(), 1u);
    EXPECT_EQ(boxOf(result, 0, 0), nullptr);
    EXPECT_EQ(result.byPlot.at(0).size(), 3u);
    EXPECT_TRUE(sideHasAutoDimension(layout, {300.5, 100}, {100, 100.5}));
    EXPECT_FALSE(sideHasAutoDimension(layout, {300, 200}, {100, 200}));
}

TEST(EasySideLabelLayout, BesideLabelKeepsOtherPlotsCornersClear) {
    for (const double clearance : {0.0, 6.0}) {
        easy::EasyWorkspaceModel model;
        screenLabels(model);
        const double length = 20;
        fiftyFeetAcross(model, length);
        model.drawing().plots = {twoPointPlot({0, 0}, {length, 0})};
        const SideLabelLayoutResult first = layoutOf(model);
        const SideLabelBox* alone = boxOf(first, 0, 0);
        ASSERT_TRUE(alone && alone->beside);
        // A plot without labels whose corner sits right where the label would go.
        easy::EasyPlot other = twoPointPlot(alone->position, {alone->position.x + 300, 200});
        other.labelsHidden = true;
        model.drawing().plots.push_back(other);
        const SideLabelLayoutResult second = layoutOf(model, std::nullopt, clearance);
        const SideLabelBox* moved = boxOf(second, 0, 0);
        ASSERT_NE(moved, nullptr);
        const LabelBox box = LabelBox::of(*moved, kU, 0.6 * kU);
        for (const easy::EasyPoint& corner : other.points) {
            EXPECT_GE(box.distanceTo(corner), clearance + 0.6 * kU) << clearance;
        }
    }
}

TEST(EasySideLabelLayout, VisibleRectFollowsTheView) {
    easy::EasyWorkspaceModel model;
    EXPECT_FALSE(visibleImageRect(model).has_value());
    screenLabels(model, 800, 600, 2.0);
    model.view.offset = {100, 50};
    const std::optional<AxisBox> rect = visibleImageRect(model);
    ASSERT_TRUE(rect.has_value());
    EXPECT_NEAR(rect->left, -50, 1e-9);
    EXPECT_NEAR(rect->top, -25, 1e-9);
    EXPECT_NEAR(rect->right, 350, 1e-9);
    EXPECT_NEAR(rect->bottom, 275, 1e-9);
}

TEST(EasyLabelBox, OverlapDistanceAndBounds) {
    const LabelBox flat{{0, 0}, 10, 2, 0};
    const LabelBox upright{{0, 0}, 10, 2, std::numbers::pi / 2};
    // A cross of two boxes overlaps; a box beside the upright one's reach does not.
    EXPECT_TRUE(flat.overlaps(upright));
    EXPECT_FALSE((LabelBox{{13, 0}, 10, 2, std::numbers::pi / 2}).overlaps(flat));
    EXPECT_FALSE((LabelBox{{0, 13}, 10, 2, 0}).overlaps(upright));
    EXPECT_FALSE((LabelBox{{25, 0}, 4, 2, std::numbers::pi / 4}).overlaps(flat));
    EXPECT_TRUE((LabelBox{{12, 0}, 4, 2, std::numbers::pi / 4}).overlaps(flat));
    EXPECT_DOUBLE_EQ(flat.distanceTo({5, 1}), 0);
    EXPECT_DOUBLE_EQ(flat.distanceTo({13, 6}), 5);
    const AxisBox b = upright.bounds();
    EXPECT_NEAR(b.left, -2, 1e-9);
    EXPECT_NEAR(b.right, 2, 1e-9);
    EXPECT_NEAR(b.top, -10, 1e-9);
    EXPECT_NEAR(b.bottom, 10, 1e-9);
}

TEST(EasySideGeometry, OutwardNormalAndPointInPlot) {
    // Clockwise on screen (y down): positive shoelace sum.
    const std::vector<easy::EasyPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const easy::EasyPoint top = outwardSideNormal(square, 0, 1);
    EXPECT_NEAR(top.x, 0, 1e-12);
    EXPECT_NEAR(top.y, -1, 1e-12);
    const std::vector<easy::EasyPoint> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const easy::EasyPoint bottom = outwardSideNormal(reversed, 0, 1);
    EXPECT_NEAR(bottom.y, 1, 1e-12);
    EXPECT_EQ(outwardSideNormal({{3, 3}, {3, 3}}, 0, 1), (easy::EasyPoint{0, -1}));
    EXPECT_TRUE(pointInPlot(square, {5, 5}));
    EXPECT_FALSE(pointInPlot(square, {15, 5}));
    EXPECT_FALSE(pointInPlot({{0, 0}, {10, 0}}, {5, 0}));
}

TEST(EasySideLabelLeader, HeadEndsAtTheMidpoint) {
    SideLabelBox box;
    box.text = "৫০′ ০″";
    box.beside = true;
    box.position = {0, 0};
    // The box grown by 1.2u reaches the midpoint: no line outside the head.
    box.midpoint = {0, 3};
    const LabelLeader near = sideLabelLeader(box, kU);
    EXPECT_EQ(near.start, box.midpoint);
    EXPECT_EQ(near.tip, box.midpoint);
    ASSERT_EQ(near.head.size(), 3u);
    EXPECT_NEAR(near.head[1].y, 3 - 1.6 * kU, 1e-9);
    EXPECT_NEAR(std::abs(near.head[1].x - near.head[2].x), 2 * 0.36 * 1.6 * kU, 1e-9);
    // A far label: the line starts 1.2u past its box edge and the head is 4.2u long.
    box.midpoint = {0, 50};
    const auto [hw, hh] = box.halfSize(kU);
    const LabelLeader far = sideLabelLeader(box, kU);
    EXPECT_NEAR(far.start.y, hh + 1.2 * kU, 1e-9);
    EXPECT_NEAR(far.head[1].y, 50 - 4.2 * kU, 1e-9);
}

TEST(EasyCurrentSideLabels, OpenListAndPushedOutLabels) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 800, 600, 1.0);
    {
        PlotLabelLayout layout(model, true);
        // Two points: one side, no anchor, so "outside" keeps the label on the side.
        const auto labels = placeCurrentSideLabels(layout, {{0, 0}, {100, 0}}, "outside", kU);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels.front().position, (easy::EasyPoint{50, 0}));
        EXPECT_FALSE(labels.front().pushedOut);
    }
    // A shape with one very short side: in the middle placement its label is pushed 24
    // screen pixels outward from the visual centre.
    const std::vector<easy::EasyPoint> shape{{0, 0}, {200, 0}, {200, 4}, {0, 200}};
    PlotLabelLayout layout(model, true);
    const auto labels = placeCurrentSideLabels(layout, shape, "middle", kU);
    ASSERT_EQ(labels.size(), 4u);
    const CurrentSideLabel& shortSide = labels[1];
    EXPECT_TRUE(shortSide.pushedOut);
    EXPECT_NEAR(std::hypot(shortSide.position.x - shortSide.midpoint.x,
                           shortSide.position.y - shortSide.midpoint.y),
                24, 1e-9);
    EXPECT_GT(shortSide.position.x, 200);
    EXPECT_FALSE(labels[0].pushedOut);
    EXPECT_DOUBLE_EQ(currentSideLabelScale(layout, shortSide, 4, kU), 1);
    // "inside" moves labels 14 units toward the anchor.
    const auto inside = placeCurrentSideLabels(layout, shape, "inside", kU);
    EXPECT_GT(inside[0].position.y, 0);
    EXPECT_NEAR(std::hypot(inside[0].position.x - 100, inside[0].position.y), 14, 1e-9);
}

TEST(EasyCurrentSideLabels, ScaleWithoutSmartLabelsFollowsTheScreenLength) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 800, 600, 1.0);
    model.settings().smartLabels = false;
    PlotLabelLayout layout(model, true);
    CurrentSideLabel label;
    label.text = "৫০′ ০″";
    struct Case {
        double length;
        double scale;
    };
    for (const Case c :
         {Case{29, 0.72}, Case{10, 0.72}, Case{43.5, 0.75}, Case{58, 1}, Case{300, 1}}) {
        EXPECT_NEAR(currentSideLabelScale(layout, label, c.length, kU), c.scale, 1e-9) << c.length;
    }
    model.settings().smartLabels = true;
    PlotLabelLayout smart(model, true);
    const double need = measuring::measureTextWidth(label.text, 10 * kU) + 2 * kU;
    EXPECT_NEAR(currentSideLabelScale(smart, label, need / 0.9 * 0.5, kU), 0.5, 1e-9);
    EXPECT_NEAR(currentSideLabelScale(smart, label, 1, kU), 0.35, 1e-9);
}

TEST(EasySizeToMap, DrawingModeNeverUsesAUnitBelowTheFloor) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 800, 600, 4.0);
    EXPECT_DOUBLE_EQ(sizeToMap(model, 8), 2);
    model.settings().labelScaleMode = "drawing";
    model.settings().labelHeightFt = 0.1;
    model.drawing().feetPerPixel = 10;  // unit 0.001, floored to 0.05
    EXPECT_DOUBLE_EQ(sizeToMap(model, 8), 0.4);
}

}  // namespace

namespace {

// Counts white pixels inside a rectangle of the image.
int whitePixelsIn(const QImage& image, const AxisBox& box) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(box.top));
         y <= std::min(image.height() - 1, static_cast<int>(box.bottom)); ++y) {
        for (int x = std::max(0, static_cast<int>(box.left));
             x <= std::min(image.width() - 1, static_cast<int>(box.right)); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::white)) ++count;
        }
    }
    return count;
}

TEST(EasySideAnnotations, SidesTheCutPreviewReplacesAreLeftOut) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 300, 300);
    model.settings().segLabelPos = "middle";
    model.drawing().plots = {rectPlot(50, 50, 200, 200)};
    model.manualPartition = easy::ManualCutLine{0, {}, {}};
    EasyCanvasPainter painter(model);
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    QPainter canvas(&image);
    {
        EasyPaintPass pass(painter, canvas, QSizeF(300, 300));
        pass.hiddenSides = {1, 3};
        SideAnnotationJob job;
        job.points = model.drawing().plots.front().points;
        job.plotIndex = 0;
        job.colour = QColor(Qt::red);
        job.u = kU;
        job.annotation = {"label", "middle"};
        paintSideAnnotations(pass, job);
    }
    canvas.end();
    // Side 0 runs along the top, side 1 down the right, side 3 up the left.
    EXPECT_GT(whitePixelsIn(image, {140, 45, 160, 55}), 0);
    EXPECT_GT(whitePixelsIn(image, {140, 245, 160, 255}), 0);
    EXPECT_EQ(whitePixelsIn(image, {245, 140, 255, 160}), 0);
    EXPECT_EQ(whitePixelsIn(image, {45, 140, 55, 160}), 0);
}

}  // namespace
