/*
 * Compares sizes with fixed limits, keeping no state; the refusals throw.
 */
#include "plugin/imaging/image_limits.h"

namespace quillmark {

bool imageSizeSupported(int64_t width, int64_t height) {
    // Both sides are bounded before multiplying, so the product cannot overflow; at width 65536,
    // height 3906 passes and 3907 fails.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

void requireSupportedImageSize(int64_t width, int64_t height) {
    if (!imageSizeSupported(width, height)) throw ImageLimitError(kImageTooLargeMessage);
}

void requireDecoderMemory(int64_t bytes) {
    if (bytes < 0 || bytes > kMaxDecoderBytes) throw ImageLimitError(kImageMemoryMessage);
}

}  // namespace quillmark
