#pragma once
// The layers of the easy canvas that draw what the user placed besides plots: free texts, lines
// (saved and the one being drawn) with their length labels, the point markers that plots and
// lines share, the calibration line while the user calibrates and the stored calibration
// reference afterwards, the rubber band from the last point to the pointer; then the dimensions
// (laid out elsewhere, drawn here, with the one being placed), the free markers, the survey
// points with their identifiers, and the markers of the plot whose corners are being moved.
//
// Sizes are map pixels from the paint's CanvasMetrics unless a name says otherwise.

#include <QColor>
#include <QPen>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"

namespace quillmark::easycanvas {

struct DimensionLayout;

// ---- point markers ----
// Marker shapes are named by easy::markerShapeKey (the settings' names read as one of five).
// 1 unless enabled and all three numbers are above 0; else the label height in screen pixels
// over 12, within minimum..maximum (1 when that height is not finite).
double zoomLabelFactor(bool enabled, double feetPerPixel, double zoom, double labelHeightFt,
                       double minimum = 0.55, double maximum = 1.8);
// The marker radius in screen pixels: the shape's factor × pointRingScale × the zoom factor,
// within 1.6..5.5.
double markerSizePx(const easy::EasyWorkspaceModel& model);
// The marker radius in map pixels.
double markerSize(const easy::EasyWorkspaceModel& model);
// One point marker in the settings' marker shape: green when selected, else `colour`, else the
// line colour; its strokes keep their screen width.
void paintLinePointMarker(EasyPaintPass& pass, easy::EasyPoint point, std::optional<QColor> colour,
                          bool selected = false);

// ---- lines ----
// The dash intervals of a line style at `spacing` (kept within 0.5..3.0): "dashed" [10d, 5dk],
// "dotted" [0.8d, 5dk] with d one screen pixel; none (solid) for any other style.
std::vector<double> dashPatternFor(const EasyPaintPass& pass, const std::string& style,
                                   double spacing);
// A straight line, dashed when intervals are given.
void paintSegment(EasyPaintPass& pass, easy::EasyPoint from, easy::EasyPoint to, const QPen& pen,
                  const std::vector<double>& intervals = {});
// The pointer in map pixels: the model's pointer point, else its view point turned into map
// pixels; none when neither is known.
std::optional<easy::EasyPoint> livePointerPoint(const easy::EasyWorkspaceModel& model);
// The scale of a segment's length label: its length in screen pixels over 58, within 0.52..1.
double lineLabelScale(double lengthPx, double zoom);
void paintLine(EasyPaintPass& pass, const std::vector<easy::EasyPoint>& points, bool saved,
               int index, const std::string& style, double spacing);

// ---- calibration ----
struct CalibrationDeleteButton {
    easy::EasyPoint centre;
    double hitRadius = 0;
    double drawnRadius = 0;
};
// The delete button of the stored calibration reference; none without one or in the
// calibration tool.
std::optional<CalibrationDeleteButton> calibrationDeleteButton(
    const easy::EasyWorkspaceModel& model);

// ---- dimensions, markers, survey points ----
QColor dimensionColorValue(const easy::MeasureViewSettings& settings);
void paintDimension(EasyPaintPass& pass, const DimensionLayout& layout);
void paintDeleteButton(EasyPaintPass& pass, easy::EasyPoint centre, double radius, double ringWidth,
                       double crossWidth);
// The signed offset of the dimension being placed (at least 9 screen units either way).
double pendingDimensionOffset(const PlotLabelLayout& layout,
                              const std::vector<easy::EasyPoint>& picks, easy::EasyPoint pointer);
// The plot the point-move tool edits: only in that tool, with a valid, visible polygon plot.
const easy::EasyPlot* pointMovePlot(const easy::EasyWorkspaceModel& model);
// The indexes of the survey points a paint draws: all in an export, else those inside the view
// grown by 40 screen pixels (left and top inclusive).
std::vector<int> visibleSurveyPoints(const easy::EasyWorkspaceModel& model, QSizeF size,
                                     bool exportMode);
// The label of one survey point ("id · code", by the settings), empty when it has none.
std::string surveyPointLabel(const easy::MeasureViewSettings& settings,
                             const easy::EasySurveyPoint& point);

}  // namespace quillmark::easycanvas
