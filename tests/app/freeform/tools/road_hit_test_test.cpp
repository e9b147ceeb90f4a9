// Which road lies under a point: inside by the even-odd rule, near a side within the tolerance,
// the last road of the list winning where roads overlap, sub-plots and thin records skipped.

#include "freeform/tools/road_hit_test.h"

#include <gtest/gtest.h>

#include "freeform/document/project_document.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {
namespace {

using namespace freeform;

RoadRecord roadOver(std::string id, std::vector<BoundaryPoint> points) {
    return RoadRecord(std::move(id), {}, {}, std::move(points));
}

// 0: a sub-plot over everything; 1: road A, the square 0..10; 2: road B, 5..15 x 0..10, drawn
// after A; 3: a road of two points only; 4: a concave road (an L) over 20..30.
ProjectDocument hitDocument() {
    ProjectDocument document;
    document.subPlots.emplace_back(SubPlotRecord(
        "PLOT", "p", {}, {point(-50, -50), point(50, -50), point(50, 50), point(-50, 50)}));
    document.subPlots.emplace_back(
        roadOver("A", {point(0, 0), point(10, 0), point(10, 10), point(0, 10)}));
    document.subPlots.emplace_back(
        roadOver("B", {point(5, 0), point(15, 0), point(15, 10), point(5, 10)}));
    document.subPlots.emplace_back(roadOver("LINE", {point(-10, -5), point(40, -5)}));
    document.subPlots.emplace_back(roadOver("L", {point(20, 20), point(30, 20), point(30, 22),
                                                  point(22, 22), point(22, 30), point(20, 30)}));
    return document;
}

TEST(RoadHitTest, TheLastRoadNearThePointAnswers) {
    struct Case {
        double x;
        double y;
        double tolerance;
        int expected;
    };
    const std::vector<Case> cases = {
        {2, 5, 0, 1},       // inside A only
        {7, 5, 0, 2},       // inside both: B is drawn last
        {14, 5, 0, 2},      // inside B only
        {-1, 5, 0, -1},     // outside, no tolerance
        {-1, 5, 1, 1},      // 1 ft left of A with 1 ft tolerance (the edge counts)
        {-1, 5, 0.99, -1},  // just short of it
        {17, 12, 3, 2},     // beside B's corner: sqrt(8) < 3
        {17, 12, 2.8, -1},  // sqrt(8) > 2.8
        {25, 25, 0, -1},    // in the notch of the L: outside by even-odd
        {25, 25, 2.5, -1},  // 3 ft from both arms
        {25, 25, 3, 4},     // within 3 of the arms
        {21, 25, 0, 4},     // in the L's upright
        {10, -5, 0, -1},    // on the two-point road: it has no band
        {-40, 40, 5, -1},   // inside the sub-plot only
    };
    const ProjectDocument document = hitDocument();
    for (const Case& c : cases) {
        EXPECT_EQ(roadRecordAt(document, {c.x, c.y}, c.tolerance), c.expected)
            << c.x << "," << c.y << " tolerance " << c.tolerance;
    }
}

TEST(RoadHitTest, ANearSideIsMeasuredToTheSegmentAndAZeroLengthSideFromItsStart) {
    // A triangle with a repeated corner (a side of zero length).
    const std::vector<PlanePoint> polygon = {{0, 0}, {10, 0}, {10, 0}, {0, 10}};
    struct Case {
        PlanePoint p;
        double tolerance;
        bool near;
    };
    const std::vector<Case> cases = {
        {{12, 0}, 2, true},  // past the end of the bottom side: distance to the corner
        {{12, 0}, 1.9, false}, {{5, -1}, 1, true},  // under the bottom side
        {{3, 3}, 0, true},                          // inside
        {{6, 6}, 0, false},                         // beyond the slanted side, no tolerance
        {{6, 6}, 1.5, true},                        // sqrt(2) from it
        {{6, 6}, -1, false},                        // a negative tolerance counts as none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointNearRoadPolygon(polygon, c.p, c.tolerance), c.near)
            << c.p.x << "," << c.p.y << " tolerance " << c.tolerance;
    }
    EXPECT_FALSE(pointNearRoadPolygon({}, {0, 0}, 5));
}

TEST(RoadHitTest, TheEditToolToleranceIsThreePixelsForAMouseAndEightForTouch) {
    EXPECT_DOUBLE_EQ(roadTapTolerance(false, 1), 3);
    EXPECT_DOUBLE_EQ(roadTapTolerance(true, 1), 8);
    EXPECT_DOUBLE_EQ(roadTapTolerance(false, 4), 0.75);
    EXPECT_DOUBLE_EQ(roadTapTolerance(true, 0.5), 16);
}

}  // namespace
}  // namespace quillmark::testing
