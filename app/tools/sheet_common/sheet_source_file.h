#pragma once
// The file a sheet's image comes from: its name, media type, page, pixel size, bytes and their
// CRC-32. The bytes never enter the project JSON; the record names them by size and CRC-32, and
// the ZIP and work-folder writers add the entry name under "file".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "storage/workfolders/tool_work_folder.h"
#include "tools/sheet_common/sheet_json.h"

namespace quillmark::sheets {

using workfolders::SourceBytes;

// CRC-32 with the polynomial of ZIP and zlib.
std::uint32_t crc32Of(std::span<const std::uint8_t> bytes);

// "application/pdf" for ".pdf"; "image/tiff" when `tiff` is set or for ".tif"/".tiff";
// "image/png", "image/webp"; else "image/jpeg". The name is compared in lower case.
std::string sheetMimeType(std::string_view fileName, bool tiff = false);

// The entry extension of a media type: "pdf", "tif", "png", "webp", else "jpg".
std::string extensionOfMime(std::string_view mime);

class SheetSourceFile {
  public:
    SheetSourceFile() = default;
    SheetSourceFile(std::string filename, std::string mime, SourceBytes bytes, double width,
                    double height, int page = 1, std::optional<double> detectedDpi = std::nullopt);

    std::string filename;
    std::string mime;
    int page = 1;  // 1-based page of a PDF
    double width = 0;
    double height = 0;
    std::optional<double> detectedDpi;

    const SourceBytes& bytes() const { return bytes_; }
    std::size_t byteCount() const { return bytes_ ? bytes_->size() : 0; }
    void setBytes(SourceBytes bytes);
    // Computed on first use and then kept.
    std::uint32_t crc32() const;
    std::string extension() const { return extensionOfMime(mime); }
    // The key a loaded source is found by: the CRC-32 in decimal, ":" and the page.
    std::string cacheKey() const;

    // "filename", "mime", "page", "width", "height", "bytes" (the count), "crc32",
    // "detectedDpi" (only when known).
    Json toJson() const;
    // Width and height must be positive numbers ("ম্যাপের মাপ পাওয়া যায়নি"); a numeric "crc32"
    // must match the bytes ("ম্যাপের মূল ফাইল নষ্ট হয়েছে (CRC মিলছে না)"), any other value skips
    // the check.
    static SheetSourceFile fromJson(const Json& object, SourceBytes bytes);

  private:
    SourceBytes bytes_;
    mutable std::optional<std::uint32_t> crc32_;
};

}  // namespace quillmark::sheets
