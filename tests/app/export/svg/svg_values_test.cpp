/*
 * Feeds short SVG strings to the number, length, transform and path parsers and compares the
 * results with values worked out by hand. Paths are checked through their flat number array, where
 * a segment is its verb followed by its coordinates: 0 move, 1 line, 2 quadratic, 3 cubic, 4 close
 * without coordinates. The arc tests skip the parser and append straight to a path, then look at
 * the cubics produced. Table-driven cases print their input text on failure, which identifies the
 * row.
 */
#include "export/svg/svg_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace quillmark {
namespace {

using Numbers = std::vector<double>;

// Verb 3 segments of a path, each as its six numbers.
std::vector<Numbers> cubics(const VectorPath& path) {
    std::vector<Numbers> out;
    path.forEachSegment([&out](int verb, const std::vector<double>& n) {
        // The verb is not part of `n`, so for a cubic n[4] and n[5] are the end point, which the
        // arc tests rely on.
        if (verb == 3) out.push_back(n);
    });
    return out;
}

void expectPath(const VectorPath& path, const Numbers& expected, const std::string& what) {
    // The sizes must match before the loop indexes both arrays. A failed ASSERT leaves only this
    // helper; the calling test carries on.
    ASSERT_EQ(path.numbers.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(path.numbers[i], expected[i], 1e-9) << what << " at " << i;
    }
}

// A sign or a second dot starts a new number, so "20-30.5e1" gives 20 and -305, and "1.2.3" gives
// 1.2 and 0.3. An "e" without digits after it is no exponent: "1e 2E+2" gives 1 and 200. Other
// letters are skipped.
TEST(SvgNumbers, ListFindsEveryNumberInOrder) {
    struct Case {
        const char* text;
        Numbers numbers;
    };
    const Case cases[] = {
        {"0 0 100 50", {0, 0, 100, 50}},
        {"10,20-30.5e1 .5.5", {10, 20, -305, 0.5, 0.5}},
        {"1e 2E+2 +3 -.25px", {1, 200, 3, -0.25}},
        {"none", {}},
        {"", {}},
        {"1.2.3", {1.2, 0.3}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseSvgNumberList(c.text), c.numbers) << c.text;
}

TEST(SvgNumbers, OutOfRangeValuesBecomeInfinityOrZero) {
    // The last number has a huge exponent but a zero mantissa, so it must stay 0; judging overflow
    // by the exponent alone would make it infinite.
    const Numbers n = parseSvgNumberList("1e999 -1e999 1e-999 0.000e999");
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(n[1], -std::numeric_limits<double>::infinity());
    EXPECT_EQ(n[2], 0.0);
    EXPECT_EQ(n[3], 0.0);
}

// Absolute units convert at 96 to the inch, so 12pt is 12 * 96 / 72 = 16. A percentage needs a
// reference: 50% of 200 is 100, and without one there is no value. Unknown units keep the bare
// number, and units are case-sensitive, so "2PT" is 2. Text that does not begin with a number
// after its spaces gives nothing.
TEST(SvgLengths, UnitsAndPercentages) {
    struct Case {
        const char* text;
        std::optional<double> reference;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"12pt", std::nullopt, 16.0},
        {"1in", std::nullopt, 96.0},
        {"25.4mm", std::nullopt, 96.0},
        {"2.54 cm", std::nullopt, 96.0},
        {"50%", 200.0, 100.0},
        {"50%", std::nullopt, std::nullopt},
        {"3em", std::nullopt, 3.0},
        {"7px", std::nullopt, 7.0},
        {" 8 ", std::nullopt, 8.0},
        {"2PT", std::nullopt, 2.0},
        {"auto", std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt},
        {"px5", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = parseSvgLength(std::string_view(c.text), c.reference);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        // Presence was asserted equal above, so `expected` can be dereferenced whenever `got`
        // holds a value.
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-9) << c.text;
        }
    }
    EXPECT_FALSE(parseSvgLength(std::nullopt).has_value());
}

// The rightmost entry acts on a point first: "translate(10) scale(2)" maps x to 2x + 10, while
// "scale(2) translate(10)" maps it to 2(x + 10), hence e = 20. A matrix with too few numbers, an
// unknown or capitalised name and a missing bracket leave the default transform.
TEST(SvgTransforms, ListsMultiplyInOrder) {
    struct Case {
        const char* text;
        SvgTransform expected;
    };
    const Case cases[] = {
        {"translate(10) scale(2)", {.a = 2, .b = 0, .c = 0, .d = 2, .e = 10, .f = 0}},
        {"scale(2) translate(10)", {.a = 2, .b = 0, .c = 0, .d = 2, .e = 20, .f = 0}},
        {"matrix(1 2 3)", {}},
        {"matrix(1,2,3,4,5,6)", {.a = 1, .b = 2, .c = 3, .d = 4, .e = 5, .f = 6}},
        {"scale(2,3)", {.a = 2, .b = 0, .c = 0, .d = 3, .e = 0, .f = 0}},
        {"translate ( 4 , 5 )", {.a = 1, .b = 0, .c = 0, .d = 1, .e = 4, .f = 5}},
        {"Translate(4) garbage(1)", {}},
        {"translate(4", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const SvgTransform t = parseSvgTransform(std::string_view(c.text));
        EXPECT_NEAR(t.a, c.expected.a, 1e-12) << c.text;
        EXPECT_NEAR(t.b, c.expected.b, 1e-12) << c.text;
        EXPECT_NEAR(t.c, c.expected.c, 1e-12) << c.text;
        EXPECT_NEAR(t.d, c.expected.d, 1e-12) << c.text;
        EXPECT_NEAR(t.e, c.expected.e, 1e-12) << c.text;
        EXPECT_NEAR(t.f, c.expected.f, 1e-12) << c.text;
    }
    EXPECT_TRUE(parseSvgTransform(std::nullopt).isIdentity());
}

TEST(SvgTransforms, RotateAboutACentreAndSkews) {
    // The point (20, 10) lies 10 to the right of the centre (10, 10); the quarter turn takes it to
    // (10, 20).
    const SvgTransform r = parseSvgTransform(std::string_view("rotate(90 10 10)"));
    EXPECT_NEAR(r.mapX(20, 10), 10, 1e-9);
    EXPECT_NEAR(r.mapY(20, 10), 20, 1e-9);
    const SvgTransform sx = parseSvgTransform(std::string_view("skewX(45)"));
    EXPECT_NEAR(sx.mapX(0, 10), 10, 1e-9);
    EXPECT_NEAR(sx.mapY(0, 10), 10, 1e-9);
    const SvgTransform sy = parseSvgTransform(std::string_view("skewY(45)"));
    EXPECT_NEAR(sy.mapY(10, 0), 10, 1e-9);
}

// Further pairs after a move become lines, relative after "m": 10 + 30 = 40 and 20 + 40 = 60.
// Numbers before the first command are dropped and a missing coordinate reads as 0. Closing
// returns to the subpath's start, so "z 3 3" from (1, 1) draws to (4, 4). S and T mirror the last
// control point about the current point: 2 * 3 - 2 = 4 for S.
TEST(SvgPathData, CommandsAbsoluteAndRelative) {
    struct Case {
        const char* d;
        Numbers expected;
    };
    const Case cases[] = {
        {"M10 20 30 40", {0, 10, 20, 1, 30, 40}},
        {"m10 20 30 40", {0, 10, 20, 1, 40, 60}},
        {"5 6 M1 2", {0, 1, 2}},
        {"M10", {0, 10, 0}},
        {"M0 0 H5 V7 h1 v1", {0, 0, 0, 1, 5, 0, 1, 5, 7, 1, 6, 7, 1, 6, 8}},
        {"M1 1 L2 2 Z 3 3", {0, 1, 1, 1, 2, 2, 4, 1, 3, 3}},
        {"M1 1 l2 2 z 3 3", {0, 1, 1, 1, 3, 3, 4, 1, 4, 4}},
        {"M0 0 C1 1 2 2 3 3 S5 5 6 6", {0, 0, 0, 3, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6}},
        {"M0 0 c1 1 2 2 3 3", {0, 0, 0, 3, 1, 1, 2, 2, 3, 3}},
        {"M0 0 Q1 2 3 3 T5 5", {0, 0, 0, 2, 1, 2, 3, 3, 2, 5, 4, 5, 5}},
        // T after a cubic reflects the cubic's second control point.
        {"M0 0 C0 0 1 2 2 2 T4 4", {0, 0, 0, 3, 0, 0, 1, 2, 2, 2, 2, 3, 2, 4, 4}},
        // S without a previous control point starts at the current point.
        {"M1 1 S2 2 3 3", {0, 1, 1, 3, 1, 1, 2, 2, 3, 3}},
        {"M1,1L2,2X9 9", {0, 1, 1, 1, 2, 2, 1, 9, 9}},
        {"", {}},
    };
    for (const Case& c : cases) expectPath(parseSvgPathData(c.d), c.expected, c.d);
}

TEST(SvgPathData, ArcFlagsMayBeCompact) {
    // "a1 1 0 01 2 0" reads the flags 0 and 1; "011" reads 0, 1 and the end x 1.
    const VectorPath compact = parseSvgPathData("M0 0 a1 1 0 01 2 0");
    const VectorPath spaced = parseSvgPathData("M0 0 a1 1 0 0 1 2 0");
    expectPath(compact, spaced.numbers, "compact flags");
    const VectorPath tight = parseSvgPathData("M0 0 A1 1 0 011 0");
    const VectorPath loose = parseSvgPathData("M0 0 A1 1 0 0 1 1 0");
    expectPath(tight, loose.numbers, "flags and a number in one token");
    // An arc cut short by a command letter ends there and the letter still acts.
    const VectorPath cut = parseSvgPathData("M0 0 A5 5 0 Z");
    ASSERT_FALSE(cut.numbers.empty());
    // 4 is the close verb, which adds no coordinates and so stands last.
    EXPECT_EQ(cut.numbers.back(), 4);
}

TEST(SvgArcs, DegenerateArcsAreLines) {
    VectorPath path;
    // The start point comes before the radii and the end point last. No move is written, so the
    // path begins with the line verb.
    appendSvgArc(path, false, true, 0, 0, 0, 5, 0, 10, 0);
    appendSvgArc(path, false, true, 3, 3, 5, 5, 0, 3, 3);
    expectPath(path, {1, 10, 0, 1, 3, 3}, "zero radius and equal end points");
}

// One cubic covers up to a quarter turn. An exact quarter must stay at one, so rounding in the
// angle must not tip it into a second.
TEST(SvgArcs, SegmentCountFollowsTheSweep) {
    VectorPath small;
    appendSvgArc(small, false, true, 10, 0, 10, 10, 0, 0, 10);  // a quarter turn
    const auto quarter = cubics(small);
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_NEAR(quarter[0][4], 0, 1e-9);
    EXPECT_NEAR(quarter[0][5], 10, 1e-9);

    VectorPath tiny;
    appendSvgArc(tiny, false, true, 10, 0, 10, 10, 0, std::cos(0.3) * 10, std::sin(0.3) * 10);
    EXPECT_EQ(cubics(tiny).size(), 1u);

    VectorPath large;  // three and a half quarter turns the long way round
    // From angle 0 the long way round to -0.4 is 2π - 0.4, about 5.88 radians or 3.75 quarter
    // turns, which rounds up to four cubics.
    const double end = -0.4;
    appendSvgArc(large, true, true, 10, 0, 10, 10, 0, std::cos(end) * 10, std::sin(end) * 10);
    const auto big = cubics(large);
    ASSERT_EQ(big.size(), 4u);
    EXPECT_NEAR(big.back()[4], std::cos(end) * 10, 1e-9);
    EXPECT_NEAR(big.back()[5], std::sin(end) * 10, 1e-9);
    // Every end point lies on the circle about the origin.
    for (const auto& c : big) EXPECT_NEAR(std::hypot(c[4], c[5]), 10, 1e-9);
}

TEST(SvgArcs, TooSmallRadiiAreScaledUp) {
    VectorPath path;
    // Radii of 1 cannot span end points 10 apart, so they grow to half that distance, 5.
    appendSvgArc(path, false, true, 0, 0, 1, 1, 0, 10, 0);
    const auto segments = cubics(path);
    ASSERT_EQ(segments.size(), 2u);  // a half circle of radius 5
    EXPECT_NEAR(segments.back()[4], 10, 1e-9);
    EXPECT_NEAR(segments.back()[5], 0, 1e-9);
    // The first cubic ends at the middle of the half circle, 5 away from the chord; the absolute
    // value leaves open on which side.
    EXPECT_NEAR(std::abs(segments.front()[5]), 5, 1e-9);
}

TEST(SvgPathData, StepLimitBoundsHostileData) {
    std::string d = "M0 0 H";
    // Each number after H is one more line, stored as three numbers (verb, x, y), so the array's
    // size shows how many were read.
    for (int i = 0; i < 1'100'000; ++i) d += " 1";
    const VectorPath path = parseSvgPathData(d);
    // One step per line: the move and 999,999 lines, the rest is not read.
    EXPECT_EQ(path.numbers.size(), 3u + 999'999u * 3u);
    // The overflowing coordinate is kept in the path as infinity; the finite check is what reports
    // it.
    const VectorPath huge = parseSvgPathData("M1e999 0 L0 0");
    EXPECT_FALSE(isFiniteSvgPath(huge));
    EXPECT_TRUE(isFiniteSvgPath(parseSvgPathData("M1 2 L3 4")));
}

TEST(SvgPathData, TransformMapsEveryPointAndKeepsVerbs) {
    // The path uses all five verbs. The matrix sends (x, 0) to (10, x), so a verb mistaken for a
    // coordinate, or a pair read out of step, would show in the result.
    const VectorPath path = parseSvgPathData("M1 0 L2 0 Q3 0 4 0 C5 0 6 0 7 0 Z");
    const VectorPath mapped = transformedSvgPath(
        path, SvgTransform{.a = 0, .b = 1, .c = -1, .d = 0, .e = 10, .f = 0});
    expectPath(mapped, {0, 10, 1, 1, 10, 2, 2, 10, 3, 10, 4, 3, 10, 5, 10, 6, 10, 7, 4},
               "rotated by a quarter turn and moved");
}

}  // namespace
}  // namespace quillmark
