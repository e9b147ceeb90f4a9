// Writing the QMK bundle with libzip, Deflate at the fastest level.
#include <zip.h>

#include <QString>
#include <cstdio>
#include <ctime>
#include <memory>

#include "shell/common/json_text.h"
#include "shell/storage/qmk_bundle.h"
#include "shell/storage/storage_errors.h"

namespace quillmark::storage {

namespace {

constexpr const char* kBadIdentity = "অবৈধ প্রজেক্ট পরিচয়";
constexpr const char* kDocumentTooBig = "প্রজেক্ট ডেটা অতিরিক্ত বড়";
constexpr const char* kBadSourceName = "অবৈধ সোর্স ফাইলের নাম";
constexpr const char* kTooBig = "প্রজেক্ট অতিরিক্ত বড়";
constexpr const char* kTooManySources = "অতিরিক্ত সোর্স ফাইল";
constexpr const char* kFileTooBig = "প্রজেক্ট ফাইল অতিরিক্ত বড়";

// A failure of the ZIP library itself; not a refusal of the caller's input.
[[noreturn]] void zipFailure(const std::string& what, zip_error_t* error) {
    std::string message = "cannot write the project ZIP: " + what;
    if (error) message += std::string(": ") + zip_error_strerror(error);
    throw std::runtime_error(message);
}

// Borrows its bytes: whatever `data` points to must stay alive and unmoved until zipEntries
// returns.
struct ArchiveEntry {
    std::string name;
    const std::uint8_t* data;
    std::size_t size;
};

// Builds the archive in a growing memory buffer and copies the finished bytes out. Any libzip
// failure throws, after releasing what is still held.
std::vector<std::uint8_t> zipEntries(const std::vector<ArchiveEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) zipFailure("no buffer", &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        // A failed open does not take over the buffer, so it is released here.
        zip_source_free(buffer);
        zipFailure("cannot open", &error);
    }
    // Adds a reference, because zip_close releases the archive's own and would otherwise free the
    // buffer.
    zip_source_keep(buffer);  // read back after zip_close
    auto abandon = [&](const std::string& what) {
        // Copied first, since the error text belongs to the archive that zip_discard destroys. The
        // discard drops the archive's reference to the buffer and the next call drops the kept
        // one.
        std::string detail = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(buffer);
        throw std::runtime_error("cannot write the project ZIP: " + what + ": " + detail);
    };
    for (const ArchiveEntry& entry : entries) {
        // The final 0 tells libzip not to free the data, which belongs to the caller.
        zip_source_t* content = zip_source_buffer(archive, entry.data, entry.size, 0);
        if (!content) abandon("no entry source");
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), content, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive owns the source only once the add succeeds, so after a failure it is
            // freed here.
            zip_source_free(content);
            abandon("cannot add " + entry.name);
        }
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     1) != 0) {
            abandon("cannot set compression");
        }
    }
    // The entries are read and compressed at this point, not when they were added. A failed close
    // leaves the archive open, so abandon can still discard it.
    if (zip_close(archive) != 0) abandon("cannot finish");

    std::vector<std::uint8_t> bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size counts only if its flag is set. Opening comes last, so no failure here leaves an
    // open source to close.
    if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(buffer) != 0) {
        zip_source_free(buffer);
        throw std::runtime_error("cannot read back the project ZIP");
    }
    bytes.resize(stat.size);
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
        throw std::runtime_error("cannot read back the project ZIP");
    }
    return bytes;
}

}  // namespace

std::string bundleTimeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    std::int64_t seconds = micros / 1'000'000;
    std::int64_t fraction = micros % 1'000'000;
    // Division truncates toward zero, so times before 1970 need a borrow. For -1.5 s, seconds -1
    // and fraction -500000 become -2 and 500000, which prints as 1969-12-31T23:59:58.500Z.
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
    // Microseconds appear only when they are not zero: a fraction of 120000 prints ".120" and
    // 123456 prints ".123456".
    if (fraction % 1000 != 0) {
        std::snprintf(text, sizeof text, "%03d", static_cast<int>(fraction % 1000));
        result += text;
    }
    return result + "Z";
}

// Refuses bad or oversized input with StorageFormatError before any compression starts. The
// running total counts uncompressed bytes of sources, document and manifest; the finished ZIP has
// a limit of its own.
std::vector<std::uint8_t> writeMeasureBundle(
    const nlohmann::ordered_json& document, const std::string& projectId,
    const std::string& projectName, const QmkSourceFiles& sources,
    std::optional<std::chrono::system_clock::time_point> savedAt) {
    // A name of nothing but white space ends up empty and is refused. The trimmed form is what the
    // manifest stores.
    const std::string name = QString::fromStdString(projectName).trimmed().toStdString();
    if (name.empty()) throw StorageFormatError(kBadIdentity);

    const std::string documentText = encodeJsonText(document);
    if (documentText.size() > kQmkMaxDocumentBytes) throw StorageFormatError(kDocumentTooBig);

    std::vector<ArchiveEntry> entries;
    nlohmann::ordered_json sourcePaths = nlohmann::ordered_json::array();
    std::uint64_t total = 0;
    // Bound by reference on purpose: the entries keep pointers into these bytes, and a copy would
    // be gone after each pass.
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
    // Points into documentText, which must not change from here until the ZIP is built; the same
    // goes for manifestText below.
    entries.push_back({"document.json", reinterpret_cast<const std::uint8_t*>(documentText.data()),
                       documentText.size()});

    // Built after the loop because it lists the path of each source exactly as its entry is named,
    // such as "sources/a.png".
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
    // Can only be checked now, as the compressed size is unknown until the archive is finished.
    if (bytes.size() > kQmkMaxBundleBytes) throw StorageFormatError(kFileTooBig);
    return bytes;
}

}  // namespace quillmark::storage
