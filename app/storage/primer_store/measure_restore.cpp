/*
 * Brings a measuring project and the remembered style back into an editor, from the local bundle
 * or from what its screen was opened with. Bundle bytes become a checked project map, which waits
 * in the editor as the restore candidate until a restore is asked for; loading a map then replaces
 * the document, drawing and layers together. Files are read on a worker, and the editor is touched
 * only in the steps that follow. Those steps hold it weakly and lock it again, so one that has
 * gone away ends the chain quietly. Opening with arguments runs the restore first, then handles
 * one kind of argument.
 */
#include "storage/primer_store/measure_restore.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "cad/cad_packed_points.h"
#include "cad/cad_point_list.h"
#include "cad/cad_view_edits.h"
#include "framework/background.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "storage/core/storage_errors.h"
#include "storage/files/file_writes.h"
#include "storage/files/qmk_bundle.h"
#include "storage/files/storage_folders.h"

namespace quillmark::primer_store {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Carries the worker's results to the step that touches the editor. The two fields are
// independent: an empty one means there is nothing to bring back, and says nothing about the
// other.
struct RestoredFiles {
    std::optional<Json> style;
    std::optional<Json> project;
};

}  // namespace

Json readMeasureAutosaveBundleNow(std::span<const std::uint8_t> bytes) {
    storage::QmkBundle bundle = storage::readQmkBundleBytes(
        bytes,
        [](const storage::QmkDocumentChunks& text) { return decodeMeasureProjectText(text); });
    const Json& manifest = bundle.manifest;
    Json& document = bundle.document;
    // The object test comes first because value() throws on any other JSON type. A missing key
    // gives null, which equals no string, so it is refused like a wrong slug.
    const bool primer =
        manifest.is_object() && manifest.value("toolSlug", Json()) == "measure-primer";
    const bool version =
        document.is_object() && document.value("version", Json()) == kMeasureDocumentVersion;
    // A manifest that is not an object gives end(), the same mark as a missing key, so the check
    // below must test for end() before it dereferences.
    const auto projectId = manifest.is_object() ? manifest.find("projectId") : manifest.end();
    if (!primer || !version || projectId == manifest.end() || !projectId->is_string()) {
        throw storage::StorageFormatError(kNotPrimerProject);
    }
    // Moved only after the checks have passed. The projectId iterator points into the manifest,
    // not the document, so it is still valid here; an existing "qmkProjectId" in the document is
    // overwritten.
    Json project = std::move(document);
    project["qmkProjectId"] = *projectId;
    return project;
}

Future<Json> readMeasureAutosaveBundle(Bytes bytes) {
    return framework::runInBackground(
        std::move(bytes), [](Bytes& input) { return readMeasureAutosaveBundleNow(input); });
}

Future<std::shared_ptr<Json>> readMeasureProjectBundle(Bytes bytes) {
    return framework::runInBackground(std::move(bytes), [](Bytes& input) {
        Json map = readMeasureAutosaveBundleNow(input);
        // The bundle's bytes are not needed once it is read.
        Bytes().swap(input);
        return std::make_shared<Json>(std::move(map));
    });
}

void loadMeasureProjectMap(MeasureEditor& editor, const Json& projectMap) {
    // The explicit copy is an rvalue and so picks the overload that takes the map over; passing
    // projectMap itself would call this function again without end.
    loadMeasureProjectMap(editor, Json(projectMap));
}

// The caller's map is used up, even when building the document throws after the drawing was taken
// out. A caller that may need the map again must pass a copy.
void loadMeasureProjectMap(MeasureEditor& editor, Json&& projectMap) {
    // The drawing taken out of the map, which the document then shares with the editor (a null in
    // its place, as the sharing leaves it): a drawing of many points would otherwise be held by
    // the document only to be dropped.
    Json drawing;
    // A missing, null or non-object "cadDrawing" stays in the map as it is, and the local drawing
    // stays null, so the editor ends up with no drawing.
    if (projectMap.is_object()) {
        if (auto cad = projectMap.find("cadDrawing");
            cad != projectMap.end() && cad->is_object()) {
            // A drawing that does not read refuses the project before the editor changes.
            cad::checkCadDrawingForm(*cad);
            drawing = std::move(*cad);
            *cad = nullptr;
        }
    }
    // From here the map is read through editor.document, since projectMap has been moved from. The
    // old drawing is reset at once, or a project without one would keep showing its predecessor's.
    editor.document = measureDocumentFromMap(std::move(projectMap));
    editor.cadDrawing.reset();
    if (drawing.is_object()) {
        // Held with its polyline points flat, as a drawing opened from DXF is; a save nests them
        // again.
        cad::flattenCadForm(drawing);
        editor.cadDrawing = std::move(drawing);
        // The document shares the editor's form instead of keeping a second copy.
        editor.shareCadDrawingWithDocument();
    }
    const Json& map = editor.document.projectMap;
    editor.mapLayers.clear();
    // Entries that give no layer are skipped, so positions may differ from the saved array: of
    // three entries with an unreadable second, the third becomes layer 1. Without an array the
    // project simply has no layers.
    if (auto layers = map.find("mapLayersData"); layers != map.end() && layers->is_array()) {
        for (const Json& entry : *layers) {
            if (auto layer = mapLayerFromJson(entry)) editor.mapLayers.push_back(std::move(*layer));
        }
    }
    // The selection was made in the project just replaced. The candidate goes last, so a load that
    // throws earlier leaves it on offer.
    editor.selection.clear();
    editor.documentOpen = true;
    editor.restoreCandidate.reset();
}

Future<void> loadMeasureProjectMapWith(const MeasureEditorPtr& editor,
                                       const MeasureProjectMapLoader& loader,
                                       const Json& projectMap) {
    if (!editor) return readyFuture();
    return loadMeasureProjectMapWith(editor, loader, Json(projectMap));
}

Future<void> loadMeasureProjectMapWith(const MeasureEditorPtr& editor,
                                       const MeasureProjectMapLoader& loader, Json&& projectMap) {
    if (!editor) return readyFuture();
    // With a loader, the refresh is left to it and its future is the answer. Without one the load
    // runs right here, and a throw leaves this call directly instead of arriving through the
    // future.
    if (loader) return loader(std::move(projectMap));
    loadMeasureProjectMap(*editor, std::move(projectMap));
    editor->refresh();
    return readyFuture();
}

Future<void> restoreMeasureEditorState(const MeasureEditorPtr& editor, bool restoreProject) {
    std::weak_ptr<MeasureEditor> weak = editor;
    // Copied out now so that the worker never needs the editor. A null editor gives an empty key,
    // and the last step then finds nothing to lock.
    const std::string key = editor ? editor->autosaveKey : std::string();
    return storage::appDataFolder()
        .then([key, restoreProject](const std::string& folder) {
            return framework::runInBackground([folder, key, restoreProject] {
                RestoredFiles files;
                // Each style value stands on its own: of a damaged file those that read are
                // taken and its bytes go aside with a word to the user before the next autosave
                // writes the style whole. A damaged style never keeps the project from being
                // offered.
                StoreFileRead style =
                    readStoreFile(folder + "/" + kMeasureStyleFile, StoreShape::settings,
                                  QStringLiteral("মাপের আঁকার ধরন"));
                if (style.value && style.value->is_object()) files.style = std::move(*style.value);
                // A local bundle that cannot be read (another tool's, another version, damaged)
                // is not offered; the style read before it is brought back all the same, so the
                // next autosave does not write the defaults over it.
                if (restoreProject) {
                    try {
                        // The key names the bundle: folder "/data" and key "plan" give
                        // "/data/plan.qmk". When no bytes come back, the project stays empty
                        // without an error.
                        if (auto bytes = storage::readFileIfPresent(folder + "/" + key + ".qmk")) {
                            files.project = readMeasureAutosaveBundleNow(*bytes);
                        }
                    } catch (...) {
                        files.project.reset();
                    }
                }
                return files;
            });
        })
        .then([weak](const RestoredFiles& files) {
            auto e = weak.lock();
            if (!e || !e->mounted()) return;
            if (files.style) e->takeRememberedStyle(*files.style);
            // A document may have been opened while the files were being read; the bundle is then
            // dropped, while the style has been taken either way.
            if (files.project && !e->documentOpen) {
                e->restoreCandidate = *files.project;
                e->refresh();
            }
        })
        .catchError([](std::exception_ptr) {});
}

Future<bool> restoreMeasureAutosave(const MeasureEditorPtr& editor,
                                    MeasureProjectMapLoader loadProjectMap) {
    if (!editor || !editor->restoreCandidate) return readyFuture(false);
    std::weak_ptr<MeasureEditor> weak = editor;
    return runMeasureSaveTask(editor, "কাজ পুনরুদ্ধার হচ্ছে…",
                              [weak, load = std::move(loadProjectMap)]() -> Future<void> {
                                  auto e = weak.lock();
                                  // Looked at again when the task runs, because the earlier check
                                  // does not hold the candidate in place and dereferencing an
                                  // emptied one is undefined.
                                  if (!e || !e->restoreCandidate) return readyFuture();
                                  // A copy: a successful load drops the candidate.
                                  const Json candidate = *e->restoreCandidate;
                                  return loadMeasureProjectMapWith(e, load, candidate);
                              });
}

std::string nameWithoutExtension(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    // Only the last extension goes: "site.v2.dxf" gives "site.v2", "plan" stays "plan", and ".dxf"
    // gives an empty name.
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

Future<void> openMeasureEditorArguments(const MeasureEditorPtr& editor,
                                        MeasureOpenArguments arguments, MeasureOpenHooks hooks) {
    // Both flags are worked out before the arguments are moved into the continuation. A survey
    // counts whether it came as bytes or already parsed, and anything brought keeps the autosaved
    // project from being offered.
    const bool broughtSurvey = arguments.surveyBytes.has_value() || arguments.surveyImport;
    const bool broughtNothing = !arguments.projectMap && !arguments.file && !broughtSurvey;
    std::weak_ptr<MeasureEditor> weak = editor;
    return restoreMeasureEditorState(editor, broughtNothing)
        .then([weak, arguments = std::move(arguments), hooks = std::move(hooks),
               broughtSurvey]() -> Future<void> {
            auto e = weak.lock();
            if (!e || !e->mounted()) return readyFuture();
            // A survey wins over a map or file given with it. Bytes are wrapped as a picked file,
            // called "survey.csv" when no name came, though the hook still gets the original empty
            // name; an already parsed survey passes no file.
            if (broughtSurvey) {
                std::optional<storage::PickedFile> file;
                if (arguments.surveyBytes) {
                    storage::PickedFile picked;
                    picked.name = arguments.name.value_or("survey.csv");
                    picked.bytes = *arguments.surveyBytes;
                    file = std::move(picked);
                }
                return hooks.importSurvey ? hooks.importSurvey(arguments.name, file)
                                          : readyFuture();
            }
            // A file that comes with a project map is not opened here; it only supplies the save
            // target further down. The later steps outlive this call, so they carry their own
            // copies.
            if (!arguments.projectMap && arguments.file) {
                const storage::PickedFile file = *arguments.file;
                auto openFile = hooks.openFile;
                return askNewMeasureProjectName(
                           e, QString::fromStdString(nameWithoutExtension(file.name)))
                    .then([weak, file,
                           openFile](const std::optional<std::string>& name) -> Future<void> {
                        auto e = weak.lock();
                        // No name means the question was not answered, and the file is then left
                        // unopened.
                        if (!name || !e) return readyFuture();
                        return runMeasureSaveTask(e, "CAD ফাইল খোলা হচ্ছে…",
                                                  [file, openFile] {
                                                      return openFile ? openFile(file)
                                                                      : readyFuture();
                                                  })
                            .then([weak, name](bool) -> Future<void> {
                                auto e = weak.lock();
                                // The name is used only if a document is open by now; otherwise
                                // there is nothing to save under it.
                                if (!e || !e->documentOpen) return readyFuture();
                                return saveMeasureProjectNamed(e, *name).then([](bool) {});
                            });
                    });
            }
            if (arguments.projectMap) {
                const Json map = *arguments.projectMap;
                const std::optional<storage::PickedFile> file = arguments.file;
                return runMeasureSaveTask(e, "QMK প্রজেক্ট খোলা হচ্ছে…",
                                          [weak, map]() -> Future<void> {
                                              if (auto e = weak.lock()) {
                                                  loadMeasureProjectMap(*e, map);
                                                  e->refresh();
                                              }
                                              return readyFuture();
                                          })
                    .then([weak, file](bool loaded) {
                        auto e = weak.lock();
                        // After a failed load the save target and the last saved name stay as they
                        // were.
                        if (!e || !loaded) return;
                        // The two fields are set as a pair: a writable file with a uri gives both
                        // the uri and the loaded document's name, while a read-only file, or none,
                        // clears both.
                        const bool writable = file && file->writable == true && file->uri;
                        e->documentUri = writable ? file->uri : std::nullopt;
                        e->nameAtLastDocumentSave =
                            e->documentUri ? std::optional<std::string>(e->document.name)
                                           : std::nullopt;
                    });
            }
            return readyFuture();
        });
}

}  // namespace quillmark::primer_store
