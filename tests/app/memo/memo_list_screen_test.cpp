// The memo list screen offscreen over a store in a temporary folder: its starting state, the
// totals, search and filters, the cards and their actions, the draft banner and the new-memo
// flow, with a fake editor opener.
#include "memo/memo_list_screen.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "memo/install_memo.h"
#include "memo/memo_controls.h"
#include "memo/memo_output.h"
#include "memo/memo_store.h"
#include "memo_test_support.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_cards.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/settle_file_writes.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// The one item is priced at `rate`, so what a memo owes follows from `rate` and `paid` alone: 1000
// and 0 is unpaid, 800 and 800 is settled, 500 and 100 is partly paid. Whatever is not set here,
// such as the work status, keeps its default, and a test that depends on it sets it itself.
SurveyorMemo storedMemo(const std::string& id, const std::string& number, const std::string& name,
                        double rate, double paid, std::int64_t updatedMicros) {
    SurveyorMemo memo;
    memo.id = id;
    memo.memoNo = number;
    memo.customer.name = name;
    MemoItem item;
    item.name = "জমি পরিমাপ";
    item.rate = rate;
    memo.items.push_back(item);
    memo.paid = paid;
    // Small counts such as 300, 200 and 100 are enough, because the tests need only the order of
    // the times. The largest is the newest and becomes card 0 under the default sort.
    memo.updatedAt = MemoTime(std::chrono::microseconds(updatedMicros));
    return memo;
}

// Types the text into the focused widget one character at a time, as a keyboard would.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        // The key code is 0, so the character travels only in the event's text. That lets Bengali
        // digits be typed without naming a key for them.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        // sendEvent delivers at once, so the widget has handled one character before the next is
        // built. The same pointer serves the whole text, which means the widget must survive any
        // rebuild that typing sets off.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Holds a real store over a temporary folder, a window to place the screen in and a recorder in
// place of the memo editor. A test fills the store, calls show(), taps widgets found by key, and
// then looks at the store, the toast or `opened`. The members are destroyed in reverse order, so
// the store goes before the window and the folder; the screen, a raw pointer, is deleted in
// TearDown while the store is still there.
class MemoListScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_unique<MemoStore>(fixedFolder(dir.path().toStdString()));
        auto loaded = store->ensureMemoStoreLoaded();
        // The load is finished before a test puts its own memos in, so a test starts from a
        // settled store. If it fails, GoogleTest skips the test body but still runs TearDown,
        // which copes with a null `screen`.
        ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));
        // The opener only writes the request down and returns a completed future, so no editor
        // appears. It holds `this`, so TearDown has to clear it before the fixture is gone.
        setMemoEditorOpener([this](QWidget*, const MemoEditorRequest& request) {
            opened.push_back(request);
            return framework::readyFuture();
        });
    }
    void TearDown() override {
        setMemoEditorOpener(nullptr);
        // The page was given a plain pointer to the store, so it goes first. Deleting null is fine
        // here, both for a test that never called show() and for one that deleted the page itself
        // and reset the pointer.
        delete screen;
        pumpTurns();
        resetMemoOutputServices();
        // The store's draft and list saves land before the folder goes, or they would make it
        // again.
        quillmark::testing::settleQueuedFileWrites();
    }

    // Call it once per test, as a second call would overwrite `screen` and TearDown would then
    // delete only the later page. A store that is to be replaced must be replaced before this,
    // because the page gets the raw pointer.
    void show() {
        screen = kit.place(new MemoListPage(nullptr, store.get()), true);
        ASSERT_TRUE(pumpUntil([&] { return screen->isMounted(); }));
        pumpTurns();
    }
    MemoListPageState* list() const { return screen->list(); }
    template <class T = QWidget>
    T* find(const QString& key) const {
        // The search starts at the window and not at the page, so dialogs and sheets opened over
        // the page are found by the same call.
        return framework::findByKey<T>(kit.window.get(), key);
    }
    // isVisibleTo asks whether the widget would be seen if the window were shown, so a hidden
    // parent in between counts but the window's own state does not. A missing widget gives false
    // too, so a false result covers both "hidden" and "not built".
    bool shown(const QString& key) const {
        QWidget* widget = find(key);
        return widget && widget->isVisibleTo(kit.window.get());
    }
    // A missing text gives an empty string, so a comparison fails with a readable message where a
    // null pointer would crash. An expected empty text would therefore not prove that the widget
    // exists.
    QString textOf(const QString& key) const {
        auto* text = find<KitText>(key);
        return text ? text->text() : QString();
    }
    // Answers the open confirmation with its confirm (true) or cancel button.
    void answerConfirmation(bool confirm) {
        MemoConfirmDialog* dialog = nullptr;
        // The dialog comes up some event loop turns after the tap, hence the wait. On a timeout
        // the ASSERT leaves this helper, so the null pointer below is not used.
        ASSERT_TRUE(pumpUntil([&] {
            dialog = find<MemoConfirmDialog>("memo-confirm-content");
            return dialog != nullptr;
        }));
        tap(confirm ? dialog->confirmButton() : dialog->cancelButton());
        // The answer is handled over several turns: the dialog closes, the action runs and the
        // list is rebuilt. Callers check the result right after this returns.
        pumpTurns(8);
    }
    // `card` is the position among the cards now shown, not a memo id, so it depends on the sort
    // and filters. `action` is the end of the tile's key: "delete" taps memo-action-delete.
    void chooseAction(int card, const QString& action) {
        tap(find(QStringLiteral("memo-card-%1-more").arg(card)));
        QWidget* tile = nullptr;
        // Finding the tile is not enough, since it can exist before the sheet shows it; the tap
        // waits until it is visible.
        ASSERT_TRUE(pumpUntil([&] {
            tile = find(QStringLiteral("memo-action-") + action);
            return tile && tile->isVisible();
        }));
        tap(tile);
        pumpTurns(8);
    }

    // Declared first, so the fixed time is in force before the store is built and until everything
    // else is destroyed. Dates such as memoToday() then stay the same throughout a test.
    FixedMemoClock clock;
    QTemporaryDir dir;
    KitWindow kit;
    std::unique_ptr<MemoStore> store;
    MemoListPage* screen = nullptr;
    // Requests in the order they were made. Tests clear it between steps, so a size of 1 means
    // exactly one opening since the last clear.
    std::vector<MemoEditorRequest> opened;
};

// With no memos the totals, the search field and the payment filter are absent, and a notice
// invites the user to make the first memo. The hero and the new-memo button stay, as they are the
// way out of the empty state.
TEST_F(MemoListScreenTest, AnEmptyStoreShowsTheNoticeAndNoTotals) {
    show();
    EXPECT_EQ(list()->filters().sort, MemoSort::updated);
    EXPECT_FALSE(list()->filters().payment);
    EXPECT_FALSE(list()->filters().work);
    EXPECT_TRUE(list()->search().value().isEmpty());
    EXPECT_TRUE(shown("memo-list-hero"));
    EXPECT_TRUE(shown("memo-list-new"));
    EXPECT_FALSE(shown("memo-list-draft"));
    EXPECT_FALSE(shown("memo-list-totals"));
    EXPECT_FALSE(shown("memo-list-search"));
    EXPECT_FALSE(shown("memo-list-payment"));
    auto* notice = find<NoticeBox>("memo-list-notice");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(),
              QStringLiteral("এখনও কোনো মেমো নেই। নিচের বাটনে চাপ দিয়ে প্রথম মেমোটি বানান।"));
}

TEST_F(MemoListScreenTest, TheHerosCaptionIsSetWidelySpaced) {
    show();
    QWidget* hero = find("memo-list-hero");
    ASSERT_NE(hero, nullptr);
    QWidget* caption = nullptr;
    // The caption is looked up by its text because the test has no key for it. A widget without a
    // `text` property yields an empty string and is passed over.
    for (QWidget* w : hero->findChildren<QWidget*>())
        if (w->property("text").toString() == QStringLiteral("PROFESSIONAL SURVEY DOCUMENT"))
            caption = w;
    ASSERT_NE(caption, nullptr);
    // The same font with its letter spacing set to zero gives the width the text would have by
    // itself. Measuring with the caption's own face, size and weight leaves the spacing as the
    // only difference.
    QFont plain = caption->font();
    plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QString text = QStringLiteral("PROFESSIONAL SURVEY DOCUMENT");
    // The text has 28 characters and so 27 gaps, and the caption must ask for at least 27 pixels
    // more than this width.
    const double natural = QFontMetricsF(plain).horizontalAdvance(text);
    // At least a pixel between every two letters beyond the font's own spacing.
    EXPECT_GE(caption->sizeHint().width(), natural + text.size() - 1);
    EXPECT_GE(caption->font().weight(), QFont::Bold);
}

// The three memos owe 1000, 0 and 400, one for each payment status. The steps build on each other
// on one page, so a filter or sort chosen early still holds later unless a step undoes it.
TEST_F(MemoListScreenTest, TotalsSearchAndFiltersFollowTheStore) {
    SurveyorMemo a = storedMemo("memo-a", "2026-000001", "রহিম", 1000, 0, 300);
    a.customer.phone = "01711000222";
    // Yesterday's follow-up on running work is overdue, and memo-a is the only memo with a
    // follow-up set, so the overdue tile must say one.
    a.nextFollowUp = memoToday().addDays(-1);
    a.workStatus = WorkStatus::running;
    SurveyorMemo b = storedMemo("memo-b", "2026-000002", "করিম", 800, 800, 200);
    SurveyorMemo c = storedMemo("memo-c", "2026-000003", "সালমা", 500, 100, 100);
    // The times 300, 200 and 100 make memo-a, memo-b and memo-c the cards 0, 1 and 2 under the
    // default newest-first sort. The card checks below rely on that order.
    store->memos.setValue({a, b, c});
    show();
    auto* totals = find<TwoColumnGrid>("memo-list-totals");
    ASSERT_TRUE(totals);
    QStringList tiles;
    // The texts are gathered into one list and checked by content, so the test does not depend on
    // how the tiles are arranged.
    for (KitText* text : totals->findChildren<KitText*>()) tiles << text->text();
    EXPECT_TRUE(tiles.contains(QStringLiteral("৩")));
    EXPECT_TRUE(tiles.contains(QString::fromStdString(formatTaka(a.due() + b.due() + c.due()))));
    EXPECT_TRUE(tiles.contains(QStringLiteral("Follow-up বাকি")));
    EXPECT_TRUE(tiles.contains(QStringLiteral("১টি")));
    EXPECT_EQ(textOf("memo-list-count"), QStringLiteral("মোট ৩টি সংরক্ষিত মেমো"));
    EXPECT_EQ(textOf("memo-card-0-title"), QStringLiteral("মেমো 2026-000001 — রহিম"));
    EXPECT_EQ(textOf("memo-card-0-payment-text"), QStringLiteral("বাকি"));
    EXPECT_EQ(textOf("memo-card-1-payment-text"), QStringLiteral("পরিশোধিত"));
    EXPECT_EQ(textOf("memo-card-2-payment-text"), QStringLiteral("আংশিক"));
    // An amount still owed is red, while card 1, which owes nothing, uses the dark text colour.
    // The overdue follow-up has a rose of its own.
    EXPECT_EQ(find<KitText>("memo-card-0-due")->colour().rgb(), qRgb(0xB9, 0x1C, 0x1C));
    EXPECT_EQ(find<KitText>("memo-card-1-due")->colour().rgb(), qRgb(0x0F, 0x1B, 0x2D));
    EXPECT_EQ(find<KitText>("memo-card-0-follow-up")->colour().rgb(), qRgb(0xBE, 0x12, 0x3C));

    // A phone typed in Bengali digits finds the memo stored with Latin ones.
    auto* search = find<QLineEdit>("memo-list-search");
    ASSERT_TRUE(search);
    // Focus is set by hand because the check after typing asks whether the rebuilds of the list
    // left it in place.
    search->setFocus();
    typeText(search, QStringLiteral("০১৭১১"));
    pumpTurns(8);
    EXPECT_EQ(textOf("memo-list-count"), QStringLiteral("মোট ১টি সংরক্ষিত মেমো"));
    EXPECT_TRUE(search->hasFocus()) << "typing keeps the focus across rebuilds";
    EXPECT_TRUE(shown("memo-list-search-clear"));

    // Nothing matches: the totals still count all, the count is ০ and the notice shows.
    list()->search().setValue(QStringLiteral("খুঁজে পাওয়া যাবে না"));
    pumpTurns(8);
    EXPECT_EQ(textOf("memo-list-count"), QStringLiteral("মোট ০টি সংরক্ষিত মেমো"));
    EXPECT_EQ(find<NoticeBox>("memo-list-notice")->text(),
              QStringLiteral("এই খোঁজে কোনো মেমো পাওয়া যায়নি।"));
    tiles.clear();
    // The grid is looked up again because the list has been rebuilt since `totals` was found.
    for (KitText* text : find<TwoColumnGrid>("memo-list-totals")->findChildren<KitText*>()) {
        tiles << text->text();
    }
    EXPECT_TRUE(tiles.contains(QStringLiteral("৩")));
    tap(find("memo-list-search-clear"));
    pumpTurns(8);
    EXPECT_TRUE(list()->search().value().isEmpty());
    // The pointer from before the rebuilds is used on purpose: the same field must still be there,
    // and clearing the search must empty its text as well as the value behind it.
    EXPECT_EQ(search->text(), QString());

    // The payment chip "আংশিক" (index 2), then the sort by due amount.
    tap(find("memo-list-payment-2"));
    pumpTurns(8);
    EXPECT_EQ(list()->filters().payment, PaymentStatus::partial);
    ASSERT_EQ(list()->shownMemos().size(), 1u);
    EXPECT_EQ(list()->shownMemos()[0].id, "memo-c");
    // Chip 0 takes the payment filter off again. Without this step only memo-c would be left and
    // the sort would have nothing to order.
    tap(find("memo-list-payment-0"));
    tap(find("memo-list-sort-2"));
    pumpTurns(8);
    EXPECT_EQ(list()->filters().sort, MemoSort::due);
    std::vector<std::string> order;
    for (const auto& memo : list()->shownMemos()) order.push_back(memo.id);
    // The largest due comes first: 1000 for memo-a, 400 for memo-c, 0 for memo-b. This differs
    // from the newest-first order a, b, c, so the sort must really have changed.
    EXPECT_EQ(order, (std::vector<std::string>{"memo-a", "memo-c", "memo-b"}));
    // The work chip of "চলমান" style statuses: index 1 + the status position.
    tap(find(QStringLiteral("memo-list-work-%1").arg(static_cast<int>(WorkStatus::running) + 1)));
    pumpTurns(8);
    EXPECT_EQ(list()->filters().work, WorkStatus::running);
    ASSERT_EQ(list()->shownMemos().size(), 1u);
    EXPECT_EQ(list()->shownMemos()[0].id, "memo-a");
}

TEST_F(MemoListScreenTest, CardsOpenEditAndCopy) {
    const SurveyorMemo a = storedMemo("memo-a", "2026-000001", "রহিম", 1000, 0, 300);
    store->memos.setValue({a});
    show();
    // A tap on the card and a tap on its edit button must lead to the same request, so two are
    // expected and the loop checks both alike.
    tap(find("memo-card-0"));
    tap(find("memo-card-0-edit"));
    ASSERT_EQ(opened.size(), 2u);
    for (const MemoEditorRequest& request : opened) {
        EXPECT_EQ(request.memo, a);
        EXPECT_FALSE(request.isNew);
        EXPECT_EQ(request.statusText, memoCardTitle(a));
        EXPECT_FALSE(request.startDirty);
    }
    opened.clear();
    chooseAction(0, QStringLiteral("duplicate"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isNew);
    // A copy is not stored anywhere yet, so the editor is told that it starts with unsaved
    // changes.
    EXPECT_TRUE(opened[0].startDirty);
    EXPECT_EQ(opened[0].statusText, "মেমোর কপি");
    EXPECT_NE(opened[0].memo.id, a.id);
    EXPECT_NE(opened[0].memo.memoNo, a.memoNo);
    EXPECT_EQ(opened[0].memo.date, memoToday());
    EXPECT_EQ(opened[0].memo.customer, a.customer);
    ASSERT_EQ(store->memos.value().size(), 1u) << "the copy exists only in the editor";
    EXPECT_EQ(store->memos.value()[0], a);
}

TEST_F(MemoListScreenTest, DeletingAsksFirstAndKeepsTheDraft) {
    SurveyorMemo a = storedMemo("memo-a", "2026-000001", "রহিম", 1000, 0, 300);
    SurveyorMemo b = storedMemo("memo-b", "2026-000002", "করিম", 800, 0, 200);
    store->memos.setValue({a, b});
    // The draft is tied to memo-a by the id in the second argument. That link is what the deletion
    // below breaks.
    store->saveMemoDraft(a, a.id);
    show();
    // Card 0 is memo-a, whose time 300 is newer than 200. The first round is cancelled and must
    // leave both memos, so the second can use the same card again.
    chooseAction(0, QStringLiteral("delete"));
    answerConfirmation(false);
    EXPECT_EQ(store->memos.value().size(), 2u);
    chooseAction(0, QStringLiteral("delete"));
    answerConfirmation(true);
    ASSERT_EQ(store->memos.value().size(), 1u);
    EXPECT_EQ(store->memos.value()[0].id, "memo-b");
    EXPECT_EQ(kit.messageText(), QStringLiteral("মেমো মুছে ফেলা হয়েছে।"));
    EXPECT_TRUE(shown("memo-list-draft")) << "the draft of the deleted memo stays";

    // Resuming it now opens it as a new memo.
    tap(find("memo-list-draft-resume"));
    ASSERT_EQ(opened.size(), 1u);
    // The draft still names memo-a, but no stored memo has that id any more, so it opens as new.
    // In ResumingADraftOfAStoredMemoKeepsItsId the memo still exists and the same tap gives isNew
    // false.
    EXPECT_TRUE(opened[0].isNew);
    EXPECT_EQ(opened[0].statusText, "অসম্পূর্ণ Draft");
    EXPECT_TRUE(opened[0].startDirty);
    EXPECT_EQ(kit.messageText(), QStringLiteral("সর্বশেষ Draft পুনরুদ্ধার হয়েছে।"));
}

TEST_F(MemoListScreenTest, ResumingADraftOfAStoredMemoKeepsItsId) {
    SurveyorMemo a = storedMemo("memo-a", "2026-000001", "রহিম", 1000, 0, 300);
    store->memos.setValue({a});
    SurveyorMemo edited = a;
    // The id inside the draft differs from the one it is saved under. The request must carry
    // memo-a, which shows that the link decides and not the draft's own content; otherwise saving
    // would make a second memo.
    edited.id = "memo-other";
    edited.customer.name = "রহিম উদ্দিন";
    store->saveMemoDraft(edited, a.id);
    show();
    EXPECT_EQ(textOf("memo-list-draft-time"),
              QStringLiteral("শেষ autosave: ") +
                  QString::fromStdString(memoDraftTimeText(store->draft.value()->savedAt)));
    tap(find("memo-list-draft-resume"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].isNew);
    EXPECT_EQ(opened[0].memo.id, "memo-a");
    EXPECT_EQ(opened[0].memo.customer.name, "রহিম উদ্দিন");
    EXPECT_EQ(opened[0].statusText, "মেমো #২০২৬-০০০০০১ · Draft");
}

// A draft file cut short before the memo's customer is offered on the list with the values it
// held, and its bytes lie aside.
TEST_F(MemoListScreenTest, ADraftCutBeforeItsCustomerIsOfferedWithWhatItHeld) {
    SurveyorMemo memo = storedMemo("memo-c", "2026-000007", "রহিম", 1000, 0, 300);
    memo.workStatus = WorkStatus::running;
    memo.reference = "সূত্র ক";
    memo.followUpNote = "ফোন করতে হবে";
    memo.accent = *parseMemoAccent("#123456");
    const std::string text = memoDraftToJson({memo, std::nullopt, memoNow()}).dump();
    // Cutting in front of the key leaves JSON with unclosed braces, which an ordinary parse
    // refuses. Only fields written before the customer are still in the text, so the checks below
    // keep to those.
    const std::string cut = text.substr(0, text.find("\"customer\""));
    const std::string path = dir.path().toStdString() + "/" + kMemoDraftFileName;
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before the new store reads it. Binary mode keeps them exactly as cut.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;
    // The store from SetUp has already loaded the folder without a draft, so a new one is needed
    // to read the file. It replaces the old one before show(), while no page points to it.
    store = std::make_unique<MemoStore>(fixedFolder(dir.path().toStdString()));
    auto loaded = store->ensureMemoStoreLoaded();
    ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));
    show();
    ASSERT_TRUE(shown("memo-list-draft"));
    tap(find("memo-list-draft-resume"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].memo.memoNo, "2026-000007");
    EXPECT_EQ(opened[0].memo.workStatus, WorkStatus::running);
    EXPECT_EQ(opened[0].memo.reference, "সূত্র ক");
    EXPECT_EQ(opened[0].memo.followUpNote, "ফোন করতে হবে");
    EXPECT_EQ(opened[0].memo.accent, *parseMemoAccent("#123456"));
    bool aside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with the draft's file name and ".damaged-". What follows the prefix is left open, hence
        // the walk through the folder.
        if (name.rfind(std::string(kMemoDraftFileName) + ".damaged-", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            aside = aside || std::string(std::istreambuf_iterator<char>(in), {}) == cut;
        }
    }
    EXPECT_TRUE(aside) << "the cut bytes lie aside";
}

TEST_F(MemoListScreenTest, NewMemoWithADraftAsksWhichToOpen) {
    SurveyorMemo draft = storedMemo("memo-d", "2026-000009", "খসড়া", 100, 0, 1);
    struct Case {
        bool startFresh;
    };
    // Cancelling opens the draft and confirming starts afresh. The draft is saved again each round
    // and `opened` is emptied, so neither round leans on what the other left behind.
    for (const Case& c : {Case{false}, Case{true}}) {
        store->saveMemoDraft(draft, std::nullopt);
        opened.clear();
        // The page from the first round is used again; only the first round has to show it.
        if (!screen) show();
        tap(find("memo-list-new"));
        answerConfirmation(c.startFresh);
        ASSERT_EQ(opened.size(), 1u) << c.startFresh;
        if (c.startFresh) {
            EXPECT_FALSE(store->draft.value());
            EXPECT_TRUE(opened[0].isNew);
            EXPECT_EQ(opened[0].statusText, "নতুন নথি");
            EXPECT_FALSE(opened[0].startDirty);
            EXPECT_NE(opened[0].memo.memoNo, draft.memoNo);
            EXPECT_TRUE(opened[0].memo.customer.name.empty());
            EXPECT_EQ(opened[0].memo.profile, store->currentHeaderProfile());
        } else {
            EXPECT_TRUE(store->draft.value()) << "opening the draft keeps it";
            EXPECT_EQ(opened[0].statusText, "অসম্পূর্ণ Draft");
            EXPECT_EQ(opened[0].memo.customer.name, "খসড়া");
            EXPECT_TRUE(opened[0].startDirty);
        }
    }
    // Without a draft nothing is asked.
    store->clearMemoDraft();
    opened.clear();
    tap(find("memo-list-new"));
    pumpTurns(8);
    // The turns pumped before this give a dialog time to appear, so its absence means that nothing
    // was asked.
    EXPECT_EQ(find("memo-confirm-content"), nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].statusText, "নতুন নথি");
}

// The banner's delete button is a rose icon on a light rose square.
TEST_F(MemoListScreenTest, TheDraftsDeleteButtonIsRoseOnLightRose) {
    store->saveMemoDraft(storedMemo("memo-d", "1", "ক", 1, 0, 1), std::nullopt);
    show();
    QWidget* discard = find("memo-list-draft-discard");
    ASSERT_NE(discard, nullptr);
    const QImage picture = discard->grab().toImage();
    // Inside the square, clear of the icon in its middle.
    EXPECT_EQ(picture.pixelColor(6, picture.height() / 2).name(), QColor(0xFFF1F2).name());
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 6).name(), QColor(0xFFF1F2).name());
    // One pixel of the exact colour is enough. The smoothed edges of the icon blend into the
    // square, so only its solid parts can match.
    bool rose = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).name() == QColor(0xBE123C).name()) rose = true;
    EXPECT_TRUE(rose);
}

TEST_F(MemoListScreenTest, DiscardingTheDraftAsksFirst) {
    store->saveMemoDraft(storedMemo("memo-d", "1", "ক", 1, 0, 1), std::nullopt);
    show();
    ASSERT_TRUE(shown("memo-list-draft"));
    tap(find("memo-list-draft-discard"));
    answerConfirmation(false);
    EXPECT_TRUE(store->draft.value());
    tap(find("memo-list-draft-discard"));
    answerConfirmation(true);
    EXPECT_FALSE(store->draft.value());
    EXPECT_FALSE(shown("memo-list-draft"));
    EXPECT_EQ(kit.messageText(), QStringLiteral("অসম্পূর্ণ Draft মুছে গেছে।"));

    // Called directly because the banner with its button is gone. Without a draft the call must
    // end in a message and open nothing.
    list()->resumeMemoDraft();
    EXPECT_EQ(kit.messageText(), QStringLiteral("কোনো অসম্পূর্ণ Draft পাওয়া যায়নি।"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(MemoListScreenTest, PrintingFromTheCardOpensTheChooserWithoutValidation) {
    // A memo that would not pass the editor's checks still prints from the list.
    SurveyorMemo a = storedMemo("memo-a", "2026-000001", "", 1000, 0, 300);
    store->memos.setValue({a});
    std::vector<std::string> saved;
    // The lambda writes to a local of this test, so the test waits for the save before it ends,
    // and TearDown resets the services afterwards.
    memoOutputServices().save = [&saved](MemoBytes, std::string name, std::string) {
        saved.push_back(name);
        return framework::readyFuture(std::string("/saved"));
    };
    memoOutputServices().renderPdf = [](const std::vector<DrawingRecording>&) {
        return framework::readyFuture(MemoBytes{'%', 'P', 'D', 'F', '-', '1'});
    };
    show();
    tap(find("memo-card-0-print"));
    QWidget* tile = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        tile = find("memo-output-save-pdf");
        return tile && tile->isVisible();
    }));
    tap(tile);
    ASSERT_TRUE(pumpUntil([&] { return !saved.empty(); }));
    // The chooser's mode was not touched, so the name is that of a single copy.
    EXPECT_EQ(saved[0], memoPdfFileName(a, MemoPrintMode::single, false));
}

// The management sheet's content sits on the sheet's white card: beside its short heading the
// card shows through, with no grey band of the scroll area's own.
TEST_F(MemoListScreenTest, TheActionSheetsContentIsOnTheWhiteCard) {
    store->memos.setValue({storedMemo("memo-a", "2026-000001", "রহিম", 1000, 0, 300)});
    show();
    tap(find("memo-card-0-more"));
    QWidget* content = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        content = find("memo-actions-content");
        return content && content->isVisible();
    }));
    pumpTurns(8);
    QWidget* card = find("memo-sheet-card");
    ASSERT_TRUE(card);
    const QImage shot = card->grab().toImage();
    // Right of the heading and of the line under it, where no text reaches.
    for (const QPoint inside : {QPoint(content->width() - 6, 6), QPoint(content->width() - 6, 40)}) {
        // The picture is of the card, so the point has to be moved from the content's coordinates
        // to the card's before the pixel is read.
        const QPoint at = content->mapTo(card, inside);
        EXPECT_EQ(QColor(shot.pixel(at)).rgb(), qRgb(255, 255, 255)) << at.x() << "," << at.y();
    }
}

// A chip strip shows the page behind it: the space right of its last chip is the colour of the
// row's own label line above it.
TEST_F(MemoListScreenTest, TheChipStripsShowThePageBehindThem) {
    store->memos.setValue({storedMemo("memo-a", "2026-000001", "রহিম", 1000, 0, 300)});
    show();
    QWidget* row = find("memo-list-sort");
    QWidget* last = find("memo-list-sort-2");
    ASSERT_TRUE(row && last);
    // The whole window is grabbed because the check is about what shows through the strip from
    // behind.
    const QImage shot = kit.window->grab().toImage();
    const int x = row->mapTo(kit.window.get(), QPoint(row->width() - 8, 0)).x();
    // Guards the sample: if the last chip reached this far right, the pixel would belong to the
    // chip and say nothing about the strip.
    ASSERT_GT(x, last->mapTo(kit.window.get(), QPoint(last->width(), 0)).x());
    const int labelY = row->mapTo(kit.window.get(), QPoint(0, 12)).y();
    const int stripY = last->mapTo(kit.window.get(), QPoint(0, last->height() / 2)).y();
    EXPECT_EQ(QColor(shot.pixel(x, stripY)).rgb(), QColor(shot.pixel(x, labelY)).rgb());
}

TEST_F(MemoListScreenTest, TheListFollowsTheStoreUntilItIsGone) {
    show();
    EXPECT_TRUE(shown("memo-list-notice"));
    // The store changes after the page is up, so the card can appear only if the page listens to
    // the store.
    store->memos.setValue({storedMemo("memo-a", "7", "ক", 1, 0, 1)});
    pumpTurns(8);
    EXPECT_TRUE(shown("memo-card-0"));
    EXPECT_EQ(textOf("memo-list-count"), QStringLiteral("মোট ১টি সংরক্ষিত মেমো"));
    delete screen;
    // TearDown deletes `screen` too, so the pointer is cleared to keep the page from being deleted
    // twice.
    screen = nullptr;
    pumpTurns();
    // Its listeners went with it.
    store->memos.setValue({});
    // Both the memo list and the draft change after the page is gone, and the turns below let late
    // work run. A listener left behind would reach into the deleted page here.
    store->saveMemoDraft(storedMemo("memo-b", "8", "খ", 1, 0, 1), std::nullopt);
    pumpTurns();
}

TEST_F(MemoListScreenTest, InstallingRegistersTheTool) {
    installSurveyorMemo();
    EXPECT_TRUE(static_cast<bool>(toolRegistry().builderFor(kSurveyorMemoSlug)));
    EXPECT_EQ(memoListHelpSteps().size(), 8);
    // TearDown clears only the editor opener, so these two are cleared here and do not carry over
    // into later tests.
    setMemoHelpOpener(nullptr);
    setMemoHeaderPickerOpener(nullptr);
}

}  // namespace
