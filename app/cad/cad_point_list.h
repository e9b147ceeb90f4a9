#pragma once
// The "points" of a polyline record (LWPOLYLINE, POLYLINE_2D). The DXF reader keeps them flat, one
// list of reals [x0, y0, x1, y1, ...]: a drawing of millions of vertices then holds two numbers a
// vertex instead of a list of its own for each (a list costs five times its two numbers). Stored
// drawings and lists of other origin hold a list of [x, y] (or [x, y, z]) lists, and the stored
// form is always written that way. Every reader of "points" goes through these helpers, so both
// forms read the same.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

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

// A copy of an object list's "OBJECTS" (or any list of records) in the stored form.
inline nlohmann::ordered_json storedCadRecords(const nlohmann::ordered_json& records) {
    if (!records.is_array()) return records;
    nlohmann::ordered_json::array_t out;
    out.reserve(records.size());
    for (const auto& record : records) out.push_back(storedCadRecord(record));
    return nlohmann::ordered_json(std::move(out));
}

}  // namespace quillmark::cad
