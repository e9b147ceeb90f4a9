#pragma once
// Starting to trace plots on a calibrated map: the document switches to tracing from the map
// with the polyline command on, the workflow goes to drawing and the trace tool takes over. A
// manual drawing already on the canvas is never replaced.

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MouzaTraceStart {
    // The map was just calibrated from its printed scale.
    bool autoCalibrated = false;
    // The setup card stays open on its layer.
    bool keepSetupLayer = false;
    // The map was just calibrated from two known points.
    bool manualCalibrated = false;
};

// Refused with an error toast when no map layer is calibrated (the setup layer, or any visible
// layer) and when a manual outline exists outside trace mode; the document is then unchanged.
// Otherwise a success toast says how the map was calibrated.
void startMouzaTrace(FreeformWorkspace& workspace, MouzaTraceStart start = {});

}  // namespace quillmark::freeform
