// The Modify sheet: transform (with copy and mirrors), trim/extend of a line, offset of a plot
// and the chamfered or rounded corner. Each command that succeeds leaves one undo entry.
#include "tools/hand_sketch/editor/sketch_modify.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_solver.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_measure_sheet.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

// Used to turn the degrees typed in the sheet into radians for std::cos and std::sin.
constexpr double kPi = 3.14159265358979323846;

// A typed number; the default when it gives none (or nothing finite).
std::optional<double> readNumber(const std::string& text) {
    // Text that cannot be read and text that yields infinity or NaN both end as nullopt, so
    // callers have one failure to handle and no non-finite number reaches the geometry.
    const auto value = parseBengaliDecimal(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}
// For fields where an unreadable entry has a neutral meaning: 1 for the scale, 0 for a move, a
// turn or an end amount. A command that must tell "nothing typed" from a number uses the optional
// form above instead.
double readNumber(const std::string& text, double fallback) {
    return readNumber(text).value_or(fallback);
}

bool allFinite(const std::vector<Vec2>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Sets the coordinates only and leaves every other member at its default, so whatever else the
// replaced point held is gone.
SketchPoint freePoint(Vec2 at) {
    SketchPoint p;
    p.x = at.x;
    p.y = at.y;
    return p;
}

SketchVertex freshVertex(Vec2 at) {
    return SketchVertex::make(at.x, at.y);
}

// Builds a handle with the one pointer that matches T; an index outside the list gives an empty
// handle. The pointer aims at an element inside the document's vector, so an insertion into that
// list can leave it dangling and the handle must then be looked up again.
template <class T>
SketchObjectHandle handleAt(std::vector<T>& list, const std::string& kind, int index) {
    SketchObjectHandle handle;
    if (index < 0 || index >= static_cast<int>(list.size())) return handle;
    handle.kind = kind;
    handle.index = index;
    T* item = &list[index];
    // if constexpr is needed here: with a plain if, the assignments for the other types would
    // still be compiled and their pointer types do not match.
    if constexpr (std::is_same_v<T, SketchPlot>) handle.plot = item;
    if constexpr (std::is_same_v<T, SketchLine>) handle.line = item;
    if constexpr (std::is_same_v<T, SketchDimension>) handle.dim = item;
    if constexpr (std::is_same_v<T, SketchText>) handle.text = item;
    if constexpr (std::is_same_v<T, SketchMark>) handle.mark = item;
    return handle;
}

// Picks the list by the selection's kind string. An unknown kind gives an empty handle, the same
// answer as a bad index, so callers test the handle once.
SketchObjectHandle objectIn(SketchDocument& document, const std::string& kind, int index) {
    if (kind == "plot") return handleAt(document.plots, kind, index);
    if (kind == "line") return handleAt(document.lines, kind, index);
    if (kind == "dim") return handleAt(document.dims, kind, index);
    if (kind == "text") return handleAt(document.texts, kind, index);
    if (kind == "mark") return handleAt(document.marks, kind, index);
    return {};
}

}  // namespace

// An empty handle answers false, so "not locked" does not mean "there is an object"; callers check
// for emptiness as well.
bool SketchObjectHandle::locked() const {
    if (plot) return plot->locked;
    if (line) return line->locked;
    if (dim) return dim->locked;
    if (text) return text->locked;
    if (mark) return mark->locked;
    return false;
}

// Scales about the pivot along the x and y axes, then rotates, then moves, so the move itself is
// neither scaled nor turned. Example: point (3, 0), pivot (1, 0), sx 2, angle 90, dx 5 gives a =
// 4, b = 0 and the result (1 + 0 + 5, 0 + 4) = (6, 4). A negative scale mirrors. Without a pivot
// the polygon centroid is used, and without sy the scale is uniform.
std::vector<Vec2> transformSketchPoints(const std::vector<Vec2>& points, double dx, double dy,
                                        double angle, std::optional<Vec2> pivot, double sx,
                                        std::optional<double> sy) {
    const Vec2 c = pivot.value_or(polygonCentroid(points));
    const double ySc = sy.value_or(sx);
    const double theta = angle * kPi / 180;
    const double cs = std::cos(theta), sn = std::sin(theta);
    std::vector<Vec2> moved;
    moved.reserve(points.size());
    for (const Vec2& p : points) {
        const double a = (p.x - c.x) * sx;
        const double b = (p.y - c.y) * ySc;
        moved.push_back({c.x + a * cs - b * sn + dx, c.y + a * sn + b * cs + dy});
    }
    return moved;
}

// Changes the object in place through the handle's pointer; the document is only read, to resolve
// dimension points. Each refusal comes before the first write, so false means the object is
// unchanged. Undo and the validity of a plot's outline are left to the caller.
bool transformSketchObject(const SketchDocument& document, SketchObjectHandle object, double dx,
                           double dy, double angle, double sx, double sy) {
    if (!object || object.locked()) return false;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(angle) || !std::isfinite(sx) ||
        !std::isfinite(sy))
        return false;
    if (object.mark) {
        auto& m = *object.mark;
        m.x += dx;
        m.y += dy;
        m.rotation += angle;
        // The absolute value keeps the size positive when sx is negative for a mirror. The limits
        // stop repeated scaling from making the mark vanish or grow without bound: size 10 at
        // scale 0.01 would be 0.1 and is held at 4.
        m.size = std::clamp(m.size * std::abs(sx), 4.0, 4000.0);
        return true;
    }
    if (object.text) {
        auto& t = *object.text;
        t.x += dx;
        t.y += dy;
        t.rotation += angle;
        // Same rule as for a mark, with the narrower range 8 to 96.
        t.size = std::clamp(t.size * std::abs(sx), 8.0, 96.0);
        return true;
    }
    if (object.dim) {
        auto& d = *object.dim;
        std::vector<Vec2> at;
        // The points are resolved to actual positions first, because the transform needs
        // coordinates and not references to other objects.
        for (const auto& p : d.points) at.push_back(document.resolvePoint(p));
        const auto moved = transformSketchPoints(at, dx, dy, angle, cornerCentroid(at), sx, sy);
        // The moved points are written back as free points and the source side and curve are
        // cleared. Otherwise the dimension would still be tied to geometry that did not move with
        // it.
        for (std::size_t i = 0; i < d.points.size(); ++i) d.points[i] = freePoint(moved[i]);
        d.sourceEdge.reset();
        d.sourceCurve.reset();
        return true;
    }
    if (object.line) {
        auto& l = *object.line;
        std::vector<Vec2> at;
        for (const auto& p : l.points) at.push_back(p.pos());
        // The pivot is the plain average of the points, which for a line with two ends is its
        // midpoint, so a turn or scale leaves the middle in place.
        const auto moved = transformSketchPoints(at, dx, dy, angle, cornerCentroid(at), sx, sy);
        for (std::size_t i = 0; i < l.points.size(); ++i) {
            // Only the coordinates are overwritten; the vertices keep their ids.
            l.points[i].x = moved[i].x;
            l.points[i].y = moved[i].y;
        }
        return true;
    }
    if (object.plot) {
        auto& plot = *object.plot;
        const std::vector<Vec2> corners = plot.corners();
        const int n = static_cast<int>(corners.size());
        // Taken from the corners before they move and used for both the corners and the curve
        // controls. A separate pivot for the controls would shift the curves against their sides.
        const Vec2 pivot = polygonCentroid(corners);
        // Curves as absolute control points, so they turn and scale with the corners.
        std::vector<std::pair<int, Vec2>> controls;
        for (const auto& [side, offset] : plot.curves) {
            // A curve on a side that does not exist is skipped, and as plot.curves is replaced
            // below, it disappears from the plot.
            if (side < 0 || side >= n) continue;
            controls.emplace_back(
                side, sketchCurveControl(corners[side], corners[(side + 1) % n], offset));
        }
        const auto moved = transformSketchPoints(corners, dx, dy, angle, pivot, sx, sy);
        for (int i = 0; i < n; ++i) {
            plot.points[i].x = moved[i].x;
            plot.points[i].y = moved[i].y;
        }
        std::map<int, Vec2> curves;
        for (const auto& [side, control] : controls) {
            const Vec2 k = transformSketchPoints({control}, dx, dy, angle, pivot, sx, sy).front();
            // Curves are stored as an offset from the middle of their side, so the moved control
            // is made relative to the middle of the moved side. For ends (0, 0) and (10, 0) and a
            // control at (5, 3) the stored offset is (0, 3); after scaling by 2 it is (0, 6).
            const Vec2 mid = (moved[side] + moved[(side + 1) % n]) * 0.5;
            curves[side] = k - mid;
        }
        plot.curves = std::move(curves);
        return true;
    }
    return false;
}

// Treats both pairs as endless lines: t is not limited to 0..1, so the crossing may lie beyond the
// given points. Example: (0, 0)-(1, 0) with (5, 1)-(5, 2) gives den = 1, t = 5 and the point (5,
// 0).
std::optional<Vec2> intersectSketchLines(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2) {
    const double den = (a2.x - a1.x) * (b2.y - b1.y) - (a2.y - a1.y) * (b2.x - b1.x);
    // den is the cross product of the two directions. It is zero for parallel lines and also when
    // either pair is a single point, and dividing by it would give no usable position.
    if (std::abs(den) < 1e-9) return std::nullopt;
    const double t = ((b1.x - a1.x) * (b2.y - b1.y) - (b1.y - a1.y) * (b2.x - b1.x)) / den;
    return a1 + (a2 - a1) * t;
}

// Shifts each side along its normal by d and takes the crossings of neighbouring shifted sides as
// the new corners. Positive d goes outward: the square (0, 0), (10, 0), (10, 10), (0, 10) with d =
// 1 gets corners from (-1, -1) to (11, 11). The result has as many corners as the input, in the
// same order, which applyOffset relies on to carry the ids over.
std::optional<std::vector<Vec2>> offsetSketchPolygon(const std::vector<Vec2>& points, double d) {
    const int n = static_cast<int>(points.size());
    if (n < 3 || !std::isfinite(d)) return std::nullopt;
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    // The sign of the enclosed area tells the drawing direction. Multiplying the normals by it
    // makes positive d mean outward for clockwise and counter-clockwise outlines alike.
    const double s = twice / 2 >= 0 ? 1 : -1;
    std::vector<std::pair<Vec2, Vec2>> shifted;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        double length = sketchPointDistance(a, b);
        // Two equal neighbouring corners have no direction; a length of 1 avoids dividing by zero
        // and the shift comes out as (0, 0).
        if (length == 0) length = 1;
        const Vec2 v{(b.y - a.y) * s / length * d, -(b.x - a.x) * s / length * d};
        shifted.emplace_back(a + v, b + v);
    }
    std::vector<Vec2> result;
    for (int k = 0; k < n; ++k) {
        // Corner k sits between side k - 1 and side k. Adding n before the modulo keeps the index
        // from going negative at k = 0.
        const auto& before = shifted[(k - 1 + n) % n];
        const auto& after = shifted[k];
        // When the neighbouring sides are parallel, as at a corner in the middle of a straight
        // run, there is no crossing and the shifted start of the following side is the corner.
        result.push_back(
            intersectSketchLines(before.first, before.second, after.first, after.second)
                .value_or(after.first));
    }
    // Non-finite corners or an outline that crosses itself count as no result.
    if (!allFinite(result) || !isSimpleSketchPolygon(result)) return std::nullopt;
    return result;
}

// Replaces corner k by two points, one on each adjoining side at distance d, so the plot gains one
// corner. With round, the new short side also gets a curve. The plot is written only after all the
// checks, so false leaves it as it was and applyCorner needs no restore.
bool roundOrChamferCorner(SketchPlot& plot, int k, bool round, double d) {
    const int n = static_cast<int>(plot.points.size());
    if (n < 3 || k < 0 || k >= n || !std::isfinite(d)) return false;
    const Vec2 prev = plot.points[(k + n - 1) % n].pos();
    const Vec2 p = plot.points[k].pos();
    const Vec2 next = plot.points[(k + 1) % n].pos();
    const double toPrev = sketchPointDistance(p, prev);
    const double toNext = sketchPointDistance(p, next);
    // The sign of d is ignored, and the cut takes at most 45% of the shorter adjoining side, so
    // some of each side is left. With sides of 10 and 4 and d = 3 the cut is min(3, 4.5, 1.8) =
    // 1.8.
    d = std::min(std::abs(d), std::min(0.45 * toPrev, 0.45 * toNext));
    // Refuses a zero distance and also a corner that coincides with a neighbour, where the limit
    // above is 0. This must stay before the divisions by toPrev and toNext.
    if (d < 1e-6) return false;
    const Vec2 a = lerpPoint(p, prev, d / toPrev);
    const Vec2 b = lerpPoint(p, next, d / toNext);
    std::vector<SketchVertex> corners;
    for (int i = 0; i < n; ++i) {
        if (i == k) {
            corners.push_back(freshVertex(a));
            corners.push_back(freshVertex(b));
        } else {
            corners.push_back(plot.points[i]);
        }
    }
    std::vector<Vec2> outline;
    for (const auto& c : corners) outline.push_back(c.pos());
    if (!isSimpleSketchPolygon(outline)) return false;

    // Side j runs from corner j to the next one, so the sides touching corner k are k - 1 and k.
    // Both get shorter, and their curves, labels and hidden marks are dropped.
    const int before = (k - 1 + n) % n;
    // Sides after the corner move up by one to make room for the cut, which becomes side k. With
    // four corners and k = 1, sides 0 and 1 are dropped, old side 2 becomes 3 and old side 3
    // becomes 4. The filters below keep j = k from getting here.
    auto moveSide = [&](int j) { return j < k ? j : j + 1; };
    std::map<int, Vec2> curves;
    std::map<int, std::string> labels;
    std::set<int> hidden;
    for (const auto& [j, c] : plot.curves)
        if (j != before && j != k && j >= 0 && j < n) curves[moveSide(j)] = c;
    for (const auto& [j, text] : plot.labels)
        if (j != before && j != k && j >= 0 && j < n) labels[moveSide(j)] = text;
    for (int j : plot.hiddenEdges)
        if (j != before && j != k && j >= 0 && j < n) hidden.insert(moveSide(j));
    // Puts the curve's control on the old corner, stored relative to the middle of the cut. For p
    // = (0, 0), a = (2, 0), b = (0, 2) the middle is (1, 1) and the offset (-1, -1).
    if (round) curves[k] = p - (a + b) * 0.5;
    plot.points = std::move(corners);
    plot.curves = std::move(curves);
    plot.labels = std::move(labels);
    plot.hiddenEdges = std::move(hidden);
    return true;
}

// ---- the editor's commands ----

SketchObjectHandle SketchEditor::selectedObject(const std::optional<EditorSelection>& target) {
    if (!target) return {};
    return objectIn(document, target->kind, target->index);
}

// Inserts a copy directly after the original, selects it and returns its handle. Handles taken
// earlier into the same list must not be used afterwards, since the insertion can move the
// elements. It pushes no undo entry, so the caller takes its snapshot first.
SketchObjectHandle SketchEditor::duplicateForModify(const EditorSelection& target) {
    SketchObjectHandle object = selectedObject(target);
    if (!object) return object;
    const int at = target.index + 1;
    auto freshPoints = [](std::vector<SketchVertex> points) {
        for (auto& v : points) {
            // Each copied vertex gets a new id and uses it as its nodeId too, so the copy shares
            // no node with the original.
            v.id = newSketchObjectId();
            v.nodeId = v.id;
        }
        return points;
    };
    if (object.mark) {
        SketchMark copy = *object.mark;
        copy.id = newSketchObjectId();
        document.marks.insert(document.marks.begin() + at, std::move(copy));
    } else if (object.text) {
        SketchText copy = *object.text;
        copy.id = newSketchObjectId();
        copy.name += " Copy";
        document.texts.insert(document.texts.begin() + at, std::move(copy));
    } else if (object.dim) {
        SketchDimension copy = *object.dim;
        copy.id = newSketchObjectId();
        copy.name += " Copy";
        // The copy gets resolved, free points, so it holds its own position and can be moved away
        // from what the original measures.
        for (auto& p : copy.points) p = freePoint(document.resolvePoint(p));
        copy.sourceEdge.reset();
        document.dims.insert(document.dims.begin() + at, std::move(copy));
    } else if (object.line) {
        SketchLine copy = *object.line;
        copy.id = newSketchObjectId();
        copy.name += " Copy";
        copy.points = freshPoints(copy.points);
        document.lines.insert(document.lines.begin() + at, std::move(copy));
    } else if (object.plot) {
        SketchPlot copy = *object.plot;
        copy.id = newSketchObjectId();
        copy.name += " Copy";
        copy.points = freshPoints(copy.points);
        document.plots.insert(document.plots.begin() + at, std::move(copy));
    }
    selection = EditorSelection{target.kind, at, -1};
    // Looked up anew from the selection, as the pointers in the old handle may no longer be valid
    // after the insertion.
    return selectedObject(selection);
}

// Common ending of the commands that succeeded. snap must be the state from before the change,
// because it becomes the undo entry; pushing it only here means a refused command leaves none.
void SketchEditor::finishModify(const std::string& snap, ModifySheetState& state) {
    pushUndo(snap);
    // close is empty once the sheet has finished, so it is tested before the call.
    if (state.close) state.close(std::string("done"));
    scheduleAutosave();
    refresh();
}

bool SketchEditor::applyTransform(ModifySheetState& state) {
    const EditorSelection opened{state.kind, state.index, -1};
    if (!selectedObject(opened)) {
        notify("Modify করা যায়নি");
        return false;
    }
    // Taken before the copy is inserted, so that one undo removes the copy together with its
    // transform.
    const std::string snap = snapshot();
    SketchObjectHandle target = state.copy ? duplicateForModify(opened) : selectedObject(opened);
    // A typed 0 or negative scale becomes 0.01, so the object cannot collapse to a point and
    // mirroring comes only from the switches. Scale 2 with the horizontal mirror gives sx = -2 and
    // sy = 2.
    const double scale = std::clamp(readNumber(state.scale, 1), 0.01, 100.0);
    const double dx = readNumber(state.moveX, 0);
    const double dy = readNumber(state.moveY, 0);
    const double angle = readNumber(state.rotate, 0);
    const double sx = state.mirrorH ? -scale : scale;
    const double sy = state.mirrorV ? -scale : scale;
    if (!transformSketchObject(document, target, dx, dy, angle, sx, sy)) {
        // A copy made before the refusal stays where it was inserted, selected, for the user
        // to move by hand or delete; only an invalid outline below takes the snapshot back.
        notify("Modify করা যায়নি");
        return false;
    }
    // Only a plot encloses an area, so only a plot is tested for an outline that crosses itself.
    if (target.plot && !isSimpleSketchPolygon(target.plot->outlinePoints())) {
        restoreSnapshot(snap);
        notify("Transform-এ plot invalid হয়েছে");
        return false;
    }
    finishModify(snap, state);
    return true;
}

// Moves the first two points of the line along its direction; a positive amount lengthens that end
// and a negative one shortens it. For (0, 0)-(10, 0) with start 2 and end -3 the line becomes (-2,
// 0)-(7, 0), 9 long.
bool SketchEditor::applyTrimExtend(ModifySheetState& state) {
    SketchObjectHandle object = selectedObject(EditorSelection{state.kind, state.index, -1});
    if (!object.line || object.line->points.size() < 2) return false;
    if (object.locked()) {
        notify("Layer locked—Layers থেকে unlock করুন");
        return false;
    }
    const Vec2 p0 = object.line->points[0].pos();
    const Vec2 p1 = object.line->points[1].pos();
    const double length = sketchPointDistance(p0, p1);
    const double s = readNumber(state.startAmount, 0);
    const double e = readNumber(state.endAmount, 0);
    // Tests the length after both changes, so trimming one end is allowed when the other grows
    // enough. The negated form also refuses a NaN length, which a plain "<=" would let through.
    if (!(length + s + e > 0.001)) {
        notify("Trim করলে line-এর দৈর্ঘ্য শূন্য হবে");
        return false;
    }
    // Two coinciding ends give no direction to lengthen along.
    if (length < 1e-12) {
        notify("Modify করা যায়নি");
        return false;
    }
    const std::string snap = snapshot();
    const Vec2 u = (p1 - p0) * (1.0 / length);
    auto& start = object.line->points[0];
    auto& end = object.line->points[1];
    // The moved end gets a node of its own, as it leaves the place its old node stood for; the
    // vertex id stays.
    start.nodeId = newSketchObjectId();
    start.x = p0.x - u.x * s;
    start.y = p0.y - u.y * s;
    end.nodeId = newSketchObjectId();
    end.x = p1.x + u.x * e;
    end.y = p1.y + u.y * e;
    finishModify(snap, state);
    return true;
}

bool SketchEditor::applyOffset(ModifySheetState& state) {
    const EditorSelection opened{state.kind, state.index, -1};
    SketchObjectHandle object = selectedObject(opened);
    if (!object.plot) return false;
    if (object.locked()) {
        notify("Layer locked—Layers থেকে unlock করুন");
        return false;
    }
    // Read without a fallback: an offset has no sensible default, so an unreadable entry and 0 are
    // both refused.
    const auto d = readNumber(state.offset);
    if (!d || *d == 0) {
        notify("Offset distance দিন");
        return false;
    }
    // Computed before the snapshot and the copy, so a distance that gives no valid outline leaves
    // the document untouched.
    const auto result = offsetSketchPolygon(object.plot->corners(), *d);
    if (!result) {
        notify("এই দূরত্বে valid offset তৈরি হয়নি");
        return false;
    }
    const std::string snap = snapshot();
    // From here on only target is used: after a copy is inserted, object may point to a moved
    // element.
    SketchObjectHandle target = state.offsetCopy ? duplicateForModify(opened) : object;
    auto& plot = *target.plot;
    std::vector<SketchVertex> corners;
    for (std::size_t j = 0; j < result->size(); ++j) {
        // Corners keep the ids of the plot being written, matched by position; a new id is made
        // only where one is missing or empty. The id also serves as the nodeId, which separates
        // these corners from nodes they shared before.
        const std::string id = j < plot.points.size() && !plot.points[j].id.empty()
                                   ? plot.points[j].id
                                   : newSketchObjectId();
        corners.push_back(SketchVertex::make((*result)[j].x, (*result)[j].y, id, id));
    }
    plot.points = std::move(corners);
    // Curves, labels and hidden marks belonged to the old sides and are not carried over to the
    // shifted ones.
    plot.curves.clear();
    plot.labels.clear();
    plot.hiddenEdges.clear();
    finishModify(snap, state);
    return true;
}

// Chamfers or rounds one corner of the plot, by the round flag.
bool SketchEditor::applyCorner(ModifySheetState& state, bool round) {
    SketchObjectHandle object = selectedObject(EditorSelection{state.kind, state.index, -1});
    if (!object.plot) return false;
    if (object.locked()) {
        notify("Layer locked—Layers থেকে unlock করুন");
        return false;
    }
    const int n = static_cast<int>(object.plot->points.size());
    const double number = readNumber(state.cornerNumber, 1);
    // The user counts corners from 1. The number is rounded and held within the plot: on four
    // corners 2.6 gives index 2 and 99 gives index 3. Clamping before the cast keeps a huge number
    // from overflowing int, and n == 0 is handled apart because std::clamp needs its lower limit
    // not above the upper one.
    const int k =
        n == 0
            ? 0
            : static_cast<int>(std::clamp(std::round(number) - 1, 0.0, static_cast<double>(n - 1)));
    const std::string snap = snapshot();
    const double d = readNumber(state.cornerDistance, 0);
    if (!roundOrChamferCorner(*object.plot, k, round, d)) {
        notify("Corner তৈরি করা যায়নি");
        return false;
    }
    finishModify(snap, state);
    return true;
}

// Opens the sheet for the selected object; with nothing selected or a locked object it shows a
// notice and returns a finished future. The commands look the object up again by kind and index
// when applied, so no pointer is kept while the sheet is open.
framework::Future<void> SketchEditor::openModify() {
    SketchObjectHandle object = selectedObject(selection);
    if (!object) {
        notify("আগে Plot, Line, Dimension বা Text নির্বাচন করুন");
        return framework::readyFuture();
    }
    if (object.locked()) {
        notify("Layer locked—Layers থেকে unlock করুন");
        return framework::readyFuture();
    }
    // Shared by the sheet body and its handlers. The body is built again on each rebuild, so typed
    // text, switches and the chosen mode survive only because they live here and not in the
    // widgets.
    auto state = std::make_shared<ModifySheetState>();
    state->kind = selection->kind;
    state->index = selection->index;
    state->cornerCount = object.plot ? static_cast<int>(object.plot->points.size()) : 1;
    auto body = [this, state](QWidget* parent, std::function<void()> rebuild,
                              std::function<void(std::any)> close) -> QWidget* {
        state->close = close;
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("hs-modify-sheet"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* chips = new QHBoxLayout();
        // The flag tells whether the mode suits the selected kind: transform is open to every
        // kind, trim and extend need a line, offset and corner need a plot.
        const std::vector<std::tuple<std::string, QString, bool>> modes = {
            {"transform", QStringLiteral("Transform"), true},
            {"line-end", QStringLiteral("Trim/Extend"), state->kind == "line"},
            {"offset", QStringLiteral("Offset"), state->kind == "plot"},
            {"corner", QStringLiteral("Corner"), state->kind == "plot"},
        };
        for (const auto& [mode, label, enabled] : modes) {
            std::function<void()> pick;
            // A disabled chip gets an empty handler. The mode is captured as a copy because the
            // list of modes is local to this build and gone when the chip is tapped.
            if (enabled)
                pick = [state, rebuild, mode = mode] {
                    state->mode = mode;
                    rebuild();
                };
            auto* chip = makeSketchChoiceChip(label, state->mode == mode, pick,
                                              q("hs-mod-mode-" + mode), page);
            chip->setEnabled(enabled);
            chips->addWidget(chip, 1);
        }
        column->addLayout(chips);
        auto field = [page](std::string& text, const QString& label, const QString& key,
                            bool signedNumber) {
            SketchTextFieldOptions options;
            options.label = label;
            options.key = key;
            options.numeric = true;
            options.signedNumber = signedNumber;
            // Writes straight into the string inside the shared state, by reference. The state
            // must therefore outlive the field, and text passed to this helper must never be a
            // local variable.
            options.onChanged = [&text](const QString& value) { text = value.toStdString(); };
            return makeSketchTextField(q(text), options, page);
        };
        auto pair = [column](QWidget* a, QWidget* b) {
            auto* row = new QHBoxLayout();
            row->addWidget(a, 1);
            if (b) row->addWidget(b, 1);
            column->addLayout(row);
        };
        if (state->mode == "transform") {
            pair(field(state->moveX, QStringLiteral("Move X"), QStringLiteral("hs-mod-move-x"),
                       true),
                 field(state->moveY, QStringLiteral("Move Y"), QStringLiteral("hs-mod-move-y"),
                       true));
            pair(field(state->rotate, QStringLiteral("Rotate °"), QStringLiteral("hs-mod-rotate"),
                       true),
                 field(state->scale, QStringLiteral("Scale"), QStringLiteral("hs-mod-scale"),
                       false));
            // Side by side while they fit, the next line when the sheet is narrow.
            auto* switchRow = new QWidget(page);
            auto* switches = new kit::WrapLayout(switchRow, 8, 4, Qt::AlignLeft);
            switches->setContentsMargins(0, 0, 0, 0);
            // A switch shows the value it was built with: each change builds the body again, so
            // the next tap turns it back and the command does what the switches show.
            switches->addWidget(makeSketchSwitchRow(
                QStringLiteral("Copy তৈরি করুন"), state->copy,
                [state, rebuild](bool v) {
                    state->copy = v;
                    rebuild();
                },
                true, page));
            switches->addWidget(makeSketchSwitchRow(
                QStringLiteral("Horizontal mirror"), state->mirrorH,
                [state, rebuild](bool v) {
                    state->mirrorH = v;
                    rebuild();
                },
                true, page));
            switches->addWidget(makeSketchSwitchRow(
                QStringLiteral("Vertical mirror"), state->mirrorV,
                [state, rebuild](bool v) {
                    state->mirrorV = v;
                    rebuild();
                },
                true, page));
            column->addWidget(switchRow);
            // The command's result is not needed here: on success it closes the sheet itself, and
            // on refusal the sheet stays open with the typed values.
            column->addWidget(makeSheetPrimaryButton(
                QStringLiteral("Apply Transform"), [this, state] { applyTransform(*state); },
                QStringLiteral("hs-mod-apply"), false, page));
        } else if (state->mode == "line-end") {
            auto* hint =
                new QLabel(QStringLiteral("Positive মানে Extend, negative মানে Trim।"), page);
            hint->setWordWrap(true);
            column->addWidget(hint);
            pair(field(state->startAmount, QStringLiteral("শুরুর প্রান্ত"),
                       QStringLiteral("hs-mod-start"), true),
                 field(state->endAmount, QStringLiteral("শেষ প্রান্ত"), QStringLiteral("hs-mod-end"),
                       true));
            column->addWidget(makeSheetPrimaryButton(
                QStringLiteral("Apply Trim/Extend"), [this, state] { applyTrimExtend(*state); },
                QStringLiteral("hs-mod-trim"), false, page));
        } else if (state->mode == "offset") {
            column->addWidget(field(state->offset, QStringLiteral("Offset (+ বাইরে, − ভিতরে)"),
                                    QStringLiteral("hs-offset-value"), true));
            column->addWidget(makeSketchSwitchRow(
                QStringLiteral("নতুন copy তৈরি করুন"), state->offsetCopy,
                [state, rebuild](bool v) {
                    state->offsetCopy = v;
                    rebuild();
                },
                false, page));
            column->addWidget(makeSheetPrimaryButton(
                QStringLiteral("Apply Offset"), [this, state] { applyOffset(*state); },
                QStringLiteral("hs-offset-ok"), false, page));
        } else {
            pair(field(state->cornerNumber, QStringLiteral("Point নম্বর"),
                       QStringLiteral("hs-mod-corner-point"), false),
                 field(state->cornerDistance, QStringLiteral("দূরত্ব"),
                       QStringLiteral("hs-mod-corner-distance"), false));
            auto* buttons = new QHBoxLayout();
            buttons->addWidget(
                makeSheetPrimaryButton(
                    QStringLiteral("Chamfer"), [this, state] { applyCorner(*state, false); },
                    QStringLiteral("hs-mod-chamfer"), false, page),
                1);
            buttons->addWidget(
                makeSheetPrimaryButton(
                    QStringLiteral("Round/Fillet"), [this, state] { applyCorner(*state, true); },
                    QStringLiteral("hs-mod-round"), false, page),
                1);
            column->addLayout(buttons);
            // Tells the valid point numbers, using the corner count taken when the sheet was
            // opened.
            auto* hint = new QLabel(
                q("Point ১ থেকে " + formatBengaliDigits(std::to_string(state->cornerCount))), page);
            hint->setObjectName(QStringLiteral("hs-mod-corner-hint"));
            hint->setStyleSheet(QStringLiteral("color:#64748B;"));
            column->addWidget(hint);
        }
        // The rows keep their own heights; what the sheet has to spare stays below them.
        column->addStretch(1);
        return page;
    };
    // Once the sheet has finished, the stored callback is dropped so that finishModify cannot call
    // it again.
    return showSheet("Modify", body).then(whileAlive([state](const std::any&) {
        state->close = nullptr;
    }));
}

}  // namespace quillmark::sketch
