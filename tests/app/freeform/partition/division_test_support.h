#pragma once
// Small builders shared by the division engine tests: regions from corner lists, pieces, and an
// id source that counts.

#include <memory>
#include <string>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/partition/division_options.h"
#include "freeform/partition/partition_region.h"

namespace quillmark::freeform::testing {

// "PLOT_1", "VTX_2", ...: one running number over every prefix.
inline ObjectIdSource countingIds() {
    auto counter = std::make_shared<int>(0);
    return
        [counter](const std::string& prefix) { return prefix + "_" + std::to_string(++*counter); };
}

// A region whose outline is its corners, or the given outline.
inline PartitionRegion regionOf(std::vector<PlanePoint> corners,
                                std::vector<PlanePoint> outline = {}) {
    PartitionRegion region;
    region.corners = corners;
    region.outline = outline.empty() ? corners : std::move(outline);
    return region;
}

inline std::vector<PlanePoint> rectangle(double w, double h, double x = 0, double y = 0) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

inline SubPlot piece(std::vector<PlanePoint> points, std::string id = "",
                     std::optional<std::int64_t> owner = std::nullopt) {
    SubPlot p;
    p.points = std::move(points);
    p.id = std::move(id);
    p.ownerIndex = owner;
    return p;
}

// Plain drawn geometry without curves.
inline BoundaryGeometry plainGeometry(const std::vector<PlanePoint>& points) {
    BoundaryGeometry geometry;
    geometry.drawnPoints = points;
    return geometry;
}

}  // namespace quillmark::freeform::testing
