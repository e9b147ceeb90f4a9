/*
 * Describes a sheet's source file and moves that description to and from JSON, with the file's
 * bytes kept apart. toJson records the size of the bytes and their CRC-32, not the bytes
 * themselves; fromJson takes them from the caller and compares them with the recorded CRC. The CRC
 * is worked out on first use and kept until setBytes replaces the bytes, and cacheKey is built on
 * it.
 */
#include "tools/sheet_common/sheet_source_file.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {

// Feeding the running value into the next call gives the same CRC as a single pass over all the
// bytes. An empty span skips the loop and returns zlib's start value, 0.
std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    // zlib takes at most a uInt at a time.
    while (left > 0) {
        const std::size_t chunk = std::min<std::size_t>(left, std::numeric_limits<uInt>::max());
        crc = ::crc32(crc, data, static_cast<uInt>(chunk));
        data += chunk;
        left -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

// Lowers ASCII letters only, so the bytes of a UTF-8 name stay as they are and the locale plays no
// part. The order matters: a name ending in .PDF stays a PDF even with tiff set, while tiff
// overrides the other endings. Unknown endings count as JPEG.
std::string sheetMimeType(std::string_view fileName, bool tiff) {
    std::string lower(fileName);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    const auto endsWith = [&](std::string_view tail) {
        return lower.size() >= tail.size() &&
               std::string_view(lower).substr(lower.size() - tail.size()) == tail;
    };
    if (endsWith(".pdf")) return "application/pdf";
    if (tiff || endsWith(".tif") || endsWith(".tiff")) return "image/tiff";
    if (endsWith(".png")) return "image/png";
    if (endsWith(".webp")) return "image/webp";
    return "image/jpeg";
}

std::string extensionOfMime(std::string_view mime) {
    if (mime == "application/pdf") return "pdf";
    if (mime == "image/tiff") return "tif";
    if (mime == "image/png") return "png";
    if (mime == "image/webp") return "webp";
    return "jpg";
}

SheetSourceFile::SheetSourceFile(std::string filename_, std::string mime_, SourceBytes bytes,
                                 double width_, double height_, int page_,
                                 std::optional<double> detectedDpi_)
    : filename(std::move(filename_)),
      mime(std::move(mime_)),
      page(page_),
      width(width_),
      height(height_),
      detectedDpi(detectedDpi_),
      bytes_(std::move(bytes)) {}

void SheetSourceFile::setBytes(SourceBytes bytes) {
    bytes_ = std::move(bytes);
    // The kept CRC belongs to the old bytes; without this reset, toJson and cacheKey would go on
    // using it.
    crc32_.reset();
}

// Missing bytes are hashed like an empty file, so the result is defined without them.
std::uint32_t SheetSourceFile::crc32() const {
    if (!crc32_) {
        crc32_ = bytes_ ? crc32Of(std::span<const std::uint8_t>(bytes_->data(), bytes_->size()))
                        : crc32Of({});
    }
    return *crc32_;
}

Json SheetSourceFile::toJson() const {
    Json out = Json::object();
    out["filename"] = filename;
    out["mime"] = mime;
    out["page"] = page;
    out["width"] = width;
    out["height"] = height;
    out["bytes"] = static_cast<std::uint64_t>(byteCount());
    out["crc32"] = crc32();
    if (detectedDpi) out["detectedDpi"] = *detectedDpi;
    return out;
}

SheetSourceFile SheetSourceFile::fromJson(const Json& object, SourceBytes bytes) {
    requireObject(object, "source");
    const std::optional<double> width = readPositiveNumber(object, "width");
    const std::optional<double> height = readPositiveNumber(object, "height");
    // Both sides are required, since no default could stand in for the size of a sheet.
    if (!width || !height) throw SheetFormatError(texts::kNoSheetSize);
    SheetSourceFile out;
    out.filename = textOr(object, "filename", "map");
    const Json* mime = jsonField(object, "mime");
    // Without a stored type it is derived from the file name, which therefore has to be read
    // first.
    out.mime = mime ? textForm(*mime) : sheetMimeType(out.filename);
    const std::int64_t page = readInteger(object, "page").value_or(1);
    // Clamped before narrowing, so a page of 3000000000 becomes 2147483647 instead of wrapping
    // around.
    out.page = static_cast<int>(std::clamp<std::int64_t>(page, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    out.width = *width;
    out.height = *height;
    out.detectedDpi = readPositiveNumber(object, "detectedDpi");
    out.setBytes(std::move(bytes));
    // Comes after setBytes because crc32 hashes the bytes held by the object. A double represents
    // any 32-bit value exactly, so the equality test is exact, and a fractional or negative number
    // fails it. A field that is absent or not a number skips the check.
    if (const Json* crc = jsonField(object, "crc32"); crc && crc->is_number()) {
        const double stated = crc->get<double>();
        if (stated != static_cast<double>(out.crc32())) {
            throw SheetFormatError(texts::kSourceCrcMismatch);
        }
    }
    return out;
}

// The pages of one document share the same bytes and CRC, so the page number is what tells them
// apart; page 2 of a file with CRC 12345 gives "12345:2".
std::string SheetSourceFile::cacheKey() const {
    return std::to_string(crc32()) + ":" + std::to_string(page);
}

}  // namespace quillmark::sheets
