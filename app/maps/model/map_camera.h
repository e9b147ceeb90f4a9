#pragma once
// Where a map looks: the camera record, the Web Mercator projection onto a world 256 units wide,
// the camera updates that fit a bounds rectangle or centre a point, and the plan of an animated
// camera move (a straight line in Web Mercator, eased out, zoom interpolated alongside).

#include <QPointF>
#include <QSizeF>
#include <chrono>
#include <optional>

#include "framework/motion.h"

namespace quillmark::maps {

// A latitude/longitude pair in degrees.
struct GeoPosition {
    double latitude = 0;
    double longitude = 0;

    // Latitude clamped to [-90, 90]; a longitude outside [-180, 180) wrapped into it.
    static GeoPosition normalized(double latitude, double longitude);
    bool operator==(const GeoPosition&) const = default;
};

// South-west and north-east corners. A west edge east of the east edge crosses the 180th
// meridian.
struct GeoBounds {
    GeoPosition southWest;
    GeoPosition northEast;
    bool operator==(const GeoBounds&) const = default;
};

struct GeoCamera {
    GeoPosition target;
    double zoom = 0;
    // Degrees; tilt is always 0 on these maps.
    double bearing = 0;
    double tilt = 0;

    // A camera whose target is normalised (see GeoPosition::normalized).
    static GeoCamera at(double latitude, double longitude, double zoom, double bearing = 0,
                        double tilt = 0);
    bool operator==(const GeoCamera&) const = default;
};

// The point of a world 256 units wide and high; sin(latitude) is clamped to +-0.9999.
QPointF webMercator256(double latitude, double longitude);
inline QPointF webMercator256(const GeoPosition& p) {
    return webMercator256(p.latitude, p.longitude);
}
// The position of a world point (not normalised).
GeoPosition inverseWebMercator256(const QPointF& world);
// The on-screen offset in logical pixels of a world point from the camera's target.
QPointF cameraOffsetOf(const QPointF& world, const GeoCamera& camera);
// A view's rotation in radians as a bearing in degrees, [0, 360).
double bearingFromRotation(double radians);

inline constexpr double kFitBoundsPadding = 60.0;
inline constexpr double kPointZoom = 17.0;
// Fitting picks a zoom in this range; animated moves keep the zoom within the map's limits.
inline constexpr double kFitMinZoom = 0.0;
inline constexpr double kFitMaxZoom = 21.0;
inline constexpr double kMapMinZoom = 2.0;
inline constexpr double kMapMaxZoom = 22.0;
inline constexpr std::chrono::milliseconds kCameraMoveDuration{500};
inline constexpr std::chrono::milliseconds kCameraMoveReducedDuration{280};

// How long an animated move takes at a motion level (zero when motion is off).
std::chrono::milliseconds cameraMoveDuration(framework::MotionLevel level);

// A camera change asked of the map view.
struct CameraUpdate {
    enum class Kind { centreAtZoom, fitBounds };
    Kind kind = Kind::centreAtZoom;
    GeoPosition target;  // centreAtZoom
    double zoom = 0;     // centreAtZoom
    GeoBounds bounds;    // fitBounds
    double padding = 0;  // fitBounds, logical pixels on every side
};

// Fits the bounds into the view with 60 logical pixels on every side.
CameraUpdate fitBoundsUpdate(const GeoBounds& bounds);
// Centres the view on the point at zoom 17.
CameraUpdate pointZoomUpdate(const GeoPosition& point);

// Where an update leaves the camera: its centre and zoom.
struct CameraFit {
    GeoPosition centre;
    double zoom = 0;
    bool operator==(const CameraFit&) const = default;
};

// The largest zoom (fractional, within 0..21) at which the bounds fit inside the view less the
// padding, and the bounds' centre in Web Mercator. A view no larger than the padding gives zoom 0.
CameraFit fitBoundsInView(const GeoBounds& bounds, const QSizeF& viewSize, double padding);
CameraFit resolveCameraUpdate(const CameraUpdate& update, const QSizeF& viewSize);

// One animated move from the present camera to a new target and zoom; it never turns the map.
struct CameraMovePlan {
    QPointF startWorld;
    QPointF endWorld;
    GeoPosition target;
    double startZoom = 0;
    double endZoom = 0;
    // The map's rotation in degrees (minus the bearing); both ends hold the present one.
    double startRotation = 0;
    double endRotation = 0;

    // The camera at animation progress t (0..1, eased out): the centre moves along the straight
    // world line and ends exactly on the target.
    GeoCamera cameraAt(double t) const;
    GeoCamera endCamera() const { return cameraAt(1.0); }
};

// The move from `current` to `target` (none keeps the present one) at `zoom` (none keeps the
// present one), the zoom clamped to the map's limits.
CameraMovePlan planCameraMove(const GeoCamera& current, std::optional<GeoPosition> target,
                              std::optional<double> zoom);

}  // namespace quillmark::maps
