/*
 * Runs typed text through the entry filters and checks the text, selection and composing range
 * that come back. The decimal filter removes characters, so its cases trace how each offset moves
 * left by the number of units dropped before it. The one-for-one filters only replace characters,
 * so offsets must come back untouched. Each case goes through a helper that calls the filter with
 * an empty old value, so the results follow from the new value alone.
 */
#include "shell/common/entry_filters.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// The caret counts UTF-16 units, so a character outside the BMP takes two.
TextEditValue typed(const QString& text, int caret) {
    return {text, TextSelection::collapsed(caret), TextRange{}};
}

TextEditValue apply(const TextEditFilter& filter, const TextEditValue& value) {
    return filter.formatEditUpdate(TextEditValue{}, value);
}

struct DecimalCase {
    const char* typedText;
    int caret;
    const char* text;
    int caretAfter;
};

class DecimalEntryFilterTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalEntryFilterTest, KeepsDigitsAndOneMark) {
    const DecimalCase& c = GetParam();
    const TextEditValue out =
        apply(DecimalEntryFilter(), typed(QString::fromUtf8(c.typedText), c.caret));
    EXPECT_EQ(out.text, QString::fromUtf8(c.text));
    EXPECT_EQ(out.selection, TextSelection::collapsed(c.caretAfter));
    EXPECT_EQ(out.composing, TextRange{});
}

// In "১২।৫।৩" the first mark becomes a point and the second is dropped, so the caret moves from 6
// to 5. In "1,000" a caret at 2 has the comma before it and lands on 1. A caret of 99 is past the
// end and is held to the text length. The emoji is two units, so caret 3 after "7" becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalEntryFilterTest,
    ::testing::Values(DecimalCase{"১২।৫।৩", 6, "১২.৫৩", 5}, DecimalCase{"-3.5", 4, "3.5", 3},
                      DecimalCase{"1,000", 2, "1000", 1}, DecimalCase{"1,000", 5, "1000", 4},
                      DecimalCase{"12۔5", 4, "12.5", 4}, DecimalCase{"1 2a3", 5, "123", 3},
                      DecimalCase{"..5", 3, ".5", 2}, DecimalCase{"5x", 1, "5", 1},
                      DecimalCase{"5x", 99, "5", 1},
                      DecimalCase{"\xF0\x9F\x98\x80"
                                  "7",
                                  3, "7", 1}));

// The upstream affinity shows that the value is returned whole, not rebuilt with a fresh
// selection.
TEST(DecimalEntryFilterDetailTest, UnchangedTextPassesAsItIs) {
    TextEditValue value{QStringLiteral("১২.৫"), {1, 3, TextAffinity::upstream}, {}};
    EXPECT_EQ(apply(DecimalEntryFilter(), value), value);
}

TEST(DecimalEntryFilterDetailTest, RangeSelectionIsMappedEnd) {
    // Selection from before "1" to after the last "0" of "1,000" (offsets 0..5).
    TextEditValue value{QStringLiteral("1,000"), {5, 0, TextAffinity::upstream}, {}};
    const TextEditValue out = apply(DecimalEntryFilter(), value);
    EXPECT_EQ(out.text, QStringLiteral("1000"));
    // Each end is mapped by itself: 5 loses the comma and becomes 4, 0 stays. The backward
    // direction and the affinity survive.
    EXPECT_EQ(out.selection, (TextSelection{4, 0, TextAffinity::upstream}));
}

TEST(DecimalEntryFilterDetailTest, NoSelectionPutsCaretAtEnd) {
    TextEditValue value{QStringLiteral("a1b2"), {-1, -1, TextAffinity::upstream}, {}};
    const TextEditValue out = apply(DecimalEntryFilter(), value);
    EXPECT_EQ(out.text, QStringLiteral("12"));
    EXPECT_EQ(out.selection, (TextSelection{2, 2, TextAffinity::downstream}));
}

TEST(DecimalEntryFilterDetailTest, ComposingTextIsLeftAsTyped) {
    // "x" and the second point inside the composing range stay until the input method commits;
    // outside it, the comma goes. The mark inside the range does not use up the one allowed.
    TextEditValue value{QStringLiteral("1,2x.3.4"), TextSelection::collapsed(8), {3, 5}};
    // Offsets 3 to 5 cover "x.". Dropping the comma at offset 1 shifts the range to 2 to 4 and the
    // caret from 8 to 7. The point at offset 6 lies outside the range and is kept as the one
    // allowed.
    const TextEditValue out = apply(DecimalEntryFilter(), value);
    EXPECT_EQ(out.text, QStringLiteral("12x.3.4"));
    EXPECT_EQ(out.composing, (TextRange{2, 4}));
    EXPECT_EQ(out.selection, TextSelection::collapsed(7));
}

// An empty range protects nothing, so the comma next to it is removed, and the result carries no
// composing range.
TEST(DecimalEntryFilterDetailTest, EmptyComposingRangeDoesNotCount) {
    TextEditValue value{QStringLiteral("1,2"), TextSelection::collapsed(3), {1, 1}};
    const TextEditValue out = apply(DecimalEntryFilter(), value);
    EXPECT_EQ(out.text, QStringLiteral("12"));
    EXPECT_EQ(out.composing, TextRange{});
}

TEST(DecimalEntryFilterDetailTest, AllowNegativeKeepsOnlyALeadingMinus) {
    const TextEditValue out = apply(DecimalEntryFilter(true), typed(QStringLiteral("-3-.5"), 5));
    EXPECT_EQ(out.text, QStringLiteral("-3.5"));
    EXPECT_EQ(apply(DecimalEntryFilter(true), typed(QStringLiteral("3-"), 2)).text,
              QStringLiteral("3"));
}

// The composing range 2 to 4 covers "।5", and both characters are still replaced. Unlike the
// decimal filter, these filters need not wait for the commit, since no offset can shift.
TEST(OneForOneFiltersTest, ReplaceAndKeepOffsets) {
    const TextEditValue value{QStringLiteral("12।5 ৩"), {1, 4, TextAffinity::upstream}, {2, 4}};

    const TextEditValue danda = apply(DandaToPointFilter(), value);
    EXPECT_EQ(danda.text, QStringLiteral("12.5 ৩"));
    EXPECT_EQ(danda.selection, value.selection);
    EXPECT_EQ(danda.composing, value.composing);

    const TextEditValue digits = apply(BengaliDigitEntryFilter(), value);
    EXPECT_EQ(digits.text, QStringLiteral("১২।৫ ৩"));
    EXPECT_EQ(digits.selection, value.selection);
    EXPECT_EQ(digits.composing, value.composing);

    // The combined filter gives what the two above give together: the danda becomes a point and
    // the ASCII digits become Bengali.
    const TextEditValue both = apply(BengaliDecimalEntryFilter(), value);
    EXPECT_EQ(both.text, QStringLiteral("১২.৫ ৩"));
    EXPECT_EQ(both.selection, value.selection);
    EXPECT_EQ(both.composing, value.composing);

    const TextEditValue plain{QStringLiteral("১২.৫"), TextSelection::collapsed(2), {}};
    EXPECT_EQ(apply(DandaToPointFilter(), plain), plain);
    EXPECT_EQ(apply(BengaliDecimalEntryFilter(), plain), plain);
}

}  // namespace
}  // namespace quillmark
