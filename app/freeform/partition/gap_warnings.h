#pragma once
// The key under which a dismissed gap warning is remembered in the document's
// "dismissedGapWarnings": it ties the dismissal to one vertex of one sub-plot and to a position
// at a tenth of a foot, so a gap that moves warns again.

#include <string>

#include "freeform/geometry/plane_point.h"

namespace quillmark::freeform {

// The plot index, the vertex index, and the point's x and y each multiplied by 10 and rounded
// to a whole number with halves going up, joined by ":" (for example "2:5:13:-12").
std::string gapWarningKey(int plotIndex, int vertexIndex, PlanePoint point);

}  // namespace quillmark::freeform
