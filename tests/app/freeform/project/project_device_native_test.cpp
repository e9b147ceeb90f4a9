// Saving under a name through the built plug-in: with a storage folder chosen through its folder
// picker (in its test mode), the project file lands in the project's folder there, opens in the
// outside ZIP tools, and a second save of the same name replaces that file.
#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "embedding/engine.h"
#include "freeform/document/project_file.h"
#include "freeform/workspace/freeform_workspace.h"
#include "project_test_support.h"
#include "shell/app_host.h"
#include "storage/files/native_method.h"
#include "storage/files/storage_folders.h"
#include "storage/workfolders/storage_setup.h"
#include "tests/support/real_plugin.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

// Runs an outside tool, waits up to 30 seconds, and returns its standard output; error output is
// not included. A crash is reported as -1, because the exit code of a `QProcess` means something
// only after a normal exit.
QString runTool(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs the named save against the built plug-in instead of the scripted native side. The folder
// picker is given its answer in advance, the folder is granted, and the work is saved twice under
// one name. The results are then checked on disk, with zip tools and with the project's own
// parser.
class ProjectDeviceThroughPlugin : public ProjectFixture {
  protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        native_.reset();  // the real plug-in answers instead
        storage::forgetAppDataFolder();
        // A fatal assertion inside `start` only leaves `start` itself. The macro makes it end
        // `SetUp` too, so no test body runs without the plug-in.
        ASSERT_NO_FATAL_FAILURE(plugin.start());
    }
    void TearDown() override {
        // The fixture goes down first, while the plug-in is still running, in the reverse order of
        // `SetUp`.
        ProjectFixture::TearDown();
        plugin.stop();
        storage::forgetAppDataFolder();
    }

    bool saveAs(const QString& name) {
        auto done = freeform::saveCurrentWorkAs(nullptr, ws());
        answerPrompt("save-name", name);
        return await(done);
    }

    // Members are built in the order they are declared and destroyed in reverse, so the temporary
    // home exists before the plug-in object and outlasts it.
    TemporaryHome home;  // before the plug-in reads any folder
    test::RealPlugin plugin;
};

TEST_F(ProjectDeviceThroughPlugin, NamedSaveKeepsAndThenReplacesTheFileInTheStorageFolder) {
    const QString chosen = QString::fromStdString(home.path()) + "/work";
    ASSERT_TRUE(QDir().mkpath(chosen));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home.path()) + "/Documents"));
    // This queues `chosen` as the picker's answer and has to come before `askProjectFolder`, which
    // would otherwise wait for a person.
    auto testMode = settle(storage::invokeNativeMethod(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{
            {EncodableValue("answers"),
             EncodableValue(EncodableList{EncodableValue(chosen.toStdString())})},
            {EncodableValue("documents"), EncodableValue(home.path() + "/Documents")}})));
    ASSERT_FALSE(testMode.hasError()) << errorText(testMode);
    auto granted = settle(workfolders::askProjectFolder(true));
    ASSERT_FALSE(granted.hasError()) << errorText(granted);
    ASSERT_TRUE(granted.value());

    drawTriangle(10);
    ASSERT_TRUE(saveAs("Plot 7"));
    EXPECT_TRUE(saved_->empty()) << "nothing goes to Downloads";
    EXPECT_TRUE(
        toastShown("\"Plot 7\" নামে প্রজেক্ট সেভ হয়েছে। · কম্পিউটারের Quillmark ফোল্ডারেও রাখা হয়েছে",
                   ToastKind::success));

    const Json& extras = ws().document().unknownKeys;
    ASSERT_TRUE(extras.contains("deviceFiles"));
    // "deviceFiles" maps a project name to the URI of its file, and a missing name reads as an
    // empty string here.
    const std::string uri = extras.at("deviceFiles").value("Plot 7", "");
    const QString path = QUrl(QString::fromStdString(uri)).toLocalFile();
    EXPECT_EQ(QFileInfo(path).fileName(), "Plot_7_divider.zip");
    QDir projectFolder = QFileInfo(path).dir();
    // The folder keeps the space of "Plot 7" and adds a dash and an ending, while the file name
    // inside has an underscore instead.
    EXPECT_TRUE(projectFolder.dirName().startsWith("Plot 7-"))
        << projectFolder.dirName().toStdString();
    QDir storageFolder = projectFolder;
    ASSERT_TRUE(storageFolder.cdUp());
    EXPECT_EQ(storageFolder.absolutePath(), QDir(chosen + "/Quillmark").absolutePath());
    EXPECT_EQ(index().find("Plot 7")->data["deviceFiles"]["Plot 7"], uri);

    int code = -1;
    const QString test = runTool("unzip", {"-t", path}, &code);
    EXPECT_EQ(code, 0) << test.toStdString();
    // `zipinfo -1` prints one entry name per line, so this exact text means the archive holds a
    // single entry.
    EXPECT_EQ(runTool("zipinfo", {"-1", path}, &code), "project.json\n");

    // A bigger drawing saved again under the name replaces the same file.
    drawTriangle(25);
    ASSERT_TRUE(saveAs("Plot 7"));
    // The same URI, a single file in the folder and an x of 25 instead of 10 together show that
    // the old file was replaced and no second one was put beside it.
    EXPECT_EQ(ws().document().unknownKeys.at("deviceFiles").value("Plot 7", ""), uri);
    EXPECT_EQ(projectFolder.entryList(QDir::Files), QStringList({"Plot_7_divider.zip"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    const std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
    const freeform::ProjectFileContent content =
        freeform::parseProjectFile(bytes, "Plot_7_divider.zip");
    EXPECT_EQ(content.name, "Plot 7");
    EXPECT_EQ(content.document["points"][2]["x"], 25);
}

}  // namespace
}  // namespace quillmark::testing
