// Changing the Freeform workspace settings and keeping the project's display copy in step.
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_settings_store.h"

namespace quillmark {

using namespace freeform;

void FreeformWorkspace::updateSettings(const std::function<void(WorkspaceSettings&)>& change) {
    change(settings_);
    if (settings_.mainAreaMode == "single" && settings_.mainAreaUnits.size() > 1)
        settings_.mainAreaUnits.resize(1);
    syncDisplaySettingsToDocument();
    // Not awaited: a failed write keeps the settings in the workspace, and the next change
    // writes them again.
    storeWorkspaceSettings(*store_, settings_).catchError([](std::exception_ptr) {});
    ++revision_;
    scheduleAutosave();
    notifyListeners();
}

void FreeformWorkspace::syncDisplaySettingsToDocument() {
    copyDisplaySettingsToDocument(settings_, document_);
}

void FreeformWorkspace::applyDocumentDisplaySettings() {
    takeDocumentDisplaySettings(document_, settings_);
}

}  // namespace quillmark
