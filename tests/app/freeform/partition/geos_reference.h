#pragma once
// GEOS as the outside judge of plot polygons in the partition tests: overlap areas, validity and
// containment, from the same point lists the program works on.

#include <geos_c.h>

#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform::geos_reference {

class Geos {
  public:
    Geos() : handle_(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(handle_); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    GEOSGeometry* polygon(const std::vector<PlanePoint>& points) {
        const auto n = static_cast<unsigned>(points.size());
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle_, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i) {
            const PlanePoint p = points[i % n];
            GEOSCoordSeq_setXY_r(handle_, sequence, i, p.x, p.y);
        }
        GEOSGeometry* ring = GEOSGeom_createLinearRing_r(handle_, sequence);
        return GEOSGeom_createPolygon_r(handle_, ring, nullptr, 0);
    }

    double overlap(const std::vector<PlanePoint>& a, const std::vector<PlanePoint>& b) {
        GEOSGeometry* ga = polygon(a);
        GEOSGeometry* gb = polygon(b);
        GEOSGeometry* both = GEOSIntersection_r(handle_, ga, gb);
        double area = -1;
        if (both != nullptr) {
            GEOSArea_r(handle_, both, &area);
            GEOSGeom_destroy_r(handle_, both);
        }
        GEOSGeom_destroy_r(handle_, ga);
        GEOSGeom_destroy_r(handle_, gb);
        return area;
    }

    // Whether the points make one valid polygon (simple ring, no zero-width parts, no touching
    // of the ring with itself).
    bool isValidPolygon(const std::vector<PlanePoint>& points) {
        if (points.size() < 3) return false;
        GEOSGeometry* g = polygon(points);
        const bool valid = GEOSisValid_r(handle_, g) == 1;
        GEOSGeom_destroy_r(handle_, g);
        return valid;
    }

    // Whether `inner` lies inside `outer` grown by `tolerance`.
    bool liesWithin(const std::vector<PlanePoint>& outer, const std::vector<PlanePoint>& inner,
                    double tolerance) {
        GEOSGeometry* go = polygon(outer);
        GEOSGeometry* grown = GEOSBuffer_r(handle_, go, tolerance, 8);
        GEOSGeometry* gi = polygon(inner);
        const bool within = grown != nullptr && GEOSCovers_r(handle_, grown, gi) == 1;
        GEOSGeom_destroy_r(handle_, gi);
        if (grown != nullptr) GEOSGeom_destroy_r(handle_, grown);
        GEOSGeom_destroy_r(handle_, go);
        return within;
    }

  private:
    GEOSContextHandle_t handle_;
};

}  // namespace quillmark::freeform::geos_reference
