// Undo snapshots and the two bounded stacks: what a snapshot holds, its tolerant reading, exact
// restores, and what undo never touches.
#include <cmath>
#include <limits>

#include "freeform/workspace/workflow_phase.h"
#include "workspace_test_support.h"

using namespace quillmark;
using namespace quillmark::freeform;
using namespace quillmark::testing;

namespace {

// A project touching every field a snapshot holds, and some it must leave alone.
Json richProject() {
    Json o = Json::object();
    // The project says 8 while a snapshot writes 7, so a check on the snapshot's version cannot
    // pass by picking up the document's number.
    o["schemaVersion"] = 8;
    o["projectId"] = "project-1";
    o["mapDocuments"] = {{{"id", "map-1"}, {"name", "scan"}}};
    o["mouzaPlots"] = {{{"id", "mp-1"}, {"plotNumber", "101"}, {"points", pointsJson(3)}}};
    o["drawingSourceMode"] = "manual";
    o["mainPlotDagNumber"] = "দাগ ৫";
    o["points"] = pointsJson(4);
    // The null keeps the place of the second corner, so the four slots stay aligned with the four
    // points. The last slot is a real point at the origin and must not be confused with an empty
    // one.
    o["exactPoints"] = {
        {{"x", 1.5}, {"y", 2}}, nullptr, {{"x", 3}, {"y", 4}}, {{"x", 0}, {"y", 0}}};
    o["curves"] = {{"1", {{"type", "parabolic"}, {"t", 0.25}, {"sagitta", 2.5}}}};
    // Numbers and text are mixed on purpose: the reader keeps numbers in numericInputs and text in
    // otherInputs, and a snapshot carries only the numbers.
    o["inputs"] = {{"side_0", 30}, {"diag_0_2", 50.25}, {"note", "লিখিত"}};
    o["subPlots"] = {{{"id", "sp-1"}, {"name", "A"}, {"points", pointsJson(3, 4)}}};
    o["customTexts"] = {{{"id", "t1"}, {"text", "উত্তর"}, {"x", 1}, {"y", 2}}};
    o["mainEdgeLabelStyles"] = {{"0", {{"fontScale", 1.5}}}};
    o["dimensions"] = {{{"id", "d1"}, {"offset", 3}}};
    o["cadLines"] = {{{"id", "l1"}, {"x1", 0}, {"y1", 0}, {"x2", 5}, {"y2", 5}}};
    o["cadBoundaries"] = {{{"id", "b1"}, {"points", pointsJson(3, 2)}}};
    o["dismissedGapWarnings"] = {"gap-1"};
    o["currentTriangulationIndex"] = 2;
    o["measurementMethod"] = "angle";
    o["diagonalEntryMode"] = "manual";
    o["manualDiagonalIds"] = {"d_0_2"};
    o["manualDiagonalConfirmed"] = true;
    o["currentAnglePatternIndex"] = 1;
    o["workflowState"] = "INPUTTING";
    o["drawingMode"] = "move";
    // A key the reader does not know, which ends up in unknownKeys and has to survive both the
    // round trip and an undo.
    o["customKey"] = {{"kept", true}};
    return o;
}

// Writes the live document as text, so two states can be compared whole and a difference in any
// written field shows up.
std::string written(const FreeformWorkspace& ws) {
    return projectDocumentToJson(ws.document()).dump();
}

}  // namespace

TEST(UndoHistory, StacksHoldTheLastThirtySnapshots) {
    WorkspaceHarness h;
    // Edit i is preceded by a snapshot with i points. The thirty-first push goes over the limit
    // and drops the oldest entry, the empty document, leaving entries with 1 to 30 points.
    for (int i = 0; i < 31; ++i) {
        h.ws().applyChange([i](ProjectDocument& d) { d.points.push_back(point(i, i)); });
    }
    const auto& stack = h.ws().undoHistory().undoStack();
    ASSERT_EQ(stack.size(), 30u);
    EXPECT_EQ(stack.front().fields.points.size(), 1u) << "the snapshot before edit 2 comes first";
    EXPECT_EQ(stack.back().fields.points.size(), 30u);
    // Ten calls more than there are entries. The surplus ones must change nothing, neither the
    // document nor the redo stack.
    for (int i = 0; i < 40; ++i) h.ws().undo();
    EXPECT_EQ(h.ws().document().points.size(), 1u) << "the state before edit 1 was reachable";
    // The undo steps left the states with 31 down to 2 points, one redo entry each, so thirty
    // entries are there and none was dropped.
    EXPECT_EQ(h.ws().undoHistory().redoStack().size(), 30u);

    h.ws().redo();
    EXPECT_EQ(h.ws().document().points.size(), 2u);
    h.ws().applyChange([](ProjectDocument& d) { d.points.clear(); });
    EXPECT_FALSE(h.ws().canRedo()) << "an edit after an undo must empty the redo stack";
}

// A step back hands over the newest undo entry and keeps the state it leaves for a step
// forward; with nothing to undo it gives nothing and leaves the redo stack as it was. Each stack
// keeps its thirty newest entries, and neither step empties the other stack.
TEST(UndoHistory, StepsMoveOneEntryBetweenTheStacks) {
    // The number of corners serves as a label, so the size of the points list tells which entry a
    // stack or a step handed over.
    const auto entry = [](int corners) {
        UndoSnapshot s;
        for (int i = 0; i < corners; ++i) s.fields.points.push_back(point(i, i));
        return s;
    };
    UndoHistory history;
    // With both stacks empty, the offered entries are dropped rather than kept for the opposite
    // direction, or one of the stacks would hold an entry that no step had left.
    EXPECT_FALSE(history.stepBack(entry(1)).has_value());
    EXPECT_FALSE(history.stepForward(entry(1)).has_value());
    EXPECT_TRUE(history.redoStack().empty());
    EXPECT_TRUE(history.undoStack().empty());

    history.pushEdit(entry(1));
    history.pushEdit(entry(2));
    // The undo stack holds 1 and 2. The step hands back 2, puts the offered 3 on the redo stack
    // and leaves 1 for a further step.
    const std::optional<UndoSnapshot> back = history.stepBack(entry(3));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->fields.points.size(), 2u);
    ASSERT_EQ(history.redoStack().size(), 1u);
    EXPECT_EQ(history.redoStack().back().fields.points.size(), 3u);
    EXPECT_EQ(history.undoStack().size(), 1u);

    // Nothing left to redo after a step forward; a step back with an empty undo stack drops its
    // entry and keeps the redo stack.
    const std::optional<UndoSnapshot> forward = history.stepForward(entry(2));
    // The step forward returns the entry with 3 corners and puts the offered 2 on the undo stack,
    // which now reads 1, 2 again.
    ASSERT_TRUE(forward.has_value());
    EXPECT_EQ(forward->fields.points.size(), 3u);
    EXPECT_TRUE(history.redoStack().empty());
    EXPECT_EQ(history.undoStack().size(), 2u);
    // These two steps take 2 and then 1 from the undo stack and leave 3 and 2 on the redo stack.
    // The third finds nothing to return, so its entry with 9 corners must not appear there.
    ASSERT_TRUE(history.stepBack(entry(3)).has_value());
    ASSERT_TRUE(history.stepBack(entry(2)).has_value());
    EXPECT_FALSE(history.stepBack(entry(9)).has_value());
    EXPECT_EQ(history.redoStack().size(), 2u);
    EXPECT_EQ(history.redoStack().back().fields.points.size(), 2u);

    // Thirty-one steps back from thirty-one entries: the redo stack keeps the newest thirty.
    UndoHistory full;
    // Entry 0 falls out at the thirty-first push, which leaves entries 1 to 30.
    for (int i = 0; i < 31; ++i) full.pushUndo(entry(i));
    EXPECT_EQ(full.undoStack().size(), 30u);
    for (int i = 0; i < 31; ++i) {
        // Thirty steps succeed with the entries 100 to 129; the thirty-first finds an empty undo
        // stack, drops entry 130 and ends the loop. That is why the front of the redo stack still
        // has 100 corners.
        if (!full.stepBack(entry(100 + i))) break;
    }
    EXPECT_TRUE(full.undoStack().empty());
    ASSERT_EQ(full.redoStack().size(), 30u);
    EXPECT_EQ(full.redoStack().front().fields.points.size(), 100u);
}

TEST(UndoHistory, UndoAndRedoRestoreTheDocumentExactly) {
    WorkspaceHarness h;
    h.ws().loadDocument(readProjectDocument(richProject()));
    const std::string original = written(h.ws());
    // Set before the edit, because the snapshot that applyChange takes records the active index,
    // and the undo below has to bring the 0 back.
    h.ws().setActiveSubPlotIdx(0);
    // Touches the document fields that a snapshot lists, one by one. A field added to the snapshot
    // needs a change here too, otherwise a missing restore would go unnoticed.
    h.ws().applyChange([](ProjectDocument& d) {
        d.points.pop_back();
        d.exactPoints.clear();
        d.curves.clear();
        d.numericInputs.erase("side_0");
        d.subPlots.clear();
        d.customTexts.clear();
        d.mainEdgeLabelStyles.clear();
        d.dimensions.clear();
        d.cadLines.clear();
        d.cadBoundaries.clear();
        d.mouzaPlots.clear();
        d.mainPlotDagNumber = "";
        d.dismissedGapWarnings.clear();
        d.measurementMethod = "average";
        d.diagonalEntryMode = "pattern";
        d.manualDiagonalIds.clear();
        d.manualDiagonalConfirmed = false;
        d.currentTriangulationIndex = 0;
        d.currentAnglePatternIndex = 0;
    });
    // The redo entry is taken at the moment of the undo, so it is this -1, set after the edit,
    // that the redo must return.
    h.ws().setActiveSubPlotIdx(-1);
    const std::string edited = written(h.ws());
    // Guards the rest of the test: if the edit had no effect, the comparison after the undo would
    // pass without restoring anything.
    ASSERT_NE(edited, original);

    h.ws().undo();
    EXPECT_EQ(written(h.ws()), original);
    EXPECT_EQ(h.ws().activeSubPlotIdx(), 0);
    h.ws().redo();
    EXPECT_EQ(written(h.ws()), edited);
    EXPECT_EQ(h.ws().activeSubPlotIdx(), -1);
}

TEST(UndoHistory, UndoLeavesEverythingOutsideTheSnapshotAlone) {
    WorkspaceHarness h;
    h.ws().loadDocument(readProjectDocument(richProject()));
    // This edit pushes the only snapshot of the test, the one with four points.
    h.ws().applyChange([](ProjectDocument& d) { d.points.pop_back(); });
    // The second change pushes no snapshot, so the undo goes back past it to the state before the
    // first edit. What it changed lies outside the snapshot and has to stay changed.
    h.ws().applyChange(
        [](ProjectDocument& d) {
            d.mapDocuments.clear();
            d.drawingMode = "draw";
            d.otherInputs["note"] = "নতুন";
            d.unknownKeys["customKey"] = 5;
        },
        false);
    // The selection belongs to the session, not to an undo entry, so it too should outlive the
    // undo.
    h.ws().setSelection(CanvasSelection{"vertex", "p1", 1});
    h.ws().undo();
    const ProjectDocument& d = h.ws().document();
    // Only the points return to their earlier state; the checks after this one look for the values
    // of the second change.
    EXPECT_EQ(d.points.size(), 4u);
    EXPECT_TRUE(d.mapDocuments.empty());
    EXPECT_EQ(d.drawingMode, "draw");
    EXPECT_EQ(d.otherInputs["note"], "নতুন");
    EXPECT_EQ(d.unknownKeys["customKey"], 5);
    EXPECT_EQ(h.ws().selection().kind, "vertex");
}

TEST(UndoSnapshot, TakingRecordsThePhaseAndOnlyNumericInputs) {
    WorkspaceHarness h;
    h.ws().loadDocument(readProjectDocument(richProject()));
    // The entry is taken during a calculation but records INPUTTING, so a later undo goes back to
    // a phase in which the user can work.
    h.ws().setPhase(FreeformWorkflow::calculating);
    const Json json = UndoSnapshot::take(h.ws()).toJson();
    EXPECT_EQ(json["state"], "INPUTTING");
    // Snapshots carry their own version number, which is independent of the 8 in the project.
    EXPECT_EQ(json["schemaVersion"], 7);
    EXPECT_TRUE(json["pendingAutoRoadAdjustment"].is_null());
    // The text under "note" is left out. It stays in the document's otherInputs, which is why an
    // undo does not reset it.
    EXPECT_EQ(json["inputs"], Json({{"side_0", 30}, {"diag_0_2", 50.25}}));
    std::vector<std::string> keys;
    // Keys are gathered in the order in which the object yields them, and the comparison is
    // between vectors, so a changed order fails just as a missing or additional key does.
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"schemaVersion",
                                              "state",
                                              "points",
                                              "exactPoints",
                                              "curves",
                                              "inputs",
                                              "subPlots",
                                              "customTexts",
                                              "mainEdgeLabelStyles",
                                              "dimensions",
                                              "cadLines",
                                              "cadBoundaries",
                                              "mouzaPlots",
                                              "mainPlotDagNumber",
                                              "dismissedGapWarnings",
                                              "pendingAutoRoadAdjustment",
                                              "activeSubPlotIdx",
                                              "measurementMethod",
                                              "diagonalEntryMode",
                                              "manualDiagonalIds",
                                              "manualDiagonalConfirmed",
                                              "currentTriangulationIndex",
                                              "currentAnglePatternIndex"}));
    // An empty slot is written as null instead of being skipped; leaving it out would move the
    // later exact points to the wrong corners.
    EXPECT_TRUE(json["exactPoints"][1].is_null());
}

TEST(UndoSnapshot, APushedSnapshotIsIndependentOfTheLiveDocument) {
    WorkspaceHarness h;
    h.ws().loadDocument(readProjectDocument(richProject()));
    h.ws().pushUndo();
    // The text is taken before the live document changes, as the yardstick for the entry on the
    // stack.
    const std::string pushed = h.ws().undoHistory().undoStack().back().toJson().dump();
    // These writes bypass applyChange, so no new entry is pushed and back() still names the same
    // one. They reach a plain value, a nested map and a list of plots, so a copy that shared any
    // of them with the document would show it.
    h.ws().document().points[0].x = 999;
    h.ws().document().points[0].unknownKeys["extra"] = 1;
    h.ws().document().mouzaPlots[0].label = "999";
    EXPECT_EQ(h.ws().undoHistory().undoStack().back().toJson().dump(), pushed);
}

TEST(UndoSnapshot, ReadingIsTolerant) {
    struct Case {
        const char* name;
        Json stored;
        int activeSubPlotIdx;
        const char* state;
        bool confirmed;
    };
    // A value of the wrong type is replaced by its default and not converted: the text "2" gives
    // index -1, the number 5 gives the state DRAWING and the text "true" gives false. Properly
    // typed neighbours in the same entry are still read, as RESULT and 3 show, and an array in
    // place of an object yields nothing but defaults.
    const Case cases[] = {
        {"text index", {{"activeSubPlotIdx", "2"}, {"state", "RESULT"}}, -1, "RESULT", false},
        {"numeric state", {{"state", 5}, {"activeSubPlotIdx", 3}}, 3, "DRAWING", false},
        {"text flag", {{"manualDiagonalConfirmed", "true"}}, -1, "DRAWING", false},
        {"real flag", {{"manualDiagonalConfirmed", true}}, -1, "DRAWING", true},
        {"not an object", Json::array({1, 2}), -1, "DRAWING", false},
    };
    for (const auto& c : cases) {
        const UndoSnapshot s = UndoSnapshot::fromJson(c.stored);
        EXPECT_EQ(s.activeSubPlotIdx, c.activeSubPlotIdx) << c.name;
        EXPECT_EQ(s.state, c.state) << c.name;
        EXPECT_EQ(s.manualDiagonalConfirmed, c.confirmed) << c.name;
        EXPECT_EQ(s.schemaVersion, 7) << c.name;
    }
    // The stored version 3 is not kept; an entry that has been read always reports 7. The pending
    // adjustment, null in a freshly taken entry, is passed through with its content when one is
    // stored.
    const UndoSnapshot roundTrip = UndoSnapshot::fromJson(
        {{"schemaVersion", 3}, {"pendingAutoRoadAdjustment", {{"road", "r1"}}}});
    EXPECT_EQ(roundTrip.schemaVersion, 7);
    ASSERT_TRUE(roundTrip.pendingAutoRoadAdjustment.has_value());
    EXPECT_EQ((*roundTrip.pendingAutoRoadAdjustment)["road"], "r1");
}

TEST(UndoSnapshot, RestoringRepairsCurvesMethodsAndTheDiagonalEntryMode) {
    WorkspaceHarness h;
    Json stored = Json::object();
    stored["state"] = "INPUTTING";
    stored["points"] = pointsJson(3);
    // The first curve has an unknown type and a t beyond the end of the side, so it becomes an arc
    // with t 0.5. The second is valid and has to come through as it is, parabolic at 0.3.
    stored["curves"] = {{"0", {{"type", "spline"}, {"t", 1.5}, {"sagitta", 2}}},
                        {"1", {{"type", "parabolic"}, {"t", 0.3}, {"sagitta", 1}}}};
    // A diagonal length with no entry mode makes the restore choose "pattern". The second half of
    // the test swaps it for a side length to show that this key is what decides.
    stored["inputs"] = {{"diag_0_2", 10}};
    stored["measurementMethod"] = "guess";
    stored["diagonalEntryMode"] = nullptr;
    // The index is restored as it was stored, even though this entry names no sub-plots.
    stored["activeSubPlotIdx"] = 4;
    h.ws().restoreUndoState(UndoSnapshot::fromJson(stored));
    const ProjectDocument& d = h.ws().document();
    ASSERT_EQ(d.curves.size(), 2u);
    EXPECT_EQ(d.curves[0].second.type, "arc");
    EXPECT_EQ(d.curves[0].second.t, 0.5);
    EXPECT_EQ(d.curves[1].second.type, "parabolic");
    EXPECT_EQ(d.curves[1].second.t, 0.3);
    EXPECT_EQ(d.measurementMethod, "diagonal");
    EXPECT_EQ(d.diagonalEntryMode, "pattern");
    EXPECT_EQ(h.ws().activeSubPlotIdx(), 4);
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::inputting);
    // Restoring the INPUTTING state also switches the tool, so the phase and the active tool stay
    // in step.
    EXPECT_EQ(h.activeToolId(), "measure-input");

    // Without a diagonal among the inputs there is nothing to derive a mode from, so the field
    // stays empty instead of falling back to "pattern".
    stored["inputs"] = {{"side_0", 10}};
    h.ws().restoreUndoState(UndoSnapshot::fromJson(stored));
    EXPECT_FALSE(h.ws().document().diagonalEntryMode.has_value());
}

TEST(UndoSnapshot, ARestoredEntryObeysTheReaderLikeALoadedFile) {
    // An edit may leave values in the live document that no saved file can hold (a coordinate
    // that is not a number, an input that is infinite). The entry taken before the next change
    // keeps them; undoing back to it gives the document a loaded copy of that state would have.
    WorkspaceHarness h;
    h.ws().loadDocument(readProjectDocument({{"points", pointsJson(4)}}));
    // Done without a snapshot, so the unusable numbers exist only in the live document until the
    // next edit copies them into its entry.
    h.ws().applyChange(
        [](ProjectDocument& d) {
            d.points[1].x = std::numeric_limits<double>::quiet_NaN();
            d.points[2].y = std::numeric_limits<double>::infinity();
        },
        false);
    // The yardstick: the same state written out and read back, as it would be after saving and
    // reopening.
    const ProjectDocument loaded = readProjectDocument(projectDocumentToJson(h.ws().document()));
    // The reader must keep all four corners, since the loop below indexes both lists with the same
    // numbers.
    ASSERT_EQ(loaded.points.size(), 4u);
    // Pushes the entry that still holds the two unusable coordinates. They have to be repaired on
    // the way back, because the entry keeps them as they were.
    h.ws().applyChange([](ProjectDocument& d) { d.points.pop_back(); });

    h.ws().undo();
    const ProjectDocument& d = h.ws().document();
    ASSERT_EQ(d.points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(d.points[i].x)) << i;
        EXPECT_TRUE(std::isfinite(d.points[i].y)) << i;
        EXPECT_EQ(d.points[i].x, loaded.points[i].x) << i;
        EXPECT_EQ(d.points[i].y, loaded.points[i].y) << i;
    }
}

TEST(UndoSnapshot, ApplyingAnEntryLeavesTheOpenDocumentAndTheEntryUntouched) {
    WorkspaceHarness h;
    h.ws().loadDocument(readProjectDocument(richProject()));
    const UndoSnapshot entry = UndoSnapshot::take(h.ws());
    const std::string entryText = entry.toJson().dump();
    // A copy with one corner fewer and another workflow state, so the result shows which fields
    // come from the entry and which from the open document.
    ProjectDocument open = h.ws().document();
    open.points.pop_back();
    open.workflowState = "RESULT";
    const std::string openText = projectDocumentToJson(open).dump();

    // applyTo returns a new document: points and workflow state come from the entry, while the map
    // layers, which an entry does not hold, come from the document passed in. Both sources are
    // compared with their earlier text afterwards.
    const ProjectDocument applied = entry.applyTo(open);
    EXPECT_EQ(applied.points.size(), 4u);
    EXPECT_EQ(applied.workflowState, "INPUTTING");
    EXPECT_EQ(applied.mapDocuments.size(), open.mapDocuments.size());
    EXPECT_EQ(projectDocumentToJson(open).dump(), openText);
    EXPECT_EQ(entry.toJson().dump(), entryText);
    // Normalising an entry must give the same as writing it out and reading it back, so both ways
    // apply the same repairs.
    EXPECT_EQ(entry.normalised().toJson().dump(),
              UndoSnapshot::fromJson(entry.toJson()).toJson().dump());
}

TEST(UndoSnapshot, UndoFollowsThePhaseButNeverInterruptsACalculation) {
    WorkspaceHarness h;
    // A project with only points opens in the drawing phase, which is the phase recorded by the
    // edit below.
    h.ws().loadDocument(readProjectDocument({{"points", pointsJson(4)}}));
    ASSERT_EQ(h.ws().phase(), FreeformWorkflow::drawing);
    h.ws().applyChange([](ProjectDocument& d) { d.points.pop_back(); });
    // The phase moves on after the edit, so the undo has to change it back from inputting to
    // drawing.
    h.ws().setPhase(FreeformWorkflow::inputting);
    // Cleared so that the comparison below sees only what the undo itself sets off.
    h.log->clear();
    const auto revision = h.ws().revision();
    h.ws().undo();
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::drawing);
    EXPECT_EQ(h.activeToolId(), "draw");
    EXPECT_EQ(h.ws().revision(), revision + 1);
    // The order matters to listeners: the old tool is switched off before the new one goes on, the
    // phase event follows when the tools are in place, and the single change event comes last with
    // the new revision.
    EXPECT_EQ(*h.log,
              (std::vector<std::string>{"-measure-input", "+draw", "g:phase inputting>drawing",
                                        "g:changed@" + std::to_string(revision + 1)}));

    // The redo entry was taken while the phase was inputting. Applying it during a calculation
    // restores the three points but leaves the phase alone, so the running calculation is not cut
    // off.
    h.ws().setPhase(FreeformWorkflow::calculating);
    h.ws().redo();
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::calculating);
    EXPECT_EQ(h.ws().document().points.size(), 3u);
}
