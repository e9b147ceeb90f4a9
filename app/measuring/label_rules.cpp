/*
 * Computes label heights from a map's scale and the shrink factor of small plots.
 */
#include "measuring/label_rules.h"

#include <algorithm>
#include <cmath>

namespace quillmark::measuring {

std::optional<double> labelScaleForFeetPerPixel(double value, double base, double factor) {
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    // Base 10 at value 32 gives 10 × 16 / 32 = 5.
    return std::clamp(base * 16.0 / value * factor, 0.05, 500.0);
}

std::optional<double> labelHeightForMapScale(std::optional<double> inchPerMile, double textFtAt16,
                                             double factor) {
    if (!inchPerMile) return std::nullopt;
    return labelScaleForFeetPerPixel(*inchPerMile, textFtAt16, factor);
}

double smallPlotFactor(double extent, double size) {
    // Written as a negation so that NaN also gives 1.
    if (!(size > 0)) return 1;
    return std::min(std::max(extent / (6 * size), 0.5), 1.0);
}

}  // namespace quillmark::measuring
