#include "geometry/segment_distance.h"

#include "geometry/pd_polygon.h"

namespace quillmark::freeform {

double distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    return printdesk::distanceToSegment(p, a, b);
}

}  // namespace quillmark::freeform
