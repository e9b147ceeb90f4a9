// Road bands: the band of a centre line, fitting an inside band to the main boundary and squaring
// band ends against the edge a road runs into.

#include "freeform/road_engine/road_network.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>

#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

using geometry::lengthOrOne;
using geometry::SegmentProjection;

namespace {

// Widths that are NaN or negative count as 0.
double usableWidth(double width) {
    return std::isnan(width) || width < 0 ? 0.0 : width;
}

// Points not inside the outline (a point on an edge counts as inside) moved onto it.
void pullInside(std::vector<PlanePoint>& points, std::span<const PlanePoint> outline) {
    for (PlanePoint& p : points) {
        if (!pointInPolygon(outline, p, 0.001, true)) p = nearestOutlinePoint(outline, p);
    }
}

// GEOS reports errors through a handler; a clip that fails falls back to pulling points in.
void ignoreGeosMessage(const char*, void*) {}

class GeosHandle {
  public:
    GeosHandle() : handle_(GEOS_init_r()) {
        GEOSContext_setErrorMessageHandler_r(handle_, ignoreGeosMessage, nullptr);
        GEOSContext_setNoticeMessageHandler_r(handle_, ignoreGeosMessage, nullptr);
    }
    ~GeosHandle() { GEOS_finish_r(handle_); }
    GeosHandle(const GeosHandle&) = delete;
    GeosHandle& operator=(const GeosHandle&) = delete;
    GEOSContextHandle_t get() const { return handle_; }

  private:
    GEOSContextHandle_t handle_;
};

// One GEOS context per thread, set up once: the band operations run many times in a rebuild.
const GeosHandle& threadGeos() {
    thread_local const GeosHandle geos;
    return geos;
}

using GeosGeometry = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;

GeosGeometry geosPolygon(const GeosHandle& geos, std::span<const PlanePoint> points) {
    const GEOSContextHandle_t h = geos.get();
    const auto destroy = [h](GEOSGeometry* g) { GEOSGeom_destroy_r(h, g); };
    const auto n = static_cast<unsigned>(points.size());
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h, n + 1, 2);
    if (sequence == nullptr) return {nullptr, destroy};
    for (unsigned i = 0; i <= n; ++i) {
        GEOSCoordSeq_setXY_r(h, sequence, i, points[i % n].x, points[i % n].y);
    }
    GEOSGeometry* ring = GEOSGeom_createLinearRing_r(h, sequence);
    if (ring == nullptr) return {nullptr, destroy};
    return {GEOSGeom_createPolygon_r(h, ring, nullptr, 0), destroy};
}

// The outer ring of polygon `part`, turning the way `like` turns; none for anything else, or for
// a ring without area.
std::optional<std::vector<PlanePoint>> outerRingTurningAs(GEOSContextHandle_t h,
                                                          const GEOSGeometry* part,
                                                          std::span<const PlanePoint> like) {
    if (GEOSGeomTypeId_r(h, part) != GEOS_POLYGON) return std::nullopt;
    const GEOSGeometry* ring = GEOSGetExteriorRing_r(h, part);
    const GEOSCoordSequence* sequence = ring ? GEOSGeom_getCoordSeq_r(h, ring) : nullptr;
    unsigned size = 0;
    if (sequence == nullptr || GEOSCoordSeq_getSize_r(h, sequence, &size) == 0 || size < 4) {
        return std::nullopt;
    }
    std::vector<PlanePoint> out;
    out.reserve(size - 1);
    for (unsigned i = 0; i + 1 < size; ++i) {
        double x = 0;
        double y = 0;
        GEOSCoordSeq_getXY_r(h, sequence, i, &x, &y);
        out.push_back({x, y});
    }
    if ((signedPolygonArea(out) > 0) != (signedPolygonArea(like) > 0)) {
        std::reverse(out.begin(), out.end());
    }
    if (!(std::abs(signedPolygonArea(out)) > 0)) return std::nullopt;
    return out;
}

// The one outer ring of `part` (a polygon without holes), turning the way `like` turns; none for
// anything else, or for a ring without area.
std::optional<std::vector<PlanePoint>> singleRingTurningAs(GEOSContextHandle_t h,
                                                           const GEOSGeometry* part,
                                                           std::span<const PlanePoint> like) {
    if (GEOSGeomTypeId_r(h, part) != GEOS_POLYGON || GEOSGetNumInteriorRings_r(h, part) != 0) {
        return std::nullopt;
    }
    return outerRingTurningAs(h, part, like);
}

// What `op` (road polygon, land polygon) makes of the band and the outline; none when either has
// fewer than three points or is no valid polygon.
template <class Op>
GeosGeometry ofBandAndOutline(const GeosHandle& geos, std::span<const PlanePoint> band,
                              std::span<const PlanePoint> outline, Op op) {
    const GEOSContextHandle_t h = geos.get();
    const auto destroy = [h](GEOSGeometry* g) { GEOSGeom_destroy_r(h, g); };
    if (band.size() < 3 || outline.size() < 3) return {nullptr, destroy};
    const GeosGeometry road = geosPolygon(geos, band);
    const GeosGeometry land = geosPolygon(geos, outline);
    if (!road || !land || GEOSisValid_r(h, road.get()) != 1 || GEOSisValid_r(h, land.get()) != 1) {
        return {nullptr, destroy};
    }
    return {op(road.get(), land.get()), destroy};
}

// The part of the band that lies over the outline; none when either is no valid polygon.
GeosGeometry bandOverOutline(const GeosHandle& geos, std::span<const PlanePoint> band,
                             std::span<const PlanePoint> outline) {
    const GEOSContextHandle_t h = geos.get();
    return ofBandAndOutline(geos, band, outline,
                            [h](const GEOSGeometry* road, const GEOSGeometry* land) {
                                return GEOSIntersection_r(h, road, land);
                            });
}

// The part of the band inside the outline, as one polygon turning the way the band turns; none
// when the two are not valid polygons or the part is empty, in pieces or has holes.
std::optional<std::vector<PlanePoint>> bandInsideOutline(std::span<const PlanePoint> band,
                                                         std::span<const PlanePoint> outline) {
    const GeosHandle& geos = threadGeos();
    const GEOSContextHandle_t h = geos.get();
    const GeosGeometry part = bandOverOutline(geos, band, outline);
    if (!part) return std::nullopt;
    return singleRingTurningAs(h, part.get(), band);
}

// Pieces of land this small (sq ft) left beside the main one are rounding.
constexpr double kSliverArea = 0.001;
// A line runs through a piece of land when it lies in it over more than this (ft).
constexpr double kRunThroughLength = 1e-3;

// The outline less the band, as one polygon turning the way the outline turns; none when the
// two are not valid polygons or what is left is empty, in pieces or has holes.
std::optional<std::vector<PlanePoint>> outlineLessBandPart(std::span<const PlanePoint> outline,
                                                           std::span<const PlanePoint> band) {
    const GeosHandle& geos = threadGeos();
    const GEOSContextHandle_t h = geos.get();
    const GeosGeometry whole = ofBandAndOutline(
        geos, band, outline, [h](const GEOSGeometry* road, const GEOSGeometry* land) {
            return GEOSDifference_r(h, land, road);
        });
    if (!whole) return std::nullopt;
    // Hair-thin slivers along an edge that lies on the band's edge to rounding are no land: the
    // largest piece stands for the rest when they add up to nothing.
    const GEOSGeometry* part = whole.get();
    if (GEOSGeomTypeId_r(h, part) == GEOS_MULTIPOLYGON) {
        const int count = GEOSGetNumGeometries_r(h, part);
        const GEOSGeometry* largest = nullptr;
        double largestArea = 0;
        double total = 0;
        for (int i = 0; i < count; ++i) {
            const GEOSGeometry* piece = GEOSGetGeometryN_r(h, part, i);
            double a = 0;
            GEOSArea_r(h, piece, &a);
            total += a;
            if (a > largestArea) {
                largestArea = a;
                largest = piece;
            }
        }
        if (largest == nullptr || total - largestArea > kSliverArea) return std::nullopt;
        part = largest;
    }
    return singleRingTurningAs(h, part, outline);
}

// Whether the points make one valid polygon (a ring that neither crosses nor touches itself).
bool isValidRing(std::span<const PlanePoint> points);

// A fitted band as one valid simple polygon: corners of no width dropped (a repeated corner, a
// spike left where points were pulled onto the boundary), a ring that still touches itself
// replaced by the one polygon it encloses, and no band at all where nothing of it is left
// inside (a road drawn wholly beyond the boundary takes no land).
std::vector<PlanePoint> soundBand(std::vector<PlanePoint> band);

struct EdgeCandidate {
    PlanePoint a;
    PlanePoint b;
    double distance = 0;
    double sine = 0;
};

// How an end of a road lies on the boundary: where it meets a side there at more than a slant,
// whether the road runs out of the land past the end or into it (drawn from beyond the boundary,
// it ends where it comes onto the land).
// How far behind an end (ft) the line is looked at to tell where it comes from.
constexpr double kBehindEnd = 0.05;

struct BoundaryEnd {
    bool leaves = false;
    bool enters = false;
};

BoundaryEnd boundaryEnd(std::span<const PlanePoint> outline, PlanePoint end, PlanePoint neighbour) {
    BoundaryEnd found;
    const PlanePoint r = end - neighbour;
    const double roadLength = std::hypot(r.x, r.y);
    const std::size_t n = outline.size();
    if (!(roadLength > 0) || n < 3) return found;
    const double turning = signedPolygonArea(outline) > 0 ? 1 : -1;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = outline[i];
        const PlanePoint b = outline[(i + 1) % n];
        if (!(projectOntoSegment(end, a, b).distance <= 0.01)) continue;
        const PlanePoint e = b - a;
        const double across = cross(e, r) * turning;
        if (!(std::abs(across) / (lengthOrOne(e.x, e.y) * roadLength) >= 0.12)) continue;
        // The land lies to the left of a side of a ring turning anticlockwise.
        if (across < 0) {
            found.leaves = true;
        } else {
            found.enters = true;
        }
    }
    // Coming onto the land, the line lies beyond the boundary just before its end; an end in a
    // reflex corner of a road along a side has the side behind it and is open as before.
    const PlanePoint behind = end - r * (kBehindEnd / roadLength);
    if (found.enters && pointInPolygon(outline, behind, kBehindEnd / 10, true)) {
        found.enters = false;
        found.leaves = true;
    }
    return found;
}

// An end of a road drawn on the boundary, meeting it at more than a slant and running out of the
// land there: the road runs on to the land's edge there however the sides around the end lie. An
// end where the road comes onto the land stops square where it was drawn, also where the land
// goes on beside it: the road does not run on over land its line never reaches.
bool endMeetsBoundary(std::span<const PlanePoint> outline, PlanePoint end, PlanePoint neighbour) {
    return boundaryEnd(outline, end, neighbour).leaves;
}

// The band of a road with an end on the boundary, run on past that end and cut along the
// boundary: the land the road's whole width takes up to the edge, also where the end lies near
// a boundary corner or a side turns away beyond it. Of what lies inside, the one piece the centre
// line runs through; none when no end is on the boundary or the cut is not one such piece.
std::optional<std::vector<PlanePoint>> bandRunOnToBoundary(const RoadNetwork& network,
                                                           std::span<const PlanePoint> line,
                                                           double left, double right,
                                                           std::span<const PlanePoint> outline) {
    const std::size_t n = line.size();
    if (n < 2 || outline.size() < 3) return std::nullopt;
    const bool openStart = endMeetsBoundary(outline, line[0], line[1]);
    const bool openEnd = endMeetsBoundary(outline, line[n - 1], line[n - 2]);
    if (!openStart && !openEnd) return std::nullopt;
    const auto box = boundingBoxOf(outline);
    const double reach = std::hypot(box[2] - box[0], box[3] - box[1]) + left + right + 1;
    std::vector<PlanePoint> extended(line.begin(), line.end());
    const auto runOn = [&](std::size_t end, std::size_t neighbour) {
        const PlanePoint d = line[end] - line[neighbour];
        const double length = lengthOrOne(d.x, d.y);
        extended[end] = line[end] + d * (reach / length);
    };
    if (openStart) runOn(0, 1);
    if (openEnd) runOn(n - 1, n - 2);
    std::vector<PlanePoint> band = offsetBand(extended, left, right);
    if (band.size() != 2 * n) return std::nullopt;
    const int last = static_cast<int>(band.size()) - 1;
    const int count = static_cast<int>(n);
    // An end inside the land meets the side it runs into square, as every band end does.
    if (!openStart) squareBandEnd(network, band, outline, line[0], line[1], 0, last);
    if (!openEnd) {
        squareBandEnd(network, band, outline, line[n - 1], line[n - 2], count - 1, count);
    }
    const GeosHandle& geos = threadGeos();
    const GEOSContextHandle_t h = geos.get();
    const GeosGeometry part = bandOverOutline(geos, band, outline);
    if (!part) return std::nullopt;
    // The centre line as drawn, to pick the pieces it runs through.
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n), 2);
    if (sequence == nullptr) return std::nullopt;
    for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(h, sequence, i, line[i].x, line[i].y);
    const GeosGeometry drawn{GEOSGeom_createLineString_r(h, sequence), part.get_deleter()};
    if (!drawn) return std::nullopt;
    std::vector<const GEOSGeometry*> chosenPieces;
    const int pieces = GEOSGetNumGeometries_r(h, part.get());
    for (int i = 0; i < pieces; ++i) {
        const GEOSGeometry* piece = GEOSGetGeometryN_r(h, part.get(), i);
        if (GEOSGeomTypeId_r(h, piece) != GEOS_POLYGON) continue;
        double area = 0;
        GEOSArea_r(h, piece, &area);
        if (!(area > kSliverArea) || GEOSIntersects_r(h, piece, drawn.get()) != 1) continue;
        // Land the line only touches at a point is not the road's: behind an end on the
        // boundary where the road runs away from the land (out over a notch and into a leg of
        // it), the run-on reaches land the road never crosses.
        const GeosGeometry crossed{GEOSIntersection_r(h, piece, drawn.get()), part.get_deleter()};
        double crossedLength = 0;
        if (!crossed || GEOSLength_r(h, crossed.get(), &crossedLength) != 1 ||
            !(crossedLength > kRunThroughLength)) {
            continue;
        }
        chosenPieces.push_back(piece);
    }
    if (chosenPieces.empty()) return std::nullopt;
    const GEOSGeometry* chosen = chosenPieces.front();
    GeosGeometry spanned{nullptr, part.get_deleter()};
    if (chosenPieces.size() > 1) {
        // A straight road that leaves the land and comes back (over a notch, from one leg into
        // another): the band spans the gap between the pieces it runs through, so that one
        // polygon holds all of them; what lies beyond the boundary takes no land.
        if (n != 2) return std::nullopt;
        std::vector<GEOSGeometry*> clones;
        for (const GEOSGeometry* piece : chosenPieces) clones.push_back(GEOSGeom_clone_r(h, piece));
        GEOSGeometry* collection = GEOSGeom_createCollection_r(
            h, GEOS_GEOMETRYCOLLECTION, clones.data(), static_cast<unsigned>(clones.size()));
        if (collection == nullptr) {
            for (GEOSGeometry* g : clones) GEOSGeom_destroy_r(h, g);
            return std::nullopt;
        }
        const GeosGeometry all{collection, part.get_deleter()};
        const GeosGeometry hull{GEOSConvexHull_r(h, all.get()), part.get_deleter()};
        const GeosGeometry strip = geosPolygon(geos, band);
        if (!hull || !strip || GEOSisValid_r(h, strip.get()) != 1) return std::nullopt;
        spanned = GeosGeometry{GEOSIntersection_r(h, strip.get(), hull.get()), part.get_deleter()};
        if (!spanned) return std::nullopt;
        chosen = spanned.get();
    }
    std::optional<std::vector<PlanePoint>> ring = singleRingTurningAs(h, chosen, band);
    if (!ring) return std::nullopt;
    // Laid out as a band is where it can be: from the corner nearest the left side's start.
    const std::vector<PlanePoint> drawnBand = offsetBand(line, left, right);
    if (!drawnBand.empty()) {
        const auto nearest = std::ranges::min_element(
            *ring, {}, [&](PlanePoint p) { return boundaryDistance(p, drawnBand.front()); });
        std::ranges::rotate(*ring, nearest);
    }
    return ring;
}

}  // namespace

std::optional<std::vector<PlanePoint>> outlineLessBand(std::span<const PlanePoint> outline,
                                                       std::span<const PlanePoint> band) {
    return outlineLessBandPart(outline, band);
}

namespace {

// The sine of a turn below which a corner that turns back counts as a spike of no width.
constexpr double kSpikeSine = 1e-9;

}  // namespace

std::vector<PlanePoint> withoutZeroWidthCorners(std::vector<PlanePoint> ring) {
    bool removed = true;
    while (removed && ring.size() >= 3) {
        removed = false;
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint prev = ring[(i + n - 1) % n];
            const PlanePoint v = ring[i];
            const PlanePoint next = ring[(i + 1) % n];
            const PlanePoint in = v - prev;
            const PlanePoint out = next - v;
            const double size = std::hypot(in.x, in.y) * std::hypot(out.x, out.y);
            const bool repeat = sameCorner(v, prev);
            const bool spike =
                in.x * out.x + in.y * out.y < 0 && std::abs(cross(in, out)) <= kSpikeSine * size;
            if (repeat || spike) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    return ring;
}

namespace {

bool isValidRing(std::span<const PlanePoint> points) {
    if (points.size() < 3) return false;
    const GeosHandle& geos = threadGeos();
    const GeosGeometry polygon = geosPolygon(geos, points);
    return polygon && GEOSisValid_r(geos.get(), polygon.get()) == 1;
}

std::vector<PlanePoint> soundBand(std::vector<PlanePoint> band) {
    band = withoutZeroWidthCorners(std::move(band));
    if (band.size() < 3) return {};
    const double area = std::abs(signedPolygonArea(band));
    double extent = 0;
    for (const PlanePoint p : band) extent = std::max({extent, std::abs(p.x), std::abs(p.y)});
    // Nothing of the band is left: its corners all lie on one line.
    if (!(area > 1e-9 * std::max(1.0, extent))) return {};
    const GeosHandle& geos = threadGeos();
    const GEOSContextHandle_t h = geos.get();
    const GeosGeometry raw = geosPolygon(geos, band);
    if (!raw || GEOSisValid_r(h, raw.get()) == 1) return band;
    const GeosGeometry repaired{GEOSMakeValid_r(h, raw.get()), raw.get_deleter()};
    if (!repaired) return band;
    // The ground it encloses, in one piece: where the repair leaves several (a band pulled onto
    // the boundary from both sides of a corner), the largest stands, the slivers beside it are
    // no road.
    const GEOSGeometry* largest = repaired.get();
    if (GEOSGeomTypeId_r(h, largest) != GEOS_POLYGON) {
        double largestArea = 0;
        const GEOSGeometry* best = nullptr;
        const int count = GEOSGetNumGeometries_r(h, repaired.get());
        for (int i = 0; i < count; ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(h, repaired.get(), i);
            if (GEOSGeomTypeId_r(h, part) != GEOS_POLYGON) continue;
            double a = 0;
            GEOSArea_r(h, part, &a);
            if (a > largestArea) {
                largestArea = a;
                best = part;
            }
        }
        if (best == nullptr) return {};
        largest = best;
    }
    if (auto ring = outerRingTurningAs(h, largest, band)) {
        return withoutZeroWidthCorners(std::move(*ring));
    }
    return band;
}

}  // namespace

const std::vector<PlanePoint>& preRoadOutline(const ScenePlot& plot) {
    if (plot.preRoadPoints && !plot.preRoadPoints->empty()) return *plot.preRoadPoints;
    return plot.points;
}

double roadSquaringZoom(const RoadNetwork& network) {
    double z = network.zoom;
    if (z == 0 || std::isnan(z)) z = 1;
    return std::max(z, 1e-4);
}

std::vector<PlanePoint> boundaryOutline(const RoadNetwork& network) {
    const auto& points = network.boundary.exactPoints;
    if (points.empty()) return {};
    // Solved corners with the measured curve heights, as the plots and the curve snap see them.
    return network.boundary.outline(points, true, std::numbers::pi / 180);
}

PlanePoint nearestOutlinePoint(std::span<const PlanePoint> outline, PlanePoint point) {
    if (outline.empty()) return point;
    PlanePoint best = outline.front();
    double bestDistance = std::numeric_limits<double>::infinity();
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const SegmentProjection hit = projectOntoSegment(point, outline[i], outline[(i + 1) % n]);
        if (hit.distance < bestDistance) {
            bestDistance = hit.distance;
            best = hit.foot;
        }
    }
    return best;
}

PlanePoint nearestOutlinePoint(const RoadNetwork& network, PlanePoint point) {
    return nearestOutlinePoint(boundaryOutline(network), point);
}

PlanePoint projectOntoLine(PlanePoint p, PlanePoint a, PlanePoint b) {
    const PlanePoint d = b - a;
    double lengthSquared = d.x * d.x + d.y * d.y;
    if (lengthSquared == 0) lengthSquared = 1;
    const PlanePoint rel = p - a;
    const double t = (rel.x * d.x + rel.y * d.y) / lengthSquared;
    return a + d * t;
}

std::vector<PlanePoint> roadBand(const RoadNetwork& network, std::span<const PlanePoint> centreline,
                                 bool boundaryAligned, RoadLocation location, double leftWidth,
                                 double rightWidth, bool smooth) {
    const std::vector<PlanePoint> line =
        smooth ? smoothPolyline(centreline)
               : std::vector<PlanePoint>(centreline.begin(), centreline.end());
    const double left = usableWidth(leftWidth);
    const double right = usableWidth(rightWidth);
    std::vector<PlanePoint> band = offsetBand(line, left, right);
    const std::size_t n = line.size();

    const bool leftSided = left > 0.001;
    const bool rightSided = right > 0.001;
    if (boundaryAligned && n >= 2 && band.size() == 2 * n && leftSided != rightSided) {
        // A road along the boundary takes land on one side only: the strip between the centre
        // line and that side's offset, kept inside the boundary even when stored as outside.
        std::vector<PlanePoint> strip;
        strip.reserve(2 * n);
        if (leftSided) {
            strip.insert(strip.end(), band.begin(), band.begin() + static_cast<std::ptrdiff_t>(n));
            strip.insert(strip.end(), line.rbegin(), line.rend());
        } else {
            strip.insert(strip.end(), line.begin(), line.end());
            strip.insert(strip.end(), band.begin() + static_cast<std::ptrdiff_t>(n), band.end());
        }
        const std::vector<PlanePoint> outline = boundaryOutline(network);
        strip = fitBandEnds(network, strip, line, outline);
        // Where the strip still leaves the land (wider than a short side at an end, over a notch
        // beyond it), it is cut along the boundary so that it keeps its width everywhere it lies
        // on the land; pulling its outside corners onto the outline would slant its far side
        // across the land. Only where that cut is not one simple polygon are the corners pulled.
        const bool allInside = std::ranges::all_of(
            strip, [&](PlanePoint p) { return pointInPolygon(outline, p, 0.001, true); });
        if (!allInside) {
            if (auto inside = bandInsideOutline(strip, outline)) strip = std::move(*inside);
        }
        pullInside(strip, outline);
        return soundBand(std::move(strip));
    }
    if (location == RoadLocation::outside) return band;
    if (auto runOn = bandRunOnToBoundary(network, line, left, right, boundaryOutline(network))) {
        return soundBand(std::move(*runOn));
    }
    return soundBand(fitBandInside(network, band, line));
}

std::vector<PlanePoint> fitBandInside(const RoadNetwork& network, std::span<const PlanePoint> band,
                                      std::span<const PlanePoint> centreline) {
    const std::vector<PlanePoint> outline = boundaryOutline(network);
    if (outline.size() < 3) return {band.begin(), band.end()};
    std::vector<PlanePoint> fitted(band.begin(), band.end());
    if (centreline.size() >= 2 && band.size() >= 4) {
        // Squaring that would fold the band over itself (an end meeting a side at a slant close
        // to a corner) is left out.
        std::vector<PlanePoint> squared = fitBandEnds(network, fitted, centreline, outline);
        if (isValidRing(squared) || !isValidRing(fitted)) fitted = std::move(squared);
    }
    // A band that leaves the boundary is cut along the boundary, so it keeps its width up to
    // it (also where a road starts outside); pulling each outside point onto its nearest outline
    // point would narrow a road that crosses the boundary at a slant. Only where that cut is not
    // one simple polygon are the points pulled in.
    const bool allInside = std::ranges::all_of(
        fitted, [&](PlanePoint p) { return pointInPolygon(outline, p, 0.001, true); });
    if (!allInside) {
        if (auto inside = bandInsideOutline(fitted, outline)) {
            fitted = std::move(*inside);
        } else if (auto plain = bandInsideOutline(band, outline)) {
            // The band as drawn, cut along the boundary, where the squared one gave no one piece.
            fitted = std::move(*plain);
        }
    }
    pullInside(fitted, outline);
    std::vector<PlanePoint> kept;
    kept.reserve(fitted.size());
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        if (i > 0 && boundaryDistance(fitted[i], fitted[i - 1]) <= 0.001) continue;
        kept.push_back(fitted[i]);
    }
    return kept;
}

std::vector<PlanePoint> fitBandEnds(const RoadNetwork& network, std::span<const PlanePoint> band,
                                    std::span<const PlanePoint> centreline,
                                    std::span<const PlanePoint> polygon) {
    std::vector<PlanePoint> squared(band.begin(), band.end());
    if (centreline.size() < 2 || band.size() < 4 || polygon.size() < 3) return squared;
    const int n = static_cast<int>(centreline.size());
    const int last = static_cast<int>(band.size()) - 1;
    squareBandEnd(network, squared, polygon, centreline[0], centreline[1], 0, last);
    squareBandEnd(network, squared, polygon, centreline[static_cast<std::size_t>(n - 1)],
                  centreline[static_cast<std::size_t>(n - 2)], n - 1, n);
    return squared;
}

void squareBandEnd(const RoadNetwork& network, std::vector<PlanePoint>& band,
                   std::span<const PlanePoint> polygon, PlanePoint endPoint, PlanePoint neighbour,
                   int cornerA, int cornerB) {
    // A road drawn onto the land from beyond the boundary ends square at its drawn end: sliding
    // its corners onto the side it comes in over would reach past the end over the land.
    const BoundaryEnd onBoundary = boundaryEnd(polygon, endPoint, neighbour);
    if (onBoundary.enters && !onBoundary.leaves) return;
    const double z = roadSquaringZoom(network);
    const PlanePoint r = endPoint - neighbour;
    const double roadLength = lengthOrOne(r.x, r.y);

    std::vector<EdgeCandidate> candidates;
    const auto addEdges = [&](std::span<const PlanePoint> outline) {
        const std::size_t n = outline.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint a = outline[i];
            const PlanePoint b = outline[(i + 1) % n];
            const PlanePoint e = b - a;
            const double distance = projectOntoSegment(endPoint, a, b).distance;
            const double sine = std::abs(cross(e, r)) / (lengthOrOne(e.x, e.y) * roadLength);
            candidates.push_back({a, b, distance, sine});
        }
    };
    addEdges(polygon);
    for (const ScenePlot& plot : network.plots) {
        const auto& outline = preRoadOutline(plot);
        if (outline.size() > 2) addEdges(outline);
    }
    if (candidates.empty()) return;

    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& c : candidates) nearest = std::min(nearest, c.distance);
    const double slack = std::clamp(1.5 / z, 0.025, 0.15);
    const double reach = std::clamp(8 / z, 0.2, 1.25);

    const EdgeCandidate* winner = nullptr;
    for (const auto& c : candidates) {
        if (!(c.distance <= nearest + slack && c.distance <= reach)) continue;
        // The edge the road meets most squarely wins; then the nearer; then the earlier.
        if (!winner || c.sine > winner->sine ||
            (c.sine == winner->sine && c.distance < winner->distance)) {
            winner = &c;
        }
    }
    if (!winner) {
        for (const auto& c : candidates) {
            if (!winner || c.distance < winner->distance) winner = &c;
        }
    }
    if (!winner || winner->distance > std::max(12 / z, 0.35) || winner->sine < 0.12) return;
    // A NaN distance or sine fails both tests above; leave such an end alone as well.
    if (std::isnan(winner->distance) || std::isnan(winner->sine)) return;

    // Each corner slides along the road onto the edge line, so the band keeps its width up to
    // the edge; dropping it square onto the edge would narrow a road that meets the edge at a
    // slant. The sine test above keeps the road well off parallel to the edge.
    // A corner that slides back past the other end of the road's last segment (a short segment
    // meeting the edge at a slant) may fold the band over itself: such an end is left alone
    // unless the band stays one simple ring (a band wider than a short segment along a side,
    // whose far corner reaches the next side well behind the segment's start).
    const PlanePoint edge = winner->b - winner->a;
    const double meeting = cross(edge, r);
    const int size = static_cast<int>(band.size());
    std::vector<PlanePoint> slid = band;
    bool slidesBack = false;
    for (const int corner : {cornerA, cornerB}) {
        if (corner < 0 || corner >= size) continue;
        auto& p = slid[static_cast<std::size_t>(corner)];
        const double along = cross(edge, winner->a - p) / meeting;
        if (!std::isfinite(along)) return;
        slidesBack = slidesBack || !(along >= -1);
        p = p + r * along;
    }
    if (slidesBack && !isValidRing(slid)) return;
    band = std::move(slid);
}

}  // namespace quillmark::freeform
