#pragma once
// Small helpers of the drawing payload painter: alpha changes of colours, the axis-aligned boxes
// that placed labels reserve, the polygon of a circle, and the stroke and rotation shorthands the
// painter records into a VectorCanvas. Plain value code apart from the canvas calls.

#include <cmath>
#include <string>
#include <vector>

#include "export/drawing/pd_json_names.h"
#include "export/drawing/pd_vector_canvas.h"

namespace quillmark::drawing_export {

// Plain vector arithmetic on payload points.
inline PdVecPoint add(PdVecPoint a, PdVecPoint b) {
    return {a.x + b.x, a.y + b.y};
}
inline PdVecPoint sub(PdVecPoint a, PdVecPoint b) {
    return {a.x - b.x, a.y - b.y};
}
inline PdVecPoint mul(PdVecPoint a, double k) {
    return {a.x * k, a.y * k};
}
inline double dot(PdVecPoint a, PdVecPoint b) {
    return a.x * b.x + a.y * b.y;
}
inline double norm(PdVecPoint a) {
    return std::hypot(a.x, a.y);
}

// The colour with its alpha replaced by `alpha` (0..1, rounded to 8 bits).
ArgbColour withAlpha(ArgbColour colour, double alpha);
// The colour with its alpha multiplied by `factor`.
ArgbColour scaleAlpha(ArgbColour colour, double factor);

inline constexpr ArgbColour kPdWhite = 0xFFFFFFFFu;

// The axis-aligned rectangle a placed label reserves for the rest of one painting pass.
struct LabelBox {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    bool operator==(const LabelBox&) const = default;

    static LabelBox around(PdVecPoint centre, double halfWidth, double halfHeight) {
        return {centre.x - halfWidth, centre.x + halfWidth, centre.y - halfHeight,
                centre.y + halfHeight};
    }
    // The four corners from the top-left clockwise.
    std::vector<PdVecPoint> corners() const;
};

// The box of a w by h label centred on (cx, cy) and turned by `rotationDeg`.
LabelBox rotatedLabelBox(double cx, double cy, double w, double h, double rotationDeg);

// Labels keep a clear margin of 2.5 around each other: two boxes overlap unless one lies more
// than that beyond the other on some side.
bool labelBoxesOverlap(const LabelBox& a, const LabelBox& b);
// How many of `reserved` the box overlaps.
int countOverlaps(const LabelBox& box, const std::vector<LabelBox>& reserved);

// 64 points on the circle, starting at angle 0 and turning towards +y.
std::vector<PdVecPoint> circlePolygon(PdVecPoint centre, double r);

// A two-point path stroked with `colour`.
void drawLine(VectorCanvas& canvas, PdVecPoint p1, PdVecPoint p2, ArgbColour colour, double width,
              StrokeCap cap = StrokeCap::butt,
              std::optional<std::vector<double>> dash = std::nullopt);
// Nothing for an angle of 0; otherwise the transform that turns by `degrees` about `pivot`.
void rotateAbout(VectorCanvas& canvas, PdVecPoint pivot, double degrees);

// The angle of a -> b in degrees, turned by 180 when the text along it would read upside down.
double uprightAngleDeg(PdVecPoint a, PdVecPoint b);

// `value` limited to lo..hi; lo when the range is empty (hi below lo).
double clampLoFirst(double value, double lo, double hi);

// The number of characters of a UTF-8 text as the placement estimates count them (UTF-16 units).
int textCharacterCount(const std::string& text);

}  // namespace quillmark::drawing_export
