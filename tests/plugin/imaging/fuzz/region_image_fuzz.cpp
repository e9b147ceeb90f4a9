// Fuzz target for the map image decoders (JPEG, PNG, WebP): opening the bytes and decoding
// rectangles at reductions taken from the input's trailer, also scaled to a size on the way out,
// through a first decoder and a second one sharing its level cache. A decode may fail only with the
// decoders' own error; whatever it gives has the promised size and premultiplied pixels. A PNG
// read by restart points gives, wherever libpng's own decode succeeds too, exactly its rows.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/png_readers.h"
#include "plugin/imaging/region_image.h"
#include "plugin/imaging/webp_image.h"
#include "tests/plugin/imaging/fuzz/fuzz_input.h"

using namespace quillmark;

namespace {

// Images are decoded whatever size they declare, under the run's memory cap. The decoders do not
// refuse huge declared sizes yet, so a run may set QM_FUZZ_IMAGE_MAX_PIXELS to pass over larger
// images until they do (0 or unset: none passed over).
int64_t maxPixels = 0;

const int32_t kReductions[8] = {1, 2, 3, 4, 6, 8, 16, 64};

int32_t reductionFrom(uint8_t selector) {
    return kReductions[selector % 8];
}

// A decode gives at most this many pixels (16 MB). A few hundred bytes may declare an image of
// 250 megapixels that the decoders fill in when its data ends; decoding and checking all of it at
// full size takes longer than a run allows, so a larger output takes the next reduction up. The
// image is still opened, and read by regions, at whatever size it declares.
constexpr int64_t kMaxOutputPixels = int64_t(1) << 22;

int32_t boundedReduction(const fuzz::Rect& r, int32_t reduction) {
    const int64_t w = int64_t(r.right) - r.left;
    const int64_t h = int64_t(r.bottom) - r.top;
    for (int32_t next : kReductions) {
        if (next < reduction) continue;
        reduction = next;
        if ((w / reduction) * (h / reduction) <= kMaxOutputPixels) break;
    }
    return reduction;
}

void checkPixels(const RgbaImage& image) {
    QM_FUZZ_CHECK(image.width >= 1 && image.height >= 1);
    QM_FUZZ_CHECK(image.pixels.size() == size_t(image.width) * size_t(image.height) * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t a = image.pixels[i + 3];
        QM_FUZZ_CHECK(image.pixels[i] <= a && image.pixels[i + 1] <= a && image.pixels[i + 2] <= a);
    }
}

// Decodes a rectangle: unless it is the whole image, the output is the rectangle divided by the
// reduction, at least one pixel each way. WebP crops start on even columns and rows, and the
// output follows the widened crop.
void decodePart(RegionImage& image, const fuzz::Rect& r, int32_t reduction) {
    reduction = boundedReduction(r, reduction);
    try {
        const RgbaImage out = image.decodeRegion({r.left, r.top, r.right, r.bottom}, reduction);
        checkPixels(out);
        const bool webp = dynamic_cast<WebpImage*>(&image) != nullptr;
        const int32_t w = r.right - (webp ? r.left & ~1 : r.left);
        const int32_t h = r.bottom - (webp ? r.top & ~1 : r.top);
        if (w != image.width() || h != image.height()) {
            QM_FUZZ_CHECK(out.width == (w < reduction ? 1 : w / reduction));
            QM_FUZZ_CHECK(out.height == (h < reduction ? 1 : h / reduction));
        }
    } catch (const std::runtime_error&) {
        // A damaged image may fail to decode; the error is the decoder's answer.
    }
}

// A rectangle scaled on the way out (a PNG row by row, an opaque one straight into its file)
// is the rectangle decoded whole and then resized, whenever both succeed. It is decoded twice,
// so only where that stays cheap: at most a megapixel at the reduction.
void checkScaled(RegionImage& image, const fuzz::Rect& r, int32_t reduction, int32_t outW,
                 int32_t outH) {
    const int64_t pixels = (int64_t(r.right) - r.left) * (int64_t(r.bottom) - r.top) /
                           (int64_t(reduction) * reduction);
    if (pixels > (int64_t(1) << 20)) return;
    const PixelRect rect{r.left, r.top, r.right, r.bottom};
    try {
        const RgbaImage whole = image.decodeRegion(rect, reduction);
        const RgbaImage expected = (whole.width == outW && whole.height == outH)
                                       ? whole
                                       : resizeBilinear(whole, outW, outH);
        const RgbaImage resized = image.decodeRegionResized(rect, reduction, outW, outH);
        QM_FUZZ_CHECK(resized.width == outW && resized.height == outH);
        QM_FUZZ_CHECK(resized.pixels == expected.pixels);
        const std::optional<std::vector<uint8_t>> png =
            image.encodeRegionResized(rect, reduction, outW, outH, PngEffort::fast);
        if (png) QM_FUZZ_CHECK(*png == encodePng(expected, PngEffort::fast));
    } catch (const std::runtime_error&) {
        // A damaged image may fail to decode; the error is the decoder's answer.
    }
}

// Rows y ... y + h - 1 of a PNG read twice from the top, in turn by libpng and by restart points
// left every few hundred bytes (so that the second read starts again from one), the second time
// in two bands of the kept rows. Where both succeed, the rows are the same.
void compareRestartPoints(const ImageBytes& bytes, const fuzz::Rect& r) {
    PngHeader header;
    if (!readPngHeader(bytes.data(), bytes.size(), header) || header.interlaced) return;
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    const size_t rowBytes = size_t(w) * size_t(header.keptChannels);
    if (w <= 0 || h <= 0 || int64_t(rowBytes) * h > (int64_t(1) << 22)) return;
    if (int64_t(pngKeptRowBytes(header)) * r.bottom > (int64_t(1) << 24)) return;
    std::vector<uint8_t> theirs(rowBytes * size_t(h)), ours(theirs.size());
    PngRowReader libpng(bytes.data(), bytes.size(), header);
    auto index = std::make_shared<PngRowIndex>(8 * int64_t(pngKeptRowBytes(header)), 300);
    PngRowReader streamed(bytes.data(), bytes.size(), header, index);
    QM_FUZZ_CHECK(streamed.streamed());
    const bool theirsOk = libpng.readKept(r.left, r.top, w, h, theirs.data(), rowBytes);
    // The whole height down to the rectangle first, so that the points exist; then the
    // rectangle itself from them.
    std::vector<uint8_t> row(pngKeptRowBytes(header));
    bool oursOk = true;
    for (int64_t y = 0; oursOk && y < r.bottom; ++y) {
        oursOk = streamed.readKept(0, y, header.width, 1, row.data(), row.size());
    }
    oursOk = oursOk && streamed.readKept(r.left, r.top, w, h, ours.data(), rowBytes);
    if (theirsOk && oursOk) QM_FUZZ_CHECK(ours == theirs);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* limit = std::getenv("QM_FUZZ_IMAGE_MAX_PIXELS")) maxPixels = std::atoll(limit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SplitInput input = fuzz::splitInput(data, size);
    // The decoders keep the bytes they are given: a copy of exactly the file part, shared.
    const SharedBytes bytes =
        shareBytes(std::vector<uint8_t>(input.file.begin(), input.file.end()));
    std::unique_ptr<RegionImage> image;
    try {
        image = createRegionImage(bytes, nullptr);
    } catch (const std::runtime_error&) {
        return 0;
    }
    QM_FUZZ_CHECK(image != nullptr);
    const int32_t width = image->width();
    const int32_t height = image->height();
    QM_FUZZ_CHECK(width >= 1 && height >= 1);
    if (maxPixels > 0 && int64_t(width) * height > maxPixels) return 0;

    fuzz::ByteReader& p = input.parameters;
    try {
        const int32_t reduction = boundedReduction({0, 0, width, height}, reductionFrom(p.u8()));
        checkPixels(image->decodeRegion({0, 0, width, height}, reduction));
    } catch (const std::runtime_error&) {
    }
    const fuzz::Rect part = fuzz::rectInside(p, width, height);
    decodePart(*image, part, reductionFrom(p.u8()));
    // Full resolution: the planar path of JPEG images.
    decodePart(*image, part, 1);

    // Scaled on the way out: the same as decoded whole and then resized.
    const fuzz::Rect scaled = fuzz::rectInside(p, width, height);
    const int32_t scaledReduction = reductionFrom(p.u8());
    const int32_t outW = 1 + p.u8() % 64;
    const int32_t outH = 1 + p.u8() % 64;
    checkScaled(*image, scaled, scaledReduction, outW, outH);

    compareRestartPoints(*bytes, fuzz::rectInside(p, width, height));

    // A second decoder of the same bytes shares the first one's level cache.
    try {
        std::unique_ptr<RegionImage> sibling = createRegionImage(bytes, image.get());
        QM_FUZZ_CHECK(sibling->width() == width && sibling->height() == height);
        QM_FUZZ_CHECK(sibling->levelCache() == image->levelCache());
        decodePart(*sibling, fuzz::rectInside(p, width, height), reductionFrom(p.u8()));
    } catch (const std::runtime_error&) {
    }

    // Requests reaching past the image or without a reduction are refused. (A rectangle of the
    // image's own size counts as the whole image wherever it lies, so these are larger.)
    const uint8_t flags = p.u8();
    const PixelRect outside =
        (flags & 1) != 0 ? PixelRect{0, 0, width + 1, height} : PixelRect{0, 0, width, height + 1};
    for (const auto& [rect, reduction] :
         {std::pair{outside, 1}, std::pair{PixelRect{0, 0, width, height}, 0}}) {
        bool refused = false;
        try {
            image->decodeRegion(rect, reduction);
        } catch (const std::runtime_error&) {
            refused = true;
        }
        QM_FUZZ_CHECK(refused);
    }
    return 0;
}
