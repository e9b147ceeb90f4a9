// The canvas view: the setter, the zoom to a rectangle with its clamps and insets, and the fit to
// the content of the plan.
#include <cmath>
#include <limits>

#include "workspace_test_support.h"

using namespace quillmark;
using namespace quillmark::freeform;
using namespace quillmark::testing;

TEST(CanvasView, ZoomToRectFitsTheRectangleIntoTheFreeArea) {
    struct Case {
        const char* name;
        ViewportSize size;
        EdgeInsets insets;
        CanvasRect rect;
        double margin;
        double zoom;
    };
    // The zoom is the smaller ratio of free space to rectangle, kept between 0.02 and 40. Wide
    // content has 800 - 128 = 672 free pixels for 10000 units, giving 0.0672; 200000 units would
    // give 0.00336 and are raised to 0.02. The left panel leaves 700 - 300 - 128 = 272 pixels for
    // 272 units, so 1. With no free width, 200 - 300 - 128 is negative and 40 pixels are used
    // instead, again giving 1.
    const Case cases[] = {
        {"a single point", {800, 600}, {}, {5, 7, 5, 7}, 64, 40},
        {"wide content", {800, 600}, {}, {0, 0, 10000, 10}, 64, 672.0 / 10000},
        {"too wide clamps", {800, 600}, {}, {0, 0, 200000, 10}, 64, 0.02},
        {"left panel", {700, 2000}, {300, 0, 0, 0}, {0, 0, 272, 1}, 64, 1},
        {"no free width", {200, 2000}, {300, 0, 0, 0}, {0, 0, 40, 1}, 64, 1},
    };
    for (const auto& c : cases) {
        WorkspaceHarness h;
        // Size and insets have to be known before the zoom call, which works out the free area
        // from them.
        h.ws().setCanvasSize(c.size);
        h.ws().setViewportInsets(c.insets);
        h.ws().zoomToRect(c.rect, EdgeInsets::all(c.margin));
        EXPECT_NEAR(h.ws().zoom(), c.zoom, 1e-12) << c.name;
        EXPECT_EQ(h.ws().referenceZoom(), h.ws().zoom()) << c.name;
        // The centre of the rectangle lands on the centre of the free area.
        const double aw =
            std::max(c.size.width - c.insets.left - c.insets.right - 2 * c.margin, 40.0);
        // A document position appears on screen at position times zoom plus pan, the same mapping
        // the pan was solved from.
        const double cx = (c.rect.left + c.rect.right) / 2 * h.ws().zoom() + h.ws().panX();
        EXPECT_NEAR(cx, c.insets.left + c.margin + aw / 2, 1e-9) << c.name;
    }
}

TEST(CanvasView, SetViewKeepsCurrentValuesForNonNumbersAndOnlyRepaints) {
    WorkspaceHarness h;
    int repaints = 0;
    int changes = 0;
    auto r = h.ws().repaint().listen([&] { ++repaints; });
    auto c = h.ws().listen([&] { ++changes; });
    const auto revision = h.ws().revision();
    h.ws().setView(2, 10, 20);
    // Each argument is judged on its own: the zoom that is not a number and the infinite vertical
    // pan keep 2 and 20, while the valid 30 in the same call is still applied.
    h.ws().setView(std::numeric_limits<double>::quiet_NaN(), 30,
                   std::numeric_limits<double>::infinity());
    EXPECT_EQ(h.ws().zoom(), 2);
    EXPECT_EQ(h.ws().panX(), 30);
    EXPECT_EQ(h.ws().panY(), 20);
    EXPECT_EQ(repaints, 2);
    // Moving the view repaints but is no change to the project, so listeners, revision and
    // autosave all stay quiet.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(h.ws().revision(), revision);
    EXPECT_FALSE(h.ws().autosavePending());
}

TEST(CanvasView, FitUsesTheWindowClassMarginAndNeedsASize) {
    struct Case {
        double width;
        double margin;
    };
    // The widths sit on both sides of the limit: 640 still uses the narrow margin of 44, 641
    // already uses 64. For 600 the zoom is (600 - 88) / 100 = 5.12.
    for (const Case c : {Case{600, 44}, Case{640, 44}, Case{641, 64}}) {
        WorkspaceHarness h;
        // The content is 100 wide and only 1 high on a canvas 2000 high, so the width alone sets
        // the zoom.
        h.ws().applyChange([](ProjectDocument& d) {
            d.points = {point(0, 0), point(100, 0), point(100, 1)};
        });
        h.ws().fitToContent();
        EXPECT_EQ(h.ws().zoom(), 1) << "fitted before the canvas had a size";
        h.ws().setCanvasSize({c.width, 2000});
        h.ws().fitToContent();
        EXPECT_DOUBLE_EQ(h.ws().zoom(), (c.width - 2 * c.margin) / 100) << c.width;
    }
}

TEST(CanvasView, FittingSetsTheReferenceZoomEvenWhenTheZoomStays) {
    WorkspaceHarness h;
    h.ws().setCanvasSize({800, 600});
    // The content is 672 wide, which is exactly 800 less two margins of 64, so fitting it gives a
    // zoom of 1.
    h.ws().applyChange([](ProjectDocument& d) { d.points = {point(0, 0), point(672, 0)}; });
    h.ws().setView(1, 0, 0);
    ASSERT_EQ(h.ws().referenceZoom(), 1);
    // Fitting 100 units into 672 pixels sets both zoom and reference to 6.72. The setView call
    // after it returns the zoom to 1 without touching the reference, which leaves the two apart.
    h.ws().zoomToRect({0, 0, 100, 10}, EdgeInsets::all(64));
    h.ws().setView(1, 0, 0);
    ASSERT_NE(h.ws().referenceZoom(), 1);
    // The zoom is already 1 here. A shortcut that skipped the work for an unchanged zoom would
    // leave the reference at 6.72.
    h.ws().fitToContent();
    EXPECT_DOUBLE_EQ(h.ws().zoom(), 1);
    EXPECT_DOUBLE_EQ(h.ws().referenceZoom(), 1);
}

TEST(CanvasView, ContentBoundsFollowTheExactShapeAndCurvedOutline) {
    WorkspaceHarness h;
    EXPECT_FALSE(h.ws().contentBounds().has_value());
    h.ws().applyChange([](ProjectDocument& d) {
        d.points = {point(0, 0), point(10, 0), point(10, 10)};
        // The exact shape is larger than the drawn one, so the bounds reveal which of the two was
        // used.
        d.exactPoints = {point(0, 0), point(20, 0), point(20, 30)};
    });
    EXPECT_EQ(h.ws().contentBounds(), (CanvasRect{0, 0, 10, 10}));
    h.ws().setPhase(FreeformWorkflow::result);
    EXPECT_TRUE(h.ws().usesExactShape());
    EXPECT_EQ(h.ws().contentBounds(), (CanvasRect{0, 0, 20, 30}));

    // An unusable exact slot means the drawn shape is shown.
    h.ws().applyChange([](ProjectDocument& d) { d.exactPoints[1].reset(); });
    // One empty slot among three is enough to give up the exact shape as a whole; the two shapes
    // are never mixed corner by corner.
    EXPECT_FALSE(h.ws().usesExactShape());
    EXPECT_EQ(h.ws().contentBounds(), (CanvasRect{0, 0, 10, 10}));

    // Curved sides widen the bounds through the outline of the geometry layer.
    bool measuredSeen = true;
    h.ws().setOutlineSource(
        [&](const FreeformWorkspace&, const std::vector<CanvasPoint>& corners, bool measured) {
            // The flag starts out true, so finding it false at the end proves that the source was
            // called, and called for the drawn shape.
            measuredSeen = measured;
            auto outline = corners;
            outline.push_back(CanvasPoint{5, -4});
            return outline;
        });
    EXPECT_EQ(h.ws().contentBounds(), (CanvasRect{0, 0, 10, 10})) << "no curve is stored yet";
    // Storing a curve on side 0 is what makes the workspace ask for the outline. The extra point
    // at (5, -4) then moves the top edge from 0 to -4.
    h.ws().applyChange([](ProjectDocument& d) { d.curves.emplace_back("0", CurveSpec{}); });
    EXPECT_EQ(h.ws().contentBounds(), (CanvasRect{0, -4, 10, 10}));
    EXPECT_FALSE(measuredSeen);
}
