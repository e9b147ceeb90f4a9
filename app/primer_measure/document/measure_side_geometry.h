#pragma once
// The sides of plots and lines as polylines. A side may bulge into a circular arc (a bulge of
// tan(θ/4) for an included angle θ), and a whole plot or line may be drawn as a smooth curve
// through its points. Outlines, labels, dimensions, areas, perimeters, hatches and exports all
// work on this one expansion. Points are map pixels.

#include <array>
#include <vector>

#include "primer_measure/document/measure_item_queries.h"

namespace quillmark::primer {

using Polyline = std::vector<MeasurePoint>;

// 0 with fewer than 2 points; n for a plot (the closing side included), n − 1 for every other
// kind, circles included.
int sideCount(const MeasureItem& item);

// One polyline per side, from the side's first corner to its second: the curve's segments for a
// curved item, else each side as its bulge arc (straight without a bulge).
std::vector<Polyline> sidePolylines(const MeasureItem& item);

// The arc from A to B with the bulge b (clamped to −2..2; not finite counts as 0): k + 1 points
// with k = max(8, ceil(θ° / 6)) for the included angle θ = 4 atan |b|; [A, B] when the chord is
// shorter than 1e-12 or |b| < 1e-9.
Polyline bulgeArcPoints(MeasurePoint a, MeasurePoint b, double bulge);

// A centripetal Catmull–Rom spline through the points, one polyline of 17 points per segment
// (2 when its ends coincide); open figures are extended by reflecting their end points. None for
// fewer than 2 points.
std::vector<Polyline> curveSidePolylines(const std::vector<MeasurePoint>& points, bool closed);

// The side polylines joined, each without its last point (the next one's first), except the
// last side of an open figure.
Polyline joinSidePolylines(const std::vector<Polyline>& sides, bool closed);

// The item's outline: its points, or, with curved sides, the joined side polylines (closed for a
// plot, open for lines and circles).
Polyline outlinePoints(const MeasureItem& item);

// Filled arrow heads of a line for data "arrowEnd" and "arrowStart" (both true flags), the end
// one first; `size` in map pixels. None unless the item is a line of at least 2 points and the
// size is finite and positive.
std::vector<std::array<MeasurePoint, 3>> lineEndArrows(const MeasureItem& item, double size);

// The sum of the segment lengths times the factor.
double polylineLengthFt(const std::vector<MeasurePoint>& points, double factor);

// Feet: 2π r fpp for a circle; else the outline's length, closed for a plot.
double perimeterFt(const MeasureItem& item, double feetPerPixel);

}  // namespace quillmark::primer
