// The texts of an inheritance result: person titles and share lines, percentages, amounts with
// the asset's decimals, the summary line and the copied result.
#include "calculators/inheritance/result_texts.h"

#include <gtest/gtest.h>

#include "calculators/inheritance/share_fractions.h"

using namespace quillmark;

namespace {

// The count goes into the caller's own input, so the object a test later hands to resultCopyText
// or resultSummaryLine already holds the sons. Callers set the land, money and metals on that same
// object.
EstateComputation sons(EstateInput& input, std::int64_t n) {
    input.setCount("son", n);
    return computeEstate(input);
}

}  // namespace

TEST(ResultTextsTest, CopiedResultOfTwoSons) {
    EstateInput input(InheritanceLaw::muslim);
    input.land = 30;
    const EstateComputation c = sons(input, 2);
    ASSERT_FALSE(c.hasError());
    // Each son gets 1/2 of 30, shown as 15.000. Assets left unset add no part to the row, and a
    // name made only of spaces gives no line for the deceased.
    EXPECT_EQ(resultCopyText(c, input, "  ", false),
              "উত্তরাধিকার বণ্টন রিপোর্ট\n"
              "পুত্র - ১ | অংশ 1/2 | 50.00% | জমি (শতাংশ): 15.000\n"
              "পুত্র - ২ | অংশ 1/2 | 50.00% | জমি (শতাংশ): 15.000\n"
              "বণ্টিত: 100.00%\n");
}

TEST(ResultTextsTest, CopiedResultNamesTheDeceasedAndEveryAsset) {
    EstateInput input(InheritanceLaw::hindu);
    input.land = 1;
    input.money = 1000;
    input.gold = 2;
    const EstateComputation c = sons(input, 3);
    ASSERT_FALSE(c.hasError());
    const std::string text = resultCopyText(c, input, " হরিপদ ", true);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix check:
    // the heading must come first and the name line straight after it. The spaces around the name
    // are trimmed.
    EXPECT_EQ(text.rfind("হিন্দু উত্তরাধিকার বণ্টন রিপোর্ট\nমৃত ব্যক্তি: হরিপদ\n", 0), 0u) << text;
    // Thirds show the rounding of each asset: 1/3 of land 1 is 0.333333, 2/3 of a bhori of gold is
    // 0.667, and 1000/3 of money is 333 with no decimals. Silver is unset and so is absent between
    // gold and money.
    EXPECT_NE(text.find("পুত্র - ৩ | অংশ 1/3 | 33.33% | জমি (শতাংশ): 0.333333 | স্বর্ণ (ভরি): 0.667 | "
                        "টাকা: 333\n"),
              std::string::npos)
        << text;
}

TEST(ResultTextsTest, SingleSonOnScreen) {
    EstateInput input(InheritanceLaw::muslim);
    input.land = 100;
    const EstateComputation c = sons(input, 1);
    // The size is asserted, not just expected, because the next line takes the first row by index.
    ASSERT_EQ(c.rows.size(), 1u);
    const EstatePersonRow& row = c.rows[0];
    const mpz_class n = commonDenominatorOf(c.rows);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(personTitle(row), "পুত্র");
    // With a single heir the common denominator is 1, and the line still spells out both forms.
    // The title above carries no number, unlike those of two or more sons.
    EXPECT_EQ(personShareLine(row, n), "অংশ ১/১ = ১");
    EXPECT_EQ(fracPercentText(row.personShare), "100.00");
    const auto lines = estateAssetLines(input, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(personAmountText(lines[0], row.personShare), "100.000");
    EXPECT_EQ(assetUnitText(input, AssetKind::land), "শতাংশ");
    EXPECT_EQ(resultSummaryLine(c, input), "১ জন ওয়ারিশ · ১০০.০০০ শতাংশ জমি");
    EXPECT_EQ(distributedPercentText(c), "100.00");
    // The id counts from 0, while the number in a visible title counts from 1.
    EXPECT_EQ(personId(row), "son-0");
}

// The amount of an asset on a person's card: an exact half goes to the larger neighbour.
TEST(ResultTextsTest, PersonAmountRoundsAnExactHalfUp) {
    EstateInput input(InheritanceLaw::muslim);
    input.money = 1000;
    input.land = 1;
    const auto lines = estateAssetLines(input, false);
    ASSERT_EQ(lines.size(), 2u);
    const Frac sixteenth(1, 16);
    struct Case {
        std::size_t line;
        Frac share;
        const char* text;
    };
    // 1/16 of land 1 is 0.0625 and 1/16 of 1000 is 62.5. Rounding ties to the even digit would
    // give 0.062 and 62, so these two cases pin the upward rule. 15/16 of 1000 is 937.5 and gives
    // 938, while 333.33 is no tie and simply goes down.
    for (const Case& k : {Case{0, sixteenth, "0.063"}, Case{1, sixteenth, "63"},
                          Case{1, Frac(15, 16), "938"}, Case{1, Frac(1, 3), "333"}}) {
        EXPECT_EQ(personAmountText(lines[k.line], k.share), k.text) << k.text;
    }
}

TEST(ResultTextsTest, SummaryLineWithEveryAsset) {
    EstateInput input(InheritanceLaw::muslim);
    input.landUnit = LandUnit::acre;
    input.land = 1234.5;
    input.gold = 2.5;
    input.silver = 10;
    input.money = 150000;
    const EstateComputation c = sons(input, 2);
    // Digits are grouped in threes throughout, so 150000 reads ১৫০,০০০ and not in lakh style. Land
    // keeps three decimals, metals two and money none.
    EXPECT_EQ(resultSummaryLine(c, input),
              "২ জন ওয়ারিশ · ১,২৩৪.৫০০ একর জমি · ২.৫০ ভরি স্বর্ণ · ১০.০০ ভরি রৌপ্য · ১৫০,০০০ টাকা");
}

TEST(ResultTextsTest, PercentTextsRoundOnTheExactValue) {
    struct Case {
        Frac f;
        int decimals;
        const char* text;
    };
    // 1/32 is exactly 3.125 %, a tie that goes up to 3.13, and 1/30000 is about 0.0033 %, which
    // shows as 0.00. With 0 decimals the point disappears as well.
    const Case cases[] = {
        {Frac(1, 2), 2, "50.00"}, {Frac(1, 3), 2, "33.33"},   {Frac(2, 3), 2, "66.67"},
        {Frac(1, 32), 2, "3.13"}, {Frac(1, 1), 2, "100.00"},  {Frac(0, 1), 2, "0.00"},
        {Frac(1, 3), 0, "33"},    {Frac(-1, 3), 2, "-33.33"}, {Frac(1, 30000), 2, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fracPercentText(c.f, c.decimals), c.text) << c.f.toString();
}

TEST(ResultTextsTest, LargeCommonDenominatorDropsTheCommonForm) {
    EstatePersonRow a;
    a.personShare = Frac(1, 101);
    EstatePersonRow b;
    b.personShare = Frac(1, 103);
    const mpz_class n = commonDenominatorOf({a, b});
    // 101 and 103 are both prime, so their least common multiple is the product, 10403. That is no
    // longer a small denominator, and the share line falls back to the person's own fraction.
    EXPECT_EQ(n, 10403);
    EXPECT_FALSE(isSmallDenominator(n));
    EXPECT_EQ(personShareLine(a, n), "অংশ ১/১০১");
    EXPECT_TRUE(isSmallDenominator(9999));
    // 9999 is 99 × 101, so 1/101 becomes 99/9999. The common form comes first and the reduced one
    // after the equals sign.
    EXPECT_EQ(personShareLine(a, 9999), "অংশ ৯৯/৯৯৯৯ = ১/১০১");
}

TEST(ResultTextsTest, TitlesAndNotices) {
    EstatePersonRow row;
    row.label = "কন্যা";
    row.count = 1;
    EXPECT_EQ(personTitle(row), "কন্যা");
    row.count = 12;
    row.index = 10;
    // The index counts from 0, so 10 is shown as ১১.
    EXPECT_EQ(personTitle(row), "কন্যা - ১১");
    EXPECT_EQ(resultTitle(""), "মৃত ব্যক্তির সম্পদ বণ্টন");
    EXPECT_EQ(resultTitle(" রহিম "), "রহিম-এর সম্পদ বণ্টন");
    EXPECT_EQ(unallocatedNotice(Frac(1, 2)),
              "সম্পত্তির ৫০% অংশের কোনো ওয়ারিশ পাওয়া যায়নি। বাকি আত্মীয়দের কথা যোগ করুন, বা আইনজীবীর "
              "পরামর্শ নিন।");
    EXPECT_EQ(heirKindColour(0), 0xFF2563EBu);
    EXPECT_EQ(heirKindColour(9), 0xFF14B8A6u);
    // The palette has ten colours and wraps: position 10 gets the colour of position 0 again.
    EXPECT_EQ(heirKindColour(10), 0xFF2563EBu);
}

TEST(ResultTextsTest, ChartHasOneEntryPerHeirKind) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("wife", 1);
    input.setCount("son", 2);
    input.setCount("daughter", 1);
    const EstateComputation c = computeEstate(input);
    ASSERT_FALSE(c.hasError());
    const auto entries = resultChartEntries(c);
    // Four people but three kinds: both sons fall into one entry of 70 %, beside 12.5 % for the
    // wife and 17.5 % for the daughter.
    ASSERT_EQ(entries.size(), 3u);
    double total = 0;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        EXPECT_EQ(entries[j].colour, heirKindColour(j));
        total += entries[j].percent;
    }
    EXPECT_NEAR(total, 100.0, 1e-9);
    // Wife 1/8, sons 7/8 × 4/5, daughter 7/8 × 1/5.
    for (const auto& e : entries) {
        // The entry is found by its label, so the test does not depend on the order of the kinds.
        if (e.label == "স্ত্রী") {
            EXPECT_NEAR(e.percent, 12.5, 1e-9);
        }
    }
    // A row's colour position is also the index of its kind's chart entry, which keeps a person's
    // card and the chart in the same colour.
    for (const EstatePersonRow& row : c.rows) {
        EXPECT_EQ(heirKindColour(personColourPosition(c, row)),
                  entries[personColourPosition(c, row)].colour);
    }
}
