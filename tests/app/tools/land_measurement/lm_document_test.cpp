// The work document: its reset state, the saved form with its key order, the tolerant reading
// and the restored step, entering the input step and the refresh after edits, and the exact
// shape constructions.
#include "tools/land_measurement/lm_document.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"

using namespace quillmark;
using namespace quillmark::landmeasure;
using Json = nlohmann::ordered_json;

namespace {

// A text that does not parse fails the expectation and shows itself in the message, yet the caller
// still gets a null value and runs on.
Json parse(std::string_view text) {
    auto value = readJsonText(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(Json());
}

std::vector<LandPoint> squarePoints() {
    return {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
}

// The keys come out in the order they were inserted, because Json is the ordered variant of the
// library's type. The default variant sorts its keys, and the order checks below would then prove
// nothing about the writer.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

}  // namespace

// Points, method, view flag and inputs are first moved away from their defaults, so the values
// seen after reset() come from reset() and not from construction.
TEST(LandDocument, ResetStateAndItsSavedForm) {
    LandMeasureDocument d;
    d.points = squarePoints();
    d.strategy = LandStrategy::average;
    d.exactView = false;
    d.inputs.set("side_0", 5.0);
    d.reset();
    EXPECT_TRUE(d.points.empty());
    EXPECT_EQ(d.strategy, LandStrategy::diagonal);
    EXPECT_TRUE(d.inputs.empty());
    EXPECT_TRUE(d.exactView);
    // The whole text is compared, which pins key names, key order and default values together. Any
    // new key or changed default has to be entered here as well.
    EXPECT_EQ(landMeasureText(d),
              R"({"v":1,"phase":"drawing","tool":"draw","snap":false,"points":[],"curves":{},)"
              R"("strategy":"diagonal","entry":null,"manualIds":[],"manualStart":null,)"
              R"("manualPicking":false,"curveHelpIntroduced":false,"anglePatternIndex":0,)"
              R"("triangulationIndex":0,"inputs":{},"texts":{},"exactView":true,"showColors":true,)"
              R"("exactPoints":[]})");
    EXPECT_EQ(landStrategyForKey("brahmagupta"), LandStrategy::brahmagupta);
    EXPECT_EQ(landStrategyForKey("average"), LandStrategy::average);
    // A key that names no method gives an empty result instead of a default one. Falling back to
    // diagonal is left to the reader, as TolerantReading shows with the strategy "x".
    EXPECT_FALSE(landStrategyForKey("heron"));
}

TEST(LandDocument, SavedFormRoundTripsWithItsKeyOrder) {
    LandMeasureDocument d;
    d.points = {{0, 0}, {10.5, 0}, {10, 10}, {0, 10}};
    // Key 10 goes in before key 2 and also sorts before it as text, so the expected order "2",
    // "10" can come only from sorting the sides by number.
    d.curves[10] = LandCurve{-2.5, 0.3, true};
    d.curves[2] = LandCurve{1, 0.5, false};
    d.strategy = LandStrategy::unknown;
    d.entry = LandDiagonalEntry::manual;
    d.manualIds = {"diag_1_3"};
    d.manualStart = 2;
    d.snap = true;
    // Unlike the curves, the inputs keep the order in which they were set: side_1 stays ahead of
    // side_0. NaN and an empty value are both written as null, and their keys stay in the record.
    d.inputs.set("side_1", 12.25);
    d.inputs.set("side_0", std::nan(""));
    d.inputs.set("diag_1_3", std::nullopt);
    d.texts.set("side_1", "১২.২৫");
    // A corner with one NaN coordinate is written as null as a whole, just like a missing corner,
    // while its place in the list is kept so that later corners do not shift.
    d.exactPoints = {LandPoint{0, 0}, std::nullopt, LandPoint{1, std::nan("")}, LandPoint{2, 3}};
    const Json record = writeLandMeasureAutosave(d);
    EXPECT_EQ(keysOf(record), (std::vector<std::string>{
                                  "v", "phase", "tool", "snap", "points", "curves", "strategy",
                                  "entry", "manualIds", "manualStart", "manualPicking",
                                  "curveHelpIntroduced", "anglePatternIndex", "triangulationIndex",
                                  "inputs", "texts", "exactView", "showColors", "exactPoints"}));
    EXPECT_EQ(keysOf(record["curves"]), (std::vector<std::string>{"2", "10"}));
    EXPECT_EQ(encodeJsonText(record["curves"]["10"]), R"({"sagitta":-2.5,"t":0.3,"type":"arc"})");
    EXPECT_EQ(encodeJsonText(record["inputs"]),
              R"({"side_1":12.25,"side_0":null,"diag_1_3":null})");
    EXPECT_EQ(encodeJsonText(record["exactPoints"]), R"([[0,0],null,null,[2,3]])");
    EXPECT_EQ(record["strategy"], "unknown");
    EXPECT_EQ(record["entry"], "manual");

    // The record goes through text and back, so number formatting and parsing are part of the
    // round trip too.
    const auto back = LandMeasureDocument::fromJson(parse(encodeJsonText(record)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->phase, LandPhase::drawing);
    EXPECT_EQ(back->curves, d.curves);
    EXPECT_EQ(back->manualStart, 2);
    // Texts are compared instead of inputs because side_0 went in as NaN, which does not equal
    // even itself. In the text it is null both times.
    EXPECT_EQ(landMeasureText(*back), encodeJsonText(record));
}

TEST(LandDocument, TolerantReading) {
    const auto read = [](std::string_view text) {
        return LandMeasureDocument::fromJson(parse(text));
    };
    // An entry counts as a point when it is an array of exactly two items. Three of the five
    // entries fail that and are dropped; ["4", 5] stays, with its unreadable coordinate read as 0.
    const auto points = read(R"({"points": [[1, 2], [1, 2, 3], "x", ["4", 5], [6]]})");
    ASSERT_TRUE(points);
    EXPECT_EQ(points->points, (std::vector<LandPoint>{{1, 2}, {0, 5}}));

    // Side "x" is dropped for its key and side 2 for not being an object. Side 1 gets the defaults
    // t 0.5 and no arc. Side 3 gets sagitta 0 for its text, and "ARC" does not count as "arc"
    // because case matters.
    const auto curves = read(
        R"({"curves": {"1": {"sagitta": 3}, "x": {"sagitta": 1}, "2": 5, "3": {"sagitta": "a", "t": 0.2, "type": "ARC"}}})");
    ASSERT_TRUE(curves);
    ASSERT_EQ(curves->curves.size(), 2u);
    EXPECT_EQ(curves->curves.at(1), (LandCurve{3, 0.5, false}));
    EXPECT_EQ(curves->curves.at(3), (LandCurve{0, 0.2, false}));

    const auto values = read(
        R"({"tool": "curve", "phase": "nonsense", "snap": 1, "exactView": 0, "showColors": false,)"
        R"( "strategy": "x", "entry": "pattern", "manualIds": ["diag_0_2", 7], "manualStart": 1.5,)"
        R"( "anglePatternIndex": "2", "inputs": {"side_0": "12", "side_1": 4},)"
        R"( "texts": {"side_0": "১২", "side_1": 4}, "exactPoints": [[1, "y"], 3, null]})");
    ASSERT_TRUE(values);
    EXPECT_EQ(values->tool, LandTool::curve);
    EXPECT_EQ(values->phase, LandPhase::drawing);
    // The flags accept real booleans and nothing else. The number 1 leaves snap at its default
    // false and the number 0 leaves exactView at its default true, so neither is converted.
    EXPECT_FALSE(values->snap);
    EXPECT_TRUE(values->exactView);
    EXPECT_FALSE(values->showColors);
    EXPECT_EQ(values->strategy, LandStrategy::diagonal);
    EXPECT_EQ(values->entry, LandDiagonalEntry::pattern);
    EXPECT_EQ(values->manualIds, (std::vector<std::string>{"diag_0_2", "7"}));
    EXPECT_FALSE(values->manualStart);
    EXPECT_EQ(values->anglePatternIndex, 0);
    // Two levels are checked: the key is present, but it holds no value. A length stored as text
    // is not converted, whereas the number 4 among the texts does become "4".
    ASSERT_TRUE(values->inputs.find("side_0"));
    EXPECT_FALSE(*values->inputs.find("side_0"));
    EXPECT_EQ(*values->inputs.find("side_1"), 4.0);
    EXPECT_EQ(*values->texts.find("side_1"), "4");
    ASSERT_EQ(values->exactPoints.size(), 3u);
    EXPECT_EQ(values->exactPoints[0], (LandPoint{1, 0}));
    EXPECT_FALSE(values->exactPoints[1]);

    // Bad entries inside a list are tolerated, but a wrong container is not: an object for points,
    // a string for manualIds, a number for exactPoints or an array as the root rejects the whole
    // document.
    for (const char* broken : {R"({"points": {}})", R"({"manualIds": "diag_0_2"})",
                               R"({"exactPoints": 3})", R"([1, 2])"}) {
        EXPECT_FALSE(read(broken)) << broken;
    }
    // Two corners cannot be measured: the input step falls back to drawing.
    const auto two = read(R"({"phase": "input", "points": [[0, 0], [1, 1]]})");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->phase, LandPhase::drawing);
}

TEST(LandDocument, RestoredStepsRebuildTheDerivedState) {
    LandMeasureDocument saved;
    saved.points = {{0, 0}, {100, 0}, {100, 50}};
    saved.phase = LandPhase::result;
    saved.exactView = false;
    // Three corners allow a single triangulation, so index 7 is out of range and is expected to
    // come back as 0.
    saved.triangulationIndex = 7;
    saved.inputs.set("side_0", 100.0);
    saved.inputs.set("side_1", 50.0);
    // The third side exists solely as typed text in Bengali digits, 111.8034, which is the
    // hypotenuse of legs 100 and 50. Restoring has to read it from the text to reach a result.
    saved.texts.set("side_2", std::string("১১১.৮০৩৪"));
    const auto good = LandMeasureDocument::fromJson(writeLandMeasureAutosave(saved));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->phase, LandPhase::result);
    // The saved form has no key for the result, so this one was calculated while reading: 100 x 50
    // / 2 = 2500.
    ASSERT_TRUE(good->result);
    EXPECT_NEAR(good->result->area, 2500, 0.01);
    EXPECT_FALSE(good->exactView);
    EXPECT_EQ(good->triangulationIndex, 0);
    EXPECT_EQ(good->triangles.size(), 1u);

    // With a text that is not a number the calculation fails. The document is still accepted, but
    // it steps back from result to input and keeps the saved view flag.
    saved.texts.set("side_2", std::string("abc"));
    const auto bad = LandMeasureDocument::fromJson(writeLandMeasureAutosave(saved));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->phase, LandPhase::input);
    EXPECT_FALSE(bad->result);
    EXPECT_FALSE(bad->exactView);

    // A stored value given as text reads as missing; the field's typed text then stands in.
    const auto viaText = LandMeasureDocument::fromJson(parse(
        R"({"phase": "result", "points": [[0, 0], [100, 0], [100, 50]], "inputs": {"side_0": "100", "side_1": 50, "side_2": 111.8034},)"
        R"( "texts": {"side_0": "১০০"}})"));
    ASSERT_TRUE(viaText);
    EXPECT_EQ(viaText->phase, LandPhase::result);
    const auto noText = LandMeasureDocument::fromJson(parse(
        R"({"phase": "result", "points": [[0, 0], [100, 0], [100, 50]], "inputs": {"side_0": "100", "side_1": 50, "side_2": 111.8034}})"));
    ASSERT_TRUE(noText);
    EXPECT_EQ(noText->phase, LandPhase::input);
    LandMeasureDocument copy = *noText;
    EXPECT_EQ(copy.calculate()->message, kFillAllBoxes);
}

TEST(LandDocument, EnteringTheInputStepAndRefreshing) {
    LandMeasureDocument d;
    d.points = {{0, 0}, {10, 0}};
    // startInput() returns the message when it refuses and nothing when it succeeds, which is why
    // the successful call further down is checked with EXPECT_FALSE.
    EXPECT_EQ(d.startInput(), std::optional<std::string>(kNeedThreeCorners));
    EXPECT_EQ(d.phase, LandPhase::drawing);

    d.points = squarePoints();
    // All four fields of a half-finished manual choice are filled in, so that the checks after
    // startInput() can show each of them being cleared.
    d.entry = LandDiagonalEntry::manual;
    d.manualIds = {"diag_0_2"};
    d.manualPicking = true;
    d.manualStart = 1;
    EXPECT_FALSE(d.startInput());
    EXPECT_EQ(d.phase, LandPhase::input);
    EXPECT_FALSE(d.entry);
    EXPECT_TRUE(d.manualIds.empty());
    EXPECT_FALSE(d.manualPicking);
    EXPECT_FALSE(d.manualStart);
    EXPECT_EQ(d.triangles.size(), 2u);
    EXPECT_EQ(d.anglePatterns.size(), 4u);

    // A measured diagonal settles the pattern entry.
    d.inputs.set("diag_1_3", 14.0);
    d.refresh();
    EXPECT_EQ(d.entry, LandDiagonalEntry::pattern);

    // Three corners cannot use a quadrilateral formula.
    d.strategy = LandStrategy::average;
    d.points.pop_back();
    // The stored triangulations belong to four corners. With the list emptied, refresh() has to
    // build them anew, and the three remaining corners give one triangle.
    d.triangulations.clear();
    d.refresh();
    EXPECT_EQ(d.strategy, LandStrategy::diagonal);
    EXPECT_EQ(d.triangles.size(), 1u);

    // The first bent side opens its help once.
    d.curves[2] = LandCurve{0, 0.5, false};
    d.curves[1] = LandCurve{std::nan(""), 0.5, false};
    // Of the three entries only side 0 has a real bend: side 2 has height 0 and side 1 has NaN.
    // Help therefore opens for side 0 alone, while curvedSides() still lists every entry, ordered
    // by side.
    d.curves[0] = LandCurve{3, 0.5, false};
    d.refresh();
    EXPECT_TRUE(d.curveHelpIntroduced);
    EXPECT_EQ(d.curveHelpSides, std::set<int>{0});
    // Clearing the set stands for the user closing the help. As curveHelpIntroduced stays set, the
    // next refresh() must not open it again.
    d.curveHelpSides.clear();
    d.refresh();
    EXPECT_TRUE(d.curveHelpSides.empty());
    EXPECT_EQ(d.curvedSides(), (std::vector<int>{0, 1, 2}));
}

TEST(LandExactShape, CircleIntersections) {
    const LandPoint a{0, 0}, b{10, 0};
    // Both circles have radius 10 and their centres are 10 apart, so they cross at x = 5 and y =
    // ±√(100 − 25). The flag picks the crossing: true gives positive y for a base running along
    // +x.
    const LandPoint left = circleIntersection(a, b, true, 10, 10);
    EXPECT_NEAR(left.x, 5, 1e-12);
    EXPECT_NEAR(left.y, std::sqrt(75.0), 1e-12);
    const LandPoint right = circleIntersection(a, b, false, 10, 10);
    EXPECT_NEAR(right.y, -std::sqrt(75.0), 1e-12);
    // Radii 4 and 6 add up to the distance of 10, so the circles touch in one point. Its x of 4
    // also shows that the first radius belongs to the first centre.
    const LandPoint touching = circleIntersection(a, b, true, 4, 6);
    EXPECT_NEAR(touching.x, 4, 1e-12);
    EXPECT_NEAR(touching.y, 0, 1e-12);
    // The three ways to have no crossing: circles too far apart (3 + 4 < 10), one inside the other
    // (20 − 1 > 10) and a shared centre. Each gives NaN in both coordinates.
    for (const LandPoint none :
         {circleIntersection(a, b, true, 3, 4), circleIntersection(a, b, true, 1, 20),
          circleIntersection(a, a, true, 1, 1)}) {
        EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y));
    }
}

TEST(LandExactShape, TrianglesPlacedFromTheirLengths) {
    // A square drawn slightly skewed, measured with four sides of 100 and one diagonal.
    const std::vector<LandPoint> drawn{{5, 5}, {15, 6}, {15.5, 16}, {4, 15}};
    const double angle = std::atan2(1.0, 10.0);
    MeasurementInputs inputs;
    for (int i = 0; i < 4; ++i) inputs.set(sideKey(i), 100.0);
    inputs.set("diag_1_3", std::sqrt(20000.0));
    // The triangles share diagonal 1-3. The first places corner 3 from side 0, and the second
    // places corner 2 from the diagonal, so their order matters. The shape starts at the origin
    // and takes nothing but its direction from the drawing.
    const auto shape = shapeFromTriangles(drawn, inputs, {{3, 0, 1}, {1, 2, 3}});
    ASSERT_EQ(shape.size(), 4u);
    const std::vector<LandPoint> local{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(shape[i]);
        const double x = local[i].x * std::cos(angle) - local[i].y * std::sin(angle);
        const double y = local[i].x * std::sin(angle) + local[i].y * std::cos(angle);
        EXPECT_NEAR(shape[i]->x, x, 1e-9) << i;
        EXPECT_NEAR(shape[i]->y, y, 1e-9) << i;
    }
    // Circles that do not meet leave the corner NaN.
    inputs.set("diag_1_3", 500.0);
    const auto broken = shapeFromTriangles(drawn, inputs, {{3, 0, 1}, {1, 2, 3}});
    ASSERT_TRUE(broken[3]);
    EXPECT_TRUE(std::isnan(broken[3]->x));
}

TEST(LandExactShape, FourSidedPlotFromItsSides) {
    const std::vector<LandPoint> drawn{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    MeasurementInputs sides;
    for (int i = 0; i < 4; ++i) sides.set(sideKey(i), 100.0);
    // Four equal sides of 100 fit many rhombuses, but the square is the one whose corners lie on a
    // circle, so the cyclic form has a single expected answer.
    const auto cyclic = quadrilateralFromSides(drawn, sides, true);
    const std::vector<LandPoint> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(cyclic[i]->x, square[i].x, 1e-6) << i;
        EXPECT_NEAR(cyclic[i]->y, square[i].y, 1e-6) << i;
    }
    // The average form scales the drawn diagonal by the perimeter ratio (here 10).
    const auto average = quadrilateralFromSides({{0, 0}, {10, 0}, {12, 12}, {0, 10}}, sides, false);
    const double drawnDiagonal = std::hypot(12.0, 12.0);
    const double perimeter = 10 + std::hypot(2.0, 12.0) + std::hypot(12.0, 2.0) + 10;
    // The drawn perimeter is about 44.33, so the diagonal of about 16.97 grows to about 153.1. The
    // cap just under 200 matters for longer diagonals, as two sides of 100 cannot span 200 or
    // more.
    const double expected = std::min(200 - 1e-7, drawnDiagonal * 400 / perimeter);
    EXPECT_NEAR(std::hypot(average[2]->x, average[2]->y), expected, 1e-9);

    MeasurementInputs impossible;
    for (int i = 0; i < 3; ++i) impossible.set(sideKey(i), 10.0);
    // A side of 40 is longer than the other three together (30), so no such plot closes, and the
    // drawn corners come back unchanged.
    impossible.set("side_3", 40.0);
    const auto kept = quadrilateralFromSides(drawn, impossible, true);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(*kept[i], drawn[i]);

    // B and D drawn on the same side of AC still end on opposite sides.
    const auto folded = quadrilateralFromSides({{0, 0}, {10, 1}, {10, 10}, {9, 2}}, sides, true);
    // The sign tells on which side of the line y = x a point lies, and the drawn diagonal AC runs
    // along it. Drawn corners 1 and 3 give −900 and −700, the same side; a negative product shows
    // them separated.
    const auto side = [](LandPoint p) { return 100 * p.y - 100 * p.x; };
    EXPECT_LT(side(*folded[1]) * side(*folded[3]), 0);
}

TEST(LandExactShape, ScaledDrawingAndSolvedAngles) {
    MeasurementInputs inputs;
    inputs.set("side_0", 30.0);
    inputs.set("side_1", 50.0);
    // The drawn sides of 3 and 5 both stand in the ratio 10 to their measured lengths, and side 2
    // has no value. Corner 0 moves to the origin, so corner 1 lands at (4 − 1) x 10 = 30.
    const auto scaled = scaledDrawing({{1, 1}, {4, 1}, {4, 6}}, inputs);
    EXPECT_NEAR(scaled[1]->x, 30, 1e-9);
    EXPECT_NEAR(scaled[2]->y, 50, 1e-9);

    // A drawn square measured with sides of 100 and right angles solves to a 100 x 100 square
    // lying on drawn corner 0 along drawn side 0.
    LandMeasureDocument d;
    d.points = {{5, 5}, {15, 6}, {15.5, 16}, {4, 15}};
    d.strategy = LandStrategy::angle;
    for (int i = 0; i < 4; ++i) d.inputs.set(sideKey(i), 100.0);
    d.rebuildAnglePatterns();
    const auto corners = d.currentAnglePattern();
    // Four sides leave a quadrilateral one degree of freedom, so a single measured angle is enough
    // to fix its shape.
    ASSERT_EQ(corners.size(), 1u);
    d.inputs.set(angleKey(corners[0]), 90.0);
    const auto shape = solveShapeFromAngles(d);
    const double angle = std::atan2(1.0, 10.0);
    const std::vector<LandPoint> local{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (std::size_t i = 0; i < 4; ++i) {
        const double x = 5 + local[i].x * std::cos(angle) - local[i].y * std::sin(angle);
        const double y = 5 + local[i].x * std::sin(angle) + local[i].y * std::cos(angle);
        EXPECT_NEAR(shape[i]->x, x, 1e-4) << i;
        EXPECT_NEAR(shape[i]->y, y, 1e-4) << i;
    }
    d.exactPoints = shape;
    EXPECT_TRUE(d.exactPointsUsable());
    EXPECT_EQ(d.figureCorners()[2].x, shape[2]->x);
    // One NaN coordinate makes the exact shape unusable as a whole: figureCorners() then returns
    // all the drawn corners and does not mix the two sets.
    d.exactPoints[1]->y = std::nan("");
    EXPECT_FALSE(d.exactPointsUsable());
    EXPECT_EQ(d.figureCorners(), d.points);
}
