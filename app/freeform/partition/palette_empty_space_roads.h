#pragma once
// Land left over inside the main plot (covered by no sub-plot and no road) turned into roads:
// the search for the empty areas, traced along the border of free space, and the palette's way
// of adding them as gap roads through the sub-plot list writer when no road command does it.

#include <span>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kNoEmptyCorridorMessage =
    "মূল plot-এর ভিতরে road বানানোর মতো ফাঁকা corridor পাওয়া যায়নি।";
inline constexpr const char* kEmptySpaceRoadLabel = "ফাঁকা জায়গার রাস্তা";

// An area of free space: a closed polygon (no repeated closing point) with free space on its
// left.
using EmptyArea = std::vector<PlanePoint>;

// The text key of a point: x and y times 1000, rounded half up, joined by ",".
std::string emptySpacePointKey(PlanePoint p);

// Every area inside `outline` that no obstacle covers, larger than 1 sq ft, in tracing order.
// Edges of the outline and the obstacles are split where another polygon's corner lies within
// 0.08 ft of them; pieces with free space on exactly one side are joined into loops, taking the
// sharpest left turn where several continue.
std::vector<EmptyArea> findEmptyAreas(std::span<const PlanePoint> outline,
                                      const std::vector<std::vector<PlanePoint>>& obstacles);

// Adds one gap road (no centre line, jointless, one new network for the run) per empty area of
// the current revision's plan, as one undoable edit, with the success toast; nothing but the
// error toast when there is none. Answers the number of roads added.
int addEmptySpaceRoadPlots(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
