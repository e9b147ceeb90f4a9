#include "freeform/sheets/label_size_step.h"

#include <algorithm>
#include <cmath>

namespace quillmark::freeform {

double stepLabelSize(std::optional<double> fontSize, double delta) {
    double size = fontSize.value_or(0);
    if (size == 0 || std::isnan(size)) size = kDefaultLabelFontSize;
    const double stepped = size + delta;
    if (std::isnan(stepped)) return kDefaultLabelFontSize;
    return std::clamp(stepped, kMinLabelFontSize, kMaxLabelFontSize);
}

}  // namespace quillmark::freeform
