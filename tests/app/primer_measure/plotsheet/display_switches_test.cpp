/*
 * Checks the switches that decide what a plot shows, from single setters on one item up to the
 * sheet the user taps. The setter tests compare an item's JSON data, where a value equal to the
 * default must leave no key, and that default depends on whether the item is a road. The other
 * tests run on the fixture's editor state: they add items, select them by index, call an
 * operation, and then read the data, the undo labels and the toasts. Operations that open a dialog
 * return a future, so those tests pump events until the dialog appears and again until the future
 * completes.
 */
#include <gtest/gtest.h>

#include "plotsheet_test_support.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/plotsheet/plot_display_switches.h"

namespace quillmark::testing {
namespace {

using primer::MeasureItem;

// The stored form of one switch after the setter ran on a plain plot or a road.
struct SetterCase {
    const char* name;
    // Whether the item already has the road role before the setter runs, which decides the
    // defaults that apply.
    bool road;
    void (*setter)(MeasureItem&, bool);
    bool on;
    const char* key;
    Json stored;  // null: the key is absent
};

// A plain plot shows sides, area and number by default and a road hides them, so one call can
// store a key on the first and remove it from the second. For example, setShowSideLabels with true
// leaves no showLabels on a plot but stores true on a road.
TEST(PlotDisplaySetters, StoreOnlyWhatDiffersFromTheDefaultOfTheMoment) {
    const SetterCase cases[] = {
        {"plot shows sides", false, primer::setShowSideLabels, true, "showLabels", nullptr},
        {"plot hides sides", false, primer::setShowSideLabels, false, "showLabels", false},
        {"road shows sides", true, primer::setShowSideLabels, true, "showLabels", true},
        {"road hides sides", true, primer::setShowSideLabels, false, "showLabels", nullptr},
        {"plot shows area", false, primer::setShowArea, true, "hideArea", nullptr},
        {"plot hides area", false, primer::setShowArea, false, "hideArea", true},
        {"road shows area", true, primer::setShowArea, true, "hideArea", false},
        {"road hides area", true, primer::setShowArea, false, "hideArea", nullptr},
        {"plot shows number", false, primer::setShowNumber, true, "showNumber", nullptr},
        {"plot hides number", false, primer::setShowNumber, false, "showNumber", false},
        {"road shows number", true, primer::setShowNumber, true, "showNumber", true},
        {"road hides number", true, primer::setShowNumber, false, "showNumber", nullptr},
        {"hide all", false, primer::setHideAll, true, "hideAll", true},
        {"show all", false, primer::setHideAll, false, "hideAll", nullptr},
        {"mark road", false, primer::setRoad, true, "role", "road"},
        {"unmark road", true, primer::setRoad, false, "role", nullptr},
    };
    // hideArea is seeded with c.on while the other keys get its negation, because that key is
    // inverted: showing the area means hideArea is false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from the opposite stored value, so that a setter that leaves the key is caught.
        Json data = {
            {"showLabels", !c.on}, {"hideArea", c.on}, {"showNumber", !c.on}, {"hideAll", !c.on}};
        // The role must be in place before the setter runs, since it selects the default the
        // setter compares with. It also makes "unmark road" start from a marked item, while "mark
        // road" starts from a plain one.
        if (c.road) data["role"] = "road";
        auto item = primer::makeMeasureItem("plot", {{0, 0}, {1, 0}, {1, 1}}, data);
        c.setter(item, c.on);
        // The default has to be expressed by a missing key; a key that merely holds the default
        // value fails here.
        if (c.stored.is_null()) {
            EXPECT_FALSE(item.data.contains(c.key)) << item.data.dump();
        } else {
            // Checked before the subscript below, because operator[] on a non-const JSON object
            // inserts a null for a missing key. A failure here ends the whole test, so the later
            // cases do not run.
            ASSERT_TRUE(item.data.contains(c.key));
            EXPECT_EQ(item.data[c.key], c.stored);
        }
    }
}

// On a plain plot showLabels true equals the default, yet it has to survive both role changes.
// setRoad therefore touches the role alone and does not tidy other keys when the defaults flip.
TEST(PlotDisplaySetters, RoadMarkingKeepsTheOtherKeys) {
    auto item = primer::makeMeasureItem("plot", {{0, 0}, {1, 0}, {1, 1}},
                                        {{"showLabels", true}, {"dagNo", "7"}});
    primer::setRoad(item, true);
    EXPECT_TRUE(primer::isRoad(item));
    EXPECT_EQ(item.data["showLabels"], true);
    primer::setRoad(item, false);
    // Comparing the whole object also proves that the role key was erased and not set to some
    // other value.
    EXPECT_EQ(item.data, (Json{{"showLabels", true}, {"dagNo", "7"}}));
}

class DisplaySwitches : public SheetFixture {};

// With a mixed selection one call writes opposite things: hiding stores hideArea on the plot and
// drops it from the road, and restoring does the reverse. Each call adds one undo label although
// two items change.
TEST_F(DisplaySwitches, AreaHiddenAndRestoredAsOneStepEach) {
    const auto plot = add(square(0));
    const auto road = add(square(200, {{"role", "road"}, {"hideArea", true}}));
    state->itemSelection() = {plot, road};
    ASSERT_TRUE(primer::setAreaHidden(*state, true));
    EXPECT_EQ(data(plot)["hideArea"], true);
    EXPECT_FALSE(data(road).contains("hideArea")) << "a road hides its area by default";
    ASSERT_TRUE(primer::setAreaHidden(*state, false));
    EXPECT_FALSE(data(plot).contains("hideArea"));
    EXPECT_EQ(data(road)["hideArea"], false);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"ক্ষেত্রফল মুছুন", "ক্ষেত্রফল ফিরিয়ে আনুন"}));
    EXPECT_TRUE(editor->autosaveArmed());

    // An explicit list wins over the selection; nothing to act on records nothing.
    ASSERT_TRUE(primer::setAreaHidden(*state, true, std::vector<std::size_t>{road}));
    // The selection still holds both items, so the plot would have gained hideArea if the list had
    // been merged with it.
    EXPECT_FALSE(data(plot).contains("hideArea"));
    state->itemSelection().clear();
    // An empty selection and no list leave no target, so the call returns false and the count
    // stays at the three steps recorded above.
    EXPECT_FALSE(primer::setAreaHidden(*state, true));
    EXPECT_EQ(undoLabels().size(), 3u);
}

// The toggle works on the selection as a whole: a mix of road and plot becomes all roads, and only
// a selection made up entirely of roads is turned back. The button label names the action that
// comes next, which is why it changes after the first toggle.
TEST_F(DisplaySwitches, RoadMarkingMarksAllUnlessAllAreRoads) {
    const auto road = add(square(0, {{"role", "road"}}));
    const auto plot = add(square(200, {{"hideArea", true}}));
    state->itemSelection() = {road, plot};
    EXPECT_EQ(primer::roadButtonLabel(*state), QStringLiteral("রাস্তা"));
    ASSERT_TRUE(primer::toggleRoadRole(*state));
    EXPECT_TRUE(primer::isRoad(item(road)) && primer::isRoad(item(plot)));
    EXPECT_EQ(data(plot)["hideArea"], true) << "other keys stay";
    EXPECT_EQ(primer::roadButtonLabel(*state), QStringLiteral("প্লট হিসেবে ফেরান"));
    ASSERT_TRUE(primer::toggleRoadRole(*state));
    EXPECT_FALSE(primer::isRoad(item(road)) || primer::isRoad(item(plot)));
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("রাস্তা হিসেবে চিহ্নিত হলো"));
    EXPECT_EQ(toasts[1].text, QStringLiteral("আবার প্লট হলো"));
    EXPECT_FALSE(toasts[0].error);
    // Marking and unmarking share one label, so two equal entries stand for two separate steps.
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"রাস্তা চিহ্ন", "রাস্তা চিহ্ন"}));

    // Undo puts the marking back.
    ASSERT_TRUE(primer::undoMeasure(*state));
    // One undo reverts only the second toggle. Both items are roads again, including the one that
    // began as a plain plot.
    EXPECT_TRUE(primer::isRoad(item(road)) && primer::isRoad(item(plot)));
}

// The two-point line keeps its curve flag, and when it is the only item selected the call returns
// false and records nothing. edgeBulge holds per-side values under its own key, so clearing the
// curve flag must not disturb it.
TEST_F(DisplaySwitches, RemoveCurvesLeavesSideBulgesAndShortPaths) {
    const auto curved = add(square(0, {{"curve", true}, {"edgeBulge", {{"1", 0.2}}}}));
    const auto shortLine =
        add(primer::makeMeasureItem("line", {{0, 0}, {5, 5}}, {{"curve", true}}));
    const auto line =
        add(primer::makeMeasureItem("line", {{0, 0}, {5, 5}, {9, 0}}, Json::object()));
    state->itemSelection() = {shortLine};
    EXPECT_FALSE(primer::removeCurves(*state));
    EXPECT_TRUE(undoLabels().empty());
    // One qualifying item is enough for success: the square loses its flag, the short line is
    // passed over, and the three-point line has no flag to lose.
    state->itemSelection() = {curved, shortLine, line};
    ASSERT_TRUE(primer::removeCurves(*state));
    EXPECT_FALSE(data(curved).contains("curve"));
    EXPECT_EQ(data(curved)["edgeBulge"], (Json{{"1", 0.2}}));
    EXPECT_EQ(data(shortLine)["curve"], true);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"পুরো বাঁক সরানো"}));
}

// Entering a real number also clears whatever would keep it from being seen: hideAll and
// showNumber on the item, and showDag being off for the whole drawing.
TEST_F(DisplaySwitches, PlotNumberShowsItselfUnlessBlank) {
    const auto hidden = add(square(0, {{"hideAll", true}, {"showNumber", false}}));
    editor->document.drawingStyle = Json{{"showDag", false}};
    primer::setPlotNumber(*state, hidden, "  ১২ক ");
    // The spaces around the text are trimmed. The full comparison shows that both hiding keys are
    // gone, not set to other values.
    EXPECT_EQ(data(hidden), (Json{{"dagNo", "১২ক"}}));
    EXPECT_EQ(editor->document.drawingStyle["showDag"], true);

    const auto road = add(square(200, {{"role", "road"}, {"hideAll", true}}));
    editor->document.drawingStyle["showDag"] = false;
    // Three spaces trim to empty text, which is stored, but there is nothing to show, so hideAll
    // and showDag keep their values.
    primer::setPlotNumber(*state, road, "   ");
    EXPECT_EQ(data(road)["dagNo"], "");
    EXPECT_EQ(data(road)["hideAll"], true);
    EXPECT_EQ(editor->document.drawingStyle["showDag"], false);
    primer::setPlotNumber(*state, road, "3");
    EXPECT_EQ(data(road)["showNumber"], true) << "a road shows its number only when told";
}

TEST_F(DisplaySwitches, EditPlotNumberAsksAndRecordsOneStep) {
    // The number is stored as a JSON integer here. The prompt has to show it as the text 41, and
    // the answer comes back trimmed and stored as a string.
    const auto plot = add(square(0, {{"dagNo", 41}}));
    state->itemSelection() = {plot};
    auto done = primer::editPlotNumber(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_EQ(promptTitle(), QStringLiteral("প্লট নম্বর (দাগ নং)"));
    auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("41"));
    answerNamePrompt(QStringLiteral("42 "));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(data(plot)["dagNo"], "42");
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"প্লট নম্বর (দাগ নং)"}));
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, QStringLiteral("প্লট নম্বর বসানো হলো"));

    // Two plots selected: no prompt at all.
    const auto other = add(square(200));
    state->itemSelection() = {plot, other};
    auto refused = primer::editPlotNumber(*state);
    // The future is complete on return, with no event processing in between.
    EXPECT_TRUE(refused.isCompleted());
    // Lets queued events run first, so that a prompt opened with a delay would still be caught by
    // the next check.
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
}

TEST_F(DisplaySwitches, SheetEntriesFollowEverySelectedPlot) {
    const auto shown = add(square(0));
    const auto noArea = add(square(200, {{"hideArea", true}}));
    auto entries = primer::plotDisplayEntries(*state, {shown, noArea});
    // Stops the test before the entries are read by position further down.
    ASSERT_EQ(entries.size(), 5u);
    std::vector<std::string> ids;
    for (const auto& e : entries) ids.push_back(e.id);
    // The order matters to the checks below, which use index 0 for sides, 1 for area and 3 for
    // hide-all.
    EXPECT_EQ(ids, (std::vector<std::string>{"sides", "area", "number", "hide-all", "road"}));
    EXPECT_TRUE(entries[0].checked);
    EXPECT_FALSE(entries[1].checked) << "one plot hides its area";
    ASSERT_TRUE(primer::applyPlotDisplayEntry(*state, {shown, noArea}, "area", true));
    EXPECT_FALSE(data(noArea).contains("hideArea"));
    EXPECT_TRUE(undoLabels().empty()) << "a switch records no step of its own";

    // Once everything is hidden the single switches are disabled, and only hide-all and road can
    // still be used.
    for (auto i : {shown, noArea}) primer::setHideAll(item(i), true);
    entries = primer::plotDisplayEntries(*state, {shown, noArea});
    for (const auto& e : entries) {
        SCOPED_TRACE(e.id);
        const bool always = e.id == "hide-all" || e.id == "road";
        EXPECT_EQ(e.enabled, always);
    }
    EXPECT_TRUE(entries[3].checked);
    // A copy is needed because data() returns a reference, which would otherwise be compared with
    // itself.
    const Json before = data(shown);
    // Applying a disabled entry is refused: it returns false and leaves the item unchanged.
    EXPECT_FALSE(primer::applyPlotDisplayEntry(*state, {shown, noArea}, "sides", false));
    EXPECT_EQ(data(shown), before);
}

TEST_F(DisplaySwitches, DisplaySheetUndoesAsOneStepOnlyWhenSomethingChanged) {
    const auto plot = add(square(0, {{"dagNo", "9"}}));
    state->itemSelection() = {plot};

    auto untouched = primer::editPlotDisplay(*state);
    tap(QStringLiteral("measure-tool-sheet-close"));
    ASSERT_TRUE(pumpUntil([&] { return untouched.isCompleted(); }));
    // Closing without a tap must not leave an empty undo step.
    EXPECT_TRUE(undoLabels().empty());

    auto used = primer::editPlotDisplay(*state);
    ASSERT_TRUE(waitFor(QStringLiteral("measure-show-note")));
    auto* subtitle = qobject_cast<QLabel*>(dialogKey("measure-show-number-edit-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text(), QStringLiteral("9"));
    qobject_cast<QCheckBox*>(dialogKey("measure-show-sides"))->click();
    pumpTurns();
    qobject_cast<QCheckBox*>(dialogKey("measure-show-road"))->click();
    pumpTurns();
    // The box is looked up again instead of being kept from the click, so the check holds whether
    // or not the sheet rebuilt its rows.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dialogKey("measure-show-road"))->isChecked())
        << "the sheet shows the switch applied";
    EXPECT_EQ(data(plot)["showLabels"], false);
    EXPECT_TRUE(primer::isRoad(item(plot)));
    tap(QStringLiteral("measure-tool-sheet-close"));
    ASSERT_TRUE(pumpUntil([&] { return used.isCompleted(); }));
    // Two switches were changed during one visit, and the sheet records a single step when it
    // closes. The undo below therefore reverts both at once.
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"প্লটে যা দেখাবে"}));
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(data(plot), (Json{{"dagNo", "9"}}));
}

TEST_F(DisplaySwitches, NumberEntryClosesTheSheetAndAsks) {
    const auto plot = add(square(0));
    const auto other = add(square(200));
    state->itemSelection() = {plot, other};
    auto two = primer::editPlotDisplay(*state);
    ASSERT_TRUE(waitFor(QStringLiteral("measure-show-note")));
    EXPECT_EQ(dialogKey("measure-show-number-edit"), nullptr) << "only for one plot";
    tap(QStringLiteral("measure-tool-sheet-close"));
    ASSERT_TRUE(pumpUntil([&] { return two.isCompleted(); }));

    state->itemSelection() = {plot};
    auto one = primer::editPlotDisplay(*state);
    tap(QStringLiteral("measure-show-number-edit"));
    // Waiting for any dialog page would not be enough, because the sheet is one itself; the title
    // tells the prompt apart from it.
    ASSERT_TRUE(pumpUntil([&] { return promptTitle() == QStringLiteral("প্লট নম্বর (দাগ নং)"); }));
    answerNamePrompt(QStringLiteral("5"));
    ASSERT_TRUE(pumpUntil([&] { return one.isCompleted(); }));
    EXPECT_EQ(data(plot)["dagNo"], "5");
    // No switch was changed before the sheet closed, so the number is the only step.
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"প্লট নম্বর (দাগ নং)"}));
}

}  // namespace
}  // namespace quillmark::testing
