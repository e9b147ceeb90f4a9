#pragma once
// Reading a Map Splice or Rescaler autosave folder back when the user accepts the restore offer:
// the project document with the bytes of every copied map file. Turning the document into the
// tool's project is the tool's own reader; this gives it the folder's content.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/map_folders/map_tool_records.h"

namespace quillmark::mapfolders {

struct RestoredSheetFolder {
    // "project.json" as written, key order kept.
    nlohmann::ordered_json document;
    // The copied file of each map entry whose "source" names one that is on disk, by sheet id.
    std::map<std::int64_t, SheetSourceFile> sources;
    // One line per map whose copy is missing: its name, then
    // ": মূল ফাইল পাওয়া যায়নি, আবার আপলোড করুন।".
    std::vector<std::string> missing;
};

// A file's whole text; none when it cannot be read.
std::optional<std::string> readSheetRecordText(const std::string& path);

struct SheetRestoreTiming {
    std::chrono::milliseconds pause{100};
    // Waits for a record that is still being written (only its ".tmp" exists).
    int waitsForRecord = 20;
    // Reads of the record: a file-system failure is tried again after the pause, and the
    // eleventh failure in a row gives up.
    int readAttempts = 11;
    // Reads the record's text; none on a file-system failure.
    std::function<std::optional<std::string>(const std::string& path)> readRecord =
        readSheetRecordText;
};

// None when the folder holds no "project.json" (after waiting for one that is being written) or
// the record is no JSON object. Never fails.
framework::Future<std::optional<RestoredSheetFolder>> readSheetToolFolder(
    const std::string& folder, SheetRestoreTiming timing = {});

// The media type of a copy by its extension (the reverse of `mediaTypeExtension`).
std::string mediaTypeOfCopy(const std::string& relativePath);

inline constexpr const char* kMissingCopySuffix = ": মূল ফাইল পাওয়া যায়নি, আবার আপলোড করুন।";

}  // namespace quillmark::mapfolders
