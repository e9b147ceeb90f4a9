// The inline calculator's arithmetic: result texts of typed expressions, by table, and the
// parser's reasons for refusing malformed ones.
#include "calculators/proportion/expression_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace quillmark;

namespace {

struct EvalCase {
    const char* input;
    const char* result;
};

void PrintTo(const EvalCase& c, std::ostream* os) {
    *os << '"' << c.input << "\" -> " << c.result;
}

class EvaluateExpressionTest : public ::testing::TestWithParam<EvalCase> {};

TEST_P(EvaluateExpressionTest, GivesTheResultText) {
    EXPECT_EQ(evaluateExpression(GetParam().input), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, EvaluateExpressionTest,
                         ::testing::Values(EvalCase{"54+52+69*5/8", "149.125"},
                                           EvalCase{"5-5", "0"}, EvalCase{"1/3", "0.333333"},
                                           EvalCase{"2/3", "0.666667"}, EvalCase{"10/4", "2.5"},
                                           EvalCase{"6/2", "3"}, EvalCase{"10-3-2", "5"},
                                           EvalCase{"2+3*4", "14"}, EvalCase{"(2+3)*4", "20"},
                                           EvalCase{"((1+2))*(3)", "9"}, EvalCase{"100/8/5", "2.5"},
                                           EvalCase{"1-7", "-6"}, EvalCase{"0.1+0.2", "0.3"}));

INSTANTIATE_TEST_SUITE_P(PowersSignsRemainders, EvaluateExpressionTest,
                         ::testing::Values(EvalCase{"2**3**2", "512"}, EvalCase{"-2**2", "4"},
                                           EvalCase{"2**-1", "0.5"}, EvalCase{"2*-3", "-6"},
                                           EvalCase{"--3", "3"}, EvalCase{"5--3", "8"},
                                           EvalCase{"+7", "7"}, EvalCase{"2**0", "1"},
                                           EvalCase{"1**0.5", "1"}, EvalCase{"2*3**2", "18"},
                                           EvalCase{"7%3", "1"}, EvalCase{"-7%3", "-1"},
                                           EvalCase{"7.5%2", "1.5"}, EvalCase{"10%4*3", "6"}));

INSTANTIATE_TEST_SUITE_P(
    DigitsAndSigns, EvaluateExpressionTest,
    ::testing::Values(EvalCase{"১২+৩", "15"}, EvalCase{"3×4÷2", "6"}, EvalCase{"5\u22122", "3"},
                      EvalCase{"১.৫×২", "3"}, EvalCase{".5+5.", "5.5"}, EvalCase{"2 + 3", "5"},
                      EvalCase{"\t2\n*\r3 ", "6"}, EvalCase{"", "0"}, EvalCase{"   ", "0"},
                      EvalCase{"\n\t", "0"},
                      // Blank in any script: no-break, ideographic and em spaces, a byte-order
                      // mark.
                      EvalCase{"\u00A0", "0"}, EvalCase{"\u3000 \u2003", "0"},
                      EvalCase{"\uFEFF\n", "0"},
                      // A result that rounds to nothing at six decimals is zero, never "-0".
                      EvalCase{"0.3-0.1-0.2", "0"}, EvalCase{"-0", "0"}, EvalCase{"0.0000004", "0"},
                      EvalCase{"0.0000006", "0.000001"}));

INSTANTIATE_TEST_SUITE_P(Errors, EvaluateExpressionTest,
                         ::testing::Values(EvalCase{"5%0", "Error"}, EvalCase{"1/0", "Error"},
                                           EvalCase{"0/0", "Error"}, EvalCase{"(-8)**0.5", "Error"},
                                           EvalCase{"(2+3", "Error"}, EvalCase{"2+", "Error"},
                                           EvalCase{"2(3)", "Error"}, EvalCase{"(2)(3)", "Error"},
                                           EvalCase{"1e5", "Error"}, EvalCase{"pi", "Error"},
                                           EvalCase{"x+1", "Error"}, EvalCase{"2,5", "Error"},
                                           EvalCase{"১২।৫", "Error"}, EvalCase{"1.2.3", "Error"},
                                           EvalCase{"1 2", "Error"}, EvalCase{"2***3", "Error"},
                                           EvalCase{"2*/3", "Error"}, EvalCase{")", "Error"},
                                           EvalCase{"()", "Error"}, EvalCase{".", "Error"},
                                           EvalCase{"2)", "Error"}, EvalCase{"10**400", "Error"},
                                           EvalCase{"2=3", "Error"}, EvalCase{"২ ও ৩", "Error"}));

TEST(EvaluateExpressionTest, LargeResultsUseTheExponentForm) {
    EXPECT_EQ(evaluateExpression("10**21"), "1e+21");
    EXPECT_EQ(evaluateExpression("-(10**22)"), "-1e+22");
    EXPECT_EQ(evaluateExpression("10**20"), "100000000000000000000");
}

TEST(EvaluateExpressionTest, OverlongNumbersOverflowOrVanish) {
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(evaluateExpression(huge), "Error");
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(evaluateExpression(tiny + "+2"), "2");
}

TEST(EvaluateExpressionTest, AbsurdlyDeepNestingIsAnErrorNotACrash) {
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(evaluateExpression(deep), "Error");
    const std::string signs = std::string(100000, '-') + "1";
    EXPECT_EQ(evaluateExpression(signs), "Error");
    // Ordinary nesting stays well within the limit.
    EXPECT_EQ(evaluateExpression(std::string(60, '(') + "4" + std::string(60, ')') + "/2"), "2");
}

TEST(ParseExpressionValueTest, GivesTheRawValueIncludingNonFiniteOnes) {
    ASSERT_TRUE(parseExpressionValue("1/0").has_value());
    EXPECT_TRUE(std::isinf(*parseExpressionValue("1/0")));
    ASSERT_TRUE(parseExpressionValue("5%0").has_value());
    EXPECT_TRUE(std::isnan(*parseExpressionValue("5%0")));
    EXPECT_DOUBLE_EQ(*parseExpressionValue("1/3"), 1.0 / 3.0);
    EXPECT_FALSE(parseExpressionValue("").has_value());
    EXPECT_FALSE(parseExpressionValue("2 2").has_value());
}

struct FormatErrorCase {
    const char* source;
    const char* message;
};

class ExpressionParserErrorTest : public ::testing::TestWithParam<FormatErrorCase> {};

TEST_P(ExpressionParserErrorTest, NamesTheFault) {
    ExpressionParser parser(GetParam().source);
    try {
        parser.parseSum();
        FAIL() << "parsed " << GetParam().source;
    } catch (const ExpressionFormatError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExpressionParserErrorTest,
                         ::testing::Values(FormatErrorCase{"2***3", "number expected"},
                                           FormatErrorCase{"(2+3", "missing )"},
                                           FormatErrorCase{"2+", "number expected"},
                                           FormatErrorCase{"*3", "number expected"}));

TEST(ExpressionParserTest, StopsAtTheFirstTokenItCannotUse) {
    ExpressionParser parser("2+3 )");
    EXPECT_EQ(parser.parseSum(), 5.0);
    parser.skipSpaces();
    EXPECT_EQ(parser.position(), 4u);
    EXPECT_TRUE(parser.peek(")"));
    EXPECT_FALSE(parser.accept("("));
    EXPECT_TRUE(parser.accept(")"));
    EXPECT_TRUE(parser.atEnd());
}

}  // namespace
