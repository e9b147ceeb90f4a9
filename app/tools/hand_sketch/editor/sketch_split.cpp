// Hidden sides, the split of a plot into two and the checks of a diagonal.
#include "tools/hand_sketch/editor/sketch_split.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "shell/common/json_limits.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_solver.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

namespace {

// Edits a plot as a ring of corners in which side k runs from corner k to the next, wrapping at
// the end. Labels, curves and hidden flags are keyed by side number, so each change to the corners
// also renumbers those three sets. The free functions work only on the plots passed to them, and
// splitPlot cuts a copy, using insertPlotCorner to turn places along a side into real corners. The
// SketchEditor commands check their input first, notify and return when it is refused, and only
// then change the document. Corners are found again by id, because an insertion shifts the indexes
// after it.
int indexOfCorner(const SketchPlot& plot, const std::string& id) {
    for (int i = 0; i < static_cast<int>(plot.points.size()); ++i)
        if (plot.points[i].id == id) return i;
    return -1;
}

// Returns -1 when no plot has the id. Points carry the owner's id rather than an index, since a
// split moves the plots after it up by one.
int plotIndexById(const SketchDocument& document, const std::string& id) {
    for (int i = 0; i < static_cast<int>(document.plots.size()); ++i)
        if (document.plots[i].id == id) return i;
    return -1;
}

}  // namespace

// The side must be a valid index, as nothing here checks it. On a four-corner plot with side 1,
// the new corner becomes index 2 and old sides 2 and 3 become 3 and 4. The closing side 3 works
// too: its far end wraps to corner 0 and the new corner is appended as index 4.
SketchVertex insertPlotCorner(SketchPlot& plot, int side, double t) {
    const int n = static_cast<int>(plot.points.size());
    const Vec2 a = plot.points[side].pos();
    const Vec2 b = plot.points[(side + 1) % n].pos();
    const auto curve = sketchEdgeCurve(plot, side);
    const Vec2 x = pointOnSketchEdge(a, b, curve, t);
    const SketchVertex corner = SketchVertex::make(x.x, x.y);

    auto shift = [side](int k) { return k > side ? k + 1 : k; };
    std::map<int, std::string> labels;
    for (const auto& [k, text] : plot.labels)
        if (k != side) labels[shift(k)] = text;
    std::map<int, Vec2> curves;
    for (const auto& [k, offset] : plot.curves)
        if (k != side) curves[shift(k)] = offset;
    if (curve) {
        // De Casteljau: both halves keep the curve's exact shape.
        const Vec2 c = sketchCurveControl(a, b, *curve);
        const Vec2 first = a + (c - a) * t;
        const Vec2 second = c + (b - c) * t;
        // A side's curve is stored as the offset of its control point from the midpoint of its
        // ends, so each half is measured from its own midpoint. With a = (0,0), b = (10,0),
        // control (5,10) and t = 0.5, x is (5,5), the controls are (2.5,5) and (7.5,5), and both
        // offsets come out as (0,2.5).
        curves[side] = first - (a + x) * 0.5;
        curves[side + 1] = second - (x + b) * 0.5;
    }
    std::set<int> hidden;
    for (int k : plot.hiddenEdges) {
        if (k == side) {
            hidden.insert(side);
            hidden.insert(side + 1);
        } else {
            hidden.insert(shift(k));
        }
    }
    // The three sets are replaced together with the point insertion below; a set left in the old
    // numbering would attach its entries to the wrong sides.
    plot.labels = std::move(labels);
    plot.curves = std::move(curves);
    plot.hiddenEdges = std::move(hidden);
    plot.points.insert(plot.points.begin() + side + 1, corner);
    return corner;
}

bool removePlotCorner(SketchPlot& plot, int corner) {
    const int n = static_cast<int>(plot.points.size());
    if (n <= 3 || corner < 0 || corner >= n) return false;
    std::vector<SketchVertex> points = plot.points;
    points.erase(points.begin() + corner);
    std::vector<Vec2> straight;
    straight.reserve(points.size());
    for (const SketchVertex& v : points) straight.push_back(v.pos());
    // Tested on a copy with straight sides between the corners, before anything is written, so a
    // refusal leaves the plot as it was.
    if (!isSimpleSketchPolygon(straight)) return false;
    // Old side k (corner k to k + 1) survives as new side k, or k - 1 past the removed corner;
    // the two sides that met at the removed corner become one new side, which keeps nothing.
    const int joined = (corner - 1 + n) % n;
    // Removing corner 2 of five drops sides 1 and 2, keeps side 0 and turns 3 and 4 into 2 and 3;
    // the joining side is the new side 1. Removing corner 0 drops sides 4 and 0 and turns 1, 2 and
    // 3 into 0, 1 and 2, leaving the joining side as the closing side 3.
    auto renumber = [corner, joined](int k) -> std::optional<int> {
        if (k == joined || k == corner) return std::nullopt;
        return k > corner ? k - 1 : k;
    };
    std::map<int, std::string> labels;
    for (const auto& [k, text] : plot.labels)
        if (const auto to = renumber(k)) labels[*to] = text;
    std::map<int, Vec2> curves;
    for (const auto& [k, offset] : plot.curves)
        if (const auto to = renumber(k)) curves[*to] = offset;
    std::set<int> hidden;
    for (int k : plot.hiddenEdges)
        if (const auto to = renumber(k)) hidden.insert(*to);
    plot.points = std::move(points);
    plot.labels = std::move(labels);
    plot.curves = std::move(curves);
    plot.hiddenEdges = std::move(hidden);
    return true;
}

std::optional<std::pair<SketchPlot, SketchPlot>> splitPlot(const SketchPlot& plot,
                                                           SketchSideParam first,
                                                           SketchSideParam second,
                                                           const std::string& name) {
    const int n = static_cast<int>(plot.points.size());
    if (first.edge == second.edge || n < 3) return std::nullopt;
    if (first.edge < 0 || first.edge >= n || second.edge < 0 || second.edge >= n)
        return std::nullopt;
    SketchPlot work = plot;
    // A place within 0.001 of either end of a side counts as the existing corner there, which
    // avoids creating a sliver of a side.
    auto inside = [](double t) { return t > 0.001 && t < 0.999; };
    // The ids of inserted corners are kept instead of their indexes, because the second insertion,
    // on the lower side, moves the first one along.
    std::optional<std::string> firstId, secondId;
    // The higher side first, so the lower side's index still holds.
    std::vector<std::pair<SketchSideParam, std::optional<std::string>*>> order = {
        {first, &firstId}, {second, &secondId}};
    std::sort(order.begin(), order.end(),
              [](const auto& l, const auto& r) { return l.first.edge > r.first.edge; });
    for (auto& [param, id] : order)
        if (inside(param.t)) *id = insertPlotCorner(work, param.edge, param.t).id;
    // For a place at a side's end, the corner is picked in the original plot, whose numbering the
    // parameters use, and then found by id in the enlarged copy.
    auto cornerOf = [&](SketchSideParam param, const std::optional<std::string>& inserted) {
        if (inserted) return indexOfCorner(work, *inserted);
        const int corner = param.t <= 0.001 ? param.edge : (param.edge + 1) % n;
        return indexOfCorner(work, plot.points[corner].id);
    };
    const int ia = cornerOf(first, firstId);
    const int ib = cornerOf(second, secondId);
    // Places on different sides can still name one corner: side 0 at t = 1 and side 1 at t = 0
    // both mean corner 1, which leaves nothing to cut.
    if (ia < 0 || ib < 0 || ia == ib) return std::nullopt;

    const int m = static_cast<int>(work.points.size());
    // Collects the corners from one cut end to the other, both included, wrapping past the last.
    // For a four-corner plot cut midway along sides 0 and 2, the copy has six corners with the cut
    // at 1 and 4; the walks take 1, 2, 3, 4 and 4, 5, 0, 1. The cut itself becomes the closing
    // side of each part and carries no label, curve or hidden flag.
    auto walk = [&](int from, int to) {
        SketchPlot part = work;
        part.points.clear();
        part.labels.clear();
        part.curves.clear();
        part.hiddenEdges.clear();
        int k = from;
        while (true) {
            part.points.push_back(work.points[k]);
            if (k == to) break;
            // The corner just added starts this side, so its index in the part is the side's new
            // number.
            const int side = static_cast<int>(part.points.size()) - 1;
            if (auto label = work.labels.find(k); label != work.labels.end())
                part.labels[side] = label->second;
            if (auto curve = work.curves.find(k); curve != work.curves.end())
                part.curves[side] = curve->second;
            if (work.hiddenEdges.count(k)) part.hiddenEdges.insert(side);
            k = (k + 1) % m;
        }
        return part;
    };
    SketchPlot one = walk(ia, ib);
    SketchPlot two = walk(ib, ia);
    two.id = newSketchObjectId();
    two.name = name;
    // A cut between neighbouring corners gives a part of two corners and is refused here.
    for (const SketchPlot* part : {&one, &two})
        if (part->points.size() < 3 || !isSimpleSketchPolygon(part->outlinePoints()))
            return std::nullopt;
    return std::make_pair(std::move(one), std::move(two));
}

bool isValidDiagonal(const SketchPlot& plot, int i, int j) {
    const int n = static_cast<int>(plot.points.size());
    if (n < 4 || i < 0 || j < 0 || i >= n || j >= n) return false;
    if (i == j || j == (i + 1) % n || i == (j + 1) % n) return false;
    const Vec2 ci = plot.points[i].pos();
    const Vec2 cj = plot.points[j].pos();
    const std::vector<Vec2> outline = plot.outlinePoints();
    const int count = static_cast<int>(outline.size());
    // Outline segments that end at either corner of the diagonal necessarily touch it, so they are
    // skipped within this small distance instead of failing the test.
    auto near = [](Vec2 p, Vec2 c) { return sketchPointDistance(p, c) <= 1e-7; };
    for (int k = 0; k < count; ++k) {
        const Vec2 p = outline[k];
        const Vec2 r = outline[(k + 1) % count];
        if (near(p, ci) || near(p, cj) || near(r, ci) || near(r, cj)) continue;
        if (sketchSegmentsTouch(ci, cj, p, r)) return false;
    }
    // Crossing no segment is not enough: across a notch, the line can run wholly outside the plot.
    // The points at 1/32 to 31/32 of its length must therefore lie inside; the ends are left out
    // because they sit on the outline.
    for (int step = 1; step <= 31; ++step)
        if (!pointInSketchPolygon(ci + (cj - ci) * (step / 32.0), outline)) return false;
    return true;
}

// ---- the editor's commands ----

void SketchEditor::toggleHiddenSide(Vec2 point) {
    std::optional<SketchSideHit> hit;
    if (selection && selection->kind == "plot") hit = nearestSide(point, true, true);
    if (!hit) hit = nearestSide(point, false, true);
    // A tap that hits no side but lands in a plot only selects that plot, without an undo entry or
    // a change to the document.
    if (!hit) {
        if (const auto inside = plotAt(point)) {
            selection = inside;
            refresh();
            notify("Plot নির্বাচিত হয়েছে—এখন যে বাহু hide করতে চান সেখানে tap করুন");
        } else {
            notify("বাহুর উপর tap করুন");
        }
        return;
    }
    if (document.plots[hit->plot].locked) {
        notify("Layer locked—আগে unlock করুন");
        return;
    }
    selection = EditorSelection{"plot", hit->plot, -1};
    // Called after the lock check and before the first change, so a refused tap adds no entry.
    pushUndo();
    auto& plot = document.plots[hit->plot];
    const int side = hit->side;
    const int n = static_cast<int>(plot.points.size());
    // Showing a side again only clears its flag; the label and dimensions removed when it was
    // hidden are not rebuilt here.
    if (plot.hiddenEdges.count(side)) {
        plot.hiddenEdges.erase(side);
        notify("বাহুটি পুনরুদ্ধার হয়েছে");
    } else {
        plot.hiddenEdges.insert(side);
        plot.labels.erase(side);
        // The side is identified by its plot and corner ids, so dimensions taken from other sides
        // stay.
        const SketchEdgeRef own{plot.id, plot.points[side].id, plot.points[(side + 1) % n].id};
        std::erase_if(document.dims, [&](const SketchDimension& dim) {
            return dim.sourceEdge && *dim.sourceEdge == own;
        });
        notify("বাহুটি hide/delete হয়েছে—Undo অথবা লাল dashed রেখায় tap করে ফেরত আনুন");
    }
    scheduleAutosave();
    refresh();
}

void SketchEditor::completeSplit(const SketchPoint& first, const SketchPoint& second) {
    if (!first.split || !second.split || first.split->owner != second.split->owner) {
        notify("একই plot-এর boundary-এর দুই জায়গা নির্বাচন করুন");
        return;
    }
    const int d = plotIndexById(document, first.split->owner);
    if (d < 0) {
        notify("Plot পাওয়া যায়নি");
        return;
    }
    const SketchPlot& plot = document.plots[d];
    if (plot.locked) {
        notify("Layer locked—আগে unlock করুন");
        return;
    }
    if (first.split->edge == second.split->edge) {
        notify("ভিন্ন দুই বাহু বা boundary অংশে split point দিন");
        return;
    }
    const std::string name =
        "প্লট " + sketchBengaliDigits(std::to_string(document.plots.size() + 1));
    // The parts are built apart from the document, so a failed split returns with nothing altered.
    auto parts = splitPlot(plot, {first.split->edge, first.split->t},
                           {second.split->edge, second.split->t}, name);
    if (!parts) {
        notify("এই দুই point দিয়ে নিরাপদভাবে plot ভাগ করা যায়নি");
        return;
    }
    // Undoing the split must not bring back the half-finished cut.
    Json before = parseJsonLimited<Json>(snapshot());
    before["pending"] = nullptr;
    const std::string undoEntry = before.dump();
    // A copy is needed, since plot refers to an element that is overwritten and may be moved when
    // the second part is inserted, while the id is used until then.
    const std::string owner = plot.id;
    detachDimensionPoints(
        [&owner](const SketchVertexRef& ref) { return ref.type == "plot" && ref.owner == owner; });
    // These dimensions stay in the document but lose their link to a side, as the split can divide
    // that side or move it to the other part.
    for (auto& dim : document.dims)
        if (dim.sourceEdge && dim.sourceEdge->owner == owner) dim.sourceEdge.reset();
    document.plots[d] = std::move(parts->first);
    // The second part goes directly after the first, so index d still names the plot that kept the
    // id and can be selected below.
    document.plots.insert(document.plots.begin() + d + 1, std::move(parts->second));
    pushUndo(undoEntry);
    document.pending.reset();
    selection = EditorSelection{"plot", d, -1};
    document.tool = "select";
    scheduleAutosave();
    refresh();
    notify("Plot সফলভাবে দুই ভাগ হয়েছে");
}

framework::Future<void> SketchEditor::completeDiagonal(const SketchPoint& first,
                                                       const SketchPoint& second) {
    if (!first.ref || !second.ref || first.ref->type != "plot" || second.ref->type != "plot" ||
        first.ref->owner != second.ref->owner) {
        notify("একই প্লটের দুটি পয়েন্ট নির্বাচন করুন");
        return framework::readyFuture();
    }
    const std::string owner = first.ref->owner;
    const int p = plotIndexById(document, owner);
    // A plot or corner that no longer exists gives -1, which the check below refuses before any
    // use as an index.
    const int i = p < 0 ? -1 : indexOfCorner(document.plots[p], first.ref->vertex);
    const int j = p < 0 ? -1 : indexOfCorner(document.plots[p], second.ref->vertex);
    if (p < 0 || !isValidDiagonal(document.plots[p], i, j)) {
        notify("কর্ণটি প্লটের ভিতরে বিপরীত পয়েন্ট দুটিকে যুক্ত করতে হবে");
        return framework::readyFuture();
    }
    const std::string va = first.ref->vertex, vb = second.ref->vertex;
    for (const auto& dim : document.dims) {
        // An empty point list is skipped explicitly, because all_of is true for an empty range.
        if (dim.kind != "diagonal" || dim.points.empty()) continue;
        const bool allOwn = std::all_of(dim.points.begin(), dim.points.end(), [&](const auto& pt) {
            return pt.ref && pt.ref->owner == owner;
        });
        // Looks for the corner at any position, so a diagonal from A to C also counts as the one
        // from C to A.
        auto holds = [&](const std::string& v) {
            return std::any_of(dim.points.begin(), dim.points.end(),
                               [&](const auto& pt) { return pt.ref && pt.ref->vertex == v; });
        };
        if (allOwn && holds(va) && holds(vb)) {
            notify("এই কর্ণটি আগে দেওয়া হয়েছে");
            return framework::readyFuture();
        }
    }
    // The diagonal goes on as a new dimension: its sheet takes the written length.
    return editDimension(SketchDimension::make("diagonal", {first, second}));
}

}  // namespace quillmark::sketch
