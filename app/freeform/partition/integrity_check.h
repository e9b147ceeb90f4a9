#pragma once
// The check of a division on demand: the main boundary is a valid polygon, every sub-plot lies
// inside it and is itself valid, every road polygon is valid, no two sub-plots overlap and the
// areas add up to the solved area. The check changes nothing; its report is kept with the
// partition phase for the revision it was made at, so any later edit makes it stale.
//
// All lengths are feet and all areas square feet; the area unit only formats the numbers of the
// messages.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct PartitionPhaseState;

inline constexpr const char* kCheckGeometryCommand = "partition.checkGeometry";
inline constexpr const char* kIntegrityOkToast = "Geometry ও ক্ষেত্রফলের সমন্বয় ঠিক আছে।";
inline constexpr const char* kIntegrityErrorToast = "Geometry check-এ সমস্যা পাওয়া গেছে।";
inline constexpr const char* kIntegrityWarningToast = "Geometry check সম্পন্ন—অবশিষ্ট তথ্য দেখুন।";
inline constexpr const char* kNoSubPlotToCheck = "যাচাই করার মতো কোনো সাব-প্লট এখনো তৈরি হয়নি।";

// One finding: its level ("error" or "warning") and a message ready to show.
struct IntegrityIssue {
    std::string level;
    std::string message;
    bool operator==(const IntegrityIssue&) const = default;
};

struct IntegrityReport {
    // The area after roads of the tested plots plus the road area.
    double accountedArea = 0;
    // The total less accountedArea; negative when more is allocated than there is land.
    double remainingArea = 0;
    std::vector<IntegrityIssue> issues;
    // "error" with any error, else "warning" with any issue, else "ok".
    std::string level = "ok";
};

// A plot taken into the check.
struct IntegrityPlot {
    std::vector<PlanePoint> outline;
    int index = 0;
    std::string name;
    SubPlot subPlot;
};

// The points in order without non-finite points and without points within 1e-5 ft of the last
// one kept; a last point within 1e-5 ft of the first is dropped when at least 2 remain.
std::vector<PlanePoint> cleanOutline(std::span<const PlanePoint> points);

// Whether every edge of `outline` (sampled at 0, 0.25, 0.5 and 0.75 of its length) lies inside
// `main`, a point within 0.05 ft of main's edges counting as inside. False when main has fewer
// than 3 points.
bool outlineInsideMain(std::span<const PlanePoint> main, std::span<const PlanePoint> outline);

// Whether the plot passes the check's test of a single plot: its outline (curved sides sampled)
// is a simple polygon that touches itself nowhere and lies inside the main boundary. The tools
// that change plots hold their results to the same test.
bool plotOutlineSound(const BoundaryGeometry& boundary, const SubPlot& plot);

// The check itself: findings in the order main boundary, plots (outside or invalid), roads,
// overlapping pairs, area balance. `total` is the solved area. Pure.
IntegrityReport checkPartitionIntegrity(const BoundaryGeometry& boundary,
                                        std::span<const SubPlot> subPlots, AreaUnit unit,
                                        double total);

// The area of the plot as solved: the measured area when known and positive, else the area of
// the solved boundary polygon (0 without one).
double solvedAreaSqft(FreeformWorkspace& workspace);
// The unit the workspace shows sub-plot areas in.
AreaUnit workspaceAreaUnit(const FreeformWorkspace& workspace);

// Checks the division of the current revision, keeps the report with the phase state (before
// any toast) and announces its level in a toast.
IntegrityReport runPartitionIntegrityCheck(FreeformWorkspace& workspace,
                                           PartitionPhaseState& phaseState);

// The kept report while it belongs to the current revision; none when there is none or the
// document changed since.
std::optional<IntegrityReport> currentIntegrityReport(FreeformWorkspace& workspace);
// Drops the kept report (the workflow left the partition phase).
void clearIntegrityReport(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
