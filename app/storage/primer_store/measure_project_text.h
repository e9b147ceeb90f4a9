#pragma once
// A Primer Measure project's text read into its project map as any strict JSON reading reads it,
// with the bulk of a drawing held as the editor holds one it opened: the text of a bundle a user
// opens comes from anywhere, and a drawing's project can be hundreds of megabytes of maps.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

namespace quillmark::primer_store {

// A project's text (the bundle's document) read as that reader reads it: the same map as any
// strict JSON reading, with the drawing's records held as the editor holds them; none for text
// that is not a JSON object of strict UTF-8.
std::optional<nlohmann::ordered_json> decodeMeasureProjectText(std::span<const std::uint8_t> bytes);
// The same for the text given a chunk at a time by `nextChunk` (an empty chunk at its end), never
// held whole.
std::optional<nlohmann::ordered_json> decodeMeasureProjectText(
    const std::function<std::span<const std::uint8_t>()>& nextChunk);

}  // namespace quillmark::primer_store
