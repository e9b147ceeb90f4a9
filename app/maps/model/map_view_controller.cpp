/*
 * Turns camera requests into move plans and hands them to the map view. The owner is held weakly
 * and locked anew in each call, so this handle does not keep the map view alive between calls.
 */
#include "maps/model/map_view_controller.h"

namespace quillmark::maps {

std::shared_ptr<MapCameraOwner> MapViewController::readyOwner() const {
    auto owner = owner_.lock();
    if (!owner || !owner->mapReady()) return nullptr;
    return owner;
}

bool MapViewController::isReady() const {
    return readyOwner() != nullptr;
}

std::optional<GeoCamera> MapViewController::cameraPosition() const {
    auto owner = owner_.lock();
    if (!owner) return std::nullopt;
    if (auto move = owner->runningMove()) return move->endCamera();
    return owner->camera();
}

framework::Future<void> MapViewController::animateCamera(const CameraUpdate& update) {
    auto owner = readyOwner();
    if (!owner) return framework::readyFuture();
    const CameraFit fit = resolveCameraUpdate(update, owner->viewSize());
    return owner->animateCamera(planCameraMove(owner->camera(), fit.centre, fit.zoom));
}

void MapViewController::fitBounds(const GeoPosition& southWest, const GeoPosition& northEast) {
    animateCamera(fitBoundsUpdate({southWest, northEast}));
}

framework::Future<void> MapViewController::moveTo(const GeoPosition& point) {
    return animateCamera(pointZoomUpdate(point));
}

void MapViewController::zoomBy(double delta) {
    auto owner = readyOwner();
    if (!owner) return;
    // The plan starts at the camera as it is now, but the step is added to the zoom a running move
    // ends at: two quick steps from 10 aim at 11 and then 12, even if the map has only reached
    // 10.4.
    const auto from = cameraPosition();
    if (!from) return;
    owner->animateCamera(planCameraMove(owner->camera(), from->target, from->zoom + delta));
}

// Needs only a living owner, without the mapReady() test that the moves make.
void MapViewController::clearTileCache(const std::string& overlayId) {
    if (auto owner = owner_.lock()) owner->clearTileCache(overlayId);
}

}  // namespace quillmark::maps
