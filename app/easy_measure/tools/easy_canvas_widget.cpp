/*
 * Feeds mouse, touch, wheel and pinch input to the gesture machine and paints the model, with the
 * corner pin handled here rather than there. A mouse press, or a lone finger's, is offered to the
 * pin first and reaches the gestures only when the pin declines it. The pin's box, its delete
 * button and the loupe are worked out afresh from the model whenever they are painted or
 * hit-tested, so they agree without cached geometry. Changes come back through the model's
 * notification, which schedules a repaint and moves the pin widget. A pin drag writes the point on
 * every move and commits once, on release.
 */
#include "easy_measure/tools/easy_canvas_widget.h"

#include <QEventPoint>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_magnifier.h"
#include "easy_measure/tools/easy_point_edit.h"
#include "framework/keys.h"

namespace quillmark::easy {

namespace {

// Touch points get pointer ids above the mouse's.
constexpr int kTouchPointerBase = 1;

const QColor kDeleteRed{0xEF, 0x44, 0x44};

}  // namespace

// The corner pin: a widget over the canvas, as the measuring editor's pin is, painted by the pin
// painter at its box's scale and repainted only when that scale changes. The canvas beneath
// hit-tests the pin's grip and its delete button itself, so every pointer event passes through.
class EasyCornerPin : public QWidget {
  public:
    explicit EasyCornerPin(QWidget* parent) : QWidget(parent) {
        framework::setKey(this, QStringLiteral("easy-corner-pin"));
        setAccessibleName(QString::fromUtf8("পয়েন্ট সরানোর পিন"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // The pin's box in the canvas's pixels; the part `covered` (the loupe) is left to the canvas,
    // which paints the loupe over the pin.
    void place(const QRectF& box, const std::optional<QRectF>& covered) {
        // The pin is 64 units wide at scale 1, so the box width gives the scale back: a box 32
        // pixels wide means scale 0.5.
        const easycanvas::CornerPinPainter next(box.width() / 64);
        const bool rescaled = next.shouldRepaint(painter_);
        painter_ = next;
        const QRect at(static_cast<int>(std::lround(box.left())),
                       static_cast<int>(std::lround(box.top())),
                       std::max(1, static_cast<int>(std::lround(box.width()))),
                       std::max(1, static_cast<int>(std::lround(box.height()))));
        if (at != geometry()) setGeometry(at);
        // The pin is a child widget and so lies above whatever the canvas paints. The loupe can
        // only show over it if the pin's mask leaves that ellipse out. Masks use the widget's own
        // coordinates, hence the shift by the pin's top left corner.
        if (covered && covered->intersects(QRectF(at))) {
            setMask(QRegion(rect()).subtracted(
                QRegion(covered->translated(-at.topLeft()).toAlignedRect(), QRegion::Ellipse)));
        } else if (!mask().isEmpty()) {
            clearMask();
        }
        // A mere move needs no repaint of the pin; only a new scale changes its picture.
        if (rescaled) update();
        show();
        raise();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter_.paint(painter, QSizeF(size()));
    }

  private:
    // Starts at scale 0, which no visible box has, so the first placing counts as a change of
    // scale.
    easycanvas::CornerPinPainter painter_{0};
};

// The members are initialised in the order the class declares them, model_ before gestures_, so
// *model_ is already valid when the gesture machine takes it. Keep that order of declaration.
EasyCanvasWidget::EasyCanvasWidget(std::shared_ptr<EasyWorkspaceModel> model, TimerFactory& timers,
                                   EasyGestureHooks hooks, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      gestures_(std::make_unique<EasyCanvasGestures>(*model_, timers, std::move(hooks))) {
    framework::setKey(this, QStringLiteral("easy-canvas"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt no longer clears the background before paintEvent, so the canvas painter has to fill the
    // whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is held, so hovering costs nothing.
    setMouseTracking(false);
    pin_ = new EasyCornerPin(this);
    // Every change to the drawing, the view or the pinned point reaches the screen through this
    // callback. Code that alters the model has to notify, or both the canvas and the pin stay as
    // they were.
    listener_ = model_->listen([this] {
        ++repaintRequests_;
        update();
        placeCornerPin();
    });
}

EasyCanvasWidget::~EasyCanvasWidget() {
    // The callback uses `this` and pin_, so listening ends before any member or child widget is
    // destroyed.
    listener_.reset();
}

// ---- painting ----

void EasyCanvasWidget::paintEvent(QPaintEvent*) {
    if (model_->disposed()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Later calls paint over earlier ones: the drawing, then the delete button, then the loupe on
    // top.
    easycanvas::EasyCanvasPainter(*model_).paint(painter, QSizeF(size()));
    paintPinDelete(painter);
    paintMagnifier(painter);
}

void EasyCanvasWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EasyViewState& view = model_->view;
    // Notifies only on a real change of size. The notification also places the pin through the
    // listener; the call at the end covers the case where the view already had this size.
    if (view.viewWidth != width() || view.viewHeight != height()) {
        resizeEasyView(view, width(), height(), model_->project.geoOverlay.has_value());
        if (!model_->disposed()) model_->notifyListeners();
    }
    placeCornerPin();
}

// The "fixed" setting is passed on as a flag; the label height comes from the map's scale and
// falls back to the default when the scale yields none.
double EasyCanvasWidget::pinScale() const {
    const MeasureViewSettings& s = model_->settings();
    const double labelHeight =
        labelScaleForFeetPerPixel(model_->project.inchPerMile, model_->labelBase)
            .value_or(kDefaultLabelHeightFt);
    return easycanvas::cornerPinScale(s.cornerPinSize == "fixed", model_->drawing().feetPerPixel,
                                      model_->view.zoom, labelHeight);
}

// No box results when nothing is grabbed, when the grabbed target no longer resolves to a point,
// or when its plot or line is too tiny on screen for a pin to be useful. resolvePoint has to
// succeed before pin->item serves as an index below. Targets of other kinds leave `item` null and
// skip the size test.
std::optional<QRectF> EasyCanvasWidget::cornerPinRect() const {
    const auto& pin = model_->grabbedTarget;
    if (!pin) return std::nullopt;
    const auto at = model_->resolvePoint(*pin);
    if (!at) return std::nullopt;
    const EasyDrawing& d = model_->drawing();
    const std::vector<EasyPoint>* item = nullptr;
    if (pin->kind == "plot") item = &d.plots[static_cast<std::size_t>(pin->item)].points;
    if (pin->kind == "line") item = &d.savedLines[static_cast<std::size_t>(pin->item)].points;
    if (item && item->size() >= 2 && easycanvas::isTinyOnScreen(*model_, *item)) {
        return std::nullopt;
    }
    const double s = pinScale();
    const ViewPoint v = model_->view.imageToView({at->x, at->y});
    // The middle of the box's top edge sits on the point and the pin hangs below it, leaving the
    // point in view. At scale 0.5 with the point at (200, 100), the box is 32 by 60 pixels and
    // starts at (184, 100).
    return QRectF(v.x - 32 * s, v.y, 64 * s, 120 * s);
}

std::optional<QRectF> EasyCanvasWidget::pinDeleteRect() const {
    const auto pin = cornerPinRect();
    if (!pin || !pinDeleteOffered(*model_)) return std::nullopt;
    // The touch area stays 44 pixels square at any pin scale, centred on the box's top right
    // corner. For a box from (184, 100) to (216, 160) it runs from (194, 78) to (238, 122).
    return QRectF(pin->right() - 22, pin->top() - 22, 44, 44);
}

std::optional<QRectF> EasyCanvasWidget::magnifierRect() const {
    if (!model_->dragFocus || !model_->settings().showMagnifier) return std::nullopt;
    const QPointF focus(model_->dragFocus->x, model_->dragFocus->y);
    return QRectF(magnifierTopLeft(focus, width()), QSizeF(kMagnifierSize, kMagnifierSize));
}

// Checks disposed() before reading anything else from the model, and hides the pin whenever it has
// no box.
void EasyCanvasWidget::placeCornerPin() {
    const auto box = model_->disposed() ? std::nullopt : cornerPinRect();
    if (!box) {
        pin_->hide();
        return;
    }
    pin_->place(*box, magnifierRect());
}

void EasyCanvasWidget::paintPinDelete(QPainter& painter) const {
    const auto box = cornerPinRect();
    if (!box) return;
    const double s = box->width() / 64;
    if (const auto del = pinDeleteRect()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawn circle follows the pin's scale within limits: scale 1 gives 26 pixels, 0.5
        // gives 13 and is raised to 16, 1.5 gives 39 and is cut to 29. The touch area does not
        // follow it.
        const double diameter = std::clamp(26 * s, 16.0, 29.0);
        const QPointF c = del->center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDeleteRed);
        painter.drawEllipse(c, diameter / 2, diameter / 2);
        // A quarter of the diameter keeps the cross inside the circle: with diameter 26 the arms
        // end about 9.2 pixels from the centre, and the radius is 13.
        const double arm = diameter / 4;
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c - QPointF(arm, arm), c + QPointF(arm, arm));
        painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
        painter.restore();
    }
}

void EasyCanvasWidget::paintMagnifier(QPainter& painter) const {
    const auto box = magnifierRect();
    if (!box) return;
    // The loupe is told the map point under the finger.
    const ViewPoint focus = model_->view.viewToImage(*model_->dragFocus);
    painter.save();
    // The loupe's painter draws from its own origin, so the canvas painter is moved to the box and
    // restored afterwards.
    painter.translate(box->topLeft());
    easycanvas::MagnifierPainter(*model_, EasyPoint{focus.x, focus.y}).paint(painter, box->size());
    painter.restore();
}

// ---- pointer input ----

bool EasyCanvasWidget::pressPin(QPointF at) {
    // The delete button is tested first because its square overlaps the top of the grip. The press
    // counts as taken even when the deletion returns no text to show.
    if (const auto del = pinDeleteRect(); del && del->contains(at)) {
        const QString done = deleteSelectedVertex(*model_);
        if (!done.isEmpty()) model_->showHint(done);
        return true;
    }
    // The top 24/64 of the pin's width is left out of the grip, so a press right at the point
    // still reaches the canvas. A pin 32 pixels wide gives up its top 12 pixels. Clearing
    // pinUnsnapped_ marks the drag as not yet moved, which releasePin relies on.
    if (const auto pin = cornerPinRect();
        pin && pin->adjusted(0, 24 * pin->width() / 64, 0, 0).contains(at)) {
        pinDrag_ = at;
        pinUnsnapped_.reset();
        return true;
    }
    return false;
}

// Adds the finger's step to where the point would be without snapping, not to where it was
// written. Starting from the snapped point, small steps would be pulled back each time and a slow
// drag could never leave a snap. The step is added in view pixels and then converted, so zoom and
// rotation are accounted for.
void EasyCanvasWidget::movePin(QPointF at) {
    if (!pinDrag_ || !model_->grabbedTarget) return;
    const DragTarget target = *model_->grabbedTarget;
    const auto corner = model_->resolvePoint(target);
    if (!corner) return;
    const EasyPoint from = pinUnsnapped_.value_or(*corner);
    const ViewPoint fromView = model_->view.imageToView({from.x, from.y});
    const QPointF moved = at - *pinDrag_;
    const ViewPoint image =
        model_->view.viewToImage({fromView.x + moved.x(), fromView.y + moved.y()});
    // Updated only after `moved` has been taken from the old value; each call handles just the
    // step since the last one.
    pinDrag_ = at;
    pinUnsnapped_ = EasyPoint{image.x, image.y};
    const EasyPoint written = snapVertex(*model_, *pinUnsnapped_, target);
    model_->setPointOf(target, written);
    // The loupe is centred on the corner as written, after snapping, rather than on the finger,
    // which holds the grip lower down.
    model_->dragFocus = model_->view.imageToView({written.x, written.y});
    model_->notifyListeners();
}

void EasyCanvasWidget::releasePin() {
    // A press on the pin that never moved it records nothing.
    const bool moved = pinUnsnapped_.has_value();
    // `moved` had to be read before this clears pinUnsnapped_. Without a move, listeners are still
    // notified, because the loupe and the snap indicator have just been removed.
    pinDrag_.reset();
    pinUnsnapped_.reset();
    model_->dragFocus.reset();
    model_->clearSnapIndicator();
    if (moved) {
        model_->commit("পয়েন্ট সরানো");
    } else {
        model_->notifyListeners();
    }
}

void EasyCanvasWidget::mousePressEvent(QMouseEvent* event) {
    // Qt can make mouse events out of touches. The fingers are handled in handleTouch, so these
    // copies are dropped here and in the move and release handlers, or one finger would act twice.
    if (event->source() != Qt::MouseEventNotSynthesized) return;
    const QPointF at = event->position();
    // The corner pin takes its own presses: its delete button, and drags of its grip.
    if (pressPin(at)) return;
    // Set only for presses the canvas takes. A press on the pin leaves it false, so the matching
    // move and release never reach the gesture machine.
    mouseDown_ = true;
    gestures_->startPress({kMousePointer, at, event->globalPosition(), true,
                           (event->buttons() & Qt::RightButton) != 0});
}

void EasyCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    if (event->source() != Qt::MouseEventNotSynthesized) return;
    const QPointF at = event->position();
    // While a finger holds the pin, pinTouch_ is set and the mouse neither moves nor releases it.
    if (pinDrag_ && !pinTouch_) {
        movePin(at);
        return;
    }
    if (!mouseDown_) return;
    gestures_->movePress({kMousePointer, at, event->globalPosition(), true, false});
}

void EasyCanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->source() != Qt::MouseEventNotSynthesized) return;
    if (pinDrag_ && !pinTouch_) {
        releasePin();
        return;
    }
    // A canvas press ends when the last button goes up: with left and right both held, letting go
    // of one changes nothing.
    if (!mouseDown_ || event->buttons() != Qt::NoButton) return;
    mouseDown_ = false;
    gestures_->completePress(
        {kMousePointer, event->position(), event->globalPosition(), true, false});
}

void EasyCanvasWidget::wheelEvent(QWheelEvent* event) {
    // Only a mouse wheel zooms; a touchpad's scroll phases do not.
    if (event->phase() != Qt::NoScrollPhase || event->angleDelta().isNull()) {
        // An ignored event goes on to the parent widget.
        event->ignore();
        return;
    }
    gestures_->scrollZoom(event->position(), event->angleDelta().y());
    event->accept();
}

bool EasyCanvasWidget::handleTouch(QEvent* event) {
    auto* touch = static_cast<QTouchEvent*>(event);
    if (event->type() == QEvent::TouchCancel) {
        // Qt's cancel carries no points: it ends every finger on the canvas, so that none stays
        // down in the pointer table and turns the next touch into a pinch.
        if (pinTouch_) {
            // Unlike the canvas presses below, which are cancelled, a pin drag is released
            // normally here, so a corner that has already moved is committed.
            pinTouch_.reset();
            releasePin();
        }
        for (const int pointer : gestures_->pointerIds()) {
            // Skips the mouse, whose pointer id is 0; a cancelled touch must not end a mouse
            // press.
            if (pointer < kTouchPointerBase) continue;
            gestures_->completePress({pointer, {}, {}, false, false}, true);
        }
        return true;
    }
    for (const auto& point : touch->points()) {
        // Touch point 0 becomes pointer 1, so no finger shares the mouse's id. pinTouch_ holds the
        // raw point id without this shift.
        const CanvasPointerEvent e{kTouchPointerBase + point.id(), point.position(),
                                   point.globalPosition(), false, false};
        // The finger on the pin's grip drives the pin alone.
        if (pinTouch_ == point.id()) {
            if (point.state() == QEventPoint::Updated) movePin(point.position());
            if (point.state() == QEventPoint::Released) {
                pinTouch_.reset();
                releasePin();
            }
            continue;
        }
        switch (point.state()) {
            case QEventPoint::Pressed:
                // A lone finger may take the pin, as the mouse does; a second finger joins the
                // canvas's pinch instead.
                if (!pinDrag_ && gestures_->pointerIds().empty() && pressPin(point.position())) {
                    // pressPin also returns true for the delete button, which starts no drag. Only
                    // a finger that took the grip is remembered as its holder.
                    if (pinDrag_) pinTouch_ = point.id();
                    break;
                }
                gestures_->startPress(e);
                break;
            case QEventPoint::Updated:
                gestures_->movePress(e);
                break;
            case QEventPoint::Released:
                gestures_->completePress(e);
                break;
            default:
                break;
        }
    }
    return true;
}

bool EasyCanvasWidget::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            // Qt sends the updates and the end of a touch only to a widget that accepted its
            // beginning.
            event->accept();
            return handleTouch(event);
        case QEvent::NativeGesture: {
            // A touchpad pinch zooms about the fingers.
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                // The gesture's value is the change since the last event, so 0.05 zooms by 1.05
                // and -0.05 by 0.95.
                model_->zoomAt({gesture->position().x(), gesture->position().y()},
                               1.0 + gesture->value());
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::event(event);
}

void EasyCanvasWidget::hideEvent(QHideEvent* event) {
    if (!model_->disposed()) cancelPointers();
    QWidget::hideEvent(event);
}

// Clears the mouse and pin state as well, since the releases that would normally do so may never
// arrive at a hidden widget. pinUnsnapped_ may stay set, because pressPin clears it at the next
// grip.
void EasyCanvasWidget::cancelPointers() {
    // A press cut off by the canvas going away is cancelled, never completed.
    if (const auto& press = gestures_->press()) {
        gestures_->completePress({press->pointer, {}, {}, true, false}, true);
    }
    mouseDown_ = false;
    pinDrag_.reset();
    pinTouch_.reset();
}

}  // namespace quillmark::easy
