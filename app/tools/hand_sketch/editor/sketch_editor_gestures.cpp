// Pointer handling of the sketch canvas: drags by tool and target, taps, the long press, the
// two-pointer pinch and wheel zoom. A drag edits the document in place from its first move; the
// document's JSON taken at the press is the one undo entry (pushed only when the drag changed
// something) and what a cancelled or refused drag returns to.
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <set>

#include "shell/common/json_limits.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_solver.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

namespace {

// Callers pass screen vectors, so the drag slop and the pinch distance are measured in pixels,
// whatever the zoom.
double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// Takes the side at parameter 0.5, on its curve when it has one. The last side wraps round: in a
// plot of 4 corners, edge 3 runs from corner 3 to corner 0. An index outside the plot gives a
// default Vec2 instead of reading past the corners.
Vec2 sideHandle(const SketchPlot& plot, int edge) {
    const int n = static_cast<int>(plot.points.size());
    if (n == 0 || edge < 0 || edge >= n) return {};
    const Vec2 a = plot.points[edge].pos();
    const Vec2 b = plot.points[(edge + 1) % n].pos();
    return pointOnSketchEdge(a, b, sketchEdgeCurve(plot, edge), 0.5);
}

}  // namespace

bool SketchEditor::usesTouchLoupe() const {
    static const std::set<std::string> tools = {
        "plot",     "points", "split",  "edge",    "curve",  "side", "dimension",
        "diagonal", "line",   "leader", "angular", "radius", "arc",  "mark"};
    return tools.count(document.tool) > 0;
}

// Runs from the end of the list, so of two overlapping marks the later one wins. Hidden marks
// can't be hit, but they still count in the index returned, which callers use directly in
// document.marks.
std::optional<int> SketchEditor::markAt(Vec2 point) const {
    for (int i = static_cast<int>(document.marks.size()) - 1; i >= 0; --i) {
        const auto& mark = document.marks[i];
        if (!mark.visible) continue;
        // The reach is at least 14 screen pixels, so small marks can still be hit when zoomed out.
        // At zoom 2 that floor is 7 world units: a mark of size 10 reaches 7 (0.6 * 10 is less),
        // one of size 20 reaches 12.
        const double reach = std::max(14 / zoomOrOne(), 0.6 * mark.size);
        if (sketchPointDistance(point, {mark.x, mark.y}) < reach) return i;
    }
    return std::nullopt;
}

bool SketchEditor::pointerActive(int id) const {
    return std::any_of(pointers.begin(), pointers.end(),
                       [id](const auto& entry) { return entry.first == id; });
}

void SketchEditor::dropPointer(int id) {
    pointers.erase(std::remove_if(pointers.begin(), pointers.end(),
                                  [id](const auto& entry) { return entry.first == id; }),
                   pointers.end());
}

void SketchEditor::cancelHold() {
    holdTimer_.stop();
}

// Puts the drawing back to its state at the press if the drag changed it, then ends the drag and
// the long-press wait. A drag without a snapshot, such as a pan, is just dropped.
void SketchEditor::cancelDrag() {
    if (drag && drag->snapshot && drag->changed) {
        // The snapshot is parsed in full before the first list is assigned, so an exception leaves
        // the lists as they are, and the drag still ends below.
        try {
            const SketchDocument before =
                SketchDocument::fromJson(parseJsonLimited<Json>(*drag->snapshot));
            // Only the drawn content is taken from the snapshot. Tool, pan and zoom keep their
            // present values, so the view doesn't jump when a drag is cancelled.
            document.plots = before.plots;
            document.lines = before.lines;
            document.dims = before.dims;
            document.texts = before.texts;
            document.marks = before.marks;
            document.underlay = before.underlay;
        } catch (const std::exception&) {
        }
    }
    drag.reset();
    holdTimer_.stop();
}

// holdFired stays set until the next single press clears it, so the release that follows a long
// press neither taps nor pushes an undo entry. The drag is cancelled before the menu opens, so
// that the menu meets the drawing as it was at the press.
void SketchEditor::holdFiredNow() {
    holdFired = true;
    cancelDrag();
    loupeAt.reset();
    if (holdTarget && host_.objectMenu) host_.objectMenu(*holdTarget);
    refresh();
}

// Chooses the kind of drag; onPointerMove and onPointerUp then act on that kind. The first case
// that fits wins: a second pointer, curve editing, the tool, and last what lies under the pointer.
void SketchEditor::onPointerDown(const SketchPointerEvent& event) {
    if (page != "editor" || sheetOpen) return;
    if (event.device == SketchPointerDevice::mouse && !event.primaryButtonOnly) return;
    // An id pressed again with no release in between would otherwise stand in the list twice and
    // count as a second finger.
    dropPointer(event.id);
    pointers.emplace_back(event.id, event.position);
    // A second pointer turns whatever was going on into a pinch. The drag is put back first, or
    // its half-done change would stay in the drawing without an undo entry.
    if (pointers.size() >= 2) {
        loupeAt.reset();
        cancelDrag();
        pinching = true;
        const QPointF p0 = pointers[0].second, p1 = pointers[1].second;
        SketchPinch started;
        started.startDistance = length(p0 - p1);
        started.startZoom = document.zoom;
        // The world point midway between the fingers at the start; onPointerMove pans so that it
        // stays under their moving middle.
        started.anchor = screenToWorld((p0 + p1) / 2);
        started.startScale = document.underlay ? document.underlay->scale : 1;
        pinch = started;
        refresh();
        return;
    }
    const bool touch = event.device == SketchPointerDevice::touch;
    if (touch && usesTouchLoupe())
        loupeAt = event.position;
    else
        loupeAt.reset();
    holdFired = false;
    const Vec2 w = screenToWorld(event.position);
    cursorPoint = w;

    SketchDrag next;
    next.start = event.position;
    next.panX = document.panX;
    next.panY = document.panY;

    // While a side's curve is edited the tool is out of play: a press within 24 pixels of the
    // handle bends the side, a press elsewhere pans.
    if (curveEdit) {
        const int plot = curveEdit->plot;
        Vec2 handle;
        if (plot >= 0 && plot < static_cast<int>(document.plots.size()))
            handle = sideHandle(document.plots[plot], curveEdit->edge);
        next.kind = sketchPointDistance(w, handle) < 24 / zoomOrOne() ? "curve" : "pan";
        drag = next;
        return;
    }
    const std::string& tool = document.tool;
    // Nothing is placed at the press. The preview follows the pointer and the corner is set where
    // it is lifted, so no snapshot is needed.
    if (tool == "plot") {
        next.kind = "plot-place";
        drag = next;
        refresh();
        return;
    }
    // Only a vertex of the selected plot or line can be grabbed. If that object is locked or no
    // vertex is near, the press falls through to the hit test below and can end as a tap.
    if (tool == "points" && pointMode == "move" && selection &&
        (selection->kind == "plot" || selection->kind == "line")) {
        const bool isPlot = selection->kind == "plot";
        const int index = selection->index;
        const bool inRange = index >= 0 && index < objectCount(selection->kind);
        const bool locked = inRange && objectLocked(selection->kind, index);
        if (inRange && !locked) {
            if (const auto vertex = nearestVertex(
                    w, std::make_pair(std::string(isPlot ? "plot" : "line"), index))) {
                // Other plots and lines may share the node and would move with it, so one locked
                // owner is enough to refuse the drag.
                if (nodeHasLockedOwner(vertex->vertex.nodeId)) {
                    notify("এই shared point-এর একটি Layer locked");
                    return;
                }
                next.kind = "point";
                next.grabbed = vertex;
                next.nodeId = vertex->vertex.nodeId;
                next.snapshot = snapshot();
                // The gap between pointer and vertex, taken off at each move so that the vertex
                // doesn't jump to the pointer when the drag begins.
                next.grabOffset = w - vertex->vertex.pos();
                drag = next;
                return;
            }
        }
    }
    if (tool == "line" || tool == "leader" || tool == "dimension" || tool == "diagonal" ||
        tool == "split") {
        next.kind = "segment";
        // A start already set by an earlier tap is kept, and the drag then gives only the end. If
        // nothing can be snapped to, the start stays empty and a drag completes no segment.
        next.segmentStart = document.pending ? document.pending : snapSegmentEnd(w);
        drag = next;
        return;
    }
    if (tool == "underlay" && document.underlay && !document.underlay->locked) {
        next.kind = "underlay";
        next.snapshot = snapshot();
        next.itemOrigin = {document.underlay->x, document.underlay->y};
        drag = next;
        return;
    }
    const auto hit = hitTest(w);
    next.kind = (tool == "pan" || tool == "select") ? "pan" : "tap";
    const auto mark = markAt(w);
    if (tool == "select") {
        if (hit && hit->kind == "text" && hit->index < static_cast<int>(document.texts.size()) &&
            !document.texts[hit->index].locked) {
            next.kind = "text";
            next.itemIndex = hit->index;
            next.snapshot = snapshot();
            next.itemOrigin = {document.texts[hit->index].x, document.texts[hit->index].y};
        }
        // Tested after the text, so where both lie under the pointer the mark is the one dragged.
        if (mark && !document.marks[*mark].locked) {
            next.kind = "mark";
            next.itemIndex = *mark;
            next.snapshot = snapshot();
            next.itemOrigin = {document.marks[*mark].x, document.marks[*mark].y};
        }
    }
    holdTarget = mark ? std::optional<EditorSelection>(EditorSelection{"mark", *mark, -1}) : hit;
    if ((tool == "select" || tool == "pan") && holdTarget) {
        holdTimer_.stop();
        holdTimer_.start();
    }
    drag = next;
}

void SketchEditor::onPointerMove(const SketchPointerEvent& event) {
    const bool active = pointerActive(event.id);
    if (active) {
        for (auto& entry : pointers)
            if (entry.first == event.id) entry.second = event.position;
    }
    if (pinch && pointers.size() >= 2) {
        const QPointF p0 = pointers[0].second, p1 = pointers[1].second;
        const QPointF c = (p0 + p1) / 2;
        // The floor of 1 prevents a division by zero when both fingers start on one spot. Fingers
        // spreading from 100 to 150 pixels give r = 1.5, which takes a start zoom of 2 to 3,
        // within the limits.
        const double r = length(p0 - p1) / std::max(pinch->startDistance, 1.0);
        if (document.tool == "underlay" && document.underlay && !document.underlay->locked) {
            document.underlay->scale = std::clamp(pinch->startScale * r, 0.0001, 10000.0);
        } else {
            document.zoom = std::clamp(pinch->startZoom * r, kSketchMinZoom, kSketchMaxZoom);
            // A screen position is world * zoom + pan, so the pan follows from the anchor: with
            // the middle at x 200, the anchor at 50 and zoom 3, panX becomes 50.
            panTo(c.x() - pinch->anchor.x * document.zoom, c.y() - pinch->anchor.y * document.zoom);
        }
        refresh();
        return;
    }
    // The finger left over from a pinch does nothing until it is lifted too.
    if (pinching) return;
    if (loupeAt || (event.device == SketchPointerDevice::touch && usesTouchLoupe()))
        loupeAt = event.position;
    cursorPoint = screenToWorld(event.position);
    if (!active || !drag) {
        // With no drag running, a redraw is needed only when a draft or a pending point has a
        // preview that follows the pointer.
        if (!document.draft.empty() || document.pending) refresh();
        return;
    }
    const QPointF delta = event.position - drag->start;
    if (!drag->moved) {
        // Inside the slop the press can still become a tap or a long press. Once past it, moved
        // stays true even if the pointer returns to its start.
        if (length(delta) <= kSketchDragSlopPx) return;
        drag->moved = true;
        holdTimer_.stop();
    }
    const std::string kind = drag->kind;
    if (kind == "pan") {
        panTo(drag->panX + delta.x(), drag->panY + delta.y());
    } else if (kind == "point" && drag->grabbed) {
        const SketchPoint snapped =
            snapPoint(*cursorPoint - drag->grabOffset, std::nullopt, &*drag->grabbed);
        const Vec2 p{snapped.x, snapped.y};
        // Each vertex with this node id, in plots and lines alike, gets the new position, so
        // shared corners stay joined.
        for (auto& node : pointsOfNode(drag->nodeId)) {
            node.vertex->x = p.x;
            node.vertex->y = p.y;
        }
        drag->changed = true;
    } else if (kind == "text" || kind == "mark") {
        const int i = drag->itemIndex;
        // Counted from the position at the press, so no rounding adds up over many moves: 30
        // pixels at zoom 2 shift the object by 15 units.
        const double x = drag->itemOrigin.x + delta.x() / zoomOrOne();
        const double y = drag->itemOrigin.y + delta.y() / zoomOrOne();
        if (kind == "text" && i >= 0 && i < static_cast<int>(document.texts.size())) {
            document.texts[i].x = x;
            document.texts[i].y = y;
            drag->changed = true;
        }
        if (kind == "mark" && i >= 0 && i < static_cast<int>(document.marks.size())) {
            document.marks[i].x = x;
            document.marks[i].y = y;
            drag->changed = true;
        }
    } else if (kind == "underlay" && document.underlay) {
        document.underlay->x = drag->itemOrigin.x + delta.x() / zoomOrOne();
        document.underlay->y = drag->itemOrigin.y + delta.y() / zoomOrOne();
        drag->changed = true;
    } else if (kind == "curve" && curveEdit && curveEdit->plot >= 0 &&
               curveEdit->plot < static_cast<int>(document.plots.size())) {
        auto& plot = document.plots[curveEdit->plot];
        const int n = static_cast<int>(plot.points.size());
        if (curveEdit->edge >= 0 && curveEdit->edge < n) {
            const Vec2 a = plot.points[curveEdit->edge].pos();
            const Vec2 b = plot.points[(curveEdit->edge + 1) % n].pos();
            // The stored offset is twice the way from the chord's middle to the pointer: for a
            // chord from (0, 0) to (10, 0) and a pointer at (5, 3) it is (0, 6).
            plot.curves[curveEdit->edge] = (*cursorPoint - (a + b) * 0.5) * 2;
        }
    }
    refresh();
}

void SketchEditor::onPointerUp(const SketchPointerEvent& event) {
    if (!pointerActive(event.id)) return;
    loupeAt.reset();
    holdTimer_.stop();
    dropPointer(event.id);
    if (pinching) {
        // The pinch state lasts until the last finger is up, so no finger of a pinch ends as a
        // tap.
        if (pointers.empty()) {
            pinching = false;
            pinch.reset();
            drag.reset();
            scheduleAutosave();
        }
        refresh();
        return;
    }
    const auto ended = drag;
    // Cleared before the handlers below run, so that they and the redraw see no drag in progress.
    drag.reset();
    if (ended && !holdFired) {
        const Vec2 w = screenToWorld(event.position);
        const std::string& kind = ended->kind;
        if (kind == "plot-place") {
            handleTap(w);
        } else if (kind == "point" && ended->changed && ended->grabbed && ended->snapshot) {
            const auto& grabbed = *ended->grabbed;
            bool passes = false;
            // The shape is tested at the release only; while dragging, it may cross itself for a
            // moment.
            if (grabbed.ownerKind == "plot" &&
                grabbed.owner < static_cast<int>(document.plots.size()))
                passes = isSimpleSketchPolygon(document.plots[grabbed.owner].outlinePoints());
            if (grabbed.ownerKind == "line" &&
                grabbed.owner < static_cast<int>(document.lines.size())) {
                const auto& pts = document.lines[grabbed.owner].points;
                passes = pts.size() >= 2 && sketchPointDistance(pts[0].pos(), pts[1].pos()) >= 1e-6;
            }
            if (passes) {
                pushUndo(*ended->snapshot);
                scheduleAutosave();
                refresh();
                return;
            }
            restoreSnapshot(*ended->snapshot);
            // Set again after the restore, so that the same object is selected for another try.
            selection = EditorSelection{grabbed.ownerKind, grabbed.owner, -1};
            notify("বাহু কেটে যাচ্ছে বা দৈর্ঘ্য শূন্য হচ্ছে। আগের অবস্থায় ফিরেছে।");
        } else if ((kind == "text" || kind == "mark" || kind == "underlay") && ended->changed &&
                   ended->snapshot) {
            pushUndo(*ended->snapshot);
        } else if (kind == "segment" && ended->moved && ended->segmentStart) {
            const auto end = snapSegmentEnd(w);
            if (!end) {
                notify(document.tool == "split" ? "শেষ point একই plot boundary-তে দিন"
                                                : "শেষ পয়েন্টটি প্লটের পয়েন্টে দিন");
            } else {
                completeSegment(*ended->segmentStart, *end);
            }
        } else if (!ended->moved) {
            // The press has already found the text or mark, so its index is used. An unmoved pan
            // goes to handleTap, which is how taps of the select tool get there.
            if (kind == "text" || kind == "mark") {
                selection = EditorSelection{kind, ended->itemIndex, -1};
            } else {
                handleTap(w);
            }
        }
        scheduleAutosave();
    }
    refresh();
}

void SketchEditor::onPointerCancel(const SketchPointerEvent& event) {
    if (!pointerActive(event.id)) return;
    loupeAt.reset();
    dropPointer(event.id);
    cancelDrag();
    if (pointers.empty()) {
        pinch.reset();
        pinching = false;
    } else {
        // Fingers that remain after a cancelled one must not start tapping or dragging, so they
        // are treated as the rest of a pinch.
        pinching = true;
    }
    refresh();
}

void SketchEditor::onScroll(QPointF position, double dy) {
    if (drag) return;
    // Opposite steps cancel out: a dy of 100 gives a factor of about 0.905, -100 gives 1.105, and
    // their product is 1. Scrolling is ignored during a drag, since a pan counts from its pan at
    // the press and would overwrite the shift made here.
    zoomAt(position, std::exp(-dy / 1000));
}

}  // namespace quillmark::sketch
