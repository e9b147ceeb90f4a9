// Reading the QMK bundle; kept free of Qt and of the writer so the fuzzer builds it alone.
#include <set>
#include <unordered_map>

#include "shell/common/zip_reader.h"
#include "storage/core/json_bytes.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"

namespace quillmark::storage {

namespace {

constexpr const char* kFileTooBig = "প্রজেক্ট ফাইল অতিরিক্ত বড়";
constexpr const char* kNotQmk = "QMK প্রজেক্ট ফাইল নয়";
constexpr const char* kTooManyEntries = "অতিরিক্ত প্রজেক্ট ফাইল";
constexpr const char* kBadEntryName = "অবৈধ বা একাধিক একই ফাইল";
constexpr const char* kTooBig = "প্রজেক্ট অতিরিক্ত বড়";
constexpr const char* kDataMissing = "প্রজেক্ট ডেটা পাওয়া যায়নি বা অতিরিক্ত বড়";
constexpr const char* kBadData = "অবৈধ প্রজেক্ট ডেটা";
constexpr const char* kUnsupported = "এই প্রজেক্ট সংস্করণ সমর্থিত নয়";
constexpr const char* kBadIdentity = "অবৈধ প্রজেক্ট পরিচয়";
constexpr const char* kBadSourceList = "অবৈধ সোর্স তালিকা";
constexpr const char* kSourceMissing = "মূল সোর্স পাওয়া যায়নি";

constexpr std::string_view kSourcePrefix = "sources/";

// The entry decoded as a JSON object, or the "invalid data" refusal.
nlohmann::ordered_json decodeObject(const std::vector<std::uint8_t>& bytes) {
    std::optional<nlohmann::ordered_json> value = decodeStrictJsonObject(bytes);
    if (!value) throw StorageFormatError(kBadData);
    return std::move(*value);
}

bool isText(const nlohmann::ordered_json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string();
}

}  // namespace

bool isSafeBundlePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

bool isValidToolSlug(std::string_view slug) {
    if (slug.empty() || slug.size() > 80) return false;
    if (slug.front() < 'a' || slug.front() > 'z') return false;
    for (const char c : slug) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed) return false;
    }
    return true;
}

QmkBundle readQmkBundleBytes(std::span<const std::uint8_t> bytes) {
    return readQmkBundleBytes(bytes, {});
}

QmkBundle readQmkBundleBytes(std::span<const std::uint8_t> bytes,
                             const QmkDocumentDecoder& decodeDocument) {
    if (bytes.size() > kQmkMaxBundleBytes) throw StorageFormatError(kFileTooBig);
    if (bytes.size() < 4 || bytes[0] != 'P' || bytes[1] != 'K') throw StorageFormatError(kNotQmk);

    // The directory alone is read first; nothing is inflated until every count, name and declared
    // size has passed.
    const ZipReader zip(bytes, 0xFFFF);
    const std::vector<ZipEntry>& entries = zip.entries();
    if (entries.size() > kQmkMaxEntries) throw StorageFormatError(kTooManyEntries);

    // Each entry in archive order: its name, then its declared size added to the running total,
    // so the first entry that breaks either rule names the refusal.
    std::unordered_map<std::string, const ZipEntry*> files;
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.isFolder()) continue;
        if (!isSafeBundlePath(entry.name) || files.count(entry.name) != 0) {
            throw StorageFormatError(kBadEntryName);
        }
        files.emplace(entry.name, &entry);
        // Compared without overflowing: each declared size is below 2^64.
        if (entry.size > kQmkMaxTotalBytes - total) throw StorageFormatError(kTooBig);
        total += entry.size;
    }
    auto fileNamed = [&files](const std::string& name) -> const ZipEntry* {
        auto it = files.find(name);
        return it == files.end() ? nullptr : it->second;
    };

    const ZipEntry* manifestEntry = fileNamed("manifest.json");
    const ZipEntry* documentEntry = fileNamed("document.json");
    const bool manifestFits = manifestEntry && manifestEntry->size <= kQmkMaxManifestBytes;
    const bool documentFits = documentEntry && documentEntry->size <= kQmkMaxDocumentBytes;

    // Every entry's content is checked against its CRC-32; only the manifest and the document,
    // within their limits, are kept.
    std::vector<std::uint8_t> manifestBytes;
    std::vector<std::uint8_t> documentBytes;
    for (const ZipEntry& entry : entries) {
        if (&entry == manifestEntry && manifestFits) {
            manifestBytes = zip.read(entry);
        } else if (&entry == documentEntry && documentFits && !decodeDocument) {
            documentBytes = zip.read(entry);
        } else {
            zip.verify(entry);
        }
    }

    if (!manifestFits) throw StorageFormatError(kDataMissing);
    QmkBundle bundle;
    bundle.manifest = decodeObject(manifestBytes);
    const nlohmann::ordered_json& manifest = bundle.manifest;

    auto format = manifest.find("format");
    auto schema = manifest.find("schemaVersion");
    if (format == manifest.end() || *format != "quillmark-project" || schema == manifest.end() ||
        !schema->is_number() || *schema != 1) {
        throw StorageFormatError(kUnsupported);
    }
    if (!isText(manifest, "toolSlug") ||
        !isValidToolSlug(manifest["toolSlug"].get_ref<const std::string&>()) ||
        !isText(manifest, "projectName") || !isText(manifest, "projectId") ||
        !isText(manifest, "documentPath") || manifest["documentPath"] != "document.json") {
        throw StorageFormatError(kBadIdentity);
    }
    auto sourcePaths = manifest.find("sourcePaths");
    if (sourcePaths == manifest.end() || !sourcePaths->is_array()) {
        throw StorageFormatError(kBadSourceList);
    }
    std::set<std::string> listed;
    for (const auto& item : *sourcePaths) {
        if (!item.is_string()) throw StorageFormatError(kBadSourceList);
        const std::string& path = item.get_ref<const std::string&>();
        if (path.rfind(kSourcePrefix, 0) != 0 || !isSafeBundlePath(path) ||
            !listed.insert(path.substr(kSourcePrefix.size())).second) {
            throw StorageFormatError(kBadSourceList);
        }
        if (!fileNamed(path)) throw StorageFormatError(kSourceMissing);
    }

    if (!documentFits) throw StorageFormatError(kDataMissing);
    if (decodeDocument) {
        // Unpacked a second time, as it is read: a drawing's project is a text of a hundred
        // megabytes, held whole only to be read once.
        ZipEntryReader text(zip, *documentEntry);
        std::optional<nlohmann::ordered_json> document =
            decodeDocument([&text] { return text.next(); });
        if (!document || !document->is_object()) throw StorageFormatError(kBadData);
        bundle.document = std::move(*document);
    } else {
        bundle.document = decodeObject(documentBytes);
    }
    return bundle;
}

}  // namespace quillmark::storage
