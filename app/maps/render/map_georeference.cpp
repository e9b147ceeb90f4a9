#include "maps/render/map_georeference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "shell/common/geodesy.h"

namespace quillmark {

namespace {

// A triangle is still taken when a weight is this far below zero, so that points on a shared edge
// or a rounding error outside the mesh are not lost.
constexpr double kWeightTolerance = -1e-6;
constexpr double kDegenerate = 1e-18;

}  // namespace

GeoLatLon MapGeoreference::pixelToGeo(double x, double y) const {
    const double fromBottom = height - y;
    GeoLatLon result;
    result.latitude = meanLat + (ay * x + by * fromBottom + cy) / metresPerDegreeLat;
    result.longitude = meanLon + (ax * x + bx * fromBottom + cx) / metresPerDegreeLon;
    return result;
}

std::optional<PixelPoint> MapGeoreference::geoToPixel(double lat, double lon) const {
    return GeoToPixel(*this)(lat, lon);
}

GeoToPixel::GeoToPixel(const MapGeoreference& g) : mesh_(g.hasMesh()) {
    if (mesh_) {
        const std::size_t count = std::min(g.meshPixels.size(), g.meshGeo.size());
        triangles_.reserve(g.meshTriangles.size());
        for (const auto& corners : g.meshTriangles) {
            // A triangle that refers past the lists (a damaged record) is passed over.
            if (corners[0] >= count || corners[1] >= count || corners[2] >= count) continue;
            Triangle t;
            const auto lonLat = [](const GeoLatLon& p) {
                return PixelPoint{p.longitude, p.latitude};
            };
            t.a = lonLat(g.meshGeo[corners[0]]);
            t.b = lonLat(g.meshGeo[corners[1]]);
            t.c = lonLat(g.meshGeo[corners[2]]);
            t.pa = g.meshPixels[corners[0]];
            t.pb = g.meshPixels[corners[1]];
            t.pc = g.meshPixels[corners[2]];
            t.minX = std::min({t.a.x, t.b.x, t.c.x});
            t.maxX = std::max({t.a.x, t.b.x, t.c.x});
            t.minY = std::min({t.a.y, t.b.y, t.c.y});
            t.maxY = std::max({t.a.y, t.b.y, t.c.y});
            // A point that passes lies at most 2e-6 of the extent outside it; the margin is far
            // wider so that rounding never turns a passing point away. NaN corners keep NaN
            // limits, which the test below lets through to the exact check.
            const double slackX = (t.maxX - t.minX) * 1e-4 + 1e-12;
            const double slackY = (t.maxY - t.minY) * 1e-4 + 1e-12;
            t.minX -= slackX;
            t.maxX += slackX;
            t.minY -= slackY;
            t.maxY += slackY;
            triangles_.push_back(t);
        }
        return;
    }
    // The affine inverted through the images of three pixels, longitude first.
    g00_ = g.pixelToGeo(0, 0);
    const GeoLatLon g10 = g.pixelToGeo(1, 0);
    const GeoLatLon g01 = g.pixelToGeo(0, 1);
    dLon10_ = g10.longitude - g00_.longitude;
    dLat10_ = g10.latitude - g00_.latitude;
    dLon01_ = g01.longitude - g00_.longitude;
    dLat01_ = g01.latitude - g00_.latitude;
    det_ = dLon10_ * dLat01_ - dLon01_ * dLat10_;
    invertible_ = std::isfinite(det_) && std::abs(det_) >= kDegenerate;
}

std::optional<PixelPoint> GeoToPixel::operator()(double lat, double lon) const {
    if (mesh_) {
        for (const Triangle& t : triangles_) {
            if (lon < t.minX || lon > t.maxX || lat < t.minY || lat > t.maxY) continue;
            const auto weights = barycentricWeights(lon, lat, t.a, t.b, t.c);
            if (!weights) continue;
            const auto& w = *weights;
            // Written so that NaN weights fail too.
            if (!(w[0] >= kWeightTolerance && w[1] >= kWeightTolerance &&
                  w[2] >= kWeightTolerance)) {
                continue;
            }
            return PixelPoint{w[0] * t.pa.x + w[1] * t.pb.x + w[2] * t.pc.x,
                              w[0] * t.pa.y + w[1] * t.pb.y + w[2] * t.pc.y};
        }
        return std::nullopt;
    }
    if (!invertible_) return std::nullopt;
    const double dLon = lon - g00_.longitude;
    const double dLat = lat - g00_.latitude;
    return PixelPoint{(dLat01_ * dLon - dLon01_ * dLat) / det_,
                      (dLon10_ * dLat - dLat10_ * dLon) / det_};
}

std::optional<std::array<double, 3>> barycentricWeights(double px, double py, const PixelPoint& a,
                                                        const PixelPoint& b, const PixelPoint& c) {
    const double det = (b.y - c.y) * (a.x - c.x) + (a.y - c.y) * (c.x - b.x);
    if (std::abs(det) < kDegenerate) return std::nullopt;
    const double w1 = ((b.y - c.y) * (px - c.x) + (c.x - b.x) * (py - c.y)) / det;
    const double w2 = ((c.y - a.y) * (px - c.x) + (a.x - c.x) * (py - c.y)) / det;
    return std::array<double, 3>{w1, w2, 1.0 - w1 - w2};
}

std::optional<MapGeoreference> fitAffineGeoreference(int width, int height,
                                                     const std::vector<GeoControlPoint>& points) {
    if (points.size() < 3 || width <= 0 || height <= 0) return std::nullopt;
    const double count = static_cast<double>(points.size());
    double meanLat = 0, meanLon = 0, meanX = 0, meanY = 0;
    for (const auto& p : points) {
        if (!std::isfinite(p.pixel.x) || !std::isfinite(p.pixel.y) ||
            !std::isfinite(p.geo.latitude) || !std::isfinite(p.geo.longitude)) {
            return std::nullopt;
        }
        meanLat += p.geo.latitude;
        meanLon += p.geo.longitude;
        meanX += p.pixel.x;
        meanY += height - p.pixel.y;
    }
    meanLat /= count;
    meanLon /= count;
    meanX /= count;
    meanY /= count;

    MapGeoreference g;
    g.width = width;
    g.height = height;
    g.meanLat = meanLat;
    g.meanLon = meanLon;
    const geodesy::DegreeLengths degree = geodesy::metresPerDegree(meanLat);
    g.metresPerDegreeLon = degree.longitude;
    g.metresPerDegreeLat = degree.latitude;

    // Normal equations over centred pixels; east and north have mean 0 around the origin.
    double suu = 0, suv = 0, svv = 0, sue = 0, sve = 0, sun = 0, svn = 0;
    for (const auto& p : points) {
        const double u = p.pixel.x - meanX;
        const double v = (height - p.pixel.y) - meanY;
        const double east = (p.geo.longitude - meanLon) * g.metresPerDegreeLon;
        const double north = (p.geo.latitude - meanLat) * g.metresPerDegreeLat;
        suu += u * u;
        suv += u * v;
        svv += v * v;
        sue += u * east;
        sve += v * east;
        sun += u * north;
        svn += v * north;
    }
    const double det = suu * svv - suv * suv;
    // Points on one line of the image leave the fit undetermined.
    if (!(det > 1e-12 * suu * svv) || !(suu > 0) || !(svv > 0)) return std::nullopt;
    g.ax = (sue * svv - sve * suv) / det;
    g.bx = (sve * suu - sue * suv) / det;
    g.ay = (sun * svv - svn * suv) / det;
    g.by = (svn * suu - sun * suv) / det;
    g.cx = -g.ax * meanX - g.bx * meanY;
    g.cy = -g.ay * meanX - g.by * meanY;
    // Points on one line of the ground give an affine that cannot be inverted.
    const double scale = std::hypot(g.ax, g.bx) * std::hypot(g.ay, g.by);
    if (!(std::abs(g.ax * g.by - g.bx * g.ay) > 1e-9 * scale)) return std::nullopt;

    double north = -std::numeric_limits<double>::infinity();
    double south = std::numeric_limits<double>::infinity();
    double east = -std::numeric_limits<double>::infinity();
    double west = std::numeric_limits<double>::infinity();
    for (const auto& [x, y] :
         {std::pair{0.0, 0.0}, std::pair{double(width), 0.0},
          std::pair{double(width), double(height)}, std::pair{0.0, double(height)}}) {
        const GeoLatLon corner = g.pixelToGeo(x, y);
        north = std::max(north, corner.latitude);
        south = std::min(south, corner.latitude);
        east = std::max(east, corner.longitude);
        west = std::min(west, corner.longitude);
    }
    g.bounds = geoBounds(north, south, east, west);
    return g;
}

}  // namespace quillmark
