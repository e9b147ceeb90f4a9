#pragma once
// The one painter of the Freeform canvas. A pass fills the background, then calls the
// workspace's canvas layers in their order, each only when its visibility test answers true,
// then the active tool's overlay. The precision magnifier leaves out the top layers (order 1000
// and above), which belong to the main canvas only.

#include <optional>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/view_transform.h"

class QPainter;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Layers of this order and above are painted on the main canvas only.
inline constexpr double kTopLayerOrder = 1000;
// The canvas background, opaque.
inline constexpr unsigned kCanvasBackground = 0xFFFBFBF7;

// Paints the layers and the tool overlay of `workspace` with `view` on `painter` (clipped to
// `size`; the painter device's size when `size` is empty). The background is the caller's.
void paintFreeformCanvas(const FreeformWorkspace& workspace, QPainter& painter,
                         const ViewTransform& view, bool leaveOutTopLayers, ViewportSize size = {});

// Layers of this order and above stay out of exported drawings.
inline constexpr double kExportLayerOrder = 900;

// How an exported drawing asks to be painted.
struct CanvasExportPass {
    ViewTransform view;  // fits the drawing into the page
    ViewportSize size;   // the page
    double labelScale = 1;
    double lineScale = 1;
    double extraLineFactor = 1;
    bool whiteBackground = true;
};

// Paints the layers below order 900 for an exported drawing: no tool overlay, no sub-plot
// highlighted, labels scaled by the label scale clamped to [0.6, 2.4] and lines by the line scale
// clamped to [0.6, 2.8] times the extra factor. The workspace's settings and active sub-plot are
// put back afterwards, also when a layer throws (the exception then reaches the caller).
void paintFreeformCanvasForExport(FreeformWorkspace& workspace, QPainter& painter,
                                  const CanvasExportPass& pass);

class FreeformCanvasPainter {
  public:
    explicit FreeformCanvasPainter(const FreeformWorkspace& workspace,
                                   std::optional<ViewTransform> fixedView = std::nullopt,
                                   bool magnifier = false);

    const FreeformWorkspace& workspace() const { return *workspace_; }
    const std::optional<ViewTransform>& fixedView() const { return fixedView_; }
    bool magnifier() const { return magnifier_; }

    // One frame: background, then `paintFreeformCanvas` with the fixed view or the workspace's.
    void paint(QPainter& painter, ViewportSize size) const;
    // False only for the same workspace with both fixed views absent or equal.
    bool shouldRepaint(const FreeformCanvasPainter& old) const;

  private:
    const FreeformWorkspace* workspace_;
    std::optional<ViewTransform> fixedView_;
    bool magnifier_;
};

}  // namespace quillmark::freeform
