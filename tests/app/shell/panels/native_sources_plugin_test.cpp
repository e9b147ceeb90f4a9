// The native project documents through the built plug-in: the storage folder chosen through its
// folder picker (in its test mode), documents found by prefix and extension in the folder and
// one level below it, and a deletion that removes the file.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "embedding/engine.h"
#include "shell/app_host.h"
#include "storage/files/native_method.h"
#include "storage/files/storage_folders.h"
#include "storage/saved_projects/native_project_sources.h"
#include "storage/workfolders/storage_setup.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/support/real_plugin.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;

// Puts the app's folder check and folder request on top of the running plug-in, so a test here
// passes through source, storage layer and plug-in down to files on disk. The app-data folder is
// forgotten at both ends, which keeps one test's temporary home out of the next.
class NativeSourcesThroughPlugin : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        storage::forgetAppDataFolder();
        // A fatal failure inside start() leaves only that function. The wrapper makes set-up
        // return too, before the hooks are installed over a plug-in that did not start.
        ASSERT_NO_FATAL_FAILURE(plugin.start());
        // The storage layer's answers, as the app installs them.
        setNativeProjectFolderAccess(
            {[] {
                 return workfolders::fetchSaveLocationStatus().then(
                     [](const workfolders::SaveLocationInfo& info) { return info.granted; });
             },
             [] { return workfolders::askProjectFolder(false); }});
    }
    void TearDown() override {
        // The order matters: the hooks go first, then queued turns run while the plug-in can still
        // answer, and only then does it stop.
        setNativeProjectFolderAccess({});
        pumpTurns();
        plugin.stop();
        storage::forgetAppDataFolder();
        KitFixture::TearDown();
    }
    // Creates the missing parent folders as well. Two bytes of content are enough, since the tests
    // pick documents by name and place.
    static void writeFile(const QString& path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK");
    }

    // Declared above the plug-in because members are destroyed in reverse order, so the folder is
    // still there while the plug-in goes away.
    TemporaryHome home;  // before the plug-in reads any folder
    test::RealPlugin plugin;
};

TEST_F(NativeSourcesThroughPlugin, ListsAndDeletesTheDocumentsOfTheStorageFolder) {
    NativeProjectDocumentSource source("PrimerMeasure-", {"qmk"});
    EXPECT_TRUE(settle(source.needsFolder()).value()) << "no storage folder yet";

    const QString chosen = QString::fromStdString(home.path()) + "/work";
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The picker is given its one answer in advance, so askProjectFolder(true) below completes
    // without anyone choosing a folder.
    auto testMode = settle(storage::invokeNativeMethod(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{
            {EncodableValue("answers"),
             EncodableValue(EncodableList{EncodableValue(chosen.toStdString())})},
            {EncodableValue("documents"), EncodableValue(home.path() + "/Documents")}})));
    ASSERT_FALSE(testMode.hasError()) << errorText(testMode);
    ASSERT_TRUE(settle(workfolders::askProjectFolder(true)).value());
    // The same source object needed a folder a moment ago. The grant is therefore looked up at the
    // call and not kept from construction.
    EXPECT_FALSE(settle(source.needsFolder()).value());

    const QString storageFolder = chosen + "/Quillmark";
    // Two of the four files match. "Other-plot.qmk" fails on the prefix and
    // "PrimerMeasure-notes.txt" on the extension.
    writeFile(storageFolder + "/PrimerMeasure-উত্তর মাঠ.qmk");
    writeFile(storageFolder + "/দক্ষিণ-0123abcd/PrimerMeasure-দক্ষিণ.qmk");
    writeFile(storageFolder + "/Other-plot.qmk");
    writeFile(storageFolder + "/PrimerMeasure-notes.txt");

    std::vector<SavedProjectItem> items = settle(source.listProjects()).value();
    ASSERT_EQ(items.size(), 2u);
    // Rows are found by their folder text, so the test does not depend on the order of the
    // listing.
    std::map<QString, SavedProjectItem> byName;
    for (const auto& item : items) {
        EXPECT_TRUE(item.savedAt.has_value()) << item.name.toStdString();
        EXPECT_FALSE(item.identifier.isEmpty());
        byName[item.detail.value_or(QString())] = item;
    }
    // These counts must hold before the lookups below, because operator[] on a missing key would
    // add an empty item.
    ASSERT_EQ(byName.count(QStringLiteral("Quillmark/দক্ষিণ-0123abcd")), 1u);
    ASSERT_EQ(byName.count(QStringLiteral("Quillmark")), 1u);

    EXPECT_TRUE(settle(source.deleteProject(byName[QStringLiteral("Quillmark")])).value());
    EXPECT_FALSE(QFile::exists(storageFolder + "/PrimerMeasure-উত্তর মাঠ.qmk"));
    EXPECT_TRUE(QFile::exists(storageFolder + "/দক্ষিণ-0123abcd/PrimerMeasure-দক্ষিণ.qmk"));
    items = settle(source.listProjects()).value();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].detail, std::optional<QString>(QStringLiteral("Quillmark/দক্ষিণ-0123abcd")));

    // A document that is gone cannot be deleted twice.
    EXPECT_FALSE(settle(source.deleteProject(byName[QStringLiteral("Quillmark")])).value());
}

}  // namespace
