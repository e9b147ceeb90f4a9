// The styles of single elements set from the selection: the hatch dialog's checks and result and
// the hatch written into every selected plot and circle, the arrow heads of lines, the line style
// and bulge of one selected side, and the symbol change merged into symbols.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "primer_measure/style/measure_hatch_dialog.h"
#include "primer_measure/style/measure_item_styles.h"
#include "shell/kits/dialog_frame.h"
#include "style_test_support.h"

namespace quillmark::testing {
namespace {

using primer::HatchDialogState;
using Json = nlohmann::ordered_json;

// Adds nothing to the base fixture; the name gives these tests a suite of their own.
class ItemStyles : public StyleFixture {};

// --- Hatch ----------------------------------------------------------------------------------

TEST_F(ItemStyles, HatchDialogChecksSpacingAndAngle) {
    const QString spacingError = QString::fromUtf8(primer::kHatchBadSpacing);
    const QString angleError = QString::fromUtf8(primer::kHatchBadAngle);
    struct Case {
        const char* pattern;
        const char* spacing;
        const char* angle;
        std::optional<QString> error;
    };
    // "১২।৫" is accepted as 12.5, with the danda as decimal mark, and "1,200" as a number with a
    // grouping comma. An angle that is empty or just spaces passes. With "solid", the spacing
    // "abc" is let through, so the row that also has the angle "x" reports the angle.
    const Case cases[] = {
        {"diagonalUp", "10", "", std::nullopt},    {"diagonalUp", "0", "", spacingError},
        {"diagonalUp", "-3", "", spacingError},    {"diagonalUp", "", "", spacingError},
        {"diagonalUp", "abc", "45", spacingError}, {"diagonalUp", "১২।৫", "", std::nullopt},
        {"diagonalUp", "1,200", "", std::nullopt}, {"diagonalUp", "5", "৩০", std::nullopt},
        {"diagonalUp", "5", "  ", std::nullopt},   {"diagonalUp", "5", "উত্তর", angleError},
        {"solid", "", "", std::nullopt},           {"solid", "abc", "", std::nullopt},
        {"solid", "abc", "x", angleError},
    };
    for (const Case& c : cases) {
        // A new state for each row keeps the error of one row from showing up in the next.
        HatchDialogState dialog;
        dialog.pattern = c.pattern;
        dialog.spacingText = QString::fromUtf8(c.spacing);
        dialog.angleText = QString::fromUtf8(c.angle);
        EXPECT_EQ(primer::validateHatchDialog(dialog), !c.error.has_value())
            << c.pattern << " '" << c.spacing << "' '" << c.angle << "'";
        EXPECT_EQ(dialog.error, c.error) << c.pattern << " '" << c.spacing << "'";
    }
}

TEST_F(ItemStyles, HatchResultKeepsTheStartingSpacingOnlyWhenTheTypedOneIsNoNumber) {
    const std::size_t plot = addPlot(Json{
        {"hatch", {{"pattern", "cross"}, {"spacingFt", 7.25}, {"opacity", 0.5}, {"angle", 30}}}});
    state->itemSelection() = {plot};
    // The start holds what the selection had, and the dialog state holds the editable text made
    // from it. The result needs both: the typed text where it can be used, the start for the rest.
    const primer::HatchDialogStart start = primer::hatchDialogStart(*state, {plot});
    HatchDialogState dialog = primer::hatchDialogState(start);
    EXPECT_EQ(dialog.spacingText, "7.25");
    EXPECT_EQ(dialog.angleText, "30");

    // Validation lets "abc" through for a solid fill, so the result has to find a number itself
    // and takes 7.25 from the start. The angle works differently: an emptied field means no angle,
    // not the old 30.
    dialog.pattern = "solid";
    dialog.spacingText = "abc";
    dialog.angleText = "";
    geometry::HatchSpec result = primer::hatchDialogResult(dialog, start);
    EXPECT_EQ(result.spacingFt, 7.25);
    EXPECT_FALSE(result.angle.has_value());

    // The solid fill takes any spacing that reads as a number, even one no line pattern accepts;
    // text that is no number keeps the starting spacing.
    struct SolidCase {
        const char* typed;
        double stored;
    };
    // The pattern is still "solid" from above. "0" and "-2" are kept as typed and "1,250" gives
    // 1250, while the empty text is no number and brings back 7.25.
    for (const SolidCase c : {SolidCase{"0", 0.0}, SolidCase{"-2", -2.0},
                              SolidCase{"1,250", 1250.0}, SolidCase{"", 7.25}}) {
        dialog.spacingText = QString::fromUtf8(c.typed);
        EXPECT_EQ(primer::hatchDialogResult(dialog, start).spacingFt, c.stored) << c.typed;
    }

    // Bengali digits with a danda read as 4.5. The opacity was not edited, so it is still the 0.5
    // the plot started with.
    dialog.spacingText = QString::fromUtf8("৪।৫");
    dialog.angleText = "-15";
    result = primer::hatchDialogResult(dialog, start);
    EXPECT_EQ(result.spacingFt, 4.5);
    // The value must be present before it is dereferenced on the next line.
    ASSERT_TRUE(result.angle.has_value());
    EXPECT_EQ(*result.angle, -15);
    EXPECT_EQ(result.opacity, 0.5);
}

TEST_F(ItemStyles, HatchDialogShowsSpacingToTwoDecimalsAndAngleToOne) {
    struct Case {
        double spacing;
        double angle;
        const char* spacingText;
        const char* angleText;
    };
    // Values are rounded and trailing zeros dropped: 2.3456 becomes "2.35" and 22.26 becomes
    // "22.3", while 1.004 shows as "1" and 0.04 as "0".
    for (const Case c : {Case{2.3456, 22.26, "2.35", "22.3"}, Case{10, 45, "10", "45"},
                         Case{0.5, -12.5, "0.5", "-12.5"}, Case{1.004, 0.04, "1", "0"}}) {
        // The plots pile up over the loop, but hatchDialogStart is given just the newest index, so
        // the earlier ones have no effect.
        const std::size_t plot = addPlot(
            Json{{"hatch", {{"pattern", "cross"}, {"spacingFt", c.spacing}, {"angle", c.angle}}}});
        const HatchDialogState dialog =
            primer::hatchDialogState(primer::hatchDialogStart(*state, {plot}));
        EXPECT_EQ(dialog.spacingText, QString::fromLatin1(c.spacingText)) << c.spacing;
        EXPECT_EQ(dialog.angleText, QString::fromLatin1(c.angleText)) << c.angle;
    }
}

TEST_F(ItemStyles, AHatchThatIsNoMapIsNotOfferedForRemoval) {
    // The value is a plain string, not an object, and counts as no hatch at all. The dialog
    // therefore starts from the default "diagonalUp" and not from the "cross" that the string
    // names.
    const std::size_t broken = addPlot(Json{{"hatch", "cross"}});
    const std::size_t bare = addPlot();
    const primer::HatchDialogStart start = primer::hatchDialogStart(*state, {broken, bare});
    EXPECT_FALSE(start.offerRemove);
    EXPECT_EQ(start.hatch.pattern, "diagonalUp");
}

// The starting colour has three sources, tried in this order: the colour of the hatch, the "color"
// of the item, and the "lineColor" of the drawing.
TEST_F(ItemStyles, HatchStartsFromTheFirstOwnHatchElseTheDefaults) {
    editor->document.drawingStyle = Json{{"lineColor", "#111111"}};
    const std::size_t bare = addPlot(Json{{"color", "#abcdef"}});
    const std::size_t hatched =
        addPlot(Json{{"hatch", {{"pattern", "dots"}, {"color", "#00ff00"}, {"spacingFt", 3}}}});
    const std::size_t noColour = addPlot();

    // The first item has no hatch, so the search goes on to the second. Its green also wins over
    // the first item's "#abcdef", because a hatch colour comes before an item colour.
    primer::HatchDialogStart start = primer::hatchDialogStart(*state, {bare, hatched});
    EXPECT_EQ(start.hatch.pattern, "dots");
    EXPECT_EQ(start.colour, "#00ff00");
    EXPECT_TRUE(start.offerRemove);
    EXPECT_EQ(start.subtitle, QString::fromUtf8("২টি নির্বাচিত"));

    // With no hatch among the targets the defaults apply: spacing 10, opacity 0.85 and no angle.
    // The colour still follows the item.
    start = primer::hatchDialogStart(*state, {bare});
    EXPECT_EQ(start.hatch.pattern, "diagonalUp");
    EXPECT_EQ(start.hatch.spacingFt, 10);
    EXPECT_EQ(start.hatch.opacity, 0.85);
    EXPECT_FALSE(start.hatch.angle.has_value());
    EXPECT_EQ(start.colour, "#abcdef");
    EXPECT_FALSE(start.offerRemove);

    // This plot has neither a hatch nor a colour, so the drawing's line colour is what remains.
    EXPECT_EQ(primer::hatchDialogStart(*state, {noColour}).colour, "#111111");
}

TEST_F(ItemStyles, HatchGoesToEverySelectedPlotAndCircleAsOneStep) {
    const std::size_t a = addPlot();
    const std::size_t line = addLine();
    // A circle is one centre point plus a radius in circleData, so it counts as an area despite
    // its single point.
    const std::size_t circle = add("circle", {{5, 5}}, Json{{"circleData", {{"radiusPx", 4}}}});
    const std::size_t b = addPlot(Json{{"hatch", {{"pattern", "cross"}}}});
    state->itemSelection() = {a, line, circle};
    // The line is dropped and the other two keep the order of the selection.
    EXPECT_EQ(primer::selectedAreaItems(*state), (std::vector<std::size_t>{a, circle}));

    geometry::HatchSpec spec;
    spec.pattern = "horizontal";
    spec.color = "#123456";
    spec.spacingFt = 6;
    // The targets are the indices passed in, not the current selection. The removal below relies
    // on this when it reaches b, which was never selected.
    primer::applyHatchChoice(*state, {a, circle}, spec);
    ASSERT_EQ(undoLabels(), (std::vector<std::string>{"হ্যাচ"}));
    EXPECT_EQ(data(a)["hatch"], data(circle)["hatch"]);
    EXPECT_EQ(data(a)["hatch"]["pattern"], "horizontal");
    EXPECT_EQ(data(a)["hatch"]["spacingFt"], 6.0);
    EXPECT_FALSE(data(line).contains("hatch"));
    EXPECT_EQ(data(b)["hatch"]["pattern"], "cross") << "not selected";

    // No spec means removal: the "hatch" key is erased from each target, and the step gets a label
    // of its own.
    primer::applyHatchChoice(*state, {a, circle, b}, std::nullopt);
    EXPECT_EQ(undoLabels().back(), "হ্যাচ সরান");
    for (std::size_t i : {a, circle, b}) EXPECT_FALSE(data(i).contains("hatch")) << i;
    EXPECT_TRUE(editor->dirty);
}

TEST_F(ItemStyles, HatchCommandWithoutPlotsShowsItsToast) {
    // A line has no area to fill, so the command stops with an error toast before a dialog opens.
    state->itemSelection() = {addLine()};
    auto done = primer::editHatchOfSelection(*state);
    pumpTurns();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kHatchNothingSelected));
    EXPECT_TRUE(toasts[0].error);
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_TRUE(undoLabels().empty());
}

// Runs the whole command: refusal of a bad value inside the open dialog, then a valid value
// written to both plots as one step.
TEST_F(ItemStyles, HatchDialogRefusesAZeroSpacingThenApplies) {
    const std::size_t a = addPlot();
    const std::size_t b = addPlot();
    state->itemSelection() = {a, b};
    auto done = primer::editHatchOfSelection(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    QWidget* page = dialogPage();
    auto* spacing = framework::findByKey<QLineEdit>(page, "hatch-spacing");
    auto* angle = framework::findByKey<QLineEdit>(page, "hatch-angle");
    auto* apply = framework::findByKey<QPushButton>(page, "hatch-apply");
    auto* error = framework::findByKey<QWidget>(page, "hatch-error");
    // The pointers are used without further checks below, so a missing widget has to end the test
    // here.
    ASSERT_TRUE(spacing && angle && apply && error);
    EXPECT_EQ(spacing->text(), "10");
    EXPECT_FALSE(framework::findByKey<QPushButton>(page, "hatch-remove")) << "no hatch yet";
    EXPECT_TRUE(error->isHidden());

    spacing->setText("0");
    QTest::mouseClick(apply, Qt::LeftButton);
    pumpTurns();
    // Compares with the first page and not just with null. The refusal leaves the same dialog up,
    // so the field pointers taken above can be used again for the second try.
    ASSERT_EQ(dialogPage(), page) << "stays open";
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(undoLabels().empty());

    spacing->setText(QString::fromUtf8("১২।৫"));
    angle->setText("");
    QTest::mouseClick(apply, Qt::LeftButton);
    // Waits on the history and not on the page, because the recorded step is the sign that the
    // answer has been carried out.
    ASSERT_TRUE(pumpUntil([&] { return !undoLabels().empty(); }));
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"হ্যাচ"}));
    for (std::size_t i : {a, b}) {
        EXPECT_EQ(data(i)["hatch"]["spacingFt"], 12.5);
        // A blank angle is left out of the stored hatch altogether, not written as 0 or null.
        EXPECT_FALSE(data(i)["hatch"].contains("angle"));
    }
}

TEST_F(ItemStyles, HatchDialogClosedWithoutAnswerChangesNothing) {
    const std::size_t a = addPlot(Json{{"hatch", {{"pattern", "cross"}}}});
    state->itemSelection() = {a};
    auto done = primer::editHatchOfSelection(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    // The button is there because the plot already has a hatch; the dialog for plots without one
    // does not show it.
    EXPECT_TRUE(framework::findByKey<QPushButton>(dialogPage(), "hatch-remove"));
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "hatch-cancel"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    // The dialog is gone, but code that waits on its answer may still have to run. The extra turns
    // make sure a late change would be seen.
    pumpTurns();
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_EQ(data(a)["hatch"]["pattern"], "cross");
}

TEST_F(ItemStyles, HatchRowsFollowThePatternAndSolidTakesAnySpacing) {
    const std::size_t a = addPlot(Json{{"hatch", {{"pattern", "cross"}, {"spacingFt", 4}}}});
    state->itemSelection() = {a};
    auto done = primer::editHatchOfSelection(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    QWidget* page = dialogPage();
    auto* spacing = framework::findByKey<QLineEdit>(page, "hatch-spacing");
    auto* angle = framework::findByKey<QLineEdit>(page, "hatch-angle");
    ASSERT_TRUE(spacing && angle);
    // Clicks a pattern button by its id. The ASSERT inside leaves this lambda alone, not the test
    // around it.
    const auto pattern = [&](const char* id) {
        auto* button = framework::findByKey<QPushButton>(
            page, QStringLiteral("hatch-pattern-") + QString::fromLatin1(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    EXPECT_FALSE(spacing->isHidden());
    EXPECT_FALSE(angle->isHidden());
    EXPECT_EQ(angle->placeholderText(), "0") << "the pattern's first line angle";

    pattern("dots");
    // isVisibleTo(page) also takes hidden parents between the field and the page into account, so
    // it notices when a whole row is hidden. isHidden() on the field would miss that.
    EXPECT_TRUE(spacing->isVisibleTo(page));
    EXPECT_FALSE(angle->isVisibleTo(page)) << "dots have no line angle";

    pattern("solid");
    EXPECT_FALSE(spacing->isVisibleTo(page));
    // The spacing field is hidden now, but its text still goes into the answer. A solid fill
    // accepts "abc", and the plot's starting spacing of 4 is stored instead.
    spacing->setText("abc");
    QTest::mouseClick(framework::findByKey<QPushButton>(page, "hatch-apply"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !undoLabels().empty(); }));
    EXPECT_EQ(data(a)["hatch"]["pattern"], "solid");
    EXPECT_EQ(data(a)["hatch"]["spacingFt"], 4.0) << "the starting spacing";
}

TEST_F(ItemStyles, HatchRemoveButtonRemovesFromEverySelectedItem) {
    const std::size_t a = addPlot(Json{{"hatch", {{"pattern", "cross"}}}});
    const std::size_t b = addPlot();
    // The plot without a hatch comes first, yet removal is still offered because a later item has
    // one. One click covers both plots in a single step.
    state->itemSelection() = {b, a};
    auto done = primer::editHatchOfSelection(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "hatch-remove"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !undoLabels().empty(); }));
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"হ্যাচ সরান"}));
    EXPECT_FALSE(data(a).contains("hatch"));
    EXPECT_FALSE(data(b).contains("hatch"));
}

// --- Arrows ---------------------------------------------------------------------------------

TEST_F(ItemStyles, ArrowsFollowTheFirstSelectedLine) {
    struct Case {
        Json first;
        bool end;
        bool start;
        const char* hint;
    };
    const Case cases[] = {
        {Json::object(), true, false, primer::kArrowHintEnd},
        {Json{{"arrowEnd", true}}, true, true, primer::kArrowHintBoth},
        {Json{{"arrowStart", true}}, false, false, primer::kArrowHintNone},
        {Json{{"arrowEnd", true}, {"arrowStart", true}}, false, false, primer::kArrowHintNone},
    };
    for (const Case& c : cases) {
        // Each row begins with an empty document and history, so the expected undo list holds just
        // the step of that row.
        editor->document.items.clear();
        state->history.clear();
        const std::size_t first = addLine(c.first);
        // This line starts out different from the first. In the first row it must lose its start
        // arrow and gain an end arrow, which shows that lines are not cycled one by one.
        const std::size_t second = addLine(Json{{"arrowStart", true}});
        const std::size_t third = addLine();
        const std::size_t shortLine = add("line", {{0, 0}}, Json{{"arrowEnd", true}});
        // The one-point line stands in the middle, so skipping it must not keep the line after it
        // from changing.
        state->itemSelection() = {first, second, shortLine, third};
        primer::cycleLineArrows(*state);
        EXPECT_EQ(undoLabels(), (std::vector<std::string>{"তীর"})) << c.first.dump();
        EXPECT_EQ(state->statusHint(), QString::fromUtf8(c.hint));
        for (std::size_t i : {first, second, third}) {
            // value() reads a missing key as false, so these two checks cannot tell an absent key
            // from a stored false. The check on contains() below does that.
            EXPECT_EQ(data(i).value("arrowEnd", false), c.end) << c.first.dump() << " " << i;
            EXPECT_EQ(data(i).value("arrowStart", false), c.start) << c.first.dump() << " " << i;
            EXPECT_EQ(data(i).contains("arrowStart"), c.start) << "removed, not stored false";
        }
        EXPECT_EQ(data(shortLine), (Json{{"arrowEnd", true}})) << "a one-point line is no target";
    }
}

TEST_F(ItemStyles, ArrowsWithoutLinesDoNothing) {
    // With no line among the selected items the command neither records a step nor marks the
    // document dirty.
    state->itemSelection() = {addPlot()};
    primer::cycleLineArrows(*state);
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_FALSE(editor->dirty);
}

// --- Side line styles and bulges ------------------------------------------------------------

TEST_F(ItemStyles, SideStyleIsStoredPerSideAndRemovedWithTheLastEntry) {
    const std::size_t plot = addPlot(Json{{"lineStyle", "dashed"}});
    state->selectedSide = primer::MeasureSideRef{plot, 1};
    EXPECT_EQ(primer::sideLineStyle(*state, *state->selectedSide), "dashed");

    // "normal" is stored as an entry of its own and not treated as clearing the side. Without the
    // entry the side would fall back to the plot's "dashed".
    primer::setSideLineStyle(*state, std::string("normal"));
    // Side numbers are keys of a JSON object, hence strings: side 1 is "1".
    EXPECT_EQ(data(plot)["edgeStyles"], (Json{{"1", "normal"}}));
    EXPECT_EQ(primer::sideLineStyle(*state, *state->selectedSide), "normal");
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"বাহুর রেখা"}));

    state->selectedSide = primer::MeasureSideRef{plot, 3};
    primer::setSideLineStyle(*state, std::string("dotted"));
    EXPECT_EQ(data(plot)["edgeStyles"], (Json{{"1", "normal"}, {"3", "dotted"}}));

    // Passing no style erases the entry of the selected side. Side 3 goes first while side 1
    // stays; removing side 1 then empties the map, and the "edgeStyles" key goes with it.
    primer::setSideLineStyle(*state, std::nullopt);
    state->selectedSide = primer::MeasureSideRef{plot, 1};
    primer::setSideLineStyle(*state, std::nullopt);
    EXPECT_FALSE(data(plot).contains("edgeStyles"));
    // Two settings and two removals make four steps, one for each call.
    EXPECT_EQ(undoLabels().size(), 4u);
    EXPECT_EQ(data(plot)["lineStyle"], "dashed");
}

// The lookup tries the side's own entry, the item's "lineStyle" and the drawing's "newLineStyle"
// in turn, and ends at "normal". Side 1 of the first line has no entry, so it already shows the
// item's "dashed".
TEST_F(ItemStyles, SideStyleFallsBackToTheItemThenTheDrawing) {
    const std::size_t own =
        addLine(Json{{"edgeStyles", {{"0", "dotted"}}}, {"lineStyle", "dashed"}});
    const std::size_t item = addLine(Json{{"lineStyle", "dashed"}});
    const std::size_t bare = addLine();
    editor->document.drawingStyle = Json{{"newLineStyle", "dotted"}};
    EXPECT_EQ(primer::sideLineStyle(*state, {own, 0}), "dotted");
    EXPECT_EQ(primer::sideLineStyle(*state, {own, 1}), "dashed");
    EXPECT_EQ(primer::sideLineStyle(*state, {item, 0}), "dashed");
    EXPECT_EQ(primer::sideLineStyle(*state, {bare, 0}), "dotted");
    editor->document.drawingStyle = Json::object();
    EXPECT_EQ(primer::sideLineStyle(*state, {bare, 0}), "normal");
}

TEST_F(ItemStyles, SideCommandsWithoutAValidSideDoNothing) {
    const std::size_t plot = addPlot(Json{{"edgeBulge", {{"0", 0.5}}}});
    // The two cases are no side at all and a side whose item index lies past the only plot. The
    // plot's side 0 carries a bulge, so a command that acted on it by mistake would be noticed.
    for (const std::optional<primer::MeasureSideRef>& side :
         {std::optional<primer::MeasureSideRef>(),
          std::optional<primer::MeasureSideRef>(primer::MeasureSideRef{plot + 1, 0})}) {
        state->selectedSide = side;
        primer::setSideLineStyle(*state, std::string("dashed"));
        primer::straightenSide(*state);
    }
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_FALSE(data(plot).contains("edgeStyles"));
    EXPECT_EQ(data(plot)["edgeBulge"], (Json{{"0", 0.5}}));
}

TEST_F(ItemStyles, StraighteningRemovesOnlyACurvedSidesBulge) {
    // Sides 0 and 2 are curved, side 3 has an entry of zero, and side 1 has no entry. The last two
    // must give the same outcome, with no change and no step.
    const std::size_t plot = addPlot(Json{{"edgeBulge", {{"0", 0.5}, {"2", -0.25}, {"3", 0}}}});
    state->selectedSide = primer::MeasureSideRef{plot, 3};
    primer::straightenSide(*state);
    EXPECT_TRUE(undoLabels().empty()) << "a zero bulge is a straight side";

    state->selectedSide = primer::MeasureSideRef{plot, 1};
    primer::straightenSide(*state);
    EXPECT_TRUE(undoLabels().empty());

    state->selectedSide = primer::MeasureSideRef{plot, 0};
    primer::straightenSide(*state);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"বাহু সোজা"}));
    // Only the entry of the selected side is erased. The zero of side 3 stays as well, since
    // clearing side 0 does not tidy up the others.
    EXPECT_EQ(data(plot)["edgeBulge"], (Json{{"2", -0.25}, {"3", 0}}));

    // This line has a single bulge, so straightening its side leaves the map empty and the
    // "edgeBulge" key is removed.
    const std::size_t line = addLine(Json{{"edgeBulge", {{"1", 0.3}}}});
    state->selectedSide = primer::MeasureSideRef{line, 1};
    primer::straightenSide(*state);
    EXPECT_FALSE(data(line).contains("edgeBulge")) << "removed when empty";
}

// --- Symbols --------------------------------------------------------------------------------

TEST_F(ItemStyles, SymbolChangeMergesAndAnEmptyLabelRemovesIt) {
    const std::size_t a =
        add("symbol", {{1, 1}}, Json{{"symbol", "arrow"}, {"label", "ক"}, {"note", 1}});
    const std::size_t b = add("symbol", {{5, 5}}, Json{{"symbol", "star"}, {"sizeFt", 8}});
    // The keys of the change overwrite those of the symbol, and keys it does not name, such as
    // "note" and "sizeFt", stay. The empty label is an instruction to remove, not a value to
    // store.
    const Json change{{"symbol", "tree"}, {"color", "#16a34a"}, {"label", ""}};
    primer::applySymbolChange(*state, {a, b}, change);
    // ordered_json compares objects in key order, so this also checks positions: "symbol" keeps
    // its first place when overwritten and "color" is added at the end.
    EXPECT_EQ(data(a), (Json{{"symbol", "tree"}, {"note", 1}, {"color", "#16a34a"}}));
    // This symbol had no label, and the empty one must not add the key.
    EXPECT_EQ(data(b), (Json{{"symbol", "tree"}, {"sizeFt", 8}, {"color", "#16a34a"}}));
    EXPECT_EQ(editor->document.items[a].points, (std::vector<std::pair<double, double>>{{1, 1}}));

    const std::size_t plot = addPlot(Json{{"name", "প"}});
    // The plot is passed in as a target on purpose to be skipped, while the same call gives b a
    // label it did not have before.
    primer::applySymbolChange(*state, {b, plot}, Json{{"label", "পুকুর"}});
    EXPECT_EQ(data(b)["label"], "পুকুর");
    EXPECT_EQ(data(plot), (Json{{"name", "প"}})) << "not a symbol";
}

}  // namespace
}  // namespace quillmark::testing
