#pragma once
// The survey commands of the Freeform workspace: "survey.import" picks a point file and runs the
// import; "survey.openPreview" runs the same flow for a file handed in (a SurveyImportFile or a
// bare ParsedPointFile; any other argument does nothing). The flow: the question whether the
// program should propose the plot, the auto-plot preview, then the boundary preview, whose
// answer is installed in the workspace. Every step ends silently once the workspace is disposed
// or the screen that started it is gone.

#include <any>

#include "framework/future.h"
#include "freeform/survey/survey_import.h"
#include "freeform/workspace/command_group.h"

class QWidget;

namespace quillmark::freeform::survey {

inline constexpr const char* kSurveyImportCommand = "survey.import";
inline constexpr const char* kSurveyOpenPreviewCommand = "survey.openPreview";

// Pick, read (with the wrong-file answer and another try), then the preview flow.
framework::Future<void> importSurveyFile(QWidget* context, FreeformWorkspace& workspace);
// The flow from the question on, for a file already read.
framework::Future<void> continueSurveyImport(QWidget* context, FreeformWorkspace& workspace,
                                             SurveyImportFile file);
// The file an "survey.openPreview" argument carries; none for any other argument.
std::optional<SurveyImportFile> surveyImportFileOf(const std::any& argument);

// Adds the survey commands to the "survey" group of `groups`.
void installSurveyCommands(const CommandGroupList& groups);

}  // namespace quillmark::freeform::survey
