// The bar of a selected plot (its commands, which plot they act on, when it shows), its chips,
// and the two ways to a photo under the drawing: the header menu and the start page.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <functional>

#include "framework/navigator.h"
#include "shell/seams/app_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tools/hand_sketch/editor/hand_sketch_screen.h"
#include "tools/hand_sketch/editor/sketch_canvas_view.h"
#include "tools/hand_sketch/editor/sketch_chip_button.h"

using namespace quillmark::sketch;
using quillmark::framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

using quillmark::sketch_testing::u;

// Corners are taken in the given order, which fixes the numbering of the plot's sides. The name is
// moved in, and the test shapes are written as plain coordinate pairs.
SketchPlot polygon(std::vector<std::pair<double, double>> corners, std::string name) {
    std::vector<SketchVertex> points;
    for (const auto& [x, y] : corners) points.push_back(SketchVertex::make(x, y));
    return SketchPlot::make(std::move(name), std::move(points));
}

// A whole HandSketchScreen in a 480 by 900 window, with its store rooted in a temporary home. The
// home is declared before the window, so it is created first and destroyed last, and the screen
// has its folder for as long as it lives.
struct SelectionBarPage {
    quillmark::testing::TemporaryHome home;
    std::unique_ptr<KitWindow> window;
    // Borrowed from the screen placed in the window. It dangles once the window is reset, so
    // nothing may use it after the destructor has started.
    HandSketchState* state = nullptr;

    SelectionBarPage() {
        window = std::make_unique<KitWindow>(QSize(480, 900));
        auto* screen = window->place(
            new HandSketchScreen(
                nullptr, quillmark::HandSketchStore(quillmark::fixedFolder(home.path() + "/app"))),
            true);
        state = screen->sketchState();
        pumpTurns();
    }
    // The window goes first, and the event loop then gets some turns so that work the screen has
    // queued can finish while the temporary folder is still there.
    ~SelectionBarPage() {
        window.reset();
        pumpTurns();
    }
    SketchEditor& editor() { return state->editor(); }
    template <class T = QWidget>
    T* find(const char* key) const {
        return findByKey<T>(window->window.get(), QString::fromUtf8(key));
    }
    // Looks through all widgets of that name, because a hidden one may sit beside a visible one
    // and a first match would not settle the question. isVisible() is also false when a parent is
    // hidden, so a panel that is built but not on screen counts as not shown.
    bool shown(const char* key) const {
        for (auto* w : window->window->findChildren<QWidget*>(QString::fromUtf8(key)))
            if (w->isVisible()) return true;
        return false;
    }
    // A square plot and a five-cornered one, opened in the editor with the tool "select".
    void openTwoPlots() {
        // The plots differ in their number of sides, four against five, so a sheet that lists
        // sides reveals which plot it was opened for.
        SketchDocument doc;
        doc.plots.push_back(polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, "A"));
        doc.plots.push_back(polygon({{200, 0}, {300, 0}, {320, 60}, {250, 120}, {190, 60}}, "B"));
        editor().openDocument(std::move(doc));
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on. The
        // page changes after some event turns, hence the wait.
        ASSERT_TRUE(pumpUntil([&] { return editor().page == "editor"; }));
        editor().document.tool = "select";
        pumpTurns();
    }
    void select(const std::string& kind, int index) {
        // Writes the selection straight into the editor, with no tap on the canvas and no check of
        // the index. That lets a test select a plot number that does not exist. The refresh is
        // what makes the bar look at the new selection.
        editor().selection = EditorSelection{kind, index, -1};
        editor().refresh();
        pumpTurns();
    }
};

// Encodes a real white PNG in memory, so the width and height that a reader finds in it are the
// ones passed in.
std::vector<std::uint8_t> pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(SketchSelectionBar, ChipsRunTheirCommandsForTheSelectedPlot) {
    struct Case {
        const char* chip;
        const char* label;
        // Tells whether the command has taken effect. It is asked before the tap, where it must be
        // false, and again afterwards, so a state that was there from the start cannot pass for
        // the chip's work.
        std::function<bool(SelectionBarPage&)> done;
    };
    const Case cases[] = {
        {"hs-selection-modify", "Modify",
         [](SelectionBarPage& p) { return p.shown("hs-modify-sheet"); }},
        {"hs-selection-split", "ভাগ",
         [](SelectionBarPage& p) { return p.editor().document.tool == "split"; }},
        {"hs-selection-edge", "বাহু",
         [](SelectionBarPage& p) { return p.editor().document.tool == "edge"; }},
        {"hs-selection-autodim", "Auto Dim",
         [](SelectionBarPage& p) { return p.shown("hs-autodim-summary"); }},
        // The second plot has five sides: its fifth side row shows the sheet is for that plot.
        {"hs-selection-solve", "মাপে আঁকুন",
         [](SelectionBarPage& p) {
             // Side rows are numbered from 0, so "-4" is the fifth row. A four-sided plot ends at
             // "-3", and the check would fail if the sheet had opened for the first plot.
             return p.shown("hs-measure-sheet") && p.shown("hs-measure-side-4");
         }},
    };
    for (const Case& c : cases) {
        // A fresh page for each chip: an open sheet or a changed tool left by one case would
        // otherwise affect the next.
        SelectionBarPage page;
        page.openTwoPlots();
        // Index 1 is the second plot, and the title counts from one in Bengali digits, so it reads
        // "২".
        page.select("plot", 1);
        ASSERT_TRUE(page.shown("hs-selection-bar")) << c.chip;
        EXPECT_EQ(page.find<QLabel>("hs-selection-title")->text(), u("প্লট ২ নির্বাচিত"));
        auto* chip = page.find<SketchChipButton>(c.chip);
        ASSERT_NE(chip, nullptr) << c.chip;
        EXPECT_EQ(chip->toolTip(), u(c.label));
        EXPECT_FALSE(c.done(page)) << c.chip;
        tap(chip);
        EXPECT_TRUE(pumpUntil([&] { return c.done(page); })) << c.chip;
        // None of them drops the selected plot.
        ASSERT_TRUE(page.editor().selection.has_value()) << c.chip;
        EXPECT_EQ(page.editor().selection->index, 1) << c.chip;
    }
}

TEST(SketchSelectionBar, ShowsOnlyForAPlotInRangeAndOutsideThePlotTool) {
    // The set-up runs on a page with two plots, tool "select" and nothing selected yet. Valid
    // indexes are therefore 0 and 1, and index 2 is the first one out of range.
    struct Case {
        const char* what;
        std::function<void(SelectionBarPage&)> setUp;
        bool shown;
    };
    const Case cases[] = {
        {"plot selected", [](SelectionBarPage& p) { p.select("plot", 0); }, true},
        {"nothing selected", [](SelectionBarPage& p) { p.editor().refresh(); }, false},
        {"plot out of range", [](SelectionBarPage& p) { p.select("plot", 2); }, false},
        {"plot tool",
         [](SelectionBarPage& p) {
             // The tool is set on the document directly; the refresh inside select() then shows
             // the result of both changes.
             p.editor().document.tool = "plot";
             p.select("plot", 0);
         },
         false},
        {"split tool keeps it",
         [](SelectionBarPage& p) {
             // The plot is selected before the tool changes, since the point is that
             // setTool("split") keeps a selection that already exists.
             p.select("plot", 0);
             p.editor().setTool("split");
             pumpTurns();
         },
         true},
    };
    for (const Case& c : cases) {
        SelectionBarPage page;
        page.openTwoPlots();
        c.setUp(page);
        EXPECT_EQ(page.shown("hs-selection-bar"), c.shown) << c.what;
        // The "Shapes" button takes the bottom place whenever no panel does.
        EXPECT_EQ(page.shown("hs-shapes"), !c.shown) << c.what;
    }
}

TEST(SketchSelectionBar, OnlyTheMeasureChipIsHighlighted) {
    SelectionBarPage page;
    page.openTwoPlots();
    page.select("plot", 0);
    const std::pair<const char*, bool> chips[] = {{"hs-selection-modify", false},
                                                  {"hs-selection-split", false},
                                                  {"hs-selection-edge", false},
                                                  {"hs-selection-autodim", false},
                                                  {"hs-selection-solve", true}};
    for (const auto& [key, highlighted] : chips) {
        auto* chip = page.find<SketchChipButton>(key);
        ASSERT_NE(chip, nullptr) << key;
        EXPECT_EQ(chip->highlighted(), highlighted) << key;
        // The fill is read at once, with no wait for a glide, so the measure chip must already
        // have its highlight colour when the bar appears.
        EXPECT_EQ(chip->fill(), SketchChipButton::fillFor(highlighted)) << key;
    }
    // The loop compares chips with fillFor() itself and would accept any colour pair. These fixed
    // values pin the actual highlight colours.
    EXPECT_EQ(SketchChipButton::fillFor(true), QColor(0x10, 0x3D, 0x32));
    EXPECT_EQ(SketchChipButton::labelFor(true), QColor(Qt::white));
}

TEST(SketchChip, HighlightGlidesToItsNewColours) {
    quillmark::testing::ensureApp();
    int runs = 0;
    // The callback holds a reference to the counter, which is declared first and so outlives the
    // chip.
    SketchChipButton chip(
        u("ভাগ"), [&runs] { ++runs; }, u("chip"));
    EXPECT_EQ(chip.objectName(), u("chip"));
    EXPECT_FALSE(chip.highlighted());
    chip.setHighlighted(true);
    EXPECT_TRUE(chip.highlighted());
    // highlighted() changes at once, while the painted fill needs event turns to reach the new
    // colour. Both directions are waited for.
    ASSERT_TRUE(pumpUntil([&] { return chip.fill() == SketchChipButton::fillFor(true); }));
    chip.setHighlighted(false);
    ASSERT_TRUE(pumpUntil([&] { return chip.fill() == SketchChipButton::fillFor(false); }));
    chip.click();
    // One click gives one run, which also shows that neither change of highlight ran the command.
    EXPECT_EQ(runs, 1);
}

TEST(SketchChip, NarrowChipCutsItsLabelWithAnEllipsis) {
    quillmark::testing::ensureApp();
    SketchChipButton chip(u("মাপে আঁকুন"), {});
    // Shown before resizing, because Qt holds back the resize event of a hidden widget until it is
    // shown, and the label is fitted to the width the chip really has.
    chip.show();
    chip.resize(chip.sizeHint());
    EXPECT_EQ(chip.text(), u("মাপে আঁকুন"));
    // text() returns the label as cut for the current width. At 52 pixels it ends in U+2026, the
    // ellipsis character.
    chip.resize(52, chip.sizeHint().height());
    EXPECT_TRUE(chip.text().endsWith(QChar(0x2026))) << chip.text().toStdString();
    // The full label stays the chip's preferred size and its tooltip.
    EXPECT_GT(chip.sizeHint().width(), 52);
    EXPECT_EQ(chip.toolTip(), u("মাপে আঁকুন"));
}

TEST(SketchPhotoEntries, HeaderMenuOpensThePhotoSheet) {
    SelectionBarPage page;
    page.openTwoPlots();
    QAction* photo = page.state->headerMenu()->findChild<QAction*>("hs-header-photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->text(), u("কাগজের নকশার ছবি"));
    // It sits between "Print/Save" and the help entry.
    const auto actions = page.state->headerMenu()->actions();
    const auto at = actions.indexOf(photo);
    // indexOf() gives -1 for an absent action. These two bounds make the reads of the neighbours
    // at at - 1 and at + 1 valid.
    ASSERT_GT(at, 0);
    ASSERT_LT(at + 1, actions.size());
    EXPECT_EQ(actions[at - 1]->objectName(), u("hs-header-export"));
    EXPECT_EQ(actions[at + 1]->objectName(), u("hs-header-help"));
    EXPECT_FALSE(page.shown("hs-photo-sheet"));
    // Triggering the action runs its command without opening the menu on screen.
    photo->trigger();
    EXPECT_TRUE(pumpUntil([&] { return page.shown("hs-photo-sheet"); }));
}

TEST(SketchPhotoEntries, StartPagePhotoCardStartsADrawingOverThePickedPhoto) {
    SelectionBarPage page;
    int picks = 0;
    // Replaces the file picker with one that answers immediately, so no system dialog opens and
    // the test knows exactly which bytes arrive.
    page.editor().pickPhoto = [&picks] {
        ++picks;
        quillmark::storage::PickedFile file;
        file.name = "scan.png";
        file.bytes = pngBytes(120, 80);
        return quillmark::framework::readyFuture(
            std::optional<quillmark::storage::PickedFile>(file));
    };
    ASSERT_TRUE(page.shown("hs-start-photo"));
    tap(page.find("hs-start-photo"));
    // The underlay appears once the picked file has been processed, some event turns after the
    // tap. Its pixel width of 120 comes from the PNG made above, and the drawing starts with no
    // plots.
    ASSERT_TRUE(pumpUntil([&] { return page.editor().document.underlay.has_value(); }));
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(page.editor().page, "editor");
    EXPECT_EQ(page.editor().document.underlay->pixelW, 120);
    EXPECT_TRUE(page.editor().document.underlay->file.ends_with(".png"));
    EXPECT_TRUE(page.editor().document.plots.empty());
}
