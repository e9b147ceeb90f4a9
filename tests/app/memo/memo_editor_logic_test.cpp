// The memo editor's logic without the screen: money and field texts, validation, numbers, file
// names, the form's load and gather, the row limits, the save and the draft autosave.

#include "memo/memo_editor_logic.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <regex>

#include "memo_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using testing::FixedMemoClock;

// Timers driven by hand: advancing fires whatever has come due.
class ManualTimers {
  public:
    // Shared by the timer list and the Handle given to the form, so a cancel through the handle is
    // seen by advance(). The due time is absolute on the manual clock, and the cancelled flag is
    // also set once an entry has fired.
    struct Entry {
        std::chrono::milliseconds due;
        std::function<void()> fire;
        bool cancelled = false;
    };
    // The timer object the form gets to hold. It reaches its entry through shared ownership, so
    // cancelling is harmless after the entry has fired.
    class Handle : public MemoAutosaveTimer {
      public:
        explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        // Letting go of the handle counts as cancelling. The test of a disposed form rests on
        // this: the form goes away with a timer pending and nothing may fire afterwards.
        ~Handle() override { entry_->cancelled = true; }
        void cancel() override { entry_->cancelled = true; }

      private:
        std::shared_ptr<Entry> entry_;
    };

    // The returned factory captures this, so the ManualTimers must outlive the forms using it; in
    // the fixture it is a member while the forms are locals of the tests. A delay becomes an
    // absolute time: 700 ms asked for at 900 is due at 1600.
    MemoTimerFactory factory() {
        return [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            auto entry = std::make_shared<Entry>(Entry{now_ + delay, std::move(fire)});
            // Entries stay in the list for good; cancelled and fired ones are skipped by their
            // flag.
            entries_.push_back(entry);
            return std::unique_ptr<MemoAutosaveTimer>(new Handle(entry));
        };
    }
    // Moves the clock in one jump and then fires what is due, in the order the timers were created
    // and not by due time.
    void advance(std::chrono::milliseconds by) {
        now_ += by;
        // The loop goes by index and reads the size again on each pass, because a callback may
        // start a new timer. That appends to entries_ and can move its storage, which would break
        // an iterator. A timer added this way is also visited in the same pass.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            // A copy of the pointer, not a reference into the vector, keeps the entry alive and
            // reachable while its callback runs.
            auto entry = entries_[i];
            if (!entry->cancelled && entry->due <= now_) {
                // Marked before the call, so that an entry fires once even if its callback leads
                // back into advance().
                entry->cancelled = true;
                entry->fire();
            }
        }
    }
    std::chrono::milliseconds now() const { return now_; }

  private:
    std::chrono::milliseconds now_{0};
    std::vector<std::shared_ptr<Entry>> entries_;
};

// A memo that passes validation.
SurveyorMemo validMemo() {
    SurveyorMemo memo;
    memo.memoNo = "2026-001";
    memo.customer.name = "রহিম";
    MemoItem item;
    item.name = "জমি পরিমাপ";
    // The quantity stays at its default of 1, so the memo's total is 1000, the figure against
    // which the paid amounts 1000.004 and 1000.005 are judged further down.
    item.rate = 1000;
    memo.items = {item};
    return memo;
}

// Gives the tests a store in a temporary folder and timers that stand still until advanced. Forms
// are locals of the tests, so they are destroyed before the store and the timers they refer to.
class MemoEditorTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureCoreApp(); }
    // Pending writes are finished here, while the store and its folder still exist.
    void TearDown() override { drain(); }

    // Passing the manual factory means that no autosave happens until a test calls advance().
    // Forms count as new unless a test says otherwise, which decides whether a draft carries an
    // id.
    MemoEditorForm::Options options(SurveyorMemo memo, bool isNew = true) {
        MemoEditorForm::Options o;
        o.memo = std::move(memo);
        o.isNew = isNew;
        o.timers = timers.factory();
        return o;
    }
    // Queues an empty write behind the waiting ones and pumps until it completes; by then the
    // writes ahead of it are through.
    void drain() {
        auto f = store.enqueueMemoWrite([] { return framework::readyFuture(); });
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return f.isCompleted(); }));
    }

    // Declared before the store because the store's initialiser reads its path, and members are
    // built in order of declaration. In reverse order the folder is then removed after the store
    // is gone.
    QTemporaryDir dir;
    MemoStore store{fixedFolder(dir.path().toStdString())};
    ManualTimers timers;
    FixedMemoClock clock;
};

// Amounts are grouped by threes, so 1234567.891 reads 1,234,567.89 in Bengali digits. At most two
// decimals are kept, and closing zeros are dropped, as in 1234.5.
TEST(MemoEditorTexts, FormatTaka) {
    struct Case {
        double amount;
        const char* text;
    };
    // 0.125 is exact in binary, a true half, and goes up to 0.13. -0.001 rounds to zero and must
    // lose its minus sign.
    const Case cases[] = {
        {0, "৳ ০"},          {1500, "৳ ১,৫০০"}, {1234.5, "৳ ১,২৩৪.৫"},
        {12500, "৳ ১২,৫০০"}, {0.125, "৳ ০.১৩"}, {1234567.891, "৳ ১,২৩৪,৫৬৭.৮৯"},
        {-50, "৳ -৫০"},      {-0.001, "৳ ০"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatTaka(c.amount), c.text) << c.amount;
}

// Field texts are meant for editing: unlike formatTaka() they carry no currency sign and no
// grouping, and an amount of zero becomes an empty field.
TEST(MemoEditorTexts, FieldTextsAndNumbers) {
    EXPECT_EQ(amountFieldText(0), "");
    EXPECT_EQ(amountFieldText(250.5), "২৫০.৫");
    EXPECT_EQ(amountFieldText(1500), "১৫০০");
    EXPECT_EQ(quantityFieldText(1), "১");
    // The comma is dropped as grouping and the danda is read as the decimal point, so the text
    // gives 1200.50.
    EXPECT_EQ(readFieldNumber(QString::fromUtf8("১,২০০।৫০")), 1200.5);
    EXPECT_EQ(readFieldNumber(" 3.25 "), 3.25);
    // Empty and unreadable texts give nullopt and not 0, which leaves the fallback to the caller:
    // a gathered quantity falls back to 1, a rate to 0.
    EXPECT_FALSE(readFieldNumber("").has_value());
    EXPECT_FALSE(readFieldNumber("abc").has_value());
}

// validateMemo() returns the message of the first check that fails, in the order of number,
// customer name, items and paid amount, or nullopt when the memo passes. Texts of spaces alone
// count as empty.
TEST(MemoEditorTexts, ValidationOrderAndPaidTolerance) {
    SurveyorMemo memo = validMemo();
    EXPECT_EQ(validateMemo(memo), std::nullopt);
    struct Case {
        std::function<void(SurveyorMemo&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](SurveyorMemo& m) { m.memoNo = "  "; }, "মেমো নম্বর দিন।"},
        {[](SurveyorMemo& m) { m.customer.name = ""; }, "গ্রাহকের নাম দিন।"},
        {[](SurveyorMemo& m) { m.items[0].name = " "; }, "কমপক্ষে একটি কাজ/সেবা যোগ করুন।"},
        {[](SurveyorMemo& m) { m.paid = 1000.005; },
         "পরিশোধের পরিমাণ সর্বমোট ফী-এর চেয়ে বেশি হতে পারবে না।"},
        {[](SurveyorMemo& m) {
             // Two checks fail here, and the number's message comes back because the number is
             // looked at before the name.
             m.memoNo = "";
             m.customer.name = "";
         },
         "মেমো নম্বর দিন।"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one case's change from deciding the next.
        SurveyorMemo changed = memo;
        c.change(changed);
        EXPECT_EQ(validateMemo(changed), std::optional<std::string>(c.message));
    }
    // The total is 1000. An excess of 0.004 is tolerated as rounding, while the 0.005 in the table
    // above is refused.
    memo.paid = 1000.004;
    EXPECT_EQ(validateMemo(memo), std::nullopt);
    // An unnamed item beside a named one passes.
    MemoItem unnamed;
    unnamed.rate = 10;
    memo.items.push_back(unnamed);
    memo.paid = 0;
    EXPECT_EQ(validateMemo(memo), std::nullopt);
}

TEST(MemoEditorTexts, NumbersNamesAndPresets) {
    SurveyorMemo a;
    a.id = "a";
    // The stored number has spaces around it, so the match with "2026-1" shows that they are
    // ignored.
    a.memoNo = " 2026-1 ";
    const std::vector<SurveyorMemo> memos = {a};
    EXPECT_TRUE(memoNumberInUse("2026-1", "b", memos));
    // The second argument is the id of the memo being checked, whose own entry does not count as a
    // clash. A blank number never clashes.
    EXPECT_FALSE(memoNumberInUse("2026-1", "a", memos));
    EXPECT_FALSE(memoNumberInUse("  ", "b", memos));
    EXPECT_FALSE(memoNumberInUse("2026-2", "b", memos));

    FixedMemoClock clock(1772704800123456);  // 2026, epoch ms ...800123
    // The clock is set in microseconds. 1772704800123456 is 1772704800123 ms, whose last six
    // digits, 800123, follow the year.
    EXPECT_EQ(newMemoNumber(), "2026-800123");
    clock.set(1772704000004000);
    // 1772704000004000 is 1772704000004 ms; the last six digits keep their leading zeros, so the
    // number has a fixed length.
    EXPECT_EQ(newMemoNumber(), "2026-000004");

    struct Case {
        const char* number;
        MemoPrintMode mode;
        bool sample;
        const char* name;
    };
    // Outer spaces are trimmed, and a run of white space and characters unfit for a file name
    // becomes one hyphen, so "a:/ \*b" turns into a-b. Bengali letters stay. An empty number is
    // replaced by "memo", so the name is never left without one.
    const Case cases[] = {
        {" 2026/001 ", MemoPrintMode::single, false, "surveyor-memo-2026-001.pdf"},
        {"2026-001", MemoPrintMode::double_, false, "surveyor-memo-2026-001-double.pdf"},
        {"SM-2026-001", MemoPrintMode::single, true, "surveyor-memo-sample-SM-2026-001.pdf"},
        {"", MemoPrintMode::single, false, "surveyor-memo-memo.pdf"},
        {"a:/ \\*b", MemoPrintMode::single, false, "surveyor-memo-a-b.pdf"},
        {"মেমো ১", MemoPrintMode::single, false, "surveyor-memo-মেমো-১.pdf"},
        // Unicode spaces (no-break, ideographic, em) are white space too, alone or in a run.
        {"2026\u00A0001", MemoPrintMode::single, false, "surveyor-memo-2026-001.pdf"},
        {"2026\u3000/\u2003001", MemoPrintMode::double_, false,
         "surveyor-memo-2026-001-double.pdf"},
        {"SM\u202F1", MemoPrintMode::single, true, "surveyor-memo-sample-SM-1.pdf"},
    };
    for (const Case& c : cases) {
        SurveyorMemo memo;
        memo.memoNo = c.number;
        EXPECT_EQ(memoPdfFileName(memo, c.mode, c.sample), c.name) << c.number;
    }
    SurveyorMemo memo;
    memo.memoNo = "7";
    // The image name is built like the PDF name, with the same suffix for the double print and
    // another extension.
    EXPECT_EQ(memoPngFileName(memo, MemoPrintMode::double_, false),
              "surveyor-memo-7-double.png");

    MemoSettings settings;
    settings.customPresets = {MemoFeePreset{"custom_1", "নিজের", 1500}};
    // nullopt means "keep" in copyWith(). Only the default profile id is given here, so the
    // presets must come through unchanged.
    const MemoSettings changed = settings.copyWith(std::nullopt, std::string("custom"));
    EXPECT_EQ(changed.defaultProfileId, "custom");
    EXPECT_EQ(changed.customPresets, settings.customPresets);
    // An empty list is a value and not "keep", which makes it the way to remove the presets.
    EXPECT_TRUE(
        settings.copyWith(testing::profileNamed("n"), std::nullopt, std::vector<MemoFeePreset>())
            .customPresets.empty());
    const auto choices = workPresetChoices(settings);
    // Five built-in choices come first and the single custom preset follows at index 5.
    ASSERT_EQ(choices.size(), 6u);
    EXPECT_EQ(choices[0].id, "boundary");
    EXPECT_EQ(choices[4].name, "সীমানা নির্ধারণ + জমি পরিমাপ + ভাগবন্টন");
    EXPECT_EQ(choices[5].fee, 1500);
}

TEST(MemoEditorTexts, SampleMemoTotals) {
    // Holds the day still, so the dates in the sample and the later memoToday() calls agree.
    FixedMemoClock clock;
    const SurveyorMemo sample = sampleMemo(SurveyorProfile());
    // The sums hang together: 12500 less 500 is 12000, and 7000 paid leaves 5000 due.
    EXPECT_EQ(sample.subtotal(), 12500);
    EXPECT_EQ(sample.total(), 12000);
    EXPECT_EQ(sample.effectivePaid(), 7000);
    EXPECT_EQ(sample.due(), 5000);
    EXPECT_EQ(sample.memoNo, "SM-" + std::to_string(memoToday().year()) + "-001");
    EXPECT_EQ(sample.scheduledDate, memoToday().addDays(5));
    ASSERT_TRUE(sample.profile.has_value());
    // The profile passed in was blank, so the sample brings its own.
    EXPECT_EQ(sample.profile->designation, "সরকারি সনদ প্রাপ্ত সার্ভেয়ার/আমিন");
    EXPECT_EQ(validateMemo(sample), std::nullopt);
    // The notes are kept as HTML; parsing them back shows that the heading, the bold text and the
    // bullet survive in the memo's own format.
    const RichDocument notes = parseMemoHtml(sample.notesHtml);
    ASSERT_EQ(notes.blocks.size(), 4u);
    EXPECT_EQ(notes.blocks[0].type, RichBlockType::h3);
    EXPECT_TRUE(notes.blocks[1].spans[0].bold);
    EXPECT_EQ(notes.blocks[3].type, RichBlockType::bullet);

    SurveyorProfile own;
    own.phones = "017";
    // A single filled-in detail, here the phone, is enough for the user's profile to be used as it
    // is.
    EXPECT_EQ(sampleMemo(own).profile, own);
}

// Starts from a memo without items or profile and with one instalment, so the form has to fill the
// gaps itself and derive the payment fields.
TEST_F(MemoEditorTest, OpeningSpreadsACopyIntoFieldsAndRows) {
    SurveyorMemo memo;
    memo.discount = 250.5;
    memo.payments = {MemoPayment()};
    memo.payments[0].amount = 300;
    memo.payments[0].method = "রকেট";
    memo.payments[0].reference = "R1";
    memo.paymentMethod = "নগদ";
    // The memo has no profile of its own, so the form takes the one from the store's header
    // profiles.
    store.headerProfiles.setValue({MemoHeaderProfile{"P", "", testing::profileNamed("হেডার")}});
    MemoEditorForm form(store, options(memo));
    EXPECT_EQ(form.fieldText("discount"), QString::fromUtf8("২৫০.৫"));
    EXPECT_EQ(form.fieldText("paid"), QString::fromUtf8("৩০০"))
        << "a copy carries the derived paid";
    // The instalment's method replaces the memo's own "নগদ".
    EXPECT_EQ(form.memo().paymentMethod, "রকেট");
    // A memo without items gets one default row, as the editor needs at least one. Its rate of 0
    // shows as an empty field.
    ASSERT_EQ(form.itemRowCount(), 1u);
    EXPECT_EQ(form.itemName(0).value(), QString::fromUtf8("জমি পরিমাপ"));
    EXPECT_EQ(form.itemQuantity(0).value(), QString::fromUtf8("১"));
    EXPECT_EQ(form.itemRate(0).value(), QString());
    EXPECT_EQ(form.memo().items.size(), 1u);
    EXPECT_EQ(form.instalmentAmount(0).value(), QString::fromUtf8("৩০০"));
    EXPECT_EQ(form.memo().profile->name, "হেডার");
    EXPECT_FALSE(form.dirty());
    EXPECT_TRUE(memo.items.empty()) << "the caller's memo is untouched";

    // A second load keeps the field controllers and replaces the rows.
    MemoTextController* name = &form.field("name");
    form.loadMemoIntoForm(validMemo());
    // Controls are built on a pointer to their controller, so a reload has to write into the
    // existing object. A new one would leave the controls pointing at a dead controller.
    EXPECT_EQ(&form.field("name"), name);
    EXPECT_EQ(name->value(), QString::fromUtf8("রহিম"));
    // The new memo has no instalments, so the row from the first load must be gone.
    EXPECT_EQ(form.instalmentRowCount(), 0u);
    EXPECT_EQ(form.itemRate(0).value(), QString::fromUtf8("১০০০"));
}

// memoFromForm() carries typed texts into the memo and applies the limits there; the fields keep
// what was typed.
TEST_F(MemoEditorTest, GatheringReadsTypedNumbersAndTrims) {
    MemoEditorForm form(store, options(validMemo()));
    form.setFieldText("memoNo", " 2026/001 ");
    form.setFieldText("discount", QString::fromUtf8("১,২০০।৫০"));
    form.setFieldText("paid", "-5");
    form.setFieldText("mouza", "  m  ");
    struct RowCase {
        const char* qty;
        const char* rate;
        double storedQty;
        double storedRate;
    };
    // A quantity that is zero, negative, blank or unreadable is stored as 1. A negative, blank or
    // unreadable rate is stored as 0. "২।৫" is 2.5, and the comma in "1,500" is grouping.
    const RowCase rows[] = {
        {"0", "-3", 1, 0}, {"-2", "abc", 1, 0}, {"২।৫", "1,500", 2.5, 1500}, {"", "", 1, 0}};
    for (const RowCase& r : rows) {
        form.itemQuantity(0).setValue(r.qty);
        form.itemRate(0).setValue(QString::fromUtf8(r.rate));
        const SurveyorMemo& memo = form.memoFromForm();
        EXPECT_EQ(memo.items[0].qty, r.storedQty) << r.qty;
        EXPECT_EQ(memo.items[0].rate, r.storedRate) << r.rate;
    }
    // The card's line total reads the two fields as they stand, without the stored limits.
    struct LineCase {
        const char* qty;
        const char* rate;
        double total;
    };
    // A blank or unreadable quantity counts as 1, so "x" and 7 give 7. A negative rate is left as
    // typed: 2 times -10 is -20, although the stored rate would be 0.
    const LineCase lines[] = {{"", "", 0}, {"", "৫০০", 500}, {"২", "-10", -20}, {"x", "7", 7}};
    for (const LineCase& l : lines) {
        form.itemQuantity(0).setValue(QString::fromUtf8(l.qty));
        form.itemRate(0).setValue(QString::fromUtf8(l.rate));
        EXPECT_EQ(form.itemLineTotal(0), l.total) << l.qty << " × " << l.rate;
    }
    // There is one row, and an index past the end gives 0.
    EXPECT_EQ(form.itemLineTotal(5), 0);
    const SurveyorMemo& memo = form.memoFromForm();
    // The memo keeps the slash in its number; it becomes a hyphen only in the file name below.
    EXPECT_EQ(memo.memoNo, "2026/001");
    EXPECT_EQ(memo.discount, 1200.5);
    // The typed -5 is raised to 0.
    EXPECT_EQ(memo.paid, 0);
    EXPECT_EQ(memo.schedule.mouza, "m");
    EXPECT_EQ(memoPdfFileName(memo, MemoPrintMode::single, false), "surveyor-memo-2026-001.pdf");
}

// A form holds 1 to 12 items and at most 24 instalments. Adding or removing returns nullopt on
// success and a message for the user when the limit forbids it.
TEST_F(MemoEditorTest, RowLimitsAndInstalments) {
    MemoEditorForm form(store, options(validMemo()));
    EXPECT_EQ(form.removeItem(0), std::optional<std::string>("কমপক্ষে একটি আইটেম রাখুন।"));
    // The form opened with one row, so eleven more reach the limit of 12.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(form.addItem(), std::nullopt);
    EXPECT_EQ(form.itemRowCount(), 12u);
    EXPECT_EQ(form.addItemFromPreset(builtInWorkPresets()[0]),
              std::optional<std::string>("একটি A4 মেমোতে সর্বোচ্চ ১২টি কাজ রাখা যাবে।"));
    // The refused preset must leave nothing behind, neither a row nor an item.
    EXPECT_EQ(form.memo().items.size(), 12u);
    EXPECT_EQ(form.removeItem(3), std::nullopt);
    EXPECT_EQ(form.itemRowCount(), 11u);
    // Rows and memo items are matched by index, so a removal has to take the same position out of
    // both.
    EXPECT_EQ(form.memo().items.size(), 11u);
    EXPECT_EQ(form.addItemFromPreset(MemoFeePreset{"x", "সীমানা", 700}), std::nullopt);
    // Eleven rows were left, so the preset's row is the twelfth, at index 11.
    EXPECT_EQ(form.itemName(11).value(), QString::fromUtf8("সীমানা"));
    EXPECT_EQ(form.itemRate(11).value(), QString::fromUtf8("৭০০"));

    // The first instalment takes over the typed paid amount, method and reference.
    form.markMemoChanged([](SurveyorMemo& m) { m.paymentMethod = "বিকাশ"; });
    form.setFieldText("paid", QString::fromUtf8("৫০০"));
    form.setFieldText("paymentReference", " T9 ");
    EXPECT_EQ(form.addInstalment(), std::nullopt);
    EXPECT_EQ(form.memo().payments[0].amount, 500);
    EXPECT_EQ(form.memo().payments[0].method, "বিকাশ");
    EXPECT_EQ(form.memo().payments[0].reference, "T9");
    EXPECT_EQ(form.instalmentAmount(0).value(), QString::fromUtf8("৫০০"));
    EXPECT_EQ(form.addInstalment(), std::nullopt);
    EXPECT_EQ(form.memo().payments[1].amount, 0) << "later instalments start empty";
    EXPECT_EQ(form.memo().payments[1].method, "নগদ");
    // Removed from the end, so that index 0 still means the first instalment.
    form.removeInstalment(1);
    form.removeInstalment(0);
    EXPECT_EQ(form.fieldText("paid"), QString()) << "no instalment left empties the paid field";
    // The list is empty again at this point, so 24 additions fill it exactly and the next one is
    // refused.
    for (int i = 0; i < 24; ++i) form.addInstalment();
    EXPECT_EQ(form.addInstalment(), std::optional<std::string>("সর্বোচ্চ ২৪টি পেমেন্ট রাখা যাবে।"));
    EXPECT_EQ(form.instalmentRowCount(), 24u);

    // A fresh form with an empty paid field starts the first instalment at 0 and "নগদ".
    MemoEditorForm other(store, options(validMemo()));
    other.addInstalment();
    EXPECT_EQ(other.memo().payments[0].amount, 0);
    EXPECT_EQ(other.memo().payments[0].method, "নগদ");

    form.setDesign(MemoDesign::royal);
    // Choosing a design also replaces the memo's accent with the one that belongs to the design.
    EXPECT_EQ(form.memo().accent, memoDesignAccent(MemoDesign::royal));
}

// Each change restarts the 700 ms wait, so a run of quick edits ends in one write with the last
// state.
TEST_F(MemoEditorTest, AutosaveWritesOnce700msAfterTheLastChange) {
    MemoEditorForm form(store, options(validMemo(), false));
    int rebuilds = 0;
    form.onRebuild = [&] { ++rebuilds; };
    int draftWrites = 0;
    store.draft.addListener([&] { ++draftWrites; });
    // The changes fall at 0, 100, up to 900 ms, and the clock stands at 1000 after the loop. The
    // timer that counts was started at 900 and is due at 1600.
    for (int i = 0; i < 10; ++i) {
        form.setFieldText("name", QString("key %1").arg(i));
        form.markMemoChanged();
        timers.advance(std::chrono::milliseconds(100));
    }
    // One rebuild per pass: it comes from markMemoChanged(), and setting the field's text adds
    // none.
    EXPECT_EQ(rebuilds, 10);
    EXPECT_FALSE(store.draft.value().has_value());
    // Brings the clock to 1599, which is 699 ms after the last change; the next millisecond makes
    // it due.
    timers.advance(std::chrono::milliseconds(599));
    EXPECT_FALSE(store.draft.value().has_value()) << "not before 700 ms of quiet";
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(store.draft.value().has_value());
    EXPECT_EQ(store.draft.value()->memo.customer.name, "key 9");
    EXPECT_EQ(store.draft.value()->id, form.memo().id) << "a saved memo's draft names it";
    EXPECT_EQ(draftWrites, 1);
    EXPECT_TRUE(form.dirty()) << "the autosave leaves the form changed";

    // Nothing more fires later.
    store.clearMemoDraft();
    // A timer left over from an earlier change would put the cleared draft back. The jump goes
    // well past the due times of all ten.
    timers.advance(std::chrono::milliseconds(5000));
    EXPECT_FALSE(store.draft.value().has_value());
}

TEST_F(MemoEditorTest, UiTimersRunTheAutosave) {
    MemoEditorForm::Options o = options(validMemo());
    // A null factory makes the form fall back to real timers, so this test waits in real time with
    // the event loop running.
    o.timers = nullptr;  // the UI-thread timers
    MemoEditorForm form(store, std::move(o));
    form.markMemoChanged();
    EXPECT_TRUE(form.autosavePending());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return store.draft.value().has_value(); }));
    // The pending mark has to go once the timer has fired, or the form would look as if a write
    // were still to come.
    EXPECT_FALSE(form.autosavePending());
    drain();
}

TEST_F(MemoEditorTest, LeavingWritesAtOnceAndDisposingCancels) {
    {
        MemoEditorForm form(store, options(validMemo()));
        // No time is advanced in this block, so a draft that appears comes from onLeave() itself.
        form.onLeave();
        EXPECT_FALSE(store.draft.value().has_value()) << "an unchanged form writes nothing";
        form.markMemoChanged();
        form.onLeave();
        ASSERT_TRUE(store.draft.value().has_value());
        EXPECT_FALSE(store.draft.value()->id.has_value()) << "a new memo's draft has no id";
        // Leaving also settles the waiting timer; otherwise the same draft would be written a
        // second time later.
        EXPECT_FALSE(form.autosavePending());
    }
    store.clearMemoDraft();
    {
        MemoEditorForm form(store, options(validMemo()));
        // The form goes out of scope with its timer still waiting.
        form.markMemoChanged();
    }
    // 1000 ms is past the 700 ms wait, so a timer that was still alive would fire here.
    timers.advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(store.draft.value().has_value()) << "a disposed form never writes";

    MemoEditorForm::Options dirtyStart = options(validMemo());
    // Opens the form as already changed, without a call to markMemoChanged().
    dirtyStart.startDirty = true;
    MemoEditorForm form(store, std::move(dirtyStart));
    EXPECT_TRUE(form.dirty());
}

TEST_F(MemoEditorTest, SaveRefusesDuplicatesAndMarksTheFormSaved) {
    SurveyorMemo other = validMemo();
    // A different id makes this another memo, so its number is a clash and not the form's own.
    other.id = "other";
    other.memoNo = "2026-001";
    store.memos.setValue({other});

    MemoEditorForm form(store, options(validMemo()));
    form.setFieldText("memoNo", " 2026-001 ");
    form.markMemoChanged();
    // Tried twice, because a refused save must not alter the form or the list in a way that lets
    // the second attempt through.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const MemoSaveResult refused = form.save();
        EXPECT_FALSE(refused.saved);
        EXPECT_EQ(refused.message, "এই মেমো নম্বরটি আগে ব্যবহার করা হয়েছে। নতুন একটি নম্বর দিন।");
    }
    EXPECT_EQ(store.memos.value().size(), 1u);

    form.setFieldText("name", "");
    // The number is still a duplicate here, yet the message is about the name: validation comes
    // before the check for duplicates.
    EXPECT_EQ(form.save().message, "গ্রাহকের নাম দিন।");
    form.setFieldText("name", "রহিম");
    form.setFieldText("memoNo", "2026-002");
    const MemoSaveResult saved = form.save();
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.message, "নতুন মেমো তৈরি হয়েছে।");
    EXPECT_FALSE(form.isNew());
    EXPECT_FALSE(form.dirty());
    EXPECT_EQ(form.statusText(), std::optional<std::string>("মেমো সংরক্ষিত"));
    ASSERT_EQ(store.memos.value().size(), 2u);
    // The new memo goes to the front of the list, ahead of the older one. The save also drops the
    // draft, which it has made obsolete.
    EXPECT_EQ(store.memos.value()[0].memoNo, "2026-002");
    EXPECT_FALSE(store.draft.value().has_value());

    // Saving again under its own number is an update; another memo's number is refused.
    EXPECT_EQ(form.save().message, "মেমো আপডেট হয়েছে।");
    // The form is no longer new, so the clash is reported with the message for an existing memo.
    form.setFieldText("memoNo", "2026-001");
    EXPECT_EQ(form.save().message, "এই মেমো নম্বরটি অন্য একটি মেমোতে ব্যবহৃত হয়েছে।");
    drain();
}

// Both loads replace the contents under the memo's existing id, but they differ in the state they
// leave: a sample counts as an unsaved change, a reset as a clean form.
TEST_F(MemoEditorTest, ResetAndSampleStates) {
    MemoEditorForm form(store, options(validMemo(), false));
    const std::string id = form.memo().id;
    form.markMemoChanged();
    form.loadSample();
    EXPECT_EQ(form.memo().id, id);
    EXPECT_TRUE(form.dirty());
    EXPECT_EQ(form.statusText(), std::optional<std::string>("পূর্ণ নমুনা"));
    EXPECT_EQ(form.itemRowCount(), 3u);
    // The total is gathered back from the field texts, so it shows that the sample's amounts
    // survive being written as Bengali text and read again.
    EXPECT_EQ(form.memoFromForm().total(), 12000);

    SurveyorMemo fresh;
    fresh.id = id;
    fresh.memoNo = newMemoNumber();
    // Emptied on purpose: the form must show empty terms as they are and not fill in a text.
    fresh.terms = "";
    form.loadAfterReset(fresh);
    // The form was dirty from the sample, so the reset has to clear that mark.
    EXPECT_FALSE(form.dirty());
    EXPECT_EQ(form.statusText(), std::optional<std::string>("পরিষ্কার ফর্ম"));
    EXPECT_EQ(form.fieldText("terms"), QString());
    // A year of four digits, a hyphen and six digits, as in 2026-800123.
    EXPECT_TRUE(
        std::regex_match(form.fieldText("memoNo").toStdString(), std::regex("[0-9]{4}-[0-9]{6}")));
}

}  // namespace
}  // namespace quillmark
