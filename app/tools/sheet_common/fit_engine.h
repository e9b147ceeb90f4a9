#pragma once
// The control-point fit engine of the sheet tools: given matched source points (on a sheet's
// image) and target points (where they must land on the canvas plane), the least-squares affine,
// similarity (Helmert) or rigid transform, the residual of every pair, the RMSE, the largest error
// and the distortion of an affine fit. Pure functions, two passes over the points, no iteration.

#include <exception>
#include <optional>
#include <span>
#include <vector>

#include "shell/enums/sheet_tool_enums.h"
#include "tools/sheet_common/resc_affine.h"

namespace quillmark::sheets {

// Why a fit failed; carries no text (the calling screen words it).
class FitError : public std::exception {
  public:
    explicit FitError(RescAlignError kind) : kind_(kind) {}
    RescAlignError kind() const { return kind_; }
    const char* what() const noexcept override;

  private:
    RescAlignError kind_;
};

struct FitResult {
    RescAffine transform;
    // One per point pair, in input order: distances in the target plane.
    std::vector<double> residuals;
};

struct FitMetrics {
    double anisotropy = 0;  // σ₁/σ₂ − 1; positive infinity for a singular linear part
    double shearDeg = 0;    // how far the images of the two axes are from perpendicular
    bool mirrored = false;
};

// What a tool keeps with its matching or joint after a successful fit.
struct FitReport {
    RescAlignMode mode = RescAlignMode::similarity;
    std::vector<double> residuals;
    double rmse = 0;
    double maxError = 0;
    std::optional<double> nominalDeviation;
    std::optional<FitMetrics> metrics;  // affine fits only
};

// How many of a fit's coordinates are left over to check it: two per point pair less the fit's
// free parameters (rigid 3, similarity 4, affine 6). With none left over the fit passes through
// every point and its residuals are zero whatever the clicks: they measure nothing.
int fitRedundancy(RescAlignMode mode, std::size_t pairs);
// The smallest number of point pairs whose fit in `mode` can be checked at all.
int checkedFitPoints(RescAlignMode mode);

// The smallest number of point pairs of each mode: affine 3, similarity 2, rigid 2.
int minimumFitPoints(RescAlignMode mode);

// `nominalScale` is used by the rigid mode only.
FitResult fitControlPoints(RescAlignMode mode, std::span<const SheetPoint> source,
                           std::span<const SheetPoint> target, double nominalScale);
FitResult fitAffine(std::span<const SheetPoint> source, std::span<const SheetPoint> target);
FitResult fitSimilarity(std::span<const SheetPoint> source, std::span<const SheetPoint> target);
FitResult fitRigid(std::span<const SheetPoint> source, std::span<const SheetPoint> target,
                   double nominalScale);

// Throws FitError: mismatch (lengths differ), tooFew (below `minimum`), coincident (a coordinate
// that is infinite or not a number), in that order.
void checkFitPoints(std::span<const SheetPoint> source, std::span<const SheetPoint> target,
                    int minimum);

std::vector<double> fitResiduals(const RescAffine& transform, std::span<const SheetPoint> source,
                                 std::span<const SheetPoint> target);
// 0 without residuals.
double fitRmse(const FitResult& result);
double fitMaxError(const FitResult& result);
double fitRmse(std::span<const double> residuals);
double fitMaxError(std::span<const double> residuals);

// The distortion of the linear part (translation ignored).
FitMetrics decomposeAffine(const RescAffine& transform);

// The report of a successful fit: residuals, RMSE and largest error from the result; the nominal
// deviation scaleFactor ÷ nominal − 1 when the nominal scale is known (finite and above 0); the
// metrics for an affine fit.
FitReport makeFitReport(RescAlignMode mode, const FitResult& result,
                        std::optional<double> nominalScale);

}  // namespace quillmark::sheets
