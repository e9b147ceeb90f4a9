/*
 * Works out which box of a rotated map image an area covers, and reads colours from settings and
 * from a fixed swatch. The functions are independent of each other and keep no state besides the
 * constant amber table.
 */
#include "primer_measure/document/measure_cad_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "primer_measure/document/measure_item_labels.h"

namespace quillmark::primer {

QRectF mapImageVisibleRect(const QRectF& image, double rotationDeg,
                           const std::optional<QRectF>& area) {
    const QRectF r = area.value_or(image);
    const QPointF centre = image.center();
    // Turned by minus the rotation to undo it. A 100 by 50 image turned 90 degrees and seen
    // through its own rectangle gives x from -25 to 25 and y from -50 to 50.
    const double alpha = -rotationDeg * std::numbers::pi / 180;
    const double c = std::cos(alpha);
    const double s = std::sin(alpha);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        const QPointF v = corners[i] - centre;
        const double x = v.x() * c - v.y() * s;
        const double y = v.x() * s + v.y() * c;
        // The first corner seeds the bounds; starting from 0 would stretch the box to the centre.
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QColor drawingSettingsColor(const nlohmann::ordered_json& settings, const std::string& key) {
    if (!settings.is_object()) return parseHexColor(nlohmann::ordered_json());
    const auto it = settings.find(key);
    return parseHexColor(it == settings.end() ? nlohmann::ordered_json() : *it);
}

std::optional<QColor> ColorSwatch::shade(int number) const {
    if (number == 50) return QColor::fromRgba(shades[0]);
    // 750 and 1000 give none; 700 passes and becomes index 7, as 50 holds index 0.
    if (number < 100 || number > 900 || number % 100 != 0) return std::nullopt;
    return QColor::fromRgba(shades[static_cast<std::size_t>(number / 100)]);
}

const ColorSwatch& amberSwatch() {
    static const ColorSwatch amber{{0xFFFFF8E1, 0xFFFFECB3, 0xFFFFE082, 0xFFFFD54F, 0xFFFFCA28,
                                    0xFFFFC107, 0xFFFFB300, 0xFFFFA000, 0xFFFF8F00, 0xFFFF6F00}};
    return amber;
}

QColor swatchShade700(const ColorSwatch& swatch) {
    return QColor::fromRgba(swatch.shades[7]);
}

}  // namespace quillmark::primer
