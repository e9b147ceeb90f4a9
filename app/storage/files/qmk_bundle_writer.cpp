// Writing the QMK bundle with libzip, Deflate at the fastest level.

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "shell/common/json_text.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "storage/files/zip_writer.h"

namespace quillmark::storage {

namespace {

constexpr const char* kBadIdentity = "অবৈধ প্রজেক্ট পরিচয়";
constexpr const char* kDocumentTooBig = "প্রজেক্ট ডেটা অতিরিক্ত বড়";
constexpr const char* kBadSourceName = "অবৈধ সোর্স ফাইলের নাম";
constexpr const char* kTooBig = "প্রজেক্ট অতিরিক্ত বড়";
constexpr const char* kTooManySources = "অতিরিক্ত সোর্স ফাইল";
constexpr const char* kFileTooBig = "প্রজেক্ট ফাইল অতিরিক্ত বড়";

ZipWriteEntry archiveEntry(std::string name, const std::uint8_t* data, std::size_t size) {
    ZipWriteEntry entry;
    entry.name = std::move(name);
    entry.bytes = {data, size};
    entry.level = 1;
    return entry;
}

std::vector<std::uint8_t> zipEntries(const std::vector<ZipWriteEntry>& entries) {
    try {
        return packZipArchive(entries);
    } catch (const ZipWriteError& failure) {
        // A failure of the ZIP library itself; not a refusal of the caller's input.
        throw std::runtime_error(std::string("cannot write the project ZIP: ") + failure.what());
    }
}

std::uint64_t digitsOf(std::uint64_t value) {
    std::uint64_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// ASCII bytes are written as one byte at least; the bytes of a longer sequence as themselves
// when it is UTF-8, else as a three-byte replacement for at most four of them.
std::uint64_t textBytesAtLeast(const std::string& text) {
    std::uint64_t ascii = 0;
    for (const char ch : text) ascii += static_cast<unsigned char>(ch) < 0x80 ? 1 : 0;
    return 2 + ascii + (text.size() - ascii) * 3 / 4;
}

class TextBytesCount {
  public:
    explicit TextBytesCount(std::uint64_t stopAbove) : stopAbove_(stopAbove) {}

    std::uint64_t total = 0;

    // False once the count has passed the stop.
    bool add(const nlohmann::ordered_json& value) {
        using Json = nlohmann::ordered_json;
        if (total > stopAbove_) return false;
        switch (value.type()) {
            case Json::value_t::null:
                total += 4;
                break;
            case Json::value_t::boolean:
                total += value.get<bool>() ? 4 : 5;
                break;
            case Json::value_t::number_integer: {
                const std::int64_t n = value.get<std::int64_t>();
                total += n < 0 ? 1 + digitsOf(0 - static_cast<std::uint64_t>(n))
                               : digitsOf(static_cast<std::uint64_t>(n));
                break;
            }
            case Json::value_t::number_unsigned:
                total += digitsOf(value.get<std::uint64_t>());
                break;
            case Json::value_t::number_float: {
                const double d = value.get<double>();
                total += std::isfinite(d) ? jsonNumberText(d).size() : 4;
                break;
            }
            case Json::value_t::string:
                total += textBytesAtLeast(value.get_ref<const std::string&>());
                break;
            // The brackets, then each entry with the comma before it (or the colon after a key).
            case Json::value_t::array:
                total += value.empty() ? 2 : 1;
                for (const Json& item : value) {
                    ++total;
                    if (!add(item)) return false;
                }
                break;
            case Json::value_t::object:
                total += value.empty() ? 2 : 1;
                for (const auto& [key, item] : value.items()) {
                    total += 2 + textBytesAtLeast(key);
                    if (!add(item)) return false;
                }
                break;
            case Json::value_t::binary:
                total += byteListTextBytes(value.get_binary());
                break;
            case Json::value_t::discarded:
                break;
        }
        return total <= stopAbove_;
    }

  private:
    std::uint64_t stopAbove_;
};

}  // namespace

const char* qmkDocumentTooBigMessage() {
    return kDocumentTooBig;
}

std::uint64_t byteListTextBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 2;
    // Each value takes two bytes with the comma or bracket after it, one more from 10 and one
    // more again from 100: counted eight bytes at a time without a branch, a packed drawing's
    // tens of megabytes of records go by quickly. A byte's low seven bits plus 128 - k carry into
    // its top bit exactly when they are k or more (no carry leaves the byte), and a byte whose
    // top bit is set is past 100 anyway. The top bits are summed in the bytes themselves, each
    // byte of `extra` adding 0 to 2 a step, and only added up across the bytes once every
    // kSteps steps, before any byte can overflow: a popcount of each step is a library call on
    // a processor the build does not assume to have the instruction, and took most of the time.
    constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kTop = 0x8080808080808080ull;
    constexpr std::uint64_t kFromTen = 0x7676767676767676ull;      // 128 - 10 in each byte
    constexpr std::uint64_t kFromHundred = 0x1C1C1C1C1C1C1C1Cull;  // 128 - 100 in each byte
    constexpr std::uint64_t kEven = 0x00FF00FF00FF00FFull;
    constexpr std::size_t kSteps = 127;  // 127 * 2 <= 255
    std::uint64_t counted = 0;
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        std::uint64_t extra = 0;
        const std::size_t steps = std::min(kSteps, (bytes.size() - at) / 8);
        for (std::size_t step = 0; step < steps; ++step, at += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, bytes.data() + at, sizeof eight);
            const std::uint64_t low = eight & kLow;
            extra += ((((low + kFromTen) | eight) & kTop) >> 7) +
                     ((((low + kFromHundred) | eight) & kTop) >> 7);
        }
        // The eight byte sums (each at most 254) as four sums of two in 16 bits, then their
        // total in the top 16 bits of the product.
        const std::uint64_t pairs = (extra & kEven) + ((extra >> 8) & kEven);
        counted += (pairs * 0x0001000100010001ull) >> 48;
    }
    for (; at < bytes.size(); ++at) {
        counted += (bytes[at] >= 10 ? 1 : 0) + (bytes[at] >= 100 ? 1 : 0);
    }
    return 1 + 2 * static_cast<std::uint64_t>(bytes.size()) + counted;
}

std::uint64_t jsonTextBytesAtLeast(const nlohmann::ordered_json& value, std::uint64_t stopAbove) {
    TextBytesCount count(stopAbove);
    count.add(value);
    return count.total;
}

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

namespace {

// The bundle around the document's entry, of `documentSize` bytes: the checks, in their order,
// then the archive.
std::vector<std::uint8_t> packMeasureBundle(
    const std::string& name, std::uint64_t documentSize, ZipWriteEntry document,
    const std::string& projectId, const QmkSourceFiles& sources,
    std::optional<std::chrono::system_clock::time_point> savedAt) {
    if (documentSize > kQmkMaxDocumentBytes) throw StorageFormatError(kDocumentTooBig);

    std::vector<ZipWriteEntry> entries;
    nlohmann::ordered_json sourcePaths = nlohmann::ordered_json::array();
    std::uint64_t total = 0;
    for (const auto& [sourceName, bytes] : sources) {
        if (!isSafeBundlePath(sourceName)) throw StorageFormatError(kBadSourceName);
        const std::string path = "sources/" + sourceName;
        sourcePaths.push_back(path);
        total += bytes.size();
        if (total > kQmkMaxTotalBytes) throw StorageFormatError(kTooBig);
        entries.push_back(archiveEntry(path, bytes.data(), bytes.size()));
    }
    if (sources.size() > kQmkMaxSourceFiles) throw StorageFormatError(kTooManySources);

    total += documentSize;
    if (total > kQmkMaxTotalBytes) throw StorageFormatError(kTooBig);
    document.name = "document.json";
    document.level = 1;
    entries.push_back(std::move(document));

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
    entries.push_back(archiveEntry("manifest.json",
                                   reinterpret_cast<const std::uint8_t*>(manifestText.data()),
                                   manifestText.size()));

    std::vector<std::uint8_t> bytes = zipEntries(entries);
    if (bytes.size() > kQmkMaxBundleBytes) throw StorageFormatError(kFileTooBig);
    return bytes;
}

std::string trimmedName(const std::string& projectName) {
    const std::string name = QString::fromStdString(projectName).trimmed().toStdString();
    if (name.empty()) throw StorageFormatError(kBadIdentity);
    return name;
}

}  // namespace

std::vector<std::uint8_t> writeMeasureBundle(
    const nlohmann::ordered_json& document, const std::string& projectId,
    const std::string& projectName, const QmkSourceFiles& sources,
    std::optional<std::chrono::system_clock::time_point> savedAt) {
    trimmedName(projectName);
    return writeMeasureBundleText(encodeJsonText(document), projectId, projectName, sources,
                                  savedAt);
}

std::vector<std::uint8_t> writeMeasureBundleText(
    const std::string& documentText, const std::string& projectId, const std::string& projectName,
    const QmkSourceFiles& sources, std::optional<std::chrono::system_clock::time_point> savedAt) {
    const std::string name = trimmedName(projectName);
    return packMeasureBundle(
        name, documentText.size(),
        archiveEntry("", reinterpret_cast<const std::uint8_t*>(documentText.data()),
                     documentText.size()),
        projectId, sources, savedAt);
}

std::vector<std::uint8_t> writeMeasureBundlePieces(
    const QmkTextPieces& document, const std::string& projectId, const std::string& projectName,
    const QmkSourceFiles& sources, std::optional<std::chrono::system_clock::time_point> savedAt) {
    const std::string name = trimmedName(projectName);
    // The text's size first, a piece at a time: a document past the limit is refused before
    // anything is compressed, and the archive's entry is written with its size known.
    std::uint64_t size = 0;
    {
        const std::function<bool(std::string&)> read = document();
        std::string piece;
        while (read(piece)) {
            size += piece.size();
            piece.clear();
            if (size > kQmkMaxDocumentBytes) throw StorageFormatError(kDocumentTooBig);
        }
    }
    ZipWriteEntry entry;
    entry.openStream = document;
    entry.streamedSize = size;
    return packMeasureBundle(name, size, std::move(entry), projectId, sources, savedAt);
}

}  // namespace quillmark::storage
