// The editing panels on the tool's screen (offscreen window): the point entry bar while corners
// are drawn, the "Shapes" button and its sheet, and the curve panel of a side being bent.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/navigator.h"
#include "shell/seams/app_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/hand_sketch/editor/hand_sketch_screen.h"
#include "tools/hand_sketch/editor/sketch_canvas_view.h"

using namespace quillmark::sketch;
using quillmark::framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

// Puts a HandSketchScreen in a kit window, with its store in a temporary folder, and keeps the
// screen's state so a test can compare what the widgets show with what the editor holds. `state`
// is a borrowed pointer and is valid only while the window lives.
struct EditScreenPage {
    quillmark::testing::TemporaryHome home;
    std::unique_ptr<KitWindow> window;
    HandSketchState* state = nullptr;

    EditScreenPage() {
        window = std::make_unique<KitWindow>(QSize(480, 900));
        auto* screen = window->place(
            new HandSketchScreen(
                nullptr, quillmark::HandSketchStore(quillmark::fixedFolder(home.path() + "/app"))),
            true);
        state = screen->sketchState();
        pumpTurns();
    }
    // The window goes first and the turns are pumped here because members are destroyed only after
    // this body, so work left over from the teardown still finds `home` in place.
    ~EditScreenPage() {
        window.reset();
        pumpTurns();
    }
    SketchEditor& editor() { return state->editor(); }
    QWidget* find(const char* key) const {
        return findByKey<QWidget>(window->window.get(), QString::fromUtf8(key));
    }
    // Visible and not on its way out.
    bool shown(const char* key) const {
        // Looks at every widget with the key, so a hidden one does not mask a visible one with the
        // same key.
        for (auto* w : window->window->findChildren<QWidget*>(QString::fromUtf8(key)))
            if (w->isVisible()) return true;
        return false;
    }
    // The position is in the canvas's own pixels, and the press and release go straight to the
    // canvas.
    void click(QPoint at) {
        QTest::mouseClick(state->canvas(), Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns();
    }
};

}  // namespace

TEST(SketchEditScreen, PointEntryBarAndShapesButton) {
    EditScreenPage page;
    tap(page.find("hs-start-new"));
    ASSERT_EQ(page.editor().page, "editor");
    ASSERT_EQ(page.editor().document.tool, "plot");
    EXPECT_TRUE(page.shown("hs-shapes"));

    // The two corners are about 122 px apart, so the second extends the draft and does not close
    // it.
    page.click({100, 100});
    page.click({220, 120});
    EXPECT_TRUE(page.shown("hs-point-entry-bar"));
    EXPECT_FALSE(page.shown("hs-shapes"));
    tap(page.find("hs-draft-cancel"));
    pumpTurns();
    EXPECT_TRUE(page.editor().document.draft.empty());
    EXPECT_FALSE(page.shown("hs-point-entry-bar"));

    tap(page.find("hs-shapes"));
    ASSERT_TRUE(pumpUntil([&] { return page.shown("hs-shape-ok"); }));
    tap(page.find("hs-shape-ok"));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().document.plots.size() == 1; }));
    pumpTurns();
    EXPECT_EQ(page.editor().document.tool, "select");
    EXPECT_TRUE(page.shown("hs-selection-bar"));
    EXPECT_FALSE(page.shown("hs-shapes"));
}

TEST(SketchEditScreen, CurvePanelFollowsTheEdit) {
    EditScreenPage page;
    SketchDocument doc;
    doc.plots.push_back(
        SketchPlot::make("P", {SketchVertex::make(100, 100), SketchVertex::make(300, 100),
                               SketchVertex::make(300, 300), SketchVertex::make(100, 300)}));
    page.editor().openDocument(std::move(doc));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().page == "editor"; }));
    pumpTurns();
    // With zoom 1 and no pan, canvas pixels equal drawing units, so the click at (200, 100) hits
    // the middle of the side from (100, 100) to (300, 100). Set after the pumped turns, so the
    // view chosen on opening does not replace it.
    page.editor().document.zoom = 1;
    page.editor().document.panX = 0;
    page.editor().document.panY = 0;
    page.editor().setTool("curve");
    page.click({200, 100});
    ASSERT_TRUE(page.editor().curveEdit.has_value());
    EXPECT_TRUE(page.shown("hs-curve-panel"));
    auto* value =
        findByKey<QPushButton>(page.window->window.get(), QStringLiteral("hs-curve-value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text().toStdString(), "০.০০ drawing unit");
    page.editor().setCurveBend(-20);
    // Reads the same button again: the panel has to update its text in place, since a rebuilt
    // button would leave this pointer dangling.
    EXPECT_EQ(value->text().toStdString(), "-২০.০০ drawing unit");
    tap(page.find("hs-curve-ok"));
    pumpTurns();
    EXPECT_FALSE(page.editor().curveEdit.has_value());
    EXPECT_FALSE(page.shown("hs-curve-panel"));
    // Bending and confirming together make one undo entry.
    EXPECT_EQ(page.editor().undoStack.size(), 1u);
}
