/*
 * Builds canvas tools out of callbacks. A FeatureTool answers each canvas call from its spec's
 * callback when one is set, else from the wrapped tool, else with a neutral result, while id and
 * phases come from the wrapped tool first. The free functions are the callbacks the groups plug
 * into those specs: press modes read the workspace's side records, leave functions drop what a
 * tool was hovering or previewing, and key functions handle Escape. Their state lives in the
 * workspace's records and not in the tool, so hooks of the groups can clear it too.
 */
#include "freeform/groups/feature_tools.h"

#include <Qt>
#include <utility>

#include "freeform/cad/cad_command_state.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/group_states.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"

namespace quillmark::freeform {

namespace {

// Reading a side record from a const workspace only creates the empty record, which no caller
// can tell from an absent one.
FreeformWorkspace& mutableWorkspace(const FreeformWorkspace& workspace) {
    return const_cast<FreeformWorkspace&>(workspace);
}

PressMode precisionWhen(bool condition) {
    return condition ? PressMode::precision : PressMode::normal;
}

bool isEscapeDown(const CanvasKeyEvent& event) {
    return event.down && event.key == Qt::Key_Escape;
}

}  // namespace

FeatureTool::FeatureTool(FeatureToolSpec spec) : spec_(std::move(spec)) {}

// With a wrapped tool this may differ from registeredId(), which stays readable without a
// workspace.
std::string FeatureTool::id(const FreeformWorkspace& workspace) const {
    return spec_.inner ? spec_.inner->id(workspace) : spec_.id;
}

// The spec's own phases are ignored once a tool is wrapped, so a wrapping spec can leave them
// empty.
std::set<FreeformWorkflow> FeatureTool::allowedPhases(const FreeformWorkspace& workspace) const {
    return spec_.inner ? spec_.inner->allowedPhases(workspace) : spec_.phases;
}

void FeatureTool::attach(FreeformWorkspace& workspace) {
    if (spec_.inner) spec_.inner->attach(workspace);
}

void FeatureTool::detach(FreeformWorkspace& workspace) {
    if (spec_.inner) spec_.inner->detach(workspace);
    if (spec_.onDeactivate) spec_.onDeactivate(workspace);
}

bool FeatureTool::handleKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    // The callback's answer is final: when it returns false, the wrapped tool is not asked as
    // well.
    if (spec_.onKey) return spec_.onKey(workspace, event);
    if (spec_.inner) return spec_.inner->handleKey(workspace, event);
    return false;
}

PressMode FeatureTool::pointerMode(const FreeformWorkspace& workspace) const {
    if (spec_.press) return spec_.press(workspace);
    if (spec_.inner) return spec_.inner->pointerMode(workspace);
    return PressMode::normal;
}

void FeatureTool::onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    // A callback replaces the wrapped tool's handler, here and in the other pointer methods; the
    // two do not both run. A callback that still wants the wrapped behaviour has to call it
    // itself.
    if (spec_.onTap) return spec_.onTap(workspace, pointer);
    if (spec_.inner) spec_.inner->onTap(workspace, pointer);
}

void FeatureTool::onHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (spec_.onHover) return spec_.onHover(workspace, pointer);
    if (spec_.inner) spec_.inner->onHover(workspace, pointer);
}

DragClaim FeatureTool::onDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (spec_.onDragStart) return spec_.onDragStart(workspace, pointer);
    return spec_.inner ? spec_.inner->onDragStart(workspace, pointer) : DragClaim::none;
}

void FeatureTool::onDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (spec_.onDragUpdate) return spec_.onDragUpdate(workspace, pointer);
    if (spec_.inner) spec_.inner->onDragUpdate(workspace, pointer);
}

void FeatureTool::onDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    if (spec_.onDragEnd) return spec_.onDragEnd(workspace, pointer);
    if (spec_.inner) spec_.inner->onDragEnd(workspace, pointer);
}

void FeatureTool::clearPreview(FreeformWorkspace& workspace) {
    // There is no callback for this in the spec, so a tool without a wrapped one clears its
    // preview through onDeactivate or its own handlers.
    if (spec_.inner) spec_.inner->clearPreview(workspace);
}

bool FeatureTool::showsPrecisionLoupe(const FreeformWorkspace& workspace) const {
    if (spec_.showsPrecisionLoupe) return spec_.showsPrecisionLoupe(workspace);
    return spec_.inner && spec_.inner->showsPrecisionLoupe(workspace);
}

bool FeatureTool::ownsLongPress(const FreeformWorkspace& workspace) const {
    if (spec_.ownsLongPress) return spec_.ownsLongPress(workspace);
    return spec_.inner && spec_.inner->ownsLongPress(workspace);
}

QWidget* FeatureTool::bottomPanel(FreeformWorkspace& workspace, QWidget* parent) {
    // The callback takes the parent first, the reverse of this method's parameter order.
    if (spec_.bottomPanel) return spec_.bottomPanel(parent, workspace);
    return spec_.inner ? spec_.inner->bottomPanel(workspace, parent) : nullptr;
}

void FeatureTool::paintOverlay(QPainter& painter, const CanvasPaintContext& context) const {
    if (spec_.paintOverlay) return spec_.paintOverlay(painter, context);
    // Drawing an overlay is a separate interface that a wrapped tool may lack. The cast gives null
    // for such a tool and also when there is no wrapped tool, so one test covers both.
    if (const auto* inner = dynamic_cast<const CanvasToolOverlay*>(spec_.inner.get()))
        inner->paintOverlay(painter, context);
}

bool polylineCommandActive(const FreeformWorkspace& workspace) {
    // Compared with false instead of tested for truth: an unset value differs from false and so
    // counts as active.
    return workspace.document().polylineCommandActive != false;
}

PressMode drawPressMode(const FreeformWorkspace& workspace) {
    // With the command off, a boundary of 2 points still gives precision and one of 3 gives
    // normal.
    return precisionWhen(polylineCommandActive(workspace) ||
                         workspace.document().points.size() <= 2);
}

PressMode mouzaTracePressMode(const FreeformWorkspace& workspace) {
    return precisionWhen(polylineCommandActive(workspace));
}

PressMode mapCalibrationPressMode(const FreeformWorkspace& workspace) {
    const auto& run = mapUnderlayOf(mutableWorkspace(workspace)).calibration;
    // No run, or a run past its two picks, gives normal.
    return precisionWhen(run &&
                         (run->phase == CalPhase::pickFirst || run->phase == CalPhase::pickSecond));
}

PressMode roadPenPressMode(const FreeformWorkspace& workspace) {
    const auto& entry = roadGroupStateOf(mutableWorkspace(workspace)).current;
    return precisionWhen(entry && entry->mode == "path" && entry->drawing);
}

PressMode cadLinePressMode(const FreeformWorkspace& workspace) {
    const LineCommandState* line = lineCommandState(workspace);
    return precisionWhen(line && line->active);
}

PressMode dimensionPressMode(const FreeformWorkspace& workspace) {
    const auto& step = dimensionStepOf(mutableWorkspace(workspace));
    // Picking the measured points needs precision; once the phase is "offset", or with no
    // dimension begun, a normal press is enough.
    return precisionWhen(step && step->phase != "offset");
}

void endMapCalibration(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // Listeners are told only when a run really ended, so calling this again has no effect.
    if (!underlay.calibration) return;
    underlay.calibration.reset();
    underlay.notifyChanged(workspace);
}

void leaveMapTool(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    SnapPreview& preview = snapPreviewOf(workspace);
    // Has to be read before the resets below; afterwards it would be false each time and the old
    // hint or preview would stay on the canvas without a repaint.
    const bool shown = underlay.pendingHint || preview.target || preview.pointer;
    underlay.pendingHint.reset();
    clearSnapPreview(preview);
    if (shown) workspace.repaint().notifyListeners();
}

void leaveCurveTool(FreeformWorkspace& workspace) {
    // -1 stands for no edge, as 0 is a valid index.
    curveToolStateOf(workspace).hoveredEdge = -1;
    dropSnapPreview(workspace);
}

// Clears the hover marks alone. A division in progress is kept in PartitionPhaseState and outlives
// a change of tool; the partition group's phase hook ends it.
void leavePartitionTool(FreeformWorkspace& workspace) {
    PartitionGroupState& state = partitionGroupStateOf(workspace);
    state.hoverVertex.reset();
    state.hoverEdge.reset();
    state.previewEdge.reset();
    state.hoverPlot.reset();
}

// The road being entered (`current`) is left alone, so moving between the road tools does not lose
// it.
void leaveRoadTool(FreeformWorkspace& workspace) {
    RoadGroupState& state = roadGroupStateOf(workspace);
    state.hoverRoadId.reset();
    state.previewPoint.reset();
}

void leaveAnnotationEditTool(FreeformWorkspace& workspace) {
    annotationEditStateOf(workspace).mode.reset();
}

bool dimensionToolKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    if (!isEscapeDown(event)) return false;
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.pendingFirstPoint.reset();
    ui.pendingPick.reset();
    dimensionStepOf(workspace).reset();
    // Comes after the resets, so the tool that returns does not find a half-placed dimension.
    workspace.restoreTool();
    return true;
}

bool annotationEditToolKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    if (!isEscapeDown(event)) return false;
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.selectedTextIds.clear();
    ui.textInHand.reset();
    ui.textDragging = false;
    workspace.clearSelection();
    // In the result phase annotation editing is the tool the annotations group falls back to, so
    // Escape there clears the selection and keeps the tool.
    if (workspace.phase() != FreeformWorkflow::result) workspace.restoreTool();
    return true;
}

}  // namespace quillmark::freeform
