/*
 * Checks the two curves that can stand in for a straight side, a circular arc and a parabola, each
 * built from a chord, a signed height and an apex position along the chord. A positive height
 * bulges to the left of the direction from start to end and yields a negative signed area.
 * Construction gives nothing when the shape is too flat or too short, and sampling then falls back
 * to the two end points. Expected areas and lengths come from closed formulas, with areas also
 * cross-checked against finely sampled outlines.
 */
#include "freeform/geometry/curved_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

constexpr double kPi = std::numbers::pi;

// Area of the region between the chord b -> a and a sampled curve a -> b, by the shoelace rule
// over the samples: an independent measure of the segment.
double sampledSegmentArea(const std::vector<PlanePoint>& samples) {
    // The last sample joins back to the first along the chord, so the outline needs no extra
    // closing point. The sign flips with the side of the bulge, so the magnitude is what gets
    // compared.
    return std::abs(signedPolygonArea(samples));
}

TEST(ArcEdge, HalfCircleAboveAndBelowTheChord) {
    // The radius is 10^2 / (8 * 5) + 5 / 2 = 5, equal to the height, which puts the centre on the
    // chord itself.
    const auto above = ArcEdge::fromChord({0, 0}, {10, 0}, 5, 0.5);
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->apexPoint.x, 5, 1e-12);
    EXPECT_NEAR(above->apexPoint.y, 5, 1e-12);
    EXPECT_NEAR(above->centre.x, 5, 1e-12);
    EXPECT_NEAR(above->centre.y, 0, 1e-12);
    EXPECT_NEAR(above->radius, 5, 1e-12);
    EXPECT_NEAR(above->sweep, -kPi, 1e-12);  // clockwise from (0, 0) over the top
    EXPECT_NEAR(above->sweepAngle, kPi, 1e-12);
    EXPECT_NEAR(above->length(), 5 * kPi, 1e-9);

    const auto samples = sampleArcEdge({0, 0}, {10, 0}, 5);
    ASSERT_EQ(samples.size(), 25u);  // 24 intervals of 7.5 degrees
    // The ends are compared exactly, not within a tolerance: neighbouring sides share these
    // corners, and a rounded end would leave a gap between them.
    EXPECT_EQ(samples.front(), (PlanePoint{0, 0}));
    EXPECT_EQ(samples.back(), (PlanePoint{10, 0}));
    for (const auto& p : samples) {
        EXPECT_NEAR(boundaryDistance(p, {5, 0}), 5, 1e-9);
        EXPECT_GE(p.y, -1e-9);
    }

    const auto below = ArcEdge::fromChord({0, 0}, {10, 0}, -5, 0.5);
    ASSERT_TRUE(below);
    EXPECT_NEAR(below->sweep, kPi, 1e-12);
    EXPECT_NEAR(below->pointAt(0.5).y, -5, 1e-9);
    for (const auto& p : sampleArcEdge({0, 0}, {10, 0}, -5)) EXPECT_LE(p.y, 1e-9);
}

// The classic segment formula R^2 acos((R - h) / R) - (R - h) sqrt(2Rh - h^2), with
// R = c^2 / (8h) + h / 2, against the shape's own area, its signed area and its sampled outline.
TEST(ArcEdge, SegmentAreaMatchesTheClosedForm) {
    struct Case {
        double chord, height;
    };
    // Heights 7 over 8 and 11.9 over 12 exceed half the chord, so these arcs are more than half a
    // circle. There R - h is negative and the second term of the formula adds area. The pair 100
    // by 0.5 is the opposite extreme, with a radius of 2500.25.
    const Case cases[] = {{10, 5}, {20, 2}, {30, 3}, {8, 7}, {100, 0.5}, {12, 11.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chord " << c.chord << " height " << c.height);
        const double r = c.chord * c.chord / (8 * c.height) + c.height / 2;
        const double expected = r * r * std::acos((r - c.height) / r) -
                                (r - c.height) * std::sqrt(2 * r * c.height - c.height * c.height);
        const auto arc = CurvedEdge::fromChord(CurveType::arc, {0, 0}, {c.chord, 0}, c.height, 0.5);
        ASSERT_TRUE(arc);
        ASSERT_TRUE(arc->arc());
        EXPECT_NEAR(arc->arc()->radius, r, 1e-9 * r);
        EXPECT_NEAR(arc->arc()->sweepAngle, 4 * std::atan(2 * c.height / c.chord), 1e-12);
        EXPECT_NEAR(arc->segmentArea(), expected, 1e-9 * expected);
        // A bulge along the normal (here +y, inside a counter-clockwise polygon) takes area away.
        EXPECT_NEAR(arc->signedSegmentArea(), -expected, 1e-9 * expected);
        // The shallowest arc turns through about 0.04 rad, so this step still cuts it into roughly
        // 400 pieces. The straight pieces run inside the arc and lose a little area, which the
        // looser tolerance below allows for.
        const auto fine = sampleCurvedEdge(arc, {0, 0}, {c.chord, 0}, 1e-4);
        EXPECT_NEAR(sampledSegmentArea(fine), expected, 2e-5 * expected);
    }
}

TEST(ArcEdge, SkewedApexLiesOnTheCircleAtItsStation) {
    const PlanePoint a{2, 1};
    const PlanePoint b{2, 21};  // chord along +y, normal along -x
    // The apex sits a quarter along the 20 long chord, at y = 1 + 5 = 6, and 4 to its left, at x =
    // 2 - 4 = -2. The circle goes through both ends and this point, so off the middle the apex is
    // not the highest point: this arc reaches about 5.05 from the chord.
    const auto arc = ArcEdge::fromChord(a, b, 4, 0.25);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->apexPoint.x, -2, 1e-12);
    EXPECT_NEAR(arc->apexPoint.y, 6, 1e-12);
    for (const PlanePoint p : {a, b, arc->apexPoint}) {
        EXPECT_NEAR(boundaryDistance(arc->centre, p), arc->radius, 1e-9);
    }
    EXPECT_NEAR(boundaryDistance(arc->pointAt(0), a), 0, 1e-9);
    EXPECT_NEAR(boundaryDistance(arc->pointAt(1), b), 0, 1e-9);
    // The sampled arc passes through the apex and stays on its side of the chord.
    double nearest = 1e9;
    for (const auto& p : sampleArcEdge(a, b, 4, 1e-4, 0.25)) {
        nearest = std::min(nearest, boundaryDistance(p, arc->apexPoint));
        EXPECT_LE(p.x, 2 + 1e-9);
    }
    EXPECT_LT(nearest, 1e-3);
}

TEST(ArcEdge, PointAtClampsToTheSweep) {
    const auto arc = ArcEdge::fromChord({0, 0}, {10, 0}, 5, 0.5);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(boundaryDistance(arc->pointAt(-3), {0, 0}), 0, 1e-9);
    EXPECT_NEAR(boundaryDistance(arc->pointAt(7), {10, 0}), 0, 1e-9);
    // NaN must be caught separately from the range limits, because it compares false with both of
    // them; it reads as the start of the arc.
    EXPECT_NEAR(boundaryDistance(arc->pointAt(std::nan("")), {0, 0}), 0, 1e-9);
}

TEST(ParabolicEdge, SegmentAreaIsTwoThirdsOfChordTimesHeightForEveryApex) {
    for (const double t : {0.5, 0.25, 0.8, 0.02}) {
        for (const double h : {3.0, -7.5}) {
            SCOPED_TRACE(testing::Message() << "t " << t << " h " << h);
            const auto curve = CurvedEdge::fromChord(CurveType::parabolic, {1, 1}, {31, 1}, h, t);
            ASSERT_TRUE(curve);
            ASSERT_TRUE(curve->parabola());
            // The two sides of the apex are half parabolas, each covering two thirds of its own
            // rectangle, so the apex position cancels out. For t 0.25 and h 3 they give 2/3 * 7.5
            // * 3 + 2/3 * 22.5 * 3 = 15 + 45 = 60.
            const double expected = 2.0 / 3.0 * 30 * std::abs(h);
            EXPECT_DOUBLE_EQ(curve->segmentArea(), expected);
            EXPECT_DOUBLE_EQ(curve->signedSegmentArea(), -2.0 / 3.0 * 30 * h);
            const auto fine = sampleCurvedEdge(curve, {1, 1}, {31, 1}, kPi / 3600);
            EXPECT_NEAR(sampledSegmentArea(fine), expected, 1e-3 * expected);
        }
    }
}

TEST(ParabolicEdge, MidApexLengthMatchesTheClosedForm) {
    struct Case {
        double chord, height;
    };
    for (const Case c : {Case{30, 3}, Case{10, 5}, Case{100, 40}}) {
        const auto p = ParabolicEdge::fromChord({0, 0}, {c.chord, 0}, c.height, 0.5);
        ASSERT_TRUE(p);
        // For chord 30 and height 3 the root is about 32.31 and the length about 16.16 + 14.63 =
        // 30.78, slightly more than the chord.
        const double root = std::sqrt(c.chord * c.chord + 16 * c.height * c.height);
        const double expected = root / 2 + c.chord * c.chord / (8 * c.height) *
                                               std::log((4 * c.height + root) / c.chord);
        EXPECT_NEAR(CurvedEdge(*p).length(), expected, 1e-6 * expected);
    }
}

TEST(ParabolicEdge, ApexCarriesTheHeightWithAFlatTop) {
    const auto p = ParabolicEdge::fromChord({0, 0}, {20, 0}, 4, 0.3);
    ASSERT_TRUE(p);
    const PlanePoint apex = p->pointAt(0.3);
    EXPECT_NEAR(apex.x, 6, 1e-12);
    EXPECT_NEAR(apex.y, 4, 1e-12);
    // A single parabola through both chord ends can be level only at the middle. A zero slope at
    // 0.3 therefore needs a separate branch on each side of the apex.
    EXPECT_NEAR(p->slopeAt(0.3), 0, 1e-12);
    EXPECT_NEAR(p->pointAt(0).y, 0, 1e-12);
    EXPECT_NEAR(p->pointAt(1).x, 20, 1e-12);
    EXPECT_NEAR(p->pointAt(1).y, 0, 1e-12);
    // Not clamped: beyond the chord the parabola continues.
    EXPECT_NEAR(p->pointAt(1.5).x, 30, 1e-12);
    // The apex position is held to 0.02..0.98 even when a caller asks for 0.001.
    EXPECT_DOUBLE_EQ(ParabolicEdge::fromChord({0, 0}, {20, 0}, 4, 0.001)->apexT, 0.02);
    EXPECT_DOUBLE_EQ(ParabolicEdge::fromChord({0, 0}, {20, 0}, 4, 0.999)->apexT, 0.98);
    // Zero is not raised to 0.02 like other small values; it counts as no position given and
    // becomes the middle.
    EXPECT_DOUBLE_EQ(ParabolicEdge::fromChord({0, 0}, {20, 0}, 4, 0)->apexT, 0.5);
}

TEST(CurvedEdge, DegenerateShapesAreStraight) {
    const double nan = std::nan("");
    struct Case {
        PlanePoint b;
        double h;
    };
    const Case cases[] = {{{5e-7, 0}, 2}, {{10, 0}, 0}, {{10, 0}, nan}, {{10, 0}, 1e-10}};
    for (const auto& c : cases) {
        for (const auto type : {CurveType::arc, CurveType::parabolic}) {
            EXPECT_FALSE(CurvedEdge::fromChord(type, {0, 0}, c.b, c.h, 0.5))
                << enumName(type) << " " << c.b.x << " " << c.h;
        }
    }
    // Between the two thresholds only the parabola still stands.
    EXPECT_FALSE(CurvedEdge::fromChord(CurveType::arc, {0, 0}, {10, 0}, 1e-7, 0.5));
    EXPECT_TRUE(CurvedEdge::fromChord(CurveType::parabolic, {0, 0}, {10, 0}, 1e-7, 0.5));
    const auto straight = sampleCurvedEdge(std::nullopt, {1, 2}, {3, 4});
    EXPECT_EQ(straight, (std::vector<PlanePoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(sampleArcEdge({1, 2}, {3, 4}, 0), straight);
}

TEST(SampleCurvedEdge, PointCountsFollowTheAngleStep) {
    struct Case {
        CurveType type;
        double chord, height, step;
        std::size_t points;
    };
    // A parabola is divided into pi / step intervals whatever its size, but at least 12: a step of
    // pi / 2 would give 2 and still yields 13 points. An arc divides its own sweep, with at least
    // 4 intervals: height 0.1 over 10 turns about 0.08 rad, less than one step, and yields 5
    // points. A zero or negative step acts like pi / 24.
    const Case cases[] = {
        {CurveType::parabolic, 10, 1, kPi / 24, 25},
        {CurveType::parabolic, 1000, 1, kPi / 24, 25},
        {CurveType::parabolic, 10, 1, kPi / 180, 181},
        {CurveType::parabolic, 10, 1, kPi / 2, 13},
        {CurveType::arc, 10, 5, kPi / 180, 181},
        {CurveType::arc, 10, 0.1, kPi / 24, 5},
        {CurveType::parabolic, 10, 1, 0, 25},
        {CurveType::parabolic, 10, 1, -1, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enumName(c.type) << " " << c.chord << " " << c.step);
        const auto curve = CurvedEdge::fromChord(c.type, {0, 0}, {c.chord, 0}, c.height, 0.5);
        ASSERT_TRUE(curve);
        const auto points = sampleCurvedEdge(curve, {0, 0}, {c.chord, 0}, c.step);
        EXPECT_EQ(points.size(), c.points);
        EXPECT_NEAR(boundaryDistance(points.front(), {0, 0}), 0, 1e-12);
        EXPECT_NEAR(boundaryDistance(points.back(), {c.chord, 0}), 0, 1e-9);
    }
    // A vanishing step is bounded instead of asking for billions of points.
    const auto arc = CurvedEdge::fromChord(CurveType::arc, {0, 0}, {10, 0}, 5, 0.5);
    // The half circle would ask for about 3e300 intervals. That number has to be limited before it
    // becomes an integer, since converting an out-of-range double is undefined.
    EXPECT_LE(sampleCurvedEdge(arc, {0, 0}, {10, 0}, 1e-300).size(), 40000u);
}

}  // namespace
}  // namespace quillmark::freeform
