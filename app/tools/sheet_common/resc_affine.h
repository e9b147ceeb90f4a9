#pragma once
// The 2 x 3 transform that carries a sheet's image pixels onto the common canvas plane of the
// sheet tools, with the small angle and placement helpers built on it.

#include <array>
#include <optional>
#include <vector>

namespace quillmark::sheets {

// A point of an image or of the canvas plane.
struct SheetPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const SheetPoint&, const SheetPoint&) = default;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty: (a, b) is the image of the x unit vector and (c, d)
// that of the y unit vector.
struct RescAffine {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    SheetPoint apply(SheetPoint p) const;
    double determinant() const { return a * d - b * c; }
    // √|a·d − b·c|; exactly 0 for a zero determinant.
    double scaleFactor() const;
    // None when the determinant is not finite or its magnitude is below 1e-300.
    std::optional<RescAffine> inverse() const;
    // The canvas matrix, 4 × 4 column-major: (a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1).
    std::array<double, 16> toMatrix4() const;

    friend bool operator==(const RescAffine&, const RescAffine&) = default;
};

// {left, top, right, bottom}.
struct SheetRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    friend bool operator==(const SheetRect&, const SheetRect&) = default;
};

using SheetPolygon = std::vector<SheetPoint>;

// Degrees brought into (−180, 180]; 0 for a value that is infinite or not a number.
double normaliseDegrees(double degrees);

// Rotates and scales an image of size (w, h) about its centre by θ degrees and s, and puts the
// image centre at `centre`.
RescAffine sheetPlacementTransform(SheetPoint centre, double width, double height,
                                   double rotationDeg, double scale);

// The similarity nearest to a transform, as a map's centre (the transform applied to the image
// point `imageCentre`), rotation in degrees and scale.
struct SimilarityParts {
    SheetPoint centre;
    double rotationDeg = 0;
    double scale = 1;
};
SimilarityParts nearestSimilarity(const RescAffine& transform, SheetPoint imageCentre);

}  // namespace quillmark::sheets
