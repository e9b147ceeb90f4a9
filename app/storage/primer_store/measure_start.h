#pragma once
// What the Primer Measure start panel starts without a document open: a blank DXF drawing in a
// chosen unit, a stored project imported from a file, the progress text of a cloud map download,
// and the save that runs when the application leaves the foreground.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "storage/files/file_picking.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer_store {

inline constexpr const char* kNewDxfName = "নতুন DXF";
inline constexpr const char* kNewDxfStatus =
    "নতুন DXF · আঁকুন দিয়ে আঁকা শুরু করুন · সেভ: Print & Export → DXF";
inline constexpr const char* kProjectImportBusy = "QMK প্রজেক্ট লোড হচ্ছে…";
inline constexpr const char* kNotAProjectFile = "QMK, QME অথবা পুরনো প্রজেক্ট ZIP খুলুন";

// A unit the blank drawing can be drawn in.
struct NewDxfUnit {
    const char* label;
    double feetPerUnit;
};
inline constexpr NewDxfUnit kNewDxfUnits[] = {{"ফুট", 1.0}, {"মিটার", 3.280839895013123}};

// The unit dialog "নতুন DXF · কোন এককে আঁকবেন?" ("new-dxf-unit"; a row per unit keyed
// "new-dxf-unit-" + position): the chosen feet per unit, none when dismissed.
framework::Future<std::optional<double>> showNewDxfUnitDialog(QWidget* context);

// Resets the editor to an empty, open DXF drawing named `name`, `feetPerUnit` feet per drawing
// unit, grid on, the pan tool and a status hint. The new drawing is its own project: the stored
// document it may have replaced is forgotten so that a later save does not overwrite it.
void applyNewDxfDrawing(MeasureEditor& editor, double feetPerUnit, const std::string& name);

// What the start flows need from the rest of the editor.
struct MeasureStartServices {
    // Fits the view to the drawing (run after the next frame).
    std::function<void()> zoomToFit;
    // Picks the project file (pickSingleFile when empty).
    std::function<framework::Future<std::optional<storage::PickedFile>>(
        std::vector<std::string> mimeTypes)>
        pickFile;
    // Turns an older QME or ZIP project into a project map (the legacy converter when empty).
    std::function<framework::Future<nlohmann::ordered_json>(std::vector<std::uint8_t>)>
        convertLegacy;
    // Reads a stored document by its URI (readPickedFile when empty).
    std::function<framework::Future<storage::PickedFile>(const std::string& uri)> readFile;
    // Puts an imported or restored project map in place with its map layers reopened as the
    // editor's map sources (loadMeasureProjectMap, the layers as decoded pictures, when empty).
    MeasureProjectMapLoader loadProjectMap;
    // Lets go of the editor's map layers before a new drawing replaces them: the open native
    // sources are closed and none stays the main one (the layers are only dropped when empty).
    std::function<void(MeasureEditor&)> releaseMaps;
};

inline constexpr const char* kOpeningProjectBusy = "প্রজেক্ট খোলা হচ্ছে…";

// Opens a listed project: confirms over open work, then behind "প্রজেক্ট খোলা হচ্ছে…" reads the
// file, loads its project map and keeps the file as the current document (later saves replace
// it). Answers true when it was loaded.
framework::Future<bool> openMeasureSavedProject(const MeasureEditorPtr& editor,
                                                const std::string& uri,
                                                const MeasureStartServices& services = {});

// The blank-drawing flow: confirm over open work, the unit, the name, then the new drawing.
// Answers true when a drawing was started.
framework::Future<bool> startNewDxfDrawing(const MeasureEditorPtr& editor,
                                           const MeasureStartServices& services = {});

// The project import: confirm over open work, pick a ".qmk", ".qme" or ".zip" file, read it
// behind "QMK প্রজেক্ট লোড হচ্ছে…" and load it (`loadProjectMap`). A writable ".qmk" becomes the
// current file. Answers true when a project was loaded; a failed load leaves the editor as it was.
framework::Future<bool> importMeasureProject(const MeasureEditorPtr& editor,
                                             const MeasureStartServices& services = {});

// The busy text of a running cloud map download: "ম্যাপ ডাউনলোড হচ্ছে…" without a known total,
// else "ম্যাপ ডাউনলোড " + the whole percentage in Bengali digits + "%".
QString mapDownloadProgressText(std::int64_t received, std::optional<std::int64_t> total);
// Sets that text while the editor is shown.
void showMapDownloadProgress(MeasureEditor& editor, std::int64_t received,
                             std::optional<std::int64_t> total);

// Saves at once when the application becomes inactive or is paused; other states do nothing.
void saveMeasureOnAppPause(const MeasureEditorPtr& editor, framework::AppLifecycleState state);
// Follows the application's state for the editor until the handle goes.
[[nodiscard]] framework::ListenerHandle watchMeasureAppPause(const MeasureEditorPtr& editor);

// The height of the saved-projects list for a window of `windowHeight`: 0.45 × height − 52,
// at least 150.
int measureSavedProjectsListHeight(int windowHeight);

}  // namespace quillmark::primer_store
