// The measured plot as Print Desk receives it: side, curve and diagonal labels, corner letters,
// the scale note and the drawn-shape fallback.
#include "tools/land_measurement/lm_print_desk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lm_output_fixtures.h"

using namespace quillmark;
using namespace quillmark::landmeasure;

namespace {

// The payload builder takes its time from this clock. A constant 1 keeps the payload the same on
// each run, so the tests below can compare its fields with fixed values.
HandoffExtras fixedClock() {
    HandoffExtras extras;
    extras.clock = [] { return std::int64_t{1}; };
    return extras;
}

// Filters the drawing's labels by kind and keeps their order, so index 0 of "seg" is the first
// side. A label without a kind reads as an empty string and is skipped. The const lookups need
// "drawing" and "labels" to exist, so call this after checking that a payload was built.
std::vector<std::string> labelTexts(const nlohmann::ordered_json& handoff, const char* kind) {
    std::vector<std::string> texts;
    for (const auto& label : handoff["drawing"]["labels"]) {
        if (label.value("kind", std::string()) == kind) texts.push_back(label["text"]);
    }
    return texts;
}

TEST(LandPrintDesk, SolvedRectangleSendsItsTypedSidesDiagonalAndArea) {
    const LandMeasureDocument document = lmout_test::solvedRectangle(false);
    ASSERT_TRUE(document.exactPointsUsable());
    const auto handoff = buildLandPrintDeskPayload(document, fixedClock());
    ASSERT_TRUE(handoff);
    EXPECT_EQ((*handoff)["title"], "জমি পরিমাপ রিপোর্ট");
    EXPECT_EQ((*handoff)["source"], "land_measurement");
    EXPECT_EQ((*handoff)["map"]["scaleLabel"], kHandoffDefaultScaleLabel);
    EXPECT_GT((*handoff)["map"]["feetPerPixel"].get<double>(), 0);
    EXPECT_EQ(labelTexts(*handoff, "seg"),
              (std::vector<std::string>{"A=১০০.০০", "B=৫০.০০", "C=১০০.০০", "D=৫০.০০"}));
    const auto diagonals = labelTexts(*handoff, "diag");
    ASSERT_EQ(diagonals.size(), 1u);
    // rfind from position 0 is a prefix test. The corner letters inside the brackets are left open
    // because either diagonal may be chosen; the length is fixed at √(100² + 50²) = 111.803, shown
    // as 111.80.
    EXPECT_EQ(diagonals[0].rfind("কর্ণ (", 0), 0u);
    EXPECT_NE(diagonals[0].find(")=১১১.৮০"), std::string::npos);
    // 5,000 square feet is 11.478 decimal.
    EXPECT_EQ((*handoff)["plotTable"]["rows"][0]["area"], "১১.৪৭৮ শতক");
}

TEST(LandPrintDesk, CurvedSideGetsItsHeightAndFifteenPointsOffTheCorners) {
    const LandMeasureDocument document = lmout_test::solvedRectangle(true);
    const auto handoff = buildLandPrintDeskPayload(document, fixedClock());
    ASSERT_TRUE(handoff);
    EXPECT_EQ(labelTexts(*handoff, "seg")[0], "A=১০০.০০ (h=৫.০০)");
    // Four corners and fifteen points along the first side.
    EXPECT_EQ((*handoff)["drawing"]["shapes"][0]["points"].size(), 19u);

    // Strict bounds show that the ends of the side are left out: the corners come from the shape
    // itself, which gives 4 + 15 = 19 points above. The sign of y is not checked, only that each
    // point leaves the straight line.
    const auto points = curvedSidePoints({0, 0}, {100, 0}, false, 5);
    ASSERT_EQ(points.size(), 15u);
    for (const LandPoint& p : points) {
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, 100);
        EXPECT_GT(std::abs(p.y), 0);
    }
    // A side of zero length has no direction to curve away from, so it gives no points.
    EXPECT_TRUE(curvedSidePoints({3, 3}, {3, 3}, true, 0).empty());
}

TEST(LandPrintDesk, ZeroCurveHeightGivesThePlainLabel) {
    LandMeasureDocument document = lmout_test::solvedRectangle(true);
    // The height is stored as zero, not removed, so this covers a typed 0. Label and outline must
    // both fall back to a straight side.
    document.inputs.set(curveKey(0), 0.0);
    const auto handoff = buildLandPrintDeskPayload(document, fixedClock());
    ASSERT_TRUE(handoff);
    EXPECT_EQ(labelTexts(*handoff, "seg")[0], "A=১০০.০০");
    EXPECT_EQ((*handoff)["drawing"]["shapes"][0]["points"].size(), 4u);
}

TEST(LandPrintDesk, UnsolvedShapeIsSentAsDrawnAndMarkedNotToScale) {
    LandMeasureDocument document = lmout_test::solvedRectangle(true);
    // Clearing the solved points alone leaves the result and the typed sides in place, so the
    // payload is still built but takes its outline from the drawn corners.
    document.exactPoints.clear();
    const auto handoff = buildLandPrintDeskPayload(document, fixedClock());
    ASSERT_TRUE(handoff);
    EXPECT_EQ((*handoff)["map"]["scaleLabel"], kUnscaledDrawingNote);
    // With no known scale the factor is exactly 0, where a solved shape sends a positive one.
    EXPECT_EQ((*handoff)["map"]["feetPerPixel"], 0);
    // No side is treated as curved without the solved shape.
    EXPECT_EQ(labelTexts(*handoff, "seg")[0], "A=১০০.০০");
}

TEST(LandPrintDesk, AverageAndBrahmaguptaSendNoDiagonals) {
    for (LandStrategy strategy : {LandStrategy::brahmagupta, LandStrategy::average}) {
        LandMeasureDocument document = lmout_test::solvedRectangle(false);
        // The solved document stays as it was apart from its strategy, so the missing diagonals
        // can come from nothing else.
        document.strategy = strategy;
        const auto handoff = buildLandPrintDeskPayload(document, fixedClock());
        ASSERT_TRUE(handoff);
        EXPECT_TRUE(labelTexts(*handoff, "diag").empty());
    }
}

TEST(LandPrintDesk, NothingBeforeAResult) {
    LandMeasureDocument document;
    // Three corners make a drawable shape, but without a calculated result there is no payload at
    // all.
    document.points = {{0, 0}, {10, 0}, {10, 5}};
    EXPECT_FALSE(buildLandPrintDeskPayload(document));
}

}  // namespace
