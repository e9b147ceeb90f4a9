// Roads drawn over land that is already divided, through the program's own commands: the
// automatic division keeps its best pattern, then the road pen draws T networks (the branch from
// the main line or from near it), crossing networks, roads along a whole or part of a side, two
// separate roads apart or crossing, wide roads over thin strips, even and lopsided, 8 to 30 ft.
// GEOS judges every state: each plot's written net is its drawn plot less the road land on it and
// its shape before roads less the same; the nets and the road land make the boundary; no land lies
// in no plot or in two; the status card's remaining is 0 and the integrity check finds nothing; a
// locked plot aims at the land it keeps; and every road band is one valid simple polygon with no
// repeated corner and no zero-width spike.
//
// Road land is counted per network: the sections of one network are taken as their union (a
// junction once), while separate roads that cross are each deducted in full.

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "freeform/assembly/freeform_assembly.h"
#include "freeform/document/plot_records.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/area_fix.h"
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

constexpr double kTolerance = 0.01;  // sq ft
constexpr double kZoom = 6;

Ring plain(const std::vector<freeform::BoundaryPoint>& points) {
    Ring out;
    for (const auto& p : points) out.push_back({p.x, p.y});
    return out;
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

    GEOSGeometry* polygon(const Ring& points) {
        if (points.size() < 3) return keep(GEOSGeom_createEmptyPolygon_r(h_));
        const auto n = static_cast<unsigned>(points.size());
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i) {
            GEOSCoordSeq_setXY_r(h_, s, i, points[i % n].x, points[i % n].y);
        }
        return keep(GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, s), nullptr, 0));
    }
    // Invalid rings are repaired before they are measured; their validity is a check of its own.
    GEOSGeometry* land(const Ring& points) {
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
    bool valid(const Ring& points) {
        return points.size() >= 3 && GEOSisValid_r(h_, polygon(points)) == 1;
    }
    double apart(GEOSGeometry* a, GEOSGeometry* b) {
        return size(keep(GEOSSymDifference_r(h_, a, b)));
    }
    // The pieces of `g` that the segment a-b runs through.
    GEOSGeometry* piecesOnLine(GEOSGeometry* g, PlanePoint a, PlanePoint b) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, 2, 2);
        GEOSCoordSeq_setXY_r(h_, s, 0, a.x, a.y);
        GEOSCoordSeq_setXY_r(h_, s, 1, b.x, b.y);
        GEOSGeometry* line = keep(GEOSGeom_createLineString_r(h_, s));
        GEOSGeometry* out = empty();
        for (int i = 0; i < GEOSGetNumGeometries_r(h_, g); ++i) {
            GEOSGeometry* piece = keep(GEOSGeom_clone_r(h_, GEOSGetGeometryN_r(h_, g, i)));
            if (GEOSIntersects_r(h_, piece, line) == 1) out = unite(out, piece);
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

// Two corners equal to the 12th digit are one corner.
bool sameCorner(PlanePoint a, PlanePoint b) {
    const double scale =
        std::max({1.0, std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y)});
    return std::abs(a.x - b.x) <= 1e-12 * scale && std::abs(a.y - b.y) <= 1e-12 * scale;
}

// A corner that repeats another corner of the ring, or where the ring runs back along the line
// it came on (a spike of no width); none when the ring has neither.
std::optional<std::string> ringFault(const Ring& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (sameCorner(ring[i], ring[j])) {
                std::ostringstream out;
                out << "corner " << i << " repeated at " << j << " (" << ring[i].x << ", "
                    << ring[i].y << ")";
                return out.str();
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint prev = ring[(i + n - 1) % n];
        const PlanePoint v = ring[i];
        const PlanePoint next = ring[(i + 1) % n];
        const PlanePoint in = v - prev;
        const PlanePoint out = next - v;
        const double inLength = std::hypot(in.x, in.y);
        const double outLength = std::hypot(out.x, out.y);
        const double cross = in.x * out.y - in.y * out.x;
        const double dot = in.x * out.x + in.y * out.y;
        // The ring turns back on itself: the sine of the turn is nothing.
        if (dot < 0 && std::abs(cross) <= 1e-9 * inLength * outLength) {
            std::ostringstream text;
            text << "spike at corner " << i << " (" << v.x << ", " << v.y << ")";
            return text.str();
        }
    }
    return std::nullopt;
}

// One pen road: its sections (one, or a main line and its branches) and its two widths.
struct PenRoad {
    std::vector<Ring> sections;
    double left;
    double right;
};

struct Case {
    const char* name;
    Ring boundary;
    int shares;
    int startSide;
    std::vector<PenRoad> roads;
    bool lockFirst = false;
    std::vector<double> percents = {};  // empty: equal shares
};

class RoadsOverDivision : public ::testing::Test {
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

    // The automatic division into `count` equal shares from side `start`; its best pattern kept.
    bool divide(int count, int start, const std::vector<double>& percents = {}) {
        freeform::PartitionPhaseState& phase = freeform::partitionPhaseStateOf(ws());
        auto state = freeform::partitionPanelStateFor(ws(), phase);
        state->options = state->options.withShareCount(count);
        if (!percents.empty()) {
            state->options =
                state->options.copyWith({.allocationMode = AutoAllocationMode::percent});
            for (std::size_t k = 0; k < percents.size(); ++k) {
                std::ostringstream value;
                value << percents[k];
                state->options =
                    state->options.setShareField(static_cast<int>(k), "value", value.str());
            }
        }
        state->options.startKind = "edge";
        state->options.startSide = start;
        if (!freeform::runAutoDivision(ws(), phase)) {
            freeform::cancelAutoPartition(ws(), phase);
            return false;
        }
        freeform::keepPattern(ws(), phase);
        return true;
    }

    // The cut tool's confirm on a line through `through` at `angle` degrees, well beyond the plot;
    // `target` -1 cuts the main plot.
    bool cut(int target, PlanePoint through, double angle) {
        const double a = angle * std::acos(-1.0) / 180;
        freeform::CutState state;
        state.target = target;
        state.p1 = {through.x - 600 * std::cos(a), through.y - 600 * std::sin(a)};
        state.p2 = {through.x + 600 * std::cos(a), through.y + 600 * std::sin(a)};
        freeform::cutStateOf(ws()) = state;
        const bool done = freeform::confirmCut(ws());
        freeform::cutStateOf(ws()).reset();
        return done;
    }

    // Locks plot `index` at its present area, as a surveyor does before the roads go in.
    void lock(int index) {
        auto& record = std::get<freeform::SubPlotRecord>(
            ws().document().subPlots.at(static_cast<std::size_t>(index)));
        const auto cache = freeform::workspaceGeometryCache(ws());
        record.areaLocked = true;
        record.targetArea =
            freeform::areaOfPlot(cache->geometry, cache->subPlots[static_cast<std::size_t>(index)]);
        ws().markChanged();
    }

    // The pen session finished with the road's sections and widths, then created.
    bool drawRoad(const PenRoad& road) {
        ws().setToolMode(std::string(freeform::kRoadPenTool));
        freeform::RoadToolState& state = freeform::roadToolStateOf(ws());
        state.penSession = freeform::RoadPenSession{};
        freeform::RoadPenSession& session = *state.penSession;
        session.pathStage = "drawing";
        freeform::notifyRoadToolsWithCanvas(ws());
        auto path = [](const Ring& points) {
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

    // Every check of a divided plot with roads; the faults found, one a line.
    std::vector<std::string> faults(const Ring& boundary) {
        std::vector<std::string> found;
        Judge judge;
        std::map<std::string, GEOSGeometry*> networks;
        int roadNumber = 0;
        for (const auto& item : ws().document().subPlots) {
            const auto* road = std::get_if<freeform::RoadRecord>(&item);
            if (road == nullptr) continue;
            ++roadNumber;
            const Ring band = plain(road->points);
            if (!judge.valid(band)) {
                found.push_back("road " + std::to_string(roadNumber) + " is no valid polygon");
            }
            if (auto fault = ringFault(band)) {
                std::ostringstream ring;
                for (const PlanePoint p : band) ring << " (" << p.x << ", " << p.y << ")";
                found.push_back("road " + std::to_string(roadNumber) + ": " + *fault + " in" +
                                ring.str());
            }
            if (road->roadLocation == "outside") continue;
            const std::string key = road->roadNetworkGroup && !road->roadNetworkGroup->empty()
                                        ? *road->roadNetworkGroup
                                        : "road " + std::to_string(roadNumber);
            GEOSGeometry*& united = networks[key];
            united = judge.unite(united ? united : judge.empty(), judge.land(band));
        }
        GEOSGeometry* whole = judge.land(boundary);
        const double boundaryArea = judge.size(whole);
        double roadLand = 0;
        for (const auto& [key, united] : networks)
            roadLand += judge.size(judge.meet(united, whole));
        const auto roadLandOf = [&](GEOSGeometry* g) {
            double sum = 0;
            for (const auto& [key, united] : networks) sum += judge.size(judge.meet(g, united));
            return sum;
        };

        double nets = 0;
        double plotSum = 0;
        GEOSGeometry* covered = judge.empty();
        for (const auto& [key, united] : networks) covered = judge.unite(covered, united);
        int plotNumber = 0;
        for (const auto& item : ws().document().subPlots) {
            const auto* plot = std::get_if<freeform::SubPlotRecord>(&item);
            if (plot == nullptr) continue;
            const std::string name = "plot " + std::to_string(plotNumber++);
            const Ring drawn = plain(plot->points);
            const Ring pre = plot->preRoadPoints ? plain(*plot->preRoadPoints) : drawn;
            if (!judge.valid(drawn)) found.push_back(name + " is no valid polygon");
            if (auto fault = ringFault(drawn)) found.push_back(name + ": " + *fault);
            GEOSGeometry* g = judge.land(drawn);
            const double net = plot->targetArea.value_or(-1);
            const double drawnLess = judge.size(g) - roadLandOf(g);
            GEOSGeometry* before = judge.land(pre);
            const double preLess = judge.size(before) - roadLandOf(before);
            if (std::abs(net - drawnLess) > kTolerance) {
                found.push_back(name + " written " + std::to_string(net) +
                                ", drawn plot less road " + std::to_string(drawnLess));
            }
            if (std::abs(net - preLess) > kTolerance) {
                found.push_back(name + " written " + std::to_string(net) +
                                ", shape before roads less road " + std::to_string(preLess));
            }
            nets += net;
            plotSum += judge.size(g);
            covered = judge.unite(covered, g);
        }
        if (std::abs(nets + roadLand - boundaryArea) > kTolerance) {
            found.push_back("nets " + std::to_string(nets) + " and roads " +
                            std::to_string(roadLand) + " make " + std::to_string(nets + roadLand) +
                            " of " + std::to_string(boundaryArea));
        }
        const double uncovered = judge.size(judge.minus(whole, covered));
        if (uncovered > kTolerance) {
            found.push_back(std::to_string(uncovered) + " sq ft in no plot and no road");
        }
        // Land in two plots: the plots' areas add up to more than the ground they cover.
        GEOSGeometry* plotsOnly = judge.empty();
        double plotsArea = 0;
        for (const auto& item : ws().document().subPlots) {
            const auto* plot = std::get_if<freeform::SubPlotRecord>(&item);
            if (plot == nullptr) continue;
            GEOSGeometry* g = judge.land(plain(plot->points));
            plotsArea += judge.size(g);
            plotsOnly = judge.unite(plotsOnly, g);
        }
        if (plotsArea - judge.size(plotsOnly) > kTolerance) {
            found.push_back(std::to_string(plotsArea - judge.size(plotsOnly)) +
                            " sq ft in two plots");
        }

        const freeform::PartitionTotals totals = freeform::partitionTotalsOf(ws());
        if (std::abs(totals.remaining) > kTolerance) {
            found.push_back("the card's remaining is " + std::to_string(totals.remaining));
        }
        // The card shows the written figures.
        if (std::abs(totals.allocated - nets) > kTolerance) {
            found.push_back("the card allocates " + std::to_string(totals.allocated) +
                            ", the written nets are " + std::to_string(nets));
        }
        const freeform::IntegrityReport report =
            freeform::runPartitionIntegrityCheck(ws(), freeform::partitionPhaseStateOf(ws()));
        for (const auto& issue : report.issues) {
            found.push_back("the check: " + issue.level + " " + issue.message);
        }
        for (const auto& item : ws().document().subPlots) {
            const auto* plot = std::get_if<freeform::SubPlotRecord>(&item);
            if (plot == nullptr || !plot->areaLocked) continue;
            GEOSGeometry* before =
                judge.land(plot->preRoadPoints ? plain(*plot->preRoadPoints) : plain(plot->points));
            const double keeps = judge.size(before) - roadLandOf(before);
            if (std::abs(plot->targetArea.value_or(-1) - keeps) > kTolerance) {
                found.push_back("a locked plot aims at " +
                                std::to_string(plot->targetArea.value_or(-1)) + ", keeps " +
                                std::to_string(keeps));
            }
        }
        return found;
    }

    void runCase(const Case& c) {
        SCOPED_TRACE(c.name);
        open(c.boundary);
        ASSERT_TRUE(divide(c.shares, c.startSide, c.percents)) << c.name;
        if (c.lockFirst) lock(0);
        int step = 0;
        for (const PenRoad& road : c.roads) {
            ++step;
            ASSERT_TRUE(drawRoad(road)) << c.name << " road " << step;
            const std::vector<std::string> found = faults(c.boundary);
            std::string text;
            for (const auto& f : found) text += "\n  " + f;
            EXPECT_TRUE(found.empty()) << c.name << " after road " << step << ":" << text;
        }
    }

    std::unique_ptr<FreeformWorkspace> workspace_;
};

// Turns and moves a drawing: the same work at another angle and place.
Ring turned(const Ring& ring, double degrees, PlanePoint shift, double scale = 1) {
    const double a = degrees * std::acos(-1.0) / 180;
    Ring out;
    for (const PlanePoint p : ring) {
        out.push_back({shift.x + scale * (p.x * std::cos(a) - p.y * std::sin(a)),
                       shift.y + scale * (p.x * std::sin(a) + p.y * std::cos(a))});
    }
    return out;
}

PenRoad turnedRoad(const PenRoad& road, double degrees, PlanePoint shift, double scale = 1) {
    PenRoad out{{}, road.left * scale, road.right * scale};
    for (const Ring& section : road.sections)
        out.sections.push_back(turned(section, degrees, shift, scale));
    return out;
}

Case turnedCase(const Case& c, const char* name, double degrees, PlanePoint shift,
                double scale = 1) {
    Case out{name,       turned(c.boundary, degrees, shift, scale), c.shares, c.startSide, {},
             c.lockFirst};
    for (const PenRoad& road : c.roads)
        out.roads.push_back(turnedRoad(road, degrees, shift, scale));
    return out;
}

const Ring kTriangle{{71, 128}, {56, 12}, {88, 14}};
const Ring kSlantedTriangle{{55, -32}, {130, 0}, {141, 23}};

const Case kTNetwork{
    "a T network, the branch from the main line",
    kTriangle,
    2,
    0,
    {{{{{62.329, 62.684}, {81.619, 73.007}}, {{73.5824, 67.2304}, {70.235, 12.734}}},
      8.943,
      7.297}}};
const Case kAlongASide{"a road close along a side",
                       kSlantedTriangle,
                       2,
                       0,
                       {{{{{140.626, 23.141}, {62.187, -27.343}}}, 9.57, 9.57}}};

TEST_F(RoadsOverDivision, TheIssueDrawingsAddUp) {
    runCase(kTNetwork);
    runCase(kAlongASide);
}

TEST_F(RoadsOverDivision, VariantsAddUp) {
    const Ring square{{0, 0}, {120, 0}, {120, 90}, {0, 90}};
    const Ring strip{{0, 0}, {200, 0}, {200, 14}, {0, 14}};
    const Ring lShape{{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 110}, {0, 110}};
    const Case cases[] = {
        turnedCase(kTNetwork, "the T turned 37 degrees", 37, {40, -20}),
        turnedCase(kTNetwork, "the T turned 200 degrees, larger", 200, {300, 300}, 1.6),
        turnedCase(kAlongASide, "along the side turned 90 degrees", 90, {10, 10}),
        turnedCase(kAlongASide, "along the side turned 145 degrees, smaller", 145, {0, 0}, 0.8),
        {"a T whose branch starts off the main line",
         square,
         3,
         0,
         {{{{{0, 45}, {120, 45}}, {{60, 49}, {60, 90}}}, 5, 5}}},
        {"a crossing network", square, 4, 1, {{{{{0, 40}, {120, 50}}, {{70, 0}, {50, 90}}}, 6, 4}}},
        {"a road along a whole side", square, 3, 0, {{{{{0, 90}, {120, 90}}}, 10, 10}}},
        {"a road along part of a side", square, 3, 1, {{{{{120, 10}, {120, 70}}}, 6, 6}}},
        {"two separate roads apart",
         square,
         2,
         0,
         {{{{{0, 20}, {120, 25}}}, 4, 4}, {{{{0, 70}, {120, 65}}}, 5, 3}}},
        {"two separate roads crossing",
         square,
         2,
         0,
         {{{{{0, 20}, {120, 70}}}, 4, 4}, {{{{20, 90}, {100, 0}}}, 5, 5}}},
        {"a wide road over a thin strip", strip, 5, 0, {{{{{100, -5}, {90, 20}}}, 15, 15}}},
        {"an L with a lopsided T",
         lShape,
         3,
         0,
         {{{{{0, 15}, {100, 15}}, {{15, 15}, {15, 110}}}, 6, 2}}},
    };
    for (const Case& c : cases) runCase(c);
}

TEST_F(RoadsOverDivision, CutsAfterTheRoadsLeaveEveryFigureWhole) {
    // The roads first, then the land cut in pieces with the cut line: each piece holds its land
    // less the roads over it.
    const Ring square{{0, 0}, {120, 0}, {120, 90}, {0, 90}};
    struct Cut {
        const char* name;
        PenRoad road;
        PlanePoint through;
        double angle;
    };
    const Cut cases[] = {
        {"a road across, cut across it", {{{{0, 45}, {120, 40}}}, 6, 6}, {60, 45}, 80},
        {"a road across, cut along it", {{{{0, 45}, {120, 45}}}, 5, 5}, {60, 20}, 0},
        {"a T, cut through the junction",
         {{{{0, 45}, {120, 45}}, {{60, 45}, {60, 90}}}, 8, 8},
         {60, 45},
         60},
        {"a road along a side, cut square to it", {{{{0, 90}, {120, 90}}}, 12, 12}, {40, 45}, 90},
    };
    for (const Cut& c : cases) {
        SCOPED_TRACE(c.name);
        open(square);
        ASSERT_TRUE(drawRoad(c.road));
        ASSERT_TRUE(cut(-1, c.through, c.angle));
        std::string text;
        for (const auto& f : faults(square)) text += "\n  " + f;
        EXPECT_TRUE(text.empty()) << c.name << " after the cut:" << text;
        // A second cut, of the first piece.
        const auto cache = freeform::workspaceGeometryCache(ws());
        int first = -1;
        for (std::size_t i = 0; i < cache->subPlots.size() && first < 0; ++i) {
            if (!cache->subPlots[i].isRoad) first = static_cast<int>(i);
        }
        ASSERT_GE(first, 0);
        PlanePoint centre{0, 0};
        const auto& points = cache->subPlots[static_cast<std::size_t>(first)].points;
        for (const PlanePoint p : points) centre = centre + p * (1.0 / points.size());
        if (cut(first, centre, c.angle + 90)) {
            text.clear();
            for (const auto& f : faults(square)) text += "\n  " + f;
            EXPECT_TRUE(text.empty()) << c.name << " after the second cut:" << text;
        }
    }
}

TEST_F(RoadsOverDivision, ALockedPlotAimsAtTheLandItKeeps) {
    Case c = kTNetwork;
    c.name = "locked, T network";
    c.lockFirst = true;
    runCase(c);
    Case along = kAlongASide;
    along.name = "locked, along a side";
    along.lockFirst = true;
    runCase(along);
}

TEST_F(RoadsOverDivision, ARoadDrawnBeyondTheBoundaryIsRefusedWithAMessage) {
    // A lopsided road drawn beyond the triangle's long side: pulled onto that side, its band
    // would be a spike of no width. It takes no land, so it is not made, and the user is told.
    const Ring triangle{{60, 76}, {72, 47}, {151, 61}};
    struct Refused {
        const char* name;
        PenRoad road;
    };
    const Refused cases[] = {
        {"the drawing seen", {{{{129.992, 82.937}, {88.132, 113.927}}}, 3.865, 11.525}},
        {"even, farther out", {{{{140, 90}, {70, 100}}}, 6, 6}},
        {"a network wholly beyond", {{{{140, 90}, {70, 100}}, {{100, 95}, {100, 130}}}, 4, 4}},
    };
    for (const Refused& c : cases) {
        open(triangle);
        ASSERT_TRUE(divide(2, 0)) << c.name;
        const std::string before = freeform::plotRecordsJson(ws().document().subPlots).dump();
        EXPECT_FALSE(drawRoad(c.road)) << c.name;
        EXPECT_EQ(freeform::plotRecordsJson(ws().document().subPlots).dump(), before) << c.name;
        ASSERT_FALSE(ws().toasts().empty()) << c.name;
        EXPECT_EQ(ws().toasts().back().text, freeform::kRoadOutsideLand) << c.name;
        EXPECT_EQ(ws().toasts().back().kind, ToastKind::error) << c.name;
    }
}

TEST_F(RoadsOverDivision, RoadBandsPartlyBeyondTheBoundaryHaveNoSpike) {
    const Ring triangle{{60, 76}, {72, 47}, {151, 61}};
    const Ring notched{{0, 0},   {120, 0}, {120, 80}, {70, 80},
                       {70, 40}, {50, 40}, {50, 80},  {0, 80}};
    const Case cases[] = {
        {"across the triangle's corner, lopsided",
         triangle,
         2,
         0,
         {{{{{50, 70}, {75, 85}}}, 3.865, 11.525}}},
        {"from beyond the long side into the land",
         triangle,
         2,
         1,
         {{{{{129.992, 82.937}, {100, 60}}}, 3.865, 11.525}}},
        {"close beyond the long side, at a slant",
         triangle,
         2,
         0,
         {{{{{145, 63}, {66, 77}}}, 8, 8}}},
        {"across a notch, leaving and coming back",
         notched,
         3,
         0,
         {{{{{0, 60}, {120, 60}}}, 10, 10}}},
        {"a T over the notch",
         notched,
         2,
         0,
         {{{{{0, 20}, {120, 20}}, {{60, 20}, {60, 80}}}, 12, 12}}},
    };
    for (const Case& c : cases) runCase(c);
}

TEST_F(RoadsOverDivision, BandsOfRoadsNearTheBoundaryAreSimple) {
    // Roads drawn close to the boundary's corners and sides, where fitting the band to the
    // boundary used to leave it touching or crossing itself.
    struct Drawn {
        const char* name;
        Ring boundary;
        PenRoad road;
    };
    const Drawn cases[] = {
        {"near a short side, even",
         {{-40.7246001, -9.912796511},
          {-30.90227559, -23.68406198},
          {-11.50044656, -40.88924042},
          {27.41206683, -53.99950875},
          {41.4864552, -52.50091507}},
         {{{{-4.529164909, -44.62221323}, {-37.04684361, -15.06914835}}},
          8.752029161,
          8.752029161}},
        {"along a notch's rim, lopsided",
         {{8.913150676, -0.250289788},
          {102.7563281, 13.50290979},
          {101.3143095, 26.40433189},
          {90.44708971, 47.23891372},
          {77.959401, 58.1083074},
          {57.78625686, 37.71844353},
          {51.38815665, 66.7240399},
          {35.41270224, 65.03385463},
          {19.08748471, 56.79125166}},
         {{{{47.48441698, 66.31102859}, {16.58368315, 54.14329002}}}, 8.407268554, 8.858939027}},
        {"across a sharp corner, lopsided",
         {{180.7405922, 26.37286787}, {124.5046433, 34.4002363}, {90.66558968, -11.18950882}},
         {{{{102.9817038, 5.403405076}, {138.1846062, 32.44749781}}}, 16.68515471, 7.324970314}},
    };
    for (const Drawn& c : cases) {
        open(c.boundary);
        ASSERT_TRUE(drawRoad(c.road)) << c.name;
        Judge judge;
        for (const auto& item : ws().document().subPlots) {
            const auto* road = std::get_if<freeform::RoadRecord>(&item);
            if (road == nullptr) continue;
            const Ring band = plain(road->points);
            std::ostringstream ring;
            for (const PlanePoint p : band) ring << " (" << p.x << ", " << p.y << ")";
            EXPECT_TRUE(judge.valid(band)) << c.name << ":" << ring.str();
            EXPECT_EQ(ringFault(band), std::nullopt) << c.name << ":" << ring.str();
        }
    }
}

TEST_F(RoadsOverDivision, ARoadAcrossTheLandTakesItsWholeWidthToTheEdge) {
    // A straight road drawn from side to side takes the strip of its whole width up to the land's
    // edge at both ends, also where an end lies near a corner of the boundary or a side turns away
    // beyond it: of that strip within the boundary, the pieces the drawn line runs through.
    struct Across {
        const char* name;
        Ring boundary;
        PlanePoint from, to;
        double half;
        // The line comes onto the land at its end (from over a notch): the road stops square
        // there instead of running on over the land beyond.
        bool squareAtEnd = false;
    };
    const Ring lLeg{{103.7113802, 121.1557466}, {168.4817523, 54.85026085},
                    {186.6109617, 72.55974037}, {136.7560516, 123.5962547},
                    {144.7527573, 131.4078196}, {129.8372952, 146.6767909}};
    const Ring triangle{{60, 76}, {72, 47}, {151, 61}};
    const Across cases[] = {
        {"an L's leg, past its inner corner",
         lLeg,
         {134.3518144, 142.0552737},
         {148.8343823, 111.2316573},
         10.88460588,
         true},
        {"a triangle, near a sharp corner", triangle, {66, 61.5}, {140, 59.05}, 6},
        // Far wider than a thin arm, from the arm's tip to where it meets the body: the line
        // leaves the arm over its side and comes onto the land again at its end.
        {"a thin arm, from its tip to the body",
         {{-26.31833739, 16.88900394},
          {21.03320499, -50.39420849},
          {77.57567485, -10.6016204},
          {32.97071812, 52.77888694},
          {77.27823036, 83.9609451},
          {75.42138848, 86.59938685},
          {31.11387624, 55.41732869},
          {30.22413247, 56.68159203}},
         {76.60889727, 84.91202035},
         {30.41740979, 56.40695856},
         9.5,
         true},
        {"a triangle, from a side to a side at a slant", triangle, {69, 54.25}, {100, 80.6154}, 8},
        // The strip is narrower than the road, so the path lies near the boundary all along:
        // it still runs through the land, and takes its width evenly.
        {"a thin strip, along its length",
         {{120.1253508, 263.1386104}, {117.323375, 263.8820126}, {31.83838176, 135.0539249}},
         {32.71998922, 134.7449001},
         {118.4231103, 263.5902379},
         5.667681736},
    };
    for (const Across& c : cases) {
        open(c.boundary);
        ASSERT_TRUE(drawRoad({{{c.from, c.to}}, c.half, c.half})) << c.name;
        Judge judge;
        const PlanePoint d = c.to - c.from;
        const double length = std::hypot(d.x, d.y);
        const PlanePoint u{d.x / length, d.y / length};
        const PlanePoint n{-u.y, u.x};
        const PlanePoint s = c.from - u * 500;
        const PlanePoint e = c.squareAtEnd ? c.to : c.to + u * 500;
        GEOSGeometry* strip =
            judge.land({s + n * c.half, e + n * c.half, e - n * c.half, s - n * c.half});
        GEOSGeometry* truth =
            judge.piecesOnLine(judge.meet(strip, judge.land(c.boundary)), c.from, c.to);
        const freeform::RoadRecord* road = nullptr;
        for (const auto& item : ws().document().subPlots) {
            if (const auto* r = std::get_if<freeform::RoadRecord>(&item)) road = r;
        }
        ASSERT_NE(road, nullptr) << c.name;
        const Ring band = plain(road->points);
        EXPECT_TRUE(judge.valid(band)) << c.name;
        EXPECT_LT(judge.apart(judge.land(band), truth), kTolerance) << c.name;
    }
}

}  // namespace
}  // namespace quillmark::testing
