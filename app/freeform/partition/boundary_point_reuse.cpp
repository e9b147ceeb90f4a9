#include "freeform/partition/boundary_point_reuse.h"

#include <cmath>

#include "freeform/document/id_generator.h"

namespace quillmark::freeform {

BoundaryPoint reuseOrNewBoundaryPoint(double x, double y, const std::vector<BoundaryPoint>& pool,
                                      IdGenerator& ids) {
    constexpr double kSamePlace = 1e-6;
    for (const BoundaryPoint& existing : pool) {
        if (std::abs(existing.x - x) < kSamePlace && std::abs(existing.y - y) < kSamePlace)
            return existing.copy();
    }
    BoundaryPoint fresh;
    fresh.x = x;
    fresh.y = y;
    fresh.id = newObjectId(ids, "VTX");
    return fresh;
}

}  // namespace quillmark::freeform
