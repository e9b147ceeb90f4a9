#pragma once
// Ramer-Douglas-Peucker simplification of a sampled outline, shared by the vector recorders that
// turn painter paths into straight segments.

#include <QPointF>
#include <vector>

namespace quillmark::drawing_export {

// The points kept, in their order: the first and the last always, and between them every point
// farther than `tolerance` from the chord of the stretch it lies in (the lowest index on ties).
// A chord shorter than `degenerateLength` counts as a point, so the distance is to its start.
// Fewer than three points come back unchanged.
std::vector<QPointF> simplifyPolyline(const std::vector<QPointF>& points, double tolerance,
                                      double degenerateLength);

}  // namespace quillmark::drawing_export
