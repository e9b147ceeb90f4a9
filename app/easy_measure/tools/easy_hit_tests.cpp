/*
 * Answers point, snap and area questions by scanning the model's drawing in map pixels. Items are
 * named by keys made of a kind and a vector index: itemKeyAt() builds them, and itemOutline()
 * reads them back into points that the box and lasso tests share. A key is therefore good only
 * while the order of the drawing's vectors stands. Point queries leave the model unchanged,
 * snapPoint() also updates the snap indicator, and the area selections gather matching keys first,
 * then change the selection and notify once.
 */
#include "easy_measure/tools/easy_hit_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "easy_measure/tools/easy_point_edit.h"

namespace quillmark::easy {

namespace {

// Zero when the two vectors are parallel; segmentCrossing() relies on this.
double cross(EasyPoint a, EasyPoint b) {
    return a.x * b.y - a.y * b.x;
}
EasyPoint minus(EasyPoint a, EasyPoint b) {
    return {a.x - b.x, a.y - b.y};
}

template <class List>
bool inRange(const List& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

// Index of a key such as "plot:3", or -1 when the key has another kind.
int keyIndex(const std::string& key, const std::string& kind) {
    const std::string prefix = kind + ":";
    // Searching backwards from position 0 can match only at the start, so this is a plain prefix
    // test.
    if (key.rfind(prefix, 0) != 0) return -1;
    // std::stoi throws when no digits follow the colon or the number does not fit an int; both end
    // as -1.
    try {
        std::size_t used = 0;
        const int index = std::stoi(key.substr(prefix.size()), &used);
        // The whole rest must be the number: for "plot:3x" one character is used out of two, which
        // gives -1. A negative number is returned as it is, so callers test for >= 0.
        return used == key.size() - prefix.size() ? index : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool anySegmentNear(EasyPoint p, const std::vector<EasyPoint>& points, bool closed,
                    double tolerance) {
    const std::size_t n = points.size();
    if (n < 2) return false;
    const std::size_t edges = closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        // The modulo matters only for closed outlines: with 4 points, edge 3 joins point 3 to
        // point 0. A distance equal to the tolerance does not count.
        if (distanceToSegment(p, points[i], points[(i + 1) % n]) < tolerance) return true;
    }
    return false;
}

// The segments of an outline: closed outlines join the last point to the first.
std::vector<std::pair<EasyPoint, EasyPoint>> segmentsOf(const std::vector<EasyPoint>& points,
                                                        bool closed) {
    std::vector<std::pair<EasyPoint, EasyPoint>> out;
    const std::size_t n = points.size();
    if (n < 2) return out;
    for (std::size_t i = 0; i + 1 < n; ++i) out.emplace_back(points[i], points[i + 1]);
    // With two points the closing segment would only repeat the first one backwards.
    if (closed && n > 2) out.emplace_back(points[n - 1], points[0]);
    return out;
}

bool inHalfOpenRect(EasyPoint p, const QRectF& r) {
    // The left and top sides belong to the rectangle, the right and bottom sides do not: in 0..10
    // a point at x = 0 is inside and one at x = 10 is outside.
    return r.left() <= p.x && p.x < r.right() && r.top() <= p.y && p.y < r.bottom();
}

// Notifies once after all the keys, even when the list is empty.
void applyKeys(EasyWorkspaceModel& model, const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        if (model.selectionSubtract) {
            model.selection.remove(key);
        } else {
            model.selection.add(key);
        }
    }
    model.notifyListeners();
}

}  // namespace

// ---- plane helpers ----

double pointDistance(EasyPoint a, EasyPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

EasyPoint projectOntoSegment(EasyPoint p, EasyPoint a, EasyPoint b) {
    const EasyPoint d = minus(b, a);
    const double len2 = d.x * d.x + d.y * d.y;
    // Prevents a division by zero, or by almost zero, when both ends coincide.
    if (len2 < 1e-10) return a;
    // t is the position along the segment, 0 at a and 1 at b. For a (0,0), b (10,0) and p (13,4)
    // it is 130 / 100 = 1.3, clamped to 1, so the result is b.
    const double t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0, 1.0);
    return {a.x + t * d.x, a.y + t * d.y};
}

std::optional<EasyPoint> segmentCrossing(EasyPoint p, EasyPoint p2, EasyPoint q, EasyPoint q2) {
    const EasyPoint r = minus(p2, p);
    const EasyPoint s = minus(q2, q);
    const double d = cross(r, s);
    // Parallel segments have no single crossing, so even overlapping ones on the same line give
    // none.
    if (std::abs(d) < 1e-12) return std::nullopt;
    const EasyPoint qp = minus(q, p);
    // Solves p + t·r = q + u·s. For (0,0)-(4,4) and (0,4)-(4,0), d is -32 and both numerators are
    // -16, so t = u = 0.5 and the crossing is (2,2).
    const double t = cross(qp, s) / d;
    const double u = cross(qp, r) / d;
    constexpr double kSlack = 1e-9;
    // The slack applies to t and u, which are fractions of each segment's length and not pixels.
    if (t < -kSlack || t > 1 + kSlack || u < -kSlack || u > 1 + kSlack) return std::nullopt;
    return EasyPoint{p.x + t * r.x, p.y + t * r.y};
}

std::vector<EasyPoint> circleOutline(const CircleData& circle, int corners) {
    std::vector<EasyPoint> out;
    out.reserve(static_cast<std::size_t>(std::max(corners, 0)));
    // Zero or fewer corners give an empty outline, and the division by corners is never reached.
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * std::numbers::pi * i / corners;
        out.push_back(
            {circle.cx + circle.radiusPx * std::cos(a), circle.cy + circle.radiusPx * std::sin(a)});
    }
    return out;
}

double safeZoom(const EasyWorkspaceModel& model) {
    // The floor keeps tolerances divided by the zoom finite and positive.
    return std::max(model.view.zoom, 0.0001);
}

double touchUnit(const EasyWorkspaceModel& model) {
    // With visualScale 1 and zoom 2 the unit is 0.5, so the line tolerance of 12 units in
    // itemKeyAt() is 6 map pixels.
    return model.settings().visualScale / safeZoom(model);
}

// ---- item queries ----

std::optional<std::string> itemKeyAt(const EasyWorkspaceModel& model, EasyPoint point) {
    const EasyDrawing& d = model.drawing();
    const double zoom = safeZoom(model);
    const double s = touchUnit(model);
    // Each kind is scanned from its last index down, so the later of two overlapping items wins.
    // The order of the four loops sets the priority between kinds.
    for (int i = static_cast<int>(d.dimensions.size()) - 1; i >= 0; --i) {
        const auto& dim = d.dimensions[static_cast<std::size_t>(i)];
        if (!dim.visible || dim.points.size() < 2) continue;
        // This tolerance follows the zoom alone, while the other margins here also grow with
        // visualScale.
        if (anySegmentNear(point, dim.points, false, 18 / zoom)) {
            return "dimension:" + std::to_string(i);
        }
    }
    for (int i = static_cast<int>(d.textObjects.size()) - 1; i >= 0; --i) {
        const auto& text = d.textObjects[static_cast<std::size_t>(i)];
        if (!text.visible) continue;
        // Text is hit within a circle around its anchor, whatever its length. With font size 20
        // and s = 1 the radius is 14 + 8 = 22.
        if (pointDistance(point, {text.x, text.y}) < text.fontSize * s * 0.7 + 8 * s) {
            return "text:" + std::to_string(i);
        }
    }
    for (int i = static_cast<int>(d.plots.size()) - 1; i >= 0; --i) {
        const auto& plot = d.plots[static_cast<std::size_t>(i)];
        if (!plot.visible) continue;
        // Circles live in the plots vector too, so "circle:2" and "plot:2" both point at plots[2].
        // A circle is hit anywhere inside it plus a margin, a polygon only in its interior.
        if (plot.circleData) {
            const auto& c = *plot.circleData;
            if (pointDistance(point, {c.cx, c.cy}) < c.radiusPx + 8 * s) {
                return "circle:" + std::to_string(i);
            }
        } else if (pointInPolygonEvenOdd(point, plot.points)) {
            return "plot:" + std::to_string(i);
        }
    }
    // Reached only when nothing above was hit, so a line crossing a visible plot is not found
    // while the point lies inside that plot.
    for (int i = static_cast<int>(d.savedLines.size()) - 1; i >= 0; --i) {
        const auto& line = d.savedLines[static_cast<std::size_t>(i)];
        if (!line.visible) continue;
        if (anySegmentNear(point, line.points, false, 12 * s)) return "line:" + std::to_string(i);
    }
    return std::nullopt;
}

int plotIndexAt(const EasyWorkspaceModel& model, EasyPoint point, double circleExtra) {
    const auto& plots = model.drawing().plots;
    for (int i = static_cast<int>(plots.size()) - 1; i >= 0; --i) {
        const auto& plot = plots[static_cast<std::size_t>(i)];
        if (!plot.visible) continue;
        if (plot.circleData) {
            const auto& c = *plot.circleData;
            // circleExtra is in map pixels and is not scaled here. The limit itself counts as a
            // hit, unlike in itemKeyAt().
            if (pointDistance(point, {c.cx, c.cy}) <= c.radiusPx + circleExtra) return i;
        } else if (pointInPolygonEvenOdd(point, plot.points)) {
            return i;
        }
    }
    return -1;
}

int surveyPointIndexNear(const EasyWorkspaceModel& model, EasyPoint point, double radius) {
    const auto& points = model.drawing().surveyPoints;
    int found = -1;
    // Starting at the radius lets one comparison both enforce the limit and find the nearest
    // point.
    double best = radius;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = pointDistance(point, {points[i].px, points[i].py});
        if (d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

// ---- snapping ----

EasyPoint snapPoint(EasyWorkspaceModel& model, EasyPoint point,
                    const std::optional<DragTarget>& leaveOut, std::optional<int> leaveOutPlot) {
    if (!model.settings().snap) {
        model.clearSnapIndicator();
        return point;
    }
    // At zoom 2 a vertex catches within 16 map pixels and holds to 24.8.
    const double r = 32 / safeZoom(model);
    std::vector<DragCandidate> candidates = model.dragTargets();
    // A circle's outline points are no corners: its edge and centre are sought below.
    const auto& plots = model.drawing().plots;
    // The kind is tested first, because item is an index into plots only for plot targets.
    std::erase_if(candidates, [&](const DragCandidate& c) {
        return c.target.kind == "plot" &&
               ((leaveOutPlot && c.target.item == *leaveOutPlot) ||
                plots[static_cast<std::size_t>(c.target.item)].isCircle());
    });
    // A vertex found here wins even when an edge is nearer. Returning before the indicator is
    // cleared leaves the vertex snap's own indicator state in place.
    if (const auto vertex = snapToVertices(model, candidates, point, leaveOut, r, 1.55 * r)) {
        return *vertex;
    }
    model.clearSnapIndicator();
    const EasyDrawing& d = model.drawing();
    // One running best is shared by the edges, lines and circles below, so the nearest of them all
    // wins; on a tie the one tested first stays.
    double best = r;
    EasyPoint result = point;
    auto consider = [&](EasyPoint a, EasyPoint b) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        // Skips edges shorter than 0.01 map pixels, which have no useful direction.
        if (dx * dx + dy * dy < 0.0001) return;
        const EasyPoint onEdge = projectOntoSegment(point, a, b);
        const double dist = pointDistance(point, onEdge);
        if (dist < best) {
            best = dist;
            result = onEdge;
        }
    };
    for (std::size_t i = 0; i < d.plots.size(); ++i) {
        const auto& plot = d.plots[i];
        if (!plot.visible || plot.circleData) continue;
        if (leaveOutPlot && *leaveOutPlot == static_cast<int>(i)) continue;
        for (const auto& [a, b] : segmentsOf(plot.points, true)) consider(a, b);
    }
    for (const auto& line : d.savedLines) {
        if (!line.visible) continue;
        for (const auto& [a, b] : segmentsOf(line.points, false)) consider(a, b);
    }
    for (std::size_t i = 0; i < d.plots.size(); ++i) {
        const auto& plot = d.plots[i];
        if (!plot.visible || !plot.circleData) continue;
        if (leaveOutPlot && *leaveOutPlot == static_cast<int>(i)) continue;
        const auto& c = *plot.circleData;
        // The nearest point on the circle lies in the direction of the point. Exactly at the
        // centre atan2(0, 0) gives 0, and the centre test below then wins with distance 0.
        const double theta = std::atan2(point.y - c.cy, point.x - c.cx);
        const EasyPoint onCircle{c.cx + c.radiusPx * std::cos(theta),
                                 c.cy + c.radiusPx * std::sin(theta)};
        if (const double dist = pointDistance(point, onCircle); dist < best) {
            best = dist;
            result = onCircle;
        }
        if (const double dist = pointDistance(point, {c.cx, c.cy}); dist < best) {
            best = dist;
            result = {c.cx, c.cy};
        }
    }
    return result;
}

// ---- area selection ----

ItemOutline itemOutline(const EasyWorkspaceModel& model, const std::string& key) {
    const EasyDrawing& d = model.drawing();
    ItemOutline out;
    // i stays in scope through the whole else-if chain and is assigned again for each kind. An
    // index past the end of its vector leaves the outline empty, which the selection loops skip.
    if (int i = keyIndex(key, "plot"); i >= 0 || (i = keyIndex(key, "circle")) >= 0) {
        if (!inRange(d.plots, i)) return out;
        const auto& plot = d.plots[static_cast<std::size_t>(i)];
        out.closed = true;
        if (plot.circleData) {
            out.circle = plot.circleData;
            out.points = circleOutline(*plot.circleData, 32);
        } else {
            out.points = plot.points;
        }
    } else if (i = keyIndex(key, "line"); i >= 0) {
        if (inRange(d.savedLines, i)) out.points = d.savedLines[static_cast<std::size_t>(i)].points;
    } else if (i = keyIndex(key, "text"); i >= 0) {
        if (inRange(d.textObjects, i)) {
            const auto& t = d.textObjects[static_cast<std::size_t>(i)];
            // A text has a single point and so no segments; the area tests treat it as a point.
            out.points = {{t.x, t.y}};
        }
    } else if (i = keyIndex(key, "dimension"); i >= 0) {
        if (inRange(d.dimensions, i)) out.points = d.dimensions[static_cast<std::size_t>(i)].points;
    }
    return out;
}

void selectInBox(EasyWorkspaceModel& model, const QRectF& box) {
    // A drag up or to the left gives a negative width or height. The clamps and half-open tests
    // below need left <= right and top <= bottom.
    const QRectF r = box.normalized();
    const std::vector<std::pair<EasyPoint, EasyPoint>> sides{
        {{r.left(), r.top()}, {r.right(), r.top()}},
        {{r.right(), r.top()}, {r.right(), r.bottom()}},
        {{r.right(), r.bottom()}, {r.left(), r.bottom()}},
        {{r.left(), r.bottom()}, {r.left(), r.top()}}};
    const EasyPoint centre{r.center().x(), r.center().y()};
    std::vector<std::string> passing;
    for (const auto& key : model.selectableKeys()) {
        const ItemOutline item = itemOutline(model, key);
        if (item.points.empty()) continue;
        bool pass = false;
        if (item.circle) {
            const auto& c = *item.circle;
            if (model.selectionCrossing) {
                // Takes the box point nearest to the centre. For a box 0..10 and a centre (13,4)
                // with radius 3 that is (10,4), at distance 3, so touching counts.
                const EasyPoint nearest{std::clamp(c.cx, r.left(), r.right()),
                                        std::clamp(c.cy, r.top(), r.bottom())};
                pass = pointDistance(nearest, {c.cx, c.cy}) <= c.radiusPx;
            } else {
                // A circle is inside when two opposite corners of its bounding square are.
                pass = inHalfOpenRect({c.cx - c.radiusPx, c.cy - c.radiusPx}, r) &&
                       inHalfOpenRect({c.cx + c.radiusPx, c.cy + c.radiusPx}, r);
            }
        } else if (!model.selectionCrossing) {
            // Testing the points is enough, since a rectangle is convex and holds the segments
            // between them.
            pass = std::all_of(item.points.begin(), item.points.end(),
                               [&](EasyPoint p) { return inHalfOpenRect(p, r); });
        } else {
            pass = std::any_of(item.points.begin(), item.points.end(),
                               [&](EasyPoint p) { return inHalfOpenRect(p, r); });
            for (const auto& [a, b] : segmentsOf(item.points, item.closed)) {
                if (pass) break;
                for (const auto& [s1, s2] : sides) {
                    if (segmentCrossing(a, b, s1, s2)) {
                        pass = true;
                        break;
                    }
                }
            }
            // With no outline point inside and no side crossed, the box lies wholly inside or
            // wholly outside a closed item, so testing its centre decides.
            if (!pass && item.closed) pass = pointInPolygonEvenOdd(centre, item.points);
        }
        if (pass) passing.push_back(key);
    }
    applyKeys(model, passing);
}

void selectInLasso(EasyWorkspaceModel& model, const std::vector<EasyPoint>& path, bool fence) {
    // A path with fewer than two points selects nothing, but listeners are still told.
    if (path.size() < 2) {
        model.notifyListeners();
        return;
    }
    const double zoom = safeZoom(model);
    const auto lassoSides = segmentsOf(path, true);
    const auto fenceSides = segmentsOf(path, false);
    auto crossesAny = [](const std::vector<std::pair<EasyPoint, EasyPoint>>& mine,
                         const std::vector<std::pair<EasyPoint, EasyPoint>>& theirs) {
        for (const auto& [a, b] : mine) {
            for (const auto& [c, d] : theirs) {
                if (segmentCrossing(a, b, c, d)) return true;
            }
        }
        return false;
    };
    std::vector<std::string> passing;
    for (const auto& key : model.selectableKeys()) {
        // Only the points are used from here on, so a circle takes part as its 32-corner outline,
        // not as the exact circle of selectInBox().
        const ItemOutline item = itemOutline(model, key);
        if (item.points.empty()) continue;
        bool pass = false;
        if (fence) {
            // A single point has no segments to cross, so it counts when it lies within 8 view
            // pixels of the fence.
            if (item.points.size() == 1) {
                for (const auto& [a, b] : fenceSides) {
                    if (distanceToSegment(item.points.front(), a, b) < 8 / zoom) pass = true;
                }
            } else {
                pass = crossesAny(segmentsOf(item.points, item.closed), fenceSides);
                // Catches a fence drawn wholly inside a closed item, where no side is crossed.
                if (!pass && item.closed) {
                    pass = std::any_of(path.begin(), path.end(), [&](EasyPoint p) {
                        return pointInPolygonEvenOdd(p, item.points);
                    });
                }
            }
        } else if (!model.selectionCrossing) {
            pass = std::all_of(item.points.begin(), item.points.end(),
                               [&](EasyPoint p) { return pointInPolygonEvenOdd(p, path); });
        } else {
            pass = std::any_of(item.points.begin(), item.points.end(),
                               [&](EasyPoint p) { return pointInPolygonEvenOdd(p, path); });
            // Finds items that the lasso cuts through although none of their points lies inside
            // it.
            if (!pass && item.points.size() >= 2) {
                pass = crossesAny(segmentsOf(item.points, item.closed), lassoSides);
            }
            // No sides cross at this stage, so one point of the path tells whether the whole lasso
            // lies inside the item.
            if (!pass && item.closed) pass = pointInPolygonEvenOdd(path.front(), item.points);
        }
        if (pass) passing.push_back(key);
    }
    applyKeys(model, passing);
}

}  // namespace quillmark::easy
