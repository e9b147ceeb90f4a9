// Every owner's land adds up, for random drawings made as a surveyor makes them, through the
// program's own commands: boundaries of 4 to 20 corners (convex, concave, with collinear corners,
// with a thin arm, an L leg, or a strip 1.5 to 12 ft deep); the automatic division into 2 to 6
// shares (equal or percent, with or without equal frontage, from any side) or two cut lines; side
// moves and length changes on any side and end; and pen roads 8 to 30 ft wide, even or lopsided
// (across, along a whole side or a stretch of one, T networks with the branch on the main line or
// off it, crossing networks, two separate roads), in every order: divide then fix; divide, fix,
// road, fix; road first, then divide and fix.
//
// GEOS judges the workspace after every step, with every check on every drawing:
//   balance   the nets and the road land inside the boundary make the boundary, in shape and in
//             the written figures (each network once, sections that meet at a junction as their
//             union; separate roads that cross are each deducted in full);
//   overlap   no two plots share land;
//   simple    every plot and road band is one valid simple polygon without a repeated corner or a
//             zero-width spike;
//   card      the status card shows the written figures, they are the drawn plot less its roads,
//             "remaining" is nothing, and a locked plot aims at the land it keeps;
//   fix       a fix called success meets its target in land, roads deducted;
//   refusal   a refusal comes with a message and leaves every figure and corner as it was;
//   band      a straight lone road lies where it was drawn;
//   frontage  equal frontage is equal;
//   integrity the program's own integrity check finds nothing.
// Areas are judged to 0.01 sq ft; two corners equal to the 12th digit are one corner.
//
// Each drawing has its own seed. A finding prints the seed and the drawing shrunk to the smallest
// that still fails the same check. QM_LAND_SEED=<seed> runs that drawing alone (in whichever test
// made it); QM_LAND_DEBUG=1 prints the plots after each step.

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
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

constexpr double kAreaTolerance = 0.01;  // sq ft
// Two corners nearer than this are one corner repeated: no surveyed land has sides so short.
constexpr double kSameCorner = 1e-6;  // ft
// The view's scale, in screen pixels a foot: the pen's reach and snaps are so many pixels.
constexpr double kZoom = 6;
constexpr double kPi = 3.14159265358979323846;

// The checks, by kind.
constexpr const char* kBalance = "balance";
constexpr const char* kOverlap = "overlap";
constexpr const char* kSimple = "simple";
constexpr const char* kCard = "card";
constexpr const char* kFix = "fix";
constexpr const char* kRefusal = "refusal";
constexpr const char* kBand = "band";
constexpr const char* kFrontage = "frontage";
constexpr const char* kIntegrity = "integrity";

// A fixed generator: the same numbers on every platform (the standard distributions are not).
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    double unit() { return static_cast<double>(engine_()) / 4294967296.0; }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(unit() * n) % n; }
    bool chance(double p) { return unit() < p; }

  private:
    std::mt19937 engine_;
};

double onGrid(double v) {
    return std::round(v * 1e9) / 1e9;
}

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

    // Corners equal to the 12th digit are one corner: coordinates are put on a grid of 1e-9 ft
    // first, so that two plots meeting at a corner computed twice do meet for GEOS.
    GEOSGeometry* polygon(const Ring& points) {
        const auto n = static_cast<unsigned>(points.size());
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i) {
            GEOSCoordSeq_setXY_r(h_, s, i, onGrid(points[i % n].x), onGrid(points[i % n].y));
        }
        return keep(GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, s), nullptr, 0));
    }
    // A ring that GEOS reads as invalid is repaired first, so the area checks still measure it
    // (its validity is a check of its own).
    GEOSGeometry* area(const Ring& points) {
        if (points.size() < 3) return empty();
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
    bool valid(const Ring& points) {
        return points.size() >= 3 && GEOSisValid_r(h_, polygon(points)) == 1;
    }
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

    // The polygons of `g` that the segment a-b runs through (or along): a piece it only touches
    // at a point, as the land behind an end on the boundary, is not one.
    GEOSGeometry* piecesMeeting(GEOSGeometry* g, PlanePoint a, PlanePoint b) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, 2, 2);
        GEOSCoordSeq_setXY_r(h_, s, 0, a.x, a.y);
        GEOSCoordSeq_setXY_r(h_, s, 1, b.x, b.y);
        GEOSGeometry* line = keep(GEOSGeom_createLineString_r(h_, s));
        GEOSGeometry* out = empty();
        const int n = GEOSGetNumGeometries_r(h_, g);
        for (int i = 0; i < n; ++i) {
            GEOSGeometry* piece = keep(GEOSGeom_clone_r(h_, GEOSGetGeometryN_r(h_, g, i)));
            // Within a hair of the piece counts as in it: a road along the boundary runs on its
            // side.
            GEOSGeometry* near = keep(GEOSBuffer_r(h_, piece, 1e-6, 4));
            double length = 0;
            GEOSLength_r(h_, keep(GEOSIntersection_r(h_, line, near)), &length);
            if (length > 1e-3) out = unite(out, piece);
        }
        return out;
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
    for (const PlanePoint q : p) {
        c = {c.x + q.x / static_cast<double>(p.size()), c.y + q.y / static_cast<double>(p.size())};
    }
    return c;
}

PlanePoint onEdge(const Ring& ring, int edge, double t) {
    return along(ring[static_cast<std::size_t>(edge) % ring.size()],
                 ring[static_cast<std::size_t>(edge + 1) % ring.size()], t);
}

// Equal to the 12th digit.
bool sameNumber(double a, double b) {
    return std::abs(a - b) <= 1e-12 * std::max({1.0, std::abs(a), std::abs(b)});
}
bool sameCorner(PlanePoint a, PlanePoint b) {
    return sameNumber(a.x, b.x) && sameNumber(a.y, b.y);
}
bool sameFigure(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() && (!a || sameNumber(*a, *b));
}

// ---- drawings ----

// One pen road: its sections (one, or a main road and the others of its network) and its two
// widths.
struct PenRoad {
    std::string kind;
    std::vector<std::vector<PlanePoint>> sections;
    double left = 0;
    double right = 0;
    // For one straight section: whether its band runs on past each end to the boundary's edge
    // line there (an end on the boundary), and whether the whole width lies on the land side
    // (a road along the boundary). Not judged for networks.
    bool judgedBand = false;
    bool openStart = false;
    bool openEnd = false;
    bool alongBoundary = false;
};

struct Step {
    enum class Kind { divide, cuts, fix, road } kind = Kind::divide;
    // divide
    int shares = 2;
    int side = 0;
    bool frontage = false;
    std::vector<double> percents;  // empty: equal shares
    // cuts
    double angle1 = 0;
    double angle2 = 0;
    double shift = 0;
    int secondTarget = 0;
    // fix (side is also the fixed side)
    int plot = 0;
    double factor = 1;
    bool byLength = false;
    EdgeEndpointMode end = EdgeEndpointMode::end;
    // road
    PenRoad road;
};

struct Drawing {
    std::uint32_t seed = 0;
    std::string shape;
    Ring boundary;
    std::vector<Step> steps;
};

const char* endName(EdgeEndpointMode end) {
    return end == EdgeEndpointMode::start ? "start" : end == EdgeEndpointMode::end ? "end" : "both";
}

std::string describe(const Step& s) {
    std::ostringstream o;
    o.precision(10);
    switch (s.kind) {
        case Step::Kind::divide:
            o << "divide into " << s.shares;
            if (s.percents.empty()) {
                o << " equal shares";
            } else {
                o << " shares of";
                for (const double p : s.percents) o << " " << p << "%";
            }
            o << " from side " << s.side << (s.frontage ? " with equal frontage" : "");
            break;
        case Step::Kind::cuts:
            o << "two cut lines (angles " << s.angle1 << ", " << s.angle2 << ", shift " << s.shift
              << ", second on piece " << s.secondTarget << ")";
            break;
        case Step::Kind::fix:
            o << (s.byLength ? "length change" : "side move") << " on plot " << s.plot << " side "
              << s.side;
            if (s.byLength) o << " end " << endName(s.end);
            o << " to " << s.factor << " x its land";
            break;
        case Step::Kind::road:
            o << "road " << s.road.kind << " " << s.road.left << "|" << s.road.right << " ft:";
            for (const auto& section : s.road.sections) {
                o << " [";
                for (const PlanePoint p : section) o << " (" << p.x << "," << p.y << ")";
                o << " ]";
            }
            break;
    }
    return o.str();
}

std::string describe(const Drawing& d) {
    std::ostringstream o;
    o.precision(10);
    o << "seed " << d.seed << ", " << d.shape << " boundary (" << d.boundary.size() << " corners):";
    for (const PlanePoint p : d.boundary) o << " (" << p.x << "," << p.y << ")";
    for (std::size_t i = 0; i < d.steps.size(); ++i) {
        o << "\n    step " << i << ": " << describe(d.steps[i]);
    }
    return o.str();
}

Ring placed(Ring ring, Dice& dice) {
    const double turn = dice.between(0, 2 * kPi);
    const double dx = dice.between(-40, 140);
    const double dy = dice.between(-40, 140);
    for (PlanePoint& p : ring) {
        p = {dx + p.x * std::cos(turn) - p.y * std::sin(turn),
             dy + p.x * std::sin(turn) + p.y * std::cos(turn)};
    }
    return ring;
}

// The boundary shapes surveyors meet.
const std::vector<std::string>& shapeKinds() {
    static const std::vector<std::string> kinds{"convex",   "concave", "collinear",
                                                "thin arm", "L leg",   "strip"};
    return kinds;
}

Ring randomBoundary(Dice& dice, const std::string& shape) {
    if (shape == "convex" || shape == "concave" || shape == "collinear") {
        const int n = shape == "collinear" ? 4 + dice.below(7) : 4 + dice.below(17);
        const double rx = dice.between(35, 90);
        const double ry = dice.between(25, 70);
        std::set<int> pulled;
        if (shape == "concave") {
            const int count = 1 + dice.below(std::max(1, n / 3));
            for (int k = 0; k < count; ++k) pulled.insert(dice.below(n));
        }
        Ring ring;
        for (int i = 0; i < n; ++i) {
            const double angle = 2 * kPi * (i + dice.between(-0.25, 0.25)) / n;
            const double radius = pulled.count(i) ? dice.between(0.35, 0.7) : 1;
            ring.push_back({rx * radius * std::cos(angle), ry * radius * std::sin(angle)});
        }
        if (shape == "collinear") {
            // Corners on a straight side, as a survey that measured a side in stretches gives.
            const int extra = 1 + dice.below(4);
            for (int k = 0; k < extra; ++k) {
                const auto at = static_cast<std::size_t>(dice.below(static_cast<int>(ring.size())));
                const PlanePoint q =
                    along(ring[at], ring[(at + 1) % ring.size()], dice.between(0.25, 0.75));
                ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(at) + 1, q);
            }
        }
        return placed(ring, dice);
    }
    const double w = dice.between(50, 110);
    const double h = dice.between(35, 80);
    if (shape == "thin arm") {
        const double armWidth = dice.between(1.5, 12);
        const double armLength = dice.between(20, 70);
        const double x1 = dice.between(0, w - armWidth);
        return placed({{0, 0},
                       {w, 0},
                       {w, h},
                       {x1 + armWidth, h},
                       {x1 + armWidth, h + armLength},
                       {x1, h + armLength},
                       {x1, h},
                       {0, h}},
                      dice);
    }
    if (shape == "L leg") {
        const double legWidth = dice.between(1.5, 40);
        const double legDepth = dice.between(1.5, 30);
        return placed({{0, 0}, {w, 0}, {w, legDepth}, {legWidth, legDepth}, {legWidth, h}, {0, h}},
                      dice);
    }
    // A strip 1.5 to 12 ft deep, its long sides straight or slightly bent.
    const double depth = dice.between(1.5, 12);
    const double length = dice.between(60, 220);
    Ring ring{{0, 0}, {length, dice.between(-2, 2)}, {length + dice.between(-3, 3), depth}};
    if (dice.chance(0.5)) ring.push_back({length * dice.between(0.3, 0.7), depth});
    ring.push_back({dice.between(-3, 3), depth});
    return placed(ring, dice);
}

// Where the ray from `from` through `through` leaves the boundary after `through`.
std::optional<PlanePoint> exitPoint(const Ring& ring, PlanePoint from, PlanePoint through) {
    const PlanePoint d{through.x - from.x, through.y - from.y};
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint p = ring[i];
        const PlanePoint q = ring[(i + 1) % ring.size()];
        const PlanePoint e{q.x - p.x, q.y - p.y};
        const double den = d.x * e.y - d.y * e.x;
        if (std::abs(den) < 1e-12) continue;
        const double t = ((p.x - from.x) * e.y - (p.y - from.y) * e.x) / den;
        const double u = ((p.x - from.x) * d.y - (p.y - from.y) * d.x) / den;
        if (t > 1.0001 && u >= 0 && u <= 1) best = std::min(best, t);
    }
    if (!std::isfinite(best)) return std::nullopt;
    return PlanePoint{from.x + d.x * best, from.y + d.y * best};
}

const std::vector<std::string>& roadKinds() {
    static const std::vector<std::string> kinds{
        "across",        "along a side",   "along part of a side",
        "T on the line", "T off the line", "crossing network"};
    return kinds;
}

PenRoad randomRoad(Dice& dice, const Ring& boundary, const std::string& kind) {
    const int n = static_cast<int>(boundary.size());
    const int e1 = dice.below(n);
    const int e2 = (e1 + 2 + dice.below(std::max(n - 3, 1))) % n;
    const PlanePoint a = onEdge(boundary, e1, dice.between(0.2, 0.8));
    const PlanePoint b = onEdge(boundary, e2, dice.between(0.2, 0.8));
    const double width = dice.between(8, 30);
    const double share = dice.chance(0.5) ? 0.5 : dice.between(0.15, 0.85);
    PenRoad road{kind, {}, width * share, width * (1 - share)};
    if (kind == "across") {
        road.sections = {{a, b}};
        road.judgedBand = road.openStart = road.openEnd = true;
    } else if (kind == "along a side" || kind == "along part of a side") {
        const bool whole = kind == "along a side";
        const double from = whole ? 0 : dice.between(0.05, 0.4);
        const double to = whole ? 1 : dice.between(0.6, 0.95);
        road.sections = {{onEdge(boundary, e1, from), onEdge(boundary, e1, to)}};
        road.judgedBand = road.alongBoundary = true;
        road.openStart = whole;
        road.openEnd = whole;
    } else if (kind == "T on the line" || kind == "T off the line") {
        const int e3 = (e1 + 1) % n == e2 ? (e2 + 1) % n : (e1 + 1) % n;
        PlanePoint from = along(a, b, dice.between(0.3, 0.7));
        if (kind == "T off the line") {
            // The branch starts beside the main line, inside its band.
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const PlanePoint normal{-(b.y - a.y) / length, (b.x - a.x) / length};
            const double off = dice.chance(0.5) ? road.left * dice.between(0.1, 0.8)
                                                : -road.right * dice.between(0.1, 0.8);
            from = {from.x + normal.x * off, from.y + normal.y * off};
        }
        road.sections = {{a, b}, {from, onEdge(boundary, e3, dice.between(0.3, 0.7))}};
    } else {
        // Two sections of one network crossing inside the land.
        const int e3 = (e1 + 1 + dice.below(std::max(n - 1, 1))) % n;
        const PlanePoint c = onEdge(boundary, e3, dice.between(0.2, 0.8));
        const PlanePoint m = along(a, b, dice.between(0.3, 0.7));
        const auto d = exitPoint(boundary, c, m);
        road.sections = {{a, b}, {c, d.value_or(m)}};
    }
    return road;
}

// Segment distance, for keeping two separate roads apart.
double segmentDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
    const PlanePoint d{b.x - a.x, b.y - a.y};
    const double dd = d.x * d.x + d.y * d.y;
    const double t =
        dd > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dd, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - d.x * t, p.y - a.y - d.y * t);
}
double segmentsApart(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
    const auto side = [](PlanePoint p, PlanePoint q, PlanePoint r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0) return 0;
    return std::min({segmentDistance(a, c, d), segmentDistance(b, c, d), segmentDistance(c, a, b),
                     segmentDistance(d, a, b)});
}

// The road steps of a drawing: one pen road of any kind, or two separate roads.
std::vector<Step> randomRoadSteps(Dice& dice, const Ring& boundary) {
    std::vector<Step> steps;
    Step s;
    s.kind = Step::Kind::road;
    if (dice.chance(0.2)) {
        // Two separate straight roads that do not meet (tried a few times; the last try is kept
        // and named for what it is).
        PenRoad first;
        PenRoad second;
        double gap = 0;
        for (int attempt = 0; attempt < 8; ++attempt) {
            first =
                randomRoad(dice, boundary, dice.chance(0.5) ? "across" : "along part of a side");
            second = randomRoad(dice, boundary, dice.chance(0.5) ? "across" : "along a side");
            const auto& f = first.sections[0];
            const auto& g = second.sections[0];
            gap = segmentsApart(f[0], f[1], g[0], g[1]) - std::max(first.left, first.right) -
                  std::max(second.left, second.right);
            if (gap > 1) break;
        }
        const std::string name = gap > 1 ? "two separate roads" : "two roads that cross";
        first.kind = name + " (1)";
        second.kind = name + " (2)";
        s.road = first;
        steps.push_back(s);
        s.road = second;
        steps.push_back(s);
        return steps;
    }
    const auto& kinds = roadKinds();
    s.road =
        randomRoad(dice, boundary,
                   kinds[static_cast<std::size_t>(dice.below(static_cast<int>(kinds.size())))]);
    steps.push_back(s);
    return steps;
}

Step randomDivision(Dice& dice, const Ring& boundary) {
    Step s;
    if (dice.chance(0.2)) {
        s.kind = Step::Kind::cuts;
        s.angle1 = dice.between(0, kPi);
        s.angle2 = dice.between(0, kPi);
        s.shift = dice.between(-8, 8);
        s.secondTarget = dice.below(2);
        return s;
    }
    s.kind = Step::Kind::divide;
    s.shares = 2 + dice.below(5);
    s.side = dice.below(static_cast<int>(boundary.size()));
    s.frontage = dice.chance(0.4);
    if (dice.chance(0.5)) {
        // Percent shares of at least 5 % each, in whole tenths, adding up to 100.
        std::vector<int> tenths(static_cast<std::size_t>(s.shares), 50);
        int left = 1000 - 50 * s.shares;
        for (int k = 0; k + 1 < s.shares; ++k) {
            const int give = static_cast<int>(left * dice.between(0, 0.6));
            tenths[static_cast<std::size_t>(k)] += give;
            left -= give;
        }
        tenths.back() += left;
        for (const int t : tenths) s.percents.push_back(t / 10.0);
    }
    return s;
}

Step randomFix(Dice& dice) {
    Step s;
    s.kind = Step::Kind::fix;
    s.plot = dice.below(6);
    s.side = dice.below(8);
    s.factor = dice.between(0.9, 1.1);
    s.byLength = dice.chance(0.5);
    s.end = std::array{EdgeEndpointMode::start, EdgeEndpointMode::end,
                       EdgeEndpointMode::both}[static_cast<std::size_t>(dice.below(3))];
    return s;
}

enum class Order { divideFix, divideFixRoadFix, roadDivideFix };

Drawing randomDrawing(std::uint32_t seed, Order order) {
    Dice dice(seed);
    Drawing d;
    d.seed = seed;
    d.shape =
        shapeKinds()[static_cast<std::size_t>(dice.below(static_cast<int>(shapeKinds().size())))];
    d.boundary = randomBoundary(dice, d.shape);
    const Step division = randomDivision(dice, d.boundary);
    const Step fix1 = randomFix(dice);
    const Step fix2 = randomFix(dice);
    const std::vector<Step> roads = randomRoadSteps(dice, d.boundary);
    switch (order) {
        case Order::divideFix:
            d.steps = {division, fix1};
            if (dice.chance(0.4)) d.steps.push_back(fix2);
            break;
        case Order::divideFixRoadFix:
            d.steps = {division, fix1};
            d.steps.insert(d.steps.end(), roads.begin(), roads.end());
            d.steps.push_back(fix2);
            break;
        case Order::roadDivideFix:
            d.steps = roads;
            d.steps.push_back(division);
            d.steps.push_back(fix1);
            break;
    }
    return d;
}

// ---- what the workspace holds after a step ----

struct Scene {
    std::vector<freeform::SubPlot> plots;
    // The status card's figure for each plot, by index.
    std::vector<double> cards;
    freeform::PartitionTotals totals;
    std::string integrityLevel = "ok";
    std::string integrityText;
};

// How a step went.
struct Outcome {
    const Step* step = nullptr;
    bool refused = false;
    std::string message;  // the toast the step raised, if any
    std::string status;   // a fix's end
    int fixedPlot = -1;
    std::optional<double> target;  // the land a fix aimed at
    std::vector<Ring> outlines;    // plots and boundary before a road
};

struct Finding {
    std::string check;
    std::string detail;
};

// A plot's net figure as written: its gross less its road deduction once roads have been
// through it, else its area, else (a piece of an automatic division) its allocation. A target
// is what the plot aims at, not what it holds.
double storedNet(const freeform::SubPlot& p) {
    if (p.grossAllocatedArea) return *p.grossAllocatedArea - p.roadDeductionSqFt;
    if (p.area) return *p.area;
    return p.allocationSqFt.value_or(std::nan(""));
}

std::string nameOf(const freeform::SubPlot& p, std::size_t index) {
    return "plot " + std::to_string(index) + (p.label.empty() ? "" : " (" + p.label + ")");
}

// The outline as a surveyor sees it: whether it is one simple polygon with no corner twice and no
// side that turns straight back.
std::optional<std::string> shapeFault(Judge& geos, const Ring& ring) {
    if (ring.size() < 3) return "fewer than 3 corners";
    for (std::size_t i = 0; i < ring.size(); ++i) {
        for (std::size_t j = i + 1; j < ring.size(); ++j) {
            if (std::hypot(ring[i].x - ring[j].x, ring[i].y - ring[j].y) <= kSameCorner) {
                std::ostringstream s;
                s.precision(10);
                s << "corner (" << ring[i].x << "," << ring[i].y << ") twice";
                return s.str();
            }
        }
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint a = ring[(i + ring.size() - 1) % ring.size()];
        const PlanePoint b = ring[i];
        const PlanePoint c = ring[(i + 1) % ring.size()];
        const PlanePoint u{b.x - a.x, b.y - a.y};
        const PlanePoint v{c.x - b.x, c.y - b.y};
        const double cross = u.x * v.y - u.y * v.x;
        const double dot = u.x * v.x + u.y * v.y;
        // Turning back along the side it came by: the nearer neighbour lies on the other side's
        // line, so the spike holds no land.
        const double shorter = std::min(std::hypot(u.x, u.y), std::hypot(v.x, v.y));
        const double longer = std::max(std::hypot(u.x, u.y), std::hypot(v.x, v.y));
        if (dot < 0 && std::abs(cross) / longer <= kSameCorner * std::max(1.0, shorter)) {
            std::ostringstream s;
            s.precision(10);
            s << "zero-width spike at (" << b.x << "," << b.y << ")";
            return s.str();
        }
    }
    if (!geos.valid(ring)) return std::string("touches or crosses itself");
    return std::nullopt;
}

// Every check that reads the scene alone.
// `unmetTargets` are the plots whose typed land a fix did not reach: they aim at it still.
std::vector<Finding> judgeScene(const Ring& boundaryRing, const Scene& scene,
                                const std::set<std::string>& unmetTargets = {}) {
    std::vector<Finding> found;
    auto report = [&](const char* check, const std::string& detail) {
        found.push_back({check, detail});
    };
    Judge geos;
    GEOSGeometry* boundary = geos.area(boundaryRing);
    const auto& plots = scene.plots;

    // Road bands, by network: the sections of one network as their union.
    std::map<std::string, GEOSGeometry*> networks;
    GEOSGeometry* roads = geos.empty();
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const freeform::SubPlot& p = plots[i];
        if (!p.isRoad) continue;
        if (const auto fault = shapeFault(geos, p.points)) {
            report(kSimple, "road band " + (p.label.empty() ? p.id : p.label) + ": " + *fault);
        }
        if (p.location == "outside" || p.points.size() < 3) continue;
        const std::string group = p.roadNetworkGroup.value_or("road " + p.id);
        GEOSGeometry*& net = networks[group];
        if (net == nullptr) net = geos.empty();
        net = geos.unite(net, geos.area(p.points));
        roads = geos.unite(roads, geos.area(p.points));
    }
    double roadLand = 0;
    for (const auto& [group, band] : networks) roadLand += geos.size(geos.meet(band, boundary));

    GEOSGeometry* nets = geos.empty();
    double writtenSum = 0;
    // What separate roads over a plot would take beyond all it holds.
    double beyondPlots = 0;
    // The land the plots hold, as drawn before the roads.
    GEOSGeometry* held = geos.empty();
    std::vector<std::pair<std::string, GEOSGeometry*>> netShapes;
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const freeform::SubPlot& p = plots[i];
        if (p.isRoad) continue;
        const std::string name = nameOf(p, i);
        if (const auto fault = shapeFault(geos, p.points)) report(kSimple, name + ": " + *fault);
        GEOSGeometry* drawn = geos.area(p.points);
        GEOSGeometry* net = geos.minus(drawn, roads);
        netShapes.emplace_back(name, net);
        nets = geos.unite(nets, net);
        // Its outline before the roads, less the roads, is the drawn plot less the roads: a plot
        // reshaped after a road keeps no stale outline to fall back to.
        const Ring& pre =
            p.preRoadPoints && p.preRoadPoints->size() >= 3 ? *p.preRoadPoints : p.points;
        GEOSGeometry* before = geos.area(pre);
        held = geos.unite(held, before);
        const double shapeOff = geos.apart(net, geos.minus(before, roads));
        if (shapeOff > kAreaTolerance) {
            std::ostringstream s;
            s << name << ": the drawn plot less the roads differs from its outline before the roads"
              << " less the roads by " << shapeOff << " sq ft";
            report(kCard, s.str());
        }
        // The land it keeps: the drawn plot less its roads, where separate roads that cross are
        // each deducted in full (their crossing twice), and never less than nothing: where the
        // roads over it would take more than it holds, they take what it holds, and only that
        // counts as road land.
        double twice = -geos.size(geos.meet(before, roads));
        for (const auto& [group, band] : networks) twice += geos.size(geos.meet(before, band));
        const double land = std::max(geos.size(net) - twice, 0.0);
        beyondPlots += land - (geos.size(net) - twice);
        const double written = storedNet(p);
        writtenSum += written;
        if (!(std::abs(written - land) <= kAreaTolerance)) {
            std::ostringstream s;
            s << name << ": written " << written << " sq ft, the drawn plot less its roads "
              << land;
            report(kCard, s.str());
        }
        const double card = i < scene.cards.size() ? scene.cards[i] : std::nan("");
        if (!(std::abs(card - written) <= kAreaTolerance)) {
            std::ostringstream s;
            s << name << ": the card shows " << card << " sq ft, written " << written;
            report(kCard, s.str());
        }
        if (p.areaLocked && p.targetArea && p.roadDeductionSqFt > kAreaTolerance &&
            !unmetTargets.count(p.id) && !(std::abs(*p.targetArea - written) <= kAreaTolerance)) {
            std::ostringstream s;
            s << name << ": locked at " << *p.targetArea << " sq ft, keeps " << written;
            report(kCard, s.str());
        }
    }
    for (std::size_t i = 0; i < netShapes.size(); ++i) {
        for (std::size_t j = i + 1; j < netShapes.size(); ++j) {
            const double overlap = geos.size(geos.meet(netShapes[i].second, netShapes[j].second));
            if (overlap > kAreaTolerance) {
                std::ostringstream s;
                s << netShapes[i].first << " and " << netShapes[j].first << " share " << overlap
                  << " sq ft";
                report(kOverlap, s.str());
            }
        }
    }
    // Undivided land is the main plot's alone: there are no nets to add up.
    if (netShapes.empty()) return found;
    const double gap = geos.apart(geos.unite(nets, geos.meet(roads, boundary)), boundary);
    if (gap > kAreaTolerance) {
        std::ostringstream s;
        s << "the plots and roads differ from the boundary by " << gap << " sq ft";
        report(kBalance, s.str());
    }
    const double whole = geos.size(boundary);
    roadLand -= beyondPlots;
    // Road land in no plot is nobody's to give twice: there crossing roads count once.
    GEOSGeometry* unheld = geos.minus(boundary, held);
    for (const auto& [group, band] : networks) roadLand -= geos.size(geos.meet(band, unheld));
    roadLand += geos.size(geos.meet(roads, unheld));
    if (!(std::abs(writtenSum + roadLand - whole) <= kAreaTolerance)) {
        std::ostringstream s;
        s.precision(10);
        s << "the written nets " << writtenSum << " plus the roads " << roadLand << " make "
          << writtenSum + roadLand << " sq ft of a boundary of " << whole;
        report(kBalance, s.str());
    }
    if (!(std::abs(scene.totals.remaining) <= kAreaTolerance) ||
        !(std::abs(scene.totals.allocated - writtenSum) <= kAreaTolerance)) {
        std::ostringstream s;
        s << "the card's allocated " << scene.totals.allocated << " sq ft (written " << writtenSum
          << "), roads " << scene.totals.roads << ", remaining " << scene.totals.remaining;
        report(kCard, s.str());
    }
    if (scene.integrityLevel != "ok") {
        report(kIntegrity, scene.integrityLevel + ": " + scene.integrityText);
    }
    return found;
}

// A refusal leaves every figure and corner as it was.
std::optional<std::string> changedBy(const Scene& before, const Scene& after) {
    if (before.plots.size() != after.plots.size()) {
        return std::to_string(before.plots.size()) + " plots became " +
               std::to_string(after.plots.size());
    }
    for (std::size_t i = 0; i < before.plots.size(); ++i) {
        const auto& a = before.plots[i];
        const auto& b = after.plots[i];
        const std::string name = nameOf(b, i);
        if (a.points.size() != b.points.size()) return name + " changed its corners";
        for (std::size_t k = 0; k < a.points.size(); ++k) {
            if (!sameCorner(a.points[k], b.points[k])) return name + " moved a corner";
        }
        if (!sameFigure(a.area, b.area) ||
            !sameFigure(a.grossAllocatedArea, b.grossAllocatedArea) ||
            !sameFigure(a.allocationSqFt, b.allocationSqFt) ||
            !sameFigure(a.targetArea, b.targetArea) ||
            !sameNumber(a.roadDeductionSqFt, b.roadDeductionSqFt) || a.areaLocked != b.areaLocked) {
            return name + " changed a figure";
        }
        if (!sameNumber(before.cards[i], after.cards[i])) return name + " changed on the card";
    }
    if (!sameNumber(before.totals.allocated, after.totals.allocated) ||
        !sameNumber(before.totals.roads, after.totals.roads) ||
        !sameNumber(before.totals.remaining, after.totals.remaining)) {
        return "the card's totals changed";
    }
    return std::nullopt;
}

// The checks that read what a step did.
std::vector<Finding> judgeStep(const Scene& before, const Scene& after, const Outcome& outcome) {
    std::vector<Finding> found;
    if (outcome.refused) {
        if (outcome.message.empty()) found.push_back({kRefusal, "refused without a message"});
        if (const auto change = changedBy(before, after)) {
            found.push_back({kRefusal, "refused (" + outcome.message + ") yet " + *change});
        }
    }
    if (outcome.status == "success" && outcome.target) {
        const auto index = static_cast<std::size_t>(outcome.fixedPlot);
        Judge geos;
        if (index < after.plots.size()) {
            const freeform::SubPlot& p = after.plots[index];
            // Its land as the card check measures it: the drawn plot less the roads, separate
            // roads that cross each deducted in full, never below nothing.
            GEOSGeometry* roads = geos.empty();
            std::map<std::string, GEOSGeometry*> networks;
            for (const auto& q : after.plots) {
                if (q.isRoad && q.location != "outside" && q.points.size() >= 3) {
                    roads = geos.unite(roads, geos.area(q.points));
                    GEOSGeometry*& net = networks[q.roadNetworkGroup.value_or("road " + q.id)];
                    net = geos.unite(net == nullptr ? geos.empty() : net, geos.area(q.points));
                }
            }
            GEOSGeometry* before = geos.area(
                p.preRoadPoints && p.preRoadPoints->size() >= 3 ? *p.preRoadPoints : p.points);
            double twice = -geos.size(geos.meet(before, roads));
            for (const auto& [group, band] : networks) twice += geos.size(geos.meet(before, band));
            const double land =
                std::max(geos.size(geos.minus(geos.area(p.points), roads)) - twice, 0.0);
            const double written = storedNet(p);
            if (!(std::abs(land - *outcome.target) <= kAreaTolerance) ||
                !(std::abs(written - *outcome.target) <= kAreaTolerance)) {
                std::ostringstream s;
                s.precision(10);
                s << "called success, " << nameOf(p, index) << " holds " << land
                  << " sq ft of land (written " << written << ") against the target "
                  << *outcome.target;
                found.push_back({kFix, s.str()});
            }
        }
    }
    return found;
}

// Where a straight pen road belongs: the band of half its total width either side of the drawn
// line (the whole width on the land side for a road along the boundary), square at an end inside
// the land and cut along the boundary where an end lies on it; judged inside the boundary, against
// the road records the pen made. An end inside the land that stops within the pen's reach of a
// plot's side or the boundary (12 screen pixels, 2 ft at the test's scale) is carried on to that
// side's line on purpose, as a hand-drawn end near a plot line means to meet it: such an end is
// judged as open.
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
        // An end on no side (a drawing shrunk to fewer corners) runs on nowhere.
        return false;
    };
    // An end on the boundary where the line comes onto the land from beyond it (a straight road
    // along a thin arm that leaves the arm and ends where the arm meets the body): the land goes
    // on past the end, and the band stops square at the drawn end point as the pen builds it.
    auto comesOntoLand = [&](PlanePoint end, PlanePoint other) {
        const PlanePoint r{end.x - other.x, end.y - other.y};
        double twice = 0;
        for (std::size_t i = 0; i < boundaryRing.size(); ++i) {
            const PlanePoint p = boundaryRing[i];
            const PlanePoint q = boundaryRing[(i + 1) % boundaryRing.size()];
            twice += p.x * q.y - q.x * p.y;
        }
        bool enters = false;
        for (std::size_t i = 0; i < boundaryRing.size(); ++i) {
            const PlanePoint p = boundaryRing[i];
            const PlanePoint q = boundaryRing[(i + 1) % boundaryRing.size()];
            const PlanePoint d{q.x - p.x, q.y - p.y};
            const double dd = d.x * d.x + d.y * d.y;
            if (!(dd > 0)) continue;
            const double t = ((end.x - p.x) * d.x + (end.y - p.y) * d.y) / dd;
            if (t < 0 || t > 1 || std::hypot(end.x - p.x - d.x * t, end.y - p.y - d.y * t) > 1e-6) {
                continue;
            }
            // Inward is to the left of a side of an anticlockwise ring.
            const double inward = (d.x * r.y - d.y * r.x) * (twice > 0 ? 1 : -1);
            if (std::abs(inward) / (std::sqrt(dd) * std::hypot(r.x, r.y)) < 0.12) continue;
            if (inward < 0) return false;
            enters = true;
        }
        if (!enters) return false;
        // Just before the end the line lies beyond the boundary (an end in a reflex corner of a
        // road along a side has the side behind it instead).
        const double l = std::hypot(r.x, r.y);
        const PlanePoint behind{end.x - r.x / l * 0.05, end.y - r.y / l * 0.05};
        bool inside = false;
        for (std::size_t i = 0; i < boundaryRing.size(); ++i) {
            const PlanePoint p = boundaryRing[i];
            const PlanePoint q = boundaryRing[(i + 1) % boundaryRing.size()];
            const PlanePoint d{q.x - p.x, q.y - p.y};
            const double dd = d.x * d.x + d.y * d.y;
            const double t = std::clamp(
                dd > 0 ? ((behind.x - p.x) * d.x + (behind.y - p.y) * d.y) / dd : 0.0, 0.0, 1.0);
            if (std::hypot(behind.x - p.x - d.x * t, behind.y - p.y - d.y * t) <= 0.005) {
                return false;
            }
            if ((p.y > behind.y) != (q.y > behind.y) &&
                behind.x < p.x + (behind.y - p.y) * d.x / d.y) {
                inside = !inside;
            }
        }
        return !inside;
    };
    const bool entersAtStart = comesOntoLand(road.sections[0][0], road.sections[0][1]);
    const bool entersAtEnd = comesOntoLand(road.sections[0][1], road.sections[0][0]);
    const bool openStart = road.openStart && !entersAtStart &&
                           meetsBoundaryAtASlant(road.sections[0][0], road.sections[0][1]);
    const bool openEnd = road.openEnd && !entersAtEnd &&
                         meetsBoundaryAtASlant(road.sections[0][1], road.sections[0][0]);
    // An end carried on to a side near it is not where the pen stopped: the band's length there
    // is the program's choice, and only a road whose both ends are known is judged.
    if (!openStart && !entersAtStart && meetsSideNear(road.sections[0][0], road.sections[0][1])) {
        return std::nullopt;
    }
    if (!openEnd && !entersAtEnd && meetsSideNear(road.sections[0][1], road.sections[0][0])) {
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
    const double far = 500;
    const PlanePoint s = openStart ? PlanePoint{a.x - far * u.x, a.y - far * u.y} : a;
    const PlanePoint e = openEnd ? PlanePoint{b.x + far * u.x, b.y + far * u.y} : b;
    // A road along a whole side ends at the lines of the sides that meet it at its corners: it
    // runs on to them at full width and no further, also where the land goes on beyond a short
    // side there (an arm of the land behind the corner is not the road's). The half of the plane
    // on the road's side of such a side's line; none for an end that is no corner.
    auto withinCornerSide = [&](PlanePoint end, PlanePoint other) -> GEOSGeometry* {
        const std::size_t count = boundaryRing.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (std::hypot(boundaryRing[i].x - end.x, boundaryRing[i].y - end.y) > 1e-6) continue;
            for (const std::size_t j : {(i + count - 1) % count, (i + 1) % count}) {
                const PlanePoint d{boundaryRing[j].x - end.x, boundaryRing[j].y - end.y};
                const double l = std::hypot(d.x, d.y);
                if (!(l > 0) || std::abs(d.x * u.y - d.y * u.x) / l < 0.01) continue;
                PlanePoint n{-d.y / l, d.x / l};
                if ((other.x - end.x) * n.x + (other.y - end.y) * n.y < 0) n = {-n.x, -n.y};
                const PlanePoint w{d.x / l * 2000, d.y / l * 2000};
                return geos.area({{end.x - w.x, end.y - w.y},
                                  {end.x + w.x, end.y + w.y},
                                  {end.x + w.x + n.x * 2000, end.y + w.y + n.y * 2000},
                                  {end.x - w.x + n.x * 2000, end.y - w.y + n.y * 2000}});
            }
        }
        return nullptr;
    };
    GEOSGeometry* startLimit = road.alongBoundary && openStart ? withinCornerSide(a, b) : nullptr;
    GEOSGeometry* endLimit = road.alongBoundary && openEnd ? withinCornerSide(b, a) : nullptr;
    // Run on past an open end, the band stops where the land does: of the band inside the
    // boundary only the pieces the drawn line runs through are the road's. Square at both ends it
    // runs on nowhere, and all the land under it is the road's, also where its line lies beyond
    // the boundary (drawn along the outside of a notch, its ends on the sides).
    auto band = [&](double toLeft, double toRight) {
        const PlanePoint n{-u.y, u.x};
        GEOSGeometry* strip = geos.meet(geos.area({{s.x + n.x * toLeft, s.y + n.y * toLeft},
                                                   {e.x + n.x * toLeft, e.y + n.y * toLeft},
                                                   {e.x - n.x * toRight, e.y - n.y * toRight},
                                                   {s.x - n.x * toRight, s.y - n.y * toRight}}),
                                        boundary);
        if (startLimit != nullptr) strip = geos.meet(strip, startLimit);
        if (endLimit != nullptr) strip = geos.meet(strip, endLimit);
        return openStart || openEnd ? geos.piecesMeeting(strip, a, b) : strip;
    };
    const double width = road.left + road.right;
    // A square end inside the land is judged only where the whole square band fits in the land:
    // where it would stick out past another side, how the end meets that side is the program's
    // choice.
    if ((!openStart && !entersAtStart) || (!openEnd && !entersAtEnd)) {
        auto square = [&](double toLeft, double toRight) {
            const PlanePoint n{-u.y, u.x};
            return geos.area({{s.x + n.x * toLeft, s.y + n.y * toLeft},
                              {e.x + n.x * toLeft, e.y + n.y * toLeft},
                              {e.x - n.x * toRight, e.y - n.y * toRight},
                              {s.x - n.x * toRight, s.y - n.y * toRight}});
        };
        auto sticksOut = [&](GEOSGeometry* g) {
            return geos.size(geos.minus(g, boundary)) > kAreaTolerance;
        };
        const bool fits = road.alongBoundary
                              ? !sticksOut(square(width, 0)) || !sticksOut(square(0, width))
                              : !sticksOut(square(width / 2, width / 2));
        if (!fits) return std::nullopt;
    }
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
    return Finding{kBand, text.str()};
}

// Equal frontage: every piece holds the same length of the picked side of the boundary.
std::optional<Finding> judgeFrontage(const Scene& scene, const Ring& boundary, int side) {
    Judge geos;
    const PlanePoint a = boundary[static_cast<std::size_t>(side) % boundary.size()];
    const PlanePoint b = boundary[static_cast<std::size_t>(side + 1) % boundary.size()];
    std::vector<double> lengths;
    for (const freeform::SubPlot& p : scene.plots) {
        if (!p.isRoad && p.points.size() >= 3) lengths.push_back(geos.onOutline(p.points, a, b));
    }
    if (lengths.empty()) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(lengths.begin(), lengths.end());
    if (*hi - *lo <= 0.01) return std::nullopt;
    std::ostringstream text;
    text << "frontages on side " << side << ":";
    for (const double l : lengths) text << " " << l;
    return Finding{kFrontage, text.str()};
}

// ---- the runs ----

struct RunResult {
    // Findings with the step that brought them.
    std::vector<std::pair<std::size_t, Finding>> findings;
    std::vector<std::string> stepNotes;
};

class LandBalance : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        workspace_ = std::make_unique<FreeformWorkspace>(
            freeform::assembledFreeformGroups(), std::make_shared<freeform::MemoryProjectStore>(),
            fastOptions());
    }
    void TearDown() override { workspace_.reset(); }
    FreeformWorkspace& ws() { return *workspace_; }

    void open(const Ring& boundary) {
        freeform::ProjectDocument document;
        for (const PlanePoint c : boundary) {
            document.points.push_back(point(c.x, c.y));
            document.exactPoints.emplace_back(point(c.x, c.y));
        }
        ws().loadDocument(std::move(document), FreeformWorkflow::partition);
        ws().setView(kZoom, 0, 0);
        ws().updateSettings([](freeform::WorkspaceSettings& s) { s.partMagnetEnabled = false; });
    }

    std::vector<freeform::SubPlot> subPlots() {
        return freeform::workspaceGeometryCache(ws())->subPlots;
    }

    Scene capture() {
        Scene scene;
        const auto cache = freeform::workspaceGeometryCache(ws());
        scene.plots = cache->subPlots;
        for (const auto& p : scene.plots) {
            scene.cards.push_back(
                freeform::subPlotAreaAfterRoads(p, scene.plots, &cache->geometry));
        }
        scene.totals = freeform::partitionTotalsOf(ws());
        bool anyPlot = false;
        for (const auto& p : scene.plots) anyPlot = anyPlot || !p.isRoad;
        if (anyPlot) {
            const freeform::IntegrityReport report = freeform::checkPartitionIntegrity(
                cache->geometry, scene.plots, freeform::workspaceAreaUnit(ws()),
                freeform::solvedAreaSqft(ws()));
            scene.integrityLevel = report.level;
            for (const auto& issue : report.issues) {
                scene.integrityText += issue.level + " \"" + issue.message + "\" ";
            }
        }
        return scene;
    }

    std::string lastToastSince(std::size_t count) {
        const auto& toasts = ws().toasts();
        return toasts.size() > count ? toasts.back().text : std::string();
    }

    // The cut tool's confirm on a line through `through` at `angle`, sticking out well beyond
    // the plot; `target` -1 cuts the main plot.
    bool cut(int target, PlanePoint through, double angle) {
        freeform::CutState state;
        state.target = target;
        state.p1 = {through.x - 600 * std::cos(angle), through.y - 600 * std::sin(angle)};
        state.p2 = {through.x + 600 * std::cos(angle), through.y + 600 * std::sin(angle)};
        freeform::cutStateOf(ws()) = state;
        const bool done = freeform::confirmCut(ws());
        freeform::cutStateOf(ws()).reset();
        return done;
    }

    // The automatic division of the main plot, as its panel runs it; the best candidate is kept.
    bool divide(const Step& step) {
        freeform::PartitionPhaseState& phase = freeform::partitionPhaseStateOf(ws());
        auto state = freeform::partitionPanelStateFor(ws(), phase);
        state->options = state->options.withShareCount(step.shares);
        if (!step.percents.empty()) {
            state->options =
                state->options.copyWith({.allocationMode = AutoAllocationMode::percent});
            for (std::size_t k = 0; k < step.percents.size(); ++k) {
                std::ostringstream value;
                value << step.percents[k];
                state->options =
                    state->options.setShareField(static_cast<int>(k), "value", value.str());
            }
        }
        state->options.startKind = "edge";
        state->options.startSide = step.side;
        if (step.frontage) state->options.frontageSides = {step.side};
        if (!freeform::runAutoDivision(ws(), phase)) {
            freeform::cancelAutoPartition(ws(), phase);
            return false;
        }
        freeform::keepPattern(ws(), phase);
        return true;
    }

    bool cuts(const Step& step, const Ring& boundary) {
        const PlanePoint c = centroidOf(boundary);
        bool any = cut(-1, {c.x + step.shift, c.y}, step.angle1);
        const auto pieces = subPlots();
        if (pieces.size() >= 2) {
            const auto target = static_cast<std::size_t>(step.secondTarget) % pieces.size();
            any = cut(static_cast<int>(target), centroidOf(pieces[target].points), step.angle2) ||
                  any;
        }
        return any;
    }

    // The plot's land typed in as its area (the area sheet's answer: locked at that figure), then
    // the area fix on one side, by moving it or by changing its length at the chosen end.
    void fix(const Step& step, Outcome& outcome, Scene& before) {
        std::vector<freeform::SubPlot> plots = subPlots();
        std::vector<int> owners;
        for (std::size_t i = 0; i < plots.size(); ++i) {
            if (!plots[i].isRoad) owners.push_back(static_cast<int>(i));
        }
        if (owners.empty()) {
            outcome.status = "no plot";
            return;
        }
        const int index = owners[static_cast<std::size_t>(step.plot) % owners.size()];
        freeform::SubPlot& model = plots[static_cast<std::size_t>(index)];
        const double land = storedNet(model) * step.factor;
        model.areaLocked = true;
        model.targetArea = land;
        freeform::applySubPlots(ws(), plots);
        outcome.fixedPlot = index;
        outcome.target = land;
        before = capture();
        const std::size_t toasts = ws().toasts().size();
        std::optional<freeform::AreaFixPick>& pick = freeform::areaFixPickOf(ws());
        outcome.status = "not opened";
        if (freeform::startAreaFix(ws(), pick, index) && pick) {
            if (step.byLength) {
                freeform::setAreaFixMode(ws(), pick, AreaFixMode::length);
                if (pick) freeform::setAreaFixEnd(ws(), pick, step.end);
            }
            if (pick && !pick->sides.empty()) {
                std::vector<bool> sides(pick->sides.size(), false);
                sides[static_cast<std::size_t>(step.side) % sides.size()] = true;
                pick->sides = sides;
                const std::optional<AreaFixStatus> status = freeform::applyAreaFix(ws(), pick);
                outcome.status = !status                                     ? "no status"
                                 : *status == AreaFixStatus::success         ? "success"
                                 : *status == AreaFixStatus::approximate     ? "approximate"
                                 : *status == AreaFixStatus::failed          ? "refused"
                                 : *status == AreaFixStatus::alreadyAtTarget ? "at target"
                                                                             : "ignored";
                outcome.refused = outcome.status == "refused";
            }
        }
        outcome.message = lastToastSince(toasts);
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

    void debugPrint(const char* when) {
        if (!std::getenv("QM_LAND_DEBUG")) return;
        std::fprintf(stderr, "-- %s\n", when);
        for (const freeform::SubPlot& p : subPlots()) {
            std::fprintf(stderr,
                         "%s road=%d net=%s loc=%s area=%g gross=%g ded=%g target=%g "
                         "allocation=%g locked=%d\n  pts",
                         p.id.c_str(), p.isRoad, p.roadNetworkGroup.value_or("-").c_str(),
                         p.location.c_str(), p.area.value_or(-1), p.grossAllocatedArea.value_or(-1),
                         p.roadDeductionSqFt, p.targetArea.value_or(-1),
                         p.allocationSqFt.value_or(-1), p.areaLocked);
            for (auto q : p.points) std::fprintf(stderr, " (%.4f,%.4f)", q.x, q.y);
            if (p.preRoadPoints) {
                std::fprintf(stderr, "\n  pre");
                for (auto q : *p.preRoadPoints) std::fprintf(stderr, " (%.4f,%.4f)", q.x, q.y);
            }
            std::fprintf(stderr, "\n");
        }
    }

    // One drawing, step by step, each step judged when it is done.
    RunResult run(const Drawing& d) {
        RunResult result;
        std::set<std::string> unmetTargets;
        open(d.boundary);
        for (std::size_t i = 0; i < d.steps.size(); ++i) {
            const Step& step = d.steps[i];
            Scene before = capture();
            Outcome outcome;
            outcome.step = &step;
            const std::size_t toasts = ws().toasts().size();
            std::vector<std::string> earlierRoads;
            std::vector<Ring> outlines{d.boundary};
            switch (step.kind) {
                case Step::Kind::divide:
                    outcome.refused = !divide(step);
                    outcome.message = lastToastSince(toasts);
                    break;
                case Step::Kind::cuts:
                    // A cut line that misses the land is no refusal of the surveyor's work: it
                    // makes nothing, and nothing is judged but the scene.
                    cuts(step, d.boundary);
                    break;
                case Step::Kind::fix:
                    fix(step, outcome, before);
                    break;
                case Step::Kind::road:
                    for (const auto& p : before.plots) {
                        if (p.isRoad) {
                            earlierRoads.push_back(p.id);
                        } else {
                            outlines.push_back(p.preRoadPoints && p.preRoadPoints->size() >= 3
                                                   ? *p.preRoadPoints
                                                   : p.points);
                        }
                    }
                    outcome.refused = !drawRoad(step.road);
                    outcome.message = lastToastSince(toasts);
                    break;
            }
            debugPrint(describe(step).c_str());
            const Scene after = capture();
            std::ostringstream note;
            note << (outcome.refused          ? "refused"
                     : outcome.status.empty() ? "done"
                                              : outcome.status);
            if (!outcome.message.empty()) note << " (" << outcome.message << ")";
            result.stepNotes.push_back(note.str());
            if (step.kind == Step::Kind::fix && outcome.fixedPlot >= 0 &&
                outcome.status != "success" && outcome.status != "at target") {
                unmetTargets.insert(after.plots[static_cast<std::size_t>(outcome.fixedPlot)].id);
            }
            for (Finding& f : judgeScene(d.boundary, after, unmetTargets)) {
                result.findings.emplace_back(i, f);
            }
            for (Finding& f : judgeStep(before, after, outcome)) result.findings.emplace_back(i, f);
            if (step.kind == Step::Kind::road && !outcome.refused) {
                std::vector<Ring> bands;
                for (const auto& p : after.plots) {
                    if (p.isRoad && std::find(earlierRoads.begin(), earlierRoads.end(), p.id) ==
                                        earlierRoads.end()) {
                        bands.push_back(p.points);
                    }
                }
                if (auto f = judgeBand(step.road, d.boundary, outlines, bands)) {
                    result.findings.emplace_back(i, *f);
                }
            }
            if (step.kind == Step::Kind::divide && step.frontage && !outcome.refused) {
                bool roads = false;
                for (const auto& p : after.plots) roads = roads || p.isRoad;
                if (!roads) {
                    if (auto f = judgeFrontage(after, d.boundary, step.side)) {
                        result.findings.emplace_back(i, *f);
                    }
                }
            }
        }
        return result;
    }

    static bool fails(const RunResult& r, const std::string& check) {
        return std::any_of(r.findings.begin(), r.findings.end(),
                           [&](const auto& f) { return f.second.check == check; });
    }

    // The smallest drawing found that still fails `check`: steps left out, fewer or equal
    // shares, network sections and boundary corners dropped, each kept only while it still fails.
    Drawing shrink(Drawing d, const std::string& check, int budget) {
        auto stillFails = [&](const Drawing& candidate) {
            if (budget-- <= 0) return false;
            Judge geos;
            if (!geos.valid(candidate.boundary)) return false;
            return fails(run(candidate), check);
        };
        bool progress = true;
        while (progress && budget > 0) {
            progress = false;
            for (std::size_t i = 0; i < d.steps.size() && !progress; ++i) {
                Drawing c = d;
                c.steps.erase(c.steps.begin() + static_cast<std::ptrdiff_t>(i));
                if (!c.steps.empty() && stillFails(c)) {
                    d = c;
                    progress = true;
                }
            }
            for (std::size_t i = 0; i < d.steps.size() && !progress; ++i) {
                Step& s = d.steps[i];
                std::vector<Step> simpler;
                if (s.kind == Step::Kind::divide && s.shares > 2) {
                    Step t = s;
                    t.shares -= 1;
                    if (!t.percents.empty()) {
                        t.percents.back() += t.percents[t.percents.size() - 2];
                        t.percents.erase(t.percents.end() - 2);
                    }
                    simpler.push_back(t);
                }
                if (s.kind == Step::Kind::divide && !s.percents.empty()) {
                    Step t = s;
                    t.percents.clear();
                    simpler.push_back(t);
                }
                if (s.kind == Step::Kind::divide && s.frontage) {
                    Step t = s;
                    t.frontage = false;
                    simpler.push_back(t);
                }
                if (s.kind == Step::Kind::road && s.road.sections.size() > 1) {
                    for (std::size_t k = 0; k < s.road.sections.size(); ++k) {
                        Step t = s;
                        t.road.sections.erase(t.road.sections.begin() +
                                              static_cast<std::ptrdiff_t>(k));
                        t.road.kind += " less a section";
                        simpler.push_back(t);
                    }
                }
                for (const Step& t : simpler) {
                    Drawing c = d;
                    c.steps[i] = t;
                    if (stillFails(c)) {
                        d = c;
                        progress = true;
                        break;
                    }
                }
            }
            for (std::size_t k = 0; k < d.boundary.size() && d.boundary.size() > 3 && !progress;
                 ++k) {
                Drawing c = d;
                c.boundary.erase(c.boundary.begin() + static_cast<std::ptrdiff_t>(k));
                if (stillFails(c)) {
                    d = c;
                    progress = true;
                }
            }
        }
        return d;
    }

    // Runs `count` drawings of `order` from `firstSeed` on; every finding fails the test with its
    // seed and its drawing shrunk, and a summary per kind of drawing and step says how many were
    // made and how many failed.
    void sweep(Order order, std::uint32_t firstSeed, int count) {
        sweepDrawings(count, [order, firstSeed](int k) {
            return randomDrawing(firstSeed + static_cast<std::uint32_t>(k), order);
        });
    }

    // The same for `count` drawings made by `make` (each carries its seed).
    void sweepDrawings(int count, const std::function<Drawing(int)>& make) {
        std::optional<std::uint32_t> only;
        if (const char* text = std::getenv("QM_LAND_SEED"); text != nullptr && *text != '\0') {
            only = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
        }
        struct Tally {
            int made = 0;
            int failed = 0;
        };
        std::map<std::string, Tally> byKind;
        std::map<std::string, int> byCheck;
        std::map<std::string, int> shrunkPerCheck;
        std::ostringstream findings;
        int drawings = 0;
        int failedDrawings = 0;
        for (int k = 0; k < count; ++k) {
            const Drawing d = make(k);
            if (only && *only != d.seed) continue;
            const RunResult r = run(d);
            ++drawings;
            std::set<std::string> kinds{"shape: " + d.shape};
            for (const Step& s : d.steps) {
                switch (s.kind) {
                    case Step::Kind::divide:
                        kinds.insert(std::string("division: ") +
                                     (s.percents.empty() ? "equal" : "percent") +
                                     (s.frontage ? ", equal frontage" : ""));
                        kinds.insert("division: " + std::to_string(s.shares) + " shares");
                        break;
                    case Step::Kind::cuts:
                        kinds.insert("division: two cut lines");
                        break;
                    case Step::Kind::fix:
                        kinds.insert(std::string("fix: ") +
                                     (s.byLength
                                          ? std::string("length change, end ") + endName(s.end)
                                          : std::string("side move")));
                        break;
                    case Step::Kind::road: {
                        std::string kind = s.road.kind;
                        if (const auto cut = kind.find(" ("); cut != std::string::npos) {
                            kind.resize(cut);
                        }
                        kinds.insert("road: " + kind);
                        break;
                    }
                }
            }
            std::set<std::string> checks;
            for (const auto& [step, f] : r.findings) checks.insert(f.check);
            for (const std::string& kind : kinds) {
                ++byKind[kind].made;
                if (!checks.empty()) ++byKind[kind].failed;
            }
            if (checks.empty()) continue;
            ++failedDrawings;
            for (const std::string& check : checks) ++byCheck[check];
            findings << "FINDING " << describe(d) << "\n";
            for (std::size_t i = 0; i < r.stepNotes.size(); ++i) {
                findings << "    after step " << i << ": " << r.stepNotes[i] << "\n";
            }
            for (const auto& [step, f] : r.findings) {
                findings << "    [" << f.check << "] after step " << step << ": " << f.detail
                         << "\n";
            }
            // The first few findings of each check are shrunk (each shrink reruns the drawing).
            for (const std::string& check : checks) {
                if (shrunkPerCheck[check]++ >= 2) continue;
                const Drawing small = shrink(d, check, 120);
                const RunResult again = run(small);
                findings << "  shrunk for [" << check << "]: " << describe(small) << "\n";
                for (const auto& [step, f] : again.findings) {
                    if (f.check == check) {
                        findings << "    [" << f.check << "] after step " << step << ": "
                                 << f.detail << "\n";
                    }
                }
            }
        }
        std::ostringstream summary;
        summary << drawings << " drawings, " << failedDrawings << " failed\n";
        for (const auto& [kind, t] : byKind) {
            summary << "  " << kind << ": " << t.made << " made, " << t.failed << " failed\n";
        }
        for (const auto& [check, n] : byCheck) {
            summary << "  check " << check << ": failed in " << n << " drawings\n";
        }
        std::printf("%s", summary.str().c_str());
        ASSERT_GT(drawings, 0);
        EXPECT_EQ(failedDrawings, 0) << summary.str() << findings.str();
    }

    std::unique_ptr<FreeformWorkspace> workspace_;
};

bool has(const std::vector<Finding>& found, const char* check) {
    return std::any_of(found.begin(), found.end(),
                       [&](const Finding& f) { return f.check == std::string(check); });
}

std::string listed(const std::vector<Finding>& found) {
    std::string out;
    for (const Finding& f : found) out += "[" + f.check + "] " + f.detail + "\n";
    return out;
}

// Each check fails on a fault planted in a sound division: a rectangle in two equal shares with
// equal frontage, and a road band drawn by hand where a straight road belongs.
TEST_F(LandBalance, EveryCheckFailsOnAPlantedFault) {
    const Ring boundary{{0, 0}, {120, 0}, {120, 80}, {0, 80}};
    Step division;
    division.kind = Step::Kind::divide;
    division.shares = 2;
    division.side = 0;
    division.frontage = true;
    open(boundary);
    ASSERT_TRUE(divide(division));
    const Scene sound = capture();
    ASSERT_EQ(sound.plots.size(), 2U);
    ASSERT_TRUE(judgeScene(boundary, sound).empty()) << listed(judgeScene(boundary, sound));
    ASSERT_FALSE(judgeFrontage(sound, boundary, 0).has_value());

    // A plot's corners planted through the program, judged as it then holds them.
    auto planted = [&](const std::function<void(std::vector<freeform::SubPlot>&)>& fault) {
        std::vector<freeform::SubPlot> plots = sound.plots;
        fault(plots);
        freeform::applySubPlots(ws(), plots);
        Scene scene = capture();
        freeform::applySubPlots(ws(), sound.plots);
        return scene;
    };
    auto cornerNear = [](freeform::SubPlot& p, PlanePoint at) -> PlanePoint& {
        return *std::min_element(p.points.begin(), p.points.end(), [&](PlanePoint a, PlanePoint b) {
            return std::hypot(a.x - at.x, a.y - at.y) < std::hypot(b.x - at.x, b.y - at.y);
        });
    };

    // balance: a plot's corner pulled in leaves land in no plot; the integrity check sees it too.
    const Scene gap = planted([&](auto& plots) {
        PlanePoint& c = cornerNear(plots[0], {0, 0});
        c = {c.x + 6, c.y + 4};
    });
    const auto gapFound = judgeScene(boundary, gap);
    EXPECT_TRUE(has(gapFound, kBalance)) << listed(gapFound);
    EXPECT_TRUE(has(gapFound, kIntegrity)) << listed(gapFound);
    // balance, in the written figures alone.
    Scene figures = sound;
    figures.plots[1].area = figures.plots[1].area.value_or(0) + 0.02;
    figures.plots[1].allocationSqFt = figures.plots[1].allocationSqFt.value_or(0) + 0.02;
    figures.cards[1] += 0.02;
    figures.totals.allocated += 0.02;
    EXPECT_TRUE(has(judgeScene(boundary, figures), kBalance));

    // overlap: one plot pushed into the other.
    const Scene over = planted([&](auto& plots) {
        for (PlanePoint& c : plots[0].points) c.x += c.x > 1 ? 3 : 0;
        for (PlanePoint& c : plots[1].points) c.x -= c.x < 119 ? 3 : 0;
    });
    EXPECT_TRUE(has(judgeScene(boundary, over), kOverlap)) << listed(judgeScene(boundary, over));

    // simple: a repeated corner, a zero-width spike, a side crossing another; in a plot and in a
    // road band.
    Scene repeated = sound;
    repeated.plots[0].points.insert(
        repeated.plots[0].points.begin() + 1,
        {repeated.plots[0].points[1].x + 1e-13, repeated.plots[0].points[1].y});
    EXPECT_TRUE(has(judgeScene(boundary, repeated), kSimple));
    Scene spike = sound;
    {
        auto& pts = spike.plots[1].points;
        const PlanePoint a = pts[0];
        const PlanePoint b = pts[1];
        pts.insert(pts.begin() + 1, {along(a, b, 0.5), along(a, b, 0.8), along(a, b, 0.6)});
    }
    EXPECT_TRUE(has(judgeScene(boundary, spike), kSimple)) << listed(judgeScene(boundary, spike));
    Scene crossed = sound;
    std::swap(crossed.plots[0].points[0], crossed.plots[0].points[1]);
    EXPECT_TRUE(has(judgeScene(boundary, crossed), kSimple));
    Scene band = sound;
    freeform::SubPlot road;
    road.isRoad = true;
    road.id = "ROAD-planted";
    road.points = {{50, 0}, {60, 0}, {60, 80}, {55, 80}, {55, 40}, {55, 80}, {50, 80}};
    band.plots.push_back(road);
    band.cards.push_back(0);
    EXPECT_TRUE(has(judgeScene(boundary, band), kSimple)) << listed(judgeScene(boundary, band));

    // card: the card, the written figure, the totals and a locked target, each off by 0.02.
    Scene card = sound;
    card.cards[0] += 0.02;
    EXPECT_TRUE(has(judgeScene(boundary, card), kCard));
    Scene written = sound;
    written.plots[0].grossAllocatedArea = storedNet(written.plots[0]) + 0.02;
    written.cards[0] = storedNet(written.plots[0]);
    EXPECT_TRUE(has(judgeScene(boundary, written), kCard));
    Scene remaining = sound;
    remaining.totals.remaining = 0.02;
    EXPECT_TRUE(has(judgeScene(boundary, remaining), kCard));
    Scene locked = sound;
    locked.plots[0].areaLocked = true;
    locked.plots[0].roadDeductionSqFt = 0.5;
    locked.plots[0].grossAllocatedArea = storedNet(sound.plots[0]) + 0.5;
    locked.plots[0].targetArea = storedNet(sound.plots[0]) + 0.02;
    EXPECT_TRUE(has(judgeScene(boundary, locked), kCard));
    EXPECT_FALSE(has(judgeScene(boundary, locked, {locked.plots[0].id}), kCard));

    // fix: success called 0.02 sq ft short of the target, and on it.
    Outcome fixed;
    fixed.status = "success";
    fixed.fixedPlot = 0;
    fixed.target = storedNet(sound.plots[0]) + 0.02;
    EXPECT_TRUE(has(judgeStep(sound, sound, fixed), kFix));
    fixed.target = storedNet(sound.plots[0]);
    EXPECT_FALSE(has(judgeStep(sound, sound, fixed), kFix));

    // refusal: without a message; with one but a corner moved by a hair or a figure changed.
    Outcome refused;
    refused.refused = true;
    EXPECT_TRUE(has(judgeStep(sound, sound, refused), kRefusal));
    refused.message = "refused";
    EXPECT_FALSE(has(judgeStep(sound, sound, refused), kRefusal));
    Scene moved = sound;
    moved.plots[1].points[2].x += 1e-9;
    EXPECT_TRUE(has(judgeStep(sound, moved, refused), kRefusal));
    Scene refigured = sound;
    refigured.plots[1].targetArea = 1;
    EXPECT_TRUE(has(judgeStep(sound, refigured, refused), kRefusal));

    // band: a straight road across, its band as drawn and shifted by a foot.
    PenRoad across{"across", {{{40, 0}, {40, 80}}}, 5, 5};
    across.judgedBand = across.openStart = across.openEnd = true;
    const Ring drawn{{35, 0}, {45, 0}, {45, 80}, {35, 80}};
    const Ring shifted{{36, 0}, {46, 0}, {46, 80}, {36, 80}};
    EXPECT_FALSE(judgeBand(across, boundary, {boundary}, {drawn}).has_value());
    EXPECT_TRUE(judgeBand(across, boundary, {boundary}, {shifted}).has_value());
    // band: a road whose line leaves the land over a notch and comes onto it again at its end,
    // its band run on 20 ft over the land beyond that end.
    const Ring notched{{0, 0},  {30, 0},  {30, 40},   {50, 40},
                       {50, 0}, {100, 0}, {100, 100}, {0, 100}};
    PenRoad ontoLand{"across", {{{20, 0}, {40, 40}}}, 4, 4};
    ontoLand.judgedBand = ontoLand.openStart = ontoLand.openEnd = true;
    {
        const PlanePoint u{1 / std::sqrt(5.0), 2 / std::sqrt(5.0)};
        const PlanePoint n{-u.y * 4, u.x * 4};
        const PlanePoint from{20 - 10 * u.x, -10 * u.y};
        const PlanePoint past{40 + 20 * u.x, 40 + 20 * u.y};
        const Ring runOn{{from.x + n.x, from.y + n.y},
                         {past.x + n.x, past.y + n.y},
                         {past.x - n.x, past.y - n.y},
                         {from.x - n.x, from.y - n.y}};
        EXPECT_TRUE(judgeBand(ontoLand, notched, {notched}, {runOn}).has_value());
    }

    // frontage: the shared corner on the picked side moved along it.
    const Scene unequal = planted([&](auto& plots) {
        for (auto& p : plots) {
            for (PlanePoint& c : p.points) {
                if (c.y < 1e-9 && c.x > 1 && c.x < 119) c.x += 0.5;
            }
        }
    });
    EXPECT_TRUE(judgeFrontage(unequal, boundary, 0).has_value());
}

// Drawings surveyors made that once went wrong, each with what they did not say tried every way
// (every start side, every side of the fixed plot, ends and targets): seeds 1 and up.
std::vector<Drawing> drawingsThatWentWrong() {
    std::vector<Drawing> out;
    auto road = [](PenRoad r) {
        Step s;
        s.kind = Step::Kind::road;
        s.road = std::move(r);
        return s;
    };
    auto divide = [](int shares, int side, bool frontage, std::vector<double> percents) {
        Step s;
        s.kind = Step::Kind::divide;
        s.shares = shares;
        s.side = side;
        s.frontage = frontage;
        s.percents = std::move(percents);
        return s;
    };
    auto fix = [](int plot, int side, bool byLength, EdgeEndpointMode end, double factor) {
        Step s;
        s.kind = Step::Kind::fix;
        s.plot = plot;
        s.side = side;
        s.byLength = byLength;
        s.end = end;
        s.factor = factor;
        return s;
    };
    auto add = [&](std::string shape, Ring boundary, std::vector<Step> steps) {
        Drawing d;
        d.seed = static_cast<std::uint32_t>(out.size() + 1);
        d.shape = std::move(shape);
        d.boundary = std::move(boundary);
        d.steps = std::move(steps);
        out.push_back(std::move(d));
    };
    // A T network over two equal shares of a triangle, its branch starting off the main line.
    const Ring t{{71, 128}, {56, 12}, {88, 14}};
    PenRoad tee{"T off the line",
                {{{62.329, 62.684}, {81.619, 73.007}}, {{73.5824, 67.2304}, {70.235, 12.734}}},
                8.943,
                7.297};
    for (int side = 0; side < 3; ++side)
        add("triangle", t, {divide(2, side, false, {}), road(tee)});
    // A road close along a side of a triangle in two equal shares.
    const Ring along{{55, -32}, {130, 0}, {141, 23}};
    PenRoad near{"across", {{{140.626, 23.141}, {62.187, -27.343}}}, 9.57, 9.57};
    // Its ends lie just off the corners, not on the boundary: where its band ends is not judged.
    for (int side = 0; side < 3; ++side) {
        add("triangle", along, {divide(2, side, false, {}), road(near)});
    }
    // A long thin triangle in 84 % and 16 % with equal frontage, a road, then a length change at
    // both ends of a side of the second plot.
    const Ring thin{{107.4, 63.7}, {53.3, 341.5}, {47.5, 340.4}};
    PenRoad slant{"across", {{{70.737, 251.95}, {83.147, 160.718}}}, 6.463, 6.317};
    for (int side = 0; side < 4; ++side) {
        for (const double factor : {0.95, 1.05}) {
            add("thin triangle", thin,
                {divide(2, 1, true, {84, 16}), road(slant),
                 fix(1, side, true, EdgeEndpointMode::both, factor)});
        }
    }
    // Five equal shares of a six-cornered plot from side 4, the first plot's side 0 lengthened or
    // shortened at its end.
    const Ring six{{162, 75}, {56, 113}, {36, 107}, {24, 104}, {12, 50}, {5, 21}};
    for (const double factor : {0.9, 0.95, 1.05, 1.1}) {
        add("concave", six,
            {divide(5, 4, false, {}), fix(0, 0, true, EdgeEndpointMode::end, factor)});
    }
    // Six equal shares with equal frontage on side 0 of a five-cornered plot, then a length change
    // at both ends of a side of the fourth plot.
    const Ring five{{159, 121}, {157, 124}, {110, 150}, {113, 55}, {163, 90}};
    for (int side = 0; side < 4; ++side) {
        for (const double factor : {0.97, 1.03}) {
            add("concave", five,
                {divide(6, 0, true, {}), fix(3, side, true, EdgeEndpointMode::both, factor)});
        }
    }
    // One lopsided road across a triangle.
    const Ring wide{{60, 76}, {72, 47}, {151, 61}};
    PenRoad lopsided{"across", {{{129.992, 82.937}, {88.132, 113.927}}}, 3.865, 11.525};
    add("triangle", wide, {road(lopsided)});
    add("triangle", wide, {divide(2, 0, false, {}), road(lopsided)});
    // Five shares of 20 % from side 5 of a plot with a long thin leg.
    const Ring leg{{106.621, 80.578}, {-3.725, 185.921}, {-7.734, 181.721},
                   {98.413, 80.388},  {34.863, 13.82},   {39.063, 9.811}};
    add("thin arm", leg, {divide(5, 5, false, {20, 20, 20, 20, 20})});
    // A road along the whole short side of a sliver, far wider than that side is long: both its
    // far corners lie on the long sides, well behind the road's ends.
    const Ring sliver{
        {127.7938438, 124.5215349}, {208.1363136, 186.8552207}, {126.4767593, 131.7777554}};
    for (const double width : {12.0, 20.0, 27.84613916}) {
        PenRoad side{"along a side",
                     {{{126.4767593, 131.7777554}, {127.7938438, 124.5215349}}},
                     width / 2,
                     width / 2};
        side.judgedBand = side.alongBoundary = side.openStart = side.openEnd = true;
        add("sliver", sliver, {road(side)});
        add("sliver", sliver, {road(side), divide(3, 0, false, {})});
    }
    // A wide road along the whole side of an arm no wider than a short side at its end: beyond
    // that side it runs over a notch of the land and on over a part of the leg.
    const Ring arm{{64.06182433, 3.193276078},  {108.2802345, -63.99532294},
                   {114.0870646, -60.17371033}, {72.24399505, 3.405627202},
                   {132.5709289, 43.10821282},  {130.1955884, 46.71747431}};
    for (const double width : {12.0, 27.64330777}) {
        PenRoad side{"along a side",
                     {{{130.1955884, 46.71747431}, {64.06182433, 3.193276078}}},
                     width * 0.66,
                     width * 0.34};
        side.judgedBand = side.alongBoundary = side.openStart = side.openEnd = true;
        add("L leg", arm, {road(side)});
        add("L leg", arm, {divide(3, 1, false, {}), road(side)});
    }
    // A road far wider than a thin arm, drawn from the arm's tip along it; the line leaves the arm
    // over its side and ends where the arm meets the body, coming onto the land there. It takes
    // the whole arm and stops square at its drawn end over the body beside it.
    const Ring thinArm{{-26.31833739, 16.88900394}, {21.03320499, -50.39420849},
                       {77.57567485, -10.6016204},  {32.97071812, 52.77888694},
                       {77.27823036, 83.9609451},   {75.42138848, 86.59938685},
                       {31.11387624, 55.41732869},  {30.22413247, 56.68159203}};
    const Ring thinArmShrunk{
        {21.03320499, -50.39420849}, {31.11387624, 55.41732869}, {30.22413247, 56.68159203}};
    for (const double width : {8.0, 12.76432138, 20.0}) {
        PenRoad overArm{
            "across", {{{76.60889727, 84.91202035}, {30.41740979, 56.40695856}}}, width, width};
        overArm.judgedBand = overArm.openStart = overArm.openEnd = true;
        add("thin arm", thinArm, {road(overArm)});
        add("thin arm", thinArm, {divide(4, 6, true, {}), road(overArm)});
        add("thin arm", thinArmShrunk, {road(overArm)});
    }
    // A wide road drawn along the outside of a notch, its line over no land and its ends on the
    // notch's sides: the land under its width is the road's.
    const Ring notched{
        {-25.5755034, 51.42914065},  {1.23333593, 61.92548457},   {18.54092789, 84.80042756},
        {0.8769212426, 121.4519592}, {18.28729822, 157.5887309},  {7.439724023, 173.5150394},
        {-26.02460382, 153.1684761}, {-36.27607776, 139.4881177}, {-72.83976442, 148.3535913},
        {-77.30231143, 129.1912814}, {-68.54993307, 79.82512189}, {-51.80173547, 59.99769733}};
    const Ring notchedShrunk{
        {-36.27607776, 139.4881177}, {-68.54993307, 79.82512189}, {-51.80173547, 59.99769733}};
    for (const double width : {14.5805857, 24.0}) {
        PenRoad overNotch{
            "across", {{{-1.82121028, 167.8843216}, {-60.84421609, 145.4450712}}}, width, width};
        overNotch.judgedBand = overNotch.openStart = overNotch.openEnd = true;
        add("concave", notched, {road(overNotch)});
        add("concave", notched, {road(overNotch), divide(3, 2, false, {})});
        add("concave", notchedShrunk, {road(overNotch)});
    }
    return out;
}

TEST_F(LandBalance, DrawingsThatOnceWentWrong) {
    const std::vector<Drawing> drawings = drawingsThatWentWrong();
    sweepDrawings(static_cast<int>(drawings.size()),
                  [&](int k) { return drawings[static_cast<std::size_t>(k)]; });
}

TEST_F(LandBalance, DivideThenFix) {
    sweep(Order::divideFix, 100000, 600);
}

TEST_F(LandBalance, DivideFixRoadThenFix) {
    sweep(Order::divideFixRoadFix, 200000, 600);
}

TEST_F(LandBalance, RoadFirstThenDivideAndFix) {
    sweep(Order::roadDivideFix, 300000, 600);
}

}  // namespace
}  // namespace quillmark::testing
