/*
 * Exercises an exact fraction type over GMP integers, from reduction on construction through
 * arithmetic, ordering and hashing to rounding into a double. Two tables feed parameterized tests,
 * so each row runs and fails as a test of its own; the other tests state their fractions inline.
 * Operands too large for a long come from the two power helpers, which stay exact where a double
 * would round.
 */
#include "shell/common/frac.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace quillmark {
namespace {

mpz_class tenTo(unsigned long exponent) {
    mpz_class out;
    // GMP's C functions need an initialised target, which the default constructor of out has
    // provided.
    mpz_ui_pow_ui(out.get_mpz_t(), 10, exponent);
    return out;
}

mpz_class twoTo(unsigned long exponent) {
    mpz_class out;
    mpz_ui_pow_ui(out.get_mpz_t(), 2, exponent);
    return out;
}

struct ConstructCase {
    long n;
    long d;
    // The expected text leaves out a denominator of 1, so 4/2 is "2" and -5/1 is "-5".
    const char* text;
};

class FracConstructTest : public ::testing::TestWithParam<ConstructCase> {};

TEST_P(FracConstructTest, ReducesWithSignOnNumerator) {
    const ConstructCase& c = GetParam();
    const Frac f(c.n, c.d);
    EXPECT_EQ(f.toString(), c.text);
    // Whole values print no denominator, so for a row such as 0/-5 the text alone cannot show that
    // the sign has left it.
    EXPECT_GT(f.denominator(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FracConstructTest,
                         ::testing::Values(ConstructCase{6, -4, "-3/2"}, ConstructCase{0, -5, "0"},
                                           ConstructCase{4, 2, "2"}, ConstructCase{-7, 8, "-7/8"},
                                           ConstructCase{-6, -9, "2/3"},
                                           ConstructCase{7, 48, "7/48"},
                                           ConstructCase{-5, 1, "-5"}));

TEST(FracTest, ZeroIsHeldAsZeroOverOne) {
    const Frac f(0, -5);
    EXPECT_EQ(f.numerator(), 0);
    EXPECT_EQ(f.denominator(), 1);
    EXPECT_EQ(f, Frac::zero());
}

TEST(FracTest, ZeroDenominatorFails) {
    // The message is checked as well as the type, which EXPECT_THROW alone cannot do.
    try {
        const Frac f(5, 0);
        (void)f;
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Frac: zero denominator");
    }
    // 0/0 is refused too: a zero numerator does not get past the denominator check.
    EXPECT_THROW(Frac(mpz_class(0), mpz_class(0)), std::invalid_argument);
}

TEST(FracTest, Arithmetic) {
    EXPECT_EQ(Frac(1, 3) + Frac(1, 6), Frac(1, 2));
    EXPECT_EQ((Frac(1, 2) - Frac(1, 2)).toString(), "0");
    EXPECT_EQ((Frac(1, 2) - Frac(1, 2)).denominator(), 1);
    EXPECT_EQ(Frac(2, 3) * Frac(3, 4), Frac(1, 2));
    // Over the common denominator 24 this is 3/24 - 16/24, and 13 shares no factor with 24.
    EXPECT_EQ((Frac(1, 8) - Frac(2, 3)).toString(), "-13/24");
    EXPECT_EQ(Frac::one() * Frac(7, 48), Frac(7, 48));
}

TEST(FracTest, LongChainsStayExact) {
    // 1/2 + 1/4 + ... + 1/2^200 equals 1 - 1/2^200 exactly.
    Frac sum = Frac::zero();
    // After k terms the sum is (2^k - 1)/2^k, whose odd numerator leaves nothing to cancel. A sum
    // kept in a double would reach 1 at the 54th term.
    for (unsigned long k = 1; k <= 200; ++k) sum = sum + Frac(mpz_class(1), twoTo(k));
    EXPECT_EQ(Frac::one() - sum, Frac(mpz_class(1), twoTo(200)));
    EXPECT_EQ(sum.denominator(), twoTo(200));
}

TEST(FracTest, CompareAndEquality) {
    EXPECT_EQ(Frac(-1, 2).compareTo(Frac(1, 3)), -1);
    EXPECT_EQ(Frac(1, 3).compareTo(Frac(-1, 2)), 1);
    EXPECT_EQ(Frac(2, 4).compareTo(Frac(1, 2)), 0);
    EXPECT_EQ(Frac(2, 4), Frac(1, 2));
    EXPECT_FALSE(Frac(1, 3) == Frac(1, 2));
    EXPECT_EQ(Frac(mpz_class(1), tenTo(50)).compareTo(Frac::zero()), 1);
}

TEST(FracTest, HashFollowsEquality) {
    EXPECT_EQ(std::hash<Frac>{}(Frac(2, 4)), std::hash<Frac>{}(Frac(1, 2)));
    // 2/4 equals 1/2 and is dropped as a duplicate, leaving 1/2, -1/2 and 1/3.
    std::unordered_set<Frac> set{Frac(1, 2), Frac(2, 4), Frac(-1, 2), Frac(1, 3)};
    EXPECT_EQ(set.size(), 3u);
}

struct DoubleCase {
    mpz_class n;
    mpz_class d;
    double value;
};

class FracToDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(FracToDoubleTest, NearestDouble) {
    const DoubleCase& c = GetParam();
    const double got = Frac(c.n, c.d).toDouble();
    EXPECT_EQ(got, c.value) << Frac(c.n, c.d).toString();
    // -0.0 == 0.0 holds, so only the sign bit tells the -1/10^400 row from its positive twin.
    EXPECT_EQ(std::signbit(got), std::signbit(c.value));
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMinSub = std::numeric_limits<double>::denorm_min();

// Ties go to the even neighbour: 2^53 + 3 lies midway between 2^53 + 2 and 2^53 + 4 and becomes
// the latter. In units of 2^-1074, 3/2^1075 is 1.5 and rounds to 2, while 1/2^1075 is 0.5 and
// rounds to 0; a denominator smaller by one lifts it just above half and gives one unit.
INSTANTIATE_TEST_SUITE_P(
    Table, FracToDoubleTest,
    ::testing::Values(
        DoubleCase{1, 3, 1.0 / 3.0}, DoubleCase{-1, 3, -1.0 / 3.0}, DoubleCase{2, 3, 2.0 / 3.0},
        DoubleCase{7, 48, 7.0 / 48.0}, DoubleCase{0, 1, 0.0}, DoubleCase{5, 1, 5.0},
        DoubleCase{1, 10, 0.1}, DoubleCase{123456789, 1000, 123456.789},
        // Both beyond the double range: the exact value decides.
        DoubleCase{tenTo(400), tenTo(399), 10.0}, DoubleCase{-tenTo(400), tenTo(399), -10.0},
        DoubleCase{tenTo(400) + 1, tenTo(400), 1.0},
        DoubleCase{tenTo(500) * 2, tenTo(500) * 3, 2.0 / 3.0},
        // Only one beyond it.
        DoubleCase{tenTo(400), 1, kInf}, DoubleCase{-tenTo(400), 1, -kInf},
        DoubleCase{1, tenTo(400), 0.0}, DoubleCase{-1, tenTo(400), -0.0},
        // Largest double, and the halfway point above it that rounds to infinity.
        DoubleCase{(twoTo(53) - 1) * twoTo(971), 1, std::numeric_limits<double>::max()},
        DoubleCase{(twoTo(54) - 1) * twoTo(970), 1, kInf},
        // 2^53 + 1 is a tie between 2^53 and 2^53 + 2: even mantissa wins.
        DoubleCase{twoTo(53) + 1, 1, 9007199254740992.0},
        DoubleCase{twoTo(53) + 3, 1, 9007199254740996.0},
        // Subnormal results round once, at their own precision.
        DoubleCase{1, twoTo(1074), kMinSub}, DoubleCase{3, twoTo(1075), 2 * kMinSub},
        DoubleCase{1, twoTo(1075), 0.0}, DoubleCase{1, twoTo(1075) - 1, kMinSub},
        DoubleCase{1, twoTo(1022), std::numeric_limits<double>::min()}));

}  // namespace
}  // namespace quillmark
