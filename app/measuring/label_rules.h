#pragma once
// The label size rules both measuring modes share: the label height that follows a map's paper
// scale, and the factor that shrinks the labels of a small plot. Plain arithmetic in feet and
// map pixels.

#include <optional>

namespace quillmark::measuring {

// The automatic label height in feet for a map scale (inches per mile): base × 16 ÷ value ×
// factor, limited to 0.05..500; none when the value is not a positive finite number.
std::optional<double> labelScaleForFeetPerPixel(double value, double base, double factor = 1.0);

// The label text height in feet on a map of `inchPerMile` (inches per mile): textFtAt16 × 16 ÷
// scale × factor, within 0.05..500; none for a scale that is absent, not positive or not finite.
std::optional<double> labelHeightForMapScale(std::optional<double> inchPerMile, double textFtAt16,
                                             double factor = 1.0);

// min(max(extent / (6 size), 0.5), 1); 1 when the size is not positive.
double smallPlotFactor(double extent, double size);

}  // namespace quillmark::measuring
