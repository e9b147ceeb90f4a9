#pragma once
// What the curved sides of a measured plot add to or take from its straight-sided area.

#include <optional>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct AreaAdjustment {
    int edgeIndex = 0;
    CurveType curveType = CurveType::arc;
    double area = 0;  // square feet, never negative
    CurveOperation operation = CurveOperation::add;
    bool operator==(const AreaAdjustment&) const = default;
};

struct AreaAdjustments {
    std::vector<AreaAdjustment> items;

    // base plus every area, each negated when it is subtracted; NaN stays NaN, a result at or
    // below 0 becomes 0.
    double apply(double base) const;
};

// Whether a curved side's bulge lies outside the plot (add) or inside it (subtract), and the
// point that decided it (none when nothing was probed).
struct CurveSideProbe {
    CurveOperation operation = CurveOperation::add;
    std::optional<PlanePoint> probe;
};

}  // namespace quillmark::freeform
