/*
 * Joins plots that share sides into one outline by working on corner indexes instead of
 * coordinates. Hand-off maps become point lists, near corners are welded to shared indexes, and a
 * side walked one way by one plot and the other way by its neighbour links the two. The order
 * matters: welding comes first, then a common turning sense, then splitting sides at foreign
 * corners, because the matching compares exact index pairs. A linked group is kept only if its
 * boundary traces to one loop of nearly the same area; otherwise its members go on singly.
 */
#include "primer_measure/handoff/pm_plot_merge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <utility>

#include "shell/common/text_forms.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;
using Side = std::pair<int, int>;

double dist(MergePoint a, MergePoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Half the sum of cross products of neighbouring corners, with the last corner joined to the
// first. The sign gives the turning sense: (0,0), (1,0), (1,1), (0,1) yields 1, and the same
// corners reversed yield -1. An empty ring yields 0.
double signedArea(const std::vector<MergePoint>& ring) {
    double sum = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const MergePoint& a = ring[i];
        const MergePoint& b = ring[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

std::vector<MergePoint> positionsOf(const std::vector<int>& loop,
                                    const std::vector<MergePoint>& vertices) {
    std::vector<MergePoint> out;
    out.reserve(loop.size());
    for (int v : loop) out.push_back(vertices[static_cast<std::size_t>(v)]);
    return out;
}

// Distance from p to the straight line through a and b; 0 when a and b coincide.
double distanceToLine(MergePoint p, MergePoint a, MergePoint b) {
    const double length = dist(a, b);
    if (length == 0) return 0;
    return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
}

// Inserts into each side the welded vertices lying on it, so that a long side facing two short
// ones breaks into pieces that match them. For a side from (0,0) to (10,0) and tol 0.5, the vertex
// (4,0.1) projects to t = 0.4 at distance 0.1 and is inserted.
std::vector<int> splitLoopAtVertices(const std::vector<int>& loop,
                                     const std::vector<MergePoint>& vertices, double tol) {
    std::vector<int> out;
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int a = loop[i];
        const int b = loop[(i + 1) % n];
        out.push_back(a);
        const MergePoint pa = vertices[static_cast<std::size_t>(a)];
        const MergePoint pb = vertices[static_cast<std::size_t>(b)];
        const double dx = pb.x - pa.x, dy = pb.y - pa.y;
        const double length2 = dx * dx + dy * dy;
        // A side without length has no direction to project on, and the division below would be by
        // zero.
        if (!(length2 > 0)) continue;
        std::vector<std::pair<double, int>> between;
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            const int vi = static_cast<int>(v);
            if (vi == a || vi == b) continue;
            const MergePoint p = vertices[v];
            const double t = ((p.x - pa.x) * dx + (p.y - pa.y) * dy) / length2;
            // The ends are left out, since a vertex there adds no corner inside the side.
            if (!(t > 0 && t < 1)) continue;
            if (dist(p, {pa.x + t * dx, pa.y + t * dy}) <= tol) between.emplace_back(t, vi);
        }
        // Vertices were found in index order; they must follow the side from a to b, or the loop
        // would double back on itself.
        std::stable_sort(between.begin(), between.end(),
                         [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& [t, v] : between) {
            if (out.back() != v) out.push_back(v);
        }
    }
    return out;
}

std::string textOrEmpty(const Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

Json pointsJson(const std::vector<MergePoint>& points) {
    Json list = Json::array();
    for (const MergePoint& p : points) list.push_back(Json{{"x", p.x}, {"y", p.y}});
    return list;
}

}  // namespace

// Unusable entries are skipped and the rest keep their order, so a skipped corner leaves its two
// neighbours joined directly. Anything that is not an object with a "points" array gives an empty
// list, which later stays a plot of its own.
std::vector<MergePoint> handoffPoints(const Json& handoff) {
    std::vector<MergePoint> points;
    if (!handoff.is_object()) return points;
    const auto found = handoff.find("points");
    if (found == handoff.end() || !found->is_array()) return points;
    for (const Json& entry : *found) {
        if (!entry.is_object()) continue;
        const auto x = entry.find("x");
        const auto y = entry.find("y");
        if (x == entry.end() || y == entry.end() || !x->is_number() || !y->is_number()) continue;
        const MergePoint p{x->get<double>(), y->get<double>()};
        if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);
    }
    return points;
}

// Cancels sides walked both ways and follows what is left. Loops 0,1,2,3 and 1,4,5,2 share side
// 1-2: it cancels against 2-1, six sides remain, and the walk is 0,1,4,5,2,3. If 1 and 2 then lie
// on straight lines, four corners come out. The loops must already turn the same way and be split
// at shared corners.
std::optional<std::vector<MergePoint>> traceUnionOutline(const std::vector<std::vector<int>>& loops,
                                                         const std::vector<MergePoint>& vertices,
                                                         double tol) {
    std::map<Side, int> counts;
    std::vector<Side> order;
    for (const auto& loop : loops) {
        const std::size_t n = loop.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Side side{loop[i], loop[(i + 1) % n]};
            if (counts[side]++ == 0) order.push_back(side);
        }
    }
    std::vector<Side> boundary;
    std::set<Side> handled;
    // The order of first appearance, not the map's order, decides where the walk starts, so the
    // outline begins on a side of the earliest loop that still has one on the boundary.
    for (const Side& side : order) {
        if (handled.contains(side)) continue;
        const Side reverse{side.second, side.first};
        handled.insert(side);
        handled.insert(reverse);
        // Only the surplus of one direction over the other survives. Marking both directions as
        // handled keeps the pair from being counted again when its reverse comes up.
        const int c = counts[side];
        const auto r_it = counts.find(reverse);
        const int r = r_it == counts.end() ? 0 : r_it->second;
        for (int i = 0; i < c - r; ++i) boundary.push_back(side);
        for (int i = 0; i < r - c; ++i) boundary.push_back(reverse);
    }
    if (boundary.size() < 3) return std::nullopt;
    std::map<int, std::vector<int>> successors;
    for (const Side& side : boundary) successors[side.first].push_back(side.second);
    for (const auto& [start, ends] : successors) {
        // Two ways out of one vertex mean the boundary touches itself there, or a side is left
        // over twice; the walk would have to guess.
        if (ends.size() != 1) return std::nullopt;
    }
    std::vector<int> walk;
    const int start = boundary.front().first;
    int at = start;
    do {
        walk.push_back(at);
        // Bounds the walk: one simple loop cannot have more corners than there are boundary sides.
        if (walk.size() > boundary.size()) return std::nullopt;
        const auto next = successors.find(at);
        if (next == successors.end()) return std::nullopt;
        at = next->second.front();
    } while (at != start);
    // Sides left unvisited belong to a second loop, such as the rim of a hole.
    if (walk.size() != boundary.size()) return std::nullopt;

    const std::vector<MergePoint> positions = positionsOf(walk, vertices);
    const std::size_t n = positions.size();
    std::vector<MergePoint> outline;
    for (std::size_t i = 0; i < n; ++i) {
        const MergePoint prev = positions[(i + n - 1) % n];
        const MergePoint next = positions[(i + 1) % n];
        // The neighbours come from the full walk, not from the corners kept so far, so dropping
        // one corner does not change the test for the next. A spike whose two neighbours coincide
        // measures 0 and is dropped too.
        if (distanceToLine(positions[i], prev, next) <= tol / 2) continue;
        outline.push_back(positions[i]);
    }
    if (outline.size() < 3) return std::nullopt;
    return outline;
}

// Every input position ends up in exactly one group, including curved plots and those with too few
// corners, which stay single. That lets the caller move each unjoined hand-off out once.
std::vector<MergeGroup> mergePlots(const std::vector<std::vector<MergePoint>>& plots,
                                   const std::set<std::size_t>& curved, double tol) {
    const std::size_t count = plots.size();
    // Welding: one vertex list for every plot.
    std::vector<MergePoint> vertices;
    std::vector<std::vector<int>> loops(count);
    for (std::size_t p = 0; p < count; ++p) {
        std::vector<int>& loop = loops[p];
        for (const MergePoint& point : plots[p]) {
            int index = -1;
            for (std::size_t v = 0; v < vertices.size(); ++v) {
                // The first vertex within tol wins and keeps its place, so welded corners take the
                // position of the earliest plot that had them.
                if (dist(vertices[v], point) <= tol) {
                    index = static_cast<int>(v);
                    break;
                }
            }
            if (index < 0) {
                index = static_cast<int>(vertices.size());
                vertices.push_back(point);
            }
            // Corners welded to the same vertex would form sides without length. A ring that
            // repeats its first point, 0,1,2,3,0, is also trimmed at the end to 0,1,2,3.
            if (loop.empty() || loop.back() != index) loop.push_back(index);
        }
        while (loop.size() >= 2 && loop.back() == loop.front()) loop.pop_back();
    }
    // One turning sense, then corners on a neighbour's side become corners of both.
    for (auto& loop : loops) {
        // Fewer than three distinct corners enclose nothing; the emptied loop owns no side and so
        // cannot join.
        if (loop.size() < 3) {
            loop.clear();
            continue;
        }
        // With one turning sense, neighbours on opposite sides of a shared side walk it in
        // opposite directions, which is what the matching looks for.
        if (signedArea(positionsOf(loop, vertices)) < 0) std::reverse(loop.begin(), loop.end());
    }
    for (auto& loop : loops) {
        if (!loop.empty()) loop = splitLoopAtVertices(loop, vertices, tol);
    }
    // Side owners and the union of plots that walk a side both ways.
    std::map<Side, std::size_t> owners;
    for (std::size_t p = 0; p < count; ++p) {
        // Outlines hold straight corners only, so a plot with curved sides offers none of its
        // sides for matching.
        if (curved.contains(p)) continue;
        const auto& loop = loops[p];
        for (std::size_t i = 0; i < loop.size(); ++i) {
            owners[{loop[i], loop[(i + 1) % loop.size()]}] = p;
        }
    }
    std::vector<std::size_t> parent(count);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    // Finds the representative of a set, then points everything on the path straight at it to keep
    // later lookups short.
    auto find = [&](std::size_t x) {
        std::size_t root = x;
        while (parent[root] != root) root = parent[root];
        while (parent[x] != root) {
            const std::size_t up = parent[x];
            parent[x] = root;
            x = up;
        }
        return root;
    };
    for (std::size_t p = 0; p < count; ++p) {
        if (curved.contains(p)) continue;
        const auto& loop = loops[p];
        for (std::size_t i = 0; i < loop.size(); ++i) {
            // Looks up the side reversed: if this plot walks 1-2, a neighbour is the plot that
            // owns 2-1.
            const auto owner = owners.find({loop[(i + 1) % loop.size()], loop[i]});
            if (owner == owners.end() || owner->second == p) continue;
            const std::size_t mine = find(p), theirs = find(owner->second);
            if (mine != theirs) parent[mine] = theirs;
        }
    }
    std::map<std::size_t, std::vector<std::size_t>> sets;
    // Positions are added in rising order, so the first member of a set is its smallest, which the
    // ordering below relies on.
    for (std::size_t p = 0; p < count; ++p) sets[find(p)].push_back(p);
    // Each group under its first member, so that they come out in that order without a sort
    // (whose swaps of the optional outlines GCC's optimiser takes for reads of unset values).
    std::map<std::size_t, MergeGroup> byFirst;
    const auto add = [&byFirst](MergeGroup group) {
        const std::size_t first = group.members.front();
        byFirst.emplace(first, std::move(group));
    };
    for (auto& [root, members] : sets) {
        if (members.size() == 1) {
            add({members, std::nullopt});
            continue;
        }
        std::vector<std::vector<int>> memberLoops;
        double sum = 0;
        for (std::size_t m : members) {
            memberLoops.push_back(loops[m]);
            sum += std::fabs(signedArea(plots[m]));
        }
        auto outline = traceUnionOutline(memberLoops, vertices, tol);
        // The sum uses the corners from before welding, so this limits how much welding and
        // dropped corners may change the land. With a sum of 1000 and tol 1, the allowance is the
        // larger of 5 and 4, so 5.
        if (outline && std::fabs(std::fabs(signedArea(*outline)) - sum) <=
                           std::max(0.005 * sum, 4 * tol * tol)) {
            add({members, std::move(outline)});
        } else {
            // The whole group falls apart into single plots; no smaller combination of its members
            // is tried.
            for (std::size_t m : members) add({{m}, std::nullopt});
        }
    }
    std::vector<MergeGroup> groups;
    groups.reserve(byFirst.size());
    for (auto& [first, group] : byFirst) groups.push_back(std::move(group));
    return groups;
}

// Starts from a copy of the first member, so whatever is not overwritten below, such as the scale,
// is that member's. The list must not be empty.
Json buildMergedPlotHandoff(const std::vector<Json>& members,
                            const std::vector<MergePoint>& outline) {
    Json merged = members.front();
    std::string title, dagNo;
    double area = 0;
    Json from = Json::array();
    for (const Json& member : members) {
        const std::string t = trimmedBlanks(textOrEmpty(member, "title"));
        // Blank titles add no separator: "A", "" and "B" give "A + B". Dag numbers are joined the
        // same way with commas.
        if (!t.empty()) title += (title.empty() ? "" : " + ") + t;
        const std::string d = trimmedBlanks(textOrEmpty(member, "dagNo"));
        if (!d.empty()) dagNo += (dagNo.empty() ? "" : ", ") + d;
        const auto a = member.find("areaDec");
        // A missing or non-numeric area adds nothing to the total.
        if (a != member.end() && a->is_number() && std::isfinite(a->get<double>())) {
            area += a->get<double>();
        }
        const auto points = member.find("points");
        // Keeps each member's own texts, untrimmed, and its corners, since the merged fields no
        // longer show them separately.
        from.push_back(Json{{"title", textOrEmpty(member, "title")},
                            {"dagNo", textOrEmpty(member, "dagNo")},
                            {"points", points == member.end() ? Json::array() : *points}});
    }
    merged["title"] = title;
    merged["plotName"] = "";
    merged["dagNo"] = dagNo;
    merged["points"] = pointsJson(outline);
    merged["exactPoints"] = pointsJson(outline);
    merged["areaDec"] = area;
    merged["mergedFrom"] = std::move(from);
    // These were copied from the first member and describe that plot alone, not the joined land.
    for (const char* key : {"curves", "hatch", "sourceItemIndex"}) merged.erase(key);
    return merged;
}

// The tolerance is half a foot in map pixels, from the first hand-off's scale: at 0.25 feet per
// pixel it is 2 pixels. Without a usable scale it is 0.5 pixel, and the floor keeps it above zero.
std::vector<Json> mergeSelectedPlots(std::vector<Json> handoffs) {
    if (handoffs.size() < 2) return handoffs;
    double fpp = 1;
    if (handoffs.front().is_object()) {
        const auto found = handoffs.front().find("sourceFeetPerPixel");
        if (found != handoffs.front().end() && found->is_number() && found->get<double>() > 0 &&
            std::isfinite(found->get<double>())) {
            fpp = found->get<double>();
        }
    }
    const double tol = std::max(0.5 / fpp, 1e-9);
    std::vector<std::vector<MergePoint>> plots;
    std::set<std::size_t> curved;
    for (std::size_t i = 0; i < handoffs.size(); ++i) {
        // Pushed even for a map without points, so that positions in plots, curved and handoffs
        // stay the same.
        plots.push_back(handoffPoints(handoffs[i]));
        if (!handoffs[i].is_object()) continue;
        const auto curves = handoffs[i].find("curves");
        if (curves != handoffs[i].end() && curves->is_object() && !curves->empty())
            curved.insert(i);
    }
    std::vector<Json> out;
    for (const MergeGroup& group : mergePlots(plots, curved, tol)) {
        if (!group.outline) {
            out.push_back(std::move(handoffs[group.members.front()]));
            continue;
        }
        std::vector<Json> members;
        for (std::size_t m : group.members) members.push_back(handoffs[m]);
        out.push_back(buildMergedPlotHandoff(members, *group.outline));
    }
    return out;
}

}  // namespace quillmark::primer
