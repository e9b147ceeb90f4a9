// The canvas on the easy workspace screen, driven by mouse and wheel events: a plot drawn by
// clicks and finished through the dag number dialog (name, dag number, area in the chip), a
// corner dragged in the move tool as one undo step, the wheel zooming about the cursor, a long
// press placing a snapped point, the line tool, and the canvas following the model.
#include "easy_measure/tools/easy_canvas_widget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include "easy_measure/tools/easy_gestures.h"
#include "easy_measure/tools/easy_point_edit.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

// Checks the canvas by what its events leave in the workspace model: plots, lines, view, grabbed
// corner and undo history. A test calls open() first, because that call sets the canvas pointer
// the senders use. Positions are mostly given in map coordinates and turned into view positions by
// onScreen(), then sent straight to the canvas widget. The model can be read right after an event,
// while label texts, dialogs and touch results are read after the event loop has been pumped. Undo
// steps are counted from a history size taken just before the gesture.
class EasyCanvasWidgetTest : public EasyScreenFixture {
  protected:
    // Opens the workspace and hands it back with the canvas pointer filled in. The notification
    // follows the direct edit of the drawing, since pushing into the vector tells no listener, and
    // the pump lets the screen settle before any position is computed.
    EasyWorkspace& open() {
        EasyWorkspace& s = openScreen();
        // Something drawn far away: the workspace has content, no base, and the view stays put.
        EasyText far;
        far.x = -5000;
        far.y = -5000;
        s.model().drawing().textObjects.push_back(far);
        s.model().notifyListeners();
        pumpTurns();
        canvas = s.canvasWidget();
        return s;
    }
    // Delivers one mouse event synchronously, so its effect on the model is there when the call
    // returns. `button` is the one that caused the event and `buttons` those held afterwards,
    // which is why a press names the button twice, a move names it only as held, and a release
    // leaves none held.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at, button, button);
    }
    void moveTo(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void click(QPointF at) {
        press(at);
        release(at);
    }
    // Uses the view as it is at the moment of the call. A position kept from before a zoom or a
    // pan would point at another map place, so it is computed afresh for each event.
    QPointF onScreen(EasyPoint p) const {
        const ViewPoint v = state->model().view.imageToView({p.x, p.y});
        return {v.x, v.y};
    }
    // A control of the dialog on top of the screen, or null.
    QWidget* dialogKey(const char* name) {
        // With one route there is just the workspace itself, so a key is looked up only once
        // something has been pushed on top of it.
        if (nav->routeCount() < 2) return nullptr;
        return framework::findByKey<QWidget>(nav->currentRoute()->page(), QString::fromUtf8(name));
    }
    QString chipText(const char* name) {
        auto* label = framework::findByKey<QLabel>(screen, QString::fromUtf8(name));
        // A missing label gives an empty string, so the comparison in the test fails instead of
        // the test crashing.
        return label ? label->text() : QString();
    }
    EasyCanvasWidget* canvas = nullptr;
};

TEST_F(EasyCanvasWidgetTest, TheCanvasFillsTheScreenAndRepaintsOnEveryNotification) {
    EasyWorkspace& s = open();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(key("easy-canvas"), canvas);
    EXPECT_DOUBLE_EQ(s.model().view.viewWidth, canvas->width());
    EXPECT_DOUBLE_EQ(s.model().view.viewHeight, canvas->height());
    // The count is of requested repaints, not of paint events, so it can be compared right after
    // the notification without pumping. Exactly one more is expected: none would leave a stale
    // picture, and two would mean a doubled request.
    const int before = canvas->repaintRequests();
    s.model().notifyListeners();
    EXPECT_EQ(canvas->repaintRequests(), before + 1);
    // It paints without failing through the painter.
    QImage image(canvas->size(), QImage::Format_ARGB32);
    canvas->render(&image);
    EXPECT_FALSE(image.isNull());
}

TEST_F(EasyCanvasWidgetTest, APlotDrawnByClicksIsFinishedWithItsNameDagNumberAndArea) {
    EasyWorkspace& s = open();
    s.selectTool("draw");
    // Five clicks for a four-cornered plot: the fifth lands on the first corner again.
    for (const EasyPoint p : {EasyPoint{300, 300}, EasyPoint{400, 300}, EasyPoint{400, 400},
                              EasyPoint{300, 400}, EasyPoint{300, 300}}) {
        click(onScreen(p));
    }
    // The last click, on the first corner, pins that corner instead of adding it again.
    ASSERT_EQ(s.model().drawing().currentPoints.size(), 4u);
    EXPECT_EQ(s.model().grabbedTarget, (DragTarget{"current", 0, 0}));
    // The model is already up to date here; the pump is for the chip's label.
    pumpTurns();
    // 100 × 100 map pixels at 1.1 feet per pixel: 12,100 square feet, 27.778 শতক.
    EXPECT_EQ(chipText("easy-stats-chip-total"), QStringLiteral("২৭.৭৭৮ শতক"));

    // The future stays open while the dialog waits for an answer, so it is kept and checked only
    // after the save button has been clicked.
    auto done = s.finishPlot();
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-dag-field") != nullptr; }));
    auto* field = qobject_cast<QLineEdit*>(dialogKey("easy-dag-field"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());
    // The spaces around the number are deliberate: the stored dag number below is expected without
    // them.
    field->setText(QStringLiteral("  ৫৬ "));
    ASSERT_NE(dialogKey("easy-dag-save"), nullptr);
    QTest::mouseClick(dialogKey("easy-dag-save"), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    pumpTurns();

    const auto& plots = s.model().drawing().plots;
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].name, "প্লট ১");
    EXPECT_EQ(plots[0].dagNo, "৫৬");
    EXPECT_EQ(plots[0].points.size(), 4u);
    EXPECT_TRUE(s.model().drawing().currentPoints.empty());
    // The total stays as it was while drawing, since the same four corners have moved from the
    // current points to a finished plot. Counting them in both places would double it.
    EXPECT_EQ(chipText("easy-stats-chip-total"), QStringLiteral("২৭.৭৭৮ শতক"));
    EXPECT_EQ(chipText("easy-stats-chip-count"), QStringLiteral("১টি"));
    const auto& entries = s.model().history.entries();
    // Guards the index below: size() is unsigned, so with fewer than two entries `size() - 2`
    // would wrap round to a huge number.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].label, "নতুন প্লট");
    EXPECT_EQ(entries.back().label, "প্লট সম্পন্ন");
}

TEST_F(EasyCanvasWidgetTest, FinishingWithTwoCornersShowsTheHintAndOpensNoDialog) {
    EasyWorkspace& s = open();
    s.selectTool("draw");
    click(onScreen({300, 300}));
    click(onScreen({400, 300}));
    auto done = s.finishPlot();
    // Nothing has been pumped yet, so the refusal has to complete the future within the call
    // itself. A caller waiting on it is not left hanging when no dialog opens.
    EXPECT_TRUE(done.isCompleted());
    pumpTurns();
    EXPECT_EQ(s.hintText(), QStringLiteral("কমপক্ষে ৩টি পয়েন্ট দরকার!"));
    EXPECT_EQ(nav->routeCount(), 1);
    EXPECT_TRUE(s.model().drawing().plots.empty());
}

TEST_F(EasyCanvasWidgetTest, ACornerDraggedInTheMoveToolIsOneUndoStep) {
    EasyWorkspace& s = open();
    EasyPlot plot;
    plot.points = {{300, 300}, {500, 300}, {500, 500}, {300, 500}};
    s.model().drawing().plots.push_back(plot);
    // Puts the undragged plot into the history, so that the step back at the end has a state with
    // the corner at (500, 500) to return to.
    s.model().commit("প্লট");
    s.selectTool("move");
    // Taken after the commit and the tool change, so the difference at the end belongs to the drag
    // alone.
    const int before = s.model().history.size();
    press(onScreen({500, 500}));
    // Five moves run from (508, 504) to (540, 520). They all have to end up in one history entry,
    // written for the whole drag and not for each move.
    for (int i = 1; i <= 5; ++i) moveTo(onScreen({500 + 8.0 * i, 500 + 4.0 * i}));
    EXPECT_TRUE(s.model().dragFocus.has_value());  // the magnifier follows the finger
    ASSERT_TRUE(canvas->magnifierRect().has_value());
    release(onScreen({540, 520}));
    EXPECT_EQ(s.model().drawing().plots[0].points[2], (EasyPoint{540, 520}));
    EXPECT_FALSE(s.model().dragFocus.has_value());
    ASSERT_EQ(s.model().history.size(), before + 1);
    EXPECT_EQ(s.model().history.current()->label, "পয়েন্ট সরানো");
    // Going back one entry proves that the single step holds the whole drag: the corner returns to
    // its starting place, not to a point halfway along.
    s.model().jumpToHistoryEntry(s.model().history.cursor() - 1);
    EXPECT_EQ(s.model().drawing().plots[0].points[2], (EasyPoint{500, 500}));
}

TEST_F(EasyCanvasWidgetTest, TheWheelZoomsAboutTheCursor) {
    EasyWorkspace& s = open();
    const QPointF cursor(420, 330);
    const ViewPoint under = s.model().view.viewToImage({cursor.x(), cursor.y()});
    // An angle delta of 120 is one notch of an ordinary wheel. The cursor stays the same for each
    // notch, so the map point under it should not shift.
    auto wheel = [&](int delta) {
        QWheelEvent e(cursor, canvas->mapToGlobal(cursor), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
    };
    wheel(120);
    EXPECT_NEAR(s.model().view.zoom, 1.1, 1e-12);
    // One notch in and two out take the zoom from 1 to 1.1, back to 1 and on to about 0.909.
    // Ending away from the starting zoom matters: at zoom 1 the check of the point under the
    // cursor could pass just because the view had come back to where it began.
    wheel(-120);
    wheel(-120);
    EXPECT_NEAR(s.model().view.zoom, 1 / 1.1, 1e-12);
    const ViewPoint after = s.model().view.viewToImage({cursor.x(), cursor.y()});
    EXPECT_NEAR(after.x, under.x, 1e-9);
    EXPECT_NEAR(after.y, under.y, 1e-9);
}

TEST_F(EasyCanvasWidgetTest, ALongPressPlacesTheSnappedPreviewInsteadOfPanning) {
    EasyWorkspace& s = open();
    EasyPlot plot;
    plot.points = {{500, 300}, {600, 300}, {600, 400}};
    s.model().drawing().plots.push_back(plot);
    s.selectTool("draw");
    press(onScreen({300, 300}));
    // The hold timer is fired by hand, so the test does not wait in real time. The result 1 shows
    // that the press had started exactly one such timer.
    EXPECT_EQ(timers.fire(kPointHold), 1);
    ASSERT_TRUE(s.model().previewPoint.has_value());
    moveTo(onScreen({400, 300}));
    moveTo(onScreen({490, 305}));  // 11 map pixels from the corner (500, 300)
    // The pointer is at (490, 305), about 11.2 pixels from the corner, yet the preview has the
    // corner's exact coordinates. The release must then store this snapped point and not the
    // pointer's own position.
    EXPECT_EQ(*s.model().previewPoint, (EasyPoint{500, 300}));
    release(onScreen({490, 305}));
    ASSERT_EQ(s.model().drawing().currentPoints.size(), 1u);
    EXPECT_EQ(s.model().drawing().currentPoints[0], (EasyPoint{500, 300}));
    // The pointer travelled 190 pixels with the button down. An unchanged offset shows that the
    // hold had taken the drag over from panning.
    EXPECT_EQ(s.model().view.offset, (ViewPoint{}));
}

TEST_F(EasyCanvasWidgetTest, TheLineToolCollectsClicksAndSavesALine) {
    EasyWorkspace& s = open();
    s.selectTool("lineTool");
    click(onScreen({200, 600}));
    click(onScreen({500, 600}));
    click(onScreen({500, 800}));
    EXPECT_EQ(s.model().activeLine.size(), 3u);
    // The two segments are 300 and 200 map pixels long; 500 pixels at 1.1 feet each give the 550
    // feet shown.
    EXPECT_EQ(lineToolStatusText(s.model()), QStringLiteral("মোট: ৫৫০' ফিট"));
    ASSERT_TRUE(saveLineFromToolRow(s.model()));
    ASSERT_EQ(s.model().drawing().savedLines.size(), 1u);
    EXPECT_EQ(s.model().drawing().savedLines[0].points.size(), 3u);
    EXPECT_EQ(s.model().history.current()->label, "লাইন তৈরি");
}

TEST_F(EasyCanvasWidgetTest, APinnedCornerCanBeDeletedByItsButton) {
    EasyWorkspace& s = open();
    EasyPlot plot;
    plot.points = {{300, 300}, {500, 300}, {500, 500}, {300, 500}};
    s.model().drawing().plots.push_back(plot);
    s.model().commit("প্লট");
    click(onScreen({500, 300}));  // the pan tool pins a tapped corner
    ASSERT_TRUE(s.model().grabbedTarget.has_value());
    // The button's place is asked from the canvas after the corner is pinned, since the rectangle
    // is optional and exists only while there is a pin to show.
    const auto button = canvas->pinDeleteRect();
    ASSERT_TRUE(button.has_value());
    click(button->center());
    EXPECT_EQ(s.model().drawing().plots[0].points.size(), 3u);
    EXPECT_EQ(s.model().history.current()->label, "পয়েন্ট মুছে ফেলা হয়েছে");
    // The pin has to go with its corner; left behind, it would refer to an index that now means
    // another corner or none.
    EXPECT_FALSE(canvas->cornerPinRect().has_value());
}

TEST_F(EasyCanvasWidgetTest, DraggingThePinMovesItsCornerWithSnappingAsOneStep) {
    EasyWorkspace& s = open();
    EasyPlot plot;
    plot.points = {{300, 300}, {500, 300}, {500, 500}, {300, 500}};
    EasyPlot other;
    other.points = {{620, 300}, {700, 300}, {700, 400}};
    s.model().drawing().plots = {plot, other};
    s.model().commit("প্লট");
    click(onScreen({500, 300}));
    const auto pin = canvas->cornerPinRect();
    ASSERT_TRUE(pin.has_value());
    const int before = s.model().history.size();
    // Grab the pin's grip and move it by 110 view pixels: 10 short of the other plot's corner.
    const QPointF grip(pin->center().x(), pin->bottom() - 10);
    press(grip);
    moveTo(grip + QPointF(60, 0));
    // The corner moves by the distance dragged, not to the pointer, which holds the grip away from
    // it. From x = 500 the 110 pixels lead to 610, and snapping takes it the last 10 to 620.
    moveTo(grip + QPointF(110, 0));
    EXPECT_EQ(s.model().drawing().plots[0].points[1], (EasyPoint{620, 300}));
    EXPECT_TRUE(s.model().snapIndicator.has_value());
    ASSERT_TRUE(canvas->magnifierRect().has_value());
    release(grip + QPointF(110, 0));
    // The snap mark and the magnifier's focus belong to the running drag, so the release clears
    // both while the moved corner stays.
    EXPECT_FALSE(s.model().snapIndicator.has_value());
    EXPECT_FALSE(s.model().dragFocus.has_value());
    EXPECT_EQ(s.model().history.size(), before + 1);
    EXPECT_EQ(s.model().history.current()->label, "পয়েন্ট সরানো");
}

// A finger works the pin as the mouse does: its delete button takes a tap, its grip a drag
// (one undo step), and neither reaches the canvas's own press.
TEST_F(EasyCanvasWidgetTest, AFingerDeletesWithThePinAndDragsItsGrip) {
    EasyWorkspace& s = open();
    EasyPlot plot;
    // Five corners, so that four are left after the deletion. Removing index 1 moves (500, 500)
    // from index 2 to index 1, which is why the drag below is checked on points[1].
    plot.points = {{300, 300}, {500, 300}, {500, 500}, {300, 500}, {300, 400}};
    s.model().drawing().plots.push_back(plot);
    s.model().commit("প্লট");
    QPointingDevice* device = QTest::createTouchDevice();
    const auto tapWithFinger = [&](QPoint at) {
        // A touch sequence is sent when its temporary object is destroyed at the end of the
        // statement, so press and release reach the canvas as two separate events.
        QTest::touchEvent(canvas, device).press(0, at, canvas);
        QTest::touchEvent(canvas, device).release(0, at, canvas);
        pumpTurns();
    };
    tapWithFinger(onScreen({500, 300}).toPoint());  // the pan tool pins a tapped corner
    ASSERT_TRUE(s.model().grabbedTarget.has_value());
    const auto button = canvas->pinDeleteRect();
    ASSERT_TRUE(button.has_value());
    tapWithFinger(button->center().toPoint());
    EXPECT_EQ(s.model().drawing().plots[0].points.size(), 4u);
    EXPECT_EQ(s.model().history.current()->label, "পয়েন্ট মুছে ফেলা হয়েছে");
    EXPECT_FALSE(s.model().grabbedTarget.has_value());

    tapWithFinger(onScreen({500, 500}).toPoint());
    ASSERT_TRUE(s.model().grabbedTarget.has_value());
    const auto pin = canvas->cornerPinRect();
    ASSERT_TRUE(pin.has_value());
    const int before = s.model().history.size();
    const QPoint grip = QPointF(pin->center().x(), pin->bottom() - 10).toPoint();
    QTest::touchEvent(canvas, device).press(0, grip, canvas);
    QTest::touchEvent(canvas, device).move(0, grip + QPoint(40, 0), canvas);
    EXPECT_TRUE(s.model().dragFocus.has_value());
    QTest::touchEvent(canvas, device).release(0, grip + QPoint(40, 0), canvas);
    pumpTurns();
    // The finger moves in view pixels and the corner in map pixels, so the 40 pixels are divided
    // by the zoom.
    const double dx = 40 / s.model().view.zoom;
    EXPECT_NEAR(s.model().drawing().plots[0].points[1].x, 500 + dx, 1e-6);
    EXPECT_NEAR(s.model().drawing().plots[0].points[1].y, 500, 1e-6);
    EXPECT_FALSE(s.model().dragFocus.has_value());
    EXPECT_EQ(s.model().history.size(), before + 1);
    EXPECT_EQ(s.model().history.current()->label, "পয়েন্ট সরানো");
    EXPECT_EQ(s.model().toolMode, "pan");
}

TEST_F(EasyCanvasWidgetTest, TwoFingersPinchZoomThroughTouchEvents) {
    EasyWorkspace& s = open();
    s.selectTool("draw");
    QPointingDevice* device = QTest::createTouchDevice();
    const QPoint a(300, 400);
    const QPoint b(400, 400);
    // Chaining both fingers in one statement puts them in one touch event. They start 100 pixels
    // apart and the next event has them 200 apart, which gives the zoom of 2.
    QTest::touchEvent(canvas, device).press(0, a, canvas).press(1, b, canvas);
    QTest::touchEvent(canvas, device)
        .move(0, a - QPoint(50, 0), canvas)
        .move(1, b + QPoint(50, 0), canvas);
    QTest::touchEvent(canvas, device)
        .release(0, a - QPoint(50, 0), canvas)
        .release(1, b + QPoint(50, 0), canvas);
    pumpTurns();
    EXPECT_NEAR(s.model().view.zoom, 2.0, 1e-9);
    // With the draw tool chosen a single finger would place a point, so the pinch must leave none
    // behind from either finger.
    EXPECT_TRUE(s.model().drawing().currentPoints.empty());
    EXPECT_FALSE(canvas->gestures().pinchActive());
}

TEST_F(EasyCanvasWidgetTest, ASystemTouchCancelDropsThePressAndTheNextFingerDrawsAgain) {
    EasyWorkspace& s = open();
    s.selectTool("draw");
    QPointingDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(canvas, device).press(0, QPoint(300, 400), canvas);
    ASSERT_TRUE(canvas->gestures().press().has_value());
    // The system takes the touch away (a gesture of its own, a dialog): the cancel names no
    // points, it ends every touch the canvas holds.
    QTouchEvent cancelled(QEvent::TouchCancel, device);
    QApplication::sendEvent(canvas, &cancelled);
    EXPECT_FALSE(canvas->gestures().press().has_value());
    EXPECT_FALSE(canvas->gestures().pinchActive());
    EXPECT_TRUE(s.model().drawing().currentPoints.empty());
    // A later single finger is a tap of its own, not the second finger of a pinch.
    QPointingDevice* next = QTest::createTouchDevice();
    // This finger has id 1 while the cancelled one had id 0. If the canvas still remembered the
    // first, it would now hold two fingers and start a pinch instead of drawing a point.
    QTest::touchEvent(canvas, next).press(1, QPoint(500, 300), canvas);
    EXPECT_FALSE(canvas->gestures().pinchActive());
    QTest::touchEvent(canvas, next).release(1, QPoint(500, 300), canvas);
    pumpTurns();
    EXPECT_EQ(s.model().drawing().currentPoints.size(), 1u);
}

}  // namespace
}  // namespace quillmark::easy
