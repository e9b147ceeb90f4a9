#pragma once
// The size of a scale-true export of the joined sheets: the output's pixel size and DPI, chosen so
// that the raster printed at that DPI has the paper size of the scanned sheets, within memory
// limits that depend on the file format. Also the format names, the scale tag written into the
// files, the band height the export streams with and the size estimates its dialog shows.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// "tif"/"tiff" → "tif", "jpg"/"jpeg" → "jpg", "png" → "png", anything else → "pdf" (exact,
// case-sensitive comparison).
std::string normalizeExportFormat(const std::string& format);
// The MIME type of a format (normalised first).
std::string exportMimeType(const std::string& format);

struct ExportLimits {
    std::int64_t sideLimit = 0;
    std::int64_t pixelBudget = 0;
};
// TIFF: 20000 px a side, 150 million pixels; the other formats 8192 and 36 million.
ExportLimits exportLimits(const std::string& format);

struct SheetExportPlan {
    SheetRect region;
    double pixelsPerUnit = 1;
    std::int64_t width = 1;
    std::int64_t height = 1;
    double effectiveDpi = 300;
    double requestedDpi = 300;
    double sourceDpi = 300;
    std::int64_t pixelBudget = 0;
    std::int64_t sideLimit = 0;

    // The output size in inches at its DPI: (width, height).
    std::pair<double, double> physicalSize() const;
};

// The sheet whose scale the plan keeps: the project's scale reference, else the first sheet with
// an image; none when there is neither.
const SpliceSheetLayer* exportScaleSheet(const SpliceProject& project);

SheetExportPlan planSheetExport(const SpliceProject& project, const SheetRect& region,
                                const std::string& format,
                                std::optional<std::int64_t> pixelBudget = {},
                                std::optional<double> requestedDpi = {});
// The same over a given scale sheet (none: one world unit per image pixel at 300 DPI). Map Splice
// raises the rectangle's sides to at least 1e-9 first; the Rescaler takes them as they are.
SheetExportPlan planSheetExportOver(const SpliceSheetLayer* scaleSheet, const SheetRect& region,
                                    const std::string& format,
                                    std::optional<std::int64_t> pixelBudget,
                                    std::optional<double> requestedDpi, bool raiseSides);

// Rows painted and streamed at a time: 8,000,000 div width, kept within 16 … 1024.
std::int64_t exportRowsPerBand(std::int64_t width);

// The world rectangle that output rows [top, bottom) and columns [left, right) cover.
SheetRect bandWorldRect(const SheetRect& region, const SheetRect& band, double pixelsPerUnit);

// "QUILLMARK_MAP_SCALE_V1;inchPerMile=<value with 6 decimals, or 0>;preserveScale=<true|false>".
std::string mapScaleTag(bool preserveScale, double inchPerMile);
// The scale tag of a Map Splice export, which always keeps the paper scale:
// "QUILLMARK_MAP_SCALE_V1;inchPerMile=" + the value as mapScaleTag writes it + ";preserveScale=1".
std::string spliceMapScaleTag(double inchPerMile);

// Estimated file size in bytes of a plan in a format.
std::int64_t estimateExportBytes(const SheetExportPlan& plan, const std::string& format,
                                 int jpegQuality, bool pdfHighQuality);

}  // namespace quillmark::sheets
