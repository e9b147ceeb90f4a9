#pragma once
// Naming a map layer across a wait for the user: its place in the list, and the picture and source
// file it shows (shared by copies of the layer, changed by nothing but a new map). The list may
// change meanwhile (a layer removed, a page switched); the name finds the same layer again or none.

#include <nlohmann/json.hpp>
#include <optional>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

nlohmann::ordered_json mapLayerIdentity(const MeasureMapLayer& layer, std::size_t index);

// The index of the named layer: its old place when it is still there, else the first match.
std::optional<std::size_t> findMapLayer(const MeasureEditorState& state,
                                        const nlohmann::ordered_json& identity);

}  // namespace quillmark::primer
