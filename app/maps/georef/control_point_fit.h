#pragma once
// The placement of a scanned map from matched control points: a similarity for two pairs, a
// least-squares affine transform from three, and from four pairs a Delaunay mesh through the
// control points and the image corners so that the overlay passes exactly through every point.
// Pure and synchronous; the screen refits after every change of either point list.

#include <array>
#include <optional>
#include <vector>

#include "maps/render/map_georeference.h"

namespace quillmark::georef {

using LatLon = maps::GeoPosition;

struct MeshTriangle {
    int a = 0;
    int b = 0;
    int c = 0;
    bool operator==(const MeshTriangle&) const = default;
};

struct Circumcircle {
    double centreX = 0;
    double centreY = 0;
    double radiusSquared = 0;
};

enum class FitAxis { east, north };

// Pair i is imagePoints[i] with satellitePoints[i]; surplus points of the longer list are left
// out. None with fewer than 2 pairs, an image side below 1, coinciding image points (2 pairs) or
// image points on one line (3 or more).
std::optional<MapGeoreference> fitControlPoints(const std::vector<LatLon>& satellitePoints,
                                                int height, int width,
                                                const std::vector<PixelPoint>& imagePoints);

// The screen's step forward needs every image point matched, and at least two.
bool isFitReady(std::size_t satelliteCount, std::size_t imageCount);

// Bowyer-Watson with a super triangle; triangles touching the super triangle are dropped.
std::vector<MeshTriangle> triangulateDelaunay(const std::vector<PixelPoint>& vertices);
std::optional<Circumcircle> circumcircleOf(const PixelPoint& a, const PixelPoint& b,
                                           const PixelPoint& c);

// Least squares of target = cX X + cY Y + cC over fit coordinates (Y up) and local metres.
std::optional<std::array<double, 3>> fitAxisLeastSquares(const std::vector<PixelPoint>& fitPoints,
                                                         const std::vector<PixelPoint>& metric,
                                                         FitAxis axis);

// Gauss-Jordan with partial pivoting; none for a pivot below 1e-15 in magnitude.
std::optional<std::array<double, 3>> solveLinear3(const std::array<std::array<double, 3>, 3>& m,
                                                  const std::array<double, 3>& rhs);

}  // namespace quillmark::georef
