// The start panel's restore card and project import in the app's editor: the project they load
// opens with every map layer reopened as a native map source (drawn from its tiles), and a map
// that does not open leaves the editor as it was, with every source opened on the way closed and
// the autosave still on offer.

#include <QBuffer>
#include <QLabel>
#include <QPoint>

#include "maps/sources/map_source.h"
#include "primer_measure/app/measure_editor_wiring.h"
#include "primer_measure/app/measure_projects_wiring.h"
#include "primer_measure/document/store_names.h"
#include "shell/panels/start_panel_grid.h"
#include "storage/files/qmk_bundle.h"
#include "storage/primer_store/measure_start.h"
#include "tests/app/program_glyph.h"
#include "wired_screen_support.h"

namespace quillmark::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes imageBytes(int w, int h, const char* format, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(bytes.begin(), bytes.end());
}

std::string dataUrl(const std::string& mediaType, const Bytes& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return "data:" + mediaType + ";base64," + raw.toBase64().toStdString();
}

// A stored project of the measuring editor with one layer per map given.
Json projectWith(const std::string& name, const std::vector<Bytes>& maps) {
    Json document = {{"version", "qmk-measure-v1"},
                     {"name", name},
                     {"feetPerPixel", 0.5},
                     {"items", Json::array({{{"kind", "line"},
                                             {"points", Json::array({{1, 2}, {30, 40}})},
                                             {"data", Json::object()}}})}};
    Json layers = Json::array();
    for (std::size_t i = 0; i < maps.size(); ++i) {
        layers.push_back({{"name", "শিট " + std::to_string(i + 1)},
                          {"x", 100.0 * static_cast<double>(i)},
                          {"y", 0},
                          {"drawWidth", 640},
                          {"drawHeight", 480},
                          {"visible", true},
                          {"imageDataUrl", dataUrl("image/jpeg", maps[i])},
                          {"nativeSourceFilename", "sheet" + std::to_string(i + 1) + ".jpg"}});
    }
    document["mapLayersData"] = layers;
    return document;
}

Bytes bundleOf(const Json& document, const std::string& id) {
    return storage::writeMeasureBundle(document, id, document.at("name").get<std::string>());
}

EncodableValue mapReply(const std::string& id) {
    return EncodableValue(EncodableMap{
        {EncodableValue("id"), EncodableValue(id)},
        {EncodableValue("width"), EncodableValue(4000.0)},
        {EncodableValue("height"), EncodableValue(3000.0)},
        {EncodableValue("dpi"), EncodableValue(300.0)},
        {EncodableValue("pages"), EncodableValue(1)},
        {EncodableValue("preview"), EncodableValue(imageBytes(40, 30, "PNG", Qt::darkGreen))},
        {EncodableValue("tiff"), EncodableValue(false)},
        {EncodableValue("orientation"), EncodableValue(1)}});
}

constexpr const char* kMapRefused = "এই ম্যাপটি খোলা যায়নি";

class MeasureStartMaps : public WiredScreenTest {
  protected:
    void SetUp() override {
        WiredScreenTest::SetUp();
        // The native side opens every map as a 4000 × 3000 sheet with a 40 × 30 preview, except
        // the map whose bytes it was told to refuse. It notes the busy text each open ran behind.
        native.on(kFiles, "openMapSource",
                  [this](const EncodableValue& arguments, embedding::MethodResult& result) {
                      busyTexts.push_back(screen ? screen->state().editor().busyText : QString());
                      if (argBytes(arguments, "bytes") == refused) {
                          result.error("MAP_UNREADABLE", kMapRefused);
                          return;
                      }
                      ++opened;
                      result.success(mapReply("src-" + std::to_string(opened)));
                  });
        native.on(kFiles, "closeMapSource",
                  [](const EncodableValue&, embedding::MethodResult& result) {
                      result.success(EncodableValue());
                  });
    }

    primer::MeasureMapSources& sources() {
        primer::MeasureEditorWiring* wiring = primer::measureEditorWiring(screen->state());
        EXPECT_NE(wiring, nullptr);
        return wiring->maps->sources;
    }
    // The id of the native source the layer is drawn from ("" when it has none).
    std::string sourceIdOf(const primer::MeasureMapLayer& layer) {
        auto* source = dynamic_cast<mapsources::MapSource*>(sources().sourceOf(layer).get());
        return source ? source->id() : std::string();
    }
    std::vector<std::string> closedIds() const {
        std::vector<std::string> ids;
        for (const RecordedCall& call : callsOf("closeMapSource")) {
            ids.push_back(argText(call.arguments, "id"));
        }
        return ids;
    }
    // The file chooser answers every pick with `file`.
    void pickAnswers(const std::string& name, const Bytes& bytes, const std::string& uri) {
        native.reply("quillmark/file_chooser", "pickFiles",
                     EncodableValue(EncodableList{EncodableValue(uri)}));
        native.reply(
            "quillmark/file_chooser", "readFile",
            EncodableValue(EncodableMap{{EncodableValue("name"), EncodableValue(name)},
                                        {EncodableValue("bytes"), EncodableValue(bytes)},
                                        {EncodableValue("uri"), EncodableValue(uri)},
                                        {EncodableValue("writable"), EncodableValue(true)}}));
    }
    std::string autosavePath() const { return appFolder + "/measure-autosave.qmk"; }

    const Bytes jpegA = imageBytes(64, 48, "JPEG", QColor(40, 120, 60));
    const Bytes jpegB = imageBytes(48, 64, "JPEG", QColor(160, 60, 40));
    Bytes refused;
    int opened = 0;
    std::vector<QString> busyTexts;
};

TEST_F(MeasureStartMaps, RestoringTheAutosaveReopensItsMapsAsNativeSources) {
    const Bytes bundle = bundleOf(projectWith("দাগ ৯", {jpegA}), std::string(32, 'a'));
    writeWhole(autosavePath(), std::string(bundle.begin(), bundle.end()));
    MeasureEditorState& state = openScreen();
    primer::MeasureEditor& e = state.editor();
    ASSERT_EQ(e.autosaveKey, "measure-autosave");  // the bundle above is this editor's
    ASSERT_TRUE(pumpUntil([&] { return inScreen("measure-restore-card") != nullptr; }));
    // The card leads with the restore icon in its rounded box.
    auto* restoreCard = static_cast<StartPanelRecentItem*>(inScreen("measure-restore-card"));
    QLabel* iconBox = restoreCard->iconLabel();
    ASSERT_NE(iconBox, nullptr);
    EXPECT_GT(program_test::materialGlyphMatch(iconBox, QPoint(2, iconBox->height() / 2),
                                               QStringLiteral("restore"), 20),
              0.6);
    press("saved-projects-restore");
    ASSERT_TRUE(pumpUntil([&] { return e.documentOpen && !e.busy; }));

    const auto opens = callsOf("openMapSource");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(argBytes(opens[0].arguments, "bytes"), jpegA);
    EXPECT_EQ(busyTexts, std::vector<QString>{u8("কাজ পুনরুদ্ধার হচ্ছে…")});
    EXPECT_FALSE(e.lastError.has_value());
    EXPECT_FALSE(e.restoreCandidate.has_value());
    EXPECT_EQ(e.document.name, "দাগ ৯");
    EXPECT_EQ(e.document.items.size(), 1u);
    ASSERT_EQ(e.mapLayers.size(), 1u);
    const primer::MeasureMapLayer& layer = e.mapLayers[0];
    EXPECT_EQ(sourceIdOf(layer), "src-1");
    EXPECT_EQ(sources().activeSource, sources().sourceOf(layer));
    EXPECT_EQ(layer.name, "শিট 1");
    EXPECT_EQ(layer.drawWidth, 640);
    // The picture is the source's preview, not the stored JPEG decoded again.
    EXPECT_EQ(layer.image.size(), QSize(40, 30));
    EXPECT_EQ(layer.cachedDataUrl, dataUrl("image/jpeg", jpegA));
    EXPECT_EQ(state.sourceDpi, 300);
    EXPECT_TRUE(pumpUntil([&] { return screen->body() != nullptr; }));
}

TEST_F(MeasureStartMaps, ARestoreWhoseMapDoesNotOpenLeavesTheEditorAndTheAutosaveAsTheyWere) {
    refused = jpegB;
    const Bytes bundle = bundleOf(projectWith("দাগ ৯", {jpegA, jpegB}), std::string(32, 'a'));
    writeWhole(autosavePath(), std::string(bundle.begin(), bundle.end()));
    MeasureEditorState& state = openScreen();
    primer::MeasureEditor& e = state.editor();
    ASSERT_TRUE(pumpUntil([&] { return inScreen("measure-restore-card") != nullptr; }));
    press("saved-projects-restore");
    ASSERT_TRUE(pumpUntil([&] { return e.lastError.has_value() && !e.busy; }));

    EXPECT_EQ(*e.lastError, u8(kMapRefused));
    EXPECT_EQ(messageText(), u8(kMapRefused));
    EXPECT_FALSE(e.documentOpen);
    EXPECT_TRUE(e.mapLayers.empty());
    EXPECT_TRUE(e.document.items.empty());
    EXPECT_EQ(callsOf("openMapSource").size(), 2u);
    // The first sheet had opened; it is closed again, and nothing stays open.
    ASSERT_TRUE(pumpUntil([&] { return !closedIds().empty(); }));
    EXPECT_EQ(closedIds(), std::vector<std::string>{"src-1"});
    EXPECT_EQ(sources().openCount(), 0u);
    // The work is still offered, and its file is untouched.
    EXPECT_TRUE(e.restoreCandidate.has_value());
    ASSERT_TRUE(pumpUntil([&] { return inScreen("measure-restore-card") != nullptr; }));
    EXPECT_EQ(readWhole(autosavePath()), std::string(bundle.begin(), bundle.end()));
}

TEST_F(MeasureStartMaps, AnImportedProjectReopensItsMapsAndAFailedImportKeepsTheOpenOne) {
    const std::string uriA = "file:///store/Quillmark/PrimerMeasure-a.qmk";
    pickAnswers("PrimerMeasure-a.qmk", bundleOf(projectWith("ক", {jpegA}), std::string(32, 'b')),
                uriA);
    MeasureEditorState& state = openScreen();
    primer::MeasureEditor& e = state.editor();
    press("measure-start-import");
    ASSERT_TRUE(pumpUntil([&] { return e.documentOpen && !e.busy; }));

    const auto opens = callsOf("openMapSource");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(argBytes(opens[0].arguments, "bytes"), jpegA);
    EXPECT_EQ(busyTexts, std::vector<QString>{u8("QMK প্রজেক্ট লোড হচ্ছে…")});
    EXPECT_FALSE(e.lastError.has_value());
    EXPECT_EQ(e.document.name, "ক");
    EXPECT_EQ(e.document.projectMap.at("qmkProjectId"), std::string(32, 'b'));
    ASSERT_EQ(e.mapLayers.size(), 1u);
    EXPECT_EQ(sourceIdOf(e.mapLayers[0]), "src-1");
    EXPECT_EQ(e.mapLayers[0].image.size(), QSize(40, 30));
    // A writable project file is the current document: later saves replace it.
    EXPECT_EQ(e.documentUri, uriA);
    EXPECT_EQ(e.nameAtLastDocumentSave, "ক");

    // A second project whose second map does not open: the first project stays as it was.
    refused = jpegB;
    pickAnswers("PrimerMeasure-b.qmk",
                bundleOf(projectWith("খ", {jpegA, jpegB}), std::string(32, 'c')),
                "file:///store/Quillmark/PrimerMeasure-b.qmk");
    busyTexts.clear();
    // With a drawing open the start panel is gone; the import runs with the services it gave.
    primer::MeasureEditorWiring* wiring = primer::measureEditorWiring(state);
    ASSERT_NE(wiring, nullptr);
    primer_store::MeasureStartServices services;
    services.loadProjectMap = primer::measureProjectMapLoader(*wiring);
    auto imported = primer_store::importMeasureProject(state.editorPtr(), services);
    press("new-work-open");  // over open work the user is asked first
    ASSERT_TRUE(pumpUntil([&] { return imported.isCompleted(); }));
    EXPECT_FALSE(imported.value());
    ASSERT_TRUE(pumpUntil([&] { return e.lastError.has_value() && !e.busy; }));
    EXPECT_EQ(*e.lastError, u8(kMapRefused));
    EXPECT_EQ(busyTexts.size(), 2u);
    ASSERT_TRUE(pumpUntil([&] { return !closedIds().empty(); }));
    EXPECT_EQ(closedIds(), std::vector<std::string>{"src-2"});
    EXPECT_TRUE(e.documentOpen);
    EXPECT_EQ(e.document.name, "ক");
    EXPECT_EQ(e.documentUri, uriA);
    ASSERT_EQ(e.mapLayers.size(), 1u);
    EXPECT_EQ(sourceIdOf(e.mapLayers[0]), "src-1");
    EXPECT_EQ(sources().openCount(), 1u);
}

// A new DXF over a restored project with a map closes that map's native source, and no source
// stays the main one of the map side.
TEST_F(MeasureStartMaps, ANewDxfClosesTheMapSourcesOfTheDrawingItReplaces) {
    const Bytes bundle = bundleOf(projectWith("দাগ ৯", {jpegA}), std::string(32, 'a'));
    writeWhole(autosavePath(), std::string(bundle.begin(), bundle.end()));
    MeasureEditorState& state = openScreen();
    primer::MeasureEditor& e = state.editor();
    ASSERT_TRUE(pumpUntil([&] { return inScreen("measure-restore-card") != nullptr; }));
    press("saved-projects-restore");
    ASSERT_TRUE(pumpUntil([&] { return e.documentOpen && !e.busy; }));
    ASSERT_EQ(sources().openCount(), 1u);
    ASSERT_NE(sources().activeSource, nullptr);

    // With a drawing open the start panel is gone; the new drawing runs with what the wiring
    // gives the start panel.
    primer::MeasureEditorWiring* wiring = primer::measureEditorWiring(state);
    ASSERT_NE(wiring, nullptr);
    primer_store::MeasureStartServices services;
    services.releaseMaps = primer::measureStartMapRelease(*wiring);
    auto started = primer_store::startNewDxfDrawing(state.editorPtr(), services);
    press("new-work-open");
    press("new-dxf-unit-0");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("project-name-field") != nullptr; }));
    qobject_cast<QLineEdit*>(inScreen("project-name-field"))->setText(u8("নতুন নকশা"));
    press("project-name-ok");
    ASSERT_TRUE(pumpUntil([&] { return started.isCompleted(); }));
    ASSERT_TRUE(started.value());

    EXPECT_EQ(e.document.name, "নতুন নকশা");
    EXPECT_TRUE(e.mapLayers.empty());
    EXPECT_EQ(sources().openCount(), 0u);
    EXPECT_EQ(sources().activeSource, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !closedIds().empty(); }));
    EXPECT_EQ(closedIds(), std::vector<std::string>{"src-1"});
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

// The ribbon's "Load Project" opens a project over open work, and an old QME project goes
// through the editor's own importer: its plots arrive in the current item form.
TEST_F(MeasureStartMaps, TheRibbonsLoadProjectImportsAnOldQmeOverOpenWork) {
    const std::string qme =
        R"({"version":"qme-v1","projectName":"পুরনো","plots":[{"points":[{"x":0,"y":0},)"
        R"({"x":30,"y":0},{"x":30,"y":40}]}],"feetPerPixel":0.5})";
    pickAnswers("old.qme", Bytes(qme.begin(), qme.end()), "file:///store/old.qme");
    MeasureEditorState& state = openScreen();
    openPlots(state, 2);
    primer::MeasureEditor& e = state.editor();
    press("measure-tab-project");
    press("ribbon-load");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("new-work-dialog") != nullptr; }));
    press("new-work-open");
    ASSERT_TRUE(pumpUntil([&] { return e.document.items.size() == 1 && !e.busy; }, 5000));

    EXPECT_FALSE(e.lastError.has_value());
    EXPECT_EQ(e.document.projectMap.value("nativeLegacyFormat", ""), "qme-v1");
    EXPECT_TRUE(e.document.projectMap.contains("nativeItems"));
    EXPECT_EQ(e.document.items[0].kind, "plot");
    EXPECT_EQ(e.document.items[0].points.size(), 3u);
    // An imported old project is saved as a new document, never over the file it came from.
    EXPECT_FALSE(e.documentUri.has_value());

    // A file of another kind is refused with the import's message; the drawing stays.
    pickAnswers("notes.txt", Bytes{'x'}, "file:///store/notes.txt");
    ASSERT_NE(inScreen("ribbon-load"), nullptr) << "the project panel stays open";
    press("ribbon-load");
    press("new-work-open");
    ASSERT_TRUE(pumpUntil([&] { return e.lastError.has_value() && !e.busy; }));
    EXPECT_EQ(*e.lastError, u8("QMK, QME অথবা পুরনো প্রজেক্ট ZIP খুলুন"));
    EXPECT_EQ(e.document.items.size(), 1u);
}

}  // namespace
}  // namespace quillmark::testing
