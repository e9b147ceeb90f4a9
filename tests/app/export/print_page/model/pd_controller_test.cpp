// Commits, undo history with merging and its limit, zoom and step limits, the status line, the
// debounced autosave of "state.json" and the import of a hand-off.
#include "export/print_page/model/pd_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "export/print_page/model/pd_files.h"
#include "pd_test_support.h"

using namespace quillmark::print_page;
using pdtest::ManualScheduler;

namespace {

// Holds a controller driven by a hand-moved clock. The opening commit only records the starting
// state, so the undo depth is 0 when a test begins and its first changed title makes it 1.
struct Fixture {
    explicit Fixture(std::string folder = {}) {
        PdControllerSetup setup;
        setup.folder = std::move(folder);
        setup.scheduler = scheduler;
        controller = std::make_unique<PdController>(setup);
        controller->commit();  // the opening commit starts the history
    }
    // Writes to the document directly and then commits, which is the order the controller expects:
    // the commit compares the page with the last recorded state. Without a key the edit never
    // merges with its neighbour.
    void setTitle(const std::string& title, std::optional<std::string> key = std::nullopt) {
        controller->document.header["title"] = title;
        controller->commit(std::move(key));
    }
    std::string title() const { return controller->document.headerText("title"); }

    // Shared with the controller, so a test can move the time after construction. The initialiser
    // runs before the constructor's body, which is why the setup there can already use it.
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::unique_ptr<PdController> controller;
};

}  // namespace

// Two edits become one undo step when both carry the same key and lie less than 1500 ms apart:
// 1499 merges and 1500 does not. Two missing keys do not count as equal, even with no time between
// them.
TEST(PdController, SameKeyEditsWithinTheWindowMerge) {
    struct Case {
        std::optional<std::string> firstKey;
        std::optional<std::string> secondKey;
        std::int64_t gapMs;
        std::size_t steps;
    };
    const Case cases[] = {
        {"title", "title", 1000, 1},        {"title", "title", 1499, 1},
        {"title", "title", 1500, 2},        {"title", "title", 2000, 2},
        {std::nullopt, std::nullopt, 0, 2}, {"title", "note", 100, 2},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.setTitle("A", c.firstKey);
        f.scheduler->now += c.gapMs;
        f.setTitle("AB", c.secondKey);
        EXPECT_EQ(f.controller->undoDepth(), c.steps) << c.gapMs;
        f.controller->undo();
        // One undo takes back the whole step. After a merge that leads past "A" to the empty
        // starting title; with two steps it stops at "A".
        EXPECT_EQ(f.title(), c.steps == 1 ? "" : "A") << c.gapMs;
    }
}

// The ten edits span 9000 ms, far more than the 1500 ms window, but each follows the one before by
// 1000 ms. They merge only if the window is counted from the latest edit and not from the first of
// the run.
TEST(PdController, ARunOfMergedEditsStaysOneStep) {
    Fixture f;
    for (int i = 1; i <= 10; ++i) {
        f.setTitle(std::string(static_cast<std::size_t>(i), 'x'), "title");
        f.scheduler->now += 1000;
    }
    EXPECT_EQ(f.controller->undoDepth(), 1u);
    f.controller->undo();
    EXPECT_EQ(f.title(), "");
    EXPECT_FALSE(f.controller->canUndo());
    EXPECT_TRUE(f.controller->canRedo());
    f.controller->redo();
    EXPECT_EQ(f.title(), "xxxxxxxxxx");
}

// After 85 edits the five oldest steps have been dropped. Undoing the 80 that remain leads from
// "85" back to "5", not to the empty starting title, and the redo list then holds those 80 steps.
TEST(PdController, HistoryKeepsTheLatestEightySteps) {
    Fixture f;
    for (int i = 1; i <= 85; ++i) f.setTitle(std::to_string(i));
    EXPECT_EQ(f.controller->undoDepth(), 80u);
    while (f.controller->canUndo()) f.controller->undo();
    EXPECT_EQ(f.title(), "5");
    EXPECT_EQ(f.controller->redoDepth(), 80u);
}

// A commit with no change to recorded content must leave both lists alone. If it pushed a step,
// the redo entry made by the undo above would be lost just because the user zoomed or changed the
// view.
TEST(PdController, UnchangedCommitsRecordNothing) {
    Fixture f;
    f.setTitle("A");
    f.controller->undo();
    ASSERT_EQ(f.controller->redoDepth(), 1u);
    const int revision = f.controller->revision;
    f.controller->setStep(f.controller->document.step);
    f.controller->refreshView();
    f.controller->setZoom(2);
    // The layout version and the pad id lie outside what the history compares, so changing them
    // and committing adds no step.
    f.controller->document.layoutVersion = 5;
    f.controller->document.padId = "p";
    f.controller->commit();
    EXPECT_EQ(f.controller->undoDepth(), 0u);
    EXPECT_EQ(f.controller->redoDepth(), 1u);
    // The four calls above raise the revision by three although the history did not move, so the
    // revision cannot be used to count undo steps.
    EXPECT_EQ(f.controller->revision, revision + 3);
    // A new change empties the redo list.
    f.setTitle("B");
    EXPECT_FALSE(f.controller->canRedo());
    f.controller->redo();
    EXPECT_EQ(f.title(), "B");
}

TEST(PdController, UndoRestoresContentButNotViewState) {
    Fixture f;
    // This reference stays usable across undo and redo because the controller changes its own
    // document member in place.
    PdDocument& doc = f.controller->document;
    doc.paper = PdPaper::a3;
    doc.landscape = true;
    doc.padTitle = "পাতা";
    doc.bodyScale = 2;
    doc.footer["note"] = "n";
    doc.elements.emplace_back(PdJson::parse(R"({"id":"e1","type":"box"})"));
    f.controller->commit();
    // Step and zoom are changed after the commit and belong to the view, so the undo below leaves
    // them at 3 and 2.5. The selection is different: it is dropped, and the element it named is
    // gone from the page.
    f.controller->setStep(3);
    f.controller->setZoom(2.5);
    f.controller->selectedId = "e1";
    f.controller->undo();
    EXPECT_EQ(doc.paper, PdPaper::a4);
    EXPECT_FALSE(doc.landscape);
    EXPECT_EQ(doc.padTitle, "");
    EXPECT_DOUBLE_EQ(doc.bodyScale, 1);
    EXPECT_EQ(doc.footer["note"], "");
    EXPECT_TRUE(doc.elements.empty());
    EXPECT_EQ(doc.step, 3);
    EXPECT_DOUBLE_EQ(doc.zoom, 2.5);
    EXPECT_FALSE(f.controller->selectedId.has_value());
    f.controller->redo();
    EXPECT_EQ(doc.paper, PdPaper::a3);
    ASSERT_EQ(doc.elements.size(), 1u);
}

// Replacing the document drops the recorded starting state along with the undo list. The commit of
// "X" therefore only sets a new starting point, "Y" makes the first step, and "Z" joins it 100 ms
// later, which leaves a depth of 1.
TEST(PdController, ANewPageStartsANewHistory) {
    Fixture f;
    f.setTitle("A");
    f.controller->replaceDocument(PdDocument::create());
    EXPECT_FALSE(f.controller->canUndo());
    f.controller->undo();  // does nothing
    EXPECT_EQ(f.title(), "");
    f.setTitle("X");  // the first commit of the new page takes its first snapshot only
    EXPECT_EQ(f.controller->undoDepth(), 0u);
    f.setTitle("Y", "title");
    f.scheduler->now += 100;
    f.setTitle("Z", "title");  // merging needs the undo list to hold the first step
    EXPECT_EQ(f.controller->undoDepth(), 1u);
}

TEST(PdController, RevertUncommittedPutsBackTheLastCommittedState) {
    Fixture f;
    f.setTitle("A");
    // Changes the page without a commit, as a drag in progress does. Reverting returns to "A" and
    // uses up no undo step, so the depth stays 1.
    f.controller->document.header["title"] = "dragging";
    f.controller->revertUncommitted();
    EXPECT_EQ(f.title(), "A");
    EXPECT_EQ(f.controller->undoDepth(), 1u);
}

// Zoom is held between 0.05 and 12. NaN needs a rule of its own, here 1, because its comparisons
// are false and a plain range check would let it through. The observable zoom and the document's
// copy must agree after each call.
TEST(PdController, ZoomAndStepLimits) {
    Fixture f;
    struct Case {
        double in;
        double out;
    };
    for (const Case c : {Case{0, 0.05}, Case{50, 12}, Case{std::nan(""), 1}, Case{2, 2}}) {
        f.controller->setZoom(c.in);
        EXPECT_DOUBLE_EQ(f.controller->zoom.value(), c.out);
        EXPECT_DOUBLE_EQ(f.controller->document.zoom, c.out);
    }
    // Steps run from 1 to 4, and a value outside is moved to the nearer end: 0 becomes 1 and 9
    // becomes 4.
    f.controller->setStep(0);
    EXPECT_EQ(f.controller->document.step, 1);
    f.controller->setStep(9);
    EXPECT_EQ(f.controller->document.step, 4);
    int notified = 0;
    auto handle = f.controller->listen([&] { ++notified; });
    // Passing false changes the zoom without calling the controller's listeners; the next call,
    // without that argument, notifies once.
    f.controller->setZoom(3, false);
    EXPECT_EQ(notified, 0);
    f.controller->setZoom(4);
    EXPECT_EQ(notified, 1);
}

// A message lasts 2200 ms. The second one is set at 1000, so a timer left over from the first
// would clear it at 2200, only 1200 ms into its life. Checking at 2199 and 2200 ms after the
// second message shows that each message gets its full time.
TEST(PdController, StatusLineClearsAfterItsTime) {
    Fixture f;
    f.controller->flashStatus(std::string("প্রথম"));
    f.scheduler->advance(1000);
    f.controller->flashStatus(std::string("দ্বিতীয়"));
    f.scheduler->advance(2199);
    EXPECT_EQ(f.controller->statusText.value(), std::optional<std::string>("দ্বিতীয়"));
    f.scheduler->advance(1);
    EXPECT_FALSE(f.controller->statusText.value().has_value());
}

TEST(PdController, AutosaveWritesOnceAfterABurst) {
    // Declared before the fixture and so destroyed after it, which keeps the folder in place for
    // as long as the controller exists.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = printDeskFolder(dir.path().toStdString());
    Fixture f(folder);
    const auto state = std::filesystem::path(folder) / "state.json";
    f.scheduler->advance(400);  // the opening commit's save
    // Without this removal the file from the opening commit would still be there, and its
    // existence could not show when the burst is saved.
    std::filesystem::remove(state);
    for (const char* title : {"A", "B", "C"}) {
        f.setTitle(title);
        f.scheduler->advance(100);
    }
    EXPECT_FALSE(std::filesystem::exists(state));
    // Three commits leave one active timer, because each commit replaces the pending save instead
    // of adding another. 100 ms have passed since "C", so the save is due 300 ms later: nothing is
    // written after 299, and the file appears with the last one.
    EXPECT_EQ(f.scheduler->activeCount(), 1);
    f.scheduler->advance(299);
    EXPECT_FALSE(std::filesystem::exists(state));
    f.scheduler->advance(1);
    ASSERT_TRUE(std::filesystem::exists(state));
    const auto saved = loadPrintDeskState(folder);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->headerText("title"), "C");
    // A view-only commit arms nothing.
    f.controller->refreshView();
    EXPECT_EQ(f.scheduler->activeCount(), 0);
    // The folder holds no temporary files afterwards.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Only 100 of the 400 ms have passed when the controller is closed, so the timer has not fired and
// dispose itself has to write the edit. A commit after that is ignored and leaves the revision as
// it was.
TEST(PdController, ClosingSavesAPendingEditAndStopsCommits) {
    QTemporaryDir dir;
    const std::string folder = printDeskFolder(dir.path().toStdString());
    Fixture f(folder);
    f.setTitle("last edit");
    f.scheduler->advance(100);
    f.controller->dispose();
    const auto saved = loadPrintDeskState(folder);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->headerText("title"), "last edit");
    const int revision = f.controller->revision;
    f.controller->commit();
    EXPECT_EQ(f.controller->revision, revision);
}

TEST(PdController, AFailedSaveIsSwallowed) {
    QTemporaryDir dir;
    // A file stands where the folder would have to be made, so the state cannot be written.
    const std::filesystem::path blocker =
        std::filesystem::path(dir.path().toStdString()) / "missing";
    // The temporary stream is closed at the end of the statement, so the blocking file is on disk
    // before the controller starts.
    std::ofstream(blocker) << "not a folder";
    const std::string folder = (blocker / "deeper").string();
    Fixture f(folder);
    f.setTitle("A");
    // Advancing the clock runs the save inside this call, so an exception escaping from the failed
    // write would surface here.
    EXPECT_NO_THROW(f.scheduler->advance(400));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "state.json"));
}

// A refused hand-off sets a status message but leaves the revision alone. An accepted one brings
// in drawing and table, selects the drawing and commits once, so a single undo removes the import.
TEST(PdController, ImportSelectsReportsAndCommits) {
    Fixture f;
    const int revision = f.controller->revision;
    const PdOpenResult bad = f.controller->importHandoff(PdJson("not json"));
    EXPECT_FALSE(bad.askDimensionSource);
    EXPECT_EQ(f.controller->statusText.value(),
              std::optional<std::string>("কোনো নতুন প্লট পাওয়া যায়নি"));
    EXPECT_EQ(f.controller->revision, revision);

    const PdOpenResult ok =
        f.controller->importHandoff(PdJson::parse(R"({"qm_pd_version":"2.2","source":"tetrawise",
        "drawing":{"W":400,"H":200,"shapes":[],"labels":[],"dimensions":[{"points":[]}]},
        "plotTable":{"columns":["ক্র","দাগ","জমির পরিমাণ"],"rows":[{"serial":"১","dag":"১২","area":"১ শতক"}]}})"));
    // This hand-off has a dimension and a plot table with an area, and the result asks which to
    // use. The one in the opening test below has neither, and there the question is not raised.
    EXPECT_TRUE(ok.askDimensionSource);
    EXPECT_FALSE(ok.sourceLabel.has_value());
    EXPECT_EQ(f.controller->selectedId, std::optional<std::string>("pd2-drawing-main"));
    EXPECT_EQ(f.controller->statusText.value(),
              std::optional<std::string>("Tetrawise থেকে নকশা লোড হয়েছে"));
    EXPECT_EQ(f.controller->revision, revision + 1);
    EXPECT_EQ(f.controller->undoDepth(), 1u);
    f.controller->undo();
    EXPECT_EQ(f.controller->document.elementById("pd2-drawing-main"), nullptr);
}

// Records the opening steps as names to check their order. The defaults entry carries the page
// title, which proves that the saved page was restored before the defaults were applied. Three
// openings follow: saved page with hand-off, neither of them, and saved page alone.
TEST(PdController, OpeningRestoresTheLastWorkThenTakesInTheHandOff) {
    QTemporaryDir dir;
    const std::string folder = printDeskFolder(dir.path().toStdString());
    PdDocument last = PdDocument::create();
    last.padTitle = "শেষ পাতা";
    last.elements.emplace_back(
        PdJson::parse(R"({"id":"old-drawing","zone":"body","type":"drawing"})"));
    last.elements.emplace_back(
        PdJson::parse(R"({"id":"frame-text","zone":"header","type":"text"})"));
    writePrintDeskJson(folder, "state.json", last.toStateJson());

    std::vector<std::string> calls;
    PdControllerSetup setup;
    setup.folder = folder;
    auto scheduler = std::make_shared<ManualScheduler>();
    setup.scheduler = scheduler;
    setup.openSteps.loadPresets = [&](PdController&) { calls.push_back("presets"); };
    setup.openSteps.applySampleDefaults = [&](PdDocument& page) {
        calls.push_back("defaults:" + page.padTitle);
    };
    setup.openSteps.applySavedTemplate = [&](PdDocument&) { calls.push_back("template"); };
    setup.openSteps.ensureActiveProfile = [&](PdController&) {
        calls.push_back("profile");
        return true;
    };
    PdController controller(setup);
    PdJson handoff =
        PdJson::parse(R"({"qm_pd_version":"2.2","source":"tetrawise","drawing":{"W":4,"H":2}})");
    const PdOpenResult result = controller.open(handoff);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"presets", "defaults:শেষ পাতা", "template", "profile"}));
    // The profile hook above answered true, and the result passes that on so the caller can show
    // the profile setup.
    EXPECT_TRUE(result.showProfileSetup);
    EXPECT_FALSE(result.askDimensionSource);
    ASSERT_TRUE(controller.keptHandoff);
    EXPECT_EQ(*controller.keptHandoff, handoff);
    EXPECT_EQ(controller.document.padTitle, "শেষ পাতা");
    // The new drawing takes the place of the one in the restored body, while the header text of
    // the restored page stays.
    EXPECT_EQ(controller.document.elementById("old-drawing"), nullptr);
    EXPECT_NE(controller.document.elementById("frame-text"), nullptr);
    EXPECT_EQ(controller.selectedId, std::optional<std::string>("pd2-drawing-main"));

    // Without a hand-off and without a saved page the saved template choice is applied.
    QTemporaryDir empty;
    setup.folder = printDeskFolder(empty.path().toStdString());
    calls.clear();
    PdController fresh(setup);
    const PdOpenResult plain = fresh.open();
    EXPECT_EQ(calls, (std::vector<std::string>{"presets", "defaults:", "template", "profile"}));
    EXPECT_FALSE(plain.sourceLabel.has_value());
    EXPECT_FALSE(fresh.keptHandoff.has_value());

    // A restored page keeps its own frame: no template choice is applied over it.
    setup.folder = folder;
    calls.clear();
    PdController restored(setup);
    restored.open();
    EXPECT_EQ(calls, (std::vector<std::string>{"presets", "defaults:শেষ পাতা", "profile"}));
}

// Keeping the page as a pad also saves the state at once, without waiting for the timer, so no
// autosave is pending afterwards and state.json already holds the new pad's id. The pad takes its
// name from the hand-off's title.
TEST(PdController, AHandedOverPageIsKeptAsAPad) {
    QTemporaryDir dir;
    const std::string folder = printDeskFolder(dir.path().toStdString());
    Fixture f(folder);
    f.controller->importHandoff(PdJson::parse(
        R"({"qm_pd_version":"2.2","source":"tetrawise","title":"মূল","drawing":{"W":4,"H":2}})"));
    ASSERT_TRUE(f.controller->autosavePending());
    const auto pad = f.controller->saveHandoffAsPad();
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->name, "মূল");
    EXPECT_EQ(pad->sourceTool, "tetrawise");
    EXPECT_EQ(f.controller->document.padId, pad->id);
    EXPECT_FALSE(f.controller->autosavePending());
    const auto state = loadPrintDeskState(folder);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->padId, pad->id);
    EXPECT_EQ(listPads(printDeskPadsFolder(folder)).size(), 1u);

    // A pads folder that cannot be written reports the failure.
    Fixture broken((std::filesystem::path(folder) / "state.json").string());
    EXPECT_FALSE(broken.controller->saveHandoffAsPad().has_value());
    EXPECT_EQ(broken.controller->statusText.value(), std::optional<std::string>("সেভ ব্যর্থ হয়েছে"));
}

// The controller's questions go to the hook it was made with; one made without a hook goes ahead,
// since only a screen can ask the user.
TEST(PdController, QuestionsGoToTheHookAndWithoutOneTheAnswerIsYes) {
    Fixture bare;
    EXPECT_TRUE(bare.controller->confirm("এই প্রিসেটটি মুছে ফেলবেন?"));
    // Both answers are tried, so a controller that ignored the hook and said yes would fail on
    // false. The recorded list shows that the hook is asked once and gets the message unchanged.
    for (const bool answer : {true, false}) {
        std::vector<std::string> asked;
        PdControllerSetup setup;
        setup.confirm = [&](const std::string& message) {
            asked.push_back(message);
            return answer;
        };
        const PdController hooked(setup);
        EXPECT_EQ(hooked.confirm("নির্বাচিত অবজেক্টটি মুছে ফেলবেন?"), answer);
        EXPECT_EQ(asked, std::vector<std::string>{"নির্বাচিত অবজেক্টটি মুছে ফেলবেন?"});
    }
}
