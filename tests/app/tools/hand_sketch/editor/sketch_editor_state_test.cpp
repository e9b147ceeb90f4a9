// The hand sketch editor's state without a window: its starting values, the undo history and its
// limit, curve edits, fitting, tools, shared nodes, the objects list, saving through the store
// (debounce, leaving the foreground, closing) and restoring the autosave.
#include "tools/hand_sketch/editor/sketch_editor_state.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/app_lifecycle.h"
#include "shell/seams/app_folders.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tests/toolkit/framework/test_support.h"

using quillmark::fixedFolder;
using quillmark::HandSketchProjectEntry;
using quillmark::HandSketchStore;
namespace framework = quillmark::framework;
using namespace quillmark::sketch;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
namespace fs = std::filesystem;

namespace {

using quillmark::sketch_testing::at;
using quillmark::sketch_testing::squarePlot;

// An editor whose host callbacks only record what they are given. The callbacks capture `this`, so
// a fixture must not be copied or moved. `editor` is declared last and so destroyed first, while
// the lists and the folder it may still reach exist.
struct EditorFixture {
    quillmark::testing::TemporaryHome home;
    std::vector<std::pair<std::string, bool>> toasts;
    std::vector<std::string> commands;
    int repaints = 0;
    std::unique_ptr<SketchEditor> editor;

    EditorFixture() {
        // Timers and event pumping need the application object, so it has to exist before the
        // editor is made.
        quillmark::testing::ensureApp();
        SketchEditorHost host;
        host.mounted = [] { return true; };
        host.repaint = [this] { ++repaints; };
        host.toast = [this](const std::string& m, bool e) { toasts.emplace_back(m, e); };
        host.command = [this](const std::string& c) { commands.push_back(c); };
        editor = std::make_unique<SketchEditor>(HandSketchStore(fixedFolder(home.path() + "/app")),
                                                std::move(host));
    }
    std::string file(const std::string& name) const {
        return home.path() + "/app/hand_sketch/" + name;
    }
    bool exists(const std::string& name) const { return fs::exists(file(name)); }
    // The parser throws on a missing or half-written file, so call this only once the save is
    // known to have finished.
    nlohmann::ordered_json readJson(const std::string& name) const {
        std::ifstream in(file(name));
        return nlohmann::ordered_json::parse(in);
    }
    // One edit as commands make it: an undo entry, then the change, then the autosave.
    void addPlot(double x) {
        // The entry holds the document as it stands at the call. Pushed after the change, it would
        // contain the new plot and undo would take nothing back. Callers step `x` by 20 or more
        // for squares of side 10, so neighbours do not touch.
        editor->pushUndo();
        editor->document.plots.push_back(squarePlot(x, 0, 10));
        editor->scheduleAutosave();
    }
};

}  // namespace

TEST(SketchEditorStart, StartsWithTheToolsOpeningValues) {
    EditorFixture f;
    const SketchEditor& e = *f.editor;
    EXPECT_EQ(e.page, "start");
    EXPECT_EQ(e.pointMode, "move");
    // The size the editor assumes until a layout or a test gives it another one.
    EXPECT_EQ(e.viewportSize, QSizeF(390, 600));
    EXPECT_EQ(e.saveStatus(), "Device autosave চালু");
    EXPECT_FALSE(e.hasAutosave());
    EXPECT_FALSE(e.document.hasContent());
    EXPECT_EQ(e.document.tool, "select");
    EXPECT_EQ(e.document.zoom, 1);
    EXPECT_EQ(e.document.panX, 0);
    EXPECT_EQ(e.markKind, "north");
    EXPECT_EQ(e.compareOpacity, 0.5);
    EXPECT_TRUE(e.centerOnLayout);
    EXPECT_TRUE(e.undoStack.empty());
    EXPECT_FALSE(e.selection.has_value());
    EXPECT_FALSE(e.sheetOpen);
}

TEST(SketchEditorHistory, KeepsAtMostSixtyEntriesAndLosesTheOldest) {
    EditorFixture f;
    // Each entry holds the state before its change, so 61 changes make entries with 0 to 60 plots.
    // The limit drops the one with 0, and undoing the other 60 ends at the one with 1.
    for (int i = 0; i < 61; ++i) f.addPlot(i * 20);
    EXPECT_EQ(f.editor->undoStack.size(), 60u);
    while (!f.editor->undoStack.empty()) f.editor->undo();
    // The first change can no longer be undone: one plot is left.
    EXPECT_EQ(f.editor->document.plots.size(), 1u);
    EXPECT_EQ(f.editor->redoStack.size(), 60u);
    // Every undo moved one entry over to redo. The summary writes its counts in Bengali digits.
    EXPECT_EQ(f.editor->historySummary(), "০ Undo · ৬০ Redo");
}

TEST(SketchEditorHistory, UndoRedoAndANewChangeEmptiesRedo) {
    EditorFixture f;
    EXPECT_EQ(f.editor->historySummary(), "০ Undo · ০ Redo");
    // The plot count goes 3, undo 2, redo 3, undo 2, and then a new change makes it 3 again by
    // another way.
    for (int i = 0; i < 3; ++i) f.addPlot(i * 20);
    EXPECT_EQ(f.editor->historySummary(), "৩ Undo · ০ Redo");
    f.editor->undo();
    EXPECT_EQ(f.editor->document.plots.size(), 2u);
    f.editor->redo();
    EXPECT_EQ(f.editor->document.plots.size(), 3u);
    f.editor->undo();
    ASSERT_EQ(f.editor->redoStack.size(), 1u);
    f.addPlot(100);
    // The waiting redo entry followed from a state that the new change has left behind, so
    // replaying it would throw that change away.
    EXPECT_TRUE(f.editor->redoStack.empty());
    f.editor->redo();  // nothing to redo
    EXPECT_EQ(f.editor->document.plots.size(), 3u);
}

// The entry is taken before the title, zoom and pan change, so a plain restore of the whole
// document would bring the old values back. Undo therefore has to carry these, and the project
// key, over from the current document.
TEST(SketchEditorHistory, UndoKeepsTheViewAndTheProjectsName) {
    EditorFixture f;
    f.addPlot(0);
    f.editor->document.project.title = "নতুন নাম";
    f.editor->document.zoom = 3;
    f.editor->document.panX = 44;
    const std::string key = f.editor->document.project.key;
    f.editor->undo();
    EXPECT_TRUE(f.editor->document.plots.empty());
    EXPECT_EQ(f.editor->document.project.title, "নতুন নাম");
    EXPECT_EQ(f.editor->document.project.key, key);
    EXPECT_EQ(f.editor->document.zoom, 3);
    EXPECT_EQ(f.editor->document.panX, 44);
}

TEST(SketchEditorHistory, UndoDuringACurveEditPutsTheOldCurveBack) {
    EditorFixture f;
    // Two changes and one undo leave one entry on each stack, so an undo or redo that wrongly
    // touched the history would show in the counts below.
    f.addPlot(0);
    f.addPlot(30);
    f.editor->undo();
    f.editor->document.plots[0].curves[1] = Vec2{5, 5};
    // The two starting points of a curve edit: a side that was straight, with no stored curve, and
    // one already bent by (1, 2).
    for (const std::optional<Vec2>& before :
         {std::optional<Vec2>(), std::optional<Vec2>(Vec2{1, 2})}) {
        // Plot 0, side 1. The last value is the curve to put back; when it is empty, undo must
        // remove the map entry and not store a zero bend.
        f.editor->curveEdit = SketchCurveEdit{0, 1, f.editor->snapshot(), before};
        f.editor->redo();  // refused while the curve is being shaped
        EXPECT_EQ(f.editor->redoStack.size(), 1u);
        // While a curve is being shaped, undo only abandons that edit. Both stacks keep their
        // single entry.
        f.editor->undo();
        EXPECT_FALSE(f.editor->curveEdit.has_value());
        EXPECT_EQ(f.editor->undoStack.size(), 1u);
        EXPECT_EQ(f.editor->redoStack.size(), 1u);
        const auto& curves = f.editor->document.plots[0].curves;
        if (before)
            EXPECT_EQ(curves.at(1), *before);
        else
            EXPECT_EQ(curves.count(1), 0u);
        // Bends the side again, so the second pass also starts with a curve that differs from the
        // one to be put back.
        f.editor->document.plots[0].curves[1] = Vec2{5, 5};
    }
}

TEST(SketchEditorView, FitsTheDrawingIntoTheCanvas) {
    SketchDocument empty;
    EXPECT_FALSE(fitSketchToBox(empty, QSizeF(800, 800), 60, 35, 35, 150).has_value());

    SketchDocument dot;
    dot.marks.push_back(SketchMark::make("tree", 0, 10, 10));
    // A single point has no width or height to divide by, so the upper limit of 5 decides. That is
    // lower than the 20 that zooming by hand allows.
    const auto single = fitSketchToBox(dot, QSizeF(2000, 2000), 60, 35, 35, 150);
    ASSERT_TRUE(single);
    EXPECT_DOUBLE_EQ(single->zoom, 5);

    SketchDocument huge;
    huge.plots.push_back(squarePlot(0, 0, 1e6));
    // 190 px of free height for a million units would be a zoom of 0.00019; it is raised to 0.08,
    // the same lower limit as for zooming by hand.
    const auto far = fitSketchToBox(huge, QSizeF(400, 400), 60, 35, 35, 150);
    ASSERT_TRUE(far);
    EXPECT_DOUBLE_EQ(far->zoom, 0.08);

    SketchDocument plot;
    plot.plots.push_back(squarePlot(0, 0, 100));
    // The margins are 60 above, 35 on each side and 150 below, so 500 x 600 leaves 430 x 390.
    const auto fit = fitSketchToBox(plot, QSizeF(500, 600), 60, 35, 35, 150);
    ASSERT_TRUE(fit);
    // 430 x 390 px for 100 x 100 units: the height decides.
    EXPECT_DOUBLE_EQ(fit->zoom, 3.9);
    // The pan puts the drawing's middle (50, 50) on the middle of the free area, (250, 255), and
    // not on the middle of the canvas. With a zoom of 3.9 that gives a pan of (55, 60).
    EXPECT_DOUBLE_EQ(fit->panX, 35 + 215 - 50 * 3.9);
    EXPECT_DOUBLE_EQ(fit->panY, 60 + 195 - 50 * 3.9);
}

// The wider canvas gets the smaller zoom, because the side margins together jump from 70 to 145
// px: 570 / 200 = 2.85 at 640 px, but 496 / 200 = 2.48 at 641 px.
TEST(SketchEditorView, FitViewUsesTheNarrowMarginsUpTo640Pixels) {
    struct Case {
        double width;
        double expectedZoom;
    };
    // A 200-unit square on a 900 px high canvas: the width less the side margins decides.
    for (const Case& c : {Case{640, (640 - 70) / 200.0}, Case{641, (641 - 145) / 200.0}}) {
        EditorFixture f;
        f.editor->document.plots.push_back(squarePlot(0, 0, 200));
        f.editor->viewportSize = QSizeF(c.width, 900);
        f.editor->fitView();
        EXPECT_DOUBLE_EQ(f.editor->document.zoom, c.expectedZoom) << c.width;
        // Fitting changes only the view, so it must not use up an undo entry.
        EXPECT_TRUE(f.editor->undoStack.empty());
    }
}

TEST(SketchEditorView, ZoomStaysInItsRangeAndKeepsThePointUnderTheCursor) {
    EditorFixture f;
    const QPointF at(120, 80);
    // The drawing point under the cursor is taken before the zoom. The pan has to change together
    // with the zoom for the same point to be found there afterwards.
    const Vec2 before = f.editor->screenToWorld(at);
    f.editor->zoomAt(at, 1.2);
    const Vec2 after = f.editor->screenToWorld(at);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    // 1.2 to the power of 100 is far beyond the range, so the value can only come from the upper
    // limit.
    for (int i = 0; i < 100; ++i) f.editor->zoomAt(at, 1.2);
    EXPECT_DOUBLE_EQ(f.editor->document.zoom, 20);
    // A positive scroll amount zooms out, down to the lower limit.
    for (int i = 0; i < 100; ++i) f.editor->onScroll(at, 1000);
    EXPECT_DOUBLE_EQ(f.editor->document.zoom, 0.08);
}

TEST(SketchEditorView, FirstLayoutCentresAnEmptySketchOnly) {
    EditorFixture f;
    // The drawing's origin goes to the middle of the canvas: half of 400 x 700 is (200, 350).
    // Centring again for the 800 px canvas below would give 400.
    f.editor->layoutCanvas(QSizeF(400, 700));
    EXPECT_EQ(f.editor->document.panX, 200);
    EXPECT_EQ(f.editor->document.panY, 350);
    f.editor->layoutCanvas(QSizeF(800, 900));
    EXPECT_EQ(f.editor->document.panX, 200);  // once only

    // A new editor, because the first has used up its one centring. This one has content, so its
    // pan of 7 must survive even the first layout.
    EditorFixture g;
    g.editor->document.plots.push_back(squarePlot(0, 0, 10));
    g.editor->document.panX = 7;
    g.editor->layoutCanvas(QSizeF(400, 700));
    EXPECT_EQ(g.editor->document.panX, 7);
}

TEST(SketchEditorTools, SetToolClearsWhatTheToolDoesNotKeep) {
    EditorFixture f;
    f.editor->document.plots.push_back(squarePlot(0, 0, 10));
    f.editor->selection = EditorSelection{"plot", 0, -1};
    f.editor->compareIndex = 0;
    SketchShapeComparison shown;
    shown.overlay = {{0, 0}, {1, 0}, {1, 1}};
    f.editor->compareShape = shown;
    // The compare tool keeps both the selection and the compared plot, while the plot tool clears
    // both.
    f.editor->setTool("compare");
    EXPECT_TRUE(f.editor->compareIndex.has_value());
    EXPECT_TRUE(f.editor->selection.has_value());
    f.editor->setTool("plot");
    EXPECT_FALSE(f.editor->selection.has_value());
    EXPECT_FALSE(f.editor->compareIndex.has_value());
    // Neither the selection nor the compared plot is part of the drawing, so clearing them makes
    // no undo entry.
    EXPECT_TRUE(f.editor->undoStack.empty());

    // A waiting first point of a two-point tool is dropped with one undo entry.
    f.editor->document.pending = at(1, 2);
    f.editor->setTool("line");
    EXPECT_FALSE(f.editor->document.pending.has_value());
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
    EXPECT_EQ(f.editor->document.tool, "line");

    // "points" opens the point menu every time.
    f.editor->setTool("points");
    // The tool is already "points" here. Returning early for an unchanged tool would leave the
    // count at 1.
    f.editor->setTool("points");
    EXPECT_EQ(std::count(f.commands.begin(), f.commands.end(), "openPointMenu"), 2);
}

// Points are shared by node id. Corner 1 of the first square, corner 0 of the second and the start
// of the line all lie at (10, 0) and carry the same id, so three are found, in list order within
// each kind.
TEST(SketchEditorTools, PointsOfANodeListPlotsBeforeLines) {
    EditorFixture f;
    auto a = squarePlot(0, 0, 10);
    auto b = squarePlot(10, 0, 10);
    const std::string node = a.points[1].nodeId;
    b.points[0].nodeId = node;
    auto line =
        SketchLine::make("L", {SketchVertex::make(10, 0, {}, node), SketchVertex::make(30, 30)});
    f.editor->document.plots = {a, b};
    f.editor->document.lines = {line};
    const auto points = f.editor->pointsOfNode(node);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].kind, "plot");
    EXPECT_EQ(points[0].owner, 0);
    EXPECT_EQ(points[0].point, 1);
    EXPECT_EQ(points[1].kind, "plot");
    EXPECT_EQ(points[1].owner, 1);
    EXPECT_EQ(points[2].kind, "line");
    EXPECT_FALSE(f.editor->nodeHasLockedOwner(node));
    // One locked owner is enough, though both plots are unlocked: moving the node would move the
    // locked line too.
    f.editor->document.lines[0].locked = true;
    EXPECT_TRUE(f.editor->nodeHasLockedOwner(node));
}

TEST(SketchEditorObjects, TargetPlotAndTheObjectsList) {
    EditorFixture f;
    auto& doc = f.editor->document;
    doc.plots = {squarePlot(0, 0, 10, "এক"), squarePlot(20, 0, 10, "দুই")};
    // With two visible plots and no selection the target is ambiguous, so there is none. With one
    // hidden, the only visible plot is taken.
    EXPECT_FALSE(f.editor->targetPlot().has_value());
    doc.plots[0].visible = false;
    EXPECT_EQ(f.editor->targetPlot(), 1);
    // A selected plot wins even though it is hidden at this point.
    f.editor->selection = EditorSelection{"plot", 0, -1};
    EXPECT_EQ(f.editor->targetPlot(), 0);

    // Hiding the selected object clears the selection; hiding another keeps it.
    doc.plots[0].visible = true;
    f.editor->toggleObjectVisible("plot", 1);
    EXPECT_TRUE(f.editor->selection.has_value());
    f.editor->toggleObjectVisible("plot", 0);
    EXPECT_FALSE(f.editor->selection.has_value());
    f.editor->showAllObjects();
    EXPECT_TRUE(doc.plots[0].visible && doc.plots[1].visible);
    // One entry for each of the two toggles and one for showing everything.
    EXPECT_EQ(f.editor->undoStack.size(), 3u);

    // Moving keeps list bounds: the last cannot go up, the first cannot go down.
    f.editor->moveObject("plot", 1, 1);
    f.editor->moveObject("plot", 0, -1);
    EXPECT_EQ(f.editor->undoStack.size(), 3u);
    f.editor->moveObject("plot", 0, 1);
    EXPECT_EQ(doc.plots[1].name, "এক");

    // The number in a label is the position in the whole list, not a count within the kind. The
    // last entry is only the second "dimension" and still gets ৩; turned into a diagonal it keeps
    // ৩.
    for (const char* kind : {"dimension", "diagonal", "dimension"})
        doc.dims.push_back(SketchDimension::make(kind, {at(0, 0), at(1, 1)}));
    EXPECT_EQ(f.editor->objectLabel("dim", 2), "Dimension ৩");
    doc.dims[2].kind = "diagonal";
    EXPECT_EQ(f.editor->objectLabel("dim", 2), "কর্ণ ৩");
    doc.marks.push_back(SketchMark::make("tree", 20, 0, 0));
    // A kind without a known label is shown by its raw name.
    doc.marks.push_back(SketchMark::make("odd", 20, 0, 0));
    EXPECT_EQ(f.editor->objectLabel("mark", 0), "গাছ");
    EXPECT_EQ(f.editor->objectLabel("mark", 1), "odd");
}

TEST(SketchEditorSaving, ABurstOfChangesIsSavedOnceWithTheLastState) {
    EditorFixture f;
    f.editor->page = "editor";
    for (int i = 0; i < 3; ++i) f.addPlot(i * 20);
    // No events have been pumped since the changes, so the delayed save cannot have run yet and
    // the file must still be missing.
    EXPECT_TRUE(f.editor->autosavePending());
    EXPECT_FALSE(f.exists("autosave.json"));
    // Waits for the status and not for the file, because the file may exist before it is
    // completely written.
    ASSERT_TRUE(pumpUntil([&] { return f.editor->saveStatus() == "Device-এ সংরক্ষিত"; }));
    EXPECT_EQ(f.readJson("autosave.json")["plots"].size(), 3u);
    EXPECT_TRUE(f.editor->hasAutosave());
    // Saving also creates the projects folder beside the autosave.
    EXPECT_TRUE(fs::exists(f.file("projects")));
}

// `close` has to deal with the change still waiting for its delay: on the editor page it is
// written at once, on the start page it is dropped.
TEST(SketchEditorSaving, ClosingWithinTheDelayStillWritesOnTheEditorPage) {
    for (const bool onEditor : {true, false}) {
        EditorFixture f;
        f.editor->page = onEditor ? "editor" : "start";
        f.addPlot(0);
        auto closed = f.editor->close();
        // The editor is destroyed before the returned future completes, so the closing write must
        // not depend on the editor still being alive.
        f.editor.reset();
        ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
        EXPECT_EQ(f.exists("autosave.json"), onEditor);
    }
}

TEST(SketchEditorSaving, LeavingTheForegroundSavesOnlyOnTheEditorPage) {
    struct Case {
        const char* page;
        framework::AppLifecycleState state;
        bool saves;
    };
    for (const Case& c : {Case{"editor", framework::AppLifecycleState::hidden, true},
                          Case{"editor", framework::AppLifecycleState::inactive, true},
                          Case{"start", framework::AppLifecycleState::paused, false},
                          Case{"editor", framework::AppLifecycleState::resumed, false}}) {
        EditorFixture f;
        f.editor->page = c.page;
        // The plot is added directly, without scheduling an autosave, so a file can only come from
        // the lifecycle change.
        f.editor->document.plots.push_back(squarePlot(0, 0, 10));
        f.editor->onAppLifecycleChanged(c.state);
        // The result is ignored on purpose: where nothing is to be saved, the wait simply runs out
        // and the check below decides.
        pumpUntil([&] { return f.exists("autosave.json"); }, 300);
        EXPECT_EQ(f.exists("autosave.json"), c.saves) << c.page;
    }
}

TEST(SketchEditorSaving, RestoringADamagedAutosaveStaysOnTheStartPage) {
    EditorFixture f;
    // An empty name gives the store's folder itself. It has to exist first, because an output
    // stream does not create folders and fails silently.
    fs::create_directories(f.file(""));
    // Three depths of damage: text that is not JSON, JSON that is not an object, and an object
    // whose plot list holds a number. Each must end in one message and leave the page alone.
    for (const char* text : {"{ not json", "[1, 2]", "{\"plots\": [5]}"}) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the restore reads the file.
        std::ofstream(f.file("autosave.json")) << text;
        f.toasts.clear();
        bool done = false;
        f.editor->restoreAutosave().whenComplete([&] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_EQ(f.editor->page, "start") << text;
        ASSERT_EQ(f.toasts.size(), 1u) << text;
        EXPECT_EQ(f.toasts[0].first, "সংরক্ষিত ড্রয়িং পড়া যায়নি");
    }
}

TEST(SketchEditorSaving, RestoreOpensTheSavedDrawingWithAnEmptyHistory) {
    EditorFixture f;
    SketchDocument saved;
    saved.plots.push_back(squarePlot(0, 0, 50, "পুরনো"));
    fs::create_directories(f.file(""));
    std::ofstream(f.file("autosave.json")) << saved.toJson().dump();
    // Gives the editor a drawing and an undo entry of its own. Both must be gone afterwards, or
    // undo would lead from the restored drawing back into an unrelated one.
    f.addPlot(0);
    bool done = false;
    f.editor->restoreAutosave().whenComplete([&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(f.editor->page, "editor");
    ASSERT_EQ(f.editor->document.plots.size(), 1u);
    EXPECT_EQ(f.editor->document.plots[0].name, "পুরনো");
    EXPECT_TRUE(f.editor->undoStack.empty());
    // The fit is left for the next layout, when the real canvas size is known.
    EXPECT_TRUE(f.editor->fitOnLayout);
    EXPECT_TRUE(f.toasts.empty());
}

TEST(SketchEditorSaving, NewProjectStartsEmptyOnTheEditorPage) {
    EditorFixture f;
    f.addPlot(0);
    const std::string oldKey = f.editor->document.project.key;
    f.editor->startNewProject();
    EXPECT_EQ(f.editor->page, "editor");
    EXPECT_FALSE(f.editor->document.hasContent());
    EXPECT_EQ(f.editor->document.tool, "plot");
    EXPECT_NE(f.editor->document.project.key, oldKey);
    EXPECT_TRUE(f.editor->undoStack.empty());
    EXPECT_EQ(f.editor->saveStatus(), "নতুন Project · autosave প্রস্তুত");
    ASSERT_FALSE(f.toasts.empty());
    EXPECT_EQ(f.toasts.back().first, "নতুন খালি Project প্রস্তুত");
    // The change made just before was still waiting for its save: that save is dropped, so the
    // autosave stays deleted.
    EXPECT_FALSE(f.editor->autosavePending());
    // Waits for a file that must not appear, so a save that had survived would have time to show.
    pumpUntil([&] { return f.exists("autosave.json"); }, 900);
    EXPECT_FALSE(f.exists("autosave.json"));
}

namespace {

// Each finger needs its own id, since two different ids held down at once make a pinch.
SketchPointerEvent touchAt(int id, QPointF at) {
    SketchPointerEvent event;
    event.id = id;
    event.device = SketchPointerDevice::touch;
    event.position = at;
    return event;
}

// Id and device keep the event's defaults. With `primary` false the press stands for one that
// involves another button.
SketchPointerEvent mouseAt(QPointF at, bool primary = true) {
    SketchPointerEvent event;
    event.position = at;
    event.primaryButtonOnly = primary;
    return event;
}

}  // namespace

TEST(SketchEditorSnapping, CornersWithinEighteenPixelsWinAndTiesKeepTheFirst) {
    EditorFixture f;
    // The reach is fixed on the screen and so shrinks in the drawing as the zoom grows. (109, 0)
    // is exactly 9 units from the corner (100, 0) and still counts; (109.05, 0) is 18.1 px away
    // and comes back unchanged.
    f.editor->document.zoom = 2;  // 18 px = 9 units
    f.editor->document.plots = {squarePlot(0, 0, 100), squarePlot(0, 0, 100)};
    const auto near = f.editor->snapPoint({109, 0});
    EXPECT_EQ(near.snapKind, std::optional<std::string>("point"));
    EXPECT_EQ(near.x, 100);
    ASSERT_TRUE(near.ref.has_value());
    EXPECT_EQ(near.ref->owner, f.editor->document.plots[0].id);  // the first of two equal ones
    // The node id comes along with the position, so a point placed here can join the corner's
    // node.
    EXPECT_EQ(near.nodeId, f.editor->document.plots[0].points[1].nodeId);
    const auto far = f.editor->snapPoint({109.05, 0});
    EXPECT_FALSE(far.snapKind.has_value());
    EXPECT_EQ(far.x, 109.05);
}

TEST(SketchEditorSnapping, EdgeSnapFollowsTheCurveAndADraggedCornerSkipsSides) {
    EditorFixture f;
    auto& doc = f.editor->document;
    // Corner snapping is switched off so that only the side can answer.
    doc.aids.point = false;
    doc.aids.edge = true;
    doc.plots = {squarePlot(0, 0, 100)};
    doc.plots[0].curves[0] = Vec2{0, -40};  // side 0 bows upwards; its middle is at (50, -20)
    // The point is 8 units from the curve but also only 12 from the chord, so both are within 18
    // px. Only the height of the result tells which one was used.
    const auto onCurve = f.editor->snapPoint({50, -12});
    EXPECT_EQ(onCurve.snapKind, std::optional<std::string>("edge"));
    // On the curve y = -80 t (1 - t) with t = x / 100, not on the chord y = 0.
    const double t = onCurve.x / 100;
    EXPECT_NEAR(onCurve.y, -80 * t * (1 - t), 1e-9);
    EXPECT_NEAR(onCurve.x, 50, 0.2);
    // Side 0 runs between corners 0 and 1 and does not touch the grabbed corner 2, yet it is
    // skipped as well.
    SketchGrabbedVertex grabbed{"plot", 0, 2, doc.plots[0].points[2]};
    EXPECT_FALSE(f.editor->snapPoint({50, -12}, std::nullopt, &grabbed).snapKind.has_value());
}

TEST(SketchEditorSnapping, AngleOrthoAndGridAids) {
    struct Case {
        bool angle, ortho, grid;
        int step;
        std::optional<Vec2> anchor;
        Vec2 point;
        Vec2 expected;
        std::optional<std::string> kind;
    };
    // The distance from the anchor must be kept while the direction is rounded, so points and
    // expected results share one radius.
    const double r = 100;
    auto polar = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return Vec2{r * std::cos(a), r * std::sin(a)};
    };
    // Angles go to the nearest multiple of the step: with 45, 30° becomes 45°, 20° becomes 0° and
    // -30° becomes -45°. When ortho is on too, it wins over the step: 50° becomes 90°, where a
    // step of 15 would have given 45°. With no aid on, the point passes through without a kind.
    const std::vector<Case> cases = {
        {true, false, false, 45, Vec2{0, 0}, polar(30), polar(45), "angle"},
        {true, false, false, 45, Vec2{0, 0}, polar(20), polar(0), "angle"},
        {true, false, false, 45, Vec2{0, 0}, polar(-30), polar(-45), "angle"},
        {true, true, false, 15, Vec2{0, 0}, polar(50), polar(90), "ortho"},
        {false, false, true, 15, std::nullopt, {37.4, 37.5}, {25, 50}, "grid"},
        {false, false, false, 15, Vec2{0, 0}, {3, 4}, {3, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        DrawingAids aids;
        aids.angle = c.angle;
        aids.ortho = c.ortho;
        // The spacing stays at its default of 25. 37.4 / 25 = 1.496 rounds to 1 and gives 25,
        // while 37.5 / 25 = 1.5 rounds up to 2 and gives 50.
        aids.grid = c.grid;
        aids.angleStep = c.step;
        const auto [p, kind] = angleAndGridSnap(c.point, c.anchor, aids);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(SketchEditorTaps, PlotToolAddsCornersAndClosesOnTheFirst) {
    EditorFixture f;
    auto& doc = f.editor->document;
    doc.tool = "plot";
    for (const Vec2 p : {Vec2{0, 0}, Vec2{100, 0}, Vec2{100, 100}}) f.editor->handleTap(p);
    EXPECT_EQ(doc.draft.size(), 3u);
    // The same spot as the last corner would make a side without length, so the tap is refused
    // with a message and the draft keeps three corners.
    f.editor->handleTap({100, 100});
    EXPECT_EQ(f.toasts.back().first, "অন্য জায়গায় পয়েন্ট দিন");
    f.editor->handleTap({5, 5});  // within 18 px of the first corner
    ASSERT_EQ(doc.plots.size(), 1u);
    EXPECT_EQ(doc.plots[0].name, "প্লট ১");
    EXPECT_EQ(doc.plots[0].points.size(), 3u);
    EXPECT_TRUE(doc.draft.empty());
    EXPECT_EQ(doc.tool, "select");
    EXPECT_EQ(f.toasts.back().first, "প্লট সম্পন্ন। নতুন প্লট বা প্রয়োজনীয় এডিট টুল বেছে নিন।");
    // Three corners and the closing make four entries; the refused tap adds none.
    EXPECT_EQ(f.editor->undoStack.size(), 4u);

    // A bow-tie is refused and stays a draft.
    doc.tool = "plot";
    // The sides (200, 0)-(300, 100) and (300, 0)-(200, 100) cross at (250, 50). The last corner is
    // 100 px from the first, so the taps do not close the shape and `finishPlot` has to be called.
    for (const Vec2 p : {Vec2{200, 0}, Vec2{300, 100}, Vec2{300, 0}, Vec2{200, 100}})
        f.editor->handleTap(p);
    f.editor->finishPlot();
    EXPECT_EQ(doc.plots.size(), 1u);
    EXPECT_EQ(doc.draft.size(), 4u);
    EXPECT_EQ(f.toasts.back().first, "বাহু একে অন্যকে কাটছে বা আকৃতির প্রস্থ নেই। Undo করে ঠিক করুন।");
}

TEST(SketchEditorTaps, LineToolSharesTheCornerItStartsOn) {
    EditorFixture f;
    auto& doc = f.editor->document;
    doc.plots = {squarePlot(0, 0, 100)};
    doc.tool = "line";
    // About 1.4 px from corner 1 of the square at (100, 0), so the start snaps to it and takes its
    // node.
    f.editor->handleTap({101, 1});
    ASSERT_TRUE(doc.pending.has_value());
    // Snaps to the same corner again, which would make a line without length. The waiting start
    // point survives the refusal, and the next tap completes the line from it.
    f.editor->handleTap({101, 1});
    EXPECT_EQ(f.toasts.back().first, "আলাদা শেষ পয়েন্ট দিন");
    f.editor->handleTap({300, 50});
    ASSERT_EQ(doc.lines.size(), 1u);
    EXPECT_EQ(doc.lines[0].name, "লাইন ১");
    EXPECT_EQ(doc.lines[0].points[0].nodeId, doc.plots[0].points[1].nodeId);
    EXPECT_FALSE(doc.pending.has_value());
    // The plot's corner and the line's start, now one shared node.
    EXPECT_EQ(f.editor->pointsOfNode(doc.plots[0].points[1].nodeId).size(), 2u);
}

TEST(SketchEditorTaps, MarkToolPlacesAMarkSizedForTheZoom) {
    EditorFixture f;
    f.editor->document.zoom = 2;
    f.editor->markKind = "tree";
    f.editor->document.tool = "mark";
    f.editor->handleTap({10, 20});
    ASSERT_EQ(f.editor->document.marks.size(), 1u);
    // 15 units at zoom 2 are 30 px on the screen, so a mark placed at a higher zoom is smaller in
    // the drawing.
    EXPECT_EQ(f.editor->document.marks[0].size, 15);
    EXPECT_EQ(f.editor->selection, (EditorSelection{"mark", 0, -1}));
    EXPECT_EQ(f.editor->document.tool, "select");
    EXPECT_EQ(f.toasts.back().first, "গাছ বসানো হয়েছে — ধরে সরাতে পারবেন");
}

TEST(SketchEditorGestures, PinchZoomsAboutTheFingersAndKeepsItsRange) {
    EditorFixture f;
    f.editor->page = "editor";
    f.editor->onPointerDown(touchAt(1, {100, 100}));
    f.editor->onPointerDown(touchAt(2, {200, 100}));
    // The drawing point midway between the fingers when the pinch begins.
    const Vec2 anchor = f.editor->screenToWorld({150, 100});
    // The gap grows from 100 to 200 px, so the zoom doubles, and the midpoint moves from x = 150
    // to x = 200. The anchor has to follow it there, so a pinch pans as well as zooms.
    f.editor->onPointerMove(touchAt(2, {300, 100}));
    EXPECT_DOUBLE_EQ(f.editor->document.zoom, 2);
    const Vec2 under = f.editor->screenToWorld({200, 100});
    EXPECT_NEAR(under.x, anchor.x, 1e-9);
    EXPECT_NEAR(under.y, anchor.y, 1e-9);
    f.editor->onPointerMove(touchAt(2, {100000, 100}));
    EXPECT_DOUBLE_EQ(f.editor->document.zoom, 20);
    // Lifting one finger leaves the other without effect until both are up.
    f.editor->onPointerUp(touchAt(2, {100000, 100}));
    EXPECT_TRUE(f.editor->pinching);
    const double panX = f.editor->document.panX;
    // If the remaining finger took over as a drag, the view would jump as soon as the pinch ended.
    f.editor->onPointerMove(touchAt(1, {160, 140}));
    EXPECT_EQ(f.editor->document.panX, panX);
    f.editor->onPointerUp(touchAt(1, {160, 140}));
    EXPECT_FALSE(f.editor->pinching);
    // The view belongs to the saved document, so a finished pinch schedules an autosave.
    EXPECT_TRUE(f.editor->autosavePending());
}

TEST(SketchEditorGestures, PinchWithThePhotoToolScalesOnlyAnUnlockedPhoto) {
    for (const bool locked : {false, true}) {
        EditorFixture f;
        f.editor->page = "editor";
        f.editor->document.tool = "underlay";
        f.editor->document.underlay = SketchUnderlay{};
        f.editor->document.underlay->locked = locked;
        f.editor->onPointerDown(touchAt(1, {0, 0}));
        f.editor->onPointerDown(touchAt(2, {10, 0}));
        // The gap grows from 10 to 1e9 px, far past both limits. An unlocked photo stops at a
        // scale of 10000 and the canvas keeps zoom 1. With a locked photo the same pinch zooms the
        // canvas instead, up to 20.
        f.editor->onPointerMove(touchAt(2, {1e9, 0}));
        EXPECT_DOUBLE_EQ(f.editor->document.underlay->scale, locked ? 1 : 10000);
        EXPECT_DOUBLE_EQ(f.editor->document.zoom, locked ? 20 : 1);
    }
}

TEST(SketchEditorGestures, ASecondFingerRollsBackACornerDrag) {
    EditorFixture f;
    f.editor->page = "editor";
    f.editor->document.plots = {squarePlot(0, 0, 100)};
    f.editor->document.tool = "points";
    f.editor->selection = EditorSelection{"plot", 0, -1};
    f.editor->onPointerDown(touchAt(1, {100, 0}));
    // The drag changes the plot itself while it is under way, so a change to pinching has to put
    // the corner back and not just stop.
    f.editor->onPointerMove(touchAt(1, {130, 20}));
    EXPECT_EQ(f.editor->document.plots[0].points[1].pos(), (Vec2{130, 20}));
    f.editor->onPointerDown(touchAt(2, {300, 300}));
    EXPECT_EQ(f.editor->document.plots[0].points[1].pos(), (Vec2{100, 0}));
    // The undo entry of the abandoned drag must go too, or the next undo would appear to do
    // nothing.
    EXPECT_TRUE(f.editor->undoStack.empty());
    EXPECT_TRUE(f.editor->pinching);
}

TEST(SketchEditorGestures, PressesAreIgnoredOffTheEditorWithASheetOrASecondaryButton) {
    struct Case {
        const char* page;
        bool sheetOpen;
        bool primary;
        bool accepted;
    };
    // Each refused case differs from the accepted one in a single condition, so each condition is
    // tested by itself.
    for (const Case& c : {Case{"editor", false, true, true}, Case{"start", false, true, false},
                          Case{"editor", true, true, false}, Case{"editor", false, false, false}}) {
        EditorFixture f;
        f.editor->page = c.page;
        f.editor->sheetOpen = c.sheetOpen;
        f.editor->onPointerDown(mouseAt({10, 10}, c.primary));
        // A refused press must not leave its pointer behind either, because the next finger down
        // would then count as the second of a pinch.
        EXPECT_EQ(f.editor->pointers.size(), c.accepted ? 1u : 0u) << c.page;
        EXPECT_EQ(f.editor->drag.has_value(), c.accepted) << c.page;
    }
}

TEST(SketchEditorGestures, LongPressOnATextOpensItsMenuAndTheReleaseDoesNothing) {
    EditorFixture f;
    std::optional<EditorSelection> menu;
    // `host()` gives access to the editor's own host, so a callback can be replaced after
    // construction.
    f.editor->host().objectMenu = [&](const EditorSelection& target) { menu = target; };
    f.editor->page = "editor";
    SketchText text;
    text.x = 50;
    text.y = 50;
    text.text = "লেখা";
    f.editor->document.texts = {text};
    SketchLabelBox box;
    box.x = 50;
    box.y = 50;
    box.width = 40;
    box.height = 16;
    box.target = SketchHitTarget{"text", 0, -1};
    // Without a canvas nothing draws the text, so the box by which a press finds it is put in by
    // hand.
    f.editor->labelHitBoxes = {box};
    f.editor->onPointerDown(mouseAt({50, 50}));
    EXPECT_EQ(f.editor->drag->kind, "text");
    // The pointer stays down and still while events are pumped, which lets the long press run out.
    ASSERT_TRUE(pumpUntil([&] { return menu.has_value(); }));
    EXPECT_EQ(*menu, (EditorSelection{"text", 0, -1}));
    f.editor->onPointerUp(mouseAt({50, 50}));
    // The press was used up by the menu. Treated as a tap, the release would have selected the
    // text.
    EXPECT_FALSE(f.editor->selection.has_value());
    EXPECT_EQ(f.editor->document.texts[0].x, 50);
}

TEST(SketchEditorAids, GridSpacingIsReadAndHeldToItsRange) {
    struct Case {
        const char* text;
        double grid;
    };
    // Bengali and Latin digits are both read. Text that is empty or not a number gives 25, and
    // numbers are held between 2 and 500, so "1" becomes 2 and "900" becomes 500.
    for (const Case& c : {Case{"১০", 10}, Case{"abc", 25}, Case{"", 25}, Case{"1", 2},
                          Case{"900", 500}, Case{"12.5", 12.5}}) {
        EditorFixture f;
        DrawingAids aids;
        aids.ortho = true;
        f.editor->applyDrawingAids(aids, "meter", c.text);
        EXPECT_EQ(f.editor->document.aids.gridSize, c.grid) << c.text;
        EXPECT_TRUE(f.editor->document.aids.ortho);
        EXPECT_EQ(f.editor->document.unit, "meter");
        // Aids, unit and spacing are applied together as one undoable change.
        EXPECT_EQ(f.editor->undoStack.size(), 1u);
        EXPECT_EQ(f.toasts.back().first, "Drawing Aid আপডেট হয়েছে");
    }
}

TEST(SketchEditorAids, PrecisePointFromCoordinatesOrDistanceAndAngle) {
    struct Case {
        std::optional<Vec2> anchor;
        const char* a;
        const char* b;
        std::optional<Vec2> point;
        const char* refusal;
    };
    // Without an anchor the two texts are x and y, and both are required. With one they are a
    // distance and an angle in degrees, where an empty angle counts as 0. From (10, 20), 100 at
    // 90° gives (10, 120), so angles turn towards growing y. A distance of 0 is refused like an
    // unreadable one.
    const std::vector<Case> cases = {
        {std::nullopt, "১০", "20", Vec2{10, 20}, ""},
        {std::nullopt, "10", "", std::nullopt, "সঠিক coordinate দিন"},
        {Vec2{10, 20}, "100", "90", Vec2{10, 120}, ""},
        {Vec2{10, 20}, "50", "", Vec2{60, 20}, ""},
        {Vec2{10, 20}, "0", "90", std::nullopt, "সঠিক দূরত্ব দিন"},
        {Vec2{10, 20}, "x", "90", std::nullopt, "সঠিক দূরত্ব দিন"},
    };
    for (const Case& c : cases) {
        const auto answer = SketchEditor::precisionPoint(c.anchor, c.a, c.b);
        // The answer holds either the point or the message to show, so the kind is checked before
        // the value is read.
        if (c.point) {
            ASSERT_TRUE(std::holds_alternative<Vec2>(answer)) << c.a;
            EXPECT_NEAR(std::get<Vec2>(answer).x, c.point->x, 1e-9);
            EXPECT_NEAR(std::get<Vec2>(answer).y, c.point->y, 1e-9);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(answer)) << c.a;
            EXPECT_EQ(std::get<std::string>(answer), c.refusal);
        }
    }
}

TEST(SketchEditorSheets, ASheetThatCannotBeShownLeavesTheCanvasUsable) {
    EditorFixture f;
    f.editor->host().sheet = [](const std::string&, SketchEditorHost::SheetBuilder) {
        throw std::logic_error("no navigator");
        // Never reached, but it gives the lambda its return type; without it the type would be
        // void and would not fit the callback.
        return framework::readyFuture(std::any());
    };
    f.editor->page = "editor";
    // Stands for a finger still down when the sheet opens. Its release may never reach the canvas,
    // so opening a sheet has to forget it.
    f.editor->pointers.emplace_back(3, QPointF(1, 1));
    f.addPlot(0);
    bool done = false;
    f.editor->showHistory().whenComplete([&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // The future must complete and the flag must fall back even though the host threw: while
    // `sheetOpen` is set, presses on the canvas are ignored.
    EXPECT_FALSE(f.editor->sheetOpen);
    EXPECT_TRUE(f.editor->pointers.empty());
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
}
