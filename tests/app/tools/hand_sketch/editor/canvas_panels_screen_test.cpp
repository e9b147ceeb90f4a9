// The panels over the canvas on the offscreen editor page: the read-out under the hint while a
// plot is drawn, and the curve panel's label on a narrow window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/navigator.h"
#include "shell/seams/app_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tools/hand_sketch/editor/hand_sketch_screen.h"

using quillmark::fixedFolder;
using quillmark::HandSketchStore;
namespace framework = quillmark::framework;
using namespace quillmark::sketch;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::tap;
using quillmark::sketch_testing::u;

namespace {

// An editor page in a window of the given size, past its start screen and with a store under a
// temporary home. Tests read and change the document through `editor()` and send the mouse to the
// canvas, with event turns run in between so that the widgets catch up.
struct CanvasPage {
    quillmark::testing::TemporaryHome home;
    std::unique_ptr<KitWindow> window;
    // Borrowed from the screen, so it must not be used once the window is gone.
    HandSketchState* state = nullptr;

    explicit CanvasPage(QSize size) {
        window = std::make_unique<KitWindow>(size);
        auto* screen = window->place(
            new HandSketchScreen(nullptr, HandSketchStore(fixedFolder(home.path() + "/app"))),
            true);
        state = screen->sketchState();
        // The start screen has to be up before its button can be found; the tap on it then leads
        // to the editor.
        pumpTurns();
        tap(find("hs-start-new"));
    }
    ~CanvasPage() {
        // The window goes first, and the turns let its deferred work finish while the temporary
        // home still exists; members are destroyed only after this body.
        window.reset();
        pumpTurns();
    }
    SketchEditor& editor() { return state->editor(); }
    template <class W = QWidget>
    W* find(const QString& key) const {
        // Searches the whole window by key and gives null when nothing matches, so tests check the
        // result before using it. It keeps no pointer, as panels may be rebuilt between calls.
        return findByKey<W>(window->window.get(), key);
    }
    QWidget* canvas() const { return find("hs-canvas"); }
    // The canvas position of a drawing point.
    QPoint screenOf(double x, double y) {
        const auto& doc = editor().document;
        // With zoom 2 and pan (10, 10), the drawing point (40, 0) lies at (90, 10). Zoom and pan
        // are read on each call, so ask again after the view has changed.
        return QPointF(x * doc.zoom + doc.panX, y * doc.zoom + doc.panY).toPoint();
    }
    void click(QPoint at) {
        QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns();
    }
};

}  // namespace

TEST(SketchCanvasPanelsScreen, ReadoutPillStandsSixPixelsBelowTheHint) {
    CanvasPage page(QSize(480, 900));
    tap(page.find("hs-tool-plot"));
    ASSERT_EQ(page.editor().document.tool, "plot");
    page.click(page.screenOf(0, 0));
    ASSERT_EQ(page.editor().document.draft.size(), 1u);
    // A move without a click: the draft keeps its one corner, and the read-out gives the distance
    // from there to the pointer. 40 drawing units read as 40.00 feet.
    QTest::mouseMove(page.canvas(), page.screenOf(40, 0));
    pumpTurns();
    auto* hint = page.find<QLabel>("hs-hint");
    auto* hud = page.find<QLabel>("hs-hud");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hint->isVisible());
    ASSERT_TRUE(hud->isVisible());
    EXPECT_TRUE(hud->text().startsWith(u("দূরত্ব 40.00 feet"))) << hud->text().toStdString();
    EXPECT_EQ(hud->x(), 10);
    // y + height is the first row below the hint, so the difference is the number of free pixel
    // rows. It only means something if both labels share a parent, since `y()` is relative to
    // that.
    EXPECT_EQ(hud->y() - (hint->y() + hint->height()), 6);
}

TEST(SketchCanvasPanelsScreen, CurvePanelLabelStaysOnOneLineCutWithAnEllipsis) {
    struct Case {
        int width;
        bool cut;
    };
    // The same panel on a wide and a narrow window, each on a fresh page: at 480 the label fits
    // whole, at 250 it has to give way.
    for (const Case c : {Case{480, false}, Case{250, true}}) {
        CanvasPage page(QSize(c.width, 900));
        auto& doc = page.editor().document;
        doc.plots.push_back(SketchPlot::make(
            "P", {SketchVertex::make(-60, -50), SketchVertex::make(60, -50),
                  SketchVertex::make(60, 50), SketchVertex::make(-60, 50)}));
        // The plot was put into the document directly, so the editor has to be told before the
        // tools and the canvas take notice of it.
        page.editor().refresh();
        pumpTurns();
        ASSERT_NE(page.find("hs-tool-curve"), nullptr);
        tap(page.find("hs-tool-curve"));
        ASSERT_EQ(doc.tool, "curve") << c.width;
        // The middle of the top side, which runs from (-60, -50) to (60, -50), far from both
        // corners, so the click picks a side to bend.
        page.click(page.screenOf(0, -50));
        ASSERT_TRUE(page.editor().curveEdit.has_value()) << c.width;
        auto* value = page.find<QPushButton>("hs-curve-value");
        const QWidget* panel = page.find("hs-curve-panel");
        ASSERT_NE(value, nullptr) << c.width;
        ASSERT_NE(panel, nullptr) << c.width;
        // The label that names the bend, however much of it is shown.
        const QString whole = u("ভেতরে / বাইরে বাঁক");
        // Found by its first five characters, since the cut text no longer equals the whole one.
        // The cut must therefore leave at least that much standing.
        QLabel* label = nullptr;
        for (auto* candidate : panel->findChildren<QLabel*>())
            if (candidate->text().startsWith(whole.left(5))) label = candidate;
        ASSERT_NE(label, nullptr) << c.width;
        EXPECT_EQ(label->text().endsWith(QChar(0x2026)), c.cut) << c.width;
        EXPECT_EQ(label->text() == whole, !c.cut) << c.width;
        // A break could come from either character, so both are ruled out.
        EXPECT_FALSE(label->text().contains(QChar::LineSeparator));
        EXPECT_FALSE(label->text().contains(QLatin1Char('\n')));
        EXPECT_EQ(label->toolTip(), whole);
        // The value chip beside it keeps its whole text in view.
        EXPECT_EQ(value->text(), u("০.০০ drawing unit"));
        // The chip's right edge in the panel's coordinates: a label that refused to shrink would
        // push it past the panel's width.
        EXPECT_LE(value->mapTo(panel, QPoint(value->width(), 0)).x(), panel->width()) << c.width;
        EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text()))
            << c.width;
    }
}

TEST(SketchCanvasPanelsScreen, CurveSliderIsPaintedViolet) {
    CanvasPage page(QSize(480, 900));
    auto& doc = page.editor().document;
    doc.plots.push_back(SketchPlot::make(
        "P", {SketchVertex::make(-60, -50), SketchVertex::make(60, -50), SketchVertex::make(60, 50),
              SketchVertex::make(-60, 50)}));
    page.editor().refresh();
    pumpTurns();
    tap(page.find("hs-tool-curve"));
    page.click(page.screenOf(0, -50));
    ASSERT_TRUE(page.editor().curveEdit.has_value());
    auto* slider = page.find("hs-curve-slider");
    ASSERT_NE(slider, nullptr);
    // Bent far inwards, the filled stretch of the groove runs over most of its width.
    page.editor().setCurveBend(100);
    pumpTurns();
    const QImage image = slider->grab().toImage();
    // Columns in which the groove shows violet, and pixels of any blue.
    int violet = 0, blue = 0;
    for (int x = 0; x < image.width(); ++x) {
        // Columns are counted, not pixels, so the thickness of the groove and the size of the
        // handle have little weight in the result.
        bool seen = false;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Greys, white and near-black have no meaningful hue, so they are passed over before
            // the hue is read. Saturation and value run from 0 to 255.
            if (c.saturation() < 80 || c.value() < 80) continue;
            const int hue = c.hslHue();
            if (hue >= 250 && hue <= 290) seen = true;
            if (hue >= 190 && hue < 240) ++blue;
        }
        violet += seen ? 1 : 0;
    }
    // Compared with the image's own width, which can differ from the widget's on a scaled display.
    EXPECT_GT(violet, image.width() / 2);
    EXPECT_EQ(blue, 0);
}

TEST(SketchCanvasPanelsScreen, TwoLineHintPillIsRoundAtBothEnds) {
    CanvasPage page(QSize(480, 900));
    tap(page.find("hs-tool-select"));
    auto* hint = page.find<QLabel>("hs-hint");
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->text().contains(QChar::LineSeparator)) << "the select hint takes two lines";
    const QImage pill = hint->grab().toImage();
    const int h = pill.height();
    // Needed for the corner check below to hold. At height 36 the radius is 18, and a point 5 in
    // from both edges is 13 * 1.414 = 18.4 from the arc's centre, just outside. On a much lower
    // pill the same point would fall inside.
    ASSERT_GT(h, 36);
    // Round ends: a point 5 px in from a corner lies outside a pill whose corner radius is half
    // its height, so it is not painted like the inside at the middle of each end.
    const QColor inside = pill.pixelColor(3, h / 2);
    // width - 4 mirrors x = 3 on the left, as width - 6 mirrors 5 for the corners below.
    EXPECT_EQ(pill.pixelColor(pill.width() - 4, h / 2), inside);
    for (const QPoint corner : {QPoint(5, 5), QPoint(pill.width() - 6, 5), QPoint(5, h - 6),
                                QPoint(pill.width() - 6, h - 6)})
        EXPECT_NE(pill.pixelColor(corner), inside) << corner.x() << "," << corner.y();
}
