#include "freeform/workspace/workflow_phase.h"

namespace quillmark::freeform {

std::optional<std::string> effectiveDrawingSource(const ProjectDocument& document) {
    if (document.drawingSourceMode == "manual" || document.drawingSourceMode == "map")
        return document.drawingSourceMode;
    if (document.mouzaTraceMode.value_or(false) || !document.mapDocuments.empty() ||
        !document.mouzaPlots.empty())
        return "map";
    if (!document.points.empty() || !document.exactPoints.empty() ||
        !document.cadBoundaries.empty() || !document.subPlots.empty())
        return "manual";
    return std::nullopt;
}

bool isReadableWorkflowState(const std::string& state) {
    return state == "DRAWING" || state == "INPUTTING" || state == "RESULT" || state == "REPORT" ||
           state == "PARTITION";
}

FreeformWorkflow resolveWorkspacePhase(const ProjectDocument& document) {
    std::string state;
    if (document.workflowState && isReadableWorkflowState(*document.workflowState)) {
        state = *document.workflowState;
    } else if (!document.subPlots.empty()) {
        state = "PARTITION";
    } else if (!document.exactPoints.empty()) {
        state = "RESULT";
    } else {
        state = "DRAWING";
    }
    if (state == "INPUTTING") return FreeformWorkflow::inputting;
    if (state == "RESULT" || state == "REPORT") return FreeformWorkflow::result;
    if (state == "PARTITION") return FreeformWorkflow::partition;
    if (!effectiveDrawingSource(document) && !document.hasWork()) return FreeformWorkflow::start;
    return FreeformWorkflow::drawing;
}

}  // namespace quillmark::freeform
