// Triangulation and angle-pattern options, the grouping of triangles into quadrilaterals, the
// division along chosen diagonals, the diagonal lists and the tie-line angle.
#include "tools/land_measurement/lm_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include "tools/land_measurement/lm_document.h"

using namespace quillmark::landmeasure;

namespace {

// Corner 0 lies at (radius, 0) and the others follow at equal angles, so the outline is convex and
// its diagonals of the same span are equal in length up to rounding.
std::vector<LandPoint> regularPolygon(int n, double radius = 10) {
    std::vector<LandPoint> points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * i / n;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

// Keeps only the corner lists, in their order, so that expected parts can be written as plain
// numbers. The comparison is exact: the same part starting from another corner would not match.
std::vector<std::vector<int>> cornersOf(const std::vector<LandPart>& parts) {
    std::vector<std::vector<int>> corners;
    for (const auto& part : parts) corners.push_back(part.corners);
    return corners;
}

// Every triangle starts at corner 0 and shares a diagonal with the next one, so n corners give n -
// 2 triangles. The order matters, since the grouping tests pair neighbours in this list.
const std::vector<Triangle> kPentagonFan{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
const std::vector<Triangle> kHexagonFan{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}};

}  // namespace

TEST(LandTriangulations, TriangleAndQuadrilateralOptions) {
    const auto triangle = triangulationOptions({{0, 0}, {10, 0}, {0, 10}});
    ASSERT_EQ(triangle.size(), 1u);
    EXPECT_EQ(triangle[0].triangles.size(), 1u);
    EXPECT_EQ(triangle[0].diagonalLength, 0);
    const auto patterns = anglePatternOptions({{0, 0}, {10, 0}, {0, 10}});
    ASSERT_EQ(patterns.size(), 1u);
    // Three sides already fix a triangle, so the single pattern asks for no angle.
    EXPECT_TRUE(patterns[0].corners.empty());

    // Equal diagonals: the one found first (1-3) stays first.
    const auto square = triangulationOptions({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_EQ(square.size(), 2u);
    EXPECT_EQ(triangulationDiagonalKeys(4, square[0].triangles),
              std::vector<std::string>{"diag_1_3"});
    EXPECT_EQ(triangulationDiagonalKeys(4, square[1].triangles),
              std::vector<std::string>{"diag_0_2"});
    // The two triangles of a square form one pair. The three of a pentagon, further down, also
    // score 1, because the third has no partner left.
    EXPECT_EQ(quadPairScore(square[0].triangles), 1);
    // A shorter 0-2 comes first.
    const auto kite = triangulationOptions({{0, 0}, {10, -2}, {6, 6}, {-2, 10}});
    // Diagonal 0-2 is about 8.5 long and 1-3 about 17.
    ASSERT_EQ(kite.size(), 2u);
    EXPECT_EQ(triangulationDiagonalKeys(4, kite[0].triangles),
              std::vector<std::string>{"diag_0_2"});
    // Drawn the other way round, the same two options exist.
    EXPECT_EQ(triangulationOptions({{0, 10}, {10, 10}, {10, 0}, {0, 0}}).size(), 2u);
}

TEST(LandTriangulations, PolygonsWithManyOptions) {
    const auto pentagon = triangulationOptions(regularPolygon(5));
    // A convex pentagon has exactly five triangulations, one fan from each corner.
    ASSERT_EQ(pentagon.size(), 5u);
    for (std::size_t i = 0; i < pentagon.size(); ++i) {
        EXPECT_EQ(pentagon[i].triangles.size(), 3u);
        EXPECT_EQ(quadPairScore(pentagon[i].triangles), 1);
        if (i > 0) {
            // The options come shortest total first. In a regular pentagon all five totals are
            // equal, so the tolerance absorbs differences that are only rounding.
            EXPECT_LE(pentagon[i - 1].diagonalLength, pentagon[i].diagonalLength + 1e-9);
        }
    }
    const auto octagon = triangulationOptions(regularPolygon(8));
    EXPECT_GT(octagon.size(), 0u);
    // A convex octagon has 132 triangulations, so the limit of 100 does cut the list here.
    EXPECT_LE(octagon.size(), 100u);
    std::set<std::vector<std::string>> distinct;
    for (const auto& option : octagon)
        distinct.insert(triangulationDiagonalKeys(8, option.triangles));
    // If two options had the same diagonals, the set would be smaller than the list.
    EXPECT_EQ(distinct.size(), octagon.size());
    // A concave outline never offers a diagonal that runs outside it.
    const std::vector<LandPoint> ell{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    for (const auto& option : triangulationOptions(ell)) {
        for (const auto& key : triangulationDiagonalKeys(6, option.triangles)) {
            // All three cross the missing quarter of the L. For example, 2-4 runs from (20, 10) to
            // (10, 20) through (15, 15), which is outside.
            EXPECT_NE(key, "diag_2_4");
            EXPECT_NE(key, "diag_1_4");
            EXPECT_NE(key, "diag_2_5");
        }
    }
}

TEST(LandTriangulations, AnglePatternsAvoidNearlyStraightCorners) {
    const auto square = anglePatternOptions({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // A quadrilateral needs one angle besides its sides, so there is one pattern for each corner,
    // and the equal scores leave them in corner order.
    ASSERT_EQ(square.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(square[static_cast<std::size_t>(i)].corners, std::vector<int>{i});
        EXPECT_NEAR(square[static_cast<std::size_t>(i)].score, 14.4, 1e-9);
    }
    // Corner 1 has an inner angle of 175 degrees.
    const double rise = 10 * std::tan(5 * std::numbers::pi / 180);
    const std::vector<LandPoint> bent{{0, 0}, {10, 0}, {20, rise}, {20, 10}, {0, 10}};
    const auto patterns = anglePatternOptions(bent);
    // A pentagon needs two angles, and two corners out of five can be picked in 10 ways.
    ASSERT_EQ(patterns.size(), 10u);
    for (const auto& pattern : patterns) {
        const bool usesBend = std::ranges::find(pattern.corners, 1) != pattern.corners.end();
        // Checked in both directions: the four patterns that use corner 1 score at least 100, and
        // the other six stay below it.
        EXPECT_EQ(pattern.score >= 100, usesBend);
    }
    // With ten corners only the first hundred seven-corner sets are scored.
    const auto ten = anglePatternOptions(regularPolygon(10));
    EXPECT_EQ(ten.size(), 60u);
    for (const auto& pattern : ten) {
        EXPECT_EQ(pattern.corners.size(), 7u);
        // Of the 120 possible sets, 84 begin with corner 0 and the next 28 with corner 1. The
        // first hundred in that order therefore end before any set that begins with corner 2.
        EXPECT_LE(pattern.corners.front(), 1);
    }
}

TEST(LandTriangulations, HandPickedDiagonalsMatchAnOption) {
    LandMeasureDocument d;
    d.points = regularPolygon(5);
    d.rebuildTriangulations();
    // The same two diagonals are picked in either order; both must find the same option, whose
    // keys come out sorted.
    for (const auto& ids : {std::vector<std::string>{"diag_0_2", "diag_0_3"},
                            std::vector<std::string>{"diag_0_3", "diag_0_2"}}) {
        d.manualIds = ids;
        EXPECT_TRUE(d.manualDiagonalsComplete());
        const int position = matchingTriangulation(5, d.triangulations, ids);
        // A negative position would mean no match, and it must not reach the index below.
        ASSERT_GE(position, 0);
        EXPECT_EQ(triangulationDiagonalKeys(
                      5, d.triangulations[static_cast<std::size_t>(position)].triangles),
                  (std::vector<std::string>{"diag_0_2", "diag_0_3"}));
    }
    d.manualIds = {"diag_0_2"};
    EXPECT_FALSE(d.manualDiagonalsComplete());
    d.manualIds = {"diag_0_2", "diag_1_3"};  // crossing diagonals
    EXPECT_FALSE(d.manualDiagonalsComplete());
    EXPECT_EQ(fanTriangulation(5), kPentagonFan);
    // Fewer than three corners give no triangles, not an error.
    EXPECT_TRUE(fanTriangulation(2).empty());
}

TEST(LandTriangulations, PointInTriangleEdges) {
    const LandPoint a{0, 0}, b{10, 0}, c{0, 10};
    // The edges from corner a count as inside, but the edge opposite it does not. In parts of AB
    // and AC, (5, 0) is 0.5 and 0, while (5, 5) is 0.5 and 0.5, whose sum reaches 1 and is
    // refused. Corner b is refused for the same reason.
    EXPECT_TRUE(pointInTriangle({1, 1}, a, b, c));
    EXPECT_TRUE(pointInTriangle({5, 0}, a, b, c));   // on AB
    EXPECT_TRUE(pointInTriangle({0, 5}, a, b, c));   // on AC
    EXPECT_FALSE(pointInTriangle({5, 5}, a, b, c));  // on BC
    EXPECT_FALSE(pointInTriangle(b, a, b, c));
    EXPECT_FALSE(pointInTriangle({6, 6}, a, b, c));
    // The three corners lie on one line, so there is no area to be inside of.
    EXPECT_FALSE(pointInTriangle({1, 1}, a, b, {20, 0}));  // degenerate
}

TEST(LandParts, GroupingTrianglesIntoQuadrilaterals) {
    struct Case {
        std::vector<Triangle> triangles;
        std::vector<std::string> chosen;
        std::vector<std::vector<int>> quads;
        std::vector<std::vector<int>> tris;
    };
    // Triangles are paired from the front of the list, so the pentagon fan joins its first two and
    // leaves the third alone. A chosen diagonal keeps the triangles on its two sides apart: with
    // 0-2 and 0-4 chosen in the hexagon, only the middle two can join, across 0-3. Choosing all
    // three leaves four single triangles.
    const std::vector<Case> cases{
        {{}, {}, {}, {}},
        {{{0, 1, 2}}, {}, {}, {{0, 1, 2}}},
        {kPentagonFan, {}, {{0, 1, 2, 3}}, {{0, 3, 4}}},
        {kHexagonFan, {}, {{0, 1, 2, 3}, {0, 3, 4, 5}}, {}},
        {kHexagonFan, {"diag_0_3"}, {{0, 1, 2, 3}, {0, 3, 4, 5}}, {}},
        {kHexagonFan, {"diag_0_2", "diag_0_4"}, {{0, 2, 3, 4}}, {{0, 1, 2}, {0, 4, 5}}},
        {kHexagonFan,
         {"diag_0_2", "diag_0_3", "diag_0_4"},
         {},
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto division = groupTrianglesIntoQuadrilaterals(cases[i].triangles, cases[i].chosen);
        EXPECT_EQ(cornersOf(division.quadrilaterals), cases[i].quads) << i;
        EXPECT_EQ(cornersOf(division.triangles), cases[i].tris) << i;
        EXPECT_TRUE(division.openParts.empty());
        EXPECT_FALSE(division.fromChosenDiagonals);
        // Even a grouping that uses up every triangle leaves this flag unset here; the division
        // along chosen diagonals, tested below, is what sets it.
        EXPECT_FALSE(division.complete);
    }
    const auto pentagon = groupTrianglesIntoQuadrilaterals(kPentagonFan, {});
    // The numbers are positions in the triangle list, not corners. A triangle that stays single
    // has none.
    EXPECT_EQ(pentagon.quadrilaterals[0].sourceTriangles, (std::array<int, 2>{0, 1}));
    EXPECT_FALSE(pentagon.triangles[0].sourceTriangles);
    EXPECT_EQ(quadrilateralCorners({0, 1, 2}, {2, 3, 0}), (std::vector<int>{0, 1, 2, 3}));
    // Triangles without a common side are not refused; the result is simply all six corners.
    EXPECT_EQ(quadrilateralCorners({0, 1, 2}, {3, 4, 5}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(LandParts, DivisionAlongChosenDiagonals) {
    const std::vector<LandPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The last argument decides what an empty choice means: with true the undivided square is
    // itself the answer, with false there is no division at all.
    const auto whole = buildTriangulationFromChosenDiagonals(square, {}, true);
    ASSERT_TRUE(whole);
    EXPECT_EQ(cornersOf(whole->quadrilaterals), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
    EXPECT_TRUE(whole->complete);
    EXPECT_EQ(whole->chosenDiagonalCount, 0);
    EXPECT_FALSE(buildTriangulationFromChosenDiagonals(square, {}, false));
    // Two corners enclose nothing, so neither a given diagonal nor the flag helps.
    EXPECT_FALSE(buildTriangulationFromChosenDiagonals({{0, 0}, {1, 0}}, {"diag_0_1"}, true));

    const auto pentagon = regularPolygon(5);
    struct Case {
        std::vector<std::string> ids;
        std::vector<std::vector<int>> quads;
        std::vector<std::vector<int>> tris;
        std::size_t open;
        bool complete;
        int count;
    };
    // Diagonal 0-2 cuts off triangle 0-1-2 and leaves the quadrilateral 2-3-4-0. A repeated key
    // counts once. The key 0-1 names a side, so it cuts nothing and the five-cornered plot stays
    // open. When 1-3 crosses the earlier 0-2, the first cut stands but the division is not
    // complete. Keys that cannot be used still add to the count.
    const std::vector<Case> cases{
        {{"diag_0_2"}, {{2, 3, 4, 0}}, {{0, 1, 2}}, 0, true, 1},
        {{"diag_0_2", "diag_0_2"}, {{2, 3, 4, 0}}, {{0, 1, 2}}, 0, true, 1},
        {{"diag_0_1"}, {}, {}, 1, false, 1},
        {{"diag_0_2", "diag_1_3"}, {{2, 3, 4, 0}}, {{0, 1, 2}}, 0, false, 2},
        {{"diag_x_2", "side_9"}, {}, {}, 1, false, 2},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto division = buildTriangulationFromChosenDiagonals(pentagon, cases[i].ids, false);
        ASSERT_TRUE(division) << i;
        EXPECT_EQ(cornersOf(division->quadrilaterals), cases[i].quads) << i;
        EXPECT_EQ(cornersOf(division->triangles), cases[i].tris) << i;
        EXPECT_EQ(division->openParts.size(), cases[i].open) << i;
        EXPECT_EQ(division->complete, cases[i].complete) << i;
        EXPECT_EQ(division->chosenDiagonalCount, cases[i].count) << i;
        EXPECT_TRUE(division->fromChosenDiagonals);
    }
}

TEST(LandParts, StraightCornersMergeIntoOneSide) {
    // Corner 1 lies on the line from corner 0 to corner 2.
    const std::vector<LandPoint> points{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto division = buildTriangulationFromChosenDiagonals(points, {}, true);
    ASSERT_TRUE(division);
    ASSERT_EQ(division->quadrilaterals.size(), 1u);
    const LandPart& quad = division->quadrilaterals[0];
    // Corner 1 makes no bend, so the five corners count as four and the plot needs no diagonal to
    // be complete.
    EXPECT_EQ(quad.corners, (std::vector<int>{0, 2, 3, 4}));
    ASSERT_TRUE(quad.sides);
    // The first side remembers both drawn pieces it was merged from, 0-1 and 1-2, since each has a
    // measurement of its own.
    EXPECT_EQ((*quad.sides)[0], (SideRun{{0, 1}, {1, 2}}));
    EXPECT_TRUE(division->complete);
    // A quadrilateral keeps its straight corner.
    const auto kept = buildLandPart({0, 1, 2, 3}, {{0, 0}, {5, 0}, {10, 0}, {5, 5}});
    // Dropping the straight corner here would leave only three corners.
    EXPECT_EQ(kept.corners.size(), 4u);
}

TEST(LandParts, DiagonalListsOfTheMethods) {
    const auto fan = triangulationDiagonals(5, kPentagonFan);
    ASSERT_EQ(fan.size(), 2u);
    EXPECT_EQ(fan[0].key, "diag_0_2");
    EXPECT_EQ(fan[0].number, 1);
    EXPECT_EQ(fan[1].key, "diag_0_3");
    EXPECT_EQ(fan[1].number, 2);
    const auto chosen = chosenDiagonalInputs({"diag_1_3", "diag_1_3"});
    // A repeated key is listed twice here and numbered separately, unlike in the division, which
    // counts it once.
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1].from, 1);
    EXPECT_EQ(chosen[1].to, 3);
    EXPECT_EQ(chosen[1].number, 2);

    LandMeasureDocument d;
    d.points = regularPolygon(5);
    d.strategy = LandStrategy::brahmagupta;
    d.entry = LandDiagonalEntry::pattern;
    d.triangles = kPentagonFan;
    const auto formula = d.diagonalsToMeasure();
    // The first two triangles of the fan make a quadrilateral, and its inner diagonal 0-2 need not
    // be measured. Only 0-3 is asked for, and it keeps the number 2 it has in the full list
    // instead of being counted again from 1.
    ASSERT_EQ(formula.size(), 1u);
    EXPECT_EQ(formula[0].key, "diag_0_3");
    EXPECT_EQ(formula[0].number, 2);
    EXPECT_EQ(d.quadrilateralInnerDiagonals(), std::set<std::string>{"diag_0_2"});

    d.strategy = LandStrategy::diagonal;
    d.entry.reset();
    // The triangles are still set, but with no way of entering diagonals picked there is nothing
    // to ask for.
    EXPECT_TRUE(d.diagonalsToMeasure().empty());
    d.points = {{0, 0}, {10, 0}, {0, 10}};
    d.triangles = {{0, 1, 2}};
    EXPECT_TRUE(d.diagonalsToMeasure().empty());
    d.points = regularPolygon(5);
    d.entry = LandDiagonalEntry::manual;
    d.manualIds = {"diag_1_4"};
    // With manual entry the plan follows the picked keys, not the triangles, which still hold the
    // single triangle set above.
    ASSERT_EQ(d.plannedDiagonals().size(), 1u);
    EXPECT_EQ(d.plannedDiagonals()[0].key, "diag_1_4");
}

TEST(LandParts, TieLineAngles) {
    // Three equal lengths of 10 make an angle of 60 degrees. The first argument tells which side
    // of the corner is meant: for 270 the result is 360 - 60 = 300, for 90 it stays 60. Without it
    // the smaller angle is returned.
    EXPECT_NEAR(*angleFromTieLine(270, 10, 10, 10), 300, 1e-9);
    EXPECT_NEAR(*angleFromTieLine(90, 10, 10, 10), 60, 1e-9);
    EXPECT_NEAR(*angleFromTieLine(std::nullopt, 3, 4, 5), 90, 1e-9);
    // The three lengths must form a real triangle. With 3 and 4 a line of 7 is stretched flat and
    // one of 1 is folded flat, and both limits are refused.
    EXPECT_FALSE(angleFromTieLine(270, 3, 4, 7));
    EXPECT_FALSE(angleFromTieLine(270, 3, 4, 1));
    EXPECT_FALSE(angleFromTieLine(270, 3, 4, std::nan("")));

    LandMeasureDocument d;
    d.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    d.inputs.set("tie_prev_2", 10.0);
    d.inputs.set("tie_next_2", 10.0);
    EXPECT_FALSE(d.tieLineAngle(2));  // no tie-line value
    d.inputs.set("tie_line_2", 10.0);
    // Corner 2 of the square has an outside angle of 270, so the 60 degrees of the tie line become
    // 300.
    EXPECT_NEAR(*d.tieLineAngle(2), 300, 1e-9);
    EXPECT_TRUE(d.currentAnglePattern().empty());
}

TEST(LandTriangulations, OnlyOfferedTriangulationsCompleteAHandPick) {
    // Every triangulation of a convex octagon: the edge (lo, hi) closes a triangle with each
    // corner between them.
    std::function<std::vector<std::vector<Triangle>>(int, int)> all = [&](int lo, int hi) {
        // Neighbouring corners have one way to be filled, which is to add no triangle. An empty
        // outer list would instead wipe out every combination in the loops below.
        if (hi - lo < 2) return std::vector<std::vector<Triangle>>{{}};
        std::vector<std::vector<Triangle>> out;
        for (int k = lo + 1; k < hi; ++k) {
            // Corner k splits the range into two independent halves, so each filling of one is
            // combined with each filling of the other.
            for (const auto& left : all(lo, k)) {
                for (const auto& right : all(k, hi)) {
                    auto t = left;
                    t.insert(t.end(), right.begin(), right.end());
                    t.push_back({lo, k, hi});
                    out.push_back(std::move(t));
                }
            }
        }
        return out;
    };
    const auto every = all(0, 7);
    ASSERT_EQ(every.size(), 132u);
    LandMeasureDocument d;
    d.points = regularPolygon(8);
    d.rebuildTriangulations();
    ASSERT_LE(d.triangulations.size(), 100u);
    std::set<std::vector<std::string>> offered;
    for (const auto& option : d.triangulations)
        offered.insert(triangulationDiagonalKeys(8, option.triangles));
    int missing = 0;
    for (const auto& triangulation : every) {
        d.manualIds = triangulationDiagonalKeys(8, triangulation);
        // An octagon split into triangles has 8 - 3 = 5 diagonals.
        ASSERT_EQ(d.manualIds.size(), 5u);
        // A full set of diagonals that do not cross is not enough: the pick counts as complete
        // only when it is among the options offered. The lookup works because both sides get their
        // keys, in the same order, from triangulationDiagonalKeys.
        EXPECT_EQ(d.manualDiagonalsComplete(), offered.contains(d.manualIds));
        if (!offered.contains(d.manualIds)) ++missing;
    }
    // Of the 132, at most 100 can be offered, so at least 32 must be missing. Without this the
    // comparison above might never have met a triangulation that was left out.
    EXPECT_GE(missing, 32);
}
