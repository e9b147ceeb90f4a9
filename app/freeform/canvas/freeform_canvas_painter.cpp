/*
 * Runs the workspace's canvas layers in list order, each inside its own painter state guard. A
 * layer's paint call carries only the painter and the workspace, so an ActivePaintPass holds the
 * view and size for the length of the pass. The screen path ends with the active tool's overlay;
 * the export path has none and changes the workspace's scales and active sub-plot for the duration
 * of the pass. FreeformCanvasPainter fills the background, picks the view and hands over to the
 * screen path.
 */
#include "freeform/canvas/freeform_canvas_painter.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

#include "freeform/canvas/canvas_tool_overlay.h"
#include "freeform/canvas/painter_state_guard.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

void paintFreeformCanvas(const FreeformWorkspace& workspace, QPainter& painter,
                         const ViewTransform& view, bool leaveOutTopLayers, ViewportSize size) {
    // Negating the whole test lets a NaN width or height count as empty too. The device size then
    // serves both the context and the clip.
    if (!(size.width > 0 && size.height > 0) && painter.device() != nullptr) {
        size = {static_cast<double>(painter.device()->width()),
                static_cast<double>(painter.device()->height())};
    }
    CanvasPaintContext context;
    context.workspace = &workspace;
    context.view = view;
    context.size = size;
    context.magnifier = leaveOutTopLayers;
    const ActivePaintPass pass(context);

    const PainterStateGuard whole(painter);
    painter.setClipRect(QRectF(0, 0, size.width, size.height));
    for (const CanvasLayer& layer : workspace.layers()) {
        // Each layer's order is compared on its own, so the loop does not rely on a sorted list.
        // Order 1000 itself is left out.
        if (leaveOutTopLayers && layer.order >= kTopLayerOrder) continue;
        // A layer without a test of its own is always asked; its paint checks its state.
        if (layer.visible && !layer.visible(workspace)) continue;
        if (!layer.paint) continue;
        // Each layer starts from the same painter state, whatever the one before left behind.
        const PainterStateGuard own(painter);
        layer.paint(painter, workspace);
    }
    // The cast gives null both for no active tool and for a tool without an overlay. The magnifier
    // pass paints the overlay as well.
    if (const auto* overlay = dynamic_cast<const CanvasToolOverlay*>(workspace.activeTool())) {
        const PainterStateGuard own(painter);
        overlay->paintOverlay(painter, context);
    }
}

void paintFreeformCanvasForExport(FreeformWorkspace& workspace, QPainter& painter,
                                  const CanvasExportPass& pass) {
    // The later members read their values through `workspace`, so it has to stay first. Being
    // declared before the pass and the guards, this object is destroyed after them.
    struct Restore {
        FreeformWorkspace& workspace;
        double labels = workspace.settings().annotationGlobalScale;
        double lines = workspace.settings().lineThicknessScale;
        int activeSubPlot = workspace.activeSubPlotIdx();
        ~Restore() {
            workspace.mutableSettings().annotationGlobalScale = labels;
            workspace.mutableSettings().lineThicknessScale = lines;
            workspace.setActiveSubPlotIdx(activeSubPlot);
        }
    } restore{workspace};
    // The clamp bounds the pass's factor, not the product: label scale 3 on a workspace at 1.5
    // gives 1.5 * 2.4 = 3.6.
    workspace.mutableSettings().annotationGlobalScale =
        restore.labels * std::clamp(pass.labelScale, 0.6, 2.4);
    workspace.mutableSettings().lineThicknessScale =
        restore.lines * std::clamp(pass.lineScale, 0.6, 2.8) * pass.extraLineFactor;
    workspace.setActiveSubPlotIdx(-1);

    const QRectF page(0, 0, pass.size.width, pass.size.height);
    if (pass.whiteBackground) painter.fillRect(page, Qt::white);
    CanvasPaintContext context;
    context.workspace = &workspace;
    context.view = pass.view;
    context.size = pass.size;
    const ActivePaintPass active(context);

    const PainterStateGuard whole(painter);
    // Within the caller's clip (a print page's drawing area), not instead of it.
    painter.setClipRect(page, Qt::IntersectClip);
    for (const CanvasLayer& layer : workspace.layers()) {
        if (layer.order >= kExportLayerOrder) continue;
        if (layer.visible && !layer.visible(workspace)) continue;
        if (!layer.paint) continue;
        const PainterStateGuard own(painter);
        layer.paint(painter, workspace);
    }
}

FreeformCanvasPainter::FreeformCanvasPainter(const FreeformWorkspace& workspace,
                                             std::optional<ViewTransform> fixedView, bool magnifier)
    : workspace_(&workspace), fixedView_(fixedView), magnifier_(magnifier) {}

void FreeformCanvasPainter::paint(QPainter& painter, ViewportSize size) const {
    painter.fillRect(QRectF(0, 0, size.width, size.height), QColor::fromRgba(kCanvasBackground));
    const ViewTransform view = fixedView_ ? *fixedView_ : ViewTransform::ofWorkspace(*workspace_);
    paintFreeformCanvas(*workspace_, painter, view, magnifier_, size);
}

bool FreeformCanvasPainter::shouldRepaint(const FreeformCanvasPainter& old) const {
    if (old.workspace_ != workspace_) return true;
    if (fixedView_.has_value() != old.fixedView_.has_value()) return true;
    // Here both views are present or both absent; the first operand keeps an absent one from being
    // dereferenced.
    return fixedView_ && !(*fixedView_ == *old.fixedView_);
}

}  // namespace quillmark::freeform
