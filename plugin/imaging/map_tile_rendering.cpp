/*
 * Renders rectangles of a map source, given in displayed pixels, to a requested output size, as
 * PNG or as raw RGBA. A single tile is rendered during the call and tries PNG paths that avoid
 * holding the whole picture; whatever those cannot serve goes to the general renderer, which draws
 * a PDF page or reads stored pixels, turns them upright and resizes them. A batch goes to a pool
 * thread, where tiles lying side by side are rendered as one picture and cut apart, and others one
 * by one. Pictures stay premultiplied between these steps and become straight only for raw
 * replies. Batches share each source's highest generation and a locked set of cancelled requests,
 * through which outdated work is dropped before it starts.
 */
#include "plugin/imaging/map_tile_rendering.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/executor_pool.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/tiff_io.h"
#include "plugin/imaging/wic_pixel_formats.h"
#include "plugin/pdf/pdf_document.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// These bound the caller's "limit", the longest output side allowed, not the size of the source
// rectangle.
constexpr int32_t kDefaultTileLimit = 2048;
constexpr int32_t kMinTileLimit = 512;
constexpr int32_t kMaxTileLimit = 4096;
// Output width and height when the caller names none.
constexpr int32_t kDefaultTileSide = 512;

[[noreturn]] void failRequirement() {
    throw std::runtime_error(kFailedRequirementMessage);
}

// libtiff's straight 0xAARRGGBB words into premultiplied R, G, B, A bytes.
RgbaImage premultipliedFromWords(const std::vector<uint32_t>& words, int32_t width,
                                 int32_t height) {
    RgbaImage image = makeRgbaImage(width, height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Checked before the loop, which indexes the words by the picture's size and not by their own
    // count.
    if (words.size() < count) throw std::runtime_error("TIFF tile memory unavailable");
    uint8_t* out = image.pixels.data();
    for (size_t i = 0; i < count; ++i, out += 4) {
        // The shifts fix the byte order whatever the machine's: 0x80FF4020 gives R 255, G 64, B
        // 32, A 128. Colours are still straight here and are scaled by alpha in one pass after the
        // loop.
        const uint32_t word = words[i];
        out[0] = static_cast<uint8_t>((word >> 16) & 0xFF);
        out[1] = static_cast<uint8_t>((word >> 8) & 0xFF);
        out[2] = static_cast<uint8_t>(word & 0xFF);
        out[3] = static_cast<uint8_t>(word >> 24);
    }
    premultiplyRgba(image.pixels.data(), count);
    return image;
}

// Gives the decoder back on every path out of a render, failures included.
class BorrowedDecoder {
  public:
    // If borrowing throws, no object exists and the destructor does not run, so nothing is given
    // back that was not received.
    explicit BorrowedDecoder(Source& source) : source_(source), decoder_(source.borrowDecoder()) {}
    ~BorrowedDecoder() { source_.returnDecoder(decoder_); }
    // A copy would return the same decoder a second time when it is destroyed.
    BorrowedDecoder(const BorrowedDecoder&) = delete;
    BorrowedDecoder& operator=(const BorrowedDecoder&) = delete;
    RegionImage& operator*() const { return *decoder_; }

  private:
    Source& source_;
    RegionImage* decoder_;
};

// The stored rectangle of a TIFF source as the reader samples it: reduced by `reduction`, at
// most 2048 pixels a side (a larger output is scaled up from that instead of being refused).
void tiffReadSize(const PixelRect& stored, int32_t reduction, int32_t limit, int32_t& readW,
                  int32_t& readH) {
    // The caller's limit counts here too, so a limit of 512 keeps the read within 512 a side even
    // where the reader could give more.
    const int32_t most = std::min(limit, kTiffReadMaxSide);
    const auto side = [reduction, most](int32_t from, int32_t to) {
        // Subtracted in 64 bits because two int32 edges can lie further apart than an int32 holds.
        const double extent = static_cast<double>(static_cast<int64_t>(to) - from);
        // Rounded up so that a partial last step still gets a pixel: 1001 pixels at reduction 2
        // read as 501. The lower bound of 1 keeps a thin rectangle from vanishing, and 5000 pixels
        // at reduction 2 would be 2500 but are read as 2048.
        return std::clamp(truncToInt(std::ceil(extent / reduction)), 1, most);
    };
    readW = side(stored.left, stored.right);
    readH = side(stored.top, stored.bottom);
}

// The sampled words of that rectangle. Without overlap the reader refuses the rectangle with its
// own message.
std::vector<uint32_t> readTiffWords(Source& source, const PixelRect& stored, int32_t reduction,
                                    int32_t limit, int32_t& readW, int32_t& readH) {
    tiffReadSize(stored, reduction, limit, readW, readH);
    return source.tiffSource->readRegion(stored.left, stored.top, stored.right, stored.bottom,
                                         readW, readH);
}

// True for an empty list as well, so the caller has to check the number of words separately.
bool opaqueWords(const std::vector<uint32_t>& words) {
    return std::all_of(words.begin(), words.end(),
                       [](uint32_t word) { return (word >> 24) == 0xFF; });
}

// A word that is not opaque met on the way through an opaque page's rows.
struct NotOpaque {};

// The PNG of a TIFF source's rectangle shown as stored, the same file as encodePng of
// renderMapTileRegion's picture. A page without alpha goes row by row from the reader through
// the resize into the encoder, so that neither the sampled words (16 MB for a 2,048 px read) nor
// a 4,096 px preview scaled up from them is ever held whole; a page with alpha is read whole,
// and its words sent row by row when they all turn out opaque.
std::vector<uint8_t> tiffPng(Source& source, const PixelRect& stored, int32_t reduction,
                             int32_t outWidth, int32_t outHeight, int32_t limit) {
    int32_t readW = 0, readH = 0;
    tiffReadSize(stored, reduction, limit, readW, readH);
    // Takes any function that gives the words of row y, so the streaming reader and the fully read
    // words share one path. Skipping the premultiply step is right only because each word is
    // checked for full alpha, where it would change nothing.
    const auto opaqueRows = [readW, outWidth, outHeight, readH](const auto& wordsOf) {
        const auto wordRow = [&wordsOf, readW](int32_t y, uint8_t* out) {
            const uint32_t* word = wordsOf(y);
            for (int32_t x = 0; x < readW; ++x, out += 4) {
                // Leaves the encoder in the middle of the picture. The PNG exists for the caller
                // only once all rows are coded, so the rows already coded are simply dropped.
                if ((word[x] >> 24) != 0xFF) throw NotOpaque{};
                out[0] = static_cast<uint8_t>((word[x] >> 16) & 0xFF);
                out[1] = static_cast<uint8_t>((word[x] >> 8) & 0xFF);
                out[2] = static_cast<uint8_t>(word[x] & 0xFF);
                out[3] = 0xFF;
            }
        };
        // With equal sizes the words go straight to the encoder; otherwise the resizer stands
        // between and pulls the source rows it needs through the same function.
        if (readW == outWidth && readH == outHeight) {
            return encodeOpaquePngRows(outWidth, outHeight, PngEffort::fast, wordRow);
        }
        BilinearRowResizer resizer(readW, readH, outWidth, outHeight, wordRow);
        return encodeOpaquePngRows(outWidth, outHeight, PngEffort::fast,
                                   [&resizer](int32_t y, uint8_t* row) { resizer.row(y, row); });
    };
    {
        // The block ends the row reader's life before the fallback reads the whole region, so the
        // two are not held together.
        const std::unique_ptr<TiffSource::Rows> rows = source.tiffSource->readRegionRows(
            stored.left, stored.top, stored.right, stored.bottom, readW, readH);
        // The reader's answer only decides whether streaming is worth trying. The words themselves
        // are still checked, and one that is not opaque sends the page to the path below.
        if (rows->opaque()) {
            try {
                return opaqueRows([&rows](int32_t y) { return rows->row(y); });
            } catch (const NotOpaque&) {
                // Read whole below, as a page with alpha is.
            }
        }
    }
    const std::vector<uint32_t> words = source.tiffSource->readRegion(
        stored.left, stored.top, stored.right, stored.bottom, readW, readH);
    // The count matters because rows are found by pointer arithmetic into the words. Too few words
    // fall through to premultipliedFromWords, which refuses them with its own message.
    if (opaqueWords(words) && words.size() >= size_t(readW) * size_t(readH)) {
        return opaqueRows(
            [&words, readW](int32_t y) { return words.data() + size_t(y) * size_t(readW); });
    }
    RgbaImage image = premultipliedFromWords(words, readW, readH);
    if (image.width != outWidth || image.height != outHeight) {
        image = resizeBilinear(image, outWidth, outHeight);
    }
    return encodePng(image, PngEffort::fast);
}

}  // namespace

// Maps a rectangle of the upright picture back onto the pixels as stored, for the EXIF/TIFF
// orientation values 1 to 8. From 5 on the axes are swapped, so a displayed x becomes a stored y.
// Edges outside the sheet are not clipped here; the callers do that.
PixelRect storedRectangle(const PixelRect& displayed, int32_t orientation, int32_t storedWidth,
                          int32_t storedHeight) {
    // Widened to 64 bits so that subtracting far-off edges cannot overflow before the result is
    // clamped.
    const int64_t l = displayed.left;
    const int64_t t = displayed.top;
    const int64_t r = displayed.right;
    const int64_t b = displayed.bottom;
    const int64_t w = storedWidth;
    const int64_t h = storedHeight;
    const auto rect = [](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        return PixelRect{clampToInt32(left), clampToInt32(top), clampToInt32(right),
                         clampToInt32(bottom)};
    };
    switch (orientation) {
        case 2:
            return rect(w - r, t, w - l, b);
        case 3:
            return rect(w - r, h - b, w - l, h - t);
        case 4:
            return rect(l, h - b, r, h - t);
        case 5:
            return rect(t, l, b, r);
        case 6:
            // For a sheet stored 400 wide and 300 high, shown 300 by 400, the displayed rectangle
            // (0, 0, 100, 50) comes from stored (0, 200, 50, 300): the displayed top left corner
            // is the stored bottom left one.
            return rect(t, h - r, b, h - l);
        case 7:
            return rect(w - b, h - r, w - t, h - l);
        case 8:
            return rect(w - b, l, w - t, r);
        default:
            return displayed;
    }
}

// Finds the largest power of two by which both sides can be divided and still cover the output, so
// that the final resize shrinks rather than enlarges. A 2048 square for a 512 output gives 4,
// while a 2000 square gives 2, since 2000 / 4 = 500 would be too small. Both output sides must be
// at least 1: the loop ends when a quotient falls below them.
int32_t chooseReduction(int64_t width, int64_t height, int32_t outWidth, int32_t outHeight) {
    int64_t reduction = 1;
    if (width / 2 >= outWidth) {
        int64_t d = 2;
        // The height is tested at the loop's head and the width after each doubling, so a step is
        // accepted only once both have passed for the same divisor.
        while (height / d >= outHeight) {
            reduction = d;
            d *= 2;
            if (width / d < outWidth) break;
        }
    }
    return clampToInt32(reduction);
}

// Gives a premultiplied picture of exactly outWidth by outHeight, or throws. The rectangle is in
// displayed pixels and may reach beyond the sheet; `limit` bounds the output sides alone.
RgbaImage renderMapTileRegion(Source& source, const PixelRect& rect, int32_t outWidth,
                              int32_t outHeight, int32_t limit) {
    const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
    const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
    // The later steps rely on this: the page scale divides by width and height, and
    // chooseReduction needs positive output sides.
    if (outWidth < 1 || outWidth > limit || outHeight < 1 || outHeight > limit || width <= 0 ||
        height <= 0) {
        failRequirement();
    }

    if (source.document) {
        // Opaque white under the page; whatever lies beyond the page stays white. A sheet has
        // 3 pixels per page point.
        RgbaImage image = makeRgbaImage(outWidth, outHeight);
        std::fill(image.pixels.begin(), image.pixels.end(), uint8_t{255});
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // A rectangle 1536 pixels wide drawn into 512 gives 512 * 3 / 1536 = 1 output pixel per
        // page point. The offset is already in output pixels: a left edge at 300 moves the page by
        // -300 * 512 / 1536 = -100.
        const float scaleX = static_cast<float>(outWidth) * 3.0f / w;
        const float scaleY = static_cast<float>(outHeight) * 3.0f / h;
        const float offsetX = -static_cast<float>(rect.left) * static_cast<float>(outWidth) / w;
        const float offsetY = -static_cast<float>(rect.top) * static_cast<float>(outHeight) / h;
        source.document->renderCurrentPage(image, scaleX, scaleY, offsetX, offsetY);
        return image;
    }

    const int32_t storedW = source.rawWidth;
    const int32_t storedH = source.rawHeight;
    PixelRect stored = storedRectangle(rect, source.orientation, storedW, storedH);
    const bool overlaps =
        stored.left < storedW && stored.right > 0 && stored.top < storedH && stored.bottom > 0;
    // Clipped only when something overlaps, as clamping a rectangle that lies outside would turn
    // it into an empty one at the border. The part left after clipping is scaled to the full
    // output size.
    if (overlaps) {
        stored.left = std::clamp(stored.left, 0, storedW);
        stored.right = std::clamp(stored.right, 0, storedW);
        stored.top = std::clamp(stored.top, 0, storedH);
        stored.bottom = std::clamp(stored.bottom, 0, storedH);
    }
    // Measured on the displayed sides against the displayed output. The one factor holds for both
    // axes, so it stays valid for a stored rectangle whose axes are swapped.
    const int32_t reduction = chooseReduction(width, height, outWidth, outHeight);

    RgbaImage decoded;
    if (source.tiffSource) {
        int32_t readW = 0, readH = 0;
        const std::vector<uint32_t> words =
            readTiffWords(source, stored, reduction, limit, readW, readH);
        decoded = premultipliedFromWords(words, readW, readH);
    } else {
        if (!overlaps) throw std::runtime_error(kOutsideImageMessage);
        // Borrowed only after the overlap test, and held until the pixels are decoded; the turn
        // and the resize below no longer need it.
        BorrowedDecoder decoder(source);
        if (source.orientation < 2 || source.orientation > 8) {
            // Shown as stored: the decoder scales it on its way out (a PNG row by row, so that
            // a preview never holds the whole sheet beside the decoder's own copy).
            return (*decoder).decodeRegionResized(stored, reduction, outWidth, outHeight);
        }
        // A turned source is decoded without the final resize, because outWidth and outHeight
        // describe the upright picture and do not fit the stored axes for orientations 5 to 8.
        decoded = (*decoder).decodeRegion(stored, reduction);
    }

    // Has to come before the size comparison, which is made in displayed width and height.
    if (source.orientation >= 2 && source.orientation <= 8) {
        decoded = applyOrientation(decoded, source.orientation);
    }
    if (decoded.width != outWidth || decoded.height != outHeight) {
        decoded = resizeBilinear(decoded, outWidth, outHeight);
    }
    return decoded;
}

// Serves sources shown as stored through the two cheaper paths and leaves the rest to
// renderMapTileRegion. The shortcuts refuse nothing on account of the arguments: an invalid
// request skips them, so that the error comes from one place.
std::vector<uint8_t> renderMapTilePng(Source& source, const PixelRect& rect, int32_t outWidth,
                                      int32_t outHeight, int32_t limit) {
    const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
    const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
    const bool asStored = source.orientation < 2 || source.orientation > 8;
    const bool valid = outWidth >= 1 && outWidth <= limit && outHeight >= 1 && outHeight <= limit &&
                       width > 0 && height > 0;
    // The raw sizes are tested because std::clamp needs its lower bound to be no greater than its
    // upper one.
    if (valid && asStored && source.tiffSource && source.rawWidth > 0 && source.rawHeight > 0) {
        const PixelRect stored{std::clamp(rect.left, 0, source.rawWidth),
                               std::clamp(rect.top, 0, source.rawHeight),
                               std::clamp(rect.right, 0, source.rawWidth),
                               std::clamp(rect.bottom, 0, source.rawHeight)};
        // A rectangle beside the sheet is empty after clipping and goes on to the general path,
        // which passes the unclipped edges to the reader for its refusal.
        if (stored.left < stored.right && stored.top < stored.bottom) {
            return tiffPng(source, stored, chooseReduction(width, height, outWidth, outHeight),
                           outWidth, outHeight, limit);
        }
    }
    if (valid && asStored && !source.document && !source.tiffSource && !source.decoders.empty()) {
        PixelRect stored = rect;
        const int32_t storedW = source.rawWidth;
        const int32_t storedH = source.rawHeight;
        if (stored.left < storedW && stored.right > 0 && stored.top < storedH &&
            stored.bottom > 0) {
            stored.left = std::clamp(stored.left, 0, storedW);
            stored.right = std::clamp(stored.right, 0, storedW);
            stored.top = std::clamp(stored.top, 0, storedH);
            stored.bottom = std::clamp(stored.bottom, 0, storedH);
            // Lives only to the end of this block, so it is back with the source before the
            // general path below borrows one.
            BorrowedDecoder decoder(source);
            std::optional<std::vector<uint8_t>> png = (*decoder).encodeRegionResized(
                stored, chooseReduction(width, height, outWidth, outHeight), outWidth, outHeight,
                PngEffort::fast);
            // An empty answer means that this way of encoding is not available for the request,
            // and the picture is then rendered whole below. The move is needed because the vector
            // sits inside the optional and would otherwise be copied.
            if (png) return std::move(*png);
        }
    }
    // Everything else, and every refusal, as the picture itself gives it.
    return encodePng(renderMapTileRegion(source, rect, outWidth, outHeight, limit),
                     PngEffort::fast);
}

namespace {

// cropBitmap's refusals, in its order.
void checkCrop(const RgbaImage& image, int32_t x, int32_t width, int32_t height) {
    // The order decides which message is given when several values are bad. The PNG branch of
    // renderTileStrip calls this directly, so both reply formats refuse the same crops.
    if (x < 0) throw std::runtime_error("x must be >= 0");
    if (width <= 0) throw std::runtime_error("width must be > 0");
    if (height <= 0) throw std::runtime_error("height must be > 0");
    // Added in 64 bits, since x near the int32 maximum plus a width would overflow and could pass
    // the test.
    if (static_cast<int64_t>(x) + width > image.width) {
        throw std::runtime_error("x + width must be <= bitmap.width()");
    }
    if (height > image.height) throw std::runtime_error("y + height must be <= bitmap.height()");
}

}  // namespace

// Cuts columns x to x + width from the top rows of the picture; there is no y, as crops start at
// row 0.
RgbaImage cropBitmap(const RgbaImage& image, int32_t x, int32_t width, int32_t height) {
    checkCrop(image, x, width, height);
    if (x == 0 && width == image.width && height == image.height) return image;
    RgbaImage crop = makeRgbaImage(width, height);
    const size_t sourceRow = static_cast<size_t>(image.width) * 4;
    const size_t cropRow = static_cast<size_t>(width) * 4;
    for (int32_t y = 0; y < height; ++y) {
        // Rows lie without gaps at 4 bytes a pixel, so a crop row starts x * 4 bytes into its
        // source row. For x = 512 that is byte 2048.
        std::memcpy(
            crop.pixels.data() + cropRow * static_cast<size_t>(y),
            image.pixels.data() + sourceRow * static_cast<size_t>(y) + static_cast<size_t>(x) * 4,
            cropRow);
    }
    return crop;
}

// Straight colour for each pair of alpha and premultiplied colour, found at alpha * 256 + colour.
// Alpha 128 with colour 32 is entry 32800 and holds 64, as 32 / 128 * 255 = 63.75 is rounded.
const std::array<uint8_t, 65536>& unpremultiplyTable() {
    // Built on first use; the language makes other threads wait until it is complete, and
    // afterwards it is only read.
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> entries{};
        const float k = 0.003921569f;
        for (int a = 0; a < 256; ++a) {
            float r = 1.0f / (static_cast<float>(a) * k);
            // Alpha 0 divides by zero and gives infinity. Zero instead makes that whole row 0, so
            // fully transparent pixels come out black.
            if (!std::isfinite(r)) r = 0.0f;
            for (int c = 0; c < 256; ++c) {
                const float v = static_cast<float>(c) * k * r;
                // A colour greater than its alpha cannot come from premultiplying, but it still
                // has an entry and is cut to 255 here instead of overflowing the byte.
                const float unit = std::min(1.0f, std::max(0.0f, v));
                entries[static_cast<size_t>(a) * 256 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::nearbyint(unit * 255.0f));
            }
        }
        return entries;
    }();
    return table;
}

// Works on a copy, so the premultiplied picture stays usable for further crops.
RgbaImage toStraightAlpha(const RgbaImage& image) {
    RgbaImage straight = image;
    const std::array<uint8_t, 65536>& table = unpremultiplyTable();
    uint8_t* pixel = straight.pixels.data();
    uint8_t* const end = pixel + straight.pixels.size();
    for (; pixel + 4 <= end; pixel += 4) {
        const size_t alpha = pixel[3];
        // At full alpha premultiplied and straight colours are equal, which spares opaque pixels
        // the three lookups.
        if (alpha == 255) continue;
        const uint8_t* row = table.data() + alpha * 256;
        pixel[0] = row[pixel[0]];
        pixel[1] = row[pixel[1]];
        pixel[2] = row[pixel[2]];
    }
    return straight;
}

// Raw replies carry their size because the bytes alone do not tell it; a PNG holds its own.
EncodableValue tileReply(const RgbaImage& image, bool rgba) {
    if (!rgba) return EncodableValue(encodePng(image, PngEffort::fast));
    return buildResultMap({
        {"width", EncodableValue(image.width)},
        {"height", EncodableValue(image.height)},
        {"pixels", EncodableValue(toStraightAlpha(image).pixels)},
    });
}

// --- Batches --------------------------------------------------------------------------------

namespace {

// One tile of a batch: the rectangle on the displayed sheet, and the size in pixels it is to be
// rendered at. It arrives as a list in the order left, top, right, bottom, width, height.
struct TileSpec {
    PixelRect rect;
    int32_t width = 0;
    int32_t height = 0;
};

const EncodableValue& listItemAt(const EncodableList& list, size_t index) {
    // A list that is too short becomes an error with a message; indexing a vector past its end
    // would be undefined.
    if (index >= list.size()) {
        throw std::runtime_error("Index " + std::to_string(index) + " out of bounds for length " +
                                 std::to_string(list.size()));
    }
    return list[index];
}

// Left, top, width and height: an int32 as it is, a double toward zero, an int64 by its low
// 32 bits.
int32_t tileCoordinate(const EncodableValue& item) {
    if (const auto* i = item.getIf<int32_t>()) return *i;
    if (const auto* d = item.getIf<double>()) return truncToInt(*d);
    if (const auto* l = item.getIf<int64_t>()) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*l)));
    }
    throw std::runtime_error(kInvalidTileStripMessage);
}

// Right and bottom: rounded up, so that a fractional edge keeps the pixel it cuts into.
int32_t tileEdge(const EncodableValue& item) {
    if (const auto* i = item.getIf<int32_t>()) return *i;
    // 10.2 becomes 11, and -10.2 becomes -10.
    if (const auto* d = item.getIf<double>()) return truncToInt(std::ceil(*d));
    if (const auto* l = item.getIf<int64_t>()) {
        return truncToInt(std::ceil(static_cast<double>(*l)));
    }
    throw std::runtime_error(kInvalidTileStripMessage);
}

std::vector<TileSpec> readTileSpecs(const EncodableList& tiles) {
    // Refusing an empty batch here is what lets formsRow and renderTileStrip use the first and
    // last tile without asking.
    if (tiles.empty() || tiles.size() > static_cast<size_t>(kMaxTilesPerStrip)) {
        throw std::runtime_error(kInvalidTileStripMessage);
    }
    std::vector<const EncodableList*> lists;
    std::vector<TileSpec> specs(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto* list = tiles[i].getIf<EncodableList>();
        if (list == nullptr) throw std::runtime_error(kInvalidTileStripMessage);
        // Points into the caller's tiles, which outlive this function, so the later passes need
        // not look up the type again.
        lists.push_back(list);
        specs[i].rect.left = tileCoordinate(listItemAt(*list, 0));
        specs[i].rect.top = tileCoordinate(listItemAt(*list, 1));
        specs[i].rect.right = tileEdge(listItemAt(*list, 2));
        specs[i].rect.bottom = tileEdge(listItemAt(*list, 3));
    }
    // Rectangles, widths and heights are read in three passes, which decides the error reported.
    // If tile 0 has four items and tile 1 has two, the answer names index 2 of tile 1 and not the
    // missing width of tile 0.
    for (size_t i = 0; i < tiles.size(); ++i)
        specs[i].width = tileCoordinate(listItemAt(*lists[i], 4));
    for (size_t i = 0; i < tiles.size(); ++i) {
        specs[i].height = tileCoordinate(listItemAt(*lists[i], 5));
    }
    return specs;
}

// True when the tiles share top, bottom and output height and each begins where the one before
// ends. Tiles from 0 to 512 and 512 to 1024 form a row; a second tile starting at 513 does not. A
// single tile counts as a row.
bool formsRow(const std::vector<TileSpec>& specs) {
    const TileSpec& first = specs.front();
    for (size_t i = 0; i < specs.size(); ++i) {
        const TileSpec& tile = specs[i];
        if (tile.rect.top != first.rect.top || tile.rect.bottom != first.rect.bottom ||
            tile.height != first.height) {
            return false;
        }
        if (i > 0 && tile.rect.left != specs[i - 1].rect.right) return false;
    }
    return true;
}

}  // namespace

// Answers one entry per tile, in the order given. As a row, one failure fails the whole batch;
// tile by tile, a failed tile leaves an empty entry and the others are still answered.
EncodableValue renderTileStrip(Source& source, const EncodableList& tiles, bool rgba) {
    const std::vector<TileSpec> specs = readTileSpecs(tiles);
    // The sum wraps like the 32-bit sum it is; a wrapped total is refused by the render.
    uint32_t total = 0;
    // Unsigned, because overflow of a signed sum would be undefined.
    for (const TileSpec& tile : specs) total += static_cast<uint32_t>(tile.width);
    // Two widths of 1500000000 give -1294967296. Being negative, that passes the width test below
    // and is then turned down by the render's own size check.
    const auto totalWidth = static_cast<int32_t>(total);

    EncodableList entries;
    entries.reserve(specs.size());
    if (formsRow(specs) && totalWidth <= kRowRenderWidth) {
        const TileSpec& first = specs.front();
        const PixelRect row{first.rect.left, first.rect.top, specs.back().rect.right,
                            first.rect.bottom};
        const RgbaImage image =
            renderMapTileRegion(source, row, totalWidth, first.height, kRowRenderWidth);
        // Runs along the output widths, not the sheet's coordinates. Tiles 256 and 128 wide are
        // cut at x = 0 and x = 256.
        int32_t x = 0;
        for (const TileSpec& tile : specs) {
            if (rgba) {
                entries.push_back(tileReply(cropBitmap(image, x, tile.width, tile.height), rgba));
            } else {
                // The PNG of the crop, coded from the row where it lies: the crop would be a
                // copy of a tile's pixels (1 MB) held only to be coded.
                checkCrop(image, x, tile.width, tile.height);
                entries.push_back(EncodableValue(
                    encodePngColumns(image, x, tile.width, tile.height, PngEffort::fast)));
            }
            x += tile.width;
        }
        return EncodableValue(std::move(entries));
    }
    for (const TileSpec& tile : specs) {
        try {
            entries.push_back(tileReply(
                renderMapTileRegion(source, tile.rect, tile.width, tile.height, kRowRenderWidth),
                rgba));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // Keeps the tile's place, so that entry i still belongs to tile i.
            entries.emplace_back();
        }
    }
    return EncodableValue(std::move(entries));
}

// Renders within the call, and errors leave it as exceptions. Left and top drop their fraction
// while right and bottom round up, so pixels cut by an edge are included; without edges the whole
// source is rendered.
Outcome renderMapTile(MapSources::State& state, const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const SourcePtr source = requireSource(state, map);
    const PixelRect rect{
        truncToInt(optionalNumberArgument(map, "left").value_or(0)),
        truncToInt(optionalNumberArgument(map, "top").value_or(0)),
        truncToInt(std::ceil(optionalNumberArgument(map, "right").value_or(source->width))),
        truncToInt(std::ceil(optionalNumberArgument(map, "bottom").value_or(source->height))),
    };
    // The limit is pulled into its range, but width and height are not: a limit of 100 counts as
    // 512, while a width of 3000 under the default limit is refused by the render.
    const int32_t limit = static_cast<int32_t>(
        std::clamp<int64_t>(optionalIntArgument(map, "limit").value_or(kDefaultTileLimit),
                            kMinTileLimit, kMaxTileLimit));
    const int32_t width =
        clampToInt32(optionalIntArgument(map, "width").value_or(kDefaultTileSide));
    const int32_t height =
        clampToInt32(optionalIntArgument(map, "height").value_or(kDefaultTileSide));
    return Outcome::success(EncodableValue(renderMapTilePng(*source, rect, width, height, limit)));
}

namespace {

// One batch between its arrival on the UI thread and its answer from the tiles pool.
struct MapTileJob {
    // Shared ownership keeps the lock and the cancelled set alive while the job waits in the
    // queue.
    std::shared_ptr<MapSources::State> state;
    SourcePtr source;
    int32_t generation = 0;
    std::string request;
    bool rgba = false;
    // The batch's own copy, as the arguments it came from belong to the call that queued it.
    EncodableList tiles;
    Reply reply;

    // Sends exactly one reply, whichever way the work ends. The handlers below turn every
    // exception into an answer, so none reaches the pool's thread.
    void run() {
        bool cancelled = false;
        {
            // Held for the lookup only, so a cancel is not kept waiting by a render.
            std::lock_guard lock(state->cancelLock);
            cancelled = state->cancelledRequests.count(request) != 0;
        }
        Outcome answer;
        // Looked at once, before the work; a render that has begun runs to its end. Only older
        // generations are dropped: with the highest at 7, a batch of 6 is cancelled and every
        // batch of 7 is rendered.
        if (cancelled || generation < source->highestGeneration.load()) {
            answer = Outcome::success(buildResultMap({{"cancelled", EncodableValue(true)}}));
        } else {
            try {
                answer = Outcome::success(renderTileStrip(*source, tiles, rgba));
            } catch (const std::bad_alloc&) {
                answer = Outcome::failure("OutOfMemoryError");
            } catch (const std::exception& e) {
                answer = Outcome::failure(e.what());
            } catch (...) {
                answer = Outcome::failure("native error");
            }
        }
        {
            std::lock_guard lock(state->cancelLock);
            // Erased after the work as well as after a cancel, because the id may have been added
            // while the batch was rendering. Left behind, it would stay in the set and cancel a
            // later batch with the same id.
            state->cancelledRequests.erase(request);
        }
        reply.send(std::move(answer));
        // Each thread of the pool allocates from a heap of its own, and a strip's pictures and
        // coded tiles, freed now, would stay in it: with every thread keeping what its last
        // strip used, a map session held a few strips' worth of freed memory for nothing (a
        // tenth of a TIFF sheet's session). Given back here, off the UI thread, between strips.
        ::malloc_trim(0);
    }
};

}  // namespace

// Raises the source's generation as soon as the batch arrives and not when it runs, so that older
// batches still waiting in the queue find themselves outdated.
void renderMapTiles(const std::shared_ptr<MapSources::State>& state, ExecutorPool& tilesPool,
                    const EncodableValue& arguments, const Reply& reply) {
    const EncodableMap* map = asArgumentMap(arguments);
    SourcePtr source = findSource(*state, map);
    const int32_t generation = clampToInt32(optionalIntArgument(map, "generation").value_or(0));
    std::string request = optionalStringArgument(map, "request").value_or("");
    // A missing format compares unequal and gives PNG, as does any text other than "rgba".
    const bool rgba = optionalStringArgument(map, "format") == std::optional<std::string>("rgba");
    const EncodableList* tiles = listArgument(map, "tiles");
    if (!source) {
        reply.send(Outcome::failure(kMapSourceClosedMessage));
        return;
    }
    int32_t highest = source->highestGeneration.load();
    // The generation only goes up. A failed exchange reloads `highest`, so the loop ends either
    // with this generation stored or on finding one at least as high from another thread.
    while (highest < generation &&
           !source->highestGeneration.compare_exchange_weak(highest, generation)) {
    }
    // A missing tile list becomes an empty one, which the job itself refuses as an invalid strip.
    // The reply is copied into the job, so it can still be used here.
    auto job = std::make_shared<MapTileJob>(MapTileJob{state, std::move(source), generation,
                                                       std::move(request), rgba,
                                                       tiles ? *tiles : EncodableList(), reply});
    // The lambda shares ownership of the job, which lives until the pool lets go of it. When the
    // pool takes no more work, run is not called and the answer has to come from here.
    if (!tilesPool.post([job] { job->run(); })) reply.send(Outcome::failure("shutting down"));
}

}  // namespace quillmark
