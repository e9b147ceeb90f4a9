#include "primer_measure/app/measure_projects_wiring.h"

#include <map>
#include <memory>
#include <type_traits>

#include "primer_measure/app/measure_editor_wiring.h"
#include "primer_measure/cadopen/legacy_qme_import.h"
#include "primer_measure/document/let_run.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/maps/measure_map_layers.h"
#include "primer_measure/maps/measure_map_opening.h"
#include "primer_measure/projects/measure_project_list.h"
#include "storage/core/storage_errors.h"
#include "storage/primer_store/measure_start.h"

namespace quillmark::primer {

namespace {

// The wiring while it still runs (its editor state has not ended).
MeasureEditorWiring* running(const std::weak_ptr<bool>& alive, MeasureEditorWiring* wiring) {
    auto flag = alive.lock();
    return flag && *flag ? wiring : nullptr;
}

// A project chosen in the list opens with its map layers reopened as native map sources (the
// opening fits the view itself).
MeasureProjectListServices projectListServices(MeasureEditorWiring& wiring) {
    MeasureProjectListServices services;
    std::weak_ptr<MeasureMapSession> maps = wiring.maps;
    services.openProject = [maps](const SavedProjectItem& item) {
        const MeasureMapSessionPtr session = maps.lock();
        if (!session) return framework::readyFuture(false);
        return openSavedProject(session, item.identifier.toStdString());
    };
    return services;
}

}  // namespace

MeasureProjectMapLoader measureProjectMapLoader(MeasureEditorWiring& wiring) {
    std::weak_ptr<MeasureMapSession> maps = wiring.maps;
    return [maps](nlohmann::ordered_json projectMap) -> framework::Future<void> {
        const MeasureMapSessionPtr session = maps.lock();
        // The editor's map side ends with its screen: there is nothing left to load into.
        if (!session) return framework::readyFuture();
        // The busy runner shows the message of a format failure only; the map source's own
        // error is the one the user should read.
        return loadMapLayers(session, std::move(projectMap)).catchError([](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const storage::StorageFormatError&) {
                throw;
            } catch (const std::exception& e) {
                throw storage::StorageFormatError(e.what());
            }
        });
    };
}

MeasureSurveyImportServices measureSurveyImportServices(MeasureEditorWiring& wiring) {
    MeasureSurveyImportServices services;
    std::weak_ptr<bool> alive = wiring.alive;
    MeasureEditorWiring* w = &wiring;
    services.releaseMaps = [alive, w](MeasureEditorState& state) {
        MeasureEditorWiring* live = running(alive, w);
        if (live != nullptr && live->maps) {
            live->maps->sources.releaseAll(state.editor());
        } else {
            state.editor().mapLayers.clear();
        }
    };
    return services;
}

std::function<void(MeasureEditor&)> measureStartMapRelease(MeasureEditorWiring& wiring) {
    std::weak_ptr<bool> alive = wiring.alive;
    MeasureEditorWiring* w = &wiring;
    return [alive, w](MeasureEditor& editor) {
        MeasureEditorWiring* live = running(alive, w);
        if (live != nullptr && live->maps) {
            live->maps->sources.releaseAll(editor);
        } else {
            editor.mapLayers.clear();
        }
    };
}

void wireMeasureProjects(MeasureEditorWiring& wiring, MeasureEditorScreenParts& parts) {
    std::weak_ptr<bool> alive = wiring.alive;
    MeasureEditorWiring* w = &wiring;
    std::map<std::string, MeasureCommand>& menu = parts.menuCommands;
    auto add = [&menu](const char* key, MeasureCommand command) {
        if (!menu.count(key)) menu[key] = std::move(command);
    };
    add("projects", [alive, w](MeasureEditorState& s) {
        if (MeasureEditorWiring* live = running(alive, w)) {
            letRun(openMeasureProjectList(s, projectListServices(*live)));
        }
    });
    add("surveyImport", [alive, w](MeasureEditorState& s) {
        if (MeasureEditorWiring* live = running(alive, w)) {
            letRun(importMeasureSurveyPoints(s, measureSurveyImportServices(*live)));
        }
    });
    // The start panel's restore card and project import reopen the project's maps natively.
    if (!parts.start.services.loadProjectMap) {
        parts.start.services.loadProjectMap = measureProjectMapLoader(wiring);
    }
    if (!parts.start.services.releaseMaps) {
        parts.start.services.releaseMaps = measureStartMapRelease(wiring);
    }
    // Old QME projects go through the editor's own importer, which also brings their drawing
    // lists into the current item form.
    if (!parts.start.services.convertLegacy) {
        parts.start.services.convertLegacy = importLegacyQmeForEditor;
    }
    if (!parts.start.importSurvey) {
        parts.start.importSurvey = [alive, w] {
            if (MeasureEditorWiring* live = running(alive, w)) {
                letRun(importMeasureSurveyPoints(live->state, measureSurveyImportServices(*live)));
            }
        };
    }
}

}  // namespace quillmark::primer
