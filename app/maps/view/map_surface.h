#pragma once
// The program's interactive satellite map: a slippy map in Web Mercator that draws its base-map
// tiles, the caller's tile overlays, ground overlays (a scanned map laid on the imagery, turned
// by its bearing), polygons, polylines and markers, and answers taps, long presses, marker drags
// and keyboard zoom. The caller describes what to show in a MapViewDescription; later
// descriptions change the layers, never the camera. Once the map has laid itself out it hands
// the caller a MapViewController through which the camera is moved (animated, eased out along a
// straight line in Web Mercator).

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "maps/model/map_camera.h"
#include "maps/model/map_view_controller.h"
#include "maps/model/overlay_tile_slot.h"
#include "maps/model/tile_sources.h"
#include "shell/enums/map_enums.h"

class QTimer;

namespace quillmark::framework {
class AnimationController;
}

namespace quillmark::maps {

// A 1 x 1 fully transparent RGBA image encoded as PNG, made on first use and shared: the image of
// a tile overlay position that has no tile.
const TileBytes& transparentTilePng();

// The map view's image of one tile overlay position: the provider's tile decoded, or the
// transparent tile where the provider has none. A failure of the provider passes on.
struct ProviderTileImage {
    std::shared_ptr<TileProvider> provider;
    int zoom = 0;
    int x = 0;
    int y = 0;
    framework::Future<QImage> load() const;
};

// Image bytes shown in a box of the given logical size (a missing side takes the other, both
// missing 48 x 48), or the default pin in the colour of the hue.
struct MapMarkerIcon {
    std::optional<QByteArray> bytes;
    std::optional<double> width;
    std::optional<double> height;
    double hue = 0;
};

struct MapMarker {
    std::string id;
    GeoPosition position;
    MapMarkerIcon icon;
    double alpha = 1.0;
    // Fractions of the icon box from its top-left corner that lie on the position.
    QPointF anchor{0.5, 1.0};
    bool draggable = false;
    bool consumeTapEvents = false;
    int zIndex = 0;
    std::function<void()> onTap;
    std::function<void(const GeoPosition&)> onDragStart;
    std::function<void(const GeoPosition&)> onDrag;
    std::function<void(const GeoPosition&)> onDragEnd;
};

struct MapGroundOverlay {
    std::string id;
    QByteArray image;
    GeoBounds bounds;
    double bearing = 0;
    double transparency = 0;  // 0 opaque .. 1 invisible
    int zIndex = 0;
    bool visible = true;
};

struct MapTileOverlay {
    std::string id;
    std::shared_ptr<TileProvider> tileProvider;
    double transparency = 0;
    int zIndex = 0;
    bool visible = true;
};

struct MapPolygon {
    std::vector<GeoPosition> points;
    std::vector<std::vector<GeoPosition>> holes;
    QColor fillColor = Qt::transparent;
    QColor strokeColor = Qt::black;
    double strokeWidth = 1;  // screen pixels
    int zIndex = 0;
};

struct MapPolyline {
    std::vector<GeoPosition> points;
    QColor color = Qt::black;
    double width = 1;  // screen pixels
    int zIndex = 0;
};

struct MapViewDescription {
    GeoCamera initialCamera;
    GoogleTileMapType mapType = GoogleTileMapType::satellite;
    std::vector<MapMarker> markers;
    std::vector<MapGroundOverlay> groundOverlays;
    std::vector<MapTileOverlay> tileOverlays;
    std::vector<MapPolygon> polygons;
    std::vector<MapPolyline> polylines;
    QMargins padding;
    std::function<void(const MapViewController&)> onMapCreated;
    std::function<void(const GeoCamera&)> onCameraMove;
    std::function<void(const GeoPosition&)> onTap;
    std::function<void(const GeoPosition&)> onLongPress;
};

// One raster layer of the base map under the overlays: encoded tiles of a square size at a zoom
// offset (a 512-pixel source at offset -1 covers the same ground as 256-pixel tiles).
struct BaseMapRaster {
    std::string id;
    std::function<framework::Future<std::optional<TileBytes>>(int zoom, int x, int y)> fetch;
    // The layer's own decoded image of a tile, when it has one: drawn instead of the fetched
    // bytes; a failure draws nothing there.
    std::function<framework::Future<QImage>(int zoom, int x, int y)> loadImage;
    int tileSize = 256;
    int zoomOffset = 0;
    int maxNativeZoom = 21;
};
// The base map's layers for a map type, bottom first; none draws a plain ground.
using BaseMapLayersBuilder = std::function<std::vector<BaseMapRaster>(GoogleTileMapType)>;

// Told when the base map's sources change (provider, settings, a client's status): every map
// view with a base-map builder asks it again.
framework::ChangeNotifier& baseMapChanges();

// Called once for every map view that shows a base map, when it is made: what the base map's
// owner lays over the view (its attribution and notices). Empty: nothing is laid over.
std::function<void(class MapSurface&)>& mapSurfaceDecorator();

// The tiles the surface keeps decoded, across all layers (oldest dropped first).
inline constexpr int kMapSurfaceTileCacheLimit = 384;
// Base-map tiles are asked for once the camera has been still this long.
inline constexpr int kBaseTileDebounceMs = 250;
inline constexpr int kMapLongPressMs = 500;
// The keyboard focus label of the map.
inline constexpr const char* kMapSurfaceFocusLabel = "MapSurface";

class MapSurface : public QWidget {
    Q_OBJECT
  public:
    explicit MapSurface(MapViewDescription description, BaseMapLayersBuilder baseLayers = {},
                        QWidget* parent = nullptr);
    ~MapSurface() override;

    // Changes the layers (markers, overlays, shapes, callbacks, map type); the camera stays.
    void setDescription(MapViewDescription description);
    // Asks the base-map builder again (the provider, its settings or its status changed). The
    // new layers' tiles are fetched afresh even where a layer keeps its id.
    void refreshBaseLayers();
    int baseLayerGeneration() const { return baseGeneration_; }
    const MapViewDescription& description() const { return description_; }
    // Told after every camera change and every new description.
    framework::ChangeNotifier& viewChanges() { return viewChanges_; }

    bool isMapReady() const { return ready_; }
    GeoCamera camera() const;
    // The camera a running move ends in, else the present one.
    GeoCamera cameraPosition() const;
    std::optional<CameraMovePlan> runningMove() const { return plan_; }
    MapViewController controller() const;

    // Screen position of a geographic position and back (logical pixels of this widget).
    QPointF screenOf(const GeoPosition& position) const;
    GeoPosition positionAt(const QPointF& screen) const;

    // The user moved the map (a drag, the wheel): stops a running move.
    void userCameraEvent();
    // Moves the camera at once (no animation), as a user pan or zoom does.
    void jumpTo(const GeoPosition& centre, double zoom);

    // The slot of a tile overlay, null when the description holds no overlay of that id.
    OverlayTileSlot* overlaySlot(const std::string& id) const;
    // Raises the slot's generation and reloads its tiles; nothing without a slot.
    void clearTileCache(const std::string& overlayId);

    // Decoded tiles held; the tiles asked for and not yet answered.
    int cachedTileCount() const { return static_cast<int>(tiles_.size()); }
    int pendingTileCount() const { return static_cast<int>(pending_.size()); }
    // Base-map tile requests made so far (each waits for the camera to be still).
    int baseTileRequests() const { return baseRequests_; }
    // The draw order of the overlay layers: each entry is (kind, index in its set); kind 0 tile
    // overlay, 1 ground overlay, 2 polygon, 3 polyline.
    std::vector<std::vector<std::pair<int, int>>> overlayLayerRuns() const;
    // The marker being dragged, if any.
    const std::optional<std::string>& draggedMarkerId() const { return draggedMarkerId_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class Bridge;
    struct TileKey {
        std::string layer;
        int generation = 0;
        int zoom = 0;
        int x = 0;
        int y = 0;
        auto operator<=>(const TileKey&) const = default;
    };
    struct CachedTile {
        QImage image;
        std::uint64_t used = 0;
    };

    void syncOverlaySlots();
    void markReady();
    void setCamera(const GeoPosition& centre, double zoom, double rotation);
    framework::Future<void> animateCamera(const CameraMovePlan& plan);
    void stopMove();
    void cameraChanged();
    void scheduleBaseTiles();
    double worldScale() const;
    QPointF worldToScreen(const QPointF& world) const;
    QPointF screenToWorld(const QPointF& screen) const;
    void paintRasterLayer(QPainter& painter, const std::string& layer, int generation,
                          int tileSize, int zoomOffset, int maxZoom, double opacity, bool base);
    const QImage* tileImage(const TileKey& key);
    void requestTile(const TileKey& key, bool base);
    void storeTile(const TileKey& key, QImage image);
    void paintGroundOverlay(QPainter& painter, const MapGroundOverlay& overlay);
    void paintPolygon(QPainter& painter, const MapPolygon& polygon);
    void paintPolyline(QPainter& painter, const MapPolyline& polyline);
    void paintMarkers(QPainter& painter);
    QRectF markerBox(const MapMarker& marker) const;
    // Keeps one keyed child widget ("map-surface-marker-" and the id) on each marker's box.
    void placeMarkerKeys();
    const MapMarker* markerAt(const QPointF& point) const;
    const QImage& markerImage(const MapMarker& marker);
    const QImage& groundImage(const MapGroundOverlay& overlay);
    void longPressFired();

    MapViewDescription description_;
    framework::ChangeNotifier viewChanges_;
    BaseMapLayersBuilder baseLayersBuilder_;
    std::vector<BaseMapRaster> baseLayers_;
    int baseGeneration_ = 0;
    framework::ListenerHandle baseChanges_;
    std::map<std::string, std::unique_ptr<OverlayTileSlot>> overlaySlots_;
    std::map<std::string, framework::ListenerHandle> slotResets_;

    GeoPosition centre_;
    double zoom_ = 2;
    double rotation_ = 0;  // degrees, minus the bearing
    bool ready_ = false;
    std::shared_ptr<Bridge> bridge_;

    std::optional<CameraMovePlan> plan_;
    std::unique_ptr<framework::AnimationController> animation_;
    framework::ListenerHandle animationTick_;

    std::map<TileKey, CachedTile> tiles_;
    std::set<TileKey> pending_;
    std::set<TileKey> failed_;
    std::uint64_t useClock_ = 0;
    bool baseTilesAllowed_ = false;
    int baseRequests_ = 0;
    QTimer* baseTileTimer_ = nullptr;
    // A decoded picture with the bytes it came from (shared with the description, so an
    // unchanged picture is recognised without reading its bytes).
    struct DecodedPicture {
        QByteArray bytes;
        double hue = 0;
        QImage image;
    };
    std::map<std::string, DecodedPicture> markerImages_;
    std::map<std::string, QWidget*> markerKeys_;
    std::map<std::string, DecodedPicture> groundImages_;

    // Pointer state.
    QTimer* longPress_ = nullptr;
    bool pressed_ = false;
    bool moved_ = false;
    bool longPressDone_ = false;
    QPointF pressPoint_;
    QPointF lastPoint_;
    std::optional<std::string> draggedMarkerId_;
    std::optional<GeoPosition> dragPosition_;
    QPointF grabOffset_;
};

}  // namespace quillmark::maps
