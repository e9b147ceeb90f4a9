#pragma once
// The hatch of a plot as the hatch sheet stores it, the pattern catalogue, and the geometry of a
// hatch: parallel line segments clipped to a polygon and a grid of dots inside it. Plain value
// code in plan units; the painting lives in hatch_fill.h.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "geometry/plane_point.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::geometry {

using Json = nlohmann::ordered_json;

struct HatchPattern {
    std::string id;
    std::string label;
    std::vector<double> lineAngles;  // degrees; empty for "solid" and "dots"
};

// The pattern of that id; "horizontal" for an id the catalogue does not have.
HatchPattern hatchPatternCatalog(const std::string& id);
// Every pattern, in catalogue order.
const std::vector<HatchPattern>& hatchPatterns();

struct HatchSpec {
    std::string pattern = "diagonalUp";
    std::optional<std::string> color;
    double spacingFt = 10;  // positive and finite
    double opacity = 0.85;  // within [0.05, 1]
    std::optional<double> angle;

    // None when the value is not a map. Unusable spacings read 10, opacities 0.85 (clamped).
    static std::optional<HatchSpec> fromJson(const Json& value);
    // The stored form, keys in this order: "pattern", "color" (only when set), "spacingFt",
    // "opacity", "angle" (only when set).
    Json toJson() const;
    // The pattern's angles, turned so that the first equals `angle` when one is set.
    std::vector<double> lineAngles() const;
};

using HatchSegment = std::pair<PlanePoint, PlanePoint>;

// Points on a square grid of `spacing` inside the polygon: on the scan lines of
// hatchLineSegments at angle 0 (y multiples of the spacing), at every x multiple of the spacing
// from a segment's start to its end, both included. When the bounding box holds more grid cells
// than `maxDots` (width / spacing × height / spacing, each at least 1) the spacing grows by the
// square root of (cells / maxDots).
std::vector<PlanePoint> hatchDotPoints(std::span<const PlanePoint> polygon, double spacing,
                                       int maxDots = 20000);

// The parts inside the polygon of parallel lines at `angleDegrees`, `spacing` apart (at
// multiples of the spacing across the turned polygon); more than `maxLines` lines widen the
// spacing to extent / maxLines. Empty under 3 points or for a spacing that is not positive and
// finite.
std::vector<HatchSegment> hatchLineSegments(std::span<const PlanePoint> polygon,
                                            double angleDegrees, double spacing,
                                            int maxLines = 4000);

}  // namespace quillmark::geometry
