// The distance from a point to a segment of the drawing plane.
#include "geometry/segment_distance.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmark::geometry;

namespace {

TEST(DistanceToSegment, ClampsTheProjectionToTheSegment) {
    struct Row {
        PlanePoint p, a, b;
        double expected;
    };
    const Row rows[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3},               // over the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5},              // before the start
        {{13, 4}, {0, 0}, {10, 0}, 5},              // past the end
        {{3, 4}, {0, 0}, {0, 0}, 5},                // a segment of no length
        {{2, 2}, {0, 0}, {4, 4}, 0},                // on it
        {{0, 10}, {-5, 5}, {5, -5}, std::sqrt(50)}  // a slanted segment
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(distanceToSegment(row.p, row.a, row.b), row.expected, 1e-12)
            << row.p.x << "," << row.p.y;
    }
}

}  // namespace
