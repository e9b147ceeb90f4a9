#pragma once
// Puts the area fix into the workspace's groups before the workspace is built: the bar under
// the canvas while "partition-area-fix" is the tool, what leaving that tool forgets, the review
// card over the canvas, and the side marks the sub-plot layer paints for the open fix.
//
// Inline so that the partition library does not link the tools, groups and layers libraries,
// which link it; the one-argument forms of the session entries live here for the same reason.

#include <memory>
#include <optional>
#include <string>

#include "freeform/groups/feature_tools.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/layers/subplot_tool_marks.h"
#include "freeform/partition/area_fix_bar.h"
#include "freeform/partition/area_fix_session.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

// The review card's place among the partition group's overlay panels.
inline constexpr double kAreaReviewOrder = 40;

// The session entries on the workspace's own open fix.
inline bool startAreaFix(FreeformWorkspace& workspace, int index) {
    return startAreaFix(workspace, areaFixPickOf(workspace), index);
}
inline std::optional<AreaFixStatus> applyAreaFix(FreeformWorkspace& workspace) {
    return applyAreaFix(workspace, areaFixPickOf(workspace));
}
inline void closeAreaFix(FreeformWorkspace& workspace) {
    closeAreaFix(workspace, areaFixPickOf(workspace));
}
inline void keepPreviousArea(FreeformWorkspace& workspace) {
    keepPreviousArea(workspace, areaFixPickOf(workspace));
}

// What the sub-plot layer marks: the selected corner, the open fix with its sides, mode and end
// (the fixed plot alone when only the group remembers it), and the plot whose label turns.
inline std::optional<SubPlotToolMarks> areaFixAwareToolMarks(FreeformWorkspace& workspace) {
    const PartitionGroupState& group = partitionGroupStateOf(workspace);
    SubPlotToolMarks marks;
    marks.selectedVertex = group.selectedVertex;
    if (const std::optional<AreaFixPick>& pick = areaFixPickOf(workspace)) {
        AreaFixMarks fix;
        fix.plotIndex = pick->plotIndex;
        fix.sideFlags = pick->sides;
        fix.multi = pick->multi;
        fix.mode = pick->mode == AreaFixMode::length ? "length" : "offset";
        fix.endSetting = pick->end;
        marks.areaFix = std::move(fix);
    } else if (group.areaFix) {
        AreaFixMarks fix;
        fix.plotIndex = group.areaFix->plotIndex;
        marks.areaFix = std::move(fix);
    }
    marks.labelEditPlot = partitionPhaseStateOf(workspace).labelRotatePlot;
    marks.diagonalPick = diagonalPickMarksOf(workspace);
    marks.labelMovePlot = group.labelMovePlot;
    return marks;
}

inline void installAreaFix(const CommandGroupList& groups) {
    if (const std::shared_ptr<FeatureTool> tool = featureToolOf(groups, kAreaFixTool)) {
        tool->spec().bottomPanel = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            return new AreaFixBar(workspace, areaFixPickOf, parent);
        };
        // The tool's own leaving drops the pick; the group's target of the fix goes with it.
        auto leave = tool->spec().onDeactivate;
        tool->spec().onDeactivate = [leave](FreeformWorkspace& workspace) {
            if (leave) leave(workspace);
            forgetAreaFixTarget(workspace);
        };
    }
    if (const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "partition")) {
        WorkspacePanel review;
        review.slot = PanelSlot::overlay;
        review.order = kAreaReviewOrder;
        review.visible = areaReviewShown;
        review.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            return new AreaReviewCard(workspace, areaFixPickOf, parent);
        };
        group->addPanel(std::move(review));
    }
    // The sub-plot layer reads the marks through one program-wide lookup; a feature that
    // registered its own first keeps it.
    if (!hasSubPlotToolMarksLookup()) registerSubPlotToolMarksLookup(areaFixAwareToolMarks);
}

}  // namespace quillmark::freeform
