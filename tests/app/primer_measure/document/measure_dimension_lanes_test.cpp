// Lane placement of the drawing's automatic dimensions: clear of outlines, centre labels and
// dimensions placed before; shared sides of two areas placed once.

#include "primer_measure/document/measure_dimension_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quillmark::primer {
namespace {

// A horizontal side at height y, from x 0 to 100, of an item lying below it.
DimensionRequest sideAt(double y, int itemIndex = 0) {
    DimensionRequest r;
    r.itemIndex = itemIndex;
    r.sideIndex = 0;
    r.start = {0, y};
    r.end = {100, y};
    r.inward = {0, 1};
    r.text = "100";
    r.textWidth = 30;
    r.fontHeight = 10;
    r.arrowRatio = 0.5;
    return r;
}

DimensionPolygon rect(double left, double top, double right, double bottom) {
    return {{right, bottom}, {left, bottom}, {left, top}, {right, top}};
}

// The unturned text box of a horizontal dimension.
DimensionPolygon textRect(const DimensionGeometry& g) {
    return rect(g.textCentre.x - g.textWidth / 2, g.textCentre.y - g.fontHeight / 2,
                g.textCentre.x + g.textWidth / 2, g.textCentre.y + g.fontHeight / 2);
}

TEST(DimensionLanes, ChoosesTheFirstLaneClearOfObstacles) {
    // Lane 1 outside puts the text at (50, 86), lane 2 at (50, 72).
    const DimensionPolygon onLaneOne = rect(30, 80, 70, 92);
    struct Case {
        const char* name;
        std::vector<DimensionPolygon> outlines;
        std::vector<DimensionPolygon> labels;
        bool earlierDimension;  // a dimension of a side 10 below is placed first
        double offset;
    };
    const Case cases[] = {
        {"free", {}, {}, false, 14},
        {"outline over lane 1", {onLaneOne}, {}, false, 28},
        {"centre label over lane 1", {}, {onLaneOne}, false, 28},
        {"label far away", {}, {rect(300, 300, 340, 320)}, false, 14},
        {"earlier dimension's text", {}, {}, true, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DimensionRequest> requests;
        if (c.earlierDimension) requests.push_back(sideAt(100, 1));
        requests.push_back(sideAt(c.earlierDimension ? 90 : 100));
        const auto placed = assignDimensionLanes(requests, c.outlines, c.labels);
        ASSERT_EQ(placed.size(), requests.size());
        const DimensionGeometry& g = placed.back().geometry;
        EXPECT_EQ(placed.back().request.itemIndex, 0);
        EXPECT_DOUBLE_EQ(g.normal.y, -1);  // outside: away from the item
        EXPECT_DOUBLE_EQ(g.offset, c.offset);
        EXPECT_TRUE(g.textOnLine);
        for (const auto& box : c.outlines) EXPECT_FALSE(boxesOverlap(textRect(g), box));
        for (const auto& box : c.labels) EXPECT_FALSE(boxesOverlap(textRect(g), box));
        if (c.earlierDimension) {
            EXPECT_FALSE(boxesOverlap(textRect(g), textRect(placed.front().geometry)));
        }
    }
}

TEST(DimensionLanes, InsideWantedStartsOnTheItemsSide) {
    DimensionRequest r = sideAt(100);
    r.inside = true;
    const auto placed = assignDimensionLanes({r});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_DOUBLE_EQ(placed[0].geometry.normal.y, 1);
    EXPECT_DOUBLE_EQ(placed[0].geometry.offset, 14);
}

TEST(DimensionLanes, SharedSidesOfAreasArePlacedOnce) {
    struct Case {
        const char* name;
        bool firstIsArea;
        double firstArea;
        bool secondIsArea;
        double secondArea;
        std::vector<int> placedItems;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"smaller second plot keeps it", true, 10000, true, 5000, {1}},
        {"smaller first plot keeps it", true, 5000, true, 10000, {0}},
        {"equal areas: the earlier", true, 5000, true, 5000, {0}},
        {"a line's side is never merged", false, inf, true, 5000, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRequest first = sideAt(100, 0);
        first.isArea = c.firstIsArea;
        first.areaPx = c.firstArea;
        // The neighbour's side runs the other way, its end points a little off (within a
        // quarter of the text height).
        DimensionRequest second = sideAt(100, 1);
        second.start = {100, 100.5};
        second.end = {0, 99.6};
        second.inward = {0, -1};
        second.isArea = c.secondIsArea;
        second.areaPx = c.secondArea;
        std::vector<int> items;
        for (const PlacedDimension& p : assignDimensionLanes({first, second})) {
            items.push_back(p.request.itemIndex);
        }
        EXPECT_EQ(items, c.placedItems);
    }
}

void expectPolygon(const DimensionPolygon& got, const DimensionPolygon& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << what << " corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << what << " corner " << i;
    }
}

TEST(DimensionShapes, OrientedBoxesAndSameSides) {
    // Unturned: centre (10, 20), 8 long and 4 wide, 1 of margin.
    expectPolygon(orientedBox({10, 20}, 0, 8, 4, 1), {{15, 23}, {5, 23}, {5, 17}, {15, 17}},
                  "unturned");
    // A quarter turn swaps the axes: u = (0, 1), v = (-1, 0).
    expectPolygon(orientedBox({0, 0}, std::numbers::pi / 2, 4, 2, 0), {{-1, 2}, {-1, -2}, {1, -2}, {1, 2}},
                  "quarter turn");

    struct Case {
        DimensionPoint a1, a2, b1, b2;
        bool same;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {0.5, 0}, {10, 0.5}, true},   // within the tolerance
        {{0, 0}, {10, 0}, {10, 0}, {0, 0}, true},       // the other way round
        {{0, 0}, {10, 0}, {0, 1.5}, {10, 0}, false},    // one end too far
        {{0, 0}, {10, 0}, {0, 0}, {0, 0}, false},       // another side from the same corner
        {{0, 0}, {10, 0}, {1, 0}, {11, 0}, true},       // exactly at the tolerance
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameSide({c.a1, c.a2}, {c.b1, c.b2}, 1), c.same)
            << c.b1.x << "," << c.b1.y << " " << c.b2.x << "," << c.b2.y;
    }
}

TEST(DimensionShapes, TextLineAndMarkBoxesOfAGeometry) {
    const std::vector<DimensionGeometry> candidates = dimensionCandidates(sideAt(0), false);
    ASSERT_FALSE(candidates.empty());
    // Outside wanted, nothing in the way: the first candidate is lane 1 above the side, with the
    // text on the line (100 >= 2 x 5 + 30 + 6).
    const DimensionGeometry& g = candidates.front();
    EXPECT_NEAR(g.offset, 14, 1e-9);
    EXPECT_NEAR(g.normal.y, -1, 1e-9);
    EXPECT_TRUE(g.textOnLine);
    EXPECT_NEAR(g.textCentre.x, 50, 1e-9);
    EXPECT_NEAR(g.textCentre.y, -14, 1e-9);

    expectPolygon(g.textBox(2), orientedBox(g.textCentre, g.textAngle, 30, 10, 2), "text box");

    // Line pieces either side of the text, each trimmed by 0.6 h at its ends, then the outer
    // halves of the two extension lines; all 0.12 h thick.
    const std::vector<DimensionPolygon> lines = g.lineBoxes();
    const std::vector<std::pair<DimensionPoint, DimensionPoint>> pieces = g.lineSegments();
    ASSERT_EQ(lines.size(), pieces.size() + 2);
    const auto [a, b] = pieces.front();
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    const double trim = std::min(6.0, 0.45 * d);
    expectPolygon(lines.front(),
                  orientedBox({(a.x + b.x) / 2, (a.y + b.y) / 2}, 0, d - 2 * trim, 1.2, 0),
                  "first line piece");
    const auto [e1, e2] = g.extensionLines().front();
    const DimensionPoint half{(e1.x + e2.x) / 2, (e1.y + e2.y) / 2};
    const double outer = std::hypot(e2.x - half.x, e2.y - half.y);
    expectPolygon(lines[pieces.size()],
                  orientedBox({(half.x + e2.x) / 2, (half.y + e2.y) / 2},
                              std::atan2(e2.y - half.y, e2.x - half.x), outer, 1.2, 0),
                  "first extension line");

    // Arrows are their own triangles; ticks become thin boxes along the stroke.
    const std::vector<DimensionPolygon> arrows = g.markBoxes("arrow");
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[0].size(), 3u);
    const std::vector<DimensionPolygon> ticks = g.markBoxes("tick");
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].size(), 4u);
    EXPECT_TRUE(g.markBoxes("none").empty());
}

TEST(DimensionLanes, NothingForNoRequestsOrAVanishingSide) {
    EXPECT_TRUE(assignDimensionLanes({}).empty());
    DimensionRequest tiny = sideAt(100);
    tiny.end = {1e-7, 100};
    const auto placed = assignDimensionLanes({tiny, sideAt(50, 3)});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].request.itemIndex, 3);
}

}  // namespace
}  // namespace quillmark::primer
