// The converter's amount logic: reading typed amounts, the way through square feet, the number
// texts, the acre–bigha–katha split, the combined expression, the conversions and the time text.
#include "calculators/converter/land_amounts.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>

using namespace quillmark;

namespace {

// Id and name are the same for every preset made here, since the tests using it look at the
// measures alone. A bigha is the product of the two: 1000 and 16 give 16000 square feet.
KathaPreset preset(double kathaSqft, double kathaPerBigha) {
    return makeKathaPreset("p", "এলাকা", kathaSqft, kathaPerBigha);
}

}  // namespace

// A text is a number, a fraction, or a number followed by a fraction, with an optional sign in
// front. Blank text reads as 0, and anything else gives NaN.
TEST(LandAmountParse, ReadsTheTypedForms) {
    struct Case {
        const char* text;
        double expected;  // NaN: not an amount
    };
    // A lone fraction may have decimals on either side, as 1.5/3, but after a whole part it may
    // not, as 2 1.5/2. The sign covers the whole sum: -2 1/2 is -2.5, and -0 1/2 is -0.5, so the
    // sign cannot be judged from the leading number, which is not below zero. In 1 , 000 dropping
    // the comma leaves two separate numbers, which is no amount.
    const Case cases[] = {
        {"২ ১/২", 2.5},      {"2  1 /  2", 2.5},  {"1/2", 0.5},
        {"1.5/3", 0.5},      {"1/2.5", 0.4},      {"2 1/0", NAN},
        {"3/0", NAN},        {"১,২৩৪.৫", 1234.5}, {"1٬000", 1000},
        {"−3", -3},          {"–3", -3},          {"—3", -3},
        {"+3", 3},           {".5", 0.5},         {"5.", NAN},
        {"1e3", NAN},        {"২।৫", NAN},        {"", 0},
        {"   ", 0},          {"abc", NAN},        {"-2 1/2", -2.5},
        {"2.5 1/2", 3},      {"1/2/3", NAN},      {"2 1.5/2", NAN},
        {"\t১২ \u00a0", 12}, {"1 2", NAN},        {"-0 1/2", -0.5},
        {"1 , 000", NAN},
    };
    for (const auto& c : cases) {
        double got = parseLandAmount(std::string(c.text));
        // NaN equals nothing, itself included, so these rows need their own check.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got;
        else
            EXPECT_DOUBLE_EQ(got, c.expected) << c.text;
    }
    // A missing text is treated like an empty one.
    EXPECT_EQ(parseLandAmount(std::nullopt), 0);
}

TEST(LandAmountParse, NormalisesDigitsDashesCommasAndSpaces) {
    // The comma vanishes without leaving a blank, the run of blanks and tab shrinks to one space,
    // and the long minus becomes a plain hyphen.
    EXPECT_EQ(normaliseAmountText(std::string("  ১ ,২৩৪ \t −৫  ")), "1 234 -5");
    // The danda is no decimal point and is left in place, which is why the parser refuses this
    // text.
    EXPECT_EQ(normaliseAmountText(std::string("২।৫")), "2।5");
    EXPECT_EQ(normaliseAmountText(std::nullopt), "");
}

TEST(LandAmountFormat, WritesFixedDecimalsTrimmedAndGrouped) {
    struct Case {
        int decimals;
        double value;
        const char* expected;
    };
    // Ties round away from zero: 2.5 without decimals gives 3, and 0.125 with two gives 0.13. The
    // decimals are held between 0 and 6, so 9 acts as 6 and -3 as 0. Grouping follows rounding, as
    // 999999.96 carries over to 1,000,000. A negative that rounds to zero loses its minus, and
    // values that are not finite give an empty text.
    const Case cases[] = {
        {4, 43560, "43,560"},
        {4, 2.5, "2.5"},
        {4, 0.00001, "0"},
        {4, 1234.56789, "1,234.5679"},
        {0, 2.5, "3"},
        {2, -0.001, "0"},
        {4, NAN, ""},
        {6, 1000000, "1,000,000"},
        {0, 1234.4, "1,234"},
        {2, -1234.5, "-1,234.5"},
        {9, 0.1234567, "0.123457"},
        {-3, 7.6, "8"},
        {2, 0.125, "0.13"},
        {4, INFINITY, ""},
        {1, 999999.96, "1,000,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLandNumber(c.decimals, c.value), c.expected)
            << c.decimals << " " << c.value;
    // Only the digits are swapped for Bengali ones; the comma and the point stay as they are.
    EXPECT_EQ(formatLandAmount(4, true, 1234.5), "১,২৩৪.৫");
    EXPECT_EQ(formatLandAmount(4, false, 1234.5), "1,234.5");
    EXPECT_EQ(formatAmountWithUnit(LucUnit::shotok, 4, true, 2.5), "২.৫ শতক");
}

TEST(LandAmountConvert, GoesThroughSquareFeet) {
    KathaPreset standard = standardKathaPreset();
    // A shotok is 435.6 square feet, so 10 make 4356, and divided by 720 that is 6.05 katha.
    EXPECT_DOUBLE_EQ(toSquareFeet(LucUnit::shotok, standard, 10), 4356);
    EXPECT_DOUBLE_EQ(fromSquareFeet(LucUnit::katha, standard, 4356), 6.05);
    EXPECT_DOUBLE_EQ(fromSquareFeet(LucUnit::bigha, preset(1000, 16), 16000), 1);
    EXPECT_TRUE(std::isnan(toSquareFeet(LucUnit::acre, standard, NAN)));
    // Infinity comes back as NaN, so a caller has a single bad value to test for.
    EXPECT_TRUE(std::isnan(fromSquareFeet(LucUnit::acre, standard, INFINITY)));
}

TEST(LandAmountSplit, SplitsIntoAcresBighasKathasAndRest) {
    struct Case {
        KathaPreset preset;
        double sqft;
        LandBreakdown expected;
    };
    // For 50000, one acre takes 43560 and leaves 6440. That is less than a bigha of 14400 but
    // holds 8 katha, or 5760, with 680 left over. Zero, negative and NaN areas all split into
    // zeros.
    const Case cases[] = {
        {standardKathaPreset(), 50000, {1, 0, 8, 680}},
        {standardKathaPreset(), 14400, {0, 1, 0, 0}},
        {standardKathaPreset(), 0, {0, 0, 0, 0}},
        {standardKathaPreset(), -5, {0, 0, 0, 0}},
        {standardKathaPreset(), NAN, {0, 0, 0, 0}},
        {preset(1000, 16), 20000, {0, 1, 4, 0}},
    };
    for (const auto& c : cases) {
        LandBreakdown got = splitAcreBighaKatha(c.preset, c.sqft);
        EXPECT_EQ(got.acres, c.expected.acres) << c.sqft;
        EXPECT_EQ(got.bighas, c.expected.bighas) << c.sqft;
        EXPECT_EQ(got.kathas, c.expected.kathas) << c.sqft;
        EXPECT_NEAR(got.restSqft, c.expected.restSqft, 1e-9) << c.sqft;
    }
    // An exact multiple that lies a rounding error below its unit still counts as a whole unit.
    LandBreakdown justBelow = splitAcreBighaKatha(standardKathaPreset(), 2160 - 1e-10);
    EXPECT_EQ(justBelow.kathas, 3);
    EXPECT_EQ(justBelow.restSqft, 0);
}

TEST(LandAmountSplit, CombinedExpressionNamesTheNonZeroParts) {
    KathaPreset standard = standardKathaPreset();
    // The bigha count is zero here and is left out. When every part is zero, the square feet alone
    // are named.
    EXPECT_EQ(combinedExpression(standard, 4, true, 50000), "১ একর + ৮ কাঠা + ৬৮০ বর্গফুট");
    EXPECT_EQ(combinedExpression(standard, 4, true, 14400), "১ বিঘা");
    EXPECT_EQ(combinedExpression(standard, 4, true, 0), "০ বর্গফুট");
    EXPECT_EQ(combinedExpression(standard, 4, false, 0), "0 বর্গফুট");
    // The sum holds one of each unit, and the 10.555 left over is written with the two decimals
    // asked for.
    EXPECT_EQ(combinedExpression(standard, 2, false, 43560 + 14400 + 720 + 10.555),
              "1 একর + 1 বিঘা + 1 কাঠা + 10.56 বর্গফুট");
}

TEST(LandAmountConvert, PresetSizeLineKeepsItsFixedBengaliOne) {
    EXPECT_EQ(presetSizeLine(standardKathaPreset(), true), "১ কাঠা = ৭২০ বর্গফুট · ২০ কাঠা = ১ বিঘা");
    EXPECT_EQ(presetSizeLine(standardKathaPreset(), false),
              "১ কাঠা = 720 বর্গফুট · 20 কাঠা = ১ বিঘা");
    // The line takes no decimals setting; the katha size is rounded to two places.
    EXPECT_EQ(presetSizeLine(preset(650.125, 16), false),
              "১ কাঠা = 650.13 বর্গফুট · 16 কাঠা = ১ বিঘা");
}

TEST(LandAmountConvert, SingleAmountLabelsWhatWasUnderstood) {
    KathaPreset standard = standardKathaPreset();
    // The label shows the amount as it was read, a decimal in the chosen unit, and not the
    // fraction as typed.
    auto half = convertSingleAmount(std::string("2 1/2"), LucUnit::shotok, standard, 4, true);
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(half->sqft, 2.5 * 435.6);
    EXPECT_EQ(half->label, "২.৫ শতক");

    // Empty input is a valid zero with a label, not a refusal, so a cleared field still has a
    // result.
    auto empty = convertSingleAmount(std::string(""), LucUnit::shotok, standard, 4, true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->sqft, 0);
    EXPECT_EQ(empty->label, "০ শতক");

    // The preset decides the size of a katha: 3 x 1000 instead of 3 x 720.
    auto katha = convertSingleAmount(std::string("3"), LucUnit::katha, preset(1000, 16), 2, false);
    ASSERT_TRUE(katha);
    EXPECT_DOUBLE_EQ(katha->sqft, 3000);
    EXPECT_EQ(katha->label, "3 কাঠা");

    // Negative amounts are refused here although the parser reads them, and they give no result,
    // just like unreadable text.
    for (const char* bad : {"abc", "-2", "−2 1/2", "3/0"})
        EXPECT_FALSE(convertSingleAmount(std::string(bad), LucUnit::acre, standard, 4, true))
            << bad;
}

TEST(LandAmountConvert, MixedAmountsTotalInSquareFeet) {
    KathaPreset standard = standardKathaPreset();
    // 43560 for the acre and 3 x 720 for the katha make 45720.
    auto total =
        totalMixedAmounts({{LucUnit::acre, "1"}, {LucUnit::katha, "3"}}, standard, 4, true);
    ASSERT_TRUE(total);
    EXPECT_DOUBLE_EQ(total->sqft, 45720);
    EXPECT_EQ(total->label, "১ একর + ৩ কাঠা");

    // The label runs from the larger unit to the smaller, whatever the order of the input, and
    // skips the zero acre. It names the amounts as entered: splitting the 29027.8 square feet anew
    // would give no shotok part.
    auto all = totalMixedAmounts({{LucUnit::sqft, "১০"},
                                  {LucUnit::shotok, "1/2"},
                                  {LucUnit::bigha, "2"},
                                  {LucUnit::acre, "0"}},
                                 standard, 4, false);
    ASSERT_TRUE(all);
    EXPECT_DOUBLE_EQ(all->sqft, 2 * 14400 + 0.5 * 435.6 + 10);
    EXPECT_EQ(all->label, "2 বিঘা + 0.5 শতক + 10 বর্গফুট");

    // No part above 0: the label keeps the Bengali zero even with Bengali digits off.
    for (bool bengali : {true, false}) {
        auto none = totalMixedAmounts({}, standard, 4, bengali);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->sqft, 0);
        EXPECT_EQ(none->label, "০ বর্গফুট");
    }
    EXPECT_FALSE(totalMixedAmounts({{LucUnit::katha, "-1"}}, standard, 4, true));
    // One unreadable part refuses the whole total, so the valid acre is not counted alone.
    EXPECT_FALSE(
        totalMixedAmounts({{LucUnit::acre, "1"}, {LucUnit::sqft, "x"}}, standard, 4, true));
}

TEST(LandAmountTime, HistoryTimeTextInTwelveHours) {
    struct Case {
        int hour, minute;
        const char* expected;
    };
    // Hour 0 is written as 12 AM and hour 12 as 12 PM; later hours lose 12, so 21 becomes 9.
    // Minutes are padded to two digits, hours are not.
    const Case cases[] = {
        {21, 5, "১৪ মার্চ, ৯:০৫ PM"},
        {0, 30, "১৪ মার্চ, ১২:৩০ AM"},
        {12, 0, "১৪ মার্চ, ১২:০০ PM"},
        {11, 59, "১৪ মার্চ, ১১:৫৯ AM"},
    };
    for (const auto& c : cases) {
        QDateTime local(QDate(2025, 3, 14), QTime(c.hour, c.minute));
        EXPECT_EQ(historyTimeText(local), c.expected);
        // The same moment in microseconds since the epoch must give the same text. As it is made
        // from a local time and shown in local time, the result does not depend on the machine's
        // time zone.
        EXPECT_EQ(historyTimeText(local.toMSecsSinceEpoch() * 1000), c.expected);
    }
    // The month is shortened, unlike মার্চ above, and the day has no leading zero.
    EXPECT_EQ(historyTimeText(QDateTime(QDate(2025, 12, 1), QTime(9, 0))), "১ ডিসে, ৯:০০ AM");
    EXPECT_EQ(historyTimeText(QDateTime(QDate(2025, 1, 31), QTime(13, 7))), "৩১ জানু, ১:০৭ PM");
}
