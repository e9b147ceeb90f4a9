#pragma once
// Where a sub-plot's label block sits and how it looks: its anchor inside the sub-plot and off
// the roads (the centroid, the stored offset from it, a spot clear of the sides, or the grid point
// farthest from the sides), moved off the side lengths when it would be written over them, the
// sizes and offsets of its three lines, its texts, its colour and rotation. The label layer and
// the division tools' label hit test share these, so they always agree.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/geometry/geometry_names.h"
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

// The anchor of sub-plot i's label block (plan units). A label the user has not placed himself
// that would cover a side length of the sub-plots is moved to the nearest spot inside its
// sub-plot where the whole block is clear of them; where no such spot exists it stays.
PlanePoint subPlotLabelPosition(const FreeformWorkspace& workspace, GeometryCache& cache, int i,
                                const AnnotationSizing& sizing);

// Where sub-plot i's label block stands and how large its glyphs are drawn there, as a multiple
// of their nominal sizes: the canvas's full glyph scale (`canvasGlyphScale`) where the block finds
// room at it, smaller down to 1 where only a smaller block keeps clear of the side lengths.
struct SubPlotLabelPlacement {
    PlanePoint anchor;
    double glyphs = 1;
};
SubPlotLabelPlacement subPlotLabelPlacement(const FreeformWorkspace& workspace,
                                            GeometryCache& cache, int i,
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

// What sub-plot i's label block says: its name, its area in its display unit with the unit's
// label and, when roads take land from it, "রাস্তা -" with that area in শতক (else empty).
struct SubPlotLabelTexts {
    std::string name;
    std::string areaText;
    std::string roadText;
};
SubPlotLabelTexts subPlotLabelTexts(const FreeformWorkspace& workspace, GeometryCache& cache,
                                    int i);

// The outlines of the block's lines around `anchor` (canvas pixels of the view at the sizing's
// zoom, the pan left out), rotated with the label, each one pixel wider on every side for the
// halo; lines with an empty text are left out.
struct SubPlotLabelBox {
    PlanePoint corners[4];
};
// A text's box: `width` along `angle` (radians) and `height` across it, centred on `centre`.
SubPlotLabelBox labelTextBox(PlanePoint centre, double width, double height, double angle);
// Whether a box in canvas pixels of the view at `zoom` (the pan left out) lies on a road of the
// cache: a corner of it in the road, a road corner in it, or a side of the road through it.
bool labelBoxMeetsRoad(const SubPlotLabelBox& box, const GeometryCache& cache, double zoom);
// Whether two boxes (convex, in the same units) overlap: no side of either separates them.
bool labelBoxesOverlap(const SubPlotLabelBox& a, const SubPlotLabelBox& b);
// `glyphs` is the scale the block's glyphs are drawn with (`SubPlotLabelPlacement`).
std::vector<SubPlotLabelBox> subPlotLabelBoxes(const SubPlotLabelTexts& texts,
                                               const SubPlotLabelLayout& layout, double zoom,
                                               PlanePoint anchor, double glyphs);

// The sub-plot whose label anchor lies within max(radius, 1.4 x name size) of `point` (active
// first, then from the last to the first; roads and plots under 3 points skipped); -1 for none
// and always in the dimension-only view.
int subPlotLabelAt(const FreeformWorkspace& workspace, PlanePoint point, double radius);

}  // namespace quillmark::freeform
