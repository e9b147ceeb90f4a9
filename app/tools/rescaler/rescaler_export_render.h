#pragma once
// The Rescaler's own export: its size plan (the scale sheet chosen base maps first), the default
// rectangle of its maps, the paper page a selected part is laid on (A4 or Legal, at the map's
// scale times a factor or fitted to the page) and the render that streams the file with the
// Rescaler's words in it. The export run under the busy overlay is here too.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "framework/future.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_export_render.h"

namespace quillmark::sheets {

inline constexpr const char* kRescalerSoftwareName = "Quillmark Comparative Rescaler";
inline constexpr const char* kRescalerExportBusyText = "প্রসেসিং হচ্ছে, দয়া করে অপেক্ষা করুন...";

// What the options dialog answers and the export reads.
struct ExportOptions {
    std::string format = "pdf";  // "pdf", "tif", "jpg" or "png"
    std::optional<double> dpi;   // none: the source DPI
    double scaleFactor = 1;      // 0.01 … 1000
    bool enlarge = true;         // the factor enlarges, else it reduces
    bool includeLegend = false;
    bool lossless = true;      // PDF: the page image stored losslessly, else as JPEG
    std::string paper = "a4";  // "a4" or "legal"; "none" lays no page (the quick saves)
    bool preserveScale = true;
    friend bool operator==(const ExportOptions&, const ExportOptions&) = default;
};

// The scale sheet of the plan: the first base map with inches per mile and a DPI, else the first
// exportable map (the exported project lists its maps base first).
const SpliceSheetLayer* rescalerScaleSheet(
    const SpliceProject& exported, const std::map<std::int64_t, SheetExportSource>& sources);

// The placed corners of every visible map with an image, base first, with the legend card when
// asked and the card is shown and confirmed; none when nothing counts.
std::optional<SheetRect> rescalerExportRect(const SpliceProject& exported, bool withLegend);

// The plan the options dialog shows: none without a rectangle of positive size or without an
// exportable map.
std::optional<SheetExportPlan> planExportForRect(
    const SpliceProject& exported, const std::map<std::int64_t, SheetExportSource>& sources,
    const std::optional<SheetRect>& rect, const std::string& format, std::optional<double> dpi);

// The page of an image of imageWidthPt × imageHeightPt points. Without a rectangle or with the
// paper "none" the page is the image (factor 1); otherwise A4 or Legal turned to the image's
// orientation, the image scaled by the factor (or fitted inside 18 points when the scale is not
// kept) and centred.
struct RescalerPage {
    double pageWidthPt = 0;
    double pageHeightPt = 0;
    SheetRect imageRect;  // points from the page's top-left corner
    double factor = 1;
};
RescalerPage rescalerPageFor(double imageWidthPt, double imageHeightPt, bool rectGiven,
                             const ExportOptions& options);

struct RescalerExportRequest {
    SpliceProject project;  // the exported project: maps base first
    std::map<std::int64_t, SheetExportSource> sources;
    std::optional<SheetRect> rect;  // none: the whole work on a page of its own size
    ExportOptions options;
    std::optional<std::int64_t> pixelBudget;  // the format's own when none
    std::string title = "Quillmark_Rescaler_Map";
    int jpegQuality = 92;
    bool watermark = true;
    QString watermarkText;
    mapsources::MapNativeCall call;
    std::string folder;
};

// Fails with kNoMapText without a usable rectangle or exportable map, and with the failures of
// the render.
framework::Future<SheetExportResult> renderRescalerExport(RescalerExportRequest request);

// Asks for the name (offering `offeredName`), renders under the Rescaler's busy text and saves;
// answers true when the file was saved.
framework::Future<bool> runRescalerExport(SheetExportRun run, std::string offeredName,
                                          std::optional<SheetRect> rect, ExportOptions options);

}  // namespace quillmark::sheets
