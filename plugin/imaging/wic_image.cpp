#include "plugin/imaging/wic_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "plugin/imaging/image_limits.h"
#include "plugin/imaging/image_ops.h"

namespace quillmark {

namespace {

constexpr char kNotSupported[] = "Image format not supported";
constexpr char kDecodeFailed[] = "Image tile decode failed";

[[noreturn]] void decodeFailed() {
    throw std::runtime_error(kDecodeFailed);
}

// width * height * bytesPerPixel, saturated so that an absurd size is simply "too large".
int64_t byteCountOf(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (width <= 0 || height <= 0) return 0;
    if (width > INT64_MAX / bytesPerPixel / height) return INT64_MAX;
    return width * height * bytesPerPixel;
}

inline uint8_t clampByte(int64_t value) {
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// Widens one chroma row of `count` samples to 2 * count values with the triangle filter. With
// halved rows, `near` is the row itself and `far` its vertical neighbour; with full rows `far`
// is unused.
void widenChroma(const uint8_t* near, const uint8_t* far, int64_t count, bool halvedRows,
                 int32_t* out) {
    if (!halvedRows) {
        out[0] = near[0];
        for (int64_t k = 0; k < count; ++k) {
            if (k > 0) out[2 * k] = (3 * near[k] + near[k - 1] + 1) >> 2;
            if (k < count - 1) out[2 * k + 1] = (3 * near[k] + near[k + 1] + 2) >> 2;
        }
        out[2 * count - 1] = near[count - 1];
        return;
    }
    auto colsum = [&](int64_t k) { return 3 * int32_t(near[k]) + int32_t(far[k]); };
    out[0] = (4 * colsum(0) + 8) >> 4;
    for (int64_t k = 0; k < count; ++k) {
        if (k > 0) out[2 * k] = (3 * colsum(k) + colsum(k - 1) + 8) >> 4;
        if (k < count - 1) out[2 * k + 1] = (3 * colsum(k) + colsum(k + 1) + 7) >> 4;
    }
    out[2 * count - 1] = (4 * colsum(count - 1) + 7) >> 4;
}

}  // namespace

WicImage::WicImage(SharedBytes bytes, bool isJpeg, std::shared_ptr<LevelCache> cache)
    : bytes_(std::move(bytes)),
      isJpeg_(isJpeg),
      cache_(cache ? std::move(cache) : std::make_shared<LevelCache>()) {
    if (!bytes_) throw std::runtime_error(kNotSupported);
    openDecoder();
}

WicImage::~WicImage() {
    releaseDecoder();
}

void WicImage::releaseDecoder() {
    planeReader_.reset();
    levelReader_.reset();
    pngReader_.reset();
    planarChecked_ = false;
    planar_ = false;
}

size_t WicImage::keptRowBytes() {
    std::lock_guard<std::mutex> guard(lock_);
    return levelReader_ ? levelReader_->keptBytes() : 0;
}

void WicImage::dropKeptRows() {
    std::lock_guard<std::mutex> guard(lock_);
    // The reader goes with its rows: it holds no more than where it stopped in the file.
    levelReader_.reset();
}

void WicImage::openDecoder() {
    const PagesBackAfter pagesBack(bytes_.get());
    releaseDecoder();
    const uint8_t* data = bytes_->data();
    const size_t length = bytes_->size();
    if (isJpeg_) {
        JpegHeader header;
        if (!readJpegHeader(data, length, header)) throw std::runtime_error(kNotSupported);
        // Only the header has been read: a size no decode could serve is refused before any
        // decoder state is made for it.
        requireSupportedImageSize(header.width, header.height);
        requireDecoderMemory(header.coefficientBytes);
        jpeg_ = header;
        width_ = header.width;
        height_ = header.height;
        pixelFormat_ = header.format;
    } else {
        PngHeader header;
        if (!readPngHeader(data, length, header)) throw std::runtime_error(kNotSupported);
        requireSupportedImageSize(header.width, header.height);
        png_ = header;
        width_ = header.width;
        height_ = header.height;
        pixelFormat_ = header.format;
    }
}

RgbaImage WicImage::decodeRegion(const PixelRect& rect, int32_t reduction) {
    const PagesBackAfter pagesBack(bytes_.get());
    std::lock_guard<std::mutex> guard(lock_);
    try {
        return decodeOnce(rect, reduction);
    } catch (const std::runtime_error&) {
        // A decoder that failed once may be left in a bad state: start again from the bytes.
        openDecoder();
        return decodeOnce(rect, reduction);
    }
}

WicImage::Sampling WicImage::samplingOf(const PixelRect& rect, int32_t reduction) const {
    if (reduction < 1 || rect.left < 0 || rect.top < 0) decodeFailed();
    const int64_t r = reduction;
    Sampling sampling;
    // The JPEG decoder shrinks by 2, 4 or 8 itself; the rest of the factor is taken by sampling.
    int s = 1;
    if (isJpeg_ && r > 1) {
        for (int candidate : {8, 4, 2}) {
            if (r % candidate == 0) {
                s = candidate;
                break;
            }
        }
    }
    const int64_t f = r / s;
    const int64_t ws = levelWidth(s);
    const int64_t hs = levelHeight(s);
    const int64_t rectWidth = int64_t(rect.right) - rect.left;
    const int64_t rectHeight = int64_t(rect.bottom) - rect.top;
    const bool whole = rectWidth == width_ && rectHeight == height_;

    int64_t originX, originY, spanW, spanH, outW, outH;
    if (whole) {
        originX = originY = 0;
        spanW = ws;
        spanH = hs;
        outW = ws < f ? 1 : ws / f;
        outH = hs < f ? 1 : hs / f;
    } else {
        originX = rect.left / s;
        originY = rect.top / s;
        spanW = rectWidth < s ? 1 : rectWidth / s;
        spanH = rectHeight < s ? 1 : rectHeight / s;
        outW = rectWidth < r ? 1 : rectWidth / r;
        outH = rectHeight < r ? 1 : rectHeight / r;
    }
    sampling.s = s;
    sampling.whole = whole;
    sampling.outW = outW;
    sampling.outH = outH;
    sampling.stepX = spanW / outW;
    sampling.stepY = spanH / outH;
    sampling.x0 = originX + sampling.stepX / 2;
    sampling.y0 = originY + sampling.stepY / 2;
    const Sampling& g = sampling;
    if (g.x0 < 0 || g.y0 < 0 || g.x0 + (outW - 1) * g.stepX + 1 > ws ||
        g.y0 + (outH - 1) * g.stepY + 1 > hs) {
        decodeFailed();
    }
    return sampling;
}

RgbaImage WicImage::decodeOnce(const PixelRect& rect, int32_t reduction) {
    const Sampling g = samplingOf(rect, reduction);
    const int s = g.s;
    const int64_t outW = g.outW, outH = g.outH;
    RgbaImage result = makeRgbaImage(static_cast<int32_t>(outW), static_cast<int32_t>(outH));
    const size_t pixelCount = size_t(outW) * size_t(outH);
    if (isJpeg_ && reduction == 1 && !g.whole && decodePlanarRegion(rect, result)) {
        premultiplyRgba(result.pixels.data(), pixelCount);
        return result;
    }
    if (g.stepX == 1 && g.stepY == 1) {
        readLevelPixels(s, g.x0, g.y0, outW, outH, result.pixels.data());
    } else {
        const LevelCache::Pixels level = isJpeg_ ? nullptr : pngLevel();
        std::vector<uint8_t> scratch;
        for (int64_t i = 0; i < outH; ++i) {
            readSampledRow(g, level.get(), i, scratch,
                           result.pixels.data() + size_t(i) * size_t(outW) * 4);
        }
        return result;  // the rows come premultiplied
    }
    premultiplyRgba(result.pixels.data(), pixelCount);
    return result;
}

void WicImage::readSampledRow(const Sampling& g, const std::vector<uint8_t>* level, int64_t i,
                              std::vector<uint8_t>& scratch, uint8_t* out) {
    const int64_t y = g.y0 + i * g.stepY;
    if (level != nullptr) {
        // Straight from the kept form: only the sampled pixels are expanded.
        const size_t rowBytes = pngKeptRowBytes(png_);
        const uint8_t* from =
            level->data() + size_t(y) * rowBytes + size_t(g.x0) * size_t(png_.keptChannels);
        expandPngPixels(png_, from, size_t(g.stepX), out, size_t(g.outW));
    } else {
        // Only the sampled rows are read, each through one row buffer; every output pixel is
        // the level pixel at the centre of its stepX x stepY cell.
        const int64_t rowWidth = (g.outW - 1) * g.stepX + 1;
        scratch.resize(size_t(rowWidth) * 4);
        if (isJpeg_) {
            readLevelPixels(g.s, g.x0, y, rowWidth, 1, scratch.data());
        } else {
            // A PNG level that is not kept is not tried again for every row.
            decodeLevelRect(g.s, g.x0, y, rowWidth, 1, scratch.data(), scratch.size());
        }
        for (int64_t j = 0; j < g.outW; ++j) {
            std::memcpy(out + j * 4, scratch.data() + size_t(j * g.stepX) * 4, 4);
        }
    }
    premultiplyRgba(out, size_t(g.outW));
}

RgbaImage WicImage::decodeRegionResized(const PixelRect& rect, int32_t reduction, int32_t width,
                                        int32_t height) {
    const PagesBackAfter pagesBack(bytes_.get());
    if (isJpeg_) return RegionImage::decodeRegionResized(rect, reduction, width, height);
    std::lock_guard<std::mutex> guard(lock_);
    try {
        return decodeResizedOnce(rect, reduction, width, height);
    } catch (const std::runtime_error&) {
        openDecoder();
        return decodeResizedOnce(rect, reduction, width, height);
    }
}

RgbaImage WicImage::decodeResizedOnce(const PixelRect& rect, int32_t reduction, int32_t width,
                                      int32_t height) {
    const Sampling g = samplingOf(rect, reduction);
    if (g.outW == width && g.outH == height) return decodeOnce(rect, reduction);
    // A preview or an overview: the sampled rows go through the resize one at a time, so the
    // reduced rectangle is never held whole beside the kept level.
    const LevelCache::Pixels level = pngLevel();
    std::vector<uint8_t> scratch;
    return resizeBilinearRows(
        static_cast<int32_t>(g.outW), static_cast<int32_t>(g.outH), width, height,
        [&](int32_t i, uint8_t* row) { readSampledRow(g, level.get(), i, scratch, row); });
}

bool WicImage::pngOpaque() const {
    if (png_.palette) {
        for (size_t i = 3; i < png_.colours.size(); i += 4) {
            if (png_.colours[i] != 255) return false;
        }
        return true;
    }
    return png_.keptChannels == 1 || png_.keptChannels == 3;
}

std::optional<std::vector<uint8_t>> WicImage::encodeRegionResized(const PixelRect& rect,
                                                                  int32_t reduction, int32_t width,
                                                                  int32_t height,
                                                                  PngEffort effort) {
    const PagesBackAfter pagesBack(bytes_.get());
    if (isJpeg_) {
        // A JPEG is opaque. Its whole level (a preview) goes from the level, kept as any whole
        // level is, row by row through the resize into the encoder instead of being copied out
        // whole and then scaled; everything else is cut as decodeRegion cuts it.
        Sampling g;
        try {
            g = samplingOf(rect, reduction);
        } catch (const std::runtime_error&) {
            return std::nullopt;  // refused as decodeRegion refuses it
        }
        if (!g.whole || g.stepX != 1 || g.stepY != 1) return std::nullopt;
    } else if (!pngOpaque()) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> guard(lock_);
    try {
        return encodeResizedOnce(rect, reduction, width, height, effort);
    } catch (const std::runtime_error&) {
        openDecoder();
        return encodeResizedOnce(rect, reduction, width, height, effort);
    }
}

bool WicImage::growsPngLevel() const {
    return !isJpeg_ && !png_.interlaced && !pngGrowFailed_ && !LevelCache::passingReads() &&
           pngLevelBytes() <= LevelCache::kBudget && !cache_->contains(1) && !cache_->failed(1);
}

std::vector<uint8_t> WicImage::encodeResizedOnce(const PixelRect& rect, int32_t reduction,
                                                 int32_t width, int32_t height, PngEffort effort) {
    const Sampling g = samplingOf(rect, reduction);
    // A PNG's picture that is not held yet (a preview's, the first time) is decoded down to each
    // sampled row as the row is asked for, while the rows before it are compressed, instead of
    // whole before the first row; it is kept once the pass has decoded its last rows.
    std::vector<uint8_t> growing;
    int64_t grownRows = 0;
    const size_t keptRowBytes = pngKeptRowBytes(png_);
    const auto growTo = [&](int64_t rows) {
        if (rows <= grownRows) return;
        if (!pngReader().readKept(0, grownRows, width_, rows - grownRows,
                                  growing.data() + size_t(grownRows) * keptRowBytes,
                                  keptRowBytes)) {
            pngReader_.reset();
            pngGrowFailed_ = true;
            decodeFailed();
        }
        grownRows = rows;
    };
    LevelCache::Pixels level;
    if (growsPngLevel()) {
        try {
            growing.resize(size_t(pngLevelBytes()));
        } catch (const std::bad_alloc&) {
            // As for any level the memory will not take: the sampled rows come from the file.
            growing = {};
        }
    }
    // A pass that grows the picture reads the file from the top once and keeps every row, so
    // it leaves no restart points (5 MB of an 8,000 x 6,000 sheet's, beside the picture and the
    // preview at the open's peak); a reader that outlives a pass whose picture was not kept
    // leaves them again.
    struct PointsBack {
        std::unique_ptr<PngRowReader>& reader;
        ~PointsBack() {
            if (reader) reader->leavePoints(true);
        }
    } pointsBack{pngReader_};
    if (!growing.empty()) pngReader().leavePoints(false);
    if (growing.empty() && !isJpeg_) level = pngLevel();
    std::vector<uint8_t> scratch;
    const int64_t levelW = levelWidth(g.s);
    const auto sampledRow = [&](int32_t i, uint8_t* row) {
        if (isJpeg_) {
            // Opaque rows: premultiplied as they come.
            readLevelPixels(g.s, 0, i, levelW, 1, row);
        } else if (!growing.empty()) {
            growTo(g.y0 + i * g.stepY + 1);
            readSampledRow(g, &growing, i, scratch, row);
        } else {
            readSampledRow(g, level.get(), i, scratch, row);
        }
    };
    const auto keepGrown = [&] {
        if (growing.empty()) return;
        growTo(height_);
        // The picture stays for the life of the map once it is in (a PNG keeps no other level
        // that could push it out), and every later read is cut from it: restart points and
        // bands that reads before it left in the file would only sit beside it, and so would
        // this reader's inflater.
        if (cache_->getOrDecode(1, pngLevelBytes(), [&growing] { return std::move(growing); })) {
            cache_->pngRowIndex()->releaseRows();
            pngReader_.reset();
        }
    };
    // A preview's rows are decoded and resized while the rows before them are compressed.
    if (g.outW == width && g.outH == height) {
        std::vector<uint8_t> png = encodeOpaquePngRowsBeside(width, height, effort, sampledRow);
        keepGrown();
        return png;
    }
    BilinearRowResizer resizer(static_cast<int32_t>(g.outW), static_cast<int32_t>(g.outH), width,
                               height, sampledRow);
    std::vector<uint8_t> png = encodeOpaquePngRowsBeside(
        width, height, effort, [&resizer](int32_t y, uint8_t* row) { resizer.row(y, row); });
    keepGrown();
    return png;
}

// --- RGBA levels ---

int64_t WicImage::pngLevelBytes() const {
    return byteCountOf(width_, height_, png_.keptChannels);
}

LevelCache::Pixels WicImage::pngLevel() {
    // The full size is kept whole in the map's shared budget, in the file's own channels; a
    // picture larger than the budget is read by restart points and row bands instead, and so is
    // every picture during a single pass over it.
    if (LevelCache::passingReads()) return cache_->held(1);
    return cache_->getOrDecode(1, pngLevelBytes(), [this] { return decodeWholeLevel(1); });
}

PngRowReader& WicImage::pngReader() {
    if (!pngReader_) {
        pngReader_ =
            std::make_unique<PngRowReader>(bytes_->data(), bytes_->size(), png_,
                                           png_.interlaced ? nullptr : cache_->pngRowIndex());
    }
    return *pngReader_;
}

void WicImage::readLevelPixels(int s, int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out) {
    const int64_t ws = levelWidth(s);
    const int64_t hs = levelHeight(s);
    if (!isJpeg_) {
        const LevelCache::Pixels level = s == 1 ? pngLevel() : nullptr;
        if (!level) {
            decodeLevelRect(s, x, y, w, h, out, size_t(w) * 4);
            return;
        }
        const size_t rowBytes = pngKeptRowBytes(png_);
        const size_t channels = size_t(png_.keptChannels);
        for (int64_t i = 0; i < h; ++i) {
            expandPngPixels(png_, level->data() + size_t(y + i) * rowBytes + size_t(x) * channels,
                            1, out + size_t(i * w) * 4, size_t(w));
        }
        return;
    }
    const LevelCache::Pixels level =
        keptJpegLevel(s, byteCountOf(ws, hs, 4), [this, s] { return decodeWholeLevel(s); });
    if (!level) {
        decodeLevelRect(s, x, y, w, h, out, size_t(w) * 4);
        return;
    }
    for (int64_t i = 0; i < h; ++i) {
        std::memcpy(out + size_t(i * w) * 4, level->data() + size_t((y + i) * ws + x) * 4,
                    size_t(w) * 4);
    }
}

LevelCache::Pixels WicImage::keptJpegLevel(int32_t key, int64_t byteCount,
                                           const std::function<std::vector<uint8_t>()>& decode) {
    // Every whole level within the map's shared budget is kept; the cache refuses a larger one,
    // whose rectangles are then decoded from the file, where the reader goes on down the image
    // from the last request and keeps the rows of the last band, so tiles asked for strip by
    // strip are decoded once each. A single pass over the image keeps nothing new.
    if (LevelCache::passingReads()) return cache_->held(key);
    return cache_->getOrDecode(key, byteCount, decode);
}

std::vector<uint8_t> WicImage::decodeWholeLevel(int s) {
    const int64_t ws = levelWidth(s);
    const int64_t hs = levelHeight(s);
    const int64_t bytesPerPixel = isJpeg_ ? 4 : png_.keptChannels;
    if (!isJpeg_ && s != 1) return {};
    std::vector<uint8_t> level(size_t(byteCountOf(ws, hs, bytesPerPixel)));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (isJpeg_) {
                decodeLevelRect(s, 0, 0, ws, hs, level.data(), size_t(ws) * 4);
            } else {
                if (!pngReader().readKept(0, 0, ws, hs, level.data(), pngKeptRowBytes(png_))) {
                    pngReader_.reset();
                    decodeFailed();
                }
            }
            return level;
        } catch (const std::runtime_error&) {
            try {
                openDecoder();
            } catch (const std::runtime_error&) {
                // The next attempt (or the caller's own retry) meets the same fault.
            }
        }
    }
    return {};
}

void WicImage::decodeLevelRect(int s, int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out,
                               size_t stride) {
    const uint8_t* data = bytes_->data();
    const size_t length = bytes_->size();
    if (isJpeg_) {
        if (!levelReader_) levelReader_ = std::make_unique<JpegLevelReader>(data, length, jpeg_);
        if (!levelReader_->read(s, levelWidth(s), levelHeight(s), x, y, w, h, out, stride)) {
            levelReader_.reset();
            decodeFailed();
        }
        return;
    }
    // PNG has no reduced decoding: every level it is asked for is the full size.
    if (s != 1) decodeFailed();
    if (!pngReader().read(x, y, w, h, out, stride)) {
        pngReader_.reset();
        decodeFailed();
    }
}

// --- the planar path of JPEG images ---

bool WicImage::planarAvailable() {
    std::lock_guard<std::mutex> guard(lock_);
    return planarSupported();
}

bool WicImage::planarSupported() {
    if (planarChecked_) return planar_;
    planarChecked_ = true;
    planar_ = false;
    if (!isJpeg_ || !jpeg_.ycbcr || jpeg_.components != 3) return false;
    // Luma at the largest sampling factors, Cb and Cr alike.
    if (jpeg_.hSamp[0] != jpeg_.maxHSamp || jpeg_.vSamp[0] != jpeg_.maxVSamp) return false;
    if (jpeg_.hSamp[1] != jpeg_.hSamp[2] || jpeg_.vSamp[1] != jpeg_.vSamp[2]) return false;
    const int64_t w = width_;
    const int64_t h = height_;
    const int64_t cw = (w * jpeg_.hSamp[1] + jpeg_.maxHSamp - 1) / jpeg_.maxHSamp;
    const int64_t ch = (h * jpeg_.vSamp[1] + jpeg_.maxVSamp - 1) / jpeg_.maxVSamp;
    if (cw != (w + 1) / 2 || cw == w) return false;  // chroma halved across
    int32_t stepY;
    if (ch == h) {
        stepY = 1;
    } else if (ch == (h + 1) / 2) {
        stepY = 2;
    } else {
        return false;
    }
    chromaWidth_ = static_cast<int32_t>(cw);
    chromaHeight_ = static_cast<int32_t>(ch);
    chromaStepY_ = stepY;
    planar_ = true;
    return true;
}

std::vector<uint8_t> WicImage::decodeWholePlanes() {
    const int64_t w = width_;
    const int64_t h = height_;
    const int64_t cw = chromaWidth_;
    const int64_t ch = chromaHeight_;
    std::vector<uint8_t> planes(size_t(w * h + 2 * cw * ch));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!planarSupported()) decodeFailed();
            if (!planeReader_) {
                planeReader_ =
                    std::make_unique<JpegPlaneReader>(bytes_->data(), bytes_->size(), jpeg_);
            }
            uint8_t* y = planes.data();
            uint8_t* cb = y + w * h;
            uint8_t* cr = cb + cw * ch;
            if (!planeReader_->read({0, h, 0, w, y, size_t(w)}, {0, ch, 0, cw, cb, size_t(cw)},
                                    {0, ch, 0, cw, cr, size_t(cw)})) {
                planeReader_.reset();
                decodeFailed();
            }
            return planes;
        } catch (const std::runtime_error&) {
            try {
                openDecoder();
            } catch (const std::runtime_error&) {
            }
        }
    }
    return {};
}

bool WicImage::decodePlanarRegion(const PixelRect& rect, RgbaImage& out) {
    if (!planarSupported()) return false;
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    const int64_t width = width_, height = height_;
    if (left < 0 || top < 0 || right <= left || bottom <= top || right > width || bottom > height) {
        return false;
    }
    // The region read starts on a multiple of 16 columns.
    const int64_t l = left / 16 * 16;
    const int64_t c = (right - l + 1) / 2;
    if (c < 2) return false;
    const int64_t v = chromaStepY_;
    const int64_t chromaWidth = chromaWidth_;
    const int64_t chromaHeight = chromaHeight_;
    const int64_t cRow0 = std::max<int64_t>(top / v - 1, 0);
    const int64_t cRowEnd = std::min<int64_t>((bottom - 1) / v + 2, chromaHeight);
    const int64_t yRow0 = cRow0 * v;
    const int64_t yRows = std::min(cRowEnd * v, height) - yRow0;
    const int64_t yCols = std::min(l + 2 * c, width) - l;
    const int64_t cCols = (yCols + 1) / 2;
    const int64_t cRows = (yRows + v - 1) / v;
    if (cCols < c || cRow0 + cRows > chromaHeight) return false;

    std::vector<uint8_t> yBuf(size_t(yCols * yRows));
    std::vector<uint8_t> cbBuf(size_t(cCols * cRows));
    std::vector<uint8_t> crBuf(size_t(cCols * cRows));
    const LevelCache::Pixels planes = keptJpegLevel(
        0, width * height + 2 * chromaWidth * chromaHeight, [this] { return decodeWholePlanes(); });
    if (planes) {
        const uint8_t* yPlane = planes->data();
        const uint8_t* cbPlane = yPlane + width * height;
        const uint8_t* crPlane = cbPlane + chromaWidth * chromaHeight;
        for (int64_t i = 0; i < yRows; ++i) {
            std::memcpy(yBuf.data() + i * yCols, yPlane + (yRow0 + i) * width + l, size_t(yCols));
        }
        for (int64_t i = 0; i < cRows; ++i) {
            const int64_t from = (cRow0 + i) * chromaWidth + l / 2;
            std::memcpy(cbBuf.data() + i * cCols, cbPlane + from, size_t(cCols));
            std::memcpy(crBuf.data() + i * cCols, crPlane + from, size_t(cCols));
        }
    } else {
        if (!planeReader_) {
            planeReader_ = std::make_unique<JpegPlaneReader>(bytes_->data(), bytes_->size(), jpeg_);
        }
        if (!planeReader_->read({yRow0, yRows, l, yCols, yBuf.data(), size_t(yCols)},
                                {cRow0, cRows, l / 2, cCols, cbBuf.data(), size_t(cCols)},
                                {cRow0, cRows, l / 2, cCols, crBuf.data(), size_t(cCols)})) {
            planeReader_.reset();
            return false;
        }
    }

    std::vector<int32_t> cbWide(size_t(2 * c));
    std::vector<int32_t> crWide(size_t(2 * c));
    const int64_t outWidth = right - left;
    for (int64_t i = 0; i < bottom - top; ++i) {
        const int64_t y = top + i;
        const int64_t row = y / v;
        int64_t neighbour = row;
        if (v == 2) {
            neighbour = std::clamp<int64_t>((y & 1) != 0 ? row + 1 : row - 1, 0, chromaHeight - 1);
        }
        const size_t near = size_t((row - cRow0) * cCols);
        const size_t far = size_t((neighbour - cRow0) * cCols);
        widenChroma(cbBuf.data() + near, cbBuf.data() + far, c, v == 2, cbWide.data());
        widenChroma(crBuf.data() + near, crBuf.data() + far, c, v == 2, crWide.data());
        const uint8_t* luma = yBuf.data() + (y - yRow0) * yCols;
        uint8_t* target = out.pixels.data() + size_t(i * outWidth) * 4;
        for (int64_t j = 0; j < outWidth; ++j) {
            const int64_t k = left + j - l;
            const int64_t lum = luma[k];
            const int64_t cb = cbWide[size_t(k)] - 128;
            const int64_t cr = crWide[size_t(k)] - 128;
            target[j * 4 + 0] = clampByte(lum + ((91881 * cr + 32768) >> 16));
            target[j * 4 + 1] = clampByte(lum + ((-46802 * cr - 22554 * cb + 32768) >> 16));
            target[j * 4 + 2] = clampByte(lum + ((116130 * cb + 32768) >> 16));
            target[j * 4 + 3] = 255;
        }
    }
    return true;
}

}  // namespace quillmark
