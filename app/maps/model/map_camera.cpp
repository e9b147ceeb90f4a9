/*
 * Converts between degrees and a world 256 units wide, turns camera updates into a centre and
 * zoom, and plans and samples animated moves. An update goes through resolveCameraUpdate, its
 * result into planCameraMove, which fixes both ends of the move in world units, and cameraAt then
 * interpolates between them. Nothing here keeps state, so a plan can be sampled at any progress in
 * any order.
 */
#include "maps/model/map_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/curves.h"

namespace quillmark::maps {

namespace {

constexpr double kPi = std::numbers::pi;

// Shifts by 180 so that the range starts at 0, then takes the remainder by 360: 190 becomes 370,
// then 10, then -170. fmod keeps the sign of its dividend, so -190 gives -10 and needs the extra
// turn to reach 170. NaN and infinities come back unchanged.
double wrappedLongitude(double longitude) {
    if (longitude >= -180.0 && longitude < 180.0) return longitude;
    if (!std::isfinite(longitude)) return longitude;
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    return wrapped - 180.0;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Minus the rotation, as a bearing in [0, 360).
double bearingOfRotation(double rotationDegrees) {
    double bearing = std::fmod(-rotationDegrees, 360.0);
    if (bearing < 0) bearing += 360.0;
    // A rotation of 0 is negated to -0.0, which fmod keeps; since -0.0 equals 0.0, this line turns
    // it into a plain zero.
    return bearing == 0.0 ? 0.0 : bearing;
}

}  // namespace

GeoPosition GeoPosition::normalized(double latitude, double longitude) {
    return {std::clamp(latitude, -90.0, 90.0), wrappedLongitude(longitude)};
}

GeoCamera GeoCamera::at(double latitude, double longitude, double zoom, double bearing,
                        double tilt) {
    return {GeoPosition::normalized(latitude, longitude), zoom, bearing, tilt};
}

QPointF webMercator256(double latitude, double longitude) {
    // At the poles the sine is 1 or -1 and the logarithm below would be infinite. The clamp keeps
    // y finite, between about -74 and 330, and latitudes beyond about 89.19 degrees share one y.
    const double s = std::clamp(std::sin(latitude * kPi / 180.0), -0.9999, 0.9999);
    const double x = (longitude + 180.0) / 360.0 * 256.0;
    const double y = (0.5 - std::log((1.0 + s) / (1.0 - s)) / (4.0 * kPi)) * 256.0;
    return {x, y};
}

GeoPosition inverseWebMercator256(const QPointF& world) {
    const double latitude =
        (2.0 * std::atan(std::exp((1.0 - 2.0 * world.y() / 256.0) * kPi)) - kPi / 2.0) * 180.0 /
        kPi;
    const double longitude = 360.0 * world.x() / 256.0 - 180.0;
    return {latitude, longitude};
}

QPointF cameraOffsetOf(const QPointF& world, const GeoCamera& camera) {
    // One world unit is 2^zoom logical pixels, so the distance is scaled first and then turned by
    // minus the bearing: at bearing 90 a point 10 pixels east of the target ends up 10 pixels
    // above it, at (0, -10).
    const QPointF d = (world - webMercator256(camera.target)) * std::pow(2.0, camera.zoom);
    const double theta = -camera.bearing * kPi / 180.0;
    return {d.x() * std::cos(theta) - d.y() * std::sin(theta),
            d.x() * std::sin(theta) + d.y() * std::cos(theta)};
}

double bearingFromRotation(double radians) {
    double bearing = std::fmod(-radians * 180.0 / kPi, 360.0);
    if (bearing < 0) bearing += 360.0;
    return bearing;
}

std::chrono::milliseconds cameraMoveDuration(framework::MotionLevel level) {
    return framework::motionDuration(level, kCameraMoveDuration, kCameraMoveReducedDuration);
}

CameraUpdate fitBoundsUpdate(const GeoBounds& bounds) {
    CameraUpdate update;
    update.kind = CameraUpdate::Kind::fitBounds;
    update.bounds = bounds;
    update.padding = kFitBoundsPadding;
    return update;
}

CameraUpdate pointZoomUpdate(const GeoPosition& point) {
    CameraUpdate update;
    update.kind = CameraUpdate::Kind::centreAtZoom;
    update.target = point;
    update.zoom = kPointZoom;
    return update;
}

CameraFit fitBoundsInView(const GeoBounds& bounds, const QSizeF& viewSize, double padding) {
    const QPointF sw = webMercator256(bounds.southWest);
    QPointF ne = webMercator256(bounds.northEast);
    // Bounds across the 180th meridian: the east edge lies one world further east.
    if (ne.x() < sw.x()) ne.setX(ne.x() + 256.0);
    // From 170 to -170 degrees the edges lie at x 248.9 and, after the shift, 263.1, so the width
    // is 14.2 units instead of a negative number.
    const double worldWidth = ne.x() - sw.x();
    const double worldHeight = std::abs(sw.y() - ne.y());
    const double roomX = viewSize.width() - 2.0 * padding;
    const double roomY = viewSize.height() - 2.0 * padding;

    double zoom = kFitMinZoom;
    if (roomX > 0 && roomY > 0) {
        // A point (no extent) fits at any zoom: the largest one is taken.
        const double scale = std::min(worldWidth > 0 ? roomX / worldWidth : INFINITY,
                                      worldHeight > 0 ? roomY / worldHeight : INFINITY);
        // The scale is pixels per world unit, that is 2^zoom: 1024 pixels of room for 128 units
        // give 8, so zoom 3. An infinite scale stays infinite here and is brought down to
        // kFitMaxZoom by the clamp. NaN would pass through the clamp, hence the test before it.
        zoom = std::log2(scale);
        zoom = std::isnan(zoom) ? kFitMinZoom : std::clamp(zoom, kFitMinZoom, kFitMaxZoom);
    }
    // The middle is taken in world units, not degrees, so the bounds sit evenly in the view. It
    // can lie past the 180th meridian: 170 to -160 has its middle at 185, which normalising wraps
    // to -175.
    const GeoPosition centre = inverseWebMercator256((sw + ne) / 2.0);
    return {GeoPosition::normalized(centre.latitude, centre.longitude), zoom};
}

CameraFit resolveCameraUpdate(const CameraUpdate& update, const QSizeF& viewSize) {
    if (update.kind == CameraUpdate::Kind::fitBounds) {
        return fitBoundsInView(update.bounds, viewSize, update.padding);
    }
    // The view size plays no part here, and the zoom is passed on as given; planCameraMove clamps
    // it.
    return {update.target, update.zoom};
}

GeoCamera CameraMovePlan::cameraAt(double t) const {
    // At t = 1 the curve is bypassed so that the progress is exactly 1.0. The centre then stays
    // the target itself, without a round trip through the projection, which rounds and cannot give
    // back latitudes beyond its clamp.
    const double eased =
        t >= 1.0 ? 1.0 : framework::Curves::easeOutCubic.transform(std::clamp(t, 0.0, 1.0));
    const double rotation = lerp(startRotation, endRotation, eased);
    GeoPosition centre = target;
    if (eased < 1.0) {
        const QPointF world(lerp(startWorld.x(), endWorld.x(), eased),
                            lerp(startWorld.y(), endWorld.y(), eased));
        const GeoPosition p = inverseWebMercator256(world);
        centre = GeoPosition::normalized(p.latitude, p.longitude);
    }
    return {centre, lerp(startZoom, endZoom, eased), bearingOfRotation(rotation), 0.0};
}

CameraMovePlan planCameraMove(const GeoCamera& current, std::optional<GeoPosition> target,
                              std::optional<double> zoom) {
    CameraMovePlan plan;
    plan.target = target.value_or(current.target);
    plan.startWorld = webMercator256(current.target);
    plan.endWorld = webMercator256(plan.target);
    plan.startZoom = current.zoom;
    // The present zoom is clamped too when none is given, so a move from zoom 1 ends at 2. The
    // start zoom is kept as it is, so the first frame matches the present view.
    plan.endZoom = std::clamp(zoom.value_or(current.zoom), kMapMinZoom, kMapMaxZoom);
    plan.startRotation = -current.bearing;
    plan.endRotation = -current.bearing;
    return plan;
}

}  // namespace quillmark::maps
