#pragma once
// Where the Freeform divider keeps what outlives a workspace: the autosave entry of the open
// project, the index of saved projects (project_index.h) and small JSON entries such as the
// workspace settings ("quillmark_settings") and byte blobs such as the cached map-layer images.
// `FileProjectStore` keeps one file per key in the app data folder's "freeform" folder (blobs
// in its "maps" folder); `MemoryProjectStore` keeps everything in memory when that folder
// cannot be had.
//
// Documents enter the store only as drawing-only copies: scanned maps never reach the autosave
// or the index.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/common/json_field_reader.h"
#include "shell/common/store_file.h"

namespace quillmark::freeform {

inline constexpr const char* kAutosaveKey = "quillmark_autosave_v1";
inline constexpr const char* kSettingsKey = "quillmark_settings";

// The autosave entry read back.
struct AutosaveEntry {
    std::int64_t savedAt = 0;  // epoch ms; 0 when the stored value is not a number
    Json data;
};

class ProjectStore : public std::enable_shared_from_this<ProjectStore> {
  public:
    using Clock = std::function<std::int64_t()>;  // epoch milliseconds

    virtual ~ProjectStore();

    // The stored text of `key`, or none. A file that exists but cannot be read throws.
    virtual std::optional<std::string> readText(const std::string& key) = 0;
    // Stores `text` under `key` (whole, replacing what was there); a failed write fails the
    // future.
    virtual framework::Future<void> writeText(const std::string& key, const std::string& text) = 0;

    // The blob stored under `key`, or none. A file that exists but cannot be read throws.
    virtual std::optional<std::vector<std::uint8_t>> readBytes(const std::string& key) = 0;
    // Stores a copy of `bytes` under `key`, replacing the old blob in one step; a failed write
    // fails the future and leaves the old blob as it was.
    virtual framework::Future<void> writeBytes(const std::string& key,
                                               std::vector<std::uint8_t> bytes) = 0;
    // Removes the blob of `key` when there is one; a blob file that cannot be removed throws.
    virtual void deleteBytes(const std::string& key) = 0;

    // The entry of `key` read as JSON of `shape`. A damaged entry answers what can still be read
    // of it; the file kind moves the damaged file aside first and tells the user (see
    // store_file.h), the memory kind leaves the text as it is and refuses to write over it. A
    // file that exists but cannot be read throws.
    virtual StoreFileRead readStored(const std::string& key, StoreShape shape);
    // Before the entry of `key`, which read whole, is written again without a record of it that
    // did not read: the file kind puts a copy of it aside (see keepStoreFileAside); the memory
    // kind keeps nothing apart.
    virtual void keepStoredAside(const std::string& key) { (void)key; }

    // The JSON value stored under `key`; none when absent or empty; what can still be read of it
    // when damaged.
    std::optional<Json> readJson(const std::string& key);

    // Writes the autosave entry {"savedAt", "data"} of the drawing-only copy of `written` (a
    // written project document) and offers the document to the index. Without `force` a state
    // equal to the last one saved writes nothing and answers false. A failed write of the entry
    // fails the future (the caller flags the failed save); a failed index write does not.
    framework::Future<bool> saveAutosave(const Json& written, bool force, std::int64_t savedAtMs,
                                         const std::string& title);
    std::optional<AutosaveEntry> readAutosave();
    // Removes the autosave entry and forgets the last saved text.
    void clearAutosave();
    // Lets the next autosave of this exact text be skipped (a restored project is not written
    // again until it changes).
    void rememberRestoredText(const Json& written);

    const std::string& lastAutosaveText() const { return lastAutosaveText_; }
    const std::optional<std::string>& lastAutosaveTitle() const { return lastAutosaveTitle_; }
    std::int64_t lastAutosaveAt() const { return lastAutosaveAt_; }
    // When the index was last written by an automatic save (shared with the index operations).
    const std::shared_ptr<std::int64_t>& lastIndexWrite() const { return lastIndexWrite_; }

  protected:
    virtual void deleteAutosaveEntry() = 0;

  private:
    std::string lastAutosaveText_;
    std::optional<std::string> lastAutosaveTitle_;
    std::int64_t lastAutosaveAt_ = 0;
    std::shared_ptr<std::int64_t> lastIndexWrite_ = std::make_shared<std::int64_t>(0);
};

class MemoryProjectStore : public ProjectStore {
  public:
    MemoryProjectStore();

    std::optional<std::string> readText(const std::string& key) override;
    framework::Future<void> writeText(const std::string& key, const std::string& text) override;
    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& key) override;
    framework::Future<void> writeBytes(const std::string& key,
                                       std::vector<std::uint8_t> bytes) override;
    void deleteBytes(const std::string& key) override;

    Clock clock;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<std::uint8_t>> blobs;
    // When set, every write fails with this message (for callers that must survive failures).
    std::optional<std::string> failWrites;
    int autosaveWrites = 0;

  protected:
    void deleteAutosaveEntry() override;
};

class FileProjectStore : public ProjectStore {
  public:
    // `folder`: the Freeform work folder; created on the first write.
    explicit FileProjectStore(std::string folder);

    const std::string& folder() const { return folder_; }
    // The file that holds `key`: the escaped key + ".json" in the folder; every byte outside
    // A-Z, a-z, 0-9, ".", "_", "-" is written as %XX.
    std::string fileFor(const std::string& key) const;
    // The file that holds the blob of `key`: "maps/" + the escaped key + ".bin" in the folder.
    std::string blobFileFor(const std::string& key) const;

    std::optional<std::string> readText(const std::string& key) override;
    framework::Future<void> writeText(const std::string& key, const std::string& text) override;
    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& key) override;
    framework::Future<void> writeBytes(const std::string& key,
                                       std::vector<std::uint8_t> bytes) override;
    void deleteBytes(const std::string& key) override;
    StoreFileRead readStored(const std::string& key, StoreShape shape) override;
    void keepStoredAside(const std::string& key) override;

  protected:
    void deleteAutosaveEntry() override;

  private:
    std::string folder_;
};

// The store of the Freeform screen: on disk in "<app data>/freeform" when the app data folder
// answers, else in memory for this run.
framework::Future<std::shared_ptr<ProjectStore>> openProjectStore(
    framework::Future<std::string> appDataFolder);

// A key as it appears in a file name: every byte outside A-Z, a-z, 0-9, ".", "_", "-" becomes
// "%" and two upper-case hexadecimal digits.
std::string escapeStoreKey(const std::string& key);

// What the user is told a store key holds, in the message about a damaged file.
QString storeKeyLabel(const std::string& key);

// Parses stored text as JSON (keys in order); none for empty or invalid text.
std::optional<Json> parseStoredJson(const std::string& text);

}  // namespace quillmark::freeform
