#pragma once
// The mouza maps kept on this computer: the app-wide list (read once per run from
// "/mouza-saved.json" in the app data folder) and the removal of an entry with its file in the
// folder "/mouza-maps".

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/seams/app_folders.h"

namespace quillmark {

struct SavedMouzaMap {
    std::string token;
    std::string name;
    std::string previewUrl;
    std::string mimeType;
    // The stored file's name inside the saved-maps folder.
    std::string filename;
    std::int64_t size = 0;
    // Milliseconds since the Unix epoch (UTC).
    std::int64_t savedAt = 0;

    bool operator==(const SavedMouzaMap&) const = default;
};

// The list file's text, keys in the record's order.
std::string savedMapsJson(const std::vector<SavedMouzaMap>& list);
// The list file read: none when it is not a JSON list or any entry cannot be read (a text or
// number of another JSON type); missing or null values read as empty or 0, numbers truncated.
std::optional<std::vector<SavedMouzaMap>> readSavedMapList(const std::string& jsonText);

// Whether `filename` names a file directly inside the saved-maps folder: not empty, not "." or
// "..", and without separators. A list file edited by hand must never make a removal reach
// outside that folder.
bool isPlainSavedFileName(const std::string& filename);

// The entries of a list as the store reads it: every entry that reads, each on its own; an entry
// of the wrong form (not an object, a text or number of another JSON type) is passed over and
// counted in `skipped`, as is a value that is not a list.
struct SavedMapsRead {
    std::vector<SavedMouzaMap> maps;
    bool skipped = false;
};
SavedMapsRead readSavedMapEntries(const nlohmann::ordered_json& list);

struct ArchiveMapFile;

// The map type a file name says by its ending ("application/octet-stream" when none is known).
std::string mimeTypeForName(const std::string& name);
// The name's part after its last full stop in upper case; "" without one, when the full stop is
// the first character or the name ends with it.
std::string archiveFileExtension(const std::string& name);

class MouzaSavedMaps {
  public:
    explicit MouzaSavedMaps(FolderResolver appDataFolder);

    framework::ValueNotifier<std::vector<SavedMouzaMap>>& list() { return list_; }

    // Once per run (the flag is set before the first attempt): fills the list from the file,
    // dropping entries whose stored file is gone and rewriting the file then. Never fails; later
    // calls share the first load.
    framework::Future<void> loadSavedMaps();

    std::optional<SavedMouzaMap> findSavedMap(const std::string& token) const;
    // Removes every entry of the token; when the list changed, publishes it and rewrites the
    // file.
    framework::Future<void> forgetSavedMap(const std::string& token);
    // The saved-maps folder, created with its parents when missing; none when unknown.
    framework::Future<std::optional<std::string>> savedMapsFolder();

    // Forgets the entry of the token and deletes its stored file when it exists. Never fails.
    framework::Future<void> removeSavedMap(const std::string& token);

    // The stored bytes of the map; none without an entry, and an entry whose file has gone is
    // forgotten. Never fails.
    framework::Future<std::optional<std::vector<std::uint8_t>>> readOfflineCopy(
        const std::string& token);
    // Stores the bytes as the map's offline copy and puts its entry first (one entry per token).
    // Nothing for an empty token; failures leave things as they were. Never fails.
    framework::Future<void> saveOfflineCopy(const ArchiveMapFile& map,
                                            std::vector<std::uint8_t> bytes);

  private:
    framework::Future<std::optional<std::string>> appFolder();

    FolderResolver appDataFolder_;
    framework::ValueNotifier<std::vector<SavedMouzaMap>> list_;
    std::optional<framework::Future<void>> load_;
};

// The app-wide saved maps, in the app data folder of the seams.
MouzaSavedMaps& mouzaSavedMaps();

}  // namespace quillmark
