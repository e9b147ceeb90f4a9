// Quick select: its choices, the matcher over drawn items and CAD entities, the three selection
// modes, the dialog with its live count, and selecting everything visible.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "primer_measure/document/measure_tools.h"
#include "primer_measure/props/measure_quick_select.h"
#include "props_test_support.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::testing {
namespace {

using primer::MeasureItem;

// Runs the quick select functions over five fixed items that SetUp rebuilds for each test, and
// over CAD entities once a test calls openDrawing(). Matches come back as two lists, indexes into
// the item list and CAD handle strings, so the order of the items in SetUp is part of the expected
// results. matchByStyle only reports what fits the criteria; applyQuickSelect is the step that
// changes the selection. The dialog tests go through both by way of the widgets, and
// selectAllVisible is checked without criteria.
class QuickSelect : public PropsFixture {
  protected:
    void SetUp() override {
        PropsFixture::SetUp();
        // "zz" is no colour on purpose: the dimension item has none of its own either, so it shows
        // what colour such an item is matched under.
        editor->document.drawingStyle =
            Json{{"lineColor", "#2563EB"}, {"textColor", "#111827"}, {"dimensionColor", "zz"}};
        // By index: 0 and 3 are plain, 1 has its own colour, 2 is hidden and on the second layer,
        // 4 is visible on that layer. Inserting or reordering items here shifts the expected
        // indexes below.
        items() = {
            primer::makeMeasureItem("plot", {{0, 0}, {4, 0}, {4, 4}}, Json::object()),
            primer::makeMeasureItem("text", {{1, 1}}, Json{{"color", "#DC2626"}}),
            primer::makeMeasureItem("line", {{0, 0}, {9, 9}},
                                    Json{{"layer", "রাস্তা"}, {"visible", false}}),
            primer::makeMeasureItem("dimension", {{0, 0}, {2, 0}}, Json::object()),
            primer::makeMeasureItem("plot", {{5, 5}, {6, 5}, {6, 6}}, Json{{"layer", "রাস্তা"}}),
        };
    }
    // Reduces the choices to their stored values, so that order and content can be compared
    // without the labels.
    static std::vector<std::string> values(const std::vector<primer::QuickSelectChoice>& list) {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c.value);
        return out;
    }
    primer::QuickSelectMatch match(const primer::QuickSelectCriteria& c) {
        return primer::matchByStyle(*state, c);
    }
};

TEST_F(QuickSelect, ChoicesFollowTheDrawingAndTheCadDrawing) {
    // "circle" and "marker" are listed although no such item is drawn, so the native kinds do not
    // depend on the drawing. The layers do: the second one appears once for its two items, and
    // items without a layer are offered under "native:Quillmark".
    EXPECT_EQ(
        values(primer::quickSelectKindChoices(*state)),
        (std::vector<std::string>{"*", "plot", "line", "circle", "text", "dimension", "marker"}));
    EXPECT_EQ(values(primer::quickSelectLayerChoices(*state)),
              (std::vector<std::string>{"*", "native:Quillmark", "native:রাস্তা"}));
    EXPECT_EQ(primer::quickSelectLayerChoices(*state)[1].label,
              QString::fromUtf8("আঁকা · Quillmark"));
    openDrawing();
    // Seven entries, "*" and six native kinds, come before the CAD ones, hence the offset of 7
    // here and the index 7 below.
    const auto kinds = values(primer::quickSelectKindChoices(*state));
    // Model-space movable kinds in order of first appearance; no DIMENSION, no block contents.
    EXPECT_EQ(std::vector<std::string>(kinds.begin() + 7, kinds.end()),
              (std::vector<std::string>{"cad:LINE", "cad:CIRCLE", "cad:TEXT", "cad:INSERT",
                                        "cad:POLYLINE_2D", "cad:LWPOLYLINE", "cad:SOLID", "cad:ARC",
                                        "cad:MTEXT", "cad:POINT"}));
    EXPECT_EQ(primer::quickSelectKindChoices(*state)[7].label, "CAD · LINE");
    EXPECT_EQ(values(primer::quickSelectLayerChoices(*state)).back(), "cad:WALL");
}

TEST_F(QuickSelect, MatchesItemsByKindLayerVisibilityAndColour) {
    struct Case {
        std::string kind, layer;
        std::optional<std::string> colour;
        bool visibleOnly;
        std::vector<std::size_t> expected;
    };
    // The first two rows differ only in visibleOnly, which takes out index 2. In the row for
    // #2563EB the two plots and the hidden line have no colour of their own and fall back to
    // lineColor, giving 0, 2 and 4; the text and the dimension do not use that setting.
    const std::vector<Case> cases = {
        {"*", "*", std::nullopt, true, {0, 1, 3, 4}},
        {"*", "*", std::nullopt, false, {0, 1, 2, 3, 4}},
        {"plot", "*", std::nullopt, true, {0, 4}},
        {"*", "native:Quillmark", std::nullopt, false, {0, 1, 3}},
        {"*", "native:রাস্তা", std::nullopt, false, {2, 4}},
        {"*", "*", "#2563EB", false, {0, 2, 4}},  // the settings' line colour, any case
        {"*", "*", "#dc2626", true, {1, 3}},      // own colour; an unreadable setting is red
        {"*", "*", "#111827", true, {}},          // the text has its own colour
        {"marker", "*", std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        primer::QuickSelectCriteria criteria;
        criteria.kind = c.kind;
        criteria.layer = c.layer;
        criteria.colour = c.colour;
        criteria.visibleOnly = c.visibleOnly;
        const auto result = match(criteria);
        EXPECT_EQ(result.items, c.expected)
            << c.kind << " " << c.layer << " " << c.colour.value_or("-") << " " << c.visibleOnly;
        // No CAD drawing is open here, so even the "*" criteria may report no handles.
        EXPECT_TRUE(result.handles.empty());
    }
}

TEST_F(QuickSelect, MatchesCadEntitiesWithHiddenLayersAndDeletions) {
    openDrawing();
    primer::QuickSelectCriteria lines;
    lines.kind = "cad:LINE";
    EXPECT_EQ(match(lines).handles, std::vector<std::string>{"A1"});
    // A CAD kind shuts out the drawn items, including the native line.
    EXPECT_TRUE(match(lines).items.empty());

    primer::QuickSelectCriteria wall;
    wall.layer = "cad:WALL";
    // The layer is switched off in the drawing's data between two calls of match, with no reload:
    // the matcher has to read the current visibility.
    cad("visibility")["WALL"] = false;
    EXPECT_TRUE(match(wall).handles.empty()) << "hidden layer, visible only";
    // The criteria start out with visibleOnly on, so A1 comes back only once it is turned off.
    wall.visibleOnly = false;
    EXPECT_EQ(match(wall).handles, std::vector<std::string>{"A1"});

    primer::QuickSelectCriteria all;
    all.visibleOnly = false;
    const auto before = match(all).handles;
    EXPECT_EQ(before.size(), 10u) << "movable model-space entities only";
    // Deletion counts even with visibleOnly off: 10 entities less A1 and A2 leave 8. The invisible
    // flag on A3 takes nothing off that number and matters only when visibleOnly is set again
    // below.
    cad("deletedHandles") = Json::array({"A1", "A2"});
    record("A3")["invisible"] = 1;
    auto after = match(all).handles;
    EXPECT_EQ(after.size(), 8u);
    EXPECT_EQ(std::count(after.begin(), after.end(), "A1"), 0);
    all.visibleOnly = true;
    after = match(all).handles;
    EXPECT_EQ(std::count(after.begin(), after.end(), "A3"), 0) << "invisible entity";
}

TEST_F(QuickSelect, ModesReplaceAddAndRemoveWithoutUndo) {
    openDrawing();
    // The first list holds item indexes, the second CAD handles.
    primer::QuickSelectMatch plots{{0, 4}, {"A2"}};
    primer::QuickSelectMatch text{{1}, {}};
    // An item, a CAD text and a map layer are all selected beforehand, so that "replace" has
    // something of each to let go.
    state->itemSelection() = {3};
    state->selectedCadText = "A3";
    state->selectedMapLayer = 0;
    const int repaints = state->repaintCounter();
    primer::applyQuickSelect(*state, plots, "replace");
    EXPECT_EQ(state->repaintCounter(), repaints + 1);
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(state->cadSelection, std::vector<std::string>{"A2"});
    EXPECT_FALSE(state->selectedCadText || state->selectedMapLayer);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);
    // The number in the hint adds both lists: items 0 and 4 plus handle A2 make 3.
    EXPECT_EQ(state->statusHint(),
              QString::fromUtf8("নির্বাচিত ৩টি · Style দিয়ে বদলান · ESC দিয়ে ছাড়ুন"));
    primer::applyQuickSelect(*state, text, "add");
    primer::applyQuickSelect(*state, plots, "add");  // no duplicates
    // Added items go to the end in the order they are added, not sorted: {0, 4} and then 1. The
    // second "add" of the plots finds 0 and 4 already there and changes nothing.
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{0, 4, 1}));
    primer::applyQuickSelect(*state, plots, "remove");
    EXPECT_EQ(state->itemSelection(), std::vector<std::size_t>{1});
    EXPECT_TRUE(state->cadSelection.empty());
    primer::applyQuickSelect(*state, text, "remove");
    primer::applyQuickSelect(*state, plots, "remove");  // nothing of it selected
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_EQ(state->statusHint(),
              QString::fromUtf8("নির্বাচিত ০টি · Style দিয়ে বদলান · ESC দিয়ে ছাড়ুন"));
    // None of the five calls may leave an undo step or mark the document as changed, since a
    // selection is not an edit.
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_FALSE(editor->dirty);
}

TEST_F(QuickSelect, DialogCountsLiveAndAppliesTheFilter) {
    // The hidden line is selected first. It stays out of the live count, but must still be there
    // after "add".
    state->itemSelection() = {2};
    auto done = primer::quickSelect(*state);
    ASSERT_TRUE(waitDialog());
    auto* count = inDialog<QLabel>("quick-select-count");
    ASSERT_NE(count, nullptr);
    // Five items less the hidden line.
    EXPECT_EQ(count->text(), QString::fromUtf8("মিলেছে ৪টি উপাদান"));
    auto* byColour = inDialog<kit::ToggleSwitch>("quick-select-by-colour");
    auto* chip = inDialog("quick-select-colour");
    ASSERT_TRUE(byColour && chip);
    // isVisibleTo asks whether the chip would show if the page did, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(chip->isVisibleTo(dialogPage()));
    QTest::mouseClick(byColour, Qt::LeftButton);
    EXPECT_TRUE(byColour->isOn());
    EXPECT_TRUE(chip->isVisibleTo(dialogPage()));
    // The two are the text, with its own red, and the dimension with the unreadable setting.
    EXPECT_EQ(count->text(), QString::fromUtf8("মিলেছে ২টি উপাদান")) << "starts at #dc2626";
    // The blue preset (the second) is the settings' line colour of the plots and the line.
    QTest::mouseClick(inDialog<QAbstractButton>("quick-select-colour-preset-1"), Qt::LeftButton);
    // Also 2, but now the plots. The same number could hide a filter that did not change, so the
    // next step lets hidden items in, and the line raises it to 3.
    EXPECT_EQ(count->text(), QString::fromUtf8("মিলেছে ২টি উপাদান"));
    QTest::mouseClick(inDialog<kit::ToggleSwitch>("quick-select-visible"), Qt::LeftButton);
    EXPECT_EQ(count->text(), QString::fromUtf8("মিলেছে ৩টি উপাদান"));
    QTest::mouseClick(inDialog<kit::ToggleSwitch>("quick-select-visible"), Qt::LeftButton);
    QTest::mouseClick(byColour, Qt::LeftButton);
    EXPECT_FALSE(chip->isVisibleTo(dialogPage()));
    EXPECT_EQ(count->text(), QString::fromUtf8("মিলেছে ৪টি উপাদান"));
    auto* kind = inDialog<QComboBox>("quick-select-kind");
    // Looked up by its stored value, so the test does not depend on the label or the position in
    // the list.
    kind->setCurrentIndex(kind->findData("plot"));
    EXPECT_EQ(count->text(), QString::fromUtf8("মিলেছে ২টি উপাদান"));
    auto* mode = inDialog<QComboBox>("quick-select-mode");
    mode->setCurrentIndex(mode->findData("add"));
    press("quick-select-apply");
    ASSERT_TRUE(pumpUntil([&] { return state->itemSelection().size() == 3; }));
    // The earlier selection keeps its place at the front, and the plots 0 and 4 follow.
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{2, 0, 4}));
    EXPECT_TRUE(state->history.undoEntries.empty());
}

TEST_F(QuickSelect, CancelledDialogKeepsTheSelection) {
    state->itemSelection() = {2};
    auto done = primer::quickSelect(*state);
    ASSERT_TRUE(waitDialog());
    press("quick-select-cancel");
    ASSERT_TRUE(waitNoDialog());
    // A few more turns after the page is gone, so that a late change to the selection would still
    // be caught.
    pumpTurns();
    EXPECT_EQ(state->itemSelection(), std::vector<std::size_t>{2});
}

TEST_F(QuickSelect, SelectAllSkipsHiddenItemsAndHiddenCadLayers) {
    // Selecting everything visible must also let go of a single CAD text, which is kept apart from
    // cadSelection.
    state->selectedCadText = "A3";
    primer::selectAllVisible(*state);
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{0, 1, 3, 4}));
    EXPECT_TRUE(state->cadSelection.empty()) << "no CAD drawing";
    EXPECT_FALSE(state->selectedCadText);
    openDrawing();
    cad("visibility")["WALL"] = false;
    primer::selectAllVisible(*state);
    const auto& handles = state->cadSelection;
    EXPECT_FALSE(handles.empty());
    EXPECT_EQ(std::count(handles.begin(), handles.end(), "A1"), 0) << "on the hidden layer";
    // A2 is still selected, so hiding one layer does not empty the CAD side as a whole.
    EXPECT_EQ(std::count(handles.begin(), handles.end(), "A2"), 1);
}

}  // namespace
}  // namespace quillmark::testing
