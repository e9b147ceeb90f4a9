/*
 * Brings maps and saved projects into the measuring editor: a picked or downloaded file, a stored
 * project, a project handed over at launch, or another page of the current map. The entry points
 * settle refusals, confirmation and naming first, then do the loading inside runMeasureSaveTask,
 * with errors turned into messages that the runner shows. Single files pass through openMapFile
 * and stored projects through loadMapLayers; both open sources with openSource, attach them to
 * session.sources and then update the editor state. The chained futures hold the session weakly,
 * so a step that changes the drawing first locks it again and checks editorOpen(). A source that
 * never reaches a layer has to be closed or released on the way out.
 */
#include "primer_measure/maps/measure_map_opening.h"

#include <QByteArray>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "cad/cad_view_edits.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "maps/sources/map_source.h"
#include "measuring/map_loading.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/sheet_labels.h"
#include "storage/core/storage_errors.h"
#include "storage/handoffs/cad_format_sniff.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/survey_boundary.h"

namespace quillmark::primer {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;
using storage::PickedFile;

namespace {

// The maps a user may pick: PDF, JPEG, PNG, WebP and TIFF.
const std::vector<std::string> kMapMimeTypes = {"application/pdf", "image/jpeg", "image/png",
                                                "image/webp",      "image/tiff", "image/x-tiff"};

// The editor's busy runner shows the message of this kind of failure as it is.
using MapOpenError = storage::StorageFormatError;

// Reports a refusal through the future instead of a throw, so a caller that chains on the result
// sees it in the same place as a failure from a later step.
template <class T>
Future<T> failWith(const char* message) {
    return Future<T>::failed(std::make_exception_ptr(MapOpenError(message)));
}

// A failure of any kind as one whose message the busy runner shows: the map source's own error
// is the message the user should read.
Future<void> withShownMessage(Future<void> step) {
    // The exception is rethrown inside the handler because its type can only be told apart by
    // catching it. Something that is not a std::exception matches neither clause and leaves the
    // handler unchanged.
    return step.catchError([](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const storage::StorageFormatError&) {
            // Already of the kind the runner shows; a plain rethrow keeps the original object and
            // its message.
            throw;
        } catch (const std::exception& e) {
            throw MapOpenError(e.what());
        }
    });
}

// A density reported by the source wins when it is finite and above zero, rounded to a whole
// number: 299.6 becomes 300. Otherwise the density is estimated from the longer side, so a sheet
// gives the same estimate in portrait and landscape.
int sheetDpiOf(const mapfolders::MapSource& source) {
    if (const auto dpi = source.reportedDpi(); dpi && std::isfinite(*dpi) && *dpi > 0) {
        return static_cast<int>(std::lround(*dpi));
    }
    return measuring::estimateSheetDpi(std::max(source.sourceWidth(), source.sourceHeight()));
}

// The map source may call this long after it was opened. Holding the session weakly keeps the
// source from prolonging the session's life, and a call after the editor has closed does nothing.
std::function<void()> repaintWhileOpen(const std::weak_ptr<MeasureMapSession>& weak) {
    return [weak] {
        if (auto s = weak.lock(); s && s->editorOpen()) s->state().repaint();
    };
}

// The shared way to open a source here, for new maps, stored layers and page switches. It calls
// weak_from_this(), so the session must be owned by a shared_ptr, as create() makes it. The
// resulting source belongs to the caller, which must attach or close it.
Future<mapfolders::MapSourcePtr> openSource(MeasureMapSession& session, const PickedFile& file,
                                            int page) {
    std::weak_ptr<MeasureMapSession> weak = session.weak_from_this();
    return session.services.openMapSource(file, page, repaintWhileOpen(weak));
}

// The project map's drawing starts afresh on a new main map.
void startAfreshOnMap(MeasureMapSession& session, const mapfolders::MapSourcePtr& source, int dpi,
                      const std::string& fileName) {
    // Runs only once the new source is open, so a file that cannot be opened leaves the old
    // drawing in place. Afterwards the document has no layer and no scale until installOpenedLayer
    // adds them.
    MeasureEditorState& state = session.state();
    MeasureEditor& editor = state.editor();
    editor.cadDrawing.reset();
    editor.cadReferenceBounds.reset();
    // The old maps are released before the new source is made active, so that this release cannot
    // take the new one with it.
    session.sources.releaseAll(editor);
    session.sources.activeSource = source;
    state.pdfPageCount = std::max(1, source->pageCount());
    state.pdfPage = 1;
    state.sourceDpi = dpi;
    MeasureDocument& document = editor.document;
    document.items.clear();
    document.currentPoints.clear();
    document.nativeLineDraft.clear();
    document.nativeDraftBulge = Json::object();
    document.nativeLineDraftBulge = Json::object();
    document.projectMap = Json::object();
    // The drawing's source file goes with the map that named it.
    document.cadSource = {};
    // Undo steps, selected items and picked points refer to the drawing just cleared, so they have
    // to go with it.
    state.history.clear();
    editor.selection.clear();
    state.pickedPoints.clear();
    document.name = fileNameStem(QString::fromStdString(fileName)).toStdString();
    // Every style that comes in is normalised: the writers read its sizes as numbers.
    document.drawingStyle = normalizeDrawingSettings(
        document.drawingStyle.is_object() ? std::optional<Json>(document.drawingStyle)
                                          : std::nullopt);
    // Set after the normalising above, which gives an object to write the key into; the editor's
    // own flag is set to match.
    document.drawingStyle["showGrid"] = false;
    editor.gridVisible = false;
    // Zero stands for no scale yet. installOpenedLayer works out the real value once the state
    // carries the new map's density.
    document.feetPerPixel = 0;
    state.tool = MeasureEditorTool::pan;
}

// The last steps of an opened map: its source data, the state update, the fit and the autosave.
void installOpenedLayer(MeasureMapSession& session, MeasureMapLayer layer,
                        const mapfolders::MapSourcePtr& source, bool add, bool withCad, int dpi) {
    // Reached with the layer already attached to session.sources. `add` keeps the drawing and its
    // scale; without it the map sets the scale of a fresh drawing. `withCad` says that the map was
    // placed beside or over a CAD drawing.
    MeasureEditorState& state = session.state();
    MeasureEditor& editor = state.editor();
    // The first map added to a drawing that has none becomes the active source, the one
    // switchMapPage turns pages of. Later additions leave the active source, its page numbers and
    // its density alone. The test must come before the push below, after which the list is no
    // longer empty.
    if (add && editor.mapLayers.empty()) {
        session.sources.activeSource = source;
        state.sourceDpi = dpi;
        state.pdfPageCount = std::max(1, source->pageCount());
        state.pdfPage = std::max(1, source->page());
    }
    // The source data has to be written while `layer` still holds its value; the next line moves
    // it into the editor.
    setSourceData(layer, *source);
    editor.mapLayers.push_back(std::move(layer));
    editor.documentOpen = true;
    editor.restoreCandidate.reset();
    // An added map was already sized to the drawing's scale in openMapFile, so changing
    // feetPerPixel for it would alter the measurements already drawn. For a new map the state's
    // density was set in startAfreshOnMap, which the calculation relies on for images.
    if (!add) {
        const double fpp = measureMapFeetPerPixel(state, source->isPdf());
        editor.document.feetPerPixel = fpp;
        // create() supplies no default for this service, so it may be empty.
        if (session.services.rescaleSizes) session.services.rescaleSizes(state, fpp);
        state.setStatusHint(QString::fromUtf8(kMapScaleHint));
    }
    state.update();
    std::weak_ptr<MeasureMapSession> weak = session.weak_from_this();
    // The scale panel opens for a new map and for one added to a CAD drawing, where the scale
    // needs the user's attention. A map added next to other maps does not open it.
    const bool openScale = !add || withCad;
    // Fitting waits until the frame in progress is over, and the editor can close in between,
    // hence the weak pointer and the fresh check. A scale panel that is already open is left as it
    // is.
    framework::afterThisFrame([weak, openScale] {
        auto s = weak.lock();
        if (!s || !s->editorOpen()) return;
        s->state().zoomToFit();
        if (openScale && s->state().openPanelName != std::optional<std::string>("scale")) {
            s->state().openPanel("scale");
        }
    });
    state.scheduleAutosave();
}

struct DataUrlParts {
    std::string mediaType;
    std::vector<std::uint8_t> bytes;
};

// A base64 data URL's media type ("text/plain" when it names none) and bytes; none otherwise.
std::optional<DataUrlParts> parseBase64DataUrl(const Json& value) {
    // For "data:application/pdf;base64,AAAA" the header between "data:" and the comma is
    // "application/pdf;base64", the parameters are ";base64" and the media type is
    // "application/pdf". Text without the prefix, the comma or the base64 mark gives none, as does
    // a value that is not a string.
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that does not scan a long URL.
    if (text.rfind("data:", 0) != 0) return std::nullopt;
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::string header = text.substr(5, comma - 5);
    const auto semicolon = header.find(';');
    const std::string params = semicolon == std::string::npos ? "" : header.substr(semicolon);
    // The mark must be the last parameter, so "text/plain;charset=utf-8;base64" passes too. Seven
    // is the length of ";base64", and the size test comes first because the subtraction would wrap
    // round on a shorter text.
    if (params.size() < 7 || params.compare(params.size() - 7, 7, ";base64") != 0) {
        return std::nullopt;
    }
    auto bytes = decodeDataUrl(value);
    if (!bytes) return std::nullopt;
    DataUrlParts parts;
    // A semicolon is certain to exist by now, since the parameters were not empty. In
    // "data:;base64,AAAA" it stands at position 0, which leaves an empty type and brings in the
    // default below.
    parts.mediaType = header.substr(0, semicolon);
    if (parts.mediaType.empty()) parts.mediaType = "text/plain";
    parts.bytes = std::move(*bytes);
    return parts;
}

// Stored numbers are not taken on trust: a missing key, a value of another type and a number that
// is not finite all give the fallback, so layer geometry never receives NaN or infinity from an
// entry.
double numberOr(const Json& entry, const char* key, double fallback) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    return std::isfinite(v) ? v : fallback;
}

// What openSource needs to open a stored layer again: a file rebuilt in memory and the page,
// counted from 1.
struct StoredLayerFile {
    PickedFile file;
    int page = 1;
};

// The original file is preferred over the stored picture, because a PDF can then be reopened at
// its page. Throws when the chosen value is not base64 data; reopenFrom lets that end the whole
// load.
StoredLayerFile storedLayerFile(const Json& entry) {
    const auto source = entry.find("nativeSourceDataUrl");
    // The choice is made on type alone: a source that is text but cannot be parsed does not fall
    // back to the picture. The expression yields a temporary, which the reference keeps alive to
    // the end of the function.
    const Json& url = source != entry.end() && source->is_string()
                          ? *source
                          : entry.value("imageDataUrl", Json());
    auto parts = parseBase64DataUrl(url);
    if (!parts) throw MapOpenError(kProjectMapMissing);
    StoredLayerFile stored;
    // A stored name wins. Otherwise one is made up from the media type, and whatever is neither
    // PDF nor PNG is named as a JPEG.
    if (auto name = entry.find("nativeSourceFilename"); name != entry.end() && name->is_string()) {
        stored.file.name = name->get<std::string>();
    } else if (parts->mediaType == "application/pdf") {
        stored.file.name = "map.pdf";
    } else if (parts->mediaType == "image/png") {
        stored.file.name = "map.png";
    } else {
        stored.file.name = "map.jpg";
    }
    stored.file.bytes = std::move(parts->bytes);
    // The fraction is cut and the range limited while the number is still a double, because
    // converting a double outside int's range is undefined. So 2.7 gives 2, 0 and -3 give 1, and
    // 5e9 gives 1000000. numberOr has already kept out NaN.
    const double page = numberOr(entry, "nativePage", 1);
    stored.page = std::max(1, static_cast<int>(std::clamp(std::trunc(page), 1.0, 1e6)));
    return stored;
}

// Takes the placement from the stored entry and the picture from the reopened source. A size that
// was not stored falls back to the source's own, a position or rotation to 0.
MeasureMapLayer storedLayer(const Json& entry, const StoredLayerFile& stored,
                            const mapfolders::MapSource& source) {
    MeasureMapLayer layer;
    layer.image = mapSourceImage(source);
    const auto name = entry.find("name");
    layer.name =
        name != entry.end() && name->is_string() ? name->get<std::string>() : stored.file.name;
    layer.drawWidth = numberOr(entry, "drawWidth", source.sourceWidth());
    layer.drawHeight = numberOr(entry, "drawHeight", source.sourceHeight());
    layer.x = numberOr(entry, "x", 0);
    layer.y = numberOr(entry, "y", 0);
    layer.rotationDeg = numberOr(entry, "nativeRotation", 0);
    const auto visible = entry.find("visible");
    // Only a stored `false` hides the layer; a missing key or a value that is not a boolean leaves
    // it visible.
    layer.visible = !(visible != entry.end() && visible->is_boolean() && !visible->get<bool>());
    // The whole entry is carried along so that keys this function does not read survive the next
    // save. The encoded picture is dropped from it, since the layer holds the decoded image.
    layer.extra = entry;
    layer.extra.erase("imageDataUrl");
    return layer;
}

// The layers being reopened, with their sources, until they are installed or abandoned.
struct LoadingLayers {
    // layers[i] and sources[i] come from the same entry, an order loadMapLayers relies on when it
    // attaches them. A source is added just before its layer, so after a failure there may be one
    // source more than there are layers.
    std::vector<Json> entries;
    std::vector<MeasureMapLayer> layers;
    std::vector<mapfolders::MapSourcePtr> sources;

    // Closes the sources still held here and forgets them, so a second call has nothing to do.
    // Once the layers are installed the list is emptied without closing, because the session then
    // owns the sources.
    void closeAll() {
        for (auto& source : sources) {
            if (source) source->close();
        }
        sources.clear();
    }
};

// Opens the entries one after another: each success starts the next index and returns its future,
// so the first future completes when the last layer is in. This keeps the stored order and lets
// the first failure stop the rest.
Future<void> reopenFrom(const std::weak_ptr<MeasureMapSession>& weak,
                        const std::shared_ptr<LoadingLayers>& loading, std::size_t index) {
    if (index >= loading->entries.size()) return readyFuture();
    auto session = weak.lock();
    // A session that has gone ends the chain without an error; the last step in loadMapLayers then
    // finds the same and closes what was opened so far.
    if (!session) return readyFuture();
    // The reference stays valid because `loading` is shared with the continuation and its entries
    // are not changed during the load.
    const Json& entry = loading->entries[index];
    StoredLayerFile stored = storedLayerFile(entry);
    return openSource(*session, stored.file, stored.page)
        .then([weak, loading, index, stored](const mapfolders::MapSourcePtr& source) {
            if (!source) throw MapOpenError(mapsources::kMapOpenFailedMessage);
            // Recorded before the layer is built, so that closeAll() still reaches this source if
            // one of the following lines throws.
            loading->sources.push_back(source);
            MeasureMapLayer layer = storedLayer(loading->entries[index], stored, *source);
            setSourceData(layer, *source);
            loading->layers.push_back(std::move(layer));
            return reopenFrom(weak, loading, index + 1);
        });
}

}  // namespace

MeasureMapSession::~MeasureMapSession() = default;

// Fills in the services the caller left empty, so most of the calls in this file need no test.
// openCadFile and rescaleSizes get no default and are tested where they are used.
std::shared_ptr<MeasureMapSession> MeasureMapSession::create(MeasureEditorState& state,
                                                             MeasureMapServices services) {
    // Shared ownership from the start is what makes weak_from_this() work in openSource and
    // installOpenedLayer.
    std::shared_ptr<MeasureMapSession> session(new MeasureMapSession(state));
    measuring::MapLoadingOptions appOptions;
    // The caller's own picker and opener go into the options before they are resolved, and only
    // services that are still empty are filled from the result. A caller can therefore replace one
    // of them and keep the defaults for the others.
    appOptions.pickFile = services.pickFile;
    appOptions.openMapSource = services.openMapSource;
    appOptions = measuring::resolvedMapLoadingOptions(std::move(appOptions));
    if (!services.openMapSource) services.openMapSource = appOptions.openMapSource;
    if (!services.pickFile) services.pickFile = appOptions.pickFile;
    // Wraps the app's cloud picker to translate its answer into the editor's own type. No choice
    // stays no choice, which addMapFromCloud takes as a cancel.
    if (!services.pickCloudMap) {
        services.pickCloudMap = [pick = appOptions.pickCloudMap](QWidget* context) {
            return pick(context).then([](const std::optional<measuring::CloudMapPick>& chosen) {
                std::optional<MeasureCloudMapPick> answer;
                if (chosen) answer = MeasureCloudMapPick{chosen->name, chosen->download};
                return answer;
            });
        };
    }
    if (!services.askPlacement) services.askPlacement = askMapPlacement;
    if (!services.confirm) services.confirm = confirmOpenNewWork;
    if (!services.askName) {
        services.askName = [](const MeasureEditorPtr& editor) {
            return askNewMeasureProjectName(editor);
        };
    }
    if (!services.saveNamed) services.saveNamed = saveMeasureProjectNamed;
    session->services = std::move(services);
    return session;
}

// A session that can still be locked does not prove that its editor is on screen, so continuations
// ask both. The disposed state is tested first, so that the editor is not reached through a state
// that has been disposed of.
bool MeasureMapSession::editorOpen() const {
    return !state_->disposed() && state_->editor().mounted();
}

// Each button carries its MapPlacementChoice as the dialog's answer. The result is empty when no
// button was chosen, and openMapFile then drops the map.
Future<std::optional<MapPlacementChoice>> askMapPlacement(QWidget* context) {
    auto builder = [](QWidget*) -> QWidget* {
        auto* box = new QWidget();
        framework::setKey(box, QStringLiteral("map-placement-dialog"));
        auto* column = new QVBoxLayout(box);
        column->addWidget(dialogTitle(QStringLiteral("মৌজা ম্যাপ কোথায় বসাবেন?")));
        // Each row pairs a label with the widget's key and the answer its button gives; a new way
        // of placing needs a row here and a case in openMapFile's switch.
        const std::pair<const char*, std::pair<const char*, MapPlacementChoice>> rows[] = {
            {"ক্যানভাসে জায়গা বেছে বসান", {"map-placement-tap", MapPlacementChoice::byTap}},
            {"টেমপ্লেটের বাইরে ডানে রাখুন",
             {"map-placement-right", MapPlacementChoice::rightOfTemplate}},
            {"টেমপ্লেটের উপর overlay করুন", {"map-placement-overlay", MapPlacementChoice::overlay}},
        };
        for (const auto& [label, keyed] : rows) {
            auto* button = dialogAnswerButton(QString::fromUtf8(label), keyed.second,
                                              DialogButtonKind::outlined);
            framework::setKey(button, QString::fromUtf8(keyed.first));
            column->addWidget(button);
        }
        return box;
    };
    return showLightThemedDialogFor<MapPlacementChoice>(context, builder);
}

// A PDF's pixels depend on the scale it is rendered at, an image's on its density. For an image,
// state.sourceDpi must therefore belong to the map in question before this is called.
double measureMapFeetPerPixel(const MeasureEditorState& state, bool pdf) {
    return pdf ? feetPerPixelForPdf(state.mapScale, state.pdfRenderScale)
               : feetPerPixelFromScale(state.mapScale, state.sourceDpi);
}

// Opens one file as a new drawing's map or, with `add`, as a further layer. The future fails with
// a message for the user when the file is refused or cannot be opened, and completes quietly when
// the editor closes meanwhile.
Future<void> openMapFile(const MeasureMapSessionPtr& session, const PickedFile& file, bool add) {
    if (!session) return readyFuture();
    // The CAD test comes before the layer limit, so a CAD file picked as an extra layer is told
    // why it cannot be one, however many layers there are.
    if (sniffCadFormat(file)) {
        if (add) return failWith<void>(kCadNotAsMapLayer);
        if (!session->services.openCadFile)
            return failWith<void>(mapsources::kMapOpenFailedMessage);
        return session->services.openCadFile(file);
    }
    // Checked before the file is opened, so a full drawing costs no decoding and leaves no source
    // to close.
    if (add && session->state().editor().mapLayers.size() >= kMaxMapLayers) {
        return failWith<void>(kTooManyMapLayers);
    }
    std::weak_ptr<MeasureMapSession> weak = session;
    // Copied because `file` is the caller's reference and may be gone by the time the source has
    // opened.
    const std::string fileName = file.name;
    return openSource(*session, file, 1)
        .then([weak, add, fileName](const mapfolders::MapSourcePtr& source) -> Future<void> {
            if (!source) throw MapOpenError(mapsources::kMapOpenFailedMessage);
            auto s = weak.lock();
            // Nothing owns the source yet, so it must be closed here or it would stay open.
            if (!s || !s->editorOpen()) {
                source->close();
                return readyFuture();
            }
            MeasureEditorState& state = s->state();
            MeasureEditor& editor = state.editor();
            const int dpi = sheetDpiOf(*source);
            // Has to run before the sizes and bounds below are read: it removes the CAD drawing
            // and resets the scale, which would otherwise still be those of the old work.
            if (!add) startAfreshOnMap(*s, source, dpi, fileName);

            double width = source->sourceWidth();
            double height = source->sourceHeight();
            // An added map is resized so that a foot on it is as long as a foot on the drawing. A
            // map 1000 pixels wide at 0.5 feet per pixel covers 500 feet; on a drawing at 0.25
            // feet per pixel it must be 2000 units wide. Without a usable scale on both sides it
            // keeps its pixel size.
            const double drawingFpp = editor.document.feetPerPixel;
            if (add && std::isfinite(drawingFpp) && drawingFpp > 0) {
                // Uses the local `dpi` rather than measureMapFeetPerPixel, because state.sourceDpi
                // still describes the active map and not the one being added.
                const double mapFpp = source->isPdf()
                                          ? feetPerPixelForPdf(state.mapScale, state.pdfRenderScale)
                                          : feetPerPixelFromScale(state.mapScale, dpi);
                if (std::isfinite(mapFpp) && mapFpp > 0) {
                    width *= mapFpp / drawingFpp;
                    height *= mapFpp / drawingFpp;
                }
            }
            // Has a value only when adding to a drawing with something to show; it decides below
            // whether the user is asked for a place.
            const std::optional<QRectF> cad = add ? displayBounds(state) : std::nullopt;
            MeasureMapLayer layer;
            layer.image = mapSourceImage(*source);
            layer.name = fileName;
            layer.drawWidth = width;
            layer.drawHeight = height;
            if (cad) {
                layer.x = cad->left();
                layer.y = cad->top();
            } else if (add && !editor.mapLayers.empty()) {
                const MeasureMapLayer& first = editor.mapLayers.front();
                layer.x = first.x + first.drawWidth + 40;
            }
            // Attached before the branch, so that both the direct installation and the cancelled
            // placement deal with a layer the session knows and can release.
            s->sources.attach(layer, source);
            if (!cad) {
                installOpenedLayer(*s, std::move(layer), source, add, false, dpi);
                return readyFuture();
            }

            // A map added over a CAD drawing: the user says where it goes.
            editor.busy = false;
            editor.refresh();
            // Shared because the two continuations and `abandon` all need the same layer, and only
            // one of them will use it up.
            auto held = std::make_shared<MeasureMapLayer>(std::move(layer));
            // Gives up a map that was not placed. With the session alive its source is released
            // there; without it only the image is left to let go. It must bear a second call:
            // after a dismissed dialog the first continuation calls it, and the empty corner makes
            // the second call it again.
            auto abandon = [weak, held] {
                if (auto alive = weak.lock()) {
                    alive->sources.releaseMapSource(*held);
                } else {
                    held->image = QImage();
                }
            };
            return s->services.askPlacement(editor.view())
                .then([weak, held, cad, abandon](const std::optional<MapPlacementChoice>& choice)
                          -> Future<std::optional<MeasurePoint>> {
                    auto alive = weak.lock();
                    if (!choice || !alive || !alive->editorOpen()) {
                        abandon();
                        return readyFuture(std::optional<MeasurePoint>());
                    }
                    switch (*choice) {
                        // Waits for the user's tap, handing over the spot beside the drawing and
                        // the map's size. The answer may come back empty, which the next step
                        // treats as a cancel.
                        case MapPlacementChoice::byTap:
                            return awaitMapPlacement(alive->state(),
                                                     {cad->right() + 40, cad->top()},
                                                     QSizeF(held->drawWidth, held->drawHeight));
                        // Same gap of 40 units as between maps, with the top edges level: a
                        // drawing from x = 0 to x = 500 puts the map at x = 540.
                        case MapPlacementChoice::rightOfTemplate:
                            return readyFuture(std::optional<MeasurePoint>(
                                MeasurePoint{cad->right() + 40, cad->top()}));
                        // The map's top left corner goes on the drawing's, and the map is made
                        // partly transparent so that the two can be compared where they overlap.
                        case MapPlacementChoice::overlay:
                            held->extra["nativeOpacity"] = 0.65;
                            return readyFuture(
                                std::optional<MeasurePoint>(MeasurePoint{cad->left(), cad->top()}));
                    }
                    return readyFuture(std::optional<MeasurePoint>());
                })
                .then(
                    [weak, held, source, dpi, abandon](const std::optional<MeasurePoint>& corner) {
                        auto alive = weak.lock();
                        // Every way of giving up arrives here as an empty corner, and the editor
                        // may also have closed while the tap was awaited. The drawing is untouched
                        // up to this point.
                        if (!corner || !alive || !alive->editorOpen()) {
                            abandon();
                            return;
                        }
                        held->x = corner->first;
                        held->y = corner->second;
                        // Moves the layer out of the shared holder, so `held` must not be used
                        // after this.
                        installOpenedLayer(*alive, std::move(*held), source, true, true, dpi);
                    });
        });
}

// Reads both stored shapes: a list of layers or, without such a list, a single picture at the top
// level. A list wins even when it is empty, so a project whose maps were all removed does not
// bring an old picture back.
std::vector<Json> storedMapLayerEntries(const Json& projectMap) {
    std::vector<Json> entries;
    if (!projectMap.is_object()) return entries;
    if (auto list = projectMap.find("mapLayersData");
        list != projectMap.end() && list->is_array()) {
        for (const Json& entry : *list) {
            // Entries beyond the limit that openMapFile also keeps are left out rather than
            // failing the load.
            if (entries.size() == static_cast<std::size_t>(kMaxMapLayers)) break;
            // A damaged entry becomes an empty object instead of being skipped. storedLayerFile
            // finds no picture in it and throws, so the user hears of the missing map.
            entries.push_back(entry.is_object() ? entry : Json::object());
        }
        return entries;
    }
    if (auto legacy = projectMap.find("imageDataUrl"); legacy != projectMap.end()) {
        entries.push_back(Json{{"imageDataUrl", *legacy}});
    }
    return entries;
}

// For callers that must keep their map: one copy is made here, and the other overload takes it
// over.
Future<void> loadMapLayers(const MeasureMapSessionPtr& session, const Json& projectMap) {
    return loadMapLayers(session, Json(projectMap));
}

// Works in two stages: all the sources are opened first, then the editor is changed in one
// uninterrupted step. A layer that fails to open therefore leaves the current drawing as it was.
Future<void> loadMapLayers(const MeasureMapSessionPtr& session, Json&& projectMap) {
    if (!session) return readyFuture();
    auto loading = std::make_shared<LoadingLayers>();
    // The entries are copied out here because the map itself is moved away on the next statement.
    loading->entries = storedMapLayerEntries(projectMap);
    // Held once for the load, which takes it over: a drawing's project is tens of megabytes of
    // points and source file, each copy of it as much again.
    auto held = std::make_shared<Json>(std::move(projectMap));
    std::weak_ptr<MeasureMapSession> weak = session;
    Future<void> reopened;
    // The first entry is read during this very call and may throw at once. Turning that into a
    // failed future sends it through the same clean-up as a failure in a later layer.
    try {
        reopened = reopenFrom(weak, loading, 0);
    } catch (...) {
        reopened = Future<void>::failed(std::current_exception());
    }
    return reopened
        .catchError([loading](std::exception_ptr error) {
            // Layers that did open are not yet known to the session, so they are closed here
            // before the error goes on to the caller.
            loading->closeAll();
            std::rethrow_exception(error);
        })
        .then([weak, loading, held] {
            auto s = weak.lock();
            // Also covers a session lost during the reopening, when reopenFrom stops early without
            // an error.
            if (!s || !s->editorOpen()) {
                loading->closeAll();
                return;
            }
            MeasureEditorState& state = s->state();
            MeasureEditor& editor = state.editor();
            // A map that is not an object loads as an empty project rather than failing.
            const bool whole = held->is_object();
            Json map = whole ? std::move(*held) : Json::object();
            // The drawing is read before anything changes, so that one that does not read
            // leaves the editor as it was (and closes what was reopened). Its settings are
            // taken in their normalised form: a map handed over by another tool brings an empty
            // set, which would otherwise not even show the maps. The document is read of the map
            // without its bulk (the drawing, its source file, the survey points and the stored
            // layers), which it does not read.
            Json style;
            try {
                Json light = Json::object();
                // Bulky keys stay present with a null value, so the light map has the same keys in
                // the same order without the cost of copying their contents.
                for (const auto& [key, value] : map.items()) {
                    const bool bulk = key == "cadDrawing" || key == "cadSourceDataUrl" ||
                                      key == "surveyPoints" || key == "mapLayersData" ||
                                      key == "imageDataUrl";
                    light[key] = bulk ? Json() : value;
                }
                style = normalizeDrawingSettings(measureDocumentFromMap(std::move(light)).drawingStyle);
                if (auto cad = map.find("cadDrawing"); cad != map.end() && cad->is_object()) {
                    // Throws on a drawing of the wrong form; the catch below closes the sources
                    // before any of the editor's content has changed.
                    cad::checkCadDrawingForm(*cad);
                }
            } catch (...) {
                *held = std::move(map);
                loading->closeAll();
                throw;
            }
            // The layers are the reopened ones: the store's reader need not decode the stored
            // pictures again. The project map is kept whole, the stored layers set aside in their
            // places for the load and put back after it.
            std::vector<std::pair<const char*, Json>> setAside;
            for (const char* key : {"mapLayersData", "imageDataUrl"}) {
                if (auto at = map.find(key); at != map.end()) {
                    // The value is swapped for null rather than erased, which holds the key's
                    // position in the ordered map until the value is written back under the same
                    // key.
                    setAside.emplace_back(key, std::exchange(*at, nullptr));
                }
            }
            // The first change to the editor. The reopened sources are not attached yet, so they
            // are not among those released.
            s->sources.releaseAll(editor);
            loadMeasureProjectMap(editor, std::move(map));
            editor.document.drawingStyle = std::move(style);
            // A drawing opens without its grid, whatever it was saved with.
            editor.document.drawingStyle["showGrid"] = false;
            for (auto& [key, value] : setAside) editor.document.projectMap[key] = std::move(value);
            // The document reads the editor's drawing rather than keep the map's copy of it.
            if (editor.cadDrawing) editor.shareCadDrawingWithDocument();
            // Emptied after the project map was read, so that the list holds just the reopened
            // layers added below.
            editor.mapLayers.clear();
            for (std::size_t i = 0; i < loading->layers.size(); ++i) {
                MeasureMapLayer& layer = loading->layers[i];
                // Attached while `layer` still holds its value; the push then moves it into the
                // editor.
                s->sources.attach(layer, loading->sources[i]);
                editor.mapLayers.push_back(std::move(layer));
            }
            const mapfolders::MapSourcePtr first =
                loading->sources.empty() ? nullptr : loading->sources.front();
            // Forgotten but not closed, since the layers now use these sources. The first one was
            // copied out beforehand, as it becomes the active source.
            loading->sources.clear();
            s->sources.activeSource = first;
            state.pdfPage = first ? std::max(1, first->page()) : 1;
            state.pdfPageCount = first ? std::max(1, first->pageCount()) : 1;
            // Without a map there is no sheet to measure, so the density comes from an estimate
            // for a fixed side length.
            state.sourceDpi = first ? sheetDpiOf(*first) : measuring::estimateSheetDpi(900);
            state.tool = MeasureEditorTool::pan;
            editor.selection.clear();
            state.forgetReplacedDrawing();
            state.history.clear();
            state.update();
            framework::afterThisFrame([weak] {
                if (auto alive = weak.lock(); alive && alive->editorOpen()) {
                    alive->state().zoomToFit();
                }
            });
            state.scheduleAutosave();
        });
}

namespace {

// Confirm over open work and ask the name, for a map that starts a new project.
Future<std::optional<std::string>> newProjectName(const MeasureMapSessionPtr& session) {
    // Gives no name when the user declines, cancels or the editor closes, and the callers take
    // that as the end of the command. The question about open work is skipped when no document is
    // open.
    const MeasureEditorPtr editor = session->state().editorPtr();
    Future<bool> confirmed =
        editor->documentOpen ? session->services.confirm(editor) : readyFuture(true);
    std::weak_ptr<MeasureMapSession> weak = session;
    return confirmed.then([weak](bool yes) -> Future<std::optional<std::string>> {
        auto s = weak.lock();
        if (!yes || !s || !s->editorOpen()) return readyFuture(std::optional<std::string>());
        return s->services.askName(s->state().editorPtr());
    });
}

// Runs the loading step behind `busyText`; without `add`, saves the new project under its name.
Future<void> runMapStep(const std::weak_ptr<MeasureMapSession>& weak, const char* busyText,
                        std::optional<std::string> name, std::function<Future<void>()> step) {
    // A name is passed only for a new project. The save starts after the runner reports success,
    // so a map that failed to open is not stored as a project. The result of the save itself is
    // not passed on.
    auto s = weak.lock();
    if (!s) return readyFuture();
    const MeasureEditorPtr editor = s->state().editorPtr();
    return runMeasureSaveTask(editor, QString::fromUtf8(busyText),
                              [step = std::move(step)] { return withShownMessage(step()); })
        .then([weak, name](bool ran) -> Future<void> {
            auto alive = weak.lock();
            if (!ran || !name || !alive || !alive->editorOpen()) return readyFuture();
            return alive->services.saveNamed(alive->state().editorPtr(), *name).then([](bool) {});
        });
}

// While a job runs under the busy veil a map is not started: the veil covers only the editor's
// body, so the app bar's and toolbar's map commands can still be pressed, and the press says why
// nothing opens instead of doing nothing.
bool refusedWhileBusy(const MeasureMapSessionPtr& session) {
    const MeasureEditor& editor = session->state().editor();
    if (!editor.busy) return false;
    // The running job's own text is appended when there is one, so the user can see what is being
    // waited for.
    QString message = QString::fromUtf8(kMapWaitsForBusyJob);
    if (!editor.busyText.isEmpty()) message += QStringLiteral(" · ") + editor.busyText;
    session->state().toast(message, true);
    return true;
}

// Whether a map asked for now is refused, saying why: no session, a job running, or (adding to
// the drawing) a drawing that may only be looked at, which a map added to it would change.
bool mapRefused(const MeasureMapSessionPtr& session, bool add) {
    // The session must be tested first, because refusedWhileBusy reads through it.
    if (!session || refusedWhileBusy(session)) return true;
    // A read-only drawing blocks only an addition; a new map starts its own drawing and leaves
    // that one unchanged.
    return add && guardReadOnlyCad(session->state(), QString::fromUtf8(kGuardAddMap));
}

}  // namespace

// Runs in the order confirm, name, pick, open, save, and an empty answer at any of the questions
// ends it. The returned future completes normally even after a failure, so callers need no handler
// of their own.
Future<void> addMapFromFile(const MeasureMapSessionPtr& session, bool add) {
    if (mapRefused(session, add)) return readyFuture();
    std::weak_ptr<MeasureMapSession> weak = session;
    // Adding needs no name, yet the chain reads a missing name as a cancel. An empty text
    // therefore stands for "go on" here.
    Future<std::optional<std::string>> named =
        add ? readyFuture(std::optional<std::string>(std::string())) : newProjectName(session);
    return named
        .then([weak, add](const std::optional<std::string>& name) -> Future<void> {
            auto s = weak.lock();
            if (!name || !s || !s->editorOpen()) return readyFuture();
            // Turned back into no name for an addition, so that runMapStep does not save the
            // project under an empty one.
            const std::optional<std::string> saveAs = add ? std::nullopt : name;
            return s->services.pickFile(kMapMimeTypes)
                .catchError([weak](std::exception_ptr error) {
                    // The picker's failure (a file above the read limit among them) is told as
                    // a failed map job is; the new project is not saved.
                    if (auto alive = weak.lock(); alive && alive->editorOpen()) {
                        alive->state().toast(QString::fromUtf8(storage::filePickFailureText(error)),
                                             true);
                    }
                    // After the message a failed pick counts as no pick, and the next step ends
                    // the command without starting the busy job.
                    return std::optional<PickedFile>();
                })
                .then([weak, add, saveAs](const std::optional<PickedFile>& file) -> Future<void> {
                    auto alive = weak.lock();
                    if (!file || !alive || !alive->editorOpen()) return readyFuture();
                    // The file is copied into the step, because the runner may call it after this
                    // continuation has returned.
                    return runMapStep(weak, kMapCreatingBusy, saveAs, [weak, file = *file, add] {
                        auto inner = weak.lock();
                        return inner ? openMapFile(inner, file, add) : readyFuture();
                    });
                });
        })
        .catchError([](std::exception_ptr) {});
}

// Follows addMapFromFile up to the choice of a map. The download then belongs to the busy step, so
// its failure is shown like that of the opening and the new project is saved only after both
// succeed.
Future<void> addMapFromCloud(const MeasureMapSessionPtr& session, bool add) {
    if (mapRefused(session, add)) return readyFuture();
    std::weak_ptr<MeasureMapSession> weak = session;
    Future<std::optional<std::string>> named =
        add ? readyFuture(std::optional<std::string>(std::string())) : newProjectName(session);
    return named
        .then([weak, add](const std::optional<std::string>& name) -> Future<void> {
            auto s = weak.lock();
            if (!name || !s || !s->editorOpen()) return readyFuture();
            const std::optional<std::string> saveAs = add ? std::nullopt : name;
            return s->services.pickCloudMap(s->state().editor().view())
                .then([weak, add,
                       saveAs](const std::optional<MeasureCloudMapPick>& pick) -> Future<void> {
                    auto alive = weak.lock();
                    // A choice that brings no way to download it is treated like no choice,
                    // because the step below calls `download` without testing it.
                    if (!pick || !pick->download || !alive || !alive->editorOpen()) {
                        return readyFuture();
                    }
                    return runMapStep(weak, kCloudMapBusy, saveAs, [weak, pick = *pick, add] {
                        if (auto e = weak.lock()) {
                            // The progress display is started at zero before the download begins,
                            // so the user sees it before the first bytes arrive.
                            showMapDownloadProgress(e->state().editor(), 0, std::nullopt);
                        }
                        return pick.download().then(
                            [weak, name = pick.name, add](const std::vector<std::uint8_t>& bytes) {
                                auto inner = weak.lock();
                                // When the editor closed during the download the bytes are simply
                                // dropped; no source has been opened from them yet.
                                if (!inner || !inner->editorOpen()) return readyFuture();
                                PickedFile file;
                                file.name = name;
                                file.bytes = bytes;
                                return openMapFile(inner, file, add);
                            });
                    });
                });
        })
        .catchError([](std::exception_ptr) {});
}

// Answers true only when the project was fully loaded into an editor that is still open.
// Declining, a busy editor, a failed read and an editor closed on the way all give false.
Future<bool> openSavedProject(const MeasureMapSessionPtr& session, const std::string& uri,
                              std::function<Future<PickedFile>(const std::string&)> readFile) {
    if (!session || !session->editorOpen() || session->state().editor().busy) {
        return readyFuture(false);
    }
    if (!readFile) readFile = storage::readPickedFile;
    const MeasureEditorPtr editor = session->state().editorPtr();
    Future<bool> confirmed =
        editor->documentOpen ? session->services.confirm(editor) : readyFuture(true);
    std::weak_ptr<MeasureMapSession> weak = session;
    // The step can finish without an error and still have loaded nothing, for instance when the
    // editor closed during the read. The runner's own answer cannot tell the two apart, so this
    // flag is set at the very end of the load and returned instead.
    auto loaded = std::make_shared<bool>(false);
    return confirmed
        .then([weak, uri, readFile, loaded](bool yes) -> Future<bool> {
            auto s = weak.lock();
            if (!yes || !s || !s->editorOpen()) return readyFuture(false);
            auto step = [weak, uri, readFile, loaded]() -> Future<void> {
                // The file's own address is kept, not the file: the project map is read of its
                // bytes and then taken over by the load, never copied.
                auto fileUri = std::make_shared<std::optional<std::string>>();
                return readFile(uri)
                    .then([fileUri](const PickedFile& file) {
                        *fileUri = file.uri;
                        return readMeasureProjectBundle(file.bytes);
                    })
                    .then([weak, uri, fileUri,
                           loaded](const std::shared_ptr<Json>& map) -> Future<void> {
                        auto inner = weak.lock();
                        if (!inner || !inner->editorOpen()) return readyFuture();
                        return loadMapLayers(inner, std::move(*map))
                            .then([weak, uri, fileUri, loaded] {
                                auto done = weak.lock();
                                if (!done || !done->editorOpen()) return;
                                MeasureEditor& e = done->state().editor();
                                // The document is tied to its new file only after the load has
                                // succeeded. Done earlier, a failed load would leave the old
                                // drawing pointing at the new file, and a later save could
                                // overwrite it.
                                e.sourceFileUris.clear();
                                // The address reported by the reader is preferred; the requested
                                // one serves when the reader gives none.
                                e.documentUri = fileUri->value_or(uri);
                                // The loaded name is recorded as the saved one, so the document
                                // does not look renamed straight after opening.
                                e.nameAtLastDocumentSave = e.document.name;
                                *loaded = true;
                            });
                    });
            };
            return runMeasureSaveTask(s->state().editorPtr(),
                                      QString::fromUtf8(kOpeningProjectBusy),
                                      [step] { return withShownMessage(step()); })
                .then([loaded](bool) { return *loaded; });
        })
        .catchError([](std::exception_ptr) { return false; });
}

// For a project that arrives with the launch: the user is not asked about open work. `place` tells
// where the project came from, if that is known.
Future<void> openLaunchProjectMap(const MeasureMapSessionPtr& session, const Json& projectMap,
                                  const std::optional<PickedFile>& place) {
    if (!session || !session->editorOpen()) return readyFuture();
    std::weak_ptr<MeasureMapSession> weak = session;
    // The map and place are copied into the step, as the caller's references may end before the
    // loading does.
    auto step = [weak, projectMap, place]() -> Future<void> {
        auto s = weak.lock();
        if (!s) return readyFuture();
        // The captured map is const inside this lambda, so the overload that copies it is chosen.
        return loadMapLayers(s, projectMap).then([weak, place] {
            auto done = weak.lock();
            if (!done || !done->editorOpen()) return;
            MeasureEditor& e = done->state().editor();
            // The document keeps the address only when the place is known to be writable and has
            // one. A read-only file with an address leaves documentUri and the saved name empty,
            // so the project counts as not yet stored anywhere.
            const bool writable = place && place->writable == true && place->uri.has_value();
            e.sourceFileUris.clear();
            e.documentUri = writable ? place->uri : std::nullopt;
            e.nameAtLastDocumentSave =
                e.documentUri ? std::optional<std::string>(e.document.name) : std::nullopt;
        });
    };
    return runMeasureSaveTask(session->state().editorPtr(), QString::fromUtf8(kLaunchProjectBusy),
                              [step] { return withShownMessage(step()); })
        .then([](bool) {});
}

// Replaces the page shown from the active map, after asking when a document is open. The drawing
// made on the old page is cleared, since its points belong to that page's picture.
Future<void> switchMapPage(const MeasureMapSessionPtr& session, int page) {
    if (!session || !session->editorOpen() || session->state().editor().busy) {
        return readyFuture();
    }
    const mapfolders::MapSourcePtr current = session->sources.activeSource;
    // Pages count from 1, so a map of 5 pages accepts 1 to 5; anything else is ignored without a
    // message.
    if (!current || page < 1 || page > current->pageCount()) return readyFuture();
    // The file is rebuilt from the source already open, so the page can be opened without picking
    // the file again. The bytes are copied before the question to the user, and so do not depend
    // on that source staying open.
    PickedFile file;
    file.name = current->fileName();
    if (const auto bytes = current->bytes()) file.bytes = *bytes;
    const MeasureEditorPtr editor = session->state().editorPtr();
    Future<bool> confirmed =
        editor->documentOpen ? session->services.confirm(editor) : readyFuture(true);
    std::weak_ptr<MeasureMapSession> weak = session;
    return confirmed
        .then([weak, file, page](bool yes) -> Future<void> {
            auto s = weak.lock();
            if (!yes || !s || !s->editorOpen()) return readyFuture();
            auto step = [weak, file, page]() -> Future<void> {
                auto opening = weak.lock();
                if (!opening) return readyFuture();
                return openSource(*opening, file, page)
                    .then([weak, page](const mapfolders::MapSourcePtr& source) {
                        // A page that cannot be opened ends here, before the old layer or drawing
                        // has been touched.
                        if (!source) throw MapOpenError(mapsources::kMapOpenFailedMessage);
                        auto inner = weak.lock();
                        if (!inner || !inner->editorOpen()) {
                            source->close();
                            return;
                        }
                        MeasureEditorState& state = inner->state();
                        MeasureEditor& e = state.editor();
                        MeasureMapLayer layer;
                        layer.image = mapSourceImage(*source);
                        layer.name = source->fileName();
                        layer.drawWidth = source->sourceWidth();
                        layer.drawHeight = source->sourceHeight();
                        setSourceData(layer, *source);
                        inner->sources.attach(layer, source);
                        if (e.mapLayers.empty()) {
                            e.mapLayers.push_back(std::move(layer));
                        } else {
                            // The old layer has to be released while it is still in the list: once
                            // overwritten, nothing would be left to find its source by. Only the
                            // first layer changes; any further ones stay.
                            inner->sources.releaseMapSource(e.mapLayers.front());
                            e.mapLayers.front() = std::move(layer);
                        }
                        inner->sources.activeSource = source;
                        state.pdfPage = page;
                        state.pdfPageCount = std::max(1, source->pageCount());
                        // The density must be stored before the next line, which reads it from the
                        // state when the source is an image.
                        state.sourceDpi = sheetDpiOf(*source);
                        e.document.feetPerPixel = measureMapFeetPerPixel(state, source->isPdf());
                        e.document.items.clear();
                        e.document.currentPoints.clear();
                        e.document.nativeLineDraft.clear();
                        e.document.nativeDraftBulge = Json::object();
                        e.document.nativeLineDraftBulge = Json::object();
                        e.selection.clear();
                        // Undoing past this point would bring back items drawn on the previous
                        // page.
                        state.history.clear();
                        state.update();
                        framework::afterThisFrame([weak] {
                            if (auto alive = weak.lock(); alive && alive->editorOpen()) {
                                alive->state().zoomToFit();
                            }
                        });
                        state.scheduleAutosave();
                    });
            };
            return runMeasureSaveTask(s->state().editorPtr(), QString::fromUtf8(kMapPageBusy),
                                      [step] { return withShownMessage(step()); })
                .then([](bool) {});
        })
        .catchError([](std::exception_ptr) {});
}

// The panel's actions hold the session weakly, so a panel that outlives it does nothing when
// pressed. Both map actions pass `false`, as a map chosen on the start panel begins a new project.
void fillMeasureStartMapActions(MeasureStartPanelActions& actions,
                                const MeasureMapSessionPtr& session) {
    std::weak_ptr<MeasureMapSession> weak = session;
    actions.openSavedProject = [weak](const SavedProjectItem& item) {
        if (auto s = weak.lock()) openSavedProject(s, item.identifier.toStdString());
    };
    actions.addMapFromFile = [weak] {
        if (auto s = weak.lock()) addMapFromFile(s, false);
    };
    actions.addMapFromCloud = [weak] {
        if (auto s = weak.lock()) addMapFromCloud(s, false);
    };
}

// A placement still awaiting a tap is cancelled before the sources are released, because the
// waiting map in openMapFile is attached to one of them and is not yet among the editor's layers.
void releaseMeasureMaps(MeasureMapSession& session) {
    MeasureEditorState& state = session.state();
    if (state.pendingMapPlacement) cancelMapPlacement(state);
    session.sources.releaseAll(state.editor());
}

}  // namespace quillmark::primer
