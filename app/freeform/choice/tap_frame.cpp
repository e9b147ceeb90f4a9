/*
 * Turns two kinds of input, a left release and an activating key, into one callback, and hands
 * other events on to QFrame.
 */
#include "freeform/choice/tap_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quillmark::freeform {

TapFrame::TapFrame(std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
    // A plain QFrame takes no focus, so without this policy keyPressEvent would not be reached by
    // Tab or click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TapFrame::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the frame before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // The callback may rebuild the owner; copy it so it outlives this frame's state.
        const auto tap = onTap_;
        if (tap) tap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TapFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        const auto tap = onTap_;
        if (tap) tap();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace quillmark::freeform
