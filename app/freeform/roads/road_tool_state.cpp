/*
 * Holds the pen session's geometry history and the ways into and out of the road tools. Pen edits
 * record a snapshot first, and undo and redo then pass snapshots between two stacks. Leaving the
 * tools clears the sessions, picks the next tool and schedules a view correction. View work runs
 * after the frame and is guarded by the state's life token, because the workspace may be gone by
 * then.
 */
#include "freeform/roads/road_tool_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/frame_scheduler.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// Margin kept free inside the canvas (less its insets) when the drawing is brought into view.
constexpr double kVisibleMargin = 20;
// A usable viewport this narrow or shorter is not worth moving the view for.
constexpr double kMinUsableExtent = 40;

RoadPath centrePath(const std::optional<std::vector<RoadJunctionPoint>>& line) {
    RoadPath path;
    if (!line) return path;
    path.reserve(line->size());
    for (const RoadJunctionPoint& point : *line) path.push_back({point.x, point.y});
    return path;
}

}  // namespace

bool isRoadToolId(const std::string& id) {
    return id == kRoadPenTool || id == kRoadEditTool || id == kRoadNetworkTool ||
           id == kRoadExtensionTool;
}

// `step` keeps its default "path", so the wizard reopens on the drawn line with the widths already
// confirmed.
RoadPenSession RoadPenSession::forRoad(const RoadRecord& record, int itemIndex) {
    RoadPenSession session;
    session.currentPoints = centrePath(record.centerline);
    session.pathStage = "drawing";
    session.location = record.roadLocation.value_or("inside");
    // A stored value other than "outside" is read as "inside", so the session holds just these
    // two.
    if (session.location != "outside") session.location = "inside";
    // A side stored without an offset (or with 0) takes half the width (8 ft when it has none;
    // a stored 0 stays 0).
    const double width = record.width.value_or(8.0);
    // With width 12, a left offset of 5 and no right offset, the sides become 5 and 6, and the
    // road is not symmetric.
    const auto side = [width](const std::optional<double>& offset) {
        return offset && *offset != 0 ? *offset : width / 2;
    };
    session.leftWidth = side(record.leftOffset);
    session.rightWidth = side(record.rightOffset);
    session.symmetric = std::abs(session.leftWidth - session.rightWidth) < 1e-6;
    session.smooth = record.smooth.value_or(false);
    session.widthConfirmed = true;
    session.roadItemIndex = itemIndex;
    return session;
}

RoadPenSnapshot RoadPenSession::snapshot() const {
    return {currentPoints, sections};
}

void RoadPenSession::pushUndo() {
    // Makes room for one more entry: at 80 snapshots 80 - 80 + 1 = 1 is dropped from the front,
    // and the push below brings the count back to 80.
    if (undoStack.size() >= kUndoLimit) {
        undoStack.erase(
            undoStack.begin(),
            undoStack.begin() + static_cast<std::ptrdiff_t>(undoStack.size() - kUndoLimit + 1));
    }
    undoStack.push_back(snapshot());
    // The redo snapshots belong to the geometry before this edit and would overwrite it if they
    // were brought back.
    redoStack.clear();
}

bool RoadPenSession::undo() {
    if (undoStack.empty()) return false;
    // Pushed directly, since `pushUndo` would empty the redo stack. Undo and redo each move one
    // entry across, so the two stacks together stay within the limit.
    redoStack.push_back(snapshot());
    RoadPenSnapshot last = std::move(undoStack.back());
    undoStack.pop_back();
    restore(last);
    return true;
}

bool RoadPenSession::redo() {
    if (redoStack.empty()) return false;
    undoStack.push_back(snapshot());
    RoadPenSnapshot last = std::move(redoStack.back());
    redoStack.pop_back();
    restore(last);
    return true;
}

void RoadPenSession::restore(const RoadPenSnapshot& snapshot) {
    currentPoints = snapshot.points;
    sections = snapshot.sections;
    // The dragged section or point may not exist in the restored geometry, so the drag indexes are
    // released.
    dragSection = -1;
    dragPoint = -1;
}

// Short sections are left out, so a position in the result need not match the position in
// `sections`.
std::vector<RoadPath> RoadPenSession::drawnSections() const {
    std::vector<RoadPath> result;
    for (const RoadPath& section : sections) {
        if (section.size() >= 2) result.push_back(section);
    }
    if (currentPoints.size() >= 2) result.push_back(currentPoints);
    return result;
}

bool RoadPenSession::isReady() const {
    if (step == "path") {
        if (currentPoints.size() >= 2) return true;
        return std::any_of(sections.begin(), sections.end(),
                           [](const RoadPath& section) { return section.size() >= 2; });
    }
    // Only the sum must be above 0: a road of 0 on the left and 8 on the right is accepted.
    if (step == "width") return leftWidth + rightWidth > 0 && widthConfirmed;
    return true;
}

RoadToolState& roadToolStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<RoadToolState>(kRoadToolStateAttachment);
}

void notifyRoadToolsWithCanvas(FreeformWorkspace& workspace) {
    roadToolStateOf(workspace).notifyListeners();
    workspace.repaint().notifyListeners();
}

void resetRoadTools(FreeformWorkspace& workspace) {
    RoadToolState& state = roadToolStateOf(workspace);
    const std::optional<std::string> remembered = std::move(state.rememberedTool);
    // A moved-from optional still counts as holding a value, so it has to be reset explicitly.
    state.rememberedTool.reset();
    state.penSession.reset();
    state.networkEdit.reset();
    state.extensionPlacement.reset();

    // The remembered tool may not be allowed in the present phase, so it is checked here before it
    // is made active again.
    CanvasTool* tool = workspace.toolFor(remembered);
    if (tool && tool->allowedPhases(workspace).count(workspace.phase()) != 0) {
        workspace.setToolMode(remembered);
    } else {
        workspace.setToolMode(std::nullopt);
    }
    scheduleEnsureContentVisible(workspace);
    state.notifyListeners();
    workspace.repaint().notifyListeners();
}

void exitRoadTools(FreeformWorkspace& workspace) {
    resetRoadTools(workspace);
}

void cancelRoadNetwork(FreeformWorkspace& workspace) {
    RoadToolState& state = roadToolStateOf(workspace);
    if (!state.networkEdit) return;
    // Copied back before the reset, because the reset drops the network edit that owns the saved
    // items. The whole list is replaced, so changes to plain sub-plots since the edit opened go
    // too.
    workspace.document().subPlots = state.networkEdit->savedItems;
    resetRoadTools(workspace);
    workspace.markChanged();
}

void scheduleEnsureContentVisible(FreeformWorkspace& workspace) {
    std::weak_ptr<int> life = roadToolStateOf(workspace).lifeToken();
    FreeformWorkspace* target = &workspace;
    framework::afterThisFrame([life, target] {
        // The token is tested before `target` is touched: once it has expired, the raw pointer may
        // point to a destroyed workspace.
        if (life.expired()) return;
        ensureContentVisible(*target);
    });
}

void ensureContentVisible(FreeformWorkspace& workspace) {
    if (workspace.isDisposed()) return;
    const std::optional<CanvasRect> bounds = workspace.contentBounds();
    if (!bounds) return;
    const ViewportSize size = workspace.viewportSize();
    // Written as a negated comparison so that a NaN size also returns here.
    if (!(size.width > 0) || !(size.height > 0)) return;

    const EdgeInsets insets = workspace.viewportInsets();
    const double left = insets.left + kVisibleMargin;
    const double top = insets.top + kVisibleMargin;
    const double right = size.width - insets.right - kVisibleMargin;
    const double bottom = size.height - insets.bottom - kVisibleMargin;
    const double usableWidth = right - left;
    const double usableHeight = bottom - top;
    if (usableWidth <= kMinUsableExtent || usableHeight <= kMinUsableExtent) return;

    const double zoom = workspace.zoom();
    // Screen position is content position times zoom plus pan; the new pan at the end is solved
    // from the same relation.
    const double screenLeft = bounds->left * zoom + workspace.panX();
    const double screenTop = bounds->top * zoom + workspace.panY();
    const double screenRight = bounds->right * zoom + workspace.panX();
    const double screenBottom = bounds->bottom * zoom + workspace.panY();
    const auto inside = [&](double x, double y) {
        return x >= left && x < right && y >= top && y < bottom;
    };
    // Both rectangles are upright, so testing two opposite corners is enough.
    if (inside(screenLeft, screenTop) && inside(screenRight, screenBottom)) return;

    double newZoom = zoom;
    const double rectWidth = screenRight - screenLeft;
    const double rectHeight = screenBottom - screenTop;
    if (rectWidth > usableWidth || rectHeight > usableHeight) {
        const double fx = rectWidth > 0 ? usableWidth / rectWidth : 1.0;
        const double fy = rectHeight > 0 ? usableHeight / rectHeight : 1.0;
        // The smaller factor makes both directions fit. At least one extent is too large here, so
        // it is below 1 and the zoom only shrinks: a drawing of 800 by 300 in a usable 400 by 300
        // gives 0.5 and 1, and zoom 2 becomes 1.
        newZoom = zoom * std::min(fx, fy);
    }
    const double centreX = (bounds->left + bounds->right) / 2;
    const double centreY = (bounds->top + bounds->bottom) / 2;
    // Puts the content centre in the middle of the usable area. With left 20, usable width 400,
    // centre 100 and zoom 2 the pan is 20 + 200 - 200 = 20, and the centre lands at 100 * 2 + 20 =
    // 220, which is 20 + 200.
    workspace.setView(newZoom, left + usableWidth / 2 - centreX * newZoom,
                      top + usableHeight / 2 - centreY * newZoom);
}

void scheduleViewFit(FreeformWorkspace& workspace) {
    std::weak_ptr<int> life = roadToolStateOf(workspace).lifeToken();
    FreeformWorkspace* target = &workspace;
    framework::afterThisFrame([life, target] {
        // `fitToContent` is called directly, so the disposed check that `ensureContentVisible`
        // makes for itself is made here.
        if (life.expired() || target->isDisposed()) return;
        target->fitToContent();
    });
}

void clearRoadToolsForPhase(FreeformWorkspace& workspace) {
    RoadToolState& state = roadToolStateOf(workspace);
    // Taken before the resets, so that listeners are told only when something was really cleared.
    // The active tool is not changed here, unlike in `resetRoadTools`.
    const bool had = state.penSession || state.networkEdit || state.extensionPlacement ||
                     state.pendingNotice || state.rememberedTool;
    state.penSession.reset();
    state.networkEdit.reset();
    state.extensionPlacement.reset();
    state.pendingNotice.reset();
    state.rememberedTool.reset();
    if (had) state.notifyListeners();
}

}  // namespace quillmark::freeform
