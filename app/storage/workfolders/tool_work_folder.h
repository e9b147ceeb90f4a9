#pragma once
// The tools' work folders inside the app data folder, where each tool keeps its unfinished work
// by itself, and the folder shape the map tools share: a record ("project.json") beside the map
// sources it names ("sources/...").
//
// Paths: a tool folder is the app data path and the folder names joined by "/"; a file inside is
// the folder, "/" and its relative path. Records store relative paths with "/"; a "\" written by
// another system is read as "/" too.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::workfolders {

// Folder names of the tools (and their autosave sub-folder).
inline constexpr const char* kFreeformFolder = "freeform";
inline constexpr const char* kMeasureEasyFolder = "measure_easy";
inline constexpr const char* kMapSpliceFolder = "mapsplice";
inline constexpr const char* kRescalerFolder = "rescaler";
inline constexpr const char* kMapScrubberFolder = "mapscrubber";
inline constexpr const char* kLandMeasurementFolder = "landmeasurement";
inline constexpr const char* kTetrawiseFolder = "tetrawise";
inline constexpr const char* kHandSketchFolder = "hand_sketch";
inline constexpr const char* kPrintDeskFolder = "print_desk";
inline constexpr const char* kKhotianFolder = "khotian";
inline constexpr const char* kAutosaveSubfolder = "autosave";

// The folder of a tool: `appData` and `names` joined by "/".
std::string toolFolderPath(const std::string& appData, const std::vector<std::string>& names);
// A file inside `folder` at `relativePath` (either separator).
std::string folderFile(const std::string& folder, const std::string& relativePath);
// A single file of the app data folder.
std::string appDataFile(const std::string& appData, const std::string& name);

// The bytes of one map source. Sources are compared by object, never by content: a source is
// written again only when the tool hands a different object (or the file went missing).
using SourceBytes = std::shared_ptr<const std::vector<unsigned char>>;

struct SourceFile {
    SourceBytes bytes;
    // Where the record names the copy (from ToolWorkFolder::copyPathFor).
    std::string relativePath;
    // The name asked of copyPathFor ("sources/map<key>.<ext>"); empty: relativePath.
    std::string wantedPath = {};
};

class ToolWorkFolder {
  public:
    explicit ToolWorkFolder(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    std::string projectFile() const { return fileAt("project.json"); }
    std::string fileAt(const std::string& relativePath) const {
        return folderFile(folder_, relativePath);
    }

    // Where the next record names the copy of `bytes` kept for `key`. The same source object
    // wanted under the same name keeps the file it was last written to. Any other source gets a
    // file that neither the folder nor the record on disk holds yet: `wanted`
    // ("sources/map<key>.<ext>") when it is free, else that name with "-1", "-2", ... before the
    // extension. A copy that changed is therefore never written over a file the record on disk
    // names: a save cut short anywhere leaves that record with its own files.
    std::string copyPathFor(const std::string& key, const SourceBytes& bytes,
                            const std::string& wanted);

    // Writes the sources that changed since the last save (by object, or missing on disk) under
    // the names of `sources` (taken from copyPathFor), then the record in one atomic step; only
    // once the record is in place are the files of "sources/" that it no longer names deleted
    // (never a ".tmp"). A failure leaves the previous record and its sources as they were.
    framework::Future<void> saveRecord(std::string recordText,
                                       std::map<std::string, SourceFile> sources);

    // The source last written for each key.
    const std::map<std::string, SourceBytes>& sourceCache() const { return copies_->bytes; }
    SourceBytes lastGeoOverlay;

    // What the folder knows of its copies; shared with the saves under way, which may finish
    // after the tool closed.
    struct Copies {
        std::map<std::string, SourceBytes> bytes;   // the source last written, by key
        std::map<std::string, std::string> paths;   // the file it went to
        std::map<std::string, std::string> wanted;  // the name it was wanted under
        // The copies that the record on disk names; read from it on first use.
        std::optional<std::set<std::string>> recorded;
    };

  private:
    const std::set<std::string>& recordedCopies();

    std::string folder_;
    std::shared_ptr<Copies> copies_ = std::make_shared<Copies>();
};

// Reads a record written by a tool: the JSON object in `path`, keys in file order, or nothing for
// a missing file, a file that does not decode or a value that is not an object.
std::optional<nlohmann::ordered_json> readRecordObject(const std::string& path);

}  // namespace quillmark::workfolders
