/*
 * Works out how many pixels an export gets and at what DPI, keeping the paper size of the scanned
 * sheets. planSheetExport picks the sheet that gives the scale and passes it to
 * planSheetExportOver, which converts the region to inches, applies the format's limits and rounds
 * the sides. The resulting plan feeds the size estimate, and its pixelsPerUnit converts output
 * bands back to world rectangles. Format names are normalised before they decide anything, so an
 * alias gets the same limits, MIME type and estimate as its main name.
 */
#include "tools/sheet_common/sheet_export_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/sheet_common/sheet_scale.h"

namespace quillmark::sheets {

std::string normalizeExportFormat(const std::string& format) {
    if (format == "tif" || format == "tiff") return "tif";
    if (format == "jpg" || format == "jpeg") return "jpg";
    if (format == "png") return "png";
    return "pdf";
}

std::string exportMimeType(const std::string& format) {
    const std::string normal = normalizeExportFormat(format);
    if (normal == "tif") return "image/tiff";
    if (normal == "jpg") return "image/jpeg";
    if (normal == "png") return "image/png";
    return "application/pdf";
}

ExportLimits exportLimits(const std::string& format) {
    if (normalizeExportFormat(format) == "tif") return {20000, 150'000'000};
    return {8192, 36'000'000};
}

std::pair<double, double> SheetExportPlan::physicalSize() const {
    return {static_cast<double>(width) / effectiveDpi, static_cast<double>(height) / effectiveDpi};
}

const SpliceSheetLayer* exportScaleSheet(const SpliceProject& project) {
    if (const SpliceSheetLayer* reference = project.scaleReferenceSheet()) return reference;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.source) return &sheet;
    }
    return nullptr;
}

SheetExportPlan planSheetExport(const SpliceProject& project, const SheetRect& region,
                                const std::string& format, std::optional<std::int64_t> pixelBudget,
                                std::optional<double> requestedDpi) {
    return planSheetExportOver(exportScaleSheet(project), region, format, pixelBudget, requestedDpi,
                               true);
}

SheetExportPlan planSheetExportOver(const SpliceSheetLayer* sheet, const SheetRect& region,
                                    const std::string& format,
                                    std::optional<std::int64_t> pixelBudget,
                                    std::optional<double> requestedDpi, bool raiseSides) {
    const ExportLimits limits = exportLimits(format);
    SheetExportPlan plan;
    plan.region = region;
    plan.sideLimit = limits.sideLimit;
    // A given budget replaces the pixel count alone; the side limit stays that of the format.
    plan.pixelBudget = pixelBudget ? *pixelBudget : limits.pixelBudget;

    const double sheetScale = sheet ? sheet->effectiveScale() : 1.0;
    plan.sourceDpi = sheet && isPositiveFiniteValue(sheet->dpi) ? *sheet->dpi : 300.0;
    plan.requestedDpi = requestedDpi && std::isfinite(*requestedDpi) && *requestedDpi > 0
                            ? *requestedDpi
                            : plan.sourceDpi;

    const double w = raiseSides ? std::max(region.width(), 1e-9) : region.width();
    const double h = raiseSides ? std::max(region.height(), 1e-9) : region.height();
    // World units in one inch of paper: effectiveScale gives the units per image pixel, sourceDpi
    // the image pixels per inch.
    const double unitsPerInch = sheetScale * plan.sourceDpi;
    // The floor keeps the divisions below from dividing by zero when a region has no width or
    // height.
    const double widthInches = std::max(w / unitsPerInch, 1e-12);
    const double heightInches = std::max(h / unitsPerInch, 1e-12);
    const double wantW = widthInches * plan.requestedDpi;
    const double wantH = heightInches * plan.requestedDpi;
    // Sides grow with the DPI but the pixel count with its square, hence the root. For a 6000 ×
    // 4000 region at 300 units an inch and 600 DPI, PNG wants 12000 × 8000: the side limit allows
    // 0.683, the budget 0.612, and the smaller wins.
    const double factor =
        std::min(static_cast<double>(plan.sideLimit) / std::max(wantW, wantH),
                 std::sqrt(static_cast<double>(plan.pixelBudget) / (wantW * wantH)));
    if (factor >= 1) {
        plan.effectiveDpi = plan.requestedDpi;
    } else {
        const double lowered = factor * plan.requestedDpi;
        // Rounding down moves away from the limits: 367.4 becomes 367, giving 7340 × 4893. Below 2
        // it would cost nearly half the resolution or reach 0, which physicalSize divides by, so
        // the fraction is kept.
        plan.effectiveDpi = lowered >= 2 ? std::floor(lowered) : lowered;
    }
    plan.pixelsPerUnit = plan.effectiveDpi / unitsPerInch;
    const auto roundedSide = [&](double units) -> std::int64_t {
        const double pixels = units * plan.pixelsPerUnit;
        // llround gives no dependable result for infinity or NaN.
        if (!std::isfinite(pixels)) return 1;
        return std::max<std::int64_t>(std::llround(pixels), 1);
    };
    plan.width = roundedSide(w);
    plan.height = roundedSide(h);
    return plan;
}

std::int64_t exportRowsPerBand(std::int64_t width) {
    // Wide outputs get fewer rows: a width of 1000 gives 1024, 8192 gives 976 and 20000 gives 400.
    return std::clamp<std::int64_t>(8'000'000 / std::max<std::int64_t>(width, 1), 16, 1024);
}

SheetRect bandWorldRect(const SheetRect& region, const SheetRect& band, double pixelsPerUnit) {
    return {region.left + band.left / pixelsPerUnit, region.top + band.top / pixelsPerUnit,
            region.left + band.right / pixelsPerUnit, region.top + band.bottom / pixelsPerUnit};
}

std::string mapScaleTag(bool preserveScale, double inchPerMile) {
    std::string value = "0";
    if (std::isfinite(inchPerMile) && inchPerMile > 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6f", inchPerMile);
        value = buffer;
    }
    return "QUILLMARK_MAP_SCALE_V1;inchPerMile=" + value +
           ";preserveScale=" + (preserveScale ? "true" : "false");
}

std::string spliceMapScaleTag(double inchPerMile) {
    const std::string tag = mapScaleTag(true, inchPerMile);
    // Cuts after the last equals sign, which belongs to preserveScale, and puts 1 in place of
    // true: a value of 16 ends in 16.000000;preserveScale=1.
    return tag.substr(0, tag.rfind('=') + 1) + "1";
}

std::int64_t estimateExportBytes(const SheetExportPlan& plan, const std::string& format,
                                 int jpegQuality, bool pdfHighQuality) {
    const double pixels = static_cast<double>(plan.width) * static_cast<double>(plan.height);
    const std::string normal = normalizeExportFormat(format);
    double perPixel = 0;
    if (normal == "png" || (normal == "pdf" && pdfHighQuality)) {
        perPixel = 0.6;
    } else if (normal == "tif") {
        perPixel = 0.75;
    } else {
        // JPG and the small PDF share this branch: 36 million pixels at quality 92 come to 11.52
        // million bytes, against 21.6 million for a lossless PDF.
        perPixel = jpegQuality < 90 ? 0.18 : 0.32;
    }
    return std::llround(perPixel * pixels);
}

}  // namespace quillmark::sheets
