// The 16-ana share notation: splitting til into units, the full and the symbol texts, the unit
// symbols, the decimal fraction text, reading a typed decimal share and the 16-ana balance.
#include "calculators/shares/ana_ganda_share.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmark::calc;

namespace {

// One til count with the share it splits into and both written forms. The same row serves for both
// directions, fromTil() and totalTil().
struct TilCase {
    std::int64_t til;
    AnaGandaShare share;
    const char* full;
    const char* symbol;
};

class FromTilTest : public ::testing::TestWithParam<TilCase> {};

TEST_P(FromTilTest, SplitsIntoUnitsAndWritesBothForms) {
    const TilCase& c = GetParam();
    const AnaGandaShare share = AnaGandaShare::fromTil(c.til);
    EXPECT_EQ(share, c.share);
    // Adding the units up again must give back the til exactly, so the split may lose nothing.
    // This holds for the table's counts, which are zero or more.
    EXPECT_EQ(share.totalTil(), c.til);
    EXPECT_EQ(share.fullText(), QString::fromUtf8(c.full));
    EXPECT_EQ(share.symbolText(), QString::fromUtf8(c.symbol));
}

// Each unit takes what fits and passes on the rest: 76799 is 15 × 4800 with 4799 left, 19 × 240
// with 239 left, 3 × 60 with 59 left, 2 × 20 and 19 til. One til more carries through all units to
// 16 ana. The full form lists zero units as well, while the symbol form skips them, so 80 til is
// just one kora and one kranti; a share of zero is still written as a digit.
INSTANTIATE_TEST_SUITE_P(
    Table, FromTilTest,
    ::testing::Values(
        TilCase{38400, {8, 0, 0, 0, 0}, "৮ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "৷৷"},
        TilCase{21600, {4, 10, 0, 0, 0}, "৪ আনা ১০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "৷ ১০ গণ্ডা"},
        TilCase{76799,
                {15, 19, 3, 2, 19},
                "১৫ আনা ১৯ গণ্ডা ৩ কড়া ২ ক্রান্তি ১৯ তিল",
                "৸৶ ১৯ গণ্ডা ৸ ৴৴ ১৯ তিল"},
        TilCase{76800, {16, 0, 0, 0, 0}, "১৬ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "১ (সম্পূর্ণ)"},
        TilCase{0, {0, 0, 0, 0, 0}, "০ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "০"},
        // Above the whole the ana part is written in digits.
        TilCase{153600, {32, 0, 0, 0, 0}, "৩২ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "৩২"},
        TilCase{
            25597, {5, 6, 2, 1, 17}, "৫ আনা ৬ গণ্ডা ২ কড়া ১ ক্রান্তি ১৭ তিল", "৷৴ ৬ গণ্ডা ৷৷ ৴ ১৭ তিল"},
        TilCase{1, {0, 0, 0, 0, 1}, "০ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ১ তিল", "১ তিল"},
        TilCase{80, {0, 0, 1, 1, 0}, "০ আনা ০ গণ্ডা ১ কড়া ১ ক্রান্তি ০ তিল", "৷ ৴"}));

// For -1 the ana part is 0 and the floor remainder by 4800 is 4799, hence 19, 3, 2, 19. These
// units add up to 4799, so the round trip of the table does not hold here. For -4801 the ana part
// is -1 with the same remainder.
TEST(FromTilTest, NegativeTilTruncatesAnaAndKeepsTheRestInRange) {
    // ana toward zero, the remainder as a floor remainder.
    EXPECT_EQ(AnaGandaShare::fromTil(-1), (AnaGandaShare{0, 19, 3, 2, 19}));
    EXPECT_EQ(AnaGandaShare::fromTil(-4801), (AnaGandaShare{-1, 19, 3, 2, 19}));
}

// The "complete" wording belongs to exactly 16 ana. With 5 ganda on top the ana part is a bare 1,
// and the total is 78000 til.
TEST(AnaGandaShareTest, ShareAboveSixteenAnaWithOtherPartsIsNotComplete) {
    const AnaGandaShare share{16, 5, 0, 0, 0};
    EXPECT_EQ(share.symbolText(), QStringLiteral("১ ৫ গণ্ডা"));
    EXPECT_EQ(share.totalTil(), 76800 + 5 * 240);
}

// withUnit() returns a changed copy and leaves start as it was, so each line begins from the same
// share. Nothing is normalised: 16 ana keeps the 10 ganda beside it, although that is more than
// the whole.
TEST(AnaGandaShareTest, WithUnitReplacesOneCountWithoutCarrying) {
    const AnaGandaShare start{4, 10, 1, 1, 5};
    EXPECT_EQ(start.withUnit(AnaUnit::ganda, 19), (AnaGandaShare{4, 19, 1, 1, 5}));
    EXPECT_EQ(start.withUnit(AnaUnit::ana, 16), (AnaGandaShare{16, 10, 1, 1, 5}));
    EXPECT_EQ(start.withUnit(AnaUnit::til, 0), (AnaGandaShare{4, 10, 1, 1, 0}));
    for (AnaUnit unit : kAnaUnits) {
        EXPECT_EQ(start.withUnit(unit, 2).count(unit), 2);
    }
}

struct SymbolCase {
    AnaUnit unit;
    std::int64_t count;
    const char* symbol;
};

class UnitSymbolTest : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(UnitSymbolTest, SymbolOfACount) {
    const SymbolCase& c = GetParam();
    EXPECT_EQ(anaUnitSymbol(c.unit, c.count), QString::fromUtf8(c.symbol));
}

// Ana counts below 16 are built from a sign for the fours and one for the rest: 11 is two fours
// and 3, 15 is the sign for 12 and 3. 16 is written as 1, the whole, and 17 falls back to digits,
// as do 4 kora and 3 kranti, which lie past their largest counts. Zero is a dash for kora and
// kranti but a digit for the other units.
INSTANTIATE_TEST_SUITE_P(
    Table, UnitSymbolTest,
    ::testing::Values(SymbolCase{AnaUnit::ana, 0, "০"}, SymbolCase{AnaUnit::ana, 1, "৴"},
                      SymbolCase{AnaUnit::ana, 3, "৶"}, SymbolCase{AnaUnit::ana, 4, "৷"},
                      SymbolCase{AnaUnit::ana, 11, "৷৷৶"}, SymbolCase{AnaUnit::ana, 12, "৸"},
                      SymbolCase{AnaUnit::ana, 15, "৸৶"}, SymbolCase{AnaUnit::ana, 16, "১"},
                      SymbolCase{AnaUnit::ana, 17, "১৭"}, SymbolCase{AnaUnit::kora, 0, "—"},
                      SymbolCase{AnaUnit::kora, 2, "৷৷"}, SymbolCase{AnaUnit::kora, 3, "৸"},
                      SymbolCase{AnaUnit::kora, 4, "৪"}, SymbolCase{AnaUnit::kranti, 0, "—"},
                      SymbolCase{AnaUnit::kranti, 2, "৴৴"}, SymbolCase{AnaUnit::kranti, 3, "৩"},
                      SymbolCase{AnaUnit::ganda, 0, "০"}, SymbolCase{AnaUnit::ganda, 19, "১৯"},
                      SymbolCase{AnaUnit::til, 0, "০"}, SymbolCase{AnaUnit::til, 7, "৭"}));

// The three lists run parallel to kAnaUnits and must keep its order and length. A largest count is
// one less than what makes the next unit, such as 19 ganda because 20 × 240 = 4800; ana goes up to
// 16 so that the whole can be chosen.
TEST(UnitTableTest, NamesTilAndLargestCounts) {
    const std::vector<const char*> names = {"আনা", "গণ্ডা", "কড়া", "ক্রান্তি", "তিল"};
    const std::vector<std::int64_t> til = {4800, 240, 60, 20, 1};
    const std::vector<int> largest = {16, 19, 3, 2, 19};
    for (std::size_t i = 0; i < kAnaUnits.size(); ++i) {
        EXPECT_EQ(anaUnitName(kAnaUnits[i]), QString::fromUtf8(names[i]));
        EXPECT_EQ(anaUnitTil(kAnaUnits[i]), til[i]);
        EXPECT_EQ(anaUnitLargest(kAnaUnits[i]), largest[i]);
    }
}

struct FractionCase {
    std::int64_t til;
    const char* text;
};

class FractionTextTest : public ::testing::TestWithParam<FractionCase> {};

TEST_P(FractionTextTest, SixDecimalsTrimmedToNoFewerThanThree) {
    EXPECT_EQ(shareFractionText(GetParam().til), QString::fromUtf8(GetParam().text));
}

// The text is til / 76800 to six decimals, less trailing zeros, but with at least three decimals
// kept. 96 til is 0.001250 and loses one zero, 38400 til stops at 0.500, and 1 til is 0.00001302,
// so 0.000013.
INSTANTIATE_TEST_SUITE_P(Table, FractionTextTest,
                         ::testing::Values(FractionCase{38400, "০.৫০০"},
                                           FractionCase{1, "০.০০০০১৩"},
                                           FractionCase{76800, "১.০০০"}, FractionCase{0, "০.০০০"},
                                           FractionCase{19200, "০.২৫০"},
                                           FractionCase{25597, "০.৩৩৩২৯৪"},
                                           FractionCase{3840, "০.০৫০"}, FractionCase{96, "০.০০১২৫"},
                                           FractionCase{153600, "২.০০০"}));

struct DecimalCase {
    const char* typed;
    std::int64_t til;
};

class DecimalShareTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalShareTest, TypedDecimalBecomesRoundedTil) {
    EXPECT_EQ(decimalShareTil(QString::fromUtf8(GetParam().typed)), GetParam().til);
}

// Bengali and Latin digits both count, the danda serves as a decimal point and a comma as
// grouping, so "1,000" is 1000 × 76,800. Empty, unreadable, negative and non-finite input gives 0,
// and so does 1e300, whose til count would not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalShareTest,
    ::testing::Values(DecimalCase{"০.২৫", 19200}, DecimalCase{"০.৩৩৩৩", 25597},
                      DecimalCase{"0.5", 38400}, DecimalCase{"১", 76800}, DecimalCase{"2", 153600},
                      DecimalCase{"০।৫", 38400}, DecimalCase{"", 0}, DecimalCase{"abc", 0},
                      DecimalCase{"-0.5", 0},
                      // 76,800 × 1/2048 is exactly 37.5: the half goes away from zero.
                      DecimalCase{"0.00048828125", 38}, DecimalCase{"1,000", 76800000},
                      DecimalCase{"Infinity", 0}, DecimalCase{"NaN", 0}, DecimalCase{"1e300", 0}));

TEST(SixteenAnaBalanceTest, ComparesTheExactIntegerTotal) {
    const std::vector<AnaGandaShare> complete = {{8, 0, 0, 0, 0}, {8, 0, 0, 0, 0}};
    EXPECT_EQ(sixteenAnaBalance(sumTil(complete)), SixteenAnaBalance::complete);
    EXPECT_EQ(sixteenAnaDifference(sumTil(complete)), 0);

    const std::vector<AnaGandaShare> shortOf = {{8, 0, 0, 0, 0}, {7, 19, 0, 0, 0}};
    EXPECT_EQ(sixteenAnaBalance(sumTil(shortOf)), SixteenAnaBalance::short_);
    // The difference has no sign: 240 short and, below, 1 over are both positive, so the direction
    // has to be read from the balance.
    EXPECT_EQ(sixteenAnaDifference(sumTil(shortOf)), 240);

    // A third is exact in til: 24000 + 1440 + 120 + 40 = 25600, and three of them make 76800.
    // Comparing rounded decimals such as 0.333 would miss the whole.
    const std::vector<AnaGandaShare> thirds = {{5, 6, 2, 2, 0}, {5, 6, 2, 2, 0}, {5, 6, 2, 2, 0}};
    EXPECT_EQ(sumTil(thirds), 76800);
    EXPECT_EQ(sixteenAnaBalance(sumTil(thirds)), SixteenAnaBalance::complete);

    // A single til above 76800 is enough for over, as there is no tolerance.
    const std::vector<AnaGandaShare> over = {{16, 0, 0, 0, 0}, {0, 0, 0, 0, 1}};
    EXPECT_EQ(sixteenAnaBalance(sumTil(over)), SixteenAnaBalance::over);
    EXPECT_EQ(sixteenAnaDifference(sumTil(over)), 1);
}

}  // namespace
