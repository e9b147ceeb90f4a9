/*
 * Runs LINE and BO as small state machines kept in the workspace's attachment. A command is
 * absent, active, or finished but still stored; the finished state is what lets Enter or Space
 * begin another run, while Escape removes it and restores the tool. LINE writes one segment for
 * every point after a chain's first, and BO holds a picked area until a key or bar turns it into a
 * boundary or mouza plot. State pointers lead into a std::any, so they must be fetched again after
 * a call that may replace or clear the command.
 */
#include "freeform/cad/cad_commands.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "freeform/document/id_generator.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

constexpr const char* kDimensionColour = "#0891b2";
constexpr double kDimensionFontSize = 9;
constexpr double kDimensionScreenOffset = 20;
// Sides below this length, in document units, get no dimension: they have no usable direction to
// align to.
constexpr double kShortestSide = 0.000001;

AnchoredEndpoint endpoint(double x, double y) {
    AnchoredEndpoint e;
    e.x = x;
    e.y = y;
    return e;
}

}  // namespace

// The unfinished steps of the drafting commands: a command that starts ends the others, so that
// no earlier preview or half-placed point stays on the canvas under the new one.
void clearAnnotationDrafts(FreeformWorkspace& workspace) {
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    // An empty std::any makes lineCommandState answer null, which is how the other functions see
    // that no command runs.
    ui.lineCommand.reset();
    ui.boundaryCommand.reset();
    ui.pendingPick.reset();
    ui.pendingFirstPoint.reset();
}

// --- LINE ---

void startLineCommand(FreeformWorkspace& workspace) {
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    // Read before the state is overwritten below; afterwards a repeat could not be told from a
    // first start.
    const bool existed = ui.lineCommand.has_value();
    LineCommandState state;
    state.active = true;
    state.segmentCount = 0;
    // Every segment of the chain carries this path id, and a repeat gets a new one, so separate
    // chains stay distinguishable in the document.
    state.pathId = newObjectId(workspace.ids(), "LINEPATH");
    ui.lineCommand = std::move(state);
    // The tool is switched only when another one is in use, so repeating LINE on its own tool does
    // not start that tool again.
    if (!workspace.activeTool() || workspace.activeTool()->id(workspace) != kCadLineTool) {
        workspace.startCadTool(kCadLineTool);
    }
    workspace.refreshSelection();
    if (existed) workspace.showToast("নতুন Line command চালু হয়েছে।");
}

void startCadLine(FreeformWorkspace& workspace) {
    // The other drafts end here; a running chain is replaced by the new one, which says so.
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    // The line state is deliberately not cleared with the others: startLineCommand looks for it to
    // decide whether to announce a replaced chain.
    ui.boundaryCommand.reset();
    ui.pendingPick.reset();
    ui.pendingFirstPoint.reset();
    startLineCommand(workspace);
    workspace.showToast("Line: point দিতে থাকুন। Enter/Space বা শেষ করুন-এ command শেষ হবে।");
}

// Ends the chain but not the command. The state stays stored with active false, so the next Enter
// or Space reaches startLineCommand. Three placed points, for example, finish as 2 segments.
void finishLineChain(FreeformWorkspace& workspace) {
    LineCommandState* state = lineCommandState(workspace);
    if (!state) return;
    // A chain without a segment, even one with its first point placed, has nothing to keep, so the
    // whole command ends and the tool is restored.
    if (state->segmentCount == 0) {
        endLineCommand(workspace);
        return;
    }
    state->active = false;
    state->pendingPoint.reset();
    state->pendingPointId.reset();
    const int count = state->segmentCount;
    workspaceUiStateOf(workspace).pendingPick.reset();
    workspace.refreshSelection();
    workspace.showSuccess(formatBengaliDigits(count) +
                          "টি segment সম্পন্ন। Enter/Space-এ আবার Line।");
}

// With the state gone, handleLineToolKey answers false to later keys, so Enter no longer repeats
// LINE. Segments already drawn stay in the document.
void endLineCommand(FreeformWorkspace& workspace) {
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.lineCommand.reset();
    ui.pendingPick.reset();
    workspace.restoreTool();
}

bool placeLinePoint(FreeformWorkspace& workspace, CanvasPoint point,
                    std::optional<std::string> vertexId) {
    LineCommandState* state = lineCommandState(workspace);
    if (!state || !state->active) return false;
    // The first point changes only the command state, so it creates no undo step; a repaint is
    // enough to show it.
    if (!state->pendingPoint) {
        state->pendingPoint = point;
        state->pendingPointId = std::move(vertexId);
        workspace.repaint().notifyListeners();
        return true;
    }
    // Copied out of the state before the document changes, because listeners may clear the command
    // and leave the pointer dangling.
    const CanvasPoint from = *state->pendingPoint;
    const std::optional<std::string> fromId = state->pendingPointId;
    const std::string pathId = state->pathId;
    const std::string lineId = newObjectId(workspace.ids(), "LINE");
    workspace.applyChange([&](ProjectDocument& document) {
        CadLine line;
        line.id = lineId;
        line.pathId = pathId;
        line.p1 = endpoint(from.x, from.y);
        line.p1.id = fromId;
        line.p2 = endpoint(point.x, point.y);
        // Copied, not moved: the same vertex id is needed again below as the start of the next
        // segment.
        line.p2.id = vertexId;
        document.cadLines.push_back(std::move(line));
    });
    // The change notified listeners, which may have ended the command; look the state up again.
    state = lineCommandState(workspace);
    if (state) {
        ++state->segmentCount;
        // The end of this segment becomes the start of the next. Points A, B and C thus give the
        // lines AB and BC, with B's vertex id on both.
        state->pendingPoint = point;
        state->pendingPointId = std::move(vertexId);
    }
    return true;
}

bool placeTypedLineSegment(FreeformWorkspace& workspace, double length, double angleDegrees) {
    const LineCommandState* state = lineCommandState(workspace);
    if (!state || !state->active || !state->pendingPoint) {
        workspace.showError("আগে Line-এর প্রথম point দিন।");
        return false;
    }
    // The finiteness test is needed beside the sign test, since NaN <= 0 is false and would let
    // NaN coordinates into the document.
    if (!std::isfinite(length) || length <= 0 || !std::isfinite(angleDegrees)) {
        workspace.showError("সঠিক দৈর্ঘ্য দিন।");
        return false;
    }
    const double radians = angleDegrees * std::numbers::pi / 180.0;
    const CanvasPoint from = *state->pendingPoint;
    // From (2, 3), length 10 at 90 degrees gives about (2, 13). No vertex id is passed, so the new
    // end is not anchored to an existing vertex.
    return placeLinePoint(workspace, CanvasPoint{from.x + length * std::cos(radians),
                                                 from.y + length * std::sin(radians)});
}

// --- BO ---

namespace {

// Makes the BO command active with no picked area (created with the setting's dimensions when
// missing) on its tool.
void activateBoundaryCommand(FreeformWorkspace& workspace) {
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    // An existing state keeps its addDimensions, so a repeat follows the choice made when BO was
    // started, even if the setting has changed since.
    if (!ui.boundaryCommand.has_value()) {
        BoundaryCommandState fresh;
        fresh.addDimensions = workspace.settings().autoDimensionOnBoundary;
        ui.boundaryCommand = fresh;
    }
    BoundaryCommandState* state = boundaryCommandState(workspace);
    state->active = true;
    state->pickedArea.reset();
    if (!workspace.activeTool() || workspace.activeTool()->id(workspace) != kCadBoundaryTool) {
        workspace.startCadTool(kCadBoundaryTool);
    }
}

}  // namespace

void startBoundaryRepeat(FreeformWorkspace& workspace) {
    activateBoundaryCommand(workspace);
    workspace.refreshSelection();
    workspace.showToast("BO repeat—পরের বন্ধ অংশে tap করুন।");
}

void startCadBoundary(FreeformWorkspace& workspace, bool withDimensions) {
    // Clearing first removes the old BO state as well, so an earlier run's dimension choice cannot
    // carry over into this one.
    clearAnnotationDrafts(workspace);
    activateBoundaryCommand(workspace);
    // Read again: switching the tool may have replaced the command state.
    BoundaryCommandState* state = boundaryCommandState(workspace);
    const bool withDims = withDimensions || workspace.settings().autoDimensionOnBoundary;
    if (state) state->addDimensions = withDims;
    workspace.refreshSelection();
    workspace.showToast(std::string("BO: Line/Polyline দিয়ে ঘেরা অংশের ভিতরে tap করুন") +
                        (withDims ? "—Dimension-ও তৈরি হবে" : "") + "।");
}

// The key handler's Enter needs this pick. A later valid tap replaces the earlier one, while a
// rejected outline leaves the earlier pick in place.
bool setBoundaryPick(FreeformWorkspace& workspace, PickedArea area) {
    BoundaryCommandState* state = boundaryCommandState(workspace);
    if (!state || !state->active) return false;
    // Only a closed area with a real size can become a boundary.
    if (area.points.size() < 3 || !std::isfinite(area.area)) return false;
    for (const CanvasPoint& p : area.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    state->pickedArea = std::move(area);
    workspace.repaint().notifyListeners();
    return true;
}

void createBoundaryFromPick(FreeformWorkspace& workspace) {
    // Three cases: no active command starts a new run, an active one without a pick asks for it,
    // and only an active one with a pick changes the document.
    BoundaryCommandState* state = boundaryCommandState(workspace);
    if (!state || !state->active) {
        startBoundaryRepeat(workspace);
        return;
    }
    if (!state->pickedArea) {
        workspace.showError("আগে বন্ধ অংশের ভিতরে tap করুন।");
        return;
    }
    // The copy outlives the reset of the pick further down; its area is still needed for the
    // closing message.
    const PickedArea picked = *state->pickedArea;
    const bool addDimensions = state->addDimensions;

    // Taken before the first edit, so the outline and its generated dimensions belong to one undo
    // step. generateBoundaryDimensions relies on this and takes none itself.
    workspace.pushUndo();
    ProjectDocument& document = workspace.document();
    std::vector<BoundaryPoint> points;
    points.reserve(picked.points.size());
    for (const CanvasPoint& p : picked.points) {
        BoundaryPoint point;
        point.x = p.x;
        point.y = p.y;
        point.id = newObjectId(workspace.ids(), "VTX");
        points.push_back(std::move(point));
    }

    std::string ownerId;
    std::string label;
    // While tracing a map the outline becomes a mouza plot tied to the first map document, if
    // there is one; otherwise it becomes a CAD boundary. Labels count from the current list, so
    // with 2 boundaries present the next is "Boundary 3".
    if (document.mouzaTraceMode == true) {
        MouzaPlot plot;
        ownerId = newObjectId(workspace.ids(), "MOUZA");
        label = "Plot " + std::to_string(document.mouzaPlots.size() + 1);
        plot.id = ownerId;
        plot.label = label;
        plot.points = points;
        plot.area = picked.area;
        plot.measurementSource = "calibrated-map";
        if (!document.mapDocuments.empty()) plot.mapDocumentId = document.mapDocuments.front().id;
        plot.createdBy = "BO";
        document.mouzaPlots.push_back(std::move(plot));
    } else {
        CadBoundary boundary;
        ownerId = newObjectId(workspace.ids(), "BOUNDARY");
        label = "Boundary " + std::to_string(document.cadBoundaries.size() + 1);
        boundary.id = ownerId;
        boundary.label = label;
        boundary.points = points;
        boundary.area = picked.area;
        document.cadBoundaries.push_back(std::move(boundary));
    }

    int added = 0;
    if (addDimensions) {
        added = generateBoundaryDimensions(workspace, points, ownerId);
        // The generated dimensions take the place of the side captions.
        WorkspaceSettings& settings = workspace.mutableSettings();
        settings.mainEdgeMeasurementMode = "hidden";
        settings.subPlotEdgeMeasurementMode = "hidden";
        settings.liveDrawingDimensions = false;
    }
    // Kept but inactive, so the next Enter or Space starts another pick instead of being ignored.
    state->active = false;
    state->pickedArea.reset();
    // The edit is empty because the three settings were already changed in place above.
    if (addDimensions) workspace.updateSettings([](WorkspaceSettings&) {});
    workspace.markChanged();

    std::string message = label + " তৈরি • " + formatAreaDecimal(picked.area);
    if (added >= 1) message += " • " + formatBengaliDigits(added) + "টি Dimension";
    workspace.showSuccess(message);
}

void endBoundaryCommand(FreeformWorkspace& workspace) {
    workspaceUiStateOf(workspace).boundaryCommand.reset();
    workspace.restoreTool();
}

int generateBoundaryDimensions(FreeformWorkspace& workspace,
                               const std::vector<BoundaryPoint>& points,
                               const std::string& ownerId) {
    if (points.empty()) return 0;
    // The offset is fixed at creation from the reference zoom, or from the current zoom when no
    // reference is set. The floor below keeps the division finite.
    double zoom = workspace.referenceZoom() > 0 ? workspace.referenceZoom() : workspace.zoom();
    zoom = std::max(zoom, 0.0001);
    // Reversing an outline's direction also reverses which side an offset falls on. Taking the
    // sign from the signed area cancels that, so both directions put dimensions on the same side
    // of the outline.
    const double side = signedPolygonArea(points) >= 0 ? 1.0 : -1.0;

    std::vector<DimensionItem>& dimensions = workspace.document().dimensions;
    // Only dimensions made for this owner go, so running it again for the same outline leaves no
    // duplicates, and those of other boundaries stay.
    std::erase_if(dimensions, [&](const DimensionItem& d) { return d.autoBoundaryId == ownerId; });

    int added = 0;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const BoundaryPoint& a = points[i];
        // The remainder closes the outline: with 4 points, the last side runs from point 3 back to
        // point 0.
        const BoundaryPoint& b = points[(i + 1) % n];
        if (std::hypot(b.x - a.x, b.y - a.y) < kShortestSide) continue;
        DimensionItem dimension;
        dimension.id = newObjectId(workspace.ids(), "DIM");
        dimension.type = "aligned";
        dimension.p1 = endpoint(a.x, a.y);
        dimension.p2 = endpoint(b.x, b.y);
        // At zoom 2 the 20 screen pixels become 10 document units, negative for a positive signed
        // area and positive for a negative one.
        dimension.offset = -side * kDimensionScreenOffset / zoom;
        dimension.color = kDimensionColour;
        dimension.fontSize = kDimensionFontSize;
        dimension.scaleReferenceZoom = zoom;
        dimension.autoGenerated = true;
        dimension.autoBoundaryDimension = true;
        dimension.autoBoundaryId = ownerId;
        dimensions.push_back(std::move(dimension));
        ++added;
    }
    return added;
}

// --- keys ---

bool isRepeatKey(const CanvasKeyEvent& event) {
    return event.key == Qt::Key_Return || event.key == Qt::Key_Enter || event.key == Qt::Key_Space;
}

bool handleLineToolKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    if (!event.down) return false;
    const LineCommandState* state = lineCommandState(workspace);
    // Without a stored command the key is not taken, not even Escape.
    if (!state) return false;
    if (event.key == Qt::Key_Escape) {
        endLineCommand(workspace);
        return true;
    }
    if (isRepeatKey(event)) {
        if (state->active) {
            finishLineChain(workspace);
        } else {
            startLineCommand(workspace);
        }
        return true;
    }
    return false;
}

bool handleBoundaryToolKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) {
    if (!event.down) return false;
    const BoundaryCommandState* state = boundaryCommandState(workspace);
    if (!state) return false;
    if (event.key == Qt::Key_Escape) {
        endBoundaryCommand(workspace);
        return true;
    }
    if (isRepeatKey(event)) {
        if (state->active) {
            createBoundaryFromPick(workspace);
        } else {
            // Reached after a boundary was created: the first Enter creates it, the second asks
            // for the next area.
            startBoundaryRepeat(workspace);
        }
        return true;
    }
    return false;
}

}  // namespace quillmark::freeform
