#pragma once
// The zoom the freeform tools divide by to turn screen pixels into plan units: a zoom that is not
// a number, or is below a hundredth, counts as a hundredth.

#include <cmath>

namespace quillmark::freeform {

inline double safeZoom(double zoom) {
    return std::isfinite(zoom) && zoom > 0.01 ? zoom : 0.01;
}

}  // namespace quillmark::freeform
