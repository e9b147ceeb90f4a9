// The measuring document's project map, its map layers and the names and data URLs around them.
#include "primer_measure/document/measure_document.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <algorithm>
#include <random>
#include <zlib.h>

#include "cad/cad_packed_points.h"
#include "primer_measure/document/measure_document_format.h"
#include "shell/common/json_text.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "survey_points/survey_points.h"

namespace {

using namespace quillmark::primer;
using Json = nlohmann::ordered_json;
using quillmark::encodeJsonText;

const auto kProjectSavedAt =
    std::chrono::system_clock::time_point(std::chrono::milliseconds(1772352930123));

// A document with every part a save writes: a carried key before and after the document's own,
// a style, a plot, and a layer whose image URL is already cached.
struct Sample {
    MeasureDocument document;
    MeasureMapLayer layer;
};

Sample sample() {
    Sample s;
    s.document.projectMap =
        Json::parse(R"({"surveyCrs":"BD-TM","qmkProjectId":"00ff00ff00ff00ff00ff00ff00ff00ff"})");
    s.document.name = "দাগ ৭";
    s.document.feetPerPixel = 0.5;
    s.document.drawingStyle = Json::parse(R"({"fontHeightFt":2.5,"lineWidth":2})");
    s.document.items.push_back({"plot", {{0, 0}, {10, 0}, {10, 7.25}}, Json{{"name", "ক"}}});
    s.layer.name = "মৌজা";
    s.layer.x = 12;
    s.layer.y = -3.5;
    s.layer.drawWidth = 800;
    s.layer.drawHeight = 600;
    s.layer.rotationDeg = -90;
    s.layer.visible = false;
    s.layer.extra = Json{{"nativePage", 2}};
    s.layer.cachedDataUrl = "data:image/png;base64,AAEC";
    return s;
}

// The drawing's own keys follow the carried ones in the stored object's order: the items once in
// "nativeItems" and once in the older list of their kind, points as {"x", "y"}.
constexpr const char* kSampleText =
    R"({"surveyCrs":"BD-TM","qmkProjectId":"00ff00ff00ff00ff00ff00ff00ff00ff",)"
    R"("version":"qmk-measure-v1","projectName":"দাগ ৭","uploadedFileName":"দাগ ৭",)"
    R"("savedAt":"2026-03-01T08:15:30.123Z","feetPerPixel":0.5,)"
    R"("settings":{"fontHeightFt":2.5,"lineWidth":2,"measurementLabelUnits":["ft-in-sym"],)"
    R"("segLabelUnit":"ft-in-sym"},"currentPoints":[],"nativeLineDraft":[],)"
    R"("nativeDraftBulge":{},"nativeLineDraftBulge":{},)"
    R"("plots":[{"name":"ক","points":[{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":7.25}]}],)"
    R"("savedLines":[],"textObjects":[],"markers":[],"dimensions":[],)"
    R"("nativeItems":[{"kind":"plot","points":[{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":7.25}],)"
    R"("data":{"name":"ক"}}],)"
    R"("mapLayersData":[{"nativePage":2,"name":"মৌজা","x":12,"y":-3.5,"drawWidth":800,)"
    R"("drawHeight":600,"rotationDisplayDeg":-90,"nativeRotation":-90,"visible":false,"fpp":0.5,)"
    R"("imageDataUrl":"data:image/png;base64,AAEC"}],"imageDataUrl":"data:image/png;base64,AAEC"})";

TEST(MeasureDocumentJson, ProjectMapIsWrittenKeyForKey) {
    Sample s = sample();
    const Json layers = Json::array({encodeMapLayer(s.layer, s.document.feetPerPixel)});
    EXPECT_EQ(encodeJsonText(measureProjectMap(s.document, layers, kProjectSavedAt)), kSampleText);
}

TEST(MeasureDocumentJson, ProjectMapWithoutLayersHasANullImageUrl) {
    Sample s = sample();
    s.document.projectMap["imageDataUrl"] = "data:image/png;base64,AAEC";  // left from before
    const Json map = measureProjectMap(s.document, Json::array(), kProjectSavedAt);
    EXPECT_TRUE(map.at("imageDataUrl").is_null());
    EXPECT_EQ(map.at("mapLayersData"), Json::array());
}

TEST(MeasureDocumentJson, ReadAndWrittenAgainGivesTheSameText) {
    const Json stored = Json::parse(kSampleText);
    MeasureDocument document = measureDocumentFromMap(stored);
    EXPECT_EQ(document.name, "দাগ ৭");
    EXPECT_EQ(document.feetPerPixel, 0.5);
    ASSERT_EQ(document.items.size(), 1u);
    EXPECT_EQ(document.items[0].points[2], std::make_pair(10.0, 7.25));
    // The stored layer entries are handed back as the encoded list.
    const Json layers = stored.at("mapLayersData");
    EXPECT_EQ(encodeJsonText(measureProjectMap(document, layers, kProjectSavedAt)), kSampleText);
}

// The map a project or autosave opens with names the drawing "projectName", else
// "uploadedFileName" (either in its text form); a map naming it in neither key opens under the
// drawing's own name, as a drawing started afresh has it, not under the new-project prompt's text.
TEST(MeasureDocumentJson, OpenedMapTakesItsNameOrTheDrawingsOwn) {
    struct Case {
        const char* stored;
        const char* name;
    };
    const Case cases[] = {
        {R"({"projectName":null,"uploadedFileName":"mouza 12"})", "mouza 12"},
        {R"({"projectName":12,"uploadedFileName":"mouza 12"})", "12"},
        {R"({"projectName":"দাগ ৯"})", "দাগ ৯"},
        {R"({})", "Primer Measure"},
        {R"({"projectName":null,"uploadedFileName":null,"feetPerPixel":1})", "Primer Measure"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(measureDocumentFromMap(Json::parse(c.stored)).name, c.name) << c.stored;
    }
    MeasureDocument fresh;
    resetMeasureDocument(fresh);
    EXPECT_EQ(measureDocumentFromMap(Json::object()).name, fresh.name);
}

TEST(MeasureDocumentJson, LayerImageBecomesAPngDataUrlThatReadsBack) {
    MeasureMapLayer layer;
    layer.image = QImage(3, 2, QImage::Format_RGB32);
    layer.image.fill(QColor(10, 200, 30));
    layer.image.setPixelColor(2, 1, QColor(250, 0, 5));
    layer.name = "map1.png";
    layer.extra = Json{{"nativeSourceFilename", "map1.png"}};
    const Json entry = encodeMapLayer(layer, 1.25);
    ASSERT_TRUE(layer.cachedDataUrl.has_value());
    EXPECT_EQ(entry.at("imageDataUrl"), *layer.cachedDataUrl);
    EXPECT_EQ(layer.cachedDataUrl->rfind("data:image/png;base64,", 0), 0u);

    const auto back = mapLayerFromJson(entry);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->image.size(), QSize(3, 2));
    EXPECT_EQ(back->image.pixelColor(2, 1), QColor(250, 0, 5));
    EXPECT_EQ(back->extra, (Json{{"nativeSourceFilename", "map1.png"}}));
    // Written again, the entry is the same text: the URL is not encoded a second time.
    MeasureMapLayer again = *back;
    EXPECT_EQ(encodeJsonText(encodeMapLayer(again, 1.25)), encodeJsonText(entry));
}

TEST(MeasureDocumentJson, LayerWithoutImageFailsWithItsMessage) {
    MeasureMapLayer layer;
    try {
        encodeMapLayer(layer, 1);
        FAIL() << "an empty image was encoded";
    } catch (const quillmark::storage::StorageFormatError& e) {
        EXPECT_STREQ(e.what(), "ম্যাপের ছবি সংরক্ষণ করা যায়নি");
    }
}

TEST(MeasureDocumentJson, ProjectIdIsFilledOnlyWhenMissing) {
    MeasureDocument kept;
    kept.projectMap = Json{{"qmkProjectId", "abc"}};
    EXPECT_EQ(ensureProjectId(kept), "abc");

    for (Json missing : {Json::object(), Json{{"qmkProjectId", ""}}, Json{{"qmkProjectId", 7}}}) {
        MeasureDocument document;
        document.projectMap = missing;
        const std::string id = ensureProjectId(document);
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(document.projectMap.at("qmkProjectId"), id);
    }
}

TEST(MeasureDocumentNames, UnsafeCharactersBecomeUnderscores) {
    const std::pair<const char*, const char*> cases[] = {
        {"Plot 7", "PrimerMeasure-Plot 7.qmk"},
        {"a/b:c", "PrimerMeasure-a_b_c.qmk"},
        {R"(\*?"<>|)", "PrimerMeasure-_______.qmk"},
        {"দাগ ১২.৫", "PrimerMeasure-দাগ ১২.৫.qmk"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(measureDocumentFileName(name), file) << name;
}

TEST(MeasureDocumentNames, SourceMimeTypes) {
    struct Case {
        const char* name;
        bool pdf;
        bool tiff;
        const char* mime;
    };
    const Case cases[] = {
        {"sheet.pdf", true, false, "application/pdf"}, {"scan.tif", false, true, "image/tiff"},
        {"map.PNG", false, false, "image/png"},        {"map.webp", false, false, "image/webp"},
        {"map.jpg", false, false, "image/jpeg"},       {"png", false, false, "image/jpeg"},
    };
    for (const Case& c : cases) {
        MapSourceFile source{c.name, {}, c.pdf, c.tiff, 1};
        EXPECT_EQ(mapSourceMimeType(source), c.mime) << c.name;
    }
}

TEST(MeasureDocumentBundle, ProjectMapSurvivesTheBundleByteForByte) {
    Sample s = sample();
    const Json layers = Json::array({encodeMapLayer(s.layer, s.document.feetPerPixel)});
    const Json map = measureProjectMap(s.document, layers, kProjectSavedAt);
    const auto bytes = quillmark::storage::writeMeasureBundle(
        map, "00ff00ff00ff00ff00ff00ff00ff00ff", s.document.name);
    const auto bundle = quillmark::storage::readQmkBundleBytes(bytes);
    EXPECT_EQ(encodeJsonText(bundle.document), kSampleText);
    EXPECT_EQ(bundle.manifest.at("toolSlug"), "measure-primer");
    EXPECT_EQ(bundle.manifest.at("projectId"), "00ff00ff00ff00ff00ff00ff00ff00ff");
}

// A file's data URL is made in pieces; put together they are the base64 of the whole file, at
// every size around a piece's.
TEST(MeasureDocumentBundle, DataUrlIsTheBase64OfTheWholeFile) {
    constexpr std::size_t kPiece = 3 << 16;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                   kPiece - 1, kPiece, kPiece + 1, 3 * kPiece + 2}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
        const QByteArray whole =
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(size))
                .toBase64();
        EXPECT_EQ(dataUrlOf("data:application/acad;base64,", bytes),
                  "data:application/acad;base64," + whole.toStdString())
            << size;
    }
    // Every byte value in every place of a group of three, every tail, and sizes about the
    // writer's own buffer of 1,024 groups: QByteArray's base64 to the byte.
    std::mt19937 random(5);
    const std::size_t sizes[] = {4, 5, 3071, 3072, 3073, 3074, 6144, 6145, 3 * 256 + 1};
    for (const std::size_t size : sizes) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<std::uint8_t>(size == 3 * 256 + 1 ? i / 3 : random());
        }
        const QByteArray whole =
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(size))
                .toBase64();
        EXPECT_EQ(dataUrlOf("data:;base64,", bytes), "data:;base64," + whole.toStdString())
            << size;
    }
}

// The text a save gives the bundle a piece at a time is the project map's, to the byte: a long
// text sliced (never given whole), one that needs escapes written whole, the drawing a record at
// a time, before and after the document's own keys.
TEST(MeasureDocumentBundle, ProjectTextInPiecesIsTheMapsText) {
    Sample s = sample();
    const Json layers = Json::array({encodeMapLayer(s.layer, s.document.feetPerPixel)});
    const std::string longUrl = "data:application/acad;base64," + std::string(3'000'000, 'Q');
    s.document.projectMap["cadSourceDataUrl"] = longUrl;
    s.document.projectMap["note"] = std::string(1'500'000, 'x') + "\"\\\n";
    Json points = quillmark::cad::newCadPointRun(3);
    for (int i = 0; i < 3; ++i) {
        quillmark::cad::CadPackedPoint point;
        point.handle = 0x41 + i;
        point.x = i * 1.5;
        quillmark::cad::appendCadPoint(points, point);
    }
    Json form = {{"source", {{"OBJECTS", Json::array()}}}, {"entityColors", Json::object()}};
    form["source"]["OBJECTS"].push_back(Json{{"entity", "TEXT"}, {"handle", "40"}});
    form["source"]["OBJECTS"].push_back(std::move(points));
    shareCadDrawing(s.document, std::make_shared<const Json>(std::move(form)));
    s.document.projectMap["cadFormat"] = "dxf";

    const std::string expected =
        encodeJsonText(measureProjectMap(s.document, layers, kProjectSavedAt));
    ASSERT_NE(expected.find(R"("entity":"POINT")"), std::string::npos);
    const auto save = std::make_shared<const MeasureProjectSave>(
        measureProjectSave(s.document, layers, kProjectSavedAt));
    const auto read = measureProjectTextReader(save);
    std::string text;
    std::size_t pieces = 0;
    std::size_t largest = 0;
    for (std::string piece; read(piece); piece.clear()) {
        ++pieces;
        largest = std::max(largest, piece.size());
        text += piece;
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(measureProjectText(*save), expected);
    EXPECT_GT(pieces, 8u);
    EXPECT_LE(largest, std::size_t{1'500'100});  // the escaped text, whole; the URL in slices
    EXPECT_FALSE(read(text));
}

// A drawing's source file held as its bytes is written as its data URL, to the byte of the text
// of a document holding that URL as text, at sizes around the pieces it is encoded in; the
// document and its save hold only the URL's prefix beside the bytes. A map put in its place since
// is written with its own URL.
TEST(MeasureDocumentBundle, ASourceFileHeldAsItsBytesIsWrittenAsItsDataUrl) {
    const std::string prefix = "data:application/acad;base64,";
    constexpr std::size_t kPiece = CadSourceFile::kPiece;
    std::mt19937 noise(7);
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                   kPiece - 1, kPiece, kPiece + 1, 2 * kPiece + 2}) {
        // Bytes that pack (as a drawing's text does) and bytes that do not (kept as they are).
        for (const bool packs : {true, false}) {
            std::vector<std::uint8_t> bytes(size);
            for (std::size_t i = 0; i < size; ++i) {
                bytes[i] = static_cast<std::uint8_t>(packs ? i * 131 + 7 : noise());
            }
            const auto file = std::make_shared<const CadSourceFile>(bytes);
            EXPECT_EQ(file->size(), size);
            EXPECT_EQ(file->bytes(), bytes) << size;
            EXPECT_EQ(file->head(6),
                      std::vector<std::uint8_t>(bytes.begin(),
                                                bytes.begin() + std::min<std::size_t>(size, 6)));
            if (packs && size >= kPiece) {
                EXPECT_LT(file->packedBytes(), size / 8) << size;
            } else if (!packs) {
                EXPECT_LE(file->packedBytes(), size) << size;
            }
            Sample asText = sample();
            asText.document.projectMap["cadSourceDataUrl"] = dataUrlOf(prefix, bytes);
            asText.document.projectMap["cadFormat"] = "dxf";
            EXPECT_EQ(dataUrlOf(prefix, *file), dataUrlOf(prefix, bytes)) << size;
            Sample asBytes = sample();
            shareCadSource(asBytes.document, prefix, file);
            asBytes.document.projectMap["cadFormat"] = "dxf";

            EXPECT_EQ(asBytes.document.projectMap["cadSourceDataUrl"], prefix) << size;
            const Json layers = Json::array();
            const std::string expected =
                encodeJsonText(measureProjectMap(asText.document, layers, kProjectSavedAt));
            EXPECT_EQ(encodeJsonText(measureProjectMap(asBytes.document, layers, kProjectSavedAt)),
                      expected)
                << size;
            const auto save = std::make_shared<const MeasureProjectSave>(
                measureProjectSave(asBytes.document, layers, kProjectSavedAt));
            EXPECT_EQ(save->map["cadSourceDataUrl"], prefix) << size;
            EXPECT_EQ(measureProjectText(*save), expected) << size;
            const auto read = measureProjectTextReader(save);
            std::string text;
            for (std::string piece; read(piece); piece.clear()) {
                // A piece's base64 and the closing quote at most: the URL is never given whole.
                EXPECT_LE(piece.size(), (std::size_t{1} << 20) + 1) << size;
                text += piece;
            }
            EXPECT_EQ(text, expected) << size;
            EXPECT_EQ(measureProjectTextBytes(asBytes.document, 1u << 30, kProjectSavedAt),
                      expected.size())
                << size;
        }
    }

    Sample replaced = sample();
    shareCadSource(replaced.document, prefix,
                   std::make_shared<const CadSourceFile>(std::vector<std::uint8_t>(9, 1)));
    replaced.document.projectMap["cadSourceDataUrl"] = "data:application/dxf;base64,QUFB";
    EXPECT_EQ(sharedCadSource(replaced.document), nullptr);
    const std::string text =
        measureProjectText(measureProjectSave(replaced.document, Json::array(), kProjectSavedAt));
    EXPECT_NE(text.find(R"("cadSourceDataUrl":"data:application/dxf;base64,QUFB")"),
              std::string::npos);
}

// A block that lists every entity of a big drawing is written a slice of its references at a
// time, to the byte of its stored form (the packed lists as their references, the flat points
// nested, the fields in their order), at every count around a slice's.
// A file of many pieces, packed on several threads, holds each piece in its place and packed as
// that piece alone packs: pieces that pack and pieces that do not, in runs and taking turns, a
// short piece last, and every piece different from the others.
TEST(MeasureDocumentBundle, ASourceFileOfManyPiecesHoldsEachPieceAsItPacksAlone) {
    constexpr std::size_t kPiece = CadSourceFile::kPiece;
    std::mt19937 noise(11);
    // Whether piece k packs (a drawing's text) or does not (noise).
    const std::vector<std::vector<bool>> layouts = {
        {true, true, true, true, true, true, true, true, true, true, true},
        {false, true, false, true, false, true, false, true, false},
        {true, true, false, false, false, true, true, true, false, true, true, false, true},
    };
    for (const std::vector<bool>& packs : layouts) {
        const std::size_t size = (packs.size() - 1) * kPiece + 1234;
        std::vector<std::uint8_t> bytes(size);
        std::size_t least = 0;
        for (std::size_t k = 0; k < packs.size(); ++k) {
            const std::size_t at = k * kPiece;
            const std::size_t take = std::min(kPiece, size - at);
            for (std::size_t i = 0; i < take; ++i) {
                bytes[at + i] = static_cast<std::uint8_t>(packs[k] ? (i % 97) * 3 + k : noise());
            }
            // What the piece packs to alone, or its own bytes when they would not pack smaller.
            std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(take)));
            uLongf length = static_cast<uLongf>(packed.size());
            ASSERT_EQ(compress2(packed.data(), &length, bytes.data() + at,
                                static_cast<uLong>(take), Z_BEST_SPEED),
                      Z_OK);
            least += length < take ? length : take;
        }
        const CadSourceFile file(bytes);
        EXPECT_EQ(file.size(), size);
        EXPECT_EQ(file.pieceCount(), packs.size());
        EXPECT_EQ(file.packedBytes(), least);
        EXPECT_EQ(file.bytes(), bytes);
        for (std::size_t k = 0; k < packs.size(); ++k) {
            std::vector<std::uint8_t> piece;
            file.appendPiece(k, piece);
            const std::size_t at = k * kPiece;
            EXPECT_TRUE(std::equal(piece.begin(), piece.end(), bytes.begin() + at) &&
                        piece.size() == std::min(kPiece, size - at))
                << k;
        }
    }
}

TEST(MeasureDocumentBundle, BlockListsAreWrittenInSlicesAsTheirReferences) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{4095},
                                    std::size_t{4096}, std::size_t{4097}, std::size_t{10000}}) {
        Json entities = quillmark::cad::newCadEntityList(count);
        Json vertices = quillmark::cad::newCadEntityList(count, 3);
        for (std::size_t i = 0; i < count; ++i) {
            quillmark::cad::appendCadEntity(entities, static_cast<std::int64_t>(0x100 + i));
            quillmark::cad::appendCadEntity(vertices, static_cast<std::int64_t>(0x9000 + 7 * i));
        }
        const std::size_t listText =
            encodeJsonText(quillmark::cad::unpackedCadEntityList(entities)).size();
        Json block = Json::object();
        block["entity"] = "BLOCK_RECORD";
        block["entities"] = std::move(entities);
        block["points"] = Json::array({1.5, 2, 3, 4.25});
        block["vertex"] = std::move(vertices);
        block["name"] = "*Model_Space";
        ASSERT_TRUE(quillmark::cad::holdsCadEntityList(block)) << count;
        Json form = {{"source", {{"OBJECTS", Json::array()}}}, {"entityColors", Json::object()}};
        form["source"]["OBJECTS"].push_back(Json{{"entity", "TEXT"}, {"handle", "40"}});
        form["source"]["OBJECTS"].push_back(std::move(block));
        form["source"]["OBJECTS"].push_back(Json{{"entity", "LINE"}, {"handle", "41"}});
        MeasureDocument document;
        shareCadDrawing(document, std::make_shared<const Json>(std::move(form)));

        const std::string expected =
            encodeJsonText(measureProjectMap(document, Json::array(), kProjectSavedAt));
        ASSERT_NE(expected.find(R"("points":[[1.5,2],[3,4.25]])"), std::string::npos) << count;
        const auto save = std::make_shared<const MeasureProjectSave>(
            measureProjectSave(document, Json::array(), kProjectSavedAt));
        const auto read = measureProjectTextReader(save);
        std::string text;
        std::size_t largest = 0;
        for (std::string piece; read(piece); piece.clear()) {
            largest = std::max(largest, piece.size());
            text += piece;
        }
        EXPECT_EQ(text, expected) << count;
        // Two lists of 10,000 references: no piece holds even one of them whole.
        if (count == 10000) {
            EXPECT_LT(largest, listText / 2) << count;
        }
    }
}

// A document holding its survey points packed is saved to the very text of one holding their list
// of maps: whole, in the slices a save writes (a few thousand points each, at counts around one
// slice's), in the full layout, and counted before a save.
TEST(MeasureDocumentBundle, PackedSurveyPointsAreSavedAsTheirList) {
    namespace survey = quillmark::survey;
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{4095},
                                    std::size_t{4096}, std::size_t{4097}, std::size_t{9000}}) {
        std::vector<survey::SurveyPoint> points;
        for (std::size_t i = 0; i < count; ++i) {
            survey::SurveyPoint point{"P" + std::to_string(i),
                                      601234.125 + 0.5 * i,
                                      2512345.75 - 0.25 * i,
                                      std::nullopt,
                                      "সীমানা",
                                      "",
                                      std::nullopt,
                                      std::nullopt};
            if (i % 3 != 0) point.elevation = 8.5 + i;
            if (i % 5 == 0) point.latitude = 23.75, point.longitude = 90.375;
            points.push_back(point);
        }
        MeasureDocument plain;
        plain.projectMap["cadDrawing"] = nullptr;
        plain.projectMap["surveyPoints"] = survey::surveyPointsJson(points);
        plain.projectMap["surveyCrs"] = "Local / Unknown";
        MeasureDocument packed = plain;
        packed.projectMap["surveyPoints"] = survey::packSurveyPoints(points);

        const std::string expected =
            encodeJsonText(measureProjectMap(plain, Json::array(), kProjectSavedAt));
        EXPECT_EQ(encodeJsonText(measureProjectMap(packed, Json::array(), kProjectSavedAt)),
                  expected)
            << count;
        const auto save = std::make_shared<const MeasureProjectSave>(
            measureProjectSave(packed, Json::array(), kProjectSavedAt));
        const auto read = measureProjectTextReader(save);
        std::string text;
        std::size_t largest = 0;
        for (std::string slice; read(slice); slice.clear()) {
            largest = std::max(largest, slice.size());
            text += slice;
        }
        EXPECT_EQ(text, expected) << count;
        if (count == 9000) {
            EXPECT_LT(largest, expected.size() / 2) << count;
        }
        EXPECT_EQ(measureProjectTextBytes(packed, UINT64_MAX, kProjectSavedAt), expected.size())
            << count;
        EXPECT_NO_THROW(refuseOversizedMeasureDocument(packed)) << count;
        EXPECT_EQ(encodeJsonText(measureDocumentToJson(packed, Json::array(), when)),
                  encodeJsonText(measureDocumentToJson(plain, Json::array(), when)))
            << count;
    }
}

}  // namespace
