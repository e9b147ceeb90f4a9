/*
 * Converts the cleaning recipe to and from its JSON record and derives the key that tells
 * pixel-changing option sets apart. Reading is lenient: it starts from a default recipe and
 * replaces a field only when the stored value passes its helper's check, so a damaged record still
 * yields a usable recipe. The key leaves out options that the current output and clean flag do not
 * use.
 */
#include "shell/map_folders/scr_recipe.h"

#include <algorithm>
#include <cctype>

namespace quillmark::mapfolders {

namespace {

using Json = nlohmann::ordered_json;

bool isTransparent(ScrOutput output) {
    return output == ScrOutput::pngTransparent || output == ScrOutput::tiffTransparent;
}

// "#" and six hex digits (either case) as the lower-case form; anything else keeps `fallback`.
std::string colourAt(const Json& value, const char* key, const std::string& fallback) {
    const auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return fallback;
    std::string text = it->get<std::string>();
    // "#fff" has four characters and falls back; "#DC2626" passes and comes back as "#dc2626", so
    // the two cases of one colour compare equal and give one option key.
    if (text.size() != 7 || text[0] != '#') return fallback;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 127.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return fallback;
        text[i] = static_cast<char>(std::tolower(c));
    }
    return text;
}

int intAt(const Json& value, const char* key, int fallback) {
    const auto it = value.find(key);
    if (it == value.end() || !it->is_number()) return fallback;
    const double number = it->get<double>();
    // The negated form also catches NaN, which fails both comparisons. The range must be checked
    // before the cast, because converting a double that does not fit an int is undefined.
    // Fractions are cut towards zero: 299.9 becomes 299.
    if (!(number >= -2147483648.0 && number <= 2147483647.0)) return fallback;
    return static_cast<int>(number);
}

bool boolAt(const Json& value, const char* key, bool fallback) {
    const auto it = value.find(key);
    return it != value.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

// The key names must match those in fromJson; a mismatch raises no error there, the field just
// returns to its default.
Json ScrRecipe::toJson() const {
    Json out = Json::object();
    out["version"] = 1;
    out["output"] = std::string(enumName(output));
    out["dpi"] = dpi;
    out["clean"] = clean;
    out["threshold"] = threshold;
    out["background"] = background;
    out["foreground"] = foreground;
    out["strength"] = strength;
    out["transparentForeground"] = transparentForeground;
    out["keepColors"] = keepColors;
    return out;
}

ScrRecipe ScrRecipe::fromJson(const Json& value) {
    ScrRecipe recipe;
    if (!value.is_object()) return recipe;
    if (const auto it = value.find("output"); it != value.end() && it->is_string()) {
        recipe.output = enumByName(it->get<std::string>(), recipe.output);
    }
    recipe.dpi = intAt(value, "dpi", recipe.dpi);
    recipe.clean = boolAt(value, "clean", recipe.clean);
    recipe.threshold = intAt(value, "threshold", recipe.threshold);
    recipe.background = colourAt(value, "background", recipe.background);
    recipe.foreground = colourAt(value, "foreground", recipe.foreground);
    recipe.strength = intAt(value, "strength", recipe.strength);
    recipe.transparentForeground =
        colourAt(value, "transparentForeground", recipe.transparentForeground);
    recipe.keepColors = boolAt(value, "keepColors", recipe.keepColors);
    return recipe;
}

bool ScrRecipe::changesPixels() const {
    return clean || isTransparent(output);
}

// With cleaning on and jpg output the defaults give "128,#ffffff,#111827|-"; with cleaning off and
// a transparent output they give "-|40,#111827,true". The dpi is not part of the key, so changing
// it alone leaves the key as it was.
std::string ScrRecipe::optionKey() const {
    if (!changesPixels()) return "original";
    const std::string cleaning =
        clean ? std::to_string(threshold) + "," + background + "," + foreground : "-";
    const std::string transparency = isTransparent(output)
                                         ? std::to_string(strength) + "," + transparentForeground +
                                               "," + (keepColors ? "true" : "false")
                                         : "-";
    return cleaning + "|" + transparency;
}

}  // namespace quillmark::mapfolders
