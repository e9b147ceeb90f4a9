#include "runner/runner_window_base.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "runner/frame_event_filter.h"
#include "runner/window_placement_qt.h"

namespace quillmark::runner {

RunnerWindowBase::RunnerWindowBase() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    frame_.setHost(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

RunnerWindowBase::~RunnerWindowBase() {
    frame_.setStateCallback(nullptr);
    frame_.setHost(nullptr);
}

bool RunnerWindowBase::create(const std::string& title, const Rect& rect) {
    destroy();
    setWindowTitle(QString::fromStdString(title));
    setGeometry(toLogical(rect));
    winId();  // the native window, still hidden
    if (!windowHandle()) return false;
    if (!frameFilter_) {
        frameFilter_ = new FrameEventFilter(this, &frame_);
        windowHandle()->installEventFilter(frameFilter_);
    }
    created_ = true;
    return onCreate();
}

void RunnerWindowBase::destroy() {
    if (!created_) return;
    onDestroy();
    created_ = false;
    hide();
}

void RunnerWindowBase::setChildContent(QWidget* content) {
    childContent_ = content;
    if (!content) return;
    content->setParent(this);
    content->setProperty("Quillmark.CustomFrame", QVariant::fromValue<void*>(&frame_));
    content->setGeometry(clientArea());
    content->show();
    content->setFocus();
}

QRect RunnerWindowBase::clientArea() const {
    QRect area = rect();
    area.setTop(std::min(area.top() + frame_.topInset(), area.bottom() + 1));
    return area;
}

void RunnerWindowBase::layoutChild() {
    if (childContent_) childContent_->setGeometry(clientArea());
}

void RunnerWindowBase::setMinimizable(bool enabled) {
    if (minimizable_ == enabled) return;
    if (!enabled && isMinimized()) showNormal();
    minimizable_ = enabled;
}

bool RunnerWindowBase::isMaximized() const {
    return windowState().testFlag(Qt::WindowMaximized) ||
           windowState().testFlag(Qt::WindowFullScreen);
}

bool RunnerWindowBase::isMinimized() const {
    return windowState().testFlag(Qt::WindowMinimized);
}

// The actions are posted, as system commands are: they run after the event or channel call
// that asked for them has finished.
void RunnerWindowBase::minimizeWindow() {
    QTimer::singleShot(0, this, [this] {
        if (minimizable_) showMinimized();
    });
}

void RunnerWindowBase::maximizeWindow() {
    QTimer::singleShot(0, this, [this] { showMaximized(); });
}

void RunnerWindowBase::restoreWindow() {
    QTimer::singleShot(0, this, [this] { showNormal(); });
}

void RunnerWindowBase::closeWindow() {
    QTimer::singleShot(0, this, [this] { close(); });
}

bool RunnerWindowBase::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowStateChange:
            frame_.windowStateChanged();
            layoutChild();
            update();
            break;
        case QEvent::Resize:
            layoutChild();
            break;
        case QEvent::WindowActivate:
            frame_.activationChanged(true);
            // The content takes the keyboard when the window comes forward, unless a widget in
            // it already has it: a click that brought the window forward gave it to the field
            // under the pointer, and moving it away would lose that first click.
            if (childContent_ && !childContent_->isAncestorOf(focusWidget())) {
                childContent_->setFocus();
            }
            break;
        case QEvent::WindowDeactivate:
            frame_.activationChanged(false);
            break;
        case QEvent::Close: {
            const bool handled = QWidget::event(event);
            if (event->isAccepted()) {
                destroy();
                if (quitOnClose_) QCoreApplication::quit();
            }
            return handled;
        }
        default:
            break;
    }
    return QWidget::event(event);
}

void RunnerWindowBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kBackground));
    // The line above the view while restored, where a framed window has its top border.
    if (frame_.topInset() > 0) painter.fillRect(QRect(0, 0, width(), 1), Qt::black);
}

}  // namespace quillmark::runner
