#include "runner/frame_event_filter.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quillmark::runner {

namespace {

Qt::Edges edgesOf(FrameHit hit) {
    switch (hit) {
        case FrameHit::top:
            return Qt::TopEdge;
        case FrameHit::bottom:
            return Qt::BottomEdge;
        case FrameHit::left:
            return Qt::LeftEdge;
        case FrameHit::right:
            return Qt::RightEdge;
        case FrameHit::topLeft:
            return Qt::TopEdge | Qt::LeftEdge;
        case FrameHit::topRight:
            return Qt::TopEdge | Qt::RightEdge;
        case FrameHit::bottomLeft:
            return Qt::BottomEdge | Qt::LeftEdge;
        case FrameHit::bottomRight:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

Qt::CursorShape cursorOf(FrameHit hit) {
    switch (hit) {
        case FrameHit::top:
        case FrameHit::bottom:
            return Qt::SizeVerCursor;
        case FrameHit::left:
        case FrameHit::right:
            return Qt::SizeHorCursor;
        case FrameHit::topLeft:
        case FrameHit::bottomRight:
            return Qt::SizeFDiagCursor;
        case FrameHit::topRight:
        case FrameHit::bottomLeft:
            return Qt::SizeBDiagCursor;
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace

FrameEventFilter::FrameEventFilter(QWidget* window, CustomFrame* frame)
    : QObject(window), window_(window), frame_(frame) {}

FrameEventFilter::~FrameEventFilter() {
    if (overrideCursor_) QGuiApplication::restoreOverrideCursor();
}

FrameHit FrameEventFilter::hitAt(const QPointF& windowPos) const {
    return frame_->hitTest(windowPos.x(), windowPos.y(), window_->width(), window_->height());
}

bool FrameEventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            return mouseMove(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonPress:
            return mousePress(static_cast<QMouseEvent*>(event), false);
        case QEvent::MouseButtonDblClick:
            return mousePress(static_cast<QMouseEvent*>(event), true);
        case QEvent::MouseButtonRelease:
            return mouseRelease(static_cast<QMouseEvent*>(event));
        case QEvent::Leave:
            if (ownedButton_ == Qt::NoButton) leaveNonClient();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void FrameEventFilter::leaveNonClient() {
    updateCursor(FrameHit::client);
    if (frame_->trackingLeave() || frame_->currentState().hovered != TitleBarButton::none ||
        frame_->currentState().pressed != TitleBarButton::none)
        frame_->nonClientMouseLeave();
}

void FrameEventFilter::updateCursor(FrameHit hit) {
    const Qt::CursorShape shape = cursorOf(hit);
    if (shape == Qt::ArrowCursor) {
        if (overrideCursor_) QGuiApplication::restoreOverrideCursor();
        overrideCursor_ = false;
    } else if (overrideCursor_) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        overrideCursor_ = true;
    }
}

bool FrameEventFilter::mouseMove(QMouseEvent* event) {
    const FrameHit hit = hitAt(event->position());
    if (ownedButton_ == Qt::LeftButton && pressHit_ == FrameHit::caption &&
        (event->position() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        // Dragging the caption moves the window; the window manager takes the pointer from
        // here, so the press ends for us.
        ownedButton_ = Qt::NoButton;
        if (QWindow* window = window_->windowHandle()) window->startSystemMove();
        return true;
    }
    if (hit == FrameHit::client) {
        leaveNonClient();
        return ownedButton_ != Qt::NoButton;
    }
    updateCursor(hit);
    frame_->nonClientMouseMove(hit);
    return true;
}

bool FrameEventFilter::mousePress(QMouseEvent* event, bool doubleClick) {
    // A double-click arrives after the second press of the same button, which we took.
    if (ownedButton_ != Qt::NoButton && !(doubleClick && ownedButton_ == event->button()))
        return true;
    const FrameHit hit = hitAt(event->position());
    if (hit == FrameHit::client) return false;
    ownedButton_ = event->button();
    pressHit_ = hit;
    pressPos_ = event->position();
    if (event->button() != Qt::LeftButton) return true;

    if (frame_->nonClientButtonDown(hit)) return true;
    if (hit == FrameHit::caption && doubleClick) {
        // The release that follows is still ours, but no drag may start from it.
        pressHit_ = FrameHit::nowhere;
        frame_->performButton(TitleBarButton::maximize);
        return true;
    }
    const Qt::Edges edges = edgesOf(hit);
    if (edges && !doubleClick) {
        ownedButton_ = Qt::NoButton;
        if (QWindow* window = window_->windowHandle()) window->startSystemResize(edges);
    }
    return true;
}

bool FrameEventFilter::mouseRelease(QMouseEvent* event) {
    if (ownedButton_ == Qt::NoButton || event->button() != ownedButton_) {
        return ownedButton_ != Qt::NoButton;
    }
    const Qt::MouseButton button = ownedButton_;
    ownedButton_ = Qt::NoButton;
    const FrameHit hit = hitAt(event->position());
    if (button == Qt::RightButton) {
        // The release on the caption opens the menu, wherever on the frame the press was.
        if (hit == FrameHit::caption) {
            const QPoint global = event->globalPosition().toPoint();
            QPointer<FrameEventFilter> self(this);
            QTimer::singleShot(0, this, [self, global] {
                if (self) self->showWindowMenu(global);
            });
        }
        return true;
    }
    if (button != Qt::LeftButton) return true;
    if (hit == FrameHit::client) {
        leaveNonClient();
    } else {
        frame_->nonClientButtonUp(hit);
    }
    return true;
}

void FrameEventFilter::showWindowMenu(const QPoint& globalPos) {
    FrameHost* host = frame_->host();
    if (!host || !host->hasWindow()) return;
    const bool maximized = host->isMaximized();
    QMenu menu(window_);
    menu.setObjectName("window-menu");
    QAction* restore = menu.addAction(tr("Restore"));
    QAction* move = menu.addAction(tr("Move"));
    QAction* size = menu.addAction(tr("Size"));
    QAction* minimize = menu.addAction(tr("Minimize"));
    QAction* maximize = menu.addAction(tr("Maximize"));
    menu.addSeparator();
    QAction* close = menu.addAction(tr("Close"));
    restore->setEnabled(maximized);
    move->setEnabled(!maximized);
    size->setEnabled(!maximized);
    maximize->setEnabled(!maximized);
    minimize->setEnabled(host->isMinimizable());
    menu.setDefaultAction(close);

    QPointer<QWidget> guard(window_);
    QAction* chosen = menu.exec(globalPos);
    if (!chosen || !guard) return;
    QWindow* window = window_->windowHandle();
    if (chosen == restore) {
        host->restoreWindow();
    } else if (chosen == move) {
        if (window) window->startSystemMove();
    } else if (chosen == size) {
        if (window) window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    } else if (chosen == minimize) {
        host->minimizeWindow();
    } else if (chosen == maximize) {
        host->maximizeWindow();
    } else if (chosen == close) {
        host->closeWindow();
    }
}

}  // namespace quillmark::runner
