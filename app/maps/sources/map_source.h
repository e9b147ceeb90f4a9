#pragma once
// One map file (a scanned image or one page of a PDF) opened by the native side and kept decoded
// there while the app needs it. The handle holds the file's bytes, the small preview the native
// side built, the source's size and reported resolution, and the tile renderer that fetches
// sharper tiles of the visible part. It is the app's one concrete map source: the map tools'
// autosave and the Map Scrubber use it through mapfolders::MapSource.

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/sources/map_native_call.h"
#include "maps/sources/map_tile_renderer.h"
#include "shell/enums/map_enums.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_source.h"

namespace quillmark::mapsources {

// Shown when the native side answers an open with nothing usable.
inline constexpr const char* kMapOpenFailedMessage = "ম্যাপ খোলা যায়নি";

// A failure of the app's own while opening; `what()` is the message for the user.
class MapSourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The native side's answer to "openMapSource".
struct MapSourceInfo {
    std::string id;
    double width = 0;
    double height = 0;
    std::optional<double> dpi;
    int pages = 1;
    std::vector<std::uint8_t> preview;  // PNG
    bool tiff = false;
    int orientation = 1;
};

// Reads an open reply; none when it is not a map with a text id.
std::optional<MapSourceInfo> readMapSourceInfo(const embedding::EncodableValue& reply);

// The longest preview side and the tile scale of a quality.
int previewMaxOf(MapQuality quality);
double tileScaleOf(MapQuality quality);

// What an open may take from elsewhere than the app's defaults.
struct MapSourceOpenOptions {
    // The measuring preference in force when not given.
    std::optional<MapQuality> quality;
    // The longest side of the preview the native side makes; the quality's own when not given.
    // An open that only reads the file's size asks for the smallest.
    std::optional<int> previewMax;
    // The native files channel when not given.
    MapNativeCall call;
    // The process-wide raster cache when not given.
    RasterCache* cache = nullptr;
    // Zoomed out below half size, the map is reduced here by averaging whole-pixel tiles, so
    // that its thin lines stay whole (MapTileRenderer::Setup::smoothDownscale).
    bool smoothDownscale = false;
};

// The same options with the map reduced smoothly when zoomed out: for views where the user reads
// a map's thin lines below half size.
inline MapSourceOpenOptions withSmoothDownscale(MapSourceOpenOptions options) {
    options.smoothDownscale = true;
    return options;
}

class MapSource : public mapfolders::MapSource {
  public:
    // Opens `file` (only its name and bytes are used) on the 1-based `page`. Fails with
    // MapSourceError kMapOpenFailedMessage when the native side answers nothing usable; a
    // native failure passes on unchanged (storage::NativeCallError with the native message).
    // `onChange` is called when new detail can be painted. A caller that moves the file in
    // spares a copy of its bytes (the source keeps them for saving); one that keeps its file has
    // it copied only once its size is accepted.
    static framework::Future<std::shared_ptr<MapSource>> open(const storage::PickedFile& file,
                                                              std::function<void()> onChange,
                                                              int page = 1,
                                                              MapSourceOpenOptions options = {});
    static framework::Future<std::shared_ptr<MapSource>> open(storage::PickedFile&& file,
                                                              std::function<void()> onChange,
                                                              int page = 1,
                                                              MapSourceOpenOptions options = {});

    ~MapSource() override;
    MapSource(const MapSource&) = delete;
    MapSource& operator=(const MapSource&) = delete;

    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::vector<std::uint8_t>& previewBytes() const { return previewBytes_; }
    // Null once closed.
    const QImage& preview() const { return preview_; }
    // The resolution the native side reports; where it reports none, the one the image file
    // declares in its own bytes (a JPEG's JFIF density, which the native probe does not read).
    std::optional<double> dpi() const { return dpi_; }
    int orientation() const { return orientation_; }
    MapQuality quality() const { return quality_; }
    bool closed() const { return closed_; }
    const MapTileRendererPtr& renderer() const { return renderer_; }

    // Draws the source into `destination` (canvas units) of which `visible` can be seen, at
    // `pixelScale` device pixels per canvas unit.
    void paint(QPainter& canvas, const QRectF& destination, const QRectF& visible,
               double pixelScale, bool requestTiles = true, double opacity = 1.0);

    // mapfolders::MapSource
    std::string fileName() const override { return name_; }
    mapfolders::SourceBytes bytes() const override { return bytes_; }
    bool isPdf() const override { return isPdf_; }
    bool isTiff() const override { return isTiff_; }
    int page() const override { return page_; }
    int previewWidth() const override { return previewWidth_; }
    int previewHeight() const override { return previewHeight_; }
    // Empty once closed.
    std::vector<std::uint8_t> rgba(int width, int height) const override;
    // Once only: stops the renderer (cancelling its pending tiles and dropping them from the
    // cache), releases the preview and tells the native side, without waiting for it.
    void close() override;
    double sourceWidth() const override { return width_; }
    double sourceHeight() const override { return height_; }
    std::optional<double> reportedDpi() const override { return dpi_; }
    int pageCount() const override { return pageCount_; }

  private:
    MapSource() = default;

    std::string id_;
    std::string name_;
    mapfolders::SourceBytes bytes_;
    std::vector<std::uint8_t> previewBytes_;
    QImage preview_;
    int previewWidth_ = 0;
    int previewHeight_ = 0;
    double width_ = 0;
    double height_ = 0;
    std::optional<double> dpi_;
    bool isPdf_ = false;
    bool isTiff_ = false;
    int pageCount_ = 1;
    int page_ = 1;
    int orientation_ = 1;
    MapQuality quality_ = MapQuality::full;
    std::function<void()> onChange_;
    MapTileRendererPtr renderer_;
    MapNativeCall call_;
    bool closed_ = false;
};

using MapSourcePtr = std::shared_ptr<MapSource>;

// Opens `name` and `bytes` on the 1-based `page` for the map tools that hold their sources
// through mapfolders::MapSource (the easy workspace's map transfer, the Map Scrubber); fails as
// MapSource::open does.
// The same of a picked file, which is named to the native side by its URI when it has one.
framework::Future<mapfolders::MapSourcePtr> openMapFolderSource(const storage::PickedFile& file,
                                                                int page,
                                                                std::function<void()> onChange = {},
                                                                MapSourceOpenOptions options = {});
framework::Future<mapfolders::MapSourcePtr> openMapFolderSource(std::string name,
                                                                std::vector<std::uint8_t> bytes,
                                                                int page,
                                                                std::function<void()> onChange = {},
                                                                MapSourceOpenOptions options = {});

}  // namespace quillmark::mapsources
