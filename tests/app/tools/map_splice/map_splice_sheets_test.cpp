// Map Splice's sheet panel: the two groups of cards with their status, selecting and locking a
// sheet, and deleting a sheet through its confirmation.
#include <QComboBox>
#include <QLineEdit>

#include "map_splice_fixture.h"
#include "shell/common/bengali_text.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// The helpers search the screen afresh on each call and keep no pointer, so they still answer
// correctly after a project change has replaced or removed a card.
class MapSpliceSheetsTest : public MapSpliceFixture {
  protected:
    // The key ends in the sheet's id, which counts from 1, while the tests index maps from 0: card
    // 2 belongs to maps[1]. A card that is not on the screen gives nullptr.
    QPushButton* card(std::int64_t id) {
        return framework::findByKey<QPushButton>(screen,
                                                 QStringLiteral("splice-sheet-card-%1").arg(id));
    }
    // A missing label gives a text that matches no expected status, so the comparison fails
    // readably instead of dereferencing null.
    QString status(std::int64_t id) {
        auto* label =
            framework::findByKey<QLabel>(screen, QStringLiteral("splice-sheet-status-%1").arg(id));
        return label ? label->text() : QStringLiteral("(none)");
    }
    QWidget* group(const char* key) { return framework::findByKey<QWidget>(screen, key); }
};

TEST_F(MapSpliceSheetsTest, CardsStandInTheirGroupsWithTheirStatus) {
    SpliceWorkspace& s = openStarted();
    QWidget* reference = group("splice-sheet-group-reference");
    QWidget* others = group("splice-sheet-group-others");
    // The lookups below search inside these two widgets, so the test must stop here if either is
    // missing.
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(others, nullptr);
    EXPECT_NE(framework::findByKey<QWidget>(reference, "splice-sheet-card-1"), nullptr);
    // Searching from the group instead of the whole screen is what proves containment; the null
    // result rules out a card 2 in the reference group.
    EXPECT_EQ(framework::findByKey<QWidget>(reference, "splice-sheet-card-2"), nullptr);
    EXPECT_NE(framework::findByKey<QWidget>(others, "splice-sheet-card-2"), nullptr);
    // The file test comes before the role test.
    EXPECT_EQ(status(1), QString::fromUtf8("আপলোড"));
    // Neither sheet has a file yet, so both ask for an upload although sheet 1 is the reference.
    // The role decides the text only once a file is loaded.
    EXPECT_EQ(status(2), QString::fromUtf8("আপলোড"));
    EXPECT_TRUE(card(1)->isChecked());

    load(1, "one.png", 1);
    load(2, "two.png", 2);
    EXPECT_EQ(status(1), QString::fromUtf8("রেফারেন্স"));
    EXPECT_EQ(status(2), QString::fromUtf8("জয়েন্ট বাকি"));

    // A cropped and hidden sheet shows both small marks.
    s.updateProject([](SpliceProject& p) {
        p.maps[1].visible = false;
        p.maps[1].masks.push_back({"keep", {{0, 0}, {10, 0}, {10, 10}}, 0});
    });
    // The panel follows the changed project only after the event loop has turned, so the marks are
    // looked up after this.
    pumpTurns();
    EXPECT_NE(framework::findByKey<QWidget>(screen, "splice-sheet-cropped-2"), nullptr);
    EXPECT_NE(framework::findByKey<QWidget>(screen, "splice-sheet-hidden-2"), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "splice-sheet-hidden-1"), nullptr);
}

TEST_F(MapSpliceSheetsTest, TappingAnotherCardSelectsItAndClearsTheBond) {
    SpliceWorkspace& s = openStarted();
    // The bond is set directly so that the tap has something to clear. This way of changing the
    // project leaves no undo step, which the check for an empty stack below relies on.
    s.updateProject([](SpliceProject& p) { p.bound = true; });
    pumpTurns();
    QTest::mouseClick(card(2), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(s.project().selectedId, 2);
    EXPECT_FALSE(s.project().bound);
    EXPECT_TRUE(s.undoStack().empty());

    // A second tap on the selected empty sheet opens its upload.
    nextPick = fileNamed("two.png", 2);
    // The same click that selected the sheet before now leads to the file choice, because sheet 2
    // is already selected and has no source. The pick has to be prepared before the click, and the
    // source arrives later, hence the wait.
    QTest::mouseClick(card(2), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return s.project().maps[1].source.has_value(); }));
    EXPECT_EQ(s.project().maps[1].source->filename, "two.png");
    EXPECT_EQ(s.project().maps[1].dpiSource, RescDpiSource::defaulted);
}

TEST_F(MapSpliceSheetsTest, AFileOfAnotherKindIsRefused) {
    SpliceWorkspace& s = openStarted();
    nextPick = fileNamed("notes.txt");
    auto done = s.uploadSheetFile(1);
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("শুধুমাত্র PDF, ছবি (JPG/PNG/WEBP) অথবা TIFF ফাইল আপলোড করা যাবে।"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // A refusal is reported as a false result; the sheet stays without a source and no undo step
    // is left behind.
    EXPECT_FALSE(done.value());
    EXPECT_FALSE(s.project().maps[0].source);
    EXPECT_TRUE(s.undoStack().empty());
}

TEST_F(MapSpliceSheetsTest, LockingSelectsTheSheetAndUndoRestoresBoth) {
    SpliceWorkspace& s = openStarted();
    s.updateProject([](SpliceProject& p) { p.bound = true; });
    pumpTurns();
    auto* badge = framework::findByKey<QPushButton>(screen, "splice-sheet-lock-2");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->toolTip(), QString::fromUtf8("সিট আনলক আছে · লক করুন"));
    // Sheet 1 is selected at this point, so one click on sheet 2's badge has to change three
    // things: the lock, the selection and the bond.
    QTest::mouseClick(badge, Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(s.project().maps[1].locked);
    EXPECT_EQ(s.project().selectedId, 2);
    EXPECT_FALSE(s.project().bound);
    EXPECT_TRUE(toastLabels().contains(QString::fromUtf8("সিট লক আছে · আনলক করে সরান")));
    // The badge is looked up again because the panel may have built a new button for the locked
    // state, which would leave the old pointer dangling.
    badge = framework::findByKey<QPushButton>(screen, "splice-sheet-lock-2");
    EXPECT_EQ(badge->toolTip(), QString::fromUtf8("সিট লক আছে · আনলক করে সরান"));
    // The tooltip tells the present state, while the accessible name tells what a press will do.
    EXPECT_EQ(badge->accessibleName(), QString::fromUtf8("সিট আনলক করুন"));

    // A single undo must bring back all three values, so the lock step has to record the selection
    // and the bond as they were before the click.
    s.undo();
    EXPECT_FALSE(s.project().maps[1].locked);
    EXPECT_EQ(s.project().selectedId, 1);
    EXPECT_TRUE(s.project().bound);
}

TEST_F(MapSpliceSheetsTest, DeletingAsksFirstAndRefusesTheReference) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    // Taken after both loads, so the later checks compare against this depth and do not depend on
    // how many steps loading leaves.
    const std::size_t undoBefore = s.undoStack().size();

    // Cancelled: nothing changes.
    auto cancelled = s.deleteSheetWithConfirmation(2);
    EXPECT_EQ(dialogText("sheet-confirm-message"),
              QString::fromUtf8("“সিট ২” ম্যাপটি মুছে ফেলতে চান?\n\n"
                                "এই কাজটি নিশ্চিত না করা পর্যন্ত ম্যাপ ডিলিট হবে না।"));
    press("sheet-confirm-cancel");
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_EQ(s.project().maps.size(), 2u);
    EXPECT_EQ(s.undoStack().size(), undoBefore);

    // The reference sheet is refused after the confirmation.
    auto refused = s.deleteSheetWithConfirmation(1);
    // The confirmation comes up even for the reference sheet, so two dialogs must be answered in
    // this order before the future is waited for.
    press("sheet-confirm-ok");
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("ম্যাপ ১ রেফারেন্স ম্যাপ; এটি মুছে ফেলা যাবে না।"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return refused.isCompleted(); }));
    EXPECT_EQ(s.project().maps.size(), 2u);

    // Confirmed: removed in one undo step.
    auto removed = s.deleteSheetWithConfirmation(2);
    press("sheet-confirm-ok");
    ASSERT_TRUE(pumpUntil([&] { return removed.isCompleted(); }));
    ASSERT_EQ(s.project().maps.size(), 1u);
    EXPECT_EQ(s.undoStack().size(), undoBefore + 1);
    pumpTurns();
    EXPECT_EQ(card(2), nullptr);
    s.undo();
    EXPECT_EQ(s.project().maps.size(), 2u);
    // Undo restores the sheet together with its loaded file, not as an empty sheet.
    EXPECT_TRUE(s.project().maps[1].source);
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Adds nothing to the fixture; a type of its own gives these tests their own suite name.
class MapSpliceAddSheetTest : public MapSpliceFixture {};

TEST_F(MapSpliceAddSheetTest, TheAddButtonMakesANamedSheetInTheNextColour) {
    SpliceWorkspace& s = openStarted();
    // Cancelled: no sheet, no undo step.
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-add-sheet"),
                      Qt::LeftButton);
    press("splice-new-map-cancel");
    EXPECT_EQ(s.project().maps.size(), 2u);
    EXPECT_TRUE(s.undoStack().empty());

    // Automatic naming; the file choice is cancelled, so the sheet waits for its file.
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-add-sheet"),
                      Qt::LeftButton);
    auto* name = waitForDialogControl<QLineEdit>("splice-new-map-name");
    ASSERT_NE(name, nullptr);
    // The naming choice is left at its first entry, so this text must not reach the sheet, whose
    // name is built from the number 3.
    name->setText(QStringLiteral("ignored"));
    press("splice-new-map-create");
    ASSERT_EQ(s.project().maps.size(), 3u);
    // This refers into the project's own sheet list, so it is read only before the next sheet is
    // added, which may move the elements.
    const SpliceSheetLayer& added = s.project().maps[2];
    EXPECT_EQ(added.id, 3);
    EXPECT_EQ(added.name, "সিট " + bengaliIntegerText(3));
    EXPECT_EQ(added.color, 0xFF10B981u);
    EXPECT_EQ(added.group, RescGroup::overlay);
    EXPECT_EQ(added.surveyType, "auto");
    EXPECT_EQ(s.project().selectedId, 3);
    EXPECT_EQ(s.project().nextId, 4);
    // The new sheet, its selection and the advanced id counter together make one undo step.
    EXPECT_EQ(s.undoStack().size(), 1u);

    // An own name of spaces only is refused; one with spaces around it is kept trimmed.
    nextPick = fileNamed("four.png", 4);
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-add-sheet"),
                      Qt::LeftButton);
    auto* naming = waitForDialogControl<QComboBox>("splice-new-map-naming");
    ASSERT_NE(naming, nullptr);
    // Entry 1 switches from automatic naming to an own name, so the text field counts from here
    // on.
    naming->setCurrentIndex(1);
    name = waitForDialogControl<QLineEdit>("splice-new-map-name");
    name->setText(QStringLiteral("   "));
    // The refused name must leave this dialog open under the message, because the second name is
    // typed into it afterwards.
    QTest::mouseClick(waitForDialogControl<QPushButton>("splice-new-map-create"), Qt::LeftButton);
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("ম্যাপের নাম লিখুন।"));
    press("sheet-message-ok");
    EXPECT_EQ(s.project().maps.size(), 3u);
    name = waitForDialogControl<QLineEdit>("splice-new-map-name");
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("  north  "));
    press("splice-new-map-create");
    // The size is tested first so that maps[3] is never read before the fourth sheet exists; its
    // source may arrive later than the sheet itself.
    ASSERT_TRUE(
        pumpUntil([&] { return s.project().maps.size() == 4 && s.project().maps[3].source; }));
    EXPECT_EQ(s.project().maps[3].name, "north");
    EXPECT_EQ(s.project().maps[3].color, 0xFF8B5CF6u);
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSpliceSheetMenuTest : public MapSpliceFixture {};

TEST_F(MapSpliceSheetMenuTest, ASelectedLoadedSheetOpensItsMenuWithoutDeleteForTheReference) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    for (std::int64_t id : {1, 2}) {
        SCOPED_TRACE(id);
        // The menu needs a sheet that is both selected and loaded: a tap on another card would
        // only select it, and one on an empty sheet would open its upload.
        s.updateProject([id](SpliceProject& p) { p.selectedId = id; });
        pumpTurns();
        // Called directly instead of through a click, to get the future that shows when the menu's
        // action has finished.
        auto menu = s.onSheetCardTap(id);
        // Once this entry is there the menu is built, so the absence of the delete entry below
        // means that it is not offered, not that it is late.
        ASSERT_NE(waitForDialogControl("splice-sheet-menu-zoom"), nullptr);
        EXPECT_NE(framework::findByKey<QWidget>(dialogPage(), "splice-sheet-menu-upload"), nullptr);
        EXPECT_EQ(
            framework::findByKey<QWidget>(dialogPage(), "splice-sheet-menu-delete") != nullptr,
            id != 1);
        // Sets a zoom that framing the sheet must bring down; without it, a menu entry that did
        // nothing could go unnoticed.
        s.updateProject([](SpliceProject& p) { p.zoom = 50; });
        press("splice-sheet-menu-zoom");
        ASSERT_TRUE(pumpUntil([&] { return menu.isCompleted(); }));
        // The view frames that sheet again.
        EXPECT_LT(s.project().zoom, 50);
    }
}

}  // namespace
}  // namespace quillmark::sheets
