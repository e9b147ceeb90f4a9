#pragma once
// Placement rules of quick popups in the window.

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace quillmark {

struct SafeAreaInsets {
    double top = 0;
    double bottom = 0;
};

// The top-left corner of an anchored quick popup of size `popup` in a window of size `window`:
// centred without an anchor; with one, 16 to its right (or 16 to its left when the popup would
// pass the right edge) and raised by a third of its height (at most 56); kept 8 inside the
// window and the safe area.
QPointF placeAnchoredPopup(QSizeF window, QSizeF popup, std::optional<QPointF> anchor,
                           SafeAreaInsets insets = SafeAreaInsets());

// The top-left corner of a popup docked to the bottom edge.
QPointF placeAtBottom(QSizeF window, QSizeF popup);

}  // namespace quillmark
