/*
 * Paints the editing handles of the main boundary and offers them as a canvas layer. The painter
 * takes the boundary points of the current phase, draws the corner handles, then the card of a
 * selected corner, then the handles of the curved sides, so later items lie over earlier ones.
 * Selection, settings, active tool and curves are read afresh from the workspace at each paint.
 * The curve handle position is computed by a separate function, so that other code can ask for the
 * same point the painter uses.
 */
#include "freeform/layers/vertex_handle_layer.h"

#include <QPainter>
#include <QPen>
#include <QString>
#include <cmath>
#include <string>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/layers/vertex_info_card.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

const QColor kCurveHandleViolet = QColor::fromRgb(0x7C, 0x3A, 0xED);

// The index is returned unchecked and may be out of range for the current points; the painter
// tests it before using it to read a corner.
std::optional<int> selectedVertex(const FreeformWorkspace& workspace) {
    const CanvasSelection& selection = workspace.selection();
    if (selection.kind != "vertex") return std::nullopt;
    return selection.index;
}

// The caller must pass a k from 0 to n - 1 and at least three points.
void paintCornerCard(QPainter& painter, const CanvasPaintContext& context,
                     const std::vector<PlanePoint>& points, int k) {
    const FreeformWorkspace& workspace = *context.workspace;
    const int n = static_cast<int>(points.size());
    // Adding n before the remainder keeps the index from going negative: for k = 0 and n = 4 the
    // previous corner is 3.
    const PlanePoint prev = points[static_cast<std::size_t>((k + n - 1) % n)];
    const PlanePoint cur = points[static_cast<std::size_t>(k)];
    const PlanePoint next = points[static_cast<std::size_t>((k + 1) % n)];
    paintVertexSideLines(painter, screenOf(context, prev), screenOf(context, cur),
                         screenOf(context, next));

    const auto& units = workspace.settings().mainAreaUnits;
    const AreaUnit unit = units.empty() ? AreaUnit::decimal : areaUnitFromKey(units.front());
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    // The sign of the area is dropped, as the card shows a size and not a direction of travel.
    const double area = std::abs(geometry.areaWithCurves(points, workspace.usesExactShape()));
    const LengthInputUnit lengthUnit = workspaceLengthUnit(workspace);
    // The next side is passed before the previous one; both are strings, so a swap would compile
    // and show the lengths under the wrong colours.
    paintVertexInfoCard(
        painter, context.size, screenOf(context, cur), formatAreaWithUnit(area, unit),
        formatLength(boundaryDistance(cur, next), lengthUnit),
        formatLength(boundaryDistance(prev, cur), lengthUnit), vertexAngleDegrees(prev, cur, next));
}

}  // namespace

double vertexHandleRadius(FreeformWorkflow phase) {
    return phase == FreeformWorkflow::drawing ? 5.5 : 3.6;
}

// Sides are numbered by their first corner and the last one closes the ring: with 4 points, side 3
// runs from point 3 back to point 0. The range is checked before any point is read, so callers may
// pass an index from a stored key as it is.
std::optional<PlanePoint> curveHandlePoint(const FreeformWorkspace& workspace, int e) {
    const std::vector<PlanePoint> points =
        boundaryPointsFor(workspace.phase(), workspace.document());
    const int n = static_cast<int>(points.size());
    if (e < 0 || e >= n) return std::nullopt;
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    const auto curve = geometry.edgeCurve(e, points[static_cast<std::size_t>(e)],
                                          points[static_cast<std::size_t>((e + 1) % n)],
                                          workspace.usesExactShape());
    if (!curve) return std::nullopt;
    return curve->pointAt(0.5);
}

// The context must carry a workspace, as it is used without a null test.
void paintVertexHandles(QPainter& painter, const CanvasPaintContext& context) {
    const FreeformWorkspace& workspace = *context.workspace;
    const FreeformWorkflow phase = workspace.phase();
    const std::vector<PlanePoint> points = boundaryPointsFor(phase, workspace.document());
    const QColor line = colorOrDefault(workspace.settings().mainLineColor, 0xFFEF4444);
    const double r = vertexHandleRadius(phase);
    const auto selected = selectedVertex(workspace);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF p = screenOf(context, points[i]);
        const bool isSelected = selected && *selected == static_cast<int>(i);
        // A selected handle grows by 2.5 pixels: 8 while drawing and 6.1 otherwise.
        const double radius = isSelected ? r + 2.5 : r;
        // A white disc goes down first and the ring over it, so boundary lines painted earlier do
        // not show through the handle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(p, radius, radius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(isSelected ? QPen(QColor::fromRgb(0x25, 0x63, 0xEB), 2.4) : QPen(line, 1.8));
        painter.drawEllipse(p, radius, radius);
        if (phase == FreeformWorkflow::drawing && i == 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(line);
            painter.drawEllipse(p, 2.0, 2.0);
        }
        if (workspace.settings().showPointNames) {
            // The character with code 97 + i; past "z" the codes run on ("{" for the 27th).
            const char32_t code = static_cast<char32_t>(97 + i);
            const std::string name = QString::fromUcs4(&code, 1).toStdString();
            CanvasTextOptions options;
            options.halo = QColor(Qt::white);
            drawCanvasText(painter, name, p + QPointF(9, -9), QColor::fromRgb(0x33, 0x41, 0x55), 11,
                           options);
        }
    }

    const int n = static_cast<int>(points.size());
    // The order of these tests matters: the selection is read only once it is known to exist, and
    // the tool is asked only after its null test. Together they also meet what the corner card
    // demands of its index and point count.
    if (phase == FreeformWorkflow::drawing && !context.magnifier && selected && *selected >= 0 &&
        *selected < n && n >= 3 && workspace.activeTool() &&
        workspace.activeTool()->showsPrecisionLoupe(workspace)) {
        paintCornerCard(painter, context, points, *selected);
    }

    if ((phase == FreeformWorkflow::drawing || phase == FreeformWorkflow::inputting) &&
        !context.magnifier) {
        // Curves are stored by side key, so an entry may have a key that gives no index or name a
        // side the boundary does not have; both are skipped without ending the loop.
        for (const auto& [key, spec] : workspace.document().curves) {
            const auto e = edgeIndexOfKey(key);
            if (!e) continue;
            const auto at = curveHandlePoint(workspace, *e);
            if (!at) continue;
            const QPointF q = screenOf(context, *at);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(q, 10.0, 10.0);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kCurveHandleViolet, 1.6));
            painter.drawEllipse(q, 10.0, 10.0);
            drawCanvasText(painter, "✎", q, kCurveHandleViolet, 12);
        }
    }
    painter.restore();
}

CanvasLayer vertexHandleLayer() {
    CanvasLayer layer;
    layer.id = "vertex-handles";
    layer.order = kVertexHandleLayerOrder;
    // Visibility is decided by the shared test for boundary points; the phase rules inside the
    // painter only choose which extras appear.
    layer.visible = layerVisibilityTest(CanvasLayerKind::boundaryPoints);
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintVertexHandles(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
