/*
 * Checks how stored project JSON is turned into a document or refused. Migration raises older data
 * to schema 8 and fills in missing ids, validation lists errors and warnings with their paths, and
 * decoding answers either a document or one of two user messages. readProjectDocument is the
 * lenient reader that can also be called without the checks. Migration, decoding and the map
 * rebuild draw new ids from a generator passed in by the caller, so the tests hand them one with
 * fixed inputs.
 */
#include "freeform/document/project_decoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "shell/common/json_text.h"

namespace quillmark::freeform {
namespace {

// Both the number and the value returned by the callback are constant, so nothing fed into the
// generator varies from run to run. Tests that compare whole outputs take a new generator for each
// call, since ids already drawn would otherwise shift the following ones.
IdGenerator fixedIds() {
    return IdGenerator(7, [] { return std::int64_t{1'700'000'000'000'000}; });
}

// The lower-case form of a random (version 4) UUID: the third group starts with 4 and the fourth
// with 8, 9, a or b. It is used with regex_match, which must fit the whole string, so trailing
// characters fail.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

TEST(DecodeProjectDocument, RefusesWithTheTwoMessages) {
    struct Case {
        const char* input;
        const char* message;
    };
    // The cases below keep only c_str() pointers into these two strings, so both must outlive the
    // table.
    const std::string tooNew = "Project version এই app-এ খোলা যাচ্ছে না।";
    const std::string invalid = "প্রজেক্ট ডেটা সঠিক নয়।";
    // The first message covers more than a version above 8: input that is not an object at all
    // gets it too, and a version given as the text "9" counts as 9. The second stands for data of
    // an accepted version whose structure is wrong, such as a missing point array, a null vertex
    // or a sub-plot without points.
    const std::vector<Case> cases = {
        {"[]", tooNew.c_str()},
        {"\"project\"", tooNew.c_str()},
        {"null", tooNew.c_str()},
        {R"({"schemaVersion": 9, "points": [], "exactPoints": []})", tooNew.c_str()},
        {R"({"schemaVersion": "9", "points": [], "exactPoints": []})", tooNew.c_str()},
        {R"({"points": []})", invalid.c_str()},
        {R"({"exactPoints": []})", invalid.c_str()},
        {R"({"points": [null], "exactPoints": []})", invalid.c_str()},
        {R"({"points": [], "exactPoints": [], "subPlots": {}})", invalid.c_str()},
        {R"({"points": [], "exactPoints": [], "subPlots": [{"id": "P1"}]})", invalid.c_str()},
    };
    for (const auto& c : cases) {
        auto ids = fixedIds();
        const auto result = decodeProjectDocument(Json::parse(c.input), ids);
        EXPECT_FALSE(result.document.has_value()) << c.input;
        EXPECT_EQ(result.error, std::string(c.message)) << c.input;
    }
}

// Inputs that must open despite their form. Coordinates may be numeric text or a one-element
// array, an exact point may be null, and a sub-plot of two points is only worth a warning. A
// mapDocuments value of 5 opens as well, although validateFreeformProject called on its own
// reports a non-array there.
TEST(DecodeProjectDocument, AcceptsOlderAndLooseDocuments) {
    for (
        const char* input :
        {R"({"points": [], "exactPoints": []})",
         R"({"schemaVersion": 1, "points": [{"x": "12.5", "y": [3]}], "exactPoints": [null]})",
         R"({"schemaVersion": 4.5, "points": [], "exactPoints": [], "subPlots": null})",
         R"({"schemaVersion": "8", "points": [], "exactPoints": [], "mapDocuments": 5})",
         R"({"schemaVersion": 7, "points": [], "exactPoints": [], "subPlots": [{"points": [{"x": 1, "y": 1}, {"x": 2, "y": 2}]}]})"}) {
        auto ids = fixedIds();
        const auto result = decodeProjectDocument(Json::parse(input), ids);
        ASSERT_TRUE(result.document.has_value()) << input << ": " << result.error.value_or("");
        EXPECT_FALSE(result.error.has_value());
        // Whatever version the input named, the document carries the current one.
        EXPECT_EQ(result.document->schemaVersion, 8);
        EXPECT_EQ(result.document->inputUnit, "ftin");
        // The point in the second input has no id, so decoding must have supplied it.
        for (const auto& p : result.document->points) EXPECT_TRUE(p.id.has_value());
    }
}

TEST(MigrateFreeformProject, VersionFoundAndSchemaTooNew) {
    struct Case {
        const char* input;
        bool ok;
        // The version read from the input, before migration. A missing, fractional or non-numeric
        // one counts as 1 (2.5 and "abc" both give 1), while 6.0, "7" and [8] are read as 6, 7 and
        // 8. There is no lower bound: -3 is reported unchanged and still migrates.
        std::int64_t from;
    };
    for (const auto& c : std::vector<Case>{{"{}", true, 1},
                                           {R"({"schemaVersion": 2.5})", true, 1},
                                           {R"({"schemaVersion": "abc"})", true, 1},
                                           {R"({"schemaVersion": 1})", true, 1},
                                           {R"({"schemaVersion": 5})", true, 5},
                                           {R"({"schemaVersion": 6.0})", true, 6},
                                           {R"({"schemaVersion": "7"})", true, 7},
                                           {R"({"schemaVersion": [8]})", true, 8},
                                           {R"({"schemaVersion": -3})", true, -3}}) {
        auto ids = fixedIds();
        const auto m = migrateFreeformProject(Json::parse(c.input), ids);
        ASSERT_EQ(m.ok, c.ok) << c.input;
        EXPECT_EQ(m.fromVersion, c.from) << c.input;
        EXPECT_EQ(m.toVersion, 8);
        EXPECT_EQ(m.migrated["schemaVersion"], 8);
        // Falling back to version 1 is silent; no issue is recorded for an unreadable version.
        EXPECT_TRUE(m.issues.empty());
    }
    auto ids = fixedIds();
    const auto tooNew = migrateFreeformProject(Json::parse(R"({"schemaVersion": 9})"), ids);
    EXPECT_FALSE(tooNew.ok);
    ASSERT_EQ(tooNew.issues.size(), 1u);
    EXPECT_EQ(tooNew.issues[0].toString(),
              "SchemaIssue(SCHEMA_TOO_NEW: Project schema 9 is newer than supported schema 8.)");
    // The reason for a non-object has its own code here, whereas the decoder shows the user the
    // same message as for a version that is too new.
    const auto notObject = migrateFreeformProject(Json::array(), ids);
    ASSERT_EQ(notObject.issues.size(), 1u);
    EXPECT_EQ(notObject.issues[0].toString(),
              "SchemaIssue(PROJECT_NOT_OBJECT: Project data must be an object.)");
}

TEST(MigrateFreeformProject, FillsIdsInPlaceAndNeverTouchesTheInput) {
    auto ids = fixedIds();
    const Json input = Json::parse(
        R"({"a": 1, "activeRootPlotId": "", "schemaVersion": 3, "mapDocuments": [{"name": 5}]})");
    // The text is taken before the call, so any change to the caller's JSON, even in key order,
    // would show up in the comparison.
    const std::string before = input.dump();
    const auto m = migrateFreeformProject(input, ids);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(input.dump(), before);
    std::vector<std::string> keys;
    // Relies on an object type that iterates in insertion order. With sorted keys mapDocuments
    // would come before projectId and schemaVersion, and the check on places would mean nothing.
    for (const auto& [key, value] : m.migrated.items()) keys.push_back(key);
    // Existing keys keep their place; missing ones are appended.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "activeRootPlotId", "schemaVersion",
                                              "mapDocuments", "projectId"}));
    EXPECT_EQ(m.migrated["activeRootPlotId"], "root-1");
    const std::string projectId = m.migrated["projectId"];
    // The prefix "project-" is 8 characters long, so the UUID starts at index 8.
    EXPECT_EQ(projectId.substr(0, 8), "project-");
    EXPECT_TRUE(std::regex_match(projectId.substr(8), kUuid));

    // An id that the project already has is kept, so migrating again does not give it a new
    // identity.
    const auto kept = migrateFreeformProject(Json::parse(R"({"projectId": "project-mine"})"), ids);
    EXPECT_EQ(kept.migrated["projectId"], "project-mine");
}

TEST(MigrateFreeformProject, RebuildsMapDocumentsWithExactlyTwelveKeys) {
    auto ids = fixedIds();
    // The name is not text and gives way to the default, and the unknown key "extra" is dropped,
    // because the map is built anew from a fixed set of keys.
    const Json bare = rebuildMapDocument(Json::parse(R"({"name": 5, "extra": true})"), ids);
    const std::string id = bare["id"];
    EXPECT_EQ(id.substr(0, 4), "map-");
    EXPECT_TRUE(std::regex_match(id.substr(4), kUuid));
    // The id is generated, so it is taken out and the other eleven keys are compared as text. That
    // pins their order as well as their values.
    Json rest = bare;
    rest.erase("id");
    EXPECT_EQ(
        encodeJsonText(rest),
        R"({"name":"Imported map","mediaType":"","pageIndex":0,"visible":true,"locked":true,"opacity":1,)"
        R"("placement":null,"calibration":null,"sourceMeta":{},"renderMeta":{},"storageRef":null})");

    // One input, the key to look at and the value it must have after the rebuild. Other keys in
    // the input are not checked by that row, apart from the total of twelve.
    struct Case {
        const char* input;
        const char* key;
        Json expected;
    };
    // Opacity is clamped to 0..1: "150" gives 1, -2 gives 0, and unreadable text gives the default
    // 1. A page index must be a whole number of at least 0 and not text, so -1, 1.5 and "2" give
    // 0. A placement needs four readable numbers or it becomes null as a whole; a width of 0 is
    // raised to 1e-7, "provisional" defaults to true, and the extra "z" is dropped.
    const std::vector<Case> cases = {
        {R"({"opacity": "150"})", "opacity", 1.0},
        {R"({"opacity": -2})", "opacity", 0.0},
        {R"({"opacity": "0.25"})", "opacity", 0.25},
        {R"({"opacity": "x"})", "opacity", 1.0},
        {R"({"pageIndex": 3.0})", "pageIndex", 3},
        {R"({"pageIndex": -1})", "pageIndex", 0},
        {R"({"pageIndex": 1.5})", "pageIndex", 0},
        {R"({"pageIndex": "2"})", "pageIndex", 0},
        {R"({"visible": false, "locked": 0})", "visible", false},
        {R"({"visible": "false", "locked": false})", "locked", false},
        {R"({"visible": null})", "visible", true},
        {R"({"name": ""})", "name", ""},
        {R"({"id": ""})", "name", "Imported map"},
        {R"({"calibration": [1], "sourceMeta": "x"})", "calibration", Json::array({1})},
        {R"({"sourceMeta": "x"})", "sourceMeta", Json::object()},
        {R"({"storageRef": {"k": 1}})", "storageRef", Json::parse(R"({"k":1})")},
        {R"({"placement": {"x": "1", "y": 2, "width": 0, "height": 5, "z": 9}})", "placement",
         Json::parse(R"({"x":1.0,"y":2.0,"width":1e-7,"height":5.0,"provisional":true})")},
        {R"({"placement": {"x": 1, "y": 2, "width": 3, "height": 4, "provisional": false}})",
         "placement",
         Json::parse(R"({"x":1.0,"y":2.0,"width":3.0,"height":4.0,"provisional":false})")},
        {R"({"placement": {"x": 1, "y": 2, "width": "abc", "height": 4}})", "placement", nullptr},
        {R"({"placement": {"x": 1, "y": 2, "width": 3}})", "placement", nullptr},
    };
    for (const auto& c : cases) {
        const Json map = rebuildMapDocument(Json::parse(c.input), ids);
        EXPECT_EQ(map.size(), 12u) << c.input;
        EXPECT_EQ(map[c.key], c.expected) << c.input;
    }
    EXPECT_EQ(rebuildMapDocument(Json::parse(R"({"id": "m7"})"), ids)["id"], "m7");
    // Something that is not an object does not fail; it yields a complete map with the same twelve
    // keys.
    EXPECT_EQ(rebuildMapDocument(Json(4), ids).size(), 12u);
}

TEST(ValidateFreeformProject, FindsErrorsAndWarningsWithTheirPaths) {
    // Each entry probes one rule. "12.5" and [1] pass as coordinates, but "abc", a missing y and
    // the text "Infinity" do not. Null is an error in points yet allowed in exactPoints, where
    // only the 5 is reported.
    const auto result = validateFreeformProject(Json::parse(
        R"({"points": [{"x": "12.5", "y": [1]}, null, {"x": "abc", "y": 1}, {"x": 1}],
            "exactPoints": [null, 5],
            "mapDocuments": "none",
            "subPlots": [{"points": [{"x": 1, "y": 1}, {"x": 2, "y": 2}]}, {"points": []}, {"id": "P3"}, 7,
                         {"isRoad": true, "points": [{"x": 1, "y": "Infinity"}, {"x": 0, "y": 0}, {"x": 1, "y": 0}]}]})"));
    std::vector<std::string> errors;
    for (const auto& e : result.errors) errors.push_back(e.toString());
    // The order is fixed by the validator and not by the input: map documents come first, then
    // points, exactPoints and sub-plots. All faults are collected instead of stopping at the
    // first.
    EXPECT_EQ(
        errors,
        (std::vector<std::string>{
            "SchemaIssue(INVALID_MAP_DOCUMENTS @mapDocuments: mapDocuments must be an array.)",
            "SchemaIssue(INVALID_POINT @points[1]: Point coordinates must be finite numbers.)",
            "SchemaIssue(INVALID_POINT @points[2]: Point coordinates must be finite numbers.)",
            "SchemaIssue(INVALID_POINT @points[3]: Point coordinates must be finite numbers.)",
            "SchemaIssue(INVALID_POINT @exactPoints[1]: Point coordinates must be finite numbers.)",
            "SchemaIssue(INVALID_SUBPLOT @subPlots[2]: Each sub-plot must contain a points array.)",
            "SchemaIssue(INVALID_SUBPLOT @subPlots[3]: Each sub-plot must contain a points array.)",
            "SchemaIssue(INVALID_POINT @subPlots[4].points[0]: Point coordinates must be finite "
            "numbers.)",
        }));
    // Only the sub-plot with two points is called short. The one with an empty array at index 1
    // gives neither a warning nor an error.
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(
        result.warnings[0].toString(),
        "SchemaIssue(SHORT_SUBPLOT @subPlots[0]: Sub-plot contains fewer than three points.)");
    // One error is enough to make the result invalid; the last check of the next test shows a
    // result without errors passing.
    EXPECT_FALSE(result.isValid());
}

TEST(ValidateFreeformProject, MissingArraysAndNonObjects) {
    // A wrong type and an absent key are treated alike: points is an object and exactPoints is
    // missing, and both give MISSING_POINT_ARRAY. The absent mapDocuments is not an error, hence
    // three errors and not four.
    const auto missing = validateFreeformProject(Json::parse(R"({"points": {}, "subPlots": 3})"));
    ASSERT_EQ(missing.errors.size(), 3u);
    EXPECT_EQ(
        encodeJsonText(missing.errors[0].toJson()),
        R"({"code":"MISSING_POINT_ARRAY","path":"points","message":"points must be an array."})");
    EXPECT_EQ(missing.errors[1].toString(),
              "SchemaIssue(MISSING_POINT_ARRAY @exactPoints: exactPoints must be an array.)");
    EXPECT_EQ(missing.errors[2].toString(),
              "SchemaIssue(INVALID_SUBPLOTS @subPlots: subPlots must be an array.)");

    const auto notObject = validateFreeformProject(Json::parse("[1]"));
    // Validation stops here, as there are no fields to look into. The issue has no path, and its
    // JSON leaves the key out instead of writing null.
    ASSERT_EQ(notObject.errors.size(), 1u);
    EXPECT_EQ(encodeJsonText(notObject.errors[0].toJson()),
              R"({"code":"PROJECT_NOT_OBJECT","message":"Project data must be an object."})");
    EXPECT_TRUE(notObject.warnings.empty());

    EXPECT_TRUE(validateFreeformProject(
                    Json::parse(R"({"points": [], "exactPoints": [], "subPlots": null})"))
                    .isValid());
}

// The path takes part in the comparison, so the same fault at two places makes two different
// issues, and no path differs from any given path.
TEST(SchemaIssue, EqualityComparesCodeMessageAndPath) {
    const SchemaIssue a{"C", "m", std::nullopt};
    EXPECT_EQ(a, (SchemaIssue{"C", "m", std::nullopt}));
    EXPECT_NE(a, (SchemaIssue{"C", "m", "p"}));
    EXPECT_NE(a, (SchemaIssue{"C", "n", std::nullopt}));
}

TEST(DecodeProjectDocument, EveryOlderSchemaVersionGoesThroughTheSameSteps) {
    std::string expected;
    // Only the version number changes between passes, so a difference in the output could come
    // only from a step that depends on it. The first pass sets the expected text and the other
    // seven are held to it.
    for (int version = 1; version <= 8; ++version) {
        Json doc = Json::parse(
            R"({"projectId": "project-x", "points": [{"x": 1, "y": 2, "id": "a"}], "exactPoints": [],
                "mapDocuments": [{"id": "m", "name": "n", "old": 1}]})");
        doc["schemaVersion"] = version;
        auto ids = fixedIds();
        const auto m = migrateFreeformProject(doc, ids);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.fromVersion, version);
        // Migration above has already used its generator, so decoding gets a new one and starts
        // from the same state in each pass.
        auto decodeIds = fixedIds();
        const auto result = decodeProjectDocument(doc, decodeIds);
        ASSERT_TRUE(result.document.has_value()) << version;
        const std::string text = encodeJsonText(projectDocumentToJson(*result.document));
        if (expected.empty()) expected = text;
        EXPECT_EQ(text, expected) << version;
    }
    EXPECT_NE(expected.find(R"("schemaVersion":8,)"), std::string::npos);
    // The unknown key inside the map document does not survive, since maps are rebuilt during
    // migration.
    EXPECT_EQ(expected.find(R"("old")"), std::string::npos);
}

TEST(DecodeProjectDocument, NonFiniteNumbersBuiltInCodeAreTolerated) {
    const double inf = std::numeric_limits<double>::infinity();
    Json doc = Json::object();
    // JSON text cannot express infinity or NaN, so such values can only come from a document
    // assembled in code.
    doc["points"] = Json::array({Json{{"x", inf}, {"y", std::nan("")}}});
    doc["exactPoints"] = Json::array();
    // The validator refuses a non-finite vertex; the plain reader turns it into 0.
    auto ids = fixedIds();
    EXPECT_EQ(decodeProjectDocument(doc, ids).error, std::string("প্রজেক্ট ডেটা সঠিক নয়।"));
    doc["inputs"] = Json{{"side_0", std::nan("")}, {"side_1", 4}};
    doc["view"] = Json{{"zoom", inf}, {"panX", 2}};
    // The reader is called directly, without the validation that refused this document above, and
    // so it has to cope with the bad numbers itself.
    const auto d = readProjectDocument(doc);
    EXPECT_EQ(d.points[0].x, 0);
    EXPECT_EQ(d.points[0].y, 0);
    // The NaN for side_0 is kept out of the measurements, which leaves only side_1.
    EXPECT_EQ(d.numericInputs.size(), 1u);
    // The infinite zoom falls back to 1, while the valid panX beside it is kept; one bad number
    // does not discard the whole view.
    EXPECT_EQ(d.view->zoom, 1);
    EXPECT_EQ(d.view->panX, 2);
    // A NaN that is not a measurement travels along and is written as null.
    EXPECT_EQ(encodeJsonText(projectDocumentToJson(d)["inputs"]), R"({"side_1":4,"side_0":null})");
}

TEST(DecodeProjectDocument, RefusesAbsurdNestingInsteadOfExhaustingTheStack) {
    // Deep enough that a function calling itself once per level would be likely to run out of
    // stack. The depth must therefore be checked before any recursive walk over the document, and
    // the answer is the ordinary message for invalid data.
    const int depth = 200000;
    const std::string text = R"({"points":[],"exactPoints":[],"deep":)" + std::string(depth, '[') +
                             std::string(depth, ']') + "}";
    auto ids = fixedIds();
    const auto result = decodeProjectDocument(Json::parse(text), ids);
    EXPECT_EQ(result.error, std::string("প্রজেক্ট ডেটা সঠিক নয়।"));

    // The limit counts the document itself as the first level.
    Json nested = Json::array();
    // Three wraps around the first empty array make four levels. The limit is inclusive: four
    // levels do not exceed 4 but do exceed 3, and a plain number has no level at all.
    for (int i = 1; i < 4; ++i) nested = Json::array({nested});
    EXPECT_FALSE(jsonNestingExceeds(nested, 4));
    EXPECT_TRUE(jsonNestingExceeds(nested, 3));
    EXPECT_FALSE(jsonNestingExceeds(Json(5), 0));

    // Deep but sane nesting in carried-along data still opens.
    Json doc = Json::parse(R"({"points": [], "exactPoints": []})");
    Json chain = Json::object();
    // One hundred wraps around an empty object give 101 levels, and the document itself adds one
    // more. The decoder's limit must stay above that.
    for (int i = 0; i < 100; ++i) chain = Json{{"k", chain}};
    doc["extra"] = chain;
    auto more = fixedIds();
    EXPECT_TRUE(decodeProjectDocument(doc, more).document.has_value());
}

TEST(DecodeProjectDocument, HugeDocumentsDecode) {
    Json doc = Json::object();
    doc["points"] = Json::array();
    doc["exactPoints"] = Json::array();
    // The points carry no ids, so decoding has to create one for each. Every third exact point,
    // starting with index 0, is null, which makes 16667 of them.
    for (int i = 0; i < 50000; ++i) {
        doc["points"].push_back(Json{{"x", i}, {"y", i * 0.5}});
        doc["exactPoints"].push_back(i % 3 == 0 ? Json(nullptr) : Json{{"x", i}, {"y", 0}});
    }
    auto ids = fixedIds();
    const auto result = decodeProjectDocument(doc, ids);
    ASSERT_TRUE(result.document.has_value());
    EXPECT_EQ(result.document->points.size(), 50000u);
    // Null entries are kept and not skipped, so the count stays at 50000 and each exact point
    // keeps the index of its point.
    EXPECT_EQ(result.document->exactPoints.size(), 50000u);
}

}  // namespace
}  // namespace quillmark::freeform
