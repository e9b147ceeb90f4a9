/*
 * Round-trips small JSON texts through the record types and compares the result with exact
 * strings, so key order and number form are pinned along with the values. In most cases fromJson
 * builds a record and toJson goes straight through one encoder. A value that a typed field refuses
 * travels on as an unknown key and is written after the known ones, unless its key is always
 * written, in which case the typed value wins. The last test leaves JSON aside and checks the text
 * forms of points and shared edges.
 */
#include <gtest/gtest.h>

#include "freeform/document/annotation_records.h"
#include "freeform/document/boundary_records.h"
#include "freeform/document/project_points.h"
#include "freeform/partition/shared_edge_link.h"
#include "shell/common/json_text.h"

namespace quillmark::freeform {
namespace {

// The expected strings depend on this encoder's number form: a coordinate held as the double 3
// comes out as 3, not 3.0.
std::string written(const Json& json) {
    return encodeJsonText(json);
}

struct PointCase {
    const char* input;
    double x;
    double y;
    const char* output;
};

TEST(BoundaryPoint, CoordinatesAlwaysReadAsFiniteNumbers) {
    // Text is parsed as a number, a list counts only with a single element, and true counts as 1.
    // The rest, an infinite value included, gives 0, so [4.5] reads as 4.5 but [1, 2] as 0. The
    // bare 7 is no object and yields the origin.
    const std::vector<PointCase> cases = {
        {R"({"x": "12.5"})", 12.5, 0, R"({"x":12.5,"y":0})"},
        {R"({"x": "abc", "y": 3})", 0, 3, R"({"x":0,"y":3})"},
        {R"({"x": [4.5], "y": [1, 2]})", 4.5, 0, R"({"x":4.5,"y":0})"},
        {R"({"x": "Infinity", "y": {"a": 1}})", 0, 0, R"({"x":0,"y":0})"},
        {R"({"x": true, "y": null})", 1, 0, R"({"x":1,"y":0})"},
        {R"({"y": 2, "x": 1, "id": "VTX_1", "manualPoint": true, "manualMeasurementPoint": "yes", "tag": [1]})",
         1, 2,
         R"({"x":1,"y":2,"id":"VTX_1","manualPoint":true,"manualMeasurementPoint":"yes","tag":[1]})"},
        {"7", 0, 0, R"({"x":0,"y":0})"},
    };
    for (const auto& c : cases) {
        const auto p = BoundaryPoint::fromJson(Json::parse(c.input));
        EXPECT_EQ(p.x, c.x) << c.input;
        EXPECT_EQ(p.y, c.y) << c.input;
        EXPECT_EQ(written(p.toJson()), c.output) << c.input;
    }
}

TEST(BoundaryPoint, CopyIsIndependent) {
    const auto original =
        BoundaryPoint::fromJson(Json::parse(R"({"x": 1, "y": 2, "extra": {"a": [1]}})"));
    auto copy = original.copy();
    // The edit goes into the array inside extra, because a copy that shared nested values would
    // still pass a check on x alone.
    copy.unknownKeys["extra"]["a"].push_back(2);
    copy.x = 9;
    EXPECT_EQ(written(original.toJson()), R"({"x":1,"y":2,"extra":{"a":[1]}})");
}

TEST(CurveSpec, DefaultsAndNormalisation) {
    const auto empty = CurveSpec::fromJson(Json::object());
    EXPECT_EQ(written(empty.toJson()), R"({"type":"arc","t":0.5,"sagitta":0})");

    struct Case {
        const char* input;
        const char* normalised;
    };
    // A numeric t is kept when it lies strictly between 0 and 1: 0.25 stays, while 0, 1 and -0.1
    // give 0.5. Text is not parsed here, unlike for point coordinates, so "0.3" gives 0.5 and the
    // sagitta "2" gives 0.
    const std::vector<Case> cases = {
        {R"({"type": "parabolic", "t": 0.25, "sagitta": 3})",
         R"({"type":"parabolic","t":0.25,"sagitta":3})"},
        {R"({"type": "circle", "t": 0, "sagitta": 1})", R"({"type":"arc","t":0.5,"sagitta":1})"},
        {R"({"type": 5, "t": 1, "sagitta": "2"})", R"({"type":"arc","t":0.5,"sagitta":0})"},
        {R"({"t": "0.3", "measurementMode": "skewed", "originalSagitta": 1.5})",
         R"({"type":"arc","t":0.5,"sagitta":0,"measurementMode":"skewed","originalSagitta":1.5})"},
        {R"({"t": -0.1})", R"({"type":"arc","t":0.5,"sagitta":0})"},
    };
    for (const auto& c : cases) {
        auto curve = CurveSpec::fromJson(Json::parse(c.input));
        curve.normalise();
        // Mistyped values travel as unknown keys but never replace the always-written ones.
        EXPECT_EQ(written(curve.toJson()), c.normalised) << c.input;
    }
}

TEST(EdgeLabelStyle, WritesOnlyWhatIsSet) {
    // The text "9" is no number, so the optional stays empty, yet the text itself is written back
    // behind offsetY.
    const auto style = EdgeLabelStyle::fromJson(
        Json::parse(R"({"color": "#ff0000", "fontSize": "9", "offsetY": -1})"));
    EXPECT_EQ(style.fontSize, std::nullopt);
    EXPECT_EQ(written(style.toJson()), R"({"offsetY":-1,"color":"#ff0000","fontSize":"9"})");
}

TEST(AnchoredEndpoint, ReferenceReadOnlyFromAnObject) {
    const auto withText =
        AnchoredEndpoint::fromJson(Json::parse(R"({"x": 1, "y": 2, "ref": "mainVertex"})"));
    EXPECT_FALSE(withText.ref.has_value());
    EXPECT_EQ(written(withText.toJson()), R"({"x":1,"y":2,"ref":"mainVertex"})");

    // The keys inside ref are put in the writer's order, with the unknown q last, and x is parsed
    // from the text "3".
    const auto withRef = AnchoredEndpoint::fromJson(Json::parse(
        R"({"ref": {"t": 0.5, "kind": "subEdge", "plotId": "P1", "startId": "a", "endId": "b", "q": 1}, "id": "e", "x": "3"})"));
    // This has to be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(withRef.ref.has_value());
    EXPECT_EQ(withRef.ref->t, 0.5);
    EXPECT_EQ(
        written(withRef.toJson()),
        R"({"x":3,"y":0,"id":"e","ref":{"kind":"subEdge","startId":"a","endId":"b","t":0.5,"plotId":"P1","q":1}})");
}

TEST(CadRecords, MissingEndPointsBecomeTheOrigin) {
    // A p1 that is not an object and an absent p2 both become the origin. The 5 is not carried
    // along, because p1 is always written.
    const auto line =
        CadLine::fromJson(Json::parse(R"({"id": "LINE_1", "p1": 5, "color": "#000000"})"));
    EXPECT_EQ(written(line.toJson()),
              R"({"id":"LINE_1","p1":{"x":0,"y":0},"p2":{"x":0,"y":0},"color":"#000000"})");

    const auto dimension =
        DimensionItem::fromJson(Json::parse(R"({"p1": {"x": 2, "y": 3}, "fontSize": 11})"));
    EXPECT_EQ(written(dimension.toJson()),
              R"({"type":"aligned","p1":{"x":2,"y":3},"p2":{"x":0,"y":0},"fontSize":11})");

    // List entries behave differently from end points: 4 and null are dropped rather than turned
    // into origins, so two of the four entries remain. The object without y stays and gets 0.
    const auto boundary = CadBoundary::fromJson(Json::parse(
        R"({"points": [{"x": 1, "y": 1}, 4, null, {"x": 2}], "label": "B", "area": "9"})"));
    EXPECT_EQ(boundary.points.size(), 2u);
    EXPECT_EQ(written(boundary.toJson()),
              R"({"points":[{"x":1,"y":1},{"x":2,"y":0}],"label":"B","area":"9"})");
}

TEST(DimensionItem, EverySeventeenKeysInOrder) {
    // This text serves as both input and expected output, so it has to be in exactly the writer's
    // form. The key later is the unknown one and belongs after the seventeen known keys.
    const char* full =
        R"({"id":"DIM_1","type":"aligned","p1":{"x":1,"y":2},"p2":{"x":3,"y":4},"offset":-2.5,"color":"#abcdef",)"
        R"("customColor":true,"fontSize":12,"scaleReferenceZoom":1.25,"manualValue":false,"customText":"৫ ফুট",)"
        R"("autoGenerated":true,"autoPlotDimension":false,"autoDimensionKind":"side","autoDimensionKey":"side-0",)"
        R"("autoBoundaryDimension":true,"autoBoundaryId":"BOUNDARY_1","later":1})";
    // Read from a shuffled object: the writer restores the order.
    Json shuffled = Json::object();
    const Json source = Json::parse(full);
    std::vector<std::string> keys;
    for (const auto& [key, value] : source.items()) keys.push_back(key);
    // Json keeps insertion order, so inserting the keys backwards puts later first and id last.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) shuffled[*it] = source[*it];
    EXPECT_EQ(written(DimensionItem::fromJson(shuffled).toJson()), full);
}

TEST(CustomText, PositionUsesThePlainNumberGetter) {
    // The text "5" gives 0 here, where a BoundaryPoint would read 5. The number 1 is no boolean,
    // so bold stays empty and travels as an unknown key.
    const auto text =
        CustomText::fromJson(Json::parse(R"({"x": "5", "y": 7, "text": "উত্তর", "bold": 1})"));
    EXPECT_EQ(text.x, 0);
    EXPECT_EQ(text.y, 7);
    EXPECT_EQ(text.bold, std::nullopt);
    // The text "5" is carried along but "x" is always written, so the carried value loses.
    EXPECT_EQ(written(text.toJson()), R"({"text":"উত্তর","x":0,"y":7,"bold":1})");
}

TEST(RecordTexts, PointsAndSharedEdgesReadAsTheirTextForms) {
    // Whole numbers keep a decimal here, -2 becoming -2.0, and an empty third member leaves out
    // its comma too.
    EXPECT_EQ((ProjectPoint{1.5, -2, std::nullopt}).text(), "ProjectPoint(1.5, -2.0)");
    EXPECT_EQ((ProjectPoint{0, 3, "ক"}).text(), "ProjectPoint(0.0, 3.0, ক)");
    EXPECT_EQ((NormalizedPoint{0.25, 1}).text(), "NormalizedPoint(0.25, 1.0)");
    EXPECT_EQ((SharedEdgeLink{0, 2, 3, true}).text(), "SharedEdgeLink(0 -> 2:3 rev=true)");
    EXPECT_EQ((SharedEdgeLink{4, 1, 0, false}).text(), "SharedEdgeLink(4 -> 1:0 rev=false)");
}

}  // namespace
}  // namespace quillmark::freeform
