#pragma once
// The sides of the main boundary shown as dimension lines instead of captions (partition phase,
// dimension mode): for every side a dimension parallel to it on the outside of the plot, 24
// pixels off at the reference zoom, reading the side's measured length (or "Tap"). The
// dimensions exist only for the paint; nothing is stored.

#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kSideDimensionLayerOrder = 600;

// One dimension as it is drawn, its ends resolved to plan points: a side dimension of the
// boundary, a stored dimension of the document or the one the dimension tool is placing.
struct DimensionModel {
    std::string id;  // "edge-" + side index, the stored id, or "preview"
    PlanePoint p1;
    PlanePoint p2;
    double offset = 0;  // plan units along the left normal of p1 -> p2
    std::string colour = "#334155";
    double fontSize = 9;
    double scaleReferenceZoom = 1;
    std::string text;
    // A dimension still being placed: its lines are drawn dashed.
    bool preview = false;
};

// The dimensions of the workspace's boundary sides; sides shorter than 0.1 are left out.
std::vector<DimensionModel> sideDimensions(const FreeformWorkspace& workspace, double zoom);

// Draws one dimension: extension lines, the dimension line, two arrowheads and the text on a
// light box turned along the line (the box and text left out in the magnifier).
void paintDimension(QPainter& painter, const CanvasPaintContext& context,
                    const DimensionModel& dimension);

CanvasLayer sideDimensionLayer();
void paintSideDimensions(QPainter& painter, const CanvasPaintContext& context);

}  // namespace quillmark::freeform
