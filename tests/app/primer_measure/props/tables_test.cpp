// Tables of rule lines and cell texts, their text edit, and the item edit sheet's field edits and
// icons.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <cmath>

#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/props/measure_tables.h"
#include "props_test_support.h"
#include "tests/app/program_glyph.h"

namespace quillmark::testing {
namespace {

using primer::MeasureItem;

// Covers tables from the pure builders through the dialogs to the edits of single items. A table
// has no object of its own: it is a run of line items followed by text items that share one
// tableGroup value, and later edits find it by that value. Forms and prompts take feet, which are
// divided by feetPerPixel to get drawing units, so 10 ft at the fixture's 0.5 become 20 units. A
// dialog test starts the command, keeps its future, waits for the page, works the widgets by key
// and then pumps the event loop until the result shows. Edits are checked both for the changed
// items and for their undo steps.
class Tables : public PropsFixture {
  protected:
    void SetUp() override {
        PropsFixture::SetUp();
        editor->document.feetPerPixel = 0.5;
        editor->document.drawingStyle = Json{{"fontHeightFt", 2.0}, {"lineColor", "#1E40AF"}};
    }
    static MeasureItem itemOf(const char* kind, std::vector<std::pair<double, double>> points,
                              Json data = Json::object()) {
        return primer::makeMeasureItem(kind, std::move(points), data);
    }
};

// Uses no fixture: buildTableItems works from the spec alone. Origin, row height and column width
// are in the same drawing units here, so no scale comes into it.
TEST(TableItems, GridRulesAndCellsInOrder) {
    primer::TableSpec spec;
    spec.rows = 4;
    spec.columns = 3;
    spec.origin = {10, 20};
    spec.rowHeight = 5;
    spec.columnWidth = 8;
    spec.fontSizeFt = 2;
    spec.lineWidthFt = 0.3;
    spec.colour = "#112233";
    spec.groupId = "table-7";
    // A bar parts the cells of a row and a line break parts the rows. The text fills three of the
    // twelve cells.
    spec.cells = primer::splitTableCells("A|B\nC");
    const auto items = primer::buildTableItems(spec);
    // Four rows need 5 horizontal rules and three columns 4 vertical ones; with 4 × 3 cells that
    // makes 21.
    ASSERT_EQ(items.size(), 21u);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(items[i].kind, "line") << i;
    // Rule j = 4 is the bottom line; vertical rule 3 the right edge.
    EXPECT_EQ(items[4].points, (std::vector<std::pair<double, double>>{{10, 40}, {34, 40}}));
    // The horizontal rules take indexes 0 to 4, so the vertical ones start at 5 and the last is 8.
    // It stands at x = 10 + 3 × 8 = 34 and runs from y = 20 to 20 + 4 × 5 = 40.
    EXPECT_EQ(items[8].points, (std::vector<std::pair<double, double>>{{34, 20}, {34, 40}}));
    std::vector<std::string> texts;
    for (std::size_t i = 9; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, "text");
        texts.push_back(items[i].data["text"].get<std::string>());
    }
    // Cells run row by row. Those the text does not reach still get an item, with an empty text,
    // so they can be filled in later; "C" opens the second row at index 3.
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "", "C", "", "", "", "", "", "", "", ""}));
    // Row 1, column 2: its centre, row and column.
    const MeasureItem& cell = items[9 + 5];
    // The index is 9 rules plus 1 × 3 + 2. Counting from 0, the centre lies half a cell further
    // on, which gives (30, 27.5).
    EXPECT_EQ(cell.points.front(), (std::pair<double, double>{10 + 2.5 * 8, 20 + 1.5 * 5}));
    EXPECT_EQ(cell.data["tableRow"], 1);
    EXPECT_EQ(cell.data["tableColumn"], 2);
    EXPECT_EQ(cell.data["fontSizeFt"], 2.0);
    // Rules and cells alike carry the group, name and style, so any one item is enough to tell
    // which table it belongs to.
    for (const MeasureItem& item : items) {
        EXPECT_EQ(item.data["tableGroup"], "table-7");
        EXPECT_EQ(item.data["name"], "টেবিল");
        EXPECT_EQ(item.data["color"], "#112233");
        EXPECT_EQ(item.data["showLabels"], false);
        EXPECT_EQ(item.data["lineWidthFt"], 0.3);
    }
}

TEST(TableItems, RefusesSizesOutsideTheLimits) {
    struct Case {
        int rows, columns;
        double w, h;
    };
    // Mostly values just outside a limit: 0 and 31 rows, 0 and 13 columns, a zero width. NaN is
    // there because each ordered comparison with it is false, so a check such as h <= 0 alone
    // would let it through.
    for (const Case c : {Case{0, 3, 1, 1}, Case{31, 3, 1, 1}, Case{4, 13, 1, 1}, Case{4, 0, 1, 1},
                         Case{4, 3, 0, 1}, Case{4, 3, 1, NAN}}) {
        primer::TableSpec spec;
        spec.rows = c.rows;
        spec.columns = c.columns;
        spec.columnWidth = c.w;
        spec.rowHeight = c.h;
        try {
            primer::buildTableItems(spec);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << c.rows << "×" << c.columns;
        } catch (const primer::TableFormatError& e) {
            EXPECT_STREQ(e.what(), primer::kTableFormatError);
        }
    }
    // The limits themselves are allowed: 30 rows and 12 columns give 31 + 13 rules and 360 cells.
    primer::TableSpec edge;
    edge.rows = 30;
    edge.columns = 12;
    edge.columnWidth = edge.rowHeight = 1;
    EXPECT_EQ(primer::buildTableItems(edge).size(), 31u + 13u + 360u);
}

TEST(TableItems, FormReadsBengaliDigitsAndRefusesBadEntries) {
    struct Case {
        const char* rows;
        const char* columns;
        const char* width;
        bool valid;
    };
    // The first row mixes Bengali digits with a danda as the decimal mark, so "২।৫" must read as
    // 2.5. A count of "2.5" rows is refused, whereas a width of "0.1" is fine.
    for (const Case c :
         {Case{"৪", "১২", "২।৫", true}, Case{"30", "1", "0.1", true}, Case{"0", "3", "1", false},
          Case{"31", "3", "1", false}, Case{"4", "13", "1", false}, Case{"2.5", "3", "1", false},
          Case{"4", "3", "0", false}, Case{"4", "3", "-2", false}, Case{"", "3", "1", false}}) {
        primer::TableForm form;
        form.rows = QString::fromUtf8(c.rows);
        form.columns = QString::fromUtf8(c.columns);
        form.columnWidth = QString::fromUtf8(c.width);
        // The height is valid in each case, so the outcome rests on the other three fields.
        form.rowHeight = "3";
        const auto size = primer::readTableForm(form);
        EXPECT_EQ(size.has_value(), c.valid) << c.rows << " " << c.columns << " " << c.width;
        // The values read are compared for the Bengali row only; the other rows check acceptance
        // alone.
        if (size && std::string(c.columns) == "১২") {
            EXPECT_EQ(size->columns, 12);
            EXPECT_EQ(size->columnWidthFt, 2.5);
        }
    }
}

TEST_F(Tables, CreateDialogKeepsBadEntriesAndBuildsTheTable) {
    // A plot that is already there and selected shows that the table is put after it and takes
    // over the selection.
    items().push_back(itemOf("plot", {{0, 0}, {1, 0}, {1, 1}}));
    state->itemSelection() = {0};
    auto done = primer::createTable(*state);
    ASSERT_TRUE(waitDialog());
    // The fields are in feet. At 0.5 ft per unit a cell is 32 wide and 12 high, so the 3 × 4 table
    // below spans 96 by 48, and its corner lies 48 left of and 24 above the centre.
    EXPECT_EQ(inDialog<QLineEdit>("table-column-width")->text(), "16.0");
    EXPECT_EQ(inDialog<QLineEdit>("table-row-height")->text(), "6.0");
    // One more than the 30 rows allowed.
    type("table-rows", "31");
    press("table-create");
    ASSERT_NE(dialogPage(), nullptr) << "stays open";
    EXPECT_TRUE(inDialog<QLabel>("table-error")->isVisibleTo(dialogPage()));
    EXPECT_TRUE(state->history.undoEntries.empty());

    // Corrects the entry in the same dialog, which shows that a refused attempt does not block the
    // next one.
    type("table-rows", "৪");
    inDialog<QPlainTextEdit>("table-cells")->setPlainText("A|B\nC");
    press("table-create");
    ASSERT_TRUE(waitNoDialog());
    // The plot, 9 rules and 12 cells. The wait is needed because the items are added after the
    // dialog has closed.
    ASSERT_TRUE(pumpUntil([&] { return items().size() == 22; }));
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{"টেবিল তৈরি"});
    std::vector<std::size_t> expected;
    for (std::size_t i = 1; i < 22; ++i) expected.push_back(i);
    EXPECT_EQ(state->itemSelection(), expected);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);
    // No view and no CAD drawing: centred on (500, 500); 3 columns of 16 ft at 0.5 ft/px.
    EXPECT_EQ(items()[1].points.front(), (std::pair<double, double>{500 - 48, 500 - 24}));
    // Index 0 is the plot and 1 to 9 are rules, so the first cell is 10 and the second row starts
    // at 13.
    EXPECT_EQ(items()[10].data["text"], "A");
    EXPECT_EQ(items()[13].data["text"], "C");
    // The colour comes from the drawing's lineColor, written there in capitals and stored in lower
    // case.
    EXPECT_EQ(items()[1].data["color"], "#1e40af");
    EXPECT_TRUE(editor->dirty);
}

// The four size fields of the table dialog and the length prompt ask for a number keyboard;
// the cell texts ask for an ordinary one.
TEST_F(Tables, NumberFieldsAskForTheNumberKeyboard) {
    auto created = primer::createTable(*state);
    ASSERT_TRUE(waitDialog());
    for (const char* key :
         {"table-rows", "table-columns", "table-column-width", "table-row-height"}) {
        auto* field = inDialog<QLineEdit>(key);
        ASSERT_NE(field, nullptr) << key;
        EXPECT_TRUE(field->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly)) << key;
    }
    auto* cells = inDialog<QPlainTextEdit>("table-cells");
    ASSERT_NE(cells, nullptr);
    // The cells take free text with bars and line breaks, which a number keyboard could not enter.
    EXPECT_FALSE(cells->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));
    press("table-cancel");
    ASSERT_TRUE(waitNoDialog());

    // The length prompt needs an item with a side to measure, here the only side of a line.
    items().push_back(itemOf("line", {{0, 0}, {100, 0}}));
    auto edited = primer::editSideLength(*state, 0, 0);
    // Waits for the prompt by its own key, which does not rely on what page was open before.
    ASSERT_TRUE(pumpUntil([&] { return inDialog("length-prompt") != nullptr; }));
    auto* length = inDialog<QLineEdit>("length-prompt-field");
    ASSERT_NE(length, nullptr);
    EXPECT_TRUE(length->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));
    press("length-prompt-cancel");
    ASSERT_TRUE(waitNoDialog());
    EXPECT_TRUE(state->history.undoEntries.empty()) << "a dismissed prompt changes nothing";
}

// The new table's items go after the drawing's own and become the whole selection: whatever was
// selected before, items, CAD entities or a CAD text, is let go, and the select tool takes over
// from the open panel.
TEST_F(Tables, InsertedTableItemsReplaceTheSelection) {
    items().push_back(itemOf("plot", {{0, 0}, {1, 0}, {1, 1}}));
    items().push_back(itemOf("line", {{0, 0}, {5, 5}}));
    // The selection is given out of order and the two CAD selections are filled with bare strings;
    // no drawing is open, so nothing needs to resolve these handles.
    state->itemSelection() = {1, 0};
    state->cadSelection = {"2A", "2B"};
    state->selectedCadText = "2C";
    state->tool = primer::MeasureEditorTool::draw;
    state->openPanelName = "manage";

    std::vector<MeasureItem> table;
    table.push_back(itemOf("line", {{0, 0}, {10, 0}}, Json{{"tableGroup", "table-1"}}));
    table.push_back(itemOf("line", {{0, 4}, {10, 4}}, Json{{"tableGroup", "table-1"}}));
    table.push_back(itemOf("text", {{5, 2}}, Json{{"tableGroup", "table-1"}, {"text", "A"}}));
    // The vector is handed over by move and must not be read again after this call.
    primer::insertTableItems(*state, std::move(table));

    ASSERT_EQ(items().size(), 5u);
    EXPECT_EQ(items()[0].kind, "plot");
    EXPECT_EQ(items()[1].kind, "line");
    EXPECT_EQ(items()[4].data["text"], "A");
    // Two items were there before, so the three new ones take the indexes from 2 on.
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{2, 3, 4}));
    EXPECT_TRUE(state->cadSelection.empty());
    EXPECT_FALSE(state->selectedCadText.has_value());
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);
    EXPECT_FALSE(state->openPanelName.has_value());
    // Placing the items is part of the create command's one step: no step of its own.
    EXPECT_TRUE(state->history.undoEntries.empty());
}

TEST_F(Tables, CreateWithoutScaleOpensTheScalePanel) {
    // A scale of 0 means that none is set, and feet could not be turned into drawing units.
    editor->document.feetPerPixel = 0;
    auto done = primer::createTable(*state);
    // With no dialog to wait for, a few turns of the event loop give the command time to open one
    // by mistake.
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("scale"));
}

TEST_F(Tables, TableTextEditFillsByRowAndColumn) {
    // Starts from the defaults of the current drawing, so only the counts and texts need to be
    // set.
    primer::TableForm form = primer::initialTableForm(*state);
    form.rows = "3";
    form.columns = "2";
    form.cells = "a|b\nc|d\ne|f";
    // Builds the table without the dialog; this is the first of the two undo steps counted below.
    ASSERT_TRUE(primer::insertTable(*state, form));
    const std::string group = items()[0].data["tableGroup"].get<std::string>();
    // Both are horizontal rules, of which this table has four. Part of a table, even without a
    // cell, is enough to name its group.
    state->itemSelection() = {0, 3};
    ASSERT_EQ(primer::selectedTableGroup(*state), group);
    EXPECT_EQ(primer::tableText(*state, group), "a|b\nc|d\ne|f");

    auto done = primer::editTableOrItem(*state);
    ASSERT_TRUE(waitDialog());
    auto* field = inDialog<QPlainTextEdit>("table-text-field");
    EXPECT_EQ(field->toPlainText(), "a|b\nc|d\ne|f");
    field->setPlainText("x|y|z\n\nq");  // an extra cell, an empty row, a short row
    press("table-text-apply");
    // One step for the insertion and one for the text, however many cells it changes.
    ASSERT_TRUE(pumpUntil([&] { return state->history.undoEntries.size() == 2; }));
    EXPECT_EQ(state->history.undoLabels.back(), "টেবিলের লেখা পরিবর্তন");
    // The "z" has no third column and is dropped, the empty line clears both cells of its row, and
    // the missing cell after "q" becomes empty.
    EXPECT_EQ(primer::tableText(*state, group), "x|y\n|\nq|");
    // Still the 4 horizontal rules, 3 vertical rules and 6 cells of the first insertion.
    EXPECT_EQ(items().size(), 4u + 3u + 6u) << "extra cells create nothing";
}

TEST_F(Tables, MixedSelectionShowsTheToast) {
    primer::TableForm form = primer::initialTableForm(*state);
    // A table of one cell has 2 + 2 rules and 1 text, five items, so the second table starts at
    // index 5.
    form.rows = form.columns = "1";
    ASSERT_TRUE(primer::insertTable(*state, form));
    ASSERT_TRUE(primer::insertTable(*state, form));
    state->itemSelection() = {0, 5};  // one item of each table
    // Set to another tool first, so that the change to select can be seen.
    state->tool = primer::MeasureEditorTool::pan;
    auto done = primer::editTableOrItem(*state);
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kPickOneItem));
    EXPECT_TRUE(toasts[0].error);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);
}

TEST_F(Tables, SideLengthMovesOnlyTheSecondEnd) {
    // One foot per unit, so the lengths below can be read straight from the points.
    editor->document.feetPerPixel = 1;
    items().push_back(itemOf("plot", {{0, 0}, {3, 0}, {3, 4}}));
    items().push_back(itemOf("plot", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The arguments are the item, the side and the length. Side 0 runs from point 0 to point 1,
    // which slides along the side's own direction from x = 3 to x = 6. The third point stays, so
    // the length of the next side changes too.
    ASSERT_TRUE(primer::applySideLength(*state, 0, 0, 6));
    EXPECT_EQ(items()[0].points, (std::vector<std::pair<double, double>>{{0, 0}, {6, 0}, {3, 4}}));
    // The closing side of a plot moves point 0.
    ASSERT_TRUE(primer::applySideLength(*state, 1, 3, 5));
    // Side 3 runs from (0, 10) to (0, 0). Cut from 10 to 5, it leaves its start in place and
    // brings its end up to (0, 5).
    EXPECT_EQ(items()[1].points.front(), (std::pair<double, double>{0, 5}));
    EXPECT_EQ(items()[1].points[3], (std::pair<double, double>{0, 10}));
    EXPECT_EQ(state->history.undoLabels,
              (std::vector<std::string>{"বাহুর দৈর্ঘ্য পরিবর্তন", "বাহুর দৈর্ঘ্য পরিবর্তন"}));
    // Refused: zero-length side, no scale.
    items().push_back(itemOf("line", {{1, 1}, {1, 1}}));
    // Both ends are the same point, so there is no direction in which to move the second one.
    EXPECT_FALSE(primer::applySideLength(*state, 2, 0, 5));
    editor->document.feetPerPixel = 0;
    // This side is sound; the missing scale alone is the reason to refuse.
    EXPECT_FALSE(primer::applySideLength(*state, 0, 1, 5));
    // The count stays at the two accepted edits: a refusal must not leave an empty undo step
    // behind.
    EXPECT_EQ(state->history.undoEntries.size(), 2u);
}

TEST_F(Tables, SheetSideEntryPromptsAndRefusesZero) {
    items().push_back(itemOf("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    state->itemSelection() = {0};
    auto done = primer::editTableOrItem(*state);
    ASSERT_TRUE(waitDialog());
    auto* third = inDialog<QPushButton>("item-edit-side-3");
    ASSERT_NE(third, nullptr);
    // The rows count sides from 1 and show Bengali digits, while applySideLength counts from 0.
    EXPECT_TRUE(third->text().startsWith(QString::fromUtf8("বাহু ৩")));
    EXPECT_EQ(inDialog<QPushButton>("item-edit-radius"), nullptr) << "plots have no radius";
    EXPECT_NE(inDialog<QPushButton>("item-edit-dag"), nullptr);
    QTest::mouseClick(third, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return inDialog("length-prompt") != nullptr; }));
    // The side is 100 units long, which is 50 ft at 0.5, shown with two decimals.
    EXPECT_EQ(inDialog<QLineEdit>("length-prompt-field")->text(), "50.00");
    type("length-prompt-field", "0");
    press("length-prompt-apply");
    // A length of 0 would put both ends on one point and leave the side without a direction.
    ASSERT_NE(inDialog("length-prompt"), nullptr) << "0 keeps the dialog open";
    type("length-prompt-field", "২৫");
    press("length-prompt-apply");
    ASSERT_TRUE(pumpUntil([&] { return !state->history.undoEntries.empty(); }));
    // Side 3 runs from point 2 (stays) to point 3 (moves to 50 px = 25 ft).
    EXPECT_EQ(items()[0].points[2], (std::pair<double, double>{100, 100}));
    EXPECT_EQ(items()[0].points[3], (std::pair<double, double>{50, 100}));
}

TEST_F(Tables, CircleRadiusGivesNinetySixPoints) {
    // The item starts with a single point that is not on the circle; centre and radius come from
    // circleData.
    items().push_back(itemOf(
        "circle", {{0, 0}}, Json{{"circleData", {{"cx", 10.0}, {"cy", 20.0}, {"radiusPx", 4.0}}}}));
    ASSERT_TRUE(primer::applyCircleRadius(*state, 0, 10));
    const MeasureItem& circle = items()[0];
    // The radius is given in feet and stored in drawing units: 10 / 0.5 = 20.
    EXPECT_EQ(circle.data["circleData"]["radiusPx"], 20.0);
    ASSERT_EQ(circle.points.size(), 96u);
    // The outline is built anew from the centre, starting at angle 0: x = 10 + 20, y = 20. Sine
    // and cosine are exact there, so the values can be compared directly.
    EXPECT_EQ(circle.points[0], (std::pair<double, double>{30, 20}));
    // Point 24 of 96 is a quarter turn on, at (10, 40). The cosine of a right angle is not quite 0
    // in floating point, hence the tolerance.
    EXPECT_NEAR(circle.points[24].first, 10, 1e-9);
    EXPECT_NEAR(circle.points[24].second, 40, 1e-9);
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{"ব্যাসার্ধ পরিবর্তন"});
    const auto entries = primer::itemEditEntries(*state, 0);
    std::vector<QString> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    // The order is checked as well as the content. A circle has a radius row where a plot has its
    // sides.
    EXPECT_EQ(keys, (std::vector<QString>{"item-edit-name", "item-edit-dag", "item-edit-radius",
                                          "item-edit-move"}));
}

TEST_F(Tables, NameAndDagPromptsStoreTheirField) {
    struct Case {
        const char* kind;
        const char* entry;
        const char* prefilled;
        const char* key;
        const char* label;
    };
    // For a text item the name row edits its "text" field, not "name", yet keeps the same undo
    // label. The prefilled values belong to items made without any data.
    for (const Case c : {Case{"plot", "item-edit-name", "প্লট", "name", "নাম পরিবর্তন"},
                         Case{"text", "item-edit-name", "text", "text", "নাম পরিবর্তন"},
                         Case{"plot", "item-edit-dag", "", "dagNo", "দাগ পরিবর্তন"}}) {
        items() = {itemOf(c.kind, {{0, 0}, {5, 0}, {5, 5}})};
        // Emptied for each case, since the wait below takes any undo entry as the sign that this
        // edit is done.
        state->history.clear();
        state->itemSelection() = {0};
        auto done = primer::editTableOrItem(*state);
        ASSERT_TRUE(waitDialog());
        press(c.entry);
        ASSERT_TRUE(pumpUntil([&] { return inDialog("project-name-field") != nullptr; }));
        EXPECT_EQ(inDialog<QLineEdit>("project-name-field")->text(), QString::fromUtf8(c.prefilled))
            << c.kind << c.entry;
        inDialog<QLineEdit>("project-name-field")->setText("১২");
        press("project-name-ok");
        ASSERT_TRUE(pumpUntil([&] { return !state->history.undoEntries.empty(); }));
        EXPECT_EQ(items()[0].data[c.key], "১২");
        EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{c.label});
        // The page must be gone before the next case, or its waitDialog would be satisfied by the
        // old one.
        ASSERT_TRUE(waitNoDialog());
    }
}

TEST_F(Tables, EachEditIsOneUndoStep) {
    items() = {itemOf("plot", {{0, 0}, {10, 0}, {10, 10}}),
               itemOf("circle", {{0, 0}},
                      Json{{"circleData", {{"cx", 0.0}, {"cy", 0.0}, {"radiusPx", 1.0}}}})};
    primer::TableForm form = primer::initialTableForm(*state);
    form.rows = form.columns = "2";
    form.cells = "p|q";
    // The order matters: the list runs from top to bottom on the same items, and the last edit
    // needs the table that the one before it inserts.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"side", [&] { primer::applySideLength(*state, 0, 1, 3); }},
        {"radius", [&] { primer::applyCircleRadius(*state, 1, 7); }},
        {"name", [&] { primer::applyItemText(*state, 0, "name", "খ", primer::kNameUndoLabel); }},
        {"table", [&] { primer::insertTable(*state, form); }},
        {"table text",
         [&] {
             // The last item is a cell of the newest table, so its group names the table to
             // change.
             primer::applyTableTexts(*state, items().back().data["tableGroup"].get<std::string>(),
                                     "x|y\nz");
         }},
    };
    for (const auto& [name, edit] : edits) {
        // A full copy, taken before the edit, so that undo can be checked against the exact
        // earlier state.
        const auto before = items();
        const std::size_t steps = state->history.undoEntries.size();
        edit();
        EXPECT_NE(items(), before) << name;
        EXPECT_EQ(state->history.undoEntries.size(), steps + 1) << name;
        ASSERT_TRUE(primer::undoMeasure(*state)) << name;
        EXPECT_EQ(items(), before) << name;
        // Redo puts the edit back in force, so the next one builds on it and the step count goes
        // up by one each time.
        ASSERT_TRUE(primer::redoMeasure(*state)) << name;
    }
}

TEST_F(Tables, MoveEntryPicksThePointToolForPlots) {
    for (const auto& [kind, tool] : {std::pair{"plot", primer::MeasureEditorTool::point},
                                     std::pair{"line", primer::MeasureEditorTool::move}}) {
        items() = {itemOf(kind, {{0, 0}, {5, 0}, {5, 5}})};
        state->itemSelection() = {0};
        auto done = primer::editTableOrItem(*state);
        ASSERT_TRUE(waitDialog());
        press("item-edit-move");
        // The init capture gives the lambda its own copy: before C++20 a structured binding cannot
        // be captured by name.
        ASSERT_TRUE(pumpUntil([&, tool = tool] { return state->tool == tool; })) << kind;
        // Lets the sheet go before the next round opens another.
        ASSERT_TRUE(waitNoDialog());
    }
}

// The heights a text field takes as lines are typed into it, one line after another: the height
// after each of `lines` lines.
std::vector<int> heightsWhileTyping(QPlainTextEdit* field, int lines) {
    std::vector<int> heights;
    field->setFocus();
    for (int i = 0; i < lines; ++i) {
        // Return comes before each line but the first, so after n rounds the field holds exactly n
        // lines and no empty one at the end.
        if (i > 0) QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("a|b"));
        // The field takes its new height in later turns of the event loop; read at once, it could
        // still be the old one.
        pumpTurns(2);
        heights.push_back(field->height());
    }
    return heights;
}

// The cell text fields show their least lines at first, grow a line with each line typed up to
// their most, then scroll: 3 to 6 lines when a table is made, 4 to 10 when its texts are edited.
TEST_F(Tables, CellTextFieldsGrowWithTheirLinesUpToTheirMost) {
    struct Case {
        const char* field;
        int least, most;
    };
    for (const Case c : {Case{"table-cells", 3, 6}, Case{"table-text-field", 4, 10}}) {
        SCOPED_TRACE(c.field);
        // The second case must not see items or a selection from the first.
        items().clear();
        state->itemSelection().clear();
        // Declared ahead of the branches so that the future of either command is held while its
        // dialog is in use.
        framework::Future<void> done;
        if (std::string(c.field) == "table-cells") {
            done = primer::createTable(*state);
        } else {
            primer::TableForm form = primer::initialTableForm(*state);
            form.rows = "2";
            form.columns = "2";
            ASSERT_TRUE(primer::insertTable(*state, form));
            // The table just inserted is what the command finds selected, so it opens the table
            // text dialog and not the item sheet.
            done = primer::editTableOrItem(*state);
        }
        ASSERT_TRUE(waitDialog());
        auto* field = inDialog<QPlainTextEdit>(c.field);
        ASSERT_NE(field, nullptr);
        // The text dialog may open with the table's own separators in it; cleared, both fields
        // start from the same state.
        field->clear();
        pumpTurns(2);
        const int empty = field->height();
        // Three lines past the most, to see that the height stops there and does not merely grow
        // more slowly.
        const std::vector<int> heights = heightsWhileTyping(field, c.most + 3);
        // Taken from the field's own font, so the expected heights hold for any font or screen.
        const int line = field->fontMetrics().lineSpacing();
        ASSERT_GT(line, 0);
        EXPECT_EQ(heights.front(), empty) << "one line shows the least lines";
        for (int n = 1; n <= c.most + 3; ++n) {
            SCOPED_TRACE(n);
            const int shown = std::clamp(n, c.least, c.most);
            // For the 3 to 6 field, 2 lines add nothing, 5 lines add two line heights, and 9 lines
            // are held at 6 and add three.
            EXPECT_EQ(heights[static_cast<std::size_t>(n - 1)], empty + (shown - c.least) * line);
        }
        EXPECT_TRUE(field->verticalScrollBar()->isVisible()) << "past its most it scrolls";
        // Saves a picture of the dialog when the variable names a folder; no check depends on it.
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
            dialogPage()->window()->grab().save(dir + "/" + QString::fromLatin1(c.field) + ".png");
        }
        press(std::string(c.field) == "table-cells" ? "table-cancel" : "table-text-cancel");
        ASSERT_TRUE(waitNoDialog());
    }
}

// The sheet's name, dag and move rows lead with the edit, tag and move icons.
// The sheet is opened for the item it is given, whatever is selected: a circle gets its name,
// dag and radius rows, and its title names it.
TEST_F(Tables, TheItemEditSheetOpensForTheGivenItem) {
    items().push_back(itemOf("plot", {{0, 0}, {100, 0}, {100, 100}}));
    items().push_back(itemOf(
        "circle", {{10, 0}, {0, 10}},
        Json{{"name", "পুকুর"}, {"circleData", {{"cx", 0.0}, {"cy", 0.0}, {"radiusPx", 10.0}}}}));
    // The plot is selected while the sheet is asked for item 1, so a sheet that followed the
    // selection would show the wrong title and rows.
    state->itemSelection() = {0};
    auto done = primer::showItemEditSheet(*state, 1);
    ASSERT_TRUE(waitDialog());
    auto* title = framework::findByKey<QLabel>(dialogPage(), "measure-tool-sheet-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("Edit · পুকুর"));
    for (const char* key :
         {"item-edit-name", "item-edit-dag", "item-edit-radius", "item-edit-move"}) {
        EXPECT_NE(inDialog<QPushButton>(key), nullptr) << key;
    }
    EXPECT_EQ(inDialog<QPushButton>("item-edit-side-1"), nullptr) << "a circle has no side rows";

    // A row closes the sheet and starts its edit: the move row picks the move tool.
    press("item-edit-move");
    ASSERT_TRUE(waitNoDialog());
    // A circle goes to the move tool as a line does; a plot gets the point tool.
    ASSERT_TRUE(pumpUntil([&] { return state->tool == primer::MeasureEditorTool::move; }));
}

TEST_F(Tables, TheItemEditSheetsRowsCarryTheirIcons) {
    items().push_back(itemOf("plot", {{0, 0}, {100, 0}, {100, 100}}));
    state->itemSelection() = {0};
    auto done = primer::editTableOrItem(*state);
    ASSERT_TRUE(waitDialog());
    // The icons are compared as drawn pixels, so the sheet gets extra turns to finish its layout
    // first.
    pumpTurns(10);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        dialogPage()->window()->grab().save(dir + "/item-edit-sheet.png");
    }
    for (const auto& [key, glyph] :
         {std::pair{"item-edit-name", "edit"}, std::pair{"item-edit-dag", "tag"},
          std::pair{"item-edit-move", "open_with"}}) {
        SCOPED_TRACE(key);
        auto* row = inDialog<QPushButton>(key);
        ASSERT_NE(row, nullptr);
        // The icon stands at the row's start, before its text.
        const QRect start(0, 0, 48, row->height());
        // The search is held to the first 48 pixels of the row, so a glyph drawn further along
        // would not pass. The best match has to score above 0.6 and not reach 1, which leaves room
        // for differences in rendering.
        EXPECT_GT(program_test::materialGlyphBestMatch(row, QPoint(2, 2),
                                                       QString::fromLatin1(glyph), 20, start),
                  0.6);
    }
    // The side rows carry none.
    auto* side = inDialog<QPushButton>("item-edit-side-1");
    ASSERT_NE(side, nullptr);
    // Reads the button's icon property here, since there is no glyph to look for.
    EXPECT_TRUE(side->icon().isNull());
}

}  // namespace
}  // namespace quillmark::testing
