#pragma once
// The scale-true export of the joined sheets: per-sheet tile caches fed from the native map
// sources at the resolution the output needs, the band painter (sheets, annotations, legend,
// watermark), the renderer that streams the bands into the chosen file format, and the printing
// of a finished PDF at the map's real size.

#include <QPainter>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "maps/sources/map_native_call.h"
#include "tools/sheet_common/sheet_export_plan.h"
#include "tools/sheet_common/sheet_export_worker.h"

namespace quillmark::mapsources {
class MapSource;
}

namespace quillmark::sheets {

inline constexpr const char* kNoMapText = "দয়া করে ম্যাপ আপলোড করুন।";
inline constexpr const char* kBadScaleText = "ম্যাপের স্কেল বা আকার সঠিক নয়। স্কেল যাচাই করুন।";
inline constexpr const char* kTileMissingText = "ম্যাপের মূল অংশ তৈরি হয়নি";
inline constexpr const char* kSpliceSoftwareName = "Quillmark Map Splice";
inline constexpr const char* kSpliceExportTitle = "Quillmark_Map_Splice_V2";

// What an export needs of a sheet's open map source.
struct SheetExportSource {
    std::string id;
    bool isPdf = false;
};
SheetExportSource exportSourceOf(const mapsources::MapSource& source);

struct SheetTileCache {
    SheetExportSource source;
    SpliceSheetLayer sheet;
    std::optional<SheetRect> sourceRect;
    double renderScale = 1;
    // (column, row) → (rectangle in image pixels, decoded tile).
    std::map<std::pair<std::int64_t, std::int64_t>, std::pair<SheetRect, QImage>> tiles;

    void init(SheetExportSource source, const SpliceSheetLayer& sheet, const SheetRect& region,
              double renderScale);
};

// The painter's data for one export.
struct SheetExportJob {
    SpliceProject project;
    SheetRect region;
    double pixelsPerUnit = 1;
    std::int64_t width = 1;
    std::int64_t height = 1;
    std::vector<std::int64_t> sheetIds;  // exportable sheets, project order
    std::map<std::int64_t, SheetTileCache> caches;
    bool transparent = false;
    bool includeLegend = false;
    bool watermark = true;
    QString watermarkText;
};

// The exportable sheets: an image, visible, and an open source in `sources`; project order.
std::vector<std::int64_t> exportableSheetIds(
    const SpliceProject& project, const std::map<std::int64_t, SheetExportSource>& sources);

// Paints one band (output pixels (0, top, width, bottom)); the canvas is already moved so that
// whole-output pixel coordinates may be used.
void paintExportBand(QPainter& canvas, const SheetExportJob& job, const SheetRect& band);
// One bold line at the lower right corner of the whole output.
void paintExportWatermark(QPainter& canvas, std::int64_t width, std::int64_t height,
                          const QString& text);
// Fetches into the caches the tiles the band needs (with 2 output pixels around it), one native
// call at a time, and drops the cached tiles it no longer needs.
framework::Future<void> fetchBandTiles(SheetExportJob& job, const SheetRect& band,
                                       const mapsources::MapNativeCall& call);

struct SheetExportResult {
    std::vector<std::uint8_t> bytes;
    std::string format;
    std::string mimeType;
    std::int64_t width = 0;
    std::int64_t height = 0;
    double dpi = 0;
};

struct SheetExportRequest {
    SpliceProject project;
    std::map<std::int64_t, SheetExportSource> sources;  // by sheet id
    SheetExportPlan plan;
    std::string format = "pdf";
    int jpegQuality = 92;
    std::string title = kSpliceExportTitle;
    bool includeLegend = false;
    bool pdfHighQuality = true;
    bool watermark = true;
    QString watermarkText;
    // The native files channel when not given.
    mapsources::MapNativeCall call;
    // The app's export folder when empty.
    std::string folder;
    ExportWorkerEntry workerEntry = exportWorkerMain;
    // Where the image lies on its PDF page, in points from the page's top-left corner; the page
    // is the image's own size when none.
    struct PdfPlacement {
        double pageWidthPt = 0;
        double pageHeightPt = 0;
        SheetRect imageRect;
    };
    std::optional<PdfPlacement> pdfPlacement;
    // The DPI written into the file; the plan's effective DPI when none.
    std::optional<double> fileDpi;
    // The writer's software name, also the PDF's producer.
    std::string softwareName = kSpliceSoftwareName;
    // The PDF's subject and keywords; Map Splice's own when none.
    std::optional<std::string> pdfSubject;
    std::optional<std::string> pdfKeywords;
};

// Renders the plan's region into one file of the format. Fails with kNoMapText when no sheet is
// exportable and kBadScaleText when the plan's DPI is not finite and positive (SheetFormatError),
// else with the failures of the tiles and the writer.
framework::Future<SheetExportResult> renderSheetExport(SheetExportRequest request);

// The document information subject of a PDF export.
std::string sheetExportPdfSubject(const SpliceProject& project, double effectiveDpi);

// Sends the PDF to the system print dialog with the paper of the given size.
framework::Future<void> printPdfWithPaperSize(std::vector<std::uint8_t> bytes, std::string jobName,
                                              double heightInches, double widthInches);

}  // namespace quillmark::sheets
