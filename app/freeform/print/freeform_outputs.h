#pragma once
// The Freeform divider's drawing on its way out: a quick print on A4, a PDF, SVG or PNG file, and
// the vector hand-off for Print Desk. Every output paints the same drawing through the workspace's
// canvas layers with the print preset's font and line scales onto the A4 export page of
// 1131 x 1600; only the surface differs. The commands "print.quickPrint", "print.savePdf" and
// "print.saveSvg" pass no preset, so the stored one is read; the print hub passes its own.
//
// The printer, the file saver, the clock and the Print Desk page size are replaceable as a whole
// (tests record instead of printing and saving).

#include <QSizeF>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/handoffs/freeform_print_desk.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kQuickPrintCommand = "print.quickPrint";
inline constexpr const char* kSavePdfCommand = "print.savePdf";
inline constexpr const char* kSaveSvgCommand = "print.saveSvg";
inline constexpr const char* kOpenPrintHubCommand = "print.openHub";

inline constexpr const char* kNothingToPrintMessage = "প্রিন্ট করার মতো কোনো নকশা নেই।";
inline constexpr const char* kPrintFailedMessage = "প্রিন্ট প্রস্তুত করা যায়নি। আবার চেষ্টা করুন।";
inline constexpr const char* kSvgFailedMessage = "SVG তৈরি করা যায়নি।";
inline constexpr const char* kPngFailedMessage =
    "চিত্রটি অনেক বড়। Map image বন্ধ করে আবার চেষ্টা করুন।";
inline constexpr const char* kVectorFailedMessage = "ভেক্টর পাঠানো যায়নি। আবার চেষ্টা করুন।";

struct FreeformOutputServices {
    // (PDF bytes, job name) -> sent; A4 portrait through the print channel unless replaced.
    std::function<framework::Future<void>(std::vector<std::uint8_t>, std::string)> print;
    // (bytes, file name, mime) -> the saved path; the save-to-downloads flow with its notice
    // unless replaced.
    std::function<framework::Future<std::string>(std::vector<std::uint8_t>, std::string,
                                                 std::string)>
        save;
    // Epoch milliseconds; the system clock unless replaced.
    std::function<std::int64_t()> clock;
    // The drawing area of the Print Desk page; `printDeskDrawingSize` unless replaced.
    std::function<framework::Future<std::optional<QSizeF>>()> printDeskDrawingSize;
};
// The services in use; an empty slot takes its default.
FreeformOutputServices& freeformOutputServices();

// Whether there is anything to put on a page: the print bounds give a rectangle.
bool hasDrawing(const FreeformWorkspace& workspace);
// The print preset stored with the workspace's store (defaults when missing or unreadable).
FreeformPrintPreset storedPrintPreset(FreeformWorkspace& workspace);
// The header and footer of `preset` stored as compact JSON under the preset key.
framework::Future<void> saveFreeformPrintPreset(FreeformWorkspace& workspace,
                                                const PrintHeaderFooter& texts);

// The file-name stem of the PDF and PNG files: the active project's title with every run of
// characters other than A-Z, a-z, 0-9, "_", "-" and Bengali turned into one "_"; "freeform" when
// empty; at most 60 characters.
std::string sanitizeFileStem(const FreeformWorkspace& workspace);
// "freeform-vector-YYYY-MM-DD.svg" of the local date of `epochMs`.
std::string vectorSvgFileName(std::int64_t epochMs);

// The drawing as an SVG document of `page` (1131 x 1600 by default): the workspace painted with
// the scales (font 0.6..2.4, line 0.6..2.8 times the line factor) and no background, vector paths
// and texts as they were painted, pictures embedded as PNG data.
std::string renderFreeformSvg(FreeformWorkspace& workspace, double fontScale, double lineScale,
                              QSizeF page = QSizeF(1131, 1600), double lineFactor = 1);
// The drawing on the export page with a white background as PNG bytes at pixel ratio 1.5.
framework::Future<std::vector<std::uint8_t>> renderFreeformPng(FreeformWorkspace& workspace,
                                                               double fontScale, double lineScale);

// Each completes with whether the output was made; a refusal or failure is an error toast. The
// workspace must outlive the future.
framework::Future<bool> quickPrintFreeform(FreeformWorkspace& workspace,
                                           std::optional<FreeformPrintPreset> preset = {});
framework::Future<bool> saveFreeformPdf(FreeformWorkspace& workspace,
                                        std::optional<FreeformPrintPreset> preset = {});
framework::Future<bool> saveFreeformSvg(FreeformWorkspace& workspace,
                                        std::optional<FreeformPrintPreset> preset = {});
framework::Future<bool> saveFreeformPng(FreeformWorkspace& workspace,
                                        const FreeformPrintPreset& preset);

// "freeform-" + the time in base 36 + "-" + 7 random base-36 characters.
std::string newFreeformHandoffId(std::int64_t epochMs);
// The Print Desk document of the drawing (keys in the order Print Desk reads them).
nlohmann::ordered_json buildFreeformPrintDeskHandoff(const FreeformWorkspace& workspace,
                                                     std::int64_t epochMs, int height,
                                                     const FreeformPrintPreset& preset,
                                                     const std::string& token,
                                                     const std::string& svg, int width);
// The area the drawing gets on the page Print Desk opens with: its body (from its saved work and
// template) less 72 in width and 32 in height, when both stay at least 160; none otherwise.
framework::Future<std::optional<QSizeF>> printDeskDrawingSize();
// The hand-off of the drawing as a vector SVG sized for the Print Desk page (a whole A4 page at
// line factor 1 when that size is not known); none (with an error toast) when there is nothing
// to send or it could not be made.
framework::Future<std::optional<nlohmann::ordered_json>> buildFreeformVectorHandoff(
    FreeformWorkspace& workspace, const FreeformPrintPreset& preset);

}  // namespace quillmark::freeform
