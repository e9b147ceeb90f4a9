// The stored form of a Primer Measure drawing: written with its older lists, read from current and
// older documents, refused when broken, and its undo snapshot.
#include "primer_measure/document/measure_document_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"
#include "shell/common/json_text.h"
#include "storage/core/storage_errors.h"

namespace {

using namespace quillmark::primer;
using Json = nlohmann::ordered_json;
using quillmark::encodeJsonText;

// A fixed save time makes the written text repeatable, so two writes can be compared byte for
// byte. The 123 milliseconds at its end show whether the fraction of a second reaches "savedAt".
const auto kSavedAt =
    std::chrono::system_clock::time_point(std::chrono::milliseconds(1772352930123));

// Json is the insertion-ordered variant of the library's type, so the names come back in the order
// they were written and a comparison with a list checks order as well as presence.
std::vector<std::string> keysOf(const Json& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    return keys;
}

// A drawing with one item of every kind and both drafts.
MeasureDocument sampleDocument() {
    // The order of the items matters to the tests below: the symbol is the ninth, read as
    // nativeItems[8], and the older lists are compared as whole text in this order.
    MeasureDocument d;
    resetMeasureDocument(d);
    d.name = "দাগ ৭";
    d.feetPerPixel = 0.5;
    // The map carries foreign keys that a save has to keep, and a stale "savedAt" that a save has
    // to replace.
    d.projectMap = Json::parse(
        R"({"qmkProjectId":"00ff00ff00ff00ff00ff00ff00ff00ff","surveyPoints":[{"id":"P1"}],"savedAt":"old"})");
    d.items.push_back(makeMeasureItem("plot", {{0, 0}, {10, 0}, {10, 5}}, Json{{"name", "ক"}}));
    d.items.push_back(makeMeasureItem(
        "circle", {{5, 5}, {8, 5}}, Json::parse(R"({"circleData":{"cx":5,"cy":5,"radiusPx":3}})")));
    // A line without style data makes the writer fall back on "normal" and spacing 1, while the
    // next one supplies "dashed" and 2.5 of its own.
    d.items.push_back(makeMeasureItem("line", {{0, 0}, {4, 4}}, Json::object()));
    d.items.push_back(makeMeasureItem("line", {{1, 1}, {2, 2}},
                                      Json{{"lineStyle", "dashed"}, {"dashSpacing", 2.5}}));
    // The "x" of 99 in the data contradicts the anchor at (3, 4) on purpose: the older text record
    // must take its position from the point, so 99 may not appear there.
    d.items.push_back(makeMeasureItem("text", {{3, 4}}, Json{{"text", "উত্তর"}, {"x", 99}}));
    d.items.push_back(makeMeasureItem("marker", {{6, 7}}, Json::object()));
    // A null offset and a numeric one are both needed, because the writer adds "placementOffset"
    // and "manualPlacement" to the older record for the numeric one alone.
    d.items.push_back(makeMeasureItem("dimension", {{0, 0}, {10, 0}}, Json{{"offset", nullptr}}));
    d.items.push_back(makeMeasureItem("dimension", {{0, 5}, {10, 5}}, Json{{"offset", 12}}));
    d.items.push_back(makeMeasureItem("symbol", {{2, 2}}, Json{{"symbol", "tree"}}));
    d.currentPoints = {{1, 2}, {3, 4}};
    d.nativeLineDraft = {{5, 6}};
    // nativeLineDraftBulge keeps the empty map from the reset, so the sample covers a draft with
    // bulges and one without.
    d.nativeDraftBulge = Json{{"0", 0.5}};
    return d;
}

// Starting from the full sample gives the reset something to remove; a freshly built document
// could pass even if a list were left uncleared. The style is not emptied but set to what
// normalising absent settings gives.
TEST(MeasureDocumentFormat, ResetValues) {
    MeasureDocument d = sampleDocument();
    resetMeasureDocument(d);
    EXPECT_TRUE(d.items.empty());
    EXPECT_TRUE(d.currentPoints.empty());
    EXPECT_TRUE(d.nativeLineDraft.empty());
    EXPECT_EQ(d.nativeDraftBulge, Json::object());
    EXPECT_EQ(d.feetPerPixel, 0);
    EXPECT_EQ(d.name, "Primer Measure");
    EXPECT_EQ(d.projectMap, Json::object());
    EXPECT_EQ(d.drawingStyle, normalizeDrawingSettings(std::nullopt));
}

// Assigning to a key that an ordered map already holds keeps its place. "savedAt" therefore stays
// third, among the keys carried from projectMap, although its value is new, and the 17 keys the
// writer adds follow it.
TEST(MeasureDocumentFormat, WriterSetsItsKeysAfterTheCarriedOnes) {
    const Json out = measureDocumentToJson(sampleDocument(), Json::array(), kSavedAt);
    const std::vector<std::string> expected{
        "qmkProjectId",  "surveyPoints",     "savedAt",          "version",
        "projectName",   "uploadedFileName", "feetPerPixel",     "settings",
        "currentPoints", "nativeLineDraft",  "nativeDraftBulge", "nativeLineDraftBulge",
        "plots",         "savedLines",       "textObjects",      "markers",
        "dimensions",    "nativeItems",      "mapLayersData",    "imageDataUrl"};
    EXPECT_EQ(keysOf(out), expected);
    EXPECT_EQ(out.at("version"), "qmk-measure-v1");
    // The name goes out under two keys. On reading, "uploadedFileName" stands in when
    // "projectName" is null.
    EXPECT_EQ(out.at("projectName"), "দাগ ৭");
    EXPECT_EQ(out.at("uploadedFileName"), "দাগ ৭");
    EXPECT_EQ(out.at("savedAt"), "2026-03-01T08:15:30.123Z");
    EXPECT_EQ(out.at("surveyPoints"), Json::parse(R"([{"id":"P1"}])"));
    EXPECT_EQ(out.at("currentPoints"), Json::parse(R"([{"x":1.0,"y":2.0},{"x":3.0,"y":4.0}])"));
    // The extra parentheses keep the macro from splitting the braced value at its commas; the
    // preprocessor does not treat braces as grouping.
    EXPECT_EQ(out.at("nativeDraftBulge"), (Json{{"0", 0.5}}));
    // The sample sets no units, so these are the defaults that the reset put into the drawing
    // style.
    EXPECT_EQ(out.at("settings").at("measurementLabelUnits"), Json::array({"ft-in-sym"}));
    EXPECT_EQ(out.at("settings").at("segLabelUnit"), "ft-in-sym");
    EXPECT_EQ(out.at("mapLayersData"), Json::array());
    // With no layer records there is no image to repeat at the top level, yet the key is still
    // written, holding null.
    EXPECT_TRUE(out.at("imageDataUrl").is_null());
}

TEST(MeasureDocumentFormat, WriterBuildsTheOlderLists) {
    const Json out = measureDocumentToJson(sampleDocument(), Json::array(), kSavedAt);
    // Comparing encoded text pins key order and number form too: the double 10 must come out as
    // 10, not 10.0. Plots and circles share one list, and a circle is told apart by its
    // "circleData" object.
    EXPECT_EQ(
        encodeJsonText(out.at("plots")),
        R"([{"name":"ক","points":[{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":5}]},)"
        R"({"circleData":{"cx":5,"cy":5,"radiusPx":3},"points":[{"x":5,"y":5},{"x":8,"y":5}]}])");
    // The older form has no place for data on the line itself, so style and spacing are repeated
    // on every point of it.
    EXPECT_EQ(encodeJsonText(out.at("savedLines")),
              R"([[{"x":0,"y":0,"_lineStyle":"normal","_lineDashSpacing":1},)"
              R"({"x":4,"y":4,"_lineStyle":"normal","_lineDashSpacing":1}],)"
              R"([{"x":1,"y":1,"_lineStyle":"dashed","_lineDashSpacing":2.5},)"
              R"({"x":2,"y":2,"_lineStyle":"dashed","_lineDashSpacing":2.5}]])");
    // The data's 99 is overwritten by the anchor's 3, which takes over the key's position after
    // "text".
    EXPECT_EQ(encodeJsonText(out.at("textObjects")), R"([{"text":"উত্তর","x":3,"y":4}])");
    EXPECT_EQ(encodeJsonText(out.at("markers")), R"([{"x":6,"y":7}])");
    // The first record keeps its null offset and gains nothing but its points. For the second,
    // offset 12 is repeated as placementOffset 12 and marked as a manual placement.
    EXPECT_EQ(encodeJsonText(out.at("dimensions")),
              R"([{"offset":null,"points":[{"x":0,"y":0},{"x":10,"y":0}]},)"
              R"({"offset":12,"placementOffset":12,"manualPlacement":true,)"
              R"("points":[{"x":0,"y":5},{"x":10,"y":5}]}])");
    // Every item, the symbol too, in "nativeItems"; the symbol only there.
    ASSERT_EQ(out.at("nativeItems").size(), 9u);
    EXPECT_EQ(encodeJsonText(out.at("nativeItems")[8]),
              R"({"kind":"symbol","points":[{"x":2,"y":2}],"data":{"symbol":"tree"}})");
}

// A text without its anchor cannot take the older form (which needs "x" and "y"); it still
// travels in "nativeItems" and the save does not fail.
TEST(MeasureDocumentFormat, AnchorlessTextStaysInTheCurrentListOnly) {
    // The marker beside the text shows that leaving one item out of its older list does not
    // disturb the others.
    MeasureDocument d;
    resetMeasureDocument(d);
    d.items.push_back(makeMeasureItem("text", {}, Json{{"text", "ক"}}));
    d.items.push_back(makeMeasureItem("marker", {{1, 2}}, Json::object()));
    const Json out = measureDocumentToJson(d, Json::array(), kSavedAt);
    EXPECT_EQ(out.at("textObjects"), Json::array());
    EXPECT_EQ(out.at("markers").size(), 1u);
    ASSERT_EQ(out.at("nativeItems").size(), 2u);
    EXPECT_EQ(out.at("nativeItems")[0].at("kind"), "text");
    MeasureDocument back;
    // The reader prefers "nativeItems", so the text without points comes back as well and both
    // items compare equal.
    loadMeasureDocumentJson(back, out);
    EXPECT_EQ(back.items, d.items);
}

TEST(MeasureDocumentFormat, MapLayerRecordsAndTheirImage) {
    // The two records hold different images, so the test can tell which one is copied to the
    // top-level "imageDataUrl": it has to be the first. A record without an image gives null
    // there.
    const Json layers = Json::parse(
        R"([{"name":"a","imageDataUrl":"data:image/png;base64,AAEC"},{"name":"b","imageDataUrl":"x"}])");
    const Json out = measureDocumentToJson(sampleDocument(), layers, kSavedAt);
    EXPECT_EQ(out.at("mapLayersData"), layers);
    EXPECT_EQ(out.at("imageDataUrl"), "data:image/png;base64,AAEC");
    const Json noImage =
        measureDocumentToJson(sampleDocument(), Json::parse(R"([{"name":"a"}])"), kSavedAt);
    EXPECT_TRUE(noImage.at("imageDataUrl").is_null());
}

TEST(MeasureDocumentFormat, CurrentDocumentRoundTrips) {
    const MeasureDocument original = sampleDocument();
    const Json stored = measureDocumentToJson(original, Json::array(), kSavedAt);
    MeasureDocument read;
    resetMeasureDocument(read);
    // Going through text rather than handing over the map in memory proves that the drawing
    // survives as JSON, including whole doubles written without a fraction and the Bengali names.
    loadMeasureDocumentJson(read, Json::parse(encodeJsonText(stored)));
    EXPECT_EQ(read.name, original.name);
    EXPECT_EQ(read.feetPerPixel, 0.5);
    EXPECT_EQ(read.items, original.items);
    EXPECT_EQ(read.currentPoints, original.currentPoints);
    EXPECT_EQ(read.nativeLineDraft, original.nativeLineDraft);
    EXPECT_EQ(read.nativeDraftBulge, original.nativeDraftBulge);
    EXPECT_EQ(read.drawingStyle, original.drawingStyle);
    EXPECT_EQ(read.projectMap.at("qmkProjectId"), "00ff00ff00ff00ff00ff00ff00ff00ff");
    // Written again, only the time may differ.
    EXPECT_EQ(encodeJsonText(measureDocumentToJson(read, Json::array(), kSavedAt)),
              encodeJsonText(stored));
}

// This document has no "nativeItems", so its lists must be read. It also holds the awkward cases:
// a null project name, a null "circleData" on a real plot, an empty saved line, and a line whose
// second point has no style.
constexpr const char* kOlderDocument = R"({
  "version": "qmk-measure-v1", "projectName": null, "uploadedFileName": "mouza 12",
  "feetPerPixel": 2, "settings": {"segLabelUnit": "meter", "labelBackground": false},
  "surveyPoints": [{"id": "S1", "x": 1}],
  "plots": [
    {"name": "১", "circleData": null, "points": [{"x": 0, "y": 0}, {"x": 4, "y": 0}, {"x": 4, "y": 3}]},
    {"circleData": {"cx": 1, "cy": 1, "radiusPx": 2}, "points": [{"x": 1, "y": 1}, {"x": 3, "y": 1}]}
  ],
  "savedLines": [[], [{"x": 0, "y": 0, "_lineStyle": "dotted", "_lineDashSpacing": 2}, {"x": 5, "y": 0}]],
  "textObjects": [{"x": 2, "y": 3, "text": "পথ"}],
  "markers": [{"x": 7, "y": 8}],
  "dimensions": [{"points": [{"x": 0, "y": 0}, {"x": 4, "y": 0}], "placementOffset": 3, "manualPlacement": true}]
})";

// Items are built list by list: two from "plots", two from "savedLines", then one text, one marker
// and one dimension, seven in all. Their order follows the lists, whatever order the drawing once
// had.
TEST(MeasureDocumentFormat, OlderDocumentIsReadFromItsLists) {
    MeasureDocument d;
    resetMeasureDocument(d);
    loadMeasureDocumentJson(d, Json::parse(kOlderDocument));
    EXPECT_EQ(d.name, "mouza 12");
    EXPECT_EQ(d.feetPerPixel, 2);
    // The single "segLabelUnit" becomes a one-element "segLabelUnits" list, and the stored false
    // for "labelBackground" reads back as true; both come from normalising the settings.
    EXPECT_EQ(d.drawingStyle.at("segLabelUnits"), Json::array({"meter"}));
    EXPECT_EQ(d.drawingStyle.at("labelBackground"), true);
    ASSERT_EQ(d.items.size(), 7u);
    const char* kinds[] = {"plot", "circle", "line", "line", "text", "marker", "dimension"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(d.items[i].kind, kinds[i]) << i;
    EXPECT_EQ(d.items[0].data.at("name"), "১");
    // A null "circleData" leaves the first record a plot, while an object makes the second a
    // circle. The circle's data keeps the record's other keys as well, "points" included.
    EXPECT_TRUE(d.items[1].data.at("circleData").is_object());
    EXPECT_TRUE(d.items[1].data.contains("points"));
    // An empty saved line is kept as a line item without points instead of being dropped. With no
    // point to carry a style, its data stays empty.
    EXPECT_TRUE(d.items[2].points.empty());
    EXPECT_EQ(d.items[2].data, Json::object());
    // Style and spacing come from the first point, and their absence on the second does not
    // matter. The underscored point keys turn into "lineStyle" and "dashSpacing" on the item.
    EXPECT_EQ(d.items[3].data, (Json{{"lineStyle", "dotted"}, {"dashSpacing", 2}}));
    EXPECT_EQ(d.items[4].points, (std::vector<MeasurePoint>{{2, 3}}));
    EXPECT_EQ(d.items[6].data.at("placementOffset"), 3);
    EXPECT_TRUE(d.currentPoints.empty());
    EXPECT_EQ(d.nativeLineDraftBulge, Json::object());

    // Written again: "nativeItems" plus fresh older lists; the survey points travel unchanged.
    const Json out = measureDocumentToJson(d, Json::array(), kSavedAt);
    // After this save the document holds "nativeItems", so a later read takes that list and
    // ignores the older ones. The empty line is still written as an empty array, which keeps the
    // count at two.
    EXPECT_EQ(out.at("nativeItems").size(), 7u);
    EXPECT_EQ(out.at("savedLines").size(), 2u);
    EXPECT_EQ(out.at("savedLines")[0], Json::array());
    EXPECT_EQ(out.at("surveyPoints"), Json::parse(R"([{"id":"S1","x":1}])"));
    EXPECT_EQ(out.at("projectName"), "mouza 12");
}

// The older lists still describe seven items, but a "nativeItems" array replaces them outright:
// the result is the one symbol, not a merged list of eight.
TEST(MeasureDocumentFormat, CurrentItemsArePreferred) {
    Json stored = Json::parse(kOlderDocument);
    stored["nativeItems"] =
        Json::parse(R"([{"kind":"symbol","points":[{"x":1,"y":2}],"data":{"symbol":"well"}}])");
    MeasureDocument d;
    loadMeasureDocumentJson(d, stored);
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].kind, "symbol");

    // Null, a string and an object are not arrays, so the reader falls back to the older lists
    // without an error. The document is reused between loads, and a count of seven each time shows
    // that loading replaces the items and does not append.
    for (Json notAList : {Json(), Json("x"), Json::object()}) {
        stored["nativeItems"] = notAList;
        loadMeasureDocumentJson(d, stored);
        EXPECT_EQ(d.items.size(), 7u) << notAList.dump();
    }
}

TEST(MeasureDocumentFormat, NamesAndScales) {
    struct Case {
        const char* stored;
        const char* name;
        double fpp;
    };
    // The name is taken from "projectName", then "uploadedFileName", then "name", and last the
    // default. Numbers and booleans are turned into text, so 12 becomes "12". A missing, null or
    // zero scale reads as 0, which is also the value after a reset.
    const Case cases[] = {
        {R"({"projectName":null,"uploadedFileName":"mouza 12"})", "mouza 12", 0},
        {R"({"projectName":12,"feetPerPixel":0})", "12", 0},
        {R"({"projectName":true,"feetPerPixel":1.5})", "true", 1.5},
        {R"({})", "Primer Measure", 0},
        {R"({"name":"দাগ ৯","feetPerPixel":null})", "দাগ ৯", 0},
    };
    for (const Case& c : cases) {
        MeasureDocument d;
        loadMeasureDocumentJson(d, Json::parse(c.stored));
        EXPECT_EQ(d.name, c.name) << c.stored;
        EXPECT_EQ(d.feetPerPixel, c.fpp) << c.stored;
    }
}

TEST(MeasureDocumentFormat, BrokenDocumentsFailAndLeaveTheDocumentAlone) {
    const MeasureDocument before = sampleDocument();
    // A negative scale, and scales that are not finite (a map built in memory can hold them).
    const Json badScales[] = {Json::parse(R"({"feetPerPixel":-1,"projectName":"x"})"),
                              Json{{"feetPerPixel", std::numeric_limits<double>::infinity()}},
                              Json{{"feetPerPixel", std::numeric_limits<double>::quiet_NaN()}}};
    for (const Json& stored : badScales) {
        // The library prints values that are not finite as null, so the last two cases read alike
        // in a failure message.
        const std::string text = stored.dump();
        MeasureDocument d = before;
        // The try block is there because the message itself is checked, which EXPECT_THROW cannot
        // do. The wording is compared exactly, so changing it in the reader means changing it
        // here.
        try {
            loadMeasureDocumentJson(d, stored);
            ADD_FAILURE() << "a bad scale was read: " << text;
        } catch (const quillmark::storage::StorageFormatError& e) {
            EXPECT_STREQ(e.what(), "অবৈধ স্কেল");
        }
        EXPECT_EQ(d.name, before.name);
        EXPECT_EQ(d.feetPerPixel, before.feetPerPixel);
    }
    // Each text breaks one rule of shape: a missing "data", a list that is an object, a kind that
    // is a number, a point without "y", and so on. A scale of the wrong type belongs here, while a
    // negative number is a format error with its own exception.
    const char* typeErrors[] = {
        R"({"feetPerPixel":"2"})",
        R"({"nativeItems":[{"kind":"plot","points":[]}]})",
        R"({"nativeItems":[{"kind":"plot","points":{},"data":{}}]})",
        R"({"nativeItems":[{"kind":7,"points":[],"data":{}}]})",
        R"({"nativeItems":[{"kind":"plot","points":[{"x":1}],"data":{}}]})",
        R"({"nativeItems":["plot"]})",
        R"({"plots":[{"points":[{"x":"1","y":2}]}]})",
        R"({"plots":[7]})",
        R"({"plots":{}})",
        R"({"textObjects":[{"text":"no anchor"}]})",
        R"({"currentPoints":[[1,2]]})",
        R"({"nativeDraftBulge":[]})",
        R"({"settings":[]})",
        R"({"settings":{"segLabelUnits":[1]}})",
        "[]",
    };
    for (const char* text : typeErrors) {
        // A fresh copy for each case keeps one failure from hiding another. Items, name and
        // projectMap must all be untouched, so the reader may change the target only once
        // everything has been parsed.
        MeasureDocument d = before;
        EXPECT_THROW(loadMeasureDocumentJson(d, Json::parse(text)), MeasureTypeError) << text;
        EXPECT_EQ(d.items, before.items) << text;
        EXPECT_EQ(d.name, before.name) << text;
        EXPECT_EQ(d.projectMap, before.projectMap) << text;
    }
}

TEST(MeasureDocumentFormat, SnapshotRestoresTheDrawingPartOnly) {
    const MeasureDocument source = sampleDocument();
    // The snapshot also goes through text, so it must hold plain JSON values. It uses short key
    // names of its own and is not interchangeable with the stored document.
    const Json snapshot = Json::parse(encodeJsonText(measureDocumentSnapshot(source)));
    EXPECT_EQ(keysOf(snapshot),
              (std::vector<std::string>{"items", "draft", "lineDraft", "draftBulge",
                                        "lineDraftBulge", "style", "fpp", "name"}));
    MeasureDocument d;
    resetMeasureDocument(d);
    // This map differs from the sample's, so the comparison further down would fail if a restore
    // replaced or cleared it. The project id and the CAD drawing are not part of an undo step.
    d.projectMap = Json{{"qmkProjectId", "abc"}, {"cadDrawing", {{"source", Json::object()}}}};
    const Json projectMap = d.projectMap;
    restoreMeasureSnapshot(d, snapshot);
    EXPECT_EQ(d.items, source.items);
    EXPECT_EQ(d.currentPoints, source.currentPoints);
    EXPECT_EQ(d.nativeLineDraft, source.nativeLineDraft);
    EXPECT_EQ(d.nativeDraftBulge, source.nativeDraftBulge);
    EXPECT_EQ(d.drawingStyle, source.drawingStyle);
    EXPECT_EQ(d.feetPerPixel, 0.5);
    EXPECT_EQ(d.name, "দাগ ৭");
    EXPECT_EQ(d.projectMap, projectMap);

    // The line draft and its bulges may be absent from a snapshot. The document still holds the
    // line draft from the restore above, so the empty result shows that absence clears the draft
    // and does not keep the old one.
    Json partial = snapshot;
    partial.erase("lineDraft");
    partial.erase("lineDraftBulge");
    restoreMeasureSnapshot(d, partial);
    EXPECT_TRUE(d.nativeLineDraft.empty());

    // These five keys are required. Without one of them the restore throws and leaves the items
    // and the draft as they were, so a damaged snapshot cannot half apply.
    for (const char* key : {"items", "draft", "style", "fpp", "name"}) {
        Json missing = snapshot;
        missing.erase(key);
        MeasureDocument untouched = source;
        EXPECT_THROW(restoreMeasureSnapshot(untouched, missing), MeasureTypeError) << key;
        EXPECT_EQ(untouched.items, source.items) << key;
        EXPECT_EQ(untouched.currentPoints, source.currentPoints) << key;
    }
}

TEST(MeasureDocumentFormat, ItemsOwnACopyOfTheirData) {
    // The change is made in a nested map, so a copy that shared inner values with the caller would
    // be caught.
    Json data = Json::parse(R"({"hatch":{"pattern":"dots"},"edgeBulge":{"1":0.5}})");
    const MeasureItem item = makeMeasureItem("plot", {{0, 0}}, data);
    data["hatch"]["pattern"] = "lines";
    EXPECT_EQ(item.data.at("hatch").at("pattern"), "dots");
    // NaN cannot be written as JSON, so it is refused when the item is made, not discovered at
    // save time. Data must also be an object, because items look up their values by key.
    EXPECT_THROW(makeMeasureItem("plot", {}, Json{{"v", std::nan("")}}), MeasureTypeError);
    EXPECT_THROW(makeMeasureItem("plot", {}, Json::array()), MeasureTypeError);
}

TEST(MeasureDocumentFormat, AppliedDocumentMarksStoredDwgReadOnly) {
    MeasureDocument loaded = sampleDocument();
    // The grid is switched on and neither "cadFormat" nor "cadReadOnly" is set, so the values
    // checked after the call must come from applying the document.
    loaded.drawingStyle["showGrid"] = true;
    loaded.projectMap["cadSourceDataUrl"] = "data:application/octet-stream;base64,QUMxMDE4AAAA";
    loaded.projectMap["cadDrawing"] =
        Json::parse(R"({"source":{"OBJECTS":[]},"deletedHandles":["1A"],"darkBackground":false})");
    MeasureDocument editor;
    resetMeasureDocument(editor);
    // The function fills the editor's document and hands the CAD state back separately. The result
    // is empty when there is nothing of the kind to return, hence the ASSERT before it is
    // dereferenced.
    const auto cad = applyLoadedMeasureDocument(editor, loaded);
    ASSERT_TRUE(cad.has_value());
    EXPECT_EQ(cad->deletedHandles, std::vector<std::string>{"1A"});
    EXPECT_FALSE(cad->darkBackground);
    EXPECT_EQ(editor.items, loaded.items);
    EXPECT_EQ(editor.projectMap.at("cadFormat"), "dwg");
    EXPECT_EQ(editor.projectMap.at("cadReadOnly"), true);
    EXPECT_EQ(editor.drawingStyle.at("showGrid"), false);
    EXPECT_EQ(editor.projectMap.at("qmkProjectId"), "00ff00ff00ff00ff00ff00ff00ff00ff");

    // The same drawing with its source file held as bytes, as a project read again holds it: the
    // target takes the file over with the map, and the rule reads the file.
    MeasureDocument held = loaded;
    // With both marks removed, the checks on the target pass only if this second call works them
    // out again from the file's bytes.
    held.projectMap.erase("cadFormat");
    held.projectMap.erase("cadReadOnly");
    // The four zero bytes are added as a counted string, since a literal would end at its first
    // zero. The file is then 6 + 4 = 10 bytes long, and the comparison below covers the zeros too.
    const std::string file = std::string("AC1018") + std::string(4, '\0');
    shareCadSource(
        held, "data:application/octet-stream;base64,",
        std::make_shared<const CadSourceFile>(std::vector<std::uint8_t>(file.begin(), file.end())));
    MeasureDocument target;
    resetMeasureDocument(target);
    ASSERT_TRUE(applyLoadedMeasureDocument(target, held).has_value());
    const DocumentCadSource* source = sharedCadSource(target);
    ASSERT_NE(source, nullptr) << "the loaded drawing's source file is lost";
    const std::vector<std::uint8_t> bytes = source->file->bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file);
    EXPECT_EQ(target.projectMap.at("cadFormat"), "dwg");
    EXPECT_EQ(target.projectMap.at("cadReadOnly"), true);

    // A broken stored CAD drawing fails before the editor's document changes.
    loaded.projectMap["cadDrawing"] = Json::parse(R"({"source":[]})");
    MeasureDocument kept;
    resetMeasureDocument(kept);
    // The loaded document still has its nine items, so an empty list here means the CAD drawing
    // was checked before anything was copied over.
    EXPECT_THROW(applyLoadedMeasureDocument(kept, loaded), MeasureTypeError);
    EXPECT_TRUE(kept.items.empty());
    // So does one whose reference rectangle list is cut short.
    loaded.projectMap["cadDrawing"] = Json::parse(R"({"source":{},"referenceBounds":[0,0,100]})");
    EXPECT_THROW(applyLoadedMeasureDocument(kept, loaded), MeasureTypeError);
    EXPECT_TRUE(kept.items.empty());
}

// The project save writes the stored object itself: a reader that knows only the older lists
// sees the drawing, and a map an earlier save of this program wrote (the drawing under "name",
// "drawingSettings" and "items") is read and written again without its stale copy.
TEST(MeasureDocumentFormat, ProjectSaveWritesTheStoredObject) {
    MeasureDocument saved;
    saved.name = "দাগ ৩";
    saved.feetPerPixel = 0.25;
    saved.drawingStyle = normalizeDrawingSettings(Json{{"lineColor", "#00ff00"}});
    saved.items.push_back({"plot", {{0, 0}, {5, 0}, {5, 5}}, Json{{"name", "ক"}}});
    saved.items.push_back({"line", {{1, 1}, {2, 3}}, Json::object()});
    saved.items.push_back({"text", {{4, 2}}, Json{{"text", "পুকুর"}}});
    // The project save must give the same object as the ordinary writer for equal arguments.
    // Anything added to one path alone breaks this comparison.
    const Json map = measureProjectMap(saved, Json::array(), kSavedAt);
    EXPECT_EQ(map, measureDocumentToJson(saved, Json::array(), kSavedAt));
    EXPECT_EQ(map.at("projectName"), "দাগ ৩");
    EXPECT_EQ(map.at("savedAt"), "2026-03-01T08:15:30.123Z");
    EXPECT_EQ(map.at("settings").at("segLabelUnit"), "ft-in-sym");
    EXPECT_EQ(map.at("nativeItems").size(), 3u);
    EXPECT_EQ(map.at("plots").at(0).at("points").at(2), (Json{{"x", 5.0}, {"y", 5.0}}));
    EXPECT_EQ(map.at("savedLines").at(0).at(1),
              (Json{{"x", 2.0}, {"y", 3.0}, {"_lineStyle", "normal"}, {"_lineDashSpacing", 1}}));
    EXPECT_EQ(map.at("textObjects").at(0).at("x"), 4.0);
    for (const char* key : {"name", "drawingSettings", "items"}) {
        EXPECT_FALSE(map.contains(key)) << key;
    }

    // A reader of only the older lists gets the drawing back.
    Json older = map;
    older.erase("nativeItems");
    MeasureDocument fromOlder;
    loadMeasureDocumentJson(fromOlder, older);
    EXPECT_EQ(fromOlder.items.size(), 3u);
    EXPECT_EQ(fromOlder.items[0].points, saved.items[0].points);
    EXPECT_EQ(fromOlder.items[2].kind, "text");

    // An earlier save's map: read, and written again without the stale keys.
    const Json earlier =
        Json::parse(R"({"version":"qmk-measure-v1","name":"পুরনো","feetPerPixel":0.5,)"
                    R"("drawingSettings":{"lineColor":"#112233"},)"
                    R"("items":[{"kind":"plot","points":[[0,0],[4,0],[4,4]],"data":{}}]})");
    MeasureDocument back;
    loadMeasureDocumentJson(back, earlier);
    EXPECT_EQ(back.name, "পুরনো");
    ASSERT_EQ(back.items.size(), 1u);
    const Json again = measureProjectMap(back, Json::array(), kSavedAt);
    // Loading keeps unknown keys in projectMap so that they travel on. These three must be taken
    // out, or each save would carry an outdated second copy of the drawing beside the current one.
    for (const char* key : {"name", "drawingSettings", "items"}) {
        EXPECT_FALSE(again.contains(key)) << key;
    }
    EXPECT_EQ(again.at("projectName"), "পুরনো");
    EXPECT_EQ(again.at("nativeItems").at(0).at("points").at(1), (Json{{"x", 4.0}, {"y", 0.0}}));
}

TEST(MeasureDocumentFormat, MapSourceFileExtensions) {
    struct Case {
        const char* name;
        bool pdf;
        bool tiff;
        const char* extension;
    };
    // The extension is what follows the last dot, in lower case. Endings such as "backup01" and
    // "x_y" are not accepted and give "jpg", even when "png" stands earlier in the name. The PDF
    // and TIFF flags supply "pdf" and "tif" where the name has no extension.
    const Case cases[] = {
        {"Map.PNG", false, false, "png"},
        {"scan.jpeg", false, false, "jpeg"},
        {"mouza", true, false, "pdf"},
        {"scan.backup01", false, false, "jpg"},
        {"sheet.", false, true, "tif"},
        {"plan.png.x_y", false, false, "jpg"},
        {"noext", false, false, "jpg"},
        {"a.webp", false, false, "webp"},
        {"page.backup01.png", false, false, "png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapSourceFileExtension(MapSourceFile{c.name, {}, c.pdf, c.tiff, 1}), c.extension)
            << c.name;
    }
}

}  // namespace

namespace {

// Clearing one draft leaves the other alone; the cleared draft's bulges go to a new map, so a
// copy taken before (an undo step) keeps the bulges it held.
TEST(MeasureDocumentFormat, ClearingADraftEmptiesItAlone) {
    MeasureDocument document;
    resetMeasureDocument(document);
    document.currentPoints = {{0, 0}, {10, 0}, {10, 10}};
    document.nativeDraftBulge = Json{{"0", 0.2}};
    document.nativeLineDraft = {{1, 1}, {5, 5}};
    document.nativeLineDraftBulge = Json{{"0", -0.1}};
    // This copy plays the part of the undo step: it is taken before the clear and must still hold
    // 0.2 for edge "0" afterwards.
    const Json before = document.nativeDraftBulge;

    clearPlotDraft(document);
    EXPECT_TRUE(document.currentPoints.empty());
    EXPECT_EQ(document.nativeDraftBulge, Json::object());
    EXPECT_TRUE(document.nativeDraftBulge.is_object());
    EXPECT_EQ(before, (Json{{"0", 0.2}}));
    EXPECT_EQ(document.nativeLineDraft.size(), 2u);
    EXPECT_EQ(document.nativeLineDraftBulge, (Json{{"0", -0.1}}));

    clearLineDraft(document);
    EXPECT_TRUE(document.nativeLineDraft.empty());
    // The type is checked separately because empty() is also true for null, and the bulges must
    // remain a map that can be written and read again.
    EXPECT_TRUE(document.nativeLineDraftBulge.is_object());
    EXPECT_TRUE(document.nativeLineDraftBulge.empty());
}

}  // namespace

namespace {

// A draft edited as a line item: the item holds the draft's points and bulges, and what the edit
// leaves becomes the draft again; the other draft stays as it was.
TEST(MeasureDocumentFormat, DraftEditedAsALineItem) {
    MeasureDocument document;
    resetMeasureDocument(document);
    document.currentPoints = {{0, 0}, {10, 0}, {10, 10}};
    document.nativeDraftBulge = Json{{"0", 0.2}, {"1", 0.3}};
    document.nativeLineDraft = {{1, 1}, {5, 5}};

    // The flag picks the draft: false edits currentPoints, true edits nativeLineDraft. The edit
    // removes the third point and the bulge "1" with it, since two points leave a single edge,
    // "0". Points and bulges both have to be copied back for the checks below to hold.
    editDraftAsItem(document, false, [](MeasureItem& item) {
        EXPECT_EQ(item.kind, "line");
        EXPECT_EQ(item.points.size(), 3u);
        EXPECT_EQ(item.data, (Json{{"edgeBulge", {{"0", 0.2}, {"1", 0.3}}}}));
        item.points.pop_back();
        item.data["edgeBulge"].erase("1");
    });
    EXPECT_EQ(document.currentPoints, (std::vector<MeasurePoint>{{0, 0}, {10, 0}}));
    EXPECT_EQ(document.nativeDraftBulge, (Json{{"0", 0.2}}));
    EXPECT_EQ(document.nativeLineDraft.size(), 2u);

    // A draft without bulges hands the item none; an edit that drops them all leaves an empty map.
    editDraftAsItem(document, true, [](MeasureItem& item) {
        EXPECT_FALSE(item.data.contains("edgeBulge"));
        item.points.push_back({9, 9});
    });
    EXPECT_EQ(document.nativeLineDraft.size(), 3u);
    EXPECT_EQ(document.nativeLineDraftBulge, Json::object());
    // Here the edit removes the whole "edgeBulge" key, not just its entries. The draft must turn
    // that absence into an empty map, not null or the old bulge of 0.2.
    editDraftAsItem(document, false, [](MeasureItem& item) { item.data.erase("edgeBulge"); });
    EXPECT_TRUE(document.nativeDraftBulge.is_object());
    EXPECT_TRUE(document.nativeDraftBulge.empty());
}

}  // namespace
