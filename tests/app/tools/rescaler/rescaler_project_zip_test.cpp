// The Rescaler's project ZIP: saved into the storage folder or through the downloads save, opened
// again from the stored file or from a picked file, with the refusals that leave the open work as
// it was and the cancel paths that do nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tests/app/tools/sheet_common/fake_storage_folder.h"
#include "tools/sheet_common/sheet_project_flows.h"
#include "tools/sheet_common/sheet_project_zip.h"

namespace quillmark::sheets {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

using testing_support::FakeStorageFolder;
using testing_support::RescalerFixture;
using testing_support::zipEntryNames;
using testing_support::zipTestsClean;

// Saves and opens project ZIPs against a fake storage folder. The flows wait for dialogs, so a
// test starts one, answers its dialog while the future is still open and then waits for the end.
class RescalerZipTest : public RescalerFixture {
  protected:
    // The base SetUp runs first, since the store is built from the fixture's native fake and home
    // folder.
    void SetUp() override {
        RescalerFixture::SetUp();
        store = std::make_unique<FakeStorageFolder>(native, home.path() + "/store");
    }

    // Opens the screen with two loaded maps.
    void openWithTwoMaps() {
        openScreen();
        load(1, "base.png", 7);
        load(2, "overlay.png", 9);
        // Framed, as an upload leaves the maps once their scale is set (and as opening does).
        state->fitView();
    }

    // Starts the save, answers the name prompt with `name` and waits for the flow.
    bool saveAs(const std::string& name) {
        // The future stays open until the prompt is answered, so it is kept and not waited for
        // here.
        auto done = saveSheetProjectZip(state->projectFlowHost());
        auto* field = waitForDialogControl<QLineEdit>("name-prompt-field");
        EXPECT_NE(field, nullptr);
        // The function returns a value and so cannot use ASSERT; the early return keeps a missing
        // field from being dereferenced.
        if (!field) return false;
        field->setText(QString::fromStdString(name));
        press("name-prompt-ok");
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        pumpTurns();
        // True when the project was saved; a blank name gives false.
        return done.value();
    }

    // Gives an empty list when no toast appears within the limit, so a test can also use it to
    // check that a certain text was not shown.
    QStringList toastLabels() {
        QStringList texts;
        pumpUntil([&] { return host->currentBar() != nullptr; }, 500);
        if (QWidget* bar = host->currentBar()) {
            for (QLabel* label : bar->findChildren<QLabel*>()) texts << label->text();
        }
        return texts;
    }

    // Held by pointer because it is created in SetUp and not together with the fixture.
    std::unique_ptr<FakeStorageFolder> store;
};

TEST_F(RescalerZipTest, SavedZipHoldsBothMapsAndOpensBackToTheSameProject) {
    openWithTwoMaps();
    // The spaces around the name are trimmed before it goes into the project and the file name.
    ASSERT_TRUE(saveAs("  মৌজা কাশিপুর  "));
    EXPECT_EQ(state->project().name, "মৌজা কাশিপুর");
    ASSERT_TRUE(state->project().projectId);
    const std::string id = *state->project().projectId;
    EXPECT_EQ(id.size(), 32u);

    const QStringList stored = store->storedFiles();
    ASSERT_EQ(stored.size(), 1);
    // The folder carries the first 8 of the id's 32 characters, so projects with the same name but
    // different ids normally get separate folders.
    const QString expectedFile = QString::fromUtf8("Project-%1/Rescaler-মৌজা কাশিপুর.zip")
                                     .arg(QString::fromStdString(id.substr(0, 8)));
    EXPECT_EQ(stored[0], expectedFile);
    const std::string uri = "store://" + stored[0].toStdString();
    // The state remembers the address of the stored file, which lets the next save replace it.
    EXPECT_EQ(state->projectDocumentUri(), uri);
    EXPECT_TRUE(toastLabels().join(' ').contains(QString::fromUtf8("প্রজেক্ট সেভ হয়েছে: Quillmark/") +
                                                 expectedFile));

    const std::string path = store->pathOf(uri);
    EXPECT_TRUE(zipTestsClean(path));
    // The order matters here: the map sources come first and project.json closes the archive.
    const QStringList entries = zipEntryNames(path);
    ASSERT_EQ(entries.size(), 3) << entries.join(' ').toStdString();
    EXPECT_TRUE(entries[0].startsWith("sources/map1."));
    EXPECT_TRUE(entries[1].startsWith("sources/map2."));
    EXPECT_EQ(entries[2], QStringLiteral("project.json"));

    // The open work changes; opening the stored file brings the saved project back.
    const std::string saved = state->project().toJsonText();
    state->updateProject([](SheetProject& p) { p.name = "অন্য"; });
    // Cleared so that the check after opening proves that opening sets the address again.
    state->setProjectDocumentUri(std::nullopt);
    auto opened = state->openStoredProject(uri);
    ASSERT_TRUE(pumpUntil([&] { return opened.isCompleted(); }));
    pumpTurns();
    EXPECT_EQ(state->project().toJsonText(), saved);
    EXPECT_EQ(state->projectDocumentUri(), uri);
    EXPECT_EQ(state->mapSources().size(), 2u);
    // The one route left is the screen itself, so no dialog is open above it.
    EXPECT_EQ(nav->routeCount(), 1) << "no problem dialog for a clean file";
    EXPECT_TRUE(toastLabels().join(' ').contains(QString::fromUtf8("প্রজেক্ট লোড সম্পন্ন!")));
}

// The name decides identity: an unchanged name keeps id and address and overwrites the file, while
// a changed name gives the project a new id and with it a new folder.
TEST_F(RescalerZipTest, SameNameReplacesTheFileAndAnotherNameMakesANewProject) {
    openWithTwoMaps();
    ASSERT_TRUE(saveAs("Kashipur"));
    const auto firstUri = state->projectDocumentUri();
    const std::string firstId = *state->project().projectId;

    ASSERT_TRUE(saveAs("Kashipur"));
    EXPECT_EQ(state->projectDocumentUri(), firstUri);
    EXPECT_EQ(*state->project().projectId, firstId);
    EXPECT_EQ(store->storedFiles().size(), 1);

    ASSERT_TRUE(saveAs("Kashipur 2"));
    EXPECT_NE(*state->project().projectId, firstId);
    EXPECT_NE(state->projectDocumentUri(), firstUri);
    EXPECT_EQ(store->storedFiles().size(), 2) << "the file of the old name stays";
    // The file saved under the old name must still be a readable archive after the new project was
    // written.
    EXPECT_TRUE(zipTestsClean(store->pathOf(*firstUri)));
}

TEST_F(RescalerZipTest, AfterAnImportTheSaveFindsTheStoredFileByNameAndId) {
    openWithTwoMaps();
    ASSERT_TRUE(saveAs("Kashipur"));
    const std::string uri = *state->projectDocumentUri();

    storage::PickedFile picked;
    picked.name = "Kashipur.ZIP";  // the extension is compared without case
    // The import gets the exact bytes of the stored file, so the project comes back with the same
    // name and id.
    std::ifstream in(store->pathOf(uri), std::ios::binary);
    picked.bytes.assign(std::istreambuf_iterator<char>(in), {});
    // The answer that the fixture gives when the import asks for a file.
    nextPick = picked;
    auto imported = importSheetProjectZip(state->projectFlowHost());
    ASSERT_TRUE(pumpUntil([&] { return imported.isCompleted(); }));
    pumpTurns();
    EXPECT_EQ(state->project().name, "Kashipur");
    // A picked file is a copy from anywhere, so its place is not used as the target of a later
    // save.
    EXPECT_FALSE(state->projectDocumentUri()) << "an import remembers no file";

    // Name and id give the same folder and file name as before, so the save meets the stored file
    // again and replaces it instead of adding a second one.
    ASSERT_TRUE(saveAs("Kashipur"));
    EXPECT_EQ(state->projectDocumentUri(), uri);
    EXPECT_EQ(store->storedFiles().size(), 1);
}

TEST_F(RescalerZipTest, RefusedFilesLeaveTheOpenProjectUntouched) {
    openWithTwoMaps();
    ASSERT_TRUE(saveAs("Kashipur"));
    // The saved project's text and address are the baseline that every refusal below has to leave
    // alone.
    const std::string before = state->project().toJsonText();
    const auto uri = state->projectDocumentUri();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // The first file has the right extension but no ZIP content. The second begins with the ZIP
    // signature, yet its name ends in .bak and no archive follows.
    const std::vector<Case> cases = {
        {"broken.zip", {1, 2, 3, 4, 5, 6}, "প্রজেক্ট ZIP ফাইল নয়"},
        {"plan.zip.bak", {'P', 'K', 3, 4}, "প্রজেক্ট ইম্পোর্ট করতে সমস্যা হয়েছে!"},
    };
    for (const Case& c : cases) {
        // Adds the file name to any failure, since all cases run through the same lines.
        SCOPED_TRACE(c.name);
        storage::PickedFile picked;
        picked.name = c.name;
        picked.bytes = c.bytes;
        nextPick = picked;
        auto imported = importSheetProjectZip(state->projectFlowHost());
        // The dialog is read before waiting for the future, which does not complete until the
        // message has been closed.
        EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8(c.message));
        press("sheet-message-ok");
        ASSERT_TRUE(pumpUntil([&] { return imported.isCompleted(); }));
        pumpTurns();
        EXPECT_EQ(state->project().toJsonText(), before);
        EXPECT_EQ(state->projectDocumentUri(), uri);
        EXPECT_EQ(state->mapSources().size(), 2u);
        // A refusal must also lift the busy overlay, or the screen would stay covered.
        EXPECT_FALSE(state->busyMessage());
    }

    // A project ZIP of Map Splice is no Rescaler project.
    SpliceProject splice;
    splice.name = "splice";
    storage::PickedFile other;
    other.name = "other.zip";
    // Written by the regular ZIP writer, so the archive itself is well formed and the refusal has
    // to come from the kind of project inside.
    other.bytes = writeSheetProjectZip(splice);
    nextPick = other;
    auto refused = importSheetProjectZip(state->projectFlowHost());
    // This text stands for no dialog at all, so the check is that some message appears, whatever
    // its wording.
    EXPECT_NE(dialogText("sheet-message-text"), QStringLiteral("(no dialog)"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return refused.isCompleted(); }));
    EXPECT_EQ(state->project().toJsonText(), before);
}

TEST_F(RescalerZipTest, WithoutAStorageFolderTheZipGoesThroughTheDownloadsSave) {
    // The permission is taken away before the screen opens, so the flow never sees a usable
    // folder.
    store->granted = false;
    openWithTwoMaps();
    ASSERT_TRUE(saveAs("Kashipur"));
    EXPECT_TRUE(store->storedFiles().isEmpty());
    // A downloaded file has no project folder in front of its name.
    ASSERT_EQ(store->downloadedFiles(), QStringList{QStringLiteral("Rescaler-Kashipur.zip")});
    EXPECT_TRUE(zipTestsClean(store->downloads() + "/Rescaler-Kashipur.zip"));
    // A download leaves no address to replace, so the next save starts without a known file.
    EXPECT_FALSE(state->projectDocumentUri());
    // The flow goes straight to the downloads and does not try the storage folder first.
    EXPECT_EQ(native.count("saveProjectDocument"), 0);
    EXPECT_FALSE(toastLabels().join(' ').contains(QString::fromUtf8("প্রজেক্ট সেভ হয়েছে: ")));
}

TEST_F(RescalerZipTest, AFileThatCannotBeReplacedIsSavedAsANewOne) {
    openWithTwoMaps();
    ASSERT_TRUE(saveAs("Kashipur"));
    const auto firstUri = state->projectDocumentUri();
    // The stored file went away meanwhile: the replacement fails, the retry writes a new file.
    std::filesystem::remove(store->pathOf(*firstUri));
    const int saves = native.count("saveProjectDocument");
    ASSERT_TRUE(saveAs("Kashipur"));
    // One call for the failed replacement and one for the new file.
    EXPECT_EQ(native.count("saveProjectDocument"), saves + 2);
    ASSERT_TRUE(state->projectDocumentUri());
    EXPECT_TRUE(zipTestsClean(store->pathOf(*state->projectDocumentUri())));
    EXPECT_EQ(nav->routeCount(), 1) << "only a second failure is shown";
}

TEST_F(RescalerZipTest, AFailedSaveIsShownAndKeepsTheNewNameAndId) {
    openWithTwoMaps();
    ASSERT_TRUE(saveAs("Kashipur"));
    const std::string firstId = *state->project().projectId;
    // Makes the native save call answer with an error whose text must reach the user.
    native.fail("quillmark/native_files", "saveProjectDocument", "save-failed", "disk full");
    // saveAs() does not fit here: it waits for the future, which stays open until the error
    // message has been closed.
    auto done = saveSheetProjectZip(state->projectFlowHost());
    auto* field = waitForDialogControl<QLineEdit>("name-prompt-field");
    ASSERT_NE(field, nullptr);
    field->setText("Kashipur 3");
    press("name-prompt-ok");
    EXPECT_TRUE(dialogText("sheet-message-text").contains(QStringLiteral("disk full")));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(done.value());
    // Name and id are set before the file is written and are not rolled back when writing fails.
    EXPECT_EQ(state->project().name, "Kashipur 3");
    EXPECT_NE(*state->project().projectId, firstId);
    // The old address belonged to the project with the old id; keeping it would let a later save
    // overwrite that file.
    EXPECT_FALSE(state->projectDocumentUri());
    EXPECT_FALSE(state->busyMessage());
    EXPECT_EQ(store->storedFiles().size(), 1);
}

TEST_F(RescalerZipTest, CancelledOrBlankAnswersDoNothing) {
    openWithTwoMaps();
    const std::string before = state->project().toJsonText();

    auto cancelled = saveSheetProjectZip(state->projectFlowHost());
    press("name-prompt-cancel");
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_FALSE(cancelled.value());

    // A name of spaces is empty once trimmed and ends the save like a cancel.
    EXPECT_FALSE(saveAs("   "));
    EXPECT_EQ(state->project().toJsonText(), before);
    // The flow stops before it even asks where the file could go.
    EXPECT_EQ(native.count("saveLocationStatus"), 0);
    EXPECT_TRUE(store->storedFiles().isEmpty());

    // An empty pick stands for a file dialog that was closed without a choice.
    nextPick.reset();
    auto picked = importSheetProjectZip(state->projectFlowHost());
    ASSERT_TRUE(pumpUntil([&] { return picked.isCompleted(); }));
    pumpTurns();
    EXPECT_EQ(nav->routeCount(), 1);
    EXPECT_EQ(state->project().toJsonText(), before);
}

}  // namespace
}  // namespace quillmark::sheets
