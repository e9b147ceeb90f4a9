/*
 * Feeds small JSON texts through readProjectDocument and projectDocumentToJson and compares the
 * result mainly as encoded text, so key order and number spelling count as much as the values.
 * Opening through decodeProjectDocument, new documents and normalise need an id generator, built
 * here with a fixed seed and clock so that expected ids can be spelled out. The two copy functions
 * near the end work on JSON that is already written, while captureViewAndPhase changes a document
 * in place before it is written. One test also needs a fixture file, found through an environment
 * variable or the working directory.
 */
#include "freeform/document/project_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "freeform/document/project_decoding.h"
#include "shell/common/json_text.h"

namespace quillmark::freeform {
namespace {

// Microseconds since the epoch. Divided by 1000 this is 1,700,000,000,000 ms, which is loyw3v28 in
// base 36, the time part the normalise test expects; changing it breaks that prefix.
constexpr std::int64_t kFixedMicros = 1'700'000'000'000'000;

// Each call passes the same seed and clock, so generators from separate calls start alike.
IdGenerator fixedIds() {
    return IdGenerator(42, [] { return kFixedMicros; });
}

// Passes no indent, which gives the one-line form kEmptyWritten is spelled in; the fixture
// comparisons pass 2 instead.
std::string written(const ProjectDocument& d) {
    return encodeJsonText(projectDocumentToJson(d));
}

// A file that cannot be opened gives an empty string here, not an error.
std::string fixtureText() {
    const char* dir = std::getenv("QM_SOURCE_DIR");
    // getenv returns null for an unset variable and a std::string must not be built from null, so
    // the fallback to the working directory is chosen first.
    std::ifstream in(std::string(dir != nullptr ? dir : ".") +
                     "/tests/app/freeform/document/full_project.json");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Lists the always-written keys in the writer's order. Some unset values appear as null, such as
// activeMouzaPlotId, while others, such as view and inputUnit, are left out entirely. A new
// always-written key has to be added here at its own position.
const char* kEmptyWritten =
    R"({"schemaVersion":8,"projectId":"","activeRootPlotId":"root-1","mapDocuments":[],"mouzaPlots":[],)"
    R"("selectedMouzaPlotIds":[],"activeMouzaPlotId":null,"drawingSourceMode":null,"mainPlotDagNumber":"",)"
    R"("points":[],"exactPoints":[],"curves":{},"inputs":{},"subPlots":[],"customTexts":[],)"
    R"("mainEdgeLabelStyles":{},"dimensions":[],"cadLines":[],"cadBoundaries":[],"dismissedGapWarnings":[],)"
    R"("diagonalEntryMode":null,"manualDiagonalIds":[],"autoDistribution":null})";

TEST(ProjectDocument, EmptyObjectAndNonObjectsGiveEveryDefault) {
    // A root that is not an object is read like an empty object and does not throw.
    for (const char* input : {"{}", "[]", "null", "\"text\"", "12"}) {
        const auto d = readProjectDocument(Json::parse(input));
        EXPECT_EQ(d.schemaVersion, 8);
        EXPECT_FALSE(d.view.has_value());
        EXPECT_FALSE(d.areaDisplay.has_value());
        EXPECT_EQ(written(d), kEmptyWritten) << input;
    }
}

TEST(ProjectDocument, FullDocumentRoundTripsToTheSameText) {
    // Parsing and encoding once evens out the fixture's own whitespace, so the comparison rests on
    // keys, their order and values.
    const std::string canonical = encodeJsonText(Json::parse(fixtureText()), 2);
    ASSERT_GT(canonical.size(), 1000u) << "fixture not found";
    EXPECT_EQ(encodeJsonText(projectDocumentToJson(readProjectDocument(Json::parse(canonical))), 2),
              canonical);

    // Opening it the way files are opened changes nothing either.
    auto ids = fixedIds();
    // The decoder is handed a generator, so equal text also shows that it put no new ids into this
    // document.
    const auto decoded = decodeProjectDocument(Json::parse(canonical), ids);
    ASSERT_TRUE(decoded.document.has_value()) << decoded.error.value_or("");
    EXPECT_EQ(encodeJsonText(projectDocumentToJson(*decoded.document), 2), canonical);

    // And the undo copy is independent and equal.
    auto copy = decoded.document->copy();
    EXPECT_EQ(written(copy), written(*decoded.document));
    // The edits reach a plain field, unknown keys inside a sub-plot and nested JSON in the
    // document's own unknown keys; storage shared at any of these depths would show in the last
    // comparison. std::get throws unless the fixture's first sub-plot is a SubPlotRecord.
    copy.points[0].x = 99;
    std::get<SubPlotRecord>(copy.subPlots[0]).unknownKeys["shareNote"] = "changed";
    copy.unknownKeys["surveyPoints"][0]["name"] = "BM2";
    EXPECT_EQ(encodeJsonText(projectDocumentToJson(*decoded.document), 2), canonical);
}

TEST(ProjectDocument, SchemaVersionReadsIntegralValuesOnly) {
    struct Case {
        const char* input;
        std::int64_t version;
    };
    // 7.0 counts as the integer 7, while 7.5 and the text "7" fall back to 8. A lower version such
    // as 3 is kept, not raised to 8.
    for (const auto& c : std::vector<Case>{{R"({"schemaVersion": 7.0})", 7},
                                           {R"({"schemaVersion": 7.5})", 8},
                                           {R"({"schemaVersion": "7"})", 8},
                                           {R"({"schemaVersion": 3})", 3}}) {
        const auto d = readProjectDocument(Json::parse(c.input));
        EXPECT_EQ(d.schemaVersion, c.version) << c.input;
        // A value as read is carried along but never written over the always-written key.
        EXPECT_EQ(projectDocumentToJson(d)["schemaVersion"], Json(c.version)) << c.input;
    }
}

TEST(ProjectDocument, InputsKeepNumbersApartFromOtherValues) {
    const auto d = readProjectDocument(
        Json::parse(R"({"inputs": {"a": "৫", "side_0": 12, "b": null, "side_1": 1.5}})"));
    // Only side_0 and side_1 count: the Bengali digit in "a" is text and is not converted, and
    // null is not a number.
    ASSERT_EQ(d.numericInputs.size(), 2u);
    EXPECT_EQ(d.numericInputs.at("side_0"), 12.0);
    // Numbers are written first and as doubles, so 12 becomes 12.0; the rest follow in source
    // order, which moves "a" from first place to third.
    EXPECT_EQ(projectDocumentToJson(d)["inputs"].dump(),
              R"({"side_0":12.0,"side_1":1.5,"a":"৫","b":null})");

    // A number set in code wins over a carried-along value of the same key.
    auto edited = d;
    edited.numericInputs["a"] = 3;
    EXPECT_EQ(projectDocumentToJson(edited)["inputs"].dump(),
              R"({"side_0":12.0,"side_1":1.5,"a":3.0,"b":null})");
}

TEST(ProjectDocument, MistypedOptionalKeysTravelAsUnknownKeys) {
    // A value of the wrong type leaves its field empty but is still written back as it was, so
    // saving does not lose it.
    const auto d = readProjectDocument(Json::parse(
        R"({"mouzaTraceMode": "on", "later": {"x": [1]}, "view": 3, "points": {"0": {}}, "zzz": 1})"));
    EXPECT_FALSE(d.mouzaTraceMode.has_value());
    EXPECT_FALSE(d.view.has_value());
    const Json out = projectDocumentToJson(d);
    EXPECT_EQ(out["mouzaTraceMode"], "on");
    EXPECT_EQ(out["view"], 3);
    EXPECT_EQ(out["points"], Json::array());  // always written, so the carried value loses
    // Unknown keys come after every key of the writer, in source order.
    std::vector<std::string> tail;
    for (const auto& [key, value] : out.items()) tail.push_back(key);
    // "points" is missing from this tail because it keeps its place among the writer's own keys.
    EXPECT_EQ(std::vector<std::string>(tail.end() - 4, tail.end()),
              (std::vector<std::string>{"mouzaTraceMode", "later", "view", "zzz"}));
}

TEST(ProjectDocument, ExactPointsKeepEmptySlotsAndWriteOnlyCoordinates) {
    const auto d = readProjectDocument(
        Json::parse(R"({"exactPoints": [null, {"x": 1, "y": 2, "id": "v"}, 5]})"));
    // Of three entries the null stays as an empty slot, so the point after it keeps index 1, and
    // the 5 is dropped.
    ASSERT_EQ(d.exactPoints.size(), 2u);
    EXPECT_FALSE(d.exactPoints[0].has_value());
    EXPECT_EQ(projectDocumentToJson(d)["exactPoints"].dump(), R"([null,{"x":1.0,"y":2.0}])");
}

TEST(ProjectDocument, AutoDistributionIsKeptAsPlainJson) {
    const auto d =
        readProjectDocument(Json::parse(R"({"autoDistribution": {"b": 1, "a": [2.5, null]}})"));
    // Key order and the integer 1 survive, unlike inputs, where numbers turn into doubles. The
    // array below is not an object and is written as null.
    EXPECT_EQ(projectDocumentToJson(d)["autoDistribution"].dump(), R"({"b":1,"a":[2.5,null]})");
    const auto list = readProjectDocument(Json::parse(R"({"autoDistribution": [1]})"));
    EXPECT_EQ(projectDocumentToJson(list)["autoDistribution"], Json(nullptr));
}

TEST(ProjectDocument, DisplaySettingsTakeOnlyTextUnits) {
    const auto d = readProjectDocument(Json::parse(
        R"({"areaDisplay": {"mainAreaUnits": ["katha", 2, "sqft"], "dimensionOnlyView": 1}})"));
    ASSERT_TRUE(d.areaDisplay.has_value());
    // The 2 is dropped and the remaining units keep their order. dimensionOnlyView comes back as
    // 1, not true.
    EXPECT_EQ(*d.areaDisplay->mainAreaUnits, (std::vector<std::string>{"katha", "sqft"}));
    EXPECT_EQ(projectDocumentToJson(d)["areaDisplay"].dump(),
              R"({"mainAreaUnits":["katha","sqft"],"dimensionOnlyView":1})");
}

TEST(ProjectDocument, NewDocumentIsBlankWithItsStartingState) {
    auto ids = fixedIds();
    const auto d = newProjectDocument(ids);
    EXPECT_EQ(d.projectId.rfind("project-", 0), 0u);
    // Eight characters of "project-" and the 36 of a UUID in text form.
    EXPECT_EQ(d.projectId.size(), 8u + 36u);
    const Json out = projectDocumentToJson(d);
    EXPECT_EQ(out["view"].dump(),
              R"({"zoom":1.0,"panX":0.0,"panY":0.0,"annotationReferenceZoom":1.0})");
    EXPECT_EQ(out["polylineCommandActive"], true);
    EXPECT_EQ(out["inputUnit"], "ftin");
    EXPECT_EQ(out["currentTriangulationIndex"], 0);
    EXPECT_EQ(out["measurementMethod"], "diagonal");
    EXPECT_EQ(out["manualDiagonalConfirmed"], false);
    EXPECT_EQ(out["workflowState"], "DRAWING");
    EXPECT_EQ(out["drawingMode"], "draw");
    EXPECT_EQ(out["drawingSourceMode"], nullptr);
    EXPECT_FALSE(d.hasWork());
    auto other = fixedIds();
    // Using up one id moves this generator on; without it both would start alike and the project
    // ids could not be expected to differ.
    other.uuid();
    EXPECT_NE(newProjectDocument(other).projectId, d.projectId);
}

TEST(ProjectDocument, NormaliseRepairsIdsCurvesUnitAndRoot) {
    auto d = readProjectDocument(Json::parse(
        R"({"points": [{"x": 0, "y": 0}, {"x": 1, "y": 0, "id": ""}, {"x": 1, "y": 1, "id": "keep"}],
            "curves": {"0": {"type": "wave", "t": 1.5}, "1": {"type": "parabolic", "t": 0.2}},
            "inputUnit": "", "activeRootPlotId": ""})"));
    auto ids = fixedIds();
    // Reading alone leaves ids missing; this separate step fills them in. The three points cover a
    // missing id, an empty one and one that must stay.
    d.normalise(ids);
    ASSERT_TRUE(d.points[0].id.has_value());
    // VTX_ + epoch milliseconds in base 36 + _ + six base-36 characters.
    EXPECT_EQ(d.points[0].id->substr(0, 13), "VTX_loyw3v28_");
    EXPECT_EQ(d.points[0].id->size(), 19u);
    // Both ids carry the same fixed time, so only the last six characters can tell them apart.
    EXPECT_NE(*d.points[0].id, *d.points[1].id);
    EXPECT_EQ(d.points[2].id, "keep");
    // The unknown type "wave" becomes an arc, and its t of 1.5 becomes 0.5 instead of being
    // clamped to 1. The valid second curve is unchanged.
    EXPECT_EQ(d.curves[0].second.type, "arc");
    EXPECT_EQ(d.curves[0].second.t, 0.5);
    EXPECT_EQ(d.curves[1].second.type, "parabolic");
    EXPECT_EQ(d.curves[1].second.t, 0.2);
    EXPECT_EQ(d.inputUnit, "ftin");
    EXPECT_EQ(d.activeRootPlotId, "root-1");
}

TEST(ProjectDocument, HasWorkCountsDrawingButNotAnnotationsAlone) {
    const auto annotations = readProjectDocument(Json::parse(
        R"({"cadLines": [{"id": "L"}], "dimensions": [{}], "customTexts": [{"text": "x"}]})"));
    EXPECT_FALSE(annotations.hasWork());
    for (const char* key :
         {"points", "exactPoints", "cadBoundaries", "mouzaPlots", "subPlots", "mapDocuments"}) {
        // One empty object in a single list is enough to count as work, even without coordinates.
        Json source = Json::object();
        source[key] = Json::array({Json::object()});
        EXPECT_TRUE(readProjectDocument(source).hasWork()) << key;
    }
}

TEST(DrawingOnlyCopy, StripsMapDataAndMarksTheCopy) {
    const Json written = Json::parse(
        R"({"mapDocuments": [{"id": "m1"}, {"id": "m2"}], "mouzaPlots": [{"id": "a", "mapDocumentId": "m1", "k": 1}, 7],
            "points": [{"x": 1, "y": 2}]})");
    // Plot "a" loses its mapDocumentId because the layers are gone, but keeps "k". The 7 becomes
    // an empty object, so the plots after it would keep their positions.
    const Json copy = drawingOnlyCopy(written);
    EXPECT_EQ(
        copy.dump(),
        R"({"mapDocuments":[],"mouzaPlots":[{"id":"a","k":1},{}],"points":[{"x":1,"y":2}],"storageMode":"drawing-only"})");
    EXPECT_EQ(written["mapDocuments"].size(), 2u);  // the input is untouched
    EXPECT_EQ(drawingOnlyCopy(Json::parse(R"({"mouzaPlots": 3})"))["mouzaPlots"], Json::array());
}

TEST(AutosaveCopy, KeepsTheLayersWhoseFileTheStoreHolds) {
    const Json written = Json::parse(
        R"({"mapDocuments": [{"id": "m1", "storageRef": {"kind": "file", "key": "map-source:m1"}},
                             {"id": "m2", "storageRef": null}, {"id": "m3"}, 4],
            "mouzaPlots": [{"id": "a", "mapDocumentId": "m1"}, {"id": "b", "mapDocumentId": "m2"}, 7],
            "points": []})");
    // Only m1 has a storageRef object; a null one, a missing one and the non-object 4 all drop the
    // layer. Plot "b" pointed at the dropped m2 and so loses its link, while "a" keeps its own.
    const Json copy = autosaveCopy(written);
    EXPECT_EQ(
        copy.dump(),
        R"({"mapDocuments":[{"id":"m1","storageRef":{"kind":"file","key":"map-source:m1"}}],"mouzaPlots":[{"id":"a","mapDocumentId":"m1"},{"id":"b"},{}],"points":[],"storageMode":"drawing-only"})");
    // Without a stored layer it is the drawing-only copy.
    const Json plain = Json::parse(R"({"mapDocuments": [{"id": "m3"}], "mouzaPlots": 3})");
    EXPECT_EQ(autosaveCopy(plain), drawingOnlyCopy(plain));
    EXPECT_EQ(autosaveCopy(Json::array()), drawingOnlyCopy(Json::array()));
}

TEST(CaptureViewAndPhase, StoresViewAndPhaseAndDropsExt) {
    auto d = readProjectDocument(
        Json::parse(R"({"view": {"zoom": 2, "old": 1}, "ext": {"a": 1}, "keep": 1})"));
    // The view is replaced as a whole: neither "old" from the loaded view nor "stray" from the new
    // one is written.
    captureViewAndPhase(d, ViewState{3, -1, 2, 1.5, Json::parse(R"({"stray": 1})")},
                        FreeformWorkflow::calculating);
    const Json out = projectDocumentToJson(d);
    EXPECT_EQ(out["view"].dump(),
              R"({"zoom":3.0,"panX":-1.0,"panY":2.0,"annotationReferenceZoom":1.5})");
    EXPECT_EQ(out["workflowState"], "INPUTTING");
    EXPECT_FALSE(out.contains("ext"));
    EXPECT_EQ(out["keep"], 1);

    // Six phases share four stored texts: start is stored like drawing, and calculating like
    // inputting, so the stored text alone cannot tell those pairs apart.
    const std::vector<std::pair<FreeformWorkflow, const char*>> phases = {
        {FreeformWorkflow::start, "DRAWING"},       {FreeformWorkflow::drawing, "DRAWING"},
        {FreeformWorkflow::inputting, "INPUTTING"}, {FreeformWorkflow::calculating, "INPUTTING"},
        {FreeformWorkflow::result, "RESULT"},       {FreeformWorkflow::partition, "PARTITION"}};
    for (const auto& [phase, stored] : phases) EXPECT_EQ(storedWorkflowState(phase), stored);
}

}  // namespace
}  // namespace quillmark::freeform
