#pragma once
// The decoded form of a CAD drawing: a tree of text-keyed maps, lists, texts, integers, reals and
// booleans, so that it crosses a worker boundary as plain data and is stored inside projects as it
// stands. Its top level holds exactly "HEADER", "OBJECTS" and "quillmarkDecodeWarnings".
//
// A record's own handle is [0, size, value]; a reference to another record is
// [code, size, value, value], where size is the byte size of value and code the role of the
// reference (3 for polyline vertices and sequence ends, 4 for owners and owned entries, 5 for
// layers, styles, blocks and layouts).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace quillmark::cad {

using CadObjectList = nlohmann::ordered_json;

// 0 when `value` is 0 or below, else the number of bytes its bits need.
int handleByteSize(std::int64_t value);
// [0, size, value].
nlohmann::ordered_json cadHandle(std::int64_t value);
// [code, size, value, value].
nlohmann::ordered_json cadHandleRef(std::int64_t value, int code = 5);

// Feet per drawing unit for an $INSUNITS code; none for codes that name no length unit we know
// (0 "unitless" included), so that the caller asks the user.
std::optional<double> feetPerCadUnit(std::int64_t insUnits);

// The drawing's $INSUNITS as an integer; 0 when the header has none or it is not a number.
std::int64_t insUnits(const CadObjectList& list);
// The same read from the "HEADER" map itself.
std::int64_t cadHeaderInsUnits(const nlohmann::ordered_json& header);

}  // namespace quillmark::cad
