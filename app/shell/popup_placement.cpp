/*
 * Works out popup corners by plain arithmetic: a preferred spot is chosen first and then clamped
 * to the window's limits.
 */
#include "shell/popup_placement.h"

#include <algorithm>

namespace quillmark {

QPointF placeAnchoredPopup(QSizeF window, QSizeF popup, std::optional<QPointF> anchor,
                           SafeAreaInsets insets) {
    const double W = window.width();
    const double H = window.height();
    const double w = popup.width();
    const double h = popup.height();
    // std::clamp needs its low bound not to exceed the high one. A popup 500 wide in a window of
    // 400 gives max(8, -108) = 8 and so starts at the left margin.
    const double rightLimit = std::max(8.0, W - w - 8.0);
    const double topLimit = insets.top + 8.0;
    const double bottomLimit = std::max(topLimit, H - insets.bottom - 8.0 - h);

    double x = 0;
    double y = 0;
    if (!anchor) {
        x = (W - w) / 2.0;
        y = (H - h) / 2.0;
    } else {
        x = anchor->x() + 16.0;
        // With a window of 400, a popup of 200 and the anchor at 300, 316 + 200 passes 392, so x
        // becomes 84.
        if (x + w > W - 8.0) x = anchor->x() - 16.0 - w;
        y = anchor->y() - std::min(h / 3.0, 56.0);
    }
    return {std::clamp(x, 8.0, rightLimit), std::clamp(y, topLimit, bottomLimit)};
}

QPointF placeAtBottom(QSizeF window, QSizeF popup) {
    return {0.0, window.height() - popup.height()};
}

}  // namespace quillmark
