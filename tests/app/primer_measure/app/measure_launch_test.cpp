// The advanced editor opened with work handed to it: maps sent by another tool and stored
// projects open with every map layer reopened as a native map source (drawn from its tiles on the
// canvas), a layer whose map is missing leaves nothing open behind, and a point file opened from
// outside the program runs the editor's survey point import.

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QToolButton>

#include "maps/sources/map_source.h"
#include "primer_measure/app/measure_dxf_arguments.h"
#include "primer_measure/app/measure_editor_wiring.h"
#include "primer_measure/canvas/measure_canvas_view.h"
#include "primer_measure/document/store_names.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/primer_store/measure_saving.h"
#include "survey_points/survey_point_file.h"
#include "survey_points/survey_points.h"
#include "tests/app/primer_measure/dxf/dxf_test_support.h"
#include "wired_screen_support.h"

namespace quillmark::testing {
namespace {

const char* kFieldCsv =
    "1,2500000.000,600000.000,10.5,BM\r\n"
    "2,2500000.000,600030.000,10.6,C\r\n"
    "3,2500020.000,600030.000,10.4,C\r\n"
    "4,2500020.000,600000.000,10.2,C\r\n";

std::vector<std::uint8_t> imageBytes(int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string dataUrl(const std::string& mediaType, const std::vector<std::uint8_t>& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return "data:" + mediaType + ";base64," + raw.toBase64().toStdString();
}

bool boolArg(const EncodableValue& arguments, const char* key) {
    const EncodableValue* value = embedding::findStringKey(arguments, key);
    return value != nullptr && *value == EncodableValue(true);
}

int intArg(const EncodableValue& arguments, const char* key) {
    const EncodableValue* value = embedding::findStringKey(arguments, key);
    const auto* number = value ? value->getIf<std::int32_t>() : nullptr;
    return number ? *number : -1;
}

class MeasureLaunch : public WiredScreenTest {
  protected:
    void SetUp() override {
        WiredScreenTest::SetUp();
        // The native side opens every map as a 4000 × 3000 sheet with a small preview.
        native.on(kFiles, "openMapSource",
                  [this](const EncodableValue&, embedding::MethodResult& result) {
                      ++opened;
                      result.success(EncodableValue(EncodableMap{
                          {EncodableValue("id"), EncodableValue("src-" + std::to_string(opened))},
                          {EncodableValue("width"), EncodableValue(4000.0)},
                          {EncodableValue("height"), EncodableValue(3000.0)},
                          {EncodableValue("dpi"), EncodableValue(300.0)},
                          {EncodableValue("pages"), EncodableValue(5)},
                          {EncodableValue("preview"), EncodableValue(imageBytes(40, 30, "PNG"))},
                          {EncodableValue("tiff"), EncodableValue(false)},
                          {EncodableValue("orientation"), EncodableValue(1)}}));
                  });
    }
    void TearDown() override {
        setHandoffScreenFactory(kPrimerMeasureSlug, {});
        WiredScreenTest::TearDown();
    }

    // The editor as another tool or the routing of files opens it.
    MeasureEditorState& launch(PrimerMeasureArguments arguments) {
        primer::installPrimerMeasure();
        ScreenBuilder builder = handoffScreenBuilder(kPrimerMeasureSlug, std::move(arguments));
        EXPECT_TRUE(static_cast<bool>(builder));
        screen = qobject_cast<MeasureEditorScreen*>(builder(anchor));
        EXPECT_NE(screen, nullptr);
        screen->setGeometry(0, 0, 420, 760);
        screen->show();
        pumpTurns();
        return screen->state();
    }

    // The hand-off document of Map Splice with a scanned sheet and a PDF page.
    Json spliceDocument() const {
        Json document = {{"version", "qmk-measure-v1"},
                         {"projectName", "রামপুর"},
                         {"feetPerPixel", 0.5},
                         {"settings", Json::object()},
                         {"plots", Json::array()}};
        Json sheet = {{"name", "শিট ১"},
                      {"x", -50},
                      {"y", -40},
                      {"drawWidth", 2000},
                      {"drawHeight", 1500},
                      {"rotationDisplayDeg", 12},
                      {"nativeRotation", 12},
                      {"visible", true},
                      {"fpp", 0.5},
                      {"imageDataUrl", dataUrl("image/jpeg", jpeg)},
                      {"nativeSourceFilename", "sheet1.jpg"},
                      {"nativePage", 1},
                      {"nativeSourceDpi", 300},
                      {"nativeOpacity", 0.8},
                      {"rescaler", {{"mapId", "a"}, {"reference", true}}}};
        Json page = {{"name", "শিট ২"},
                     {"x", 1990},
                     {"y", -40},
                     {"drawWidth", 1800},
                     {"drawHeight", 1350},
                     {"visible", false},
                     {"imageDataUrl", dataUrl("image/png", imageBytes(30, 20, "PNG"))},
                     {"nativeSourceDataUrl", dataUrl("application/pdf", pdf)},
                     {"nativeSourceFilename", "sheet2.pdf"},
                     {"nativePage", 3}};
        document["mapLayersData"] = Json::array({sheet, page});
        document["imageDataUrl"] = sheet["imageDataUrl"];
        document["mapSpliceTransfer"] = {{"referenceSheetId", "a"}};
        return document;
    }

    primer::MeasureEditorWiring& wiring() {
        primer::MeasureEditorWiring* found = primer::measureEditorWiring(screen->state());
        EXPECT_NE(found, nullptr);
        return *found;
    }

    const std::vector<std::uint8_t> jpeg = imageBytes(64, 48, "JPEG");
    const std::vector<std::uint8_t> pdf = {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'};
    int opened = 0;
};

TEST_F(MeasureLaunch, HandedMapsOpenAsNativeSourcesAndAreDrawnFromTheirTiles) {
    PrimerMeasureArguments arguments;
    arguments.projectMap = spliceDocument();
    MeasureEditorState& state = launch(std::move(arguments));
    primer::MeasureEditor& e = state.editor();
    ASSERT_TRUE(pumpUntil([&] { return e.documentOpen && !e.busy; }));
    EXPECT_EQ(dialogPage(), nullptr);  // no name is asked for handed work
    EXPECT_FALSE(e.restoreCandidate.has_value());

    // Each layer's own file went to the native side once, on its own page.
    const auto opens = callsOf("openMapSource");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(argBytes(opens[0].arguments, "bytes"), jpeg);
    EXPECT_FALSE(boolArg(opens[0].arguments, "pdf"));
    EXPECT_EQ(intArg(opens[0].arguments, "page"), 1);
    EXPECT_EQ(argBytes(opens[1].arguments, "bytes"), pdf);
    EXPECT_TRUE(boolArg(opens[1].arguments, "pdf"));
    EXPECT_EQ(intArg(opens[1].arguments, "page"), 3);

    ASSERT_EQ(e.mapLayers.size(), 2u);
    const primer::MeasureMapLayer& sheet = e.mapLayers[0];
    EXPECT_EQ(sheet.name, "শিট ১");
    EXPECT_EQ(sheet.x, -50);
    EXPECT_EQ(sheet.drawWidth, 2000);
    EXPECT_EQ(sheet.drawHeight, 1500);
    EXPECT_EQ(sheet.rotationDeg, 12);
    EXPECT_TRUE(sheet.visible);
    EXPECT_EQ(sheet.extra.at("nativeOpacity"), 0.8);
    EXPECT_EQ(sheet.extra.at("rescaler").at("mapId"), "a");
    EXPECT_EQ(sheet.cachedDataUrl, dataUrl("image/jpeg", jpeg));
    EXPECT_FALSE(e.mapLayers[1].visible);
    EXPECT_EQ(e.mapLayers[1].extra.at("nativePage"), 3);

    primer::MeasureEditorWiring& w = wiring();
    for (std::size_t i = 0; i < 2; ++i) {
        auto* source =
            dynamic_cast<mapsources::MapSource*>(w.maps->sources.sourceOf(e.mapLayers[i]).get());
        ASSERT_NE(source, nullptr) << i;
        EXPECT_EQ(source->id(), "src-" + std::to_string(i + 1));
    }
    EXPECT_EQ(w.maps->sources.activeSource, w.maps->sources.sourceOf(sheet));
    EXPECT_EQ(state.pdfPageCount, 5);
    EXPECT_EQ(state.sourceDpi, 300);
    EXPECT_EQ(e.document.feetPerPixel, 0.5);
    EXPECT_TRUE(e.document.projectMap.contains("mapSpliceTransfer"));
    // Handed work has no place of its own: the first save asks for one.
    EXPECT_FALSE(e.documentUri.has_value());

    // The canvas asks the native side for the visible sheet's tiles, never for the hidden one's.
    ASSERT_NE(w.canvas.data(), nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        w.canvas->grab();
        return !callsOf("renderMapTiles").empty();
    }));
    for (const RecordedCall& call : callsOf("renderMapTiles")) {
        EXPECT_EQ(argText(call.arguments, "id"), "src-1");
    }
}

TEST_F(MeasureLaunch, AStoredProjectIsSavedBackOnlyWhereTheHandOffAllows) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        PrimerMeasureArguments arguments;
        arguments.projectMap = spliceDocument();
        arguments.openedFileUri = "file:///in/plan.qmk";
        arguments.writable = writable;
        MeasureEditorState& state = launch(std::move(arguments));
        primer::MeasureEditor& e = state.editor();
        ASSERT_TRUE(pumpUntil([&] { return e.documentOpen && !e.busy; }));
        EXPECT_EQ(e.mapLayers.size(), 2u);
        if (writable) {
            EXPECT_EQ(e.documentUri, "file:///in/plan.qmk");
            EXPECT_EQ(e.nameAtLastDocumentSave, e.document.name);
        } else {
            EXPECT_FALSE(e.documentUri.has_value());
            EXPECT_FALSE(e.nameAtLastDocumentSave.has_value());
        }
        delete screen;
        screen = nullptr;
        pumpTurns();
    }
}

TEST_F(MeasureLaunch, ALayerWithoutItsMapOpensNothingAndLeavesNoSourceOpen) {
    Json document = spliceDocument();
    document["mapLayersData"][1].erase("nativeSourceDataUrl");
    document["mapLayersData"][1]["imageDataUrl"] = "map.png";  // no data URL
    PrimerMeasureArguments arguments;
    arguments.projectMap = document;
    MeasureEditorState& state = launch(std::move(arguments));
    primer::MeasureEditor& e = state.editor();
    ASSERT_TRUE(pumpUntil([&] { return e.lastError.has_value() && !e.busy; }));
    EXPECT_EQ(*e.lastError, u8(primer::kProjectMapMissing));
    EXPECT_FALSE(e.documentOpen);
    EXPECT_TRUE(e.mapLayers.empty());
    EXPECT_EQ(wiring().maps->sources.openCount(), 0u);
    // The first sheet had been opened already; it is closed again on the native side.
    ASSERT_EQ(callsOf("openMapSource").size(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return !callsOf("closeMapSource").empty(); }));
    EXPECT_EQ(argText(callsOf("closeMapSource").front().arguments, "id"), "src-1");
    EXPECT_NE(inScreen("measure-start-panel"), nullptr);
}

TEST_F(MeasureLaunch, APointFileFromOutsideRunsTheSurveyImport) {
    const std::string csv = kFieldCsv;
    const std::vector<std::uint8_t> bytes(csv.begin(), csv.end());
    PrimerMeasureArguments arguments;
    arguments.surveySourceBytes = bytes;
    arguments.surveyImport =
        SurveyImport{std::any(survey::readSurveyPointBytes(bytes)), QStringLiteral("৪টি পয়েন্ট")};
    arguments.name = QStringLiteral("field");  // the router hands the file's stem
    arguments.writable = false;
    MeasureEditorState& state = launch(std::move(arguments));

    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_EQ(promptTitle(), u8("নতুন প্রজেক্টের নাম"));
    auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("field"));
    answerNamePrompt(u8("মাঠ"));
    press("survey-import-confirm");
    // Asked how to make the plot, the user draws it by hand.
    press("autoplot-manual");
    ASSERT_TRUE(pumpUntil([&] { return state.tool == T::draw; }));

    const primer::MeasureEditor& e = state.editor();
    EXPECT_TRUE(e.documentOpen);
    EXPECT_TRUE(e.cadDrawing.has_value());
    EXPECT_EQ(e.document.name, "মাঠ");
    ASSERT_TRUE(e.document.projectMap.contains("surveyPoints"));
    EXPECT_EQ(survey::surveyPointListSize(e.document.projectMap.at("surveyPoints")), 4u);
    EXPECT_EQ(e.document.projectMap.at("surveySourceName"), "field");
    EXPECT_FALSE(callsOf("saveProjectDocument").empty());
    EXPECT_NE(messageText(), handoffUnavailableMessage());
}

TEST_F(MeasureLaunch, AHandedFileThatIsNoPointFileGetsTheEditorsOwnAnswer) {
    const std::string text = "কোনো জরিপ নেই\n";
    PrimerMeasureArguments arguments;
    arguments.surveySourceBytes = std::vector<std::uint8_t>(text.begin(), text.end());
    arguments.surveyImport = SurveyImport{std::any(1), QStringLiteral("s")};
    arguments.name = QStringLiteral("notes");
    MeasureEditorState& state = launch(std::move(arguments));
    ASSERT_TRUE(pumpUntil([&] { return inScreen("survey-not-survey-file") != nullptr; }));
    press("survey-not-survey-file-ok");
    EXPECT_FALSE(state.editor().documentOpen);
    EXPECT_TRUE(callsOf("saveProjectDocument").empty());
}

// "DXF + মূল নকশা" of handed maps: the PDF page goes beside the DXF as the native side's TIFF of
// that page at the source's own resolution (not the layer's small preview), and the DXF's IMAGE
// names it; a map whose source has closed ends the export with nothing saved.
TEST_F(MeasureLaunch, DxfWithMapsSavesTheNativePageTiffOfAPdfLayer) {
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(QColor(200, 180, 120));
    QByteArray tiff;
    {
        QBuffer buffer(&tiff);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        ASSERT_TRUE(writer.write(page)) << writer.errorString().toStdString();
    }
    native.reply(kFiles, "exportMapTiff",
                 EncodableValue(std::vector<std::uint8_t>(tiff.begin(), tiff.end())));
    native.reply(kFiles, "closeMapSource", EncodableValue());
    PrimerMeasureArguments arguments;
    arguments.projectMap = spliceDocument();
    MeasureEditorState& state = launch(std::move(arguments));
    primer::MeasureEditor& e = state.editor();
    ASSERT_TRUE(pumpUntil([&] { return e.documentOpen && !e.busy; }));
    e.document.items.push_back(primer::MeasureItem{"plot", {{0, 0}, {300, 0}, {300, 200}}});
    state.update();
    pumpTurns();

    auto exportSaves = [&] {
        std::vector<RecordedCall> out;
        for (const RecordedCall& call : callsOf("saveProjectDocument")) {
            const std::string name = argText(call.arguments, "filename");
            if (name.rfind("map-", 0) == 0 || name.ends_with(".dxf")) out.push_back(call);
        }
        return out;
    };
    auto runExport = [&] {
        press("tool-header-more");
        press("measure-menu-export");
        press("measure-output-export-dxf-map");
    };
    runExport();
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto saves = exportSaves();
            return !saves.empty() &&
                   argText(saves.back().arguments, "filename").ends_with(".dxf") && !e.busy;
        },
        5000))
        << e.lastError.value_or(QString()).toStdString();
    EXPECT_FALSE(e.lastError.has_value());

    const auto tiffCalls = callsOf("exportMapTiff");
    ASSERT_EQ(tiffCalls.size(), 1u);
    EXPECT_EQ(argText(tiffCalls[0].arguments, "id"), "src-2");
    EXPECT_TRUE(boolArg(tiffCalls[0].arguments, "pageOnly"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::string> names;
    std::string dxfName;
    for (const RecordedCall& call : exportSaves()) {
        const std::string name = argText(call.arguments, "filename");
        names.push_back(name);
        const auto bytes = argBytes(call.arguments, "bytes");
        primer::testing::writeFile(folder.filePath(QString::fromStdString(name)),
                                   std::string(bytes.begin(), bytes.end()));
        if (name.ends_with(".dxf")) dxfName = name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"map-1-original.jpg", "map-2-original.pdf",
                                               "map-2-page-3.tif", dxfName}));
    EXPECT_EQ(QImage(folder.filePath("map-2-page-3.tif")).size(), QSize(400, 300));

    if (QStandardPaths::findExecutable("tiffinfo").isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING("tiffinfo");
    }
    const auto info =
        primer::testing::runTool(QStringLiteral("tiffinfo"), {folder.filePath("map-2-page-3.tif")});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Image Width: 400 Image Length: 300"), std::string::npos)
        << info.output;

    QM_NEED_OUTSIDE_TOOL(primer::testing::hasEzdxf(), "python3 with ezdxf");
    const auto read = primer::testing::runTool(
        validators::ezdxfPython(),
        {"-c",
         "import sys, ezdxf\n"
         "doc = ezdxf.readfile(sys.argv[1])\n"
         "print('errors', len(doc.audit().errors))\n"
         "for e in doc.modelspace().query('IMAGE'):\n"
         "    print('image', e.dxf.layer, e.image_def.dxf.filename, int(e.dxf.image_size.x),\n"
         "          int(e.dxf.image_size.y))\n",
         folder.filePath(QString::fromStdString(dxfName))});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find("errors 0\n"), std::string::npos) << read.output;
    EXPECT_NE(read.output.find("image MAP_IMAGES map-2-page-3.tif 400 300"), std::string::npos)
        << read.output;

    // The PDF's source closes: the export fails before anything is saved.
    auto source = wiring().maps->sources.sourceOf(e.mapLayers[1]);
    ASSERT_NE(source, nullptr);
    source->close();
    const std::size_t savedBefore = exportSaves().size();
    runExport();
    ASSERT_TRUE(pumpUntil([&] { return e.lastError.has_value() && !e.busy; }, 5000));
    EXPECT_EQ(*e.lastError, u8(primer_store::kTaskFailedMessage));
    EXPECT_EQ(exportSaves().size(), savedBefore);
    EXPECT_EQ(callsOf("exportMapTiff").size(), 1u);
}

// A DXF handed in named by its whole path, as a new user opens one: the project is named after the
// file alone, the drawing's lines are painted on the canvas, and the bars over the canvas paint
// their whole width (none of their rows leaves what lay behind the window in sight).
TEST_F(MeasureLaunch, AHandedDxfOpensNamedAfterItsFileWithItsLinesPainted) {
    std::string text =
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n5\n30\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n"
        "0\nLINE\n5\n31\n8\n0\n10\n100\n20\n50\n30\n0\n11\n100\n21\n150\n31\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    PrimerMeasureArguments arguments;
    storage::PickedFile file;
    file.name = "C:\\Users\\me\\maps\\plan.dxf";
    file.bytes.assign(text.begin(), text.end());
    arguments.openedFile = file;
    MeasureEditorState& state = launch(std::move(arguments));
    screen->setGeometry(0, 0, 900, 700);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("plan"));
    answerNamePrompt(field->text());
    primer::MeasureEditor& e = state.editor();
    // The named drawing is saved first; the editor is in view once that has ended.
    ASSERT_TRUE(pumpUntil([&] {
        return e.documentOpen && !callsOf("saveProjectDocument").empty() && !e.busy &&
               screen->body() != nullptr;
    }));
    pumpTurns(10);
    EXPECT_EQ(e.document.name, "plan");
    EXPECT_EQ(e.document.projectMap.value("cadFilename", ""), "plan.dxf");

    const QImage window = screen->window()->grab().toImage();
    auto inWindow = [&](const char* key) {
        QWidget* widget = inScreen(key);
        EXPECT_NE(widget, nullptr) << key;
        if (widget == nullptr) return QRect();
        return QRect(widget->mapTo(screen->window(), QPoint(0, 0)), widget->size());
    };
    for (const char* bar : {"measure-toolbar", "measure-cad-strip"}) {
        SCOPED_TRACE(bar);
        const QRect area = inWindow(bar);
        ASSERT_FALSE(area.isEmpty());
        int unpainted = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (window.pixelColor(x, y) == QColor(Qt::black)) ++unpainted;
            }
        }
        EXPECT_EQ(unpainted, 0);
    }
    // The lines are painted in a colour far from the canvas's own (looked for above the panels
    // that sit at the canvas's foot).
    QRect canvas = inWindow("measure-canvas");
    canvas.setHeight(canvas.height() * 3 / 5);
    ASSERT_FALSE(canvas.isEmpty());
    const QColor ground = window.pixelColor(canvas.topLeft() + QPoint(2, 2));
    int linePixels = 0;
    for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
        for (int x = canvas.left(); x <= canvas.right(); ++x) {
            const QColor c = window.pixelColor(x, y);
            if (std::abs(c.lightness() - ground.lightness()) > 60) ++linePixels;
        }
    }
    EXPECT_GT(linePixels, 150);
}

// Layers that the file itself switched off or froze start hidden, as CAD programs show them: a
// DXF written by ezdxf with a shown (red), a switched-off (green) and a frozen (blue) layer,
// handed in as a file is, paints only the red lines. The layer sheet shows the two as hidden and
// its eye brings one back; the stored drawing holds no visibility edit until the user makes one.
TEST_F(MeasureLaunch, LayersTheFileSwitchedOffOrFrozeStartHiddenAndCanBeShown) {
    QM_NEED_OUTSIDE_TOOL(primer::testing::hasEzdxf(), "python3 with ezdxf");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dxfPath = folder.filePath("layers.dxf");
    const auto written = primer::testing::runTool(
        validators::ezdxfPython(),
        {"-c",
         "import sys, ezdxf\n"
         "doc = ezdxf.new('R2010')\n"
         "doc.header['$INSUNITS'] = 2\n"
         "msp = doc.modelspace()\n"
         "doc.layers.add('SHOWN', color=1)\n"
         "doc.layers.add('SWITCHED_OFF', color=3).off()\n"
         "doc.layers.add('FROZEN', color=5).freeze()\n"
         "for i in range(12):\n"
         "    for layer, x in (('SHOWN', 0), ('SWITCHED_OFF', 40), ('FROZEN', 80)):\n"
         "        msp.add_line((x + i, 0), (x + i, 100), dxfattribs={'layer': layer})\n"
         "doc.saveas(sys.argv[1])\n",
         dxfPath});
    ASSERT_EQ(written.exitCode, 0) << written.output;
    QFile dxf(dxfPath);
    ASSERT_TRUE(dxf.open(QIODevice::ReadOnly));
    const QByteArray bytes = dxf.readAll();

    PrimerMeasureArguments arguments;
    storage::PickedFile file;
    file.name = "layers.dxf";
    file.bytes.assign(bytes.begin(), bytes.end());
    arguments.openedFile = file;
    MeasureEditorState& state = launch(std::move(arguments));
    screen->setGeometry(0, 0, 900, 700);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
    ASSERT_NE(field, nullptr);
    answerNamePrompt(field->text());
    primer::MeasureEditor& e = state.editor();
    ASSERT_TRUE(pumpUntil([&] {
        return e.documentOpen && !callsOf("saveProjectDocument").empty() && !e.busy &&
               screen->body() != nullptr;
    }));
    pumpTurns(10);
    ASSERT_TRUE(static_cast<bool>(e.cadDrawing));

    // Pixels of each line colour on the canvas: where that colour is the strong one, since a
    // bundle of thin lines blends with the ground behind it at the canvas's scale.
    struct Painted {
        int red = 0, green = 0, blue = 0;
    };
    const auto painted = [&] {
        pumpTurns(5);
        const QImage window = screen->window()->grab().toImage();
        QWidget* canvasWidget = inScreen("measure-canvas");
        Painted count;
        if (canvasWidget == nullptr) return count;
        const QRect canvas(canvasWidget->mapTo(screen->window(), QPoint(0, 0)),
                           canvasWidget->size());
        for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
            for (int x = canvas.left(); x <= canvas.right(); ++x) {
                const QColor c = window.pixelColor(x, y);
                if (c.red() > 110 && c.green() < 60 && c.blue() < 60) ++count.red;
                if (c.green() > 110 && c.red() < 60 && c.blue() < 60) ++count.green;
                if (c.blue() > 110 && c.red() < 60 && c.green() < 60) ++count.blue;
            }
        }
        return count;
    };
    const Painted opened = painted();
    EXPECT_GT(opened.red, 100);
    EXPECT_EQ(opened.green, 0);
    EXPECT_EQ(opened.blue, 0);
    // Nothing of it is stored as an edit: the file says it.
    const auto storedVisibility = [&] {
        return e.cadDrawing->value("visibility", nlohmann::ordered_json::object());
    };
    EXPECT_EQ(storedVisibility(), nlohmann::ordered_json::object());

    press("measure-cad-layers");
    for (const char* layer : {"SHOWN", "SWITCHED_OFF", "FROZEN"}) {
        const std::string key = std::string("cad-layer-row-") + layer + "-eye";
        ASSERT_TRUE(pumpUntil([&] { return inScreen(key.c_str()) != nullptr; })) << key;
    }
    const auto eyeOpen = [&](const char* layer) {
        const std::string key = std::string("cad-layer-row-") + layer + "-eye";
        auto* eye = qobject_cast<QToolButton*>(inScreen(key.c_str()));
        // An open eye offers to hide the layer; a crossed one offers to show it.
        return eye != nullptr && !eye->icon().isNull() &&
               eye->toolTip() == QString::fromUtf8("লেয়ার লুকান");
    };
    EXPECT_TRUE(eyeOpen("SHOWN"));
    EXPECT_FALSE(eyeOpen("SWITCHED_OFF"));
    EXPECT_FALSE(eyeOpen("FROZEN"));
    press("cad-layer-row-SWITCHED_OFF-eye");
    EXPECT_EQ(storedVisibility(), (nlohmann::ordered_json{{"SWITCHED_OFF", true}}));
    dismissDialog();
    const Painted shown = painted();
    EXPECT_GT(shown.red, 100);
    EXPECT_GT(shown.green, 100);
    EXPECT_EQ(shown.blue, 0);
}

}  // namespace
}  // namespace quillmark::testing
