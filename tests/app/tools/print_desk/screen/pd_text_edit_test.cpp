// Editing texts and plot-table cells in place: the cell under a tap, the setters with their undo
// steps and the copy in the drawing's own plot table, and the text dialog.
#include "tools/print_desk/screen/pd_text_edit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <numeric>

#include "export/print_page/render/pd_plot_table.h"
#include "framework/keys.h"
#include "pd_actions_support.h"
#include "tests/app/tools/print_desk/screen/pd_controller_fixture.h"
#include "tools/print_desk/print_page_names.h"

namespace pdacttest {
namespace {

// Edits small pages of JSON elements through the setters under test, then compares the elements,
// the undo depth and the revision counter. The table "t1" built here has a first row that names
// the drawing "d1" and its row index 1, so an edit of that row should also show up in "d1" when
// the page has one; its second row names no owner. Setter tests commit the page first, which makes
// the undo steps counted afterwards those of the edits. The dialog tests open a real dialog over
// the fixture's window, click in it and pump the event loop until its answer arrives.
PdJson plotTable(double rotation = 0) {
    PdJson t = element("t1", "table", "body", 100, 500, 300, 80);
    t["rotation"] = rotation;
    t["rows"] = PdJson::array({
        {{"serial", "১"},
         {"dag", "101"},
         {"area", "5"},
         {"_libraryOwnerId", "d1"},
         {"_libraryRowIndex", 1}},
        {{"serial", "২"}, {"dag", "102"}, {"area", "6"}},
    });
    return t;
}

// The page point of a point given in the table's own frame.
PdPoint onPage(const PdElement& table, PdPoint local) {
    // The table turns about its centre, so the offset from there is rotated and added back. At 90
    // degrees an offset of (100, 0) becomes (0, 100), which is downwards because y grows down the
    // page.
    const PdPoint c = table.center();
    const double a = table.rotation() * std::numbers::pi / 180;
    const double dx = local.x - c.x;
    const double dy = local.y - c.y;
    return {c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
}

class PdTextEditTest : public ControllerFixture {};

TEST_F(PdTextEditTest, TheCellUnderATapFollowsTheBandsAndTheColumnShares) {
    // The same local points are tried upright and turned, so the hit test has to undo the rotation
    // before it compares bands and columns.
    for (const double rotation : {0.0, 90.0}) {
        SCOPED_TRACE(rotation);
        const PdElement table(plotTable(rotation));
        const std::vector<double> bands = plotTableRowHeights(table);
        // One band for the header and one for each of the two rows. The test stops here on another
        // count, because bands[2] is read below.
        ASSERT_EQ(bands.size(), 3u);
        const double headerMid = 500 + bands[0] / 2;
        const double row0Mid = 500 + bands[0] + bands[1] / 2;
        const double row1Mid = 500 + bands[0] + bands[1] + bands[2] / 2;
        // One unit past the summed bands rather than past the box height, so the point is below
        // the last row whatever heights the bands have.
        const double below = 500 + std::accumulate(bands.begin(), bands.end(), 0.0) + 1;
        const auto at = [&](double share, double y) {
            return plotTableCellAt(table, onPage(table, {100 + 300 * share, y}));
        };
        // Each pair of shares closes in on a column border: 0.17 and 0.18 are x = 151 and 154, and
        // 0.49 and 0.50 are x = 247 and 250. The point at exactly half the width already belongs
        // to "area".
        EXPECT_EQ(at(0.17, row0Mid), (PdTableCell{0, "serial"}));
        EXPECT_EQ(at(0.18, row0Mid), (PdTableCell{0, "dag"}));
        EXPECT_EQ(at(0.49, row1Mid), (PdTableCell{1, "dag"}));
        EXPECT_EQ(at(0.50, row1Mid), (PdTableCell{1, "area"}));
        // The header answers with row -1 but still names its column.
        EXPECT_EQ(at(0.30, headerMid), (PdTableCell{-1, "dag"}));
        EXPECT_EQ(at(0.30, below), std::nullopt);
        EXPECT_EQ(at(0.30, 499), std::nullopt);
    }
}

TEST_F(PdTextEditTest, ACellEditIsTrimmedAndWrittenToTheDrawingsOwnRowInOneUndoStep) {
    PdJson drawing = element("d1", "drawing", "body");
    // Index 1 is the row that the table's first row points at. The row at index 0 is there to show
    // that its neighbour stays untouched.
    drawing["plotTable"] = {{"columns", {"a", "b", "c"}},
                            {"rows", PdJson::array({{{"dag", "100"}}, {{"dag", "101"}}})}};
    add(drawing);
    add(plotTable());
    controller->commit();
    later();
    // Taken after the commit, so it is the state that two undos must bring back.
    const PdJson before = controller->snapshot();

    // Blanks and the line break around the value go, while the Bengali digits stay as typed.
    setTableCell(*controller, "t1", 0, "dag", "  ২০৫ \n");
    EXPECT_EQ(find("t1")->at("rows")[0]["dag"], "২০৫");
    EXPECT_EQ(find("d1")->at("plotTable")["rows"][1]["dag"], "২০৫");
    EXPECT_EQ(find("d1")->at("plotTable")["rows"][0]["dag"], "100");
    // The depth rises by one although two elements changed, so a single undo takes back both the
    // page's cell and the drawing's copy.
    EXPECT_EQ(controller->undoDepth(), 2u);

    // A row the user added names no drawing: only the page changes, and it still commits.
    later();
    setTableCell(*controller, "t1", 1, "area", " 7 ");
    EXPECT_EQ(find("t1")->at("rows")[1]["area"], "7");
    EXPECT_EQ(controller->undoDepth(), 3u);

    // Out of range and vanished tables do nothing.
    const int revision = controller->revision;
    // With two rows, index 2 is the first one past the end.
    setTableCell(*controller, "t1", 2, "area", "x");
    // This is the row number the hit test gives for the header, so passing a header tap on to the
    // setter changes nothing.
    setTableCell(*controller, "t1", -1, "area", "x");
    setTableCell(*controller, "gone", 0, "area", "x");
    EXPECT_EQ(controller->revision, revision);

    // Two undos match the two accepted edits. Had a refused edit left a step of its own, the
    // second undo would stop short of `before`.
    controller->undo();
    controller->undo();
    EXPECT_TRUE(deepEqualsJson(controller->snapshot(), before));
}

TEST_F(PdTextEditTest, OwnerIndexOutsideTheDrawingsRowsIsSkipped) {
    PdJson drawing = element("d1", "drawing", "body");
    drawing["plotTable"] = {{"rows", PdJson::array({{{"dag", "100"}}})}};
    add(drawing);
    add(plotTable());  // row 0 points at index 1, which the drawing does not have
    controller->commit();
    setTableCell(*controller, "t1", 0, "dag", "9");
    EXPECT_EQ(find("t1")->at("rows")[0]["dag"], "9");
    // The size is checked along with the value, to catch a write that would pad the array up to
    // index 1.
    EXPECT_EQ(find("d1")->at("plotTable")["rows"].size(), 1u);
    EXPECT_EQ(find("d1")->at("plotTable")["rows"][0]["dag"], "100");
}

TEST_F(PdTextEditTest, TextIsStoredAsTypedAndEachApplyIsItsOwnUndoStep) {
    add(element("t", "text", "body"));
    controller->commit();
    later();
    // Unlike a table cell, a text element keeps its outer blanks.
    setElementText(*controller, "t", "  প্রথম  ");
    EXPECT_EQ(find("t")->at("text"), "  প্রথম  ");
    setElementText(*controller, "t", "");
    EXPECT_EQ(find("t")->at("text"), "");
    // The commit and the two edits make three. The edits follow each other directly and still
    // don't merge, so the undo below takes back only the clearing.
    EXPECT_EQ(controller->undoDepth(), 3u);
    controller->undo();
    EXPECT_EQ(find("t")->at("text"), "  প্রথম  ");
    const int revision = controller->revision;
    setElementText(*controller, "gone", "x");
    EXPECT_EQ(controller->revision, revision);
}

TEST_F(PdTextEditTest, TitlesAndTheTestsForTablesOfADrawing) {
    PdJson note = element("n", "text", "body");
    // This flag selects the longer title; the header text below goes without it and gets the plain
    // one.
    note["bodyAnnotation"] = true;
    EXPECT_EQ(textEditTitle(PdElement(note)), QStringLiteral("নির্বাচিত টেক্সট সম্পাদনা"));
    EXPECT_EQ(textEditTitle(PdElement(element("h", "text", "header"))),
              QStringLiteral("লেখা সম্পাদনা"));

    PdJson d = element("d1", "drawing", "body");
    d["tableElementId"] = "t1";
    const PdElement drawing(d);
    // Both the id and the type have to fit: a text element with the same id "t1" is turned down on
    // the next line.
    EXPECT_TRUE(isTableOf(PdElement(plotTable()), drawing));
    EXPECT_FALSE(isTableOf(PdElement(element("t1", "text", "body")), drawing));
    EXPECT_TRUE(isRowOwnedBy(PdJson{{"_libraryOwnerId", "d1"}}, drawing));
    EXPECT_FALSE(isRowOwnedBy(PdJson{{"_libraryOwnerId", "d2"}}, drawing));
    // A row without an owner id belongs to no drawing and is answered with false.
    EXPECT_FALSE(isRowOwnedBy(PdJson{{"dag", "1"}}, drawing));
}

// The text dialog over a window of its own, answered through its buttons and its backdrop.
class PdTextDialogTest : public pdtest::PdControllerFixture {
  protected:
    // Opens the dialog, lets `act` work on it, then presses `button` (or taps beside the dialog
    // when `button` is empty); answers what the dialog answered.
    std::optional<std::optional<QString>> answer(const QString& title, const QString& initial,
                                                 bool multiLine, const char* button,
                                                 const std::function<void(QWidget*)>& act = {}) {
        // The outer optional tells whether the dialog answered at all, the inner one whether it
        // answered with a text. A cancelled dialog therefore gives a filled outer optional around
        // an empty inner one.
        std::optional<std::optional<QString>> got;
        (void)showTextEditDialog(anchor, title, initial, multiLine)
            .then([&got](const std::optional<QString>& text) { got = text; });
        QWidget* dialog = nullptr;
        // If the dialog never appears, the empty outer optional is returned, which equals none of
        // the expected values.
        if (!pumpUntil([&] { return (dialog = key("pd-text-edit")) != nullptr; })) return got;
        pumpTurns();
        if (act) act(dialog);
        if (button && *button) {
            auto* b =
                quillmark::framework::findByKey<QPushButton>(dialog, QString::fromUtf8(button));
            EXPECT_NE(b, nullptr);
            if (b) b->click();
        } else {
            // A tap in the window's corner, beside the dialog, on whatever lies there.
            const QPoint corner(4, 4);
            // childAt() gives null where no child widget lies, and then the window itself takes
            // the click.
            QWidget* under = window->childAt(corner);
            if (!under) under = window.get();
            // QTest expects the position in the clicked widget's own coordinates, hence the
            // mapping from the window.
            QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier,
                              under->mapFrom(window.get(), corner));
        }
        pumpUntil([&] { return got.has_value(); });
        return got;
    }
};

TEST_F(PdTextDialogTest, TheDialogAnswersTheFieldAsItStandsOrNoneWhenCancelled) {
    EXPECT_EQ(answer("লেখা সম্পাদনা", "  রাখা  ", true, "pd-text-edit-apply"),
              std::optional<std::optional<QString>>(QString("  রাখা  ")));

    // A cleared field answers with an empty text, not with none, so a caller can tell emptying
    // from cancelling.
    EXPECT_EQ(answer("t", "something", true, "pd-text-edit-apply",
                     [](QWidget* dialog) {
                         auto* edit = quillmark::framework::findByKey<QPlainTextEdit>(
                             dialog, QStringLiteral("pd-text-edit-field"));
                         ASSERT_NE(edit, nullptr);
                         edit->setPlainText("");
                     }),
              std::optional<std::optional<QString>>(QString("")));

    QString title;
    EXPECT_EQ(answer("ছক সম্পাদনা", "5", false, "pd-text-edit-cancel",
                     [&title](QWidget* dialog) {
                         auto* line = quillmark::framework::findByKey<QLineEdit>(
                             dialog, QStringLiteral("pd-text-edit-field"));
                         ASSERT_NE(line, nullptr);  // one line for table cells
                         line->setText("changed");
                         // Read while the dialog is still open, because the check runs after it
                         // has answered.
                         title = quillmark::framework::findByKey<QLabel>(
                                     dialog, QStringLiteral("pd-text-edit-title"))
                                     ->text();
                     }),
              std::optional<std::optional<QString>>(std::optional<QString>()));
    EXPECT_EQ(title, QStringLiteral("ছক সম্পাদনা"));
}

// A tap beside the dialog closes it and answers none, whatever was typed.
TEST_F(PdTextDialogTest, ATapBesideTheDialogClosesItWithoutAnAnswer) {
    EXPECT_EQ(answer("লেখা সম্পাদনা", "আগের", true, "",
                     [](QWidget* dialog) {
                         auto* edit = quillmark::framework::findByKey<QPlainTextEdit>(
                             dialog, QStringLiteral("pd-text-edit-field"));
                         ASSERT_NE(edit, nullptr);
                         edit->setPlainText("নতুন");
                     }),
              std::optional<std::optional<QString>>(std::optional<QString>()));
    // The answer may come before the widget is gone, so its disappearance is waited for
    // separately.
    EXPECT_TRUE(pumpUntil([&] { return key("pd-text-edit") == nullptr; }));
}

}  // namespace
}  // namespace pdacttest
