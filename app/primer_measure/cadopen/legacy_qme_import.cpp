/*
 * Hands legacy bytes to the shared CAD importer and, as a separate step, gives a project map its
 * list of current items.
 */
#include "primer_measure/cadopen/legacy_qme_import.h"

#include <utility>

#include "cad/legacy_qme.h"
#include "primer_measure/document/measure_document_format.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

Json importLegacyQme(std::span<const std::uint8_t> bytes,
                     const std::function<std::string()>& makeId) {
    return cad::importLegacyQmeBytes(bytes, makeId);
}

Json withCurrentItems(Json projectMap) {
    // A map that already holds "nativeItems" comes back unchanged, so running this twice does no
    // more than once.
    if (!projectMap.is_object() || projectMap.contains("nativeItems")) return projectMap;
    MeasureDocument document;
    loadMeasureDocumentJson(document, projectMap);
    Json items = Json::array();
    for (const MeasureItem& item : document.items) items.push_back(itemToJson(item));
    projectMap["nativeItems"] = std::move(items);
    return projectMap;
}

}  // namespace quillmark::primer
