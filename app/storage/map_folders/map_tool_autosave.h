#pragma once
// The autosave folders of the easy measuring workspace, Map Splice and the Rescaler: a
// "project.json" beside byte-for-byte copies of every map file it names ("sources/map<key>.<ext>"),
// so that the work reopens even when the user's own files have moved or gone.
//
// Each save writes the sources that changed under names no record on disk uses yet, then the
// record; only once the record is safely in place are the copies it no longer names deleted. A
// save cut short at any point (a failure or the program killed) leaves the previous record with
// all its copies as they were. Records saved with the plain names of earlier versions read the
// same way: the record names its files.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "storage/map_folders/map_tool_records.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::mapfolders {

using workfolders::SourceBytes;
using workfolders::ToolWorkFolder;

// How long an easy workspace record is offered for restoring: 10 days.
inline constexpr std::int64_t kEasyAutosaveLifetimeMs = 864'000'000;
// The cache key of the easy workspace's geo overlay copy (map keys are positions, all digits).
inline constexpr const char* kGeoOverlayKey = "geo-overlay";
inline constexpr const char* kGeoOverlayFile = "sources/geo-overlay.kmz";

// A record ready to write, with the copies it names keyed by map position or sheet id.
struct MapToolRecord {
    nlohmann::ordered_json record;
    std::map<std::string, workfolders::SourceFile> sources;
};

// Names the copy of a source for the record: (key, source bytes, wanted name) -> the name used.
// The writers below ask the folder (ToolWorkFolder::copyPathFor); without one the wanted name
// "sources/map<key>.<ext>" is used as it stands.
using CopyNamer = std::function<std::string(const std::string& key, const SourceBytes& bytes,
                                            const std::string& wanted)>;

// The easy workspace's record: the document, then "savedAt", "expiresAt", "maps" and, with a KMZ
// geo overlay, "geoOverlayFile".
MapToolRecord buildEasyWorkspaceRecord(const EasyStoredWorkspace& model, std::int64_t savedAtMs,
                                       const CopyNamer& name = {});
// A Map Splice or Rescaler record: the project document with "file" added to the "source" object
// of every map whose sheet has a file.
MapToolRecord buildSheetToolRecord(const SheetToolProject& project, const CopyNamer& name = {});

// Milliseconds since 1970-01-01 UTC, now.
std::int64_t currentTimeMs();

// The easy workspace folder under the app data folder: "measure_easy/autosave" + `suffix`.
std::string easyAutosaveFolder(const std::string& appData, const std::string& suffix);
// The suffix of an easy workspace tab: "" for the first tab, "-tab<n>" for later ones, both after
// "-gmap" in the Google-map mode.
std::string easyAutosaveSuffix(int tabIndex, bool googleMapMode);

// Complete when "project.json" is written; fail with the error of the step that failed.
framework::Future<void> writeEasyWorkspaceAutosave(ToolWorkFolder& folder,
                                                   const EasyStoredWorkspace& model,
                                                   std::int64_t savedAtMs = currentTimeMs());
framework::Future<void> writeSpliceAutosave(ToolWorkFolder& folder, const SpliceProject& project);
framework::Future<void> writeRescalerAutosave(ToolWorkFolder& folder, const SheetProject& project);

// What a Map Splice or Rescaler folder holds, for the tool's restore offer.
struct ToolProjectSummary {
    int mapCount = 0;  // maps with a source object
    std::chrono::system_clock::time_point modified;
};

// The summary of the folder's "project.json"; none when it is missing, unreadable, not a JSON
// object, has a "maps" or "annotations" that is not a list, or holds neither maps with a source
// nor annotations. Never fails.
framework::Future<std::optional<ToolProjectSummary>> readToolProjectSummary(
    const std::string& folder);

}  // namespace quillmark::mapfolders
