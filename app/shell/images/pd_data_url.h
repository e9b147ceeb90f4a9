#pragma once
// Data URLs of pictures: their media type and bytes, and the pixel size read from the picture's
// own header (PNG, GIF, JPEG, WebP) without decoding it.

#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

struct DataUrlPayload {
    std::string mediaType;  // lower case, trimmed
    std::string bytes;
};

// "data:" + header + "," + payload; base64 when the header holds ";base64", else percent-encoded
// UTF-8. None for any other text or a payload that does not decode.
std::optional<DataUrlPayload> parseDataUrl(std::string_view text);

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The picture size of a data URL's PNG, GIF, JPEG or WebP payload; none otherwise.
std::optional<PixelSize> imageSizeOfDataUrl(std::string_view text);

bool isSvgDataUrl(std::string_view text);

}  // namespace quillmark
