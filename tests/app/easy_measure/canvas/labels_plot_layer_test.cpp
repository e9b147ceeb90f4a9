// The plot layer: centre label contents, stacking, fitting and boxes, the side annotation in
// force, diagonals already shown as dimensions, which plots queue side labels, and the layer's
// run on a small drawing (fills and outlines at known pixels).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "labels_test_support.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::labels_testing;

namespace {

// Keeps the order of the labels, so comparing the result checks the stacking order as well as the
// contents.
std::vector<std::string> textsOf(const std::vector<CentreLabel>& labels) {
    std::vector<std::string> texts;
    for (const CentreLabel& label : labels) texts.push_back(label.text);
    return texts;
}

TEST(EasyCentreLabels, DagAreaAndNameTopToBottom) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.settings().showNames = true;
    // One foot per pixel makes the 200 × 100 plot 20000 square feet, the number formatted for the
    // expected area text.
    model.drawing().feetPerPixel = 1;
    easy::EasyPlot plot = rectPlot(0, 0, 200, 100);
    plot.dagNo = "42";
    plot.name = "রহিম";
    model.drawing().plots = {plot};
    PlotLabelLayout layout(model, true);
    const std::vector<CentreLabel>& labels = centreLabelsOf(layout, 0);
    const std::string area = formatArea(model.settings(), 20000);
    ASSERT_EQ(textsOf(labels), (std::vector<std::string>{"42", area, "রহিম"}));
    EXPECT_EQ(labels[0].key, "dag");
    EXPECT_EQ(labels[1].key, "area");
    EXPECT_EQ(labels[0].baseSize, 9);
    EXPECT_EQ(labels[1].baseSize, 11);
    // The stack is centred on the plot's visual centre (100, 50).
    const double h0 = 9 + 4, h1 = 11 + 4, h2 = 9 + 4;
    // Each line takes its size plus 4, and a gap of 2 is counted after every line, the last
    // included: 13 + 15 + 13 + 6 = 47. The centres therefore fall at 33, 49 and 65, and the
    // visible stack sits 1 above the plot's centre.
    const double total = h0 + h1 + h2 + 3 * 2;
    EXPECT_NEAR(labels[0].x, 100, 1e-9);
    EXPECT_NEAR(labels[0].y, 50 - total / 2 + h0 / 2, 1e-9);
    EXPECT_NEAR(labels[1].y, labels[0].y + h0 / 2 + 2 + h1 / 2, 1e-9);
    EXPECT_NEAR(labels[2].y, labels[1].y + h1 / 2 + 2 + h2 / 2, 1e-9);
    for (const CentreLabel& label : labels) EXPECT_DOUBLE_EQ(label.scale, 1);
}

// An unset showNumber leaves the decision to the plot's role, while true or false overrides it.
// The expected keys are listed from top to bottom.
struct SwitchCase {
    const char* name;
    std::string role;
    std::optional<bool> showNumber;
    std::string plotName;
    std::vector<std::string> keys;
};

TEST(EasyCentreLabels, RoadsAndSwitchesDecideTheLines) {
    const std::vector<SwitchCase> cases{
        {"a road shows nothing", "road", std::nullopt, "পথ", {}},
        {"a road's number brought back", "road", true, "পথ", {"dag", "name"}},
        {"an empty name still takes a line", "", std::nullopt, "", {"dag", "area", "name"}},
        {"number switched off", "", false, "ক", {"area"}},
    };
    // Names are switched on for every case, so a missing "name" comes from the plot itself. A road
    // whose number is brought back gets its name too, but still no area.
    for (const SwitchCase& c : cases) {
        easy::EasyWorkspaceModel model;
        screenLabels(model);
        model.settings().showNames = true;
        easy::EasyPlot plot = rectPlot(0, 0, 200, 100);
        plot.dagNo = "7";
        plot.role = c.role;
        plot.showNumber = c.showNumber;
        plot.name = c.plotName;
        model.drawing().plots = {plot};
        PlotLabelLayout layout(model, true);
        std::vector<std::string> keys;
        for (const CentreLabel& label : centreLabelsOf(layout, 0)) keys.push_back(label.key);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

TEST(EasyCentreLabels, FitShrinksNarrowPlotsOnlyWithSmartLabels) {
    struct Case {
        const char* name;
        bool smart;
        std::optional<double> labelSize;
        double scale;
    };
    // The plot is only 4 high, less than one line of text, so fitting would go below the floor and
    // stops at 0.35. A plot's own label size replaces the fitting: the last case keeps its capped
    // 3 in the same thin plot with smart labels on.
    const std::vector<Case> cases{
        {"smart labels shrink to the floor", true, std::nullopt, 0.35},
        {"never shrunk without smart labels", false, std::nullopt, 1},
        {"own label size 5 is taken as 3", true, 5.0, 3},
    };
    for (const Case& c : cases) {
        easy::EasyWorkspaceModel model;
        screenLabels(model);
        model.settings().smartLabels = c.smart;
        easy::EasyPlot plot = rectPlot(0, 0, 400, 4);
        plot.dagNo = "1";
        plot.labelSize = c.labelSize;
        model.drawing().plots = {plot};
        PlotLabelLayout layout(model, true);
        const auto& labels = centreLabelsOf(layout, 0);
        ASSERT_FALSE(labels.empty()) << c.name;
        EXPECT_NEAR(labels.front().scale, c.scale, 1e-9) << c.name;
    }
}

TEST(EasyCentreLabels, OffsetsMoveTurnAndSizeEachLine) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.settings().showDag = false;
    easy::EasyPlot plot = rectPlot(0, 0, 200, 100);
    // The values are the shift in x and y, the turn and the size, followed by a flag. They apply
    // on top of the place the stack gives the line.
    plot.labelRef("area") = easy::SideLabelOffset{10, -5, 0.5, 2, true};
    model.drawing().plots = {plot};
    PlotLabelLayout layout(model, true);
    const auto& labels = centreLabelsOf(layout, 0);
    ASSERT_EQ(labels.size(), 1u);
    // The size enlarges the text but not the 4 added to it: 11 × 2 + 4 = 26. With one line the
    // stack is 26 + 2 = 28, so y is 50 - 14 + 13 - 5 = 44.
    const double h = 11 * 2 + 4;
    EXPECT_NEAR(labels[0].x, 110, 1e-9);
    EXPECT_NEAR(labels[0].y, 50 - (h + 2) / 2 + h / 2 - 5, 1e-9);
    EXPECT_DOUBLE_EQ(labels[0].rotation, 0.5);
    EXPECT_DOUBLE_EQ(labels[0].scale, 2);
    // A size of 0 counts as 1.
    model.drawing().plots.front().labelRef("area").sz = 0;
    // The changed plot is read through a new layout, so that nothing the first one holds can carry
    // the old size over.
    PlotLabelLayout again(model, true);
    EXPECT_DOUBLE_EQ(centreLabelsOf(again, 0).front().scale, 1);
}

TEST(EasyCentreLabels, BoxesOfVisiblePlotsAtTheirDrawnSize) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 800, 600, 2.0);  // label unit 0.5
    easy::EasyPlot hidden = rectPlot(300, 0, 200, 100);
    hidden.visible = false;
    model.drawing().plots = {rectPlot(0, 0, 200, 100), hidden};
    PlotLabelLayout layout(model, true);
    const std::vector<AxisBox> boxes = centreLabelBoxes(layout);
    ASSERT_EQ(boxes.size(), 1u);  // the area of the visible plot
    // Sizes shrink as the zoom grows, so that they stay constant on screen: 11 × 0.5 = 5.5 map
    // pixels. The box is 1.3 × 5.5 = 7.15 high, and its width adds 3 to the bold text but is never
    // below 5.5.
    const double h = 11 * 0.5;
    EXPECT_NEAR(boxes[0].bottom - boxes[0].top, 1.3 * h, 1e-9);
    const CentreLabel& area = centreLabelsOf(layout, 0).front();
    EXPECT_NEAR(boxes[0].right - boxes[0].left,
                std::max(textWidthPerSize(area.text, 700) * h + 6 * 0.5, h), 1e-9);
    EXPECT_NEAR(boxes[0].centre().y, area.y, 1e-9);

    // In the drawing label mode the labels keep their ground size, and so do their boxes.
    model.settings().labelScaleMode = "drawing";
    // The unit in this mode is the label height over ten times the feet per pixel: 8 / (10 × 0.4)
    // = 2. The zoom of 2 set above no longer enters.
    model.settings().labelHeightFt = 8;
    model.drawing().feetPerPixel = 0.4;  // label unit 2, whatever the zoom
    PlotLabelLayout drawing(model, true);
    const std::vector<AxisBox> groundBoxes = centreLabelBoxes(drawing);
    ASSERT_EQ(groundBoxes.size(), 1u);
    const CentreLabel& groundArea = centreLabelsOf(drawing, 0).front();
    // The label's own scale is part of the expected height because smart labels may have shrunk
    // this larger text to fit the plot: 1.3 × 22 × scale.
    EXPECT_NEAR(groundBoxes[0].bottom - groundBoxes[0].top, 1.3 * 11 * 2 * groundArea.scale, 1e-9);
}

TEST(EasySideAnnotationInForce, SettingsAndOwnAnnotation) {
    // One settings object is changed step by step through this test, so each expectation depends
    // on the values left by the steps before it.
    easy::MeasureViewSettings settings;
    settings.sideAnnotation = "dimension";
    settings.dimensionPlacement = "inside";
    settings.segLabelPos = "middle";
    // Each kind reads its own place: a dimension takes dimensionPlacement and a label takes
    // segLabelPos, so the "middle" set for labels has no effect here.
    EXPECT_EQ(CanvasLabels::defaultSideAnnotation(settings),
              (easy::SideAnnotation{"dimension", "inside"}));
    easy::EasyPlot plot;
    plot.sideAnnotation = easy::SideAnnotation{"label", "outside"};
    // A plot's own annotation wins in both kind and place; without a plot the settings decide.
    EXPECT_EQ(CanvasLabels::sideAnnotationFor(settings, &plot),
              (easy::SideAnnotation{"label", "outside"}));
    settings.sideAnnotation = "label";
    EXPECT_EQ(CanvasLabels::sideAnnotationFor(settings, nullptr),
              (easy::SideAnnotation{"label", "middle"}));
    // A dimension cannot stand in the middle.
    settings.sideAnnotation = "dimension";
    settings.dimensionPlacement = "middle";
    EXPECT_EQ(CanvasLabels::defaultSideAnnotation(settings),
              (easy::SideAnnotation{"dimension", "outside"}));
    // Side labels off: none, but live lengths still show in the middle.
    settings.showSegLabels = false;
    EXPECT_EQ(CanvasLabels::defaultSideAnnotation(settings).kind, "none");
    EXPECT_EQ(CanvasLabels::liveSideAnnotation(settings),
              (easy::SideAnnotation{"label", "middle"}));
    // Live lengths have their own switch, and only turning that off as well silences them.
    settings.liveSideLengths = false;
    EXPECT_EQ(CanvasLabels::liveSideAnnotation(settings).kind, "none");
    // A plot whose labels are hidden, or a road, shows none.
    settings.showSegLabels = true;
    easy::EasyPlot road;
    road.role = "road";
    EXPECT_EQ(CanvasLabels::sideAnnotationForPlot(settings, road).kind, "none");
    plot.labelsHidden = true;
    // This plot still carries its own "label" annotation, so the result shows that hidden labels
    // override even that.
    EXPECT_EQ(CanvasLabels::sideAnnotationForPlot(settings, plot).kind, "none");
}

TEST(EasyPlotLayer, DiagonalAlreadyShownAsADimension) {
    easy::EasyWorkspaceModel model;
    screenLabels(model);
    model.settings().showDiag = true;
    easy::EasyPlot pentagon;
    pentagon.points = {{0, 0}, {100, 0}, {120, 60}, {50, 120}, {-20, 60}};
    model.drawing().plots = {pentagon};
    easy::EasyDimension byIndexes;
    byIndexes.kind = "auto-diagonal";
    byIndexes.plotIdx = 0;
    // The corners are named from 3 to 0 while the question below asks for 0 to 3: the order of the
    // ends does not matter.
    byIndexes.vertexIndexes = std::vector<int>{3, 0};
    easy::EasyDimension byPoints;
    byPoints.kind = "auto-diagonal";
    byPoints.plotIdx = 0;
    // This dimension names no corners and is matched by position. Its first point is about 0.54
    // from corner 2 at (120, 60) and its second 0.3 from corner 0, close enough to count, again in
    // reverse order.
    byPoints.points = {{120.5, 60.2}, {0.3, 0}};
    model.drawing().dimensions = {byIndexes, byPoints};
    PlotLabelLayout layout(model, true);
    EXPECT_TRUE(diagonalShownAsDimension(layout, 0, 3));
    EXPECT_TRUE(diagonalShownAsDimension(layout, 0, 2));
    // 0–1 is a side with no dimension on it, and an index of -1 stands for no saved plot, so
    // neither can match.
    EXPECT_FALSE(diagonalShownAsDimension(layout, 0, 1));
    EXPECT_FALSE(diagonalShownAsDimension(layout, -1, 3));
    model.settings().showDiag = false;
    PlotLabelLayout hiddenDiagonals(model, true);
    // With diagonals switched off the dimension is not shown, so it must not count as already
    // showing the diagonal.
    EXPECT_FALSE(diagonalShownAsDimension(hiddenDiagonals, 0, 3));
}

TEST(EasyPlotLayer, ThresholdsOnScreen) {
    easy::MeasureViewSettings settings;
    settings.smartLabels = true;
    EXPECT_DOUBLE_EQ(centreLabelMinExtent(settings), 24);
    settings.smartLabels = false;
    EXPECT_DOUBLE_EQ(centreLabelMinExtent(settings), 80);
    const std::vector<easy::EasyPoint> square{{0, 0}, {30, 0}, {30, 20}};
    // The longer side of the bounds decides: max(30, 20) × 2 = 60.
    EXPECT_DOUBLE_EQ(plotScreenExtent(2, square), 60);
    // The same points are too small at 30 screen pixels and large enough at 60, so the limit lies
    // between them. A single point has no extent but is not called too small.
    EXPECT_TRUE(plotTooSmallForCorners(1, square));
    EXPECT_FALSE(plotTooSmallForCorners(2, square));
    EXPECT_FALSE(plotTooSmallForCorners(1, {{0, 0}}));
}

// Which plots queue their side annotations, drawn after every plot.
TEST(EasyPlotLayer, QueuesSideAnnotationsOnlyForShownPlots) {
    struct Case {
        const char* name;
        bool visible;
        bool labelsHidden;
        bool magnifier;
        std::string sideAnnotation;
        std::size_t queued;
    };
    const std::vector<Case> cases{
        {"a shown plot", true, false, false, "label", 1},
        {"an invisible plot draws nothing", false, false, false, "label", 0},
        {"hidden labels", true, true, false, "label", 0},
        {"the magnifier", true, false, true, "label", 0},
        {"side annotations off", true, false, false, "none", 0},
        {"dimensions", true, false, false, "dimension", 1},
    };
    for (const Case& c : cases) {
        easy::EasyWorkspaceModel model;
        screenLabels(model, 200, 200);
        easy::EasyPlot plot = rectPlot(20, 20, 100, 100);
        plot.visible = c.visible;
        plot.labelsHidden = c.labelsHidden;
        model.drawing().plots = {plot};
        model.settings().sideAnnotation = c.sideAnnotation;
        EasyCanvasPainter painter(model, false, c.magnifier);
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        EasyPaintPass pass(painter, canvas, QSizeF(200, 200));
        // The plot is painted directly rather than through the painter's full run, so the queued
        // drawers are still in the pass and can be counted.
        paintPlot(pass, model.drawing().plots.front().points, false, 0);
        EXPECT_EQ(pass.deferredLabelDrawers.size(), c.queued) << c.name;
        // The drawers run before the canvas ends, since they draw through the pass, which needs an
        // active painter. Running them also checks that what they captured is still valid after
        // paintPlot has returned.
        for (const auto& drawer : pass.deferredLabelDrawers) drawer();
        canvas.end();
        if (!c.visible) {
            // (20, 70) is halfway down the plot's left side, where an outline would show first.
            EXPECT_EQ(image.pixelColor(20, 70), QColor(Qt::white)) << c.name;
        }
    }
}

TEST(EasyPlotLayer, PaintsFillsAndOutlinesOnASmallDrawing) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 200, 200);
    easy::EasyPlot hidden = rectPlot(140, 140, 50, 50);
    hidden.visible = false;
    // The saved plot without side labels or corner marks, so that its outline shows bare.
    easy::EasyPlot saved = rectPlot(140, 10, 50, 50);
    saved.showLabels = false;
    model.settings().showCornerDots = false;
    model.drawing().plots = {saved, hidden};
    // These points form the plot being drawn, which is separate from the saved plots and shows in
    // the draw tool set below.
    model.drawing().currentPoints = {{20, 20}, {120, 20}, {120, 120}, {20, 120}};
    model.toolMode = easy::toolmode::kDraw;
    EasyCanvasPainter painter(model);
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    painter.paint(canvas, QSizeF(200, 200));
    canvas.end();

    // Inside the plot being drawn: #60A5FA at 22 % over the canvas colour #E8EDF5.
    const QColor inside = image.pixelColor(35, 100);
    // The blend gives about 202, 221 and 246; the tolerance of 2 allows for rounding. The pixel is
    // 15 inside the left side, away from the outline and from the centre of the plot.
    EXPECT_NEAR(inside.red(), 0.78 * 232 + 0.22 * 96, 2);
    EXPECT_NEAR(inside.green(), 0.78 * 237 + 0.22 * 165, 2);
    EXPECT_NEAR(inside.blue(), 0.78 * 245 + 0.22 * 250, 2);
    // The saved plot's outline is drawn in the line colour; the hidden plot is not drawn.
    int reddest = 0;
    // Scans across the saved plot's left side at x = 140, halfway down, and keeps the reddest
    // pixel, so the test does not depend on the exact line width or how its edges are smoothed.
    for (int x = 138; x <= 142; ++x) {
        const QColor c = image.pixelColor(x, 35);
        reddest = std::max(reddest, c.red() - c.green());
    }
    EXPECT_GT(reddest, 60);
    // This pixel lies on the hidden plot's left side, so an outline there would change it.
    EXPECT_EQ(image.pixelColor(140, 165), QColor(0xE8, 0xED, 0xF5));
    // Outside every plot the background stays.
    EXPECT_EQ(image.pixelColor(130, 100), QColor(0xE8, 0xED, 0xF5));
}

}  // namespace

namespace {

// Runs the painter's full paint, background and queued labels included. The size should match the
// view size given to screenLabels, so that map points land on the pixels the tests probe.
QImage paintModel(const easy::EasyWorkspaceModel& model, int width, int height) {
    EasyCanvasPainter painter(model);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    painter.paint(canvas, QSizeF(width, height));
    canvas.end();
    return image;
}

// QRect's bottom and right are the last row and column inside it, hence the <= in both loops:
// QRect(12, 12, 26, 26) covers 12 to 37. The area must lie within the image.
int pixelsWhere(const QImage& image, QRect area, const std::function<bool(QColor)>& test) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y))) ++count;
        }
    }
    return count;
}

// All three channels must be low, which picks out dark label text and leaves out red lines, whose
// red channel is high.
bool dark(QColor c) {
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}
// Greys and black give a difference of 0 and the canvas colour #E8EDF5 gives -5, so only lines in
// a red colour pass.
bool reddish(QColor c) {
    return c.red() - c.green() > 40;
}

TEST(EasyPlotLayer, SmallPlotsShowCentreLabelsOnlyWhenZoomedIn) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 400, 400, 1.0);
    // Needed for the first check: with smart labels the limit is 24, and this 30 pixel plot would
    // already show its labels at zoom 1.
    model.settings().smartLabels = false;  // 80 screen pixels
    model.settings().showCornerDots = false;
    easy::EasyPlot plot = rectPlot(10, 10, 30, 30);
    plot.showLabels = false;
    model.drawing().plots = {plot};
    const QImage small = paintModel(model, 400, 400);
    // The area starts two pixels inside the plot, which spans 10 to 40, to keep its outline out of
    // the count.
    EXPECT_EQ(pixelsWhere(small, QRect(12, 12, 26, 26), dark), 0);
    model.view.zoom = 4;  // the plot is now 120 screen pixels across
    const QImage large = paintModel(model, 400, 400);
    // At zoom 4 the plot spans 40 to 160, so the area from 50 to 149 is again inside the outline.
    EXPECT_GT(pixelsWhere(large, QRect(50, 50, 100, 100), dark), 0);
}

TEST(EasyPlotLayer, DiagonalsOnlyWhereTheyRunInside) {
    easy::EasyWorkspaceModel model;
    screenLabels(model, 400, 400, 1.0);
    model.settings().showDiag = true;
    model.settings().showCornerDots = false;
    // Corner dots, the area text and, on each plot, side labels are off, so the outlines and
    // diagonals are what can turn the probed spots red.
    model.settings().showArea = false;
    // Convex: the diagonal 0–2 runs through the middle. Concave (a notch cut up from the
    // bottom): the midpoint of its diagonal 0–2 lies in the notch, so it is not drawn.
    easy::EasyPlot convex;
    convex.points = {{20, 20}, {180, 20}, {180, 180}, {20, 180}, {10, 100}};
    convex.showLabels = false;
    easy::EasyPlot notched;
    // At y = 100 the notch reaches from about 293 to 307. The probe at 297 to 303 fits between its
    // two sides, so their own red outline is not mistaken for a diagonal.
    notched.points = {{220, 20}, {380, 20},  {380, 180}, {320, 180},
                      {300, 60}, {280, 180}, {220, 180}};
    notched.showLabels = false;
    model.drawing().plots = {convex, notched};
    const QImage image = paintModel(model, 400, 400);
    // Around the midpoint of the convex plot's diagonal 0–2, (100, 100).
    EXPECT_GT(pixelsWhere(image, QRect(90, 90, 20, 20), reddish), 0);
    // The notched plot's diagonal 0–2 would pass (300, 100), in the notch; its diagonal 0–3
    // passes (270, 100), inside.
    EXPECT_EQ(pixelsWhere(image, QRect(297, 96, 7, 9), reddish), 0);
    // The midpoint decides, not the whole line: diagonal 0–3 is drawn because (270, 100) is
    // inside, although further down, near (300, 148), it crosses the notch.
    EXPECT_GT(pixelsWhere(image, QRect(260, 90, 20, 20), reddish), 0);
}

}  // namespace
