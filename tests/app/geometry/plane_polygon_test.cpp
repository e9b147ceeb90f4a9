#include "geometry/plane_polygon.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillmark::geometry {
namespace {

struct InsideCase {
    const char* name;
    PlanePoint point;
    bool inside;
};

// A U open to the top: its middle gap is outside, both legs and the base inside.
const std::vector<PlanePoint> kU{{0, 0},  {30, 0}, {30, 30}, {25, 30},
                                 {25, 5}, {5, 5},  {5, 30},  {0, 30}};

TEST(PlanePolygon, InsideFollowsTheEvenOddRuleOfAConcaveOutline) {
    const InsideCase cases[] = {
        {"left leg", {2, 20}, true},
        {"right leg", {28, 20}, true},
        {"base", {15, 2}, true},
        {"gap between the legs", {15, 20}, false},
        {"left of the outline", {-1, 10}, false},
        {"above the outline", {2, 31}, false},
        {"below the outline", {15, -0.5}, false},
    };
    for (const InsideCase& c : cases) {
        EXPECT_EQ(insidePolygon(c.point, kU), c.inside) << c.name;
    }
}

TEST(PlanePolygon, NothingIsInsideTooFewPoints) {
    EXPECT_FALSE(insidePolygon({0, 0}, {}));
    const std::vector<PlanePoint> one{{0, 0}};
    EXPECT_FALSE(insidePolygon({0, 0}, one));
    const std::vector<PlanePoint> line{{0, 0}, {10, 0}};
    EXPECT_FALSE(insidePolygon({5, 0}, line));
}

}  // namespace
}  // namespace quillmark::geometry
