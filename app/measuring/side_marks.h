#pragma once
// The side marks both measuring modes put on plot sides: what a side carries (a length label, a
// dimension or nothing) and where, and how large, with the rules that make a stored choice usable.

#include <string>

namespace quillmark::measuring {

// How a plot's sides are annotated: kind "label", "dimension" or "none"; placement "outside",
// "inside" or (for a label) "middle".
struct SideMark {
    std::string kind = "label";
    std::string placement = "outside";
    bool operator==(const SideMark&) const = default;
};
// An unknown kind becomes "label"; a placement the kind does not allow becomes "outside".
SideMark normalizedSideMark(const SideMark& mark);

// The size factors of side marks: text within 0.6..2.0, line within 0.5..2.5.
struct SideMarkScale {
    double text = 1.0;
    double line = 1.0;
    // Clamped into the limits, rounded to two decimals; a value that is not finite becomes 1.
    SideMarkScale normalized() const;
    bool operator==(const SideMarkScale&) const = default;
};

}  // namespace quillmark::measuring
