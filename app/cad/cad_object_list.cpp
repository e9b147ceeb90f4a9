#include "cad/cad_object_list.h"

#include <bit>
#include <cmath>
#include <utility>

namespace quillmark::cad {

int handleByteSize(std::int64_t value) {
    if (value <= 0) return 0;
    const int bits = std::bit_width(static_cast<std::uint64_t>(value));
    return (bits + 7) / 8;
}

// Every entity holds a few of these: built straight into an array of its final size, where an
// initializer list would build each element twice.
nlohmann::ordered_json cadHandle(std::int64_t value) {
    nlohmann::ordered_json::array_t handle;
    handle.reserve(3);
    handle.emplace_back(0);
    handle.emplace_back(handleByteSize(value));
    handle.emplace_back(value);
    return nlohmann::ordered_json(std::move(handle));
}

nlohmann::ordered_json cadHandleRef(std::int64_t value, int code) {
    nlohmann::ordered_json::array_t ref;
    ref.reserve(4);
    ref.emplace_back(code);
    ref.emplace_back(handleByteSize(value));
    ref.emplace_back(value);
    ref.emplace_back(value);
    return nlohmann::ordered_json(std::move(ref));
}

std::optional<double> feetPerCadUnit(std::int64_t insUnits) {
    switch (insUnits) {
        case 1:
            return 0.08333333333333333;
        case 2:
            return 1.0;
        case 3:
            return 5280.0;
        case 4:
            return 0.0032808398950131233;
        case 5:
            return 0.03280839895013123;
        case 6:
            return 3.280839895013123;
        case 7:
            return 3280.839895013123;
        case 10:
            return 3.0;
        default:
            return std::nullopt;
    }
}

std::int64_t insUnits(const CadObjectList& list) {
    if (!list.is_object()) return 0;
    const auto header = list.find("HEADER");
    return header == list.end() ? 0 : cadHeaderInsUnits(*header);
}

std::int64_t cadHeaderInsUnits(const nlohmann::ordered_json& header) {
    if (!header.is_object()) return 0;
    const auto units = header.find("INSUNITS");
    if (units == header.end()) return 0;
    if (units->is_number_integer()) return units->get<std::int64_t>();
    if (units->is_number_float()) {
        const double value = units->get<double>();
        // A unit code far outside any code a drawing can name is no unit; it would not fit the
        // integer either.
        return std::isfinite(value) && std::abs(value) < 1e9 ? static_cast<std::int64_t>(value) : 0;
    }
    return 0;
}

}  // namespace quillmark::cad
