#pragma once
// The resolution a map file declares in its own bytes: the PNG pHYs chunk, the JPEG JFIF header
// or EXIF block, the TIFF resolution tags, and the fixed point basis of PDF pages. Never fails:
// a file without a usable declaration answers "not-found".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "maps/model/geo_records.h"

namespace quillmark::mapsources {

// Only this many leading bytes are examined.
inline constexpr std::size_t kRasterDpiScanLimit = 262144;

// `mediaType` is the file's media type ("application/pdf", "image/png", "image/jpeg",
// "image/tiff", ...); other types answer "not-found".
RasterDpi sniffRasterDpi(std::span<const std::uint8_t> bytes, const std::string& mediaType);

// The resolution an image file declares, its type told by its leading bytes (JPEG, PNG, TIFF),
// for a source whose decoder reported none: the native probe reads EXIF and pHYs but not the
// JFIF density that scanners and most image programs write. A value outside 30 to 2400 dpi is
// no scan's resolution (a JFIF density of 1 is an aspect ratio written as dots per inch) and
// counts as none, as it does for the probe.
std::optional<RasterDpi> declaredImageDpi(std::span<const std::uint8_t> bytes);

// The horizontal resolution in pixels per inch of the TIFF header that starts at `base` (0 for a
// TIFF file, the start of the EXIF block in a JPEG); none when there is no readable, positive one.
std::optional<double> readTiffResolution(std::span<const std::uint8_t> bytes, std::size_t base);

}  // namespace quillmark::mapsources
