/*
 * Stacks a title bar, an optional tab strip and the content by setting their geometry by hand,
 * with no Qt layout. A resize, a new strip and the strip's own events lead to layoutChildren(),
 * which works out the stack afresh from the current size.
 */
#include "shell/caption/window_frame.h"

#include <QEvent>

#include "shell/app_services.h"
#include "shell/caption/title_bar.h"

namespace quillmark {

WindowFrame::WindowFrame(QWidget* content, ToolSessionManager& manager, ToolTitleLookup toolTitle,
                         QWidget* parent)
    : QWidget(parent), bar_(new TitleBar(manager, std::move(toolTitle), this)), content_(content) {
    if (content_) content_->setParent(this);
    layoutChildren();
}

void WindowFrame::setTabStrip(QWidget* strip) {
    // The strip being replaced stays a child of the frame, but its events must no longer cause a
    // layout here.
    if (strip_) strip_->removeEventFilter(this);
    strip_ = strip;
    if (strip_) {
        // A new parent hides the widget; the strip keeps the visibility it chose for itself.
        const bool hidden =
            strip_->isHidden() && strip_->testAttribute(Qt::WA_WState_ExplicitShowHide);
        strip_->setParent(this);
        strip_->setHidden(hidden);
        // Showing or hiding the strip, or a new height, moves the content.
        strip_->installEventFilter(this);
    }
    layoutChildren();
}

void WindowFrame::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == strip_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                              event->type() == QEvent::LayoutRequest)) {
        layoutChildren();
    }
    // The layout is a side effect: the event still goes on to the strip.
    return QWidget::eventFilter(watched, event);
}

void WindowFrame::layoutChildren() {
    const int w = width();
    const int barHeight = std::min(height(), kTitleBarPixelHeight);
    bar_->setGeometry(0, 0, w, barHeight);
    int top = kTitleBarPixelHeight;
    if (strip_ && !strip_->isHidden()) {
        const int wanted = std::max(strip_->sizeHint().height(), strip_->minimumHeight());
        // Clamped at both ends: a strip wanting 40 with 25 left below the bar gets 25, and a
        // window shorter than the bar gives it 0.
        const int stripHeight = std::max(0, std::min(wanted, height() - top));
        strip_->setGeometry(0, top, w, stripHeight);
        top += stripHeight;
    }
    if (content_)
        content_->setGeometry(0, std::min(top, std::max(height(), 0)), w,
                              std::max(0, height() - top));
}

WindowFrame* wrapInWindowFrame(QWidget* content, QWidget* tabStrip) {
    auto* frame = new WindowFrame(content, toolSessionManager());
    if (tabStrip) frame->setTabStrip(tabStrip);
    return frame;
}

}  // namespace quillmark
