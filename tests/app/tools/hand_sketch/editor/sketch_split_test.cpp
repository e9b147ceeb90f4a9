// Splitting a plot along two boundary points, hiding and showing sides, and diagonals.
#include "tools/hand_sketch/editor/sketch_split.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit_fixture.h"
#include "tools/hand_sketch/document/sketch_geometry.h"

using namespace edit_test;

namespace {

// A 20 x 10 rectangle ABCD with its written lengths.
SketchPlot writtenRectangle() {
    // Labels are keyed by side index, and side i runs from corner i to the next one. Sides 0 and 2
    // are the long ones, and side 3 closes the outline from D back to A.
    SketchPlot plot = rectangle(0, 0, 20, 10, "প্লট ১");
    plot.labels = {{0, "20"}, {1, "10"}, {2, "20"}, {3, "10"}};
    return plot;
}

double area(const SketchPlot& plot) {
    // The sign of the area depends on the direction of the corners, so it is dropped before areas
    // are added or compared.
    return std::abs(sketchSignedArea(plot.outlinePoints()));
}

std::vector<Vec2> cornersOf(const SketchPlot& plot) {
    return plot.corners();
}

}  // namespace

// The cut runs from X (10, 0) in the middle of AB to Y (10, 10) in the middle of CD. The first
// part is X, B, C, Y and the second is Y, D, A, X.
TEST(SketchSplit, RectangleCutThroughTwoMiddlesKeepsNamesLengthsAndArea) {
    EditFixture f;
    f.doc().plots.push_back(writtenRectangle());
    // This has to be a copy: the split changes the plot list, and the original is needed
    // afterwards for the id, the area and the check after undo.
    const SketchPlot before = f.doc().plots[0];
    f.doc().pending = onSide(before, 0, 0.5);
    f.editor->completeSplit(*f.doc().pending, onSide(before, 2, 0.5));
    ASSERT_EQ(f.doc().plots.size(), 2u);
    const auto& one = f.doc().plots[0];
    const auto& two = f.doc().plots[1];
    EXPECT_EQ(one.id, before.id);
    EXPECT_EQ(one.name, "প্লট ১");
    EXPECT_EQ(cornersOf(one), (std::vector<Vec2>{{10, 0}, {20, 0}, {20, 10}, {10, 10}}));
    // Side 1 of this part is the uncut BC, so its "10" survives. The halves of AB and CD lose
    // their "20", which would no longer be true, and the cut itself gets no length.
    EXPECT_EQ(one.labels, (std::map<int, std::string>{{1, "10"}}));
    EXPECT_NE(two.id, before.id);
    EXPECT_EQ(two.name, "প্লট ২");
    EXPECT_EQ(cornersOf(two), (std::vector<Vec2>{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
    // The uncut side DA was side 3 of the whole plot and is side 1 here, so its label has to move
    // to the new index.
    EXPECT_EQ(two.labels, (std::map<int, std::string>{{1, "10"}}));
    EXPECT_DOUBLE_EQ(area(one) + area(two), area(before));
    // The two cut corners are shared by both parts.
    EXPECT_EQ(one.points[0].nodeId, two.points[3].nodeId);
    EXPECT_FALSE(f.doc().pending.has_value());
    EXPECT_EQ(f.doc().tool, "select");
    EXPECT_EQ(f.lastToast(), "Plot সফলভাবে দুই ভাগ হয়েছে");

    f.editor->undo();
    ASSERT_EQ(f.doc().plots.size(), 1u);
    EXPECT_EQ(f.doc().plots[0], before);
    // Undo restores the plot with its labels and id, but the first split point does not come back
    // as pending.
    EXPECT_FALSE(f.doc().pending.has_value());
}

// A split point is a side index with a fraction along that side. A fraction very close to 0 or 1
// is taken as the corner itself, so no tiny extra side appears.
TEST(SketchSplit, PartsForCornersNeighbouringSidesAndRefusals) {
    const SketchPlot plot = writtenRectangle();
    struct Case {
        const char* name;
        SketchSideParam a, b;
        std::size_t firstCorners, secondCorners;  // 0: refused
    };
    // In the second row 0.9995 along DA stands for A and 0.9995 along BC stands for C, which makes
    // it the same cut as the first row. In the third row the cut goes from (10, 0) to (20, 5): the
    // first part is that pair with B, and the second has the pair with C, D and A, five corners.
    const Case cases[] = {
        {"corner A to corner C", {0, 0.0}, {2, 0.0}, 3, 3},
        {"near the end stands for the next corner", {3, 0.9995}, {1, 0.9995}, 3, 3},
        {"neighbouring sides cut a triangle", {0, 0.5}, {1, 0.5}, 3, 5},
        {"both on corner B", {0, 0.9995}, {1, 0.0005}, 0, 0},
        {"one side", {2, 0.2}, {2, 0.7}, 0, 0},
    };
    for (const auto& c : cases) {
        const auto parts = splitPlot(plot, c.a, c.b, "x");
        if (c.firstCorners == 0) {
            EXPECT_FALSE(parts.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(parts.has_value()) << c.name;
        EXPECT_EQ(parts->first.points.size(), c.firstCorners) << c.name;
        EXPECT_EQ(parts->second.points.size(), c.secondCorners) << c.name;
        EXPECT_NEAR(area(parts->first) + area(parts->second), 200, 1e-9) << c.name;
    }
    // The first part follows the outline forward from the first point to the second, and the
    // second part goes on from there back to the start. Swapping the two points would swap the
    // parts.
    const auto abc = splitPlot(plot, {0, 0.0}, {2, 0.0}, "x");
    EXPECT_EQ(cornersOf(abc->first), (std::vector<Vec2>{{0, 0}, {20, 0}, {20, 10}}));
    EXPECT_EQ(cornersOf(abc->second), (std::vector<Vec2>{{20, 10}, {0, 10}, {0, 0}}));
}

TEST(SketchSplit, CurvedSideKeepsItsShapeInTheHalves) {
    SketchPlot plot = writtenRectangle();
    plot.curves[0] = {0, -6};
    plot.hiddenEdges = {2};
    const auto parts = splitPlot(plot, {0, 0.5}, {2, 0.5}, "x");
    ASSERT_TRUE(parts.has_value());
    const Vec2 a = plot.points[0].pos(), b = plot.points[1].pos();
    const auto& one = parts->first;  // X, B, C, Y
    ASSERT_EQ(one.curves.count(0), 1u);
    // Half of the new side must match three quarters of the old one, because this part holds the
    // stretch from 0.5 to 1. With the control point at (10, -6) that place is (15, -2.25) on both
    // curves.
    const Vec2 onHalf =
        pointOnSketchEdge(one.points[0].pos(), one.points[1].pos(), one.curves.at(0), 0.5);
    const Vec2 onWhole = pointOnSketchEdge(a, b, plot.curves.at(0), 0.75);
    EXPECT_NEAR(onHalf.x, onWhole.x, 1e-9);
    EXPECT_NEAR(onHalf.y, onWhole.y, 1e-9);
    // The cut side CD was hidden: both its halves stay hidden, the cut itself is shown.
    EXPECT_EQ(one.hiddenEdges, (std::set<int>{2}));
    // This part is Y, D, A, X, so its side 0 is the other half of CD and its side 2 is the half of
    // AB that carries the rest of the curve.
    EXPECT_EQ(parts->second.hiddenEdges, (std::set<int>{0}));
    EXPECT_EQ(parts->second.curves.count(2), 1u);
}

// The rows follow the order of the checks: both points on one plot, the plot found, two different
// sides, and last a split that really gives two parts. Each stage has its own message.
TEST(SketchSplit, EditorRefusalsKeepThePendingPointAndFreeDimensions) {
    EditFixture f;
    f.doc().plots.push_back(writtenRectangle());
    f.doc().plots.push_back(rectangle(40, 0, 10, 10));
    const SketchPlot p = f.doc().plots[0];
    struct Case {
        const char* name;
        SketchPoint a, b;
        const char* message;
    };
    SketchPoint missing = onSide(p, 0, 0.5);
    // Both points get the same unknown owner, so they pass the comparison with each other and fail
    // when the plot is looked up.
    missing.split->owner = "gone";
    SketchPoint missingToo = onSide(p, 2, 0.5);
    missingToo.split->owner = "gone";
    const Case cases[] = {
        {"free point", freeAt(1, 1), onSide(p, 2, 0.5),
         "একই plot-এর boundary-এর দুই জায়গা নির্বাচন করুন"},
        {"two plots", onSide(p, 0, 0.5), onSide(f.doc().plots[1], 2, 0.5),
         "একই plot-এর boundary-এর দুই জায়গা নির্বাচন করুন"},
        {"no plot", missing, missingToo, "Plot পাওয়া যায়নি"},
        {"one side", onSide(p, 0, 0.2), onSide(p, 0, 0.8),
         "ভিন্ন দুই বাহু বা boundary অংশে split point দিন"},
        {"one corner", onSide(p, 0, 0.9995), onSide(p, 1, 0.0005),
         "এই দুই point দিয়ে নিরাপদভাবে plot ভাগ করা যায়নি"},
    };
    for (const auto& c : cases) {
        // The pending point is set anew for each row and must outlive the refusal, so that another
        // second point can be tried.
        f.doc().pending = c.a;
        f.editor->completeSplit(c.a, c.b);
        EXPECT_EQ(f.lastToast(), c.message) << c.name;
        EXPECT_TRUE(f.doc().pending.has_value()) << c.name;
        EXPECT_EQ(f.doc().plots.size(), 2u) << c.name;
    }
    f.doc().plots[0].locked = true;
    f.editor->completeSplit(onSide(p, 0, 0.5), onSide(p, 2, 0.5));
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
    // None of the five rows nor the locked plot may leave an undo step.
    EXPECT_TRUE(f.editor->undoStack.empty());

    // A dimension between corners of the split plot becomes free where it was; an auto
    // dimension loses its side link.
    f.doc().plots[0].locked = false;
    f.doc().dims.push_back(
        SketchDimension::make("dimension", {onCorner(p, 0), onCorner(p, 2)}, "x"));
    SketchDimension autoDim = SketchDimension::make("dimension", {freeAt(0, 0), freeAt(20, 0)});
    // The link names the plot and the two corners of AB, the side that the cut will divide, so it
    // cannot stay valid.
    autoDim.sourceEdge = SketchEdgeRef{p.id, p.points[0].id, p.points[1].id};
    f.doc().dims.push_back(autoDim);
    f.editor->completeSplit(onSide(p, 0, 0.5), onSide(p, 2, 0.5));
    // The three plots are the two parts and the untouched neighbour.
    ASSERT_EQ(f.doc().plots.size(), 3u);
    EXPECT_FALSE(f.doc().dims[0].points[0].ref.has_value());
    // The point was tied to corner C, so once it is free it must still resolve to C's old place at
    // (20, 10).
    EXPECT_EQ(f.doc().resolvePoint(f.doc().dims[0].points[1]), (Vec2{20, 10}));
    EXPECT_FALSE(f.doc().dims[1].sourceEdge.has_value());
}

// A dimension belongs to a side through its source link, not through its position: the first one
// is linked to side 1 and goes with it, while the second is linked to side 0 and stays.
TEST(SketchHiddenSide, HidingDropsTheLengthAndItsAutoDimensionOnlyAndUndoBringsThemBack) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 100, 100));
    auto& plot = f.doc().plots[0];
    plot.labels = {{1, "100"}, {2, "100"}};
    SketchDimension own = SketchDimension::make("dimension", {freeAt(100, 0), freeAt(100, 100)});
    own.sourceEdge = SketchEdgeRef{plot.id, plot.points[1].id, plot.points[2].id};
    SketchDimension other = SketchDimension::make("dimension", {freeAt(0, 0), freeAt(100, 0)});
    other.sourceEdge = SketchEdgeRef{plot.id, plot.points[0].id, plot.points[1].id};
    f.doc().dims = {own, other};

    // The tap is one unit outside the side at x = 100, so a near miss still counts as a hit.
    f.editor->toggleHiddenSide({101, 50});
    EXPECT_EQ(f.doc().plots[0].hiddenEdges, (std::set<int>{1}));
    EXPECT_EQ(f.doc().plots[0].labels.count(1), 0u);
    EXPECT_EQ(f.doc().plots[0].labels.count(2), 1u);
    ASSERT_EQ(f.doc().dims.size(), 1u);
    EXPECT_EQ(f.doc().dims[0].id, other.id);
    EXPECT_EQ(f.lastToast(), "বাহুটি hide/delete হয়েছে—Undo অথবা লাল dashed রেখায় tap করে ফেরত আনুন");

    f.editor->toggleHiddenSide({99, 50});
    EXPECT_TRUE(f.doc().plots[0].hiddenEdges.empty());
    // Showing the side again does not restore its written length; the hiding removed it, and undo
    // is the way to get it back.
    EXPECT_EQ(f.doc().plots[0].labels.count(1), 0u);
    EXPECT_EQ(f.lastToast(), "বাহুটি পুনরুদ্ধার হয়েছে");

    // The first undo takes back the showing and the second takes back the hiding, which returns
    // the label and the linked dimension together.
    f.editor->undo();
    f.editor->undo();
    EXPECT_EQ(f.doc().plots[0].labels.at(1), "100");
    EXPECT_EQ(f.doc().dims.size(), 2u);
}

// The tap at (50, 50) is 50 units from every side, so it selects the plot and hides nothing.
// Selecting is not an undo step, and neither are the miss and the refusal on the locked plot, so
// the stack is still empty at the end.
TEST(SketchHiddenSide, TapsAwayFromSidesAndLockedPlots) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 100, 100));
    f.editor->toggleHiddenSide({50, 50});
    EXPECT_EQ(f.lastToast(), "Plot নির্বাচিত হয়েছে—এখন যে বাহু hide করতে চান সেখানে tap করুন");
    EXPECT_EQ(f.editor->selection, (EditorSelection{"plot", 0, -1}));
    f.editor->toggleHiddenSide({500, 500});
    EXPECT_EQ(f.lastToast(), "বাহুর উপর tap করুন");
    f.doc().plots[0].locked = true;
    f.editor->toggleHiddenSide({100, 50});
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
    EXPECT_TRUE(f.editor->undoStack.empty());
}

// Neighbouring corners are joined by a side already, and that includes the closing pair 3 and 0.
// In the L the line from 0 to 3 stays inside up to the inner corner (10, 10), while the middle of
// 2 to 4 is (15, 15), outside the plot. The line from 1 to 4 meets the notch side at (15, 10) and
// leaves the plot there.
TEST(SketchDiagonal, ValidityForRectangleAndConcavePlot) {
    const SketchPlot box = rectangle(0, 0, 20, 10);
    const SketchPlot ell = SketchPlot::make(
        "L", {SketchVertex::make(0, 0), SketchVertex::make(20, 0), SketchVertex::make(20, 10),
              SketchVertex::make(10, 10), SketchVertex::make(10, 20), SketchVertex::make(0, 20)});
    struct Case {
        const SketchPlot* plot;
        int i, j;
        bool valid;
    };
    const Case cases[] = {
        {&box, 0, 2, true},  {&box, 3, 1, true}, {&box, 0, 1, false}, {&box, 3, 0, false},
        {&box, 2, 2, false}, {&ell, 0, 3, true}, {&ell, 2, 4, false},  // across the notch
        {&ell, 1, 4, false},                                           // touches the notch side
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidDiagonal(*c.plot, c.i, c.j), c.valid) << c.i << "-" << c.j;
}

TEST(SketchDiagonal, RefusalsAndAValidDiagonalGoesToTheDimensionSheet) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 20, 10));
    f.doc().plots.push_back(rectangle(40, 0, 20, 10));
    const SketchPlot p = f.doc().plots[0];
    // The stored diagonal runs from corner 0 to corner 2, and the first row tries it from 2 to 0:
    // the direction must not matter when duplicates are looked for.
    f.doc().dims.push_back(
        SketchDimension::make("diagonal", {onCorner(p, 0), onCorner(p, 2)}, "22.36"));

    struct Case {
        SketchPoint a, b;
        const char* message;
    };
    // The free point in the last row lies exactly on corner 0 but carries no link to it, so being
    // at the same place is not enough.
    const Case cases[] = {
        {onCorner(p, 2), onCorner(p, 0), "এই কর্ণটি আগে দেওয়া হয়েছে"},
        {onCorner(p, 0), onCorner(p, 1), "কর্ণটি প্লটের ভিতরে বিপরীত পয়েন্ট দুটিকে যুক্ত করতে হবে"},
        {onCorner(p, 0), onCorner(f.doc().plots[1], 2), "একই প্লটের দুটি পয়েন্ট নির্বাচন করুন"},
        {freeAt(0, 0), onCorner(p, 2), "একই প্লটের দুটি পয়েন্ট নির্বাচন করুন"},
    };
    f.doc().pending = onCorner(p, 0);
    for (const auto& c : cases) {
        f.editor->completeDiagonal(c.a, c.b);
        f.settle();
        EXPECT_EQ(f.lastToast(), c.message);
        EXPECT_TRUE(f.doc().pending.has_value());
    }
    // No title recorded means that no sheet was opened for a refused diagonal.
    EXPECT_TRUE(f.titles.empty());
    EXPECT_EQ(f.doc().dims.size(), 1u);
    EXPECT_TRUE(f.editor->undoStack.empty());

    // The other diagonal is new: the dimension sheet opens for it.
    f.doc().pending = onCorner(p, 1);
    f.editor->completeDiagonal(onCorner(p, 1), onCorner(p, 3));
    f.settle();
    EXPECT_EQ(f.titles.size(), 1u);
    // The pending point is cleared for a valid diagonal, unlike after the refusals above.
    EXPECT_FALSE(f.doc().pending.has_value());
}

TEST(SketchSplit, TwoTapsWithTheSplitToolCutThePlot) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 100, 60));
    f.editor->setTool("split");
    // Each tap is one unit inside its side and has to snap onto it. The cut then runs along x = 50
    // and gives two parts of 50 x 60 = 3000.
    for (Vec2 tap : {Vec2{50, 1}, Vec2{50, 59}}) {
        f.editor->cursorPoint = tap;
        f.editor->handleTap(tap);
    }
    ASSERT_EQ(f.doc().plots.size(), 2u);
    EXPECT_NEAR(area(f.doc().plots[0]), 3000, 1e-9);
    EXPECT_NEAR(area(f.doc().plots[1]), 3000, 1e-9);
    EXPECT_EQ(f.doc().tool, "select");

    // The edge tool hides the side under the tap.
    f.editor->setTool("edge");
    // After the cut, plot 0 is the right-hand part, because the first part goes from the first tap
    // forward through B and C. The side at x = 100 therefore belongs to it.
    f.editor->cursorPoint = Vec2{100, 30};
    f.editor->handleTap({100, 30});
    EXPECT_EQ(f.doc().plots[0].hiddenEdges.size(), 1u);
}

TEST(SketchSplit, ASegmentGivenWholeCutsThePlotWithoutAWaitingPoint) {
    // A dragged cut (or one whose second end was typed) arrives with both ends at once: nothing
    // waits in the pending point and the pointer may be elsewhere.
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 100, 60));
    const SketchPlot before = f.doc().plots[0];
    f.editor->setTool("split");
    ASSERT_FALSE(f.doc().pending.has_value());
    // The pointer is far from the plot, so a cut that read the cursor in place of the given ends
    // would fail.
    f.editor->cursorPoint = Vec2{500, 500};
    // Ends as the snapping gives them: on the side and at their place.
    SketchPoint top = onSide(before, 0, 0.5);
    SketchPoint bottom = onSide(before, 2, 0.5);
    // Both sides are 100 long, so their middles are at x = 50; side 2 lies on y = 60.
    top.x = 50;
    bottom.x = 50;
    bottom.y = 60;
    f.editor->completeSegment(top, bottom);
    ASSERT_EQ(f.doc().plots.size(), 2u) << f.lastToast();
    EXPECT_NEAR(area(f.doc().plots[0]) + area(f.doc().plots[1]), area(before), 1e-9);
}

TEST(SketchSplit, AWaitingPointOfADeletedPlotLetsTheTapFindThePlotUnderItAsSelected) {
    // Two overlapping plots; the lower one is selected and a cut waits on a plot that has since
    // gone. A tap inside both, away from every side, takes the plot the way a plain tap finds it:
    // the selected plot first, so the selection stays where the user put it.
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 100, 100, "প্লট ১"));
    f.doc().plots.push_back(rectangle(50, 50, 100, 100, "প্লট ২"));
    f.editor->setTool("split");
    f.editor->selection = EditorSelection{"plot", 0, -1};
    SketchPoint waiting = onSide(f.doc().plots[1], 0, 0.5);
    waiting.split->owner = "gone";
    // The owner is replaced after the point was made on a real side, so the rest of the point is
    // well formed and the plot alone cannot be found.
    f.doc().pending = waiting;
    const Vec2 inside{75, 75};
    // This is the premise of the test: (75, 75) lies in both plots, at least 25 units from every
    // side, and plotAt() prefers the selected one.
    ASSERT_EQ(f.editor->plotAt(inside)->index, 0);
    // The tap yields no end for the cut, yet the selection must still name plot 0 afterwards and
    // not move to the overlapping plot.
    EXPECT_FALSE(f.editor->snapSegmentEnd(inside).has_value());
    ASSERT_TRUE(f.editor->selection.has_value());
    EXPECT_EQ(f.editor->selection->index, 0);
}
