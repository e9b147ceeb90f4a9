// Moving and copying the selection by a base point through the basePoint tool's taps: a move of
// items and CAD entities is one undo step and ends in the pan tool; a copy keeps the originals,
// names its copies and gives each run its own group ids; the refusals change nothing.

#include <gtest/gtest.h>

#include "cad/cad_view_edits.h"
#include "clip_fixture.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "shell/common/bengali_text.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;
using primer::MeasurePoint;

// A prepared move lives in state->basePointMove. startBasePointMove fills it from the selection
// and arms the tool, the first tap sets the base point, and the second applies the offset between
// the two taps. A move then empties this state, while a copy keeps it so that further taps make
// more copies from the same sources. Choosing another tool drops it. The tests must therefore
// start the move before tapping, and they read items, CAD transforms, undo labels, hints and
// toasts between the steps.
class BasePoint : public ClipFixture {};

TEST_F(BasePoint, MoveOfItemsAndCadEntitiesIsOneUndoStep) {
    openDrawing();
    square(0, 0, 10, {{"group", "g"}});
    // The text keeps its position both as a point and as x and y in its data, and a move has to
    // shift both or they would disagree.
    add("text", {{30, 30}}, {{"group", "g"}, {"x", 30.0}, {"y", 30.0}, {"text", "ক"}});
    square(100, 100, 10);
    // Item 0 alone is selected. Starting the move widens this to the whole group, which brings in
    // the text at index 1.
    state->itemSelection() = {0};
    state->cadSelection = {"A1", "A2"};

    primer::startBasePointMove(*state, false);
    ASSERT_EQ(state->tool, MeasureEditorTool::basePoint);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(state->basePointMove.cadHandles, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_FALSE(state->basePointMove.copy);
    EXPECT_EQ(hint(), primer::kBaseMoveStartHint);

    tap({10, 10});
    EXPECT_EQ(state->basePointMove.basePoint, (MeasurePoint{10, 10}));
    EXPECT_EQ(state->pickedPoints, (std::vector<MeasurePoint>{{10, 10}}));
    EXPECT_EQ(hint(), primer::kBaseMoveTargetHint);
    // The base point is mere preparation, so nothing may be undoable yet.
    EXPECT_TRUE(undoLabels().empty());

    // The offset is (20 - 10, 15 - 10) = (10, 5), so the text goes from (30, 30) to (40, 35).
    tap({20, 15});
    EXPECT_EQ(item(0).points[0], (MeasurePoint{10, 5}));
    EXPECT_EQ(item(1).points[0], (MeasurePoint{40, 35}));
    EXPECT_EQ(item(1).data.at("x"), 40.0);
    EXPECT_EQ(item(2).points[0], (MeasurePoint{100, 100})) << "not chosen";
    // The drawing's y axis points up.
    const Json moved{{"s", 1.0}, {"tx", 10.0}, {"ty", -5.0}};
    // The page offset (10, 5) is therefore stored as tx 10 and ty -5, and s stays 1 because a move
    // does not scale.
    EXPECT_EQ(cad("geometryTransforms").at("A1"), moved);
    EXPECT_EQ(cad("geometryTransforms").at("A2"), moved);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
    // The prepared data must be gone after the move, so that a later run cannot start from old
    // indexes or handles.
    EXPECT_FALSE(state->basePointMove.basePoint);
    EXPECT_TRUE(state->basePointMove.itemIndexes.empty());
    EXPECT_TRUE(state->basePointMove.cadHandles.empty());
    EXPECT_TRUE(state->pickedPoints.empty());
    EXPECT_EQ(hint(), primer::kBaseMovedHint);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{primer::kUndoBaseMove}));
    EXPECT_TRUE(editor->autosaveArmed());

    // One undo has to bring back both the items and the drawing. The transform entries disappear
    // altogether instead of staying with a zero offset.
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(item(0).points[0], (MeasurePoint{0, 0}));
    EXPECT_EQ(item(1).points[0], (MeasurePoint{30, 30}));
    EXPECT_FALSE(cad("geometryTransforms").contains("A1"));
    EXPECT_FALSE(cad("geometryTransforms").contains("A2"));
}

TEST_F(BasePoint, AFailedCadTransformStillMovesTheItems) {
    openDrawing();
    square(0, 0, 10);
    state->itemSelection() = {0};
    state->cadSelection = {"AE"};  // a dimension: not a kind that moves
    primer::startBasePointMove(*state, false);
    tap({0, 0});
    tap({5, 5});
    EXPECT_EQ(lastToast(), cad::kCadTransformRefused);
    EXPECT_TRUE(lastToastIsError());
    // The refusal of the CAD part does not roll back the items: they move by (5, 5) and leave one
    // undo step beside the error toast.
    EXPECT_EQ(item(0).points[0], (MeasurePoint{5, 5}));
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{primer::kUndoBaseMove}));
}

TEST_F(BasePoint, CopyKeepsOriginalsAndEachRunRegroups) {
    openDrawing();
    square(0, 0, 10, {{"group", "g"}, {"name", "ঘর"}});
    square(10, 0, 10, {{"group", "g"}});
    add("line", {{0, 20}, {20, 20}}, {{"tableGroup", "t"}});
    // Item 1 follows through group g, so the run has three sources and the count grows from 3 to
    // 6.
    state->itemSelection() = {0, 2};
    // Beside chosen items a CAD entity is simply left out of a copy. With no items chosen the copy
    // is refused, as a row in Refusals shows.
    state->cadSelection = {"A1"};

    primer::startBasePointMove(*state, true);
    ASSERT_EQ(state->tool, MeasureEditorTool::basePoint);
    EXPECT_TRUE(state->basePointMove.copy);
    EXPECT_TRUE(state->basePointMove.cadHandles.empty()) << "a copy never takes CAD entities";
    EXPECT_EQ(hint(), primer::kBaseCopyStartHint);

    tap({0, 0});
    EXPECT_EQ(hint(), primer::kBaseCopyTargetHint);
    tap({100, 0});
    ASSERT_EQ(itemCount(), 6u);
    EXPECT_EQ(item(0).points[0], (MeasurePoint{0, 0})) << "the originals stay";
    // Copies are appended in the order of their sources, so 3, 4 and 5 come from 0, 1 and 2.
    EXPECT_EQ(item(3).points[0], (MeasurePoint{100, 0}));
    EXPECT_EQ(item(5).points[1], (MeasurePoint{120, 20}));
    EXPECT_EQ(item(3).data.at("name"), "ঘর কপি");
    // Items 1 and 2 have no name of their own, so their copies are named after the kind.
    EXPECT_EQ(item(4).data.at("name"), "প্লট কপি");
    EXPECT_EQ(item(5).data.at("name"), "line কপি");
    const std::string firstRun = item(3).data.at("group");
    EXPECT_EQ(item(4).data.at("group"), firstRun);
    // Ids g and t, checked with 0 and 1, must give the same stamp: one run shares one stamp across
    // its groups.
    const std::string stamp = copiedIdStamp(firstRun, "g", 0);
    ASSERT_FALSE(stamp.empty()) << firstRun;
    EXPECT_EQ(copiedIdStamp(item(5).data.at("tableGroup"), "t", 1), stamp);
    EXPECT_FALSE(cad("geometryTransforms").contains("A1"));
    EXPECT_EQ(hint(), formatBengaliDigits(3) + primer::kBaseCopiedSuffix);
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0, 1, 2})) << "the selection stays";
    EXPECT_EQ(state->tool, MeasureEditorTool::basePoint);
    // The base point survives the copy, so the next target is again measured from (0, 0) and not
    // from the last target.
    EXPECT_EQ(state->basePointMove.basePoint, (MeasurePoint{0, 0}));
    EXPECT_EQ(state->pickedPoints, (std::vector<MeasurePoint>{{0, 0}}));

    // Spread the stamps of the two runs.
    const auto until = primer::copyStampNow() + 2;
    // Waits until the stamp has moved on by 2. Two runs with an equal stamp could get equal group
    // ids, and the comparison below would then depend on timing.
    while (primer::copyStampNow() < until) {
    }
    tap({0, 100});
    ASSERT_EQ(itemCount(), 9u);
    EXPECT_EQ(item(6).points[0], (MeasurePoint{0, 100}));
    EXPECT_EQ(item(6).data.at("name"), "ঘর কপি") << "copied from the source, not the copy";
    const std::string secondRun = item(6).data.at("group");
    EXPECT_EQ(item(7).data.at("group"), secondRun);
    EXPECT_NE(secondRun, firstRun);
    EXPECT_FALSE(copiedIdStamp(secondRun, "g", 0).empty()) << secondRun;
    // Each target tap is a step of its own, so the single undo that follows goes from 9 items back
    // to 6.
    EXPECT_EQ(undoLabels(),
              (std::vector<std::string>{primer::kUndoBaseCopy, primer::kUndoBaseCopy}));

    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(itemCount(), 6u);
}

TEST_F(BasePoint, ChosenItemsThatNoLongerExistAreDropped) {
    square(0, 0, 10);
    square(20, 0, 10);
    state->itemSelection() = {0, 1};
    primer::startBasePointMove(*state, false);
    tap({0, 0});
    // Shortens the document between the two taps, which leaves the prepared index 1 pointing past
    // the end. The second tap must skip it, still move item 0, and drop it from the selection.
    editor->document.items.pop_back();
    tap({3, 4});
    EXPECT_EQ(item(0).points[0], (MeasurePoint{3, 4}));
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0}));
}

TEST_F(BasePoint, Refusals) {
    struct Row {
        const char* what;
        bool cad;
        bool readOnly;
        std::vector<std::size_t> items;
        std::vector<std::string> handles;
        bool copy;
        std::string toast;
    };
    const std::string guarded =
        std::string(primer::kGuardMove) + primer::kGuardActionJoin + primer::kReadOnlyCadMessage;
    // The last row is a copy of CAD alone, like the second, yet expects the read-only message:
    // that check comes before the refusal of CAD copies.
    const Row rows[] = {
        {"nothing chosen", false, false, {}, {}, false, primer::kBaseMoveNothing},
        {"copy of CAD only", true, false, {}, {"A1"}, true, primer::kCadCopyRefused},
        {"read-only CAD move", true, true, {0}, {"A1"}, false, guarded},
        {"read-only CAD copy", true, true, {}, {"A1"}, true, guarded},
    };
    // One square serves all rows, since a refusal must leave the document as it was.
    square(0, 0, 10);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one fixture. Old toasts and the previous drawing are cleared so that each
        // row sees its own message and opens a drawing only if it asks for one.
        toasts.clear();
        editor->cadDrawing.reset();
        if (row.cad) openDrawing();
        editor->document.projectMap["cadReadOnly"] = row.readOnly;
        state->itemSelection() = row.items;
        state->cadSelection = row.handles;
        primer::startBasePointMove(*state, row.copy);
        EXPECT_EQ(lastToast(), row.toast);
        EXPECT_TRUE(lastToastIsError());
        // The refusal comes at the start, before the tool is armed or any index is stored.
        EXPECT_EQ(state->tool, MeasureEditorTool::pan);
        EXPECT_TRUE(state->basePointMove.itemIndexes.empty());
        EXPECT_TRUE(undoLabels().empty());
    }
}

TEST_F(BasePoint, TargetOnTheBasePointIsRefused) {
    square(0, 0, 10);
    state->itemSelection() = {0};
    primer::startBasePointMove(*state, false);
    tap({5, 5});
    // A distance of 1e-7 counts as the same point, so the comparison has a tolerance. The notice
    // is not an error, and the base point stays in use.
    tap({5, 5 + 1e-7});
    EXPECT_EQ(lastToast(), primer::kBaseSamePoint);
    EXPECT_FALSE(lastToastIsError());
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_EQ(item(0).points[0], (MeasurePoint{0, 0}));
    EXPECT_EQ(state->tool, MeasureEditorTool::basePoint) << "the user may tap another target";
}

TEST_F(BasePoint, AnotherToolEndsThePreparedMove) {
    square(0, 0, 10);
    state->itemSelection() = {0};
    // A copy is prepared here on purpose: if the late target still reached the item, the count
    // would rise from 1 to 2.
    primer::startBasePointMove(*state, true);
    tap({1, 1});
    primer::selectTool(*state, MeasureEditorTool::select);
    EXPECT_FALSE(state->basePointMove.basePoint);
    EXPECT_TRUE(state->basePointMove.itemIndexes.empty());
    // A later target reaches nothing.
    primer::finishBasePointMove(*state, {50, 50});
    EXPECT_EQ(itemCount(), 1u);
    EXPECT_TRUE(undoLabels().empty());
}

}  // namespace
}  // namespace quillmark::testing
