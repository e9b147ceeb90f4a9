// The editor's side of the older projects' import: the conversion in a background worker and its
// place among the imports of files opened from outside. Kept apart from the conversion itself,
// which is plain code over the bytes.
#include <utility>

#include "framework/background.h"
#include "primer_measure/cadopen/legacy_qme_import.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

framework::Future<Json> importLegacyQmeForEditor(std::vector<std::uint8_t> bytes) {
    return framework::runInBackground(std::move(bytes), [](const std::vector<std::uint8_t>& input) {
        return withCurrentItems(importLegacyQme(input));
    });
}

void installLegacyQmeImport() {
    externalFileServices().importLegacyQme = [](std::vector<std::uint8_t> bytes) {
        return importLegacyQmeForEditor(std::move(bytes));
    };
}

}  // namespace quillmark::primer
