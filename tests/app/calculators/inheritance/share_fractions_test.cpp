#include "calculators/inheritance/share_fractions.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(ShareFractions, WholeNumberOperationsReduce) {
    EXPECT_EQ(fracTimesInt(Frac(1, 6), 3), Frac(1, 2));
    EXPECT_EQ(fracDivInt(Frac(2, 3), 4), Frac(1, 6));
    EXPECT_EQ(fracDiv(Frac(1, 2), Frac(4, 3)), Frac(3, 8));
    EXPECT_EQ(fracOf(6, 4).toString(), "3/2");
    EXPECT_EQ(fracOf(5).toString(), "5");
    EXPECT_THROW(fracDivInt(Frac(1, 2), 0), std::invalid_argument);
}

TEST(ShareFractions, SignTests) {
    EXPECT_TRUE(fracGreater(Frac(2, 3), Frac(3, 5)));
    EXPECT_FALSE(fracGreater(Frac(3, 6), Frac(1, 2)));
    EXPECT_TRUE(fracIsPositive(Frac(1, 9)));
    EXPECT_FALSE(fracIsPositive(Frac::zero()));
    EXPECT_TRUE(fracIsZero(Frac(0, 7)));
    EXPECT_TRUE(fracIsNegative(Frac(1, -3)));
    EXPECT_FALSE(fracIsNegative(Frac::zero()));
}

TEST(ShareFractions, SumsAndCommonDenominator) {
    EXPECT_EQ(sumFracs({}), Frac::zero());
    EXPECT_EQ(sumFracs({Frac(1, 4), Frac(1, 6), Frac(7, 12)}), Frac::one());
    EXPECT_EQ(denominatorLcm({}), 1);
    EXPECT_EQ(denominatorLcm({Frac(1, 4), Frac(1, 6), Frac(2, 9)}), 36);
    // 1/6 over 24 is 4/24; 1/7 over 24 truncates 24/7 to 3.
    EXPECT_EQ(shareInCommonDenominator(Frac(1, 6), 24), "৪/২৪");
    EXPECT_EQ(shareInCommonDenominator(Frac(1, 7), 24), "৩/২৪");
}

TEST(ShareFractions, BengaliTexts) {
    EXPECT_EQ(formatFracBengali(Frac(3, 20)), "৩/২০");
    EXPECT_EQ(formatFracBengali(Frac::one()), "১");

    const struct {
        Frac value;
        const char* text;
    } cases[] = {
        {Frac(1, 2), "৫০%"},
        {Frac(1, 3), "৩৩.৩৩৩৩৩৩%"},
        {Frac(2, 3), "৬৬.৬৬৬৬৬৭%"},
        {Frac(3, 20), "১৫%"},
        {Frac(1, 8), "১২.৫%"},
        {Frac::one(), "১০০%"},
        {Frac::zero(), "০%"},
        // The double's six places: 1/512 is 0.1953125 % exactly, and a tie goes up, to the
        // larger of the two nearest texts, whether the digit before it is odd or even;
        // 1/300,000,000 is below half a millionth of a percent.
        {Frac(1, 512), "০.১৯৫৩১৩%"},
        {Frac(3, 512), "০.৫৮৫৯৩৮%"},
        {Frac(5, 512), "০.৯৭৬৫৬৩%"},
        {Frac(7, 512), "১.৩৬৭১৮৮%"},
        {Frac(1, 300'000'000), "০%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSharePercent(c.value), c.text) << c.value.toString();
    }
}

}  // namespace
}  // namespace quillmark
