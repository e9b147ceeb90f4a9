// The hand sketch tool's screen on an offscreen window: the start page, a new drawing, the
// History sheet, the reset with a backup, corner drags through synthesized mouse events, the
// objects sheet, tear-down and the registry slug.
#include "tools/hand_sketch/editor/hand_sketch_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>

#include "framework/app_lifecycle.h"
#include "framework/navigator.h"
#include "shell/kits/kit_controls.h"
#include "shell/registry/tool_registry.h"
#include "shell/seams/app_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tools/hand_sketch/editor/install_hand_sketch.h"
#include "tools/hand_sketch/editor/sketch_canvas_view.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"

using quillmark::fixedFolder;
using quillmark::HandSketchProjectEntry;
using quillmark::HandSketchStore;
namespace framework = quillmark::framework;
using namespace quillmark::sketch;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
namespace fs = std::filesystem;

namespace {

using quillmark::sketch_testing::squarePlot;
using quillmark::sketch_testing::u;

// Fixture for one screen in its own window over a temporary home. The home is declared before the
// window, and the destructor ends the window first, so the folder outlives whatever the screen
// still has to write. The save function captures the fixture's address, so a fixture must stay
// where it was built.
struct HandSketchPage {
    quillmark::testing::TemporaryHome home;
    std::unique_ptr<KitWindow> window;
    HandSketchScreen* screen = nullptr;
    HandSketchState* state = nullptr;
    std::vector<std::pair<std::string, std::string>> saved;  // name, text

    // The prepare callback is given the sketch folder before the screen exists; a test uses it to
    // lay down files that the screen should find when it starts.
    explicit HandSketchPage(const std::function<void(const std::string&)>& prepare = {},
                            int width = 480) {
        if (prepare) prepare(folder());
        window = std::make_unique<KitWindow>(QSize(width, 900));
        // The store is rooted at "app" below the temporary home, while folder() names the
        // "hand_sketch" directory inside it, where the tests look for the autosave and the
        // projects.
        screen = window->place(
            new HandSketchScreen(nullptr, HandSketchStore(fixedFolder(home.path() + "/app"))),
            true);
        state = screen->sketchState();
        // Saving to a file is replaced by a recorder: name and bytes land in the saved list and
        // the returned future is already complete, so the code that waits on the save goes on as
        // after a success.
        state->setSaveFile([this](std::vector<std::uint8_t> bytes, std::string name, std::string) {
            saved.emplace_back(name, std::string(bytes.begin(), bytes.end()));
            return framework::readyFuture();
        });
        pumpTurns();
    }
    // The window goes before the event turns are pumped, so work queued by the tear-down runs
    // while the home and the saved list still exist. Left to member order, the saved list would be
    // destroyed before the window whose save function writes to it.
    ~HandSketchPage() {
        window.reset();
        pumpTurns();
    }
    std::string folder() const { return home.path() + "/app/hand_sketch"; }
    bool exists(const std::string& name) const { return fs::exists(folder() + "/" + name); }
    SketchEditor& editor() { return state->editor(); }
    // Searches from the window downwards rather than from the screen, so sheets shown over the
    // page are found as well. The result is null when nothing carries the key, and several tests
    // rely on that to show that a sheet is absent.
    template <class W = QWidget>
    W* find(const QString& key) const {
        return findByKey<W>(window->window.get(), key);
    }
    // A missing widget counts as not visible. Qt also reports a widget as not visible while one of
    // its ancestors is hidden, so a control on the page not being shown reads false even though it
    // exists.
    bool visible(const QString& key) const {
        auto* w = find(key);
        return w && w->isVisible();
    }
    // Opens the editor page with a drawing: one plot at the canvas centre.
    void openWithPlots(std::vector<SketchPlot> plots) {
        // The list may hold no plot, which gives an open editor with an empty drawing.
        SketchDocument doc;
        doc.plots = std::move(plots);
        editor().openDocument(std::move(doc));
        // Opening completes over later event turns, so the page switch is awaited. A failed ASSERT
        // leaves this helper but not the calling test, and it requires the helper to return void.
        ASSERT_TRUE(pumpUntil([&] { return editor().page == "editor"; }));
        pumpTurns();
        // Zoom 1 and pan 0 make canvas pixels equal drawing units, so tests can click at plot
        // coordinates. This has to come after the pumping above, because opening a drawing fits it
        // to the canvas and would overwrite these values.
        editor().document.zoom = 1;
        editor().document.panX = 0;
        editor().document.panY = 0;
        // The three fields were written directly on the document, so the editor has to be told to
        // bring its widgets up to date.
        editor().refresh();
    }
    SketchCanvasView* canvas() const { return state->canvas(); }
    void press(QPointF at) {
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
    // The move is built by hand with the left button held and keeps its fractional position. The
    // press and release helpers round to whole pixels, so the 6.5 pixel drag of the tap test
    // depends on this event carrying 156.5.
    void moveTo(QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, canvas()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &move);
    }
    void release(QPointF at) {
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
    // Moves in four equal steps, the last exactly on the target: from (200, 100) to (210, 80) the
    // events lie at (202.5, 95), (205, 90), (207.5, 85) and (210, 80). A drag therefore passes
    // intermediate states, as one by hand does.
    void drag(QPointF from, QPointF to) {
        press(from);
        for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * (i / 4.0));
        release(to);
        pumpTurns();
    }
};

}  // namespace

TEST(HandSketchScreen, StartPageOffersRestoreOnlyWhenAnAutosaveExists) {
    HandSketchPage fresh;
    EXPECT_EQ(fresh.editor().page, "start");
    EXPECT_TRUE(fresh.visible("hs-start-new"));
    EXPECT_FALSE(fresh.visible("hs-start-restore"));

    // The second fixture has its own home, so the file written here cannot affect the first one.
    // The directory must be created first, since an output stream does not make missing folders.
    HandSketchPage earlier([](const std::string& folder) {
        fs::create_directories(folder);
        // An empty document is enough: the restore button is offered for an autosave that exists,
        // not for one with content.
        std::ofstream(folder + "/autosave.json") << SketchDocument().toJson().dump();
    });
    // The autosave is noticed over event turns, so the flag is awaited first; the further turns
    // let the start page show the button.
    ASSERT_TRUE(pumpUntil([&] { return earlier.editor().hasAutosave(); }));
    pumpTurns();
    EXPECT_TRUE(earlier.visible("hs-start-restore"));
}

TEST(HandSketchScreen, NewDrawingOpensTheEditorPage) {
    HandSketchPage page;
    tap(page.find("hs-start-new"));
    EXPECT_EQ(page.editor().page, "editor");
    EXPECT_TRUE(page.visible("hs-canvas"));
    EXPECT_EQ(page.find<QLabel>("hs-autosave")->text(), u("নতুন Project · autosave প্রস্তুত"));
    EXPECT_FALSE(page.find("hs-undo")->isEnabled());
    EXPECT_FALSE(page.find("hs-redo")->isEnabled());
    EXPECT_EQ(page.find<QLabel>("hs-hint")->text(),
              u("পয়েন্ট দিন • প্রথম পয়েন্টে ট্যাপ বা প্লট শেষ করুন"));
    // The empty drawing's origin sits in the middle of the canvas.
    const QSize canvas = page.canvas()->size();
    // Dividing by 2.0 keeps the half pixel of an odd size: a canvas 481 pixels wide has its origin
    // at 240.5.
    EXPECT_EQ(page.editor().document.panX, canvas.width() / 2.0);
    EXPECT_EQ(page.editor().document.panY, canvas.height() / 2.0);
    // Back goes to the start page and saves.
    tap(page.find("hs-step-home"));
    // The page changes within the tap itself, while the file appears later, so the page is
    // compared at once and the file is awaited.
    EXPECT_EQ(page.editor().page, "start");
    EXPECT_TRUE(pumpUntil([&] { return page.exists("autosave.json"); }));
}

TEST(HandSketchScreen, HistorySheetShowsTheCountsAndUndoes) {
    HandSketchPage page;
    page.openWithPlots({});
    for (int i = 0; i < 3; ++i) {
        // The undo entry is taken before the change, as it holds the state to return to. Three
        // rounds give three entries, and undoing the last one leaves two plots.
        page.editor().pushUndo();
        page.editor().document.plots.push_back(squarePlot(i * 30, 0, 20));
    }
    page.editor().refresh();
    EXPECT_TRUE(page.find("hs-undo")->isEnabled());
    page.editor().showHistory();
    pumpTurns();
    EXPECT_TRUE(page.editor().sheetOpen);
    auto* counts = page.find<QLabel>("hs-history-counts");
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->text(), u("৩ Undo · ০ Redo"));
    EXPECT_FALSE(page.find("hs-history-redo")->isEnabled());
    tap(page.find("hs-history-undo"));
    // Undo from the sheet also closes the sheet, and the counts below are read after that has
    // happened.
    ASSERT_TRUE(pumpUntil([&] { return !page.editor().sheetOpen; }));
    pumpTurns();
    // One step back from three plots: two remain, and the undone state has moved to the redo
    // stack, which enables the header's redo button.
    EXPECT_EQ(page.editor().document.plots.size(), 2u);
    EXPECT_EQ(page.editor().redoStack.size(), 1u);
    EXPECT_TRUE(page.find("hs-redo")->isEnabled());
    // The sheet's last button leads to the project list.
    page.editor().showHistory();
    pumpTurns();
    EXPECT_NE(page.find("hs-history-icon"), nullptr);
    ASSERT_NE(page.find("hs-history-projects"), nullptr);
    tap(page.find("hs-history-projects"));
    // Waiting on the sheet-open flag would prove nothing here, as it was already true for the
    // History sheet. A field belonging to the project list shows that the new sheet has replaced
    // it.
    ASSERT_TRUE(pumpUntil([&] { return page.find("hs-projects-name") != nullptr; }));
    EXPECT_TRUE(page.editor().sheetOpen);
}

TEST(HandSketchScreen, CornerNameChipsWrapOntoASecondLineOnANarrowWindow) {
    // The two widths lie on either side of the wrap: at 480 the first and last chip share a line,
    // at 280 the last one stands lower.
    for (const int width : {480, 280}) {
        HandSketchPage page({}, width);
        page.openWithPlots({squarePlot(0, 0, 40)});
        page.editor().openMarksPanel();
        pumpTurns();
        auto* none = page.find("hs-corner-none");
        auto* latin = page.find("hs-corner-latin");
        ASSERT_NE(none, nullptr);
        ASSERT_NE(latin, nullptr);
        // Both positions are mapped to the window, so they can be compared whatever containers the
        // chips sit in.
        const QPoint first = none->mapTo(page.window->window.get(), QPoint(0, 0));
        const QPoint last = latin->mapTo(page.window->window.get(), QPoint(0, 0));
        // Every chip shows whole: on one line where there is room, the last on a line below.
        EXPECT_EQ(last.y() > first.y(), width < 300) << width;
        // A chip narrower than its size hint would have its label squeezed, so wrapping must not
        // be avoided by shrinking.
        EXPECT_GE(latin->width(), latin->sizeHint().width()) << width;
    }
}

TEST(HandSketchScreen, MarkKindTilesAreALittleNarrowerThanHigh) {
    // Two widths show that the proportion holds as the tiles grow or shrink with the window.
    for (const int width : {480, 900}) {
        HandSketchPage page({}, width);
        page.openWithPlots({squarePlot(0, 0, 40)});
        page.editor().openMarksPanel();
        pumpTurns();
        for (const char* kind : {"north", "well"}) {
            auto* tile = page.find(QStringLiteral("hs-mark-") + QString::fromLatin1(kind));
            ASSERT_NE(tile, nullptr) << kind;
            // Widget sizes are whole pixels, so one pixel of rounding is allowed: a tile 100 high
            // should be 95 wide and passes from 94 to 96.
            EXPECT_NEAR(tile->width(), tile->height() * 0.95, 1.0) << kind << " " << width;
        }
    }
}

TEST(HandSketchScreen, ResetWithBackupSavesTheProjectFileAndStartsAnew) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(0, 0, 40, "রাখুন")});
    // The slash in the title must not reach the file name, where it would separate folders. The
    // name expected below has a hyphen in its place.
    page.editor().document.project.title = "মৌজা/১";
    page.editor().confirmReset();
    pumpTurns();
    ASSERT_NE(page.find("hs-reset-ok"), nullptr);
    tap(page.find("hs-reset-backup"));
    // The reset waits for the backup and runs over event turns. The emptied document is its
    // visible end, so the saved file is examined after that.
    ASSERT_TRUE(pumpUntil([&] { return !page.editor().document.hasContent(); }));
    ASSERT_EQ(page.saved.size(), 1u);
    EXPECT_EQ(page.saved[0].first, "মৌজা-১.json");
    // Finding the plot's name as plain UTF-8 shows that the backup holds the drawing from before
    // the reset, and that the JSON does not escape Bengali letters.
    EXPECT_NE(page.saved[0].second.find("রাখুন"), std::string::npos);
    // The drawing was written before the new project began, and no confirmation was asked.
    EXPECT_EQ(page.find("hs-confirm-ok"), nullptr);
    EXPECT_TRUE(fs::exists(page.folder() + "/projects"));
    EXPECT_EQ(page.editor().page, "editor");
}

// A backup that cannot be saved says so as a failed save; the reset asked for still goes on.
TEST(HandSketchScreen, AFailedBackupIsReportedAndTheResetGoesOn) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(0, 0, 40, "রাখুন")});
    // Replaces the fixture's recorder with a save whose future has already failed, so the error
    // arrives through the future and not as an exception thrown by the call.
    page.state->setSaveFile([](std::vector<std::uint8_t>, std::string, std::string) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::runtime_error("disk full")));
    });
    std::vector<std::pair<std::string, bool>> messages;
    // The earlier toast handler is copied before it is replaced and is still called, so messages
    // are recorded here and go on to the window as usual.
    const auto previous = page.editor().host().toast;
    page.editor().host().toast = [&messages, previous](const std::string& m, bool e) {
        messages.emplace_back(m, e);
        if (previous) previous(m, e);
    };
    page.editor().confirmReset();
    pumpTurns();
    tap(page.find("hs-reset-backup"));
    ASSERT_TRUE(pumpUntil([&] { return !page.editor().document.hasContent(); }));
    // The whole list is searched because other messages may come before or after this one. The
    // flag must be true as well: the text alone would not show that it was reported as an error.
    const bool reported =
        std::find(messages.begin(), messages.end(),
                  std::pair<std::string, bool>{"সেভ করা গেল না", true}) != messages.end();
    EXPECT_TRUE(reported);
}

TEST(HandSketchScreen, ResetAsksAndANoKeepsTheDrawing) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(0, 0, 40)});
    page.editor().confirmReset();
    pumpTurns();
    tap(page.find("hs-reset-ok"));
    // Resetting without a backup leads to a second question, unlike the backup path, which asks
    // nothing more.
    ASSERT_TRUE(pumpUntil([&] { return page.find("hs-confirm-no") != nullptr; }));
    tap(page.find("hs-confirm-no"));
    // That nothing happens cannot be awaited as a condition, so several turns are run to give a
    // reset started by mistake the time to show.
    pumpTurns(8);
    EXPECT_TRUE(page.editor().document.hasContent());
    EXPECT_TRUE(page.saved.empty());
}

TEST(HandSketchScreen, DraggingACornerMovesTheSharedNodeAsOneUndoEntry) {
    HandSketchPage page;
    // The corners run from (x, y) along the top, down the right side and back: here (100, 100),
    // (200, 100), (200, 200), (100, 200). The second square starts at x 200, so its corners 0 and
    // 3 lie on corners 1 and 2 of the first.
    auto a = squarePlot(100, 100, 100);
    auto b = squarePlot(200, 100, 100);
    b.points[0].nodeId = a.points[1].nodeId;  // (200, 100) is shared
    // Sharing goes by the node id, not by equal coordinates. Without these assignments the corners
    // would merely lie on top of each other.
    b.points[3].nodeId = a.points[2].nodeId;
    page.openWithPlots({a, b});
    page.editor().document.tool = "points";
    // The plot is selected beforehand, so the press at (200, 100) takes hold of its corner instead
    // of first picking a plot.
    page.editor().selection = EditorSelection{"plot", 0, -1};
    page.drag({200, 100}, {210, 80});
    const auto& doc = page.editor().document;
    EXPECT_EQ(doc.plots[0].points[1].pos(), (Vec2{210, 80}));
    EXPECT_EQ(doc.plots[1].points[0].pos(), (Vec2{210, 80}));
    // The drag sent four moves, yet a single entry is kept, so one undo takes the corner back to
    // where the drag began.
    EXPECT_EQ(page.editor().undoStack.size(), 1u);
    page.editor().undo();
    // The neighbour's corner is checked after the undo, since the drag moved it too and one entry
    // has to restore both plots.
    EXPECT_EQ(page.editor().document.plots[1].points[0].pos(), (Vec2{200, 100}));
}

TEST(HandSketchScreen, ACornerDragThatCrossesASideIsRolledBack) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(100, 100, 100)});
    page.editor().document.tool = "points";
    page.editor().selection = EditorSelection{"plot", 0, -1};
    // A copy by value, because the drag changes the plot in place and a reference would compare it
    // with itself.
    const auto before = page.editor().document.plots[0];
    // Corner 1 over to the far side of side 2-3 makes the outline cross itself.
    page.drag({200, 100}, {150, 260});
    // With corner 1 at (150, 260), the side from (100, 100) crosses y 200 at x 131.25, within the
    // side between corners 2 and 3. On release the whole plot goes back, not just the dragged
    // corner.
    EXPECT_EQ(page.editor().document.plots[0], before);
    // The rolled back drag leaves no entry either; otherwise the next undo would appear to do
    // nothing.
    EXPECT_TRUE(page.editor().undoStack.empty());
    ASSERT_TRUE(page.editor().selection.has_value());
    EXPECT_EQ(page.editor().selection->kind, "plot");
    EXPECT_EQ(page.window->messageText(),
              u("বাহু কেটে যাচ্ছে বা দৈর্ঘ্য শূন্য হচ্ছে। আগের অবস্থায় ফিরেছে।"));
}

TEST(HandSketchScreen, LockedSharedPointCannotBeGrabbed) {
    HandSketchPage page;
    auto a = squarePlot(100, 100, 100);
    auto b = squarePlot(200, 100, 100);
    b.points[0].nodeId = a.points[1].nodeId;
    // The lock is on the neighbour while the selected plot is unlocked. Moving the shared node
    // would change the locked plot too, so the grab is refused for both.
    b.locked = true;
    page.openWithPlots({a, b});
    page.editor().document.tool = "points";
    page.editor().selection = EditorSelection{"plot", 0, -1};
    page.drag({200, 100}, {230, 60});
    EXPECT_EQ(page.editor().document.plots[0].points[1].pos(), (Vec2{200, 100}));
    EXPECT_EQ(page.window->messageText(), u("এই shared point-এর একটি Layer locked"));
}

TEST(HandSketchScreen, SixPixelsIsATapAndMoreIsADrag) {
    // A distance moved to the right from the press, and whether it should pan the view. The two
    // cases lie on the boundary: exactly 6 pixels is still a tap, 6.5 is not.
    struct Case {
        double distance;
        bool panned;
    };
    for (const Case& c : {Case{6, false}, Case{6.5, true}}) {
        HandSketchPage page;
        page.openWithPlots({squarePlot(100, 100, 100)});
        // With the select tool, a press inside the plot can end either way, as a selection or as a
        // pan, depending on the distance alone.
        page.editor().document.tool = "select";
        page.drag({150, 150}, {150 + c.distance, 150});
        // A tap selects the plot under it; a drag pans the view instead.
        EXPECT_EQ(page.editor().document.panX != 0, c.panned) << c.distance;
        // Each outcome excludes the other: a tap selects and leaves the pan at the 0 set by the
        // fixture, while a drag shifts the pan and selects nothing.
        EXPECT_EQ(page.editor().selection.has_value(), !c.panned) << c.distance;
    }
}

TEST(HandSketchScreen, SecondaryButtonIsIgnoredAndSelectionBarShows) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(100, 100, 100)});
    page.editor().document.tool = "select";
    // The point lies inside the plot, so the left click below at the same place shows that it was
    // the button, not the position, that kept this click from selecting.
    QTest::mouseClick(page.canvas(), Qt::RightButton, Qt::NoModifier, QPoint(150, 150));
    pumpTurns();
    EXPECT_FALSE(page.editor().selection.has_value());
    EXPECT_FALSE(page.visible("hs-selection-bar"));
    QTest::mouseClick(page.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    pumpTurns();
    ASSERT_TRUE(page.editor().selection.has_value());
    EXPECT_TRUE(page.visible("hs-selection-bar"));
    EXPECT_EQ(page.find<QLabel>("hs-selection-title")->text(), u("প্লট ১ নির্বাচিত"));
    tap(page.find("hs-selection-close"));
    EXPECT_FALSE(page.editor().selection.has_value());
    // Selecting and deselecting are not changes to the drawing, so they leave nothing to undo.
    EXPECT_TRUE(page.editor().undoStack.empty());
}

TEST(HandSketchScreen, ObjectsSheetHidesAndOrdersObjects) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(0, 0, 10, "প্রথম"), squarePlot(20, 0, 10, "দ্বিতীয়")});
    // The plot about to be hidden is the selected one, which lets the test see that hiding it also
    // clears the selection.
    page.editor().selection = EditorSelection{"plot", 1, -1};
    QAction* layers = page.state->headerMenu()->findChild<QAction*>("hs-header-layers");
    ASSERT_NE(layers, nullptr);
    layers->trigger();
    pumpTurns();
    // A later place in the list counts as higher: of two plots, index 1 cannot go further up and
    // index 0 cannot go further down.
    EXPECT_FALSE(page.find("hs-object-plot-1-up")->isEnabled());
    EXPECT_FALSE(page.find("hs-object-plot-0-down")->isEnabled());
    tap(page.find("hs-object-plot-1-visible"));
    EXPECT_FALSE(page.editor().document.plots[1].visible);
    EXPECT_FALSE(page.editor().selection.has_value());
    // Moving index 0 up swaps the two plots. The row keys follow the index, so afterwards the same
    // key belongs to the other plot.
    tap(page.find("hs-object-plot-0-up"));
    EXPECT_EQ(page.editor().document.plots[1].name, "প্রথম");
    // Hiding and reordering are two separate undo steps; the cleared selection adds none.
    EXPECT_EQ(page.editor().undoStack.size(), 2u);
    // The rebuilt sheet shows the new order.
    EXPECT_EQ(page.find<QPushButton>("hs-object-plot-0")->text(), u("দ্বিতীয়"));
}

// A long object name keeps to one line in the objects sheet, cut with an ellipsis, whole in the
// row's tooltip; a short one is shown whole.
TEST(HandSketchScreen, ObjectsSheetCutsALongNameToOneLine) {
    HandSketchPage page;
    // 120 wide letters exceed the row at ordinary font sizes, so the name has to be cut.
    const std::string longName(120, 'W');
    page.openWithPlots({squarePlot(0, 0, 10, "প্রথম"), squarePlot(20, 0, 10, longName)});
    page.state->headerMenu()->findChild<QAction*>("hs-header-layers")->trigger();
    pumpTurns();
    auto* cut = page.find<QPushButton>("hs-object-plot-1");
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    // The text set on the button is already the shortened one, so its own measured width must keep
    // to the limit of 300 pixels.
    EXPECT_LE(cut->fontMetrics().horizontalAdvance(cut->text()), 300);
    EXPECT_EQ(cut->toolTip(), QString::fromStdString(longName));
    EXPECT_EQ(page.find<QPushButton>("hs-object-plot-0")->text(), u("প্রথম"));
}

TEST(HandSketchScreen, ClosingWithinTheAutosaveDelayStillWrites) {
    HandSketchPage page;
    page.openWithPlots({});
    page.editor().pushUndo();
    page.editor().document.plots.push_back(squarePlot(0, 0, 10, "শেষ"));
    page.editor().scheduleAutosave();
    // Scheduling merely starts the delay. Were the file here already, the rest would not show that
    // closing the screen causes the write.
    EXPECT_FALSE(page.exists("autosave.json"));
    // The screen is deleted on its own while the window stays, and the pointer is cleared. After
    // this the test looks at the files and no longer at the editor.
    delete page.screen;
    page.screen = nullptr;
    // The write outlives the screen that asked for it, so the event loop must keep turning until
    // the file is there.
    ASSERT_TRUE(pumpUntil([&] { return page.exists("autosave.json"); }));
    std::ifstream in(page.folder() + "/autosave.json");
    const auto json = nlohmann::ordered_json::parse(in);
    EXPECT_EQ(json["plots"][0]["name"], "শেষ");
    // The closed screen no longer listens to the app's lifecycle.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationHidden);
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
    pumpTurns();
}

TEST(HandSketchScreen, TheSlugOpensTheScreen) {
    quillmark::installHandSketch();
    const auto builder = quillmark::toolRegistry().builderFor(kHandSketchSlug);
    // Without the registration above, the registry would have no builder for the slug. An empty
    // function is caught here, before it is called.
    ASSERT_TRUE(static_cast<bool>(builder));
    KitWindow window;
    QWidget* built = builder(window.page);
    EXPECT_NE(qobject_cast<HandSketchScreen*>(built), nullptr);
    delete built;
}

TEST(HandSketchScreen, AnOpenedDrawingIsFittedIntoTheCanvas) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(0, 0, 10)});
    tap(page.find("hs-step-home"));
    // The canvas has its size already: the fit comes after the page switch, not from a resize.
    SketchDocument far;
    // The plot spans 1000 to 1400 both ways. At the zoom 1 and pan 0 left by the first opening it
    // would lie outside a canvas of at most 640 pixels, so seeing it requires a new fit.
    far.plots.push_back(squarePlot(1000, 1000, 400, "দূরের"));
    page.editor().openDocument(std::move(far));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().page == "editor"; }));
    pumpTurns();
    const auto& doc = page.editor().document;
    // A narrow canvas (at most 640 px) keeps 35 px at each side; the width decides here.
    ASSERT_LE(page.canvas()->width(), 640);
    // The 70 is both side margins together and the 400 the plot's width: a canvas 480 pixels wide
    // gives (480 - 70) / 400 = 1.025.
    EXPECT_DOUBLE_EQ(doc.zoom, (page.canvas()->width() - 70) / 400.0);
    // The plot's middle lands inside the canvas.
    const QPointF middle(1200 * doc.zoom + doc.panX, 1200 * doc.zoom + doc.panY);
    EXPECT_TRUE(QRectF(page.canvas()->rect()).contains(middle));
    // Fitting sets zoom and pan on the document but is not an edit, so undo has nothing to take
    // back after opening.
    EXPECT_TRUE(page.editor().undoStack.empty());
}

TEST(HandSketchScreen, TheZoomPillReadsInAsciiDigitsFromTheSmallestZoomToTheLargest) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(0, 0, 10)});
    auto* pill = page.find<QLabel>("hs-zoom");
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->text(), QStringLiteral("100%"));
    tap(page.find("hs-zoom-Zoom in"));
    pumpTurns();
    EXPECT_EQ(pill->text(), QStringLiteral("120%"));
    // The zoom is set directly, without the buttons, to reach both ends of the range at once;
    // refresh then updates the label.
    for (const auto& [zoom, text] : {std::pair{kSketchMinZoom, "8%"}, std::pair{20.0, "2000%"}}) {
        page.editor().document.zoom = zoom;
        page.editor().refresh();
        pumpTurns();
        EXPECT_EQ(pill->text(), QString::fromLatin1(text));
    }
    // Zooming out from the smallest zoom stays there.
    page.editor().document.zoom = kSketchMinZoom;
    page.editor().refresh();
    // The step out would go below the smallest zoom, so the value is held there and the label does
    // not change.
    tap(page.find("hs-zoom-Zoom out"));
    pumpTurns();
    EXPECT_EQ(pill->text(), QStringLiteral("8%"));
}

TEST(HandSketchScreen, TappingCornersAndEnterDrawsAPlot) {
    HandSketchPage page;
    tap(page.find("hs-start-new"));
    // Three corners are enough for a plot. Later checks go by the number of points, not their
    // coordinates, as a new drawing has its origin in the middle of the canvas.
    for (const QPoint p : {QPoint(100, 100), QPoint(250, 100), QPoint(250, 250)})
        QTest::mouseClick(page.canvas(), Qt::LeftButton, Qt::NoModifier, p);
    pumpTurns();
    // Tapped corners collect in the draft; the list of plots stays empty until the shape is
    // finished with Enter.
    EXPECT_EQ(page.editor().document.draft.size(), 3u);
    EXPECT_FALSE(page.visible("hs-selection-bar"));  // the point entry takes the bottom place
    page.canvas()->setFocus();
    QTest::keyClick(page.canvas(), Qt::Key_Return);
    pumpTurns();
    ASSERT_EQ(page.editor().document.plots.size(), 1u);
    EXPECT_EQ(page.editor().document.plots[0].points.size(), 3u);
    EXPECT_TRUE(page.find("hs-undo")->isEnabled());
    QTest::keyClick(page.canvas(), Qt::Key_Z, Qt::ControlModifier);
    pumpTurns();
    EXPECT_TRUE(page.editor().document.plots.empty());
    // Undoing the finish puts the three points back into the draft, so drawing can continue where
    // it stopped.
    EXPECT_EQ(page.editor().document.draft.size(), 3u);
}

// Every switch of the Modify sheet turns on with one tap and off again with the next, and what it
// shows is what the command then does.
TEST(HandSketchScreen, ModifySwitchesTurnOnAndOffAgainAndApplyWhatTheyShow) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(0, 0, 20)});
    page.editor().selection = EditorSelection{"plot", 0, -1};
    page.editor().openModify();
    pumpTurns();
    // Looks the row up afresh on each call, so the answer stays right if a tap has rebuilt the
    // sheet. It returns a value, which rules out ASSERT, so a missing switch is reported and then
    // read as off.
    auto isOn = [&](const char* label) {
        auto* row = page.find(u("hs-switch-") + u(label));
        auto* box = row ? row->findChild<quillmark::kit::ToggleSwitch*>() : nullptr;
        EXPECT_NE(box, nullptr) << label;
        return box && box->isOn();
    };
    for (const char* label : {"Copy তৈরি করুন", "Horizontal mirror", "Vertical mirror"}) {
        EXPECT_FALSE(isOn(label)) << label;
        tap(page.find(u("hs-switch-") + u(label)));
        pumpTurns();
        EXPECT_TRUE(isOn(label)) << label;
        tap(page.find(u("hs-switch-") + u(label)));
        pumpTurns();
        EXPECT_FALSE(isOn(label)) << label;
    }
    // Copy turned on and off again: the plot itself moves and no copy is made.
    tap(page.find(u("hs-switch-Copy তৈরি করুন")));
    pumpTurns();
    tap(page.find(u("hs-switch-Copy তৈরি করুন")));
    pumpTurns();
    auto* moveX = page.find<QLineEdit>("hs-mod-move-x");
    ASSERT_NE(moveX, nullptr);
    // Selecting the text first makes the typed digits replace the field's present content instead
    // of being added to it.
    moveX->selectAll();
    QTest::keyClicks(moveX, QStringLiteral("10"));
    tap(page.find("hs-mod-apply"));
    ASSERT_TRUE(pumpUntil([&] { return !page.editor().sheetOpen; }));
    // Still one plot shows that the copy switch was really off when the command ran; its corner
    // has moved from (0, 0) to (10, 0).
    ASSERT_EQ(page.editor().document.plots.size(), 1u);
    EXPECT_EQ(page.editor().document.plots[0].points[0].pos(), (Vec2{10, 0}));

    // The offset's copy switch, on at first, turned off: the plot itself is offset.
    page.editor().selection = EditorSelection{"plot", 0, -1};
    page.editor().openModify();
    pumpTurns();
    tap(page.find("hs-mod-mode-offset"));
    pumpTurns();
    // Unlike the copy switch of the move, this one starts on, so a single tap has to turn it off.
    EXPECT_TRUE(isOn("নতুন copy তৈরি করুন"));
    tap(page.find(u("hs-switch-নতুন copy তৈরি করুন")));
    pumpTurns();
    EXPECT_FALSE(isOn("নতুন copy তৈরি করুন"));
    tap(page.find("hs-offset-ok"));
    ASSERT_TRUE(pumpUntil([&] { return !page.editor().sheetOpen; }));
    // Outwards means away from the plot on both sides of a corner: the top left corner at (10, 0)
    // goes 10 left and 10 up, to (0, -10).
    ASSERT_EQ(page.editor().document.plots.size(), 1u);
    // The default distance of 10 outwards.
    EXPECT_EQ(page.editor().document.plots[0].points[0].pos(), (Vec2{0, -10}));
}

// The save status under the header's title stays on one line: on a narrow window it is cut with
// an ellipsis, on a wide one it is shown whole.
TEST(HandSketchScreen, TheSaveStatusIsCutWithAnEllipsisOnANarrowWindow) {
    for (const int width : {320, 480}) {
        HandSketchPage page({}, width);
        tap(page.find("hs-start-new"));
        pumpTurns();
        auto* status = dynamic_cast<SketchStatusLine*>(page.find<QLabel>("hs-autosave"));
        ASSERT_NE(status, nullptr) << width;
        const QString full = u("নতুন Project · autosave প্রস্তুত");
        // The label keeps the full text even while it draws a shortened one, so the cut form has
        // to be read through shownText().
        EXPECT_EQ(status->text(), full) << width;
        EXPECT_EQ(status->toolTip(), full) << width;
        const QString shown = status->shownText();
        // The width is measured in the label's own font against the room inside its margins, which
        // holds for the cut text and the whole one alike.
        EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width())
            << width;
        if (width == 320) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_LT(shown.size(), full.size());
        } else {
            EXPECT_EQ(shown, full);
        }
        // The header's actions stay whole inside the window.
        QWidget* redo = page.find("hs-redo");
        // Maps the button's right edge into window coordinates; a long status must not push it
        // past the window's width.
        EXPECT_LE(redo->mapTo(page.window->window.get(), QPoint(redo->width(), 0)).x(), width);
    }
}

// A body may ask for a rebuild after its sheet has closed (the project list comes back from
// its read after the user closed the sheet): nothing is built then, into a sheet that is gone.
TEST(SketchSheetFrame, ARebuildAfterTheSheetClosedBuildsNothing) {
    int built = 0;
    // Filled in by the frame through the pointer passed below. The function stays in the test's
    // hands after the frame is gone, which is the situation being tried.
    std::function<void()> rebuild;
    auto* frame = makeSketchSheetFrame(
        u("প্রজেক্ট"),
        [&built](QWidget* parent) {
            ++built;
            return new QLabel(QStringLiteral("body"), parent);
        },
        [](std::any) {}, &rebuild, nullptr);
    // The body is built once during construction, before anyone asks for a rebuild.
    ASSERT_EQ(built, 1);
    ASSERT_TRUE(rebuild);
    rebuild();
    EXPECT_EQ(built, 2);
    delete frame;
    // Counted after the frame's deletion, so the comparison covers the late rebuild alone. A label
    // created then without a home would raise the number even if the build counter were missed.
    const auto widgetsBefore = QApplication::allWidgets().size();
    rebuild();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
}

TEST(SketchSheetRows, ChipsSwatchesSwitchesAndMenuTilesAnswerByKey) {
    KitWindow window;
    std::string chosen;
    // The arguments are a title, pairs of key and label, the key of the present choice, and a
    // callback that receives the key of the tapped chip.
    auto* chips = window.place(
        makeSketchOptionChips(u("Drawing unit"), {{"feet", u("Feet")}, {"meter", u("Meter")}},
                              "meter", [&](const std::string& key) { chosen = key; }));
    auto* meter = findByKey<QPushButton>(chips, "hs-opt-meter");
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->isChecked());
    EXPECT_FALSE(findByKey<QPushButton>(chips, "hs-opt-feet")->isChecked());
    tap(findByKey<QWidget>(chips, "hs-opt-feet"));
    EXPECT_EQ(chosen, "feet");

    std::string picked;
    bool noFill = false;
    auto* swatches = window.place(makeSketchColorSwatches(
        u("রং"), "#ABCDEF", [&](const std::string& c) { picked = c; }, [&] { noFill = true; }));
    // The colour was passed in capitals but the swatch's key is in small letters, so the present
    // colour is matched whatever its case.
    auto* extra = findByKey<QPushButton>(swatches, u("hs-color-রং-#abcdef"));
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->isChecked());
    EXPECT_FALSE(findByKey<QPushButton>(swatches, u("hs-color-রং-#ef4444"))->isChecked());
    // The ordinary swatch reports its colour through the first callback; the no-fill chip has no
    // colour to report and uses the second.
    tap(findByKey<QWidget>(swatches, u("hs-color-রং-#2563eb")));
    EXPECT_EQ(picked, "#2563eb");
    tap(findByKey<QWidget>(swatches, u("hs-color-রং-none")));
    EXPECT_TRUE(noFill);

    // The optional tells a callback that never ran from one that reported false, which is the
    // value expected from a switch that starts on.
    std::optional<bool> switched;
    auto* row = window.place(
        makeSketchSwitchRow(u("Grid দেখান"), true, [&](bool value) { switched = value; }));
    tap(row);
    EXPECT_EQ(switched, std::optional<bool>(false));

    int deleted = 0;
    auto* menu = window.place(makeSketchMenuSheet({{u("মুছুন"), [&] { ++deleted; }}}));
    tap(findByKey<QWidget>(menu, u("hs-menu-মুছুন")));
    EXPECT_EQ(deleted, 1);
}

// A switch row is one tappable row with rounded corners: pressed, its ground is tinted across
// the row and its corners stay clear.
TEST(SketchSheetRows, ASwitchRowPressesAsOneRoundedRow) {
    KitWindow window(QSize(360, 200));
    auto* row = window.place(makeSketchSwitchRow(u("Grid দেখান"), false, [](bool) {}));
    pumpTurns();
    // The sample points lie 12 pixels from the right edge and 2 from the corners, so a row that
    // has not been laid out yet would make the comparisons meaningless.
    ASSERT_GT(row->width(), 40);
    ASSERT_GT(row->height(), 20);
    auto* button = qobject_cast<QPushButton*>(row);
    ASSERT_NE(button, nullptr);
    // The row as it stands on its sheet, over the ground below it.
    QWidget* ground = row->parentWidget();
    ASSERT_NE(ground, nullptr);
    // The picture is taken from the parent over the row's area, so what lies beneath shows through
    // at the rounded corners. The conversion drops the alpha channel, leaving plain colours to
    // compare.
    const QImage rest =
        ground->grab(row->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    // Setting the button down shows the pressed look without a click, so the switch does not turn
    // and the two pictures differ by the tint alone.
    button->setDown(true);
    const QImage pressed =
        ground->grab(row->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    button->setDown(false);
    const double ratio = pressed.devicePixelRatio();
    // Takes widget coordinates and scales them to image pixels, as the grabbed picture is larger
    // than the widget on a high density display.
    const auto at = [ratio](const QImage& image, int x, int y) {
        return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    };
    // Past the label, in the row's middle: tinted while pressed.
    const int x = row->width() - 12, y = row->height() / 2;
    EXPECT_NE(at(pressed, x, y), at(rest, x, y)) << at(pressed, x, y).name().toStdString();
    // Two pixels in from each corner lies outside a 10 px rounding: as at rest.
    const int right = row->width() - 3, bottom = row->height() - 3;
    // The centre of a 10 pixel rounding is at (10, 10); the point (2, 2) is about 11.3 pixels from
    // it and so outside the curve. A square tint would colour it.
    for (const QPoint corner :
         {QPoint(2, 2), QPoint(right, 2), QPoint(2, bottom), QPoint(right, bottom)}) {
        EXPECT_EQ(at(pressed, corner.x(), corner.y()), at(rest, corner.x(), corner.y()))
            << corner.x() << "," << corner.y() << " "
            << at(pressed, corner.x(), corner.y()).name().toStdString();
    }
}

// Chips and swatches flow onto as few lines as the sheet's width allows, six points apart: on a
// wide sheet the no-fill chip and all sixteen swatches stand on one line, on a narrow one they
// wrap before the right edge.
TEST(SketchSheetRows, SwatchesAndChipsWrapByTheSheetsWidth) {
    const struct {
        int width;
        bool oneLine;
    } cases[] = {{900, true}, {260, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        KitWindow window(QSize(c.width, 700));
        auto* swatches = window.place(makeSketchColorSwatches(
            u("রং"), "#2563eb", [](const std::string&) {}, [] {}));
        pumpTurns();
        // The no-fill chip comes first and the swatches follow in the palette's order, because the
        // checks below compare each item with the one before it.
        std::vector<QWidget*> items = {findByKey<QWidget>(swatches, u("hs-color-রং-none"))};
        for (const std::string& colour : sketchSwatchColors())
            items.push_back(
                findByKey<QWidget>(swatches, u("hs-color-রং-") + QString::fromStdString(colour)));
        // Collects the distinct top positions; their number is the number of lines used.
        std::set<int> lines;
        for (std::size_t i = 0; i < items.size(); ++i) {
            QWidget* item = items[i];
            ASSERT_NE(item, nullptr) << i;
            const QPoint at = item->mapTo(swatches, QPoint(0, 0));
            lines.insert(at.y());
            EXPECT_LE(at.x() + item->width(), swatches->width()) << i;
            if (i > 0) {
                const QPoint before = items[i - 1]->mapTo(swatches, QPoint(0, 0));
                // Six points after the one before on the same line, or the start of a new line.
                if (before.y() == at.y()) {
                    EXPECT_EQ(at.x(), before.x() + items[i - 1]->width() + 6) << i;
                } else {
                    EXPECT_EQ(at.x(), 0) << i;
                }
            }
        }
        // In their order, a line takes every item that still fits its width.
        std::size_t fewest = 1;
        int x = 0;
        for (QWidget* item : items) {
            // Fills lines the way the layout should. With items 30 wide on a width of 260, seven
            // fit: the seventh starts at 216 and ends at 246, while the next would start at 252
            // and end at 282. The test for x above 0 keeps an item wider than the sheet from
            // counting an empty line.
            if (x > 0 && x + item->width() > swatches->width()) {
                ++fewest;
                x = 0;
            }
            x += item->width() + 6;
        }
        // The gap after the last item of a line is not counted against the width, so a layout that
        // wrapped too early because of it would show one line too many here.
        EXPECT_EQ(lines.size(), fewest) << "as few lines as the width allows";
        if (c.oneLine) {
            EXPECT_EQ(lines.size(), 1u);
        }
        // Pictures are written when the environment variable names a folder; when it is unset or
        // empty the test leaves no file behind.
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
            swatches->grab().save(dir + QStringLiteral("/hs-swatches-%1.png").arg(c.width));
    }
}

// A slider row: its track is thin, dark green from the start up to the thumb and light grey
// after it, and the thumb is dark green too.
TEST(SketchSheetRows, SliderTrackIsGreenUpToTheThumbAndGreyAfterIt) {
    KitWindow window(QSize(400, 300));
    // Starts outside the slider's range of 0 to 1, so a callback that never ran cannot pass for a
    // reported value.
    double moved = -1;
    auto* row = window.place(makeSketchSliderRow(u("Opacity"), u("২৫%"), 0.25, 0, 1, 100,
                                                 [&](double value) { moved = value; }));
    pumpTurns();
    auto* slider = row->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    const QImage picture = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = picture.devicePixelRatio();
    // Reads the pixel at a fraction of the slider's width, at half its height, where the track
    // runs. With the value at 0.25, the fraction 0.1 lies before the thumb and 0.8 after it.
    const auto at = [&](double fx) {
        return picture.pixelColor(
            QPoint(qRound(slider->width() * fx * ratio), qRound(slider->height() / 2.0 * ratio)));
    };
    // Allows each colour channel a difference of 12, so slight blending at the edges passes: 0xE0
    // is 224 and is matched from 212 to 236.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
               std::abs(a.blue() - b.blue()) <= 12;
    };
    const QColor green(0x10, 0x3D, 0x32);
    EXPECT_TRUE(near(at(0.1), green)) << at(0.1).name().toStdString();
    EXPECT_TRUE(near(at(0.25), green)) << "the thumb " << at(0.25).name().toStdString();
    EXPECT_TRUE(near(at(0.8), QColor(0xE0, 0xE3, 0xDE))) << at(0.8).name().toStdString();
    // Thin: a few pixels above the track's middle the slider shows its ground.
    const QColor above = picture.pixelColor(QPoint(qRound(slider->width() * 0.8 * ratio),
                                                   qRound((slider->height() / 2.0 - 5) * ratio)));
    EXPECT_FALSE(near(above, QColor(0xE0, 0xE3, 0xDE))) << above.name().toStdString();
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        row->grab().save(dir + QStringLiteral("/hs-slider-row.png"));
    // Moving the slider in code fires the same callback as moving it by hand, and the slider's
    // whole-number maximum must come back as the row's upper value.
    slider->setValue(slider->maximum());
    EXPECT_DOUBLE_EQ(moved, 1.0);
}

TEST(HandSketchScreen, PreciseInputPlacesTheNextCorner) {
    HandSketchPage page;
    tap(page.find("hs-start-new"));
    page.editor().openPrecisionInput();
    pumpTurns();
    EXPECT_EQ(page.find<QLabel>("hs-precision-intro")->text(),
              u("প্রথম point-এর coordinate দিন · feet"));
    page.find<QLineEdit>("hs-precision-a")->setText("10");
    // One field is filled with ASCII digits and the other with Bengali ones, and both must be read
    // as numbers.
    page.find<QLineEdit>("hs-precision-b")->setText(u("২০"));
    tap(page.find("hs-precision-ok"));
    ASSERT_TRUE(pumpUntil([&] { return !page.editor().sheetOpen; }));
    ASSERT_EQ(page.editor().document.draft.size(), 1u);
    EXPECT_EQ(page.editor().document.draft[0].x, 10);
    EXPECT_EQ(page.editor().document.draft[0].y, 20);

    // With one point in the draft, the same sheet now asks for a distance from that point instead
    // of a coordinate.
    page.editor().openPrecisionInput();
    pumpTurns();
    EXPECT_EQ(page.find<QLabel>("hs-precision-intro")->text(),
              u("বর্তমান point: X 10.00, Y 20.00 · feet"));
    // A zero distance would put the next corner on the present one. It is refused with a message,
    // and the sheet stays open for another try.
    page.find<QLineEdit>("hs-precision-a")->setText("0");
    tap(page.find("hs-precision-ok"));
    EXPECT_TRUE(page.editor().sheetOpen);  // refused, the sheet stays
    EXPECT_EQ(page.window->messageText(), u("সঠিক দূরত্ব দিন"));

    page.editor().document.tool = "select";
    tap(page.find("hs-sheet-close"));
    ASSERT_TRUE(pumpUntil([&] { return !page.editor().sheetOpen; }));
    page.editor().openPrecisionInput();
    // With the select tool there is no corner to place, so the call must leave the sheet closed.
    EXPECT_FALSE(page.editor().sheetOpen);
}

TEST(HandSketchScreen, DrawingAidsSheetChangesNothingUntilApplied) {
    HandSketchPage page;
    page.openWithPlots({});
    // The pass that closes without applying comes first, so the second pass also shows that it
    // left nothing behind: the grid switch is found off again.
    for (const bool apply : {false, true}) {
        page.editor().openDrawingAids();
        pumpTurns();
        // Each aid is a switch before its label, turned by a tap on the row.
        auto* gridSwitch =
            page.find(u("hs-switch-Grid snap"))->findChild<quillmark::kit::ToggleSwitch*>();
        ASSERT_NE(gridSwitch, nullptr);
        EXPECT_FALSE(gridSwitch->isOn());
        tap(page.find(u("hs-switch-Grid snap")));
        // The switch is looked up again after the tap, so the check reads the sheet as it now
        // stands even if the row was rebuilt.
        gridSwitch =
            page.find(u("hs-switch-Grid snap"))->findChild<quillmark::kit::ToggleSwitch*>();
        ASSERT_NE(gridSwitch, nullptr);
        EXPECT_TRUE(gridSwitch->isOn());
        EXPECT_TRUE(page.find(u("hs-aids-status-Grid snap"))->isEnabled());
        tap(page.find("hs-opt-meter"));
        page.find<QLineEdit>("hs-aids-grid")->setText(u("১০"));
        tap(page.find(apply ? "hs-aids-ok" : "hs-sheet-close"));
        ASSERT_TRUE(pumpUntil([&] { return !page.editor().sheetOpen; }));
        const auto& doc = page.editor().document;
        EXPECT_EQ(doc.aids.grid, apply);
        // The document starts with a grid size of 25, which must survive the dismissed sheet
        // although 10 had been typed.
        EXPECT_EQ(doc.aids.gridSize, apply ? 10 : 25);
        EXPECT_EQ(doc.unit, apply ? "meter" : "feet");
        // Grid, size and unit are applied together as a single undo entry.
        EXPECT_EQ(page.editor().undoStack.size(), apply ? 1u : 0u);
    }
}

TEST(HandSketchScreen, ThePointsToolAddsAndDeletesCornersAndCutsALine) {
    HandSketchPage page;
    // The document is put together here because the fixture's helper takes plots and this test
    // needs a line as well; the zoom and pan are pinned below for the same reason as there.
    SketchDocument doc;
    doc.plots.push_back(squarePlot(100, 100, 200));
    doc.lines.push_back(
        SketchLine::make("লাইন ১", {SketchVertex::make(100, 400), SketchVertex::make(300, 400)}));
    page.editor().openDocument(std::move(doc));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().page == "editor"; }));
    pumpTurns();
    auto& editor = page.editor();
    editor.document.zoom = 1;
    editor.document.panX = 0;
    editor.document.panY = 0;
    editor.refresh();
    pumpTurns();
    // Tapping the tool opens a menu, and the mode takes effect once an entry is chosen and the
    // menu has closed. Both changes are awaited, so that the next click reaches the canvas and not
    // the sheet.
    const auto chooseMode = [&](const char* entry) {
        tap(page.find("hs-tool-points"));
        ASSERT_TRUE(pumpUntil([&] { return editor.sheetOpen; }));
        pumpTurns();
        tap(page.find(u("hs-menu-") + u(entry)));
        ASSERT_TRUE(pumpUntil([&] { return !editor.sheetOpen; }));
        pumpTurns();
    };
    const auto click = [&](QPoint at) {
        QTest::mouseClick(page.canvas(), Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns();
    };
    // Reads the first plot anew on each use, since corners are added and removed and an undo
    // restores the document in between. The checked access throws if the plot is missing.
    const auto& plot = [&]() -> const SketchPlot& { return editor.document.plots.at(0); };

    chooseMode("পয়েন্ট যোগ করুন");
    ASSERT_EQ(editor.pointMode, "add");
    click({200, 200});  // the first tap picks the plot
    ASSERT_TRUE(editor.selection && editor.selection->kind == "plot");
    click({200, 101});  // near the middle of the top side
    ASSERT_EQ(plot().points.size(), 5u);
    // The tap at (200, 101) is placed on the side itself: the new corner lies at y 100, not 101.
    // It takes index 1, between the two corners that the side joined.
    EXPECT_NEAR(plot().points[1].x, 200, 1.5);
    EXPECT_NEAR(plot().points[1].y, 100, 1e-9);
    EXPECT_EQ(page.window->messageText(), u("পয়েন্ট যুক্ত হয়েছে। বিভক্ত বাহুর মাপ নতুন করে দিন।"));
    click({301, 299});  // the very end of the right side is not its middle
    EXPECT_EQ(plot().points.size(), 5u);
    EXPECT_EQ(page.window->messageText(), u("বাহুর মাঝের অংশে ট্যাপ করুন"));

    chooseMode("পয়েন্ট মুছুন");
    click({200, 101});  // the corner just added
    ASSERT_EQ(plot().points.size(), 4u);
    EXPECT_EQ(page.window->messageText(), u("পয়েন্ট মুছে দুই বাহু সরলভাবে যুক্ত হয়েছে"));
    click({300, 300});  // a square's corner: a triangle is left
    ASSERT_EQ(plot().points.size(), 3u);
    click({100, 100});  // three corners are the least
    EXPECT_EQ(plot().points.size(), 3u);
    EXPECT_EQ(page.window->messageText(), u("অন্তত তিনটি পয়েন্ট ও সঠিক আকৃতি থাকতে হবে"));
    page.canvas()->setFocus();
    QTest::keyClick(page.canvas(), Qt::Key_Z, Qt::ControlModifier);
    pumpTurns();
    // The refused deletion made no entry. Had it made one, this undo would have used it up and the
    // plot would still have three corners.
    EXPECT_EQ(plot().points.size(), 4u) << "each change is one undo step";

    // A line is cut in two at the tap; both halves meet at one node.
    editor.selection = EditorSelection{"line", 0, -1};
    chooseMode("পয়েন্ট যোগ করুন");
    click({250, 401});
    // The tap one pixel below the line cuts it near x 250: the first half takes the place of the
    // old line and the second runs on to the old end at 300.
    ASSERT_EQ(editor.document.lines.size(), 2u);
    const auto& first = editor.document.lines[0];
    const auto& second = editor.document.lines[1];
    EXPECT_NEAR(first.points[1].x, 250, 1.5);
    // The halves share a node, so they stay joined there, while each keeps a vertex and a line id
    // of its own.
    EXPECT_EQ(first.points[1].nodeId, second.points[0].nodeId);
    EXPECT_NE(first.points[1].id, second.points[0].id);
    EXPECT_NE(first.id, second.id);
    EXPECT_DOUBLE_EQ(second.points[1].x, 300);
}

// The land-type chips of the hatch sheet flow like the other chip rows: each as wide as its
// label, six pixels after the one before it, a new line where the next no longer fits.
TEST(HandSketchScreen, HatchPresetChipsFlowAtTheirOwnWidths) {
    HandSketchPage page;
    page.openWithPlots({squarePlot(100, 100, 120)});
    auto edit = page.editor().editPlotHatch(0);
    // The call returns while the sheet is still being shown, so a chip's visibility is what tells
    // that there is something to measure.
    ASSERT_TRUE(pumpUntil([&] { return page.visible(u("hs-hatch-preset-dhani")); }));
    pumpTurns();
    std::vector<QPushButton*> chips;
    // The keys are listed in the order the chips are laid out, which the comparison of neighbours
    // below depends on.
    for (const char* key : {"dhani", "bari", "pukur", "rasta", "bagan", "khas", "custom"}) {
        auto* chip = page.find<QPushButton>(u("hs-hatch-preset-") + QString::fromLatin1(key));
        ASSERT_NE(chip, nullptr) << key;
        chips.push_back(chip);
    }
    int sameLine = 0;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        // Equal to the size hint, a chip is neither stretched to fill its line nor squeezed to fit
        // one.
        EXPECT_EQ(chips[i]->width(), chips[i]->sizeHint().width()) << i;
        if (i == 0) continue;
        const QRect before = chips[i - 1]->geometry(), now = chips[i]->geometry();
        if (now.top() == before.top()) {
            ++sameLine;
            // Qt's right() is the last pixel inside the rectangle, hence the extra 1: a chip at 0
            // with width 50 ends at 49, and the next one at 56 gives 56 - 49 - 1 = 6.
            EXPECT_EQ(now.left() - before.right() - 1, 6) << i;
        } else {
            EXPECT_GT(now.top(), before.bottom()) << i;
        }
    }
    // If each chip stood on a line of its own, the gap check would never have run; at least one
    // pair must share a line.
    EXPECT_GT(sameLine, 0);
}
