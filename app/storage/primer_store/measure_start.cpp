/*
 * Starts work in the editor in three ways: a new DXF drawing, an imported file or a saved project.
 * Each asks before leaving an open document, checks after a wait that the editor is still shown,
 * and answers false when the user backs out. Loading runs inside the busy task of the saving code,
 * while a new drawing replaces the editor's state in one synchronous step. The remaining functions
 * report map download progress, trigger an autosave when the app goes inactive or pauses, and size
 * the list of saved projects.
 */
#include "storage/primer_store/measure_start.h"

#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "framework/keys.h"
#include "primer_measure/document/measure_settings.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle_tasks.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/survey_boundary.h"

namespace quillmark::primer_store {

using primer::normalizeDrawingSettings;

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;

namespace {

using WeakEditor = std::weak_ptr<MeasureEditor>;

// Accepts null, so a weak lock can be tested in one step after each prompt or load.
bool editorShown(const MeasureEditorPtr& editor) {
    return editor && editor->mounted();
}

// Confirms over an open document; an empty editor goes ahead at once.
Future<bool> confirmOverOpenWork(const MeasureEditorPtr& editor) {
    return editor->documentOpen ? confirmOpenNewWork(editor) : readyFuture(true);
}

}  // namespace

Future<std::optional<double>> showNewDxfUnitDialog(QWidget* context) {
    auto builder = [](QWidget*) -> QWidget* {
        std::vector<QWidget*> rows;
        int position = 0;
        for (const NewDxfUnit& unit : kNewDxfUnits) {
            // The button's answer is the unit's length in feet, so the caller receives a scale and
            // not the label that was pressed.
            auto* row = dialogAnswerButton(QString::fromUtf8(unit.label), unit.feetPerUnit,
                                           DialogButtonKind::outlined);
            // Numbered from 0 in the order of the table, so the first row has the key
            // "new-dxf-unit-0".
            framework::setKey(row, "new-dxf-unit-" + QString::number(position++));
            rows.push_back(row);
        }
        auto* frame = new DialogFrame({"নতুন DXF · কোন এককে আঁকবেন?", QString(), QIcon(), rows, {}});
        framework::setKey(frame, "new-dxf-unit");
        return frame;
    };
    return showLightThemedDialogFor<double>(context, builder);
}

void applyNewDxfDrawing(MeasureEditor& editor, double feetPerUnit, const std::string& name) {
    editor.document.items.clear();
    // The drafts of the drawing left behind must not reappear in the new one.
    editor.document.currentPoints.clear();
    editor.document.nativeLineDraft.clear();
    editor.document.nativeDraftBulge = Json::object();
    editor.document.nativeLineDraftBulge = Json::object();
    editor.cadDrawing.reset();
    editor.cadReferenceBounds.reset();
    // The style the user had stays; whatever it lacks takes its default, as in a drawing started
    // from nothing (an unreadable style gives the defaults alone).
    try {
        const Json& style = editor.document.drawingStyle;
        editor.document.drawingStyle = normalizeDrawingSettings(
            style.is_object() && !style.empty() ? std::optional<Json>(style) : std::nullopt);
    } catch (const std::exception&) {
        editor.document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    }
    // Set after the style has been normalized, because that replaces the whole style. The editor's
    // own grid flag follows so that the two agree.
    editor.document.drawingStyle["showGrid"] = true;
    editor.gridVisible = true;
    editor.documentOpen = true;
    editor.restoreCandidate.reset();
    // The new map holds no "qmkProjectId", so the next save gives this drawing an id of its own
    // instead of the previous project's.
    editor.document.projectMap = Json::object();
    // The drawing's source file goes with the map that named it.
    editor.document.cadSource = {};
    editor.document.projectMap["cadFormat"] = "dxf-new";
    // One drawing unit takes one pixel, so the unit's length in feet is the scale as it stands:
    // with 0.5, ten pixels are 5 feet.
    editor.document.feetPerPixel = feetPerUnit;
    editor.document.name = name;
    editor.tool = MeasureTool::pan;
    editor.selection.clear();
    editor.mapLayers.clear();
    // Left true, it would make runMeasureSaveTask refuse each save because of a map that has just
    // been removed.
    editor.mapPlacementPending = false;
    // A fresh drawing must never be written over the stored document it replaced.
    editor.documentUri.reset();
    editor.nameAtLastDocumentSave.reset();
    editor.sourceFileUris.clear();
    editor.statusLine = QString::fromUtf8(kNewDxfStatus);
}

Future<bool> startNewDxfDrawing(const MeasureEditorPtr& editor,
                                const MeasureStartServices& services) {
    if (!editorShown(editor) || editor->busy) return readyFuture(false);
    WeakEditor weak = editor;
    // Carries the chosen unit past the name prompt. The 1.0 is not used as a scale: the unit is
    // stored before the name is asked for.
    auto feet = std::make_shared<double>(1.0);
    return confirmOverOpenWork(editor)
        .then([weak](bool yes) -> Future<std::optional<double>> {
            auto e = weak.lock();
            if (!yes || !editorShown(e)) return readyFuture(std::optional<double>());
            return showNewDxfUnitDialog(e->view());
        })
        .then(
            [weak, feet](const std::optional<double>& unit) -> Future<std::optional<std::string>> {
                auto e = weak.lock();
                if (!unit || !editorShown(e)) return readyFuture(std::optional<std::string>());
                *feet = *unit;
                return askNewMeasureProjectName(e, QString::fromUtf8(kNewDxfName));
            })
        .then([weak, feet, services](const std::optional<std::string>& name) {
            auto e = weak.lock();
            // Up to this point the editor is untouched, so cancelling any of the three questions
            // leaves the open work as it was.
            if (!name || !editorShown(e)) return false;
            // Runs before the drawing is replaced, while the editor still holds the old map layers
            // that applyNewDxfDrawing clears.
            if (services.releaseMaps) services.releaseMaps(*e);
            applyNewDxfDrawing(*e, *feet, *name);
            e->refresh();
            // Put off to the next turn of the event loop, after the refresh above. The view is the
            // timer's context, so Qt drops the call if the view is destroyed first. True is
            // answered without waiting for it.
            QTimer::singleShot(0, e->view(), [weak, zoom = services.zoomToFit] {
                auto later = weak.lock();
                if (!editorShown(later)) return;
                if (zoom) zoom();
                markMeasureDirty(later);
            });
            return true;
        });
}

Future<bool> importMeasureProject(const MeasureEditorPtr& editor,
                                  const MeasureStartServices& services) {
    if (!editorShown(editor) || editor->busy) return readyFuture(false);
    WeakEditor weak = editor;
    return confirmOverOpenWork(editor)
        .then([weak, services](bool yes) -> Future<std::optional<storage::PickedFile>> {
            auto e = weak.lock();
            if (!yes || !editorShown(e)) return readyFuture(std::optional<storage::PickedFile>());
            std::vector<std::string> types = {kMeasureProjectMime, "application/octet-stream",
                                              "application/zip"};
            return services.pickFile ? services.pickFile(std::move(types))
                                     : storage::pickSingleFile(std::move(types));
        })
        .then([weak, services](const std::optional<storage::PickedFile>& file) -> Future<bool> {
            auto e = weak.lock();
            if (!file || !editorShown(e)) return readyFuture(false);
            // Raised only at the end of a load. The wrapper's own true means just that the task
            // completed, which also happens when the screen went midway and nothing was loaded.
            auto loaded = std::make_shared<bool>(false);
            auto task = [weak, services, file = *file, loaded]() -> Future<void> {
                const std::string ext = storage::fileExtensionOf(file);
                // The map is held once and taken over by the load: a drawing's project is tens of
                // megabytes of points and source file.
                Future<std::shared_ptr<Json>> map;
                // The extension picks the reader, since the types offered to the picker include
                // general ones such as "application/octet-stream". Both "qme" and "zip" go through
                // the legacy conversion.
                if (ext == "qme" || ext == "zip") {
                    map = (services.convertLegacy ? services.convertLegacy(file.bytes)
                                                  : storage::importLegacyQme(file.bytes))
                              .then([](const Json& converted) {
                                  return std::make_shared<Json>(converted);
                              });
                } else if (ext == "qmk") {
                    map = readMeasureProjectBundle(file.bytes);
                } else {
                    // Thrown before there is a future; the task wrapper catches it and shows its
                    // message as the error toast.
                    throw storage::StorageFormatError(kNotAProjectFile);
                }
                return map.then([weak, file, ext, loaded, load = services.loadProjectMap](
                                    const std::shared_ptr<Json>& projectMap) {
                    auto e = weak.lock();
                    if (!editorShown(e)) return readyFuture();
                    return loadMeasureProjectMapWith(e, load, std::move(*projectMap))
                        .then([weak, file, ext, loaded] {
                            auto e = weak.lock();
                            if (!editorShown(e)) return;
                            // These URIs belong to the project that was open before, and a later
                            // save must not aim this project's sources at them.
                            e->sourceFileUris.clear();
                            // The address is kept only for a "qmk" file that has a URI and is
                            // reported writable; an unknown writable counts as no. A converted
                            // legacy file therefore has no document yet, and its first save asks
                            // for a name and a folder.
                            if (ext == "qmk" && file.uri && file.writable.value_or(false)) {
                                // Later saves replace the file it came from.
                                e->documentUri = *file.uri;
                                e->nameAtLastDocumentSave = e->document.name;
                            } else {
                                e->documentUri.reset();
                                e->nameAtLastDocumentSave.reset();
                            }
                            *loaded = true;
                        });
                });
            };
            return runMeasureSaveTask(e, QString::fromUtf8(kProjectImportBusy), task)
                .then([loaded](bool) { return *loaded; });
        });
}

Future<bool> openMeasureSavedProject(const MeasureEditorPtr& editor, const std::string& uri,
                                     const MeasureStartServices& services) {
    if (!editorShown(editor) || editor->busy) return readyFuture(false);
    WeakEditor weak = editor;
    return confirmOverOpenWork(editor).then([weak, uri, services](bool yes) -> Future<bool> {
        auto e = weak.lock();
        if (!yes || !editorShown(e)) return readyFuture(false);
        // Tells a finished load apart from a task that merely ended, as in the import.
        auto loaded = std::make_shared<bool>(false);
        auto task = [weak, uri, services, loaded]() -> Future<void> {
            Future<storage::PickedFile> read =
                services.readFile ? services.readFile(uri) : storage::readPickedFile(uri);
            // The file's own address is kept, not the file; the map is taken over by the load.
            auto fileUri = std::make_shared<std::optional<std::string>>();
            return read
                .then([fileUri](const storage::PickedFile& file) {
                    *fileUri = file.uri;
                    return readMeasureProjectBundle(file.bytes);
                })
                .then([weak, uri, loaded, fileUri](const std::shared_ptr<Json>& map) {
                    auto e = weak.lock();
                    if (!editorShown(e)) return;
                    loadMeasureProjectMap(*e, std::move(*map));
                    e->sourceFileUris.clear();
                    // The address the reader reports wins; the one asked for serves when it
                    // reports none.
                    e->documentUri = fileUri->value_or(uri);
                    // Read after the load, when the document has the loaded project's name. Saving
                    // under that same name then goes back to this URI.
                    e->nameAtLastDocumentSave = e->document.name;
                    *loaded = true;
                });
        };
        return runMeasureSaveTask(e, QString::fromUtf8(kOpeningProjectBusy), task)
            .then([loaded](bool) { return *loaded; });
    });
}

QString mapDownloadProgressText(std::int64_t received, std::optional<std::int64_t> total) {
    // A total of zero or less says nothing about the progress.
    if (!total || *total <= 0) return QStringLiteral("ম্যাপ ডাউনলোড হচ্ছে…");
    // Converted to floating point before multiplying, so a large byte count cannot overflow. A
    // negative count is taken as 0; 512 of 2048 bytes gives 25, and 2 of 3 gives 66.7, rounded to
    // 67.
    const double share = static_cast<double>(std::max<std::int64_t>(received, 0)) /
                         static_cast<double>(*total) * 100.0;
    const auto percent = static_cast<std::int64_t>(std::lround(share));
    return QStringLiteral("ম্যাপ ডাউনলোড ") + QString::fromStdString(bengaliIntegerText(percent)) +
           QStringLiteral("%");
}

void showMapDownloadProgress(MeasureEditor& editor, std::int64_t received,
                             std::optional<std::int64_t> total) {
    // Only the busy text changes here; the busy flag itself stays with the task wrapper, which
    // clears both when the task ends.
    if (!editor.mounted()) return;
    editor.busyText = mapDownloadProgressText(received, total);
    editor.refresh();
}

void saveMeasureOnAppPause(const MeasureEditorPtr& editor, framework::AppLifecycleState state) {
    using framework::AppLifecycleState;
    // When paused follows inactive with a document open, the second call finds the editor clean or
    // already saving and returns at once.
    if (state != AppLifecycleState::inactive && state != AppLifecycleState::paused) return;
    // A clean editor writes nothing; a pending timer then finds nothing left to save.
    if (editor) autosaveMeasureProject(editor);
}

framework::ListenerHandle watchMeasureAppPause(const MeasureEditorPtr& editor) {
    // The observer does not keep the editor alive; once the editor has gone, a state change passes
    // without effect.
    WeakEditor weak = editor;
    return framework::AppLifecycle::instance().observe([weak](framework::AppLifecycleState state) {
        if (auto e = weak.lock()) saveMeasureOnAppPause(e, state);
    });
}

int measureSavedProjectsListHeight(int windowHeight) {
    // Takes 45% of the window less a fixed 52, rounded down, but at least 150. A window of 801
    // gives 360.45 - 52 = 308.45, so 308; one of 400 gives 128 and is raised to 150.
    const double height = 0.45 * windowHeight - 52.0;
    return std::max(150, static_cast<int>(std::floor(height)));
}

}  // namespace quillmark::primer_store
