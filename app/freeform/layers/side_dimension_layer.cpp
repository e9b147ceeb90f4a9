/*
 * Turns the sides of the workspace's boundary into dimension models and draws them beside the
 * plot. sideDimensions works in plan units and derives the offsets from the reference zoom;
 * paintDimension takes one model, lays out its lines, arrowheads and text, and converts the points
 * to the screen as it draws. The layer's paint callback builds the models afresh and hands them
 * straight to the drawing code, so nothing is kept between two paints.
 */
#include "freeform/layers/side_dimension_layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/layers/side_curved_captions.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"

namespace quillmark::freeform {

std::vector<DimensionModel> sideDimensions(const FreeformWorkspace& workspace, double zoom) {
    const std::vector<PlanePoint> points =
        boundaryPointsFor(workspace.phase(), workspace.document());
    const int n = static_cast<int>(points.size());
    // Offsets are divided by this zoom, so the floor of 1e-4 keeps the division finite. At a
    // reference of 2 the 24 pixels become 12 plan units.
    const double reference =
        std::max(workspace.referenceZoom() > 0 ? workspace.referenceZoom() : zoom, 1e-4);
    const LengthInputUnit unit = workspaceLengthUnit(workspace);
    std::vector<DimensionModel> out;
    for (int i = 0; i < n; ++i) {
        const PlanePoint a = points[static_cast<std::size_t>(i)];
        const PlanePoint b = points[static_cast<std::size_t>((i + 1) % n)];
        const double length = boundaryDistance(a, b);
        // Written as a negation so that a NaN length is skipped too, before the divisions below. A
        // skipped side does not renumber the later ones: ids and side keys go on using i.
        if (!(length >= 0.1)) continue;
        const PlanePoint normal{-(b.y - a.y) / length, (b.x - a.x) / length};
        // A point a little way along the left normal from the middle tells which side is the
        // interior. For (0,0) to (10,0) it is (5,1); if that lies inside, the offset turns
        // negative and the dimension goes to the other side of the edge.
        const PlanePoint probe = (a + b) * 0.5 + normal * std::min(0.1 * length, 2.0);
        const bool inside = pointInPolygon(points, probe, 0.01, true);
        DimensionModel dimension;
        dimension.id = "edge-" + std::to_string(i);
        dimension.p1 = a;
        dimension.p2 = b;
        dimension.offset = (inside ? -24 : 24) / reference;
        dimension.scaleReferenceZoom = reference;
        const auto side = measuredDocumentInput(workspace.document(), sideKey(i));
        // The text comes from the measurement held for the side, not from the plan distance
        // computed above.
        dimension.text = side ? formatLength(*side, unit) : "Tap";
        if (documentHasCurve(workspace.document(), i)) dimension.text = "জ্যা " + dimension.text;
        out.push_back(std::move(dimension));
    }
    return out;
}

void paintDimension(QPainter& painter, const CanvasPaintContext& context,
                    const DimensionModel& dimension) {
    const double length = boundaryDistance(dimension.p1, dimension.p2);
    if (!(length >= 1e-4)) return;
    const FreeformWorkspace& workspace = *context.workspace;
    const double zoom = context.view.zoom;
    const PlanePoint u = (dimension.p2 - dimension.p1) * (1 / length);
    const PlanePoint n{-u.y, u.x};
    const double offset = std::isnan(dimension.offset) ? 0 : dimension.offset;
    const PlanePoint lineStart = dimension.p1 + n * offset;
    const PlanePoint lineEnd = dimension.p2 + n * offset;
    double scale = workspace.settings().dimensionFontScale;
    if (scale == 0 || std::isnan(scale)) scale = 1;
    const double textSize =
        context.annotationSizing().scaled(dimension.fontSize * scale, dimension.scaleReferenceZoom);
    const double s = offset >= 0 ? 1 : -1;
    const QColor colour = colorOrDefault(dimension.colour);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The dimension being placed stands out a little heavier than the stored ones.
    const QPen pen(colour, dimension.preview ? 1.5 : 1.1);
    painter.setPen(pen);
    const auto line = [&](PlanePoint from, PlanePoint to) {
        if (dimension.preview) {
            drawDashedLine(painter, screenOf(context, from), screenOf(context, to), pen, 5, 3);
        } else {
            painter.drawLine(screenOf(context, from), screenOf(context, to));
        }
    };
    // Extension lines start a quarter of the text size off the point and overshoot the dimension
    // line by half of it; s makes both follow the sign of the offset. With a text size of 8 and an
    // offset of -12 they run from -2 to -16.
    line(dimension.p1 + n * (0.25 * textSize * s), lineStart + n * (0.5 * textSize * s));
    line(dimension.p2 + n * (0.25 * textSize * s), lineEnd + n * (0.5 * textSize * s));
    line(lineStart, lineEnd);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // sigma turns the base of each head inward along the line, so the tips touch its two ends.
    for (const auto& [tip, sigma] : {std::pair{lineStart, 1.0}, std::pair{lineEnd, -1.0}}) {
        const PlanePoint base = tip + u * (0.38 * textSize * sigma);
        QPolygonF head;
        head << screenOf(context, tip) << screenOf(context, base + n * (0.18 * textSize))
             << screenOf(context, base - n * (0.18 * textSize));
        painter.drawPolygon(head);
    }
    if (!context.magnifier) {
        const double angle = uprightTextAngle(u.x, u.y);
        const double textWidth = measureTextWidth(dimension.text, textSize, true);
        // Divided by zoom here and multiplied by it again below, the padding stays 5 and 3 pixels
        // at any zoom.
        const double padX = 5 / zoom;
        const double padY = 3 / zoom;
        const QPointF mid = screenOf(context, (lineStart + lineEnd) * 0.5);
        painter.save();
        painter.translate(mid);
        painter.rotate(angle * 180 / 3.14159265358979323846);
        const double w = (textWidth + 2 * padX) * zoom;
        const double h = (textSize + 2 * padY) * zoom;
        painter.fillRect(QRectF(-w / 2, -h / 2, w, h), QColor(255, 255, 255, 235));
        // Undoes the shift and turn before the text is drawn, because drawCanvasText gets the
        // middle in screen coordinates and the angle through its options.
        painter.restore();
        CanvasTextOptions options;
        options.rotation = angle;
        drawCanvasText(painter, dimension.text, mid, colour, textSize * zoom, options);
    }
    painter.restore();
}

void paintSideDimensions(QPainter& painter, const CanvasPaintContext& context) {
    for (const DimensionModel& dimension : sideDimensions(*context.workspace, context.view.zoom)) {
        paintDimension(painter, context, dimension);
    }
}

CanvasLayer sideDimensionLayer() {
    CanvasLayer layer;
    layer.id = "side-dimensions";
    layer.order = kSideDimensionLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::dividedPlotSideDimensions);
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintSideDimensions(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
