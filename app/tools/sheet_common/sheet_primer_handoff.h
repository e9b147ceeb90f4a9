#pragma once
// The maps of both sheet tools handed to Primer Measure as a new measuring document
// ("qmk-measure-v1"), built in memory and given to the measuring screen as its argument. Each
// visible map with an image becomes one map-image layer at its world position, rotation and drawn
// size, carrying its untouched source file as a data URL; blocks record where the maps came from.
// Map Splice may send "cropped copies" instead: the kept part of a cropped sheet rendered at
// source resolution with its masks applied. Nothing is written to disk.

#include <QImage>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "maps/sources/map_native_call.h"
#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/sheet_common/sheet_tool_action.h"

class QWidget;

namespace quillmark::mapsources {
class MapSource;
}

namespace quillmark::sheets {

inline constexpr std::size_t kMaxPrimerMaps = 8;
inline constexpr const char* kPrimerBusyText = "Primer Measure প্রস্তুত হচ্ছে…";
inline constexpr const char* kPrimerAdvancedSlug = "measure-primer";
inline constexpr const char* kPrimerEasySlug = "measure-primer-easy";

// The answer of a measure-mode dialog.
struct PrimerSendChoice {
    // Maps placed by a fitted affine may go as their nearest similarity.
    bool allowApproximation = false;
    // Map Splice only: cropped sheets go as their crop rectangle.
    bool croppedCopies = false;
    // The simple workspace (true) or the advanced editor (false).
    bool easy = false;
    friend bool operator==(const PrimerSendChoice&, const PrimerSendChoice&) = default;
};

// One rendered cropped copy of a Map Splice sheet.
struct CroppedSheetCopy {
    SheetRect rect;  // the kept part, in whole source-image pixels
    std::vector<std::uint8_t> png;
    int width = 1;
    int height = 1;
};

// Preview PNG bytes of the open PDF sources, by sheet id.
using PrimerPreviews = std::map<std::int64_t, std::vector<std::uint8_t>>;

// The maps that go: visible and with an image; the Rescaler's base maps first, then the others,
// Map Splice's in project order (the first is drawn lowest).
std::vector<const SheetLayer*> sheetsForPrimer(const SheetProject& project);
std::vector<const SpliceSheetLayer*> sheetsForPrimer(const SpliceProject& project);

// The problem that stops a send before any dialog (no maps, no scale, more than eight), or none.
std::optional<RescTransferProblem> primerSendProblem(const SheetProject& project);
std::optional<RescTransferProblem> primerSendProblem(const SpliceProject& project);

// The source's file name when its ending suits its media type, else the name ("map" when empty)
// with "." and the media type's extension.
std::string handoffFileName(const SheetSourceFile& source);
bool isTiffSource(const SheetSourceFile& source);

// The kept part of a sheet's image: its image rectangle (1 × 1 without a size) cut down to the
// bounding box of every "keep" mask that has points; none once nothing is left.
std::optional<SheetRect> sheetCropRect(const SheetLayer& sheet);

// The hand-off document. Throws RescTransferError (noMaps, noScale, tooMany, then affine when an
// affine-placed map is to go without `allowApproximation`). `now` is the time stamp's moment.
nlohmann::ordered_json buildPrimerHandoff(
    const SheetProject& project, bool allowApproximation, const PrimerPreviews& pdfPreviews,
    std::optional<std::chrono::system_clock::time_point> now = std::nullopt);
nlohmann::ordered_json buildPrimerHandoff(
    const SpliceProject& project, bool allowApproximation, const PrimerPreviews& pdfPreviews,
    std::optional<std::chrono::system_clock::time_point> now = std::nullopt);

// Map Splice's document: the common one with a "mapSplice" block per layer, the cropped copies
// shown in place of their sources, and the "mapSpliceTransfer" block with the live joints.
nlohmann::ordered_json buildSplicePrimerHandoff(
    const SpliceProject& project, bool allowApproximation,
    const std::map<std::int64_t, CroppedSheetCopy>& croppedCopies,
    const PrimerPreviews& pdfPreviews,
    std::optional<std::chrono::system_clock::time_point> now = std::nullopt);

// √(Σ r² ÷ n), 0 for an empty list.
double liveRmse(const std::vector<double>& residuals);

// What the tiles and the cropped copy need of an open map source.
struct PrimerTileSource {
    std::string id;
    bool isPdf = false;
};
PrimerTileSource primerTileSourceOf(const mapsources::MapSource& source);

// The tiles of `rect` (source-image pixels) at `scale` output pixels per source pixel (0.001 … 4
// for a PDF, 0.001 … 1 for an image), each at most 2048 pixels a side, asked one at a time with
// "renderMapTile". A tile without a reply fails with "ম্যাপের মূল অংশ তৈরি হয়নি".
framework::Future<std::vector<std::pair<SheetRect, QImage>>> renderSheetRegionTiles(
    const mapsources::MapNativeCall& call, const PrimerTileSource& source, const SheetLayer& sheet,
    const SheetRect& rect, double scale);

// The output size of a cropped copy of `width` × `height` source pixels: never enlarged, at most
// 36,000,000 pixels, each side at least 1. Answers (width, height, scale).
struct CroppedCopySize {
    int width = 1;
    int height = 1;
    double scale = 1;
};
CroppedCopySize croppedCopySize(double width, double height);

// The sheet's crop rendered at source resolution with its keep and erase masks applied; none
// when the crop is empty.
framework::Future<std::optional<CroppedSheetCopy>> renderCroppedSheetCopy(
    const mapsources::MapNativeCall& call, const PrimerTileSource& source, const SheetLayer& sheet);

// The simple workspace holds at most two maps: the text that refuses `mapCount` maps for the
// chosen workspace, or none when they can go.
std::optional<std::string> primerWorkspaceRefusal(std::size_t mapCount, bool easy);

// Opens the simple workspace (easy, the document as its hand-off map) or the advanced editor (the
// document as its project map, not writable) through the launcher; completes when that tool's
// route ends (at once when nothing opened). A document with more maps than the simple workspace
// holds fails with the refusal text and opens nothing.
framework::Future<void> openPrimerWithHandoff(QWidget* context, nlohmann::ordered_json document,
                                              bool easy);

// The steps of a sheet tool's "পরিমাপ করুন" that differ between Map Splice and the Rescaler.
struct PrimerSendSteps {
    QWidget* context = nullptr;
    SheetToolActionHost host;
    std::function<bool()> alive;                          // the screen is still there
    std::function<std::optional<std::string>()> problem;  // what stops it before any dialog
    std::function<std::size_t()> mapCount;                // the maps that would go
    std::function<framework::Future<std::optional<PrimerSendChoice>>()> ask;  // the mode dialog
    std::function<framework::Future<nlohmann::ordered_json>(PrimerSendChoice)> build;
    std::function<framework::Future<void>(const std::string&)> say;  // the screen's message
    // Opens the chosen workspace; empty: openPrimerWithHandoff.
    std::function<framework::Future<void>(QWidget*, nlohmann::ordered_json, bool easy)> open;
};

// The action: the problem (said, nothing else happens), the mode dialog, the simple workspace's
// refusal of too many maps, the document built behind kPrimerBusyText, then the chosen workspace.
framework::Future<void> sendSheetsToPrimer(const PrimerSendSteps& steps);

}  // namespace quillmark::sheets
