#pragma once
// The figures and words of a fit's result dialog, worked out without a screen: the grade of the
// RMSE, the rows of point errors in base-map pixels (and feet when the map scale is known), the
// nominal-scale and distortion notes, the mode explanations and the buttons. The Rescaler's
// result dialog and Map Splice's joint result dialog differ only in a few words.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sheet_common/fit_engine.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// The grade word of an RMSE in base-map pixels, with its mark: below 3, below 10, otherwise (and
// for a value that is not a number).
std::string fitGradeWord(double rmsePixels);
// The word as the dialog shows it: the check mark, the warning sign and the emoji variation
// selector removed, the ends trimmed.
std::string shownGradeWord(std::string_view word);

// The words that differ between the two tools.
struct FitDialogWording {
    const char* nominalPrefix;
    const char* distortionEnding;
    const char* affineExplanation;
};
const FitDialogWording& rescalerFitWording();
const FitDialogWording& spliceJointWording();

struct FitNote {
    std::string text;
    bool warning = false;
};

struct FitResidualRow {
    std::string label;  // "পয়েন্ট ১"
    std::string value;  // "০.৫০ px (১.২ ফুট)"
    bool highlighted = false;
};

struct FitResultContent {
    std::string pointsUsed;  // "৩টি"
    std::string rmse;        // "১.২৩ পিক্সেল (০.৫ ফুট)"
    std::string grade;       // the shown grade word
    std::vector<FitResidualRow> residuals;
    // Whether the residuals measure anything: with no coordinate left over the fit passes
    // through every point, and the RMSE, the grade and the point rows are not shown as figures.
    bool measured = true;
    // Under a fit through every point: what a check of it needs.
    std::optional<FitNote> checkNote;
    std::optional<FitNote> nominalNote;
    std::optional<FitNote> distortionNote;
    bool affineEnabled = false;  // at least 3 residuals
    std::string modeExplanation;
    // "এই পদ্ধতিতে মেলান" is offered only while the selected mode differs from the report's.
    bool offersRefit = false;
};

// `pixelScale` turns canvas units into base-map pixels (the figures are divided by it; none, or
// a value that is not finite and positive, shows them unchanged); `feetPerUnit` adds the feet.
FitResultContent fitResultContent(const FitReport& report, std::optional<double> pixelScale,
                                  std::optional<double> feetPerUnit, RescAlignMode selectedMode,
                                  const FitDialogWording& wording = rescalerFitWording());

// The Rescaler's conversion to base-map pixels: the scale of the matching's base map (the
// affine's scale factor when it has one, else its stored scale); none when the map is gone.
std::optional<double> matchingBasePixelScale(const SheetProject& project);

// The explanation of a fit mode in the dialog.
std::string fitModeExplanation(RescAlignMode mode,
                               const FitDialogWording& wording = rescalerFitWording());

}  // namespace quillmark::sheets
