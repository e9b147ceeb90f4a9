#pragma once
// The memo's A4 vector page: one copy on a portrait page, or the provider and customer copies
// side by side on a landscape sheet with a dashed cut line between them.
//
// Every copy is drawn op by op at positions computed here from millimetre metrics, with text
// widths estimated from a character table (no font is measured). A copy is laid out with
// generous metrics first; when its content would run into the footer it is laid out again with
// tighter ones, at most three attempts in all. There is never a second page.

#include <optional>
#include <string>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "memo/memo_editor_logic.h"
#include "memo/memo_records.h"

namespace quillmark {

inline constexpr double kMemoPointsPerMm = 72.0 / 25.4;
inline double memoMm(double millimetres) {
    return millimetres * kMemoPointsPerMm;
}

// The numbers of one layout attempt of a copy: lengths in millimetres, font sizes in points,
// line heights as factors of the size.
struct MemoPageMetrics {
    bool halfSheet = false;
    int attempt = 1;
    double copyWidth = 210, copyHeight = 297;
    double top = 13, left = 14, right = 14, bottom = 13;
    double borderInset = 5;
    double cornerBarWidth = 44, cornerBarHeight = 2.2;
    bool ring = true;
    double profileGap = 7;
    double metaWidthIdentity = 52, metaWidthPlain = 58, metaValueWidth = 25;
    double companySize = 24, nameSize = 12, detailsSize = 8.5, metaSize = 8.5;
    double headerGapBelow = 5;
    double customerGapAbove = 5, customerGapBelow = 4;
    double customerPadV = 3, customerPadH = 4, customerSize = 9.5;
    double headingSize = 11, headingGapAbove = 4, headingGapBelow = 2;
    double itemsSize = 9, itemsPadV = 2, itemsPadH = 2.2;
    double serialColumn = 9, quantityColumn = 18, rateColumn = 27, amountColumn = 30;
    double rowGapAbove = 4, scheduleTotalsGap = 6, totalsWidth = 58;
    double scheduleSize = 8.5, schedulePad = 3, scheduleLine = 1.55;
    double totalsSize = 9, totalsPadV = 1.7, totalsPadH = 2.5, grandSize = 11;
    double notesSize = 9, notesLine = 1.6, notesGapAbove = 4;
    std::optional<double> notesLimit;
    double footerGapAbove = 4, termsSize = 8, signatureWidth = 50, termsSignatureGap = 10;
    double labelSize = 7, labelInsetRight = 7, labelInsetBottom = 6;
};

// The base set of the full page or the half sheet with the changes of attempt 1, 2 or 3.
MemoPageMetrics memoPageMetrics(bool halfSheet, int attempt);

// Page sizes in points.
inline constexpr double kMemoA4Short = 595.2756;
inline constexpr double kMemoA4Long = 841.8898;

// One recording: `single` a portrait page with one copy labelled `copyLabel` (default
// "গ্রাহক কপি"); `double_` a landscape sheet with "প্রদানকারী কপি" and "গ্রাহক কপি" and the
// cut line (the label is not used).
std::vector<DrawingRecording> buildMemoPages(
    const SurveyorMemo& memo, const SurveyorProfile& profile,
    MemoPrintMode mode = MemoPrintMode::single,
    const std::optional<std::string>& copyLabel = std::nullopt);

// Fits and draws one copy at `origin`; answers the attempt whose metrics were kept (3 when none
// fits).
int layoutMemoCopy(DrawingRecording& recording, const PagePoint& origin, const SurveyorMemo& memo,
                   const SurveyorProfile& profile, const std::string& label, bool halfSheet);
// Draws one copy with the given metrics; answers whether the content ends at least 8 pt above
// the footer.
bool drawMemoCopy(DrawingRecording& recording, const PagePoint& origin, const SurveyorMemo& memo,
                  const SurveyorProfile& profile, const std::string& label,
                  const MemoPageMetrics& metrics);

// Estimated width in points; bold runs are 4 % wider.
double memoTextWidth(const std::string& text, double size, bool bold);
// Greedy wrapping at single spaces by memoTextWidth; paragraphs at line breaks; a too-wide word
// stands alone, unbroken; every paragraph gives at least one (possibly empty) line.
std::vector<std::string> wrapMemoText(const std::string& text, double maxWidth, double size,
                                      bool bold);
// "৫ মার্চ, ২০২৬"; empty for no date.
std::string formatMemoDate(const std::optional<QDate>& date);

}  // namespace quillmark
