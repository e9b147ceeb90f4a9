/*
 * Gives the distance template a plain entry point for PlanePoint.
 */
#include "geometry/segment_distance.h"

#include "geometry/pd_polygon.h"

namespace quillmark::geometry {

double distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    // Without the explicit template argument this overload would call itself.
    return distanceToSegment<PlanePoint>(p, a, b);
}

}  // namespace quillmark::geometry
