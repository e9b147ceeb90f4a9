/*
 * Finds the land inside the main plot that no sub-plot covers and adds the areas found as roads.
 * The search cuts the polygon edges into pieces at nearby corners, keeps the pieces with free
 * space on exactly one side, turns them so that this side is on their left, and chains them end to
 * start by rounded point keys. The adding step feeds it the cached outline and sub-plots, appends
 * the results to a copy of the plot list, writes that list in one workspace change and then marks
 * the new records by their ids.
 */
#include "freeform/partition/palette_empty_space_roads.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <utility>
#include <variant>

#include "freeform/document/id_generator.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// Edges shorter than this (squared) are skipped.
constexpr double kMinSquaredLength = 1e-8;
// A corner this close to an edge splits it (at its foot).
constexpr double kSplitDistance = 0.08;
// Pieces this short are not kept.
constexpr double kMinPieceLength = 0.05;
// The free-space probe looks this far to each side of a piece (at most).
constexpr double kProbeOffset = 0.12;
// Small against the probe distance: a stored piece is longer than 0.05, so its probes stand more
// than 0.005 off its line, five times this value.
constexpr double kInsideTolerance = 0.001;
// Areas up to this (sq ft) are noise.
constexpr double kMinArea = 1;
// Two degrees in radians, the step handed to the outline call.
constexpr double kCurveStep = std::numbers::pi / 90;

// The direction means nothing while a piece sits in the key map. Once kept, it has free space on
// its left going from start to end, and the tracing relies on that.
struct Piece {
    PlanePoint start;
    PlanePoint end;
};

// Adding 0.5 before the floor sends halves upward on both sides of zero: -0.5 becomes 0, where
// std::round would give -1. Points are matched by these integers, so 2.0004 and 1.9996 both become
// 2000 and meet.
std::int64_t keyPart(double v) {
    return static_cast<std::int64_t>(std::floor(v * 1000 + 0.5));
}

// The smaller text goes first, so a border that two neighbours run along in opposite directions
// gets one key. The order is that of text, not of numbers; it only has to come out the same for
// both directions.
std::string segmentKey(PlanePoint a, PlanePoint b) {
    std::string ka = emptySpacePointKey(a);
    std::string kb = emptySpacePointKey(b);
    if (kb < ka) std::swap(ka, kb);
    return ka + "|" + kb;
}

bool insideOrOn(std::span<const PlanePoint> polygon, PlanePoint p) {
    return pointInPolygon(polygon, p, kInsideTolerance, true);
}

}  // namespace

std::string emptySpacePointKey(PlanePoint p) {
    return std::to_string(keyPart(p.x)) + "," + std::to_string(keyPart(p.y));
}

std::vector<EmptyArea> findEmptyAreas(std::span<const PlanePoint> outline,
                                      const std::vector<std::vector<PlanePoint>>& obstacles) {
    if (outline.size() < 3) return {};

    std::vector<std::pair<PlanePoint, PlanePoint>> edges = polygonEdges(outline);
    for (const auto& obstacle : obstacles) {
        for (const auto& edge : polygonEdges(obstacle)) edges.push_back(edge);
    }
    // A corner where two edges meet is entered twice. The second copy adds a stop at the same
    // place, and the zero-length piece between the two is dropped by the length test.
    std::vector<PlanePoint> points;
    points.reserve(edges.size() * 2);
    for (const auto& [a, b] : edges) {
        points.push_back(a);
        points.push_back(b);
    }

    // Pieces by segment key, in the order each key was first entered.
    std::vector<std::string> order;
    std::map<std::string, Piece> pieces;
    for (const auto& [a, b] : edges) {
        const PlanePoint d = b - a;
        const double q = d.x * d.x + d.y * d.y;
        // This also keeps q away from zero in the division below.
        if (q < kMinSquaredLength) continue;
        std::vector<std::pair<double, PlanePoint>> stops = {{0.0, a}, {1.0, b}};
        for (const PlanePoint& p : points) {
            // Where the corner's foot falls along the edge, 0 at a and 1 at b. For an edge from
            // (0,0) to (10,0) and a corner at (4,0.05), q is 100, t is 0.4 and the foot (4,0) is
            // 0.05 away, so the edge is cut there. The range test leaves out the edge's own ends,
            // which are stops already.
            const double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / q;
            if (!(t > 1e-6 && t < 0.999999)) continue;
            const PlanePoint foot = a + d * t;
            if (boundaryDistance(p, foot) < kSplitDistance) stops.emplace_back(t, foot);
        }
        std::stable_sort(stops.begin(), stops.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
            const PlanePoint s = stops[i].second;
            const PlanePoint e = stops[i + 1].second;
            if (!(boundaryDistance(s, e) > kMinPieceLength)) continue;
            const std::string key = segmentKey(s, e);
            if (!pieces.count(key)) order.push_back(key);
            // A border shared by two polygons is stored once: the later copy replaces the ends,
            // while its place in the order stays that of the first.
            pieces[key] = Piece{s, e};
        }
    }

    auto isFree = [&](PlanePoint p) {
        if (!insideOrOn(outline, p)) return false;
        for (const auto& obstacle : obstacles) {
            if (insideOrOn(obstacle, p)) return false;
        }
        return true;
    };

    std::vector<Piece> kept;
    for (const std::string& key : order) {
        const Piece& piece = pieces[key];
        const PlanePoint s = piece.start;
        const PlanePoint e = piece.end;
        double length = boundaryDistance(s, e);
        if (length == 0) length = 1;
        // A piece 0.5 long is probed at 0.05; from a length of 1.2 upward the offset stays at
        // 0.12.
        const double o = std::min(0.1 * length, kProbeOffset);
        // The unit normal on the left of the piece. From (0,0) to (10,0) it is (0,1), and the
        // probes fall at (5,0.12) and (5,-0.12).
        const PlanePoint n{-(e.y - s.y) / length, (e.x - s.x) / length};
        const PlanePoint m{(s.x + e.x) / 2, (s.y + e.y) / 2};
        const bool left = isFree(m + n * o);
        const bool right = isFree(m - n * o);
        // Free on both sides or on neither: the piece does not border free space, so no loop may
        // run along it.
        if (left == right) continue;
        kept.push_back(left ? Piece{s, e} : Piece{e, s});
    }

    std::map<std::string, std::vector<std::size_t>> byStart;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        byStart[emptySpacePointKey(kept[i].start)].push_back(i);
    }

    std::vector<EmptyArea> areas;
    std::vector<bool> visited(kept.size(), false);
    // Each step marks one unvisited piece, so a walk ends within kept.size() steps anyway; the
    // limit is a backstop.
    const std::size_t stepLimit = kept.size() + 3;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (visited[k]) continue;
        EmptyArea loop;
        const std::string start = emptySpacePointKey(kept[k].start);
        std::optional<std::size_t> cur = k;
        std::size_t steps = 0;
        while (cur && !visited[*cur] && steps < stepLimit) {
            ++steps;
            visited[*cur] = true;
            const Piece& piece = kept[*cur];
            loop.push_back(piece.start);
            const std::string endKey = emptySpacePointKey(piece.end);
            if (endKey == start) break;
            std::vector<std::size_t> candidates;
            if (const auto found = byStart.find(endKey); found != byStart.end()) {
                for (std::size_t c : found->second) {
                    if (!visited[c]) candidates.push_back(c);
                }
            }
            if (candidates.empty()) break;
            if (candidates.size() == 1) {
                cur = candidates.front();
                continue;
            }
            const double base =
                std::atan2(piece.end.y - piece.start.y, piece.end.x - piece.start.x);
            std::optional<std::size_t> best;
            double bestTurn = 0;
            for (std::size_t c : candidates) {
                const Piece& next = kept[c];
                const double angle =
                    std::atan2(next.end.y - next.start.y, next.end.x - next.start.x);
                // The counter-clockwise angle from the current heading, brought into 0 to 2 pi;
                // the smallest wins. Heading east, a piece going north gives pi/2 and one going
                // south 3 pi/2, so north is taken, but a piece straight ahead gives 0 and beats
                // both.
                const double turn =
                    std::fmod(angle - base + 2 * std::numbers::pi, 2 * std::numbers::pi);
                if (!best || turn < bestTurn) {
                    best = c;
                    bestTurn = turn;
                }
            }
            cur = best;
        }
        if (loop.size() >= 3 && std::abs(signedPolygonArea(loop)) > kMinArea) {
            areas.push_back(std::move(loop));
        }
    }
    return areas;
}

int addEmptySpaceRoadPlots(FreeformWorkspace& workspace) {
    // Held to the end of the function, because the boundary below is a reference into this cache.
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(workspace);
    const BoundaryGeometry& boundary = cache->geometry;
    const std::vector<PlanePoint> outline =
        boundary.outline(boundary.exactPoints, true, kCurveStep);
    std::vector<std::vector<PlanePoint>> obstacles;
    for (const SubPlot& plot : cache->subPlots) {
        if (plot.points.size() >= 3) obstacles.push_back(plot.points);
    }
    const std::vector<EmptyArea> areas = findEmptyAreas(outline, obstacles);
    if (areas.empty()) {
        workspace.showError(kNoEmptyCorridorMessage);
        return 0;
    }

    IdGenerator& ids = workspace.ids();
    const std::string network = newObjectId(ids, "ROADNET");
    std::vector<SubPlot> models = cache->subPlots;
    std::set<std::string> roadIds;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        SubPlot road;
        road.points = areas[i];
        road.id = newObjectId(ids, "ROAD");
        road.label = i == 0 ? kEmptySpaceRoadLabel : "";
        for (std::size_t p = 0; p < areas[i].size(); ++p) {
            road.pointIds.emplace_back(newObjectId(ids, "VTX"));
        }
        road.isRoad = true;
        road.location = "inside";
        road.color = "#64748b";
        road.fillOpacity = 0.55;
        road.labelFontScale = 1;
        road.autoGenerated = false;
        road.roadNetworkGroup = network;
        // The id has to be noted before the move below gives the road away.
        roadIds.insert(road.id);
        models.push_back(std::move(road));
    }

    workspace.applyChange([&](ProjectDocument& document) {
        // The writer gets the whole list, old plots and new roads, with the previous records
        // beside it. The two flags are set on the written records, and the id set keeps roads from
        // earlier edits out of it.
        document.subPlots = writeSubPlotRecords(models, document.subPlots, ids);
        for (PlotRecord& record : document.subPlots) {
            auto* road = std::get_if<RoadRecord>(&record);
            if (road && road->id && roadIds.count(*road->id)) {
                road->gapRoad = true;
                road->jointless = true;
            }
        }
    });
    const int count = static_cast<int>(areas.size());
    workspace.showSuccess(bengaliIntegerText(count) + "টি ফাঁকা অংশ jointless road হয়েছে।");
    return count;
}

}  // namespace quillmark::freeform
