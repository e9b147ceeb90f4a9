// The work state document and its records: defaults, tolerant reading field by field, the
// normalisation of division settings, the round trip, and the display settings.
#include "tools/tetrawise/solver/tw_work_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shell/common/json_text.h"
#include "tools/tetrawise/solver/tw_display_settings.h"

using namespace quillmark;
using namespace quillmark::tetrawise;

namespace {

TwJson parse(const char* text) { return TwJson::parse(text); }

// Parsing and reading are separate steps: valid JSON such as a bare list passes the first and can
// still be refused by the second.
TwWorkState read(const char* text) { return TwWorkState::fromJson(parse(text)); }

// A state with something in every field, a division and stored parts.
TwWorkState filledState() {
    // The values mostly differ from the defaults, so that a field lost in writing or reading shows
    // up as a changed text. A field added to the state needs a non-default value here too.
    TwWorkState s;
    s.currentStep = 4;
    s.sides = {{"N", 120.5}, {"S", 80}, {"E", 60.25}, {"W", 61}};
    s.coords = {{"A", {0, 0}}, {"B", {120.5, 0}}, {"C", {110, 58}}, {"D", {2, 60}}};
    s.diagX = 125.1;
    s.diagY = 130.2;
    s.measuredDiagonals = TwMeasuredDiagonals{125.1, 0};
    s.geometryReady = true;
    s.geometryAreaSqft = 6543.21;
    s.measurementError = "x";
    s.partitionError = "y";
    s.diagView = "none";
    s.showAngle = true;
    s.showLabels = false;
    s.angleCorner = "C";
    s.angleValue = 87.5;
    s.diagMethod = "tieLine";
    s.diagChoice = "Y";
    s.areaSqft = 6543.21;
    s.formulaDerivedDiagonals = true;
    s.tieLine = {"B", 10, 12, 15.5};
    // Differs from the corner inside tieLine on purpose: reading falls back to that corner when
    // this key is absent, and equal values would hide a lost key.
    s.tieLineCorner = "D";
    s.divType = "grid";
    s.divSide = "E";
    s.divPartsCount = 3;
    s.divMetric = "shatak";
    s.divisionDirectionTouched = true;
    TwPart part;
    part.id = 1;
    part.name = "রহিম";
    part.metricVal = 33.3;
    part.computedSqft = 2000;
    part.lockedArea = true;
    part.lockedAreaSqft = 2000;
    part.geometry = TwPolygon{{0, 0}, {10, 0}, {10, 10}};
    part.color = "#123456";
    // The second part is left at its defaults to show how a part without geometry or colour is
    // written.
    s.partitions = {part, TwPart{}};
    s.boundaryNodes = {{0.25, 0.5, std::string("v")}};
    TwDivisionSpec spec;
    // The count equals the number of owners below, so normalisation neither pads nor cuts them on
    // the way back. The angle and the rail are likewise values that it leaves as they are.
    spec.count = 2;
    spec.shareMode = TwShareMode::percent;
    spec.cut = TwCutMode::angle;
    spec.angleDeg = 45;
    spec.road = TwRoadMode::between;
    spec.roadWidth = 8;
    spec.lockRail = "v";
    spec.owners = {{"ক", "40", "#111111", "20.6"}, {"খ", "60", "#222222", ""}};
    s.division = spec;
    // Typed text is kept apart from the measured side: here it reads 120.6 in Bengali digits while
    // side N is 120.5, and neither may overwrite the other.
    s.inputs["N"] = "১২০.৬";
    s.inputs["custom"] = "kept";
    return s;
}

}  // namespace

TEST(TwWorkStateRead, AnEmptyObjectGivesTheDefaults) {
    const TwWorkState s = read("{}");
    EXPECT_EQ(s.currentStep, 1);
    for (const char* side : {"N", "S", "E", "W"}) EXPECT_EQ(s.side(side), 0.0);
    EXPECT_EQ(s.corner("A"), (TwPt{0, 0}));
    // A bare state has a 50 by 50 square. The 100 by 100 placeholder appears only once a TwSolver
    // holds the state.
    EXPECT_EQ(s.corner("B"), (TwPt{50, 0}));
    EXPECT_EQ(s.corner("C"), (TwPt{50, 50}));
    EXPECT_EQ(s.corner("D"), (TwPt{0, 50}));
    EXPECT_FALSE(s.measuredDiagonals);
    EXPECT_EQ(s.diagView, "X");
    EXPECT_TRUE(s.showLabels);
    EXPECT_EQ(s.diagMethod, "diag");
    EXPECT_EQ(s.divPartsCount, 2);
    EXPECT_FALSE(s.division);
    EXPECT_EQ(s.inputs.at("parts"), "2");
    EXPECT_EQ(s.inputs.at("dir"), "N");
    // The input map is filled with its standard keys even when the object has none, so lookups
    // with at() find them. A new standard input changes this count.
    EXPECT_EQ(s.inputs.size(), 11u);
    // The same as what a new state writes.
    EXPECT_EQ(encodeJsonText(s.toJson()), encodeJsonText(TwWorkState().toJson()));
}

TEST(TwWorkStateRead, CurrentStepIsTruncatedAndClamped) {
    // Numbers and numeric texts are cut to a whole number and held within 1 to 5, so "3.7" gives 3
    // and -2 gives 1. A boolean or other text gives the default 1. 1e300 is finite and must be
    // clamped before it is converted to int, which could not hold it.
    const std::pair<const char*, int> cases[] = {
        {R"({"currentStep": 9})", 5},  {R"({"currentStep": "0"})", 1},
        {R"({"currentStep": "3.7"})", 3}, {R"({"currentStep": -2})", 1},
        {R"({"currentStep": true})", 1}, {R"({"currentStep": "x"})", 1},
        {R"({"currentStep": 1e300})", 5},
    };
    for (const auto& [text, step] : cases) EXPECT_EQ(read(text).currentStep, step) << text;
}

TEST(TwWorkStateRead, NonFiniteWholeNumbersMakeTheDocumentFail) {
    // NaN and the infinities have no whole number to clamp to, so the read throws instead of
    // guessing, even from deep inside a partition. The last two texts are valid JSON but not
    // objects.
    for (const char* text : {R"({"currentStep": "NaN"})", R"({"divPartsCount": "Infinity"})",
                             R"({"partitions": [{"id": "-Infinity"}]})", "[]", "3"}) {
        EXPECT_THROW(read(text), TwDocumentError) << text;
    }
}

TEST(TwWorkStateRead, FieldsOfTheWrongTypeFallBackOneByOne) {
    const TwWorkState s = read(R"({
        "sides": {"N": "120.5", "Q": 3},
        "coords": {"B": null, "C": 7, "D": {"x": "1", "y": []}},
        "measuredDiagonals": [1, 2],
        "geometryReady": 1,
        "viewSettings": {"diagView": 3, "showAngle": "yes", "showLabels": false},
        "diagMethod": 4,
        "tieLine": {"corner": "C", "a": "2.5"},
        "divPartsCount": 0,
        "inputs": {"N": 5, "extra": "x", "W": "১০"},
        "partitions": [1, {"name": 7, "geometry": [{"x": 1, "y": 2}, 5]}, {"name": 7.0}, {"name": null}],
        "boundaryNodes": ["x", {"u": 0.5, "lockedSide": 1}],
        "unknownKey": 1})");
    // A numeric text counts as a number, a missing side becomes 0, and a key that is not one of
    // the four sides is dropped.
    EXPECT_EQ(s.side("N"), 120.5);
    EXPECT_EQ(s.side("S"), 0);
    EXPECT_FALSE(s.sides.contains("Q"));
    // A null corner keeps its default, but a corner of another wrong type is read as a point
    // without coordinates and becomes the origin. Within an object each coordinate falls back to 0
    // by itself.
    EXPECT_EQ(s.corner("B"), (TwPt{50, 0}));
    EXPECT_EQ(s.corner("C"), (TwPt{0, 0}));
    EXPECT_EQ(s.corner("D"), (TwPt{1, 0}));
    EXPECT_FALSE(s.measuredDiagonals);
    // The number 1 is not taken for true: flags accept only real booleans.
    EXPECT_FALSE(s.geometryReady);
    EXPECT_EQ(s.diagView, "X");
    EXPECT_FALSE(s.showAngle);
    EXPECT_FALSE(s.showLabels);
    EXPECT_EQ(s.diagMethod, "diag");
    EXPECT_EQ(s.tieLine.corner, "C");
    EXPECT_EQ(s.tieLine.a, 2.5);
    EXPECT_EQ(s.tieLineCorner, "C");  // follows the tie-line corner when absent
    EXPECT_EQ(s.divPartsCount, 0);    // not clamped
    // An input that is not text becomes empty, not "5". Unknown input keys are kept, unlike
    // unknown sides.
    EXPECT_EQ(s.inputs.at("N"), "");
    EXPECT_EQ(s.inputs.at("extra"), "x");
    EXPECT_EQ(s.inputs.at("W"), "১০");
    // The bare 1 is dropped, so four elements give three parts and the later indexes shift down by
    // one.
    ASSERT_EQ(s.partitions.size(), 3u);
    // A numeric name is turned into text in its own notation, so 7 and 7.0 stay different; null
    // becomes empty.
    EXPECT_EQ(s.partitions[0].name, "7");
    EXPECT_EQ(s.partitions[1].name, "7.0");
    EXPECT_EQ(s.partitions[2].name, "");
    ASSERT_TRUE(s.partitions[0].geometry);
    // A broken point is replaced by the origin, not removed, so the polygon keeps its number of
    // points.
    EXPECT_EQ(*s.partitions[0].geometry, (TwPolygon{{1, 2}, {0, 0}}));
    EXPECT_FALSE(s.partitions[0].color);
    ASSERT_EQ(s.boundaryNodes.size(), 1u);
    EXPECT_EQ(s.boundaryNodes[0].u, 0.5);
    EXPECT_FALSE(s.boundaryNodes[0].lockedSide);
    // Unknown keys at the top level are lost with the next write.
    EXPECT_FALSE(s.toJson().contains("unknownKey"));
}

TEST(TwWorkStateRead, ABrokenDivisionCostsOnlyTheDivision) {
    const TwWorkState s = read(R"({"currentStep": 3, "division": {"count": "NaN"}, "divSide": "E"})");
    // A NaN count throws when the division is read alone, but the document reader contains that
    // failure, so the fields before and after it survive.
    EXPECT_FALSE(s.division);
    EXPECT_EQ(s.currentStep, 3);
    EXPECT_EQ(s.divSide, "E");
}

TEST(TwDivisionSpecRead, NormalisationPadsCutsAndRepairs) {
    const TwDivisionSpec twelve = TwDivisionSpec::fromJson(parse(
        R"({"count": 12, "owners": [{"name": "ক"}, "skip", {"name": "", "color": ""}]})"));
    // The text element is skipped, which leaves two owners, and ten more are added to reach the
    // count.
    ASSERT_EQ(twelve.owners.size(), 12u);
    EXPECT_EQ(twelve.owners[0].name, "ক");
    EXPECT_EQ(twelve.owners[0].color, "#2563EB");
    // The skipped element still counts for the index of the next one.
    EXPECT_EQ(twelve.owners[1].name, "প্লট ৩");
    EXPECT_EQ(twelve.owners[1].color, "#059669");  // empty colour repaired by its new position
    // Padding names an owner by its own position, here the third, while the one before took its
    // number from its place in the input. Two owners can therefore carry the same name.
    EXPECT_EQ(twelve.owners[2].name, "প্লট ৩");
    EXPECT_EQ(twelve.owners[2].color, "#D97706");
    EXPECT_EQ(twelve.owners[11].name, "প্লট ১২");
    // Colours go by position and start over: the eleventh owner has the colour of the first.
    EXPECT_EQ(twelve.owners[10].color, "#2563EB");

    const TwDivisionSpec zero = TwDivisionSpec::fromJson(
        parse(R"({"count": 0, "owners": [{"name": "a"}, {"name": "b"}]})"));
    // At least one part always remains, so a count of 0 becomes 1 and the second owner is cut. The
    // separate divPartsCount of the state is not raised like this.
    EXPECT_EQ(zero.count, 1);
    ASSERT_EQ(zero.owners.size(), 1u);
    EXPECT_EQ(zero.owners[0].name, "a");

    struct Case {
        const char* json;
        std::string corner, lockRail, side, roadSide;
        double angle, roadWidth;
    };
    // Names must match exactly, so "AB" and the capital "V" fall back. Angles wrap into one turn:
    // -30 + 360 = 330 and 725 - 720 = 5. An infinite angle becomes 0 instead of throwing, and a
    // negative road width becomes 0.
    const Case cases[] = {
        {R"({"corner": "AB", "lockRail": "V", "angleDeg": -30, "roadWidth": -3})", "A", "u", "N", "N", 330, 0},
        {R"({"corner": "", "angleDeg": 725, "side": "Q", "roadSide": "W"})", "A", "u", "N", "W", 5, 0},
        {R"({"corner": "D", "lockRail": "v", "angleDeg": "Infinity", "roadWidth": 4.5, "side": "E"})",
         "D", "v", "E", "N", 0, 4.5},
        {R"({"angleDeg": -1e-20})", "A", "u", "N", "N", 0, 0},
    };
    for (const Case& c : cases) {
        const TwDivisionSpec spec = TwDivisionSpec::fromJson(parse(c.json));
        EXPECT_EQ(spec.corner, c.corner) << c.json;
        EXPECT_EQ(spec.lockRail, c.lockRail) << c.json;
        EXPECT_EQ(spec.side, c.side) << c.json;
        EXPECT_EQ(spec.roadSide, c.roadSide) << c.json;
        EXPECT_DOUBLE_EQ(spec.angleDeg, c.angle) << c.json;
        EXPECT_GE(spec.angleDeg, 0) << c.json;
        // The upper end is excluded. For -1e-20, adding 360 rounds to exactly 360 in a double, so
        // one wrapping step is not enough and the result must be brought to 0.
        EXPECT_LT(spec.angleDeg, 360) << c.json;
        EXPECT_EQ(spec.roadWidth, c.roadWidth) << c.json;
    }
}

TEST(TwDivisionSpecRead, EnumerationsAreReadByExactName) {
    const TwDivisionSpec spec = TwDivisionSpec::fromJson(
        parse(R"({"shareMode": "Ratio", "cut": "sideLength", "road": "between"})"));
    // Names are case-sensitive, so "Ratio" gives the default. The JSON holds the bare name, while
    // toString puts the type in front of it.
    EXPECT_EQ(spec.shareMode, TwShareMode::equal);
    EXPECT_EQ(spec.cut, TwCutMode::sideLength);
    EXPECT_EQ(spec.road, TwRoadMode::between);
    EXPECT_EQ(toString(TwCutMode::sideLength), "TwCutMode.sideLength");
    EXPECT_EQ(toString(TwShareMode::percent), "TwShareMode.percent");
    EXPECT_EQ(toString(TwRoadMode::none), "TwRoadMode.none");
    // A number is not used as an index into the list; it yields the fallback passed in.
    EXPECT_EQ(enumByName(kTwCutModes, TwJson(3), TwCutMode::corner), TwCutMode::corner);
}

TEST(TwWorkStateWrite, RoundTripKeepsEveryFieldAndTheKeyOrder) {
    const TwWorkState s = filledState();
    const TwJson json = s.toJson();
    std::vector<std::string> keys;
    // Relies on the JSON type keeping insertion order; a type that sorts its keys would fail the
    // comparison below.
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    const std::vector<std::string> expected{
        "v", "currentStep", "sides", "coords", "diagX", "diagY", "measuredDiagonals",
        "geometryReady", "geometryAreaSqft", "measurementError", "partitionError", "viewSettings",
        "angleCorner", "angleValue", "diagMethod", "diagChoice", "areaSqft",
        "formulaDerivedDiagonals", "tieLine", "tieLineCorner", "divType", "divSide",
        "divPartsCount", "divMetric", "divisionDirectionTouched", "partitions", "boundaryNodes",
        "division", "inputs"};
    EXPECT_EQ(keys, expected);
    // Whole values are written without a decimal part, 80 and not 80.0, and the texts of stored
    // files depend on that.
    EXPECT_EQ(encodeJsonText(json["sides"]), R"({"N":120.5,"S":80,"E":60.25,"W":61})");
    EXPECT_EQ(encodeJsonText(json["boundaryNodes"]), R"([{"u":0.25,"v":0.5,"lockedSide":"v"}])");
    // Geometry and colour are left out when absent, not written as null; an empty owner length is
    // left out in the same way.
    EXPECT_EQ(encodeJsonText(json["partitions"][1]),
              R"({"id":0,"name":"","metricVal":0,"computedSqft":0,"lockedArea":false,"lockedAreaSqft":0})");
    EXPECT_EQ(encodeJsonText(json["division"]["owners"]),
              R"([{"name":"ক","share":"40","color":"#111111","length":"20.6"},{"name":"খ","share":"60","color":"#222222"}])");

    // Through the text, as the autosave file and the undo entries carry it.
    const TwWorkState back = TwWorkState::fromJson(TwJson::parse(encodeJsonText(json)));
    // Equal texts prove that what is written survives, but not that every field is written. The
    // checks after it look at single values in the state itself.
    EXPECT_EQ(encodeJsonText(back.toJson()), encodeJsonText(json));
    EXPECT_EQ(back.tieLineCorner, "D");
    EXPECT_EQ(back.division->shareMode, TwShareMode::percent);
    EXPECT_EQ(back.division->owners[0].length, "20.6");
    EXPECT_EQ(back.inputs.at("custom"), "kept");
    EXPECT_EQ(*back.measuredDiagonals, (TwMeasuredDiagonals{125.1, 0}));
}

TEST(TwWorkStateWrite, AbsentValuesAndCopies) {
    TwWorkState s;
    const TwJson json = s.toJson();
    // Absence has two forms: a missing division has no key at all, while missing diagonals are
    // written as null. An empty list stays a list.
    EXPECT_FALSE(json.contains("division"));
    EXPECT_TRUE(json["measuredDiagonals"].is_null());
    EXPECT_TRUE(json["boundaryNodes"].is_array());

    TwWorkState original = filledState();
    // The changes go into nested values, a polygon, an owner and a map entry, because a copy that
    // shared any of them would alter the source as well.
    TwWorkState copy = original.copy();
    copy.partitions[0].geometry->push_back({1, 1});
    copy.division->owners[0].name = "changed";
    copy.inputs["N"] = "1";
    EXPECT_EQ(original.partitions[0].geometry->size(), 3u);
    EXPECT_EQ(original.division->owners[0].name, "ক");
    EXPECT_EQ(original.inputs.at("N"), "১২০.৬");
}

TEST(TwReadNumber, NumbersTextsAndFallbacks) {
    EXPECT_EQ(twReadNumber(TwJson(3)), 3);
    // Blanks around the number and an exponent are accepted: 2.5e1 is 25.
    EXPECT_EQ(twReadNumber(TwJson(" 2.5e1 ")), 25);
    // These texts are numbers to the reader and do not trigger the fallback, so a caller that
    // needs a finite value has to test for it.
    EXPECT_TRUE(std::isnan(twReadNumber(TwJson("NaN"))));
    EXPECT_EQ(twReadNumber(TwJson("-Infinity")), -std::numeric_limits<double>::infinity());
    // A text must be numeric to its end, so "12abc" is not read as 12, and true is not read as 1.
    for (const TwJson& other : {TwJson(), TwJson(true), TwJson("12abc"), TwJson::array(),
                                TwJson::object(), TwJson("")}) {
        EXPECT_EQ(twReadNumber(other, 7), 7) << other.dump();
    }
}

TEST(TwDisplaySettingsJson, DefaultsSizesAndTexts) {
    const TwDisplaySettings defaults = TwDisplaySettings::fromJson(TwJson::object());
    EXPECT_EQ(defaults, TwDisplaySettings{});
    EXPECT_EQ(encodeJsonText(defaults.toJson()),
              R"({"areaUnit1":"shatak","areaUnit2":"none","edgeSize":12,"diagSize":11,"labelSize":15,)"
              R"("angSize":11,"arcSize":40,"lineCol":"#1e293b","diagCol":"#e6a817","arcLineCol":"#f59e0b",)"
              R"("arcBgCol":"#ffffff"})");

    // Sizes are cut to whole numbers, 14.7 to 14, and 1e30 stops at the largest int. A size given
    // as text is ignored here, unlike in twReadNumber. Negative sizes and colour texts pass
    // unchecked, so whoever draws with them cannot rely on their range or form.
    const TwDisplaySettings read = TwDisplaySettings::fromJson(parse(
        R"({"edgeSize": 14.7, "diagSize": "14", "labelSize": -3, "areaUnit2": 5, "lineCol": "blue", "arcSize": 1e30})"));
    EXPECT_EQ(read.edgeSize, 14);
    EXPECT_EQ(read.diagSize, 11);
    EXPECT_EQ(read.labelSize, -3);
    EXPECT_EQ(read.areaUnit2, "none");
    EXPECT_EQ(read.lineCol, "blue");
    EXPECT_EQ(read.arcSize, std::numeric_limits<int>::max());

    // Reading over a base keeps what the object lacks.
    TwDisplaySettings base;
    base.areaUnit1 = "acre";
    base.angSize = 20;
    // The base supplies the missing values, so acre stays although the default is shatak, and only
    // the size that is present changes.
    const TwDisplaySettings over = TwDisplaySettings::fromJson(parse(R"({"angSize": 9})"), base);
    EXPECT_EQ(over.areaUnit1, "acre");
    EXPECT_EQ(over.angSize, 9);
    EXPECT_EQ(over.copy(), over);
}

TEST(TwDisplaySettingsJson, TheSettingsFileFallsBackToDefaults) {
    // No file, a list and broken text all give the defaults without throwing, so a damaged
    // settings file does not stop the caller.
    EXPECT_EQ(twDisplaySettingsFromFile(std::nullopt), TwDisplaySettings{});
    EXPECT_EQ(twDisplaySettingsFromFile(std::string("[1, 2]")), TwDisplaySettings{});
    EXPECT_EQ(twDisplaySettingsFromFile(std::string("{not json")), TwDisplaySettings{});
    EXPECT_EQ(twDisplaySettingsFromFile(std::string(R"({"arcSize": 30})")).arcSize, 30);
}
