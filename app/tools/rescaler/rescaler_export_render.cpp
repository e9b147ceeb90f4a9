/*
 * Turns the Rescaler's exported project into one file: it picks the rectangle to export, plans the
 * pixel size and lays the image on a page. Planning for the dialog and the real render go through
 * the same helper, so both take their resolution from the same scale sheet. The render checks the
 * rectangle and the plan first, then derives the image's size in points, the page, the scale tag
 * and the file's DPI from them in that order. The page's factor links these last steps, since
 * placement, tag and DPI all depend on it.
 */
#include "tools/rescaler/rescaler_export_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_painter.h"

namespace quillmark::sheets {

// The returned pointer refers into `exported`, so it must not outlive that project or a change to
// its list of maps.
const SpliceSheetLayer* rescalerScaleSheet(
    const SpliceProject& exported, const std::map<std::int64_t, SheetExportSource>& sources) {
    for (const SpliceSheetLayer& map : exported.maps) {
        if (map.group == RescGroup::base && map.inchPerMile && map.dpi) return &map;
    }
    // Returns on the first pass: the loop only takes the first id if there is one, and an empty
    // list falls through to nullptr.
    for (const std::int64_t id : exportableSheetIds(exported, sources)) {
        return exported.findSheet(id);
    }
    return nullptr;
}

std::optional<SheetRect> rescalerExportRect(const SpliceProject& exported, bool withLegend) {
    std::optional<SheetRect> bounds;
    // The first point becomes the whole rectangle instead of growing one from the origin, so work
    // lying far from (0, 0) gains no empty margin. Corners (100, 50) and (300, 250) give exactly
    // left 100, top 50, right 300, bottom 250.
    const auto grow = [&bounds](double x, double y) {
        if (!bounds) {
            bounds = SheetRect{x, y, x, y};
            return;
        }
        bounds->left = std::min(bounds->left, x);
        bounds->top = std::min(bounds->top, y);
        bounds->right = std::max(bounds->right, x);
        bounds->bottom = std::max(bounds->bottom, y);
    };
    for (const SpliceSheetLayer& map : exported.maps) {
        if (!map.visible || !map.source) continue;
        // A turned map can reach furthest with any of its corners, so each one is fed in rather
        // than just two opposite ones.
        for (const SheetPoint& corner : map.corners()) grow(corner.x, corner.y);
    }
    const SymbolLegend& legend = exported.legend;
    // The legend can set the bounds even when no map counted, which is why callers also test for
    // an exportable map and not just for a rectangle.
    if (withLegend && legend.isShown() && legend.confirmed) {
        const QSizeF size = legend.size();
        grow(legend.position.x, legend.position.y);
        grow(legend.position.x + size.width(), legend.position.y + size.height());
    }
    return bounds;
}

namespace {

// Refuses a single point or a line as well as no rectangle; a NaN width or height fails the
// comparison too.
bool usableRect(const std::optional<SheetRect>& rect) {
    return rect && rect->width() > 0 && rect->height() > 0;
}

SheetExportPlan rescalerPlan(const SpliceProject& exported,
                             const std::map<std::int64_t, SheetExportSource>& sources,
                             const SheetRect& rect, const std::string& format,
                             std::optional<std::int64_t> budget, std::optional<double> dpi) {
    return planSheetExportOver(rescalerScaleSheet(exported, sources), rect, format, budget, dpi,
                               false);
}

// The Rescaler's scale reference: a base map with inches per mile and a DPI.
double referenceInchPerMile(const SpliceProject& exported) {
    // Same test as in rescalerScaleSheet but without its fallback: an exportable map that is no
    // scaled base map gives 0 here, although it can still set the plan's resolution.
    for (const SpliceSheetLayer& map : exported.maps) {
        if (map.group == RescGroup::base && map.inchPerMile && map.dpi) return *map.inchPerMile;
    }
    return 0;
}

}  // namespace

std::optional<SheetExportPlan> planExportForRect(
    const SpliceProject& exported, const std::map<std::int64_t, SheetExportSource>& sources,
    const std::optional<SheetRect>& rect, const std::string& format, std::optional<double> dpi) {
    if (!usableRect(rect) || exportableSheetIds(exported, sources).empty()) return std::nullopt;
    return rescalerPlan(exported, sources, *rect, format, std::nullopt, dpi);
}

RescalerPage rescalerPageFor(double imageWidthPt, double imageHeightPt, bool rectGiven,
                             const ExportOptions& options) {
    RescalerPage page;
    if (!rectGiven || options.paper == "none") {
        page.pageWidthPt = imageWidthPt;
        page.pageHeightPt = imageHeightPt;
        page.imageRect = {0, 0, imageWidthPt, imageHeightPt};
        return page;
    }
    // A square image counts as portrait. The page sizes below are in points, 72 to the inch, so
    // Legal's 612 × 1008 is 8.5 × 14 inches.
    const bool landscape = imageWidthPt > imageHeightPt;
    const bool legal = options.paper == "legal";
    const double w = legal ? 612 : 595.28;
    const double h = legal ? 1008 : 841.89;
    page.pageWidthPt = landscape ? h : w;
    page.pageHeightPt = landscape ? w : h;
    // Fitting takes the tighter side so that neither overflows: a 1000 × 500 pt image on landscape
    // A4 allows 0.806 across and 1.119 down, and 0.806 is used.
    if (!options.preserveScale) {
        page.factor = std::min((page.pageWidthPt - 36) / imageWidthPt,
                               (page.pageHeightPt - 36) / imageHeightPt);
    } else {
        // The typed factor is a plain ratio and `enlarge` gives its direction: 2 places the image
        // at double size, or at half size when reducing.
        page.factor = options.enlarge ? options.scaleFactor : 1 / options.scaleFactor;
    }
    // A factor that cannot place the image (none typed, zero, endless) keeps the map's scale.
    if (!std::isfinite(page.factor) || !(page.factor > 0)) page.factor = 1;
    const double placedW = imageWidthPt * page.factor;
    const double placedH = imageHeightPt * page.factor;
    // Equal margins centre the image: 600 × 400 pt at factor 0.5 on landscape A4 is placed as 300
    // × 200, with left 270.945 and top 197.64. An image larger than the page gets negative margins
    // and extends past the edges evenly.
    const double left = (page.pageWidthPt - placedW) / 2;
    const double top = (page.pageHeightPt - placedH) / 2;
    page.imageRect = {left, top, left + placedW, top + placedH};
    return page;
}

framework::Future<SheetExportResult> renderRescalerExport(RescalerExportRequest request) {
    const std::optional<SheetRect> rect =
        request.rect ? request.rect
                     : rescalerExportRect(request.project, request.options.includeLegend);
    // Both refusals come back as a failed future, not as a throw, so callers handle them in the
    // same place as failures of the render.
    if (!usableRect(rect) || exportableSheetIds(request.project, request.sources).empty()) {
        return framework::Future<SheetExportResult>::failed(
            std::make_exception_ptr(SheetFormatError(kNoMapText)));
    }
    const ExportOptions& o = request.options;
    const std::string format = normalizeExportFormat(o.format);
    const SheetExportPlan plan =
        rescalerPlan(request.project, request.sources, *rect, format, request.pixelBudget, o.dpi);
    // A plan without a usable resolution is refused as Map Splice refuses it: a page of no
    // size or of endless size helps nobody.
    if (!std::isfinite(plan.effectiveDpi) || !(plan.effectiveDpi > 0)) {
        return framework::Future<SheetExportResult>::failed(
            std::make_exception_ptr(SheetFormatError(kBadScaleText)));
    }
    // Pixels over DPI are inches, times 72 are points: 2480 px at 300 DPI is 595.2 pt. The check
    // above keeps this division from meeting a zero or NaN DPI.
    const double imageW = static_cast<double>(plan.width) / plan.effectiveDpi * 72;
    const double imageH = static_cast<double>(plan.height) / plan.effectiveDpi * 72;
    const RescalerPage page = rescalerPageFor(imageW, imageH, request.rect.has_value(), o);
    // Without a rectangle the page is the image itself at factor 1, so the scale counts as kept
    // whatever the options say.
    const bool preserve = request.rect ? o.preserveScale : true;
    // Enlarging on paper raises the inches per mile by the same factor: a base map at 16 placed at
    // factor 2 passes 32.
    const std::string tag =
        mapScaleTag(preserve, referenceInchPerMile(request.project) * page.factor);
    char dpiText[64];
    std::snprintf(dpiText, sizeof dpiText, "%.3f", plan.effectiveDpi);

    SheetExportRequest render;
    render.project = request.project;
    render.sources = request.sources;
    render.plan = plan;
    render.format = format;
    render.jpegQuality = request.jpegQuality;
    render.title = request.title;
    render.includeLegend = o.includeLegend;
    render.pdfHighQuality = o.lossless;
    render.watermark = request.watermark;
    render.watermarkText = request.watermarkText;
    render.call = request.call;
    render.folder = request.folder;
    render.pdfPlacement =
        SheetExportRequest::PdfPlacement{page.pageWidthPt, page.pageHeightPt, page.imageRect};
    // A raster records the size it is printed at: the page's scaling goes into its DPI.
    render.fileDpi = plan.effectiveDpi / page.factor;
    render.softwareName = kRescalerSoftwareName;
    render.pdfSubject = tag + " | Comparative Rescaler CAD-scale export | " + dpiText + " px/in";
    render.pdfKeywords = tag;
    return renderSheetExport(std::move(render));
}

framework::Future<bool> runRescalerExport(SheetExportRun run, std::string offeredName,
                                          std::optional<SheetRect> rect, ExportOptions options) {
    // The rectangle and options are captured by value because the lambda runs after this
    // function's arguments are gone. Fields it does not set keep the request's defaults, such as
    // JPEG quality 92 and the format's own pixel budget.
    return exportNamedSheets(std::move(run), std::move(offeredName), kRescalerExportBusyText,
                             [rect, options](const SheetExportRun& r, const std::string& name) {
                                 RescalerExportRequest request;
                                 request.project = r.project;
                                 request.sources = r.sources;
                                 request.rect = rect;
                                 request.options = options;
                                 request.title = name;
                                 request.watermarkText = r.watermarkText;
                                 request.call = r.call;
                                 request.folder = r.folder;
                                 return renderRescalerExport(std::move(request));
                             });
}

}  // namespace quillmark::sheets
