// The control-point fit engine on exact synthetic control points and on degenerate input.
#include "tools/sheet_common/fit_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace quillmark::sheets {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Keeps the order of the points, so pair i of source and target belongs together and residual i
// speaks of it.
std::vector<SheetPoint> mapped(const RescAffine& m, const std::vector<SheetPoint>& points) {
    std::vector<SheetPoint> out;
    for (const SheetPoint& p : points) out.push_back(m.apply(p));
    return out;
}

// A spread of non-collinear points, as a user would click them on a scanned sheet.
const std::vector<SheetPoint> kSource = {{12, 40}, {830, 55}, {790, 1210}, {30, 1150}, {410, 620}};

// The offsets get a tolerance a thousand times wider, since sheet coordinates run to about 1000
// and a small error in a coefficient is multiplied by them. With 1e-9 for the coefficients, tx and
// ty may be off by 1e-6.
void expectTransform(const RescAffine& got, const RescAffine& want, double tolerance) {
    EXPECT_NEAR(got.a, want.a, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.c, want.c, tolerance);
    EXPECT_NEAR(got.d, want.d, tolerance);
    EXPECT_NEAR(got.tx, want.tx, tolerance * 1000);
    EXPECT_NEAR(got.ty, want.ty, tolerance * 1000);
}

// Builds x' = a·x − b·y + tx and y' = b·x + a·y + ty, so a positive angle turns the x axis towards
// the y axis. Scale 2 at 90 degrees gives a = 0 and b = 2, and carries (1, 0) to (0, 2) before the
// offset.
RescAffine similarity(double scale, double degrees, double tx, double ty) {
    const double t = degrees * std::numbers::pi / 180;
    const double a = scale * std::cos(t);
    const double b = scale * std::sin(t);
    return {a, b, -b, a, tx, ty};
}

struct RecoverCase {
    const char* name;
    RescAlignMode mode;
    RescAffine truth;
    // Must equal the scale inside truth for a rigid case, because that fit takes its scale from
    // here and cannot find another.
    double nominal;  // rigid only
};

class FitRecovers : public testing::TestWithParam<RecoverCase> {};

// The targets come from the known transform itself, so whatever residual is left is rounding. The
// size is asserted before the loop, as an empty residual list would pass the loop without a single
// check.
TEST_P(FitRecovers, ExactPointsGiveTheTransformWithZeroResiduals) {
    const RecoverCase& c = GetParam();
    const std::vector<SheetPoint> target = mapped(c.truth, kSource);
    const FitResult result = fitControlPoints(c.mode, kSource, target, c.nominal);
    expectTransform(result.transform, c.truth, 1e-9);
    ASSERT_EQ(result.residuals.size(), kSource.size());
    for (const double r : result.residuals) EXPECT_NEAR(r, 0, 1e-6);
    EXPECT_NEAR(fitRmse(result), 0, 1e-6);
    EXPECT_NEAR(fitMaxError(result), 0, 1e-6);
}

// Each truth lies within what its mode can express. The general affine has b = 0.03 and c = -0.05,
// which no similarity could match, and the mirrored one has determinant 0.5·(-0.6) − 0.1·0.2 =
// -0.32. The half turn makes the cosine negative and puts the angle at the edge of its range. The
// rigid case passes 1.6 both as its true scale and as its nominal one.
INSTANTIATE_TEST_SUITE_P(
    Modes, FitRecovers,
    testing::Values(
        RecoverCase{"affineGeneral", RescAlignMode::affine, {1.02, 0.03, -0.05, 0.97, 140, -75}, 1},
        RecoverCase{"affineMirrored", RescAlignMode::affine, {0.5, 0.1, 0.2, -0.6, -3, 9}, 1},
        RecoverCase{"similarity", RescAlignMode::similarity, similarity(0.37, 23.5, 500, -220), 1},
        RecoverCase{"similarityHalfTurn", RescAlignMode::similarity, similarity(2.5, 180, -10, 10),
                    1},
        RecoverCase{"rigid", RescAlignMode::rigid, similarity(1.6, -47, 33, 12), 1.6}),
    [](const auto& info) { return std::string(info.param.name); });

// Every target is its source moved by (5, -3), a transform that all three modes can express, so
// they must agree on it.
TEST(FitEngine, PureTranslationInEveryMode) {
    const std::vector<SheetPoint> source = {{0, 0}, {10, 0}, {0, 10}};
    const std::vector<SheetPoint> target = {{5, -3}, {15, -3}, {5, 7}};
    for (const RescAlignMode mode :
         {RescAlignMode::affine, RescAlignMode::similarity, RescAlignMode::rigid}) {
        SCOPED_TRACE(enumName(mode));
        const FitResult r = fitControlPoints(mode, source, target, 1.0);
        expectTransform(r.transform, {1, 0, 0, 1, 5, -3}, 1e-12);
        EXPECT_NEAR(fitRmse(r), 0, 1e-12);
        EXPECT_NEAR(fitMaxError(r), 0, 1e-12);
    }
    // A fixed scale of 2 cannot reach points placed at scale 1.
    const FitResult doubled = fitRigid(source, target, 2.0);
    // A least-squares fit lines up the centroids, so doubling leaves each point off by its own
    // distance from the source centroid (10/3, 10/3): about 4.71, 7.45 and 7.45. Both the RMSE,
    // about 6.67, and the largest error are therefore well above 1.
    EXPECT_NEAR(doubled.transform.a, 2, 1e-12);
    EXPECT_NEAR(doubled.transform.d, 2, 1e-12);
    EXPECT_GT(fitMaxError(doubled), 1);
    EXPECT_GT(fitRmse(doubled), 1);
}

// At a quarter turn the cosine terms a and d are zero, so a fit that divided by them would break.
// The points (1, 0), (0, 1) and (3, 4) go to (7, 3), (5, 1) and (-1, 7).
TEST(FitEngine, SimilarityOfQuarterTurnDoubled) {
    const std::vector<SheetPoint> source = {{1, 0}, {0, 1}, {3, 4}};
    const RescAffine truth{0, 2, -2, 0, 7, 1};
    const FitResult r = fitSimilarity(source, mapped(truth, source));
    expectTransform(r.transform, truth, 1e-12);
}

TEST(FitEngine, LeastSquaresResidualsOfNoisyPoints) {
    // One target point moved by 4 units: the residuals are the distances of the fitted points
    // from their targets, and the RMSE and largest error follow from them.
    std::vector<SheetPoint> target = mapped(similarity(1, 0, 0, 0), kSource);
    // Only this pair disagrees with the identity. The other four hold the fit back from following
    // it, so its residual stays larger than that of the first point, as the last check expects.
    target[2].x += 4;
    const FitResult r = fitSimilarity(kSource, target);
    double sum = 0;
    double largest = 0;
    for (std::size_t i = 0; i < kSource.size(); ++i) {
        const SheetPoint p = r.transform.apply(kSource[i]);
        const double dist = std::hypot(p.x - target[i].x, p.y - target[i].y);
        EXPECT_NEAR(r.residuals[i], dist, 1e-12);
        sum += dist * dist;
        largest = std::max(largest, dist);
    }
    // The 5 is the number of points in kSource and must change with it. The mean is taken over the
    // pairs, with nothing subtracted for the fitted parameters.
    EXPECT_NEAR(fitRmse(r), std::sqrt(sum / 5), 1e-12);
    EXPECT_DOUBLE_EQ(fitMaxError(r), largest);
    EXPECT_GT(r.residuals[2], r.residuals[0]);
}

// The expected kind matters as much as the failure, because the cases also pin down which check
// comes first when several would fail.
struct FailureCase {
    const char* name;
    RescAlignMode mode;
    std::vector<SheetPoint> source;
    std::vector<SheetPoint> target;
    double nominal;
    RescAlignError expected;
};

class FitFails : public testing::TestWithParam<FailureCase> {};

TEST_P(FitFails, WithTheKindOfTheFirstFailedCheck) {
    const FailureCase& c = GetParam();
    try {
        (void)fitControlPoints(c.mode, c.source, c.target, c.nominal);
        // Reached only if nothing was thrown. An exception of another type is not caught below, so
        // it fails the test as well.
        FAIL() << "no FitError";
    } catch (const FitError& error) {
        EXPECT_EQ(error.kind(), c.expected);
    }
}

// Enough for a similarity or a rigid fit, too few for an affine one. The lists after it have
// enough points for every mode but are degenerate: kLine lies on y = x and kSame repeats one
// point.
const std::vector<SheetPoint> kTwo = {{0, 0}, {10, 0}};
const std::vector<SheetPoint> kThree = {{0, 0}, {10, 0}, {0, 10}};
const std::vector<SheetPoint> kLine = {{0, 0}, {1, 1}, {2, 2}, {5, 5}};
const std::vector<SheetPoint> kSame = {{3, 3}, {3, 3}, {3, 3}};

// Together the cases fix the order of the checks: unequal lengths first, even with an empty
// source, then too few pairs, then the rigid scale. Coordinates that are not finite report
// coincident in the affine mode too. Three equal source points are collinear to an affine fit but
// coincident to the others. The NaN scale has its own case because NaN fails every comparison, so
// a test for zero or less would let it through.
INSTANTIATE_TEST_SUITE_P(
    Degenerate, FitFails,
    testing::Values(FailureCase{"affineTwoPairs", RescAlignMode::affine, kTwo, kTwo, 1,
                                RescAlignError::tooFew},
                    FailureCase{"similarityOnePair",
                                RescAlignMode::similarity,
                                {{1, 1}},
                                {{1, 1}},
                                1,
                                RescAlignError::tooFew},
                    FailureCase{"mismatchBeforeCount", RescAlignMode::similarity, kThree, kTwo, 1,
                                RescAlignError::mismatch},
                    FailureCase{"mismatchEvenWhenEmpty",
                                RescAlignMode::affine,
                                {},
                                {{0, 0}},
                                1,
                                RescAlignError::mismatch},
                    FailureCase{"nanCoordinate",
                                RescAlignMode::similarity,
                                {{kNaN, 0}, {1, 1}},
                                kTwo,
                                1,
                                RescAlignError::coincident},
                    FailureCase{"infiniteTarget",
                                RescAlignMode::affine,
                                kThree,
                                {{0, 0}, {kInf, 0}, {0, 1}},
                                1,
                                RescAlignError::coincident},
                    FailureCase{"affineCollinear", RescAlignMode::affine, kLine, kLine, 1,
                                RescAlignError::collinear},
                    FailureCase{"affineCoincident", RescAlignMode::affine, kSame, kThree, 1,
                                RescAlignError::collinear},
                    FailureCase{"similarityCoincident", RescAlignMode::similarity, kSame, kThree, 1,
                                RescAlignError::coincident},
                    FailureCase{"rigidCoincident", RescAlignMode::rigid, kSame, kThree, 1,
                                RescAlignError::coincident},
                    FailureCase{"rigidZeroScale", RescAlignMode::rigid, kTwo, kTwo, 0,
                                RescAlignError::coincident},
                    FailureCase{"rigidNegativeScale", RescAlignMode::rigid, kTwo, kTwo, -1,
                                RescAlignError::coincident},
                    FailureCase{"rigidInfiniteScale", RescAlignMode::rigid, kTwo, kTwo, kInf,
                                RescAlignError::coincident},
                    FailureCase{"rigidNaNScale", RescAlignMode::rigid, kTwo, kTwo, kNaN,
                                RescAlignError::coincident},
                    // The list checks come before the scale check.
                    FailureCase{"rigidScaleAfterCount",
                                RescAlignMode::rigid,
                                {{0, 0}},
                                {{0, 0}},
                                0,
                                RescAlignError::tooFew},
                    FailureCase{"rigidScaleAfterMismatch", RescAlignMode::rigid, kThree, kTwo, kNaN,
                                RescAlignError::mismatch}),
    [](const auto& info) { return std::string(info.param.name); });

// The pair (0, 0), (10, 0) goes to (1, 1), (1, 11): a quarter turn with the length of 10 kept, so
// a rigid fit at scale 1 can meet it exactly.
TEST(FitEngine, TwoPairsSufficeForSimilarityAndRigid) {
    const std::vector<SheetPoint> target = {{1, 1}, {1, 11}};
    EXPECT_NO_THROW((void)fitSimilarity(kTwo, target));
    EXPECT_NO_THROW((void)fitRigid(kTwo, target, 1.0));
}

TEST(FitEngine, NearlyCollinearAffineNeverGivesNonFiniteNumbers) {
    // Points within a hair of one line: either a clean refusal or finite numbers, never NaN.
    const std::vector<SheetPoint> source = {{0, 0}, {1000, 1000}, {2000, 2000.0000000001}};
    // The third point is only 1e-10 off the line in y, while its coordinates are 2000, so rounding
    // decides whether the fit sees a usable spread. Both outcomes are accepted; what must not
    // happen is a division by almost nothing that slips through as an infinity or NaN.
    try {
        const FitResult r = fitAffine(source, source);
        for (const double v : {r.transform.a, r.transform.b, r.transform.c, r.transform.d}) {
            EXPECT_TRUE(std::isfinite(v));
        }
    } catch (const FitError& error) {
        EXPECT_EQ(error.kind(), RescAlignError::collinear);
    }
}

// A plain mean over no values would be 0/0, which is NaN, so the empty list needs its own answer.
TEST(FitEngine, ResidualStatisticsOfNoResidualsAreZero) {
    EXPECT_EQ(fitRmse(FitResult{}), 0);
    EXPECT_EQ(fitMaxError(FitResult{}), 0);
}

struct DecomposeCase {
    const char* name;
    RescAffine m;
    // The larger singular value divided by the smaller, minus 1, so even scaling gives 0.
    double anisotropy;
    double shear;
    bool mirrored;
};

class Decompose : public testing::TestWithParam<DecomposeCase> {};

TEST_P(Decompose, MeasuresTheDistortion) {
    const DecomposeCase& c = GetParam();
    const FitMetrics metrics = decomposeAffine(c.m);
    // Infinity minus infinity is NaN, so an infinite result is checked by kind and sign and not by
    // its difference.
    if (std::isinf(c.anisotropy)) {
        EXPECT_TRUE(std::isinf(metrics.anisotropy) && metrics.anisotropy > 0);
    } else {
        EXPECT_NEAR(metrics.anisotropy, c.anisotropy, 1e-12);
    }
    EXPECT_NEAR(metrics.shearDeg, c.shear, 1e-9);
    EXPECT_EQ(metrics.mirrored, c.mirrored);
}

// The identity carries an offset of 9 to show that translation does not count as distortion. The
// zero column has a smallest singular value of 0, hence the infinite ratio, and no direction from
// which to measure a shear, which is reported as 0. The shear matrix has singular values of about
// 1.618 and 0.618, a ratio of 2.618 and so an anisotropy of 1.618.
INSTANTIATE_TEST_SUITE_P(
    Transforms, Decompose,
    testing::Values(
        DecomposeCase{"identity", {1, 0, 0, 1, 9, 9}, 0, 0, false},
        DecomposeCase{"reflection", {1, 0, 0, -1, 0, 0}, 0, 0, true},
        DecomposeCase{"zeroColumn", {1, 0, 0, 0, 0, 0}, kInf, 0, false},
        // x stretched by 2: singular values 2 and 1.
        DecomposeCase{"stretch", {2, 0, 0, 1, 0, 0}, 1, 0, false},
        // y axis leaning 45° towards x.
        DecomposeCase{
            "shear", {1, 0, 1, 1, 0, 0}, 1.6180339887498949 / 0.6180339887498949 - 1, 45, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A fitted scale of 1.1 against a nominal 1.0 deviates by 0.1. Without a nominal scale there is no
// deviation to report, and a similarity carries no metrics, since it can neither shear nor stretch
// unevenly.
TEST(FitEngine, ReportOfAnAffineFitCarriesMetricsAndNominalDeviation) {
    const RescAffine truth{1.1, 0, 0, 1.1, 3, 4};
    const FitResult result = fitAffine(kSource, mapped(truth, kSource));
    const FitReport report = makeFitReport(RescAlignMode::affine, result, 1.0);
    ASSERT_TRUE(report.nominalDeviation);
    EXPECT_NEAR(*report.nominalDeviation, 0.1, 1e-9);
    ASSERT_TRUE(report.metrics);
    EXPECT_FALSE(report.metrics->mirrored);
    const FitReport similar = makeFitReport(
        RescAlignMode::similarity, fitSimilarity(kSource, mapped(truth, kSource)), std::nullopt);
    EXPECT_FALSE(similar.metrics);
    EXPECT_FALSE(similar.nominalDeviation);
}

// The determinant of m is 2·3 − 1·(-1) = 7, and the scale factor is its square root. The point (3,
// -4) goes to (15, -2) and the inverse must bring it back.
TEST(RescAffineOps, InverseScaleFactorAndPlacement) {
    const RescAffine m{2, 1, -1, 3, 5, 7};
    const auto inv = m.inverse();
    ASSERT_TRUE(inv);
    const SheetPoint back = inv->apply(m.apply({3, -4}));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, -4, 1e-12);
    EXPECT_DOUBLE_EQ(m.scaleFactor(), std::sqrt(7.0));
    EXPECT_FALSE((RescAffine{1, 2, 2, 4, 0, 0}.inverse()));
    EXPECT_EQ((RescAffine{1, 2, 2, 4, 0, 0}.scaleFactor()), 0);
    // The determinant here is 1e-320, which is not zero but lies below the normal range of a
    // double, and its reciprocal overflows. A test for exactly zero would not refuse it.
    EXPECT_FALSE((RescAffine{1e-160, 0, 0, 1e-160, 0, 0}.inverse()));

    // The placement puts the image centre at the given centre.
    const RescAffine place = sheetPlacementTransform({100, 50}, 40, 20, 30, 2);
    const SheetPoint c = place.apply({20, 10});
    EXPECT_NEAR(c.x, 100, 1e-12);
    EXPECT_NEAR(c.y, 50, 1e-12);
    // The placement is already a similarity, so the nearest one must give back the same 30 degrees
    // and scale 2 that built it.
    const SimilarityParts parts = nearestSimilarity(place, {20, 10});
    EXPECT_NEAR(parts.rotationDeg, 30, 1e-12);
    EXPECT_NEAR(parts.scale, 2, 1e-12);
}

// The six values are different primes, so any two that change places show up. The offsets stand at
// indexes 12 and 13. The point (-4, 9) goes to x = -8 + 45 + 11 = 48 and y = -12 + 63 + 13 = 64
// both ways.
TEST(RescAffineOps, CanvasMatrixIsColumnMajor) {
    const RescAffine t{2, 3, 5, 7, 11, 13};
    const std::array<double, 16> m = t.toMatrix4();
    const std::array<double, 16> expected = {2, 3, 0, 0, 5, 7, 0, 0, 0, 0, 1, 0, 11, 13, 0, 1};
    EXPECT_EQ(m, expected);
    // The matrix carries a point (x, y, 0, 1) where apply carries (x, y).
    const SheetPoint p = t.apply({-4, 9});
    EXPECT_DOUBLE_EQ(m[0] * -4 + m[4] * 9 + m[12], p.x);
    EXPECT_DOUBLE_EQ(m[1] * -4 + m[5] * 9 + m[13], p.y);
}

// The result lies above -180 and up to and including 180, so -180 becomes 180 and 540 does too,
// while 270 becomes -90 and 725 becomes 5. Input that is not finite gives 0 and not NaN.
TEST(RescAffineOps, NormaliseDegrees) {
    const std::vector<std::pair<double, double>> cases = {{270, -90}, {-180, 180}, {180, 180},
                                                          {540, 180}, {-190, 170}, {725, 5},
                                                          {0, 0},     {kNaN, 0},   {kInf, 0},
                                                          {-kInf, 0}};
    for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(normaliseDegrees(in), out) << in;
}

}  // namespace
}  // namespace quillmark::sheets
