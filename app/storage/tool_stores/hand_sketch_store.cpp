/*
 * Keeps hand sketches as files under one tool folder: the autosave, a JSON file per project, the
 * underlay photos and the dimension defaults. Each operation first resolves that folder through
 * folder(), which asks for the app data folder and caches the answer in state that copies of the
 * store share. A sketch is stamped and encoded before the first wait, then written by replacing
 * its file. Saving a project also enforces the project limit, and when that deletes something, the
 * photos that no record names any more go too. A photo has to be on disk before the record naming
 * it, and a clean-up must not run between those two writes.
 */
#include "storage/tool_stores/hand_sketch_store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <system_error>

#include "framework/background.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "storage/files/file_writes.h"
#include "storage/files/storage_folders.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The limit saveProject passes to listProjects, because it has to see the entries beyond
// kProjectLimit.
constexpr std::size_t kListAll = 1048576;

// The size test comes first because the subtraction is unsigned: for ".tmp" and ".json", 4 - 5
// would wrap to a huge position and compare would throw. For "a.json" it compares from position 6
// - 5 = 1.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A file that exists but cannot be read is an error; a missing one is none.
struct UnreadableFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::optional<std::string> readFileText(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // An error here means the file's presence could not be determined, which must not pass for
        // a missing file: pruneImagesIn would then miss the photo it names.
        if (ec) throw UnreadableFile(path.string());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UnreadableFile(path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw UnreadableFile(path.string());
    return text;
}

std::optional<Json> decodeObject(const std::string& text) {
    // A text that does not parse comes back as a discarded value instead of an exception, so
    // callers see damaged text and a non-object alike as none.
    Json value = parseJsonLimited<Json>(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The ".json" files directly in `folder`; none when the folder does not exist. Fails when the
// folder cannot be listed.
std::vector<fs::path> jsonFilesOf(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        // A missing folder may be reported through the error code as well, so that one code is let
        // through as an empty result.
        if (ec && ec != std::errc::no_such_file_or_directory) throw fs::filesystem_error("", ec);
        return files;
    }
    fs::directory_iterator it(folder, ec);
    if (ec) throw fs::filesystem_error("cannot list", folder, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) throw fs::filesystem_error("cannot list", folder, ec);
        const std::string name = it->path().filename().string();
        if (endsWith(name, ".json") && it->is_regular_file(ec)) files.push_back(it->path());
    }
    // A failed increment moves the iterator to its end, so the loop stops as if the folder were
    // finished. Without this check a partial list would count as complete, and pruneImagesIn could
    // delete photos that the unlisted projects name.
    if (ec) throw fs::filesystem_error("cannot list", folder, ec);
    return files;
}

std::vector<HandSketchProjectEntry> listProjectsIn(const std::string& folder, std::size_t limit,
                                                   SystemTime now) {
    std::vector<HandSketchProjectEntry> entries;
    // No folder is no projects; a folder that is there but cannot be walked fails the listing,
    // so that the list is not shown empty while projects may be there.
    const std::vector<fs::path> files = jsonFilesOf(fs::path(folder) / "projects");
    for (const fs::path& file : files) {
        try {
            auto text = readFileText(file);
            if (!text) continue;
            auto value = decodeObject(*text);
            if (!value) continue;
            // A file without "plots" is still listed; one whose "plots" is something other than an
            // array is left out.
            if (value->contains("plots") && !value->at("plots").is_array()) continue;
            const SketchProjectHeader header = SketchProjectHeader::fromJson(
                value->contains("project") ? value->at("project") : Json(), now);
            // The file's real name is kept beside the key, so that the limit in saveProject
            // deletes exactly the file that was listed.
            entries.push_back(
                {header.key, header.title, header.updatedAt, file.filename().string()});
        } catch (...) {
            // an unreadable project stays out of the list, and so is never deleted by the limit
        }
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Newest first, so that cutting the end drops the oldest. Equal times fall back to the
        // file name, which keeps the order, and so the choice of what is cut, the same from one
        // listing to the next.
        if (a.updatedAt != b.updatedAt) return a.updatedAt > b.updatedAt;
        return a.fileName < b.fileName;
    });
    if (entries.size() > limit) entries.resize(limit);
    return entries;
}

// The safe file id of the underlay photo a sketch file names, added to `kept`. A file that does
// not decode or has no underlay adds nothing; a file that exists but cannot be read fails.
void keepUnderlayOf(const fs::path& file, std::set<std::string>& kept) {
    auto text = readFileText(file);
    if (!text) return;
    auto value = decodeObject(*text);
    if (!value) return;
    const auto underlay = value->find("underlay");
    if (underlay == value->end() || !underlay->is_object()) return;
    const auto name = underlay->find("file");
    if (name == underlay->end() || !name->is_string() || name->get<std::string>().empty()) return;
    // writeImage stores a photo under safeFileId of its name, so the same mapping is needed here
    // for the comparison with the names on disk.
    kept.insert(safeFileId(name->get<std::string>()));
}

// Removes the photos that neither the autosave nor a project names. With photos p1, p2 and p3 on
// disk, p1 kept for the autosave and p2 for a project, only p3 goes.
void pruneImagesIn(const std::string& folder) {
    const fs::path images = fs::path(folder) / "images";
    std::error_code ec;
    if (!fs::is_directory(images, ec)) return;
    // Everything that may name a photo is read first; any doubt stops the clean-up.
    std::set<std::string> kept;
    keepUnderlayOf(fs::path(folder) / "autosave.json", kept);
    for (const fs::path& file : jsonFilesOf(fs::path(folder) / "projects"))
        keepUnderlayOf(file, kept);
    // Collected first and removed after the walk, so the folder does not change under its
    // iterator.
    std::vector<fs::path> doomed;
    fs::directory_iterator it(images, ec);
    if (ec) throw fs::filesystem_error("cannot list", images, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) throw fs::filesystem_error("cannot list", images, ec);
        const std::string name = it->path().filename().string();
        if (endsWith(name, ".tmp") || kept.count(name)) continue;
        if (it->is_regular_file(ec)) doomed.push_back(it->path());
    }
    // A photo that cannot be removed is passed over; it stays unnamed, so a later clean-up tries
    // it again.
    for (const fs::path& file : doomed) fs::remove(file, ec);
}

}  // namespace

// Held through a shared pointer, so a copy of the store captured by a pending step uses the same
// cached folder and keeps it alive after the original store is gone.
struct HandSketchStore::State {
    FolderResolver appData;
    Clock clock;
    std::optional<std::string> folder;
};

HandSketchStore::HandSketchStore(FolderResolver appData, Clock clock)
    : state_(std::make_shared<State>()) {
    // An empty resolver or clock selects the default one.
    state_->appData = appData ? std::move(appData) : storage::appDataFolderResolver();
    state_->clock = clock ? std::move(clock) : Clock(systemNow);
}

// Only a success is cached: after a failure the next call asks the resolver again.
framework::Future<std::string> HandSketchStore::folder() {
    if (state_->folder) return framework::readyFuture(*state_->folder);
    auto state = state_;
    return state->appData().then([state](const std::optional<std::string>& appData) {
        if (!appData || appData->empty()) throw HandSketchStoreUnavailable();
        // Several calls may have been waiting for the resolver together; the first to finish sets
        // the folder and the others use it.
        if (!state->folder) {
            state->folder = workfolders::toolFolderPath(*appData, {workfolders::kHandSketchFolder});
        }
        return *state->folder;
    });
}

framework::Future<std::string> HandSketchStore::fileAt(const std::string& relativePath) {
    return folder().then([relativePath](const std::string& folder) {
        return workfolders::folderFile(folder, relativePath);
    });
}

// Stamps the caller's document itself. The text is complete before the folder is asked for, so
// changes made to the document afterwards do not reach this write.
framework::Future<void> HandSketchStore::writeAutosave(SketchDocument& document) {
    document.header().updatedAt = sketchTimestamp(state_->clock());
    std::string text = encodeJsonText(document.toJson());
    return fileAt("autosave.json").then([text = std::move(text)](const std::string& file) mutable {
        return storage::writeFileReplacing(file, std::move(text));
    });
}

// Completes with the keys of the projects picked for deletion by the limit, an empty list when
// there were none. The new file is written before the listing, so it counts towards the limit.
framework::Future<std::vector<std::string>> HandSketchStore::saveProject(SketchDocument& document) {
    document.header().updatedAt = sketchTimestamp(state_->clock());
    std::string text = encodeJsonText(document.toJson());
    const std::string relative = "projects/" + safeFileId(document.header().key) + ".json";
    HandSketchStore self = *this;
    return fileAt(relative)
        .then([text = std::move(text)](const std::string& file) mutable {
            return storage::writeFileReplacing(file, std::move(text));
        })
        .then([self]() mutable { return self.listProjects(kListAll); })
        .then([self](const std::vector<HandSketchProjectEntry>& all) mutable {
            std::vector<std::string> deletedKeys;
            std::vector<std::string> files;
            // The list is newest first, so the entries from index kProjectLimit on are the oldest:
            // with two projects more than the limit, the last two are taken.
            for (std::size_t i = kProjectLimit; i < all.size(); ++i) {
                deletedKeys.push_back(all[i].key);
                files.push_back(all[i].fileName);
            }
            if (files.empty()) return framework::readyFuture(deletedKeys);
            // Set by now, since fileAt resolved the folder before the write.
            const std::string folder = *self.state_->folder;
            // The project files go before the clean-up, because a project still on disk would keep
            // its photo.
            return framework::runInBackground([folder, files] {
                       std::error_code ec;
                       for (const std::string& name : files)
                           fs::remove(fs::path(folder) / "projects" / name, ec);
                   })
                .then([self]() mutable { return self.pruneImages(); })
                .then([deletedKeys] { return deletedKeys; });
        });
}

framework::Future<std::vector<HandSketchProjectEntry>> HandSketchStore::listProjects(
    std::size_t limit) {
    // The time is taken at the call and copied into the background job, which therefore uses
    // nothing of the store.
    const SystemTime now = state_->clock();
    return folder().then([limit, now](const std::string& folder) {
        return framework::runInBackground(
            [folder, limit, now] { return listProjectsIn(folder, limit, now); });
    });
}

// A project that is not there counts as deleted, while a failed removal throws and fails the
// future. Its photo stays until the next pruneImages.
framework::Future<void> HandSketchStore::deleteProject(const std::string& key) {
    return fileAt("projects/" + safeFileId(key) + ".json").then([](const std::string& file) {
        return framework::runInBackground([file] {
            std::error_code ec;
            if (fs::exists(file, ec)) fs::remove(file);
        });
    });
}

// Must not overlap a save that has written its photo but not yet its record, since that photo
// would look unnamed and be deleted.
framework::Future<void> HandSketchStore::pruneImages() {
    return folder().then([](const std::string& folder) {
        return framework::runInBackground([folder] { pruneImagesIn(folder); });
    });
}

framework::Future<void> HandSketchStore::writeImage(const std::string& fileName,
                                                    std::string bytes) {
    return fileAt("images/" + safeFileId(fileName))
        .then([bytes = std::move(bytes)](const std::string& file) mutable {
            return storage::writeFileReplacing(file, std::move(bytes));
        });
}

namespace {

// The open sketch's saves of the whole process: every editor's store counts into one.
StoreSaves& sketchSaves() {
    // Created at first use and kept until the process ends, so savesDone also waits for saves
    // counted by a store that no longer exists.
    static StoreSaves saves;
    return saves;
}

}  // namespace

StoreSaves HandSketchStore::saves() const {
    return sketchSaves();
}

framework::Future<void> HandSketchStore::savesDone() {
    return sketchSaves().done();
}

// Waits for running saves first, so that an autosave still being written by an editor just closed
// is found. Any failure, including a missing app data folder, answers false.
framework::Future<bool> HandSketchStore::hasAutosave() {
    HandSketchStore self = *this;
    return savesDone()
        .then([self]() mutable { return self.fileAt("autosave.json"); })
        .then([](const std::string& file) {
            std::error_code ec;
            return fs::exists(file, ec) && !ec;
        })
        .catchError([](std::exception_ptr) { return false; });
}

// A failure on the way, such as no app data folder, gives none, so start-up goes on without a
// stored style.
framework::Future<std::optional<Json>> HandSketchStore::readDimensionDefaults() {
    return fileAt("settings/dimension_defaults.json")
        .then([](const std::string& file) -> std::optional<Json> {
            // Each value stands on its own: of a damaged file the values that read are kept, and
            // its bytes go aside before the next change of the style writes the file.
            StoreFileRead read = readStoreFile(file, StoreShape::settings,
                                               QStringLiteral("হ্যান্ড স্কেচের Dimension-এর ধরন"));
            return std::move(read.value);
        })
        .catchError([](std::exception_ptr) { return std::optional<Json>(); });
}

}  // namespace quillmark
