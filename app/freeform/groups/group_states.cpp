/*
 * Hands out the side records that canvas tools and hooks share through the workspace, and brings
 * them back in line after the document or the phase changes. The accessors return references into
 * the workspace's attachments, so a write through one is seen by the next reader. The sync
 * functions compare remembered indices with the current sub-plots and reset what no longer fits,
 * while the two trace functions choose the tool or end a calibration.
 */
#include "freeform/groups/group_states.h"

#include <algorithm>

#include "freeform/document/project_document.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

PartitionGroupState& partitionGroupStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<PartitionGroupState>(kPartitionGroupAttachment);
}

RoadGroupState& roadGroupStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<RoadGroupState>(kRoadGroupAttachment);
}

CurveToolState& curveToolStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<CurveToolState>(kCurveToolAttachment);
}

// The optional itself is the attachment, so callers end a placement by resetting it through this
// reference.
std::optional<DimensionStep>& dimensionStepOf(FreeformWorkspace& workspace) {
    return workspace.attachment<std::optional<DimensionStep>>(kDimensionStepAttachment);
}

AnnotationEditState& annotationEditStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<AnnotationEditState>(kAnnotationEditAttachment);
}

namespace {

// Indexes without a range check, so callers must test plotIndex against the sub-plot count first.
int outlineSize(const ProjectDocument& document, int plotIndex) {
    return static_cast<int>(
        plotBase(document.subPlots[static_cast<std::size_t>(plotIndex)]).points.size());
}

// Drops the reference when its plot is gone or its point lies beyond that plot's outline.
void keepIfPresent(std::optional<PlotPointRef>& ref, const ProjectDocument& document) {
    if (!ref) return;
    const int n = static_cast<int>(document.subPlots.size());
    // The order matters: the plot index is proven valid before outlineSize uses it. With 3 plots
    // and a 4-point outline on plot 2, {2, 3} stays, {2, 4} is dropped and {3, 0} is dropped
    // without reading an outline.
    if (ref->plotIndex < 0 || ref->plotIndex >= n || ref->pointIndex < 0 ||
        ref->pointIndex >= outlineSize(document, ref->plotIndex)) {
        ref.reset();
    }
}

}  // namespace

void syncPartitionState(FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    const int n = static_cast<int>(document.subPlots.size());
    PartitionGroupState& state = partitionGroupStateOf(workspace);

    if (workspace.activeSubPlotIdx() >= n) workspace.setActiveSubPlotIdx(-1);

    keepIfPresent(state.selectedVertex, document);
    keepIfPresent(state.hoverVertex, document);
    keepIfPresent(state.hoverEdge, document);
    keepIfPresent(state.previewEdge, document);
    keepIfPresent(state.lastAddedPoint, document);
    if (state.edgeSlide &&
        (state.edgeSlide->plotIndex < 0 || state.edgeSlide->plotIndex >= n ||
         state.edgeSlide->pointIndex < 0 ||
         state.edgeSlide->pointIndex >= outlineSize(document, state.edgeSlide->plotIndex)))
        state.edgeSlide.reset();
    if (state.labelMovePlot && (*state.labelMovePlot < 0 || *state.labelMovePlot >= n))
        state.labelMovePlot.reset();

    std::erase_if(state.pickedPlots, [n](int index) { return index >= n; });
    if (state.hoverPlot && *state.hoverPlot >= n) state.hoverPlot.reset();

    // A changed point count also ends the fix, even if the plot index is still valid: a target
    // taken at 4 points is dropped once the outline has 5.
    if (state.areaFix &&
        (state.areaFix->plotIndex >= n || state.areaFix->plotIndex < 0 ||
         outlineSize(document, state.areaFix->plotIndex) != state.areaFix->pointCount)) {
        state.areaFix.reset();
        // The tool is switched only if it is the area fix, so another active tool is left alone.
        const CanvasTool* tool = workspace.activeTool();
        if (tool && tool->id(workspace) == "partition-area-fix") workspace.setToolMode("partition");
    }

    // Flags below the new size keep their values and added ones start false; going from 2 plots to
    // 4 keeps flags 0 and 1.
    state.plotFlags.resize(static_cast<std::size_t>(n), false);
}

void dropStaleRoadReference(FreeformWorkspace& workspace) {
    if (!workspace.document().subPlots.empty()) return;
    roadGroupStateOf(workspace).roadReference.reset();
}

void followMouzaTraceMode(FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::drawing) return;
    if (workspace.document().mouzaTraceMode != true) return;
    const CanvasTool* tool = workspace.activeTool();
    if (tool && tool->id(workspace) == "draw") workspace.setToolMode("mouza-trace");
}

void followMouzaTracePhase(FreeformWorkspace& workspace, FreeformWorkflow oldPhase,
                           FreeformWorkflow newPhase) {
    if (oldPhase == newPhase) return;
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (newPhase == FreeformWorkflow::drawing) {
        // A running calibration keeps the current tool when drawing is entered.
        if (workspace.document().mouzaTraceMode == true && !underlay.calibration)
            workspace.setToolMode(std::string("mouza-trace"));
        return;
    }
    if (newPhase == FreeformWorkflow::result) return;
    // With nothing to clear, listeners are not notified.
    if (!underlay.calibration && !underlay.selectedTracedVertex) return;
    underlay.calibration.reset();
    underlay.selectedTracedVertex.reset();
    underlay.notifyChanged(workspace);
}

}  // namespace quillmark::freeform
