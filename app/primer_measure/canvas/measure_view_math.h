#pragma once
// The measuring editor's view mapping between drawing points (map pixels, y down) and canvas
// positions (logical pixels of the canvas widget).

#include <QPointF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <optional>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

// The drawing point under a canvas position; none when the view cannot be inverted.
inline std::optional<MeasurePoint> canvasToDrawing(const QTransform& view, QPointF canvas) {
    bool invertible = false;
    const QTransform inverse = view.inverted(&invertible);
    if (!invertible) return std::nullopt;
    const QPointF p = inverse.map(canvas);
    return MeasurePoint{p.x(), p.y()};
}

inline QPointF drawingToCanvas(const QTransform& view, MeasurePoint p) {
    return view.map(QPointF(p.first, p.second));
}

// The view scaled by `factor` about the canvas position `focus` (which keeps its drawing point).
inline QTransform zoomViewAbout(const QTransform& view, QPointF focus, double factor) {
    QTransform about;
    about.translate(focus.x(), focus.y());
    about.scale(factor, factor);
    about.translate(-focus.x(), -focus.y());
    return view * about;
}

}  // namespace quillmark::primer
