// Boundary proposals, order modes and checks on small point sets.

#include "survey_points/survey_ordering.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillmark::survey {
namespace {

// Four corners of a 10 by 10 square, listed counterclockwise from the origin, so consecutive
// indices are neighbouring corners and the area is 100.
const PointList kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The same corners with the middle two swapped: side 0-1 and side 2-3 are now the diagonals and
// cross at (5, 5).
const PointList kCrosswise{{0, 0}, {10, 10}, {10, 0}, {0, 10}};

// Keeps the list's order, so comparing its result checks the ranking as well as which proposals
// exist.
std::vector<std::string> idsOf(const std::vector<AutoPlotCandidate>& list) {
    std::vector<std::string> ids;
    for (const auto& c : list) ids.push_back(c.id);
    return ids;
}

// The pointer refers into the caller's list and holds only while that list lives; null means no
// candidate has the id.
const AutoPlotCandidate* find(const std::vector<AutoPlotCandidate>& list, const std::string& id) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// Scores one candidate against its whole list. The id must be in the list, as the result of find
// is dereferenced, and points needs at least four entries because the indices are fixed at 0 to 3.
double scoreOf(const std::vector<AutoPlotCandidate>& list, const PointList& points,
               const std::string& id) {
    const IndexList all{0, 1, 2, 3};
    const IndexList kept = dropIsolatedPoints(points, all);
    const std::set<int> core(kept.begin(), kept.end());
    double maxArea = 0;
    // The largest area is taken over the list, so a score depends on the other candidates: in the
    // crosswise case the triangle's 50 is scored with the hull's 100 as maximum.
    for (const auto& c : list) maxArea = std::max(maxArea, c.area);
    return scoreAutoPlotCandidate(*find(list, id), points, core, maxArea);
}

TEST(SurveyOrdering, ASquareInOrderGivesOneCandidate) {
    const auto list = autoPlotCandidates(kSquare, {});
    ASSERT_EQ(idsOf(list), std::vector<std::string>{"order"});
    EXPECT_DOUBLE_EQ(list[0].area, 100);
    EXPECT_DOUBLE_EQ(scoreOf(list, kSquare, "order"), 154);
}

TEST(SurveyOrdering, ASquareListedCrosswise) {
    const auto list = autoPlotCandidates(kCrosswise, {});
    ASSERT_EQ(idsOf(list), (std::vector<std::string>{"hull", "order-clean"}));
    // Indices refer to the file's order: 0, 2, 1, 3 visits (0,0), (10,0), (10,10), (0,10), which
    // undoes the swap.
    EXPECT_EQ(list[0].indices, (IndexList{0, 2, 1, 3}));
    EXPECT_DOUBLE_EQ(list[0].area, 100);
    // Without point 3 the file order no longer crosses itself; the triangle left is half the
    // square.
    EXPECT_EQ(list[1].indices, (IndexList{0, 1, 2}));
    EXPECT_DOUBLE_EQ(list[1].area, 50);
    EXPECT_DOUBLE_EQ(scoreOf(list, kCrosswise, "order-clean"), 73);
    EXPECT_DOUBLE_EQ(scoreOf(list, kCrosswise, "hull"), 104);
}

TEST(SurveyOrdering, AFarBenchmarkIsLeftOutOfTheCleanProposals) {
    PointList points = kSquare;
    points.push_back({-500, 5});
    EXPECT_EQ(dropIsolatedPoints(points, {0, 1, 2, 3, 4}), (IndexList{0, 1, 2, 3}));
    const auto list = autoPlotCandidates(points, {});
    const AutoPlotCandidate* order = find(list, "order");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->indices.size(), 5u);
    // The clean order and the hull hold the same square, so only the first of them is kept.
    const AutoPlotCandidate* clean = find(list, "order-clean");
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->indices, (IndexList{0, 1, 2, 3}));
    // Area alone does not decide the rank: the order through all five points encloses 100 + 500 *
    // 10 / 2 = 2600, yet it comes last.
    EXPECT_EQ(list.front().id, "order-clean");
    EXPECT_EQ(list.back().id, "order");
}

TEST(SurveyOrdering, ARepeatedFirstCorner) {
    PointList points = kSquare;
    points.push_back({0, 0});
    const auto list = autoPlotCandidates(points, {});
    ASSERT_EQ(idsOf(list), std::vector<std::string>{"order"});
    // Index 4 repeats the position of index 0 and is dropped, as the polygon closes by itself.
    EXPECT_EQ(list[0].indices, (IndexList{0, 1, 2, 3}));
    EXPECT_EQ(cleanFileOrder(points, {0, 1, 2, 3, 4}), (IndexList{0, 1, 2, 3}));
}

TEST(SurveyOrdering, CodesFormGroupsRegardlessOfCaseAndSpaces) {
    const PointList points{{0, 0}, {4, 4}, {10, 0}, {6, 4}, {10, 10}, {0, 10}};
    const std::vector<std::string> codes{"bnd", "TREE", " BND ", "tree", "Bnd", "BND"};
    const auto list = autoPlotCandidates(points, codes);
    // The id and the label carry the trimmed, upper-case code, although the first row spells it
    // "bnd".
    const AutoPlotCandidate* bnd = find(list, "code:BND");
    ASSERT_NE(bnd, nullptr);
    EXPECT_EQ(bnd->label, "কোড \"BND\" এর পয়েন্ট");
    EXPECT_EQ(bnd->indices, (IndexList{0, 2, 4, 5}));
    // The tree group has two points only.
    EXPECT_EQ(find(list, "code:TREE"), nullptr);
    // One code in the whole file gives no code proposal; nor does a code list of another length.
    EXPECT_EQ(find(autoPlotCandidates(kSquare, {"A", "A", "A", "A"}), "code:A"), nullptr);
    EXPECT_EQ(find(autoPlotCandidates(points, {"A", "B"}), "code:A"), nullptr);
}

TEST(SurveyOrdering, APointOnAHullSideIsPlacedBetweenItsCorners) {
    PointList points = kSquare;
    points.push_back({5, 0});
    // The plain hull leaves out point 4, which lies on the side from 0 to 1; only
    // hullWithEdgePoints puts it back.
    EXPECT_EQ(convexHullIndices(points, {0, 1, 2, 3, 4}), (IndexList{0, 1, 2, 3}));
    EXPECT_EQ(hullWithEdgePoints(points, {0, 1, 2, 3, 4}), (IndexList{0, 4, 1, 2, 3}));
}

TEST(SurveyOrdering, OrderModes) {
    ParsedPointFile file;
    for (const PlanePoint& p : kCrosswise) file.points.push_back({"", p.x, p.y, {}, "", 0, 0});
    const IndexList all{0, 1, 2, 3};
    // File order is returned as it stands, even though these sides cross.
    EXPECT_EQ(previewOrder(file, SurveyOrderMode::file, all, {}), all);
    EXPECT_EQ(previewOrder(file, SurveyOrderMode::around, all, {}), (IndexList{0, 2, 1, 3}));
    EXPECT_EQ(previewOrder(file, SurveyOrderMode::hull, all, {}), (IndexList{0, 2, 1, 3}));
    // The manual list is taken as given, without adding the included points it lacks.
    EXPECT_EQ(previewOrder(file, SurveyOrderMode::manual, all, {3, 1}), (IndexList{3, 1}));
    // Excluded points stay out; the included positions map back to file indices.
    EXPECT_EQ(previewOrder(file, SurveyOrderMode::around, {1, 2, 3}, {}), (IndexList{1, 3, 2}));
}

TEST(SurveyOrdering, FewerThanThreePoints) {
    const PointList two{{0, 0}, {5, 5}};
    EXPECT_TRUE(autoPlotCandidates(two, {}).empty());
    EXPECT_EQ(orderAroundCentroid(two), (IndexList{0, 1}));
    EXPECT_EQ(hullOrder(two), (IndexList{0, 1}));
    const BoundaryCheck check = checkBoundary(two);
    EXPECT_EQ(check.area, 0);
    // Two points form no polygon, so not even the distance between them is reported as a side.
    EXPECT_TRUE(check.sideLengths.empty());
    EXPECT_FALSE(check.crossing);
}

TEST(SurveyOrdering, BoundaryChecks) {
    const BoundaryCheck square = checkBoundary(kSquare);
    EXPECT_DOUBLE_EQ(square.area, 100);
    // Four lengths for four points: the closing side from the last corner to the first is counted.
    EXPECT_EQ(square.sideLengths, (std::vector<double>{10, 10, 10, 10}));
    EXPECT_FALSE(square.crossing);
    EXPECT_TRUE(checkBoundary(kCrosswise).crossing);
    EXPECT_EQ(checkBoundary({{0, 0}, {1, 1}, {2, 2}}).area, 0);
    // Touching is not crossing here, but it keeps a polygon from being simple.
    const PointList touching{{0, 0}, {10, 0}, {5, 0}, {5, 5}};
    EXPECT_FALSE(boundaryCrossesItself(touching));
    EXPECT_FALSE(isSimplePolygon(touching));
    EXPECT_TRUE(insideOrOnBoundary(kSquare, {5, 5}));
    // A point slightly outside still counts as on the boundary: 0.04 beyond the side is accepted,
    // 0.2 is not.
    EXPECT_TRUE(insideOrOnBoundary(kSquare, {10.04, 5}));
    EXPECT_FALSE(insideOrOnBoundary(kSquare, {10.2, 5}));
}

}  // namespace
}  // namespace quillmark::survey
