// The area fix and the automatic division judged by GEOS on the workspace as the program
// assembles it: after a fix every plot keeps one simple outline without a repeated corner or a
// zero-width spike, no land falls to no plot or to two, a fix called success holds its target in
// land (roads deducted) to 0.01 sq ft, the card shows the written figures and "remaining" stays 0,
// and a fix that is refused leaves every figure and corner as it was. The drawings are tables:
// boundaries convex and not, divided into 2 to 6 shares (equal and percent, with and without
// equal frontage), fixed on every side and end, with a road drawn before the fix or not.
// QM_FIX_DEBUG=1 prints the plots after every fix that a check finds fault with.

#include <geos_c.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/keys.h"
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
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/road_pen_tool.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;
using Ring = std::vector<PlanePoint>;

constexpr double kLandTolerance = 0.01;  // sq ft
constexpr double kZoom = 6;

// GEOS on the point lists the program stores.
class Geos {
  public:
    Geos() : h_(GEOS_init_r()) {}
    ~Geos() {
        for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
        GEOS_finish_r(h_);
    }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    GEOSGeometry* polygon(const Ring& points) {
        const auto n = static_cast<unsigned>(points.size());
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i) {
            GEOSCoordSeq_setXY_r(h_, s, i, points[i % n].x, points[i % n].y);
        }
        return keep(GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, s), nullptr, 0));
    }
    // An invalid ring is repaired before it is measured (its validity is judged on its own).
    GEOSGeometry* area(const Ring& points) {
        GEOSGeometry* g = polygon(points);
        return GEOSisValid_r(h_, g) == 1 ? g : keep(GEOSMakeValid_r(h_, g));
    }
    bool valid(const Ring& points) { return GEOSisValid_r(h_, polygon(points)) == 1; }
    GEOSGeometry* empty() { return keep(GEOSGeom_createEmptyPolygon_r(h_)); }
    // Overlays on a grid of 1e-9 ft: without one, GEOS mistakes two strips a foot wide and
    // eighty long that share a side for one lying over the other.
    // (An overlay the grid cannot make is made without it.)
    GEOSGeometry* unite(GEOSGeometry* a, GEOSGeometry* b) {
        GEOSGeometry* g = GEOSUnionPrec_r(h_, a, b, kGrid);
        return keep(g != nullptr ? g : GEOSUnion_r(h_, a, b));
    }
    GEOSGeometry* minus(GEOSGeometry* a, GEOSGeometry* b) {
        GEOSGeometry* g = GEOSDifferencePrec_r(h_, a, b, kGrid);
        return keep(g != nullptr ? g : GEOSDifference_r(h_, a, b));
    }
    GEOSGeometry* meet(GEOSGeometry* a, GEOSGeometry* b) {
        GEOSGeometry* g = GEOSIntersectionPrec_r(h_, a, b, kGrid);
        return keep(g != nullptr ? g : GEOSIntersection_r(h_, a, b));
    }
    double size(const GEOSGeometry* g) {
        double a = 0;
        GEOSArea_r(h_, g, &a);
        return a;
    }
    double apart(GEOSGeometry* a, GEOSGeometry* b) {
        GEOSGeometry* g = GEOSSymDifferencePrec_r(h_, a, b, kGrid);
        return size(keep(g != nullptr ? g : GEOSSymDifference_r(h_, a, b)));
    }

  private:
    static constexpr double kGrid = 1e-9;
    GEOSGeometry* keep(GEOSGeometry* g) {
        owned_.push_back(g);
        return g;
    }
    GEOSContextHandle_t h_;
    std::vector<GEOSGeometry*> owned_;
};

// Two corners equal to the 12th digit are one corner.
bool sameCorner(PlanePoint a, PlanePoint b) {
    const double scale = std::max({1.0, std::abs(a.x), std::abs(a.y)});
    return std::abs(a.x - b.x) <= 1e-12 * scale * 10 && std::abs(a.y - b.y) <= 1e-12 * scale * 10;
}

// A corner where the outline runs back along itself: a spike of no width.
bool hasSpike(const Ring& p) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = p[(i + n - 1) % n];
        const PlanePoint b = p[i];
        const PlanePoint c = p[(i + 1) % n];
        const double ux = a.x - b.x, uy = a.y - b.y, vx = c.x - b.x, vy = c.y - b.y;
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        if (!(lu > 0) || !(lv > 0)) continue;
        const double sine = (ux * vy - uy * vx) / (lu * lv);
        const double cosine = (ux * vx + uy * vy) / (lu * lv);
        if (std::abs(sine) < 1e-9 && cosine > 0) return true;
    }
    return false;
}

double storedNet(const freeform::SubPlot& p) {
    if (p.grossAllocatedArea) return *p.grossAllocatedArea - p.roadDeductionSqFt;
    if (p.area) return *p.area;
    return p.allocationSqFt.value_or(std::nan(""));
}

// The land plot `plot` holds: its outline less the road bands.
double landOf(Geos& geos, const freeform::SubPlot& plot, GEOSGeometry* roads) {
    return geos.size(geos.minus(geos.area(plot.points), roads));
}

GEOSGeometry* roadsOf(Geos& geos, const std::vector<freeform::SubPlot>& plots) {
    GEOSGeometry* roads = geos.empty();
    for (const freeform::SubPlot& p : plots) {
        if (p.isRoad && p.location != "outside" && p.points.size() >= 3) {
            roads = geos.unite(roads, geos.area(p.points));
        }
    }
    return roads;
}

// Everything that must hold after any step; each failed check as one line.
std::vector<std::string> judge(FreeformWorkspace& ws, const Ring& boundaryRing) {
    std::vector<std::string> found;
    Geos geos;
    const auto cache = freeform::workspaceGeometryCache(ws);
    const std::vector<freeform::SubPlot>& plots = cache->subPlots;
    GEOSGeometry* boundary = geos.area(boundaryRing);
    GEOSGeometry* roads = roadsOf(geos, plots);
    GEOSGeometry* nets = geos.empty();
    std::vector<GEOSGeometry*> shapes;
    double written = 0;
    for (const freeform::SubPlot& p : plots) {
        if (p.isRoad) continue;
        const std::string name = p.label.empty() ? p.id : p.label;
        if (p.points.size() < 3) {
            found.push_back(name + " has fewer than 3 corners");
            continue;
        }
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            if (sameCorner(p.points[i], p.points[(i + 1) % p.points.size()])) {
                found.push_back(name + " repeats a corner");
                break;
            }
        }
        if (!geos.valid(p.points)) found.push_back(name + " is not one simple polygon");
        // A side of under a hundredth of a foot that the boundary does not have is a stub no one
        // can stake out.
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            const PlanePoint a = p.points[i];
            const PlanePoint b = p.points[(i + 1) % p.points.size()];
            const auto corner = [&](PlanePoint q) {
                return std::any_of(boundaryRing.begin(), boundaryRing.end(), [q](PlanePoint c) {
                    return std::hypot(c.x - q.x, c.y - q.y) <= 1e-9;
                });
            };
            if (std::hypot(a.x - b.x, a.y - b.y) < 0.01 && !(corner(a) && corner(b))) {
                found.push_back(name + " has a stub side");
                break;
            }
        }
        if (hasSpike(p.points)) found.push_back(name + " has a spike");
        GEOSGeometry* net = geos.minus(geos.area(p.points), roads);
        for (GEOSGeometry* other : shapes) {
            const double shared = geos.size(geos.meet(net, other));
            if (shared > kLandTolerance) {
                found.push_back(name + " shares " + std::to_string(shared) + " sq ft");
            }
        }
        shapes.push_back(net);
        nets = geos.unite(nets, net);
        const double stored = storedNet(p);
        written += stored;
        const double land = geos.size(net);
        if (!(std::abs(stored - land) <= kLandTolerance)) {
            found.push_back(name + ": written " + std::to_string(stored) + ", land " +
                            std::to_string(land));
        }
        const double card = freeform::subPlotAreaAfterRoads(p, plots, &cache->geometry);
        if (!(std::abs(card - stored) <= kLandTolerance)) {
            found.push_back(name + ": card " + std::to_string(card) + ", written " +
                            std::to_string(stored));
        }
    }
    // The program's own check finds nothing wrong either.
    const freeform::IntegrityReport report = freeform::checkPartitionIntegrity(
        cache->geometry, plots, AreaUnit::sqft, freeform::solvedAreaSqft(ws));
    for (const freeform::IntegrityIssue& issue : report.issues) {
        if (issue.level == "error") found.push_back("the integrity check: " + issue.message);
    }
    if (shapes.empty()) return found;
    const double gap = geos.apart(geos.unite(nets, geos.meet(roads, boundary)), boundary);
    if (gap > kLandTolerance) {
        found.push_back("plots and roads differ from the boundary by " + std::to_string(gap));
    }
    const freeform::PartitionTotals totals = freeform::partitionTotalsOf(ws);
    if (!(std::abs(totals.remaining) <= kLandTolerance)) {
        found.push_back("remaining " + std::to_string(totals.remaining));
    }
    if (!(std::abs(totals.allocated - written) <= kLandTolerance)) {
        found.push_back("card allocated " + std::to_string(totals.allocated) + ", written " +
                        std::to_string(written));
    }
    return found;
}

struct Road {
    std::vector<std::vector<PlanePoint>> sections;
    double left = 0;
    double right = 0;
};

class AreaFixLand : public ::testing::Test {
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

    // The automatic division into `percents.size()` shares (equal when `percents` holds only
    // zeros) from side `start`, with equal frontage on that side when asked.
    bool divide(const std::vector<double>& percents, int start, bool frontage) {
        freeform::PartitionPhaseState& phase = freeform::partitionPhaseStateOf(ws());
        auto state = freeform::partitionPanelStateFor(ws(), phase);
        state->options = state->options.withShareCount(static_cast<int>(percents.size()));
        if (percents.front() > 0) {
            state->options.allocationMode = AutoAllocationMode::percent;
            for (std::size_t i = 0; i < percents.size(); ++i) {
                std::ostringstream text;
                text << percents[i];
                state->options =
                    state->options.setShareField(static_cast<int>(i), "value", text.str());
            }
        }
        state->options.startKind = "edge";
        state->options.startSide = start;
        if (frontage) state->options.frontageSides = {start};
        if (!freeform::runAutoDivision(ws(), phase)) {
            freeform::cancelAutoPartition(ws(), phase);
            return false;
        }
        freeform::keepPattern(ws(), phase);
        return true;
    }

    bool drawRoad(const Road& road) {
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

    // Locks plot `index` at `factor` times the land it holds and runs the fix on `side`, by
    // moving it or by changing its length at `end`. The status, or none when the fix did not
    // open.
    std::optional<AreaFixStatus> fix(int index, double factor, bool byLength, int side,
                                     EdgeEndpointMode end) {
        freeform::ProjectDocument document = ws().document();
        const auto cache = freeform::workspaceGeometryCache(ws());
        const freeform::SubPlot& plot = cache->subPlots.at(static_cast<std::size_t>(index));
        const double land =
            freeform::subPlotAreaAfterRoads(plot, cache->subPlots, &cache->geometry);
        auto& record = std::get<freeform::SubPlotRecord>(
            document.subPlots.at(static_cast<std::size_t>(index)));
        record.areaLocked = true;
        record.targetArea = land * factor;
        target = land * factor;
        ws().loadDocument(std::move(document), FreeformWorkflow::partition);
        ws().setView(kZoom, 0, 0);
        std::optional<freeform::AreaFixPick>& pick = freeform::areaFixPickOf(ws());
        if (!freeform::startAreaFix(ws(), pick, index) || !pick) return std::nullopt;
        if (byLength) freeform::setAreaFixMode(ws(), pick, AreaFixMode::length);
        freeform::setAreaFixEnd(ws(), pick, end);
        std::vector<bool> sides(pick->sides.size(), false);
        sides[static_cast<std::size_t>(side) % sides.size()] = true;
        pick->sides = sides;
        before = freeform::projectDocumentToJson(ws().document()).dump();
        beforeCorners = freeform::workspaceGeometryCache(ws())
                            ->subPlots.at(static_cast<std::size_t>(index))
                            .points;
        const auto status = freeform::applyAreaFix(ws(), pick);
        freeform::areaFixPickOf(ws()).reset();
        ws().setToolMode(std::string(freeform::kPartitionTool));
        return status;
    }

    // What a finished fix must show besides the land checks: success holds the target in land;
    // a refusal or "nothing to do" leaves the document as it was.
    std::vector<std::string> judgeFix(std::optional<AreaFixStatus> status, int index) {
        std::vector<std::string> found;
        if (!status) return found;
        const auto cache = freeform::workspaceGeometryCache(ws());
        const freeform::SubPlot& plot = cache->subPlots.at(static_cast<std::size_t>(index));
        if (*status == AreaFixStatus::success) {
            Geos geos;
            const double land = landOf(geos, plot, roadsOf(geos, cache->subPlots));
            if (!(std::abs(land - target) <= kLandTolerance)) {
                found.push_back("success with land " + std::to_string(land) + " against " +
                                std::to_string(target));
            }
        }
        // A change that falls short of the target is a change a surveyor can see.
        if (*status == AreaFixStatus::approximate) {
            double moved = plot.points.size() == beforeCorners.size() ? 0 : 1;
            for (std::size_t i = 0; i < beforeCorners.size() && i < plot.points.size(); ++i) {
                moved = std::max(moved, std::hypot(plot.points[i].x - beforeCorners[i].x,
                                                   plot.points[i].y - beforeCorners[i].y));
            }
            if (!(moved > 1e-4)) {
                found.push_back("a change of " + std::to_string(moved) + " ft told as a change");
            }
        }
        if (*status == AreaFixStatus::failed || *status == AreaFixStatus::alreadyAtTarget) {
            if (freeform::projectDocumentToJson(ws().document()).dump() != before) {
                found.push_back("a refusal changed the document");
            }
        }
        return found;
    }

    std::unique_ptr<FreeformWorkspace> workspace_;
    double target = 0;
    std::string before;
    Ring beforeCorners;
};

const char* statusName(std::optional<AreaFixStatus> s) {
    if (!s) return "not opened";
    switch (*s) {
        case AreaFixStatus::success:
            return "success";
        case AreaFixStatus::approximate:
            return "approximate";
        case AreaFixStatus::failed:
            return "refused";
        case AreaFixStatus::alreadyAtTarget:
            return "at target";
        case AreaFixStatus::ignored:
            break;
    }
    return "ignored";
}

struct Drawing {
    const char* name;
    Ring boundary;
    std::vector<double> percents;  // zeros: equal shares
    int startSide;
    bool frontage;
    std::optional<Road> road;
};

std::vector<Drawing> drawings() {
    const Ring thinTriangle{{107.4, 63.7}, {53.3, 341.5}, {47.5, 340.4}};
    const Ring hexagon{{162, 75}, {56, 113}, {36, 107}, {24, 104}, {12, 50}, {5, 21}};
    const Ring pentagon{{159, 121}, {157, 124}, {110, 150}, {113, 55}, {163, 90}};
    const Ring zigzag{{106.621, 80.578}, {-3.725, 185.921}, {-7.734, 181.721},
                      {98.413, 80.388},  {34.863, 13.82},   {39.063, 9.811}};
    const Ring ell{{0, 0}, {90, 0}, {90, 30}, {35, 30}, {35, 80}, {0, 80}};
    const Ring strip{{0, 0}, {120, 0}, {120, 6}, {0, 6}};
    const Ring octagon{{40, 0},   {80, 0},   {110, 30}, {110, 70},
                       {80, 100}, {40, 100}, {10, 70},  {10, 30}};
    const Ring thinStrip{{132.3967899, 69.63582833},
                         {90.26425467, 0.3267243891},
                         {92.73968404, -4.647637058},
                         {137.5779959, 69.51162842}};
    const Ring collinear{
        {42.33920271, -31.49614854}, {40.32423488, -26.27595718},  {37.18845977, -18.1520825},
        {34.34693735, -10.79053034}, {17.96360057, -0.4190817365}, {-16.73090197, 0.3749217329},
        {-30.29222105, -10.917468},  {-23.70845285, -37.68263602}, {-20.67067257, -39.19529499},
        {-16.81515929, -41.1151431}, {1.448071158, -50.2092963},   {30.38430495, -46.80171145}};
    const Ring leg{{43.31634996, 108.154217},   {-31.03985468, 121.3055658},
                   {-35.13955418, 98.12633915}, {4.954946576, 91.03484265},
                   {0.5672868211, 66.22752203}, {34.8289907, 60.16766971}};
    const Ring round{
        {-20.29361655, 61.28686077}, {16.11368291, 51.89528789},  {35.52446314, 58.91538836},
        {62.07082995, 83.13732419},  {76.21312867, 116.0912314},  {74.16096503, 148.969731},
        {62.42812907, 166.8148663},  {24.67190319, 176.3046544},  {6.70624999, 169.7030834},
        {-20.80646191, 144.4645919}, {-33.50044564, 116.4530748}, {-33.86926594, 84.39181853}};
    const Ring narrowStrip{{119.1295905, 107.6703689},
                           {158.9117462, -74.14786618},
                           {160.1526736, -75.05933202},
                           {120.8694666, 108.9793602}};
    // Twenty corners round an ellipse, and the same with every other corner pulled in.
    Ring twenty;
    Ring star;
    for (int i = 0; i < 20; ++i) {
        const double a = 2 * std::acos(-1.0) * i / 20;
        twenty.push_back({80 + 70 * std::cos(a), 60 + 45 * std::sin(a)});
        const double r = i % 2 == 0 ? 1 : 0.72;
        star.push_back({80 + 70 * r * std::cos(a), 60 + 45 * r * std::sin(a)});
    }
    return {
        {"20 corners in 6 percent with equal frontage",
         twenty,
         {30, 10, 20, 15, 15, 10},
         3,
         true,
         std::nullopt},
        {"20 corners in 4 with a road",
         twenty,
         {0, 0, 0, 0},
         0,
         false,
         Road{{{{20, 61}, {140, 59}}}, 6, 6}},
        {"20 concave corners in 5", star, {0, 0, 0, 0, 0}, 7, false, std::nullopt},
        {"ell in 3 with a road along a side",
         ell,
         {0, 0, 0},
         0,
         false,
         Road{{{{0, 0}, {90, 0}}}, 0, 6}},
        {"thin strip in 4", thinStrip, {0, 0, 0, 0}, 0, false, std::nullopt},
        {"strip 1.5 ft deep in 3", narrowStrip, {0, 0, 0}, 2, false, std::nullopt},
        {"collinear corners in 6", collinear, {0, 0, 0, 0, 0, 0}, 10, false, std::nullopt},
        {"L leg in 4", leg, {0, 0, 0, 0}, 4, false, std::nullopt},
        {"dodecagon in 5 percent", round, {10.8, 25.1, 32.4, 5.6, 26.1}, 4, false, std::nullopt},
        {"thin triangle 84/16 with a road",
         thinTriangle,
         {84, 16},
         1,
         true,
         Road{{{{70.737, 251.95}, {83.147, 160.718}}}, 6.463, 6.317}},
        {"thin triangle 84/16", thinTriangle, {84, 16}, 1, true, std::nullopt},
        {"hexagon in 5", hexagon, {0, 0, 0, 0, 0}, 4, false, std::nullopt},
        {"hexagon in 3 with a road",
         hexagon,
         {0, 0, 0},
         4,
         false,
         Road{{{{150, 79.3}, {8.5, 35.5}}}, 4, 4}},
        {"pentagon in 6 with equal frontage", pentagon, {0, 0, 0, 0, 0, 0}, 0, true, std::nullopt},
        {"pentagon in 4 percent", pentagon, {40, 30, 20, 10}, 2, false, std::nullopt},
        {"zigzag in 5 of 20 %", zigzag, {20, 20, 20, 20, 20}, 5, false, std::nullopt},
        {"ell in 3 with a road", ell, {0, 0, 0}, 0, false, Road{{{{17, 80}, {17, 0}}}, 5, 5}},
        {"strip in 4 with equal frontage", strip, {0, 0, 0, 0}, 0, true, std::nullopt},
        {"octagon in 2 with a road",
         octagon,
         {0, 0},
         1,
         false,
         Road{{{{10, 50}, {110, 50}}}, 3, 5}},
    };
}

// Every drawing divided, judged, then every plot fixed on each of its sides and ends (one fix
// per fresh division), each step judged.
TEST_F(AreaFixLand, EveryFixOfEveryDrawingKeepsTheLand) {
    std::vector<std::string> failures;
    int fixes = 0;
    int successes = 0;
    for (const Drawing& d : drawings()) {
        open(d.boundary);
        ASSERT_TRUE(divide(d.percents, d.startSide, d.frontage)) << d.name;
        if (d.road) {
            ASSERT_TRUE(drawRoad(*d.road)) << d.name;
        }
        for (const std::string& f : judge(ws(), d.boundary)) {
            failures.push_back(std::string(d.name) + " before any fix: " + f);
        }
        if (std::getenv("QM_FIX_DEBUG")) {
            int trimmed = 0;
            for (const auto& p : subPlots()) {
                trimmed += p.preRoadPoints && *p.preRoadPoints != p.points ? 1 : 0;
            }
            std::fprintf(stderr, "%s divided, %d plots trimmed by roads\n", d.name, trimmed);
            for (const auto& p : subPlots()) {
                std::fprintf(stderr, "  %s:", p.label.c_str());
                for (const auto q : p.points) std::fprintf(stderr, " (%.12g,%.12g)", q.x, q.y);
                std::fprintf(stderr, "\n");
            }
        }
        const freeform::ProjectDocument divided = ws().document();
        const auto plots = subPlots();
        for (std::size_t index = 0; index < plots.size(); ++index) {
            if (plots[index].isRoad) continue;
            const int sides = static_cast<int>(plots[index].points.size());
            for (int side = 0; side < sides; ++side) {
                for (const EdgeEndpointMode end :
                     {EdgeEndpointMode::start, EdgeEndpointMode::end, EdgeEndpointMode::both}) {
                    for (const bool byLength : {true, false}) {
                        if (!byLength && end != EdgeEndpointMode::end) continue;
                        for (const double factor : {0.97, 1.04}) {
                            ws().loadDocument(freeform::ProjectDocument(divided),
                                              FreeformWorkflow::partition);
                            const auto status =
                                fix(static_cast<int>(index), factor, byLength, side, end);
                            ++fixes;
                            if (status == AreaFixStatus::success) ++successes;
                            std::ostringstream story;
                            story << d.name << ", plot " << index << " side " << side << " "
                                  << (byLength ? "length" : "move") << " end "
                                  << static_cast<int>(end) << " x" << factor << " ("
                                  << statusName(status) << "): ";
                            if (std::getenv("QM_FIX_DEBUG")) {
                                std::fprintf(stderr, "status %s| %s %s\n", story.str().c_str(),
                                             statusName(status),
                                             judge(ws(), d.boundary).empty() ? "sound" : "faulty");
                            }
                            const auto found = judge(ws(), d.boundary);
                            if (std::getenv("QM_FIX_DEBUG") && !found.empty()) {
                                std::fprintf(stderr, "%s\n", story.str().c_str());
                                for (const auto& p : subPlots()) {
                                    std::fprintf(stderr, "  %s:", p.label.c_str());
                                    for (const auto q : p.points) {
                                        std::fprintf(stderr, " (%.17g,%.17g)", q.x, q.y);
                                    }
                                    std::fprintf(stderr, "\n");
                                }
                            }
                            for (const std::string& f : found) {
                                failures.push_back(story.str() + f);
                            }
                            for (const std::string& f : judgeFix(status, static_cast<int>(index))) {
                                failures.push_back(story.str() + f);
                            }
                        }
                    }
                }
            }
        }
    }
    // The table must exercise fixes that work, not only refusals.
    EXPECT_GT(successes, fixes / 4) << successes << " of " << fixes;
    std::ostringstream all;
    for (const std::string& f : failures) all << f << "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " findings in " << fixes << " fixes\n"
                                  << all.str();
}

// Fixes that must reach their target, each judged in full: a length change at the far end of a
// side with a T-junction on it (the corner of the two plots beyond stays on the new side and the
// side beyond bends with it), at both ends of a side of one of six plots with equal frontage, and
// at both ends of a side of a plot that a road crosses (its land less the road is the target).
TEST_F(AreaFixLand, FixesAlongAJunctionAtBothEndsAndOverARoadReachTheirTargets) {
    struct Case {
        int drawing;
        int plot;
        int side;
        EdgeEndpointMode end;
        double factor;
    };
    const std::vector<Drawing> all = drawings();
    const auto named = [&all](std::string_view name) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].name == name) return static_cast<int>(i);
        }
        return -1;
    };
    const int hexagon = named("hexagon in 5");
    const int pentagon = named("pentagon in 6 with equal frontage");
    const int triangle = named("thin triangle 84/16 with a road");
    ASSERT_GE(std::min({hexagon, pentagon, triangle}), 0);
    const Case cases[] = {
        {hexagon, 0, 0, EdgeEndpointMode::end, 1.04},
        {hexagon, 0, 0, EdgeEndpointMode::end, 0.97},
        {pentagon, 3, 1, EdgeEndpointMode::both, 1.04},
        {pentagon, 3, 1, EdgeEndpointMode::both, 0.97},
        {triangle, 1, 3, EdgeEndpointMode::both, 1.04},
        {triangle, 1, 3, EdgeEndpointMode::both, 0.97},
    };
    for (const Case& c : cases) {
        const Drawing& d = all[static_cast<std::size_t>(c.drawing)];
        open(d.boundary);
        ASSERT_TRUE(divide(d.percents, d.startSide, d.frontage)) << d.name;
        if (d.road) {
            ASSERT_TRUE(drawRoad(*d.road)) << d.name;
        }
        const auto status = fix(c.plot, c.factor, true, c.side, c.end);
        const std::string name = std::string(d.name) + " x" + std::to_string(c.factor);
        EXPECT_EQ(status, AreaFixStatus::success) << name << ": " << statusName(status);
        EXPECT_EQ(ws().toasts().back().kind, ToastKind::success) << name;
        for (const std::string& f : judge(ws(), d.boundary)) ADD_FAILURE() << name << ": " << f;
        for (const std::string& f : judgeFix(status, c.plot)) ADD_FAILURE() << name << ": " << f;
    }
}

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

// What a surveyor draws on a mouza sheet, turned and placed anywhere: an ell whose one arm is a
// strip a foot or a few wide and up to 160 ft long (a path or a ditch bank beside a field), or a
// long thin field, skewed a little; its corners to a thousandth of a foot, clockwise or not, and
// a road across it now and then.
struct RandomDrawing {
    std::string name;
    Ring boundary;
    std::vector<double> percents;
    int startSide = 0;
    bool frontage = false;
    std::optional<Road> road;
};

RandomDrawing randomDrawing(std::uint32_t seed) {
    Dice dice(seed);
    RandomDrawing d;
    std::ostringstream name;
    name << "seed " << seed << ": ";
    Ring ring;
    std::vector<PlanePoint> roadPath;
    const bool ell = dice.chance(0.6);
    if (ell) {
        const double arm = dice.chance(0.3) ? 2.2 : dice.between(1.2, 6);
        const double armLength = dice.between(80, 160);
        const double legWidth = dice.between(12, 50);
        const double legLength = dice.between(20, 90);
        ring = {{0, 0},          {armLength, 0},        {armLength, arm},
                {legWidth, arm}, {legWidth, legLength}, {0, legLength}};
        const double x = dice.between(legWidth + 5, armLength - 5);
        roadPath = {{x, -1}, {x, arm + 1}};
        name << "ell with an arm " << arm << " by " << armLength << " ft, leg " << legWidth
             << " by " << legLength;
    } else {
        const double length = dice.between(150, 300);
        const double depth = dice.between(20, 50);
        const double skew = dice.between(-6, 6);
        ring = {{0, 0}, {length, 0}, {length + skew, depth}, {skew, depth}};
        const double x = dice.between(0.2, 0.8) * length;
        roadPath = {{x, -1}, {x + skew, depth + 1}};
        name << "field " << length << " by " << depth << " skewed " << skew;
    }
    const double turn = dice.between(0, 2 * std::acos(-1.0));
    const PlanePoint at{dice.between(-500, 500), dice.between(-500, 500)};
    const auto place = [&](PlanePoint p) {
        const double x = p.x * std::cos(turn) - p.y * std::sin(turn) + at.x;
        const double y = p.x * std::sin(turn) + p.y * std::cos(turn) + at.y;
        return PlanePoint{std::round(x * 1000) / 1000, std::round(y * 1000) / 1000};
    };
    for (const PlanePoint p : ring) d.boundary.push_back(place(p));
    if (dice.chance(0.5)) std::reverse(d.boundary.begin(), d.boundary.end());
    const int owners = 2 + dice.below(7);
    d.percents.assign(static_cast<std::size_t>(owners), 0);
    if (dice.chance(0.4)) {
        double left = 100;
        for (int i = 0; i + 1 < owners; ++i) {
            const double give = std::round(left / (owners - i) * dice.between(0.6, 1.4));
            d.percents[static_cast<std::size_t>(i)] = give;
            left -= give;
        }
        d.percents.back() = left;
    }
    d.startSide = dice.below(static_cast<int>(d.boundary.size()));
    d.frontage = dice.chance(0.25);
    if (dice.chance(0.3)) {
        const double width = dice.between(3, 11);
        d.road = Road{{{place(roadPath[0]), place(roadPath[1])}}, width / 2, width / 2};
    }
    name << ", " << owners << " shares from side " << d.startSide
         << (d.frontage ? " with equal frontage" : "")
         << (d.road ? ", a road " + std::to_string(d.road->left * 2) + " ft wide" : "");
    d.name = name.str();
    return d;
}

// Thin ells and long thin fields drawn at random, divided into 2 to 8 shares, with a road or
// not, then fixed one fix after another on random sides, lengthened or moved at one end or both.
// Every division and every fix is judged in full; a fix or division either leaves sound plots or
// is refused and changes nothing.
TEST_F(AreaFixLand, RandomThinDrawingsStaySoundThroughDivisionAndFixes) {
    const char* only = std::getenv("QM_FIX_SEED");
    // QM_FIX_SEEDS=<n> draws n drawings instead of the few CI has time for.
    const char* many = std::getenv("QM_FIX_SEEDS");
    std::vector<std::uint32_t> seeds;
    const std::uint32_t count = many != nullptr ? std::strtoul(many, nullptr, 10) : 120;
    for (std::uint32_t seed = 7000; seed < 7000 + count; ++seed) seeds.push_back(seed);
    // Drawings that once found faults: a corner of three plots slid onto the inner side of the
    // ell's arm, pinching the plot beyond; a move of a ten-thousandth of a foot told as a change.
    for (const std::uint32_t seed : {7647u, 8114u}) seeds.push_back(seed);
    std::vector<std::string> failures;
    int divided = 0;
    int fixes = 0;
    int changed = 0;
    for (const std::uint32_t seed : seeds) {
        if (only != nullptr && std::strtoul(only, nullptr, 10) != seed) continue;
        const RandomDrawing d = randomDrawing(seed);
        open(d.boundary);
        if (!divide(d.percents, d.startSide, d.frontage)) continue;
        ++divided;
        std::ostringstream ring;
        for (const PlanePoint p : d.boundary) ring << " (" << p.x << ", " << p.y << ")";
        const std::string drawing = d.name + ";" + ring.str();
        if (d.road && !drawRoad(*d.road)) continue;
        for (const std::string& f : judge(ws(), d.boundary)) {
            failures.push_back(drawing + ", divided: " + f);
        }
        Dice dice(seed * 31 + 5);
        for (int step = 0; step < 4; ++step) {
            const auto plots = subPlots();
            std::vector<int> owned;
            for (std::size_t i = 0; i < plots.size(); ++i) {
                if (!plots[i].isRoad && plots[i].points.size() >= 3) {
                    owned.push_back(static_cast<int>(i));
                }
            }
            if (owned.empty()) break;
            const int index =
                owned[static_cast<std::size_t>(dice.below(static_cast<int>(owned.size())))];
            const int side =
                dice.below(static_cast<int>(plots[static_cast<std::size_t>(index)].points.size()));
            const EdgeEndpointMode end =
                std::array{EdgeEndpointMode::start, EdgeEndpointMode::end, EdgeEndpointMode::both,
                           EdgeEndpointMode::both}[dice.below(4)];
            const bool byLength = dice.chance(0.75);
            const double factor =
                dice.chance(0.5) ? dice.between(0.85, 0.98) : dice.between(1.02, 1.15);
            const auto status = fix(index, factor, byLength, side, end);
            ++fixes;
            if (status == AreaFixStatus::success || status == AreaFixStatus::approximate) {
                ++changed;
            }
            std::ostringstream story;
            story << drawing << ", fix " << step << ": plot " << index << " side " << side << " "
                  << (byLength ? "length" : "move") << " end " << static_cast<int>(end) << " x"
                  << factor << " (" << statusName(status) << "): ";
            const auto found = judge(ws(), d.boundary);
            if (std::getenv("QM_FIX_DEBUG")) {
                std::fprintf(stderr, "%s%s\n", story.str().c_str(),
                             found.empty() ? "sound" : "faulty");
                for (const auto& p : subPlots()) {
                    std::fprintf(stderr, "  %s:", p.label.c_str());
                    for (const auto q : p.points) std::fprintf(stderr, " (%.17g,%.17g)", q.x, q.y);
                    std::fprintf(stderr, "\n");
                }
            }
            for (const std::string& f : found) failures.push_back(story.str() + f);
            for (const std::string& f : judgeFix(status, index)) {
                failures.push_back(story.str() + f);
            }
        }
    }
    // The drawings are divided and the fixes change plots, not only refuse.
    if (only == nullptr) {
        EXPECT_GT(divided, 80);
        EXPECT_GT(changed, fixes / 3) << changed << " of " << fixes;
    }
    std::ostringstream all;
    for (const std::string& f : failures) all << f << "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " findings in " << fixes << " fixes of "
                                  << divided << " drawings\n"
                                  << all.str();
}

// Each check of `judge` fails on a fault planted in a sound division: a corner twice, sides
// crossing, a plot over its neighbour, a written area that is not the land, land left to no one.
TEST_F(AreaFixLand, EveryCheckFailsOnAPlantedFault) {
    const Ring field{{0, 0}, {120, 0}, {120, 40}, {0, 40}};
    open(field);
    ASSERT_TRUE(divide({0, 0, 0}, 0, false));
    ASSERT_TRUE(judge(ws(), field).empty()) << judge(ws(), field).front();
    const freeform::ProjectDocument sound = ws().document();
    struct Plant {
        const char* what;
        std::function<void(std::vector<freeform::BoundaryPoint>&, freeform::SubPlotRecord&)> fault;
        const char* found;
    };
    const Plant plants[] = {
        {"a corner twice",
         [](auto& points, auto&) { points.insert(points.begin() + 1, points[1]); },
         "repeats a corner"},
        {"sides crossing", [](auto& points, auto&) { std::swap(points[0].x, points[1].x); },
         "is not one simple polygon"},
        {"a pinch the program's check sees",
         [](auto& points, auto&) { std::swap(points[0].x, points[1].x); }, "the integrity check"},
        {"over its neighbour",
         [](auto& points, auto&) {
             for (auto& p : points) p.y += 3;
         },
         "shares"},
        {"a written area that is not the land", [](auto&, auto& record) { record.area = 1; },
         "written"},
        {"land left to no one",
         [](auto& points, auto&) {
             double middle = 0;
             for (const auto& p : points) middle += p.y / static_cast<double>(points.size());
             for (auto& p : points) p.y = middle + (p.y - middle) * 0.8;
         },
         "differ from the boundary"},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.what);
        freeform::ProjectDocument planted = sound;
        auto& record = std::get<freeform::SubPlotRecord>(planted.subPlots.at(1));
        plant.fault(record.points, record);
        ws().loadDocument(std::move(planted), FreeformWorkflow::partition);
        const auto found = judge(ws(), field);
        std::ostringstream all;
        for (const std::string& f : found) all << f << "\n";
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& f) {
            return f.find(plant.found) != std::string::npos;
        })) << all.str();
    }
}

// A neighbour carried along by a fix whose corner lands on its next one drops that corner and
// keeps one id per corner, also when its ids had fallen short of its corners (a corner added
// without one): the ids are never read or written past their end.
TEST(CarriedNeighbour, DropsALandedCornerWithOneIdPerCorner) {
    freeform::BoundaryGeometry boundary;
    boundary.drawnPoints = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    boundary.exactPoints = boundary.drawnPoints;
    freeform::SubPlot edited;
    edited.id = "PLOT-A";
    edited.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    edited.pointIds = {"A0", "A1", "A2", "A3"};
    // The neighbour has a corner on its top side where the edited plot's corner comes to lie.
    freeform::SubPlot neighbour;
    neighbour.id = "PLOT-B";
    neighbour.points = {{10, 0}, {20, 0}, {20, 10}, {12, 10}, {10, 10}};
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> ids;
        std::vector<std::optional<std::string>> kept;
    };
    const std::vector<Case> cases{
        {"every corner with its id", {"B0", "B1", "B2", "B3", "B4"}, {"B0", "B1", "B2", "B4"}},
        {"the last corner without one", {"B0", "B1", "B2", "B3"}, {"B0", "B1", "B2", "B3"}},
        {"two corners without one", {"B0", "B1", "B2"}, {"B0", "B1", "B2", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        neighbour.pointIds = c.ids;
        const std::vector<PlanePoint> moved{{0, 0}, {10, 0}, {12, 10}, {0, 10}};
        const auto carried = freeform::carryNeighbours({edited, neighbour}, 0, moved, boundary);
        ASSERT_TRUE(carried.has_value());
        const freeform::SubPlot& after = (*carried)[1];
        const std::vector<PlanePoint> expected{{10, 0}, {20, 0}, {20, 10}, {12, 10}};
        ASSERT_EQ(after.points.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_NEAR(after.points[k].x, expected[k].x, 1e-9);
            EXPECT_NEAR(after.points[k].y, expected[k].y, 1e-9);
        }
        EXPECT_EQ(after.pointIds, c.kept);
    }
}

}  // namespace
}  // namespace quillmark::testing
