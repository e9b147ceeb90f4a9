// The stored CAD drawing with the user's view edits, and the read-only rule of stored DWG files.
#include "cad/cad_view_edits.h"

#include <gtest/gtest.h>

#include "cad/cad_point_list.h"
#include "shell/common/json_text.h"
#include "shell/common/record_type_error.h"
#include "tests/app/cad/cad_model_support.h"

namespace {

using quillmark::cad::applyDwgReadOnlyRule;
using quillmark::cad::cadDrawingFromJson;
using quillmark::cad::cadDrawingToJson;
using quillmark::cad::cadGeometryParts;
using quillmark::cad::CadPlanePoint;
using quillmark::cad::CadReferenceBounds;
using quillmark::cad::CadViewEdits;
using quillmark::cad::checkCadDrawingForm;
using quillmark::cad::isCadReadOnly;
using quillmark::cad::isDwgDataUrl;
using quillmark::cad::transformCadEntities;
using quillmark::cad::test::Json;

// Checks how stored CAD drawing JSON is read into view edits and written back, and when a drawing
// counts as a read-only DWG. The tests read JSON text with cadDrawingFromJson, compare the fields,
// and often send the result through cadDrawingToJson to compare the stored form. This sample
// serves the first two tests, and its odd entries are deliberate: handle 3C is listed twice,
// transform 17 changes nothing, the transform numbers are integers, and "extra" is a key the
// drawing does not know. Changing one of them changes what those tests prove.
constexpr const char* kStored = R"({
  "source": {"HEADER": {"$INSUNITS": 2}, "OBJECTS": [{"type": "LINE", "handle": "1A"}]},
  "visibility": {"WALLS": false},
  "textOverrides": {"2B": "নতুন"},
  "textProperties": {"2B": {"height": 2.5}},
  "layerColors": {"WALLS": "#FF0000"},
  "entityColors": {"1A": "#00FF00"},
  "geometryTransforms": {"1A": {"s": 2, "tx": 1, "ty": -3}, "17": {"s": 1, "tx": 0, "ty": 0}},
  "referenceBounds": [10, 20, 100, 50],
  "deletedHandles": ["3C", "4D", "3C"],
  "darkBackground": false,
  "extra": 1
})";

TEST(CadViewEdits, StoredDrawingRoundTrips) {
    const CadViewEdits drawing = cadDrawingFromJson(Json::parse(kStored));
    EXPECT_EQ(drawing.visibility, (Json{{"WALLS", false}}));
    EXPECT_EQ(drawing.textProperties.at("2B").at("height"), 2.5);
    ASSERT_TRUE(drawing.referenceBounds.has_value());
    // The stored list is left, top, width, height, while the struct holds edges: 10 + 100 gives
    // right 110 and 20 + 50 gives bottom 70. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(*drawing.referenceBounds, (CadReferenceBounds{10, 20, 110, 70}));
    // The second 3C is dropped and the first keeps its place, so the order of deletion survives.
    EXPECT_EQ(drawing.deletedHandles, (std::vector<std::string>{"3C", "4D"}));
    EXPECT_FALSE(drawing.darkBackground);
    // The sample stores s as the integer 2; reading turns it into a real.
    EXPECT_TRUE(drawing.geometryTransforms.at("1A").at("s").is_number_float());
    // A transform that moves nothing is kept as an entry, not tidied away.
    EXPECT_TRUE(drawing.geometryTransforms.contains("17"));

    const Json written = cadDrawingToJson(drawing);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    // The key order is part of the stored form, so the keys are compared as a sequence. The
    // unknown "extra" is not among them: keys the drawing does not know are lost on writing.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"source", "visibility", "textOverrides", "textProperties",
                                        "layerColors", "entityColors", "geometryTransforms",
                                        "referenceBounds", "deletedHandles", "darkBackground"}));
    // Compared as text, because the edges must turn back into width and height (110 - 10 = 100)
    // and whole numbers must be written without a decimal part.
    EXPECT_EQ(quillmark::encodeJsonText(written.at("referenceBounds")), "[10,20,100,50]");
    EXPECT_EQ(written.at("deletedHandles"), Json::array({"3C", "4D"}));
    EXPECT_EQ(written.at("source"), Json::parse(kStored).at("source"));
    // Read again, the same edits.
    const CadViewEdits again = cadDrawingFromJson(written);
    EXPECT_EQ(cadDrawingToJson(again), written);
}

TEST(CadViewEdits, CurrentObjectsReplaceTheSourceList) {
    CadViewEdits drawing = cadDrawingFromJson(Json::parse(kStored));
    // Only the current list is changed here; the list inside source still holds the LINE, so the
    // written form shows which of the two wins.
    drawing.objects = Json::parse(R"([{"type":"CIRCLE","handle":"5E"}])");
    // 4D is already in the list and must not appear twice, while 6F is new and goes to the end.
    drawing.addDeletedHandle("4D");
    drawing.addDeletedHandle("6F");
    const Json written = cadDrawingToJson(drawing);
    EXPECT_EQ(written.at("source").at("OBJECTS"), drawing.objects);
    // Only OBJECTS is replaced; the rest of source passes through.
    EXPECT_EQ(written.at("source").at("HEADER"), (Json{{"$INSUNITS", 2}}));
    EXPECT_EQ(written.at("deletedHandles"), Json::array({"3C", "4D", "6F"}));
}

TEST(CadViewEdits, PolylinePointsMoveInEitherFormAndAreWrittenNested) {
    // The DXF reader keeps a polyline's points flat (x, y, x, y ...); project files and lists of
    // other origin nest them. A geometry edit moves both; the stored form the editor holds keeps
    // them flat, and the form a project writes nests them.
    CadViewEdits drawing;
    drawing.source = Json::parse(R"({"HEADER":{},"OBJECTS":[]})");
    drawing.objects = Json::parse(R"([
        {"entity":"LWPOLYLINE","handle":[0,1,161],"flag":512,"points":[0.0,0.0,4.0,0.0,4.0,3.0]},
        {"entity":"LWPOLYLINE","handle":[0,1,162],"flag":0,"points":[[1.0,1.0],[2.0,5.0]]}])");
    // Entities are picked by the last number of their handle, as decimal text. Each point is
    // scaled by 2 about the origin and then shifted by (10, 20), so (4, 3) becomes (18, 26) and
    // (2, 5) becomes (14, 30).
    transformCadEntities(cadGeometryParts(drawing), {"161", "162"}, {0, 0}, 2.0,
                         CadPlanePoint{10, 20});
    EXPECT_EQ(drawing.objects[0]["points"], Json::parse("[10.0,20.0,18.0,20.0,18.0,26.0]"));
    EXPECT_EQ(drawing.objects[1]["points"], Json::parse("[[12.0,22.0],[14.0,30.0]]"));
    const Json held = cadDrawingToJson(drawing);
    EXPECT_EQ(held.at("source").at("OBJECTS")[0]["points"], drawing.objects[0]["points"]);
    // The second polyline was nested in the drawing, so this shows that the held form flattens it
    // rather than copying it.
    EXPECT_EQ(held.at("source").at("OBJECTS")[1]["points"], Json::parse("[12.0,22.0,14.0,30.0]"));
    const Json written = quillmark::cad::writtenCadForm(held);
    EXPECT_EQ(written.at("source").at("OBJECTS")[0]["points"],
              Json::parse("[[10.0,20.0],[18.0,20.0],[18.0,26.0]]"));
    EXPECT_EQ(written.at("source").at("OBJECTS")[1]["points"], drawing.objects[1]["points"]);
    // Everything but the points is written as held.
    for (const char* key : {"entity", "handle", "flag"}) {
        EXPECT_EQ(written.at("source").at("OBJECTS")[0][key], drawing.objects[0][key]) << key;
    }
    EXPECT_EQ(written.at("deletedHandles"), held.at("deletedHandles"));
    // The copies are the forms' own; the drawing keeps its own form.
    EXPECT_EQ(drawing.objects[0]["points"].size(), 6u);
    EXPECT_EQ(drawing.objects[1]["points"].size(), 2u);
    // Reading does not flatten: a drawing read from the written form has nested points until
    // cadDrawingToJson makes the held form again.
    const CadViewEdits back = cadDrawingFromJson(written);
    EXPECT_EQ(back.objects[0]["points"], written.at("source").at("OBJECTS")[0]["points"]);
}

TEST(CadViewEdits, MissingEditsAreEmpty) {
    // A null map and a rectangle that is text both count as absent rather than broken.
    const CadViewEdits drawing = cadDrawingFromJson(Json::parse(
        R"({"source":{},"visibility":null,"referenceBounds":"none","darkBackground":"false"})"));
    EXPECT_EQ(drawing.visibility, Json::object());
    EXPECT_EQ(drawing.geometryTransforms, Json::object());
    EXPECT_TRUE(drawing.deletedHandles.empty());
    EXPECT_FALSE(drawing.referenceBounds.has_value());
    // The background is dark unless the stored value is the JSON boolean false; the text "false",
    // null, 0 and a missing key all leave it dark.
    EXPECT_TRUE(drawing.darkBackground);
    for (const char* dark : {R"({"source":{}})", R"({"source":{},"darkBackground":null})",
                             R"({"source":{},"darkBackground":0})"}) {
        EXPECT_TRUE(cadDrawingFromJson(Json::parse(dark)).darkBackground) << dark;
    }
}

// A stored rectangle is read from a list's first four numbers; a value that is no list gives no
// rectangle, and the model lays the drawing out on its own extent, as for one stored without.
TEST(CadViewEdits, ReferenceBoundsFromTheFirstFourNumbers) {
    const char* notALists[] = {"null", "\"10,20,100,50\"", "7", "{\"left\":1}"};
    for (const char* value : notALists) {
        const std::string text = std::string(R"({"source":{},"visibility":{"WALLS":false},)") +
                                 R"("referenceBounds":)" + value + "}";
        // Declared outside the assertion so that the drawing read inside it can be examined
        // afterwards.
        CadViewEdits drawing;
        ASSERT_NO_THROW(drawing = cadDrawingFromJson(Json::parse(text))) << value;
        EXPECT_FALSE(drawing.referenceBounds.has_value()) << value;
        // An unusable rectangle must not cost the user the other edits.
        EXPECT_EQ(drawing.visibility, Json::parse(R"({"WALLS":false})")) << value;
    }
    const CadViewEdits kept = cadDrawingFromJson(
        Json::parse(R"({"source":{},"referenceBounds":[10,20,100,50,7]})"));
    ASSERT_TRUE(kept.referenceBounds.has_value());
    EXPECT_EQ(kept.referenceBounds->left, 10);
    EXPECT_EQ(kept.referenceBounds->top, 20);
    EXPECT_EQ(kept.referenceBounds->right, 110);
    EXPECT_EQ(kept.referenceBounds->bottom, 70);
}

TEST(CadViewEdits, BrokenStoredDrawingsFail) {
    // Each text is valid JSON with a wrong shape, since a parse error would be another exception
    // type and fail the test. Null stands for an empty map, but a list in a map's place, or a
    // wrong kind of value inside one, is refused.
    const char* broken[] = {
        R"({})",
        R"({"source":[]})",
        R"({"source":{},"visibility":[]})",
        R"({"source":{},"visibility":{"A":"yes"}})",
        R"({"source":{},"layerColors":{"A":7}})",
        R"({"source":{},"textProperties":{"1":"bold"}})",
        R"({"source":{},"geometryTransforms":{"1":{"s":"2"}}})",
        R"({"source":{},"geometryTransforms":{"1":3}})",
        R"({"source":{},"deletedHandles":[1]})",
        R"({"source":{},"deletedHandles":"1A"})",
        // A rectangle list without four leading numbers.
        R"({"source":{},"referenceBounds":[1,2,3]})",
        R"({"source":{},"referenceBounds":[]})",
        R"({"source":{},"referenceBounds":[1,2,"3",4]})",
        R"({"source":{},"referenceBounds":[null,0,10,10]})",
        R"({"source":{},"referenceBounds":[1,2,3,true]})",
        "[]",
    };
    for (const char* text : broken) {
        EXPECT_THROW(cadDrawingFromJson(Json::parse(text)), quillmark::RecordTypeError) << text;
        // The check made before a load lets go of the drawing it replaces refuses the same.
        EXPECT_THROW(checkCadDrawingForm(Json::parse(text)), quillmark::RecordTypeError) << text;
    }
    // The tolerated cases, next to the refused ones: a null map, repeated handles, a background
    // flag that is text, and a rectangle that is no list. An empty rectangle list, by contrast, is
    // refused above.
    const char* readable[] = {
        R"({"source":{}})",
        R"({"source":{"OBJECTS":[]},"visibility":{"A":false},"layerColors":{"A":"#ff0000"},)"
        R"("entityColors":null,"textOverrides":{"1":"x"},"textProperties":{"1":{"height":2}},)"
        R"("geometryTransforms":{"1":{"s":2,"tx":0,"ty":1.5}},"referenceBounds":"none",)"
        R"("deletedHandles":["1","1"],"darkBackground":"false"})",
    };
    for (const char* text : readable) {
        EXPECT_NO_THROW(cadDrawingFromJson(Json::parse(text))) << text;
        EXPECT_NO_THROW(checkCadDrawingForm(Json::parse(text))) << text;
    }
}

TEST(CadViewEdits, DwgDataUrlsAndTheReadOnlyRule) {
    // The last URLs mark the shortest accepted start: six characters after the comma pass and five
    // fail. Six base64 characters carry four whole bytes, five only three. Values that are not
    // text give false instead of throwing.
    const std::pair<Json, bool> urls[] = {
        {"data:application/octet-stream;base64,QUMxMDE4AAAA", true},
        {"data:x;base64,abc,QUMxMDE1", true},              // the part after the last comma
        {"data:application/acad;base64,MAotLS0K", false},  // a DXF file
        {"QUMxMDE4AAAA", false},                           // no comma
        {"data:x;base64,QUMxMD", true},
        {"data:x;base64,QUMxM", false},
        {42, false},
        {Json(), false},
    };
    for (const auto& [value, dwg] : urls) EXPECT_EQ(isDwgDataUrl(value), dwg) << value.dump();

    // With no format named, the rule goes by the URL's content, fills in cadFormat and makes the
    // drawing read-only; its result tells that it applied.
    Json map = Json{{"cadSourceDataUrl", "data:x;base64,QUMxMDE4AA"}};
    EXPECT_TRUE(applyDwgReadOnlyRule(map));
    EXPECT_EQ(map.at("cadFormat"), "dwg");
    EXPECT_TRUE(isCadReadOnly(map));

    // The same URL, but a format already named wins: the rule returns false and adds no read-only
    // key.
    Json named = Json{{"cadSourceDataUrl", "data:x;base64,QUMxMDE4AA"}, {"cadFormat", "dxf"}};
    EXPECT_FALSE(applyDwgReadOnlyRule(named));
    EXPECT_FALSE(isCadReadOnly(named));
    EXPECT_FALSE(named.contains("cadReadOnly"));

    Json dxf = Json{{"cadSourceDataUrl", "data:application/acad;base64,MAotLS0K"}};
    EXPECT_FALSE(applyDwgReadOnlyRule(dxf));
    // Only a real boolean can make a drawing read-only; the text "true" and the number 1 do not.
    EXPECT_FALSE(isCadReadOnly(Json{{"cadReadOnly", "true"}}));
    EXPECT_FALSE(isCadReadOnly(Json{{"cadReadOnly", 1}}));
}

}  // namespace
