// Every kind of object the Freeform divider stores is painted by the canvas as the program
// assembles it: free texts, CAD lines and boundaries, dimensions, traced mouza plots, the map
// under the drawing and the points of a scale calibration. Each object is put into the project
// the way the program does it (a command and clicks on the canvas, or the record the command
// writes where the command belongs to another feature), and the painted pixels are compared
// before and after: they change where the object is, and nowhere far from it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "freeform/assembly/freeform_assembly.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/canvas/view_transform.h"
#include "freeform/document/annotation_records.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/document/mouza_records.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/groups/group_states.h"
#include "freeform/print/freeform_print_page.h"
#include "freeform/store/project_store.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/workspace_attachments.h"
#include "shell/launcher/freeform_screen.h"
#include "storage/map_folders/map_source.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using P = FreeformWorkflow;

// Every layer of the canvas, from the map under the drawing to the tool previews.
const std::vector<std::string> kLayerTable = {
    "map-underlay",
    "grid",
    "ruler",
    "mouza-trace",
    "boundary",
    "measurement-overlay",
    "measurement-prompt",
    "curve-input-highlight",
    "side-captions",
    "side-dimensions",
    "main-plot-caption",
    "subplots",
    "subplot-labels",
    "roads",
    "merged-source-plots",
    "survey-points",
    "cad-geometry",
    "dimensions",
    "texts",
    "vertex-handles",
    "partition-tool",
    "auto-picks",
    "cut-preview",
    "dimension-tool",
    "cad-line-preview",
    "rubber-band",
    "vertex-drag-snap",
    "trace-guide",
    "curve-bend-preview",
    "calibration-points",
};

// The same layers in the order the canvas paints them: by their order numbers, layers of one
// number in the order of their groups. The exported drawing ends before "vertex-handles", the
// magnifier before "ruler".
const std::vector<std::string> kPaintedLayers = {
    "map-underlay",
    "grid",
    "mouza-trace",
    "boundary",
    "measurement-overlay",
    "subplots",
    "roads",
    "subplot-labels",
    "merged-source-plots",
    "measurement-prompt",
    "curve-input-highlight",
    "side-captions",
    "side-dimensions",
    "main-plot-caption",
    "survey-points",
    "cad-geometry",
    "dimensions",
    "texts",
    "vertex-handles",
    "partition-tool",
    "auto-picks",
    "rubber-band",
    "vertex-drag-snap",
    "curve-bend-preview",
    "trace-guide",
    "calibration-points",
    "cut-preview",
    "dimension-tool",
    "cad-line-preview",
    "ruler",
};

TEST(FreeformDividerLayers, EveryLayerIsInstalledOnceInPaintOrder) {
    quillmark::testing::ensureApp();
    FreeformWorkspace workspace(assembledFreeformGroups(), std::make_shared<MemoryProjectStore>(),
                                quillmark::testing::fastOptions());
    std::vector<std::string> ids;
    std::vector<double> orders;
    for (const CanvasLayer& layer : workspace.layers()) {
        ids.push_back(layer.id);
        orders.push_back(layer.order);
    }
    EXPECT_EQ(ids, kPaintedLayers);
    // Each layer of the table is there exactly once.
    std::multiset<std::string> installed(ids.begin(), ids.end());
    for (const std::string& id : kLayerTable) EXPECT_EQ(installed.count(id), 1u) << id;
    EXPECT_EQ(ids.size(), kLayerTable.size());
    EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()));
    // Exports leave out the tool previews and the handles; the magnifier the rulers only.
    for (const CanvasLayer& layer : workspace.layers()) {
        if (layer.id == "cad-geometry" || layer.id == "dimensions" || layer.id == "texts" ||
            layer.id == "mouza-trace" || layer.id == "map-underlay") {
            EXPECT_LT(layer.order, 900) << layer.id;
        }
        if (layer.id == "partition-tool" || layer.id == "dimension-tool" ||
            layer.id == "trace-guide" || layer.id == "calibration-points") {
            EXPECT_GE(layer.order, 900) << layer.id;
            EXPECT_LT(layer.order, 1000) << layer.id;
        }
    }
    workspace.dispose();
}

// Of the three overlays of the division step only the partition tool's layer is kept to that
// step by its visibility test; the picks and the cut line are always asked, their paint checks
// their own state.
TEST(FreeformDividerLayers, OnlyThePartitionToolLayerIsKeptToTheDivisionStep) {
    quillmark::testing::ensureApp();
    FreeformWorkspace workspace(assembledFreeformGroups(), std::make_shared<MemoryProjectStore>(),
                                quillmark::testing::fastOptions());
    const auto visible = [&](const std::string& id) {
        for (const CanvasLayer& layer : workspace.layers()) {
            if (layer.id == id) return layer.visible && layer.visible(workspace);
        }
        ADD_FAILURE() << id << " is not installed";
        return false;
    };
    for (const P phase : {P::drawing, P::result, P::partition}) {
        SCOPED_TRACE(static_cast<int>(phase));
        workspace.setPhase(phase);
        EXPECT_EQ(visible("partition-tool"), phase == P::partition);
        EXPECT_TRUE(visible("auto-picks"));
        EXPECT_TRUE(visible("cut-preview"));
    }
    workspace.dispose();
}

// A map file as the native side opens it: a preview of one colour.
class SolidMapSource : public mapfolders::MapSource {
  public:
    explicit SolidMapSource(QColor colour) : colour_(colour) {}
    std::string fileName() const override { return "mouza.png"; }
    mapfolders::SourceBytes bytes() const override { return {}; }
    bool isPdf() const override { return false; }
    bool isTiff() const override { return false; }
    int page() const override { return 1; }
    int previewWidth() const override { return 40; }
    int previewHeight() const override { return 30; }
    std::vector<std::uint8_t> rgba(int width, int height) const override {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < width * height; ++i) {
            out.push_back(static_cast<std::uint8_t>(colour_.red()));
            out.push_back(static_cast<std::uint8_t>(colour_.green()));
            out.push_back(static_cast<std::uint8_t>(colour_.blue()));
            out.push_back(255);
        }
        return out;
    }
    void close() override {}

  private:
    QColor colour_;
};

class FreeformDividerLayersUse : public testing::FreeformPageFixture {
  protected:
    // The launcher's Freeform page as the program installs it, in the drawing phase.
    void openPage() { ASSERT_NO_FATAL_FAILURE(openDrawingPage()); }

    void click(QPoint at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        quillmark::testing::pumpTurns(2);
    }

    void key(Qt::Key k) {
        canvas->setFocus();
        QTest::keyClick(canvas, k);
        quillmark::testing::pumpTurns(2);
    }

    // Draws the outline with the pen, closes it on its first corner and names it.
    void drawPlot(const std::vector<QPoint>& corners) {
        for (const QPoint& corner : corners) click(corner);
        ASSERT_EQ(ws->document().points.size(), corners.size());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(2, 1));
        QLineEdit* field = nullptr;
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
            return (field = testing::findKeyed<QLineEdit>(QStringLiteral("dag-text"))) != nullptr;
        }));
        field->setText(QStringLiteral("৭"));
        auto* save = testing::findKeyed<QPushButton>(QStringLiteral("dag-save"));
        ASSERT_NE(save, nullptr);
        save->click();
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return ws->document().mainPlotDagNumber == std::optional<std::string>("৭"); }));
        quillmark::testing::pumpTurns(3);
    }

    CanvasPoint planAt(QPoint screenPoint) const {
        return ViewTransform::ofWorkspace(*ws).toPlan(
            {double(screenPoint.x()), double(screenPoint.y())});
    }
};

using testing::changedBox;
using testing::changedNear;
using testing::colourNear;
using testing::tintedNear;

TEST_F(FreeformDividerLayersUse, ATextIsPaintedWhereItStands) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const QImage before = painted();
    // The text tool of the palette writes this record.
    const CanvasPoint anchor = planAt({550, 300});
    ws->applyChange([&](ProjectDocument& d) {
        CustomText text;
        text.id = "T1";
        text.text = "রাস্তা";
        text.x = anchor.x;
        text.y = anchor.y;
        text.color = "#b91c1c";
        text.scaleWithPlan = false;
        d.customTexts.push_back(text);
    });
    const QImage after = painted();
    const QRect box = changedBox(before, after);
    ASSERT_FALSE(box.isEmpty()) << "the text changed no pixel";
    EXPECT_TRUE(box.contains(QPoint(550, 300)) || changedNear(before, after, {550, 300}, 8));
    // An 18-unit text is a few tens of pixels, not the canvas.
    EXPECT_LT(box.width(), 160);
    EXPECT_LT(box.height(), 60);
    EXPECT_TRUE(colourNear(after, {550, 300}, 12, QColor(0xB9, 0x1C, 0x1C), 90));

    // Selected with the annotation tool's state, it gets its dashed frame.
    WorkspaceUiState& ui = workspaceUiStateOf(*ws);
    ui.selectedTextIds = {"T1"};
    ui.primaryTextId = "T1";
    CanvasSelection selection;
    selection.kind = "text";
    selection.id = "T1";
    ws->setSelection(selection);
    const QImage framed = painted();
    EXPECT_TRUE(tintedNear(framed, {550, 300}, 60, QColor(0x4F, 0x46, 0xE5)))
        << "no selection frame";
}

TEST_F(FreeformDividerLayersUse, ACadLineDrawnWithTheLineCommandIsPainted) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_TRUE(ws->hasCommand("annotations.startLine"));
    ws->runCommand("annotations.startLine", canvas);
    quillmark::testing::pumpTurns(2);
    ASSERT_NE(ws->activeTool(), nullptr);
    ASSERT_EQ(ws->activeTool()->id(*ws), "cad-line");
    const QImage before = painted();
    click({300, 520});
    click({700, 520});
    ASSERT_EQ(ws->document().cadLines.size(), 1u);
    key(Qt::Key_Escape);
    // The pointer rests away from the line, so only the line and its caption are new.
    const QImage after = painted();
    const QRect box = changedBox(before, after);
    ASSERT_FALSE(box.isEmpty());
    for (int x : {330, 420, 600, 680}) {
        EXPECT_TRUE(tintedNear(after, {x, 520}, 2, QColor(0xEF, 0x44, 0x44))) << x;
    }
    EXPECT_GE(box.left(), 280);
    EXPECT_LE(box.right(), 720);
    EXPECT_GE(box.top(), 480);
    EXPECT_LE(box.bottom(), 560);
    // While drawing, the line's ends show as dots with the move tool only; a selected end gets
    // its grab handle up and to the right.
    const QColor red(0xEF, 0x44, 0x44);
    EXPECT_FALSE(tintedNear(after, {700, 523}, 0, red));
    ws->setToolMode(std::string("move"));
    quillmark::testing::pumpTurns(2);
    const QImage moving = painted();
    EXPECT_TRUE(tintedNear(moving, {700, 522}, 0, red)) << "no end dot";
    CanvasSelection end;
    end.kind = "cad-vertex";
    end.id = "p2";
    end.index = 0;
    ws->setSelection(end);
    const QImage handled = painted();
    EXPECT_TRUE(colourNear(handled, {726 + 6, 494 + 6}, 1, QColor(0x10, 0xB9, 0x81), 40))
        << "no grab handle";
    end.index = 3;  // past the last line
    ws->setSelection(end);
    EXPECT_FALSE(colourNear(painted(), {726 + 6, 494 + 6}, 1, QColor(0x10, 0xB9, 0x81), 40));
}

TEST_F(FreeformDividerLayersUse, ABoundaryFoundWithBoAndItsDimensionsArePainted) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{250, 200}, {650, 200}, {650, 500}, {250, 500}}));
    ws->updateSettings([](WorkspaceSettings& s) { s.autoDimensionOnBoundary = true; });
    ASSERT_TRUE(ws->hasCommand("annotations.startBoundary"));
    ws->runCommand("annotations.startBoundary", canvas);
    quillmark::testing::pumpTurns(2);
    ASSERT_EQ(ws->activeTool()->id(*ws), "cad-boundary");
    const QImage before = painted();
    click({450, 350});
    // The found area shows as the green preview before it is kept.
    const QImage preview = painted();
    EXPECT_TRUE(tintedNear(preview, {450, 200}, 3, QColor(0x10, 0xB9, 0x81)))
        << "no preview outline";
    key(Qt::Key_Return);
    ASSERT_EQ(ws->document().cadBoundaries.size(), 1u);
    ASSERT_FALSE(ws->document().dimensions.empty());
    key(Qt::Key_Escape);
    const QImage after = painted();
    // Inside the plot the faint red fill and the caption at its middle.
    EXPECT_TRUE(changedNear(before, after, {350, 300}, 0)) << "no fill";
    EXPECT_TRUE(colourNear(after, {450, 350}, 30, QColor(0xDC, 0x26, 0x26), 60)) << "no caption";
    // The dimensions stand off the sides, outside the plot.
    bool dimensionOutside = false;
    for (int y = 140; y < 200 && !dimensionOutside; ++y)
        dimensionOutside = changedNear(before, after, {450, y}, 0);
    for (int y = 500; y < 560 && !dimensionOutside; ++y)
        dimensionOutside = changedNear(before, after, {450, y}, 0);
    EXPECT_TRUE(dimensionOutside) << "no dimension line beside a side";
    // Far from the plot nothing changes.
    const QRect box = changedBox(before, after);
    EXPECT_GE(box.left(), 180);
    EXPECT_LE(box.right(), 720);
    EXPECT_GE(box.top(), 130);
    EXPECT_LE(box.bottom(), 570);
}

TEST_F(FreeformDividerLayersUse, AStoredDimensionIsPaintedWithItsTextAndSelectedHandles) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const QImage before = painted();
    const CanvasPoint a = planAt({300, 400});
    const CanvasPoint b = planAt({700, 400});
    ws->applyChange([&](ProjectDocument& d) {
        DimensionItem item;
        item.id = "D1";
        item.p1.x = a.x;
        item.p1.y = a.y;
        item.p2.x = b.x;
        item.p2.y = b.y;
        // 30 pixels above the measured segment (the normal of a left-to-right line points down).
        item.offset = -30 / ws->zoom();
        item.customText = "৪০ ফুট";
        d.dimensions.push_back(item);
    });
    const QImage after = painted();
    const QRect box = changedBox(before, after);
    ASSERT_FALSE(box.isEmpty()) << "the dimension changed no pixel";
    // The dimension line at 370, the extension lines down to near 400.
    EXPECT_TRUE(changedNear(before, after, {400, 370}, 1));
    EXPECT_TRUE(changedNear(before, after, {300, 390}, 1));
    EXPECT_FALSE(changedNear(before, after, {500, 450}, 10));
    EXPECT_GE(box.top(), 330);
    EXPECT_LE(box.bottom(), 405);
    EXPECT_GE(box.left(), 285);
    EXPECT_LE(box.right(), 715);

    CanvasSelection selection;
    selection.kind = "dimension";
    selection.id = "D1";
    ws->setSelection(selection);
    const QImage selected = painted();
    EXPECT_TRUE(tintedNear(selected, {300, 400}, 7, QColor(0x06, 0xB6, 0xD4)));
    EXPECT_TRUE(tintedNear(selected, {500, 370}, 7, QColor(0x4F, 0x46, 0xE5)));
}

TEST_F(FreeformDividerLayersUse, AMouzaPlotTracedWithBoIsPaintedInRed) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // Lines drawn over the map close an area; BO while tracing turns it into a mouza plot.
    ASSERT_TRUE(ws->hasCommand("annotations.startLine"));
    ws->runCommand("annotations.startLine", canvas);
    quillmark::testing::pumpTurns(2);
    for (const QPoint& p :
         std::vector<QPoint>{{300, 220}, {600, 220}, {600, 460}, {300, 460}, {300, 220}})
        click(p);
    ASSERT_EQ(ws->document().cadLines.size(), 4u);
    key(Qt::Key_Escape);
    // Tracing a map: the area the lines close becomes a mouza plot.
    ws->applyChange([](ProjectDocument& d) { d.mouzaTraceMode = true; });
    ws->runCommand("annotations.startBoundary", canvas);
    quillmark::testing::pumpTurns(2);
    click({450, 340});
    key(Qt::Key_Return);
    ASSERT_EQ(ws->document().mouzaPlots.size(), 1u);
    key(Qt::Key_Escape);
    // Without the lines, the traced plot alone is on the canvas.
    ws->applyChange([](ProjectDocument& d) { d.cadLines.clear(); });
    const QImage traced = painted();
    // With the trace tool its corners are handles, hidden while a trace is open.
    ws->setToolMode(std::string("mouza-trace"));
    quillmark::testing::pumpTurns(2);
    ASSERT_EQ(ws->activeTool()->id(*ws), "mouza-trace");
    ws->applyChange([](ProjectDocument& d) { d.polylineCommandActive = false; });
    const QImage withHandles = painted();
    EXPECT_TRUE(colourNear(withHandles, {301, 221}, 0, QColor(0xEF, 0x44, 0x44), 60));
    ws->applyChange([](ProjectDocument& d) { d.polylineCommandActive = true; });
    const QImage tracing = painted();
    EXPECT_FALSE(colourNear(tracing, {301, 221}, 0, QColor(0xEF, 0x44, 0x44), 60));
    ws->applyChange([](ProjectDocument& d) {
        d.polylineCommandActive = false;
        d.mouzaTraceMode = false;
    });
    const QImage hidden = painted();
    // Outside tracing and the partition phase the plot is not shown; tracing, it is.
    EXPECT_TRUE(tintedNear(traced, {380, 220}, 2, QColor(0xEF, 0x44, 0x44)));
    EXPECT_TRUE(tintedNear(traced, {600, 340}, 2, QColor(0xEF, 0x44, 0x44)));
    EXPECT_FALSE(tintedNear(hidden, {380, 220}, 2, QColor(0xEF, 0x44, 0x44)));
    const QRect box = changedBox(hidden, traced);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), 250);
    EXPECT_LE(box.right(), 650);
    EXPECT_GE(box.top(), 170);
    EXPECT_LE(box.bottom(), 510);
}

TEST_F(FreeformDividerLayersUse, AnOpenTraceShowsTheAreaItWouldEnclose) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // The trace tool's polyline, as it stands after three taps on the map.
    ws->applyChange([&](ProjectDocument& d) {
        for (const QPoint& at : std::vector<QPoint>{{300, 200}, {600, 200}, {450, 440}}) {
            const CanvasPoint p = planAt(at);
            BoundaryPoint point;
            point.x = p.x;
            point.y = p.y;
            d.points.push_back(point);
        }
        d.mouzaTraceMode = true;
        d.polylineCommandActive = true;
    });
    const QColor indigo(0x4F, 0x46, 0xE5);
    const QPoint middle(450, 280);
    EXPECT_TRUE(colourNear(painted(), middle, 16, indigo, 60)) << "no live area";
    ws->updateSettings([](WorkspaceSettings& s) { s.liveDrawingArea = false; });
    EXPECT_FALSE(colourNear(painted(), middle, 16, indigo, 60));
}

TEST_F(FreeformDividerLayersUse, TheMapUnderTheDrawingAndItsCalibrationPointsArePainted) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const QImage before = painted();
    const CanvasPoint topLeft = planAt({200, 150});
    const CanvasPoint bottomRight = planAt({600, 450});
    // The map upload writes the layer and opens its source.
    ws->applyChange([&](ProjectDocument& d) {
        MapLayer layer;
        layer.id = "map-1";
        layer.mediaType = "image/png";
        MapPlacement place;
        place.x = topLeft.x;
        place.y = topLeft.y;
        place.width = bottomRight.x - topLeft.x;
        place.height = bottomRight.y - topLeft.y;
        layer.placement = place;
        d.mapDocuments.push_back(layer);
    });
    // Not open yet: a faint frame, without a note.
    const QImage pending = painted();
    const QColor frame(0x08, 0x91, 0xB2);
    bool framed = false;
    for (int y = 290; y <= 310 && !framed; ++y) framed = tintedNear(pending, {200, y}, 1, frame);
    EXPECT_TRUE(framed) << "no placeholder frame";
    EXPECT_TRUE(changedNear(before, pending, {400, 250}, 0)) << "no faint fill";
    const QColor note(0x4A, 0x5A, 0x70);
    EXPECT_FALSE(colourNear(pending, {400, 300}, 30, note, 60));
    // A file that could not be restored says so.
    mapUnderlayOf(*ws).failedLayerIds.insert("map-1");
    ws->repaint().notifyListeners();
    EXPECT_TRUE(colourNear(painted(), {400, 300}, 30, note, 60)) << "no missing-source note";
    mapUnderlayOf(*ws).failedLayerIds.clear();
    mapUnderlayOf(*ws).sources["map-1"] =
        std::make_shared<SolidMapSource>(QColor(0xE8, 0xDC, 0xC0));
    ws->repaint().notifyListeners();
    const QImage opened = painted();
    EXPECT_TRUE(colourNear(opened, {407, 257}, 0, QColor(0xE8, 0xDC, 0xC0), 24));
    EXPECT_FALSE(colourNear(opened, {700, 550}, 3, QColor(0xE8, 0xDC, 0xC0), 24));
    const QRect box = changedBox(before, opened);
    EXPECT_GE(box.left(), 195);
    EXPECT_LE(box.right(), 605);

    // "Manual Calibration" takes two taps on the map; both are numbered on the canvas.
    ASSERT_TRUE(ws->hasCommand("maps.calibrate"));
    ws->runCommand("maps.calibrate", canvas);
    quillmark::testing::pumpTurns(3);
    ASSERT_TRUE(mapUnderlayOf(*ws).calibration.has_value());
    const QPoint first = screenAt(topLeft.x + (bottomRight.x - topLeft.x) * 0.25,
                                  topLeft.y + (bottomRight.y - topLeft.y) * 0.5);
    const QPoint second = screenAt(topLeft.x + (bottomRight.x - topLeft.x) * 0.75,
                                   topLeft.y + (bottomRight.y - topLeft.y) * 0.5);
    const QImage unpicked = painted();
    click(first);
    click(second);
    ASSERT_TRUE(mapUnderlayOf(*ws).calibration->second.has_value());
    const QImage picked = painted();
    const QColor teal(0x08, 0x91, 0xB2);
    // A ring of radius 6 round each pick, the dashed line between them.
    EXPECT_TRUE(tintedNear(picked, first + QPoint(6, 0), 1, teal));
    EXPECT_TRUE(tintedNear(picked, second + QPoint(-6, 0), 1, teal));
    const QPoint middle = (first + second) / 2;
    bool dashed = false;
    for (int dx = -12; dx <= 12 && !dashed; ++dx)
        dashed = tintedNear(picked, middle + QPoint(dx, 0), 1, teal);
    EXPECT_TRUE(dashed);
    EXPECT_FALSE(tintedNear(unpicked, first + QPoint(6, 0), 1, teal));

    // A finished check shows the layer's two check points where the map now lies, in violet.
    ws->applyChange([](ProjectDocument& d) {
        MapCalibration calibration;
        CalibrationCheck check;
        check.controlPoints = {CalibrationPoint{0.1, 0.2}, CalibrationPoint{0.9, 0.8}};
        calibration.verification = check;
        d.mapDocuments[0].calibration = calibration;
    });
    MapCalibrationRun& run = *mapUnderlayOf(*ws).calibration;
    run.verifying = true;
    run.phase = CalPhase::result;
    ws->repaint().notifyListeners();
    const MapPlacement place = *ws->document().mapDocuments[0].placement;
    const QPoint checkFirst = screenAt(place.x + 0.1 * place.width, place.y + 0.2 * place.height);
    const QImage checked = painted();
    const QColor violet(0x7C, 0x3A, 0xED);
    EXPECT_TRUE(tintedNear(checked, checkFirst + QPoint(6, 0), 1, violet)) << "no check point";
    EXPECT_FALSE(tintedNear(checked, first + QPoint(6, 0), 1, violet));
}

TEST_F(FreeformDividerLayersUse, TheCornerThePartitionToolSelectsIsMarked) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ws->loadDocument(readProjectDocument(Json::parse(R"({
        "points": [{"x":0,"y":0},{"x":60,"y":0},{"x":60,"y":40},{"x":0,"y":40}],
        "subPlots": [
          {"id": "a", "points": [{"x":0,"y":0},{"x":30,"y":0},{"x":30,"y":40},{"x":0,"y":40}]},
          {"id": "b", "points": [{"x":30,"y":0},{"x":60,"y":0},{"x":60,"y":40},{"x":30,"y":40}]}]
    })")));
    ws->setPhase(P::partition);
    quillmark::testing::pumpTurns(4);
    ws->setView(8, 200, 150);
    ws->setToolMode(std::string("partition"));
    quillmark::testing::pumpTurns(2);
    ASSERT_NE(ws->activeTool(), nullptr);
    ASSERT_EQ(ws->activeTool()->id(*ws), "partition");
    const QPoint corner = screenAt(60, 40);
    const QColor red(0xEF, 0x44, 0x44);
    // A click inside the right plot selects it, a click on its corner selects the corner.
    click(screenAt(45, 20));
    const QImage plotSelected = painted();
    EXPECT_FALSE(colourNear(plotSelected, corner, 1, red, 40));
    click(corner);
    const QImage cornerSelected = painted();
    ASSERT_TRUE(partitionGroupStateOf(*ws).selectedVertex.has_value());
    EXPECT_TRUE(colourNear(cornerSelected, corner, 1, red, 40)) << "no red corner mark";
    // The other corners stay unmarked.
    EXPECT_FALSE(colourNear(cornerSelected, screenAt(30, 0), 1, red, 40));
    const QRect box = changedBox(plotSelected, cornerSelected);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(box.contains(corner));

    // Dragged, the corner has its card beside it; let go, the card is gone.
    ws->updateSettings([](WorkspaceSettings& settings) { settings.pointsLocked = false; });
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(canvas, corner + QPoint(-10, -4));
    QTest::mouseMove(canvas, corner + QPoint(-24, -10));
    quillmark::testing::pumpTurns(2);
    const QImage dragging = painted();
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, corner + QPoint(-24, -10));
    quillmark::testing::pumpTurns(2);
    const QImage dropped = painted();
    // The card is a dark box off to the side, kept clear of the corner.
    auto darkPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < 260; ++y)
            for (int x = 720; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qRed(c) + qGreen(c) + qBlue(c) < 200) ++count;
            }
        return count;
    };
    EXPECT_GT(darkPixels(dragging), 2000) << "no card while the corner is dragged";
    EXPECT_LT(darkPixels(dropped), 50);

    // A side length change waiting for its moving end shows the two ends and the way out.
    pendingSideEditOf(*ws) = PendingSideEdit{1, 0, 25};
    ws->repaint().notifyListeners();
    const QImage asking = painted();
    EXPECT_TRUE(
        colourNear(asking, screenAt(60, 0) + QPoint(10, 3), 1, QColor(0xF5, 0x9E, 0x0B), 40))
        << "no badge at the side's end";
    EXPECT_TRUE(colourNear(asking, screenAt(45, 0) + QPoint(7, 4), 1, QColor(0x64, 0x74, 0x8B), 40))
        << "no cancel badge at the side's middle";
    EXPECT_FALSE(
        colourNear(dropped, screenAt(60, 0) + QPoint(10, 3), 1, QColor(0xF5, 0x9E, 0x0B), 40));
}

TEST_F(FreeformDividerLayersUse, ADividedPlotWithItsAnnotationsIsPaintedForALook) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ws->loadDocument(readProjectDocument(Json::parse(R"({
        "points": [{"x":0,"y":0},{"x":60,"y":0},{"x":60,"y":40},{"x":0,"y":40}],
        "mainPlotDagNumber": "১২",
        "subPlots": [
          {"id": "a", "label": "ক", "points": [{"x":0,"y":0},{"x":30,"y":0},{"x":30,"y":40},{"x":0,"y":40}]},
          {"id": "b", "label": "খ", "points": [{"x":30,"y":0},{"x":60,"y":0},{"x":60,"y":40},{"x":30,"y":40}]}],
        "customTexts": [{"id": "t", "text": "উত্তর দিক", "x": 15, "y": -8, "color": "#7c2d12"}],
        "dimensions": [{"id": "d", "type": "aligned", "p1": {"x":0,"y":40}, "p2": {"x":60,"y":40},
                        "offset": 6}],
        "cadLines": [{"id": "l", "p1": {"x":-10,"y":-5}, "p2": {"x":-10,"y":45}, "color": "#2563eb"}],
        "mouzaPlots": [{"id": "m", "label": "দাগ ৩৪", "area": 2400,
                        "points": [{"x":70,"y":0},{"x":100,"y":0},{"x":100,"y":40},{"x":70,"y":40}]}],
        "selectedMouzaPlotIds": ["m"]
    })")));
    ws->setPhase(P::partition);
    quillmark::testing::pumpTurns(4);
    // The whole drawing in view: 60 + 40 feet wide beside the CAD line.
    ws->setView(6, 150, 200);
    const QImage image = painted();
    // The pictures are kept only where QM_LAYERS_SHOT asks; otherwise they go with the test.
    const QByteArray path = qgetenv("QM_LAYERS_SHOT");
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    const QString file = path.isEmpty() ? shots.filePath(QStringLiteral("quillmark-layers.png"))
                                        : QString::fromLocal8Bit(path);
    ASSERT_TRUE(image.save(file)) << file.toStdString();
    const QColor background = QColor::fromRgb(image.pixel(image.width() - 20, image.height() - 20));
    auto at = [&](double x, double y) { return screenAt(x, y); };
    // The CAD line in its own blue.
    EXPECT_TRUE(tintedNear(image, at(-10, 8), 2, QColor(0x25, 0x63, 0xEB)));
    // The traced plot's red outline on its right side.
    EXPECT_TRUE(tintedNear(image, at(100, 34), 2, QColor(0xEF, 0x44, 0x44)));
    // The dimension 6 feet below the bottom side (the normal of a left-to-right line).
    EXPECT_NE(image.pixel(at(10, 46)), background.rgb());
    // The text above the plot in its colour.
    EXPECT_TRUE(colourNear(image, at(15, -8), 14, QColor(0x7C, 0x2D, 0x12), 90));
    // Between the sub-plots the dividing side.
    // The sub-plots are filled.
    EXPECT_NE(image.pixel(at(15, 30)), background.rgb());
    EXPECT_NE(image.pixel(at(45, 30)), background.rgb());
    std::printf("layers picture: %s\n", file.toStdString().c_str());

    // The printed drawing has the same annotations, fitted into its page.
    QImage page(800, 560, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        paintFreeformForExport(*ws, painter, QSizeF(800, 560), 1, 1, true, 1);
    }
    const ViewTransform fit = freeformPrintFit(*ws, QSizeF(800, 560));
    auto onPage = [&](double x, double y) {
        const CanvasPoint p = fit.toScreen({x, y});
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    };
    const QString pageFile =
        QString(file).replace(QStringLiteral(".png"), QStringLiteral("-print.png"));
    page.save(pageFile);
    EXPECT_TRUE(colourNear(page, onPage(-10, 8), 2, QColor(0x25, 0x63, 0xEB), 200))
        << "no CAD line in print";
    EXPECT_TRUE(colourNear(page, onPage(100, 34), 2, QColor(0xEF, 0x44, 0x44), 200))
        << "no traced plot in print";
    EXPECT_TRUE(colourNear(page, onPage(15, -8), 14, QColor(0x7C, 0x2D, 0x12), 90))
        << "no text in print";
}

}  // namespace
}  // namespace quillmark::freeform
