#pragma once
// The drawing tools' shared plane point (app/geometry) under the name Freeform's code uses without
// the shared folder's namespace. The shared functions that take plane points are found through
// their arguments; a file that uses another shared name imports it where it includes its header.

#include "geometry/plane_point.h"

namespace quillmark::freeform {

using geometry::boundaryDistance;
using geometry::PlanePoint;

}  // namespace quillmark::freeform
