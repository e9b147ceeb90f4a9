#pragma once
// How near the pointer must come to a corner, side or road to take it: the magnet radius the
// canvas tools hit and snap by.

#include <algorithm>
#include <cmath>

namespace quillmark::freeform {

// The magnet radius in screen pixels: a tenth of the magnet level (held within 1..10; a level that
// is not a number counts as the default 5) of 44 pixels for a finger or pen (`coarse`), of 20 for
// a mouse.
inline double pickTolerance(bool coarse, double magnetLevel) {
    const double level = std::isfinite(magnetLevel) ? std::clamp(magnetLevel, 1.0, 10.0) : 5.0;
    return level / 10 * (coarse ? 44.0 : 20.0);
}

}  // namespace quillmark::freeform
