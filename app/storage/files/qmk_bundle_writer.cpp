// Writing the QMK bundle with libzip, Deflate at the fastest level.

#include <QString>
#include <cstdio>
#include <ctime>
#include <memory>

#include "shell/common/json_text.h"
#include "storage/files/qmk_bundle.h"
#include "storage/files/storage_errors.h"
#include "storage/files/zip_writer.h"

namespace quillmark::storage {

namespace {

constexpr const char* kBadIdentity = "অবৈধ প্রজেক্ট পরিচয়";
constexpr const char* kDocumentTooBig = "প্রজেক্ট ডেটা অতিরিক্ত বড়";
constexpr const char* kBadSourceName = "অবৈধ সোর্স ফাইলের নাম";
constexpr const char* kTooBig = "প্রজেক্ট অতিরিক্ত বড়";
constexpr const char* kTooManySources = "অতিরিক্ত সোর্স ফাইল";
constexpr const char* kFileTooBig = "প্রজেক্ট ফাইল অতিরিক্ত বড়";

struct ArchiveEntry {
    std::string name;
    const std::uint8_t* data;
    std::size_t size;
};

std::vector<std::uint8_t> zipEntries(const std::vector<ArchiveEntry>& entries) {
    std::vector<ZipWriteEntry> packed;
    packed.reserve(entries.size());
    for (const ArchiveEntry& entry : entries) {
        ZipWriteEntry& packedEntry = packed.emplace_back();
        packedEntry.name = entry.name;
        packedEntry.bytes = {entry.data, entry.size};
        packedEntry.level = 1;
    }
    try {
        return packZipArchive(packed);
    } catch (const ZipWriteError& failure) {
        // A failure of the ZIP library itself; not a refusal of the caller's input.
        throw std::runtime_error(std::string("cannot write the project ZIP: ") + failure.what());
    }
}

}  // namespace

std::string bundleTimeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    std::int64_t seconds = micros / 1'000'000;
    std::int64_t fraction = micros % 1'000'000;
    if (fraction < 0) {
        fraction += 1'000'000;
        seconds -= 1;
    }
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(fraction / 1000));
    std::string result = text;
    if (fraction % 1000 != 0) {
        std::snprintf(text, sizeof text, "%03d", static_cast<int>(fraction % 1000));
        result += text;
    }
    return result + "Z";
}

std::vector<std::uint8_t> writeMeasureBundle(
    const nlohmann::ordered_json& document, const std::string& projectId,
    const std::string& projectName, const QmkSourceFiles& sources,
    std::optional<std::chrono::system_clock::time_point> savedAt) {
    const std::string name = QString::fromStdString(projectName).trimmed().toStdString();
    if (name.empty()) throw StorageFormatError(kBadIdentity);

    const std::string documentText = encodeJsonText(document);
    if (documentText.size() > kQmkMaxDocumentBytes) throw StorageFormatError(kDocumentTooBig);

    std::vector<ArchiveEntry> entries;
    nlohmann::ordered_json sourcePaths = nlohmann::ordered_json::array();
    std::uint64_t total = 0;
    for (const auto& [sourceName, bytes] : sources) {
        if (!isSafeBundlePath(sourceName)) throw StorageFormatError(kBadSourceName);
        const std::string path = "sources/" + sourceName;
        sourcePaths.push_back(path);
        total += bytes.size();
        if (total > kQmkMaxTotalBytes) throw StorageFormatError(kTooBig);
        entries.push_back({path, bytes.data(), bytes.size()});
    }
    if (sources.size() > kQmkMaxSourceFiles) throw StorageFormatError(kTooManySources);

    total += documentText.size();
    if (total > kQmkMaxTotalBytes) throw StorageFormatError(kTooBig);
    entries.push_back({"document.json", reinterpret_cast<const std::uint8_t*>(documentText.data()),
                       documentText.size()});

    nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
    manifest["format"] = "quillmark-project";
    manifest["schemaVersion"] = 1;
    manifest["projectId"] = projectId;
    manifest["toolSlug"] = "measure-primer";
    manifest["projectName"] = name;
    manifest["savedAt"] = bundleTimeText(savedAt.value_or(std::chrono::system_clock::now()));
    manifest["documentPath"] = "document.json";
    manifest["sourcePaths"] = std::move(sourcePaths);
    const std::string manifestText = encodeJsonText(manifest);
    total += manifestText.size();
    if (total > kQmkMaxTotalBytes) throw StorageFormatError(kTooBig);
    entries.push_back({"manifest.json", reinterpret_cast<const std::uint8_t*>(manifestText.data()),
                       manifestText.size()});

    std::vector<std::uint8_t> bytes = zipEntries(entries);
    if (bytes.size() > kQmkMaxBundleBytes) throw StorageFormatError(kFileTooBig);
    return bytes;
}

}  // namespace quillmark::storage
