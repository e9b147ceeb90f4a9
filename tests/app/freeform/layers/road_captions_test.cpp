// The road captions as tables: their literal texts (Bengali digits), the width markers of
// one-sided roads, the side-length captions placed beside the band and kept upright, the total
// area caption with its fallback positions, the rectangle caption and the network captions.

#include "freeform/layers/road_captions.h"

#include <cmath>
#include <numbers>

#include "freeform/road_engine/road_geometry.h"
#include "road_test_support.h"

namespace quillmark::freeform::roadtest {
namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

void expectPoint(PlanePoint actual, PlanePoint expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

// Labels at their nominal pixel size: the divisor is the zoom, 4.
AnnotationSizing fixedSizing(double zoom = 4) {
    AnnotationSizing sizing;
    sizing.zoom = zoom;
    sizing.mode = AnnotationScaleMode::fixed;
    return sizing;
}

TEST(RoadCaptionTexts, LiteralTexts) {
    EXPECT_EQ(roadTotalText(435.6), "মোট ১.০০০ শতক");
    EXPECT_EQ(roadTotalText(500), "মোট ১.১৪৮ শতক");
    EXPECT_EQ(roadTotalText(0), "মোট ০.০০০ শতক");
    EXPECT_EQ(networkCaptionText(12.4, 871.2), "রাস্তা • প্রস্থ ১২′ • মোট ২.০০০ শতক");
    EXPECT_EQ(networkCaptionText(7.5, 0), "রাস্তা • প্রস্থ ৮′ • মোট ০.০০০ শতক");
    EXPECT_EQ(networkCaptionText(0, 4356), "রাস্তা • প্রস্থ ০′ • মোট ১০.০০০ শতক");
}

struct MarkerCase {
    const char* name;
    std::vector<PlanePoint> centerline;
    double left;
    double right;
    std::vector<PlanePoint> expectedCentres;
    std::vector<PlanePoint> expectedFar;
};

class WidthMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(WidthMarkers, OneToThreeAcrossOneSidedRoads) {
    const MarkerCase& c = GetParam();
    const RoadModel road = bandRoad(c.centerline, c.left, c.right);
    const auto markers = roadWidthMarkers(road, fixedSizing(), 1);
    ASSERT_EQ(markers.size(), c.expectedCentres.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        expectPoint(markers[i].centerPoint, c.expectedCentres[i], 1e-9);
        expectPoint(markers[i].farPoint, c.expectedFar[i], 1e-9);
        expectPoint(markers[i].labelCentre, (c.expectedCentres[i] + c.expectedFar[i]) * 0.5);
        EXPECT_GT(markers[i].angle, -kHalfPi);
        EXPECT_LE(markers[i].angle, kHalfPi);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidthMarkers,
    ::testing::Values(
        MarkerCase{"leftOnlyShortRoad", {{0, 0}, {60, 0}}, 12, 0, {{10.8, 0}}, {{10.8, 12}}},
        MarkerCase{"rightOnlyLongRoad",
                   {{0, 0}, {300, 0}},
                   0,
                   8,
                   {{42, 0}, {150, 0}, {246, 0}},
                   {{42, -8}, {150, -8}, {246, -8}}},
        MarkerCase{
            "middleLength", {{0, 0}, {150, 0}}, 8, 0, {{24, 0}, {87, 0}}, {{24, 8}, {87, 8}}},
        MarkerCase{
            "markerInTheSecondSegment", {{0, 0}, {5, 0}, {5, 60}}, 10, 0, {{5, 6.7}}, {{-5, 6.7}}},
        MarkerCase{"clampedNearASegmentStart",
                   {{0, 0}, {11, 0}, {71, 0}},
                   12,
                   0,
                   {{15.8, 0}},
                   {{15.8, 12}}},
        MarkerCase{"bothSides", {{0, 0}, {60, 0}}, 4, 4, {}, {}},
        MarkerCase{"shorterThanTwiceTheWidth", {{0, 0}, {20, 0}}, 12, 0, {}, {}},
        MarkerCase{"tooNarrow", {{0, 0}, {60, 0}}, 0.03, 0, {}, {}},
        MarkerCase{"onePoint", {{0, 0}}, 12, 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidthMarkers, TextSizesAndAngle) {
    const RoadModel road = bandRoad({{0, 0}, {60, 0}}, 12, 0);
    const auto markers = roadWidthMarkers(road, fixedSizing(), 1);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].text, "প্রস্থ ১২'-০\"");
    EXPECT_DOUBLE_EQ(markers[0].textSize, 5.2 / 4);       // below 0.38 w
    EXPECT_DOUBLE_EQ(markers[0].arrowSize, 2.2 / 4);      // below 0.16 w
    EXPECT_DOUBLE_EQ(markers[0].labelRadius, 0.55 * 12);  // above 2.8 h
    EXPECT_DOUBLE_EQ(markers[0].angle, kHalfPi);          // across the road, upright
    // A narrow road at a larger label scale: the text follows the width.
    const auto narrow = roadWidthMarkers(bandRoad({{0, 0}, {60, 0}}, 2, 0), fixedSizing(), 4);
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_DOUBLE_EQ(narrow[0].textSize, 0.38 * 2);
    EXPECT_DOUBLE_EQ(narrow[0].arrowSize, 0.16 * 2);
    EXPECT_DOUBLE_EQ(narrow[0].labelRadius, 2.8 * 0.38 * 2);
    // A road running right to left: the arrow points the other way, the text stays upright.
    const auto reversed = roadWidthMarkers(bandRoad({{60, 0}, {0, 0}}, 12, 0), fixedSizing(), 1);
    ASSERT_EQ(reversed.size(), 1u);
    expectPoint(reversed[0].farPoint, {49.2, -12});
    EXPECT_DOUBLE_EQ(reversed[0].angle, kHalfPi);
}

// The 10 ft road down the middle of the rectangle and the two plots beside it.
struct MiddleRoadScene {
    std::vector<RoadModel> roads = {bandRoad({{50, 0}, {50, 50}}, 5, 5)};
    std::vector<std::vector<PlanePoint>> plots = {{{0, 0}, {45, 0}, {45, 50}, {0, 50}},
                                                  {{55, 0}, {100, 0}, {100, 50}, {55, 50}}};
};

TEST(RoadSideCaptions, BothLongSidesInsideTheNeighbouringPlotsAndNoEndCaps) {
    MiddleRoadScene scene;
    std::vector<PlacedLabel> placed;
    const auto captions = placeRoadSideCaptions(placed, scene.plots, scene.roads, fixedSizing());
    ASSERT_EQ(captions.size(), 2u);
    const double h = 6.5 / 4;  // 200 px long sides take the largest base size
    const double offset = 0.9 * h;
    for (const auto& caption : captions) {
        EXPECT_EQ(caption.text, "৫০'-০\"");
        EXPECT_DOUBLE_EQ(caption.size, h);
        EXPECT_DOUBLE_EQ(caption.angle, kHalfPi);
    }
    expectPoint(captions[0].position, {45 - offset, 25});
    expectPoint(captions[1].position, {55 + offset, 25});
    EXPECT_EQ(placed.size(), 2u);
}

TEST(RoadSideCaptions, SecondPassOutsideAnyPlotAndNoneWhenAllCollide) {
    MiddleRoadScene scene;
    std::vector<PlacedLabel> placed;
    // Without plots around it the first candidates are taken anyway.
    const auto alone = placeRoadSideCaptions(placed, {}, scene.roads, fixedSizing());
    EXPECT_EQ(alone.size(), 2u);
    // A label covering everything leaves every side unlabelled.
    std::vector<PlacedLabel> blocked = {{50, 25, 500}};
    EXPECT_TRUE(placeRoadSideCaptions(blocked, scene.plots, scene.roads, fixedSizing()).empty());
    EXPECT_EQ(blocked.size(), 1u);
    // A label on the left side's first place: that caption moves further out or is left out;
    // the right side keeps its place.
    const double offset = 0.9 * 6.5 / 4;
    std::vector<PlacedLabel> nearby = {{45 - offset, 25, 0.5}};
    const auto pushed = placeRoadSideCaptions(nearby, scene.plots, scene.roads, fixedSizing());
    ASSERT_FALSE(pushed.empty());
    for (const auto& caption : pushed) {
        EXPECT_FALSE(std::abs(caption.position.x - (45 - offset)) < 1e-9) << caption.position.x;
    }
    EXPECT_NEAR(pushed.back().position.x, 55 + offset, 1e-9);
}

TEST(RoadSideCaptions, CurvedRoadsHaveNoneButReserveTheirWidthLabels) {
    RoadModel road = bandRoad({{0, 0}, {60, 0}}, 12, 0);
    road.smooth = true;
    std::vector<PlacedLabel> placed;
    EXPECT_TRUE(
        placeRoadSideCaptions(placed, {}, std::vector<RoadModel>{road}, fixedSizing()).empty());
    ASSERT_EQ(placed.size(), 1u);  // the width marker's label
    EXPECT_DOUBLE_EQ(placed[0].x, 10.8);
    EXPECT_DOUBLE_EQ(placed[0].y, 6);
}

TEST(RoadSideCaptions, ShortSidesShrinkTheirText) {
    const struct {
        const char* name;
        AnnotationSizing sizing;
        double sideLength;
        double expectedSize;
    } cases[] = {
        // 4 px long: from 4.5 down to 3.3.
        {"fromSmallBase", fixedSizing(4), 1, 3.3 / 4},
        // 100 px long at a world scale of 1: from 6.5 down to 3.5.
        {"fromLargeBase", AnnotationSizing{100, 1, 1, AnnotationScaleMode::world}, 1, 3.5},
    };
    for (const auto& c : cases) {
        const RoadModel road = bandRoad({{0, 0}, {c.sideLength, 0}}, 5, 5);
        std::vector<PlacedLabel> placed;
        const auto captions =
            placeRoadSideCaptions(placed, {}, std::vector<RoadModel>{road}, c.sizing);
        ASSERT_EQ(captions.size(), 2u) << c.name;
        EXPECT_NEAR(captions[0].size, c.expectedSize, 1e-9) << c.name;
    }
}

TEST(RoadSideCaptions, SidesOnAnotherRoadAreLeftOut) {
    // A narrow road (x = 44 .. 46) lies over the wide road's left side (x = 45), and its own
    // right side lies inside the wide road: only the two free sides get captions.
    const std::vector<RoadModel> roads = {bandRoad({{50, 0}, {50, 50}}, 5, 5),
                                          bandRoad({{45, 0}, {45, 50}}, 1, 1)};
    std::vector<PlacedLabel> placed;
    const auto captions = placeRoadSideCaptions(placed, {}, roads, fixedSizing());
    ASSERT_EQ(captions.size(), 2u);
    const double offset = 0.9 * 6.5 / 4;
    EXPECT_NEAR(captions[0].position.x, 55 + offset, 1e-9);
    EXPECT_NEAR(captions[1].position.x, 44 - offset, 1e-9);
}

TEST(RoadTotalCaption, OnTheLongestSegmentOrTheNextFreePlace) {
    MiddleRoadScene scene;
    std::vector<PlacedLabel> placed;
    const auto caption = placeRoadTotalCaption(scene.roads, fixedSizing(), placed);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text, "মোট ১.১৪৮ শতক");
    expectPoint(caption->position, {50, 25});
    EXPECT_DOUBLE_EQ(caption->size, 6.2 / 4);  // 0.38 x 10 ft is more than 6.2 px
    EXPECT_DOUBLE_EQ(caption->angle, kHalfPi);
    EXPECT_EQ(caption->colour, QColor("#334155"));
    ASSERT_EQ(placed.size(), 1u);
    // 13 characters: wider than three text heights.
    EXPECT_DOUBLE_EQ(placed[0].radius, 13 * (6.2 / 4) * 0.28);

    // The middle taken: the first free fraction, 0.32.
    std::vector<PlacedLabel> taken = {{50, 25, 0.5}};
    const auto moved = placeRoadTotalCaption(scene.roads, fixedSizing(), taken);
    ASSERT_TRUE(moved);
    expectPoint(moved->position, {50, 16});
    // Everything taken: the middle anyway.
    std::vector<PlacedLabel> full = {{50, 25, 500}};
    expectPoint(placeRoadTotalCaption(scene.roads, fixedSizing(), full)->position, {50, 25});
}

// The text size takes the label scale of the whole list, as the road layer passes it: a network
// whose first road has too few points to be drawn still scales the caption by that road.
TEST(RoadTotalCaption, SizedByTheLabelScaleOfTheWholeList) {
    MiddleRoadScene scene;
    RoadModel stub = bandRoad({{0, 0}, {10, 0}}, 5, 5);
    stub.points = {{0, 0}, {10, 0}};
    stub.guidedFontScale = 4;
    std::vector<RoadModel> network = {stub, scene.roads.front()};
    std::vector<PlacedLabel> placed;
    // At zoom 1: 0.38 x 10 ft x 4 passes 6.2 px, where the drawn road's own scale 1 gives 3.8,
    // below the floor of 4.2 px.
    const auto scaled = placeRoadTotalCaption(network, fixedSizing(1), placed);
    ASSERT_TRUE(scaled);
    EXPECT_DOUBLE_EQ(scaled->size, 6.2);
    std::vector<PlacedLabel> alone;
    const auto plain = placeRoadTotalCaption(scene.roads, fixedSizing(1), alone);
    ASSERT_TRUE(plain);
    EXPECT_DOUBLE_EQ(plain->size, 4.2);
    // The carrier and the total stay those of the drawn road.
    expectPoint(scaled->position, plain->position);
    EXPECT_EQ(scaled->text, plain->text);
}

TEST(RoadTotalCaption, CarrierFallbacksAndNone) {
    std::vector<PlacedLabel> placed;
    RoadModel curved = bandRoad({{0, 0}, {60, 0}}, 4, 4);
    curved.smooth = true;
    EXPECT_FALSE(placeRoadTotalCaption(std::vector<RoadModel>{curved}, fixedSizing(), placed));
    EXPECT_FALSE(placeRoadTotalCaption({}, fixedSizing(), placed));

    // No centre line: a horizontal carrier through the middle of the outline's box.
    RoadModel bare = bandRoad({{0, 0}, {0, 40}}, 3, 3);
    bare.centerline.reset();
    bare.width.reset();
    const auto caption = placeRoadTotalCaption(std::vector<RoadModel>{bare}, fixedSizing(), placed);
    ASSERT_TRUE(caption);
    expectPoint(caption->position, {0, 20});
    EXPECT_DOUBLE_EQ(caption->angle, 0);

    // A single outside road: a zero total.
    RoadModel outside = bandRoad({{0, 100}, {60, 100}}, 4, 4);
    outside.location = RoadLocation::outside;
    std::vector<PlacedLabel> fresh;
    EXPECT_EQ(placeRoadTotalCaption(std::vector<RoadModel>{outside}, fixedSizing(), fresh)->text,
              "মোট ০.০০০ শতক");
}

TEST(RoadRectangleCaption, LeftOutWhenTheTotalTookTheMiddle) {
    MiddleRoadScene scene;
    const RoadModel& road = scene.roads[0];
    std::vector<PlacedLabel> placed;
    const auto rectangle = placeRoadRectangleCaption(road, fixedSizing(), placed);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->text, "রাস্তা • প্রস্থ ১০'-০\" • মোট ১.১৪৮ শতক");
    expectPoint(rectangle->position, {50, 25});
    EXPECT_DOUBLE_EQ(rectangle->angle, kHalfPi);
    EXPECT_DOUBLE_EQ(rectangle->size, 4.8 / 4);
    EXPECT_EQ(rectangle->clip, road.points);

    std::vector<PlacedLabel> afterTotal;
    ASSERT_TRUE(placeRoadTotalCaption(scene.roads, fixedSizing(), afterTotal));
    EXPECT_FALSE(placeRoadRectangleCaption(road, fixedSizing(), afterTotal));

    // Without a width field the shorter end of the band is the width.
    RoadModel noWidth = road;
    noWidth.width.reset();
    std::vector<PlacedLabel> none;
    EXPECT_EQ(placeRoadRectangleCaption(noWidth, fixedSizing(), none)->text,
              "রাস্তা • প্রস্থ ১০'-০\" • মোট ১.১৪৮ শতক");
    // Only bands of exactly four corners.
    std::vector<PlacedLabel> empty;
    EXPECT_FALSE(placeRoadRectangleCaption(bandRoad({{0, 0}, {10, 0}, {20, 5}}, 2, 2),
                                           fixedSizing(), empty));
}

TEST(RoadNetworkCaptions, AtMostThreeAndTwoPerSegment) {
    const std::vector<RoadModel> group = {bandRoad({{0, 0}, {400, 0}}, 5, 5, "N"),
                                          bandRoad({{400, 0}, {400, 300}}, 5, 5, "N"),
                                          bandRoad({{0, 0}, {0, 10}}, 5, 5, "N")};
    std::vector<PlacedLabel> placed;
    const auto captions = placeRoadNetworkCaptions(group, fixedSizing(), placed);
    ASSERT_EQ(captions.size(), 3u);
    const std::string text = networkCaptionText(10, insideRoadsArea(group));
    for (const auto& caption : captions) {
        EXPECT_EQ(caption.text, text);
        EXPECT_DOUBLE_EQ(caption.size, 5.8 / 4);
    }
    // Two on the longest segment at a third and two thirds, then one on the next.
    expectPoint(captions[0].position, {400.0 / 3, 0});
    expectPoint(captions[1].position, {800.0 / 3, 0});
    EXPECT_EQ(captions[2].position.x, 400);
    EXPECT_DOUBLE_EQ(captions[0].angle, 0);
    EXPECT_DOUBLE_EQ(captions[2].angle, kHalfPi);
    EXPECT_EQ(captions[2].clip, group[1].points);
    EXPECT_EQ(placed.size(), 3u);
}

TEST(RoadNetworkCaptions, SegmentsTooShortForTheTextGetNone) {
    const std::vector<RoadModel> group = {bandRoad({{0, 0}, {12, 0}}, 5, 5, "N"),
                                          bandRoad({{12, 0}, {12, 9}}, 5, 5, "N")};
    std::vector<PlacedLabel> placed;
    EXPECT_TRUE(placeRoadNetworkCaptions(group, fixedSizing(), placed).empty());
    EXPECT_TRUE(placed.empty());
}

}  // namespace
}  // namespace quillmark::freeform::roadtest
