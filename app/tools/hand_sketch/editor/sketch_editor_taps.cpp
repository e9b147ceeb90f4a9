// Taps on the canvas: what lies under a point (labels, dimensions, lines, sides, plot insides)
// and the tap action of each tool that the editor carries out itself. Tools whose sheets belong
// to other parts of the editor are handed to the screen by command name.
#include <cmath>
#include <set>

#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_split.h"

namespace quillmark::sketch {

// Boxes are searched from the last to the first, so where labels overlap the one added last wins.
// The margin is 5 screen pixels turned into document units, 2.5 units at zoom 2, which keeps small
// text equally easy to hit at each zoom.
std::optional<EditorSelection> SketchEditor::labelAt(Vec2 point) const {
    const double margin = 5 / zoomOrOne();
    for (auto it = labelHitBoxes.rbegin(); it != labelHitBoxes.rend(); ++it) {
        const double dx = point.x - it->x, dy = point.y - it->y;
        // The offset from the box centre is turned back by the label's rotation, so a slanted box
        // can be tested as an upright one. With a rotation of 90 degrees, an offset of (0, 10)
        // becomes lx = 10, ly = 0: the tap lies along the text, not across it.
        const double c = std::cos(it->rotation), s = std::sin(it->rotation);
        const double lx = dx * c + dy * s, ly = -dx * s + dy * c;
        if (std::abs(lx) < it->width / 2 + margin && std::abs(ly) < it->height / 2 + margin) {
            const auto& t = it->target;
            // A label of kind "none" ends the search, so a label beneath it is not found either;
            // hitTest then goes on to the geometry.
            if (t.kind == "none") return std::nullopt;
            return EditorSelection{t.kind, t.index, t.kind == "side" ? t.part : -1};
        }
    }
    return std::nullopt;
}

// The selected plot is tried before the others, so tapping where plots overlap keeps the current
// selection instead of jumping to the plot later in the list.
std::optional<EditorSelection> SketchEditor::plotAt(Vec2 point) const {
    const int count = static_cast<int>(document.plots.size());
    if (selection && selection->kind == "plot" && selection->index >= 0 &&
        selection->index < count && document.plots[selection->index].visible &&
        pointInSketchPolygon(point, document.plots[selection->index].outlinePoints()))
        return EditorSelection{"plot", selection->index, -1};
    for (int i = count - 1; i >= 0; --i) {
        const auto& plot = document.plots[i];
        if (!plot.visible || plot.points.size() < 3) continue;
        if (pointInSketchPolygon(point, plot.outlinePoints()))
            return EditorSelection{"plot", i, -1};
    }
    return std::nullopt;
}

std::optional<SketchSideHit> SketchEditor::sideAt(Vec2 point) const {
    // The flagged search has precedence and the plain one is a fallback for when it finds nothing.
    // The "add" mode of editPointsAt uses the flagged form alone.
    if (auto hit = nearestSide(point, true)) return hit;
    return nearestSide(point);
}

// The order runs from small targets to large ones: labels, dimensions, lines, sides, then plot
// insides. Testing insides earlier would make a dimension or line drawn across a plot impossible
// to tap. The label's kind is passed on as it is, so a caller must be ready for "side".
std::optional<EditorSelection> SketchEditor::hitTest(Vec2 point) const {
    if (auto label = labelAt(point)) return label;
    // The reach is 12 screen pixels, so 6 document units at zoom 2 and 24 at zoom 0.5.
    const double reach = 12 / zoomOrOne();
    for (int i = static_cast<int>(document.dims.size()) - 1; i >= 0; --i) {
        const auto& dim = document.dims[i];
        if (!dim.visible) continue;
        for (std::size_t k = 1; k < dim.points.size(); ++k) {
            // Dimension points are resolved first, because they may refer to a vertex of a plot or
            // line instead of holding their own place. Starting at k = 1 means a dimension with
            // fewer than two points has no segment to hit.
            const Vec2 a = document.resolvePoint(dim.points[k - 1]);
            const Vec2 b = document.resolvePoint(dim.points[k]);
            if (closestPointOnSegment(point, a, b).distance < reach)
                return EditorSelection{"dim", i, -1};
        }
    }
    for (int i = static_cast<int>(document.lines.size()) - 1; i >= 0; --i) {
        const auto& line = document.lines[i];
        if (!line.visible || line.points.size() < 2) continue;
        if (closestPointOnSegment(point, line.points[0].pos(), line.points[1].pos()).distance <
            reach)
            return EditorSelection{"line", i, -1};
    }
    // A tap close to a side selects the whole plot, so the outline can be hit from just outside as
    // well. The side number is dropped here; code that needs it calls sideAt itself.
    if (const auto side = sideAt(point)) return EditorSelection{"plot", side->plot, -1};
    return plotAt(point);
}

// Needs a selection with a valid index and does not test it or the layer lock; handleTap does both
// before calling. A refused tap returns before pushUndo, so it leaves no undo entry, while a
// successful edit reaches the shared autosave and redraw at the end.
void SketchEditor::editPointsAt(Vec2 point) {
    const double px = 1 / zoomOrOne();
    const EditorSelection held = *selection;
    if (pointMode == "add" && held.kind == "line") {
        SketchLine& line = document.lines[held.index];
        if (line.points.size() < 2) return;
        const ClosestPoint c =
            closestPointOnSegment(point, line.points[0].pos(), line.points[1].pos());
        if (c.distance > 16 * px || c.t < 0.01 || c.t > 0.99) {
            notify("লাইনের মাঝের অংশে ট্যাপ করুন");
            return;
        }
        pushUndo();
        // The old end is copied before points[1] is overwritten, since it becomes the end of the
        // second half with its id unchanged.
        const SketchVertex end = line.points[1];
        const std::string owner = line.id;
        // The old end vertex moves to a line with a new id, so a dimension reference made of the
        // old owner and this vertex would no longer match anything.
        detachDimensionPoints([&](const SketchVertexRef& ref) {
            return ref.type == "line" && ref.owner == owner && ref.vertex == end.id;
        });
        // Both halves meet at one node, so dragging the cut moves both ends.
        const std::string node = newSketchObjectId();
        line.points[1] = SketchVertex::make(c.point.x, c.point.y, {}, node);
        // The written length belonged to the whole line. It is cleared before the copy below, so
        // neither half carries it.
        line.text.clear();
        SketchLine rest = line;
        rest.id = newSketchObjectId();
        rest.points = {SketchVertex::make(c.point.x, c.point.y, {}, node), end};
        // The second half goes directly after the first, so the held index still names the first
        // half and later lines move up by one. The insertion can reallocate the list, so the
        // reference named line must not be used after it.
        document.lines.insert(document.lines.begin() + held.index + 1, std::move(rest));
        notify("পয়েন্ট যুক্ত হয়েছে। বিভক্ত বাহুর মাপ নতুন করে দিন।");
    } else if (pointMode == "add" && held.kind == "plot") {
        const auto side = nearestSide(point, true);
        if (!side || side->t < 0.01 || side->t > 0.99) {
            notify("বাহুর মাঝের অংশে ট্যাপ করুন");
            return;
        }
        pushUndo();
        insertPlotCorner(document.plots[held.index], side->side, side->t);
        notify("পয়েন্ট যুক্ত হয়েছে। বিভক্ত বাহুর মাপ নতুন করে দিন।");
    } else if (pointMode == "delete") {
        const auto vertex = nearestVertex(point, std::make_pair(held.kind, held.index));
        if (!vertex) {
            notify("পয়েন্টে ট্যাপ করুন");
            return;
        }
        if (held.kind == "line") {
            notify("সম্পূর্ণ লাইন মুছতে Layers ব্যবহার করুন");
            return;
        }
        // The corner is removed from a copy, so a refusal leaves both the document and the undo
        // history as they were. The copy replaces the plot after pushUndo has recorded the old
        // shape.
        SketchPlot copy = document.plots[held.index];
        if (!removePlotCorner(copy, vertex->point)) {
            notify("অন্তত তিনটি পয়েন্ট ও সঠিক আকৃতি থাকতে হবে");
            return;
        }
        pushUndo();
        const std::string owner = copy.id;
        const std::string removed = vertex->vertex.id;
        // Dimension points tied to the corner are released while the document's plot still has it,
        // before the copy is moved in.
        detachDimensionPoints([&](const SketchVertexRef& ref) {
            return ref.type == "plot" && ref.owner == owner && ref.vertex == removed;
        });
        document.plots[held.index] = std::move(copy);
        notify("পয়েন্ট মুছে দুই বাহু সরলভাবে যুক্ত হয়েছে");
    } else {
        return;
    }
    scheduleAutosave();
    refresh();
}

// The size is chosen in screen pixels and stored in document units: a "north" mark placed at zoom
// 2 gets 46 / 2 = 23 units. The new mark is selected and the tool returns to "select", so the next
// tap does not place another one.
void SketchEditor::placeMark(Vec2 point) {
    pushUndo();
    const double size = (markKind == "north" ? 46.0 : 30.0) / zoomOrOne();
    document.marks.push_back(SketchMark::make(markKind, size, point.x, point.y));
    selection = EditorSelection{"mark", static_cast<int>(document.marks.size()) - 1, -1};
    document.tool = "select";
    scheduleAutosave();
    refresh();
    notify(sketchMarkName(markKind).value_or(markKind) + " বসানো হয়েছে — ধরে সরাতে পারবেন");
}

// The ends are compared after resolving, so two different references to the same place also count
// as equal. On refusal the pending start stays, and the user can simply give another end.
void SketchEditor::completeSegment(SketchPoint first, SketchPoint second) {
    const Vec2 a = document.resolvePoint(first);
    const Vec2 b = document.resolvePoint(second);
    if (sketchPointDistance(a, b) < 1e-6) {
        notify("আলাদা শেষ পয়েন্ট দিন");
        return;
    }
    if (document.tool == "line") {
        pushUndo();
        // An end that was snapped to a node takes over that node's id, which ties the new line to
        // it; a free end passes an empty id.
        auto end = [](Vec2 p, const SketchPoint& from) {
            return SketchVertex::make(p.x, p.y, {}, from.nodeId.value_or(std::string()));
        };
        document.lines.push_back(SketchLine::make(
            "লাইন " + sketchBengaliDigits(std::to_string(document.lines.size() + 1)),
            {end(a, first), end(b, second)}));
        document.pending.reset();
        scheduleAutosave();
        refresh();
        return;
    }
    // Splits, diagonals, dimensions and leaders go on with both ends as they were placed, so a
    // dragged segment and a typed end work like two taps.
    if (document.tool == "split") {
        completeSplit(first, second);
    } else if (document.tool == "diagonal") {
        completeDiagonal(first, second);
    } else if (document.tool == "dimension" || document.tool == "leader") {
        completeStyledSegment(first, second);
    }
}

// Each tool's branch returns, so what reaches the bottom is treated as a plain selecting tap. The
// tool name is copied because placeMark changes document.tool during the call.
void SketchEditor::handleTap(Vec2 point) {
    if (curveEdit) return;
    const std::string tool = document.tool;
    if (tool == "plot") {
        // The closing test uses the raw tap and comes before snapping and the repeat test, which
        // would otherwise refuse a tap on the first corner. It needs three corners, so a plot
        // cannot be closed with two.
        if (document.draft.size() >= 3 &&
            sketchPointDistance(point, {document.draft.front().x, document.draft.front().y}) <
                18 / zoomOrOne()) {
            finishPlot();
            return;
        }
        const SketchPoint p = snapPoint(point);
        // The snapped point is compared with every corner of the draft, because snapping can
        // return exactly the same place for two separate taps.
        for (const auto& corner : document.draft) {
            if (sketchPointDistance({corner.x, corner.y}, {p.x, p.y}) < 1e-6) {
                notify("অন্য জায়গায় পয়েন্ট দিন");
                return;
            }
        }
        pushUndo();
        SketchPoint corner;
        corner.x = p.x;
        corner.y = p.y;
        corner.nodeId = p.nodeId;
        corner.snapKind = p.snapKind;
        document.draft.push_back(corner);
        scheduleAutosave();
        refresh();
        return;
    }
    if (tool == "line" || tool == "leader" || tool == "dimension" || tool == "diagonal" ||
        tool == "split") {
        const auto p = snapSegmentEnd(point);
        if (!p) {
            notify(tool == "split" ? "Plot boundary-এর উপর tap করুন" : "প্লটের পয়েন্টে ট্যাপ করুন");
            return;
        }
        // The first tap just stores the start, with its own undo entry; the second goes to
        // completeSegment with both ends.
        if (!document.pending) {
            pushUndo();
            document.pending = *p;
            scheduleAutosave();
            refresh();
            return;
        }
        completeSegment(*document.pending, *p);
        return;
    }
    if (tool == "mark") {
        placeMark(point);
        return;
    }
    if (tool == "points") {
        const bool holdsObject =
            selection && (selection->kind == "plot" || selection->kind == "line");
        // Without a held plot or line the tap merely selects one, and editing starts with the next
        // tap.
        if (!holdsObject) {
            const auto hit = hitTest(point);
            if (hit && (hit->kind == "plot" || hit->kind == "line")) {
                selection = hit;
                refresh();
                notify("নির্বাচিত হয়েছে। এবার পয়েন্টে বা বাহুতে ট্যাপ করুন।");
            } else {
                notify("আগে প্লট বা লাইন নির্বাচন করুন");
            }
            return;
        }
        if (objectLocked(selection->kind, selection->index)) {
            notify("Layer locked—Layers থেকে unlock করুন");
            return;
        }
        // In this mode a tap changes no points. Outside the plots it clears the selection, inside
        // another plot it selects that one, and inside the held plot it does nothing. A held line
        // also gives way to a tapped plot.
        if (pointMode == "move") {
            const auto h = plotAt(point);
            if (!h) {
                selection.reset();
                refresh();
                notify("নির্বাচন বাতিল হয়েছে");
            } else if (!(selection->kind == "plot" && selection->index == h->index)) {
                selection = h;
                refresh();
                notify("অন্য plot নির্বাচিত হয়েছে");
            }
            return;
        }
        editPointsAt(point);
        return;
    }
    if (tool == "underlay") return;
    static const std::set<std::string> elsewhere = {"edge",  "text",    "side",   "curve",
                                                    "hatch", "angular", "radius", "arc"};
    if (elsewhere.count(tool)) {
        // These tools read the point from the cursor: it is set to the tap, which may lie a
        // few pixels from where the press began, or come from the coordinate sheet.
        cursorPoint = point;
        // The command name carries the tool, as in "tap:hatch", which handleToolsCommand answers
        // by reading cursorPoint; the cursor must therefore be set first.
        if (host_.command) host_.command("tap:" + tool);
        return;
    }
    auto hit = hitTest(point);
    // For a side label the index is that of its plot, so the tap selects the plot. An empty hit
    // clears the selection.
    if (hit && hit->kind == "side") hit = EditorSelection{"plot", hit->index, -1};
    selection = hit;
    refresh();
}

}  // namespace quillmark::sketch
