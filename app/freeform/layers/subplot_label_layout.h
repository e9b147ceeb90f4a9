#pragma once
// Where a sub-plot's label block sits and how it looks: its anchor inside the sub-plot and off
// the roads (the centroid, the stored offset from it, a spot clear of the sides, or the grid point
// farthest from the sides), the sizes and offsets of its three lines, its colour and rotation.
// The label layer and the division tools' label hit test share these, so they always agree.

#include <optional>
#include <span>
#include <string>

#include "freeform/canvas/annotation_sizing.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct GeometryCache;

// Plan units, except the rotation (degrees).
struct SubPlotLabelLayout {
    double nameSize = 0;
    double areaSize = 0;
    double roadSize = 0;
    double nameOffset = 0;
    double areaOffset = 0;
    double roadOffset = 0;
    std::string color;
    double rotation = 0;
};

// Whether `point` lies inside a road sub-plot of 3 or more points.
bool isInsideRoadPlot(const GeometryCache& cache, PlanePoint point);

// The anchor of sub-plot i's label block (plan units).
PlanePoint subPlotLabelPosition(const FreeformWorkspace& workspace, GeometryCache& cache, int i,
                                const AnnotationSizing& sizing);

// The stored rotation, else the direction of the longest side (folded upright) for a plot at
// least 1.6 times as long as it is wide, else 0.
double subPlotLabelRotation(std::optional<double> labelRotation,
                            std::span<const PlanePoint> outline);

struct SubPlotLabelLook {
    bool black = false;                        // auto-generated plots
    std::optional<std::string> explicitColor;  // the plot's own label colour
    bool highlight = false;                    // area-locked plots
    std::string defaultColor = "#0f172a";
};

SubPlotLabelLayout subPlotLabelLayout(std::optional<double> labelRotation,
                                      std::span<const PlanePoint> outline,
                                      const AnnotationSizing& sizing, double labelFontScale,
                                      const SubPlotLabelLook& look = {});

// The sub-plot whose label anchor lies within max(radius, 1.4 x name size) of `point` (active
// first, then from the last to the first; roads and plots under 3 points skipped); -1 for none
// and always in the dimension-only view.
int subPlotLabelAt(const FreeformWorkspace& workspace, PlanePoint point, double radius);

}  // namespace quillmark::freeform
