#pragma once
// The area fix: brings an area-locked sub-plot back to its target area by changing its shape,
// either by moving chosen sides parallel to themselves or by lengthening or shortening one side
// at one end or both. Corners on the main boundary stay on it (curved sides included) and
// neighbours that share a moved side follow it. Plain value code over the runtime sub-plots and
// the boundary geometry; nothing here touches a workspace. Lengths are feet, areas square feet.
// Messages are Bengali with side numbers and decimals in ASCII digits, as users read them
// against the side numbers painted on the canvas.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

// Messages of the area fix.
inline constexpr const char* kAreaFixOffsetSuccess = "নির্বাচিত প্লটের ক্ষেত্রফল সমন্বয় করা হয়েছে।";
inline constexpr const char* kAreaFixOffsetApproximate =
    "প্লটের আকৃতি পরিবর্তিত হয়েছে, তবে লক্ষ্য ক্ষেত্রফল পুরোপুরি পাওয়া যায়নি।";
inline constexpr const char* kAreaFixOffsetFailed =
    "নির্বাচিত বাহু দিয়ে আকৃতি পরিবর্তন করা যায়নি—অন্য বাহু নির্বাচন করুন।";
inline constexpr const char* kAreaFixAlreadyAtTarget = "প্লটটি আগে থেকেই লক্ষ্য ক্ষেত্রফলে আছে।";
inline constexpr const char* kAreaFixLengthApproximate =
    "বাহুটি সরেছে, তবে লক্ষ্য ক্ষেত্রফল পুরোপুরি পাওয়া যায়নি। অন্য বাহু দিয়ে আবার চেষ্টা করুন।";
inline constexpr const char* kAreaFixLengthFailed =
    "নির্বাচিত বাহুটি সরানো যায়নি—অন্য বাহু বা প্রান্ত নির্বাচন করুন।";
inline constexpr const char* kAreaFixLengthImpossible =
    "এই বাহু ও প্রান্ত দিয়ে লক্ষ্যমাত্রার ক্ষেত্রফল সম্ভব নয়।";
inline constexpr const char* kAreaFixAtTargetSuggestion = "ক্ষেত্রফল ইতিমধ্যে লক্ষ্যমাত্রার সমান।";
// A fix whose neighbours cannot follow without two plots holding the same land is not made.
inline constexpr const char* kAreaFixNeighboursCannotFollow =
    "পাশের প্লটগুলো এই পরিবর্তনের সাথে মেলানো যায়নি—একই জমি দুই প্লটে পড়ে যেত। অন্য বাহু বা "
    "প্রান্ত নির্বাচন করুন।";
// A fix that would take all the land of a neighbour (an owner's plot squeezed to a line) is not
// made.
inline constexpr const char* kAreaFixEmptiesNeighbour =
    "এই পরিবর্তনে পাশের একটি প্লটের সব জমি চলে যেত। অন্য বাহু বা প্রান্ত নির্বাচন করুন।";
// A fix whose neighbours cannot follow without leaving land in no plot is not made either.
inline constexpr const char* kAreaFixLeavesLandToNobody =
    "পাশের প্লটগুলো এই পরিবর্তনের সাথে মেলানো যায়নি—কিছু জমি কোনো প্লটে পড়ত না। অন্য বাহু বা "
    "প্রান্ত নির্বাচন করুন।";

// One side length change solved for a target area.
struct LengthFixResult {
    bool ok = false;
    // Why it failed (when not ok).
    std::optional<AreaLengthFailure> failure;
    // Feet; positive lengthens the side.
    double lengthChange = 0;
    // The new outline, when one was built.
    std::vector<PlanePoint> points;
};

// A parallel move of the chosen sides solved for a target area.
struct OffsetFixResult {
    // Feet; positive moves the sides outward.
    double offset = 0;
    std::vector<PlanePoint> points;
};

// What a fix gives back: the whole new sub-plot list (the old one when nothing changed), how it
// went and the message to show (none for an ignored fix).
struct AreaFixOutcome {
    std::vector<SubPlot> subPlots;
    AreaFixStatus status = AreaFixStatus::ignored;
    std::optional<std::string> message;
};

// A side of the edited sub-plot that a neighbour shares end to end.
struct SharedSide {
    int side = 0;
    int neighbourIndex = 0;
    int neighbourEdge = 0;
    // The neighbour runs the edge the other way round.
    bool reversed = false;
    bool operator==(const SharedSide&) const = default;
};

// The compass words of the two ends of a side.
struct SideEndWords {
    std::string start;
    std::string end;
};

// Vertex index -> main-boundary edge index.
using BoundaryVertexMap = std::map<int, int>;

// The main boundary's corners as the fix sees them: the solved points when there are, else the
// drawn ones.
std::vector<PlanePoint> mainBoundaryCorners(const BoundaryGeometry& boundary);

// "Area" of a sub-plot: its curved outline's area, main-boundary curves followed except on its
// straight edges, its internal curves added. `points` replaces the sub-plot's own when given.
double areaOfPlot(const BoundaryGeometry& boundary, const SubPlot& plot);
double areaOfPlot(const BoundaryGeometry& boundary, const SubPlot& plot,
                  std::span<const PlanePoint> points);

// The point at fraction t (clamped to [0, 1]) along main edge `edge` of `points`, the edge
// sampled every 2 degrees (curved when `curved`) and interpolated linearly between samples; none
// for an index outside the polygon.
std::optional<PlanePoint> pointOnBoundaryEdge(const BoundaryGeometry& boundary, int edge,
                                              std::span<const PlanePoint> points, bool curved,
                                              double t);

// The words of side i's ends from the direction it runs (y grows southwards); "প্রথম প্রান্ত"
// and "শেষ প্রান্ত" for an index outside the outline.
SideEndWords sideEndDirections(std::span<const PlanePoint> points, int side);
// "দুই প্রান্ত", "প্রান্ত ১ (<start word>)" or "প্রান্ত ২ (<end word>)".
std::string endLabel(std::span<const PlanePoint> points, int side, EdgeEndpointMode end);

// The side whose midpoint lies farthest from the main boundary (the first on ties).
int innermostSide(const SubPlot& plot, const BoundaryGeometry& boundary);

// Which corners of the sub-plot lie on which main-boundary edge.
BoundaryVertexMap boundaryVertexMap(const SubPlot& plot, const BoundaryGeometry& boundary);
// `points` with every mapped corner moved to its main edge at the corner's foot parameter.
std::vector<PlanePoint> snapToBoundary(const SubPlot& plot, std::vector<PlanePoint> points,
                                       const BoundaryGeometry& boundary,
                                       const BoundaryVertexMap& map);

// The polygon with its selected sides moved x along their outward normals (unselected sides
// stay on their lines); `selected` holds one flag per side, missing flags read false.
std::vector<PlanePoint> offsetSides(std::span<const PlanePoint> points,
                                    const std::vector<bool>& selected, double x);
// The parallel move of the selected sides that brings the area to `target` (bisection, every
// corner kept inside the main boundary); none when the current area is under 1 square foot.
std::optional<OffsetFixResult> solveSideOffset(const SubPlot& plot,
                                               const std::vector<bool>& selected,
                                               const BoundaryGeometry& boundary, double target);

// A copy of the polygon with side i lengthened by x at the chosen end (half at each for both);
// none for a side that is not finite, shorter than 1e-8 or would be 0.05 ft or shorter.
std::optional<std::vector<PlanePoint>> changeSideLength(std::span<const PlanePoint> points,
                                                        int side, EdgeEndpointMode end, double x);
// The length change of side i at `end` that brings the area to `target` (Newton steps from a
// linear estimate).
LengthFixResult solveSideLength(const SubPlot& plot, int side, EdgeEndpointMode end,
                                const BoundaryGeometry& boundary, double target);
// The smallest and largest area that changing side i at `end` can give (161 samples); none when
// no sample gives a usable shape.
std::optional<std::pair<double, double>> lengthFixRange(const SubPlot& plot, int side,
                                                        EdgeEndpointMode end,
                                                        const BoundaryGeometry& boundary);
// The side and end that need the smallest length change, as a sentence for the bar.
std::string lengthSuggestion(const SubPlot& plot, const BoundaryGeometry& boundary);
// The same for plot `index` of `plots`, its target taken as land: what the roads over the plot
// take from a longer side is not counted towards it.
std::string lengthSuggestion(const std::vector<SubPlot>& plots, int index,
                             const BoundaryGeometry& boundary);

// The sides among the selected ones that another sub-plot (not a road) shares end to end.
std::vector<SharedSide> findSharedSides(int editedIndex, std::span<const PlanePoint> oldPoints,
                                        const std::vector<bool>& selected,
                                        std::span<const SubPlot> plots);
// The list with each sharing neighbour's edge moved onto the edited sub-plot's new side, and
// each touched neighbour's area (and allocation, and locked target) following its new shape.
std::vector<SubPlot> applySharedSides(const std::vector<SharedSide>& shared,
                                      std::span<const PlanePoint> newPoints,
                                      std::vector<SubPlot> plots, const BoundaryGeometry& boundary);
// The sub-plot with new points and area (and allocation unless roads already cut it).
SubPlot withFixedShape(SubPlot plot, std::vector<PlanePoint> points, double area);

// The list with plot `index` moved from `oldPoints` to `newPoints` and every other plot that is
// not a road following it: a corner held at a moved corner moves with it, a corner on a moved
// side keeps its place along that side, a side that runs through a moved corner gets a corner
// there, and plots lying along the sides of those plots that changed follow them in turn. None
// when a followed plot would no longer be one simple polygon or two plots would come to share
// more land than before.
std::optional<std::vector<SubPlot>> carryNeighbours(const std::vector<SubPlot>& plots, int index,
                                                    std::span<const PlanePoint> newPoints,
                                                    const BoundaryGeometry& boundary);

// What a length change that met its target says: "বাহু <side + 1>-এর <end label> ..." with the
// side number in ASCII digits.
std::string lengthFixSuccessText(std::span<const PlanePoint> points, int side,
                                 EdgeEndpointMode end);

// The two methods on sub-plot `index` of `plots`.
AreaFixOutcome fixByOffset(const std::vector<SubPlot>& plots, int index,
                           const std::vector<bool>& selected, const BoundaryGeometry& boundary);
AreaFixOutcome fixByLength(const std::vector<SubPlot>& plots, int index, int side,
                           EdgeEndpointMode end, const BoundaryGeometry& boundary);

}  // namespace quillmark::freeform
