#pragma once
// The Map Scrubber's cleaning recipe: everything the user sets for one conversion, as one value.
// The cleaning itself belongs to the Map Scrubber; this is the value, its JSON form with its
// tolerant reading, and the questions the preview and the conversion ask of it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "shell/enums/sheet_tool_enums.h"

namespace quillmark::mapfolders {

// The limits a recipe keeps whichever way it was made.
inline constexpr int kScrThresholdMin = 20;
inline constexpr int kScrThresholdMax = 235;
inline constexpr int kScrStrengthMin = 8;
inline constexpr int kScrStrengthMax = 96;
// A stored job may carry any resolution; one far beyond what the tool offers (600) would plan a
// page too large to render, so a larger value is brought down to this.
inline constexpr int kScrDpiMax = 1200;

// True for the two outputs that key the paper out to transparency.
bool isTransparentOutput(ScrOutput output);

// The arguments of ScrRecipe::copyWith; an absent one keeps the current value.
struct ScrRecipeChanges {
    std::optional<ScrOutput> output = std::nullopt;
    std::optional<int> dpi = std::nullopt;
    std::optional<bool> clean = std::nullopt;
    std::optional<int> threshold = std::nullopt;
    std::optional<std::uint32_t> background = std::nullopt;
    std::optional<std::uint32_t> foreground = std::nullopt;
    std::optional<int> strength = std::nullopt;
    std::optional<std::uint32_t> transparentForeground = std::nullopt;
    std::optional<bool> keepColors = std::nullopt;
};

struct ScrRecipe {
    ScrOutput output = ScrOutput::jpg;
    // Pixels per inch; 0 or less keeps an image's own resolution (300 for a PDF page).
    int dpi = 300;
    bool clean = false;
    int threshold = 128;                             // 20..235
    std::uint32_t background = 0xFFFFFF;             // 0xRRGGBB
    std::uint32_t foreground = 0x111827;             // 0xRRGGBB
    int strength = 40;                               // 8..96
    std::uint32_t transparentForeground = 0x111827;  // 0xRRGGBB
    bool keepColors = true;

    // The one way a changed recipe is made: the threshold and strength are clamped to their
    // limits (also when kept), the colours masked to 24 bits, the resolution kept within
    // kScrDpiMax; the rest is taken as given.
    ScrRecipe copyWith(const ScrRecipeChanges& changes = {}) const;

    // {"version" 1, "output", "dpi", "clean", "threshold", "background", "foreground",
    //  "strength", "transparentForeground", "keepColors"}; colours by formatColourHex.
    nlohmann::ordered_json toJson() const;
    // Reads that map back key by key; a value of the wrong kind gives that key's default and the
    // limits of copyWith apply. Never fails.
    static ScrRecipe fromJson(const nlohmann::ordered_json& value);

    // True when cleaning is on or the output is transparent.
    bool needsCleaning() const;
    // "original" for a recipe that changes no pixels; else the cleaning part and the transparency
    // part, "|" between them, "-" for a part that is off. Equal keys give equal pixels.
    std::string optionKey() const;

    // Equal exactly when the JSON forms are equal.
    bool equals(const ScrRecipe& other) const { return toJson() == other.toJson(); }
    bool operator==(const ScrRecipe& other) const { return equals(other); }
};

// "#" and the low 24 bits as six lower-case hexadecimal digits: 0x0000FF gives "#0000ff".
std::string formatColourHex(std::uint32_t colour);

}  // namespace quillmark::mapfolders
