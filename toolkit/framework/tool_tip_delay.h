#pragma once
// How long the pointer rests on a widget before its tooltip shows. The program's style answers
// one wait for every tooltip; a widget that should wait longer or shorter carries its own wait,
// which the style finds on the widget under the pointer or on the one above it whose tip shows.

#include <QVariant>
#include <QWidget>
#include <chrono>

namespace quillmark::framework {

inline constexpr char kToolTipDelayProperty[] = "toolTipDelayMs";

inline void setToolTipDelay(QWidget* widget, std::chrono::milliseconds wait) {
    if (widget) widget->setProperty(kToolTipDelayProperty, static_cast<int>(wait.count()));
}

// The wait for the tooltip that the pointer over `widget` brings up: the tooltip shown is that of
// the nearest widget at or above it that has one, so that widget's own wait counts, and
// `fallback` when it has none. A wait given above that widget belongs to another tip and is
// not looked at.
inline int toolTipDelayFor(const QWidget* widget, int fallback) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant own = w->property(kToolTipDelayProperty);
        if (own.isValid()) return own.toInt();
        if (!w->toolTip().isEmpty()) return fallback;
    }
    return fallback;
}

}  // namespace quillmark::framework
