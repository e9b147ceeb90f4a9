/*
 * Reads single values from a JSON record, so that a missing key and a stored null act alike. Each
 * keyed reader looks its value up through present, then tests the stored type before converting
 * it. Only the number readers throw; a wrong type elsewhere falls back or turns into text.
 */
#include "easy_measure/model/easy_json_rules.h"

#include <cmath>
#include <limits>

#include "shell/common/json_text.h"
#include "shell/common/number_text.h"

namespace quillmark::easy::rules {

// The pointer refers into `map`, so it must not outlive the map or a change to it. A `map` that is
// not an object gives nullptr.
const Json* present(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

std::string textForm(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    // A real number reads as the program writes real numbers outside JSON: 3.0 is "3.0".
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    // Tested before the signed case because is_number_integer is also true for unsigned values;
    // 18446744073709551615 would otherwise come out as -1.
    if (value.is_number_unsigned()) return jsonNumberText(value.get<std::uint64_t>());
    if (value.is_number_integer()) return jsonNumberText(value.get<std::int64_t>());
    return encodeJsonText(value);
}

std::string text(const Json& map, const char* key, const std::string& fallback) {
    const Json* value = present(map, key);
    return value ? textForm(*value) : fallback;
}

std::optional<double> optionalNumber(const Json& map, const char* key) {
    const Json* value = present(map, key);
    if (!value) return std::nullopt;
    // Numeric text such as "5" throws too, as does a boolean.
    if (!value->is_number()) {
        throw EasyFormatError(std::string("\"") + key + "\" is not a number");
    }
    return value->get<double>();
}

double number(const Json& map, const char* key, double fallback) {
    return optionalNumber(map, key).value_or(fallback);
}

int truncated(double value) {
    if (std::isnan(value)) return 0;
    // The limits are checked before the cast, since converting an out-of-range double to int is
    // undefined. -2.7 gives -2; infinities give the limits.
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    if (value <= low) return std::numeric_limits<int>::min();
    if (value >= high) return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(value));
}

bool unlessFalse(const Json& map, const char* key) {
    const Json* value = present(map, key);
    // Stored 0 or "false" still gives true.
    return !(value && value->is_boolean() && !value->get<bool>());
}

bool onlyTrue(const Json& map, const char* key) {
    const Json* value = present(map, key);
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<bool> flag(const Json& map, const char* key) {
    const Json* value = present(map, key);
    if (value && value->is_boolean()) return value->get<bool>();
    return std::nullopt;
}

std::optional<std::string> plainText(const Json& map, const char* key) {
    const Json* value = present(map, key);
    if (value && value->is_string()) return value->get<std::string>();
    return std::nullopt;
}

}  // namespace quillmark::easy::rules
