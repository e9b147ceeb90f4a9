#pragma once
// The label block of every sub-plot: its name, its area in its display unit and, when roads run
// through it, the land the roads take from it ("রাস্তা -" and that area in শতক). The block sits
// at the label anchor, rotated with the label; a dashed circle marks the label the division tools
// are moving or editing.

#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/layers/subplot_label_layout.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;
class QPointF;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kSubPlotLabelLayerOrder = 302;

CanvasLayer subPlotLabelLayer();
void paintSubPlotLabelLayer(QPainter& painter, const CanvasPaintContext& context);

// What the label of one sub-plot shows: the three texts (the road line empty without one), the
// anchor (plan units), the layout and the road line's colour text.
struct SubPlotLabelBlock {
    int index = 0;
    std::string name;
    std::string areaText;
    std::string roadText;
    std::string roadColor;
    PlanePoint anchor;
    // The scale its glyphs are drawn with, as a multiple of the layout's sizes.
    double glyphs = 1;
    SubPlotLabelLayout layout;
};

// The label blocks of the workspace's sub-plots (roads and plots under 3 points have none), in
// document order, for a view at `zoom`.
std::vector<SubPlotLabelBlock> subPlotLabelBlocks(FreeformWorkspace& workspace, double zoom);

// Fourteen dashed arcs of 1/28 turn each, in #3B82F6 at width 1.2.
void drawDashedCircle(QPainter& painter, const QPointF& centre, double radius);

}  // namespace quillmark::freeform
