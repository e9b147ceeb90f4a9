#pragma once
// The long-press sheets of the partition phase. The partition group's provider picks, in this
// order, a plot label, a sub-plot corner, a sub-plot side or a whole sub-plot under the pointer
// and answers with that object's sheet; the road group's provider answers with the road edit
// sheet of the road under the pointer. Every pick skips roads and tries the active sub-plot
// first, then the others from the last to the first.
//
// The four partition sheets come with their own features and are handed in as builders; a pick
// whose builder is missing answers nothing, and the next kind is tried.

#include <functional>
#include <optional>

#include "freeform/geometry/geometry_names.h"
#include "freeform/sheets/object_sheet.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

// Pick radii in screen pixels (mouse / touch).
inline constexpr double kPlotLabelPickMouse = 22;
inline constexpr double kPlotLabelPickTouch = 30;
inline constexpr double kSubPlotVertexPickMouse = 25;
inline constexpr double kSubPlotVertexPickTouch = 34;
inline constexpr double kSubPlotSidePickMouse = 20;
inline constexpr double kSubPlotSidePickTouch = 32;
inline constexpr double kRoadPickMarginMouse = 2;
inline constexpr double kRoadPickMarginTouch = 6;

// A side of a sub-plot: from vertex `side` to vertex (side + 1) mod n.
struct PlotSide {
    int plot = 0;
    int side = 0;
    bool operator==(const PlotSide&) const = default;
};

struct PlotCorner {
    int plot = 0;
    int vertex = 0;
    bool operator==(const PlotCorner&) const = default;
};

struct PlotSideHit {
    PlotSide side;
    PlanePoint foot;
    double distance = 0;
};

// The nearest side of a non-road sub-plot (3 or more points) strictly within `radius` of p, with
// the nearest point on it; a side of the active sub-plot within the radius wins at once.
std::optional<PlotSideHit> pickSubPlotSide(FreeformWorkspace& workspace, PlanePoint p,
                                           double radius);

struct PartitionSheetBuilders {
    std::function<std::optional<ObjectSheet>(FreeformWorkspace&, int plot)> plotLabelSheet;
    std::function<std::optional<ObjectSheet>(FreeformWorkspace&, PlotCorner)> cornerSheet;
    std::function<std::optional<ObjectSheet>(FreeformWorkspace&, PlotSideHit)> sideSheet;
    // Asked after the plot under the pointer was selected (silently).
    std::function<std::optional<ObjectSheet>(FreeformWorkspace&, int plot)> plotSheet;
};

// The partition group's answer: only in the partition phase, with at least one sub-plot record
// and the tool "partition" or "partition-point".
std::optional<ObjectSheet> partitionSheetAt(FreeformWorkspace& workspace,
                                            const CanvasPointerEvent& event,
                                            const PartitionSheetBuilders& builders);

// The road group's answer: in the partition phase with any tool but the road drawing tools
// ("road-pen", "road-network", "road-extension"), the road edit sheet of the road record under
// the pointer (which selects that road).
std::optional<ObjectSheet> roadSheetAt(FreeformWorkspace& workspace, const CanvasPointerEvent& event);

}  // namespace quillmark::freeform
