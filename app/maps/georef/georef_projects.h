#pragma once
// The stored georeferencing projects: the folder "mouza-gmap-projects" in the app data folder,
// per project key + ".zip" (the collection ZIP), key + ".json" (its index: name, draft,
// modified) and key + ".previous" (the ZIP as it was before the last save). Every write replaces
// its file whole, so a failed save leaves the files of the save before it as they were. Keys are
// decimal digits only; a key with anything else never reaches a path.
// The calls here touch the disk and unpack ZIPs: run them in a background worker.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/future.h"
#include "maps/georef/georef_project_zip.h"
#include "storage/saved_projects/georef_project_source.h"

class QWidget;

namespace quillmark::georef {

// The folder's name is the saved-projects list's, which reads the same folder.
using quillmark::kGeorefProjectsFolderName;
inline constexpr const char* kInvalidProjectMessage = "Invalid project";
inline constexpr const char* kSaveCancelledMessage = "Save cancelled";
inline constexpr const char* kProjectUnreadableMessage = "প্রজেক্টটি পড়া যায়নি";
inline constexpr const char* kNotProjectZipMessage =
    "এটি সেভ করা প্রজেক্ট ZIP নয়। KMZ ফাইল Google Earth-এ খুলুন।";
inline constexpr const char* kNotProjectZipKey = "gmap-not-project";

// A save that stopped because the user gave the project no name.
class GeorefSaveCancelled : public std::runtime_error {
  public:
    GeorefSaveCancelled() : std::runtime_error(kSaveCancelledMessage) {}
};

// The project being edited: its key (microseconds since 1970 when it was started or imported,
// which also names its files), its name (empty until the first save) and its maps.
struct GeorefProject {
    std::string key;
    std::string name;
    std::vector<GeorefMapEntry> maps;
};

// One stored project as the project lists show it.
struct GeorefProjectListing {
    std::string key;
    std::string name;
    std::int64_t modified = 0;  // milliseconds since 1970
};

// Microseconds since 1970 now, as decimal digits: a new project key.
std::string newGeorefProjectKey();
std::int64_t georefClockMicros();

// Decimal digits only, at most 20 of them.
bool isValidGeorefProjectKey(std::string_view key);

// `appDataFolder` + "/mouza-gmap-projects", created with its parents when missing. Throws
// std::runtime_error when it cannot be made.
std::string georefProjectsFolder(const std::string& appDataFolder);

// Writes the project's files in `projectsFolder`: the current ZIP becomes key + ".previous"
// (only when it still reads as a project, so a damaged file never replaces a good copy), then
// key + ".zip", then the index with `modifiedMillis`. Throws GeorefProjectFormatError
// "Invalid project" for a bad key and std::system_error when a write fails; the file being
// written keeps its old content then.
void storeGeorefProject(const std::string& projectsFolder, const std::string& key,
                        const std::string& name, std::span<const std::uint8_t> zipBytes, bool draft,
                        std::int64_t modifiedMillis);

// The bytes of the project's readable ZIP: key + ".zip" when it reads as a project, else
// key + ".previous" when that does; the failure of the copy is passed on.
std::vector<std::uint8_t> loadGeorefProjectBytes(const std::string& projectsFolder,
                                                 const std::string& key);
// The maps of that same copy, each file read and decoded once.
std::vector<GeorefMapEntry> loadGeorefProjectMaps(const std::string& projectsFolder,
                                                  const std::string& key);

// Merges the screen's layer settings into a map's record and sets "name" and "sourceTiff".
// When any of "local", "geo", "color", "clear", "opacity" or "transparent" changed (compared as
// JSON text), the map's KMZ and overview are dropped and "bounds" is removed.
void recordLayerSettings(GeorefMapEntry& map, const nlohmann::ordered_json& layerSettings,
                         const std::string& mapName, bool sourceTiff);

// The name a first save proposes: the map's name without its last extension.
std::string proposedGeorefProjectName(const std::string& mapName);

// Sets "projectName" on every map.
void nameGeorefProjectMaps(GeorefProject& project);

// "MouzaGmap-" + key + ".zip".
std::string georefProjectDownloadName(const std::string& key);

// --- saving the open project ---------------------------------------------------------------------

// What a save needs of the world around it; tests put their own in.
struct GeorefProjectSaveHooks {
    // Asks for the project's name, pre-filled; none when the user cancels.
    std::function<framework::Future<std::optional<std::string>>(std::string proposed)> askName;
    // The app data folder; none when it is not known.
    std::function<framework::Future<std::optional<std::string>>()> appDataFolder;
    // Offers the ZIP to the user as a download (bytes, file name, MIME type).
    std::function<framework::Future<std::string>(std::vector<std::uint8_t>, std::string,
                                                 std::string)>
        offerDownload;
    // Lets the user pick a project ZIP and answers its bytes; none when the user cancels.
    std::function<framework::Future<std::optional<std::vector<std::uint8_t>>>()> pickProjectZip;
    // Asks whether to leave the map: "leave", "save" (a draft first) or none (stay).
    std::function<framework::Future<std::optional<std::string>>()> askLeave;
};

// The hooks of the running program: the name dialog over `context`, the app data folder and
// the export saver.
GeorefProjectSaveHooks appGeorefProjectSaveHooks(QWidget* context);

// The one-line dialog that asks for a project's name.
framework::Future<std::optional<std::string>> askProjectName(QWidget* context,
                                                             const std::string& proposed);

// The dialog "কাজ রেখে বের হবেন?": "থাকুন" answers none, "সেভ ছাড়া" "leave", "ড্রাফট সেভ" "save".
framework::Future<std::optional<std::string>> askLeaveMapView(QWidget* context);

// Saves the open project: commits `layerSettings` (with "draft") into map `mapIndex`, asks for a
// name when the project has none (failing with GeorefSaveCancelled on no or an empty answer),
// names every map, writes and stores the ZIP in a background worker, and offers it as
// "MouzaGmap-" + key + ".zip". `project` is updated on the UI thread as the save goes; the
// stored ZIP is a copy taken at the moment of writing.
framework::Future<void> saveGeorefProject(std::shared_ptr<GeorefProject> project,
                                          std::size_t mapIndex,
                                          nlohmann::ordered_json layerSettings, std::string mapName,
                                          bool sourceTiff, GeorefProjectSaveHooks hooks);

}  // namespace quillmark::georef
