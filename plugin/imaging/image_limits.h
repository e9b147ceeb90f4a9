#pragma once
// The limits every image reader of the plug-in checks before it allocates. A file declares its
// size in a few header bytes, so a 69-byte PNG can claim two billion pixels a side: each reader
// compares the declared width, height and the memory its decoder will hold with these limits
// first, and refuses with a clear message instead of trying. The limits are those the TIFF layer
// has always applied, shared so that no reader is laxer than another.

#include <cstdint>
#include <stdexcept>

namespace quillmark {

// Largest width or height, and most pixels, of an image the readers take (a scanned sheet of a
// few hundred megapixels fits).
inline constexpr int64_t kMaxImageSide = 65536;
inline constexpr int64_t kMaxImagePixels = 256000000;

// Most bytes a decoder may hold at once for one image besides the pixels it is asked for: the
// whole-image coefficient buffers that libjpeg needs for a progressive JPEG, the whole-image
// buffers of a lossless WebP or of a WebP's alpha plane. Readers that go row by row or block by
// block stay far below it.
inline constexpr int64_t kMaxDecoderBytes = 268435456;  // 256 MiB

// Most bytes any single allocation of a reader may take (libtiff's cap while reading, one
// decoded TIFF strip or tile).
inline constexpr int64_t kMaxSingleAllocation = 33554432;  // 32 MiB

inline constexpr const char* kImageTooLargeMessage = "Image dimensions exceed supported limits";
inline constexpr const char* kImageMemoryMessage = "Image exceeds safe decoding memory";

// A refusal by these limits; its text is one of the two messages above.
class ImageLimitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Both sides above 0 and at most kMaxImageSide, and at most kMaxImagePixels in all.
bool imageSizeSupported(int64_t width, int64_t height);
// Throws ImageLimitError(kImageTooLargeMessage) unless imageSizeSupported.
void requireSupportedImageSize(int64_t width, int64_t height);
// Throws ImageLimitError(kImageMemoryMessage) when a decoder would hold more than
// kMaxDecoderBytes (or a negative count, which only an overflow gives).
void requireDecoderMemory(int64_t bytes);

}  // namespace quillmark
