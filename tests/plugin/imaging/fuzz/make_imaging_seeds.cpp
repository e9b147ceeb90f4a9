// Writes the seed corpora of the imaging fuzz targets: small JPEG, PNG and WebP files made with
// the libraries (some with EXIF blocks and pHYs chunks), TIFF files written with libtiff in the
// layouts the reader meets (strips, tiles, compressions, grey, alpha, palette, two pages), and
// polygon arguments in the polygon target's own byte form.
//
//   fuzz_imaging_seeds <folder>   writes <folder>/{probe,region,tiff,polygon}/*
//
// Region and TIFF seeds carry the targets' parameter trailer after the file.

#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "embedding/standard_codec.h"
#include "tests/plugin/imaging/fuzz/fuzz_input.h"
#include "tests/plugin/imaging/imaging_fixtures.h"

namespace fs = std::filesystem;
using namespace quillmark;
using test::Bytes;

namespace {

// Replaces an existing file of that name, so the tool can be run again on the same folder. A
// failed open leaves the stream in a failed state, so the one check after the write reports that
// too, and the whole run ends with 1.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// A trailer asking for varied rectangles, reductions, pages and output sizes.
Bytes trailer(uint8_t seed) {
    Bytes out(fuzz::kTrailerBytes);
    // Depends only on seed and position, so each run gives the same bytes. Seed 0 starts 0, 12,
    // 26, 35, 46; the next seed raises every byte by 37, wrapping at 256.
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(seed * 37 + i * 11 + (i * i) % 7);
    return out;
}

// The trailer has to be the very last bytes, because splitInput finds it by counting kTrailerBytes
// back from the end. The file is taken by value, so the caller's copy stays without a trailer.
Bytes withTrailer(Bytes file, uint8_t seed) {
    const Bytes tail = trailer(seed);
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

// Makes tightly packed rows of four bytes a pixel, with no padding between rows.
Bytes rgbaPattern(int width, int height, bool alpha) {
    Bytes rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            test::smoothPixel(x, y, width, height, p);
            // Set after smoothPixel so that this alpha is the one that stays. With alpha on, pixel
            // (3, 2) gets 48 + 16 = 64; the pattern repeats every 16 columns.
            p[3] = alpha ? uint8_t((x * 16 + y * 8) % 256) : 255;
        }
    }
    return rgba;
}

// Gives samples row by row with the channels of a pixel side by side. The modulo keeps each value
// within 0 to maxValue: with maxValue 3, channel 2 of pixel (1, 1) is (7 + 5 + 6) % 4 = 2. Callers
// must pass a channel count and maximum that fit the PngSpec the samples go with.
std::vector<uint16_t> samplesOf(int width, int height, int channels, int maxValue) {
    std::vector<uint16_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c)
                samples.push_back(uint16_t((x * 7 + y * 5 + c * 3) % (maxValue + 1)));
        }
    }
    return samples;
}

// colorType is PNG's own code, which fixes the number of samples a pixel needs: 0 grey takes 1, 2
// RGB takes 3, 3 palette takes 1, 4 grey with alpha takes 2 and 6 RGBA takes 4.
test::PngSpec pngSpec(int width, int height, int colorType, int bitDepth, bool interlaced = false) {
    test::PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.interlaced = interlaced;
    return spec;
}

// Builds a block of two directories. The first carries the orientation in tag 274, the resolution
// as the fraction dpi/1 in tag 282 with inches as its unit, and in tag 34665 a pointer to the
// second directory by its index in ifds. The byte order is a parameter so that both orders get
// seeds.
Bytes exifBlock(uint16_t orientation, uint32_t dpi, bool littleEndian) {
    std::vector<test::TiffIfd> ifds(2);
    ifds[0].entries = {test::shortEntry(274, orientation), test::rationalEntry(282, dpi, 1),
                       test::shortEntry(296, 2), test::pointerEntry(34665, 1)};
    ifds[1].entries = {test::shortEntry(40961, 1)};
    return test::buildTiff(littleEndian, ifds);
}

// --- images ---

std::vector<std::pair<std::string, Bytes>> imageFiles() {
    // Each name becomes a file name in two corpora, so it must be unique. main numbers the
    // trailers in this order, so an entry put in the middle changes the trailers of those after
    // it.
    std::vector<std::pair<std::string, Bytes>> files;
    // The variants below are copies of this spec, each changing just the fields it sets, so size
    // and defaults stay the same across the JPEG seeds.
    test::JpegSpec baseline;
    baseline.width = 40;
    baseline.height = 30;
    files.emplace_back("jpeg_420", test::makeJpeg(baseline));
    test::JpegSpec exif = baseline;
    exif.app1 = test::exifPayload(exifBlock(6, 300, true));
    files.emplace_back("jpeg_exif", test::makeJpeg(exif));
    test::JpegSpec exifBig = baseline;
    // Big-endian numbers here, against little-endian in the seed before, so both byte orders of
    // the EXIF walk are reached.
    exifBig.app1 = test::exifPayload(exifBlock(3, 600, false));
    exifBig.lumaV = 1;
    files.emplace_back("jpeg_422_exif_be", test::makeJpeg(exifBig));
    test::JpegSpec progressive = baseline;
    progressive.progressive = true;
    progressive.lumaH = 1;
    progressive.lumaV = 1;
    files.emplace_back("jpeg_progressive_444", test::makeJpeg(progressive));
    test::JpegSpec grey = baseline;
    grey.components = 1;
    files.emplace_back("jpeg_grey", test::makeJpeg(grey));
    test::JpegSpec cmyk = baseline;
    cmyk.components = 4;
    files.emplace_back("jpeg_cmyk", test::makeJpeg(cmyk));
    // More directories than the walk visits: IFD0 lists 70 SubIFDs.
    std::vector<test::TiffIfd> many(71);
    // Index 0 is the parent, which is why there are 71 directories for 70 children. Each child
    // carries an orientation that stays within 1 to 8: child 1 has 2, child 7 has 8 and child 8
    // has 1 again.
    for (int i = 1; i <= 70; ++i) {
        many[0].entries.push_back(test::pointerEntry(330, i));
        many[size_t(i)].entries.push_back(test::shortEntry(274, uint16_t(1 + i % 8)));
    }
    test::JpegSpec directories = grey;
    directories.app1 = test::exifPayload(test::buildTiff(false, many));
    files.emplace_back("jpeg_many_directories", test::makeJpeg(directories));

    files.emplace_back("png_rgb", test::makePng(pngSpec(17, 9, 2, 8), samplesOf(17, 9, 3, 255)));
    files.emplace_back("png_rgba16",
                       test::makePng(pngSpec(9, 7, 6, 16), samplesOf(9, 7, 4, 65535)));
    test::PngSpec interlaced = pngSpec(13, 11, 2, 8, true);
    files.emplace_back("png_interlaced", test::makePng(interlaced, samplesOf(13, 11, 3, 255)));
    test::PngSpec palette = pngSpec(8, 8, 3, 4);
    // Four RGB entries, matching the maximum sample of 3 passed below; four-bit samples could
    // otherwise name entries up to 15 that the palette lacks.
    palette.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Shorter than the palette on purpose of the format: entry 0 is clear, entry 1 half clear, and
    // PNG treats entries without an alpha value as opaque.
    palette.paletteAlpha = {0, 128};
    files.emplace_back("png_palette_trns", test::makePng(palette, samplesOf(8, 8, 1, 3)));
    test::PngSpec greyTrns = pngSpec(6, 5, 0, 8);
    greyTrns.greyTransparent = true;
    files.emplace_back("png_grey_trns", test::makePng(greyTrns, samplesOf(6, 5, 1, 255)));
    files.emplace_back("png_grey_alpha",
                       test::makePng(pngSpec(5, 4, 4, 8), samplesOf(5, 4, 2, 255)));
    // A row of 19 one-bit pixels fills 3 bytes with 5 bits left over, so rows end inside a byte.
    files.emplace_back("png_grey1", test::makePng(pngSpec(19, 3, 0, 1), samplesOf(19, 3, 1, 1)));
    test::PngSpec rgbTrns = pngSpec(7, 6, 2, 16);
    rgbTrns.rgbTransparent = true;
    rgbTrns.transparentRgb = {7, 12, 17};
    files.emplace_back("png_rgb16_trns", test::makePng(rgbTrns, samplesOf(7, 6, 3, 65535)));
    // Noise enough for deflate to make several blocks, where reads start again.
    std::vector<uint16_t> noise;
    // A fixed start value makes the noise, and so the seed file, the same on every run.
    uint32_t state = 47;
    for (int i = 0; i < 100 * 60 * 3; ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the top 8 bits, as the low bits of a generator that wraps at a power of two repeat
        // after short cycles. The result also fits the 8-bit samples of the PNG.
        noise.push_back(uint16_t(state >> 24));
    }
    files.emplace_back("png_noise_blocks", test::makePng(pngSpec(100, 60, 2, 8), noise));
    // The two sources of resolution disagree: 11811 pixels per metre times 0.0254 is about 300
    // dpi, while the EXIF block says 150.
    files.emplace_back("png_exif_phys",
                       test::pngWithChunks({{"pHYs", test::physChunkData(11811, 1)},
                                            {"eXIf", exifBlock(8, 150, true)}}));

    const int w = 24, h = 18;
    // Kept in a variable because the EXIF variant below wraps these same encoded bytes.
    const Bytes lossy = test::makeWebp(w, h, rgbaPattern(w, h, false), false);
    files.emplace_back("webp_lossy", lossy);
    files.emplace_back("webp_lossless_alpha", test::makeWebp(w, h, rgbaPattern(w, h, true), true));
    files.emplace_back("webp_exif", test::webpWithExif(lossy, w, h, exifBlock(5, 400, true)));
    return files;
}

// --- TIFF ---

struct TiffLayout {
    // Being the first member, it lets TiffLayout{"name"} set the name alone and leave the rest at
    // their defaults. It is also the seed's file name, so it must be unique among the layouts.
    const char* name;
    uint32_t width = 20, height = 14;
    uint16_t samples = 3, bits = 8, photometric = PHOTOMETRIC_RGB;
    uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
    // With the default height of 14 this gives strips of 4, 4, 4 and 2 rows, so the last one is
    // short. Tiled layouts do not use it.
    uint32_t rowsPerStrip = 4;
    uint16_t extra = 0;  // an EXTRASAMPLES kind for the last sample
    int pages = 1;
    uint16_t orientation = ORIENTATION_TOPLEFT;
};

// libtiff writes to a path here, so the file goes through scratch and is read back whole. Each
// call overwrites what the call before left there.
Bytes writeTiff(const fs::path& scratch, const TiffLayout& layout) {
    TIFF* tif = TIFFOpen(scratch.c_str(), "w");
    if (tif == nullptr) std::exit(1);
    // One pass makes one page. The tags are set again in each pass because a new directory does
    // not take them over from the last one.
    for (int page = 0; page < layout.pages; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bits);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, layout.orientation);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        // RGB with a fourth sample needs this tag to say which kind of alpha that sample is. The
        // CMYK layout also has four samples but leaves it out, as all four are colours.
        if (layout.extra != 0) {
            const uint16_t kinds[1] = {layout.extra};
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
        }
        if (layout.photometric == PHOTOMETRIC_PALETTE) {
            std::vector<uint16_t> r(256), g(256), b(256);
            for (int i = 0; i < 256; ++i) {
                // Colour map entries are 16 bits wide; multiplying by 257 stretches 0 to 255 over
                // the full range, since 255 * 257 = 65535.
                r[size_t(i)] = uint16_t(i * 257);
                g[size_t(i)] = uint16_t((255 - i) * 257);
                b[size_t(i)] = uint16_t((i * 3 % 256) * 257);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        // Lets the caller hand over RGB and leaves the conversion to libtiff. The setting belongs
        // to the JPEG codec, so it can only be made after the compression tag has chosen that
        // codec.
        if (layout.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        // Fills raw bytes, whatever the sample size or channel count. The page number shifts the
        // pattern by 50, so the first byte is 0 on page 0 and 50 on page 1, and a reader that
        // returns the wrong page can be told apart.
        auto fill = [&](uint8_t* out, uint32_t x, uint32_t y, size_t count) {
            for (size_t i = 0; i < count; ++i)
                out[i] = uint8_t((x * 13 + y * 7 + i * 5 + uint32_t(page) * 50) % 256);
        };
        if (layout.tiled) {
            // TIFF requires tile sides to be multiples of 16.
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
            // The size is worked out from the tags, so it can be asked for only after the tile
            // sides, samples and bits are set. For 8-bit RGB it is 16 * 16 * 3 = 768 bytes.
            std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
            // Tiles are written at full size even where they reach past the image. A 40 x 20 image
            // takes 3 x 2 tiles; the last column covers x from 32 to 47, of which 40 to 47 lie
            // outside.
            for (uint32_t ty = 0; ty < layout.height; ty += 16) {
                for (uint32_t tx = 0; tx < layout.width; tx += 16) {
                    fill(tile.data(), tx, ty, tile.size());
                    TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0);
                }
            }
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
            // Rounds up to whole bytes: 20 one-bit pixels give (20 + 7) / 8 = 3 bytes, and 20 RGB
            // pixels of 8 bits give 60.
            const size_t rowBytes = (size_t(layout.width) * layout.samples * layout.bits + 7) / 8;
            std::vector<uint8_t> row(rowBytes);
            // Rows go in from top to bottom, the order libtiff needs when scanlines are
            // compressed.
            for (uint32_t y = 0; y < layout.height; ++y) {
                fill(row.data(), 0, y, row.size());
                TIFFWriteScanline(tif, row.data(), y, 0);
            }
        }
        // Finishes this page and starts an empty directory for the next pass.
        TIFFWriteDirectory(tif);
    }
    // Must come before the read below, as closing writes out what libtiff still holds.
    TIFFClose(tif);
    std::ifstream in(scratch, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<TiffLayout> tiffLayouts() {
    std::vector<TiffLayout> layouts;
    layouts.push_back({"rgb_strips"});
    TiffLayout t{"rgb_lzw_tiled"};
    t.tiled = true;
    // Neither 40 nor 20 is a multiple of the tile side, so tiles at the right and bottom edges are
    // only partly covered by the image.
    t.width = 40;
    t.height = 20;
    t.compression = COMPRESSION_LZW;
    layouts.push_back(t);
    TiffLayout deflate{"rgba_deflate"};
    deflate.samples = 4;
    deflate.extra = EXTRASAMPLE_UNASSALPHA;
    deflate.compression = COMPRESSION_ADOBE_DEFLATE;
    layouts.push_back(deflate);
    TiffLayout premultiplied{"rgba_associated_packbits"};
    premultiplied.samples = 4;
    // The fill pattern takes no account of alpha, so a colour can be greater than its alpha: pixel
    // 12 of row 1 is 247, 252, 1 with alpha 6. The reader therefore also meets values outside the
    // usual premultiplied range.
    premultiplied.extra = EXTRASAMPLE_ASSOCALPHA;
    premultiplied.compression = COMPRESSION_PACKBITS;
    premultiplied.orientation = ORIENTATION_BOTRIGHT;
    layouts.push_back(premultiplied);
    TiffLayout grey{"grey8_two_pages"};
    grey.samples = 1;
    grey.photometric = PHOTOMETRIC_MINISBLACK;
    // A second page gives a page number in the trailer something other than the first page to
    // select.
    grey.pages = 2;
    layouts.push_back(grey);
    TiffLayout grey16{"grey16"};
    grey16.samples = 1;
    grey16.bits = 16;
    // Here 0 stands for white, so a reader has to invert the samples, unlike in the grey layout
    // above.
    grey16.photometric = PHOTOMETRIC_MINISWHITE;
    layouts.push_back(grey16);
    TiffLayout bilevel{"bilevel_g4"};
    bilevel.samples = 1;
    bilevel.bits = 1;
    bilevel.photometric = PHOTOMETRIC_MINISWHITE;
    // This fax compression works on one-bit, single-sample images, hence the two settings above.
    bilevel.compression = COMPRESSION_CCITTFAX4;
    // Equal to the height, so the whole image is one strip.
    bilevel.rowsPerStrip = 14;
    layouts.push_back(bilevel);
    TiffLayout palette{"palette8"};
    palette.samples = 1;
    palette.photometric = PHOTOMETRIC_PALETTE;
    layouts.push_back(palette);
    TiffLayout jpeg{"ycbcr_jpeg_tiled"};
    jpeg.tiled = true;
    // A size of 32 x 32 splits into exactly four tiles, with none reaching past the edge.
    jpeg.width = 32;
    jpeg.height = 32;
    jpeg.photometric = PHOTOMETRIC_YCBCR;
    jpeg.compression = COMPRESSION_JPEG;
    layouts.push_back(jpeg);
    TiffLayout cmyk{"cmyk"};
    cmyk.samples = 4;
    cmyk.photometric = PHOTOMETRIC_SEPARATED;
    layouts.push_back(cmyk);
    return layouts;
}

// --- polygons, in the polygon target's byte form ---

// A first byte that is not a multiple of 8 selects the structured form.
Bytes polygonSeed(uint8_t flags, const std::vector<std::vector<std::pair<int, int>>>& rings) {
    // The square with flags 0 becomes 1, 0, 4 and then three bytes for each point (0 0 0, 0 8 0, 0
    // 8 8, 0 0 8), 15 bytes in all.
    Bytes out = {1, flags};
    auto ring = [&](const std::vector<std::pair<int, int>>& points) {
        // The count is a single byte, so a ring can have at most 255 points.
        out.push_back(uint8_t(points.size()));
        for (const auto& [x, y] : points) {
            out.push_back(0);  // a grid point of two small integers
            // Coordinates must lie within -128 to 127; a negative one is stored in two's
            // complement, so -1 becomes 255.
            out.push_back(uint8_t(int8_t(x)));
            out.push_back(uint8_t(int8_t(y)));
        }
    };
    // The shell always comes first; at() throws if the caller passes no rings at all.
    ring(rings.at(0));
    // The hole count is written only when bit 1 of the flags is set. Without that bit, further
    // rings in the argument are left out, so callers with holes pass 2.
    if ((flags & 2) != 0) {
        out.push_back(uint8_t(rings.size() - 1));
        for (size_t i = 1; i < rings.size(); ++i) ring(rings[i]);
    }
    return out;
}

std::vector<std::pair<std::string, Bytes>> polygonSeeds() {
    using Ring = std::vector<std::pair<int, int>>;
    // Left open, while the hole below repeats its first point at the end, so rings in both forms
    // are among the seeds.
    const Ring square = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    // The edges from (0, 0) to (8, 8) and from (8, 0) to (0, 8) cross at (4, 4), so this ring is
    // not a simple polygon.
    const Ring bowtie = {{0, 0}, {8, 8}, {8, 0}, {0, 8}};
    const Ring hole = {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
    // Lies wholly beyond the square's corner at (8, 8), so it has no area to take away.
    const Ring outsideHole = {{9, 9}, {11, 9}, {11, 11}};
    std::vector<std::pair<std::string, Bytes>> seeds = {
        {"square", polygonSeed(0, {square})},
        {"bowtie", polygonSeed(0, {bowtie})},
        {"square_with_hole", polygonSeed(2, {square, hole})},
        {"hole_outside", polygonSeed(2, {square, outsideHole, hole})},
        {"two_points", polygonSeed(0, {{{0, 0}, {1, 1}}})},
        // Found by the fuzzer: coordinates near the double's range whose holes, subtracted in
        // floating point, once left a valid polygon with a negative area.
        {"area_rounding_below_zero",
         Bytes{0x01, 0x02, 0x1b, 0x5b, 0xd9, 0x0d, 0x00, 0x03, 0x0c, 0x02, 0x06, 0x5b, 0x8e, 0x8e,
               0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e, 0x8e,
               0x8e, 0x88, 0x8e, 0x8e, 0x8e, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77,
               0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77,
               0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77,
               0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77,
               0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77,
               0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x8e, 0x8e, 0x8e, 0x00, 0x04}},
    };
    // Through the codec: a map with a shell of doubles and an empty holes list.
    using embedding::EncodableList;
    using embedding::EncodableMap;
    using embedding::EncodableValue;
    // The factors turn the integers into doubles before they are encoded: (3, 4) becomes 4.5 and
    // 2.0.
    EncodableList shell;
    for (const auto& [x, y] : Ring{{0, 0}, {3, 0}, {3, 4}})
        shell.push_back(EncodableList{x * 1.5, y * 0.5});
    const EncodableValue arguments = EncodableMap{{EncodableValue("shell"), EncodableValue(shell)},
                                                  {EncodableValue("holes"), EncodableList{}}};
    // A leading 0 is a multiple of 8, so the target does not choose the structured form and takes
    // the rest as a codec message.
    Bytes encoded = {0};
    const std::vector<uint8_t> message =
        embedding::StandardMessageCodec::instance().encodeMessage(arguments);
    encoded.insert(encoded.end(), message.begin(), message.end());
    seeds.emplace_back("codec_triangle", encoded);
    return seeds;
}

// A one-pixel PNG whose damaged bytes declare an ancillary chunk (eXIf) of 1.37 GB after a
// chunk with a bad checksum: the reader must refuse that length before anything allocates it.
// Written as the region fuzzer found it, its trailer included.
Bytes damagedChunkLengthPng() {
    return {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90,
        0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x09, 0x70, 0x48, 0x59, 0x73, 0x00, 0x00, 0x0d, 0x0a,
        0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x58, 0x65, 0x58,
        0x49, 0x66, 0x49, 0x49, 0x2a, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 0x00, 0x12, 0x01, 0x03,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x1a, 0x01, 0x05, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x3e, 0x00, 0x00, 0x00, 0x28, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
        0x00, 0x00, 0x00, 0x69, 0x87, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x46, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x96, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
        0xa0, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x89, 0x50, 0x4e, 0x47,
        0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x00, 0xe5, 0xb5, 0xf7, 0xa0, 0x00, 0x00, 0x00,
        0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0, 0x12, 0x91, 0x03, 0x00, 0x00, 0x68,
        0x00, 0x3d, 0x54, 0x08, 0xa3, 0xf7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
        0x42, 0x60, 0x82, 0x50, 0x5c, 0x6a, 0x73, 0x7e, 0x8b, 0x93, 0x9d, 0xa9, 0xb7, 0xc0, 0xcb,
        0xd8, 0xe0, 0xea, 0xf6, 0x04, 0x0d, 0x18, 0x25, 0x2d, 0x37, 0x43, 0x51};
}

}  // namespace

// Makes the folders first, then writes the image, TIFF and polygon seeds. A wrong argument count
// returns 2, apart from the 1 used when writing fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_imaging_seeds <folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* name : {"probe", "region", "tiff", "polygon"})
        fs::create_directories(root / name);

    // Shared by both loops, so the TIFF trailers carry on from the number the images reached
    // instead of repeating theirs.
    uint8_t seed = 0;
    for (const auto& [name, bytes] : imageFiles()) {
        // The probe target reads its whole input as the file, so it gets the plain bytes; the
        // region target gets the same image with a trailer.
        writeBytes(root / "probe" / name, bytes);
        writeBytes(root / "region" / name, withTrailer(bytes, seed++));
    }
    // Written without withTrailer because these bytes already end in one; a second would turn the
    // first into part of the file.
    writeBytes(root / "region" / "png_damaged_chunk_length", damagedChunkLengthPng());
    // Silences libtiff's warnings only; its errors are still printed.
    TIFFSetWarningHandler(nullptr);
    const fs::path scratch = root / "tiff" / "scratch.tif";
    for (const TiffLayout& layout : tiffLayouts()) {
        const Bytes file = writeTiff(scratch, layout);
        writeBytes(root / "tiff" / layout.name, withTrailer(file, seed++));
    }
    // The scratch file lies inside the corpus folder, so leaving it would add a TIFF without a
    // trailer to the seeds.
    fs::remove(scratch);
    // Polygon inputs hold their parameters in their own byte form, so they get no trailer.
    for (const auto& [name, bytes] : polygonSeeds()) writeBytes(root / "polygon" / name, bytes);
    return 0;
}
