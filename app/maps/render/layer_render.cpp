/*
 * Turns a scan into PNG images: one overlay over its whole geographic extent, or one Web Mercator
 * tile. Decoding yields a DecodedMap (pixels, grey copy, ink threshold) that both renderers only
 * read. They work backwards from the output: the centre of each output pixel becomes a latitude
 * and longitude, then a scan position, which is sampled and written as ink with alpha or as opaque
 * colour. encodePng turns the finished image into bytes. A stop flag is polled once per row, and a
 * stopped render gives no result.
 */
#include "maps/render/layer_render.h"

#include <png.h>

#include <QByteArray>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <numbers>

#include "shell/common/geodesy.h"
#include "shell/images/image_decoding.h"

namespace quillmark {

namespace {

constexpr double kPi = std::numbers::pi;
// The overlay renderer looks at the clock once per row and yields at most this often.
constexpr auto kYieldEvery = std::chrono::milliseconds(11);
// Tiles are square and small; a larger size is a damaged request, not a tile.
constexpr int kMaxTileSize = 4096;
// The screen asks for at most 4096 pixels; far beyond that an overlay would only exhaust memory.
constexpr int kMaxOverlaySize = 16384;
// With the scan's own colours, a tile this much magnified shows crisp pixels instead of blur.
constexpr double kNearestMagnification = 1.5;
constexpr int kTilePngLevel = 1;

// Picks the rounding in greyBuffer: the formats listed here use whole-number arithmetic, the
// others (palettes, 16 bits per channel) floating point.
bool isEightBitColour(QImage::Format format) {
    switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
            return true;
        default:
            return false;
    }
}

std::uint8_t clampByte(double v) {
    // Written as a negation so that NaN also ends up as 0. Both limits are tested before the cast,
    // which therefore only sees values that fit a byte.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(std::lround(v));
}

// The four neighbours of a point in pixel-edge coordinates and the weights between them; columns
// and rows clamp to the image, the weights come from the unclamped position.
struct BilinearCell {
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    double ax = 0;
    double ay = 0;
};

BilinearCell bilinearCell(double x, double y, int width, int height) {
    // Pixel centres lie at i + 0.5, hence the shift. For x = 3.75, fx is 3.25, so columns 3 and 4
    // mix with ax = 0.25. For x = 0.2, fx is -0.3: both columns clamp to 0, and the weight 0.7 no
    // longer matters.
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const double fx0 = std::floor(fx);
    const double fy0 = std::floor(fy);
    BilinearCell cell;
    cell.ax = fx - fx0;
    cell.ay = fy - fy0;
    // Clamps while the value is still a double, because converting an out-of-range double to int
    // is undefined. NaN gives index 0. The size must be at least 1.
    auto clampIndex = [](double v, int size) {
        if (!(v > 0)) return 0;
        if (v >= size - 1) return size - 1;
        return static_cast<int>(v);
    };
    cell.x0 = clampIndex(fx0, width);
    cell.x1 = clampIndex(fx0 + 1, width);
    cell.y0 = clampIndex(fy0, height);
    cell.y1 = clampIndex(fy0 + 1, height);
    return cell;
}

// In the value names the first digit is the column and the second the row, so v10 is the right
// neighbour in the upper row.
double mix(double v00, double v10, double v01, double v11, const BilinearCell& c) {
    const double top = v00 * (1 - c.ax) + v10 * c.ax;
    const double bottom = v01 * (1 - c.ax) + v11 * c.ax;
    return top * (1 - c.ay) + bottom * c.ay;
}

// Uses the same weights as greyBuffer, so ink taken from a detail image is judged on the same
// scale as ink from the scan's grey copy.
double greyOfColour(const ColourSample& c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// Latitude in degrees of a Web Mercator tile row (a fraction of rows) at n tiles per side.
double mercatorLatitude(double tileRow, double n) {
    // The inverse Mercator projection: row 0 gives about 85.05 degrees north, row n / 2 the
    // equator and row n about 85.05 south. Rows are therefore not evenly spaced in latitude.
    return std::atan(std::sinh(kPi * (1 - 2 * tileRow / n))) * 180.0 / kPi;
}

double mercatorLongitude(double tileColumn, double n) {
    return tileColumn / n * 360.0 - 180.0;
}

// The right and bottom edges are excluded, so a point on the border of two adjoining areas belongs
// to one of them. NaN coordinates count as outside.
bool insideScan(const PixelPoint& p, int width, int height) {
    return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height;
}

void putPixel(uchar* line, int column, std::uint8_t r, std::uint8_t g, std::uint8_t b,
              std::uint8_t a) {
    // Format_RGBA8888 stores its bytes in the order r, g, b, a on every platform, so writing bytes
    // needs no care for endianness. The colour is not multiplied by alpha.
    uchar* px = line + 4 * column;
    px[0] = r;
    px[1] = g;
    px[2] = b;
    px[3] = a;
}

struct InkColour {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};

// Bits above the lowest 24 are ignored: 0x1E90FF and 0xFF1E90FF both give 30, 144, 255.
InkColour inkColourOf(std::uint32_t color) {
    return InkColour{static_cast<std::uint8_t>((color >> 16) & 0xff),
                     static_cast<std::uint8_t>((color >> 8) & 0xff),
                     static_cast<std::uint8_t>(color & 0xff)};
}

// Writes the ink pixel of a grey value; answers whether it shows at all.
bool putInk(uchar* line, int column, const InkColour& ink, double cutOff, double grey) {
    const double a = inkAlpha(cutOff, grey);
    if (!(a > 0)) return false;
    const std::uint8_t alpha = clampByte(a * 255);
    // An alpha that rounds to 0 counts as not drawn and leaves the transparent fill untouched.
    // renderTile relies on this answer to recognise an empty tile.
    if (alpha == 0) return false;
    putPixel(line, column, ink.r, ink.g, ink.b, alpha);
    return true;
}

// The sample's own alpha is not used; a pixel drawn in the scan's colours is fully opaque.
void putColour(uchar* line, int column, const ColourSample& c) {
    putPixel(line, column, clampByte(c.r), clampByte(c.g), clampByte(c.b), 255);
}

// The pixel at (floor x, floor y); black outside the image.
ColourSample nearestPixel(const QImage& image, double x, double y) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    // The range is tested on the doubles, before the casts to int, and the negation sends NaN to
    // the black result as well.
    if (!(fx >= 0 && fx < image.width() && fy >= 0 && fy < image.height())) {
        return ColourSample{0, 0, 0, 255};
    }
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const uchar* line = image.constScanLine(iy);
    // Grey images have one byte per pixel and others are read as four, so the image must have
    // passed through samplerImage first.
    if (image.format() == QImage::Format_Grayscale8) {
        const double v = line[ix];
        return ColourSample{v, v, v, 255};
    }
    const uchar* px = line + 4 * ix;
    return ColourSample{double(px[0]), double(px[1]), double(px[2]), double(px[3])};
}

// The decoded image in one of the two layouts the samplers read.
QImage samplerImage(QImage image) {
    if (image.format() == QImage::Format_Grayscale8) return image;
    image.convertTo(QImage::Format_RGBA8888);
    return image;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the output vector that encodePng registered. A C++ exception must not pass
    // through libpng's C frames, so a failed insert is reported as a libpng error, which ends in
    // pngFail.
    auto* out = static_cast<ImageBytes*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

// The bytes are already in memory, so there is nothing to flush. The function must still exist:
// given none, libpng falls back to a default that treats the io pointer as a FILE.
void pngFlush(png_structp) {}

// libpng requires that its error handler does not return. The jump lands at the setjmp in
// encodePng, which frees the structs and gives empty bytes; the message is dropped.
[[noreturn]] void pngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void pngWarn(png_structp, png_const_charp) {}

}  // namespace

std::vector<std::uint8_t> greyBuffer(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    // Both sides are widened before multiplying, so a large scan cannot overflow int. A null image
    // has no size and gives an empty buffer.
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(std::max(width, 0)) *
                                   static_cast<std::size_t>(std::max(height, 0)));
    if (grey.empty()) return grey;
    if (image.format() == QImage::Format_Grayscale8) {
        // QImage pads its rows to a multiple of four bytes while the grey buffer has no gaps, so
        // each row is copied separately, width bytes at a time.
        for (int y = 0; y < height; ++y) {
            std::copy_n(image.constScanLine(y), width,
                        grey.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        return grey;
    }
    // Read from the source's format, since after the conversion below every image would look like
    // 8-bit colour.
    const bool eightBit = isEightBitColour(image.format());
    // ARGB32 reads every channel at 8 bits whatever the source's layout (palettes, 16 bits).
    const QImage argb =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
            ? image
            : image.convertToFormat(QImage::Format_ARGB32);
    auto* out = grey.data();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x];
            if (eightBit) {
                // Adding 500 rounds to nearest: 10, 20, 30 sums to 18150 and gives 18. White gives
                // 255500 / 1000 = 255, so no clamp is needed.
                const int sum = qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114;
                *out++ = static_cast<std::uint8_t>((sum + 500) / 1000);
            } else {
                *out++ = clampByte(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c));
            }
        }
    }
    return grey;
}

// Tries every grey level t as the split between dark (up to t) and light pixels, and keeps the one
// that separates the two groups best. Running sums make this one pass over 256 histogram bins,
// whatever the size of the scan.
double inkThreshold(const std::vector<std::uint8_t>& grey) {
    const double n = static_cast<double>(grey.size());
    if (grey.empty()) return 0.6;
    std::array<std::uint64_t, 256> histogram{};
    for (const std::uint8_t v : grey) ++histogram[v];
    double total = 0;
    for (int i = 0; i < 256; ++i)
        total += static_cast<double>(i) * static_cast<double>(histogram[i]);
    // 153 / 255 is 0.6, so an image of a single grey value, for which no split is ever scored,
    // gets the same result as an empty one.
    int best = 153;
    double bestScore = 0;
    double wB = 0;
    double sumB = 0;
    for (int t = 0; t < 256; ++t) {
        wB += static_cast<double>(histogram[t]);
        // With no dark pixels yet, or no light ones left, one of the means below would divide by
        // zero. The counts are whole numbers held exactly in a double, so comparing with == works.
        if (wB == 0) continue;
        if (wB == n) break;
        sumB += static_cast<double>(t) * static_cast<double>(histogram[t]);
        const double mB = sumB / wB;
        const double mF = (total - sumB) / (n - wB);
        const double score = wB * (n - wB) * (mB - mF) * (mB - mF);
        // The strict comparison keeps the lowest of equal splits. With half the pixels at 40 and
        // half at 200, every t from 40 to 199 scores the same, and the result is 40 / 255.
        if (score > bestScore) {
            best = t;
            bestScore = score;
        }
    }
    return best / 255.0;
}

double inkCutOff(double threshold, int clear) {
    // With a threshold of 0.6, clear 0 gives 0.75, clear 50 leaves 0.6 and clear 100 gives 0.45.
    const double u = threshold + (50.0 - clear) / 100.0 * 0.3;
    return std::clamp(u, 0.05, 0.95);
}

double inkAlpha(double cutOff, double grey) {
    // A linear ramp 0.16 wide, centred on the cut-off, gives lines soft edges. At a cut-off of
    // 0.6, greys up to 0.52 of white are full ink, 0.6 is half transparent, and from 0.68 on
    // nothing shows.
    const double a = (cutOff - grey / 255.0) / 0.16 + 0.5;
    if (!(a > 0)) return 0;
    return std::min(a, 1.0);
}

double greySample(const std::vector<std::uint8_t>& grey, int width, int height, double x,
                  double y) {
    if (width <= 0 || height <= 0) return 0;
    const BilinearCell c = bilinearCell(x, y, width, height);
    // The index is computed in size_t because row times width can exceed int on a large scan. The
    // buffer must hold width x height bytes.
    const auto at = [&](int cx, int cy) -> double {
        return grey[static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(cx)];
    };
    return mix(at(c.x0, c.y0), at(c.x1, c.y0), at(c.x0, c.y1), at(c.x1, c.y1), c);
}

ColourSample colourSample(const QImage& image, double x, double y) {
    if (image.isNull()) return {};
    const BilinearCell c = bilinearCell(x, y, image.width(), image.height());
    const uchar* top = image.constScanLine(c.y0);
    const uchar* bottom = image.constScanLine(c.y1);
    if (image.format() == QImage::Format_Grayscale8) {
        const double v = mix(top[c.x0], top[c.x1], bottom[c.x0], bottom[c.x1], c);
        return ColourSample{v, v, v, 255};
    }
    ColourSample s;
    // The order of the pointers matches the byte order of RGBA8888, so k serves as both channel
    // and byte offset.
    double* channels[4] = {&s.r, &s.g, &s.b, &s.a};
    for (int k = 0; k < 4; ++k) {
        *channels[k] = mix(top[4 * c.x0 + k], top[4 * c.x1 + k], bottom[4 * c.x0 + k],
                           bottom[4 * c.x1 + k], c);
    }
    return s;
}

std::optional<DecodedMap> decodedMapOf(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
    DecodedMap map;
    // The grey copy is taken from the image as given, before samplerImage changes its format,
    // because greyBuffer chooses its rounding by the source format.
    map.grey = greyBuffer(image);
    map.threshold = inkThreshold(map.grey);
    map.image = samplerImage(image);
    // Converting a large scan can fail for lack of memory and leave a null image.
    if (map.image.isNull()) return std::nullopt;
    map.width = map.image.width();
    map.height = map.image.height();
    return map;
}

std::optional<DecodedMap> decodeMap(const ImageBytes& bytes) {
    // The scan is decoded whole, once, so its declared size is checked before anything else.
    QImage image = decodeImageBytes(bytes, ImageDecodeLimits().allowing(kScanDecodeBytes));
    if (image.isNull()) return std::nullopt;
    return decodedMapOf(image);
}

OverlaySize overlaySize(const maps::GeoBounds& bounds, int maxSize) {
    const double north = northOf(bounds);
    const double south = southOf(bounds);
    // One pair of degree lengths, taken at the middle latitude, serves the whole extent. An extent
    // 2000 m wide and 1000 m high with maxSize 1024 becomes 1024 x 512.
    const geodesy::DegreeLengths degree = geodesy::metresPerDegree((north + south) / 2);
    const double widthMetres = degree.longitude * (eastOf(bounds) - westOf(bounds));
    const double heightMetres = degree.latitude * (north - south);
    const auto shorter = [maxSize](double ratio) {
        const double v = std::round(maxSize * ratio);
        // NaN or an inverted extent gives the smallest image, never a huge one.
        if (!(v >= 1)) return 1;
        if (v >= maxSize) return maxSize;
        return static_cast<int>(v);
    };
    if (widthMetres >= heightMetres) {
        // The lower bound on the divisor keeps an extent without width or height from dividing by
        // zero; the shorter side then becomes 1 pixel.
        return OverlaySize{maxSize, shorter(heightMetres / std::max(widthMetres, 1e-9))};
    }
    return OverlaySize{shorter(widthMetres / std::max(heightMetres, 1e-9)), maxSize};
}

int overlayPngLevel(int maxSize) {
    return maxSize > 1024 ? 6 : 1;
}

std::optional<LayerRenderResult> renderOverlay(const DecodedMap& map, int maxSize,
                                               const LayerRenderOptions& options,
                                               const MapGeoreference& georeference,
                                               const OverlayHooks& hooks) {
    if (maxSize < 1 || maxSize > kMaxOverlaySize || map.width <= 0 || map.height <= 0) {
        return std::nullopt;
    }
    const auto stopped = [&] { return hooks.stop && hooks.stop->load(std::memory_order_relaxed); };
    // Asks the cheap stop flag first and the caller's hook only if that is not set. An absent hook
    // counts as still wanted.
    const auto wanted = [&] { return !stopped() && (!hooks.stillWanted || hooks.stillWanted()); };
    const auto report = [&](double fraction) {
        if (hooks.progress) hooks.progress(fraction);
    };
    const auto yield = [&] {
        if (hooks.yield) hooks.yield();
    };

    const maps::GeoBounds& bounds = georeference.bounds;
    const OverlaySize size = overlaySize(bounds, maxSize);
    QImage out(size.columns, size.rows, QImage::Format_RGBA8888);
    if (out.isNull()) return std::nullopt;
    // A new QImage holds undefined pixels, and the loop skips every position outside the scan, so
    // transparency has to be written first.
    out.fill(Qt::transparent);

    const double north = northOf(bounds);
    const double south = southOf(bounds);
    const double east = eastOf(bounds);
    const double west = westOf(bounds);
    const double cutOff = inkCutOff(map.threshold, options.clear);
    const InkColour ink = inkColourOf(options.color);

    const GeoToPixel geoToPixel(georeference);
    using Clock = std::chrono::steady_clock;
    auto watchStart = Clock::now();
    for (int j = 0; j < size.rows; ++j) {
        if (stopped()) return std::nullopt;
        // The hooks run only when more than 11 ms have passed since the last turn. stillWanted is
        // asked after yield, because yield may have let in the very message that makes this
        // overlay pointless. The clock restarts last, so time spent in the hooks is not counted.
        if (Clock::now() - watchStart > kYieldEvery) {
            // Drawing rows covers progress 0 to 0.9, so row 500 of 1000 reports 0.45; encoding the
            // PNG takes the rest.
            report(static_cast<double>(j) / size.rows * 0.9);
            yield();
            if (!wanted()) return std::nullopt;
            watchStart = Clock::now();
        }
        // Row 0 is the northern edge and 0.5 aims at the pixel's centre. Overlay rows are evenly
        // spaced in latitude, unlike the Mercator rows of renderTile.
        const double latitude = north - (j + 0.5) / size.rows * (north - south);
        uchar* line = out.scanLine(j);
        for (int i = 0; i < size.columns; ++i) {
            const double longitude = west + (i + 0.5) / size.columns * (east - west);
            const auto p = geoToPixel(latitude, longitude);
            if (!p || !insideScan(*p, map.width, map.height)) continue;
            if (options.transparent) {
                // The answer of putInk is ignored here: an overlay without any visible ink is
                // still returned, whereas renderTile gives none.
                putInk(line, i, ink, cutOff,
                       greySample(map.grey, map.width, map.height, p->x, p->y));
            } else {
                putColour(line, i, colourSample(map.image, p->x, p->y));
            }
        }
    }
    // Encoding cannot be interrupted once begun, so the request is checked on both sides of the
    // last yield.
    if (!wanted()) return std::nullopt;
    report(0.93);
    yield();
    if (!wanted()) return std::nullopt;
    ImageBytes png = encodePng(out, overlayPngLevel(maxSize));
    if (png.empty()) return std::nullopt;
    report(1.0);
    return LayerRenderResult{std::move(png), bounds};
}

std::optional<ImageBytes> renderTile(const DecodedMap& map, const TileRequest& request,
                                     const std::atomic<bool>* stop) {
    const int size = request.tileSize;
    if (size < 1 || size > kMaxTileSize || map.width <= 0 || map.height <= 0) return std::nullopt;
    const GeoToPixel geoToPixel(request.georeference);
    const LayerRenderOptions& options = request.options;

    QImage detail;
    DetailRect rect;
    double scaleX = 1;
    double scaleY = 1;
    // The detail image is used only if both its bytes and its rectangle are present. If it does
    // not decode, the tile is drawn from the scan alone.
    if (request.detail && request.detailRect && !request.detail->empty()) {
        // The view does not copy the bytes; they belong to the request, which outlives this block.
        const QByteArray view =
            QByteArray::fromRawData(reinterpret_cast<const char*>(request.detail->data()),
                                    static_cast<qsizetype>(request.detail->size()));
        QImage decoded = decodeImageBytes(view);
        if (!decoded.isNull()) {
            detail = samplerImage(std::move(decoded));
            rect = *request.detailRect;
            // Detail pixels per scan pixel: 2000 pixels laid over scan columns 100 to 600 give 4,
            // so scan column 225 falls on detail column (225 - 100) x 4 = 500.
            scaleX = detail.width() / std::max(rect.right - rect.left, 1e-9);
            scaleY = detail.height() / std::max(rect.bottom - rect.top, 1e-9);
        }
    }
    const bool hasDetail = !detail.isNull();

    const double n = std::pow(2.0, request.z);
    bool nearest = false;
    if (!options.transparent) {
        // Measures, at the tile's centre, how far one output pixel moves across the source. A step
        // of 0.5 scan pixels is magnification 2 and picks crisp pixels; 0.8 gives 1.25 and stays
        // blended. A detail image with scale 4 turns 0.5 into 2, which is also blended. The choice
        // holds for the whole tile, and a centre without a scan position counts as 1.
        const double midLatitude = mercatorLatitude(request.y + 0.5, n);
        const auto a = geoToPixel(midLatitude, mercatorLongitude(request.x + 0.5, n));
        const auto b = geoToPixel(midLatitude, mercatorLongitude(request.x + 0.5 + 1.0 / size, n));
        double magnification = 1;
        if (a && b) {
            double d = std::hypot(b->x - a->x, b->y - a->y);
            if (hasDetail) d *= scaleX;
            magnification = d > 0 ? 1 / d : 1;
        }
        nearest = magnification >= kNearestMagnification;
    }

    QImage out(size, size, QImage::Format_RGBA8888);
    if (out.isNull()) return std::nullopt;
    out.fill(Qt::transparent);
    const double cutOff = inkCutOff(map.threshold, options.clear);
    const InkColour ink = inkColourOf(options.color);
    bool drawn = false;
    for (int j = 0; j < size; ++j) {
        if (stop && stop->load(std::memory_order_relaxed)) return std::nullopt;
        // Latitude depends on the row alone, so its trigonometry runs once per row rather than
        // once per pixel.
        const double latitude = mercatorLatitude(request.y + (j + 0.5) / size, n);
        uchar* line = out.scanLine(j);
        for (int i = 0; i < size; ++i) {
            const double longitude = mercatorLongitude(request.x + (i + 0.5) / size, n);
            const auto p = geoToPixel(latitude, longitude);
            if (!p || !insideScan(*p, map.width, map.height)) continue;
            bool fromDetail = false;
            PixelPoint q;
            if (hasDetail) {
                q = PixelPoint{(p->x - rect.left) * scaleX, (p->y - rect.top) * scaleY};
                // Decided pixel by pixel: a tile only partly covered by the detail image takes its
                // remaining pixels from the scan.
                fromDetail = q.x >= 0 && q.x < detail.width() && q.y >= 0 && q.y < detail.height();
            }
            if (options.transparent) {
                // Detail ink goes through the cut-off derived from the whole scan's threshold, so
                // both sources follow one cleaning rule within a tile.
                const double grey = fromDetail
                                        ? greyOfColour(colourSample(detail, q.x, q.y))
                                        : greySample(map.grey, map.width, map.height, p->x, p->y);
                if (putInk(line, i, ink, cutOff, grey)) drawn = true;
                continue;
            }
            const QImage& source = fromDetail ? detail : map.image;
            const PixelPoint at = fromDetail ? q : *p;
            putColour(
                line, i,
                nearest ? nearestPixel(source, at.x, at.y) : colourSample(source, at.x, at.y));
            drawn = true;
        }
    }
    // In ink mode this also covers a tile that lies on the scan but holds only blank paper.
    if (!drawn) return std::nullopt;
    ImageBytes png = encodePng(out, kTilePngLevel);
    if (png.empty()) return std::nullopt;
    return png;
}

ImageBytes encodePng(const QImage& image, int level, PngRowFilter filter) {
    // Everything with a destructor lives outside the part that libpng may jump out of.
    const QImage rgba = image.format() == QImage::Format_RGBA8888
                            ? image
                            : image.convertToFormat(QImage::Format_RGBA8888);
    ImageBytes out;
    if (rgba.isNull()) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // Returns 0 at first and 1 when pngFail jumps back. png and info are set before this point and
    // not reassigned while rows are written, so their values are still valid here. Bytes written
    // so far are discarded, so a failure gives an empty result rather than part of a PNG.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_compression_level(png, std::clamp(level, 0, 9));
    // Without this call libpng keeps its own default choice of filters.
    if (filter == PngRowFilter::paeth) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()),
                 static_cast<png_uint_32>(rgba.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y) {
        // The rows already have PNG's RGBA byte order and are passed on unconverted; libpng only
        // reads them, despite the cast.
        png_write_row(png, const_cast<png_bytep>(rgba.constScanLine(y)));
    }
    // Writes the closing chunk, without which the PNG would be incomplete.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace quillmark
