/*
 * Stores or removes a hatch in a sub-plot record after checking that the index holds a plot.
 */
#include "freeform/partition/sub_plot_hatch.h"

#include <variant>

#include "freeform/document/plot_records.h"
#include "freeform/document/project_document.h"

namespace quillmark::freeform {

bool writeSubPlotHatch(ProjectDocument& document, int index, const HatchChoice& choice) {
    if (index < 0 || static_cast<std::size_t>(index) >= document.subPlots.size()) return false;
    auto* record = std::get_if<SubPlotRecord>(&document.subPlots[static_cast<std::size_t>(index)]);
    if (record == nullptr) return false;
    // Keyed erase and assignment need a JSON object, so any other kind of value is replaced by an
    // empty one.
    if (!record->unknownKeys.is_object()) record->unknownKeys = Json::object();
    // Removal wins even when a hatch is also given.
    if (choice.remove || !choice.spec) {
        record->unknownKeys.erase(kHatchKey);
    } else {
        record->unknownKeys[kHatchKey] = hatchSpecToJson(*choice.spec);
    }
    return true;
}

}  // namespace quillmark::freeform
