#include "freeform/opening/last_project_restore.h"

#include "freeform/document/project_document.h"
#include "freeform/store/project_index.h"
#include "freeform/store/project_store.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::freeform {
namespace {

bool holdsList(const Json& data, const char* key) {
    const auto found = data.find(key);
    return found != data.end() && found->is_array();
}

// A value as the text the project names show: strings as they are, numbers as JSON writes them.
std::string valueText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number_integer()) return std::to_string(found->get<std::int64_t>());
    if (found->is_number()) return jsNumberText(found->get<double>());
    if (found->is_boolean()) return found->get<bool>() ? "true" : "false";
    return {};
}

std::string nameFromIndex(const ProjectIndex& index, const Json& copy) {
    const std::string id = valueText(copy, "projectId");
    for (const std::string& name : sortedProjectNames(index)) {
        const SavedProject* entry = index.find(name);
        if (entry && entry->data.is_object() && valueText(entry->data, "projectId") == id) {
            return name;
        }
    }
    const std::string dag = trimmedText(valueText(copy, "mainPlotDagNumber"));
    return dag.empty() ? kRestoredProjectFallbackName : dag;
}

}  // namespace

framework::Future<std::optional<RestoredFreeformProject>> restoreLastFreeformProject(
    std::shared_ptr<ProjectStore> store, std::int64_t nowMs) {
    using Result = std::optional<RestoredFreeformProject>;
    if (!store) return framework::readyFuture(Result());
    std::optional<AutosaveEntry> entry;
    try {
        entry = store->readAutosave();
    } catch (...) {
        return framework::readyFuture(Result());
    }
    if (!entry || !entry->data.is_object() || !holdsList(entry->data, "points") ||
        !holdsList(entry->data, "exactPoints")) {
        return framework::readyFuture(Result());
    }
    // The maps whose files the store keeps come back too; the index files the drawing only.
    Json copy = autosaveCopy(entry->data);
    const Json drawing = drawingOnlyCopy(entry->data);
    if (!projectHasContent(drawing)) return framework::readyFuture(Result());
    // The restored project is already on disk as it stands: the next autosave of the same text
    // has nothing to write.
    store->rememberRestoredText(copy);
    const std::int64_t savedAt = entry->savedAt != 0 ? entry->savedAt : nowMs;
    // One read of the index both files the copy and names it.
    return fileProjectInIndex(store, store->lastIndexWrite(), drawing, savedAt, std::string())
        .then([copy, savedAt](const ProjectIndex& index) {
            return Result(RestoredFreeformProject{copy, savedAt, nameFromIndex(index, copy)});
        })
        .catchError([](std::exception_ptr) { return Result(); });
}

}  // namespace quillmark::freeform
