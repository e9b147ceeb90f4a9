/*
 * Pins how map layers, calibrations, mouza plots and their measurements are read from JSON and
 * written back. Most tests read a small text, write the record and compare the whole output text,
 * so key order and number format are fixed along with the values. The readers do not throw on the
 * mistyped input tried here: they fall back to a default, drop the item or carry the value along
 * as an unknown key, depending on the record. Measurements are also computed straight from an
 * outline, including outlines with too few or repeated points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <vector>

#include "freeform/document/map_layer_records.h"
#include "freeform/document/mouza_records.h"
#include "freeform/document/project_document.h"
#include "shell/common/json_text.h"

namespace quillmark::freeform {
namespace {

// Comparing text instead of JSON values makes the order of keys count too. Whole numbers are
// written without a fraction, so 1.0 and 1 give the same text.
std::string written(const Json& json) {
    return encodeJsonText(json);
}

// Made ids are random, so only their form can be checked: "map-" and a version 4 UUID in lower
// case. The pattern is static because building a regex on each call is slow.
bool isMapId(const std::string& id) {
    static const std::regex form(
        "^map-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return std::regex_match(id, form);
}

// A list, null and a number are read like an empty object, so a damaged layer still becomes a
// complete one.
TEST(MapLayer, EmptyObjectGivesEveryDefaultAndAllTwelveKeys) {
    for (const char* input : {"{}", "[]", "null", "3"}) {
        const MapLayer layer = MapLayer::fromJson(Json::parse(input));
        EXPECT_TRUE(isMapId(layer.id)) << layer.id;
        EXPECT_EQ(layer.name, "Imported map");
        EXPECT_EQ(layer.mediaType, "");
        EXPECT_EQ(layer.pageIndex, 0);
        EXPECT_TRUE(layer.visible);
        EXPECT_TRUE(layer.locked);
        EXPECT_EQ(layer.opacity, 1);
        EXPECT_FALSE(layer.placement || layer.calibration || layer.storageRef);
        const Json out = layer.toJson();
        // The id is spliced into the expected text because it is new on each read; everything
        // around it is fixed.
        EXPECT_EQ(written(out),
                  R"({"id":")" + layer.id +
                      R"(","name":"Imported map","mediaType":"","pageIndex":0,"visible":true,)"
                      R"("locked":true,"opacity":1,"placement":null,"calibration":null,)"
                      R"("sourceMeta":{},"renderMeta":{},"storageRef":null})");
    }
    // Each read without an id makes a new one.
    EXPECT_NE(MapLayer::fromJson(Json::object()).id, MapLayer::fromJson(Json::object()).id);
    // Two generators with the same seed stand at the same state, so the id made for the empty text
    // must be exactly the first one the second generator draws. An extra draw in the reader would
    // break the match.
    IdGenerator ids(5, [] { return std::int64_t{0}; });
    IdGenerator same(5, [] { return std::int64_t{0}; });
    EXPECT_EQ(MapLayer::fromJson(Json::parse(R"({"id": ""})"), ids).id, same.prefixedId("map"));
}

// Opacity is limited to 0 to 1 and also read from number text, so 2 gives 1 and "0.25" gives 0.25.
// A page index must be a whole number of at least 0, and text is not accepted for it. Visible and
// locked turn off only on a real false: 0 and "false" leave them on. An empty name is kept, unlike
// an empty id.
TEST(MapLayer, OwnKeysAreRebuiltAndMistypedValuesAreNotCarried) {
    struct Case {
        const char* input;
        const char* key;
        Json expected;
    };
    const std::vector<Case> cases = {
        {R"({"opacity": 2})", "opacity", 1.0},
        {R"({"opacity": -1})", "opacity", 0.0},
        {R"({"opacity": "0.25"})", "opacity", 0.25},
        {R"({"opacity": true})", "opacity", 1.0},
        {R"({"opacity": "abc"})", "opacity", 1.0},
        {R"({})", "opacity", 1.0},
        {R"({"pageIndex": 2.0})", "pageIndex", 2},
        {R"({"pageIndex": 2.5})", "pageIndex", 0},
        {R"({"pageIndex": -1})", "pageIndex", 0},
        {R"({"pageIndex": "2"})", "pageIndex", 0},
        {R"({"pageIndex": 1e300})", "pageIndex", 0},
        {R"({"visible": 0})", "visible", true},
        {R"({"visible": false})", "visible", false},
        {R"({"visible": "false"})", "visible", true},
        {R"({})", "locked", true},
        {R"({"locked": false})", "locked", false},
        {R"({"name": 5})", "name", "Imported map"},
        {R"({"name": ""})", "name", ""},
        {R"({"mediaType": ["image/png"]})", "mediaType", ""},
        {R"({"id": 12})", "id", nullptr},  // replaced by a new id, checked below
        {R"({"calibration": [1]})", "calibration", nullptr},
        {R"({"storageRef": "file"})", "storageRef", nullptr},
        {R"({"sourceMeta": 4})", "sourceMeta", Json::object()},
        {R"({"renderMeta": null})", "renderMeta", Json::object()},
    };
    for (const auto& c : cases) {
        const Json out = MapLayer::fromJson(Json::parse(c.input)).toJson();
        // The count stays at twelve for mistyped values too: a layer neither drops its own key nor
        // adds a second entry for the refused value.
        ASSERT_EQ(out.size(), 12u) << c.input;
        if (std::string(c.key) == "id") {
            EXPECT_TRUE(isMapId(out["id"].get<std::string>())) << c.input;
        } else {
            EXPECT_EQ(written(out[c.key]), written(c.expected)) << c.input;
        }
    }
}

// The input deliberately starts with the unknown key "note", which must come out last. The nested
// records follow the same rule with "anchor" and "extra", and fill in their own missing keys,
// "provisional" and "kind".
TEST(MapLayer, UnknownKeysSurviveARoundTripAfterTheOwnKeys) {
    const char* input =
        R"({"note": {"a": [1]}, "id": "map-x", "placement": {"x": 1, "y": 2, "width": 3, "height": 4, "anchor": "tl"},
            "storageRef": {"key": "map-source:map-x", "extra": 1}, "visible": false})";
    const Json out = MapLayer::fromJson(Json::parse(input)).toJson();
    EXPECT_EQ(
        written(out),
        R"({"id":"map-x","name":"Imported map","mediaType":"","pageIndex":0,"visible":false,)"
        R"("locked":true,"opacity":1,)"
        R"("placement":{"x":1,"y":2,"width":3,"height":4,"provisional":true,"anchor":"tl"},)"
        R"("calibration":null,"sourceMeta":{},"renderMeta":{},)"
        R"("storageRef":{"kind":"file","key":"map-source:map-x","extra":1},"note":{"a":[1]}})");
    // Writing what was just read must change nothing more, or a project would alter each time it
    // is opened and saved.
    EXPECT_EQ(written(MapLayer::fromJson(out).toJson()), written(out));
}

// A missing key, text that is no number and infinity each lose the whole placement. Null counts as
// 0, and a width or height of 0 or less is raised to 1e-7, so a placement that exists has a
// positive size.
TEST(MapPlacement, NeedsFourFiniteNumbers) {
    struct Case {
        const char* input;
        const char* output;  // nullptr: no placement
    };
    const std::vector<Case> cases = {
        {R"({"x": 1, "y": 2, "width": 3})", nullptr},
        {R"({"x": 1, "y": 2, "width": "abc", "height": 4})", nullptr},
        {R"({"x": 1, "y": 2, "width": 3, "height": null})",
         R"({"x":1,"y":2,"width":3,"height":1e-7,"provisional":true})"},
        {R"({"x": "Infinity", "y": 2, "width": 3, "height": 4})", nullptr},
        {R"([1, 2, 3, 4])", nullptr},
        {R"({"x": 1, "y": 2, "width": 0, "height": -5, "provisional": false})",
         R"({"x":1,"y":2,"width":1e-7,"height":1e-7,"provisional":false})"},
        {R"({"x": "1.5", "y": [2], "width": 3, "height": 4, "provisional": 0})",
         R"({"x":1.5,"y":2,"width":3,"height":4,"provisional":true})"},
    };
    for (const auto& c : cases) {
        const auto placement = MapPlacement::fromJson(Json::parse(c.input));
        // The null pointer marks inputs that must give no placement, so it is tested before the
        // value is touched.
        if (c.output == nullptr) {
            EXPECT_FALSE(placement.has_value()) << c.input;
        } else {
            ASSERT_TRUE(placement.has_value()) << c.input;
            EXPECT_EQ(written(placement->toJson()), c.output) << c.input;
        }
    }
}

// A bad item is converted instead of dropped, which keeps the list length and the position of the
// items behind it. The control point 7 becomes (0, 0) and an infinite u becomes 0, while the
// unknown "w" is not kept.
TEST(MapCalibration, ControlPointsAndMatrixConvertEveryItem) {
    const auto calibration = MapCalibration::fromJson(Json::parse(
        R"({"controlPoints": [{"u": 0.25, "v": "0.5"}, 7, {"u": "Infinity", "v": [0.75], "w": 1}],
            "pixelToWorld": [1, "abc", "2", null], "mode": "two-point", "dpi": "300"})"));
    ASSERT_TRUE(calibration.controlPoints.has_value());
    EXPECT_EQ(*calibration.controlPoints,
              (std::vector<CalibrationPoint>{{0.25, 0.5}, {0, 0}, {0, 0.75}}));
    ASSERT_TRUE(calibration.pixelToWorld.has_value());
    ASSERT_EQ(calibration.pixelToWorld->size(), 4u);
    // Text that is no number stays NaN in memory and is written as null, since JSON has no NaN.
    // The null at the end of the same list was read as 0, so a second read would turn this item
    // into 0 as well.
    EXPECT_TRUE(std::isnan((*calibration.pixelToWorld)[1]));
    EXPECT_EQ(
        written(calibration.toJson()),
        R"({"mode":"two-point","unit":"ft","controlPoints":[{"u":0.25,"v":0.5},{"u":0,"v":0},)"
        R"({"u":0,"v":0.75}],"pixelToWorld":[1,null,2,0],"dpi":"300"})");
    // A missing unit is written as feet; every other key only when set.
    EXPECT_EQ(written(MapCalibration::fromJson(Json::object()).toJson()), R"({"unit":"ft"})");
}

// Unlike the calibration above, which leaves out what is not set, this record writes its own keys
// even when the input had none.
TEST(CalibrationCheck, EmptyObjectWritesAllSixKeys) {
    const auto check = CalibrationCheck::fromJson(Json::object());
    EXPECT_EQ(check.confidence, "low");
    EXPECT_TRUE(check.controlPoints.empty());
    EXPECT_EQ(written(check.toJson()),
              R"({"knownDistanceFeet":0,"measuredDistanceFeet":0,"errorFeet":0,"errorPercent":0,)"
              R"("confidence":"low","controlPoints":[]})");
    // A mistyped value is carried along but never replaces the record's own key.
    EXPECT_EQ(
        written(CalibrationCheck::fromJson(Json::parse(R"({"errorFeet": "x", "z": 1})")).toJson()),
        R"({"knownDistanceFeet":0,"measuredDistanceFeet":0,"errorFeet":0,"errorPercent":0,)"
        R"("confidence":"low","controlPoints":[],"z":1})");
}

TEST(MapMeta, OptionalFactsAndPlainJsonParts) {
    // The input order is mixed on purpose: known keys come out in the record's own order. The
    // nested "scaleInput" passes through untouched, and the number in "qualityMode" is written
    // back as it came.
    const char* source =
        R"({"size": 10, "dpiSource": "TIFF tags", "scaleInput": {"k": [1, {"d": 2}]}, "autoCalibration": 5,
            "qualityMode": 1, "originalDpi": 72})";
    EXPECT_EQ(
        written(MapSourceMeta::fromJson(Json::parse(source)).toJson()),
        R"({"size":10,"originalDpi":72,"dpiSource":"TIFF tags","scaleInput":{"k":[1,{"d":2}]},)"
        R"("autoCalibration":5,"qualityMode":1})");
    // The page count 2.0 is a whole number and is written as 2. The text in "pdfPageWidth" does
    // not fit the key, yet it is carried along behind the keys that were read.
    const char* render =
        R"({"renderScale": 3, "pageCount": 2.0, "width": 1786.5, "pdfPageWidth": "x"})";
    EXPECT_EQ(written(MapRenderMeta::fromJson(Json::parse(render)).toJson()),
              R"({"width":1786.5,"pageCount":2,"renderScale":3,"pdfPageWidth":"x"})");
    // A record filled in code, without any JSON behind it, writes just the fields that were set.
    MapRenderMeta built;
    built.width = 10;
    built.renderScale = 1;
    EXPECT_EQ(written(built.toJson()), R"({"width":10,"renderScale":1})");
}

// Points and curves are the keys a plot writes even when empty; label, area, measurements and
// partition data appear only when the input had them.
TEST(MouzaPlot, EmptyObjectWritesOnlyPointsAndCurves) {
    EXPECT_EQ(written(MouzaPlot::fromJson(Json::object()).toJson()),
              R"({"points":[],"curves":{}})");
    // The 7 among the subplots is dropped, while the real record is rewritten in its own key order
    // and the lists absent from the partition are added empty. "measurements" and "area" have the
    // wrong type, so they stay unread but are written back as they came.
    const auto plot = MouzaPlot::fromJson(Json::parse(
        R"({"partitionData": {"subPlots": [7, {"id": "R", "isRoad": true, "points": []}]},
            "measurements": "none", "label": "Plot 3", "area": "12"})"));
    EXPECT_EQ(
        written(plot.toJson()),
        R"({"label":"Plot 3","points":[],"curves":{},)"
        R"("partitionData":{"subPlots":[{"id":"R","points":[],"isRoad":true}],"customTexts":[],)"
        R"("dimensions":[],"cadLines":[]},"measurements":"none","area":"12"})");
    ASSERT_TRUE(plot.partitionData.has_value());
    ASSERT_EQ(plot.partitionData->subPlots.size(), 1u);
    EXPECT_TRUE(isRoad(plot.partitionData->subPlots[0]));
    // The text "none" gave no measurements, although it is still present in the output above.
    EXPECT_FALSE(plot.measurements.has_value());
}

// An index must be a number without a fraction: 1.0 is read as 1, while the text "2" and, further
// down, the vertex 2.5 become 0.
TEST(LengthMeasurement, IntegralFloatsCountTextsDoNot) {
    const auto m = LengthMeasurement::fromJson(Json::parse(R"({"p1": 1.0, "p2": "2"})"));
    EXPECT_EQ(m.p1, 1);
    EXPECT_EQ(m.p2, 0);
    EXPECT_EQ(m.length, 0);
    EXPECT_EQ(written(m.toJson()), R"({"p1":1,"p2":0,"length":0})");
    // The refused text is remembered among the unknown keys, but the written record holds the 0: a
    // key of the record's own wins over a remembered value of the same name.
    EXPECT_EQ(written(m.unknownKeys), R"({"p2":"2"})");
    EXPECT_EQ(
        written(
            AngleMeasurement::fromJson(Json::parse(R"({"degrees": 90, "vertex": 2.5})")).toJson()),
        R"({"vertex":0,"degrees":90})");
}

// Each side joins a point to the next, and the last one closes the outline (3 back to 0).
// Diagonals join points that are not neighbours, each pair once with the lower index first, which
// leaves 0-2 and 1-3 for four points.
TEST(MouzaMeasurements, FromOutlineGivesSidesDiagonalsAndInnerAngles) {
    struct XY {
        double x;
        double y;
    };
    // A 30 x 40 rectangle: sides 30, 40, 30, 40; both diagonals 50; right angles.
    const auto m =
        MouzaMeasurements::fromOutline(std::vector<XY>{{0, 0}, {30, 0}, {30, 40}, {0, 40}});
    EXPECT_EQ(
        written(m.toJson()),
        R"({"sides":[{"p1":0,"p2":1,"length":30},{"p1":1,"p2":2,"length":40},)"
        R"({"p1":2,"p2":3,"length":30},{"p1":3,"p2":0,"length":40}],)"
        R"("diagonals":[{"p1":0,"p2":2,"length":50},{"p1":1,"p2":3,"length":50}],)"
        R"("angles":[{"vertex":0,"degrees":90},{"vertex":1,"degrees":90},{"vertex":2,"degrees":90},)"
        R"({"vertex":3,"degrees":90}]})");

    // A 3-4-5 triangle has no diagonals; its angles add up to 180.
    const auto t = MouzaMeasurements::fromOutline(std::vector<XY>{{0, 0}, {4, 0}, {0, 3}});
    EXPECT_TRUE(t.diagonals.empty());
    // The size is asserted before the items are read, since indexing past the end of a vector is
    // undefined.
    ASSERT_EQ(t.angles.size(), 3u);
    EXPECT_DOUBLE_EQ(t.angles[0].degrees, 90);
    // The corner at (4, 0) has the leg 3 opposite and the leg 4 beside it: atan(3 / 4) is about
    // 36.87 degrees. Rounding in the inverse cosine or tangent is why this is compared with a
    // tolerance.
    EXPECT_NEAR(t.angles[1].degrees, 36.86989764584402, 1e-12);
    EXPECT_NEAR(t.angles[0].degrees + t.angles[1].degrees + t.angles[2].degrees, 180, 1e-9);
    // The closing side, from (0, 3) back to (0, 0).
    EXPECT_EQ(t.sides[2].length, 3);

    // A corner on its neighbour reads 90° rather than NaN; a single point is one side of length
    // 0 there and back; two points are two sides and corners of 0°.
    const auto repeated = MouzaMeasurements::fromOutline(std::vector<XY>{{1, 1}, {1, 1}, {5, 1}});
    // Corners 0 and 1 lie on each other, so one arm of each has length 0 and no direction. At
    // corner 2 both arms lead to (1, 1), hence 0 degrees.
    EXPECT_EQ(repeated.angles[0].degrees, 90);
    EXPECT_EQ(repeated.angles[1].degrees, 90);
    EXPECT_EQ(repeated.angles[2].degrees, 0);
    const auto single = MouzaMeasurements::fromOutline(std::vector<XY>{{1, 1}});
    ASSERT_EQ(single.sides.size(), 1u);
    EXPECT_EQ(single.sides[0].length, 0);
    EXPECT_TRUE(single.diagonals.empty());
    ASSERT_EQ(single.angles.size(), 1u);
    EXPECT_EQ(single.angles[0].degrees, 90);
    const auto pair = MouzaMeasurements::fromOutline(std::vector<XY>{{0, 0}, {3, 4}});
    ASSERT_EQ(pair.sides.size(), 2u);
    // The second side is the way back from (3, 4) to (0, 0), again sqrt(9 + 16) = 5.
    EXPECT_EQ(pair.sides[1].length, 5);
    EXPECT_EQ(pair.angles[0].degrees, 0);
    // An empty outline must give empty lists, with no attempt to close it through a first point.
    EXPECT_TRUE(MouzaMeasurements::fromOutline(std::vector<XY>{}).sides.empty());
}

// List items that are not objects (the 5 and the "x") are skipped, so later items move up: the
// layer "B" is found at index 1. An object without an id is kept and given one, and the opacity 3
// is limited to 1 as in a single layer.
TEST(ProjectDocument, MapLayersAndMouzaPlotsAreReadAsRecords) {
    const auto d = readProjectDocument(Json::parse(
        R"({"mapDocuments": [{"id": "m1", "opacity": 3}, 5, {"name": "B"}],
            "mouzaPlots": [{"id": "a", "mapDocumentId": "m1"}, "x"]})"));
    ASSERT_EQ(d.mapDocuments.size(), 2u);
    EXPECT_EQ(d.mapDocuments[0].opacity, 1);
    EXPECT_TRUE(isMapId(d.mapDocuments[1].id));
    ASSERT_EQ(d.mouzaPlots.size(), 1u);
    EXPECT_EQ(d.mouzaPlots[0].mapDocumentId, "m1");
    // The copy keeps the made id: it is written once and read back.
    EXPECT_EQ(d.copy().mapDocuments[1].id, d.mapDocuments[1].id);
}

}  // namespace
}  // namespace quillmark::freeform
