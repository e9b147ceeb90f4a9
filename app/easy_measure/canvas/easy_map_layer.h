#pragma once
// Two layers of the easy canvas: the scanned maps under everything else, each turned about its
// own centre, with a caption and two round handles (turn and remove) above each map; and the
// hatch fills of plots (a road without a hatch of its own gets a grey fill). The caption and
// handle places are also what the workspace's pointer handling hit-tests, so both take them from
// mapCaptions.
//
// Coordinates are map pixels; the canvas is already under the view transform.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "geometry/hatch_geometry.h"

class QPainter;

namespace quillmark::easycanvas {

// The layer's rectangle (x, y) to (x + drawWidth, y + drawHeight); it turns about its centre.
QRectF mapLayerRect(const mapfolders::MapImageLayer& layer);
// The axis-aligned bounds of the turned rectangle, centred on the rectangle's centre.
QRectF mapLayerRotatedBounds(const mapfolders::MapImageLayer& layer);
// The corners turned back about the rectangle's centre by the layer's turn, then their bounds:
// the part of the unturned layer that those corners cover.
QRectF mapLayerViewInLayerFrame(const mapfolders::MapImageLayer& layer,
                                const std::vector<QPointF>& corners);
// For every map layer of the model, in order: the part of it that a view of `size` shows.
std::vector<std::pair<const mapfolders::MapImageLayer*, QRectF>> mapLayerViews(
    const easy::EasyWorkspaceModel& model, QSizeF size);

// The caption and the two handles above one map layer, lengths in map pixels.
struct MapCaption {
    int layerIndex = 0;
    std::string text;
    double px = 1;  // one screen pixel
    double fontSize = 13;
    double handleRadius = 10;
    QPointF anchor;  // centre of the caption's bottom edge
    double textWidth = 0;
    double handleY = 0;
    double rotateHandleX = 0;
    double removeHandleX = 0;

    QPointF rotateHandle() const { return {rotateHandleX, handleY}; }
    QPointF removeHandle() const { return {removeHandleX, handleY}; }
};

// The caption text of layer `index`: its name, or its number in Bengali digits and " নং ম্যাপ".
std::string mapCaptionText(const mapfolders::MapImageLayer& layer, int index);
// One caption per map layer of the model, in order, at the model's zoom.
std::vector<MapCaption> mapCaptions(const easy::EasyWorkspaceModel& model);

void paintMapCaptions(EasyPaintPass& pass);

// The fill of a road plot without a hatch of its own.
geometry::HatchSpec defaultRoadHatch();
// A plot's hatch: its own, else the road fill for a road, else none.
std::optional<geometry::HatchSpec> plotHatchSpec(const easy::EasyPlot& plot);

// The distance between hatch lines in map pixels: the hatch's spacing in feet at the drawing's
// scale, never closer than 4 screen pixels.
double plotHatchSpacing(double spacingFt, double feetPerPixel, double zoom);

// How a hatch fill is drawn, for the painting and its tests: a solid fill of the outline, or
// line segments, or dots of `dotRadius` (the spacing may have been widened to thin them out).
struct HatchDrawPlan {
    bool solid = false;
    QColor colour;
    double spacing = 0;
    double dotRadius = 0;
    std::vector<QLineF> lines;
    std::vector<QPointF> dots;
};
// The plan of one fill (before the clip to the outline): nothing (an empty, non-solid plan) for
// fewer than 3 points or a spacing that is not positive.
HatchDrawPlan planHatchFill(const std::vector<easy::EasyPoint>& points,
                            const geometry::HatchSpec& hatch, const QColor& colour,
                            const QRectF& visible, double spacing, double strokeWidth);
// Draws one fill clipped to `outline`.
void paintHatchFill(QPainter& canvas, const QPainterPath& outline,
                    const std::vector<easy::EasyPoint>& points, const geometry::HatchSpec& hatch,
                    const QColor& colour, const QRectF& visible, double spacing,
                    double strokeWidth);

}  // namespace quillmark::easycanvas
