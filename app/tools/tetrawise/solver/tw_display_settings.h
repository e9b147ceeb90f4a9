#pragma once
// How the quadrilateral figure and its areas are shown: two area units, text sizes, the size of
// the angle arcs and four colours. Stored as "settings.json" in the tool's work folder; the same
// JSON, indented, is the settings backup file.

#include <optional>
#include <string>
#include <string_view>

#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark::tetrawise {

inline constexpr const char* kTwSettingsFileName = "settings.json";

struct TwDisplaySettings {
    std::string areaUnit1 = "shatak";  // "shatak", "acre" or "sqft"
    std::string areaUnit2 = "none";    // as areaUnit1, or "none"
    int edgeSize = 12;
    int diagSize = 11;
    int labelSize = 15;
    int angSize = 11;
    int arcSize = 40;
    std::string lineCol = "#1e293b";
    std::string diagCol = "#e6a817";
    std::string arcLineCol = "#f59e0b";
    std::string arcBgCol = "#ffffff";

    // The eleven keys in the order above; sizes as integers.
    TwJson toJson() const;
    // Reads over `base` (the defaults when none): a text field takes a JSON string, a size takes
    // a JSON number without its fraction; anything else keeps the start value.
    static TwDisplaySettings fromJson(const TwJson& object,
                                      const std::optional<TwDisplaySettings>& base = std::nullopt);
    TwDisplaySettings copy() const { return fromJson(toJson()); }

    friend bool operator==(const TwDisplaySettings&, const TwDisplaySettings&) = default;
};

// The settings of a "settings.json" content: the defaults when the file is missing, does not
// decode or does not hold an object.
TwDisplaySettings twDisplaySettingsFromFile(const std::optional<std::string>& content);

}  // namespace quillmark::tetrawise
