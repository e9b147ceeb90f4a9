/*
 * Turns plan points into canvas paths for one painting pass and keeps track of which pass is
 * running. ActivePaintPass puts its context in a single static slot, activePaintContext reads it
 * back for code that is handed only a workspace, and the guard's destructor restores the previous
 * entry. Guards must therefore end in the reverse order of their creation.
 */
#include "freeform/canvas/canvas_paint_context.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

// Painting runs on the UI thread only, so one slot is enough; passes nest (a magnifier painted
// from inside a layer) and each puts back the one it found.
const CanvasPaintContext*& currentPass() {
    static const CanvasPaintContext* pass = nullptr;
    return pass;
}

}  // namespace

QPainterPath CanvasPaintContext::pathThrough(const std::vector<CanvasPoint>& points,
                                             bool close) const {
    QPainterPath path;
    if (points.empty()) return path;
    const CanvasPoint first = toScreen(points.front());
    path.moveTo(first.x, first.y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CanvasPoint p = toScreen(points[i]);
        path.lineTo(p.x, p.y);
    }
    if (close) path.closeSubpath();
    return path;
}

QPainterPath CanvasPaintContext::closedPath(const std::vector<CanvasPoint>& points) const {
    return pathThrough(points, true);
}

const ProjectDocument& CanvasPaintContext::document() const {
    return workspace->document();
}

AnnotationSizing CanvasPaintContext::annotationSizing() const {
    return annotationSizingOf(*workspace, view.zoom);
}

CanvasRect visiblePlanRect(const CanvasPaintContext& context) {
    const CanvasPoint a = context.toPlan({0, 0});
    const CanvasPoint b = context.toPlan({context.size.width, context.size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

CanvasPaintContext activePaintContext(const FreeformWorkspace& workspace) {
    // A pass that paints another workspace does not count; its view and size would be wrong here.
    if (const CanvasPaintContext* pass = currentPass(); pass && pass->workspace == &workspace) {
        return *pass;
    }
    CanvasPaintContext context;
    context.workspace = &workspace;
    context.view = ViewTransform::ofWorkspace(workspace);
    context.size = workspace.viewportSize();
    return context;
}

// Only the address is kept, so `context` must outlive this guard; a temporary would leave the slot
// dangling.
ActivePaintPass::ActivePaintPass(const CanvasPaintContext& context) : previous_(currentPass()) {
    currentPass() = &context;
}

ActivePaintPass::~ActivePaintPass() {
    currentPass() = previous_;
}

void drawDashedLine(QPainter& painter, const QPointF& from, const QPointF& to, const QPen& pen,
                    double dash, double gap) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // Written as negated comparisons so that NaN is refused too. A positive dash with a gap of at
    // least zero also makes the loop below advance.
    if (!(length >= 0.5) || !(dash > 0) || !(gap >= 0)) return;
    const QPointF u = d / length;
    painter.save();
    painter.setPen(pen);
    // A length of 25 with a dash of 6 and a gap of 5 gives 0 to 6, 11 to 17 and a last dash cut to
    // 22 to 25.
    for (double w = 0; w < length; w += dash + gap) {
        const double end = std::min(w + dash, length);
        painter.drawLine(QLineF(from + u * w, from + u * end));
    }
    painter.restore();
}

}  // namespace quillmark::freeform
