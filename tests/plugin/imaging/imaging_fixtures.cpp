/*
 * Builds JPEG, PNG, WebP and TIFF/EXIF bytes in memory and decodes JPEG and PNG back to reference
 * pixels. Makers return a self-contained byte vector, either filled by a library callback,
 * assembled by hand, or copied from a buffer the codec allocated, which is then freed. EXIF data
 * is layered: entry helpers describe fields, buildTiff turns them into a block with offsets
 * counted from its own start, and exifPayload prefixes that block for a JPEG APP1 segment. The
 * calls share no state. The libjpeg functions keep its default error manager, so a fatal JPEG
 * error ends the process instead of returning.
 */
#include "tests/plugin/imaging/imaging_fixtures.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace quillmark::test {

// Red and green span 0 to 255 across the image, while blue stays within 38 to 218. The max(1, ...)
// keeps a one-pixel side from dividing by zero.
void smoothPixel(int x, int y, int width, int height, uint8_t* rgb) {
    rgb[0] = uint8_t(255.0 * x / std::max(1, width - 1));
    rgb[1] = uint8_t(255.0 * y / std::max(1, height - 1));
    rgb[2] = uint8_t(128 + 90 * std::sin(x / 9.0) * std::cos(y / 7.0));
}

// --- JPEG ---

Bytes makeJpeg(const JpegSpec& spec, const std::function<void(int, int, uint8_t*)>& pixel) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer with size 0 makes libjpeg allocate and grow the output itself, so the caller
    // must free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(spec.width);
    info.image_height = JDIMENSION(spec.height);
    info.input_components = spec.components;
    info.in_color_space = spec.components == 1   ? JCS_GRAYSCALE
                          : spec.components == 4 ? JCS_CMYK
                                                 : JCS_RGB;
    // The defaults depend on in_color_space and overwrite the other parameters, so quality,
    // sampling, scans and density have to be set after this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, spec.quality, TRUE);
    // Factors are relative to the largest: luma 2 x 2 over chroma 1 x 1 halves chroma both ways,
    // luma 1 x 1 keeps it full size. Grey and CMYK keep the library's default factors.
    if (spec.components == 3) {
        info.comp_info[0].h_samp_factor = spec.lumaH;
        info.comp_info[0].v_samp_factor = spec.lumaV;
        for (int c = 1; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (spec.progressive) jpeg_simple_progression(&info);
    // Unit 1 means dots per inch. The values travel in the JFIF header, which libjpeg writes for
    // grey and YCbCr but not for CMYK.
    if (spec.jfifDensity300) {
        info.density_unit = 1;
        info.X_density = 300;
        info.Y_density = 300;
    }
    jpeg_start_compress(&info, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first scanline. The
    // 16-bit segment length counts its own two bytes, so app1 can hold at most 65533.
    if (!spec.app1.empty()) {
        jpeg_write_marker(&info, JPEG_APP0 + 1, spec.app1.data(), unsigned(spec.app1.size()));
    }
    std::vector<uint8_t> row(size_t(spec.width) * size_t(spec.components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < spec.width; ++x) {
            uint8_t px[4] = {0, 0, 0, 0};
            if (pixel) {
                pixel(x, y, px);
            } else {
                smoothPixel(x, y, spec.width, spec.height, px);
                // Gives the default pattern a varying K ink of 0 to 63; with one or three
                // components this value is dropped.
                px[3] = uint8_t((x + y) % 64);
            }
            uint8_t* out = row.data() + size_t(x) * size_t(spec.components);
            if (spec.components == 1) {
                // Grey takes the first channel alone, with no luma weighting of the three.
                out[0] = px[0];
            } else if (spec.components == 3) {
                std::memcpy(out, px, 3);
            } else {
                // Adobe's convention, which libjpeg writes with its Adobe marker: ink inverted.
                for (int c = 0; c < 4; ++c) out[c] = uint8_t(255 - px[c]);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The final pointer and size are stored by jpeg_finish_compress, so the copy has to come after
    // it.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

RgbaImage libjpegDecode(const Bytes& jpeg, int scaleDenom) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Reading the header resets the output parameters, so format and scale are set between it and
    // the start of decoding. This libjpeg-turbo format also fills alpha with 255. CMYK input has
    // no conversion to it and would be a fatal error.
    info.out_color_space = JCS_EXT_RGBA;
    info.scale_num = 1;
    info.scale_denom = unsigned(scaleDenom);
    jpeg_start_decompress(&info);
    // The output size is known only once decompression has started, and it rounds up: 203 columns
    // at 1/2 become 102.
    RgbaImage image = makeRgbaImage(int32_t(info.output_width), int32_t(info.output_height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {image.pixels.data() + size_t(info.output_scanline) * image.width * 4};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

JpegPlanes libjpegPlanes(const Bytes& jpeg) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Raw output skips upsampling and colour conversion, so the planes hold the stored component
    // samples. The code below indexes three components, so the input must be a three-component
    // JPEG.
    info.raw_data_out = TRUE;
    jpeg_start_decompress(&info);
    JpegPlanes planes;
    planes.width = int(info.image_width);
    planes.height = int(info.image_height);
    planes.chromaWidth = int(info.comp_info[1].downsampled_width);
    planes.chromaHeight = int(info.comp_info[1].downsampled_height);
    Bytes* targets[3] = {&planes.y, &planes.cb, &planes.cr};
    std::vector<Bytes> mcu(3);
    std::vector<std::vector<JSAMPROW>> rows(3);
    int rowsPerMcu[3];
    size_t strides[3];
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        // The decoder writes whole 8-sample blocks, so buffer rows are wider than the plane, with
        // four spare blocks added. Luma 203 wide takes 26 blocks, giving a stride of (26 + 4) * 8
        // = 240.
        strides[c] = size_t(comp.width_in_blocks + 4) * DCTSIZE;
        rowsPerMcu[c] = comp.v_samp_factor * DCTSIZE;
        mcu[c].assign(strides[c] * size_t(rowsPerMcu[c]), 0);
        // These pointers stay valid because mcu[c] is not resized after this.
        for (int r = 0; r < rowsPerMcu[c]; ++r) rows[c].push_back(mcu[c].data() + r * strides[c]);
        targets[c]->assign(size_t(comp.downsampled_width) * comp.downsampled_height, 0);
    }
    JSAMPARRAY arrays[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
    for (JDIMENSION m = 0; m < info.total_iMCU_rows; ++m) {
        // One call delivers one iMCU row of all components and refuses a smaller line count: with
        // 2 x 2 luma that is 16 luma rows and 8 of each chroma plane.
        jpeg_read_raw_data(&info, arrays, JDIMENSION(info.max_v_samp_factor * DCTSIZE));
        for (int c = 0; c < 3; ++c) {
            const jpeg_component_info& comp = info.comp_info[c];
            for (int r = 0; r < rowsPerMcu[c]; ++r) {
                const size_t planeRow = size_t(m) * rowsPerMcu[c] + r;
                // The last iMCU row is padded below the image. At height 157 with vertical factor
                // 2, ten iMCU rows give 80 chroma rows, of which 79 are kept.
                if (planeRow >= comp.downsampled_height) break;
                std::memcpy(targets[c]->data() + planeRow * comp.downsampled_width,
                            rows[c][size_t(r)], comp.downsampled_width);
            }
        }
    }
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return planes;
}

// --- PNG ---

namespace {

void appendToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The CRC covers type and data but not the length. A bad one differs in a single bit while the
// length stays right, so a reader can still step to the next chunk. The type must have four
// characters for the layout to hold.
void appendChunk(Bytes& out, const PngChunk& chunk) {
    put32(out, uint32_t(chunk.data.size()));
    Bytes typed(chunk.type.begin(), chunk.type.end());
    typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
    uint32_t crc = uint32_t(crc32(0, typed.data(), uInt(typed.size())));
    if (chunk.badCrc) crc ^= 1;
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc);
}

}  // namespace

// Needs height * width * channels values in samples, also for palette images, where a sample is an
// index.
Bytes makePng(const PngSpec& spec, const std::vector<uint16_t>& samples) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng jumps back here on a fatal error, which then becomes an
    // exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("test PNG writer failed");
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth,
                 spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete triple at the end of the palette is ignored.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3) {
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    }
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    Bytes paletteAlpha = spec.paletteAlpha;
    if (!paletteAlpha.empty()) {
        png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
    }
    png_color_16 transparent{};
    transparent.gray = spec.transparentGrey;
    transparent.red = spec.transparentRgb[0];
    transparent.green = spec.transparentRgb[1];
    transparent.blue = spec.transparentRgb[2];
    // The transparent colour is compared with samples at the image's own bit depth, so it is given
    // in that range, not scaled to 16 bits.
    if (spec.greyTransparent || spec.rgbTransparent) {
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_write_info(png, info);
    const int channels = spec.colorType == 0 || spec.colorType == 3 ? 1
                         : spec.colorType == 4                      ? 2
                         : spec.colorType == 2                      ? 3
                                                                    : 4;
    const size_t perRow = size_t(spec.width) * channels;
    // Returns 7 for Adam7 and 1 otherwise. Full-width rows of the whole image must be passed again
    // in each pass; libpng picks out the pixels belonging to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < spec.height; ++y) {
            Bytes row;
            if (spec.bitDepth == 16) {
                for (size_t i = 0; i < perRow; ++i) {
                    const uint16_t v = samples[size_t(y) * perRow + i];
                    // PNG stores 16-bit samples high byte first.
                    row.push_back(uint8_t(v >> 8));
                    row.push_back(uint8_t(v));
                }
            } else if (spec.bitDepth == 8) {
                for (size_t i = 0; i < perRow; ++i) row.push_back(uint8_t(samples[y * perRow + i]));
            } else {
                // Packs small samples from the high bits down. At depth 2, five samples take two
                // bytes, with shifts 6, 4, 2, 0 and then 6 again. A sample too large for the depth
                // would spill into its neighbours.
                const int perByte = 8 / spec.bitDepth;
                row.assign((perRow + perByte - 1) / perByte, 0);
                for (size_t i = 0; i < perRow; ++i) {
                    const int shift = 8 - spec.bitDepth * int(i % perByte + 1);
                    row[i / perByte] |= uint8_t(samples[y * perRow + i] << shift);
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes pngWithChunks(const std::vector<PngChunk>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, 1);
    put32(header, 1);
    // Bit depth 8, colour type 2 (RGB), then the standard compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    appendChunk(out, {"IHDR", header});
    for (const PngChunk& chunk : chunks) appendChunk(out, chunk);
    // The leading 0 is the row's filter type (none), followed by the single RGB pixel.
    const Bytes raw = {0, 10, 20, 30};
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    // On entry size is the worst-case capacity; compress replaces it with the real length, which
    // the resize then applies.
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    appendChunk(out, {"IDAT", packed});
    appendChunk(out, {"IEND", {}});
    return out;
}

// Writes the same density for both axes; unit 1 stands for the metre, 0 for an unknown unit.
Bytes physChunkData(uint32_t pixelsPerUnit, uint8_t unit) {
    Bytes data;
    put32(data, pixelsPerUnit);
    put32(data, pixelsPerUnit);
    data.push_back(unit);
    return data;
}

// Works in two independent steps: a walk over the chunk headers that checks no CRC, then a real
// decode. A file libpng rejects still returns its chunk list, with width 0 and empty rgba.
DecodedPng decodePng(const Bytes& png) {
    DecodedPng decoded;
    size_t pos = 8;
    // Twelve bytes is an empty chunk: length, type and CRC.
    while (pos + 12 <= png.size()) {
        const uint32_t length = (uint32_t(png[pos]) << 24) | (uint32_t(png[pos + 1]) << 16) |
                                (uint32_t(png[pos + 2]) << 8) | png[pos + 3];
        decoded.chunks.emplace_back(reinterpret_cast<const char*>(&png[pos + 4]), 4);
        if (decoded.chunks.back() == "IHDR") {
            // Chunk data starts at pos + 8, and width and height take its first eight bytes, so
            // depth and colour type follow at 16 and 17.
            decoded.bitDepth = png[pos + 16];
            decoded.colorType = png[pos + 17];
        }
        pos += 12 + size_t(length);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return decoded;
    // Begin-read fills in the file's own format; overriding it afterwards makes libpng convert
    // palette, grey and 16-bit images to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        decoded.rgba.clear();
        return decoded;
    }
    decoded.width = int(image.width);
    decoded.height = int(image.height);
    return decoded;
}

// --- WebP ---

Bytes makeWebp(int width, int height, const Bytes& rgba, bool lossless, float quality) {
    uint8_t* output = nullptr;
    // The quality argument has no effect in lossless mode. There the encoder may still change the
    // colour of fully transparent pixels, so only visible ones compare exactly.
    const size_t size =
        lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output)
                 : WebPEncodeRGBA(rgba.data(), width, height, width * 4, quality, &output);
    if (size == 0) throw std::runtime_error("test WebP encoder failed");
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

namespace {

void putLe(Bytes& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void riffChunk(Bytes& out, const char* fourcc, const Bytes& data) {
    out.insert(out.end(), fourcc, fourcc + 4);
    putLe(out, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The pad byte is not counted in the size: three data bytes
    // record size 3 but occupy four.
    if (data.size() % 2 != 0) out.push_back(0);
}

}  // namespace

Bytes webpWithExif(const Bytes& simple, int width, int height, const Bytes& exif,
                   const Bytes& extraChunkBeforeExif) {
    Bytes body = {'W', 'E', 'B', 'P'};
    Bytes vp8x;
    vp8x.push_back(0x08);  // EXIF present
    vp8x.insert(vp8x.end(), {0, 0, 0});
    // The canvas size is stored minus one in 24 bits, so width 1 becomes 0.
    putLe(vp8x, uint32_t(width - 1), 3);
    putLe(vp8x, uint32_t(height - 1), 3);
    riffChunk(body, "VP8X", vp8x);
    // Drops the first 12 bytes, the old RIFF tag, size and WEBP tag, and keeps the image chunk
    // unchanged.
    body.insert(body.end(), simple.begin() + 12, simple.end());
    if (!extraChunkBeforeExif.empty()) riffChunk(body, "XTRA", extraChunkBeforeExif);
    riffChunk(body, "EXIF", exif);
    Bytes out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts from the WEBP tag on, which is the file length minus 8.
    putLe(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// --- EXIF ---

namespace {

// For the rational types 5 and 10 this is the size of one half, matching TiffEntry::values, where
// numerator and denominator are separate elements.
int elementSize(uint16_t type) {
    switch (type) {
        case 3:
        case 8:
            return 2;
        case 4:
        case 5:
        case 9:
        case 10:
        case 11:
        case 13:
            return 4;
        case 12:
            return 8;
        default:
            return 1;
    }
}

}  // namespace

Bytes buildTiff(bool littleEndian, const std::vector<TiffIfd>& ifds) {
    auto encode = [&](uint64_t value, int bytes) {
        Bytes out;
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (littleEndian ? i : bytes - 1 - i);
            out.push_back(uint8_t(value >> shift));
        }
        return out;
    };
    // Offsets first: each IFD is followed by the values that do not fit their entries.
    std::vector<uint32_t> offsets;
    std::vector<std::vector<Bytes>> data(ifds.size());
    // The first IFD follows the 8-byte header. With one rational entry it takes 2 + 12 + 4 = 18
    // bytes, its value sits at 26, and the next IFD starts at 34.
    uint32_t at = 8;
    for (size_t i = 0; i < ifds.size(); ++i) {
        offsets.push_back(at);
        at += uint32_t(2 + 12 * ifds[i].entries.size() + 4);
        for (const TiffEntry& e : ifds[i].entries) {
            // Raw bytes win over values. An entry with ifdRef gets no bytes here, because its
            // target offset may not be known until this pass ends.
            Bytes bytes = e.raw;
            if (bytes.empty() && e.ifdRef < 0) {
                for (uint32_t v : e.values) {
                    const Bytes one =
                        encode(v, e.type == 5 || e.type == 10 ? 4 : elementSize(e.type));
                    bytes.insert(bytes.end(), one.begin(), one.end());
                }
            }
            data[i].push_back(bytes);
            if (bytes.size() > 4) at += uint32_t((bytes.size() + 1) & ~size_t(1));
        }
    }
    Bytes out = littleEndian ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
    auto append = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    append(encode(42, 2));
    append(encode(8, 4));
    for (size_t i = 0; i < ifds.size(); ++i) {
        const TiffIfd& ifd = ifds[i];
        append(encode(ifd.entries.size(), 2));
        // Must follow the same size and padding rules as the first pass, or the offsets written
        // here would no longer match where the data lands.
        uint32_t extra = offsets[i] + uint32_t(2 + 12 * ifd.entries.size() + 4);
        Bytes extras;
        for (size_t k = 0; k < ifd.entries.size(); ++k) {
            const TiffEntry& e = ifd.entries[k];
            append(encode(e.tag, 2));
            append(encode(e.type, 2));
            // The count is written as given, never derived from the values, so an entry can
            // declare a count that disagrees with its data.
            append(encode(e.count, 4));
            Bytes field;
            if (e.ifdRef >= 0) {
                field = encode(offsets[size_t(e.ifdRef)], elementSize(e.type));
            } else if (data[i][k].size() <= 4) {
                field = data[i][k];
            } else {
                field = encode(extra, 4);
                extras.insert(extras.end(), data[i][k].begin(), data[i][k].end());
                if (data[i][k].size() % 2 != 0) extras.push_back(0);
                extra += uint32_t((data[i][k].size() + 1) & ~size_t(1));
            }
            // Short values sit at the start of the four-byte field in either byte order: a
            // big-endian SHORT 6 is 00 06 00 00.
            field.resize(4, 0);
            append(field);
        }
        // Offset 0 ends the chain. An IFD reached only through a pointer entry is not linked here
        // unless some next names it.
        append(encode(ifd.next >= 0 ? offsets[size_t(ifd.next)] : 0, 4));
        append(extras);
    }
    return out;
}

Bytes exifPayload(const Bytes& tiff) {
    // Sized once and then filled: growing a six-byte vector by the insert is what GCC's
    // optimiser misreads as a copy past its end.
    static constexpr uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    Bytes out(sizeof kHeader + tiff.size());
    std::copy(std::begin(kHeader), std::end(kHeader), out.begin());
    std::copy(tiff.begin(), tiff.end(), out.begin() + sizeof kHeader);
    return out;
}

TiffEntry shortEntry(uint16_t tag, uint16_t value) {
    return {tag, 3, 1, {value}, -1, {}};
}

TiffEntry rationalEntry(uint16_t tag, uint32_t numerator, uint32_t denominator) {
    // The count is 1 because the pair forms a single rational.
    return {tag, 5, 1, {numerator, denominator}, -1, {}};
}

TiffEntry pointerEntry(uint16_t tag, int ifd) {
    // The ifd argument is an index into the list given to buildTiff, which replaces it with the
    // real offset as a LONG.
    return {tag, 4, 1, {}, ifd, {}};
}

// --- programs ---

int runProgram(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    size_t n;
    // Reads to the end even when the output is unwanted, so the child cannot stall on a full pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (output != nullptr) output->append(buffer, n);
    }
    const int status = pclose(pipe);
    // A program killed by a signal also gives -1, while one the shell cannot find gives the
    // shell's own code, 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool programExists(const std::string& name) {
    return runProgram("command -v " + name + " >/dev/null", nullptr) == 0;
}

}  // namespace quillmark::test
