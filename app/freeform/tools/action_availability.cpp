/*
 * Answers whether a panel, hint or command applies to a workspace right now, by combining its
 * phase and active tool with the state kept by the annotation, division and road tools. The rules
 * store nothing themselves, so an answer holds only until the workspace next changes. Some of them
 * serve directly as the visible rule of a panel, which is why they take a const workspace. Where a
 * state accessor wants a non-const one, the call goes through readable.
 */
#include "freeform/tools/action_availability.h"

#include <string>

#include "freeform/document/plot_records.h"
#include "freeform/opening/partition_command_group.h"
#include "freeform/partition/area_fix_session.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/partition/measuring_overlays.h"
#include "freeform/partition/palette_actions.h"
#include "freeform/partition/pattern_preview.h"
#include "freeform/partition/status_card.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/tools/annotation_bars.h"
#include "freeform/tools/canvas_bars.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

using P = FreeformWorkflow;

// The rules only read; the side records they read are created on first use, which changes
// nothing that is shown.
FreeformWorkspace& readable(const FreeformWorkspace& workspace) {
    // The cast exists for accessors that take a non-const reference; rules here must not use it to
    // change the document or a tool's state.
    return const_cast<FreeformWorkspace&>(workspace);
}

// Disposal is tested first, so the phase of a disposed workspace is not asked for.
bool started(const FreeformWorkspace& workspace) {
    return !workspace.isDisposed() && workspace.phase() != P::start;
}

// Gives an empty string when no tool is active, so callers can compare ids without a null check.
std::string activeToolId(const FreeformWorkspace& workspace) {
    const CanvasTool* tool = workspace.activeTool();
    return tool ? tool->id(workspace) : std::string();
}

}  // namespace

bool planRotationLive(const FreeformWorkspace& workspace) {
    return started(workspace) && planRotationAngle(readable(workspace)).has_value();
}

bool fontSizePanelLive(const FreeformWorkspace& workspace) {
    return started(workspace) && fontPanelOpen(readable(workspace));
}

bool lineThicknessPanelLive(const FreeformWorkspace& workspace) {
    return started(workspace) && lineThicknessBarOpen(readable(workspace));
}

bool textGroupLive(const FreeformWorkspace& workspace) {
    // Unlike its neighbours this rule does not test the phase; it asks about disposal and leaves
    // the rest to the selection.
    return !workspace.isDisposed() && textSelectionBarShown(readable(workspace));
}

bool emptyDrawingLive(const FreeformWorkspace& workspace) {
    return drawingHintShown(workspace);
}

bool pastStartLive(const FreeformWorkspace& workspace) {
    return started(workspace);
}

bool startLive(const FreeformWorkspace& workspace) {
    // Not the plain opposite of pastStartLive: for a disposed workspace both are false.
    return !workspace.isDisposed() && workspace.phase() == P::start;
}

bool measuringLive(const FreeformWorkspace& workspace) {
    return measurementCardShown(workspace);
}

bool calculateReadyLive(const FreeformWorkspace& workspace) {
    // The area itself is not passed on; having a value is what makes the rule true.
    return liveAreaShown(readable(workspace)).has_value();
}

bool measurementFlagLive(const FreeformWorkspace& workspace, bool flag) {
    // The caller owns the flag. It may stay set when the phase moves on, and this test keeps it
    // from having an effect there.
    return flag && workspace.phase() == P::inputting;
}

bool autoPreviewLive(const FreeformWorkspace& workspace) {
    return previewFloatingCardVisible(readable(workspace));
}

bool partitionPickLive(const FreeformWorkspace& workspace) {
    return partitionPaletteVisible(workspace);
}

bool partitionPanelLive(const FreeformWorkspace& workspace) {
    return statusCardVisible(workspace);
}

bool directSplitLive(const FreeformWorkspace& workspace) {
    return workspace.phase() == P::partition && activeToolId(workspace) == kDirectSplitTool;
}

bool partitionPendingLive(const FreeformWorkspace& workspace) {
    return labelRotationBarShown(readable(workspace));
}

bool areaFixPendingLive(const FreeformWorkspace& workspace) {
    return areaReviewShown(workspace);
}

bool resultLive(const FreeformWorkspace& workspace) {
    return resultAreaShown(readable(workspace)).has_value();
}

bool isRoadTool(const FreeformWorkspace& workspace) {
    const std::string id = activeToolId(workspace);
    return id == kRoadPenTool || id == kRoadNetworkTool || id == kRoadExtensionTool;
}

bool roadHintLive(const FreeformWorkspace& workspace) {
    // The hint gives way as soon as a road tool is active. Otherwise the first road found among
    // the sub-plots settles the answer.
    if (workspace.phase() != P::partition || isRoadTool(workspace)) return false;
    for (const PlotRecord& record : workspace.document().subPlots) {
        if (isRoad(record)) return true;
    }
    return false;
}

bool roadPendingLive(const FreeformWorkspace& workspace) {
    // A non-null notice is the sign that a decision is still open.
    return workspace.phase() == P::partition &&
           roadToolStateOf(readable(workspace)).pendingNotice != nullptr;
}

}  // namespace quillmark::freeform
