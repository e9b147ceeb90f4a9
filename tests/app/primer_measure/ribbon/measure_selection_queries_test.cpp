// The selection queries: which selected items each one answers, in selection order and without
// stale indexes; widening to groups; the selected side's title and line style.

#include "primer_measure/ribbon/measure_selection_queries.h"

#include <gtest/gtest.h>

#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "ribbon_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasureSideRef;
using Json = nlohmann::ordered_json;
using Indexes = std::vector<std::size_t>;

// Adds nothing to the shared fixture; the separate class gives these tests a suite name of their
// own.
class SelectionQueriesTest : public RibbonFixture {};

TEST_F(SelectionQueriesTest, KindQueriesKeepSelectionOrderAndSkipStaleIndexes) {
    const std::size_t plot = addSquare();                                    // 0
    const std::size_t circle = addItem("circle", {{0, 0}});                  // 1
    const std::size_t shortLine = addItem("line", {{0, 0}, {5, 0}});         // 2
    const std::size_t longLine = addItem("line", {{0, 0}, {5, 0}, {5, 5}});  // 3
    const std::size_t symbol = addItem("symbol", {{1, 1}});                  // 4
    const std::size_t triangle = addItem("plot", {{0, 0}, {4, 0}, {0, 4}});  // 5
    const std::size_t stub = addItem("line", {{0, 0}});                      // 6
    // The selection is deliberately out of index order and holds 40, which no item has. A query
    // that walked the document instead of the selection would return the plots as 0, 5 and fail.
    state->itemSelection() = {triangle, 40, plot, longLine, circle, shortLine, symbol, stub};

    struct Case {
        const char* name;
        Indexes (*query)(const primer::MeasureEditorState&);
        Indexes expected;
    };
    // Traced through the selection, the bendables are 5, 0 and 3: plots and the line of three
    // points. The line of two points counts as a line but cannot bend, and the stub with a single
    // point appears in no answer.
    const Case cases[] = {
        {"plots and circles", primer::plotAndCircleItems, {triangle, plot, circle}},
        {"lines", primer::selectedLines, {longLine, shortLine}},
        {"bendables", primer::selectedBendables, {triangle, plot, longLine}},
        {"symbols", primer::selectedSymbols, {symbol}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.query(*state), c.expected);
    }
}

TEST_F(SelectionQueriesTest, ExpandingToGroupsFollowsGroupAndTableGroup) {
    for (int i = 0; i < 10; ++i) addSquare();
    // The reference stays valid because no item is added after it is taken.
    auto& items = editor->document.items;
    items[2].data["group"] = "g1";
    items[5].data["group"] = "g1";
    // Item 5 carries both kinds of group and so links item 2, through "g1", with item 7, through
    // "t".
    items[5].data["tableGroup"] = "t";
    items[7].data["tableGroup"] = "t";
    items[8].data["group"] = nullptr;  // a null group joins nothing
    items[9].data["group"] = nullptr;
    items[3].data["group"] = 4;  // any value compares, numbers too
    items[6].data["group"] = 4;

    struct Case {
        Indexes given;
        Indexes expected;
    };
    // From item 5 both links are followed at once, which gives 2, 5 and 7. The result comes back
    // in ascending order, not in selection order: 6 and 0 widen to 0, 3, 6. Stale indexes are
    // dropped, so 40 alone leaves an empty list.
    const Case cases[] = {
        {{5}, {2, 5, 7}}, {{5, 40}, {2, 5, 7}},
        {{7}, {5, 7}},  // one step only: item 5's own group is not followed
        {{8}, {8}},       {{6, 0}, {0, 3, 6}},
        {{40}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.given));
        EXPECT_EQ(primer::expandSelectionToGroups(editor->document, c.given), c.expected);
    }
}

TEST_F(SelectionQueriesTest, GroupedSelectionNeedsANonNullGroupInTheWidenedSelection) {
    for (int i = 0; i < 4; ++i) addSquare();
    auto& items = editor->document.items;
    items[1].data["tableGroup"] = "t";
    items[2].data["tableGroup"] = "t";
    // Item 2 is the only member of "g", so a group of one already counts as grouped.
    items[2].data["group"] = "g";
    items[3].data["group"] = nullptr;

    struct Case {
        Indexes selection;
        bool grouped;
    };
    const Case cases[] = {
        {{0}, false}, {{3}, false},
        {{2}, true},  {{1}, true},  // its table joins item 2, which is grouped
        {{9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selection));
        state->itemSelection() = c.selection;
        EXPECT_EQ(primer::hasGroupedSelection(*state), c.grouped);
    }
}

TEST_F(SelectionQueriesTest, SideLabelNamesTheSideAndItsLengthInFeet) {
    // With 2 feet per pixel the sides of 50 and 30 pixels measure 100 and 60 feet, the numbers
    // expected below.
    editor->document.feetPerPixel = 2;
    const std::size_t plot = addItem("plot", {{0, 0}, {50, 0}, {50, 30}, {0, 30}});
    const Json& settings = editor->document.drawingStyle;

    state->selectedSide = MeasureSideRef{plot, 0};
    EXPECT_EQ(primer::selectedSideLabel(*state),
              "বাহু ১ · " + primer::formatSideLengthLabel(settings, 100));
    // The closing side of a plot counts: side 3 runs from (0, 30) back to (0, 0).
    state->selectedSide = MeasureSideRef{plot, 3};
    EXPECT_EQ(primer::selectedSideLabel(*state),
              "বাহু ৪ · " + primer::formatSideLengthLabel(settings, 60));

    // A curved side is measured along its arc, which is longer than its chord.
    editor->document.items[plot].data["edgeBulge"] = Json{{"0", 1.0}};
    // The bulge is stored under the side's index written as text, so "0" curves the side selected
    // here.
    state->selectedSide = MeasureSideRef{plot, 0};
    EXPECT_NE(primer::selectedSideLabel(*state),
              "বাহু ১ · " + primer::formatSideLengthLabel(settings, 100));
    const double arcFeet =
        primer::polylineLengthFt(primer::bulgeArcPoints({0, 0}, {50, 0}, 1.0), 2);
    // The half circle has a radius of 25 pixels, so its arc is about 78.5 pixels or 157 feet. The
    // bound of 150 leaves room for an arc measured along short straight pieces, which comes out
    // slightly less.
    EXPECT_GT(arcFeet, 150);  // a half circle over the 100-foot chord
    EXPECT_EQ(primer::selectedSideLabel(*state),
              "বাহু ১ · " + primer::formatSideLengthLabel(settings, arcFeet));

    // A plot of four corners has sides 0 to 3, so side 4 does not exist, and neither does item 7.
    // Both must give an empty label.
    for (const MeasureSideRef& bad : {MeasureSideRef{plot, 4}, MeasureSideRef{7, 0}}) {
        state->selectedSide = bad;
        EXPECT_EQ(primer::selectedSideLabel(*state), "");
    }
    state->selectedSide.reset();
    EXPECT_EQ(primer::selectedSideLabel(*state), "");
}

// Uses a suite name of its own because it needs no fixture, and GoogleTest does not allow TEST and
// TEST_F to share one suite.
TEST(SelectionPolylineLength, SumsTheDistancesBetweenConsecutivePoints) {
    struct Case {
        std::vector<primer::MeasurePoint> points;
        double length;
    };
    // The open path of three points gives 5 + 6 = 11; closing it would add more than 10. A
    // repeated point adds 0, and fewer than two points give 0.
    const std::vector<Case> cases = {
        {{}, 0},
        {{{4, 4}}, 0},
        {{{0, 0}, {3, 4}}, 5},
        // Not closed: the last point does not run back to the first.
        {{{0, 0}, {3, 4}, {3, 10}}, 11},
        {{{1, 1}, {1, 1}, {-2, 5}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        EXPECT_DOUBLE_EQ(primer::polylineLength(c.points), c.length);
    }
}

TEST_F(SelectionQueriesTest, SideStyleFallsFromSideToItemToDrawingToNormal) {
    // Only side 1 has a style of its own, so side 0 of the same item shows the fall to the item's
    // line style.
    const std::size_t styled =
        addSquare(Json{{"edgeStyles", Json{{"1", "dotted"}}}, {"lineStyle", "dashed"}});
    const std::size_t plain = addSquare();
    // A null at the side or the item counts as no value, and the search goes on to the next level.
    const std::size_t nulls =
        addSquare(Json{{"edgeStyles", Json{{"0", nullptr}}}, {"lineStyle", nullptr}});

    struct Case {
        std::optional<MeasureSideRef> side;
        Json newLineStyle;
        const char* expected;
    };
    // For the item with nulls the drawing's "dashed" is used, and when that is null too the answer
    // is "normal". A stale item or no selected side gives "normal" at once, even though the
    // drawing says "dashed".
    const Case cases[] = {
        {MeasureSideRef{styled, 1}, "normal", "dotted"},
        {MeasureSideRef{styled, 0}, "normal", "dashed"},
        {MeasureSideRef{plain, 0}, "dotted", "dotted"},
        {MeasureSideRef{nulls, 0}, "dashed", "dashed"},
        {MeasureSideRef{nulls, 0}, nullptr, "normal"},
        {MeasureSideRef{40, 0}, "dashed", "normal"},
        {std::nullopt, "dashed", "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Set afresh for each row, so no row depends on the drawing style left by the one before
        // it.
        editor->document.drawingStyle["newLineStyle"] = c.newLineStyle;
        state->selectedSide = c.side;
        EXPECT_EQ(primer::selectedSideStyle(*state), c.expected);
    }
}

}  // namespace
}  // namespace quillmark::testing
