// Lasso and fence membership, the corner under the pointer among the selected plots and lines,
// and the deletion of the active corner with its undo step.

#include <gtest/gtest.h>

#include "canvas_test_support.h"
#include "primer_measure/canvas/measure_area_selection.h"

namespace quillmark::testing {
namespace {

using primer::AreaSelectionPath;
using primer::MeasurePoint;
using Points = std::vector<MeasurePoint>;

// A 32-point circle outline.
Points circleOutline(double cx, double cy, double r) {
    Points out;
    // Index 0 lies at (cx + r, cy) and index 16 at (cx - r, cy), up to rounding, so the circle's
    // extremes are outline points. The first point is not repeated at the end; closing the ring is
    // left to the isArea flag.
    for (int i = 0; i < 32; ++i) {
        const double a = i * 2 * M_PI / 32;
        out.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return out;
}

// The path's braces hold its points, then the fence flag, then the crossing flag; with both flags
// false the path is a window. A fence is an open line, the other two are closed rings.
struct MembershipCase {
    const char* name;
    AreaSelectionPath path;
    Points outline;
    // False means an open line: it encloses nothing, so a path lying in its bend without touching
    // it is no hit.
    bool isArea;
    bool member;
};

TEST(AreaSelection, MembershipByShapeAndMode) {
    const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Large enough for a path to lie wholly within it without touching a side, so only an interior
    // test can find the hit.
    const Points bigPlot = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const Points around = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    // Encloses three corners of the square; the corner (10, 10) stays outside.
    const Points threeCorners = {{-5, -5}, {15, -5}, {15, 5}, {5, 15}, {-5, 15}};
    // Cuts the right side of the square only.
    const Points acrossSide = {{8, 3}, {14, 3}, {14, 7}, {8, 7}};
    const Points inside = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    // The last window starts at x = -9.5. Three of the 32 circle points lie left of that, at about
    // -9.81, -10 and -9.81, so the whole-circle window holds and this one does not. The two lone
    // points differ by the diagonal fence: (5, 5) is on it and (5, 6) beside it.
    const std::vector<MembershipCase> cases = {
        {"window holds every corner", {around, false, false}, square, true, true},
        {"window missing one corner", {threeCorners, false, false}, square, true, false},
        {"crossing cutting one side", {acrossSide, false, true}, square, true, true},
        {"window cutting one side", {acrossSide, false, false}, square, true, false},
        {"crossing wholly inside a plot", {inside, false, true}, bigPlot, true, true},
        {"window wholly inside a plot", {inside, false, false}, bigPlot, true, false},
        {"crossing inside an open line's bend",
         {inside, false, true},
         Points{{0, 0}, {100, 0}, {100, 100}},
         false,
         false},
        {"fence across a plot", {Points{{-5, 5}, {15, 5}}, true, false}, square, true, true},
        {"fence inside a plot", {Points{{40, 50}, {60, 50}}, true, false}, bigPlot, true, true},
        {"fence inside an open line's bend",
         {Points{{40, 50}, {60, 50}}, true, false},
         Points{{0, 0}, {100, 0}, {100, 100}},
         false,
         false},
        {"fence beside a plot", {Points{{20, 0}, {20, 10}}, true, false}, square, true, false},
        {"fence through a single point",
         {Points{{0, 0}, {10, 10}}, true, false},
         Points{{5, 5}},
         false,
         true},
        {"fence missing a single point",
         {Points{{0, 0}, {10, 10}}, true, false},
         Points{{5, 6}},
         false,
         false},
        {"window round a whole circle",
         {Points{{-12, -12}, {12, -12}, {12, 12}, {-12, 12}}},
         circleOutline(0, 0, 10),
         true,
         true},
        {"window inside a circle's box only",
         {Points{{-9.5, -11}, {11, -11}, {11, 11}, {-9.5, 11}}},
         circleOutline(0, 0, 10),
         true,
         false},
        {"empty outline", {around, false, true}, Points{}, true, false},
    };
    // A mismatch does not stop the loop; the row's name in the message tells which shape and mode
    // failed.
    for (const auto& c : cases) {
        EXPECT_EQ(primer::lassoMemberTest(c.path, c.outline, c.isArea), c.member) << c.name;
    }
}

TEST(AreaSelection, SegmentsMeetWhenTouchingOrOverlapping) {
    struct Case {
        const char* name;
        MeasurePoint p, q, r, s;
        bool meet;
    };
    // Touching counts as meeting, so an end on the other segment and a shared stretch are both
    // true. The last row would meet at (5, 5) if the first segment were longer, but it ends at (4,
    // 4): the lines cross, the segments do not.
    const std::vector<Case> cases = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"end on the other", {0, 0}, {10, 0}, {5, 0}, {5, 5}, true},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true},
        {"collinear apart", {0, 0}, {4, 0}, {5, 0}, {15, 0}, false},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        {"short of each other", {0, 0}, {4, 4}, {0, 10}, {10, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(primer::segmentsIntersect(c.p, c.q, c.r, c.s), c.meet) << c.name;
    }
}

TEST(AreaSelection, PolylinesHaveOneSegmentLessWhenOpen) {
    // An open polyline of n points has n - 1 segments, a closed one n: a lone open point has
    // none, a lone closed point is the segment from the point to itself.
    struct Case {
        const char* name;
        Points a;
        bool aClosed;
        Points b;
        bool cross;
    };
    const Points across{{0, 0}, {10, 0}};
    // The hook's side at x = 12 passes beyond the line's end at x = 10. Only the closing side from
    // (2, 3) back to (2, -3) crosses y = 0 within the line, at x = 2, so the closed flag alone
    // changes the answer.
    const std::vector<Case> cases = {
        {"lone open point on the line", {{5, 0}}, false, across, false},
        {"lone closed point on the line", {{5, 0}}, true, across, true},
        {"open hook around the line's end", {{2, -3}, {12, -3}, {12, 3}, {2, 3}}, false, across,
         false},
        {"closed hook shuts across the line", {{2, -3}, {12, -3}, {12, 3}, {2, 3}}, true, across,
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(primer::polylinesCross(c.a, c.aClosed, c.b, false), c.cross) << c.name;
    }
}

class CornerPick : public CanvasFixture {};

// The pointer (104, 104) is about 5.7 drawing pixels from the shared corner. The circle's corner
// at 2.8 and the grouped line's end at 4.2 are nearer, so they would win if the pick did not leave
// them out.
TEST_F(CornerPick, NearestCornerOfSelectedPlotsAndLines) {
    // Two plots share the corner (100, 100); a line and a circle lie near the pointer too.
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    items().push_back(plot({{100, 100}, {200, 100}, {200, 200}}));
    auto circle = plot({{102, 102}, {130, 102}, {130, 130}});
    circle.kind = "circle";
    items().push_back(circle);
    auto grouped = line({{101, 101}, {150, 150}});
    grouped.data["tableGroup"] = "t1";
    items().push_back(grouped);
    // The order matters: item 1 comes before item 0, and both have the corner (100, 100) at the
    // same distance. The expected pair is therefore item 1, point 0, not item 0, point 2.
    state->itemSelection() = {1, 0, 2, 3};
    // At 2 canvas pixels per drawing pixel the radius is 9 drawing pixels.
    auto picked = primer::nearestSelectedVertex(*state, {104, 104});
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, std::make_pair(std::size_t{1}, std::size_t{0}))
        << "the plot selected first wins the shared corner; circles and table groups never";
    // From (107, 107) the shared corner is about 9.9 drawing pixels away, just past the radius of
    // 9.
    EXPECT_FALSE(primer::nearestSelectedVertex(*state, {107, 107}).has_value())
        << "beyond 18 screen pixels";
    // At a scale of 1 the same 18 screen pixels are 18 drawing pixels, so the distance of 9.9 now
    // falls inside.
    state->setViewTransform(QTransform(1, 0, 0, 1, 0, 0));
    EXPECT_TRUE(primer::nearestSelectedVertex(*state, {107, 107}).has_value())
        << "the radius is in screen pixels";
}

class CornerDeletion : public CanvasFixture {};

// A plot needs three points and a line two. Both items start at their minimum, so a deletion must
// leave the points, the pin and the undo history alone and only show a plain, non-error message.
TEST_F(CornerDeletion, RefusedBelowTheItemsMinimum) {
    items().push_back(plot({{0, 0}, {10, 0}, {10, 10}}));
    items().push_back(line({{0, 0}, {10, 0}}));
    for (std::size_t item : {std::size_t{0}, std::size_t{1}}) {
        // Cleared on each pass so that the count of one below belongs to this item alone.
        toasts.clear();
        state->activeVertex = std::make_pair(item, std::size_t{1});
        primer::deleteActiveVertex(*state, view->gesture());
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kCornerDeleteRefused));
        EXPECT_FALSE(toasts[0].error);
        EXPECT_TRUE(state->activeVertex.has_value()) << "the pin stays";
    }
    EXPECT_EQ(items()[0].points.size(), 3u);
    EXPECT_EQ(items()[1].points.size(), 2u);
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(CornerDeletion, RemovesTheCornerInOneUndoStep) {
    auto four = plot({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Sides are numbered by the point they start from. Bulges are keyed by that number as text,
    // hidden sides are listed as integers, and both must be renumbered when a point goes.
    four.data["edgeBulge"] = {{"1", 0.5}, {"3", 0.25}};
    four.data["hiddenEdges"] = nlohmann::ordered_json::array({1});
    items().push_back(four);
    state->activeVertex = std::make_pair(std::size_t{0}, std::size_t{1});
    primer::deleteActiveVertex(*state, view->gesture());
    EXPECT_EQ(items()[0].points, (std::vector<MeasurePoint>{{0, 0}, {10, 10}, {0, 10}}));
    // Side 1 went with its point; side 3 is now side 2.
    EXPECT_EQ(items()[0].data["edgeBulge"], (nlohmann::ordered_json{{"2", 0.25}}));
    // Its only entry was side 1, so the whole key is dropped and no empty list stays behind.
    EXPECT_FALSE(items()[0].data.contains("hiddenEdges"));
    EXPECT_FALSE(state->activeVertex.has_value()) << "the pin disappears";
    ASSERT_EQ(state->history.undoLabels.size(), 1u);
    EXPECT_EQ(state->history.undoLabels[0], primer::kCornerDeleteLabel);
    EXPECT_TRUE(editor->autosaveArmed());
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(items()[0].points.size(), 4u) << "one undo brings the point back";
}

// An unfinished plot has no minimum. Each deletion is its own undo step and no refusal is shown,
// even for the last point.
TEST_F(CornerDeletion, DraftCanBeReducedToNothing) {
    editor->document.currentPoints = {{0, 0}, {10, 0}};
    editor->document.nativeDraftBulge = {{"0", 0.3}};
    // A draft is no item, so kPlotDraftTarget takes the place of the item index in the pair.
    state->activeVertex = std::make_pair(primer::kPlotDraftTarget, std::size_t{0});
    primer::deleteActiveVertex(*state, view->gesture());
    EXPECT_EQ(editor->document.currentPoints, (std::vector<MeasurePoint>{{10, 0}}));
    EXPECT_TRUE(editor->document.nativeDraftBulge.empty()) << "the removed side's bulge went";
    // After the first deletion (10, 0) has moved up to index 0, so the same pair now names the
    // last remaining point.
    state->activeVertex = std::make_pair(primer::kPlotDraftTarget, std::size_t{0});
    primer::deleteActiveVertex(*state, view->gesture());
    EXPECT_TRUE(editor->document.currentPoints.empty());
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(undoCount(), 2u);
}

}  // namespace
}  // namespace quillmark::testing
