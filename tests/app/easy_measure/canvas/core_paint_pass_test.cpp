// The paint pass: the layers it runs, in which order and under which painter flags and tool
// modes (recorded through the layer trace), the empty canvas, the background and its overrides
// by pixel, and the two point indicators.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <set>

#include "core_test_support.h"
#include "easy_measure/canvas/easy_canvas_view.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::core_testing;

namespace {

// Side annotations run in numbers that depend on what the plots queue, so they are taken out
// before the list is compared with a fixed one. The list comes in by value: the erase works on a
// copy, and the caller can still search the full trace for the annotations' position.
std::vector<std::string> withoutSideAnnotations(std::vector<std::string> layers) {
    layers.erase(std::remove(layers.begin(), layers.end(), "paintSideAnnotations"), layers.end());
    return layers;
}

// Corners run from (x, y) along the top, down the right and back along the bottom, so with y
// growing downward side 0 is the top, 1 the right, 2 the bottom and 3 the left. The partition rows
// and the corner lookups in the tests below count on this order.
easy::EasyPlot squarePlot(double x, double y, double side) {
    easy::EasyPlot plot;
    plot.points = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    return plot;
}

TEST(EasyPaintPassOrder, RunsEveryLayerOnceInTheFixedOrderOnTheLiveCanvas) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 120, 90);
    // Two plots make paintPlot appear twice in the trace, one entry per plot. The model has
    // neither maps nor saved lines, and the draw tool is active, so paintMapLayers and paintLines
    // must not appear in the expected list.
    model.drawing().plots = {squarePlot(10, 10, 20), squarePlot(40, 10, 20)};
    model.drawing().currentPoints = {{70, 70}, {80, 70}};
    model.toolMode = easy::toolmode::kDraw;
    EasyCanvasPainter painter(model);
    QImage image = blankImage(120, 90);
    const auto layers = paintTraced(painter, image);

    // A layer is traced when its step is reached, even with nothing to show: this model holds no
    // markers, yet paintMarkers is listed. A new layer, or one moved to another place, needs a
    // matching change here.
    const std::vector<std::string> expected{"paintCanvasBackground",
                                            "paintPointMoveGlow",
                                            "paintPlotHatches",
                                            "paintPlot",
                                            "paintPlot",
                                            "paintPointMoveMarkers",
                                            "paintCurrentPlot",
                                            "paintDimensions",
                                            "paintMarkers",
                                            "paintSurveyPoints",
                                            "paintRubberBand",
                                            "paintCalibrationReference",
                                            "paintCalibrationTool",
                                            "paintTextObjects",
                                            "paintSelectActionTargets",
                                            "paintSelectionOverlays",
                                            "paintCircleCentre",
                                            "paintAngleLayer",
                                            "paintSnapIndicator"};
    // Comparing whole vectors checks length as well as order, so an extra, missing or repeated
    // layer fails just like a swapped one.
    EXPECT_EQ(withoutSideAnnotations(layers), expected);
    // Side annotations queued by the plots run after the plot being drawn and before the
    // dimensions, so that they lie above every plot.
    const auto current = std::find(layers.begin(), layers.end(), "paintCurrentPlot");
    // Both searches use the unfiltered trace, because the loop compares iterators as positions and
    // that works only within one vector. If a layer were missing, its iterator would be the end of
    // the list.
    const auto dimensions = std::find(layers.begin(), layers.end(), "paintDimensions");
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        if (*it == "paintSideAnnotations") {
            EXPECT_GT(it, current);
            EXPECT_LT(it, dimensions);
        }
    }
}

// One painter setup with the layers it must and must not run. The two lists are partial: a layer
// named in neither is not checked, and the order is left to the fixed-order test above.
struct LayerCase {
    const char* name;
    bool exportMode;
    bool magnifierMode;
    const char* toolMode;
    bool savedLine;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class EasyPaintPassConditions : public ::testing::TestWithParam<LayerCase> {};

// Each case gets its own model, so a saved line or tool from one case cannot reach the next. Only
// the trace is examined; the image merely gives the painter something to draw on.
TEST_P(EasyPaintPassConditions, RunsOnlyTheLayersItsFlagsAndToolAllow) {
    const LayerCase& c = GetParam();
    easy::EasyWorkspaceModel model;
    sizeView(model, 100, 80);
    model.toolMode = c.toolMode;
    // One stored line is enough to bring in the lines layer whatever the tool. Cases without it
    // show what the tool alone decides.
    if (c.savedLine) {
        easy::EasyLine line;
        line.points = {{5, 5}, {50, 5}};
        model.drawing().savedLines.push_back(line);
    }
    EasyCanvasPainter painter(model, c.exportMode, c.magnifierMode);
    QImage image = blankImage(100, 80);
    const auto layers = paintTraced(painter, image);
    // The case's own name goes into the message because the generated test name holds nothing but
    // an index.
    for (const auto& name : c.present) EXPECT_TRUE(ran(layers, name)) << c.name << ": " << name;
    for (const auto& name : c.absent) EXPECT_FALSE(ran(layers, name)) << c.name << ": " << name;
}

// Layers that an export must leave out. paintCalibrationReference and paintAngleLayer are not in
// the list although they lie between these in the order: the first export case requires them to
// run.
const std::vector<std::string> kToolOverlays{"paintRubberBand",          "paintCalibrationTool",
                                             "paintManualPartition",     "manualSplitPreview",
                                             "paintSelectActionTargets", "paintSelectionOverlays",
                                             "paintCircleCentre",        "paintSnapIndicator"};

// The cases separate conditions that act together. paintLines runs for the line tool without a
// saved line, and for pan with one, but not for pan without one, so either condition is enough.
// The name generator uses the index because gtest takes only letters, digits and underscores in a
// parameter name, and the descriptive names contain spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, EasyPaintPassConditions,
    ::testing::Values(
        LayerCase{"export keeps the drawing, drops every tool overlay",
                  true,
                  false,
                  easy::toolmode::kDraw,
                  true,
                  {"paintCalibrationReference", "paintTextObjects", "paintDimensions",
                   "paintMarkers", "paintSurveyPoints", "paintAngleLayer", "paintLines"},
                  kToolOverlays},
        LayerCase{"export in the manual partition tool draws no partition overlay",
                  true,
                  false,
                  easy::toolmode::kManualPartition,
                  false,
                  {"paintTextObjects"},
                  {"manualSplitPreview", "paintManualPartition"}},
        LayerCase{"line tool without saved lines still runs the lines layer",
                  false,
                  false,
                  easy::toolmode::kLineTool,
                  false,
                  {"paintLines", "paintRubberBand"},
                  {}},
        LayerCase{"pan without saved lines skips lines and rubber band",
                  false,
                  false,
                  easy::toolmode::kPan,
                  false,
                  {"paintCalibrationTool", "paintSnapIndicator", "paintSelectionOverlays"},
                  {"paintLines", "paintRubberBand", "paintManualPartition"}},
        LayerCase{"a saved line brings the lines layer in any tool",
                  false,
                  false,
                  easy::toolmode::kPan,
                  true,
                  {"paintLines"},
                  {}},
        LayerCase{"manual partition on screen",
                  false,
                  false,
                  easy::toolmode::kManualPartition,
                  false,
                  {"manualSplitPreview", "paintManualPartition"},
                  {"paintRubberBand"}},
        LayerCase{"the magnifier keeps the tool overlays",
                  false,
                  true,
                  easy::toolmode::kDraw,
                  false,
                  {"paintRubberBand", "paintSnapIndicator", "paintCircleCentre"},
                  {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The two optionals tell "not given" from a given value. An empty showMaps leaves the decision to
// the other inputs, while false is a decision against maps.
struct MapCase {
    bool hasMap;
    bool showMapSetting;
    std::optional<QColor> background;
    std::optional<bool> showMaps;
    bool drawn;
};

class EasyPaintPassMaps : public ::testing::TestWithParam<MapCase> {};

// Export mode is switched on exactly when a case gives a background, so the rows without one
// exercise the live canvas. The outcome is read from the trace, not from pixels, which is why a
// default-built map layer will do.
TEST_P(EasyPaintPassMaps, DrawsMapLayersByTheOverrideOrTheViewSettings) {
    const MapCase& c = GetParam();
    easy::EasyWorkspaceModel model;
    sizeView(model, 60, 40);
    model.settings().showMap = c.showMapSetting;
    // A default-constructed layer already counts as a map layer; what it holds plays no part here.
    if (c.hasMap) model.maps.push_back(mapfolders::MapImageLayer{});
    EasyCanvasPainter painter(model, c.background.has_value(), false, c.background, c.showMaps);
    QImage image = blankImage(60, 40);
    EXPECT_EQ(ran(paintTraced(painter, image), "paintMapLayers"), c.drawn);
}

// Rows three and five differ only in showMaps: with the same map, switch and white background, an
// empty value leaves the maps out and true draws them. The last row shows that true cannot bring
// in the layer when the model has no maps.
INSTANTIATE_TEST_SUITE_P(Cases, EasyPaintPassMaps,
                         ::testing::Values(
                             // The live canvas follows the map switch.
                             MapCase{true, true, std::nullopt, std::nullopt, true},
                             MapCase{true, false, std::nullopt, std::nullopt, false},
                             // A background override without a map decision leaves maps out.
                             MapCase{true, true, QColor(Qt::white), std::nullopt, false},
                             // PNG export: never maps, even when the view shows them.
                             MapCase{true, true, QColor(Qt::transparent), false, false},
                             // JPEG export with maps: the view settings' map switch is passed on.
                             MapCase{true, true, QColor(Qt::white), true, true},
                             // Nothing to draw without map layers.
                             MapCase{false, true, std::nullopt, true, false}));

// The view is at zoom 1 and the plot is a square from (0, 0) to (100, 100). The vertical cut at x
// = 50 from y = -10 to 110 is 120 long and crosses the top, side 0, and the bottom, side 2, so
// exactly those are hidden.
TEST(EasyPaintPass, OnlyACutLongerThanOneMapPixelHidesTheSidesItCrosses) {
    struct Row {
        easy::EasyPoint start;
        easy::EasyPoint end;
        bool exportMode;
        std::set<int> hidden;
    };
    const std::vector<Row> rows{
        {{50, -10}, {50, 110}, false, {0, 2}},
        // 0.8 map pixels across the top side: a preview, but nothing hidden.
        {{50, -0.4}, {50, 0.4}, false, {}},
        // Exports never show the partition preview.
        {{50, -10}, {50, 110}, true, {}},
    };
    // Model, painter and pass are built anew for each row, so hidden sides from one cut cannot
    // carry over to the next.
    for (const Row& row : rows) {
        easy::EasyWorkspaceModel model;
        sizeView(model, 120, 120);
        model.drawing().plots = {squarePlot(0, 0, 100)};
        model.toolMode = easy::toolmode::kManualPartition;
        model.manualPartition = easy::ManualCutLine{0, row.start, row.end};
        EasyCanvasPainter painter(model, row.exportMode);
        QImage image = blankImage(120, 120);
        QPainter canvas(&image);
        // The pass is built directly instead of through paint(), because its hidden sides, layout
        // and preview are read after run(). It must therefore stay in scope until the last check.
        EasyPaintPass pass(painter, canvas, QSizeF(120, 120));
        pass.run();
        canvas.end();
        // The message prints the start's y, which tells the short cut (-0.4) from the long ones
        // (-10); the two long ones share it.
        EXPECT_EQ(pass.hiddenSides, row.hidden) << row.start.y;
        EXPECT_EQ(pass.layout.interactive, !row.exportMode);
        if (row.exportMode) {
            EXPECT_EQ(pass.manualPreview, nullptr);
        } else {
            // A fatal check, since the next statement dereferences the pointer and would crash on
            // null.
            ASSERT_NE(pass.manualPreview, nullptr);
            // The short cut does cross a side; it is its length that keeps the side.
            EXPECT_FALSE(manualSplitCrossedSides(*pass.manualPreview).empty());
        }
    }
}

// The canvas size is passed explicitly because paintTraced would otherwise take the image's 40 ×
// 40. Zero width, zero height and a negative width are each tried with the other side valid, so
// one bad side is enough to stop the pass.
TEST(EasyPaintPass, AnEmptyOrNegativeCanvasDrawsNothingNotEvenTheBackground) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 40, 40);
    EasyCanvasPainter painter(model);
    for (const QSizeF size : {QSizeF(0, 40), QSizeF(40, 0), QSizeF(-5, 40)}) {
        QImage image = blankImage(40, 40, Qt::magenta);
        EXPECT_TRUE(paintTraced(painter, image, size).empty());
        // Magenta is the fill set before painting, so finding it again shows that the background
        // did not reach the image. The empty trace alone would not prove that.
        EXPECT_EQ(pixel(image, 10, 10), QColor(Qt::magenta));
    }
}

// The clip is set before paint() is called, so the painter has to narrow it rather than replace
// it. The background and the selection box both reach past the clip, and either one would colour
// the outside pixels if the clip were lost.
TEST(EasyPaintPass, KeepsAClipTheCallerSetSuchAsTheLoupesCircle) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 100, 80);
    model.toolMode = easy::toolmode::kSelectTool;
    model.selectionBox = QRectF(0, 0, 100, 80);  // an overlay over the whole view
    EasyCanvasPainter painter(model);
    // Starting fully transparent makes alpha the test for painting: any drawn pixel has alpha
    // above 0, whatever its colour.
    QImage image = blankImage(100, 80);
    QPainter canvas(&image);
    canvas.setClipRect(QRectF(0, 0, 40, 40));
    painter.paint(canvas, QSizeF(100, 80));
    canvas.end();
    EXPECT_GT(pixel(image, 20, 20).alpha(), 0);
    // (60, 60) lies outside the 40 × 40 clip in both directions, and (99, 1) only to the right of
    // it, in a row the clip does cover.
    EXPECT_EQ(pixel(image, 60, 60).alpha(), 0);
    EXPECT_EQ(pixel(image, 99, 1).alpha(), 0);
}

// Even a painter compared with itself asks for a repaint. The answer thus cannot rest on a
// difference between two painters, and changes made in the shared model are not missed.
TEST(EasyPaintPass, RepaintsEveryRebuiltPainter) {
    easy::EasyWorkspaceModel model;
    EasyCanvasPainter a(model);
    EasyCanvasPainter b(model);
    EXPECT_TRUE(b.shouldRepaint(a));
    EXPECT_TRUE(a.shouldRepaint(a));
}

// ---- background ----

TEST(EasyCanvasBackground, PlainCanvasHasTheGridEveryFortyPixels) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 100, 80);
    EasyCanvasPainter painter(model);
    QImage image = blankImage(100, 80);
    paintTraced(painter, image);
    // Colour of the canvas between grid lines when there is no map, override or overlay. The
    // circle test below expects the same value beside its dot.
    const QColor plain(0xE8, 0xED, 0xF5);
    EXPECT_EQ(pixel(image, 20, 20), plain);
    // The last pixel of the image keeps the plain colour, so the fill reaches the edge and no
    // border is drawn there.
    EXPECT_EQ(pixel(image, 99, 79), plain);
    // Vertical lines at 0, 40 and 80; horizontal ones at 0 and 40 (80 is the height).
    for (int x : {0, 40, 80}) {
        // Red is 232 in the plain colour. Black at 5.5 % brings it to about 219, inside the tested
        // range of 208 to 231, which leaves room for rounding but rejects a missing or a solid
        // line.
        const QColor line = pixel(image, x, 20);
        EXPECT_LT(line.red(), plain.red()) << x;
        EXPECT_GT(line.red(), plain.red() - 25) << x;  // 5.5 % black, not a solid line
    }
    // x = 20 lies midway between two vertical lines, so any darkening found there comes from the
    // horizontal line.
    for (int y : {0, 40}) EXPECT_LT(pixel(image, 20, y).red(), plain.red()) << y;
    EXPECT_EQ(pixel(image, 20, 79), plain);
}

TEST(EasyCanvasBackground, MapLayersGiveAPlainFillWithoutGrid) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 100, 80);
    model.maps.push_back(mapfolders::MapImageLayer{});
    // Maps are present but showMaps is false, so no map layer can cover the fill. The colour
    // therefore depends on the model having maps, not on their being drawn.
    EasyCanvasPainter painter(model, false, false, std::nullopt, false);
    QImage image = blankImage(100, 80);
    paintTraced(painter, image);
    EXPECT_EQ(pixel(image, 20, 20), QColor(0xED, 0xF1, 0xF7));
    // (40, 20) would lie on a vertical line of the plain canvas; finding the fill there shows that
    // the grid is left out.
    EXPECT_EQ(pixel(image, 40, 20), QColor(0xED, 0xF1, 0xF7));
}

// Both images start magenta, so a pixel tells whether the background wrote to it. (40, 20) and (0,
// 0) are on grid lines of the plain canvas and would be darker than white if the grid were still
// drawn.
TEST(EasyCanvasBackground, OverridesFillWithoutGridAndTransparentOnesLeaveTheCanvas) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 100, 80);
    {
        EasyCanvasPainter painter(model, true, false, QColor(Qt::white));
        QImage image = blankImage(100, 80, Qt::magenta);
        paintTraced(painter, image);
        EXPECT_EQ(pixel(image, 40, 20), QColor(Qt::white));
        EXPECT_EQ(pixel(image, 0, 0), QColor(Qt::white));
    }
    {
        // A transparent override does not erase what the image held: magenta stays. A caller that
        // wants a transparent export has to hand in an image that is already transparent.
        EasyCanvasPainter painter(model, true, false, QColor(Qt::transparent));
        QImage image = blankImage(100, 80, Qt::magenta);
        paintTraced(painter, image);
        EXPECT_EQ(pixel(image, 40, 20), QColor(Qt::magenta));
        EXPECT_EQ(pixel(image, 20, 20), QColor(Qt::magenta));
    }
}

// (20, 20) lies inside a grid cell and (40, 40) on a crossing of two lines. Both keep alpha 0, so
// neither the fill nor the grid is drawn and whatever lies beneath the canvas stays visible.
TEST(EasyCanvasBackground, AGeographicOverlayShowsThroughWithoutAnOverride) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 100, 80);
    model.project.geoOverlay.emplace(*easy::GeoFrame::create(23.7, 90.4));
    EasyCanvasPainter painter(model);
    QImage image = blankImage(100, 80, Qt::transparent);
    paintTraced(painter, image);
    EXPECT_EQ(pixel(image, 20, 20).alpha(), 0);
    EXPECT_EQ(pixel(image, 40, 40).alpha(), 0);
}

// ---- point indicators ----

bool greenish(const QColor& c) {
    // The margin of 40 lets blended edge pixels pass but rejects the canvas colour, whose green
    // (237) is only 5 above its red (232) and below its blue (245). Violet fails as well, its
    // green being the lowest part.
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}

// Zoom 2 separates map from screen coordinates: the point (25, 20) must appear at (50, 40), while
// the arms keep their length in screen pixels.
TEST(EasySnapIndicator, ShowsAGreenCrossAtTheResolvedPointOnlyOnScreen) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 120, 90, 2.0);
    model.activeLine = {{25, 20}};  // at screen (50, 40)
    // The target holds no coordinates, only the list, the item and the point index. The painter
    // has to look up (25, 20) in the active line.
    model.snapIndicator = easy::DragTarget{"activeLine", 0, 0};
    {
        EasyCanvasPainter painter(model);
        QImage image = blankImage(120, 90);
        paintTraced(painter, image);
        // The right arm runs from 4 to 17.2 screen pixels right of the point.
        EXPECT_TRUE(greenish(pixel(image, 62, 40))) << pixel(image, 62, 40).name().toStdString();
        // 12 pixels above the point, the same distance as the check on the right arm, so the cross
        // reaches upward as well.
        EXPECT_TRUE(greenish(pixel(image, 50, 28)));
        EXPECT_TRUE(greenish(pixel(image, 50, 40)));   // the centre dot
        // 20 pixels to the right, past the arm's end at 17.2.
        EXPECT_FALSE(greenish(pixel(image, 70, 40)));  // past the arm
    }
    {
        // Same model, with the indicator still set; export mode is the only change.
        EasyCanvasPainter painter(model, true);
        QImage image = blankImage(120, 90);
        paintTraced(painter, image);
        EXPECT_FALSE(greenish(pixel(image, 62, 40)));
    }
}

// The model has no plots, so plot 3 cannot be found. The reference must be dropped without drawing
// a cross at some default place such as the origin.
TEST(EasySnapIndicator, AReferenceThatResolvesToNothingShowsNothing) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 120, 90);
    model.snapIndicator = easy::DragTarget{"plot", 3, 0};
    EasyCanvasPainter painter(model);
    QImage image = blankImage(120, 90);
    paintTraced(painter, image);
    // Every third pixel in both directions gives 40 × 30 = 1200 samples. The fatal check ends the
    // test at the first green one instead of reporting each of them.
    for (int y = 0; y < 90; y += 3) {
        for (int x = 0; x < 120; x += 3)
            ASSERT_FALSE(greenish(pixel(image, x, y))) << x << "," << y;
    }
}

// At zoom 1 without offset the centre falls on pixel (60, 45), clear of the grid lines at 40 and
// 80, so the colours beside and beneath the dot are the plain canvas colour. An exact match at the
// centre needs the dot to be opaque there.
TEST(EasyCircleCentre, AVioletDotMarksTheCentreWhileTheCircleToolHoldsOne) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 120, 90);
    model.toolMode = easy::toolmode::kCircle;
    model.circleInProgress = easy::EasyPoint{60, 45};
    EasyCanvasPainter painter(model);
    QImage image = blankImage(120, 90);
    paintTraced(painter, image);
    EXPECT_EQ(pixel(image, 60, 45), QColor(0xA7, 0x8B, 0xFA));
    EXPECT_EQ(pixel(image, 60, 30), QColor(0xE8, 0xED, 0xF5));

    // The tool and the centre are still set in the model, so export mode alone removes the dot.
    // Without a background override the export still fills the canvas, which is why the plain
    // colour is expected rather than transparency.
    EasyCanvasPainter exported(model, true);
    QImage clean = blankImage(120, 90);
    paintTraced(exported, clean);
    EXPECT_EQ(pixel(clean, 60, 45), QColor(0xE8, 0xED, 0xF5));
}

// ---- point references ----

TEST(ResolveLayerItem, NamesEachKindOfPointAndNothingOutOfRange) {
    // Each kind gets a coordinate pair of its own, from (1, 2) to (13, 14), so a lookup in the
    // wrong list gives a wrong point instead of passing by chance.
    easy::EasyWorkspaceModel model;
    easy::EasyDrawing& d = model.drawing();
    d.plots = {squarePlot(0, 0, 10)};
    d.currentPoints = {{1, 2}};
    easy::EasyLine line;
    line.points = {{3, 4}, {5, 6}};
    d.savedLines = {line};
    model.activeLine = {{7, 8}};
    easy::EasyMarker marker;
    marker.x = 9;
    marker.y = 10;
    d.markers = {marker};
    model.calibrationPoints = {{11, 12}};
    // Survey points keep their position in px and py, markers in x and y; the lookup has to bring
    // both into the same point type.
    easy::EasySurveyPoint survey;
    survey.px = 13;
    survey.py = 14;
    d.surveyPoints = {survey};

    // An empty expected value stands for a reference that resolves to nothing.
    struct Row {
        CanvasPointRef ref;
        std::optional<easy::EasyPoint> expected;
    };
    // Corner 2 of the 10-wide square is (10, 10); index 4 is one past its last corner. The other
    // failing rows try an item past the end, a second calibration point where there is one, and a
    // negative item, which must not be used as an index.
    const std::vector<Row> rows{
        {{"plot", 0, 2}, easy::EasyPoint{10, 10}},
        {{"plot", 1, 0}, std::nullopt},
        {{"plot", 0, 4}, std::nullopt},
        {{"current", 0, 0}, easy::EasyPoint{1, 2}},
        {{"line", 0, 1}, easy::EasyPoint{5, 6}},
        {{"activeLine", 0, 0}, easy::EasyPoint{7, 8}},
        {{"marker", 0, 0}, easy::EasyPoint{9, 10}},
        {{"calib", 0, 0}, easy::EasyPoint{11, 12}},
        {{"calib", 0, 1}, std::nullopt},
        {{"survey", 0, 0}, easy::EasyPoint{13, 14}},
        {{"survey", -1, 0}, std::nullopt},
        {{"text", 0, 0}, std::nullopt},
    };
    for (const Row& row : rows) {
        // Optionals are compared whole, so a point found where none is expected fails too, and no
        // row dereferences an empty result.
        EXPECT_EQ(resolveLayerItem(model, row.ref), row.expected)
            << row.ref.kind << " " << row.ref.item << " " << row.ref.point;
    }
}

}  // namespace
