// The canvas on the screen, driven by synthesized mouse and touch events: a tap places a corner,
// a drag moves one with a single undo entry, a press beyond 8 pixels pans, the hand tool and the
// secondary buttons pan, the curve tool bends a side, a long press on a picked diagonal deletes
// it, pinches zoom within their limits, the wheel does nothing; and the toolbar actions.
#include "tools/land_measurement/lm_canvas.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "lm_screen_fixture.h"

using namespace quillmark;
using namespace quillmark::landmeasure;
using namespace quillmark::landmeasure::testing;

namespace {

void press(QWidget* canvas, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(canvas, button, Qt::NoModifier, at.toPoint());
}
void moveTo(QWidget* canvas, QPointF at) {
    QTest::mouseMove(canvas, at.toPoint());
}
void release(QWidget* canvas, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(canvas, button, Qt::NoModifier, at.toPoint());
}

QToolButton* toolButton(const LandScreenPage& page, const char* key) {
    return page.find<QToolButton>(QString::fromLatin1(key));
}

}  // namespace

TEST(LandCanvas, ATapPlacesACornerAtTheDrawingPoint) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    s.zoomBy(2);  // the corner lands where the tap is, in drawing units
    const QPointF at(150, 120);
    press(page.canvas(), at);
    release(page.canvas(), at);
    pumpTurns();
    ASSERT_EQ(s.document().points.size(), 1u);
    const QPointF w = s.toWorld(at);
    EXPECT_NEAR(s.document().points[0].x, w.x(), 1e-9);
    EXPECT_NEAR(s.document().points[0].y, w.y(), 1e-9);
    EXPECT_EQ(s.undoStack().size(), 1u);
    EXPECT_EQ(s.gesture(), CanvasGesture::none);
}

TEST(LandCanvas, APressMovedMoreThanEightPixelsPansInsteadOfTapping) {
    struct Case {
        double dx;
        bool tap;
    };
    for (const Case c : {Case{8, true}, Case{9, false}}) {
        LandScreenPage page(false);
        LandMeasureState& s = *page.state;
        const QPointF start(100, 100);
        press(page.canvas(), start);
        moveTo(page.canvas(), start + QPointF(c.dx, 0));
        release(page.canvas(), start + QPointF(c.dx, 0));
        pumpTurns();
        EXPECT_EQ(s.document().points.size(), c.tap ? 1u : 0u) << c.dx;
        // The pan takes the whole distance since the press.
        EXPECT_EQ(s.pan(), c.tap ? QPointF() : QPointF(c.dx, 0)) << c.dx;
    }
}

TEST(LandCanvas, HandToolAndSecondaryButtonsPanWithoutPlacing) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    s.toggleHandTool();
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>("হ্যান্ড টুল অন।"));
    press(page.canvas(), {100, 100});
    release(page.canvas(), {100, 100});
    EXPECT_TRUE(s.document().points.empty());
    s.toggleHandTool();
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>("হ্যান্ড টুল অফ।"));

    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        const QPointF before = s.pan();
        press(page.canvas(), {100, 100}, button);
        moveTo(page.canvas(), {103, 102});
        moveTo(page.canvas(), {110, 105});
        release(page.canvas(), {110, 105}, button);
        EXPECT_EQ(s.pan() - before, QPointF(10, 5));
        EXPECT_TRUE(s.document().points.empty());
    }
}

TEST(LandCanvas, ADragMovesACornerWithOneUndoEntryAndSavesOnRelease) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    page.setCorners({{100, 100}, {200, 100}, {150, 200}});
    s.selectTool(LandTool::move);
    pumpTurns();
    const std::size_t depth = s.undoStack().size();
    const std::string before = landMeasureText(s.document());
    s.autosave().schedule();  // settles the pending debounce of the set-up edits
    ASSERT_FALSE(s.autosave().debouncing());

    press(page.canvas(), {103, 98});
    EXPECT_EQ(s.gesture(), CanvasGesture::dragPoint);
    EXPECT_EQ(s.dragIndex(), 0);
    moveTo(page.canvas(), {120, 110});
    moveTo(page.canvas(), {140, 130});
    EXPECT_FALSE(s.autosave().debouncing());  // moves only repaint
    release(page.canvas(), {140, 130});
    pumpTurns();
    EXPECT_EQ(s.document().points[0], (LandPoint{140, 130}));
    EXPECT_EQ(s.undoStack().size(), depth + 1);
    EXPECT_EQ(s.undoStack().back(), before);
    EXPECT_EQ(s.dragIndex(), -1);
    EXPECT_TRUE(s.autosave().debouncing());

    // A press away from every corner pans.
    press(page.canvas(), {300, 300});
    EXPECT_EQ(s.gesture(), CanvasGesture::pan);
    release(page.canvas(), {300, 300});
}

TEST(LandCanvas, TheCurveToolBendsASideAndDropsAFlatBend) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    page.setCorners({{100, 100}, {300, 100}, {200, 250}});
    s.selectTool(LandTool::curve);

    // Press and release on a straight side without moving: one undo entry, still straight.
    const std::size_t depth = s.undoStack().size();
    press(page.canvas(), {200, 102});
    EXPECT_EQ(s.gesture(), CanvasGesture::dragCurve);
    release(page.canvas(), {200, 102});
    EXPECT_EQ(s.undoStack().size(), depth + 1);
    EXPECT_TRUE(s.document().curves.empty());

    // A drag bends it; the apex follows the pointer.
    press(page.canvas(), {200, 102});
    moveTo(page.canvas(), {200, 80});
    release(page.canvas(), {200, 80});
    ASSERT_EQ(s.document().curves.count(0), 1u);
    EXPECT_DOUBLE_EQ(s.document().curves.at(0).sagitta, -20);
    EXPECT_DOUBLE_EQ(s.document().curves.at(0).t, 0.5);

    // Pressing the curved side straightens it at once.
    press(page.canvas(), {200, 80});
    EXPECT_EQ(s.gesture(), CanvasGesture::none);
    EXPECT_TRUE(s.document().curves.empty());
    release(page.canvas(), {200, 80});
}

TEST(LandCanvas, ALongPressOnAPickedDiagonalDeletesIt) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    page.edit([](LandMeasureDocument& d) -> std::optional<std::string> {
        d.points = {{50, 50}, {250, 50}, {250, 250}, {50, 250}};
        d.phase = LandPhase::input;
        d.strategy = LandStrategy::diagonal;
        d.entry = LandDiagonalEntry::manual;
        d.manualIds = {"diag_0_2"};
        d.inputs.set("diag_0_2", 282.0);
        return std::nullopt;
    });
    const QPointF onDiagonal(150, 150);

    // Released before the long press: nothing at all.
    const std::size_t depth = s.undoStack().size();
    press(page.canvas(), onDiagonal);
    EXPECT_EQ(s.gesture(), CanvasGesture::pressDiagonal);
    EXPECT_EQ(s.pressedDiagonal(), std::optional<std::string>("diag_0_2"));
    const auto timer = s.longPressTimer();
    EXPECT_TRUE(s.isTimerActive(timer));
    release(page.canvas(), onDiagonal);
    EXPECT_FALSE(s.isTimerActive(timer));
    EXPECT_EQ(s.document().manualIds, std::vector<std::string>{"diag_0_2"});
    EXPECT_EQ(s.undoStack().size(), depth);

    // Moved more than 9 pixels: a pan, the timer is cancelled.
    press(page.canvas(), onDiagonal);
    moveTo(page.canvas(), onDiagonal + QPointF(10, 0));
    EXPECT_EQ(s.gesture(), CanvasGesture::pan);
    EXPECT_FALSE(s.isTimerActive(s.longPressTimer()));
    EXPECT_FALSE(s.pressedDiagonal());
    release(page.canvas(), onDiagonal + QPointF(10, 0));
    EXPECT_EQ(s.document().manualIds.size(), 1u);
    s.resetView();

    // Held until the timer fires: one undo step removes the diagonal and its measurement.
    press(page.canvas(), onDiagonal);
    s.longPressFired();
    pumpTurns();
    EXPECT_TRUE(s.document().manualIds.empty());
    EXPECT_FALSE(s.document().inputs.contains("diag_0_2"));
    EXPECT_EQ(s.undoStack().size(), depth + 1);
    EXPECT_EQ(s.gesture(), CanvasGesture::none);
    EXPECT_TRUE(s.statusMessage().has_value());
    release(page.canvas(), onDiagonal);
    EXPECT_TRUE(s.document().manualIds.empty());
}

TEST(LandCanvas, PinchZoomsAboutTheFingersWithinItsLimits) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    QPointingDevice* device = QTest::createTouchDevice();
    QWidget* canvas = page.canvas();
    const QPoint a(100, 150), b(200, 150);
    QTest::touchEvent(canvas, device).press(0, a, canvas).press(1, b, canvas);
    EXPECT_EQ(s.gesture(), CanvasGesture::pinch);
    const QPointF anchor = s.toWorld(QPointF(150, 150));
    QTest::touchEvent(canvas, device)
        .move(0, QPoint(50, 150), canvas)
        .move(1, QPoint(250, 150), canvas);
    EXPECT_DOUBLE_EQ(s.zoom(), 2.0);
    // The drawing point under the starting midpoint stays under the midpoint.
    EXPECT_NEAR(s.toWorld(QPointF(150, 150)).x(), anchor.x(), 1e-9);
    EXPECT_NEAR(s.toWorld(QPointF(150, 150)).y(), anchor.y(), 1e-9);

    // A third finger is tracked but changes nothing.
    QTest::touchEvent(canvas, device)
        .stationary(0)
        .stationary(1)
        .press(2, QPoint(150, 250), canvas);
    EXPECT_EQ(s.pointerCount(), 3);
    EXPECT_DOUBLE_EQ(s.zoom(), 2.0);

    // Both pointers on one spot: the distance counts as 1 and the zoom is clamped to 0.1.
    QTest::touchEvent(canvas, device)
        .move(0, QPoint(150, 150), canvas)
        .move(1, QPoint(150, 150), canvas)
        .stationary(2);
    EXPECT_DOUBLE_EQ(s.zoom(), 0.1);
    QTest::touchEvent(canvas, device)
        .release(0, QPoint(150, 150), canvas)
        .release(1, QPoint(150, 150), canvas)
        .release(2, QPoint(150, 250), canvas);
    EXPECT_EQ(s.gesture(), CanvasGesture::none);
    EXPECT_TRUE(s.document().points.empty());

    // Far apart after ten zoom-ins: clamped to 40.
    for (int i = 0; i < 10; ++i) s.zoomBy(1.2);
    EXPECT_NEAR(s.zoom(), 0.1 * std::pow(1.2, 10), 1e-12);
    QTest::touchEvent(canvas, device)
        .press(0, QPoint(149, 150), canvas)
        .press(1, QPoint(150, 150), canvas);
    QTest::touchEvent(canvas, device)
        .move(0, QPoint(0, 150), canvas)
        .move(1, QPoint(300, 150), canvas);
    EXPECT_DOUBLE_EQ(s.zoom(), 40.0);
    QTest::touchEvent(canvas, device)
        .release(0, QPoint(0, 150), canvas)
        .release(1, QPoint(300, 150), canvas);
}

TEST(LandCanvas, TheWheelNeitherZoomsNorPans) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    QWidget* canvas = page.canvas();
    QWheelEvent wheel(QPointF(100, 100), canvas->mapToGlobal(QPointF(100, 100)), QPoint(0, 40),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_DOUBLE_EQ(s.zoom(), 1.0);
    EXPECT_EQ(s.pan(), QPointF());
}

TEST(LandCanvas, ZoomButtonsKeepTheCentreAndResetLeavesTheDocument) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    page.setCorners({{10, 10}});
    const QPointF centre(s.canvasSize().width() / 2, s.canvasSize().height() / 2);
    const QPointF underCentre = s.toWorld(centre);
    for (int i = 0; i < 10; ++i) quillmark::testing::tap(toolButton(page, "lm-zoom-in"));
    EXPECT_NEAR(s.zoom(), std::pow(1.2, 10), 1e-9);
    EXPECT_NEAR(s.toWorld(centre).x(), underCentre.x(), 1e-9);
    EXPECT_NEAR(s.toWorld(centre).y(), underCentre.y(), 1e-9);
    quillmark::testing::tap(toolButton(page, "lm-zoom-out"));
    EXPECT_NEAR(s.zoom(), std::pow(1.2, 10) * 0.8, 1e-9);

    const std::size_t depth = s.undoStack().size();
    const int revision = s.revision();
    quillmark::testing::tap(toolButton(page, "lm-reset-view"));
    EXPECT_DOUBLE_EQ(s.zoom(), 1.0);
    EXPECT_EQ(s.pan(), QPointF());
    EXPECT_EQ(s.undoStack().size(), depth);
    EXPECT_EQ(s.revision(), revision);
    EXPECT_EQ(s.document().points.size(), 1u);
}

TEST(LandCanvas, ToolsAndSnapChangeTheDocumentWithoutAnUndoStep) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    struct Case {
        const char* key;
        LandTool tool;
        const char* hint;
    };
    const Case cases[] = {
        {"lm-tool-move", LandTool::move, "যেকোনো কোণা ধরে টেনে অবস্থান পরিবর্তন করুন"},
        {"lm-tool-curve", LandTool::curve, "যেকোনো লাইন ধরে টেনে বাঁকা করুন"},
        {"lm-tool-draw", LandTool::draw, "ক্যানভাসে ক্লিক করে জমির কোণা বসান"}};
    for (const Case& c : cases) {
        s.setHandTool(true);
        quillmark::testing::tap(toolButton(page, c.key));
        EXPECT_EQ(s.document().tool, c.tool);
        EXPECT_FALSE(s.handTool());
        EXPECT_EQ(s.statusMessage(), std::optional<std::string>(c.hint));
        EXPECT_TRUE(toolButton(page, c.key)->property("active").toBool());
    }
    quillmark::testing::tap(toolButton(page, "lm-snap"));
    EXPECT_TRUE(s.document().snap);
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>("স্মার্ট স্ন্যাপ অন হয়েছে"));
    EXPECT_TRUE(s.undoStack().empty());

    // An undo restores the tool and snap of the restored document.
    page.setCorners({{1, 1}});
    quillmark::testing::tap(toolButton(page, "lm-snap"));
    EXPECT_FALSE(s.document().snap);
    s.stepHistory(true);
    EXPECT_TRUE(s.document().snap);
}

TEST(LandCanvas, DrawingToolbarOnlyInTheDrawingStepAndCornerButtons) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    EXPECT_TRUE(page.find(QStringLiteral("lm-draw-toolbar"))->isVisible());
    EXPECT_FALSE(toolButton(page, "lm-undo-point")->isEnabled());
    EXPECT_FALSE(toolButton(page, "lm-clear")->isEnabled());

    page.setCorners({{10, 10}, {100, 10}, {60, 90}});
    s.zoomBy(2);
    pumpTurns();
    ASSERT_TRUE(toolButton(page, "lm-undo-point")->isEnabled());
    quillmark::testing::tap(toolButton(page, "lm-undo-point"));
    EXPECT_EQ(s.document().points.size(), 2u);
    quillmark::testing::tap(toolButton(page, "lm-clear"));
    EXPECT_TRUE(s.document().points.empty());
    EXPECT_DOUBLE_EQ(s.zoom(), 1.0);  // clearing also resets the view
    s.stepHistory(true);
    EXPECT_EQ(s.document().points.size(), 2u);

    // The status pill sits lower while the drawing toolbar shows.
    s.showMessage(std::string("x"));
    pumpTurns();
    EXPECT_EQ(page.find(QStringLiteral("lm-toast"))->y(), 64);
    s.document().phase = LandPhase::input;
    s.markChanged();
    pumpTurns();
    EXPECT_FALSE(page.find(QStringLiteral("lm-draw-toolbar"))->isVisible());
    EXPECT_EQ(page.find(QStringLiteral("lm-toast"))->y(), 44);
}

TEST(LandCanvas, PrintViewFreezesTheCurrentViewForExport) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    s.zoomBy(1.2);
    quillmark::testing::tap(toolButton(page, "lm-print-view"));
    ASSERT_TRUE(s.printView());
    EXPECT_TRUE(s.printView()->exportView);
    EXPECT_DOUBLE_EQ(s.printView()->zoom, 1.2);
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>("প্রিন্টের জন্য চিত্র সেট হয়েছে!"));
    // Later view changes leave it as frozen.
    s.resetView();
    EXPECT_DOUBLE_EQ(s.printView()->zoom, 1.2);
}

TEST(LandCanvas, RotationButtonsRecordAStepEvenOnAnEmptyDrawing) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    quillmark::testing::tap(toolButton(page, "lm-rotate-right"));
    EXPECT_EQ(s.undoStack().size(), 1u);
    EXPECT_EQ(s.undoStack().back(), landMeasureText(s.document()));
}

TEST(LandCanvas, TracingPanelShowsWhileAPictureIsSet) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    QWidget* panel = page.find(QStringLiteral("lm-tracing-panel"));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    s.setTracingImage(picture);
    pumpTurns();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->y(), 64);  // below the drawing toolbar
    EXPECT_TRUE(toolButton(page, "lm-trace")->property("active").toBool());

    auto* slider = page.find<QSlider>(QStringLiteral("lm-tracing-opacity"));
    EXPECT_EQ(slider->value(), 5);
    slider->setValue(8);
    EXPECT_DOUBLE_EQ(s.tracingOpacity(), 0.8);
    EXPECT_DOUBLE_EQ(s.figureView().tracingOpacity, 0.8);
    slider->setValue(0);  // the slider stops at 0.1
    EXPECT_DOUBLE_EQ(s.tracingOpacity(), 0.1);

    page.find<QPushButton>(QStringLiteral("lm-tracing-clear"))->click();
    pumpTurns();
    EXPECT_FALSE(s.tracingImage());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(s.undoStack().empty());  // screen state only
}

TEST(LandCanvas, TheFloatingTotalShowsTheResultInTheResultStep) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    auto* total = page.find<QLabel>(QStringLiteral("lm-floating-total"));
    ASSERT_TRUE(total);
    EXPECT_FALSE(total->isVisible());
    LandAreaResult result;
    result.area = 1234.5;
    s.document().result = result;
    pumpTurns();
    EXPECT_FALSE(total->isVisible());  // not in the drawing step
    s.document().phase = LandPhase::result;
    s.markChanged();
    pumpTurns();
    EXPECT_TRUE(total->isVisible());
    EXPECT_EQ(total->text(), u("মোট: ১,২৩৪.৫০ sqft"));
    EXPECT_TRUE(total->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(LandCanvas, TapsWhilePickingRecordEveryAnsweredPick) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    page.edit([](LandMeasureDocument& d) -> std::optional<std::string> {
        d.points = {{50, 50}, {250, 50}, {250, 250}, {50, 250}};
        d.phase = LandPhase::input;
        d.strategy = LandStrategy::diagonal;
        d.entry = LandDiagonalEntry::manual;
        d.manualPicking = true;
        d.rebuildTriangulations();
        return std::nullopt;
    });
    const std::size_t depth = s.undoStack().size();
    auto tapAt = [&page](QPointF at) {
        press(page.canvas(), at);
        release(page.canvas(), at);
        pumpTurns();
    };
    // A tap on nothing changes nothing and records nothing.
    tapAt({150, 150});
    EXPECT_EQ(s.undoStack().size(), depth);
    // Corner A, then its neighbour D: refused, yet both taps are undo steps.
    tapAt({50, 50});
    EXPECT_EQ(s.document().manualStart, std::optional<int>(0));
    tapAt({50, 250});
    EXPECT_FALSE(s.document().manualStart);
    EXPECT_TRUE(s.document().manualIds.empty());
    EXPECT_EQ(s.undoStack().size(), depth + 2);
    EXPECT_TRUE(s.statusMessage().has_value());
    // A, then C: the diagonal completes the picking.
    tapAt({50, 50});
    tapAt({250, 250});
    EXPECT_EQ(s.document().manualIds, std::vector<std::string>{"diag_0_2"});
    EXPECT_FALSE(s.document().manualPicking);
    s.stepHistory(true);
    EXPECT_TRUE(s.document().manualIds.empty());
    EXPECT_EQ(s.document().manualStart, std::optional<int>(0));
}

// The status pill is as wide as its message and, in the drawing step, stands where it hides no
// corner the user has placed: at the top's middle as long as the corners leave it free, else at
// the top's left or right end or above the view toolbar.
TEST(LandCanvas, TheStatusPillHidesNoPlacedCorner) {
    LandScreenPage page(false, {}, {}, QSize(900, 700));
    LandMeasureState& s = *page.state;
    QWidget* canvas = page.canvas();
    ASSERT_NE(canvas, nullptr);
    const int w = canvas->width();
    const int h = canvas->height();
    struct Case {
        const char* name;
        std::vector<LandPoint> corners;
        bool atTheMiddleTop;
    };
    const Case cases[] = {
        {"corners far from the top", {{200, 300}, {600, 300}, {400, 450}}, true},
        {"two corners under the middle of the top",
         {{w / 2.0 - 60, 80}, {w / 2.0 + 60, 80}, {w / 2.0, 300}},
         false},
        {"corners along the whole top",
         {{30, 80}, {w / 2.0, 75}, {w - 30.0, 80}, {w - 30.0, h / 2.0}, {30, h / 2.0}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.setCorners(c.corners);
        s.showMessage(std::string("ক্যানভাসে ক্লিক করে জমির কোণা বসান"));
        pumpTurns();
        QWidget* pill = page.find(QStringLiteral("lm-toast"));
        ASSERT_TRUE(pill && pill->isVisible());
        EXPECT_LT(pill->width(), w - 24) << "the pill is as wide as its message";
        const bool middleTop =
            pill->y() == 64 && std::abs(pill->geometry().center().x() - w / 2) <= 2;
        EXPECT_EQ(middleTop, c.atTheMiddleTop) << "at (" << pill->x() << ", " << pill->y() << ")";
        for (const LandPoint& p : c.corners) {
            const QPointF shown = QPointF(p.x, p.y) * s.zoom() + s.pan();
            EXPECT_FALSE(pill->geometry().adjusted(-12, -12, 12, 12).contains(shown.toPoint()))
                << "the pill hides the corner at (" << p.x << ", " << p.y << ")";
        }
    }
}

// On a canvas too narrow for its bars, the mouse wheel over a bar scrolls the bar sideways, so
// its last buttons can be reached; a bar that fits does not move, and the view stays as it was.
TEST(LandCanvas, TheWheelOverANarrowBarScrollsItSideways) {
    struct Case {
        const char* name;
        int windowWidth;
        QPoint angle;
        bool scrolls;
    };
    const Case cases[] = {
        {"narrow canvas, wheel turned down", 300, QPoint(0, -120), true},
        {"narrow canvas, sideways swipe", 300, QPoint(-120, 0), true},
        {"wide canvas", 900, QPoint(0, -120), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LandScreenPage page(false, {}, {}, QSize(c.windowWidth, 900));
        LandMeasureState& s = *page.state;
        for (const char* key : {"lm-draw-toolbar", "lm-zoom-toolbar"}) {
            SCOPED_TRACE(key);
            auto* bar = page.find<QScrollArea>(QString::fromLatin1(key));
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(bar->isVisible());
            QScrollBar* sideways = bar->horizontalScrollBar();
            EXPECT_EQ(sideways->maximum() > 0, c.scrolls) << "the bar is wider than the canvas";
            QWidget* inside = bar->viewport();
            const QPointF at = QRectF(inside->rect()).center();
            QWheelEvent wheel(at, inside->mapToGlobal(at), QPoint(), c.angle, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(inside, &wheel);
            pumpTurns();
            if (c.scrolls) {
                EXPECT_GT(sideways->value(), 0);
            } else {
                EXPECT_EQ(sideways->value(), 0);
            }
            EXPECT_DOUBLE_EQ(s.zoom(), 1.0);
            EXPECT_EQ(s.pan(), QPointF());
        }
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty() && c.scrolls)
            page.canvas()->grab().save(dir + "/lm-narrow-bars-scrolled.png");
    }
}

// The bars and the tracing panel lie over the figure: a press on one of them, even between its
// buttons or on its caption, is no press on the canvas, so it places no corner under it; a
// finger on a bar's button presses the button.
TEST(LandCanvas, PressesOnTheBarsAndPanelsStayOffTheCanvas) {
    LandScreenPage page(false, {}, {}, QSize(900, 900));
    LandMeasureState& s = *page.state;
    s.setTracingImage(QImage(40, 30, QImage::Format_RGB32));
    pumpTurns();
    QWidget* canvas = page.canvas();
    struct Spot {
        const char* name;
        QWidget* widget;
        QPoint at;
    };
    auto* drawBar = page.find<QScrollArea>(QStringLiteral("lm-draw-toolbar"));
    auto* viewBar = page.find<QScrollArea>(QStringLiteral("lm-zoom-toolbar"));
    QWidget* panel = page.find(QStringLiteral("lm-tracing-panel"));
    ASSERT_TRUE(drawBar && viewBar && panel && panel->isVisible());
    const Spot spots[] = {
        {"the drawing bar's left end", drawBar->viewport(),
         QPoint(2, drawBar->viewport()->height() / 2)},
        {"the view bar's right end", viewBar->viewport(),
         QPoint(viewBar->viewport()->width() - 3, viewBar->viewport()->height() / 2)},
        {"the tracing panel's caption", panel, QPoint(panel->width() / 2, 10)},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        QTest::mouseClick(spot.widget, Qt::LeftButton, Qt::NoModifier, spot.at);
        pumpTurns();
        EXPECT_TRUE(s.document().points.empty());
    }

    // A finger on the snap button turns snap over and places no corner.
    const bool snap = s.document().snap;
    QToolButton* snapButton = toolButton(page, "lm-snap");
    ASSERT_NE(snapButton, nullptr);
    const QPoint onButton = snapButton->mapTo(page.window->window.get(), snapButton->rect().center());
    QPointingDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(page.window->window.get(), device).press(0, onButton);
    QTest::touchEvent(page.window->window.get(), device).release(0, onButton);
    pumpTurns();
    EXPECT_EQ(s.document().snap, !snap);
    EXPECT_TRUE(s.document().points.empty());

    // A finger on the bare canvas still places a corner.
    const QPoint bare = canvas->mapTo(page.window->window.get(), QPoint(200, canvas->height() / 2));
    QTest::touchEvent(page.window->window.get(), device).press(1, bare);
    QTest::touchEvent(page.window->window.get(), device).release(1, bare);
    pumpTurns();
    EXPECT_EQ(s.document().points.size(), 1u);
}

// While the calculation runs, a light veil lies over the whole canvas with a round spinner at
// its centre; it goes once the calculation is done.
TEST(LandCanvas, TheBusyVeilShowsARoundSpinnerInItsCentre) {
    LandScreenPage page(false, {}, {}, QSize(700, 900));
    LandMeasureState& s = *page.state;
    QWidget* canvas = page.canvas();
    QWidget* veil = page.find(QStringLiteral("lm-busy"));
    ASSERT_NE(veil, nullptr);
    EXPECT_FALSE(veil->isVisible());
    s.setCalculating(true);
    pumpTurns();
    ASSERT_TRUE(veil->isVisible());
    EXPECT_EQ(veil->geometry(), canvas->rect());
    const QImage painted = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        painted.save(dir + "/lm-busy-veil.png");
    // Ink is what stands out from the white page: the spinner's extent about the centre.
    const QPoint centre = canvas->rect().center();
    int left = centre.x(), right = centre.x(), top = centre.y(), bottom = centre.y();
    for (int y = centre.y() - 40; y <= centre.y() + 40; ++y) {
        for (int x = centre.x() - 40; x <= centre.x() + 40; ++x) {
            const QColor c = painted.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() > 3 * 200) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GE(right - left, 24) << "the spinner is as wide as it is high";
    EXPECT_GE(bottom - top, 24) << "the spinner is as high as it is wide";
    EXPECT_LE(std::abs((right - left) - (bottom - top)), 6);
    s.setCalculating(false);
    pumpTurns();
    EXPECT_FALSE(veil->isVisible());
}
