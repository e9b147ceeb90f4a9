/*
 * Reads JSON fields whose type is not certain, and gives a number, text, map or list, or else a
 * fallback or nothing, where a strict read would throw. Numbers go through looseDouble, which the
 * two fallback forms wrap; text is decoded by tryDecodeJson, which jsonObjectOf builds on. The
 * lookup helpers return references, either into their argument or to shared constants that live as
 * long as the program, so those results must not outlive the value they came from.
 */
#include "shell/common/pd_json.h"

#include <charconv>
#include <cmath>

#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::loose_json {

namespace {

// Takes a number only when it fills the whole text: "12px" gives none, and so does "1e999", which
// from_chars reports as out of range.
std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
        // The sign is removed by hand because from_chars refuses a leading plus. It would accept a
        // minus, though, so without this test "+-5" would read as a number.
        if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    }
    if (text == "Infinity" || text == "NaN") return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

const PdJson& nullJson() {
    static const PdJson kNull;
    return kNull;
}

}  // namespace

std::optional<double> looseDouble(const PdJson& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    // Unsigned must be tested before integer, because is_number_integer also holds for unsigned
    // values and a large one would then be read as negative.
    if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string()) {
        const std::string t = trimmedBlanks(value.get_ref<const std::string&>());
        // Blank text counts as zero, while null, lists and maps give none. So looseDoubleOr with
        // fallback 5 returns 0 for "" but 5 for null.
        if (t.empty()) return 0.0;
        return parseDecimal(t);
    }
    return std::nullopt;
}

double looseDoubleOr(const PdJson& value, double fallback) {
    return looseDouble(value).value_or(fallback);
}

// Zero in any form takes the fallback too: 0, "0", blank text and false.
double looseDoubleNonZeroOr(const PdJson& value, double fallback) {
    const auto d = looseDouble(value);
    return d && *d != 0 ? *d : fallback;
}

// A missing key, a stored null and a value that is not an object all give null, so callers cannot
// tell them apart.
const PdJson& jsonAt(const PdJson& object, std::string_view key) {
    if (!object.is_object()) return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

// Null, false and zero become empty text, but the string "0" stays "0" and NaN gives "NaN".
std::string jsonText(const PdJson& value) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>() ? "true" : "";
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return n == 0 ? std::string() : std::to_string(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        return n == 0 ? std::string() : std::to_string(n);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (d == 0) return {};
        // Below 1e15 a whole double converts to a 64-bit integer exactly, so 12.0 gives "12".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
            return std::to_string(static_cast<std::int64_t>(d));
        }
        return jsonNumberText(d);
    }
    if (value.is_string()) return value.get<std::string>();
    return encodeJsonText(value);
}

const PdJson& jsonMapOrEmpty(const PdJson& value) {
    static const PdJson kEmpty = PdJson::object();
    return value.is_object() ? value : kEmpty;
}

const PdJson& jsonListOrEmpty(const PdJson& value) {
    static const PdJson kEmpty = PdJson::array();
    return value.is_array() ? value : kEmpty;
}

// The copy can differ in type: 2.0 is written as "2" and comes back as an integer. Text the reader
// refuses gives null.
PdJson jsonRoundTripCopy(const PdJson& value) {
    // The writer turns numbers that JSON cannot hold into null, so the copy always reads back.
    auto copy = readJsonText(encodeJsonText(value));
    return copy ? std::move(*copy) : PdJson();
}

std::optional<PdJson> tryDecodeJson(std::string_view text) {
    try {
        return readJsonText(text);
    } catch (...) {
        return std::nullopt;
    }
}

// Text is decoded once only: a string holding a list, or holding another quoted string, gives
// none.
std::optional<PdJson> jsonObjectOf(const PdJson& value) {
    if (value.is_object()) return value;
    if (!value.is_string()) return std::nullopt;
    auto decoded = tryDecodeJson(value.get_ref<const std::string&>());
    if (!decoded || !decoded->is_object()) return std::nullopt;
    return decoded;
}

bool looseTruth(const PdJson& value) {
    return jsonTruthy(value);
}

// Numbers compare by value across types, so 1 equals 1.0, and key order in objects does not
// matter. NaN equals itself only when both arguments are the same object.
bool deepEqualsJson(const PdJson& a, const PdJson& b) {
    if (&a == &b) return true;
    if (a.is_number() && b.is_number()) {
        if (a.is_number_float() || b.is_number_float()) {
            return a.get<double>() == b.get<double>();
        }
        return a == b;
    }
    if (a.is_object() && b.is_object()) {
        // The loop looks up only the keys of `a`; equal sizes are what rule out extra keys in `b`.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !deepEqualsJson(*it, *other)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!deepEqualsJson(a[i], b[i])) return false;
        }
        return true;
    }
    return a == b;
}

// Anything but an object is replaced by an empty one first, losing its old content. `value` is
// taken by value, so it may be a copy of something inside `object`.
void putKey(PdJson& object, std::string_view key, PdJson value) {
    if (!object.is_object()) object = PdJson::object();
    object[std::string(key)] = std::move(value);
}

}  // namespace quillmark::loose_json
