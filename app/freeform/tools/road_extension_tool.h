#pragma once
// The road extension tool ("road-extension"): a straight road that continues a road of a network
// to a plot boundary. The first tap picks the start on a centre line of the network, the second
// the boundary point the extension runs to, along plot sides.

#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

class IdGenerator;

inline constexpr const char* kTapNearCenterline = "রাস্তার centerline-এর কাছে ট্যাপ করুন।";
inline constexpr const char* kExtensionTooShort = "আরও দূরের একটি boundary point নিন।";
inline constexpr const char* kExtensionThroughPlot =
    "এই সরল extension plot-এর ভেতর দিয়ে যাবে। Shared/side boundary বরাবর point নিন।";
inline constexpr const char* kExtensionExists = "এই অংশে আগে থেকেই রাস্তা আছে।";
inline constexpr const char* kExtensionAdded = "Road extension যোগ হয়েছে।";

// What building an extension gave: a new road, or a message (informative, or an error).
struct RoadExtensionOutcome {
    std::optional<std::string> message;
    std::optional<RoadModel> road;
    bool informative = false;
};

// The foot of `p` on the nearest segment of the roads' centre lines (open polylines; the
// strictly nearest wins); none when there is none within 28 / `zoomDivisor` feet.
std::optional<PlanePoint> nearestCenterlinePoint(const std::vector<RoadModel>& roads, PlanePoint p,
                                                 double zoomDivisor);

// Whether the segment a -> b runs along the sides of the plots' outlines (before roads): the
// sides lying along it (within 0.2 ft) cover it but for 0.3 ft.
bool runsAlongPlotBoundaries(PlanePoint a, PlanePoint b, const std::vector<ScenePlot>& plots);

// The extension of network `group` (its roads `groupRoads`) from `start` to the plot boundary
// point nearest `tap`, `width` feet wide; the new road's id comes from `ids`.
RoadExtensionOutcome buildRoadExtension(const std::string& group,
                                        const std::vector<RoadModel>& groupRoads,
                                        const std::vector<ScenePlot>& plots, PlanePoint tap,
                                        PlanePoint start, double width, IdGenerator& ids);

// A tap with the extension tool (nothing without an extension being placed).
void roadExtensionTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

}  // namespace quillmark::freeform
