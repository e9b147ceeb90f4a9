#pragma once
// The guided road view explains how a road was measured and what it took from the plots: every
// band is drawn pale with a dashed outline, and along each centre-line segment the view writes
// the segment's length and the road's width, marks the width across the band, writes the total
// road area once and, where the road runs along a former boundary between plots, shows for each
// plot the strip the road cut out of it ("কাট" length x depth). In every road display mode other
// than the plan view the red pre-road outlines show where each sub-plot ran before roads were cut
// out of it. The segments are computed apart from drawing so they can be checked as tables.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "freeform/document/plot_records.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "geometry/plane_point.h"

class QPainter;
class QPen;

namespace quillmark::freeform {

struct CanvasPaintContext;

// The strip one plot lost to a road along one centre-line segment.
struct RoadCutMark {
    PlanePoint from;
    PlanePoint to;
    std::string caption;
};

// One centre-line segment of a road in the guided view.
struct GuidedRoadSegment {
    int roadIndex = 0;  // in the road list given
    PlanePoint start;
    PlanePoint end;
    PlanePoint widthFrom;
    PlanePoint widthTo;
    PlanePoint captionPoint;
    std::string caption;
    double baseSize = 0;  // nominal pixels
    std::vector<RoadCutMark> cuts;
    std::optional<std::string> areaCaption;
    PlanePoint areaPoint;
    double areaSize = 0;  // nominal pixels
};

// The centre line the guided view measures: the stored centre line when it has 2 points or more,
// else the rendered one.
std::vector<PlanePoint> guidedCenterline(const RoadModel& road);

// The segments of every road with 3 outline points or more, in road and segment order; segments
// shorter than 0.1 ft are left out. The total area caption goes on the longest segment of all.
std::vector<GuidedRoadSegment> guidedRoadSegments(std::span<const RoadModel> roads,
                                                  std::span<const ScenePlot> plots);

// The roads in the guided style; with `dimensionOnly` the lines and marks without any text.
void paintGuidedRoads(QPainter& painter, const CanvasPaintContext& context,
                      std::span<const RoadModel> roads, std::span<const ScenePlot> plots,
                      bool dimensionOnly);

// The red outline of every sub-plot's pre-road points (3 or more), in document order.
void paintPreRoadOutlines(QPainter& painter, const CanvasPaintContext& context,
                          const std::vector<const SubPlotRecord*>& records);

// Every edge of a closed polygon, the closing one included, dashed (dash 4, gap 3).
void drawDashedOutline(QPainter& painter, const CanvasPaintContext& context,
                       const std::vector<PlanePoint>& points, const QPen& pen);

}  // namespace quillmark::freeform
