#include "freeform/tools/measure_input_tool.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <any>
#include <memory>
#include <utility>
#include <vector>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/tools/manual_diagonal.h"
#include "freeform/tools/measure_caption_geometry.h"
#include "freeform/tools/measure_input_hotspots.h"
#include "freeform/tools/move_tool.h"
#include "freeform/tools/side_point.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {
namespace {

const QColor kPreviewBlue(0x25, 0x63, 0xEB);
const QColor kPreviewGreen(0x16, 0xA3, 0x4A);

bool within(PlanePoint a, PlanePoint b, double tolerance) {
    return a.isFinite() && boundaryDistance(a, b) <= tolerance;
}

// Opens the dialog for `key`; the caller has checked the context.
void prompt(QWidget* context, FreeformWorkspace& workspace, const std::string& key) {
    (void)promptMeasurement(context, workspace, key);
}

// The hover point of the tool on one workspace, for its preview of hand-picked diagonals.
struct MeasureHover {
    std::optional<WorkspaceRef> workspace;
    std::optional<PlanePoint> point;
    double zoom = 1;
};

void repaint(const std::optional<WorkspaceRef>& ref) {
    if (!ref) return;
    if (FreeformWorkspace* workspace = ref->get()) workspace->repaint().notifyListeners();
}

}  // namespace

std::optional<int>& MeasureInputTool::pendingDiagonalStart() {
    static std::optional<int> pending;
    return pending;
}

double MeasureInputTool::tapTolerance(const CanvasPointer& pointer) {
    const double zoom = pointer.zoom > 0 ? pointer.zoom : 1;
    return (pointer.isTouch ? kMeasureTapTouchPixels : kMeasureTapMousePixels) / zoom;
}

void MeasureInputTool::onTap(FreeformWorkspace& workspace, const CanvasPointer& pointer) {
    QWidget* context = canvasBuildContext(workspace);
    if (context == nullptr) return;
    const PlanePoint p{pointer.planPoint.x, pointer.planPoint.y};
    const double zoom = pointer.zoom > 0 ? pointer.zoom : 1;
    const double tolerance = tapTolerance(pointer);

    MeasureInputHotspots hotspots(workspace);
    if (hotspots.plan().awaitsManualDiagonals()) {
        manualDiagonalTap(workspace, p, zoom, pendingDiagonalStart());
        return;
    }
    pendingDiagonalStart().reset();

    const int handle = curveHandleAt(workspace, pointer.planPoint, zoom);
    if (handle >= 0) {
        (void)workspace.runCommand("curves.openSettings", context, std::any(handle));
        return;
    }

    for (const auto& entry : workspace.document().curves) {
        const auto side = edgeIndexOfKey(entry.first);
        if (!side) continue;
        const auto hotspot = hotspots.curveHotspot(*side);
        if (hotspot && within(*hotspot, p, tolerance)) {
            prompt(context, workspace, curveInputKey(*side));
            return;
        }
    }

    const double wide = kMeasureTapWideFactor * tolerance;
    for (const int vertex : hotspots.angleHotspotVertices()) {
        if (within(hotspots.angleHotspot(vertex), p, wide)) {
            prompt(context, workspace, angleInputKey(vertex));
            return;
        }
    }
    for (const DiagonalEntry& diagonal : hotspots.diagonalHotspots()) {
        if (within(hotspots.diagonalHotspot(diagonal), p, wide)) {
            prompt(context, workspace, diagonal.key);
            return;
        }
    }

    const int side = sideCaptionAt(workspace, p);
    if (side < 0) return;
    const std::string key = sideKey(side);
    CanvasSelection selection;
    selection.kind = "input";
    selection.id = key;
    workspace.setSelection(selection);
    WorkspaceRef ref(workspace);
    (void)promptMeasurement(context, workspace, key).whenComplete([ref] {
        if (FreeformWorkspace* open = ref.get()) open->clearSelection();
    });
}

std::optional<ManualDiagonalPreview> manualDiagonalPreview(FreeformWorkspace& workspace,
                                                           PlanePoint p, double zoom) {
    if (!workspaceMeasurementPlan(workspace).awaitsManualDiagonals()) return std::nullopt;
    const double z = zoom > 0 ? zoom : 1;
    const std::optional<int>& pending = MeasureInputTool::pendingDiagonalStart();
    const int n = static_cast<int>(workspace.document().points.size());
    ManualDiagonalPreview preview;
    if (pending && *pending >= 0 && *pending < n) preview.from = pending;
    const int vertex = boundaryVertexAt(workspace, {p.x, p.y}, kDiagonalVertexPixels / z);
    if (vertex >= 0) {
        preview.vertex = vertex;
        return preview;
    }
    const auto hit = findSidePoint(drawnBoundaryPoints(workspace.document()), p, preview.from,
                                   kDiagonalSnapPixels / z, kDiagonalFootPixels / z);
    if (!hit) return std::nullopt;
    preview.sidePoint = hit->point;
    preview.snapped = hit->snapped;
    return preview;
}

void paintManualDiagonalPreview(QPainter& painter, const CanvasPaintContext& context,
                                const ManualDiagonalPreview& preview) {
    const FreeformWorkspace& workspace = *context.workspace;
    const std::vector<PlanePoint> points =
        boundaryPointsFor(workspace.phase(), workspace.document());
    const int n = static_cast<int>(points.size());
    const auto screen = [&context](PlanePoint p) {
        const CanvasPoint s = context.toScreen({p.x, p.y});
        return QPointF(s.x, s.y);
    };
    std::optional<QPointF> target;
    if (preview.vertex && *preview.vertex < n) {
        target = screen(points[static_cast<std::size_t>(*preview.vertex)]);
    } else if (preview.sidePoint) {
        target = screen(*preview.sidePoint);
    }
    if (!target) return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (preview.from && *preview.from < n && preview.from != preview.vertex) {
        QColor line = kPreviewBlue;
        line.setAlphaF(0.8f);
        drawDashedLine(painter, screen(points[static_cast<std::size_t>(*preview.from)]), *target,
                       QPen(line, 1.5), 6, 4);
    }
    if (preview.vertex) {
        painter.setPen(QPen(kPreviewBlue, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(*target, 9.0, 9.0);
    } else {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(preview.snapped ? kPreviewGreen : kPreviewBlue);
        painter.drawEllipse(*target, 5.0, 5.0);
    }
    painter.restore();
}

void installMeasureInputTool(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureTool> tool = featureToolOf(groups, "measure-input");
    if (!tool) return;
    auto hover = std::make_shared<MeasureHover>();
    FeatureToolSpec& spec = tool->spec();
    spec.onTap = [](FreeformWorkspace& workspace, const CanvasPointer& pointer) {
        MeasureInputTool::onTap(workspace, pointer);
    };
    spec.onHover = [hover](FreeformWorkspace& workspace, const CanvasPointer& pointer) {
        const bool shown = hover->point.has_value();
        if (!workspaceMeasurementPlan(workspace).awaitsManualDiagonals()) {
            hover->point.reset();
            if (shown) workspace.repaint().notifyListeners();
            return;
        }
        hover->workspace.emplace(workspace);
        hover->point = PlanePoint{pointer.planPoint.x, pointer.planPoint.y};
        hover->zoom = pointer.zoom;
        workspace.repaint().notifyListeners();
    };
    spec.clearHover = [hover] {
        if (!hover->point) return;
        hover->point.reset();
        repaint(hover->workspace);
    };
    spec.paintOverlay = [hover](QPainter& painter, const CanvasPaintContext& context) {
        if (!hover->point || !hover->workspace || context.workspace == nullptr) return;
        FreeformWorkspace* workspace = hover->workspace->get();
        if (workspace != context.workspace) return;
        const auto preview = manualDiagonalPreview(*workspace, *hover->point, hover->zoom);
        if (preview) paintManualDiagonalPreview(painter, context, *preview);
    };
}

}  // namespace quillmark::freeform
