/*
 * Keeps drafts, reporter details and named projects as JSON files under one folder and reads them
 * back. Each operation starts from folder(), whose answer is kept in the store and shared by later
 * calls. Reads pass through readStored, which turns exceptions into a state, and writes pass
 * through writeJsonIn, which turns failures into false. Saving or deleting a project reads the
 * whole project map, changes a copy in memory and writes the whole map again, so it goes ahead
 * only when that read allows writing.
 */
#include "calculators/khatian/khatian_file_store.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <exception>
#include <utility>

#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/seams/store_saves.h"
#include "storage/files/file_writes.h"
#include "storage/files/storage_folders.h"

namespace quillmark::khatian {

namespace {

using Folder = std::optional<std::string>;

// The kind of file is told by the end of its path. A path that ends in neither of the two tested
// names gets the label of the work in progress, so a further kind of file would need its own test
// here.
QString fileLabel(const std::string& path) {
    if (path.ends_with(kProjectsFile)) return QStringLiteral("খতিয়ানের সংরক্ষিত প্রকল্পের তালিকা");
    if (path.ends_with(kReporterFile)) return QStringLiteral("খতিয়ানের প্রতিবেদকের তথ্য");
    return QStringLiteral("খতিয়ানের চলমান কাজ");
}

// A damaged file is moved aside (and the user told) and what still reads of it is answered;
// one that cannot be moved stays as it is and the write queue refuses to write over it.
StoreFileRead readStored(const std::string& path, StoreShape shape) {
    // An exception is answered as the unreadable state, so callers judge the result alone and need
    // no try of their own.
    try {
        return readStoreFile(path, shape, fileLabel(path));
    } catch (...) {
        StoreFileRead read;
        read.state = StoreFileRead::State::unreadable;
        return read;
    }
}

std::optional<Json> readFileJson(const std::string& path) {
    // Each of the khatian files holds an object: valid JSON of another shape is damaged too.
    StoreFileRead read = readStored(path, StoreShape::object);
    // The state is dropped here, so a caller can't tell a missing file from an unreadable one.
    // Code that means to write the file again has to look at the state first, as
    // readProjectMapForWriting does.
    return std::move(read.value);
}

// Writes into the folder once it is known; kept free of the store, so a write started by a
// continuation still completes after the store is gone.
framework::Future<bool> writeJsonIn(framework::Future<Folder> folder, const std::string& name,
                                    const Json& value) {
    // Encoded at once, before the folder is known, so what gets written is the value as it was at
    // the call and the continuation needs no reference to it.
    std::string bytes = encodeJsonText(value);
    framework::Future<bool> written =
        folder
            .then([name, bytes = std::move(bytes)](const Folder& dir) -> framework::Future<bool> {
                if (!dir) return framework::readyFuture(false);
                // The inner step that answers true runs when the write has finished without an
                // error; a failed write skips it and ends as false in the catchError below.
                return storage::writeFileAtomically(*dir + "/" + name, bytes).then([] {
                    return true;
                });
            })
            .catchError([](std::exception_ptr) { return false; });
    // Counted among the store saves until it ends, so the program's exit waits for it.
    written.whenComplete([saving = processStoreSaves().begin()] {});
    return written;
}

}  // namespace

std::optional<Json> decodeJsonBytes(const std::string& bytes) {
    // The decoding serves only to find out whether the bytes are UTF-8; the text is dropped and
    // the JSON reader gets the bytes themselves. Stateless makes a character cut off at the end
    // count as an error instead of waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) return std::nullopt;
    (void)text;
    return readJsonText(bytes);
}

// An entry that is no object, has no "data" or whose "data" is no object is passed over by itself,
// so one bad entry doesn't hide the others. The map is not changed, so a later write of it still
// carries the entries passed over here.
std::vector<SavedKhatianProject> projectsOfMap(const Json& map) {
    std::vector<SavedKhatianProject> projects;
    if (!map.is_object()) return projects;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().is_object()) continue;
        const auto data = it.value().find("data");
        if (data == it.value().end()) continue;
        auto draft = KhatianDraft::fromJson(*data);
        if (!draft) continue;
        // A missing "savedAt", or one that is not a JSON number, leaves 0, so the project is dated
        // 1970 and sorts behind those with later times.
        std::int64_t millis = 0;
        if (const auto saved = it.value().find("savedAt");
            saved != it.value().end() && saved->is_number())
            millis = jsonInt(*saved);
        // Times beyond what a date can hold are taken as 1970, so the entry is still listed.
        constexpr std::int64_t kLimit = 8'640'000'000'000'000LL;
        // The limit is 100,000,000 days of 86,400,000 ms on either side of 1970; a value exactly
        // on it is kept.
        if (millis > kLimit || millis < -kLimit) millis = 0;
        projects.push_back(
            {it.key(), QDateTime::fromMSecsSinceEpoch(millis).toLocalTime(), std::move(*draft)});
    }
    // Stable, so projects saved at the same moment keep their order in the map: times 5, 9, 5 come
    // out as 9, then the first 5, then the second.
    std::stable_sort(projects.begin(), projects.end(),
                     [](const SavedKhatianProject& a, const SavedKhatianProject& b) {
                         return a.savedAt > b.savedAt;
                     });
    return projects;
}

Json withProject(Json map, const std::string& name, const KhatianDraft& draft,
                 const QDateTime& savedAt) {
    // Setting a member by name throws on an array, a text or a number, so anything but an object
    // is replaced by an empty one first.
    if (!map.is_object()) map = Json::object();
    Json entry = Json::object();
    entry["savedAt"] = savedAt.toMSecsSinceEpoch();
    // The draft is stamped with the same moment as the entry, so the two times agree.
    entry["data"] = draft.toJson(savedAt);
    // Replaces the entry whole; nothing of an earlier save under this name is merged in.
    map[name] = std::move(entry);
    return map;
}

KhatianFileStore::KhatianFileStore(FolderResolver appDataFolder)
    : resolver_(std::move(appDataFolder)) {}

framework::Future<std::optional<std::string>> KhatianFileStore::folder() {
    // The future itself is kept, so calls made while the first lookup is still running share it.
    // An answer of none is kept as well, and this store doesn't ask again.
    if (folder_) return *folder_;
    FolderResolver resolver = resolver_ ? resolver_ : storage::appDataFolderResolver();
    framework::Future<Folder> asked;
    // The try covers a resolver that throws when called; the catchError further down covers one
    // whose future fails. Both end as no folder.
    try {
        asked = resolver ? resolver() : framework::readyFuture(Folder());
    } catch (...) {
        asked = framework::readyFuture(Folder());
    }
    folder_ = asked
                  .then([](const Folder& dir) -> Folder {
                      // An empty path counts as unknown, since joining it would give "/khotian" at
                      // the root of the file system.
                      if (!dir || dir->empty()) return std::nullopt;
                      return *dir + "/" + kKhatianFolderName;
                  })
                  .catchError([](std::exception_ptr) { return Folder(); });
    return *folder_;
}

framework::Future<std::optional<std::string>> KhatianFileStore::fileFor(const std::string& name) {
    return folder().then([name](const Folder& dir) -> Folder {
        if (!dir) return std::nullopt;
        return *dir + "/" + name;
    });
}

framework::Future<bool> KhatianFileStore::writeJson(const std::string& name, const Json& value) {
    return writeJsonIn(folder(), name, value);
}

framework::Future<std::optional<Json>> KhatianFileStore::readJson(const std::string& name) {
    return fileFor(name)
        .then([](const Folder& path) -> std::optional<Json> {
            if (!path) return std::nullopt;
            return readFileJson(*path);
        })
        .catchError([](std::exception_ptr) { return std::optional<Json>(); });
}

framework::Future<std::optional<ReporterInfo>> KhatianFileStore::loadReporter() {
    return readJson(kReporterFile)
        .then([](const std::optional<Json>& value) -> std::optional<ReporterInfo> {
            if (!value || !value->is_object()) return std::nullopt;
            return ReporterInfo::fromJson(*value);
        });
}

framework::Future<std::optional<KhatianDraft>> KhatianFileStore::loadDraft() {
    // Goes past readJson because the check below needs the path and the state of the read as well
    // as the value.
    return fileFor(kDraftFile)
        .then([](const Folder& path) -> std::optional<KhatianDraft> {
            if (!path) return std::nullopt;
            const StoreFileRead read = readStored(*path, StoreShape::object);
            if (!read.value) return std::nullopt;
            std::optional<KhatianDraft> draft = KhatianDraft::fromJson(*read.value);
            // A value the draft does not read as itself would be lost when the work is written
            // again: the file as it was is kept aside first. The date is the time of writing,
            // which every write sets anew.
            if (draft && read.state == StoreFileRead::State::whole) {
                // Reached for a file that read whole. The comparison works on a copy, because
                // "date" is taken out of it.
                Json stored = *read.value;
                stored.erase("date");
                if (!membersReadBack(stored, draft->toJson()))
                    keepStoreFileAside(*path, fileLabel(*path));
            }
            return draft;
        })
        .catchError([](std::exception_ptr) { return std::optional<KhatianDraft>(); });
}

// Meant for looking things up: a file that could not be read comes out as an empty map here too. A
// change to the map has to start from readProjectMapForWriting, or that empty map would replace
// the projects on disk.
framework::Future<Json> KhatianFileStore::readProjectMap() {
    return readJson(kProjectsFile).then([](const std::optional<Json>& value) -> Json {
        if (!value || !value->is_object()) return Json::object();
        return *value;
    });
}

framework::Future<std::vector<SavedKhatianProject>> KhatianFileStore::listProjects() {
    return readProjectMap().then([](const Json& map) { return projectsOfMap(map); });
}

// Looks at the key alone, so it can answer true for an entry that listProjects passes over, such
// as one without "data".
framework::Future<bool> KhatianFileStore::hasProject(const std::string& name) {
    return readProjectMap().then([name](const Json& map) { return map.contains(name); });
}

framework::Future<std::optional<Json>> KhatianFileStore::readProjectMapForWriting() {
    return fileFor(kProjectsFile)
        .then([](const Folder& path) -> std::optional<Json> {
            if (!path) return std::nullopt;
            StoreFileRead read = readStored(*path, StoreShape::object);
            // None means "do not write" to the callers, while an empty object on the next line
            // means "nothing stored yet, go ahead", which lets the first project be saved.
            if (!read.mayWrite()) return std::nullopt;
            if (!read.value) return Json::object();
            return std::move(read.value);
        })
        .catchError([](std::exception_ptr) { return std::optional<Json>(); });
}

framework::Future<bool> KhatianFileStore::saveProject(const std::string& name,
                                                      const KhatianDraft& draft,
                                                      const QDateTime& now) {
    // The folder future is taken now and captured by value, so the continuation doesn't touch the
    // store and can still write after the store is gone.
    auto dir = folder();
    return readProjectMapForWriting().then(
        [dir, name, draft, now](const std::optional<Json>& map) -> framework::Future<bool> {
            // A file that is there but does not read is not replaced: the projects it holds would
            // be lost.
            if (!map) return framework::readyFuture(false);
            return writeJsonIn(dir, kProjectsFile, withProject(*map, name, draft, now));
        });
}

framework::Future<bool> KhatianFileStore::deleteProject(const std::string& name) {
    auto dir = folder();
    return readProjectMapForWriting().then(
        [dir, name](const std::optional<Json>& map) -> framework::Future<bool> {
            // An unknown name ends here without a write, so the file is left untouched.
            if (!map || !map->contains(name)) return framework::readyFuture(false);
            Json rest = *map;
            rest.erase(name);
            return writeJsonIn(dir, kProjectsFile, rest);
        });
}

framework::Future<void> KhatianFileStore::deleteDraft() {
    return fileFor(kDraftFile)
        .then([](const Folder& path) {
            if (path && QFile::exists(QString::fromStdString(*path)))
                QFile::remove(QString::fromStdString(*path));
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark::khatian
