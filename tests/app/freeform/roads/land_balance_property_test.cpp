// Every owner's land adds up, for random drawings made through the program's own commands: a
// boundary (convex or not) divided by cut lines (some through a re-entrant corner) or by the
// automatic division (some with equal frontage), a plot's side moved or its length changed to
// reach a target, and roads drawn with the pen (straight, slanted, T networks, along the
// boundary, partly outside). GEOS judges each step: each plot's net is its pre-road shape less
// the road bands, the nets and the road land inside the boundary make the boundary, no two plots
// overlap, every plot is one simple polygon, the status card shows the written figures, a
// locked plot aims at the land it keeps, a straight road lies where it was drawn, and equal
// frontage is equal.
//
// The cases are seeded and their count fixed; a finding names its seed, case, step and check.
// QM_LAND_CASE=<seed>:<case> runs one case alone; QM_LAND_DEBUG=1 also prints its point lists.

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "freeform/assembly/freeform_assembly.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/area_fix.h"
#include "freeform/partition/area_fix_session.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/integrity_check.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/pattern_preview.h"
#include "freeform/partition/status_card.h"
#include "freeform/roads/road_creation.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/road_pen_tool.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;
using Ring = std::vector<PlanePoint>;

constexpr double kAreaTolerance = 0.05;  // sq ft
// The view's scale, in screen pixels a foot: the pen's reach and snaps are so many pixels.
constexpr double kZoom = 6;
constexpr int kCaseCount = 48;
constexpr std::uint32_t kSeeds[] = {5011, 7919};

// A fixed generator: the same numbers on every platform (the standard distributions are not).
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    double unit() { return static_cast<double>(engine_()) / 4294967296.0; }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(unit() * n) % n; }

  private:
    std::mt19937 engine_;
};

// GEOS as the judge, on the point lists the program stores.
class Judge {
  public:
    Judge() : h_(GEOS_init_r()) {}
    ~Judge() {
        for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
        GEOS_finish_r(h_);
    }
    Judge(const Judge&) = delete;
    Judge& operator=(const Judge&) = delete;

    GEOSGeometry* polygon(const Ring& points) {
        const auto n = static_cast<unsigned>(points.size());
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i) {
            GEOSCoordSeq_setXY_r(h_, s, i, points[i % n].x, points[i % n].y);
        }
        return keep(GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, s), nullptr, 0));
    }
    // A ring that GEOS reads as invalid is repaired first, so the area checks still measure it
    // (its validity is a check of its own).
    GEOSGeometry* area(const Ring& points) {
        GEOSGeometry* g = polygon(points);
        return GEOSisValid_r(h_, g) == 1 ? g : keep(GEOSMakeValid_r(h_, g));
    }
    GEOSGeometry* empty() { return keep(GEOSGeom_createEmptyPolygon_r(h_)); }
    GEOSGeometry* unite(GEOSGeometry* a, GEOSGeometry* b) { return keep(GEOSUnion_r(h_, a, b)); }
    GEOSGeometry* minus(GEOSGeometry* a, GEOSGeometry* b) {
        return keep(GEOSDifference_r(h_, a, b));
    }
    GEOSGeometry* meet(GEOSGeometry* a, GEOSGeometry* b) {
        return keep(GEOSIntersection_r(h_, a, b));
    }
    double size(const GEOSGeometry* g) {
        double a = 0;
        GEOSArea_r(h_, g, &a);
        return a;
    }
    double apart(GEOSGeometry* a, GEOSGeometry* b) {
        return size(keep(GEOSSymDifference_r(h_, a, b)));
    }
    bool valid(const Ring& points) { return GEOSisValid_r(h_, polygon(points)) == 1; }
    // The length of the segment a-b that lies on the outline of `points`.
    double onOutline(const Ring& points, PlanePoint a, PlanePoint b) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, 2, 2);
        GEOSCoordSeq_setXY_r(h_, s, 0, a.x, a.y);
        GEOSCoordSeq_setXY_r(h_, s, 1, b.x, b.y);
        GEOSGeometry* line = keep(GEOSGeom_createLineString_r(h_, s));
        GEOSGeometry* outline = keep(GEOSBoundary_r(h_, area(points)));
        // Within a hair of the side counts as on it.
        GEOSGeometry* near = keep(GEOSBuffer_r(h_, outline, 1e-6, 4));
        double length = 0;
        GEOSLength_r(h_, keep(GEOSIntersection_r(h_, line, near)), &length);
        return length;
    }

  private:
    GEOSGeometry* keep(GEOSGeometry* g) {
        owned_.push_back(g);
        return g;
    }
    GEOSContextHandle_t h_;
    std::vector<GEOSGeometry*> owned_;
};

PlanePoint along(PlanePoint a, PlanePoint b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

PlanePoint centroidOf(const Ring& p) {
    PlanePoint c{0, 0};
    for (const PlanePoint q : p) c = {c.x + q.x / p.size(), c.y + q.y / p.size()};
    return c;
}

// A boundary of 5 to 7 corners around (80, 60): on an ellipse (convex), or with one corner
// pulled in towards the middle (not convex).
Ring randomBoundary(Dice& dice, bool convex) {
    const int n = 5 + dice.below(3);
    const int pulled = dice.below(n);
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::acos(-1.0) * (i + dice.between(-0.2, 0.2)) / n;
        double radius = 1;
        if (!convex && i == pulled) radius = dice.between(0.35, 0.6);
        ring.push_back({80 + 70 * radius * std::cos(angle), 60 + 50 * radius * std::sin(angle)});
    }
    return ring;
}

// One pen road: its sections (one, or a main road and a branch) and its two widths.
struct PenRoad {
    const char* kind;
    std::vector<std::vector<PlanePoint>> sections;
    double left;
    double right;
    // For one straight section: whether its band runs on past each end to the boundary's edge
    // line there (an end on the boundary), and whether the whole width lies on the land side
    // (a road along the boundary). Not judged for bent sections and networks.
    bool judgedBand = false;
    bool openStart = false;
    bool openEnd = false;
    bool alongBoundary = false;
};

PlanePoint onEdge(const Ring& ring, int edge, double t) {
    return along(ring[static_cast<std::size_t>(edge) % ring.size()],
                 ring[static_cast<std::size_t>(edge + 1) % ring.size()], t);
}

PenRoad randomRoad(Dice& dice, const Ring& boundary) {
    const int n = static_cast<int>(boundary.size());
    const int e1 = dice.below(n);
    const int e2 = (e1 + 2 + dice.below(std::max(n - 3, 1))) % n;
    const PlanePoint a = onEdge(boundary, e1, dice.between(0.2, 0.8));
    const PlanePoint b = onEdge(boundary, e2, dice.between(0.2, 0.8));
    const double width = dice.between(3, 8);
    const double share = dice.unit() < 0.5 ? 0.5 : dice.between(0.2, 0.8);
    PenRoad road{"", {}, width * share, width * (1 - share)};
    switch (dice.below(5)) {
        case 0: {
            // Across the land, from one side of the boundary to another.
            road.kind = "across";
            road.sections = {{a, b}};
            road.judgedBand = road.openStart = road.openEnd = true;
            break;
        }
        case 1: {
            // Across with a bend in the middle.
            road.kind = "bent";
            const PlanePoint m = along(a, b, 0.5);
            road.sections = {{a, {m.x + dice.between(-8, 8), m.y + dice.between(-8, 8)}, b}};
            break;
        }
        case 2: {
            // A T: the main road across and a branch from its middle to a third side.
            road.kind = "T";
            const int e3 = (e1 + 1) % n == e2 ? (e2 + 1) % n : (e1 + 1) % n;
            road.sections = {{a, b},
                             {along(a, b, dice.between(0.35, 0.65)),
                              onEdge(boundary, e3, dice.between(0.3, 0.7))}};
            break;
        }
        case 3: {
            // Along a whole side of the boundary, or along a stretch of one.
            road.kind = "along";
            const double from = dice.unit() < 0.5 ? 0 : dice.between(0.1, 0.4);
            const double to = dice.unit() < 0.5 ? 1 : dice.between(0.6, 0.9);
            road.sections = {{onEdge(boundary, e1, from), onEdge(boundary, e1, to)}};
            road.judgedBand = road.alongBoundary = true;
            road.openStart = from == 0;
            road.openEnd = to == 1;
            break;
        }
        default: {
            // From outside the boundary to a point inside it.
            road.kind = "from outside";
            const PlanePoint c = centroidOf(boundary);
            const PlanePoint out{a.x + (a.x - c.x) * 0.25, a.y + (a.y - c.y) * 0.25};
            road.sections = {{out, along(a, c, dice.between(0.4, 0.8))}};
            road.judgedBand = true;
            break;
        }
    }
    return road;
}

class LandBalance : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        FreeformWorkspaceOptions options = fastOptions();
        workspace_ = std::make_unique<FreeformWorkspace>(
            freeform::assembledFreeformGroups(), std::make_shared<freeform::MemoryProjectStore>(),
            options);
    }
    void TearDown() override { workspace_.reset(); }
    FreeformWorkspace& ws() { return *workspace_; }

    void open(const Ring& boundary, std::vector<freeform::PlotRecord> plots = {}) {
        freeform::ProjectDocument document;
        for (const PlanePoint c : boundary) {
            document.points.push_back(point(c.x, c.y));
            document.exactPoints.emplace_back(point(c.x, c.y));
        }
        document.subPlots = std::move(plots);
        ws().loadDocument(std::move(document), FreeformWorkflow::partition);
        ws().setView(kZoom, 0, 0);
        ws().updateSettings([](freeform::WorkspaceSettings& s) { s.partMagnetEnabled = false; });
    }

    std::vector<freeform::SubPlot> subPlots() {
        return freeform::workspaceGeometryCache(ws())->subPlots;
    }

    // The cut tool's confirm on a line through `through` at `angle`, sticking out well beyond
    // the plot; `target` -1 cuts the main plot.
    bool cut(int target, PlanePoint through, double angle) {
        freeform::CutState state;
        state.target = target;
        state.p1 = {through.x - 400 * std::cos(angle), through.y - 400 * std::sin(angle)};
        state.p2 = {through.x + 400 * std::cos(angle), through.y + 400 * std::sin(angle)};
        freeform::cutStateOf(ws()) = state;
        const bool done = freeform::confirmCut(ws());
        freeform::cutStateOf(ws()).reset();
        return done;
    }

    // The automatic division of the main plot into `count` equal shares from side `start`, with
    // equal frontage on that side when asked; the best candidate is kept. False, with a note, when
    // it made nothing.
    bool divide(int count, int start, bool equalFrontage) {
        freeform::PartitionPhaseState& phase = freeform::partitionPhaseStateOf(ws());
        auto state = freeform::partitionPanelStateFor(ws(), phase);
        state->options = state->options.withShareCount(count);
        state->options.startKind = "edge";
        state->options.startSide = start;
        if (equalFrontage) state->options.frontageSides = {start};
        if (!freeform::runAutoDivision(ws(), phase)) {
            told = ws().toasts().empty() ? "nothing" : ws().toasts().back().text;
            freeform::cancelAutoPartition(ws(), phase);
            return false;
        }
        freeform::keepPattern(ws(), phase);
        return true;
    }

    // Locks plot `index` at `factor` times its area and runs the area fix on `side` by moving
    // it (offset) or by changing its length.
    void handFix(int index, double factor, bool byLength, int side) {
        told = "not opened";
        freeform::ProjectDocument document = ws().document();
        auto& record = std::get<freeform::SubPlotRecord>(
            document.subPlots.at(static_cast<std::size_t>(index)));
        const auto cache = freeform::workspaceGeometryCache(ws());
        const double now =
            freeform::areaOfPlot(cache->geometry, cache->subPlots[static_cast<std::size_t>(index)]);
        record.areaLocked = true;
        record.targetArea = now * factor;
        ws().loadDocument(std::move(document), FreeformWorkflow::partition);
        ws().setView(kZoom, 0, 0);
        std::optional<freeform::AreaFixPick>& pick = freeform::areaFixPickOf(ws());
        if (!freeform::startAreaFix(ws(), pick, index) || !pick) return;
        if (byLength) {
            freeform::setAreaFixMode(ws(), pick, AreaFixMode::length);
            if (!pick) return;
        }
        std::vector<bool> sides(pick->sides.size(), false);
        if (sides.empty()) return;
        sides[static_cast<std::size_t>(side) % sides.size()] = true;
        pick->sides = sides;
        const std::optional<AreaFixStatus> status = freeform::applyAreaFix(ws(), pick);
        told = !status                                 ? "no status"
               : *status == AreaFixStatus::success     ? "success"
               : *status == AreaFixStatus::approximate ? "approximate"
               : *status == AreaFixStatus::failed      ? "refused"
                                                       : "nothing to do";
        freeform::areaFixPickOf(ws()).reset();
        ws().setToolMode(std::string(freeform::kPartitionTool));
    }

    // The pen session finished with the road's sections and widths, then created.
    bool drawRoad(const PenRoad& road) {
        ws().setToolMode(std::string(freeform::kRoadPenTool));
        freeform::RoadToolState& state = freeform::roadToolStateOf(ws());
        state.penSession = freeform::RoadPenSession{};
        freeform::RoadPenSession& session = *state.penSession;
        session.pathStage = "drawing";
        freeform::notifyRoadToolsWithCanvas(ws());
        auto path = [](const std::vector<PlanePoint>& points) {
            freeform::RoadPath out;
            for (const PlanePoint p : points) out.push_back({p.x, p.y});
            return out;
        };
        for (std::size_t i = 0; i + 1 < road.sections.size(); ++i) {
            session.sections.push_back(path(road.sections[i]));
        }
        session.currentPoints = path(road.sections.back());
        session.step = "width";
        session.location = "inside";
        session.leftWidth = road.left;
        session.rightWidth = road.right;
        session.widthConfirmed = true;
        const bool made = freeform::createRoadFromPen(ws(), state);
        state.penSession.reset();
        ws().setToolMode(std::string(freeform::kPartitionTool));
        return made;
    }

    std::unique_ptr<FreeformWorkspace> workspace_;
    // How the last hand fix ended.
    std::string told;
};

struct Finding {
    std::string check;
    std::string detail;
};

// Where a straight pen road belongs: the band of half its total width either side of the drawn
// line (the whole width on the land side for a road along the boundary), square at an end inside
// the land and cut along the boundary where an end lies on it; judged inside the boundary, against
// the road records the pen made. An end inside the land that stops within the pen's reach of a
// plot's side or the boundary (12 screen pixels, 2 ft at the test's scale) is carried on to that
// side's line on purpose, as a hand-drawn end near a plot line means to meet it: such a road is
// not judged.
std::optional<Finding> judgeBand(const PenRoad& road, const Ring& boundaryRing,
                                 const std::vector<Ring>& outlines, const std::vector<Ring>& made) {
    if (!road.judgedBand || road.sections.size() != 1 || road.sections[0].size() != 2) {
        return std::nullopt;
    }
    constexpr double kPenReach = 12 / kZoom;  // ft
    auto meetsSideNear = [&](PlanePoint end, PlanePoint other) {
        const PlanePoint r{end.x - other.x, end.y - other.y};
        for (const Ring& ring : outlines) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const PlanePoint p = ring[i];
                const PlanePoint q = ring[(i + 1) % ring.size()];
                const PlanePoint d{q.x - p.x, q.y - p.y};
                const double dd = d.x * d.x + d.y * d.y;
                if (!(dd > 0)) continue;
                const double t =
                    std::clamp(((end.x - p.x) * d.x + (end.y - p.y) * d.y) / dd, 0.0, 1.0);
                const double distance = std::hypot(end.x - p.x - d.x * t, end.y - p.y - d.y * t);
                // A side the road runs along is no side it runs into.
                const double sine =
                    std::abs(d.x * r.y - d.y * r.x) / (std::sqrt(dd) * std::hypot(r.x, r.y));
                if (distance <= kPenReach && sine >= 0.12) return true;
            }
        }
        return false;
    };
    // An end on the boundary where the road runs almost along the boundary's side (the sine of
    // their angle under 0.12) is left square on purpose: run on to that side's line, the band
    // would reach far past the drawn end. It is judged as an end inside the land.
    auto meetsBoundaryAtASlant = [&](PlanePoint end, PlanePoint other) {
        const PlanePoint r{end.x - other.x, end.y - other.y};
        for (std::size_t i = 0; i < boundaryRing.size(); ++i) {
            const PlanePoint p = boundaryRing[i];
            const PlanePoint q = boundaryRing[(i + 1) % boundaryRing.size()];
            const PlanePoint d{q.x - p.x, q.y - p.y};
            const double dd = d.x * d.x + d.y * d.y;
            const double t = ((end.x - p.x) * d.x + (end.y - p.y) * d.y) / dd;
            if (t < 0 || t > 1 || std::hypot(end.x - p.x - d.x * t, end.y - p.y - d.y * t) > 1e-6) {
                continue;
            }
            return std::abs(d.x * r.y - d.y * r.x) / (std::sqrt(dd) * std::hypot(r.x, r.y)) >= 0.12;
        }
        return true;
    };
    const bool openStart =
        road.openStart && meetsBoundaryAtASlant(road.sections[0][0], road.sections[0][1]);
    const bool openEnd =
        road.openEnd && meetsBoundaryAtASlant(road.sections[0][1], road.sections[0][0]);
    if (!openStart && meetsSideNear(road.sections[0][0], road.sections[0][1])) {
        return std::nullopt;
    }
    if (!openEnd && meetsSideNear(road.sections[0][1], road.sections[0][0])) {
        return std::nullopt;
    }
    Judge geos;
    GEOSGeometry* boundary = geos.area(boundaryRing);
    GEOSGeometry* drawn = geos.empty();
    for (const Ring& r : made) drawn = geos.unite(drawn, geos.area(r));
    drawn = geos.meet(drawn, boundary);
    const PlanePoint a = road.sections[0][0];
    const PlanePoint b = road.sections[0][1];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const PlanePoint u{(b.x - a.x) / length, (b.y - a.y) / length};
    const PlanePoint s = openStart ? PlanePoint{a.x - 60 * u.x, a.y - 60 * u.y} : a;
    const PlanePoint e = openEnd ? PlanePoint{b.x + 60 * u.x, b.y + 60 * u.y} : b;
    auto band = [&](double toLeft, double toRight) {
        const PlanePoint n{-u.y, u.x};
        return geos.meet(geos.area({{s.x + n.x * toLeft, s.y + n.y * toLeft},
                                    {e.x + n.x * toLeft, e.y + n.y * toLeft},
                                    {e.x - n.x * toRight, e.y - n.y * toRight},
                                    {s.x - n.x * toRight, s.y - n.y * toRight}}),
                         boundary);
    };
    const double width = road.left + road.right;
    double off = 0;
    if (road.alongBoundary) {
        // The side of the line that holds land takes the whole width.
        off = std::min(geos.apart(drawn, band(width, 0)), geos.apart(drawn, band(0, width)));
    } else {
        // A road that does not run along the boundary is built square about its centre line,
        // half of the two widths on each side: the pen passes on only their sum.
        off = geos.apart(drawn, band(width / 2, width / 2));
    }
    if (off <= kAreaTolerance) return std::nullopt;
    std::ostringstream text;
    text << road.kind << " road " << road.left << "|" << road.right << " lies " << off
         << " sq ft off the band drawn";
    return Finding{"road as drawn", text.str()};
}

// Equal frontage: every piece holds the same length of the picked side of the boundary.
std::optional<Finding> judgeFrontage(FreeformWorkspace& ws, const Ring& boundary, int side) {
    Judge geos;
    const PlanePoint a = boundary[static_cast<std::size_t>(side) % boundary.size()];
    const PlanePoint b = boundary[static_cast<std::size_t>(side + 1) % boundary.size()];
    std::vector<double> lengths;
    for (const freeform::SubPlot& p : freeform::workspaceGeometryCache(ws)->subPlots) {
        if (!p.isRoad && p.points.size() >= 3) lengths.push_back(geos.onOutline(p.points, a, b));
    }
    if (lengths.empty()) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(lengths.begin(), lengths.end());
    if (*hi - *lo <= 0.01) return std::nullopt;
    std::ostringstream text;
    text << "frontages on side " << side << ":";
    for (const double l : lengths) text << " " << l;
    return Finding{"equal frontage", text.str()};
}

// A plot's net figure as written: its gross less its road deduction once roads have been
// through it, else its area, else (a piece of an automatic division) its allocation. A target
// is what the plot aims at, not what it holds.
double storedNet(const freeform::SubPlot& p) {
    if (p.grossAllocatedArea) return *p.grossAllocatedArea - p.roadDeductionSqFt;
    if (p.area) return *p.area;
    return p.allocationSqFt.value_or(std::nan(""));
}

// The five checks on the workspace as it stands.
std::vector<Finding> judge(FreeformWorkspace& ws, const Ring& boundaryRing) {
    std::vector<Finding> found;
    auto report = [&](const std::string& check, const std::string& detail) {
        found.push_back({check, detail});
    };
    Judge geos;
    const auto cache = freeform::workspaceGeometryCache(ws);
    const std::vector<freeform::SubPlot>& plots = cache->subPlots;
    GEOSGeometry* boundary = geos.area(boundaryRing);

    GEOSGeometry* roads = geos.empty();
    std::vector<GEOSGeometry*> bands;
    for (const freeform::SubPlot& p : plots) {
        if (!p.isRoad || p.location == "outside" || p.points.size() < 3) continue;
        bands.push_back(geos.area(p.points));
        roads = geos.unite(roads, bands.back());
    }
    // Roads drawn one by one that cross each other belong to no network, and the program deducts
    // their crossing twice on purpose: the figure checks stand aside then.
    bool crossingLoneRoads = false;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        for (std::size_t j = i + 1; j < bands.size(); ++j) {
            if (geos.size(geos.meet(bands[i], bands[j])) > kAreaTolerance) crossingLoneRoads = true;
        }
    }
    const double roadInside = geos.size(geos.meet(roads, boundary));

    GEOSGeometry* nets = geos.empty();
    double storedSum = 0;
    std::vector<std::pair<std::string, GEOSGeometry*>> netShapes;
    if (std::getenv("QM_LAND_DEBUG")) {
        for (const freeform::SubPlot& p : plots) {
            std::fprintf(stderr,
                         "%s road=%d applied=%d loc=%s area=%g gross=%g ded=%g target=%g "
                         "allocation=%g locked=%d\n  pts",
                         p.id.c_str(), p.isRoad, p.roadGeometryApplied, p.location.c_str(),
                         p.area.value_or(-1), p.grossAllocatedArea.value_or(-1),
                         p.roadDeductionSqFt, p.targetArea.value_or(-1),
                         p.allocationSqFt.value_or(-1), p.areaLocked);
            for (auto q : p.points) std::fprintf(stderr, " (%.3f,%.3f)", q.x, q.y);
            if (p.preRoadPoints) {
                std::fprintf(stderr, "\n  pre");
                for (auto q : *p.preRoadPoints) std::fprintf(stderr, " (%.3f,%.3f)", q.x, q.y);
            }
            std::fprintf(stderr, "\n");
        }
    }
    for (const freeform::SubPlot& p : plots) {
        if (p.isRoad) continue;
        const std::string name = p.label.empty() ? p.id : p.label;
        if (p.points.size() < 3) {
            report("simple polygon", name + " has fewer than 3 points");
            continue;
        }
        // One simple polygon: valid for GEOS, no repeated point.
        bool repeated = false;
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            const PlanePoint a = p.points[i];
            const PlanePoint b = p.points[(i + 1) % p.points.size()];
            if (std::hypot(a.x - b.x, a.y - b.y) < 1e-9) repeated = true;
        }
        if (!geos.valid(p.points) || repeated) {
            report("simple polygon", name + (repeated ? " repeats a point" : " touches itself"));
        }
        // The land the plot holds: its outline less the roads over it (an outline the roads were
        // already cut from loses nothing more).
        GEOSGeometry* net = geos.minus(geos.area(p.points), roads);
        netShapes.emplace_back(name, net);
        nets = geos.unite(nets, net);
        // The net is the pre-road shape less the road bands, in shape and in the written figure.
        const Ring& pre =
            p.preRoadPoints && p.preRoadPoints->size() >= 3 ? *p.preRoadPoints : p.points;
        GEOSGeometry* expected = geos.minus(geos.area(pre), roads);
        const double off = geos.apart(net, expected);
        if (off > kAreaTolerance) {
            std::ostringstream s;
            s << name << ": net shape differs from pre-road less roads by " << off << " sq ft";
            report("net = pre-road - roads", s.str());
        }
        const double stored = storedNet(p);
        storedSum += stored;
        if (!crossingLoneRoads && !(std::abs(stored - geos.size(expected)) <= kAreaTolerance)) {
            std::ostringstream s;
            s << name << ": written net " << stored << ", pre-road less roads "
              << geos.size(expected);
            report("written net = pre-road - roads", s.str());
        }
        // A locked plot that a road took land from aims at the land it keeps.
        if (p.areaLocked && p.roadDeductionSqFt > 1 && p.targetArea &&
            !(std::abs(*p.targetArea - stored) <= kAreaTolerance)) {
            std::ostringstream s;
            s << name << ": locked target " << *p.targetArea << ", net " << stored;
            report("locked target = net", s.str());
        }
        // The status card's figure for the plot is the written one.
        const double card = freeform::subPlotAreaAfterRoads(p, plots, &cache->geometry);
        if (!(std::abs(card - stored) <= kAreaTolerance)) {
            std::ostringstream s;
            s << name << ": card " << card << ", written " << stored;
            report("card = written", s.str());
        }
    }
    for (std::size_t i = 0; i < netShapes.size(); ++i) {
        for (std::size_t j = i + 1; j < netShapes.size(); ++j) {
            const double overlap = geos.size(geos.meet(netShapes[i].second, netShapes[j].second));
            if (overlap > kAreaTolerance) {
                std::ostringstream s;
                s << netShapes[i].first << " and " << netShapes[j].first << " share " << overlap
                  << " sq ft";
                report("no overlap", s.str());
            }
        }
    }
    // Undivided land is the main plot's alone: there are no nets to add up.
    if (netShapes.empty()) return found;
    // The nets and the road land inside the boundary make the boundary, in shape and in figures.
    const double gap = geos.apart(geos.unite(nets, geos.meet(roads, boundary)), boundary);
    if (gap > kAreaTolerance) {
        std::ostringstream s;
        s << "nets + roads differ from the boundary by " << gap << " sq ft";
        report("nets + roads = boundary", s.str());
    }
    if (!crossingLoneRoads) {
        const double whole = geos.size(boundary);
        if (!(std::abs(storedSum + roadInside - whole) <= kAreaTolerance)) {
            std::ostringstream s;
            s << "written nets " << storedSum << " + roads " << roadInside << " against " << whole;
            report("written nets + roads = boundary", s.str());
        }
        const freeform::PartitionTotals totals = freeform::partitionTotalsOf(ws);
        if (!(std::abs(totals.remaining) <= kAreaTolerance) ||
            !(std::abs(totals.allocated - storedSum) <= kAreaTolerance)) {
            std::ostringstream s;
            s << "card allocated " << totals.allocated << " (written " << storedSum << "), roads "
              << totals.roads << ", remaining " << totals.remaining;
            report("card totals", s.str());
        }
    }
    return found;
}

// Which case to run alone, from QM_LAND_CASE=<seed>:<case>; none runs them all.
std::optional<std::pair<std::uint32_t, int>> onlyCase() {
    const char* text = std::getenv("QM_LAND_CASE");
    if (text == nullptr || *text == '\0') return std::nullopt;
    unsigned seed = 0;
    int index = 0;
    if (std::sscanf(text, "%u:%d", &seed, &index) != 2) return std::nullopt;
    return std::make_pair(static_cast<std::uint32_t>(seed), index);
}

TEST_F(LandBalance, RandomDivisionsEditsAndRoadsKeepEveryOwnersLand) {
    const auto only = onlyCase();
    std::vector<std::string> failures;
    std::map<std::string, int> failedChecks;
    int judged = 0;
    for (const std::uint32_t seed : kSeeds) {
        Dice dice(seed);
        for (int k = 0; k < kCaseCount; ++k) {
            // Every case draws its numbers from the seed's stream in the same order, so a case
            // run alone is the case of the full run.
            const bool convex = k % 2 == 0;
            const Ring boundary = randomBoundary(dice, convex);
            const double angle1 = dice.between(0, std::acos(-1.0));
            const double angle2 = dice.between(0, std::acos(-1.0));
            const double shift = dice.between(-10, 10);
            const int secondTarget = dice.below(2);
            const bool fix = dice.unit() < 0.5;
            const bool byLength = dice.unit() < 0.5;
            const int fixPlot = dice.below(3);
            const int fixSide = dice.below(6);
            const double factor = dice.between(0.93, 1.07);
            const int roadCount = 1 + dice.below(2);
            std::vector<PenRoad> roads;
            for (int r = 0; r < roadCount; ++r) roads.push_back(randomRoad(dice, boundary));
            // One case in three is divided automatically, half of those with equal frontage on
            // a side; a cut of a shape that is not convex runs through its re-entrant corner
            // every other time.
            const bool automatic = dice.below(3) == 0;
            const int shareCount = 2 + dice.below(2);
            const bool frontage = dice.unit() < 0.5;
            const int frontageSide = dice.below(static_cast<int>(boundary.size()));
            const bool throughCorner = !convex && dice.unit() < 0.5;
            if (only && (only->first != seed || only->second != k)) continue;

            std::ostringstream story;
            story << "seed " << seed << " case " << k << (convex ? " convex" : " not convex")
                  << " (" << boundary.size() << " corners)";
            // Each step is judged when it is done, so a finding names the step that brought it;
            // what a step found is not told again by the later ones. A finding is known by its
            // check and the plots it names (its figures may move).
            std::vector<std::string> known;
            auto stage = [&](const char* step) {
                ++judged;
                for (const Finding& f : judge(ws(), boundary)) {
                    const std::string key =
                        f.check + ": " + f.detail.substr(0, f.detail.find_first_of("0123456789"));
                    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
                    known.push_back(key);
                    failures.push_back(story.str() + " [" + step + "]: " + f.check + ": " +
                                       f.detail);
                    ++failedChecks[std::string(step) + ": " + f.check];
                }
            };
            open(boundary);
            const PlanePoint c = centroidOf(boundary);
            if (automatic) {
                story << ", automatic division in " << shareCount;
                if (frontage) story << " with equal frontage";
                story << " from side " << frontageSide;
                const bool made = divide(shareCount, frontageSide, frontage);
                if (!made) story << " (refused: " << told << ")";
                story << ", " << subPlots().size() << " plots";
                stage("automatic division");
                if (made && frontage) {
                    if (const auto f = judgeFrontage(ws(), boundary, frontageSide)) {
                        failures.push_back(story.str() + " [automatic division]: " + f->check +
                                           ": " + f->detail);
                        ++failedChecks["automatic division: " + f->check];
                    }
                }
            } else {
                if (!cut(-1, {c.x + shift, c.y}, angle1)) story << " (first cut refused)";
                const auto afterFirst = subPlots();
                if (afterFirst.size() >= 2) {
                    int target = secondTarget;
                    PlanePoint through =
                        centroidOf(afterFirst[static_cast<std::size_t>(target)].points);
                    if (throughCorner) {
                        // The second cut runs through the re-entrant corner (the one nearest the
                        // middle) of the piece that holds it.
                        const PlanePoint corner = *std::min_element(
                            boundary.begin(), boundary.end(), [](PlanePoint p, PlanePoint q) {
                                return std::hypot(p.x - 80, p.y - 60) <
                                       std::hypot(q.x - 80, q.y - 60);
                            });
                        for (std::size_t i = 0; i < afterFirst.size(); ++i) {
                            for (const PlanePoint v : afterFirst[i].points) {
                                if (std::hypot(v.x - corner.x, v.y - corner.y) < 1e-6) {
                                    target = static_cast<int>(i);
                                    through = corner;
                                }
                            }
                        }
                        if (through.x == corner.x && through.y == corner.y) {
                            story << ", second cut through the re-entrant corner";
                        }
                    }
                    if (!cut(target, through, angle2)) story << " (second cut refused)";
                }
                story << ", " << subPlots().size() << " plots";
                stage("cut lines");
            }
            if (fix && !subPlots().empty()) {
                const int index = fixPlot % static_cast<int>(subPlots().size());
                handFix(index, factor, byLength, fixSide);
                story << ", " << (byLength ? "length" : "side move") << " on plot " << index
                      << " side " << fixSide << " (" << told << ")";
                stage(byLength ? "length change" : "side move");
            }
            for (const PenRoad& road : roads) {
                if (std::getenv("QM_LAND_DEBUG")) {
                    std::fprintf(stderr, "road %s %g|%g:", road.kind, road.left, road.right);
                    for (const auto& section : road.sections) {
                        for (const auto q : section) std::fprintf(stderr, " (%.3f,%.3f)", q.x, q.y);
                        std::fprintf(stderr, " /");
                    }
                    std::fprintf(stderr, "\n");
                }
                std::vector<std::string> earlier;
                std::vector<Ring> outlines{boundary};
                for (const auto& p : subPlots()) {
                    if (p.isRoad) {
                        earlier.push_back(p.id);
                    } else {
                        outlines.push_back(p.preRoadPoints && p.preRoadPoints->size() >= 3
                                               ? *p.preRoadPoints
                                               : p.points);
                    }
                }
                const bool made = drawRoad(road);
                story << ", road " << road.kind << (made ? "" : " (not made)");
                std::vector<Ring> bands;
                for (const auto& p : subPlots()) {
                    if (p.isRoad && p.points.size() >= 3 &&
                        std::find(earlier.begin(), earlier.end(), p.id) == earlier.end()) {
                        bands.push_back(p.points);
                    }
                }
                if (made) {
                    if (const auto f = judgeBand(road, boundary, outlines, bands)) {
                        failures.push_back(story.str() + " [road]: " + f->check + ": " + f->detail);
                        ++failedChecks["road: " + f->check];
                    }
                }
                stage("road");
            }
        }
    }
    std::ostringstream summary;
    for (const auto& [check, count] : failedChecks)
        summary << "  " << check << ": " << count << "\n";
    std::ostringstream all;
    for (const std::string& f : failures) all << f << "\n";
    EXPECT_GT(judged, 0);
    EXPECT_TRUE(failures.empty()) << failures.size() << " findings in " << judged << " steps\n"
                                  << summary.str() << all.str();
}

}  // namespace
}  // namespace quillmark::testing
