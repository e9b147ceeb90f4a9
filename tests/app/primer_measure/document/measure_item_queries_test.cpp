// What the drawing's parts ask of an item: names, flags, curves, areas, covered sides.
#include "primer_measure/document/measure_item_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace quillmark::primer;
using Json = nlohmann::ordered_json;

// Points stay empty unless a test passes them, so kinds and flags can be tried without geometry.
// The JSON is parsed here, and a malformed literal throws and fails the test before any query
// runs.
MeasureItem itemOf(const char* kind, const char* data, std::vector<MeasurePoint> points = {}) {
    return MeasureItem{kind, std::move(points), Json::parse(data)};
}

TEST(MeasureItemQueries, DisplayNames) {
    // With no name, a plot falls back to the Bengali word, while a circle shows its kind string
    // unchanged.
    EXPECT_EQ(itemDisplayName(itemOf("plot", "{}")), "প্লট");
    EXPECT_EQ(itemDisplayName(itemOf("circle", "{}")), "circle");
    EXPECT_EQ(itemDisplayName(itemOf("plot", R"({"name":12})")), "12");
    EXPECT_EQ(itemDisplayName(itemOf("plot", R"({"name":12.5})")), "12.5");
    // An empty string is kept as a name, whereas null on the next line gets the same fallback as a
    // missing key.
    EXPECT_EQ(itemDisplayName(itemOf("plot", R"({"name":""})")), "");
    EXPECT_EQ(itemDisplayName(itemOf("plot", R"({"name":null})")), "প্লট");
    EXPECT_EQ(itemDisplayName(itemOf("text", R"({"name":"দাগ ৭"})")), "দাগ ৭");
}

TEST(MeasureItemQueries, ShownTextsOfPlotsAndRoads) {
    struct Case {
        const char* data;
        bool area, number, name, sideLabels;
    };
    // A road hides all four texts by default, and each flag brings back only its own: showNumber
    // restores number and name, showLabels just the side labels. A true hideAll beats every other
    // flag. Strings such as "true" or "yes" leave the defaults of a plain plot in place.
    const Case cases[] = {
        {"{}", true, true, true, true},
        {R"({"role":"road"})", false, false, false, false},
        {R"({"role":"road","hideArea":false})", true, false, false, false},
        {R"({"role":"road","showNumber":true})", false, true, true, false},
        {R"({"role":"road","showLabels":true})", false, false, false, true},
        {R"({"hideAll":true,"hideArea":false,"showNumber":true,"showLabels":true})", false, false,
         false, false},
        {R"({"hideArea":"true","showNumber":"false"})", true, true, true, true},  // not flags
        {R"({"showLabels":false})", true, true, true, false},
        {R"({"hideAll":"yes"})", true, true, true, true},
    };
    for (const Case& c : cases) {
        const MeasureItem plot = itemOf("plot", c.data);
        EXPECT_EQ(showsAreaText(plot), c.area) << c.data;
        // The number column describes both calls together, so these cases do not settle what
        // showsNumber alone returns under hideAll.
        EXPECT_EQ(showsNumber(plot) && !hidesAll(plot), c.number) << c.data;
        EXPECT_EQ(showsName(plot), c.name) << c.data;
        EXPECT_EQ(sideLabelsShown(plot), c.sideLabels) << c.data;
    }
}

TEST(MeasureItemQueries, VisibilityAndCurves) {
    // Neither 0 nor the string "false" hides an item; it takes the JSON boolean false.
    EXPECT_TRUE(isVisible(itemOf("plot", R"({"visible":0})")));
    EXPECT_TRUE(isVisible(itemOf("plot", R"({"visible":"false"})")));
    EXPECT_FALSE(isVisible(itemOf("plot", R"({"visible":false})")));
    EXPECT_TRUE(isVisibleDimension(itemOf("dimension", "{}")));
    EXPECT_FALSE(isVisibleDimension(itemOf("dimension", R"({"visible":false})")));
    EXPECT_FALSE(isVisibleDimension(itemOf("line", "{}")));

    const std::vector<MeasurePoint> three{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_TRUE(isCurve(itemOf("line", R"({"curve":true})", three)));
    // Two points give only a straight line, so the curve flag has no effect until there is a
    // third.
    EXPECT_FALSE(isCurve(itemOf("line", R"({"curve":true})", {{0, 0}, {10, 0}})));
    EXPECT_FALSE(isCurve(itemOf("circle", R"({"curve":true})", three)));
    EXPECT_FALSE(isCurve(itemOf("plot", R"({"curve":1})", three)));
}

TEST(MeasureItemQueries, EdgeBulgesKeepOnlyUsableEntries) {
    const MeasureItem plot =
        itemOf("plot", R"({"edgeBulge":{"1":0.25,"2":0,"x":1,"3":"0.5","4":null,"-1":-0.5}})");
    // Entry "2" goes because its bulge is zero, "x" because it is no integer, "3" and "4" because
    // their values are not numbers. Key -1 stays: keys are not checked against the item's sides,
    // and this plot has no points at all.
    EXPECT_EQ(edgeBulges(plot), (std::map<int, double>{{-1, -0.5}, {1, 0.25}}));
    EXPECT_TRUE(hasCurvedSides(plot));
    EXPECT_TRUE(edgeBulges(itemOf("circle", R"({"edgeBulge":{"1":0.25}})")).empty());
    // An edgeBulge that is not an object reads as no bulges instead of throwing.
    EXPECT_TRUE(edgeBulges(itemOf("plot", R"({"edgeBulge":[0.5]})")).empty());
    EXPECT_FALSE(hasCurvedSides(itemOf("plot", R"({"edgeBulge":{"0":0}})")));
}

TEST(MeasureItemQueries, Areas) {
    const std::vector<MeasurePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The second argument is feet per pixel and counts twice: 100 square pixels times 2 squared is
    // 400 square feet.
    EXPECT_DOUBLE_EQ(areaSqft(itemOf("plot", "{}", square), 2), 400);
    EXPECT_DOUBLE_EQ(areaSqft(itemOf("line", "{}", square), 2), 0);
    EXPECT_DOUBLE_EQ(areaSqft(itemOf("plot", "{}", {{0, 0}, {1, 1}}), 2), 0);
    const MeasureItem circle = itemOf("circle", R"({"circleData":{"cx":5,"cy":5,"radiusPx":10}})");
    // The radius is scaled before squaring: 10 pixels at 0.5 is 5 feet, hence pi times 25.
    EXPECT_DOUBLE_EQ(areaSqft(circle, 0.5), std::numbers::pi * 25);
    EXPECT_DOUBLE_EQ(areaSqft(itemOf("circle", R"({"circleData":null})"), 1), 0);
    // A null circleData means zero area, but a radius of the wrong type is an error and must not
    // pass as zero.
    EXPECT_THROW(areaSqft(itemOf("circle", R"({"circleData":{"radiusPx":"9"}})"), 1),
                 MeasureTypeError);
    EXPECT_THROW(circleRadiusPx(itemOf("circle", R"({"circleData":[1]})")), MeasureTypeError);

    // A half-circle bulge on the top side, from (10, 10) to (0, 10): bulge 1 bows it away from
    // the square (adding a half disc of radius 5), bulge -1 into it (taking one away). The arc is
    // a polygon of 30 chords, a little short of the true half disc.
    const double halfDisc = std::numbers::pi * 25 / 2;
    // Key "2" names the side that starts at point index 2. Thirty chords cover about 39.20 of the
    // half disc's 39.27, so the 0.07 shortfall fits the 0.1 tolerance; noticeably fewer chords
    // would not.
    EXPECT_NEAR(areaSqft(itemOf("plot", R"({"edgeBulge":{"2":1}})", square), 1), 100 + halfDisc,
                0.1);
    EXPECT_NEAR(areaSqft(itemOf("plot", R"({"edgeBulge":{"2":-1}})", square), 1), 100 - halfDisc,
                0.1);
}

TEST(MeasureItemQueries, SideCoveredByADimension) {
    MeasureDocument document;
    document.items.push_back(itemOf("dimension", "{}", {{100, 0}, {0, 0}}));  // drawn from Q to P
    document.items.push_back(itemOf("dimension", R"({"visible":false})", {{0, 50}, {100, 50}}));
    document.items.push_back(itemOf("dimension", "{}", {{0, 80}, {100, 81}, {200, 81}}));
    EXPECT_TRUE(sideHasDimension(document, {0, 0}, {100, 0}));
    EXPECT_TRUE(sideHasDimension(document, {0.7, 0}, {100, 0.7}));  // within 0.75
    // Two percent of this side would allow about 2 pixels, so the failure shows that 0.75 is the
    // upper limit for long sides.
    EXPECT_FALSE(sideHasDimension(document, {1, 0}, {100, 0}));     // 1 pixel off a 100-pixel side
    EXPECT_FALSE(sideHasDimension(document, {0, 50}, {100, 50}));   // hidden dimension
    // Each leg of a longer path counts as its own dimension, again in either direction.
    EXPECT_TRUE(sideHasDimension(document, {200, 81}, {100, 81}));  // second leg of a path
    // A short side gets a tighter tolerance: 2% of 10 pixels.
    document.items.push_back(itemOf("dimension", "{}", {{0, 200}, {10, 200}}));
    // The side asked about is 9.81 pixels long, and 2% of that is about 0.196: an offset of 0.19
    // is inside, 0.21 outside.
    EXPECT_TRUE(sideHasDimension(document, {0.19, 200}, {10, 200}));
    EXPECT_FALSE(sideHasDimension(document, {0.21, 200}, {10, 200}));
}

}  // namespace
