// The Map Splice screen: its starting values, the whole-project history, the autosave ticked by a
// driven timer, the written project read back, a guarded action's failure and the tear-down.
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "map_splice_fixture.h"
#include "shell/common/json_text.h"
#include "storage/map_folders/sheet_tool_restore.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_scale.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Adds one helper to the shared fixture, whose `screen`, `state`, `timer` and `files` these tests
// use. A test that deletes `screen` itself also sets `screen` and `state` to null, so that nothing
// later follows a dangling pointer.
class MapSpliceScreenTest : public MapSpliceFixture {
  protected:
    // Returns the whole autosave as text. A file that cannot be opened gives an empty string and
    // no error, so callers assert that the file exists first; otherwise a missing file would look
    // like a wrong text.
    std::string readAutosave() const {
        std::ifstream in(autosaveFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(MapSpliceScreenTest, StartsFromItsDeclaredValuesOnTheStartPanel) {
    // This workspace is built without a screen, so the checks read the declared values before any
    // opening step could change them.
    SpliceWorkspace fresh;
    EXPECT_EQ(fresh.canvasSize(), QSizeF(390, 600));
    EXPECT_EQ(fresh.tool(), SplTool::move);
    EXPECT_EQ(fresh.arrowColor(), 0xFFEF4444u);
    EXPECT_EQ(fresh.gesture(), SpliceDrag::none);
    EXPECT_EQ(fresh.draggedPointIndex(), -1);
    EXPECT_EQ(fresh.wizardStep(), 1);
    EXPECT_TRUE(fresh.twoPointFit());
    EXPECT_DOUBLE_EQ(fresh.scaleStep(), 1.1);
    EXPECT_TRUE(fresh.saveChain().isCompleted());
    EXPECT_FALSE(fresh.busyMessage());
    EXPECT_FALSE(fresh.started());
    EXPECT_TRUE(fresh.project().maps.empty());
    // Projects are compared through their JSON text, here and in the tests below, so one check
    // covers all that is serialised.
    EXPECT_EQ(fresh.project().toJsonText(), SpliceProject().toJsonText());

    SpliceWorkspace& s = openScreen();
    EXPECT_TRUE(s.showsStartPanel());
    EXPECT_TRUE(framework::findByKey<QWidget>(screen, "splice-start-panel")->isVisible());
    EXPECT_FALSE(framework::findByKey<QWidget>(screen, "splice-workspace")->isVisible());
    // The autosave is ready: its store, the 2-second tick, and the present text as last saved.
    ASSERT_TRUE(s.store());
    EXPECT_EQ(s.store()->folder(), autosaveFolder());
    EXPECT_EQ(timer.period, std::chrono::milliseconds(2000));
    // Opening takes the present text as already saved. The first tick therefore finds no
    // difference, and a freshly opened screen does not count as edited.
    EXPECT_EQ(s.lastSavedJson(), s.project().toJsonText());
    EXPECT_FALSE(s.recoverableAutosave());

    // A new project is named first; the name is kept trimmed, with a new project id.
    QTest::mouseClick(framework::findByKey<QWidget>(screen, "spl-start-create"), Qt::LeftButton);
    auto* field = waitForDialogControl<QLineEdit>("name-prompt-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QString::fromUtf8("যেমন: মৌজা কাশিপুর জয়েন্ট"));
    // Two spaces stand on either side of the name, and the project name checked below has neither
    // pair. Without them the trimming would go untested.
    field->setText(QString::fromUtf8("  মৌজা কাশিপুর  "));
    press("name-prompt-ok");
    ASSERT_TRUE(pumpUntil([&] { return s.started(); }));
    pumpTurns();
    EXPECT_TRUE(framework::findByKey<QWidget>(screen, "splice-workspace")->isVisible());
    EXPECT_EQ(s.project().name, "মৌজা কাশিপুর");
    ASSERT_TRUE(s.project().projectId);
    EXPECT_EQ(s.project().projectId->size(), 32u);
    // The id is 32 lower-case hexadecimal digits; find_first_not_of gives npos when no character
    // falls outside that set.
    EXPECT_EQ(s.project().projectId->find_first_not_of("0123456789abcdef"), std::string::npos);
    // The project was started by name and not opened from a document, so it has no document to
    // point back to.
    EXPECT_FALSE(s.projectDocumentUri());
    ASSERT_EQ(s.project().maps.size(), 2u);
    EXPECT_EQ(s.project().maps[0].name, "সিট ১");
    EXPECT_EQ(s.project().maps[0].group, RescGroup::base);
    EXPECT_EQ(s.project().maps[0].color, 0xFFEF4444u);
    EXPECT_EQ(s.project().maps[1].name, "সিট ২");
    EXPECT_EQ(s.project().maps[1].color, 0xFF3B82F6u);
    EXPECT_EQ(s.project().selectedId, 1);
}

TEST_F(MapSpliceScreenTest, UndoKeepsFortySnapshotsAndTheView) {
    SpliceWorkspace& s = openStarted();
    // Each snapshot is taken before its edit, so it holds the name left by the edit before: pass 0
    // stores the starting name, pass 1 stores "edit 0", pass 40 stores "edit 39". That makes 41
    // pushes against a limit of 40, and the oldest is dropped.
    for (int i = 0; i < 41; ++i) {
        s.pushUndoSnapshot();
        s.updateProject([i](SpliceProject& p) { p.name = "edit " + std::to_string(i); });
    }
    ASSERT_EQ(s.undoStack().size(), 40u);
    // The first snapshot (before edit 0) is gone.
    EXPECT_NE(s.undoStack().front().find("\"edit 0\""), std::string::npos);

    // The view is changed without a snapshot. Undo then brings back the name from the snapshot but
    // must keep the zoom and pan in use now, so that stepping through the history does not move
    // the canvas under the user.
    s.updateProject([](SpliceProject& p) {
        p.zoom = 3;
        p.pan = {7, 8};
    });
    s.undo();
    EXPECT_EQ(s.project().name, "edit 39");
    EXPECT_DOUBLE_EQ(s.project().zoom, 3);
    EXPECT_EQ(s.project().pan, (SheetPoint{7, 8}));
    s.redo();
    EXPECT_EQ(s.project().name, "edit 40");
    // The redo has put the stack back to 40 entries, holding "edit 0" to "edit 39". Forty undos
    // walk down to "edit 0"; the starting name cannot be reached, because its snapshot was the one
    // dropped.
    for (int i = 0; i < 40; ++i) s.undo();
    EXPECT_EQ(s.project().name, "edit 0");
    EXPECT_TRUE(s.undoStack().empty());
    EXPECT_EQ(s.redoStack().size(), 40u);
    s.undo();  // nothing left
    EXPECT_EQ(s.project().name, "edit 0");
    // A new snapshot starts a new branch of edits, so the 40 redo entries must go; redoing one of
    // them would overwrite the new work with a state that does not follow from it.
    s.pushUndoSnapshot();
    EXPECT_TRUE(s.redoStack().empty());

    // The rail's buttons follow the stacks.
    pumpTurns();
    // The last push left one undo entry and no redo entry, so just one of the two buttons is
    // enabled. The turns pumped before this let the rail catch up with the stacks.
    EXPECT_TRUE(framework::findByKey<QPushButton>(screen, "splice-rail-undo")->isEnabled());
    EXPECT_FALSE(framework::findByKey<QPushButton>(screen, "splice-rail-redo")->isEnabled());
}

TEST_F(MapSpliceScreenTest, UndoKeepsLoadedFilesAndLeavesMovePointWhenItsJointGoes) {
    SpliceWorkspace& s = openStarted();
    // Each load leaves an undo step of its own. With the snapshot pushed by hand below, the stack
    // ends in: before load 1, before load 2, before the joint.
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    ASSERT_TRUE(s.project().maps[1].source);
    s.pushUndoSnapshot();
    s.updateProject([](SpliceProject& p) {
        SheetJoint joint;
        joint.sheetId = 2;
        p.joints[2] = joint;
    });
    // The refine tool is set to work on the joint of sheet 2. The undo removes that joint, so the
    // tool has to fall back to move; otherwise it would go on editing a joint that the project no
    // longer holds.
    s.setToolForTest(SplTool::refine, 2);
    s.undo();
    EXPECT_FALSE(s.project().joints.contains(2));
    EXPECT_EQ(s.tool(), SplTool::move);
    // The snapshot's sheets get their loaded files back.
    ASSERT_TRUE(s.project().maps[1].source);
    EXPECT_EQ(s.project().maps[1].source->filename, "two.png");

    // Undoing the load of sheet 2 takes its file away again.
    s.undo();
    EXPECT_FALSE(s.project().maps[1].source);
    EXPECT_TRUE(s.project().maps[0].source);
}

TEST_F(MapSpliceScreenTest, BindAndOverlapToggleFromTheRail) {
    SpliceWorkspace& s = openStarted();
    auto* bind = framework::findByKey<QPushButton>(screen, "splice-rail-bind");
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->text(), QString::fromUtf8("আনবাইন্ড"));
    EXPECT_FALSE(bind->isChecked());
    QTest::mouseClick(bind, Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(s.project().bound);
    // The button is looked up again after the turns are pumped, so the checks read the rail as it
    // now stands and do not rely on the earlier widget having survived the update.
    bind = framework::findByKey<QPushButton>(screen, "splice-rail-bind");
    EXPECT_EQ(bind->text(), QString::fromUtf8("বাইন্ড"));
    EXPECT_TRUE(bind->isChecked());
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-rail-overlap"),
                      Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(s.project().overlapPreview);
}

TEST_F(MapSpliceScreenTest, AutosaveWritesOnTicksOnlyWhenTheProjectChanged) {
    SpliceWorkspace& s = openStarted();
    // Nothing worth keeping yet: ticks write nothing.
    timer.fire();
    settleSaves();
    EXPECT_FALSE(fs::exists(autosaveFile()));

    load(1, "one.png", 1);
    timer.fire();
    settleSaves();
    ASSERT_TRUE(fs::exists(autosaveFile()));
    EXPECT_EQ(s.lastSavedJson(), s.project().toJsonText());

    // An unchanged project is not written again, however often the timer runs.
    fs::remove(autosaveFile());
    timer.fire();
    timer.fire();
    settleSaves();
    EXPECT_FALSE(fs::exists(autosaveFile()));

    // Two edits within one period: one write, holding the second.
    s.updateProject([](SpliceProject& p) { p.name = "first"; });
    s.updateProject([](SpliceProject& p) { p.name = "second"; });
    timer.fire();
    settleSaves();
    ASSERT_TRUE(fs::exists(autosaveFile()));
    EXPECT_NE(readAutosave().find("\"second\""), std::string::npos);

    // While busy the tick waits; a forced save still goes through.
    fs::remove(autosaveFile());
    // The edit to "third" makes the project differ from its saved text, so being busy is the only
    // thing that can hold this tick back.
    s.setBusyMessage("busy");
    s.updateProject([](SpliceProject& p) { p.name = "third"; });
    timer.fire();
    settleSaves();
    EXPECT_FALSE(fs::exists(autosaveFile()));
    // Coming back to the foreground is not a reason to save, so the pending edit stays unwritten.
    // Only the paused state below forces the write, and it does so although the busy message is
    // still set.
    s.saveOnPause(framework::AppLifecycleState::resumed);
    settleSaves();
    EXPECT_FALSE(fs::exists(autosaveFile()));
    s.saveOnPause(framework::AppLifecycleState::paused);
    settleSaves();
    ASSERT_TRUE(fs::exists(autosaveFile()));
    EXPECT_NE(readAutosave().find("\"third\""), std::string::npos);
}

TEST_F(MapSpliceScreenTest, TheWrittenProjectReadsBackAsTheSameDocument) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    s.updateProject([](SpliceProject& p) {
        SheetJoint joint;
        joint.sheetId = 2;
        // One point pair: (3, 4) on sheet 1 is the reference for (5, 6) on sheet 2. The joint is
        // stored under the id of the sheet being joined, which is 2.
        joint.reference = {{1, {3, 4}}};
        joint.target = {{5, 6}};
        p.joints[2] = joint;
        p.overlapPreview = true;
    });
    timer.fire();
    settleSaves();
    ASSERT_TRUE(fs::exists(autosaveFile()));
    const Json written = Json::parse(readAutosave());
    EXPECT_EQ(written.value("format", ""), "quillmark-mapsplice");
    EXPECT_EQ(written.value("schemaVersion", 0), 1);
    EXPECT_FALSE(written.contains("compare"));
    ASSERT_EQ(written.at("joints").size(), 1u);
    // Two unset values are written in different ways: the reference choice stays as an explicit
    // null, while the fit has no key at all. A change to the writer must keep both forms for this
    // to pass.
    EXPECT_TRUE(written.at("joints")[0].at("referenceChoice").is_null());
    EXPECT_FALSE(written.at("joints")[0].contains("fit"));

    const SpliceProject read =
        SpliceProject::fromJson(written, [&](std::int64_t, const Json& record) {
            return findLoadedSource(record, s.sourceFiles());
        });
    EXPECT_EQ(read.toJsonText(), s.project().toJsonText());
}

TEST_F(MapSpliceScreenTest, AFailedLoadShowsTheToolMessageAndKeepsTheSheetEmpty) {
    SpliceWorkspace& s = openStarted();
    failOpen = true;
    // The result is not waited for yet: the load completes only after its message is closed, so
    // waiting here would never end. The dialog is read and closed first.
    auto done = s.loadSheetFile(1, fileNamed("one.png"));
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("সমস্যা হয়েছে: bad file"));
    EXPECT_EQ(dialogTitle(), QString::fromUtf8("ম্যাপ স্প্লাইস"));
    // The overlay stays up until the message is closed.
    EXPECT_EQ(s.busyMessage(), "প্রসেসিং হচ্ছে, দয়া করে অপেক্ষা করুন...");
    auto* overlay = framework::findByKey<QWidget>(screen, "splice-busy");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // A failed load completes normally with false, so the caller learns of it from the value and
    // has no error to catch.
    EXPECT_FALSE(done.value());
    EXPECT_FALSE(s.busyMessage());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(s.project().maps[0].source);
    EXPECT_TRUE(s.mapSources().empty());
}

TEST_F(MapSpliceScreenTest, TearDownSavesWithForceStopsTheTimerAndClosesEverySource) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    ASSERT_EQ(s.mapSources().size(), 2u);
    // A busy screen still saves on leaving.
    s.setBusyMessage("busy");
    // The loads alone have written nothing, so the file found after the delete must come from the
    // tear-down.
    EXPECT_FALSE(fs::exists(autosaveFile()));
    EXPECT_FALSE(*timer.released);
    delete screen;
    screen = nullptr;
    state = nullptr;
    EXPECT_TRUE(*timer.released);
    // The write and the closing of the sources may end after the destructor has returned, so both
    // are polled for. The reference `s` is not used from the delete on.
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(autosaveFile()); }));
    ASSERT_TRUE(pumpUntil([&] { return files.of("closeMapSource").size() == 2; }));
    const Json written = Json::parse([&] {
        std::ifstream in(autosaveFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }());
    EXPECT_EQ(written.at("maps").size(), 2u);
}

// The closing save is written after the screen has gone; the save chain is what tells when it
// is over (the tests' tear-down waits on it before their temporary home goes).
TEST_F(MapSpliceScreenTest, TheSaveChainEndsOnlyOnceTheClosingSaveIsWritten) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    screen->unmount();
    // The future is fetched after unmount() has queued the closing save and before the screen is
    // deleted. The test keeps its own copy, so it can still ask about the save when the workspace
    // can no longer be reached.
    const framework::Future<void> closing = s.saveChain();
    // No turns have been pumped since unmount(), so the save is queued but not done: the chain is
    // open and the file is not there.
    EXPECT_FALSE(closing.isCompleted());
    EXPECT_FALSE(fs::exists(autosaveFile()));
    delete screen;
    screen = nullptr;
    state = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return closing.isCompleted(); }));
    EXPECT_TRUE(fs::exists(autosaveFile()));
    // When the chain ends, the copy of the loaded image has been written too, not just the project
    // text; a restore needs both.
    EXPECT_TRUE(fs::exists(autosaveFolder() + "/sources/map1.png"));
}

TEST_F(MapSpliceScreenTest, AnUntouchedProjectIsNeverWritten) {
    openStarted();
    delete screen;
    screen = nullptr;
    state = nullptr;
    // There is no event to wait for when nothing should happen, so a fixed ten turns give a wrong
    // write the chance to show itself.
    pumpTurns(10);
    EXPECT_FALSE(fs::exists(autosaveFile()));
}

TEST_F(MapSpliceScreenTest, AnEarlierAutosaveIsOfferedForRecovery) {
    {
        // A first session leaves its work behind.
        SpliceWorkspace& s = openStarted();
        load(1, "one.png", 1);
        delete screen;
        screen = nullptr;
        state = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return fs::exists(autosaveFile()); }));
        pumpTurns();
        (void)s;
    }
    SpliceWorkspace& again = openScreen();
    ASSERT_TRUE(again.recoverableAutosave());
    // The project has two sheets but only sheet 1 was given a file, so the count offered to the
    // user is of sheets with a map, not of all sheets.
    EXPECT_EQ(again.recoverableAutosave()->mapCount, 1);
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Uses the shared fixture as it is. The separate name groups the tests of steps that replace or
// remove a whole project: reset, restore, opening a ZIP, starting by name and discarding.
class MapSpliceProjectTest : public MapSpliceFixture {};

TEST_F(MapSpliceProjectTest, ResetSavesTheWorkAndReturnsToTheStartPanel) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    s.pushUndoSnapshot();

    // Cancelled: nothing changes.
    auto kept = s.resetSpliceProject();
    press("sheet-confirm-cancel");
    ASSERT_TRUE(pumpUntil([&] { return kept.isCompleted(); }));
    EXPECT_TRUE(s.project().maps[0].source);
    EXPECT_FALSE(fs::exists(autosaveFile()));

    auto reset = s.resetSpliceProject();
    EXPECT_EQ(dialogText("sheet-confirm-message"),
              QString::fromUtf8("আপনি কি সবকিছু রিসেট করতে চান?"));
    press("sheet-confirm-ok");
    ASSERT_TRUE(pumpUntil([&] { return reset.isCompleted(); }));
    // No tick was fired, so the reset itself wrote the work. It has to do so before the project is
    // blanked, or the work would be lost with it.
    EXPECT_TRUE(fs::exists(autosaveFile()));
    EXPECT_TRUE(s.showsStartPanel());
    // The blank project: the reference sheet and a second one, both without a file.
    EXPECT_EQ(s.project().toJsonText(), newSpliceProject().toJsonText());
    ASSERT_EQ(s.project().maps.size(), 2u);
    EXPECT_EQ(s.project().maps[0].name, "সিট ১");
    EXPECT_EQ(s.project().maps[0].group, RescGroup::base);
    EXPECT_EQ(s.project().maps[1].name, "সিট ২");
    EXPECT_FALSE(s.project().maps[0].source);
    EXPECT_TRUE(s.undoStack().empty());
    EXPECT_TRUE(s.mapSources().empty());
    // One file was loaded, so exactly one source is closed. A reset that only dropped its
    // references would leave the source open.
    ASSERT_TRUE(pumpUntil([&] { return files.of("closeMapSource").size() == 1; }));
    // The saved work is offered again on the start panel.
    ASSERT_TRUE(s.recoverableAutosave());
    pumpTurns();
    EXPECT_NE(framework::findByKey<QWidget>(screen, "splice-last-work"), nullptr);
}

TEST_F(MapSpliceProjectTest, TheAutosavedWorkComesBackWithItsFiles) {
    {
        // The block ends the life of `first` along with its screen, so the second session below
        // cannot use the old workspace by mistake.
        SpliceWorkspace& first = openStarted();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        first.updateProject([](SpliceProject& p) { p.name = "kept work"; });
        delete screen;
        screen = nullptr;
        state = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return fs::exists(autosaveFile()); }));
        pumpTurns();
    }
    SpliceWorkspace& s = openScreen();
    auto* restore = framework::findByKey<QAbstractButton>(screen, "splice-last-work-restore");
    ASSERT_NE(restore, nullptr);
    QTest::mouseClick(restore, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return s.started(); }));
    pumpTurns();
    EXPECT_EQ(s.project().name, "kept work");
    EXPECT_TRUE(
        toastLabels().contains(QString::fromUtf8("আগের কাজ যেখানে ছিল সেখান থেকে খোলা হয়েছে")));
    ASSERT_EQ(s.project().maps.size(), 2u);
    ASSERT_TRUE(s.project().maps[1].source);
    EXPECT_EQ(s.project().maps[1].source->filename, "two.png");
    // Restoring must open the images again as well as bring back their records; a sheet with a
    // record but no open source could not be drawn.
    EXPECT_EQ(s.mapSources().size(), 2u);
    EXPECT_TRUE(s.sourceOf(s.project().maps[1]));
    // Once taken up, the saved work is no longer on offer, so the same work cannot be restored a
    // second time over itself.
    EXPECT_FALSE(s.recoverableAutosave());
    EXPECT_FALSE(s.busyMessage());
    EXPECT_TRUE(framework::findByKey<QWidget>(screen, "splice-workspace")->isVisible());
}

// A stored copy that is gone, or whose bytes no longer match the record, leaves its sheet without
// an image and is listed under the file's name, in sheet order; the rest of the work opens.
TEST_F(MapSpliceProjectTest, AMissingOrChangedCopyIsListedByItsFileName) {
    {
        SpliceWorkspace& first = openStarted();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        // A note on the canvas keeps the work worth restoring without its images.
        first.updateProject([](SpliceProject& p) {
            SheetAnnotation note;
            note.id = 7;
            note.type = SheetAnnotationType::text;
            note.text = "নোট";
            p.annotations.push_back(note);
        });
        delete screen;
        screen = nullptr;
        state = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return fs::exists(autosaveFile()); }));
        pumpTurns();
    }
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(autosaveFolder() + "/sources")) {
        copies.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before index 0 is taken for
    // sheet 1 and index 1 for sheet 2.
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), 2u);
    // Sheet 1's copy is changed under its record; sheet 2's is gone.
    {
        // Append mode keeps the stored bytes and adds seven more. The copy is still present under
        // its name, so only a check of its content against the record can reject it.
        std::ofstream out(autosaveFolder() + "/sources/" + copies[0],
                          std::ios::binary | std::ios::app);
        out << "changed";
    }
    fs::remove(autosaveFolder() + "/sources/" + copies[1]);

    SpliceWorkspace& s = openScreen();
    auto* restore = framework::findByKey<QAbstractButton>(screen, "splice-last-work-restore");
    ASSERT_NE(restore, nullptr);
    QTest::mouseClick(restore, Qt::LeftButton);
    const QString missing = QString::fromUtf8(mapfolders::kMissingCopySuffix);
    EXPECT_EQ(dialogText("sheet-message-text"),
              QStringLiteral("one.png") + missing + QStringLiteral("\n\ntwo.png") + missing);
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return s.started(); }));
    ASSERT_EQ(s.project().maps.size(), 2u);
    EXPECT_FALSE(s.project().maps[0].source);
    EXPECT_FALSE(s.project().maps[1].source);
}

TEST_F(MapSpliceProjectTest, AProjectZipOpensWithItsJointsAndFiles) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    // Joints and findSheet() go by sheet id, while `maps` is indexed by position: id 2 is the
    // sheet at maps[1].
    s.updateProject([](SpliceProject& p) {
        SheetJoint joint;
        joint.sheetId = 2;
        joint.reference = {{1, {3, 4}}, {1, {30, 40}}};
        joint.target = {{5, 6}, {50, 60}};
        p.joints[2] = joint;
        p.findSheet(2)->joined = true;
    });
    // The expected text and the ZIP are both taken from this project before it is replaced by a
    // blank one, so the later match can only come from reading the ZIP.
    const std::string written = s.project().toJsonText();
    storage::PickedFile zip;
    zip.name = "work.zip";
    zip.bytes = writeSheetProjectZip(s.project());
    s.openSpliceProject(newSpliceProject());
    // This guarantees at least one undo entry, so the empty stack checked after opening shows that
    // the old history was cleared. Undoing across an opened project would bring back the sheets of
    // another one.
    s.pushUndoSnapshot();

    // openProjectZip() takes no path; the file it receives is the one set here as the next pick.
    nextPick = zip;
    auto opened = s.openProjectZip();
    ASSERT_TRUE(pumpUntil([&] { return opened.isCompleted(); }));
    pumpTurns();
    EXPECT_EQ(s.project().toJsonText(), written);
    EXPECT_TRUE(s.undoStack().empty());
    EXPECT_TRUE(s.sourceOf(s.project().maps[0]));
    EXPECT_TRUE(s.sourceOf(s.project().maps[1]));

    // A file that is no project ZIP leaves the open work as it is.
    storage::PickedFile junk;
    junk.name = "junk.zip";
    junk.bytes = {1, 2, 3};
    nextPick = junk;
    auto refused = s.openProjectZip();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("প্রজেক্ট ZIP ফাইল নয়"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return refused.isCompleted(); }));
    EXPECT_EQ(s.project().toJsonText(), written);
}

TEST_F(MapSpliceProjectTest, ABlankNameStartsNothing) {
    SpliceWorkspace& s = openScreen();
    // A name of nothing but spaces must be refused like a missing one, since trimming leaves
    // nothing of it. Both passes use the same workspace, so a refused name must also leave the
    // prompt able to open again.
    for (const char* typed : {"", "   "}) {
        auto done = s.startNamedProject();
        auto* field = waitForDialogControl<QLineEdit>("name-prompt-field");
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromUtf8(typed));
        press("name-prompt-ok");
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        pumpTurns();
        EXPECT_FALSE(s.started()) << '"' << typed << '"';
        EXPECT_TRUE(s.showsStartPanel());
    }
}

TEST_F(MapSpliceProjectTest, TheLastWorkCanBeDiscardedAfterAsking) {
    {
        openStarted();
        load(1, "one.png", 1);
        delete screen;
        screen = nullptr;
        state = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return fs::exists(autosaveFile()); }));
        pumpTurns();
    }
    SpliceWorkspace& s = openScreen();
    ASSERT_TRUE(s.recoverableAutosave());
    auto* discard = framework::findByKey<QAbstractButton>(screen, "splice-last-work-discard");
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->toolTip(), QString::fromUtf8("বাদ দিন"));

    QTest::mouseClick(discard, Qt::LeftButton);
    EXPECT_EQ(dialogText("sheet-confirm-message"),
              QString::fromUtf8("শেষ কাজটি কম্পিউটার থেকে মুছে যাবে, আর পুনরুদ্ধার করা যাবে না।"));
    press("sheet-confirm-cancel");
    EXPECT_TRUE(fs::exists(autosaveFile()));
    EXPECT_TRUE(s.recoverableAutosave());

    // The button is looked up again, as the panel may have been rebuilt while the question was
    // open.
    discard = framework::findByKey<QAbstractButton>(screen, "splice-last-work-discard");
    ASSERT_NE(discard, nullptr);
    QTest::mouseClick(discard, Qt::LeftButton);
    press("sheet-confirm-ok");
    ASSERT_TRUE(pumpUntil([&] { return !s.recoverableAutosave(); }));
    pumpTurns();
    // The whole folder goes, not just the project file, so the copied images under it are removed
    // as well.
    EXPECT_FALSE(fs::exists(autosaveFolder()));
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "splice-last-work"), nullptr);
    EXPECT_TRUE(s.showsStartPanel());
}

TEST_F(MapSpliceProjectTest, TheStartPanelListsThreeSavedProjectsAndShowsTheRestOnTheirPage) {
    savedProjects->items = ListedSheetProjects::named(QStringLiteral("MapSplice-"), 5);
    openScreen();
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QWidget>(screen, "saved-project-MapSplice-1") != nullptr;
    }));
    EXPECT_NE(framework::findByKey<QWidget>(screen, "saved-project-MapSplice-3"), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "saved-project-MapSplice-4"), nullptr);
    auto* more = framework::findByKey<QAbstractButton>(screen, "saved-projects-more");
    ASSERT_NE(more, nullptr);
    // The button states the total of five projects, not the two that the panel leaves out.
    EXPECT_EQ(more->text(), QString::fromUtf8("আরও দেখুন (৫টি প্রজেক্ট)"));

    const int before = savedProjects->listCalls;
    QTest::mouseClick(more, Qt::LeftButton);
    QWidget* page = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        // The page is searched for under the navigator because it is not part of the start panel's
        // screen. The wait also asks for the fifth row, since the page can be there before its
        // list has arrived.
        page = framework::findByKey<QWidget>(nav, "saved-projects-page");
        return page && framework::findByKey<QWidget>(page, "saved-project-MapSplice-5");
    }));
    // Every project on the page, and no more-projects button of its own.
    EXPECT_EQ(framework::findByKey<QWidget>(page, "saved-projects-more"), nullptr);
    const int onPage = savedProjects->listCalls;

    // Back without choosing: the start panel's list is read again.
    savedProjects->items.pop_back();
    auto* back = framework::findByKey<QWidget>(page, "tool-header-back");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return savedProjects->listCalls > onPage; }));
    // The page made a list call of its own when it opened, so the count had already grown before
    // the way back added another.
    EXPECT_GT(onPage, before);
    ASSERT_TRUE(pumpUntil([&] {
        auto* again = framework::findByKey<QAbstractButton>(screen, "saved-projects-more");
        return again && again->text() == QString::fromUtf8("আরও দেখুন (৪টি প্রজেক্ট)");
    }));
}

}  // namespace
}  // namespace quillmark::sheets
