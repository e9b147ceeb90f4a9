// The hissa calculator screen offscreen, over a temporary app data folder: its start from the
// files, typing and the products, the rows, copying, saving under a name, starting anew and the
// saved-calculations sheet, with the draft and history files as they end up on disk.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <functional>

#include "calculators/hissa/amount_rows.h"
#include "calculators/hissa/hissa_calculator_screen.h"
#include "calculators/hissa/hissa_history_sheet.h"
#include "calculators/hissa/tofsil_division_screen.h"
#include "calculators/shares/explanation_card.h"
#include "framework/text_field.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/toolkit/framework/typing.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using quillmark::testing::typeInto;

namespace {

// Drives a real HissaCalculatorScreen in a test window: taps and typing go in through widgets
// found by key, and the results are read from the calculator's state, the widgets, the clipboard
// and the bytes on disk. Files a test needs must be put in the folder before open(), which builds
// the screen and waits for its loading. Writes may reach the disk after the action that caused
// them, so file contents are waited for and not read just once. The clock stands still at
// kSavedAt, which makes ids and dates predictable. The last test does without the fixture and
// compares the headers and help of two calculators.
const QDateTime kSavedAt(QDate(2026, 1, 9), QTime(10, 0, 0, 123));

// gtest builds a new fixture for each test, so the folder, the window and the screen are not
// shared between tests. The clipboard belongs to the whole process, so a test that reads it sets
// it first.
class HissaScreenTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Opens the screen and waits until both files have been read.
    void open() {
        // The ASSERT macros of gtest need a function that returns void, so this helper hands its
        // results over through screen and state.
        HissaCalculatorOptions options;
        options.appDataFolder = fixedFolder(dir.path().toStdString());
        options.now = [] { return kSavedAt; };
        screen = window.place(new HissaCalculatorScreen(nullptr, options), true);
        state = screen->calculator();
        ASSERT_NE(state, nullptr);
        // The files are read while the event loop turns, so the share, the rows and the history
        // say nothing about the disk before loaded() is true.
        ASSERT_TRUE(pumpUntil([this] { return state->loaded(); }));
        pumpTurns();
    }

    void put(const char* name, const QByteArray& bytes) const {
        // The destructor of QFile flushes and closes, so the bytes are on disk when put() returns.
        QFile out(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray contentOf(const char* name) const {
        QFile in(dir.filePath(QString::fromLatin1(name)));
        // A missing file gives the same empty result as an empty one, which lets fileHolds() start
        // polling before the first write has created the file.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Waits until the file holds `text`.
    bool fileHolds(const char* name, const std::string& text) const {
        // Opens the file anew on each try and compares all of its bytes, so a partly written file
        // does not count as a match.
        return pumpUntil([&] { return contentOf(name) == QByteArray::fromStdString(text); });
    }

    framework::TextField* shareField() const {
        return findByKey<BadgedInputRow>(screen, "hissa-share-row")->input()->field();
    }
    // The keys follow the position, not the row: once row 0 is removed, index 0 finds the row that
    // holds the next text. Look a row up again after a removal instead of keeping its pointer.
    HissaLandRow* row(int index) const {
        return findByKey<HissaLandRow>(screen,
                                       QStringLiteral("hissa-row-") + QString::number(index));
    }
    // Gives the products as the user sees them, in the order of the rows and with Bengali digits;
    // a row without a product shows ০.০০.
    QStringList productTexts() const {
        QStringList texts;
        for (HissaLandRow* r : state->rowWidgets()) texts.append(r->resultBox()->shownText());
        return texts;
    }
    SummaryTile* summary() const { return findByKey<SummaryTile>(screen, "hissa-summary"); }
    template <class T = QPushButton>
    T* inWindow(const char* key) const {
        // Searches from the window and not from the screen, so it reaches dialogs and sheets laid
        // over the screen and still works after the screen has been deleted.
        return findByKey<T>(window.window.get(), QString::fromLatin1(key));
    }
    // The name dialog answered with `name`.
    void saveAs(const QString& name) {
        // Needs a share that is not blank; otherwise the screen shows a toast instead of the
        // dialog and the wait for the name field fails.
        tap(findByKey<ToolSecondaryButton>(screen, "hissa-save"));
        ASSERT_TRUE(pumpUntil([this] { return inWindow<TextAreaField>("hissa-name-field"); }));
        typeInto(inWindow<TextAreaField>("hissa-name-field")->field(), name);
        inWindow("hissa-name-save")->click();
        pumpTurns(8);
    }
    // Answers the open confirmation dialog.
    void confirm(bool yes) {
        // Starting anew and clearing the history both ask through a dialog with these two button
        // keys, so one helper answers both.
        ASSERT_TRUE(pumpUntil([this] { return inWindow("hissa-confirm-delete"); }));
        inWindow(yes ? "hissa-confirm-delete" : "hissa-confirm-keep")->click();
        pumpTurns(8);
    }

    // Members are destroyed in reverse order: first the window, then settleWrites, and the folder
    // last, so the folder still exists while the other two are taken down.
    QTemporaryDir dir;
    quillmark::testing::SettleWritesOnExit settleWrites;
    KitWindow window;
    // Both pointers are set by open() and are null before it. The state is obtained from the
    // screen, so neither may be used once the screen is deleted.
    HissaCalculatorScreen* screen = nullptr;
    HissaCalculatorState* state = nullptr;
};

TEST_F(HissaScreenTest, FirstStartHasAnEmptyShareOneEmptyRowAndNoHistory) {
    open();
    EXPECT_EQ(state->shareText(), QString());
    EXPECT_EQ(state->rowTexts(), QStringList{QString()});
    EXPECT_TRUE(state->history().empty());
    EXPECT_TRUE(findByKey<NoticeBox>(screen, "hissa-share-notice")->isVisible());
    // Without a share the tile shows a prompt in place of a total, even though a row is already
    // there.
    EXPECT_FALSE(summary()->hasValue());
    EXPECT_EQ(summary()->prompt()->text(), QStringLiteral("অংশের সংখ্যাটি লিখুন"));
    EXPECT_EQ(row(0)->serialText(), QStringLiteral("১."));
    EXPECT_EQ(row(0)->resultBox()->shownText(), QStringLiteral("০.০০"));
    EXPECT_TRUE(row(0)->isLast());
    // The history button of the header opens the saved calculations.
    tap(findByKey<ToolIconButton>(screen, "hissa-history-button"));
    // The sheet comes up while events run, so its contents can be looked up only after this wait.
    ASSERT_TRUE(pumpUntil([this] { return state->historySheet(); }));
    EXPECT_NE(findByKey<KitText>(state->historySheet(), "hissa-history-empty"), nullptr);
}

TEST_F(HissaScreenTest, TypingGivesProductsTotalAndTheDraft) {
    open();
    typeInto(shareField(), QStringLiteral("০.১২৫"));
    EXPECT_FALSE(findByKey<NoticeBox>(screen, "hissa-share-notice")->isVisible());
    typeInto(row(0)->field()->field(), QStringLiteral("100"));
    tap(findByKey<ToolSecondaryButton>(screen, "hissa-add-row"));
    ASSERT_EQ(state->rowWidgets().size(), 2u);
    // Adding a row must also take the mark of the last row away from the one before it.
    EXPECT_FALSE(row(0)->isLast());
    EXPECT_TRUE(row(1)->isLast());
    typeInto(row(1)->field()->field(), QStringLiteral("৪০"));
    tap(findByKey<ToolSecondaryButton>(screen, "hissa-add-row"));
    // A lone decimal mark gets through the entry filter but is no number.
    typeInto(row(2)->field()->field(), QStringLiteral("."));

    EXPECT_EQ(productTexts(),
              (QStringList{QStringLiteral("১২.৫"), QStringLiteral("৫"), QStringLiteral("০.০০")}));
    EXPECT_TRUE(summary()->hasValue());
    // 0.125 × 100 is 12.5 and 0.125 × 40 is 5, together 17.5; the row with the lone mark adds
    // nothing.
    EXPECT_DOUBLE_EQ(state->totals().total, 17.5);
    const auto* steps = findByKey<calc::ExplanationCard>(screen, "hissa-steps");
    ASSERT_EQ(steps->steps().size(), 3);
    EXPECT_EQ(steps->steps()[1],
              QStringLiteral("এখানে অংশ ০.১২৫, তাই প্রতিটি জমিকে ০.১২৫ দিয়ে গুণ করা হয়েছে।"));
    // No button was pressed for this: typing alone writes the draft. It holds the texts as typed,
    // even the lone mark that gave no product.
    EXPECT_TRUE(fileHolds(
        kHissaDraftFile,
        hissaDraftText({QStringLiteral("০.১২৫"),
                        {QStringLiteral("100"), QStringLiteral("৪০"), QStringLiteral(".")}})));
}

TEST_F(HissaScreenTest, ProductBoxCopiesOnlyWithAProduct) {
    open();
    // A known text on the clipboard makes it visible that a tap on a box without a product leaves
    // the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    typeInto(row(0)->field()->field(), QStringLiteral("100"));
    tap(row(0)->resultBox());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    typeInto(shareField(), QStringLiteral("0.125"));
    // The same tap now copies. The clipboard gets Latin digits, while the message repeats the
    // product in the Bengali digits of the box.
    tap(row(0)->resultBox());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(window.messageText(), QStringLiteral("কপি হয়েছে — ১২.৫"));
}

// A land row is built like the other amount rows: the land field and the product box share the
// row's free width equally, 8 px apart, the box 50 px high; a long product shrinks to fit.
TEST_F(HissaScreenTest, LandFieldAndProductBoxShareTheRowEqually) {
    open();
    // The product is about 41152.2218, nine digits, long enough to push the two widgets out of
    // their equal widths if the text decided them.
    typeInto(shareField(), QStringLiteral("0.333333"));
    typeInto(row(0)->field()->field(), QStringLiteral("123456.789"));
    pumpTurns();
    QWidget* field = row(0)->field();
    QWidget* box = row(0)->resultBox();
    // One pixel of tolerance, because an odd free width cannot be halved evenly.
    EXPECT_NEAR(field->width(), box->width(), 1);
    // QRect::right() is left + width - 1, hence the extra 1: a field at 0 with width 100 has
    // right() 99, and a box at 108 gives 108 - 99 - 1 = 8. The geometries are relative to the
    // parent, so the sum holds only while both widgets have the same one.
    EXPECT_EQ(box->geometry().left() - field->geometry().right() - 1, 8);
    EXPECT_EQ(box->height(), 50);
}

TEST_F(HissaScreenTest, AddingARowScrollsToTheEnd) {
    open();
    auto* bar = state->list()->verticalScrollBar();
    // Twelve new rows and the one from the start make thirteen, so the last has index 12 and the
    // serial number ১৩.
    for (int i = 0; i < 12; ++i) tap(findByKey<ToolSecondaryButton>(screen, "hissa-add-row"));
    pumpTurns(8);
    // Without something to scroll, value and maximum would both be 0 and the next check would pass
    // without proving anything.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(row(12)->serialText(), QStringLiteral("১৩."));
}

TEST_F(HissaScreenTest, RemovingRowsAndEmptyingTheLastOne) {
    open();
    typeInto(row(0)->field()->field(), QStringLiteral("1"));
    tap(findByKey<ToolSecondaryButton>(screen, "hissa-add-row"));
    typeInto(row(1)->field()->field(), QStringLiteral("2"));
    // With two rows the first one goes away, and the other moves up and is numbered ১ again.
    tap(row(0)->removeButton());
    pumpTurns();
    EXPECT_EQ(state->rowTexts(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(row(0)->serialText(), QStringLiteral("১."));
    // On the only row the same button empties the text and leaves the row, so the list does not
    // fall below one row.
    tap(row(0)->removeButton());
    pumpTurns();
    EXPECT_EQ(state->rowTexts(), QStringList{QString()});
    ASSERT_EQ(state->rowWidgets().size(), 1u);
    EXPECT_EQ(row(0)->field()->text(), QString());
    EXPECT_TRUE(fileHolds(kHissaDraftFile, hissaDraftText({QString(), {QString()}})));
}

TEST_F(HissaScreenTest, DraftOpensAsTyped) {
    // The 12.5 is a JSON number here and a typed text elsewhere; the row shows it as text all the
    // same.
    put(kHissaDraftFile, R"({"share": "০.৫", "rows": [12.5, "৪", ""]})");
    open();
    EXPECT_EQ(state->shareText(), QStringLiteral("০.৫"));
    EXPECT_EQ(state->rowTexts(),
              (QStringList{QStringLiteral("12.5"), QStringLiteral("৪"), QString()}));
    // The products are computed from the loaded draft, before any typing: 12.5 × 0.5 is 6.25 and 4
    // × 0.5 is 2.
    EXPECT_EQ(productTexts(),
              (QStringList{QStringLiteral("৬.২৫"), QStringLiteral("২"), QStringLiteral("০.০০")}));
    // The state and the input field are separate places, so the field is checked for the loaded
    // text too.
    EXPECT_EQ(shareField()->text(), QStringLiteral("০.৫"));
}

TEST_F(HissaScreenTest, DraftWithoutRowsStillHasOneRow) {
    // An empty list is a valid draft, but the screen needs one row to type into and adds it
    // itself.
    put(kHissaDraftFile, R"({"share": "1", "rows": []})");
    open();
    EXPECT_EQ(state->rowTexts(), QStringList{QString()});
}

TEST_F(HissaScreenTest, SavingAsksForANameAndKeepsTheHistory) {
    open();
    // A share of only spaces: the error toast and no dialog.
    typeInto(shareField(), QStringLiteral("  "));
    tap(findByKey<ToolSecondaryButton>(screen, "hissa-save"));
    EXPECT_EQ(window.messageText(), QStringLiteral("আগে অংশের সংখ্যাটি লিখুন"));
    EXPECT_EQ(inWindow<TextAreaField>("hissa-name-field"), nullptr);

    // Cleared first so that the spaces cannot stay in front of 0.25; the saved share is compared
    // exactly further down.
    shareField()->clear();
    typeInto(shareField(), QStringLiteral("0.25"));
    typeInto(row(0)->field()->field(), QStringLiteral("8"));
    // A name of only spaces saves nothing and says nothing.
    saveAs(QStringLiteral("   "));
    EXPECT_TRUE(state->history().empty());
    // The toast of the refused attempt may still be showing, so the check is only that the success
    // text is absent.
    EXPECT_NE(window.messageText(), QStringLiteral("হিসাবটি সেভ হয়েছে"));

    saveAs(QStringLiteral("  রহিম  "));
    ASSERT_EQ(state->history().size(), 1u);
    // A reference into the history, good only until the next save, which puts another entry in
    // front.
    const HissaCalculation& saved = state->history().front();
    // The id is the time of saving in milliseconds, known here because the clock stands still.
    EXPECT_EQ(saved.id, kSavedAt.toMSecsSinceEpoch());
    // The spaces around the typed name are trimmed before saving, which is also why a name of only
    // spaces counts as none.
    EXPECT_EQ(saved.name, QStringLiteral("রহিম"));
    EXPECT_EQ(saved.share, QStringLiteral("0.25"));
    EXPECT_EQ(saved.rows, QStringList{QStringLiteral("8")});
    EXPECT_EQ(window.messageText(), QStringLiteral("হিসাবটি সেভ হয়েছে"));
    EXPECT_TRUE(fileHolds(kHissaHistoryFile, hissaHistoryText(state->history())));

    // The newest goes first.
    saveAs(QStringLiteral("করিম"));
    // Both saves happen at the same fixed time and so have the same id, yet both are kept. Their
    // order cannot come from ids or dates, only from the new entry being put in front.
    ASSERT_EQ(state->history().size(), 2u);
    EXPECT_EQ(state->history().front().name, QStringLiteral("করিম"));
}

TEST_F(HissaScreenTest, CancellingTheNameDialogSavesNothing) {
    open();
    typeInto(shareField(), QStringLiteral("1"));
    tap(findByKey<ToolSecondaryButton>(screen, "hissa-save"));
    ASSERT_TRUE(pumpUntil([this] { return inWindow<TextAreaField>("hissa-name-field"); }));
    typeInto(inWindow<TextAreaField>("hissa-name-field")->field(), QStringLiteral("নাম"));
    inWindow("hissa-name-cancel")->click();
    pumpTurns(8);
    EXPECT_TRUE(state->history().empty());
    // Not even an empty list may have been written, so the file must not exist at all.
    EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(kHissaHistoryFile))));
}

TEST_F(HissaScreenTest, StartingANewCalculationAsksAndKeepsTheHistory) {
    put(kHissaHistoryFile,
        QByteArray::fromStdString(hissaHistoryText(
            {{5, QStringLiteral("ক"), QStringLiteral("1"), {QStringLiteral("2")}, kSavedAt}})));
    put(kHissaDraftFile, R"({"share": "0.5", "rows": ["10", "20"]})");
    open();
    ASSERT_EQ(state->history().size(), 1u);

    tap(findByKey<ToolIconButton>(screen, "hissa-new"));
    confirm(false);
    // Keeping must leave the share and both rows as they were loaded.
    EXPECT_EQ(state->shareText(), QStringLiteral("0.5"));
    EXPECT_EQ(state->rowTexts().size(), 2);

    tap(findByKey<ToolIconButton>(screen, "hissa-new"));
    confirm(true);
    EXPECT_EQ(state->shareText(), QString());
    EXPECT_EQ(state->rowTexts(), QStringList{QString()});
    EXPECT_EQ(state->history().size(), 1u);
    EXPECT_EQ(window.messageText(), QStringLiteral("নতুন হিসাব শুরু হলো"));
    // The emptied draft is written too; otherwise the next start would bring the old share and
    // rows back.
    EXPECT_TRUE(fileHolds(kHissaDraftFile, hissaDraftText({QString(), {QString()}})));
}

TEST_F(HissaScreenTest, HistorySheetOpensAnEntry) {
    put(kHissaHistoryFile, QByteArray::fromStdString(hissaHistoryText(
                               {{2,
                                 QStringLiteral("দুই"),
                                 QStringLiteral("0.5"),
                                 {QStringLiteral("4"), QStringLiteral("6"), QString()},
                                 kSavedAt},
                                {1, QStringLiteral("খালি"), QStringLiteral("1"), {}, kSavedAt}})));
    open();
    state->showHistory();
    ASSERT_TRUE(pumpUntil([this] { return state->historySheet(); }));
    HissaHistorySheet* sheet = state->historySheet();
    // The entry without rows is listed like the other.
    EXPECT_EQ(sheet->entryCount(), 2);
    auto* first = findByKey<ToolCard>(sheet, "hissa-history-entry-0");
    ASSERT_NE(first, nullptr);
    // The line is looked up inside the first card because the entries use the same key for it. The
    // empty third row counts toward ৩.
    EXPECT_EQ(findByKey<KitText>(first, "hissa-history-line")->text(),
              QStringLiteral("অংশ ০.৫ · ৩ টি খতিয়ান · ৯/১/২০২৬"));

    tap(first);
    // Opening an entry closes the sheet, so sheet and first must not be used from here on; the
    // second half fetches the sheet again.
    ASSERT_TRUE(pumpUntil([this] { return !state->historySheet(); }));
    EXPECT_EQ(state->shareText(), QStringLiteral("0.5"));
    EXPECT_EQ(state->rowTexts(),
              (QStringList{QStringLiteral("4"), QStringLiteral("6"), QString()}));
    EXPECT_EQ(window.messageText(), QStringLiteral("হিসাবটি খোলা হলো"));
    // The opened entry replaces the draft on disk as well, with its empty row kept, so a restart
    // would show the same calculation.
    EXPECT_TRUE(fileHolds(kHissaDraftFile,
                          hissaDraftText({QStringLiteral("0.5"),
                                          {QStringLiteral("4"), QStringLiteral("6"), QString()}})));

    // An entry without rows opens with one empty row.
    state->showHistory();
    ASSERT_TRUE(pumpUntil([this] { return state->historySheet(); }));
    tap(findByKey<ToolCard>(state->historySheet(), "hissa-history-entry-1"));
    pumpTurns(8);
    EXPECT_EQ(state->rowTexts(), QStringList{QString()});
}

TEST_F(HissaScreenTest, DeletingAndClearingTheHistory) {
    // Two entries saved in the same millisecond share an id.
    put(kHissaHistoryFile, QByteArray::fromStdString(hissaHistoryText(
                               {{7, QStringLiteral("ক"), QStringLiteral("1"), {}, kSavedAt},
                                {8, QStringLiteral("খ"), QStringLiteral("1"), {}, kSavedAt},
                                {7, QStringLiteral("গ"), QStringLiteral("1"), {}, kSavedAt}})));
    open();
    state->showHistory();
    ASSERT_TRUE(pumpUntil([this] { return state->historySheet(); }));
    // The delete button has the same key in each card, so the search has to start from the card of
    // the wanted entry.
    tap(findByKey<ToolIconButton>(
        findByKey<ToolCard>(state->historySheet(), "hissa-history-entry-0"),
        "hissa-history-delete"));
    pumpTurns(8);
    // One tap removes both entries with id 7, the first and the third, and does so without a
    // question; only id 8 is left.
    ASSERT_EQ(state->history().size(), 1u);
    EXPECT_EQ(state->history()[0].name, QStringLiteral("খ"));
    // The open sheet follows the history at once, without being closed and opened again.
    EXPECT_EQ(state->historySheet()->entryCount(), 1);
    EXPECT_TRUE(fileHolds(kHissaHistoryFile, hissaHistoryText(state->history())));

    // Clearing asks first; keeping changes nothing.
    tap(findByKey<ToolSecondaryButton>(state->historySheet(), "hissa-history-clear"));
    confirm(false);
    EXPECT_EQ(state->history().size(), 1u);
    tap(findByKey<ToolSecondaryButton>(state->historySheet(), "hissa-history-clear"));
    confirm(true);
    EXPECT_TRUE(state->history().empty());
    EXPECT_EQ(window.messageText(), QStringLiteral("সব হিস্ট্রি মুছে ফেলা হয়েছে"));
    // The sheet stays open after clearing: it now shows the notice for an empty history, and the
    // button for clearing is gone.
    ASSERT_NE(state->historySheet(), nullptr);
    EXPECT_NE(findByKey<KitText>(state->historySheet(), "hissa-history-empty"), nullptr);
    EXPECT_EQ(findByKey<ToolSecondaryButton>(state->historySheet(), "hissa-history-clear"),
              nullptr);
    // Clearing writes an empty list; the file is not deleted.
    EXPECT_TRUE(fileHolds(kHissaHistoryFile, "[]"));
}

TEST_F(HissaScreenTest, AHistoryWithAnEntryThatDoesNotReadKeepsTheOthersAndItsBytes) {
    // This parses as a list, but the text in second place is no calculation, so the strict reader
    // calls the whole file damaged.
    const QByteArray stored = R"([{"id": 1, "name": "ক"}, "not an object"])";
    put(kHissaHistoryFile, stored);
    open();
    // The screen still takes over the entry that reads, instead of starting with an empty history.
    ASSERT_EQ(state->history().size(), 1u);
    EXPECT_EQ(state->history()[0].name, QStringLiteral("ক"));
    typeInto(shareField(), QStringLiteral("1"));
    saveAs(QStringLiteral("নতুন"));
    ASSERT_EQ(state->history().size(), 2u);
    // The save writes only the old readable entry and the new one, so the second element of the
    // stored list is no longer in this file.
    EXPECT_TRUE(fileHolds(kHissaHistoryFile, hissaHistoryText(state->history())));
    // The file as it was lies aside, whole.
    const QStringList aside =
        QDir(dir.path())
            .entryList({QString::fromLatin1(kHissaHistoryFile) + QStringLiteral(".damaged-*")});
    // Exactly one copy: loading and saving together must set the file aside once. Its bytes are
    // compared below, so it has to be the original and not a rewritten form.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), stored);
}

TEST_F(HissaScreenTest, ClosingTheScreenClosesTheSheetAndKeepsTheDraft) {
    open();
    typeInto(shareField(), QStringLiteral("2"));
    typeInto(row(0)->field()->field(), QStringLiteral("3"));
    state->showHistory();
    ASSERT_TRUE(pumpUntil([this] { return state->historySheet(); }));
    // Deleted while the sheet is open, as when the user leaves the page. The sheet is then looked
    // for in the window, because a lookup through the screen or its state is no longer possible.
    delete screen;
    screen = nullptr;
    EXPECT_TRUE(pumpUntil([this] { return !inWindow<HissaHistorySheet>("hissa-history-sheet"); }));
    // The draft must reach the disk even though the screen that was typed into is gone.
    EXPECT_TRUE(
        fileHolds(kHissaDraftFile, hissaDraftText({QStringLiteral("2"), {QStringLiteral("3")}})));
}

// Both calculators: the header's title and subtitle, and the help sheet with its steps.
TEST(CalculatorHeaders, TitlesAndHelp) {
    // Declared before the windows of the loop, so the folder outlives the screen that uses it.
    QTemporaryDir dir;
    struct Case {
        // A function and not a finished widget, so each screen is built only when its own window
        // is there to take it.
        std::function<QWidget*()> make;
        QString title;
        QString subtitle;
        QString helpTitle;
        int steps;
    };
    const Case cases[] = {
        {[&dir] {
             HissaCalculatorOptions options;
             options.appDataFolder = fixedFolder(dir.path().toStdString());
             return new HissaCalculatorScreen(nullptr, options);
         },
         QStringLiteral("হিস্যা ক্যালকুলেটর"), QStringLiteral("এক অংশ দিয়ে অনেক খতিয়ানের হিসাব"),
         QStringLiteral("হিস্যা কীভাবে বের করবেন"), 5},
        {[] { return new TofsilDivisionScreen(); }, QStringLiteral("তফসিল বন্টন"),
         QStringLiteral("খতিয়ানের অংশের মাঝে জমির সঠিক বন্টন"),
         QStringLiteral("তফসিল বন্টন কীভাবে করবেন"), 6},
    };
    for (const Case& c : cases) {
        // A new window for each case, gone at the end of the turn, so the help card found below
        // cannot be the one of the previous calculator.
        KitWindow window;
        QWidget* screen = window.place(c.make(), true);
        EXPECT_EQ(findByKey<KitText>(screen, "tool-header-title")->text(), c.title);
        EXPECT_EQ(findByKey<KitText>(screen, "tool-header-subtitle")->text(), c.subtitle);
        tap(findByKey<QWidget>(screen, "tool-page-help"));
        ASSERT_TRUE(
            pumpUntil([&] { return findByKey<QWidget>(window.window.get(), "how-to-card"); }));
        QWidget* card = findByKey<QWidget>(window.window.get(), "how-to-card");
        EXPECT_EQ(findByKey<KitText>(card, "how-to-title")->text(), c.helpTitle);
        // The steps all have the same key, so they are counted together: five for the first
        // calculator and six for the second.
        EXPECT_EQ(framework::findAllByKey<QWidget>(card, "how-to-step-text").size(), c.steps);
    }
}

}  // namespace
