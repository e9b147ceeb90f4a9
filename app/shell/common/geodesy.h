#pragma once
// Ground lengths from latitude and longitude on the WGS84 ellipsoid, the one datum of GPS and RTK
// receivers and of satellite imagery. A degree of latitude is about 0.6 % shorter than a degree of
// longitude at the equator, so one sphere radius for both directions stretches every plot north
// to south; each direction takes its own radius of curvature instead.
//
// The radii are inline so that a library that only scales degrees needs nothing linked.

#include <cmath>
#include <numbers>

namespace quillmark::geodesy {

inline constexpr double kSemiMajorAxis = 6378137.0;
inline constexpr double kFlattening = 1.0 / 298.257223563;
inline constexpr double kEccentricity2 = kFlattening * (2.0 - kFlattening);

// Radius of curvature along the meridian at a latitude in degrees, metres.
inline double meridianRadius(double latitudeDegrees) {
    const double s = std::sin(latitudeDegrees * std::numbers::pi / 180.0);
    const double w = 1.0 - kEccentricity2 * s * s;
    return kSemiMajorAxis * (1.0 - kEccentricity2) / (w * std::sqrt(w));
}

// Radius of curvature across the meridian (prime vertical) at a latitude in degrees, metres.
inline double primeVerticalRadius(double latitudeDegrees) {
    const double s = std::sin(latitudeDegrees * std::numbers::pi / 180.0);
    return kSemiMajorAxis / std::sqrt(1.0 - kEccentricity2 * s * s);
}

// Ground metres of one degree northwards and of one degree eastwards at a latitude in degrees:
// the local linear frame of a small area around that latitude.
struct DegreeLengths {
    double latitude = 0;
    double longitude = 0;
};

inline DegreeLengths metresPerDegree(double latitudeDegrees) {
    constexpr double perRadian = std::numbers::pi / 180.0;
    return {meridianRadius(latitudeDegrees) * perRadian,
            primeVerticalRadius(latitudeDegrees) *
                std::cos(latitudeDegrees * std::numbers::pi / 180.0) * perRadian};
}

// Metres east and north of a reference point by the transverse Mercator projection about the
// reference meridian, with the reference point at (0, 0) and grid north along that meridian. The
// scale stays within 1.2e-7 of true for 3 km on either side of the meridian, so distances and
// areas of a plot come out as on the ground, also between points far from the reference.
class LocalGrid {
  public:
    LocalGrid(double referenceLatitude, double referenceLongitude);

    struct Offset {
        double east = 0;
        double north = 0;
    };
    struct Position {
        double latitude = 0;
        double longitude = 0;
    };

    Offset toMetres(double latitude, double longitude) const;
    // The inverse of toMetres.
    Position toLatLon(double east, double north) const;

    double referenceLatitude() const { return lat0_; }
    double referenceLongitude() const { return lon0_; }

  private:
    double lat0_ = 0;
    double lon0_ = 0;
    double northing0_ = 0;  // the projected northing of the reference point
};

}  // namespace quillmark::geodesy
