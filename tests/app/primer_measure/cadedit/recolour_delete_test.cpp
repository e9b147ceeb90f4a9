// Recolouring the drawing or the selection (with the CAD entities a colour key reaches) and
// deleting a mixed selection in one undo step.

#include <gtest/gtest.h>

#include "cad_test_support.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"

namespace quillmark::testing {
namespace {

// Every test starts with an open CAD drawing. Handles such as A1 or B1 name entities of that
// drawing, so the expected sets depend on its contents.
class RecolourDelete : public CadStateFixture {
  protected:
    void SetUp() override {
        CadStateFixture::SetUp();
        openDrawing();
    }
    // Returns the handles that have an entry in `entityColors`, whatever the colour, so an entity
    // coloured by mistake shows up too.
    std::set<std::string> coloured() {
        std::set<std::string> handles;
        for (const auto& entry : cad("entityColors").items()) handles.insert(entry.key());
        return handles;
    }
    // Each plot is named after its index at creation, so the names still tell which items survived
    // once a deletion has shifted the indexes.
    void addNamedPlots(int count) {
        for (int i = 0; i < count; ++i) {
            editor->document.items.push_back(primer::makeMeasureItem(
                "plot", {{0, 0}, {1, 0}, {1, 1}}, {{"name", std::to_string(i)}}));
        }
    }
    void makeReadOnly() { editor->document.projectMap["cadReadOnly"] = true; }
    // Builds the expected toast from the program's own constants, so a change of wording does not
    // break the tests but a change in how the parts are joined does.
    QString guardMessage(const char* action) {
        return QString::fromUtf8(action) + QString::fromUtf8(primer::kGuardActionJoin) +
               QString::fromUtf8(primer::kReadOnlyCadMessage);
    }
};

// The whole drawing and a selection reach different entities. AE takes `dimensionColor` and
// `lineColor` when it is selected, yet neither whole-drawing row lists it. A selected handle the
// key does not reach is passed over without an error, as A1 is for `textColor`, and FFFF gets no
// entry.
TEST_F(RecolourDelete, ColourKeysReachTheirEntityKinds) {
    struct Row {
        const char* key;
        std::vector<std::string> cadSelection;
        bool withSelection;
        std::set<std::string> expected;
    };
    const Row rows[] = {
        // The whole drawing: every transformable entity the key reaches, texts apart.
        {"lineColor", {}, false, {"A1", "A2", "A4", "A6", "A9", "AA", "AB", "AD"}},
        {"textColor", {}, false, {"A3", "A5", "AC", "B1"}},
        {"dimensionColor", {}, false, {}},
        // The selection: only the selected entities the key reaches.
        {"textColor", {"A1", "A3", "AC"}, true, {"A3", "AC"}},
        {"dimensionColor", {"AE", "A1"}, true, {"AE"}},
        {"lineColor", {"AE", "A3", "FFFF"}, true, {"AE"}},
    };
    for (const Row& row : rows) {
        // Opened afresh for each row; otherwise the colours of the row before would still be in
        // `entityColors` and the sets would not match.
        openDrawing();
        state->cadSelection = row.cadSelection;
        const int revision = state->cadRevision;
        // An empty item set is not the same as none: it means "the selection, which has no measure
        // items", so only `cadSelection` counts. `nullopt` means the whole drawing.
        primer::recolorMeasure(
            *state, row.key, "#123456",
            row.withSelection ? std::optional(std::set<std::size_t>{}) : std::nullopt);
        EXPECT_EQ(coloured(), row.expected) << row.key;
        for (const std::string& handle : row.expected) {
            EXPECT_EQ(cad("entityColors")[handle], "#123456");
        }
        // The revision rises by exactly one per call, whether eight entities were coloured or, as
        // with `dimensionColor` on the whole drawing, none.
        EXPECT_EQ(state->cadRevision, revision + 1);
    }
    EXPECT_TRUE(state->history.undoEntries.empty()) << "callers record the undo step";
}

// The first call names item 1 only, so item 0 keeps its own colour. The second has no target set,
// so the colour becomes the drawing's setting and item 0 loses its override.
TEST_F(RecolourDelete, ItemsAndSettingsTakeTheColourToo) {
    addNamedPlots(2);
    editor->document.items[0].data["color"] = "#999999";
    primer::recolorMeasure(*state, "lineColor", "#00ff00", std::set<std::size_t>{1});
    EXPECT_EQ(editor->document.items[0].data["color"], "#999999");
    EXPECT_EQ(editor->document.items[1].data["color"], "#00ff00");
    EXPECT_TRUE(coloured().empty()) << "no CAD entity selected";

    primer::recolorMeasure(*state, "lineColor", "#0000ff", std::nullopt);
    EXPECT_EQ(editor->document.drawingStyle["lineColor"], "#0000ff");
    EXPECT_FALSE(editor->document.items[0].data.contains("color"));
}

TEST_F(RecolourDelete, PaletteRecordsOneStepForAllItsKeys) {
    primer::applyPaletteColour(*state, {"lineColor", "textColor"}, "#ff00ff");
    ASSERT_EQ(state->history.undoLabels, std::vector<std::string>{primer::kPaletteUndoLabel});
    // The two keys reach separate entities: 8 for `lineColor` and 4 for `textColor` on the whole
    // drawing, 12 together.
    EXPECT_EQ(coloured().size(), 12u);
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_TRUE(coloured().empty());
}

// Erasing an item shifts those after it down by one. If index 2 went first, index 5 would then
// hold plot "6" and the wrong one would go; erasing 5 before 2 keeps both indexes valid.
TEST_F(RecolourDelete, DeletesTheSelectedItemsHighestFirst) {
    addNamedPlots(7);
    state->itemSelection() = {2, 5};
    primer::deleteMeasureSelection(*state);
    std::vector<std::string> names;
    for (const auto& item : editor->document.items) names.push_back(item.data["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "3", "4", "6"}));
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{primer::kDeleteUndoLabel});
    EXPECT_TRUE(editor->dirty);
}

// Measure items are erased from the list, while CAD entities only get their handles put in
// `deletedHandles`. Both changes share one undo entry, so a single undo brings back the items and
// empties the handle list.
TEST_F(RecolourDelete, MixedSelectionIsOneStepAndUndoBringsItBack) {
    addNamedPlots(3);
    state->itemSelection() = {0};
    state->cadSelection = {"A1", "A3"};
    state->selectedCadText = "A3";
    const std::size_t objectCount = cad("source")["OBJECTS"].size();
    primer::deleteMeasureSelection(*state);
    EXPECT_EQ(editor->document.items.size(), 2u);
    EXPECT_EQ(cad("deletedHandles"), Json::array({"A1", "A3"}));
    EXPECT_EQ(cad("source")["OBJECTS"].size(), objectCount) << "hidden, not removed";
    EXPECT_TRUE(state->cadSelection.empty());
    EXPECT_FALSE(state->selectedCadText);
    EXPECT_EQ(state->history.undoEntries.size(), 1u);

    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(editor->document.items.size(), 3u);
    EXPECT_EQ(cad("deletedHandles"), Json::array());
}

// A refusal covers the whole selection: in the block text row item 0 could be deleted by itself,
// yet it stays because B1 cannot go. That row's toast is a hint and not an error, unlike the other
// two.
TEST_F(RecolourDelete, RefusalsChangeNothing) {
    struct Row {
        const char* name;
        std::function<void()> prepare;
        QString toast;
        bool error;
    };
    const std::vector<Row> rows = {
        {"nothing selected", [] {}, QString::fromUtf8(primer::kDeleteNothingSelected), true},
        {"text inside a block",
         [this] {
             state->itemSelection() = {0};
             state->cadSelection = {"B1"};
             state->selectedCadText = "B1";
         },
         QString::fromUtf8(primer::kDeleteBlockTextHint), false},
        {"read-only drawing",
         [this] {
             state->itemSelection() = {0};
             makeReadOnly();
         },
         guardMessage(primer::kGuardDelete), true},
    };
    for (const Row& row : rows) {
        // The rows share one fixture, so the items, flag, selections and toasts of the row before
        // are cleared first. The new plot must be added before `prepare`, which selects index 0.
        editor->document.items.clear();
        editor->document.projectMap.erase("cadReadOnly");
        state->itemSelection().clear();
        state->cadSelection.clear();
        state->selectedCadText.reset();
        toasts.clear();
        addNamedPlots(1);
        row.prepare();
        // Copied after `prepare`, so the comparison covers only what the deletion itself does.
        const Json drawing = *editor->cadDrawing;
        primer::deleteMeasureSelection(*state);
        EXPECT_EQ(editor->document.items.size(), 1u) << row.name;
        EXPECT_EQ(*editor->cadDrawing, drawing) << row.name;
        EXPECT_TRUE(state->history.undoEntries.empty()) << row.name;
        ASSERT_EQ(toasts.size(), 1u) << row.name;
        EXPECT_EQ(toasts[0].text, row.toast) << row.name;
        EXPECT_EQ(toasts[0].error, row.error) << row.name;
    }
}

TEST_F(RecolourDelete, ReadOnlyDrawingIsNotRecoloured) {
    makeReadOnly();
    primer::recolorMeasure(*state, "lineColor", "#00ff00", std::nullopt);
    EXPECT_TRUE(coloured().empty());
    // The style may hold a `lineColor` already, so the check is that it is not the refused colour.
    // Testing `contains` first also keeps `[]` from adding an empty entry for a missing key.
    EXPECT_FALSE(editor->document.drawingStyle.contains("lineColor") &&
                 editor->document.drawingStyle["lineColor"] == "#00ff00");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, guardMessage(primer::kGuardRecolour));
}

}  // namespace
}  // namespace quillmark::testing
