/*
 * Exports a georeferenced map image as a KMZ: an overlay picture plus detail tiles at chosen zoom
 * levels. runKmzExport asks for the target and starts a round; the round makes sure the overlay is
 * current, lets the user pick a quality, renders the tiles, builds the archive in the background,
 * stores it and shows the result, which may start another round. The steps are chained futures
 * whose callbacks go through screen.guarded, and dialogs, source reading and storage are reached
 * through KmzExportHooks. One TileWork per quality choice carries the tile list, byte count, error
 * and progress between the size estimate, the tile loops and the progress dialog. The exporting
 * flag on the screen is set before the first question and cleared by the end callback that is
 * passed down the whole chain.
 */
#include "maps/georef/georef_kmz_flow.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "framework/background.h"
#include "framework/dialogs.h"
#include "framework/navigator.h"
#include "maps/georef/georef_landing.h"
#include "maps/georef/georef_screen.h"
#include "maps/sources/map_source.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark::georef {

namespace {

// Also the start value of the countdown in chooseKmzQuality that decides which loop finishes the
// job, so loops started and loops awaited must both come from this constant.
constexpr int kTileLoops = 3;
// Tile pixels per preview pixel up to which the preview is good enough. At 1.05 a tile may stretch
// the preview by five percent before the original source is read instead.
constexpr double kCoarsePreviewScale = 1.05;
// A region read from the source is asked for 15 percent larger than the tile needs, so the later
// warp into the tile scales down slightly rather than up.
constexpr double kRegionMargin = 1.15;
constexpr int kSizeOnlyPreviewMax = 256;
// Pixels per inch of a PDF page opened as a map source when the native side names none.
constexpr double kPdfSourcePixelsPerInch = 216;

using QualityResult = std::optional<std::pair<int, std::vector<KmzDetailTile>>>;

struct TileAddress {
    int z = 0;
    int x = 0;
    int y = 0;
    // Key for TileWork::store, zoom first: z 16, x 5, y 7 gives "16/5/7". The slashes keep 1/23
    // and 12/3 apart.
    std::string key() const {
        return std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
    }
};

// The working state of one quality choice, shared by its three tile loops (all on the UI
// thread, so no locks).
struct TileWork {
    std::vector<TileAddress> tiles;
    // Index of the next tile nobody has taken. It may run past the end of the list, because each
    // loop still advances it once when it finds no work left.
    std::size_t next = 0;
    // Running total held against kKmzImageBudget. It starts at the size of the overlay PNG, not at
    // zero, since overlay and tiles share the budget.
    std::uint64_t bytes = 0;
    // Filled in the order the renders complete, which differs from run to run; it is sorted before
    // it is handed on.
    std::vector<KmzDetailTile> finished;
    std::optional<QString> error;
    // Tiles the estimate has already rendered. An entry holding nullopt is a real answer, "this
    // tile is empty", and differs from having no entry.
    std::map<std::string, std::optional<ImageBytes>> store;
    std::shared_ptr<KmzProgressState> progress = std::make_shared<KmzProgressState>();
    // Checked before taking a tile and again after each render, so a cancel or an error in one
    // loop also ends the others.
    bool stopped() const { return progress->cancelled || error.has_value(); }
};

// Rethrows the stored exception to sort it by type. The two KMZ exception types carry text meant
// for the user; anything else is replaced by the fallback so that internal wording does not reach
// the screen.
QString errorMessage(std::exception_ptr error, const QString& fallback) {
    try {
        std::rethrow_exception(error);
    } catch (const KmzFormatError& e) {
        return QString::fromUtf8(e.what());
    } catch (const KmzPlanningError& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return fallback;
    }
}

// Longitude of a tile's west edge; passing x + 1 gives the east edge. At z 1 the world is two
// tiles wide, so x 1 gives 1 / 2 * 360 - 180 = 0 degrees.
double tileLon(double x, int z) {
    return x / std::ldexp(1.0, z) * 360.0 - 180.0;
}
// Inverse Web Mercator: latitude of a tile's north edge, with y growing southwards. y 0 gives
// about 85.05 degrees, and at z 1, y 1 the sinh argument is 0, so the result is the equator.
double tileLat(double y, int z) {
    const double n = std::ldexp(1.0, z);
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y / n))) * 180.0 / std::numbers::pi;
}

}  // namespace

// Without a source the tiff flag is ignored. The PDF wording mirrors the rule in measureMapSource,
// 300 DPI or four times the preview, so the two must change together.
QString sourceResolutionLabel(bool hasSource, bool tiff) {
    if (!hasSource) return QStringLiteral("ছবির মূল রেজল্যুশন");
    return tiff ? QStringLiteral("TIFF-এর মূল রেজল্যুশন")
                : QStringLiteral("PDF · অন্তত ৩০০ DPI ও ৪× প্রিভিউ");
}

std::string kmzDocumentName(const QString& mapName) {
    return mapName.isEmpty() ? std::string(kDefaultKmzDocumentName) : mapName.toStdString();
}

// The count is placed directly before the Bengali counting suffix, so no space may be added
// between the two pieces. QString::number writes ASCII digits.
QString pendingMapsText(int pending) {
    return QStringLiteral("বাকি ") + QString::number(pending) +
           QStringLiteral(
               "টি ম্যাপও একই ব্রাউজার/Quillmark অপশন দিয়ে রিফাইন করে এক্সপোর্ট করুন। এরপর "
               "সব ম্যাপ এক KMZ-এ সেভ হবে। প্রজেক্ট ড্রাফট রাখতে সেভ করুন।");
}

// The future carries no answer: the value of the button is dropped at the end, so callers learn
// that the dialog has closed but not how.
framework::Future<void> showMapKmzReadyDialog(QWidget* context, int pending) {
    return framework::showAppDialog(
               context,
               [pending](QWidget* parent) -> QWidget* {
                   auto* box = new QWidget(parent);
                   box->setObjectName(QStringLiteral("kmz-pending-maps"));
                   auto* column = new QVBoxLayout(box);
                   column->setContentsMargins(22, 20, 22, 14);
                   column->addWidget(dialogTitle(QString::fromUtf8(kPendingMapsTitle)));
                   QWidget* text = dialogText(pendingMapsText(pending));
                   text->setObjectName(QStringLiteral("kmz-pending-maps-text"));
                   column->addWidget(text);
                   QPushButton* ok = dialogAnswerButton(QStringLiteral("ঠিক আছে"), std::any(true));
                   ok->setObjectName(QStringLiteral("kmz-pending-maps-ok"));
                   column->addWidget(ok, 0, Qt::AlignRight);
                   return box;
               },
               whiteDialogOptions(QStringLiteral("kmz-pending-maps-dialog")))
        .then([](const std::any&) {});
}

// A stored KMZ counts only if it was made for the same target. A record with no exportWeb entry,
// or one that is not a boolean, is treated as a mismatch; testing the type first also keeps
// get<bool> from throwing.
bool mapNeedsKmz(const GeorefMapEntry& map, bool exportWeb) {
    if (!map.kmz) return true;
    const auto web = map.record.find("exportWeb");
    return web == map.record.end() || !web->is_boolean() || web->get<bool>() != exportWeb;
}

// Fills in the dialog hooks and the map name. It does not touch storeMapKmz, sourceResolution,
// readSourceRegion or finish, which the caller adds as needed; without storeMapKmz an export ends
// after the archive is built, with no result dialog.
KmzExportHooks appKmzExportHooks(QWidget* context, QString mapName) {
    // The hooks can be called long after this function returns, so they hold a QPointer that turns
    // null when the widget is destroyed. Each then answers at once with an empty value, which the
    // flow treats like a dismissed dialog.
    QPointer<QWidget> where(context);
    KmzExportHooks hooks;
    hooks.mapName = std::move(mapName);
    hooks.askOpenTarget = [where]() -> framework::Future<std::optional<bool>> {
        if (!where) return framework::readyFuture(std::optional<bool>());
        return showKmzOpenChoice(where);
    };
    hooks.chooseQuality =
        [where](std::vector<KmzQualityOption> options, QString label,
                KmzQualityPanel::Probe probe) -> framework::Future<std::optional<int>> {
        if (!where) return framework::readyFuture(std::optional<int>());
        return showKmzQualityDialog(where, std::move(options), std::move(label), std::move(probe));
    };
    hooks.showProgress = [where](std::shared_ptr<KmzProgressState> state) {
        if (!where) return framework::readyFuture();
        return showKmzProgressDialog(where, std::move(state));
    };
    hooks.showArranging = [where]() -> std::function<void()> {
        if (!where) return [] {};
        // The box is created inside the builder, while the closer is returned from outside it.
        // This shared slot connects the two, and the inner QPointer turns null if the dialog is
        // destroyed first.
        auto shown = std::make_shared<QPointer<QWidget>>();
        framework::DialogOptions options;
        // The user cannot click this dialog away; it goes when the export calls the returned
        // closer.
        options.barrierDismissible = false;
        framework::showAppDialog(
            where,
            [shown](QWidget* parent) {
                QWidget* box = buildKmzArrangingDialog(parent);
                *shown = box;
                return box;
            },
            options);
        return [shown] {
            QWidget* box = *shown;
            if (!box) return;
            // The route is looked up from the box itself, so the closer removes this dialog's own
            // route rather than whichever one happens to be on top.
            framework::Navigator* navigator = framework::Navigator::maybeOf(box);
            framework::Route* route = framework::Route::of(box);
            if (navigator && route) navigator->removeRoute(route);
        };
    };
    hooks.showResult = [where](KmzResultInputs inputs) -> framework::Future<std::optional<bool>> {
        if (!where) return framework::readyFuture(std::optional<bool>());
        return showKmzResultDialog(where, std::move(inputs));
    };
    hooks.showPendingMaps = [where](int pending) {
        if (!where) return framework::readyFuture();
        return showMapKmzReadyDialog(where, pending);
    };
    return hooks;
}

// Works out the pixel size the export may count on, which then bounds the quality options. For a
// TIFF this is the source's own size; for a PDF, which has no fixed pixels, it is a computed one.
framework::Future<SourceResolution> measureMapSource(std::vector<std::uint8_t> source, bool tiff,
                                                     int previewWidth, int previewHeight) {
    storage::PickedFile file;
    file.name = tiff ? "map.tif" : "map.pdf";
    file.bytes = std::move(source);
    // Only the size is read: the file is opened with the smallest preview, as a scan of many
    // thousand pixels a side would otherwise be reduced to a full preview for nothing.
    mapsources::MapSourceOpenOptions options;
    options.previewMax = kSizeOnlyPreviewMax;
    auto measured =
        mapsources::MapSource::open(std::move(file), {}, 1, std::move(options))
            .then([tiff, previewWidth, previewHeight](const mapsources::MapSourcePtr& opened) {
                // Size and DPI are copied out before close, so nothing below depends on the source
                // still being open.
                const double sourceWidth = opened->sourceWidth();
                const double sourceHeight = opened->sourceHeight();
                const std::optional<double> dpi = opened->dpi();
                opened->close();
                // Written as a negated test so that NaN is refused along with zero and negative
                // sizes. For a PDF this error travels on to chooseKmzQuality, which shows its own
                // message.
                if (!(sourceWidth > 0) || !(sourceHeight > 0)) {
                    throw std::runtime_error("the source has no size");
                }
                if (tiff) {
                    return SourceResolution{static_cast<int>(std::ceil(sourceWidth)),
                                            static_cast<int>(std::ceil(sourceHeight)),
                                            sourceResolutionLabel(true, true)};
                }
                // The native side opens a PDF page at its own pixels per inch; the export reads the
                // page at 300 DPI of its size in points, or at four times the preview where that is
                // more.
                const double perInch = dpi && *dpi > 0 ? *dpi : kPdfSourcePixelsPerInch;
                // Pixels to points to pixels at 300 DPI, rounded up. At 216 per inch a side of
                // 1800 is 600 points and becomes 2500; with a preview side of 1000 the result
                // would be 4000 instead, since four times the preview is larger.
                const auto at300 = [perInch](double pixels) {
                    const double points = pixels * 72 / perInch;
                    return static_cast<int>(std::ceil(points * 300 / 72));
                };
                return SourceResolution{std::max(at300(sourceWidth), 4 * previewWidth),
                                        std::max(at300(sourceHeight), 4 * previewHeight),
                                        sourceResolutionLabel(true, false)};
            });
    if (!tiff) return measured;
    // Whatever kept the native side from answering, the user is told which file could not be read.
    return measured.catchError([](const std::exception_ptr&) -> SourceResolution {
        throw KmzFormatError(kTiffSizeUnreadableMessage);
    });
}

// Returns a function that renders one region of the source to PNG. The region is given as
// fractions of the source's width and height, the last two arguments are the output size in
// pixels, and nullopt means no image came back.
std::function<framework::Future<std::optional<ImageBytes>>(double, double, double, double, int,
                                                           int)>
sourceRegionReader(std::vector<std::uint8_t> source, bool tiff) {
    struct Session {
        std::optional<framework::Future<mapsources::MapSourcePtr>> opened;
        std::vector<std::uint8_t> bytes;
        bool tiff = false;
        std::int64_t requests = 0;
        // Runs when the last copy of the returned function is gone. value() may be read only once
        // the future has completed without error, hence the order of the tests.
        ~Session() {
            if (opened && opened->isCompleted() && !opened->hasError() && opened->value())
                opened->value()->close();
        }
    };
    auto session = std::make_shared<Session>();
    session->bytes = std::move(source);
    session->tiff = tiff;
    return [session](double left, double top, double right, double bottom, int width,
                     int height) -> framework::Future<std::optional<ImageBytes>> {
        // The source is opened on the first request, and later requests chain onto the same
        // future, so several tile loops can ask at once while it is still opening. A failed open
        // stays in that future and fails the later requests too.
        if (!session->opened) {
            storage::PickedFile file;
            file.name = session->tiff ? "map.tif" : "map.pdf";
            file.bytes = session->bytes;
            session->opened = mapsources::MapSource::open(std::move(file), {});
        }
        // Counted per call and used for both the generation and the request id, so overlapping
        // requests from the tile loops stay distinguishable.
        const std::int64_t request = ++session->requests;
        return session->opened->then([left, top, right, bottom, width, height,
                                      request](const mapsources::MapSourcePtr& opened) {
            mapsources::MapTileBatchRequest batch;
            batch.sourceId = opened->id();
            batch.tiles = {maps::Tile{}};
            // Fractions are scaled by the opened source's own size, which lets callers work in
            // preview pixels. A left of 0.25 on a source 4000 wide starts at 1000. Tiles, rects
            // and sizes are parallel lists with one entry each.
            batch.rects = {mapsources::SourceRect{
                left * opened->sourceWidth(), top * opened->sourceHeight(),
                right * opened->sourceWidth(), bottom * opened->sourceHeight()}};
            batch.sizes = {mapsources::TileOutputSize{width, height}};
            batch.generation = request;
            batch.requestId = "georef-kmz-" + std::to_string(request);
            return mapsources::renderMapTileBatch(mapsources::hostMapNativeCall(), batch)
                .then([](const mapsources::TileBatchResult& images) -> std::optional<ImageBytes> {
                    // No result, an empty list, a null image and a failed PNG encoding all become
                    // nullopt, which renderExportTile turns into an error rather than an empty
                    // tile.
                    if (!images || images->empty() || images->front().isNull()) return std::nullopt;
                    ImageBytes png = encodePng(images->front(), 1);
                    if (png.empty()) return std::nullopt;
                    return png;
                });
        });
    };
}

// The comparisons are strict, so a tile that merely touches the bounds along an edge counts as
// inside and is still rendered.
bool detailTileOutside(const maps::GeoBounds& b, int x, int y, int z) {
    const double west = tileLon(x, z);
    const double east = tileLon(x + 1, z);
    const double north = tileLat(y, z);
    const double south = tileLat(y + 1, z);
    return east < b.southWest.longitude || west > b.northEast.longitude ||
           south > b.northEast.latitude || north < b.southWest.latitude;
}

// Decides where a tile's pixels come from. nullopt means the tile does not meet the image, a plan
// without fromSource means the preview is sharp enough, and a plan with it names the preview
// rectangle and the pixel size to request from the source.
std::optional<DetailTileSource> planDetailTileSource(const MapGeoreference& georeference,
                                                     double width, double height, int x, int y,
                                                     int z) {
    // The part of the source under the tile, from its border sampled 17 by 17.
    const double west = tileLon(x, z);
    const double east = tileLon(x + 1, z);
    const double n = std::ldexp(1.0, z);
    // The box starts inside out. If no sample maps to a pixel, left stays at infinity and right at
    // minus infinity, so the emptiness test below returns nullopt without a special case.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int j = 0; j <= 16; ++j) {
        for (int l = 0; l <= 16; ++l) {
            // Skips the interior, leaving 64 of the 289 grid points. The image region under the
            // tile is taken from where its border lands.
            if (j != 0 && j != 16 && l != 0 && l != 16) continue;
            // Rows are spaced evenly in tile y and then converted, not evenly in latitude, so the
            // samples match the tile's Mercator spacing.
            const double lat =
                std::atan(std::sinh(std::numbers::pi * (1 - 2 * (y + j / 16.0) / n))) * 180.0 /
                std::numbers::pi;
            const double lon = west + l / 16.0 * (east - west);
            const auto pixel = georeference.geoToPixel(lat, lon);
            if (!pixel) continue;
            minX = std::min(minX, pixel->x);
            minY = std::min(minY, pixel->y);
            maxX = std::max(maxX, pixel->x);
            maxY = std::max(maxY, pixel->y);
        }
    }
    // Two extra pixels on each side leave neighbours for resampling at the border; the limits then
    // keep the rectangle within the image.
    const double left = std::max(0.0, minX - 2);
    const double top = std::max(0.0, minY - 2);
    const double right = std::min(width, maxX + 2);
    const double bottom = std::min(height, maxY + 2);
    if (!(left < right) || !(top < bottom) || width <= 0 || height <= 0) return std::nullopt;
    const double w = right - left;
    const double h = bottom - top;
    // Tile pixels per preview pixel along the longer side. If that side is half the tile size, s
    // is 2, above 1.05, so the source is read at 2 * 1.15 = 2.3 times the region. If it equals the
    // tile size, s is 1 and the preview serves.
    const double s = kDetailTileSize / std::max(w, h);
    DetailTileSource plan;
    plan.rect = DetailRect{left, top, right, bottom};
    if (s <= kCoarsePreviewScale) return plan;
    plan.fromSource = true;
    // The lower limit keeps a thin strip at the image edge from being asked for at a pixel or two;
    // the upper one caps the cost of a single read.
    plan.width = std::clamp(static_cast<int>(std::ceil(w * s * kRegionMargin)), 16, 1024);
    plan.height = std::clamp(static_cast<int>(std::ceil(h * s * kRegionMargin)), 16, 1024);
    return plan;
}

// Renders one tile from the preview or from a source region chosen by planDetailTileSource.
// nullopt means nothing to draw here, which callers count as a finished tile; a failed source read
// is an error instead.
framework::Future<std::optional<ImageBytes>> renderExportTile(GeorefScreenState& screen,
                                                              const KmzExportHooks& hooks, int x,
                                                              int y, int z) {
    using Answer = std::optional<ImageBytes>;
    const auto& fit = screen.currentFit();
    const auto& overlay = screen.cleanedOverlay();
    MapLayerRenderWorker* worker = screen.worker();
    if (!fit || !worker || !overlay) return framework::readyFuture(Answer());
    if (detailTileOutside(overlay->bounds, x, y, z)) return framework::readyFuture(Answer());
    // Copied, not referenced: the source read finishes later, and the tile must be drawn with the
    // same fit and options its region was planned with even if the screen has changed by then.
    const MapGeoreference georeference = *fit;
    const LayerRenderOptions options = screen.cleaningOptions().toLayerOptions();
    if (!hooks.readSourceRegion) {
        return worker->renderTile(std::nullopt, std::nullopt, options, georeference, x, y, z,
                                  kDetailTileSize);
    }
    const double width = screen.imageWidth();
    const double height = screen.imageHeight();
    const std::optional<DetailTileSource> plan =
        planDetailTileSource(georeference, width, height, x, y, z);
    if (!plan) return framework::readyFuture(Answer());
    if (!plan->fromSource) {
        return worker->renderTile(std::nullopt, std::nullopt, options, georeference, x, y, z,
                                  kDetailTileSize);
    }
    const DetailRect rect = plan->rect;
    framework::Promise<Answer> answer;
    hooks
        .readSourceRegion(rect.left / width, rect.top / height, rect.right / width,
                          rect.bottom / height, plan->width, plan->height)
        .onComplete(screen.guarded([&screen, answer, rect, options, georeference, x, y,
                                    z](const framework::Future<std::optional<ImageBytes>>& f) {
            if (f.hasError() || !f.value()) {
                // Never a blurred tile in place of the source's own pixels.
                answer.completeError(
                    std::make_exception_ptr(KmzFormatError(kSourceRegionFailedMessage)));
                return;
            }
            // The worker is fetched again because the pointer taken before the read may no longer
            // be valid. Without a worker the tile is answered as empty.
            MapLayerRenderWorker* current = screen.worker();
            if (!current) {
                answer.complete(Answer());
                return;
            }
            answer.completeFrom(current->renderTile(*f.value(), rect, options, georeference, x, y,
                                                    z, kDetailTileSize));
        }));
    return answer.future();
}

// Adds first and tests afterwards, so the total includes the tile that broke the limit. Landing
// exactly on the budget is still accepted.
bool countTileBytes(std::uint64_t& total, std::size_t bytes) {
    total += bytes;
    return total <= kKmzImageBudget;
}

namespace {

// One of the three loops over the shared tile list.
void runTileLoop(GeorefScreenState& screen, std::shared_ptr<KmzExportHooks> hooks,
                 std::shared_ptr<TileWork> work, std::function<void()> done) {
    while (true) {
        if (work->stopped() || !screen.mounted()) return done();
        // The index is claimed before any waiting starts, so two loops cannot render the same
        // tile.
        const std::size_t index = work->next++;
        if (index >= work->tiles.size()) return done();
        const TileAddress tile = work->tiles[index];
        // Records one answer. An empty tile moves the progress forward but adds nothing to the
        // archive; a tile over the budget sets the shared error, which the next stopped() check in
        // every loop sees.
        const auto keep = [work, tile](std::optional<ImageBytes> bytes) {
            if (bytes) {
                if (!countTileBytes(work->bytes, bytes->size())) {
                    work->error = QString::fromUtf8(kKmzTooLargeMessage);
                    return;
                }
                work->finished.push_back({tile.z, tile.x, tile.y, std::move(*bytes)});
            }
            work->progress->done.setValue(work->progress->done.value() + 1);
        };
        // A stored nullopt is a hit as well, so a tile the estimate found empty is not rendered a
        // second time.
        if (auto stored = work->store.find(tile.key()); stored != work->store.end()) {
            keep(stored->second);
            continue;
        }
        renderExportTile(screen, *hooks, tile.x, tile.y, tile.z)
            .onComplete(screen.guarded([&screen, hooks, work, done, keep](
                                           const framework::Future<std::optional<ImageBytes>>& f) {
                // After a cancel or another loop's error the tile that was still under way is
                // dropped, and the first error is not overwritten.
                if (work->stopped()) return done();
                if (f.hasError()) {
                    work->error = errorMessage(f.error(), QString::fromUtf8(kTileFailedMessage));
                    return done();
                }
                keep(f.value());
                runTileLoop(screen, hooks, work, done);
            }));
        return;
    }
}

}  // namespace

// Gives the overlay side and the sorted detail tiles of the chosen quality. An empty result means
// the user backed out or something failed; the failures handled here have already been reported,
// so the caller just ends.
framework::Future<QualityResult> chooseKmzQuality(GeorefScreenState& screen,
                                                  std::shared_ptr<KmzExportHooks> hooks,
                                                  maps::GeoBounds bounds, bool exportWeb) {
    if (!screen.currentFit()) return framework::readyFuture(QualityResult());
    framework::Promise<QualityResult> result;
    // Without a resolution hook the size of the screen's own image is used, through a ready future
    // so that both cases follow the same path.
    const framework::Future<SourceResolution> measured =
        hooks->sourceResolution
            ? hooks->sourceResolution()
            : framework::readyFuture(SourceResolution{screen.imageWidth(), screen.imageHeight(),
                                                      sourceResolutionLabel(false, false)});
    measured.onComplete(screen.guarded([&screen, hooks, bounds, exportWeb,
                                        result](const framework::Future<SourceResolution>& f) {
        // The fit is tested again because the user may have changed the points while the source
        // was being measured.
        if (f.hasError() || f.value().width <= 0 || f.value().height <= 0 || !screen.currentFit()) {
            screen.showMessage(QString::fromUtf8(kSourceResolutionFailedMessage));
            result.complete(QualityResult());
            return;
        }
        const SourceResolution source = f.value();
        const double metres =
            finestGroundResolution(*screen.currentFit(), source.width, source.height);
        std::vector<KmzQualityOption> options =
            buildQualityOptions(bounds, source.height, source.width, metres);
        if (exportWeb) {
            for (KmzQualityOption& o : options) {
                // An option that is already blocked keeps its first reason; the browser limit is
                // checked for the rest.
                if (o.blockedReason) continue;
                o.blockedReason = browserLimitReason(browserImageCount(bounds, o.zoomLevels));
            }
        }
        // Created anew for each choice, so asking for a lower quality starts with no tiles, bytes
        // or errors from the previous attempt. The probe and the loops share it, which is how the
        // estimated tile gets reused.
        auto work = std::make_shared<TileWork>();
        // The estimate renders one tile of the first level that may be chosen and keeps it.
        QPointer<QWidget> shown(screen.screen());
        KmzQualityPanel::Probe probe = [&screen, shown, hooks, options, bounds,
                                        work]() -> framework::Future<double> {
            // The dialog may outlive the screen; a closed screen renders nothing.
            if (!shown || !screen.mounted()) {
                return framework::Future<double>::failed(
                    std::make_exception_ptr(std::runtime_error("the screen has closed")));
            }
            // If each option is blocked, the last one is timed so that the dialog still gets an
            // estimate.
            const auto allowed = std::find_if(options.begin(), options.end(),
                                              [](const auto& o) { return !o.blockedReason; });
            const KmzQualityOption& o = allowed != options.end() ? *allowed : options.back();
            const int z = o.zoomLevels.empty() ? 16 : o.zoomLevels.back();
            const TileRange range = tileRangeAt(bounds, z);
            // The middle tile of the level, by integer division: columns 10 to 15 give 12. It is
            // more likely to hold map content than a corner tile, so its time says more about the
            // rest.
            const TileAddress tile{z, (range.firstColumn + range.lastColumn) / 2,
                                   (range.firstRow + range.lastRow) / 2};
            auto clock = std::make_shared<QElapsedTimer>();
            clock->start();
            return renderExportTile(screen, *hooks, tile.x, tile.y, tile.z)
                .then([work, tile, clock](const std::optional<ImageBytes>& bytes) {
                    work->store[tile.key()] = bytes;
                    // Nanoseconds to seconds, with a floor of 0.01 so that a tile answered at once
                    // does not lead to an estimate of zero.
                    return std::max(0.01, clock->nsecsElapsed() / 1e9);
                });
        };
        hooks->chooseQuality(options, source.label, probe)
            .onComplete(screen.guarded([&screen, hooks, bounds, exportWeb, result, options,
                                        work](const framework::Future<std::optional<int>>& chosen) {
                // A dismissed dialog and an index outside the list are both treated as no choice,
                // so the lookup below stays in range.
                if (chosen.hasError() || !chosen.value() || *chosen.value() < 0 ||
                    *chosen.value() >= static_cast<int>(options.size())) {
                    result.complete(QualityResult());
                    return;
                }
                const KmzQualityOption& option = options[std::size_t(*chosen.value())];
                // Lists the tiles level by level, both range ends included: columns 4 to 5 and
                // rows 7 to 9 give 6 tiles.
                for (int z : option.zoomLevels) {
                    const TileRange r = tileRangeAt(bounds, z);
                    for (int x = r.firstColumn; x <= r.lastColumn; ++x)
                        for (int y = r.firstRow; y <= r.lastRow; ++y)
                            work->tiles.push_back({z, x, y});
                }
                const int side = option.overlaySide;
                // An option with no detail levels is a valid choice: the export goes on with the
                // overlay alone and no progress dialog appears.
                if (work->tiles.empty()) {
                    result.complete(QualityResult(std::pair(side, std::vector<KmzDetailTile>())));
                    return;
                }
                // Total, stopwatch and byte count are set before the dialog opens, because it
                // receives this same state object. The user's answer comes back through its flags,
                // so the returned future is not used.
                work->progress->total = static_cast<long long>(work->tiles.size());
                work->progress->stopwatch.start();
                work->bytes = screen.cleanedOverlay() ? screen.cleanedOverlay()->png.size() : 0;
                hooks->showProgress(work->progress);
                auto remaining = std::make_shared<int>(kTileLoops);
                // Called once by each loop; the first two calls just count down and the third
                // settles the result, so no render is still running when the tiles are taken.
                auto allDone = [&screen, hooks, bounds, exportWeb, result, work, side, remaining] {
                    if (--*remaining > 0) return;
                    if (!screen.mounted()) return;
                    if (!work->progress->cancelled) work->progress->finished.setValue(true);
                    // Tested before cancel and error, so a wish for lower quality leads back to
                    // the choice even if the work was also stopped. The new attempt completes the
                    // same promise, and the caller notices no difference.
                    if (work->progress->lowerQualityWanted) {
                        result.completeFrom(chooseKmzQuality(screen, hooks, bounds, exportWeb));
                        return;
                    }
                    if (work->error) screen.showMessage(*work->error);
                    if (work->progress->cancelled || work->error) {
                        result.complete(QualityResult());
                        return;
                    }
                    std::vector<KmzDetailTile> tiles = std::move(work->finished);
                    // The loops finish tiles in varying order; sorting gives the archive an order
                    // that does not depend on timing.
                    std::sort(tiles.begin(), tiles.end(), compareDetailTiles);
                    result.complete(QualityResult(std::pair(side, std::move(tiles))));
                };
                // A loop can finish before the next one starts, for example with a single stored
                // tile, so the countdown must already hold its full value here.
                for (int i = 0; i < kTileLoops; ++i) runTileLoop(screen, hooks, work, allDone);
            }));
    }));
    return result.future();
}

namespace {

// Declared early because the two functions call each other: a round continues with the overlay,
// and the result dialog can start a new round.
void exportRound(GeorefScreenState& screen, std::shared_ptr<KmzExportHooks> hooks, bool exportWeb,
                 std::function<void()> end);

// The part of a round from quality choice to result dialog. Its exits call end, except a repeat,
// which hands end on to the next round.
void continueWithOverlay(GeorefScreenState& screen, std::shared_ptr<KmzExportHooks> hooks,
                         bool exportWeb, std::function<void()> end) {
    if (!screen.isOverlayCurrent() || !screen.cleanedOverlay()) {
        screen.showMessage(QString::fromUtf8(kExportFailedMessage));
        return end();
    }
    const maps::GeoBounds bounds = screen.cleanedOverlay()->bounds;
    chooseKmzQuality(screen, hooks, bounds, exportWeb)
        .onComplete(screen.guarded([&screen, hooks, exportWeb, end,
                                    bounds](const framework::Future<QualityResult>& chosen) {
            if (chosen.hasError() || !chosen.value()) return end();
            auto [side, tiles] = *chosen.value();
            framework::Future<std::optional<ImageBytes>> overlayPng =
                framework::readyFuture(std::optional<ImageBytes>(screen.cleanedOverlay()->png));
            maps::GeoBounds overlayBounds = bounds;
            if (side < kMaxOverlaySide) {
                // A smaller overlay for this export only; the screen keeps its own.
                if (!screen.worker() || !screen.currentFit()) return end();
                overlayPng = screen.worker()
                                 ->renderLayer(side, screen.cleaningOptions().toLayerOptions(),
                                               *screen.currentFit())
                                 .then([](const std::optional<LayerRenderResult>& r) {
                                     return r ? std::optional<ImageBytes>(r->png) : std::nullopt;
                                 });
            }
            // The lambda is mutable so that the tiles can be moved into the request instead of
            // copied a second time.
            overlayPng.onComplete(screen.guarded(
                [&screen, hooks, exportWeb, end, overlayBounds, tiles = std::move(tiles)](
                    const framework::Future<std::optional<ImageBytes>>& png) mutable {
                    if (png.hasError() || !png.value()) return end();
                    std::function<void()> closeArranging =
                        hooks->showArranging ? hooks->showArranging() : std::function<void()>();
                    // The arranging hook is optional; this wrapper lets the exits below close it
                    // without testing for that each time.
                    auto closeSpinner = [closeArranging] {
                        if (closeArranging) closeArranging();
                    };
                    // The request owns copies of the picture, bounds and tiles, so the background
                    // thread does not touch the screen or its worker.
                    MapKmzRequest request{*png.value(), overlayBounds, std::move(tiles),
                                          kmzDocumentName(hooks->mapName), exportWeb};
                    framework::runInBackground(std::move(request),
                                               [](MapKmzRequest& r) { return buildMapKmz(r); })
                        .onComplete(screen.guarded(
                            [&screen, hooks, exportWeb, end, closeSpinner](
                                const framework::Future<std::vector<std::uint8_t>>& kmz) {
                                if (kmz.hasError()) {
                                    closeSpinner();
                                    screen.showMessage(errorMessage(
                                        kmz.error(), QString::fromUtf8(kExportFailedMessage)));
                                    return end();
                                }
                                if (!hooks->storeMapKmz) {
                                    closeSpinner();
                                    return end();
                                }
                                hooks->storeMapKmz(kmz.value(), exportWeb)
                                    .onComplete(screen.guarded(
                                        [&screen, hooks, exportWeb, end, closeSpinner](
                                            const framework::Future<
                                                std::optional<std::vector<std::uint8_t>>>& stored) {
                                            // Closed before anything else on this path, so that
                                            // neither a message nor the result dialog appears
                                            // under the arranging dialog.
                                            closeSpinner();
                                            if (stored.hasError()) {
                                                screen.showMessage(errorMessage(
                                                    stored.error(),
                                                    QString::fromUtf8(kExportFailedMessage)));
                                                return end();
                                            }
                                            // A missing value is not an error: the export ends
                                            // without a message or a result dialog.
                                            if (!stored.value()) return end();
                                            KmzResultInputs inputs;
                                            inputs.accent = QColor::fromRgba(kGeorefAccent);
                                            // The result shows the bytes handed back by
                                            // storeMapKmz, not the archive built above, since the
                                            // two may differ.
                                            inputs.kmz = *stored.value();
                                            // The map's pairs: each image point with its
                                            // place on the satellite map.
                                            inputs.controlPoints = static_cast<int>(
                                                std::min(screen.imagePoints().size(),
                                                         screen.satellitePoints().size()));
                                            inputs.fileName = kmzFileNameFor(hooks->mapName);
                                            inputs.restart = hooks->finish;
                                            inputs.openedInApp = !exportWeb;
                                            if (!hooks->showResult) return end();
                                            hooks->showResult(std::move(inputs))
                                                .onComplete(screen.guarded(
                                                    [&screen, hooks, exportWeb,
                                                     end](const framework::Future<
                                                          std::optional<bool>>& again) {
                                                        // True asks for another round with the same target,
                                                        // without the opening question. The exporting flag
                                                        // stays set in between because end has not been
                                                        // called yet.
                                                        if (!again.hasError() && again.value() &&
                                                            *again.value()) {
                                                            return exportRound(screen, hooks,
                                                                               exportWeb, end);
                                                        }
                                                        end();
                                                    }));
                                        }));
                            }));
                }));
        }));
}

// Rebuilds the overlay when it is out of date. The outcome of the rebuild is not read here,
// because continueWithOverlay checks the overlay again and reports a failure itself.
void exportRound(GeorefScreenState& screen, std::shared_ptr<KmzExportHooks> hooks, bool exportWeb,
                 std::function<void()> end) {
    if (screen.isOverlayCurrent() && screen.cleanedOverlay())
        return continueWithOverlay(screen, hooks, exportWeb, end);
    screen.rebuildOverlayForExport().onComplete(
        screen.guarded([&screen, hooks, exportWeb, end](const framework::Future<void>&) {
            continueWithOverlay(screen, hooks, exportWeb, end);
        }));
}

}  // namespace

void runKmzExport(GeorefScreenState& screen, std::shared_ptr<KmzExportHooks> hooks) {
    // The exporting test makes a second call during a running export do nothing, so two flows
    // cannot share the screen.
    if (!hooks || screen.kmzExporting() || !hooks->askOpenTarget) return;
    screen.setKmzExporting(true);
    // The one place where the flag is cleared. Any new exit in the steps below must call end, or
    // later exports would be refused.
    std::function<void()> end = screen.guarded([&screen] { screen.setKmzExporting(false); });
    hooks->askOpenTarget().onComplete(
        screen.guarded([&screen, hooks, end](const framework::Future<std::optional<bool>>& f) {
            // Stops on a missing answer, not on false: false is a real choice, the app instead of
            // the browser.
            if (f.hasError() || !f.value()) return end();
            screen.setExportWeb(*f.value());
            exportRound(screen, hooks, *f.value(), end);
        }));
}

}  // namespace quillmark::georef
