// The overlay helpers (paths through points, glow fills, turned texts) and the select tool's
// overlays by their decisive pixels: selected plots with their handles, a selected circle's frame,
// the box, lasso and fence by drag direction, and the targets of a pending select action.
#include <gtest/gtest.h>

#include <QPainterPath>

#include "core_test_support.h"
#include "easy_measure/canvas/easy_canvas_overlays.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::core_testing;

namespace {

using P = easy::EasyPoint;

// The element count tells the cases apart where isEmpty() cannot, since Qt also calls a path empty
// when it holds nothing but a move. Three points make one move and two lines; closing adds a third
// line back to the start, which gives four elements.
TEST(PointsPath, MovesThroughThePointsAndClosesOnlyWhenAsked) {
    EXPECT_TRUE(pointsPath({}).isEmpty());
    const QPainterPath one = pointsPath({{3, 4}});
    EXPECT_EQ(one.elementCount(), 1);
    EXPECT_TRUE(one.elementAt(0).isMoveTo());
    const QPainterPath open = pointsPath({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(open.elementCount(), 3);
    EXPECT_EQ(open.currentPosition(), QPointF(10, 10));
    const QPainterPath closed = pointsPath({{0, 0}, {10, 0}, {10, 10}}, true);
    EXPECT_EQ(closed.elementCount(), 4);
    EXPECT_EQ(closed.currentPosition(), QPointF(0, 0));
}

// A 100 × 100 white image with a painter for it. The view is sized before the painter is created
// from the model, and the model is declared first so that it outlives the painter.
struct Canvas {
    easy::EasyWorkspaceModel model;
    std::unique_ptr<EasyCanvasPainter> painter;
    QImage image;
    Canvas() {
        sizeView(model, 100, 100);
        painter = std::make_unique<EasyCanvasPainter>(model, true, false, QColor(Qt::white));
        image = blankImage(100, 100, Qt::white);
    }
};

TEST(GlowFillPath, WithoutAGlowFillsOnlyThePath) {
    for (const double glow : {0.0, 12.0}) {
        Canvas c;
        QPainter canvas(&c.image);
        EasyPaintPass pass(*c.painter, canvas, QSizeF(100, 100));
        QPainterPath square;
        square.addRect(30, 30, 40, 40);
        glowFillPath(pass, square, QColor(0, 0, 255), QColor(255, 0, 0), glow);
        // Painting has to be finished before the pixels are read.
        canvas.end();
        EXPECT_EQ(c.image.pixelColor(50, 50), QColor(0, 0, 255));
        // This pixel lies 3 to the left of the square's edge at x = 30, so the fill cannot reach
        // it and only a glow can colour it.
        const QColor outside = c.image.pixelColor(27, 50);
        if (glow == 0) {
            EXPECT_EQ(outside, QColor(Qt::white));
        } else {
            EXPECT_LT(outside.green(), 250) << "the glow spreads past the edge";
            // The glow is red and the fill blue, so more red than blue shows that the colour comes
            // from the glow and not from a smeared fill edge.
            EXPECT_GT(outside.red(), outside.blue());
            // Close to the corner of the image the glow has to have faded out completely.
            EXPECT_EQ(c.image.pixelColor(2, 2), QColor(Qt::white));
        }
    }
}

TEST(GlowFillPath, TheGlowKeepsItsScreenSizeUnderAZoomedView) {
    // Glow width 12 at zoom 4: a blur of 6 screen pixels, as at zoom 1.
    easy::EasyWorkspaceModel model;
    sizeView(model, 100, 100, 4.0);
    EasyCanvasPainter painter(model, true, false, QColor(Qt::white));
    QImage image = blankImage(100, 100, Qt::white);
    QPainter canvas(&image);
    EasyPaintPass pass(painter, canvas, QSizeF(100, 100));
    // The canvas is scaled by the same factor as the model's zoom. The square from 7.5 to 17.5
    // therefore covers the same screen pixels as the one in the test above.
    canvas.scale(4, 4);
    QPainterPath square;
    square.addRect(7.5, 7.5, 10, 10);  // 30 to 70 on screen
    glowFillPath(pass, square, QColor(0, 0, 255), QColor(255, 0, 0), 12);
    canvas.end();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 255));
    // Four screen pixels outside the edge, which is one unit in the zoomed view. The glow must
    // still be clearly visible here.
    EXPECT_LT(image.pixelColor(26, 50).green(), 225);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

// The smallest rectangle around the pixels that are not pure white, pale antialiased edges
// included. It starts as a null rectangle, which adds nothing when united with another, and stays
// null with width 0 if nothing was drawn.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The same text is drawn level and then turned by a quarter, and the shape of its ink is compared.
// Six wide letters make the text much longer than it is high, so the turn swaps the long side.
TEST(DrawRotatedText, TurnsTheTextAboutItsPosition) {
    QRect boxes[2];
    for (int i = 0; i < 2; ++i) {
        Canvas c;
        QPainter canvas(&c.image);
        EasyPaintPass pass(*c.painter, canvas, QSizeF(100, 100));
        drawRotatedText(pass, QStringLiteral("MMMMMM"), {50, 50}, Qt::black, 400, i * M_PI / 2, 12);
        canvas.end();
        boxes[i] = inkBox(c.image);
    }
    EXPECT_GT(boxes[0].width(), boxes[0].height() * 2);
    EXPECT_GT(boxes[1].height(), boxes[1].width() * 2);
    // The turned ink must stay centred on the given point. A quarter turn about the origin instead
    // would carry (50, 50) to (-50, 50), outside the image.
    EXPECT_NEAR(boxes[1].center().x(), 50, 3);
    EXPECT_NEAR(boxes[1].center().y(), 50, 3);
}

TEST(ParseSelectionId, SplitsKindAndIndex) {
    struct Row {
        const char* id;
        std::optional<std::string> kind;
        int index;
    };
    // An id needs exactly one colon, otherwise there is no result at all. With one colon the kind
    // is always given, and an index that is not a whole number, or is missing, becomes -1.
    const std::vector<Row> rows{{"plot:3", "plot", 3},      {"line:0", "line", 0},
                                {"plot:x", "plot", -1},     {"plot:2.5", "plot", -1},
                                {"plot:", "plot", -1},      {"plot", std::nullopt, -1},
                                {"a:1:2", std::nullopt, -1}};
    for (const Row& row : rows) {
        const auto id = parseSelectionId(row.id);
        ASSERT_EQ(id.has_value(), row.kind.has_value()) << row.id;
        // Both sides are empty here, so there is no kind or index to compare.
        if (!id) continue;
        EXPECT_EQ(id->kind, *row.kind);
        EXPECT_EQ(id->index, row.index) << row.id;
    }
}

// ---- the select tool's overlays on the live canvas ----

QImage paintLive(easy::EasyWorkspaceModel& model) {
    // Each call uses a new painter and a new image, so two results can differ only through what
    // the test changed in the model. Several tests below compare whole images and depend on this.
    EasyCanvasPainter painter(model);
    QImage image = blankImage(160, 120);
    paintTraced(painter, image);
    return image;
}

// The select tool on a 160 × 120 view at zoom 1 with visual scale 1 (one unit is one pixel).
void prepareSelect(easy::EasyWorkspaceModel& model) {
    sizeView(model, 160, 120);
    model.toolMode = easy::toolmode::kSelectTool;
    model.settings().visualScale = 1.0;
}

enum class Hue { Background, Blue, Green, Orange, Other };

// The margins leave room for strokes blended with what lies under them, while a faint fill does
// not count as the stroke's hue. (37, 99, 235) is Blue, since 235 exceeds both 97 and 129. A pale
// tint such as (209, 220, 244) is Other, since 244 is below 269.
Hue hueOf(const QColor& c) {
    if (c == QColor(0xE8, 0xED, 0xF5)) return Hue::Background;
    if (c.blue() > c.red() + 60 && c.blue() > c.green() + 30) return Hue::Blue;
    if (c.green() > c.red() + 60 && c.green() > c.blue() + 30) return Hue::Green;
    if (c.red() > c.blue() + 80 && c.red() > c.green() + 40) return Hue::Orange;
    return Hue::Other;
}

// How many pixels of row y between x0 and x1 carry the hue.
int runOf(const QImage& image, int y, int x0, int x1, Hue hue) {
    int count = 0;
    // Both ends are included, so 25 to 115 looks at 91 pixels. A match adds one to the count.
    for (int x = x0; x <= x1; ++x) count += hueOf(image.pixelColor(x, y)) == hue;
    return count;
}

// Anything but the exact background colour counts, grid lines too, so the points tested with this
// must lie off the grid.
bool tinted(const QColor& c) {
    return c != QColor(0xE8, 0xED, 0xF5);
}

struct BoxCase {
    bool crossing;
    Hue hue;
    bool dashed;
};

class SelectionBoxOverlay : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SelectionBoxOverlay, ColourAndDashFollowTheDragDirection) {
    const BoxCase& c = GetParam();
    easy::EasyWorkspaceModel model;
    prepareSelect(model);
    // Corners given in drag order; the overlay normalises them.
    model.selectionBox = QRectF(QPointF(120, 90), QPointF(20, 20));
    // The corners are the same in both cases, so the colour and the dashes have to follow this
    // flag and not the order of the corners.
    model.selectionCrossing = c.crossing;
    const QImage image = paintLive(model);
    // Filled at 12 %: tinted inside, but far from the stroke colour.
    const QColor inside = image.pixelColor(70, 55);
    EXPECT_TRUE(tinted(inside));
    EXPECT_GT(inside.red(), 150);
    // The top edge: solid covers the whole run, dashed leaves gaps of 4 in every 10.
    const int run = runOf(image, 20, 25, 115, c.hue);
    if (c.dashed) {
        EXPECT_GT(run, 40);
        EXPECT_LT(run, 75);
    } else {
        EXPECT_GE(run, 88);
    }
    // Ten pixels above the box there must be no stroke.
    EXPECT_EQ(runOf(image, 10, 25, 115, c.hue), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionBoxOverlay,
                         ::testing::Values(BoxCase{false, Hue::Blue, false},
                                           BoxCase{true, Hue::Green, true}));

// One row of expectations: the shape and direction that are set on the model, then the look they
// should give.
struct PathCase {
    const char* shape;
    bool crossing;
    Hue hue;
    bool filled;
    bool closed;
    bool dashed;
};

class SelectionPathOverlay : public ::testing::TestWithParam<PathCase> {};

TEST_P(SelectionPathOverlay, LassoAndFenceByShapeAndDirection) {
    const PathCase& c = GetParam();
    easy::EasyWorkspaceModel model;
    prepareSelect(model);
    model.selectionShape = c.shape;
    model.selectionCrossing = c.crossing;
    // The path runs right and then down and is left open, so a line on the slanted way back can
    // only come from the overlay closing it.
    model.selectionPath = {{20, 20}, {140, 20}, {140, 100}};
    const QImage image = paintLive(model);
    // At x = 115 the slanted side is at about y = 83, so (115, 45) lies inside the triangle
    // between it and the top side.
    EXPECT_EQ(tinted(image.pixelColor(115, 45)), c.filled);  // off the grid lines
    // The closing segment from (140, 100) back to (20, 20) passes (80, 60).
    bool closing = false;
    // The closing side is slanted and antialiased, so a hit on any of three neighbouring rows is
    // enough.
    for (int dy = -1; dy <= 1; ++dy) closing |= hueOf(image.pixelColor(80, 60 + dy)) == c.hue;
    EXPECT_EQ(closing, c.closed);
    // The run looks at 111 pixels. The dashed bounds demand both strokes and gaps, whereas a solid
    // line may miss three pixels at most.
    const int run = runOf(image, 20, 25, 135, c.hue);
    if (c.dashed) {
        EXPECT_GT(run, 50);
        EXPECT_LT(run, 100);
    } else {
        EXPECT_GE(run, 108);
    }
}

// The direction changes the lasso's colour and dashes. The fence looks the same both ways: orange,
// dashed, open and without a fill.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionPathOverlay,
    ::testing::Values(PathCase{"lasso", false, Hue::Blue, true, true, false},
                      PathCase{"lasso", true, Hue::Green, true, true, true},
                      PathCase{"fence", false, Hue::Orange, false, false, true},
                      PathCase{"fence", true, Hue::Orange, false, false, true}));

// The parameterised tests above are registered with the prefix "Cases/", so this plain test can
// use the same suite name.
TEST(SelectionPathOverlay, ASinglePointOrAnotherToolDrawsNothing) {
    easy::EasyWorkspaceModel model;
    prepareSelect(model);
    const QImage plain = paintLive(model);
    model.selectionPath = {{20, 20}};
    EXPECT_EQ(paintLive(model), plain);
    model.selectionPath = {{20, 20}, {140, 20}, {140, 100}};
    model.selectionBox = QRectF(10, 10, 50, 50);
    // A full path and a box are both set now, yet the pan tool must give the very image that the
    // select tool gave without them.
    model.toolMode = easy::toolmode::kPan;
    EXPECT_EQ(paintLive(model), plain);
}

TEST(SelectedItemsOverlay, APlotGlowsWithHandlesAndTheDraggedVertexIsRed) {
    easy::EasyWorkspaceModel model;
    prepareSelect(model);
    easy::EasyPlot plot;
    plot.points = {{30, 30}, {130, 30}, {130, 90}, {30, 90}};
    // A green plot, so that blue found on its outline must come from the selection.
    plot.color = "#00ff00";
    model.drawing().plots = {plot};
    model.selection.add("plot:0");
    // The grabbed vertex is number 1 of plot 0, at (130, 30). Only that handle turns red; the two
    // others checked below stay blue.
    model.selectGrab = easy::DragTarget{"plot", 0, 1};
    const QImage image = paintLive(model);
    EXPECT_EQ(image.pixelColor(30, 30), QColor(0x25, 0x63, 0xEB));
    EXPECT_EQ(image.pixelColor(130, 30), QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(image.pixelColor(130, 90), QColor(0x25, 0x63, 0xEB));
    EXPECT_EQ(hueOf(image.pixelColor(80, 30)), Hue::Blue);  // the outline between handles
}

TEST(SelectedItemsOverlay, IdsThatNameNothingDrawNothing) {
    easy::EasyWorkspaceModel model;
    prepareSelect(model);
    easy::EasyPlot plot;
    plot.points = {{30, 30}, {130, 30}, {130, 90}, {30, 90}};
    model.drawing().plots = {plot};
    // A line without points set, so that "line:0" is a valid index but has nothing to outline.
    model.drawing().savedLines = {easy::EasyLine{}};
    const QImage plain = paintLive(model);
    // The ids fail in different ways: an index that is not a number, one past the end, a plot that
    // is not a circle, a line with nothing to draw, lists with no such entry, and an id without a
    // colon.
    for (const char* id :
         {"plot:x", "plot:7", "circle:0", "line:0", "text:0", "dimension:-1", "shape:0", "plot"}) {
        // Cleared first so that each id is tried alone.
        model.selection.clear();
        model.selection.add(id);
        EXPECT_EQ(paintLive(model), plain) << id;
    }
}

TEST(SelectedItemsOverlay, ACircleGetsASquareFrameWithCornerHandles) {
    easy::EasyWorkspaceModel model;
    prepareSelect(model);
    easy::EasyPlot circle;
    circle.points = {{80, 60}};
    circle.circleData = easy::CircleData{80, 60, 20};
    circle.color = "#00ff00";
    model.drawing().plots = {circle};
    // The index of a circle id counts in the list of plots, where circles are kept as plots with
    // circle data.
    model.selection.add("circle:0");
    const QImage image = paintLive(model);
    // The frame lies 6 units outside the circle: from 54 to 106 and 34 to 86.
    EXPECT_EQ(hueOf(image.pixelColor(80, 34)), Hue::Blue);
    // Like the point above, this is the middle of a frame side, away from the corner handles. The
    // circle's own edge is 6 pixels further in, at x = 60, and is green.
    EXPECT_EQ(hueOf(image.pixelColor(54, 60)), Hue::Blue);
    // Amber handles with a violet border at the four corners.
    for (const QPoint corner : {QPoint(54, 34), QPoint(106, 34), QPoint(54, 86), QPoint(106, 86)}) {
        EXPECT_EQ(image.pixelColor(corner), QColor(0xFB, 0xBF, 0x24))
            << corner.x() << "," << corner.y();
        // Four pixels from the middle of the handle lies its border. Violet has more blue than
        // green, while the amber inside has far less, 36 against 191.
        const QColor border = image.pixelColor(corner + QPoint(4, 0));
        EXPECT_GT(border.blue(), border.green()) << corner.x();
    }
}

TEST(SelectActionTargets, OutlinePickableObjectsOnlyWhileAnActionIsPending) {
    easy::EasyWorkspaceModel model;
    prepareSelect(model);
    easy::EasyPlot shown;
    shown.points = {{10, 10}, {70, 10}, {70, 50}, {10, 50}};
    easy::EasyPlot hidden;
    hidden.points = {{90, 60}, {150, 60}, {150, 110}, {90, 110}};
    hidden.visible = false;
    easy::EasyLine hiddenLine;
    hiddenLine.points = {{10, 100}, {70, 100}};
    hiddenLine.visible = false;
    model.drawing().plots = {shown, hidden};
    model.drawing().savedLines = {hiddenLine};
    // Painted before the action is set, as the image to compare with.
    const QImage idle = paintLive(model);
    model.editAction = "paste";
    const QImage pending = paintLive(model);
    // Counts the pixels of a row that the pending action changed. The grid and the plots are the
    // same in both images and cancel out.
    auto differs = [&](int y, int x0, int x1) {
        int count = 0;
        for (int x = x0; x <= x1; ++x) count += idle.pixelColor(x, y) != pending.pixelColor(x, y);
        return count;
    };
    // Dashed (5 on, 4 off) along the shown plot's top side.
    EXPECT_GT(differs(10, 15, 65), 15);
    // The row covers 51 pixels and 5 in every 9 are drawn, about 28. The bounds exclude a missing
    // outline as well as a solid one.
    EXPECT_LT(differs(10, 15, 65), 45);
    // Nothing for the hidden plot and the hidden line.
    EXPECT_EQ(differs(60, 95, 145), 0);
    // Row 100 is the hidden line itself, as row 60 is the top side of the hidden plot.
    EXPECT_EQ(differs(100, 15, 65), 0);
    // Not in another tool.
    model.toolMode = easy::toolmode::kPan;
    // Painted while the action is still pending, then compared with an image without it. In the
    // pan tool the two must be equal.
    const QImage otherTool = paintLive(model);
    model.editAction.reset();
    EXPECT_EQ(otherTool, paintLive(model));
}

}  // namespace
