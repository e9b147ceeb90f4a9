#pragma once
// Getting a scanned mouza map into the easy workspace and giving it a scale. A map file (a PDF
// page, a TIFF or another image) is picked on the computer or chosen in the mouza map archive,
// opened as a map source, and either starts the work afresh as map 1 or is laid beside map 1 as
// map 2. A map's scale is its paper scale in inches per mile together with its scanning
// resolution; from them follow the feet per pixel in which every length and area is measured.
//
// The model steps are plain functions over EasyWorkspaceModel so that they can be used and
// tested without the screen; the asynchronous flows take the screen state and check after every
// wait that the screen is still shown.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "measuring/map_loading.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_tool_records.h"

class QWidget;

namespace quillmark::framework {
class ScreenState;
}

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

// Feet in one mile.
inline constexpr double kFeetPerMile = 5280.0;
// A PDF page is rendered at the PDF render scale times 72 DPI; 216 at the usual scale of 3.
inline constexpr int kPdfMapDpi = 216;
// Map 2 stands this many canvas pixels to the right of map 1.
inline constexpr double kSecondMapGap = 70.0;
// The top space the view keeps free when a load fits it.
inline constexpr double kLoadFitTop = 100.0;

enum class EasyMapFileKind { pdf, tiff, image };

// By the file name's extension in lower case: "pdf", "tif"/"tiff", anything else an image.
EasyMapFileKind mapFileKindOf(const std::string& fileName);
// The busy text while a file of the kind opens, and the error when it cannot be opened.
QString mapOpeningText(EasyMapFileKind kind);
QString mapOpenFailedText(EasyMapFileKind kind);

// The resolution of a scanned sheet that records none, from its longer side in pixels (shared
// with Primer Measure).
using measuring::estimateSheetDpi;

struct SettledMapDpi {
    int dpi = 300;
    std::string source = "default";  // "pdf", "exif" or "heuristic"
};
// A PDF: 216 from "pdf" (whatever the file records); a file that records a usable DPI: that DPI
// rounded, "exif"; otherwise the estimate from the longer side, "heuristic".
SettledMapDpi settleMapDpi(const mapfolders::MapSource& source, EasyMapFileKind kind);

// 5280 ÷ (inches per mile × DPI); 0 when either is not a positive finite number.
double feetPerPixelFromScale(double inchPerMile, double dpi);

// A map's feet per pixel at a paper scale: a PDF page by the model's PDF render scale × 72, any
// other map by `dpi`.
double mapFeetPerPixel(const EasyWorkspaceModel& model, const mapfolders::MapImageLayer& layer,
                       double dpi, double inchPerMile);

// Fits the content into the view below a top band (nothing before the view has a size) and
// notifies.
void fitMapToView(EasyWorkspaceModel& model, double top = 50);

// Applies a paper scale (DPI `dpi`, `inchPerMile`) to map `target`: map 2's own scale (target 1
// with two maps present) only sets map 2's fpp and size; otherwise map 1's scale becomes the
// drawing's feet per pixel and map 2 follows in size. Without maps the drawing's feet per pixel
// comes from the formula. The automatic label height follows the scale; notifies.
void applyMapScale(EasyWorkspaceModel& model, double dpi, double inchPerMile, int target = 0);

// Lays `source` beside map 1 as map 2 (replacing a present map 2 and closing its source), at the
// model's inches per mile and the settled DPI, and fits the view. The drawing, the history and
// the model's map values stay.
void placeSecondMap(EasyWorkspaceModel& model, mapfolders::MapSourcePtr source,
                    const SettledMapDpi& dpi);

// Starts the work afresh with `source` as map 1: the present maps are closed, the drawing is
// cleared, the history holds the one entry "নতুন ম্যাপ", the map values follow the file, the
// scale is applied, the view turns back and is fitted, and the tool is "pan".
void startWithFirstMap(EasyWorkspaceModel& model, mapfolders::MapSourcePtr source,
                       EasyMapFileKind kind, const SettledMapDpi& dpi, const std::string& fileName);

// A map chosen in the archive, and what map loading takes from outside (the app's own file
// choice, native map sources and mouza archive unless given): as both measuring modes load maps.
using EasyCloudMapPick = measuring::CloudMapPick;
using EasyMapLoadingOptions = measuring::MapLoadingOptions;
using measuring::resolvedMapLoadingOptions;

// True while the state that made it is still mounted; safe after the state is gone.
std::function<bool()> mountedProbe(framework::ScreenState& state);

// Asks for the source (device or cloud) in a bottom sheet and loads from it into `target`. A
// fresh map 1 over a drawing first asks whether to clear it; "বাতিল" there leaves everything as
// it was, and so does cancelling the new map's scale panel, which puts the earlier maps, drawing
// and history back.
framework::Future<void> chooseMapSource(EasyWorkspace& workspace, int target = 0);
framework::Future<void> loadMapFromDevice(EasyWorkspace& workspace, int target = 0);
framework::Future<void> loadMapFromCloud(EasyWorkspace& workspace, int target = 0);
// Opens `file` behind the busy overlay and lays it as map 1 or map 2; true when a map was laid.
framework::Future<bool> loadMapFile(EasyWorkspace& workspace, const storage::PickedFile& file,
                                    int target = 0);

// The alert of a failed operation: the message and "ঠিক আছে".
framework::Future<void> showMapError(QWidget* context, const QString& message);

}  // namespace quillmark::easy
