/*
 * Carries an area fix from opening to result, and handles the review that can lead into one. The
 * pick (plot, sides, mode, end) is passed in by reference, while the partition group holds a
 * matching target with the plot's corner count, so the two are written and cleared together when a
 * fix opens or closes. Applying solves on the cached plots, stores the result, cuts the roads
 * again, checks the land balance, and only then reports and closes or renews the fix. Accepting a
 * review records the measured area; keeping the previous one makes it the target and opens a fix.
 */
#include "freeform/partition/area_fix_session.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "freeform/document/plot_records.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/group_states.h"
#include "freeform/partition/area_fix.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/partition/status_card.h"
#include "freeform/roads/road_results.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

inline constexpr const char* kAreaReviewAttachment = "freeform-area-review";
inline constexpr const char* kPartitionTool = "partition";

// Callers rule out negative values first, since -1 would turn into a huge index.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// The partition group keeps the fixed plot and its corner count so that the group's change hook
// can end the fix when the plot goes or changes its corners (an undo, another edit). The record
// is reached by its public attachment name: the groups library links this one, not the reverse.
std::optional<AreaFixTarget>& groupTargetOf(FreeformWorkspace& workspace) {
    return workspace.attachment<PartitionGroupState>(kPartitionGroupAttachment).areaFix;
}

// Counts corners in the stored document, not in the geometry cache. An index outside the stored
// plots gives 0.
int storedPointCount(const FreeformWorkspace& workspace, int index) {
    const auto& plots = workspace.document().subPlots;
    if (index < 0 || at(index) >= plots.size()) return 0;
    return static_cast<int>(plotBase(plots[at(index)]).points.size());
}

// Replaces the fix and repaints with the current selection.
void replaceState(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state,
                  std::optional<AreaFixPick> next) {
    state = std::move(next);
    // The target is renewed with the pick, so its corner count matches the plot as stored now,
    // also after a fix has reshaped it.
    if (state) {
        groupTargetOf(workspace) =
            AreaFixTarget{state->plotIndex, storedPointCount(workspace, state->plotIndex)};
    }
    workspace.setSelection(workspace.selection());
}

// A fix is done when the land of the plot, roads deducted, meets its target to this (sq ft).
constexpr double kLandTolerance = 0.01;
// Passes after the first that bring the land, once the roads are cut again, onto the target.
constexpr int kSettlingPasses = 3;

// A road counts unless it is marked "outside" or has fewer than 3 points and so encloses no land.
bool hasInsideRoad(const std::vector<SubPlot>& plots) {
    for (const SubPlot& plot : plots) {
        if (plot.isRoad && plot.location != "outside" && plot.points.size() >= 3) return true;
    }
    return false;
}

// Offset mode passes on every flagged side; length mode uses only the first one and the chosen
// end.
AreaFixOutcome runFix(const AreaFixPick& pick, int first, const std::vector<SubPlot>& plots,
                      const BoundaryGeometry& boundary) {
    return pick.mode == AreaFixMode::offset
               ? fixByOffset(plots, pick.plotIndex, pick.sides, boundary)
               : fixByLength(plots, pick.plotIndex, first, areaFixEndOf(pick), boundary);
}

// After an applied fix over land with roads: the roads are cut from the reshaped plots again
// (every plot's written figures and the card follow), and while the land the fixed plot keeps
// misses the target the fix runs again from there. The plot stays locked at the target. The
// status the fix ends with: success only when the land meets the target.
AreaFixStatus settleOverRoads(FreeformWorkspace& workspace, const AreaFixPick& pick, int first,
                              double target) {
    const auto index = at(pick.plotIndex);
    bool met = false;
    // Each pass cuts the roads, measures, and fixes again if needed. Passes 0, 1 and 2 may run a
    // fix and pass 3 only measures, so there are at most three further fixes and four
    // measurements.
    for (int pass = 0;; ++pass) {
        rebuildRoadCutouts(workspace);
        // Read again in each pass, because cutting the roads and applying a fix both change the
        // plots.
        const auto cache = workspaceGeometryCache(workspace);
        if (index >= cache->subPlots.size()) return AreaFixStatus::approximate;
        std::vector<SubPlot> plots = cache->subPlots;
        const double land = subPlotAreaAfterRoads(plots[index], plots, &cache->geometry);
        // With a target of 1200, land of 1200.006 is met, while 1199.98 misses by 0.02 and calls
        // for another pass.
        met = std::abs(land - target) <= kLandTolerance;
        // runFix() takes no target of its own, so lock and target travel in the plots, and each
        // further run aims at the original figure.
        plots[index].areaLocked = true;
        plots[index].targetArea = target;
        if (met || pass >= kSettlingPasses) {
            // The shape is final here, but the lock and target set above still have to be stored.
            applySubPlots(workspace, plots, false);
            break;
        }
        const AreaFixOutcome again = runFix(pick, first, plots, cache->geometry);
        // A further run that fails gives no plots to use, so the shape measured in this pass stays
        // and the result is approximate.
        if (again.status != AreaFixStatus::success && again.status != AreaFixStatus::approximate) {
            applySubPlots(workspace, plots, false);
            break;
        }
        applySubPlots(workspace, again.subPlots, false);
    }
    return met ? AreaFixStatus::success : AreaFixStatus::approximate;
}

// Whether a fix, once made and its roads cut again, left land the plots and roads held between
// them before to no plot, or put land in two: the card's remaining moved off the 0 it showed.
// (Land the division never gave out may still be taken or given back.)
std::optional<const char*> unsoundBalance(const PartitionTotals& before,
                                          const PartitionTotals& after) {
    // The balance is judged only if it was 0 within the tolerance before the fix. The negated
    // comparison also skips the check for a value that is not a number.
    if (!(std::abs(before.remaining) <= kLandTolerance)) return std::nullopt;
    // Starting from 0, a remaining of 5 means land was left to no plot and -5 means land was given
    // twice. A move from 0.002 to 0.008 stays within the tolerance and passes.
    if (after.remaining > kLandTolerance && after.remaining > before.remaining) {
        return kAreaFixLeavesLandToNobody;
    }
    if (after.remaining < -kLandTolerance && after.remaining < before.remaining) {
        return kAreaFixNeighboursCannotFollow;
    }
    return std::nullopt;
}

// Keeps the first set flag: {no, yes, yes} becomes {no, yes, no}. With none set, the second
// argument decides between side 0 and no side; an empty list stays empty.
std::vector<bool> onlyFirst(const std::vector<bool>& flags, bool sideZeroWhenNone) {
    std::vector<bool> out(flags.size(), false);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i]) {
            out[i] = true;
            return out;
        }
    }
    if (sideZeroWhenNone && !out.empty()) out[0] = true;
    return out;
}

}  // namespace

// Text other than "start" or "both" reads as the far end, which is also what a new fix begins
// with. areaFixEndText() writes the three texts this reads back.
EdgeEndpointMode areaFixEndOf(const AreaFixPick& pick) {
    if (pick.end == "start") return EdgeEndpointMode::start;
    if (pick.end == "both") return EdgeEndpointMode::both;
    return EdgeEndpointMode::end;
}

std::string areaFixEndText(EdgeEndpointMode end) {
    switch (end) {
        case EdgeEndpointMode::start:
            return "start";
        case EdgeEndpointMode::both:
            return "both";
        case EdgeEndpointMode::end:
            break;
    }
    return "end";
}

std::optional<int> firstSelectedSide(const AreaFixPick& pick) {
    for (std::size_t i = 0; i < pick.sides.size(); ++i) {
        if (pick.sides[i]) return static_cast<int>(i);
    }
    return std::nullopt;
}

// Only a locked plot can be fixed; an unlocked one gives nothing. The flags run parallel to the
// plot's points, one for each side, and the innermost side starts selected. A plot without points
// gets no flags, and innermostSide() is not called for it.
std::optional<AreaFixPick> newAreaFixState(int index, const SubPlot& plot,
                                           const BoundaryGeometry& boundary) {
    if (!plot.areaLocked) return std::nullopt;
    AreaFixPick pick;
    pick.plotIndex = index;
    pick.sides.assign(plot.points.size(), false);
    if (!pick.sides.empty()) pick.sides[at(innermostSide(plot, boundary))] = true;
    pick.multi = false;
    pick.mode = AreaFixMode::offset;
    pick.end = "end";
    return pick;
}

// The new pick is built before anything changes, so a refusal (bad index or unlocked plot) returns
// false and leaves the workspace and an already open fix as they were.
bool startAreaFix(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state, int index) {
    const auto cache = workspaceGeometryCache(workspace);
    if (index < 0 || at(index) >= cache->subPlots.size()) return false;
    std::optional<AreaFixPick> fresh =
        newAreaFixState(index, cache->subPlots[at(index)], cache->geometry);
    if (!fresh) return false;
    // The tool first: switching tools drops the pick of the tool that is left.
    workspace.setToolMode(std::string(kAreaFixTool));
    workspace.setActiveSubPlotIdx(index);
    state = std::move(fresh);
    groupTargetOf(workspace) = AreaFixTarget{index, storedPointCount(workspace, index)};
    // The selection is set last, when both the pick and the group's target describe the new plot.
    workspace.setSelection(CanvasSelection{"plot", std::nullopt, index});
    return true;
}

bool areaFixShown(FreeformWorkspace& workspace, const std::optional<AreaFixPick>& state) {
    if (!state) return false;
    return state->plotIndex >= 0 &&
           at(state->plotIndex) < workspaceGeometryCache(workspace)->subPlots.size();
}

void setAreaFixMode(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state,
                    AreaFixMode mode) {
    if (!state) return;
    AreaFixPick next = *state;
    next.mode = mode;
    if (mode == AreaFixMode::length) {
        // Length mode needs exactly one side, so several selected sides shrink to the first, and
        // side 0 is taken when none is selected. Going back to offset does not bring the dropped
        // sides back.
        next.sides = onlyFirst(next.sides, true);
        next.multi = false;
    }
    replaceState(workspace, state, std::move(next));
}

void setAreaFixEnd(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state,
                   EdgeEndpointMode end) {
    if (!state) return;
    AreaFixPick next = *state;
    next.end = areaFixEndText(end);
    replaceState(workspace, state, std::move(next));
}

void toggleAreaFixMultiSelect(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state) {
    if (!state || state->mode != AreaFixMode::offset) return;
    AreaFixPick next = *state;
    next.multi = !next.multi;
    // Turning multi-select off keeps the first side only. If none was selected it stays that way,
    // and applying then reports that a side is missing.
    if (!next.multi) next.sides = onlyFirst(next.sides, false);
    replaceState(workspace, state, std::move(next));
}

// Returns nothing when there is no fix or no selected side, and otherwise the final status, which
// the road passes and the balance check may have changed from what the solver reported.
std::optional<AreaFixStatus> applyAreaFix(FreeformWorkspace& workspace,
                                          std::optional<AreaFixPick>& state) {
    if (!state) return std::nullopt;
    const std::optional<int> first = firstSelectedSide(*state);
    if (!first) {
        workspace.showError(kAreaFixNoSide);
        return std::nullopt;
    }
    // A copy, because closing or renewing the fix below overwrites the state while the steps still
    // need the plot, mode and end.
    const AreaFixPick pick = *state;
    const auto cache = workspaceGeometryCache(workspace);
    const BoundaryGeometry boundary = cache->geometry;
    // Must be taken before the plots are applied, as it is the reference for the balance check.
    const PartitionTotals before = partitionTotalsOf(workspace);
    AreaFixOutcome outcome = runFix(pick, *first, cache->subPlots, boundary);

    const bool changed =
        outcome.status == AreaFixStatus::success || outcome.status == AreaFixStatus::approximate;
    if (changed) applySubPlots(workspace, outcome.subPlots, true);
    // The target comes from the plots as they were before the fix, and an index outside them gives
    // none.
    const std::optional<double> target =
        pick.plotIndex >= 0 && at(pick.plotIndex) < cache->subPlots.size()
            ? cache->subPlots[at(pick.plotIndex)].targetArea
            : std::nullopt;
    // Without a road inside, the solver's own result stands; with one, the reshaped plot loses a
    // different piece to the road and has to be measured again.
    if (changed && target && hasInsideRoad(cache->subPlots)) {
        const AreaFixStatus settled = settleOverRoads(workspace, pick, *first, *target);
        // The solver's message is kept while its status still holds. If it said success but the
        // land ends up 0.02 off, the text changes to the approximate one.
        if (settled != outcome.status) {
            const bool offset = pick.mode == AreaFixMode::offset;
            const std::vector<PlanePoint>& shown = cache->subPlots[at(pick.plotIndex)].points;
            outcome.status = settled;
            if (settled == AreaFixStatus::success) {
                outcome.message = offset ? std::string(kAreaFixOffsetSuccess)
                                         : lengthFixSuccessText(shown, *first, areaFixEndOf(pick));
            } else {
                outcome.message = offset ? kAreaFixOffsetApproximate : kAreaFixLengthApproximate;
            }
        }
    }
    if (changed) {
        // Runs after the roads are cut again, so the totals compared are those the user would be
        // left with.
        if (const auto unsound = unsoundBalance(before, partitionTotalsOf(workspace))) {
            // The plots the fix reshaped go back as they were, with their figures.
            workspace.takeBackLastEdit();
            outcome.status = AreaFixStatus::failed;
            outcome.message = *unsound;
        }
    }
    if (outcome.message) {
        switch (outcome.status) {
            case AreaFixStatus::success:
                workspace.showSuccess(*outcome.message);
                break;
            case AreaFixStatus::failed:
                workspace.showError(*outcome.message);
                break;
            case AreaFixStatus::approximate:
            case AreaFixStatus::alreadyAtTarget:
            case AreaFixStatus::ignored:
                workspace.showToast(*outcome.message, ToastKind::info);
                break;
        }
    }
    // A finished fix closes, an approximate one starts over from the new shape, and a failed or
    // ignored one stays open with the user's sides as they were.
    switch (outcome.status) {
        case AreaFixStatus::success:
        case AreaFixStatus::alreadyAtTarget:
            closeAreaFix(workspace, state);
            break;
        case AreaFixStatus::approximate: {
            // The plots have been reshaped since the first lookup, so the innermost side has to be
            // found on the current ones.
            const auto fresh = workspaceGeometryCache(workspace);
            if (pick.plotIndex >= 0 && at(pick.plotIndex) < fresh->subPlots.size()) {
                std::optional<AreaFixPick> next = newAreaFixState(
                    pick.plotIndex, fresh->subPlots[at(pick.plotIndex)], fresh->geometry);
                // Only the mode carries over; sides, multi-select and end return to their starting
                // values. That leaves one side selected, as length mode requires.
                if (next) next->mode = pick.mode;
                replaceState(workspace, state, std::move(next));
            }
            break;
        }
        case AreaFixStatus::failed:
        case AreaFixStatus::ignored:
            break;
    }
    return outcome.status;
}

// Pick and target are cleared before the tool changes, so nothing that reacts to the switch still
// finds an open fix.
void closeAreaFix(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state) {
    state.reset();
    groupTargetOf(workspace).reset();
    workspace.setToolMode(std::string(kPartitionTool));
    workspace.setSelection(workspace.selection());
}

// Clears the group's record only; the pick belongs to the tool, which drops it when it is left.
void forgetAreaFixTarget(FreeformWorkspace& workspace) {
    groupTargetOf(workspace).reset();
}

// --- the area review ---

std::optional<AreaReview>& areaReviewOf(FreeformWorkspace& workspace) {
    return workspace.attachment<std::optional<AreaReview>>(kAreaReviewAttachment);
}

bool areaReviewShown(const FreeformWorkspace& workspace) {
    // The cast is needed because the lookup takes a mutable workspace; the review itself is only
    // read here.
    auto& ws = const_cast<FreeformWorkspace&>(workspace);
    return workspace.phase() == FreeformWorkflow::partition && areaReviewOf(ws).has_value();
}

void acceptAreaReview(FreeformWorkspace& workspace) {
    std::optional<AreaReview>& review = areaReviewOf(workspace);
    if (!review) return;
    const auto cache = workspaceGeometryCache(workspace);
    const int index = review->plotIndex;
    if (index >= 0 && at(index) < cache->subPlots.size()) {
        std::vector<SubPlot> plots = cache->subPlots;
        SubPlot& plot = plots[at(index)];
        // The area is measured from the plot as it stands now, not taken from the review, so edits
        // made in between are counted.
        const double area = areaOfPlot(cache->geometry, plot);
        plot.area = area;
        // Without this flag the plot keeps the lock and target it already had, and only its
        // written area changes.
        if (review->lockNewArea) {
            plot.areaLocked = true;
            plot.targetArea = area;
        }
        applySubPlots(workspace, plots, false);
    }
    // Reached even when the plot no longer exists, so a review cannot stay on screen for a plot
    // that is gone.
    review.reset();
    workspace.showSuccess(kAreaReviewAccepted);
}

// Changes the target, not the shape: with 1200 before and 1100 now, the plot stays at 1100 with a
// target of 1200 until the opened fix is applied. If the plot is gone, nothing happens and the
// review stays.
void keepPreviousArea(FreeformWorkspace& workspace, std::optional<AreaFixPick>& state) {
    std::optional<AreaReview>& review = areaReviewOf(workspace);
    if (!review) return;
    const auto cache = workspaceGeometryCache(workspace);
    const int index = review->plotIndex;
    if (index < 0 || at(index) >= cache->subPlots.size()) return;
    std::vector<SubPlot> plots = cache->subPlots;
    // Lock and target must be stored before startAreaFix(), which reads the plots again and
    // refuses an unlocked one.
    plots[at(index)].areaLocked = true;
    plots[at(index)].targetArea = review->previousArea;
    applySubPlots(workspace, plots, false);
    // Dropped only after its previous area has been copied into the plot.
    review.reset();
    startAreaFix(workspace, state, index);
    workspace.showToast(kAreaReviewKept, ToastKind::info);
}

}  // namespace quillmark::freeform
