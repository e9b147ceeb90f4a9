// Saving a measuring project through the real plug-in: the storage folder chosen through its
// folder picker (in its test mode), the document and its map file written into the project's
// folder, the local bundle in the app data folder, and the restore offer made from that bundle.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QUrl>

#include "embedding/engine.h"
#include "primer_measure/document/measure_settings.h"
#include "shell/app_host.h"
#include "storage/files/native_method.h"
#include "storage/files/qmk_bundle.h"
#include "storage/files/storage_folders.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/measure_saving.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/support/real_plugin.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

// Runs a command-line tool, waits up to 30 seconds and returns its standard output. An exit code
// of -1 stands for a process that crashed.
QString runTool(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each test works in its own temporary home with the real plug-in running. The app data folder is
// forgotten before and after, so that a path from one home is not carried into the next test.
class MeasureThroughPlugin : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
        storage::forgetAppDataFolder();
        // A fatal assertion inside start() would only leave start() itself; this wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(plugin.start());
    }
    void TearDown() override {
        // The editor goes first and the event loop then gets some turns while the plug-in is still
        // running, so that work already queued can finish before stop().
        editor.reset();
        pumpTurns();
        plugin.stop();
        storage::forgetAppDataFolder();
        KitFixture::TearDown();
    }

    TemporaryHome home;  // before the plug-in reads any folder
    test::RealPlugin plugin;
    std::shared_ptr<primer::MeasureEditor> editor;
};

TEST_F(MeasureThroughPlugin, SavedDocumentAndLocalBundleAreRealBundles) {
    const QString chosen = QString::fromStdString(home.path()) + "/work";
    ASSERT_TRUE(QDir().mkpath(chosen));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home.path()) + "/Documents"));
    // The folder picker takes its replies from this list instead of showing a dialog. There is one
    // answer, for the one time the save needs a folder.
    auto testMode = settle(storage::invokeNativeMethod(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{
            {EncodableValue("answers"),
             EncodableValue(EncodableList{EncodableValue(chosen.toStdString())})},
            {EncodableValue("documents"), EncodableValue(home.path() + "/Documents")}})));
    ASSERT_FALSE(testMode.hasError()) << errorText(testMode);

    editor = primer::MeasureEditor::create(anchor);
    // A short delay makes the autosave after the named save come within the test.
    editor->autosaveDelay = std::chrono::milliseconds(30);
    editor->documentOpen = true;
    editor->document.drawingStyle = Json{{"fontHeightFt", 3}};
    primer::MeasureMapLayer layer;
    layer.image = QImage(8, 6, QImage::Format_RGB32);
    layer.image.fill(Qt::blue);
    layer.name = "শিট ১";
    // The source file is four bytes that have nothing to do with the blue 8 by 6 image, so the
    // check on the written map can tell copied source bytes from a re-encoded picture.
    layer.source = std::make_shared<primer::MapSourceFile>(
        primer::MapSourceFile{"sheet 1.jpg", {0xFF, 0xD8, 0xFF, 0xE0}, false, false, 1});
    editor->mapLayers.push_back(std::move(layer));

    auto saved = settle(primer_store::saveMeasureProjectNamed(editor, "Plot 7"));
    ASSERT_TRUE(saved.value()) << editor->lastError.value_or("").toStdString();
    ASSERT_TRUE(editor->documentUri.has_value());
    const QString documentPath = QUrl(QString::fromStdString(*editor->documentUri)).toLocalFile();
    const QDir projectFolder = QFileInfo(documentPath).dir();
    EXPECT_EQ(QFileInfo(documentPath).fileName(), "PrimerMeasure-Plot 7.qmk");
    // Only the start of the folder name is fixed; what follows the hyphen is left open.
    EXPECT_TRUE(projectFolder.dirName().startsWith("Plot 7-"))
        << projectFolder.dirName().toStdString();
    QDir storageFolder = projectFolder;
    // One level above the project folder lies the Quillmark folder, inside the folder picked in
    // the dialog.
    ASSERT_TRUE(storageFolder.cdUp());
    EXPECT_EQ(storageFolder.absolutePath(), QDir(chosen + "/Quillmark").absolutePath());
    // Sorting by name gives the list a fixed order, and comparing all of it shows that no
    // temporary file stays behind.
    EXPECT_EQ(projectFolder.entryList(QDir::Files, QDir::Name),
              QStringList({"Plot 7-sheet 1.jpg", "PrimerMeasure-Plot 7.qmk"}));
    EXPECT_EQ(readWhole(projectFolder.filePath("Plot 7-sheet 1.jpg").toStdString()),
              std::string("\xFF\xD8\xFF\xE0"));

    int code = -1;
    // An outside tool tests the archive, so the file is not judged only by the app's own bundle
    // reader.
    const QString test = runTool("unzip", {"-t", documentPath}, &code);
    EXPECT_EQ(code, 0) << test.toStdString();
    const QString entries = runTool("zipinfo", {"-1", documentPath}, &code);
    EXPECT_EQ(code, 0);
    // zipinfo -1 prints one name per line, so this text fixes both the entries and their order in
    // the archive.
    EXPECT_EQ(entries, "document.json\nmanifest.json\n");
    const std::string text = readWhole(documentPath.toStdString());
    const auto bundle =
        storage::readQmkBundleBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(bundle.document.at("projectName"), "Plot 7");
    // The manifest carries the same project id as the open document, which ties the file to the
    // project in the editor.
    EXPECT_EQ(bundle.manifest.at("projectId"), editor->document.projectMap.at("qmkProjectId"));

    // The autosave after the save: the local bundle, and the same document written in place.
    const std::string local = home.path() + "/.local/share/Quillmark/app/measure-autosave.qmk";
    // The file's existence is not enough, as the save may still be running when it appears; the
    // checks below need both conditions.
    ASSERT_TRUE(
        pumpUntil([&] { return std::filesystem::exists(local) && !editor->saving; }, 15000));
    EXPECT_EQ(runTool("zipinfo", {"-1", QString::fromStdString(local)}, &code),
              "document.json\nmanifest.json\n");
    // The autosave wrote to the same document: its address is unchanged, and the project folder
    // still holds two files rather than a second copy.
    EXPECT_EQ(QUrl(QString::fromStdString(*editor->documentUri)).toLocalFile(), documentPath);
    EXPECT_EQ(projectFolder.entryList(QDir::Files).size(), 2);
    EXPECT_EQ(readWhole(home.path() + "/.local/share/Quillmark/app/measure-style.json"),
              R"({"fontHeightFt":3})");

    // A fresh editor offers the bundle for restoring.
    auto fresh = primer::MeasureEditor::create(anchor);
    // The fresh editor shares nothing with the first one in memory, so what it offers has to come
    // from the files just written.
    settle(primer_store::restoreMeasureEditorState(fresh, true));
    ASSERT_TRUE(fresh->restoreCandidate.has_value());
    EXPECT_EQ(fresh->restoreCandidate->at("projectName"), "Plot 7");
    EXPECT_EQ(fresh->restoreCandidate->at("qmkProjectId"),
              editor->document.projectMap.at("qmkProjectId"));
    // The remembered style, through the normaliser.
    EXPECT_EQ(fresh->document.drawingStyle,
              primer::normalizeDrawingSettings(Json{{"fontHeightFt", 3}}));
    // The comparison above would also hold if the normaliser dropped the height on both sides, so
    // the value itself is checked too.
    EXPECT_EQ(fresh->document.drawingStyle.at("fontHeightFt"), 3);
}

}  // namespace
