// The tool bar on the offscreen editor page: its buttons switch tools and follow the editor's
// state, the new plot step, the marking sheet, and the object menu reached from the layers list
// with a deletion that is one undo entry.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "framework/navigator.h"
#include "shell/seams/app_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tools/hand_sketch/editor/hand_sketch_screen.h"
#include "tools/hand_sketch/editor/sketch_tool_bar.h"

using quillmark::fixedFolder;
using quillmark::HandSketchStore;
namespace framework = quillmark::framework;
using namespace quillmark::sketch;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

using quillmark::sketch_testing::at;
using quillmark::sketch_testing::u;

// Page fixture for the tests here: it shows the real screen in an offscreen window and moves on to
// the editor page, so a test taps widgets by their keys and reads the result from the editor. The
// temporary home is declared before the window because the store keeps its files there and must
// not outlive it.
struct ToolBarScreenPage {
    quillmark::testing::TemporaryHome home;
    std::unique_ptr<KitWindow> window;
    // Borrowed from the screen, so it is valid only as long as the window lives.
    HandSketchState* state = nullptr;

    // Leaves the editor page open on a new sketch. The turns pumped before the tap let the work
    // queued by placing the screen run first, since the start button has to exist by then.
    ToolBarScreenPage() {
        window = std::make_unique<KitWindow>(QSize(480, 900));
        auto* screen = window->place(
            new HandSketchScreen(nullptr, HandSketchStore(fixedFolder(home.path() + "/app"))),
            true);
        state = screen->sketchState();
        pumpTurns();
        tap(find("hs-start-new"));
    }
    ~ToolBarScreenPage() {
        // Members are destroyed after this body, so closing the window here and pumping the queue
        // lets deferred deletions run while the temporary folder still exists.
        window.reset();
        pumpTurns();
    }
    SketchEditor& editor() { return state->editor(); }
    // Searches the whole window, sheets included, and gives null for an absent key. Several tests
    // rely on that to show that a button is not there.
    template <class W = QWidget>
    W* find(const QString& key) const {
        return findByKey<W>(window->window.get(), key);
    }
    QWidget* tool(const char* id) const { return find(u("hs-tool-") + u(id)); }
    // A missing button counts as not active, so a false answer alone does not prove that the
    // button exists.
    bool active(const char* id) const { return tool(id) && tool(id)->property("active").toBool(); }
    // Gives an empty string when there is no title or it is hidden, which lets a test wait for a
    // sheet simply by comparing titles.
    QString sheetTitle() const {
        auto* title = find<QLabel>("hs-sheet-title");
        return title && title->isVisible() ? title->text() : QString();
    }
    // The flag turns false first; the extra turns let the rest of the closing finish before the
    // test looks at the page again.
    void closeSheet() {
        tap(find("hs-sheet-close"));
        pumpUntil([&] { return !editor().sheetOpen; });
        pumpTurns();
    }
};

}  // namespace

TEST(SketchToolBarScreen, ToolButtonsSwitchTheToolAndOnlyTheCurrentOneIsHighlighted) {
    ToolBarScreenPage page;
    ASSERT_NE(page.find("hs-toolbar"), nullptr);
    // 62 for the buttons, and a line of its own for the scroll bar when they are wider than
    // the window, so that it never covers their labels.
    auto* strip = page.find("hs-toolbar")->findChild<QScrollArea*>();
    ASSERT_NE(strip, nullptr);
    QScrollBar* scroller = strip->horizontalScrollBar();
    // A scroll bar maximum of 0 means that all buttons fit into the 480 pixel wide window, and
    // then exactly 62 is expected.
    EXPECT_EQ(page.find("hs-toolbar")->height(),
              62 + (scroller->maximum() > 0 ? scroller->sizeHint().height() : 0));
    struct Case {
        const char* button;
        const char* tool;
    };
    const Case cases[] = {{"pan", "pan"}, {"line", "line"}, {"select", "select"}, {"plot", "plot"}};
    for (const auto& c : cases) {
        tap(page.tool(c.button));
        EXPECT_EQ(page.editor().document.tool, c.tool) << c.button;
        // One side of the comparison is made a std::string so that the texts are compared; two
        // plain char pointers would compare addresses.
        for (const char* other : {"select", "pan", "plot", "line", "points"})
            EXPECT_EQ(page.active(other), std::string(other) == c.tool) << c.button << other;
    }
    // The point tool opens its menu each time it is chosen.
    tap(page.tool("points"));
    // The sheet opens after the tap has returned, so the test waits for the flag and then lets the
    // page settle before it reads the title.
    ASSERT_TRUE(pumpUntil([&] { return page.editor().sheetOpen; }));
    pumpTurns();
    EXPECT_EQ(page.sheetTitle(), u("পয়েন্ট নিয়ন্ত্রণ"));
    tap(page.find(u("hs-menu-পয়েন্ট যোগ করুন")));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().pointMode == "add"; }));
    EXPECT_TRUE(page.active("points"));
}

// The corners are pushed straight into the document, past the editor, so the bar learns of them
// only through the refresh calls. Two corners must not bring the button, and the third must.
TEST(SketchToolBarScreen, FinishShowsFromTheThirdDraftCornerUntilTheToolChanges) {
    ToolBarScreenPage page;
    auto& doc = page.editor().document;
    ASSERT_EQ(doc.tool, "plot");
    for (int i = 0; i < 2; ++i) doc.draft.push_back(at(i * 40, 0));
    page.editor().refresh();
    EXPECT_EQ(page.tool("finish"), nullptr);
    // Completes the triangle (0, 0), (40, 0), (40, 40), which the finish button then turns into
    // the one plot expected below.
    doc.draft.push_back(at(40, 40));
    page.editor().refresh();
    ASSERT_NE(page.tool("finish"), nullptr);
    tap(page.tool("finish"));
    pumpTurns();
    EXPECT_EQ(doc.plots.size(), 1u);
    EXPECT_TRUE(doc.draft.empty());
    EXPECT_EQ(page.tool("finish"), nullptr);
    tap(page.tool("plot"));  // finishing went back to selecting
    // These corners, (100, 0), (140, 30) and (180, 60), lie on one straight line: the button goes
    // by the number of corners and not by the area they enclose.
    for (int i = 0; i < 3; ++i) doc.draft.push_back(at(100 + i * 40, i * 30));
    page.editor().refresh();
    ASSERT_NE(page.tool("finish"), nullptr);
    tap(page.tool("pan"));
    EXPECT_EQ(page.tool("finish"), nullptr);
}

TEST(SketchToolBarScreen, NewPlotStepStartsThePlotTool) {
    ToolBarScreenPage page;
    // The editor starts on the plot tool, so another tool is chosen first; otherwise the wait
    // below would succeed without the step having done anything.
    tap(page.tool("line"));
    tap(page.find("hs-step-new"));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().document.tool == "plot"; }));
    EXPECT_TRUE(page.active("plot"));
    EXPECT_EQ(page.window->messageText(), u("নতুন প্লট: প্রথম পয়েন্ট দিন"));
}

TEST(SketchToolBarScreen, MarksButtonOpensTheMarkingSheetAndStaysLitForTheMarkTool) {
    ToolBarScreenPage page;
    EXPECT_NE(page.find("hs-toolbar-divider"), nullptr);
    tap(page.tool("marks"));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().sheetOpen; }));
    pumpTurns();
    EXPECT_EQ(page.sheetTitle(), u("মার্কিং"));
    // Choosing a kind sets the tool named "mark", while the button that stays lit has the id
    // "marks". The kind itself is held apart from the tool, in the editor's markKind.
    tap(page.find("hs-mark-well"));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().document.tool == "mark"; }));
    pumpTurns();
    EXPECT_EQ(page.editor().markKind, "well");
    EXPECT_TRUE(page.active("marks"));
    EXPECT_FALSE(page.active("plot"));
}

// The way to the deletion leads through three sheets: the layers list, the object menu and the
// question. Each of them appears some time after the tap that asks for it, so each tap is followed
// by a wait.
TEST(SketchToolBarScreen, LayersRowOpensTheObjectMenuWhoseDeleteIsOneUndoEntry) {
    ToolBarScreenPage page;
    auto& doc = page.editor().document;
    // Put in directly and not through a command, so the undo stack is still empty and the single
    // entry counted at the end comes from the deletion.
    doc.plots.push_back(SketchPlot::make(
        "P", {SketchVertex::make(0, 0), SketchVertex::make(40, 0), SketchVertex::make(40, 40)}));
    page.editor().refresh();
    tap(page.tool("layers"));
    ASSERT_TRUE(pumpUntil([&] { return page.find("hs-object-plot-0") != nullptr; }));
    tap(page.find("hs-object-plot-0"));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("প্লট"); }));
    tap(page.find(u("hs-menu-মুছুন")));
    ASSERT_TRUE(pumpUntil([&] { return page.find("hs-confirm-ok") != nullptr; }));
    tap(page.find("hs-confirm-ok"));
    ASSERT_TRUE(pumpUntil([&] { return doc.plots.empty(); }));
    EXPECT_EQ(page.editor().undoStack.size(), 1u);
    EXPECT_TRUE(page.find("hs-undo")->isEnabled());
}

TEST(SketchToolBarScreen, LongPressOnAPlotOpensItsMenu) {
    ToolBarScreenPage page;
    auto& doc = page.editor().document;
    doc.plots.push_back(
        SketchPlot::make("P", {SketchVertex::make(0, 0), SketchVertex::make(200, 0),
                               SketchVertex::make(200, 200), SketchVertex::make(0, 200)}));
    tap(page.tool("select"));
    // With zoom 1 and both pans at 40, a canvas pixel is a document coordinate plus 40. The press
    // at (140, 140) therefore falls on (100, 100), the middle of the plot.
    doc.zoom = 1;
    doc.panX = 40;
    doc.panY = 40;
    page.editor().refresh();
    QWidget* canvas = page.find("hs-canvas");
    ASSERT_NE(canvas, nullptr);
    // The button stays down during the wait, because it is the hold that opens the menu. Releasing
    // first would make this an ordinary click.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(140, 140));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("প্লট"); }, 3000));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(140, 140));
    // The last number is a side index, and -1 means that the plot as a whole is selected.
    EXPECT_EQ(page.editor().selection, (EditorSelection{"plot", 0, -1}));
    EXPECT_NE(page.find(u("hs-menu-কোণার নাম")), nullptr);
    page.closeSheet();
    EXPECT_EQ(page.editor().selection, (EditorSelection{"plot", 0, -1}));
    EXPECT_EQ(doc.plots.size(), 1u);
}

TEST(SketchToolBarScreen, HatchToolTapInsideAPlotOpensItsHatchSheet) {
    ToolBarScreenPage page;
    auto& doc = page.editor().document;
    doc.plots.push_back(
        SketchPlot::make("P", {SketchVertex::make(0, 0), SketchVertex::make(200, 0),
                               SketchVertex::make(200, 200), SketchVertex::make(0, 200)}));
    tap(page.tool("hatch"));
    EXPECT_TRUE(page.active("hatch"));
    doc.zoom = 1;
    doc.panX = 40;
    doc.panY = 40;
    page.editor().refresh();
    // The click lands on (100, 100) in the document, well inside the plot, by the same shift of 40
    // as in the long press test.
    QTest::mouseClick(page.find("hs-canvas"), Qt::LeftButton, Qt::NoModifier, QPoint(140, 140));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("প্লট হ্যাচ"); }, 3000));
    tap(page.find("hs-hatch-preset-bari"));
    tap(page.find("hs-hatch-ok"));
    ASSERT_TRUE(pumpUntil([&] { return !page.editor().sheetOpen; }));
    pumpTurns();
    ASSERT_TRUE(doc.plots[0].hatch.has_value());
    EXPECT_EQ(doc.plots[0].hatch->preset, "bari");
    // Showing the sheet, choosing the preset and accepting it add up to a single undo entry.
    EXPECT_EQ(page.editor().undoStack.size(), 1u);
}

// A tap acts where the pointer is let go: a press a few pixels outside the plot released inside
// it is a tap inside, and the other way round a tap outside.
TEST(SketchToolBarScreen, HatchToolTapActsWhereThePointerIsReleased) {
    struct Case {
        int pressX, releaseX;
        bool opensSheet;
    };
    // The plot's left side lies at x = 40 on the canvas; both taps stay within 6 px.
    for (const Case& c : {Case{38, 42, true}, Case{42, 38, false}}) {
        SCOPED_TRACE(c.pressX);
        // A fresh page for each case keeps the message and the sheet of the first tap out of the
        // second.
        ToolBarScreenPage page;
        auto& doc = page.editor().document;
        doc.plots.push_back(
            SketchPlot::make("P", {SketchVertex::make(0, 0), SketchVertex::make(200, 0),
                                   SketchVertex::make(200, 200), SketchVertex::make(0, 200)}));
        tap(page.tool("hatch"));
        doc.zoom = 1;
        doc.panX = 40;
        doc.panY = 40;
        page.editor().refresh();
        QWidget* canvas = page.find("hs-canvas");
        ASSERT_NE(canvas, nullptr);
        // At zoom 1 the canvas x of 38 is -2 in the document and 42 is 2, so the two ends of the
        // tap lie on opposite sides of the plot's left edge at 0.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(c.pressX, 140));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(c.releaseX, 140));
        pumpTurns();
        if (c.opensSheet) {
            ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("প্লট হ্যাচ"); }, 3000));
            EXPECT_NE(page.window->messageText(), u("প্লটের ভেতরে ট্যাপ করুন"));
            page.closeSheet();
        } else {
            EXPECT_FALSE(page.editor().sheetOpen);
            EXPECT_EQ(page.window->messageText(), u("প্লটের ভেতরে ট্যাপ করুন"));
        }
        // True for both cases: the tap outside opened nothing, and the sheet that did open was
        // closed without being accepted.
        EXPECT_FALSE(doc.plots[0].hatch.has_value());
    }
}

// The explanation at the top of the Auto Dimension sheet stands at one and a half times the
// type's own line spacing, like the sheets' other grey notes.
TEST(SketchToolBarScreen, AutoDimensionExplanationHasOneAndAHalfLineSpacing) {
    ToolBarScreenPage page;
    page.editor().document.plots.push_back(
        SketchPlot::make("P", {SketchVertex::make(0, 0), SketchVertex::make(200, 0),
                               SketchVertex::make(200, 200), SketchVertex::make(0, 200)}));
    page.editor().refresh();
    tap(page.tool("autodim"));
    ASSERT_TRUE(pumpUntil([&] { return page.sheetTitle() == u("Auto Dimension"); }, 3000));
    QLabel* intro = nullptr;
    // The label is recognised by a piece of its text. Hidden labels are passed over, so that a
    // leftover of another page or sheet cannot be measured instead.
    for (auto* label : page.window->window->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(u("preview দেখুন"))) intro = label;
    ASSERT_NE(intro, nullptr);
    // The same words and marks at the font's own spacing, at a width that wraps them.
    QLabel plain;
    plain.setFont(intro->font());
    plain.setWordWrap(true);
    plain.setTextFormat(Qt::RichText);
    // text() returns a copy, so the shown label keeps its spacing. The pattern stops at a
    // semicolon or a double quote, which leaves the rest of the style attribute intact.
    plain.setText(
        intro->text().remove(QRegularExpression(QStringLiteral("line-height:[^;\"]*;?"))));
    for (int width : {200, 320}) {
        // Both labels wrap the same words at the same width, so the ratio of heights is close to
        // the ratio of line spacings: four lines of 16 pixels give 64, and at one and a half 96,
        // which is 1.5. The limits allow a tenth either way.
        const double ratio =
            static_cast<double>(intro->heightForWidth(width)) / plain.heightForWidth(width);
        EXPECT_GT(ratio, 1.35) << width;
        EXPECT_LT(ratio, 1.65) << width;
    }
    EXPECT_TRUE(intro->text().contains(u("#2563EB")));
}
