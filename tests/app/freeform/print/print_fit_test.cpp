// The fit of the drawing into the print area: the bounds it fits (content, visible mouza plots,
// sub-plots, placed map layers), the margins and the zoom, and which mouza plots are drawn.

#include <cmath>

#include "print_test_support.h"

namespace quillmark::freeform {
namespace {

using namespace printtest;

BoundaryPoint at(double x, double y) {
    BoundaryPoint p;
    p.x = x;
    p.y = y;
    return p;
}

MouzaPlot mouzaPlot(const std::string& id, std::vector<std::pair<double, double>> points) {
    MouzaPlot plot;
    plot.id = id;
    for (const auto& [x, y] : points) plot.points.push_back(at(x, y));
    return plot;
}

MapLayer placedLayer(double x, double y, double w, double h, bool visible = true) {
    MapLayer layer;
    layer.id = "map-1";
    layer.visible = visible;
    MapPlacement placement;
    placement.x = x;
    placement.y = y;
    placement.width = w;
    placement.height = h;
    layer.placement = placement;
    return layer;
}

// ASSERT_TRUE leaves only this helper when there are no bounds, which keeps the reads below off an
// empty optional; the calling test goes on.
void expectRect(const std::optional<CanvasRect>& got, CanvasRect want) {
    ASSERT_TRUE(got.has_value());
    EXPECT_DOUBLE_EQ(got->left, want.left);
    EXPECT_DOUBLE_EQ(got->top, want.top);
    EXPECT_DOUBLE_EQ(got->right, want.right);
    EXPECT_DOUBLE_EQ(got->bottom, want.bottom);
}

TEST(PrintFit, ARectangleFitsInsideTheMarginsAndIsCentred) {
    CanvasHarness h({});
    h.ws().loadDocument(canvastest::documentWithPoints({{0, 0}, {30, 0}, {30, 40}, {0, 40}}),
                        FreeformWorkspace::Phase::drawing);
    // The margins take 240 of this width and 320 of this height in total, leaving 1131 - 240 = 891
    // and 1600 - 320 = 1280.
    const QSizeF area(1131, 1600);
    const ViewTransform view = freeformPrintFit(h.ws(), area);
    // Usable 891 x 1280: the width decides (891 / 30 = 29.7 against 1280 / 40 = 32).
    EXPECT_DOUBLE_EQ(view.zoom, 891.0 / 30);
    const CanvasPoint centre = view.toScreen({15, 20});
    EXPECT_DOUBLE_EQ(centre.x, 565.5);
    EXPECT_DOUBLE_EQ(centre.y, 800);
    // Margins scale with the area: half the page gives the same zoom halved.
    EXPECT_DOUBLE_EQ(freeformPrintFit(h.ws(), QSizeF(565.5, 800)).zoom, 891.0 / 60);
}

TEST(PrintFit, ASinglePointIsFittedAtAFiniteZoomInTheMiddle) {
    CanvasHarness h({});
    h.ws().loadDocument(canvastest::documentWithPoints({{12.5, -7}}),
                        FreeformWorkspace::Phase::drawing);
    // One point gives bounds of no width or height, which is still a value and not the same as
    // having nothing to fit.
    expectRect(printContentBounds(h.ws()), {12.5, -7, 12.5, -7});
    const QSizeF area(1000, 800);
    const ViewTransform view = freeformPrintFit(h.ws(), area);
    // Each margin follows its own side: 240 * 1000 / 1131 is about 212.2, leaving 787.8, and 320 *
    // 800 / 1600 is 160, leaving 640.
    const double usableW = 1000 - 240.0 * 1000 / 1131;
    const double usableH = 800 - 320.0 * 800 / 1600;
    EXPECT_TRUE(std::isfinite(view.zoom));
    // An extent of zero counts as 1e-6, so the division stays finite. The height decides here: 640
    // / 1e-6 = 6.4e8 against about 7.88e8.
    EXPECT_DOUBLE_EQ(view.zoom, std::min(usableW / 1e-6, usableH / 1e-6));
    const CanvasPoint p = view.toScreen({12.5, -7});
    // At a zoom of 6.4e8 the point's x alone scales to 8e9, where neighbouring doubles lie about
    // 1e-6 apart, so the result needs a looser tolerance than the other fits.
    EXPECT_NEAR(p.x, 500, 1e-4);
    EXPECT_NEAR(p.y, 400, 1e-4);
}

TEST(PrintFit, AMapLayerAloneIsFittedOnlyWhileTheUnderlayIsShown) {
    CanvasHarness h({});
    ProjectDocument document;
    document.mapDocuments.push_back(placedLayer(100, 200, 300, 400));
    document.mapDocuments.push_back(placedLayer(5000, 5000, 10, 10, false));  // hidden
    MapLayer unplaced;
    unplaced.id = "map-2";
    document.mapDocuments.push_back(unplaced);
    h.ws().loadDocument(document, FreeformWorkspace::Phase::drawing);
    // This view matches no fit in the test, so getting it back later proves that the current view
    // was used.
    h.ws().setView(3, 7, 9);

    // Right is 100 + 300 and bottom 200 + 400. The hidden layer at 5000 would stretch the
    // rectangle if it counted.
    expectRect(printContentBounds(h.ws()), {100, 200, 400, 600});
    const ViewTransform fitted = freeformPrintFit(h.ws(), QSizeF(1131, 1600));
    EXPECT_DOUBLE_EQ(fitted.zoom, std::min(891.0 / 300, 1280.0 / 400));
    const CanvasPoint centre = fitted.toScreen({250, 400});
    EXPECT_NEAR(centre.x, 565.5, 1e-9);
    EXPECT_NEAR(centre.y, 800, 1e-9);

    h.ws().updateSettings([](WorkspaceSettings& s) { s.showMouzaMapUnderlay = false; });
    EXPECT_FALSE(printContentBounds(h.ws()).has_value());
    EXPECT_EQ(freeformPrintFit(h.ws(), QSizeF(1131, 1600)), (ViewTransform{3, 7, 9}))
        << "nothing to fit: the current view";

    // In the partition phase the map layers do not count, even with the underlay shown.
    h.ws().updateSettings([](WorkspaceSettings& s) { s.showMouzaMapUnderlay = true; });
    h.ws().setPhase(FreeformWorkspace::Phase::partition);
    EXPECT_FALSE(printContentBounds(h.ws()).has_value());
}

TEST(PrintFit, MapLayersDoNotWidenADrawingThatHasBounds) {
    CanvasHarness h({});
    ProjectDocument document = canvastest::documentWithPoints({{0, 0}, {10, 0}, {10, 10}});
    document.mapDocuments.push_back(placedLayer(-500, -500, 2000, 2000));
    SubPlotRecord subPlot;
    subPlot.points = {at(0, 0), at(20, 0), at(20, -5)};
    document.subPlots.push_back(subPlot);
    h.ws().loadDocument(document, FreeformWorkspace::Phase::drawing);
    // The points reach from 0 to 10 both ways; the sub-plot adds x up to 20 and y down to -5. The
    // layer would have made it -500 to 1500.
    expectRect(printContentBounds(h.ws()), {0, -5, 20, 10});
}

TEST(PrintMouzaPlots, PartitionShowsTheSelectedButTheActiveOneInDocumentOrder) {
    CanvasHarness h({});
    ProjectDocument document;
    // Plots c and d together span x -50 to 0 and y 20 to 500. Plot b is not selected; counting it
    // would move the right edge to 110.
    document.mouzaPlots = {mouzaPlot("a", {{0, 0}, {10, 0}, {10, 10}}),
                           mouzaPlot("b", {{100, 100}, {110, 110}}),
                           mouzaPlot("c", {{-50, 20}, {-40, 30}}), mouzaPlot("d", {{0, 500}})};
    document.mouzaPlots.push_back(MouzaPlot{});  // no id: never selected
    // The selection names d before c while the document has c first, so the result shows which
    // order wins.
    document.selectedMouzaPlotIds = {"d", "a", "c"};
    document.activeMouzaPlotId = "a";
    h.ws().loadDocument(document, FreeformWorkspace::Phase::partition);

    std::vector<std::string> ids;
    // Reading the id unchecked works because a plot without one is not among the selected. The
    // tracing checks below include such a plot and so compare only the count.
    for (const MouzaPlot* plot : visibleMouzaPlots(h.ws())) ids.push_back(*plot->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "d"}));
    // The active plot stays out of the fit; the other selected ones are in it.
    expectRect(printContentBounds(h.ws()), {-50, 20, 0, 500});

    // While tracing every mouza plot is drawn, whatever the phase.
    h.ws().document().mouzaTraceMode = true;
    // Four named plots and the one without an id: neither the selection nor the active plot
    // matters now.
    EXPECT_EQ(visibleMouzaPlots(h.ws()).size(), 5u);
    h.ws().setPhase(FreeformWorkspace::Phase::drawing);
    EXPECT_EQ(visibleMouzaPlots(h.ws()).size(), 5u);
    // Outside the partition phase and not tracing: none.
    h.ws().document().mouzaTraceMode = false;
    EXPECT_TRUE(visibleMouzaPlots(h.ws()).empty());
}

TEST(PrintFit, TheDrawingIsPaintedWithTheFitOfItsArea) {
    auto sight = std::make_shared<ProbeSight>();
    CanvasHarness h({probeLayer(sight)});
    h.ws().loadDocument(canvastest::documentWithPoints({{0, 0}, {30, 0}, {30, 40}, {0, 40}}),
                        FreeformWorkspace::Phase::drawing);
    recordPage(h.ws(), presetWith(QStringLiteral("T")));
    ASSERT_EQ(sight->paints, 1);
    const ViewTransform expected =
        freeformPrintFit(h.ws(), QSizeF(sight->area.width, sight->area.height));
    EXPECT_EQ(sight->view, expected);
    // The workspace's own view must differ, otherwise the match above would also hold for a
    // drawing painted without the fit.
    EXPECT_NE(sight->view, ViewTransform::ofWorkspace(h.ws()));
}

}  // namespace
}  // namespace quillmark::freeform
