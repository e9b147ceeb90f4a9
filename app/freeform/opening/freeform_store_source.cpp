/*
 * Presents the projects stored in a workspace as a list that can be read and deleted from. Listing
 * and deleting first resolve the workspace reference and return a failed future when it yields
 * null; otherwise they work on the workspace's store and finish in a continuation. A listing also
 * publishes its size through the shared count, while a successful deletion marks the workspace
 * changed.
 */
#include "freeform/opening/freeform_store_source.h"

#include <QDateTime>

#include "freeform/store/project_index.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {
FreeformStoreSource::FreeformStoreSource(FreeformWorkspace& workspace,
                                         std::shared_ptr<framework::ValueNotifier<int>> count)
    : workspace_(workspace), count_(std::move(count)) {}

FreeformWorkspace* FreeformStoreSource::live() const {
    return workspace_.get();
}

framework::Future<bool> FreeformStoreSource::needsFolder() {
    return framework::readyFuture(false);
}

framework::Future<std::vector<SavedProjectItem>> FreeformStoreSource::listProjects() {
    FreeformWorkspace* workspace = live();
    if (workspace == nullptr) {
        return framework::Future<std::vector<SavedProjectItem>>::failed(
            std::make_exception_ptr(std::runtime_error("the workspace is closed")));
    }
    // Copying the shared pointer lets the continuation run without touching this object, which may
    // be gone by then.
    auto count = count_;
    return readProjectIndex(workspace->store().shared_from_this())
        .then([count](const ProjectIndex& index) {
            std::vector<SavedProjectItem> items;
            for (const std::string& name : sortedProjectNames(index)) {
                const SavedProject* entry = index.find(name);
                SavedProjectItem item;
                item.identifier = QString::fromStdString(name);
                item.name = item.identifier;
                // A time of 0 or below leaves savedAt as a null QDateTime rather than showing a
                // date at or before the 1970 epoch; 1 is the smallest value converted.
                if (entry->savedAt >= 1) {
                    item.savedAt = QDateTime::fromMSecsSinceEpoch(entry->savedAt);
                }
                if (entry->autoSaved) item.detail = QString::fromUtf8(kAutoSavedNote);
                items.push_back(std::move(item));
            }
            if (count) count->setValue(static_cast<int>(items.size()));
            return items;
        });
}

framework::Future<bool> FreeformStoreSource::deleteProject(const SavedProjectItem& project) {
    FreeformWorkspace* workspace = live();
    if (workspace == nullptr) {
        return framework::Future<bool>::failed(std::make_exception_ptr(SavedProjectDeleteError()));
    }
    const WorkspaceRef ref = workspace_;
    // The order of the handlers matters: catchError turns a store failure into false, so then
    // reports both cases as SavedProjectDeleteError. Swapped, catchError would swallow that throw
    // and callers would get false instead of an error.
    return deleteSavedProject(workspace->store().shared_from_this(),
                              project.identifier.toStdString())
        .catchError([](std::exception_ptr) { return false; })
        .then([ref](bool deleted) {
            if (!deleted) throw SavedProjectDeleteError();
            // Resolved again because the workspace may have closed during the deletion; the result
            // is still true then.
            if (FreeformWorkspace* target = ref.get()) target->markChanged();
            return true;
        });
}

framework::Future<bool> FreeformStoreSource::requestFolderAccess() {
    return framework::readyFuture(true);
}

bool FreeformStoreSource::sameStorageAs(const SavedProjectSource& other) const {
    // The pointer form of dynamic_cast gives null for another kind of source, which therefore
    // compares as different.
    const auto* store = dynamic_cast<const FreeformStoreSource*>(&other);
    return store != nullptr && store->workspace_ == workspace_;
}

}  // namespace quillmark::freeform
