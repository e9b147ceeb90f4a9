#pragma once
// The advanced editor's saved projects and survey import as its workspace menu, ribbon and start
// panel reach them: "projects" opens the project list page (a chosen project opens with its map
// layers reopened as native map sources), the start panel's restore card and project import
// reopen the layers of the project they load the same way, "surveyImport" and the start panel's
// survey card import a point file (releasing the editor's live map sources), and "surveyDxf"
// writes the drawing with its points as DXF.

#include "primer_measure/document/store_names.h"
#include "primer_measure/projects/measure_survey_import.h"
#include "primer_measure/screen/measure_editor_parts.h"
#include "storage/primer_store/measure_restore.h"

namespace quillmark::primer {

class MeasureEditorWiring;

// Loads a project map into the editor wired by `wiring` with every map layer reopened as a native
// map source (loadMapLayers); a failure carries the message the busy runner shows.
MeasureProjectMapLoader measureProjectMapLoader(MeasureEditorWiring& wiring);

// The survey import's services for an editor wired by `wiring`.
MeasureSurveyImportServices measureSurveyImportServices(MeasureEditorWiring& wiring);

// Closes the live map sources of the editor wired by `wiring` and clears its main source, for a
// new drawing that replaces the maps (the start panel's "নতুন DXF").
std::function<void(MeasureEditor&)> measureStartMapRelease(MeasureEditorWiring& wiring);

// Adds the menu commands above to `parts` (a key that already has a command keeps it) and fills
// the start panel's survey card when it is empty.
void wireMeasureProjects(MeasureEditorWiring& wiring, MeasureEditorScreenParts& parts);

}  // namespace quillmark::primer
