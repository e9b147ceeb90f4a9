// The memo editor offscreen: a window with a theme, a message host and a navigator, the editor
// pushed as a page over a store in a temporary folder, its timers driven by hand and its
// questions answered by the test.

#include "memo/memo_editor_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <cstdlib>
#include <map>
#include <memory>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "framework/text_field.h"
#include "framework/theme.h"
#include "memo/memo_editor_widgets.h"
#include "memo/memo_header_picker.h"
#include "memo/memo_preview.h"
#include "memo/memo_terms_editor.h"
#include "memo_test_support.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/panels/tool_page.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// Timers driven by hand: advancing fires whatever has come due.
class ManualTimers {
  public:
    // One scheduled call. It is shared between the list in ManualTimers and the handle given to
    // the editor, so a handle can still mark it after the list has gone through it, and the list
    // can read it after the handle has gone.
    struct Entry {
        std::chrono::milliseconds due;
        std::function<void()> fire;
        bool cancelled = false;
    };
    // What the editor holds as its timer. Dropping the handle counts as cancelling, so a timer
    // whose owner has been destroyed does not fire on a later advance().
    class Handle : public MemoAutosaveTimer {
      public:
        explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        ~Handle() override { entry_->cancelled = true; }
        void cancel() override { entry_->cancelled = true; }

      private:
        std::shared_ptr<Entry> entry_;
    };
    // The returned factory keeps a pointer to this object, so the object must outlive the editors
    // that use it. The due time is absolute: a delay of 700 ms asked for when now_ stands at 699
    // comes due at 1399.
    MemoTimerFactory factory() {
        return [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            auto entry = std::make_shared<Entry>(Entry{now_ + delay, std::move(fire)});
            entries_.push_back(entry);
            return std::unique_ptr<MemoAutosaveTimer>(new Handle(entry));
        };
    }
    // Calls run in the order they were scheduled, not in the order of their due times, and on the
    // caller's stack, so their effects can be checked as soon as this returns.
    void advance(std::chrono::milliseconds by) {
        now_ += by;
        // Going by index and re-reading the size matters here: a fired call may schedule another
        // timer, which grows the vector and would invalidate iterators. Such a new entry is
        // reached in the same pass, but with a positive delay it is not yet due.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            // Copying the shared pointer keeps the entry alive while its call runs, even if the
            // vector reallocates.
            auto entry = entries_[i];
            if (!entry->cancelled && entry->due <= now_) {
                // Marked before the call, so the entry is spent even if the call itself leads back
                // into advance(). This is what makes the timers one-shot.
                entry->cancelled = true;
                entry->fire();
            }
        }
    }

  private:
    // The test's own time. It moves in advance() alone, so pumping the event loop for however long
    // cannot bring an autosave due.
    std::chrono::milliseconds now_{0};
    // Entries are not erased once fired or cancelled; they stay in the list with their mark set
    // and are skipped.
    std::vector<std::shared_ptr<Entry>> entries_;
};

// A memo that passes the editor's checks: a number, a customer, one named item with a rate of 1000
// and a header profile. Tests of the validation start from it and blank one field.
SurveyorMemo validMemo(const std::string& number = "2026-001") {
    SurveyorMemo memo;
    memo.memoNo = number;
    memo.customer.name = "রহিম";
    MemoItem item;
    item.name = "জমি পরিমাপ";
    item.rate = 1000;
    memo.items = {item};
    memo.profile = testing::profileNamed("করিম");
    return memo;
}

// Keeps the store, the timers and the recorded answers in the fixture and builds the widgets in
// open(), so a test can fill the store or the settings before the editor first reads them.
class MemoEditorScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on with a
        // store over a folder that does not exist.
        ASSERT_TRUE(dir.isValid());
    }
    // The order is deliberate. Destroying the window can itself write a draft, so the widgets go
    // first, then the event loop runs, and the store's writes are waited for last.
    void TearDown() override {
        // The widgets are destroyed while the theme and media hosts still exist. Left to the
        // fixture's destructor the order would be the reverse: media, theme, then window.
        window.reset();
        theme.reset();
        media.reset();
        pumpTurns();
        // An empty write is put in the store's queue and waited for, so that writes queued before
        // it are finished by the time dir removes the folder.
        auto f = store.enqueueMemoWrite([] { return framework::readyFuture(); });
        pumpUntil([&] { return f.isCompleted(); });
    }

    // The lambdas keep a pointer to the fixture and write into its vectors, so a test reads there
    // what the editor asked or handed over. They return futures that are already complete, so no
    // dialog or file output holds up the test.
    MemoEditorEnvironment environment() {
        MemoEditorEnvironment env;
        env.store = &store;
        env.timers = timers.factory();
        // The answer is read when the question is asked, not when the environment is built, so a
        // test can change it between two clicks.
        env.confirm = [this](QWidget*, const MemoConfirmQuestion& question) {
            questions.push_back(question);
            return framework::readyFuture(answer);
        };
        env.saveSamplePdf = [this](QWidget*, const SurveyorMemo& memo, const SurveyorProfile&) {
            samplePdfs.push_back(memo);
            return framework::readyFuture();
        };
        env.openOutputChooser = [this](QWidget*, const SurveyorMemo& memo, const SurveyorProfile&) {
            outputs.push_back(memo);
            return framework::readyFuture();
        };
        return env;
    }

    // Builds the window afresh and may be called more than once in a test; the earlier window is
    // destroyed on the way, while the store, the timers and the recorded calls carry over. Without
    // a memo the editor starts a new one. The width goes to the window, the media settings and the
    // host alike, so that they agree on the layout.
    void open(std::optional<SurveyorMemo> memo, MemoEditorParams params = {}, int width = 520) {
        window = std::make_unique<QWidget>();
        window->resize(width, 900);
        theme = std::make_unique<framework::ThemeHost>(
            window.get(), framework::ThemeData::fromPalette(framework::Brightness::light));
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(width, 900), 1.0, false});
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, width, 900);
        navigator = new framework::Navigator();
        host->setContent(navigator);
        window->show();
        // A page below the editor, so that back navigation can pop it.
        navigator->push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) { return new QWidget(parent); }));
        pumpTurns(4);
        // Cleared so that a pointer left from an earlier open() cannot satisfy the check below;
        // the route's builder sets it when the page is really made.
        screen = nullptr;
        MemoEditorEnvironment env = environment();
        // The memo, the parameters and the environment are copied into the builder, so it does not
        // matter at what moment the navigator calls it.
        navigator->push(
            std::make_shared<framework::PageRoute>([this, memo, params, env](QWidget* parent) {
                screen = new MemoEditorPage(memo, params, env, parent);
                return screen;
            }));
        pumpTurns(8);
        // A failed ASSERT in a helper leaves the helper alone; the test body goes on with its next
        // statement. The same holds for click(), tap() and the typing helpers.
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->isMounted());
        settle();
    }
    // Lets pending events, page transitions and the layout that follows them finish. It does not
    // touch the manual timers, so an autosave that is waiting stays waiting.
    void settle() {
        pumpTurns(6);
        // Transitions finish before anything is read off the screen.
        pumpUntil([&] { return !navigator->isTransitioning(); }, 3000);
        pumpTurns(4);
    }

    // Needs a mounted page: usable after open() and until the window is destroyed.
    MemoEditorState& editor() { return *screen->editor(); }

    // A missing widget is recorded as a failure but the test goes on with a null pointer, so
    // callers that go on to use the result check it first. The search starts at the window unless
    // another root is given.
    template <class W = QWidget>
    W* find(const QString& key, QObject* root = nullptr) {
        W* found = framework::findByKey<W>(root ? root : static_cast<QObject*>(window.get()), key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // Unlike find(), a missing key is a plain false and not a failure, so the same call covers a
    // widget that was hidden and one that was never built.
    bool shown(const QString& key) {
        QWidget* w = framework::findByKey<QWidget>(window.get(), key);
        // isVisibleTo() takes hidden ancestors below the window into account but not the state of
        // the window itself.
        return w && w->isVisibleTo(window.get());
    }
    // The text a label or a painted text of the page carries.
    QString labelText(const QString& key) {
        // Read through the Qt property rather than a cast, so a QLabel and a self-painted text
        // widget answer alike. A widget without such a property gives an empty string.
        QWidget* shownText = find(key);
        return shownText ? shownText->property("text").toString() : QString();
    }
    QString title() { return editor().page()->header()->bar()->title(); }
    QString subtitle() { return editor().shownSubtitle(); }
    // Gives an empty string when no message is showing, so comparing it with a text also checks
    // that a message is there.
    QString toastText() {
        QWidget* bar = host->currentBar();
        auto* label = bar ? framework::findByKey<QLabel>(bar, "message-text") : nullptr;
        return label ? label->text() : QString();
    }
    // Presses a plain button by its click, any other tappable control by a mouse click.
    void click(const QString& key) {
        QWidget* w = find(key);
        ASSERT_NE(w, nullptr);
        // QAbstractButton::click() needs no position, so it also works for a button scrolled out
        // of view; on a disabled button it does nothing.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->click();
        else
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        settle();
    }
    // Sends a mouse press and release even to a button, where click() would call the button
    // directly.
    void tap(const QString& key) {
        QWidget* w = find(key);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        settle();
    }
    // Types into a single-line input as a user would.
    void type(const QString& key, const QString& text) {
        auto* field = find<framework::TextField>(key);
        ASSERT_NE(field, nullptr);
        // Focus and a full selection come first, so the first character typed replaces the old
        // content instead of joining it.
        field->setFocus();
        field->selectAll();
        // With an empty text the loop below sends nothing, so the selection is deleted with
        // Backspace instead.
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        for (QChar ch : text) {
            // The key code is 0 and the character travels as the event's text, because a Bengali
            // letter has no Qt key code of its own. Letters and vowel signs arrive one by one: জমি
            // is sent as three key presses.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
        }
        pumpTurns();
    }
    // The text field inside a number input keyed `key`.
    framework::TextField* numberField(const QString& key) {
        // The key belongs to the number input as a whole; the text field that takes the keystrokes
        // is inside it.
        auto* input = find<NumberInputField>(key);
        return input ? input->field() : nullptr;
    }
    // Works as type() does, but on the inner field of a number input. A number is typed character
    // by character, so the input also passes through half-written values such as "২." on the way
    // to "২.৫".
    void typeNumber(const QString& key, const QString& text) {
        framework::TextField* field = numberField(key);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
        }
        pumpTurns();
    }
    // The index of the chosen chip in the row, or -1 when none is chosen.
    int selectedChip(const QString& wrapKey) { return memoui::selectedMemoChip(find(wrapKey)); }

    // Declared before the store, because the store's initializer takes its path; being destroyed
    // in reverse order, the folder also outlives the store.
    QTemporaryDir dir;
    MemoStore store{fixedFolder(dir.path().toStdString())};
    ManualTimers timers;
    testing::FixedMemoClock clock;
    // The reply given to confirmation questions: true accepts, and a test sets false to see that a
    // refusal leaves the form alone.
    bool answer = true;
    std::vector<MemoConfirmQuestion> questions;
    std::vector<SurveyorMemo> samplePdfs;
    std::vector<SurveyorMemo> outputs;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::ThemeHost> theme;
    std::unique_ptr<framework::MediaSettingsHost> media;
    // These three pointers own nothing. open() sets them, and they dangle once the window is
    // reset, so a test that destroys the window must not go on to call settle(), editor() or the
    // toast helper.
    framework::MessageHost* host = nullptr;
    framework::Navigator* navigator = nullptr;
    MemoEditorPage* screen = nullptr;
};

// ---- the page ----

TEST_F(MemoEditorScreenTest, NewMemoOpensCleanAndFollowsTyping) {
    open(std::nullopt);
    EXPECT_EQ(title(), QString::fromUtf8("নতুন মেমো"));
    EXPECT_EQ(subtitle(), QString::fromUtf8("মেমোর তথ্য দিন"));
    EXPECT_TRUE(labelText("memo-editor-badge").contains(QString::fromUtf8("সংরক্ষিত")));
    EXPECT_FALSE(editor().form().dirty());
    EXPECT_EQ(editor().form().fieldText("memoNo").toStdString(), newMemoNumber());
    // One measuring item with quantity 1 and an empty rate.
    EXPECT_EQ(find<framework::TextField>("memo-item-0-name")->text(),
              QString::fromUtf8("জমি পরিমাপ"));
    EXPECT_EQ(numberField("memo-item-0-qty")->text(), QString::fromUtf8("১"));
    EXPECT_EQ(numberField("memo-item-0-rate")->text(), QString());
    EXPECT_FALSE(shown("memo-item-1"));

    // Typing happens at manual time 0, so the autosave is due at 700 whether it was set by the
    // first letter or set again by the last one.
    type("memo-field-name", QString::fromUtf8("করিম"));
    settle();
    EXPECT_EQ(subtitle(), QString::fromUtf8("করিম"));
    EXPECT_TRUE(editor().form().dirty());
    EXPECT_TRUE(labelText("memo-editor-badge").contains(QString::fromUtf8("Draft নিরাপদ")));
    EXPECT_FALSE(store.draft.value().has_value());
    // At 699 nothing may be stored; one more millisecond reaches 700 and the draft appears.
    // Together the two steps pin the delay exactly.
    timers.advance(std::chrono::milliseconds(699));
    EXPECT_FALSE(store.draft.value().has_value());
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(store.draft.value().has_value());
    EXPECT_EQ(store.draft.value()->memo.customer.name, "করিম");
    // A draft of a memo that has not been saved carries no memo id, unlike the draft of an
    // existing memo checked in the back navigation test.
    EXPECT_FALSE(store.draft.value()->id.has_value());
}

TEST_F(MemoEditorScreenTest, SavedMemoShowsItsNumberAndStatusText) {
    MemoEditorParams params;
    params.isNew = false;
    params.statusText = "কপি";
    open(validMemo("2026-015"), params);
    // The number is stored with ASCII digits and turned into Bengali ones for the title.
    EXPECT_EQ(title(), QString::fromUtf8("মেমো #২০২৬-০১৫"));
    EXPECT_EQ(subtitle(), QString::fromUtf8("কপি"));
    // An empty status text falls back to the customer's name.
    params.statusText = "";
    // The second open() replaces the window. The parameters differ in the status text alone, so
    // the changed subtitle comes from that.
    open(validMemo("2026-015"), params);
    EXPECT_EQ(subtitle(), QString::fromUtf8("রহিম"));
}

TEST_F(MemoEditorScreenTest, TotalsFollowEveryKeystroke) {
    open(validMemo());
    // 2.5 times 1,000 is 2,500. The comma groups digits and does not split the number.
    typeNumber("memo-item-0-qty", QString::fromUtf8("২.৫"));
    typeNumber("memo-item-0-rate", QString::fromUtf8("১,০০০"));
    settle();
    EXPECT_EQ(labelText("memo-item-0-total"), QString::fromUtf8("৳ ২,৫০০"));
    // The discount of 500 brings 2,500 down to 2,000; of that 1,000 is paid, which leaves 1,000
    // due.
    typeNumber("memo-field-discount", QString::fromUtf8("৫০০"));
    typeNumber("memo-field-paid", QString::fromUtf8("১০০০"));
    settle();
    EXPECT_EQ(labelText("memo-total"), QString::fromUtf8("৳ ২,০০০"));
    EXPECT_EQ(labelText("memo-paid"), QString::fromUtf8("৳ ১,০০০"));
    EXPECT_EQ(labelText("memo-due"), QString::fromUtf8("৳ ১,০০০"));
    // The due tile stays red even at zero.
    typeNumber("memo-field-paid", QString::fromUtf8("২০০০"));
    settle();
    EXPECT_EQ(labelText("memo-due"), QString::fromUtf8("৳ ০"));
    EXPECT_EQ(find<KitText>("memo-due")->colour(), QColor(0xDC2626));
    EXPECT_TRUE(find("memo-due-tile")->styleSheet().contains("#FEF2F2"));
}

TEST_F(MemoEditorScreenTest, InstalmentsDecideThePaidField) {
    open(validMemo());
    // The paid amount and the method are set before the first instalment is added, because that
    // instalment takes its values from them.
    typeNumber("memo-field-paid", QString::fromUtf8("৫০০"));
    click("memo-method-chip-1");
    EXPECT_EQ(editor().form().memo().paymentMethod, "বিকাশ");
    EXPECT_EQ(selectedChip("memo-method-chips"), 1);
    editor().addPayment();
    settle();
    // The first instalment takes the paid amount and the memo's method.
    ASSERT_EQ(editor().form().memo().payments.size(), 1u);
    EXPECT_EQ(editor().form().memo().payments[0].amount, 500);
    EXPECT_EQ(selectedChip("memo-payment-0-methods"), 1);
    EXPECT_FALSE(shown("memo-field-paid"));
    EXPECT_TRUE(shown("memo-field-paidSum"));
    // With an instalment above zero the paid amount is the sum of the instalments, shown in a
    // field of its own that cannot take the focus, so it cannot be typed into.
    EXPECT_EQ(numberField("memo-field-paidSum")->text(), QString::fromUtf8("৫০০"));
    EXPECT_EQ(numberField("memo-field-paidSum")->focusPolicy(), Qt::NoFocus);

    // An instalment at 0 keeps the paid field editable.
    typeNumber("memo-payment-0-amount", QString());
    settle();
    EXPECT_TRUE(shown("memo-field-paid"));
    EXPECT_FALSE(shown("memo-field-paidSum"));

    editor().removeInstalment(0);
    settle();
    EXPECT_FALSE(shown("memo-payment-0"));
    // The paid field comes back empty: the 500 had moved into the instalment and went to nothing
    // when that amount was cleared.
    EXPECT_EQ(numberField("memo-field-paid")->text(), QString());
}

TEST_F(MemoEditorScreenTest, RowLimitsShowTheirMessages) {
    open(validMemo());
    // Removing the sole item is refused with a message, so the form keeps at least one row.
    editor().removeItem(0);
    settle();
    EXPECT_EQ(toastText(), QString::fromUtf8("কমপক্ষে একটি আইটেম রাখুন।"));
    EXPECT_EQ(editor().form().itemRowCount(), 1u);
    // One row is there already, so eleven more make twelve, the last one keyed memo-item-11. The
    // click that follows asks for a thirteenth.
    for (int i = 0; i < 11; ++i) editor().addEmptyItem();
    settle();
    EXPECT_TRUE(shown("memo-item-11"));
    click("memo-editor-add-item");
    EXPECT_EQ(editor().form().itemRowCount(), 12u);
    EXPECT_EQ(toastText(), QString::fromUtf8("একটি A4 মেমোতে সর্বোচ্চ ১২টি কাজ রাখা যাবে।"));
    // The memo starts without instalments, so these 24 calls fill the list to its limit and the
    // single call after them is the one refused.
    for (int i = 0; i < 24; ++i) editor().addPayment();
    editor().addPayment();
    settle();
    EXPECT_EQ(editor().form().instalmentRowCount(), 24u);
    EXPECT_EQ(toastText(), QString::fromUtf8("সর্বোচ্চ ২৪টি পেমেন্ট রাখা যাবে।"));
    // Removing a middle item by its button leaves the others in order.
    type("memo-item-2-name", QString::fromUtf8("তৃতীয়"));
    // The row keys go by position: with row 1 gone, the row that was 2 answers to memo-item-1.
    // Finding the typed name there shows that the right row was removed and that the text moved
    // with its row.
    click("memo-item-1-remove");
    settle();
    EXPECT_EQ(editor().form().itemRowCount(), 11u);
    EXPECT_EQ(find<framework::TextField>("memo-item-1-name")->text(), QString::fromUtf8("তৃতীয়"));
}

TEST_F(MemoEditorScreenTest, DesignChipsFollowTheAccent) {
    SurveyorMemo memo = validMemo();
    // This swatch is not the accent that belongs to the memo's design, so no design chip counts as
    // chosen and the row reports -1, although the memo still has a design.
    memo.accent = memoAccentSwatches()[5];
    open(memo);
    EXPECT_EQ(selectedChip("memo-design-chips"), -1);
    EXPECT_TRUE(find<QPushButton>("memo-accent-5")->isChecked());
    // Choosing a design sets its own accent too, replacing the swatch chosen before. The other way
    // round does not hold: picking an accent further down leaves the design as it was.
    click("memo-design-chip-2");
    EXPECT_EQ(editor().form().memo().design, MemoDesign::royal);
    EXPECT_EQ(editor().form().memo().accent, memoDesignAccent(MemoDesign::royal));
    EXPECT_EQ(selectedChip("memo-design-chips"), 2);
    EXPECT_TRUE(editor().form().dirty());
    click("memo-accent-0");
    EXPECT_EQ(editor().form().memo().design, MemoDesign::royal);
    EXPECT_EQ(editor().form().memo().accent, memoAccentSwatches()[0]);
    EXPECT_TRUE(find<QPushButton>("memo-accent-0")->isChecked());
    EXPECT_FALSE(find<QPushButton>("memo-accent-5")->isChecked());
}

// The chosen accent swatch is ringed 2.5 px in the dark text colour (two whole pixels and a
// half-covered one); the others are plain circles of their colour.
TEST_F(MemoEditorScreenTest, TheChosenAccentSwatchHasATwoAndAHalfPixelRing) {
    SurveyorMemo memo = validMemo();
    memo.accent = memoAccentSwatches()[5];
    open(memo);
    // Sum of the differences of the three colour channels, from 0 for equal colours to 765 for
    // black against white.
    auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    // The ring's colour and the swatch's own are 332 apart by this measure (109 + 31 + 192). A
    // pixel covered half by each lies about 166 from both, far above the 30 asked for below.
    const QColor dark(0x0F1B2D);
    const QColor chosenColour(0x7C3AED);
    QWidget* chosen = find("memo-accent-5");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->size(), QSize(34, 34));
    // The pixel columns read below match logical pixels as long as the device pixel ratio is 1,
    // since grab() returns a picture in device pixels.
    const QImage ring = chosen->grab().toImage();
    // Halfway down, the circle reaches its leftmost point and its edge runs almost straight down,
    // so columns counted from the left measure the ring's thickness.
    const int mid = ring.height() / 2;
    // The outermost pixel is touched by the circle's antialiased edge.
    EXPECT_LE(distance(ring.pixelColor(0, mid), dark), 40);
    EXPECT_LE(distance(ring.pixelColor(1, mid), dark), 12);
    // The third pixel is shared between the ring and the swatch's own colour.
    EXPECT_GT(distance(ring.pixelColor(2, mid), dark), 30) << ring.pixelColor(2, mid).name().toStdString();
    EXPECT_GT(distance(ring.pixelColor(2, mid), chosenColour), 30)
        << ring.pixelColor(2, mid).name().toStdString();
    // Column 4 lies past the ring and its blended edge, so a tight tolerance is enough here.
    EXPECT_LE(distance(ring.pixelColor(4, mid), chosenColour), 6);
    // An unchosen swatch has no ring: its colour reaches its edge.
    const QImage plain = find("memo-accent-0")->grab().toImage();
    // The looser tolerance leaves room for the antialiased edge of a plain circle.
    EXPECT_LE(distance(plain.pixelColor(1, mid), QColor(0x0F766E)), 30)
        << plain.pixelColor(1, mid).name().toStdString();
}

TEST_F(MemoEditorScreenTest, ScheduleSwitchHidesButKeepsTheText) {
    open(validMemo());
    EXPECT_FALSE(shown("memo-schedule-fields"));
    editor().setScheduleEnabled(true);
    settle();
    ASSERT_TRUE(shown("memo-schedule-fields"));
    type("memo-field-mouza", QString::fromUtf8("চরপাড়া"));
    // Switching the schedule off hides the fields and must not clear them; the text typed before
    // is looked for again once the switch is back on, first in the field and then in the memo
    // gathered from the form.
    editor().setScheduleEnabled(false);
    settle();
    EXPECT_FALSE(shown("memo-schedule-fields"));
    editor().setScheduleEnabled(true);
    settle();
    EXPECT_EQ(find<framework::TextField>("memo-field-mouza")->text(), QString::fromUtf8("চরপাড়া"));
    EXPECT_EQ(editor().form().memoFromForm().schedule.mouza, "চরপাড়া");
}

TEST_F(MemoEditorScreenTest, PairsStackOnNarrowWindows) {
    struct Case {
        int width;
        bool sideBySide;
    };
    // Each width opens a new editor, so the layout is checked as first built and not after a
    // resize.
    for (const Case c : {Case{720, true}, Case{320, false}}) {
        open(validMemo(), {}, c.width);
        QWidget* number = find("memo-field-memoNo");
        ASSERT_NE(number, nullptr);
        MemoFieldPair* pair = nullptr;
        // Walks up from the number field through its parents until it meets the pair that lays it
        // out, so the test does not depend on how many containers lie between them.
        for (QWidget* w = number; w && !pair; w = w->parentWidget())
            pair = qobject_cast<MemoFieldPair*>(w);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->sideBySide(), c.sideBySide) << c.width;
        // The pair decides by its own width, not the window's: from 330 px on the two fields stand
        // side by side, below that they stack.
        EXPECT_EQ(pair->width() >= 330, c.sideBySide) << pair->width();
    }
}

// The box around what the widget paints that is not its background (empty when nothing is).
QRect inkBox(QWidget* widget, const QColor& background) {
    // The background must be the colour really painted behind the widget, or the whole area would
    // count as ink.
    const QImage picture = widget->grab().toImage();
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The three channel differences are added and must exceed 60, which leaves out the
            // faintest antialiased pixels around the figures.
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_F(MemoEditorScreenTest, TotalsShowLargeAmountsWholeInEqualTiles) {
    SurveyorMemo memo = validMemo();
    // Twelve digits in a window 360 px wide, too long for a third of the row at the full text
    // size. Nothing is paid, so the same amount stands in the total and in the due tile.
    memo.items[0].rate = 987654321012.0;
    open(memo, {}, 360);
    QWidget* card = find("memo-section-2");
    ASSERT_NE(card, nullptr);
    const struct {
        const char* key;
        double amount;
        QColor background;
    } tiles[] = {{"memo-total", 987654321012.0, QColor(0xE9EBE8)},
                 {"memo-paid", 0, QColor(0xE9EBE8)},
                 {"memo-due", 987654321012.0, QColor(0xFEF2F2)}};
    // Taken from the first tile, with -1 meaning not yet known; the others are compared with it,
    // with 1 px allowed because a row's width need not divide by three.
    int width = -1;
    std::map<QString, QRect> ink;
    for (const auto& t : tiles) {
        const QString key = QString::fromLatin1(t.key);
        QWidget* tile = find(key + QStringLiteral("-tile"));
        QWidget* value = find(key);
        ASSERT_TRUE(tile && value) << t.key;
        EXPECT_EQ(labelText(key), QString::fromStdString(formatTaka(t.amount))) << t.key;
        // The three share the row equally and stay inside the section.
        if (width < 0) width = tile->width();
        EXPECT_LE(std::abs(tile->width() - width), 1) << t.key;
        EXPECT_LE(tile->mapTo(card, QPoint(tile->width(), 0)).x(), card->width()) << t.key;
        EXPECT_LE(value->geometry().right(), tile->contentsRect().right()) << t.key;
        // Measured on the pixels and not on the font, so it shows what was really drawn at
        // whatever size the widget chose.
        ink[key] = inkBox(value, t.background);
        EXPECT_FALSE(ink[key].isEmpty()) << t.key;
        EXPECT_LE(ink[key].right(), value->width() - 1) << t.key;
    }
    // The large amounts are drawn smaller to fit, not cut at the edge: their figures stand
    // lower than the small amount's at the full size.
    EXPECT_LT(ink["memo-total"].height(), 0.8 * ink["memo-paid"].height());
    EXPECT_LT(ink["memo-due"].height(), 0.8 * ink["memo-paid"].height());
}

TEST_F(MemoEditorScreenTest, ProfileBlockKeepsTheNameToTwoLinesAndTheSummaryToFour) {
    SurveyorMemo memo = validMemo();
    SurveyorProfile profile;
    std::string name, designation;
    // Ten repeats make texts far longer than the two and four lines allowed, so both blocks have
    // to cut.
    for (int i = 0; i < 10; ++i) {
        name += "মোহাম্মদ আবদুল করিম ";
        designation += "সরকারি সনদ প্রাপ্ত সার্ভেয়ার ";
    }
    profile.name = name;
    profile.designation = designation;
    profile.company = designation;
    profile.phones = designation;
    memo.profile = profile;
    open(memo);
    const struct {
        const char* key;
        int lines;
    } blocks[] = {{"memo-profile-name", 2}, {"memo-profile-summary", 4}};
    for (const auto& b : blocks) {
        QWidget* text = find(QString::fromLatin1(b.key));
        ASSERT_NE(text, nullptr) << b.key;
        text->ensurePolished();
        // The line height comes from the polished font, since the style may change it; the 2 px
        // added below allow for rounding.
        const int line = QFontMetrics(text->font()).lineSpacing();
        EXPECT_LE(text->height(), b.lines * line + 2) << b.key;
        // This property holds the lines as they are painted, after wrapping and cutting. A full
        // count of lines with an ellipsis (U+2026) at the end shows that the text was shortened
        // there and not simply clipped.
        const QStringList shown = text->property("shownLines").toStringList();
        ASSERT_EQ(shown.size(), b.lines) << b.key;
        EXPECT_TRUE(shown.last().endsWith(QChar(0x2026))) << b.key;
    }
    // The widget still carries the whole name, down to its trailing space; the cut affects the
    // painted lines alone.
    EXPECT_EQ(labelText("memo-profile-name"), QString::fromStdString(name));
}

TEST_F(MemoEditorScreenTest, ProfileBlockFallsBackForAnUnnamedProfile) {
    SurveyorMemo memo = validMemo();
    SurveyorProfile profile;
    // A website by itself fills neither the name nor the summary, so both show their prompts.
    profile.website = "example.com";
    memo.profile = profile;
    open(memo);
    EXPECT_EQ(labelText("memo-profile-name"), QString::fromUtf8("সার্ভেয়ারের পরিচিতি দিন"));
    EXPECT_EQ(labelText("memo-profile-summary"),
              QString::fromUtf8("Print Desk profile অথবা নিজস্ব তথ্য ব্যবহার করুন"));
    SurveyorProfile named;
    named.name = "করিম";
    named.designation = "আমিন";
    named.phones = "০১৭";
    editor().setHeaderProfile(named);
    settle();
    EXPECT_EQ(labelText("memo-profile-name"), QString::fromUtf8("করিম"));
    // Built from the parts that have content, joined by a dot with a space on either side. The
    // company is empty and leaves no second dot behind.
    EXPECT_EQ(labelText("memo-profile-summary"), QString::fromUtf8("আমিন · ০১৭"));
}

TEST_F(MemoEditorScreenTest, SubtitleAndProfileBlockShowTheTextsAsTyped) {
    open(std::nullopt);
    // The customer's name stands in the subtitle as it is being typed, spaces and all; a name of
    // spaces alone is no name.
    type("memo-field-name", QString::fromUtf8("  "));
    settle();
    EXPECT_EQ(subtitle(), QString::fromUtf8("মেমোর তথ্য দিন"));
    type("memo-field-name", QString::fromUtf8(" করিম "));
    settle();
    EXPECT_EQ(subtitle(), QString::fromUtf8(" করিম "));

    SurveyorProfile spaced;
    spaced.name = " রহিম আমিন ";
    spaced.designation = "সার্ভেয়ার ";
    spaced.company = "   ";
    spaced.phones = " ০১৭";
    editor().setHeaderProfile(spaced);
    settle();
    EXPECT_EQ(labelText("memo-profile-name"), QString::fromUtf8(" রহিম আমিন "));
    // The parts are joined untrimmed: the space after the designation and the one before the phone
    // number each add to the joiner's own, which gives two spaces on both sides of the dot. The
    // company is spaces alone and is left out.
    EXPECT_EQ(labelText("memo-profile-summary"), QString::fromUtf8("সার্ভেয়ার  ·  ০১৭"));
}

TEST_F(MemoEditorScreenTest, StatusAndDatesChangeTheMemo) {
    open(validMemo());
    // The memo was opened without setting a status, so chip 1 is the status a memo has by default;
    // chip 3 is the finished one.
    EXPECT_EQ(selectedChip("memo-status-chips"), 1);
    click("memo-status-chip-3");
    EXPECT_EQ(editor().form().memo().workStatus, WorkStatus::done);
    EXPECT_FALSE(shown("memo-editor-scheduled-clear"));
    // The memo's own date has no clear button, with or without a value, while the scheduled date
    // gets one as soon as it is set.
    EXPECT_FALSE(shown("memo-editor-date-clear"));
    editor().setScheduledDate(QDate(2026, 3, 9));
    settle();
    EXPECT_EQ(find<memoui::MemoDateButton>("memo-editor-scheduled")->shownText(),
              QString::fromUtf8("৯ মার্চ, ২০২৬"));
    ASSERT_TRUE(shown("memo-editor-scheduled-clear"));
    click("memo-editor-scheduled-clear");
    // Clearing removes the date from the memo and does not only blank the button's text.
    EXPECT_FALSE(editor().form().memo().scheduledDate.has_value());
    EXPECT_EQ(find<memoui::MemoDateButton>("memo-editor-scheduled")->shownText(),
              QString::fromUtf8("তারিখ বাছুন"));
}

// In a side-by-side pair a long date wraps to a second line inside its box instead of losing its
// year at the edge, clear of the clear button.
TEST_F(MemoEditorScreenTest, DateBoxesWrapALongDateRatherThanCutIt) {
    SurveyorMemo memo = validMemo();
    memo.date = QDate(2026, 9, 27);
    memo.scheduledDate = QDate(2026, 11, 28);
    memo.nextFollowUp = QDate(2026, 12, 28);
    // The window is narrow enough that a date beside another field has little room.
    open(memo, {}, 420);
    const struct {
        const char* key;
        QDate date;
        bool clearable;
    } boxes[] = {{"memo-editor-date", QDate(2026, 9, 27), false},
                 {"memo-editor-scheduled", QDate(2026, 11, 28), true},
                 {"memo-editor-followup", QDate(2026, 12, 28), true}};
    for (const auto& b : boxes) {
        const QString key = QString::fromLatin1(b.key);
        QWidget* box = find(key + QStringLiteral("-box"));
        QWidget* text = find(key + QStringLiteral("-text"));
        ASSERT_TRUE(box && text) << b.key;
        const QStringList lines = text->property("shownLines").toStringList();
        // Spaces are taken out on both sides because a line break swallows the space it falls on.
        // What remains must match letter for letter, so a lost year would show.
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
                  memoDateFieldText(b.date).remove(QLatin1Char(' ')))
            << b.key;
        EXPECT_FALSE(lines.join(QString()).contains(QChar(0x2026))) << b.key;
        // The text must end at least 12 px before the box's right edge.
        EXPECT_LE(text->mapTo(box, QPoint(text->width(), 0)).x(), box->width() - 12) << b.key;
        if (b.clearable) {
            QWidget* clear = find(key + QStringLiteral("-clear"));
            ASSERT_TRUE(clear && clear->isVisible()) << b.key;
            EXPECT_LE(text->mapTo(box, QPoint(text->width(), 0)).x(), clear->x()) << b.key;
        }
        // The box keeps its height when the date takes two lines, so the fields in a pair stay
        // level.
        EXPECT_EQ(box->height(), 50) << b.key;
        EXPECT_LE(text->height(), box->height()) << b.key;
        // The box is called by the date it shows.
        EXPECT_EQ(box->accessibleName(), memoDateFieldText(b.date)) << b.key;
    }
}

TEST_F(MemoEditorScreenTest, BackNavigationWritesTheDraftAtOnce) {
    MemoEditorParams params;
    params.isNew = false;
    const SurveyorMemo memo = validMemo();
    open(memo, params);
    type("memo-field-name", QString::fromUtf8("নতুন নাম"));
    // The manual time has not moved, so the autosave is still waiting and a draft found later
    // cannot have come from it.
    ASSERT_FALSE(store.draft.value().has_value());
    // There is no pumping between this and the check of the draft: the draft must be in the store
    // by the time maybePop() returns.
    ASSERT_TRUE(navigator->maybePop());
    ASSERT_TRUE(store.draft.value().has_value());
    EXPECT_EQ(store.draft.value()->memo.customer.name, "নতুন নাম");
    // A memo that is not new passes its id on to the draft, which ties the draft to the saved
    // memo.
    EXPECT_EQ(store.draft.value()->id, std::optional<std::string>(memo.id));
}

TEST_F(MemoEditorScreenTest, ClosingWithAPendingAutosaveKeepsTheChange) {
    open(validMemo());
    type("memo-field-name", QString::fromUtf8("শেষ লেখা"));
    ASSERT_FALSE(store.draft.value().has_value());
    // The tool is closed outright (no back navigation) before the autosave fires.
    window.reset();
    pumpTurns();
    ASSERT_TRUE(store.draft.value().has_value());
    EXPECT_EQ(store.draft.value()->memo.customer.name, "শেষ লেখা");
}

TEST_F(MemoEditorScreenTest, AmountFieldsTakeBengaliDigitsCommasAndTheDanda) {
    open(validMemo());
    struct Case {
        const char* typed;
        double stored;
    };
    // The danda stands in for the decimal point and the comma for grouping, so ১,২০০।৫০ is read as
    // 1200.5. An empty field is 0. The halves are exact in binary, so comparing for equality is
    // sound.
    const Case cases[] = {{"১,২০০।৫০", 1200.5}, {"250.5", 250.5}, {"", 0}};
    for (const Case& c : cases) {
        typeNumber("memo-field-discount", QString::fromUtf8(c.typed));
        EXPECT_EQ(editor().form().memoFromForm().discount, c.stored) << c.typed;
    }
}

TEST_F(MemoEditorScreenTest, BackNavigationWithoutChangesWritesNothing) {
    open(validMemo());
    // Leaving the page writes a draft if the form has changes; opening a memo does not count as
    // one, or looking at a memo would leave a draft behind.
    ASSERT_TRUE(navigator->maybePop());
    settle();
    EXPECT_FALSE(store.draft.value().has_value());
}

// ---- the actions ----

TEST_F(MemoEditorScreenTest, SaveCreatesThenUpdatesAndRefusesTakenNumbers) {
    SurveyorMemo other = validMemo("2026-009");
    other.id = "memo-other";
    store.upsertMemo(other);
    open(validMemo("2026-010"));
    // The spaces around the number must not let it pass as a different one: it is still recognised
    // as taken.
    type("memo-field-memoNo", QString::fromUtf8(" 2026-009 "));
    EXPECT_FALSE(editor().saveMemo());
    settle();
    EXPECT_EQ(toastText(),
              QString::fromUtf8("এই মেমো নম্বরটি আগে ব্যবহার করা হয়েছে। নতুন একটি নম্বর দিন।"));
    // The refused save left the list with the other memo alone.
    EXPECT_EQ(store.memos.value().size(), 1u);

    type("memo-field-memoNo", QString::fromUtf8("2026-010"));
    // A draft is made to exist first, so that its absence after the save shows that the save
    // removed it.
    timers.advance(std::chrono::milliseconds(700));
    ASSERT_TRUE(store.draft.value().has_value());
    click("memo-editor-save");
    EXPECT_EQ(toastText(), QString::fromUtf8("নতুন মেমো তৈরি হয়েছে।"));
    EXPECT_EQ(store.memos.value().size(), 2u);
    EXPECT_FALSE(store.draft.value().has_value());
    EXPECT_EQ(title(), QString::fromUtf8("মেমো #২০২৬-০১০"));
    EXPECT_EQ(subtitle(), QString::fromUtf8("মেমো সংরক্ষিত"));
    EXPECT_TRUE(labelText("memo-editor-badge").contains(QString::fromUtf8("সংরক্ষিত")));

    // Saved again under its own number: an update.
    EXPECT_TRUE(editor().saveMemo());
    settle();
    EXPECT_EQ(toastText(), QString::fromUtf8("মেমো আপডেট হয়েছে।"));
    EXPECT_EQ(store.memos.value().size(), 2u);
    type("memo-field-memoNo", QString::fromUtf8("2026-009"));
    // The form is no longer new, so the number is compared with the other memos and not with its
    // own entry, and the refusal has a different wording from the one for a new memo.
    EXPECT_FALSE(editor().saveMemo());
    settle();
    EXPECT_EQ(toastText(), QString::fromUtf8("এই মেমো নম্বরটি অন্য একটি মেমোতে ব্যবহৃত হয়েছে।"));
}

TEST_F(MemoEditorScreenTest, SaveShowsTheFirstValidationMessage) {
    SurveyorMemo memo = validMemo();
    // An item without a name does not count as work done, although it has a rate; with no other
    // item the memo has none to save.
    memo.items[0].name = "";
    open(memo);
    EXPECT_FALSE(editor().saveMemo());
    settle();
    EXPECT_EQ(toastText(), QString::fromUtf8("কমপক্ষে একটি কাজ/সেবা যোগ করুন।"));
    EXPECT_TRUE(store.memos.value().empty());
}

TEST_F(MemoEditorScreenTest, ResetAsksAndKeepsTheMemoId) {
    MemoEditorParams params;
    params.isNew = false;
    const SurveyorMemo memo = validMemo();
    store.upsertMemo(memo);
    open(memo, params);
    type("memo-field-name", QString::fromUtf8("বদল"));
    // Brings a draft into the store before the reset, so that its removal can be seen.
    timers.advance(std::chrono::milliseconds(700));
    ASSERT_TRUE(store.draft.value().has_value());

    // First the refusal: the question is asked, and the typed name stays in the form.
    answer = false;
    click("memo-editor-reset");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].confirmLabel, "পরিষ্কার করুন");
    EXPECT_EQ(questions[0].title, "ফর্ম পরিষ্কার করবেন?");
    EXPECT_EQ(questions[0].message,
              std::optional<std::string>(
                  "ফর্মের সব লেখা, আইটেম, তফসিল ও পেমেন্ট পরিষ্কার হবে। আগে সেভ করা মেমো মুছবে না।"));
    EXPECT_TRUE(questions[0].destructive);
    EXPECT_EQ(editor().form().fieldText("name"), QString::fromUtf8("বদল"));

    answer = true;
    click("memo-editor-reset");
    EXPECT_EQ(editor().form().fieldText("name"), QString());
    // The id survives the reset. That is why the save further down replaces the stored memo and
    // the list still holds one entry, where a new id would have added a second.
    EXPECT_EQ(editor().form().memo().id, memo.id);
    EXPECT_FALSE(editor().form().dirty());
    EXPECT_FALSE(store.draft.value().has_value());
    EXPECT_EQ(subtitle(), QString::fromUtf8("পরিষ্কার ফর্ম"));
    EXPECT_EQ(toastText(), QString::fromUtf8("ফর্ম পরিষ্কার হয়েছে। সংরক্ষিত মেমো অপরিবর্তিত আছে।"));
    EXPECT_EQ(find<framework::TextField>("memo-item-0-name")->text(),
              QString::fromUtf8("জমি পরিমাপ"));
    // The saved memo is untouched; a later save updates it with the reset content.
    EXPECT_EQ(store.memos.value().front().customer.name, "রহিম");
    type("memo-field-name", QString::fromUtf8("নতুন"));
    EXPECT_TRUE(editor().saveMemo());
    ASSERT_EQ(store.memos.value().size(), 1u);
    EXPECT_EQ(store.memos.value().front().customer.name, "নতুন");
}

TEST_F(MemoEditorScreenTest, SampleFillAsksOnlyOverChanges) {
    open(validMemo());
    // The form has no changes yet, so there is nothing to lose and no question is asked.
    click("memo-editor-sample");
    EXPECT_TRUE(questions.empty());
    // rfind() with position 0 looks at the start alone, so this checks the prefix of the sample's
    // number.
    EXPECT_EQ(editor().form().memo().memoNo.rfind("SM-", 0), 0u);
    EXPECT_TRUE(editor().form().dirty());
    EXPECT_EQ(subtitle(), QString::fromUtf8("পূর্ণ নমুনা"));
    // The timers were not advanced: filling in the sample writes the draft at once.
    ASSERT_TRUE(store.draft.value().has_value());
    EXPECT_EQ(toastText(),
              QString::fromUtf8("পূর্ণ নমুনা তথ্য বসানো হয়েছে—এটি এখন Draft হিসেবে নিরাপদ।"));
    EXPECT_EQ(editor().form().itemRowCount(), 3u);
    EXPECT_TRUE(shown("memo-payment-1"));
    EXPECT_TRUE(shown("memo-schedule-fields"));
    // The notes editor shows the sample's notes.
    EXPECT_EQ(editor().termsEditor()->fieldCount(), 4u);

    answer = false;
    // The form already counts as changed after the sample fill; this edit gives the refused second
    // fill a value to leave in place.
    type("memo-field-name", QString::fromUtf8("অন্য"));
    click("memo-editor-sample");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].confirmLabel, "নমুনা বসান");
    EXPECT_EQ(questions[0].title, "বর্তমান অসম্পূর্ণ তথ্যের জায়গায় পূর্ণ নমুনা বসাবেন?");
    EXPECT_FALSE(questions[0].message.has_value());
    EXPECT_FALSE(questions[0].destructive);
    EXPECT_EQ(editor().form().fieldText("name"), QString::fromUtf8("অন্য"));
}

// The preview's page stands on its grey ground with a soft shadow dropped below it, fading out
// well before 60 px past the page.
TEST_F(MemoEditorScreenTest, ThePreviewsPageCastsASoftShadow) {
    // The window is wide enough for the page to stand on its ground with space around it.
    open(validMemo(), {}, 700);
    editor().previewMemo();
    settle();
    auto* preview = find<MemoPreviewPage>("memo-preview");
    ASSERT_NE(preview, nullptr);
    MemoPageView* view = preview->preview()->pageView();
    ASSERT_NE(view, nullptr);
    // The shadow falls outside the page's own rectangle, so the picture is taken of the parent
    // that the page stands on.
    QWidget* ground = view->parentWidget();
    const QImage picture = ground->grab().toImage();
    const QColor background(0xDFE5EC);
    const int x = view->geometry().center().x();
    // QRect::bottom() is the last row inside the page, so bottom + 1 is the first row of the
    // ground.
    const int bottom = view->geometry().bottom();
    // The farthest row read near the shadow must lie inside the picture, since reading a pixel
    // outside it gives no valid colour.
    ASSERT_LT(bottom + 70, picture.height());
    // How much darker than the bare ground a row is, summed over the three channels; 0 means no
    // shadow. The checks below sample 6, 30 and 70 px under the page and expect it to fade with
    // the distance.
    auto darkening = [&](int y) {
        const QColor c = picture.pixelColor(x, y);
        return (background.red() - c.red()) + (background.green() - c.green()) +
               (background.blue() - c.blue());
    };
    EXPECT_GT(darkening(bottom + 6), 24);
    EXPECT_GT(darkening(bottom + 6), darkening(bottom + 30));
    EXPECT_GT(darkening(bottom + 30), 0);
    EXPECT_LE(std::abs(darkening(bottom + 70)), 3);
    // Beside the page, far from it, the ground keeps its colour.
    EXPECT_EQ(picture.pixelColor(x, picture.height() - 2).name(), background.name());
}

TEST_F(MemoEditorScreenTest, PreviewValidatesThenOpensAndSavesTheEditor) {
    SurveyorMemo invalid = validMemo();
    invalid.customer.name = "";
    open(invalid);
    const int routes = navigator->routeCount();
    click("memo-editor-preview");
    EXPECT_EQ(toastText(), QString::fromUtf8("গ্রাহকের নাম দিন।"));
    // The check comes before the navigation: with a missing customer the message shows and no page
    // is pushed.
    EXPECT_EQ(navigator->routeCount(), routes);

    type("memo-field-name", QString::fromUtf8("রহিম"));
    editor().previewMemo();
    settle();
    ASSERT_EQ(navigator->routeCount(), routes + 1);
    // Opening the preview stores the draft straight away, without waiting for the autosave.
    ASSERT_TRUE(store.draft.value().has_value());
    auto* preview = find<MemoPreviewPage>("memo-preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->preview()->memo().customer.name, "রহিম");
    EXPECT_EQ(preview->preview()->page()->header()->bar()->title(),
              QString::fromUtf8("মেমো প্রিভিউ"));
    ASSERT_NE(preview->preview()->pageView(), nullptr);
    const DrawingRecording& page = preview->preview()->pageView()->recording();
    EXPECT_LT(page.width(), page.height());
    EXPECT_FALSE(page.ops().empty());
    MemoPageView* view = preview->preview()->pageView();
    // The page keeps its proportions at whatever width it is given; 1 px is allowed for rounding
    // to whole pixels.
    EXPECT_NEAR(view->heightForWidth(400), 400 * page.height() / page.width(), 1);
    // The zoom is held between 1 and 4: 10 becomes 4 and 0.2 becomes 1.
    view->setZoom(10);
    EXPECT_EQ(view->zoom(), 4);
    view->setZoom(0.2);
    EXPECT_EQ(view->zoom(), 1);

    tap("memo-preview-save");
    // Saving from the preview goes through the editor beneath it, so the editor's form ends up
    // clean and no longer new.
    EXPECT_EQ(store.memos.value().size(), 1u);
    EXPECT_FALSE(editor().form().dirty());
    EXPECT_FALSE(editor().form().isNew());
}

TEST_F(MemoEditorScreenTest, OutputsGoThroughTheirServices) {
    SurveyorMemo memo = validMemo();
    // With a rate of 0 the memo has nothing to charge. The sample PDF must not print that: it is
    // handed a memo whose item costs 5,000 and which is paid by the same amount.
    memo.items[0].rate = 0;
    memo.discount = 10;
    open(memo);
    click("memo-editor-sample-pdf");
    ASSERT_EQ(samplePdfs.size(), 1u);
    EXPECT_EQ(samplePdfs[0].items[0].rate, 5000);
    EXPECT_EQ(samplePdfs[0].paid, 5000);
    EXPECT_EQ(toastText(), QString::fromUtf8("High-quality নমুনা PDF প্রস্তুত হচ্ছে…"));

    type("memo-field-memoNo", QString());
    click("memo-editor-print");
    // Without a number the print stops at validation, so the output chooser is not called.
    EXPECT_TRUE(outputs.empty());
    EXPECT_EQ(toastText(), QString::fromUtf8("মেমো নম্বর দিন।"));
    type("memo-field-memoNo", QString::fromUtf8("2026-020"));
    click("memo-editor-print");
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].memoNo, "2026-020");
}

// The chooser's title and note keep their own heights in a sheet taller than its rows: the note
// follows the title at the rows' spacing, with no gap grown between them.
TEST_F(MemoEditorScreenTest, PresetChooserKeepsTheNoteUnderTheTitle) {
    open(validMemo());
    editor().addItemFromPreset();
    settle();
    QWidget* chooser = find("memo-preset-chooser");
    ASSERT_NE(chooser, nullptr);
    QLabel* title = nullptr;
    QLabel* note = nullptr;
    // These labels have no keys, so they are found by their text.
    for (QLabel* label : chooser->findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8("কাজের preset")) title = label;
        if (label->text() == QString::fromUtf8("একটি বেছে নিলে নতুন আইটেম হিসেবে যোগ হবে।"))
            note = label;
    }
    ASSERT_TRUE(title && note);
    ASSERT_TRUE(title->isVisible());
    EXPECT_EQ(title->height(), title->sizeHint().height());
    // y plus height is the first row below the title, so the difference is the bare gap between
    // the two labels: 8 px.
    EXPECT_EQ(note->y() - (title->y() + title->height()), 8);
}

TEST_F(MemoEditorScreenTest, PresetChooserAddsItemsWithinTheLimit) {
    MemoFeePreset own;
    own.name = "নকশা";
    own.fee = 1500;
    // Set before the chooser opens, since the chooser lists the presets found in the settings. The
    // empty arguments leave the other settings as they are.
    store.settings.setValue(
        MemoSettings().copyWith(std::nullopt, std::nullopt, std::vector<MemoFeePreset>{own}));
    open(validMemo());
    editor().addItemFromPreset();
    settle();
    ASSERT_NE(find("memo-preset-chooser"), nullptr);
    // Built-in presets (fee 0) show no fee line; the own one shows its fee.
    EXPECT_FALSE(shown("memo-preset-fee-0"));
    // Own presets are listed after the built-in ones and share their numbering, which puts the
    // first own one at index 5.
    EXPECT_EQ(labelText("memo-preset-fee-5"), QString::fromUtf8("৳ ১,৫০০"));
    tap("memo-preset-5");
    settle();
    ASSERT_EQ(editor().form().itemRowCount(), 2u);
    EXPECT_EQ(editor().form().memoFromForm().items[1].name, "নকশা");
    EXPECT_EQ(editor().form().memoFromForm().items[1].rate, 1500);

    // Two rows and ten more make twelve. A preset is then refused with the same message as an
    // empty item, so the limit cannot be passed by this route.
    for (int i = 0; i < 10; ++i) editor().addEmptyItem();
    settle();
    editor().addPresetItem(builtInWorkPresets()[0]);
    settle();
    EXPECT_EQ(editor().form().itemRowCount(), 12u);
    EXPECT_EQ(toastText(), QString::fromUtf8("একটি A4 মেমোতে সর্বোচ্চ ১২টি কাজ রাখা যাবে।"));
}

TEST_F(MemoEditorScreenTest, ChooserOpensTheManagerInsteadOfAddingAnItem) {
    open(validMemo());
    editor().addItemFromPreset();
    settle();
    tap("memo-preset-manage");
    settle();
    // Managing the presets closes the choice without a result, so the memo keeps its one item.
    EXPECT_EQ(editor().form().itemRowCount(), 1u);
    EXPECT_NE(find<WorkPresetManager>("memo-preset-manager"), nullptr);
}

TEST_F(MemoEditorScreenTest, PresetManagerStoresTheOwnPresets) {
    open(validMemo());
    editor().editMemoPresets();
    settle();
    auto* manager = find<WorkPresetManager>("memo-preset-manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(shown("memo-preset-empty"));
    tap("memo-preset-add");
    ASSERT_EQ(manager->rowCount(), 1u);
    // Values are set on the row's fields directly, without keystrokes; the fee is given in Bengali
    // digits and stored as the number 700.
    manager->nameAt(0).setValue(QString::fromUtf8("নকশা"));
    manager->feeAt(0).setValue(QString::fromUtf8("৭০০"));
    tap("memo-preset-save");
    settle();
    ASSERT_EQ(store.settings.value().customPresets.size(), 1u);
    EXPECT_EQ(store.settings.value().customPresets[0].fee, 700);
    EXPECT_EQ(toastText(), QString::fromUtf8("Preset সংরক্ষিত হয়েছে।"));
}

TEST_F(MemoEditorScreenTest, HeaderPickerKeepsALongPrintDeskNameToTwoLines) {
    std::string longName;
    for (int i = 0; i < 12; ++i) longName += "মোহাম্মদ আবদুল করিম ";
    // The repeats leave a space at the end. It is trimmed here so that the comparison with the
    // shown name further down is an exact one.
    longName = memoTrim(longName);
    // The file has to be in the store's folder before the picker opens, because that is when the
    // profiles are loaded.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("print_desk")));
    QFile presets(dir.filePath(QStringLiteral("print_desk/presets.json")));
    ASSERT_TRUE(presets.open(QIODevice::WriteOnly));
    const MemoJson json = {
        {"user", {{"profile", MemoJson::array({{{"id", "long-1"}, {"name", longName}}})}}}};
    presets.write(QByteArray::fromStdString(json.dump()));
    // Closing flushes the buffered text to disk, so the store does not read a half-written file.
    presets.close();
    open(validMemo());
    editor().pickMemoHeader();
    settle();
    // The profiles arrive in the background, so the list is waited for. The profile written here
    // is the second of two, which makes its button memo-header-use-1.
    ASSERT_TRUE(pumpUntil([&] { return store.headerProfiles.value().size() == 2; }));
    settle();
    QWidget* use = find("memo-header-use-1");
    ASSERT_NE(use, nullptr);
    QWidget* name = nullptr;
    // The name has no key. It is looked for by its full text among the widgets that share a parent
    // with the button, so the same name elsewhere on the page is not taken for it.
    for (QWidget* w : use->parentWidget()->findChildren<QWidget*>())
        if (w->property("text").toString() == QString::fromStdString(longName)) name = w;
    ASSERT_NE(name, nullptr);
    name->ensurePolished();
    EXPECT_GE(name->font().weight(), QFont::Bold);
    EXPECT_LE(name->height(), 2 * QFontMetrics(name->font()).lineSpacing() + 2);
    const QStringList lines = name->property("shownLines").toStringList();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
}

TEST_F(MemoEditorScreenTest, HeaderPickerReplacesTheMemoProfile) {
    // The stored own profile has a different name from the memo's header, so the checks can tell
    // which of the two the form shows.
    store.settings.setValue(MemoSettings().copyWith(testing::profileNamed("নিজস্ব"), "custom"));
    open(validMemo());
    editor().pickMemoHeader();
    settle();
    auto* picker = find<HeaderPickerPage>("memo-header-picker");
    ASSERT_NE(picker, nullptr);
    // From the editor the form shows the memo's own header.
    EXPECT_EQ(picker->picker()->field("name").value(), QString::fromUtf8("করিম"));
    // The Print Desk profiles load in the background; until they are there, no button to use one
    // exists.
    ASSERT_TRUE(pumpUntil([&] { return !store.headerProfiles.value().empty(); }));
    settle();
    EXPECT_EQ(picker->picker()->choice(), "custom");
    EXPECT_EQ(selectedChip("memo-header-chips"), 1);
    ASSERT_TRUE(shown("memo-header-use-0"));
    tap("memo-header-use-0");
    // The prefix pd: marks a choice that refers to a Print Desk profile by its id; custom and none
    // are the other two values used here.
    EXPECT_EQ(picker->picker()->choice(), "pd:prof-1");
    EXPECT_EQ(selectedChip("memo-header-chips"), 2);
    EXPECT_EQ(picker->picker()->field("name").value(), QString::fromUtf8("মোঃ নমুনা সার্ভেয়ার"));
    EXPECT_EQ(toastText(), QString::fromUtf8("এই Print Desk profile ডিফল্ট হিসেবে নির্বাচিত হয়েছে।"));
    // Saving a Print Desk choice keeps the own profile and closes with that profile.
    tap("memo-header-save");
    settle();
    EXPECT_EQ(store.settings.value().defaultProfileId, "pd:prof-1");
    EXPECT_EQ(store.settings.value().profile.name, "নিজস্ব");
    ASSERT_TRUE(editor().form().memo().profile.has_value());
    EXPECT_EQ(editor().form().memo().profile->name, "মোঃ নমুনা সার্ভেয়ার");
    EXPECT_TRUE(editor().form().dirty());
    EXPECT_EQ(labelText("memo-profile-name"), QString::fromUtf8("মোঃ নমুনা সার্ভেয়ার"));
}

TEST_F(MemoEditorScreenTest, HeaderPickerEditsTurnIntoTheOwnProfile) {
    open(validMemo());
    editor().pickMemoHeader();
    settle();
    auto* picker = find<HeaderPickerPage>("memo-header-picker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !store.headerProfiles.value().empty(); }));
    settle();
    picker->picker()->selectHeaderChoice("pd:prof-1");
    settle();
    // Typing in a field while a Print Desk profile is chosen turns the choice into the own
    // profile. The edit is thus saved under the user's own header and not as a changed Print Desk
    // entry.
    type("memo-header-field-company", QString::fromUtf8("নতুন অফিস"));
    settle();
    EXPECT_EQ(picker->picker()->choice(), "custom");
    EXPECT_EQ(selectedChip("memo-header-chips"), 1);
    tap("memo-header-save");
    settle();
    EXPECT_EQ(store.settings.value().defaultProfileId, "custom");
    EXPECT_EQ(store.settings.value().profile.company, "নতুন অফিস");
    // The fields that were not touched come along from the Print Desk profile, so the own profile
    // is complete and not just the edited company.
    EXPECT_EQ(store.settings.value().profile.name, "মোঃ নমুনা সার্ভেয়ার");
    EXPECT_EQ(editor().form().memo().profile->company, "নতুন অফিস");
}

TEST_F(MemoEditorScreenTest, HeaderPickerNoneKeepsTheOwnProfile) {
    store.settings.setValue(MemoSettings().copyWith(testing::profileNamed("নিজস্ব"), "custom"));
    // Built by itself, without the editor, a window or a navigator. Having no memo profile passed
    // in, it falls back on the stored one.
    auto* page = new HeaderPickerPage(std::nullopt, &store);
    // The page has no parent widget to delete it, so the test owns it; it is gone before
    // TearDown() runs.
    std::unique_ptr<QWidget> owner(page);
    // No navigator is there to mount the page, so the test does it.
    page->mount();
    pumpTurns();
    // From the list: the stored own profile fills the form.
    EXPECT_EQ(page->picker()->field("name").value(), QString::fromUtf8("নিজস্ব"));
    // A Print Desk choice that is not offered shows the own profile's chip and keeps the form.
    page->picker()->selectHeaderChoice("pd:gone");
    pumpTurns();
    EXPECT_EQ(page->picker()->choice(), "pd:gone");
    // Searched from the page itself, because find() starts at the window and this test has none.
    EXPECT_EQ(memoui::selectedMemoChip(framework::findByKey<QWidget>(page, "memo-header-chips")),
              1);
    EXPECT_EQ(page->picker()->field("name").value(), QString::fromUtf8("নিজস্ব"));
    page->picker()->selectHeaderChoice("none");
    pumpTurns();
    EXPECT_EQ(page->picker()->field("name").value(), QString());
    // The result for the memo is an empty profile, while the settings record the choice and keep
    // the own profile, so choosing it again later brings its data back.
    const SurveyorProfile result = page->picker()->saveHeaderChoice();
    EXPECT_EQ(result, SurveyorProfile());
    EXPECT_EQ(store.settings.value().defaultProfileId, "none");
    EXPECT_EQ(store.settings.value().profile.name, "নিজস্ব");
}

// ---- the notes editor ----

// A block's box is outlined 1.5 px in the accent while it is selected (one whole accent pixel,
// then one half-covered), and not at all otherwise.
TEST_F(MemoEditorScreenTest, TheSelectedNotesBlockIsOutlinedOneAndAHalfPixels) {
    open(validMemo());
    // A block is selected by having the focus, and Qt gives a widget the focus in an active
    // window.
    window->activateWindow();
    click("memo-terms-add");
    pumpTurns(6);
    RichTermsEditor* terms = editor().termsEditor();
    ASSERT_EQ(terms->selectedBlock(), std::optional<std::size_t>(0));
    QWidget* row = find("memo-terms-block-0");
    ASSERT_NE(row, nullptr);
    // Takes a new picture at each call, so the same helper reads the box before and after the
    // selection changes.
    auto edge = [&](int x) { return row->grab().toImage().pixelColor(x, row->height() / 2); };
    // The accent and the box's grey are 322 apart by the measure below, so a pixel shared evenly
    // between them is about 161 from each, well clear of the 60 asked for.
    const QColor accent(0x4F46E5);
    const QColor fill(0xE9EBE8);
    auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    EXPECT_LE(distance(edge(0), accent), 12) << edge(0).name().toStdString();
    // The second pixel is a blend, neither the accent nor the box's grey.
    EXPECT_GT(distance(edge(1), accent), 60) << edge(1).name().toStdString();
    EXPECT_GT(distance(edge(1), fill), 60) << edge(1).name().toStdString();
    EXPECT_LE(distance(edge(3), fill), 6) << edge(3).name().toStdString();
    // Unselected, the box has no outline.
    find("memo-field-name")->setFocus();
    pumpTurns(4);
    ASSERT_FALSE(terms->selectedBlock().has_value());
    EXPECT_LE(distance(edge(1), fill), 6) << edge(1).name().toStdString();
}

TEST_F(MemoEditorScreenTest, NotesEditorAddsSelectsAndRemovesBlocks) {
    open(validMemo());
    RichTermsEditor* terms = editor().termsEditor();
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(shown("memo-terms-hint"));
    EXPECT_EQ(terms->fieldCount(), 0u);
    window->activateWindow();
    click("memo-terms-add");
    pumpTurns(6);
    ASSERT_EQ(terms->fieldCount(), 1u);
    EXPECT_FALSE(shown("memo-terms-hint"));
    EXPECT_TRUE(editor().form().dirty());
    ASSERT_EQ(terms->selectedBlock(), std::optional<std::size_t>(0));
    EXPECT_TRUE(shown("memo-terms-toolbar"));
    EXPECT_TRUE(find<QPushButton>("memo-terms-type-0")->isChecked());

    // Formatting a new empty block gives it one span in that colour.
    click("memo-terms-colour-3");
    ASSERT_EQ(editor().notes().blocks[0].spans.size(), 1u);
    EXPECT_EQ(editor().notes().blocks[0].spans[0].color, richTextColourChoices()[3]);
    EXPECT_TRUE(find<QPushButton>("memo-terms-colour-3")->isChecked());
    click("memo-terms-flag-0");
    EXPECT_TRUE(editor().notes().blocks[0].spans[0].bold);
    // The field's font follows the span, so the block looks in the editor as it is formatted.
    EXPECT_TRUE(terms->fieldAt(0)->font().bold());
    // Replacing the whole text keeps the block's format: the new text takes over the bold set
    // while the block was empty.
    terms->fieldAt(0)->setPlainText(QString::fromUtf8("শর্ত"));
    EXPECT_EQ(editor().notes().blocks[0].text(), "শর্ত");
    EXPECT_TRUE(editor().notes().blocks[0].spans[0].bold);
    // The memo gathers the notes as its HTML.
    EXPECT_NE(editor().form().memoFromForm().notesHtml.find("শর্ত"), std::string::npos);

    click("memo-terms-type-5");
    terms->addBlock();
    pumpTurns(6);
    // Two numbered blocks in a row count 1 and 2.
    terms->setBlockType(1, RichBlockType::numbered);
    EXPECT_EQ(find<QLabel>("memo-terms-marker-0")->text(), QStringLiteral("1."));
    EXPECT_EQ(find<QLabel>("memo-terms-marker-1")->text(), QStringLiteral("2."));
    // A bullet ahead of it ends the run, so the block after it starts again at 1. Changing one
    // block's type therefore has to renew the markers of the blocks below.
    terms->setBlockType(0, RichBlockType::bullet);
    EXPECT_EQ(find<QLabel>("memo-terms-marker-0")->text(), QString::fromUtf8("•"));
    EXPECT_EQ(find<QLabel>("memo-terms-marker-1")->text(), QStringLiteral("1."));

    terms->fieldAt(1)->setFocus();
    pumpTurns();
    ASSERT_EQ(terms->selectedBlock(), std::optional<std::size_t>(1));
    // The removed block was the selected one. The selection is dropped and does not pass to a
    // neighbour, and the toolbar goes with it.
    click("memo-terms-remove-1");
    EXPECT_EQ(terms->fieldCount(), 1u);
    EXPECT_FALSE(terms->selectedBlock().has_value());
    EXPECT_FALSE(shown("memo-terms-toolbar"));
}

TEST_F(MemoEditorScreenTest, NotesFromTheMemoShowInTheirLeadStyle) {
    SurveyorMemo memo = validMemo();
    memo.notesHtml = "<p><b>জরুরি</b> কাজ</p><h2>শিরোনাম</h2>";
    open(memo);
    RichTermsEditor* terms = editor().termsEditor();
    ASSERT_EQ(terms->fieldCount(), 2u);
    EXPECT_EQ(terms->fieldAt(0)->toPlainText(), QString::fromUtf8("জরুরি কাজ"));
    // Only the first word is bold in the HTML, but a field has one font and takes it from the
    // block's first span.
    EXPECT_TRUE(terms->fieldAt(0)->font().bold());
    // Sizes are the kit's logical pixels, as everywhere else in the program.
    EXPECT_EQ(terms->fieldAt(1)->font().pixelSize(), 20);
    EXPECT_EQ(terms->fieldAt(0)->font().pixelSize(), 15);
    EXPECT_EQ(terms->fieldAt(1)->placeholderText(), QString::fromUtf8("শিরোনাম"));
    // Turning the HTML into blocks and fields sets texts, and none of that may count as an edit.
    EXPECT_FALSE(editor().form().dirty());
    // The block came in as a bold span and a plain one. An edit of the text merges them into one
    // span in the style of the first, so the whole line is bold from then on.
    terms->fieldAt(0)->setPlainText(QString::fromUtf8("জরুরি কাজ!"));
    ASSERT_EQ(editor().notes().blocks[0].spans.size(), 1u);
    EXPECT_TRUE(editor().notes().blocks[0].spans[0].bold);
    EXPECT_TRUE(editor().form().dirty());
}

}  // namespace
}  // namespace quillmark
