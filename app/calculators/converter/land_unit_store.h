#pragma once
// The converter's three files in the app's private data folder ("land-unit-settings.json",
// "land-unit-presets.json", "land-unit-history.json"), and how their stored values are applied
// to the converter.
//
// Reads and writes are asynchronous and never fail: a missing, unreadable or malformed file reads
// as nothing, a failed write is swallowed. A file is always replaced whole, through a temporary
// file beside it, so a write that breaks off (a full disk, a crash) leaves the old content.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "calculators/converter/land_units.h"
#include "framework/future.h"
#include "shell/seams/app_folders.h"

namespace quillmark {

enum class LandUnitFileKind { settings, presets, history };

// "settings", "presets" or "history".
std::string landUnitFileKindName(LandUnitFileKind kind);
// The folder path, "/land-unit-", the kind and ".json".
std::string landUnitFilePath(const std::string& folder, LandUnitFileKind kind);

// The decoded JSON of the file, or nothing.
framework::Future<std::optional<nlohmann::ordered_json>> loadLandUnitFile(
    const FolderResolver& folder, LandUnitFileKind kind);
// Writes the value's JSON as the whole file; completes when the write has ended, never fails.
framework::Future<void> saveLandUnitFile(const FolderResolver& folder, LandUnitFileKind kind,
                                         const nlohmann::ordered_json& value);

// The JSON text the converter writes (reals in their shortest form, 720 as 720.0).
std::string landUnitFileText(const nlohmann::ordered_json& value);

// What the converter keeps on this computer.
struct ConverterData {
    LandUnitSettings settings;
    std::vector<KathaPreset> presets;
    std::vector<ConversionHistoryEntry> history;

    bool operator==(const ConverterData&) const = default;
};

// The three files as read (nothing for a missing or unreadable one).
struct ConverterFiles {
    std::optional<nlohmann::ordered_json> settings;
    std::optional<nlohmann::ordered_json> presets;
    std::optional<nlohmann::ordered_json> history;
};

// Reads "settings", then "presets", then "history", each after the one before.
framework::Future<ConverterFiles> readConverterFiles(const FolderResolver& folder);

// `current` with the stored values applied: the settings when the settings file holds an object
// (precision a truncated JSON number clamped to 0..6, else 4; bengali off only for a JSON false;
// presetId the stored text, "bd-standard" when missing), the first 20 preset objects when the
// presets file holds an array, the first 20 readable history entries when the history file holds
// an array. A presetId that is neither the standard one, "custom" nor a loaded preset's id falls
// back to "bd-standard". `nowMicros` stands in for unreadable creation times.
ConverterData applyConverterFiles(ConverterData current, const ConverterFiles& files,
                                  std::int64_t nowMicros);

// The lists as the files hold them.
nlohmann::ordered_json presetsJson(const std::vector<KathaPreset>& presets);
nlohmann::ordered_json historyJson(const std::vector<ConversionHistoryEntry>& history);

}  // namespace quillmark
