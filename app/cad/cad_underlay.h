#pragma once
// The CAD drawing shown under a drawing's map layers, as the measuring painter takes it: whether
// its background is dark (a light one turns the canvas light) and what paints it at a viewport
// and zoom.

#include <QRectF>
#include <functional>
#include <optional>

class QPainter;

namespace quillmark::cad {

struct CadUnderlay {
    bool darkBackground = true;
    std::function<void(QPainter& canvas, const std::optional<QRectF>& viewport, double zoom)>
        paintLayer;
};

}  // namespace quillmark::cad
