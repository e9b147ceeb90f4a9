/*
 * Converts a cleaning recipe to and from JSON and tells whether and how it changes pixels. Reading
 * gathers the usable values into a ScrRecipeChanges and hands it to copyWith on a default recipe,
 * so stored and edited recipes pass through the same limits. Colours are written as text but read
 * from text or integers. The JSON form is also what equality compares, while optionKey covers only
 * the settings of the cleaning and transparency that are switched on.
 */
#include "tools/map_scrubber/scr_recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace quillmark::mapfolders {

namespace {

using Json = nlohmann::ordered_json;

// Drops everything above the low 24 bits, such as an alpha byte: 0xFF111827 becomes 0x111827.
constexpr std::uint32_t kColourMask = 0xFFFFFF;

// A finite number rounded half away from zero and held within the int range; none otherwise.
std::optional<int> roundedNumberAt(const Json& value, const char* key) {
    const auto it = value.find(key);
    if (it == value.end() || !it->is_number()) return std::nullopt;
    double number = it->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    number = std::round(number);
    // The clamp must come before the cast, because converting a double outside the int range is
    // undefined. 1e12 becomes 2147483647 here, and copyWith then lowers it to the field's own
    // limit.
    number = std::clamp(number, -2147483648.0, 2147483647.0);
    return static_cast<int>(number);
}

// Hexadecimal digits with an optional sign, white space around them allowed; wraps like a
// 64-bit integer would before the caller masks it.
std::optional<std::int64_t> parseHex(std::string text) {
    // The parameter is unsigned char because isspace is undefined for negative values, which the
    // bytes of non-ASCII text are where char is signed.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    bool negative = false;
    std::size_t at = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        at = 1;
    }
    // Sixteen hexadecimal digits fill 64 bits exactly; more are refused, as is empty text or a
    // lone sign.
    if (at >= text.size() || text.size() - at > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (!std::isxdigit(c)) return std::nullopt;
        const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    // Negates in unsigned arithmetic, where wrapping is defined: "-1" becomes all ones, which
    // colourAt masks to 0xFFFFFF.
    if (negative) value = ~value + 1;
    return static_cast<std::int64_t>(value);
}

// Takes an integer or hexadecimal text with or without "#". Any other kind, a fractional number
// included, gives none, so the default colour stays.
std::optional<std::uint32_t> colourAt(const Json& value, const char* key) {
    const auto it = value.find(key);
    if (it == value.end()) return std::nullopt;
    if (it->is_number_integer()) {
        // Two's complement keeps the low 24 bits of a negative integer as they are.
        const auto number = it->is_number_unsigned()
                                ? static_cast<std::uint64_t>(it->get<std::uint64_t>())
                                : static_cast<std::uint64_t>(it->get<std::int64_t>());
        return static_cast<std::uint32_t>(number & kColourMask);
    }
    if (it->is_string()) {
        std::string text = it->get<std::string>();
        text.erase(std::remove(text.begin(), text.end(), '#'), text.end());
        if (const auto parsed = parseHex(text)) {
            return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*parsed) & kColourMask);
        }
    }
    return std::nullopt;
}

}  // namespace

bool isTransparentOutput(ScrOutput output) {
    return output == ScrOutput::pngTransparent || output == ScrOutput::tiffTransparent;
}

std::string formatColourHex(std::uint32_t colour) {
    // Room for "#", six digits and the terminating zero; the mask below keeps the value from
    // needing a seventh digit.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & kColourMask));
    return text;
}

ScrRecipe ScrRecipe::copyWith(const ScrRecipeChanges& changes) const {
    ScrRecipe next = *this;
    if (changes.output) next.output = *changes.output;
    if (changes.dpi) next.dpi = *changes.dpi;
    if (changes.clean) next.clean = *changes.clean;
    if (changes.threshold) next.threshold = *changes.threshold;
    if (changes.background) next.background = *changes.background;
    if (changes.foreground) next.foreground = *changes.foreground;
    if (changes.strength) next.strength = *changes.strength;
    if (changes.transparentForeground) next.transparentForeground = *changes.transparentForeground;
    if (changes.keepColors) next.keepColors = *changes.keepColors;
    // The resolution has no lower limit here, since 0 or less has its own meaning.
    next.dpi = std::min(next.dpi, kScrDpiMax);
    next.threshold = std::clamp(next.threshold, kScrThresholdMin, kScrThresholdMax);
    next.strength = std::clamp(next.strength, kScrStrengthMin, kScrStrengthMax);
    next.background &= kColourMask;
    next.foreground &= kColourMask;
    next.transparentForeground &= kColourMask;
    return next;
}

// A new field has to be written here as well: equals compares these forms, so two recipes
// differing only in an unwritten field would count as equal.
Json ScrRecipe::toJson() const {
    Json out = Json::object();
    out["version"] = 1;
    out["output"] = std::string(enumName(output));
    out["dpi"] = dpi;
    out["clean"] = clean;
    out["threshold"] = threshold;
    out["background"] = formatColourHex(background);
    out["foreground"] = formatColourHex(foreground);
    out["strength"] = strength;
    out["transparentForeground"] = formatColourHex(transparentForeground);
    out["keepColors"] = keepColors;
    return out;
}

ScrRecipe ScrRecipe::fromJson(const Json& value) {
    const ScrRecipe defaults;
    if (!value.is_object()) return defaults.copyWith();
    ScrRecipeChanges read;
    if (const auto it = value.find("output"); it != value.end() && it->is_string()) {
        read.output = enumByName(it->get<std::string>(), ScrOutput::jpg);
    }
    read.dpi = roundedNumberAt(value, "dpi");
    read.threshold = roundedNumberAt(value, "threshold");
    read.strength = roundedNumberAt(value, "strength");
    // The two flags lean towards their defaults: "clean" is on only for a true boolean and
    // "keepColors" is off only for a false one. A 1 for "clean" reads as false, a 0 for
    // "keepColors" as true.
    if (const auto it = value.find("clean"); it != value.end()) {
        read.clean = it->is_boolean() && it->get<bool>();
    }
    read.background = colourAt(value, "background");
    read.foreground = colourAt(value, "foreground");
    read.transparentForeground = colourAt(value, "transparentForeground");
    if (const auto it = value.find("keepColors"); it != value.end()) {
        read.keepColors = !(it->is_boolean() && !it->get<bool>());
    }
    return defaults.copyWith(read);
}

bool ScrRecipe::needsCleaning() const {
    return clean || isTransparentOutput(output);
}

// With clean on and the other defaults the key is "128,16777215,1120295|-"; with clean off and a
// transparent output it is "-|40,1120295,true". The resolution is left out, and both transparent
// outputs share one key.
std::string ScrRecipe::optionKey() const {
    if (!needsCleaning()) return "original";
    const std::string cleaning = clean ? std::to_string(threshold) + "," +
                                             std::to_string(background) + "," +
                                             std::to_string(foreground)
                                       : "-";
    const std::string transparency = isTransparentOutput(output)
                                         ? std::to_string(strength) + "," +
                                               std::to_string(transparentForeground) + "," +
                                               (keepColors ? "true" : "false")
                                         : "-";
    return cleaning + "|" + transparency;
}

}  // namespace quillmark::mapfolders
