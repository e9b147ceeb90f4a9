#pragma once

// The user's measuring and display preferences, one record for the whole application.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shell/enums/frame_enums.h"
#include "shell/enums/map_enums.h"

namespace quillmark {

/// Corner pins of the measuring editor keep their size on screen with this value; any other
/// value lets them scale with the zoom.
inline constexpr std::string_view kCornerPinFixed = "fixed";
inline constexpr std::string_view kCornerPinZoom = "zoom";

/// Decimals shown when nothing usable is stored.
inline constexpr std::int64_t kDefaultDecimals = 3;
/// Result screens write numbers with 0 to 20 decimals; a stored count outside reads as the default.
inline constexpr std::int64_t kMinDecimals = 0;
inline constexpr std::int64_t kMaxDecimals = 20;

/// A stored preferences object holds a value of the wrong type for one of its keys.
class MeasurePreferencesFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Fields to change in `MeasurePreferences::copyWith`; an absent field keeps the old value.
struct MeasurePreferencesChanges {
    std::optional<std::string> primaryUnit = std::nullopt;
    std::optional<std::int64_t> decimals = std::nullopt;
    std::optional<DigitStyle> digits = std::nullopt;
    std::optional<TextScalePref> textScale = std::nullopt;
    std::optional<bool> liveResult = std::nullopt;
    std::optional<bool> showSteps = std::nullopt;
    std::optional<bool> copyEnglish = std::nullopt;
    std::optional<bool> measureMagnifier = std::nullopt;
    std::optional<std::string> measureCornerPinSize = std::nullopt;
    std::optional<MapQuality> mapQuality = std::nullopt;
    std::optional<bool> liveTools = std::nullopt;
    std::optional<bool> cutFineSound = std::nullopt;
};

/// A value record: build changed copies with copyWith rather than editing a shared one. A
/// default-constructed record holds the defaults.
struct MeasurePreferences {
    /// Land unit in which results are shown first (a result-unit name).
    std::string primaryUnit = "শতাংশ";
    /// Digits after the decimal point in results.
    std::int64_t decimals = kDefaultDecimals;
    /// Digits used for numbers on screen.
    DigitStyle digits = DigitStyle::bengali;
    /// Text size of tool pages.
    TextScalePref textScale = TextScalePref::normal;
    /// Results follow typing; when false only the calculate button computes.
    bool liveResult = true;
    /// The calculation steps start open.
    bool showSteps = false;
    /// Numbers copied to the clipboard use ASCII digits.
    bool copyEnglish = true;
    /// The measuring editor shows its magnifier while points are placed.
    bool measureMagnifier = true;
    /// "fixed" or "zoom": corner pins keep their screen size or scale with the zoom.
    std::string measureCornerPinSize = std::string(kCornerPinZoom);
    /// Preview quality asked for when a map file is opened.
    MapQuality mapQuality = MapQuality::full;
    /// Several tools may run at once as tabs.
    bool liveTools = true;
    /// Taps on measuring canvases also play the system click.
    bool cutFineSound = true;

    /// The twelve keys, in the order of the fields above.
    nlohmann::ordered_json toJson() const;

    /// Reads a stored object. Missing keys and nulls give the defaults; unknown enumeration names
    /// give the default value; unknown keys are ignored. A text, number or boolean key holding
    /// another type throws MeasurePreferencesFormatError, as does a value that is no object.
    static MeasurePreferences fromJson(const nlohmann::ordered_json& json);

    /// A copy with the given fields changed.
    MeasurePreferences copyWith(const MeasurePreferencesChanges& changes) const;

    bool operator==(const MeasurePreferences&) const = default;
};

}  // namespace quillmark
