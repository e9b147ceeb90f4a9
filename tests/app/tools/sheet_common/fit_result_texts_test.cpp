// The fit result's figures and words: grade bounds, pixel and feet figures, highlighted rows, the
// nominal-scale and distortion notes and the mode choice.
#include "tools/sheet_common/fit_result_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sheet_fixtures.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {
namespace {

const std::string kExact = "অত্যন্ত নিখুঁত";
const std::string kGood = "ভালো";
const std::string kFair = "মাঝারি — আরও পয়েন্ট দিয়ে চেষ্টা করুন";

std::string fixed2Text(double value) {
    return formatBengaliDigits(toStringAsFixed(value, 2));
}

TEST(FitGrade, BoundsAndShownWord) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, kExact},
        {2.999, kExact},
        {3, kGood},
        {9.99, kGood},
        {10, kFair},
        {250, kFair},
        {std::numeric_limits<double>::quiet_NaN(), kFair}};
    for (const auto& [rmse, word] : cases) {
        EXPECT_EQ(shownGradeWord(fitGradeWord(rmse)), word) << rmse;
        // The stored word carries its mark; the shown one does not.
        EXPECT_NE(fitGradeWord(rmse), word) << rmse;
    }
}

FitReport reportOf(std::vector<double> residuals, RescAlignMode mode = RescAlignMode::similarity) {
    FitReport r;
    r.mode = mode;
    r.residuals = std::move(residuals);
    r.rmse = fitRmse(std::span<const double>(r.residuals));
    r.maxError = fitMaxError(std::span<const double>(r.residuals));
    return r;
}

const std::string kNotChecked = "যাচাই হয়নি — আরও পয়েন্ট দিন";

// Two pairs fitted by a similarity (and three by an affine) pass through every point: the zero
// error measures nothing, so no figure and no grade are shown for it, and a note says how many
// points a check needs.
TEST(FitResultContent, AFitThroughEveryPointIsNotGraded) {
    const std::vector<SheetPoint> source = {{0, 0}, {100, 0}, {0, 80}};
    const std::vector<SheetPoint> target = {{10, 10}, {10, 210}, {-150, 10}};
    struct Case {
        RescAlignMode mode;
        std::size_t pairs;
        const char* note;
    };
    const Case cases[] = {{RescAlignMode::similarity, 2, "২টি পয়েন্টে Similarity"},
                          {RescAlignMode::affine, 3, "৩টি পয়েন্টে Affine"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const std::span<const SheetPoint> from(source.data(), c.pairs);
        const std::span<const SheetPoint> to(target.data(), c.pairs);
        const FitResult result = fitControlPoints(c.mode, from, to, 1.0);
        FitReport report = makeFitReport(c.mode, result, std::nullopt);
        const FitResultContent content = fitResultContent(report, 1.0, 0.5, c.mode);
        EXPECT_EQ(content.pointsUsed, formatBengaliDigits(std::int64_t(c.pairs)) + "টি");
        EXPECT_FALSE(content.measured);
        EXPECT_EQ(content.rmse, "মাপা যায়নি (বাড়তি পয়েন্ট নেই)");
        EXPECT_EQ(content.grade, kNotChecked);
        EXPECT_TRUE(content.residuals.empty());
        ASSERT_TRUE(content.checkNote);
        EXPECT_TRUE(content.checkNote->warning);
        EXPECT_EQ(content.checkNote->text.rfind(c.note, 0), 0u) << content.checkNote->text;
        EXPECT_NE(content.checkNote->text.find(c.mode == RescAlignMode::affine ? "৪টি" : "৩টি"),
                  std::string::npos);
    }
    // One more point gives the fit something to check: figures and the grade come back.
    const FitResultContent three =
        fitResultContent(reportOf({0.5, 0.2, 0.4}), 1.0, std::nullopt, RescAlignMode::similarity);
    EXPECT_TRUE(three.measured);
    EXPECT_EQ(three.grade, kExact);
    EXPECT_FALSE(three.checkNote);
    EXPECT_EQ(three.residuals.size(), 3u);
}

// Two points under Rigid leave a gap where their distances disagree; it is graded by its RMSE
// like any other fit, with no note of its own.
TEST(FitResultContent, TwoRigidPointsAreGradedByTheirRmse) {
    struct Case {
        double stretch;  // the target pair's distance against the source pair's
        std::string grade;
    };
    // 800 pixels apart: 0.61 % leaves about 2.4 pixels at each point, 2 % 8, 5 % 20.
    const Case cases[] = {{1.0061, kExact}, {1.02, kGood}, {1.05, kFair}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        const std::vector<SheetPoint> source = {{100, 100}, {900, 100}};
        const std::vector<SheetPoint> target = {{100, 100}, {100 + 800 * c.stretch, 100}};
        const FitResult result = fitRigid(source, target, 1.0);
        const FitReport report = makeFitReport(RescAlignMode::rigid, result, std::nullopt);
        const FitResultContent content =
            fitResultContent(report, 1.0, std::nullopt, RescAlignMode::rigid);
        EXPECT_TRUE(content.measured);
        EXPECT_EQ(content.grade, c.grade);
        EXPECT_FALSE(content.checkNote);
        EXPECT_EQ(content.rmse, fixed2Text(report.rmse) + " পিক্সেল");
        EXPECT_EQ(content.residuals.size(), 2u);
    }
}

TEST(FitResultContent, LargestRowHighlightedFromThreePoints) {
    const FitResultContent three = fitResultContent(reportOf({1, 4, 2}), std::nullopt, std::nullopt,
                                                    RescAlignMode::similarity);
    EXPECT_TRUE(three.affineEnabled);
    EXPECT_EQ(three.residuals[1].label, "পয়েন্ট ২");
    EXPECT_FALSE(three.residuals[0].highlighted);
    EXPECT_TRUE(three.residuals[1].highlighted);
    EXPECT_FALSE(three.residuals[2].highlighted);
    // Two rigid points leave their rows (a similarity through two points shows none).
    const FitResultContent two = fitResultContent(reportOf({1, 4}, RescAlignMode::rigid),
                                                  std::nullopt, std::nullopt, RescAlignMode::rigid);
    ASSERT_EQ(two.residuals.size(), 2u);
    EXPECT_FALSE(two.residuals[1].highlighted);
}

TEST(FitResultContent, PixelAndFeetFigures) {
    // A base map drawn at scale 2 halves the pixel figures of the same canvas residuals.
    const FitReport report = reportOf({3, 5, 1.25});
    const FitResultContent unscaled =
        fitResultContent(report, 1.0, std::nullopt, RescAlignMode::similarity);
    const FitResultContent halved = fitResultContent(report, 2.0, 0.5, RescAlignMode::similarity);
    EXPECT_EQ(unscaled.residuals[1].value, "৫.০০ px");
    EXPECT_EQ(halved.residuals[1].value, "২.৫০ px (২.৫ ফুট)");
    EXPECT_EQ(halved.residuals[2].value, "০.৬৩ px (০.৬৩ ফুট)");
    // RMSE of 3, 5, 1.25 is √(35.5625 / 3) ≈ 3.443 canvas units: 1.72 pixels at scale 2 and
    // 1.72 feet at half a foot per unit. The grade reads the pixel value.
    EXPECT_EQ(halved.rmse, "১.৭২ পিক্সেল (১.৭২ ফুট)");
    EXPECT_EQ(unscaled.grade, kGood);
    EXPECT_EQ(halved.grade, kExact);
    // Without a usable scale the figures are shown unchanged.
    EXPECT_EQ(
        fitResultContent(report, 0.0, std::nullopt, RescAlignMode::similarity).residuals[1].value,
        "৫.০০ px");
}

TEST(FitResultContent, ResidualThatIsNotANumberOrHuge) {
    const FitReport report =
        reportOf({std::numeric_limits<double>::quiet_NaN(), 2e21}, RescAlignMode::rigid);
    const FitResultContent c =
        fitResultContent(report, std::nullopt, std::nullopt, RescAlignMode::rigid);
    ASSERT_EQ(c.residuals.size(), 2u);
    EXPECT_EQ(c.residuals[0].value, "NaN px");
    EXPECT_EQ(c.residuals[1].value, "২e+২১ px");
}

struct NominalCase {
    double deviation;
    RescAlignMode selected;
    std::string figure;  // "৩.০০% ছোট" …
    bool warning;
};

TEST(FitResultContent, NominalScaleNote) {
    const std::vector<NominalCase> cases = {
        {-0.03, RescAlignMode::similarity, "৩.০০% ছোট", true},
        {0.01, RescAlignMode::similarity, "১.০০% বড়", false},
        {0.01, RescAlignMode::rigid, "১.০০% বড় (Rigid: স্কেল অপরিবর্তিত)", false},
        {0.0, RescAlignMode::similarity, "০.০০% বড়", false},
        {0.025, RescAlignMode::affine, "২.৫০% বড়", true}};
    for (const NominalCase& c : cases) {
        FitReport report = reportOf({0, 0});
        report.nominalDeviation = c.deviation;
        const FitResultContent content = fitResultContent(report, 1.0, std::nullopt, c.selected);
        ASSERT_TRUE(content.nominalNote);
        EXPECT_EQ(content.nominalNote->text,
                  std::string(rescalerFitWording().nominalPrefix) + c.figure + "।");
        EXPECT_EQ(content.nominalNote->warning, c.warning) << c.deviation;
        const FitResultContent joint =
            fitResultContent(report, 1.0, std::nullopt, c.selected, spliceJointWording());
        EXPECT_EQ(joint.nominalNote->text,
                  std::string(spliceJointWording().nominalPrefix) + c.figure + "।");
    }
}

TEST(FitResultContent, DistortionNoteOnlyWhenNoticeable) {
    FitReport report = reportOf({0.1, 0.2, 0.3}, RescAlignMode::affine);
    report.metrics = FitMetrics{0.0004, 0.04, false};
    EXPECT_FALSE(fitResultContent(report, 1.0, std::nullopt, RescAlignMode::affine).distortionNote);

    report.metrics = FitMetrics{0.0004, 0.04, true};
    const auto mirrored = fitResultContent(report, 1.0, std::nullopt, RescAlignMode::affine);
    ASSERT_TRUE(mirrored.distortionNote);
    EXPECT_TRUE(mirrored.distortionNote->warning);
    EXPECT_EQ(mirrored.distortionNote->text,
              "Affine বিকৃতি: অসম স্কেল ০.০৪%, shear ০.০৪°, উল্টো (mirror)" +
                  std::string(rescalerFitWording().distortionEnding));

    report.metrics = FitMetrics{std::numeric_limits<double>::infinity(), 0, false};
    const auto singular =
        fitResultContent(report, 1.0, std::nullopt, RescAlignMode::affine, spliceJointWording());
    ASSERT_TRUE(singular.distortionNote);
    EXPECT_EQ(singular.distortionNote->text,
              "Affine বিকৃতি: অসম স্কেল ০.০০%, shear ০.০০°" +
                  std::string(spliceJointWording().distortionEnding));
}

TEST(FitResultContent, ModeChoice) {
    const FitReport report = reportOf({1, 2, 3}, RescAlignMode::similarity);
    for (const RescAlignMode mode :
         {RescAlignMode::rigid, RescAlignMode::similarity, RescAlignMode::affine}) {
        const FitResultContent c = fitResultContent(report, 1.0, std::nullopt, mode);
        EXPECT_EQ(c.offersRefit, mode != RescAlignMode::similarity);
        EXPECT_EQ(c.modeExplanation, fitModeExplanation(mode));
    }
    EXPECT_EQ(fitModeExplanation(RescAlignMode::affine),
              "কাগজের অসম সংকোচন মেলায়, কিন্তু ম্যাপ বিকৃত হয় — শুধু প্রয়োজনে।");
    EXPECT_EQ(fitModeExplanation(RescAlignMode::affine, spliceJointWording()),
              "কাগজের অসম সংকোচন মেলায়, কিন্তু সিট বিকৃত হয় — শুধু প্রয়োজনে।");
}

TEST(FitResultContent, BasePixelScaleOfTheMatching) {
    SheetProject p = testing_fixtures::fullRescalerProject();  // base 1 at scale 0.75
    EXPECT_EQ(matchingBasePixelScale(p), std::optional<double>(0.75));
    p.maps[0].affine = RescAffine{2, 0, 0, 2, 0, 0};
    EXPECT_EQ(matchingBasePixelScale(p), std::optional<double>(2));
    p.matching.baseId = 42;
    EXPECT_FALSE(matchingBasePixelScale(p));
}

}  // namespace
}  // namespace quillmark::sheets
