// The canvas editing of the assembled Freeform page, driven with real presses, moves and releases
// on the canvas and clicks on its rail and bars: gap warnings and the snap that closes one, the
// point tool (shared sides and shared corners stay shared), the diagonal tool, the result phase's
// corner intent, the dimension tool's preview, the print fit of CAD lines and a corner dragged with
// the move tool.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTest>
#include <array>
#include <cmath>
#include <string>

#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/group_states.h"
#include "freeform/measure/measurement_cache.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/gap_warnings.h"
#include "freeform/print/freeform_print_page.h"
#include "freeform/sheets/mouza_vertex_selection.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/subplot_diagonal_tool.h"
#include "freeform/tools/subplot_point_tool.h"
#include "freeform/wizard/workspace_measurement.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/program_glyph.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using P = FreeformWorkflow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using testing::changedNear;
using testing::findShown;
using testing::tintedNear;

// A 60 x 40 plot divided down the middle at x = 30; the right half's side on the main boundary
// has an extra corner `gapX` along, half a foot inside when gapX is 59.5.
std::string dividedPlot(double gapX = 60, const std::string& extra = "") {
    const std::string right =
        gapX == 60 ? std::string() : R"({"x":)" + std::to_string(gapX) + R"(,"y":20,"id":"g"},)";
    return R"({
        "points": [{"x":0,"y":0},{"x":60,"y":0},{"x":60,"y":40},{"x":0,"y":40}],
        "exactPoints": [{"x":0,"y":0},{"x":60,"y":0},{"x":60,"y":40},{"x":0,"y":40}],
        "subPlots": [
          {"id": "a", "label": "A", "points": [{"x":0,"y":0,"id":"c0"},{"x":30,"y":0,"id":"m0"},
             {"x":30,"y":40,"id":"m1"},{"x":0,"y":40,"id":"c3"}]},
          {"id": "b", "label": "B", "points": [{"x":30,"y":0,"id":"m0"},{"x":60,"y":0,"id":"c1"},)" +
           right + R"({"x":60,"y":40,"id":"c2"},{"x":30,"y":40,"id":"m1"}]}])" + extra + "}";
}

class CanvasEditingPage : public testing::FreeformPageFixture {
  protected:
    void TearDown() override {
        closePanels();
        FreeformPageFixture::TearDown();
    }

    // The page with `json` loaded in `phase`, eight pixels to the foot.
    void openWith(const std::string& json, P phase = P::partition) {
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        options.toastLifetime = std::chrono::minutes(5);
        ASSERT_NO_FATAL_FAILURE(preparePage(std::move(options)));
        ws->loadDocument(readProjectDocument(Json::parse(json)));
        ws->setPhase(phase);
        pumpTurns(4);
        ws->setView(8, 200, 150);
        ws->updateSettings([](WorkspaceSettings& settings) {
            settings.pointsLocked = false;
            settings.textsLocked = false;
        });
        pumpTurns(2);
    }

    void tapAt(QPoint at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(3);
    }

    void dragFrom(QPoint from, QPoint to) {
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 6; ++step) {
            QTest::mouseMove(canvas, from + (to - from) * step / 6);
            pumpTurns(1);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
        pumpTurns(3);
    }

    void press(const QString& key) {
        QAbstractButton* button = nullptr;
        pumpUntil([&] { return (button = findShown<QAbstractButton>(key)) != nullptr; }, 5000);
        ASSERT_NE(button, nullptr) << key.toStdString() << " is not shown";
        QTest::mouseClick(button, Qt::LeftButton);
        pumpTurns(4);
    }

    std::string toolId() const {
        return ws->activeTool() ? ws->activeTool()->id(*ws) : std::string("none");
    }

    const SubPlot& model(int index) {
        cache_ = workspaceGeometryCache(*ws);
        return cache_->subPlots.at(static_cast<std::size_t>(index));
    }

    static bool hasPoint(const SubPlot& plot, PlanePoint p, double tolerance = 1e-6) {
        for (const PlanePoint& q : plot.points) {
            if (std::hypot(q.x - p.x, q.y - p.y) <= tolerance) return true;
        }
        return false;
    }

    void closePanels() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (framework::Navigator* nav : top->findChildren<framework::Navigator*>()) {
                while (nav->routeCount() > 1 && nav->pop()) {
                }
            }
        }
        pumpTurns(4);
    }

    std::shared_ptr<GeometryCache> cache_;
};

const QColor kGapOrange(0xF9, 0x73, 0x16);

// A corner half a foot inside the main boundary is warned about, with its marker on the canvas;
// the marker's panel snaps it onto the boundary, which ends the warning; undo brings it back.
TEST_F(CanvasEditingPage, AGapIsMarkedAndItsSnapClosesIt) {
    ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot(59.5)));
    ASSERT_EQ(toolId(), "partition");
    const std::vector<GapWarning>& warnings = currentGapWarnings(*ws);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].plotIndex, 1);
    EXPECT_EQ(warnings[0].vertexIndex, 2);
    EXPECT_NEAR(warnings[0].distance(), 0.5, 1e-9);
    EXPECT_EQ(gapWarningTitle(warnings[0]), "Gap " + formatLength(0.5));

    const QPoint marker = screenAt(59.5, 20);
    const QImage warned = painted();
    EXPECT_TRUE(testing::colourNear(warned, marker, 2, kGapOrange, 40)) << "no gap marker";

    tapAt(marker);
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("gap-snap")));
    ASSERT_TRUE(pumpUntil([&] { return hasPoint(model(1), {60, 20}); }, 5000));
    EXPECT_FALSE(hasPoint(model(1), {59.5, 20}));
    EXPECT_TRUE(testing::toastShown(*ws, kGapSnappedMessage));
    EXPECT_TRUE(currentGapWarnings(*ws).empty());
    closePanels();
    const QImage closed = painted();
    EXPECT_FALSE(testing::colourNear(closed, marker, 3, kGapOrange, 40)) << "the marker stayed";

    ws->undo();
    pumpTurns(2);
    EXPECT_TRUE(hasPoint(model(1), {59.5, 20}));
    ASSERT_EQ(currentGapWarnings(*ws).size(), 1u);

    // Dismissed, the gap is remembered in the document and no longer warns; undo brings it back.
    const std::string key = currentGapWarnings(*ws)[0].key();
    tapAt(marker);
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("gap-dismiss")));
    EXPECT_EQ(ws->document().dismissedGapWarnings, std::vector<std::string>{key});
    EXPECT_TRUE(currentGapWarnings(*ws).empty());
    EXPECT_TRUE(hasPoint(model(1), {59.5, 20}));
    closePanels();
    EXPECT_FALSE(testing::colourNear(painted(), marker, 3, kGapOrange, 40));
    ws->undo();
    pumpTurns(2);
    EXPECT_EQ(currentGapWarnings(*ws).size(), 1u);
}

// The gap marker's panel leads each of its three actions with its own icon of the icon font: the
// near-me arrow for the snap, the crossed eye for one dismissal, the cleared layers for all.
TEST_F(CanvasEditingPage, TheGapPanelRowsCarryTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot(59.5)));
    ASSERT_EQ(currentGapWarnings(*ws).size(), 1u);
    tapAt(screenAt(59.5, 20));
    struct Row {
        const char* key;
        const char* glyph;
    };
    const std::array<Row, 3> rows{{{"gap-snap", "near_me"},
                                   {"gap-dismiss", "visibility_off"},
                                   {"gap-dismiss-all", "layers_clear"}}};
    for (const Row& row : rows) {
        QAbstractButton* button = nullptr;
        pumpUntil(
            [&] {
                return (button = findShown<QAbstractButton>(QString::fromLatin1(row.key))) !=
                       nullptr;
            },
            5000);
        ASSERT_NE(button, nullptr) << row.key;
        // The row is flat: it is read over the white of its panel, with the glyph standing 17
        // pixels square, 16 from the row's left edge, centred in its height.
        QPixmap onWhite(button->size());
        onWhite.fill(Qt::white);
        button->render(&onWhite, QPoint(), QRegion(), QWidget::DrawChildren);
        QLabel row_picture;
        row_picture.setPixmap(onWhite);
        row_picture.resize(button->size());
        const QPoint centre(16 + 8, button->height() / 2);
        const double own = quillmark::program_test::materialGlyphMatch(
            &row_picture, QPoint(2, 2), QString::fromLatin1(row.glyph), 17, centre);
        EXPECT_GT(own, 0.6) << row.key << " does not show " << row.glyph;
        for (const Row& other : rows) {
            if (&other == &row) continue;
            EXPECT_LT(quillmark::program_test::materialGlyphMatch(
                          &row_picture, QPoint(2, 2), QString::fromLatin1(other.glyph), 17, centre),
                      own)
                << row.key << " looks more like " << other.glyph;
        }
    }
}

// While a corner's angle edit asks which side to slide along, the two sides are drawn in their
// colours with their numbers at their middles.
TEST_F(CanvasEditingPage, TheEdgeSlidePairIsDrawnOnTheCornersSides) {
    ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot()));
    const QImage before = painted();
    // What the corner sheet's angle edit leaves while it asks.
    partitionGroupStateOf(*ws).edgeSlide = EdgeSlideVertex{1, 1, 80};
    ws->repaint().notifyListeners();
    const QImage asking = painted();
    const QColor amber(0xF5, 0x9E, 0x0B);
    const QColor cyan(0x06, 0xB6, 0xD4);
    EXPECT_TRUE(testing::colourNear(asking, screenAt(52, 0), 1, amber, 40)) << "no side 1";
    EXPECT_TRUE(testing::colourNear(asking, screenAt(60, 10), 1, cyan, 40)) << "no side 2";
    EXPECT_FALSE(testing::colourNear(before, screenAt(52, 0), 1, amber, 40));
    partitionGroupStateOf(*ws).edgeSlide.reset();
    ws->repaint().notifyListeners();
    EXPECT_FALSE(testing::colourNear(painted(), screenAt(60, 10), 1, cyan, 40));
}

// In the label move mode the partition tool drags the plot's name and area label: its offset
// from the centroid is stored in one undo step and the mode ends with the drag.
TEST_F(CanvasEditingPage, ThePartitionToolDragsALabelInItsMoveMode) {
    ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot()));
    ASSERT_EQ(toolId(), "partition");
    // What the label sheet's "লেবেল সরানোর মোড" does.
    startLabelMove(*ws, 0);
    EXPECT_TRUE(testing::toastShown(*ws, kLabelMoveHint));
    const std::size_t undoBefore = ws->undoHistory().undoStack().size();
    dragFrom(screenAt(15, 20), screenAt(20, 20));
    const auto& record = plotBase(ws->document().subPlots[0]);
    ASSERT_TRUE(record.labelOffset.has_value());
    EXPECT_NEAR(record.labelOffset->first, 5, 0.2);
    EXPECT_NEAR(record.labelOffset->second, 0, 0.2);
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoBefore + 1);
    EXPECT_FALSE(partitionGroupStateOf(*ws).labelMovePlot.has_value());
    // The corners stayed where they were.
    EXPECT_TRUE(hasPoint(model(0), {30, 0}));

    // With texts locked the mode does not start.
    ws->updateSettings([](WorkspaceSettings& settings) { settings.textsLocked = true; });
    startLabelMove(*ws, 1);
    EXPECT_FALSE(partitionGroupStateOf(*ws).labelMovePlot.has_value());
    EXPECT_TRUE(testing::toastShown(*ws, kTextsLockedMessage));
}

// Gaps at the edges of the range, near roads and of automatic plots near curved sides, by the
// search itself; dismissed gaps stay quiet until they move a tenth of a foot.
TEST(GapWarningSearch, WarnsOnlyAboutGapsInRange) {
    BoundaryGeometry geometry;
    geometry.exactPoints = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    auto plotWith = [](double x) {
        SubPlot plot;
        plot.points = {{30, 0}, {60, 0}, {x, 20}, {60, 40}, {30, 40}};
        return plot;
    };
    struct Case {
        double x;
        std::size_t warnings;
    } cases[] = {{59.9, 0}, {59.8, 1}, {57.5, 1}, {57, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(findGapWarnings({}, geometry, {plotWith(c.x)}).size(), c.warnings) << c.x;
    }
    // A road beside the gap silences it.
    SubPlot road;
    road.isRoad = true;
    road.points = {{55, 18}, {58, 18}, {58, 22}, {55, 22}};
    EXPECT_TRUE(findGapWarnings({}, geometry, {plotWith(59.5), road}).empty());
    // A dismissed key is skipped.
    const std::vector<GapWarning> found = findGapWarnings({}, geometry, {plotWith(59.5)});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(findGapWarnings({found[0].key()}, geometry, {plotWith(59.5)}).empty());
    // The key holds the nearest point at a tenth of a foot: a corner moved along the side
    // warns again.
    SubPlot moved = plotWith(59.5);
    moved.points[2].y = 20.3;
    EXPECT_EQ(findGapWarnings({found[0].key()}, geometry, {moved}).size(), 1u);
}

// With the point tool from the rail, a tap on the side two sub-plots share adds the corner to
// both with one id; dragging that corner moves it in both; a tap on it deletes it from both.
TEST_F(CanvasEditingPage, ThePointToolKeepsSharedSidesAndCornersShared) {
    ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot()));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("rail-part-point-edit")));
    ASSERT_EQ(toolId(), "partition-point");
    EXPECT_NE(findShown<QWidget>(QStringLiteral("point-tool-bar")), nullptr);

    const std::size_t undoBefore = ws->undoHistory().undoStack().size();
    tapAt(screenAt(30, 20));
    ASSERT_TRUE(hasPoint(model(0), {30, 20}, 0.01));
    ASSERT_TRUE(hasPoint(model(1), {30, 20}, 0.01));
    EXPECT_EQ(model(0).points.size(), 5u);
    EXPECT_EQ(model(1).points.size(), 5u);
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoBefore + 1);
    EXPECT_TRUE(testing::toastShown(*ws, "নতুন পয়েন্ট যোগ করা হয়েছে।"));

    dragFrom(screenAt(30, 20), screenAt(34, 20));
    EXPECT_TRUE(hasPoint(model(0), {34, 20}, 0.2)) << "not moved in the left plot";
    EXPECT_TRUE(hasPoint(model(1), {34, 20}, 0.2)) << "not moved in the right plot";
    EXPECT_FALSE(hasPoint(model(0), {30, 20}, 0.01));
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoBefore + 2);

    const PlanePoint moved = model(0).points[2];
    tapAt(screenAt(moved.x, moved.y));
    EXPECT_EQ(model(0).points.size(), 4u);
    EXPECT_EQ(model(1).points.size(), 4u);

    // With the part magnet on, the shared corner dragged just off the main boundary lands on it,
    // in both plots at once.
    ws->updateSettings([](WorkspaceSettings& settings) { settings.partMagnetEnabled = true; });
    dragFrom(screenAt(30, 0), screenAt(31, 0.5));
    EXPECT_TRUE(hasPoint(model(0), {31, 0}, 1e-9)) << "the left plot's corner is not on the side";
    EXPECT_TRUE(hasPoint(model(1), {31, 0}, 1e-9)) << "the right plot's corner is not on the side";
    // While it pulls, the magnet's guide shows where the corner goes.
    const QPoint grab = screenAt(31, 0);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, grab);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(canvas, grab + QPoint(2 * step, step));
        pumpTurns(1);
    }
    const QImage pulling = painted();
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, grab + QPoint(8, 4));
    pumpTurns(3);
    EXPECT_TRUE(testing::colourNear(pulling, screenAt(32, 0), 2, QColor(0x3B, 0x82, 0xF6), 40))
        << "no snap guide";
    EXPECT_FALSE(testing::colourNear(painted(), screenAt(32, 0), 2, QColor(0x3B, 0x82, 0xF6), 40))
        << "the guide stayed after the drag";
    EXPECT_TRUE(hasPoint(model(0), {32, 0}, 1e-9));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("rail-part-point-edit")));
    EXPECT_EQ(toolId(), "partition");
}

// A corner dragged on the canvas, by the point tool (a shared corner, both plots move) or by the
// partition tool (one plot's own corner), leaves every moved plot's stored figures on its new
// shape: its area; the target of an area-locked plot; the gross allocation of a plot that no road
// has cut, while a plot with road geometry keeps the gross allocation it had.
TEST_F(CanvasEditingPage, ADraggedCornerLeavesTheStoredAreasOnTheNewShape) {
    struct Case {
        const char* name;
        const char* toolButton;  // none: the partition tool the phase starts with
        PlanePoint from, to;
        double areaA, areaB;  // 1200 each before the drag
    };
    for (const Case& c : std::vector<Case>{
             {"the partition tool, a corner of one plot", nullptr, {0, 40}, {4, 40}, 1120, 1200},
             {"the point tool, a shared corner",
              "rail-part-point-edit",
              {30, 0},
              {34, 0},
              1280,
              1120},
         }) {
        SCOPED_TRACE(c.name);
        // Plot A is locked and cut by a road before; plot B is neither.
        if (ws == nullptr) {
            ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot()));
        } else {
            ws->loadDocument(readProjectDocument(Json::parse(dividedPlot())));
            pumpTurns(4);
        }
        ASSERT_EQ(toolId(), "partition");
        ws->applyChange([](ProjectDocument& document) {
            auto& a = std::get<SubPlotRecord>(document.subPlots[0]);
            a.areaLocked = true;
            a.roadGeometryApplied = true;
            a.area = a.targetArea = a.grossAllocatedArea = 1200;
            auto& b = std::get<SubPlotRecord>(document.subPlots[1]);
            b.area = b.grossAllocatedArea = 1200;
            b.targetArea = 1000;
        });
        if (c.toolButton) {
            ASSERT_NO_FATAL_FAILURE(press(QString::fromLatin1(c.toolButton)));
        }
        dragFrom(screenAt(c.from.x, c.from.y), screenAt(c.to.x, c.to.y));
        ASSERT_TRUE(hasPoint(model(0), c.to, 0.2)) << "the corner did not move";

        const auto& a = std::get<SubPlotRecord>(ws->document().subPlots[0]);
        const auto& b = std::get<SubPlotRecord>(ws->document().subPlots[1]);
        EXPECT_NEAR(a.area.value_or(0), c.areaA, 8);
        EXPECT_NEAR(a.targetArea.value_or(0), a.area.value_or(-1), 1e-9) << "locked target";
        EXPECT_EQ(a.grossAllocatedArea, 1200) << "a plot cut by roads keeps its gross allocation";
        EXPECT_NEAR(b.area.value_or(0), c.areaB, 8);
        EXPECT_NEAR(b.grossAllocatedArea.value_or(0), b.area.value_or(-1), 1e-9)
            << "the gross allocation of a plot no road has cut";
        EXPECT_EQ(b.targetArea, 1000) << "an unlocked plot keeps its target";
    }
}

// The point edits by themselves: a neighbour takes a new corner only on its side and away from
// its ends; deleting takes the neighbour's copy by id, keeps a plain corner of another id at the
// same spot, and refuses to leave fewer than three corners.
TEST(SubPlotPoints, SharedSidesGainAndLoseCornersTogether) {
    SubPlot left;
    left.points = {{0, 0}, {30, 0}, {30, 40}, {0, 40}};
    SubPlot right;
    right.points = {{30, 0}, {60, 0}, {60, 40}, {30, 40}};
    SubPlot triangle;
    triangle.points = {{100, 0}, {110, 0}, {100, 10}};
    const std::vector<SubPlot> plots = {left, right, triangle};

    std::vector<SubPlot> added = insertSubPlotPoint(plots, 0, 1, {30, 20}, "VTX_1");
    ASSERT_EQ(added[0].points.size(), 5u);
    ASSERT_EQ(added[1].points.size(), 5u);
    EXPECT_EQ(vertexIdAt(added[0], 2), std::optional<std::string>("VTX_1"));
    EXPECT_EQ(vertexIdAt(added[1], 4), std::optional<std::string>("VTX_1"));
    EXPECT_EQ(added[0].manualPointIndexes, std::vector<int>{2});
    EXPECT_EQ(added[2].points.size(), 3u);
    // On a neighbour's corner the neighbour gets nothing.
    EXPECT_EQ(insertSubPlotPoint(plots, 0, 0, {30, 0.0005}, "VTX_2")[1].points.size(), 4u);

    const PointRemoval removed = removeSubPlotPoint(added, 1, 4);
    EXPECT_EQ(removed.plots[0].points.size(), 4u);
    EXPECT_EQ(removed.plots[1].points.size(), 4u);
    EXPECT_EQ(removed.message, std::optional<std::string>(kPointDeleted));

    // A corner of another id, not added by hand, stays in the neighbour.
    std::vector<SubPlot> plain = added;
    plain[1].pointIds.assign(plain[1].points.size(), std::nullopt);
    plain[1].pointIds[4] = "other";
    plain[1].manualPointIndexes.clear();
    EXPECT_EQ(removeSubPlotPoint(plain, 0, 2).plots[1].points.size(), 5u);

    const PointRemoval refused = removeSubPlotPoint(plots, 2, 0);
    EXPECT_EQ(refused.error, std::optional<std::string>(kThreePointsMinimum));
    EXPECT_EQ(refused.plots[2].points.size(), 3u);
}

// The diagonal tool from the rail: drawn by hand from corner 0 to corner 2 of the left plot and
// saved, the diagonal is stored on the plot and painted across it.
TEST_F(CanvasEditingPage, ADiagonalDrawnWithTheToolIsStoredAndPainted) {
    ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot()));
    const QImage before = painted();
    const std::array<double, 3> beforeView{ws->zoom(), ws->panX(), ws->panY()};
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("rail-part-diags")));
    ASSERT_EQ(toolId(), "partition-diag");
    ASSERT_NE(findShown<QWidget>(QStringLiteral("diag-bar")), nullptr);
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("diag-manual")));
    tapAt(screenAt(10, 20));
    EXPECT_TRUE(testing::toastShown(*ws, "সাব-প্লট নির্বাচিত—এখন এর point দুটিতে চাপুন।"));
    tapAt(screenAt(0, 0));
    tapAt(screenAt(30, 40));
    // Nothing is stored before the bar saves it.
    EXPECT_FALSE(model(0).diagonalMode.has_value());
    const std::size_t undoBefore = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("diag-apply")));
    EXPECT_EQ(model(0).diagonalMode, std::optional<std::string>("manual"));
    EXPECT_EQ(model(0).manualDiagonalPairs, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_FALSE(model(1).diagonalMode.has_value());
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoBefore + 1);
    EXPECT_EQ(toolId(), "partition");
    EXPECT_TRUE(testing::toastShown(*ws, "১টি manual কর্ণ সংরক্ষিত—মাপ অটোমেটিক বসেছে।"));

    // The tool's bar stood beside the plot and the view moved the plot out from under it: the
    // pictures are compared in the view the first was painted in.
    ws->setView(beforeView[0], beforeView[1], beforeView[2]);
    const QImage after = painted();
    EXPECT_TRUE(changedNear(before, after, screenAt(7.5, 10), 3)) << "no diagonal painted";
    EXPECT_TRUE(changedNear(before, after, screenAt(22.5, 30), 3)) << "no diagonal painted";
    EXPECT_FALSE(changedNear(before, after, screenAt(45, 10), 3)) << "the right plot changed";

    // Opened again it starts in X on the plot that shows diagonals; a tap adds the right plot
    // (multi-select is on) and applying gives both the X pattern, the hand pair gone.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("rail-part-diags")));
    ASSERT_EQ(toolId(), "partition-diag");
    tapAt(screenAt(45, 20));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("diag-apply")));
    EXPECT_EQ(model(0).diagonalMode, std::optional<std::string>("x"));
    EXPECT_EQ(model(1).diagonalMode, std::optional<std::string>("x"));
    EXPECT_TRUE(model(0).manualDiagonalPairs.empty());
    EXPECT_TRUE(testing::toastShown(*ws, "X pattern-এ বহুভুজের প্রয়োজনীয় সব কর্ণ দেখানো হয়েছে।"));
    ws->setView(beforeView[0], beforeView[1], beforeView[2]);
    const QImage both = painted();
    EXPECT_TRUE(changedNear(after, both, screenAt(37.5, 10), 3)) << "no diagonal in the right plot";

    // Deleting from the bar takes the selected plots' diagonals away in one step.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("rail-part-diags")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("diag-delete")));
    EXPECT_FALSE(model(0).diagonalMode.has_value());
    EXPECT_FALSE(model(1).diagonalMode.has_value());
    EXPECT_EQ(toolId(), "partition");
}

// The diagonal tool refuses what is no diagonal: neighbours, a pair through a notch, crossing
// pairs; picking a pair again removes it.
TEST(DiagonalPick, RefusesNonDiagonalsAndTogglesPairs) {
    SubPlot square;
    square.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    SubPlot notch;
    notch.points = {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}};
    const std::vector<SubPlot> plots = {square, notch};
    auto pick = [&](ManualDiagonalEdit edit, PlanePoint p) {
        return pickDiagonalPoint(p, edit, plots, 1);
    };
    ManualDiagonalEdit edit = newDiagonalPick(0, square);
    edit = pick(edit, {0, 0}).pick;
    const DiagonalPickOutcome neighbour = pick(edit, {10, 0});
    EXPECT_EQ(neighbour.info, std::optional<std::string>(kNotNeighbourPoint));
    EXPECT_FALSE(neighbour.pick.firstVertex.has_value());
    edit = pick(pick(neighbour.pick, {0, 0}).pick, {10, 10}).pick;
    EXPECT_EQ(edit.diagonals, (std::vector<std::pair<int, int>>{{0, 2}}));
    const DiagonalPickOutcome crossing = pick(pick(edit, {10, 0}).pick, {0, 10});
    EXPECT_EQ(crossing.error, std::optional<std::string>(kDiagonalsCross));
    const DiagonalPickOutcome removed = pick(pick(edit, {10, 10}).pick, {0, 0});
    EXPECT_TRUE(removed.pick.diagonals.empty());
    EXPECT_TRUE(removed.pick.cleared);

    ManualDiagonalEdit inNotch = newDiagonalPick(1, notch);
    const DiagonalPickOutcome outside = pick(pick(inNotch, {10, 10}).pick, {0, 10});
    EXPECT_EQ(outside.error, std::optional<std::string>(kDiagonalOutside));
}

// In the result phase a tap on a corner of the main boundary selects it (the module's intent
// runs before any tool): its handle is drawn selected.
TEST_F(CanvasEditingPage, ACornerTapInTheResultRunsTheCornerIntent) {
    ASSERT_NO_FATAL_FAILURE(openWith(R"({
        "points": [{"x":0,"y":0},{"x":60,"y":0},{"x":60,"y":40},{"x":0,"y":40}],
        "exactPoints": [{"x":0,"y":0},{"x":60,"y":0},{"x":60,"y":40},{"x":0,"y":40}]})",
                                     P::result));
    const QPoint corner = screenAt(60, 40);
    const QImage before = painted();
    tapAt(corner + QPoint(2, 1));
    EXPECT_EQ(ws->selection().kind, "vertex");
    EXPECT_EQ(ws->selection().index, std::optional<int>(2));
    const QImage after = painted();
    EXPECT_TRUE(tintedNear(after, corner + QPoint(6, 0), 1, QColor(0x25, 0x63, 0xEB)))
        << "the corner is not drawn selected";
    EXPECT_FALSE(tintedNear(before, corner + QPoint(6, 0), 1, QColor(0x25, 0x63, 0xEB)));
    // Away from the corners the intent does nothing.
    tapAt(screenAt(30, 20));
    EXPECT_EQ(ws->selection().index, std::optional<int>(2));
}

// While tracing, the traced plot's corners are handles; the selected one has its green ring.
TEST_F(CanvasEditingPage, TheSelectedTracedCornerHasItsRing) {
    ASSERT_NO_FATAL_FAILURE(openWith(R"({
        "points": [], "mouzaTraceMode": true, "polylineCommandActive": false,
        "mouzaPlots": [{"id": "m", "label": "M", "points": [{"x":0,"y":0},{"x":40,"y":0},
           {"x":40,"y":30},{"x":0,"y":30}]}]})",
                                     P::drawing));
    ws->setView(8, 200, 150);
    ws->setToolMode(std::string("mouza-trace"));
    pumpTurns(2);
    ASSERT_EQ(toolId(), "mouza-trace");
    const QColor green(0x16, 0xA3, 0x4A);
    const QPoint corner = screenAt(40, 30);
    EXPECT_FALSE(tintedNear(painted(), corner + QPoint(11, 0), 1, green));
    // What choosing the corner (its long press or the trace tool's tap) leaves.
    setSelectedMouzaVertex(*ws, MouzaVertexRef{2, "m"});
    const QImage chosen = painted();
    EXPECT_TRUE(tintedNear(chosen, corner + QPoint(11, 0), 1, green)) << "no ring";
    EXPECT_FALSE(tintedNear(chosen, screenAt(0, 30) + QPoint(11, 0), 1, green));
}

// A click of the trace tool on a traced corner selects it, and that corner is the one ringed;
// a click away from every corner takes the ring off again.
TEST_F(CanvasEditingPage, ATracedCornerClickedWithTheTraceToolIsRinged) {
    ASSERT_NO_FATAL_FAILURE(openWith(R"({
        "points": [], "mouzaTraceMode": true, "polylineCommandActive": false,
        "mouzaPlots": [{"id": "m", "label": "M", "points": [{"x":0,"y":0},{"x":40,"y":0},
           {"x":40,"y":30},{"x":0,"y":30}]}]})",
                                     P::drawing));
    ws->setView(8, 200, 150);
    ws->setToolMode(std::string("mouza-trace"));
    pumpTurns(2);
    ASSERT_EQ(toolId(), "mouza-trace");
    const QColor green(0x16, 0xA3, 0x4A);
    const QPoint corner = screenAt(40, 30);
    EXPECT_FALSE(tintedNear(painted(), corner + QPoint(11, 0), 1, green));
    tapAt(corner + QPoint(2, 1));
    const QImage chosen = painted();
    EXPECT_TRUE(tintedNear(chosen, corner + QPoint(11, 0), 1, green)) << "no ring";
    EXPECT_TRUE(tintedNear(chosen, corner + QPoint(0, -11), 1, green));
    EXPECT_FALSE(tintedNear(chosen, screenAt(0, 30) + QPoint(11, 0), 1, green));
    tapAt(screenAt(20, 15));
    EXPECT_FALSE(tintedNear(painted(), corner + QPoint(11, 0), 1, green)) << "the ring stays";
}

// The open trace's live lengths and area are captions: the precision magnifier leaves them out,
// the canvas draws them.
TEST_F(CanvasEditingPage, TheMagnifierLeavesTheOpenTracesLiveCaptionsOut) {
    ASSERT_NO_FATAL_FAILURE(openWith(R"({
        "points": [{"x":0,"y":0},{"x":40,"y":0},{"x":40,"y":30}],
        "mouzaTraceMode": true, "polylineCommandActive": true})",
                                     P::drawing));
    ws->setView(8, 100, 100);
    const auto layers = ws->layers();
    const auto layer = std::find_if(layers.begin(), layers.end(),
                                    [](const auto& l) { return l.id == "mouza-trace"; });
    ASSERT_NE(layer, layers.end());
    const auto paintedIn = [&](bool magnifier) {
        QImage image(700, 500, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CanvasPaintContext context = activePaintContext(*ws);
        context.size = {700, 500};
        context.magnifier = magnifier;
        ActivePaintPass pass(context);
        layer->paint(painter, *ws);
        return image;
    };
    const auto inked = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        return false;
    };
    EXPECT_TRUE(inked(paintedIn(false))) << "no live captions on the canvas";
    EXPECT_FALSE(inked(paintedIn(true)));
}

// The dimension started from the rail shows the line it would place while the pointer moves,
// before the second click, with the snap square on a corner it would snap to.
TEST_F(CanvasEditingPage, TheDimensionPreviewIsPaintedBeforeTheSecondClick) {
    ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot()));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("rail-part-dimension")));
    ASSERT_EQ(toolId(), "dimension");
    tapAt(screenAt(0, 0));
    const QImage before = painted();
    QTest::mouseMove(canvas, screenAt(30, 40) + QPoint(2, 2));
    pumpTurns(3);
    const QImage hovering = painted();
    const QColor cyan(0x08, 0x91, 0xB2);
    EXPECT_TRUE(tintedNear(hovering, screenAt(7.5, 10), 3, cyan)) << "no preview line";
    EXPECT_FALSE(tintedNear(before, screenAt(7.5, 10), 3, cyan));
    // The end snapped to the corner: the red square is drawn around it.
    EXPECT_TRUE(changedNear(before, hovering, screenAt(30, 40) + QPoint(4, 4), 1));
    EXPECT_TRUE(ws->document().dimensions.empty());

    tapAt(screenAt(30, 40) + QPoint(2, 2));
    QTest::mouseMove(canvas, screenAt(10, 30));
    pumpTurns(3);
    tapAt(screenAt(10, 30));
    ASSERT_EQ(ws->document().dimensions.size(), 1u);
}

// The print fits every drawn object: a CAD line running far outside the plot lands inside the
// printed area.
TEST_F(CanvasEditingPage, ThePrintFitIncludesACadLineOutsideThePlot) {
    ASSERT_NO_FATAL_FAILURE(openWith(dividedPlot(60, R"(,
        "cadLines": [{"id": "L1", "p1": {"x": 0, "y": 0}, "p2": {"x": 300, "y": -120}}],
        "customTexts": [{"id": "T1", "text": "note", "x": -80, "y": 90}])")));
    const std::optional<CanvasRect> bounds = printContentBounds(*ws);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(bounds->right, 300);
    EXPECT_EQ(bounds->top, -120);
    EXPECT_EQ(bounds->left, -80);
    EXPECT_EQ(bounds->bottom, 90);
    const QSizeF area(1131, 1600);
    const ViewTransform fit = freeformPrintFit(*ws, area);
    for (const CanvasPoint p : {CanvasPoint{300, -120}, CanvasPoint{-80, 90}, CanvasPoint{0, 0}}) {
        const CanvasPoint s = fit.toScreen(p);
        EXPECT_GE(s.x, 0);
        EXPECT_LE(s.x, area.width());
        EXPECT_GE(s.y, 0);
        EXPECT_LE(s.y, area.height());
    }
}

// A ten-corner plot with two corners drawn in.
std::string tenCornerPlot() {
    return R"({"points": [{"x":0,"y":0},{"x":20,"y":-3},{"x":40,"y":0},{"x":55,"y":8},
        {"x":60,"y":25},{"x":50,"y":40},{"x":35,"y":32},{"x":20,"y":42},{"x":5,"y":38},
        {"x":-4,"y":20}]})";
}

// A corner of a ten-corner plot dragged with the move tool follows the pointer and is repainted
// at every move without the candidate triangulations being worked out again while it moves; the
// measuring step then works them out once, for the corners where the drag left them.
TEST_F(CanvasEditingPage, ACornerDragRepaintsEveryMoveAndTheMeasuringStepTriangulatesTheDrop) {
    ASSERT_NO_FATAL_FAILURE(openWith(tenCornerPlot(), P::drawing));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("rail-move")));
    ASSERT_EQ(toolId(), "move");
    const auto& cache = ws->attachment<MeasurementCache>(kMeasurementAttachment);
    const int enumerations = cache.enumerationCount();

    const QPoint from = screenAt(55, 8);
    const QPoint to = screenAt(67, 14);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QImage before = painted();
    for (int step = 1; step <= 6; ++step) {
        const QPoint at = from + (to - from) * step / 6;
        QTest::mouseMove(canvas, at);
        const QImage after = painted();
        const BoundaryPoint& corner = ws->document().points[3];
        EXPECT_NEAR(corner.x, 55 + 12.0 * step / 6, 0.2) << "move " << step;
        EXPECT_NEAR(corner.y, 8 + 6.0 * step / 6, 0.2) << "move " << step;
        EXPECT_TRUE(changedNear(before, after, at, 3)) << "move " << step << " was not repainted";
        EXPECT_EQ(cache.enumerationCount(), enumerations) << "move " << step;
        before = after;
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    pumpTurns(3);
    EXPECT_EQ(cache.enumerationCount(), enumerations);

    ws->setPhase(P::inputting);
    pumpTurns(4);
    const MeasurementPlan& plan = workspaceMeasurementPlan(*ws);
    EXPECT_EQ(cache.enumerationCount(), enumerations + 1);
    const std::vector<PlanePoint> moved = drawnBoundaryPoints(ws->document());
    EXPECT_NEAR(moved[3].x, 67, 0.2);
    EXPECT_EQ(plan.points(), moved);
    const std::vector<Triangulation> expected = enumerateTriangulations(moved);
    ASSERT_EQ(plan.triangulations().size(), expected.size());
    ASSERT_FALSE(expected.empty());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(plan.triangulations()[i].triangles, expected[i].triangles) << i;
}

}  // namespace
}  // namespace quillmark::freeform
