#pragma once
// POINT and VERTEX_2D records of the object list held as typed records instead of maps. A
// surveyor's drawing of a million points would hold a million maps of seven keys or more (about
// 1 KB each); packed, a point or vertex takes 64 bytes: its handle, its owner's and its layer's
// handles, its colour index, entmode and flag, its coordinates and its bulge. Records that follow
// one another in the list are held as one run: a binary value (subtype kCadPointRunSubtype) of
// "OBJECTS" standing for those records, in their order.
//
// The keys, kinds and values of a packed point are always those of the map the DXF reader
// makes for it (cadPointMap gives that map back, key for key), and a project is always written
// with maps (writtenCadForm), so nothing outside the editor ever sees a run. Runs are made only
// from the reader's own records, never read from a file; their bytes are still checked for size
// and alignment before they are read.

#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>

#include "cad/cad_object_list.h"

namespace quillmark::cad {

inline constexpr std::uint8_t kCadPointRunSubtype = 0x51;

struct CadPackedPoint {
    enum Kind : std::uint8_t { point, vertex2d };
    std::int64_t handle = 0;
    std::int64_t owner = 0;
    std::int64_t layer = 0;
    std::int32_t colorIndex = 256;
    std::int16_t flag = 0;  // VERTEX_2D only
    std::int8_t entmode = 0;
    Kind kind = point;
    double x = 0;
    double y = 0;
    double z = 0;
    double bulge = 0;  // VERTEX_2D only
};
static_assert(sizeof(CadPackedPoint) == 64);

// Whether `value` is a run of packed points.
inline bool isCadPointRun(const nlohmann::ordered_json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kCadPointRunSubtype;
}

// The points of a run; throws std::invalid_argument for bytes that are not whole, aligned points.
inline std::span<const CadPackedPoint> cadPointRun(const nlohmann::ordered_json& run) {
    if (!isCadPointRun(run)) throw std::invalid_argument("not a run of packed points");
    const auto& bytes = run.get_binary();
    if (bytes.size() % sizeof(CadPackedPoint) != 0 ||
        reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(CadPackedPoint) != 0) {
        throw std::invalid_argument("a run of packed points of the wrong size");
    }
    return {reinterpret_cast<const CadPackedPoint*>(bytes.data()),
            bytes.size() / sizeof(CadPackedPoint)};
}

// An empty run with room for `count` points.
inline nlohmann::ordered_json newCadPointRun(std::size_t count) {
    nlohmann::ordered_json::binary_t::container_type bytes;
    bytes.reserve(count * sizeof(CadPackedPoint));
    return nlohmann::ordered_json::binary(std::move(bytes), kCadPointRunSubtype);
}

inline void appendCadPoint(nlohmann::ordered_json& run, const CadPackedPoint& point) {
    auto& bytes = run.get_binary();
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(CadPackedPoint));
    std::memcpy(bytes.data() + at, &point, sizeof(CadPackedPoint));
}

// Whether a colour index and entmode fit a packed point.
inline bool fitsCadPackedPoint(std::int64_t colorIndex, std::int64_t entmode) {
    return colorIndex >= std::numeric_limits<std::int32_t>::min() &&
           colorIndex <= std::numeric_limits<std::int32_t>::max() &&
           entmode >= std::numeric_limits<std::int8_t>::min() &&
           entmode <= std::numeric_limits<std::int8_t>::max();
}

// The entity kind of a packed record.
inline const char* cadPackedKind(const CadPackedPoint& point) {
    return point.kind == CadPackedPoint::vertex2d ? "VERTEX_2D" : "POINT";
}

// The map the DXF reader makes for a point: "entity", "handle", "ownerhandle", "entmode",
// "layer", "color" {"index"} and "point" [x, y, z], in that order; a vertex has its "flag"
// before its "point" and its "bulge" after.
inline nlohmann::ordered_json cadPointMap(const CadPackedPoint& point) {
    using Json = nlohmann::ordered_json;
    const bool vertex = point.kind == CadPackedPoint::vertex2d;
    Json::object_t map;
    map.reserve(vertex ? 9 : 7);
    // Each key is put once, so the entries are appended without the map's search for the key.
    auto& entries = static_cast<Json::object_t::Container&>(map);
    entries.emplace_back("entity", cadPackedKind(point));
    entries.emplace_back("handle", cadHandle(point.handle));
    entries.emplace_back("ownerhandle", cadHandleRef(point.owner, 4));
    entries.emplace_back("entmode", static_cast<int>(point.entmode));
    entries.emplace_back("layer", cadHandleRef(point.layer, 5));
    Json::object_t color;
    color.reserve(1);
    color.emplace("index", static_cast<std::int64_t>(point.colorIndex));
    entries.emplace_back("color", Json(std::move(color)));
    if (vertex) entries.emplace_back("flag", static_cast<std::int64_t>(point.flag));
    Json::array_t at;
    at.reserve(3);
    at.emplace_back(point.x);
    at.emplace_back(point.y);
    at.emplace_back(point.z);
    entries.emplace_back("point", Json(std::move(at)));
    if (vertex) entries.emplace_back("bulge", point.bulge);
    return Json(std::move(map));
}

// A block header's "entities" list of a drawing the editor opened, packed: a binary value
// (subtype kCadEntityListSubtype) of the handle values of the references [4, size, value, value]
// it stands for, 8 bytes each instead of a list of its own for each (about 130 bytes).
inline constexpr std::uint8_t kCadEntityListSubtype = 0x52;
// Lists shorter than this stay lists: the saving is per reference, and a small drawing is held
// as it always was.
inline constexpr std::size_t kCadEntityListPackedFrom = 64;

inline bool isCadEntityList(const nlohmann::ordered_json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kCadEntityListSubtype;
}

// The handle values of a packed list; throws std::invalid_argument for bytes that are not whole,
// aligned values.
inline std::span<const std::int64_t> cadEntityListValues(const nlohmann::ordered_json& list) {
    if (!isCadEntityList(list)) throw std::invalid_argument("not a packed entity list");
    const auto& bytes = list.get_binary();
    if (bytes.size() % sizeof(std::int64_t) != 0 ||
        reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(std::int64_t) != 0) {
        throw std::invalid_argument("a packed entity list of the wrong size");
    }
    return {reinterpret_cast<const std::int64_t*>(bytes.data()),
            bytes.size() / sizeof(std::int64_t)};
}

inline nlohmann::ordered_json newCadEntityList(std::size_t count) {
    nlohmann::ordered_json::binary_t::container_type bytes;
    bytes.reserve(count * sizeof(std::int64_t));
    return nlohmann::ordered_json::binary(std::move(bytes), kCadEntityListSubtype);
}

inline void appendCadEntity(nlohmann::ordered_json& list, std::int64_t value) {
    auto& bytes = list.get_binary();
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(std::int64_t));
    std::memcpy(bytes.data() + at, &value, sizeof(std::int64_t));
}

// The list of references a packed list stands for; any other value as it is.
inline nlohmann::ordered_json unpackedCadEntityList(const nlohmann::ordered_json& list) {
    if (!isCadEntityList(list)) return list;
    const std::span<const std::int64_t> values = cadEntityListValues(list);
    nlohmann::ordered_json::array_t refs;
    refs.reserve(values.size());
    for (const std::int64_t value : values) refs.push_back(cadHandleRef(value, 4));
    return nlohmann::ordered_json(std::move(refs));
}

// A copy of a record with a packed "entities" list given back as its references; any other record
// as it is.
inline nlohmann::ordered_json unpackedCadRecord(const nlohmann::ordered_json& record) {
    if (!record.is_object()) return record;
    const auto entities = record.find("entities");
    if (entities == record.end() || !isCadEntityList(*entities)) return record;
    nlohmann::ordered_json::object_t map;
    map.reserve(record.size());
    for (const auto& [key, value] : record.items()) {
        map.emplace_back(key, key == "entities" ? unpackedCadEntityList(value) : value);
    }
    return nlohmann::ordered_json(std::move(map));
}

// A copy of a list of records with every run of packed points given back as its maps and every
// packed entity list as its references.
inline nlohmann::ordered_json unpackedCadRecords(const nlohmann::ordered_json& records) {
    using Json = nlohmann::ordered_json;
    if (!records.is_array()) return records;
    std::size_t count = 0;
    for (const Json& record : records)
        count += isCadPointRun(record) ? cadPointRun(record).size() : 1;
    Json::array_t out;
    out.reserve(count);
    for (const Json& record : records) {
        if (!isCadPointRun(record)) {
            out.push_back(unpackedCadRecord(record));
            continue;
        }
        for (const CadPackedPoint& point : cadPointRun(record)) out.push_back(cadPointMap(point));
    }
    return Json(std::move(out));
}

// Whether a record holds a packed "entities" list.
inline bool holdsCadEntityList(const nlohmann::ordered_json& record) {
    if (!record.is_object()) return false;
    const auto entities = record.find("entities");
    return entities != record.end() && isCadEntityList(*entities);
}

// Whether a list of records holds a run of packed points or a packed entity list.
inline bool holdsCadPackedRecords(const nlohmann::ordered_json& records) {
    if (!records.is_array()) return false;
    for (const auto& record : records) {
        if (isCadPointRun(record) || holdsCadEntityList(record)) return true;
    }
    return false;
}

// The "OBJECTS" of a stored drawing ({"source": {"OBJECTS": [...]}, then the edits}); null when
// it has none.
inline nlohmann::ordered_json* storedCadObjects(nlohmann::ordered_json& form) {
    if (!form.is_object()) return nullptr;
    const auto source = form.find("source");
    if (source == form.end() || !source->is_object()) return nullptr;
    const auto objects = source->find("OBJECTS");
    return objects == source->end() ? nullptr : &*objects;
}

// Turns the runs of packed points of a list of records into their maps and its packed entity
// lists into references, in place, for code that changes records where they stand.
inline void unpackCadPackedRecords(nlohmann::ordered_json& records) {
    if (holdsCadPackedRecords(records)) records = unpackedCadRecords(records);
}

// A copy of a stored drawing with its packed points as maps, its packed entity lists as lists of
// references and all else as it is.
inline nlohmann::ordered_json unpackedCadForm(const nlohmann::ordered_json& form) {
    nlohmann::ordered_json copy = form;
    if (nlohmann::ordered_json* objects = storedCadObjects(copy)) unpackCadPackedRecords(*objects);
    return copy;
}

}  // namespace quillmark::cad
