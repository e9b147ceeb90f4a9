/*
 * Copies and flattens the overlay geometries. Coordinates are shared pointers to const points, so
 * copy() duplicates only the lists of pointers, while points() returns the points by value,
 * detached from the geometry.
 */
#include "maps/model/kml_geometry.h"

namespace quillmark {

KmlCoordinate kmlCoordinate(GeoPoint point) {
    return std::make_shared<const GeoPoint>(std::move(point));
}

KmlGeometry::~KmlGeometry() = default;

std::unique_ptr<KmlGeometry> KmlPoint::copy() const {
    return std::make_unique<KmlPoint>(coordinate);
}

std::unique_ptr<KmlGeometry> KmlLineString::copy() const {
    return std::make_unique<KmlLineString>(KmlRing(coordinates.begin(), coordinates.end()),
                                           tessellate);
}

std::unique_ptr<KmlGeometry> KmlPolygon::copy() const {
    std::vector<KmlRing> inner;
    inner.reserve(innerRings.size());
    for (const KmlRing& ring : innerRings) inner.emplace_back(ring.begin(), ring.end());
    return std::make_unique<KmlPolygon>(KmlRing(outerRing.begin(), outerRing.end()),
                                        std::move(inner), tessellate);
}

namespace {

// Null entries are skipped, so an index into points() need not match an index into the
// coordinates.
void appendRing(const KmlRing& ring, std::vector<GeoPoint>& out) {
    for (const KmlCoordinate& c : ring) {
        if (c) out.push_back(*c);
    }
}

}  // namespace

std::vector<GeoPoint> KmlPoint::points() const {
    if (!coordinate) return {};
    return {*coordinate};
}

std::vector<GeoPoint> KmlLineString::points() const {
    std::vector<GeoPoint> out;
    out.reserve(coordinates.size());
    appendRing(coordinates, out);
    return out;
}

std::vector<GeoPoint> KmlPolygon::points() const {
    std::vector<GeoPoint> out;
    appendRing(outerRing, out);
    // The rings run together without a separator: an outer ring of 4 and an inner one of 3 give 7
    // points, the inner one starting at index 4.
    for (const KmlRing& ring : innerRings) appendRing(ring, out);
    return out;
}

}  // namespace quillmark
