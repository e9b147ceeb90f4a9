/*
 * Turns a map layer into a small JSON value and later finds that layer again, trying its recorded
 * index first and then scanning from the front by image key, source address and name.
 */
#include "primer_measure/maptools/map_layer_identity.h"

#include <cstdint>

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// The index takes no part in the comparison, so a layer that moved in the list still matches; the
// 0 passed here is not read.
bool matches(const Json& identity, const MeasureMapLayer& layer) {
    const Json mine = mapLayerIdentity(layer, 0);
    for (const char* key : {"image", "source", "name"}) {
        const auto it = identity.find(key);
        if (it == identity.end() || *it != mine[key]) return false;
    }
    return true;
}

}  // namespace

Json mapLayerIdentity(const MeasureMapLayer& layer, std::size_t index) {
    // The source is recorded as its address, so the value has meaning only within the running
    // process and does not keep the source alive.
    return Json{{"index", index},
                {"image", static_cast<std::int64_t>(layer.image.cacheKey())},
                {"source",
                 static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(layer.source.get()))},
                {"name", layer.name}};
}

std::optional<std::size_t> findMapLayer(const MeasureEditorState& state, const Json& identity) {
    if (!identity.is_object()) return std::nullopt;
    const auto& layers = state.editor().mapLayers;
    const auto index = identity.find("index");
    if (index != identity.end() && index->is_number_unsigned()) {
        const auto i = index->get<std::size_t>();
        if (i < layers.size() && matches(identity, layers[i])) return i;
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (matches(identity, layers[i])) return i;
    }
    return std::nullopt;
}

}  // namespace quillmark::primer
