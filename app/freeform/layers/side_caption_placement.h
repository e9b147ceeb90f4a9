#pragma once
// Where the caption of a side of the main boundary sits: outside the plot, off the middle of the
// side, turned along it. The side caption layer draws there and the measuring tool takes taps
// there, so both go through these functions.
//
// Named under `outline` (the measuring tool takes them into its own scope with using-declarations).

#include <optional>
#include <string>
#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/document/boundary_records.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform::outline {

// Plan units: the caption's centre and the chord vector from the side's start to its end.
struct SideCaptionPlacement {
    double centreX = 0;
    double centreY = 0;
    double chordDx = 0;
    double chordDy = 0;
};

// The point at parameter t (clamped to 0..1) of side i, over the side sampled at 2 degrees; t
// runs evenly over the samples. None when i is not a side of `points`.
std::optional<PlanePoint> pointAlongEdge(const BoundaryGeometry& geometry, int i,
                                         const std::vector<PlanePoint>& points, bool measured,
                                         double t);

// The caption place of side i: from the middle of the side, 14 pixels plus 0.58 font sizes
// along the normal that points out of the plot. None with fewer than 2 points or i not a side.
std::optional<SideCaptionPlacement> sideCaptionPlacement(const BoundaryGeometry& geometry, int i,
                                                         const std::vector<PlanePoint>& points,
                                                         const AnnotationSizing& sizing,
                                                         bool measured,
                                                         const EdgeLabelStyle& style);

// The solved points when the workspace uses the exact shape, else an empty list.
std::vector<PlanePoint> solvedPointsOrEmpty(const FreeformWorkspace& workspace);

// "edge_" + the vertex id when it is present and not empty, else "side_" + the side index.
std::string edgeLabelStyleKey(const std::optional<std::string>& vertexId, int side);

// The caption style of side i with every missing field at its default: offsets 0, font size 10,
// no colour. Looked up by `edgeLabelStyleKey` of drawn point i, then by "side_" + i.
EdgeLabelStyle edgeLabelStyleFor(const FreeformWorkspace& workspace, int side);

}  // namespace quillmark::freeform::outline
