/*
 * Computes the least-squares transform that carries source control points onto their paired target
 * points, and measures how well it fits. Each fit runs the same path: the inputs are checked, both
 * point sets are reduced to their centroids, sums over the centred coordinates give the linear
 * part, and the translation then maps one centroid onto the other. Residuals are taken from the
 * finished transform and travel with it in the FitResult, from which makeFitReport derives the
 * error figures. Input that cannot be fitted ends in a thrown FitError. No state is kept between
 * calls.
 */
#include "tools/sheet_common/fit_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quillmark::sheets {

namespace {

double square(double v) {
    return v * v;
}

struct Centred {
    double xBar = 0, yBar = 0, uBar = 0, vBar = 0;
};

// Needs a non-empty source and at least as many targets; the fits ensure both by calling
// checkFitPoints first. With n = 0 the divisions would give NaN.
Centred centroids(std::span<const SheetPoint> source, std::span<const SheetPoint> target) {
    Centred c;
    const double n = static_cast<double>(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        c.xBar += source[i].x;
        c.yBar += source[i].y;
        c.uBar += target[i].x;
        c.vBar += target[i].y;
    }
    c.xBar /= n;
    c.yBar /= n;
    c.uBar /= n;
    c.vBar /= n;
    return c;
}

// The sums of the similarity and rigid fits over the centred points.
struct HelmertSums {
    // s is the squared spread of the source, a the dot-product sum and b the cross-product sum of
    // the pairs. a/s and b/s are the scaled cosine and sine of the best rotation.
    double s = 0, a = 0, b = 0;
};

HelmertSums helmertSums(std::span<const SheetPoint> source, std::span<const SheetPoint> target,
                        const Centred& c) {
    HelmertSums sums;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const double x = source[i].x - c.xBar;
        const double y = source[i].y - c.yBar;
        const double u = target[i].x - c.uBar;
        const double v = target[i].y - c.vBar;
        sums.s += x * x + y * y;
        sums.a += x * u + y * v;
        sums.b += x * v - y * u;
    }
    return sums;
}

// {a, b, −b, a} with the translation that carries the source centroid onto the target centroid.
FitResult conformalResult(double a, double b, const Centred& c, std::span<const SheetPoint> source,
                          std::span<const SheetPoint> target) {
    FitResult result;
    // The translation uses the same a and b as the linear part, so the source centroid lands on
    // the target centroid whether the scale was fitted or prescribed.
    result.transform = RescAffine{
        a, b, -b, a, c.uBar - (a * c.xBar - b * c.yBar), c.vBar - (b * c.xBar + a * c.yBar)};
    result.residuals = fitResiduals(result.transform, source, target);
    return result;
}

}  // namespace

const char* FitError::what() const noexcept {
    switch (kind_) {
        case RescAlignError::tooFew:
            return "too few control points";
        case RescAlignError::mismatch:
            return "source and target point counts differ";
        case RescAlignError::coincident:
            return "control points coincide";
        case RescAlignError::collinear:
            return "control points lie on one line";
    }
    // Reached only if kind_ holds a value outside the cases above.
    return "control-point fit failed";
}

int minimumFitPoints(RescAlignMode mode) {
    return mode == RescAlignMode::affine ? 3 : 2;
}

namespace {
int freeParameters(RescAlignMode mode) {
    switch (mode) {
        case RescAlignMode::rigid:
            return 3;
        case RescAlignMode::similarity:
            return 4;
        case RescAlignMode::affine:
            return 6;
    }
    return 4;
}
}  // namespace

int fitRedundancy(RescAlignMode mode, std::size_t pairs) {
    // Each pair gives two equations, so three pairs leave an affine fit 6 − 6 = 0 spare. The cap
    // on pairs keeps the doubled count within int.
    return static_cast<int>(std::min<std::size_t>(pairs, 1'000'000) * 2) - freeParameters(mode);
}

// The smallest number of pairs with positive redundancy, so that residuals can reveal a bad point:
// 2 for rigid, 3 for similarity, 4 for affine.
int checkedFitPoints(RescAlignMode mode) {
    return freeParameters(mode) / 2 + 1;
}

FitResult fitControlPoints(RescAlignMode mode, std::span<const SheetPoint> source,
                           std::span<const SheetPoint> target, double nominalScale) {
    switch (mode) {
        case RescAlignMode::affine:
            return fitAffine(source, target);
        case RescAlignMode::similarity:
            return fitSimilarity(source, target);
        case RescAlignMode::rigid:
            return fitRigid(source, target, nominalScale);
    }
    return fitSimilarity(source, target);
}

// The size comparison comes first because the fits index target by source's positions.
void checkFitPoints(std::span<const SheetPoint> source, std::span<const SheetPoint> target,
                    int minimum) {
    if (source.size() != target.size()) throw FitError(RescAlignError::mismatch);
    // Clamping at 0 keeps a negative minimum from turning into a huge unsigned value.
    if (source.size() < static_cast<std::size_t>(std::max(minimum, 0))) {
        throw FitError(RescAlignError::tooFew);
    }
    const auto finite = [](const SheetPoint& p) {
        return std::isfinite(p.x) && std::isfinite(p.y);
    };
    if (!std::all_of(source.begin(), source.end(), finite) ||
        !std::all_of(target.begin(), target.end(), finite)) {
        // NaN or infinite coordinates are reported under the same error as coinciding points.
        throw FitError(RescAlignError::coincident);
    }
}

// Solves the normal equations of the centred points; both output axes share one 2 × 2 matrix and
// hence one determinant.
FitResult fitAffine(std::span<const SheetPoint> source, std::span<const SheetPoint> target) {
    checkFitPoints(source, target, 3);
    const Centred c = centroids(source, target);
    double sxx = 0, syy = 0, sxy = 0, sux = 0, suy = 0, svx = 0, svy = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const double x = source[i].x - c.xBar;
        const double y = source[i].y - c.yBar;
        const double u = target[i].x - c.uBar;
        const double v = target[i].y - c.vBar;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        sux += u * x;
        suy += u * y;
        svx += v * x;
        svy += v * y;
    }
    const double t = (sxx + syy) * (sxx + syy);
    if (!(t > 0)) throw FitError(RescAlignError::collinear);
    const double det = sxx * syy - sxy * sxy;
    // Dividing by the squared total spread makes the test independent of units. Points (0,0),
    // (1,1), (2,2) give sxx = syy = sxy = 2, so det = 0 against t = 16 and the fit is refused. The
    // negated comparison also rejects NaN.
    if (!(det > 1e-12 * t)) throw FitError(RescAlignError::collinear);

    FitResult result;
    RescAffine& m = result.transform;
    m.a = (sux * syy - suy * sxy) / det;
    m.c = (suy * sxx - sux * sxy) / det;
    m.b = (svx * syy - svy * sxy) / det;
    m.d = (svy * sxx - svx * sxy) / det;
    m.tx = c.uBar - (m.a * c.xBar + m.c * c.yBar);
    m.ty = c.vBar - (m.b * c.xBar + m.d * c.yBar);
    result.residuals = fitResiduals(m, source, target);
    return result;
}

FitResult fitSimilarity(std::span<const SheetPoint> source, std::span<const SheetPoint> target) {
    checkFitPoints(source, target, 2);
    const Centred c = centroids(source, target);
    const HelmertSums sums = helmertSums(source, target, c);
    // s is in squared source units; two points a distance d apart give s = d²/2.
    if (!(sums.s >= 1e-6)) throw FitError(RescAlignError::coincident);
    return conformalResult(sums.a / sums.s, sums.b / sums.s, c, source, target);
}

// Only the rotation and translation are fitted, while the scale stays at nominalScale. Mapping
// (0,0), (10,0) to (0,0), (0,20) gives a = 0, b = 100, thus 90°; at scale 1 both residuals are 5,
// where the similarity fit would choose scale 2 and leave none.
FitResult fitRigid(std::span<const SheetPoint> source, std::span<const SheetPoint> target,
                   double nominalScale) {
    checkFitPoints(source, target, 2);
    if (!std::isfinite(nominalScale) || !(nominalScale > 0)) {
        throw FitError(RescAlignError::coincident);
    }
    const Centred c = centroids(source, target);
    const HelmertSums sums = helmertSums(source, target, c);
    if (!(sums.s >= 1e-6)) throw FitError(RescAlignError::coincident);
    const double theta = std::atan2(sums.b, sums.a);
    return conformalResult(nominalScale * std::cos(theta), nominalScale * std::sin(theta), c,
                           source, target);
}

// Distances are in target units and in pair order, so an index identifies its control point.
std::vector<double> fitResiduals(const RescAffine& transform, std::span<const SheetPoint> source,
                                 std::span<const SheetPoint> target) {
    std::vector<double> out;
    const std::size_t n = std::min(source.size(), target.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const SheetPoint p = transform.apply(source[i]);
        const double dx = p.x - target[i].x;
        const double dy = p.y - target[i].y;
        out.push_back(std::sqrt(dx * dx + dy * dy));
    }
    return out;
}

double fitRmse(std::span<const double> residuals) {
    if (residuals.empty()) return 0;
    double sum = 0;
    for (const double r : residuals) sum += r * r;
    return std::sqrt(sum / static_cast<double>(residuals.size()));
}

double fitMaxError(std::span<const double> residuals) {
    double largest = 0;
    for (const double r : residuals) {
        if (r > largest) largest = r;
    }
    return largest;
}

double fitRmse(const FitResult& result) {
    return fitRmse(std::span(result.residuals));
}
double fitMaxError(const FitResult& result) {
    return fitMaxError(std::span(result.residuals));
}

FitMetrics decomposeAffine(const RescAffine& m) {
    // q and p yield the singular values, the largest and smallest stretch, without an iterative
    // decomposition. For a = 2, d = 1, b = c = 0 they are 1.5 and 0.5, giving stretches 2 and 1
    // and an anisotropy of 1.
    const double q = std::sqrt(square((m.a + m.d) / 2) + square((m.b - m.c) / 2));
    const double p = std::sqrt(square((m.a - m.d) / 2) + square((m.b + m.c) / 2));
    const double sigma1 = q + p;
    const double sigma2 = std::abs(q - p);
    FitMetrics out;
    out.anisotropy = sigma2 > 0 ? sigma1 / sigma2 - 1 : std::numeric_limits<double>::infinity();
    const double t = std::sqrt(m.a * m.a + m.b * m.b);
    const double u = std::sqrt(m.c * m.c + m.d * m.d);
    double cosPhi = 0;
    // Rounding can push the quotient just past ±1, where acos would return NaN. A zero-length axis
    // keeps cosPhi at 0 and so reports no shear.
    if (t != 0 && u != 0) cosPhi = std::clamp((m.a * m.c + m.b * m.d) / (t * u), -1.0, 1.0);
    out.shearDeg = std::abs(90 - std::acos(cosPhi) * 180 / std::numbers::pi);
    out.mirrored = m.determinant() < 0;
    return out;
}

FitReport makeFitReport(RescAlignMode mode, const FitResult& result,
                        std::optional<double> nominalScale) {
    FitReport report;
    report.mode = mode;
    report.residuals = result.residuals;
    report.rmse = fitRmse(result);
    report.maxError = fitMaxError(result);
    // Without a usable nominal scale the deviation keeps its default. A factor of 2.04 against 2
    // gives 0.02.
    if (nominalScale && std::isfinite(*nominalScale) && *nominalScale > 0) {
        report.nominalDeviation = result.transform.scaleFactor() / *nominalScale - 1;
    }
    // The other modes yield {a, b, −b, a}, which has equal stretch, right angles and no mirroring,
    // so the decomposition would tell nothing.
    if (mode == RescAlignMode::affine) report.metrics = decomposeAffine(result.transform);
    return report;
}

}  // namespace quillmark::sheets
