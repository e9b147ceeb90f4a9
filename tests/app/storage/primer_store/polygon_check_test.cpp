// The in-process outline check: valid rings with their area and perimeter, and the verdict and
// place of the first fault for the rings a boundary order can produce.
#include "storage/primer_store/polygon_check.h"

#include <gtest/gtest.h>

namespace {

using quillmark::primer_store::inspectPolygonLocally;
using quillmark::primer_store::PlaneRing;

// The area and perimeter of a ring are compared when the row expects it to be valid. The zeros in
// the crossing row stand unread.
TEST(PolygonCheck, VerdictsAreaAndPerimeter) {
    struct Case {
        const char* label;
        PlaneRing shell;
        bool valid;
        double area;
        double perimeter;
    };
    // The square leaves its last side open and still gets 40, so the check adds the closing side
    // itself. The triangle repeats (0, 0) at its end and gets 4 + 5 + 3 = 12, so a closing point
    // is neither a fault nor extra length.
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 100, 40},
        {"closed triangle", {{0, 0}, {4, 0}, {0, 3}, {0, 0}}, true, 6, 12},
        {"crossing order", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto result = inspectPolygonLocally(c.shell);
        EXPECT_EQ(result.valid, c.valid) << c.label;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(result.area, c.area) << c.label;
            EXPECT_DOUBLE_EQ(result.perimeter, c.perimeter) << c.label;
            EXPECT_EQ(result.error, "") << c.label;
        }
    }
}

TEST(PolygonCheck, CrossingOrderNamesTheFaultAndWhereItIs) {
    // The diagonals (0, 0)–(10, 10) and (10, 0)–(0, 10) cross at (5, 5), which is the place
    // expected below.
    const auto result = inspectPolygonLocally({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.error, "Self-intersection");
    ASSERT_TRUE(result.location.has_value());
    EXPECT_DOUBLE_EQ(result.location->first, 5);
    EXPECT_DOUBLE_EQ(result.location->second, 5);
}

TEST(PolygonCheck, TooFewPointsIsInvalidWithAMessage) {
    // No points at all, then two.
    for (const PlaneRing& shell : {PlaneRing{}, PlaneRing{{0, 0}, {1, 1}}}) {
        const auto result = inspectPolygonLocally(shell);
        EXPECT_FALSE(result.valid);
        EXPECT_FALSE(result.error.empty());
    }
}

}  // namespace
