/*
 * Turns a press and move anywhere inside the held widget into scrolling, by watching the events of
 * the whole widget tree through an event filter. A press records the widget, the nearest scroll
 * area and the global position; the first move past the drag distance starts the pan, and later
 * moves set the scroll bars from that fixed start. Until then events pass through untouched, so
 * ordinary clicks work. Once panning, the moves and the final release are swallowed. Guarded
 * pointers hold the widgets, since any of them may be destroyed in the middle of a drag.
 */
#include "shell/kits/drag_scroll_area.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillmark {

namespace {

bool fromMouse(const QMouseEvent* event) {
    const QPointingDevice* device = event->pointingDevice();
    // An event that names no device counts as coming from the mouse.
    return !device || device->type() == QInputDevice::DeviceType::Mouse;
}

}  // namespace

DragScrollArea::DragScrollArea(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCursor(Qt::OpenHandCursor);
    if (child_) {
        layout->addWidget(child_);
        watch(child_);
    }
}

// Covers the widgets that exist now; eventFilter() calls this again for those added later, along
// with their subtrees. Watching a widget twice is harmless, because Qt moves an installed filter
// rather than adding it again.
void DragScrollArea::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* inner : widget->findChildren<QWidget*>()) inner->installEventFilter(this);
}

void DragScrollArea::setDragging(bool dragging) {
    if (dragging == dragging_) return;
    dragging_ = dragging;
    setCursor(dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

// Forgets the current press. pressAt_ and startOffset_ may keep old values, because they are read
// only after a new press and a new pan have set them. cancelling_ is left alone: it belongs to the
// code sending the release.
void DragScrollArea::endPointer() {
    setDragging(false);
    tracking_ = false;
    panning_ = false;
    area_.clear();
    pressed_.clear();
}

QAbstractScrollArea* DragScrollArea::scrollAreaAt(QWidget* widget) const {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
        // The climb ends at child_, after testing it, so a scroll area that merely surrounds this
        // widget is never moved.
        if (w == child_) break;
    }
    return nullptr;
}

bool DragScrollArea::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded: {
            auto* added = static_cast<QChildEvent*>(event)->child();
            // The added child may still be inside its own constructor, so nothing beyond its
            // QWidget part can be relied on here.
            if (added->isWidgetType()) watch(static_cast<QWidget*>(added));
            break;
        }
        case QEvent::MouseButtonPress:
        // The second press of a double click arrives as this event instead of a press, so it must
        // start tracking as well.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Every pointer kind (mouse, touch, pen, touch pad) pulls the view along with its
            // primary button alone; only the mouse shows the grabbing cursor while it does.
            const bool primaryAlone =
                mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton;
            // Every press starts from a clean state. Pressing the right button during a left drag
            // therefore ends the drag, as primaryAlone is then false.
            endPointer();
            setDragging(primaryAlone && fromMouse(mouse));
            tracking_ = primaryAlone;
            if (tracking_ && watched->isWidgetType()) {
                pressed_ = static_cast<QWidget*>(watched);
                area_ = scrollAreaAt(pressed_);
                pressAt_ = mouse->globalPosition().toPoint();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!tracking_ || !area_ || !(mouse->buttons() & Qt::LeftButton)) break;
            const QPoint moved = mouse->globalPosition().toPoint() - pressAt_;
            if (!panning_) {
                if (moved.manhattanLength() < QApplication::startDragDistance()) break;
                panning_ = true;
                // Pressing may have scrolled the view (a focused control is brought into
                // view); the drag starts from where the view is now.
                startOffset_ = QPoint(area_->horizontalScrollBar()->value(),
                                      area_->verticalScrollBar()->value());
                // The press becomes a drag: the control it began on lets go without a click.
                if (pressed_) {
                    // A position far outside the control makes a button treat the release as let
                    // go elsewhere, so it pops up without clicking.
                    const QPointF away(-100000.0, -100000.0);
                    QMouseEvent release(QEvent::MouseButtonRelease, away, away, Qt::LeftButton,
                                        Qt::NoButton, mouse->modifiers());
                    QPointer<QWidget> target = pressed_;
                    pressed_.clear();
                    // The release passes through this same filter. Without the flag it would be
                    // taken for the end of the drag, which would clear area_ and keep the release
                    // from the control.
                    cancelling_ = true;
                    QApplication::sendEvent(target, &release);
                    cancelling_ = false;
                }
                // Handling that release can run arbitrary code that destroys the scroll area or
                // hides this widget, and either one clears area_.
                if (!area_) break;
            }
            // The content follows the pointer: with a start offset of 120 and the pointer moved 40
            // up, moved.y() is -40 and the value becomes 160. Measuring from the press avoids
            // accumulated error, and the scroll bars clamp values beyond their range.
            area_->horizontalScrollBar()->setValue(startOffset_.x() - moved.x());
            area_->verticalScrollBar()->setValue(startOffset_.y() - moved.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (cancelling_ || mouse->button() != Qt::LeftButton || !tracking_) break;
            const bool wasPanning = panning_;
            endPointer();
            // The drag's own end is not a click on anything.
            if (wasPanning) return true;
            break;
        }
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            endPointer();
            break;
        case QEvent::TouchCancel:
            endPointer();
            break;
        default:
            break;
    }
    return false;
}

// A hidden widget may never receive the release, so the press is dropped here rather than left to
// pan on a later move.
void DragScrollArea::hideEvent(QHideEvent* event) {
    endPointer();
    QWidget::hideEvent(event);
}

}  // namespace quillmark
