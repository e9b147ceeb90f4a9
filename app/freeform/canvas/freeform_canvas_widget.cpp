/*
 * Translates Qt events into calls on the gesture recogniser and the key routing, and paints the
 * workspace. The mouse, stylus and touch handlers pass widget positions on under ids that keep the
 * devices apart, then arm the single timer again, since an event may have changed the recogniser's
 * next deadline. Changes in the workspace or the recogniser only request an update; paintEvent
 * then draws the whole canvas, with the loupe on top. A disposed workspace gets a plain background
 * and no keys or sizes.
 */
#include "freeform/canvas/freeform_canvas_widget.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTabletEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>

#include "freeform/canvas/canvas_gesture_recognizer.h"
#include "freeform/canvas/canvas_keys.h"
#include "freeform/canvas/canvas_loupe.h"
#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// Touch point ids are kept apart from the mouse (0) and the stylus (-1).
constexpr int kMousePointer = 0;
constexpr int kStylusPointer = -1;
// Added to Qt's touch point id: point 0 becomes pointer 1000, point 1 becomes 1001.
constexpr int kTouchPointerBase = 1000;

CanvasPoint pointOf(const QPointF& p) {
    return {p.x(), p.y()};
}

// Mouse events the system made up from touch or stylus input: those come in on their own.
bool isSynthesized(const QMouseEvent* event) {
    // Goes by the device behind the event. Letting such an event through would report the same
    // contact a second time, as the mouse pointer.
    const QInputDevice::DeviceType type = event->deviceType();
    return type == QInputDevice::DeviceType::TouchScreen ||
           type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush;
}

}  // namespace

FreeformCanvasWidget::FreeformCanvasWidget(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(&workspace), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("freeform-canvas"));
    // Every pixel is painted, background included.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // Without this attribute Qt delivers touches only as mouse events made from them, and the
    // mouse handlers drop those.
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    // Moves with no button held arrive only while tracking is on; the hover call in mouseMoveEvent
    // depends on them.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // update() only schedules a paint, so several notifications in a row end in one paintEvent.
    changes_ = workspace.listen([this] { update(); });
    repaints_ = workspace.repaint().listen([this] { update(); });

    CanvasGestureCallbacks callbacks;
    callbacks.rebuild = [this] { update(); };
    // Desktop pointers give no haptic feedback.
    callbacks.haptic = [] {};
    callbacks.showMenu = [this](const CanvasMenu& menu, CanvasPoint at) { showMenu(menu, at); };
    gestures_ = std::make_unique<CanvasGestureRecognizer>(workspace, std::move(callbacks));

    timer_->setSingleShot(true);
    // A single-shot timer stops after each timeout, so the handler arms it again for whatever
    // deadline remains after the poll.
    connect(timer_, &QTimer::timeout, this, [this] {
        gestures_->pollTimers();
        scheduleTimers();
    });
}

FreeformCanvasWidget::~FreeformCanvasWidget() {
    // Done while the members are still alive, because the recogniser's callbacks point back into
    // this widget.
    gestures_->dispose();
}

QMenu* FreeformCanvasWidget::openMenu() const {
    // The menu is looked up by object name instead of being stored, so no pointer is left dangling
    // when the popup deletes itself on closing.
    return findChild<QMenu*>(QStringLiteral("canvas-menu"), Qt::FindDirectChildrenOnly);
}

void FreeformCanvasWidget::scheduleTimers() {
    const std::optional<std::int64_t> due = gestures_->nextTimerDue();
    if (!due) {
        timer_->stop();
        return;
    }
    // The recogniser's deadlines have to be steady-clock milliseconds too, or the difference below
    // means nothing.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    // An overdue deadline gives 0 and fires on the next turn of the event loop. One 75 s away
    // wakes the timer after 60 s, finds nothing more urgent and is armed for the remaining 15 s.
    // The clamp also keeps the cast to int in range.
    timer_->start(static_cast<int>(std::clamp<std::int64_t>(*due - now, 0, 60000)));
}

void FreeformCanvasWidget::showMenu(const CanvasMenu& menu, const CanvasPoint& at) {
    if (QMenu* old = openMenu()) old->deleteLater();
    // A menu with its own presenter takes over completely; its title and actions are not read
    // here.
    if (menu.present) {
        menu.present(this, at);
        return;
    }
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("canvas-menu"));
    popup->setAttribute(Qt::WA_DeleteOnClose, true);
    if (!menu.title.empty()) popup->addSection(QString::fromStdString(menu.title));
    QPointer<FreeformCanvasWidget> self(this);
    for (const CanvasMenuAction& action : menu.actions) {
        QAction* entry = popup->addAction(QString::fromStdString(action.label));
        entry->setObjectName(QString::fromStdString(action.id));
        // Copied because popup() returns at once: the action may run when the `menu` reference is
        // no longer valid.
        const auto run = action.run;
        connect(entry, &QAction::triggered, this, [self, run] {
            if (self && run) run(self.data());
        });
    }
    popup->popup(mapToGlobal(QPointF(at.x, at.y).toPoint()));
}

// --- painting and size ---

void FreeformCanvasWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The widget is marked opaque, so Qt clears nothing beforehand and the background has to be
    // filled even when there is nothing to show.
    if (workspace_->isDisposed()) {
        painter.fillRect(rect(), QColor::fromRgba(kCanvasBackground));
        return;
    }
    const FreeformCanvasPainter canvasPainter(*workspace_);
    const ViewportSize size{static_cast<double>(width()), static_cast<double>(height())};
    canvasPainter.paint(painter, size);
    if (gestures_->loupeVisible()) {
        // One pointer position decides both what the loupe shows and where its rectangle lies.
        const CanvasPoint pointer = gestures_->lastPosition();
        PrecisionMagnifier(*workspace_, pointer, gestures_->loupeLabel())
            .paint(painter, precisionLoupeRect(pointer, size));
    }
}

void FreeformCanvasWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (workspace_->isDisposed()) return;
    workspace_->setCanvasSize(
        {static_cast<double>(event->size().width()), static_cast<double>(event->size().height())});
}

// --- pointer input ---

void FreeformCanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (isSynthesized(event)) return;
    setFocus(Qt::MouseFocusReason);
    // The last argument is true only when the left button is the sole one held; with the right
    // button also down it is false.
    gestures_->onPointerDown(kMousePointer, pointOf(event->position()), CanvasPointerKind::mouse,
                             event->buttons() == Qt::LeftButton);
    scheduleTimers();
    event->accept();
}

void FreeformCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    if (isSynthesized(event)) return;
    // A move counts as a drag while the left button is among those held, and as a hover only with
    // none held. A move with just the right or middle button reaches neither call.
    if (event->buttons() & Qt::LeftButton) {
        gestures_->onPointerMove(kMousePointer, pointOf(event->position()));
    } else if (event->buttons() == Qt::NoButton) {
        gestures_->onHover(pointOf(event->position()), CanvasPointerKind::mouse);
    }
    scheduleTimers();
    event->accept();
}

void FreeformCanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (isSynthesized(event)) return;
    if (event->button() == Qt::LeftButton)
        gestures_->onPointerUp(kMousePointer, pointOf(event->position()));
    scheduleTimers();
    event->accept();
}

void FreeformCanvasWidget::wheelEvent(QWheelEvent* event) {
    // Qt counts a wheel turned away from the user as positive; that is an upward scroll.
    double deltaY = -event->angleDelta().y();
    // A notch towards the user typically has an angle of -120 and so a deltaY of 120. The pixel
    // distance, negated the same way, is used only when the angle has no vertical part.
    if (deltaY == 0) deltaY = -event->pixelDelta().y();
    gestures_->onScroll(pointOf(event->position()), deltaY);
    event->accept();
}

void FreeformCanvasWidget::tabletEvent(QTabletEvent* event) {
    const CanvasPoint at = pointOf(event->position());
    switch (event->type()) {
        case QEvent::TabletPress:
            stylusDown_ = true;
            setFocus(Qt::MouseFocusReason);
            gestures_->onPointerDown(kStylusPointer, at, CanvasPointerKind::stylus);
            break;
        case QEvent::TabletMove:
            // A pen hovering over the tablet also sends moves; the flag holds back those that come
            // without a press.
            if (stylusDown_) gestures_->onPointerMove(kStylusPointer, at);
            break;
        case QEvent::TabletRelease:
            stylusDown_ = false;
            gestures_->onPointerUp(kStylusPointer, at);
            break;
        default:
            break;
    }
    scheduleTimers();
    // An accepted tablet event tells Qt not to follow it with a mouse event for the same contact.
    event->accept();
}

bool FreeformCanvasWidget::handleTouch(QTouchEvent* event) {
    const bool cancelled = event->type() == QEvent::TouchCancel;
    for (const QEventPoint& point : event->points()) {
        const int id = kTouchPointerBase + point.id();
        const CanvasPoint at = pointOf(point.position());
        if (cancelled) {
            // On a cancel each point in the event is lifted with the cancelled flag, whatever its
            // own state says.
            gestures_->onPointerUp(id, at, true);
            continue;
        }
        switch (point.state()) {
            case QEventPoint::Pressed:
                gestures_->onPointerDown(id, at, CanvasPointerKind::touch);
                break;
            case QEventPoint::Updated:
                gestures_->onPointerMove(id, at);
                break;
            case QEventPoint::Released:
                gestures_->onPointerUp(id, at);
                break;
            // An event can also list fingers that have not moved; they need no call.
            default:
                break;
        }
    }
    scheduleTimers();
    // Qt sends the updates and the end of a touch only to a widget that accepted its beginning.
    event->accept();
    return true;
}

bool FreeformCanvasWidget::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return handleTouch(static_cast<QTouchEvent*>(event));
        default:
            break;
    }
    // The base class dispatches the remaining events to the paint, mouse and key handlers, so they
    // must all pass through here.
    return QWidget::event(event);
}

// --- keys ---

bool FreeformCanvasWidget::routeKey(QKeyEvent* event, bool down) {
    // False makes the key handlers fall back to QWidget, which lets the key travel on to the
    // parent.
    if (workspace_->isDisposed()) return false;
    CanvasKeyInput input;
    input.event.key = event->key();
    input.event.down = down;
    input.text = event->text().toStdString();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    input.control = modifiers.testFlag(Qt::ControlModifier);
    input.alt = modifiers.testFlag(Qt::AltModifier);
    input.meta = modifiers.testFlag(Qt::MetaModifier);
    return routeCanvasKey(*workspace_, input, this);
}

void FreeformCanvasWidget::keyPressEvent(QKeyEvent* event) {
    if (routeKey(event, true)) {
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void FreeformCanvasWidget::keyReleaseEvent(QKeyEvent* event) {
    if (routeKey(event, false)) {
        event->accept();
    } else {
        QWidget::keyReleaseEvent(event);
    }
}

}  // namespace quillmark::freeform
