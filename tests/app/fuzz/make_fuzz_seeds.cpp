// Writes the seed corpora of the application's fuzz targets: small real files, most of them made
// by the program's own writers (project ZIPs, KML and KMZ, the tools' documents), the rest written
// here as another program would write them (DXF, SVG, point files, PDF).
//
//   fuzz_app_seeds <family> <folder>   writes the seeds of one fuzz target into <folder>
//
// families: zip_formats kml dxf svg points pdf tool_documents

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QTime>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/cad_drawing_model.h"
#include "cad/cad_point_list.h"
#include "cad/dxf_reader.h"
#include "easy_measure/document/easy_geo_kmz.h"
#include "easy_measure/document/easy_qme_file.h"
#include "easy_measure/model/easy_document.h"
#include "export/print_page/model/pd_document.h"
#include "maps/georef/georef_kmz_writer.h"
#include "maps/georef/georef_project_zip.h"
#include "maps/render/layer_render.h"
#include "memo/memo_records.h"
#include "primer_measure/cadopen/legacy_qme_import.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_document_format.h"
#include "shell/common/json_text.h"
#include "storage/files/zip_writer.h"
#include "storage/tool_stores/sketch_document.h"
#include "survey_points/survey_points.h"
#include "tests/app/calculators/khatian/khatian_test_data.h"
#include "tests/app/tools/sheet_common/sheet_fixtures.h"
#include "tools/hand_sketch/document/sketch_document.h"
#include "tools/land_measurement/lm_document.h"
#include "tools/map_scrubber/scr_recipe.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/tetrawise/solver/tw_work_state.h"

namespace fs = std::filesystem;
using namespace quillmark;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::ordered_json;

namespace {

// Set once in main before a family runs. Every seed name is joined to it in write(), which opens
// files but makes no folders, so the folder must exist by then.
fs::path gFolder;

void write(const std::string& name, const Bytes& bytes) {
    // Binary mode keeps line ends and zero bytes exactly as given, which the PDF offsets and the
    // ZIP seeds depend on. Truncating makes a second run replace an older seed instead of leaving
    // its tail behind.
    std::ofstream out(gFolder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open stays in the failed state, so this test also catches a missing
    // or read-only folder. The process ends here with status 1, while wrong arguments give 2 in
    // main.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", (gFolder / name).c_str());
        std::exit(1);
    }
}

Bytes bytesOf(const std::string& text) {
    // Copies by length rather than up to a terminator, so zero bytes inside the text survive, as
    // the picture data in the PDF seeds needs. Bengali text goes out as the UTF-8 bytes of the
    // literal.
    return Bytes(text.begin(), text.end());
}

void writeText(const std::string& name, const std::string& text) {
    write(name, bytesOf(text));
}

void writeJson(const std::string& name, const Json& value) {
    writeText(name, encodeJsonText(value));
}

// A small picture as PNG: a few colours, so that the decoders have something to decode.
Bytes smallPng(int width, int height) {
    // Red grows with x and green with y, both cut to eight bits: pixel (1, 2) has red 40 and green
    // 120, while x = 7 gives 280, which wraps to 24. Pixels on the diagonal are fully transparent,
    // so the alpha channel is not uniform.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 40) & 255, (y * 60) & 255, 128, x == y ? 0 : 255));
    }
    return encodePng(image, 6);
}

// Packs name and content pairs in the order given. Level 0 is used for archives with uncompressed
// entries, and a name ending in a slash with empty bytes serves as a folder entry.
Bytes zipOf(const std::vector<std::pair<std::string, Bytes>>& files, int level = 6) {
    std::vector<storage::ZipWriteEntry> entries;
    // The loop binds by reference because each entry takes a pointer into the caller's bytes. A
    // copy made per round would be gone before the archive is packed below.
    for (const auto& [name, bytes] : files) {
        storage::ZipWriteEntry entry;
        entry.name = name;
        entry.bytes = {bytes.data(), bytes.size()};
        entry.level = level;
        entries.push_back(entry);
    }
    return storage::packZipArchive(entries);
}

// Shared by several seeds: the loose legacy file, both legacy ZIPs and, through the import, the
// two measuring projects. An edit here changes all of them.
const std::string kLegacyQme =
    R"({"version":"qme-v1","projectName":"পুরনো","feetPerPixel":0.5,"plots":[{"name":"P1","points":[{"x":0,"y":0},{"x":30,"y":0},{"x":30,"y":40},{"x":0,"y":40}]}],"savedLines":[[{"x":5,"y":5},{"x":25,"y":35}]],"textObjects":[{"x":10,"y":10,"text":"দাগ ১২"}],"markers":[{"x":3,"y":4}],"dimensions":[]})";

// ---- the tools' documents ----

easy::EasyProject easyProject() {
    // Puts at least one of each drawing item into the project, so the written document has no
    // empty item list among those filled here. Both the JSON seeds and the project ZIP are made
    // from it.
    easy::EasyProject project;
    easy::EasyPlot plot;
    plot.name = "P1";
    plot.dagNo = "১২০";
    // A rectangle of 120 by 80 given by its four corners, with the first corner not repeated at
    // the end.
    plot.points = {{0, 0}, {120, 0}, {120, 80}, {0, 80}};
    plot.segLabelOffsets = {{"0", {2, 3}}};
    plot.hatch = easy::roadHatchJson();
    project.drawing.plots.push_back(plot);
    // The second plot has circle data and no points, so the seed holds both ways of describing a
    // plot.
    easy::EasyPlot circle;
    circle.name = "C";
    circle.circleData = easy::CircleData{50, 50, 20};
    project.drawing.plots.push_back(circle);
    easy::EasyLine line;
    line.points = {{1, 1}, {60, 70}, {90, 10}};
    line.lineStyle = "dashed";
    project.drawing.savedLines.push_back(line);
    easy::EasyText text;
    text.text = "দাগ নং ১২০";
    project.drawing.textObjects.push_back(text);
    easy::EasyMarker marker;
    marker.id = "m1";
    project.drawing.markers.push_back(marker);
    easy::EasyDimension dimension;
    dimension.id = "d1";
    // Runs along the first side of plot P1, from (0,0) to (120,0), so the dimension matches a real
    // edge of the drawing.
    dimension.points = {{0, 0}, {120, 0}};
    project.drawing.dimensions.push_back(dimension);
    easy::EasySurveyPoint point;
    point.id = "1";
    point.x = 10;
    point.y = 20;
    point.z = 5;
    point.code = "BM";
    project.drawing.surveyPoints.push_back(point);
    project.drawing.surveyFrame = easy::EasySurveyFrame{};
    project.drawing.calibrationReference = easy::CalibrationReference{{0, 0}, {100, 0}, 66};
    // A fixed id of 32 hexadecimal digits, so the same text is written on each run.
    project.projectId = "0123456789abcdef0123456789abcdef";
    project.uploadedFileName = "mouza.png";
    return project;
}

Json easyProjectJson() {
    // The date is passed in as a constant rather than taken from the clock, which would make the
    // seed differ from day to day.
    return easy::easyProjectToJson(easyProject(), std::string("মৌজা"), QDate(2025, 1, 2));
}

Json measuringProjectJson() {
    // An older project brought up to date carries the current items beside the legacy lists.
    Json imported = primer::withCurrentItems(
        primer::importLegacyQme(bytesOf(kLegacyQme), [] { return std::string(32, 'a'); }));
    // The imported JSON is loaded into a document and written out again, so the seed has the shape
    // the current writer produces rather than that of the import. The save time is a fixed count
    // of seconds since the epoch, to keep the output stable.
    primer::MeasureDocument document;
    primer::loadMeasureDocumentJson(document, imported);
    return primer::measureDocumentToJson(
        document, Json::array(),
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
}

// A text DXF is a run of line pairs, a group code and then its value, so anything added must come
// in pairs or all that follows is misread. The block TREE is defined before the INSERT that names
// it: its circle of radius 2, scaled by 2, appears with radius 4 at (20,20). The polyline is
// closed by flag 70 = 1, and its vertices run until SEQEND. The bulge 0.5 on the first vertex is
// the tangent of a quarter of the arc's angle, so that side is an arc of about 106 degrees.
const std::string kSmallDxf =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nPLOTS\n70\n0\n62\n1\n6\nCONTINU"
    "OUS\n"
    "0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nTREE\n70\n0\n10\n0\n20\n0\n30\n0\n"
    "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nPLOTS\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n"
    "0\nPOLYLINE\n8\nPLOTS\n66\n1\n70\n1\n0\nVERTEX\n8\nPLOTS\n10\n0\n20\n0\n42\n0.5\n"
    "0\nVERTEX\n8\nPLOTS\n10\n40\n20\n0\n0\nVERTEX\n8\nPLOTS\n10\n40\n20\n30\n0\nSEQEND\n8\nPLOTS\n"
    "0\nARC\n8\n0\n10\n10\n20\n10\n30\n0\n40\n5\n50\n0\n51\n90\n"
    "0\nTEXT\n8\n0\n10\n5\n20\n5\n30\n0\n40\n2.5\n1\n%%c12 \\U+09A6\\U+09BE\\U+0997\n50\n30\n"
    "0\nINSERT\n8\n0\n2\nTREE\n10\n20\n20\n20\n30\n0\n41\n2\n42\n2\n50\n45\n"
    "0\nPOINT\n8\n0\n10\n1\n20\n2\n30\n3\n"
    "0\nENDSEC\n0\nEOF\n";

Json storedCadDrawingJson() {
    // Passes the text through the real reader and drawing builder, so the stored form follows any
    // change in either of them.
    return cad::buildCadDrawing(cad::readDxf(bytesOf(kSmallDxf))).toJson();
}

// A project of a drawing opened from a DXF, as a save writes it: the stored drawing's records as
// maps, the source file as its data URL, and survey points, which the bundle reader packs.
Json measuringDrawingJson() {
    // Extends the plain measuring project instead of building a new one, so the legacy items and
    // the CAD drawing stand side by side in one document.
    Json project = measuringProjectJson();
    project["cadDrawing"] = cad::writtenCadForm(storedCadDrawingJson());
    // Encodes the same DXF text that the stored drawing above was built from, so the source and
    // the drawing agree with each other.
    project["cadSourceDataUrl"] = "data:application/acad;base64," +
                                  QByteArray::fromStdString(kSmallDxf).toBase64().toStdString();
    survey::SurveyPoint first;
    first.id = "P1";
    first.easting = 512345.25;
    first.northing = 2512345.5;
    first.elevation = 7.5;
    first.description = "সীমানা খুঁটি";
    // The second point leaves elevation and description at their defaults, so the list holds one
    // full and one sparse record.
    survey::SurveyPoint second;
    second.id = "P2";
    second.easting = 512350;
    second.northing = 2512340;
    project["surveyPoints"] = survey::surveyPointsJson({first, second});
    return project;
}

Json printDeskJson() {
    print_page::PdDocument document = print_page::PdDocument::create();
    // The three elements differ in their keys: the box has only the common place and size, the
    // text adds a colour and a rotation, and the QR code sits in the footer zone with its own text
    // key.
    document.elements.push_back(print_page::PdElement(Json{{"id", "t1"},
                                                           {"type", "text"},
                                                           {"zone", "body"},
                                                           {"x", 40},
                                                           {"y", 60},
                                                           {"w", 200},
                                                           {"h", 30},
                                                           {"text", "দাগ নং ১২০"},
                                                           {"color", "#1f2937"},
                                                           {"rotation", 15}}));
    document.elements.push_back(print_page::PdElement(Json{{"id", "b1"},
                                                           {"type", "box"},
                                                           {"zone", "body"},
                                                           {"x", 10},
                                                           {"y", 10},
                                                           {"w", 100},
                                                           {"h", 50}}));
    document.elements.push_back(print_page::PdElement(Json{{"id", "q1"},
                                                           {"type", "qr"},
                                                           {"zone", "footer"},
                                                           {"x", 500},
                                                           {"y", 780},
                                                           {"w", 60},
                                                           {"h", 60},
                                                           {"qrText", "https://example.org"}}));
    return document.toStateJson();
}

Json tetrawiseJson() {
    tetrawise::TwWorkState state;
    state.currentStep = 3;
    // Opposite sides are slightly unequal, as measured plots tend to be. The diagonal of 117 is
    // close to the 116.6 of an exact 100 by 60 rectangle, and it forms a valid triangle with
    // either pair of adjoining sides.
    state.sides = {{"N", 100}, {"S", 98}, {"E", 60}, {"W", 62}};
    state.diagX = 117;
    state.divPartsCount = 3;
    return state.toJson();
}

Json landMeasurementJson() {
    landmeasure::LandMeasureDocument document;
    // A closed shape of 100 by 60 given by its corners only. It is written with the autosave
    // writer, so the seed has the form an autosave has.
    document.points = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    return landmeasure::writeLandMeasureAutosave(document);
}

Json handSketchJson() {
    sketch::SketchDocument document;
    sketch::SketchPlot plot;
    plot.name = "P1";
    plot.points = {sketch::SketchVertex::make(0, 0), sketch::SketchVertex::make(50, 0),
                   sketch::SketchVertex::make(50, 40), sketch::SketchVertex::make(0, 40)};
    // The key is the index of a side. Side 0 runs from (0,0) to (50,0) and is labelled 50', side 1
    // goes on to (50,40) and is labelled 40'; sides 2 and 3 have no entry, so the map is only
    // partly filled.
    plot.labels = {{0, "50'"}, {1, "40'"}};
    document.plots.push_back(plot);
    sketch::SketchLine line;
    line.points = {sketch::SketchVertex::make(0, 0), sketch::SketchVertex::make(50, 40)};
    line.text = "রাস্তা";
    document.lines.push_back(line);
    return document.toJson();
}

Json storedSketchJson() {
    // The qualified name picks the document type of the store, not sketch::SketchDocument, which
    // the function above fills. It gets a fixed time and no content.
    return quillmark::SketchDocument(
               std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)))
        .toJson();
}

Json memoJson() {
    SurveyorMemo memo;
    memo.id = "memo-1";
    memo.memoNo = "১২";
    memo.date = QDate(2025, 1, 2);
    MemoItem item;
    item.id = "item-1";
    item.name = "জমি পরিমাপ";
    // Two units at a rate of 1500 come to 3000. Only the factors are set here, not the total.
    item.qty = 2;
    item.rate = 1500;
    memo.items.push_back(item);
    return memoToJson(memo);
}

Json spliceJson() {
    // Derived from the same fixture as the rescaler seed, so both documents describe the same
    // sheets and a change to the fixture reaches both.
    return sheets::SpliceProject::fromSheetProject(sheets::testing_fixtures::fullRescalerProject(),
                                                   nullptr)
        .toJson();
}

void toolDocuments() {
    writeJson("measuring_project.json", measuringProjectJson());
    // Written as raw text, not through writeJson, so the spacing and key order of the old file are
    // kept as they stand in the literal.
    writeText("legacy_qme.json", kLegacyQme);
    writeJson("cad_drawing.json", storedCadDrawingJson());
    writeJson("measuring_drawing.json", measuringDrawingJson());
    writeJson("easy_project.json", easyProjectJson());
    // The counterpart of the full project above: nothing drawn and no name passed, which gives the
    // smallest document this writer makes.
    writeJson("easy_empty.json",
              easy::easyProjectToJson(easy::EasyProject{}, std::nullopt, QDate(2025, 1, 2)));
    writeJson("print_desk.json", printDeskJson());
    writeJson("tetrawise.json", tetrawiseJson());
    writeJson("land_measurement.json", landMeasurementJson());
    writeJson("hand_sketch.json", handSketchJson());
    writeJson("hand_sketch_store.json", storedSketchJson());
    writeJson("scrubber_recipe.json", mapfolders::ScrRecipe{}.toJson());
    writeJson("khatian.json",
              khatian_test::threeOfFour().toJson(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))));
    writeJson("memo.json", memoJson());
    writeJson("rescaler.json", sheets::testing_fixtures::fullRescalerProject().toJson());
    writeJson("splice.json", spliceJson());
}

// ---- KML and KMZ ----

GeoPoint geo(double latitude, double longitude) {
    // Takes latitude first, while KML text has longitude first: geo(23.81, 90.41) is the place
    // that the hand-written KML below spells "90.41,23.81". Swapped arguments would still compile.
    GeoPoint point;
    point.latitude = latitude;
    point.longitude = longitude;
    return point;
}

// Builds one document that uses the different feature and geometry kinds: a folder with a polygon,
// a line, a point and a multi-geometry, then two ground overlays and a detail tile. The plain KML
// seed and both KMZ seeds made by the program's writer start from it.
easy::KmlDocument kmlDocument() {
    using easy::KmlFeature;
    easy::KmlDocument document;
    document.name = "মৌজা ম্যাপ";
    // The ampersand and the angle brackets are markup in XML, so the writer has to escape them for
    // the file to stay well formed.
    document.description = "plots & lines <b>bold</b>";
    easy::KmlStyle style;
    style.id = "plot";
    style.line = easy::KmlLineStyle{0xFFFF0000u, 2.5};
    style.poly = easy::KmlPolyStyle{0x7F00FF00u, true, true};
    style.label = easy::KmlLabelStyle{0xFFFFFFFFu, 1.2};
    document.styles.push_back(style);
    easy::KmlStyle icon;
    icon.id = "pin";
    icon.icon = easy::KmlIconStyle{0xFF0000FFu, 1.5, std::string("files/pin.png")};
    document.styles.push_back(icon);

    KmlFeature folder(KmlFeature::Kind::folder);
    folder.id = "f1";
    folder.name = "দাগ";
    KmlFeature polygon(KmlFeature::Kind::placemark);
    polygon.name = "P1";
    polygon.styleUrl = "plotMap";
    // KML rings are closed, so the fourth coordinate repeats the first and each ring is a
    // triangle. The second ring is the hole.
    KmlRing outer = {kmlCoordinate(geo(23.81, 90.41)), kmlCoordinate(geo(23.81, 90.42)),
                     kmlCoordinate(geo(23.82, 90.42)), kmlCoordinate(geo(23.81, 90.41))};
    KmlRing inner = {kmlCoordinate(geo(23.812, 90.412)), kmlCoordinate(geo(23.812, 90.414)),
                     kmlCoordinate(geo(23.814, 90.414)), kmlCoordinate(geo(23.812, 90.412))};
    polygon.geometry = std::make_unique<KmlPolygon>(outer, std::vector<KmlRing>{inner});
    polygon.extendedData = {{"area", "12.5 শতক"}, {"dag", "120"}};
    // A feature owns its geometry through a unique pointer and so has to be moved into the folder.
    // The local name must not be used for its old content afterwards.
    folder.features.push_back(std::move(polygon));
    KmlFeature line(KmlFeature::Kind::placemark);
    line.name = "রাস্তা";
    line.geometry = std::make_unique<KmlLineString>(
        KmlRing{kmlCoordinate(geo(23.80, 90.40)), kmlCoordinate(geo(23.83, 90.43))}, false);
    // This feature carries a style of its own, while the point below refers to the shared style
    // "pin" by its id.
    easy::KmlStyle own;
    own.line = easy::KmlLineStyle{0xFF00FFFFu, 4};
    line.style = own;
    folder.features.push_back(std::move(line));
    KmlFeature point(KmlFeature::Kind::placemark);
    point.name = "BM";
    point.styleUrl = "pin";
    point.geometry = std::make_unique<KmlPoint>(kmlCoordinate(geo(23.815, 90.415)));
    folder.features.push_back(std::move(point));
    KmlFeature multi(KmlFeature::Kind::placemark);
    // The parts are added before the geometry is moved into its feature, because the local pointer
    // is empty after the move.
    auto geometries = std::make_unique<easy::KmlMultiGeometry>();
    geometries->geometries.push_back(std::make_unique<KmlPoint>(kmlCoordinate(geo(23.8, 90.4))));
    geometries->geometries.push_back(std::make_unique<KmlLineString>(
        KmlRing{kmlCoordinate(geo(23.8, 90.4)), kmlCoordinate(geo(23.9, 90.5))}));
    multi.geometry = std::move(geometries);
    folder.features.push_back(std::move(multi));
    // The folder goes into the document only now, with its children complete; anything pushed to
    // the local after this move would be lost.
    document.features.push_back(std::move(folder));

    KmlFeature overlay(KmlFeature::Kind::groundOverlay);
    overlay.name = "ম্যাপ";
    overlay.href = "files/overlay.png";
    overlay.drawOrder = 2;
    // The northern edge comes before the southern and the eastern before the western. The last
    // value, 12.5, is the rotation.
    overlay.box = easy::KmlLatLonBox{23.82, 23.80, 90.43, 90.40, 12.5};
    overlay.image = std::make_shared<const Bytes>(smallPng(6, 5));
    document.features.push_back(std::move(overlay));
    KmlFeature quad(KmlFeature::Kind::groundOverlay);
    quad.href = "files/quad.png";
    // The corners run counter-clockwise from the south-west: south-west, south-east, north-east,
    // north-west. This is the order KML prescribes for a quad, and another order would mirror or
    // twist the picture.
    quad.quad = std::array<GeoPoint, 4>{geo(23.80, 90.40), geo(23.80, 90.41), geo(23.81, 90.41),
                                        geo(23.81, 90.40)};
    quad.image = std::make_shared<const Bytes>(smallPng(4, 4));
    document.features.push_back(std::move(quad));
    document.detailTiles.emplace_back("18/190000/112000",
                                      std::make_shared<const Bytes>(smallPng(4, 4)));
    return document;
}

// As Google Earth writes them: namespaces, gx extensions, CDATA, entities.
const char* const kEarthKml = R"kml(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2" xmlns:atom="http://www.w3.org/2005/Atom">
<Document>
	<name>Untitled &amp; saved</name>
	<StyleMap id="m_ylw"><Pair><key>normal</key><styleUrl>#s_ylw</styleUrl></Pair><Pair><key>highlight</key><styleUrl>#s_ylw_hl</styleUrl></Pair></StyleMap>
	<Style id="s_ylw"><IconStyle><scale>1.1</scale><Icon><href>http://maps.google.com/mapfiles/kml/pushpin/ylw-pushpin.png</href></Icon><hotSpot x="20" y="2" xunits="pixels" yunits="pixels"/></IconStyle><LineStyle><color>ff0000ff</color><width>3</width></LineStyle><PolyStyle><color>7f00ff00</color><fill>0</fill></PolyStyle></Style>
	<Placemark>
		<name><![CDATA[জমি <১>]]></name>
		<description>A &lt;plot&gt;</description>
		<visibility>0</visibility>
		<styleUrl>#m_ylw</styleUrl>
		<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>
			90.41,23.81,0 90.42,23.81,0 90.42,23.82,0 90.41,23.81,0
		</coordinates></LinearRing></outerBoundaryIs></Polygon>
	</Placemark>
	<Placemark><name>Track</name><LineString><coordinates>90.4,23.8 90.5,23.9</coordinates></LineString></Placemark>
	<GroundOverlay><name>scan</name><color>80ffffff</color><Icon><href>files/map.jpg</href></Icon>
		<gx:LatLonQuad><coordinates>90.40,23.80 90.41,23.80 90.41,23.81 90.40,23.81</coordinates></gx:LatLonQuad></GroundOverlay>
	<Folder><name>Nested</name><open>1</open><Folder><Placemark><Point><coordinates>90.415,23.815,12</coordinates></Point></Placemark></Folder></Folder>
</Document>
</kml>
)kml";

void kml() {
    // Built once and written twice, so the text file and the archive describe the same content.
    const easy::KmlDocument document = kmlDocument();
    writeText("document.kml", easy::writeKmlText(document));
    write("document.kmz", easy::buildKmzArchive(document));
    writeText("earth.kml", kEarthKml);
    // The picture's entry name equals the href in the KML text, which is how the overlay finds it
    // inside the archive. The bytes are PNG although the name ends in .jpg, so extension and
    // content disagree.
    write("earth.kmz", zipOf({{"doc.kml", bytesOf(kEarthKml)}, {"files/map.jpg", smallPng(3, 3)}}));
}

// ---- ZIP formats ----

georef::GeorefMapEntry georefMap(int index, bool withSource) {
    // Without a source the map keeps its preview and record only, so the callers can make an entry
    // with a source sheet and one without.
    georef::GeorefMapEntry map;
    map.preview = smallPng(8, 6);
    if (withSource) map.source = bytesOf("%PDF-1.4 source sheet " + std::to_string(index));
    map.record["name"] = "sheet-" + std::to_string(index) + ".png";
    // Three places on the sheet and, in the next list, three places on the ground. The lists must
    // stay equally long for their items to pair up by index.
    map.record["local"] = Json::array({{10.5, 20}, {300, 400.25}, {12, 380}});
    map.record["geo"] = Json::array({{23.81, 90.41}, {23.82, 90.42}, {23.815, 90.41}});
    map.record["transparent"] = true;
    // JSON has no hexadecimal numbers, so this is stored as the decimal 16304189.
    map.record["color"] = 0xF8C83D;
    return map;
}

void zipFormats() {
    // The encoded text is kept so that the ZIP and the loose file hold exactly the same project.
    const std::string easyText = encodeJsonText(easyProjectJson());
    write("easy_project.zip", easy::packQmeZip("মৌজা", easyText));
    writeText("easy_project.qme", easyText);
    write("legacy.zip", easy::packQmeZip("old", kLegacyQme));
    // Differs from the archive above in three ways: the entries are uncompressed, the folder has
    // an entry of its own, and the project's file name is in capitals.
    write("legacy_stored.zip", zipOf({{"old/", {}}, {"old/PROJECT.QME", bytesOf(kLegacyQme)}}, 0));

    // Used twice: saved alone as a single map and then as the first map of the collection.
    const georef::GeorefMapEntry first = georefMap(0, true);
    write("georef_map.zip", georef::encodeGeorefMapProject(first));
    georef::GeorefMapEntry second = georefMap(1, false);
    maps::GeoBounds bounds;
    bounds.southWest = {23.80, 90.40};
    bounds.northEast = {23.82, 90.43};
    // Tile numbers run from 0 to 2^z - 1, so at zoom 16 both x and y must stay below 65536.
    georef::KmzDetailTile tile;
    tile.z = 16;
    tile.x = 49000;
    tile.y = 28000;
    tile.png = smallPng(4, 4);
    // The bounds and the tile must be filled in before this call. The resulting overlay is stored
    // in the map and also written below as a seed of its own, which is why it can be dereferenced
    // there without a check.
    second.kmz = georef::writeOverlayKmz(bounds, "ম্যাপ", smallPng(8, 8), {tile});
    second.overview = smallPng(5, 5);
    write("georef_project.zip", georef::encodeGeorefCollection({first, second}));
    write("overlay.kmz", *second.kmz);

    // One project feeds both sheet archives; the second is converted to a splice project first.
    const sheets::SheetProject rescaler = sheets::testing_fixtures::fullRescalerProject();
    write("rescaler_project.zip", sheets::writeSheetProjectZip(rescaler));
    write("splice_project.zip",
          sheets::writeSheetProjectZip(sheets::SpliceProject::fromSheetProject(rescaler, nullptr)));
    write("kmz.kmz", easy::buildKmzArchive(kmlDocument()));
    // An ordinary archive with no project in it: uncompressed entries, a folder entry and a file
    // inside that folder.
    write("stored.zip",
          zipOf({{"a.txt", bytesOf("plain")}, {"b/", {}}, {"b/c.json", bytesOf("{}")}}, 0));
}

// ---- DXF ----

// The binary form of a DXF written token by token.
class BinaryDxf {
  public:
    BinaryDxf() {
        // The signature of a binary DXF is 22 bytes long: 18 letters and spaces, a carriage
        // return, a line feed, the byte 1A and a zero. The final zero is appended separately
        // because the string is built with an explicit length of 21.
        const std::string sentinel = std::string("AutoCAD Binary DXF\r\n\x1a", 21) + '\0';
        out_.insert(out_.end(), sentinel.begin(), sentinel.end());
    }
    // Group codes take two bytes, low byte first: 70 becomes 46 00 and 330 would become 4A 01.
    void code(int value) {
        out_.push_back(std::uint8_t(value & 0xFF));
        out_.push_back(std::uint8_t((value >> 8) & 0xFF));
    }
    // A string has no length field and ends at its zero byte, so the value itself must not contain
    // one.
    void text(int group, const std::string& value) {
        code(group);
        out_.insert(out_.end(), value.begin(), value.end());
        out_.push_back(0);
    }
    void real(int group, double value) {
        code(group);
        // Copies the eight bytes as they lie in memory. The format wants the low byte first, so
        // this relies on a little-endian host.
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        out_.insert(out_.end(), raw, raw + 8);
    }
    void int16(int group, std::int16_t value) {
        code(group);
        out_.push_back(std::uint8_t(value & 0xFF));
        out_.push_back(std::uint8_t((value >> 8) & 0xFF));
    }
    const Bytes& bytes() const { return out_; }

  private:
    Bytes out_;
};

Bytes binaryDxf() {
    // Tokens are written strictly in file order, since the class only appends. Each SECTION needs
    // its ENDSEC, and EOF comes last. The header gives unit code 6, metres, where the text drawing
    // above gives 2, feet.
    BinaryDxf dxf;
    dxf.text(0, "SECTION");
    dxf.text(2, "HEADER");
    dxf.text(9, "$ACADVER");
    dxf.text(1, "AC1015");
    dxf.text(9, "$INSUNITS");
    dxf.int16(70, 6);
    dxf.text(0, "ENDSEC");
    dxf.text(0, "SECTION");
    dxf.text(2, "ENTITIES");
    dxf.text(0, "LWPOLYLINE");
    dxf.text(5, "2A");
    dxf.text(8, "PLOTS");
    dxf.int16(90, 4);
    dxf.int16(70, 1);
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{0, 0}, {30, 0}, {30, 20}, {0, 20}}) {
        dxf.real(10, x);
        dxf.real(20, y);
    }
    dxf.real(42, 0.25);
    dxf.text(0, "MTEXT");
    dxf.text(8, "0");
    dxf.real(10, 5);
    dxf.real(20, 5);
    dxf.real(40, 1.5);
    // The doubled backslashes are single ones in the file. They start the inline codes of an
    // MTEXT: one selects a bold font up to the semicolon, and \P begins a new line.
    dxf.text(1, "\\fArial|b1;দাগ\\P১২০");
    dxf.text(0, "ENDSEC");
    dxf.text(0, "EOF");
    return dxf.bytes();
}

void dxf() {
    // The same text also feeds the stored CAD drawing and the source embedded in the measuring
    // drawing.
    writeText("r12.dxf", kSmallDxf);
    write("binary.dxf", binaryDxf());
    // An R2000 drawing with handles, owners and an OBJECTS section, as CAD programs write them.
    writeText("r2000.dxf",
              "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n9\n$"
              "HANDSEED\n5\n40\n"
              "0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_"
              "RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
              "0\nBLOCK_"
              "RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*"
              "Model_Space\n"
              "0\nENDTAB\n0\nTABLE\n2\nSTYLE\n5\n3\n70\n1\n0\nSTYLE\n5\n11\n2\nBENGALI\n70\n0\n40\n"
              "0\n41\n1\n3\nSUTONNYMJ.TTF\n"
              "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n330\n1F\n8\n0\n2\n*"
              "Model_Space\n70\n0\n10\n0\n20\n0\n"
              "0\nENDBLK\n5\n21\n330\n1F\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
              "0\nLWPOLYLINE\n5\n30\n330\n1F\n100\nAcDbEntity\n8\nPLOTS\n100\nAcDbPolyline\n90\n3\n"
              "70\n1\n"
              "10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n"
              "0\nTEXT\n5\n31\n330\n1F\n8\n0\n7\nBENGALI\n10\n1\n20\n1\n40\n1\n1\n\xA6\xE0\x9F\n"
              "0\nDIMENSION\n5\n32\n330\n1F\n8\n0\n2\n*"
              "D1\n10\n0\n20\n0\n13\n0\n23\n0\n14\n10\n24\n0\n70\n32\n"
              "0\nHATCH\n5\n33\n330\n1F\n8\n0\n2\nSOLID\n70\n1\n91\n1\n92\n2\n72\n1\n73\n1\n93\n3\n"
              "10\n0\n20\n0\n10\n5\n20\n0\n10\n5\n20\n5\n"
              "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n330\n0\n3\nACAD_"
              "LAYOUT\n350\n1A\n0\nENDSEC\n0\nEOF\n");
    writeText("dwg_header.dxf", "AC1018\x00\x00\x00\x00\x00\x00");
}

// ---- SVG ----

void svg() {
    const Bytes picture = smallPng(3, 2);
    // The picture is turned into base64 first because it is spliced into the first SVG, between
    // the two halves of its literal, as an embedded image.
    const std::string png =
        QByteArray(reinterpret_cast<const char*>(picture.data()), qsizetype(picture.size()))
            .toBase64()
            .toStdString();
    // The raw string needs its own delimiter: attributes such as clip-path="url(#c)" contain a
    // bracket followed by a quote, which would end a plain raw string. The content mixes colour
    // notations, chained transforms, a nested svg element and path commands in absolute and
    // relative form.
    writeText("shapes.svg", R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="200mm" height="150mm" viewBox="0 0 200 150" preserveAspectRatio="xMidYMid meet">
  <defs><clipPath id="c"><rect x="10" y="10" width="100" height="80" rx="5"/></clipPath></defs>
  <g transform="translate(5,5) rotate(10 50 50) scale(1.2,0.9) skewX(5) matrix(1 0 0 1 2 3)" opacity="0.8" clip-path="url(#c)">
    <rect x="0" y="0" width="50" height="40" fill="#f00" stroke="rgb(0, 128, 255)" stroke-width="2" stroke-dasharray="4 2"/>
    <circle cx="80" cy="40" r="20" fill="none" stroke="navy"/>
    <ellipse cx="120" cy="60" rx="30" ry="10" style="fill:#00ff0080;stroke:black;stroke-linejoin:round"/>
    <line x1="0" y1="100" x2="190" y2="140" stroke="#333" stroke-linecap="round"/>
    <polyline points="10,120 40,130 70,110" fill="none" stroke="purple"/>
    <polygon points="150,10 190,30 170,60" fill="hsl(120, 50%, 50%)" fill-rule="evenodd"/>
    <path d="M10 10 L50 10 Q60 20 50 30 T30 40 C20 50 10 40 10 30 S0 20 5 15 A10 5 30 1 0 40 60 H80 V90 h-10 v-5 z m5 5 l3 3 z" fill="currentColor" color="#888"/>
  </g>
  <svg x="120" y="90" width="60" height="40" viewBox="0 0 6 4"><rect width="6" height="4" fill="yellow"/></svg>
  <text x="20" y="145" font-size="12" font-weight="bold" text-anchor="middle" fill="#111">দাগ <tspan dx="3" dy="-2" fill="red">১২০</tspan> &amp; &#x9A6; &#2470;</text>
  <image x="150" y="100" width="30" height="20" xlink:href="data:image/png;base64,)svg" +
                                png + R"svg("/>
  <image x="0" y="0" width="10" height="10" href="data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1 1'%3E%3Crect width='1' height='1'/%3E%3C/svg%3E"/>
  <script>alert(1)</script><foreignObject><div>x</div></foreignObject>
</svg>
)svg");
    // No size, no namespace and no XML declaration, just a view box and one path.
    writeText("minimal.svg", R"(<svg viewBox="0 0 10 10"><path d="M0,0L10,10"/></svg>)");
    // Every element has a namespace prefix, and the sizes mix percent, centimetres, inches and
    // points. The path packs its numbers tightly: "0.5.5-1-1" reads as 0.5, 0.5, -1, -1, so after
    // the move to (15, 0.2) come two relative lines, (0.5, 0.5) and (-1, -1).
    writeText("inkscape.svg", R"svg(<?xml version="1.0" standalone="no"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<!-- Created with Inkscape -->
<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="100%" height="10cm" version="1.1"><svg:g style="fill:none;stroke:#000000;stroke-width:0.5px"><svg:path d="m 1.5e1,2e-1 0.5.5-1-1"/><svg:rect width="10in" height="2pt"/></svg:g></svg:svg>
)svg");
    writeText("data_url.txt",
              "data:image/"
              "svg+xml;base64,"
              "PHN2ZyB2aWV3Qm94PSIwIDAgMTAgMTAiPjxjaXJjbGUgY3g9IjUiIGN5PSI1IiByPSI0Ii8+PC9zdmc+");
}

// ---- point files ----

void points() {
    // The last description is quoted and contains a comma, so splitting on commas alone would give
    // that row one field too many.
    writeText("pnezd.csv",
              "PT,N,E,Z,D\n1,2520000.125,540000.5,12.3,BM\n2,2520010.5,540020.25,12.1,TREE\n"
              "3,2520030,540005,11.9,\"FENCE, CORNER\"\n");
    // There is no header, and the easting comes before the northing, the reverse of the file
    // above. The separators change from blanks to tabs in the third row, and the second row has no
    // description.
    writeText("penzd_no_header.txt",
              "1 540000.5 2520000.125 12.3 BM\n2 540020.25 2520010.5 "
              "12.1\n3\t540005\t2520030\t11.9\tX\n");
    writeText("latlon.csv",
              "Name,Latitude,Longitude,Ellipsoidal height,Code\nP1,23.8103,90.4125,10.5,a\n"
              "P2,23.8106,90.4129,10.7,b\nP3,23.8101,90.4131,10.2,c\n");
    // Starts with a UTF-8 byte order mark and a comment line ahead of the header. The semicolon
    // separates fields, so "100,5" is one number with a decimal comma. The last row uses
    // exponents: 1e2 and 2.01e2 stand for 100 and 201.
    writeText(
        "semicolon.pts",
        "\xEF\xBB\xBF# exported\nid;x;y;z\n10;100,5;200,25;3\n11;101;201;3\n12;1e2;2.01e2;-1\n");
    // Rows without ids or header, the last one lacking its third value.
    writeText("nez.txt", "2520000 540000 10\n2520001 540002 11\n2520003 540001\n");
    // The byte F6 is the letter ö in Latin-1 but not valid UTF-8 where it stands, so this file
    // cannot be decoded as UTF-8 throughout.
    writeText("latin1.csv", "Punkt,Nord,Ost,H\xF6he\nA,100,200,5\nB,110,205,5\n");
}

// ---- PDF ----

// A PDF written object by object with a correct cross-reference table.
std::string pdfOf(const std::vector<std::string>& objects, const std::string& trailerExtra = {}) {
    // Objects are numbered by their place in the list, starting at 1. References such as "4 0 R"
    // inside the strings must therefore match that order, and the catalog must come first because
    // the trailer names object 1 as the root. The bytes above 127 in the second line mark the file
    // as binary.
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's number.
        // The two header lines are 9 and 6 bytes long, which puts object 1 at offset 15.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // The count is one more than the number of objects, because the table begins with the free
    // entry for object 0.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        // An entry is exactly 20 bytes, ten digits of offset and ten more characters, so 24 leaves
        // room for the terminator. Readers compute an entry's place from that width, so the blank
        // before the line feed must stay.
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" +
           trailerExtra + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// The length counts the data only, not the line feed before "endstream". Taking it from the string
// keeps it right when the data is edited; the 23 characters of the appearance stream below give
// /Length 23.
std::string streamObject(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

void pdf() {
    // A red triangle outline and a filled blue rectangle of 50 by 40, wrapped in q and Q so that
    // colours and line width do not leak out. It is the content of the simple page and of both
    // pages in the annotated file.
    const std::string content =
        "q 1 0 0 RG 2 w 10 10 m 200 10 l 200 150 l h S 0 0 1 rg 30 30 50 40 re f Q";
    writeText(
        "one_page.pdf",
        pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R >>",
               streamObject("", content)}));
    // Two pages, one turned and cropped; annotations of several kinds; a form field with its
    // appearance, which opening flattens into the page.
    const std::string appearance = "0 0 1 rg 0 0 80 20 re f";
    // The list order fixes the numbers: 3 and 5 are the pages, 4 their shared content, 6 the
    // square, 7 the form field, 8 its appearance and 9 the link. The field is listed both in the
    // form and on its page. Its rectangle is 80 by 20, the same as the appearance's box, so
    // nothing is scaled. The first page is cropped to 380 by 280 and shows upright as 280 by 380
    // after its quarter turn.
    writeText(
        "annotated.pdf",
        pdfOf(
            {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [7 0 R] /NeedAppearances false "
             ">> >>",
             "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /CropBox [10 10 390 290] "
             "/Rotate 90 "
             "/Contents 4 0 R /Annots [6 0 R 7 0 R 9 0 R] >>",
             streamObject("", content),
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /UserUnit 2 >>",
             "<< /Type /Annot /Subtype /Square /Rect [20 20 120 80] /C [1 0 0] /F 4 >>",
             "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (x) /Rect [50 200 130 220] /F "
             "4 "
             "/AP << /N 8 0 R >> /P 3 0 R >>",
             streamObject("/Type /XObject /Subtype /Form /BBox [0 0 80 20]", appearance),
             "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI "
             "(http://example.org) >> >>"}));
    // A cross-reference entry with a negative offset for the catalog, which once ended the
    // program inside the PDF engine.
    {
        std::string damaged =
            pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
        // Finds the free entry, which pdfOf always writes, and steps over its 20 bytes to reach
        // the entry of object 1.
        const std::size_t entry = damaged.find("0000000000 65535 f \n") + 20;
        // Replaces ten characters with ten, so "0000000015" becomes "-000000015" and nothing after
        // it moves. The other offsets and the startxref value stay correct, which leaves this as
        // the only damage.
        damaged.replace(entry, 10, "-000000015");
        writeText("negative_xref_offset.pdf", damaged);
    }
    // A picture on the page, as scanners write map sheets.
    const std::string pixels = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    // An image fills the unit square, so the matrix in the page content stretches it over the
    // whole 100 by 100 page and each pixel covers 50 by 50. The twelve data bytes must equal width
    // times height times three.
    writeText(
        "image.pdf",
        pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << "
               "/Im1 5 0 R >> >> "
               "/Contents 4 0 R >>",
               streamObject("", "q 100 0 0 100 0 0 cm /Im1 Do Q"),
               streamObject(
                   "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                   "/BitsPerComponent 8",
                   pixels)}));
    // A piece of a dense survey sheet's content, as the band cutting reads it when repeated:
    // strokes under a matrix, a hatched plot, clipping and a label set several ways.
    writeText("dense_content.txt",
              "q 0.5 0 0 0.5 20 30 cm 0 0 1 RG 1.5 w 10 10 m 200 10 l 200 150 l h S Q\n"
              "q 10 10 80 60 re W n 0 0 m 100 100 l 0 100 m 100 0 l S Q\n"
              "BT /F1 12 Tf 14 TL 100 700 Td (plot 12) Tj T* [(a) -120 (b)] TJ ET\n"
              "q 2 J 1 j 4 M [3 2] 0 d 300 400 m 310 410 320 400 330 420 c S Q\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_app_seeds <family> <folder>\n");
        return 2;
    }
    // Created before any generator runs, because they use Qt classes as well as the program's own
    // writers.
    QCoreApplication application(argc, argv);
    const std::string family = argv[1];
    // Must be set before a family runs, since write() reads it. A folder that already exists is
    // accepted, and its other files are left alone.
    gFolder = argv[2];
    fs::create_directories(gFolder);
    // The keys are the names accepted on the command line and have to match the list at the top of
    // the file. A new family needs a function and an entry here.
    const std::map<std::string, std::function<void()>> families = {
        {"zip_formats", zipFormats},
        {"kml", kml},
        {"dxf", dxf},
        {"svg", svg},
        {"points", points},
        {"pdf", pdf},
        {"tool_documents", toolDocuments}};
    const auto found = families.find(family);
    if (found == families.end()) {
        std::fprintf(stderr, "unknown family %s\n", family.c_str());
        return 2;
    }
    // A failed write ends the process inside write(), so returning from this call means that no
    // seed reported an error.
    found->second();
    return 0;
}
