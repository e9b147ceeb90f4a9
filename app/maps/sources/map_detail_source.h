#pragma once
// Sharp renderings of one region of a map at a chosen size, for views that draw a coarse picture
// of the whole map and want the visible part crisp when zoomed in: a PDF page through the native
// PDF region channel (the document is sent once and named by a token afterwards), or a raster
// image through a native map source that is opened only when the first rendering is asked for.
// Also the plain pixels of a region of an open map source.

#include <QImage>
#include <QRectF>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/sources/map_native_call.h"

namespace quillmark::mapsources {

class MapSource;

inline constexpr const char* kPdfRegionChannel = "quillmark/pdf_region";
inline constexpr const char* kRegionNotRenderedMessage = "ম্যাপের মূল অংশ তৈরি হয়নি";
inline constexpr const char* kRegionUnreadableMessage = "ম্যাপের অংশ পড়া যায়নি";

// A region in source pixels and the size it is rendered at.
struct SourceRegion {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    int width = 1;
    int height = 1;
};

// The region's pixels as straight RGBA, width x height x 4 bytes, rows top to bottom. Fails with
// kRegionNotRenderedMessage when the native side answers no bytes.
framework::Future<std::vector<std::uint8_t>> renderRegionRgba(const MapSource& source,
                                                              const SourceRegion& region,
                                                              MapNativeCall call = {});
// An encoded image's pixels at exactly width x height (redrawn smoothly when it has another
// size); fails with kRegionUnreadableMessage when it cannot be decoded.
std::vector<std::uint8_t> decodeToRgba(const std::vector<std::uint8_t>& encoded, int width,
                                       int height);

class MapDetailSource {
  public:
    virtual ~MapDetailSource();
    // `normalised` holds left, top, right and bottom as fractions 0..1 of the page or image.
    // Never fails: every failure gives none.
    virtual framework::Future<std::optional<QImage>> renderImage(const QRectF& normalised, int outW,
                                                                 int outH) = 0;
    virtual framework::Future<void> close() = 0;
};

class PdfRegionSource : public MapDetailSource {
  public:
    // `call` answers methods of the PDF region channel; the messenger's channel when empty.
    PdfRegionSource(std::vector<std::uint8_t> bytes, std::string token, MapNativeCall call = {});
    framework::Future<std::optional<QImage>> renderImage(const QRectF& normalised, int outW,
                                                         int outH) override;
    framework::Future<void> close() override;
    bool nativeHasDocument() const { return state_->nativeHasDocument; }

  private:
    struct State {
        std::vector<std::uint8_t> bytes;
        std::string token;
        MapNativeCall call;
        bool nativeHasDocument = false;
        // An owner-only folder of this source's own, made at the first region, where the native
        // side writes each region's file; it goes with the last request that uses it.
        std::shared_ptr<QTemporaryDir> folder;
        std::int64_t requests = 0;
    };
    std::shared_ptr<State> state_;
};

// The raster image opened as a native map source of its own.
struct ImageSourceInfo {
    std::string id;
    double width = 0;
    double height = 0;
};

class ImageRegionSource : public MapDetailSource {
  public:
    // `call` answers methods of the native files channel; the messenger's when empty.
    explicit ImageRegionSource(std::vector<std::uint8_t> bytes, MapNativeCall call = {});
    // The one open of the image, started by the first request and shared by every later one; a
    // failed open stays failed (none).
    framework::Future<std::optional<ImageSourceInfo>> ensureOpen();
    // A size whose longer side passes kNativeTileLimit comes back at that limit, in the same
    // proportions.
    framework::Future<std::optional<QImage>> renderImage(const QRectF& normalised, int outW,
                                                         int outH) override;
    // Closes the native source once its open has answered (exactly once).
    framework::Future<void> close() override;

  private:
    struct State {
        std::vector<std::uint8_t> bytes;
        MapNativeCall call;
        std::optional<framework::Future<std::optional<ImageSourceInfo>>> pendingOpen;
        bool closed = false;
    };
    std::shared_ptr<State> state_;
};

// The detail source of a map file: an image source for a TIFF (or any other raster the bytes
// show), a PDF region source named `token` for a PDF page; none without bytes.
std::unique_ptr<MapDetailSource> makeMapDetailSource(
    const std::optional<std::vector<std::uint8_t>>& bytes, bool isTiff, const std::string& token);

}  // namespace quillmark::mapsources
