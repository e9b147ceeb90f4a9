// A sheet on screen: the anchored panel with its title, lines and rows, a keep-open step that
// leaves the panel (and the title and lines it opened with) in place, a row that closes it first;
// and the long press on the real canvas, which shows the sheet's title, lines and rows in the
// canvas menu.

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "freeform/canvas/canvas_gesture_recognizer.h"
#include "freeform/sheets/manual_diagonal_sheet.h"
#include "sheets_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::ObjectSheet;

// Shows sheets through the real presenter, the menu conversion and a timed mouse press. The
// navigator's route count tells whether a panel is open: 2 with the panel over the home page, 1
// once it has closed. Lookups go by widget key and pump the event loop, because panels come and go
// through it.
class SheetPanelTest : public SheetsFixture {
  protected:
    // The corners get the ids P0 to P3, and diag_0_2 joins (0, 0) to (40, 30), so its middle is
    // (20, 15). The pan of 10 keeps plan and screen positions from matching by accident.
    void loadMeasuring(bool manual) {
        freeform::ProjectDocument document;
        int i = 0;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 30.0}, {0.0, 30.0}})
            document.points.push_back(vertex(x, y, "P" + std::to_string(i++)));
        document.measurementMethod = "diagonal";
        document.diagonalEntryMode = manual ? "manual" : "pattern";
        if (manual) document.manualDiagonalIds = {"diag_0_2"};
        document.manualDiagonalConfirmed = false;
        ws().loadDocument(std::move(document), FreeformWorkflow::inputting);
        setZoom(4, 10, 10);
    }
    // The wait's own result is dropped, so callers check the pointer, which is null when the last
    // lookup found no panel.
    QWidget* panel() {
        QWidget* found = nullptr;
        pumpUntil([&] {
            found = framework::findByKey<QWidget>(window.get(), "workspace-menu-panel");
            return found && found->isVisible();
        });
        return found;
    }
    // Info lines are recognised by having no object name; the title label carries a key and is
    // left out.
    std::vector<QString> infoTexts(QWidget* root) {
        std::vector<QString> texts;
        for (auto* label : root->findChildren<QLabel*>()) {
            if (label->objectName().isEmpty() && label->isVisible()) texts.push_back(label->text());
        }
        return texts;
    }
};

TEST_F(SheetPanelTest, KeepOpenStepsLeaveThePanelAsItOpened) {
    loadMeasuring(false);
    ObjectSheet sheet;
    sheet.title = "শিরোনাম";
    sheet.infoLines = {"প্রথম লাইন"};
    int steps = 0;
    int closes = 0;
    freeform::SheetAction step;
    step.label = "ধাপ";
    step.key = "test-step";
    step.keepOpen = true;
    step.action = [&](QWidget* context) {
        ++steps;
        EXPECT_EQ(context, canvas);
    };
    freeform::SheetAction close;
    close.label = "বন্ধ";
    close.key = "test-close";
    close.destructive = true;
    close.action = [&](QWidget*) { ++closes; };
    sheet.actions = {step, close};

    (void)freeform::presentObjectSheet(canvas, ws(), sheet, freeform::CanvasPoint{100, 80});
    QWidget* shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(framework::findByKey<QLabel>(shown, "workspace-menu-title")->text(),
              QStringLiteral("শিরোনাম"));
    // The second click proves that the row still works after the first. The row is looked up again
    // each round, but inside the same panel widget, so replacing the panel would fail the test.
    for (int i = 0; i < 2; ++i) {
        auto* row = framework::findByKey<QAbstractButton>(shown, "test-step");
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        pumpTurns();
    }
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(nav->routeCount(), 2);
    EXPECT_EQ(framework::findByKey<QLabel>(shown, "workspace-menu-title")->text(),
              QStringLiteral("শিরোনাম"));
    EXPECT_EQ(infoTexts(shown), std::vector<QString>{QStringLiteral("প্রথম লাইন")});

    auto* closeRow = framework::findByKey<QAbstractButton>(shown, "test-close");
    ASSERT_NE(closeRow, nullptr);
    QTest::mouseClick(closeRow, Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(closes, 1);
    // The action has already run by now, while the route may need more turns to go, hence a wait
    // instead of a plain check.
    EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
}

TEST_F(SheetPanelTest, TheCanvasMenuCarriesTitleLinesAndRows) {
    ObjectSheet sheet;
    sheet.title = "Corner angle";
    sheet.infoLines = {"৯০.০°", "সবুজ grip ধরে corner সরান"};
    freeform::SheetAction remove;
    remove.label = "Point ডিলিট করুন";
    remove.key = "mouza-point-delete";
    remove.icon = freeform::MenuGlyph::remove;
    remove.destructive = true;
    sheet.actions = {remove};
    // Title and info lines are joined with " · " into the single menu title, the key becomes the
    // id, and destructive becomes danger.
    const freeform::CanvasMenu menu = freeform::canvasMenuOf(sheet);
    EXPECT_EQ(menu.title, "Corner angle · ৯০.০° · সবুজ grip ধরে corner সরান");
    ASSERT_EQ(menu.actions.size(), 1u);
    EXPECT_EQ(menu.actions[0].id, "mouza-point-delete");
    EXPECT_EQ(menu.actions[0].label, "Point ডিলিট করুন");
    EXPECT_EQ(menu.actions[0].icon, "remove");
    EXPECT_TRUE(menu.actions[0].danger);
    // A sheet without a title opens its menu with its lines.
    ObjectSheet untitled;
    // With no title the text starts at the first line, without a leading separator.
    untitled.infoLines = {"Label ধরে টেনে প্রয়োজনমতো সরানো যাবে।"};
    EXPECT_EQ(freeform::canvasMenuOf(untitled).title, "Label ধরে টেনে প্রয়োজনমতো সরানো যাবে।");
}

TEST_F(SheetPanelTest, ALongPressOnTheCanvasOpensTheSheetPanel) {
    loadMeasuring(true);
    // With zoom 4 and pan 10 this gives (20 * 4 + 10, 15 * 4 + 10) = (90, 70) in canvas pixels.
    const double zoom = ws().zoom();
    // The middle of the hand-picked diagonal, on the screen.
    const QPoint at(static_cast<int>(20 * zoom + ws().panX()),
                    static_cast<int>(15 * zoom + ws().panY()));
    // The button stays down while the loop is pumped, since the long press only counts as one
    // while held; the release follows once the panel is up.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
    QWidget* shown = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        shown = panel();
        return shown != nullptr;
    }));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
    pumpTurns();
    // The sheet, not the plain popup menu.
    EXPECT_EQ(canvas->openMenu(), nullptr);
    auto* remove = framework::findByKey<QAbstractButton>(shown, "manual-diagonal-delete");
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    pumpTurns();
    // One click empties the list, so the row deletes without asking first.
    EXPECT_TRUE(ws().document().manualDiagonalIds.empty());
    EXPECT_EQ(lastToast(), "কর্ণ মুছে দেওয়া হয়েছে—Undo করলে ফেরত আসবে।");
    EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
}

}  // namespace
}  // namespace quillmark::testing
