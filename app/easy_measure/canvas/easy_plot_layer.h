#pragma once
// The plot layer of the easy workspace's canvas: each saved plot's outline (or circle), its dashed
// diagonals with their lengths, its centre label stack (dag number, area or radius, name) and its
// corner markers, and the plot being drawn in a lighter colour with its live area. Side
// annotations are queued here and drawn after every plot (easy_side_labels.h). The centre label
// stacks also give the boxes that the dimension placement keeps clear of.
//
// Lengths are map pixels unless a name says otherwise.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_dimension_layout.h"

namespace quillmark::easycanvas {

// One line of a plot's centre label stack. Its drawn font size is baseSize × labelUnit × scale.
struct CentreLabel {
    std::string key;  // "dag", "area" or "name"
    std::string text;
    double x = 0;
    double y = 0;
    double rotation = 0;  // radians
    double scale = 1;
    double baseSize = 9;
};

// The centre label stacks of one paint, by plot index (plots without labels have none), and one
// box per label for the dimension placement.
struct CentreLabelLayoutResult {
    std::map<int, std::vector<CentreLabel>> byPlot;
    std::vector<AxisBox> boxes;
};

// ---- side annotation in force ----

// The annotation a plot's own record, or the settings, give: an own annotation of a valid kind
// wins; else {none, outside} while side labels are off; else the settings' kind with the
// dimension placement for dimensions and the label position otherwise, normalised.
easy::SideAnnotation resolveSideAnnotation(const std::string& dimensionPlacement,
                                           const std::string& kind,
                                           const std::string& labelPosition, bool showSideLabels,
                                           const std::optional<easy::SideAnnotation>& own);
// Kind limited to "label", "dimension" and "none" (else "label"); placement "outside" or
// "inside" for dimensions, also "middle" for labels (else "outside").
easy::SideAnnotation normalizedSideAnnotation(const easy::SideAnnotation& annotation);

namespace CanvasLabels {
easy::SideAnnotation sideAnnotationFor(const easy::MeasureViewSettings& settings,
                                       const easy::EasyPlot* plot);
// {none, outside} when the plot's side labels are not shown, else sideAnnotationFor.
easy::SideAnnotation sideAnnotationForPlot(const easy::MeasureViewSettings& settings,
                                           const easy::EasyPlot& plot);
easy::SideAnnotation defaultSideAnnotation(const easy::MeasureViewSettings& settings);
// For the plot being drawn: {none, outside} when live lengths are off; otherwise the default,
// where "none" becomes {label, middle} so live lengths show even with side labels off.
easy::SideAnnotation liveSideAnnotation(const easy::MeasureViewSettings& settings);
}  // namespace CanvasLabels

// Side labels are shown: false when the plot's labels are hidden, else its own switch.
bool sideLabelsShown(const easy::EasyPlot& plot);

// ---- sizes and thresholds ----

// The larger side of the points' bounds in screen pixels.
double plotScreenExtent(double zoom, const std::vector<easy::EasyPoint>& points);
// 24 screen pixels with smart labels, else 80.
double centreLabelMinExtent(const easy::MeasureViewSettings& settings);
// True when a plot of at least 2 points is under 40 screen pixels across.
bool plotTooSmallForCorners(double zoom, const std::vector<easy::EasyPoint>& points);

// The factor by which a label box of that size must shrink to fit the polygon around the
// anchor, from the horizontal and vertical chords through it: 1 with fewer than 3 points or an
// empty box, 0.35 when a chord is not positive, else within 0.35..1.
double labelFitScale(const std::vector<easy::EasyPoint>& polygon, easy::EasyPoint anchor,
                     double width, double height);

// ---- centre labels ----

struct CentreLabelEntry {
    std::string text;
    double size = 0;
};
double centreLabelFitScale(const easy::EasyWorkspaceModel& model, const easy::EasyPlot& plot,
                           easy::EasyPoint anchor, const std::vector<CentreLabelEntry>& lines,
                           double gapUnit);
// The stack of a plot around `anchor` at label unit `u`, top to bottom; the canvas and the
// exports share it (no stack for hidden labels or fewer than 3 points).
std::vector<CentreLabel> centreLabelStack(const easy::EasyWorkspaceModel& model,
                                          const easy::EasyPlot& plot, double u,
                                          easy::EasyPoint anchor);
// The label anchor: below a circle (14u under its lowest point), else the visual centre.
easy::EasyPoint centreLabelAnchor(const easy::EasyPlot& plot, double u,
                                  easy::EasyPoint visualCentre);
// The stack of a plot at label unit `u`, top to bottom (visual centre cached for the paint).
std::vector<CentreLabel> buildCentreLabels(const PlotLabelLayout& layout,
                                           const easy::EasyPlot& plot, double u);
// The stacks and boxes of the paint, built at the first call.
const CentreLabelLayoutResult& centreLabelLayoutOf(const PlotLabelLayout& layout);
// The stack of the plot at `index` (empty when it has none).
const std::vector<CentreLabel>& centreLabelsOf(const PlotLabelLayout& layout, int index);
// One box per centre label of every visible plot with points, at the label's drawn size.
std::vector<AxisBox> centreLabelBoxes(const PlotLabelLayout& layout);

// True when a shown automatic diagonal dimension of plot `plotIndex` already measures the
// diagonal from vertex 0 to vertex j.
bool diagonalShownAsDimension(const PlotLabelLayout& layout, int plotIndex, int j);

// ---- drawing ----

void paintCentreLabel(EasyPaintPass& pass, const CentreLabel& label);

}  // namespace quillmark::easycanvas
