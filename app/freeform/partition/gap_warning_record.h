#pragma once
// One gap found after a division: a sub-plot vertex that lies close to, but not on, the main
// boundary or another sub-plot's side, with the nearest point on that line. In plan units (feet).

#include <string>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

struct GapWarning {
    int plotIndex = 0;
    int vertexIndex = 0;
    PlanePoint vertexPoint;
    PlanePoint nearestPoint;

    // |nearest point - vertex point|.
    double distance() const;
    // The key a dismissal is remembered under: plot, vertex and the nearest point at a tenth of
    // a foot (gapWarningKey).
    std::string key() const;
    bool operator==(const GapWarning&) const = default;
};

// "GapWarning(" + key + " d=" + distance with 3 decimals + ")".
std::string gapWarningText(const GapWarning& warning);

}  // namespace quillmark::freeform
