#pragma once
// The pixel rules of a georeferenced scan: its grey copy and ink threshold (decided once per
// decoded scan), the cleaning rule that turns dark ink into a coloured, semi-transparent line
// drawing, the overlay image over the map's geographic extent and square Web Mercator tiles. All
// geometry goes through MapGeoreference::geoToPixel. Output images are RGBA PNGs, fully
// transparent where nothing is drawn.

#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "maps/render/map_georeference.h"

namespace quillmark {

using ImageBytes = std::vector<std::uint8_t>;

// How a layer is drawn; sent with every request.
struct LayerRenderOptions {
    // Ink on a transparent background when true, the scan's own colours when false.
    bool transparent = false;
    // Ink colour 0xRRGGBB.
    std::uint32_t color = 0;
    // Cleaning strength 0 to 100; 50 is neutral, more keeps less ink.
    int clear = 50;
    bool operator==(const LayerRenderOptions&) const = default;
};

// An overlay: the PNG and the extent it covers.
struct LayerRenderResult {
    ImageBytes png;
    maps::GeoBounds bounds;
};

// A scan decoded once: the pixels (grey or RGBA, 8 bits per channel), the grey copy (one byte
// per pixel, row by row) and the ink threshold.
struct DecodedMap {
    QImage image;  // Format_Grayscale8 or Format_RGBA8888
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey;
    double threshold = 0.6;
};

// Decodes image bytes of any format the image library reads, within the memory of a whole
// scanned map (kScanDecodeBytes); none when they do not decode or declare a larger image.
std::optional<DecodedMap> decodeMap(const ImageBytes& bytes);
// The decoded map of an image already in memory; none for a null image.
std::optional<DecodedMap> decodedMapOf(const QImage& image);

// One grey byte per pixel: a copy for 8-bit grey images, (299 r + 587 g + 114 b) / 1000 rounded
// for 8-bit colour, and 0.299 r + 0.587 g + 0.114 b of the 8-bit channel values otherwise.
std::vector<std::uint8_t> greyBuffer(const QImage& image);
// Otsu's threshold over the grey bytes, as a fraction of 255; 0.6 for an empty or single-valued
// image.
double inkThreshold(const std::vector<std::uint8_t>& grey);
// The cut-off of a request: the threshold moved by (50 - clear) / 100 x 0.3, within 0.05..0.95.
double inkCutOff(double threshold, int clear);
// The ink alpha (0..1) of a grey value 0..255 under a cut-off.
double inkAlpha(double cutOff, double grey);

// Bilinear grey value at (x, y) in pixel-edge coordinates (pixel i covers i to i + 1); edges
// clamp.
double greySample(const std::vector<std::uint8_t>& grey, int width, int height, double x, double y);

struct ColourSample {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};
// Bilinear colour at (x, y) in pixel-edge coordinates of a Grayscale8 or RGBA8888 image.
ColourSample colourSample(const QImage& image, double x, double y);

// Columns and rows of an overlay whose longer side (in metres on the ground) gets maxSize pixels.
struct OverlaySize {
    int columns = 0;
    int rows = 0;
    bool operator==(const OverlaySize&) const = default;
};
OverlaySize overlaySize(const maps::GeoBounds& bounds, int maxSize);
// zlib level of an overlay's PNG: 6 above 1024 pixels, else 1 (speed matters more when small).
int overlayPngLevel(int maxSize);

// What the overlay renderer reports to and asks of its caller. Every member may be empty.
struct OverlayHooks {
    // Progress 0..1.
    std::function<void(double)> progress;
    // Lets the caller take in messages that arrived meanwhile.
    std::function<void()> yield;
    // False once a newer request or a close made this one pointless.
    std::function<bool()> stillWanted;
    // Set when the whole worker stops; checked on every row.
    const std::atomic<bool>* stop = nullptr;
};

// The overlay over the georeference's bounds; none when it is no longer wanted or cannot be
// made (also for a maximum size outside 1..16384).
std::optional<LayerRenderResult> renderOverlay(const DecodedMap& map, int maxSize,
                                               const LayerRenderOptions& options,
                                               const MapGeoreference& georeference,
                                               const OverlayHooks& hooks = {});

// A sharper image of part of the scan, placed over the rectangle (scan pixels) it shows.
struct DetailRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const DetailRect&) const = default;
};

struct TileRequest {
    LayerRenderOptions options;
    MapGeoreference georeference;
    // Web Mercator tile address.
    int x = 0;
    int y = 0;
    int z = 0;
    // Pixels per side.
    int tileSize = 512;
    std::optional<ImageBytes> detail;
    std::optional<DetailRect> detailRect;
};

// The tile as PNG; none when no pixel of the map falls in it, or it cannot be made.
std::optional<ImageBytes> renderTile(const DecodedMap& map, const TileRequest& request,
                                     const std::atomic<bool>* stop = nullptr);

// How the rows of a PNG are filtered before compression: as the encoder judges best row by row,
// or every row with the Paeth filter.
enum class PngRowFilter { adaptive, paeth };

// PNG bytes of an RGBA8888 image at a zlib level 0..9; empty on failure.
ImageBytes encodePng(const QImage& image, int level,
                     PngRowFilter filter = PngRowFilter::adaptive);

}  // namespace quillmark
