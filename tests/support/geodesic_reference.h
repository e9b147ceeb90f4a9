#pragma once
// Independent references on the WGS84 ellipsoid for tests that turn latitude and longitude into
// ground lengths: Vincenty's inverse formula for the distance of two points, and the area of a
// small polygon by Green's theorem over the ellipsoid's area element. Written from the published
// formulas, sharing nothing with the program's own conversion.

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace geodesic_reference {

inline constexpr double kA = 6378137.0;
inline constexpr double kF = 1 / 298.257223563;
inline constexpr double kB = kA * (1 - kF);

inline double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Vincenty's inverse: the geodesic distance in metres between two points (degrees). None when the
// iteration does not settle (nearly antipodal points, never met in these tests).
inline std::optional<double> vincentyDistance(double lat1, double lon1, double lat2, double lon2) {
    const double L = radians(lon2 - lon1);
    const double U1 = std::atan((1 - kF) * std::tan(radians(lat1)));
    const double U2 = std::atan((1 - kF) * std::tan(radians(lat2)));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L;
    for (int i = 0; i < 200; ++i) {
        const double sinL = std::sin(lambda), cosL = std::cos(lambda);
        const double sinSigma = std::hypot(cosU2 * sinL, cosU1 * sinU2 - sinU1 * cosU2 * cosL);
        if (sinSigma == 0) return 0.0;
        const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosL;
        const double sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinL / sinSigma;
        const double cos2Alpha = 1 - sinAlpha * sinAlpha;
        const double cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
        const double C = kF / 16 * cos2Alpha * (4 + kF * (4 - 3 * cos2Alpha));
        const double next =
            L + (1 - C) * kF * sinAlpha *
                    (sigma + C * sinSigma *
                                 (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        const bool settled = std::abs(next - lambda) < 1e-13;
        lambda = next;
        if (!settled) continue;
        const double u2 = cos2Alpha * (kA * kA - kB * kB) / (kB * kB);
        const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
        const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
        const double deltaSigma =
            B * sinSigma *
            (cos2SigmaM + B / 4 *
                              (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                               B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                                   (-3 + 4 * cos2SigmaM * cos2SigmaM)));
        return kB * A * (sigma - deltaSigma);
    }
    return std::nullopt;
}

// The integral of M(phi) N(phi) cos(phi) from the equator, in square metres per radian of
// longitude: area = -closed integral of F(phi) d(lambda).
inline double authalicIntegral(double latDegrees) {
    const double e2 = kF * (2 - kF);
    const double e = std::sqrt(e2);
    const double s = std::sin(radians(latDegrees));
    return kA * kA * (1 - e2) / 2 * (s / (1 - e2 * s * s) + std::atanh(e * s) / e);
}

// The ground area in square metres of a small polygon whose edges run straight in latitude and
// longitude (vertices as {lat, lon} degrees), each edge integrated by Simpson's rule.
inline double ellipsoidArea(const std::vector<std::pair<double, double>>& corners) {
    double sum = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto [lat1, lon1] = corners[i];
        const auto [lat2, lon2] = corners[(i + 1) % corners.size()];
        const double f = (authalicIntegral(lat1) + 4 * authalicIntegral((lat1 + lat2) / 2) +
                          authalicIntegral(lat2)) /
                         6;
        sum -= f * radians(lon2 - lon1);
    }
    return std::abs(sum);
}

}  // namespace geodesic_reference
