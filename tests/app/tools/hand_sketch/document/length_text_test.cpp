// Written lengths read as feet: Bengali and Latin digits, feet-and-inch marks, unit words in both
// languages, bare numbers in the drawing's unit, decimal and thousands commas, and the texts that
// are not lengths.
#include "tools/hand_sketch/document/length_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace quillmark::sketch;

namespace {

// A table of written texts is run through parseLengthText, each with the drawing's unit, and
// checked against a length in feet or against refusal. Two further tests call lengthUnitFactor and
// parseNumberToken directly, so a failure in unit words or comma rules can be told apart from one
// in the whole reading.
struct LengthCase {
    const char* text;
    const char* unit;
    // Empty means that the text must be refused, not that it reads as zero.
    std::optional<double> feet;
};

class LengthTextTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthTextTest, ReadsAsFeet) {
    const LengthCase& c = GetParam();
    const auto feet = parseLengthText(c.text, c.unit);
    if (!c.feet) {
        EXPECT_FALSE(feet) << c.text << " gave " << feet.value_or(0);
        return;
    }
    ASSERT_TRUE(feet) << c.text;
    // The tolerance absorbs rounding in products such as 6 × 3.28084 = 19.68504 for metres.
    EXPECT_NEAR(*feet, *c.feet, 1e-9) << c.text;
}

// In "6in" the suffix does not decide the unit: the drawing's unit does, giving 6 in feet, 0.5 in
// inches and 19.68504 in metres. A second number after a dash or danda is inches, so "12-6" is 12
// + 6/12 = 12.5, but a leading dash is dropped and "-5" reads as 5. Zero lengths are refused like
// unreadable texts.
INSTANTIATE_TEST_SUITE_P(
    Table, LengthTextTest,
    ::testing::Values(
        LengthCase{"12", "feet", 12}, LengthCase{"12.5", "feet", 12.5},
        LengthCase{"১২.৫", "feet", 12.5}, LengthCase{"12'6\"", "feet", 12.5},
        LengthCase{"১২′৬″", "feet", 12.5}, LengthCase{"12 ft 6 in", "feet", 12.5},
        LengthCase{"12-6", "feet", 12.5}, LengthCase{"6\"", "feet", 0.5},
        LengthCase{"৬ ইঞ্চি", "feet", 0.5}, LengthCase{"6 ft", "feet", 6},
        LengthCase{"6in", "feet", 6}, LengthCase{"6in", "inch", 0.5},
        LengthCase{"6in", "meter", 19.68504}, LengthCase{"10 link", "feet", 6.6},
        LengthCase{"১০ লিংক", "feet", 6.6}, LengthCase{"10 LINKS", "feet", 6.6},
        LengthCase{"2 chains", "feet", 132}, LengthCase{"3 গজ", "feet", 9},
        LengthCase{"3.5 মিটার", "feet", 11.48294}, LengthCase{"3 m", "feet", std::nullopt},
        LengthCase{"2 yd", "feet", std::nullopt}, LengthCase{"5 cm", "feet", std::nullopt},
        LengthCase{"1e3", "feet", std::nullopt}, LengthCase{"10 link 5", "feet", std::nullopt},
        LengthCase{"1 2 3", "feet", std::nullopt}, LengthCase{"45°", "feet", std::nullopt},
        LengthCase{"", "feet", std::nullopt}, LengthCase{"   ", "feet", std::nullopt},
        LengthCase{"0", "feet", std::nullopt}, LengthCase{"0'0\"", "feet", std::nullopt},
        LengthCase{"-5", "feet", 5}, LengthCase{"5", "meter", 16.4042},
        LengthCase{"5 6", "meter", std::nullopt}, LengthCase{"6", "inch", 0.5},
        LengthCase{"৫।৫", "feet", 5 + 5.0 / 12}, LengthCase{"1,234", "feet", 1234},
        LengthCase{"12,5", "feet", 12.5}, LengthCase{"12,50", "feet", 12.5},
        LengthCase{"1,2345", "feet", 1.2345},
        // Both marks with one number: feet; a metre word beats a chain word.
        LengthCase{"5' \"", "feet", 5}, LengthCase{"2 meter chain", "feet", 6.56168}));

TEST(LengthUnitFactor, EarlierUnitWins) {
    // The factor is feet per unit and ignores the numbers in the text: a link is 0.66 and a chain
    // 66, and here the link wins.
    EXPECT_EQ(lengthUnitFactor("1 link 2 chain"), 0.66);
    EXPECT_EQ(lengthUnitFactor("4 yards"), 3.0);
    // Feet have no factor here, though parseLengthText still reads "6 ft" as 6.
    EXPECT_FALSE(lengthUnitFactor("12 ft"));
}

TEST(ParseNumberToken, CommaRules) {
    // Three digits after the comma make it a thousands mark, while one digit, as in "3,5", makes
    // it a decimal point.
    EXPECT_EQ(parseNumberToken("১,২৩৪"), 1234);
    EXPECT_EQ(parseNumberToken("3,5"), 3.5);
    EXPECT_EQ(parseNumberToken("7"), 7);
    EXPECT_FALSE(parseNumberToken("x"));
}

}  // namespace
