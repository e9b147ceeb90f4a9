// Every owner's land adds up in Tetrawise, for random plots of four sides and a diagonal divided
// through the division panel's own edit (every cut mode; no road, a strip along a side or roads
// between the parts; 2 to 6 owners in equal, ratio or percent shares), changed step by step as a
// surveyor tries one setting after another. GEOS judges the plot after every change:
//   balance  the parts and the roads make the plot, in shape and in figures (0.01 sq ft);
//   overlap  no two pieces (parts or roads) share land;
//   simple   every piece is one valid simple polygon without a repeated corner or a spike;
//   shares   each owner's part holds its share of the land the roads leave;
//   stored   the parts the page stores are the parts the result shows;
//   refusal  a refused change says why and leaves the work and the result as they were.
// Each drawing has its own seed; a finding prints it and the drawing shrunk to the fewest
// changes that still fail. QM_TW_SEED=<seed> runs one drawing alone; QM_TW_DEBUG=1 prints its
// pieces after each change.

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tetrawise/screens/tw_division_screen.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_measure.h"

using namespace quillmark::tetrawise;

namespace {

constexpr double kAreaTolerance = 0.01;  // sq ft
constexpr double kSameCorner = 1e-6;     // ft
// A part narrower than an inch everywhere is a sliver whose corners meet for anyone staking it
// out: no owner's land.
constexpr double kThinnestPart = 1.0 / 12;  // ft
constexpr double kPi = 3.14159265358979323846;

constexpr const char* kBalance = "balance";
constexpr const char* kOverlap = "overlap";
constexpr const char* kSimple = "simple";
constexpr const char* kShares = "shares";
constexpr const char* kStored = "stored";
constexpr const char* kRefusal = "refusal";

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

class Geos {
  public:
    Geos() : h_(GEOS_init_r()) {}
    ~Geos() {
        for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
        GEOS_finish_r(h_);
    }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    // Corners equal to the 12th digit are one corner: coordinates are put on a grid of 1e-9 ft
    // first, so that two pieces meeting at a corner computed twice do meet for GEOS.
    GEOSGeometry* polygon(const TwPolygon& points) {
        const auto n = static_cast<unsigned>(points.size());
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i) {
            GEOSCoordSeq_setXY_r(h_, s, i, onGrid(points[i % n].x), onGrid(points[i % n].y));
        }
        return keep(GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, s), nullptr, 0));
    }
    GEOSGeometry* area(const TwPolygon& points) {
        if (points.size() < 3) return empty();
        GEOSGeometry* g = polygon(points);
        return GEOSisValid_r(h_, g) == 1 ? g : keep(GEOSMakeValid_r(h_, g));
    }
    // The narrowest a part is across, over every direction.
    double width(const TwPolygon& points) {
        if (points.size() < 3) return 0;
        GEOSGeometry* line = keep(GEOSMinimumWidth_r(h_, polygon(points)));
        double length = 0;
        if (line != nullptr) GEOSLength_r(h_, line, &length);
        return length;
    }
    bool valid(const TwPolygon& points) {
        return points.size() >= 3 && GEOSisValid_r(h_, polygon(points)) == 1;
    }
    GEOSGeometry* empty() { return keep(GEOSGeom_createEmptyPolygon_r(h_)); }
    GEOSGeometry* unite(GEOSGeometry* a, GEOSGeometry* b) { return keep(GEOSUnion_r(h_, a, b)); }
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

  private:
    GEOSGeometry* keep(GEOSGeometry* g) {
        owned_.push_back(g);
        return g;
    }
    GEOSContextHandle_t h_;
    std::vector<GEOSGeometry*> owned_;
};

struct Finding {
    std::string check;
    std::string detail;
};

// The outline is one simple polygon with no corner twice and no side turning straight back.
std::optional<std::string> shapeFault(Geos& geos, const TwPolygon& ring) {
    if (ring.size() < 3) return "fewer than 3 corners";
    for (std::size_t i = 0; i < ring.size(); ++i) {
        for (std::size_t j = i + 1; j < ring.size(); ++j) {
            if (std::hypot(ring[i].x - ring[j].x, ring[i].y - ring[j].y) <= kSameCorner) {
                return "a corner twice";
            }
        }
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const TwPt a = ring[(i + ring.size() - 1) % ring.size()];
        const TwPt b = ring[i];
        const TwPt c = ring[(i + 1) % ring.size()];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        const double longer = std::max(std::hypot(ux, uy), std::hypot(vx, vy));
        const double shorter = std::min(std::hypot(ux, uy), std::hypot(vx, vy));
        if (ux * vx + uy * vy < 0 &&
            std::abs(ux * vy - uy * vx) / longer <= kSameCorner * std::max(1.0, shorter)) {
            return "a zero-width spike";
        }
    }
    if (!geos.valid(ring)) return std::string("touches or crosses itself");
    return std::nullopt;
}

// What the page holds after a change.
struct Held {
    TwJson work;
    std::optional<TwDivisionResult> result;
    std::vector<std::string> messages;
    TwPolygon plot;
    std::vector<double> targets;  // each owner's share of the land the roads leave, as fractions
};

// The checks on what the page holds after a change that stayed.
std::vector<Finding> judgeHeld(const Held& held, const std::vector<TwPart>& stored) {
    std::vector<Finding> found;
    auto report = [&](const char* check, const std::string& detail) {
        found.push_back({check, detail});
    };
    if (!held.result) {
        report(kStored, "no division result");
        return found;
    }
    const TwDivisionResult& r = *held.result;
    if (r.error) {
        if (!stored.empty()) report(kStored, "an error result beside stored parts: " + *r.error);
        return found;
    }
    Geos geos;
    GEOSGeometry* plot = geos.area(held.plot);
    GEOSGeometry* all = geos.empty();
    std::vector<std::pair<std::string, GEOSGeometry*>> pieces;
    double figures = 0;
    double partLand = 0;
    for (const TwResultPart& p : r.parts) {
        const std::string name = "part " + std::to_string(p.index);
        if (const auto fault = shapeFault(geos, p.polygon)) report(kSimple, name + ": " + *fault);
        if (const double across = geos.width(p.polygon); !(across >= kThinnestPart)) {
            std::ostringstream s;
            s << name << " is a sliver " << across << " ft across";
            report(kSimple, s.str());
        }
        pieces.emplace_back(name, geos.area(p.polygon));
        const double drawn = geos.size(pieces.back().second);
        if (!(std::abs(drawn - p.area) <= kAreaTolerance)) {
            std::ostringstream s;
            s << name << " is written " << p.area << " sq ft, drawn " << drawn;
            report(kBalance, s.str());
        }
        figures += p.area;
        partLand += drawn;
    }
    for (std::size_t k = 0; k < r.roads.size(); ++k) {
        const std::string name = "road " + std::to_string(k);
        if (const auto fault = shapeFault(geos, r.roads[k].polygon)) {
            report(kSimple, name + ": " + *fault);
        }
        pieces.emplace_back(name, geos.area(r.roads[k].polygon));
        figures += r.roads[k].area;
    }
    for (const auto& [name, g] : pieces) all = geos.unite(all, g);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const double shared = geos.size(geos.meet(pieces[i].second, pieces[j].second));
            if (shared > kAreaTolerance) {
                std::ostringstream s;
                s << pieces[i].first << " and " << pieces[j].first << " share " << shared
                  << " sq ft";
                report(kOverlap, s.str());
            }
        }
    }
    const double gap = geos.apart(all, plot);

    if (gap > kAreaTolerance) {
        std::ostringstream s;
        s << "the parts and roads differ from the plot by " << gap << " sq ft";
        report(kBalance, s.str());
    }
    if (!(std::abs(figures - r.totalSqft) <= kAreaTolerance) ||
        !(std::abs(r.totalSqft - geos.size(plot)) <= kAreaTolerance)) {
        std::ostringstream s;
        s.precision(10);
        s << "parts and roads are written " << figures << " sq ft of " << r.totalSqft
          << " (the plot " << geos.size(plot) << ")";
        report(kBalance, s.str());
    }
    if (held.targets.size() == r.parts.size()) {
        for (std::size_t j = 0; j < r.parts.size(); ++j) {
            const double want = held.targets[j] * partLand;
            if (!(std::abs(r.parts[j].area - want) <= kAreaTolerance)) {
                std::ostringstream s;
                s.precision(10);
                s << "part " << j << " holds " << r.parts[j].area << " sq ft, its share is "
                  << want;
                report(kShares, s.str());
            }
        }
    } else {
        report(kShares, std::to_string(r.parts.size()) + " parts for " +
                            std::to_string(held.targets.size()) + " owners");
    }
    if (stored.size() != r.parts.size()) {
        report(kStored, std::to_string(stored.size()) + " parts stored, " +
                            std::to_string(r.parts.size()) + " shown");
    } else {
        for (std::size_t j = 0; j < stored.size(); ++j) {
            if (!stored[j].geometry || *stored[j].geometry != r.parts[j].polygon) {
                report(kStored, "part " + std::to_string(j) + " is stored with another outline");
            }
        }
    }
    return found;
}

std::vector<Finding> judgeRefusal(const Held& before, const Held& after) {
    std::vector<Finding> found;
    if (after.messages.empty() || after.messages.back().empty()) {
        found.push_back({kRefusal, "refused without a message"});
    }
    if (after.work != before.work) {
        found.push_back({kRefusal, "refused, yet the work changed"});
    }
    const bool sameResult =
        before.result.has_value() == after.result.has_value() &&
        (!before.result ||
         (before.result->error == after.result->error &&
          before.result->parts.size() == after.result->parts.size() &&
          std::equal(before.result->parts.begin(), before.result->parts.end(),
                     after.result->parts.begin(), [](const auto& a, const auto& b) {
                         return a.polygon == b.polygon && a.area == b.area;
                     })));
    if (!sameResult) found.push_back({kRefusal, "refused, yet the division result changed"});
    return found;
}

// A change that stayed though the division refused it, after a division that stood: the parts of
// a moment ago are gone.
std::vector<Finding> judgeKept(const Held& before, const Held& after) {
    const bool hadParts = before.result && !before.result->error && !before.result->parts.empty();
    if (!hadParts || !after.result || !after.result->error) return {};
    return {{kRefusal,
             "refused (" + *after.result->error + ") and the parts of a moment ago are gone"}};
}

// ---- drawings ----

struct Change {
    TwCutMode cut = TwCutMode::rails;
    std::string side = "N";
    std::string corner = "A";
    double angle = 0;
    bool reverse = false;
    TwRoadMode road = TwRoadMode::none;
    std::string roadSide = "N";
    double roadWidth = 0;
    int count = 2;
    TwShareMode shares = TwShareMode::equal;
    std::vector<std::string> values;
};

struct Drawing {
    std::uint32_t seed = 0;
    // N, E, S, W and the diagonal A-C, whole feet.
    int sides[4] = {};
    int diagonal = 0;
    std::vector<Change> changes;
};

const char* const kSides[] = {"N", "E", "S", "W"};

std::string describe(const Change& c) {
    std::ostringstream o;
    o << enumName(c.cut);
    if (c.cut == TwCutMode::corner) {
        o << " from " << c.corner;
    } else if (c.cut == TwCutMode::angle) {
        o << " at " << c.angle << " deg";
    } else {
        o << " from " << c.side;
    }
    if (c.reverse) o << " reversed";
    o << ", road " << enumName(c.road);
    if (c.road == TwRoadMode::side) o << " on " << c.roadSide;
    if (c.road != TwRoadMode::none) o << " " << c.roadWidth << " ft";
    o << ", " << c.count << " owners " << enumName(c.shares);
    for (const std::string& v : c.values) o << " " << v;
    return o.str();
}

std::string describe(const Drawing& d) {
    std::ostringstream o;
    o << "seed " << d.seed << ": sides N " << d.sides[0] << ", E " << d.sides[1] << ", S "
      << d.sides[2] << ", W " << d.sides[3] << ", diagonal A-C " << d.diagonal << " ft";
    for (std::size_t i = 0; i < d.changes.size(); ++i) {
        o << "\n    change " << i << ": " << describe(d.changes[i]);
    }
    return o.str();
}

Drawing randomDrawing(std::uint32_t seed) {
    Dice dice(seed);
    Drawing d;
    d.seed = seed;
    // Corners A, B, C, D of a plot as surveyed: mostly convex, now and then with a corner pushed
    // in; the lengths are what the page is given.
    for (;;) {
        const double w = dice.between(25, 220);
        const double h = dice.between(25, 220);
        const double pts[4][2] = {{dice.between(-10, 10), dice.between(-10, 10)},
                                  {w + dice.between(-20, 20), dice.between(-20, 20)},
                                  {w + dice.between(-20, 20), h + dice.between(-20, 20)},
                                  {dice.between(-20, 20), h + dice.between(-20, 20)}};
        auto length = [&](int a, int b) {
            return static_cast<int>(
                std::lround(std::hypot(pts[a][0] - pts[b][0], pts[a][1] - pts[b][1])));
        };
        d.sides[0] = length(0, 1);
        d.sides[1] = length(1, 2);
        d.sides[2] = length(2, 3);
        d.sides[3] = length(3, 0);
        d.diagonal = length(0, 2);
        auto triangle = [](int a, int b, int c) { return a + b > c && a + c > b && b + c > a; };
        if (triangle(d.sides[0], d.sides[1], d.diagonal) &&
            triangle(d.sides[2], d.sides[3], d.diagonal)) {
            break;
        }
    }
    const int steps = 2 + dice.below(4);
    for (int k = 0; k < steps; ++k) {
        Change c;
        c.cut = kTwCutModes[static_cast<std::size_t>(dice.below(6))];
        c.side = kSides[dice.below(4)];
        c.corner = std::string(1, static_cast<char>('A' + dice.below(4)));
        c.angle = std::round(dice.between(0, 180));
        c.reverse = dice.chance(0.2);
        c.road = kTwRoadModes[static_cast<std::size_t>(dice.below(3))];
        c.roadSide = kSides[dice.below(4)];
        c.roadWidth = c.road == TwRoadMode::between ? std::round(dice.between(3, 15))
                                                    : std::round(dice.between(5, 30));
        c.count = 2 + dice.below(5);
        c.shares = std::array{TwShareMode::equal, TwShareMode::ratio,
                              TwShareMode::percent}[static_cast<std::size_t>(dice.below(3))];
        if (c.shares == TwShareMode::ratio) {
            for (int j = 0; j < c.count; ++j) c.values.push_back(std::to_string(1 + dice.below(5)));
        } else if (c.shares == TwShareMode::percent) {
            int left = 100;
            for (int j = 0; j + 1 < c.count; ++j) {
                const int give =
                    std::max(1, static_cast<int>(left / (c.count - j) * dice.between(0.5, 1.5)));
                c.values.push_back(std::to_string(give));
                left -= give;
            }
            c.values.push_back(std::to_string(left));
        }
        d.changes.push_back(c);
    }
    return d;
}

// A long thin field, up to 320 ft by 20 to 60 (a strip beside a road or a canal), its corners a
// few feet off square, divided mostly along its rails with roads between the parts, among 2 to 8
// owners, as a surveyor tries one road width after another (half feet too).
Drawing randomThinDrawing(std::uint32_t seed) {
    Dice dice(seed);
    Drawing d;
    d.seed = seed;
    for (;;) {
        const double w = dice.between(150, 320);
        const double h = dice.between(20, 60);
        const double pts[4][2] = {{dice.between(-3, 3), dice.between(-3, 3)},
                                  {w + dice.between(-3, 3), dice.between(-3, 3)},
                                  {w + dice.between(-3, 3), h + dice.between(-3, 3)},
                                  {dice.between(-3, 3), h + dice.between(-3, 3)}};
        auto length = [&](int a, int b) {
            return static_cast<int>(
                std::lround(std::hypot(pts[a][0] - pts[b][0], pts[a][1] - pts[b][1])));
        };
        d.sides[0] = length(0, 1);
        d.sides[1] = length(1, 2);
        d.sides[2] = length(2, 3);
        d.sides[3] = length(3, 0);
        d.diagonal = length(0, 2);
        auto triangle = [](int a, int b, int c) { return a + b > c && a + c > b && b + c > a; };
        if (triangle(d.sides[0], d.sides[1], d.diagonal) &&
            triangle(d.sides[2], d.sides[3], d.diagonal)) {
            break;
        }
    }
    const int steps = 1 + dice.below(4);
    for (int k = 0; k < steps; ++k) {
        Change c;
        c.cut = dice.chance(0.6) ? TwCutMode::rails
                                 : kTwCutModes[static_cast<std::size_t>(dice.below(6))];
        c.side = kSides[dice.below(4)];
        c.corner = std::string(1, static_cast<char>('A' + dice.below(4)));
        c.angle = std::round(dice.between(0, 180));
        c.reverse = dice.chance(0.2);
        c.road = dice.chance(0.7) ? TwRoadMode::between
                                  : kTwRoadModes[static_cast<std::size_t>(dice.below(3))];
        c.roadSide = kSides[dice.below(4)];
        c.roadWidth = std::round(dice.between(3, 15) * 2) / 2;
        c.count = 2 + dice.below(7);
        if (dice.chance(0.3)) {
            c.shares = TwShareMode::ratio;
            for (int j = 0; j < c.count; ++j) c.values.push_back(std::to_string(1 + dice.below(4)));
        }
        d.changes.push_back(c);
    }
    return d;
}

// The solver on the division step of the drawing's plot, or none when the lengths make no plot.
std::optional<TwSolver> openPlot(const Drawing& d) {
    TwSolver solver;
    for (int i = 0; i < 4; ++i) setTwSideInput(solver, kSides[i], std::to_string(d.sides[i]));
    setTwDiagMethod(solver, "diag");
    setTwDiagChoice(solver, "X");
    setTwDiagonalInput(solver, std::to_string(d.diagonal));
    if (!goToTwStep(solver, 4)) return std::nullopt;
    solver.messages.clear();
    return solver;
}

TwPolygon plotOf(const TwSolver& solver) {
    return {solver.state.coords.at("A"), solver.state.coords.at("B"), solver.state.coords.at("C"),
            solver.state.coords.at("D")};
}

Held hold(TwSolver& solver) {
    Held held;
    held.work = solver.state.toJson();
    held.result = solver.divisionResult;
    held.messages = solver.messages;
    held.plot = plotOf(solver);
    if (solver.state.division && solver.divisionResult) {
        // The shares as the owners typed them, as fractions of what the parts hold together.
        const TwOwnerTargets t = solver.state.division->ownerTargets(1);
        double sum = 0;
        for (const double v : t.targets) sum += v;
        for (const double v : t.targets) held.targets.push_back(sum > 0 ? v / sum : 0);
    }
    return held;
}

struct RunResult {
    std::vector<std::pair<std::size_t, Finding>> findings;
    std::vector<std::string> notes;
};

// The drawing change by change, through the panel's own edit, each judged when it is done.
RunResult run(const Drawing& d) {
    RunResult result;
    std::optional<TwSolver> opened = openPlot(d);
    if (!opened) {
        result.findings.emplace_back(0, Finding{kStored, "the plot did not open"});
        return result;
    }
    TwSolver& solver = *opened;
    for (std::size_t i = 0; i < d.changes.size(); ++i) {
        const Change& c = d.changes[i];
        const Held before = hold(solver);
        solver.messages.clear();
        const bool kept = editTwDivisionSpecOn(solver, [&c](TwDivisionSpec& s) {
            s.cut = c.cut;
            s.side = c.side;
            s.corner = c.corner;
            s.angleDeg = c.angle;
            s.reverse = c.reverse;
            s.road = c.road;
            s.roadSide = c.roadSide;
            s.roadWidth = c.roadWidth;
            s.count = c.count;
            s.normalise();
            s.shareMode = c.shares;
            for (std::size_t j = 0; j < s.owners.size(); ++j) {
                s.owners[j].share = j < c.values.size() ? c.values[j] : "";
            }
        });
        const Held after = hold(solver);
        if (std::getenv("QM_TW_DEBUG") && after.result) {
            std::fprintf(stderr, "-- %s\n  plot", describe(c).c_str());
            for (const TwPt& p : after.plot) std::fprintf(stderr, " (%.3f,%.3f)", p.x, p.y);
            for (const auto& part : after.result->parts) {
                std::fprintf(stderr, "\n  part %d %.3f:", part.index, part.area);
                for (const TwPt& p : part.polygon) std::fprintf(stderr, " (%.12g,%.12g)", p.x, p.y);
            }
            for (const auto& road : after.result->roads) {
                std::fprintf(stderr, "\n  road %.3f:", road.area);
                for (const TwPt& p : road.polygon) std::fprintf(stderr, " (%.3f,%.3f)", p.x, p.y);
            }
            std::fprintf(stderr, "\n");
        }
        std::vector<Finding> found;
        if (kept) {
            found = judgeHeld(after, solver.state.partitions);
            for (Finding& f : judgeKept(before, after)) found.push_back(f);
            result.notes.push_back(after.result && after.result->error
                                       ? "kept, no parts: " + *after.result->error
                                       : "divided");
        } else {
            found = judgeRefusal(before, after);
            result.notes.push_back("refused: " +
                                   (after.messages.empty() ? "" : after.messages.back()));
        }
        for (Finding& f : found) result.findings.emplace_back(i, f);
    }
    return result;
}

bool fails(const RunResult& r, const std::string& check) {
    return std::any_of(r.findings.begin(), r.findings.end(),
                       [&](const auto& f) { return f.second.check == check; });
}

Drawing shrink(Drawing d, const std::string& check) {
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < d.changes.size() && !progress; ++i) {
            if (d.changes.size() == 1) break;
            Drawing c = d;
            c.changes.erase(c.changes.begin() + static_cast<std::ptrdiff_t>(i));
            if (fails(run(c), check)) {
                d = c;
                progress = true;
            }
        }
        for (std::size_t i = 0; i < d.changes.size() && !progress; ++i) {
            Change& s = d.changes[i];
            std::vector<Change> simpler;
            if (s.count > 2) {
                Change t = s;
                t.count -= 1;
                if (!t.values.empty()) t.values.pop_back();
                simpler.push_back(t);
            }
            if (s.shares != TwShareMode::equal) {
                Change t = s;
                t.shares = TwShareMode::equal;
                t.values.clear();
                simpler.push_back(t);
            }
            if (s.reverse) {
                Change t = s;
                t.reverse = false;
                simpler.push_back(t);
            }
            for (const Change& t : simpler) {
                Drawing c = d;
                c.changes[i] = t;
                if (fails(run(c), check)) {
                    d = c;
                    progress = true;
                    break;
                }
            }
        }
    }
    return d;
}

TEST(TwDivisionProperty, EveryCutRoadAndShareKeepsEveryOwnersLand) {
    std::optional<std::uint32_t> only;
    if (const char* text = std::getenv("QM_TW_SEED"); text != nullptr && *text != '\0') {
        only = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    }
    struct Tally {
        int made = 0;
        int failed = 0;
    };
    std::map<std::string, Tally> byKind;
    std::map<std::string, int> byCheck;
    std::map<std::string, int> shrunk;
    std::ostringstream findings;
    int drawings = 0;
    int failed = 0;
    int refusals = 0;
    for (std::uint32_t seed = 400000; seed < 400000 + 500; ++seed) {
        if (only && *only != seed) continue;
        const Drawing d = randomDrawing(seed);
        const RunResult r = run(d);
        ++drawings;
        std::set<std::string> kinds;
        for (const Change& c : d.changes) {
            kinds.insert("cut " + std::string(enumName(c.cut)) + ", road " +
                         std::string(enumName(c.road)));
            kinds.insert("owners " + std::to_string(c.count) + " " +
                         std::string(enumName(c.shares)));
        }
        for (const std::string& note : r.notes) refusals += note.rfind("refused", 0) == 0;
        std::set<std::string> checks;
        for (const auto& [step, f] : r.findings) checks.insert(f.check);
        for (const std::string& kind : kinds) {
            ++byKind[kind].made;
            if (!checks.empty()) ++byKind[kind].failed;
        }
        if (checks.empty()) continue;
        ++failed;
        for (const std::string& check : checks) ++byCheck[check];
        findings << "FINDING " << describe(d) << "\n";
        for (std::size_t i = 0; i < r.notes.size(); ++i) {
            findings << "    after change " << i << ": " << r.notes[i] << "\n";
        }
        for (const auto& [step, f] : r.findings) {
            findings << "    [" << f.check << "] after change " << step << ": " << f.detail << "\n";
        }
        for (const std::string& check : checks) {
            if (shrunk[check]++ >= 2) continue;
            findings << "  shrunk for [" << check << "]: " << describe(shrink(d, check)) << "\n";
        }
    }
    std::ostringstream summary;
    summary << drawings << " drawings, " << failed << " failed, " << refusals
            << " changes refused\n";
    for (const auto& [kind, t] : byKind) {
        summary << "  " << kind << ": " << t.made << " made, " << t.failed << " failed\n";
    }
    for (const auto& [check, n] : byCheck) {
        summary << "  check " << check << ": failed in " << n << " drawings\n";
    }
    std::printf("%s", summary.str().c_str());
    ASSERT_GT(drawings, 0);
    if (!only) {
        // Every cut mode meets every road mode, and refusals are met and judged.
        EXPECT_EQ(byKind.size() >= 18, true) << summary.str();
        EXPECT_GT(refusals, 0);
    }
    EXPECT_EQ(failed, 0) << summary.str() << findings.str();
}

// Long thin fields cut along their rails among up to eight owners with roads between the parts:
// every part and road is sound and every owner's land adds up, or the change is refused.
TEST(TwDivisionProperty, LongThinFieldsWithRoadsBetweenThePartsKeepEveryOwnersLand) {
    std::ostringstream findings;
    int failed = 0;
    int divided = 0;
    for (std::uint32_t seed = 900000; seed < 900000 + 300; ++seed) {
        const Drawing d = randomThinDrawing(seed);
        const RunResult r = run(d);
        for (const std::string& note : r.notes) divided += note == "divided";
        if (r.findings.empty()) continue;
        ++failed;
        findings << "FINDING " << describe(d) << "\n";
        for (const auto& [step, f] : r.findings) {
            findings << "    [" << f.check << "] after change " << step << ": " << f.detail << "\n";
        }
    }
    EXPECT_GT(divided, 300);
    EXPECT_EQ(failed, 0) << findings.str();
}

// Each check fails on a fault planted in a sound division.
TEST(TwDivisionProperty, EveryCheckFailsOnAPlantedFault) {
    Drawing d;
    d.sides[0] = 100;
    d.sides[1] = 60;
    d.sides[2] = 100;
    d.sides[3] = 60;
    d.diagonal = static_cast<int>(std::lround(std::hypot(100, 60)));
    std::optional<TwSolver> opened = openPlot(d);
    ASSERT_TRUE(opened);
    TwSolver& solver = *opened;
    ASSERT_TRUE(editTwDivisionSpecOn(solver, [](TwDivisionSpec& s) {
        s.cut = TwCutMode::parallel;
        s.road = TwRoadMode::side;
        s.roadSide = "N";
        s.roadWidth = 10;
        s.count = 3;
        s.normalise();
    }));
    const Held sound = hold(solver);
    const std::vector<TwPart> stored = solver.state.partitions;
    ASSERT_TRUE(judgeHeld(sound, stored).empty()) << judgeHeld(sound, stored)[0].detail;
    auto has = [](const std::vector<Finding>& found, const char* check) {
        return std::any_of(found.begin(), found.end(),
                           [&](const Finding& f) { return f.check == std::string(check); });
    };
    auto plant = [&](const std::function<void(TwDivisionResult&)>& fault) {
        Held held = sound;
        fault(*held.result);
        return held;
    };
    // balance: a part's corner pulled in; a part written 0.02 sq ft more than it holds.
    EXPECT_TRUE(
        has(judgeHeld(plant([](auto& r) { r.parts[0].polygon[0].x += 2; }), stored), kBalance));
    EXPECT_TRUE(has(judgeHeld(plant([](auto& r) { r.parts[1].area += 0.02; }), stored), kBalance));
    // overlap: a part pushed over its neighbour.
    EXPECT_TRUE(has(judgeHeld(plant([](auto& r) {
                                  const TwPt from = twPolygonCentroid(r.parts[0].polygon);
                                  const TwPt to = twPolygonCentroid(r.parts[1].polygon);
                                  const double d = twPointDistance(from, to);
                                  for (TwPt& p : r.parts[0].polygon) {
                                      p.x += (to.x - from.x) / d * 3;
                                      p.y += (to.y - from.y) / d * 3;
                                  }
                              }),
                              stored),
                    kOverlap));
    // simple: a corner twice, a spike, sides crossing; in a part and in the road.
    EXPECT_TRUE(has(judgeHeld(plant([](auto& r) {
                                  r.parts[2].polygon.insert(r.parts[2].polygon.begin() + 1,
                                                            r.parts[2].polygon[1]);
                              }),
                              stored),
                    kSimple));
    EXPECT_TRUE(has(judgeHeld(plant([](auto& r) {
                                  auto& p = r.roads[0].polygon;
                                  const TwPt a = p[0];
                                  const TwPt b = p[1];
                                  p.insert(p.begin() + 1,
                                           {twPointAlong(a, b, 0.5), twPointAlong(a, b, 0.8),
                                            twPointAlong(a, b, 0.6)});
                              }),
                              stored),
                    kSimple));
    EXPECT_TRUE(has(
        judgeHeld(plant([](auto& r) { std::swap(r.parts[1].polygon[0], r.parts[1].polygon[1]); }),
                  stored),
        kSimple));
    // simple: a part squeezed to a sliver a hundredth of a foot across.
    const auto sliver = judgeHeld(plant([](auto& r) {
                                      auto& p = r.parts[1].polygon;
                                      const TwPt a = p[0];
                                      const TwPt b = p[1];
                                      const double l = twPointDistance(a, b);
                                      const TwPt n{-(b.y - a.y) / l * 0.01, (b.x - a.x) / l * 0.01};
                                      p = {a, b, {b.x + n.x, b.y + n.y}, {a.x + n.x, a.y + n.y}};
                                  }),
                                  stored);
    EXPECT_TRUE(std::any_of(sliver.begin(), sliver.end(), [](const Finding& f) {
        return f.check == kSimple && f.detail.find("sliver") != std::string::npos;
    }));
    // shares: an owner given a share that is not the part's.
    Held unfair = sound;
    unfair.targets = {0.5, 0.25, 0.25};
    EXPECT_TRUE(has(judgeHeld(unfair, stored), kShares));
    // stored: a stored part with another outline, or one part fewer.
    std::vector<TwPart> otherOutline = stored;
    otherOutline[0].geometry->at(0).x += 1e-9;
    EXPECT_TRUE(has(judgeHeld(sound, otherOutline), kStored));
    EXPECT_TRUE(has(judgeHeld(sound, {stored.begin(), stored.end() - 1}), kStored));
    // refusal: without a message; with one but the work or the result changed.
    Held quiet = sound;
    quiet.messages.clear();
    EXPECT_TRUE(has(judgeRefusal(sound, quiet), kRefusal));
    Held told = sound;
    told.messages = {"refused"};
    EXPECT_FALSE(has(judgeRefusal(sound, told), kRefusal));
    Held changedWork = told;
    changedWork.work["divPartsCount"] = 7;
    EXPECT_TRUE(has(judgeRefusal(sound, changedWork), kRefusal));
    Held changedResult = told;
    changedResult.result->parts.pop_back();
    EXPECT_TRUE(has(judgeRefusal(sound, changedResult), kRefusal));
    // refusal: a change that stayed with an error result where parts stood a moment ago.
    Held wiped = sound;
    wiped.result->parts.clear();
    wiped.result->error = "refused";
    EXPECT_TRUE(has(judgeKept(sound, wiped), kRefusal));
    EXPECT_FALSE(has(judgeKept(sound, sound), kRefusal));
}

}  // namespace
