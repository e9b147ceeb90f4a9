/*
 * Turns stored side marks and size factors into usable ones, returning a new value and leaving the
 * input as it was.
 */
#include "measuring/side_marks.h"

#include <algorithm>
#include <cmath>

namespace quillmark::measuring {

SideMark normalizedSideMark(const SideMark& mark) {
    SideMark out = mark;
    if (out.kind != "label" && out.kind != "dimension" && out.kind != "none") out.kind = "label";
    // Judged by the kind already corrected above: an unknown kind with "middle" becomes a label
    // and keeps "middle".
    const bool allowed = out.placement == "outside" || out.placement == "inside" ||
                         (out.kind != "dimension" && out.placement == "middle");
    if (!allowed) out.placement = "outside";
    return out;
}

SideMarkScale SideMarkScale::normalized() const {
    const auto one = [](double value, double low, double high) {
        if (!std::isfinite(value)) return 1.0;
        // Clamped first, then rounded: a text factor of 3 gives 2.0 and 1.234 gives 1.23.
        return std::round(std::clamp(value, low, high) * 100.0) / 100.0;
    };
    return {one(text, 0.6, 2.0), one(line, 0.5, 2.5)};
}

}  // namespace quillmark::measuring
