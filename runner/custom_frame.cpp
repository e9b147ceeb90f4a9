/*
 * Works out which part of a self-drawn window frame a point lies on, and turns pointer events on
 * its buttons into highlight states and window commands. The hit test uses the rectangles stored
 * by the layout call, and the pointer handlers take its kind of result. They share one state and
 * notify only when it changes; each notification raises the sequence number and passes a snapshot
 * to the callback. Without a host, no command is carried out.
 */
#include "runner/custom_frame.h"

namespace quillmark::runner {

void CustomFrame::setLayout(double height, const LayoutRect& minimize, const LayoutRect& maximize,
                            const LayoutRect& close) {
    height_ = height;
    minimizeRect_ = minimize;
    maximizeRect_ = maximize;
    closeRect_ = close;
}

// Only a restored window has the extra 1 at the top; hitTest takes off the same amount, so the two
// must change together.
int CustomFrame::topInset() const {
    if (!host_ || !host_->hasWindow()) return 0;
    return (host_->isMaximized() || host_->isMinimized()) ? 0 : 1;
}

// The order of the tests sets the priority: corners, edges, then the title bar. Without a host the
// window counts as not restored, so no resize band applies.
FrameHit CustomFrame::hitTest(double x, double y, double windowWidth, double windowHeight) const {
    const bool restored = host_ && !host_->isMaximized() && !host_->isMinimized();
    if (restored) {
        // Resize bands along the edges, as the system border of a framed window would give.
        const bool nearLeft = x < kEdgeResizeBand;
        const bool nearRight = x >= windowWidth - kEdgeResizeBand;
        const bool nearBottom = y >= windowHeight - kEdgeResizeBand;
        const bool inTopBand = y < kTopResizeBand;
        const bool leftReach = x < kCornerReach;
        const bool rightReach = x >= windowWidth - kCornerReach;
        const bool topReach = y < kCornerReach;
        const bool bottomReach = y >= windowHeight - kCornerReach;
        // A corner reaches further along each edge than the band is thick, and it must be tested
        // before the edges, which would otherwise claim its points.
        if ((inTopBand && leftReach) || (nearLeft && topReach)) return FrameHit::topLeft;
        if ((inTopBand && rightReach) || (nearRight && topReach)) return FrameHit::topRight;
        if ((nearBottom && leftReach) || (nearLeft && bottomReach)) return FrameHit::bottomLeft;
        if ((nearBottom && rightReach) || (nearRight && bottomReach)) return FrameHit::bottomRight;
        if (nearLeft) return FrameHit::left;
        if (nearRight) return FrameHit::right;
        if (nearBottom) return FrameHit::bottom;
        // The top band resizes also above a button.
        if (inTopBand) return FrameHit::top;
    }
    // Button rectangles are measured from below the top inset. With a height of 32, y = 32 is
    // still title bar in a restored window (ly = 31) but client area in a maximized one.
    const double offset = restored ? 1 : 0;
    const double lx = x;
    const double ly = y - offset;
    if (ly >= height_) return FrameHit::client;
    // Where rectangles overlap, close wins over maximise and maximise over minimise.
    if (closeRect_.contains(lx, ly)) return FrameHit::closeButton;
    if (maximizeRect_.contains(lx, ly)) return FrameHit::maximizeButton;
    if (minimizeRect_.contains(lx, ly)) {
        // A disabled minimize button answers nowhere rather than caption, so its area does not act
        // as title bar.
        return (host_ && host_->isMinimizable()) ? FrameHit::minimizeButton : FrameHit::nowhere;
    }
    return FrameHit::caption;
}

TitleBarButton CustomFrame::buttonForHit(FrameHit hit) {
    switch (hit) {
        case FrameHit::minimizeButton:
            return TitleBarButton::minimize;
        case FrameHit::maximizeButton:
            return TitleBarButton::maximize;
        case FrameHit::closeButton:
            return TitleBarButton::close;
        default:
            return TitleBarButton::none;
    }
}

void CustomFrame::windowStateChanged() {
    // While minimized, the stored maximized flag is kept, so returning to the earlier state causes
    // no notification.
    if (!host_ || host_->isMinimized()) return;
    const bool maximized = host_->isMaximized();
    if (state_.maximized != maximized) {
        state_.maximized = maximized;
        notifyStateChanged();
    }
}

void CustomFrame::activationChanged(bool active) {
    if (state_.active != active) {
        state_.active = active;
        notifyStateChanged();
    }
}

void CustomFrame::nonClientMouseMove(FrameHit hit) {
    const TitleBarButton button = buttonForHit(hit);
    if (state_.hovered != button) {
        state_.hovered = button;
        notifyStateChanged();
    }
    trackingLeave_ = true;
}

// True means that the press landed on a button; otherwise the state is left untouched.
bool CustomFrame::nonClientButtonDown(FrameHit hit) {
    const TitleBarButton button = buttonForHit(hit);
    if (button == TitleBarButton::none) return false;
    if (state_.hovered != button || state_.pressed != button) {
        state_.hovered = button;
        state_.pressed = button;
        notifyStateChanged();
    }
    return true;
}

bool CustomFrame::nonClientButtonUp(FrameHit hit) {
    const TitleBarButton button = buttonForHit(hit);
    // Decided before `pressed` is cleared below. Pressing close and releasing over maximize runs
    // no command, yet still answers true because the release was on a button.
    const bool fire = button != TitleBarButton::none && state_.pressed == button;
    if (state_.hovered != button || state_.pressed != TitleBarButton::none) {
        state_.hovered = button;
        state_.pressed = TitleBarButton::none;
        notifyStateChanged();
    }
    // Runs last, so the callback sees the button released before the window changes.
    if (fire) performButton(button);
    return button != TitleBarButton::none;
}

// Leaving also drops the press, so coming back and releasing does not fire the button.
void CustomFrame::nonClientMouseLeave() {
    trackingLeave_ = false;
    if (state_.hovered != TitleBarButton::none || state_.pressed != TitleBarButton::none) {
        state_.hovered = TitleBarButton::none;
        state_.pressed = TitleBarButton::none;
        notifyStateChanged();
    }
}

void CustomFrame::performButton(TitleBarButton button) {
    if (!host_) return;
    switch (button) {
        case TitleBarButton::minimize:
            // Checked again here, since a hit passed in need not come from hitTest.
            if (host_->isMinimizable()) host_->minimizeWindow();
            break;
        case TitleBarButton::maximize:
            if (host_->isMaximized()) {
                host_->restoreWindow();
            } else {
                host_->maximizeWindow();
            }
            break;
        case TitleBarButton::close:
            host_->closeWindow();
            break;
        case TitleBarButton::none:
            break;
    }
}

CustomFrame::State CustomFrame::snapshot() const {
    State copy = state_;
    // Asks the host directly, as state_ may lag until windowStateChanged runs; while minimized the
    // stored value stands.
    if (host_ && !host_->isMinimized()) copy.maximized = host_->isMaximized();
    return copy;
}

void CustomFrame::notifyStateChanged() {
    // Raised before the snapshot, so the copy carries the new number. The callback runs inside the
    // handler, so callers finish changing state_ first.
    ++state_.sequence;
    if (stateCallback_) stateCallback_(snapshot());
}

}  // namespace quillmark::runner
