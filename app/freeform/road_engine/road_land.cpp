#include "freeform/road_engine/road_land.h"

#include <geos_c.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/shape_solver.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

using geometry::clipPolygonByConvex;
namespace {

// GEOS reports errors through a handler; a geometry it cannot build takes no land.
void ignoreGeosMessage(const char*, void*) {}

using Box = std::array<double, 4>;  // min x, min y, max x, max y

Box boxOf(std::span<const PlanePoint> points) {
    Box box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const PlanePoint p : points) {
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
    }
    return box;
}

bool apart(const Box& a, const Box& b) {
    return a[2] < b[0] || b[2] < a[0] || a[3] < b[1] || b[3] < a[1];
}

// The polygon clockwise when it is convex (every corner turning the same way or running straight
// on), else empty.
std::vector<PlanePoint> convexClockwise(std::span<const PlanePoint> polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return {};
    int turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = polygon[i];
        const PlanePoint b = polygon[(i + 1) % n];
        const PlanePoint c = polygon[(i + 2) % n];
        const double k = cross(b - a, c - b);
        const double size = std::hypot(b.x - a.x, b.y - a.y) * std::hypot(c.x - b.x, c.y - b.y);
        if (!(size > 0)) return {};  // a repeated corner
        if (std::abs(k) <= 1e-12 * size) {
            // Straight on is convex; turning back is not.
            if ((b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0) return {};
            continue;
        }
        const int sign = k > 0 ? 1 : -1;
        if (turn != 0 && sign != turn) return {};
        turn = sign;
    }
    if (turn == 0) return {};
    std::vector<PlanePoint> out(polygon.begin(), polygon.end());
    if (signedPolygonArea(out) > 0) std::reverse(out.begin(), out.end());
    return out;
}

// Sets of bands up to this many are measured by inclusion and exclusion.
constexpr std::size_t kMostConvexBands = 4;

double clippedArea(std::span<const PlanePoint> subject, std::span<const PlanePoint> convex) {
    const std::vector<PlanePoint> clipped = clipPolygonByConvex(subject, convex);
    return clipped.size() >= 3 ? std::abs(signedPolygonArea(clipped)) : 0.0;
}

// The area the simple polygon shares with the union of convex polygons, by inclusion and
// exclusion over every set of them (each intersection of convex polygons is convex, and a
// simple polygon clipped by a convex one keeps exactly their common area). `alone[i]` is the
// polygon already clipped by `convex[i]` alone. A set's piece is the piece of the set less its
// last member clipped by that member, so that each set costs one clip.
double unionShare(const std::vector<const std::vector<PlanePoint>*>& convex,
                  const std::vector<std::vector<PlanePoint>>& alone) {
    const std::size_t k = convex.size();
    // Sets of up to kMostConvexBands members, by bit mask.
    std::array<std::vector<PlanePoint>, 1U << kMostConvexBands> pieces;
    std::array<const std::vector<PlanePoint>*, 1U << kMostConvexBands> pieceOf{};
    double sum = 0;
    for (unsigned mask = 1; mask < (1U << k); ++mask) {
        const unsigned last = static_cast<unsigned>(std::bit_width(mask)) - 1;
        const unsigned rest = mask & ~(1U << last);
        if (rest == 0) {
            pieceOf[mask] = &alone[last];
        } else if (pieceOf[rest]->size() >= 3) {
            pieces[mask] = clipPolygonByConvex(*pieceOf[rest], *convex[last]);
            pieceOf[mask] = &pieces[mask];
        } else {
            // Nothing is left to clip.
            pieceOf[mask] = pieceOf[rest];
        }
        const std::vector<PlanePoint>& piece = *pieceOf[mask];
        const double area = piece.size() >= 3 ? std::abs(signedPolygonArea(piece)) : 0.0;
        sum += (std::popcount(mask) % 2 == 1 ? 1 : -1) * area;
    }
    return std::max(sum, 0.0);
}

bool finite(std::span<const PlanePoint> points) {
    return std::ranges::all_of(points, [](PlanePoint p) { return p.isFinite(); });
}

}  // namespace

struct RoadLand::Networks {
    GEOSContextHandle_t h = nullptr;
    struct Band {
        GEOSGeometry* land = nullptr;
        Box box{};
        // A convex band (most are: the band of one straight segment), clockwise, for the exact
        // convex clip that needs no overlay; empty for any other band.
        std::vector<PlanePoint> convex;
    };
    struct Network {
        std::vector<Band> bands;
    };
    std::vector<Network> networks;
    GEOSGeometry* clip = nullptr;
    // The networks' areas, worked out on first use.
    mutable std::optional<double> totalArea;

    Networks() : h(GEOS_init_r()) {
        GEOSContext_setErrorMessageHandler_r(h, ignoreGeosMessage, nullptr);
        GEOSContext_setNoticeMessageHandler_r(h, ignoreGeosMessage, nullptr);
    }
    ~Networks() {
        for (Network& n : networks) {
            for (Band& band : n.bands) GEOSGeom_destroy_r(h, band.land);
        }
        if (clip != nullptr) GEOSGeom_destroy_r(h, clip);
        GEOS_finish_r(h);
    }
    Networks(const Networks&) = delete;
    Networks& operator=(const Networks&) = delete;

    // The polygon of the points, repaired when its ring is not valid; null when it has no area.
    GEOSGeometry* land(std::span<const PlanePoint> points) const {
        if (points.size() < 3 || !finite(points)) return nullptr;
        const auto n = static_cast<unsigned>(points.size());
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h, n + 1, 2);
        if (sequence == nullptr) return nullptr;
        for (unsigned i = 0; i <= n; ++i) {
            GEOSCoordSeq_setXY_r(h, sequence, i, points[i % n].x, points[i % n].y);
        }
        GEOSGeometry* ring = GEOSGeom_createLinearRing_r(h, sequence);
        if (ring == nullptr) return nullptr;
        GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, ring, nullptr, 0);
        if (polygon == nullptr) return nullptr;
        if (GEOSisValid_r(h, polygon) == 1) return polygon;
        // A ring that touches or crosses itself: the ground it encloses, lines and points of no
        // width left out.
        GEOSGeometry* repaired = GEOSMakeValid_r(h, polygon);
        GEOSGeom_destroy_r(h, polygon);
        if (repaired == nullptr) return nullptr;
        double area = 0;
        GEOSArea_r(h, repaired, &area);
        const int type = GEOSGeomTypeId_r(h, repaired);
        if (!(area > 0)) {
            GEOSGeom_destroy_r(h, repaired);
            return nullptr;
        }
        if (type == GEOS_POLYGON || type == GEOS_MULTIPOLYGON) return repaired;
        std::vector<GEOSGeometry*> parts;
        const int count = GEOSGetNumGeometries_r(h, repaired);
        for (int i = 0; i < count; ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(h, repaired, i);
            const int partType = GEOSGeomTypeId_r(h, part);
            if (partType == GEOS_POLYGON || partType == GEOS_MULTIPOLYGON) {
                parts.push_back(GEOSGeom_clone_r(h, part));
            }
        }
        GEOSGeom_destroy_r(h, repaired);
        return unionArea(parts, nullptr);
    }

    // The union of the parts (taken over); with `area`, only its area is wanted and the union is
    // dropped. Null for no parts.
    GEOSGeometry* unionArea(std::vector<GEOSGeometry*>& parts, double* area) const {
        GEOSGeometry* united = nullptr;
        if (parts.size() == 1) {
            united = parts.front();
        } else if (!parts.empty()) {
            GEOSGeometry* collection = GEOSGeom_createCollection_r(
                h, GEOS_GEOMETRYCOLLECTION, parts.data(), static_cast<unsigned>(parts.size()));
            if (collection == nullptr) {
                for (GEOSGeometry* g : parts) GEOSGeom_destroy_r(h, g);
            } else {
                united = GEOSUnaryUnion_r(h, collection);
                GEOSGeom_destroy_r(h, collection);
            }
        }
        parts.clear();
        if (area != nullptr) {
            *area = 0;
            if (united != nullptr) {
                GEOSArea_r(h, united, area);
                if (!(*area > 0)) *area = 0;
                GEOSGeom_destroy_r(h, united);
            }
            return nullptr;
        }
        return united;
    }
};

RoadLand::RoadLand(std::span<const RoadLandBand> bands, std::span<const PlanePoint> land)
    : networks_(std::make_unique<Networks>()) {
    Networks& n = *networks_;
    if (land.size() >= 3) n.clip = n.land(land);
    // The bands of each network, in the order the networks first appear; a road of no network
    // is a network of its own.
    std::map<std::string, std::size_t> byName;
    for (const RoadLandBand& band : bands) {
        if (band.polygon.size() < 3) continue;
        GEOSGeometry* g = n.land(band.polygon);
        if (g == nullptr) continue;
        std::size_t at = n.networks.size();
        if (!band.network.empty()) {
            const auto [it, added] = byName.emplace(band.network, n.networks.size());
            at = it->second;
        }
        if (at == n.networks.size()) n.networks.emplace_back();
        n.networks[at].bands.push_back({g, boxOf(band.polygon), convexClockwise(band.polygon)});
    }
}

RoadLand::~RoadLand() = default;

double RoadLand::takenFrom(std::span<const PlanePoint> outline) const {
    const Networks& n = *networks_;
    if (n.networks.empty() || outline.size() < 3) return 0;
    const Box box = boxOf(outline);
    GEOSGeometry* land = nullptr;
    double sum = 0;
    std::vector<GEOSGeometry*> pieces;
    // A simple outline is measured against convex bands without an overlay.
    const bool simple = isSimplePolygon(outline);
    for (const Networks::Network& network : n.networks) {
        std::vector<const Networks::Band*> near;
        for (const Networks::Band& band : network.bands) {
            if (!apart(box, band.box)) near.push_back(&band);
        }
        if (near.empty()) continue;
        if (simple) {
            std::vector<const std::vector<PlanePoint>*> convex;
            std::vector<std::vector<PlanePoint>> alone;
            bool allConvex = true;
            for (const Networks::Band* band : near) {
                if (band->convex.empty()) {
                    allConvex = false;
                    break;
                }
                // A band that shares nothing with the outline takes no part.
                std::vector<PlanePoint> clipped = clipPolygonByConvex(outline, band->convex);
                if (clipped.size() >= 3 && std::abs(signedPolygonArea(clipped)) > 0) {
                    convex.push_back(&band->convex);
                    alone.push_back(std::move(clipped));
                }
            }
            if (allConvex && convex.size() <= kMostConvexBands) {
                sum += unionShare(convex, alone);
                continue;
            }
        }
        // The network's ground within the outline: the union of what each of its bands near the
        // outline shares with it, so that where the sections overlap the ground counts once.
        for (const Networks::Band* bandNear : near) {
            const Networks::Band& band = *bandNear;
            if (land == nullptr) {
                land = n.land(outline);
                if (land == nullptr) return 0;
            }
            GEOSGeometry* shared = GEOSIntersection_r(n.h, land, band.land);
            if (shared == nullptr) continue;
            if (GEOSisEmpty_r(n.h, shared) == 1) {
                GEOSGeom_destroy_r(n.h, shared);
                continue;
            }
            pieces.push_back(shared);
        }
        double area = 0;
        n.unionArea(pieces, &area);
        sum += area;
    }
    if (land != nullptr) GEOSGeom_destroy_r(n.h, land);
    return sum;
}

double RoadLand::total() const {
    const Networks& n = *networks_;
    if (n.totalArea) return *n.totalArea;
    double sum = 0;
    std::vector<GEOSGeometry*> parts;
    for (const Networks::Network& network : n.networks) {
        for (const Networks::Band& band : network.bands) {
            GEOSGeometry* part = n.clip != nullptr ? GEOSIntersection_r(n.h, band.land, n.clip)
                                                   : GEOSGeom_clone_r(n.h, band.land);
            if (part != nullptr) parts.push_back(part);
        }
        double area = 0;
        n.unionArea(parts, &area);
        sum += area;
    }
    n.totalArea = sum;
    return sum;
}

bool RoadLand::empty() const {
    return networks_->networks.empty();
}

double sharedLand(std::span<const PlanePoint> outline, std::span<const PlanePoint> band) {
    if (outline.size() < 3 || band.size() < 3) return 0;
    if (isSimplePolygon(outline)) {
        const std::vector<PlanePoint> convex = convexClockwise(band);
        if (!convex.empty()) return clippedArea(outline, convex);
    }
    const RoadLandBand alone{{band.begin(), band.end()}, ""};
    return RoadLand(std::span(&alone, 1)).takenFrom(outline);
}

std::shared_ptr<const RoadLand> roadLandOf(std::vector<RoadLandBand> bands,
                                           std::vector<PlanePoint> land) {
    struct Kept {
        std::vector<RoadLandBand> bands;
        std::vector<PlanePoint> land;
        std::shared_ptr<const RoadLand> roads;
    };
    static std::mutex guard;
    static Kept kept;
    const auto same = [](const std::vector<RoadLandBand>& a, const std::vector<RoadLandBand>& b) {
        return std::ranges::equal(a, b, [](const RoadLandBand& x, const RoadLandBand& y) {
            return x.network == y.network && x.polygon == y.polygon;
        });
    };
    {
        const std::lock_guard lock(guard);
        if (kept.roads && kept.land == land && same(kept.bands, bands)) return kept.roads;
    }
    auto roads = std::make_shared<const RoadLand>(bands, land);
    const std::lock_guard lock(guard);
    kept = {std::move(bands), std::move(land), roads};
    return roads;
}

}  // namespace quillmark::freeform
