/*
 * Converts loosely typed JSON values to numbers and moves object fields in and out of JSON while
 * carrying unrecognised ones along. parseNumberText trims its text, then sends it to parseRadix
 * for a radix prefix or through matchDecimal to decimalValue; numberFromAny uses it for JSON
 * strings. JsonFieldReader's typed getters look a key up with raw and mark it read once the value
 * is accepted. unknownKeys then collects what is still unmarked, and JsonObjectWriter::finish can
 * add that behind the fields written by put.
 */
#include "shell/common/json_field_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "shell/common/json_text.h"

namespace quillmark {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// White space as regular expressions know it, plus the byte-order mark and no-break space.
bool isTrimmed(char32_t c) {
    switch (c) {
        case U'\t':
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        case U' ':
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Length of the UTF-8 sequence starting with `lead`, 0 for a continuation or invalid byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

char32_t decodeAt(const std::string& s, std::size_t pos, std::size_t len) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (len == 1) return lead;
    // The shift leaves just the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. The loop then adds six bits per continuation byte.
    char32_t c = lead & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        c = (c << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
    }
    return c;
}

std::string trimmed(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(s[begin]));
        // A broken or cut-off sequence ends the trimming; the length tests must come before
        // decodeAt, which reads `len` bytes unchecked.
        if (len == 0 || begin + len > end || !isTrimmed(decodeAt(s, begin, len))) break;
        begin += len;
    }
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        // `start` has stepped back over continuation bytes to a lead byte, whose length must reach
        // exactly to `end`. U+3000, stored as E3 80 80, is so removed as one unit.
        const std::size_t len = sequenceLength(static_cast<unsigned char>(s[start]));
        if (len != end - start || !isTrimmed(decodeAt(s, start, len))) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digit value in the radix, or -1.
int digitValue(char c, int radix) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
    // A letter beyond the radix is refused here: 'g' gives 16, which is not below 16. Upper case
    // gives -1 too, so callers pass lower-case text.
    return v < radix ? v : -1;
}

// Accumulates in a double, so long input loses precision past 2^53 or reaches infinity instead of
// wrapping. For "1f" in radix 16: 1, then 1 * 16 + 15 = 31.
double parseRadix(const std::string& digits, int radix) {
    std::size_t i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
        negative = digits[i] == '-';
        ++i;
    }
    if (i == digits.size()) return kNaN;
    double value = 0;
    for (; i < digits.size(); ++i) {
        const int d = digitValue(digits[i], radix);
        if (d < 0) return kNaN;
        value = value * radix + d;
    }
    return negative ? -value : value;
}

// Matches [+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)? exactly and splits it into parts.
struct DecimalParts {
    bool negative = false;
    std::string integer;
    std::string fraction;
    bool exponentNegative = false;
    std::string exponent;
};

std::optional<DecimalParts> matchDecimal(const std::string& s) {
    DecimalParts p;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        p.negative = s[i] == '-';
        ++i;
    }
    while (i < s.size() && isDigit(s[i])) p.integer += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) p.fraction += s[i++];
    }
    if (p.integer.empty() && p.fraction.empty()) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            p.exponentNegative = s[i] == '-';
            ++i;
        }
        while (i < s.size() && isDigit(s[i])) p.exponent += s[i++];
        // An "e" without digits, as in "1e", makes the whole text unreadable.
        if (p.exponent.empty()) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return p;
}

double decimalValue(const DecimalParts& p) {
    // from_chars takes no leading "+", so the text is rebuilt without a sign, and ".5" becomes
    // "0.5"; the sign is applied at the end.
    std::string text = (p.integer.empty() ? "0" : p.integer);
    if (!p.fraction.empty()) text += "." + p.fraction;
    if (!p.exponent.empty()) text += (p.exponentNegative ? "e-" : "e") + p.exponent;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the order of magnitude decides which.
        const std::string digits = p.integer + p.fraction;
        const auto first = digits.find_first_not_of('0');
        if (first == std::string::npos) {
            value = 0;
        } else {
            const double exponent =
                p.exponent.empty()
                    ? 0.0
                    : (p.exponentNegative ? -1.0 : 1.0) * std::stod("0" + p.exponent.substr(0, 12));
            // Roughly the power of ten of the first significant digit. For "0.001e400" the digits
            // are "0001", so 1 - 3 + 400 = 398 and the result is infinite; "1e-400" gives 1 - 0 -
            // 400 = -399 and becomes 0.
            const double magnitude =
                static_cast<double>(p.integer.size()) - static_cast<double>(first) + exponent;
            value = magnitude > 0 ? kInf : 0.0;
        }
    } else if (ec != std::errc() || ptr != text.data() + text.size()) {
        return kNaN;
    }
    return p.negative ? -value : value;
}

}  // namespace

double parseNumberText(const std::string& input) {
    const std::string text = trimmed(input);
    // Blank text counts as 0, not as unreadable.
    if (text.empty()) return 0;
    // Infinity is matched in its exact case, before lowering; "infinity" ends up in matchDecimal
    // and gives NaN.
    if (text == "Infinity" || text == "+Infinity") return kInf;
    if (text == "-Infinity") return -kInf;
    std::string lower = text;
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower.size() >= 2 && lower[0] == '0' &&
        (lower[1] == 'x' || lower[1] == 'b' || lower[1] == 'o')) {
        const int radix = lower[1] == 'x' ? 16 : (lower[1] == 'b' ? 2 : 8);
        return parseRadix(lower.substr(2), radix);
    }
    const auto parts = matchDecimal(text);
    if (!parts) return kNaN;
    return decimalValue(*parts);
}

// null and an empty array give 0, and a one-element array takes its element's value by recursion,
// so [["7"]] gives 7. Objects and longer arrays give NaN.
double numberFromAny(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return 0;
        case Json::value_t::number_integer:
            return static_cast<double>(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return static_cast<double>(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return value.get<double>();
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Json::value_t::string:
            return parseNumberText(value.get_ref<const std::string&>());
        case Json::value_t::array:
            if (value.empty()) return 0;
            if (value.size() == 1) return numberFromAny(value[0]);
            return kNaN;
        default:
            return kNaN;
    }
}

bool isIntegral(double value) {
    return std::isfinite(value) && value == std::trunc(value);
}

// A missing key gives NaN, whereas a key holding null gives 0 through numberFromAny.
double numberOfKey(const Json& object, const std::string& key) {
    if (!object.is_object()) return kNaN;
    const auto it = object.find(key);
    return it == object.end() ? kNaN : numberFromAny(*it);
}

// Keeps a pointer to the caller's value, which must therefore outlive the reader. A value that is
// not an object leaves the pointer null, and lookups then find nothing. `read_` has one flag per
// member, in iteration order; `source_` must be declared before it, as its initialiser uses
// `source_`.
JsonFieldReader::JsonFieldReader(const Json& value)
    : source_(value.is_object() ? &value : nullptr),
      read_(source_ == nullptr ? 0 : source_->size(), 0) {}

const Json* JsonFieldReader::raw(const std::string& key) const {
    if (source_ == nullptr) return nullptr;
    const auto it = source_->find(key);
    return it == source_->end() ? nullptr : &*it;
}

// Walks the members in the same order as unknownKeys, since flags are found by position; adding or
// removing members in between would shift them.
void JsonFieldReader::markRead(const std::string& key) {
    if (source_ == nullptr) return;
    std::size_t index = 0;
    for (const auto& [name, value] : source_->items()) {
        if (name == key) {
            read_[index] = 1;
            return;
        }
        ++index;
    }
}

std::optional<double> JsonFieldReader::number(const std::string& key) {
    const Json* v = raw(key);
    // A refused value stays unmarked, so unknownKeys hands it on instead of dropping it.
    if (v == nullptr || !v->is_number()) return std::nullopt;
    const double d = numberFromAny(*v);
    if (!std::isfinite(d)) return std::nullopt;
    markRead(key);
    return d;
}

std::optional<std::int64_t> JsonFieldReader::integer(const std::string& key) {
    const Json* v = raw(key);
    if (v == nullptr) return std::nullopt;
    // is_number_integer is also true for unsigned values, so this case goes first; otherwise the
    // range check below would be bypassed.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        markRead(key);
        return static_cast<std::int64_t>(u);
    }
    if (v->is_number_integer()) {
        markRead(key);
        return v->get<std::int64_t>();
    }
    if (v->is_number_float()) {
        // The upper bound is exclusive because the literal is 2^63, one more than the largest
        // int64_t. A float such as 3.0 is taken as 3; 3.5 is not.
        const double d = v->get<double>();
        // Integral floats outside the 64-bit range are not taken: documents never hold them.
        if (!isIntegral(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            return std::nullopt;
        markRead(key);
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<bool> JsonFieldReader::flag(const std::string& key) {
    const Json* v = raw(key);
    if (v == nullptr || !v->is_boolean()) return std::nullopt;
    markRead(key);
    return v->get<bool>();
}

std::optional<std::string> JsonFieldReader::text(const std::string& key) {
    const Json* v = raw(key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    markRead(key);
    return v->get<std::string>();
}

// The returned pointer refers into the source value, not to a copy, so it is valid only while that
// value is alive and unchanged.
const Json* JsonFieldReader::list(const std::string& key) {
    const Json* v = raw(key);
    if (v == nullptr || !v->is_array()) return nullptr;
    markRead(key);
    return v;
}

const Json* JsonFieldReader::map(const std::string& key) {
    const Json* v = raw(key);
    if (v == nullptr || !v->is_object()) return nullptr;
    markRead(key);
    return v;
}

// Call this after the getters: a key not asked for yet counts as unknown, and so does one whose
// value had the wrong type.
Json JsonFieldReader::unknownKeys() const {
    Json out = Json::object();
    if (source_ == nullptr) return out;
    std::size_t index = 0;
    for (const auto& [key, value] : source_->items()) {
        if (read_[index++] == 0) {
            out[key] = deepCopyJson(value);
        }
    }
    return out;
}

JsonObjectWriter::JsonObjectWriter() : object_(Json::object()) {}

// A null value writes nothing, so an absent field leaves no key behind.
void JsonObjectWriter::put(const std::string& key, Json value) {
    if (!value.is_null()) {
        object_[key] = std::move(value);
    }
}

Json JsonObjectWriter::finish(const Json& unknownKeys) {
    if (unknownKeys.is_object()) {
        for (const auto& [key, value] : unknownKeys.items()) {
            // Written fields win over unknown ones of the same name.
            if (!object_.contains(key)) {
                object_[key] = deepCopyJson(value);
            }
        }
    }
    // Moves the object out, so this is meant as the writer's last call.
    return std::move(object_);
}

// Null pointers and non-arrays give an empty list, so the result of JsonFieldReader::list can be
// passed straight in; items that are not strings are skipped.
std::vector<std::string> readTextList(const Json* list) {
    std::vector<std::string> out;
    if (list == nullptr || !list->is_array()) return out;
    for (const auto& item : *list) {
        if (item.is_string()) out.push_back(item.get<std::string>());
    }
    return out;
}

Json textListJson(const std::vector<std::string>& items) {
    // The explicit array makes an empty input give [] and not null.
    Json out = Json::array();
    for (const auto& item : items) out.push_back(item);
    return out;
}

}  // namespace quillmark
