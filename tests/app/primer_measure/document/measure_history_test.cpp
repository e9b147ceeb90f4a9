// The undo records: what a record holds, the labels and the 100-entry limit, undo, redo and the
// history restore, the CAD edits, map layouts and survey points they bring back, and drag
// gestures that record only a real change.

#include "primer_measure/document/measure_history.h"

#include <gtest/gtest.h>

#include "state_test_support.h"
#include "survey_points/survey_points.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Fixture whose helpers work on the `state` and `editor` that every test shares: one reads the
// current record, one runs a whole command, and the others build map layers and CAD edits to
// change between a push and an undo.
class History : public StateFixture {
  protected:
    // Each call builds and parses a new record, so a Json kept from an earlier call does not
    // follow later edits; a test has to call it again after changing the document.
    Json record() const { return Json::parse(primer::buildMeasureSnapshot(*state)); }
    // A command: its entry first, then the change, then the autosave.
    void rename(const std::string& label, const std::string& name) {
        // The push has to come before the change, because the entry is the state that an undo
        // returns to. Pushed after the assignment, it would hold the new name and the undo would
        // appear to do nothing.
        primer::pushMeasureUndo(*state, label);
        editor->document.name = name;
        state->scheduleAutosave();
    }
    // The four numbers all differ (x 10 gives y 20, width 100, height 50), so two fields swapped
    // in a record or in a restore show up.
    primer::MeasureMapLayer layer(double x) {
        primer::MeasureMapLayer l;
        l.x = x;
        l.y = 2 * x;
        l.drawWidth = 100;
        l.drawHeight = 50;
        return l;
    }
    // One edit of each recorded kind, plus "source" and "darkBackground", which have no key in the
    // record. The drawing's own names lack the record's "cad" prefix, and "visibility" is recorded
    // as "cadLayerVisibility".
    Json cadWithEdits() const {
        return Json{{"source", Json::object()},
                    {"visibility", {{"0", false}}},
                    {"textOverrides", {{"1F", "নতুন"}}},
                    {"textProperties", {{"1F", {{"height", 2}}}}},
                    {"layerColors", {{"WALL", "#ff0000"}}},
                    {"entityColors", {{"2A", "#00ff00"}}},
                    {"geometryTransforms", {{"2A", {{"s", 2}, {"tx", 1}, {"ty", 0}}}}},
                    {"deletedHandles", {"3C"}},
                    {"darkBackground", true}};
    }
};

// The record's names for the CAD edits. They stand in the record even when no CAD drawing is open,
// then with null, which a later undo has to tell apart from a missing key.
const char* const kCadKeys[] = {"cadTextOverrides", "cadTextProperties",     "cadLayerColors",
                                "cadEntityColors",  "cadGeometryTransforms", "cadLayerVisibility",
                                "cadDeletedHandles"};

TEST_F(History, RecordHoldsTheDrawingAndItsSurroundings) {
    editor->document.name = "দাগ ৩";
    editor->document.items.push_back(plot({{0, 0}, {4, 0}, {4, 3}}));
    Json r = record();
    for (const char* key :
         {"items", "draft", "lineDraft", "draftBulge", "lineDraftBulge", "style", "fpp", "name"}) {
        EXPECT_TRUE(r.contains(key)) << key;
    }
    EXPECT_EQ(r["name"], "দাগ ৩");
    // at() throws on a missing key, so this asks for the key to be present and null; operator[] on
    // a non-const Json would quietly insert the null it is meant to find.
    for (const char* key : kCadKeys) EXPECT_TRUE(r.at(key).is_null()) << key;
    EXPECT_TRUE(r.at("cadUnitCodeOverride").is_null());
    // Survey points follow another rule than the CAD keys: a project without them gets no key at
    // all, not a null one.
    EXPECT_FALSE(r.contains("surveyPoints"));
    EXPECT_EQ(r.at("nativeMapLayout"), Json::array());

    editor->cadDrawing = cadWithEdits();
    editor->document.projectMap["cadUnitCodeOverride"] = 6;
    editor->document.projectMap["surveyPoints"] = Json::array({{{"x", 1}, {"y", 2}}});
    r = record();
    EXPECT_EQ(r.at("cadTextOverrides"), (Json{{"1F", "নতুন"}}));
    EXPECT_EQ(r.at("cadLayerVisibility"), (Json{{"0", false}}));
    EXPECT_EQ(r.at("cadDeletedHandles"), Json::array({"3C"}));
    EXPECT_EQ(r.at("cadUnitCodeOverride"), 6);
    EXPECT_EQ(r.at("surveyPoints").size(), 1u);
}

TEST_F(History, SurveyPointsBeyondFiveThousandStayOut) {
    // The limit is inclusive, and a list one point over it is left out whole, not cut down to the
    // first 5000.
    for (std::size_t count : {std::size_t{5000}, std::size_t{5001}}) {
        Json points = Json::array();
        for (std::size_t i = 0; i < count; ++i) points.push_back({{"x", i}, {"y", 0}});
        editor->document.projectMap["surveyPoints"] = points;
        EXPECT_EQ(record().contains("surveyPoints"), count == 5000) << count;
    }
}

// Points the project holds packed are recorded as their list of maps, to the text, up to the
// same five thousand; an undo puts the recorded points back over them.
TEST_F(History, PackedSurveyPointsAreRecordedAsTheirList) {
    // Points numbered from "1", with two coordinates that grow with the index, so neighbours
    // differ and a lost or reordered point breaks the comparison. The halves and quarters are
    // exact in binary, so the text form adds no rounding of its own.
    const auto pointsOf = [](std::size_t count) {
        std::vector<survey::SurveyPoint> points;
        for (std::size_t i = 0; i < count; ++i) {
            points.push_back({std::to_string(i + 1), 100.5 + i, 200.25, 3.0 + i, "BND", "",
                              std::nullopt, std::nullopt});
        }
        return points;
    };
    // A reference, so the reads after the undo see what the undo put into the document's own map
    // and not an earlier copy.
    auto& map = editor->document.projectMap;
    for (const std::size_t count : {std::size_t{3}, std::size_t{5000}, std::size_t{5001}}) {
        map["surveyPoints"] = survey::surveyPointsJson(pointsOf(count));
        // The record of the plain list is kept as text before the packed form overwrites it under
        // the same key. At 5001 points both records leave the points out, so the texts still have
        // to match.
        const std::string plain = primer::buildMeasureSnapshot(*state);
        map["surveyPoints"] = survey::packSurveyPoints(pointsOf(count));
        EXPECT_EQ(primer::buildMeasureSnapshot(*state), plain) << count;
        EXPECT_EQ(record().contains("surveyPoints"), count <= 5000) << count;
    }

    // Three packed points are recorded and two replace them, so the length alone shows which list
    // the undo left. The result is read through surveyPointsFromJson, so the check does not depend
    // on the form in which it was stored.
    map["surveyPoints"] = survey::packSurveyPoints(pointsOf(3));
    primer::pushMeasureUndo(*state, "জরিপের পয়েন্ট");
    map["surveyPoints"] = survey::packSurveyPoints(pointsOf(2));
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(survey::surveyPointsFromJson(map.at("surveyPoints")), pointsOf(3));
}

TEST_F(History, MapLayoutKeepsPositionAndClampedOpacity) {
    struct Case {
        Json opacity;  // null: missing
        double recorded;
    };
    // Numbers are clamped to 0..1, so 1.7 gives 1.0 and -2 gives 0.0, while a missing value or a
    // text such as "half" counts as fully opaque.
    const Case cases[] = {{1.7, 1.0}, {nullptr, 1.0}, {0.4, 0.4}, {-2, 0.0}, {"half", 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity.dump());
        editor->mapLayers.clear();
        primer::MeasureMapLayer l = layer(10);
        l.rotationDeg = 30;
        l.visible = false;
        // The null case stands for a layer without the key, so nothing is written for it; storing
        // a null would test a different input.
        if (!c.opacity.is_null()) l.extra["nativeOpacity"] = c.opacity;
        l.extra["nativeScaleInches"] = 16;
        editor->mapLayers.push_back(l);
        const Json entry = record().at("nativeMapLayout").at(0);
        // Compared as text because 10.0 and 10 are equal as Json numbers but not once written out.
        // The scale in inches is copied from the layer, and the dpi that was never set is recorded
        // as null.
        EXPECT_EQ(entry.dump(), Json({{"x", 10.0},
                                      {"y", 20.0},
                                      {"width", 100.0},
                                      {"height", 50.0},
                                      {"rotation", 30.0},
                                      {"opacity", c.recorded},
                                      {"visible", false},
                                      {"scaleInches", 16},
                                      {"scaleDpi", nullptr}})
                                    .dump());
    }
}

TEST_F(History, PushKeepsLabelsInStepAndAtMostAHundred) {
    // Push number i records the name left by the command before it. The 101st push goes over the
    // limit, and the oldest entry and its label have to leave together, or every label would name
    // the wrong step.
    for (int i = 0; i < 101; ++i) rename("a" + std::to_string(i), "n" + std::to_string(i));
    EXPECT_EQ(state->history.undoEntries.size(), 100u);
    ASSERT_EQ(state->history.undoLabels.size(), 100u);
    EXPECT_EQ(state->history.undoLabels.front(), "a1") << "the first action is gone";
    EXPECT_EQ(state->history.undoLabels.back(), "a100");
    // The oldest entry kept is the state before action a1.
    EXPECT_EQ(Json::parse(state->history.undoEntries.front()).at("name"), "n0");
    EXPECT_TRUE(editor->dirty);
}

TEST_F(History, UndoAndRedoWalkTheSteps) {
    editor->document.name = "শুরু";
    rename("নাম পরিবর্তন", "এক");
    rename("দাগ পরিবর্তন", "দুই");
    // Selection, picked points and the waiting dimension refer to the drawing as it is now. They
    // are filled here so that the undo can be seen to clear them.
    editor->selection = {0};
    state->pickedPoints = {{1, 1}};
    state->dimensionAwaitsPosition = true;

    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(editor->document.name, "এক");
    // The undone action's label leaves with its entry, so the last label left names the action
    // that the next undo would take back.
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{"নাম পরিবর্তন"});
    EXPECT_EQ(state->history.redoEntries.size(), 1u);
    EXPECT_TRUE(editor->selection.empty());
    EXPECT_TRUE(state->pickedPoints.empty());
    EXPECT_FALSE(state->dimensionAwaitsPosition);
    EXPECT_TRUE(editor->autosaveArmed());

    ASSERT_TRUE(primer::redoMeasure(*state));
    EXPECT_EQ(editor->document.name, "দুই");
    // A redo puts an entry back on the undo list, but under the fixed label "পুনরায়" and not
    // under the name of the action it repeats.
    EXPECT_EQ(state->history.undoLabels, (std::vector<std::string>{"নাম পরিবর্তন", "পুনরায়"}));
    EXPECT_TRUE(state->history.redoEntries.empty());
    EXPECT_FALSE(primer::redoMeasure(*state)) << "nothing left to redo";

    // Undo, then a new action: redo is gone.
    ASSERT_TRUE(primer::undoMeasure(*state));
    rename("রং", "তিন");
    EXPECT_TRUE(state->history.redoEntries.empty());
    EXPECT_FALSE(primer::redoMeasure(*state));
    EXPECT_EQ(editor->document.name, "তিন");
}

TEST_F(History, EmptyListsDoNothing) {
    editor->document.name = "x";
    // Taken before the calls, so that an undo or redo that returns false is also shown to cause no
    // refresh.
    const int refreshes = editor->refreshCount();
    EXPECT_FALSE(primer::undoMeasure(*state));
    EXPECT_FALSE(primer::redoMeasure(*state));
    EXPECT_EQ(editor->document.name, "x");
    EXPECT_EQ(editor->refreshCount(), refreshes);
    EXPECT_FALSE(editor->autosaveArmed());
}

TEST_F(History, RestoreBeforeAnActionUndoesDownToIt) {
    editor->document.name = "0";
    for (int i = 1; i <= 5; ++i) rename("a" + std::to_string(i), std::to_string(i));
    // The argument is a zero-based place in the undo list. Entry 2 holds the name "2" from before
    // a3, so the name goes 5, 4, 3, 2, which leaves two undo entries and three to redo.
    primer::restoreBeforeAction(*state, 2);  // before a3
    EXPECT_EQ(editor->document.name, "2");
    EXPECT_EQ(state->history.undoEntries.size(), 2u);
    EXPECT_EQ(state->history.redoEntries.size(), 3u);
    // Redo walks forward again one step at a time.
    primer::redoMeasure(*state);
    EXPECT_EQ(editor->document.name, "3");
    // After the redo the undo list holds three entries, so index 10 lies past its end and the name
    // stays.
    primer::restoreBeforeAction(*state, 10);  // nothing that far ahead
    EXPECT_EQ(editor->document.name, "3");
}

TEST_F(History, RestoreBeforeAnActionAlwaysDropsTheSelectionAndPicks) {
    editor->document.items.push_back(plot({{0, 0}, {4, 0}, {4, 3}}));
    rename("a1", "1");
    // Before the action at index 1, which is not recorded yet: nothing to undo, but the
    // selection and the tool's picks still go, as after every restore.
    for (std::size_t before : {std::size_t{1}, std::size_t{5}}) {
        // The selection and picks are filled again in each round, as the restore before it has
        // emptied them. Index 1 equals the number of entries and 5 lies beyond it; neither may
        // undo a1.
        state->itemSelection() = {0};
        state->pickedPoints = {{1, 1}, {2, 2}};
        primer::restoreBeforeAction(*state, before);
        EXPECT_EQ(editor->document.name, "1") << before;
        EXPECT_EQ(state->history.undoEntries.size(), 1u) << before;
        EXPECT_TRUE(state->itemSelection().empty()) << before;
        EXPECT_TRUE(state->pickedPoints.empty()) << before;
    }
    state->itemSelection() = {0};
    state->pickedPoints = {{1, 1}};
    primer::restoreBeforeAction(*state, 0);
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_TRUE(state->pickedPoints.empty());
}

TEST_F(History, RecordWithoutCadEmptiesTheEditsOfAnOpenDrawing) {
    // Pushed while no CAD drawing is open, so the CAD keys of this entry are null. The drawing
    // opened next is therefore newer than the record.
    primer::pushMeasureUndo(*state, "CAD টেক্সট সম্পাদনা");
    editor->cadDrawing = cadWithEdits();
    state->cadSelection = {"1F"};
    state->selectedCadText = "1F";
    const int revision = state->cadRevision;

    ASSERT_TRUE(primer::undoMeasure(*state));
    // The undo leaves the drawing open, so the pointer can still be followed; its edits are
    // emptied in place, to {} for the maps and [] for the deleted handles.
    const Json& cad = *editor->cadDrawing;
    for (const char* key : {"visibility", "textOverrides", "textProperties", "layerColors",
                            "entityColors", "geometryTransforms"}) {
        EXPECT_EQ(cad.at(key), Json::object()) << key;
    }
    EXPECT_EQ(cad.at("deletedHandles"), Json::array());
    EXPECT_TRUE(cad.at("darkBackground").get<bool>()) << "keys outside the record stay";
    EXPECT_TRUE(state->cadSelection.empty());
    EXPECT_FALSE(state->selectedCadText);
    // One undo raises the revision by exactly one, however many kinds of edit it resets.
    EXPECT_EQ(state->cadRevision, revision + 1);

    // Redo brings the edits back.
    ASSERT_TRUE(primer::redoMeasure(*state));
    EXPECT_EQ(editor->cadDrawing->at("textOverrides"), (Json{{"1F", "নতুন"}}));
    EXPECT_EQ(editor->cadDrawing->at("deletedHandles"), Json::array({"3C"}));
}

TEST_F(History, UndoMovesOnlyTheLayersItRecorded) {
    editor->mapLayers = {layer(10), layer(20)};
    editor->mapLayers[0].extra["nativeOpacity"] = 0.3;
    primer::pushMeasureUndo(*state, "ম্যাপ মেলানো");
    // Layers are matched by their place in the list. The first two have recorded places and go
    // back to them; the third was added after the push, has no recorded entry and keeps x at 777.
    editor->mapLayers[0].x = 500;
    editor->mapLayers[0].extra["nativeOpacity"] = 0.9;
    editor->mapLayers[1].visible = false;
    editor->mapLayers[1].extra["nativeScaleDpi"] = 300;
    editor->mapLayers.push_back(layer(30));
    editor->mapLayers[2].x = 777;

    ASSERT_TRUE(primer::undoMeasure(*state));
    ASSERT_EQ(editor->mapLayers.size(), 3u) << "undo never removes a layer";
    EXPECT_EQ(editor->mapLayers[0].x, 10);
    EXPECT_EQ(editor->mapLayers[0].extra.at("nativeOpacity"), 0.3);
    EXPECT_TRUE(editor->mapLayers[1].visible);
    // The dpi was missing at the push and so was recorded as null; putting null back means
    // removing the key, not storing a null in the layer.
    EXPECT_FALSE(editor->mapLayers[1].extra.contains("nativeScaleDpi"));
    EXPECT_EQ(editor->mapLayers[2].x, 777);
}

TEST_F(History, UnitOverrideAndSurveyPointsComeBack) {
    editor->document.projectMap["surveyPoints"] = Json::array({{{"x", 1}}});
    primer::pushMeasureUndo(*state, "টেমপ্লেটের একক");
    editor->document.projectMap["cadUnitCodeOverride"] = 4;
    editor->document.projectMap["surveyPoints"] = Json::array({{{"x", 2}}});
    ASSERT_TRUE(primer::undoMeasure(*state));
    // The same holds for the unit override: null in the record erases the key that was set after
    // the push.
    EXPECT_FALSE(editor->document.projectMap.contains("cadUnitCodeOverride"));
    EXPECT_EQ(editor->document.projectMap.at("surveyPoints"), Json::array({{{"x", 1}}}));

    // Survey points are put back only over a list.
    ASSERT_TRUE(primer::redoMeasure(*state));
    EXPECT_EQ(editor->document.projectMap.at("cadUnitCodeOverride"), 4);
    // This entry does hold the points with x 2, but the key is erased before the undo. With no
    // list to write over, the undo leaves them out.
    primer::pushMeasureUndo(*state, "জরিপের সীমানা");
    editor->document.projectMap.erase("surveyPoints");
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_FALSE(editor->document.projectMap.contains("surveyPoints"));
}

TEST_F(History, BrokenRecordChangesNothing) {
    editor->document.name = "আগে";
    // The third argument is used as the entry's text in place of a fresh record. It is valid JSON
    // whose "items" is not a list, so it fails when it is applied and not when it is pushed.
    primer::pushMeasureUndo(*state, "ভাঙা", std::string(R"({"items": 5})"));
    editor->document.name = "পরে";
    EXPECT_ANY_THROW(primer::undoMeasure(*state));
    EXPECT_EQ(editor->document.name, "পরে");
    // The failed undo keeps its entry and adds nothing to redo, so both lists still agree with the
    // unchanged drawing.
    EXPECT_EQ(state->history.undoEntries.size(), 1u);
    EXPECT_TRUE(state->history.redoEntries.empty());
    EXPECT_ANY_THROW(primer::applyMeasureSnapshot(*state, "not json"));
    EXPECT_EQ(editor->document.name, "পরে");
}

TEST_F(History, DragRecordsOnlyARealChange) {
    editor->mapLayers = {layer(10)};
    // begin() keeps the state at the start, and end() compares it with the state then, pushing an
    // entry if they differ. Moves in between record nothing, so a long drag costs one undo step.
    primer::MeasureUndoGesture drag;
    drag.begin(*state);
    editor->mapLayers[0].x = 80;
    editor->mapLayers[0].x = 10;  // back where it started
    EXPECT_FALSE(drag.end(*state, "লেবেল সরানো"));
    EXPECT_TRUE(state->history.undoEntries.empty());
    // An unchanged drag must not mark the document dirty either, or a mere click on a layer would
    // start an autosave.
    EXPECT_FALSE(editor->dirty);

    drag.begin(*state);
    editor->mapLayers[0].x = 80;
    EXPECT_TRUE(drag.end(*state, "লেবেল সরানো"));
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{"লেবেল সরানো"});
    EXPECT_TRUE(editor->autosaveArmed());
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(editor->mapLayers[0].x, 10) << "the entry holds the state at the drag's start";

    // The successful end() above closed the gesture, so a second call has no start state to
    // compare with and returns false.
    EXPECT_FALSE(drag.end(*state, "x")) << "no drag running";
}

}  // namespace
}  // namespace quillmark::testing
