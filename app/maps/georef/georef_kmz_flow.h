#pragma once
// The KMZ export of the current map, from the export button to the result sheet: where the file
// will be opened, a current overlay, the quality and its detail tiles (three tiles in flight in
// the map's render worker, within the 200 MiB image budget), the overlay again at the chosen size,
// the KMZ written in a background worker, stored with the map (and joined with the project's other
// maps once all are exported for the same target) and offered on the result sheet. Every step
// after a wait checks that the screen is still shown; a closed screen ends the export quietly.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "maps/georef/georef_kmz_writer.h"
#include "maps/georef/georef_project_zip.h"
#include "maps/georef/kmz_quality.h"
#include "maps/georef/kmz_quality_dialog.h"
#include "maps/georef/kmz_result_dialog.h"
#include "maps/render/layer_render.h"
#include "maps/render/map_georeference.h"

class QWidget;

namespace quillmark::georef {

class GeorefScreenState;

inline constexpr const char* kExportFailedMessage = "এক্সপোর্ট করা যায়নি";
inline constexpr const char* kTiffSizeUnreadableMessage = "মূল TIFF-এর আকার পড়া যায়নি";
inline constexpr const char* kSourceResolutionFailedMessage =
    "মূল ফাইলের রেজল্যুশন পড়া যায়নি। মান কমিয়ে এক্সপোর্ট করা হয়নি; আবার চেষ্টা করুন।";
inline constexpr const char* kSourceRegionFailedMessage =
    "মূল ফাইলের পরিষ্কার অংশটি পড়া যায়নি। ঝাপসা প্রিভিউ দিয়ে KMZ তৈরি করা হয়নি; আবার চেষ্টা করুন।";
inline constexpr const char* kTileFailedMessage =
    "মূল ফাইলের অংশটি তৈরি করা যায়নি। মান কমিয়ে KMZ তৈরি করা হয়নি; আবার চেষ্টা করুন।";
inline constexpr const char* kPendingMapsTitle = "এই ম্যাপের KMZ প্রস্তুত";

// The map source's pixel size and where it came from.
struct SourceResolution {
    int width = 0;
    int height = 0;
    QString label;
};
QString sourceResolutionLabel(bool hasSource, bool tiff);

// The document name inside the KMZ: the map's name as shown, "Mouza Map Overlay" without one.
std::string kmzDocumentName(const QString& mapName);

// The "এই ম্যাপের KMZ প্রস্তুত" text for `pending` maps still to export (ASCII digits).
QString pendingMapsText(int pending);

// What the export asks of the world around the screen; the running program's dialogs and the
// workspace fill it in, tests put their own in.
struct KmzExportHooks {
    // The current map's name as shown (with its extension).
    QString mapName;
    // "কোথায় খুলবেন?": true for Google Earth in a browser, false for the full KMZ.
    std::function<framework::Future<std::optional<bool>>()> askOpenTarget;
    // The quality dialog: the chosen level, none when cancelled.
    std::function<framework::Future<std::optional<int>>(std::vector<KmzQualityOption>, QString,
                                                        KmzQualityPanel::Probe)>
        chooseQuality;
    // The progress dialog; completes when it closes.
    std::function<framework::Future<void>(std::shared_ptr<KmzProgressState>)> showProgress;
    // Shows "KMZ ফাইল সাজানো হচ্ছে…" and answers the operation that closes it.
    std::function<std::function<void()>()> showArranging;
    // The result sheet; true when the user asks for another quality.
    std::function<framework::Future<std::optional<bool>>(KmzResultInputs)> showResult;
    // The map source's pixel size; fails when it cannot be measured.
    std::function<framework::Future<SourceResolution>()> sourceResolution;
    // The map source's pixels under a tile: the region as fractions of the image (left, top,
    // right, bottom) at (width, height) pixels, PNG; none when it cannot be read. Empty for a
    // map without a source file (the preview is the map).
    std::function<framework::Future<std::optional<ImageBytes>>(double, double, double, double, int,
                                                               int)>
        readSourceRegion;
    // Keeps the map's KMZ and answers the file to offer: none while other maps are pending or
    // after a failure (the workspace has said why).
    std::function<framework::Future<std::optional<std::vector<std::uint8_t>>>(
        std::vector<std::uint8_t>, bool)>
        storeMapKmz;
    // The result sheet's "নতুন করে".
    std::function<void()> finish;
    // "এই ম্যাপের KMZ প্রস্তুত" for the count of maps still to export.
    std::function<framework::Future<void>(int)> showPendingMaps;
};

// The dialogs of the running program over `context`, for a map named `mapName`; the caller adds
// the source access and the workspace's store and finish.
KmzExportHooks appKmzExportHooks(QWidget* context, QString mapName);

// The source resolution of a map: its preview's size without a source file; a PDF at 300 DPI and
// at least four times the preview; a TIFF at its full size. Opens the source on the native side.
framework::Future<SourceResolution> measureMapSource(std::vector<std::uint8_t> source, bool tiff,
                                                     int previewWidth, int previewHeight);

// Reads regions of a map's PDF or TIFF source for the export's detail tiles: the source is opened
// on the native side at the first region and stays open while the reader lives.
std::function<framework::Future<std::optional<ImageBytes>>(double, double, double, double, int,
                                                           int)>
sourceRegionReader(std::vector<std::uint8_t> source, bool tiff);

// "এই ম্যাপের KMZ প্রস্তুত" with the count and "ঠিক আছে".
framework::Future<void> showMapKmzReadyDialog(QWidget* context, int pending);

// True while the map still needs a KMZ for this export: it has none yet, or the one it has was
// made for the other Google Earth variant (its "exportWeb" setting is not `exportWeb`).
bool mapNeedsKmz(const GeorefMapEntry& map, bool exportWeb);

// Adds a finished tile's size to the running total of the export's images; false once the total
// passes the 200 MiB budget (exactly 200 MiB still fits).
bool countTileBytes(std::uint64_t& total, std::size_t bytes);

// The whole export; one at a time per screen.
void runKmzExport(GeorefScreenState& screen, std::shared_ptr<KmzExportHooks> hooks);

// The quality choice with its detail tiles: (overlay side, tiles sorted by z, x, y), or none when
// the user cancelled or something failed (a message has been shown then).
framework::Future<std::optional<std::pair<int, std::vector<KmzDetailTile>>>> chooseKmzQuality(
    GeorefScreenState& screen, std::shared_ptr<KmzExportHooks> hooks, maps::GeoBounds bounds,
    bool exportWeb);

// Whether a Web Mercator tile lies wholly outside the overlay's bounds.
bool detailTileOutside(const maps::GeoBounds& bounds, int x, int y, int z);

// The part of the map image under a detail tile (its border sampled 17 by 17, widened by 2
// pixels and clamped to the image) and, where the preview is more than 5 % too coarse for the
// tile, the size at which the source file is read there (15 % more, 16 to 1024 pixels a side);
// none when no part of the image lies under the tile.
struct DetailTileSource {
    DetailRect rect;
    bool fromSource = false;
    int width = 0;
    int height = 0;
};
std::optional<DetailTileSource> planDetailTileSource(const MapGeoreference& georeference,
                                                     double imageWidth, double imageHeight, int x,
                                                     int y, int z);

// One detail tile for the export (export mode): none outside the overlay; fails with
// KmzFormatError when the source region it needs cannot be read.
framework::Future<std::optional<ImageBytes>> renderExportTile(GeorefScreenState& screen,
                                                              const KmzExportHooks& hooks, int x,
                                                              int y, int z);

}  // namespace quillmark::georef
