#pragma once
// Writing a recomputed sub-plot outline back as stored points. Corners that did not move keep
// their stored point (id, flags and extra keys), so measurements, captions and anchored
// dimensions that name them by id stay attached; only points that really are new get fresh ids.

#include <vector>

#include "freeform/document/boundary_records.h"

namespace quillmark::freeform {

class IdGenerator;

// The first point of `pool`, in pool order, whose x and y each differ from (x, y) by less than
// 1e-6, as a deep copy; otherwise a new point at (x, y) with a fresh "VTX" id, no flags and no
// extra keys. The pool is the sub-plot's points as they were before the write, followed by its
// pre-road points when it has them.
BoundaryPoint reuseOrNewBoundaryPoint(double x, double y, const std::vector<BoundaryPoint>& pool,
                                      IdGenerator& ids);

}  // namespace quillmark::freeform
