// Snapping of the points the editor places: onto corners and line ends, onto plot sides (curves
// followed), by angle step from the previous point and onto the grid; the end point rules of the
// two-point tools; and closing the draft corners into a plot.
#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "shell/common/bengali_text.h"
#include "tools/hand_sketch/document/sketch_solver.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

namespace {

// The integer nearest to a value, halves away from zero.
double roundHalfAway(double value) {
    // Plain floor(x + 0.5) would take -2.5 to -2. Rounding the negated value gives -3, so points
    // on either side of zero snap symmetrically.
    return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
}

SketchPoint pointAt(Vec2 p) {
    SketchPoint point;
    point.x = p.x;
    point.y = p.y;
    return point;
}

}  // namespace

// A straight side is left to closestPointOnSegment. A curved one is a quadratic curve from a to b
// with control point c, measured as 64 chords, so the distance is to that polyline. The returned t
// always counts along the whole side from a, and callers turn it back into a point with
// pointOnSketchEdge.
ClosestPoint sketchSideDistance(Vec2 point, Vec2 a, Vec2 b, std::optional<Vec2> curve) {
    if (!curve) return closestPointOnSegment(point, a, b);
    const Vec2 c = sketchCurveControl(a, b, *curve);
    auto at = [&](double s) { return lerpPoint(lerpPoint(a, c, s), lerpPoint(c, b, s), s); };
    ClosestPoint best;
    bool found = false;
    Vec2 previous = a;
    for (int m = 1; m <= 64; ++m) {
        const Vec2 next = at(m / 64.0);
        const ClosestPoint chord = closestPointOnSegment(point, previous, next);
        // The strict comparison keeps the earlier chord when two are equally near.
        if (!found || chord.distance < best.distance) {
            best = chord;
            // The chord's own t covers only its 1/64 of the side. On chord 33 with chord.t 0.5
            // this gives 32.5 / 64, about 0.508.
            best.t = (m - 1 + chord.t) / 64.0;
            found = true;
        }
        previous = next;
    }
    return best;
}

// The direction is turned first and the grid applied to that result, so with both aids on the grid
// decides the final position, while the returned kind still names the angle aid. With no aid on,
// the point comes back unchanged and without a kind.
std::pair<Vec2, std::optional<std::string>> angleAndGridSnap(Vec2 point, std::optional<Vec2> anchor,
                                                             const DrawingAids& aids) {
    std::optional<std::string> kind;
    Vec2 p = point;
    if (anchor && (aids.ortho || aids.angle)) {
        const double d = sketchPointDistance(point, *anchor);
        // A point lying on the anchor has no direction to turn, so it keeps its place and leaves
        // the kind open for the grid.
        if (d > 0) {
            // Ortho wins when both aids are on. The lower bound of one degree keeps the division
            // by step away from zero.
            const double step = (aids.ortho ? 90.0 : std::max(aids.angleStep, 1)) * M_PI / 180.0;
            const double theta = std::atan2(point.y - anchor->y, point.x - anchor->x);
            const double k = roundHalfAway(theta / step);
            // The distance to the anchor is kept and only the angle changes. With a 45 degree step
            // and the anchor at (0, 0), point (100, 90) lies at about 42 degrees and 134.5 away,
            // so k is 1 and the result is about (95.1, 95.1).
            p = {anchor->x + d * std::cos(k * step), anchor->y + d * std::sin(k * step)};
            kind = aids.ortho ? "ortho" : "angle";
        }
    }
    if (aids.grid) {
        // The minimum of 2 also prevents a division by zero. With a grid of 25, x = 63 gives 2.52,
        // rounds to 3 and lands on 75.
        const double g = std::max(aids.gridSize, 2.0);
        p = {roundHalfAway(p.x / g) * g, roundHalfAway(p.y / g) * g};
        if (!kind) kind = "grid";
    }
    return {p, kind};
}

// Owner and point are positions in the document's own lists, so hidden plots and lines leave gaps
// in the numbering instead of shifting it.
std::vector<SketchGrabbedVertex> SketchEditor::allVertices() const {
    std::vector<SketchGrabbedVertex> all;
    for (int i = 0; i < static_cast<int>(document.plots.size()); ++i) {
        if (!document.plots[i].visible) continue;
        const auto& pts = document.plots[i].points;
        for (int j = 0; j < static_cast<int>(pts.size()); ++j)
            all.push_back({"plot", i, j, pts[j]});
    }
    for (int i = 0; i < static_cast<int>(document.lines.size()); ++i) {
        if (!document.lines[i].visible) continue;
        const auto& pts = document.lines[i].points;
        for (int j = 0; j < static_cast<int>(pts.size()); ++j)
            all.push_back({"line", i, j, pts[j]});
    }
    return all;
}

// The reach is divided by the zoom so that it stays 18 on screen: at zoom 2 it is 9 drawing units.
// `only` restricts the search to one owner by kind and list position, and a position of -1 matches
// nothing. `skip` leaves out a single vertex, found by its owner and position and not by its id.
std::optional<SketchGrabbedVertex> SketchEditor::nearestVertex(
    Vec2 point, std::optional<std::pair<std::string, int>> only,
    const SketchGrabbedVertex* skip) const {
    // Runs at every pointer move of a drag: one pass over the visible corners and line ends in
    // the order of allVertices, copying only the winner.
    const double reach = 18 / zoomOrOne();
    const char* bestKind = nullptr;
    int bestOwner = -1, bestPoint = -1;
    double bestDistance = 0;
    const auto visit = [&](const char* kind, const auto& owners) {
        if (only && only->first != kind) return;
        for (int i = 0; i < static_cast<int>(owners.size()); ++i) {
            if (!owners[i].visible || (only && only->second != i)) continue;
            const bool skipped = skip && skip->ownerKind == kind && skip->owner == i;
            const auto& pts = owners[i].points;
            for (int j = 0; j < static_cast<int>(pts.size()); ++j) {
                if (skipped && skip->point == j) continue;
                const double d = sketchPointDistance(point, pts[j].pos());
                // A vertex exactly at the reach still counts. On equal distance the first one
                // visited stays, so a plot corner beats a line end at the same spot.
                if (d <= reach && (!bestKind || d < bestDistance)) {
                    bestKind = kind;
                    bestOwner = i;
                    bestPoint = j;
                    bestDistance = d;
                }
            }
        }
    };
    visit("plot", document.plots);
    visit("line", document.lines);
    if (!bestKind) return std::nullopt;
    const SketchVertex& vertex = std::string_view(bestKind) == "plot"
                                     ? document.plots[bestOwner].points[bestPoint]
                                     : document.lines[bestOwner].points[bestPoint];
    return SketchGrabbedVertex{bestKind, bestOwner, bestPoint, vertex};
}

// Looks only at the sides of visible plots, never at lines. `selectedOnly` gives no hit unless a
// plot is selected, and `includeHidden` lets sides listed in hiddenEdges take part, as the split
// tool needs. The reach is 16 on screen at any zoom.
std::optional<SketchSideHit> SketchEditor::nearestSide(Vec2 point, bool selectedOnly,
                                                       bool includeHidden) const {
    const double reach = 16 / zoomOrOne();
    std::optional<SketchSideHit> best;
    for (int i = 0; i < static_cast<int>(document.plots.size()); ++i) {
        const auto& plot = document.plots[i];
        if (!plot.visible) continue;
        if (selectedOnly && !(selection && selection->kind == "plot" && selection->index == i))
            continue;
        const int n = static_cast<int>(plot.points.size());
        for (int side = 0; side < n; ++side) {
            if (!includeHidden && plot.hiddenEdges.count(side)) continue;
            const Vec2 a = plot.points[side].pos();
            // Side i runs from corner i to the next one, and the modulo closes the outline: with
            // four corners, side 3 joins corner 3 to corner 0.
            const Vec2 b = plot.points[(side + 1) % n].pos();
            const ClosestPoint r = sketchSideDistance(point, a, b, sketchEdgeCurve(plot, side));
            if (r.distance < reach && (!best || r.distance < best->distance))
                best = SketchSideHit{a, b, r.distance, side, i, r.t};
        }
    }
    return best;
}

// The point that angle snapping measures from: the last draft corner while a plot is drawn,
// otherwise the pending first point of a two-point tool. Without either, angleAndGridSnap can
// apply the grid alone.
std::optional<Vec2> SketchEditor::drawAnchor() const {
    if (document.tool == "plot" && !document.draft.empty())
        return Vec2{document.draft.back().x, document.draft.back().y};
    if (document.pending) return document.resolvePoint(*document.pending);
    return std::nullopt;
}

// The aids are tried from the most specific to the least: vertex, side, then angle and grid, and
// the first hit ends the search. The caller's anchor takes precedence over drawAnchor.
SketchPoint SketchEditor::snapPoint(Vec2 point, std::optional<Vec2> anchor,
                                    const SketchGrabbedVertex* skip) const {
    const auto& aids = document.aids;
    if (aids.point) {
        if (const auto v = nearestVertex(point, std::nullopt, skip)) {
            SketchPoint snapped = pointAt(v->vertex.pos());
            // The reference stores ids and not list positions, because positions shift when an
            // earlier plot or line is removed.
            SketchVertexRef ref;
            ref.type = v->ownerKind;
            ref.owner =
                v->ownerKind == "plot" ? document.plots[v->owner].id : document.lines[v->owner].id;
            ref.vertex = v->vertex.id;
            snapped.ref = ref;
            snapped.nodeId = v->vertex.nodeId;
            snapped.snapKind = "point";
            return snapped;
        }
    }
    // Giving `skip` also turns side snapping off. The sides meeting at a skipped plot corner start
    // at that corner and would otherwise draw the point back to themselves.
    if (aids.edge && !skip) {
        if (const auto s = nearestSide(point)) {
            const auto& plot = document.plots[s->plot];
            SketchPoint snapped =
                pointAt(pointOnSketchEdge(s->a, s->b, sketchEdgeCurve(plot, s->side), s->t));
            snapped.snapKind = "edge";
            return snapped;
        }
    }
    const auto [p, kind] = angleAndGridSnap(point, anchor ? anchor : drawAnchor(), aids);
    SketchPoint snapped = pointAt(p);
    snapped.snapKind = kind;
    return snapped;
}

// Split and diagonal answer nothing when the tap misses a usable side or corner; other tools get
// whatever snapPoint returns. The split branch also changes the selection, so this is not a pure
// query.
std::optional<SketchPoint> SketchEditor::snapSegmentEnd(Vec2 point) {
    const std::string& tool = document.tool;
    auto plotIndexOf = [&](const std::string& id) {
        for (int i = 0; i < static_cast<int>(document.plots.size()); ++i)
            if (document.plots[i].id == id) return i;
        return -1;
    };
    if (tool == "split") {
        // Both cuts of a split must lie on one plot. The plot of the first cut decides, then the
        // selected plot, and -1 leaves the choice open.
        int target = -1;
        if (document.pending && document.pending->split)
            target = plotIndexOf(document.pending->split->owner);
        else if (selection && selection->kind == "plot")
            target = selection->index;
        std::optional<SketchSideHit> s;
        if (target < 0) {
            s = nearestSide(point, false, true);
            // Inside a plot but away from its sides: the plot is found as a plain tap finds it,
            // so a tap inside the selected plot keeps it selected.
            if (!s) {
                if (const auto inside = plotAt(point)) {
                    selection = *inside;
                    s = nearestSide(point, true, true);
                }
            }
        } else {
            s = nearestSide(point, true, true);
            // nearestSide filters by the selection, while the target may come from the pending
            // cut. If the two differ, the hit is on the wrong plot and is dropped.
            if (s && s->plot != target) s.reset();
        }
        if (!s) return std::nullopt;
        selection = EditorSelection{"plot", s->plot, -1};
        const auto& plot = document.plots[s->plot];
        SketchPoint end =
            pointAt(pointOnSketchEdge(s->a, s->b, sketchEdgeCurve(plot, s->side), s->t));
        // The next tap reads the owner id from here to hold the second cut to the same plot. Side
        // and t record where on the outline the cut lies, which x and y alone would not tell.
        end.split = SketchEdgeSplit{plot.id, s->side, s->t};
        return end;
    }
    if (tool == "diagonal") {
        std::optional<std::pair<std::string, int>> only;
        // The second end has to be a corner of the plot that holds the first. If that plot no
        // longer exists the position is -1, which matches no vertex, so the tap is refused.
        if (document.pending && document.pending->ref)
            only = std::make_pair(std::string("plot"), plotIndexOf(document.pending->ref->owner));
        else if (selection && selection->kind == "plot")
            only = std::make_pair(std::string("plot"), selection->index);
        const auto v = nearestVertex(point, only);
        // Without a restriction the nearest vertex may be the end of a line, which cannot carry a
        // diagonal.
        if (!v || v->ownerKind != "plot") return std::nullopt;
        SketchPoint end = pointAt(v->vertex.pos());
        SketchVertexRef ref;
        ref.type = "plot";
        ref.owner = document.plots[v->owner].id;
        ref.vertex = v->vertex.id;
        end.ref = ref;
        return end;
    }
    return snapPoint(point);
}

// Both checks return before anything is changed, so a refused outline keeps its draft corners and
// adds no undo step.
void SketchEditor::finishPlot() {
    if (document.draft.size() < 3) {
        notify("কমপক্ষে ৩টি পয়েন্ট দিন");
        return;
    }
    std::vector<Vec2> outline;
    for (const auto& p : document.draft) outline.push_back({p.x, p.y});
    if (!isSimpleSketchPolygon(outline)) {
        notify("বাহু একে অন্যকে কাটছে বা আকৃতির প্রস্থ নেই। Undo করে ঠিক করুন।");
        return;
    }
    // The snapshot has to be taken before the plot is added, or undo would bring back the finished
    // plot.
    pushUndo();
    std::vector<SketchVertex> corners;
    // A corner that was snapped to an existing vertex passes on that vertex's node id; a free
    // corner gets an empty one.
    for (const auto& p : document.draft)
        corners.push_back(SketchVertex::make(p.x, p.y, {}, p.nodeId.value_or(std::string())));
    document.plots.push_back(
        SketchPlot::make("প্লট " + sketchBengaliDigits(std::to_string(document.plots.size() + 1)),
                         std::move(corners)));
    document.draft.clear();
    document.pending.reset();
    selection.reset();
    document.tool = "select";
    scheduleAutosave();
    refresh();
    notify("প্লট সম্পন্ন। নতুন প্লট বা প্রয়োজনীয় এডিট টুল বেছে নিন।");
}

}  // namespace quillmark::sketch

namespace quillmark::sketch {

// The grid size is taken from the text and replaces the one in `aids`. Text that cannot be read
// gives 25, and numbers are held to 2..500, so 1 becomes 2 and 900 becomes 500.
void SketchEditor::applyDrawingAids(DrawingAids aids, const std::string& unit,
                                    const std::string& gridText) {
    pushUndo();
    aids.gridSize = std::clamp(parseBengaliDecimal(gridText).value_or(25.0), 2.0, 500.0);
    document.aids = aids;
    document.unit = unit;
    scheduleAutosave();
    refresh();
    notify("Drawing Aid আপডেট হয়েছে");
}

// Without an anchor the two texts are x and y, and both are required. With one they are a distance
// and an angle in degrees, where an unreadable angle counts as 0. From (10, 20), "50" and "90"
// give (10, 70), which is downwards on screen because y grows that way. A returned string is the
// message to show.
std::variant<Vec2, std::string> SketchEditor::precisionPoint(std::optional<Vec2> anchor,
                                                             const std::string& first,
                                                             const std::string& second) {
    const auto a = parseBengaliDecimal(first);
    const auto b = parseBengaliDecimal(second);
    if (!anchor) {
        if (!a || !b) return std::string("সঠিক coordinate দিন");
        return Vec2{*a, *b};
    }
    // Written as a negated comparison so that a NaN is refused together with zero and negative
    // distances.
    if (!a || !(*a > 0)) return std::string("সঠিক দূরত্ব দিন");
    const double theta = b.value_or(0) * M_PI / 180;
    return Vec2{anchor->x + *a * std::cos(theta), anchor->y + *a * std::sin(theta)};
}

framework::Future<void> SketchEditor::openDrawingAids() {
    return showSheet("Drawing Aid ও Snap", sheetBody("aids")).then(whileAlive([](const std::any&) {
    }));
}

framework::Future<void> SketchEditor::openPrecisionInput() {
    static const std::set<std::string> tools = {"plot", "line", "leader", "dimension", "diagonal"};
    if (!tools.count(document.tool)) {
        notify("আগে Plot, Line বা Dimension tool চালু করুন");
        return framework::readyFuture();
    }
    return showSheet("নির্ভুল Point ইনপুট", sheetBody("precision"))
        .then(whileAlive([this](const std::any& result) {
            // The pointer form of any_cast gives null instead of throwing, so a sheet closed
            // without a point places nothing.
            if (const auto* point = std::any_cast<Vec2>(&result)) handleTap(*point);
        }));
}

}  // namespace quillmark::sketch
