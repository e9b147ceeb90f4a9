#pragma once
// The length written next to every side of a sub-plot, inside it. A curve shared by two sub-plots
// is captioned with its chord, height and arc length; sides that follow a curved side of the
// main boundary are captioned once per run, on the side where half the run's length is reached,
// with this sub-plot's share of the arc (shares rounded to whole inches so that neighbours add up
// to the rounded whole); every other side shows its straight length.

#include <QColor>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/document/boundary_records.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;
struct GeometryCache;

struct EdgeCurveInfo {
    bool captionSuppressed = false;
    double arcLength = 0;
    double chord = 0;
    double height = 0;
    std::optional<int> mainEdgeIndex;
};

// Side index -> the curved caption of that side of sub-plot i; empty for an index outside the
// list or a sub-plot without points.
std::map<int, EdgeCurveInfo> subPlotEdgeCurveInfo(std::span<const SubPlot> plots, int i,
                                                  const BoundaryGeometry& boundary);

struct EdgeCaptionPlacement {
    PlanePoint centre;
    PlanePoint direction;  // of the side, a -> b
};

// The caption centre of side j, moved into the sub-plot by a small inset plus the style's offset;
// none for no points or an index outside them.
std::optional<EdgeCaptionPlacement> subPlotEdgeCaptionPlacement(int side,
                                                                std::span<const PlanePoint> points,
                                                                const AnnotationSizing& sizing,
                                                                const EdgeLabelStyle& style);

// "বাঁকা <arc>" on a main-boundary curve; "জ্যা <chord> · h <height> · বাঁকা <arc>" otherwise.
std::string curvedEdgeCaptionText(const EdgeCurveInfo& info, double straightLength,
                                  LengthInputUnit unit);

struct OutlineMidpoint {
    PlanePoint point;
    PlanePoint direction;
};

// The point halfway along the closed outline from a to b (both found on it within 1e-6) with the
// direction of the segment it lies on; none when either is missing or the path has under 3 points.
std::optional<OutlineMidpoint> midpointAlongOutline(std::span<const PlanePoint> outline,
                                                    PlanePoint a, PlanePoint b);

// Lengths in feet rounded to whole inches by the largest remainder, so that they add up to the
// rounded sum; lengths of 1e-7 ft or less are left out.
std::map<int, double> roundLengthsToInches(const std::map<int, double>& lengths);

// The angle of a direction folded into (-pi/2, pi/2] so that text never reads upside down.
double uprightAngle(PlanePoint direction);

// One caption as drawn: the side, its text, its centre (plan units), angle (radians), size and
// colour (pixels, colour text).
struct SubPlotEdgeCaption {
    int side = 0;
    std::string text;
    PlanePoint position;
    double angle = 0;
    double pixelSize = 0;
    std::optional<std::string> colour;
};

// The captions of sub-plot i, in side order (none in the "hidden" mode).
std::vector<SubPlotEdgeCaption> subPlotEdgeCaptions(const CanvasPaintContext& context,
                                                    GeometryCache& cache, int i,
                                                    const AnnotationSizing& sizing,
                                                    LengthInputUnit unit);

void paintSubPlotEdgeCaptions(QPainter& painter, const CanvasPaintContext& context,
                              GeometryCache& cache, int i, const AnnotationSizing& sizing,
                              LengthInputUnit unit);

}  // namespace quillmark::freeform
