// The sheet project document: JSON written with its key order, read back with its defaults,
// limits and format messages, for both tools.
#include "tools/sheet_common/sheet_project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sheet_fixtures.h"
#include "shell/common/json_text.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {
namespace {

using namespace testing_fixtures;

// items() walks the object in its stored order. The key lists compared below are not alphabetical,
// so they match only if Json keeps insertion order through parsing; a sorting object type would
// fail every one of them.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

Json parse(const std::string& text) {
    return Json::parse(text);
}

// Only a "keep" mask crops; strokes and polygons erase.
TEST(SheetMaskKinds, OnlyKeepMasksCrop) {
    // "Keep" with a capital is in the list to show that the kind is matched case-sensitively.
    for (const auto& [kind, keep] : std::vector<std::pair<std::string, bool>>{
             {"keep", true}, {"stroke", false}, {"polygon", false}, {"Keep", false}}) {
        SheetMask mask;
        mask.kind = kind;
        EXPECT_EQ(mask.isKeep(), keep) << kind;
    }
}

// A painter draws the outline and label of a sheet that has a source, is shown and is among the
// sheets it holds, whether it holds them as a set of ids or as images by id.
TEST(SheetPainterSet, ASheetMatchesWithASourceShownAndHeld) {
    // Each row expected to be false breaks exactly one of the three conditions, so a failing row
    // names the condition that stopped being checked. Id 8 is absent from both containers below.
    struct Case {
        const char* what;
        bool source;
        bool visible;
        std::int64_t id;
        bool expected;
    } cases[] = {
        {"held, shown, with a source", true, true, 7, true},
        {"hidden", true, false, 7, false},
        {"no source", false, true, 7, false},
        {"not held", true, true, 8, false},
    };
    const std::set<std::int64_t> ids = {3, 7};
    // The mapped numbers play no part in the expected results: the same id must match here and in
    // the plain set, so the lookup goes by key alone.
    const std::map<std::int64_t, int> images = {{3, 0}, {7, 1}};
    for (const Case& c : cases) {
        SheetLayer sheet;
        sheet.id = c.id;
        sheet.visible = c.visible;
        if (c.source) sheet.source = pngSource("x");
        EXPECT_EQ(sheet.matchesPainterSet(ids), c.expected) << c.what;
        EXPECT_EQ(sheet.matchesPainterSet(images), c.expected) << c.what;
    }
}

TEST(SheetProjectJson, RescalerDocumentKeepsItsKeyOrder) {
    // The project goes through its text and is parsed again, so the key order checked is the order
    // in the written file, not that of an object in memory.
    const Json doc = parse(fullRescalerProject().toJsonText());
    EXPECT_EQ(keysOf(doc),
              (std::vector<std::string>{"format", "schemaVersion", "name", "projectId", "maps",
                                        "nextId", "selectedId", "matching", "annotations", "legend",
                                        "background", "bound", "view", "compare"}));
    EXPECT_EQ(doc["format"], "quillmark-rescaler");
    // This sheet has no affine, and the key is left out instead of being written as null. "source"
    // therefore sits at index 16 here, the index that "affine" takes in the second sheet, where
    // "source" moves on to 17.
    EXPECT_EQ(keysOf(doc["maps"][0]),
              (std::vector<std::string>{"id", "group", "name", "surveyType", "color", "opacity",
                                        "cleanLevel", "recolor", "visible", "locked", "inchPerMile",
                                        "dpi", "dpiSource", "center", "rotation", "scale", "source",
                                        "masks"}));
    // The overlay has an affine and no DPI: "affine" sits between "scale" and "source".
    EXPECT_EQ(keysOf(doc["maps"][1])[16], "affine");
    // A missing DPI keeps its key with a null value, unlike a missing affine, so the two kinds of
    // absence must not be written the same way.
    EXPECT_TRUE(doc["maps"][1]["dpi"].is_null());
    EXPECT_EQ(doc["maps"][0]["dpiSource"], "default");
    EXPECT_EQ(keysOf(doc["maps"][0]["source"]),
              (std::vector<std::string>{"filename", "mime", "page", "width", "height", "bytes",
                                        "crc32", "detectedDpi"}));
    // The document records how many bytes the source has, not the bytes themselves. That is why
    // reading needs a resolver to supply them.
    EXPECT_EQ(doc["maps"][0]["source"]["bytes"], 19);
    // The first mask is written with a radius and the second without, so the key depends on the
    // mask and a reader can't count on it.
    EXPECT_EQ(keysOf(doc["maps"][0]["masks"][0]),
              (std::vector<std::string>{"kind", "points", "radius"}));
    EXPECT_EQ(keysOf(doc["maps"][0]["masks"][1]), (std::vector<std::string>{"kind", "points"}));
    EXPECT_EQ(keysOf(doc["matching"]),
              (std::vector<std::string>{"baseId", "overlayId", "basePoints", "overlayPoints",
                                        "targetOffsets", "mode", "fit"}));
    EXPECT_EQ(keysOf(doc["matching"]["fit"]),
              (std::vector<std::string>{"mode", "residuals", "rmse", "maxError", "nominalDeviation",
                                        "distortion"}));
    EXPECT_EQ(keysOf(doc["annotations"][0]),
              (std::vector<std::string>{"id", "type", "name", "text", "position", "end", "color",
                                        "background", "bold", "italic", "underline", "stroke",
                                        "locked", "visible", "size", "rotate", "opacity"}));
    EXPECT_EQ(keysOf(doc["legend"]),
              (std::vector<std::string>{"items", "position", "scale", "visible", "confirmed"}));
    // No background must be written as an explicit null. Leaving the key out would change the
    // project, because a document without the key reads back as opaque white.
    EXPECT_TRUE(doc["background"].is_null());
    EXPECT_EQ(keysOf(doc["view"]), (std::vector<std::string>{"zoom", "pan"}));
    EXPECT_EQ(keysOf(doc["compare"]), (std::vector<std::string>{"split", "splitAt"}));
    // Colours are unsigned 32-bit integers.
    EXPECT_EQ(doc["maps"][0]["color"].get<std::uint64_t>(), 0xFFEF4444u);
}

TEST(SheetProjectJson, RescalerRoundTripKeepsEveryField) {
    const SheetProject original = fullRescalerProject();
    const std::string text = original.toJsonText();
    // The resolver stands between the document and the source files: it is handed a sheet's id and
    // its source record and returns the source with its bytes.
    const SheetProject back = SheetProject::fromJson(parse(text), resolverFor(original));
    // Equal text means every written field came back; the metrics are the one thing written
    // and not read, so they are compared apart.
    SheetProject expected = original;
    // The expected copy loses its metrics before the texts are compared. With them still set, its
    // "distortion" part would differ from that of the project read back.
    expected.matching.fit->metrics.reset();
    EXPECT_EQ(back.toJsonText(), expected.toJsonText());
    EXPECT_FALSE(back.matching.fit->metrics);
    // Stops the test here if the source is missing, since the next lines dereference it.
    ASSERT_TRUE(back.maps[0].source);
    // The bytes are not part of the document, so equal text does not cover them and they need this
    // check of their own.
    EXPECT_EQ(back.maps[0].source->bytes(), original.maps[0].source->bytes());
    EXPECT_EQ(back.maps[0].source->page, 2);
    EXPECT_EQ(*back.maps[0].dpiSource, RescDpiSource::defaulted);
    EXPECT_EQ(*back.maps[1].affine, *original.maps[1].affine);
}

TEST(SheetProjectJson, SpliceDocumentKeysAndRoundTrip) {
    SpliceProject p;
    // With no project id the key is left out altogether, which is why "projectId" is missing from
    // the key list expected below.
    p.projectId.reset();
    // The second argument is the joined flag. One sheet gets false and the other true, so a reader
    // that ignored the key and used one fixed value would fail on one of them.
    SpliceSheetLayer reference(SheetLayer{}, false);
    reference.id = 1;
    reference.group = RescGroup::base;
    reference.source = pngSource("reference");
    SpliceSheetLayer moving(SheetLayer{}, true);
    moving.id = 4;
    moving.source = pdfSource("moving");
    p.maps = {reference, moving};
    // Reading raises nextId to one above the highest sheet id if it is lower. The highest id here
    // is 4, so 5 passes unchanged and the texts can be compared at the end.
    p.nextId = 5;
    SheetJoint joint;
    joint.sheetId = 4;
    // A reference point names the sheet it lies on as well as its position, while a target point
    // is a bare position. In the document this gives the keys sheet, x and y for a reference
    // point.
    joint.reference = {{1, {10, 20}}, {1, {300, 40}}};
    joint.target = {{5, 5}, {290, 30}};
    joint.offsets = {{0, 0}, {1, -1}};
    // The joint's own mode differs on purpose from the mode of its fit below, so mixing up the two
    // when writing or reading would show.
    joint.mode = RescAlignMode::rigid;
    FitReport fit;
    fit.mode = RescAlignMode::affine;
    fit.residuals = {0.1, 0.2};
    // Infinity has no JSON form, so this value has to come out as null under "distortion" in the
    // written document.
    fit.metrics = FitMetrics{std::numeric_limits<double>::infinity(), 1, true};
    joint.fit = fit;
    joint.referenceChoice = 1;
    // The map key repeats the joint's sheetId. The document holds a plain list of joints, so the
    // key has to be rebuilt from sheetId on reading, as the lookup of joint 4 below checks.
    p.joints[4] = joint;
    SheetJoint orphan;  // a joint of a sheet no longer in the project is not written
    orphan.sheetId = 99;
    p.joints[99] = orphan;
    p.overlapPreview = true;
    // A document without this key reads as true, so false shows that the stored value was really
    // read.
    p.snap = false;
    p.matching.baseId = 1;  // never read back by Map Splice

    const Json doc = parse(p.toJsonText());
    EXPECT_EQ(keysOf(doc), (std::vector<std::string>{"format", "schemaVersion", "name", "maps",
                                                     "nextId", "selectedId", "matching",
                                                     "annotations", "legend", "background", "bound",
                                                     "view", "joints", "overlapPreview", "snap"}));
    EXPECT_EQ(doc["format"], "quillmark-mapsplice");
    // "joined" comes after the keys a sheet shares with the Rescaler's format.
    EXPECT_EQ(keysOf(doc["maps"][1]).back(), "joined");
    // Two joints were put in and one comes out: joint 99 has no sheet in the project. The check is
    // fatal because the lines below index the first entry.
    ASSERT_EQ(doc["joints"].size(), 1u);
    EXPECT_EQ(keysOf(doc["joints"][0]),
              (std::vector<std::string>{"sheetId", "reference", "target", "offsets", "mode", "fit",
                                        "referenceChoice"}));
    EXPECT_EQ(keysOf(doc["joints"][0]["reference"][0]),
              (std::vector<std::string>{"sheet", "x", "y"}));
    EXPECT_TRUE(doc["joints"][0]["fit"]["distortion"]["anisotropy"].is_null());

    const SpliceProject back = SpliceProject::fromJson(doc, resolverFor(p));
    // The name was not set above, so this is the default of a new Map Splice project, written and
    // read back. The Rescaler's default is a different text.
    EXPECT_EQ(back.name, "Quillmark_Map_Splice_V2_Project");
    EXPECT_FALSE(back.maps[0].joined);
    EXPECT_TRUE(back.maps[1].joined);
    EXPECT_TRUE(back.overlapPreview);
    EXPECT_FALSE(back.snap);
    EXPECT_FALSE(back.matching.baseId);
    // Fatal, because at() throws when the key is missing.
    ASSERT_EQ(back.joints.count(4), 1u);
    const SheetJoint& j = back.joints.at(4);
    EXPECT_EQ(j.reference.size(), 2u);
    EXPECT_EQ(j.reference[1].sheet, 1);
    EXPECT_EQ(j.reference[1].point, (SheetPoint{300, 40}));
    EXPECT_EQ(j.offsets[1], (SheetPoint{1, -1}));
    EXPECT_EQ(j.mode, RescAlignMode::rigid);
    EXPECT_EQ(*j.referenceChoice, 1);
    ASSERT_TRUE(j.fit);
    EXPECT_FALSE(j.fit->metrics);
    EXPECT_EQ(j.fit->residuals, (std::vector<double>{0.1, 0.2}));
    // Written again, the document is the same apart from what is not read back.
    SpliceProject expected = p;
    expected.joints.erase(99);
    expected.joints[4].fit->metrics.reset();
    // Map Splice writes the matching block but does not read it, so the project read back has an
    // empty one. The base id set above must go from the expected copy too.
    expected.matching = SheetMatching{};
    EXPECT_EQ(back.toJsonText(), expected.toJsonText());
}

// ----- reading rules -----

Json minimalRescaler() {
    // A small valid document that the cases below change in one place or a few. Both sheets carry
    // the id and scale that reading requires. The ids 1 and 7 leave a gap, so a next id of 8 must
    // come from the highest id and not from the number of sheets. The first sheet has no group,
    // which shows the default. Each call parses a new copy, so changes don't leak between cases.
    return parse(R"({"format":"quillmark-rescaler","schemaVersion":1,
        "maps":[{"id":1,"scale":1},{"id":7,"scale":2,"group":"base"}]})");
}

struct ReadCase {
    const char* name;
    // Edits the freshly parsed document in place before it is read.
    std::function<void(Json&)> change;
    // Empty: the read succeeds and `check` runs; otherwise the format message expected.
    std::string formatError;
    // Runs only when formatError is empty; rows that expect an error pass noCheck here.
    std::function<void(const SheetProject&)> check;
};

class RescalerRead : public testing::TestWithParam<ReadCase> {};

TEST_P(RescalerRead, FollowsTheReadingRules) {
    const ReadCase& c = GetParam();
    Json doc = minimalRescaler();
    c.change(doc);
    if (!c.formatError.empty()) {
        try {
            (void)SheetProject::fromJson(doc, nullptr);
            // FAIL records the failure and returns from the test body. It doesn't throw, so the
            // catch below can't mistake it for the expected error.
            FAIL() << "read succeeded";
        } catch (const SheetFormatError& error) {
            // The whole message is compared, since the rows tell apart errors that share one
            // exception type. An exception of an unrelated type passes this catch and the
            // framework reports it as a failure.
            EXPECT_EQ(std::string(error.what()), c.formatError);
        }
        return;
    }
    const SheetProject p = SheetProject::fromJson(doc, nullptr);
    c.check(p);
}

const auto noCheck = [](const SheetProject&) {};

// The row names become part of the test names through the generator at the end, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RescalerRead,
    testing::Values(
        ReadCase{"schemaVersion2", [](Json& d) { d["schemaVersion"] = 2; },
                 "এই প্রজেক্ট সংস্করণ সমর্থিত নয়", noCheck},
        ReadCase{"schemaVersionMissing", [](Json& d) { d.erase("schemaVersion"); },
                 "এই প্রজেক্ট সংস্করণ সমর্থিত নয়", noCheck},
        ReadCase{"schemaVersionAsText", [](Json& d) { d["schemaVersion"] = "1"; },
                 "এই প্রজেক্ট সংস্করণ সমর্থিত নয়", noCheck},
        ReadCase{"spliceDocument", [](Json& d) { d["format"] = "quillmark-mapsplice"; },
                 "এটি রিস্কেলার প্রজেক্ট নয়", noCheck},
        ReadCase{"scaleMissing", [](Json& d) { d["maps"][0].erase("scale"); }, "অবৈধ ম্যাপ স্কেল",
                 noCheck},
        ReadCase{"scaleZero", [](Json& d) { d["maps"][1]["scale"] = 0; }, "অবৈধ ম্যাপ স্কেল",
                 noCheck},
        ReadCase{"affineOfFive",
                 [](Json& d) {
                     // An affine has six numbers and this list has five. A list of the wrong
                     // length is a format error, a value that is no list at all counts as no
                     // affine, and a list with text in it is a type error in the second table.
                     d["maps"][0]["affine"] = {1, 0, 0, 1, 0};
                 },
                 "অবৈধ affine", noCheck},
        ReadCase{"affineWithInfinity",
                 [](Json& d) {
                     // Six numbers, but the last is not finite. It is set on the object in memory
                     // because JSON text can't express infinity.
                     d["maps"][0]["affine"] = {1, 0, 0,
                                               1, 5, std::numeric_limits<double>::infinity()};
                 },
                 "অবৈধ affine", noCheck},
        ReadCase{
            "maskKindErase",
            [](Json& d) { d["maps"][0]["masks"] = parse(R"([{"kind":"erase","points":[]}])"); },
            "অবৈধ মাস্ক", noCheck},
        ReadCase{"infinitePoint",
                 [](Json& d) {
                     d["view"]["pan"] = {{"x", std::numeric_limits<double>::infinity()}, {"y", 0}};
                 },
                 "অবৈধ বিন্দু", noCheck},
        ReadCase{"nextIdRaisedAboveSheets", [](Json& d) { d["nextId"] = 2; }, "",
                 [](const SheetProject& p) { EXPECT_EQ(p.nextId, 8); }},
        ReadCase{"nextIdWithoutSheets", [](Json& d) { d.erase("maps"); }, "",
                 [](const SheetProject& p) {
                     // With neither sheets nor a stored counter, numbering starts at 3.
                     EXPECT_EQ(p.nextId, 3);
                     EXPECT_TRUE(p.maps.empty());
                     EXPECT_FALSE(p.selectedId);
                 }},
        ReadCase{"backgroundAbsentIsWhite", [](Json&) {}, "",
                 [](const SheetProject& p) {
                     // Shows the defaults of an almost empty document. An absent background means
                     // opaque white, while the next case shows that an explicit null means none.
                     EXPECT_EQ(p.background, std::optional<std::uint32_t>(0xFFFFFFFFu));
                     EXPECT_EQ(p.name, "Quillmark_Project");
                     EXPECT_FALSE(p.projectId);
                     EXPECT_EQ(p.zoom, 1);
                     EXPECT_EQ(p.splitAt, 0.5);
                     EXPECT_EQ(p.maps[0].name, "ম্যাপ");
                     EXPECT_EQ(p.maps[0].color, 0xFF3B82F6u);
                     EXPECT_EQ(p.maps[0].group, RescGroup::overlay);
                     EXPECT_EQ(p.maps[1].group, RescGroup::base);
                     EXPECT_TRUE(p.maps[0].recolor);
                     EXPECT_FALSE(p.maps[0].source);
                     EXPECT_EQ(p.matching.mode, RescAlignMode::similarity);
                 }},
        ReadCase{"backgroundNullIsNone", [](Json& d) { d["background"] = nullptr; }, "",
                 [](const SheetProject& p) { EXPECT_FALSE(p.background); }},
        ReadCase{"affineNotAListIsNone", [](Json& d) { d["maps"][0]["affine"] = "x"; }, "",
                 [](const SheetProject& p) { EXPECT_FALSE(p.maps[0].affine); }},
        ReadCase{"clamps",
                 [](Json& d) {
                     // Out-of-range numbers here are moved to the nearest limit and the read goes
                     // on. A map scale of 0 is treated differently: it ends the read with a
                     // message, as the case above shows.
                     d["maps"][0]["opacity"] = 250;
                     d["maps"][0]["cleanLevel"] = -4;
                     d["annotations"] =
                         parse(R"([{"id":5,"position":{"x":1},"size":0,"opacity":-3}])");
                     d["legend"] = parse(R"({"scale":9})");
                     d["view"] = parse(R"({"zoom":0})");
                     d["compare"] = parse(R"({"splitAt":7})");
                 },
                 "",
                 [](const SheetProject& p) {
                     EXPECT_EQ(p.maps[0].opacity, 100);
                     EXPECT_EQ(p.maps[0].cleanLevel, 0);
                     EXPECT_EQ(p.annotations[0].size, 1);
                     EXPECT_EQ(p.annotations[0].opacity, 0);
                     // The stored position has x alone; the missing y becomes 0. A missing
                     // position as a whole is a type error instead.
                     EXPECT_EQ(p.annotations[0].position, (SheetPoint{1, 0}));
                     EXPECT_EQ(p.legend.scale, 4);
                     // A zoom of 0 is raised to this small positive value, so the zoom read from
                     // the file isn't zero.
                     EXPECT_EQ(p.zoom, 0.0001);
                     EXPECT_EQ(p.splitAt, 1);
                 }},
        ReadCase{"flagsAndLooseTexts",
                 [](Json& d) {
                     d["maps"][0]["visible"] = "no";  // only JSON false hides
                     d["maps"][0]["locked"] = 1;      // only JSON true locks
                     d["maps"][0]["name"] = 42;       // texts take any value's text form
                     d["maps"][0]["dpiSource"] = "scanner";
                     // A negative map scale value is dropped and leaves the field empty, with no
                     // error.
                     d["maps"][0]["inchPerMile"] = -16;
                     // The project id is stricter than the sheet name above: the number 5 is not
                     // turned into text but discarded.
                     d["projectId"] = 5;
                     d["matching"] = parse(R"({"mode":"shear","baseId":7.9})");
                 },
                 "",
                 [](const SheetProject& p) {
                     EXPECT_TRUE(p.maps[0].visible);
                     EXPECT_FALSE(p.maps[0].locked);
                     EXPECT_EQ(p.maps[0].name, "42");
                     EXPECT_FALSE(p.maps[0].dpiSource);
                     EXPECT_FALSE(p.maps[0].inchPerMile);
                     EXPECT_FALSE(p.projectId);
                     EXPECT_EQ(p.matching.mode, RescAlignMode::similarity);
                     // The fraction is cut off, not rounded: 7.9 gives 7, where rounding would
                     // give 8.
                     EXPECT_EQ(p.matching.baseId, std::optional<std::int64_t>(7));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// These rows carry no expected message, because the type of the exception is what counts.
struct TypeCase {
    const char* name;
    std::function<void(Json&)> change;
};

class RescalerTypeError : public testing::TestWithParam<TypeCase> {};

// A value of the wrong JSON type must raise SheetTypeError, which is kept apart from the format
// errors with their fixed messages.
TEST_P(RescalerTypeError, WrongJsonTypeFailsTheRead) {
    Json doc = minimalRescaler();
    GetParam().change(doc);
    EXPECT_THROW((void)SheetProject::fromJson(doc, nullptr), SheetTypeError);
}

// Presence and type are judged separately for the same field: a missing scale is a format error in
// the first table, while a scale given as text is a type error here. A missing id counts as a type
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, RescalerTypeError,
    testing::Values(
        TypeCase{"numberAsText", [](Json& d) { d["maps"][0]["opacity"] = "50"; }},
        TypeCase{"scaleAsText", [](Json& d) { d["maps"][0]["scale"] = "2"; }},
        TypeCase{"affineWithText", [](Json& d) { d["maps"][0]["affine"] = {1, 0, 0, 1, 0, "0"}; }},
        TypeCase{"mapsNotList", [](Json& d) { d["maps"] = Json::object(); }},
        TypeCase{"mapEntryNotObject", [](Json& d) { d["maps"][1] = 3; }},
        TypeCase{"mapWithoutId", [](Json& d) { d["maps"][0].erase("id"); }},
        TypeCase{"viewNotObject", [](Json& d) { d["view"] = Json::array(); }},
        TypeCase{"pointNotObject", [](Json& d) { d["maps"][0]["center"] = 5; }},
        TypeCase{"backgroundText", [](Json& d) { d["background"] = "#fff"; }},
        TypeCase{"maskWithoutPoints",
                 [](Json& d) { d["maps"][0]["masks"] = parse(R"([{"kind":"keep"}])"); }},
        TypeCase{"annotationWithoutPosition",
                 [](Json& d) { d["annotations"] = parse(R"([{"id":1}])"); }},
        TypeCase{"residualText",
                 [](Json& d) { d["matching"] = parse(R"({"fit":{"residuals":["1"]}})"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetProjectRead, ResolverRunsForObjectSourcesAndItsFailureEndsTheRead) {
    Json doc = minimalRescaler();
    // The record has no mime, page or checksum, so the read must fill in the first two and do
    // without the third.
    doc["maps"][0]["source"] = parse(R"({"filename":"a.png","width":10,"height":20})");
    doc["maps"][1]["source"] = "not an object";
    std::vector<std::int64_t> asked;
    const SheetProject p = SheetProject::fromJson(doc, [&](std::int64_t id, const Json& src) {
        asked.push_back(id);
        return SheetSourceFile::fromJson(src, bytesOf("png"));
    });
    // The second sheet's source is a string, so the resolver is not asked about sheet 7 and that
    // sheet ends up without a source. The read still succeeds.
    EXPECT_EQ(asked, std::vector<std::int64_t>{1});
    ASSERT_TRUE(p.maps[0].source);
    EXPECT_EQ(p.maps[0].source->mime, "image/png");  // from the file name
    EXPECT_EQ(p.maps[0].source->page, 1);
    EXPECT_FALSE(p.maps[1].source);
    EXPECT_THROW((void)SheetProject::fromJson(
                     doc,
                     [](std::int64_t, const Json&) -> std::optional<SheetSourceFile> {
                         // This body just throws, so without the written return type the lambda
                         // would return void and could not serve as a resolver.
                         throw SheetFormatError("gone");
                     }),
                 SheetFormatError);
}

// JSON has no NaN: a residual that is not a number is written as null, and the saved project
// must still open, showing that point's error as NaN again.
TEST(SheetProjectRead, AResidualThatIsNotANumberComesBackFromItsOwnFile) {
    // An empty resolver is enough, as the minimal document has no sources.
    SheetProject p = SheetProject::fromJson(minimalRescaler(), {});
    FitReport fit;
    fit.residuals = {1.5, std::nan("")};
    fit.rmse = std::nan("");
    fit.maxError = 1.5;
    p.matching.fit = fit;
    // The project must pass through text here, because the text is where NaN turns into null.
    const Json doc = parse(p.toJsonText());
    EXPECT_TRUE(doc["matching"]["fit"]["residuals"][1].is_null());
    const SheetProject back = SheetProject::fromJson(doc, {});
    ASSERT_TRUE(back.matching.fit);
    // The null must keep its place in the list. Dropping it would shift later residuals onto the
    // wrong points.
    ASSERT_EQ(back.matching.fit->residuals.size(), 2u);
    EXPECT_EQ(back.matching.fit->residuals[0], 1.5);
    // NaN is not equal to itself, so an equality check could not pass here. Null is accepted as a
    // residual, whereas a residual given as text fails the read.
    EXPECT_TRUE(std::isnan(back.matching.fit->residuals[1]));
    EXPECT_EQ(back.matching.fit->maxError, 1.5);
}

TEST(SheetSourceFileRead, SizeAndChecksumRules) {
    // The other bytes used further down, "scan bytez", have the same length of ten, so the
    // checksum alone can tell the two apart.
    const SourceBytes bytes = bytesOf("scan bytes");
    const SheetSourceFile made("x.tif", "image/tiff", bytes, 10, 10);
    const Json good = made.toJson();
    EXPECT_EQ(SheetSourceFile::fromJson(good, bytes).crc32(), made.crc32());
    EXPECT_EQ(made.extension(), "tif");

    Json textCrc = good;
    // A checksum that is not a number is passed over, not compared, and the read succeeds.
    textCrc["crc32"] = "whatever";
    EXPECT_NO_THROW((void)SheetSourceFile::fromJson(textCrc, bytes));

    Json wrongCrc = good;
    // Flipping the lowest bit gives a number sure to differ from the true checksum, so the
    // comparison is reached and fails.
    wrongCrc["crc32"] = made.crc32() ^ 1u;
    try {
        (void)SheetSourceFile::fromJson(wrongCrc, bytes);
        FAIL();
    } catch (const SheetFormatError& e) {
        EXPECT_STREQ(e.what(), texts::kSourceCrcMismatch);
    }
    // The same record with other bytes: the stored checksum no longer matches.
    EXPECT_THROW((void)SheetSourceFile::fromJson(good, bytesOf("scan bytez")), SheetFormatError);

    // A zero in either dimension is enough to refuse the record. The rest of it, checksum
    // included, stays valid, so nothing else can cause the error.
    for (const char* key : {"width", "height"}) {
        Json noSize = good;
        noSize[key] = 0;
        try {
            (void)SheetSourceFile::fromJson(noSize, bytes);
            FAIL() << key;
        } catch (const SheetFormatError& e) {
            EXPECT_STREQ(e.what(), "ম্যাপের মাপ পাওয়া যায়নি");
        }
    }
}

TEST(SheetSourceFileRead, MediaTypesAndExtensions) {
    // The flag marks the content as TIFF and makes scan.dat a TIFF in spite of its name. Otherwise
    // the extension decides, in any mix of case, and a name without one falls back to JPEG.
    const std::vector<std::tuple<const char*, bool, const char*, const char*>> cases = {
        {"Mouza.PDF", false, "application/pdf", "pdf"}, {"scan.TIFF", false, "image/tiff", "tif"},
        {"scan.dat", true, "image/tiff", "tif"},        {"a.png", false, "image/png", "png"},
        {"a.webp", false, "image/webp", "webp"},        {"a.jpeg", false, "image/jpeg", "jpg"},
        {"noextension", false, "image/jpeg", "jpg"}};
    for (const auto& [name, tiff, mime, ext] : cases) {
        EXPECT_EQ(sheetMimeType(name, tiff), mime) << name;
        // Going back from media type to extension gives one fixed short form, so scan.TIFF becomes
        // tif and a.jpeg becomes jpg.
        EXPECT_EQ(extensionOfMime(mime), ext) << name;
    }
    // The checksum is zlib's CRC-32 ("123456789" is the standard check value).
    const std::string check = "123456789";
    EXPECT_EQ(crc32Of({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0xCBF43926u);
}

TEST(SpliceProjectRead, BaseNormalisationAndFormat) {
    const auto read = [](const char* text) {
        return SpliceProject::fromJson(parse(text), nullptr);
    };
    // No sheet is marked as base, so reading promotes the one with the lowest id: of 5, 2 and 9
    // that is 2, the second in the list. The sheets keep their order.
    const SpliceProject allOverlay = read(R"({"format":"quillmark-mapsplice","schemaVersion":1,
        "maps":[{"id":5,"scale":1},{"id":2,"scale":1},{"id":9,"scale":1}]})");
    EXPECT_EQ(allOverlay.maps[0].group, RescGroup::overlay);
    EXPECT_EQ(allOverlay.maps[1].group, RescGroup::base);
    EXPECT_EQ(allOverlay.maps[2].group, RescGroup::overlay);
    EXPECT_TRUE(allOverlay.snap);

    // With two bases the first in the list stays and the other becomes an overlay. List order
    // decides here, not the id: 5 is kept although 2 is lower.
    const SpliceProject twoBases = read(R"({"format":"quillmark-mapsplice","schemaVersion":1,
        "maps":[{"id":5,"scale":1,"group":"base"},{"id":2,"scale":1,"group":"base"}]})");
    EXPECT_EQ(twoBases.maps[0].group, RescGroup::base);
    EXPECT_EQ(twoBases.maps[1].group, RescGroup::overlay);

    // A valid Rescaler document must be refused here too, with Map Splice's own message.
    try {
        (void)SpliceProject::fromJson(minimalRescaler(), nullptr);
        FAIL();
    } catch (const SheetFormatError& e) {
        EXPECT_STREQ(e.what(), "এটি ম্যাপ স্প্লাইস প্রজেক্ট নয়");
    }
}

TEST(SheetProjectOps, ContentOrderAndScaleReference) {
    SheetProject p;
    EXPECT_FALSE(p.hasContent());
    SheetLayer overlay;
    overlay.id = 1;
    overlay.inchPerMile = 32;
    overlay.dpi = 200;
    SheetLayer base;
    base.id = 2;
    base.group = RescGroup::base;
    // Sheets without a source don't count as content, so two of them still leave the project
    // empty. One annotation or one source is enough to change that.
    p.maps = {overlay, base};
    EXPECT_FALSE(p.hasContent());
    p.annotations.push_back(SheetAnnotation{});
    EXPECT_TRUE(p.hasContent());
    p.annotations.clear();
    p.maps[0].source = pngSource("x");
    EXPECT_TRUE(p.hasContent());

    // The base sheet comes first although it is second in p.maps. The entries point to sheets, and
    // p.maps itself is not reordered.
    const auto order = p.sheetsBaseFirst();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->id, 2);
    EXPECT_EQ(order[1]->id, 1);

    // Only a base map with both values is the Rescaler's reference.
    EXPECT_EQ(p.scaleReferenceMap(), nullptr);
    // The overlay has both scale values at this point and is still not used, so there is no scale
    // to report.
    EXPECT_FALSE(p.feetPerUnit());
    p.maps[1].inchPerMile = 16;
    p.maps[1].dpi = 300;
    p.maps[1].scale = 2;
    // Comparing addresses shows that the result points into p.maps and is no copy. It is valid
    // only as long as that list is not reallocated.
    ASSERT_EQ(p.scaleReferenceMap(), &p.maps[1]);
    // 16 inches per mile at 300 dots per inch makes 4800 pixels per mile. A mile of 5280 feet
    // gives 1.1 feet per pixel, and the sheet's scale of 2 halves this to 0.55 feet per unit.
    EXPECT_DOUBLE_EQ(*p.feetPerUnit(), 5280.0 / (16 * 300) / 2);

    // Map Splice falls back to the lowest-id sheet with both values and a source.
    SpliceProject s;
    // The copies come from the local sheets, not from p.maps, so the source and the base scale
    // values set above are not in them. Sheet b therefore has no source and c no scale values,
    // which rules out ids 3 and 1 and leaves 8.
    SpliceSheetLayer a(overlay), b(overlay), c(base);
    a.id = 8;
    a.source = pngSource("a");
    b.id = 3;  // no source
    c.id = 1;  // base without scale values
    s.maps = {a, b, c};
    ASSERT_NE(s.scaleReferenceSheet(), nullptr);
    EXPECT_EQ(s.scaleReferenceSheet()->id, 8);
}

TEST(SheetProjectOps, AutosaveRecordCarriesDocumentAndSources) {
    const SheetProject p = fullRescalerProject();
    const mapfolders::SheetToolProject thin = p.toAutosaveProject();
    // The autosave record holds the same document as a saved file, so both can be read by the same
    // rules.
    EXPECT_EQ(encodeJsonText(thin.document), p.toJsonText());
    ASSERT_EQ(thin.sheets.size(), 2u);
    // The document states just the size of a source, so the record has to carry the bytes and
    // media type next to it, sheet by sheet.
    ASSERT_TRUE(thin.sheets[1].source);
    EXPECT_EQ(thin.sheets[1].source->mediaType, "image/png");
    EXPECT_EQ(thin.sheets[1].source->bytes, p.maps[1].source->bytes());
}

}  // namespace
}  // namespace quillmark::sheets
