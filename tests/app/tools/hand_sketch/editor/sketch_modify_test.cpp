// The Modify commands: transform (move, rotate, scale, mirror, copy) with one undo entry each,
// trim/extend, offset, chamfer and fillet, and their refusals.
#include "tools/hand_sketch/editor/sketch_modify.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "edit_fixture.h"
#include "tools/hand_sketch/document/sketch_geometry.h"

using namespace edit_test;

namespace {

// Only the target is filled in here. The other fields keep their defaults, so a test sets just the
// entries it is about. The numbers are set as text, the way a user types them into the sheet.
ModifySheetState stateFor(const std::string& kind, int index) {
    ModifySheetState state;
    state.kind = kind;
    state.index = index;
    return state;
}

// Turning by 90 degrees goes through sine and cosine, which leave tiny residues instead of exact
// zeros, so turned points are compared within 1e-9. Tests that only shift by whole numbers compare
// Vec2 with == instead.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

}  // namespace

TEST(SketchModifyGeometry, TransformPointsScalesTurnsThenMoves) {
    const std::vector<Vec2> pts = {{0, 0}, {10, 0}};
    // About (0, 0): scale 2, turn 90 (clockwise on screen, y down), move (1, 1).
    const auto moved = transformSketchPoints(pts, 1, 1, 90, Vec2{0, 0}, 2);
    // The first point is the pivot itself, so scale and turn leave it alone and only the move
    // shows.
    expectNear(moved[0], {1, 1});
    // (10, 0) is scaled to (20, 0), turned to (0, 20) and moved to (1, 21). Another order gives
    // another point: moving before scaling, for instance, would double the move as well.
    expectNear(moved[1], {1, 21});
    // Mirror in x about the centroid keeps the distance.
    const auto mirrored = transformSketchPoints(pts, 0, 0, 0, std::nullopt, -1, 1);
    // Without a pivot the centroid (5, 0) is used. The x factor -1 sends x = 0 to 5 - (0 - 5) =
    // 10, so the two points change places while their distance stays 10.
    expectNear(mirrored[0], {10, 0});
    expectNear(mirrored[1], {0, 0});
}

TEST(SketchModifyGeometry, OffsetOfASquareInBothWindingsAndRefusals) {
    for (bool reversed : {false, true}) {
        std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        // Reversing the corners flips the sign of the polygon's area. A positive distance has to
        // mean outward for both directions, so the offset cannot take its side from the corner
        // order alone.
        if (reversed) std::reverse(square.begin(), square.end());
        const auto out = offsetSketchPolygon(square, 2);
        ASSERT_TRUE(out.has_value());
        const auto box = pointBounds(*out);
        EXPECT_NEAR(box->minX, -2, 1e-9);
        EXPECT_NEAR(box->maxX, 12, 1e-9);
        EXPECT_NEAR(box->minY, -2, 1e-9);
        EXPECT_NEAR(box->maxY, 12, 1e-9);
        // Moving each side of a 10 wide square in by 5 leaves a width of 10 - 2 * 5 = 0. Nothing
        // with an area remains, and that is reported as an empty optional rather than as a
        // collapsed polygon.
        EXPECT_FALSE(offsetSketchPolygon(square, -5).has_value()) << reversed;
    }
    // The lines y = 0 and y = 1 are parallel and have no crossing, so callers must check the
    // result before they use it. The next pair, y = x and y = 2 - x, meets at (1, 1).
    EXPECT_FALSE(intersectSketchLines({0, 0}, {1, 0}, {0, 1}, {1, 1}).has_value());
    expectNear(*intersectSketchLines({0, 0}, {2, 2}, {0, 2}, {2, 0}), {1, 1});
}

TEST(SketchModifyGeometry, ChamferAndRoundAreLimitedAndReindexSides) {
    for (bool round : {false, true}) {
        SketchPlot plot = rectangle(0, 0, 10, 10);
        // One text per side and one hidden side make the renumbering visible: the cut puts a new
        // side between the two new corners, so the indices of the sides after it have to shift
        // together with the geometry.
        plot.labels = {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}};
        plot.hiddenEdges = {2};
        // The distance asked for, 20, is longer than the sides. It is cut down to 4.5, which is
        // 0.45 of the side of 10, so even cuts at both ends of one side could not meet.
        ASSERT_TRUE(roundOrChamferCorner(plot, 0, round, 20));
        ASSERT_EQ(plot.points.size(), 5u);
        // Corner 0 gives way to two points in the plot's own order: first the one on the incoming
        // side 3, then the one on the outgoing side 0. The new side between them gets index 0.
        expectNear(plot.points[0].pos(), {0, 4.5});
        expectNear(plot.points[1].pos(), {4.5, 0});
        EXPECT_NE(plot.points[0].id, plot.points[1].id);
        // Sides at the corner (3 and 0) lose their texts; sides 1 and 2 move up by one.
        EXPECT_EQ(plot.labels, (std::map<int, std::string>{{2, "b"}, {3, "c"}}));
        EXPECT_EQ(plot.hiddenEdges, (std::set<int>{3}));
        // A rounded corner is the same cut with a curve on the new side 0. The curve is stored
        // relative to the middle of that side, here (2.25, 2.25), so an offset of (-2.25, -2.25)
        // puts the control point back on the old corner (0, 0).
        if (round) {
            ASSERT_EQ(plot.curves.count(0), 1u);
            expectNear(
                sketchCurveControl(plot.points[0].pos(), plot.points[1].pos(), plot.curves.at(0)),
                {0, 0});
        } else {
            EXPECT_TRUE(plot.curves.empty());
        }
    }
    SketchPlot plot = rectangle(0, 0, 10, 10);
    // A distance of zero is refused before a point is replaced, so the plot still has its four
    // corners.
    EXPECT_FALSE(roundOrChamferCorner(plot, 1, false, 0));
    EXPECT_EQ(plot.points.size(), 4u);
}

TEST(SketchModify, EachTransformLeavesOneUndoEntry) {
    struct Case {
        const char* name;
        ModifySheetState state;
        Vec2 firstCorner;
    };
    // Builds a state for plot 0 and lets the passed lambda alter it, so a row of the table names
    // only the fields that differ from the defaults.
    auto with = [](auto change) {
        ModifySheetState s = stateFor("plot", 0);
        change(s);
        return s;
    };
    // Rotate, scale and mirror work about the centre (5, 5). Turning takes (0, 0) to (10, 0), and
    // scale 2 takes it to 5 - 5 * 2 = -5. A scale of "0" is not applied as zero: 4.95 = 5 - 5 *
    // 0.01, so the factor stops at 0.01 and the plot keeps a size.
    const Case cases[] = {
        {"move",
         with([](auto& s) {
             s.moveX = "5";
             s.moveY = "-3";
         }),
         {5, -3}},
        {"rotate", with([](auto& s) { s.rotate = "90"; }), {10, 0}},
        {"scale", with([](auto& s) { s.scale = "2"; }), {-5, -5}},
        {"mirror", with([](auto& s) { s.mirrorH = true; }), {10, 0}},
        {"clamped", with([](auto& s) { s.scale = "0"; }), {4.95, 4.95}},
    };
    for (const auto& c : cases) {
        EditFixture f;
        f.doc().plots.push_back(rectangle(0, 0, 10, 10));
        ModifySheetState state = c.state;
        ASSERT_TRUE(f.editor->applyTransform(state)) << c.name;
        expectNear(f.doc().plots[0].points[0].pos(), c.firstCorner);
        // Together with the undo below this shows that the single entry holds the state from
        // before the change. An entry pushed after the change would leave the corner where the
        // transform put it.
        EXPECT_EQ(f.editor->undoStack.size(), 1u) << c.name;
        f.editor->undo();
        expectNear(f.doc().plots[0].points[0].pos(), {0, 0});
    }
}

TEST(SketchModify, CopyIsInsertedAfterTheObjectWithFreshPointsAndUndoRemovesIt) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 10, 10, "A"));
    f.doc().plots.push_back(rectangle(50, 0, 10, 10, "B"));
    ModifySheetState state = stateFor("plot", 0);
    state.copy = true;
    state.moveX = "20";
    ASSERT_TRUE(f.editor->applyTransform(state));
    ASSERT_EQ(f.doc().plots.size(), 3u);
    // With copy set, the move applies to the duplicate alone; the original keeps its corner at (0,
    // 0).
    EXPECT_EQ(f.doc().plots[0].points[0].pos(), (Vec2{0, 0}));
    const auto& copy = f.doc().plots[1];
    EXPECT_EQ(copy.name, "A Copy");
    EXPECT_NE(copy.id, f.doc().plots[0].id);
    EXPECT_EQ(copy.points[0].pos(), (Vec2{20, 0}));
    // Ids have to be new for the points as well as for the plot. Each copied point is also its own
    // node, so the copy shares no node with the original and moving one does not drag the other.
    EXPECT_NE(copy.points[0].id, f.doc().plots[0].points[0].id);
    EXPECT_EQ(copy.points[0].nodeId, copy.points[0].id);
    EXPECT_EQ(f.doc().plots[2].name, "B");
    // The copy goes in right behind its source, which pushes "B" from index 1 to 2. The selection
    // holds an index, so it has to be set to the copy explicitly.
    EXPECT_EQ(f.editor->selection, (EditorSelection{"plot", 1, -1}));
    f.editor->undo();
    EXPECT_EQ(f.doc().plots.size(), 2u);
}

TEST(SketchModify, RefusedTransformOfACopyKeepsTheCopyMadeBeforeIt) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 10, 10, "A"));
    // Locked after the sheet opened: the copy carries the lock and refuses the transform.
    f.doc().plots[0].locked = true;
    ModifySheetState state = stateFor("plot", 0);
    state.copy = true;
    state.moveX = "20";
    EXPECT_FALSE(f.editor->applyTransform(state));
    EXPECT_EQ(f.lastToast(), "Modify করা যায়নি");
    // Copying comes before the transform's own lock check, so a false result does not by itself
    // mean that the number of plots is unchanged. Both plots stand at (0, 0) because the move was
    // never applied.
    ASSERT_EQ(f.doc().plots.size(), 2u);
    EXPECT_EQ(f.doc().plots[0].name, "A");
    EXPECT_EQ(f.doc().plots[1].name, "A Copy");
    EXPECT_EQ(f.doc().plots[0].points[0].pos(), (Vec2{0, 0}));
    EXPECT_EQ(f.doc().plots[1].points[0].pos(), (Vec2{0, 0}));
    EXPECT_EQ(f.editor->selection, (EditorSelection{"plot", 1, -1}));
    EXPECT_TRUE(f.editor->undoStack.empty());
}

TEST(SketchModify, TextsMarksDimensionsAndCurvedPlots) {
    EditFixture f;
    SketchText text;
    text.x = 3;
    text.y = 4;
    f.doc().texts.push_back(text);
    f.doc().marks.push_back(SketchMark::make("tree", 30, 1, 1));
    SketchPlot curved = rectangle(0, 0, 10, 10);
    curved.curves[0] = {0, -4};
    f.doc().plots.push_back(curved);
    f.doc().dims.push_back(SketchDimension::make(
        "dimension", {onCorner(f.doc().plots[0], 0), onCorner(f.doc().plots[0], 1)}, "10"));

    ModifySheetState t = stateFor("text", 0);
    t.rotate = "30";
    t.scale = "10";
    ASSERT_TRUE(f.editor->applyTransform(t));
    EXPECT_EQ(f.doc().texts[0].rotation, 30);
    EXPECT_EQ(f.doc().texts[0].size, 96);
    // A text turns and scales about its own anchor, so without a move its position stays at 3.
    EXPECT_EQ(f.doc().texts[0].x, 3);

    ModifySheetState m = stateFor("mark", 0);
    m.rotate = "30";
    m.moveX = "2";
    ASSERT_TRUE(f.editor->applyTransform(m));
    EXPECT_EQ(f.doc().marks[0].rotation, 30);
    EXPECT_EQ(f.doc().marks[0].x, 3);

    // The dimension is freed from the corners it followed.
    ModifySheetState d = stateFor("dim", 0);
    d.moveY = "1";
    ASSERT_TRUE(f.editor->applyTransform(d));
    // A dimension point can refer to a plot corner instead of holding its own place. Moving the
    // dimension drops the reference and writes the resolved place plus the move: corner 1 at (10,
    // 0) becomes the fixed point (10, 1).
    EXPECT_FALSE(f.doc().dims[0].points[0].ref.has_value());
    EXPECT_EQ(f.doc().resolvePoint(f.doc().dims[0].points[1]), (Vec2{10, 1}));

    // Turning a plot turns its curve with it: the control point stays where the corners took it.
    ModifySheetState p = stateFor("plot", 0);
    p.rotate = "90";
    ASSERT_TRUE(f.editor->applyTransform(p));
    const auto& plot = f.doc().plots[0];
    // The control point starts at the middle of side 0 plus (0, -4), which is (5, -4). Turned by
    // 90 degrees about (5, 5) it lands on (14, 5). Had only the corners turned, the old offset
    // would give (10, 1) instead.
    expectNear(sketchCurveControl(plot.points[0].pos(), plot.points[1].pos(), plot.curves.at(0)),
               {14, 5});
    EXPECT_EQ(f.editor->undoStack.size(), 4u);
    // The dimension no longer follows the plot.
    EXPECT_EQ(f.doc().resolvePoint(f.doc().dims[0].points[1]), (Vec2{10, 1}));
}

TEST(SketchModify, RefusalsLeaveTheDocument) {
    EditFixture f;
    f.editor->openModify();
    EXPECT_EQ(f.lastToast(), "আগে Plot, Line, Dimension বা Text নির্বাচন করুন");
    f.doc().plots.push_back(rectangle(0, 0, 10, 10));
    f.doc().plots[0].locked = true;
    f.editor->selection = EditorSelection{"plot", 0, -1};
    f.editor->openModify();
    EXPECT_EQ(f.lastToast(), "Layer locked—Layers থেকে unlock করুন");
    // The titles list the sheets that were opened. It is still empty, so both refusals came before
    // a sheet was shown.
    EXPECT_TRUE(f.titles.empty());
    ModifySheetState locked = stateFor("plot", 0);
    // The lock is checked again when the change is applied, independent of the check made when the
    // sheet opens. The state is built by hand here, so this call does not pass through openModify
    // at all.
    EXPECT_FALSE(f.editor->applyTransform(locked));
    EXPECT_EQ(f.lastToast(), "Modify করা যায়নি");

    f.doc().plots[0].locked = false;
    ModifySheetState offset = stateFor("plot", 0);
    offset.offset = "0";
    EXPECT_FALSE(f.editor->applyOffset(offset));
    EXPECT_EQ(f.lastToast(), "Offset distance দিন");
    offset.offset = "-5";
    EXPECT_FALSE(f.editor->applyOffset(offset));
    EXPECT_EQ(f.lastToast(), "এই দূরত্বে valid offset তৈরি হয়নি");
    ModifySheetState corner = stateFor("plot", 0);
    corner.cornerDistance = "0";
    EXPECT_FALSE(f.editor->applyCorner(corner, false));
    EXPECT_EQ(f.lastToast(), "Corner তৈরি করা যায়নি");
    EXPECT_TRUE(f.editor->undoStack.empty());
    // An offset is put on a copy of the plot. The count shows that a refused distance leaves no
    // half-made copy behind.
    EXPECT_EQ(f.doc().plots.size(), 1u);
}

TEST(SketchModify, TrimExtendMovesEndsAlongTheLineAndDetachesThem) {
    EditFixture f;
    f.doc().lines.push_back(
        SketchLine::make("L", {SketchVertex::make(0, 0, {}, "shared"), SketchVertex::make(10, 0)}));
    ModifySheetState state = stateFor("line", 0);
    state.startAmount = "-2";
    state.endAmount = "3";
    ASSERT_TRUE(f.editor->applyTrimExtend(state));
    const auto& line = f.doc().lines[0];
    // The amounts are lengths along the line at each end: negative trims, positive extends. The
    // start moves from 0 in to 2 and the end from 10 out to 13.
    expectNear(line.points[0].pos(), {2, 0});
    expectNear(line.points[1].pos(), {13, 0});
    // The start point shared a node with other geometry. It gets a node of its own, so that moving
    // this end leaves whatever else uses "shared" in place.
    EXPECT_NE(line.points[0].nodeId, "shared");
    EXPECT_EQ(f.editor->undoStack.size(), 1u);

    // The line now runs from 2 to 13 and is 11 long. Trimming 6 and 5 takes away exactly 11, the
    // border case that would put both ends on one point, so it is refused without a second undo
    // entry.
    state.startAmount = "-6";
    state.endAmount = "-5";
    EXPECT_FALSE(f.editor->applyTrimExtend(state));
    EXPECT_EQ(f.lastToast(), "Trim করলে line-এর দৈর্ঘ্য শূন্য হবে");
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
}

TEST(SketchModify, OffsetOnACopyAndCornerFromTheSheetNumbers) {
    EditFixture f;
    SketchPlot plot = rectangle(0, 0, 10, 10);
    plot.curves[1] = {2, 0};
    plot.labels[0] = "10";
    f.doc().plots.push_back(plot);
    f.editor->selection = EditorSelection{"plot", 0, -1};
    ModifySheetState offset = stateFor("plot", 0);
    offset.offset = "2";
    ASSERT_TRUE(f.editor->applyOffset(offset));
    ASSERT_EQ(f.doc().plots.size(), 2u);
    const auto& copy = f.doc().plots[1];
    // Curves and texts belong to the sides of the source, and a text such as "10" would be a wrong
    // length on a side that is now 14. The copy starts without them while the source keeps its
    // curve.
    EXPECT_TRUE(copy.curves.empty());
    EXPECT_TRUE(copy.labels.empty());
    // Growing a 10 by 10 square by 2 on each side gives 14 * 14 = 196. The absolute value is taken
    // because the sign depends only on the winding.
    EXPECT_NEAR(std::abs(sketchSignedArea(copy.corners())), 196, 1e-9);
    EXPECT_EQ(copy.points[0].nodeId, copy.points[0].id);
    EXPECT_EQ(f.doc().plots[0].curves.size(), 1u);

    struct Pick {
        const char* number;
        Vec2 replaced;  // the corner that the cut takes away
    };
    // The sheet counts corners from 1 and a number out of range is clamped: "0" and "-3" become
    // corner 1 at (0, 0), "99" becomes corner 4 at (0, 10). In each case one corner goes and two
    // come, which makes five.
    for (const auto& pick : {Pick{"0", {0, 0}}, Pick{"-3", {0, 0}}, Pick{"99", {0, 10}}}) {
        EditFixture g;
        g.doc().plots.push_back(rectangle(0, 0, 10, 10));
        ModifySheetState corner = stateFor("plot", 0);
        corner.cornerNumber = pick.number;
        corner.cornerDistance = "2";
        ASSERT_TRUE(g.editor->applyCorner(corner, false)) << pick.number;
        for (const auto& v : g.doc().plots[0].points) EXPECT_NE(v.pos(), pick.replaced);
        EXPECT_EQ(g.doc().plots[0].points.size(), 5u);
    }
}

TEST(SketchModifySheet, ChipsFollowTheSelectionAndTheCornerHintCountsCorners) {
    EditFixture f;
    f.doc().plots.push_back(SketchPlot::make(
        "F", {SketchVertex::make(0, 0), SketchVertex::make(10, 0), SketchVertex::make(12, 6),
              SketchVertex::make(5, 10), SketchVertex::make(-2, 6)}));
    f.editor->selection = EditorSelection{"plot", 0, -1};
    f.editor->openModify();
    f.settle();
    EXPECT_EQ(f.titles.back(), "Modify");
    // The chips depend on the kind of object selected: trimming line ends has no meaning for a
    // plot, while the corner mode does.
    EXPECT_FALSE(f.control<QPushButton>("hs-mod-mode-line-end")->isEnabled());
    EXPECT_TRUE(f.control<QPushButton>("hs-mod-mode-corner")->isEnabled());
    EXPECT_NE(f.control("hs-mod-apply"), nullptr);
    f.control<QPushButton>("hs-mod-mode-corner")->click();
    auto* hint = f.control<QLabel>("hs-mod-corner-hint");
    ASSERT_NE(hint, nullptr);
    // The upper number is the plot's own corner count in Bengali digits, "Point 1 to 5". A plot of
    // five corners is used so that a fixed text for rectangles would not pass.
    EXPECT_EQ(hint->text().toStdString(), "Point ১ থেকে ৫");
    EXPECT_EQ(f.control("hs-mod-apply"), nullptr);
}
