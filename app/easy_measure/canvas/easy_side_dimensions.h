#pragma once
// Side dimensions of the easy workspace's plots, and the centre label stacks of the exports.
//
// A plot whose side annotation is "dimension" shows each side as a dimension (extension lines,
// dimension line, arrow heads, length text) instead of a length label. The dimensions of all saved
// plots are laid out together once per paint so that their lanes avoid each other, the outlines,
// the saved lines and the centre labels; the plot being drawn is laid out alone. The lane solver
// is the one the Print Desk drawing payloads use; this file builds its input and obstacles and
// turns its output into SideDimensionItems for the side drawer.
//
// Lengths are map pixels; u is the label unit passed in.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "export/drawing/pd_payload_lanes.h"
#include "measuring/label_rules.h"

namespace quillmark::easycanvas {

// One dimensioned side as the lane solver reads it.
struct SideDimensionSpec {
    int plotIndex = -1;
    int sideIndex = 0;
    easy::EasyPoint start;
    easy::EasyPoint end;
    easy::EasyPoint normal;  // unit, into the plot
    bool inside = false;
    std::string text;
    double labelWidth = 0;
    double textSize = 0;
    // Text gap in text sizes: 0.45 on screen, 0.5 in exports. The shared lane solver sets the
    // text on the line and splits the line around it, so it does not read this value.
    double gapFactor = 0.5;
    std::optional<double> baseOffset;
    double area = 0;
};

// A placed side dimension.
struct SideDimensionItem {
    int sideIndex = 0;
    drawing_export::DimensionGeometry geometry;
    std::string text;
    easy::SideLabelScale scale;
};

// The side dimensions of one paint by plot index.
struct SideDimensionLayoutResult {
    std::map<int, std::vector<SideDimensionItem>> byPlot;
};

// The unit normal of side a → b that points into the polygon (the left normal for an open list,
// toward the points' mean when the polygon has no orientation); (0, −1) for a side of length 0.
easy::EasyPoint dimensionSideNormal(easy::EasyPoint a, easy::EasyPoint b,
                                    const std::vector<easy::EasyPoint>* polygon);
// min(max(extent / (6 size), 0.5), 1); 1 when the size is not positive.
using measuring::smallPlotFactor;
// The smaller side of the points' bounds; 0 for no points.
double pointsMinExtent(const std::vector<easy::EasyPoint>& points);

// {sideTextScale, sideLineScale} made normal.
easy::SideLabelScale settingsSideLabelScale(const easy::MeasureViewSettings& settings);

// True when the first plot holding this very point list has a label size; false when none does.
bool plotHasLabelSize(const easy::EasyWorkspaceModel& model,
                      const std::vector<easy::EasyPoint>& points);

std::vector<SideDimensionSpec> sideDimensionSpecs(const easy::EasyWorkspaceModel& model,
                                                  const std::vector<easy::EasyPoint>& points,
                                                  bool interactive, bool inside, int plotIndex,
                                                  std::optional<easy::SideLabelScale> scale,
                                                  double u);

// Every dimensioned side of every saved plot, on lanes clear of each other and the obstacles.
SideDimensionLayoutResult layoutSideDimensions(const easy::EasyWorkspaceModel& model, double u,
                                               bool interactive = false);
// The side dimensions of the paint, built at the first call.
const SideDimensionLayoutResult& sideDimensionsOf(const PlotLabelLayout& layout);

// The plot being drawn, alone.
std::vector<SideDimensionItem> currentPlotDimensions(const easy::EasyWorkspaceModel& model,
                                                     const std::vector<easy::EasyPoint>& points,
                                                     bool interactive, bool inside, double u);

// The centre label stack of a plot for the exports (and the obstacles above).
std::vector<CentreLabel> layoutCentreLabels(const easy::EasyWorkspaceModel& model,
                                            const easy::EasyPlot& plot,
                                            std::optional<double> u = std::nullopt);
// The rotated boxes (four corners each) of every shown plot's centre labels.
std::vector<std::vector<easy::EasyPoint>> centreLabelObstacles(
    const easy::EasyWorkspaceModel& model, double u);

}  // namespace quillmark::easycanvas
