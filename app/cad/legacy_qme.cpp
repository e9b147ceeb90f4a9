#include "cad/legacy_qme.h"

#include <optional>
#include <utility>

#include "shell/common/zip_reader.h"
#include "storage/core/json_bytes.h"
#include "storage/core/project_id.h"
#include "storage/core/storage_errors.h"

namespace quillmark::cad {

using storage::decodeStrictJsonObject;
using storage::newProjectId;
using storage::StorageFormatError;

namespace {

constexpr const char* kTooBig = "পুরনো প্রজেক্ট অতিরিক্ত বড়";
constexpr const char* kTooManyFiles = "পুরনো প্রজেক্টে অতিরিক্ত ফাইল";
constexpr const char* kDamagedZip = "পুরনো ZIP ফাইল ক্ষতিগ্রস্ত";
constexpr const char* kNoDrawing = "পুরনো প্রজেক্টে নকশা নেই";
constexpr const char* kNoProjectEntry = "পুরনো প্রজেক্ট ফাইল পাওয়া যায়নি";
constexpr const char* kInvalid = "অবৈধ পুরনো প্রজেক্ট";
constexpr const char* kUnsupported = "এই পুরনো প্রজেক্ট সংস্করণ সমর্থিত নয়";

bool endsWithQme(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".qme";
}

// The ".qme" entry of a ZIP, unpacked after every count and size has passed.
std::vector<std::uint8_t> projectEntryOf(std::span<const std::uint8_t> bytes) {
    try {
        const ZipReader zip(bytes, 0xFFFF);
        if (zip.entries().size() > kLegacyMaxZipEntries) throw StorageFormatError(kTooManyFiles);
        const ZipEntry* project = nullptr;
        for (const ZipEntry& entry : zip.entries()) {
            if (entry.isFolder() || !endsWithQme(entry.name)) continue;
            if (project) throw StorageFormatError(kTooManyFiles);
            project = &entry;
        }
        if (!project) throw StorageFormatError(kNoProjectEntry);
        if (project->size > kLegacyMaxProjectBytes) throw StorageFormatError(kTooBig);
        return zip.read(*project);
    } catch (const ZipFormatError&) {
        throw StorageFormatError(kDamagedZip);
    }
}

bool holdsList(const nlohmann::ordered_json& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->is_array();
}

}  // namespace

nlohmann::ordered_json importLegacyQmeBytes(std::span<const std::uint8_t> bytes,
                                            const std::function<std::string()>& makeId) {
    if (bytes.size() > kLegacyMaxInputBytes) throw StorageFormatError(kTooBig);
    const bool zipped = bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == 'K';
    std::vector<std::uint8_t> unpacked;
    if (zipped) unpacked = projectEntryOf(bytes);
    const std::span<const std::uint8_t> text = zipped ? std::span(unpacked) : bytes;

    std::optional<nlohmann::ordered_json> decoded = decodeStrictJsonObject(text);
    if (!decoded) throw StorageFormatError(kInvalid);
    nlohmann::ordered_json project = std::move(*decoded);

    auto version = project.find("version");
    if (version == project.end() || !version->is_string() ||
        (*version != "qme" && *version != "qme-v1" && *version != "qme-v2")) {
        throw StorageFormatError(kUnsupported);
    }
    auto image = project.find("imageDataUrl");
    const bool hasDrawing = holdsList(project, "plots") || holdsList(project, "savedLines") ||
                            holdsList(project, "mapLayersData") ||
                            (image != project.end() && image->is_string());
    if (!hasDrawing) throw StorageFormatError(kNoDrawing);

    const std::string storedVersion = version->get<std::string>();
    // Identities of the old copy's server and device records do not carry over.
    for (const char* key :
         {"serverId", "serverProjectId", "projectKey", "qmkProjectId", "nativeProjectUri"}) {
        project.erase(key);
    }
    project["version"] = "qmk-measure-v1";
    project["nativeLegacyFormat"] = storedVersion;
    project["qmkProjectId"] = makeId ? makeId() : newProjectId();
    return project;
}

}  // namespace quillmark::cad
