#pragma once
// The land unit converter's data: the land units with their size in square feet, the regional
// katha and bigha sizes, the converter's settings and its remembered conversions, with their
// JSON forms.
//
// Every amount of the converter is carried in square feet; a unit's size in square feet is the
// only thing that converts between units. Shotok and acre have fixed sizes; katha and bigha come
// from the preset in use.

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/enums/calculator_enums.h"

namespace quillmark {

// Every unit in declaration order.
inline constexpr std::array<LucUnit, 8> kAllLandUnits = {
    LucUnit::sqft, LucUnit::shotok, LucUnit::katha, LucUnit::bigha,
    LucUnit::acre, LucUnit::sqm,    LucUnit::sqyd,  LucUnit::hectare};

// The unit orders of the converter (fixed, not sorted).
// "From" chips of the single amount; also the summary text and the report table.
inline constexpr std::array<LucUnit, 8> kFromUnitOrder = {
    LucUnit::shotok, LucUnit::katha, LucUnit::bigha, LucUnit::acre,
    LucUnit::sqft,   LucUnit::sqm,   LucUnit::sqyd,  LucUnit::hectare};
inline constexpr std::array<LucUnit, 8> kSummaryUnitOrder = kFromUnitOrder;
inline constexpr std::array<LucUnit, 4> kMainResultUnits = {LucUnit::shotok, LucUnit::katha,
                                                            LucUnit::bigha, LucUnit::acre};
inline constexpr std::array<LucUnit, 4> kFurtherResultUnits = {LucUnit::sqft, LucUnit::sqm,
                                                               LucUnit::sqyd, LucUnit::hectare};
// The fields of the mixed amount and the parts of its label.
inline constexpr std::array<LucUnit, 5> kMixedUnitOrder = {
    LucUnit::acre, LucUnit::bigha, LucUnit::katha, LucUnit::shotok, LucUnit::sqft};

// "sqft", "shotok", ...: the value's name, also its key.
std::string landUnitKey(LucUnit unit);
// "LucUnit." followed by the key.
std::string landUnitPrintName(LucUnit unit);
// Written after an amount, on chips and in toasts ("শতক").
std::string landUnitShortLabel(LucUnit unit);
// Heading of a result tile, row, summary line and report row ("শতক / শতাংশ / ডেসিমেল").
std::string landUnitTitle(LucUnit unit);
std::optional<LucUnit> landUnitFromKey(const std::string& key);

inline constexpr double kShotokSqft = 435.6;
inline constexpr double kAcreSqft = 43560.0;
inline constexpr double kSqmSqft = 10.763910416709722;
inline constexpr double kHectareSqft = 107639.10416709722;
inline constexpr double kSqydSqft = 9.0;

inline constexpr const char* kStandardPresetId = "bd-standard";
inline constexpr const char* kStandardPresetName = "প্রচলিত বাংলাদেশ মাপ";
inline constexpr const char* kCustomPresetId = "custom";
inline constexpr double kStandardKathaSqft = 720.0;
inline constexpr double kStandardKathaPerBigha = 20.0;

// How large a katha is in square feet and how many kathas make a bigha in one region. Made
// through `makeKathaPreset` (or fromJson), every field is normalised: sizes are finite and above 0.
struct KathaPreset {
    std::string id = kStandardPresetId;
    std::string name = kStandardPresetName;
    double kathaSqft = kStandardKathaSqft;
    double kathaPerBigha = kStandardKathaPerBigha;

    bool operator==(const KathaPreset&) const = default;

    static KathaPreset fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;
};

// A preset with its fields normalised: an empty id or name takes the standard one; a size that is
// not finite or not above 0 takes the standard size.
KathaPreset makeKathaPreset(std::string id, std::string name, double kathaSqft,
                            double kathaPerBigha);

// 720 square feet per katha, 20 katha per bigha.
KathaPreset standardKathaPreset();

// A number as stored in a preset: a JSON number unchanged; a text with its Bengali digits made
// ASCII, trimmed (empty counts as 0) and read as a decimal or exponent number; anything else, an
// unparsable text, NaN, an infinity, 0 or a negative value gives `fallback`.
double readPresetNumber(const nlohmann::ordered_json& value, double fallback);
// The same for a typed text.
double readPresetNumber(const std::string& text, double fallback);

// Every unit's size in square feet with the preset's katha and bigha.
std::map<LucUnit, double> squareFeetPerUnit(const KathaPreset& preset);
// One unit's size in square feet.
double unitSquareFeet(LucUnit unit, const KathaPreset& preset);

struct LandUnitSettings {
    int precision = 4;  // 0 to 6
    bool bengali = true;
    std::string presetId = kStandardPresetId;

    bool operator==(const LandUnitSettings&) const = default;
    nlohmann::ordered_json toJson() const;
};

inline constexpr const char* kSingleMode = "single";
inline constexpr const char* kMixedMode = "mixed";

// One remembered conversion. createdAt is local time, as microseconds since the epoch.
struct ConversionHistoryEntry {
    std::string id;
    std::string label;
    double sqft = 0;
    std::string mode = kSingleMode;
    KathaPreset preset;
    std::int64_t createdAtMicros = 0;

    bool operator==(const ConversionHistoryEntry&) const = default;

    // Nothing unless `value` is an object; `nowMicros` stands in for a missing or unreadable
    // createdAt.
    static std::optional<ConversionHistoryEntry> fromJson(const nlohmann::ordered_json& value,
                                                          std::int64_t nowMicros);
    nlohmann::ordered_json toJson() const;
};

// How many saved presets and history entries the converter keeps.
inline constexpr std::size_t kMaxSavedPresets = 20;
inline constexpr std::size_t kMaxHistoryEntries = 20;

// The current local time as microseconds since the epoch.
std::int64_t currentEpochMicros();

// ISO 8601 local time without a zone: "2025-03-14T09:05:07.123", with three more digits when the
// microseconds are not zero.
std::string historyIsoText(std::int64_t epochMicros);
// Reads an ISO 8601 date-time ("2025-03-14", "2025-03-14T09:05", "…:07.123456", a trailing "Z"
// or "+06:00" for a zone; a space may stand for "T"). Without a zone the time is local.
std::optional<std::int64_t> readHistoryDateTime(const std::string& text);

// The text form of a stored JSON value: a text as it is, a number or flag as it prints, null as
// nothing.
std::optional<std::string> jsonValueText(const nlohmann::ordered_json& value);

}  // namespace quillmark
