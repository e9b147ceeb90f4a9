/*
 * Pins down the text helpers for Bengali numbers: digits converted both ways, decimals parsed,
 * trailing zeros trimmed and byte sizes written out. Most expectations sit in tables that feed one
 * parameterised test per function, so a new case is usually one more row. NaN parsing has its own
 * test because NaN never compares equal to itself. The UTF-8 and QString forms are both covered,
 * and the QString forms must also keep character offsets.
 */
#include "shell/common/bengali_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "shell/common/bengali_qstring.h"

namespace quillmark {
namespace {

TEST(BengaliDigitsTest, ValuesOfEachKind) {
    EXPECT_EQ(formatBengaliDigits("12.5 ft"), "১২.৫ ft");
    EXPECT_EQ(formatBengaliDigits(std::string("0123456789")), "০১২৩৪৫৬৭৮৯");
    // A whole double keeps its ".0", unlike an integer. In the exponent form below only the digits
    // change, while "e+" stays, and NaN and bool come out as plain words.
    EXPECT_EQ(formatBengaliDigits(2.0), "২.০");
    EXPECT_EQ(formatBengaliDigits(-7), "-৭");
    EXPECT_EQ(formatBengaliDigits(1234567890123LL), "১২৩৪৫৬৭৮৯০১২৩");
    // The largest unsigned 64-bit value, which would turn negative if it passed through a signed
    // type.
    EXPECT_EQ(formatBengaliDigits(18446744073709551615ULL), "১৮৪৪৬৭৪৪০৭৩৭০৯৫৫১৬১৫");
    EXPECT_EQ(formatBengaliDigits(0.1), "০.১");
    EXPECT_EQ(formatBengaliDigits(1e21), "১e+২১");
    EXPECT_EQ(formatBengaliDigits(std::nan("")), "NaN");
    EXPECT_EQ(formatBengaliDigits(true), "true");
    EXPECT_EQ(bengaliDigitsOf(3.5), "৩.৫");
    EXPECT_EQ(bengaliDigitsOf("খতিয়ান 42"), "খতিয়ান ৪২");
    EXPECT_EQ(bengaliIntegerText(-1024), "-১০২৪");
    EXPECT_EQ(bengaliIntegerText(0), "০");
}

TEST(BengaliDigitsTest, OtherCharactersAreKept) {
    // Letters, Bengali digits already present, and a character outside the BMP (U+1F600).
    const std::string mixed =
        "a৫-\xF0\x9F\x98\x80"
        "9.";
    // The literals are split after \x80 because a hex escape takes in every hex digit that
    // follows, so the "9" would become part of it.
    EXPECT_EQ(formatBengaliDigits(mixed),
              "a৫-\xF0\x9F\x98\x80"
              "৯.");
    EXPECT_EQ(bengaliToAsciiDigits(mixed),
              "a5-\xF0\x9F\x98\x80"
              "9.");
    EXPECT_EQ(bengaliToAsciiDigits("০১২৩৪৫৬৭৮৯ টাকা"), "0123456789 টাকা");
    // The code point after ৯ (U+09F0) is not a digit.
    EXPECT_EQ(bengaliToAsciiDigits("\xE0\xA7\xB0"), "\xE0\xA7\xB0");
    // Each danda becomes a point, not just the first. Refusing a second mark is left to the
    // parser.
    EXPECT_EQ(normaliseDecimalMark("১২।৫।"), "১২.৫.");
}

// Entry filters and carets count UTF-16 units, so a replacement must be one unit for one unit. The
// two QChars form a surrogate pair and must come through whole.
TEST(BengaliDigitsTest, QStringFormsKeepEveryOffset) {
    const QString text = QStringLiteral("x12।5") + QChar(0xD83D) + QChar(0xDE00);
    EXPECT_EQ(formatBengaliDigits(text), QStringLiteral("x১২।৫") + QChar(0xD83D) + QChar(0xDE00));
    EXPECT_EQ(bengaliToAsciiDigits(QStringLiteral("১২।৫")), QStringLiteral("12।5"));
    EXPECT_EQ(normaliseDecimalMark(QStringLiteral("১২।৫")), QStringLiteral("১২.৫"));
    EXPECT_EQ(formatBengaliDigits("7"), "৭");  // a literal still picks the UTF-8 form
}

struct ParseCase {
    const char* text;
    std::optional<double> value;
};

class ParseBengaliDecimalTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseBengaliDecimalTest, Reads) {
    const ParseCase& c = GetParam();
    const std::optional<double> got = parseBengaliDecimal(c.text);
    // Stops here on a mismatch, so the dereferences below run only when both sides hold a value.
    ASSERT_EQ(got.has_value(), c.value.has_value()) << "'" << c.text << "'";
    if (c.value) {
        EXPECT_EQ(*got, *c.value) << "'" << c.text << "'";
        // -0.0 == 0.0 is true, so only the sign bit shows that "-0" kept its sign.
        EXPECT_EQ(std::signbit(*got), std::signbit(*c.value)) << "'" << c.text << "'";
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Commas are dropped wherever they stand, so "1,2,3" is 123. Outer white space goes, including the
// no-break and ideographic spaces, but an inner space fails the parse. Too large a value becomes
// infinity and too small a one 0, rather than no value. "Infinity" is accepted while "inf", "nan"
// and hex are refused. A danda counts as a point, so "১২।৫।" fails for having two marks.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseBengaliDecimalTest,
    ::testing::Values(
        ParseCase{"১২।৫", 12.5}, ParseCase{"  3 ", 3.0}, ParseCase{"1,2,3", 123.0},
        ParseCase{"1,234.5", 1234.5}, ParseCase{"১,২৩৪।৫", 1234.5}, ParseCase{"-২", -2.0},
        ParseCase{"+4", 4.0}, ParseCase{"-0", -0.0}, ParseCase{".5", 0.5}, ParseCase{"5.", 5.0},
        ParseCase{"1e3", 1000.0}, ParseCase{"২E-২", 0.02}, ParseCase{"\t7\n", 7.0},
        ParseCase{"\xC2\xA0"
                  "8\xE3\x80\x80",
                  8.0},
        ParseCase{"Infinity", kInf}, ParseCase{"-Infinity", -kInf}, ParseCase{"1e400", kInf},
        ParseCase{"-1e400", -kInf}, ParseCase{"1e-400", 0.0}, ParseCase{"0.0001e-400", 0.0},
        ParseCase{"4.9e-324", 5e-324},
        ParseCase{"2.2250738585072014e-308", 2.2250738585072014e-308}, ParseCase{"", std::nullopt},
        ParseCase{"   ", std::nullopt}, ParseCase{"১২.৫.১", std::nullopt},
        ParseCase{"12 ft", std::nullopt}, ParseCase{"1e", std::nullopt},
        ParseCase{".", std::nullopt}, ParseCase{"-", std::nullopt}, ParseCase{"1 2", std::nullopt},
        ParseCase{"0x10", std::nullopt}, ParseCase{"nan", std::nullopt},
        ParseCase{"inf", std::nullopt}, ParseCase{"--1", std::nullopt},
        ParseCase{"১২।৫।", std::nullopt}));

TEST(ParseBengaliDecimalTest, NotANumberWords) {
    ASSERT_TRUE(parseBengaliDecimal("NaN").has_value());
    EXPECT_TRUE(std::isnan(*parseBengaliDecimal("NaN")));
    EXPECT_TRUE(std::isnan(*parseBengaliDecimal(" -NaN ")));
}

struct TrimCase {
    double value;
    int decimals;
    const char* text;
};

class TrimNumberTextTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimNumberTextTest, Trims) {
    const TrimCase& c = GetParam();
    EXPECT_EQ(trimNumberText(c.value, c.decimals), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimNumberTextTest,
    ::testing::Values(TrimCase{2.50, 2, "2.5"}, TrimCase{10, 2, "10"}, TrimCase{2.5, 4, "2.5"},
                      TrimCase{3, 4, "3"}, TrimCase{0, 4, "0"}, TrimCase{-0.00001, 4, "-0"},
                      TrimCase{-0.004, 2, "-0"}, TrimCase{-0.0, 2, "0"}, TrimCase{-0.4, 0, "-0"},
                      TrimCase{2.5, 0, "3"}, TrimCase{0.125, 2, "0.13"},
                      TrimCase{1.23456, 4, "1.2346"}, TrimCase{100, 0, "100"},
                      TrimCase{1e21, 2, "1e+21"}, TrimCase{std::nan(""), 2, "NaN"},
                      TrimCase{3960.0, 1, "3960"}, TrimCase{0.1, 20, "0.10000000000000000555"}));

// The accepted range is 0 to 20 decimals, both ends included; the table above uses both.
TEST(TrimNumberTextTest, DefaultsToFourDecimalsAndChecksRange) {
    EXPECT_EQ(trimNumberText(1.234567), "1.2346");
    EXPECT_THROW(trimNumberText(1.0, 21), std::out_of_range);
    EXPECT_THROW(trimNumberText(1.0, -1), std::out_of_range);
}

struct ByteCase {
    std::int64_t bytes;
    const char* text;
};

class FormatByteSizeTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(FormatByteSizeTest, Units) {
    EXPECT_EQ(formatByteSize(GetParam().bytes), GetParam().text);
}

// The unit is chosen from the byte count before rounding, so 1048575 bytes, one short of a
// megabyte, reads as 1024 KB. KB values are rounded to whole numbers (1536 / 1024 = 1.5 gives 2)
// and MB values keep two decimals. There is no step to GB: 5 × 1024³ bytes reads as 5120.00 MB.
INSTANTIATE_TEST_SUITE_P(Table, FormatByteSizeTest,
                         ::testing::Values(ByteCase{0, "০ B"}, ByteCase{1023, "১০২৩ B"},
                                           ByteCase{1024, "১ KB"}, ByteCase{1536, "২ KB"},
                                           ByteCase{1048575, "১০২৪ KB"},
                                           ByteCase{1048576, "১.০০ MB"},
                                           ByteCase{1572864, "১.৫০ MB"},
                                           ByteCase{5368709120, "৫১২০.০০ MB"}));

}  // namespace
}  // namespace quillmark
