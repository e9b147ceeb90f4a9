#pragma once
// What one painting pass of the Freeform canvas hands every layer: the workspace, the view the
// pass paints with, the canvas size and whether it paints the precision magnifier. Layers convert
// plan points to canvas pixels through the context, never through the workspace's own view, so
// that the magnifier and exports can paint the same layers with another view.

#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/canvas/view_transform.h"
#include "freeform/workspace/workspace_types.h"

class QPainter;
class QPainterPath;
class QPen;
class QPointF;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct ProjectDocument;

struct CanvasPaintContext {
    const FreeformWorkspace* workspace = nullptr;
    ViewTransform view;
    ViewportSize size;
    bool magnifier = false;

    CanvasPoint toScreen(CanvasPoint plan) const { return view.toScreen(plan); }
    CanvasPoint toPlan(CanvasPoint offset) const { return view.toPlan(offset); }
    // Moves to the first point and runs straight to each further one; closed when asked. An empty
    // list gives an empty path.
    QPainterPath pathThrough(const std::vector<CanvasPoint>& points, bool close = true) const;
    QPainterPath closedPath(const std::vector<CanvasPoint>& points) const;
    const ProjectDocument& document() const;
    // The workspace's label sizing at the zoom of this pass.
    AnnotationSizing annotationSizing() const;
};

// The rectangle in plan units that the canvas shows (left <= right, top <= bottom).
CanvasRect visiblePlanRect(const CanvasPaintContext& context);

// The context of the pass now painting `workspace`; outside a pass, one built from the
// workspace's current view and viewport size.
CanvasPaintContext activePaintContext(const FreeformWorkspace& workspace);

// Marks `context` as the pass in progress for its workspace until destroyed.
class ActivePaintPass {
  public:
    explicit ActivePaintPass(const CanvasPaintContext& context);
    ~ActivePaintPass();
    ActivePaintPass(const ActivePaintPass&) = delete;
    ActivePaintPass& operator=(const ActivePaintPass&) = delete;

  private:
    const CanvasPaintContext* previous_;
};

// The dashed segment every layer draws with: dashes of `dash` pixels with `gap` pixels between
// them, the last one cut at `to`; nothing for a segment shorter than half a pixel.
void drawDashedLine(QPainter& painter, const QPointF& from, const QPointF& to, const QPen& pen,
                    double dash = 6, double gap = 5);

}  // namespace quillmark::freeform
