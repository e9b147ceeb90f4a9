/*
 * Stores project texts and map bytes under keys, in memory or in files, and builds the autosave on
 * top of that. The shared base methods parse entries and keep the last autosaved text, while the
 * two kinds supply the raw reading, writing and deleting. An autosave first writes its own entry,
 * then remembers what it wrote, and last passes a drawing-only copy to the project index. Opening
 * picks the file kind when a data folder is known and falls back to memory otherwise.
 */
#include "freeform/store/project_store.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "freeform/document/project_document.h"
#include "freeform/document/project_file.h"
#include "freeform/store/project_index.h"
#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/seams/atomic_file.h"

namespace quillmark::freeform {

namespace {

std::int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Delivers the error inside the future, where a caller's catchError can reach it, instead of
// throwing from the call.
framework::Future<void> failedWrite(const std::string& what) {
    return framework::Future<void>::failed(std::make_exception_ptr(std::runtime_error(what)));
}

}  // namespace

ProjectStore::~ProjectStore() = default;

std::optional<Json> parseStoredJson(const std::string& text) {
    // An empty text counts as no entry and is not handed to the parser.
    if (text.empty()) return std::nullopt;
    return readJsonText(text);
}

// The name for a stored file in the user's language, passed along when a file is read or kept
// aside. Keys without a case of their own get the general wording.
QString storeKeyLabel(const std::string& key) {
    if (key == kProjectIndexKey) return QStringLiteral("ফ্রিফর্মের সংরক্ষিত প্রকল্পের তালিকা");
    if (key == kAutosaveKey) return QStringLiteral("ফ্রিফর্মের স্বয়ংক্রিয়ভাবে সংরক্ষিত কাজ");
    if (key == kSettingsKey) return QStringLiteral("ফ্রিফর্মের সেটিংস");
    return QStringLiteral("ফ্রিফর্মের একটি সংরক্ষিত ফাইল");
}

StoreFileRead ProjectStore::readStored(const std::string& key, StoreShape shape) {
    const std::optional<std::string> text = readText(key);
    // An absent entry and an empty one both give the default result, which holds no value. The
    // file kind overrides this method to read through its own file routine.
    if (!text || text->empty()) return {};
    return readStoreText(*text, shape);
}

std::optional<Json> ProjectStore::readJson(const std::string& key) {
    StoreFileRead read = readStored(key, StoreShape::any);
    // Throws so that a caller cannot mistake an entry that exists but cannot be read for one that
    // was never written.
    if (read.state == StoreFileRead::State::unreadable) {
        throw std::runtime_error("could not read the entry " + key);
    }
    return std::move(read.value);
}

framework::Future<bool> ProjectStore::saveAutosave(const Json& written, bool force,
                                                   std::int64_t savedAtMs,
                                                   const std::string& title) {
    // Two different reductions of one document: this copy goes to the index, while the autosave
    // entry has its own form.
    Json copy = drawingOnlyCopy(written);
    std::string text = encodeJsonText(autosaveCopy(written));
    // The comparison leaves out the time, so an unchanged document causes no write however much
    // time has passed. The index is not refreshed in that case either; `force` goes past both this
    // test and the index throttle.
    if (!force && text == lastAutosaveText_) return framework::readyFuture(false);
    // Joined as text so the stored document keeps exactly the bytes it was compared by.
    const std::string entry =
        "{\"savedAt\":" + std::to_string(savedAtMs) + ",\"data\":" + text + "}";
    // Keeps the store alive until the chain has finished. The store must already be owned by a
    // shared_ptr, or this call throws.
    std::shared_ptr<ProjectStore> self = shared_from_this();
    return writeText(kAutosaveKey, entry)
        .then([self, text = std::move(text), copy = std::move(copy), force, savedAtMs, title] {
            // Set only after the write went through. After a failure the old text remains, so the
            // next save of the same document is not skipped as unchanged.
            self->lastAutosaveText_ = text;
            self->lastAutosaveAt_ = savedAtMs;
            self->lastAutosaveTitle_ = title;
            // The index is a convenience: its own failure does not fail the autosave.
            return updateProjectIndex(self, self->lastIndexWrite_, copy, force, savedAtMs, title)
                .catchError([](std::exception_ptr) { return false; })
                .then([](bool) { return true; });
        });
}

std::optional<AutosaveEntry> ProjectStore::readAutosave() {
    const std::optional<Json> value = readJson(kAutosaveKey);
    if (!value || !value->is_object()) return std::nullopt;
    const auto data = value->find("data");
    // Without an object under "data" there is nothing to restore, and the entry counts as absent.
    // A missing or unusable time is tolerated and leaves the field at its default.
    if (data == value->end() || !data->is_object()) return std::nullopt;
    AutosaveEntry entry;
    entry.data = *data;
    const auto savedAt = value->find("savedAt");
    if (savedAt != value->end() && savedAt->is_number()) {
        if (savedAt->is_number_integer()) {
            entry.savedAt = savedAt->get<std::int64_t>();
        } else if (std::isfinite(savedAt->get<double>())) {
            entry.savedAt = static_cast<std::int64_t>(std::trunc(savedAt->get<double>()));
        }
    }
    return entry;
}

void ProjectStore::clearAutosave() {
    deleteAutosaveEntry();
    // The remembered text has to go along with the entry. If it stayed, an unforced save of the
    // same drawing would be taken as unchanged and the deleted autosave would not be written
    // again.
    lastAutosaveText_.clear();
    lastAutosaveTitle_.reset();
    lastAutosaveAt_ = 0;
}

void ProjectStore::rememberRestoredText(const Json& written) {
    // Makes a restored document count as already saved, so that the first unforced autosave writes
    // nothing until something changes. It must use the same reduction and encoding as
    // saveAutosave, or the texts would never match.
    lastAutosaveText_ = encodeJsonText(autosaveCopy(written));
}

// ---- memory kind --------------------------------------------------------------------------

MemoryProjectStore::MemoryProjectStore() : clock(&systemNowMs) {}

std::optional<std::string> MemoryProjectStore::readText(const std::string& key) {
    const auto found = texts.find(key);
    if (found == texts.end()) return std::nullopt;
    return found->second;
}

framework::Future<void> MemoryProjectStore::writeText(const std::string& key,
                                                      const std::string& text) {
    // When a failure text is set, the write fails with it before the map or the counter changes,
    // so the earlier entry survives as it would after a failed file write.
    if (failWrites) return failedWrite(*failWrites);
    texts[key] = text;
    if (key == kAutosaveKey) ++autosaveWrites;
    return framework::readyFuture();
}

std::optional<std::vector<std::uint8_t>> MemoryProjectStore::readBytes(const std::string& key) {
    const auto found = blobs.find(key);
    if (found == blobs.end()) return std::nullopt;
    return found->second;
}

framework::Future<void> MemoryProjectStore::writeBytes(const std::string& key,
                                                       std::vector<std::uint8_t> bytes) {
    if (failWrites) return failedWrite(*failWrites);
    blobs[key] = std::move(bytes);
    return framework::readyFuture();
}

void MemoryProjectStore::deleteBytes(const std::string& key) {
    blobs.erase(key);
}

void MemoryProjectStore::deleteAutosaveEntry() {
    texts.erase(kAutosaveKey);
}

// ---- file kind ----------------------------------------------------------------------------

FileProjectStore::FileProjectStore(std::string folder) : folder_(std::move(folder)) {}

std::string escapeStoreKey(const std::string& key) {
    std::string name;
    // The bytes are taken as unsigned so that those above 127 give two hex digits. "a/b" becomes
    // "a%2Fb", and a Bengali letter becomes three such groups, one for each UTF-8 byte. "%" is
    // itself escaped, to "%25", so two different keys cannot share a file name.
    for (const unsigned char c : key) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (plain) {
            name += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            name += escaped;
        }
    }
    return name;
}

std::string FileProjectStore::fileFor(const std::string& key) const {
    return folder_ + "/" + escapeStoreKey(key) + ".json";
}

std::string FileProjectStore::blobFileFor(const std::string& key) const {
    // Blobs have a folder and an ending of their own, so a text and a blob under the same key do
    // not collide.
    return folder_ + "/maps/" + escapeStoreKey(key) + ".bin";
}

std::optional<std::vector<std::uint8_t>> FileProjectStore::readBytes(const std::string& key) {
    const std::string path = blobFileFor(key);
    // A write of this file may still be queued; reading ahead of it would return the older bytes.
    waitForQueuedWritesOf(path);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("could not read " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("could not read " + path);
    return bytes;
}

framework::Future<void> FileProjectStore::writeBytes(const std::string& key,
                                                     std::vector<std::uint8_t> bytes) {
    const std::string path = blobFileFor(key);
    // Through the per-target write queue: a temporary file beside the blob, flushed, then
    // renamed over it, so a reader never sees half an image. Missing folders are created. A
    // failure carries the file-system error of the step that failed.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    try {
        writeFileNow(path, view);
    } catch (...) {
        return framework::Future<void>::failed(std::current_exception());
    }
    return framework::readyFuture();
}

void FileProjectStore::deleteBytes(const std::string& key) {
    const std::string path = blobFileFor(key);
    std::error_code error;
    // Deleting what is not there counts as done. The same holds if the file disappears before the
    // removal, where remove answers false without an error; only a real error throws.
    if (!std::filesystem::exists(path, error)) return;
    if (!std::filesystem::remove(path, error) && error) {
        throw std::system_error(error, "could not delete " + path);
    }
}

StoreFileRead FileProjectStore::readStored(const std::string& key, StoreShape shape) {
    const std::string path = fileFor(key);
    return readStoreFile(path, shape, storeKeyLabel(key), [](std::string bytes) {
        // A damaged byte in a stored entry costs that character, not the whole entry.
        return sanitiseUtf8(bytes);
    });
}

void FileProjectStore::keepStoredAside(const std::string& key) {
    keepStoreFileAside(fileFor(key), storeKeyLabel(key));
}

std::optional<std::string> FileProjectStore::readText(const std::string& key) {
    const std::string path = fileFor(key);
    waitForQueuedWritesOf(path);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("could not read " + path);
    // A damaged byte in a stored entry costs that character, not the whole entry.
    return sanitiseUtf8(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

framework::Future<void> FileProjectStore::writeText(const std::string& key,
                                                    const std::string& text) {
    const std::string path = fileFor(key);
    std::error_code error;
    // The error is not examined here: if the folder could not be made, the write below fails and
    // reports it.
    std::filesystem::create_directories(folder_, error);
    if (!writeFileAtomically(path, text)) return failedWrite("could not write " + path);
    return framework::readyFuture();
}

void FileProjectStore::deleteAutosaveEntry() {
    std::error_code error;
    std::filesystem::remove(fileFor(kAutosaveKey), error);
}

framework::Future<std::shared_ptr<ProjectStore>> openProjectStore(
    framework::Future<std::string> appDataFolder) {
    return appDataFolder
        .then([](const std::string& folder) -> std::shared_ptr<ProjectStore> {
            // An unknown folder, or a failed lookup below, still yields a working store, but what
            // it holds lasts only as long as the store object.
            if (folder.empty()) return std::make_shared<MemoryProjectStore>();
            return std::make_shared<FileProjectStore>(folder + "/freeform");
        })
        .catchError([](std::exception_ptr) -> std::shared_ptr<ProjectStore> {
            return std::make_shared<MemoryProjectStore>();
        });
}

}  // namespace quillmark::freeform
