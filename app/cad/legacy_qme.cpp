#include "cad/legacy_qme.h"

#include <optional>
#include <utility>

#include "shell/common/json_limits.h"
#include "shell/common/zip_reader.h"
#include "storage/core/json_bytes.h"
#include "storage/core/project_id.h"
#include "storage/core/storage_errors.h"

namespace quillmark::cad {

namespace {

using Json = nlohmann::ordered_json;
using storage::StorageFormatError;

constexpr const char* kTooBig = "পুরনো প্রজেক্ট অতিরিক্ত বড়";
constexpr const char* kTooManyEntries = "পুরনো প্রজেক্টে অতিরিক্ত ফাইল";
constexpr const char* kOneQmeFile = "ZIP-এ একটি Primer Measure QME ফাইল থাকতে হবে";
constexpr const char* kDamagedZip = "পুরনো ZIP ফাইল ক্ষতিগ্রস্ত";
constexpr const char* kNoDrawing = "পুরনো প্রজেক্টে নকশা নেই";
constexpr const char* kNotQme = "Primer Measure QME প্রজেক্ট নয়";

bool endsWithQme(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".qme";
}

std::vector<std::uint8_t> qmeEntryOf(std::span<const std::uint8_t> bytes) {
    std::optional<ZipReader> zip;
    try {
        zip.emplace(bytes, kLegacyQmeMaxZipEntries);
    } catch (const ZipTooManyEntriesError&) {
        // However many more there are: the count is refused before any entry is read.
        throw StorageFormatError(kTooManyEntries);
    } catch (const ZipFormatError&) {
        throw StorageFormatError(kDamagedZip);
    }
    const ZipEntry* file = nullptr;
    for (const ZipEntry& entry : zip->entries()) {
        if (entry.isFolder()) continue;
        if (file) throw StorageFormatError(kOneQmeFile);
        file = &entry;
    }
    if (!file || !endsWithQme(file->name)) throw StorageFormatError(kOneQmeFile);
    if (file->size < 1 || file->size > kLegacyQmeMaxBytes) throw StorageFormatError(kTooBig);
    try {
        // The reader checks the unpacked length and the CRC-32 against the entry's record.
        return zip->read(*file);
    } catch (const ZipFormatError&) {
        throw StorageFormatError(kDamagedZip);
    }
}

bool holdsList(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_array();
}

}  // namespace

Json importLegacyQmeBytes(std::span<const std::uint8_t> bytes,
                          const std::function<std::string()>& makeId) {
    if (bytes.size() > kLegacyQmeMaxBytes) throw StorageFormatError(kTooBig);
    std::vector<std::uint8_t> unpacked;
    const bool zipped = bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K';
    if (zipped) unpacked = qmeEntryOf(bytes);
    const std::span<const std::uint8_t> text = zipped ? std::span(unpacked) : bytes;

    if (!storage::isStrictUtf8(text)) throw StorageFormatError("অবৈধ UTF-8 লেখা");
    // The JSON reader would step over a byte-order mark; decoded, it is a character ahead of the
    // text, which is then no JSON document.
    if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) {
        throw StorageFormatError("syntax error while parsing value - unexpected character U+FEFF");
    }
    Json document;
    try {
        document = parseJsonLimited<Json>(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Not only syntax: a number too large for a double ("1e999") is refused the same way.
        throw StorageFormatError(e.what());
    }
    const auto version = document.is_object() ? document.find("version") : document.end();
    if (!document.is_object() || version == document.end() || !version->is_string() ||
        (*version != "qme" && *version != "qme-v1" && *version != "qme-v2")) {
        throw StorageFormatError(kNotQme);
    }
    const auto image = document.find("imageDataUrl");
    if (!holdsList(document, "plots") && !holdsList(document, "savedLines") &&
        !holdsList(document, "mapLayersData") && !(image != document.end() && image->is_string())) {
        throw StorageFormatError(kNoDrawing);
    }
    const std::string legacyVersion = version->get<std::string>();
    // The old copy's server and device identities do not carry over to the new project.
    for (const char* key :
         {"serverId", "serverProjectId", "projectKey", "qmkProjectId", "nativeProjectUri"}) {
        document.erase(key);
    }
    document["version"] = "qmk-measure-v1";
    document["nativeLegacyFormat"] = legacyVersion;
    document["qmkProjectId"] = makeId ? makeId() : storage::newProjectId();
    return document;
}

}  // namespace quillmark::cad
