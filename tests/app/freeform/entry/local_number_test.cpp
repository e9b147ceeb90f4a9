/*
 * Checks how typed text becomes numbers and how lengths split into feet and inches. Both parsers
 * read a number at the start and ignore what follows. parseLocalNumber accepts Bengali digits and
 * the danda and gives 0 when it finds no number, while parseNumberPrefix refuses Bengali digits
 * and returns an empty optional instead.
 */
#include "freeform/entry/local_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quillmark::freeform {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ParseLocalNumber, TypedTexts) {
    // An unfinished exponent is ignored, so 1e reads as 1, and a second point ends the number, so
    // 3.2.1 reads as 3.2.
    const std::pair<std::string, double> cases[] = {
        {"১২।৫", 12.5},
        {"  -3e2 জমি", -300},
        {"12.5 ft", 12.5},
        {"১২.৫", 12.5},
        {"12।5", 12.5},
        {"5.", 5},
        {".5", 0.5},
        {"১e৩x", 1000},
        {"+7", 7},
        {"\u00A0\u3000 42", 42},
        {"3.2.1", 3.2},
        {"1e", 1},
        {"2e+", 2},
        {"5.e1", 50},
        {"০০৭", 7},
        {"1e999", kInf},
        {"-1e999", -kInf},
        {"1e-999", 0},
        {"Infinity", kInf},
        {"  +Infinity and more", kInf},
        {"-Infinity", -kInf},
        {"জমি", 0},
        {"", 0},
        {".", 0},
        {"-", 0},
        {"NaN", 0},
        {"e5", 0},
        {"abc 12", 0},
        {"১,২৫০", 1},  // a grouping comma ends the number
    };
    for (const auto& [text, expected] : cases) {
        const double value = parseLocalNumber(text);
        // EXPECT_DOUBLE_EQ tolerates a few units in the last place and would take the largest
        // finite double for infinity, so infinities are compared exactly.
        if (std::isinf(expected)) {
            EXPECT_EQ(value, expected) << text;
        } else {
            EXPECT_DOUBLE_EQ(value, expected) << text;
        }
    }
}

TEST(ParseNumberPrefix, NoneWithoutANumber) {
    for (const char* text : {"", "   ", "abc", ".", "+", "-.", "infinity", "e3", "১২"}) {
        EXPECT_FALSE(parseNumberPrefix(text)) << text;
    }
    EXPECT_EQ(parseNumberPrefix("  0.25m"), 0.25);
    EXPECT_EQ(parseNumberPrefix("-0"), 0.0);
    // -0 equals 0.0, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(*parseNumberPrefix("-0")));
}

TEST(FeetAndInches, FromTextsAndBack) {
    EXPECT_DOUBLE_EQ(feetFromFeetInches("১২", "৬"), 12.5);
    EXPECT_DOUBLE_EQ(feetFromFeetInches("10", ""), 10);
    EXPECT_DOUBLE_EQ(feetFromFeetInches("", "3"), 0.25);
    EXPECT_DOUBLE_EQ(feetFromFeetInches("x", "y"), 0);

    struct Case {
        double feet;
        FeetInches expected;
    };
    // Feet are rounded down: -0.5 feet are -6 inches, which become -1 foot and 6 inches. 1e308
    // overflows when multiplied by 12 and gives zeros, like NaN and infinity.
    const Case cases[] = {
        {12.999, {13, 0}},      {12.5, {12, 6}},    {0, {0, 0}},
        {10.04, {10, 0}},       {10.0417, {10, 1}},  // 120.5004 inches round to 121
        {0.125, {0, 2}},                             // 1.5 inches round up
        {-0.5, {-1, 6}},                             // inches never negative
        {std::nan(""), {0, 0}}, {kInf, {0, 0}},     {1e308, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitFeetInches(c.feet), c.expected) << c.feet;
    }
}

TEST(LengthUnitFactor, FeetPerUnit) {
    EXPECT_DOUBLE_EQ(lengthUnitFactor(LengthInputUnit::ft), 1.0);
    EXPECT_DOUBLE_EQ(lengthUnitFactor(LengthInputUnit::link), 0.66);
    EXPECT_DOUBLE_EQ(lengthUnitFactor(LengthInputUnit::m), 3.280839895);
    EXPECT_DOUBLE_EQ(lengthUnitFactor(LengthInputUnit::ftin), 1.0);
}

}  // namespace
}  // namespace quillmark::freeform
