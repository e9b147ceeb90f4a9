#include "plugin/imaging/rgba_image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace quillmark {

RgbaImage makeRgbaImage(int32_t width, int32_t height) {
    if (width < 0 || height < 0) throw std::bad_alloc();
    RgbaImage image;
    image.width = width;
    image.height = height;
    const uint64_t count = uint64_t(uint32_t(width)) * uint64_t(uint32_t(height)) * 4u;
    // More bytes than a process can address (128 TiB) are refused here as the allocator would
    // refuse them, without asking it: a checking allocator stops the process on such a request
    // instead of failing it.
    constexpr uint64_t kAddressable = uint64_t(1) << 47;
    if (count > kAddressable || count > std::numeric_limits<size_t>::max() / 2) {
        throw std::bad_alloc();
    }
    image.pixels.assign(static_cast<size_t>(count), 0);
    return image;
}

namespace {

int32_t saturate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= double(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t roundToInt(double value) {
    return saturate(std::floor(value + 0.5));
}

int32_t truncToInt(double value) {
    return saturate(std::trunc(value));
}

int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace quillmark
