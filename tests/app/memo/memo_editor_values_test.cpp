// The memo editor's plain values: the notes editor's block operations, the memo a form reset
// starts from, the memo the sample PDF prints and the work presets read from the manager's rows.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "memo/memo_editor_actions.h"
#include "memo/memo_header_picker.h"
#include "memo/memo_terms_editor.h"
#include "memo_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using testing::FixedMemoClock;

// Called without spans it yields a block whose span list is empty, the case the flag and colour
// tests use to check that a span gets created.
RichBlock block(RichBlockType type, std::vector<RichSpan> spans = {}) {
    RichBlock b;
    b.type = type;
    b.spans = std::move(spans);
    return b;
}

RichSpan span(const std::string& text, bool bold = false) {
    RichSpan s;
    s.text = text;
    s.bold = bold;
    return s;
}

TEST(MemoTermsBlocks, NumberingRestartsAfterAnyOtherBlock) {
    RichDocument doc;
    using T = RichBlockType;
    for (T type : {T::numbered, T::numbered, T::paragraph, T::numbered, T::h2, T::numbered,
                   T::numbered, T::numbered, T::bullet})
        doc.blocks.push_back(block(type));
    // The count runs only over an unbroken stretch of numbered blocks: the paragraph at index 2
    // ends the first run, so index 3 starts at 1 again, and the heading at index 4 does the same
    // for index 5. Other block types report 0.
    const int expected[] = {1, 2, 0, 1, 0, 1, 2, 3, 0};
    for (std::size_t i = 0; i < doc.blocks.size(); ++i)
        EXPECT_EQ(richBlockNumber(doc, i), expected[i]) << i;
    // An index past the end must give 0 as well, not read outside the block list.
    EXPECT_EQ(richBlockNumber(doc, 99), 0);
}

TEST(MemoTermsBlocks, TypingKeepsTheLeadStyleInOneSpan) {
    // A bold word after a blank run: the lead style is the first non-blank span's.
    RichBlock b = block(RichBlockType::paragraph, {span(" "), span("জরুরি", true), span(" কাজ")});
    // Three spans collapse into one. Taking the style from the very first span would lose the
    // bold, because that span is a plain space.
    setRichBlockText(b, " জরুরি কাজ।");
    ASSERT_EQ(b.spans.size(), 1u);
    EXPECT_EQ(b.spans[0].text, " জরুরি কাজ।");
    EXPECT_TRUE(b.spans[0].bold);
}

TEST(MemoTermsBlocks, FlagsFollowTheLeadStyleAcrossMixedSpans) {
    // The lead span decides for the whole block. "a" is bold, so the first toggle clears both
    // spans instead of flipping each one; the lead is then plain, so the second toggle sets both.
    RichBlock mixed = block(RichBlockType::paragraph, {span("a", true), span("b", false)});
    toggleRichBlockFlag(mixed, RichFlag::bold);
    for (const RichSpan& s : mixed.spans) EXPECT_FALSE(s.bold);
    toggleRichBlockFlag(mixed, RichFlag::bold);
    for (const RichSpan& s : mixed.spans) EXPECT_TRUE(s.bold);

    struct Case {
        RichFlag flag;
        // A pointer to member lets one loop check that each flag changes its own field.
        bool RichSpan::*member;
    };
    const Case cases[] = {{RichFlag::italic, &RichSpan::italic},
                          {RichFlag::underline, &RichSpan::underline},
                          {RichFlag::strike, &RichSpan::strike}};
    for (const Case& c : cases) {
        // With no span to carry the flag, the toggle has to add one with empty text, otherwise the
        // choice would be lost before anything is typed.
        RichBlock empty = block(RichBlockType::paragraph);
        toggleRichBlockFlag(empty, c.flag);
        ASSERT_EQ(empty.spans.size(), 1u);
        EXPECT_TRUE(empty.spans[0].*c.member);
        EXPECT_EQ(empty.spans[0].text, "");
    }
}

TEST(MemoTermsBlocks, ColoursApplyToEverySpan) {
    const MemoColour yellow = *richHighlightChoices()[1];
    RichBlock b = block(RichBlockType::paragraph, {span("a"), span("b")});
    b.spans[0].background = yellow;
    b.spans[1].background = *richHighlightChoices()[2];
    // Passing nullopt removes the background, even where the spans held different colours.
    setRichBlockBackground(b, std::nullopt);
    for (const RichSpan& s : b.spans) EXPECT_FALSE(s.background.has_value());

    RichBlock fresh = block(RichBlockType::paragraph);
    // Index 0 of the text colours is the empty "no colour" entry, so dereferencing needs a later
    // index.
    const MemoColour teal = *richTextColourChoices()[2];
    setRichBlockColour(fresh, teal);
    ASSERT_EQ(fresh.spans.size(), 1u);
    EXPECT_EQ(fresh.spans[0].color, teal);
    // Typed text keeps the colour.
    setRichBlockText(fresh, "লেখা");
    EXPECT_EQ(fresh.spans[0].color, teal);
    EXPECT_EQ(colorToHex(teal), "#0f766e");
    EXPECT_EQ(richTextColourChoices().size(), 7u);
    EXPECT_EQ(richHighlightChoices().size(), 6u);
    EXPECT_FALSE(richTextColourChoices()[0].has_value());
}

class MemoEditorValues : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureApp(); }
    // Declared before the store because members are built in order and the store takes its path;
    // the reverse order on teardown keeps the folder until the store is gone. googletest builds a
    // new fixture for each test, so no settings file carries over.
    QTemporaryDir dir;
    MemoStore store{fixedFolder(dir.path().toStdString())};
    FixedMemoClock clock;
};

TEST_F(MemoEditorValues, ResetKeepsTheIdAndClearsTheRest) {
    store.settings.setValue(MemoSettings().copyWith(testing::profileNamed("করিম"), "custom"));
    // This memo is given no profile here, so the name checked at the end has to come from the
    // stored settings.
    SurveyorMemo current;
    current.memoNo = "2026-007";
    current.customer.name = "রহিম";
    current.discount = 50;
    current.scheduleEnabled = true;
    const SurveyorMemo fresh = memoAfterReset(current, store);
    EXPECT_EQ(fresh.id, current.id);
    // The expected number comes from a separate call, so asking for a new number twice must give
    // the same answer.
    EXPECT_EQ(fresh.memoNo, newMemoNumber());
    EXPECT_EQ(fresh.terms, "");
    EXPECT_EQ(fresh.customer, MemoCustomer());
    EXPECT_EQ(fresh.discount, 0);
    EXPECT_FALSE(fresh.scheduleEnabled);
    ASSERT_TRUE(fresh.profile.has_value());
    EXPECT_EQ(fresh.profile->name, "করিম");
}

TEST_F(MemoEditorValues, SampleDownloadFillsGapsAndShowsEverythingPaid) {
    SurveyorMemo blank;
    blank.customer.name = " ";
    MemoItem unnamed;
    unnamed.rate = 300;
    // The only item has no name, so it is dropped despite its rate of 300, and a sample item at
    // 5000 takes its place.
    blank.items = {unnamed};
    blank.discount = 100;
    MemoPayment paid;
    paid.amount = 20;
    blank.payments = {paid};
    const SurveyorMemo sample = sampleDownloadMemo(blank);
    EXPECT_FALSE(isBlankText(sample.customer.name));
    EXPECT_FALSE(isBlankText(sample.customer.phone));
    EXPECT_EQ(sample.customer.email, "");
    EXPECT_EQ(sample.customer.address, "সদর, জেলা");
    ASSERT_EQ(sample.items.size(), 1u);
    EXPECT_EQ(sample.items[0].name, "জমি পরিমাপ");
    EXPECT_EQ(sample.items[0].description, "মাঠ পর্যায়ে পরিমাপ ও হিসাব");
    EXPECT_EQ(sample.items[0].rate, 5000);
    EXPECT_EQ(sample.discount, 0);
    EXPECT_TRUE(sample.payments.empty());
    // Discount and payments are discarded and paid is set to the full total, which leaves nothing
    // due.
    EXPECT_EQ(sample.paid, 5000);
    EXPECT_EQ(sample.due(), 0);

    // Named items keep their customer and prices; unpriced ones get 5000; unnamed ones go.
    SurveyorMemo form;
    form.customer.name = "রহিম";
    MemoItem a;
    a.name = "সীমানা";
    a.qty = 2;
    a.rate = 0;
    MemoItem b;
    b.name = "ভাগ";
    b.qty = 3;
    b.rate = 100;
    MemoItem c;
    c.name = "";
    c.rate = 900;
    // Traced through: a has rate 0 and becomes 2 × 5000, b stays 3 × 100, and c is dropped for its
    // empty name even though it is priced. Paid is therefore 10300.
    form.items = {a, b, c};
    const SurveyorMemo priced = sampleDownloadMemo(form);
    EXPECT_EQ(priced.customer.name, "রহিম");
    ASSERT_EQ(priced.items.size(), 2u);
    EXPECT_EQ(priced.items[0].id, a.id);
    EXPECT_EQ(priced.items[0].rate, 5000);
    EXPECT_EQ(priced.items[0].qty, 2);
    EXPECT_EQ(priced.items[1], b);
    EXPECT_EQ(priced.paid, 2 * 5000 + 3 * 100);
    // The form's memo itself is left as it was.
    EXPECT_EQ(form.items.size(), 3u);
}

TEST_F(MemoEditorValues, ApplyingSettingsPublishesAndWritesThem) {
    MemoFeePreset preset;
    preset.name = "নকশা";
    preset.fee = 700;
    applyMemoSettings(store, MemoSettings().copyWith(std::nullopt, std::nullopt,
                                                     std::vector<MemoFeePreset>{preset}));
    // The new value is readable as soon as the call returns, while the file is waited for by
    // pumping events.
    ASSERT_EQ(store.settings.value().customPresets.size(), 1u);
    const QString path = dir.path() + "/surveyor-memo-settings.json";
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return QFile::exists(path); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto json = MemoJson::parse(file.readAll().toStdString());
    EXPECT_EQ(memoSettingsFromJson(json).customPresets, store.settings.value().customPresets);
}

TEST_F(MemoEditorValues, PresetRowsAreReadLeniently) {
    MemoFeePreset kept;
    kept.id = "custom_kept";
    kept.name = "পুরনো";
    kept.fee = 1500;
    MemoFeePreset zero;
    zero.id = "custom_zero";
    zero.name = "শূন্য";
    WorkPresetManager manager({kept, zero});
    ASSERT_EQ(manager.rowCount(), 2u);
    EXPECT_EQ(manager.feeAt(0).value(), QString::fromUtf8("১৫০০"));
    // A zero fee shows as an empty field rather than a zero digit. QString equality treats null
    // and empty strings alike.
    EXPECT_EQ(manager.feeAt(1).value(), QString());
    manager.nameAt(0).setValue(QString::fromUtf8("নতুন নাম"));
    struct Row {
        const char* name;
        const char* fee;
    };
    // In order: a blank name drops the row even with a valid fee; the comma is ignored and the
    // danda read as a decimal point, giving 1200.5; a negative fee and a non-numeric one both
    // become 0, but their rows stay because they are named.
    const Row added[] = {{"   ", "৫০০"}, {"ভাগ", "১,২০০।৫"}, {"সীমানা", "-30"}, {"মাপ", "abc"}};
    for (const Row& row : added) {
        manager.addRow();
        manager.nameAt(manager.rowCount() - 1).setValue(QString::fromUtf8(row.name));
        manager.feeAt(manager.rowCount() - 1).setValue(QString::fromUtf8(row.fee));
    }
    // Rows 0 and 1 were loaded and row 2 is the blank one, so "ভাগ" sits at row 3. Among the
    // presets it moves up to index 2, and its id must follow it.
    const std::string newId = manager.idAt(3);
    EXPECT_EQ(newId.rfind("custom_", 0), 0u);
    const auto presets = manager.presetsFromRows();
    // Two loaded rows plus four added, less the blank one.
    ASSERT_EQ(presets.size(), 5u);
    EXPECT_EQ(presets[0].id, "custom_kept");
    // Renaming a row changes only the name; the id stays, and the fee is read back from its
    // Bengali digits.
    EXPECT_EQ(presets[0].name, "নতুন নাম");
    EXPECT_EQ(presets[0].fee, 1500);
    EXPECT_EQ(presets[1].fee, 0);
    EXPECT_EQ(presets[2].id, newId);
    EXPECT_EQ(presets[2].fee, 1200.5);
    EXPECT_EQ(presets[3].fee, 0);
    EXPECT_EQ(presets[4].fee, 0);
    // Presets are read from the current rows on each call, so the next one moves to the front.
    manager.removeRow(0);
    EXPECT_EQ(manager.presetsFromRows().front().id, "custom_zero");
}

}  // namespace
}  // namespace quillmark
