// The easy workspace model: its starting values, the tool mode switch and what each mode keeps,
// the selection and drag target lists, the 40-entry history with jumps back and a new branch,
// the label height following the map scale, the areas, and plot replacement with its dimensions.
#include "easy_measure/model/easy_workspace_model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/easy_measure/model/plot_shapes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using testing_plots::squarePlot;

// Each test starts from its own fresh EasyWorkspaceModel, puts it into a state by writing its
// public fields directly, calls one operation and compares the fields afterwards. The drawing is
// edited in place through the reference from drawing(). commit() then stores a snapshot of the
// result in the history, so edits come first and the commit last. Selections, drag targets and
// dimensions name objects by list index, and many checks follow what happens to those indexes when
// objects are hidden, replaced or removed. Transient tool state such as picks, grabs and previews
// lives in the model beside the drawing.
class EasyWorkspaceModelTest : public ::testing::Test {
  protected:
    // GoogleTest constructs the fixture, and with it the model, before it calls SetUp, so
    // ensureApp runs ahead of the test body but after the model's constructor.
    void SetUp() override { quillmark::testing::ensureApp(); }
    EasyWorkspaceModel model;
};

TEST_F(EasyWorkspaceModelTest, StartsWithTheDeclaredValuesAndOneHistoryEntry) {
    EXPECT_EQ(model.project.mapType, "image");
    EXPECT_TRUE(model.project.uploadedFileName.empty());
    EXPECT_DOUBLE_EQ(model.project.activePdfScale, 3.0);
    EXPECT_DOUBLE_EQ(model.project.inchPerMile, 16.0);
    EXPECT_EQ(model.project.dpi, 300);
    EXPECT_EQ(model.project.dpiSource, "default");
    EXPECT_EQ(model.toolMode, "pan");
    EXPECT_EQ(model.selectionShape, "box");
    EXPECT_DOUBLE_EQ(model.drawing().feetPerPixel, 1.1);
    EXPECT_EQ(model.drawing().colorIdx, 0);
    EXPECT_TRUE(model.drawing().isEmpty());
    EXPECT_DOUBLE_EQ(model.view.zoom, 1.0);
    EXPECT_DOUBLE_EQ(model.view.rotation, 0);
    EXPECT_FALSE(model.view.hasSize());
    // For the index fields -1 stands for "none", because 0 already names the first object.
    EXPECT_EQ(model.moveIndex, -1);
    EXPECT_EQ(model.pointMoveIndex, -1);
    EXPECT_EQ(model.activeSurveyPoint, -1);
    EXPECT_TRUE(model.maps.empty());
    EXPECT_FALSE(model.hasContent());
    // An ASSERT, since the next checks index entry 0 and would read outside the list if it were
    // empty.
    ASSERT_EQ(model.history.size(), 1);
    EXPECT_EQ(model.history.cursor(), 0);
    EXPECT_EQ(model.history.entries()[0].label, "শুরু");
    // The entry holds the empty drawing's own JSON text.
    const auto stored = nlohmann::ordered_json::parse(model.history.entries()[0].drawingJson);
    // ordered_json keeps its keys in sequence and compares them that way, so the stored text must
    // match toJson() in key order as well as in values.
    EXPECT_EQ(stored, model.drawing().toJson());
}

TEST_F(EasyWorkspaceModelTest, CommitRecordsArmsTheAutosaveAndNotifiesInThatOrder) {
    std::vector<std::string> order;
    model.onChanged = [&] { order.push_back("changed"); };
    auto handle = model.listen([&] { order.push_back("notified"); });
    // The plot goes in before commit(), which snapshots the drawing as it stands at the call. The
    // new entry therefore already holds one plot.
    model.drawing().plots.push_back(squarePlot(0, 0, 10, "p"));
    model.commit("প্লট");
    // Both callbacks append to one list, so the comparison fixes their relative order and also
    // that each of them fires exactly once per commit.
    EXPECT_EQ(order, (std::vector<std::string>{"changed", "notified"}));
    ASSERT_EQ(model.history.size(), 2);
    EXPECT_EQ(model.history.entries()[1].label, "প্লট");
    EXPECT_EQ(nlohmann::ordered_json::parse(model.history.entries()[1].drawingJson)["plots"].size(),
              1u);
}

TEST_F(EasyWorkspaceModelTest, HistoryKeepsFortyEntriesDroppingTheOldest) {
    // The starting entry plus 41 commits make 42. The limit of 40 pushes out the starting entry
    // and "edit 0", which leaves "edit 1" at the front and the cursor on the last index, 39.
    for (int i = 0; i < 41; ++i) model.commit("edit " + std::to_string(i));
    ASSERT_EQ(model.history.size(), 40);
    EXPECT_EQ(model.history.cursor(), 39);
    EXPECT_EQ(model.history.entries().front().label, "edit 1");
    EXPECT_EQ(model.history.entries().back().label, "edit 40");
}

TEST_F(EasyWorkspaceModelTest, JumpingBackRestoresTheDrawingAndANewCommitDropsTheRedoBranch) {
    QString hint;
    int armed = 0;
    model.onHint = [&](const QString& text, int) { hint = text; };
    model.onChanged = [&] { ++armed; };
    // After the loop the entries are 0 for the start and 1 to 3 for "plot 1" to "plot 3". Entry i
    // holds i plots, and the cursor is at 3.
    for (int i = 1; i <= 3; ++i) {
        model.drawing().plots.push_back(squarePlot(i * 20.0, 0, 10, "p" + std::to_string(i)));
        model.commit("plot " + std::to_string(i));
    }
    model.selection.add("plot:0");
    model.grabbedTarget = DragTarget{"plot", 0, 1};
    // The three commits have already raised the counter, so it is reset to count the jump alone.
    armed = 0;

    model.jumpToHistoryEntry(1);  // two steps back
    EXPECT_EQ(model.history.cursor(), 1);
    ASSERT_EQ(model.drawing().plots.size(), 1u);
    EXPECT_EQ(model.drawing().plots[0].name, "p1");
    // Selection and grab refer to plots by index, and after a jump those indexes could name other
    // objects or none, so both are dropped with the old drawing.
    EXPECT_TRUE(model.selection.empty());
    EXPECT_FALSE(model.grabbedTarget);
    // A jump changes the drawing just as an edit does, so it calls onChanged, once.
    EXPECT_EQ(armed, 1);
    EXPECT_EQ(hint, QStringLiteral("✓ \"plot 1\" অবস্থায় ফিরে গেছে"));

    model.drawing().plots.push_back(squarePlot(100, 0, 5, "other"));
    // With the cursor at 1, this commit discards entries 2 and 3 and appends itself as the new
    // entry 2. The size goes from 4 to 3 and not to 5.
    model.commit("other");
    ASSERT_EQ(model.history.size(), 3);
    EXPECT_EQ(model.history.cursor(), 2);
    EXPECT_EQ(model.history.entries()[2].label, "other");
    // Nothing lies after the cursor any more: a jump forward past it is ignored.
    model.jumpToHistoryEntry(3);
    EXPECT_EQ(model.history.cursor(), 2);
    EXPECT_EQ(model.drawing().plots.size(), 2u);
}

// The history reads an entry into any drawing it is given and names it; an index outside the
// entries, or an entry whose text is no drawing, changes neither the drawing nor the cursor.
TEST_F(EasyWorkspaceModelTest, HistoryJumpReadsTheEntryIntoTheGivenDrawingAndGivesItsLabel) {
    EditHistory history;
    EasyDrawing drawing;
    history.push(drawing, "start");
    drawing.plots.push_back(squarePlot(0, 0, 10, "a"));
    history.push(drawing, "one plot");
    drawing.plots.push_back(squarePlot(30, 0, 10, "b"));
    history.push(drawing, "two plots");

    // The target starts as a copy with two plots, so finding one plot after the jump shows that
    // the entry replaces the content and is not merged into it.
    EasyDrawing target = drawing;
    EXPECT_EQ(history.jumpTo(target, 1), std::optional<std::string>("one plot"));
    EXPECT_EQ(history.cursor(), 1);
    ASSERT_EQ(target.plots.size(), 1u);
    EXPECT_EQ(target.plots[0].name, "a");
    EXPECT_EQ(history.jumpTo(target, 0), std::optional<std::string>("start"));
    EXPECT_TRUE(target.plots.empty());

    // The history has entries 0 to 2, so 3 is the first index past the end. The cursor was left at
    // 0 by the last successful jump and the drawing still has its two plots, so a rejected jump
    // that altered either would show.
    for (const int outside : {-1, 3, 40}) {
        EXPECT_FALSE(history.jumpTo(drawing, outside)) << outside;
        EXPECT_EQ(history.cursor(), 0) << outside;
        EXPECT_EQ(drawing.plots.size(), 2u) << outside;
    }
}

TEST_F(EasyWorkspaceModelTest, ToolModeSwitchDropsOnlyTheStateOfTheModeLeft) {
    struct Case {
        const char* from;
        const char* to;
        // One flag covers both dimensionPicks and dimensionAwaitingPlacement, which must survive
        // or be reset together.
        bool keepsDimensionPicks;
        bool keepsGrab;
        bool keepsCircle;
        // The index expected after the switch: 3 and 4 are the values set before it, so they mean
        // "kept", while -1 means "reset".
        int moveIndex;
        int pointMoveIndex;
    };
    // Dimension picks pass from "dimension" to "totalDimension", and a grab passes between "move"
    // and "pointMove" in both directions, though the mode left loses its own index. Choosing
    // "circle" again keeps the circle begun.
    const Case cases[] = {
        {"dimension", "totalDimension", true, false, false, -1, -1},
        {"dimension", "pan", false, false, false, -1, -1},
        {"move", "pointMove", false, true, false, -1, 4},
        {"pointMove", "move", false, true, false, 3, -1},
        {"circle", "circle", false, false, true, -1, -1},
        {"move", "draw", false, false, false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        model.toolMode = c.from;
        // The model is shared by all rows, so every piece of state is filled in again before each
        // switch, including state that does not belong to the mode being left.
        model.dimensionPicks = {{1, 1}};
        model.dimensionAwaitingPlacement = true;
        model.grabbedTarget = DragTarget{"plot", 0, 0};
        model.circleInProgress = EasyPoint{5, 5};
        model.previewPoint = EasyPoint{2, 2};
        model.moveIndex = 3;
        model.pointMoveIndex = 4;
        model.manualPartition = ManualCutLine{0, {}, {}};
        model.activeSurveyPoint = 2;
        model.setToolMode(c.to);
        EXPECT_EQ(model.toolMode, c.to);
        EXPECT_FALSE(model.previewPoint);
        EXPECT_EQ(!model.dimensionPicks.empty(), c.keepsDimensionPicks);
        EXPECT_EQ(model.dimensionAwaitingPlacement, c.keepsDimensionPicks);
        EXPECT_EQ(model.grabbedTarget.has_value(), c.keepsGrab);
        EXPECT_EQ(model.circleInProgress.has_value(), c.keepsCircle);
        EXPECT_EQ(model.moveIndex, c.moveIndex);
        EXPECT_EQ(model.pointMoveIndex, c.pointMoveIndex);
        // The manual partition, the active survey point and the preview point have no column in
        // the table because they are cleared in every row, even when the mode stays "circle".
        EXPECT_FALSE(model.manualPartition);
        EXPECT_EQ(model.activeSurveyPoint, -1);
    }
}

TEST_F(EasyWorkspaceModelTest,
       LeavingTheSelectToolKeepsALastSelectionOnlyWhenSomethingWasSelected) {
    int notified = 0;
    auto handle = model.listen([&] { ++notified; });
    model.setToolMode("selectTool");
    model.selection.add("plot:0");
    model.selection.add("plot:1");
    // The rectangle, the subtract flag and the path belong to a selection gesture in progress.
    // Unlike the selected keys, they are not carried over anywhere when the tool is left.
    model.selectionBox = QRectF(0, 0, 5, 5);
    model.selectionSubtract = true;
    model.selectionPath = {{1, 1}};
    model.setToolMode("pan");
    EXPECT_TRUE(model.selection.empty());
    EXPECT_EQ(model.lastSelection.keys(), (std::vector<std::string>{"plot:0", "plot:1"}));
    EXPECT_FALSE(model.selectionBox);
    EXPECT_FALSE(model.selectionSubtract);
    EXPECT_TRUE(model.selectionPath.empty());
    // This switch begins with an empty selection. Copying it into lastSelection regardless would
    // wipe the two keys remembered by the switch before.
    model.setToolMode("draw");
    EXPECT_EQ(model.lastSelection.keys(), (std::vector<std::string>{"plot:0", "plot:1"}));
    // Three switches give three notifications; the direct writes to the selection fields add none.
    EXPECT_EQ(notified, 3);
}

TEST_F(EasyWorkspaceModelTest, SelectableKeysAndDragTargetsSkipHiddenObjectsButKeepTheirIndexes) {
    EasyDrawing& d = model.drawing();
    d.plots.push_back(squarePlot(0, 0, 10, "p"));
    // The hidden plot takes index 1, so the circle after it must be reported as 2. Numbering only
    // the visible plots would make keys and drag targets point at the wrong object.
    EasyPlot hidden = squarePlot(20, 0, 10, "p");
    hidden.visible = false;
    d.plots.push_back(hidden);
    EasyPlot circle = squarePlot(40, 0, 10, "p");
    circle.circleData = CircleData{45, 5, 5};
    d.plots.push_back(circle);
    EasyLine line;
    line.points = {{0, 50}, {10, 50}};
    d.savedLines.push_back(line);
    d.textObjects.push_back(EasyText{});
    // A dimension with a single point has no extent to select. It is skipped but keeps index 0, so
    // the complete one appears as "dimension:1".
    EasyDimension single;
    single.points = {{1, 1}};
    EasyDimension pair;
    pair.points = {{1, 1}, {2, 2}};
    d.dimensions = {single, pair};
    EasyMarker marker;
    marker.x = 7;
    marker.y = 8;
    d.markers.push_back(marker);
    d.currentPoints = {{3, 3}};
    EasySurveyPoint survey;
    survey.px = 9;
    survey.py = 9;
    d.surveyPoints.push_back(survey);
    // The unfinished line is held by the model and not by the drawing, yet its points can be
    // dragged like the others.
    model.activeLine = {{60, 60}};

    EXPECT_EQ(model.selectableKeys(),
              (std::vector<std::string>{"plot:0", "circle:2", "line:0", "text:0", "dimension:1"}));

    std::vector<DragTarget> kinds;
    for (const auto& c : model.dragTargets()) kinds.push_back(c.target);
    // In list order: four corners of plot 0, four of plot 2, one current point, two line points,
    // one active line point, one marker and one survey point, 14 in all. The indexes checked below
    // are the starts of these groups, so they depend on this order. Texts and dimensions
    // contribute no targets.
    ASSERT_EQ(kinds.size(), 4u + 4u + 1u + 2u + 1u + 1u + 1u);
    EXPECT_EQ(kinds[4], (DragTarget{"plot", 2, 0}));
    EXPECT_EQ(kinds[8], (DragTarget{"current", 0, 0}));
    EXPECT_EQ(kinds[11], (DragTarget{"activeLine", 0, 0}));
    EXPECT_EQ(kinds[12], (DragTarget{"marker", 0, 0}));
    EXPECT_EQ(kinds[13], (DragTarget{"survey", 0, 0}));
    // Passing false removes exactly one of the 14 targets here; the size alone does not tell
    // which.
    EXPECT_EQ(model.dragTargets(false).size(), kinds.size() - 1);
}

TEST_F(EasyWorkspaceModelTest, LabelHeightFollowsTheMapScaleOnlyWhileItIsAutomatic) {
    // The derived height is labelBase * 16 / scale, so a base of 7 gives 3.5 at scale 32 and 14 at
    // scale 8.
    model.labelBase = 7.0;
    // The default height counts as automatic.
    model.applyMapScaleToLabels(32, 16.0);
    EXPECT_DOUBLE_EQ(model.settings().labelHeightFt, 7.0 * 16 / 32);
    EXPECT_EQ(model.settings().scaleTextInches, 32.0);
    // The height derived from the stored scale is automatic too.
    model.applyMapScaleToLabels(8, 32.0);
    EXPECT_DOUBLE_EQ(model.settings().labelHeightFt, 7.0 * 16 / 8);
    // A height the user set stays; the scale is still remembered.
    model.settings().labelHeightUser = true;
    model.applyMapScaleToLabels(64, 8.0);
    EXPECT_DOUBLE_EQ(model.settings().labelHeightFt, 14.0);
    EXPECT_EQ(model.settings().scaleTextInches, 64.0);
    // A height that is neither the default nor derived stays as well.
    model.settings().labelHeightUser = false;
    model.settings().labelHeightFt = 3.3;
    // At the previous scale of 64 the derived height would be 1.75, so 3.3 does not match and is
    // left alone.
    model.applyMapScaleToLabels(16, 64.0);
    EXPECT_DOUBLE_EQ(model.settings().labelHeightFt, 3.3);
    // A scale that is no positive number changes nothing.
    model.settings().labelHeightFt = 8.0;
    model.applyMapScaleToLabels(0, 16.0);
    EXPECT_DOUBLE_EQ(model.settings().labelHeightFt, 8.0);
    // The 16 comes from the call before this one, which stored its scale even though it kept the
    // height. The call with 0 must not overwrite it.
    EXPECT_EQ(model.settings().scaleTextInches, 16.0);
}

TEST_F(EasyWorkspaceModelTest, TotalsLeaveRoadsOutAndCountTheOutlineFromThreePoints) {
    EasyDrawing& d = model.drawing();
    // Areas grow with the square of the scale, so at 2 feet per pixel each square pixel counts as
    // 4 ft². Dividing by 435.6 gives the shatak value.
    d.feetPerPixel = 2.0;
    d.plots.push_back(squarePlot(0, 0, 10, "p"));  // 100 px² = 400 ft²
    EasyPlot road = squarePlot(50, 0, 10, "p");
    road.role = "road";
    d.plots.push_back(road);
    d.currentPoints = {{0, 0}, {10, 0}};
    EXPECT_NEAR(model.totalShatak(), 400 / 435.6, 1e-12);
    // A road still counts as a finished plot, although its area is left out of the total.
    EXPECT_EQ(model.finishedPlotCount(), 2);
    // Two points enclose nothing, so the area is 0 until a third one exists.
    EXPECT_DOUBLE_EQ(model.currentPlotShatak(), 0);
    // The draw tool's cursor point closes a triangle for the current plot only.
    model.toolMode = "draw";
    model.previewPoint = EasyPoint{10, 10};
    // The points (0,0), (10,0) and the cursor at (10,10) enclose 50 px², which is 200 ft². The
    // total stays at 400 because the cursor point is not yet part of the outline.
    EXPECT_NEAR(model.currentPlotShatak(), 200 / 435.6, 1e-12);
    EXPECT_NEAR(model.totalShatak(), 400 / 435.6, 1e-12);
    // Once the same point is really added, the triangle's 200 ft² joins the 400 of the plot.
    d.currentPoints.push_back({10, 10});
    EXPECT_NEAR(model.totalShatak(), 600 / 435.6, 1e-12);
}

TEST_F(EasyWorkspaceModelTest, ReplacingAPlotFixesTheDimensionsTiedToPlots) {
    EasyDrawing& d = model.drawing();
    d.plots = {squarePlot(0, 0, 10, "a"), squarePlot(20, 0, 10, "b"), squarePlot(40, 0, 10, "c")};
    auto tied = [](std::string kind, int plot) {
        EasyDimension dim;
        dim.kind = std::move(kind);
        dim.points = {{0, 0}, {1, 0}};
        dim.plotIdx = plot;
        dim.vertexIndexes = std::vector<int>{0, 1};
        return dim;
    };
    // Plot 1 becomes three plots, so later indexes move by two. Its "auto-side" dimension is
    // removed, its "normal" one stays without a plot link, the one on plot 2 moves to 4 and the
    // one on plot 0 is untouched.
    d.dimensions = {tied("auto-side", 1), tied("normal", 1), tied("normal", 2), tied("normal", 0)};
    model.replacePlotWith(
        1, {squarePlot(20, 0, 5, "b1"), squarePlot(25, 0, 5, "b2"), squarePlot(20, 5, 5, "b3")},
        "ভাগ");
    ASSERT_EQ(d.plots.size(), 5u);
    EXPECT_EQ(d.plots[1].name, "b1");
    EXPECT_EQ(d.plots[3].name, "b3");
    EXPECT_EQ(d.plots[4].name, "c");
    ASSERT_EQ(d.dimensions.size(), 3u);
    EXPECT_FALSE(d.dimensions[0].plotIdx);
    // The vertex numbers go together with the plot link, as they have no meaning without the plot
    // they count in.
    EXPECT_FALSE(d.dimensions[0].vertexIndexes);
    EXPECT_EQ(d.dimensions[1].plotIdx, 4);
    EXPECT_EQ(d.dimensions[2].plotIdx, 0);
    EXPECT_EQ(model.history.entries().back().label, "ভাগ");
    // An index outside the plots changes nothing and records nothing.
    model.replacePlotWith(9, {}, "none");
    // The starting entry and the one successful replacement make two.
    EXPECT_EQ(model.history.size(), 2);
}

// Plot 2 of five gives its place to two: the dimensions alone are brought in line, nothing is
// recorded and the plots stay as they are.
TEST_F(EasyWorkspaceModelTest, ReindexingForAReplacedPlotMovesTheDimensionsAfterIt) {
    EasyDrawing& d = model.drawing();
    for (int i = 0; i < 5; ++i) d.plots.push_back(squarePlot(20.0 * i, 0, 10, std::to_string(i)));
    // x serves as a mark on each dimension, so that a survivor can still be recognised once its
    // plot link is gone.
    auto tied = [](std::string kind, int plot, double x) {
        EasyDimension dim;
        dim.kind = std::move(kind);
        dim.points = {{x, 0}, {x + 1, 0}};
        dim.plotIdx = plot;
        dim.vertexIndexes = std::vector<int>{0, 1};
        return dim;
    };
    d.dimensions = {tied("auto-diagonal", 2, 1), tied("normal", 2, 2), tied("normal", 3, 3),
                    tied("normal", 1, 4), tied("auto-side", 4, 5)};
    // The arguments are the replaced index and the number of plots taking its place. Two for one
    // moves later indexes up by one: 3 becomes 4 and 4 becomes 5, while 1 stays.
    model.reindexDimensionsForReplacedPlot(2, 2);
    ASSERT_EQ(d.dimensions.size(), 4u);
    EXPECT_FALSE(d.dimensions[0].plotIdx);
    EXPECT_FALSE(d.dimensions[0].vertexIndexes);
    // The mark 2 proves that the survivor is the "normal" dimension and that the "auto-diagonal"
    // one was removed.
    EXPECT_DOUBLE_EQ(d.dimensions[0].points[0].x, 2);
    EXPECT_EQ(d.dimensions[1].plotIdx, 4);
    EXPECT_EQ(d.dimensions[2].plotIdx, 1);
    // An automatic dimension is dropped only when its own plot is replaced; this one sits on plot
    // 4 and just moves. Index 5 is outside the five plots until the caller swaps in the new ones.
    EXPECT_EQ(d.dimensions[3].plotIdx, 5);
    EXPECT_EQ(d.plots.size(), 5u);
    EXPECT_EQ(model.history.size(), 1);
}

TEST_F(EasyWorkspaceModelTest, ClearDrawingEmptiesTheDrawingWithoutAHistoryEntry) {
    EasyDrawing& d = model.drawing();
    d.plots.push_back(squarePlot(0, 0, 10, "p"));
    d.surveyFrame = EasySurveyFrame{};
    d.calibrationReference = CalibrationReference{{0, 0}, {1, 0}, 10};
    model.activeLine = {{1, 1}};
    model.selection.add("plot:0");
    model.grabbedTarget = DragTarget{"plot", 0, 0};
    model.activeSurveyPoint = 1;
    model.clearDrawing();
    // d was taken before the call and still shows the result, so the drawing is emptied in place
    // and existing references to it stay usable.
    EXPECT_TRUE(d.isEmpty());
    EXPECT_FALSE(d.surveyFrame);
    EXPECT_FALSE(d.calibrationReference);
    EXPECT_TRUE(model.activeLine.empty());
    EXPECT_TRUE(model.selection.empty());
    EXPECT_FALSE(model.grabbedTarget);
    EXPECT_EQ(model.activeSurveyPoint, -1);
    // Clearing alone leaves no step to jump back to; a caller that wants one has to commit
    // afterwards.
    EXPECT_EQ(model.history.size(), 1);
}

// Each kind of drag target writes its own point and no other; a target that names nothing
// writes nothing.
TEST_F(EasyWorkspaceModelTest, SetPointOfWritesThePointEachTargetNames) {
    EasyDrawing& d = model.drawing();
    d.plots.push_back(squarePlot(0, 0, 10, "p"));
    d.currentPoints = {{1, 1}, {2, 2}};
    EasyLine line;
    line.points = {{0, 0}, {5, 0}};
    d.savedLines.push_back(line);
    model.activeLine = {{3, 3}, {4, 4}};
    EasyMarker marker;
    d.markers.push_back(marker);
    d.surveyPoints.push_back(EasySurveyPoint{});
    d.calibrationReference = CalibrationReference{{0, 0}, {1, 0}, 10};
    // Each target holds a kind, an object index and a point index. For "calib" the point index 1
    // selects the second reference point, which is why p1 is checked as the untouched neighbour
    // further down.
    const DragTarget targets[] = {{"plot", 0, 2},       {"current", 0, 1}, {"line", 0, 1},
                                  {"activeLine", 0, 0}, {"marker", 0, 0},  {"survey", 0, 0},
                                  {"calib", 0, 1}};
    for (const DragTarget& target : targets) {
        // A fractional and a negative coordinate would reveal rounding to whole pixels or clamping
        // at zero.
        const EasyPoint to{40.5, -7.25};
        EXPECT_TRUE(model.setPointOf(target, to)) << target.kind;
        const auto written = model.resolvePoint(target);
        ASSERT_TRUE(written) << target.kind;
        EXPECT_DOUBLE_EQ(written->x, to.x) << target.kind;
        EXPECT_DOUBLE_EQ(written->y, to.y) << target.kind;
    }
    // The neighbours of the written points stay where they were.
    EXPECT_DOUBLE_EQ(d.plots[0].points[1].x, 10);
    EXPECT_DOUBLE_EQ(d.currentPoints[0].x, 1);
    EXPECT_DOUBLE_EQ(d.savedLines[0].points[0].x, 0);
    EXPECT_DOUBLE_EQ(model.activeLine[1].x, 4);
    EXPECT_DOUBLE_EQ(d.calibrationReference->p1.x, 0);
    for (const DragTarget& nothing :
         {DragTarget{"plot", 1, 0}, DragTarget{"line", 0, 2}, DragTarget{"text", 0, 0}}) {
        EXPECT_FALSE(model.setPointOf(nothing, {1, 1})) << nothing.kind;
    }
}

}  // namespace
}  // namespace quillmark::easy
