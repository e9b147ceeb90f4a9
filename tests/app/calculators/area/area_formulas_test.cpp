// The area formulas by shape: forward areas with their steps, reverse solutions for one unknown
// length, every refusal, and reading the typed field texts.
#include "calculators/area/area_formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "calculators/area/area_shapes.h"

using namespace quillmark::area;

namespace {

// Sixteen significant digits are enough to give the double nearest to pi, so expectations such as
// kPi * 100 hold within the 1e-9 tolerances below. Standard C++ does not define M_PI.
constexpr double kPi = 3.141592653589793;

// A length that is left out of the pairs is simply absent from the map, which is how the cases
// express an empty field. An explicit zero stays in the map as an entry, and one refusal case
// relies on that. A repeated key keeps its last value, because the loop assigns through
// operator[].
AreaInputValues valuesOf(std::initializer_list<std::pair<const char*, double>> pairs) {
    AreaInputValues values;
    for (const auto& [key, value] : pairs) values[QString::fromLatin1(key)] = value;
    return values;
}

// The expected Bengali texts must go through fromUtf8. fromLatin1, which is enough for the ASCII
// shape and field keys, would turn each byte of a Bengali letter into a character of its own and
// no comparison would match. The literals must therefore reach the compiler and the binary as
// UTF-8.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The message an evaluation refuses with, or the empty text when it succeeds.
QString refusal(const char* shape, const AreaInputValues& values, std::optional<double> wanted) {
    // The computed result is dropped, since only the refusal matters here. AreaCalcError is the
    // one type caught, so any other exception leaves the helper and GoogleTest reports the running
    // test as failed instead of comparing a text.
    try {
        computeShapeArea(QString::fromLatin1(shape), values, wanted);
    } catch (const AreaCalcError& error) {
        return error.message();
    }
    return QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Forward areas

struct ForwardCase {
    const char* shape;
    AreaInputValues values;
    double area;
    // The exact number of steps, so a step added to or removed from a shape's explanation fails
    // its case even when the area is still right.
    int stepCount;
    // The whole last step, with its unit and closing mark. Lengths and areas appear in Western
    // digits with two decimals, while fixed numbers in the sentence, such as the divisor ২, are
    // Bengali.
    const char* lastStep;
};

// The fixture holds no state; it only ties ForwardCase to TEST_P. GoogleTest names the runs by
// position in the value list, so a case inserted in the middle renumbers those after it.
class ForwardAreaTest : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(ForwardAreaTest, GivesTheAreaWithItsSteps) {
    const ForwardCase& c = GetParam();
    // The empty braces pass no wanted area, which asks for a forward calculation.
    const ShapeAreaResult result = computeShapeArea(QString::fromLatin1(c.shape), c.values, {});
    // The tolerance is relative for areas above 1 and absolute below that. For the rectangle of
    // 2178 it allows about 2.2e-6, where a fixed 1e-9 would leave far less room for rounding.
    EXPECT_NEAR(result.area, c.area, 1e-9 * std::max(1.0, c.area));
    EXPECT_TRUE(result.solved.empty());
    // This has to be an ASSERT: it leaves the test on a mismatch, so last() is never reached with
    // an empty list, which Qt does not allow.
    ASSERT_EQ(result.steps.size(), c.stepCount);
    EXPECT_EQ(result.steps.last(), u(c.lastStep));
}

// Sides and diagonals are picked so that the triangles have whole areas. The hexagon splits into
// a-b-d1 (3, 4, 5), d1-c-d2 (5, 12, 13), d2-d-d3 (13, 5, 12) and d3-e-f (12, 5, 13), giving 6 + 30
// + 30 + 30 = 96. Its six steps are an opening sentence, four parts and the total; the pentagon
// has one part less. The ellipse takes full axes, not half ones: 10 and 6 give pi × 5 × 3.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ForwardAreaTest,
    ::testing::Values(
        ForwardCase{"rectangle", valuesOf({{"l", 66}, {"w", 33}}), 2178, 3,
                    "66.00 × 33.00 = 2178.00 বর্গফুট।"},
        ForwardCase{"square", valuesOf({{"a", 10}}), 100, 3, "10.00 × 10.00 = 100.00 বর্গফুট।"},
        ForwardCase{"triangle", valuesOf({{"a", 3}, {"b", 4}, {"c", 5}}), 6, 4,
                    "ক্ষেত্রফল = 6.00 বর্গফুট।"},
        ForwardCase{"right_triangle", valuesOf({{"b", 6}, {"h", 4}}), 12, 3,
                    "6.00 × 4.00 ÷ ২ = 12.00 বর্গফুট।"},
        // Two 3-4-5 triangles on the diagonal.
        ForwardCase{"quadrilateral",
                    valuesOf({{"a", 3}, {"b", 4}, {"c", 3}, {"d", 4}, {"diag", 5}}), 12, 4,
                    "যোগ করে মোট 12.00 বর্গফুট।"},
        ForwardCase{"trapezoid", valuesOf({{"a", 10}, {"b", 20}, {"h", 5}}), 75, 3,
                    "= 75.00 বর্গফুট।"},
        ForwardCase{"right_trapezoid", valuesOf({{"a", 10}, {"b", 20}, {"h", 5}}), 75, 3,
                    "= 75.00 বর্গফুট।"},
        ForwardCase{"parallelogram", valuesOf({{"b", 7}, {"h", 3}}), 21, 2,
                    "ক্ষেত্রফল = ভূমি × উচ্চতা = 21.00 বর্গফুট।"},
        ForwardCase{"rhombus", valuesOf({{"d1", 10}, {"d2", 6}}), 30, 2,
                    "ক্ষেত্রফল = দুই কর্ণের গুণফল ÷ ২ = 30.00 বর্গফুট।"},
        ForwardCase{"ellipse", valuesOf({{"l", 10}, {"w", 6}}), kPi * 15, 3, "= 47.12 বর্গফুট।"},
        ForwardCase{"circle", valuesOf({{"r", 10}}), kPi * 100, 3, "= 314.16 বর্গফুট।"},
        ForwardCase{"semicircle", valuesOf({{"r", 10}}), kPi * 50, 3, "= 157.08 বর্গফুট।"},
        // A chord of 10 with an arc height of 5 is a half circle of radius 5.
        ForwardCase{"circular_segment", valuesOf({{"c", 10}, {"h", 5}}), kPi * 12.5, 3,
                    "ক্ষেত্রফল = 39.27 বর্গফুট।"},
        // Triangles 3-4-5, 5-12-13 and 13-5-12.
        ForwardCase{
            "pentagon",
            valuesOf({{"a", 3}, {"b", 4}, {"c", 12}, {"d", 5}, {"e", 12}, {"d1", 5}, {"d2", 13}}),
            66, 5, "সব অংশ যোগ করে মোট 66.00 বর্গফুট।"},
        ForwardCase{"hexagon",
                    valuesOf({{"a", 3},
                              {"b", 4},
                              {"c", 12},
                              {"d", 5},
                              {"e", 5},
                              {"f", 13},
                              {"d1", 5},
                              {"d2", 13},
                              {"d3", 12}}),
                    96, 6, "সব অংশ যোগ করে মোট 96.00 বর্গফুট।"}));

// Half of 3 + 4 + 5 is 6, and the area of this triangle is also 6. The number alone therefore
// cannot tell the two apart, and the test compares the full sentence of the half perimeter step.
TEST(AreaFormulas, TriangleStepsNameTheSidesAndTheHalfPerimeter) {
    const auto result =
        computeShapeArea(u("triangle"), valuesOf({{"a", 3}, {"b", 4}, {"c", 5}}), {});
    EXPECT_EQ(result.steps.at(0), u("তিন বাহু 3.00, 4.00 ও 5.00 ফুট।"));
    EXPECT_EQ(result.steps.at(1), u("তিন বাহু যোগ করে অর্ধেক করলে হয় 6.00।"));
}

// Step 0 announces the split, so part n stands at index n and the total follows at index 5. Both
// the count of parts and the part numbers use Bengali digits, while the areas beside them keep
// Western ones.
TEST(AreaFormulas, HexagonNumbersItsFourPartsInBengali) {
    const auto result = computeShapeArea(u("hexagon"),
                                         valuesOf({{"a", 3},
                                                   {"b", 4},
                                                   {"c", 12},
                                                   {"d", 5},
                                                   {"e", 5},
                                                   {"f", 13},
                                                   {"d1", 5},
                                                   {"d2", 13},
                                                   {"d3", 12}}),
                                         {});
    EXPECT_EQ(result.steps.at(0), u("কর্ণগুলো জমিটিকে ৪টি তিন-কোণা অংশে ভাগ করে।"));
    EXPECT_EQ(result.steps.at(1), u("১ নম্বর অংশ = 6.00 বর্গফুট।"));
    EXPECT_EQ(result.steps.at(2), u("২ নম্বর অংশ = 30.00 বর্গফুট।"));
    EXPECT_EQ(result.steps.at(4), u("৪ নম্বর অংশ = 30.00 বর্গফুট।"));
}

// With all three lengths known there is nothing to solve, so the area comes from them, (10 + 20) ÷
// 2 × 5 = 75, and the 999 has no effect. The right trapezoid differs: with its slanted side filled
// in as well, a wanted area leads to a refusal, as the refusal cases show.
TEST(AreaFormulas, AFilledShapeCalculatesForwardAndIgnoresTheWantedArea) {
    const auto result =
        computeShapeArea(u("trapezoid"), valuesOf({{"a", 10}, {"b", 20}, {"h", 5}}), 999.0);
    EXPECT_DOUBLE_EQ(result.area, 75.0);
    EXPECT_TRUE(result.solved.empty());
}

TEST(AreaFormulas, AnArcHigherThanHalfTheChordIsTheLargerPartOfItsCircle) {
    // Chord 10 and arc height 10 lie on a circle of radius 6.25; the other side of the chord
    // (arc height 2.5) is the smaller part, and the two together fill the circle.
    const double larger = circularSegmentArea(10, 10);
    // The radius follows from half the chord and the height as (5² + h²) ÷ 2h. Heights 10 and 2.5
    // both give 6.25, and they add up to the diameter 12.5, which makes them the two sides of one
    // chord.
    const double smaller = circularSegmentArea(10, 2.5);
    // Both segments share chord and radius, so a formula built on those two alone would return the
    // same area twice. This line fails unless the height decides which side of the chord is
    // measured.
    EXPECT_GT(larger, smaller);
    EXPECT_NEAR(larger + smaller, kPi * 6.25 * 6.25, 1e-9);
    // The area keeps growing with the arc height past the half circle.
    EXPECT_GT(circularSegmentArea(10, 5.5), circularSegmentArea(10, 5.0));
}

// ---------------------------------------------------------------------------------------------
// Reverse: the one unknown length

struct ReverseCase {
    const char* shape;
    AreaInputValues values;
    // A plain double, unlike the optional in the refusal cases, because a reverse calculation
    // cannot run without a wanted area.
    double wanted;
    // Expected names and values in the order the result lists them, since the test compares by
    // index. There is usually one entry. A right trapezoid known by height and slanted side has
    // two, the upper side before the lower.
    std::vector<std::pair<const char*, double>> solved;
    // 1e-9 suits most cases. The arc heights get 1e-6, and the chord 73.93 gets 0.005 because that
    // expectation is itself rounded to two decimals.
    double tolerance;
};

class ReverseLengthTest : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseLengthTest, SolvesTheEmptyLengthAndKeepsTheWantedArea) {
    const ReverseCase& c = GetParam();
    const ShapeAreaResult result =
        computeShapeArea(QString::fromLatin1(c.shape), c.values, c.wanted);
    // EXPECT_DOUBLE_EQ allows a difference of four units in the last place. The result must
    // therefore carry the wanted area itself; an area recomputed from a length known only to about
    // 1e-6 could miss it.
    EXPECT_DOUBLE_EQ(result.area, c.wanted);
    EXPECT_FALSE(result.steps.isEmpty());
    // Stops the test on a length mismatch, so the loop below cannot index past the end of
    // result.solved.
    ASSERT_EQ(result.solved.size(), c.solved.size());
    for (std::size_t i = 0; i < c.solved.size(); ++i) {
        EXPECT_EQ(result.solved[i].name, u(c.solved[i].first));
        EXPECT_NEAR(result.solved[i].value, c.solved[i].second, c.tolerance);
    }
}

// Two sides p, q and an area S fit two third sides: p² + q² ± 2√(p²q² − 4S²). The cases expect the
// shorter. In the quadrilateral without a, 4 and 5 with area 6 give 41 ± 32, so 9 and the side 3,
// not √73. For the right trapezoid with h 20 and s 25, the sides differ by √(625 − 400) = 15 and
// sum to 2 × 600 ÷ 20 = 60, hence 22.5 and 37.5. Where both parallel sides are known, the slanted
// side 7 has no influence on the height.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ReverseLengthTest,
    ::testing::Values(
        ReverseCase{"rectangle", valuesOf({{"w", 33}}), 2178, {{"দৈর্ঘ্য", 66}}, 1e-9},
        ReverseCase{"rectangle", valuesOf({{"l", 66}}), 2178, {{"প্রস্থ", 33}}, 1e-9},
        ReverseCase{"square", {}, 100, {{"বাহু", 10}}, 1e-9},
        // D = 0: the sides 3 and 4 at a right angle.
        ReverseCase{"triangle", valuesOf({{"a", 3}, {"b", 4}}), 6, {{"বাহু", 5}}, 1e-9},
        ReverseCase{"right_triangle", valuesOf({{"h", 4}}), 12, {{"ভূমি", 6}}, 1e-9},
        ReverseCase{"right_triangle", valuesOf({{"b", 6}}), 12, {{"লম্ব", 4}}, 1e-9},
        // The known half (3, 4, 5) has 6; the other 6 come from 4 and the diagonal 5.
        ReverseCase{"quadrilateral",
                    valuesOf({{"b", 4}, {"c", 3}, {"d", 4}, {"diag", 5}}),
                    12,
                    {{"অজানা বাহু", 3}},
                    1e-9},
        ReverseCase{"quadrilateral",
                    valuesOf({{"a", 3}, {"b", 4}, {"c", 3}, {"diag", 5}}),
                    12,
                    {{"অজানা বাহু", 4}},
                    1e-9},
        ReverseCase{"trapezoid", valuesOf({{"b", 20}, {"h", 5}}), 75, {{"উপরের বাহু", 10}}, 1e-9},
        ReverseCase{"trapezoid", valuesOf({{"a", 10}, {"h", 5}}), 75, {{"নিচের বাহু", 20}}, 1e-9},
        ReverseCase{"trapezoid", valuesOf({{"a", 10}, {"b", 20}}), 75, {{"লম্ব", 5}}, 1e-9},
        ReverseCase{"right_trapezoid",
                    valuesOf({{"h", 20}, {"s", 25}}),
                    600,
                    {{"উপরের বাহু", 22.5}, {"নিচের বাহু", 37.5}},
                    1e-9},
        ReverseCase{
            "right_trapezoid", valuesOf({{"b", 20}, {"h", 5}}), 75, {{"উপরের বাহু", 10}}, 1e-9},
        ReverseCase{
            "right_trapezoid", valuesOf({{"a", 10}, {"b", 20}, {"s", 7}}), 75, {{"লম্ব", 5}}, 1e-9},
        ReverseCase{"parallelogram", valuesOf({{"h", 3}}), 21, {{"ভূমি", 7}}, 1e-9},
        ReverseCase{"parallelogram", valuesOf({{"b", 7}}), 21, {{"উচ্চতা", 3}}, 1e-9},
        ReverseCase{"rhombus", valuesOf({{"d2", 6}}), 30, {{"প্রথম কর্ণ", 10}}, 1e-9},
        ReverseCase{"rhombus", valuesOf({{"d1", 10}}), 30, {{"দ্বিতীয় কর্ণ", 6}}, 1e-9},
        ReverseCase{"ellipse", valuesOf({{"w", 6}}), kPi * 15, {{"দৈর্ঘ্য", 10}}, 1e-9},
        ReverseCase{"ellipse", valuesOf({{"l", 10}}), kPi * 15, {{"প্রস্থ", 6}}, 1e-9},
        ReverseCase{"circle", {}, kPi * 100, {{"ব্যাসার্ধ", 10}}, 1e-9},
        ReverseCase{"semicircle", {}, kPi * 50, {{"ব্যাসার্ধ", 10}}, 1e-9},
        ReverseCase{"circular_segment", valuesOf({{"h", 10}}), 500, {{"সোজা বাহু", 73.93}}, 0.005},
        ReverseCase{
            "circular_segment", valuesOf({{"c", 10}}), kPi * 12.5, {{"বাঁকা উচ্চতা", 5}}, 1e-6},
        // Past the half circle the search still finds the height.
        ReverseCase{"circular_segment",
                    valuesOf({{"c", 10}}),
                    circularSegmentArea(10, 10),
                    {{"বাঁকা উচ্চতা", 10}},
                    1e-6},
        // Pentagon without d: the known triangles give 36 of 66; the last 30 come from e and d2.
        ReverseCase{"pentagon",
                    valuesOf({{"a", 3}, {"b", 4}, {"c", 12}, {"e", 12}, {"d1", 5}, {"d2", 13}}),
                    66,
                    {{"অজানা বাহু", 5}},
                    1e-9},
        ReverseCase{"pentagon",
                    valuesOf({{"b", 4}, {"c", 12}, {"d", 5}, {"e", 12}, {"d1", 5}, {"d2", 13}}),
                    66,
                    {{"অজানা বাহু", 3}},
                    1e-9},
        ReverseCase{"hexagon",
                    valuesOf({{"a", 3},
                              {"b", 4},
                              {"c", 12},
                              {"d", 5},
                              {"e", 5},
                              {"d1", 5},
                              {"d2", 13},
                              {"d3", 12}}),
                    96,
                    {{"অজানা বাহু", 13}},
                    1e-9},
        ReverseCase{"hexagon",
                    valuesOf({{"a", 3},
                              {"b", 4},
                              {"d", 5},
                              {"e", 5},
                              {"f", 13},
                              {"d1", 5},
                              {"d2", 13},
                              {"d3", 12}}),
                    96,
                    {{"অজানা বাহু", 12}},
                    1e-9}));

// A square has a single length, so the empty map together with a wanted area is a complete input,
// whereas the rectangle refuses the same combination.
TEST(AreaFormulas, SquareReverseStepShowsTheRoot) {
    const auto result = computeShapeArea(u("square"), {}, 100.0);
    EXPECT_EQ(result.steps.at(2), u("বাহু = √100.00 = 10.00 ফুট।"));
}

// ---------------------------------------------------------------------------------------------
// Refusals

struct RefusalCase {
    const char* shape;
    AreaInputValues values;
    // std::nullopt asks for the forward area and a number asks for the reverse solution. The same
    // missing length can lead to different refusals in the two directions, so many shapes appear
    // with both.
    std::optional<double> wanted;
    const char* message;
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// refusal() gives an empty text when the calculation succeeds, and no expected message is empty.
// An input that is wrongly accepted therefore fails here too.
TEST_P(RefusalTest, RefusesWithItsMessage) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(refusal(c.shape, c.values, c.wanted), u(c.message));
}

// Expected for a single triangle that is flat or does not close, and also for a quadrilateral with
// one side missing and no wanted area: a triangle without its third side has no area either.
const char* const kNoTriangle = "এই মাপগুলো দিয়ে ত্রিভুজ হয় না — মাপ আবার দেখুন।";
// The pentagon's counterpart. It is expected with and without a wanted area, because a known
// triangle that does not close (5 + 1 is less than 13) spoils the reverse solution as well.
const char* const kNoShape = "এই মাপগুলো দিয়ে আকৃতিটি হয় না — মাপ আবার দেখুন।";
// Expected where the remainder for the unknown length is zero or negative. The trapezoid with b
// 20, h 5 and area 10 would need a = 2 × 10 ÷ 5 − 20 = −16; the right trapezoid with a 20, h 5 and
// area 50 would need exactly 0. The hexagon's known triangles already make 66 of the wanted 60.
const char* const kTooSmall = "চাওয়া ক্ষেত্রফল জানা মাপগুলোর তুলনায় খুব ছোট — মাপ বা ক্ষেত্রফল আবার দেখুন।";

// When several things are missing, the expected message fixes which one is reported: the hexagon
// with only d1 and d2 lacks all its sides too, yet the diagonals are asked for first. Sides 1 and
// 1 enclose at most 0.5, at a right angle, so an area of 1 is out of reach. For the right
// trapezoid with h 20, s 25 and area 100, the sides sum to 10 but differ by 15, which puts the
// upper one at −2.5 and has a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RefusalTest,
    ::testing::Values(
        RefusalCase{"rectangle", {}, std::nullopt, "মাপ লিখুন।"},
        RefusalCase{"rectangle", {}, 100.0, "মাপ লিখুন।"},
        // Zero counts as empty.
        RefusalCase{"rectangle", valuesOf({{"l", 0}, {"w", 10}}), std::nullopt,
                    "দৈর্ঘ্য ও প্রস্থ দুটোই লিখুন।"},
        RefusalCase{"square", {}, std::nullopt, "বাহুর মাপ লিখুন।"},
        RefusalCase{"triangle", valuesOf({{"a", 3}, {"b", 4}, {"c", 7}}), std::nullopt,
                    kNoTriangle},
        RefusalCase{"triangle", valuesOf({{"a", 3}, {"b", 4}, {"c", 8}}), std::nullopt,
                    kNoTriangle},
        RefusalCase{"triangle", valuesOf({{"a", 3}, {"b", 4}}), std::nullopt,
                    "তিনটি বাহুর মাপই লিখুন।"},
        RefusalCase{"triangle", valuesOf({{"a", 3}}), 6.0, "তিনটি বাহুর মাপই লিখুন।"},
        RefusalCase{"triangle", valuesOf({{"a", 1}, {"b", 1}}), 1.0,
                    "এই দুই বাহু দিয়ে চাওয়া ক্ষেত্রফল পাওয়া সম্ভব নয়। বাহুর মাপ বা ক্ষেত্রফল বদলে দেখুন।"},
        RefusalCase{"right_triangle", valuesOf({{"b", 6}}), std::nullopt, "ভূমি ও লম্বের মাপ লিখুন।"},
        RefusalCase{"right_triangle", {}, 12.0, "ভূমি ও লম্বের মাপ লিখুন।"},
        RefusalCase{"quadrilateral", valuesOf({{"a", 3}, {"b", 4}, {"c", 3}}), 12.0,
                    "কর্ণের মাপ লাগবেই — এক কোণা থেকে উল্টো কোণা পর্যন্ত মেপে লিখুন।"},
        RefusalCase{"quadrilateral", valuesOf({{"a", 3}, {"b", 4}, {"diag", 5}}), 12.0,
                    "শুধু একটি বাহু খালি রাখা যাবে।"},
        RefusalCase{"quadrilateral", valuesOf({{"a", 3}, {"b", 4}, {"c", 3}, {"diag", 5}}),
                    std::nullopt, kNoTriangle},
        RefusalCase{"trapezoid", valuesOf({{"a", 10}, {"h", 5}}), std::nullopt,
                    "দুই সমান্তরাল বাহু ও লম্বের মাপ লিখুন।"},
        RefusalCase{"trapezoid", valuesOf({{"a", 10}}), 75.0, "দুই সমান্তরাল বাহু ও লম্বের মাপ লিখুন।"},
        RefusalCase{"right_trapezoid", valuesOf({{"a", 10}, {"b", 20}}), std::nullopt,
                    "অন্তত লম্ব ও একটি সমান্তরাল বাহুর মাপ লিখুন।"},
        RefusalCase{"right_trapezoid", valuesOf({{"h", 5}, {"s", 7}}), std::nullopt,
                    "অন্তত লম্ব ও একটি সমান্তরাল বাহুর মাপ লিখুন।"},
        RefusalCase{"right_trapezoid", valuesOf({{"a", 10}, {"h", 5}}), std::nullopt,
                    "দুই সমান্তরাল বাহুর মাপই লিখুন।"},
        RefusalCase{"right_trapezoid", valuesOf({{"h", 20}, {"s", 25}}), 100.0,
                    "চাওয়া ক্ষেত্রফল খুব ছোট — উপরের বাহু ঋণাত্মক হয়ে যাচ্ছে।"},
        RefusalCase{"right_trapezoid", valuesOf({{"a", 10}, {"b", 20}, {"h", 5}, {"s", 7}}), 75.0,
                    "অজানা বাহু বের করতে আরও কিছু মাপ লাগবে।"},
        RefusalCase{"right_trapezoid", valuesOf({{"h", 5}}), 75.0,
                    "অজানা বাহু বের করতে আরও কিছু মাপ লাগবে।"},
        RefusalCase{"parallelogram", valuesOf({{"h", 3}}), std::nullopt, "ভূমি ও উচ্চতার মাপ লিখুন।"},
        RefusalCase{"rhombus", valuesOf({{"d1", 10}}), std::nullopt, "দুটি কর্ণের মাপ লিখুন।"},
        RefusalCase{"ellipse", {}, std::nullopt, "লম্বা ও চওড়া দিকের মাপ লিখুন।"},
        RefusalCase{"circle", {}, std::nullopt, "ব্যাসার্ধের মাপ লিখুন।"},
        RefusalCase{"semicircle", {}, std::nullopt, "ব্যাসার্ধের মাপ লিখুন।"},
        RefusalCase{"circular_segment", valuesOf({{"c", 10}}), std::nullopt,
                    "সোজা বাহু ও বাঁকা উচ্চতার মাপ লিখুন।"},
        RefusalCase{"pentagon",
                    valuesOf({{"a", 3}, {"b", 4}, {"c", 12}, {"d", 5}, {"e", 12}, {"d1", 5}}),
                    std::nullopt, "২টি কর্ণের মাপই লিখুন — কর্ণ ছাড়া এই আকৃতির হিসাব হয় না।"},
        RefusalCase{"hexagon", valuesOf({{"d1", 5}, {"d2", 13}}), 96.0,
                    "৩টি কর্ণের মাপই লিখুন — কর্ণ ছাড়া এই আকৃতির হিসাব হয় না।"},
        RefusalCase{"pentagon", valuesOf({{"a", 3}, {"b", 4}, {"d1", 5}, {"d2", 13}}), 66.0,
                    "সব বাহু ও কর্ণের মাপ লিখুন।"},
        RefusalCase{"pentagon",
                    valuesOf({{"a", 3}, {"b", 4}, {"c", 12}, {"d", 5}, {"d1", 5}, {"d2", 13}}),
                    std::nullopt, "সব বাহু ও কর্ণের মাপ লিখুন।"},
        // 5, 1 and 13 close no triangle.
        RefusalCase{
            "pentagon",
            valuesOf({{"a", 3}, {"b", 4}, {"c", 1}, {"d", 5}, {"e", 12}, {"d1", 5}, {"d2", 13}}),
            std::nullopt, kNoShape},
        RefusalCase{"pentagon",
                    valuesOf({{"b", 4}, {"c", 1}, {"d", 5}, {"e", 12}, {"d1", 5}, {"d2", 13}}),
                    66.0, kNoShape},
        RefusalCase{"octagon", valuesOf({{"a", 3}}), std::nullopt, "এই আকৃতিটি এখনো যোগ করা হয়নি।"},
        // A wanted area smaller than the known lengths allow: no length of zero or less, and no
        // triangle made to cover a negative share.
        RefusalCase{"trapezoid", valuesOf({{"b", 20}, {"h", 5}}), 10.0, kTooSmall},
        RefusalCase{"right_trapezoid", valuesOf({{"a", 20}, {"h", 5}}), 50.0, kTooSmall},
        RefusalCase{"quadrilateral", valuesOf({{"b", 4}, {"c", 3}, {"d", 4}, {"diag", 5}}), 4.0,
                    kTooSmall},
        RefusalCase{"hexagon",
                    valuesOf({{"a", 3},
                              {"b", 4},
                              {"c", 12},
                              {"d", 5},
                              {"e", 5},
                              {"d1", 5},
                              {"d2", 13},
                              {"d3", 12}}),
                    60.0, kTooSmall},
        // A slanted side shorter than the height closes no plot.
        RefusalCase{"right_trapezoid", valuesOf({{"h", 20}, {"s", 10}}), 600.0,
                    "বাঁকা দিক লম্বের চেয়ে ছোট হতে পারে না — মাপ আবার দেখুন।"},
        // An arc 10 high encloses at least the circle of diameter 10 (about 78.5).
        RefusalCase{"circular_segment", valuesOf({{"h", 10}}), 10.0,
                    "এই মাপ দিয়ে চাওয়া ক্ষেত্রফল পাওয়া সম্ভব নয়। মাপ বা ক্ষেত্রফল বদলে দেখুন।"}));

// ---------------------------------------------------------------------------------------------
// Helpers

TEST(AreaFormulas, HeronAreaNeedsSidesAboveZeroThatCloseATriangle) {
    EXPECT_DOUBLE_EQ(heronArea(3, 4, 5).value(), 6.0);
    EXPECT_FALSE(heronArea(3, 4, 7));  // flat
    EXPECT_FALSE(heronArea(3, 4, 8));  // does not close
    // A missing side gives an empty result, not an exception, so optional lengths can be passed in
    // without a check beforehand.
    EXPECT_FALSE(heronArea(3, std::nullopt, 5));
    // The sign needs its own check. With −3, 4 and 5 the half perimeter is 3 and Heron's product
    // is 3 × 6 × (−1) × (−2) = 36, whose root is a believable 6.
    EXPECT_FALSE(heronArea(-3, 4, 5));
    // The same calculation for callers that cannot go on without an area: an empty result becomes
    // the exception that carries the message.
    EXPECT_THROW(heronAreaOrFail(1, 1, 3), AreaCalcError);
}

// The search relies on the area growing with the length; otherwise a midpoint would not tell which
// half holds the answer. Comparisons with a not-a-number value are false in C++, so the direction
// taken for it depends on how the comparison is written, and the second check pins it down.
TEST(AreaFormulas, HalvingFindsTheLengthOfAGrowingArea) {
    EXPECT_NEAR(solveByHalving([](double x) { return x * x; }, 49.0), 7.0, 1e-9);
    // A not-a-number area counts as too large, so the search moves down.
    EXPECT_NEAR(solveByHalving([](double x) { return x > 50 ? std::nan("") : x; }, 20.0), 20.0,
                1e-9);
}

// Pins the number texts used in the steps: two decimals, a point, no grouping of thousands, and a
// readable text for values that do not fit the pattern, such as NaN and 1e21. Counts are whole
// numbers written digit by digit in Bengali, so 10 becomes ১০.
TEST(AreaFormulas, StepNumbersAndCounts) {
    EXPECT_EQ(formatStepNumber(5), u("5.00"));
    EXPECT_EQ(formatStepNumber(2.005), u("2.00"));  // the double lies below 2.005
    EXPECT_EQ(formatStepNumber(1234567.891), u("1234567.89"));
    EXPECT_EQ(formatStepNumber(std::nan("")), u("NaN"));
    EXPECT_EQ(formatStepNumber(1e21), u("1e+21"));
    EXPECT_EQ(bengaliCountText(2), u("২"));
    EXPECT_EQ(bengaliCountText(10), u("১০"));
}

// ---------------------------------------------------------------------------------------------
// Reading the fields

TEST(AreaEvaluation, ReadsBengaliDigitsDandaAndGroups) {
    // The lookup returns a pointer that is dereferenced unchecked, so the key must name a known
    // shape; a null pointer here would be undefined behaviour, not a failed expectation.
    const AreaShape& rectangle = *findAreaShape(u("rectangle"));
    // Spaces around the number and the grouping comma are dropped, and the danda between digits
    // acts as the decimal point: 1000 × 2.5 = 2500.
    const auto evaluation = evaluateAreaInputs(
        rectangle, {{u("l"), u(" ১,০০০ ")}, {u("w"), u("২।৫")}}, false, QString());
    // Must be an ASSERT, because the result is dereferenced two lines further down.
    ASSERT_TRUE(evaluation.result);
    EXPECT_FALSE(evaluation.message);
    EXPECT_DOUBLE_EQ(evaluation.result->area, 2500.0);
}

// Digits followed by a word are not read as 12 up to the first letter. The whole field counts as
// empty, so the user is asked for the missing length and no area is worked out from half-read
// text.
TEST(AreaEvaluation, UnreadableTextCountsAsEmpty) {
    const AreaShape& rectangle = *findAreaShape(u("rectangle"));
    const auto evaluation =
        evaluateAreaInputs(rectangle, {{u("l"), u("১২ফুট")}, {u("w"), u("10")}}, false, QString());
    EXPECT_FALSE(evaluation.result);
    EXPECT_EQ(evaluation.message, u("দৈর্ঘ্য ও প্রস্থ দুটোই লিখুন।"));
}

TEST(AreaEvaluation, UnknownSideModeNeedsAWantedAreaAboveZero) {
    const AreaShape& rectangle = *findAreaShape(u("rectangle"));
    const std::map<QString, QString> texts = {{u("w"), u("৩৩")}};
    // Empty, zero, negative and unreadable texts are all treated alike. The width is filled in
    // each time, so the message can only come from the wanted area. The streamed text names the
    // failing input.
    for (const char* wanted : {"", "০", "-5", "abc"}) {
        const auto evaluation = evaluateAreaInputs(rectangle, texts, true, u(wanted));
        EXPECT_FALSE(evaluation.result) << wanted;
        EXPECT_EQ(evaluation.message, u("যত ক্ষেত্রফল চান সেটি লিখুন।")) << wanted;
    }
    // The same fields with a readable area now solve the length: 2178 ÷ 33 = 66. The Bengali
    // digits show that this text is read like the length fields.
    const auto solved = evaluateAreaInputs(rectangle, texts, true, u("২১৭৮"));
    ASSERT_TRUE(solved.result);
    ASSERT_EQ(solved.result->solved.size(), 1u);
    EXPECT_DOUBLE_EQ(solved.result->solved[0].value, 66.0);
}

// These are the inputs that give 66 in unknown side mode. With the flag off, the wanted area must
// not start a reverse solution, and the missing length is asked for instead.
TEST(AreaEvaluation, AreaModeIgnoresTheWantedAreaText) {
    const AreaShape& rectangle = *findAreaShape(u("rectangle"));
    const auto evaluation = evaluateAreaInputs(rectangle, {{u("w"), u("৩৩")}}, false, u("২১৭৮"));
    EXPECT_EQ(evaluation.message, u("দৈর্ঘ্য ও প্রস্থ দুটোই লিখুন।"));
}

TEST(AreaEvaluation, EmptyCountLeavesOutTheOptionalSlantedSide) {
    const AreaShape& rightTrapezoid = *findAreaShape(u("right_trapezoid"));
    // Height and slanted side are filled, so the two parallel sides are counted. Including the
    // optional side would not show here, since it is filled; the next check, where it is empty and
    // the count is 0, covers that.
    EXPECT_EQ(countEmptyInputs(rightTrapezoid, {{u("h"), u("২০")}, {u("s"), u("২৫")}}), 2);
    EXPECT_EQ(
        countEmptyInputs(rightTrapezoid, {{u("a"), u("1")}, {u("b"), u("2")}, {u("h"), u("3")}}),
        0);
    // Fields absent from the map count as empty: six sides and three diagonals make 9.
    EXPECT_EQ(countEmptyInputs(*findAreaShape(u("hexagon")), {}), 9);
}
