// TEXT entities that the editor holds packed (a record of their numbers and their text, where a
// map of twenty keys took about 1.8 KB) read as the maps the reader's map path makes for them:
// in the object list, the model over them (its lists, snapping points, bounds, colours, taps,
// texts found and what is painted, with the user's texts and text properties), the stored form
// and the form a project writes.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cad/cad_drawing_model.h"
#include "cad/cad_hit_tests.h"
#include "cad/cad_packed_points.h"
#include "cad/cad_painting.h"
#include "cad/cad_point_list.h"
#include "cad/cad_written_text.h"
#include "cad/dxf_reader.h"
#include "cad/ui/legacy_bengali.h"
#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::asciiDxf;
using test::Json;
using test::Pairs;

// The same records with a linetype name on every TEXT: such a text always takes the map path.
Pairs withLinetypes(const Pairs& pairs) {
    Pairs out;
    for (const auto& pair : pairs) {
        out.push_back(pair);
        if (pair.first == 0 && pair.second == "TEXT") out.push_back({6, "DASHED"});
    }
    return out;
}

Json withoutLinetypes(Json list) {
    for (Json& record : list["OBJECTS"]) {
        if (record.value("ltype_name", "") == "DASHED") record.erase("ltype_name");
    }
    return list;
}

std::vector<std::string> recordKeys(const std::vector<CadRecordRef>& records) {
    std::vector<std::string> out;
    for (const CadRecordRef& r : records) out.push_back(cadHandleKeyOf(r));
    return out;
}

// A model over packed records reads as the model over the maps: its lists, snapping points,
// bounds, layers, colours, what a tap finds and what is painted, with no map made but for the
// `mapsMade` records read through their maps.
void expectSameModel(const CadDrawing& model, const CadDrawing& fromMaps, const char* what,
                     const std::set<std::string>& bounded, double zoom, std::size_t mapsMade) {
    const auto keys = recordKeys;
    EXPECT_EQ(keys(model.records), keys(fromMaps.records)) << what;
    EXPECT_EQ(keys(model.modelSpace), keys(fromMaps.modelSpace)) << what;
    ASSERT_EQ(model.blockEntities.size(), fromMaps.blockEntities.size()) << what;
    for (const auto& [owner, members] : fromMaps.blockEntities) {
        ASSERT_TRUE(model.blockEntities.count(owner)) << what << " " << owner;
        EXPECT_EQ(keys(model.blockEntities.at(owner)), keys(members)) << what << " " << owner;
    }
    EXPECT_EQ(model.referenceBounds(), fromMaps.referenceBounds()) << what;
    EXPECT_EQ(model.skippedKinds, fromMaps.skippedKinds) << what;
    const std::vector<CadPointRecord> modelPoints = model.snapPointsInOrder();
    const std::vector<CadPointRecord> fromMapsPoints = fromMaps.snapPointsInOrder();
    ASSERT_EQ(model.pointIndex.size(), fromMaps.pointIndex.size()) << what;
    for (std::size_t i = 0; i < model.pointIndex.size(); ++i) {
        EXPECT_EQ(modelPoints[i].page(), fromMapsPoints[i].page()) << what << i;
        EXPECT_EQ(cadHandleKeyOf(model.recordOf(modelPoints[i])),
                  cadHandleKeyOf(fromMaps.recordOf(fromMapsPoints[i])))
            << what << i;
        EXPECT_EQ(model.isSnapPointHidden(modelPoints[i]),
                  fromMaps.isSnapPointHidden(fromMapsPoints[i]))
            << what << i;
        const CadPoint at = modelPoints[i].page();
        EXPECT_EQ(cadEntityAt(model, at, 0.5), cadEntityAt(fromMaps, at, 0.5)) << what << i;
        EXPECT_EQ(cadTextAt(model, at, 0.5), cadTextAt(fromMaps, at, 0.5)) << what << i;
    }
    for (std::size_t i = 0; i < model.modelSpace.size(); ++i) {
        const CadRecordRef& record = model.modelSpace[i];
        const Json& map = *fromMaps.modelSpace[i];
        EXPECT_EQ(model.layerNameOf(record), fromMaps.layerNameOf(map)) << what << i;
        EXPECT_EQ(model.entityColor(record).rgba(), fromMaps.entityColor(map).rgba()) << what << i;
        EXPECT_EQ(cadKindOf(record), map.value("entity", "")) << what << i;
    }
    EXPECT_EQ(model.boundsOfHandles(bounded), fromMaps.boundsOfHandles(bounded)) << what;
    // Painted alike, pixel for pixel.
    const auto painted = [zoom](const CadDrawing& drawing) {
        QImage image(260, 260, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.scale(zoom, zoom);
        CadPainter painter(drawing);
        painter.paintLayer(canvas, QRectF(0, 0, 260 / zoom, 260 / zoom), zoom);
        canvas.end();
        return image;
    };
    const QImage image = painted(model);
    EXPECT_TRUE(image == painted(fromMaps)) << what;
    QImage blank(image.size(), image.format());
    blank.fill(Qt::white);
    EXPECT_FALSE(image == blank) << what << ": nothing was painted";
    EXPECT_EQ(model.packedMaps->made(), mapsMade) << what << ": a map was made of a packed record";
}

// A drawing of every form a TEXT takes: alignment codes and an alignment point, an alignment point
// alone, rotation, a height of its own or its style's, a style named or none, a system turned
// over, Bengali written out and escaped, %%c and %%d codes, a colour, paper space, a block's
// text, a text of a legacy Bengali font, an MTEXT of two lines; beside them a text of a true
// colour, which stays a map.
Pairs everyTextForm() {
    Pairs pairs = {{0, "SECTION"}, {2, "HEADER"},        {9, "$ACADVER"},
                   {1, "AC1021"},  {9, "$HANDSEED"},     {5, "900"},
                   {0, "ENDSEC"},  {0, "SECTION"},       {2, "TABLES"},
                   {0, "TABLE"},   {2, "STYLE"},         {0, "STYLE"},
                   {5, "30"},      {2, "NAMES"},         {70, "0"},
                   {40, "2.5"},    {3, "arial.ttf"},     {0, "STYLE"},
                   {5, "31"},      {2, "OLD"},           {70, "0"},
                   {40, "0"},      {3, "SutonnyMJ.ttf"}, {0, "ENDTAB"},
                   {0, "TABLE"},   {2, "LAYER"},         {0, "LAYER"},
                   {5, "40"},      {2, "LABELS"},        {70, "0"},
                   {62, "3"},      {0, "ENDTAB"},        {0, "ENDSEC"}};
    const Pairs blocks = {{0, "BLOCK"},    {5, "20"},     {8, "0"},  {2, "B"},  {70, "0"},
                          {10, "0"},       {20, "0"},     {30, "0"}, {3, "B"},  {0, "TEXT"},
                          {5, "50"},       {8, "0"},      {10, "1"}, {20, "2"}, {40, "3"},
                          {1, "IN BLOCK"}, {0, "ENDBLK"}, {5, "21"}, {8, "0"}};
    const Pairs entities = {
        // Plain, on a layer of its own colour.
        {0, "TEXT"},
        {5, "60"},
        {8, "LABELS"},
        {10, "10"},
        {20, "20"},
        {30, "0"},
        {40, "4"},
        {1, "DAG 101"},
        // Aligned right and to the top, about an alignment point, turned 30 degrees.
        {0, "TEXT"},
        {5, "61"},
        {8, "0"},
        {10, "40"},
        {20, "30"},
        {40, "3"},
        {50, "30"},
        {72, "2"},
        {73, "3"},
        {11, "50"},
        {21, "35"},
        {31, "0"},
        {1, "1.25 acre"},
        // An alignment point alone; its style's height; width factor, oblique and generation.
        {0, "TEXT"},
        {5, "62"},
        {8, "0"},
        {11, "70"},
        {21, "60"},
        {7, "Names"},
        {41, "0.8"},
        {51, "15"},
        {71, "2"},
        {72, "4"},
        {1, "middle"},
        // Bengali written out and escaped, in a coloured text turned over.
        {0, "TEXT"},
        {5, "63"},
        {8, "0"},
        {62, "1"},
        {10, "20"},
        {20, "90"},
        {40, "5"},
        {230, "-1"},
        {1, "দাগ \\U+0995\\U+09BE"},
        // Diameter and degree codes, in paper space.
        {0, "TEXT"},
        {5, "64"},
        {8, "0"},
        {67, "1"},
        {10, "5"},
        {20, "5"},
        {40, "2"},
        {1, "%%c12 45%%d"},
        // An empty text with no height and no insertion point.
        {0, "TEXT"},
        {5, "65"},
        {8, "LABELS"},
        {1, ""},
        // An MTEXT, a text of a legacy font and one of a true colour, which stays a map.
        {0, "MTEXT"},
        {5, "66"},
        {8, "0"},
        {10, "80"},
        {20, "10"},
        {40, "3"},
        {1, "two\\Plines"},
        {0, "TEXT"},
        {5, "67"},
        {8, "0"},
        {10, "90"},
        {20, "40"},
        {40, "3"},
        {7, "OLD"},
        {1, "Avwg"},
        {0, "TEXT"},
        {5, "68"},
        {8, "0"},
        {420, "16711680"},
        {10, "60"},
        {20, "80"},
        {40, "3"},
        {1, "red"},
        // A line among them, and the block placed.
        {0, "LINE"},
        {5, "69"},
        {8, "0"},
        {10, "0"},
        {20, "0"},
        {11, "100"},
        {21, "100"},
        {0, "INSERT"},
        {5, "6A"},
        {8, "0"},
        {2, "B"},
        {10, "30"},
        {20, "60"},
        {0, "TEXT"},
        {5, "6B"},
        {8, "LABELS"},
        {10, "75"},
        {20, "75"},
        {40, "4"},
        {50, "-90"},
        {1, "P-7"}};
    pairs.insert(pairs.end(), {{0, "SECTION"}, {2, "BLOCKS"}});
    pairs.insert(pairs.end(), blocks.begin(), blocks.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return pairs;
}

// Texts held packed (the editor's opening) read as the maps the map path makes for them: the
// object list, the model over them (top level, blocks, snapping points, bounds, colours, texts and
// taps found, painting, with the user's texts and text properties), its stored form and the form
// a project writes, with no map made but for the text the user gave properties of its own.
TEST(DxfCompactEntities, PackedTextsGiveTheSameListModelAndStoredForm) {
    const Pairs pairs = everyTextForm();
    const std::vector<std::uint8_t> bytes = asciiDxf(pairs);
    const Json maps = readDxf(bytes);
    // The map path's own maps: the same drawing with a linetype on every compact kind.
    EXPECT_EQ(maps.dump(1), withoutLinetypes(readDxf(asciiDxf(withLinetypes(pairs)))).dump(1));
    Json packed = readDxfDrawing(bytes).toPackedObjectList();

    std::set<std::string> inRuns;
    for (const Json& record : packed["OBJECTS"]) {
        if (!isCadTextRun(record)) continue;
        forEachCadText(record, [&](const CadPackedText& text) {
            EXPECT_EQ(cadPackedKind(text), std::string(text.handle == 0x66 ? "MTEXT" : "TEXT"));
            inRuns.insert(std::to_string(text.handle));
        });
    }
    // 0x50, 0x60 to 0x65, the MTEXT 0x66, the legacy text 0x67 and 0x6B; the true colour stays a
    // map.
    EXPECT_EQ(inRuns, (std::set<std::string>{"80", "96", "97", "98", "99", "100", "101", "102",
                                             "103", "107"}));
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());
    for (const auto& [key, value] : maps.items()) {
        if (key != "OBJECTS") {
            EXPECT_EQ(packed[key], value) << key;
        }
    }
    // The values the map path read, as it read them.
    const auto mapOf = [&](const std::string& handle) {
        for (const Json& record : maps["OBJECTS"]) {
            if (cadHandleKey(record.value("handle", Json())) == handle) return record;
        }
        return Json();
    };
    EXPECT_EQ(mapOf("97")["horiz_alignment"], 2);
    EXPECT_EQ(mapOf("97")["vert_alignment"], 3);
    EXPECT_EQ(mapOf("97")["alignment_pt"], Json::array({50.0, 35.0}));
    EXPECT_EQ(mapOf("98")["height"], 2.5);
    EXPECT_TRUE(mapOf("98").contains("style"));
    EXPECT_EQ(mapOf("99")["text_value"], "দাগ কা");
    EXPECT_EQ(mapOf("100")["text_value"], "Ø12 45°");
    EXPECT_TRUE(mapOf("103").contains("quillmarkLegacyFont"));

    const auto editsOf = [] {
        cad::CadViewEdits edits;
        edits.layerColors = Json{{"0", "#ff0000"}};
        edits.entityColors = Json{{"96", "#00ff00"}};
        edits.textOverrides = Json{{"97", "changed"}};
        edits.textProperties = Json{{"98", Json{{"height", 6.0}, {"rotation", 0.5}}}};
        edits.deletedHandles = {"107"};
        edits.darkBackground = false;
        return edits;
    };
    const CadDrawing fromMaps = buildCadDrawing(maps, editsOf());
    CadDrawing fromPacked = buildCadDrawing(std::move(packed), editsOf());
    const CadRect& r = fromMaps.referenceBounds();
    const double zoom = 260 / (std::max(r.right - r.left, r.bottom - r.top) + 80);
    const std::set<std::string> bounded = {"96", "97", "99", "106"};
    const auto sameModel = [&](const CadDrawing& model, const char* what) {
        // The one text with text properties of its own is read through its map.
        expectSameModel(model, fromMaps, what, bounded, zoom, 1);
        // Taps in and beside each text's box, for texts and for any entity.
        std::size_t found = 0;
        for (const CadRecordRef& ref : fromMaps.modelSpace) {
            if (cadKindOf(ref) != "TEXT") continue;
            const Json& map = *ref;
            const CadPoint at = readCadPoint(map.at("ins_pt"));
            const double h = map.at("height").get<double>();
            const double turn = map.at("rotation").get<double>();
            for (const CadPoint step : {CadPoint{h, h / 2}, CadPoint{-h, -h}, CadPoint{0.2, 0.1}}) {
                const CadPoint near{at.x + step.x * std::cos(turn) - step.y * std::sin(turn),
                                    at.y + step.x * std::sin(turn) + step.y * std::cos(turn)};
                const CadPoint page = fromMaps.toPage(near);
                const auto text = cadTextAt(model, page, 0.5);
                EXPECT_EQ(text, cadTextAt(fromMaps, page, 0.5)) << what;
                EXPECT_EQ(cadEntityAt(model, page, 0.5), cadEntityAt(fromMaps, page, 0.5)) << what;
                if (text == cadHandleKeyOf(ref)) ++found;
            }
        }
        EXPECT_GE(found, 6u) << what;
        EXPECT_EQ(model.packedMaps->made(), 1u) << what;
    };
    {
        // Without edits no map is made at all.
        const CadDrawing plain = buildCadDrawing(readDxfDrawing(bytes).toPackedObjectList());
        expectSameModel(plain, buildCadDrawing(maps), "no edits", bounded, zoom, 0);
        // To look at: the packed drawing as the editor paints it, with and without the edits.
        if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
            const auto shot = [&](const CadDrawing& drawing, const char* name) {
                QImage image(780, 780, QImage::Format_ARGB32);
                image.fill(Qt::white);
                QPainter canvas(&image);
                canvas.scale(3 * zoom, 3 * zoom);
                CadPainter painter(drawing);
                painter.paintLayer(canvas, QRectF(0, 0, 260 / zoom, 260 / zoom), 3 * zoom);
                canvas.end();
                image.save(shots + QLatin1Char('/') + QLatin1String(name));
            };
            shot(plain, "packed_texts.png");
            shot(fromPacked, "packed_texts_edited.png");
        }
    }
    sameModel(fromPacked, "the opening's model");

    // The stored form keeps the runs and is written as the maps' form is.
    const auto stored = std::make_shared<const Json>(fromPacked.toJson());
    EXPECT_TRUE(holdsCadPackedRecords(stored->at("source").at("OBJECTS")));
    EXPECT_EQ(writtenCadForm(*stored).dump(), writtenCadForm(fromMaps.toJson()).dump());
    EXPECT_EQ(unpackedCadForm(*stored).dump(), fromMaps.toJson().dump());
    const CadDrawing workspace = cadDrawingOverStored(stored);
    sameModel(workspace, "the workspace's model");
    EXPECT_EQ(workspace.toJson().dump(), stored->dump());
    sameModel(CadDrawing::fromJson(*stored), "a copied model");

    // A text asked for by handle is its map; one edited in place makes the model's runs maps.
    EXPECT_EQ(*workspace.handleIndex.find("98"), mapOf("98"));
    Json& edited = fromPacked.recordToEdit("96");
    edited["ins_pt"][0] = 12.0;
    EXPECT_FALSE(holdsCadPackedRecords(fromPacked.edits.objects));
    EXPECT_EQ(fromPacked.handleIndex.find("96")->at("ins_pt")[0], 12.0);
    EXPECT_EQ(recordKeys(fromPacked.modelSpace), recordKeys(fromMaps.modelSpace));
}

// A text typed in a legacy Bengali font, once converted as the opening converts it, is held packed
// with its font and Unicode keys: it unpacks to its map, shows and is painted, tapped and found
// in the model as the map path's model has it (its Unicode form, not the letters typed), and its
// project is written as before, with no map made.
TEST(DxfCompactEntities, AConvertedLegacyTextIsHeldPackedAndReadsAsItsMap) {
    const char* source = std::getenv("QM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/" + kLegacyTableAsset, std::ios::binary);
    const LegacyBanglaConverter converter(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    DxfDrawing drawing = readDxfDrawing(asciiDxf(everyTextForm()));
    convertLegacyCadTextsWith(drawing, converter);
    const Json maps = DxfDrawing(drawing).toObjectList();
    Json packed = std::move(drawing).toPackedObjectList();

    const Json* legacyMap = nullptr;
    for (const Json& record : maps["OBJECTS"]) {
        if (cadHandleKey(record.value("handle", Json())) == "103") legacyMap = &record;
    }
    ASSERT_NE(legacyMap, nullptr);
    const std::string unicode = legacyMap->value("quillmarkUnicode", "");
    ASSERT_FALSE(unicode.empty());
    ASSERT_NE(unicode, legacyMap->at("text_value").get<std::string>());
    bool inRun = false;
    for (const Json& record : packed["OBJECTS"]) {
        if (!isCadTextRun(record)) continue;
        forEachCadText(record, [&](const CadPackedText& text) {
            if (text.handle == 103) inRun = true;
        });
    }
    EXPECT_TRUE(inRun);
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());

    const CadDrawing fromMaps = buildCadDrawing(maps);
    const CadDrawing model = buildCadDrawing(std::move(packed));
    const CadRect& r = fromMaps.referenceBounds();
    const double zoom = 260 / (std::max(r.right - r.left, r.bottom - r.top) + 80);
    expectSameModel(model, fromMaps, "converted", {"103", "96"}, zoom, 0);
    for (const CadRecordRef& ref : model.modelSpace) {
        if (cadHandleKeyOf(ref) != "103") continue;
        EXPECT_NE(ref.packedText(), nullptr);
        EXPECT_EQ(model.entityText(ref), fromMaps.entityText(*legacyMap));
        EXPECT_EQ(model.entityText(ref), unicode);
    }
    EXPECT_EQ(model.packedMaps->made(), 0u);
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        QImage image(780, 780, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.scale(3 * zoom, 3 * zoom);
        CadPainter painter(model);
        painter.paintLayer(canvas, QRectF(0, 0, 260 / zoom, 260 / zoom), 3 * zoom);
        canvas.end();
        image.save(shots + QStringLiteral("/packed_legacy_texts.png"));
    }

    // Its project is written as the maps' is.
    std::string written;
    appendWrittenCadFormText(written, model.toJson());
    std::string writtenOfMaps;
    appendWrittenCadFormText(writtenOfMaps, fromMaps.toJson());
    EXPECT_EQ(written, writtenOfMaps);
    EXPECT_EQ(writtenCadForm(model.toJson()).dump(), writtenCadForm(fromMaps.toJson()).dump());
}

// The ATTRIBs of block references (a mouza drawing's marks each carry their number as one, typed
// in a legacy font) and its MTEXT notes are held packed beside the texts: a plain ATTRIB, one of a
// legacy font converted, one turned and aligned, and an MTEXT of two lines in the legacy font read
// as the maps the map path makes, in the list, the model (texts found, taps, bounds, painting) and
// the project written. An ATTRIB of a true colour stays a map.
TEST(DxfCompactEntities, AttributesAndNotesOfAMouzaDrawingAreHeldPackedAndReadAsTheirMaps) {
    const char* source = std::getenv("QM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/" + kLegacyTableAsset, std::ios::binary);
    const LegacyBanglaConverter converter(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    const Pairs pairs = {
        {0, "SECTION"}, {2, "HEADER"},  {9, "$HANDSEED"}, {5, "900"},   {0, "ENDSEC"},
        {0, "SECTION"}, {2, "TABLES"},  {0, "TABLE"},     {2, "STYLE"}, {0, "STYLE"},
        {5, "31"},      {2, "OLD"},     {70, "0"},        {40, "0"},    {3, "SutonnyMJ.ttf"},
        {0, "ENDTAB"},  {0, "ENDSEC"},  {0, "SECTION"},   {2, "BLOCKS"}, {0, "BLOCK"},
        {5, "20"},      {8, "0"},       {2, "MARK"},      {70, "2"},    {10, "0"},
        {20, "0"},      {30, "0"},      {3, "MARK"},      {0, "CIRCLE"}, {5, "50"},
        {8, "0"},       {10, "0"},      {20, "0"},        {40, "2"},    {0, "ATTDEF"},
        {5, "51"},      {8, "0"},       {10, "3"},        {20, "0"},    {40, "2"},
        {1, "?"},       {3, "No"},      {2, "NO"},        {70, "0"},    {0, "ENDBLK"},
        {5, "21"},      {8, "0"},       {0, "ENDSEC"},    {0, "SECTION"}, {2, "ENTITIES"},
        // A mark with its number, and its owner's name typed in the legacy font.
        {0, "INSERT"},  {5, "60"},      {8, "0"},         {66, "1"},    {2, "MARK"},
        {10, "30"},     {20, "40"},     {30, "0"},        {0, "ATTRIB"}, {5, "61"},
        {8, "0"},       {10, "33"},     {20, "40"},       {40, "4"},    {1, "17"},
        {2, "NO"},      {70, "0"},      {0, "ATTRIB"},    {5, "62"},    {8, "0"},
        {10, "30"},     {20, "30"},     {40, "5"},        {7, "OLD"},   {1, "Avwg"},
        {2, "NAME"},    {70, "8"},      {0, "SEQEND"},    {5, "63"},    {8, "0"},
        // Another, its number turned and aligned, its note of a true colour.
        {0, "INSERT"},  {5, "64"},      {8, "0"},         {66, "1"},    {2, "MARK"},
        {10, "90"},     {20, "80"},     {30, "0"},        {0, "ATTRIB"}, {5, "65"},
        {8, "0"},       {10, "93"},     {20, "80"},       {40, "4"},    {50, "30"},
        {72, "1"},      {11, "95"},     {21, "82"},       {1, "18"},    {2, "NO"},
        {70, "1"},      {73, "12"},     {0, "ATTRIB"},    {5, "66"},    {8, "0"},
        {420, "16711680"}, {10, "90"},  {20, "70"},       {40, "4"},    {1, "note"},
        {2, "NOTE"},    {70, "0"},      {0, "SEQEND"},    {5, "67"},    {8, "0"},
        // A note of two lines in the legacy font, turned.
        {0, "MTEXT"},   {5, "68"},      {8, "0"},         {10, "40"},   {20, "90"},
        {30, "0"},      {40, "5"},      {50, "10"},       {7, "OLD"},   {1, "emZevwo\\P`vM 7"},
        {0, "ENDSEC"},  {0, "EOF"}};
    DxfDrawing drawing = readDxfDrawing(asciiDxf(pairs));
    convertLegacyCadTextsWith(drawing, converter);
    const Json maps = DxfDrawing(drawing).toObjectList();
    Json packed = std::move(drawing).toPackedObjectList();

    std::set<std::string> inRuns;
    for (const Json& record : packed["OBJECTS"]) {
        if (!isCadTextRun(record)) continue;
        forEachCadText(record, [&](const CadPackedText& text) {
            EXPECT_EQ(cadPackedKind(text), std::string(text.handle == 0x68 ? "MTEXT" : "ATTRIB"));
            inRuns.insert(std::to_string(text.handle));
        });
    }
    EXPECT_EQ(inRuns, (std::set<std::string>{"97", "98", "101", "104"}));
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());
    const auto mapOf = [&](const std::string& handle) {
        for (const Json& record : maps["OBJECTS"]) {
            if (cadHandleKey(record.value("handle", Json())) == handle) return record;
        }
        return Json();
    };
    // The values the map path read, as it read them.
    EXPECT_EQ(mapOf("97")["tag"], "NO");
    EXPECT_EQ(mapOf("98")["flags"], 8);
    EXPECT_EQ(mapOf("101")["field_length"], 12);
    EXPECT_EQ(mapOf("101")["alignment_pt"], Json::array({95.0, 82.0}));
    const std::string unicode = mapOf("98").value("quillmarkUnicode", "");
    ASSERT_FALSE(unicode.empty());
    ASSERT_NE(unicode, mapOf("98")["text_value"].get<std::string>());
    EXPECT_TRUE(mapOf("102")["color"].contains("rgb"));
    EXPECT_TRUE(mapOf("104").contains("quillmarkLegacyFont"));
    EXPECT_EQ(mapOf("104")["text_height"], 5.0);

    cad::CadViewEdits edits;
    edits.darkBackground = false;
    edits.textOverrides = Json{{"97", "changed"}};
    const CadDrawing fromMaps = buildCadDrawing(maps, edits);
    const CadDrawing model = buildCadDrawing(std::move(packed), edits);
    const CadRect& r = fromMaps.referenceBounds();
    const double zoom = 260 / (std::max(r.right - r.left, r.bottom - r.top) + 40);
    const std::set<std::string> bounded = {"96", "97", "98", "100", "101", "104"};
    expectSameModel(model, fromMaps, "the opening's model", bounded, zoom, 0);
    // Each is read from its fields: the texts the user is offered (the converted one in Bengali,
    // the changed one as changed).
    std::map<std::string, std::string> texts;
    for (const CadRecordRef& ref : model.records) {
        if (!ref.packedText()) continue;
        const std::string key = cadHandleKeyOf(ref);
        texts[key] = model.entityText(ref);
        EXPECT_EQ(texts[key], fromMaps.entityText(mapOf(key))) << key;
    }
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"97", "changed"},
                                                          {"98", unicode},
                                                          {"101", "18"},
                                                          {"104", fromMaps.entityText(mapOf("104"))}}));
    EXPECT_NE(texts["104"].find('\n'), std::string::npos);
    EXPECT_EQ(model.packedMaps->made(), 0u);

    const auto stored = std::make_shared<const Json>(model.toJson());
    EXPECT_EQ(writtenCadForm(*stored).dump(), writtenCadForm(fromMaps.toJson()).dump());
    std::string written;
    appendWrittenCadFormText(written, *stored);
    std::string writtenOfMaps;
    appendWrittenCadFormText(writtenOfMaps, fromMaps.toJson());
    EXPECT_EQ(written, writtenOfMaps);
    expectSameModel(cadDrawingOverStored(stored), fromMaps, "the workspace's model", bounded, zoom,
                    0);
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        QImage image(780, 780, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.scale(3 * zoom, 3 * zoom);
        CadPainter painter(model);
        painter.paintLayer(canvas, QRectF(0, 0, 260 / zoom, 260 / zoom), 3 * zoom);
        canvas.end();
        image.save(shots + QStringLiteral("/packed_attributes.png"));
    }
}

}  // namespace
}  // namespace quillmark::cad
