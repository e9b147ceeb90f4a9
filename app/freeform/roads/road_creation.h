#pragma once
// Road creation: the finished pen session becomes road records of the open document. One drawn
// section gives one road (redrawing an existing road replaces it in place); several sections give
// a road network, one road per section sharing one network group. The road engine then cuts the
// new roads out of the sub-plots, the recomputed shapes and areas are written back, and for a
// single road the locked plots get their area net of the road. The whole change is one undo step.

#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/roads/road_tool_state.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class IdGenerator;

// The plots and roads after a new road went into the network, and how many locked plots had their
// target area adjusted for it.
struct PlotRebuildOutcome {
    std::vector<ScenePlot> plots;
    std::vector<RoadModel> roads;
    int lockedAdjusted = 0;
};

// Builds the road or network of the open session. False, with the document, the undo history
// and the toasts untouched, when there is no session, no section of 2 points, no width, or no
// road polygon comes out.
bool createRoadFromPen(FreeformWorkspace& workspace, RoadToolState& state);

// One road on the section's path (smoothed when asked); its width split by `boundaryHugSplit`
// from the sum of the two widths.
std::vector<RoadModel> buildPenRoad(const RoadNetwork& network, const std::string& id,
                                    RoadLocation location, const std::vector<PlanePoint>& section,
                                    int roadCount, bool smooth, double leftWidth,
                                    double rightWidth);
// One road per section of at least 2 points that gives a polygon, all in one new network group.
std::vector<RoadModel> buildPenNetwork(const RoadNetwork& network, RoadLocation location,
                                       int roadCount,
                                       const std::vector<std::vector<PlanePoint>>& sections,
                                       double leftWidth, double rightWidth, IdGenerator& ids);

// The first "RD" + k, k = count + 1, count + 2, ..., that is not among `existingIds`.
std::string newRoadId(const std::vector<std::string>& existingIds, int count);

// Before the first road of a plan: every plot of at least 3 points keeps its outline as its
// pre-road outline, with its gross area and no deduction. None when the network has roads.
std::optional<std::vector<ScenePlot>> resetPlotsBeforeFirstRoad(const RoadNetwork& network);

// Cuts the network's roads out of its plots and sets each recomputed plot's gross area, road
// deduction and (unless its road geometry was applied before) net target; with `adjustLocked`,
// every locked plot losing more than 1 sq ft to roads gets its net area as its target.
PlotRebuildOutcome rebuildAfterNewRoad(const RoadNetwork& network, bool adjustLocked = true);

// The error shown when no drawn section leaves a band on the land: a road drawn wholly beyond the
// boundary takes no land and is not made.
inline constexpr const char* kRoadOutsideLand =
    "রাস্তাটি জমির সীমানার ভিতরে পড়েনি — সীমানার ভিতর দিয়ে রাস্তা আঁকুন।";

std::string penRoadMessage(int adjustedCount);
std::string penNetworkMessage(int sectionCount);

}  // namespace quillmark::freeform
