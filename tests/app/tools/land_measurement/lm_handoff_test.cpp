// The plot handed to the Freeform divider and the divider's result taken back: the map's keys,
// the measured curved sides, the refusals, the imported texts and a plot that goes both ways.
#include <gtest/gtest.h>

#include <cmath>

#include "lm_output_fixtures.h"
#include "tools/land_measurement/lm_freeform_handoff.h"

using namespace quillmark::landmeasure;
using Json = nlohmann::ordered_json;
using lmout_test::solvedRectangle;

namespace {

// A triangle whose exact corners are known, with the given curve on side 2 and its measured
// height.
LandMeasureDocument solvedTriangle(std::optional<LandCurve> curve, std::optional<double> height) {
    // The exact corners are written in by hand at ten times the drawn scale instead of coming from
    // calculate(), so a test can spoil one of them without solving the plot again.
    LandMeasureDocument d;
    d.points = {{0, 0}, {10, 0}, {10, 5}};
    d.exactPoints = {LandPoint{0, 0}, LandPoint{100, 0}, LandPoint{100, 50}};
    d.inputs.set("side_0", 100.0);
    d.inputs.set("side_1", 50.0);
    // Side 2 has its key but no value, the state of a measurement that was never filled in. With a
    // curve, curve_2 is stored the same way when height is empty, so the key exists even then, and
    // the curved-side test looks for it among the inputs.
    d.inputs.set("side_2", std::nullopt);
    if (curve) {
        d.curves[2] = *curve;
        d.inputs.set("curve_2", height);
    }
    return d;
}

// Good and bad entries are mixed on purpose: a null diagonal, a text in place of an angle, a curve
// under a key that is no side number and a curve that is plain text. The import has to skip these
// one by one and still accept the answer as a whole; the refusal test uses the same answer as its
// sound starting point.
Json resultAnswer() {
    return Json::parse(R"({
        "kind": "qm_freeform_to_land_measurement_result",
        "version": 1,
        "createdAt": 1765850000000,
        "measurementStrategy": "angle",
        "points": [{"x": 0, "y": 0}, {"x": 100, "y": 0}, {"x": 100, "y": 50}],
        "inputs": {"side_0": 120.0, "side_1": 12.5, "side_2": 0, "diag_0_2": null,
                   "angle_0": "abc"},
        "curves": {"1": {"type": "arc", "sagitta": 2, "t": 0.5}, "x": {"type": "arc"},
                   "2": "not a map"}
    })");
}

}  // namespace

TEST(LandToFreeform, HandoffCarriesTheSolvedPlotInOrder) {
    const LandMeasureDocument d = solvedRectangle(false);
    const auto handoff = buildLandToFreeformHandoff(d);
    ASSERT_TRUE(handoff);
    std::vector<std::string> keys;
    for (const auto& [key, value] : handoff->items()) keys.push_back(key);
    // The order can be compared because Json is ordered_json, which keeps keys as they were
    // inserted. Plain nlohmann::json would sort them by name, and this check would then fail.
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "version", "title", "points", "inputs",
                                              "curves", "sourceFeetPerPixel"}));
    EXPECT_EQ((*handoff)["kind"], "qm_land_measurement_to_freeform");
    EXPECT_EQ((*handoff)["version"], 1);
    // The equality above would also hold for 1.0, since the JSON library compares numbers across
    // types. This line pins the version down as an integer.
    EXPECT_TRUE((*handoff)["version"].is_number_integer());
    EXPECT_EQ((*handoff)["title"], "জমি পরিমাপ থেকে প্লট");
    EXPECT_EQ((*handoff)["sourceFeetPerPixel"], 1);
    const Json& points = (*handoff)["points"];
    // The loop below indexes both lists with the same i, so a differing count must end the test
    // here.
    ASSERT_EQ(points.size(), d.exactPoints.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i]["x"].get<double>(), d.exactPoints[i]->x);
        EXPECT_DOUBLE_EQ(points[i]["y"].get<double>(), d.exactPoints[i]->y);
    }
    // Every measurement goes along, in the document's order.
    std::vector<std::string> inputKeys;
    for (const auto& [key, value] : (*handoff)["inputs"].items()) inputKeys.push_back(key);
    std::vector<std::string> documentKeys;
    for (const auto& [key, value] : d.inputs.entries()) documentKeys.push_back(key);
    EXPECT_EQ(inputKeys, documentKeys);
    // A plot with straight sides still carries the curves key, holding nothing.
    EXPECT_TRUE((*handoff)["curves"].empty());
}

TEST(LandToFreeform, MeasuredCurvedSidesTakeTheSignOfTheDrawnBulge) {
    struct Case {
        const char* name;
        // In the order given: the drawn bulge with its sign, the place along the side, and whether
        // the curve is an arc.
        LandCurve curve;
        std::optional<double> height;
        std::optional<double> sagitta;  // none: side 2 left out
    };
    // The sign comes from the drawing and the size from the measurement: a drawn bulge of -0.3
    // with a height of 1.5 gives -1.5, and 0.8 with 2.25 gives 2.25. A drawn bulge of 0 counts as
    // positive. A height that is absent, zero or negative leaves the side out.
    const Case cases[] = {
        {"bulging right", {-0.3, 0.3, false}, 1.5, -1.5},
        {"straight drawn", {0, 0.5, true}, 1.5, 1.5},
        {"bulging left", {0.8, 0.5, false}, 2.25, 2.25},
        {"no height", {-0.3, 0.5, false}, std::nullopt, std::nullopt},
        {"zero height", {-0.3, 0.5, false}, 0.0, std::nullopt},
        {"negative height", {-0.3, 0.5, false}, -1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto handoff = buildLandToFreeformHandoff(solvedTriangle(c.curve, c.height));
        ASSERT_TRUE(handoff) << c.name;
        const Json& curves = (*handoff)["curves"];
        // The measured height stays among the inputs whether or not the side goes along.
        EXPECT_TRUE((*handoff)["inputs"].contains("curve_2")) << c.name;
        if (!c.sagitta) {
            EXPECT_FALSE(curves.contains("2")) << c.name;
            continue;
        }
        // This has to stop the test: curves is const, and operator[] on a const JSON object
        // requires the key to exist.
        ASSERT_TRUE(curves.contains("2")) << c.name;
        const Json& side = curves["2"];
        std::vector<std::string> keys;
        for (const auto& [key, value] : side.items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"type", "t", "sagitta", "measurementMode"}));
        EXPECT_EQ(side["type"], c.curve.isArc ? "arc" : "parabolic") << c.name;
        // The first case is drawn with its bulge at 0.3 of the side, yet 0.5 is expected for it
        // too, because the height is handed over as measured at the middle.
        EXPECT_DOUBLE_EQ(side["t"].get<double>(), 0.5) << c.name;
        EXPECT_DOUBLE_EQ(side["sagitta"].get<double>(), *c.sagitta) << c.name;
        EXPECT_EQ(side["measurementMode"], "midpoint") << c.name;
    }
}

TEST(LandToFreeform, NoHandoffBeforeThePlotIsSolved) {
    LandMeasureDocument missingCorner = solvedTriangle(std::nullopt, std::nullopt);
    // One empty corner among three is enough to refuse the whole plot.
    missingCorner.exactPoints[1] = std::nullopt;
    LandMeasureDocument twoCorners;
    twoCorners.points = {{0, 0}, {1, 0}};
    // Both corners are exact here, so the refusal can only come from there being fewer than three.
    twoCorners.exactPoints = {LandPoint{0, 0}, LandPoint{1, 0}};
    LandMeasureDocument fewerExact = solvedTriangle(std::nullopt, std::nullopt);
    // Two exact corners are left against three drawn ones.
    fewerExact.exactPoints.pop_back();
    for (const LandMeasureDocument* d : {&missingCorner, &twoCorners, &fewerExact}) {
        EXPECT_FALSE(buildLandToFreeformHandoff(*d));
    }
}

TEST(FreeformToLand, ImportTakesCornersMeasurementsAndCurves) {
    LandMeasureDocument d;
    // The document starts with the angle strategy and the answer names angle as well, so the
    // diagonal strategy expected below can only have been set by the import itself.
    d.strategy = LandStrategy::angle;
    // A text left from earlier work; the import must clear it, which the side_9 row below checks.
    d.texts.set("side_9", "৯");
    int statusCalls = 0;
    // An empty return value means the answer was accepted. The callback receives the outcome of
    // the calculation and must run exactly once.
    const auto message = importFreeformResult(
        d, resultAnswer(), [&](const std::optional<LandCalculationIssue>&) { ++statusCalls; });
    EXPECT_FALSE(message);
    EXPECT_EQ(statusCalls, 1);
    ASSERT_EQ(d.points.size(), 3u);
    EXPECT_EQ(d.points[1], (LandPoint{100, 0}));
    EXPECT_EQ(d.strategy, LandStrategy::diagonal);
    // Numbers become texts with trailing zeros dropped; other values stay empty.
    struct Text {
        const char* key;
        const char* text;  // null: no text
    };
    const Text texts[] = {{"side_0", "১২০"},     {"side_1", "১২.৫"},   {"side_2", "০"},
                          {"diag_0_2", nullptr}, {"angle_0", nullptr}, {"side_9", nullptr}};
    for (const Text& t : texts) {
        const std::string* stored = d.texts.find(t.key);
        if (t.text == nullptr) {
            EXPECT_EQ(stored, nullptr) << t.key;
        } else {
            ASSERT_NE(stored, nullptr) << t.key;
            EXPECT_EQ(*stored, t.text) << t.key;
        }
    }
    // The text "abc" leaves angle_0 in the inputs as a key without a value, so the first check is
    // for the key and the second for the missing number.
    ASSERT_TRUE(d.inputs.find("angle_0"));
    EXPECT_FALSE(*d.inputs.find("angle_0"));
    // The key "x" and the value that is not a map are skipped.
    ASSERT_EQ(d.curves.size(), 1u);
    ASSERT_TRUE(d.curves.count(1));
    EXPECT_TRUE(d.curves.at(1).isArc);
    EXPECT_DOUBLE_EQ(d.curves.at(1).sagitta, 2);
}

TEST(FreeformToLand, RefusedAnswersLeaveTheDocumentAsItWas) {
    // Each altered copy breaks one thing only, so a case that slips through points at the check
    // that let it pass.
    const Json good = resultAnswer();
    Json otherKind = good;
    otherKind["kind"] = "qm_land_measurement_to_freeform";
    Json twoPoints = good;
    twoPoints["points"].erase(2);
    Json notAMap = good;
    // The right numbers in a list instead of a map with x and y are still refused.
    notAMap["points"][1] = Json::array({100, 0});
    Json noPoints = good;
    noPoints.erase("points");
    Json missingY = good;
    missingY["points"][2].erase("y");
    Json textX = good;
    // A number written as text is not converted for a corner.
    textX["points"][0]["x"] = "0";
    const Json cases[] = {otherKind, twoPoints, notAMap,       noPoints,
                          missingY,  textX,     Json::array(), Json()};
    for (const Json& answer : cases) {
        LandMeasureDocument d = solvedRectangle(false);
        // The document's text is taken before and after, so a refusal that had already changed
        // part of what the text holds would show up as a difference.
        const std::string before = landMeasureText(d);
        bool called = false;
        const auto message = importFreeformResult(
            d, answer, [&](const std::optional<LandCalculationIssue>&) { called = true; });
        ASSERT_TRUE(message) << answer.dump();
        EXPECT_EQ(*message, "Freeform-এর ফলাফল তথ্য পাওয়া যায়নি।");
        // A refused answer must not report a calculation outcome either; the returned message is
        // the only signal.
        EXPECT_FALSE(called);
        EXPECT_EQ(landMeasureText(d), before) << answer.dump();
    }
}

TEST(FreeformToLand, ImportedTextsDropTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    };
    // At most six decimals are kept, so 0.1234567 rounds to 0.123457, and 12.5 stays as it is
    // without padding. Very large values switch to the exponent form, where the digits of the
    // exponent turn Bengali as well.
    const Case cases[] = {{120.0, "১২০"},          {12.5, "১২.৫"},   {0, "০"},       {100, "১০০"},
                          {0.1234567, "০.১২৩৪৫৭"}, {-3.25, "-৩.২৫"}, {1e21, "১e+২১"}};
    for (const Case& c : cases) EXPECT_EQ(importedInputText(c.value), c.text) << c.value;
}

TEST(FreeformToLand, ASolvedPlotGoesToTheDividerAndComesBackSolved) {
    const LandMeasureDocument sent = solvedRectangle(true);
    auto handoff = buildLandToFreeformHandoff(sent);
    ASSERT_TRUE(handoff);
    // The divider answers with the same plot under its own kind.
    Json answer = *handoff;
    // Only the kind is changed. The remaining keys, such as title and sourceFeetPerPixel, stay in
    // the answer and must not disturb the import.
    answer["kind"] = "qm_freeform_to_land_measurement_result";
    LandMeasureDocument back;
    // Starts out holding an issue, so finding it empty afterwards proves both that the callback
    // ran and that it reported no problem.
    std::optional<LandCalculationIssue> status{LandCalculationIssue{"unset", std::nullopt}};
    ASSERT_FALSE(importFreeformResult(
        back, answer,
        [&](const std::optional<LandCalculationIssue>& outcome) { status = outcome; }));
    EXPECT_FALSE(status) << status->message;
    ASSERT_TRUE(back.result);
    // The areas are compared with a small tolerance because the returned plot is calculated anew
    // from the imported measurements.
    EXPECT_NEAR(back.result->area, sent.result->area, 1e-6);
    EXPECT_EQ(back.phase, LandPhase::result);
}
