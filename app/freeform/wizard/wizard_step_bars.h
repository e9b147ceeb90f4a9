#pragma once
// The workflow's step-bar offers besides the result phase's: the measuring phase's offer built
// from the measure layer's offer data, the drawing group's offer with the measuring start and
// the way back, the mouza map's offer, and the start over to a blank project.

#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/wizard/step_bar.h"

namespace quillmark::freeform {

struct ProjectDocument;

// The routines of the measuring phase the offer runs; each is given the pressed widget.
struct MeasurementStepHandlers {
    // Calculates when complete, else acts on the gate. Without it the main button does nothing.
    std::function<void(QWidget*, FreeformWorkspace&)> advance;
    // Prompts the next missing measurement; without it the command "measurement.openNextMissing".
    std::function<void(QWidget*, FreeformWorkspace&)> nextMissing;
};

// Only while inputting (unless the plan awaits manual diagonals) or calculating.
std::optional<StepBar> measurementStepBar(FreeformWorkspace& workspace,
                                          MeasurementStepHandlers handlers = {});

// The point ids in order, each followed by ":" and the curve type of the side starting there
// ("-" when straight), joined by "|".
std::string outlineSignature(const ProjectDocument& document);

// What the drawing group keeps between requests: the outline signature taken when the user went
// back from measuring to edit the shape.
struct DrawingStepState {
    std::optional<std::string> savedSignature;
};

// Drops every side, diagonal, curve, angle and tie input, the solved points and the diagonal
// choice; other inputs stay.
void clearShapeMeasurements(ProjectDocument& document);

// Back from editing the shape to measuring: an outline that differs from the one saved when the
// edit began, or with nothing saved to compare with, loses its measurements, solved points and
// section choice (one undo step), since nothing says they still fit; the editing flag goes and
// the phase is inputting.
void returnToMeasuring(DrawingStepState& state, FreeformWorkspace& workspace);

// The end of the drawing step: three points at least; while the shape is edited, back to
// measuring; otherwise an open polyline is finished first (command "drawing.finishPolyline") and
// the unit sheet opens (command "measurement.openUnitSheet"). When the `context` that asked goes
// away while the dag number is asked for, nothing more happens.
framework::Future<void> finishOutline(QWidget* context, FreeformWorkspace& workspace);

// Back from drawing: while the shape is edited, back to measuring; with no points, start over.
void stepBackFromDrawing(DrawingStepState& state, FreeformWorkspace& workspace);

// The drawing phase's offer. `state` must outlive the offer's actions (the group keeps it).
std::optional<StepBar> drawingStepBar(DrawingStepState& state, FreeformWorkspace& workspace);

// The mouza tracing offer: the partition plot picker (`openPicker`, given by the group that owns
// the picker; without it the main button does nothing) and the way back to the map's scale step.
std::optional<StepBar> mouzaStepBar(
    FreeformWorkspace& workspace,
    std::function<void(QWidget*, FreeformWorkspace&)> openPicker = {});

// Back to the start page with a blank project that keeps the project id and area display; an
// undo step first when the project had work.
void startOver(FreeformWorkspace& workspace);

// The view the document stored (usable zoom, pan), or the plain view when it stored none.
void applyDocumentView(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
