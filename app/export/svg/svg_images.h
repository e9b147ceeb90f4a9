#pragma once
// Images inside SVG pictures and on Print Desk pages: data URLs, the test for an SVG data URL,
// and the pixel size of a PNG, GIF, JPEG or WebP read from its first bytes without decoding it.
// Nothing here fails: short, truncated or foreign bytes give none.

#include <optional>
#include <string>
#include <string_view>

#include "shell/images/pd_data_url.h"

namespace quillmark {

struct SvgImageSize {
    double width = 0;
    double height = 0;
    bool operator==(const SvgImageSize&) const = default;
};

// The SVG markup of a data URL whose media type names svg (malformed UTF-8 replaced), or none.
std::optional<std::string> svgTextFromDataUrl(std::string_view dataUrl);

// isSvgDataUrl (whether the text begins with "data:image/svg") is the data URL reader's.

// The pixel size from the first bytes of a PNG, GIF, JPEG or WebP image, or none.
std::optional<SvgImageSize> probeImageSize(std::string_view bytes);
// probeImageSize of a data URL's bytes.
std::optional<SvgImageSize> rasterSizeOfDataUrl(std::string_view dataUrl);

// The text with every malformed UTF-8 sequence replaced by U+FFFD.
std::string repairedUtf8(std::string_view bytes);

}  // namespace quillmark
