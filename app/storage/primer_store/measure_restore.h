#pragma once
// What the Primer Measure editor brings back when it opens: the drawing style of
// "measure-style.json" and the last local autosave bundle (offered for restoring, never applied
// silently), then what the screen was opened with: a survey, a file or a project map.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/primer_store/measure_project_text.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer_store {

inline constexpr const char* kNotPrimerProject = "এই QMK প্রজেক্ট Primer Measure-এর নয়";

// The project map of a local bundle: the manifest's "toolSlug" must be "measure-primer" and the
// document's "version" "qmk-measure-v1"; the answer is the document with "qmkProjectId" set to the
// manifest's "projectId". Throws StorageFormatError kNotPrimerProject otherwise (a damaged
// bundle fails with the bundle reader's own error).
nlohmann::ordered_json readMeasureAutosaveBundleNow(std::span<const std::uint8_t> bytes);

// The same on a worker.
framework::Future<nlohmann::ordered_json> readMeasureAutosaveBundle(
    std::vector<std::uint8_t> bytes);
// The same, the map given for its reader to take over (a future's value is read-only, and a
// copy of a drawing's project is tens of megabytes).
framework::Future<std::shared_ptr<nlohmann::ordered_json>> readMeasureProjectBundle(
    std::vector<std::uint8_t> bytes);

// Loads a project map into the editor: the document, the CAD drawing, the map layers rebuilt from
// "mapLayersData"; the document is open and the restore candidate gone.
void loadMeasureProjectMap(MeasureEditor& editor, const nlohmann::ordered_json& projectMap);
// The same taking the map over: its drawing and source file are not copied.
void loadMeasureProjectMap(MeasureEditor& editor, nlohmann::ordered_json&& projectMap);

// Puts a project map in place in the editor the way the editor itself does it, every map layer
// reopened from its saved source (this library cannot open map sources itself). Completes once the
// project is in place, or at once when the editor went away meanwhile; fails with the message the
// user should read, before anything in the editor changed and with every source it opened closed
// again.
// The map is the loader's to take over.
using MeasureProjectMapLoader =
    std::function<framework::Future<void>(nlohmann::ordered_json projectMap)>;

// Loads `projectMap` with `loader`; without one, with loadMeasureProjectMap (the layers' pictures
// decoded from their data URLs) and a refresh.
framework::Future<void> loadMeasureProjectMapWith(const MeasureEditorPtr& editor,
                                                  const MeasureProjectMapLoader& loader,
                                                  const nlohmann::ordered_json& projectMap);
// The same taking the map over.
framework::Future<void> loadMeasureProjectMapWith(const MeasureEditorPtr& editor,
                                                  const MeasureProjectMapLoader& loader,
                                                  nlohmann::ordered_json&& projectMap);

// The style file, then (with `restoreProject`) the local bundle as the restore candidate while no
// document is open. Never fails: a step that fails ends the restore.
framework::Future<void> restoreMeasureEditorState(const MeasureEditorPtr& editor,
                                                  bool restoreProject);

// Loads the restore candidate behind "কাজ পুনরুদ্ধার হচ্ছে…" with `loadProjectMap` (see
// loadMeasureProjectMapWith). True when it was loaded; a failed load keeps the candidate on offer.
framework::Future<bool> restoreMeasureAutosave(const MeasureEditorPtr& editor,
                                               MeasureProjectMapLoader loadProjectMap = {});

// What the editor's screen was opened with.
struct MeasureOpenArguments {
    std::optional<nlohmann::ordered_json> projectMap;
    std::optional<storage::PickedFile> file;  // the opened file (of a project map too)
    std::optional<std::vector<std::uint8_t>> surveyBytes;
    bool surveyImport = false;  // a parsed survey came with the screen
    std::optional<std::string> name;
};

// The steps that belong to other parts of the editor.
struct MeasureOpenHooks {
    // Opens a CAD drawing or map file in the editor (a drawing becomes the project).
    std::function<framework::Future<void>(const storage::PickedFile&)> openFile;
    // The survey import with the screen's name and the file made of the survey bytes (if any).
    std::function<framework::Future<void>(const std::optional<std::string>& name,
                                          const std::optional<storage::PickedFile>& file)>
        importSurvey;
};

// The editor's first step: restore (the project only when the screen brought nothing), then
// apply what the screen was opened with.
framework::Future<void> openMeasureEditorArguments(const MeasureEditorPtr& editor,
                                                   MeasureOpenArguments arguments,
                                                   MeasureOpenHooks hooks);

// A file name up to its last "." (the whole name without one).
std::string nameWithoutExtension(const std::string& fileName);

}  // namespace quillmark::primer_store
