/*
 * Small edits around finishing a shape: ending the edit through the measuring step, switching the
 * polyline command off, and checking and storing the dag number.
 */
#include "freeform/tools/shape_edit.h"

#include <QString>

#include "freeform/document/project_document.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/wizard/wizard_step_bars.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// The trip through QString makes white space be judged by Unicode character rather than by single
// byte.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

void finishShapeEdit(FreeformWorkspace& workspace) {
    returnToMeasuring(drawingStepStateOf(workspace), workspace);
}

void setPolylineOff(ProjectDocument& document) {
    document.polylineCommandActive = false;
}

void setMainPlotDagNumber(ProjectDocument& document, const std::string& text) {
    document.mainPlotDagNumber = trimmed(text);
}

// Uses the same trimming as setMainPlotDagNumber, so "  " is refused here and " 12 " passes and is
// stored as "12".
std::optional<std::string> dagNumberError(const std::string& text) {
    if (trimmed(text).empty()) return std::string(kDagNumberMissing);
    return std::nullopt;
}

}  // namespace quillmark::freeform
