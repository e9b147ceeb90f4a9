/*
 * Checks the Bengali date text and the "how long ago" text against fixed inputs. Both depend on
 * the local zone, so a global test environment pins it before the first test runs, and the
 * expected days rest on that. The relative cases pass their own "now" so that the steps do not
 * depend on the clock; one check at the end leaves it out and relies on the default.
 */
#include "shell/common/bengali_dates.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <cstdlib>
#include <ctime>

namespace quillmark {
namespace {

// Local time in these tests is a fixed UTC+6 (as in Dhaka), whatever the machine's zone is.
class FixedLocalZone : public ::testing::Environment {
  public:
    void SetUp() override {
        // POSIX writes the offset as what must be added to local time to reach UTC, so "-6" means
        // six hours ahead of it. tzset() then makes the C library take up the changed variable.
        setenv("TZ", "<+06>-6", 1);
        tzset();
    }
};
// Registered during static initialisation, so it is in place before the tests start. GoogleTest
// takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] const auto* const kZone = ::testing::AddGlobalTestEnvironment(new FixedLocalZone);

QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

TEST(FormatBengaliDateTest, DayMonthYear) {
    EXPECT_EQ(formatBengaliDate(local(2025, 3, 1)), "১ মার্চ ২০২৫");
    EXPECT_EQ(formatBengaliDate(local(2024, 1, 31)), "৩১ জানুয়ারি ২০২৪");
    EXPECT_EQ(formatBengaliDate(local(2023, 12, 9)), "৯ ডিসেম্বর ২০২৩");
    EXPECT_EQ(formatBengaliDate(local(2026, 2, 10)), "১০ ফেব্রুয়ারি ২০২৬");
}

TEST(FormatBengaliDateTest, ConvertsToLocalTimeFirst) {
    // 20:00 UTC on 28 Feb is already 1 March at UTC+6.
    const QDateTime utc(QDate(2025, 2, 28), QTime(20, 0), QTimeZone::utc());
    EXPECT_EQ(formatBengaliDate(utc), "১ মার্চ ২০২৫");
}

TEST(FormatBengaliDateTest, InvalidTimeGivesEmptyText) {
    EXPECT_EQ(formatBengaliDate(QDateTime()), "");
}

struct AgoCase {
    qint64 secondsAgo;
    const char* text;
};

class RelativeTimeTextTest : public ::testing::TestWithParam<AgoCase> {};

TEST_P(RelativeTimeTextTest, Steps) {
    const QDateTime now = local(2025, 6, 15, 10, 30);
    EXPECT_EQ(relativeTimeText(now.addSecs(-GetParam().secondsAgo), now), GetParam().text);
}

// 119 s is still "just now" and 120 s is already 2 minutes, so no text for one minute appears.
// Units are cut, not rounded: 23 h 59 min reads as 23 hours. From 60 days on a numeric date
// replaces the count, and a time one hour ahead reads as "just now".
INSTANTIATE_TEST_SUITE_P(
    Table, RelativeTimeTextTest,
    ::testing::Values(AgoCase{0, "এইমাত্র"}, AgoCase{119, "এইমাত্র"}, AgoCase{120, "২ মিনিট আগে"},
                      AgoCase{59 * 60, "৫৯ মিনিট আগে"}, AgoCase{60 * 60, "১ ঘণ্টা আগে"},
                      AgoCase{23 * 3600 + 59 * 60, "২৩ ঘণ্টা আগে"}, AgoCase{24 * 3600, "১ দিন আগে"},
                      AgoCase{59 * 86400, "৫৯ দিন আগে"},
                      // 60 days before 15 June 2025 10:30 is 16 April 2025.
                      AgoCase{60 * 86400, "১৬/৪/২০২৫"}, AgoCase{400 * 86400, "১১/৫/২০২৪"},
                      AgoCase{-3600, "এইমাত্র"}));

TEST(RelativeTimeTextTest, OldDateUsesTheTimesOwnFields) {
    // A UTC time late on 31 Dec is shown as 31/12, not as the local 1 January.
    const QDateTime utc(QDate(2024, 12, 31), QTime(23, 0), QTimeZone::utc());
    // 90 days is past the 60-day step, so the date form is used.
    const QDateTime now = utc.addDays(90);
    EXPECT_EQ(relativeTimeText(utc, now), "৩১/১২/২০২৪");
}

TEST(RelativeTimeTextTest, NoTime) {
    EXPECT_EQ(relativeTimeText(std::nullopt), "তথ্য নেই");
    EXPECT_EQ(relativeTimeText(QDateTime()), "তথ্য নেই");
    EXPECT_EQ(relativeTimeText(QDateTime::currentDateTime().addSecs(-30)), "এইমাত্র");
}

}  // namespace
}  // namespace quillmark
