/*
 * Turns the drawing into one flat list of line segments and searches it for the closed region
 * around a tap. A tap does nothing unless the BO command is active; otherwise it gathers the
 * segments again, hands them with the tap's plan point to the region search, and offers the
 * corners and area found to the command as its pick. The pick lives in the command's state, not
 * here. If the search or the hand-over fails, that state is emptied, the canvas repainted and the
 * user told.
 */
#include "freeform/tools/cad_boundary_tool.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <variant>

#include "freeform/cad/cad_commands.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/anchored_endpoints.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

constexpr double kShortestSegment = 1e-7;
constexpr const char* kNoRegionMessage =
    "এই point-এর চারদিকে সম্পূর্ণ বন্ধ vector boundary পাওয়া যায়নি।";

void addSegment(std::vector<Segment>& out, PlanePoint a, PlanePoint b) {
    // Repeated neighbouring points have length 0 and add nothing. A NaN coordinate also fails this
    // comparison, so its segment is left out too.
    if (std::hypot(b.x - a.x, b.y - a.y) > kShortestSegment) out.push_back({a, b});
}

// p[i] -> p[i + 1], and last -> first when closed with 3 or more points.
void addPolyline(std::vector<Segment>& out, const std::vector<PlanePoint>& points, bool closed) {
    // Written as i + 1 < size() because size() is unsigned: size() - 1 would wrap to a huge number
    // for an empty list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) addSegment(out, points[i], points[i + 1]);
    // Four corners get three sides from the loop and the fourth here. Two points already have
    // their only side, and closing them would add it again in reverse.
    if (closed && points.size() >= 3) addSegment(out, points.back(), points.front());
}

std::vector<PlanePoint> planeOf(const std::vector<BoundaryPoint>& points) {
    std::vector<PlanePoint> out;
    out.reserve(points.size());
    for (const BoundaryPoint& p : points) out.push_back({p.x, p.y});
    return out;
}

}  // namespace

std::vector<Segment> collectDrawingSegments(FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    std::vector<Segment> out;

    const auto cache = workspaceGeometryCache(workspace);
    const AnchorGeometry anchors = anchorGeometryOf(document, *cache);
    for (const CadLine& line : document.cadLines) {
        addSegment(out, resolveStoredEndpoint(line.p1, anchors),
                   resolveStoredEndpoint(line.p2, anchors));
    }
    for (const CadBoundary& boundary : document.cadBoundaries)
        addPolyline(out, planeOf(boundary.points), true);
    for (const MouzaPlot& plot : document.mouzaPlots) addPolyline(out, planeOf(plot.points), true);
    for (const PlotRecord& record : document.subPlots)
        addPolyline(out, planeOf(plotBase(record).points), true);

    std::vector<PlanePoint> outline = exactBoundaryPoints(document);
    // Solved corners carry the measured curve heights, as the canvas draws them; the drawn
    // heights are in the drawing's own units.
    const bool solved = !outline.empty();
    if (!solved) outline = drawnBoundaryPoints(document);
    if (outline.size() < 2) return out;
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    if (geometry.curves.empty() || outline.size() < 3) {
        addPolyline(out, outline, true);
    } else {
        addPolyline(out, geometry.outline(outline, solved), true);
    }
    return out;
}

void cadBoundaryTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    BoundaryCommandState* state = boundaryCommandState(workspace);
    if (!state || !state->active) return;
    const std::optional<FoundRegion> region = findClosedRegion(
        collectDrawingSegments(workspace), {pointer.planPoint.x, pointer.planPoint.y});
    // Set from the answer of setBoundaryPick, not from a region having been found: a region the
    // command refuses is handled like a tap that found none.
    bool picked = false;
    if (region) {
        PickedArea area;
        area.area = region->area;
        for (const PlanePoint& p : region->points) area.points.push_back({p.x, p.y});
        picked = setBoundaryPick(workspace, std::move(area));
    }
    if (!picked) {
        // The earlier pick never outlives a tap that found nothing.
        if (BoundaryCommandState* current = boundaryCommandState(workspace))
            current->pickedArea.reset();
        workspace.repaint().notifyListeners();
    }
    workspace.refreshSelection();
    if (!picked) workspace.showError(kNoRegionMessage);
}

}  // namespace quillmark::freeform
