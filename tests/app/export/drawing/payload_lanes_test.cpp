/*
 * Checks how dimension lines are placed beside polygon sides and what shapes are drawn from the
 * result. The first group of tests builds requests with a shared helper, passes them to the lane
 * assignment along with outlines, label boxes and optional bounds, and reads back the surviving
 * requests and their geometry. The second group fills a geometry by hand, so its extension lines,
 * line pieces and end marks are tested without the assignment. The expected numbers follow from
 * the text height of 10, the text width of 18 and the offsets set here, so changing the helper's
 * sizes shifts the lane results.
 */
#include <gtest/gtest.h>

#include "export/drawing/pd_payload_lanes.h"

namespace quillmark::drawing_export {
namespace {

DimensionRequest request(PdVecPoint a, PdVecPoint b, PdVecPoint inward, int index = 0) {
    DimensionRequest r;
    r.start = a;
    r.end = b;
    r.inward = inward;
    r.labelIndex = index;
    r.fontHeight = 10;
    r.textWidth = 18;
    r.arrowRatio = 0.25;
    r.baseOffset = 7;
    r.markStyle = "none";
    return r;
}

void expectPoint(PdVecPoint p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

// A side 1e-7 long has no usable direction and is dropped, so the result can be shorter than the
// input. Callers must match results by labelIndex, not by position: here the single entry carries
// index 1.
TEST(DimensionLanes, NothingToPlaceAndDegenerateSides) {
    EXPECT_TRUE(assignDimensionLanes({}, {}, {}, std::nullopt).empty());
    const auto placed = assignDimensionLanes(
        {request({5, 5}, {5, 5 + 1e-7}, {1, 0}, 0), request({0, 0}, {100, 0}, {0, 1}, 1)}, {}, {},
        std::nullopt);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].request.labelIndex, 1);
}

TEST(DimensionLanes, AnUnclutteredSideTakesLaneOneOutside) {
    const auto placed =
        assignDimensionLanes({request({0, 100}, {100, 100}, {0, 1})}, {}, {}, std::nullopt);
    ASSERT_EQ(placed.size(), 1u);
    const DimensionGeometry& g = placed[0].geometry;
    // The normal is the reverse of the inward direction, so the line lies outside the shape. With
    // offset 7 the text centre falls at y = 100 - 7 = 93, halfway along the side.
    expectPoint(g.normal, 0, -1);
    EXPECT_DOUBLE_EQ(g.offset, 7);
    EXPECT_TRUE(g.textOnLine);
    EXPECT_FALSE(g.arrowsOutside);
    expectPoint(g.textCentre, 50, 93);
}

TEST(DimensionLanes, LaterDimensionsMoveToFurtherLanes) {
    // Two dimensions of the same side: on lane 2 the second text's padded box still touches the
    // first text and its line, so it takes lane 3.
    const auto placed = assignDimensionLanes(
        {request({0, 100}, {100, 100}, {0, 1}, 0), request({0, 100}, {100, 100}, {0, 1}, 1)}, {},
        {}, std::nullopt);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_DOUBLE_EQ(placed[0].geometry.offset, 7);
    // Lanes are spaced by the base offset: lane 3 lies at 3 * 7 = 21. Requests are served in input
    // order, so the first keeps lane 1.
    EXPECT_DOUBLE_EQ(placed[1].geometry.offset, 21);

    // A label box over lane 1 pushes the text out as well.
    const DimPolygon label{{40, 88}, {60, 88}, {60, 98}, {40, 98}};
    const auto avoided =
        assignDimensionLanes({request({0, 100}, {100, 100}, {0, 1})}, {}, {label}, std::nullopt);
    ASSERT_EQ(avoided.size(), 1u);
    EXPECT_GT(avoided[0].geometry.offset, 7);
}

TEST(DimensionLanes, SharedSidesAreDimensionedOnceForTheLowerPriority) {
    DimensionRequest a = request({0, 100}, {100, 100}, {0, 1}, 0);
    DimensionRequest b = request({100, 100.5}, {0, 100}, {0, -1}, 1);  // reversed, within 2.5
    a.merge = b.merge = true;
    a.mergePriority = 500;
    b.mergePriority = 200;
    const auto placed = assignDimensionLanes({a, b}, {}, {}, std::nullopt);
    ASSERT_EQ(placed.size(), 1u);
    // The request with priority 200 wins over the one with 500 although it comes second in the
    // input.
    EXPECT_EQ(placed[0].request.labelIndex, 1);

    // Request b still has its flag set, so merging needs the flag on both requests.
    a.merge = false;  // without the flag both are kept
    EXPECT_EQ(assignDimensionLanes({a, b}, {}, {}, std::nullopt).size(), 2u);
}

TEST(DimensionLanes, ATextLeavingTheBoundsCostsMoreThanOneCollision) {
    // Lane 1 outside would leave the bounds (score 2); the side is shared, so the inner lanes
    // are candidates too, and one of them wins even though it crosses an outline (score 1).
    DimensionRequest a = request({0, 5}, {100, 5}, {0, 1}, 0);
    DimensionRequest b = request({0, 5}, {100, 5}, {0, 1}, 1);
    a.merge = b.merge = true;
    const DimPolygon outline{{0, 10}, {100, 10}, {100, 13}, {0, 13}};
    // Outside, the line would lie at y = 5 - 7 = -2, above the bounds that start at 0. Inside,
    // lane 1 lies at y = 5 + 7 = 12, within the outline's band from 10 to 13.
    const auto placed = assignDimensionLanes({a, b}, {outline}, {}, PdVecRect{0, 0, 100, 100});
    ASSERT_EQ(placed.size(), 1u);
    expectPoint(placed[0].geometry.normal, 0, 1);
}

TEST(DimensionGeometryParts, ExtensionLinesAndBrokenLine) {
    DimensionGeometry g;
    g.p1 = {0, 0};
    g.p2 = {100, 0};
    g.normal = {0, -1};
    g.offset = 20;
    g.fontHeight = 10;
    g.textWidth = 18;
    g.arrowSize = 2.5;
    g.textOnLine = true;
    g.textCentre = {50, -20};
    const auto ext = g.extensionLines();
    ASSERT_EQ(ext.size(), 2u);
    expectPoint(ext[0].first, 0, -2.5);  // gap of 0.25 of the text height
    expectPoint(ext[0].second, 0, -23);  // 0.3 of it beyond the line
    const auto pieces = g.lineSegments();
    ASSERT_EQ(pieces.size(), 2u);
    // The gap around the text reaches 18 / 2 + 0.3 * 10 = 12 to both sides of its centre at x =
    // 50, which cuts the line at 38 and 62.
    expectPoint(pieces[0].second, 38, -20);  // half the text width plus 0.3 of its height
    expectPoint(pieces[1].first, 62, -20);

    g.textCentre = {0, -20};  // text at the very start: only the second piece
    const auto start = g.lineSegments();
    ASSERT_EQ(start.size(), 1u);
    expectPoint(start[0].first, 12, -20);

    g.textOnLine = false;
    g.textEnd = "end";
    const auto beyond = g.lineSegments();
    ASSERT_EQ(beyond.size(), 2u);
    // Text placed past the end lengthens the line beneath it: 1.3 arrow sizes, the text width and
    // 0.3 of the text height give 100 + 3.25 + 18 + 3 = 124.25.
    expectPoint(beyond[1].second, 100 + 1.3 * 2.5 + 18 + 3, -20);
}

TEST(DimensionGeometryParts, EndMarksByStyle) {
    DimensionGeometry g;
    g.p1 = {0, 0};
    g.p2 = {100, 0};
    g.normal = {0, 1};
    g.offset = 10;
    g.arrowSize = 4;
    EXPECT_TRUE(dimensionArrowMarks(g, "none").empty());
    const auto ticks = dimensionArrowMarks(g, "tick");
    ASSERT_EQ(ticks.size(), 2u);
    ASSERT_EQ(ticks[0].size(), 2u);
    // A tick is one slanted stroke centred on the line's end at (0, 10), reaching 0.45 * 4 = 1.8
    // in both axes.
    expectPoint(ticks[0][0], -1.8, 8.2);
    expectPoint(ticks[0][1], 1.8, 11.8);
    for (const char* style : {"arrow", "closed", "open"}) {
        const auto heads = dimensionArrowMarks(g, style);
        ASSERT_EQ(heads.size(), 2u);
        ASSERT_EQ(heads[0].size(), 3u);
        // The tip comes first in the point list, then a wing one arrow size along the line and
        // 0.19 * 4 = 0.76 off it. Turning the arrows outside mirrors the wing to x = -4 and leaves
        // its height.
        expectPoint(heads[0][0], 0, 10);
        expectPoint(heads[0][1], 4, 10.76);  // inside the line
        expectPoint(heads[1][0], 100, 10);
        expectPoint(heads[1][1], 96, 10.76);
    }
    g.arrowsOutside = true;
    expectPoint(dimensionArrowMarks(g, "arrow")[0][1], -4, 10.76);
}

TEST(DimensionGeometryParts, OutlineSideRectangles) {
    const std::vector<PdVecPoint> triangle{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(outlineSideRectangles(triangle, 2).size(), 3u);
    // The last argument decides whether the side from the last point back to the first counts, so
    // an open triangle gives two rectangles.
    EXPECT_EQ(outlineSideRectangles(triangle, 2, false).size(), 2u);
    EXPECT_TRUE(outlineSideRectangles({{1, 1}}, 2).empty());
    // The repeated point makes a side of no length, which is skipped. The remaining side gets half
    // the width, 1, on either side of it.
    const auto sides = outlineSideRectangles({{0, 0}, {0, 0}, {10, 0}}, 2, false);
    ASSERT_EQ(sides.size(), 1u);
    expectPoint(sides[0][0], 0, 1);
    expectPoint(sides[0][2], 10, -1);
}

TEST(DimensionGeometryParts, TouchingShapesOverlap) {
    const DimPolygon a{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A shared edge at x = 10 counts as overlap, while a gap of 0.01 does not.
    EXPECT_TRUE(convexPolygonsOverlap(a, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}));
    EXPECT_FALSE(convexPolygonsOverlap(a, {{10.01, 0}, {20, 0}, {20, 10}, {10.01, 10}}));
    EXPECT_FALSE(convexPolygonsOverlap(a, {{12, 5}, {17, 0}, {22, 5}, {17, 10}}));
}

}  // namespace
}  // namespace quillmark::drawing_export
