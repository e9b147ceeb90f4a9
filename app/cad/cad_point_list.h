#pragma once
// The "points" of a polyline record (LWPOLYLINE, POLYLINE_2D). The DXF reader and the stored form
// the editor holds keep them flat, one list of reals [x0, y0, x1, y1, ...]: a drawing of millions
// of vertices then holds two numbers a vertex instead of a list of its own for each (a list costs
// five times its two numbers). Project files and lists of other origin hold a list of [x, y] (or
// [x, y, z]) lists, and a project always writes them that way (writtenCadForm). Every reader of
// "points" goes through these helpers, so both forms read the same.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

#include "cad/cad_packed_points.h"

namespace quillmark::cad {

struct CadXY {
    double x = 0;
    double y = 0;
};

// Whether `points` is the flat form: a list whose first entry is a number.
inline bool isFlatCadPoints(const nlohmann::ordered_json& points) {
    return points.is_array() && !points.empty() && points.front().is_number();
}

// The number of points; 0 for anything but a list. A flat list of odd length ends in a lone x,
// which is no point.
inline std::size_t cadPointCount(const nlohmann::ordered_json& points) {
    if (!points.is_array()) return 0;
    return isFlatCadPoints(points) ? points.size() / 2 : points.size();
}

// Point `i` (below cadPointCount). None when the nested form holds something other than a list
// there; entries that are not numbers read as 0, a list shorter than two entries as (0, 0).
inline std::optional<CadXY> cadPointAt(const nlohmann::ordered_json& points, std::size_t i) {
    const auto number = [](const nlohmann::ordered_json& v) {
        return v.is_number() ? v.get<double>() : 0.0;
    };
    if (isFlatCadPoints(points)) return CadXY{number(points[2 * i]), number(points[2 * i + 1])};
    const nlohmann::ordered_json& point = points[i];
    if (!point.is_array()) return std::nullopt;
    if (point.size() < 2) return CadXY{};
    return CadXY{number(point[0]), number(point[1])};
}

// Calls `visit(CadXY)` for every point that cadPointAt gives, in order.
template <typename Visit>
void forEachCadPoint(const nlohmann::ordered_json& points, Visit&& visit) {
    const std::size_t n = cadPointCount(points);
    for (std::size_t i = 0; i < n; ++i) {
        if (const std::optional<CadXY> p = cadPointAt(points, i)) visit(*p);
    }
}

// The nested form [[x, y], ...] of a flat list; any other value unchanged.
inline nlohmann::ordered_json nestedCadPoints(const nlohmann::ordered_json& points) {
    if (!isFlatCadPoints(points)) return points;
    nlohmann::ordered_json::array_t nested;
    nested.reserve(points.size() / 2);
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        nlohmann::ordered_json::array_t point;
        point.reserve(2);
        point.push_back(points[i]);
        point.push_back(points[i + 1]);
        nested.emplace_back(std::move(point));
    }
    return nlohmann::ordered_json(std::move(nested));
}

// The flat form of a nested list whose every entry is [x, y] of two numbers; none for anything
// else (an entry with a z, or with a value that is not a number, keeps the nested form, which
// alone holds it). nestedCadPoints gives the list back as it was.
inline std::optional<nlohmann::ordered_json> flatCadPoints(const nlohmann::ordered_json& points) {
    if (!points.is_array() || points.empty() || isFlatCadPoints(points)) return std::nullopt;
    nlohmann::ordered_json::array_t flat;
    flat.reserve(2 * points.size());
    for (const nlohmann::ordered_json& point : points) {
        if (!point.is_array() || point.size() != 2 || !point[0].is_number() ||
            !point[1].is_number()) {
            return std::nullopt;
        }
        flat.push_back(point[0]);
        flat.push_back(point[1]);
    }
    return nlohmann::ordered_json(std::move(flat));
}

// A copy of a stored record with its "points" flat where flatCadPoints allows: the form a model
// holds (two numbers a point rather than a list of its own).
inline nlohmann::ordered_json flatCadRecord(const nlohmann::ordered_json& record) {
    if (!record.is_object()) return record;
    const auto points = record.find("points");
    if (points == record.end()) return record;
    std::optional<nlohmann::ordered_json> flat = flatCadPoints(*points);
    if (!flat) return record;
    nlohmann::ordered_json::object_t map;
    map.reserve(record.size());
    for (const auto& [key, value] : record.items()) {
        map.emplace_back(key, key == "points" ? std::move(*flat) : value);
    }
    return nlohmann::ordered_json(std::move(map));
}

// A copy of a record with its flat "points" nested: the form stored drawings keep.
inline nlohmann::ordered_json storedCadRecord(const nlohmann::ordered_json& record) {
    if (!record.is_object()) return record;
    const auto points = record.find("points");
    if (points == record.end() || !isFlatCadPoints(*points)) return record;
    nlohmann::ordered_json::object_t map;
    map.reserve(record.size());
    for (const auto& [key, value] : record.items()) {
        map.emplace_back(key, key == "points" ? nestedCadPoints(value) : value);
    }
    return nlohmann::ordered_json(std::move(map));
}

// A copy of an object list's "OBJECTS" (or any list of records) in the stored form: runs of
// packed records are given back as their maps.
inline nlohmann::ordered_json storedCadRecords(const nlohmann::ordered_json& records) {
    if (!records.is_array()) return records;
    std::size_t count = 0;
    for (const auto& record : records) count += cadRunRecordCount(record);
    nlohmann::ordered_json::array_t out;
    out.reserve(count);
    for (const auto& record : records) {
        if (isCadRecordRun(record)) {
            // A packed polyline's map has its points flat, as a map the editor holds, and a
            // packed POLYLINE header's its vertex list as the reader packed it.
            forEachCadRunMap(record, [&out](const nlohmann::ordered_json& map) {
                out.push_back(storedCadRecord(unpackedCadRecord(map)));
            });
        } else {
            out.push_back(storedCadRecord(unpackedCadRecord(record)));
        }
    }
    return nlohmann::ordered_json(std::move(out));
}

// A copy of a list of records with their "points" flat where flatCadPoints allows.
inline nlohmann::ordered_json flatCadRecords(const nlohmann::ordered_json& records) {
    if (!records.is_array()) return records;
    nlohmann::ordered_json::array_t out;
    out.reserve(records.size());
    for (const auto& record : records) out.push_back(flatCadRecord(record));
    return nlohmann::ordered_json(std::move(out));
}

// Turns the nested "points" of the records of a stored drawing ({"source": {"OBJECTS": [...]},
// then the edits}) flat in place where flatCadPoints allows: the form the editor holds.
inline void flattenCadForm(nlohmann::ordered_json& form) {
    if (!form.is_object()) return;
    const auto source = form.find("source");
    if (source == form.end() || !source->is_object()) return;
    const auto objects = source->find("OBJECTS");
    if (objects == source->end() || !objects->is_array()) return;
    for (nlohmann::ordered_json& record : *objects) {
        if (!record.is_object()) continue;
        const auto points = record.find("points");
        if (points == record.end()) continue;
        if (std::optional<nlohmann::ordered_json> flat = flatCadPoints(*points)) {
            *points = std::move(*flat);
        }
    }
}

// A copy of a stored drawing with the flat "points" of its records nested and its packed points
// as maps: the form a project writes, so that a saved project reads the same whichever form the
// editor held.
inline nlohmann::ordered_json writtenCadForm(const nlohmann::ordered_json& form) {
    if (!form.is_object()) return form;
    const auto source = form.find("source");
    if (source == form.end() || !source->is_object()) return form;
    nlohmann::ordered_json::object_t out;
    out.reserve(form.size());
    for (const auto& [key, value] : form.items()) {
        if (key != "source") {
            out.emplace_back(key, value);
            continue;
        }
        nlohmann::ordered_json::object_t written;
        written.reserve(value.size());
        for (const auto& [inner, held] : value.items()) {
            written.emplace_back(inner, inner == "OBJECTS" ? storedCadRecords(held) : held);
        }
        out.emplace_back(key, nlohmann::ordered_json(std::move(written)));
    }
    return nlohmann::ordered_json(std::move(out));
}

}  // namespace quillmark::cad
