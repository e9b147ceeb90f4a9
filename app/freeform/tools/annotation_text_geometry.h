#pragma once
// The geometry of a free text as the canvas draws it: its size in plan units, its box, and the
// resize and rotate handles that the annotation edit tool offers on a selected text. The text is
// drawn rotated about its anchor while its box is kept unrotated, so a point is tested against
// the box after turning it back into the text's own frame.

#include <optional>
#include <string>

#include "freeform/workspace/workspace_types.h"

class QFont;

namespace quillmark::freeform {

// Free texts are laid out at this pixel size in "SolaimanLipi" and scaled to their own size.
inline constexpr double kFreeTextReferenceSize = 100;
// The face of free texts at the reference size: weight 700 when bold, else 400. Free texts keep
// the face's own proportions, unlike the canvas captions, whose digits are drawn enlarged.
QFont freeTextFont(bool bold);
// The width of one line of a free text drawn at `size`.
double freeTextWidth(const std::string& line, double size, bool bold);

struct CustomText;

// The bounds of a text's box (unrotated, plan units).
struct TextBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool contains(CanvasPoint p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

// A free text with the defaults the canvas draws it with.
struct TextLabelItem {
    std::string id;
    std::string text;
    double x = 0;
    double y = 0;
    std::string color = "#1e3a8a";
    double size = 18;
    bool bold = true;
    std::string align = "center";  // "left", "right", anything else centres
    double rotation = 0;           // degrees
    bool scaleWithPlan = true;
    std::optional<double> scaleReferenceZoom;

    static TextLabelItem fromCustomText(const CustomText& text);

    // The font size in plan units at `zoom` with the annotation scale `scale`.
    double planFontSize(double zoom, double scale) const;
    // The box with a 7-pixel margin; none for an empty text.
    std::optional<TextBox> bounds(double scale, double zoom) const;
    // `point` turned about the anchor by the rotation (by its negative with `inverse`).
    CanvasPoint toLocal(CanvasPoint point, bool inverse) const;
    std::optional<CanvasPoint> resizeHandle(double scale, double zoom) const;
    std::optional<CanvasPoint> rotateHandle(double scale, double zoom) const;
    // Distance from the anchor (at least 0.001) and its direction in radians.
    double anchorDistance(CanvasPoint p) const;
    double anchorAngle(CanvasPoint p) const;
};

// 18 for 0 or a value that is not a number; then within 10..72.
double clampTextSize(double value);

}  // namespace quillmark::freeform
