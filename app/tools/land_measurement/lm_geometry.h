#pragma once
// The shared plane geometry the land measurement tool works with (app/geometry): its plot corner
// is the drawing tools' plane point, and the proportional division among co-sharers, under the
// names the tool's code uses without the shared folder's namespace.

#include "geometry/plane_point.h"
#include "geometry/proportional_division.h"

namespace quillmark::landmeasure {

// A corner of a measured plot in feet.
using LandPoint = geometry::PlanePoint;

using geometry::buildDefaultCoSharers;
using geometry::clipPolygonHalfPlane;
using geometry::coSharerPalette;
using geometry::CoSharerShare;
using geometry::cutParallelPiece;
using geometry::distanceToPolygonEdges;
using geometry::divideByParallelCuts;
using geometry::DivisionPiece;
using geometry::kSquareFeetPerShatak;
using geometry::nextPaletteColour;
using geometry::pointInPolygonEvenOdd;
using geometry::pointToSegmentDistance;
using geometry::polygonAreaShatak;
using geometry::polygonLabelPoint;
using geometry::ShareMode;
using geometry::shareModeLabel;

}  // namespace quillmark::landmeasure
