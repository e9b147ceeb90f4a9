#include "plugin/pdf/pdf_image_decode.h"

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstring>
#include <string>

namespace quillmark {

namespace {

void checkSize(uint64_t width, uint64_t height) {
    if (width == 0 || height == 0) throw ImageDecodeError("image has no pixels");
    if (width * height > kMaxPdfImagePixels) throw ImageTooLargeError("image too large");
}

// Straight alpha to premultiplied, in place; notes whether every pixel is opaque.
void premultiply(DecodedImage& image) {
    bool opaque = true;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned a = image.pixels[i + 3];
        if (a == 255) continue;
        opaque = false;
        for (size_t c = 0; c < 3; ++c) {
            image.pixels[i + c] = static_cast<uint8_t>((image.pixels[i + c] * a + 127) / 255);
        }
    }
    image.opaque = opaque;
}

DecodedImage decodePng(const uint8_t* bytes, size_t length) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, length)) {
        throw ImageDecodeError(std::string("PNG: ") + png.message);
    }
    try {
        checkSize(png.width, png.height);
    } catch (...) {
        png_image_free(&png);
        throw;
    }
    png.format = PNG_FORMAT_RGBA;
    DecodedImage image;
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        throw ImageDecodeError(std::string("PNG: ") + png.message);
    }
    premultiply(image);
    return image;
}

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// Kept out of the function that calls setjmp, so that nothing with a destructor lives across it.
struct JpegState {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
};

bool readJpeg(JpegState& state, const uint8_t* bytes, size_t length, DecodedImage& image,
              bool& tooLarge) {
    jpeg_decompress_struct& info = state.info;
    info.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = jpegErrorExit;
    state.errors.base.emit_message = jpegSilence;
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        uint64_t{info.output_width} * info.output_height > kMaxPdfImagePixels) {
        tooLarge = info.output_width != 0 && info.output_height != 0;
        jpeg_destroy_decompress(&info);
        return false;
    }
    image.width = static_cast<int32_t>(info.output_width);
    image.height = static_cast<int32_t>(info.output_height);
    image.pixels.resize(size_t{info.output_width} * info.output_height * 4);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + size_t{info.output_scanline} * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (cmyk) {
        // Adobe's files store CMYK inverted; others as printed.
        const bool inverted = info.saw_Adobe_marker;
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            unsigned c = image.pixels[i], m = image.pixels[i + 1], y = image.pixels[i + 2],
                     k = image.pixels[i + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            image.pixels[i] = static_cast<uint8_t>(c * k / 255);
            image.pixels[i + 1] = static_cast<uint8_t>(m * k / 255);
            image.pixels[i + 2] = static_cast<uint8_t>(y * k / 255);
            image.pixels[i + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

DecodedImage decodeJpeg(const uint8_t* bytes, size_t length) {
    JpegState state{};
    DecodedImage image;
    bool tooLarge = false;
    if (!readJpeg(state, bytes, length, image, tooLarge)) {
        if (tooLarge) throw ImageTooLargeError("image too large");
        throw ImageDecodeError("JPEG: cannot decode");
    }
    image.opaque = true;
    return image;
}

DecodedImage decodeWebp(const uint8_t* bytes, size_t length) {
    int width = 0, height = 0;
    if (!WebPGetInfo(bytes, length, &width, &height)) throw ImageDecodeError("WebP: bad header");
    checkSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (WebPDecodeRGBAInto(bytes, length, image.pixels.data(), image.pixels.size(), width * 4) ==
        nullptr) {
        throw ImageDecodeError("WebP: cannot decode");
    }
    premultiply(image);
    return image;
}

}  // namespace

DecodedImage decodeWholeImage(const uint8_t* bytes, size_t length) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes == nullptr) throw ImageDecodeError("no image bytes");
    if (length >= sizeof kPng && std::memcmp(bytes, kPng, sizeof kPng) == 0) {
        return decodePng(bytes, length);
    }
    if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return decodeJpeg(bytes, length);
    }
    if (length >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
        std::memcmp(bytes + 8, "WEBP", 4) == 0) {
        return decodeWebp(bytes, length);
    }
    throw ImageDecodeError("unknown image format");
}

}  // namespace quillmark
