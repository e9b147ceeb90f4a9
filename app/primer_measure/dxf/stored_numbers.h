#pragma once
// Reading numbers stored in the measuring document's item and settings maps for the drawing's
// file writers: a value that is absent or null is "none", one of another type is refused with
// MeasureTypeError rather than written as garbage.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "primer_measure/document/measure_document.h"

namespace quillmark::primer::stored {

// A value stored under `key` of a map: none when absent or null.
inline const nlohmann::ordered_json* present(const nlohmann::ordered_json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

// A number that must be one when it is there.
inline std::optional<double> optionalNumber(const nlohmann::ordered_json& map, const char* key) {
    const nlohmann::ordered_json* value = present(map, key);
    if (!value) return std::nullopt;
    if (!value->is_number()) {
        throw MeasureTypeError(std::string("\"") + key + "\" is not a number");
    }
    return value->get<double>();
}

inline double requiredNumber(const nlohmann::ordered_json& map, const char* key) {
    const auto value = optionalNumber(map, key);
    if (!value) throw MeasureTypeError(std::string("\"") + key + "\" is missing");
    return *value;
}

}  // namespace quillmark::primer::stored
