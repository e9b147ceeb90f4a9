// The tofsil distribution: shares of 1000 and of 1, one by one without adjustment, the total's
// text, which lines the report counts, and the texts that depend on the result.
#include <gtest/gtest.h>

#include <vector>

#include "calculators/hissa/tofsil_distribution.h"

using namespace quillmark;

namespace {

std::vector<TofsilOwnerInput> owners(const QStringList& amounts) {
    std::vector<TofsilOwnerInput> list;
    for (const QString& amount : amounts) list.push_back({QStringLiteral("মালিক"), amount});
    return list;
}

QStringList shares(const TofsilResult& result) {
    QStringList texts;
    for (const TofsilOwnerResult& line : result.lines) texts.append(line.shareText);
    return texts;
}

struct ShareCase {
    const char* label;
    QStringList amounts;
    bool base1000;
    double total;
    QStringList shares;
};

class TofsilShares : public ::testing::TestWithParam<ShareCase> {};

TEST_P(TofsilShares, EachOwnerRoundedOnItsOwn) {
    const ShareCase& c = GetParam();
    const TofsilResult result = computeTofsil(owners(c.amounts), c.base1000);
    EXPECT_EQ(result.base1000, c.base1000);
    EXPECT_DOUBLE_EQ(result.total, c.total);
    EXPECT_EQ(shares(result), c.shares);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TofsilShares,
    ::testing::Values(
        ShareCase{"thousand", {"10", "20", "30"}, true, 60, {"167", "333", "500"}},
        ShareCase{"one", {"10", "20", "30"}, false, 60, {"0.167", "0.333", "0.500"}},
        // Nothing is adjusted: three thirds give 999.
        ShareCase{"thirds", {"5", "5", "5"}, true, 15, {"333", "333", "333"}},
        ShareCase{"thirdsOfOne", {"5", "5", "5"}, false, 15, {"0.333", "0.333", "0.333"}},
        // Halves go up, so the sum is 1001.
        ShareCase{"halvesUp", {"1", "15"}, true, 16, {"63", "938"}},
        // Bengali digits and the danda are read; a zero amount counts in the total but gets "0".
        ShareCase{"bengali", {"১২।৫", "০", "১২.৫"}, true, 25, {"500", "0", "500"}},
        // Text that is not a number adds nothing and gets "0"; so do NaN and Infinity.
        ShareCase{"notNumbers",
                  {"abc", "", "40", "Infinity", "NaN"},
                  true,
                  40,
                  {"0", "0", "1000", "0", "0"}},
        // A total of 0 leaves every share "0".
        ShareCase{"zeroTotal", {"0", "", "0.0"}, false, 0, {"0", "0", "0"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TofsilLines, KeepNamesAmountsAndSerials) {
    const TofsilResult result = computeTofsil(
        {{QStringLiteral("করিম"), QStringLiteral("১০")}, {QString(), QStringLiteral(" 20 ")}},
        true);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0], (TofsilOwnerResult{1, QStringLiteral("করিম"), QStringLiteral("১০"),
                                                  QStringLiteral("333")}));
    EXPECT_EQ(result.lines[1],
              (TofsilOwnerResult{2, QString(), QStringLiteral(" 20 "), QStringLiteral("667")}));
}

TEST(TofsilTotalText, WholeWithoutDecimalsElseThree) {
    const std::vector<std::pair<double, QString>> cases{
        {50, QStringLiteral("50")},
        {12.5, QStringLiteral("12.500")},
        {0, QStringLiteral("0")},
        {0.1 + 0.2, QStringLiteral("0.300")},
        {1234567, QStringLiteral("1234567")},
        {7.25, QStringLiteral("7.250")},
    };
    for (const auto& [total, text] : cases) EXPECT_EQ(tofsilTotalText(total), text) << total;
}

TEST(TofsilLineCounted, LeavesOutEmptyAndExactZero) {
    const std::vector<std::pair<QString, bool>> cases{
        {QString(), false},
        {QStringLiteral("  "), false},
        {QStringLiteral("0"), false},
        {QStringLiteral(" ০ "), false},
        {QStringLiteral("0.0"), true},
        {QStringLiteral("abc"), true},
        {QStringLiteral("১০"), true},
    };
    for (const auto& [amount, counted] : cases) {
        TofsilOwnerResult line{1, QString(), amount, QStringLiteral("0")};
        EXPECT_EQ(tofsilLineCounted(line), counted) << amount.toStdString();
    }
}

TEST(TofsilLineCounted, FirstRowEmptyKeepsSecondSerial) {
    const TofsilResult result =
        computeTofsil(owners({QString(), QStringLiteral("10"), QString()}), true);
    std::vector<int> counted;
    for (const TofsilOwnerResult& line : result.lines)
        if (tofsilLineCounted(line)) counted.push_back(line.serial);
    EXPECT_EQ(counted, std::vector<int>{2});
}

TEST(TofsilTexts, FileNameAndExplanationFollowTheResult) {
    EXPECT_EQ(tofsilReportFileName(QDate(2026, 3, 7)), QStringLiteral("তফসিল-বন্টন-20260307.pdf"));
    // The date part is the calculators' common report stamp: the year as it is, unpadded, then
    // the month and the day in two digits each.
    EXPECT_EQ(tofsilReportFileName(QDate(999, 11, 5)), QStringLiteral("তফসিল-বন্টন-9991105.pdf"));

    const QStringList thousand = tofsilExplanationSteps(computeTofsil(owners({"12.5"}), true));
    ASSERT_EQ(thousand.size(), 5);
    EXPECT_EQ(thousand[0], QStringLiteral("সব মালিকের জমি যোগ করে মোট বের করা হয় — এখানে ১২.৫০০।"));
    EXPECT_EQ(thousand[1], QStringLiteral("নির্ণেয় অংশ = (মালিকের জমি ÷ মোট জমি) × ১০০০।"));
    EXPECT_EQ(thousand[3], QStringLiteral("সব অংশ যোগ করলে ১০০০ হওয়ার কথা।"));

    const QStringList one = tofsilExplanationSteps(computeTofsil(owners({""}), false));
    EXPECT_EQ(one[0], QStringLiteral("সব মালিকের জমি যোগ করে মোট বের করা হয়।"));
    EXPECT_EQ(one[1], QStringLiteral("নির্ণেয় অংশ = (মালিকের জমি ÷ মোট জমি) × ১.০০০।"));
    EXPECT_NE(one[2], thousand[2]);
    EXPECT_EQ(one[3], QStringLiteral("সব অংশ যোগ করলে ১.০০০ হওয়ার কথা।"));
}

}  // namespace
