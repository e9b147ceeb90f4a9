/*
 * Converts pixel sizes to plan units and measures the turns of a closed outline to tell sampled
 * curve points from real corners; isSmoothVertex builds on outlineTurn.
 */
#include "freeform/layers/subplot_canvas_text.h"

#include <cmath>
#include <numbers>

namespace quillmark::freeform::subplots {

double unscaledSize(const AnnotationSizing& sizing, double pixels) {
    if (std::isnan(pixels)) return 0;
    return pixels / sizing.scaleDivisor();
}

double outlineTurn(std::span<const PlanePoint> outline, int i) {
    const int n = static_cast<int>(outline.size());
    if (n < 3) return 0;
    const PlanePoint prev = outline[static_cast<std::size_t>((i - 1 + n) % n)];
    const PlanePoint cur = outline[static_cast<std::size_t>(((i % n) + n) % n)];
    const PlanePoint next = outline[static_cast<std::size_t>((i + 1) % n)];
    const PlanePoint u = cur - prev;
    const PlanePoint v = next - cur;
    if (std::hypot(u.x, u.y) < 1e-9 || std::hypot(v.x, v.y) < 1e-9) return 0;
    // atan2 of the cross and dot products gives the turn with its sign, from -pi to pi, without
    // normalising the vectors: (1,0) followed by (0,1) gives pi/2.
    return std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
}

bool isSmoothVertex(std::span<const PlanePoint> outline, int i) {
    const int n = static_cast<int>(outline.size());
    if (n <= 3) return false;
    constexpr double lo = 0.02 * std::numbers::pi / 180;
    constexpr double hi = 3 * std::numbers::pi / 180;
    const auto gentle = [](double t) { return std::abs(t) > lo && std::abs(t) < hi; };
    const double turn = outlineTurn(outline, i);
    if (!gentle(turn)) return false;
    for (const int j : {i - 1, i + 1}) {
        const double other = outlineTurn(outline, ((j % n) + n) % n);
        // Turns of 2 and 2 degrees pass; 2 and -2 do not, nor does a lone gentle corner between
        // straight or sharp neighbours.
        if (gentle(other) && (other > 0) == (turn > 0)) return true;
    }
    return false;
}

}  // namespace quillmark::freeform::subplots
