/*
 * Checks the two helpers that prepare an estate for its report: one turns the entered amounts into
 * labelled asset columns, the other builds the PDF file name from the law, a name and a date.
 */
#include "calculators/inheritance/estate_assets.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(EstateAssets, OnlyAmountsAboveZeroInTheirOrder) {
    EstateInput input(InheritanceLaw::muslim);
    EXPECT_TRUE(estateAssetLines(input, false).empty());

    input.land = 2.5;
    input.landUnit = LandUnit::acre;
    // A negative amount is skipped like the untouched zero ones, so silver directly follows land
    // below.
    input.gold = -1;
    input.silver = 3;
    input.money = 1000;
    const std::vector<EstateAssetColumn> expected{
        {AssetKind::land, "জমি (একর)", 2.5, 3},
        {AssetKind::silver, "রৌপ্য (ভরি)", 3, 3},
        {AssetKind::money, "টাকা", 1000, 0},
    };
    EXPECT_EQ(estateAssetLines(input, false), expected);

    input.landUnit = LandUnit::decimal;
    input.gold = 0.5;
    // The flag raises land from three decimals to six; gold keeps its three.
    const auto six = estateAssetLines(input, true);
    ASSERT_EQ(six.size(), 4u);
    EXPECT_EQ(six[0].label, "জমি (শতাংশ)");
    EXPECT_EQ(six[0].decimals, 6);
    EXPECT_EQ(six[1], (EstateAssetColumn{AssetKind::gold, "স্বর্ণ (ভরি)", 0.5, 3}));
}

TEST(EstateAssets, ReportFileName) {
    const QDate date(2026, 3, 7);
    const struct {
        InheritanceLaw law;
        const char* name;
        const char* file;
    } cases[] = {
        {InheritanceLaw::muslim, "", "উত্তরাধিকার-মুসলিম-20260307.pdf"},
        {InheritanceLaw::hindu, "  ", "উত্তরাধিকার-হিন্দু-20260307.pdf"},
        {InheritanceLaw::muslim, " আব্দুল করিম ", "উত্তরাধিকার-মুসলিম-আব্দুল করিম-20260307.pdf"},
        {InheritanceLaw::hindu, "a/b\\c:d*e?f\"g<h>i|j", "উত্তরাধিকার-হিন্দু-abcdefghij-20260307.pdf"},
        {InheritanceLaw::muslim, " /:* ", "উত্তরাধিকার-মুসলিম-20260307.pdf"},
        {InheritanceLaw::muslim, "?  রহিম", "উত্তরাধিকার-মুসলিম-রহিম-20260307.pdf"},
    };
    // Forbidden characters go before the blanks are trimmed, so "?  রহিম" becomes "রহিম". When
    // nothing remains, as with " /:* ", the name's hyphen goes too.
    for (const auto& c : cases) {
        EXPECT_EQ(inheritanceReportFileName(c.law, c.name, date), c.file) << c.name;
    }
}

}  // namespace
}  // namespace quillmark
