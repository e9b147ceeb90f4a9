#pragma once
// The camera handle that the map view hands to its owner once the map is ready. It asks the map
// view (through MapCameraOwner, which the map view implements) for its camera and size, and
// starts animated moves there: fitting bounds with a 60 px margin, centring a point at zoom 17,
// zooming by steps. Every operation does nothing before the map is ready or after the map view
// has gone; the handle never raises errors to its callers. A move answers when it is over (ended,
// stopped or replaced by another), at once when nothing moves.

#include <QSizeF>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "maps/model/map_camera.h"

namespace quillmark::maps {

class MapCameraOwner {
  public:
    virtual ~MapCameraOwner() = default;
    // The map view is mounted and its map has reported ready.
    virtual bool mapReady() const = 0;
    virtual GeoCamera camera() const = 0;
    // The map's size in logical pixels.
    virtual QSizeF viewSize() const = 0;
    // The move being animated, none when idle.
    virtual std::optional<CameraMovePlan> runningMove() const = 0;
    // Stops any running move and animates this one (over cameraMoveDuration of the motion
    // level; at once when motion is off). Completes when the move is over: ended, stopped, or
    // replaced by another.
    virtual framework::Future<void> animateCamera(const CameraMovePlan& plan) = 0;
    // Drops and reloads every tile of the tile overlay `id`; nothing for an overlay it lacks.
    virtual void clearTileCache(const std::string& id) { (void)id; }
};

class MapViewController {
  public:
    explicit MapViewController(std::weak_ptr<MapCameraOwner> owner) : owner_(std::move(owner)) {}

    bool isReady() const;
    // While a move animates, the camera it ends in; otherwise the present camera. None once the
    // map view has gone.
    std::optional<GeoCamera> cameraPosition() const;

    // Animates the camera with the update; nothing before the map is ready.
    framework::Future<void> animateCamera(const CameraUpdate& update);
    void fitBounds(const GeoPosition& southWest, const GeoPosition& northEast);
    // Centres the point at zoom 17.
    framework::Future<void> moveTo(const GeoPosition& point);
    // From the zoom the move in progress ends at, so quick steps add up.
    void zoomBy(double delta);
    void zoomIn() { zoomBy(1); }
    void zoomOut() { zoomBy(-1); }
    // Reloads the tiles of a tile overlay ("mouza-detail" after its source changed); nothing once
    // the map view has gone or when it holds no overlay of that id.
    void clearTileCache(const std::string& overlayId);

  private:
    std::shared_ptr<MapCameraOwner> readyOwner() const;

    std::weak_ptr<MapCameraOwner> owner_;
};

}  // namespace quillmark::maps
