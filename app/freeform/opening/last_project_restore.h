#pragma once
// Bringing back the work the Freeform divider held when it was last closed: the store's autosave
// entry, reduced to its drawing-only copy, filed in the project index and named as the index
// knows it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

class ProjectStore;

inline constexpr const char* kRestoredProjectFallbackName = "সর্বশেষ Project";

struct RestoredFreeformProject {
    Json document;             // the drawing-only project document
    std::int64_t savedAt = 0;  // epoch milliseconds
    std::string name;          // the project tab's title
};

// The autosaved project, or none when there is no usable entry: its data must hold "points" and
// "exactPoints" as lists and its drawing-only copy some content. The store then remembers the
// copy's text as already saved, and the copy is filed in the index (forced, with the entry's
// save time, or `nowMs` when it has none). The name is that of the newest index entry of the
// same project id, else the trimmed main plot dag number, else the fallback name. Reading
// failures answer none; a failed index write does not stop the restore.
framework::Future<std::optional<RestoredFreeformProject>> restoreLastFreeformProject(
    std::shared_ptr<ProjectStore> store, std::int64_t nowMs);

}  // namespace quillmark::freeform
