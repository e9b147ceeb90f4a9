/*
 * Checks the search that changes one measurement of a plot until its area meets a target, together
 * with the ranking, side effects, target parsing and value text around it. Most tests take a 30 x
 * 40 ft rectangle as a document, build a plan from it, and pass the plan on with a measurement key
 * and a target in square feet. Input that cannot be answered is expected back as an empty optional
 * or list. Expected numbers are worked out by hand or with a local Heron formula, so they do not
 * lean on the code under test.
 */
#include "freeform/curvetool/plot_adjustment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "curvetool_fixtures.h"
#include "freeform/measure/measurement_keys.h"

namespace quillmark::freeform {
namespace {

using testing::outline;
using testing::setInputs;

// Only the "diagonal" method records the two diagonals, so under any other method a diagonal key
// has no value. 50 fits the sides exactly: 30² + 40² = 50².
ProjectDocument measuredRectangle(const char* method) {
    ProjectDocument document = outline({{0, 0}, {30, 0}, {30, 40}, {0, 40}});
    document.measurementMethod = method;
    document.diagonalEntryMode = "pattern";
    document.manualDiagonalConfirmed = true;
    setInputs(document, {{"side_0", 30}, {"side_1", 40}, {"side_2", 30}, {"side_3", 40}});
    // The std::string makes this compare characters; == on two const char* would compare
    // addresses.
    if (std::string(method) == "diagonal") {
        setInputs(document, {{"diag_0_2", 50}, {"diag_1_3", 50}});
    }
    return document;
}

MeasurementPlan planOf(const ProjectDocument& document) {
    return MeasurementPlan::build(document);
}

// Area from three sides, with s as half the perimeter: 30, 40, 50 gives s = 60 and sqrt(60 * 30 *
// 20 * 10) = 600. Lengths that cannot close a triangle make the root's argument negative and the
// result NaN, which fails any EXPECT_NEAR.
double heron(double a, double b, double c) {
    const double s = (a + b + c) / 2;
    return std::sqrt(s * (s - a) * (s - b) * (s - c));
}

TEST(PlotAdjustment, AverageRectangleReachesTheTargetBySideFortyFive) {
    // ((x + 30) / 2) * ((40 + 40) / 2) = 1500 gives x = 45.
    const MeasurementPlan plan = planOf(measuredRectangle("average"));
    // The third argument selects inches (true) or feet (false).
    const auto inches = proposeForMeasurement(plan, "side_0", true, 1500);
    ASSERT_TRUE(inches.has_value());
    EXPECT_DOUBLE_EQ(inches->value, 45);
    EXPECT_NEAR(inches->area, 1500, 1e-9);
    EXPECT_DOUBLE_EQ(inches->current, 30);
    EXPECT_DOUBLE_EQ(inches->relativeChange, 0.5);
    EXPECT_EQ(inches->points.size(), 4u);
    EXPECT_TRUE(inches->affected.empty());

    const auto feet = proposeForMeasurement(plan, "side_0", false, 1500);
    ASSERT_TRUE(feet.has_value());
    // Each foot on side 0 adds 40 / 2 = 20 sq ft, so an area tolerance of 0.015 allows 0.015 / 20
    // ft on the side.
    EXPECT_NEAR(feet->value, 45, 0.015 / 20);
    EXPECT_NEAR(feet->area, 1500, 0.015);

    EXPECT_NEAR(*previewArea(plan, "side_0", 45), 1500, 1e-9);
    EXPECT_FALSE(previewArea(plan, "side_0", 0).has_value());
}

TEST(PlotAdjustment, DiagonalRectangleProposalsMatchHeron) {
    // Both triangles of the 30 x 40 rectangle have the sides 30, 40 and 50 (600 sq ft each); the
    // one holding side 0 must reach 900 with its other sides kept at 40 and 50.
    const MeasurementPlan plan = planOf(measuredRectangle("diagonal"));
    const auto feet = proposeForMeasurement(plan, "side_0", false, 1500);
    ASSERT_TRUE(feet.has_value());
    // 900 is reachable because sides of 40 and 50 can enclose up to 40 * 50 / 2 = 1000. The other
    // triangle keeps its 600.
    EXPECT_NEAR(heron(feet->value, 40, 50) + 600, 1500, 0.015);
    EXPECT_NEAR(feet->area, 1500, 0.015);
    EXPECT_NE(std::fmod(feet->value * 12, 1.0), 0.0);  // feet are not rounded

    const auto inches = proposeForMeasurement(plan, "side_0", true, 1500);
    ASSERT_TRUE(inches.has_value());
    const double twelfths = inches->value * 12;
    EXPECT_DOUBLE_EQ(twelfths, std::round(twelfths));  // whole inches
    // Rounding to the nearest inch moves the value by at most half an inch, 1/24 ft; the 1e-9 only
    // absorbs floating-point error.
    EXPECT_NEAR(inches->value, feet->value, 1.0 / 24 + 1e-9);
    // The reported area must belong to the rounded side, so it is compared with Heron at that
    // value and not with the target of 1500.
    EXPECT_NEAR(inches->area, heron(inches->value, 40, 50) + 600, 1e-6);
}

// At 20 times its value side 0 is 600 ft, which gives (600 + 30) / 2 * 40 = 12600 sq ft, far below
// ten million.
TEST(PlotAdjustment, NothingProposedWithoutAValueOrAReachableTarget) {
    ProjectDocument document = measuredRectangle("average");
    const MeasurementPlan plan = planOf(document);
    EXPECT_FALSE(proposeForMeasurement(plan, "side_0", true, 0).has_value());
    EXPECT_FALSE(proposeForMeasurement(plan, "side_0", true, -5).has_value());
    EXPECT_FALSE(proposeForMeasurement(plan, "diag_0_2", true, 1500).has_value());  // missing
    // A side may grow to 20 times its value: 20 * (600 + 30) / ... cannot reach ten million.
    EXPECT_FALSE(proposeForMeasurement(plan, "side_0", false, 1e7).has_value());
    // The plan is built again after this edit so that the search works from the zero. The same
    // target was reachable from 30.
    document.numericInputs["side_0"] = 0;
    EXPECT_FALSE(searchMeasurementForArea(planOf(document), "side_0", true, 1500).has_value());
}

TEST(PlotAdjustment, TrialAreaNeedsAPositiveValue) {
    const MeasurementPlan plan = planOf(measuredRectangle("average"));
    // NaN compares false with everything, so a plain v <= 0 check would let it through.
    for (double v : {0.0, -1.0, std::nan("")}) {
        const TrialArea trial = areaWithValue(plan, "side_0", v);
        EXPECT_FALSE(trial.area.has_value()) << v;
        EXPECT_TRUE(trial.points.empty()) << v;
    }
    const TrialArea trial = areaWithValue(plan, "side_0", 30);
    ASSERT_TRUE(trial.area.has_value());
    EXPECT_NEAR(*trial.area, 1200, 1e-9);
}

TEST(SmartRecommendations, AtMostThreeLeastDisturbingFirst) {
    const MeasurementPlan plan = planOf(measuredRectangle("average"));
    const auto list = smartRecommendations(plan, true, 1500);
    // All four sides can reach the target, so a size of three shows the cap at work.
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(list[i].key.rfind("side_", 0), 0u) << i;
        EXPECT_NEAR(list[i].area, 1500, 1e-6) << list[i].key;
        // Sides 0 and 2 reach the target at 45, sides 1 and 3 at 60.
        const bool across = list[i].key == "side_0" || list[i].key == "side_2";
        EXPECT_DOUBLE_EQ(list[i].value, across ? 45 : 60) << list[i].key;
        // Both 30 to 45 and 40 to 60 are a relative change of 0.5, so here the score is 0.465 plus
        // the side effect, and the side effect alone can separate the candidates.
        EXPECT_NEAR(list[i].score, list[i].relativeChange + list[i].sideEffect - 0.035, 1e-12);
        if (i > 0) {
            EXPECT_LE(list[i - 1].score, list[i].score);
        }
    }
    EXPECT_TRUE(smartRecommendations(plan, true, 0).empty());
}

TEST(RecommendationCandidates, SidesThenDiagonalsThenMeasuredCurves) {
    ProjectDocument document = measuredRectangle("diagonal");
    CurveSpec curve;
    // Both curves exist in the document but only curve_1 gets an input below, so being drawn is
    // not enough to become a candidate.
    document.curves.emplace_back("2", curve);
    document.curves.emplace_back("1", curve);
    setInputs(document, {{"curve_1", 2}, {"side_3", 0}});
    const MeasurementPlan plan = planOf(document);
    std::vector<std::string> expected = {"side_0", "side_1", "side_2"};
    // The diagonals are read from the plan, so the test fixes their place in the list and not
    // which ones the plan requires.
    for (const auto& d : plan.requiredDiagonals()) expected.push_back(d.key);
    expected.push_back("curve_1");  // curve_2 has no measured height, side_3 is 0
    EXPECT_EQ(recommendationCandidates(plan), expected);
}

TEST(FigureValues, SidesAnglesAndCandidateDiagonals) {
    const MeasurementPlan plan = planOf(measuredRectangle("diagonal"));
    const SolvedPoints points = {PlanePoint{0, 0}, PlanePoint{30, 0}, PlanePoint{30, 40},
                                 PlanePoint{0, 40}};
    const FigureValues values = figureValues(plan, points);
    // Four sides and four angles make eight entries; the ninth ensures that the diagonal loop
    // below checks at least one.
    ASSERT_GE(values.size(), 9u);
    const std::vector<std::string> head = {"side_0", "angle_0", "side_1", "angle_1",
                                           "side_2", "angle_2", "side_3", "angle_3"};
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(values[i].first, head[i]);
    EXPECT_NEAR(values[0].second, 30, 1e-12);
    EXPECT_NEAR(values[1].second, 90, 1e-9);
    EXPECT_NEAR(values[2].second, 40, 1e-12);
    for (std::size_t i = 8; i < values.size(); ++i) {
        EXPECT_EQ(values[i].first.rfind("diag_", 0), 0u);
        EXPECT_NEAR(values[i].second, 50, 1e-12);
    }
    SolvedPoints missing = points;
    // One unsolved corner empties the whole list, including figures that do not touch that corner.
    missing[2].reset();
    EXPECT_TRUE(figureValues(plan, missing).empty());
    EXPECT_TRUE(figureValues(plan, {}).empty());
}

// Each figure measured from the proposal's points is compared with its baseline, and the change is
// divided by the baseline value: side_3 is 40 against 50, so 10 / 50 = 0.2. Results run from the
// largest change down.
TEST(AffectedMeasurements, ThresholdsOrderAndLimit) {
    const MeasurementPlan plan = planOf(measuredRectangle("average"));
    MeasurementProposal proposal;
    proposal.key = "side_0";
    proposal.points = {PlanePoint{0, 0}, PlanePoint{30, 0}, PlanePoint{30, 40}, PlanePoint{0, 40}};
    // Five entries pass the thresholds but only four are returned, so angle_1, with about 0.001,
    // drops off the end.
    const FigureValues baseline = {
        {"side_0", 10},      // the proposal's own key: skipped
        {"side_1", 40.03},   // below half an inch: skipped
        {"angle_1", 90.1},   // 0.1 degrees: recorded, 0.1 / 90.1
        {"side_2", 20},      // 10 / 20 = 0.5
        {"angle_2", 90.05},  // below 0.08 degrees: skipped
        {"side_3", 50},      // 10 / 50 = 0.2
        {"angle_3", 45},     // 45 / 45 = 1
        {"angle_0", 60},     // 30 / 60 = 0.5, taken before side_2 in the figure's order
    };
    const auto affected = affectedMeasurements(plan, proposal, baseline);
    const std::vector<std::string> keys = {"angle_3", "angle_0", "side_2", "side_3"};
    ASSERT_EQ(affected.size(), 4u);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(affected[i].key, keys[i]);
    EXPECT_NEAR(affected[0].relativeChange, 1, 1e-9);
    EXPECT_NEAR(affected[1].relativeChange, 0.5, 1e-9);
    EXPECT_NEAR(affected[3].relativeChange, 0.2, 1e-9);
}

TEST(TargetText, ReadInTheChosenUnit) {
    struct Case {
        const char* text;
        const char* unit;
        // Empty means that the text must be rejected.
        std::optional<double> squareFeet;
    };
    const Case cases[] = {
        {"১২৫", "sqft", 125},
        {"125", "katha", 125 * 720.0},
        {"3.5 শতক", "decimal", 3.5 * 435.6},
        {"2", "acre", 87120},
        {"1", "unknown", 435.6},
        {"0", "sqft", std::nullopt},
        {"-5", "sqft", std::nullopt},
        {"abc", "sqft", std::nullopt},
        {"", "sqft", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = parseTargetArea(c.text, c.unit);
        // ASSERT stops here on a mismatch, so the expected value is dereferenced below only when
        // it exists.
        ASSERT_EQ(got.has_value(), c.squareFeet.has_value()) << c.text;
        if (got) {
            EXPECT_NEAR(*got, *c.squareFeet, 1e-9) << c.text;
        }
    }
}

// Lengths go in as feet and are converted for display: 6.6 ft at 0.66 ft to the link is 10 links.
// With no unit given, 45.5 ft reads as 45 feet 6 inches. The display text uses Bengali digits,
// while the initial text has plain ASCII digits and no unit mark.
TEST(MeasurementValueText, AnglesAndLengthsInTheInputUnit) {
    struct Case {
        const char* key;
        double value;
        std::optional<std::string> unit;
        const char* text;
        const char* initial;
    };
    const Case cases[] = {
        {"angle_2", 90, std::nullopt, "৯০.০০°", "90.00"},
        {"side_0", 45.5, std::nullopt, "৪৫'-৬\"", "45.5"},
        {"side_0", 45, std::string("ft"), "৪৫.০০′", "45.00"},
        {"diag_0_2", 6.6, std::string("link"), "১০.০০ লিংক", "10.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMeasurementValue(c.key, c.value, c.unit), c.text) << c.key;
        EXPECT_EQ(recommendationInitialText(c.key, c.value, c.unit), c.initial) << c.key;
    }
}

}  // namespace
}  // namespace quillmark::freeform
