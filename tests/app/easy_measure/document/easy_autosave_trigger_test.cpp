// The easy workspace's autosave over its document: the signature facts read from the project,
// maps and history; when a save happens (no work folder, empty workspaces, unchanged signatures,
// forcing); saves that wait for each other and build the record when they start; the closing
// save after the workspace is gone; and the work folder's real writer.
#include "easy_measure/model/easy_autosave_trigger.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/app/storage/map_folders/map_folders_support.h"

using namespace quillmark;
using namespace quillmark::easy;
using namespace quillmark::testing;

namespace {

// The fake workspace holds the project, map layers, history position and KMZ as public fields, so
// a test edits them directly and the trigger reads them back through the interface. The facts
// tests run without a trigger: they change one field and look at the signature or the has-work
// answer. The trigger tests pass the workspace and a held writer to the trigger, then alternate
// between asking for a save, pumping the event loop and completing the promise of the save that is
// open. Because a save stays open until its promise is completed, each test decides when the next
// one in the chain may start.
class FakeWorkspace : public EasyAutosaveWorkspace {
  public:
    EasyProject project;
    std::vector<mapfolders::MapImageLayer> layers;
    int cursor = 0;
    int length = 1;
    mapfolders::SourceBytes kmz;
    // Counts calls of toProjectJson, which shows whether a waiting save has already built its
    // record.
    int recordsBuilt = 0;

    const EasyProject& autosaveProject() const override { return project; }
    const std::vector<mapfolders::MapImageLayer>& autosaveMapLayers() const override {
        return layers;
    }
    int autosaveHistoryCursor() const override { return cursor; }
    int autosaveHistoryLength() const override { return length; }
    mapfolders::SourceBytes autosaveGeoOverlayKmz() const override { return kmz; }
    Json toProjectJson() override {
        ++recordsBuilt;
        return easyProjectToJson(project);
    }

    // One committed edit: a plot more and a history entry.
    void drawPlot() {
        EasyPlot plot;
        plot.points = {{0, 0}, {10, 0}, {10, 10}};
        project.drawing.plots.push_back(plot);
        // The length is taken from the cursor before it moves. A fresh workspace at cursor 0,
        // length 1 goes to cursor 1, length 2. After an undo back to cursor 0, the next edit gives
        // length 2 again, which drops the entries that could have been redone.
        length = cursor + 2;
        ++cursor;
    }
};

mapfolders::MapImageLayer layerNamed(const std::string& name) {
    mapfolders::MapImageLayer layer;
    layer.source = std::make_shared<MemoryMapSource>(name + ".png", "PNG");
    layer.name = name;
    // Differs from the 2 that the rescaling case sets, so that case really changes the value.
    layer.fpp = 1.1;
    return layer;
}

// Takes the same two steps for every comparison, facts first and then the signature text, so a
// test can also hold it against the trigger's lastSignature().
std::string signatureOf(const FakeWorkspace& workspace) {
    return primer::easyAutosaveSignature(easyAutosaveFacts(workspace));
}

// A writer whose saves finish when the test says so; it keeps the record each save wrote.
struct HeldWriter {
    std::vector<Json> written;
    std::vector<framework::Promise<void>> open;

    // The returned function captures this, so the HeldWriter has to outlive every trigger that
    // uses it. In the fixture it does: held is a member, while the triggers are locals of the test
    // bodies.
    EasyAutosaveTrigger::Writer writer() {
        return [this](workfolders::ToolWorkFolder&, const mapfolders::EasyStoredWorkspace& record) {
            written.push_back(record.document);
            // One promise is added for each record, so open[i] always belongs to written[i].
            open.emplace_back();
            return open.back().future();
        };
    }
};

class EasyAutosaveTriggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        // Without this plot the workspace would count as empty and even a forced save would be
        // skipped.
        workspace->drawPlot();
    }
    // Lets queued continuations run before a check that nothing more happened.
    void settle() {
        // The condition never holds, so the pump runs to its limit instead of returning early.
        // Checks that nothing was saved depend on this wait.
        pumpUntil([] { return false; }, 50);
    }
    // Runs queued continuations until the writer has started `count` saves.
    bool writes(std::size_t count) {
        // Compares for equality, not for at least count, so a surplus save that is already
        // recorded makes the wait fail.
        return pumpUntil([&] { return held.written.size() == count; });
    }

    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    // The held writer ignores its folder argument, so the path only has to exist as a value.
    std::shared_ptr<workfolders::ToolWorkFolder> folder =
        std::make_shared<workfolders::ToolWorkFolder>("unused");
    HeldWriter held;
};

}  // namespace

TEST(EasyAutosaveFactsTest, SignatureFollowsHistoryScaleAndMapPlacement) {
    struct Case {
        const char* name;
        std::function<void(FakeWorkspace&)> change;
        bool changesSignature;
    };
    // Each row starts at cursor 1, length 2, with one map named "a". The rows marked false pin
    // down what the signature leaves out: a map's y, its drawn width and the settings. Such a
    // change reaches the disk only with a forced save or together with a change the signature
    // sees.
    const Case cases[] = {
        {"undo", [](FakeWorkspace& w) { --w.cursor; }, true},
        {"new entry", [](FakeWorkspace& w) { ++w.length; }, true},
        {"calibration", [](FakeWorkspace& w) { w.project.drawing.feetPerPixel = 0.9; }, true},
        {"map turned", [](FakeWorkspace& w) { w.layers[0].rotationDeg = 90; }, true},
        {"map moved across", [](FakeWorkspace& w) { w.layers[0].x = 5; }, true},
        {"map rescaled", [](FakeWorkspace& w) { w.layers[0].fpp = 2; }, true},
        {"map renamed", [](FakeWorkspace& w) { w.layers[0].name = "b"; }, true},
        {"map added", [](FakeWorkspace& w) { w.layers.push_back(layerNamed("c")); }, true},
        {"map moved down", [](FakeWorkspace& w) { w.layers[0].y = 40; }, false},
        {"map resized", [](FakeWorkspace& w) { w.layers[0].drawWidth = 800; }, false},
        {"settings", [](FakeWorkspace& w) { w.project.settings.showNames = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so that one row's change cannot carry over into the next.
        FakeWorkspace workspace;
        workspace.drawPlot();
        workspace.layers.push_back(layerNamed("a"));
        const std::string before = signatureOf(workspace);
        c.change(workspace);
        EXPECT_EQ(signatureOf(workspace) != before, c.changesSignature);
    }
}

TEST(EasyAutosaveFactsTest, OnlyAnEmptyWorkspaceHasNoWork) {
    struct Case {
        const char* name;
        std::function<void(FakeWorkspace&)> fill;
        bool hasWork;
    };
    // Default-constructed values are enough to count, so presence matters and not content. The
    // calibration reference is the exception: alone it is not work, although a bare survey frame
    // is.
    const Case cases[] = {
        {"nothing", [](FakeWorkspace&) {}, false},
        {"calibration only",
         [](FakeWorkspace& w) { w.project.drawing.calibrationReference = CalibrationReference{}; },
         false},
        {"survey frame",
         [](FakeWorkspace& w) { w.project.drawing.surveyFrame = EasySurveyFrame{}; }, true},
        {"geo underlay",
         [](FakeWorkspace& w) { w.project.geoOverlay = GeoOverlay(*GeoFrame::create(23, 90)); },
         true},
        {"kmz", [](FakeWorkspace& w) { w.kmz = bytesOf("PK"); }, true},
        {"map", [](FakeWorkspace& w) { w.layers.push_back(layerNamed("a")); }, true},
        {"marker", [](FakeWorkspace& w) { w.project.drawing.markers.push_back(EasyMarker{}); },
         true},
        {"plot being drawn",
         [](FakeWorkspace& w) { w.project.drawing.currentPoints.push_back(EasyPoint{}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorkspace workspace;
        c.fill(workspace);
        EXPECT_EQ(primer::easyWorkspaceHasWork(easyAutosaveFacts(workspace)), c.hasWork);
    }
}

TEST_F(EasyAutosaveTriggerTest, NothingIsSavedBeforeTheWorkFolderOpensOrForAnEmptyWorkspace) {
    EasyAutosaveTrigger trigger(workspace, held.writer());
    // Forced in both halves of the test, so an unchanged signature cannot be the reason that
    // nothing is written.
    trigger.autosave(true);
    settle();
    EXPECT_TRUE(held.written.empty());

    trigger.setWorkFolder(folder);
    // Only the drawing is emptied. The history still stands at cursor 1, length 2, which shows
    // that past edits alone do not make a workspace worth saving.
    workspace->project.drawing = EasyDrawing{};
    trigger.autosave(true);
    settle();
    EXPECT_TRUE(held.written.empty());
    // A skipped save must not record a signature, or the next real one could be taken for
    // unchanged.
    EXPECT_FALSE(trigger.lastSignature().has_value());
}

TEST_F(EasyAutosaveTriggerTest, UnchangedSignatureSkipsUnlessForced) {
    EasyAutosaveTrigger trigger(workspace, held.writer());
    trigger.setWorkFolder(folder);

    trigger.autosave();
    ASSERT_TRUE(writes(1));
    EXPECT_EQ(held.written[0], easyProjectToJson(workspace->project));
    EXPECT_EQ(trigger.lastSignature(), signatureOf(*workspace));
    // Needed for the next check: with this save still open, a second one would merely be waiting,
    // and the unchanged count would prove nothing about the signature.
    held.open[0].complete();

    // A change outside the signature alone does not save.
    workspace->project.settings.showNames = true;
    trigger.autosave();
    settle();
    EXPECT_EQ(held.written.size(), 1u);

    // Forced (the application pausing), it does.
    trigger.onLifecycleChange(framework::AppLifecycleState::paused);
    ASSERT_TRUE(writes(2));
    EXPECT_EQ(held.written[1].at("settings").at("showNames"), true);
    held.open[1].complete();

    // Draw, undo, redo: three signatures, three saves.
    workspace->drawPlot();
    trigger.autosave();
    ASSERT_TRUE(writes(3));
    held.open.back().complete();
    --workspace->cursor;
    trigger.autosave();
    ASSERT_TRUE(writes(4));
    held.open.back().complete();
    // Back at cursor 2, length 3, the signature equals the one saved after the draw. It is saved
    // again because the comparison is with the last save only, which was the undo's.
    ++workspace->cursor;
    trigger.autosave();
    ASSERT_TRUE(writes(5));
    settle();
    EXPECT_EQ(held.written.size(), 5u);
}

TEST_F(EasyAutosaveTriggerTest, ChainedSavesStartInTurnAndBuildTheRecordWhenTheyStart) {
    EasyAutosaveTrigger trigger(workspace, held.writer());
    trigger.setWorkFolder(folder);
    trigger.autosave();
    ASSERT_TRUE(writes(1));

    workspace->drawPlot();
    trigger.autosave();
    // Set after the second save was asked for but before it starts, so finding this name in its
    // record proves that the record is built late.
    workspace->project.uploadedFileName = "later.png";
    settle();
    // The second waits for the first.
    EXPECT_EQ(held.written.size(), 1u);
    EXPECT_EQ(workspace->recordsBuilt, 1);

    // A failed save does not stop the chain.
    held.open[0].completeError(std::make_exception_ptr(std::runtime_error("disk full")));
    ASSERT_TRUE(writes(2));
    EXPECT_EQ(held.written[1].at("plots").size(), 2u);
    EXPECT_EQ(held.written[1].at("uploadedFileName"), "later.png");
    held.open[1].complete();
    EXPECT_TRUE(pumpUntil([&] { return trigger.pending().isCompleted(); }));
    // The first save's error is not passed on: the end of the chain reports success once the
    // second save has finished.
    EXPECT_FALSE(trigger.pending().hasError());
}

TEST_F(EasyAutosaveTriggerTest, ClosingSaveWritesTheWorkspaceEvenWhenItIsGoneByThen) {
    EasyAutosaveTrigger trigger(workspace, held.writer());
    trigger.setWorkFolder(folder);
    trigger.autosave();
    ASSERT_TRUE(writes(1));

    workspace->project.uploadedFileName = "closing.pdf";
    // Called while the first save is still open, so the closing save has to queue behind it and
    // still write the name set just above.
    auto closed = trigger.dispose();
    workspace.reset();  // the screen disposes its model while the first save still runs
    held.open[0].complete();
    ASSERT_TRUE(writes(2));
    EXPECT_EQ(held.written[1].at("uploadedFileName"), "closing.pdf");
    held.open[1].complete();
    EXPECT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
}

TEST_F(EasyAutosaveTriggerTest, TheWorkFolderWriterStoresTheRecordBesideItsMaps) {
    TemporaryHome home;
    auto real = std::make_shared<workfolders::ToolWorkFolder>(home.path() + "/easy/autosave");
    workspace->layers.push_back(layerNamed("mouza"));
    // Without a writer argument the trigger uses its own, which writes into the given folder.
    EasyAutosaveTrigger trigger(workspace);
    trigger.setWorkFolder(real);
    trigger.autosave();
    ASSERT_TRUE(pumpUntil([&] { return trigger.pending().isCompleted(); }));
    ASSERT_FALSE(trigger.pending().hasError());

    const auto record = workfolders::readRecordObject(real->projectFile());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->at("version"), "qme-v2");
    EXPECT_EQ(record->at("plots").size(), 1u);
    // easyProjectToJson writes no "maps" key, so this list was added from the workspace's layers
    // on the way to the file.
    ASSERT_EQ(record->at("maps").size(), 1u);
    EXPECT_EQ(record->at("maps").at(0).at("name"), "mouza");
}
