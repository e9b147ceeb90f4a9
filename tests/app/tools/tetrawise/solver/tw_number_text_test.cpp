// Number texts both ways and the small measure functions of the quadrilateral tool.
#include "tools/tetrawise/solver/tw_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/tetrawise/solver/tw_measure.h"

using namespace quillmark::tetrawise;

namespace {
// NaN is unequal to itself, so tests that expect it as a result ask std::isnan. Here it serves as
// input only.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(TwNumberText, FormatBengaliNumberWritesNumbersWithBengaliDigits) {
    // Plain notation holds down to 1.5e-6 and up to 1e20. At 1.5e-7 and 1e21 the exponent form
    // takes over, the same switch points as JavaScript's number-to-string. Digits of the exponent
    // turn Bengali too, while the sign, the e and the words NaN and Infinity stay ASCII.
    const std::pair<double, const char*> cases[] = {
        {12.0, "১২"},          {12.5, "১২.৫"},       {-0.0, "০"},
        {-3.0, "-৩"},          {kNotANumber, "NaN"}, {-kInf, "-Infinity"},
        {1.5e-6, "০.০০০০০১৫"}, {1.5e-7, "১.৫e-৭"},   {1e20, "১০০০০০০০০০০০০০০০০০০০০"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatBengaliNumber(value), text) << value;
    EXPECT_EQ(formatBengaliNumber(std::int64_t{2026}), "২০২৬");
    EXPECT_EQ(plainNumberText(12.0), "12");
    EXPECT_EQ(plainNumberText(-0.0), "0");
    EXPECT_EQ(plainNumberText(1e21), "1e+21");
}

TEST(TwNumberText, FormatBengaliNumberOfTextConvertsOnlyAsciiDigits) {
    EXPECT_EQ(formatBengaliNumber("AB-12-cd"), "AB-১২-cd");
    // Bengali digits already in the text come back unchanged, so converting a text twice does no
    // harm.
    EXPECT_EQ(formatBengaliNumber("প্লট ৩"), "প্লট ৩");
    // A character outside the basic plane passes through whole.
    EXPECT_EQ(formatBengaliNumber("😀7"), "😀৭");
}

TEST(TwNumberText, FixedAndTrimmedTexts) {
    // NaN gives a bare zero without the two decimals asked for.
    EXPECT_EQ(formatBengaliFixed(2, kNotANumber), "০");
    EXPECT_EQ(formatBengaliFixed(3, 12.5), "১২.৫০০");
    // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    EXPECT_EQ(formatBengaliFixed(2, -1.005), "-১.০০");
    // Rounded to two decimals first, then stripped of trailing zeros and a bare point: 2.999
    // becomes 3.00 and reads as 3, while 12.5 keeps its one decimal.
    const std::pair<double, const char*> trimmed[] = {
        {12, "১২"}, {12.5, "১২.৫"}, {12.345, "১২.৩৫"}, {0.1, "০.১"}, {-7.0, "-৭"}, {2.999, "৩"},
    };
    for (const auto& [value, text] : trimmed) EXPECT_EQ(trimmedNumberText(value), text) << value;
}

TEST(TwNumberText, BengaliDigitsToAscii) {
    EXPECT_EQ(bengaliDigitsToAscii("১২.৫ ফুট"), "12.5 ফুট");
    EXPECT_EQ(bengaliDigitsToAscii("০১২৩৪৫৬৭৮৯"), "0123456789");
}

TEST(TwNumberText, ParseLeadingIntAndNumber) {
    // Leading blanks are skipped, Unicode ones included, and reading stops at the first character
    // that does not fit. The em space literal is split in two because a hex escape would otherwise
    // take the digit 5 into itself.
    const std::pair<const char*, double> ints[] = {
        {"  -12abc", -12},
        {"+7", 7},
        {"3.9", 3},
        {"\xE2\x80\x83"
         "5",
         5},  // em space
    };
    for (const auto& [text, value] : ints) EXPECT_EQ(parseLeadingInt(text), value) << text;
    EXPECT_TRUE(std::isnan(parseLeadingInt("abc")));
    EXPECT_TRUE(std::isnan(parseLeadingInt("")));

    // An exponent counts only when digits follow it: "1e" is 1, while "+2E+1" is 20. A digit on
    // either side of the point is enough, but a point alone is not a number.
    const std::pair<const char*, double> numbers[] = {
        {"  -3.5e2x", -350}, {"-Infinity", -kInf}, {".5", 0.5}, {"5.", 5}, {"12.5 ফুট", 12.5},
        {"1e", 1},           {"+2E+1", 20},
    };
    for (const auto& [text, value] : numbers) EXPECT_EQ(parseLeadingNumber(text), value) << text;
    EXPECT_TRUE(std::isnan(parseLeadingNumber("abc")));
    EXPECT_TRUE(std::isnan(parseLeadingNumber(".")));
}

TEST(TwNumberText, ParseFeetInchesReadsTheDigitsAfterThePointAsInches) {
    // The inches are a whole number and not a decimal fraction, so a trailing zero matters: "10.5"
    // is 10 ft 5 in, but "10.50" is 10 ft 50 in, which is 14 ft 2 in. Three digits after the
    // point, a sign or a blank inside the text give 0, the same answer as for an empty text.
    const std::pair<const char*, double> cases[] = {
        {"10.5", 10 + 5.0 / 12},
        {"10.50", 14 + 2.0 / 12},
        {"12", 12},
        {"12.", 12},
        {"12.6", 12.5},
        {"12.06", 12.5},
        {"12.11", 12 + 11.0 / 12},
        {"12.15", 13.25},
        {".5", 5.0 / 12},
        {"  ১২.৬ ", 12.5},
        {"10.123", 0},
        {"abc", 0},
        {"", 0},
        {".", 0},
        {"-5", 0},
        {"1 2", 0},
    };
    for (const auto& [text, feet] : cases) EXPECT_DOUBLE_EQ(parseFeetInches(text), feet) << text;
}

TEST(TwMeasure, RobustHypot) {
    EXPECT_EQ(robustHypot(3, 4), 5);
    // Squaring 1e300 would overflow to infinity and squaring 1e-300 would underflow to 0, so a
    // plain square root of the sum of squares fails both checks.
    EXPECT_NEAR(robustHypot(1e300, 1e300) / 1e300, std::sqrt(2.0), 1e-15);
    EXPECT_GT(robustHypot(1e-300, 1e-300), 0);
    EXPECT_NEAR(robustHypot(1e-300, 1e-300) / 1e-300, std::sqrt(2.0), 1e-15);
    EXPECT_EQ(robustHypot(-0.0, 0.0), 0);
    // An infinite side wins even over NaN, as in std::hypot.
    EXPECT_EQ(robustHypot(kInf, kNotANumber), kInf);
    EXPECT_TRUE(std::isnan(robustHypot(kNotANumber, 1)));
}

TEST(TwMeasure, FeetInchesTextAndRounding) {
    // Inches are rounded to whole ones and 12 carry into the feet: 10.99 ft is 10 ft 11.88 in and
    // reads as 11 ft. A tiny positive length such as 0.04 ft still reads as 0 ft, whereas zero,
    // negative and NaN lengths give an empty text.
    const std::pair<double, const char*> cases[] = {
        {12, "১২'"}, {12.5, "১২'৬\""},  {0.04, "০'"},           {-3, ""},
        {0, ""},     {kNotANumber, ""}, {120.9167, "১২০'১১\""}, {10.99, "১১'"},
    };
    for (const auto& [feet, text] : cases) EXPECT_EQ(twFormatFeetInches(feet), text) << feet;
    // Halves go towards positive infinity, unlike std::round, which would turn -2.5 into -3.
    EXPECT_EQ(twRoundHalfUp(-2.5), -2);
    EXPECT_EQ(twRoundHalfUp(2.5), 3);
    EXPECT_EQ(twRoundHalfUp(kInf), kInf);
}

TEST(TwMeasure, CentroidShoelaceAndColours) {
    const std::vector<TwPt> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<TwPt> reversed{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    EXPECT_EQ(twPolygonCentroid(square), (TwPt{0.5, 0.5}));
    EXPECT_EQ(twPolygonCentroid(reversed), (TwPt{0.5, 0.5}));
    // Points on one line enclose no area, so an area-weighted centroid would divide by zero. The
    // expected answer equals the mean of the points.
    EXPECT_EQ(twPolygonCentroid({{0, 0}, {1, 1}, {2, 2}}), (TwPt{1, 1}));
    EXPECT_EQ(twShoelaceArea(square), 1);
    EXPECT_EQ(twShoelaceArea(reversed), 1);
    EXPECT_EQ(twShoelaceArea({{0, 0}, {1, 1}, {2, 2}}), 0);

    // Each digit of the short form is doubled and the hash is optional. A wrong length or a
    // non-hex digit gives the fallback, whose default the "xyz" case pins.
    EXPECT_EQ(twColourFromHex("#0a0"), QColor(0x00, 0xAA, 0x00));
    EXPECT_EQ(twColourFromHex("0a0"), QColor(0x00, 0xAA, 0x00));
    EXPECT_EQ(twColourFromHex("#2563EB"), QColor(0x25, 0x63, 0xEB));
    const QColor fallback(1, 2, 3);
    EXPECT_EQ(twColourFromHex("#12345", fallback), fallback);
    EXPECT_EQ(twColourFromHex("#12345G", fallback), fallback);
    EXPECT_EQ(twColourFromHex("xyz"), QColor(0x1E, 0x29, 0x3B));
    EXPECT_EQ(twNonZeroOr(0, 5), 5);
    // NaN is replaced just like zero, while a negative value is kept.
    EXPECT_EQ(twNonZeroOr(kNotANumber, 5), 5);
    EXPECT_EQ(twNonZeroOr(-2, 5), -2);
    EXPECT_EQ((TwPt{50, 0}).toString(), "TwPt(50.0, 0.0)");
}
