#pragma once
// Which road of the document lies under a point of the plan. The canvas's road pick, the road
// edit tool and the road sheets ask it; it reads the stored road polygons only.

#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

struct ProjectDocument;

// Inside the polygon by the even-odd rule, or (with a positive tolerance) within `tolerance` of
// one of its sides (a side of zero length measured from its start). Edge i runs from point i to
// point (i + 1) mod n.
bool pointNearRoadPolygon(const std::vector<PlanePoint>& polygon, PlanePoint p, double tolerance);

// The index in the document's sub-plot list of the road under `p`: the records are visited from
// the last to the first (the road drawn on top wins), and the first road record with at least 3
// points that is near `p` answers. -1 when none is.
int roadRecordAt(const ProjectDocument& document, PlanePoint p, double tolerance = 0);

// The tap tolerance of the road edit tool in plan feet: 3 screen pixels for a mouse, 8 for touch,
// over the zoom.
double roadTapTolerance(bool touch, double zoom);

}  // namespace quillmark::freeform
