// The sheet list of Map Splice: the top sheet first with its state line, the drawing order changed
// by a drop, visibility and lock flipped from a row, each change one undo step; the jump to a
// sheet; the overlap switch beside it is no undo step.
#include "tools/map_splice/map_splice_sheet_list.h"

#include <QListWidget>
#include <algorithm>

#include "tests/app/tools/map_splice/map_splice_rest_fixture.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_tool_header.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSpliceSheetListTest : public MapSpliceRestFixture {
  protected:
    // Sheets 1 (reference) and 2 (joined) with images, 3 without, in that project order.
    SpliceWorkspace& threeSheets() {
        SpliceWorkspace& s = workspace();
        s.updateProject([](SpliceProject& p) {
            p.findSheet(2)->joined = true;
            SpliceSheetLayer third;
            third.id = 3;
            third.name = "তৃতীয়";
            third.color = 0xFF22C55Eu;
            p.maps.push_back(third);
            p.nextId = 4;
        });
        pumpTurns();
        // Whatever the loads left open (their scale questions) stays below the list.
        base = nav->routeCount();
        return s;
    }
    QListWidget* openList() {
        click("splice-rail-sheet-list");
        return waitForDialogControl<QListWidget>("spl-sheet-list-rows");
    }
    std::vector<std::int64_t> rowIds(QListWidget* list) {
        std::vector<std::int64_t> ids;
        for (int i = 0; i < list->count(); ++i) {
            ids.push_back(list->item(i)->data(Qt::UserRole).toLongLong());
            // The row shown is the one of that sheet.
            QWidget* row = list->itemWidget(list->item(i));
            EXPECT_TRUE(row &&
                        row->objectName() == QStringLiteral("spl-sheet-row-%1").arg(ids.back()));
        }
        return ids;
    }
    std::vector<std::int64_t> projectIds() {
        std::vector<std::int64_t> ids;
        for (const SpliceSheetLayer& sheet : state->project().maps) ids.push_back(sheet.id);
        return ids;
    }
    QPushButton* rowButton(const char* part, std::int64_t id) {
        return waitForDialogControl<QPushButton>(
            (std::string("spl-sheet-row-") + part + std::to_string(id)).c_str());
    }
    void tapRow(const char* part, std::int64_t id) {
        QPushButton* button = rowButton(part, id);
        ASSERT_NE(button, nullptr) << part << id;
        QTest::mouseClick(button, Qt::LeftButton);
        pumpTurns();
    }
    void closeList() {
        auto* close = waitForDialogControl<QPushButton>("spl-sheet-list-close");
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == base; }));
        pumpTurns();
    }
    int base = 1;
    // A drop as the list reports it: the row at `from` moved before the row at `before`.
    void drop(QListWidget* list, int from, int before) {
        ASSERT_TRUE(list->model()->moveRow(QModelIndex(), from, QModelIndex(), before));
        pumpTurns();
    }
};

TEST_F(MapSpliceSheetListTest, RowsShowTheTopSheetFirstWithItsState) {
    threeSheets();
    QListWidget* list = openList();
    ASSERT_NE(list, nullptr);
    auto* title = waitForDialogControl<QLabel>("spl-sheet-list-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u(kSheetListTitle));
    EXPECT_EQ(rowIds(list), (std::vector<std::int64_t>{3, 2, 1}));
    struct Case {
        std::int64_t id;
        const char* state;
        bool canFocus;
    };
    const Case cases[] = {{3, "আপলোড", false}, {2, "জয়েন্ট হয়েছে", true}, {1, "রেফারেন্স", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* line =
            waitForDialogControl<QLabel>(("spl-sheet-row-state-" + std::to_string(c.id)).c_str());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), u(c.state));
        QPushButton* focus = rowButton("focus-", c.id);
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->isEnabled(), c.canFocus);
        EXPECT_EQ(focus->toolTip(), u("এই সিটে যান"));
    }
    // The close button closes the list and changes nothing.
    const std::string before = state->project().toJsonText();
    auto* close = waitForDialogControl<QPushButton>("spl-sheet-list-close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), u("বন্ধ করুন"));
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == base; }));
    EXPECT_EQ(state->project().toJsonText(), before);
}

TEST_F(MapSpliceSheetListTest, ADropChangesTheDrawingOrderAsOneUndoStep) {
    threeSheets();
    QListWidget* list = openList();
    ASSERT_NE(list, nullptr);
    const std::size_t steps = state->undoStack().size();

    // The top row dragged below the last: the top sheet becomes the lowest.
    drop(list, 0, 3);
    EXPECT_EQ(projectIds(), (std::vector<std::int64_t>{3, 1, 2}));
    list = waitForDialogControl<QListWidget>("spl-sheet-list-rows");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowIds(list), (std::vector<std::int64_t>{2, 1, 3}));
    EXPECT_EQ(state->undoStack().size(), steps + 1);

    // The bottom row dragged to the top: that sheet is drawn last, on top.
    drop(list, 2, 0);
    EXPECT_EQ(projectIds(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(rowIds(list), (std::vector<std::int64_t>{3, 2, 1}));
    // A middle row one place up.
    drop(list, 1, 0);
    EXPECT_EQ(projectIds(), (std::vector<std::int64_t>{1, 3, 2}));
    EXPECT_EQ(state->undoStack().size(), steps + 3);

    closeList();
    state->undo();
    pumpTurns();
    EXPECT_EQ(projectIds(), (std::vector<std::int64_t>{1, 2, 3}));
    state->undo();
    pumpTurns();
    EXPECT_EQ(projectIds(), (std::vector<std::int64_t>{3, 1, 2}));
    state->undo();
    pumpTurns();
    EXPECT_EQ(projectIds(), (std::vector<std::int64_t>{1, 2, 3}));
    state->redo();
    pumpTurns();
    EXPECT_EQ(projectIds(), (std::vector<std::int64_t>{3, 1, 2}));
    // The images stay with their sheets across the history.
    EXPECT_TRUE(state->project().findSheet(1)->source);
    EXPECT_TRUE(state->project().findSheet(2)->source);
}

TEST_F(MapSpliceSheetListTest, VisibilityAndLockFlipFromTheRowAndUndoOneByOne) {
    threeSheets();
    ASSERT_NE(openList(), nullptr);
    const std::size_t steps = state->undoStack().size();
    const std::optional<SheetRect> bothShown = exportRegion(state->project(), false);

    QPushButton* eye = rowButton("visible-", 2);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->toolTip(), u("লুকান"));
    tapRow("visible-", 2);
    EXPECT_FALSE(state->project().findSheet(2)->visible);
    EXPECT_EQ(rowButton("visible-", 2)->toolTip(), u("দেখান"));

    QPushButton* lock = rowButton("lock-", 1);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->toolTip(), u("সিট লক করুন"));
    tapRow("lock-", 1);
    EXPECT_TRUE(state->project().findSheet(1)->locked);
    EXPECT_EQ(rowButton("lock-", 1)->toolTip(), u("সিট আনলক করুন"));
    EXPECT_EQ(state->undoStack().size(), steps + 2);

    // Hiding sheet 2 alone leaves the region of sheet 1 for the exports.
    state->updateProject([](SpliceProject& p) { p.findSheet(2)->center = {400, 50}; });
    pumpTurns();
    const std::optional<SheetRect> oneShown = exportRegion(state->project(), false);
    ASSERT_TRUE(oneShown && bothShown);
    EXPECT_DOUBLE_EQ(oneShown->right, 200);

    closeList();
    // The overlap switch is no undo step.
    click("splice-rail-overlap");
    EXPECT_TRUE(state->project().overlapPreview);
    EXPECT_EQ(state->undoStack().size(), steps + 2);

    state->undo();
    pumpTurns();
    EXPECT_FALSE(state->project().findSheet(1)->locked);
    EXPECT_FALSE(state->project().findSheet(2)->visible);
    state->undo();
    pumpTurns();
    EXPECT_TRUE(state->project().findSheet(2)->visible);
    EXPECT_EQ(state->undoStack().size(), steps);
}

TEST_F(MapSpliceSheetListTest, TheJumpClosesTheListSelectsAndFramesTheSheet) {
    threeSheets();
    state->updateProject([](SpliceProject& p) {
        p.findSheet(2)->center = {1500, 900};
        p.selectedId = 1;
        p.bound = true;
    });
    pumpTurns();
    const double zoomBefore = state->project().zoom;
    const std::size_t steps = state->undoStack().size();
    ASSERT_NE(openList(), nullptr);
    tapRow("focus-", 2);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == base; }));
    EXPECT_EQ(state->project().selectedId, 2);
    EXPECT_FALSE(state->project().bound);
    // Sheet 2 now lies inside the canvas, framed alone.
    const SheetPoint centre = onScreen({1500, 900});
    EXPECT_GT(centre.x, 0);
    EXPECT_LT(centre.x, state->canvasSize().width());
    EXPECT_GT(centre.y, 0);
    EXPECT_LT(centre.y, state->canvasSize().height());
    const double zoomAfter = state->project().zoom;
    EXPECT_NE(zoomAfter, zoomBefore);
    state->zoomToSheets(std::vector<std::int64_t>{2});
    EXPECT_DOUBLE_EQ(state->project().zoom, zoomAfter);
    // The jump is no undo step.
    EXPECT_EQ(state->undoStack().size(), steps);
}

TEST_F(MapSpliceSheetListTest, ThePageMenuOpensTheSameList) {
    threeSheets();
    const std::vector<ToolbarMenuEntry> entries = sheetToolMenuEntries(*state);
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const ToolbarMenuEntry& e) {
        return e.key == QStringLiteral("splice-menu-sheet-list");
    });
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->label, QString::fromUtf8("সিট তালিকা ও ক্রম"));
    entry->action();
    QListWidget* list = waitForDialogControl<QListWidget>("spl-sheet-list-rows");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowIds(list), (std::vector<std::int64_t>{3, 2, 1}));
    closeList();
}

}  // namespace
}  // namespace quillmark::sheets
