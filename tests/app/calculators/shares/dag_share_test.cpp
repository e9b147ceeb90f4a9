// The dag share: the order of the input rules, the share with four decimals, its note and the
// calculation steps.
#include "calculators/shares/dag_share.h"

#include <gtest/gtest.h>

using namespace quillmark::calc;

namespace {

struct DagCase {
    // Both amounts are given as typed, before any parsing, so the table covers reading the numbers
    // as well as dividing them.
    const char* total;
    const char* yours;
    const char* error;  // empty: none
    double share;
    const char* copy;
};

class DagShareTest : public ::testing::TestWithParam<DagCase> {};

TEST_P(DagShareTest, RulesInOrderAndTheShare) {
    const DagCase& c = GetParam();
    const DagShareOutcome outcome =
        computeDagShare(QString::fromUtf8(c.total), QString::fromUtf8(c.yours));
    // A missing error becomes an empty string, so one comparison serves both the rows with an
    // error and those without.
    EXPECT_EQ(outcome.error.value_or(QString()), QString::fromUtf8(c.error));
    // With an error the share must be 0 and the copy text \"0.0000\", not a leftover or partly
    // computed value.
    EXPECT_DOUBLE_EQ(outcome.share, c.share);
    EXPECT_EQ(outcome.copyText(), QString::fromUtf8(c.copy));
}

// These must match the messages character for character, as the comparison is on the full text.
const char* const kTotalMissing = "দাগের মোট জমির পরিমাণ লিখুন।";
const char* const kYoursMissing = "আপনার জমির পরিমাণ লিখুন।";
const char* const kTooMuch = "আপনার জমি দাগের মোট জমির চেয়ে বেশি হতে পারে না। মাপ দুটি আবার দেখুন।";

// Zero is allowed as your own amount but not as the total, which is the divisor. Digits of both
// scripts work, a danda counts as the decimal point (5 / 12.5 = 0.4) and a grouping comma is
// ignored (250 / 1000). Equal amounts give 1, while 50.0001 of 50 is already too much. 2/3 is
// rounded to 0.6667, not cut off.
INSTANTIATE_TEST_SUITE_P(Table, DagShareTest,
                         ::testing::Values(DagCase{"৫০", "১২.৫", "", 0.25, "0.2500"},
                                           DagCase{"৫০", "৫০", "", 1.0, "1.0000"},
                                           DagCase{"৫০", "০", "", 0.0, "0.0000"},
                                           DagCase{"3", "1", "", 1.0 / 3.0, "0.3333"},
                                           DagCase{"৩", "২", "", 2.0 / 3.0, "0.6667"},
                                           DagCase{"১২।৫", "৫", "", 0.4, "0.4000"},
                                           DagCase{"1,000", "250", "", 0.25, "0.2500"},
                                           // The total rule comes first, even with yours empty.
                                           DagCase{"", "", kTotalMissing, 0.0, "0.0000"},
                                           DagCase{"০", "", kTotalMissing, 0.0, "0.0000"},
                                           DagCase{"০", "৫", kTotalMissing, 0.0, "0.0000"},
                                           DagCase{"abc", "৫", kTotalMissing, 0.0, "0.0000"},
                                           DagCase{"৫০", "", kYoursMissing, 0.0, "0.0000"},
                                           DagCase{"৫০", "৫০.০০০১", kTooMuch, 0.0, "0.0000"},
                                           DagCase{"৫০", "৫১", kTooMuch, 0.0, "0.0000"}));

TEST(DagShareTest, NoteAndStepsOfTheStartingValues) {
    const DagShareOutcome outcome = computeDagShare(QStringLiteral("৫০"), QStringLiteral("১২.৫"));
    EXPECT_EQ(outcome.note(), QStringLiteral("শতকরা ২৫.০০%"));
    // The steps show amounts without padding, 50 and 12.5, while the share in the last step keeps
    // its four decimals.
    EXPECT_EQ(outcome.steps(), (QStringList{QStringLiteral("দাগের মোট জমি ৫০ শতাংশ।"),
                                            QStringLiteral("এর মধ্যে আপনার জমি ১২.৫ শতাংশ।"),
                                            QStringLiteral("আপনার জমি ÷ মোট জমি = ১২.৫ ÷ ৫০"),
                                            QStringLiteral("অংশ = ০.২৫০০")}));
}

TEST(DagShareTest, ErrorGivesTheFallbackNoteAndOneStep) {
    const DagShareOutcome outcome = computeDagShare(QStringLiteral("১০"), QStringLiteral("২০"));
    // The remaining checks describe the error case, so the test stops here if 20 out of 10 was
    // accepted.
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.note(), QStringLiteral("উপরের মাপ দুটি ঠিক করলে ফলাফল আসবে"));
    EXPECT_EQ(outcome.steps(),
              QStringList{QStringLiteral("মাপ দুটি ঠিক করলে এখানে হিসাব দেখা যাবে।")});
}

// Amounts are rounded, not cut: 1.23456 becomes 1.2346 and 33.333333 becomes 33.3333. The
// percentage has two decimals: 1.23456 / 33.333333 is about 0.03704, so 3.70%, with its trailing
// zero kept.
TEST(DagShareTest, StepsTrimAmountsToFourDecimals) {
    const DagShareOutcome outcome =
        computeDagShare(QStringLiteral("33.333333"), QStringLiteral("1.23456"));
    ASSERT_FALSE(outcome.error);
    const QStringList steps = outcome.steps();
    EXPECT_EQ(steps.at(0), QStringLiteral("দাগের মোট জমি ৩৩.৩৩৩৩ শতাংশ।"));
    EXPECT_EQ(steps.at(1), QStringLiteral("এর মধ্যে আপনার জমি ১.২৩৪৬ শতাংশ।"));
    EXPECT_EQ(outcome.note(), QStringLiteral("শতকরা ৩.৭০%"));
}

}  // namespace
