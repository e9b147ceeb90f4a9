#pragma once
// The Map Scrubber's cleaning recipe, as its job record stores it. The cleaning itself belongs to
// the Map Scrubber; this is the record and the two questions the preview asks of it.

#include <nlohmann/json.hpp>
#include <string>

#include "shell/enums/sheet_tool_enums.h"

namespace quillmark::mapfolders {

struct ScrRecipe {
    ScrOutput output = ScrOutput::jpg;
    int dpi = 300;
    bool clean = false;
    int threshold = 128;
    std::string background = "#ffffff";  // "#" and six lower-case hex digits
    std::string foreground = "#111827";
    int strength = 40;
    std::string transparentForeground = "#111827";
    bool keepColors = true;

    // {"version" 1, "output", "dpi", "clean", "threshold", "background", "foreground",
    //  "strength", "transparentForeground", "keepColors"}
    nlohmann::ordered_json toJson() const;
    // Reads that object back; a key that is missing or of the wrong kind keeps its default.
    static ScrRecipe fromJson(const nlohmann::ordered_json& value);

    // True when cleaning is on or the output is transparent.
    bool changesPixels() const;
    // "original" for a recipe that changes no pixels; else the cleaning part and the transparency
    // part, "|" between them, "-" for a part that is off. Equal keys give equal pixels.
    std::string optionKey() const;

    bool operator==(const ScrRecipe&) const = default;
};

}  // namespace quillmark::mapfolders
