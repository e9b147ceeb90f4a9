/*
 * Turns measurement names into map keys and back, and lengths into display text. The builders join
 * a fixed word and an index, and parseMeasurementKey reverses them through kKindWords, with
 * diagonals handled apart because they carry two indexes. measurementKeyLabel parses a key first
 * and then words the prompt, so a new kind has to be added to the word table, to
 * MeasurementInputKey::text and to the label switch together. Lengths arrive in feet and are
 * converted only while being formatted. The functions keep no state, so calls may come in any
 * order.
 */
#include "freeform/measure/measurement_keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "freeform/document/project_document.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

// Written in one go into a stack buffer: keys are made for every length of every revision.
std::string keyWithIndex(std::string_view prefix, int i) {
    char text[48];
    // Twelve bytes stay reserved for the number, since the longest int, "-2147483648", takes
    // eleven characters. A prefix over 36 bytes is cut rather than allowed to overrun the buffer,
    // which is why the result of to_chars needs no error check.
    const std::size_t head = std::min(prefix.size(), sizeof text - 12);
    std::memcpy(text, prefix.data(), head);
    char* const end = std::to_chars(text + head, text + sizeof text, i).ptr;
    return std::string(text, static_cast<std::size_t>(end - text));
}

// Reads a run of ASCII digits as a non-negative int; none for an empty run, any other
// character, or a value beyond int.
std::optional<int> readDigits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars would accept a leading minus and would stop quietly at the first foreign
    // character, so each character is checked beforehand. Leading zeros pass: "03" reads as 3.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Appends the UTF-8 form of one code point.
void appendCodePoint(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // Two-byte form: code 128 (index 31 in letterForIndex) becomes C2 80, the top bits going
        // into the lead byte and the low six into the continuation byte.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int reduceIndex(int index, int n) {
    // The remainder takes the sign of index in C++, so -1 with n = 5 gives -1 and is lifted to 4.
    // n must be positive; measurementKeyLabel returns early for an empty boundary to ensure that.
    const int r = index % n;
    return r < 0 ? r + n : r;
}

bool hasCurveEntry(const RecordMap<CurveSpec>& curves, int edge) {
    // Curve records are keyed by the edge index as text, so the number is written out before the
    // comparison. Edge 3 therefore matches "3" but not "03".
    const std::string key = std::to_string(edge);
    for (const auto& entry : curves) {
        if (entry.first == key) return true;
    }
    return false;
}

struct KindWord {
    std::string_view word;
    InputKind kind;
};
// "curve_station" comes before "curve" so that the longer word wins.
constexpr KindWord kKindWords[] = {
    {"side", InputKind::side},
    {"angle", InputKind::angle},
    {"curve_station", InputKind::curveStation},
    {"curve", InputKind::curve},
    {"tie_prev", InputKind::tiePrev},
    {"tie_next", InputKind::tieNext},
    {"tie_line", InputKind::tieLine},
};

}  // namespace

std::string sideKey(int i) {
    return keyWithIndex("side_", i);
}
std::string diagonalKey(int a, int b) {
    // Ordering the pair gives a diagonal one key from either end: (4, 1) and (1, 4) both become
    // "diag_1_4".
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    // "diag_", two numbers of at most 11 characters and the "_" between fit in 32; each step
    // still checks its room, as the "_" after a number that did not fit would land past the end.
    char text[32] = "diag_";
    char* const end = text + sizeof text;
    const auto first = std::to_chars(text + 5, end, lo);
    if (first.ec != std::errc() || first.ptr == end) return {};
    char* at = first.ptr;
    *at++ = '_';
    const auto second = std::to_chars(at, end, hi);
    if (second.ec != std::errc()) return {};
    return std::string(text, static_cast<std::size_t>(second.ptr - text));
}
std::string angleInputKey(int i) {
    return keyWithIndex("angle_", i);
}
std::string curveInputKey(int i) {
    return keyWithIndex("curve_", i);
}
std::string curveStationKey(int i) {
    return keyWithIndex("curve_station_", i);
}
std::string tiePrevKey(int i) {
    return keyWithIndex("tie_prev_", i);
}
std::string tieNextKey(int i) {
    return keyWithIndex("tie_next_", i);
}
std::string tieLineKey(int i) {
    return keyWithIndex("tie_line_", i);
}

std::string segmentKey(int n, int a, int b) {
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    if (hi - lo == 1) return sideKey(lo);
    // Vertices 0 and n - 1 are joined by the closing edge, which is numbered after its start
    // vertex. With n = 5, the pair (4, 0) gives "side_4", while (1, 3) goes on to "diag_1_3".
    if (lo == 0 && hi == n - 1) return sideKey(n - 1);
    return diagonalKey(lo, hi);
}

std::string MeasurementInputKey::text() const {
    switch (kind) {
        case InputKind::side:
            return sideKey(index);
        case InputKind::diag:
            // A diagonal without a second index is written as if it ended at vertex 0. The builder
            // also sorts the pair, so a key parsed from "diag_2_0" is written back as "diag_0_2"
            // and then parses to a different value.
            return diagonalKey(index, second.value_or(0));
        case InputKind::angle:
            return angleInputKey(index);
        case InputKind::curve:
            return curveInputKey(index);
        case InputKind::curveStation:
            return curveStationKey(index);
        case InputKind::tiePrev:
            return tiePrevKey(index);
        case InputKind::tieNext:
            return tieNextKey(index);
        case InputKind::tieLine:
            return tieLineKey(index);
    }
    return {};
}

std::optional<MeasurementInputKey> parseMeasurementKey(std::string_view text) {
    constexpr std::string_view diag = "diag_";
    if (text.starts_with(diag)) {
        const std::string_view rest = text.substr(diag.size());
        const auto sep = rest.find('_');
        if (sep != std::string_view::npos) {
            const auto a = readDigits(rest.substr(0, sep));
            // The second part runs to the end of the text, so "diag_0_2_3" fails here on "2_3"
            // and, matching no word below either, ends as none.
            const auto b = readDigits(rest.substr(sep + 1));
            if (a && b) return MeasurementInputKey{InputKind::diag, *a, *b};
        }
    }
    for (const auto& [word, kind] : kKindWords) {
        // The length test comes first because it guards the read of text[word.size()] and demands
        // at least one character after the underscore.
        if (text.size() <= word.size() + 1 || !text.starts_with(word) || text[word.size()] != '_')
            continue;
        // A failed number does not end the search; the remaining words are still tried.
        if (const auto i = readDigits(text.substr(word.size() + 1))) {
            return MeasurementInputKey{kind, *i, std::nullopt};
        }
    }
    return std::nullopt;
}

std::string letterForIndex(int i) {
    std::string out;
    // Index 0 gives "a" and 25 gives "z"; index 26 goes on to code 123, "{", instead of starting
    // again.
    const long code = 97L + i;
    // Codes below 0 or beyond Unicode cannot be named; labels only pass reduced indexes.
    if (code >= 0 && code <= 0x10FFFF) appendCodePoint(out, static_cast<std::uint32_t>(code));
    return out;
}

std::string diagonalLabel(int a, int b) {
    return "কর্ণ (" + letterForIndex(a) + letterForIndex(b) + ")";
}

std::string measurementKeyLabel(std::string_view key, int pointCount,
                                const RecordMap<CurveSpec>& curves) {
    const auto parsed = parseMeasurementKey(key);
    if (!parsed || pointCount <= 0) return std::string(key);
    const int n = pointCount;
    const auto letter = [n](int x) { return letterForIndex(reduceIndex(x, n)); };
    const int i = parsed->index;
    switch (parsed->kind) {
        case InputKind::side:
            // On a curved edge the side measurement is the straight base under the curve, so its
            // label says so. The second letter wraps: edge 4 of 5 points is labelled "ea".
            return (hasCurveEntry(curves, i) ? "বাঁকা অংশের সরল ভিত্তি " : "বাহু ") + letter(i) +
                   letter(i + 1);
        case InputKind::diag:
            return "কর্ণ " + letter(i) + letter(parsed->second.value_or(0));
        case InputKind::angle:
            return letter(i) + " point-এর ভেতরের কোণ";
        case InputKind::curve:
            return "h — " + letter(i) + letter(i + 1);
        case InputKind::curveStation:
            return "Offset station — " + letter(i) + letter(i + 1);
        case InputKind::tiePrev:
            return letter(i) + " point থেকে আগের বাহুতে চিহ্নের দূরত্ব";
        case InputKind::tieNext:
            return letter(i) + " point থেকে পরের বাহুতে চিহ্নের দূরত্ব";
        case InputKind::tieLine:
            return letter(i) + " point-এর দুই চিহ্নের Tie-line";
    }
    return std::string(key);
}

std::string measurementKeyLabel(const ProjectDocument& document, std::string_view key) {
    return measurementKeyLabel(key, static_cast<int>(document.points.size()), document.curves);
}

LengthInputUnit lengthUnitFromKey(const std::optional<std::string>& key) {
    if (key) {
        // ftin is both the first candidate and the fallback, so a missing or unknown key shows
        // lengths in feet and inches.
        for (const LengthInputUnit unit : {LengthInputUnit::ftin, LengthInputUnit::ft,
                                           LengthInputUnit::link, LengthInputUnit::m}) {
            if (dataOf(unit).key == *key) return unit;
        }
    }
    return LengthInputUnit::ftin;
}

LengthInputUnit documentLengthUnit(const ProjectDocument& document) {
    return lengthUnitFromKey(document.inputUnit);
}

double feetPerUnit(LengthInputUnit unit) {
    switch (unit) {
        case LengthInputUnit::ft:
            return 1.0;
        case LengthInputUnit::link:
            return 0.66;
        case LengthInputUnit::m:
            return 3.280839895;
        case LengthInputUnit::ftin:
            return 1.0;
    }
    return 1.0;
}

std::string formatLengthInUnit(LengthInputUnit unit, double feet) {
    if (std::isnan(feet)) return "NaN";
    // Dividing converts feet to the unit: 33 feet in links is 33 / 0.66, shown as "50.00".
    return toStringAsFixed(feet / feetPerUnit(unit), 2);
}

double roundHalfUp(double x) {
    if (!std::isfinite(x)) return x;
    const double down = std::floor(x);
    // Halves move up on both sides of zero: 2.5 gives 3, while -2.5 floors to -3 and is raised to
    // -2.
    return (x - down >= 0.5) ? down + 1 : down;
}

std::string formatLength(double feet, LengthInputUnit unit) {
    if (std::isnan(feet) || feet == 0) return "?";
    if (unit == LengthInputUnit::ft) return formatBengaliDigits(toStringAsFixed(feet, 2)) + "′";
    if (unit == LengthInputUnit::link) {
        return formatBengaliDigits(toStringAsFixed(feet / 0.66, 2)) + " লিংক";
    }
    // Metres have no branch of their own here and are shown as feet and inches like ftin.
    return feetInchText(feet);
}

std::string feetInchText(double feet) {
    // Rounding happens on total inches, before the split into feet, so that inches never show as
    // 12: 10.999 feet is 131.988 inches, rounded to 132, which splits into 11 and 0.
    const double inches = roundHalfUp(feet * 12);
    // No whole number of inches (endless or beyond what a count holds): written in feet.
    if (!std::isfinite(inches) || std::fabs(inches) > 9.0e15) {
        return formatBengaliDigits(toStringAsFixed(feet, 2)) + "′";
    }
    // The range test above has to come before this cast, because converting a double that does not
    // fit a long long is undefined.
    const auto whole = static_cast<long long>(inches);
    long long footPart = whole / 12;
    long long inchPart = whole % 12;
    if (inchPart < 0) {  // floor division for negative lengths
        inchPart += 12;
        footPart -= 1;
    }
    return formatBengaliDigits(std::to_string(footPart) + "'-" + std::to_string(inchPart) + "\"");
}

}  // namespace quillmark::freeform
