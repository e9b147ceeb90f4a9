#pragma once
// The area fix as the workspace runs it: opening it on an area-locked sub-plot, the bar's actions
// (method, moving end, several sides at once, apply, close) and the answers of the area review
// card. Applying a fix writes the sub-plot list back as one undo step together with the
// neighbours it moved; a failed fix leaves the document untouched.
//
// The open fix is the side pick the "partition-area-fix" canvas tool keeps (`AreaFixPick`, the
// record its taps change). This library sits below the tools library and cannot link it, so each
// entry takes that record; the install header (area_fix_install.h) hands in the workspace's.

#include <optional>
#include <string>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/tools/partition_tools.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kAreaFixTool = "partition-area-fix";
inline constexpr const char* kAreaFixNoSide = "কমপক্ষে একটি বাহু নির্বাচন করুন।";
inline constexpr const char* kAreaReviewAccepted = "নতুন ক্ষেত্রফল নিশ্চিত করা হয়েছে।";
inline constexpr const char* kAreaReviewKept =
    "আগের ক্ষেত্রফল রাখা হয়েছে—এখন বাহু সরান বা দৈর্ঘ্য বদলান।";

// The end setting of a pick ("start", "end" or "both"; anything else reads "end") and back.
EdgeEndpointMode areaFixEndOf(const AreaFixPick& pick);
std::string areaFixEndText(EdgeEndpointMode end);
// The first selected side, or none.
std::optional<int> firstSelectedSide(const AreaFixPick& pick);

// A fresh fix on sub-plot `index`: only its innermost side selected, offset mode, one side at a
// time, end "end"; none when the sub-plot is not area-locked.
std::optional<AreaFixPick> newAreaFixState(int index, const SubPlot& plot,
                                           const BoundaryGeometry& boundary);

// Opens the fix on sub-plot `index` of the current sub-plots: false for an index outside the
// list or a sub-plot that is not area-locked; otherwise the sub-plot becomes the active one and
// the tool becomes "partition-area-fix" with a fresh fix.
bool startAreaFix(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state, int index);

// Whether the fix refers to a sub-plot that exists (the bar shows only then).
bool areaFixShown(FreeformWorkspace& workspace, const std::optional<AreaFixPick>& state);

// Bar actions; each replaces the fix and repaints. Nothing without an open fix.
// Offset keeps the selection; length keeps the first selected side (side 0 when none) and turns
// several-sides-at-once off.
void setAreaFixMode(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state,
                    AreaFixMode mode);
void setAreaFixEnd(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state,
                   EdgeEndpointMode end);
// Offset mode only; switching it off keeps only the first selected side.
void toggleAreaFixMultiSelect(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state);
// Runs the fix with the selected sides: the change is applied (one undo step) on success or an
// approximate result; the message is shown as a toast of the status's kind; success and "already
// at target" close the fix, an approximate result reopens it fresh on the changed sub-plot in the
// same mode, a failure keeps it as it was. None without an open fix or without a selected side.
std::optional<AreaFixStatus> applyAreaFix(FreeformWorkspace& workspace,
                                          std::optional<AreaFixPick>& state);
// No fix, and the tool back to "partition".
void closeAreaFix(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state);
// What leaving the tool drops besides the pick itself: the partition group's area-fix target.
void forgetAreaFixTarget(FreeformWorkspace& workspace);

// A stored review of a changed sub-plot area, answered on the review card.
struct AreaReview {
    int plotIndex = 0;
    double previousArea = 0;
    double newArea = 0;
    bool lockNewArea = false;
};

// The workspace's pending review, none while there is none.
std::optional<AreaReview>& areaReviewOf(FreeformWorkspace& workspace);
// Whether the review card shows: the partition phase with a review stored.
bool areaReviewShown(const FreeformWorkspace& workspace);
// "ঠিক আছে": the sub-plot keeps its new shape with its area recomputed (locked at it when the
// review asks), written back without an undo step; the review is cleared.
void acceptAreaReview(FreeformWorkspace& workspace);
// The link: the sub-plot is locked at its previous area (no undo step), the review is cleared
// and the fix opens on it. Nothing for an index outside the list (the review then stays).
void keepPreviousArea(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state);

}  // namespace quillmark::freeform
