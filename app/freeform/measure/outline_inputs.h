#pragma once
// The measurement inputs that a closed outline gives when its drawn lengths are taken as true:
// every side and every diagonal. Used where an outline comes with true coordinates (a traced
// plot on a calibrated map, a CAD boundary) and counts as measured.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

// Measurement key -> length in feet, in the order sides, then diagonals.
using OutlineInputs = nlohmann::ordered_map<std::string, double>;

// For n points: "side_i" the distance from point i to point i + 1 (the last side closing to
// point 0), and "diag_i_j" for every other pair i < j. Fewer than two points give nothing.
OutlineInputs measurementInputsFromOutline(const std::vector<PlanePoint>& points);

}  // namespace quillmark::freeform
