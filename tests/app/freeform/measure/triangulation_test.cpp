/*
 * Checks the triangulation search, the angle patterns, the largest pairing and the plane geometry
 * helpers. Small hand-made outlines pin exact results, while limits on larger input are checked by
 * count. The pairing is compared with a brute-force search over seeded random candidates, and the
 * search as a whole with recorded text blocks for the plot table. The tests share no state, and
 * the record comparison is the one that reads a file, located through QM_SOURCE_DIR.
 */
#include "freeform/measure/triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "freeform/geometry/geometry_names.h"
#include "geometry/measure_geometry.h"
#include "tests/app/freeform/measure/triangulation_record.h"

namespace quillmark::freeform {

using geometry::angleFromTieLine;
using geometry::hypot;
using geometry::interiorAngleAt;
using geometry::samePoints;
using geometry::scaledNorm;
namespace {

// Reduces a triangulation to the diagonals it cuts, so that two results compare equal whatever the
// order of their triangles or of the corners within one. n is the corner count of the outline, and
// the indices in t must refer to that same outline.
std::set<std::string> diagonalSet(int n, const Triangulation& t) {
    const auto keys = triangulationDiagonalKeys(n, t.triangles);
    return {keys.begin(), keys.end()};
}

TEST(Triangulation, TriangleHasOneTriangulationAndOneEmptyPattern) {
    const std::vector<PlanePoint> ccw = {{0, 0}, {4, 0}, {0, 3}};
    const auto t = enumerateTriangulations(ccw);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].triangles, (std::vector<VertexTriangle>{{0, 1, 2}}));
    EXPECT_EQ(t[0].quads, 0);
    EXPECT_TRUE(triangulationDiagonalKeys(3, t[0].triangles).empty());
    // Drawn clockwise, the index list is reversed before cutting.
    const std::vector<PlanePoint> cw = {{0, 0}, {0, 3}, {4, 0}};
    EXPECT_EQ(enumerateTriangulations(cw)[0].triangles, (std::vector<VertexTriangle>{{2, 1, 0}}));
    const auto patterns = enumerateAnglePatterns(ccw);
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_TRUE(patterns[0].corners.empty());
    EXPECT_EQ(patterns[0].score, 0);
}

TEST(Triangulation, ConvexQuadrilateralPrefersShortDiagonalAndBetterTriangles) {
    // A rhombus: the diagonal 1-3 is 2 long and gives two fair triangles; 0-2 is 10 long and
    // gives two flat ones.
    const std::vector<PlanePoint> rhombus = {{-5, 0}, {0, -1}, {5, 0}, {0, 1}};
    // Both results pair their two triangles into one quad, so the quad count cannot decide the
    // order here; the score does, and the lower one comes first.
    const auto t = enumerateTriangulations(rhombus);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(diagonalSet(4, t[0]), (std::set<std::string>{"diag_1_3"}));
    EXPECT_EQ(diagonalSet(4, t[1]), (std::set<std::string>{"diag_0_2"}));
    EXPECT_EQ(t[0].quads, 1);
    EXPECT_EQ(t[1].quads, 1);
    // The 27 characters end just after the comma and space that follow the triangles. The score
    // comes next and is left out, so the text test does not depend on its digits.
    EXPECT_EQ(t[0].text().substr(0, 27), "Triangulation(3-0-1 1-2-3, ");
    EXPECT_TRUE(t[0].text().ends_with(", quads=1)"));
    EXPECT_LT(t[0].score, t[1].score);
}

TEST(Triangulation, AnglePatternsOfAQuadrilateralByDistanceFromRightAngle) {
    // Angles 63.4, 90, 90 and 116.6 degrees.
    const std::vector<PlanePoint> quad = {{0, 0}, {10, 0}, {10, 4}, {2, 4}};
    // With four corners each pattern holds one corner. Corners 1 and 2 are right angles and score
    // 0; corners 0 and 3 are both about 26.57 degrees off, so the lower index comes first.
    const auto patterns = enumerateAnglePatterns(quad);
    ASSERT_EQ(patterns.size(), 4u);
    std::vector<int> order;
    for (const auto& p : patterns) {
        ASSERT_EQ(p.corners.size(), 1u);
        order.push_back(p.corners[0]);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_NEAR(patterns[0].score, 0, 1e-9);
    EXPECT_EQ(patterns[0].text(), "AnglePattern([1], 0.0)");
    // Corner 0 has the angle atan2(4, 2), about 63.43 degrees, so its score is 26.57 * 0.08, about
    // 2.13.
    EXPECT_NEAR(patterns[2].score, std::fabs(std::atan2(4.0, 2.0) * 180 / M_PI - 90) * 0.08, 1e-9);
}

// A pattern's score is its corners' terms summed first and its neighbour pairs' 3 each after
// them: the score and its text form are the same number to the last digit, whatever the terms.
TEST(Triangulation, AnglePatternScoreAddsTheNeighbourPairsAfterTheCorners) {
    const std::vector<PlanePoint> hexagon = {{0, 0}, {15, -1}, {18, 6}, {19, 20}, {7, 18}, {-4, 10}};
    const auto patterns = enumerateAnglePatterns(hexagon);
    // The optional can be dereferenced because the hexagon has enough corners, none of them
    // repeated, and c is always one of its indices.
    const auto right = [&](int c) { return std::fabs(*interiorAngleAt(hexagon, c) - 90) * 0.08; };
    bool checkedThree = false;
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.text());
        double expected = 0;
        for (const int c : p.corners) expected += right(c);
        // Just neighbours in the index list count, so the pair 5 and 0 across the end adds
        // nothing. Corners 0, 1, 2 add 3 twice, while 0, 4, 5 add it once. The 3s must be added
        // one by one after the corner terms, because floating-point sums depend on order.
        for (std::size_t l = 1; l < p.corners.size(); ++l) {
            if (p.corners[l] == p.corners[l - 1] + 1) expected += 3;
        }
        // Exact equality is meant: a tolerance would hide a different order of summing.
        EXPECT_EQ(p.score, expected);
        if (p.corners == std::vector<int>{0, 1, 2}) checkedThree = true;
    }
    // Corners 0, 1 and 2 in a row: there the grouping shows in the last digit.
    EXPECT_TRUE(checkedThree);
}

TEST(Triangulation, NearlyStraightCornerComesLast) {
    // Corner 1 lies almost on the line 0-2 (about 178 degrees).
    const std::vector<PlanePoint> pentagon = {{0, 0}, {10, -0.2}, {20, 0}, {20, 10}, {0, 10}};
    const auto patterns = enumerateAnglePatterns(pentagon);
    bool seenWithCornerOne = false;
    for (const auto& p : patterns) {
        const bool hasOne = std::find(p.corners.begin(), p.corners.end(), 1) != p.corners.end();
        if (hasOne) {
            seenWithCornerOne = true;
            // The distance from a right angle alone would give about 87.7 * 0.08, or 7, so a score
            // of 100 or more shows that a nearly straight corner carries a further penalty.
            EXPECT_GE(p.score, 100);
        } else {
            EXPECT_FALSE(seenWithCornerOne) << "a pattern without the straight corner came later";
        }
    }
    // Without this the loop would also pass if no pattern held corner 1.
    EXPECT_TRUE(seenWithCornerOne);
}

TEST(Triangulation, DrawingDirectionDoesNotChangeTheDiagonalSets) {
    const std::vector<PlanePoint> ccw = {{0, 0}, {10, 0}, {13, 7}, {5, 12}, {-3, 7}, {-2, 3}};
    std::vector<PlanePoint> cw(ccw.rbegin(), ccw.rend());
    const int n = static_cast<int>(ccw.size());
    // Sets of sets drop both the order of the results and repeats, so the 14 below counts distinct
    // triangulations.
    std::set<std::set<std::string>> a, b;
    for (const auto& t : enumerateTriangulations(ccw)) a.insert(diagonalSet(n, t));
    // Vertex k of the reversed list is vertex n-1-k of the original.
    for (const auto& t : enumerateTriangulations(cw)) {
        // Brings the indices back to the first outline: with six corners, triangle 0-1-2 of the
        // reversed list becomes 5-4-3. The score and quads given as 0 do not matter, since
        // diagonalSet reads the triangles alone.
        std::vector<VertexTriangle> mapped;
        for (auto tri : t.triangles)
            mapped.push_back({n - 1 - tri[0], n - 1 - tri[1], n - 1 - tri[2]});
        b.insert(diagonalSet(n, Triangulation{mapped, 0, 0}));
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 14u);  // the Catalan number of a convex hexagon
}

TEST(Triangulation, NoEarsGiveNoTriangulation) {
    // All four corners lie on one line, so each possible triangle has no area and there is nothing
    // to cut off.
    const std::vector<PlanePoint> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_TRUE(enumerateTriangulations(line).empty());
}

TEST(Triangulation, ElevenCornersScoreOnlyTheFirstHundredTwentySubsets) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < 11; ++i) {
        const double a = 2 * M_PI * i / 11;
        points.push_back({std::cos(a) * 10, std::sin(a) * 10});
    }
    const auto patterns = enumerateAnglePatterns(points);
    // Eight of eleven corners can be chosen in 165 ways. Those that hold corner 0 number 120,
    // seven from the other ten, and they come first, so the limit falls exactly at their end. Of
    // the 120 scored, 60 are returned.
    EXPECT_EQ(patterns.size(), 60u);
    // The first 120 subsets of eight of eleven corners in lexicographic order all hold corner 0.
    for (const auto& p : patterns) {
        ASSERT_EQ(p.corners.size(), 8u);
        EXPECT_EQ(p.corners.front(), 0);
        EXPECT_TRUE(std::is_sorted(p.corners.begin(), p.corners.end()));
    }
}

TEST(Triangulation, DiagonalKeysSortAsTexts) {
    std::vector<VertexTriangle> fan;
    // Ten triangles share corner 0, from 0-1-2 to 0-10-11. Their inner edges are the nine
    // diagonals 0-2 to 0-10, and neighbours along the fan pair up into five quads.
    for (int j = 1; j <= 10; ++j) fan.push_back({0, j, j + 1});
    const auto keys = triangulationDiagonalKeys(12, fan);
    ASSERT_EQ(keys.size(), 9u);
    // Text order puts 10 before 2 because the character 1 sorts before 2; a numeric sort would
    // start with diag_0_2.
    EXPECT_EQ(keys.front(), "diag_0_10");
    EXPECT_EQ(keys[1], "diag_0_2");
    EXPECT_EQ(triangulationQuads(fan), 5);
}

// The exhaustive search the pruned one must agree with.
void exhaustive(const std::vector<std::pair<int, int>>& c, std::size_t from,
                std::vector<bool>& used, std::vector<int>& current, std::vector<int>& best,
                bool& have) {
    // The strict comparison keeps the first pairing found of each size. Candidates are tried in
    // rising index order, so the result is the lexicographically first of the largest ones. The
    // flag lets the empty pairing stand as the result when there are no candidates.
    if (!have || current.size() > best.size()) {
        best = current;
        have = true;
    }
    for (std::size_t k = from; k < c.size(); ++k) {
        if (used[static_cast<std::size_t>(c[k].first)] ||
            used[static_cast<std::size_t>(c[k].second)])
            continue;
        // Both nodes are taken for the recursion and released after it; otherwise later candidates
        // would be skipped for nodes that are free again. With 0-1, 1-2 and 2-3 the search takes
        // index 0, skips 1 and adds 2, giving {0, 2}.
        used[static_cast<std::size_t>(c[k].first)] = used[static_cast<std::size_t>(c[k].second)] =
            true;
        current.push_back(static_cast<int>(k));
        exhaustive(c, k + 1, used, current, best, have);
        current.pop_back();
        used[static_cast<std::size_t>(c[k].first)] = used[static_cast<std::size_t>(c[k].second)] =
            false;
    }
}

TEST(Triangulation, PrunedPairingAgreesWithExhaustiveSearch) {
    // The standard fixes the output of mt19937 for a given seed, so each run checks the same 300
    // rounds and a reported round number can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int nodes = 2 + static_cast<int>(random() % 11);
        std::vector<std::pair<int, int>> candidates;
        const int count = static_cast<int>(random() % 16);
        for (int k = 0; k < count; ++k) {
            int a = static_cast<int>(random() % static_cast<unsigned>(nodes));
            int b = static_cast<int>(random() % static_cast<unsigned>(nodes));
            // A node cannot pair with itself, so a round may have fewer candidates than count.
            // Repeated pairs do stay in, which tests that the lower index is preferred.
            if (a == b) continue;
            candidates.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::vector<bool> used(static_cast<std::size_t>(nodes), false);
        std::vector<int> current, best;
        bool have = false;
        exhaustive(candidates, 0, used, current, best, have);
        EXPECT_EQ(firstLargestPairing(candidates, nodes), best) << "round " << round;
    }
}

TEST(Triangulation, LargeDrawingStaysWithinItsLimits) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        points.push_back({std::cos(a) * 100, std::sin(a) * 100});
    }
    const auto t = enumerateTriangulations(points);
    EXPECT_FALSE(t.empty());
    EXPECT_LE(t.size(), 300u);
    // Cutting n corners without adding points always takes n - 2 triangles, here 22. A convex
    // outline this size has billions of triangulations, so the limit of 300 really applies.
    for (const auto& tri : t) EXPECT_EQ(tri.triangles.size(), 22u);
}

// The recorded blocks by plot name.
std::map<std::string, std::string> recordedBlocks() {
    // Without the variable the path is taken from the working directory. If the file cannot be
    // opened the map stays empty, and the size check in the record test reports it.
    const char* dir = std::getenv("QM_SOURCE_DIR");
    std::ifstream in(std::string(dir ? dir : ".") +
                     "/tests/app/freeform/measure/triangulation_record.txt");
    std::map<std::string, std::string> blocks;
    std::string line, name, block;
    while (std::getline(in, line)) {
        if (line.starts_with("plot ")) name = line.substr(5);
        // getline strips the line break, so it is put back to make the block equal to the text
        // triangulationRecord builds.
        block += line + "\n";
        if (line == "end") {
            blocks[name] = block;
            block.clear();
        }
    }
    return blocks;
}

TEST(Triangulation, SearchFindsTheRecordedTriangulationsInTheRecordedOrder) {
    const auto recorded = recordedBlocks();
    const auto plots = record::recordedPlots();
    // The loop looks up plots of the table only, so a recorded block with no plot would go
    // unnoticed without this comparison.
    ASSERT_EQ(recorded.size(), plots.size()) << "the record and the plot table differ";
    int nonEmpty = 0;
    for (const auto& plot : plots) {
        const auto found = recorded.find(plot.name);
        ASSERT_NE(found, recorded.end()) << plot.name;
        // Only the first three lines and the last are written out; a difference between them shows
        // in the digest alone.
        EXPECT_EQ(record::triangulationRecord(plot), found->second) << plot.name;
        if (found->second.find("\ntriangulations 0\n") == std::string::npos) ++nonEmpty;
    }
    // Most plots of the table can be cut; the last few cannot.
    EXPECT_GE(nonEmpty, static_cast<int>(plots.size()) - 4);
}

TEST(MeasureGeometry, InteriorAngles) {
    const std::vector<PlanePoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_NEAR(*interiorAngleAt(square, 0), 90, 1e-12);
    // An L shape: corner 3 at (5, 5) is reflex, in either drawing direction.
    const std::vector<PlanePoint> ell = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    EXPECT_NEAR(*interiorAngleAt(ell, 3), 270, 1e-12);
    std::vector<PlanePoint> reversed(ell.rbegin(), ell.rend());
    // Reversing six corners moves corner 3 to index 6 - 1 - 3 = 2.
    EXPECT_NEAR(*interiorAngleAt(reversed, 2), 270, 1e-12);
    EXPECT_NEAR(*interiorAngleAt(reversed, 0), 90, 1e-12);
    // No angle exists for an index past the end, for fewer than three points, or where a neighbour
    // coincides with the corner and gives no direction.
    EXPECT_FALSE(interiorAngleAt(square, 4).has_value());
    EXPECT_FALSE(interiorAngleAt(std::vector<PlanePoint>{{0, 0}, {1, 0}}, 0).has_value());
    EXPECT_FALSE(interiorAngleAt(std::vector<PlanePoint>{{0, 0}, {0, 0}, {1, 1}}, 0).has_value());
}

TEST(MeasureGeometry, AngleFromTieLine) {
    // The law of cosines gives cos = (9 + 9 - 18) / 18 = 0, so 90 degrees. The same lengths also
    // fit 270, and the first argument decides which of the two is returned.
    EXPECT_NEAR(*angleFromTieLine(90, 3, 3, 3 * std::sqrt(2.0)), 90, 1e-9);
    EXPECT_NEAR(*angleFromTieLine(270, 3, 3, 3 * std::sqrt(2.0)), 270, 1e-9);
    EXPECT_NEAR(*angleFromTieLine(0, 3, 4, 5), 90, 1e-9);
    // In turn: a flat triangle, a line too long to close, another flat one (1 + 4 = 5), a side of
    // zero, a tie line of zero, and a length that is not a number.
    for (const auto& [next, prev, line] : std::vector<std::array<double, 3>>{
             {3, 3, 6}, {3, 3, 7}, {1, 5, 4}, {0, 3, 3}, {3, 3, 0}, {3, std::nan(""), 3}}) {
        EXPECT_FALSE(angleFromTieLine(90, next, prev, line).has_value())
            << next << " " << prev << " " << line;
    }
}

TEST(MeasureGeometry, ScaledNorm) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    EXPECT_EQ(scaledNorm(std::vector<double>{3, 4}), 5);
    EXPECT_EQ(scaledNorm(std::vector<double>{}), 0);
    EXPECT_EQ(scaledNorm(std::vector<double>{0, 0}), 0);
    EXPECT_TRUE(std::isnan(scaledNorm(std::vector<double>{nan, 1})));
    // Infinity wins over NaN, as in the standard hypot, whichever comes first in the list.
    EXPECT_EQ(scaledNorm(std::vector<double>{nan, inf}), inf);
    EXPECT_EQ(scaledNorm(std::vector<double>{3e300, 4e300}), 5e300);  // no overflow
    // The using declaration above makes this the geometry function, not the one from the C
    // library.
    EXPECT_EQ(hypot(-3, 4), 5);
}

TEST(MeasureGeometry, SamePoints) {
    const std::vector<PlanePoint> a = {{0, 0}, {1, 2}};
    EXPECT_TRUE(samePoints(a, std::vector<PlanePoint>{{0, 0}, {1, 2}}));
    // The comparison is exact enough to tell apart points that differ by 1e-7.
    EXPECT_FALSE(samePoints(a, std::vector<PlanePoint>{{0, 0}, {1, 2.0000001}}));
    EXPECT_FALSE(samePoints(a, std::vector<PlanePoint>{{0, 0}}));
}

}  // namespace
}  // namespace quillmark::freeform
