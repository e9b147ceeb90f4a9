/*
 * Keeps copies of map files on disk together with a JSON list that records them. The list is
 * loaded once, and reading, saving and removing a copy all wait for that load before they touch
 * the list in memory. A saved copy is written as a file first and recorded second, while removal
 * drops the record first and the file second, so an interruption leaves at worst a file without a
 * record. File names taken from the list are checked before they are joined to a path. Failures
 * end as an empty result or as no change, not as an error for the caller.
 */
#include "maps/archive/mouza_saved_maps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <nlohmann/json.hpp>

#include "maps/archive/mouza_archive_actions.h"
#include "maps/archive/mouza_archive_client.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// Thrown by the two field readers below and caught in savedMapOf, so a field of the wrong type
// rejects its entry without leaving this code as an exception.
struct UnreadableEntry {};

// Missing and null give the empty text, but another type throws. The difference lets a list entry
// that lacks a field survive while a malformed one is reported as unreadable.
std::string textAt(const Json& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || found->is_null()) return {};
    if (!found->is_string()) throw UnreadableEntry{};
    return found->get<std::string>();
}

std::int64_t numberAt(const Json& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || found->is_null()) return 0;
    if (found->is_number_integer()) return found->get<std::int64_t>();
    if (found->is_number_float()) {
        // The range must be checked before the cast, since converting a double that does not fit
        // the integer type is undefined behaviour. The bound lies a little under the largest
        // 64-bit value, about 9.22e18.
        const double value = std::trunc(found->get<double>());
        // Outside the range of the record's integers the value cannot be kept.
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) throw UnreadableEntry{};
        return static_cast<std::int64_t>(value);
    }
    throw UnreadableEntry{};
}

const QString kSavedMapsWhat = QStringLiteral("অফলাইনে রাখা মৌজা ম্যাপের তালিকা");

std::string fileIn(const std::string& folder, const char* name) {
    return folder + name;
}

}  // namespace

// The keys must match those savedMapOf reads. Invalid UTF-8 in a string is replaced when the text
// is written, so it cannot make the dump throw.
std::string savedMapsJson(const std::vector<SavedMouzaMap>& list) {
    Json out = Json::array();
    for (const SavedMouzaMap& map : list) {
        out.push_back({{"token", map.token},
                       {"name", map.name},
                       {"previewUrl", map.previewUrl},
                       {"mimeType", map.mimeType},
                       {"filename", map.filename},
                       {"size", map.size},
                       {"savedAt", map.savedAt}});
    }
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

std::optional<SavedMouzaMap> savedMapOf(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    try {
        return SavedMouzaMap{textAt(item, "token"),      textAt(item, "name"),
                             textAt(item, "previewUrl"), textAt(item, "mimeType"),
                             textAt(item, "filename"),   numberAt(item, "size"),
                             numberAt(item, "savedAt")};
    } catch (const UnreadableEntry&) {
        return std::nullopt;
    }
}

}  // namespace

// All or nothing: one unreadable entry gives no list at all, whereas readSavedMapEntries keeps the
// good entries and sets a flag. An empty array is a valid, empty list.
std::optional<std::vector<SavedMouzaMap>> readSavedMapList(const std::string& jsonText) {
    const Json list = parseJsonLimited<Json>(jsonText, nullptr, false);
    if (!list.is_array()) return std::nullopt;
    std::vector<SavedMouzaMap> out;
    for (const Json& item : list) {
        std::optional<SavedMouzaMap> map = savedMapOf(item);
        if (!map) return std::nullopt;
        out.push_back(std::move(*map));
    }
    return out;
}

SavedMapsRead readSavedMapEntries(const Json& list) {
    SavedMapsRead read;
    if (!list.is_array()) {
        // Null stands for nothing stored, so nothing was lost. Any other value that is no array
        // held something that is being passed over.
        read.skipped = !list.is_null();
        return read;
    }
    for (const Json& item : list) {
        if (std::optional<SavedMouzaMap> map = savedMapOf(item)) {
            read.maps.push_back(std::move(*map));
        } else {
            read.skipped = true;
        }
    }
    return read;
}

// Guards every path built from a stored name, which must stay directly inside the maps folder.
// "3fa.pdf" passes; "../3fa.pdf" and "a\b.pdf" do not.
bool isPlainSavedFileName(const std::string& filename) {
    if (filename.empty() || filename == "." || filename == "..") return false;
    // The explicit length of 3 makes the zero byte part of the set; without it the string would
    // end there and only the two slashes would be looked for.
    return filename.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

MouzaSavedMaps::MouzaSavedMaps(FolderResolver appDataFolder)
    : appDataFolder_(std::move(appDataFolder)) {}

// No resolver, a resolver that throws and a future that fails all become "no folder", so callers
// have one case to handle.
framework::Future<std::optional<std::string>> MouzaSavedMaps::appFolder() {
    if (!appDataFolder_) return framework::readyFuture(std::optional<std::string>());
    try {
        return appDataFolder_().catchError(
            [](std::exception_ptr) { return std::optional<std::string>(); });
    } catch (...) {
        return framework::readyFuture(std::optional<std::string>());
    }
}

framework::Future<void> MouzaSavedMaps::loadSavedMaps() {
    // Later and simultaneous callers share the first load's future. Reading the file a second time
    // could undo changes made to the list since. A load that found no folder is kept as well and
    // is not tried again.
    if (load_) return *load_;
    load_ =
        appFolder()
            .then([this](const std::optional<std::string>& folder) {
                if (!folder) return;
                const std::string path = fileIn(*folder, "/mouza-saved.json");
                // A damaged list is moved aside with a word to the user and every entry that
                // still reads is offered; one that cannot be moved is held from every write, so
                // the next map saved offline never writes the list over with only itself.
                const StoreFileRead stored = readStoreFile(path, StoreShape::array, kSavedMapsWhat);
                if (!stored.value) return;
                const SavedMapsRead entries = readSavedMapEntries(*stored.value);
                // An entry of the wrong form is not offered, so its bytes are kept aside before
                // the list is written again without it.
                if (entries.skipped && stored.state == StoreFileRead::State::whole)
                    keepStoreFileAside(path, kSavedMapsWhat);
                const std::vector<SavedMouzaMap>* read = &entries.maps;
                std::vector<SavedMouzaMap> kept;
                for (const SavedMouzaMap& map : *read) {
                    // The name is checked before the disk is asked, so a name with a path in it is
                    // never looked up. An entry whose file has gone is dropped: with three entries
                    // and one file missing, two are kept and the list is written again.
                    if (isPlainSavedFileName(map.filename) &&
                        QFileInfo(QString::fromStdString(*folder + "/mouza-maps/" + map.filename))
                            .isFile()) {
                        kept.push_back(map);
                    }
                }
                const bool dropped = kept.size() < read->size();
                list_.setValue(kept);
                if (dropped)
                    writeFileAtomically(fileIn(*folder, "/mouza-saved.json"), savedMapsJson(kept));
            })
            .catchError([](std::exception_ptr) {});
    return *load_;
}

std::optional<SavedMouzaMap> MouzaSavedMaps::findSavedMap(const std::string& token) const {
    for (const SavedMouzaMap& map : list_.value()) {
        if (map.token == token) return map;
    }
    return std::nullopt;
}

// Changes the record only and leaves the map file alone. It does not wait for the load itself, so
// callers must have done that; otherwise the load would bring the entry back.
framework::Future<void> MouzaSavedMaps::forgetSavedMap(const std::string& token) {
    std::vector<SavedMouzaMap> kept;
    for (const SavedMouzaMap& map : list_.value()) {
        if (map.token != token) kept.push_back(map);
    }
    // An equal count means no entry had the token, so listeners are not notified and the file is
    // not rewritten.
    if (kept.size() == list_.value().size()) return framework::readyFuture();
    list_.setValue(kept);
    return appFolder()
        .then([kept](const std::optional<std::string>& folder) {
            if (folder)
                writeFileAtomically(fileIn(*folder, "/mouza-saved.json"), savedMapsJson(kept));
        })
        .catchError([](std::exception_ptr) {});
}

// Creates the folder on demand. mkpath also succeeds when it already exists, so an empty result
// means there is no app folder or it could not be made.
framework::Future<std::optional<std::string>> MouzaSavedMaps::savedMapsFolder() {
    return appFolder().then([](const std::optional<std::string>& folder) {
        if (!folder) return std::optional<std::string>();
        const std::string path = *folder + "/mouza-maps";
        if (!QDir().mkpath(QString::fromStdString(path))) return std::optional<std::string>();
        return std::optional<std::string>(path);
    });
}

framework::Future<void> MouzaSavedMaps::removeSavedMap(const std::string& token) {
    return loadSavedMaps()
        .then([this, token] {
            // The entry is copied before it is forgotten, because afterwards its file name could
            // no longer be found by token.
            const std::optional<SavedMouzaMap> entry = findSavedMap(token);
            return forgetSavedMap(token).then([this, entry]() -> framework::Future<void> {
                // With a name that is not plain, the record is still gone but no file is touched.
                if (!entry || !isPlainSavedFileName(entry->filename))
                    return framework::readyFuture();
                const std::string filename = entry->filename;
                return savedMapsFolder().then([filename](const std::optional<std::string>& dir) {
                    if (!dir) return;
                    const QString path = QString::fromStdString(*dir + "/" + filename);
                    // Only a file of our own: never a link that points elsewhere.
                    const QFileInfo info(path);
                    // isFile follows a link, so the link test comes separately to catch one whose
                    // target is missing. Removing a link deletes the link and not the file it
                    // points to.
                    if (info.isSymLink() || info.isFile()) QFile::remove(path);
                });
            });
        })
        .catchError([](std::exception_ptr) {});
}

std::string mimeTypeForName(const std::string& name) {
    // Lower-casing first makes "Sheet.TIF" match ".tif". Each ending includes its dot, so a name
    // such as "mypdf" does not count as a PDF.
    const QString lower = QString::fromStdString(name).toLower();
    static const std::pair<const char*, const char*> endings[] = {
        {".pdf", "application/pdf"}, {".png", "image/png"},  {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},     {".tif", "image/tiff"}, {".tiff", "image/tiff"},
        {".webp", "image/webp"},     {".gif", "image/gif"},  {".bmp", "image/bmp"},
    };
    for (const auto& [ending, mime] : endings) {
        if (lower.endsWith(QLatin1String(ending))) return mime;
    }
    return "application/octet-stream";
}

// The text after the last dot, in upper case: "sheet.v2.pdf" gives "PDF". A name without a dot,
// one whose only dot is its first character, such as ".pdf", and one ending in a dot give the
// empty text.
std::string archiveFileExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
    return QString::fromStdString(name.substr(dot + 1)).toUpper().toStdString();
}

framework::Future<std::optional<std::vector<std::uint8_t>>> MouzaSavedMaps::readOfflineCopy(
    const std::string& token) {
    using Bytes = std::optional<std::vector<std::uint8_t>>;
    return loadSavedMaps()
        .then([this, token]() -> framework::Future<Bytes> {
            const std::optional<SavedMouzaMap> entry = findSavedMap(token);
            if (!entry) return framework::readyFuture(Bytes());
            if (!isPlainSavedFileName(entry->filename)) return framework::readyFuture(Bytes());
            const std::string filename = entry->filename;
            return savedMapsFolder().then(
                [this, token,
                 filename](const std::optional<std::string>& dir) -> framework::Future<Bytes> {
                    if (!dir) return framework::readyFuture(Bytes());
                    QFile file(QString::fromStdString(*dir + "/" + filename));
                    // A missing file makes the record useless, so it is dropped on the spot. A
                    // file that exists but cannot be opened keeps its record, since a later
                    // attempt may succeed.
                    if (!file.exists()) return forgetSavedMap(token).then([] { return Bytes(); });
                    if (!file.open(QIODevice::ReadOnly)) return framework::readyFuture(Bytes());
                    const QByteArray data = file.readAll();
                    return framework::readyFuture(
                        Bytes(std::vector<std::uint8_t>(data.begin(), data.end())));
                });
        })
        .catchError([](std::exception_ptr) { return Bytes(); });
}

framework::Future<void> MouzaSavedMaps::saveOfflineCopy(const ArchiveMapFile& map,
                                                        std::vector<std::uint8_t> bytes) {
    // The token is the key for finding, replacing and removing a copy, so a map without one is not
    // saved.
    if (map.token.empty()) return framework::readyFuture();
    std::string extension =
        QString::fromStdString(archiveFileExtension(map.name)).toLower().toStdString();
    if (extension.empty()) extension = "bin";
    SavedMouzaMap entry;
    entry.token = map.token;
    entry.name = map.name;
    entry.previewUrl = map.previewUrl.value_or(std::string());
    entry.mimeType = map.mimeType.empty() ? mimeTypeForName(map.name) : map.mimeType;
    // The name comes from the token and not from the map's title, so titles cannot clash. A map
    // titled "Plot.PDF" is stored as eight hexadecimal digits plus ".pdf", and saving it again
    // under the same ending overwrites that file.
    entry.filename = archiveKeyHash(map.token) + "." + extension;
    entry.size = static_cast<std::int64_t>(bytes.size());
    // The load has to finish first, because the new list below is built from the one in memory;
    // without it the maps recorded earlier would be missing from the written file.
    return loadSavedMaps()
        .then([this] { return savedMapsFolder(); })
        .then([this, entry, bytes = std::move(bytes)](
                  const std::optional<std::string>& dir) mutable -> framework::Future<void> {
            if (!dir) return framework::readyFuture();
            const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            // The record follows only a successful write, so a full disk does not leave an entry
            // pointing to a file that was never stored.
            if (!writeFileAtomically(*dir + "/" + entry.filename, data))
                return framework::readyFuture();
            entry.savedAt = QDateTime::currentMSecsSinceEpoch();
            // The new entry goes first and replaces any older one with its token: saving B into
            // [A, B] gives [B, A].
            std::vector<SavedMouzaMap> next{entry};
            for (const SavedMouzaMap& old : list_.value()) {
                if (old.token != entry.token) next.push_back(old);
            }
            list_.setValue(next);
            return appFolder().then([next](const std::optional<std::string>& folder) {
                if (folder)
                    writeFileAtomically(fileIn(*folder, "/mouza-saved.json"), savedMapsJson(next));
            });
        })
        .catchError([](std::exception_ptr) {});
}

MouzaSavedMaps& mouzaSavedMaps() {
    // Never deleted, so continuations still running at shutdown do not meet a destroyed object.
    static auto* saved = new MouzaSavedMaps(appDataFolderResolver());
    return *saved;
}

}  // namespace quillmark
