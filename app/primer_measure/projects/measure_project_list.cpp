/*
 * Shows the saved-projects page over the editor and opens the chosen project in it. Missing
 * services are filled with the editor's own, and a successful opening clears the undo history and
 * the CAD selection. The page's closing raises the projects revision, whatever was chosen.
 * Callbacks hold the editor weakly and check that it is still shown before they use the state.
 */
#include "primer_measure/projects/measure_project_list.h"

#include <QWidget>
#include <utility>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/store_names.h"
#include "storage/primer_store/measure_editor_frame.h"
#include "storage/saved_projects/native_project_sources.h"
#include "storage/saved_projects/saved_projects_page.h"

namespace quillmark::primer {

namespace {

using framework::Future;
using framework::readyFuture;
using WeakEditor = std::weak_ptr<MeasureEditor>;

}  // namespace

void reloadMeasureSavedProjects(MeasureEditorState& state) {
    if (state.disposed() || !state.editor().mounted()) return;
    ++state.editor().projectsRevision;
    state.update();
}

Future<void> openMeasureProjectList(MeasureEditorState& state,
                                    MeasureProjectListServices services) {
    MeasureEditor& editor = state.editor();
    if (state.disposed() || !editor.mounted()) return readyFuture();
    const MeasureEditorPtr& editorPtr = state.editorPtr();
    // Weak, so callbacks that outlast the screen do not keep the editor alive.
    WeakEditor weak = editorPtr;
    MeasureEditorState* target = &state;
    // The state lives as long as its editor's screen; both checks guard every later step.
    auto live = [weak, target] {
        auto e = weak.lock();
        // The order matters: the raw state pointer is read only after the editor was found alive
        // and mounted.
        return e && e->mounted() && !target->disposed();
    };
    std::shared_ptr<SavedProjectSource> source =
        services.source ? services.source : measureProjectsOf(editorPtr);
    auto openProject = services.openProject;
    if (!openProject) {
        openProject = [weak, start = services.start](const SavedProjectItem& item) {
            auto e = weak.lock();
            // False counts as not opened, so the history and selection stay untouched.
            if (!e) return readyFuture(false);
            return openMeasureSavedProject(e, item.identifier.toStdString(), start);
        };
    }
    auto open = [live, target, openProject](const SavedProjectItem& item) {
        if (!live()) return;
        openProject(item)
            .then([live, target](bool opened) {
                // Undo must not lead back into the drawing the opened project replaced.
                if (!opened || !live()) return;
                target->history.clear();
                target->cadSelection.clear();
                target->selectedCadText.reset();
                ++target->cadRevision;
                target->update();
            })
            .catchError([](std::exception_ptr) {});
    };
    return showSavedProjectsPage(editor.view(), std::move(open), std::move(source),
                                 QString::fromUtf8(kProjectListTitle))
        .then([live, target] {
            if (live()) reloadMeasureSavedProjects(*target);
        });
}

}  // namespace quillmark::primer
