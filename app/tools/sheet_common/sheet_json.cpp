/*
 * Turns JSON fields into numbers, integers, text, points and affines, and turns points, affines
 * and optional numbers back into JSON. The readers that take a key all go through jsonField, which
 * folds absent and null into one nullptr, so a reader only has to choose its default or throw.
 * Numbers pass through numberValue, where a wrong type becomes a SheetTypeError naming the key.
 * Bad content inside a point or an affine raises a SheetFormatError instead. The functions keep no
 * state between calls.
 */
#include "tools/sheet_common/sheet_json.h"

#include <cmath>
#include <limits>

#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {

namespace {

// A kind that none of the tests match also ends up as "null".
std::string_view typeName(const Json& value) {
    if (value.is_string()) return "text";
    if (value.is_boolean()) return "flag";
    if (value.is_array()) return "list";
    if (value.is_object()) return "object";
    if (value.is_number()) return "number";
    return "null";
}

double numberValue(const Json& value, std::string_view key) {
    if (!value.is_number()) {
        throw SheetTypeError("type error: \"" + std::string(key) + "\" holds a " +
                             std::string(typeName(value)) + ", not a number");
    }
    // A double holds integers exactly only up to 2^53, so readInteger takes stored integers before
    // it falls back to this function.
    return value.get<double>();
}

}  // namespace

void throwTypeError(std::string_view key, std::string_view expected) {
    throw SheetTypeError("type error: \"" + std::string(key) + "\" is not " +
                         std::string(expected));
}

// A value that is not an object also gives nullptr, so reading a key from a list yields the
// default, not a type error. The result points into `object` and is valid only while that value
// lives unchanged.
const Json* jsonField(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<double> readNumber(const Json& object, std::string_view key) {
    const Json* value = jsonField(object, key);
    if (!value) return std::nullopt;
    return numberValue(*value, key);
}

double numberOr(const Json& object, std::string_view key, double fallback) {
    const std::optional<double> value = readNumber(object, key);
    // An infinite or not-a-number value gives the fallback here, whereas readNumber hands it on to
    // its caller.
    return value && std::isfinite(*value) ? *value : fallback;
}

std::optional<double> readPositiveNumber(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    // There is no key to name here, so the error message says "value".
    const double number = numberValue(*value, "value");
    if (!std::isfinite(number) || !(number > 0)) return std::nullopt;
    return number;
}

std::optional<double> readPositiveNumber(const Json& object, std::string_view key) {
    const Json* value = jsonField(object, key);
    if (!value) return std::nullopt;
    const double number = numberValue(*value, key);
    if (!std::isfinite(number) || !(number > 0)) return std::nullopt;
    return number;
}

std::int64_t integerOf(double value) {
    // NaN has to leave first: it compares false with both bounds below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value)) return 0;
    const double cut = std::trunc(value);
    // 2^63 is the first double above the range.
    if (cut >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // -2^63 itself fits the type, so this bound is strict while the upper one is not. Between them
    // -2.7 is cut to -2 and 5.9 to 5.
    if (cut < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(cut);
}

std::optional<std::int64_t> readInteger(const Json& object, std::string_view key) {
    const Json* value = jsonField(object, key);
    if (!value) return std::nullopt;
    if (value->is_number_integer()) {
        // nlohmann's is_number_integer is true for unsigned values too, so they are split off
        // here. One above 2^63 - 1 is held at the maximum; a plain cast would make it negative.
        if (value->is_number_unsigned()) {
            const auto u = value->get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(u);
        }
        return value->get<std::int64_t>();
    }
    return integerOf(numberValue(*value, key));
}

std::int64_t requiredInteger(const Json& object, std::string_view key) {
    const std::optional<std::int64_t> value = readInteger(object, key);
    // The message puts "is not" before this text, so it reads: "key" is not present (a number is
    // required). The call does not return, so the dereference below has a value.
    if (!value) throwTypeError(key, "present (a number is required)");
    return *value;
}

std::uint32_t colourOr(const Json& object, std::string_view key, std::uint32_t fallback) {
    const std::optional<std::int64_t> value = readInteger(object, key);
    if (!value) return fallback;
    // Masking lets a colour stored as a signed number work as well: -16777216 gives 0xFF000000.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*value) & 0xFFFFFFFFu);
}

std::string textForm(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    // Must come before the signed test, which also accepts unsigned values and would print those
    // above 2^63 - 1 as negative.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    if (value.is_null()) return "null";
    return encodeJsonText(value);
}

std::string textOr(const Json& object, std::string_view key, std::string_view fallback) {
    const Json* value = jsonField(object, key);
    return value ? textForm(*value) : std::string(fallback);
}

bool isTrue(const Json& object, std::string_view key) {
    const Json* value = jsonField(object, key);
    // 1 and "true" are not JSON true, so they count as unset here; likewise 0 and "false" leave
    // notFalse true.
    return value && value->is_boolean() && value->get<bool>();
}

bool notFalse(const Json& object, std::string_view key) {
    const Json* value = jsonField(object, key);
    return !(value && value->is_boolean() && !value->get<bool>());
}

const Json* objectField(const Json& object, std::string_view key) {
    const Json* value = jsonField(object, key);
    if (value && !value->is_object()) throwTypeError(key, "an object");
    return value;
}

const Json* listField(const Json& object, std::string_view key) {
    const Json* value = jsonField(object, key);
    if (value && !value->is_array()) throwTypeError(key, "a list");
    return value;
}

const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) throwTypeError(what, "an object");
    return value;
}

SheetPoint readSheetPoint(const Json& value) {
    requireObject(value, "point");
    // Absent and null coordinates become 0, but infinities and NaN pass through readNumber and are
    // caught by the check below.
    const SheetPoint point{readNumber(value, "x").value_or(0), readNumber(value, "y").value_or(0)};
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        throw SheetFormatError(texts::kBadPoint);
    }
    return point;
}

SheetPoint pointOr(const Json& object, std::string_view key, SheetPoint fallback) {
    const Json* value = jsonField(object, key);
    return value ? readSheetPoint(*value) : fallback;
}

std::vector<SheetPoint> readPointList(const Json& object, std::string_view key) {
    std::vector<SheetPoint> points;
    if (const Json* list = listField(object, key)) {
        points.reserve(list->size());
        // A null entry is not skipped: readSheetPoint demands an object, so one bad entry fails
        // the whole list.
        for (const Json& entry : *list) points.push_back(readSheetPoint(entry));
    }
    return points;
}

RescAffine readAffineList(const Json& list) {
    // The length is checked before indexing, because operator[] on a const list does no bounds
    // check.
    if (!list.is_array() || list.size() != 6) throw SheetFormatError(texts::kBadAffine);
    double v[6];
    for (std::size_t i = 0; i < 6; ++i) {
        if (!list[i].is_number()) throwTypeError("affine", "a list of numbers");
        v[i] = list[i].get<double>();
        if (!std::isfinite(v[i])) throw SheetFormatError(texts::kBadAffine);
    }
    return RescAffine{v[0], v[1], v[2], v[3], v[4], v[5]};
}

Json pointToJson(SheetPoint point) {
    Json out = Json::object();
    out["x"] = point.x;
    out["y"] = point.y;
    return out;
}

Json pointListToJson(const std::vector<SheetPoint>& points) {
    Json out = Json::array();
    for (const SheetPoint& p : points) out.push_back(pointToJson(p));
    return out;
}

// Writes the six numbers in the order readAffineList expects, so a finite affine can be read back.
Json affineToJson(const RescAffine& m) {
    return Json::array({m.a, m.b, m.c, m.d, m.tx, m.ty});
}

// The null written for none is read back as none by readNumber.
Json optionalNumber(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace quillmark::sheets
