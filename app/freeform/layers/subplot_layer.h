#pragma once
// The sub-plots of a division on the Freeform canvas: for each its fill, hatch and outline, the
// tints and marks of the division tools working on it, its diagonals, its side lengths and its
// corner dots. Roads have layers of their own. The active sub-plot is painted last, over its
// neighbours.

#include <QColor>
#include <functional>
#include <optional>
#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/layers/subplot_tool_marks.h"
#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;
struct GeometryCache;

inline constexpr double kSubPlotLayerOrder = 300;

CanvasLayer subPlotLayer();
void paintSubPlotLayer(QPainter& painter, const CanvasPaintContext& context);

// 0 .. count - 1, with the active index moved last when it is inside the range and not a road.
std::vector<int> subPlotPaintOrder(int count, int activeIndex,
                                   const std::function<bool(int)>& isRoad);

// The outline stroke width: clamp(b x s x z / sqrt(max(z', 0.05)), 0.6, 7) with b 2.2 for the
// active sub-plot, else 1.
double subPlotOutlineWidth(bool active, double lineThicknessScale, double zoom);

// The fill colour of a sub-plot: none for no colour or white ("#ffffff" in any case); else the
// colour with the fill opacity (clamped to [0, 1]) as its alpha.
std::optional<QColor> subPlotFillColour(const SubPlot& plot);

void paintSubPlotDiagonals(QPainter& painter, const CanvasPaintContext& context,
                           const GeometryCache& cache, int index, const SubPlotToolMarks* marks,
                           LengthInputUnit unit);
void paintAreaFixMarkers(QPainter& painter, const CanvasPaintContext& context, const SubPlot& plot,
                         int index, const SubPlotToolMarks* marks);
void paintSubPlotVertices(QPainter& painter, const CanvasPaintContext& context, const SubPlot& plot,
                          int index, const SubPlotToolMarks* marks);

}  // namespace quillmark::freeform
