/*
 * Draws a ring around the focused control while keyboardMode_ is on. An application-wide event
 * filter turns that mode on at a navigation key and off at a press; both lead to updateRing(), as
 * focus changes do. updateRing() measures through recompute() and, while ring_ is set, arms a
 * refresh that the next window frame triggers and that calls updateRing() again. paintEvent()
 * draws whatever ring_ holds, and the two refresh flags keep a single refresh in flight.
 */
#include "shell/frame/focus_ring.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <cmath>

#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "framework/theme.h"

namespace quillmark {

double focusRingRadius(const QSizeF& size) {
    const double shorter = std::min(size.width(), size.height());
    // A 40 by 42 control counts as round and gets 20; 48 by 52 differs by exactly 4 and gets 12.
    if (shorter <= 48 && std::abs(size.width() - size.height()) < 4) return shorter / 2;
    return 12;
}

bool isNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

namespace {

// Text-editing controls show their own caret and get no ring.
bool isTextEditing(const QWidget* widget) {
    // Focus can sit on a child inside an editor, so the ancestors are tested too, up to and
    // including the window.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) {
            return true;
        }
        if (w->isWindow()) break;
    }
    return false;
}

// A window, as the platform's window or as the top-level widget that receives its updates.
bool isWindowObject(const QObject* object) {
    if (object->isWindowType()) return true;
    return object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow();
}

}  // namespace

FocusRingLayer::FocusRingLayer(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("focus-ring"));
    // The ring never takes the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setFocusPolicy(Qt::NoFocus);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this] { updateRing(); });
        app->installEventFilter(this);
    }
    followTheme();
}

FocusRingLayer::~FocusRingLayer() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

QColor FocusRingLayer::ringColour() const {
    return framework::themeOf(this).brightness == framework::Brightness::dark
               ? QColor(0xE4, 0xCB, 0x94)
               : QColor(0x10, 0x3D, 0x32);
}

void FocusRingLayer::followTheme() {
    // Runs at construction and again on ParentChange, because the host is looked up from this
    // widget and can differ under a new parent.
    framework::ThemeHost* host = framework::themeHostOf(this);
    themeListener_ = host ? host->listen([this] { update(); }) : framework::ListenerHandle();
}

bool FocusRingLayer::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) followTheme();
    return QWidget::event(event);
}

bool FocusRingLayer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // One key press can pass an application filter several times on its way to a widget;
            // the mode check makes only the first pass count.
            if (!keyboardMode_ && isNavigationKey(static_cast<QKeyEvent*>(event)->key())) {
                keyboardMode_ = true;
                updateRing();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (keyboardMode_) {
                keyboardMode_ = false;
                updateRing();
            }
            break;
        case QEvent::UpdateRequest:
            // A frame of a window: the pending refresh runs once it has been painted.
            if (waitingForFrame_ && isWindowObject(watched)) {
                // Cleared before posting, so another window's update request in the same turn
                // cannot queue a second refresh.
                waitingForFrame_ = false;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // Must fall before updateRing(), which arms the next refresh only while
                        // this flag is down.
                        refreshScheduled_ = false;
                        updateRing();
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    // Never consumes anything.
    return false;
}

void FocusRingLayer::updateRing() {
    recompute();
    // A shown ring follows its control after every frame until it goes.
    if (ring_ && !refreshScheduled_) {
        refreshScheduled_ = true;
        waitingForFrame_ = true;
    }
}

std::optional<FocusRing> FocusRingLayer::measure() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this) return std::nullopt;
    // A window, or a widget of another window, holds focus for its children, not as a control.
    if (focus->isWindow() || focus->window() != window()) return std::nullopt;
    if (isTextEditing(focus)) return std::nullopt;
    if (!focus->isVisible() || !isVisible() || focus->size().isEmpty() || size().isEmpty()) {
        return std::nullopt;
    }
    // mapTo() and mapFrom() work through an ancestor; the window, checked above to be the same for
    // both widgets, serves as that common ground.
    const QPoint topLeft = mapFrom(window(), focus->mapTo(window(), QPoint(0, 0)));
    const QRectF bounds(QPointF(topLeft), QSizeF(focus->size()));
    if (bounds.isEmpty() || !bounds.intersects(QRectF(rect()))) return std::nullopt;
    return FocusRing{bounds, focusRingRadius(bounds.size())};
}

void FocusRingLayer::recompute() {
    std::optional<FocusRing> next = keyboardMode_ ? measure() : std::nullopt;
    // An unchanged ring must not repaint: update() would ask for a frame, whose refresh would come
    // back here, and so on without end.
    if (next == ring_) return;
    // During a build ring_ stays as it was and the whole update is retried after the frame;
    // QPointer covers a layer deleted by then.
    if (framework::isBuilding()) {
        framework::afterThisFrame([self = QPointer<FocusRingLayer>(this)] {
            if (self) self->updateRing();
        });
        return;
    }
    ring_ = next;
    update();
}

void FocusRingLayer::paintEvent(QPaintEvent*) {
    if (!ring_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ringColour(), 2));
    p.setBrush(Qt::NoBrush);
    // A round 40 by 40 control with radius 20 gives a 46 by 46 outline with radius 23, still a
    // circle. The 2 wide pen is centred on it, leaving a gap of 2 to the control.
    const QRectF grown = ring_->rect.adjusted(-3, -3, 3, 3);
    const double radius = ring_->radius + 3;
    p.drawRoundedRect(grown, radius, radius);
}

}  // namespace quillmark
