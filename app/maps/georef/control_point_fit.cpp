/*
 * Turns matched image and satellite points into a MapGeoreference, passing plain values between
 * free functions that share no state. fitControlPoints moves both lists into local frames and
 * solves six coefficients, directly for two pairs or through fitAxisLeastSquares and solveLinear3
 * for more. From four pairs on, it uses those coefficients to place the image corners, so the
 * affine part has to be solved before triangulateDelaunay builds the mesh. A failed solve ends the
 * whole fit with none, while an empty mesh only falls back to the affine placement. The bounds
 * come last, from whichever points the placement ended up with.
 */
#include "maps/georef/control_point_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "shell/common/geodesy.h"

namespace quillmark::georef {

namespace {

constexpr double kPivotLimit = 1e-15;
// Compared with four times the triangle's area, in squared vertex units, so it is not a distance
// from the line.
constexpr double kCollinearLimit = 1e-9;
// Added to a squared radius, so it is in squared units too. A point on the circle within rounding
// counts as inside.
constexpr double kInCircleSlack = 1e-6;

struct Edge {
    int u = 0;
    int v = 0;
    bool sameAs(const Edge& o) const { return (u == o.u && v == o.v) || (u == o.v && v == o.u); }
};

}  // namespace

bool isFitReady(std::size_t satelliteCount, std::size_t imageCount) {
    // Only the counts matter here: 3 satellite and 2 image points pass, 2 and 3 do not. Points in
    // a bad position can pass and still get none from fitControlPoints.
    return satelliteCount >= imageCount && satelliteCount >= 2;
}

std::optional<std::array<double, 3>> solveLinear3(const std::array<std::array<double, 3>, 3>& m,
                                                  const std::array<double, 3>& rhs) {
    std::array<std::array<double, 4>, 3> a{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) a[r][c] = m[r][c];
        a[r][3] = rhs[r];
    }
    for (int j = 0; j < 3; ++j) {
        int p = j;
        for (int r = j + 1; r < 3; ++r) {
            if (std::abs(a[r][j]) > std::abs(a[p][j])) p = r;
        }
        // The row with the largest entry in column j becomes the pivot row, which keeps the
        // factors below small and avoids dividing by a zero that another row could replace.
        std::swap(a[j], a[p]);
        // NaN fails this test too, so a poisoned system gives none instead of NaN coefficients.
        if (!(std::abs(a[j][j]) >= kPivotLimit)) return std::nullopt;
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed: each row ends with its diagonal entry and its right side.
        for (int r = 0; r < 3; ++r) {
            if (r == j) continue;
            const double f = a[r][j] / a[j][j];
            for (int c = j; c < 4; ++c) a[r][c] -= f * a[j][c];
        }
    }
    return std::array<double, 3>{a[0][3] / a[0][0], a[1][3] / a[1][1], a[2][3] / a[2][2]};
}

std::optional<std::array<double, 3>> fitAxisLeastSquares(const std::vector<PixelPoint>& fitPoints,
                                                         const std::vector<PixelPoint>& metric,
                                                         FitAxis axis) {
    const std::size_t n = std::min(fitPoints.size(), metric.size());
    double sxx = 0, sxy = 0, sx = 0, syy = 0, sy = 0, sxt = 0, syt = 0, st = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = fitPoints[i].x;
        const double y = fitPoints[i].y;
        const double t = axis == FitAxis::east ? metric[i].x : metric[i].y;
        sxx += x * x;
        sxy += x * y;
        sx += x;
        syy += y * y;
        sy += y;
        sxt += x * t;
        syt += y * t;
        st += t;
    }
    const double count = static_cast<double>(n);
    // These are the normal equations. The matrix depends on the image points alone, so the east
    // and north fits differ only in the right side.
    return solveLinear3({{{sxx, sxy, sx}, {sxy, syy, sy}, {sx, sy, count}}}, {sxt, syt, st});
}

std::optional<Circumcircle> circumcircleOf(const PixelPoint& a, const PixelPoint& b,
                                           const PixelPoint& c) {
    // Working relative to a keeps the products small when the coordinates are large. For a (0, 0),
    // b (4, 0) and c (0, 2), d is 16, the centre is (2, 1) and the squared radius is 5.
    const double bx = b.x - a.x, by = b.y - a.y;
    const double cx = c.x - a.x, cy = c.y - a.y;
    const double d = 2 * (bx * cy - by * cx);
    if (!(std::abs(d) >= kCollinearLimit)) return std::nullopt;
    const double bb = bx * bx + by * by;
    const double cc = cx * cx + cy * cy;
    const double ux = (cy * bb - by * cc) / d;
    const double uy = (bx * cc - cx * bb) / d;
    return Circumcircle{a.x + ux, a.y + uy, ux * ux + uy * uy};
}

std::vector<MeshTriangle> triangulateDelaunay(const std::vector<PixelPoint>& vertices) {
    const int m = static_cast<int>(vertices.size());
    if (m < 3) return {};
    double minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    for (const PixelPoint& p : vertices) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    double d = std::max(maxX - minX, maxY - minY);
    // When all the vertices coincide the span is 0, and the super triangle would shrink to a
    // point.
    if (d == 0) d = 1;
    const double cx = (minX + maxX) / 2;
    const double cy = (minY + maxY) / 2;
    std::vector<PixelPoint> all = vertices;
    // The super triangle's corners take indices m to m + 2. For vertices spanning 0 to 100 by 0 to
    // 50, they are (-1950, -75), (50, 2025) and (2050, -75).
    all.push_back({cx - 20 * d, cy - d});
    all.push_back({cx, cy + 20 * d});
    all.push_back({cx + 20 * d, cy - d});

    std::vector<MeshTriangle> triangles{{m, m + 1, m + 2}};
    for (int i = 0; i < m; ++i) {
        const PixelPoint p = all[i];
        std::vector<MeshTriangle> kept;
        std::vector<Edge> boundary;
        for (const MeshTriangle& t : triangles) {
            const auto circle = circumcircleOf(all[t.a], all[t.b], all[t.c]);
            // A triangle without a circumcircle is never bad, so it stays in the list.
            const bool bad = circle && (p.x - circle->centreX) * (p.x - circle->centreX) +
                                               (p.y - circle->centreY) * (p.y - circle->centreY) <=
                                           circle->radiusSquared + kInCircleSlack;
            if (!bad) {
                kept.push_back(t);
                continue;
            }
            for (const Edge e : {Edge{t.a, t.b}, Edge{t.b, t.c}, Edge{t.c, t.a}}) {
                const auto same = std::find_if(boundary.begin(), boundary.end(),
                                               [&](const Edge& o) { return o.sameAs(e); });
                if (same != boundary.end()) {
                    // An edge met a second time lies between two bad triangles, inside the hole,
                    // and is dropped. What remains is the hole's outline, which is then joined to
                    // the new point.
                    boundary.erase(same);
                } else {
                    boundary.push_back(e);
                }
            }
        }
        for (const Edge& e : boundary) kept.push_back({e.u, e.v, i});
        triangles = std::move(kept);
    }
    std::vector<MeshTriangle> result;
    for (const MeshTriangle& t : triangles) {
        if (t.a < m && t.b < m && t.c < m) result.push_back(t);
    }
    return result;
}

std::optional<MapGeoreference> fitControlPoints(const std::vector<LatLon>& satellitePoints,
                                                int height, int width,
                                                const std::vector<PixelPoint>& imagePoints) {
    const std::size_t n = std::min(imagePoints.size(), satellitePoints.size());
    if (n < 2 || width < 1 || height < 1) return std::nullopt;
    const double h = height;
    const double w = width;

    double sumLat = 0, sumLon = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sumLat += satellitePoints[i].latitude;
        sumLon += satellitePoints[i].longitude;
    }
    const double meanLat = sumLat / static_cast<double>(n);
    const double meanLon = sumLon / static_cast<double>(n);
    // The local metric frame takes the ellipsoid's lengths of a degree at the mean latitude: a
    // two-point similarity has one scale for both directions, so a degree of latitude taken as
    // long as one of longitude at the equator would stretch the map north to south.
    const geodesy::DegreeLengths degree = geodesy::metresPerDegree(meanLat);
    const double kLon = degree.longitude;
    const double kLat = degree.latitude;

    std::vector<PixelPoint> fit(n);
    std::vector<PixelPoint> metric(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Image y grows downwards and north grows upwards, so y is flipped: in an image 100 high,
        // y 30 becomes 70. The coefficients hold only for these flipped coordinates.
        fit[i] = {imagePoints[i].x, h - imagePoints[i].y};
        metric[i] = {(satellitePoints[i].longitude - meanLon) * kLon,
                     (satellitePoints[i].latitude - meanLat) * kLat};
    }

    MapGeoreference g;
    g.width = width;
    g.height = height;
    g.meanLat = meanLat;
    g.meanLon = meanLon;
    g.metresPerDegreeLon = kLon;
    g.metresPerDegreeLat = kLat;
    if (n == 2) {
        const double dX = fit[1].x - fit[0].x, dY = fit[1].y - fit[0].y;
        const double dE = metric[1].x - metric[0].x, dN = metric[1].y - metric[0].y;
        const double j = dX * dX + dY * dY;
        if (j == 0) return std::nullopt;
        // The scale times the cosine and sine of the turn. An image step of (10, 0) matched to (0,
        // 20) metres gives s = 0 and t = 2: twice the size, turned a quarter to the left.
        const double s = (dE * dX + dN * dY) / j;
        const double t = (dN * dX - dE * dY) / j;
        g.ax = s;
        g.bx = -t;
        // The shift is chosen so that the first pair matches exactly; the second then follows from
        // s and t.
        g.cx = metric[0].x - s * fit[0].x + t * fit[0].y;
        g.ay = t;
        g.by = s;
        g.cy = metric[0].y - t * fit[0].x - s * fit[0].y;
    } else {
        // The axes are solved separately, so unlike the two-pair case the result may shear or
        // scale differently in each direction.
        const auto east = fitAxisLeastSquares(fit, metric, FitAxis::east);
        const auto north = fitAxisLeastSquares(fit, metric, FitAxis::north);
        if (!east || !north) return std::nullopt;
        g.ax = (*east)[0];
        g.bx = (*east)[1];
        g.cx = (*east)[2];
        g.ay = (*north)[0];
        g.by = (*north)[1];
        g.cy = (*north)[2];
    }

    const std::array<PixelPoint, 4> corners{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
    std::vector<GeoLatLon> extent;
    if (n >= 4) {
        std::vector<PixelPoint> meshPixels(imagePoints.begin(), imagePoints.begin() + n);
        std::vector<GeoLatLon> meshGeo(satellitePoints.begin(), satellitePoints.begin() + n);
        for (const PixelPoint& c : corners) {
            // Both lists grow in step, because a triangle's indices address the pixel and its
            // position alike. The corners have no measured position and take the affine one.
            meshPixels.push_back(c);
            meshGeo.push_back(g.pixelToGeo(c.x, c.y));
        }
        const std::vector<MeshTriangle> triangles = triangulateDelaunay(meshPixels);
        if (!triangles.empty()) {
            for (const MeshTriangle& t : triangles) {
                g.meshTriangles.push_back({static_cast<std::size_t>(t.a),
                                           static_cast<std::size_t>(t.b),
                                           static_cast<std::size_t>(t.c)});
            }
            g.meshPixels = std::move(meshPixels);
            // Copied here, since the next line moves the same list into extent.
            g.meshGeo = meshGeo;
            extent = std::move(meshGeo);
        }
    }
    // Reached with two or three pairs, or when no triangle was found; the mesh fields then stay
    // unfilled.
    if (extent.empty()) {
        for (const PixelPoint& c : corners) extent.push_back(g.pixelToGeo(c.x, c.y));
    }
    double north = -std::numeric_limits<double>::infinity();
    double south = std::numeric_limits<double>::infinity();
    double eastEdge = -std::numeric_limits<double>::infinity();
    double westEdge = std::numeric_limits<double>::infinity();
    // With a mesh, this includes the control points, which can lie outside the area spanned by the
    // affine corners.
    for (const GeoLatLon& p : extent) {
        north = std::max(north, p.latitude);
        south = std::min(south, p.latitude);
        eastEdge = std::max(eastEdge, p.longitude);
        westEdge = std::min(westEdge, p.longitude);
    }
    g.bounds = geoBounds(north, south, eastEdge, westEdge);
    return g;
}

}  // namespace quillmark::georef
