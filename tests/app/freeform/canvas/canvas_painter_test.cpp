// The canvas painter: layers in their order, each only when its test answers true, the top
// layers left out of the magnifier, the tool overlay last; the paint context layers see; the
// dashed line primitive.

#include <QPainterPath>
#include <QPen>
#include <stdexcept>

#include "canvas_test_support.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/canvas_tool_overlay.h"

namespace quillmark::freeform {
namespace {

using canvastest::CanvasHarness;
using Log = std::shared_ptr<std::vector<std::string>>;

// Builds a layer that draws nothing and writes to the log instead: "?id" when its visibility is
// asked, "id@zoom" when it is painted, with an "m" added in a magnifier pass. The lambdas hold the
// log and id by value because the layer outlives this call.
CanvasLayer recordingLayer(const std::string& id, double order, bool visible, Log log) {
    CanvasLayer layer;
    layer.id = id;
    layer.order = order;
    layer.visible = [visible, log, id](const FreeformWorkspace&) {
        log->push_back("?" + id);
        return visible;
    };
    layer.paint = [log, id](QPainter&, const FreeformWorkspace& workspace) {
        // Read through activePaintContext and not from the workspace's own view, so the logged
        // zoom is the one of the running pass.
        const CanvasPaintContext context = activePaintContext(workspace);
        // The zoom is cut to an integer, so tests that read this entry should use whole zooms: 2
        // gives "grid@2", but 2.5 would give the same text.
        log->push_back(id + "@" + std::to_string(static_cast<int>(context.view.zoom)) +
                       (context.magnifier ? "m" : ""));
    };
    return layer;
}

// A tool that is an overlay as well. The painter gets no overlay handed to it, so it has to find
// this one through the workspace's active tool.
class OverlayTool : public CanvasTool, public CanvasToolOverlay {
  public:
    explicit OverlayTool(Log log) : log_(std::move(log)) {}
    std::string id(const FreeformWorkspace&) const override { return "overlay-tool"; }
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace&) const override {
        return {FreeformWorkflow::start, FreeformWorkflow::drawing};
    }
    void paintOverlay(QPainter&, const CanvasPaintContext& context) const override {
        log_->push_back(std::string("overlay") + (context.magnifier ? "m" : ""));
    }

  private:
    Log log_;
};

// Keeps the paint entries in their order and drops the visibility questions, so the expected lists
// do not depend on how often or when a layer is asked.
std::vector<std::string> painted(const Log& log) {
    std::vector<std::string> out;
    for (const auto& entry : *log) {
        // front() needs a non-empty entry, which holds because every recorder in these tests
        // writes at least a fixed character or word.
        if (entry.front() != '?') out.push_back(entry);
    }
    return out;
}

// The name becomes part of the generated test's name, so it must be unique among the cases and
// made of letters, digits or underscores.
struct OrderCase {
    const char* name;
    bool leaveOutTop;
    std::vector<std::string> expected;
};

class PainterOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PainterOrderTest, PaintsVisibleLayersInOrderThenTheOverlay) {
    const OrderCase& c = GetParam();
    Log log = std::make_shared<std::vector<std::string>>();
    // Given out of order and over two groups' worth of orders; equal orders keep their place.
    CanvasHarness h(
        {recordingLayer("top", 1000, true, log), recordingLayer("grid", 50, true, log),
         recordingLayer("hidden", 300, false, log), recordingLayer("canvasOnly", 999, true, log),
         recordingLayer("export", 899, true, log), recordingLayer("magnifier", 900, true, log),
         recordingLayer("grid2", 50, true, log)},
        {std::make_shared<OverlayTool>(log)});
    h.ws().setToolMode("overlay-tool");
    ASSERT_NE(h.ws().activeTool(), nullptr);
    // The workspace is at zoom 3 while the pass below gets zoom 2. The expected "@2" entries thus
    // prove that layers see the view of the pass.
    h.ws().setView(3, 0, 0);
    // Drops whatever the setup may have logged, so the list holds this one pass.
    log->clear();

    QImage image(50, 50, QImage::Format_ARGB32);
    QPainter painter(&image);
    paintFreeformCanvas(h.ws(), painter, ViewTransform{2, 0, 0}, c.leaveOutTop);
    painter.end();
    EXPECT_EQ(painted(log), c.expected);
    // The hidden layer was asked and not painted.
    EXPECT_NE(std::find(log->begin(), log->end(), "?hidden"), log->end());
}

// Sorted, the visible orders are 50, 50, 899, 900, 999, 1000. The magnifier loses the layer at
// 1000 but keeps the one at 999, and still paints the overlay.
INSTANTIATE_TEST_SUITE_P(
    Cases, PainterOrderTest,
    ::testing::Values(OrderCase{"mainCanvas",
                                false,
                                {"grid@2", "grid2@2", "export@2", "magnifier@2", "canvasOnly@2",
                                 "top@2", "overlay"}},
                      OrderCase{"magnifier",
                                true,
                                {"grid@2m", "grid2@2m", "export@2m", "magnifier@2m",
                                 "canvasOnly@2m", "overlaym"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasPainter, WithoutAnActiveToolNoOverlayIsDrawn) {
    Log log = std::make_shared<std::vector<std::string>>();
    CanvasHarness h({recordingLayer("a", 100, true, log)}, {std::make_shared<OverlayTool>(log)});
    // The overlay tool stays registered; just the mode is cleared, so a painter that took overlays
    // from the list of tools would fail here.
    h.ws().setToolMode(std::nullopt);
    log->clear();
    h.render(20, 20);
    EXPECT_EQ(painted(log), (std::vector<std::string>{"a@1"}));
}

TEST(CanvasPainter, LayersOutsideAPassSeeTheWorkspaceView) {
    CanvasHarness h({});
    h.ws().setView(4, 10, 20);
    h.ws().setCanvasSize({300, 100});
    const CanvasPaintContext context = activePaintContext(h.ws());
    EXPECT_EQ(context.view, (ViewTransform{4, 10, 20}));
    EXPECT_FALSE(context.magnifier);
    // Screen is plan times zoom plus pan: 5 * 4 + 10 = 30 and 5 * 4 + 20 = 40. toPlan must undo
    // exactly that.
    const CanvasPoint s = context.toScreen({5, 5});
    EXPECT_DOUBLE_EQ(s.x, 30);
    EXPECT_DOUBLE_EQ(s.y, 40);
    const CanvasPoint p = context.toPlan(s);
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 5);
    // A negative zoom flips the view; the rectangle is still normalised.
    CanvasPaintContext flipped = context;
    flipped.view = ViewTransform{-2, 0, 0};
    // The 300 x 100 canvas at zoom -2 spans plan x from 0 to -150 and y from 0 to -50. Without
    // swapping the ends, left would be greater than right.
    const CanvasRect r = visiblePlanRect(flipped);
    EXPECT_DOUBLE_EQ(r.left, -150);
    EXPECT_DOUBLE_EQ(r.right, 0);
    EXPECT_DOUBLE_EQ(r.top, -50);
    EXPECT_DOUBLE_EQ(r.bottom, 0);
    EXPECT_TRUE(context.pathThrough({}).isEmpty());
}

TEST(CanvasPainter, FillsTheBackgroundAndShouldRepaintComparesFixedViews) {
    CanvasHarness h({});
    const QImage image = h.render(10, 10);
    // render() starts from a transparent image and there are no layers, so this colour can come
    // from the painter's own background fill alone.
    EXPECT_EQ(image.pixel(5, 5), kCanvasBackground);

    const FreeformCanvasPainter a(h.ws());
    const FreeformCanvasPainter b(h.ws());
    EXPECT_FALSE(b.shouldRepaint(a));
    // Against this painter, one that follows the workspace or has another zoom asks for a repaint.
    // A differing last argument, true against false, does not count.
    const FreeformCanvasPainter fixed(h.ws(), ViewTransform{2, 1, 1}, true);
    const FreeformCanvasPainter sameFixed(h.ws(), ViewTransform{2, 1, 1}, false);
    const FreeformCanvasPainter zoomed(h.ws(), ViewTransform{3, 1, 1}, true);
    EXPECT_TRUE(fixed.shouldRepaint(a));
    EXPECT_FALSE(sameFixed.shouldRepaint(fixed));
    EXPECT_TRUE(zoomed.shouldRepaint(fixed));
}

TEST(CanvasExport, PaintsLayersBelow900WithoutTheOverlayOnWhite) {
    Log log = std::make_shared<std::vector<std::string>>();
    // Has neither an id nor a visibility test; a layer without such a test is painted. It logs the
    // settings as they are during the pass, which is the one moment when the scaled values can be
    // seen.
    CanvasLayer scales;
    scales.order = 10;
    scales.paint = [log](QPainter&, const FreeformWorkspace& w) {
        log->push_back("scales " + std::to_string(w.settings().annotationGlobalScale) + " " +
                       std::to_string(w.settings().lineThicknessScale) + " " +
                       std::to_string(w.activeSubPlotIdx()));
    };
    // The orders 899 and 900 sit on either side of the limit: "drawing" is exported and
    // "canvasOnly" is not.
    CanvasHarness h(
        {recordingLayer("canvasOnly", 900, true, log), recordingLayer("drawing", 899, true, log),
         recordingLayer("hidden", 100, false, log), scales},
        {std::make_shared<OverlayTool>(log)});
    h.ws().setToolMode("overlay-tool");
    h.ws().updateSettings([](WorkspaceSettings& s) {
        s.annotationGlobalScale = 2;
        s.lineThicknessScale = 1;
    });
    h.ws().setActiveSubPlotIdx(3);
    log->clear();

    QImage page(30, 30, QImage::Format_ARGB32);
    // Transparent at first, so the white pixel checked below must come from the pass.
    page.fill(Qt::transparent);
    QPainter painter(&page);
    CanvasExportPass pass;
    pass.view = ViewTransform{5, 0, 0};
    pass.size = {30, 30};
    pass.labelScale = 9;   // clamped to 2.4
    pass.lineScale = 0.1;  // clamped to 0.6
    pass.extraLineFactor = 2;
    paintFreeformCanvasForExport(h.ws(), painter, pass);
    painter.end();
    // The clamped factors multiply the workspace's settings: 2 * 2.4 = 4.8 for labels and 1 * 0.6
    // * 2 = 1.2 for lines. The active sub-plot reads -1 during the pass although 3 was set. There
    // is no overlay entry even though its tool is active.
    EXPECT_EQ(painted(log), (std::vector<std::string>{"scales 4.800000 1.200000 -1", "drawing@5"}));
    EXPECT_EQ(page.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(h.ws().settings().annotationGlobalScale, 2);
    EXPECT_DOUBLE_EQ(h.ws().settings().lineThicknessScale, 1);
    EXPECT_EQ(h.ws().activeSubPlotIdx(), 3);
}

TEST(CanvasExport, AFailingLayerLeavesTheSettingsAsTheyWere) {
    CanvasLayer failing;
    failing.order = 100;
    // Throws in the middle of the pass, so the settings have to be put back while the exception
    // unwinds and not by statements after the layer loop.
    failing.paint = [](QPainter&, const FreeformWorkspace&) {
        throw std::runtime_error("layer failed");
    };
    CanvasHarness h({failing});
    h.ws().updateSettings([](WorkspaceSettings& s) { s.lineThicknessScale = 1.5; });
    h.ws().setActiveSubPlotIdx(2);
    QImage page(10, 10, QImage::Format_ARGB32);
    QPainter painter(&page);
    CanvasExportPass pass;
    pass.size = {10, 10};
    pass.whiteBackground = false;
    EXPECT_THROW(paintFreeformCanvasForExport(h.ws(), painter, pass), std::runtime_error);
    painter.end();
    // This scale was never set here, so 1 is its default; the other two values are the ones set
    // above.
    EXPECT_DOUBLE_EQ(h.ws().settings().annotationGlobalScale, 1);
    EXPECT_DOUBLE_EQ(h.ws().settings().lineThicknessScale, 1.5);
    EXPECT_EQ(h.ws().activeSubPlotIdx(), 2);
}

TEST(DashedLine, ShortSegmentsDrawNothingAndTheLastDashIsCut) {
    quillmark::testing::ensureApp();
    QImage image(40, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen pen(Qt::black, 1);
    // Only 0.4 long, which is too short for even a first dash.
    drawDashedLine(painter, QPointF(2, 2.5), QPointF(2.4, 2.5), pen, 6, 5);
    // The segment is 13 long: a dash covers x 10 to 16, a gap runs to 21, and the second dash
    // would reach 27 but stops at 23. At y = 5.5 the one-pixel pen is centred on pixel row 5.
    drawDashedLine(painter, QPointF(10, 5.5), QPointF(23, 5.5), pen, 6, 5);
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    // Dashes [0, 6] and [11, 13] along the segment from x = 10.
    for (int x : {11, 14, 15, 22}) EXPECT_EQ(image.pixelColor(x, 5), QColor(Qt::black)) << x;
    // 17 to 19 lie well inside the gap, clear of the dash ends where the pen's cap may reach; 24
    // and 30 lie past the end of the segment.
    for (int x : {17, 18, 19, 24, 30}) EXPECT_EQ(image.pixelColor(x, 5), QColor(Qt::white)) << x;
}

}  // namespace
}  // namespace quillmark::freeform
