// The saved-project flows through a real workspace: save under a name, rename, delete, import,
// export, the automatic names, and opening from the start list.

#include <QLabel>

#include "freeform/document/project_document.h"
#include "freeform/document/project_file.h"
#include "freeform/store/divider_zip.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "project_test_support.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

// Each test runs a real workspace through the freeform functions and plays the user. It starts an
// action, answers or cancels the dialog by its object name, awaits the future, and then reads the
// outcome back from the saved index, the tabs and the toasts. Files never pass through a real file
// dialog: `*picked_` holds what the picker hands over and `saved_` collects what the saver was
// given. A second project in one test needs its own `projectId`, because saving files the work by
// project and not by name.
class ProjectActionsTest : public ProjectFixture {
  protected:
    // Saves the current work under `name` through the save dialog.
    bool saveAs(const QString& name) {
        // The future is taken first and awaited last. The dialog has to be open before it can be
        // answered, and awaiting before the answer would wait for input that nobody gives.
        auto done = freeform::saveCurrentWorkAs(nullptr, ws());
        answerPrompt("save-name", name);
        return await(done);
    }
};

TEST_F(ProjectActionsTest, SaveUnderANameFilesTheWorkRenamesTheTabAndConfirms) {
    drawTriangle();
    // The spaces around the typed name are trimmed before it is used, so the entry, the tab and
    // the toast below all carry "দাগ ১২".
    EXPECT_TRUE(saveAs("  দাগ ১২  "));
    // The index is kept in a local because `entry` below is a pointer obtained from it and is used
    // over several lines.
    const freeform::ProjectIndex saved = index();
    ASSERT_EQ(saved.size(), 1u);
    const freeform::SavedProject* entry = saved.find("দাগ ১২");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->data["points"].size(), 3u);
    ASSERT_NE(ws().tabs().active(), nullptr);
    EXPECT_EQ(ws().tabs().active()->title, "দাগ ১২");
    // The copy on the computer was written as a project file, so the toast carries the note.
    ASSERT_EQ(saved_->size(), 1u);
    // The file name comes from the project name: the space becomes an underscore and
    // "_divider.zip" is added, so "দাগ ১২" gives "দাগ_১২_divider.zip".
    EXPECT_EQ((*saved_)[0].fileName, "দাগ_১২_divider.zip");
    EXPECT_TRUE(
        toastShown("\"দাগ ১২\" নামে প্রজেক্ট সেভ হয়েছে। · কম্পিউটারের Quillmark ফোল্ডারেও রাখা হয়েছে",
                   ToastKind::success));
}

TEST_F(ProjectActionsTest, SaveKeepsOneEntryPerProjectAndSurvivesAFailedDeviceCopy) {
    // This saver returns a future that has already failed, as if the folder could not be written.
    // The named save must still report true, and its toast then ends without the note after the
    // dot.
    freeform::setProjectFileSaver([](std::vector<std::uint8_t>, std::string, std::string) {
        return framework::Future<std::string>::failed(
            std::make_exception_ptr(std::runtime_error("no folder")));
    });
    drawTriangle();
    EXPECT_TRUE(saveAs("পুরনো"));
    // The project id has not changed between the two saves, so the second one takes the place of
    // the first entry. One entry is left, under "নতুন", and "পুরনো" is gone.
    EXPECT_TRUE(saveAs("নতুন"));
    const freeform::ProjectIndex saved = index();
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.contains("নতুন"));
    EXPECT_TRUE(toastShown("\"নতুন\" নামে প্রজেক্ট সেভ হয়েছে।", ToastKind::success));
}

TEST_F(ProjectActionsTest, SaveWithoutDrawingOrWithABlankNameStoresNothing) {
    EXPECT_FALSE(saveAs("খালি"));
    EXPECT_TRUE(toastShown("আগে একটি drawing তৈরি করুন।", ToastKind::error));
    drawTriangle();
    // A name of spaces is blank after trimming and ends this save with false. The rename dialog
    // treats the same input differently and stays open.
    EXPECT_FALSE(saveAs("   "));
    auto cancelled = freeform::saveCurrentWorkAs(nullptr, ws());
    pressCancel("save-name");
    EXPECT_FALSE(await(cancelled));
    // Three attempts have been made by now, one without a drawing, one with a blank name and one
    // cancelled, and none may leave an entry.
    EXPECT_EQ(index().size(), 0u);
}

TEST_F(ProjectActionsTest, RenameOutcomes) {
    drawTriangle();
    ASSERT_TRUE(saveAs("ক"));
    // Without a new project id the next save would replace the entry "ক" instead of adding "খ",
    // and the rename cases need both names in the index.
    ws().applyChange([](freeform::ProjectDocument& d) { d.projectId = "project-other"; });
    ws().openProjectTab("খ");
    ASSERT_TRUE(saveAs("খ"));
    ASSERT_EQ(index().size(), 2u);

    // One rename attempt: the name to change, what is typed, the toast expected, and the complete
    // set of names the index must hold afterwards.
    struct Case {
        std::string from;
        QString answer;
        std::string toast;
        ToastKind kind;
        std::vector<std::string> namesAfter;
    };
    // The rows share one index and run in order. The two refusals come first and expect "ক" to be
    // still there; the last row turns it into "গ", so a row placed after it could no longer start
    // from "ক".
    const std::vector<Case> cases = {
        {"ক", "খ", "এই নামে আরেকটি project আছে।", ToastKind::error, {"ক", "খ"}},
        {"নেই", "গ", "নাম পরিবর্তন করা যায়নি।", ToastKind::error, {"ক", "খ"}},
        {"ক", "  গ ", "Project-এর নাম \"গ\" করা হয়েছে।", ToastKind::success, {"গ", "খ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.answer.toStdString());
        // The lambda is called on the spot, so the prompt is opened and answered before
        // `awaitVoid` begins to wait on the future it returns.
        awaitVoid([&] {
            auto done = freeform::promptRenameSavedProject(nullptr, ws(), c.from);
            answerPrompt("rename-project", c.answer);
            return done;
        }());
        EXPECT_TRUE(toastShown(c.toast, c.kind));
        const freeform::ProjectIndex after = index();
        // The size is compared as well as the names, so an old name left behind next to the new
        // one is caught too.
        EXPECT_EQ(after.size(), c.namesAfter.size());
        for (const std::string& name : c.namesAfter) EXPECT_TRUE(after.contains(name)) << name;
    }
    // Every open tab of the renamed project follows it, active or not; the others keep theirs.
    std::vector<std::string> titles;
    for (const freeform::ProjectTab& tab : ws().tabs().tabs()) titles.push_back(tab.title);
    // The renamed project's tab is not the active one here. Its title changes from "ক" to "গ"
    // while "খ" stays in front.
    EXPECT_EQ(titles, (std::vector<std::string>{"গ", "খ"}));
    EXPECT_EQ(ws().tabs().active()->title, "খ");
}

TEST_F(ProjectActionsTest, RenameRefusesAnEmptyNameInTheDialog) {
    drawTriangle();
    ASSERT_TRUE(saveAs("ক"));
    auto done = freeform::promptRenameSavedProject(nullptr, ws(), "ক");
    // A blank answer leaves the dialog open with a message in its error label, so the future is
    // still pending. The dialog has to be cancelled before `awaitVoid`, or the wait would have
    // nothing to end it.
    answerPrompt("rename-project", "   ");
    QDialog* still = dialog("rename-project");
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->findChild<QLabel*>("rename-project-error")->text(), "Project-এর নাম দিন।");
    pressCancel("rename-project");
    awaitVoid(done);
    EXPECT_TRUE(index().contains("ক"));
}

TEST_F(ProjectActionsTest, DeleteAsksFirst) {
    drawTriangle();
    ASSERT_TRUE(saveAs("মুছবো"));
    // The revision tells whether the workspace took note of a change: it must stay equal after a
    // cancelled question and rise after a real deletion.
    const std::int64_t before = ws().revision();
    auto kept = freeform::confirmDeleteSavedProject(nullptr, ws(), "মুছবো");
    QDialog* question = dialog("delete-project");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>("delete-project-message")->text(),
              "\"মুছবো\" project স্থায়ীভাবে মুছে ফেলবেন?");
    // Two equal buttons: "বাতিল" outlined, "মুছুন" filled red.
    auto* cancel = question->findChild<QPushButton*>("confirm-cancel");
    auto* confirm = question->findChild<QPushButton*>("confirm-ok");
    // `findChild` gives null when no child has that name and type, so both pointers are checked
    // before the lines below use them.
    ASSERT_TRUE(cancel && confirm);
    EXPECT_EQ(cancel->text(), "বাতিল");
    EXPECT_EQ(confirm->text(), "মুছুন");
    EXPECT_EQ(cancel->minimumHeight(), 38);
    EXPECT_EQ(confirm->minimumHeight(), 40);
    cancel->click();
    awaitVoid(kept);
    EXPECT_TRUE(index().contains("মুছবো"));
    EXPECT_EQ(ws().revision(), before);

    auto removed = freeform::confirmDeleteSavedProject(nullptr, ws(), "মুছবো");
    dialog("delete-project")->findChild<QPushButton*>("confirm-ok")->click();
    awaitVoid(removed);
    EXPECT_FALSE(index().contains("মুছবো"));
    EXPECT_GT(ws().revision(), before);
    EXPECT_TRUE(toastShown("\"মুছবো\" project মুছে ফেলা হয়েছে।", ToastKind::success));

    // The name is already gone, yet the question is still asked. The failure shows after
    // confirming, as an error toast and not as a second success.
    auto again = freeform::confirmDeleteSavedProject(nullptr, ws(), "মুছবো");
    dialog("delete-project")->findChild<QPushButton*>("confirm-ok")->click();
    awaitVoid(again);
    EXPECT_TRUE(toastShown("Project মুছে ফেলা যায়নি।", ToastKind::error));
}

TEST_F(ProjectActionsTest, ImportsAProjectZipIntoANewTab) {
    // The 30 ends up as the x of the second point, which lets the check after the import recognise
    // this very triangle.
    drawTriangle(30);
    const Json written = freeform::projectDocumentToJson(ws().captureDocument());
    // Another tab is put in front before the import, and the count is taken after it, so the
    // expected growth of one belongs to the import alone.
    ws().openProjectTab("খোলা কাজ");
    const std::size_t tabsBefore = ws().tabs().tabs().size();
    *picked_ = pickedFile("x_divider.zip", freeform::buildDividerZip(written, "দাগ ৭"));
    EXPECT_TRUE(await(freeform::importProjectFile(ws())));
    // The title is the name stored inside the zip, "দাগ ৭", not one made from the file name
    // "x_divider.zip".
    EXPECT_EQ(ws().tabs().active()->title, "দাগ ৭");
    EXPECT_EQ(ws().tabs().tabs().size(), tabsBefore + 1);
    ASSERT_EQ(ws().document().points.size(), 3u);
    EXPECT_EQ(ws().document().points[1].x, 30);
    EXPECT_TRUE(toastShown("\"দাগ ৭\" ফাইল থেকে লোড হয়েছে।", ToastKind::success));
}

TEST_F(ProjectActionsTest, ImportFailures) {
    drawTriangle();
    const Json bare = freeform::projectDocumentToJson(ws().captureDocument());
    const std::string bareText = bare.dump();
    struct Case {
        const char* label;
        // An empty optional stands for a picker that was closed without a choice, which differs
        // from a chosen file with no bytes.
        std::optional<storage::PickedFile> file;
        bool loaded;
        std::string toast;
        ToastKind kind;
    };
    // The first row is a document without the wrapper that holds a name, so the title is taken
    // from the file name: "plot7.json" gives "plot7". The damaged zip ends after five bytes. An
    // empty `toast` means that nothing may be shown.
    const std::vector<Case> cases = {
        {"bare document", pickedFile("plot7.json", bytesOf(bareText)), true,
         "\"plot7\" ফাইল থেকে লোড হয়েছে।", ToastKind::success},
        {"empty file", pickedFile("empty.json", {}), false,
         "ফাইলটি পড়া যায়নি — সঠিক প্রজেক্ট ফাইল নয়।", ToastKind::error},
        {"damaged zip", pickedFile("bad.zip", {'P', 'K', 3, 4, 0}), false,
         "ফাইলটি পড়া যায়নি — সঠিক প্রজেক্ট ফাইল নয়।", ToastKind::error},
        {"cancelled", std::nullopt, false, "", ToastKind::info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t toastsBefore = ws().toasts().size();
        const std::size_t tabsBefore = ws().tabs().tabs().size();
        *picked_ = c.file;
        EXPECT_EQ(await(freeform::importProjectFile(ws())), c.loaded);
        if (c.toast.empty()) {
            // Cancelling is no error, so the import returns false in silence and the number of
            // toasts must not move.
            EXPECT_EQ(ws().toasts().size(), toastsBefore);
        } else {
            EXPECT_TRUE(toastShown(c.toast, c.kind));
        }
        if (!c.loaded) {
            EXPECT_EQ(ws().tabs().tabs().size(), tabsBefore);
        }
    }
    // The first row opened this tab, and the three that followed must have left it in front.
    EXPECT_EQ(ws().tabs().active()->title, "plot7");

    // Here the picker's own future fails instead of giving a file. The import must turn that into
    // false and the usual message, without passing on the exception or its text.
    freeform::setProjectFilePicker([] {
        return framework::Future<std::optional<storage::PickedFile>>::failed(
            std::make_exception_ptr(std::runtime_error("File exceeds 256 MB")));
    });
    EXPECT_FALSE(await(freeform::importProjectFile(ws())));
    EXPECT_EQ(ws().toasts().back().text, "ফাইলটি পড়া যায়নি — সঠিক প্রজেক্ট ফাইল নয়।");
}

TEST_F(ProjectActionsTest, ExportProposesANameAndWritesTheProjectFile) {
    EXPECT_FALSE(await(freeform::exportFreeformProjectZip(nullptr, ws())));
    EXPECT_TRUE(toastShown("আগে একটি drawing তৈরি করুন।", ToastKind::error));
    drawTriangle();
    auto done = freeform::exportFreeformProjectZip(nullptr, ws());
    QDialog* prompt = dialog("export-name");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->findChild<QLineEdit*>("export-name-input")->text(), "Quillmark-Project");
    // The typed suffix is taken off to get the project name "জমি/ভাগ". For the file name the slash
    // becomes an underscore and the suffix is added once, giving "জমি_ভাগ_divider.zip". The name
    // inside the file keeps its slash.
    answerPrompt("export-name", "জমি/ভাগ_divider.zip");
    EXPECT_TRUE(await(done));
    ASSERT_EQ(saved_->size(), 1u);
    EXPECT_EQ((*saved_)[0].fileName, "জমি_ভাগ_divider.zip");
    EXPECT_EQ((*saved_)[0].mime, "application/zip");
    // The bytes are parsed under the unrelated name "a.zip", so the project name found can come
    // only from the content.
    const freeform::ProjectFileContent back =
        freeform::parseProjectFile(std::span<const std::uint8_t>((*saved_)[0].bytes), "a.zip");
    EXPECT_EQ(back.name, "জমি/ভাগ");
    EXPECT_EQ(back.document["points"].size(), 3u);
}

TEST_F(ProjectActionsTest, ExportOfAVanishedSavedProjectIsRefused) {
    // No entry has this name, so the export must stop before the saver is called and `saved_`
    // stays empty.
    EXPECT_FALSE(await(freeform::exportSavedProjectZip(ws(), "নেই")));
    EXPECT_TRUE(toastShown("ফাইলটি পড়া যায়নি — সঠিক প্রজেক্ট ফাইল নয়।", ToastKind::error));
    EXPECT_TRUE(saved_->empty());
}

TEST_F(ProjectActionsTest, NextAutomaticNameSkipsSavedNamesAndOpenTabs) {
    EXPECT_EQ(await(freeform::nextAutoProjectName(ws())), "Project 1");
    drawTriangle();
    ASSERT_TRUE(saveAs("Project 1"));
    // A fresh id again, so that "Project 2" is filed beside "Project 1" instead of replacing it.
    ws().applyChange([](freeform::ProjectDocument& d) { d.projectId = "project-second"; });
    ws().openProjectTab("Project 2");
    ASSERT_TRUE(saveAs("Project 2"));
    // This name is given to a tab but never saved. With 1 and 2 in the index and 3 on a tab, the
    // next free number is 4.
    ws().openProjectTab("Project 3");
    EXPECT_EQ(await(freeform::nextAutoProjectName(ws())), "Project 4");

    // Asking for the name above reserved nothing, so starting the project arrives at "Project 4"
    // as well.
    awaitVoid(freeform::startManualProject(ws()));
    EXPECT_EQ(ws().tabs().active()->title, "Project 4");
    EXPECT_EQ(ws().phase(), FreeformWorkflow::drawing);
    EXPECT_EQ(ws().document().drawingSourceMode, std::optional<std::string>("manual"));
    EXPECT_TRUE(toastShown("\"Project 4\" project শুরু হয়েছে।", ToastKind::success));
    // Two toasts appear, and the drawing hint has to be the later one, after the message that the
    // project has started.
    EXPECT_EQ(ws().toasts().back().text,
              "Manual drawing: এখন শুধু আকৃতি আঁকুন; বাস্তব বাহুর মাপ পরের ধাপে দিন।");
}

TEST_F(ProjectActionsTest, OpeningAStartEntryReadsTheIndexAgain) {
    drawTriangle(20);
    ASSERT_TRUE(saveAs("রাখা"));
    freeform::startBlank(ws());
    awaitVoid(freeform::openSavedProjectFromStart(ws(), "রাখা"));
    EXPECT_EQ(ws().document().points.size(), 3u);
    EXPECT_TRUE(toastShown("\"রাখা\" প্রজেক্ট লোড হয়েছে।", ToastKind::success));

    const std::int64_t before = ws().revision();
    // The entry is looked up in the index at the moment of opening. A name that is missing there
    // gives an error, and the revision still rises although nothing was loaded.
    awaitVoid(freeform::openSavedProjectFromStart(ws(), "হারানো"));
    EXPECT_TRUE(toastShown("প্রজেক্টটি পাওয়া যায়নি।", ToastKind::error));
    EXPECT_GT(ws().revision(), before);
}

TEST_F(ProjectActionsTest, InvalidStoredDataLeavesTheOpenProject) {
    drawTriangle();
    const std::size_t tabs = ws().tabs().tabs().size();
    // The stored data is an array where a project document is an object. Loading must refuse it
    // before touching the open work, so the points and the number of tabs stay as they were.
    freeform::SavedProject broken{"ভাঙা", 5, Json::array({1, 2}), false};
    EXPECT_FALSE(freeform::loadSavedProject(ws(), broken));
    EXPECT_EQ(ws().document().points.size(), 3u);
    EXPECT_EQ(ws().tabs().tabs().size(), tabs);
    EXPECT_EQ(ws().toasts().back().kind, ToastKind::error);
    EXPECT_FALSE(ws().toasts().back().text.empty());
}

}  // namespace
}  // namespace quillmark::testing
