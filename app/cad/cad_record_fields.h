#pragma once
// Reading the fields of the CAD object list's records. A record is a JSON object whose fields may
// be missing, null or of an unexpected type in a damaged or unusual file; these helpers answer
// "none" or the caller's fallback instead of throwing.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "cad/cad_drawing_model.h"
#include "cad/cad_point_list.h"

namespace quillmark::cad::fields {

using Json = nlohmann::ordered_json;

// The field `key` of a record, or none when the record is not an object or lacks it.
// A record's map is a short list of keys in order: one pass that compares each key's length
// before its letters finds a field in a fraction of the time of the map's own search, which
// measures the wanted key again for every key it passes (a drawing's model looks up fields of
// every record many times as it is built and painted).
inline const Json* member(const Json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    const std::size_t length = std::char_traits<char>::length(key);
    for (const auto& [name, value] : record.get_ref<const Json::object_t&>()) {
        if (name.size() == length &&
            std::char_traits<char>::compare(name.data(), key, length) == 0) {
            return &value;
        }
    }
    return nullptr;
}

// The field `key` when it is present and not null.
inline const Json* presentMember(const Json& record, const char* key) {
    const Json* value = member(record, key);
    return value && !value->is_null() ? value : nullptr;
}

inline double numberOr(const Json* value, double fallback) {
    return value && value->is_number() ? value->get<double>() : fallback;
}

// The record's entity kind ("LINE", "TEXT" ...), empty when it has none.
inline std::string kindOf(const Json& record) {
    const Json* kind = member(record, "entity");
    return kind && kind->is_string() ? kind->get<std::string>() : std::string();
}

// The text key of the record's handle, "0" when it has none.
inline std::string handleKeyOf(const Json& record) {
    const Json* handle = member(record, "handle");
    return handle ? cadHandleKey(*handle) : "0";
}

}  // namespace quillmark::cad::fields
