#pragma once
// Gaps left by a division: a sub-plot corner that lies close to, but not on, the main boundary or
// another sub-plot's side leaves a sliver that belongs to nobody. The search, its per-revision
// cache shared by the canvas markers and the partition tool, and the corner move that closes one.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/gap_warning_record.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct BoundaryGeometry;
struct SubPlot;

// The plot index, the vertex index, and the point's x and y each multiplied by 10 and rounded
// to a whole number with halves going up, joined by ":" (for example "2:5:13:-12").
std::string gapWarningKey(int plotIndex, int vertexIndex, PlanePoint point);

// Gaps are warned about between these distances (feet, both ends excluded).
inline constexpr double kGapMinimum = 0.15;
inline constexpr double kGapMaximum = 3;

// "Gap " and the distance in feet and inches.
std::string gapWarningTitle(const GapWarning& warning);

// Whether p lies inside a road sub-plot (of 3 or more points), within 3 ft of its outline, or
// within 3 ft of one of its sides.
bool isNearRoad(PlanePoint p, const std::vector<SubPlot>& subPlots);

// Every gap of the division not dismissed: for each vertex of each non-road sub-plot, the nearest
// point on the main outline (curves sampled every 2 degrees) or on a side of another non-road
// sub-plot, when it lies more than 0.15 and less than 3 ft away and neither end is near a road.
// Vertices of automatic sub-plots within 3 ft of a curved main side are left out. In sub-plot,
// then vertex order.
std::vector<GapWarning> findGapWarnings(const std::set<std::string>& dismissed,
                                        const BoundaryGeometry& geometry,
                                        const std::vector<SubPlot>& subPlots);

// The workspace's current warnings, found once per revision (none with only roads).
const std::vector<GapWarning>& currentGapWarnings(FreeformWorkspace& workspace);

// A copy of the sub-plot with vertex `index` at p and, when an id is given, that id at the index
// (the id list padded to the vertex count). An index outside the points gives the copy unchanged.
SubPlot setSubPlotVertex(const SubPlot& plot, int index, PlanePoint p,
                         const std::optional<std::string>& vertexId = std::nullopt);

// The warning's actions, each one undoable edit.
// Moves the vertex exactly onto the nearest point (the list written back unchanged for indexes
// out of range) with the success toast.
void snapGapVertex(FreeformWorkspace& workspace, const GapWarning& warning);
// Remembers the warning's key in the document's dismissed gaps.
void dismissGapWarning(FreeformWorkspace& workspace, const GapWarning& warning);
// Remembers the keys of every current warning, with the info toast.
void dismissAllGapWarnings(FreeformWorkspace& workspace);

inline constexpr const char* kGapSnappedMessage = "পয়েন্টটি কাছের boundary-তে snap করা হয়েছে।";
inline constexpr const char* kGapAllDismissedMessage = "সব বর্তমান gap warning লুকানো হয়েছে।";

}  // namespace quillmark::freeform
