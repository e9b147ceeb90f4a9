/*
 * Writes a JSON value as text by walking it recursively and appending every piece to one output
 * string. encodeJsonText and appendJsonText both enter writeValue, which sends lists and byte
 * blocks to writeList, and strings and object keys to writeString. Those in turn call back into
 * writeValue for nested entries, one depth deeper. wtf8FromUtf16 works ahead of the writer: the
 * three-byte surrogates it leaves in a text are what writeString later recognises through
 * decodeWtf8 and turns into escapes.
 */
#include "shell/common/json_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "shell/common/number_text.h"

namespace quillmark {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kHexDigits[] = "0123456789abcdef";
// Written once for each byte that starts no sequence, so a cut-off sequence such as E2 82 gives
// two of these.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void appendUnitEscape(std::string& out, unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(unit >> shift) & 0xF];
}

// Decodes one sequence at `i`: a well-formed UTF-8 scalar, or a surrogate in its three-byte form.
// Returns its length, 0 when the bytes there are not one of these.
std::size_t decodeWtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    // These bounds apply to the second byte only. Raising the low one after E0 or F0 keeps out
    // overlong forms, and lowering the high one after F4 stops at U+10FFFF. ED is not narrowed,
    // which is how surrogates get through: ED A0 80 gives 0xD800.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) return 0;
        // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC. A refusal part way leaves a partial
        // value in cp, so callers test the returned length before using it.
        cp = (cp << 6) | (b & 0x3F);
    }
    return len;
}

bool isHighSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDBFF;
}
bool isLowSurrogate(char32_t cp) {
    return cp >= 0xDC00 && cp <= 0xDFFF;
}

// Whether a byte stands for itself in a written string: printable ASCII but the quote and the
// backslash (what decodeWtf8 reads as one byte and the escapes below leave alone).
bool writtenAsItself(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0x20 && byte < 0x80 && ch != '"' && ch != '\\';
}

// Integers in plain decimal, written in place.
template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    // The longest 64-bit values, signed or unsigned, take 20 characters. to_chars writes no
    // terminator, so the length comes from the returned end pointer.
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

void writeString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // A run of bytes that stand for themselves goes in whole: keys and most texts are all
        // such bytes.
        std::size_t run = i;
        while (run < text.size() && writtenAsItself(text[run])) ++run;
        if (run > i) {
            out.append(text.data() + i, run - i);
            i = run;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = decodeWtf8(text, i, cp);
        if (len == 0) {
            out += kReplacement;
            // Only one byte is skipped, so a good sequence right after a stray lead byte is still
            // read.
            ++i;
            continue;
        }
        if (isHighSurrogate(cp)) {
            char32_t next = 0;
            const std::size_t nextLen = i + len < text.size() ? decodeWtf8(text, i + len, next) : 0;
            if (nextLen != 0 && isLowSurrogate(next)) {
                // Two surrogates in three-byte form become one four-byte character: 0xD83D and
                // 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. Six bytes of input are used up
                // and four written.
                appendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00));
                i += len + nextLen;
            } else {
                appendUnitEscape(out, cp);
                // What follows is not consumed even though it was decoded: it may itself be a high
                // surrogate that starts a pair, so the next turn reads it afresh.
                i += len;
            }
            continue;
        }
        if (isLowSurrogate(cp)) {
            appendUnitEscape(out, cp);
            i += len;
            continue;
        }
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (cp < 0x20) {
                    appendUnitEscape(out, cp);
                } else {
                    out.append(text.substr(i, len));
                }
        }
        i += len;
    }
    out += '"';
}

// Callers test for an indent of at least 1 first; a negative indent would turn into a huge count
// in the cast.
void newLine(std::string& out, int indent, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
}

void writeValue(std::string& out, const Json& value, int indent, int depth);

void writeItem(std::string& out, const Json& item, int indent, int depth) {
    writeValue(out, item, indent, depth);
}
// Chosen by element type when writeList runs over a byte block, whose elements are plain bytes and
// not JSON values.
void writeItem(std::string& out, std::uint8_t byte, int /*indent*/, int /*depth*/) {
    appendInteger(out, byte);
}

// The comma goes before each entry but the first, so none trails. Entries sit at depth + 1 and the
// closing bracket at depth: with indent 2 at depth 0, entries get two spaces and the bracket none.
// An empty list returns early and stays "[]" even when indenting.
template <typename List>
void writeList(std::string& out, const List& items, int indent, int depth) {
    if (items.empty()) {
        out += "[]";
        return;
    }
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ',';
        first = false;
        if (indent >= 1) newLine(out, indent, depth + 1);
        writeItem(out, item, indent, depth + 1);
    }
    if (indent >= 1) newLine(out, indent, depth);
    out += ']';
}

// Recurses once per container level, so stack use grows with the nesting of the value. Every type
// returns from its own case except a discarded value, which falls out to the throw.
void writeValue(std::string& out, const Json& value, int indent, int depth) {
    switch (value.type()) {
        case Json::value_t::null:
            out += "null";
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            appendInteger(out, value.get<std::int64_t>());
            return;
        // Unsigned values need their own read: 18446744073709551615 taken as a signed integer
        // would print as -1.
        case Json::value_t::number_unsigned:
            appendInteger(out, value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float: {
            const double d = value.get<double>();
            // appendJsNumberText would write NaN or Infinity by name, and JSON has no such words.
            if (std::isfinite(d)) {
                appendJsNumberText(out, d);
            } else {
                out += "null";
            }
            return;
        }
        case Json::value_t::string:
            writeString(out, value.get_ref<const std::string&>());
            return;
        case Json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) out += ',';
                first = false;
                if (indent >= 1) newLine(out, indent, depth + 1);
                writeString(out, key);
                out += indent >= 1 ? ": " : ":";
                writeValue(out, item, indent, depth + 1);
            }
            if (indent >= 1) newLine(out, indent, depth);
            out += '}';
            return;
        }
        case Json::value_t::array:
            writeList(out, value, indent, depth);
            return;
        case Json::value_t::binary:
            // A byte block is written as the list of its byte values.
            writeList(out, value.get_binary(), indent, depth);
            return;
        case Json::value_t::discarded:
            break;
    }
    throw std::logic_error("encodeJsonText: a discarded value has no JSON form");
}

}  // namespace

// Surrogates are not refused: they get the three-byte form, which wtf8FromUtf16 relies on. Values
// above 0x10FFFF are for the caller to keep out.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

Json deepCopyJson(const Json& value) {
    // ordered_json owns its maps and lists, so a copy shares nothing with the original.
    return Json(value);
}

bool jsonTruthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return false;
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned:
            return value.get<std::uint64_t>() != 0;
        case Json::value_t::number_float: {
            const double d = value.get<double>();
            // NaN compares unequal to zero, so without the second test it would count as true.
            // Negative zero equals zero and is false.
            return d != 0 && !std::isnan(d);
        }
        case Json::value_t::string:
            return !value.get_ref<const std::string&>().empty();
        default:
            return true;
    }
}

std::string encodeJsonText(const Json& value, int indent) {
    std::string out;
    writeValue(out, value, indent, 0);
    return out;
}

// If a discarded value inside makes writeValue throw, `out` keeps what was appended up to then.
void appendJsonText(std::string& out, const Json& value) {
    writeValue(out, value, 0, 0);
}

void appendJsonStringText(std::string& out, std::string_view text) {
    writeString(out, text);
}

// Unlike writeValue, this names NaN and the infinities instead of giving null, so the result is
// not JSON for every double.
std::string jsonNumberText(double value) {
    return jsNumberText(value);
}
std::string jsonNumberText(std::int64_t value) {
    return std::to_string(value);
}
std::string jsonNumberText(std::uint64_t value) {
    return std::to_string(value);
}

std::string wtf8FromUtf16(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the most needed: a single unit takes up to three, and a surrogate
    // pair takes four for its two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is already part of the character just written; without this step it
            // would be written again as a lone surrogate.
            ++i;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace quillmark
