// Hand-picked diagonals on the canvas: corner picks, refusals with their messages, points made on
// sides (at the foot of the tap or snapped to a side's continuation) and the undo steps.
#include "freeform/tools/manual_diagonal.h"

#include <QImage>
#include <QPainter>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/canvas_tool_overlay.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/tools/side_point.h"
#include "measure_tool_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;

class ManualDiagonalTest : public MeasureToolFixture {
  protected:
    void loadManualSquare(std::initializer_list<std::pair<const char*, double>> inputs = {},
                          std::function<void(freeform::ProjectDocument&)> extra = {}) {
        loadSquare("diagonal", "manual", inputs, std::move(extra));
    }
    const std::vector<std::string>& diagonals() const {
        return workspace->document().manualDiagonalIds;
    }
    std::optional<int>& pending() { return freeform::MeasureInputTool::pendingDiagonalStart(); }
    std::string lastToast(ToastKind kind) const {
        const auto texts = toastTexts(kind);
        return texts.empty() ? std::string() : texts.back();
    }
};

TEST_F(ManualDiagonalTest, TwoCornerTapsAddOneDiagonalInOneUndoStep) {
    loadManualSquare();
    const std::size_t depth = undoDepth();
    // A little off the corner: within 28 px.
    tap({0.5, 0.5});
    EXPECT_EQ(pending(), std::optional<int>(0));
    EXPECT_EQ(ws().selection().kind, "vertex");
    EXPECT_EQ(ws().selection().index, std::optional<int>(0));
    EXPECT_EQ(lastToast(ToastKind::info), "a point নির্বাচিত—এখন বিপরীত point দিন।");
    EXPECT_EQ(undoDepth(), depth);

    tap({40, 30}, true);
    EXPECT_EQ(diagonals(), std::vector<std::string>{"diag_0_2"});
    EXPECT_EQ(ws().document().manualDiagonalConfirmed, std::optional<bool>(false));
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_FALSE(pending().has_value());
    EXPECT_TRUE(ws().selection().isNone());
    EXPECT_FALSE(dialogOpen());

    ws().undo();
    EXPECT_TRUE(diagonals().empty());
}

TEST_F(ManualDiagonalTest, DuplicateCrossingAndAdjacentPicksAreRefused) {
    loadManualSquare();
    tap({0, 0});
    tap({40, 30});
    ASSERT_EQ(diagonals().size(), 1u);
    const std::size_t depth = undoDepth();
    markToasts();

    // c then a: the same diagonal, silently.
    tap({40, 30});
    tap({0, 0});
    EXPECT_EQ(diagonals().size(), 1u);
    EXPECT_TRUE(toastTexts(ToastKind::error).empty());

    // b then d crosses the stored one.
    tap({40, 0});
    tap({0, 30});
    EXPECT_EQ(lastToast(ToastKind::error), std::string(freeform::kInvalidDiagonalRefused));
    // The first and the last corner are neighbours along the closing side.
    tap({0, 0});
    tap({0, 30});
    EXPECT_EQ(lastToast(ToastKind::error), std::string(freeform::kAdjacentDiagonalRefused));
    EXPECT_EQ(diagonals().size(), 1u);
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_FALSE(pending().has_value());
}

TEST_F(ManualDiagonalTest, TapOnTheSamePointKeepsItPendingAndCaptionsDoNotPrompt) {
    loadManualSquare();
    tap({0, 0});
    tap({0.3, 0});
    EXPECT_EQ(pending(), std::optional<int>(0));
    EXPECT_EQ(ws().selection().index, std::optional<int>(0));
    // A tap far from every corner and side with a pick pending does nothing.
    markToasts();
    tap({20, 15});
    EXPECT_TRUE(toastTexts(ToastKind::info).empty());
    EXPECT_EQ(pending(), std::optional<int>(0));
    // Without a pending pick the same tap explains what to do.
    pending().reset();
    tap({20, 15});
    EXPECT_EQ(lastToast(ToastKind::info), std::string(freeform::kManualDiagonalHint));
    EXPECT_FALSE(dialogOpen());
}

TEST_F(ManualDiagonalTest, ATapOnASideCaptionIsAPickNotAnEntry) {
    loadManualSquare();
    const PlanePoint caption = captionCentre(0);
    ASSERT_EQ(freeform::sideCaptionAt(ws(), caption), 0);
    tap(caption);
    EXPECT_FALSE(dialogOpen());
    // The caption lies within the foot distance of side 0: a new point there, picked first.
    EXPECT_EQ(ws().document().points.size(), 5u);
    EXPECT_EQ(pending(), std::optional<int>(1));
    EXPECT_EQ(ws().selection().kind, "vertex");
}

TEST_F(ManualDiagonalTest, CornerToSideAddsASidePointThenTheDiagonal) {
    loadManualSquare({{"side_0", 40}, {"diag_0_2", 50}, {"curve_station_3", 2}, {"area_x", 7}},
                     [](freeform::ProjectDocument& document) {
                         document.manualDiagonalIds = {};
                         freeform::CurveSpec curve;
                         curve.sagitta = 3;
                         document.curves.push_back({"3", curve});
                     });
    const std::size_t depth = undoDepth();
    tap({0, 0});
    // Side 1 (b to c) at its middle, a little outside it: the foot of the tap.
    tap({40.5, 15});
    const auto& points = ws().document().points;
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[2].x, 40);
    EXPECT_EQ(points[2].y, 15);
    ASSERT_TRUE(points[2].id.has_value());
    EXPECT_TRUE(points[2].id->starts_with("VTX_"));
    EXPECT_EQ(points[2].manualMeasurementPoint, std::optional<bool>(true));
    EXPECT_EQ(toastTexts(ToastKind::info).size(), 2u);
    EXPECT_EQ(toastTexts(ToastKind::info).back(), std::string(freeform::kSidePointMade));
    // Every measurement of sides and corners is gone; others stay; the curve moved to side 4.
    EXPECT_EQ(input("side_0"), -1);
    EXPECT_EQ(input("diag_0_2"), -1);
    EXPECT_EQ(input("curve_station_3"), -1);
    EXPECT_EQ(input("area_x"), 7);
    ASSERT_EQ(ws().document().curves.size(), 1u);
    EXPECT_EQ(ws().document().curves.front().first, "4");
    // Then the diagonal from a to the new point.
    EXPECT_EQ(diagonals(), std::vector<std::string>{"diag_0_2"});
    EXPECT_EQ(undoDepth(), depth + 2);

    ws().undo();
    EXPECT_TRUE(diagonals().empty());
    EXPECT_EQ(ws().document().points.size(), 5u);
    ws().undo();
    EXPECT_EQ(ws().document().points.size(), 4u);
    EXPECT_EQ(input("side_0"), 40);
    EXPECT_EQ(ws().document().curves.front().first, "3");
}

TEST_F(ManualDiagonalTest, SidePointSnapsToTheContinuationOfASideAtTheFirstPick) {
    // An L: the line of side 1-2 (x = 40), continued, crosses side 4-5 (y = 40) at (40, 40).
    load({{0, 0}, {40, 0}, {40, 20}, {60, 20}, {60, 40}, {0, 40}}, "diagonal", "manual");
    tap({40, 20});
    ASSERT_EQ(pending(), std::optional<int>(2));
    // The plain foot (43, 40) is nearer, but a snap within 48 px wins.
    tap({43, 39});
    const auto& points = ws().document().points;
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(points[5].x, 40);
    EXPECT_EQ(points[5].y, 40);
    EXPECT_EQ(toastTexts(ToastKind::info).back(), std::string(freeform::kSidePointSnapped));
    EXPECT_EQ(diagonals(), std::vector<std::string>{"diag_2_5"});
}

TEST_F(ManualDiagonalTest, PendingPointAboveTheInsertionFollowsIt) {
    load({{0, 0}, {40, 0}, {40, 20}, {60, 20}, {60, 40}, {0, 40}}, "diagonal", "manual");
    tap({0, 40});
    ASSERT_EQ(pending(), std::optional<int>(5));
    // Side 0 near its middle: the point comes in at 1; the pending corner becomes 6.
    const auto hit = freeform::findSidePoint(freeform::drawnBoundaryPoints(ws().document()),
                                             {20, 0.4}, 5, 48 / ws().zoom(), 24 / ws().zoom());
    ASSERT_TRUE(hit.has_value());
    EXPECT_FALSE(hit->snapped);
    tap({20, 0.4});
    ASSERT_EQ(ws().document().points.size(), 7u);
    EXPECT_EQ(diagonals(), std::vector<std::string>{"diag_1_6"});
}

TEST_F(ManualDiagonalTest, SidePointsNeedTheMiddleOfASideAndAStraightSide) {
    // Long sides, so that 0.05 of a side from a corner is farther than 28 px from it.
    load({{0, 0}, {400, 0}, {400, 300}, {0, 300}}, "diagonal", "manual", {},
         [](freeform::ProjectDocument& document) {
             freeform::CurveSpec curve;
             curve.sagitta = 3;
             document.curves.push_back({"1", curve});
         });
    const std::size_t depth = undoDepth();
    tap({20, 0});
    EXPECT_EQ(lastToast(ToastKind::info), std::string(freeform::kManualDiagonalHint));
    tap({0, 0});
    markToasts();
    tap({20, 300});  // side 2 near d, with a pick pending: nothing at all
    EXPECT_TRUE(toastTexts(ToastKind::info).empty());
    EXPECT_EQ(ws().document().points.size(), 4u);
    // A curved side refuses; the pending pick stays.
    tap({399.5, 150});
    EXPECT_EQ(lastToast(ToastKind::error), std::string(freeform::kCurvedSidePointRefused));
    EXPECT_EQ(ws().document().points.size(), 4u);
    EXPECT_EQ(pending(), std::optional<int>(0));
    EXPECT_EQ(undoDepth(), depth);
}

TEST_F(ManualDiagonalTest, ConcaveDiagonalOutsideThePlotIsRefused) {
    // A dart with its notch at 3: the diagonal 0-2 crosses no side, but its midpoint lies
    // outside the plot.
    load({{0, 0}, {40, 20}, {0, 40}, {15, 20}}, "diagonal", "manual");
    EXPECT_EQ(freeform::addManualDiagonal(ws(), 1, 3), freeform::DiagonalAddResult::added);
    markToasts();
    EXPECT_EQ(freeform::addManualDiagonal(ws(), 0, 2), freeform::DiagonalAddResult::invalid);
    EXPECT_EQ(lastToast(ToastKind::error), std::string(freeform::kInvalidDiagonalRefused));
    EXPECT_EQ(freeform::addManualDiagonal(ws(), 2, 2), freeform::DiagonalAddResult::invalid);
}

TEST_F(ManualDiagonalTest, AnyTapOutsideHandPickingDropsThePendingPick) {
    loadManualSquare();
    tap({0, 0});
    ASSERT_TRUE(pending().has_value());
    ws().applyChange([](freeform::ProjectDocument& d) { d.manualDiagonalConfirmed = true; });
    tap({32, 7});
    EXPECT_FALSE(pending().has_value());
}

// Picking is done by taps alone: a pointer resting over a corner or a side, with or without a
// first end chosen, draws nothing over the canvas and changes nothing.
TEST_F(ManualDiagonalTest, HoverOverCornersAndSidesDrawsNothing) {
    loadManualSquare();
    auto* tool = dynamic_cast<freeform::CanvasToolOverlay*>(ws().activeTool());
    ASSERT_NE(tool, nullptr);
    const auto painted = [&] {
        QImage image(300, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            freeform::CanvasPaintContext context;
            context.workspace = workspace.get();
            context.view = {ws().zoom(), 0, 0};
            context.size = {300, 200};
            tool->paintOverlay(painter, context);
        }
        QImage blank(300, 200, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        return image != blank;
    };
    const std::size_t depth = undoDepth();
    // Over corner c, then (with a first end at a) over the middle of side b-c.
    for (const bool firstEnd : {false, true}) {
        if (firstEnd) tap({0, 0});
        for (const PlanePoint at : {PlanePoint{39.5, 29.5}, PlanePoint{40.5, 15}}) {
            ws().activeTool()->onHover(ws(), pointerAt(at));
            EXPECT_FALSE(painted()) << at.x << "," << at.y << " first end " << firstEnd;
        }
    }
    EXPECT_EQ(ws().document().points.size(), 4u);
    EXPECT_EQ(undoDepth(), depth);
}

}  // namespace
}  // namespace quillmark::testing
