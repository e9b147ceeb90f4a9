#pragma once
// Where a Freeform document stands in the workflow: the phase it opens in, read from its stored
// "workflowState" or derived from what it holds, and the source its drawing came from.

#include <optional>
#include <string>

#include "freeform/document/project_document.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

// "manual", "map" or none.
std::optional<std::string> effectiveDrawingSource(const ProjectDocument& document);

// Whether `state` is one of the readable stored phases (DRAWING, INPUTTING, RESULT, REPORT,
// PARTITION).
bool isReadableWorkflowState(const std::string& state);

FreeformWorkflow resolveWorkspacePhase(const ProjectDocument& document);

}  // namespace quillmark::freeform
