/*
 * Turns the two form records into JSON and back. Writing puts each field out as a string under its
 * own name, in the order of the assignments, because ordered_json keeps insertion order. Reading
 * goes through textAt, which fetches one key, and memoJsonText, which turns whatever is stored
 * there into text. A stored number 12 is therefore read as "12" and written back as a string.
 */
#include "calculators/khatian/calculator_records.h"

#include <nlohmann/json.hpp>

#include "shell/common/number_text.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

// A value that is no object and a key that is absent both end as "", so the fromJson readers need
// no checks of their own.
std::string textAt(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found == object.end() ? std::string() : memoJsonText(*found);
}

}  // namespace

std::string memoJsonText(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    // Must stay ahead of the signed test: is_number_integer is also true for unsigned values, and
    // one above the int64 range would come out wrong through get<std::int64_t>.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    // Only arrays, objects and the library's rarer kinds get here; they become their compact JSON
    // text.
    return value.dump();
}

Json KhatianLocation::toJson() const {
    Json out = Json::object();
    out["district"] = district;
    out["upazila"] = upazila;
    out["mouza"] = mouza;
    out["jl"] = jl;
    out["khatianType"] = khatianType;
    out["khatianTypeCustom"] = khatianTypeCustom;
    out["khatianNo"] = khatianNo;
    out["totalOwners"] = totalOwners;
    out["analyzeCount"] = analyzeCount;
    return out;
}

KhatianLocation KhatianLocation::fromJson(const Json& value) {
    KhatianLocation location;
    location.district = textAt(value, "district");
    location.upazila = textAt(value, "upazila");
    location.mouza = textAt(value, "mouza");
    location.jl = textAt(value, "jl");
    location.khatianType = textAt(value, "khatianType");
    location.khatianTypeCustom = textAt(value, "khatianTypeCustom");
    location.khatianNo = textAt(value, "khatianNo");
    location.totalOwners = textAt(value, "totalOwners");
    location.analyzeCount = textAt(value, "analyzeCount");
    return location;
}

Json ReporterInfo::toJson() const {
    Json out = Json::object();
    out["name"] = name;
    out["title"] = title;
    out["mobile"] = mobile;
    return out;
}

ReporterInfo ReporterInfo::fromJson(const Json& value) {
    ReporterInfo info;
    info.name = textAt(value, "name");
    info.title = textAt(value, "title");
    info.mobile = textAt(value, "mobile");
    return info;
}

}  // namespace quillmark
