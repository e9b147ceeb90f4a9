// Projects of the older web version: maps keyed in an object, PDFs as "map<id>.pdf" or pictures
// as "map<id>-img.png", "#RRGGBB" colours and point positions at the PDF's own DPI.
#include "tools/sheet_common/web_project_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sheet_fixtures.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {
namespace {

using namespace testing_fixtures;
using Bytes = std::vector<std::uint8_t>;

// A web project as its browser wrote it: a PDF base map at 144 DPI, a picture overlay, a third
// map whose file was never stored, a matching, annotations without ids and a legend.
const char* kWebDocument = R"({
  "projectVersion": 3,
  "maps": {
    "overlay": {"id": 4, "group": "overlay", "name": "হাল", "color": "#00ff00", "scale": 0.8,
                "dpi": 200, "dpiSource": "exif", "x": 15, "y": -5, "rotate": 270,
                "opacity": 60, "cleanLevel": 250.7, "inchPerMile": 32},
    "base": {"id": 1, "group": "base", "color": "red", "scale": 3, "dpi": 144,
             "x": 100, "y": 200, "rotate": -180, "inchPerMile": 16},
    "lost": {"id": 9, "scale": 1, "surveyType": "RS", "dpi": 0}
  },
  "matching": {"baseId": 1, "overlayId": 4, "basePoints": [{"x": 10, "y": 20}, {"x": 30, "y": 40}],
               "overlayPoints": [{"x": 1, "y": 2}, {"x": 3, "y": 4}],
               "targetOffsets": [{"x": 7, "y": 8}], "mode": "affine"},
  "annotations": [
    {"type": "text", "text": "দাগ ৫", "x": 12, "y": 34, "bg": "transparent", "color": "#112233"},
    {"type": "arrow", "start": {"x": 1, "y": 1}, "end": {"x": 5, "y": 9}, "bg": "#ffffff"},
    {"text": "plain", "bold": true, "visible": false, "size": 40}
  ],
  "symbolLegend": {"items": [{"name": "সাবেক", "color": "#abcdef"}, {}], "x": 5, "scale": 10,
                   "visible": true},
  "global": {"bg": "#fef3c7", "isBound": true},
  "mapNextId": 2
})";

std::map<std::string, SourceBytes> webEntries() {
    return {{"map1.pdf", bytesOf("%PDF web base")}, {"map4-img.png", bytesOf("web png")}};
}

SheetOpenResult importFixture() {
    const auto entries = webEntries();
    return importWebRescalerProject(Json::parse(kWebDocument), [&](const std::string& name) {
        const auto found = entries.find(name);
        return found == entries.end() ? nullptr : found->second;
    });
}

// A map without a name is named "ম্যাপ " and its id in Bengali digits, digit by digit.
TEST(WebImport, AnUnnamedMapIsNamedByItsIdInBengaliDigits) {
    struct Case {
        const char* id;
        const char* name;
    };
    for (const Case c : {Case{"1", "১"}, Case{"12", "১২"}, Case{"307", "৩০৭"}}) {
        const Json document =
            Json::parse(std::string(R"({"maps": {"m": {"id": )") + c.id + R"(, "scale": 1}}})");
        const SheetOpenResult r = importWebRescalerProject(document, nullptr);
        ASSERT_EQ(r.project.maps.size(), 1u) << c.id;
        EXPECT_EQ(r.project.maps[0].name, std::string(texts::kSheetNamePrefix) + c.name) << c.id;
    }
}

TEST(WebImport, MapsInIdOrderWithTheirFilesScalesAndColours) {
    const SheetOpenResult r = importFixture();
    EXPECT_TRUE(r.migrated);
    const SheetProject& p = r.project;
    ASSERT_EQ(p.maps.size(), 3u);
    EXPECT_EQ(p.maps[0].id, 1);
    EXPECT_EQ(p.maps[1].id, 4);
    EXPECT_EQ(p.maps[2].id, 9);

    const SheetLayer& base = p.maps[0];  // a PDF at 144 DPI: points were at 144, now at 216
    EXPECT_EQ(base.group, RescGroup::base);
    // No name: "ম্যাপ " and the id, which the card shows in Bengali digits.
    EXPECT_EQ(base.name, std::string(texts::kSheetNamePrefix) + "১");
    EXPECT_EQ(base.color, 0xFFEF4444u);  // "red" is no colour text: the base default
    EXPECT_EQ(base.dpi, std::optional<double>(216));
    EXPECT_EQ(base.dpiSource, std::optional<RescDpiSource>(RescDpiSource::pdf));
    EXPECT_DOUBLE_EQ(base.scale, 2);  // 3 ÷ 1.5
    EXPECT_EQ(base.rotation, 180);
    EXPECT_EQ(base.center, (SheetPoint{100, 200}));
    ASSERT_TRUE(base.source);
    EXPECT_EQ(base.source->filename, "map1.pdf");
    EXPECT_EQ(base.source->mime, "application/pdf");
    EXPECT_EQ(base.source->page, 1);
    EXPECT_EQ(base.source->width, 0);
    EXPECT_FALSE(base.affine);

    const SheetLayer& overlay = p.maps[1];  // only the picture: scale and points unchanged
    EXPECT_EQ(overlay.color, 0xFF00FF00u);
    EXPECT_DOUBLE_EQ(overlay.scale, 0.8);
    EXPECT_EQ(overlay.dpi, std::optional<double>(200));
    EXPECT_EQ(overlay.dpiSource, std::optional<RescDpiSource>(RescDpiSource::exif));
    EXPECT_EQ(overlay.rotation, -90);
    EXPECT_EQ(overlay.opacity, 60);
    EXPECT_EQ(overlay.cleanLevel, 200);
    EXPECT_EQ(overlay.inchPerMile, std::optional<double>(32));
    ASSERT_TRUE(overlay.source);
    EXPECT_EQ(overlay.source->filename, "map4.png");
    EXPECT_EQ(overlay.source->mime, "image/png");
    EXPECT_EQ(*overlay.source->bytes(), *bytesOf("web png"));

    const SheetLayer& lost = p.maps[2];
    EXPECT_FALSE(lost.source);
    EXPECT_FALSE(lost.dpi);
    EXPECT_EQ(lost.surveyType, "RS");
    EXPECT_EQ(lost.color, 0xFF3B82F6u);

    EXPECT_EQ(p.nextId, 10);
    EXPECT_EQ(p.selectedId, std::optional<std::int64_t>(1));
    EXPECT_EQ(p.name, "Quillmark_Project");
    EXPECT_FALSE(p.projectId);
    EXPECT_EQ(p.background, std::optional<std::uint32_t>(0xFFFEF3C7u));
    EXPECT_TRUE(p.bound);
}

TEST(WebImport, MatchingPointsFollowTheirMapsDpi) {
    const SheetMatching& m = importFixture().project.matching;
    EXPECT_EQ(m.basePoints, (std::vector<SheetPoint>{{15, 30}, {45, 60}}));
    EXPECT_EQ(m.overlayPoints, (std::vector<SheetPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(m.targetOffsets, (std::vector<SheetPoint>{{7, 8}}));
    EXPECT_EQ(m.mode, RescAlignMode::similarity);  // the web mode is not read
    EXPECT_FALSE(m.fit);
}

TEST(WebImport, AnnotationsLegendAndNotes) {
    const SheetOpenResult r = importFixture();
    const SheetProject& p = r.project;
    ASSERT_EQ(p.annotations.size(), 3u);
    EXPECT_EQ(p.annotations[0].id, 1);
    EXPECT_EQ(p.annotations[1].id, 2);
    EXPECT_EQ(p.annotations[2].id, 3);
    EXPECT_EQ(p.annotations[0].position, (SheetPoint{12, 34}));
    EXPECT_EQ(p.annotations[0].color, 0xFF112233u);
    EXPECT_EQ(p.annotations[0].background, std::optional<std::uint32_t>(0xFFFFFFFFu));
    EXPECT_EQ(p.annotations[1].type, SheetAnnotationType::arrow);
    EXPECT_EQ(p.annotations[1].end, (SheetPoint{5, 9}));
    EXPECT_EQ(p.annotations[2].type, SheetAnnotationType::text);
    EXPECT_TRUE(p.annotations[2].bold);
    EXPECT_FALSE(p.annotations[2].visible);
    EXPECT_EQ(p.annotations[2].size, 40);

    ASSERT_EQ(p.legend.items.size(), 2u);
    EXPECT_EQ(p.legend.items[0].color, 0xFFABCDEFu);
    EXPECT_EQ(p.legend.items[1].name, "জরিপ");
    EXPECT_EQ(p.legend.items[1].color, 0xFF334155u);
    EXPECT_EQ(p.legend.position, (SheetPoint{5, 40}));
    EXPECT_EQ(p.legend.scale, 4);
    EXPECT_TRUE(p.legend.visible);
    EXPECT_FALSE(p.legend.confirmed);

    EXPECT_EQ(r.notes,
              (std::vector<std::string>{texts::kWebPictureMapNote, texts::kWebAnnotationNote}));
    // The imported project is a current one: its JSON reads back.
    EXPECT_NO_THROW((void)SheetProject::fromJson(Json::parse(p.toJsonText()), nullptr));
}

TEST(WebImport, ColourTexts) {
    const std::vector<std::pair<Json, std::optional<std::uint32_t>>> cases = {
        {"#00ff00", 0xFF00FF00u}, {"##A1b2C3", 0xFFA1B2C3u}, {"00FF00", 0xFF00FF00u},
        {"#fff", std::nullopt},   {"#00ff0g", std::nullopt}, {123456, 0xFF123456u},
        {"red", std::nullopt}};
    for (const auto& [value, colour] : cases) EXPECT_EQ(webColour(value), colour) << value;
}

TEST(WebImport, BrokenDocumentsEndTheImport) {
    const auto import = [](const char* text) {
        return importWebRescalerProject(Json::parse(text), nullptr);
    };
    EXPECT_THROW(import(R"({"maps": []})"), SheetTypeError);
    EXPECT_THROW(import(R"({"maps": {"a": {"scale": 1}}})"), SheetTypeError);
    EXPECT_THROW(import(R"({"maps": {"a": {"id": "1"}}})"), SheetTypeError);
    EXPECT_THROW(import(R"({"maps": {}, "annotations": [{"type": "arrow", "end": {}}]})"),
                 SheetTypeError);
    EXPECT_THROW(import(R"({"maps": {"a": {"id": 1, "opacity": "50"}}})"), SheetTypeError);
    // A web map without a usable scale keeps a positive one, so its project reads back.
    const SheetOpenResult zeroScale = import(R"({"maps": {"a": {"id": 1, "scale": 0}}})");
    EXPECT_EQ(zeroScale.project.maps[0].scale, 1);
    EXPECT_TRUE(zeroScale.notes.empty());
}

// ----- through the project ZIP -----

Bytes webZip(const std::string& document) {
    const std::string pdf = "%PDF web base";
    const std::vector<ZipEntryData> entries = {
        {"map1.pdf", {reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size()}},
        {"project.json",
         {reinterpret_cast<const std::uint8_t*>(document.data()), document.size()}}};
    return *packZipEntries(entries);
}

TEST(WebImport, ReachedThroughTheRescalerReader) {
    const SheetOpenResult byVersion = readProjectZip(webZip(kWebDocument));
    EXPECT_TRUE(byVersion.migrated);
    EXPECT_EQ(*byVersion.project.maps[0].source->bytes(), *bytesOf("%PDF web base"));

    // Maps as an object are enough without a version; neither is refused.
    const SheetOpenResult byMaps =
        readProjectZip(webZip(R"({"maps": {"m": {"id": 1, "scale": 2, "dpi": 72}}})"));
    EXPECT_TRUE(byMaps.migrated);
    EXPECT_DOUBLE_EQ(byMaps.project.maps[0].scale, 2.0 / 3.0);
    try {
        (void)readProjectZip(webZip(R"({"maps": [{"id": 1, "scale": 1}]})"));
        FAIL();
    } catch (const SheetFormatError& e) {
        EXPECT_STREQ(e.what(), texts::kNotRescalerProject);
    }
    try {
        (void)openSheetProjectZip(webZip(R"({"maps": [{"id": 1, "scale": 1}]})"));
        FAIL();
    } catch (const SheetFormatError& e) {
        EXPECT_STREQ(e.what(), texts::kNotSpliceProject);
    }
}

TEST(WebImport, OlderWebSpliceProjectOpensInMapSplice) {
    // "তুলনীয়" is written here with য and a nukta, the other spelling of the letter.
    const std::string document = R"({
      "tool": "map_splice_v2", "projectVersion": 2,
      "maps": {
        "a": {"id": 1, "group": "base", "name": "ভিত্তি ম্যাপ", "jointComplete": false},
        "b": {"id": 3, "name": "  ", "jointComplete": true},
        "c": {"id": 2, "name": "তুলনী)"
                                 "\u09AF\u09BC"
                                 R"(", "moveLocked": false},
        "d": {"id": 7, "name": "নদীর পাড়", "moveLocked": true}
      },
      "symbolLegend": {"items": [{"name": "হাল ম্যাপ"}, {"name": "খাস"}]}
    })";
    const SpliceOpenResult opened = openSheetProjectZip(webZip(document));
    EXPECT_TRUE(opened.migrated);
    // No note about a Rescaler project; no picture maps or annotations either.
    EXPECT_TRUE(opened.notes.empty());
    const SpliceProject& p = opened.project;
    ASSERT_EQ(p.maps.size(), 4u);
    // Sorted by id: 1, 2, 3, 7; role names become "ম্যাপ " + position in Bengali digits.
    EXPECT_EQ(p.maps[0].name, std::string(texts::kSheetNamePrefix) + "১");
    EXPECT_EQ(p.maps[1].name, std::string(texts::kSheetNamePrefix) + "২");
    EXPECT_EQ(p.maps[2].name, std::string(texts::kSheetNamePrefix) + "৩");
    EXPECT_EQ(p.maps[3].name, "নদীর পাড়");
    EXPECT_EQ(p.maps[0].group, RescGroup::base);
    EXPECT_FALSE(p.maps[0].joined);
    EXPECT_TRUE(p.maps[2].joined);
    // Locks: explicit flags kept; otherwise joined sheets and (since one is joined) the base.
    EXPECT_TRUE(p.maps[0].locked);
    EXPECT_FALSE(p.maps[1].locked);
    EXPECT_TRUE(p.maps[2].locked);
    EXPECT_TRUE(p.maps[3].locked);
    ASSERT_EQ(p.legend.items.size(), 2u);
    EXPECT_EQ(p.legend.items[0].name, std::string(texts::kLegendItemNamePrefix) + "১");
    EXPECT_EQ(p.legend.items[1].name, "খাস");
}

}  // namespace
}  // namespace quillmark::sheets
