/*
 * Turns taps and drags on the plan into selecting and editing of texts, dimensions and CAD line
 * ends. A tap hit-tests texts, then dimensions, then CAD line ends, and the first hit becomes the
 * workspace selection. A drag start reads that selection to find which handle was pressed, pushes
 * one undo step and records the grip in a drag state attached to the workspace. Each drag update
 * applies that state to the document, and the drag end sets it back to none. Reaches are given in
 * screen pixels and mostly divided by the zoom to compare them in plan units.
 */
#include "freeform/tools/annotation_edit_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "freeform/canvas/canvas_gesture_handlers.h"
#include "freeform/document/annotation_records.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/feature_tools.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/tools/annotation_text_geometry.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"

namespace quillmark::freeform {

namespace {

// Toast for a text drag refused because textsLocked is set; it tells the user to unlock with the
// Text Lock button first.
constexpr const char* kTextLockMessage = "Text সরাতে আগে Text Lock বাটন দিয়ে unlock করুন।";
// The same for a CAD line end while pointsLocked is set.
constexpr const char* kPointLockMessage = "Point সরাতে আগে Point Lock বাটন দিয়ে unlock করুন।";

// Callers divide by the result, so a zero, infinite or NaN zoom becomes 1. At zoom 2 a reach of 22
// px is 11 plan units.
double zoomOrOne(double zoom) {
    return (zoom == 0 || !std::isfinite(zoom)) ? 1 : zoom;
}

double distance(CanvasPoint a, CanvasPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Halves go towards positive infinity, unlike std::round: 2.5 gives 3 and -2.5 gives -2.
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

// The drawn line of a dimension: its two offset ends and the label position between them.
struct DimensionLine {
    CanvasPoint p1;  // resolved first end
    CanvasPoint p2;
    // The resolved ends shifted sideways by the item's offset; equal to p1 and p2 when the offset
    // is 0.
    CanvasPoint start;
    CanvasPoint end;
    CanvasPoint label;
};

AnchorGeometry anchorsOf(FreeformWorkspace& workspace, const GeometryCache& cache) {
    return anchorGeometryOf(workspace.document(), cache);
}

// Resolves both stored ends against the current geometry, then shifts them along the unit normal.
// Ends (0,0) and (10,0) with offset 5 have the normal (0,1), so the line runs from (0,5) to (10,5)
// with its label at (5,5). Swapping the ends turns the normal round and puts the line on the other
// side.
std::optional<DimensionLine> dimensionLineOf(const DimensionItem& item,
                                             const AnchorGeometry& anchors) {
    const PlanePoint a = resolveStoredEndpoint(item.p1, anchors);
    const PlanePoint b = resolveStoredEndpoint(item.p2, anchors);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Ends that coincide have no direction, and the division below would fail. The negated test
    // also catches a NaN length, which a plain "less than" would let through.
    if (!(length >= 0.0001)) return std::nullopt;
    const CanvasPoint n{-(b.y - a.y) / length, (b.x - a.x) / length};
    const double offset = item.offset && std::isfinite(*item.offset) ? *item.offset : 0;
    DimensionLine line;
    line.p1 = {a.x, a.y};
    line.p2 = {b.x, b.y};
    line.start = {a.x + n.x * offset, a.y + n.y * offset};
    line.end = {b.x + n.x * offset, b.y + n.y * offset};
    line.label = {(line.start.x + line.end.x) / 2, (line.start.y + line.end.y) / 2};
    return line;
}

// Projects p onto the segment and holds the result between its ends. For p (12,3) and the segment
// (0,0) to (10,0), t is 1.2 and is held at 1, so the distance is measured to (10,0), about 3.6. A
// segment of zero length is treated as a point, which avoids dividing by zero.
double distanceToSegment(CanvasPoint p, CanvasPoint a, CanvasPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSq = dx * dx + dy * dy;
    if (lengthSq <= 0) return distance(p, a);
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq, 0.0, 1.0);
    return distance(p, {a.x + dx * t, a.y + dy * t});
}

WorkspaceUiState& uiOf(FreeformWorkspace& workspace) {
    return workspaceUiStateOf(workspace);
}

// The one selected text while the selection is a single text and multi-select is off.
std::optional<TextLabelItem> singleSelectedText(FreeformWorkspace& workspace) {
    const WorkspaceUiState& ui = uiOf(workspace);
    if (workspace.selection().kind != "text" || ui.multiSelect || ui.selectedTextIds.size() != 1)
        return std::nullopt;
    const int index = customTextIndexOf(workspace, ui.selectedTextIds.front());
    // A selected id can outlive its text, so a failed lookup counts as no selection.
    if (index < 0) return std::nullopt;
    return TextLabelItem::fromCustomText(workspace.document().customTexts[static_cast<std::size_t>(index)]);
}

// True means the caller must give up the drag. It shows a toast, so call it only once a text or
// one of its handles has really been hit.
bool guardTextsLocked(FreeformWorkspace& workspace) {
    if (!workspace.settings().textsLocked) return false;
    workspace.showToast(kTextLockMessage);
    return true;
}

// Resets only the text part of the UI state; the workspace selection is separate and must be
// cleared by the caller.
void clearTextSelection(FreeformWorkspace& workspace) {
    WorkspaceUiState& ui = uiOf(workspace);
    ui.selectedTextIds.clear();
    ui.primaryTextId.reset();
    ui.multiSelect = false;
}

std::optional<int> dimensionIndexOf(FreeformWorkspace& workspace,
                                    const std::optional<std::string>& id) {
    // Without this return an empty id would compare equal to the first dimension that has no id
    // yet.
    if (!id) return std::nullopt;
    const auto& dims = workspace.document().dimensions;
    for (std::size_t i = 0; i < dims.size(); ++i)
        if (dims[i].id == id) return static_cast<int>(i);
    return std::nullopt;
}

// Any id other than "p2" means the first end. The result refers into the line itself, so writing
// to it changes the document, and it must not be kept while lines are added or removed.
AnchoredEndpoint& cadEnd(CadLine& line, const std::string& endId) {
    return endId == "p2" ? line.p2 : line.p1;
}

}  // namespace

// The state hangs on the workspace under one key, so the start, update and end calls of a gesture
// all work on the same object.
AnnotationDragState& annotationDragStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<AnnotationDragState>(kAnnotationDragAttachment);
}

// Returns an index into customTexts, or -1. The list is searched from its end, so where texts
// overlap the later one wins.
int textAt(FreeformWorkspace& workspace, CanvasPoint p) {
    // In the dimension-only view no text can be hit, so a tap goes on to the dimensions.
    if (workspace.settings().dimensionOnlyView) return -1;
    const auto& texts = workspace.document().customTexts;
    const double scale = workspace.settings().annotationGlobalScale;
    const double zoom = workspace.zoom();
    for (int i = static_cast<int>(texts.size()) - 1; i >= 0; --i) {
        const TextLabelItem item = TextLabelItem::fromCustomText(texts[static_cast<std::size_t>(i)]);
        const std::optional<TextBox> box = item.bounds(scale, zoom);
        // The point is taken into the label's own frame before it is compared with the box.
        if (box && box->contains(item.toLocal(p, true))) return i;
    }
    return -1;
}

// Returns an index into dimensions, or -1, again with the later item winning. Label and line are
// tested together for one item before the next, so the line of a later dimension beats the label
// of an earlier one.
int dimensionAt(FreeformWorkspace& workspace, CanvasPoint p) {
    const auto& dims = workspace.document().dimensions;
    if (dims.empty()) return -1;
    const auto cache = workspaceGeometryCache(workspace);
    const AnchorGeometry anchors = anchorsOf(workspace, *cache);
    const double zoom = zoomOrOne(workspace.zoom());
    for (int i = static_cast<int>(dims.size()) - 1; i >= 0; --i) {
        const auto line = dimensionLineOf(dims[static_cast<std::size_t>(i)], anchors);
        if (!line) continue;
        // The label is easier to hit than the line: 22 px against 10 px, which at zoom 2 is 11 and
        // 5 plan units.
        if (distance(p, line->label) < 22 / zoom) return i;
        if (distanceToSegment(p, line->start, line->end) < 10 / zoom) return i;
    }
    return -1;
}

// Gives the end's name and the index of its line. Unlike the text and dimension tests, which stop
// at the first hit, this compares all ends and returns the nearest.
std::optional<std::pair<std::string, int>> cadLineEndAt(FreeformWorkspace& workspace,
                                                        CanvasPoint p) {
    // Starting at the reach lets one comparison check both "within reach" and "nearer than
    // before". As it is strict, of ends at the same point the earlier line wins, and p1 before p2.
    double best = 22 / zoomOrOne(workspace.zoom());
    std::optional<std::pair<std::string, int>> found;
    const auto& lines = workspace.document().cadLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const char* end : {"p1", "p2"}) {
            const AnchoredEndpoint& e = std::string(end) == "p1" ? lines[i].p1 : lines[i].p2;
            const double d = distance(p, {e.x, e.y});
            if (d < best) {
                best = d;
                found = std::make_pair(std::string(end), static_cast<int>(i));
            }
        }
    }
    return found;
}

// Texts may be stored without an id and get one when they are first selected. An existing id is
// kept, since the selection refers to texts by it.
std::string ensureTextId(FreeformWorkspace& workspace, CustomText& text) {
    if (!text.id) text.id = newObjectId(workspace.ids(), "TXT");
    return *text.id;
}

int customTextIndexOf(FreeformWorkspace& workspace, const std::optional<std::string>& id) {
    // An empty id must not match a text that has no id of its own.
    if (!id) return -1;
    const auto& texts = workspace.document().customTexts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].id == id) return static_cast<int>(i);
    return -1;
}

// Fills in missing ids only. The selection names a dimension by its id, so this has to run before
// one is selected.
void ensureDimensionIds(FreeformWorkspace& workspace) {
    for (DimensionItem& item : workspace.document().dimensions)
        if (!item.id) item.id = newObjectId(workspace.ids(), "DIM");
}

// Keeps the list of selected ids, the primary id and the workspace selection in step. Additive
// mode toggles: with A and B selected, choosing C gives A, B, C with C as primary, and choosing B
// instead leaves A as primary. An index out of range changes nothing.
void selectText(FreeformWorkspace& workspace, int index, bool additive) {
    auto& texts = workspace.document().customTexts;
    if (index < 0 || index >= static_cast<int>(texts.size())) return;
    const std::string id = ensureTextId(workspace, texts[static_cast<std::size_t>(index)]);
    WorkspaceUiState& ui = uiOf(workspace);
    // Ids left over from before another kind of object was selected must not join the new
    // selection.
    if (workspace.selection().kind != "text") ui.selectedTextIds.clear();
    if (additive) {
        auto it = std::find(ui.selectedTextIds.begin(), ui.selectedTextIds.end(), id);
        if (it != ui.selectedTextIds.end())
            ui.selectedTextIds.erase(it);
        else
            ui.selectedTextIds.push_back(id);
        ui.primaryTextId = ui.selectedTextIds.empty()
                               ? std::nullopt
                               : std::optional<std::string>(ui.selectedTextIds.back());
    } else {
        ui.selectedTextIds = {id};
        ui.primaryTextId = id;
    }
    CanvasSelection selection;
    selection.kind = "text";
    // When the last text has been toggled off, this is empty while the kind remains "text".
    selection.id = ui.primaryTextId;
    workspace.setSelection(selection);
}

// Looks for a corner within 14 px of p, which is 7 plan units at zoom 2. With none in reach the
// result is p itself, without an anchor and with snapped left as it was.
VertexSnap findVertexSnap(FreeformWorkspace& workspace, CanvasPoint p, double zoom) {
    const auto cache = workspaceGeometryCache(workspace);
    const AnchorGeometry anchors = anchorsOf(workspace, *cache);
    // A zoom below 0.01 (or none at all) reaches as far as 0.01 does.
    const double z = zoom >= 0.01 ? zoom : 0.01;
    double best = 14 / z;
    VertexSnap snap;
    snap.point.point = {p.x, p.y};
    // The strictly nearest candidate within reach; of equally near ones the first stays.
    const auto consider = [&](PlanePoint at, std::optional<EndpointAnchor> anchor) {
        const double d = std::hypot(at.x - p.x, at.y - p.y);
        if (d < best) {
            best = d;
            snap.point.point = at;
            // Replaced together with the point, even by none, so the position of one corner is
            // never paired with the anchor of another.
            snap.point.anchor = std::move(anchor);
            snap.snapped = true;
        }
    };
    // Boundary corners are offered before sub-plot points, so at equal distance the boundary
    // corner is kept.
    for (std::size_t i = 0; i < anchors.mainVertexIds.size(); ++i) {
        const std::optional<PlanePoint> at = anchors.mainVertexAt(static_cast<int>(i));
        if (!at) continue;
        const auto& id = anchors.mainVertexIds[i];
        std::optional<EndpointAnchor> anchor;
        // A corner without an id can still be snapped to, but the end then gets coordinates only.
        if (id && !id->empty()) {
            anchor.emplace();
            anchor->kind = DimensionRefKind::mainVertex;
            anchor->vertexId = id;
        }
        consider(*at, std::move(anchor));
    }
    for (const SubPlot& plot : cache->subPlots) {
        for (std::size_t i = 0; i < plot.points.size(); ++i) {
            // The id list can be shorter than the point list; points beyond it count as having no
            // id.
            const std::optional<std::string> pointId =
                i < plot.pointIds.size() ? plot.pointIds[i] : std::nullopt;
            std::optional<EndpointAnchor> anchor;
            // A sub-plot anchor needs both ids, as a point is named by its plot and its own id
            // together.
            if (!plot.id.empty() && pointId && !pointId->empty()) {
                anchor.emplace();
                anchor->kind = DimensionRefKind::subVertex;
                anchor->plotId = plot.id;
                anchor->pointId = pointId;
            }
            consider(plot.points[i], std::move(anchor));
        }
    }
    // While a mouza plot is traced its points are snapped to as well, free of any anchor.
    if (workspace.document().mouzaTraceMode.value_or(false)) {
        for (const MouzaPlot& traced : workspace.document().mouzaPlots) {
            for (const BoundaryPoint& point : traced.points) consider({point.x, point.y}, {});
        }
    }
    return snap;
}

// The order of the tests is the priority where objects overlap. Each hit returns at once, so only
// a tap on none of them reaches the clearing at the end.
void annotationEditTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer,
                       const AnnotationEditHooks& hooks) {
    const CanvasPoint p = pointer.planPoint;
    if (const int i = textAt(workspace, p); i >= 0) {
        selectText(workspace, i, uiOf(workspace).multiSelect);
        return;
    }
    if (const int d = dimensionAt(workspace, p); d >= 0) {
        // Must come before the selection is set: a dimension selected without an id could not be
        // found again when a drag starts.
        ensureDimensionIds(workspace);
        const DimensionItem& item = workspace.document().dimensions[static_cast<std::size_t>(d)];
        CanvasSelection selection;
        selection.kind = "dimension";
        selection.id = item.id;
        const std::string id = item.id.value_or("");
        // A dimension whose text is exactly "Tap" has its value asked for as soon as it is
        // selected. Flag and id are copied first, so nothing after setSelection reads through the
        // reference into the document.
        const bool waitsForValue = item.customText == std::optional<std::string>("Tap");
        workspace.setSelection(selection);
        if (waitsForValue && hooks.openDimensionValue) hooks.openDimensionValue(workspace, id);
        return;
    }
    if (const auto end = cadLineEndAt(workspace, p)) {
        CanvasSelection selection;
        selection.kind = "cad-vertex";
        selection.id = end->first;
        selection.index = end->second;
        workspace.setSelection(selection);
        return;
    }
    const std::string kind = workspace.selection().kind;
    clearTextSelection(workspace);
    // Only the kinds this tool selects are cleared; a selection of another kind is left alone.
    if (kind == "text" || kind == "dimension" || kind == "cad-vertex") workspace.clearSelection();
    // Outside the result phase a tap on empty plan also gives up the tool.
    if (workspace.phase() != FreeformWorkflow::result) workspace.restoreTool();
}

// Decides by the press point what is grabbed: first the handles of the current selection, then any
// text under the press. A refused drag returns none with the drag state untouched and no undo step
// pushed, so every lock check has to stand before pushUndo.
DragClaim annotationEditDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const CanvasPoint press = pointer.pressPlanPoint;
    const double z = zoomOrOne(pointer.zoom);
    // Touch reaches 1.6 times as far as the mouse: at zoom 2 that is 12.8 plan units against 8.
    const double radius = pointer.isTouch ? 25.6 : 16;
    AnnotationDragState& drag = annotationDragStateOf(workspace);
    const double scale = workspace.settings().annotationGlobalScale;

    if (const std::optional<TextLabelItem> item = singleSelectedText(workspace)) {
        const int k = customTextIndexOf(workspace, item->id);
        const auto rotate = item->rotateHandle(scale, workspace.zoom());
        const auto resize = item->resizeHandle(scale, workspace.zoom());
        // Tested before the resize handle, so rotation wins where the two reaches overlap.
        if (rotate && distance(*rotate, press) <= radius / z) {
            // Returning here, instead of going on, keeps a press on a locked handle from grabbing
            // something beneath it.
            if (guardTextsLocked(workspace)) return DragClaim::none;
            workspace.pushUndo();
            drag.kind = AnnotationDragKind::textRotate;
            drag.index = k;
            // The angle at the press and the rotation at that moment are kept, so each update is
            // worked out from the start and rounding does not add up.
            drag.startAngle = item->anchorAngle(press);
            drag.startRotation = item->rotation;
            return DragClaim::claimed;
        }
        if (resize && distance(*resize, press) <= radius / z) {
            if (guardTextsLocked(workspace)) return DragClaim::none;
            workspace.pushUndo();
            drag.kind = AnnotationDragKind::textResize;
            drag.index = k;
            drag.startSize = item->size;
            drag.startDistance = item->anchorDistance(press);
            return DragClaim::claimed;
        }
    }

    if (workspace.selection().kind == "dimension") {
        if (const auto d = dimensionIndexOf(workspace, workspace.selection().id)) {
            const auto cache = workspaceGeometryCache(workspace);
            const auto line =
                dimensionLineOf(workspace.document().dimensions[static_cast<std::size_t>(*d)],
                                anchorsOf(workspace, *cache));
            if (line) {
                // The same reach as for text handles: 16 px, or 25.6 px for touch, over the zoom.
                const double reach = 16 / (pointer.isTouch ? z / 1.6 : z);
                // The ends come before the label, so on a very short dimension, where the reaches
                // overlap, an end is grabbed rather than the offset.
                const std::pair<CanvasPoint, AnnotationDragKind> handles[] = {
                    {line->p1, AnnotationDragKind::dimP1},
                    {line->p2, AnnotationDragKind::dimP2},
                    {line->label, AnnotationDragKind::dimOffset}};
                for (const auto& [at, kind] : handles) {
                    if (distance(at, press) < reach) {
                        workspace.pushUndo();
                        drag.kind = kind;
                        drag.index = *d;
                        return DragClaim::claimed;
                    }
                }
            }
        }
    }

    if (workspace.selection().kind == "cad-vertex" && workspace.selection().index) {
        const int index = *workspace.selection().index;
        auto& lines = workspace.document().cadLines;
        if (index >= 0 && index < static_cast<int>(lines.size())) {
            const std::string endId = workspace.selection().id.value_or("p1");
            const AnchoredEndpoint& end = cadEnd(lines[static_cast<std::size_t>(index)], endId);
            // The grab handle sits 26 px right of and above the end on screen.
            const double screenX = end.x * workspace.zoom() + workspace.panX() + 26;
            const double screenY = end.y * workspace.zoom() + workspace.panY() - 26;
            // Compared in screen pixels, so it is not divided by the zoom.
            const double reach = pointer.isTouch ? 26 : 16;
            if (distance({screenX, screenY}, pointer.pressScreenPoint) <= reach) {
                if (workspace.settings().pointsLocked) {
                    workspace.showToast(kPointLockMessage);
                    return DragClaim::none;
                }
                workspace.pushUndo();
                drag.kind = AnnotationDragKind::cadVertex;
                drag.index = index;
                drag.endId = endId;
                // Keeps the end from jumping to the pointer, which is on the handle and not on the
                // end. At zoom 2, with the end at (100,100), a press on the handle's centre is at
                // (113,87), so the offset is (-13,13).
                drag.grabOffset = {end.x - press.x, end.y - press.y};
                return DragClaim::claimed;
            }
        }
    }

    const int i = textAt(workspace, press);
    if (i < 0) return DragClaim::none;
    if (guardTextsLocked(workspace)) return DragClaim::none;
    const WorkspaceUiState& ui = uiOf(workspace);
    const auto& text = workspace.document().customTexts[static_cast<std::size_t>(i)];
    // A text without an id counts as not selected. selectText then gives it one, which the move
    // needs because it finds its texts by id.
    const bool selected = text.id && std::find(ui.selectedTextIds.begin(), ui.selectedTextIds.end(),
                                               *text.id) != ui.selectedTextIds.end();
    // Pressing a text outside the selection selects it alone; pressing one that is already
    // selected keeps the whole set, so all of them move together.
    if (!selected || workspace.selection().kind != "text") selectText(workspace, i, false);
    workspace.pushUndo();
    drag.kind = AnnotationDragKind::textMove;
    drag.index = i;
    return DragClaim::claimed;
}

void annotationEditDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    dragAnnotationHandle(annotationDragStateOf(workspace), workspace, pointer);
}

// Applies one pointer event to the document. The drag state is only read, and each early return
// leaves before markChanged, so a call that could change nothing does not mark the document.
void dragAnnotationHandle(const AnnotationDragState& drag, FreeformWorkspace& workspace,
                          const CanvasPointerEvent& pointer) {
    ProjectDocument& document = workspace.document();
    const double z = zoomOrOne(workspace.zoom());
    switch (drag.kind) {
        case AnnotationDragKind::none:
            return;
        case AnnotationDragKind::textMove: {
            const WorkspaceUiState& ui = uiOf(workspace);
            // A copy, because the primary text may be added for the move without changing the
            // selection.
            std::vector<std::string> ids = ui.selectedTextIds;
            if (ui.primaryTextId &&
                std::find(ids.begin(), ids.end(), *ui.primaryTextId) == ids.end())
                ids.push_back(*ui.primaryTextId);
            for (CustomText& text : document.customTexts) {
                if (!text.id || std::find(ids.begin(), ids.end(), *text.id) == ids.end()) continue;
                // Added on each call, so the delta has to be the movement since the last one. It
                // is in pixels: 10 px at zoom 2 moves a text by 5.
                text.x += pointer.delta.x / z;
                text.y += pointer.delta.y / z;
            }
            break;
        }
        case AnnotationDragKind::textResize:
        case AnnotationDragKind::textRotate: {
            // The index was taken when the drag began, so it is checked again before it is used on
            // the list.
            if (drag.index < 0 || drag.index >= static_cast<int>(document.customTexts.size()))
                return;
            CustomText& text = document.customTexts[static_cast<std::size_t>(drag.index)];
            const TextLabelItem item = TextLabelItem::fromCustomText(text);
            if (drag.kind == AnnotationDragKind::textResize) {
                // Scales the starting size by how far the pointer is from the anchor now against
                // then: size 14 grabbed at distance 50 and pulled to 75 gives 21. The limits of 10
                // and 72 are applied after rounding.
                const double size = roundHalfUp(
                    drag.startSize * item.anchorDistance(pointer.planPoint) / drag.startDistance);
                text.size = std::clamp(size, 10.0, 72.0);
            } else {
                // Angles jump at half a turn, so the sweep is brought back to within 180 degrees
                // either way. From 170 to -170 the raw difference is -340, which becomes a turn of
                // 20.
                double sweep = (item.anchorAngle(pointer.planPoint) - drag.startAngle) * 180 /
                               std::numbers::pi;
                while (sweep > 180) sweep -= 360;
                while (sweep < -180) sweep += 360;
                // Rounds to a tenth of a degree.
                text.rotation = roundHalfUp((drag.startRotation + sweep) * 10) / 10;
            }
            break;
        }
        case AnnotationDragKind::dimP1:
        case AnnotationDragKind::dimP2:
        case AnnotationDragKind::dimOffset: {
            if (drag.index < 0 || drag.index >= static_cast<int>(document.dimensions.size()))
                return;
            if (drag.kind == AnnotationDragKind::dimOffset) {
                DimensionItem& item = document.dimensions[static_cast<std::size_t>(drag.index)];
                const auto cache = workspaceGeometryCache(workspace);
                const AnchorGeometry anchors = anchorsOf(workspace, *cache);
                const PlanePoint a = resolveStoredEndpoint(item.p1, anchors);
                const PlanePoint b = resolveStoredEndpoint(item.p2, anchors);
                const double length = std::hypot(b.x - a.x, b.y - a.y);
                if (!(length >= 0.000001)) return;
                // Has to be the same normal as in dimensionLineOf, or the line would leave the
                // pointer or move to the other side.
                const CanvasPoint n{-(b.y - a.y) / length, (b.x - a.x) / length};
                const CanvasPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
                // Signed distance of the pointer from the line through both ends; movement along
                // that line has no effect. With ends (0,0) and (10,0) and the pointer at (7,-4),
                // the offset is -4.
                item.offset =
                    (pointer.planPoint.x - mid.x) * n.x + (pointer.planPoint.y - mid.y) * n.y;
            } else {
                const VertexSnap snap =
                    findVertexSnap(workspace, pointer.planPoint, workspace.zoom());
                DimensionItem& item = document.dimensions[static_cast<std::size_t>(drag.index)];
                AnchoredEndpoint& end = drag.kind == AnnotationDragKind::dimP1 ? item.p1 : item.p2;
                // A new end: the snapped corner's anchor (or none) and no id of its own; keys
                // this program does not know still travel with it.
                AnchoredEndpoint moved = snap.point.toEndpoint();
                // Must be copied before the old end is overwritten in the next line.
                moved.unknownKeys = end.unknownKeys;
                end = std::move(moved);
            }
            break;
        }
        case AnnotationDragKind::cadVertex: {
            if (drag.index < 0 || drag.index >= static_cast<int>(document.cadLines.size())) return;
            AnchoredEndpoint& end =
                cadEnd(document.cadLines[static_cast<std::size_t>(drag.index)], drag.endId);
            end.x = pointer.planPoint.x + drag.grabOffset.x;
            end.y = pointer.planPoint.y + drag.grabOffset.y;
            // The end has been placed by hand, so it no longer refers to the point it was tied to.
            end.ref.reset();
            break;
        }
    }
    workspace.markChanged();
}

// Only the kind and index need resetting, since a drag start fills the other fields its kind uses.
// The undo step was already pushed at the start.
void annotationEditDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent&) {
    AnnotationDragState& drag = annotationDragStateOf(workspace);
    drag.kind = AnnotationDragKind::none;
    drag.index = -1;
}

// Connects the functions above to the "annot-edit" tool. If the groups do not hold that tool, only
// the hit handlers are installed.
void installAnnotationEditTool(const CommandGroupList& groups, AnnotationEditHooks hooks) {
    if (auto tool = featureToolOf(groups, "annot-edit")) {
        FeatureToolSpec& spec = tool->spec();
        // The hooks are captured by copy because the parameter is gone by the time a tap arrives.
        spec.onTap = [hooks](FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
            annotationEditTap(workspace, pointer, hooks);
        };
        spec.onDragStart = annotationEditDragStart;
        spec.onDragUpdate = annotationEditDragUpdate;
        spec.onDragEnd = annotationEditDragEnd;
    }
    // Built on the same hit tests as the tap, so the canvas and the tool agree on what lies under
    // a point; the index is reduced to yes or no.
    CanvasHitPicks picks;
    picks.textAt = [](FreeformWorkspace& workspace, CanvasPoint p) {
        return textAt(workspace, p) >= 0;
    };
    picks.dimensionAt = [](FreeformWorkspace& workspace, CanvasPoint p) {
        return dimensionAt(workspace, p) >= 0;
    };
    installCanvasHitHandlers(groups, picks);
}

}  // namespace quillmark::freeform
