/*
 * Turns a fit report into the finished strings and flags of the result dialog. fitResultContent()
 * does the work: it converts canvas distances to pixels, decides whether the residuals measure
 * anything, and fills the figures, rows and notes accordingly. The grade is first chosen with its
 * mark and then stripped of it for display. Words that differ between the tools come in through a
 * FitDialogWording; the rest comes from the constants here. Nothing in the file changes at run
 * time, so the caller can ask again for each selected mode.
 */
#include "tools/sheet_common/fit_result_texts.h"

#include <cmath>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::sheets {

namespace {

constexpr const char* kGradeExact = "অত্যন্ত নিখুঁত ✅";
constexpr const char* kGradeGood = "ভালো ✅";
constexpr const char* kGradeFair =
    "মাঝারি — আরও পয়েন্ট দিয়ে চেষ্টা করুন "
    "⚠️";

constexpr const char* kCountSuffix = "টি";
constexpr const char* kPixelsSuffix = " পিক্সেল";
constexpr const char* kPxSuffix = " px";
constexpr const char* kFeetSuffix = " ফুট)";
constexpr const char* kPointLabel = "পয়েন্ট ";
constexpr const char* kLarger = "বড়";
constexpr const char* kSmaller = "ছোট";
constexpr const char* kRigidKeepsScale = " (Rigid: স্কেল অপরিবর্তিত)";
constexpr const char* kFullStop = "।";
constexpr const char* kDistortionStart = "Affine বিকৃতি: অসম স্কেল ";
constexpr const char* kDistortionShear = "%, shear ";
constexpr const char* kDistortionMirror = ", উল্টো (mirror)";

constexpr const char* kNotMeasured = "মাপা যায়নি (বাড়তি পয়েন্ট নেই)";
constexpr const char* kNotChecked = "যাচাই হয়নি — আরও পয়েন্ট দিন";
constexpr const char* kExactThrough = "টি পয়েন্টে ";
constexpr const char* kExactThroughRest =
    " মেলানো ঠিক ওই পয়েন্টগুলো দিয়েই যায়, তাই ত্রুটি ০ দেখায় — এটি নিখুঁততার প্রমাণ নয়। মেলানো যাচাই "
    "করতে অন্তত ";
constexpr const char* kPointsEnd = "টি পয়েন্ট দিন।";

constexpr const char* kRigidExplanation =
    "শুধু ঘোরানো ও সরানো — নিজস্ব স্কেল অপরিবর্তিত; পয়েন্টে ফাঁক থাকতে পারে।";
constexpr const char* kSimilarityExplanation =
    "ওয়েবের মতো পয়েন্ট মেলানো — ঘোরানো, সরানো ও সমান অনুপাতে স্কেল সমন্বয় (প্রস্তাবিত)।";

// The three texts are matched to the fields by position: nominal prefix, distortion ending, affine
// explanation. Both wordings live as long as the program, so callers may keep references or
// pointers to them.
const FitDialogWording kRescalerWording{"নামমাত্র স্কেলের তুলনায় মিলানো ম্যাপ ",
                                        "। মূল ম্যাপের আকার বদলেছে — মাপার আগে নিশ্চিত হোন।",
                                        "কাগজের অসম সংকোচন মেলায়, কিন্তু ম্যাপ বিকৃত হয় — শুধু প্রয়োজনে।"};
const FitDialogWording kSpliceWording{"নামমাত্র স্কেলের তুলনায় জয়েন্ট করা সিট ",
                                      "। সিটের আকার বদলেছে — মাপার আগে নিশ্চিত হোন।",
                                      "কাগজের অসম সংকোচন মেলায়, কিন্তু সিট বিকৃত হয় — শুধু প্রয়োজনে।"};

std::string fixed2(double value) {
    return formatBengaliDigits(toStringAsFixed(value, 2));
}

// " (" + feet with two decimals, trailing zeros dropped + " ফুট)", or nothing.
std::string feetText(double canvasValue, std::optional<double> feetPerUnit) {
    // Takes the canvas value, not the pixel one, because the factor is per canvas unit. A value of
    // 2 with 0.6 feet per unit gives " (১.২ ফুট)".
    if (!feetPerUnit) return "";
    return " (" + formatBengaliDigits(trimNumberText(canvasValue * *feetPerUnit, 2)) + kFeetSuffix;
}

const char* modeName(RescAlignMode mode) {
    switch (mode) {
        case RescAlignMode::rigid:
            return "Rigid";
        case RescAlignMode::similarity:
            return "Similarity";
        case RescAlignMode::affine:
            return "Affine";
    }
    return "Similarity";
}

// The search resumes where the text was cut, so characters that close up over the gap are looked
// at too. `what` must not be empty: an empty string is found again and again without anything
// being erased, and the loop would not end.
void eraseAll(std::string& text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
}

}  // namespace

// Both limits are exclusive: 2.99 is the best grade, 3 the second and 10 the third. A value that
// is not a number fails both comparisons and so falls to the last.
std::string fitGradeWord(double rmsePixels) {
    if (rmsePixels < 3) return kGradeExact;
    if (rmsePixels < 10) return kGradeGood;
    return kGradeFair;
}

// The warning mark consists of two code points, the sign and the variation selector, so each is
// erased separately. The trim then removes the space that stood before the mark.
std::string shownGradeWord(std::string_view word) {
    std::string text(word);
    eraseAll(text, "\u2705");
    eraseAll(text, "\u26A0");
    eraseAll(text, "\uFE0F");
    return trimmedText(text);
}

const FitDialogWording& rescalerFitWording() {
    return kRescalerWording;
}
const FitDialogWording& spliceJointWording() {
    return kSpliceWording;
}

std::string fitModeExplanation(RescAlignMode mode, const FitDialogWording& wording) {
    switch (mode) {
        case RescAlignMode::rigid:
            return kRigidExplanation;
        case RescAlignMode::similarity:
            return kSimilarityExplanation;
        case RescAlignMode::affine:
            return wording.affineExplanation;
    }
    return kSimilarityExplanation;
}

// selectedMode affects the nominal note, the mode explanation and offersRefit. Everything else
// follows the report, and the dialog's refresh() relies on that when it updates only those parts.
FitResultContent fitResultContent(const FitReport& report, std::optional<double> pixelScale,
                                  std::optional<double> feetPerUnit, RescAlignMode selectedMode,
                                  const FitDialogWording& wording) {
    // A scale of 0.5 canvas units per pixel turns a canvas error of 2 into 4 pixels. Zero,
    // negative or non-finite scales are ruled out before the division.
    const bool usableScale = pixelScale && std::isfinite(*pixelScale) && *pixelScale > 0;
    const auto toPixels = [&](double canvas) {
        return usableScale ? canvas / *pixelScale : canvas;
    };
    const double rmsePixels = toPixels(report.rmse);

    FitResultContent out;
    out.pointsUsed =
        formatBengaliDigits(static_cast<std::int64_t>(report.residuals.size())) + kCountSuffix;
    const std::size_t pairs = report.residuals.size();
    // Three pairs give six coordinates. A similarity uses four, which leaves two to check it,
    // while an affine uses all six and counts as unmeasured.
    out.measured = fitRedundancy(report.mode, pairs) > 0;
    if (!out.measured) {
        // The fit went through every point exactly: a zero error here says nothing of the joint.
        out.rmse = kNotMeasured;
        out.grade = kNotChecked;
        FitNote note;
        note.text = formatBengaliDigits(static_cast<std::int64_t>(pairs)) + kExactThrough +
                    modeName(report.mode) + kExactThroughRest +
                    formatBengaliDigits(static_cast<std::int64_t>(checkedFitPoints(report.mode))) +
                    kPointsEnd;
        note.warning = true;
        out.checkNote = std::move(note);
    } else {
        out.rmse = fixed2(rmsePixels) + kPixelsSuffix + feetText(report.rmse, feetPerUnit);
        out.grade = shownGradeWord(fitGradeWord(rmsePixels));
    }
    // With one or two points no row is marked as the largest.
    const bool highlightLargest = report.residuals.size() >= 3;
    // `measured` is part of the loop condition, so an unmeasured fit yields no rows at all.
    for (std::size_t i = 0; out.measured && i < report.residuals.size(); ++i) {
        const double residual = report.residuals[i];
        FitResidualRow row;
        row.label = kPointLabel + formatBengaliDigits(static_cast<std::int64_t>(i + 1));
        row.value = fixed2(toPixels(residual)) + kPxSuffix + feetText(residual, feetPerUnit);
        // The comparison uses the unrounded canvas values. Points that tie for the largest error
        // are all highlighted.
        row.highlighted = highlightLargest && residual == report.maxError;
        out.residuals.push_back(std::move(row));
    }
    if (report.nominalDeviation) {
        const double dev = *report.nominalDeviation;
        FitNote note;
        // The sign is told by the word, so the figure is absolute: -0.03 reads as 3.00% smaller
        // and carries a warning, 0.015 as 1.50% larger without one.
        note.text = std::string(wording.nominalPrefix) + fixed2(std::abs(dev) * 100) + "% " +
                    (dev >= 0 ? kLarger : kSmaller) +
                    (selectedMode == RescAlignMode::rigid ? kRigidKeepsScale : "") + kFullStop;
        note.warning = std::abs(dev) > 0.02;
        out.nominalNote = std::move(note);
    }
    // The anisotropy limit of 5e-4 equals 0.05%, and the shear limit is 0.05 degrees. A mirrored
    // fit gets the note even when both are below their limits.
    if (const auto& m = report.metrics;
        m && (m->mirrored || m->anisotropy > 5e-4 || m->shearDeg > 0.05)) {
        // Infinity passes the limit above, so the note still appears; only the printed figure
        // becomes 0.
        const double anisotropy = std::isfinite(m->anisotropy) ? m->anisotropy : 0;
        FitNote note;
        note.text = kDistortionStart + fixed2(anisotropy * 100) + kDistortionShear +
                    fixed2(m->shearDeg) + "°" + (m->mirrored ? kDistortionMirror : "") +
                    wording.distortionEnding;
        note.warning = true;
        out.distortionNote = std::move(note);
    }
    // This is a matter of the point count, not of `measured`: three pairs are enough to run an
    // affine, though not to check it.
    out.affineEnabled = report.residuals.size() >= 3;
    out.modeExplanation = fitModeExplanation(selectedMode, wording);
    out.offersRefit = selectedMode != report.mode;
    return out;
}

// None when no base map is chosen or its id no longer finds a sheet; fitResultContent() then shows
// the figures in canvas units.
std::optional<double> matchingBasePixelScale(const SheetProject& project) {
    if (!project.matching.baseId) return std::nullopt;
    const SheetLayer* base = project.findSheet(*project.matching.baseId);
    if (!base) return std::nullopt;
    return base->effectiveScale();
}

}  // namespace quillmark::sheets
