#pragma once
// The satellite underlay of the easy workspace: reading a stored geo background back, the KMZ
// laid over the satellite map (its settings, its bounds and the map shapes it turns into) and the
// map widget that lies under the drawing canvas and follows the workspace's view.

#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/document/easy_geo_kmz.h"
#include "easy_measure/model/easy_view.h"
#include "framework/listenable.h"
#include "maps/view/map_surface.h"

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;

namespace quillmark::easy {

class EasyWorkspaceModel;

// ---- reading a stored background ----

// The geo background under "background": none unless its type is "geo" and its frame reads.
std::optional<GeoOverlay> readGeoOverlay(const Json& value);
// {refLat, refLon, feetPerPx}: none for a reference that is missing, not finite or |lat| >= 85,
// or feet per pixel that are not above 0 (absent: 1).
std::optional<GeoFrame> readGeoFrame(const Json& value);

// The settings of the KMZ laid over the map: {name, opacity, visible}.
struct GeoOverlayLayerSettings {
    std::string name;
    double opacity = 0.6;
    bool visible = true;
    Json toJson() const;
    bool operator==(const GeoOverlayLayerSettings&) const = default;
};
// ---- the laid KMZ ----

// A KML or KMZ file laid over the satellite map: its bytes, what was read from them, and its
// settings.
struct GeoBox {
    double north = 0;
    double south = 0;
    double east = 0;
    double west = 0;
};

struct KmzOverlay {
    KmlBytes bytes;
    std::shared_ptr<const KmlDocument> document;
    GeoOverlayLayerSettings settings;

    // Reads the file; none when it is not KML or KMZ.
    static std::optional<KmzOverlay> fromFile(KmlBytes bytes, const std::string& name);
    // Changes the settings from a stored map: a text name, a finite opacity (kept within 0..1),
    // visible unless exactly false. A value that is not a map changes nothing.
    void applyJson(const Json& value);
    // The box around every point of the document and every detail tile whose key is three
    // integers; none with neither (or without a document).
    std::optional<GeoBox> geoBounds() const;
    // The workspace's laid KMZ's box in map pixels of the background's frame; none without one.
    static std::optional<GeoFrame::PixelRect> pixelBounds(const EasyWorkspaceModel& model);
};

// The workspace's laid KMZ (read once per file and kept), none without one.
std::optional<KmzOverlay> kmzOverlayOf(const EasyWorkspaceModel& model);
// Lays (or with none removes) the KMZ on the geo background; nothing without a background. No
// notification.
void setKmzOverlay(EasyWorkspaceModel& model, const std::optional<KmzOverlay>& overlay);
// Stores new settings for the laid KMZ (nothing without one). No notification.
void setKmzOverlaySettings(EasyWorkspaceModel& model, const GeoOverlayLayerSettings& settings);

// ---- map shapes of the KMZ ----

struct OverlayPolygon {
    std::string id;
    maps::MapPolygon polygon;
    bool visible = true;
};
struct OverlayPolyline {
    std::string id;
    maps::MapPolyline polyline;
    bool visible = true;
};
struct MapOverlaySet {
    std::vector<OverlayPolygon> polygons;
    std::vector<OverlayPolyline> polylines;
    std::vector<maps::MapGroundOverlay> images;
    std::vector<maps::MapTileOverlay> tiles;
    bool empty() const {
        return polygons.empty() && polylines.empty() && images.empty() && tiles.empty();
    }
};

// Latitude clamped to -90..90, longitude wrapped into -180..180 (180 becomes -180).
maps::GeoPosition overlayPosition(double latitude, double longitude);

// The tiles of a document's detail pyramid by zoom, column and row, each a 512 × 512 tile; a tile
// the document does not hold is no tile.
std::shared_ptr<maps::TileProvider> detailTileProvider(const KmlDocument& document);

// The shapes the document turns into at an opacity (0 or less: none). The detail tiles are served
// by `detailTiles` when given (the provider kept for the document), else by a new provider.
MapOverlaySet buildKmlMapOverlays(const std::shared_ptr<const KmlDocument>& document,
                                  double opacity,
                                  std::shared_ptr<maps::TileProvider> detailTiles = nullptr);

// ---- the satellite map under the canvas ----

// Where the base map's tiles come from (the app's map hub in the app; none in tests, which
// draws a plain ground and never reaches the network).
maps::BaseMapLayersBuilder& easyGeoBaseLayers();

// The camera of the workspace's view: centred on the view centre's place at its web-map zoom,
// bearing 0; none without a geo background, a view size or a finite zoom.
std::optional<maps::GeoCamera> computeUnderlayCamera(const EasyWorkspaceModel& model);

// The satellite map under the drawing; takes no pointer input. Empty without a geo background.
class EasyGeoUnderlay : public QWidget {
  public:
    EasyGeoUnderlay(std::shared_ptr<EasyWorkspaceModel> model, QWidget* parent = nullptr);
    ~EasyGeoUnderlay() override;

    maps::MapSurface* surface() const { return surface_; }
    // The camera the map was last asked to show.
    const std::optional<maps::GeoCamera>& targetCamera() const { return target_; }
    // The camera the map last reported: the one it was asked to follow, its zoom as asked even
    // where the map itself stops at its levels 2..22.
    const std::optional<maps::GeoCamera>& shownCamera() const { return shown_; }
    // The map's own size before it is stretched by the frame's aspect and turned with the view:
    // the box of the turned layer.
    QSizeF mapCanvasSize() const { return mapCanvas_; }
    // Where the map shows a place, in this layer's pixels (none shown: the origin).
    QPointF layerPointOf(const maps::GeoPosition& place) const;
    const MapOverlaySet& overlays() const { return overlays_; }
    // Brings the map in step with the model. Model changes ask for it on the next turn: a burst
    // of changes gives one sync.
    void sync();
    void scheduleSync();
    int syncCount() const { return syncCount_; }
    // The satellite map as shown, `size.width()` wide (its height in the layer's proportions);
    // none before the map is there or for an empty size. The image exports ask for it through
    // the capture source the underlay registers while it lives.
    std::optional<QImage> capture(QSizeF size);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuildSurface();
    void dropSurface();
    void layoutMap();

    std::shared_ptr<EasyWorkspaceModel> model_;
    framework::ListenerHandle listener_;
    QGraphicsScene* scene_ = nullptr;
    QGraphicsView* view_ = nullptr;
    QGraphicsProxyWidget* proxy_ = nullptr;
    maps::MapSurface* surface_ = nullptr;
    QSizeF mapCanvas_;
    std::optional<maps::GeoCamera> target_;
    std::optional<maps::GeoCamera> shown_;
    MapOverlaySet overlays_;
    // What the surface and the shapes were built from.
    std::shared_ptr<const KmlDocument> builtDocument_;
    double builtOpacity_ = -1;
    // The detail tiles of the last document that had any, made once per document.
    std::shared_ptr<const KmlDocument> detailDocument_;
    std::shared_ptr<maps::TileProvider> detailTiles_;
    bool builtLabels_ = true;
    bool syncScheduled_ = false;
    int syncCount_ = 0;
};

}  // namespace quillmark::easy
