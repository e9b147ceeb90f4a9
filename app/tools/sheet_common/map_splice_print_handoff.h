#pragma once
// A map area handed to Print Desk: the selected rectangle of the joined sheets rendered as a
// JPEG at the map's own resolution (at most 12 million pixels) and wrapped in the hand-off
// document with which tools open a picture in Print Desk, carrying the physical scale so that
// Print Desk can print the area at its true size.

#include <QDate>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_geometry.h"

namespace quillmark::sheets {

struct SheetExportRun;

inline constexpr std::int64_t kPrintDeskPixelBudget = 12000000;
inline constexpr int kPrintDeskJpegQuality = 85;
inline constexpr const char* kPrintDeskBusyText = "প্রিন্ট ডেস্কতে পাঠানো হচ্ছে...";
inline constexpr const char* kNoAreaSelectedText = "প্রথমে একটি এলাকা সিলেক্ট করুন।";
inline constexpr const char* kPrintDeskStoredToast = "প্রিন্ট ডেস্কতে সেভ সম্পন্ন!";

// The sending tool: its source key in the document, its display name in the title and its slug.
struct HandoffSender {
    std::string source;
    std::string displayName;
    std::string slug;
};
HandoffSender mapSpliceHandoffSender();
HandoffSender rescalerHandoffSender();

// The rendered area.
struct HandoffImage {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> bytes;
    std::string mimeType = "image/jpeg";
};

// The inches per mile as "16 ইঞ্চি = ১ মাইল" (ASCII digits, shortest text that reads back);
// empty for none, zero, negative or not finite.
std::string handoffScaleLabel(std::optional<double> inchPerMile);
// The display name, " - ", and the date as day/month/year in Bengali digits without leading
// zeros.
std::string handoffTitle(const std::string& displayName, const QDate& date);

// The hand-off document, keys in their fixed order. `createdAtMs` is milliseconds since the
// Unix epoch; `today` gives the title's date.
nlohmann::ordered_json buildSheetPrintDeskHandoff(const HandoffImage& image,
                                                  std::optional<double> inchPerMile,
                                                  const HandoffSender& sender, double effectiveDpi,
                                                  double sourceDpi, const QDate& today,
                                                  std::int64_t createdAtMs);
// The same, stamped with the present local date and time.
nlohmann::ordered_json buildSheetPrintDeskHandoff(const HandoffImage& image,
                                                  std::optional<double> inchPerMile,
                                                  const HandoffSender& sender, double effectiveDpi,
                                                  double sourceDpi);

// Renders the rectangle of the run's project (no watermark, no legend, JPEG quality 85, the
// source resolution within 12 million pixels) and builds the sender's hand-off with the plan's
// source DPI unless one is given. Fails with kNoAreaSelectedText (SheetFormatError) for a
// rectangle without positive width and height.
framework::Future<nlohmann::ordered_json> renderAreaForPrintDesk(
    const SheetExportRun& run, const SheetRect& rect,
    const HandoffSender& sender = mapSpliceHandoffSender(),
    std::optional<double> sourceDpi = std::nullopt);

}  // namespace quillmark::sheets
