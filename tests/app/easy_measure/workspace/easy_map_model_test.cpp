// The model side of maps, scale, calibration, undo and view commands: the scale formulas and the
// resolution a map gets, applying a scale to one or two maps, starting afresh with map 1 and
// laying map 2, removing and renaming maps, calibration by two points, the three undo layers,
// and the quarter turns of the view.

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <numbers>

#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_calibration.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_project_loading.h"
#include "tests/app/easy_measure/fake_map_source.h"

namespace quillmark::easy {
namespace {

using testing_support::FakeMapSource;
using testing_support::fakeSource;

// Builds a layer drawn at exactly its image size, with its position and name left at their
// defaults. A second map whose fpp differs from the drawing's is therefore not yet to scale: at
// 2.2 over a drawing of 1.1 it should be twice as wide, and stays at its pixel width until the
// code under test lays it out or the test sets the size itself.
mapfolders::MapImageLayer layerOf(std::shared_ptr<FakeMapSource> source, double fpp) {
    mapfolders::MapImageLayer layer;
    layer.source = source;
    layer.drawWidth = source->sourceWidth();
    layer.drawHeight = source->sourceHeight();
    layer.fpp = fpp;
    return layer;
}

// Corners run from (x, y) along the top, down the right side and back to the left, and the first
// is not repeated at the end. Tests read points[0], the (x, y) corner, to see where a plot has
// moved.
EasyPlot square(double x, double y, double side) {
    EasyPlot plot;
    plot.points = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    return plot;
}

// Measures with the drawing's present feetPerPixel, so the same points give another area after a
// scale change. Comparing the value before and after a command shows whether points and scale were
// converted together.
double plotSqft(const EasyWorkspaceModel& m, std::size_t i) {
    return polygonAreaSqft(m.drawing().plots[i].points, m.drawing().feetPerPixel);
}

// The expected values follow 5280 feet per mile divided by the pixels per mile: 5280 / (16 × 300)
// = 1.1. Only the product counts, so 8 inches at 600 dpi gives 1.1 as well. A zero, negative or
// NaN input has to come out as 0, which callers can test for, rather than as an infinite or
// negative scale.
TEST(EasyMapScale, FeetPerPixelFromInchesPerMileAndDpi) {
    struct Case {
        double inchPerMile;
        double dpi;
        double expected;
    };
    const Case cases[] = {
        {16, 300, 1.1},            // the default scale
        {16, 216, 5280.0 / 3456},  // a PDF page at the usual render scale
        {32, 300, 0.55},
        {8, 600, 1.1},
        {0, 300, 0},  // no scale at all
        {16, -5, 0},
        {std::nan(""), 300, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(feetPerPixelFromScale(c.inchPerMile, c.dpi), c.expected, 1e-12)
            << c.inchPerMile << " in/mile at " << c.dpi;
    }
}

// The kind is decided before the recorded resolution: the PDF source carries 300 and still settles
// at 216, the resolution PDF pages are opened at. The TIFF's 299.6 is rounded to the whole number
// 300. Images with no usable record are judged by their pixel size, 12000 × 9000 giving 400 and
// 1500 × 900 giving 72.
TEST(EasyMapScale, SettledResolutionByKind) {
    struct Case {
        std::shared_ptr<FakeMapSource> source;
        EasyMapFileKind kind;
        int dpi;
        const char* from;
    };
    const Case cases[] = {
        {fakeSource(2000, 1000, true, 300), EasyMapFileKind::pdf, 216, "pdf"},
        {fakeSource(2000, 1000, false, 299.6, true), EasyMapFileKind::tiff, 300, "exif"},
        {fakeSource(12000, 9000), EasyMapFileKind::image, 400, "heuristic"},
        {fakeSource(1500, 900), EasyMapFileKind::image, 72, "heuristic"},
        // A recorded resolution of 0 says nothing.
        {fakeSource(12000, 9000, false, 0.0), EasyMapFileKind::image, 400, "heuristic"},
    };
    for (const auto& c : cases) {
        const SettledMapDpi settled = settleMapDpi(*c.source, c.kind);
        EXPECT_EQ(settled.dpi, c.dpi);
        EXPECT_EQ(settled.source, c.from);
    }
    // The ending is compared without regard to case, and only the last one decides: "a.tiff.jpg"
    // is an ordinary image in spite of the "tiff" in its name.
    EXPECT_EQ(mapFileKindOf("Mouza.PDF"), EasyMapFileKind::pdf);
    EXPECT_EQ(mapFileKindOf("sheet.Tif"), EasyMapFileKind::tiff);
    EXPECT_EQ(mapFileKindOf("a.tiff.jpg"), EasyMapFileKind::image);
}

TEST(EasyMapScale, MapOneScaleSetsTheDrawingAndResizesMapTwo) {
    EasyWorkspaceModel m;
    m.maps.push_back(layerOf(fakeSource(1000, 800), 1.1));
    auto second = fakeSource(500, 400);
    m.maps.push_back(layerOf(second, 2.2));
    m.drawing().feetPerPixel = 1.1;
    m.drawing().plots.push_back(square(10, 10, 100));
    // The scale is the one the drawing already has, but the call also lays out map 2, which
    // layerOf left at 500 pixels wide. That gives a correct starting width of 500 × 2.2 / 1.1 =
    // 1000 to compare with.
    applyMapScale(m, 300, 16);
    const double areaAt16 = plotSqft(m, 0);
    const double widthAt16 = m.maps[1].drawWidth;
    EXPECT_NEAR(widthAt16, 500 * 2.2 / 1.1, 1e-9);

    applyMapScale(m, 300, 32);
    EXPECT_NEAR(m.drawing().feetPerPixel, 0.55, 1e-12);
    EXPECT_NEAR(m.maps[0].fpp, 0.55, 1e-12);
    // Area goes with the square of the scale. The plot of 100 × 100 pixels is 110 feet a side at
    // 1.1, or 12100 square feet, and 55 feet a side at 0.55, or 3025, a quarter.
    EXPECT_NEAR(plotSqft(m, 0), areaAt16 / 4, 1e-6);
    // Map 2's own 2.2 is untouched, so halving the drawing's feet per pixel doubles its drawn
    // width: 500 × 2.2 / 0.55 = 2000. Its left edge stays put because it depends on map 1's width,
    // which remains 1000.
    EXPECT_NEAR(m.maps[1].drawWidth, widthAt16 * 2, 1e-9);
    EXPECT_DOUBLE_EQ(m.maps[1].x, 1000 + kSecondMapGap);
    EXPECT_EQ(m.project.inchPerMile, 32);
    // The drawing's points stay.
    EXPECT_EQ(m.drawing().plots[0].points[0], (EasyPoint{10, 10}));
}

TEST(EasyMapScale, MapOneScaleKeepsWhereMapOneStands) {
    // A project can place map 1 away from the origin; its plots were drawn over it there, so a
    // new scale resizes the map in place instead of moving it from under the drawing.
    EasyWorkspaceModel m;
    mapfolders::MapImageLayer first = layerOf(fakeSource(1000, 800), 1.1);
    first.x = 30;
    first.y = -45;
    // Twice the image size on purpose, so that the test can tell keeping the position from keeping
    // the size. Afterwards the map is 1000 × 800 again: map 1 is drawn one image pixel to one
    // drawing unit, and only x and y survive.
    first.drawWidth = 2000;
    first.drawHeight = 1600;
    m.maps.push_back(first);
    m.drawing().feetPerPixel = 1.1;
    applyMapScale(m, 300, 32);
    EXPECT_DOUBLE_EQ(m.maps[0].x, 30);
    EXPECT_DOUBLE_EQ(m.maps[0].y, -45);
    EXPECT_DOUBLE_EQ(m.maps[0].drawWidth, 1000);
    EXPECT_DOUBLE_EQ(m.maps[0].drawHeight, 800);
}

TEST(EasyMapScale, MapTwoOwnScaleLeavesTheDrawing) {
    EasyWorkspaceModel m;
    m.maps.push_back(layerOf(fakeSource(1000, 800), 1.1));
    m.maps.push_back(layerOf(fakeSource(500, 400), 1.1));
    m.drawing().feetPerPixel = 1.1;
    m.project.dpi = 300;
    QString hint;
    m.onHint = [&](const QString& text, int) { hint = text; };
    // The last argument is the map's index; the calls without it act on map 1. Here 5280 / (16 ×
    // 600) = 0.55, half the drawing's scale, so the 500-pixel image is drawn 250 wide. The
    // drawing's scale and the project's dpi describe map 1 and must not follow, or existing plots
    // would change their area.
    applyMapScale(m, 600, 16, 1);
    EXPECT_NEAR(m.maps[1].fpp, 0.55, 1e-12);
    EXPECT_NEAR(m.maps[1].drawWidth, 250, 1e-9);
    EXPECT_DOUBLE_EQ(m.drawing().feetPerPixel, 1.1);
    EXPECT_EQ(m.project.dpi, 300);
    EXPECT_EQ(hint, QStringLiteral("✓ ২ নং ম্যাপ আলাদা স্কেলে ডান পাশে যুক্ত হয়েছে।"));
}

// With no map to ask, the project's mapType decides which resolution counts. An image project uses
// the given one, 5280 / (20 × 400) = 0.66, while a PDF project ignores the 400 and uses 216. The
// refused call at the end must leave the last good value, since a drawing at 0 feet per pixel
// could not be measured.
TEST(EasyMapScale, ScaleWithoutMapsStillSetsFeetPerPixel) {
    EasyWorkspaceModel image;
    applyMapScale(image, 400, 20);
    EXPECT_NEAR(image.drawing().feetPerPixel, 5280.0 / (20 * 400), 1e-12);
    EasyWorkspaceModel pdf;
    pdf.project.mapType = "pdf";
    applyMapScale(pdf, 400, 16);
    EXPECT_NEAR(pdf.drawing().feetPerPixel, 5280.0 / (16 * 216), 1e-12);
    // A scale that gives no feet per pixel is refused.
    applyMapScale(pdf, 400, 0);
    EXPECT_NEAR(pdf.drawing().feetPerPixel, 5280.0 / (16 * 216), 1e-12);
}

// Everything set up here is there to be wiped: a map, a committed plot, a turned view and the draw
// tool. Starting with a first map is a fresh document, not an edit, so the history is replaced by
// one entry and undo cannot lead back to plots drawn over the old image.
TEST(EasyMapLoad, NewMapOneResetsTheDocument) {
    EasyWorkspaceModel m;
    auto old = fakeSource(100, 100);
    m.maps.push_back(layerOf(old, 1.1));
    m.drawing().plots.push_back(square(0, 0, 10));
    m.commit("প্লট");
    m.view.rotation = std::numbers::pi / 2;
    m.setToolMode(toolmode::kDraw);

    startWithFirstMap(m, fakeSource(3000, 2000, true), EasyMapFileKind::pdf, {kPdfMapDpi, "pdf"},
                      "Kashipur mouza.sheet1.pdf");
    // The model gives up the old source, so it has to be closed exactly once: none would leave the
    // file open, and a second close would hit a source already released.
    EXPECT_EQ(old->closed, 1);
    ASSERT_EQ(m.maps.size(), 1u);
    EXPECT_EQ(m.maps[0].name, "১ নং ম্যাপ");
    EXPECT_DOUBLE_EQ(m.maps[0].drawWidth, 3000);
    EXPECT_TRUE(m.drawing().isEmpty());
    ASSERT_EQ(m.history.size(), 1);
    EXPECT_EQ(m.history.entries()[0].label, "নতুন ম্যাপ");
    EXPECT_EQ(m.project.mapType, "pdf");
    EXPECT_EQ(m.project.dpi, 216);
    EXPECT_EQ(m.project.dpiSource, "pdf");
    // The name is cut at its first dot here, so ".sheet1" goes together with ".pdf".
    EXPECT_EQ(m.project.uploadedFileName, "Kashipur mouza");
    // The new document takes 16 inches per mile and the PDF's 216 dpi: 5280 / 3456, about 1.528
    // feet per pixel. The drawing and map 1 must hold the same value, because map 1's pixels are
    // the drawing's units.
    EXPECT_NEAR(m.drawing().feetPerPixel, 5280.0 / 3456, 1e-12);
    EXPECT_NEAR(m.maps[0].fpp, 5280.0 / 3456, 1e-12);
    EXPECT_EQ(m.toolMode, toolmode::kPan);
    EXPECT_EQ(m.view.rotation, 0);
}

TEST(EasyMapLoad, MapTwoIsLaidBesideAndReplacedKeepingTheDrawing) {
    EasyWorkspaceModel m;
    m.maps.push_back(layerOf(fakeSource(1000, 800), 1.1));
    m.drawing().feetPerPixel = 1.1;
    m.project.inchPerMile = 16;
    m.drawing().plots.push_back(square(0, 0, 10));
    m.commit("প্লট");
    const int entries = m.history.size();

    auto first2 = fakeSource(600, 300, false, 150);
    // Map 2 takes the project's 16 inches per mile with its own 150 dpi: 5280 / (16 × 150) = 2.2.
    // At twice the drawing's feet per pixel, its 600 pixels are drawn 1200 wide. It starts at
    // 1070, past map 1's 1000 and the gap between the maps.
    placeSecondMap(m, first2, {150, "exif"});
    ASSERT_EQ(m.maps.size(), 2u);
    EXPECT_EQ(m.maps[1].name, "২ নং ম্যাপ");
    EXPECT_NEAR(m.maps[1].fpp, 2.2, 1e-12);
    EXPECT_NEAR(m.maps[1].drawWidth, 1200, 1e-9);  // a foot measures the same on both
    EXPECT_DOUBLE_EQ(m.maps[1].x, 1070);

    // Two maps present: the new one replaces map 2; never a third.
    placeSecondMap(m, fakeSource(300, 300, true), {216, "pdf"});
    EXPECT_EQ(m.maps.size(), 2u);
    EXPECT_EQ(first2->closed, 1);
    EXPECT_EQ(m.drawing().plots.size(), 1u);
    // Neither adding nor replacing map 2 writes a history entry. Undo therefore steps through
    // drawing changes alone and cannot bring back the source that was just closed.
    EXPECT_EQ(m.history.size(), entries);
}

TEST(EasyMapManager, RemovingMaps) {
    // Map 2 alone goes.
    {
        EasyWorkspaceModel m;
        auto second = fakeSource(100, 100);
        m.maps.push_back(layerOf(fakeSource(100, 100), 1.1));
        m.maps.push_back(layerOf(second, 1.1));
        m.drawing().plots.push_back(square(0, 0, 10));
        removeMap(m, 1);
        EXPECT_EQ(m.maps.size(), 1u);
        EXPECT_EQ(second->closed, 1);
        EXPECT_EQ(m.drawing().plots.size(), 1u);
        // An index outside the list is ignored, both past the end and below zero, so a stale index
        // from the caller does no harm.
        removeMap(m, 5);
        removeMap(m, -1);
        EXPECT_EQ(m.maps.size(), 1u);
    }
    // The only map takes the drawing, not the scale or the history.
    {
        EasyWorkspaceModel m;
        m.maps.push_back(layerOf(fakeSource(100, 100), 0.8));
        m.drawing().feetPerPixel = 0.8;
        m.drawing().plots.push_back(square(0, 0, 10));
        m.commit("প্লট");
        removeMap(m, 0);
        EXPECT_TRUE(m.maps.empty());
        EXPECT_TRUE(m.drawing().isEmpty());
        EXPECT_DOUBLE_EQ(m.drawing().feetPerPixel, 0.8);
        // The two entries are the initial one and the committed plot; removing the map adds none.
        EXPECT_EQ(m.history.size(), 2);
    }
}

// Removing map 1 makes map 2's image the new coordinate system. Each drawn position has map 2's
// left edge taken off and is then scaled by image width over drawn width: x 1270 becomes (1270 -
// 1070) × 400 / 800 = 100. The drawing takes map 2's 2.2 feet per pixel in the same step; doing
// one without the other would change every area.
TEST(EasyMapManager, PromotedMapTwoKeepsTheDrawingOnItsImage) {
    EasyWorkspaceModel m;
    m.maps.push_back(layerOf(fakeSource(1000, 800), 1.1));
    auto second = fakeSource(400, 300);
    mapfolders::MapImageLayer layer = layerOf(second, 2.2);
    layer.x = 1070;
    layer.drawWidth = 800;  // drawn at 2.2 ÷ 1.1
    layer.drawHeight = 600;
    m.maps.push_back(layer);
    m.drawing().feetPerPixel = 1.1;
    // A plot over map 2 at its image pixel (100, 50), 40 image pixels wide.
    m.drawing().plots.push_back(square(1070 + 200, 100, 80));
    EasyPlot circle;
    circle.circleData = CircleData{1070 + 20, 40, 10};
    m.drawing().plots.push_back(circle);
    m.drawing().calibrationReference = CalibrationReference{{1070, 0}, {1270, 0}, 440};
    const double area = plotSqft(m, 0);

    removeMap(m, 0);
    ASSERT_EQ(m.maps.size(), 1u);
    EXPECT_EQ(m.maps[0].name, "১ নং ম্যাপ");
    EXPECT_DOUBLE_EQ(m.maps[0].x, 0);
    EXPECT_DOUBLE_EQ(m.maps[0].drawWidth, 400);
    EXPECT_DOUBLE_EQ(m.drawing().feetPerPixel, 2.2);
    EXPECT_EQ(m.drawing().plots[0].points[0], (EasyPoint{100, 50}));
    // The side goes from 80 pixels at 1.1 to 40 pixels at 2.2, which is 88 feet both times.
    EXPECT_NEAR(plotSqft(m, 0), area, 1e-6);
    // Circles keep their geometry in circleData instead of points, so they need their own
    // conversion: the centre is shifted and scaled, the radius only scaled, 10 to 5.
    EXPECT_EQ(*m.drawing().plots[1].circleData, (CircleData{10, 20, 5}));
    EXPECT_EQ(m.drawing().calibrationReference->p2, (EasyPoint{100, 0}));
    // The reference's end points move with the drawing, but its distance is a length on the ground
    // and stays as entered.
    EXPECT_DOUBLE_EQ(m.drawing().calibrationReference->feet, 440);
}

TEST(EasyMapManager, PromotingAMapTwoWithoutItsOwnScaleKeepsTheDrawingMeasurable) {
    // A map 2 whose scale was never set would divide the drawing by zero: it is taken at the
    // drawing's scale instead, so the plots stay where they were over its image.
    EasyWorkspaceModel m;
    m.maps.push_back(layerOf(fakeSource(1000, 800), 1.1));
    // The scale of 0 stands for a map that was never given one. The layer is drawn at its image
    // size, so taking it at the drawing's 1.1 leaves only the shift by 1070: x 1090 becomes 20 and
    // y stays 10.
    mapfolders::MapImageLayer layer = layerOf(fakeSource(400, 300), 0);
    layer.x = 1070;
    m.maps.push_back(layer);
    m.drawing().feetPerPixel = 1.1;
    m.drawing().plots.push_back(square(1070 + 20, 10, 40));
    const double area = plotSqft(m, 0);
    removeMap(m, 0);
    ASSERT_EQ(m.maps.size(), 1u);
    EXPECT_DOUBLE_EQ(m.drawing().feetPerPixel, 1.1);
    EXPECT_EQ(m.drawing().plots[0].points[0], (EasyPoint{20, 10}));
    EXPECT_NEAR(plotSqft(m, 0), area, 1e-6);
}

// The result tells whether the name was accepted. Surrounding blanks are removed first, so a name
// of blanks alone is refused and the old one kept.
TEST(EasyMapManager, RenamingKeepsSixtyCharactersOrTheOldName) {
    EasyWorkspaceModel m;
    m.maps.push_back(layerOf(fakeSource(10, 10), 1.1));
    m.maps[0].name = "১ নং ম্যাপ";
    EXPECT_FALSE(renameMap(m, 0, QStringLiteral("    ")));
    EXPECT_EQ(m.maps[0].name, "১ নং ম্যাপ");
    // The two leading blanks are trimmed before the length is counted; counted the other way
    // round, only 58 letters would be left.
    EXPECT_TRUE(renameMap(m, 0, QStringLiteral("  ") + QString(70, QLatin1Char('a'))));
    EXPECT_EQ(QString::fromStdString(m.maps[0].name), QString(60, QLatin1Char('a')));
    // Characters, not code units: a Bengali letter with its vowel sign is one each.
    const QString ksha = QStringLiteral("কি");
    QString many;
    for (int i = 0; i < 61; ++i) many += ksha;
    EXPECT_TRUE(renameMap(m, 0, many));
    // Each of the 61 characters takes two UTF-16 units, 122 in all. Cutting to sixty characters
    // drops just the last pair and leaves 120 units, whereas a cut at 60 units would keep only
    // half of that.
    EXPECT_EQ(QString::fromStdString(m.maps[0].name), many.left(many.size() - ksha.size()));
}

TEST(EasyCalibration, TwoPointsAndADistanceSetTheScale) {
    struct Case {
        double dx;
        bool accepted;
    };
    for (const Case c : {Case{4.9, false}, Case{5.0, true}, Case{300, true}}) {
        EasyWorkspaceModel m;
        m.maps.push_back(layerOf(fakeSource(1000, 800), 1.1));
        m.maps.push_back(layerOf(fakeSource(500, 400), 2.2));
        m.setToolMode(toolmode::kCalibrate);
        m.drawing().plots.push_back(square(0, 0, 10));
        m.commit("প্লট");
        const int entries = m.history.size();
        EXPECT_TRUE(addCalibrationPoint(m, {10, 10}));
        EXPECT_TRUE(addCalibrationPoint(m, {10 + c.dx, 10}));
        EXPECT_FALSE(addCalibrationPoint(m, {50, 50}));  // never a third
        EXPECT_EQ(applyCalibration(m, 660), c.accepted) << c.dx;
        // A refused distance changes nothing and keeps both points, so another attempt need not
        // start from an empty list.
        if (!c.accepted) {
            EXPECT_DOUBLE_EQ(m.drawing().feetPerPixel, 1.1);
            EXPECT_EQ(m.calibrationPoints.size(), 2u);
            continue;
        }
        // For 5 pixels this is 132 feet per pixel, for 300 pixels it is 2.2. In the latter case
        // map 2 has the same scale as the drawing and is drawn at its own 500 pixels.
        EXPECT_NEAR(m.drawing().feetPerPixel, 660 / c.dx, 1e-12);
        EXPECT_NEAR(m.maps[0].fpp, 660 / c.dx, 1e-12);
        EXPECT_DOUBLE_EQ(m.maps[1].fpp, 2.2);
        // Map 2 keeps its own scale and is drawn so that a foot measures the same on both.
        EXPECT_NEAR(m.maps[1].drawWidth, 500 * 2.2 / (660 / c.dx), 1e-9);
        ASSERT_TRUE(m.drawing().calibrationReference);
        EXPECT_DOUBLE_EQ(m.drawing().calibrationReference->feet, 660);
        EXPECT_TRUE(m.calibrationPoints.empty());
        EXPECT_EQ(m.toolMode, toolmode::kDraw);
        // Calibrating writes no history entry, in keeping with restored entries leaving the scale
        // alone.
        EXPECT_EQ(m.history.size(), entries);
    }
    // A model without maps, to check the remaining refusals: two points are needed, and the
    // distance must be above zero, or the drawing would get a zero or negative scale.
    EasyWorkspaceModel m;
    addCalibrationPoint(m, {0, 0});
    EXPECT_FALSE(applyCalibration(m, 660));  // one point
    addCalibrationPoint(m, {100, 0});
    EXPECT_FALSE(applyCalibration(m, 0));
    EXPECT_FALSE(applyCalibration(m, -3));
}

// Undo removes the unfinished plot's points one at a time, newest first, and steps back in the
// history once none are left. Redo takes the kept points first, oldest first, and then the
// history: (1, 1), (2, 2), then the committed plot. The removed points are kept through the
// history step in between.
TEST(EasyUndo, PointsOfThePlotFirstThenTheHistory) {
    EasyWorkspaceModel m;
    m.drawing().plots.push_back(square(0, 0, 10));
    m.commit("প্লট ১");
    m.drawing().currentPoints = {{1, 1}, {2, 2}};
    m.setToolMode(toolmode::kDraw);
    QString hint;
    m.onHint = [&](const QString& text, int) { hint = text; };

    undo(m);
    EXPECT_EQ(m.drawing().currentPoints, (std::vector<EasyPoint>{{1, 1}}));
    undo(m);
    EXPECT_TRUE(m.drawing().currentPoints.empty());
    EXPECT_EQ(m.history.cursor(), 1);
    undo(m);  // now the history
    EXPECT_EQ(m.history.cursor(), 0);
    EXPECT_TRUE(m.drawing().plots.empty());
    // The hint names the entry that was reached, here the initial one, not the step that was
    // undone.
    EXPECT_EQ(hint, QStringLiteral("✓ \"শুরু\" অবস্থায় ফিরে গেছে"));
    hint.clear();
    undo(m);  // cursor 0, nothing drawn: nothing, no hint
    EXPECT_EQ(m.history.cursor(), 0);
    EXPECT_TRUE(hint.isEmpty());

    // Redo gives the history step back before the points (the points' redo was kept).
    redo(m);
    EXPECT_EQ(m.drawing().currentPoints, (std::vector<EasyPoint>{{1, 1}}));
    redo(m);
    EXPECT_EQ(m.drawing().currentPoints, (std::vector<EasyPoint>{{1, 1}, {2, 2}}));
    redo(m);
    EXPECT_EQ(m.history.cursor(), 1);
    EXPECT_EQ(m.drawing().plots.size(), 1u);
    redo(m);  // at the last entry: nothing
    EXPECT_EQ(m.history.cursor(), 1);
}

// Both lists hold points at once, so the tool mode alone decides which one undo shortens. In the
// line tool the plot's point is left alone; in the pan tool the line is left alone and the plot's
// point goes.
TEST(EasyUndo, LineToolPointsOnlyInTheLineTool) {
    EasyWorkspaceModel m;
    m.drawing().currentPoints = {{1, 1}};
    m.activeLine = {{5, 5}, {6, 6}};
    m.setToolMode(toolmode::kLineTool);
    undo(m);
    EXPECT_EQ(m.activeLine.size(), 1u);
    EXPECT_EQ(m.drawing().currentPoints.size(), 1u);
    redo(m);
    EXPECT_EQ(m.activeLine.size(), 2u);
    m.setToolMode(toolmode::kPan);
    undo(m);
    EXPECT_EQ(m.activeLine.size(), 2u);
    EXPECT_TRUE(m.drawing().currentPoints.empty());
}

TEST(EasyUndo, RestoreKeepsScaleCalibrationAndMaps) {
    EasyWorkspaceModel m;
    m.maps.push_back(layerOf(fakeSource(100, 100), 1.1));
    m.drawing().plots.push_back(square(0, 0, 10));
    m.commit("প্লট");
    m.selection.add("plot:0");
    m.drawing().feetPerPixel = 0.5;
    m.drawing().calibrationReference = CalibrationReference{{0, 0}, {10, 0}, 5};
    // Entry 0 is the state before the plot. The scale and the calibration were changed after the
    // commit, so a restore that brought them back from the entry would show here.
    restoreHistoryEntry(m, 0);
    EXPECT_TRUE(m.drawing().plots.empty());
    // The selection names plots by position, and "plot:0" would point at nothing once the plot is
    // gone.
    EXPECT_TRUE(m.selection.empty());
    EXPECT_DOUBLE_EQ(m.drawing().feetPerPixel, 0.5);
    EXPECT_TRUE(m.drawing().calibrationReference);
    EXPECT_EQ(m.maps.size(), 1u);
    restoreHistoryEntry(m, 9);  // outside: nothing
    EXPECT_EQ(m.history.cursor(), 0);
}

TEST(EasyViewCommands, QuarterTurnsAndZoomAboutTheCentre) {
    EasyWorkspaceModel m;
    m.view.viewWidth = 800;
    m.view.viewHeight = 600;
    m.maps.push_back(layerOf(fakeSource(1000, 500), 1.1));
    // Four quarter turns have to give exactly 0, and one turn back gives three quarters instead of
    // a negative angle, so the rotation stays within one full turn.
    for (int i = 0; i < 4; ++i) rotateView(m, 1);
    EXPECT_DOUBLE_EQ(m.view.rotation, 0);
    rotateView(m, -1);
    EXPECT_NEAR(m.view.rotation, 3 * std::numbers::pi / 2, 1e-12);
    // Turned a quarter, the map's width and height are exchanged for the fit: 500 tall now.
    const double turnedZoom = m.view.zoom;
    rotateView(m, 1);
    const double straightZoom = m.view.zoom;
    // Each turn fits the map anew to the 800 × 600 view, less 32 across and 50 + 120 down. Turned,
    // the limit is the height: 430 / 1000 = 0.43 against 768 / 500. Straight, it is the width: 768
    // / 1000 = 0.768 against 430 / 500 = 0.86.
    EXPECT_NEAR(turnedZoom, std::min((800.0 - 32) / 500, (600.0 - 50 - 120) / 1000), 1e-12);
    EXPECT_NEAR(straightZoom, std::min((800.0 - 32) / 1000, (600.0 - 50 - 120) / 500), 1e-12);

    const EasyViewState before = m.view;
    // The point is the middle of the view. As 1.25 × 0.8 = 1, zooming in and out about the same
    // point must bring back the offset as well as the zoom; an offset that drifted would make the
    // map creep with repeated use.
    m.zoomAt({400, 300}, 1.25);
    EXPECT_NEAR(m.view.zoom, before.zoom * 1.25, 1e-12);
    m.zoomAt({400, 300}, 0.8);
    EXPECT_NEAR(m.view.zoom, before.zoom, 1e-12);
    EXPECT_NEAR(m.view.offset.x, before.offset.x, 1e-9);
    EXPECT_NEAR(m.view.offset.y, before.offset.y, 1e-9);
}

TEST(EasySurveyRotation, TurnsAboutTheCentreAndKeepsTheFrameAngleNormalised) {
    EasyWorkspaceModel m;
    rotateSurveyPoints(m, 90);  // nothing to turn
    EasySurveyPoint a;
    a.px = 0;
    a.py = 0;
    EasySurveyPoint b;
    b.px = 20;
    b.py = 10;
    m.drawing().surveyPoints = {a, b};
    EasySurveyFrame frame;
    frame.origin = {0, 0};
    frame.rotDeg = 179.5;
    m.drawing().surveyFrame = frame;
    rotateSurveyPoints(m, 1);
    // 179.5 + 1 = 180.5 is past the half turn and is stored as -179.5, the same direction.
    EXPECT_DOUBLE_EQ(m.drawing().surveyFrame->rotDeg, -179.5);
    // With the turn above this makes 360 single degrees. Points and frame have to be back at the
    // start within rounding, which also shows that the centre does not wander from turn to turn.
    for (int i = 0; i < 359; ++i) rotateSurveyPoints(m, 1);
    EXPECT_NEAR(m.drawing().surveyPoints[1].px, 20, 1e-9);
    EXPECT_NEAR(m.drawing().surveyPoints[1].py, 10, 1e-9);
    EXPECT_NEAR(m.drawing().surveyFrame->rotDeg, 179.5, 1e-9);
    // A quarter turn clockwise on screen (y downwards) about the centre (10, 5).
    rotateSurveyPoints(m, 90);
    // From the centre (10, 5) the point lies at (10, 5); a clockwise quarter turn with y downwards
    // takes (dx, dy) to (-dy, dx), so (-5, 10), which is (5, 15) on the drawing. The frame's
    // origin turns about the same centre: (-10, -5) becomes (5, -10), which is (15, -5).
    EXPECT_NEAR(m.drawing().surveyPoints[1].px, 5, 1e-9);
    EXPECT_NEAR(m.drawing().surveyPoints[1].py, 15, 1e-9);
    EXPECT_NEAR(m.drawing().surveyFrame->origin.x, 15, 1e-9);
    EXPECT_NEAR(m.drawing().surveyFrame->origin.y, -5, 1e-9);
}

TEST(EasyProjectLoading, ProjectMapIntoTheModel) {
    // A project as the writer gives it, read into a model with a map, a tool and transient state.
    EasyProject saved;
    saved.drawing.plots.push_back(square(5, 5, 40));
    saved.drawing.feetPerPixel = 0.25;
    saved.inchPerMile = 32;
    saved.dpi = 400;
    saved.dpiSource = "exif";
    saved.mapType = "pdf";
    saved.uploadedFileName = "Kashipur";
    const Json record = easyProjectToJson(saved);

    EasyWorkspaceModel m;
    m.maps.push_back(layerOf(fakeSource(100, 100), 1.1));
    m.setToolMode(toolmode::kLineTool);
    // Line points, point redo and selection belong to the drawing being replaced. Left in place
    // they would mix old points into the loaded project or select a plot of the same number.
    m.activeLine = {{1, 1}};
    m.pointRedo = {{2, 2}};
    m.selection.add("plot:0");
    m.view.zoom = 2.5;
    m.loadProjectJson(record);
    EXPECT_EQ(m.drawing().plots.size(), 1u);
    EXPECT_DOUBLE_EQ(m.drawing().feetPerPixel, 0.25);
    EXPECT_EQ(m.project.inchPerMile, 32);
    EXPECT_EQ(m.project.dpi, 400);
    EXPECT_EQ(m.project.mapType, "pdf");
    EXPECT_TRUE(m.activeLine.empty());
    EXPECT_TRUE(m.pointRedo.empty());
    EXPECT_TRUE(m.selection.empty());
    // The history gains the load; earlier entries stay reachable.
    ASSERT_EQ(m.history.size(), 2);
    EXPECT_EQ(m.history.entries()[1].label, "Recent Project লোড");
    // Tool mode, maps and view are the caller's.
    EXPECT_EQ(m.toolMode, toolmode::kLineTool);
    EXPECT_EQ(m.maps.size(), 1u);
    EXPECT_DOUBLE_EQ(m.view.zoom, 2.5);

    // A value of the wrong kind fails the load and leaves the model as it was.
    Json broken = record;
    broken["plots"] = "three";
    // The good record was loaded just before, so the checks that follow would notice a load that
    // had begun to change the model before it failed: still two history entries and one plot.
    EXPECT_THROW(m.loadProjectJson(broken), EasyFormatError);
    EXPECT_EQ(m.history.size(), 2);
    EXPECT_EQ(m.drawing().plots.size(), 1u);
}

TEST(EasyProjectLoading, MapMetadataByPosition) {
    auto source = fakeSource(640, 480);
    const Json meta = Json::parse(R"({"name":"কাশিপুর","x":5,"fpp":0.7,"rotationDeg":90})");
    const auto named = mapLayerFromMetadata(source, meta, 0);
    EXPECT_EQ(named.name, "কাশিপুর");
    EXPECT_DOUBLE_EQ(named.x, 5);
    EXPECT_DOUBLE_EQ(named.fpp, 0.7);
    EXPECT_DOUBLE_EQ(named.rotationDeg, 90);
    EXPECT_DOUBLE_EQ(named.drawWidth, 640);
    const auto bare = mapLayerFromMetadata(source, Json("not a map"), 1);
    EXPECT_EQ(bare.name, "২ নং ম্যাপ");
    EXPECT_DOUBLE_EQ(bare.fpp, 1.1);
    EXPECT_DOUBLE_EQ(bare.drawHeight, 480);
}

TEST(EasyProjectLoading, MapNameIsReadAsText) {
    auto source = fakeSource(100, 100);
    struct Case {
        const char* meta;
        std::string name;
    };
    const Case cases[] = {
        {R"({"name":2024})", "2024"},  // a number is the name in its decimal text
        {R"({"name":1.5})", "1.5"},
        {R"({"name":""})", ""},             // an empty stored name stays empty
        {R"({"name":null})", "৩ নং ম্যাপ"},  // null counts as absent
        {R"({})", "৩ নং ম্যাপ"},
    };
    for (const auto& c : cases) {
        // Index 2 makes the fallback the third map's name, so a case that falls back cannot be
        // confused with one that read its stored name.
        const auto layer = mapLayerFromMetadata(source, Json::parse(c.meta), 2);
        EXPECT_EQ(layer.name, c.name) << c.meta;
    }
}

}  // namespace
}  // namespace quillmark::easy
