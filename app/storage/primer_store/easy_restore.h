#pragma once
// What the easy measuring workspace brings back when it opens: its display settings file, its
// autosave folder (offered for restoring, never applied silently) and the maps another tool hands
// it (Map Splice, the Rescaler, a KMZ import).

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/map_folders/map_tool_records.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::primer_store {

// What an easy autosave folder holds: the record with "maps" reduced to the entries whose files
// exist, the bytes of those files, and the geo overlay's bytes.
struct EasyAutosaveSource {
    std::vector<std::uint8_t> bytes;
    std::string fileName;
    int page = 0;
};
struct EasyAutosaveSnapshot {
    nlohmann::ordered_json project;
    std::vector<EasyAutosaveSource> maps;
    std::optional<std::vector<std::uint8_t>> geoOverlay;
};

// The autosave folder of the tab `suffix` ("", "-tab2", "-gmap", ...); none without an app data
// folder.
framework::Future<std::optional<workfolders::ToolWorkFolder>> openEasyAutosaveFolder(
    std::string suffix);

// Reads the folder (see EasyAutosaveSnapshot). None for no "project.json", a record that is no
// object, any failure, or a record whose "expiresAt" lies before `nowMs` (the folder is then
// deleted). Map entries whose "file" is not a safe relative path inside the folder are dropped.
std::optional<EasyAutosaveSnapshot> readEasyWorkspaceAutosaveNow(const std::string& folder,
                                                                 std::int64_t nowMs);
framework::Future<std::optional<EasyAutosaveSnapshot>> readEasyWorkspaceAutosave(
    const workfolders::ToolWorkFolder& folder);

// The easy workspace's display settings as its settings file keeps them: the view settings JSON,
// the user's style presets and whether the drawing style was ever configured.
struct EasyMeasureSettings {
    nlohmann::ordered_json viewSettings = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json> userPresets;
    bool loaded = false;
};

// The process-wide draw-style-configured flag.
bool easyDrawStyleConfigured();
void setEasyDrawStyleConfigured(bool configured);

// "measure_easy/settings.json" under the app data folder.
std::string easySettingsFile(const std::string& appData);

// A style preset {name, strokeColor, labelColor}; none without a text name.
std::optional<nlohmann::ordered_json> stylePresetFromJson(const nlohmann::ordered_json& value);

// Applies the settings file's object to `settings` (and the flag). Nothing for a value that is
// no object.
void applyEasySettingsFile(EasyMeasureSettings& settings, const nlohmann::ordered_json& file);
// The settings file's object for `settings` and the flag.
nlohmann::ordered_json easySettingsFileJson(const EasyMeasureSettings& settings);

// The settings file at `path` as the load reads it, through the store helper: a damaged file is
// kept aside and the settings that still read are given, a file holding a value of another type
// is copied aside; none when it is absent or nothing of it reads.
std::optional<nlohmann::ordered_json> readEasySettingsFileAt(const std::string& path);
// Writes `settings` as the file at `path`.
framework::Future<void> writeEasySettingsFileAt(const std::string& path,
                                                const EasyMeasureSettings& settings);

// Reads and applies the file; never fails.
framework::Future<void> loadEasyMeasureSettings(EasyMeasureSettings& settings);
// Writes the file; never fails.
framework::Future<void> saveEasyMeasureSettings(const EasyMeasureSettings& settings);

// Opens a transferred map (name, bytes, 1-based page) as a map source; fails with the native text.
using EasyMapOpener = std::function<framework::Future<mapfolders::MapSourcePtr>(
    const std::string& name, const std::vector<std::uint8_t>& bytes, int page)>;

// What a map transfer gives the workspace: its layers, the document to load (a copy of the
// transfer with "inchPerMile" and "dpi" from the Rescaler's reference map), whether the automatic
// label size is to follow the new scale, and the message to show.
struct TransferredMaps {
    std::vector<mapfolders::MapImageLayer> layers;
    nlohmann::ordered_json document;
    bool adaptLabelSize = false;
    std::string message;
};

// Reads a transfer, opening its visible layers one after another. None when nothing came: no
// layer and no "kmzTransfer", or a step failed (the sources opened so far are closed then).
framework::Future<std::optional<TransferredMaps>> readTransferredMapLayers(
    nlohmann::ordered_json transfer, EasyMapOpener open);

// Closes the map sources of the layers.
void closeMapLayers(const std::vector<mapfolders::MapImageLayer>& layers);

// (r + 180) mod 360 normalised into -180 (included) to 180 (excluded).
double normalizedRotation(double degrees);

}  // namespace quillmark::primer_store
