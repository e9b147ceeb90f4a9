#pragma once
// The canvas layers of the free annotations stored in the project: the CAD lines and boundaries
// (with the boundary command's found area before it is kept), the dimensions and the free texts,
// and the dimension tool's first end while a dimension is being placed. A text is drawn with the
// same geometry that the annotation edit tool hit-tests, so it is grabbed where it is seen.

#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;
struct TextLabelItem;

// Above the survey points, below the corner handles; all three are exported with the drawing.
inline constexpr double kCadGeometryLayerOrder = 710;
inline constexpr double kDimensionLayerOrder = 800;
inline constexpr double kTextLayerOrder = 850;
// With the other tool previews: canvas and magnifier only.
inline constexpr double kDimensionToolLayerOrder = 950;

CanvasLayer cadGeometryLayer();
CanvasLayer dimensionLayer();
CanvasLayer textLayer();
CanvasLayer dimensionToolLayer();

// One closed area with its caption: a faint red fill and a solid red outline for a kept
// boundary, a green dashed outline and "BO preview" for the area the command has found.
void drawClosedArea(QPainter& painter, const CanvasPaintContext& context,
                    const std::vector<PlanePoint>& points, std::optional<double> area = {},
                    const std::string& label = "Boundary", bool preview = false);
// The marker of a selected CAD line end with its grab handle 26 pixels up and to the right.
void drawCadEndHandle(QPainter& painter, const CanvasPaintContext& context, PlanePoint end);
// One free text, its lines centred on the anchor 1.25 sizes apart, turned by its rotation.
void drawTextItem(QPainter& painter, const CanvasPaintContext& context, const TextLabelItem& item);
// The dashed frame of a selected text; with handles also its resize and rotate handles.
void drawTextSelection(QPainter& painter, const CanvasPaintContext& context,
                       const TextLabelItem& item, bool withHandles);

// Puts the annotation layers into the "annotations" group.
void installAnnotationLayers(const CommandGroupList& groups);

}  // namespace quillmark::freeform
