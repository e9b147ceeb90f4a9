#pragma once
// The point tool of the division ("partition-point"): a tap near a sub-plot corner deletes it, a
// tap near a side adds a corner there; a side shared by two sub-plots stays shared, so the
// neighbour gets (or loses) the same corner. A drag moves a corner together with every sub-plot
// corner that sits on it, so a shared corner stays shared. Each change is one undo step.

#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/workspace/command_group.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

inline constexpr const char* kPointNearNothing = "কোনো সাব-প্লটের বাহু বা point-এর কাছাকাছি tap করুন।";
inline constexpr const char* kPointAdded = "নতুন পয়েন্ট যোগ করা হয়েছে।";
inline constexpr const char* kPointDeleted = "পয়েন্ট ডিলিট করা হয়েছে।";
inline constexpr const char* kThreePointsMinimum =
    "সর্বনিম্ন ৩টি পয়েন্ট প্রয়োজন, পয়েন্ট ডিলিট করা যাবে না।";

struct SubPlotSideHit {
    int plot = 0;
    int side = 0;
    PlanePoint foot;
};

// The side nearest to p within `tolerance`, the active sub-plot first (its hit wins at once),
// then the others from the last to the first; roads skipped.
std::optional<SubPlotSideHit> subPlotSideAt(FreeformWorkspace& workspace, PlanePoint p,
                                            double tolerance);

std::optional<std::string> vertexIdAt(const SubPlot& plot, int index);
// Inserts q after vertex `side` with the id; every per-vertex list follows (the new corner counts
// as hand-added; the split side loses its curve).
SubPlot insertVertexOnSide(const SubPlot& plot, int side, PlanePoint q, const std::string& id);

// Sub-plot i gets q on side k with a new id; the first side of every other non-road sub-plot
// that passes within 0.001 ft of q (away from its ends) gets the same corner.
std::vector<SubPlot> insertSubPlotPoint(const std::vector<SubPlot>& plots, int i, int k,
                                        PlanePoint q, const std::string& id);

struct PointRemoval {
    std::vector<SubPlot> plots;
    std::optional<std::string> message;
    std::optional<std::string> error;
};
PointRemoval removeSubPlotPoint(const std::vector<SubPlot>& plots, int i, int v);

// The edits as the tool and the sheets run them (one undo step each, with their toasts).
void addSubPlotPoint(FreeformWorkspace& workspace, int plot, int side, PlanePoint q);
void deleteSubPlotPoint(FreeformWorkspace& workspace, int plot, int vertex);

// The rail's point edit toggle ("part-point-edit"): outside the division an info toast; with the
// tool active back to "partition"; otherwise the tool with its hint.
void togglePointEditMode(FreeformWorkspace& workspace);

// The shared corner the point tool drags, as the partition tool layer draws a dragged corner
// (its first sub-plot's corner, with the magnet's pull); none while no corner is dragged.
std::optional<CornerDragView> sharedCornerDragViewOf(FreeformWorkspace& workspace);

// Fills "partition-point" with its taps and drags; the rail's "part-point-edit" toggles it.
void installPointTool(const CommandGroupList& groups);

}  // namespace quillmark::freeform
