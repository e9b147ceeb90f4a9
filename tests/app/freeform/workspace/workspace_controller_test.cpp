// The workspace controller: undoable edits, the revision counter, the debounced autosave,
// loading, project tabs, toasts, the collected contributions and disposal.
#include <QElapsedTimer>
#include <regex>
#include <stdexcept>

#include "workspace_test_support.h"

using namespace quillmark;
using namespace quillmark::freeform;
using namespace quillmark::testing;

namespace {

// Adds one corner as an ordinary undoable edit, so each call also costs a revision and an undo
// entry.
void addPoint(FreeformWorkspace& ws, double x, double y) {
    ws.applyChange([&](ProjectDocument& d) { d.points.push_back(point(x, y)); });
}

// The document of the stored autosave entry {"savedAt", "data"}.
Json savedAutosave(const MemoryProjectStore& store) {
    // Both lookups use at(), so a missing autosave ends the test with an exception.
    return Json::parse(store.texts.at(kAutosaveKey)).at("data");
}

}  // namespace

TEST(WorkspaceAutosave, ABurstOfEditsSavesOnceAfterTheLastEdit) {
    WorkspaceHarness h;
    QElapsedTimer clock;
    clock.start();
    qint64 lastEdit = 0;
    for (int i = 0; i < 3; ++i) {
        // A condition that is never true turns pumpUntil into a plain wait with the event loop
        // running, so a timer left over from the previous edit would get its chance to fire.
        if (i > 0) pumpUntil([] { return false; }, 40);
        addPoint(h.ws(), i, i * 2);
        lastEdit = clock.elapsed();
    }
    EXPECT_EQ(h.store->autosaveWrites, 0) << "saved before the delay after the last edit";
    ASSERT_TRUE(pumpUntil([&] { return h.store->autosaveWrites > 0; }, 3000));
    // Measured from the last edit and not the first, because a timer that was not restarted would
    // fire about 80 ms too early.
    EXPECT_GE(clock.elapsed() - lastEdit, 100) << "the timer was not restarted by each edit";
    // Waits on after the first save to catch a second one left over from the earlier edits.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(h.store->autosaveWrites, 1);
    const Json saved = savedAutosave(*h.store);
    EXPECT_EQ(saved["points"].size(), 3u);
    EXPECT_EQ(saved["storageMode"], "drawing-only");
    EXPECT_EQ(h.store->lastAutosaveTitle(), std::string(kUntitledProjectTitle));
    ASSERT_TRUE(h.ws().lastSavedAt().has_value());
    EXPECT_FALSE(h.ws().lastSaveFailed());
}

TEST(WorkspaceAutosave, ABlankWorkspaceWithoutTabsNeverSchedulesUntilThereIsWork) {
    WorkspaceHarness h;
    // A plot number alone does not count as work worth saving, nor does the phase change below;
    // the first point does.
    h.ws().applyChange([](ProjectDocument& d) { d.mainPlotDagNumber = "12"; });
    h.ws().setPhase(FreeformWorkflow::drawing);
    EXPECT_FALSE(h.ws().autosavePending());
    addPoint(h.ws(), 1, 1);
    EXPECT_TRUE(h.ws().autosavePending());

    // An open tab makes even an empty document worth saving.
    WorkspaceHarness tabbed;
    tabbed.ws().openProjectTab("Plot");
    tabbed.ws().applyChange([](ProjectDocument& d) { d.mainPlotDagNumber = "12"; });
    EXPECT_TRUE(tabbed.ws().autosavePending());
}

TEST(WorkspaceAutosave, FailuresAreRecordedAndForcedSavesWriteUnchangedStates) {
    WorkspaceHarness h;
    addPoint(h.ws(), 1, 2);
    int notified = 0;
    auto handle = h.ws().listen([&] { ++notified; });

    // The edit above has already started the timer. An immediate save replaces it, otherwise the
    // same state would be saved a second time.
    auto first = h.ws().autosaveNow();
    EXPECT_FALSE(h.ws().autosavePending()) << "saving now cancels the pending timer";
    ASSERT_TRUE(pumpUntil([&] { return first.isCompleted(); }));
    EXPECT_TRUE(first.value());
    // Same content again: the store skips it and answers false, unless forced.
    auto same = h.ws().autosaveNow();
    ASSERT_TRUE(pumpUntil([&] { return same.isCompleted(); }));
    EXPECT_FALSE(same.value());
    auto forced = h.ws().autosaveNow(true);
    ASSERT_TRUE(pumpUntil([&] { return forced.isCompleted(); }));
    EXPECT_TRUE(forced.value());
    // The first save and the forced one make two writes; the skipped save in between left the
    // count alone.
    EXPECT_EQ(h.store->autosaveWrites, 2);

    h.store->failWrites = "disk full";
    // Reset so that the notification counted below belongs to the failing save and not to the
    // earlier ones.
    notified = 0;
    // Forced because the content has not changed: an ordinary save would be skipped and answer
    // false without ever meeting the write error.
    auto failed = h.ws().autosaveNow(true);
    ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted(); }));
    EXPECT_FALSE(failed.value());
    EXPECT_TRUE(h.ws().lastSaveFailed());
    EXPECT_GE(notified, 1);

    h.store->failWrites.reset();
    // The next save that succeeds has to clear the failure mark, so it does not stay on for the
    // rest of the session.
    auto again = h.ws().autosaveNow(true);
    ASSERT_TRUE(pumpUntil([&] { return again.isCompleted(); }));
    EXPECT_FALSE(h.ws().lastSaveFailed());
}

TEST(WorkspaceAutosave, NothingRunsAfterDisposal) {
    WorkspaceHarness h;
    addPoint(h.ws(), 1, 2);
    h.log->clear();
    // Confirms that a timer is running; without one, the wait after disposal would prove nothing.
    ASSERT_TRUE(h.ws().autosavePending());
    h.ws().showToast("বার্তা");
    h.ws().dispose();
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(h.store->autosaveWrites, 0);
    auto late = h.ws().autosaveNow(true);
    // After disposal the answer is ready at once, with no event loop run in between, so a late
    // caller is not left waiting.
    ASSERT_TRUE(late.isCompleted());
    EXPECT_FALSE(late.value());
    h.ws().showToast("আরেকটি");
    // The one toast is the message shown before disposal. The later one is ignored, and the
    // removal of the first has stopped along with the other timers.
    EXPECT_EQ(h.ws().toasts().size(), 1u);
    EXPECT_EQ(*h.log, (std::vector<std::string>{"g:detached"}));
}

namespace {

// Holds the first write until the test lets it go, so a second save waits behind it.
struct HeldStore : MemoryProjectStore {
    // Empty until the first write and never reset, so exactly one write is held and later ones go
    // straight through.
    std::shared_ptr<framework::Promise<void>> gate;
    framework::Future<void> writeText(const std::string& key, const std::string& text) override {
        if (!gate) {
            gate = std::make_shared<framework::Promise<void>>();
            // Key and text are captured as copies, since the caller's references may be gone by
            // the time the gate opens.
            return gate->future().then(
                [this, key, text] { return MemoryProjectStore::writeText(key, text); });
        }
        return MemoryProjectStore::writeText(key, text);
    }
};

}  // namespace

TEST(WorkspaceAutosave, ASaveAskedForBeforeClosingIsWrittenEvenBehindARunningOne) {
    ensureCoreApp();
    auto store = std::make_shared<HeldStore>();
    auto ws = std::make_unique<FreeformWorkspace>(CommandGroupList{}, store, fastOptions());
    addPoint(*ws, 1, 2);
    auto first = ws->autosaveNow(true);
    // The gate appears when the first write reaches the store. From here on that save is running
    // and cannot finish, so the next one has to queue.
    ASSERT_TRUE(pumpUntil([&] { return store->gate != nullptr; }))
        << "the first save did not reach the store";
    addPoint(*ws, 3, 4);
    auto closing = ws->autosaveNow(false);  // the page closes right after the edit
    // The workspace is disposed and destroyed while both saves are open, so the queued one must
    // hold everything it needs without going back to the workspace.
    ws->dispose();
    ws.reset();
    // Only now can the first write finish and let the waiting one through.
    store->gate->complete();
    ASSERT_TRUE(pumpUntil([&] { return first.isCompleted() && closing.isCompleted(); }));
    const std::optional<AutosaveEntry> entry = store->readAutosave();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->data.contains("points"));
    // The first save holds one point and the closing save two, so a count of 2 shows that the
    // later state was written last.
    EXPECT_EQ(entry->data["points"].size(), 2u) << "the closing save was dropped";
}

TEST(WorkspaceEditing, EachEditIsOneUndoStepAndOneRevision) {
    WorkspaceHarness h;
    const auto before = h.ws().revision();
    addPoint(h.ws(), 1, 2);
    EXPECT_EQ(h.ws().revision(), before + 1);
    EXPECT_EQ(h.ws().undoHistory().undoStack().size(), 1u);
    EXPECT_EQ(*h.log, (std::vector<std::string>{"g:changed@" + std::to_string(before + 1)}));

    // The false suppresses only the undo entry. The revision still rises, as cached values and
    // listeners depend on it.
    h.ws().applyChange([](ProjectDocument& d) { d.points.push_back(point(3, 4)); }, false);
    EXPECT_EQ(h.ws().document().points.size(), 2u);
    EXPECT_EQ(h.ws().revision(), before + 2);
    EXPECT_EQ(h.ws().undoHistory().undoStack().size(), 1u) << "an edit without undo pushed one";
}

TEST(WorkspaceEditing, AThrowingEditIsTakenBackAndStillCountsAChange) {
    struct Case {
        const char* name;
        bool pushUndo;
        std::size_t pointsAfter;
    };
    // With a snapshot the half-done edit is rolled back to one point. Without one there is nothing
    // to go back to, so the added point stays and the document has two.
    for (const Case c : {Case{"with snapshot", true, 1}, Case{"without snapshot", false, 2}}) {
        WorkspaceHarness h;
        addPoint(h.ws(), 1, 1);
        int builds = 0;
        auto count = [&] {
            // Caches the point count and counts how often it really had to be computed, which
            // makes a stale value visible.
            return h.ws().derivedValue<std::size_t>("points", [&] {
                ++builds;
                return h.ws().document().points.size();
            });
        };
        EXPECT_EQ(count(), 1u);
        const auto revision = h.ws().revision();
        EXPECT_THROW(h.ws().applyChange(
                         [](ProjectDocument& d) {
                             d.points.push_back(point(5, 5));
                             throw std::runtime_error("half-way");
                         },
                         c.pushUndo),
                     std::runtime_error)
            << c.name;
        // The revision has to rise even though the edit failed, because without it the cached
        // count from before would still be considered current.
        EXPECT_GT(h.ws().revision(), revision) << c.name;
        EXPECT_EQ(h.ws().document().points.size(), c.pointsAfter) << c.name;
        EXPECT_EQ(count(), c.pointsAfter) << "a value cached before the failed edit was served";
        // One build before the edit and one after it; a count of 1 would mean the old value was
        // served again.
        EXPECT_EQ(builds, 2) << c.name;
        // The single entry belongs to addPoint. The one pushed for the failed edit has to be
        // removed, or the next undo would appear to do nothing.
        EXPECT_EQ(h.ws().undoHistory().undoStack().size(), 1u)
            << "the failed edit left an undo step: " << c.name;
    }
}

TEST(WorkspaceLoading, LoadingResetsTheSessionStateAndCountsOneChange) {
    WorkspaceHarness h;
    addPoint(h.ws(), 1, 1);
    addPoint(h.ws(), 2, 1);
    h.ws().undo();  // the restored document has a point: the phase follows it into drawing
    ASSERT_EQ(h.ws().phase(), FreeformWorkflow::drawing);
    // Selection, active sub-plot and shape editing are given non-default values here, so that the
    // reset by loading can be seen.
    h.ws().setSelection(CanvasSelection{"vertex", "p0", 0});
    h.ws().setActiveSubPlotIdx(2);
    h.ws().setEditingShape(true);
    const auto revision = h.ws().revision();
    h.log->clear();

    Json stored = Json::object();
    stored["points"] = pointsJson(4);
    stored["workflowState"] = "INPUTTING";
    h.ws().loadDocument(readProjectDocument(stored));
    EXPECT_FALSE(h.ws().canUndo());
    EXPECT_FALSE(h.ws().canRedo());
    EXPECT_TRUE(h.ws().selection().isNone());
    EXPECT_EQ(h.ws().activeSubPlotIdx(), -1);
    EXPECT_FALSE(h.ws().editingShape());
    EXPECT_EQ(h.ws().revision(), revision + 1);
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::inputting);
    EXPECT_EQ(h.activeToolId(), "measure-input");
    // The tools are already switched when the groups hear of the loaded document, the phase event
    // follows, and one change event closes the sequence. A group reacting to the load thus finds
    // the new tool active.
    EXPECT_EQ(*h.log, (std::vector<std::string>{"-draw", "+measure-input", "g:loaded",
                                                "g:phase drawing>inputting",
                                                "g:changed@" + std::to_string(revision + 1)}));
}

TEST(WorkspaceLoading, StoredViewsAreTakenWithUnusableZoomsReplaced) {
    struct Case {
        double zoom, reference, expectedZoom, expectedReference;
    };
    // Zoom and reference are checked separately: 0 and -2 are each replaced by 1, while the usable
    // partner in the same view is kept, as are the pans.
    for (const Case c : {Case{0, 2, 1, 2}, Case{3, -2, 3, 1}, Case{2.5, 0.5, 2.5, 0.5}}) {
        WorkspaceHarness h;
        Json stored = Json::object();
        stored["points"] = pointsJson(3);
        stored["view"] = {
            {"zoom", c.zoom}, {"panX", 12}, {"panY", -4}, {"annotationReferenceZoom", c.reference}};
        h.ws().loadDocument(readProjectDocument(stored));
        EXPECT_EQ(h.ws().zoom(), c.expectedZoom) << c.zoom;
        EXPECT_EQ(h.ws().referenceZoom(), c.expectedReference) << c.reference;
        EXPECT_EQ(h.ws().panX(), 12);
        EXPECT_EQ(h.ws().panY(), -4);
        // A stored view counts as the user's choice even when one of its zooms was replaced, so no
        // fit is left waiting.
        EXPECT_FALSE(h.ws().fitPending());
    }
}

TEST(WorkspaceLoading, ADocumentWithoutViewFitsOnceTheCanvasHasASize) {
    Json stored = Json::object();
    stored["points"] = {{{"x", 0}, {"y", 0}}, {{"x", 100}, {"y", 0}}, {{"x", 100}, {"y", 50}}};
    WorkspaceHarness h;
    h.ws().loadDocument(readProjectDocument(stored));
    // With neither a stored view nor a canvas size the fit can only be noted, and the view stays
    // at zoom 1 without any pan until the size arrives.
    EXPECT_TRUE(h.ws().fitPending());
    EXPECT_EQ(h.ws().zoom(), 1);
    EXPECT_EQ(h.ws().panX(), 0);
    EXPECT_EQ(h.ws().panY(), 0);
    h.ws().setCanvasSize({800, 600});
    EXPECT_FALSE(h.ws().fitPending());
    // 800 - 128 = 672 over 100 units, 600 - 128 = 472 over 50: the width decides.
    EXPECT_DOUBLE_EQ(h.ws().zoom(), 6.72);

    WorkspaceHarness sized;
    sized.ws().setCanvasSize({800, 600});
    // The reverse order: the size is known first, so loading fits at once and leaves nothing
    // pending.
    sized.ws().loadDocument(readProjectDocument(stored));
    EXPECT_FALSE(sized.ws().fitPending());
    EXPECT_DOUBLE_EQ(sized.ws().zoom(), 6.72);
    // The free area is centred at 64 + 336 = 400 and the content at 50 units, which is 336 pixels
    // at this zoom, so the pan comes to 64.
    EXPECT_DOUBLE_EQ(sized.ws().panX(), 64 + 336 - 50 * 6.72);
}

TEST(WorkspaceTabs, OpeningATabKeepsTheCurrentWorkInTheActiveTab) {
    WorkspaceHarness h;
    EXPECT_EQ(h.ws().activeProjectTitle(), kUntitledProjectTitle);
    h.ws().openProjectTab("First");
    ASSERT_EQ(h.ws().tabs().tabs().size(), 1u) << "no work and no tab: nothing to keep";
    EXPECT_EQ(h.ws().activeProjectTitle(), "First");
    // The identifier is "tab_", a run of digits, an underscore and four characters from 0-9 and
    // a-z.
    EXPECT_TRUE(std::regex_match(h.ws().tabs().tabs()[0].id, std::regex("tab_[0-9]+_[0-9a-z]{4}")));

    addPoint(h.ws(), 1, 1);
    h.ws().openProjectTab("Second");
    ASSERT_EQ(h.ws().tabs().tabs().size(), 2u);
    // The reference points into the tab list, so it is used up before the tabs are changed again.
    const ProjectTab& kept = h.ws().tabs().tabs()[0];
    ASSERT_TRUE(kept.snapshot.has_value());
    // The point went into the first tab's snapshot when the second tab opened; without that the
    // work would be lost on the switch.
    EXPECT_EQ((*kept.snapshot)["points"].size(), 1u);
    EXPECT_EQ(h.ws().activeProjectTitle(), "Second");
    // An empty title is not replaced by the untitled one, which is used only when no tab has
    // supplied a title.
    h.ws().renameActiveTab("");
    EXPECT_EQ(h.ws().activeProjectTitle(), "") << "an empty title is returned as it is";

    // Work without any tab gets an untitled tab before the new one.
    WorkspaceHarness untabbed;
    addPoint(untabbed.ws(), 1, 1);
    untabbed.ws().openProjectTab("New");
    ASSERT_EQ(untabbed.ws().tabs().tabs().size(), 2u);
    EXPECT_EQ(untabbed.ws().tabs().tabs()[0].title, kUntitledProjectTitle);
}

TEST(WorkspaceToasts, AToastIsDismissedThenRemoved) {
    WorkspaceHarness h;
    // An empty message is ignored and takes no number, so the first real toast below still gets id
    // 1.
    h.ws().showToast("");
    EXPECT_TRUE(h.ws().toasts().empty());
    h.ws().showError("ভুল");
    h.ws().showSuccess("ঠিক");
    ASSERT_EQ(h.ws().toasts().size(), 2u);
    EXPECT_EQ(h.ws().toasts()[0].id, 1);
    EXPECT_EQ(h.ws().toasts()[0].kind, ToastKind::error);
    EXPECT_EQ(h.ws().toasts()[1].kind, ToastKind::success);
    EXPECT_FALSE(h.ws().toasts()[0].dismissed);
    // Accepts the dismissed stage or an already empty list, because a slow run may pass through
    // both stages between two checks.
    ASSERT_TRUE(pumpUntil([&] {
        return h.ws().toasts().empty() ||
               (h.ws().toasts().size() == 2 && h.ws().toasts()[0].dismissed);
    }));
    ASSERT_TRUE(pumpUntil([&] { return h.ws().toasts().empty(); }));
}

TEST(WorkspaceContributions, AreCollectedOnceInGroupOrderAndSorted) {
    ensureCoreApp();
    auto log = newLog();
    auto first = std::make_shared<RecordingGroup>("a", log);
    auto second = std::make_shared<RecordingGroup>("b", log);
    // Handed over out of order. Sorting by order gives a1 and b1 at 1, then a2 at 2; the tie
    // between a1 and b1 is settled by the order of the groups.
    first->layers = {{2.0, {}, {}, "a2"}, {1.0, {}, {}, "a1"}};
    second->layers = {{1.0, {}, {}, "b1"}};
    first->items = {{5, "a5", {}}, {1, "a1", {}}};
    second->items = {{1, "b1", {}}};
    auto header = [](std::string id, double order) {
        HeaderAction action;
        action.id = std::move(id);
        action.order = order;
        return action;
    };
    first->headers = {header("h30", 30), header("h20", 20)};
    // Shares the order 20 with h20 of the first group and must land behind it, so the sort has to
    // be stable.
    second->headers = {header("h20b", 20)};
    std::vector<std::string> ran;
    auto handler = [&ran](std::string tag) -> CommandHandler {
        // The list is captured by reference and the tag by copy, as the tag parameter is gone once
        // the handler has been made.
        return [&ran, tag](QWidget*, FreeformWorkspace&, const std::any&) {
            ran.push_back(tag);
            return framework::readyFuture();
        };
    };
    // Both groups register "shared.open", while "a.only" exists in the first alone and must stay
    // reachable beside the contested one.
    first->commandList = {{"shared.open", handler("a")}, {"a.only", handler("a-only")}};
    second->commandList = {{"shared.open", handler("b")}};

    // The order in this list settles everything that follows: who is attached first, who comes
    // first in a tie and whose handler replaces the other.
    FreeformWorkspace ws({first, second}, std::make_shared<MemoryProjectStore>(), fastOptions());
    auto ids = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& item : list) out.push_back(item.id);
        return out;
    };
    EXPECT_EQ(ids(ws.layers()), (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(ids(ws.priorityItems()), (std::vector<std::string>{"a1", "b1", "a5"}));
    EXPECT_EQ(ids(ws.headerActions()), (std::vector<std::string>{"h20", "h20b", "h30"}));
    EXPECT_EQ(*log, (std::vector<std::string>{"a:attached", "b:attached"}));

    auto done = ws.runCommand("shared.open");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(done.value());
    // Exactly one entry: the earlier handler is replaced, not called as well.
    EXPECT_EQ(ran, std::vector<std::string>{"b"}) << "the later group's handler must win";
    EXPECT_TRUE(ws.hasCommand("a.only"));
    EXPECT_FALSE(ws.hasCommand("missing"));
}
