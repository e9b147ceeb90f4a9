#pragma once
// The canvas's sense of scale: faint background grid lines at a round spacing in plan units, and
// rulers along the top and left edges with ticks and plan coordinates in Bengali digits. The
// spacing keeps grid lines about 18 to 45 pixels and ruler ticks about 24 to 60 pixels apart at
// every zoom.

#include <vector>

#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kGridLayerOrder = 100;
// The rulers stay on the main canvas, above everything else.
inline constexpr double kRulerLayerOrder = 1000;
// Width of each ruler band in pixels.
inline constexpr double kRulerBand = 22;

// The largest 1, 2 or 5 times a power of ten not greater than x; 1 when x is not a finite
// number greater than 0.
double niceStep(double x);
double gridSpacing(double zoom);
double rulerSpacing(double zoom);
// Multiples of `step` from the one at or below `from` up to `to`, at most 20,000 of them.
std::vector<double> gridLinePositions(double from, double to, double step);

CanvasLayer gridLayer();
CanvasLayer rulerLayer();
void paintGrid(QPainter& painter, const CanvasPaintContext& context);
void paintRulers(QPainter& painter, const CanvasPaintContext& context);

}  // namespace quillmark::freeform
