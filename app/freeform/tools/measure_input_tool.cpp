/*
 * Routes a tap of the measuring tool to the one action it stands for. The targets are tried in a
 * fixed order and the first hit ends the tap, so the order decides what wins where targets
 * overlap. Hand-picking of diagonals comes before all of them and takes the whole tap. Otherwise
 * curve handles are tried first, then curve captions, angle badges, diagonals and lastly side
 * captions.
 */
#include "freeform/tools/measure_input_tool.h"

#include <any>
#include <memory>
#include <utility>
#include <vector>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/tools/manual_diagonal.h"
#include "freeform/tools/measure_caption_geometry.h"
#include "freeform/tools/measure_input_hotspots.h"
#include "freeform/tools/move_tool.h"
#include "freeform/tools/side_point.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {
namespace {

// The finite check on `a` turns away the NaN points that stand for hotspots with no valid corner.
bool within(PlanePoint a, PlanePoint b, double tolerance) {
    return a.isFinite() && boundaryDistance(a, b) <= tolerance;
}

// Opens the dialog for `key`; the caller has checked the context.
void prompt(QWidget* context, FreeformWorkspace& workspace, const std::string& key) {
    (void)promptMeasurement(context, workspace, key);
}

}  // namespace

// The static local lives as long as the program, and callers get a reference, so they can set or
// reset the pending end directly.
std::optional<int>& MeasureInputTool::pendingDiagonalStart() {
    static std::optional<int> pending;
    return pending;
}

double MeasureInputTool::tapTolerance(const CanvasPointerEvent& pointer) {
    // A zoom of 0 or less counts as 1, which keeps the division valid. At zoom 2 a mouse tap
    // reaches 22 / 2 = 11 plan units and a touch 15.
    const double zoom = pointer.zoom > 0 ? pointer.zoom : 1;
    return (pointer.isTouch ? kMeasureTapTouchPixels : kMeasureTapMousePixels) / zoom;
}

void MeasureInputTool::onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    QWidget* context = canvasBuildContext(workspace);
    if (context == nullptr) return;
    const PlanePoint p{pointer.planPoint.x, pointer.planPoint.y};
    const double zoom = pointer.zoom > 0 ? pointer.zoom : 1;
    const double tolerance = tapTolerance(pointer);

    MeasureInputHotspots hotspots(workspace);
    if (hotspots.plan().awaitsManualDiagonals()) {
        manualDiagonalTap(workspace, p, zoom, pendingDiagonalStart());
        return;
    }
    // Drops a half-finished pick, so that an old first end cannot pair with a tap made when the
    // plan asks for diagonals again.
    pendingDiagonalStart().reset();

    const int handle = curveHandleAt(workspace, pointer.planPoint, zoom);
    if (handle >= 0) {
        (void)workspace.runCommand("curves.openSettings", context, std::any(handle));
        return;
    }

    // Keys that name no side are skipped, as are sides for which no curve hotspot can be found.
    for (const auto& entry : workspace.document().curves) {
        const auto side = edgeIndexOfKey(entry.first);
        if (!side) continue;
        const auto hotspot = hotspots.curveHotspot(*side);
        if (hotspot && within(*hotspot, p, tolerance)) {
            prompt(context, workspace, curveInputKey(*side));
            return;
        }
    }

    // At zoom 1 the wider reach is 1.2 * 22 = 26.4 plan units for a mouse and 36 for touch.
    const double wide = kMeasureTapWideFactor * tolerance;
    for (const int vertex : hotspots.angleHotspotVertices()) {
        if (within(hotspots.angleHotspot(vertex), p, wide)) {
            prompt(context, workspace, angleInputKey(vertex));
            return;
        }
    }
    for (const DiagonalEntry& diagonal : hotspots.diagonalHotspots()) {
        if (within(hotspots.diagonalHotspot(diagonal), p, wide)) {
            prompt(context, workspace, diagonal.key);
            return;
        }
    }

    const int side = sideCaptionAt(workspace, p);
    if (side < 0) return;
    const std::string key = sideKey(side);
    // The side is selected before the dialog opens and stays so until the prompt completes.
    CanvasSelection selection;
    selection.kind = "input";
    selection.id = key;
    workspace.setSelection(selection);
    // The callback may run after this function has returned, so it holds a ref instead of the
    // workspace reference and clears the selection only if the ref still yields a workspace.
    WorkspaceRef ref(workspace);
    (void)promptMeasurement(context, workspace, key).whenComplete([ref] {
        if (FreeformWorkspace* open = ref.get()) open->clearSelection();
    });
}

void installMeasureInputTool(const CommandGroupList& groups) {
    // Without a "measure-input" tool in the groups nothing is installed.
    const std::shared_ptr<FeatureTool> tool = featureToolOf(groups, "measure-input");
    if (!tool) return;
    // The spec is taken by reference, so the handler lands in the tool itself and not in a copy.
    FeatureToolSpec& spec = tool->spec();
    spec.onTap = [](FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
        MeasureInputTool::onTap(workspace, pointer);
    };
}

}  // namespace quillmark::freeform
