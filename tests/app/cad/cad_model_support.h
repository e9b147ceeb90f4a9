/*
 * Builds DXF-like object lists as JSON for tests, from small arrays up to a whole list. Entity
 * builders start from one shared base of kind and handle and then add their own keys, and listOf
 * wraps the finished records. The JSON type keeps insertion order, so the order of assignments
 * here is the key order of the result.
 */
#pragma once
// Records of hand-made object lists: handles, references, block headers, layers and entities.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace quillmark::cad::test {

using Json = nlohmann::ordered_json;

inline Json handle(std::int64_t v) {
    return Json::array({0, 1, v});
}
// The value is written twice after the code: ref(16) gives [5, 1, 16, 16].
inline Json ref(std::int64_t v, int code = 5) {
    return Json::array({code, 1, v, v});
}
inline Json pt(double x, double y) {
    return Json::array({x, y});
}

inline Json entity(const std::string& kind, std::int64_t h) {
    return Json{{"entity", kind}, {"handle", handle(h)}};
}
// Works on its own copy of the record and replaces an owner already set; owner 31 becomes [4, 1,
// 31, 31].
inline Json owned(Json record, std::int64_t owner) {
    record["ownerhandle"] = ref(owner, 4);
    return record;
}
inline Json blockHeader(std::int64_t h, const std::string& name) {
    return Json{{"object", "BLOCK_HEADER"}, {"handle", handle(h)}, {"name", name}};
}
inline Json layer(std::int64_t h, const std::string& name, Json color = nullptr) {
    Json out{{"object", "LAYER"}, {"handle", handle(h)}, {"name", name}};
    // A null colour leaves the key out altogether, rather than storing a null.
    if (!color.is_null()) out["color"] = std::move(color);
    return out;
}
inline Json line(std::int64_t h, Json start, Json end) {
    Json out = entity("LINE", h);
    out["start"] = std::move(start);
    out["end"] = std::move(end);
    return out;
}
inline Json textRecord(std::int64_t h, Json at, double height, const std::string& value) {
    Json out = entity("TEXT", h);
    out["ins_pt"] = std::move(at);
    out["height"] = height;
    out["text_value"] = value;
    return out;
}
// A reference to block `block` at `at`; a rotation of 0 and no scale are left out of the record.
inline Json insertRecord(std::int64_t h, std::int64_t block, Json at, double rotation = 0,
                         Json scale = nullptr) {
    Json out = entity("INSERT", h);
    out["block_header"] = ref(block);
    out["ins_pt"] = std::move(at);
    if (rotation != 0) out["rotation"] = rotation;
    if (!scale.is_null()) out["scale"] = std::move(scale);
    return out;
}
inline Json listOf(Json objects, Json header = nullptr) {
    Json out = Json::object();
    // Set before the objects so that a header, when given, comes first in the list.
    if (!header.is_null()) out["HEADER"] = std::move(header);
    out["OBJECTS"] = std::move(objects);
    return out;
}

}  // namespace quillmark::cad::test
