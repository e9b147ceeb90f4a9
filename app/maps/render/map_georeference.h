#pragma once
// Where a scanned map lies on the globe: an affine fit in local metres from image pixels, refined
// by an optional triangle mesh, and the two transforms between image pixels and latitude and
// longitude. The overlay and tile renderers invert the transform for every output pixel, through
// GeoToPixel, which works out once what does not depend on the point.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "maps/model/map_camera.h"

namespace quillmark {

// Latitude and longitude in degrees.
using GeoLatLon = maps::GeoPosition;

// A point of the scanned image in pixels (pixel i covers i to i + 1).
struct PixelPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// A round figure of metres per degree that a record starts with; the fits replace it by the
// ellipsoid's lengths of a degree at their mean latitude (shell/common/geodesy.h).
inline constexpr double kMetresPerDegree = 111320.0;

struct MapGeoreference {
    // Size of the scanned image in pixels.
    int width = 0;
    int height = 0;
    // Origin of the local metric frame, in degrees.
    double meanLat = 0;
    double meanLon = 0;
    // Ground metres of one degree of longitude and of latitude at meanLat, on the WGS84
    // ellipsoid (geodesy::metresPerDegree); the two differ by more than cos(meanLat), so one
    // sphere radius for both would distort a two-point fit.
    double metresPerDegreeLon = kMetresPerDegree;
    double metresPerDegreeLat = kMetresPerDegree;
    // The pixel (x, y), its row counted from the bottom (y' = height - y), in local metres:
    // east = ax x + bx y' + cx; north = ay x + by y' + cy.
    double ax = 0;
    double bx = 0;
    double cx = 0;
    double ay = 0;
    double by = 0;
    double cy = 0;
    // The mesh, when the fit was refined: image points, their geographic positions (same length)
    // and triangles of indices into both. It counts only when it has triangles.
    std::vector<PixelPoint> meshPixels;
    std::vector<GeoLatLon> meshGeo;
    std::vector<std::array<std::size_t, 3>> meshTriangles;
    // The extent of the map that the renderers cover.
    maps::GeoBounds bounds;

    bool hasMesh() const { return !meshTriangles.empty(); }

    // Always by the affine; the mesh is not used in this direction.
    GeoLatLon pixelToGeo(double x, double y) const;
    // By the mesh when there is one (none outside it), else by the inverted affine (none when
    // the affine cannot be inverted).
    std::optional<PixelPoint> geoToPixel(double lat, double lon) const;

    bool operator==(const MapGeoreference&) const = default;
};

// MapGeoreference::geoToPixel with everything that does not depend on the point worked out once
// (the affine's inverse, each triangle's corners and extent), for renderers that ask for every
// output pixel. Same answers; it copies what it needs, so the record may go away.
class GeoToPixel {
  public:
    explicit GeoToPixel(const MapGeoreference& georeference);
    std::optional<PixelPoint> operator()(double lat, double lon) const;

  private:
    struct Triangle {
        // Geographic corners as (longitude, latitude) and their pixels.
        PixelPoint a, b, c;
        PixelPoint pa, pb, pc;
        // The corners' extent widened well past the edge tolerance: points beyond it cannot pass.
        double minX, maxX, minY, maxY;
    };

    bool mesh_ = false;
    std::vector<Triangle> triangles_;
    bool invertible_ = false;
    GeoLatLon g00_;
    double dLon10_ = 0, dLat10_ = 0, dLon01_ = 0, dLat01_ = 0, det_ = 0;
};

// The barycentric weights of (px, py) in the triangle of the three corners; none when the
// triangle is degenerate.
std::optional<std::array<double, 3>> barycentricWeights(double px, double py, const PixelPoint& a,
                                                        const PixelPoint& b, const PixelPoint& c);

// A control point: a pixel of the scan and where it lies on the globe.
struct GeoControlPoint {
    PixelPoint pixel;
    GeoLatLon geo;
    bool operator==(const GeoControlPoint&) const = default;
};

// The affine georeference of a width x height scan fitted by least squares to three or more
// control points, in local metres around their mean position, without a mesh; its bounds are the
// extent of the image's four corners. None with fewer than three points, or when the points lie
// on one line in the image or on the ground.
std::optional<MapGeoreference> fitAffineGeoreference(int width, int height,
                                                     const std::vector<GeoControlPoint>& points);

// The bounds' edges in degrees.
inline double northOf(const maps::GeoBounds& b) {
    return b.northEast.latitude;
}
inline double southOf(const maps::GeoBounds& b) {
    return b.southWest.latitude;
}
inline double eastOf(const maps::GeoBounds& b) {
    return b.northEast.longitude;
}
inline double westOf(const maps::GeoBounds& b) {
    return b.southWest.longitude;
}
// Bounds from their four edges.
inline maps::GeoBounds geoBounds(double north, double south, double east, double west) {
    return maps::GeoBounds{maps::GeoPosition{south, west}, maps::GeoPosition{north, east}};
}

}  // namespace quillmark
