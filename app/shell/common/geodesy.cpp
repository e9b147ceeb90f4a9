#include "shell/common/geodesy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace quillmark::geodesy {

namespace {

// Krüger's series of the transverse Mercator projection in the third flattening n, to n^4: far
// below a millimetre within hundreds of kilometres of the meridian, and the inverse undoes the
// forward to a nanometre.
struct KruegerSeries {
    double rectifyingRadius = 0;  // A
    std::array<double, 4> alpha{};
    std::array<double, 4> beta{};
    double eccentricity = 0;
};

const KruegerSeries& series() {
    static const KruegerSeries s = [] {
        const double n = kFlattening / (2.0 - kFlattening);
        const double n2 = n * n;
        const double n3 = n2 * n;
        const double n4 = n3 * n;
        KruegerSeries k;
        k.rectifyingRadius = kSemiMajorAxis / (1.0 + n) * (1.0 + n2 / 4.0 + n4 / 64.0);
        k.alpha = {n / 2.0 - 2.0 * n2 / 3.0 + 5.0 * n3 / 16.0 + 41.0 * n4 / 180.0,
                   13.0 * n2 / 48.0 - 3.0 * n3 / 5.0 + 557.0 * n4 / 1440.0,
                   61.0 * n3 / 240.0 - 103.0 * n4 / 140.0, 49561.0 * n4 / 161280.0};
        k.beta = {n / 2.0 - 2.0 * n2 / 3.0 + 37.0 * n3 / 96.0 - n4 / 360.0,
                  n2 / 48.0 + n3 / 15.0 - 437.0 * n4 / 1440.0,
                  17.0 * n3 / 480.0 - 37.0 * n4 / 840.0, 4397.0 * n4 / 161280.0};
        k.eccentricity = std::sqrt(kEccentricity2);
        return k;
    }();
    return s;
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// tan of the conformal latitude from tan of the geodetic latitude.
double conformalTangent(double tau) {
    const double e = series().eccentricity;
    const double sigma = std::sinh(e * std::atanh(e * tau / std::hypot(1.0, tau)));
    return tau * std::hypot(1.0, sigma) - sigma * std::hypot(1.0, tau);
}

// Projected (east, north) in metres of a latitude and a longitude difference, in radians.
std::pair<double, double> project(double phi, double lambda) {
    const KruegerSeries& k = series();
    const double tauPrime = conformalTangent(std::tan(phi));
    const double xiPrime = std::atan2(tauPrime, std::cos(lambda));
    const double etaPrime = std::asinh(std::sin(lambda) / std::hypot(tauPrime, std::cos(lambda)));
    double xi = xiPrime;
    double eta = etaPrime;
    for (int j = 1; j <= 4; ++j) {
        const double a = k.alpha[j - 1];
        xi += a * std::sin(2 * j * xiPrime) * std::cosh(2 * j * etaPrime);
        eta += a * std::cos(2 * j * xiPrime) * std::sinh(2 * j * etaPrime);
    }
    return {k.rectifyingRadius * eta, k.rectifyingRadius * xi};
}

}  // namespace

LocalGrid::LocalGrid(double referenceLatitude, double referenceLongitude)
    : lat0_(referenceLatitude), lon0_(referenceLongitude) {
    northing0_ = project(lat0_ * kRadiansPerDegree, 0.0).second;
}

LocalGrid::Offset LocalGrid::toMetres(double latitude, double longitude) const {
    const auto [east, north] =
        project(latitude * kRadiansPerDegree, (longitude - lon0_) * kRadiansPerDegree);
    return {east, north - northing0_};
}

LocalGrid::Position LocalGrid::toLatLon(double east, double north) const {
    const KruegerSeries& k = series();
    const double xi = (north + northing0_) / k.rectifyingRadius;
    const double eta = east / k.rectifyingRadius;
    double xiPrime = xi;
    double etaPrime = eta;
    for (int j = 1; j <= 4; ++j) {
        const double b = k.beta[j - 1];
        xiPrime -= b * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
        etaPrime -= b * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
    }
    const double tauPrime = std::sin(xiPrime) / std::hypot(std::sinh(etaPrime), std::cos(xiPrime));
    const double lambda = std::atan2(std::sinh(etaPrime), std::cos(xiPrime));
    // Newton's method for the geodetic tangent whose conformal tangent is tauPrime; it converges
    // in two or three steps, the bound only guards against a value that is not a number.
    double tau = tauPrime;
    const double oneMinusE2 = 1.0 - kEccentricity2;
    for (int step = 0; step < 8; ++step) {
        const double current = conformalTangent(tau);
        const double change = (tauPrime - current) * (1.0 + oneMinusE2 * tau * tau) /
                              (oneMinusE2 * std::hypot(1.0, current) * std::hypot(1.0, tau));
        tau += change;
        if (!(std::abs(change) > 1e-15 * std::max(1.0, std::abs(tau)))) break;
    }
    return {std::atan(tau) / kRadiansPerDegree, lon0_ + lambda / kRadiansPerDegree};
}

}  // namespace quillmark::geodesy
