#pragma once
// The geometries of a map overlay (KML): a point, a line string and a polygon. Coordinates are
// immutable and shared between geometries; a copy gets lists of its own (so adding or removing a
// coordinate of the copy leaves the original as it was) that hold the same coordinates.

#include <memory>
#include <utility>
#include <vector>

#include "maps/model/geo_records.h"

namespace quillmark {

using KmlCoordinate = std::shared_ptr<const GeoPoint>;
using KmlRing = std::vector<KmlCoordinate>;

// A new shared coordinate.
KmlCoordinate kmlCoordinate(GeoPoint point);

class KmlGeometry {
  public:
    virtual ~KmlGeometry();
    // A new geometry of the same kind with new lists over the same coordinates.
    virtual std::unique_ptr<KmlGeometry> copy() const = 0;
    // Every point of the geometry, in order.
    virtual std::vector<GeoPoint> points() const = 0;

  protected:
    KmlGeometry() = default;
    KmlGeometry(const KmlGeometry&) = default;
    KmlGeometry& operator=(const KmlGeometry&) = default;
};

class KmlPoint final : public KmlGeometry {
  public:
    explicit KmlPoint(KmlCoordinate coordinate) : coordinate(std::move(coordinate)) {}
    std::unique_ptr<KmlGeometry> copy() const override;
    // The one coordinate.
    std::vector<GeoPoint> points() const override;

    KmlCoordinate coordinate;
};

class KmlLineString final : public KmlGeometry {
  public:
    explicit KmlLineString(KmlRing coordinates = {}, bool tessellate = true)
        : coordinates(std::move(coordinates)), tessellate(tessellate) {}
    std::unique_ptr<KmlGeometry> copy() const override;
    std::vector<GeoPoint> points() const override;

    KmlRing coordinates;
    bool tessellate = true;
};

class KmlPolygon final : public KmlGeometry {
  public:
    explicit KmlPolygon(KmlRing outerRing = {}, std::vector<KmlRing> innerRings = {},
                        bool tessellate = true)
        : outerRing(std::move(outerRing)),
          innerRings(std::move(innerRings)),
          tessellate(tessellate) {}
    std::unique_ptr<KmlGeometry> copy() const override;
    // The outer ring, then each inner ring.
    std::vector<GeoPoint> points() const override;

    KmlRing outerRing;
    std::vector<KmlRing> innerRings;
    bool tessellate = true;
};

}  // namespace quillmark
