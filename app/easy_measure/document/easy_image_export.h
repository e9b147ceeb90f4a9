#pragma once
// The JPG and PNG pictures of exactly what the easy workspace's view shows: the same zoom, pan and
// turn at the view's size in logical pixels, painted offscreen by the canvas painter in export
// mode (no selection, hover or editing decorations). The JPG lies on white (with the map underlay
// when maps are shown, and the satellite base map in the Google map mode); the PNG is transparent
// or white and never carries maps.

#include <QColor>
#include <QImage>
#include <QSize>
#include <optional>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

namespace quillmark::easy {

inline constexpr int kMaxExportSide = 16384;

// The view's size, each side rounded and kept within 1..16384.
QSize easyExportImageSize(const EasyWorkspaceModel& model);

// What the export paint is told (the painter's options as the exports fill them).
struct EasyCanvasOptions {
    // Filled before anything else; none: the painter's own background.
    std::optional<QColor> background;
    // Draw the map layers; none: when "showMap" is on and no background colour is given.
    std::optional<bool> includeMaps;

    bool drawsMaps(const EasyWorkspaceModel& model) const;
};

// Waits for the map tiles the export paint of a view of `size` needs, layer after layer, so the
// picture carries the maps at full detail; at once when no maps are drawn.
framework::Future<void> preloadMapTiles(const EasyWorkspaceModel& model,
                                        const EasyCanvasOptions& options, QSizeF size);

// The offscreen picture of the view: `background` filled first, then (with `withSatellite` over a
// geo underlay) the satellite capture, then the drawing. A missing capture shows "ম্যাপের ছবি
// পাওয়া যায়নি, শুধু ড্রইং সেভ হলো।" through the model and goes on without it.
framework::Future<QImage> renderViewImage(const EasyWorkspaceModel& model,
                                          const EasyCanvasOptions& options,
                                          std::optional<QColor> background,
                                          bool withSatellite = false);

// "Primer_Measure.jpg" (JPEG 92 on a worker) and the transparent or white PNG; hints for an empty
// drawing ("কোনো প্লট নেই!") and for a failed save ("ফাইল সেভ করা যায়নি!"), nothing for a view
// without size. `saver` is the save step (the app's export save when empty).
framework::Future<void> exportJpg(EasyWorkspaceModel& model, ReportSaver saver = {});
framework::Future<void> exportPng(EasyWorkspaceModel& model, bool transparent,
                                  ReportSaver saver = {});

}  // namespace quillmark::easy
