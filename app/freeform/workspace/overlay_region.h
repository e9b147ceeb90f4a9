#pragma once
// An overlay panel that sets its own input region (its mask) says so to its parent with this
// event: an overlay that holds several such panels takes its own input region from theirs, and
// a mask set on a widget sends no event of its own.

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace quillmark::freeform {

// The one overlay of the map cards: the tools panel, the setup card, the calibration card and the
// partition phase's plot selector, drawn in that order.
inline constexpr const char* kMapsOverlayKey = "maps-overlay";

inline QEvent::Type overlayRegionChangedEvent() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Tells the parent of `panel`, when it has one, that the panel's input region changed.
inline void announceOverlayRegion(QWidget* panel) {
    if (panel == nullptr || panel->parentWidget() == nullptr) return;
    QEvent changed(overlayRegionChangedEvent());
    QCoreApplication::sendEvent(panel->parentWidget(), &changed);
}

}  // namespace quillmark::freeform
