// Writing through the storage layer's archive writer; reading with the program's own
// checked ZIP reader.
#include "maps/georef/georef_project_zip.h"

#include <map>
#include <string>
#include <string_view>

#include "shell/common/json_text.h"
#include "shell/common/zip_reader.h"
#include "storage/core/json_bytes.h"
#include "storage/files/qmk_bundle.h"
#include "storage/files/zip_writer.h"

namespace quillmark::georef {

using nlohmann::ordered_json;

namespace {

constexpr const char* kSettingsEntry = "project.json";
constexpr const char* kPreviewEntry = "preview.png";
constexpr const char* kSourceEntry = "source.bin";
constexpr const char* kCollectionEntry = "collection.json";

// Three entries per map and the collection record, with room for folder entries other ZIP
// tools add.
constexpr std::size_t kMaxEntries = 256;
// 16 MiB for a JSON entry; the two limits below are 1 GiB for one entry and 4 GiB for the whole
// archive.
constexpr std::uint64_t kMaxJsonBytes = 16ull << 20;
constexpr std::uint64_t kMaxEntryBytes = 1ull << 30;
constexpr std::uint64_t kMaxTotalBytes = 4ull << 30;

struct PackedEntry {
    std::string name;
    // A view, not a copy: the bytes must outlive the packEntries call that reads them.
    std::span<const std::uint8_t> bytes;
    bool deflate = false;
};

std::vector<std::uint8_t> packEntries(const std::vector<PackedEntry>& entries) {
    std::vector<storage::ZipWriteEntry> packed;
    packed.reserve(entries.size());
    for (const PackedEntry& entry : entries) {
        // Pictures, KMZs and nested ZIPs are compressed already; deflating them again only costs.
        storage::ZipWriteEntry& packedEntry = packed.emplace_back();
        packedEntry.name = entry.name;
        packedEntry.bytes = entry.bytes;
        packedEntry.deflate = entry.deflate;
    }
    try {
        // The storage layer's error is rethrown as a plain runtime_error that says which archive
        // failed, so callers need not know the writer's own type.
        return storage::packZipArchive(packed);
    } catch (const storage::ZipWriteError& failure) {
        throw std::runtime_error(std::string("cannot write the georeferencing ZIP: ") +
                                 failure.what());
    }
}

std::vector<std::uint8_t> textBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// An archive opened for reading whose files are found by exact name. Every name is checked
// first: an absolute path, a "..", a backslash or drive colon, or a name given twice refuses
// the whole archive, so no later step can be steered by a crafted name.
class CheckedArchive {
  public:
    explicit CheckedArchive(std::span<const std::uint8_t> bytes) : reader_(open(bytes)) {
        for (const ZipEntry& entry : reader_.entries()) {
            std::string_view name = entry.name;
            // A folder entry's name ends in a slash, which is taken off so that "maps/" is checked
            // as the path "maps".
            if (entry.isFolder()) name.remove_suffix(1);
            if (!storage::isSafeBundlePath(name)) {
                throw GeorefProjectReadError("unsafe entry name in project ZIP");
            }
            // Folders are checked by name but never listed, so they cannot be found as files or
            // count as duplicates.
            if (entry.isFolder()) continue;
            if (!files_.emplace(entry.name, &entry).second) {
                throw GeorefProjectReadError("entry given twice in project ZIP");
            }
        }
        // The declared sizes are checked once here, before any entry is read.
        switch (checkDeclaredSizes(reader_.entries(), {kMaxEntryBytes, kMaxTotalBytes})) {
            case ZipLimitBreach::entryTooLarge:
                throw GeorefProjectReadError("entry too large");
            case ZipLimitBreach::totalTooLarge:
                throw GeorefProjectReadError("project ZIP too large");
            case ZipLimitBreach::none:
                break;
        }
    }

    // Null means the archive has no such file; the pointer is valid as long as this archive is.
    const ZipEntry* find(const std::string& name) const {
        const auto it = files_.find(name);
        return it == files_.end() ? nullptr : it->second;
    }

    // The reader's format errors become GeorefProjectReadError, so damage found only while
    // unpacking looks to callers like any other unreadable project.
    std::vector<std::uint8_t> read(const ZipEntry& entry) const {
        try {
            return reader_.read(entry);
        } catch (const ZipFormatError& e) {
            throw GeorefProjectReadError(e.what());
        }
    }

    std::vector<std::uint8_t> require(const std::string& name) const {
        const ZipEntry* entry = find(name);
        if (!entry) throw GeorefProjectReadError("missing entry " + name);
        return read(*entry);
    }

    std::optional<std::vector<std::uint8_t>> optional(const std::string& name) const {
        const ZipEntry* entry = find(name);
        if (!entry) return std::nullopt;
        return read(*entry);
    }

    ordered_json requireJson(const std::string& name) const {
        const ZipEntry* entry = find(name);
        if (!entry) throw GeorefProjectReadError("missing entry " + name);
        // JSON has a much tighter limit than pictures and sources, and it is tested before the
        // entry is read.
        if (entry->size > kMaxJsonBytes) throw GeorefProjectReadError(name + " too large");
        const std::vector<std::uint8_t> bytes = read(*entry);
        std::optional<ordered_json> json = storage::decodeStrictJsonObject(bytes);
        if (!json) throw GeorefProjectReadError(name + " is not a JSON object");
        // The value sits inside an optional, so it is moved out explicitly; returning *json would
        // copy the whole document.
        return std::move(*json);
    }

  private:
    // Static because it runs while reader_ is being initialised, before the object exists; only a
    // function of this kind can translate the errors of the reader's constructor there.
    static ZipReader open(std::span<const std::uint8_t> bytes) {
        try {
            return ZipReader(bytes, kMaxEntries);
        } catch (const ZipFormatError& e) {
            throw GeorefProjectReadError(e.what());
        }
    }

    ZipReader reader_;
    // The pointers lead into reader_'s entries, so this map must stay with the reader it was
    // filled from.
    std::map<std::string, const ZipEntry*> files_;
};

// A number equal to `wanted`, however it is written (2 and 2.0 are the same version).
bool isIntegerValue(const ordered_json& value, long long wanted) {
    // Text such as "2" matches neither branch and is refused, as is 2.5.
    if (value.is_number_integer()) return value.get<long long>() == wanted;
    return value.is_number_float() && value.get<double>() == static_cast<double>(wanted);
}

}  // namespace

std::vector<std::uint8_t> encodeGeorefMapProject(const GeorefMapEntry& map) {
    // "version" first, then the record's keys in their order (its own "version" in that place).
    ordered_json settings = ordered_json::object();
    settings["version"] = kGeorefMapZipVersion;
    if (map.record.is_object()) {
        // Assigning to a key already present changes its value but not its place: a record
        // {"name": "A", "version": 2} is written with version 2 first and then the name.
        for (const auto& [key, value] : map.record.items()) settings[key] = value;
    }
    // Kept in a named variable because the entry below only views it; a temporary would be gone
    // before packing.
    const std::vector<std::uint8_t> json = textBytes(encodeJsonText(settings));
    std::vector<PackedEntry> entries;
    entries.push_back({kSettingsEntry, json, true});
    entries.push_back({kPreviewEntry, map.preview, false});
    // The source is optional, and readGeorefMapZip accepts a ZIP without it. The preview is always
    // written, since reading requires it.
    if (map.source) entries.push_back({kSourceEntry, *map.source, true});
    return packEntries(entries);
}

std::vector<std::uint8_t> encodeGeorefCollection(const std::vector<GeorefMapEntry>& maps) {
    // Refuses the same counts as readGeorefProjectZip, so a project that could not be loaded again
    // is not written.
    if (maps.empty() || maps.size() > static_cast<std::size_t>(kGeorefMaxProjectMaps)) {
        throw GeorefProjectFormatError(kInvalidCollectionMessage);
    }
    // Owns the nested ZIPs until the outer archive is packed. It is filled completely before any
    // view into it is taken.
    std::vector<std::vector<std::uint8_t>> mapZips;
    mapZips.reserve(maps.size());
    for (const GeorefMapEntry& map : maps) mapZips.push_back(encodeGeorefMapProject(map));

    ordered_json collection = ordered_json::object();
    collection["version"] = kGeorefCollectionVersion;
    collection["count"] = maps.size();
    const std::vector<std::uint8_t> collectionJson = textBytes(encodeJsonText(collection));

    std::vector<PackedEntry> entries;
    // The position is the only link between a map's files: map 0 with both extras becomes
    // maps/0.zip, overview/0.png and ready/0.kmz. A map without an overview or KMZ simply has no
    // such entry.
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const std::string n = std::to_string(i);
        entries.push_back({"maps/" + n + ".zip", mapZips[i], false});
        if (maps[i].overview)
            entries.push_back({"overview/" + n + ".png", *maps[i].overview, false});
        if (maps[i].kmz) entries.push_back({"ready/" + n + ".kmz", *maps[i].kmz, false});
    }
    entries.push_back({kCollectionEntry, collectionJson, true});
    return packEntries(entries);
}

// Reads one map's own ZIP. Settings and preview are required, the source is optional, and the KMZ
// and overview are not set here because they lie in the outer archive. A wrong version is a format
// error with its own message, while a damaged or incomplete archive is a read error.
GeorefMapEntry readGeorefMapZip(std::span<const std::uint8_t> bytes) {
    const CheckedArchive archive(bytes);
    GeorefMapEntry map;
    map.record = archive.requireJson(kSettingsEntry);
    const auto version = map.record.find("version");
    if (version == map.record.end() || !isIntegerValue(*version, kGeorefMapZipVersion)) {
        throw GeorefProjectFormatError(kMapVersionMismatchMessage);
    }
    map.preview = archive.require(kPreviewEntry);
    map.source = archive.optional(kSourceEntry);
    return map;
}

std::vector<GeorefMapEntry> readGeorefProjectZip(std::span<const std::uint8_t> bytes) {
    std::vector<GeorefMapEntry> maps;
    {
        const CheckedArchive archive(bytes);
        // Without a collection record the same bytes are read as a single map's ZIP, so both kinds
        // of project load through this function and the result holds one map.
        if (!archive.find(kCollectionEntry)) {
            maps.push_back(readGeorefMapZip(bytes));
            return maps;
        }
        const ordered_json collection = archive.requireJson(kCollectionEntry);
        const auto count = collection.find("count");
        const auto version = collection.find("version");
        // Stricter than the version: a count written as 2.0 is refused, while a version may be
        // written that way.
        if (count == collection.end() || !count->is_number_integer()) {
            throw GeorefProjectReadError("collection count is not an integer");
        }
        const long long n = count->get<long long>();
        // The range is checked before the loop, so a false count cannot drive it. An unsigned
        // count too large for long long turns negative and fails the lower bound.
        if (version == collection.end() || !isIntegerValue(*version, kGeorefCollectionVersion) ||
            n < 1 || n > kGeorefMaxProjectMaps) {
            throw GeorefProjectFormatError(kInvalidCollectionMessage);
        }
        for (long long i = 0; i < n; ++i) {
            const std::string index = std::to_string(i);
            // Each nested ZIP goes through its own CheckedArchive, with the same name and size
            // checks as the outer one. A map that is absent or unreadable throws, so the caller
            // gets all the maps or none. Entries numbered at or beyond the count are ignored.
            const std::vector<std::uint8_t> mapZip = archive.require("maps/" + index + ".zip");
            GeorefMapEntry map = readGeorefMapZip(mapZip);
            // A missing KMZ is normal and leaves the map without one; georefMapRows then shows it
            // as a draft.
            map.kmz = archive.optional("ready/" + index + ".kmz");
            map.overview = archive.optional("overview/" + index + ".png");
            maps.push_back(std::move(map));
        }
    }
    return maps;
}

}  // namespace quillmark::georef
