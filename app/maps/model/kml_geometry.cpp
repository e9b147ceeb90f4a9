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

}  // namespace quillmark
