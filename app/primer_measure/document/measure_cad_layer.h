#pragma once
// Small operations the measuring painter uses around its main passes: which part of a rotated map
// image is on screen (so that only the tiles in view are rendered), colours read from the drawing
// settings, and a shade of a colour swatch. Where an opened CAD drawing lies under the
// measurement layer is the CAD model's page transform.

#include <QColor>
#include <QRectF>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quillmark::primer {

// The part of a placed map image that `area` covers, in the image's centred, unrotated frame:
// the four corners of `area` (or of the image's own rectangle when there is none) moved by minus
// the image's centre and turned back by its rotation, and the box spanning them. `image` is the
// image's top-left position and size in drawing pixels.
QRectF mapImageVisibleRect(const QRectF& image, double rotationDeg,
                           const std::optional<QRectF>& area);

// The colour under a settings key, read like every stored colour; red #DC2626 when the key is
// absent or unreadable.
QColor drawingSettingsColor(const nlohmann::ordered_json& settings, const std::string& key);

// A colour swatch: its shades 50, 100, 200, …, 900, lightest first.
struct ColorSwatch {
    std::array<QRgb, 10> shades{};

    // The shade of that number (50 or a multiple of 100 up to 900); none for any other number.
    std::optional<QColor> shade(int number) const;
};

// The amber swatch; its shade 700 is #FFA000.
const ColorSwatch& amberSwatch();
QColor swatchShade700(const ColorSwatch& swatch);

}  // namespace quillmark::primer
