/*
 * Turns colours, label rectangles, circles and angles into the plain values the painter needs, and
 * records single lines and rotations into a canvas. The functions keep no state of their own: the
 * alpha pair shares one rounding helper, and the overlap count rests on the pairwise box test.
 * Angles given in degrees are turned to radians just before the trigonometry.
 */
#include "export/drawing/pd_payload_geometry.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmark::drawing_export {

namespace {

std::uint32_t byteOf(double component) {
    // Clamping first keeps the byte within 0..255, so a factor above 1 in scaleAlpha saturates
    // instead of spilling into other bits; 0.5 gives 128.
    return static_cast<std::uint32_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

}  // namespace

ArgbColour withAlpha(ArgbColour colour, double alpha) {
    return (colour & 0x00FFFFFFu) | byteOf(alpha) << 24;
}

ArgbColour scaleAlpha(ArgbColour colour, double factor) {
    return withAlpha(colour, static_cast<double>(colour >> 24) / 255.0 * factor);
}

std::vector<PdVecPoint> LabelBox::corners() const {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

LabelBox rotatedLabelBox(double cx, double cy, double w, double h, double rotationDeg) {
    const double r = rotationDeg * std::numbers::pi / 180.0;
    // Absolute values make the sign of the turn irrelevant: a 40 by 10 label turned by 90 degrees
    // gets half extents 5 and 20.
    const double c = std::abs(std::cos(r));
    const double s = std::abs(std::sin(r));
    return LabelBox::around({cx, cy}, (w * c + h * s) / 2, (w * s + h * c) / 2);
}

bool labelBoxesOverlap(const LabelBox& a, const LabelBox& b) {
    constexpr double margin = 2.5;
    const bool clear = b.left > a.right + margin || b.right < a.left - margin ||
                       b.top > a.bottom + margin || b.bottom < a.top - margin;
    return !clear;
}

int countOverlaps(const LabelBox& box, const std::vector<LabelBox>& reserved) {
    return static_cast<int>(std::count_if(reserved.begin(), reserved.end(), [&](const LabelBox& r) {
        return labelBoxesOverlap(r, box);
    }));
}

std::vector<PdVecPoint> circlePolygon(PdVecPoint centre, double r) {
    std::vector<PdVecPoint> out;
    out.reserve(64);
    for (int k = 0; k < 64; ++k) {
        const double t = 2 * std::numbers::pi * k / 64.0;
        out.push_back({centre.x + r * std::cos(t), centre.y + r * std::sin(t)});
    }
    return out;
}

void drawLine(VectorCanvas& canvas, PdVecPoint p1, PdVecPoint p2, ArgbColour colour, double width,
              StrokeCap cap, std::optional<std::vector<double>> dash) {
    VectorPath path;
    vpath::addLine(path, p1, p2);
    canvas.drawPath(path, std::nullopt, colour, width, cap, StrokeJoin::miter, std::move(dash));
}

void rotateAbout(VectorCanvas& canvas, PdVecPoint pivot, double degrees) {
    if (degrees == 0) return;
    const double a = degrees * std::numbers::pi / 180.0;
    // The pivot goes to the origin, is turned there and moved back, so the order of the three
    // calls matters.
    canvas.translate(pivot.x, pivot.y);
    canvas.transform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0);
    canvas.translate(-pivot.x, -pivot.y);
}

double uprightAngleDeg(PdVecPoint a, PdVecPoint b) {
    double angle = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / std::numbers::pi;
    // 135 becomes 315, which draws like -45, so the result can exceed 90.
    if (angle > 90 || angle < -90) angle += 180;
    return angle;
}

double clampLoFirst(double value, double lo, double hi) {
    // The lower bound is applied last and so wins; std::clamp is undefined for hi below lo.
    return std::max(lo, std::min(value, hi));
}

int textCharacterCount(const std::string& text) {
    return static_cast<int>(QString::fromStdString(text).size());
}

}  // namespace quillmark::drawing_export
