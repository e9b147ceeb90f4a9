// Owner targets from written shares, the polygon primitives, the cut methods and the division
// engine with road strips and road bands.
#include "tools/tetrawise/solver/tw_division.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/tetrawise/solver/tw_measure.h"

using namespace quillmark::tetrawise;

namespace {

// Checks the division of a four-cornered plot in layers: share texts become target areas, polygon
// primitives clip and measure, the cut methods turn targets into parts, and divideQuadrilateral
// joins these steps with roads. specOf builds a normalised spec from share texts, while the engine
// tests fill a spec by hand and let the engine normalise it. Most tests are tables of rows with
// the expected areas or the exact refusal text. Where roads are cut out, sumOfAreas shows that
// parts and roads together still make up the whole plot.
TwDivisionSpec specOf(TwShareMode mode, std::vector<std::string> shares,
                      std::string unit = "shatak") {
    TwDivisionSpec spec;
    spec.shareMode = mode;
    spec.areaUnit = std::move(unit);
    // The count follows the shares and is set before normalise, which brings the count and the
    // owner list into step. Two shares, "25" and "75", give a count of 2.
    spec.count = static_cast<int>(shares.size());
    for (auto& share : shares) spec.owners.push_back({"", std::move(share), "", ""});
    spec.normalise();
    return spec;
}

// A plot 100 ft by 60 ft, so 6,000 sq ft. N is the side A-B at y = 0, E is B-C, S is C-D and W is
// D-A; inward from N is therefore towards larger y. The expected centres and cut lengths below
// rest on this layout.
const TwNamedCorners kRect{{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 60}}, {"D", {0, 60}}};
// A skewed plot of 8,775 sq ft with no two sides parallel, so the area of a road band depends on
// where it lies.
const TwNamedCorners kPlot{{"A", {0, 0}}, {"B", {120, 0}}, {"C", {110, 70}}, {"D", {-5, 80}}};

double sumOfAreas(const TwDivisionResult& r) {
    double sum = 0;
    // Roads are counted as well as parts because both are cut from the same land. A total that
    // differs from totalSqft means land was lost or laid out twice.
    for (const auto& p : r.parts) sum += p.area;
    for (const auto& road : r.roads) sum += road.area;
    return sum;
}

TwPt centroidOf(const TwPolygon& p) {
    return twPolygonCentroid(p);
}

}  // namespace

TEST(TwOwnerTargets, ShareModes) {
    struct Case {
        const char* name;
        TwShareMode mode;
        std::vector<std::string> shares;
        std::string unit;
        // Square feet to share out, whatever unit the shares are written in.
        double available;
        std::vector<double> targets;
        // Set only in rows where the last written share disagrees with what is left; an empty last
        // share or a single owner gives no note.
        std::optional<std::string> note;
    };
    // The targets of each row add up to the available land. An empty ratio share counts as 1, so
    // 1, empty and 2 make four shares of 100 out of 400. In percent and area mode the last owner
    // takes the remainder: 30% and 30% of 1,000 leave 400, even though 30 was written. One shatak
    // is 435.6 sq ft, so shares of 1 and 2 out of 2,000 leave 693.2. A single owner gets
    // everything, whatever was written.
    const Case cases[] = {
        {"equal", TwShareMode::equal, {"", "", ""}, "shatak", 300, {100, 100, 100}, std::nullopt},
        {"ratio with an empty share",
         TwShareMode::ratio,
         {"1", "", "2"},
         "shatak",
         400,
         {100, 100, 200},
         std::nullopt},
        {"ratio fractions",
         TwShareMode::ratio,
         {"১/২", "1 1/2"},
         "shatak",
         400,
         {100, 300},
         std::nullopt},
        {"percent with a wrong last share",
         TwShareMode::percent,
         {"30", "30", "30"},
         "shatak",
         1000,
         {300, 300, 400},
         std::string("শতাংশের যোগফল ৯০.০০%; শেষ মালিক বাকি ৪০.০০% পাচ্ছেন")},
        {"percent with an empty last share",
         TwShareMode::percent,
         {"30", "30", ""},
         "shatak",
         1000,
         {300, 300, 400},
         std::nullopt},
        {"percent adding up",
         TwShareMode::percent,
         {"25", "75"},
         "shatak",
         1000,
         {250, 750},
         std::nullopt},
        {"area in shatak",
         TwShareMode::area,
         {"1", "2", ""},
         "shatak",
         2000,
         {435.6, 871.2, 693.2},
         std::nullopt},
        {"area with a wrong last share",
         TwShareMode::area,
         {"100", "5"},
         "sqft",
         1000,
         {100, 900},
         std::string("শেষ মালিক বাকি ৯০০.০০ বর্গফুট পাচ্ছেন (লেখা মান নয়)")},
        {"single owner percent", TwShareMode::percent, {"10"}, "shatak", 500, {500}, std::nullopt},
        {"single owner area", TwShareMode::area, {"99"}, "katha", 500, {500}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TwOwnerTargets t = specOf(c.mode, c.shares, c.unit).ownerTargets(c.available);
        EXPECT_FALSE(t.error);
        // Stops the test on a wrong count, since the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(t.targets.size(), c.targets.size());
        for (std::size_t i = 0; i < c.targets.size(); ++i)
            EXPECT_NEAR(t.targets[i], c.targets[i], 1e-9);
        EXPECT_EQ(t.note, c.note);
    }
}

TEST(TwOwnerTargets, Refusals) {
    struct Case {
        TwShareMode mode;
        std::vector<std::string> shares;
        std::string unit;
        double available;
        const char* error;
    };
    // Zero ratios leave no sum to divide by. 60% and 40% already use the whole before the last
    // owner is reached. An area of 3 shatak is 1,306.8 sq ft, more than the 1,000 available, which
    // the message gives as 2.296. NaN needs its own row because a plain "less than or equal to
    // zero" comparison is false for it.
    const Case cases[] = {
        {TwShareMode::ratio, {"0", "0"}, "shatak", 100, "অংশের মান শূন্য — প্রতিটি মালিকের অংশ দিন"},
        {TwShareMode::percent,
         {"60", "40", "10"},
         "shatak",
         100,
         "শতাংশের যোগফল ১০০-এর বেশি বা সমান — শেষ মালিকের জন্য কিছু থাকছে না"},
        {TwShareMode::area, {"3", "2"}, "shatak", 1000, "ভাগ করা জমি মোট (২.২৯৬ শতক) ছাড়িয়ে গেছে"},
        {TwShareMode::equal, {"", ""}, "shatak", 0, "ভাগ করার মতো জমি নেই"},
        {TwShareMode::equal, {"", ""}, "shatak", std::nan(""), "ভাগ করার মতো জমি নেই"},
    };
    for (const Case& c : cases) {
        const TwOwnerTargets t = specOf(c.mode, c.shares, c.unit).ownerTargets(c.available);
        EXPECT_EQ(t.error, std::optional<std::string>(c.error));
        // A refusal carries no targets, so a caller can't go on with half a list.
        EXPECT_TRUE(t.targets.empty());
    }
}

TEST(TwShareFraction, NumbersFractionsAndMixedFractions) {
    // Bengali and Latin digits read alike, a comma between thousands is dropped, and either side
    // of the slash may hold spaces. A zero denominator, a sign, a second slash or a word gives no
    // value at all, not 0, so a caller can tell an unreadable share from a written zero.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"২ ১/২", 2.5},
        {"3/4", 0.75},
        {"৩/৪", 0.75},
        {" 1 1/2 ", 1.5},
        {"1,250.5", 1250.5},
        {"1.5 / 3", 0.5},
        {"7", 7},
        {"-2", std::nullopt},
        {"1/0", std::nullopt},
        {"1.5/0", std::nullopt},
        {"2 1/0", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"Infinity", std::nullopt},
        {"1/2/3", std::nullopt},
    };
    // The values are compared exactly, which works because each expected number, such as 0.75 or
    // 1250.5, has an exact binary form. A new row with a value such as 1/3 would need a tolerance.
    for (const auto& [text, value] : cases) EXPECT_EQ(parseShareFraction(text), value) << text;
    EXPECT_STREQ(twAreaUnitOf("katha").label, "কাঠা");
    // An unknown unit key falls back to shatak.
    EXPECT_STREQ(twAreaUnitOf("acre").key, "shatak");
}

// A pasted share keeps the spaces it came with: a no-break or thin space between the whole
// number and the fraction, or around the slash, still reads as a space.
TEST(TwShareFraction, OtherSpacesInsideAFraction) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"১\u00A0১/২", 1.5},
        {"3\u2009/\u20094", 0.75},
        {"2\u3000\u00A01/4", 2.25},
        {"1.5\u202F/\u202F3", 0.5},
        {"1\u00A0/0", std::nullopt},
        {"1\u00A02", std::nullopt},
        {"\u00A0\u00A0", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parseShareFraction(text), value) << text;
}

TEST(TwPolygonPrimitives, ClippingCleaningAndDirections) {
    const TwPolygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const TwDir up{0, 1};
    // Clipping measures each point along the direction. With up, the flag true keeps the part
    // below 4 (10 by 4), and false keeps the other 10 by 6.
    EXPECT_NEAR(twPolygonArea(clipHalfPlane(square, up, 4, true)), 40, 1e-12);
    EXPECT_NEAR(twPolygonArea(clipHalfPlane(square, up, 4, false)), 60, 1e-12);
    // A limit below the whole square leaves an empty polygon, not one of zero area.
    EXPECT_TRUE(clipHalfPlane(square, up, -1, true).empty());
    EXPECT_NEAR(twPolygonArea(clipBand(square, up, 2, 5)), 30, 1e-12);
    // Measures the edge of the band that lies at offset 5, here the full 10 ft width of the
    // square.
    EXPECT_NEAR(cutLineLength(clipBand(square, up, 2, 5), up, 5), 10, 1e-12);
    // Points closer together than the tolerance merge, also across the end of the list: the last
    // point falls on the first and is dropped, so three corners remain.
    EXPECT_EQ(cleanPolygon({{0, 0}, {1e-10, 0}, {1, 0}, {1, 1}, {1e-10, 1e-10}}),
              (TwPolygon{{0, 0}, {1, 0}, {1, 1}}));

    const TwDir n = sideInwardNormal(kRect, "N");
    EXPECT_NEAR(n.dy, 1, 1e-12);
    const TwDir s = sideInwardNormal(kRect, "S");
    EXPECT_NEAR(s.dy, -1, 1e-12);
    // Sides are directed in walking order, so E runs from B to C, towards larger y.
    const TwDir e = sideDirection(kRect, "E");
    EXPECT_NEAR(e.dy, 1, 1e-12);
    EXPECT_EQ(oppositeSide("E"), "W");
    EXPECT_EQ(oppositeSide("N"), "S");
}

TEST(TwCuts, SweepsRailsAndFans) {
    const TwPolygon rect{kRect.at("A"), kRect.at("B"), kRect.at("C"), kRect.at("D")};
    // One target: the whole polygon, without a cut length.
    const TwCutResult one = sweepCut(rect, {6000}, {0, 1}, 0);
    ASSERT_FALSE(one.error);
    ASSERT_EQ(one.parts.size(), 1u);
    EXPECT_NEAR(twPolygonArea(one.parts[0]), 6000, 1e-9);
    // The last part is what remains after the other cuts, so no line of its own ends it and it has
    // no length.
    EXPECT_FALSE(one.cutLengths[0]);
    EXPECT_EQ(railCut(kRect, "N", {5}).size(), 1u);

    // A target of 0 empties a sweep part but only flattens a rail part.
    EXPECT_EQ(sweepCut(rect, {0, 6000}, {0, 1}, 0).error,
              std::optional<std::string>("একটি ভাগ শূন্য হয়ে যাচ্ছে — অংশগুলো যাচাই করুন"));
    const auto flat = railCut(kRect, "N", {0, 1});
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_NEAR(twPolygonArea(flat[0]), 0, 1e-9);
    // A target beyond what remains uses the land up.
    EXPECT_EQ(sweepCut(rect, {7000, 1}, {0, 1}, 0).error,
              std::optional<std::string>("রাস্তা ও ভাগ মিলিয়ে জমি শেষ — রাস্তা সরু করুন বা ভাগ কমান"));
    // Targets that are all 0 or NaN share the rails equally.
    const auto equal = railCut(kRect, "W", {0, std::nan("")});
    ASSERT_EQ(equal.size(), 2u);
    EXPECT_NEAR(twPolygonArea(equal[0]), 3000, 1e-6);

    // Fans from corner A cover the plot in walking order.
    const TwCutResult fan = cornerFanCut(rect, 0, {2000, 2000, 2000}, false);
    ASSERT_FALSE(fan.error);
    ASSERT_EQ(fan.parts.size(), 3u);
    for (const auto& part : fan.parts) EXPECT_NEAR(twPolygonArea(part), 2000, 1e-6);
    EXPECT_EQ(fan.parts[0][0], kRect.at("A"));
    EXPECT_NEAR(*fan.cutLengths[0], twPointDistance({0, 0}, {100, 40}), 1e-6);
    // The first target uses all 6,000 sq ft, so the refusal concerns the last part, however small
    // its target.
    EXPECT_EQ(cornerFanCut(rect, 0, {6000, 1}, false).error,
              std::optional<std::string>("শেষ ভাগের জন্য জমি অবশিষ্ট নেই"));
    EXPECT_EQ(cornerFanCut({{0, 0}, {1, 1}}, 0, {1}, false).error,
              std::optional<std::string>("কোণা থেকে ভাগ করার মতো আকৃতি নয়"));
}

TEST(TwDivisionEngine, CutModesPlaceTheFirstPartWhereExpected) {
    struct Case {
        const char* name;
        TwCutMode cut;
        std::string side;
        bool reverse;
        double angle;
        TwPt firstCentre;
    };
    // Two equal owners get 3,000 sq ft each, so the centre of the first part shows both the cut's
    // direction and the starting side. Parallel to N cuts at y = 30 and puts the first centre at
    // (50, 15); reversed, it starts at the far side, at (50, 45). Perpendicular cuts at x = 50.
    // Angle 0 advances along x and angle 90 along y.
    const Case cases[] = {
        {"parallel to N", TwCutMode::parallel, "N", false, 0, {50, 15}},
        {"parallel to N reversed", TwCutMode::parallel, "N", true, 0, {50, 45}},
        {"perpendicular to N", TwCutMode::perpendicular, "N", false, 0, {25, 30}},
        {"perpendicular to N reversed", TwCutMode::perpendicular, "N", true, 0, {75, 30}},
        {"angle 0", TwCutMode::angle, "N", false, 0, {25, 30}},
        {"angle 90", TwCutMode::angle, "N", false, 90, {50, 15}},
        {"rails from W", TwCutMode::rails, "W", false, 0, {25, 30}},
        {"rails from W reversed", TwCutMode::rails, "W", true, 0, {75, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwDivisionSpec spec;
        spec.count = 2;
        spec.cut = c.cut;
        spec.side = c.side;
        spec.reverse = c.reverse;
        spec.angleDeg = c.angle;
        const TwDivisionResult r = divideQuadrilateral(kRect, spec);
        // The error is only read when the assertion fails, which is exactly when the optional
        // holds a text.
        ASSERT_FALSE(r.error) << *r.error;
        ASSERT_EQ(r.parts.size(), 2u);
        EXPECT_NEAR(r.parts[0].area, 3000, 1e-6);
        EXPECT_NEAR(r.parts[1].area, 3000, 1e-6);
        const TwPt centre = centroidOf(r.parts[0].polygon);
        EXPECT_NEAR(centre.x, c.firstCentre.x, 1e-6);
        EXPECT_NEAR(centre.y, c.firstCentre.y, 1e-6);
        // The cut belongs to the part it ends, so the first part has a length and the last has
        // none.
        EXPECT_TRUE(r.parts[0].cutLength);
        EXPECT_FALSE(r.parts[1].cutLength);
        EXPECT_EQ(r.parts[0].name, "প্লট ১");
        EXPECT_EQ(r.parts[1].color, "#059669");
        EXPECT_EQ(r.totalSqft, 6000);
    }
}

TEST(TwDivisionEngine, RoadStripAlongASide) {
    TwDivisionSpec spec;
    spec.count = 2;
    spec.cut = TwCutMode::parallel;
    spec.side = "N";
    spec.road = TwRoadMode::side;
    spec.roadSide = "N";
    spec.roadWidth = 10;
    const TwDivisionResult r = divideQuadrilateral(kRect, spec);
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.roads.size(), 1u);
    // The strip is 100 by 10 ft. The 5,000 sq ft left make two parts of 2,500, each 25 ft deep.
    EXPECT_NEAR(r.roads[0].area, 1000, 1e-9);
    EXPECT_NEAR(r.parts[0].area, 2500, 1e-6);
    // The first part starts at the far edge of the strip.
    EXPECT_NEAR(centroidOf(r.parts[0].polygon).y, 10 + 12.5, 1e-6);
    EXPECT_NEAR(sumOfAreas(r), r.totalSqft, 1e-6);

    // The rest's corners are renamed so that N still names the edge at the road.
    const auto [strip, rest] = roadStripAlongSide(kRect, "N", 10);
    const auto renamed = remapCornersAfterRoad(kRect, rest, "N");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->at("A"), (TwPt{0, 10}));
    EXPECT_EQ(renamed->at("B"), (TwPt{100, 10}));
    EXPECT_EQ(renamed->at("C"), (TwPt{100, 60}));
    EXPECT_EQ(renamed->at("D"), (TwPt{0, 60}));

    // The same spec is used again with only the width changed. A strip of 60 ft equals the full
    // depth and leaves nothing to divide.
    spec.roadWidth = 60;
    EXPECT_EQ(divideQuadrilateral(kRect, spec).error,
              std::optional<std::string>("রাস্তা পুরো জমি নিয়ে নিচ্ছে — রাস্তার প্রস্থ কমান"));
    // A width of 0 means no road even though the road mode is still set, so each half is back to
    // 3,000 sq ft.
    spec.roadWidth = 0;
    const TwDivisionResult noRoad = divideQuadrilateral(kRect, spec);
    EXPECT_TRUE(noRoad.roads.empty());
    EXPECT_NEAR(noRoad.parts[0].area, 3000, 1e-6);
}

TEST(TwDivisionEngine, RoadBandsBetweenParts) {
    TwDivisionSpec spec;
    spec.count = 2;
    spec.cut = TwCutMode::parallel;
    spec.side = "N";
    spec.road = TwRoadMode::between;
    spec.roadWidth = 6;
    const TwDivisionResult r = divideQuadrilateral(kPlot, spec);
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.parts.size(), 2u);
    ASSERT_EQ(r.roads.size(), 1u);
    // Looser than the check of the sum below: the owners' total is found by trying totals until
    // parts and bands fit, so the parts agree only to the precision of that search.
    EXPECT_NEAR(r.parts[0].area, r.parts[1].area, 1e-3);
    EXPECT_NEAR(sumOfAreas(r), r.totalSqft, 1e-6);

    spec.cut = TwCutMode::corner;
    EXPECT_EQ(divideQuadrilateral(kPlot, spec).error,
              std::optional<std::string>(
                  "কোণা থেকে ভাগে ভাগের মাঝে রাস্তা দেওয়া যায় না — বাহুর পাশে রাস্তা দিন"));
    spec.cut = TwCutMode::sideLength;
    EXPECT_EQ(divideQuadrilateral(kPlot, spec).error,
              std::optional<std::string>(
                  "বাহুর মাপ ঠিক রেখে ভাগে রাস্তা দেওয়া যায় না — রাস্তা বন্ধ করুন বা অন্য পদ্ধতি বাছুন"));

    // Written areas that leave no room give the over-allocation text of the last total tried.
    spec.cut = TwCutMode::parallel;
    spec.shareMode = TwShareMode::area;
    spec.areaUnit = "sqft";
    // owners[0] exists only because the earlier calls took this spec by reference and normalised
    // it to two owners. Without a call before this line the list would still be unfilled.
    spec.owners[0].share = "100000";
    const auto error = divideQuadrilateral(kPlot, spec).error;
    ASSERT_TRUE(error);
    // Only the start of the text is compared, since the number after the bracket depends on the
    // last total tried.
    EXPECT_EQ(error->rfind("ভাগ করা জমি মোট (", 0), 0u);
}

// A field 284 ft by about 52 divided from its long side among six owners with roads of 10.5 ft
// between them: five roads take 52.5 ft of the depth. Where the roads leave the parts slivers
// (the largest owners' total that fits gives each a part a few ten-thousandths of a foot across)
// the land is used up; where a few feet are left the parts take them, however thin.
TEST(TwDivisionEngine, RoadsBetweenPartsThatLeaveOnlySliversUseUpTheLand) {
    const auto field = [](double depth) {
        return TwNamedCorners{
            {"A", {0, 0}}, {"B", {283.2, 0}}, {"C", {283.8, depth}}, {"D", {-1.1, depth - 5}}};
    };
    struct Case {
        double depth;  // at C; D lies 5 ft less deep
        bool divides;
    };
    // (The depth across the sweep from S is about 52.4 ft for a depth of 52.6 at C.)
    const Case cases[] = {{52.6, false}, {52.9, false}, {56, true}, {70, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        TwDivisionSpec spec;
        spec.count = 6;
        spec.cut = TwCutMode::rails;
        spec.side = "S";
        spec.road = TwRoadMode::between;
        spec.roadWidth = 10.5;
        const TwDivisionResult r = divideQuadrilateral(field(c.depth), spec);
        if (!c.divides) {
            EXPECT_EQ(r.error, std::optional<std::string>(
                                   "রাস্তা ও ভাগ মিলিয়ে জমি শেষ — রাস্তা সরু করুন বা ভাগ কমান"));
            EXPECT_TRUE(r.parts.empty());
            continue;
        }
        ASSERT_FALSE(r.error) << *r.error;
        ASSERT_EQ(r.parts.size(), 6u);
        for (const auto& part : r.parts) {
            // Area alone would not reveal a sliver: a part 284 ft long and 0.0003 ft across still
            // has about 0.09 sq ft. The width is therefore checked for each part.
            EXPECT_GE(twPolygonLeastWidth(part.polygon), kTwThinnestPart);
            EXPECT_NEAR(part.area, r.parts[0].area, 0.01);
        }
        EXPECT_NEAR(sumOfAreas(r), r.totalSqft, 1e-6);
    }
}

TEST(TwPolygonPrimitives, LeastWidthAcrossEveryDirection) {
    struct Case {
        const char* what;
        TwPolygon polygon;
        double width;
    };
    // The least width is the smallest gap between two parallel lines that hold the whole polygon.
    // The turned field must give the same 45 as the upright one. The triangle measures 3 across
    // its base, less than across its other sides. A corner pushed in changes nothing, because the
    // lines rest on the outer corners. Fewer than three corners, or corners on one line, give 0.
    const Case cases[] = {
        {"a field 290 by 45", {{0, 0}, {290, 0}, {290, 45}, {0, 45}}, 45},
        {"the same turned by 30 degrees",
         {{0, 0}, {251.147, 145}, {228.647, 183.971}, {-22.5, 38.971}},
         45},
        {"a sliver along a skewed side",
         {{283.752841, 52.579748},
          {283.752845, 52.580066},
          {-1.113716, 47.236873},
          {-1.113708, 47.236555}},
         0.000318},
        {"a triangle 3 high", {{0, 0}, {10, 0}, {4, 3}}, 3},
        {"a corner pushed in", {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}}, 10},
        {"two corners", {{0, 0}, {10, 0}}, 0},
        {"on one line", {{0, 0}, {5, 0}, {10, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tolerance is 0.2% of the width, with the width taken as at least 0.01: 0.09 for a
        // field 45 wide, and 0.00002 for the sliver and the zero rows, where a purely relative
        // tolerance would shrink to nothing.
        EXPECT_NEAR(twPolygonLeastWidth(c.polygon), c.width, 2e-3 * std::max(c.width, 0.01));
    }
}

TEST(TwDivisionEngine, ShapesThatCannotBeDividedAndPreviews) {
    TwDivisionSpec spec;
    // Four corners on one line enclose no area, so the engine refuses before cutting and reports a
    // total of 0.
    const TwNamedCorners line{{"A", {0, 0}}, {"B", {1, 1}}, {"C", {2, 2}}, {"D", {3, 3}}};
    const TwDivisionResult r = divideQuadrilateral(line, spec);
    EXPECT_EQ(r.error, std::optional<std::string>("আগে জমির মাপ দিন"));
    EXPECT_EQ(r.totalSqft, 0);
    EXPECT_TRUE(r.parts.empty());

    // The division settings handed in are normalised.
    TwDivisionSpec loose;
    loose.count = 0;
    // The result is ignored; the call is made for its effect on the spec, which the caller sees
    // afterwards.
    divideQuadrilateral(kRect, loose);
    EXPECT_EQ(loose.count, 1);
    EXPECT_EQ(loose.owners.size(), 1u);

    for (const TwCutMode mode : kTwCutModes) {
        const auto preview = previewDivision(mode);
        ASSERT_TRUE(preview) << toString(mode);
        EXPECT_EQ(preview->size(), 3u) << toString(mode);
    }
}

// A strip along N that is wider than the west side takes the corner D away: the land left is a
// triangle of 1,125 sq ft. Every cut mode divides that triangle, or refuses; none lays parts over
// the road.
TEST(TwDivisionEngine, RoadStripThatTakesACornerLeavesTheTriangleToDivide) {
    // The sides are 10 and 50 ft deep, so the area is 100 × 30 = 3,000 sq ft. The slanted side is
    // y = 10 + 0.4x and meets a 20 ft strip at x = 25. What is left is the triangle (25, 20),
    // (100, 20), (100, 50), or 75 × 30 / 2 = 1,125.
    const TwNamedCorners plot{{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 50}}, {"D", {0, 10}}};
    const struct {
        TwCutMode cut;
        double width;
        std::optional<std::string> error;
    } cases[] = {
        {TwCutMode::rails, 20, kTwRailsNeedFourCornersMessage},
        {TwCutMode::parallel, 20, std::nullopt},
        {TwCutMode::perpendicular, 20, std::nullopt},
        {TwCutMode::angle, 20, std::nullopt},
        {TwCutMode::corner, 20, std::nullopt},
        // A narrower strip leaves four corners, and the rails join them.
        {TwCutMode::rails, 5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.cut)) + " width " + std::to_string(c.width));
        TwDivisionSpec spec;
        spec.count = 2;
        spec.side = "N";
        spec.cut = c.cut;
        // Makes the angle row cut on a slant that is parallel to no side of the triangle.
        spec.angleDeg = 60;
        spec.road = TwRoadMode::side;
        spec.roadSide = "N";
        spec.roadWidth = c.width;
        const TwDivisionResult r = divideQuadrilateral(plot, spec);
        EXPECT_NEAR(r.totalSqft, 3000, 1e-9);
        // Checked before the error, because the road is reported even when the cut is then
        // refused.
        ASSERT_EQ(r.roads.size(), 1u);
        // Below y = 10 the plot is 100 ft wide; above, the road meets the slanted side C-D.
        EXPECT_NEAR(r.roads[0].area, c.width == 20 ? 1875 : 500, 1e-6);
        EXPECT_EQ(r.error, c.error);
        if (c.error) {
            EXPECT_TRUE(r.parts.empty());
            continue;
        }
        ASSERT_EQ(r.parts.size(), 2u);
        // 562.5 sq ft for each part beside the 20 ft strip, and 1,250 beside the 5 ft one.
        const double left = (3000 - r.roads[0].area) / 2;
        for (const auto& part : r.parts) {
            EXPECT_NEAR(part.area, left, 1e-6);
            // The lowest point of a polygon is a corner, so looking at the corners is enough to
            // show that no part reaches into the road.
            for (const TwPt& p : part.polygon) EXPECT_GE(p.y, c.width - 1e-9);
        }
        EXPECT_NEAR(sumOfAreas(r), 3000, 1e-6);
    }
}
