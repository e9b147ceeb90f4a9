/*
 * Handles taps, hovering and the preview of the LINE command. The command's own state holds the
 * chain's end as a bare position, while the pick kept beside it in the interface state remembers
 * which corner that end is anchored to. A tap snaps the pointer, lets the command place the point,
 * then adds colour and corner references to the line that resulted and moves the pick on to the
 * new end. Hovering only updates the pick and repaints, and the preview is painted from the
 * command state and the pick together without changing either.
 */
#include "freeform/tools/cad_line_tool.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QString>
#include <any>
#include <cmath>

#include "freeform/cad/cad_commands.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/annotation_records.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/tools/annotation_edit_tool.h"
#include "freeform/tools/snap_markers.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

namespace {

constexpr const char* kRepeatHint = "Repeat চাপুন বা Enter/Space দিয়ে নতুন Line শুরু করুন।";
constexpr double kShortestSegment = 0.001;  // feet
constexpr const char* kEndIdPrefix = "LINEVTX";
constexpr const char* kLineColour = "#ef4444";

CanvasPoint canvasPointOf(const AnchoredPoint& point) {
    return {point.point.x, point.point.y};
}

bool samePlace(const AnchoredPoint& point, CanvasPoint p) {
    // Exact comparison is intended to work here: a tap gives the same snapped coordinates to the
    // command and to the pick, so no rounding step separates the two.
    return point.point.x == p.x && point.point.y == p.y;
}

// The tool's pick for the running chain, made fresh for a new chain. The chain's end is only
// trusted while the command's own end is at the same place (the command clears its end when a
// chain is finished).
CadLinePick& pickFor(FreeformWorkspace& workspace, const LineCommandState& state) {
    std::any& slot = workspaceUiStateOf(workspace).pendingPick;
    // The slot is a std::any, and the pointer form of any_cast answers null when it is empty or
    // holds another type. Both cases start a fresh pick, as does a pick with another path id.
    auto* pick = std::any_cast<CadLinePick>(&slot);
    if (!pick || pick->pathId != state.pathId) {
        CadLinePick fresh;
        fresh.pathId = state.pathId;
        slot = std::move(fresh);
        // The pointer has to be taken again, because the assignment replaced what the slot held.
        pick = std::any_cast<CadLinePick>(&slot);
    }
    // Without this check, a chain finished and restarted under the same path id could give its
    // first line the corner reference of the previous chain's end.
    if (pick->lastPoint &&
        (!state.pendingPoint || !samePlace(*pick->lastPoint, *state.pendingPoint))) {
        pick->lastPoint.reset();
        pick->lastPointId.clear();
    }
    return *pick;
}

std::optional<CanvasPoint> markerOf(const VertexSnap& snap) {
    if (!snap.snapped) return std::nullopt;
    return canvasPointOf(snap.point);
}

double distance(CanvasPoint a, CanvasPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Gives the line just added its colour and its ends their corner references. The command
// stores positions only; a line whose ends are anchored follows the corners when they move.
void completeAddedLine(FreeformWorkspace& workspace, std::size_t countBefore,
                       const std::string& pathId, const std::string& endId,
                       const std::optional<AnchoredPoint>& from, const AnchoredPoint& to) {
    std::vector<CadLine>& lines = workspace.document().cadLines;
    // lines.back() is the new line only if the list grew by exactly one. The path id and end id
    // are then compared as well, so a line that something else added is not coloured or anchored
    // by mistake.
    if (lines.size() != countBefore + 1) return;
    CadLine& line = lines.back();
    if (line.pathId != pathId || line.p2.id != endId) return;
    if (!line.color) line.color = kLineColour;
    // Only the reference is copied; the stored positions stay as the command wrote them. A free
    // end has no anchor and keeps its plain position.
    if (from && from->anchor) line.p1.ref = from->toEndpoint().ref;
    if (to.anchor) line.p2.ref = to.toEndpoint().ref;
    // Inside the same undo step as the line: the snapshot was taken before it was added.
    workspace.markChanged();
}

}  // namespace

const CadLinePick* cadLinePickOf(const FreeformWorkspace& workspace) {
    // The interface state is reached through a mutable workspace, but it is only read here. Unlike
    // pickFor, this never creates or resets a pick, so painting can call it.
    auto& mutableWorkspace = const_cast<FreeformWorkspace&>(workspace);
    const LineCommandState* state = lineCommandState(workspace);
    if (!state) return nullptr;
    const auto* pick =
        std::any_cast<CadLinePick>(&workspaceUiStateOf(mutableWorkspace).pendingPick);
    if (!pick || pick->pathId != state->pathId) return nullptr;
    return pick;
}

void cadLineTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    LineCommandState* state = lineCommandState(workspace);
    if (!state) return;
    if (!state->active) {
        workspace.showToast(kRepeatHint);
        return;
    }
    const VertexSnap snap = findVertexSnap(workspace, pointer.planPoint, workspace.zoom());
    const CanvasPoint at = canvasPointOf(snap.point);
    CadLinePick& pick = pickFor(workspace, *state);
    pick.snapMarker = markerOf(snap);

    if (!state->pendingPoint) {
        // The first point of a chain: only remembered.
        pick.lastPoint = snap.point;
        pick.lastPointId = newObjectId(workspace.ids(), kEndIdPrefix);
        pick.hoverPoint.reset();
        placeLinePoint(workspace, at, pick.lastPointId);
        workspace.refreshSelection();
        return;
    }

    const double length = distance(*state->pendingPoint, at);
    // Written as a negated >= so that a NaN length is refused as well. A second tap on the same
    // spot has length 0 and is ignored, which leaves the chain waiting at its old end.
    if (!(length >= kShortestSegment)) return;
    // The start anchor, path id and line count are copied before the command runs, because placing
    // the point can change the command state and the pick that they are read from.
    const std::optional<AnchoredPoint> from = pick.lastPoint;
    const std::string pathId = state->pathId;
    const std::string endId = newObjectId(workspace.ids(), kEndIdPrefix);
    const std::size_t countBefore = workspace.document().cadLines.size();
    if (!placeLinePoint(workspace, at, endId)) return;
    completeAddedLine(workspace, countBefore, pathId, endId, from, snap.point);

    // Adding the line notified listeners, which may have ended the command.
    if (const LineCommandState* now = lineCommandState(workspace)) {
        // Fetched again rather than reusing the earlier reference. The command's end has moved by
        // now, so pickFor drops the old end, and the lines below store the new one for the next
        // segment.
        CadLinePick& next = pickFor(workspace, *now);
        next.lastPoint = snap.point;
        next.lastPointId = endId;
        next.hoverPoint.reset();
        next.snapMarker = markerOf(snap);
    }
    // The length runs to the snapped point, not to the raw pointer: from (0, 0) to a corner at (3,
    // 4) it reports 5 ft in the workspace's format.
    workspace.showSuccess("Line " + formatWorkspaceLength(workspace, length));
}

void cadLineHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const LineCommandState* state = lineCommandState(workspace);
    if (!state || !state->active) return;
    const VertexSnap snap = findVertexSnap(workspace, pointer.planPoint, workspace.zoom());
    CadLinePick& pick = pickFor(workspace, *state);
    pick.hoverPoint = canvasPointOf(snap.point);
    pick.snapMarker = markerOf(snap);
    workspace.repaint().notifyListeners();
}

void paintCadLinePreview(QPainter& painter, const CanvasPaintContext& context) {
    if (!context.workspace) return;
    const FreeformWorkspace& workspace = *context.workspace;
    const LineCommandState* state = lineCommandState(workspace);
    const CadLinePick* pick = cadLinePickOf(workspace);
    if (!state || !pick) return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor red(0xEF, 0x44, 0x44);
    if (state->active && state->pendingPoint) {
        const CanvasPoint start = context.toScreen(*state->pendingPoint);
        if (pick->hoverPoint) {
            const CanvasPoint end = context.toScreen(*pick->hoverPoint);
            // The rubber segment follows the plan's line thickness.
            const double scale = workspace.settings().lineThicknessScale;
            // A thickness scale of 2 gives a pen 3.2 wide; zero, negative or non-finite scales
            // count as 1 and give 1.6.
            QPen pen(red, (std::isfinite(scale) && scale > 0 ? scale : 1.0) * 1.6);
            drawDashedLine(painter, QPointF(start.x, start.y), QPointF(end.x, end.y), pen, 5, 3);
            if (!context.magnifier) {
                const PlanePoint a{state->pendingPoint->x, state->pendingPoint->y};
                const PlanePoint b{pick->hoverPoint->x, pick->hoverPoint->y};
                // Captioned as every segment of the plan is in the present stage.
                lengthCaption(painter, context, a, b,
                              formatWorkspaceLength(
                                  workspace, distance(*state->pendingPoint, *pick->hoverPoint)));
            }
        }
        // The start marker: a white dot ringed in red.
        painter.setPen(QPen(red, 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(start.x, start.y), 4.5, 4.5);
    }
    // Drawn outside the block above, so hovering shows the snapped corner even before the first
    // point of a chain is placed.
    drawSnapSquare(painter, context, pick->snapMarker);
    painter.restore();
}

}  // namespace quillmark::freeform
