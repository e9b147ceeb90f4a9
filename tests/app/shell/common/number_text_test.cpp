/*
 * Pins how doubles become text: the two layouts of jsNumberText and runtimeDoubleText, the fixed
 * number of decimals of toStringAsFixed, and the in-place appendJsNumberText. The first three are
 * held to literal texts in parameter tables. The in-place form is compared with jsNumberText over
 * a large generated set, so that test proves agreement only, and the correctness of both rests on
 * the table.
 */
#include "shell/common/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include <stdexcept>

namespace quillmark {
namespace {

// One value with its text in both layouts. They part only at whole values below 1e21 in size,
// where the runtime form adds ".0": 2.0 gives "2" and "2.0", while 1e21 gives "1e+21" in both.
struct DoubleCase {
    double value;
    const char* js;
    const char* runtime;
};

class DoubleTextTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleTextTest, BothForms) {
    const DoubleCase& c = GetParam();
    EXPECT_EQ(jsNumberText(c.value), c.js);
    EXPECT_EQ(runtimeDoubleText(c.value), c.runtime);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The rows sit on both sides of each change of layout: 1e20 is written out and 1e21 is not,
// 0.000001 is written out and 1e-7 is not. 5e-324 and 1.7976931348623157e308 are the smallest and
// largest positive doubles, and 0.30000000000000004 needs all 17 digits to be told from 0.3. Minus
// zero has no sign in either form.
INSTANTIATE_TEST_SUITE_P(
    Table, DoubleTextTest,
    ::testing::Values(
        DoubleCase{2.0, "2", "2.0"}, DoubleCase{3.25, "3.25", "3.25"},
        DoubleCase{0.1, "0.1", "0.1"}, DoubleCase{-7.5, "-7.5", "-7.5"},
        DoubleCase{0.0, "0", "0.0"}, DoubleCase{-0.0, "0", "0.0"},
        DoubleCase{1e20, "100000000000000000000", "100000000000000000000.0"},
        DoubleCase{123456789012345680000.0, "123456789012345680000", "123456789012345680000.0"},
        DoubleCase{1e21, "1e+21", "1e+21"}, DoubleCase{1.5e21, "1.5e+21", "1.5e+21"},
        DoubleCase{-1e21, "-1e+21", "-1e+21"}, DoubleCase{0.001, "0.001", "0.001"},
        DoubleCase{0.000001, "0.000001", "0.000001"}, DoubleCase{1e-7, "1e-7", "1e-7"},
        DoubleCase{1.5e-7, "1.5e-7", "1.5e-7"}, DoubleCase{-2.5e-8, "-2.5e-8", "-2.5e-8"},
        DoubleCase{1e300, "1e+300", "1e+300"}, DoubleCase{5e-324, "5e-324", "5e-324"},
        DoubleCase{1.7976931348623157e308, "1.7976931348623157e+308", "1.7976931348623157e+308"},
        DoubleCase{0.30000000000000004, "0.30000000000000004", "0.30000000000000004"},
        DoubleCase{123.456, "123.456", "123.456"}, DoubleCase{std::nan(""), "NaN", "NaN"},
        DoubleCase{kInfinity, "Infinity", "Infinity"},
        DoubleCase{-kInfinity, "-Infinity", "-Infinity"}));

struct FixedCase {
    double value;
    int digits;
    const char* text;
};

class FixedTextTest : public ::testing::TestWithParam<FixedCase> {};

// Rounding looks at the value the double really holds, not at its short decimal text. 1.005 is
// stored as about 1.00499999999999989 and gives "1.00", while 0.005 is stored slightly above its
// decimal and gives "0.01". 0.125 is stored exactly, so at two digits it is a true tie and goes to
// "0.13".
TEST_P(FixedTextTest, RoundsExactBinaryValue) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(toStringAsFixed(c.value, c.digits), c.text) << c.value << " / " << c.digits;
}

// From 1e21 on the digit count is ignored and the exponent form appears. A carry may lengthen the
// whole part, as when 9.999 becomes "10.00".
INSTANTIATE_TEST_SUITE_P(
    Table, FixedTextTest,
    ::testing::Values(
        // Exact ties go away from zero (printf would give "2", "0.12", "-2").
        FixedCase{2.5, 0, "3"}, FixedCase{0.5, 0, "1"}, FixedCase{1.5, 0, "2"},
        FixedCase{0.125, 2, "0.13"}, FixedCase{-2.5, 0, "-3"}, FixedCase{-0.125, 2, "-0.13"},
        FixedCase{0.375, 2, "0.38"},
        // Not ties: the double lies below or above the decimal written in the source.
        FixedCase{1.005, 2, "1.00"}, FixedCase{1.015, 2, "1.01"}, FixedCase{1.025, 2, "1.02"},
        FixedCase{2.675, 2, "2.67"}, FixedCase{0.1, 20, "0.10000000000000000555"},
        FixedCase{1.45, 1, "1.4"}, FixedCase{1.55, 1, "1.6"},
        // Values that round to zero have no sign; those that do not keep theirs.
        FixedCase{-0.00001, 4, "0.0000"}, FixedCase{-0.0, 2, "0.00"}, FixedCase{-0.004, 2, "0.00"},
        FixedCase{-0.4, 0, "0"}, FixedCase{-0.006, 2, "-0.01"}, FixedCase{0.0, 0, "0"},
        FixedCase{0.0, 3, "0.000"}, FixedCase{0.004, 2, "0.00"}, FixedCase{0.005, 2, "0.01"},
        FixedCase{123.456, 0, "123"}, FixedCase{9.999, 2, "10.00"},
        FixedCase{1e20, 2, "100000000000000000000.00"}, FixedCase{5e-324, 3, "0.000"},
        FixedCase{1e21, 2, "1e+21"}, FixedCase{-1e21, 0, "-1e+21"},
        FixedCase{std::nan(""), 2, "NaN"}, FixedCase{kInfinity, 2, "Infinity"},
        FixedCase{-kInfinity, 2, "-Infinity"}));

// The JSON writer's in-place form against the text form, over the values where the layout turns
// (1e21, 1e-6, whole values, the shortest digits' length) and doubles of every exponent.
TEST(AppendJsNumberTextTest, AppendsWhatJsNumberTextGives) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  2.5,
                                  0.1,
                                  1e20,
                                  99999999999999990000.0,
                                  1e21,
                                  -1e21,
                                  1.5e21,
                                  123456789012345680000.0,
                                  1e-6,
                                  0.0000012345,
                                  1e-7,
                                  -1.5e-7,
                                  0.000001,
                                  0.00001,
                                  1e300,
                                  -1e-300,
                                  5e-324,
                                  -5e-324,
                                  2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::epsilon(),
                                  9007199254740993.0,
                                  4503599627370496.5,
                                  1.7976931348623157e308,
                                  123456.789,
                                  -654321.125,
                                  1.0 / 3.0,
                                  std::nan(""),
                                  kInfinity,
                                  -kInfinity};
    // The range runs past both ends of double on purpose: the lowest powers underflow to zero and
    // the highest overflow to infinity. The second push adds the same scale with a negative sign
    // and many digits.
    for (int exponent = -330; exponent <= 310; ++exponent) {
        values.push_back(std::pow(10.0, exponent));
        values.push_back(-1.2345678901234567 * std::pow(10.0, exponent));
    }
    // Any bit pattern: every exponent and digit count.
    std::mt19937_64 bits(20250611);
    // The generator has a fixed seed and a sequence set by the C++ standard, so each run tries the
    // same patterns and a failure can be repeated.
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t pattern = bits();
        double value = 0;
        static_assert(sizeof value == sizeof pattern);
        // memcpy reinterprets the bits without breaking the aliasing rules, and the assertion
        // above it keeps the sizes equal. Some patterns are NaN, which does no harm because texts
        // are compared, not doubles.
        std::memcpy(&value, &pattern, sizeof value);
        values.push_back(value);
    }
    // Decimals of a few places, as a drawing's coordinates are, of every length up to where
    // whole numbers stop being exact, and the doubles on either side of each.
    std::mt19937_64 decimals(7);
    for (int places = 0; places <= 9; ++places) {
        for (int digitCount = 1; digitCount <= 17; ++digitCount) {
            for (int i = 0; i < 60; ++i) {
                // Ten bits cover about three decimal digits, so this is a power of two just above
                // the wanted length: for 3 digits the shift is 3 * 10 / 3 + 1 = 11, and whole
                // numbers below 2048 are drawn. At 17 digits the shift is 57; the cap keeps it
                // below 64, where it would be undefined.
                const std::uint64_t top = std::uint64_t{1} << std::min(63, digitCount * 10 / 3 + 1);
                const auto whole = static_cast<double>(decimals() % top);
                const double value = whole / std::pow(10.0, places);
                // The nearest doubles often need many more digits than the value itself, so a
                // shortcut for short decimals that accepts them by mistake would print the wrong
                // number.
                for (const double near : {value, std::nextafter(value, 0.0),
                                          std::nextafter(value, kInfinity)}) {
                    values.push_back(near);
                    values.push_back(-near);
                }
            }
        }
    }
    // 0x1p53 is the point beyond which not every whole number has its own double. Dividing by the
    // units moves such long digit strings behind the decimal point: 0x1p53 / 1e3 is near
    // 9007199254740.992.
    for (const double edge : {0x1p50, 0x1p50 - 1, 0x1p50 + 1, 0x1p53, 0x1p53 - 1, 0x1p52 + 0.5}) {
        for (const double unit : {1.0, 10.0, 1e3, 1e6, 1e7}) {
            values.push_back(edge / unit);
            values.push_back(std::nextafter(edge / unit, 0.0));
            values.push_back(std::nextafter(edge / unit, kInfinity));
        }
    }
    for (const double value : values) {
        std::string out = "[1,";
        appendJsNumberText(out, value);
        // Only the text after the prefix may change, so the comparison also catches a writer that
        // disturbs what the buffer held.
        EXPECT_EQ(out, "[1," + jsNumberText(value)) << value;
    }
}

TEST(FixedTextTest, DigitsOutsideRangeFail) {
    // Digit counts from 0 to 20 are accepted. The values just outside, -1 and 21, throw instead of
    // being clamped, and 20 still works.
    EXPECT_THROW(toStringAsFixed(1.0, -1), std::out_of_range);
    EXPECT_THROW(toStringAsFixed(1.0, 21), std::out_of_range);
    EXPECT_EQ(toStringAsFixed(1.0, 20), "1.00000000000000000000");
}

}  // namespace
}  // namespace quillmark
