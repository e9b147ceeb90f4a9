// The select tab's commands: clear with the memory of the last selection, bring it back, invert
// items and CAD entities, and the status line; none records an undo step or saves.

#include <gtest/gtest.h>

#include <QRectF>
#include <algorithm>

#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/clip/measure_area_pick.h"
#include "primer_measure/survey/measure_selection_commands.h"
#include "survey_fixture.h"

namespace quillmark::testing {
namespace {

class SelectionCommands : public SurveyFixture {
  protected:
    void plots(int n) {
        for (int i = 0; i < n; ++i) {
            const double x = i * 50.0;
            add("plot", {{x, 0}, {x + 40, 0}, {x + 40, 40}});
        }
    }
    void expectNothingRecorded() {
        EXPECT_TRUE(undoLabels().empty());
        EXPECT_FALSE(editor->dirty);
    }
    std::vector<std::string> cadSelected() const { return state->cadSelection; }
    bool cadHas(const std::string& handle) const {
        return std::find(state->cadSelection.begin(), state->cadSelection.end(), handle) !=
               state->cadSelection.end();
    }
};

TEST_F(SelectionCommands, ClearingNothingKeepsTheOlderMemory) {
    openDrawing();
    plots(3);
    state->itemSelection() = {1};
    state->cadSelection = {"A1"};
    primer::clearMeasureSelection(*state);
    EXPECT_EQ(hint(), primer::kSelectionCleared);
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_TRUE(state->cadSelection.empty());

    primer::clearMeasureSelection(*state);  // nothing selected now
    primer::restorePreviousMeasureSelection(*state);
    EXPECT_EQ(state->itemSelection(), std::vector<std::size_t>{1});
    EXPECT_EQ(cadSelected(), std::vector<std::string>{"A1"});
    EXPECT_EQ(hint(), "২টি নির্বাচিত");
    // The memory stays: a second "আগের" gives the same again.
    primer::restorePreviousMeasureSelection(*state);
    EXPECT_EQ(state->itemSelection(), std::vector<std::size_t>{1});
    expectNothingRecorded();
}

TEST_F(SelectionCommands, ClearAlsoEndsSideCadTextAndMapLayer) {
    plots(1);
    state->itemSelection() = {0};
    state->selectedSide = primer::MeasureSideRef{0, 1};
    state->selectedCadText = "A3";
    state->selectedMapLayer = 0;
    primer::clearMeasureSelection(*state);
    EXPECT_FALSE(state->selectedSide || state->selectedCadText || state->selectedMapLayer);
}

TEST_F(SelectionCommands, PreviousDropsItemsThatNoLongerExist) {
    plots(4);
    state->itemSelection() = {0, 3};
    primer::clearMeasureSelection(*state);
    editor->document.items.pop_back();
    primer::restorePreviousMeasureSelection(*state);
    EXPECT_EQ(state->itemSelection(), std::vector<std::size_t>{0});
}

TEST_F(SelectionCommands, PreviousWithNothingRememberedAndSummaryInRemoveMode) {
    plots(3);
    primer::restorePreviousMeasureSelection(*state);
    EXPECT_EQ(hint(), primer::kNoPreviousSelection);

    openDrawing();
    state->itemSelection() = {0, 2};
    state->cadSelection = {"A1", "A2", "AD"};
    primer::clearMeasureSelection(*state);
    state->removeMode = true;
    primer::restorePreviousMeasureSelection(*state);
    EXPECT_EQ(hint(), "৫টি নির্বাচিত · বাদ দেওয়ার মোড");
    expectNothingRecorded();
}

TEST_F(SelectionCommands, InvertSkipsHiddenItemsAndWidensToGroups) {
    add("plot", {{0, 0}, {10, 0}, {10, 10}});
    add("plot", {{20, 0}, {30, 0}, {30, 10}}, Json{{"visible", false}});
    add("plot", {{40, 0}, {50, 0}, {50, 10}});
    state->itemSelection() = {0};
    state->selectedSide = primer::MeasureSideRef{0, 0};
    primer::invertMeasureSelection(*state);
    EXPECT_EQ(state->itemSelection(), std::vector<std::size_t>{2});
    EXPECT_FALSE(state->selectedSide);
    EXPECT_EQ(hint(), "১টি নির্বাচিত");

    // A hidden item joins only through a group it shares with a visible one.
    item(1).data["group"] = "g1";
    item(2).data["group"] = "g1";
    state->itemSelection() = {0};
    primer::invertMeasureSelection(*state);
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{1, 2}));
    // "আগের" after "উল্টো" brings back what was remembered before, not the inverted one.
    primer::restorePreviousMeasureSelection(*state);
    EXPECT_EQ(hint(), primer::kNoPreviousSelection);
    expectNothingRecorded();
}

TEST_F(SelectionCommands, InvertLeavesHiddenLayersDeletedAndInvisibleEntitiesOut) {
    openDrawing();
    cad("visibility")["WALL"] = false;  // the LINE A1 lies on it
    cad("deletedHandles") = Json::array({"A2"});
    record("A9")["invisible"] = 1;
    state->cadSelection = {"AD"};
    primer::invertMeasureSelection(*state);
    for (const char* gone : {"A1", "A2", "A9", "AD"}) {
        SCOPED_TRACE(gone);
        EXPECT_FALSE(cadHas(gone));
    }
    // Every other entity with bounds is selected: the same set the canvas's rectangle query gives
    // for everything, less the one selected before.
    const auto model = primer::measureCadModel(*state);
    ASSERT_TRUE(model);
    std::vector<std::string> expected =
        primer::cadHandlesInRect(*model, QRectF(QPointF(-1e9, -1e9), QPointF(1e9, 1e9)), true);
    std::erase(expected, "AD");
    EXPECT_EQ(cadSelected(), expected);
    EXPECT_TRUE(cadHas("A6"));
    EXPECT_TRUE(cadHas("AB"));
}

TEST_F(SelectionCommands, HandleStoredAsAListMatchesByItsLastElement) {
    openDrawing();
    state->cadSelection = {"A1"};  // stored as [0, 1, "A1"]
    primer::invertMeasureSelection(*state);
    EXPECT_FALSE(cadHas("A1"));
    EXPECT_TRUE(cadHas("AD"));
}

}  // namespace
}  // namespace quillmark::testing
