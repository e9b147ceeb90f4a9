#pragma once
// The advanced editor's saved projects outside its start panel: the editor's command that shows
// the saved-projects page, and the reload of the editor's saved-project list after anything that
// may have changed the folder.

#include <QString>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "primer_measure/document/store_names.h"
#include "shell/panels/saved_projects.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/primer_store/measure_start.h"
#include "storage/saved_projects/saved_projects_page.h"

class QWidget;

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kProjectListTitle = "প্রজেক্ট তালিকা";

// Loads the editor's saved-project list again (the start panel follows the raised revision).
// Nothing once the editor has left the screen.
void reloadMeasureSavedProjects(MeasureEditorState& state);

struct MeasureProjectListServices {
    // The listed projects (measureProjectsOf when empty).
    std::shared_ptr<SavedProjectSource> source;
    // Opens a chosen project (openMeasureSavedProject with `start` when empty).
    std::function<framework::Future<bool>(const SavedProjectItem&)> openProject;
    MeasureStartServices start;
};

// "প্রজেক্ট তালিকা": the saved-projects page over the editor; a chosen project opens in the
// editor (asking first when a drawing is open, then behind "প্রজেক্ট খোলা হচ্ছে…"). When the
// page has closed, chosen or not, the editor's saved-project list loads again.
framework::Future<void> openMeasureProjectList(MeasureEditorState& state,
                                               MeasureProjectListServices services = {});

}  // namespace quillmark::primer
