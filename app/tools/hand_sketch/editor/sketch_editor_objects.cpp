// Tools, shared nodes, the overlay and hint of the canvas, and the objects and layers list.
#include <algorithm>

#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

namespace {

// Swaps two entries rather than shifting those between them. Both places are checked first: index
// 2 with step 1 in a list of 3 aims at 3, so the list stays as it is and the result is false.
template <class T>
bool moveInList(std::vector<T>& list, int index, int step) {
    const int target = index + step;
    if (index < 0 || target < 0 || index >= static_cast<int>(list.size()) ||
        target >= static_cast<int>(list.size()))
        return false;
    std::swap(list[index], list[target]);
    return true;
}

// Hands over both flags by reference, so that apply can write them in place. A new kind of object
// needs a line here, in flagsOf and in objectCount.
template <class F>
void forEachObject(SketchDocument& document, F apply) {
    for (auto& o : document.plots) apply(o.visible, o.locked);
    for (auto& o : document.lines) apply(o.visible, o.locked);
    for (auto& o : document.dims) apply(o.visible, o.locked);
    for (auto& o : document.texts) apply(o.visible, o.locked);
    for (auto& o : document.marks) apply(o.visible, o.locked);
}

// The visible and locked flags of one object; nulls when kind or index is wrong.
std::pair<bool*, bool*> flagsOf(SketchDocument& document, const std::string& kind, int index) {
    // The pointers lead into the list's own element and hold only while the list isn't resized or
    // replaced. The toggles below keep them across pushUndo(), which therefore has to leave the
    // lists in place.
    auto pick = [&](auto& list) -> std::pair<bool*, bool*> {
        if (index < 0 || index >= static_cast<int>(list.size())) return {nullptr, nullptr};
        return {&list[index].visible, &list[index].locked};
    };
    if (kind == "plot") return pick(document.plots);
    if (kind == "line") return pick(document.lines);
    if (kind == "dim") return pick(document.dims);
    if (kind == "text") return pick(document.texts);
    if (kind == "mark") return pick(document.marks);
    return {nullptr, nullptr};
}

// Keyed by the tool's name. The tool "points" has no row, because hintText picks its text by
// pointMode.
const std::map<std::string, std::string>& hintTable() {
    static const std::map<std::string, std::string> table = {
        {"select", "নির্বাচন করুন • ফাঁকা জায়গায় ট্যাপ করলে নির্বাচন বাতিল • দীর্ঘক্ষণ চাপলে Edit/Delete"},
        {"pan", "ধরে সরান • দুই আঙুলে জুম করুন"},
        {"plot", "পয়েন্ট দিন • প্রথম পয়েন্টে ট্যাপ বা প্লট শেষ করুন"},
        {"split", "যে plot ভাগ করবেন সেটি বাছুন • boundary-এর দুই জায়গায় ট্যাপ করুন"},
        {"edge", "বাহুতে ট্যাপ করে Hide/Delete করুন • লাল dashed বাহুতে ট্যাপ করে ফিরিয়ে আনুন"},
        {"curve", "বাহুতে ট্যাপ • বেগুনি হ্যান্ডেল ধরে কার্ভ নিয়ন্ত্রণ করুন"},
        {"hatch", "প্লটের ভেতরে ট্যাপ করে হ্যাচ দিন"},
        {"side", "বাহু বা মাপের লেখায় ট্যাপ করুন"},
        {"dimension", "শুরু ও শেষ পয়েন্টে ট্যাপ অথবা ড্র্যাগ করুন • line preview দেখে মান দিন"},
        {"angular", "যে কোণের মাপ দেবেন সেই মধ্যবর্তী point-এ ট্যাপ করুন"},
        {"radius", "বাঁকা বাহুতে ট্যাপ করে Radius annotation দিন"},
        {"arc", "বাঁকা বাহুতে ট্যাপ করে Arc length annotation দিন"},
        {"diagonal", "একই প্লটের দুটি বিপরীত পয়েন্টে ট্যাপ করুন"},
        {"line", "দুই জায়গায় ট্যাপ বা ড্র্যাগ করে লাইন আঁকুন"},
        {"leader", "প্রথমে নির্দেশনার target, পরে লেখার অবস্থান দিন"},
        // Rows of our own for the tools the table leaves open.
        {"text", "লেখা বসাতে ক্যানভাসে ট্যাপ করুন"},
        {"mark", "চিহ্ন বসাতে ক্যানভাসে ট্যাপ করুন"},
        {"underlay", "ছবি ধরে সরান • দুই আঙুলে ছবির মাপ বদলান"},
    };
    return table;
}

}  // namespace

// Ends the old tool's unfinished work before the new name is stored: curve edit, drag, check
// results and pending point. The point menu opens last, when the new tool is already in place.
void SketchEditor::setTool(const std::string& tool) {
    if (curveEdit) cancelCurveEdit();
    drag.reset();
    cursorPoint.reset();
    checkIssues.clear();
    // The pending point belongs to the document, so dropping it gets an undo entry, pushed while
    // the point is still there. Without one, changing the tool adds nothing to the undo list.
    if (document.pending) {
        pushUndo();
        document.pending.reset();
    }
    if (tool == "plot") selection.reset();
    // A running comparison outlives the change only when the new tool is "compare" itself.
    if (tool != "compare") clearCompare();
    document.tool = tool;
    scheduleAutosave();
    refresh();
    if (tool == "points" && host_.command) host_.command("openPointMenu");
}

// Hidden and locked objects are included; callers check locks first with nodeHasLockedOwner. The
// entries hold pointers into the document's vertex lists, so they must be used before a vertex is
// added or removed.
std::vector<SketchNodePoint> SketchEditor::pointsOfNode(const std::string& nodeId) {
    std::vector<SketchNodePoint> found;
    for (int i = 0; i < static_cast<int>(document.plots.size()); ++i) {
        auto& points = document.plots[i].points;
        for (int j = 0; j < static_cast<int>(points.size()); ++j)
            if (points[j].nodeId == nodeId) found.push_back({i, j, &points[j], "plot"});
    }
    for (int i = 0; i < static_cast<int>(document.lines.size()); ++i) {
        auto& points = document.lines[i].points;
        for (int j = 0; j < static_cast<int>(points.size()); ++j)
            if (points[j].nodeId == nodeId) found.push_back({i, j, &points[j], "line"});
    }
    return found;
}

bool SketchEditor::nodeHasLockedOwner(const std::string& nodeId) const {
    auto holds = [&](const std::vector<SketchVertex>& points) {
        return std::any_of(points.begin(), points.end(),
                           [&](const SketchVertex& v) { return v.nodeId == nodeId; });
    };
    for (const auto& plot : document.plots)
        if (plot.locked && holds(plot.points)) return true;
    for (const auto& line : document.lines)
        if (line.locked && holds(line.points)) return true;
    return false;
}

// The selected plot wins, even if hidden. Otherwise the answer is the one visible plot: with plot
// 0 hidden and plot 1 visible it is 1, and with two visible plots there is no answer rather than a
// guess.
std::optional<int> SketchEditor::targetPlot() const {
    const int count = static_cast<int>(document.plots.size());
    if (selection && selection->kind == "plot" && selection->index >= 0 && selection->index < count)
        return selection->index;
    std::optional<int> only;
    for (int i = 0; i < count; ++i) {
        if (!document.plots[i].visible) continue;
        if (only) return std::nullopt;
        only = i;
    }
    return only;
}

int SketchEditor::objectCount(const std::string& kind) const {
    if (kind == "plot") return static_cast<int>(document.plots.size());
    if (kind == "line") return static_cast<int>(document.lines.size());
    if (kind == "dim") return static_cast<int>(document.dims.size());
    if (kind == "text") return static_cast<int>(document.texts.size());
    if (kind == "mark") return static_cast<int>(document.marks.size());
    // A kind without a list, such as "side", counts as 0, so the range checks built on this refuse
    // it.
    return 0;
}

// Works out afresh what the canvas draws over the sketch, from selection, drag, pending point,
// curve edit and comparison. It changes no state, so it can be called at each repaint.
SketchOverlayState SketchEditor::makeOverlay() const {
    SketchOverlayState overlay;
    if (selection) {
        // For a side, index names the plot and part the edge within it, so it fills a field of its
        // own.
        if (selection->kind == "side")
            overlay.selectedEdge = SketchEdgeSelection{selection->index, selection->part};
        else
            overlay.selection = SketchSelection{selection->kind, selection->index};
    }
    overlay.tool = document.tool;
    // The preview exists only while the pointer is down. It snaps the cursor, so it shows the
    // snapped place rather than the raw position.
    if (document.tool == "plot" && drag && drag->kind == "plot-place" && cursorPoint) {
        const SketchPoint p = snapPoint(*cursorPoint);
        overlay.placePreview = Vec2{p.x, p.y};
    }
    // Serves both ways of drawing a segment: by two taps the start is the pending point, by
    // dragging it is the start kept in the drag.
    std::optional<SketchPoint> start = document.pending;
    if (!start && drag && drag->kind == "segment") start = drag->segmentStart;
    if (start) {
        overlay.segmentStart = document.resolvePoint(*start);
        if (cursorPoint) {
            const SketchPoint p = snapPoint(*cursorPoint, overlay.segmentStart);
            overlay.segmentEnd = Vec2{p.x, p.y};
        }
    }
    // Comes after the selection, so that the side being curved replaces a selected side.
    if (curveEdit) overlay.selectedEdge = SketchEdgeSelection{curveEdit->plot, curveEdit->edge};
    overlay.issues = checkIssues;
    overlay.comparePlot = compareIndex;
    overlay.comparePoints =
        compareShape ? std::optional<std::vector<Vec2>>(compareShape->overlay) : std::nullopt;
    overlay.compareBlend = compareOpacity;
    return overlay;
}

std::string SketchEditor::hintText() const {
    if (document.tool == "points") {
        static const std::map<std::string, std::string> modes = {
            {"move", "নির্বাচিত প্লটের পয়েন্ট ধরে সরান • ফাঁকা জায়গায় ট্যাপ করলে Deselect"},
            {"add", "বাহুতে ট্যাপ করে নতুন পয়েন্ট দিন"},
            {"delete", "মুছতে পয়েন্টে ট্যাপ করুন"}};
        const auto it = modes.find(pointMode);
        // An unknown mode shows its own name, while an unknown tool below gives an empty hint.
        return "পয়েন্ট: " + (it == modes.end() ? pointMode : it->second);
    }
    const auto it = hintTable().find(document.tool);
    return it == hintTable().end() ? std::string() : it->second;
}

// The pending point and the tool are stored in the document, hence the autosave although no object
// changes.
void SketchEditor::closeSelection() {
    selection.reset();
    document.pending.reset();
    document.tool = "select";
    scheduleAutosave();
    refresh();
}

// One undo entry covers all the objects, so a single undo hides again those that were hidden.
void SketchEditor::showAllObjects() {
    pushUndo();
    forEachObject(document, [](bool& visible, bool&) { visible = true; });
    scheduleAutosave();
    refresh();
}

void SketchEditor::unlockAllObjects() {
    pushUndo();
    forEachObject(document, [](bool&, bool& locked) { locked = false; });
    scheduleAutosave();
    refresh();
}

void SketchEditor::toggleObjectVisible(const std::string& kind, int index) {
    auto [visible, locked] = flagsOf(document, kind, index);
    (void)locked;
    // Leaves before pushUndo, so a wrong kind or index adds no undo entry that changes nothing.
    if (!visible) return;
    pushUndo();
    *visible = !*visible;
    // A hidden object must not stay selected. Showing one, or hiding another, leaves the selection
    // alone.
    if (!*visible && selection && selection->kind == kind && selection->index == index)
        selection.reset();
    scheduleAutosave();
    refresh();
}

void SketchEditor::toggleObjectLocked(const std::string& kind, int index) {
    auto [visible, locked] = flagsOf(document, kind, index);
    (void)visible;
    if (!locked) return;
    pushUndo();
    *locked = !*locked;
    scheduleAutosave();
    refresh();
}

void SketchEditor::moveObject(const std::string& kind, int index, int step) {
    // moveInList checks the same range, but testing it here first keeps a move past either end
    // from pushing an undo entry.
    const int target = index + step;
    if (index < 0 || target < 0 || target >= objectCount(kind) || index >= objectCount(kind))
        return;
    pushUndo();
    if (kind == "plot") moveInList(document.plots, index, step);
    if (kind == "line") moveInList(document.lines, index, step);
    if (kind == "dim") moveInList(document.dims, index, step);
    if (kind == "text") moveInList(document.texts, index, step);
    if (kind == "mark") moveInList(document.marks, index, step);
    // The selection is held by index, which after the swap would name the other object.
    selection.reset();
    scheduleAutosave();
    refresh();
}

bool SketchEditor::objectVisible(const std::string& kind, int index) const {
    // flagsOf takes a non-const document because the toggles write through it; the cast is sound
    // here since the flag is only read. A wrong kind or index counts as not visible.
    auto flags = flagsOf(const_cast<SketchDocument&>(document), kind, index);
    return flags.first && *flags.first;
}

bool SketchEditor::objectLocked(const std::string& kind, int index) const {
    // A wrong kind or index counts as not locked, so a caller that needs to tell the two apart
    // checks the range itself, as onPointerDown does.
    auto flags = flagsOf(const_cast<SketchDocument&>(document), kind, index);
    return flags.second && *flags.second;
}

std::string SketchEditor::objectLabel(const std::string& kind, int index) const {
    if (index < 0 || index >= objectCount(kind)) return {};
    if (kind == "plot") return document.plots[index].name;
    if (kind == "line") return document.lines[index].name;
    if (kind == "dim") {
        const auto& dim = document.dims[index];
        if (!dim.name.empty()) return dim.name;
        // The number is the place in the list counted from 1, so an unnamed dimension at index 2
        // is called 3 and its label changes when the list is reordered.
        return std::string(dim.kind == "diagonal" ? "কর্ণ" : "Dimension") + " " +
               sketchBengaliDigits(std::to_string(index + 1));
    }
    if (kind == "text") {
        const auto& text = document.texts[index];
        return text.name.empty() ? text.text : text.name;
    }
    const auto& mark = document.marks[index];
    // The mark's own label comes first, then the name known for its kind, and last the kind as
    // stored.
    if (!mark.label.empty()) return mark.label;
    return sketchMarkName(mark.kind).value_or(mark.kind);
}

}  // namespace quillmark::sketch
