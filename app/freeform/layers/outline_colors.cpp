/*
 * Reads colour texts into 32-bit ARGB and wraps the result in QColor. parseCssColor normalises the
 * text, then takes either the "#" branch or the rgb/rgba pattern, and reports every malformed text
 * as none; colorOrDefault turns that none into the fallback.
 */
#include "freeform/layers/outline_colors.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <regex>
#include <string>

namespace quillmark::freeform {
namespace {

std::string trimmedLower(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters: isspace and tolower are undefined for negative char values, which bytes
    // above 127 can be.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (begin < end && space(text[begin])) ++begin;
    while (end > begin && space(text[end - 1])) --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A decimal of digits with at most one point and at least one digit.
std::optional<double> readDecimal(const std::string& text) {
    // The colour pattern lets through any run of digits and points, so "1.2.3" and "." are turned
    // away here.
    if (text.empty() || std::count(text.begin(), text.end(), '.') > 1) return std::nullopt;
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for a double, or one not read to its last character, is no value.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::uint32_t channel(double value) {
    // Halves away from zero, then clamped.
    const double rounded = std::round(value);
    return static_cast<std::uint32_t>(std::clamp(rounded, 0.0, 255.0));
}

}  // namespace

std::optional<std::uint32_t> parseCssColor(std::string_view text) {
    const std::string s = trimmedLower(text);
    if (!s.empty() && s[0] == '#') {
        std::string hex = s.substr(1);
        // Each short digit is doubled: "#1af" becomes "11aaff".
        if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        if (hex.size() != 6) return std::nullopt;
        // Checked before stoul, which would throw on a text without digits and would accept a sign
        // or a prefix of valid digits.
        if (!std::all_of(hex.begin(), hex.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            })) {
            return std::nullopt;
        }
        return 0xFF000000u | static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    }
    // Built once and kept, since compiling a regex is costly. The alpha is optional for both
    // names, so "rgb(1,2,3,0.5)" and "rgba(1,2,3)" also match.
    static const std::regex pattern(
        R"(^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$)");
    std::smatch match;
    if (!std::regex_match(s, match, pattern)) return std::nullopt;
    const auto r = readDecimal(match[1].str());
    const auto g = readDecimal(match[2].str());
    const auto b = readDecimal(match[3].str());
    std::optional<double> a = 1.0;
    if (match[4].matched) a = readDecimal(match[4].str());
    if (!r || !g || !b || !a) return std::nullopt;
    // Alpha is scaled to a byte first: "rgba(255,0,0,0.5)" gives 127.5, rounded to 128, hence
    // 0x80FF0000.
    return (channel(*a * 255) << 24) | (channel(*r) << 16) | (channel(*g) << 8) | channel(*b);
}

QColor colorOrDefault(const std::optional<std::string_view>& text, std::uint32_t fallback) {
    if (!text) return QColor::fromRgba(fallback);
    const auto parsed = parseCssColor(*text);
    return QColor::fromRgba(parsed ? *parsed : fallback);
}

QColor withOpacity(QColor colour, double opacity) {
    // Clamped first because setAlphaF expects 0..1.
    colour.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

}  // namespace quillmark::freeform
