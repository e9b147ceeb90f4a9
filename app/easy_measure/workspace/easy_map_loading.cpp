/*
 * Brings a map picture into the workspace from the device or the cloud, settles its resolution and
 * turns a map scale into feet per pixel for the drawing and the map layers. Both ways of picking
 * first ask about work that would be lost, then end in loadMapFile, which opens the source and
 * places it as map 1 or map 2. One foot must cover the same drawn length on both maps, so map 2 is
 * resized whenever map 1's scale changes. The steps are chained futures, and after a wait they ask
 * a mounted probe before touching the workspace again.
 */
#include "easy_measure/workspace/easy_map_loading.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "maps/sources/map_source.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::easy {

namespace {

const QString kDownloadFailed =
    QStringLiteral("ম্যাপ ডাউনলোড করা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।");
// Shown when a download ends without an error but brings no bytes, and also when the pick carries
// no download function; a download that throws gives the text above.
const QString kDownloadEmpty = QStringLiteral("ম্যাপ ডাউনলোড করা যায়নি।");
const QString kReplaceQuestion =
    QStringLiteral("নতুন ম্যাপ নিলে এখনকার সব প্লট, লাইন ও পয়েন্ট মুছে যাবে। নতুন ম্যাপ নেবেন?");
const QString kKeptHint = QStringLiteral("✓ আগের ম্যাপ ও আঁকা যেমন ছিল তেমনই আছে");

// What a fresh map 1 replaces: put back when the user cancels the new map's scale, so that a
// load abandoned half-way never costs the drawing.
struct ReplacedWork {
    // Moved in rather than copied, with the sources still open. Whoever finishes with this record
    // must either close them or move them back into the model.
    std::vector<mapfolders::MapImageLayer> maps;
    EasyProject project;
    EditHistory history;
    EasyViewState view;
    std::string toolMode;
};

// Closes the sources explicitly and then empties the list, so that no layer stays behind pointing
// at a closed source. Layers without a source are just dropped.
void closeSources(std::vector<mapfolders::MapImageLayer>& maps) {
    for (auto& layer : maps) {
        if (layer.source) layer.source->close();
    }
    maps.clear();
}

// Whether a fresh map 1 would throw away something the user drew.
bool drawingAtStake(const EasyWorkspaceModel& model) {
    return !model.drawing().isEmpty();
}

// Asks before a fresh map 1 clears the drawing; true straight away when nothing is drawn.
framework::Future<bool> confirmReplacingDrawing(EasyWorkspace& workspace, int target) {
    const EasyWorkspaceModel& model = workspace.model();
    // Mirrors the choice in loadMapFile: target 1 adds a second map only when a first one exists.
    // With no map loaded, target 1 becomes map 1 and clears the drawing like target 0, so it has
    // to ask too.
    const bool replacesMapOne = target != 1 || model.maps.empty();
    if (!replacesMapOne || !drawingAtStake(model)) return framework::readyFuture(true);
    return confirmYesNo(workspace.screen(), kReplaceQuestion);
}

// Declared ahead because the public entry points below use them before their bodies. Neither asks
// about the drawing, so a caller must have run confirmReplacingDrawing first.
framework::Future<void> pickFromDevice(EasyWorkspace& workspace, int target);
framework::Future<void> pickFromCloud(EasyWorkspace& workspace, int target);

// Takes what follows the last dot, in lower case: "Plan.v2.TIFF" gives "tiff". A name without a
// dot, or ending in one, gives an empty string.
std::string lowerExtension(const std::string& fileName) {
    const QString name = QString::fromStdString(fileName);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? std::string() : name.mid(dot + 1).toLower().toStdString();
}

// Guards the values used as divisors or scales here: zero, negative numbers, infinities and NaN
// all fail.
bool positiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

// The drawn size of map 2 for its own scale: a foot measures the same on both maps.
void sizeSecondMap(mapfolders::MapImageLayer& second, const mapfolders::MapImageLayer& first,
                   double drawingFeetPerPixel) {
    // The ratio stays 1, the image's own pixel size, when either scale is unusable. Otherwise,
    // with map 2 at 0.5 feet per pixel and the drawing at 0.25, the ratio is 2, and a 1000 pixel
    // wide image is drawn 2000 wide, which is 500 feet by both measures.
    double ratio = 1.0;
    if (positiveFinite(second.fpp) && positiveFinite(drawingFeetPerPixel)) {
        ratio = second.fpp / drawingFeetPerPixel;
    }
    // Starts from the source's natural size, not the present drawn size, so that repeated calls do
    // not multiply the ratio into itself. Only a layer without a source has to fall back on its
    // drawn size.
    const double w = second.source ? second.source->sourceWidth() : second.drawWidth;
    const double h = second.source ? second.source->sourceHeight() : second.drawHeight;
    second.drawWidth = w * ratio;
    second.drawHeight = h * ratio;
    // Uses map 1's drawn width, so map 1 must have its final size before this runs.
    second.x = first.drawWidth + kSecondMapGap;
    second.y = 0;
}

// Map 1 is drawn at its natural size where it stands: the drawing was made over it there.
void sizeFirstMapNaturally(mapfolders::MapImageLayer& first) {
    if (!first.source) return;
    first.drawWidth = first.source->sourceWidth();
    first.drawHeight = first.source->sourceHeight();
}

}  // namespace

// Judges by the name alone. An unknown or absent extension counts as an image, which also decides
// the busy text and the error text the user sees.
EasyMapFileKind mapFileKindOf(const std::string& fileName) {
    const std::string ext = lowerExtension(fileName);
    if (ext == "pdf") return EasyMapFileKind::pdf;
    if (ext == "tif" || ext == "tiff") return EasyMapFileKind::tiff;
    return EasyMapFileKind::image;
}

QString mapOpeningText(EasyMapFileKind kind) {
    switch (kind) {
        case EasyMapFileKind::pdf:
            return QStringLiteral("PDF ডিকোড করা হচ্ছে...");
        case EasyMapFileKind::tiff:
            return QStringLiteral("TIFF ডিকোড করা হচ্ছে...");
        case EasyMapFileKind::image:
            // Leaves the switch for the general text below, so a value outside the enum would
            // still get an answer.
            break;
    }
    return QStringLiteral("ফাইল পড়া হচ্ছে...");
}

QString mapOpenFailedText(EasyMapFileKind kind) {
    switch (kind) {
        case EasyMapFileKind::pdf:
            return QStringLiteral("PDF লোড করতে সমস্যা হয়েছে!");
        case EasyMapFileKind::tiff:
            return QStringLiteral("TIFF ফাইল লোড করতে সমস্যা হয়েছে!");
        case EasyMapFileKind::image:
            break;
    }
    return QStringLiteral("ছবি লোড করতে সমস্যা হয়েছে!");
}

// Tries the sources of a resolution in order of trust: a PDF has the fixed one, then comes the
// value recorded in the file, and last an estimate from the longer side in pixels. The second
// member names which one was used and is stored as the project's dpiSource.
SettledMapDpi settleMapDpi(const mapfolders::MapSource& source, EasyMapFileKind kind) {
    if (kind == EasyMapFileKind::pdf) return {kPdfMapDpi, "pdf"};
    // A recorded resolution of 0 or less (or one that rounds to 0) tells nothing.
    if (const auto recorded = source.reportedDpi();
        recorded && positiveFinite(*recorded) && std::lround(*recorded) > 0) {
        // Rounded to a whole number: 299.7 becomes 300.
        return {static_cast<int>(std::lround(*recorded)), "exif"};
    }
    const double longer = std::max(source.sourceWidth(), source.sourceHeight());
    return {estimateSheetDpi(longer), "heuristic"};
}

// Feet per mile divided by pixels per mile. At 16 inches to the mile and 300 dpi a mile covers
// 4800 pixels, so a pixel is 5280 / 4800 = 1.1 feet. Unusable input gives 0, which callers must
// test before storing it as a scale.
double feetPerPixelFromScale(double inchPerMile, double dpi) {
    if (!positiveFinite(inchPerMile) || !positiveFinite(dpi)) return 0;
    return kFeetPerMile / (inchPerMile * dpi);
}

double mapFeetPerPixel(const EasyWorkspaceModel& model, const mapfolders::MapImageLayer& layer,
                       double dpi, double inchPerMile) {
    if (layer.source && layer.source->isPdf()) {
        // A PDF page has 72 points to the inch, so its pixel density follows from the render scale
        // and the dpi argument is ignored. A scale of 3 means 216 pixels per inch.
        return feetPerPixelFromScale(inchPerMile, model.project.activePdfScale * 72.0);
    }
    return feetPerPixelFromScale(inchPerMile, dpi);
}

void fitMapToView(EasyWorkspaceModel& model, double top) {
    // The overlay is optional; a null pointer tells the fitting that there is none.
    const GeoOverlay* geo = model.project.geoOverlay ? &*model.project.geoOverlay : nullptr;
    if (fitContentToView(model.view, model.drawing(), model.maps, geo, top)) {
        model.notifyListeners();
    }
}

// Target 1 with two maps present changes map 2 alone. Every other case sets the drawing's own
// scale, and with it what all drawn lengths mean; target 1 with a single map therefore scales map
// 1.
void applyMapScale(EasyWorkspaceModel& model, double dpi, double inchPerMile, int target) {
    // A scale that gives no feet per pixel would leave every length undefined: refuse it.
    if (!positiveFinite(inchPerMile) || !positiveFinite(dpi)) return;
    // Read before the new value overwrites it, because the label adjustment needs both the old and
    // the new scale.
    const double previous = model.project.inchPerMile;
    model.project.inchPerMile = inchPerMile;
    auto& maps = model.maps;
    if (target == 0 || maps.size() < 2) model.applyMapScaleToLabels(inchPerMile, previous);
    if (maps.size() >= 2 && target == 1) {
        // The drawing's feet per pixel is left alone, so measurements made so far keep their
        // values; map 2 is resized to match them instead. A result of 0 leaves map 2's earlier
        // scale in place.
        const double fpp = mapFeetPerPixel(model, maps[1], dpi, inchPerMile);
        if (positiveFinite(fpp)) maps[1].fpp = fpp;
        sizeSecondMap(maps[1], maps[0], model.drawing().feetPerPixel);
        fitMapToView(model);
        model.showHint(QStringLiteral("✓ ২ নং ম্যাপ আলাদা স্কেলে ডান পাশে যুক্ত হয়েছে।"), 2600);
    } else if (!maps.empty()) {
        model.project.dpi = static_cast<int>(std::lround(dpi));
        const double f = mapFeetPerPixel(model, maps[0], dpi, inchPerMile);
        if (positiveFinite(f)) {
            // The drawing and map 1 share one feet per pixel, since map 1 is drawn at its image
            // size and one drawing unit is one of its pixels.
            model.drawing().feetPerPixel = f;
            maps[0].fpp = f;
        }
        sizeFirstMapNaturally(maps[0]);
        // Must follow both steps above: map 2's size depends on the drawing's new scale and its
        // position on map 1's new width. If the drawing goes from 0.25 to 0.5 feet per pixel, a
        // map 2 at 0.5 shrinks from ratio 2 to ratio 1.
        if (maps.size() >= 2) sizeSecondMap(maps[1], maps[0], model.drawing().feetPerPixel);
    } else {
        // With no layer there is no source to ask whether it is a PDF, so the project's recorded
        // map type decides which density applies.
        const double basis =
            model.project.mapType == "pdf" ? model.project.activePdfScale * 72.0 : dpi;
        const double f = feetPerPixelFromScale(inchPerMile, basis);
        if (positiveFinite(f)) model.drawing().feetPerPixel = f;
    }
    model.notifyListeners();
}

// Needs a non-null source and a map 1 already in the list, as it dereferences both. A map 2
// already there is replaced, while map 1 and the drawing stay.
void placeSecondMap(EasyWorkspaceModel& model, mapfolders::MapSourcePtr source,
                    const SettledMapDpi& dpi) {
    auto& maps = model.maps;
    const double inchPerMile = model.project.inchPerMile;
    // Computed while the source pointer is still held here, before it is moved into the layer. A
    // project without a usable scale gives 0, and the map is then laid at its natural size until a
    // scale is set.
    const double fpp = source->isPdf() ? feetPerPixelFromScale(inchPerMile, kPdfMapDpi)
                                       : feetPerPixelFromScale(inchPerMile, dpi.dpi);
    if (maps.size() >= 2) {
        // Erasing the layer does not call close, so the old source is closed first.
        if (maps[1].source) maps[1].source->close();
        maps.erase(maps.begin() + 1, maps.end());
    }
    mapfolders::MapImageLayer layer;
    layer.source = std::move(source);
    layer.name = "২ নং ম্যাপ";
    layer.fpp = fpp;
    layer.rotationDeg = 0;
    layer.visible = true;
    sizeSecondMap(layer, maps.front(), model.drawing().feetPerPixel);
    maps.push_back(std::move(layer));
    fitMapToView(model, kLoadFitTop);
    model.notifyListeners();
}

void startWithFirstMap(EasyWorkspaceModel& model, mapfolders::MapSourcePtr source,
                       EasyMapFileKind kind, const SettledMapDpi& dpi,
                       const std::string& fileName) {
    // Closes the sources of whatever is still in the list. A caller that wants to keep the earlier
    // maps open must move them out of the model beforehand.
    model.closeMapSources();
    model.maps.clear();
    mapfolders::MapImageLayer layer;
    layer.source = std::move(source);
    layer.name = "১ নং ম্যাপ";
    // A provisional value: applyMapScale below replaces it once the project has a usable scale.
    layer.fpp = model.drawing().feetPerPixel;
    layer.x = 0;
    layer.y = 0;
    sizeFirstMapNaturally(layer);
    model.maps.push_back(std::move(layer));

    EasyProject& project = model.project;
    project.mapType = kind == EasyMapFileKind::pdf ? "pdf" : "image";
    // Has to be set before applyMapScale, which derives a PDF's feet per pixel from it.
    project.activePdfScale = 3.0;
    project.dpi = dpi.dpi;
    project.dpiSource = dpi.source;
    project.uploadedFileName = fileNameStem(QString::fromStdString(fileName)).toStdString();

    // Cleared before the history restarts, so that the first history entry is the empty drawing
    // and undo has no way back to shapes drawn over the former map.
    model.clearDrawing();
    model.history.clear();
    model.history.push(model.drawing(), "নতুন ম্যাপ");
    // Reuses the project's present inches per mile with the new map's dpi. The layer must already
    // be in the list, otherwise the branch for a workspace without maps would run and leave the
    // layer's own scale unset.
    applyMapScale(model, dpi.dpi, project.inchPerMile, 0);
    // Turned back before the fit at the end, so that the view is fitted without the rotation left
    // from the earlier map.
    model.view.rotation = 0;
    model.setToolMode(toolmode::kPan);
    fitMapToView(model, kLoadFitTop);
}

// ---- the flows over the screen ----

std::function<bool()> mountedProbe(framework::ScreenState& state) {
    // Answers whether the screen is still there by running a guarded callback and looking whether
    // it ran. The flag is shared, so copies of the probe held by several steps work alike.
    auto seen = std::make_shared<bool>(false);
    auto probe = state.guarded([seen] { *seen = true; });
    return [seen, probe]() mutable {
        *seen = false;
        probe();
        return *seen;
    };
}

// Completes when the dialog is closed, whatever its result, so a caller can wait for the user to
// have read the message.
framework::Future<void> showMapError(QWidget* context, const QString& message) {
    return showCompactDialog(context,
                             [message](QWidget*) -> QWidget* {
                                 auto* text =
                                     kit::plainLabel(message, 14, 700, QColor(0xF1, 0xF5, 0xF9));
                                 text->setWordWrap(true);
                                 framework::setKey(text, QStringLiteral("easy-error-text"));
                                 CompactDialogOptions o;
                                 o.content = {text};
                                 auto* holder = new QWidget();
                                 auto* column = new QVBoxLayout(holder);
                                 column->setContentsMargins(0, 0, 0, 0);
                                 CompactDialogButtonOptions ok;
                                 ok.label = QStringLiteral("ঠিক আছে");
                                 ok.variant = CompactButtonVariant::primary;
                                 ok.key = QStringLiteral("easy-error-ok");
                                 ok.onTap = [holder] { framework::closeModal(holder); };
                                 o.actions = {new CompactDialogButton(std::move(ok))};
                                 column->addWidget(new CompactDialog(std::move(o), holder));
                                 framework::setKey(holder, QStringLiteral("easy-error"));
                                 return holder;
                             })
        .then([](const std::any&) {});
}

framework::Future<void> chooseMapSource(EasyWorkspace& workspace, int target) {
    std::vector<EasyOption> options{
        {QStringLiteral("device"), QStringLiteral("upload"), QStringLiteral("Device থেকে"),
         QStringLiteral("PDF, ছবি বা TIFF ফাইল"), QStringLiteral("easy-map-device")},
        {QStringLiteral("cloud"), QStringLiteral("cloud_download"), QStringLiteral("Cloud থেকে"),
         QStringLiteral("সারাদেশের মৌজা ম্যাপ থেকে বাছুন"), QStringLiteral("easy-map-cloud")}};
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    // The question about the drawing comes before the choice of source. The last step then calls
    // the pickers directly rather than loadMapFromDevice or loadMapFromCloud, which would ask a
    // second time.
    return confirmReplacingDrawing(workspace, target)
        .then([alive, ws, options = std::move(options)](bool go) mutable {
            if (!go || !alive()) return framework::readyFuture(std::optional<QString>());
            return showOptionSheet(ws->screen(), std::move(options));
        })
        .then([alive, ws, target](const std::optional<QString>& chosen) {
            // A dismissed sheet and a refused question both arrive here as an empty choice and end
            // the flow without a message.
            if (!chosen || !alive()) return framework::readyFuture();
            return *chosen == QStringLiteral("cloud") ? pickFromCloud(*ws, target)
                                                      : pickFromDevice(*ws, target);
        });
}

framework::Future<void> loadMapFromDevice(EasyWorkspace& workspace, int target) {
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    return confirmReplacingDrawing(workspace, target).then([alive, ws, target](bool go) {
        // The order matters: the raw workspace pointer may be used only after the probe has
        // answered true.
        return go && alive() ? pickFromDevice(*ws, target) : framework::readyFuture();
    });
}

framework::Future<void> loadMapFromCloud(EasyWorkspace& workspace, int target) {
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    return confirmReplacingDrawing(workspace, target).then([alive, ws, target](bool go) {
        return go && alive() ? pickFromCloud(*ws, target) : framework::readyFuture();
    });
}

namespace {

framework::Future<void> pickFromDevice(EasyWorkspace& workspace, int target) {
    const auto options = resolvedMapLoadingOptions(workspace.options().maps);
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    return options.pickFile({"application/pdf", "image/*", "image/tiff"})
        .catchError([alive, ws](std::exception_ptr error) {
            // A file the native side would not read (above its size limit, gone) is said so;
            // the workspace keeps what it holds.
            if (alive()) {
                showMapError(ws->screen(), QString::fromUtf8(storage::filePickFailureText(error)));
            }
            // Turns the failure into the same empty result as a cancelled pick, so the next step
            // stops quietly.
            return std::optional<storage::PickedFile>();
        })
        .then([alive, ws, target](const std::optional<storage::PickedFile>& file) {
            if (!file || !alive()) return framework::readyFuture();
            return loadMapFile(*ws, *file, target).then([](bool) {});
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> pickFromCloud(EasyWorkspace& workspace, int target) {
    const auto options = resolvedMapLoadingOptions(workspace.options().maps);
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    return options.pickCloudMap(workspace.screen())
        .then([alive, ws, target](const std::optional<EasyCloudMapPick>& pick) {
            if (!pick || !alive()) return framework::readyFuture();
            // The outcome of the download: the bytes, or the message to show.
            struct Fetched {
                std::vector<std::uint8_t> bytes;
                std::optional<QString> error;
            };
            // Copied out of the pick, as the task may run after the reference to the pick is gone.
            auto download = pick->download;
            std::function<framework::Future<Fetched>()> task = [download] {
                framework::Future<std::vector<std::uint8_t>> bytes =
                    download ? download() : framework::readyFuture(std::vector<std::uint8_t>{});
                // Both outcomes become an ordinary value, so the busy task does not fail and the
                // message can be shown after the busy display has ended.
                return bytes.then([](const std::vector<std::uint8_t>& b) {
                                return Fetched{b, {}};
                            })
                    .catchError([](std::exception_ptr) {
                        return Fetched{{}, kDownloadFailed};
                    });
            };
            const std::string name = pick->name;
            return ws->runBusy<Fetched>(task, QStringLiteral("Cloud থেকে ম্যাপ আনা হচ্ছে..."))
                .then([alive, ws, target, name](const Fetched& fetched) {
                    if (!alive()) return framework::readyFuture();
                    // Failed and empty downloads both have no bytes; the error text is present
                    // only after a failure and otherwise the general one is used.
                    if (fetched.bytes.empty()) {
                        return showMapError(ws->screen(), fetched.error.value_or(kDownloadEmpty));
                    }
                    storage::PickedFile file;
                    file.name = name;
                    file.bytes = fetched.bytes;
                    return loadMapFile(*ws, file, target).then([](bool) {});
                });
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace

// Gives true when the new map stays and false when it could not be opened, the screen went away or
// the user went back to the earlier work.
framework::Future<bool> loadMapFile(EasyWorkspace& workspace, const storage::PickedFile& file,
                                    int target) {
    const auto options = resolvedMapLoadingOptions(workspace.options().maps);
    const EasyMapFileKind kind = mapFileKindOf(file.name);
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    // Each newly rendered piece of the map repaints the canvas.
    auto repaint = workspace.guarded([ws] { ws->model().notifyListeners(); });
    auto open = options.openMapSource;
    // The file and the opener are captured by value because they must outlive this call. A failed
    // opening becomes a null source, which is handled together with an opener that returns none.
    std::function<framework::Future<mapfolders::MapSourcePtr>()> task = [open, file, repaint] {
        return open(file, 1, repaint).catchError([](std::exception_ptr) {
            return mapfolders::MapSourcePtr();
        });
    };
    return ws->runBusy<mapfolders::MapSourcePtr>(task, mapOpeningText(kind))
        .then([alive, ws, kind, target,
               file](const mapfolders::MapSourcePtr& source) -> framework::Future<bool> {
            if (!alive()) {
                // Nothing has taken over the source yet, so it must be closed here or it would
                // stay open.
                if (source) source->close();
                return framework::readyFuture(false);
            }
            if (!source) {
                return showMapError(ws->screen(), mapOpenFailedText(kind)).then([] {
                    return false;
                });
            }
            EasyWorkspaceModel& model = ws->model();
            const SettledMapDpi dpi = settleMapDpi(*source, kind);
            // With no map loaded, target 1 falls through and the file becomes map 1.
            if (target == 1 && !model.maps.empty()) {
                placeSecondMap(model, source, dpi);
                ws->scheduleAutosave();
                ws->markNeedsRebuild();
                // Map 2's own scale is confirmed in the scale panel; the load waits for it.
                return openMapScalePanel(*ws, 1).then([] { return true; });
            }
            // The work the new map replaces stays whole (its map sources open) until the new
            // map's scale is saved.
            std::shared_ptr<ReplacedWork> replaced;
            // Without a drawing nothing is kept: the earlier map is closed at once, and cancelling
            // the scale panel leaves the new map in place.
            if (drawingAtStake(model)) {
                replaced = std::make_shared<ReplacedWork>(ReplacedWork{std::move(model.maps),
                                                                       model.project, model.history,
                                                                       model.view, model.toolMode});
                // startWithFirstMap closes every source it finds in the list, so the list must be
                // empty by then, or the kept maps would come back unusable.
                model.maps.clear();
            }
            startWithFirstMap(model, source, kind, dpi, file.name);
            ws->withdrawRestoreOffer();
            ws->markNeedsRebuild();
            ws->autosave(true);
            return openMapScalePanelForLoad(*ws, 0).then([ws, alive, replaced](bool saved) {
                if (!replaced) {
                    if (alive()) ws->flashCalibrationHint();
                    return true;
                }
                // The earlier work is no longer wanted, or there is no screen to return it to, so
                // its sources are released here.
                if (saved || !alive()) {
                    closeSources(replaced->maps);
                    if (saved && alive()) ws->flashCalibrationHint();
                    return saved;
                }
                // Cancelled: the new map goes and the earlier work comes back as it was.
                EasyWorkspaceModel& m = ws->model();
                // The new map's source must be closed before the assignment below, which would
                // drop the layer without closing it.
                closeSources(m.maps);
                m.maps = std::move(replaced->maps);
                m.project = std::move(replaced->project);
                m.history = std::move(replaced->history);
                m.view = replaced->view;
                m.setToolMode(replaced->toolMode);
                m.notifyListeners();
                ws->markNeedsRebuild();
                // The autosave made after placing the new map recorded that map, so the state put
                // back has to be saved over it.
                ws->autosave(true);
                m.showHint(kKeptHint, kDefaultHintMs);
                return false;
            });
        });
}

}  // namespace quillmark::easy
