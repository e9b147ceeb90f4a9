#pragma once
// What the export and print dialog works out on every change: the plan at the source resolution,
// the recommended DPI that keeps the file near 8 MiB, the requested DPI, the plan at it, and the
// texts of its rows and notes. Plain logic, so that the dialog's widgets only show it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_export_plan.h"

namespace quillmark::sheets {

// The state of an open export dialog.
struct SheetExportOptions {
    bool legendOffered = false;
    bool printMode = false;
    std::string format = "pdf";
    bool resolutionTouched = false;
    bool customResolution = false;
    std::optional<double> selectedDpi;
    int jpegQuality = 92;
    bool includeLegend = false;
    bool pdfHighQuality = true;
    std::string customDpiText = "250";

    static SheetExportOptions initial(bool legendOffered, bool printMode);
};

// The source DPI followed by those of 300, 200 and 150 below it by more than 0.5; the first
// whose estimate is at most 8 MiB, else the last.
double recommendExportDpi(const std::function<std::int64_t(double dpi)>& estimate,
                          double sourceDpi);

// Below 1 MiB: KB rounded up; from 1 MiB: MB with one decimal; Bengali digits.
std::string exportSizeText(std::int64_t bytes);
std::string exportFormatNote(const std::string& format, bool pdfHighQuality);
// "<n> ইঞ্চি = ১ মাইল" with at most 3 decimals in Bengali digits.
std::string inchPerMileText(double inchPerMile);

// What one rebuild shows.
struct SheetExportPreview {
    SheetExportPlan sourcePlan;
    double recommendedDpi = 0;
    std::optional<double> requestedDpi;
    SheetExportPlan plan;
    std::string sizeText;      // "<w> × <h> px"
    std::string paperText;     // "<w> × <h> ইঞ্চি · <dpi> DPI"
    std::string estimateText;  // exportSizeText of the estimate
    std::optional<std::string> reductionWarning;
    std::string scaleNote;
};

// Recomputes the preview; moves the selected DPI to the recommendation while the resolution is
// untouched.
SheetExportPreview previewSheetExport(const SpliceProject& project, const SheetRect& region,
                                      SheetExportOptions& options);

// The custom DPI as typed (Bengali or ASCII digits); none when it is not a number above 0.
std::optional<double> customExportDpi(const SheetExportOptions& options);

// The dialog's answer, or none when the custom DPI is not valid (the dialog then says
// kBadDpiText and stays open).
inline constexpr const char* kBadDpiText = "সঠিক DPI দিন।";
std::optional<SheetExportChoice> confirmSheetExport(const SheetExportOptions& options);

}  // namespace quillmark::sheets
