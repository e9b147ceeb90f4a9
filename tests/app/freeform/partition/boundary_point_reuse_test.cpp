/*
 * Checks how reuseOrNewBoundaryPoint turns a coordinate into a point: a pool point within the
 * tolerance on both axes comes back as its stored record, and otherwise a new point with a fresh
 * id carries the coordinate asked for. The pool points are tagged with an id and a matching note,
 * so a result can be traced to the record it came from. The id generator is built from constants,
 * so the runs do not depend on the current time.
 */
#include "freeform/partition/boundary_point_reuse.h"

#include <gtest/gtest.h>

#include "freeform/document/id_generator.h"

namespace quillmark::freeform {
namespace {

BoundaryPoint storedPoint(double x, double y, std::string id, bool manual = false) {
    BoundaryPoint point;
    point.x = x;
    point.y = y;
    // Built before id is moved into the point on the next line; after the move the string could no
    // longer be relied on.
    point.unknownKeys["note"] = id + "-note";
    point.id = std::move(id);
    if (manual) point.manualPoint = true;
    return point;
}

IdGenerator fixedIds() {
    return IdGenerator(7, [] { return std::int64_t{1'700'000'000'000'000}; });
}

TEST(BoundaryPointReuse, PointsThatDidNotMoveKeepTheirStoredRecord) {
    const std::vector<BoundaryPoint> pool = {
        storedPoint(0, 0, "VTX_a", true), storedPoint(10, 0, "VTX_b"), storedPoint(10, 5, "VTX_c")};
    IdGenerator ids = fixedIds();
    struct Case {
        double x, y;
        const char* expectedId;  // nullptr: a new point
    };
    // The offsets bracket the tolerance: 9e-7 off on both axes still matches, while 1.5e-6 or 2e-6
    // on a single axis does not.
    const Case cases[] = {
        {0, 0, "VTX_a"},
        {10 + 9e-7, -9e-7, "VTX_b"},  // within the tolerance on both axes
        {10, 5 + 2e-6, nullptr},      // one axis too far
        {10 + 1.5e-6, 0, nullptr},    // just past the tolerance
        {5, 5, nullptr},
    };
    for (const Case& c : cases) {
        const BoundaryPoint result = reuseOrNewBoundaryPoint(c.x, c.y, pool, ids);
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        if (c.expectedId) {
            ASSERT_TRUE(result.id);
            EXPECT_EQ(*result.id, c.expectedId);
            // The stored coordinates and extras come along, not the new coordinates.
            EXPECT_EQ(result.unknownKeys["note"], std::string(c.expectedId) + "-note");
        } else {
            ASSERT_TRUE(result.id);
            // With start position 0, rfind can match only at the beginning, so this is a prefix
            // check.
            EXPECT_EQ(result.id->rfind("VTX_", 0), 0u);
            EXPECT_DOUBLE_EQ(result.x, c.x);
            EXPECT_DOUBLE_EQ(result.y, c.y);
            EXPECT_FALSE(result.manualPoint);
            EXPECT_TRUE(result.unknownKeys.empty());
        }
    }
}

TEST(BoundaryPointReuse, TheFirstCloseEnoughPoolPointWinsAndIsADeepCopy) {
    std::vector<BoundaryPoint> pool = {storedPoint(3, 4, "VTX_first", true),
                                       storedPoint(3, 4, "VTX_pre")};
    IdGenerator ids = fixedIds();
    BoundaryPoint result = reuseOrNewBoundaryPoint(3, 4, pool, ids);
    EXPECT_EQ(result.id, "VTX_first");
    EXPECT_EQ(result.manualPoint, true);
    result.unknownKeys["note"] = "changed";
    EXPECT_EQ(pool[0].unknownKeys["note"], "VTX_first-note");
}

TEST(BoundaryPointReuse, FreshIdsDiffer) {
    IdGenerator ids = fixedIds();
    // The pool is empty and both coordinates are equal, so the difference has to come from the
    // shared generator moving on between calls.
    const BoundaryPoint a = reuseOrNewBoundaryPoint(1, 1, {}, ids);
    const BoundaryPoint b = reuseOrNewBoundaryPoint(1, 1, {}, ids);
    EXPECT_NE(a.id, b.id);
}

}  // namespace
}  // namespace quillmark::freeform
