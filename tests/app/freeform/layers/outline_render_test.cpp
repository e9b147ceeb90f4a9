// The outline layers painted through the canvas painter into an image and sampled: the outline
// and its fill by phase, the curved side's guides, the corner handles and the corner card, the
// side captions, the grid and rulers, the measurement overlay and the main plot caption.

#include <algorithm>

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/grid_layers.h"
#include "freeform/layers/main_caption_layer.h"
#include "freeform/layers/measurement_layer.h"
#include "freeform/layers/outline_boundary_layer.h"
#include "freeform/layers/side_caption_layer.h"
#include "freeform/layers/side_dimension_layer.h"
#include "freeform/layers/vertex_handle_layer.h"
#include "freeform/wizard/calculation_step.h"
#include "outline_test_support.h"

namespace quillmark::freeform {
namespace {

using outlinetest::boxAround;
using outlinetest::countNear;
using outlinetest::OutlineHarness;
using outlinetest::over;
using outlinetest::pixelNear;
using outlinetest::px;
using outlinetest::rectangleDocument;

const QColor kBackground = QColor::fromRgba(kCanvasBackground);
const QColor kLine = QColor::fromRgb(0xEF, 0x44, 0x44);
const QColor kViolet = QColor::fromRgb(0x7C, 0x3A, 0xED);

// Captions keep their pixel size at every zoom in these tests.
void fixedLabels(FreeformWorkspace& ws) {
    ws.mutableSettings().annotationScaleMode = "fixed";
}

TEST(OutlineLayers, InstalledIntoTheirGroupsWithTheirOrders) {
    OutlineHarness h;
    struct Expect {
        const char* id;
        double order;
    };
    const Expect expected[] = {{"grid", kGridLayerOrder},
                               {"ruler", kRulerLayerOrder},
                               {"boundary", kBoundaryLayerOrder},
                               {"vertex-handles", kVertexHandleLayerOrder},
                               {"measurement-overlay", kMeasurementOverlayLayerOrder},
                               {"side-captions", kSideCaptionLayerOrder},
                               {"main-plot-caption", kMainPlotCaptionLayerOrder}};
    const auto& layers = h.ws().layers();
    for (const Expect& e : expected) {
        const auto it = std::find_if(layers.begin(), layers.end(),
                                     [&](const CanvasLayer& l) { return l.id == e.id; });
        ASSERT_NE(it, layers.end()) << e.id;
        EXPECT_EQ(it->order, e.order) << e.id;
    }
    // Exports leave out the handles and the rulers; the magnifier only the rulers.
    EXPECT_GE(kVertexHandleLayerOrder, 900);
    EXPECT_LT(kVertexHandleLayerOrder, 1000);
    EXPECT_GE(kRulerLayerOrder, 1000);
    for (const double order : {kGridLayerOrder, kBoundaryLayerOrder, kMeasurementOverlayLayerOrder,
                               kSideCaptionLayerOrder, kMainPlotCaptionLayerOrder}) {
        EXPECT_LT(order, 900);
    }
    const auto groups = freeformCommandGroups();
    installOutlineLayers(groups);
    const auto has = [&](const char* group, const char* id) {
        const auto layersOf = featureGroupNamed(groups, group)->canvasLayers();
        return std::any_of(layersOf.begin(), layersOf.end(),
                           [&](const CanvasLayer& l) { return l.id == id; });
    };
    EXPECT_TRUE(has("base", "grid"));
    EXPECT_TRUE(has("drawing", "boundary"));
    EXPECT_TRUE(has("measurement", "side-captions"));
    EXPECT_TRUE(has("result", "main-plot-caption"));
}

TEST(BoundaryLayer, WhileDrawingTheOutlineStaysOpenWithoutFill) {
    OutlineHarness h;
    h.load(rectangleDocument(), FreeformWorkflow::drawing);
    const QImage image = h.render();
    // Side 1 (x = 30) in the line colour.
    EXPECT_GT(countNear(image, boxAround(px(30, 20), 2), kLine, 40), 0);
    // No fill while drawing.
    EXPECT_TRUE(pixelNear(image, px(25, 20), kBackground, 1));
    // The open outline runs straight along the curved side; the closing side 3 (x = 0) is
    // dashed: 6 pixels on, 5 off from corner 3 upwards.
    EXPECT_GT(countNear(image, boxAround(px(15, 0), 2), kLine, 40), 0);
    const QColor dash = over(kLine, 0.55);
    int onDash = 0;
    int offDash = 0;
    for (int y = 220 - 1; y > 60; --y) {
        const bool coloured = countNear(image, QRect(39, y, 3, 1), dash, 30) > 0;
        (coloured ? onDash : offDash) += 1;
    }
    EXPECT_GT(onDash, 40);
    EXPECT_GT(offDash, 40);

    // With the polyline command off the outline is closed (still without fill).
    h.ws().applyChange([](ProjectDocument& d) { d.polylineCommandActive = false; });
    const QImage closed = h.render();
    for (int y = 70; y < 210; y += 7) {
        EXPECT_GT(countNear(closed, QRect(39, y, 3, 1), kLine, 40), 0) << y;
    }
    EXPECT_TRUE(pixelNear(closed, px(25, 20), kBackground, 1));
}

TEST(BoundaryLayer, ClosedAndFilledOnceMeasuringWithTheCurvedSideFollowed) {
    OutlineHarness h;
    fixedLabels(h.ws());
    h.load(rectangleDocument(), FreeformWorkflow::inputting);
    const QImage image = h.render();
    EXPECT_TRUE(pixelNear(image, px(25, 20), over(kLine, 0.045), 2));
    // The closing side is solid now.
    for (int y = 70; y < 210; y += 7) {
        EXPECT_GT(countNear(image, QRect(39, y, 3, 1), kLine, 40), 0) << y;
    }
    // The curved side bulges up to 4 units above the chord and is highlighted in violet; at
    // x = 5 the arc lies 2.29 units up.
    EXPECT_GT(countNear(image, boxAround(px(5, -2.29), 2), kViolet, 50), 0);
    // Its dashed chord runs along y = 0, inside the filled segment: dashes of 5 with gaps of 4,
    // grey over the fill (the thin line shares two pixel rows).
    const QColor fill = over(kLine, 0.045);
    int dashPixels = 0;
    int gapPixels = 0;
    for (int x = int(px(2, 0).x()); x < int(px(12, 0).x()); ++x) {
        const QColor c = image.pixelColor(x, 59);
        const bool grey = c.red() < fill.red() - 30 && std::abs(c.blue() - c.red()) < 12;
        (grey ? dashPixels : gapPixels) += 1;
    }
    EXPECT_GT(dashPixels, 10);
    EXPECT_GT(gapPixels, 8);
}

TEST(BoundaryLayer, HiddenInTheStartPhaseAndThinLinesStayVisible) {
    {
        OutlineHarness h;
        h.load(rectangleDocument(), FreeformWorkflow::start);
        const QImage image = h.render();
        EXPECT_EQ(countNear(image, boxAround(px(30, 20), 3), kLine, 40), 0);
        EXPECT_EQ(countNear(image, boxAround(px(30, 40), 8), Qt::white, 3), 0);
    }
    {
        OutlineHarness h;
        h.load(rectangleDocument(0), FreeformWorkflow::result);
        h.ws().mutableSettings().lineThicknessScale = 0.1;
        h.ws().mutableSettings().mainLineColor = "#0000ff";
        const QImage image = h.render();
        EXPECT_GT(countNear(image, boxAround(px(30, 20), 2), Qt::blue, 90), 0);
        EXPECT_EQ(countNear(image, boxAround(px(30, 20), 2), kLine, 40), 0);
    }
}

TEST(VertexHandleLayer, HandlesByPhaseAndSelection) {
    struct Case {
        FreeformWorkflow phase;
        std::optional<int> selected;
        double ring;  // radius of the ring at corner 2
        QColor ringColour;
    };
    const Case cases[] = {
        {FreeformWorkflow::drawing, std::nullopt, 5.5, kLine},
        {FreeformWorkflow::inputting, std::nullopt, 3.6, kLine},
        {FreeformWorkflow::drawing, 2, 8.0, QColor::fromRgb(0x25, 0x63, 0xEB)},
    };
    for (const Case& c : cases) {
        OutlineHarness h;
        h.load(rectangleDocument(), c.phase);
        if (c.selected) h.ws().setSelection({"vertex", std::nullopt, c.selected});
        const QImage image = h.render();
        const QPointF corner = px(30, 40);
        // White inside, the ring on its radius (to the lower right, away from the outline).
        EXPECT_TRUE(pixelNear(image, corner + QPointF(-1.5, 1.5), Qt::white, 3));
        const QPointF onRing = corner + QPointF(c.ring * 0.7071, c.ring * 0.7071);
        EXPECT_GT(countNear(image, boxAround(onRing, 1), c.ringColour, 70), 0)
            << int(c.phase) << " " << c.ring;
    }
}

TEST(VertexHandleLayer, FirstPointDotNamesAndTheCurvePencil) {
    OutlineHarness h;
    h.load(rectangleDocument(), FreeformWorkflow::drawing);
    h.ws().mutableSettings().showPointNames = true;
    QImage image = h.render();
    // The first point carries a small dot in the line colour while drawing.
    EXPECT_GT(countNear(image, boxAround(px(0, 0), 1), kLine, 40), 0);
    // Names sit 9 px right and up of each corner.
    EXPECT_GT(countNear(image, boxAround(px(30, 40) + QPointF(9, -9), 5),
                        QColor::fromRgb(0x33, 0x41, 0x55), 60),
              0);
    // The pencil handle of the curved side sits on its middle (the apex, 4 up) in violet.
    EXPECT_GT(countNear(image, boxAround(px(15, -4) + QPointF(10, 0), 1), kViolet, 60), 0);

    h.ws().setPhase(FreeformWorkflow::result);
    image = h.render();
    EXPECT_EQ(countNear(image, boxAround(px(15, -4) + QPointF(10, 0), 1), kViolet, 60), 0);

    h.ws().setPhase(FreeformWorkflow::drawing);
    h.ws().mutableSettings().pointViewMode = "hidden";
    image = h.render();
    EXPECT_FALSE(pixelNear(image, px(30, 40) + QPointF(-1.5, 1.5), Qt::white, 3));
}

TEST(VertexHandleLayer, TheCornerCardShowsWhileTheMoveToolDragsASelectedCorner) {
    for (const bool dragging : {false, true}) {
        quillmark::testing::ensureApp();
        CommandGroupList groups = freeformCommandGroups();
        installOutlineLayers(groups);
        auto move = featureToolOf(groups, "move");
        ASSERT_TRUE(move);
        move->spec().showsPrecisionLoupe = [dragging](const FreeformWorkspace&) { return dragging; };
        FreeformWorkspaceOptions options;
        options.idSeed = 3;
        options.autosaveDelay = std::chrono::milliseconds(600000);
        FreeformWorkspace ws(groups, std::make_shared<MemoryProjectStore>(), options);
        ws.mutableSettings().showGridBg = false;
        ws.loadDocument(rectangleDocument(), FreeformWorkflow::drawing);
        ws.setView(outlinetest::kZoom, outlinetest::kPanX, outlinetest::kPanY);
        ws.setToolMode("move");
        ws.setSelection({"vertex", std::nullopt, 2});
        QImage image(240, 300, QImage::Format_ARGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        paintFreeformCanvas(ws, painter,
                            {outlinetest::kZoom, outlinetest::kPanX, outlinetest::kPanY}, false,
                            {240, 300});
        painter.end();
        ws.dispose();
        // Corner 2 is on the right half, so the card starts at max(10, 240 - 224) = 16.
        const QColor card = over(QColor::fromRgb(0x0F, 0x17, 0x2A), 242 / 255.0);
        EXPECT_EQ(pixelNear(image, {200, 128}, card, 3), dragging);
        // The side to the previous corner is drawn over in blue.
        const QColor side = image.pixelColor(int(px(30, 30).x()), int(px(30, 30).y()));
        EXPECT_EQ(side.blue() > side.red(), dragging) << side.name().toStdString();
    }
}

TEST(SideCaptionLayer, MissingSidesReadTapInRedAndMeasuredOnesInDarkText) {
    OutlineHarness h;
    fixedLabels(h.ws());
    h.load(rectangleDocument(), FreeformWorkflow::inputting);
    // Side 1's caption sits outside the right side: 14 px plus 0.58 x 10 px from its middle.
    const QPointF caption = px(30, 20) + QPointF(14 + 5.8, 0);
    QImage image = h.render();
    EXPECT_GT(countNear(image, boxAround(caption, 10), kLine, 40), 5);
    EXPECT_EQ(countNear(image, boxAround(caption, 10), QColor::fromRgb(0x11, 0x18, 0x27), 40), 0);

    h.ws().applyChange([](ProjectDocument& d) { d.numericInputs["side_1"] = 40; });
    image = h.render();
    EXPECT_EQ(countNear(image, boxAround(caption, 10), kLine, 40), 0);
    EXPECT_GT(countNear(image, boxAround(caption, 30), QColor::fromRgb(0x11, 0x18, 0x27), 40), 5);

    // Selecting its measurement puts it on an indigo box with a border.
    h.ws().setSelection({"input", std::string("side_1"), std::nullopt});
    image = h.render();
    EXPECT_GT(countNear(image, boxAround(caption, 30), QColor::fromRgb(0x4F, 0x46, 0xE5), 40), 5);

    // The unmeasured curved side reads "h Tap" in red halfway between chord and apex.
    EXPECT_GT(countNear(image, boxAround(px(15, -2), 8), kLine, 40), 3);
}

TEST(SideCaptionLayer, NotPaintedInDimensionModeOrBeforeMeasuring) {
    OutlineHarness h;
    fixedLabels(h.ws());
    const QPointF caption = px(30, 20) + QPointF(19.8, 0);
    h.load(rectangleDocument(), FreeformWorkflow::drawing);
    EXPECT_EQ(countNear(h.render(), boxAround(caption, 10), kLine, 40), 0);
    h.ws().setPhase(FreeformWorkflow::inputting);
    h.ws().mutableSettings().mainEdgeMeasurementMode = "dimension";
    EXPECT_EQ(countNear(h.render(), boxAround(caption, 10), kLine, 40), 0);
}

TEST(GridAndRulers, FollowTheirSettingsAndTheRulersStayOutOfTheMagnifier) {
    OutlineHarness h;
    h.load(rectangleDocument(), FreeformWorkflow::drawing);
    const QColor gridTint = over(QColor::fromRgb(0x25, 0x63, 0xEB), 18 / 255.0);
    // Grid lines every 10 units at zoom 4: plan x = 40 is canvas x = 200.
    EXPECT_EQ(countNear(h.render(), QRect(199, 10, 3, 1), gridTint, 2), 0);
    h.ws().mutableSettings().showGridBg = true;
    QImage image = h.render();
    EXPECT_GT(countNear(image, QRect(199, 10, 3, 1), gridTint, 2), 0);
    EXPECT_TRUE(pixelNear(image, {205, 10}, kBackground, 1));

    h.ws().mutableSettings().showGridBg = false;
    h.ws().mutableSettings().showRuler = true;
    image = h.render();
    const QColor band = over(Qt::white, 235 / 255.0);
    EXPECT_TRUE(pixelNear(image, {230, 3}, band, 2));
    EXPECT_TRUE(pixelNear(image, {3, 290}, band, 2));
    // A tick of plan x = 40 (every 10 units) at canvas x = 200.
    EXPECT_GT(countNear(image, QRect(199, 17, 3, 3), QColor::fromRgb(0x94, 0xA3, 0xB8), 8), 0);
    // The corner square carries no tick.
    EXPECT_EQ(countNear(image, QRect(0, 0, 21, 21), QColor::fromRgb(0x94, 0xA3, 0xB8), 8), 0);

    const QImage magnifier = h.render(240, 300, true);
    EXPECT_TRUE(pixelNear(magnifier, {230, 3}, kBackground, 1));
}

// A measured rectangle: four sides and both diagonals, solved and shown in the result phase.
ProjectDocument solvedRectangle(const std::string& dagNumber) {
    ProjectDocument document = rectangleDocument(0);
    for (const auto& [key, value] : std::vector<std::pair<std::string, double>>{{"side_0", 30},
                                                                                {"side_1", 40},
                                                                                {"side_2", 30},
                                                                                {"side_3", 40},
                                                                                {"diag_0_2", 50},
                                                                                {"diag_1_3", 50}}) {
        document.numericInputs[key] = value;
    }
    for (const BoundaryPoint& p : document.points) document.exactPoints.push_back(p.copy());
    document.mainPlotDagNumber = dagNumber;
    return document;
}

TEST(MeasurementOverlay, TintsTheTrianglesInTurnAndDashesTheSharedDiagonal) {
    OutlineHarness h;
    fixedLabels(h.ws());
    h.load(solvedRectangle(""), FreeformWorkflow::result);
    ASSERT_TRUE(h.ws().usesExactShape());
    const auto breakdown = effectiveInputs(h.ws());
    ASSERT_TRUE(breakdown);
    ASSERT_EQ(breakdown->triangles.size(), 2u);
    const QImage image = h.render();
    // The two triangles lie on either side of one diagonal: sample near two opposite corners.
    const QColor a = image.pixelColor(px(27, 3).toPoint());
    const QColor b = image.pixelColor(px(3, 37).toPoint());
    const QColor c = image.pixelColor(px(3, 3).toPoint());
    const QColor d = image.pixelColor(px(27, 37).toPoint());
    // One pair of opposite corners shares a triangle each side of the diagonal; red and blue.
    const bool diagonal02 = (a.red() > a.blue()) != (b.red() > b.blue());
    const bool diagonal13 = (c.red() > c.blue()) != (d.red() > d.blue());
    EXPECT_TRUE(diagonal02 || diagonal13);
    const QColor redTint = over(QColor::fromRgb(0xEF, 0x44, 0x44), 0.18, over(kLine, 0.07));
    EXPECT_TRUE(outlinetest::near(a, redTint, 4) || outlinetest::near(b, redTint, 4) ||
                outlinetest::near(c, redTint, 4) || outlinetest::near(d, redTint, 4));
    // The shared diagonal is dashed in grey; the quarter points of the other are untouched.
    const auto grey = [&image](PlanePoint p) {
        int found = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c = image.pixelColor(px(p.x, p.y).toPoint() + QPoint(dx, dy));
                if (std::max({c.red(), c.green(), c.blue()}) < 205) ++found;
            }
        }
        return found > 0;
    };
    const bool dashed02 = grey({7.5, 10}) || grey({22.5, 30});
    const bool dashed13 = grey({22.5, 10}) || grey({7.5, 30});
    EXPECT_NE(dashed02, dashed13);
    // Labels "△" are drawn away from the magnifier only: compare a label area.
    const QImage magnifier = h.render(240, 300, true);
    EXPECT_NE(image, magnifier);
}

TEST(MainPlotCaption, DagNumberAndAreaAtTheCentre) {
    const QColor ink = QColor::fromRgb(0x0F, 0x17, 0x2A);  // the default global colour
    {
        OutlineHarness h;
        fixedLabels(h.ws());
        h.load(solvedRectangle("১২৩"), FreeformWorkflow::result);
        const QImage image = h.render();
        const QPointF centre = px(15, 20);
        // Title above the centre, area below it.
        EXPECT_GT(
            countNear(image, QRect(int(centre.x()) - 30, int(centre.y()) - 14, 60, 10), ink, 40),
            3);
        EXPECT_GT(
            countNear(image, QRect(int(centre.x()) - 40, int(centre.y()) + 3, 80, 12), ink, 40), 3);
    }
    {
        // Without a dag number the area line moves to the centre; with two points nothing shows.
        OutlineHarness h;
        fixedLabels(h.ws());
        h.load(solvedRectangle("  "), FreeformWorkflow::result);
        const QImage image = h.render();
        const QPointF centre = px(15, 20);
        EXPECT_EQ(
            countNear(image, QRect(int(centre.x()) - 30, int(centre.y()) - 16, 60, 8), ink, 40), 0);
        EXPECT_GT(
            countNear(image, QRect(int(centre.x()) - 40, int(centre.y()) - 5, 80, 10), ink, 40), 3);
    }
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

TEST(SideDimensionLayer, DimensionsStandOutsideAndReadTheMeasuredLength) {
    outlinetest::OutlineHarness h;
    fixedLabels(h.ws());
    ProjectDocument document = outlinetest::rectangleDocument();
    document.numericInputs["side_1"] = 25;  // measured, though drawn 40 long
    h.load(std::move(document), FreeformWorkflow::partition);
    const auto dimensions = sideDimensions(h.ws(), outlinetest::kZoom);
    ASSERT_EQ(dimensions.size(), 4u);
    const double r = h.ws().referenceZoom() > 0 ? h.ws().referenceZoom() : outlinetest::kZoom;
    struct Expect {
        const char* id;
        const char* text;
        PlanePoint outside;  // the direction away from the plot
    };
    const Expect expected[] = {{"edge-0", "জ্যা Tap", {0, -1}},
                               {"edge-1", "২৫'-০\"", {1, 0}},
                               {"edge-2", "Tap", {0, 1}},
                               {"edge-3", "Tap", {-1, 0}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const DimensionModel& d = dimensions[i];
        EXPECT_EQ(d.id, expected[i].id);
        EXPECT_EQ(d.text, expected[i].text);
        EXPECT_NEAR(std::abs(d.offset), 24 / r, 1e-12);
        // The line moves along the side's left normal by the offset: outside the plot.
        const PlanePoint u = (d.p2 - d.p1) * (1 / boundaryDistance(d.p1, d.p2));
        const PlanePoint shift = PlanePoint{-u.y, u.x} * d.offset;
        EXPECT_GT(shift.x * expected[i].outside.x + shift.y * expected[i].outside.y, 0) << d.id;
    }

    // Shown in the partition phase in dimension mode only.
    h.ws().mutableSettings().mainEdgeMeasurementMode = "dimension";
    const QPointF outsideRight = outlinetest::px(30, 20) + QPointF(24 * outlinetest::kZoom / r, 0);
    const QRect onLine = outlinetest::boxAround(outsideRight + QPointF(0, 60), 1);
    EXPECT_GT(outlinetest::countDarker(h.render(400, 300), onLine), 0);
    h.ws().mutableSettings().mainEdgeMeasurementMode = "label";
    EXPECT_EQ(outlinetest::countDarker(h.render(400, 300), onLine), 0);
}

TEST(SideDimensionLayer, TwoPointsOnTopOfEachOtherGetNoDimension) {
    outlinetest::OutlineHarness h;
    ProjectDocument document = outlinetest::rectangleDocument(0);
    document.points.insert(document.points.begin() + 1, document.points[1].copy());
    h.load(std::move(document), FreeformWorkflow::partition);
    const auto dimensions = sideDimensions(h.ws(), 1);
    ASSERT_EQ(dimensions.size(), 4u);
    EXPECT_EQ(dimensions[1].id, "edge-2");
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

TEST(SideCaptionLayer, AMeasuredCurvedSideGetsTwoBoxedCaptionsOutsideThePartitionPhase) {
    outlinetest::OutlineHarness h;
    fixedLabels(h.ws());
    ProjectDocument document = outlinetest::rectangleDocument();
    document.numericInputs["side_0"] = 30;
    document.numericInputs["curve_0"] = 4;
    h.load(std::move(document), FreeformWorkflow::inputting);
    // Pan down so that the captions above the curved side are on the canvas.
    const ViewTransform view{outlinetest::kZoom, outlinetest::kPanX, 120};
    const QImage image = h.render(240, 360, false, view);
    const QColor slate = QColor::fromRgb(0x33, 0x41, 0x55);
    // Both captions are white boxes with slate text near the curved side (plan y from -12 to 8);
    // no red "Tap" and no "h Tap" remain there.
    const QRect nearCurve(20, int(120 - 12 * 4), 200, 20 * 4);
    EXPECT_GT(countNear(image, nearCurve, slate, 40), 10);
    EXPECT_GT(countNear(image, nearCurve, Qt::white, 2), 50);
    EXPECT_EQ(countNear(image, QRect(70, 60, 60, 38), kLine, 30), 0);
}

TEST(SideCaptionLayer, InThePartitionPhaseACurvedSideCaptionFollowsTheCurveOutside) {
    outlinetest::OutlineHarness h;
    fixedLabels(h.ws());
    ProjectDocument document = outlinetest::rectangleDocument();
    document.numericInputs["side_0"] = 30;
    document.numericInputs["curve_0"] = 4;
    h.ws().mutableSettings().annotationGlobalColor = "#00aa00";
    h.load(std::move(document), FreeformWorkflow::partition);
    const ViewTransform view{outlinetest::kZoom, outlinetest::kPanX, 160};
    const QImage image = h.render(240, 400, false, view);
    const QColor green = QColor::fromRgb(0x00, 0xAA, 0x00);
    // The words sit 58.2 px plus 0.58 font sizes (10 px) above the curve, whose apex is 16 px
    // above the chord at canvas y 160: around y = 160 - 16 - 64 = 80. Nothing green inside.
    EXPECT_GT(countNear(image, QRect(20, 60, 200, 40), green, 60), 10);
    EXPECT_EQ(countNear(image, QRect(40, 130, 120, 200), green, 60), 0);
}

}  // namespace
}  // namespace quillmark::freeform
