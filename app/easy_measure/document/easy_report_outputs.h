#pragma once
// The parts of the easy workspace's outputs that its report dialogs and export actions share:
// which plots the print report shows, the captions and tests of the exports, the JPEG encoding
// on a background worker, the one-page raster PDF and the length texts the report pages write.

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_document.h"
#include "framework/future.h"

namespace quillmark::easy {

class EasyWorkspaceModel;

using ReportBytes = std::vector<std::uint8_t>;

// The plots the print report shows and, when the user had selected plots, their indexes in the
// drawing's plot list (empty otherwise).
struct PrintReportSelection {
    std::vector<int> plotIndexes;
    std::vector<EasyPlot> plots;
};

// The report plots of a selection (ids "plot:3", "circle:0", "line:1", ...): the plots named by
// "plot:" and "circle:" ids with a valid index, each once, in selection order; when none counts,
// every plot with at least two points that is not a road (hidden plots included).
PrintReportSelection printReportPlots(const EasyDrawing& drawing,
                                      const std::vector<std::string>& selectionIds);
// The report plots of the model's drawing for its selection.
PrintReportSelection printReportPlots(const EasyWorkspaceModel& model);

// "দাগ " + dag number and the name (each when not empty) joined by " · "; when both are empty,
// "প্লট " + (index + 1) in Bengali digits.
std::string printDeskPlotCaption(const EasyPlot& plot, int index);

// A picture's pixels as 8-bit RGBA rows; what a background worker receives by copy.
struct RgbaFrame {
    ReportBytes bytes;
    int width = 0;
    int height = 0;
};

inline constexpr int kReportJpegQuality = 92;

// The picture's pixels; a null or empty picture has no pixels and fails (runtime_error).
RgbaFrame rgbaFrameOf(const QImage& picture);
// A baseline JPEG of the frame at quality 92; alpha is dropped without blending. Fails for a
// frame whose bytes do not cover its size.
ReportBytes encodeRgbaJpeg(const RgbaFrame& frame);
// Reads the picture's pixels on the calling thread and encodes them on a background worker.
framework::Future<ReportBytes> encodeImageJpeg(const QImage& picture);

// A complete PDF 1.4 of one A4 portrait page (595.28 x 841.89 points) covered by the raster:
// the RGB samples of the RGBA pixels (alpha dropped, short input leaves black, extra input is
// ignored) compressed with zlib at level 6. Fails only when the compressor fails.
ReportBytes buildImagePagePdfFlate(const ReportBytes& rgba, int width, int height);

// "Partition_Report_" + milliseconds since the epoch + ".jpg".
std::string partitionReportFileName(std::int64_t epochMilliseconds);

// The save step of the report outputs: bytes, file name, MIME type → the saved path. The default
// is the app's export save (the downloads folder with the saved-file notice).
using ReportSaver =
    std::function<framework::Future<std::string>(ReportBytes, std::string, std::string)>;
ReportSaver defaultReportSaver();

// The satellite base map's picture at a requested size in logical pixels (not rounded: the
// picture is as wide as the export that asks for it), or none.
using SatelliteCapture = std::function<std::optional<QImage>(QSizeF size)>;
// The process-wide, replaceable capture the JPG export asks. Its first value asks the capture
// source registered at that moment and answers none while none is registered.
SatelliteCapture& satelliteCaptureHook();
// The satellite map view registers itself as the capture source when it starts and withdraws
// when it is disposed; a withdrawal by an owner that is no longer the registered one changes
// nothing.
void registerSatelliteCaptureSource(const void* owner, SatelliteCapture capture);
void unregisterSatelliteCaptureSource(const void* owner);

}  // namespace quillmark::easy
