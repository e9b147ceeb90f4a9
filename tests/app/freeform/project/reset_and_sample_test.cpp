// The reset (dialog and workspace operation) and the sample project.

#include <QLabel>

#include "freeform/document/project_document.h"
#include "freeform/project/reset_dialog.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "project_test_support.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

// Every write of the saved-project index fails; the autosave entry still writes.
class IndexFailingStore : public freeform::MemoryProjectStore {
  public:
    // Fails only for the index key, so a test can lose the filing of a project while its autosave
    // still lands.
    framework::Future<void> writeText(const std::string& key, const std::string& text) override {
        if (key == freeform::kProjectIndexKey) {
            // The error travels in the returned future rather than as a throw, so the caller meets
            // it where it handles the result of the write.
            return framework::Future<void>::failed(
                std::make_exception_ptr(std::runtime_error("disk full")));
        }
        return MemoryProjectStore::writeText(key, text);
    }
};

// Every write of the saved-project index waits until the test lets the writes land.
class IndexHoldingStore : public freeform::MemoryProjectStore {
  public:
    // While holding, an index write is queued and its future stays open. Other keys, and index
    // writes after the release, go straight to memory.
    framework::Future<void> writeText(const std::string& key, const std::string& text) override {
        if (key != freeform::kProjectIndexKey || !holding) {
            return MemoryProjectStore::writeText(key, text);
        }
        framework::Promise<void> landed;
        // Key and text are copied because the references may be gone by the time the write runs.
        // The promise is captured too, so the queued write can complete the future returned below.
        held.push_back([this, key, text, landed] {
            MemoryProjectStore::writeText(key, text).onComplete(
                [landed](const framework::Future<void>&) { landed.complete(); });
        });
        return landed.future();
    }
    void release() {
        // Turned off before the queue runs, so an index write started by a completing one goes
        // through instead of being queued with nobody left to release it.
        holding = false;
        // The queue is emptied before any write runs; the writes then land in the order they were
        // asked for.
        auto writes = std::move(held);
        held.clear();
        for (auto& write : writes) write();
    }
    bool holding = true;
    // A test watches this for its first entry to learn that the reset has reached its index write.
    std::vector<std::function<void()>> held;
};

// Adds a way to swap the store under the workspace and one shared check of what a finished reset
// leaves behind.
class ResetTest : public ProjectFixture {
  protected:
    // A workspace like the fixture's that keeps its projects in `store`.
    void useStore(std::shared_ptr<freeform::MemoryProjectStore> store) {
        harness_.reset();
        FreeformWorkspaceOptions options = fastOptions();
        // As long as in the fixture, so the reset toast is still there when expectCleared reads
        // it.
        options.toastLifetime = std::chrono::minutes(5);
        harness_ = std::make_unique<WorkspaceHarness>(true, options);
        // Replaces the workspace that the harness made, keeping its command group but using the
        // given store.
        harness_->workspace = std::make_unique<FreeformWorkspace>(
            freeform::CommandGroupList{harness_->group}, store, options);
        // Must come after the workspace has received its own pointer, since the move empties this
        // one. The fixture's store() and index() read through the harness, so both have to name
        // the same store.
        harness_->store = std::move(store);
    }
    // Expects the reset's toast to be the latest one, so call it before anything else can raise a
    // toast.
    void expectCleared() {
        EXPECT_TRUE(ws().tabs().tabs().empty());
        EXPECT_FALSE(ws().tabs().active());
        EXPECT_EQ(ws().phase(), FreeformWorkflow::start);
        EXPECT_FALSE(ws().document().hasWork());
        EXPECT_EQ(ws().toasts().back().text, "বর্তমান workspace সম্পূর্ণ রিসেট হয়েছে।");
        EXPECT_EQ(ws().toasts().back().kind, ToastKind::info);
    }
};

TEST_F(ResetTest, EditsSinceTheLastAutosaveAreFiledBeforeTheWorkspaceClears) {
    ws().openProjectTab("মাঠ");
    drawTriangle(10);
    ASSERT_TRUE(await(ws().autosaveNow()));
    // Edits after the autosave, still waiting for the autosave timer.
    drawTriangle(77);
    // Makes sure the newer edit really is unsaved; otherwise the test could pass without the reset
    // filing anything.
    ASSERT_TRUE(ws().autosavePending());

    awaitVoid(freeform::resetAll(ws()));
    expectCleared();
    const freeform::ProjectIndex saved = index();
    const freeform::SavedProject* entry = saved.find("মাঠ");
    ASSERT_NE(entry, nullptr);
    // The size given to drawTriangle is the x of the second point, so 77 is the later edit and 10
    // would be the autosaved state.
    EXPECT_EQ(entry->data["points"][1]["x"], 77);
    EXPECT_FALSE(store().readAutosave().has_value());
    // No late save of the old state follows the reset.
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(store().readAutosave().has_value());
    EXPECT_EQ(index().find("মাঠ")->data["points"][1]["x"], 77);
}

TEST_F(ResetTest, AFailedIndexWriteKeepsTheLatestEditsInTheAutosave) {
    auto failing = std::make_shared<IndexFailingStore>();
    useStore(failing);

    drawTriangle(10);
    // Succeeds with this store, because the autosave uses another key than the index.
    ASSERT_TRUE(await(ws().autosaveNow()));
    drawTriangle(55);
    awaitVoid(freeform::resetAll(ws()));
    expectCleared();
    const std::optional<freeform::AutosaveEntry> kept = failing->readAutosave();
    ASSERT_TRUE(kept.has_value());
    // 55 shows that the reset refreshed the autosave with the latest edit; the earlier autosave
    // held 10. The workspace is cleared all the same, so this entry is the copy that remains.
    EXPECT_EQ(kept->data["points"][1]["x"], 55);
}

// A project started while the reset still files the old work is the user's newer work: the
// reset leaves it standing, and the old work is filed all the same.
TEST_F(ResetTest, AProjectStartedWhileTheResetFilesTheOldWorkIsKept) {
    auto holding = std::make_shared<IndexHoldingStore>();
    useStore(holding);

    ws().openProjectTab("পুরনো");
    drawTriangle(31);
    // Kept rather than awaited: it cannot complete while the index write is held.
    framework::Future<void> reset = freeform::resetAll(ws());
    // From here the reset is in the middle of filing the old work, which is the moment the new
    // project has to arrive.
    ASSERT_TRUE(pumpUntil([&] { return !holding->held.empty(); }));
    freeform::startNamedProject(ws(), "নতুন");
    drawTriangle(64);
    holding->release();
    awaitVoid(reset);
    // Extra turns, so that a clearing step running late would be caught by the checks below.
    pumpTurns(8);

    // Both tabs stay, the old one included, because the reset gives up its clearing altogether.
    ASSERT_EQ(ws().tabs().tabs().size(), 2u);
    EXPECT_EQ(ws().activeProjectTitle(), "নতুন");
    EXPECT_EQ(ws().phase(), FreeformWorkflow::drawing);
    ASSERT_TRUE(ws().document().hasWork());
    EXPECT_EQ(ws().document().points.at(1).x, 64);
    // No message may claim a full reset when the workspace was left standing.
    for (const auto& toast : ws().toasts()) {
        EXPECT_NE(toast.text, "বর্তমান workspace সম্পূর্ণ রিসেট হয়েছে।");
    }
    const freeform::ProjectIndex saved = index();
    const freeform::SavedProject* filed = saved.find("পুরনো");
    ASSERT_NE(filed, nullptr);
    // The filed entry holds 31, the old drawing, and not the 64 drawn while the write was held.
    EXPECT_EQ(filed->data["points"][1]["x"], 31);
}

// Asked while the opening still reads the last project back, the reset acts on the project the
// opening brings back: it is filed, then cleared, never dropped unfiled.
TEST_F(ResetTest, AResetAskedDuringTheOpeningFilesTheProjectItBringsBack) {
    ws().setOpening(true);
    framework::Future<void> reset = freeform::resetAll(ws());
    pumpTurns(8);
    // The reset must still be waiting after several turns; finishing now would mean it acted
    // before the project was back.
    EXPECT_FALSE(reset.isCompleted());
    // Stands for what the opening restores: a tab with work, in place before the opening is
    // declared over.
    ws().openProjectTab("ফিরে আসা");
    drawTriangle(23);
    ws().setOpening(false);
    awaitVoid(reset);
    expectCleared();
    const freeform::ProjectIndex saved = index();
    const freeform::SavedProject* filed = saved.find("ফিরে আসা");
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->data["points"][1]["x"], 23);
}

TEST_F(ResetTest, ResettingAnEmptyWorkspaceOnlyClears) {
    // Planted directly in the store: even with no work in the document, the reset has to remove a
    // leftover autosave.
    store().texts[freeform::kAutosaveKey] = R"({"savedAt":1,"data":{"points":[]}})";
    awaitVoid(freeform::resetAll(ws()));
    expectCleared();
    EXPECT_FALSE(store().readAutosave().has_value());
    // An empty document is not filed, so the index gains no blank project.
    EXPECT_EQ(index().size(), 0u);
}

TEST_F(ResetTest, UntitledWorkIsFiledBeforeTheReset) {
    drawTriangle(42);
    awaitVoid(freeform::resetAll(ws()));
    // No tab was opened, so the test knows no title to look for and takes the single entry by
    // position.
    const freeform::ProjectIndex saved = index();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.entries()[0].data["points"][1]["x"], 42);
}

TEST_F(ResetTest, DialogDownloadAndReset) {
    // An ASSERT inside a helper only leaves the helper. This wrapper stops the test as well when
    // the window could not be set up.
    ASSERT_NO_FATAL_FAILURE(hostDialogs());
    (void)freeform::openResetDialog(nullptr, ws());
    QWidget* dialog = route("reset-dialog");
    ASSERT_NE(dialog, nullptr) << "opens as a route of the workspace's navigator";
    auto* message = dialog->findChild<QLabel*>("reset-message");
    EXPECT_EQ(message->text(),
              "সব point, plot, road ও লেখা মুছে যাবে। আগে project download করতে পারেন।");
    EXPECT_LE(dialog->maximumWidth(), 380);

    // Without a drawing: the error, and the message stays.
    dialog->findChild<QPushButton*>("reset-download")->click();
    pumpTurns(8);
    EXPECT_TRUE(toastShown("আগে একটি drawing তৈরি করুন।", ToastKind::error));
    EXPECT_EQ(message->text(),
              "সব point, plot, road ও লেখা মুছে যাবে। আগে project download করতে পারেন।");

    drawTriangle();
    dialog->findChild<QPushButton*>("reset-download")->click();
    // Cancelling the name prompt must leave the message alone and send nothing to the file saver.
    pressCancel("export-name");
    pumpTurns(8);
    EXPECT_EQ(message->text(),
              "সব point, plot, road ও লেখা মুছে যাবে। আগে project download করতে পারেন।");
    EXPECT_TRUE(saved_->empty());

    dialog->findChild<QPushButton*>("reset-download")->click();
    answerPrompt("export-name", "মাঠ");
    ASSERT_TRUE(pumpUntil([&] { return !saved_->empty(); }));
    // The file is recorded before the dialog hears of it, so the new message needs a wait of its
    // own.
    pumpUntil([&] { return message->text() != QString::fromUtf8(freeform::kResetInitialMessage); });
    EXPECT_EQ(message->text(), "Project download শুরু হয়েছে। এখন চাইলে নিরাপদে Reset করতে পারেন।");
    // The typed name gets a fixed ending: "মাঠ" becomes "মাঠ_divider.zip".
    EXPECT_EQ((*saved_)[0].fileName, "মাঠ_divider.zip");
    EXPECT_TRUE(dialog->isVisible());

    // Turns null if the closing dialog is deleted, where a plain pointer would dangle.
    QPointer<QWidget> alive(dialog);
    dialog->findChild<QPushButton*>("reset-confirm")->click();
    ASSERT_TRUE(pumpUntil(
        [&] { return ws().phase() == FreeformWorkflow::start && !ws().document().hasWork(); }));
    // The dialog leaves with the navigator's own transition, which a loaded machine draws late.
    EXPECT_TRUE(pumpUntil([&] { return !alive || !alive->isVisible(); }));
    // The drawing was filed on the way out, though no tab had been opened for it.
    EXPECT_EQ(index().size(), 1u);
}

TEST_F(ResetTest, CancelClosesTheDialogAndKeepsTheWork) {
    drawTriangle();
    ASSERT_NO_FATAL_FAILURE(hostDialogs());
    const framework::Future<void> closed = freeform::openResetDialog(nullptr, ws());
    QPointer<QWidget> dialog = route("reset-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>("reset-cancel")->click();
    EXPECT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    pumpTurns();
    // Deleted and merely hidden both count as closed.
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_TRUE(ws().document().hasWork());
}

class SampleProjectTest : public ProjectFixture {};

TEST_F(SampleProjectTest, TheSampleOpensInItsOwnTabWithFreshIds) {
    ASSERT_TRUE(freeform::loadSampleProject(ws()));
    // Both ids are copied now, because the second load replaces the active document.
    const std::string firstProject = ws().document().projectId;
    const std::string firstRoad =
        freeform::plotBase(ws().document().subPlots.at(0)).id.value_or("");
    EXPECT_TRUE(toastShown("\"নমুনা: নিয়মিত গ্রিড ভাগ\" লোড হয়েছে।", ToastKind::success));
    ASSERT_TRUE(freeform::loadSampleProject(ws()));
    // The second load adds a tab with the same title instead of reusing the first.
    ASSERT_EQ(ws().tabs().tabs().size(), 2u);
    for (const auto& tab : ws().tabs().tabs()) EXPECT_EQ(tab.title, "নমুনা: নিয়মিত গ্রিড ভাগ");
    EXPECT_NE(ws().document().projectId, firstProject);
    EXPECT_NE(freeform::plotBase(ws().document().subPlots.at(0)).id.value_or(""), firstRoad);
    // Finding the prefix at position 0 means "starts with"; the rest of the id is left free.
    EXPECT_EQ(firstProject.rfind("project-", 0), 0u);
    // Seven characters in all: "RD" and five more.
    EXPECT_EQ(firstRoad.size(), 7u);
    EXPECT_EQ(firstRoad.rfind("RD", 0), 0u);
}

TEST_F(SampleProjectTest, TheSampleHoldsTheGridDivision) {
    // Checked as JSON, so the written key names are covered along with the values.
    const Json sample = freeform::projectDocumentToJson(freeform::buildSampleProject(ws()));
    EXPECT_EQ(sample["schemaVersion"], 8);
    EXPECT_EQ(sample["activeRootPlotId"], "root-1");
    ASSERT_EQ(sample["points"].size(), 4u);
    EXPECT_EQ(sample["points"][2], Json::parse(R"({"x":120,"y":90})"));
    EXPECT_EQ(sample["exactPoints"], sample["points"]);
    // The diagonals agree with the sides: 120² + 90² = 22500, and its root is 150.
    EXPECT_EQ(sample["inputs"], Json::parse(R"({"side_0":120,"side_1":90,"side_2":120,
        "side_3":90,"diag_0_2":150,"diag_1_3":150})"));
    EXPECT_EQ(sample["inputUnit"], "ftin");
    EXPECT_EQ(sample["currentTriangulationIndex"], 0);
    const Json& plots = sample["subPlots"];
    ASSERT_EQ(plots.size(), 4u);
    EXPECT_EQ(plots[0]["label"], "রাস্তা ১");
    EXPECT_EQ(plots[0]["isRoad"], true);
    EXPECT_EQ(plots[0]["roadType"], "public");
    EXPECT_EQ(plots[0]["width"], 10);
    EXPECT_EQ(plots[0]["points"][0], Json::parse(R"({"x":55,"y":0})"));
    EXPECT_EQ(plots[1]["id"], "P1");
    EXPECT_EQ(plots[1]["areaLocked"], true);
    // 6 × 435.6 is 2613.6. The comparison allows for the rounding of floating-point arithmetic.
    EXPECT_DOUBLE_EQ(plots[1]["targetArea"].get<double>(), 6 * 435.6);
    EXPECT_EQ(plots[2]["diagonalMode"], "y");
    EXPECT_EQ(plots[3]["color"], "#fbbf24");
    // A missing view and a null one both pass.
    EXPECT_FALSE(sample.contains("view") && !sample["view"].is_null());
}

}  // namespace
}  // namespace quillmark::testing
