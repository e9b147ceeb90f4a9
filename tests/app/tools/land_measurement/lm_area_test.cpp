// The area worked out part by part: Heron's triangles with their account lines, the two
// quadrilateral formulas, curved sides, refusals, colours, and the rounding and number texts.
#include "tools/land_measurement/lm_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/land_measurement/lm_keys.h"

using namespace quillmark::landmeasure;

namespace {

using Lengths = std::map<std::string, double>;

// Passes an empty formula key, so the area comes from the listed triangles. Corner numbers run
// from 0 to n - 1, and a triangle's edge is looked up as a side or as a diagonal.
LandAreaOutcome triangles(const Lengths& sides, const Lengths& diagonals, int n,
                          std::vector<Triangle> inUse,
                          const std::map<int, LandCurveMeasurement>& curves = {}) {
    return computeLandArea(curves, diagonals, {}, {}, n, "", sides, inUse);
}

// The opposite path: a formula key with four sides, and neither diagonals nor triangles.
LandAreaOutcome formula(std::string_view key, double a, double b, double c, double d) {
    return computeLandArea({}, {}, {}, {}, 4, key,
                           {{"side_0", a}, {"side_1", b}, {"side_2", c}, {"side_3", d}}, {});
}

}  // namespace

// The sides 3, 4 and 5 give s = 6 and √(6 × 3 × 2 × 1) = 6, so every figure in the account lines
// can be checked by hand.
TEST(LandArea, HeronTriangleWithItsAccount) {
    const auto outcome =
        triangles({{"side_0", 3}, {"side_1", 4}}, {{"diag_0_2", 5}}, 4, {{0, 1, 2}});
    ASSERT_TRUE(outcome.result) << outcome.message;
    EXPECT_DOUBLE_EQ(outcome.result->area, 6);
    const auto& steps = outcome.result->steps;
    // The order is a heading, the sentence with the number of triangles, one step per triangle and
    // the total.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].kind, LandStepKind::header);
    EXPECT_EQ(steps[0].title, "▶ মূল বহুভুজ ক্ষেত্রফল নির্ণয়:");
    EXPECT_EQ(steps[1].title, "জমিটিকে ১ টি ত্রিভুজে ভাগ করা হয়েছে।");
    const LandStep& t = steps[2];
    EXPECT_EQ(t.kind, LandStepKind::triangle);
    EXPECT_EQ(t.title, "ত্রিভুজ ১ এর হিসাব:");
    ASSERT_EQ(t.lines.size(), 5u);
    EXPECT_EQ(t.lines[0], "✓ জানা বাহু: a=৩.০০, b=৪.০০, কর্ণ (ac)=৫.০০ ফুট");
    EXPECT_EQ(t.lines[1], "✓ অর্ধপরিসীমা (s) = (a + b + কর্ণ (ac)) ÷ ২");
    EXPECT_EQ(t.lines[2], "✓ s = (৩.০০ + ৪.০০ + ৫.০০) ÷ ২ = ৬.০০ ফুট");
    EXPECT_EQ(t.lines[3], "✓ ক্ষেত্রফল = √(s × (s-a) × (s-b) × (s-কর্ণ (ac)))");
    EXPECT_EQ(t.lines[4], "✓ Area = √(৬.০০ × ৩.০০ × ২.০০ × ১.০০)");
    EXPECT_EQ(t.result, "▶ ফলাফল = ৬.০০০ বর্গফুট।");
    EXPECT_EQ(t.color, 0xFFEF4444u);
    // The index counts from 0, while the title numbers the same triangle from 1.
    EXPECT_EQ(t.partIndex, 0);
    EXPECT_EQ(t.corners, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(steps[3].kind, LandStepKind::total);
    EXPECT_EQ(steps[3].title, "সর্বমোট ক্ষেত্রফল:");
    EXPECT_EQ(steps[3].result, "৬.০০০ বর্গফুট");
}

// With 2 + 3 = 5 the triangle is flat, and that is refused just like one that cannot close. The
// range offered for the third line runs from 3 - 2 = 1 to 2 + 3 = 5, and both ends are flat
// triangles themselves.
TEST(LandArea, ImpossibleTriangleNamesTheRangeOfItsThirdLine) {
    const auto outcome =
        triangles({{"side_0", 2}, {"side_1", 3}}, {{"diag_0_2", 5}}, 4, {{0, 1, 2}});
    ASSERT_FALSE(outcome.result);
    ASSERT_TRUE(outcome.geometryIssue);
    const LandGeometryIssue& issue = *outcome.geometryIssue;
    EXPECT_EQ(issue.partNumber, 1);
    EXPECT_EQ(issue.title(), "ত্রিভুজ ১ গঠন করা সম্ভব নয়!");
    EXPECT_EQ(issue.solution(), "রেখা কর্ণ (ac) এর মান ১.০ থেকে ৫.০ ফুটের মধ্যে হতে হবে।");
    ASSERT_EQ(issue.rows().size(), 3u);
    EXPECT_EQ(issue.rows()[2].first, "৩. রেখা কর্ণ (ac)");
    EXPECT_EQ(issue.rows()[2].second, "৫.০০ ফুট");
    // The full message joins the title, the explanation, the three measured lines and the solution
    // with line breaks.
    EXPECT_EQ(outcome.message,
              "ত্রিভুজ ১ গঠন করা সম্ভব নয়!\nপরিমাপগুলো জ্যামিতিকভাবে সঠিক নয়।\n"
              "১. রেখা a: ২.০০ ফুট\n২. রেখা b: ৩.০০ ফুট\n৩. রেখা কর্ণ (ac): ৫.০০ ফুট\n"
              "সম্ভাব্য সমাধান:\nরেখা কর্ণ (ac) এর মান ১.০ থেকে ৫.০ ফুটের মধ্যে হতে হবে।");
    // A missing length is an empty box, not a geometry issue.
    const auto missing = triangles({{"side_0", 3}, {"side_1", 4}}, {}, 4, {{0, 1, 2}});
    EXPECT_EQ(missing.message, kFillAllBoxes);
    EXPECT_FALSE(missing.geometryIssue);
}

TEST(LandArea, QuadrilateralFormulas) {
    struct Case {
        const char* key;
        double a, b, c, d, area;
        const char* title;
    };
    // For the sides 10, 20, 30 and 40 the average method gives (10 + 30) / 2 × (20 + 40) / 2 =
    // 600. Brahmagupta's formula has s = 50 and gives √(40 × 30 × 20 × 10), about 489.9. On the
    // square both agree.
    for (const Case& c :
         {Case{"average", 100, 100, 100, 100, 10000, "চতুর্ভুজ ১ — গড় (আনুমানিক):"},
          Case{"brahmagupta", 100, 100, 100, 100, 10000, "চতুর্ভুজ ১ — ব্রহ্মগুপ্ত:"},
          Case{"average", 10, 20, 30, 40, 20 * 30, "চতুর্ভুজ ১ — গড় (আনুমানিক):"},
          Case{"brahmagupta", 10, 20, 30, 40, std::sqrt(240000.0), "চতুর্ভুজ ১ — ব্রহ্মগুপ্ত:"}}) {
        const auto outcome = formula(c.key, c.a, c.b, c.c, c.d);
        ASSERT_TRUE(outcome.result) << outcome.message;
        EXPECT_NEAR(outcome.result->area, c.area, 1e-9) << c.key;
        // The formula step follows the heading directly; there is no sentence with a triangle
        // count in between.
        const LandStep& quad = outcome.result->steps[1];
        EXPECT_EQ(quad.kind, LandStepKind::quad);
        EXPECT_EQ(quad.title, c.title);
        EXPECT_FALSE(quad.color);
        EXPECT_EQ(quad.corners, (std::vector<int>{0, 1, 2, 3}));
    }
    // A whole area is written without decimals and without digit grouping, unlike the three
    // decimals of a triangle step.
    EXPECT_EQ(formula("average", 100, 100, 100, 100).result->steps[1].result, "১০০০০ বর্গফুট।");
    // The side of 30 equals the other three together, so the shape is flat and is refused.
    EXPECT_EQ(formula("average", 10, 10, 10, 30).message, kHybridQuadInvalid);
    // A length of zero counts as missing, not as an invalid shape; a side left out of the map
    // gives the same message below.
    EXPECT_EQ(formula("brahmagupta", 10, 0, 10, 10).message, kHybridLengthMissing);
    const auto noFourth = computeLandArea({}, {}, {}, {}, 4, "average",
                                          {{"side_0", 1}, {"side_1", 1}, {"side_2", 1}}, {});
    EXPECT_EQ(noFourth.message, kHybridLengthMissing);
}

TEST(LandArea, CurvedSidesAddOrSubtractTheirSegment) {
    const Lengths sides{{"side_0", 100}, {"side_1", 100}, {"side_2", 100}};
    // The straight triangle is the baseline: each curve is judged by the difference it makes and
    // not by the total.
    const auto straight = triangles(sides, {}, 3, {{0, 1, 2}});
    ASSERT_TRUE(straight.result);
    struct Case {
        bool isArc, inward;
        double height, change;
        const char* applied;
    };
    // The chord is side 0 with length 100. A height of 6 gives 2/3 × 100 × 6 = 400. In the arc
    // case the height of 50 is half the chord, so the segment is a half circle of radius 50 and
    // area π × 2500 / 2.
    for (const Case& c :
         {Case{false, false, 6, 400, "✓ প্রয়োগ: মূল ক্ষেত্রফলের সঙ্গে যোগ"},
          Case{false, true, 6, -400, "✓ প্রয়োগ: মূল ক্ষেত্রফল থেকে বাদ"},
          Case{true, false, 50, std::numbers::pi * 2500 / 2, "✓ প্রয়োগ: মূল ক্ষেত্রফলের সঙ্গে যোগ"}}) {
        const auto bent =
            triangles(sides, {}, 3, {{0, 1, 2}}, {{0, {c.height, c.isArc, c.inward}}});
        ASSERT_TRUE(bent.result);
        EXPECT_NEAR(bent.result->area - straight.result->area, c.change, 1e-6);
        const auto& steps = bent.result->steps;
        // Heading, count and triangle come first, then the heading for curves, the curve and the
        // total.
        ASSERT_EQ(steps.size(), 6u);
        EXPECT_EQ(steps[3].title, "▶ বাঁকা অংশের ক্ষেত্রফল নির্ণয়:");
        const LandStep& curve = steps[4];
        EXPECT_EQ(curve.kind, LandStepKind::curve);
        EXPECT_EQ(curve.title, "বাঁকা অংশ ab:");
        EXPECT_EQ(curve.lines.back(), c.applied);
        // The step holds the size of the segment without a sign; whether it was added or taken
        // away is told by the last line of the account.
        EXPECT_NEAR(*curve.value, std::fabs(c.change), 1e-6);
        EXPECT_EQ(curve.color, 0xFF3B82F6u);  // after the one triangle
    }
    // A curve without height or chord is skipped and takes no colour.
    const auto flat =
        triangles(sides, {}, 3, {{0, 1, 2}}, {{1, {0, false, false}}, {2, {5, false, false}}});
    ASSERT_TRUE(flat.result);
    ASSERT_EQ(flat.result->steps.size(), 6u);
    // The part index is the number of the side, 2, and not the position among the curves that were
    // counted.
    EXPECT_EQ(flat.result->steps[4].partIndex, 2);
    EXPECT_EQ(flat.result->steps[4].title, "বাঁকা অংশ ca:");
    EXPECT_EQ(flat.result->steps[4].color, 0xFF3B82F6u);
}

TEST(LandArea, PartColoursRepeatAfterEleven) {
    // A fan of twelve equilateral triangles: every length 10.
    const int n = 14;
    // Corner 0 is joined to corners 2 to 12, which gives 11 diagonals and, with j from 1 to 12,
    // the 12 triangles. The first triangle uses side_0 and the last one side_13.
    Lengths sides, diagonals;
    for (int i = 0; i < n; ++i) sides[sideKey(i)] = 10;
    for (int j = 2; j < n - 1; ++j) diagonals[diagonalKey(0, j)] = 10;
    std::vector<Triangle> fan;
    for (int j = 1; j <= n - 2; ++j) fan.push_back({0, j, j + 1});
    const auto outcome = triangles(sides, diagonals, n, fan, {{3, {2, false, false}}});
    ASSERT_TRUE(outcome.result) << outcome.message;
    const auto& steps = outcome.result->steps;
    // Two steps precede the triangles, so triangle k, counted from 0, sits at 2 + k.
    EXPECT_EQ(steps[2 + 10].color, 0xFF6366F1u);  // the eleventh
    EXPECT_EQ(steps[2 + 11].color, 0xFFEF4444u);  // the twelfth starts again
    // The twelve triangles fill steps 2 to 13 and the curve heading is step 14. The curve is
    // coloured part number 12 counted from 0, and 12 mod 11 = 1 gives the second colour.
    EXPECT_EQ(steps[2 + 13].color, 0xFF3B82F6u);  // the curve continues after twelve triangles

    const Lengths three{
        {"side_0", 10}, {"side_1", 10}, {"side_2", 10}, {"side_3", 10}, {"side_4", 10}};
    const auto pentagon = triangles(three, {{"diag_0_2", 10}, {"diag_0_3", 10}}, 5,
                                    {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, {{1, {1, false, false}}});
    ASSERT_TRUE(pentagon.result);
    // Three triangles use the first three colours, so the curve at step 6 takes the fourth.
    EXPECT_EQ(pentagon.result->steps[6].color, 0xFF8B5CF6u);
}

TEST(LandArea, RoundingAndNumberTexts) {
    // The nearest double to 1.005 lies slightly below it, so plain scaling could drop the half.
    // The rounding has to follow the decimal value as it is written.
    EXPECT_EQ(roundToDecimals(2, 1.005), 1.01);
    // Halves move away from zero for negative values too.
    EXPECT_EQ(roundToDecimals(3, -2.0005), -2.001);
    EXPECT_EQ(roundToDecimals(2, 2.675), 2.68);
    EXPECT_EQ(roundToDecimals(0, 2.5), 3);
    EXPECT_TRUE(std::isnan(roundToDecimals(2, std::nan(""))));
    // Scaling 1e308 by 100 would overflow to infinity; the value has to come back unchanged.
    EXPECT_EQ(roundToDecimals(2, 1e308), 1e308);

    EXPECT_EQ(formatFixedDecimals(3, 1234567.8915, ","), "1,234,567.892");
    EXPECT_EQ(toBengaliDigits(formatFixedDecimals(3, 1234567.8915, ",")), "১,২৩৪,৫৬৭.৮৯২");
    // A negative value that rounds to zero loses its sign.
    EXPECT_EQ(formatFixedDecimals(3, -0.0004), "0.000");
    EXPECT_EQ(formatFixedDecimals(2, -1234.5, ","), "-1,234.50");
    // Rounding carries into a new leading digit, and without a separator the thousands are not
    // grouped.
    EXPECT_EQ(formatFixedDecimals(1, 999.96), "1000.0");
    // With no decimals there is no decimal point either.
    EXPECT_EQ(formatFixedDecimals(0, 123456.0, ","), "123,456");

    EXPECT_EQ(compactNumberText(1234.5), "1234.5");
    EXPECT_EQ(compactNumberText(100), "100");
    EXPECT_EQ(compactNumberText(0), "0");
    EXPECT_EQ(compactNumberText(std::nan("")), "NAN");
    EXPECT_EQ(compactNumberText(-INFINITY), "-INF");
    // Fourteen significant digits are kept.
    EXPECT_EQ(compactNumberText(1.0 / 3), "0.33333333333333");
    // The exponent form keeps all fourteen digits, zeros included, while the plain form above
    // drops trailing zeros.
    EXPECT_EQ(compactNumberText(1e20), "1.0000000000000E+20");
    EXPECT_EQ(compactNumberText(1.5e-7), "1.5000000000000E-7");

    EXPECT_EQ(precisionText(123.456, 4), "123.5");
    EXPECT_EQ(precisionText(0.0000001234, 3), "1.23e-7");
    EXPECT_EQ(precisionText(1234567, 3), "1.23e+6");
    // Rounding 99.99 to three digits carries to 100, which still fits in three digits, so no
    // exponent appears.
    EXPECT_EQ(precisionText(99.99, 3), "100");
    EXPECT_EQ(precisionText(INFINITY, 3), "Infinity");
    // Digit counts of 0 and 22 are refused by throwing, not moved into the range.
    EXPECT_THROW(precisionText(1, 0), std::out_of_range);
    EXPECT_THROW(precisionText(1, 22), std::out_of_range);
}

// Significant digits are cut as the program writes every number: an exact half of the last kept
// digit goes up (away from zero), where printf would go to the even digit.
TEST(LandAreaText, PrecisionTextRoundsExactHalvesUp) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // The halves used here are exact in binary, so they are true ties. 9.5 to one digit becomes
    // 10, which needs two digits and so turns into 1e+1. 0.000001 is still written plainly, 1e-7
    // is not, and negative zero loses its sign.
    for (const Case& c : {Case{2.5, 1, "3"}, Case{-2.5, 1, "-3"}, Case{0.125, 2, "0.13"},
                          Case{9.5, 1, "1e+1"}, Case{12345678901234.5, 14, "12345678901235"},
                          Case{0.375, 2, "0.38"}, Case{0.000001, 2, "0.0000010"},
                          Case{1e-7, 2, "1.0e-7"}, Case{0, 3, "0.00"}, Case{-0.0, 1, "0"},
                          Case{2.4999, 1, "2"}}) {
        EXPECT_EQ(precisionText(c.value, c.digits), c.text) << c.value << " to " << c.digits;
    }
    // The compact text keeps fourteen digits by the same rule, so the half goes up here too.
    EXPECT_EQ(compactNumberText(12345678901234.5), "12345678901235");
}
