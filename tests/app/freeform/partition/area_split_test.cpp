/*
 * Checks how land is divided into pieces of given area, with shapes simple enough to work out by
 * hand. The tests climb from a single straight cut, through splitting a polygon into rows and a
 * four-sided plot into strips, to the record made for a finished piece. Shares go in as target
 * areas with an owner index, and plots come out in cutting order with ids from a counting source,
 * which makes the results repeatable. Most results are judged by area and extent, and by exact
 * points where a shared corner must be identical.
 */
#include "freeform/partition/area_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

// Area 100 with sides of 10, so a strip of area A across it is A / 10 deep. Side 0 runs along y =
// 0 and side 2 along y = 10.
const std::vector<PlanePoint> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Ids "PLOT-1", "VTX-2", ... in the order they are asked for.
struct CountingIds {
    // One counter serves every prefix, so numbers show the overall order of requests: a plot
    // followed by its first vertex gives PLOT-1 and then VTX-2. The function from source() holds a
    // pointer to this object, which must outlive it.
    int next = 0;
    std::vector<std::string> issued;
    ObjectIdSource source() {
        return [this](const std::string& prefix) {
            issued.push_back(prefix + "-" + std::to_string(++next));
            return issued.back();
        };
    }
};

double area(const std::vector<PlanePoint>& points) {
    return std::abs(signedPolygonArea(points));
}

// Owner index i equals the position in the list, which lets a test read from a plot's owner which
// share it was cut for. The empty name makes the plot fall back to a numbered label.
std::vector<AllocatedShare> equalShares(int n, double each) {
    std::vector<AllocatedShare> shares;
    for (int i = 0; i < n; ++i) {
        shares.push_back({"", "", i, each, false});
    }
    return shares;
}

// Gives the lowest and highest coordinate along one axis. It needs at least one point; for an
// empty list the low value stays above the high one.
std::pair<double, double> range(const std::vector<PlanePoint>& points, bool xAxis) {
    double lo = 1e300;
    double hi = -1e300;
    for (const PlanePoint& p : points) {
        lo = std::min(lo, xAxis ? p.x : p.y);
        hi = std::max(hi, xAxis ? p.x : p.y);
    }
    return {lo, hi};
}

TEST(CutPieceOfArea, SquareCutAtXThree) {
    // The piece is taken from the low end of the given direction. The square is 10 high, so an
    // area of 30 puts the cut at x = 3.
    const auto cut = cutPieceOfArea(kSquare, {1, 0}, 30);
    EXPECT_NEAR(area(cut.piece), 30, 1e-9);
    EXPECT_NEAR(area(cut.rest), 70, 1e-9);
    const auto [lo, hi] = range(cut.piece, true);
    EXPECT_NEAR(lo, 0, 1e-12);
    EXPECT_NEAR(hi, 3, 1e-9);
    EXPECT_NEAR(range(cut.rest, true).first, 3, 1e-9);
}

struct CutCase {
    const char* name;
    double area;
    std::size_t pieceSize;
    std::size_t restSize;
};

// Areas that leave nothing to cut go entirely to one side, and the other comes back empty.
// Not-a-number counts as nothing, so it cannot spread into the coordinates.
TEST(CutPieceOfArea, NothingOrEverything) {
    const std::vector<CutCase> cases{
        {"zero", 0, 0, 4},
        {"negative", -5, 0, 4},
        {"not a number", std::nan(""), 0, 4},
        {"all of it", 100, 4, 0},
        {"more than all", 150, 4, 0},
    };
    for (const auto& c : cases) {
        const auto cut = cutPieceOfArea(kSquare, {1, 0}, c.area);
        EXPECT_EQ(cut.piece.size(), c.pieceSize) << c.name;
        EXPECT_EQ(cut.rest.size(), c.restSize) << c.name;
    }
    // Taking everything returns the original corners exactly, with no rounding from a cut.
    EXPECT_EQ(cutPieceOfArea(kSquare, {1, 0}, 100).piece, kSquare);
}

// The line x = 5 passes through two corners of the diamond. Each half must list them once, giving
// three points; a doubled point would add a side of zero length.
TEST(ClipPolygonHalfPlane, CutThroughAVertexKeepsItOnce) {
    const std::vector<PlanePoint> diamond{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    const auto low = clipPolygonHalfPlane(diamond, {1, 0}, true, 5);
    EXPECT_EQ(low, (std::vector<PlanePoint>{{5, 0}, {5, 10}, {0, 5}}));
    const auto high = clipPolygonHalfPlane(diamond, {1, 0}, false, 5);
    EXPECT_EQ(high, (std::vector<PlanePoint>{{5, 0}, {10, 5}, {5, 10}}));
    EXPECT_TRUE(clipPolygonHalfPlane({}, {1, 0}, true, 0).empty());
    // The whole square lies beyond the limit of -1, so nothing remains on the kept side.
    EXPECT_TRUE(clipPolygonHalfPlane(kSquare, {1, 0}, true, -1).empty());
}

struct RowsCase {
    const char* name;
    bool reverse;
    std::vector<std::int64_t> owners;  // in cutting order
};

// Five shares in two rows go three and two. The first row holds 3 x 20 = 60, which is 6 deep on a
// width of 10, and the second holds 40 and fills the remaining 4.
TEST(SplitPolygonByAreas, FiveSharesInTwoRows) {
    const std::vector<RowsCase> cases{
        {"in order", false, {0, 1, 2, 3, 4}},
        {"reversed", true, {4, 3, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        CountingIds ids;
        const auto plots = splitPolygonByAreas(kSquare, equalShares(5, 20), {1, 0}, {0, 1}, 2,
                                               c.reverse, ids.source());
        ASSERT_EQ(plots.size(), 5u) << c.name;
        for (std::size_t k = 0; k < plots.size(); ++k) {
            EXPECT_EQ(plots[k].ownerIndex, c.owners[k]) << c.name;
            EXPECT_NEAR(area(plots[k].points), 20, 1e-6) << c.name;
            // The first row (three shares) lies along y = 0, up to y = 6.
            const auto [lo, hi] = range(plots[k].points, false);
            if (k < 3) {
                EXPECT_NEAR(lo, 0, 1e-9) << c.name;
                EXPECT_NEAR(hi, 6, 1e-6) << c.name;
            } else {
                EXPECT_NEAR(lo, 6, 1e-6) << c.name;
                EXPECT_NEAR(hi, 10, 1e-9) << c.name;
            }
        }
        // Pieces go along u within a row.
        EXPECT_LT(range(plots[0].points, true).first, range(plots[1].points, true).first);
        // A piece is labelled and coloured by the position of its share, not its cut.
        EXPECT_EQ(plots[0].label, c.reverse ? "প্লট ৫" : "প্লট ১") << c.name;
    }
}

// The first share asks for 500 of the 100 there is and gets the whole square. The other two
// produce no plot at all, so the list is shorter than the shares and holds no empty outlines.
TEST(SplitPolygonByAreas, ATooLargeShareStarvesTheOnesAfterIt) {
    CountingIds ids;
    std::vector<AllocatedShare> shares = equalShares(3, 20);
    shares[0].targetArea = 500;
    const auto plots = splitPolygonByAreas(kSquare, shares, {1, 0}, {0, 1}, 1, false, ids.source());
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_NEAR(area(plots[0].points), 100, 1e-9);
    EXPECT_TRUE(splitPolygonByAreas(kSquare, {}, {1, 0}, {0, 1}, 1, false, ids.source()).empty());
}

TEST(BalancedQuadSplit, TrapezoidFromItsShortBase) {
    // Short base (0,0)-(4,0), long base (7,6)-(-3,6): area 42.
    const std::vector<PlanePoint> trapezoid{{0, 0}, {4, 0}, {7, 6}, {-3, 6}};
    CountingIds ids;
    const auto plots = balancedQuadSplit(equalShares(2, 21), 0, trapezoid, false, ids.source());
    ASSERT_TRUE(plots);
    ASSERT_EQ(plots->size(), 2u);
    // Area of the strip up to fraction t of the legs: 24t + 18t^2 = 21.
    const double t = (-24 + std::sqrt(24.0 * 24 + 4 * 18 * 21)) / 36;
    const PlanePoint left{-3 * t, 6 * t};
    const PlanePoint right{4 + 3 * t, 6 * t};
    for (const auto& plot : *plots) {
        ASSERT_EQ(plot.points.size(), 4u);
        EXPECT_NEAR(area(plot.points), 21, 1e-9);
    }
    const auto& first = (*plots)[0].points;
    EXPECT_EQ(first[0], (PlanePoint{0, 0}));
    EXPECT_EQ(first[1], (PlanePoint{4, 0}));
    EXPECT_NEAR(first[2].x, right.x, 1e-9);
    EXPECT_NEAR(first[2].y, right.y, 1e-9);
    EXPECT_NEAR(first[3].x, left.x, 1e-9);
    EXPECT_NEAR(first[3].y, left.y, 1e-9);
    // Both pieces use the identical cut points, compared without a tolerance, so no sliver can
    // arise between them.
    EXPECT_EQ((*plots)[1].points[0], first[3]);
    EXPECT_EQ((*plots)[1].points[1], first[2]);
    EXPECT_EQ((*plots)[1].points[2], (PlanePoint{7, 6}));
}

struct RefusalCase {
    const char* name;
    std::vector<PlanePoint> corners;
    bool extraPoints;
};

// A refusal is an empty result, not a partial split. The square is refused solely because of the
// extra points flag, as its corners alone would do; the flat case has four corners but no area.
TEST(BalancedQuadSplit, Refusals) {
    const std::vector<RefusalCase> cases{
        {"concave", {{0, 0}, {10, 0}, {3, 3}, {0, 10}}, false},
        {"curved side", kSquare, true},
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, false},
        {"pentagon", {{0, 0}, {10, 0}, {10, 10}, {5, 12}, {0, 10}}, false},
        {"flat", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
    };
    for (const auto& c : cases) {
        CountingIds ids;
        EXPECT_FALSE(
            balancedQuadSplit(equalShares(2, 10), 0, c.corners, c.extraPoints, ids.source()))
            << c.name;
    }
}

TEST(BalancedQuadSplit, StartSideWrapsAndEveryShareNeedsAPiece) {
    CountingIds ids;
    const auto fromTop = balancedQuadSplit(equalShares(2, 50), 2, kSquare, false, ids.source());
    // Side 2 starts at (10, 10), so the strips are cut downwards from the top. Half of the square
    // is 50 / 10 = 5 deep, and the first piece ends at y = 5.
    ASSERT_TRUE(fromTop);
    EXPECT_EQ((*fromTop)[0].points[0], (PlanePoint{10, 10}));
    EXPECT_NEAR(range((*fromTop)[0].points, false).first, 5, 1e-9);
    // The first share takes it all; the second gets no area, so there is no split.
    std::vector<AllocatedShare> greedy = equalShares(2, 100);
    // Unlike splitPolygonByAreas(), which returns fewer plots when the land runs out, this split
    // gives all pieces or none.
    EXPECT_FALSE(balancedQuadSplit(greedy, 0, kSquare, false, ids.source()));
}

TEST(MakeAutoSubPlot, IdsLabelsColoursAndFlags) {
    CountingIds ids;
    const AllocatedShare unnamed{"", "", 3, 120.5, false};
    // The position argument, 0 here, sets label and colour, while the owner index of 3 comes from
    // the share. Keeping them different shows that the two are not mixed up.
    const auto plot = makeAutoSubPlot(kSquare, unnamed, 0, ids.source());
    EXPECT_EQ(plot.id, "PLOT-1");
    EXPECT_EQ(plot.pointIds,
              (std::vector<std::optional<std::string>>{"VTX-2", "VTX-3", "VTX-4", "VTX-5"}));
    EXPECT_EQ(plot.label, "প্লট ১");
    EXPECT_EQ(plot.color, "#f87171");
    EXPECT_EQ(plot.targetArea, 120.5);
    EXPECT_EQ(plot.allocationSqFt, 120.5);
    EXPECT_TRUE(plot.areaLocked);
    EXPECT_EQ(plot.ownerIndex, 3);
    EXPECT_TRUE(plot.autoGenerated);
    EXPECT_DOUBLE_EQ(plot.fillOpacity, 0.55);
    EXPECT_DOUBLE_EQ(plot.labelFontScale, 1);
    EXPECT_EQ(plot.areaDisplayUnit, "decimal");
    EXPECT_FALSE(plot.isRoad);
    EXPECT_EQ(plot.location, "inside");
    // The measured area is left unset; the share's 120.5 goes into the target and the allocation
    // instead.
    EXPECT_FALSE(plot.area);
    EXPECT_TRUE(plot.internalCurves.empty());

    const AllocatedShare named{"করিম", "", 0, 10, false};
    // A name in the share replaces the numbered label, whatever the position.
    EXPECT_EQ(makeAutoSubPlot(kSquare, named, 11, ids.source()).label, "করিম");
    const std::vector<std::pair<int, const char*>> colours{
        {0, "#f87171"}, {7, "#94a3b8"}, {8, "#f87171"}, {9, "#fbbf24"}};
    // Position 8 gets the colour of position 0 again, so colours repeat after eight plots and a
    // high position cannot run past the list.
    for (const auto& [position, colour] : colours) {
        EXPECT_EQ(makeAutoSubPlot(kSquare, unnamed, position, ids.source()).color, colour)
            << position;
    }
    EXPECT_EQ(makeAutoSubPlot(kSquare, unnamed, 11, ids.source()).label, "প্লট ১২");
}

}  // namespace
}  // namespace quillmark::freeform
