/*
 * Moves a single run, held as an optional in the underlay, through its phases: first pick, second
 * pick, ready for a distance, distance entry, result. Both kinds of run start in beginCalibration
 * and share the same steps; the verifying flag only matters when the distance is applied and when
 * the run is finished. A step called without a run, or without the points it needs, returns
 * without changing anything. The run keeps the layer's id, not a pointer, so the layer is looked
 * up in the document again whenever it is needed. The installer at the end ties these steps to the
 * tool's taps, the commands and the setup card's buttons.
 */
#include "freeform/maps/calibration_flow.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/feature_tools.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/maps/calibration_card.h"
#include "freeform/maps/map_files.h"
#include "freeform/maps/map_reanchor.h"
#include "freeform/maps/map_scale.h"
#include "freeform/maps/map_setup_card.h"
#include "freeform/maps/map_upload.h"
#include "freeform/maps/mouza_trace_start.h"
#include "freeform/maps/mouza_trace_tool.h"
#include "freeform/maps/two_point_calibration.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/frame/step_drag.h"

namespace quillmark::freeform {

namespace {

// The pointer leads into the document's own list, so writing through it edits the document, and it
// is good only until that list changes. An id that is no longer there gives null.
MapLayer* layerNamed(ProjectDocument& document, const std::string& id) {
    for (MapLayer& layer : document.mapDocuments) {
        if (layer.id == id) return &layer;
    }
    return nullptr;
}

// The edges count as inside: a placement at x 10 with width 100 takes x from 10 to 110.
bool insidePlacement(const MapPlacement& p, CanvasPoint point) {
    return point.x >= p.x && point.x <= p.x + p.width && point.y >= p.y &&
           point.y <= p.y + p.height;
}

bool hasBothPoints(const MapCalibrationRun& run) {
    return run.first.has_value() && run.second.has_value();
}

// With no active tool the result is empty, which equals no tool id, so callers can compare it
// directly.
std::optional<std::string> activeToolId(const FreeformWorkspace& workspace) {
    const CanvasTool* tool = workspace.activeTool();
    return tool ? std::optional<std::string>(tool->id(workspace)) : std::nullopt;
}

// The tool the drawing phase works with when the document is not traced from a map.
std::string drawingTool(const ProjectDocument& document) {
    // An unset mode counts as "draw", and so does a stored value other than the three tools
    // accepted below.
    const std::string mode = document.drawingMode.value_or("draw");
    return mode == "draw" || mode == "move" || mode == "curve" ? mode : std::string("draw");
}

}  // namespace

// Null means either that there is no run or that its layer has left the document; a caller that
// must tell these apart has to look at the run itself.
const MapLayer* calibrationLayer(FreeformWorkspace& workspace) {
    const auto& run = mapUnderlayOf(workspace).calibration;
    if (!run) return nullptr;
    return layerNamed(workspace.document(), run->layerId);
}

void startManualCalibration(FreeformWorkspace& workspace) {
    const MapLayer* layer = activeMapLayer(mapUnderlayOf(workspace), workspace.document());
    if (!layer) {
        workspace.showError("আগে একটি map upload করুন।");
        return;
    }
    calibrateLayer(workspace, *layer);
}

void calibrateLayer(FreeformWorkspace& workspace, const MapLayer& layer) {
    const MapUnderlayState& underlay = mapUnderlayOf(workspace);
    const auto source = underlay.sources.find(layer.id);
    // An entry with a null source counts as not loaded. The placement is required because the taps
    // are tested against its rectangle.
    if (source == underlay.sources.end() || !source->second || !layer.placement) {
        workspace.showError("আগে map preview সম্পূর্ণ load হতে দিন।");
        return;
    }
    beginCalibration(workspace, layer, false);
}

void verifyLayer(FreeformWorkspace& workspace, const MapLayer& layer) {
    if (!layer.calibration) {
        workspace.showError("আগে দুই point দিয়ে scale calibration করুন।");
        return;
    }
    beginCalibration(workspace, layer, true);
}

void beginCalibration(FreeformWorkspace& workspace, const MapLayer& layer, bool verifying) {
    // The layer may be an entry of the document that the steps below replace.
    const MapLayer target = layer;
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    underlay.editedLayerId.reset();
    // Only a workflow at its start is moved; a run begun in another phase stays there and ends
    // with no tool unless that phase is drawing.
    if (workspace.phase() == FreeformWorkflow::start) workspace.setPhase(FreeformWorkflow::drawing);
    // The tool first: leaving an earlier calibration tool drops the run it had.
    workspace.setToolMode(std::string(kMapCalibrationTool));
    MapCalibrationRun run;
    run.layerId = target.id;
    run.verifying = verifying;
    underlay.calibration = run;
    fitViewToMapLayer(workspace, target);
    // Notified last, so that listeners find the run, the tool and the view already set.
    underlay.notifyChanged(workspace);
}

void placeCalibrationPoint(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (!underlay.calibration) return;
    MapCalibrationRun& run = *underlay.calibration;
    // Later taps are ignored, so the marks cannot shift while a distance is typed;
    // resetCalibrationPoints leads back to picking.
    if (run.phase != CalPhase::pickFirst && run.phase != CalPhase::pickSecond) return;
    const MapLayer* layer = layerNamed(workspace.document(), run.layerId);
    // A layer that lost its placement has no rectangle to pick in: the tap is not a miss.
    if (!layer || !layer->placement) return;
    const CanvasPoint tapped = pointer.planPoint;
    if (!insidePlacement(*layer->placement, tapped)) {
        workspace.showError("নির্বাচিত map-এর ভেতরে point দিন।");
        return;
    }
    if (run.phase == CalPhase::pickFirst) {
        run.first = tapped;
        run.second.reset();
        run.phase = CalPhase::pickSecond;
    } else {
        const CanvasPoint first = run.first.value_or(tapped);
        // Plan distance times zoom gives screen pixels, so zooming in allows closer points: 4
        // units at zoom 2 are 8 pixels and pass, 12 units at zoom 0.5 are 6 and are refused.
        const double pixels = std::hypot(tapped.x - first.x, tapped.y - first.y) * pointer.zoom;
        // Written as a negation so that a NaN distance is refused too. A refusal keeps the first
        // point and the phase, and the user simply taps again.
        if (!run.first || !(pixels >= kSmallestPickPixels)) {
            workspace.showError("দ্বিতীয় point-টি প্রথম point থেকে আরও দূরে দিন।");
            return;
        }
        run.second = tapped;
        run.phase = CalPhase::readyDistance;
    }
    // Every point taken is felt as a tick.
    hapticFeedback();
    underlay.notifyChanged(workspace);
}

void enterCalibrationDistance(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // The points decide here, not the phase.
    if (!underlay.calibration || !hasBothPoints(*underlay.calibration)) return;
    underlay.calibration->phase = CalPhase::enterDistance;
    underlay.notifyChanged(workspace);
}

void resetCalibrationPoints(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (!underlay.calibration) return;
    // The layer and the kind of run are kept, so a retaken check is still a check.
    underlay.calibration->first.reset();
    underlay.calibration->second.reset();
    underlay.calibration->phase = CalPhase::pickFirst;
    underlay.notifyChanged(workspace);
}

bool applyKnownDistance(FreeformWorkspace& workspace, double feet, double inches) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (!underlay.calibration || !hasBothPoints(*underlay.calibration)) return false;
    MapCalibrationRun& run = *underlay.calibration;
    MapLayer* layer = layerNamed(workspace.document(), run.layerId);
    if (!layer) return false;

    const double known = feetFromFeetAndInches(feet, inches);
    // Refuses zero, negative and NaN alike; a plain test for known <= 0 would let NaN through.
    if (!(known > 0)) {
        workspace.showError("সঠিক ফুট/ইঞ্চি দূরত্ব লিখুন।");
        return false;
    }

    // Worked out on a copy, so that a refusal leaves the layer as it was.
    MapLayer changed = *layer;
    try {
        if (run.verifying) {
            verifyCalibration(changed, *run.first, *run.second, known);
        } else {
            // Taken before the calibration changes the placement, because moving the drawings
            // needs both the old and the new rectangle.
            const std::optional<MapPlacement> old = changed.placement;
            calibrateTwoPoint(changed, *run.first, *run.second, known);
            const auto& control = changed.calibration->controlPoints;
            // The marks are rebuilt from exactly these two points below. Throwing here, before the
            // layer is stored, takes the same refusal path as a failed calibration.
            if (!control || control->size() != 2)
                throw MapScaleError("The calibration has no control points.");
            *layer = changed;
            reanchorDrawings(workspace, changed, old);
            // The marks stay on the same spots of the map, which moved with the new scale.
            run.first = fromPlacementUv(*changed.placement, (*control)[0]);
            run.second = fromPlacementUv(*changed.placement, (*control)[1]);
            fitViewToMapLayer(workspace, changed);
        }
    } catch (const MapScaleError&) {
        workspace.showError("Calibration করা যায়নি—point ও দূরত্ব আবার দেখুন।");
        return false;
    }
    // A calibration has already stored its copy above; a check stores its outcome only here, once
    // nothing was refused.
    if (run.verifying) *layer = changed;

    // Reached only on success, so a refused distance leaves the run in its phase for another try.
    run.phase = CalPhase::result;
    workspace.markChanged();
    underlay.notifyChanged(workspace);
    return true;
}

void restoreToolAfterCalibration(FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::drawing) {
        workspace.setToolMode(std::nullopt);
        return;
    }
    const ProjectDocument& document = workspace.document();
    // An unset trace mode is not equal to true and falls to the drawing tool.
    workspace.setToolMode(document.mouzaTraceMode == true ? std::string("mouza-trace")
                                                          : drawingTool(document));
}

void endCalibration(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // Cleared before the tool changes, so the switch below already finds no run.
    underlay.calibration.reset();
    // A tool chosen in the meantime is left alone; only the calibration tool is replaced.
    if (activeToolId(workspace) == kMapCalibrationTool) restoreToolAfterCalibration(workspace);
    underlay.notifyChanged(workspace);
}

void finishCalibration(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // A copy, because endCalibration empties the optional and the layer id and kind of run are
    // still needed afterwards.
    const std::optional<MapCalibrationRun> run = underlay.calibration;
    endCalibration(workspace);
    if (!run) return;
    const MapLayer* layer = layerNamed(workspace.document(), run->layerId);
    if (!layer) return;
    // The layer's own calibration decides, not the phase of the run: a calibrating run closed on a
    // layer that has none goes to the scale step instead of tracing.
    if (!run->verifying && layer->calibration) {
        startMouzaTrace(workspace, MouzaTraceStart{.manualCalibrated = true});
    } else {
        openMapScaleStep(underlay, workspace, *layer);
    }
}

void installMapCalibration(const CommandGroupList& groups) {
    // Without the group nothing is installed, the setup card's actions included.
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "maps");
    if (!group) return;
    group->addPanel(calibrationCardPanel());
    // Tracing follows a calibration: the trace tool's taps, hover, keys and vertex drags.
    installMouzaTraceTool(groups);
    // A missing tool skips only the tap handler; the commands and actions below are still
    // installed.
    if (const auto tool = featureToolOf(groups, kMapCalibrationTool)) {
        FeatureToolSpec& spec = tool->spec();
        // The picks are drawn by the calibration points layer of the canvas.
        spec.onTap = placeCalibrationPoint;
    }
    group->addCommand("maps.calibrate",
                      [](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                          startManualCalibration(workspace);
                          // The work is finished by the time the command returns, so the future is
                          // ready at once.
                          return framework::readyFuture();
                      });
    group->addCommand("maps.startTrace",
                      [](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                          startMouzaTrace(workspace);
                          return framework::readyFuture();
                      });

    // The setup card's buttons work on its layer.
    MapSetupActions& actions = mapSetupActions();
    // Wraps a step as a button action. The layer is looked up at each press, not at installation,
    // so the button works on whichever layer the setup card then shows, and does nothing when
    // there is none.
    const auto onSetupLayer = [](void (*step)(FreeformWorkspace&, const MapLayer&)) {
        return [step](QWidget*, FreeformWorkspace& workspace) {
            if (const MapLayer* layer =
                    setupMapLayer(mapUnderlayOf(workspace), workspace.document()))
                step(workspace, *layer);
        };
    };
    actions.calibrateLayer = onSetupLayer(calibrateLayer);
    actions.verifyLayer = onSetupLayer(verifyLayer);
    actions.startTrace = [](QWidget*, FreeformWorkspace& workspace) { startMouzaTrace(workspace); };
    actions.startTraceAfterAutoCalibration = [](FreeformWorkspace& workspace) {
        startMouzaTrace(workspace, MouzaTraceStart{.autoCalibrated = true, .keepSetupLayer = true});
    };
    // As in applyKnownDistance, the layer carries the new placement and the last argument the one
    // before the change.
    actions.reanchorDrawings = [](FreeformWorkspace& workspace, const MapLayer& layer,
                                  const MapPlacement& old) {
        reanchorDrawings(workspace, layer, old);
    };
}

}  // namespace quillmark::freeform
