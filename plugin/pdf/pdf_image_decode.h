#pragma once
// Decoding of the images that drawing-op pages carry (PNG, JPEG, WebP) into premultiplied RGBA,
// whole and at full size, in their stored orientation.

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace quillmark {

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, R, G, B, A, premultiplied
    bool opaque = true;           // every alpha byte is 255
};

// Thrown for bytes of an unknown kind or a broken file.
class ImageDecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Thrown for an image beyond the image readers' limits (its declared size, or the memory its
// decoder would hold); no other decoder should try it either.
class ImageTooLargeError : public ImageDecodeError {
  public:
    using ImageDecodeError::ImageDecodeError;
};

DecodedImage decodeWholeImage(const uint8_t* bytes, size_t length);

}  // namespace quillmark
