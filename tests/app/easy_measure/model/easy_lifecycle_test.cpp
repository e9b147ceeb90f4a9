// The easy workspace's autosave trigger: the change signature, when a save is due (empty
// workspaces, forcing, unchanged signatures, no work folder), saves that never overlap, the
// application's lifecycle, and the real saver writing the work folder.
#include "easy_measure/model/easy_lifecycle.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "storage/workfolders/tool_work_folder.h"
#include "tests/app/storage/map_folders/map_folders_support.h"

namespace quillmark::primer {
namespace {

using framework::AppLifecycleState;
using quillmark::testing::ensureCoreApp;
using quillmark::testing::MemoryMapSource;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::TemporaryHome;
using Json = nlohmann::ordered_json;

// Facts that count as work, because the drawing is not empty, so a save is not skipped for lack of
// content. With the default scale and no maps they sign as "1:2:1.1:0:".
EasyAutosaveFacts drawnPlot() {
    EasyAutosaveFacts facts;
    facts.historyCursor = 1;
    facts.historyLength = 2;
    facts.drawingEmpty = false;
    return facts;
}

// A saver whose saves finish when the test says so. It records the signature of the workspace at
// the moment each save starts and the most saves ever running at once.
struct HeldSaver {
    // Read afresh on each call, so a test can edit it between calls. An empty value stands for a
    // work folder that is not open.
    std::optional<EasyAutosaveFacts> facts = drawnPlot();
    std::vector<std::string> started;
    // One promise per started save, in starting order, so open[i] belongs to started[i].
    std::vector<framework::Promise<void>> open;
    int running = 0;
    int mostRunning = 0;

    // Returns a copy of the facts as they are at the call. Like saver(), it captures this, so the
    // HeldSaver must outlive the autosave that uses it.
    EasyWorkspaceAutosave::FactsSource source() {
        return [this] { return facts; };
    }
    EasyWorkspaceAutosave::Saver saver() {
        return [this] {
            // Signed here and not when the save was asked for, which lets a test tell which state
            // a queued save really sees. The facts must be set by then.
            started.push_back(easyAutosaveSignature(*facts));
            ++running;
            // Kept as a peak because running drops back when a save ends, so a brief overlap would
            // not show in it later.
            mostRunning = std::max(mostRunning, running);
            open.emplace_back();
            return open.back()
                .future()
                .then([this] { --running; })
                .catchError([this](std::exception_ptr error) {
                    // The count goes down on failure as well, and the error is thrown on so that
                    // the autosave sees a failed save and not a finished one.
                    --running;
                    std::rethrow_exception(error);
                });
        };
    }
    // at() throws if save i has not started, so tests first pump until started has grown enough.
    void finish(std::size_t i) { open.at(i).complete(); }
    void fail(std::size_t i) {
        open.at(i).completeError(std::make_exception_ptr(std::runtime_error("disk full")));
    }
};

class EasyLifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    // As a fixture member it outlives an autosave declared in a test body, which keeps the
    // captured pointer valid.
    HeldSaver held;
};

}  // namespace

TEST(EasyAutosaveSignatureTest, WritesHistoryScaleAndMapsInOrder) {
    struct Case {
        EasyAutosaveFacts facts;
        const char* text;
    };
    EasyAutosaveFacts twoMaps = drawnPlot();
    twoMaps.historyCursor = 4;
    twoMaps.historyLength = 7;
    twoMaps.feetPerPixel = 0.8;
    // Each entry is rotation, horizontal position, scale and name, in the order the signature
    // writes them.
    twoMaps.maps = {{12.5, 100, 0.5, "মৌজা ১"}, {-90, -3.25, 1, "b"}};
    // The parts are cursor, history length, scale, number of maps and the maps, split by colons.
    // Maps are joined by a bar, whole numbers gain ".0" (-90 becomes "-90.0") and names are
    // quoted. Without maps the text still ends in a colon.
    const Case cases[] = {
        {EasyAutosaveFacts{}, "-1:0:1.1:0:"},
        {drawnPlot(), "1:2:1.1:0:"},
        {twoMaps, "4:7:0.8:2:12.5,100.0,0.5,\"মৌজা ১\"|-90.0,-3.25,1.0,\"b\""},
    };
    for (const auto& c : cases) EXPECT_EQ(easyAutosaveSignature(c.facts), c.text);
}

TEST(EasyAutosaveSignatureTest, EveryWatchedValueChangesTheSignature) {
    EasyAutosaveFacts base = drawnPlot();
    base.maps = {{0, 10, 1, "a"}, {0, 20, 1, "b"}};
    const std::string before = easyAutosaveSignature(base);
    using Change = void (*)(EasyAutosaveFacts&);
    const Change changes[] = {
        [](EasyAutosaveFacts& f) { f.historyCursor -= 1; },  // undo
        [](EasyAutosaveFacts& f) { f.historyLength += 1; },
        [](EasyAutosaveFacts& f) { f.feetPerPixel = 1.2; },
        [](EasyAutosaveFacts& f) { f.maps[0].rotationDeg = 1; },
        [](EasyAutosaveFacts& f) { f.maps[1].x = 20.5; },
        [](EasyAutosaveFacts& f) { f.maps[0].feetPerPixel = 2; },
        [](EasyAutosaveFacts& f) { f.maps[1].name = "c"; },
        [](EasyAutosaveFacts& f) { f.maps.pop_back(); },
        // Names that hold the separators cannot make another list of maps read alike.
        [](EasyAutosaveFacts& f) {
            // This list also holds two maps, so the count is the same as in the base and the
            // difference has to come from the map text itself. The first name carries quotes,
            // commas and the second map's numbers.
            f.maps = {{0, 10, 1, "a\",0.0,20.0,1.0,\"b"}, {0, 20, 1, ""}};
        },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // Each change starts from a fresh copy, so one change cannot hide behind another.
        EasyAutosaveFacts changed = base;
        changes[i](changed);
        EXPECT_NE(easyAutosaveSignature(changed), before) << "change " << i;
    }
}

TEST(EasyAutosaveSignatureTest, OnlyAnEmptyWorkspaceHasNoWork) {
    struct Case {
        const char* name;
        void (*set)(EasyAutosaveFacts&);
        bool work;
    };
    const Case cases[] = {
        {"nothing at all", [](EasyAutosaveFacts&) {}, false},
        {"only history and scale",
         [](EasyAutosaveFacts& f) {
             // Both values alter the signature, yet neither counts as work by itself.
             f.historyLength = 5;
             f.feetPerPixel = 3;
         },
         false},
        {"a placed map", [](EasyAutosaveFacts& f) { f.maps.push_back({}); }, true},
        {"only a survey frame", [](EasyAutosaveFacts& f) { f.hasSurveyFrame = true; }, true},
        {"a geo underlay", [](EasyAutosaveFacts& f) { f.hasGeoUnderlay = true; }, true},
        {"something drawn", [](EasyAutosaveFacts& f) { f.drawingEmpty = false; }, true},
    };
    for (const auto& c : cases) {
        EasyAutosaveFacts facts;
        c.set(facts);
        EXPECT_EQ(easyWorkspaceHasWork(facts), c.work) << c.name;
    }
}

TEST(EasyAutosaveSignatureTest, FactsComeFromTheModelAndItsRecord) {
    mapfolders::EasyStoredWorkspace model;
    EasyAutosaveFacts facts = easyAutosaveFactsOf(model, 0, 1);
    EXPECT_EQ(easyAutosaveSignature(facts), "0:1:1.1:0:");
    EXPECT_FALSE(easyWorkspaceHasWork(facts));

    // Every drawing list is present but empty, so a survey frame must be reported without making
    // the drawing count as non-empty.
    model.document = Json::parse(R"({"version": "qme-v2", "feetPerPixel": 2.5,
        "plots": [], "currentPoints": [], "savedLines": [], "textObjects": [], "dimensions": [],
        "markers": [], "surveyFrame": {"layout": "pnezd"}})");
    mapfolders::MapImageLayer layer;
    layer.name = "sheet";
    layer.x = 40;
    layer.y = 70;
    layer.fpp = 0.75;
    layer.rotationDeg = 15;
    model.layers.push_back(layer);
    facts = easyAutosaveFactsOf(model, 2, 3);
    EXPECT_TRUE(facts.hasSurveyFrame);
    EXPECT_FALSE(facts.hasGeoUnderlay);
    EXPECT_TRUE(facts.drawingEmpty);
    const std::string signature = easyAutosaveSignature(facts);
    // 2 and 3 are the arguments, 2.5 comes from the document and 1 is the layer count. The layer
    // gives rotation 15, x 40 and scale 0.75; its y of 70 does not appear.
    EXPECT_EQ(signature, "2:3:2.5:1:15.0,40.0,0.75,\"sheet\"");

    // The vertical position and drawn size are not watched...
    model.layers[0].y = 500;
    model.layers[0].drawWidth = 900;
    EXPECT_EQ(easyAutosaveSignature(easyAutosaveFactsOf(model, 2, 3)), signature);
    // ...a horizontal move is.
    model.layers[0].x = 41;
    EXPECT_NE(easyAutosaveSignature(easyAutosaveFactsOf(model, 2, 3)), signature);

    model.document["plots"] = Json::array({Json::object({{"id", "p1"}})});
    model.document["feetPerPixel"] = -1;  // not a calibration: the default stays
    // An empty object is already enough to count as a geo underlay.
    model.document["background"] = Json::object();
    facts = easyAutosaveFactsOf(model, 2, 3);
    EXPECT_FALSE(facts.drawingEmpty);
    EXPECT_TRUE(facts.hasGeoUnderlay);
    // The facts are built anew from the model, so the earlier 2.5 is not carried over when the
    // document's scale is refused.
    EXPECT_EQ(facts.feetPerPixel, 1.1);
}

TEST_F(EasyLifecycleTest, AnUnchangedSignatureIsSavedOnceUnlessForced) {
    EasyWorkspaceAutosave autosave(held.source(), held.saver());
    autosave.autosave();
    // Same facts as the call before, so this one is dropped even though the first save has not
    // finished.
    autosave.autosave();
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 1; }));
    held.finish(0);
    // Gives a wrongly queued second save the chance to start before the count is checked.
    pumpTurns();
    EXPECT_EQ(held.started.size(), 1u);
    EXPECT_EQ(autosave.lastSignature(), "1:2:1.1:0:");

    autosave.autosave(true);
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 2; }));
    EXPECT_EQ(held.started[1], held.started[0]);
}

TEST_F(EasyLifecycleTest, EmptyWorkspacesAndClosedWorkFoldersNeverSave) {
    EasyWorkspaceAutosave autosave(held.source(), held.saver());
    held.facts = EasyAutosaveFacts{};
    // A history without content must not trigger a save, even when forced.
    held.facts->historyLength = 3;
    autosave.autosave();
    autosave.autosave(true);
    autosave.onLifecycleChange(AppLifecycleState::paused);
    held.facts.reset();  // the work folder is not open
    autosave.autosave(true);
    // The condition is never true, so this pumps until its limit runs out, giving an unwanted save
    // time to appear.
    pumpUntil([] { return false; }, 60);
    EXPECT_TRUE(held.started.empty());
    // Skipped calls must not record a signature either, otherwise a state that was never saved
    // could pass for saved.
    EXPECT_FALSE(autosave.lastSignature().has_value());

    // Only a survey frame is work worth keeping.
    held.facts = EasyAutosaveFacts{};
    held.facts->hasSurveyFrame = true;
    autosave.autosave();
    EXPECT_TRUE(pumpUntil([&] { return held.started.size() == 1; }));
}

TEST_F(EasyLifecycleTest, SavesNeverOverlapAndEachBuildsItsRecordWhenItStarts) {
    EasyWorkspaceAutosave autosave(held.source(), held.saver());
    autosave.autosave();  // draws a plot
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 1; }));
    // Undo changes the signature from "1:2:1.1:0:" to "0:2:1.1:0:" and redo changes it back. Each
    // differs from the one before it, so both calls queue a save, giving three in total.
    held.facts->historyCursor = 0;  // undo
    autosave.autosave();
    held.facts->historyCursor = 1;  // redo
    autosave.autosave();
    pumpUntil([] { return false; }, 60);
    EXPECT_EQ(held.started.size(), 1u);  // the second waits for the first
    EXPECT_EQ(held.running, 1);

    held.facts->historyLength = 9;  // changed before the queued saves start
    held.finish(0);
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 2; }));
    // This save was asked for with the cursor at 0, but it sees cursor 1 and length 9, the facts
    // at its start.
    EXPECT_EQ(held.started[1], "1:9:1.1:0:");
    held.fail(1);  // a failed save does not stop the chain
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 3; }));
    held.finish(2);
    ASSERT_TRUE(pumpUntil([&] { return autosave.pending().isCompleted(); }));
    // The last save succeeded, so the failure in the middle must not show here.
    EXPECT_FALSE(autosave.pending().hasError());
    EXPECT_EQ(held.mostRunning, 1);
    EXPECT_EQ(held.running, 0);
}

TEST_F(EasyLifecycleTest, PausedAndInactiveForceASaveWithoutWaitingOtherStatesDoNothing) {
    struct Case {
        AppLifecycleState state;
        bool saves;
    };
    const Case cases[] = {{AppLifecycleState::paused, true},
                          {AppLifecycleState::inactive, true},
                          {AppLifecycleState::resumed, false},
                          {AppLifecycleState::hidden, false}};
    for (const auto& c : cases) {
        // Fresh objects for each state let the counts start at zero. The saver is declared first
        // so that it is destroyed after the autosave.
        HeldSaver local;
        EasyWorkspaceAutosave autosave(local.source(), local.saver());
        // Records the current signature, so a second save below can come from forcing alone.
        autosave.autosave();
        ASSERT_TRUE(pumpUntil([&] { return local.started.size() == 1; }));
        local.finish(0);
        pumpTurns();

        // Nothing changed since the last save; the call returns while the save is still open.
        autosave.onLifecycleChange(c.state);
        if (!c.saves) {
            pumpUntil([] { return false; }, 40);
            EXPECT_EQ(local.started.size(), 1u) << framework::appLifecycleStateName(c.state);
        } else {
            EXPECT_TRUE(pumpUntil([&] { return local.started.size() == 2; }))
                << framework::appLifecycleStateName(c.state);
            // The save is still held open here, which shows that the lifecycle call came back
            // without waiting for it.
            EXPECT_FALSE(autosave.pending().isCompleted());
            local.finish(1);
            EXPECT_TRUE(pumpUntil([&] { return autosave.pending().isCompleted(); }));
        }
    }
}

TEST_F(EasyLifecycleTest, TheApplicationGoingToTheBackgroundSavesWhileObserved) {
    EasyWorkspaceAutosave autosave(held.source(), held.saver());
    auto& lifecycle = framework::AppLifecycle::instance();
    {
        // Observation lasts as long as this handle, hence the inner block.
        auto handle = autosave.observeAppLifecycle();
        lifecycle.applyPlatformState(Qt::ApplicationSuspended);
        ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 1; }));
        held.finish(0);
        // Returning to active makes the next state a real change, and must not start a save
        // itself. The facts stay the same throughout, so the second save has to be a forced one.
        lifecycle.applyPlatformState(Qt::ApplicationActive);
        lifecycle.applyPlatformState(Qt::ApplicationInactive);
        ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 2; }));
        held.finish(1);
        lifecycle.applyPlatformState(Qt::ApplicationActive);
    }
    lifecycle.applyPlatformState(Qt::ApplicationSuspended);  // no longer observed
    pumpUntil([] { return false; }, 40);
    EXPECT_EQ(held.started.size(), 2u);
    // The lifecycle object is shared, so it is left active for whatever runs next.
    lifecycle.applyPlatformState(Qt::ApplicationActive);
}

TEST_F(EasyLifecycleTest, ScheduledRunsAreDebouncedAndForceAutosaveForgetsTheSignature) {
    EasyWorkspaceAutosave autosave(held.source(), held.saver());
    // Four requests in a row must end in a single save.
    for (int i = 0; i < 4; ++i) autosave.scheduleAutosave();
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 1; }, 3000));
    held.finish(0);
    // Waits on after the save has finished, so that a leftover timer run would show up as a second
    // one.
    pumpUntil([] { return false; }, 400);
    EXPECT_EQ(held.started.size(), 1u);

    autosave.scheduleAutosave();  // nothing changed: the timer run skips it
    pumpUntil([] { return false; }, 400);
    EXPECT_EQ(held.started.size(), 1u);

    autosave.forceAutosave();
    // The signature is gone as soon as the call returns. The facts have not changed, so the save
    // that follows depends on there being nothing to compare with.
    EXPECT_FALSE(autosave.lastSignature().has_value());
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 2; }, 3000));
    EXPECT_EQ(autosave.lastSignature(), held.started[1]);
}

TEST_F(EasyLifecycleTest, DisposingQueuesAForcedSave) {
    EasyWorkspaceAutosave autosave(held.source(), held.saver());
    autosave.autosave();
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 1; }));
    // Called while the first save is open and the facts are unchanged, so an unforced save would
    // be skipped.
    auto closing = autosave.dispose();
    // The closing save waits its turn in the chain and cannot start until this one ends.
    held.finish(0);
    ASSERT_TRUE(pumpUntil([&] { return held.started.size() == 2; }));
    held.finish(1);
    EXPECT_TRUE(pumpUntil([&] { return closing.isCompleted(); }));
    autosave.scheduleAutosave();  // closed: no more saves
    pumpUntil([] { return false; }, 350);
    EXPECT_EQ(held.started.size(), 2u);
}

TEST_F(EasyLifecycleTest, TheRealSaverWritesTheWorkFolder) {
    TemporaryHome home;
    auto folder = std::make_shared<workfolders::ToolWorkFolder>(home.path() + "/easy/autosave");
    // Shared by the facts callback, the saver and the test, so edits made below reach both sides
    // without passing the model again.
    auto model = std::make_shared<mapfolders::EasyStoredWorkspace>();
    model->document = Json::parse(R"({"version": "qme-v2", "feetPerPixel": 1.5,
        "plots": [{"id": "p1"}]})");
    mapfolders::MapImageLayer layer;
    layer.source = std::make_shared<MemoryMapSource>("mouza.png", "PNGBYTES");
    layer.name = "mouza.png";
    model->layers.push_back(layer);
    int history = 1;

    EasyWorkspaceAutosave autosave(
        [&]() -> std::optional<EasyAutosaveFacts> {
            // The cursor and length follow the captured history variable: 1 and 2 for the first
            // save, 2 and 3 after the increment.
            return easyAutosaveFactsOf(*model, history, history + 1);
        },
        easyWorkspaceSaver(folder, model));
    autosave.autosave();
    ASSERT_TRUE(pumpUntil([&] { return autosave.pending().isCompleted(); }));
    // Checked separately, since a save that failed would also count as completed.
    ASSERT_FALSE(autosave.pending().hasError());
    const auto record = workfolders::readRecordObject(folder->projectFile());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->at("feetPerPixel"), 1.5);
    ASSERT_TRUE(record->at("maps").is_array());
    EXPECT_EQ(record->at("maps").size(), 1u);

    // The record is built when the save runs: an edit made before then is in it.
    model->document["feetPerPixel"] = 2.0;
    // Moves the history on as a real edit would; the new scale alone would already change the
    // signature.
    ++history;
    autosave.autosave();
    ASSERT_TRUE(pumpUntil([&] { return autosave.pending().isCompleted(); }));
    EXPECT_EQ(workfolders::readRecordObject(folder->projectFile())->at("feetPerPixel"), 2.0);
}

}  // namespace quillmark::primer
