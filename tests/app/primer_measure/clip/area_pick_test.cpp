// What a dragged rectangle, lasso or fence selects, for drawn items (window and crossing rules)
// and CAD entities, and how it joins the selection: added, or taken away in the removal mode,
// always whole groups.

#include <gtest/gtest.h>

#include <QRectF>

#include "cad/cad_drawing_model.h"
#include "clip_fixture.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/clip/measure_area_pick.h"

namespace quillmark::testing {
namespace {

using primer::MeasurePoint;
using Json = nlohmann::ordered_json;

// The tests work at two levels. Functions such as itemInRect, selectionOutline and
// cadHandlesInRect are asked directly and judged by what they return, while selectInRect and
// selectInPolygon change the fixture's shared state, so their results are read from the item
// selection, cadSelection and the hint. The removeMode flag in that state turns the same calls
// from adding into taking away. Items are known by index in the order they were added, so
// reordering the square and add calls changes the expected numbers.
class AreaPick : public ClipFixture {};

// A circle item holds its shape twice, as four outline points and as this centre and radius.
// Callers must pass numbers that agree with the points: (60, 50), (50, 60), (40, 50), (50, 40) go
// with centre (50, 50) and radius 10.
Json circleData(double cx, double cy, double r) {
    return {{"circleData", {{"cx", cx}, {"cy", cy}, {"radiusPx", r}}}};
}

TEST_F(AreaPick, WindowAndCrossingRectangles) {
    const primer::MeasureItem bigPlot =
        primer::makeMeasureItem("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, Json::object());
    const primer::MeasureItem line =
        primer::makeMeasureItem("line", {{-10, 50}, {110, 50}}, Json::object());
    const primer::MeasureItem circle = primer::makeMeasureItem(
        "circle", {{60, 50}, {50, 60}, {40, 50}, {50, 40}}, circleData(50, 50, 10));
    // A copy, so that hiding it leaves bigPlot visible for the other rows. It is tried with the
    // same rectangle that takes the visible plot, which leaves visibility as the sole difference.
    primer::MeasureItem hidden = bigPlot;
    hidden.data["visible"] = false;
    struct Row {
        const char* what;
        // The rows point at the items declared above, so those must stay in scope while the table
        // is used.
        const primer::MeasureItem* item;
        QRectF rect;
        bool crossing;
        bool want;
    };
    // QRectF takes x, y, width and height: (50, -10, 100, 50) covers x 50 to 150 and y -10 to 40,
    // and so cuts the plot. The edge rows pin down equality: a window sharing the plot's left and
    // top edges takes it, one ending exactly at its right edge, 0 + 100, does not. A crossing that
    // starts at x = 100 shares just an edge and takes nothing. The last row spans -1 to 101 on
    // both axes once its negative size is turned round.
    const Row rows[] = {
        {"window cutting through a plot", &bigPlot, QRectF(50, -10, 100, 50), false, false},
        {"crossing cutting through a plot", &bigPlot, QRectF(50, -10, 100, 50), true, true},
        {"window holding the plot", &bigPlot, QRectF(-1, -1, 102, 102), false, true},
        {"window whose right edge is the plot's", &bigPlot, QRectF(0, 0, 100, 101), false, false},
        {"window whose left and top edges are the plot's", &bigPlot, QRectF(0, 0, 101, 101), false,
         true},
        {"crossing wholly inside a large plot", &bigPlot, QRectF(40, 40, 10, 10), true, true},
        {"crossing touching the bounds along an edge", &bigPlot, QRectF(100, 0, 20, 20), true,
         false},
        {"crossing a line between its ends", &line, QRectF(40, 40, 20, 20), true, true},
        {"crossing near a line, not on it", &line, QRectF(40, 55, 20, 20), true, false},
        {"crossing inside a circle", &circle, QRectF(48, 48, 2, 2), true, true},
        {"window holding the circle by centre and radius", &circle, QRectF(39, 39, 22, 22), false,
         true},
        {"hidden item", &hidden, QRectF(-1, -1, 102, 102), false, false},
        {"dragged right to left (negative width)", &bigPlot, QRectF(101, 101, -102, -102), false,
         true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(primer::itemInRect(*row.item, row.rect, row.crossing), row.want) << row.what;
    }
}

TEST_F(AreaPick, OverlapAndSegmentBoxHelpers) {
    // The overlap must have an area. The first pair shares the square from 9 to 10 on both axes,
    // while the next two meet along the line x = 10 or y = 10 and do not count.
    EXPECT_TRUE(primer::rectsOverlap(QRectF(0, 0, 10, 10), QRectF(9, 9, 10, 10)));
    EXPECT_FALSE(primer::rectsOverlap(QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10)));
    EXPECT_FALSE(primer::rectsOverlap(QRectF(0, 0, 10, 10), QRectF(0, 10, 10, 10)));
    // Here the border belongs to the box: the corner (10, 5) is inside, and a y of 5.01 is already
    // out.
    EXPECT_TRUE(primer::pointInSegmentBox({0, 0}, {10, 5}, {10, 5}));
    EXPECT_FALSE(primer::pointInSegmentBox({0, 0}, {10, 5}, {10, 5.01}));
}

TEST_F(AreaPick, CircleOutlineHasThirtyTwoPointsOnItsCircle) {
    const primer::MeasureItem circle = primer::makeMeasureItem(
        "circle", {{60, 50}, {50, 60}, {40, 50}, {50, 40}}, circleData(50, 50, 10));
    // The item has four points, so the 32 come from circleData. Point k sits at angle k × π / 16,
    // starting at (60, 50) for k = 0 and reaching (50, 60) at k = 8.
    const auto outline = primer::selectionOutline(circle);
    ASSERT_EQ(outline.size(), 32u);
    EXPECT_NEAR(outline[0].first, 60, 1e-9);
    EXPECT_NEAR(outline[8].second, 60, 1e-9);  // a quarter turn: k × π / 16 with k = 8
    // The sines and cosines round, so the distance from the centre is compared with a tolerance.
    for (const auto& [x, y] : outline) EXPECT_NEAR(std::hypot(x - 50, y - 50), 10, 1e-9);
}

TEST_F(AreaPick, RectangleSelectionAddsWholeGroups) {
    // The rectangle used below covers -5 to 15 on both axes and reaches the first square alone.
    // The second lies far away and can be selected only through the shared group, while the third
    // has no group and must stay out.
    square(0, 0, 10, {{"group", "a"}});
    square(500, 500, 10, {{"group", "a"}});
    square(100, 0, 10);
    // Both are set beforehand so that finding them empty later proves the area selection cleared
    // them.
    state->selectedSide = primer::MeasureSideRef{2, 1};
    state->selectedCadText = "A3";
    primer::selectInRect(*state, QRectF(-5, -5, 20, 20), false);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0, 1}));
    EXPECT_FALSE(state->selectedSide);
    EXPECT_FALSE(state->selectedCadText);
    EXPECT_EQ(hint(), primer::selectionStatusText(*state).toStdString());
    // Without this check the comparison above would also pass if the selection were empty and both
    // texts said so.
    EXPECT_NE(hint(), primer::kNothingSelected);

    // Empty canvas: the selection stays as it was.
    primer::selectInRect(*state, QRectF(1000, 1000, 20, 20), true);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0, 1}));
    // The hint reports the miss although the selection is untouched.
    EXPECT_EQ(hint(), primer::kAreaNothingFound);
    EXPECT_TRUE(state->history.undoLabels.empty()) << "selecting is not an edit";
}

TEST_F(AreaPick, RemovalModeLassoDeselectsItemsAndTheirGroups) {
    square(0, 0, 10, {{"group", "a"}});
    square(500, 500, 10, {{"group", "a"}});
    square(100, 0, 10);
    // The indexes are deliberately out of order. The lasso holds item 0, item 1 leaves with its
    // group, and index 2 remains although it comes first in the list.
    state->itemSelection() = {2, 0, 1};
    state->removeMode = true;
    const std::vector<MeasurePoint> lasso{{-5, -5}, {20, -5}, {20, 20}, {-5, 20}};
    // The two flags are fence and crossing, in that order. With both false the path is a closed
    // lasso under the window rule.
    primer::selectInPolygon(*state, lasso, false, false);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{2}));
    EXPECT_EQ(hint(), primer::selectionStatusText(*state).toStdString());
    EXPECT_NE(hint().find(primer::kRemoveModeSuffix), std::string::npos);
}

TEST_F(AreaPick, FenceTakesWhatItCrosses) {
    square(0, 0, 10);
    add("line", {{50, 0}, {50, 30}});
    square(100, 0, 10);
    add("circle", {{210, 5}, {205, 10}, {200, 5}, {205, 0}}, circleData(205, 5, 5));
    // The first leg runs along y = 5 from x = -5 to 60, through the square and the line at x = 50.
    // The square at x = 100 lies beyond the path's end.
    const std::vector<MeasurePoint> fence{{-5, 5}, {60, 5}, {60, 20}};
    primer::selectInPolygon(*state, fence, true, false);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0, 1}));
    // This fence crosses the circle's outline at x = 200 and x = 210. The earlier picks stay, so
    // index 3 joins 0 and 1.
    const std::vector<MeasurePoint> throughCircle{{190, 5}, {220, 5}};
    primer::selectInPolygon(*state, throughCircle, true, false);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0, 1, 3}));
}

TEST_F(AreaPick, CadEntitiesByRectangle) {
    openDrawing();
    const auto model = primer::measureCadModel(*state);
    ASSERT_TRUE(model);
    // The line A1 runs from (10, 20) to (30, 40) in the drawing: (50, 70) to (70, 50) on the page.
    struct Row {
        const char* what;
        QRectF rect;
        bool crossing;
        bool wantA1;
    };
    // A1 fills x 50 to 70 and y 50 to 70 on the page. The first window spans 45 to 75 and holds
    // it, the narrower one stops at x = 60 and cuts it, and the last begins at x = 75, past its
    // end.
    const Row rows[] = {
        {"window around", QRectF(45, 45, 30, 30), false, true},
        {"window cutting", QRectF(45, 45, 15, 30), false, false},
        {"crossing cutting", QRectF(45, 45, 15, 30), true, true},
        {"crossing apart", QRectF(75, 45, 15, 30), true, false},
    };
    for (const Row& row : rows) {
        // Counting A1 alone lets other entities lie in the same area, and still fails if the
        // handle is returned twice.
        const auto handles = primer::cadHandlesInRect(*model, row.rect, row.crossing);
        EXPECT_EQ(std::count(handles.begin(), handles.end(), "A1"), row.wantA1 ? 1 : 0) << row.what;
    }

    // Deleted entities, hidden layers and invisible entities are never taken.
    const QRectF everywhere(-1e9, -1e9, 2e9, 2e9);
    const auto all = primer::cadHandlesInRect(*model, everywhere, true);
    // These three must be found before anything is hidden, or the zero counts further down would
    // prove nothing.
    ASSERT_EQ(std::count(all.begin(), all.end(), "A1"), 1);
    ASSERT_EQ(std::count(all.begin(), all.end(), "A2"), 1);
    ASSERT_EQ(std::count(all.begin(), all.end(), "AD"), 1);
    cad("visibility")["WALL"] = false;
    cad("deletedHandles") = Json::array({"A2"});
    record("AD")["invisible"] = 1;
    // Fetched again after the edits, so the second pick does not use the model obtained before
    // them.
    const auto model2 = primer::measureCadModel(*state);
    ASSERT_TRUE(model2);
    const auto left = primer::cadHandlesInRect(*model2, everywhere, true);
    EXPECT_EQ(std::count(left.begin(), left.end(), "A1"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "A2"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "AD"), 0);
    // Exactly three fewer shows that hiding them cost no other entity its place.
    EXPECT_EQ(left.size(), all.size() - 3);
}

TEST_F(AreaPick, FlatCadEntityTakesPartByItsWholeExtent) {
    openDrawing();
    const auto model = primer::measureCadModel(*state);
    ASSERT_TRUE(model);
    // The polyline A6 is flat: its box has a width but no height, so its outline is that flat box
    // from end to end, not its centre alone.
    const std::optional<cad::CadRect> box = model->boundsOfHandles({"A6"});
    ASSERT_TRUE(box);
    ASSERT_EQ(box->top, box->bottom);
    // The width keeps the offsets below apart: the lasso reaching 0.5 to each side of the centre
    // must stay well short of both ends.
    ASSERT_GT(box->right - box->left, 4);
    const double y = box->top;
    const double left = box->left;
    const double centre = (box->left + box->right) / 2;
    // An eighth of the width in from the left end. For a box from 0 to 8 the centre is 4 and this
    // is 1.
    const double nearLeft = left + (centre - left) / 4;
    struct Row {
        const char* what;
        std::vector<MeasurePoint> path;
        bool fence;
        bool crossing;
        bool wantA6;
    };
    // An outline shrunk to the centre would fail here: the fence beside the centre would miss it,
    // and the small window lasso would wrongly take it.
    const Row rows[] = {
        {"fence through its centre", {{centre, y - 3}, {centre, y + 3}}, true, false, true},
        {"fence across it beside the centre", {{nearLeft, y - 3}, {nearLeft, y + 3}}, true, false,
         true},
        {"fence beside it", {{left - 2, y - 3}, {left - 2, y + 3}}, true, false, false},
        {"window lasso around the centre only",
         {{centre - 0.5, y - 3}, {centre + 0.5, y - 3}, {centre + 0.5, y + 3}, {centre - 0.5, y + 3}},
         false, false, false},
        {"window lasso around all of it",
         {{left - 1, y - 3}, {box->right + 1, y - 3}, {box->right + 1, y + 3}, {left - 1, y + 3}},
         false, false, true},
        {"crossing lasso over one end only",
         {{left - 1, y - 3}, {nearLeft, y - 3}, {nearLeft, y + 3}, {left - 1, y + 3}}, false, true,
         true},
    };
    for (const Row& row : rows) {
        // Selections add up from call to call, so both lists are emptied or an earlier row's A6
        // would still be counted.
        state->itemSelection().clear();
        state->cadSelection.clear();
        primer::selectInPolygon(*state, row.path, row.fence, row.crossing);
        EXPECT_EQ(std::count(state->cadSelection.begin(), state->cadSelection.end(), "A6"),
                  row.wantA6 ? 1 : 0)
            << row.what;
    }
}

TEST_F(AreaPick, CadEntitiesJoinAndLeaveTheSelection) {
    openDrawing();
    // The square covers 55 to 60 and so shares the area 45 to 75 with A1, which lets one call take
    // an item and an entity together.
    square(55, 55, 5);
    primer::selectInRect(*state, QRectF(45, 45, 30, 30), false);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(std::count(state->cadSelection.begin(), state->cadSelection.end(), "A1"), 1);
    // The size is remembered instead of written as a number, because the area may hold further
    // entities.
    const std::size_t taken = state->cadSelection.size();

    // The same area again adds nothing twice; in the removal mode a lasso takes both away.
    primer::selectInRect(*state, QRectF(45, 45, 30, 30), false);
    EXPECT_EQ(state->cadSelection.size(), taken);
    state->removeMode = true;
    // The corners repeat the rectangle's area as a lasso, so removal is tested through the other
    // entry point.
    primer::selectInPolygon(*state, {{45, 45}, {75, 45}, {75, 75}, {45, 75}}, false, false);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(std::count(state->cadSelection.begin(), state->cadSelection.end(), "A1"), 0);
}

}  // namespace
}  // namespace quillmark::testing
