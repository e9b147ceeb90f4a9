// The texts of the kits that need no window: grouped result numbers, typed numbers, share legend
// values, saved-project times and the delete confirmation.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>
#include <limits>
#include <numbers>

#include "calculators/common/sample_values.h"
#include "shell/common/grouped_number_text.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/saved_projects.h"
#include "shell/panels/share_bar.h"
#include "shell/panels/tool_cards.h"
#include "shell/prefs/app_measure_preferences.h"

using namespace quillmark;

namespace {

// Leaves the app-wide preferences at their defaults after a test that changed them.
struct DefaultPreferences {
    // Runs when the guard leaves its scope, so an early return from a fatal assertion restores the
    // defaults too.
    ~DefaultPreferences() { appMeasurePreferences().setValue(MeasurePreferences()); }
};

}  // namespace

// One row shape for two tables: the Bengali and the ASCII test both take the decimals first, in
// the argument order of the functions they call.
struct GroupedCase {
    int decimals;
    double value;
    const char* expected;
};

class GroupedNumberTest : public ::testing::TestWithParam<GroupedCase> {};

TEST_P(GroupedNumberTest, WritesFixedDecimalsWithGroupsAndBengaliDigits) {
    const GroupedCase& c = GetParam();
    EXPECT_EQ(formatGroupedBengali(c.decimals, c.value), c.expected);
}

// Groups are of three digits throughout, so 1234567 becomes ১,২৩৪,৫৬৭. The tie -1234.25 at one
// decimal goes away from zero to -১,২৩৪.৩, and -0.001 at two decimals rounds to zero and drops its
// minus sign. Values that are not finite show a dash, whatever their sign.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupedNumberTest,
    ::testing::Values(GroupedCase{2, 12345.678, "১২,৩৪৫.৬৮"}, GroupedCase{3, -0.5, "-০.৫০০"},
                      GroupedCase{0, 1234567.0, "১,২৩৪,৫৬৭"}, GroupedCase{0, 999.0, "৯৯৯"},
                      GroupedCase{1, -1234.25, "-১,২৩৪.৩"}, GroupedCase{2, 0.125, "০.১৩"},
                      GroupedCase{2, -0.001, "০.০০"}, GroupedCase{2, 100000.0, "১০০,০০০.০০"},
                      GroupedCase{2, std::numeric_limits<double>::quiet_NaN(), "—"},
                      GroupedCase{2, std::numeric_limits<double>::infinity(), "—"},
                      GroupedCase{2, -std::numeric_limits<double>::infinity(), "—"}));

class GroupedAsciiTest : public ::testing::TestWithParam<GroupedCase> {};

TEST_P(GroupedAsciiTest, WritesFixedDecimalsWithGroupsInAsciiDigits) {
    const GroupedCase& c = GetParam();
    EXPECT_EQ(formatGroupedNumber(c.decimals, c.value), c.expected);
}

// 999 and 1000 stand on the two sides of the first separator. The rounding rows show that the
// stored double decides and not the decimal text in the source: 2.675 goes down, while 0.25, which
// a double holds exactly, goes up.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupedAsciiTest,
    ::testing::Values(GroupedCase{2, 12345.678, "12,345.68"}, GroupedCase{3, -0.5, "-0.500"},
                      GroupedCase{0, 1234567.0, "1,234,567"}, GroupedCase{0, 999.0, "999"},
                      GroupedCase{0, 1000.0, "1,000"}, GroupedCase{1, -1234.25, "-1,234.3"},
                      GroupedCase{2, 2.675, "2.67"},  // the double lies below 2.675
                      GroupedCase{1, 0.25, "0.3"},    // an exact tie goes away from zero
                      GroupedCase{2, 100000.0, "100,000.00"},
                      GroupedCase{2, 1e21, "1e+21"},  // exponent form has no groups
                      GroupedCase{2, std::numeric_limits<double>::quiet_NaN(), "—"},
                      GroupedCase{2, -std::numeric_limits<double>::infinity(), "—"}));

// The value comes before the decimals here, the other way round from GroupedCase, as in the call
// to formatTrimmedNumber.
struct TrimmedCase {
    double value;
    int decimals;
    const char* expected;
};

class TrimmedNumberTest : public ::testing::TestWithParam<TrimmedCase> {};

TEST_P(TrimmedNumberTest, DropsTrailingZerosAndThePoint) {
    const TrimmedCase& c = GetParam();
    EXPECT_EQ(formatTrimmedNumber(c.value, c.decimals), c.expected);
}

// The decimals are an upper limit: 12345.678 at two gives 12345.68, while 2.0 at three gives 2.
// Zeros before the point must survive, which the two 1200 rows check with and without decimals.
// This form has no group separators.
INSTANTIATE_TEST_SUITE_P(
    Table, TrimmedNumberTest,
    ::testing::Values(TrimmedCase{2.5, 3, "2.5"}, TrimmedCase{2.0, 3, "2"},
                      TrimmedCase{12345.678, 2, "12345.68"}, TrimmedCase{1200.0, 0, "1200"},
                      TrimmedCase{1200.0, 2, "1200"}, TrimmedCase{0.125, 2, "0.13"},
                      TrimmedCase{1.005, 2, "1"},  // the double lies below 1.005
                      TrimmedCase{-3.10, 2, "-3.1"}, TrimmedCase{0.0, 3, "0"},
                      TrimmedCase{std::numeric_limits<double>::quiet_NaN(), 2, "—"},
                      TrimmedCase{std::numeric_limits<double>::infinity(), 2, "—"}));

// An empty value stands for text that cannot be read as a number, which keeps it apart from a
// typed zero.
struct TypedCase {
    const char* typed;
    std::optional<double> value;
};

class NumberInputValueTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(NumberInputValueTest, ReadsBengaliAndLatinDigitsAndTheDanda) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(numberInputValue(QString::fromUtf8(c.typed)), c.value) << c.typed;
}

// The danda reads as a decimal point, commas are passed over (১,২৩৪ is 1234) and spaces around the
// number do not count. A second point makes the whole text unreadable instead of being cut off,
// and blank text gives no value.
INSTANTIATE_TEST_SUITE_P(Table, NumberInputValueTest,
                         ::testing::Values(TypedCase{"১২।৫", 12.5}, TypedCase{"১২.৫", 12.5},
                                           TypedCase{"12.5", 12.5}, TypedCase{" 3 ", 3.0},
                                           TypedCase{"১,২৩৪", 1234.0}, TypedCase{"", std::nullopt},
                                           TypedCase{"  ", std::nullopt},
                                           TypedCase{"১২.৫.১", std::nullopt}, TypedCase{"-২", -2.0},
                                           TypedCase{"abc", std::nullopt}));

TEST(SharePercentTextTest, TwoDecimalsInBengaliDigitsAndPercent) {
    EXPECT_EQ(sharePercentText(12.5), QStringLiteral("১২.৫০%"));
    EXPECT_EQ(sharePercentText(0.0), QStringLiteral("০.০০%"));
    EXPECT_EQ(sharePercentText(1.005), QStringLiteral("১.০০%"));  // the double lies below 1.005
    EXPECT_EQ(sharePercentText(0.125), QStringLiteral("০.১৩%"));  // an exact tie rounds up
    // Not a number is written out here, unlike in the grouped formats, which show a dash for it.
    EXPECT_EQ(sharePercentText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NaN%"));
    EXPECT_EQ(shareMoreText(2), QStringLiteral("… আরও ২টি"));
}

TEST(SharePercentTextTest, EnglishDigitPreferenceShowsLatinDigits) {
    // The preferences are shared by the whole program, so the guard is set up before they are
    // changed.
    DefaultPreferences reset;
    // copyWith starts from fresh preferences, so the digit style is the one setting that differs
    // from the defaults.
    appMeasurePreferences().setValue(
        MeasurePreferences().copyWith({.digits = DigitStyle::english}));
    EXPECT_EQ(sharePercentText(12.5), QStringLiteral("12.50%"));
    EXPECT_EQ(QString::fromStdString(formatGroupedBengali(2, 12345.678)),
              QStringLiteral("১২,৩৪৫.৬৮"));  // the grouped text itself is always Bengali
}

// Angles are in radians with zero at three o'clock, so twelve o'clock is -π/2. A part of 25 in a
// total of 100 sweeps a quarter turn and ends at 0, where the second part starts and takes the
// remaining 1.5π.
TEST(ShareRingTest, PartsShareTheTurnClockwiseFromTwelve) {
    const std::vector<SharePart> parts = {{Qt::red, "a", 25}, {Qt::blue, "b", 75}};
    const auto arcs = shareRingArcs(parts);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_DOUBLE_EQ(arcs[0].start, -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(arcs[0].sweep, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(arcs[1].start, 0.0);
    EXPECT_DOUBLE_EQ(arcs[1].sweep, 1.5 * std::numbers::pi);
    EXPECT_EQ(arcs[1].colour, QColor(Qt::blue));
}

// Shares are divided by the total, so a total of zero or less has no arcs. The cases are zeros, a
// lone negative part and no parts.
TEST(ShareRingTest, NoTotalMeansTheEmptyRing) {
    EXPECT_TRUE(shareRingArcs({{Qt::red, "a", 0}, {Qt::blue, "b", 0}}).empty());
    EXPECT_TRUE(shareRingArcs({{Qt::red, "a", -5}}).empty());
    EXPECT_TRUE(shareRingArcs({}).empty());
}

// The day stands without a leading zero while hour and minute are padded to two digits: 5 March at
// 9:07 gives ৫ and ০৯:০৭. December and February appear in short form, March in full, and midnight
// is ০০:০০.
TEST(SavedProjectTextTest, SaveTimeIsDayShortMonthYearAndClock) {
    const QDateTime time(QDate(2026, 3, 5), QTime(9, 7));
    EXPECT_EQ(savedProjectTimeText(time), QStringLiteral("৫ মার্চ ২০২৬, ০৯:০৭"));
    EXPECT_EQ(savedProjectTimeText(QDateTime(QDate(2025, 12, 31), QTime(23, 59))),
              QStringLiteral("৩১ ডিসে ২০২৫, ২৩:৫৯"));
    EXPECT_EQ(savedProjectTimeText(QDateTime(QDate(2024, 2, 1), QTime(0, 0))),
              QStringLiteral("১ ফেব্রু ২০২৪, ০০:০০"));
}

// Takes one item through the four combinations of time and detail. The separating dot may appear
// only when both are there, and with neither the line is empty.
TEST(SavedProjectTextTest, SecondLineJoinsWhatIsKnown) {
    SavedProjectItem item{"uri:a", "জমি", QDateTime(QDate(2026, 3, 5), QTime(9, 7)), "৩ প্লট"};
    EXPECT_EQ(savedProjectSecondLine(item), QStringLiteral("৫ মার্চ ২০২৬, ০৯:০৭ · ৩ প্লট"));
    item.detail.reset();
    EXPECT_EQ(savedProjectSecondLine(item), QStringLiteral("৫ মার্চ ২০২৬, ০৯:০৭"));
    item.savedAt.reset();
    item.detail = QStringLiteral("খসড়া");
    EXPECT_EQ(savedProjectSecondLine(item), QStringLiteral("খসড়া"));
    item.detail.reset();
    EXPECT_EQ(savedProjectSecondLine(item), QString());
}

// The title depends on the count alone. The text needs the items, because a single project is
// named in it and several are not.
TEST(SavedProjectTextTest, DeleteConfirmationForOneAndForSeveral) {
    const SavedProjectItem one{"uri:1", "দাগ ১২", std::nullopt, std::nullopt};
    const SavedProjectItem two{"uri:2", "দাগ ১৩", std::nullopt, std::nullopt};
    EXPECT_EQ(deleteConfirmTitle(1), QStringLiteral("প্রজেক্টটি মুছবেন?"));
    EXPECT_EQ(deleteConfirmText({one}),
              QStringLiteral("“দাগ ১২” কম্পিউটার থেকে স্থায়ীভাবে মুছে যাবে।"));
    EXPECT_EQ(deleteConfirmTitle(2), QStringLiteral("২টি প্রজেক্ট মুছবেন?"));
    EXPECT_EQ(deleteConfirmText({one, two}),
              QStringLiteral("বাছাই করা প্রজেক্টগুলো কম্পিউটার থেকে স্থায়ীভাবে মুছে যাবে।"));
}

// Bengali letters, brackets and spaces must come through unchanged, so the mixed label keeps its
// last word as it was.
TEST(FieldLabelTest, OnlyLatinLettersBecomeCapitals) {
    EXPECT_EQ(latinCapitals(QStringLiteral("Area (sq ft) জমি")),
              QStringLiteral("AREA (SQ FT) জমি"));
    EXPECT_EQ(latinCapitals(QStringLiteral("বাহু a")), QStringLiteral("বাহু A"));
}

// A calculator's samples clear together, once, on the first focus of any of its fields.
TEST(SampleValueGuard, ClearsEveryFieldOnceAndOnlyOnce) {
    // The guard works on the caller's controllers through pointers, so they are declared first and
    // outlive it.
    TextController first(QStringLiteral("৬৬"));
    TextController second(QStringLiteral("৩৩"));
    SampleValueGuard samples({&first, &second});
    ASSERT_TRUE(samples.armed());
    // The very same controllers come back in the order given, not copies of them.
    EXPECT_EQ(samples.fields(), (std::vector<TextController*>{&first, &second}));

    EXPECT_TRUE(samples.clearOnce());
    EXPECT_FALSE(samples.armed());
    EXPECT_TRUE(first.value().isEmpty());
    EXPECT_TRUE(second.value().isEmpty());

    // What the user types afterwards is never wiped by a later focus.
    first.setValue(QStringLiteral("১২"));
    // The false result tells the caller that nothing was cleared this time.
    EXPECT_FALSE(samples.clearOnce());
    EXPECT_EQ(first.value(), QStringLiteral("১২"));

    // With no fields there is nothing to clear, so even the first call reports false.
    SampleValueGuard none;
    EXPECT_FALSE(none.clearOnce());
}
