#pragma once
// Opening map files into the measuring editor: a picked map becomes the project's map (the drawing
// starts afresh on it) or one more map layer beside what is there (at most eight), and a stored
// project map is rebuilt with all its map layers reopened from their saved sources. Also the start
// panel's map actions: a new project from a map on the device or in the mouza map archive.

#include <QWidget>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/maps/measure_map_layers.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_source.h"
#include "storage/primer_store/measure_editor_frame.h"

namespace quillmark::primer {

inline constexpr const char* kCadNotAsMapLayer = "CAD ফাইল নতুন প্রজেক্ট হিসেবে খুলুন";
inline constexpr const char* kTooManyMapLayers = "সর্বোচ্চ আটটি মৌজা ম্যাপ রাখা যাবে";
inline constexpr const char* kProjectMapMissing = "প্রজেক্টের মূল ম্যাপ পাওয়া যায়নি";
inline constexpr const char* kMapScaleHint = "স্কেল নির্বাচন করুন · আঁকুন → প্লট আঁকুন থেকে পয়েন্ট বসান";
inline constexpr const char* kMapCreatingBusy = "ম্যাপ তৈরি হচ্ছে…";
inline constexpr const char* kCloudMapBusy = "Cloud থেকে ম্যাপ লোড হচ্ছে…";
// A map asked for while another job runs under the busy veil; the job's own text follows.
inline constexpr const char* kMapWaitsForBusyJob = "চলমান কাজ শেষ হলে ম্যাপ যোগ করুন";

// Where an added map goes on a drawing that holds a CAD drawing.
enum class MapPlacementChoice { byTap, rightOfTemplate, overlay };

// A map chosen in the archive: its name and the download of its bytes.
struct MeasureCloudMapPick {
    std::string name;
    std::function<framework::Future<std::vector<std::uint8_t>>()> download;
};

// What opening maps takes from the rest of the app; every unset entry is the app's own.
struct MeasureMapServices {
    // Opens a map file on a 1-based page; `changed` runs whenever new detail can be painted.
    std::function<framework::Future<mapfolders::MapSourcePtr>(const storage::PickedFile&, int page,
                                                              std::function<void()> changed)>
        openMapSource;
    // Opens a CAD drawing as the new project. Unset: a CAD file fails to open as a map.
    std::function<framework::Future<void>(const storage::PickedFile&)> openCadFile;
    // The question "মৌজা ম্যাপ কোথায় বসাবেন?"; none when dismissed.
    std::function<framework::Future<std::optional<MapPlacementChoice>>(QWidget* context)>
        askPlacement;
    // Rescales the label sizes for a new feet per pixel unless the user set them.
    std::function<void(MeasureEditorState&, double feetPerPixel)> rescaleSizes;
    std::function<framework::Future<std::optional<storage::PickedFile>>(std::vector<std::string>)>
        pickFile;
    std::function<framework::Future<std::optional<MeasureCloudMapPick>>(QWidget* context)>
        pickCloudMap;
    // The confirmation over open work and the new project's name (the store's own when unset).
    std::function<framework::Future<bool>(const MeasureEditorPtr&)> confirm;
    std::function<framework::Future<std::optional<std::string>>(const MeasureEditorPtr&)> askName;
    std::function<framework::Future<bool>(const MeasureEditorPtr&, std::string)> saveNamed;
};

// The map side of one editor: its state, the live sources of its layers and the services. The
// editor's screen makes one beside its state and drops it before the state goes.
class MeasureMapSession : public std::enable_shared_from_this<MeasureMapSession> {
  public:
    static std::shared_ptr<MeasureMapSession> create(MeasureEditorState& state,
                                                     MeasureMapServices services = {});
    ~MeasureMapSession();

    MeasureEditorState& state() { return *state_; }
    // The editor is still shown (its state not ended, its view alive).
    bool editorOpen() const;

    MeasureMapSources sources;
    MeasureMapServices services;

  private:
    explicit MeasureMapSession(MeasureEditorState& state) : state_(&state) {}
    MeasureEditorState* state_;
};
using MeasureMapSessionPtr = std::shared_ptr<MeasureMapSession>;

// The question "মৌজা ম্যাপ কোথায় বসাবেন?" over `context` ("map-placement-dialog"; choices
// "map-placement-tap", "map-placement-right", "map-placement-overlay").
framework::Future<std::optional<MapPlacementChoice>> askMapPlacement(QWidget* context);

// The feet per pixel of the project's map at the editor's map scale: a PDF page by its render
// scale, any other map by the editor's source DPI.
double measureMapFeetPerPixel(const MeasureEditorState& state, bool pdf);

// Opens `file` as the project's map, or with `add` as one more layer. Completes when the map is in
// place (or the operation was abandoned: a dismissed question, a cancelled placement, an editor
// closed meanwhile); fails with a Bengali message, before anything in the editor changed.
framework::Future<void> openMapFile(const MeasureMapSessionPtr& session,
                                    const storage::PickedFile& file, bool add = false);

// The stored layer entries of a project map: the first eight of "mapLayersData", else one entry
// made of an older single "imageDataUrl", else none.
std::vector<nlohmann::ordered_json> storedMapLayerEntries(const nlohmann::ordered_json& projectMap);

// Rebuilds the drawing and every map layer from a stored project map, reopening each layer's
// source. Fails with kProjectMapMissing for a layer without a readable base64 data URL, or with
// the map source's own error; the editor is unchanged then.
framework::Future<void> loadMapLayers(const MeasureMapSessionPtr& session,
                                      const nlohmann::ordered_json& projectMap);
// The same taking the map over instead of copying it.
framework::Future<void> loadMapLayers(const MeasureMapSessionPtr& session,
                                      nlohmann::ordered_json&& projectMap);

// A map from the device: without `add` a new project on it (confirm, name, then saved under that
// name), with `add` one more layer. Nothing while the editor is busy.
framework::Future<void> addMapFromFile(const MeasureMapSessionPtr& session, bool add = false);
// The same with a map chosen in the mouza map archive.
framework::Future<void> addMapFromCloud(const MeasureMapSessionPtr& session, bool add = false);

// Opens a listed project: confirms over open work, then behind "প্রজেক্ট খোলা হচ্ছে…" reads the
// document at `uri` (`readFile`; the stored file reader when empty), loads it with every map layer
// reopened and keeps the document as the current one. Nothing while the editor is busy.
// Completes with true when the project was loaded.
framework::Future<bool> openSavedProject(
    const MeasureMapSessionPtr& session, const std::string& uri,
    std::function<framework::Future<storage::PickedFile>(const std::string&)> readFile = {});

inline constexpr const char* kLaunchProjectBusy = "QMK প্রজেক্ট খোলা হচ্ছে…";

// Opens the project map the editor was started with (a stored project, an older project turned
// into one, or maps handed over by another tool) behind "QMK প্রজেক্ট খোলা হচ্ছে…", every map
// layer reopened from its saved source. Later saves go back to `place` only when it says it may
// be written and names its URI; otherwise the next save asks for a place. A failure is shown by
// the busy runner and leaves the editor as it was. Nothing while the editor is busy.
framework::Future<void> openLaunchProjectMap(const MeasureMapSessionPtr& session,
                                             const nlohmann::ordered_json& projectMap,
                                             const std::optional<storage::PickedFile>& place);

inline constexpr const char* kMapPageBusy = "ম্যাপের পাতা তৈরি হচ্ছে…";

// Switches the main map to `page` of its file: confirms over open work, then behind
// "ম্যাপের পাতা তৈরি হচ্ছে…" reopens the file at that page, puts it in place of the first layer
// and starts the drawing afresh on it (items, drafts, selection and history gone; the scale
// follows the new page). Nothing without a main map, for a page outside it or while busy.
framework::Future<void> switchMapPage(const MeasureMapSessionPtr& session, int page);

// Fills the start panel's map tiles ("Device থেকে", "Cloud থেকে") with the two commands above and
// its saved-project list with openSavedProject.
void fillMeasureStartMapActions(MeasureStartPanelActions& actions,
                                const MeasureMapSessionPtr& session);

// Ends the editor's map side: a waiting placement ends without a place and every layer is
// released. The screen calls it when the editor ends.
void releaseMeasureMaps(MeasureMapSession& session);

}  // namespace quillmark::primer
