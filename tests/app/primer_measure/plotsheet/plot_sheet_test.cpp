/*
 * Checks the card that opens on a single plot and the menu that opens on a line, together with the
 * texts and state they show. The first tests call the title, caption and state functions directly,
 * without opening a dialog. The others open a card or dialog, tap widgets by key, wait for the
 * returned future and then compare item data, selection and undo labels. Switches on the card
 * change the item at once but are recorded as one step when the card closes, while an action
 * chosen from it records a step of its own. The installed sheet commands are process-wide state,
 * so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QSlider>

#include "plotsheet_test_support.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/plotsheet/measure_plot_sheet.h"
#include "primer_measure/plotsheet/plot_display_switches.h"

namespace quillmark::testing {
namespace {

TEST(PlotSheetTexts, TitleAndLabelSizeCaption) {
    struct TitleCase {
        Json data;
        const char* title;
    };
    // Name and number are trimmed and joined with a dot when both exist. An integer such as 12 is
    // shown as text, and a blank name with a null number falls back to the general word for a
    // plot.
    const TitleCase titles[] = {
        {Json::object(), "প্লট"},
        {{{"name", " উত্তর "}}, "উত্তর"},
        {{{"dagNo", 12}}, "12"},
        {{{"name", "ক"}, {"dagNo", "১২"}}, "ক · ১২"},
        {{{"name", "  "}, {"dagNo", nullptr}}, "প্লট"},
    };
    for (const auto& c : titles) {
        const auto item = primer::makeMeasureItem("plot", {}, c.data);
        EXPECT_EQ(primer::measurePlotSheetTitle(item), QString::fromUtf8(c.title)) << c.data.dump();
    }
    struct SizeCase {
        Json size;
        const char* caption;
    };
    // A missing, negative or text value counts as automatic sizing. Other numbers become a rounded
    // percentage kept within limits: 0.755 reads as 76%, 0.2 is raised to 30% and 9 is lowered to
    // 300%.
    const SizeCase sizes[] = {
        {nullptr, "স্মার্ট: ছোট প্লটে লেখা নিজে থেকেই ছোট হয়"},
        {0.2, "নিজে ঠিক করা: 30%"},
        {-1, "স্মার্ট: ছোট প্লটে লেখা নিজে থেকেই ছোট হয়"},
        {"1.5", "স্মার্ট: ছোট প্লটে লেখা নিজে থেকেই ছোট হয়"},
        {0.755, "নিজে ঠিক করা: 76%"},
        {9, "নিজে ঠিক করা: 300%"},
    };
    for (const auto& c : sizes) {
        Json data = Json::object();
        // The null case leaves the key out altogether instead of storing a null.
        if (!c.size.is_null()) data["labelSize"] = c.size;
        const auto item = primer::makeMeasureItem("plot", {}, data);
        EXPECT_EQ(primer::labelSizeCaption(item), QString::fromUtf8(c.caption)) << c.size.dump();
    }
}

class PlotSheet : public SheetFixture {
  protected:
    // Opens the card of plot `index` and waits for it.
    framework::Future<void> open(std::size_t index) {
        auto done = primer::openPlotActions(*state, index, QPointF(40, 40));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void and this one
        // hands back the future, which stays pending while the card is open.
        EXPECT_TRUE(waitFor(QStringLiteral("plot-sheet")));
        return done;
    }
    bool rowOn(const char* key) {
        // The row keeps its state in a dynamic property named "on". It must be on screen when this
        // is called, since the widget found is used directly.
        return dialogKey(QString::fromUtf8(key))->property("on").toBool();
    }
    // Each case starts without the sheets' commands, as it leaves them: a case of another suite
    // that wired an editor earlier in the same process installed them for the whole process.
    void SetUp() override {
        primer::measureSheetCommands() = {};
        SheetFixture::SetUp();
    }
    void TearDown() override {
        // This also drops commands that captured a test's local variables by reference, which are
        // gone once the test body ends.
        primer::measureSheetCommands() = {};
        SheetFixture::TearDown();
    }
};

TEST_F(PlotSheet, StateReadsTheItemAndTheDrawing) {
    editor->document.drawingStyle = Json{{"lineColor", "#112233"}};
    const auto plain = add(square(0));
    const auto styled = add(square(200, {{"color", "#abcdef"},
                                         {"role", "road"},
                                         {"showLabels", true},
                                         {"dagNo", 7},
                                         {"labelSize", 1.5},
                                         {"hatch", {{"pattern", "cross"}, {"opacity", 0.4}}}}));
    // Without a colour of its own the plot takes the drawing's lineColor, and without any stored
    // switch it shows sides, area and number.
    auto s = primer::measurePlotSheetState(editor->document, item(plain));
    EXPECT_TRUE(s.showLabels && s.showsArea && s.showsNumber);
    EXPECT_FALSE(s.hideAll || s.isRoad || s.hatch);
    EXPECT_EQ(s.dagNo, QString());
    EXPECT_EQ(s.colour, QStringLiteral("#112233"));
    EXPECT_EQ(s.labelSizeText, QStringLiteral("স্মার্ট: ছোট প্লটে লেখা নিজে থেকেই ছোট হয়"));

    // The stored colour wins over the drawing's, and showLabels true turns on the sides alone;
    // area and number keep the road's default of hidden.
    s = primer::measurePlotSheetState(editor->document, item(styled));
    EXPECT_TRUE(s.isRoad && s.showLabels);
    EXPECT_FALSE(s.showsArea || s.showsNumber) << "a road shows only what was turned on";
    EXPECT_EQ(s.dagNo, QStringLiteral("7"));
    EXPECT_EQ(s.colour, QStringLiteral("#abcdef"));
    ASSERT_TRUE(s.hatch);
    EXPECT_EQ(s.hatch->pattern, "cross");
    EXPECT_DOUBLE_EQ(s.hatch->opacity, 0.4);
    EXPECT_EQ(s.labelSizeText, QStringLiteral("নিজে ঠিক করা: 150%"));

    // When neither the item nor the drawing names a colour, the built-in one is used.
    editor->document.drawingStyle = Json::object();
    EXPECT_EQ(primer::measurePlotSheetState(editor->document, item(plain)).colour,
              QStringLiteral("#dc2626"));
}

TEST_F(PlotSheet, SwitchesUndoTogetherAndOnlyWhenTheyChangedSomething) {
    const auto first = add(square(0));
    const auto plot = add(square(200));
    state->itemSelection() = {first};

    auto twice = open(plot);
    // Opening the card replaces the earlier selection with the card's own plot.
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{plot}));
    EXPECT_EQ(dialogKey("plot-sheet-edit"), nullptr) << "no properties command installed";
    ASSERT_NE(dialogKey("plot-sheet-label-size"), nullptr);
    tap(QStringLiteral("plot-sheet-number"));
    EXPECT_FALSE(rowOn("plot-sheet-number"));
    EXPECT_EQ(data(plot)["showNumber"], false);
    tap(QStringLiteral("plot-sheet-number"));
    EXPECT_TRUE(rowOn("plot-sheet-number"));
    tap(QStringLiteral("plot-sheet-close"));
    ASSERT_TRUE(pumpUntil([&] { return twice.isCompleted(); }));
    // The first tap stored showNumber false and the second removed the key again, so the data
    // matches what it was at opening and no step is recorded.
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_EQ(data(plot), Json::object());

    auto once = open(plot);
    tap(QStringLiteral("plot-sheet-road"));
    EXPECT_NE(dialogKey("plot-sheet-road-pill"), nullptr);
    EXPECT_EQ(dialogKey("plot-sheet-divide"), nullptr) << "a road is not divided";
    tap(QStringLiteral("plot-sheet-hide-all"));
    EXPECT_FALSE(dialogKey("plot-sheet-area")->isEnabled());
    tap(QStringLiteral("plot-sheet-close"));
    ASSERT_TRUE(pumpUntil([&] { return once.isCompleted(); }));
    // Json is an ordered type whose objects compare in insertion order, so the expected keys
    // follow the order of the taps: road first, then hide-all.
    EXPECT_EQ(data(plot), (Json{{"role", "road"}, {"hideAll", true}}));
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"প্লটে যা দেখাবে"}));
    ASSERT_TRUE(primer::undoMeasure(*state));
    // One undo takes back both switches, as they were recorded together.
    EXPECT_EQ(data(plot), Json::object());
}

TEST_F(PlotSheet, LabelSizeActionStoresTheChoiceAsItsOwnStep) {
    const auto plot = add(square(0, {{"name", "বাড়ি"}}));
    auto done = open(plot);
    auto* title = qobject_cast<QLabel*>(dialogKey("plot-sheet-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("বাড়ি"));
    tap(QStringLiteral("plot-sheet-area"));  // a switch first, so both steps show
    tap(QStringLiteral("plot-sheet-label-size"));
    tap(QStringLiteral("label-size-75"));
    tap(QStringLiteral("label-size-ok"));
    // Choosing the size action closes the card, so the area switch is recorded first and the size
    // after it, which gives the two labels in that order.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_DOUBLE_EQ(data(plot)["labelSize"].get<double>(), 0.75);
    EXPECT_EQ(data(plot)["hideArea"], true);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"প্লটে যা দেখাবে", "লেখার আকার"}));

    // Smart again removes the stored size.
    auto smart = primer::editPlotLabelSize(*state, plot);
    ASSERT_TRUE(waitFor(QStringLiteral("label-size-smart")));
    tap(QStringLiteral("label-size-smart"));
    tap(QStringLiteral("label-size-ok"));
    ASSERT_TRUE(pumpUntil([&] { return smart.isCompleted(); }));
    // Automatic sizing is expressed by the absence of the key, not by a special value.
    EXPECT_FALSE(data(plot).contains("labelSize"));

    // Cancelled: nothing changes.
    const auto steps = undoLabels().size();
    auto cancelled = primer::editPlotLabelSize(*state, plot);
    tap(QStringLiteral("label-size-cancel"));
    // Cancelling still completes the future, so a caller waiting on it is not left hanging.
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_EQ(undoLabels().size(), steps);
}

TEST_F(PlotSheet, ChosenActionFindsThePlotAgainAndRunsTheInstalledCommand) {
    const auto plot = add(square(0));
    int editedIndex = -1;
    // Installed before the card opens, because the card offers its edit row only when this command
    // exists. The callback notes which index is selected at the moment it runs.
    primer::measureSheetCommands().openProperties = [&](primer::MeasureEditorState& s) {
        editedIndex = static_cast<int>(s.itemSelection().front());
        return framework::readyFuture();
    };
    auto done = open(plot);
    ASSERT_NE(dialogKey("plot-sheet-edit"), nullptr);
    // This tap changes the plot's data while the card is open, so the later search by content has
    // to use the changed data and not what was there at opening.
    tap(QStringLiteral("plot-sheet-sides"));
    // Another plot arrives in front while the card is open: the plot is followed by content.
    editor->document.items.insert(editor->document.items.begin(), square(500));
    tap(QStringLiteral("plot-sheet-edit"));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // The plot was added at index 0 and the square inserted in front moved it to 1. The selection
    // has to be corrected before the command runs, or it would edit the wrong plot.
    EXPECT_EQ(editedIndex, 1);
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(data(1)["showLabels"], false);
}

TEST_F(PlotSheet, CardHatchRowOpensTheHatchOfThatPlot) {
    const auto plot = add(square(0, {{"hatch", {{"pattern", "dots"}, {"opacity", 0.5}}}}));
    const auto other = add(square(200));
    // Another plot is selected on purpose, to show that the hatch goes to the card's plot and not
    // to the earlier selection.
    state->itemSelection() = {other};
    auto done = open(plot);
    auto* subtitle = qobject_cast<QLabel*>(dialogKey("plot-sheet-hatch-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text(), QStringLiteral("বিন্দু"));
    tap(QStringLiteral("plot-sheet-hatch"));
    // The card closed with its choice; the hatch dialog acts on this plot alone.
    ASSERT_TRUE(waitFor(QStringLiteral("hatch-chooser")));
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{plot}));
    tap(QStringLiteral("hatch-pattern-vertical"));
    tap(QStringLiteral("hatch-apply"));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(data(plot)["hatch"]["pattern"], "vertical");
    EXPECT_FALSE(data(other).contains("hatch"));
    // Only the last label is compared, since the hatch is the latest change.
    EXPECT_EQ(undoLabels().back(), "হ্যাচ");
}

// A line gets a menu in place of the card, but the row leads to the same size dialog. No switch is
// involved, so the size is the only step recorded.
TEST_F(PlotSheet, LineMenuOffersTheLabelSize) {
    const auto line = add(primer::makeMeasureItem("line", {{0, 0}, {50, 0}}, {{"labelSize", 2.0}}));
    auto done = primer::openItemActions(*state, line, QPointF(10, 10));
    ASSERT_TRUE(waitFor(QStringLiteral("item-menu-label-size")));
    EXPECT_EQ(dialogKey("item-menu-edit"), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(dialogKey("item-menu-label-size-subtitle"))->text(),
              QStringLiteral("নিজে ঠিক করা: 200%"));
    tap(QStringLiteral("item-menu-label-size"));
    tap(QStringLiteral("label-size-150"));
    tap(QStringLiteral("label-size-ok"));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_DOUBLE_EQ(data(line)["labelSize"].get<double>(), 1.5);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"লেখার আকার"}));
}

TEST_F(PlotSheet, TheLabelSizeDialogShowsItsWholeSwitchAndChips) {
    const auto plot = add(square(0));
    auto shown = primer::editPlotLabelSize(*state, plot);
    ASSERT_TRUE(waitFor(QStringLiteral("label-size-smart-switch")));
    // Gives the layout time to settle, as the positions and widths below are read from the real
    // widgets.
    pumpTurns();
    auto* area = qobject_cast<QAbstractScrollArea*>(dialogKey("dialog-frame-content"));
    ASSERT_NE(area, nullptr);
    for (const char* key : {"label-size-smart-switch", "label-size-50", "label-size-200"}) {
        SCOPED_TRACE(key);
        QWidget* w = dialogKey(QString::fromLatin1(key));
        ASSERT_NE(w, nullptr);
        // Sideways: the dialog may scroll up and down on a low window.
        const int left = w->mapTo(area->viewport(), QPoint(0, 0)).x();
        // The position is relative to the viewport, so both edges must lie within its width;
        // otherwise part of the control would be cut off sideways.
        EXPECT_GE(left, 0);
        EXPECT_LE(left + w->width(), area->viewport()->width()) << left << "+" << w->width();
    }
    QWidget* toggle = dialogKey("label-size-smart-switch");
    // A size equal to the hint means the layout has neither squeezed nor stretched the switch.
    EXPECT_EQ(toggle->size(), toggle->sizeHint());
    tap(QStringLiteral("label-size-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return shown.isCompleted(); }));
}

}  // namespace
}  // namespace quillmark::testing
