// The overlays of the road tools rendered through the canvas painter while each tool is active:
// the pen's vertex dots, band and width handles, the edit tool's end and move handles, the
// network tool's junction dots and the extension's picked point.

#include <variant>

#include "freeform/layers/road_tool_overlays.h"
#include "freeform/roads/road_tool_state.h"
#include "road_test_support.h"

namespace quillmark::freeform::roadtest {
namespace {

const QColor kBackground = QColor::fromRgba(kCanvasBackground);

// The pixel `dx`, `dy` canvas pixels away from a plan point.
QColor pixelBeside(const QImage& image, double planX, double planY, int dx, int dy) {
    return image.pixelColor(static_cast<int>(planX * kZoom + kPan) + dx,
                            static_cast<int>(planY * kZoom + kPan) + dy);
}

QColor over(const QColor& top, double alpha, const QColor& bottom) {
    return QColor::fromRgbF(
        static_cast<float>(top.redF() * alpha + bottom.redF() * (1 - alpha)),
        static_cast<float>(top.greenF() * alpha + bottom.greenF() * (1 - alpha)),
        static_cast<float>(top.blueF() * alpha + bottom.blueF() * (1 - alpha)));
}

RoadPenSession penOn(std::vector<CanvasPoint> points, const std::string& step) {
    RoadPenSession pen;
    pen.currentPoints = std::move(points);
    pen.step = step;
    pen.pathStage = "drawing";
    pen.leftWidth = 4;
    pen.rightWidth = 4;
    return pen;
}

struct PenCase {
    const char* name;
    std::string step;
    bool band;
};

class RoadPenOverlay : public ::testing::TestWithParam<PenCase> {};

TEST_P(RoadPenOverlay, DotsAlwaysBandAndHandlesOnlyWhileSettingWidths) {
    const PenCase& c = GetParam();
    RoadHarness h(rectangleDocument({}));
    h.ws().setToolMode(kRoadPenTool);
    roadToolStateOf(h.ws()).penSession = penOn({{10, 10}, {40, 10}, {40, 40}}, c.step);
    const QImage image = h.render();
    // First vertex blue, last amber, the one between white ringed in blue.
    EXPECT_TRUE(near(pixelAt(image, 10, 10), QColor("#3b82f6"), 8)) << text(pixelAt(image, 10, 10));
    EXPECT_TRUE(near(pixelAt(image, 40, 40), QColor("#f59e0b"), 8)) << text(pixelAt(image, 40, 40));
    EXPECT_TRUE(near(pixelAt(image, 40, 10), Qt::white, 8)) << text(pixelAt(image, 40, 10));
    // The band 4 ft either side of the centre line, under the first segment.
    const QColor band = pixelAt(image, 25, 13);
    const QColor expected = c.band ? over(QColor("#64748b"), 77.0 / 255, kBackground) : kBackground;
    EXPECT_TRUE(near(band, expected, 6)) << text(band) << " expected " << text(expected);
    // Width handles at the last point, left (x = 36) and right (x = 44) of the southward run.
    EXPECT_EQ(near(pixelAt(image, 36, 40), QColor("#0ea5e9"), 8), c.band);
    EXPECT_EQ(near(pixelAt(image, 44, 40), QColor("#f59e0b"), 8), c.band);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadPenOverlay,
                         ::testing::Values(PenCase{"path", "path", false},
                                           PenCase{"width", "width", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoadPenOverlay, OnePointShowsOnlyTheFirstDotAndBranchesArePurple) {
    RoadHarness h(rectangleDocument({}));
    h.ws().setToolMode(kRoadPenTool);
    RoadPenSession pen = penOn({{10, 10}}, "path");
    pen.sections = {{{60, 10}, {90, 10}}};
    roadToolStateOf(h.ws()).penSession = pen;
    const QImage image = h.render();
    EXPECT_TRUE(near(pixelAt(image, 10, 10), QColor("#3b82f6"), 8));
    // A 7 px dot: 8 px away is the canvas again.
    EXPECT_TRUE(near(pixelBeside(image, 10, 10, 9, 0), kBackground));
    EXPECT_TRUE(near(pixelAt(image, 60, 10), QColor("#7c3aed"), 8)) << text(pixelAt(image, 60, 10));
    EXPECT_TRUE(near(pixelAt(image, 90, 10), QColor("#7c3aed"), 8));

    // Without a pen session, or with another tool, nothing.
    roadToolStateOf(h.ws()).penSession.reset();
    EXPECT_TRUE(near(pixelAt(h.render(), 10, 10), kBackground));
}

TEST(RoadEditOverlay, EndHandlesAndTheMoveHandleOfTheActiveRoad) {
    RoadHarness h(rectangleDocument(middleRoad()));
    h.ws().updateSettings([](WorkspaceSettings& s) {
        s.dimensionOnlyView = true;
        s.pointViewMode = "hidden";
    });
    h.ws().setToolMode(kRoadEditTool);
    h.ws().setActiveSubPlotIdx(1);
    ASSERT_EQ(activeRoadPosition(h.ws()), 0);
    const QImage image = h.render();
    // End handles at the middle of the band's two ends, beside the white arrow.
    EXPECT_TRUE(near(pixelBeside(image, 50, 0, 6, 0), QColor("#a855f7"), 10))
        << text(pixelBeside(image, 50, 0, 6, 0));
    EXPECT_TRUE(near(pixelBeside(image, 50, 50, -6, 0), QColor("#a855f7"), 10));
    // The move handle at the outline's centroid, beside its white cross.
    EXPECT_TRUE(near(pixelBeside(image, 50, 25, 3, 3), QColor("#3b82f6"), 10))
        << text(pixelBeside(image, 50, 25, 3, 3));
    // The outline in blue along the side.
    EXPECT_TRUE(anyPixelNear(image, 45, 35, 1, isBluish));

    // Another item active: no handles.
    h.ws().setActiveSubPlotIdx(0);
    EXPECT_EQ(activeRoadPosition(h.ws()), -1);
    const QImage none = h.render();
    EXPECT_FALSE(near(pixelBeside(none, 50, 25, 3, 3), QColor("#3b82f6"), 10));
}

TEST(RoadEditOverlay, EndsMeetingTheNetworkHaveNoHandles) {
    // Two roads of one network meet at (50, 25); the first road's far end there has no handle.
    std::vector<PlotRecord> items = {roadRecord("ROAD_1", {{20, 25}, {50, 25}}, 3, 3, {}, "N"),
                                     roadRecord("ROAD_2", {{50, 25}, {80, 25}}, 3, 3, {}, "N")};
    RoadHarness h(rectangleDocument(std::move(items)));
    h.ws().updateSettings([](WorkspaceSettings& s) { s.dimensionOnlyView = true; });
    h.ws().setToolMode(kRoadEditTool);
    h.ws().setActiveSubPlotIdx(0);
    const QImage image = h.render();
    EXPECT_TRUE(near(pixelBeside(image, 20, 25, 0, 6), QColor("#a855f7"), 10))
        << text(pixelBeside(image, 20, 25, 0, 6));
    EXPECT_FALSE(near(pixelBeside(image, 50, 25, 0, 6), QColor("#a855f7"), 30));
}

TEST(RoadNetworkOverlay, JunctionDotsWithTheirMemberCount) {
    std::vector<PlotRecord> items = {roadRecord("ROAD_1", {{20, 25}, {50, 25}}, 3, 3, {}, "N"),
                                     roadRecord("ROAD_2", {{50, 25}, {50, 45}}, 3, 3, {}, "N"),
                                     roadRecord("ROAD_3", {{50, 25}, {80, 25}}, 3, 3, {}, "N")};
    RoadHarness h(rectangleDocument(std::move(items)));
    h.ws().updateSettings([](WorkspaceSettings& s) {
        s.dimensionOnlyView = true;
        s.pointViewMode = "hidden";
    });
    h.ws().setToolMode(kRoadNetworkTool);
    RoadNetworkEdit edit;
    edit.networkGroup = "N";
    roadToolStateOf(h.ws()).networkEdit = edit;
    QImage image = h.render();
    // Three ends meet: a 9 px teal dot carrying "3"; free ends: 7 px blue dots.
    EXPECT_TRUE(near(pixelBeside(image, 50, 25, 6, 0), QColor("#0891b2"), 10))
        << text(pixelBeside(image, 50, 25, 6, 0));
    EXPECT_TRUE(anyPixelNear(image, 50, 25, 1, [](const QColor& c) {
        return c.red() > 200 && c.green() > 200 && c.blue() > 200;
    }));
    EXPECT_TRUE(near(pixelBeside(image, 20, 25, 4, 0), QColor("#2563eb"), 10));
    EXPECT_FALSE(near(pixelBeside(image, 20, 25, 8, 0), QColor("#2563eb"), 30));

    roadToolStateOf(h.ws()).networkEdit->selectedJunctionKey = "50000,25000";
    image = h.render();
    EXPECT_TRUE(near(pixelBeside(image, 50, 25, 6, 0), QColor("#f97316"), 10));
}

TEST(RoadExtensionOverlay, ThePickedCentrelinePoint) {
    RoadHarness h(rectangleDocument({}));
    h.ws().setToolMode(kRoadExtensionTool);
    RoadExtensionPlacement placement;
    placement.networkGroup = "N";
    roadToolStateOf(h.ws()).extensionPlacement = placement;
    EXPECT_TRUE(near(pixelAt(h.render(), 30, 30), kBackground));
    roadToolStateOf(h.ws()).extensionPlacement->startPoint = CanvasPoint{30, 30};
    EXPECT_TRUE(near(pixelAt(h.render(), 30, 30), QColor("#f97316"), 8));
}

}  // namespace
}  // namespace quillmark::freeform::roadtest
