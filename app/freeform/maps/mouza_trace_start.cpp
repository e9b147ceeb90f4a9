/*
 * Takes a workspace from map setup into tracing in one pass. Both checks that can refuse come
 * before the first write, so a refusal leaves underlay and document alone. After them the underlay
 * is tidied, the document switched, then phase and tool follow, and listeners are notified once
 * all of that is in place.
 */
#include "freeform/maps/mouza_trace_start.h"

#include "freeform/document/project_document.h"
#include "freeform/maps/map_upload.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

void startMouzaTrace(FreeformWorkspace& workspace, MouzaTraceStart start) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    const ProjectDocument& document = workspace.document();

    const MapLayer* setup = setupMapLayer(underlay, document);
    // The layer in setup counts even while hidden; other layers have to be visible as well as
    // calibrated.
    bool calibrated = setup && setup->calibration;
    for (const MapLayer& layer : document.mapDocuments) {
        if (layer.visible && layer.calibration) calibrated = true;
    }
    if (!calibrated) {
        workspace.showError("আগে map scale প্রয়োগ বা manual calibration করুন।");
        return;
    }
    // Read before the change below, which sets the mode to true first; tested inside it, the
    // answer would be true each time.
    const bool tracing = document.mouzaTraceMode == true;
    if (!tracing && !document.points.empty()) {
        workspace.showError(
            "বর্তমান plot অক্ষত রাখা হয়েছে। Mouza trace-এর জন্য নতুন project/tab নিন বা canvas "
            "পরিষ্কার করুন।");
        return;
    }

    if (!start.keepSetupLayer) underlay.editedLayerId.reset();
    underlay.mapToolsOpen = false;
    underlay.calibration.reset();

    workspace.applyChange(
        [tracing](ProjectDocument& d) {
            d.mouzaTraceMode = true;
            d.drawingSourceMode = "map";
            d.drawingMode = "draw";
            d.polylineCommandActive = true;
            // A trace already running keeps its outline. Otherwise the points are known to be
            // empty here, and this clears leftover curves and typed-in values.
            if (!tracing) {
                d.points.clear();
                d.exactPoints.clear();
                d.curves.clear();
                d.numericInputs.clear();
                d.otherInputs = Json::object();
            }
        },
        false);

    if (workspace.phase() != FreeformWorkflow::drawing)
        workspace.setPhase(FreeformWorkflow::drawing);
    workspace.setToolMode("mouza-trace");
    underlay.pendingHint.reset();
    underlay.notifyChanged(workspace);

    // If both flags are set, the automatic calibration decides the message.
    if (start.autoCalibrated) {
        workspace.showSuccess(
            "Auto calibrated • Mouza tools সক্রিয়। সমস্যা হলে ডানের Manual Calibrate ব্যবহার "
            "করুন।");
    } else if (start.manualCalibrated) {
        workspace.showSuccess("Manual calibration প্রয়োগ হয়েছে • Mouza tools আবার সক্রিয়।");
    } else {
        workspace.showSuccess("Polyline দিয়ে plot trace করুন। Map scale থেকেই বাহু ও ক্ষেত্রফল আসবে।");
    }
}

}  // namespace quillmark::freeform
