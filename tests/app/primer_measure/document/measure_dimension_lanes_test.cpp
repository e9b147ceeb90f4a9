// Lane placement of the drawing's automatic dimensions: clear of outlines, centre labels and
// dimensions placed before; shared sides of two areas placed once.

#include "primer_measure/document/measure_dimension_lanes.h"

#include <gtest/gtest.h>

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
