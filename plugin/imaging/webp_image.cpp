#include "plugin/imaging/webp_image.h"

#include <webp/decode.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "plugin/imaging/image_limits.h"

namespace quillmark {

namespace {

constexpr char kDecodeFailed[] = "Image tile decode failed";

[[noreturn]] void decodeFailed() {
    throw std::runtime_error(kDecodeFailed);
}

// Frees the incremental decoder and the decoder's own buffers; the output memory is ours.
struct IncrementalDecode {
    WebPIDecoder* decoder = nullptr;
    WebPDecoderConfig* config = nullptr;
    ~IncrementalDecode() {
        if (decoder != nullptr) WebPIDelete(decoder);
        if (config != nullptr) WebPFreeDecBuffer(&config->output);
    }
};

}  // namespace

WebpImage::WebpImage(SharedBytes bytes) : bytes_(std::move(bytes)) {
    WebPBitstreamFeatures features;
    if (!bytes_ || WebPGetFeatures(bytes_->data(), bytes_->size(), &features) != VP8_STATUS_OK ||
        features.width <= 0 || features.height <= 0) {
        throw std::runtime_error("Image format not supported");
    }
    requireSupportedImageSize(features.width, features.height);
    // A lossless file (or one of unknown kind) is decoded into a whole-image buffer of 32-bit
    // pixels, and a lossy file's alpha plane is decoded whole, one byte a pixel, whatever part of
    // the image is asked for.
    const int64_t pixels = int64_t(features.width) * int64_t(features.height);
    if (features.format != 1) {
        requireDecoderMemory(pixels * 4);
    } else if (features.has_alpha != 0) {
        requireDecoderMemory(pixels);
    }
    width_ = features.width;
    height_ = features.height;
}

RgbaImage WebpImage::decodeRegion(const PixelRect& rect, int32_t reduction) {
    std::lock_guard<std::mutex> guard(lock_);
    const PagesBackAfter pagesBack(bytes_.get());
    if (reduction < 1) decodeFailed();
    // Chroma is stored at half resolution, so crops start on even pixels.
    const int64_t cropLeft = rect.left & ~int64_t(1);
    const int64_t cropTop = rect.top & ~int64_t(1);
    const int64_t cropW = int64_t(rect.right) - cropLeft;
    const int64_t cropH = int64_t(rect.bottom) - cropTop;
    if (cropLeft < 0 || cropTop < 0 || cropW <= 0 || cropH <= 0 || cropLeft + cropW > width_ ||
        cropTop + cropH > height_) {
        decodeFailed();
    }
    int64_t outW, outH;
    if (cropW == width_ && cropH == height_) {
        const float scale = 1.0f / float(reduction);
        outW = int64_t(std::floor(float(width_) * scale + 0.5f));
        outH = int64_t(std::floor(float(height_) * scale + 0.5f));
    } else {
        outW = cropW < reduction ? 1 : cropW / reduction;
        outH = cropH < reduction ? 1 : cropH / reduction;
    }
    if (outW <= 0 || outH <= 0) decodeFailed();

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) decodeFailed();
    RgbaImage image = makeRgbaImage(static_cast<int32_t>(outW), static_cast<int32_t>(outH));
    config.options.use_cropping = 1;
    config.options.crop_left = static_cast<int>(cropLeft);
    config.options.crop_top = static_cast<int>(cropTop);
    config.options.crop_width = static_cast<int>(cropW);
    config.options.crop_height = static_cast<int>(cropH);
    if (outW != cropW || outH != cropH) {
        config.options.use_scaling = 1;
        config.options.scaled_width = static_cast<int>(outW);
        config.options.scaled_height = static_cast<int>(outH);
    }
    // Premultiplied whatever the header says: a lossless file's "no alpha" is only a hint, and
    // its pixels may carry alpha all the same (opaque pixels come out alike either way).
    config.output.colorspace = MODE_rgbA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.pixels.data();
    config.output.u.RGBA.stride = static_cast<int>(outW * 4);
    config.output.u.RGBA.size = image.pixels.size();

    IncrementalDecode decode;
    decode.config = &config;
    decode.decoder = WebPIDecode(nullptr, 0, &config);
    if (decode.decoder == nullptr) decodeFailed();
    const VP8StatusCode status = WebPIUpdate(decode.decoder, bytes_->data(), bytes_->size());
    if (status == VP8_STATUS_SUSPENDED) {
        // A file cut short: the rows decoded so far stay, the rest is transparent.
        int lastRow = 0;
        WebPIDecGetRGB(decode.decoder, &lastRow, nullptr, nullptr, nullptr);
        if (lastRow <= 0) decodeFailed();
        if (lastRow < outH) {
            std::memset(image.pixels.data() + size_t(lastRow) * size_t(outW) * 4, 0,
                        size_t(outH - lastRow) * size_t(outW) * 4);
        }
        return image;
    }
    if (status != VP8_STATUS_OK) decodeFailed();
    return image;
}

}  // namespace quillmark
