#pragma once
// Sizing of pictures placed on Print Desk pages: the natural size of an image source (an SVG
// data URL measured by the SVG reader, any other data URL by its image header), kept in a
// process-wide cache, and fitting that size into an element's rectangle.

#include <cstddef>
#include <optional>
#include <string>

#include "export/svg/svg_document.h"
#include "export/svg/svg_images.h"

namespace quillmark {

// The size times the largest factor that fits it into the rectangle, centred in it; the
// rectangle unchanged when the size is none or not positive.
SvgRect fitSizeInRect(const SvgRect& rect, std::optional<SvgImageSize> size);

// The natural size of an image source, or none when it cannot be read (cached as none too). An
// SVG data URL is measured by its parsed document's width and height, any other source by the
// pixel size of its data URL. The cache is emptied whole when a new source arrives while it
// holds more than 256 entries.
std::optional<SvgImageSize> imageNaturalSizeCached(const std::string& source);
std::size_t imageSizeCacheSize();
void clearImageSizeCache();

}  // namespace quillmark
