/*
 * Checks two layers of plot geometry on bare coordinates: clipping a polygon by a straight line,
 * and dividing an outline into parts by shares of its area. Table rows go through a shared loop
 * that compares piece counts and areas, then projects the returned corners on the cut direction,
 * so a piece on the wrong side fails even when its area is right. A part is a list of polygons,
 * because a line through a concave outline can leave separate pieces. Unusable outlines, shares
 * and directions must end in a DivisionError with a fixed message.
 */
#include "primer_measure/partition/plot_division.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace quillmark::primer {
namespace {

using Polygons = std::vector<MeasurePolygon>;

// Scale 1 gives the area in squared coordinate units. Overlapping pieces would be counted twice,
// so a sum equal to the whole also speaks against overlap.
double areaOf(const Polygons& polygons) {
    double sum = 0;
    for (const auto& p : polygons) sum += polygonAreaScaled(p, 1);
    return sum;
}

// The bounding box of all the points of the polygons: left, top, right, bottom.
std::array<double, 4> boxOf(const Polygons& polygons) {
    // The box starts inside out, so the first point replaces all four values; without points it
    // stays inside out.
    std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
    for (const auto& polygon : polygons) {
        for (const auto& [x, y] : polygon) {
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
    return box;
}

const MeasurePolygon kRect{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
// A U opening upwards: two arms of 20 wide from y = 0 to 60 on a base from y = 60 to 80.
const MeasurePolygon kU{{0, 0}, {20, 0}, {20, 60}, {80, 60}, {80, 0}, {100, 0}, {100, 80}, {0, 80}};

// A point is on the cut when its dot product with the normal equals position, and keepBelow keeps
// the smaller products. The normals in the table have length 1, which makes position a distance.
struct ClipCase {
    const char* name;
    MeasurePolygon polygon;
    MeasurePoint normal;
    double position;
    bool keepBelow;
    std::size_t pieces;
    double area;
};

TEST(ClipPolygonHalfPlane, KeepsTheChosenSideAsOnePolygonPerPiece) {
    // The whole U measures 100 × 80 − 60 × 60 = 4,400. Cut at y = 30 it gives up two arm ends of
    // 20 × 30, 1,200 together, and keeps 3,200. The diagonal 0.6x = 0.8y leaves the rectangle at x
    // = 66.67 on y = 50, so the kept triangle measures 0.5 × 66.67 × 50.
    const std::vector<ClipCase> cases{
        {"rectangle left half", kRect, {1, 0}, 50, true, 1, 2500},
        {"rectangle right of 30", kRect, {1, 0}, 30, false, 1, 3500},
        {"line misses, inside side keeps all", kRect, {1, 0}, 500, true, 1, 5000},
        {"line misses, other side is empty", kRect, {1, 0}, 500, false, 0, 0},
        {"U across both arms keeps two arms", kU, {0, 1}, 30, true, 2, 2 * 20 * 30},
        {"U below the arms' cut is one piece",
         kU,
         {0, 1},
         30,
         false,
         1,
         100 * 80 - 2 * 20 * 30 - 60 * 60},
        {"diagonal through a corner", kRect, {0.6, -0.8}, 0, true, 1, 0.5 * (200.0 / 3) * 50},
        {"cut exactly through a corner", {{0, 0}, {10, 0}, {10, 10}}, {1, 0}, 10, true, 1, 50},
        // The base's upper side lies on the cut: each arm closes on its own.
        {"U cut along the base's upper side", kU, {0, 1}, 60, true, 2, 2 * 20 * 60},
        {"rectangle cut along its right side", kRect, {1, 0}, 100, true, 1, 5000},
        {"along its right side, nothing beyond", kRect, {1, 0}, 100, false, 0, 0},
        {"a sliver within the tolerance is dropped", kRect, {1, 0}, 1e-9, true, 0, 0},
        {"fewer than three points", {{0, 0}, {1, 1}}, {1, 0}, 0.5, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = clipPolygonHalfPlane(c.polygon, c.normal, c.position, c.keepBelow);
        // The area cannot tell two arms from one polygon that joins them by a line of no width
        // along the cut; the piece count can.
        ASSERT_EQ(result.size(), c.pieces);
        EXPECT_NEAR(areaOf(result), c.area, 1e-6);
        for (const auto& polygon : result) {
            EXPECT_GE(polygon.size(), 3u);
            for (const auto& p : polygon) {
                // Signed distance from the cut, negative on the below side. Flipping the sign for
                // the other side lets one upper bound serve both.
                const double s =
                    (p.first * c.normal.first + p.second * c.normal.second - c.position);
                EXPECT_LE(c.keepBelow ? s : -s, 1e-6);
            }
        }
    }
}

TEST(ClipPolygonHalfPlane, ACornerOnTheCutIsKeptOnceOnBothSides) {
    // The vertical line x = 5 runs through the apex (5, 10).
    const MeasurePolygon triangle{{0, 0}, {10, 0}, {5, 10}};
    for (bool below : {true, false}) {
        const auto result = clipPolygonHalfPlane(triangle, {1, 0}, 5, below);
        ASSERT_EQ(result.size(), 1u);
        // Each half has the apex, one base corner and the new point (5, 0). A doubled apex would
        // leave the area at 25 but give four corners.
        EXPECT_EQ(result[0].size(), 3u);
        EXPECT_EQ(std::count(result[0].begin(), result[0].end(), MeasurePoint{5, 10}), 1);
        EXPECT_NEAR(polygonAreaScaled(result[0], 1), 25, 1e-9);
    }
}

// Shares are weights, not areas: 1, 2, 3 stand for 1/6, 2/6 and 3/6 of the outline.
struct ShareCase {
    const char* name;
    MeasurePolygon outline;
    std::vector<double> shares;
    MeasurePoint direction;
};

TEST(DividePlotByShares, PartsFollowTheSharesInOrderOfPosition) {
    const MeasurePolygon skewed{{10, 5}, {130, 20}, {150, 90}, {60, 140}, {0, 70}};
    // In the fixed area row the two shares add up to the whole area, so the weight 1234 is also
    // the expected area of the first part.
    const std::vector<ShareCase> cases{
        {"halves left to right", kRect, {1, 1}, {1, 0}},
        {"1:2:3 top to bottom", kRect, {1, 2, 3}, {0, 1}},
        {"quarter, half, quarter", kRect, {1, 2, 1}, {1, 0}},
        {"skewed plot diagonally", skewed, {2, 5, 1}, {0.707106781, 0.707106781}},
        {"fixed first area of 1234 on the skewed plot",
         skewed,
         {1234, polygonAreaScaled(skewed, 1) - 1234},
         {0, 1}},
        {"concave plot across both arms", kU, {1, 1}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = dividePlotByShares(c.outline, c.shares, c.direction);
        ASSERT_EQ(parts.size(), c.shares.size());
        const double whole = polygonAreaScaled(c.outline, 1);
        const double total = std::accumulate(c.shares.begin(), c.shares.end(), 0.0);
        double sum = 0;
        double previousEnd = -1e300;
        for (std::size_t j = 0; j < parts.size(); ++j) {
            const double area = areaOf(parts[j]);
            // The relative tolerance overtakes 0.01 only above an area of 100,000, so 0.01 is the
            // bound for these outlines.
            EXPECT_NEAR(area, whole * c.shares[j] / total, std::max(0.01, whole * 1e-7));
            sum += area;
            // Part j lies at smaller positions than part j + 1.
            double lo = 1e300, hi = -1e300;
            for (const auto& polygon : parts[j]) {
                for (const auto& p : polygon) {
                    const double s = p.first * c.direction.first + p.second * c.direction.second;
                    lo = std::min(lo, s);
                    hi = std::max(hi, s);
                }
            }
            // Neighbouring parts share the cut line, so the start of one may equal the end of the
            // one before; the slack takes up rounding.
            EXPECT_GE(lo, previousEnd - 1e-6);
            previousEnd = hi;
        }
        EXPECT_NEAR(sum, whole, std::max(0.01, whole * 1e-7));
    }
}

TEST(DividePlotByShares, RectangleHalvesAndQuartersHaveTheirWidths) {
    const auto halves = dividePlotByShares(kRect, {1, 1}, {1, 0});
    ASSERT_EQ(halves[0].size(), 1u);
    const auto left = boxOf(halves[0]);
    const auto right = boxOf(halves[1]);
    EXPECT_NEAR(left[0], 0, 1e-9);
    EXPECT_NEAR(left[2], 50, 1e-9);
    EXPECT_NEAR(right[0], 50, 1e-9);
    EXPECT_NEAR(right[2], 100, 1e-9);

    // The height is constant, so shares turn directly into widths: 1:2:1 of 100 puts the cuts at
    // 25 and 75.
    const auto quarters = dividePlotByShares(kRect, {1, 2, 1}, {1, 0});
    EXPECT_NEAR(boxOf(quarters[0])[2], 25, 1e-9);
    EXPECT_NEAR(boxOf(quarters[1])[0], 25, 1e-9);
    EXPECT_NEAR(boxOf(quarters[1])[2], 75, 1e-9);
    EXPECT_NEAR(boxOf(quarters[2])[0], 75, 1e-9);
}

TEST(DividePlotByShares, AConcavePartFallsIntoTwoPolygons) {
    // Upper half of the U by area lies in its two arms only when the arms hold half the area.
    const MeasurePolygon u{{0, 0},  {20, 0},  {20, 60},  {80, 60},
                           {80, 0}, {100, 0}, {100, 70}, {0, 70}};
    // The arms hold 2 × 20 × 60 = 2,400 of 3,400. Half is 1,700, reached at y = 1,700 / 40 = 42.5,
    // above the base at y = 60, so the first part is two arm ends and the second stays joined by
    // the base.
    const auto parts = dividePlotByShares(u, {1, 1}, {0, 1});
    EXPECT_EQ(parts[0].size(), 2u);
    EXPECT_EQ(parts[1].size(), 1u);
}

TEST(DividePlotByShares, RefusesBadOutlinesAndShares) {
    // The first and third sides cross at (5, 5), and the two lobes have opposite signs that cancel
    // to a signed area of 0.
    const MeasurePolygon bowTie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    struct Refusal {
        const char* name;
        MeasurePolygon outline;
        std::vector<double> shares;
        MeasurePoint direction;
        const char* message;
    };
    const double nan = std::nan("");
    // The row with nan matters because a test such as share <= 0 is false for it and would let it
    // through. A zero direction is reported with the message for shares.
    const std::vector<Refusal> cases{
        {"sides cross", bowTie, {1, 1}, {1, 0}, kOutlineCrossesMessage},
        {"two corners only", {{0, 0}, {1, 0}}, {1, 1}, {1, 0}, kOutlineCrossesMessage},
        {"repeated corner",
         {{0, 0}, {10, 0}, {10, 0}, {0, 10}},
         {1, 1},
         {1, 0},
         kOutlineCrossesMessage},
        {"a zero share", kRect, {1, 0}, {1, 0}, kBadSharesMessage},
        {"a negative share", kRect, {1, -2}, {1, 0}, kBadSharesMessage},
        {"a share that is not a number", kRect, {1, nan}, {1, 0}, kBadSharesMessage},
        {"one share", kRect, {1}, {1, 0}, kBadSharesMessage},
        {"zero direction", kRect, {1, 1}, {0, 0}, kBadSharesMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            dividePlotByShares(c.outline, c.shares, c.direction);
            // Records the failure and lets the remaining rows run; an exception of another type
            // would end the test.
            ADD_FAILURE() << "not refused";
        } catch (const DivisionError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace quillmark::primer
