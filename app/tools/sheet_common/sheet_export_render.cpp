/*
 * Renders the joined sheets into file bytes band by band, and hands PDF bytes to the print
 * service. renderSheetExport builds one shared job and gives streamExportBands two callbacks over
 * it: fetchBandTiles fills the sheets' tile caches, and paintExportBand draws from them without
 * fetching. A band must be fetched before it is painted, and painted before the next is fetched,
 * since fetching also drops tiles the new band does not need. Output pixels, world units and image
 * pixels all occur here: pixelsPerUnit links the first two, a sheet's placement the last two.
 */
#include "tools/sheet_common/sheet_export_render.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "embedding/encodable_value.h"
#include "maps/sources/map_source.h"
#include "maps/sources/map_tile_renderer.h"
#include "storage/files/native_method.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_painter.h"

namespace quillmark::sheets {

// The id is what fetchNextTile later sends with renderMapTile; the PDF flag raises the render
// scale that SheetTileCache::init allows.
SheetExportSource exportSourceOf(const mapsources::MapSource& source) {
    return {source.id(), source.isPdf()};
}

namespace {

// Rectangles that do not meet give an inverted result, not an empty one: spans 0–10 and 20–30 give
// left 20 and right 10. Callers test it with hasArea before use.
SheetRect intersect(const SheetRect& a, const SheetRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool hasArea(const SheetRect& r) {
    return r.width() > 0 && r.height() > 0;
}

// The upright world box around a placed image rectangle. An affine placement keeps the extremes at
// the corners, so four points are enough. For a rotated sheet the box is larger than the tile
// itself, so a test against it may accept a tile too many but does not lose one.
SheetRect placedBounds(const SpliceSheetLayer& sheet, const SheetRect& imageRect) {
    const RescAffine placement = sheet.placement();
    const SheetPoint corners[] = {{imageRect.left, imageRect.top},
                                  {imageRect.right, imageRect.top},
                                  {imageRect.right, imageRect.bottom},
                                  {imageRect.left, imageRect.bottom}};
    // Starts inside out, so that the first corner sets all four sides.
    SheetRect box{1e300, 1e300, -1e300, -1e300};
    for (const SheetPoint& corner : corners) {
        const SheetPoint p = placement.apply(corner);
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

// Fixes what the tile grid depends on: the grid starts at sourceRect and its step follows
// renderScale. Both must stay unchanged while tiles are held, because the keys are grid positions;
// that is why old tiles are cleared here. sourceRect stays unset when the region misses the image,
// and the sheet is then neither fetched nor painted.
void SheetTileCache::init(SheetExportSource source_, const SpliceSheetLayer& sheet_,
                          const SheetRect& region, double renderScale_) {
    source = std::move(source_);
    sheet = sheet_;
    tiles.clear();
    sourceRect.reset();
    if (const std::optional<SheetRect> under = sheet.imageRectFor(region)) {
        const SheetRect clipped =
            intersect(*under, SheetRect{0, 0, sheet.imageWidth(), sheet.imageHeight()});
        if (hasArea(clipped)) sourceRect = clipped;
    }
    // A raster gains nothing above its own pixels, so it stops at 1, while a PDF page can be
    // rendered up to 4 times larger. The lower bound keeps neededTiles from dividing by zero, and
    // NaN is caught first because clamp would let it through.
    const double top = source.isPdf ? 4.0 : 1.0;
    renderScale = std::isfinite(renderScale_) ? std::clamp(renderScale_, 0.001, top) : 0.001;
}

std::vector<std::int64_t> exportableSheetIds(
    const SpliceProject& project, const std::map<std::int64_t, SheetExportSource>& sources) {
    std::vector<std::int64_t> ids;
    for (const SpliceSheetLayer& sheet : project.maps) {
        // The ids keep the order of project.maps, which is also the paint order: where sheets
        // overlap, the later one ends on top.
        if (sheet.source && sheet.visible && sources.count(sheet.id)) ids.push_back(sheet.id);
    }
    return ids;
}

void paintExportWatermark(QPainter& canvas, std::int64_t width, std::int64_t height,
                          const QString& text) {
    if (text.isEmpty()) return;
    // A font's pixel size is whole: the line is laid out at 100 pixels and drawn scaled to
    // width ÷ 90 (at least 12) output pixels, so that 12.5 stays 12.5.
    constexpr double kLayoutPixels = 100;
    // Width 9000 gives a factor of 1; width 900 would give 10 pixels, is raised to 12 and gives
    // 0.12.
    const double k = std::max(static_cast<double>(width) / 90.0, 12.0) / kLayoutPixels;
    QFont font = canvas.font();
    font.setPixelSize(static_cast<int>(kLayoutPixels));
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(text) * k;
    const double textHeight = metrics.height() * k;
    // Leaves one line height free at the right and 0.8 of a line height below the text.
    const QPointF topLeft(static_cast<double>(width) - textWidth - textHeight,
                          static_cast<double>(height) - 1.8 * textHeight);
    canvas.save();
    canvas.translate(topLeft);
    canvas.scale(k, k);
    canvas.setFont(font);
    canvas.setPen(QColor(0, 0, 0, 179));
    canvas.drawText(QPointF(0, metrics.ascent()), text);
    canvas.restore();
}

// Expects a canvas in pixels of the whole output, not of the band: the background is filled at the
// band's own position and the watermark is placed from the full width and height. Annotations,
// legend and watermark are drawn again for every band, so that their parts join up across band
// borders.
void paintExportBand(QPainter& canvas, const SheetExportJob& job, const SheetRect& band) {
    if (!job.transparent) {
        const std::uint32_t fill = job.project.background.value_or(kWhite);
        canvas.fillRect(QRectF(band.left, band.top, band.width(), band.height()),
                        QColor::fromRgba(fill));
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Scale comes before translate because the painter applies the last call to a point first.
    // With 2 pixels a unit and a region starting at 100, world 150 becomes (150 − 100) × 2 = 100;
    // in the other order the offset would be taken in output pixels.
    canvas.scale(job.pixelsPerUnit, job.pixelsPerUnit);
    canvas.translate(-job.region.left, -job.region.top);
    const SheetRect bandWorld = bandWorldRect(job.region, band, job.pixelsPerUnit);
    for (std::int64_t id : job.sheetIds) {
        const SpliceSheetLayer* sheet = job.project.findSheet(id);
        const auto cache = job.caches.find(id);
        if (!sheet || cache == job.caches.end() || !cache->second.sourceRect) continue;
        const SheetTileCache& tiles = cache->second;
        paintSheetLayer(
            canvas, *sheet, bandWorld, [&tiles](QPainter& painter, const QRectF&, const QRectF&) {
                painter.save();
                // Filtered within a tile, but with hard edges: antialiased edges
                // of neighbouring tiles would each cover a boundary pixel partly
                // and leave a faint seam between them.
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                for (const auto& [key, tile] : tiles.tiles) {
                    const SheetRect& r = tile.first;
                    // The target is the tile's rectangle in image pixels, so a tile rendered at a
                    // reduced scale is stretched back to the area it covers.
                    painter.drawImage(QRectF(r.left, r.top, r.width(), r.height()), tile.second);
                }
                painter.restore();
            });
    }
    // Annotations and legend are in world units and follow the sheets, so they lie over them.
    paintSheetAnnotation(canvas, job.project.annotations, 1, std::nullopt);
    if (job.includeLegend && job.project.legend.confirmed) {
        paintSymbolLegend(canvas, job.project.legend, 1, false);
    }
    canvas.restore();
    // Drawn after the restore because its layout is in output pixels; under the world transform it
    // would be scaled and shifted.
    if (job.watermark) paintExportWatermark(canvas, job.width, job.height, job.watermarkText);
}

namespace {

// One cell of a sheet's tile grid: the key is (column, row), the rectangle is in image pixels. The
// grid does not move between bands, so an equal key means the same tile.
struct TileWant {
    std::pair<std::int64_t, std::int64_t> key;
    SheetRect rect;
};

// Lists the tiles of one sheet that the world rectangle r needs. It takes the image area under r,
// walks the grid cells over it, then keeps those whose placed box overlaps r. The last test
// matters for rotated sheets, where the image area under r is an upright box that also takes in
// cells lying outside r.
std::vector<TileWant> neededTiles(const SheetTileCache& cache, const SheetRect& r) {
    std::vector<TileWant> wants;
    if (!cache.sourceRect) return wants;
    const std::optional<SheetRect> under = cache.sheet.imageRectFor(r);
    if (!under) return wants;
    const SheetRect a = intersect(*under, *cache.sourceRect);
    if (!hasArea(a)) return wants;
    // A full tile is 2048 × 512 rendered pixels, so at a render scale of 0.5 it covers 4096 × 1024
    // image pixels.
    const double tileW = 2048.0 / cache.renderScale;
    const double tileH = 512.0 / cache.renderScale;
    const double x0 = std::floor(cache.sourceRect->left);
    const double y0 = std::floor(cache.sourceRect->top);
    const double imageW = cache.sheet.imageWidth();
    const double imageH = cache.sheet.imageHeight();
    // The index cannot be negative, as the area lies within sourceRect. With y0 100, a height of
    // 1024 and a top of 2500 the walk starts at row 2, which begins at 2148.
    for (auto row = static_cast<std::int64_t>(std::floor((a.top - y0) / tileH));; ++row) {
        const double y = static_cast<double>(row) * tileH + y0;
        if (!(y < a.bottom)) break;
        for (auto column = static_cast<std::int64_t>(std::floor((a.left - x0) / tileW));;
             ++column) {
            const double x = static_cast<double>(column) * tileW + x0;
            if (!(x < a.right)) break;
            // Cut at the far edges of the image, not at sourceRect, so a tile may reach past the
            // exported part.
            const SheetRect tile{x, y, std::min(x + tileW, imageW), std::min(y + tileH, imageH)};
            if (!hasArea(tile)) continue;
            const SheetRect box = placedBounds(cache.sheet, tile);
            if (box.left < r.right && box.right > r.left && box.top < r.bottom &&
                box.bottom > r.top) {
                wants.push_back({{column, row}, tile});
            }
        }
    }
    return wants;
}

// State of one fetchBandTiles call, shared by the reply callbacks that run after it has returned.
// The job is only borrowed and must live until done completes; missing must not change once
// fetching starts, since next indexes into it.
struct TileFetch {
    SheetExportJob* job = nullptr;
    mapsources::MapNativeCall call;
    std::vector<std::pair<std::int64_t, TileWant>> missing;  // sheet id, tile
    std::size_t next = 0;
    framework::Promise<void> done;
};

// Requests one tile at a time: the completion of one starts the next, and the end of the list
// completes the future. The first failure completes it with that error, leaving the remaining
// tiles unrequested.
void fetchNextTile(const std::shared_ptr<TileFetch>& fetch) {
    if (fetch->next >= fetch->missing.size()) {
        fetch->done.complete();
        return;
    }
    const auto& [sheetId, want] = fetch->missing[fetch->next];
    const SheetTileCache& cache = fetch->job->caches.at(sheetId);
    // Rounded up so that a partial pixel still gets one: 100.2 image pixels at scale 0.5 ask for
    // 51. The minimum of 1 covers very thin edge tiles.
    const auto outW = std::max<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(want.rect.width() * cache.renderScale)), 1);
    const auto outH = std::max<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(want.rect.height() * cache.renderScale)), 1);
    const embedding::EncodableValue arguments(embedding::EncodableMap{
        {"id", cache.source.id},
        {"left", want.rect.left},
        {"top", want.rect.top},
        {"right", want.rect.right},
        {"bottom", want.rect.bottom},
        {"width", mapsources::integerValue(outW)},
        {"height", mapsources::integerValue(outH)},
    });
    fetch->call("renderMapTile", arguments)
        .then([fetch](const embedding::EncodableValue& reply) {
            const auto& [id, tile] = fetch->missing[fetch->next];
            const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&reply);
            // A tile without data fails the whole export instead of leaving a hole in the map. The
            // throw reaches the completion handler below as the error of the future.
            if (reply.isNull() || (bytes && bytes->empty())) {
                throw ExportStateError(kTileMissingText);
            }
            QImage image = mapsources::decodeTileReply(reply);
            if (image.isNull()) throw ExportStateError(kTileMissingText);
            fetch->job->caches.at(id).tiles[tile.key] = {tile.rect, std::move(image)};
        })
        .onComplete([fetch](const framework::Future<void>& stored) {
            if (stored.hasError()) {
                try {
                    // value() rethrows the stored error, which lets the catch block pass the same
                    // exception on to done.
                    stored.value();
                } catch (...) {
                    fetch->done.completeError(std::current_exception());
                }
                return;
            }
            // Advances only after the tile is stored, because the reply handler looks up its tile
            // through the same index.
            ++fetch->next;
            fetchNextTile(fetch);
        });
}

}  // namespace

// Brings the caches to what one band needs. It keeps the job's address, so the caller must hold
// the job until the future completes, and calls for different bands must not overlap, since each
// drops tiles the other may want.
framework::Future<void> fetchBandTiles(SheetExportJob& job, const SheetRect& band,
                                       const mapsources::MapNativeCall& call) {
    auto fetch = std::make_shared<TileFetch>();
    fetch->job = &job;
    fetch->call = call;
    const SheetRect world = bandWorldRect(job.region, band, job.pixelsPerUnit);
    // Two output pixels all round, so that smoothing at the band's edge finds its neighbours; at
    // 0.5 pixel a unit that is 4 world units.
    const double margin = 2.0 / job.pixelsPerUnit;
    const SheetRect r{world.left - margin, world.top - margin, world.right + margin,
                      world.bottom + margin};
    for (std::int64_t id : job.sheetIds) {
        auto found = job.caches.find(id);
        if (found == job.caches.end()) continue;
        SheetTileCache& cache = found->second;
        const std::vector<TileWant> wants = neededTiles(cache, r);
        std::set<std::pair<std::int64_t, std::int64_t>> keys;
        for (const TileWant& want : wants) keys.insert(want.key);
        // Unneeded tiles go before new ones are requested, which limits the memory held. A tile
        // that reaches into both bands stays and is not requested again.
        for (auto it = cache.tiles.begin(); it != cache.tiles.end();) {
            it = keys.count(it->first) ? std::next(it) : cache.tiles.erase(it);
        }
        for (const TileWant& want : wants) {
            if (!cache.tiles.count(want.key)) fetch->missing.emplace_back(id, want);
        }
    }
    fetchNextTile(fetch);
    return fetch->done.future();
}

std::string sheetExportPdfSubject(const SpliceProject& project, double effectiveDpi) {
    // The sheet the page was planned on, so that the tag states the scale the page was made at.
    const SpliceSheetLayer* scale = exportScaleSheet(project);
    // 0 is how the tag writes an unknown scale.
    const double inchPerMile = scale && scale->inchPerMile ? *scale->inchPerMile : 0;
    char dpi[64];
    std::snprintf(dpi, sizeof dpi, "%.3f", effectiveDpi);
    return spliceMapScaleTag(inchPerMile) + " | Map Splice V2 CAD-scale export | " + dpi + " px/in";
}

// Checks the request, copies what the callbacks need into a shared job, then chains folder,
// streaming and result. A request with no exportable sheet or an unusable DPI comes back as a
// failed future, not as a throw.
framework::Future<SheetExportResult> renderSheetExport(SheetExportRequest request) {
    auto job = std::make_shared<SheetExportJob>();
    job->sheetIds = exportableSheetIds(request.project, request.sources);
    if (job->sheetIds.empty()) {
        return framework::Future<SheetExportResult>::failed(
            std::make_exception_ptr(SheetFormatError(kNoMapText)));
    }
    const SheetExportPlan& plan = request.plan;
    if (!std::isfinite(plan.effectiveDpi) || plan.effectiveDpi <= 0) {
        return framework::Future<SheetExportResult>::failed(
            std::make_exception_ptr(SheetFormatError(kBadScaleText)));
    }
    const std::string format = normalizeExportFormat(request.format);
    job->project = request.project;
    job->region = plan.region;
    job->pixelsPerUnit = plan.pixelsPerUnit;
    job->width = plan.width;
    job->height = plan.height;
    job->transparent = format == "png" && !request.project.background.has_value();
    job->includeLegend = request.includeLegend;
    job->watermark = request.watermark;
    job->watermarkText = request.watermarkText;
    for (std::int64_t id : job->sheetIds) {
        const SpliceSheetLayer* sheet = job->project.findSheet(id);
        // World units per image pixel times output pixels per world unit gives output pixels per
        // image pixel: 2 × 0.25 renders at 0.5. The id is sure to be in sources because
        // exportableSheetIds required it.
        job->caches[id].init(request.sources.at(id), *sheet, plan.region,
                             sheet->effectiveScale() * plan.pixelsPerUnit);
    }

    const int quality = std::clamp(request.jpegQuality, 40, 100);
    ExportStreamRequest stream;
    stream.output.format = format;
    stream.output.width = static_cast<int>(plan.width);
    stream.output.height = static_cast<int>(plan.height);
    // An override changes the DPI handed over for the file and nothing else; pixel sizes and the
    // PDF page still follow the plan.
    stream.output.dpi = request.fileDpi.value_or(plan.effectiveDpi);
    stream.output.jpegQuality = quality;
    stream.output.softwareName = request.softwareName;
    if (format == "pdf") {
        PdfPageInfo page;
        // At 72 points an inch, 7340 pixels at 367 DPI make 20 inches or 1440 points. The image
        // fills the page unless a placement sets both.
        page.pageWidthPt = static_cast<double>(plan.width) / plan.effectiveDpi * 72;
        page.pageHeightPt = static_cast<double>(plan.height) / plan.effectiveDpi * 72;
        page.imageWidth = page.pageWidthPt;
        page.imageHeight = page.pageHeightPt;
        if (const auto& placed = request.pdfPlacement) {
            page.pageWidthPt = placed->pageWidthPt;
            page.pageHeightPt = placed->pageHeightPt;
            page.imageLeft = placed->imageRect.left;
            page.imageTop = placed->imageRect.top;
            page.imageWidth = placed->imageRect.width();
            page.imageHeight = placed->imageRect.height();
        }
        page.title = request.title;
        page.subject = request.pdfSubject
                           ? *request.pdfSubject
                           : sheetExportPdfSubject(request.project, plan.effectiveDpi);
        const SpliceSheetLayer* scale = exportScaleSheet(request.project);
        page.keywords =
            request.pdfKeywords
                ? *request.pdfKeywords
                : spliceMapScaleTag(scale && scale->inchPerMile ? *scale->inchPerMile : 0);
        page.producer = request.softwareName;
        page.lossless = request.pdfHighQuality;
        page.jpegQuality = quality;
        stream.output.pdfPage = page;
    }
    stream.transparent = job->transparent;
    stream.workerEntry = request.workerEntry;
    mapsources::MapNativeCall call = request.call ? request.call : mapsources::hostMapNativeCall();
    // Both callbacks hold the shared job, which keeps alive the reference that fetchBandTiles
    // borrows.
    stream.prepareBand = [job, call](const SheetRect& band) {
        return fetchBandTiles(*job, band, call);
    };
    stream.paintBand = [job](QPainter& canvas, const SheetRect& band) {
        paintExportBand(canvas, *job, band);
    };

    framework::Future<std::string> folder =
        request.folder.empty() ? exportTempFolder() : framework::readyFuture(request.folder);
    const SheetExportResult shape{{},         format,      exportMimeType(format),
                                  plan.width, plan.height, plan.effectiveDpi};
    return folder
        .then([stream](const std::string& where) mutable {
            stream.folder = where;
            return streamExportBands(std::move(stream));
        })
        .then([shape](const std::vector<std::uint8_t>& bytes) {
            SheetExportResult result = shape;
            result.bytes = bytes;
            return result;
        })
        .whenComplete([job] {
            // The tiles go whether the export succeeded or not.
            for (auto& [id, cache] : job->caches) cache.tiles.clear();
        });
}

// Takes the height before the width, the reverse of the pair that SheetExportPlan::physicalSize
// returns. Inches become millimetres, so a width of 20 is sent as 508.
framework::Future<void> printPdfWithPaperSize(std::vector<std::uint8_t> bytes, std::string jobName,
                                              double heightInches, double widthInches) {
    const embedding::EncodableValue arguments(embedding::EncodableMap{
        {"bytes", std::move(bytes)},
        {"jobName", std::move(jobName)},
        {"paper", std::string("A4")},
        {"landscape", false},
        {"paperWidthMm", widthInches * 25.4},
        {"paperHeightMm", heightInches * 25.4},
    });
    // Done once the print service answers; what it answers is not read: the print dialog it
    // showed was the user's word on where the map went.
    return storage::invokeNativeMethod("quillmark/print", "printPdf", arguments)
        .then([](const embedding::EncodableValue&) {});
}

}  // namespace quillmark::sheets
