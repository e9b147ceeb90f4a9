#pragma once
// The roads of the open document on the Freeform canvas. In the plan view ("road") every road
// band is filled in its colour and outlined, the roads of one network show as one surface with
// patches that close their joints, outline corners get markers as the point view asks, and the
// road captions label sides, widths and areas. In any other display mode the layer outlines in
// red where each sub-plot ran before roads were cut out of it; in the guided view ("guided") it
// also draws the roads in the guided style. The layer keeps nothing between paints: everything
// comes from the document, the settings and the active item.

#include <QColor>
#include <span>
#include <string>
#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/layers/road_captions.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct CanvasPaintContext;

// Above the sub-plots' fill and below their labels.
inline constexpr double kRoadLayerOrder = 301;

CanvasLayer roadLayer();
void paintRoadLayer(QPainter& painter, const CanvasPaintContext& context);

// The road display mode the layer paints with ("road", "guided" or "hidden"; another text shows
// only the pre-road outlines).
std::string roadLayerDisplayMode(const FreeformWorkspace& workspace);

// The width of a plain road's edge: max(0.6, g x k x z / sqrt(max(z', 0.05))) with g 1.15 for
// the active road and 0.7 otherwise, k the line thickness scale (1 for 0 or NaN) and z' the zoom
// with 0 or NaN read as 1.
double roadEdgeWidth(bool active, double lineThicknessScale, double zoom);

// The fill colour of a road (its fill colour text read with the default colour as fallback).
QColor roadFillColour(const RoadModel& road);

void paintSingleRoad(QPainter& painter, const CanvasPaintContext& context, const RoadModel& road,
                     const std::vector<std::vector<PlanePoint>>& subPlotOutlines,
                     const AnnotationSizing& sizing, std::vector<PlacedLabel>& placed,
                     bool dimensionOnly, bool active);
void paintRoadNetwork(QPainter& painter, const CanvasPaintContext& context,
                      std::span<const RoadModel> group,
                      const std::vector<std::vector<PlanePoint>>& subPlotOutlines,
                      const AnnotationSizing& sizing, std::vector<PlacedLabel>& placed,
                      bool dimensionOnly);

// The polygons that close the joints of a network: per centre-line end point where at least two
// road ends meet (and no road there lies on the outer boundary segment), the convex hull of the
// end caps there; only hulls of 3 points or more.
std::vector<std::vector<PlanePoint>> roadJunctionPatches(std::span<const RoadModel> group);

// The convex hull by the monotone chain: points with the same point key counted once; fewer
// than 3 distinct points come back as they are.
std::vector<PlanePoint> roadPatchHull(const std::vector<PlanePoint>& points);

// A white dot ringed in orange on every outline corner that is not an inner sample of a curve.
void drawRoadVertexMarkers(QPainter& painter, const CanvasPaintContext& context,
                           const std::vector<PlanePoint>& outline);

}  // namespace quillmark::freeform
