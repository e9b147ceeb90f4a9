#pragma once
// The two-point calibration of a map layer as the user goes through it: starting it for the
// current layer (or a check of its calibration), the two taps on the map, opening the distance
// entry, applying the typed distance, retaking the points, and finishing or closing it. The run
// lives in the underlay (`MapUnderlayState::calibration`); every step notifies the underlay.

#include <optional>

#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapLayer;

// The tool that takes the two taps.
inline constexpr const char* kMapCalibrationTool = "map-calibration";

// "Manual Calibration": calibrates the current layer, or asks for a map first.
void startManualCalibration(FreeformWorkspace& workspace);
// A calibrating run for the layer; refused while its map is not open or it is unplaced.
void calibrateLayer(FreeformWorkspace& workspace, const MapLayer& layer);
// A checking run for the layer; refused while it has no calibration.
void verifyLayer(FreeformWorkspace& workspace, const MapLayer& layer);
// Starts the run without checks: closes the setup card, selects the calibration tool (moving a
// workflow that has not started to drawing) and fits the view to the layer.
void beginCalibration(FreeformWorkspace& workspace, const MapLayer& layer, bool verifying);

// A tap of the calibration tool at `pointer`: the first point, then the second (which must lie
// at least 8 screen pixels from the first); a tap off the layer is refused. Nothing outside the
// two picking steps.
void placeCalibrationPoint(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
inline constexpr double kSmallestPickPixels = 8;

// With two points: shows the distance entry.
void enterCalibrationDistance(FreeformWorkspace& workspace);
// Clears the points and waits for the first one again.
void resetCalibrationPoints(FreeformWorkspace& workspace);

// Applies the typed distance (feet and inches, each NaN when unreadable) to the run: calibrates
// the layer (moving what was traced on it) or checks it. True when applied; the run then shows
// its result.
bool applyKnownDistance(FreeformWorkspace& workspace, double feet, double inches);

// Drops the run; the calibration tool gives way to the tool of the phase.
void endCalibration(FreeformWorkspace& workspace);
// The tool after a calibration: the trace tool while tracing, else the drawing tool, in the
// drawing phase; no tool in any other phase.
void restoreToolAfterCalibration(FreeformWorkspace& workspace);
// "Later" / "Done": ends the run; a calibration goes on to tracing, a check back to the layer's
// scale step.
void finishCalibration(FreeformWorkspace& workspace);

// The layer of the run, or none.
const MapLayer* calibrationLayer(FreeformWorkspace& workspace);

// Adds to the "maps" group of `groups` the calibration card's overlay, the calibration tool's
// tap handling and markers, and the commands "maps.calibrate" and "maps.startTrace"; installs
// the map setup card's calibration, check, trace and drawing-move actions.
void installMapCalibration(const CommandGroupList& groups);

}  // namespace quillmark::freeform
