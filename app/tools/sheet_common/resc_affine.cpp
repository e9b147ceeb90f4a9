/*
 * Maps sheet points with x' = a·x + c·y + tx and y' = b·x + d·y + ty. Scale and inverse rest on
 * the determinant; one function builds a map from centre, angle and scale, and another recovers
 * those three from a map.
 */
#include "tools/sheet_common/resc_affine.h"

#include <cmath>
#include <numbers>

namespace quillmark::sheets {

SheetPoint RescAffine::apply(SheetPoint p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

double RescAffine::scaleFactor() const {
    const double det = determinant();
    if (det == 0) return 0;
    return std::sqrt(std::abs(det));
}

std::optional<RescAffine> RescAffine::inverse() const {
    const double det = determinant();
    // A determinant this small could overflow the divisions below, so such a map counts as having
    // no inverse.
    if (!std::isfinite(det) || std::abs(det) < 1e-300) return std::nullopt;
    return RescAffine{
        d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

std::array<double, 16> RescAffine::toMatrix4() const {
    // Listed column by column, which puts the translation in the last four values.
    return {a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
}

// The result lies above -180 and up to 180: 270 gives -90, -180 gives 180.
double normaliseDegrees(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    return r;
}

RescAffine sheetPlacementTransform(SheetPoint centre, double width, double height,
                                   double rotationDeg, double scale) {
    const double theta = rotationDeg * std::numbers::pi / 180.0;
    const double a = scale * std::cos(theta);
    const double b = scale * std::sin(theta);
    // The translation puts the image's middle on the centre: 200 × 100 at scale 2, unrotated,
    // centred on (500, 500), gives tx 300 and ty 400.
    return RescAffine{a,
                      b,
                      -b,
                      a,
                      centre.x - (a * width / 2 - b * height / 2),
                      centre.y - (b * width / 2 + a * height / 2)};
}

SimilarityParts nearestSimilarity(const RescAffine& t, SheetPoint imageCentre) {
    // Averaging cancels shear and mirroring; a pure mirror (a = 1, d = -1) ends with scale 0.
    const double meanCos = (t.a + t.d) / 2;
    const double meanSin = (t.b - t.c) / 2;
    SimilarityParts out;
    out.centre = t.apply(imageCentre);
    out.rotationDeg = normaliseDegrees(std::atan2(meanSin, meanCos) * 180.0 / std::numbers::pi);
    out.scale = std::sqrt(meanCos * meanCos + meanSin * meanSin);
    return out;
}

}  // namespace quillmark::sheets
