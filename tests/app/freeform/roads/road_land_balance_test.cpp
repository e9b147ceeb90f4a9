// Roads drawn with the road wizard on a three-plot division, judged against GEOS: a road across
// the land keeps half its width on each side, locked plots get their true net, a slanted road
// keeps its width where it meets an edge, a branch from the middle of a road is deducted once,
// the status card shows the stored nets, and a notch that reaches a plot corner leaves a simple
// outline.
//
// The division: a 120 x 80 ft boundary, P0 = 0..60 x 0..80 (4,800 sq ft), P1 = 60..120 x 0..40
// and P2 = 60..120 x 40..80 (2,400 sq ft each).

#include <geos_c.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/keys.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/integrity_check.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_creation.h"
#include "freeform/roads/road_pen.h"
#include "freeform/roads/road_results.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/roads/road_wizard.h"
#include "freeform/roads/road_wizard_panel.h"
#include "freeform/tools/road_pen_tool.h"
#include "geometry/polygon_helpers.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;
using freeform::RoadPath;
using freeform::RoadPenSession;
using Points = std::vector<PlanePoint>;

constexpr double kLand = 120 * 80;

Points box(double left, double bottom, double right, double top) {
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

const Points kP0 = box(0, 0, 60, 80);
const Points kP1 = box(60, 0, 120, 40);
const Points kP2 = box(60, 40, 120, 80);

freeform::BoundaryPoint vertex(PlanePoint p) {
    return point(p.x, p.y);
}

std::vector<freeform::BoundaryPoint> vertices(const Points& points) {
    std::vector<freeform::BoundaryPoint> out;
    for (const PlanePoint p : points) out.push_back(vertex(p));
    return out;
}

PlanePoint at(freeform::CanvasPoint p) {
    return {p.x, p.y};
}

Points plain(const std::vector<freeform::BoundaryPoint>& points) {
    Points out;
    for (const auto& p : points) out.push_back({p.x, p.y});
    return out;
}

freeform::SubPlotRecord plotRecord(const char* id, const Points& points) {
    return freeform::SubPlotRecord(id, id, "#aabbcc", vertices(points));
}

std::vector<freeform::PlotRecord> threePlots() {
    return {plotRecord("P0", kP0), plotRecord("P1", kP1), plotRecord("P2", kP2)};
}

freeform::ProjectDocument landDocument(std::vector<freeform::PlotRecord> items) {
    freeform::ProjectDocument document;
    for (const PlanePoint c : box(0, 0, 120, 80)) {
        document.points.push_back(vertex(c));
        document.exactPoints.emplace_back(vertex(c));
    }
    document.subPlots = std::move(items);
    return document;
}

// GEOS as the outside judge: areas of polygons, of what one leaves of another, and of the
// union of bands.
class Judge {
  public:
    Judge() : h_(GEOS_init_r()) {}
    ~Judge() { GEOS_finish_r(h_); }
    Judge(const Judge&) = delete;
    Judge& operator=(const Judge&) = delete;

    double area(const Points& p) { return measure(polygon(p)); }
    // |a - union(bands)|.
    double leftOver(const Points& a, const std::vector<Points>& bands) {
        GEOSGeometry* rest = polygon(a);
        for (const Points& band : bands) {
            GEOSGeometry* b = polygon(band);
            GEOSGeometry* next = GEOSDifference_r(h_, rest, b);
            GEOSGeom_destroy_r(h_, b);
            GEOSGeom_destroy_r(h_, rest);
            rest = next;
        }
        return measure(rest);
    }
    // |a xor b|: 0 when the two polygons cover the same ground.
    double mismatch(const Points& a, const Points& b) {
        GEOSGeometry* ga = polygon(a);
        GEOSGeometry* gb = polygon(b);
        const double out = measure(GEOSSymDifference_r(h_, ga, gb));
        GEOSGeom_destroy_r(h_, ga);
        GEOSGeom_destroy_r(h_, gb);
        return out;
    }
    // The band of `width` on each side of the straight line through a and b, long enough to run
    // past any part of the land, cut to the ground `clip`: a road of its true width.
    Points trueBand(PlanePoint a, PlanePoint b, double half, const Points& clip) {
        const PlanePoint d = b - a;
        const double length = std::hypot(d.x, d.y);
        const PlanePoint t{d.x / length, d.y / length};
        const PlanePoint n{-t.y, t.x};
        const PlanePoint from = a - t * 500;
        const PlanePoint to = b + t * 500;
        const Points strip = {from + n * half, from - n * half, to - n * half, to + n * half};
        GEOSGeometry* gs = polygon(strip);
        GEOSGeometry* gc = polygon(clip);
        GEOSGeometry* cut = GEOSIntersection_r(h_, gs, gc);
        Points out;
        if (cut != nullptr && GEOSGeomTypeId_r(h_, cut) == GEOS_POLYGON) {
            const GEOSGeometry* ring = GEOSGetExteriorRing_r(h_, cut);
            const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h_, ring);
            unsigned size = 0;
            GEOSCoordSeq_getSize_r(h_, seq, &size);
            for (unsigned i = 0; i + 1 < size; ++i) {
                double x = 0, y = 0;
                GEOSCoordSeq_getXY_r(h_, seq, i, &x, &y);
                out.push_back({x, y});
            }
        }
        if (cut != nullptr) GEOSGeom_destroy_r(h_, cut);
        GEOSGeom_destroy_r(h_, gs);
        GEOSGeom_destroy_r(h_, gc);
        return out;
    }
    // One valid polygon: a simple ring that never touches itself.
    bool valid(const Points& p) {
        if (p.size() < 3) return false;
        GEOSGeometry* g = polygon(p);
        const bool ok = GEOSisValid_r(h_, g) == 1;
        GEOSGeom_destroy_r(h_, g);
        return ok;
    }

  private:
    GEOSGeometry* polygon(const Points& p) {
        const auto n = static_cast<unsigned>(p.size());
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h_, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(h_, sequence, i, p[i % n].x, p[i % n].y);
        return GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, sequence), nullptr, 0);
    }
    double measure(GEOSGeometry* g) {
        double out = -1;
        if (g != nullptr) {
            GEOSArea_r(h_, g, &out);
            GEOSGeom_destroy_r(h_, g);
        }
        return out;
    }

    GEOSContextHandle_t h_;
};

class RoadLand : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        auto groups = freeform::freeformCommandGroups();
        freeform::installRoadPen(groups);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), fastOptions());
    }
    void TearDown() override {
        panel.reset();
        host.reset();
        workspace.reset();
    }
    FreeformWorkspace& ws() { return *workspace; }
    freeform::RoadToolState& state() { return freeform::roadToolStateOf(ws()); }

    void open(std::vector<freeform::PlotRecord> items = threePlots(), double zoom = 1) {
        ws().loadDocument(landDocument(std::move(items)), FreeformWorkflow::partition);
        ws().setView(zoom, 0, 0);
        ws().updateSettings([](freeform::WorkspaceSettings& s) { s.partMagnetEnabled = false; });
    }
    // Draws `sections` (the last one is the section being drawn) with the widths on the left and
    // right, confirms the width and presses "রাস্তা তৈরি করুন" on the wizard bar.
    void drawRoad(std::vector<RoadPath> sections, double left, double right) {
        ws().setToolMode(std::string(freeform::kRoadPenTool));
        ASSERT_NE(ws().activeTool(), nullptr);
        RoadPenSession session;
        session.currentPoints = sections.back();
        sections.pop_back();
        session.sections = std::move(sections);
        session.pathStage = "drawing";
        session.step = "width";
        session.leftWidth = left;
        session.rightWidth = right;
        session.symmetric = left == right;
        state().penSession = session;
        freeform::notifyRoadToolsWithCanvas(ws());
        panel.reset();  // the panel is the old host's child
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        panel = std::make_unique<freeform::RoadWizardBar>(ws(), host.get());
        auto* confirm =
            framework::findByKey<QPushButton>(host.get(), QStringLiteral("road-width-confirm"));
        ASSERT_NE(confirm, nullptr);
        confirm->click();
        auto* next = framework::findByKey<QPushButton>(host.get(), QStringLiteral("road-next"));
        ASSERT_NE(next, nullptr);
        next->click();
        ASSERT_FALSE(state().penSession.has_value()) << "the road was not created";
    }

    std::vector<const freeform::RoadRecord*> roads() {
        std::vector<const freeform::RoadRecord*> out;
        for (const auto& item : ws().document().subPlots)
            if (const auto* road = std::get_if<freeform::RoadRecord>(&item)) out.push_back(road);
        return out;
    }
    std::vector<Points> roadBands() {
        std::vector<Points> out;
        for (const auto* road : roads()) out.push_back(plain(road->points));
        return out;
    }
    const freeform::SubPlotRecord& plot(int i) {
        return std::get<freeform::SubPlotRecord>(ws().document().subPlots.at(std::size_t(i)));
    }
    double net(int i) { return plot(i).targetArea.value_or(-1); }
    // What the status card counts for plot i.
    double cardArea(int i) {
        const auto cache = freeform::workspaceGeometryCache(ws());
        return freeform::subPlotAreaAfterRoads(cache->subPlots.at(std::size_t(i)), cache->subPlots,
                                               &cache->geometry);
    }
    double cardRoadArea() {
        const auto cache = freeform::workspaceGeometryCache(ws());
        std::vector<freeform::SubPlot> inside;
        for (const auto& p : cache->subPlots)
            if (p.isRoad && p.location != "outside") inside.push_back(p);
        return freeform::roadAreaTotal(inside);
    }
    std::vector<std::string> checkMessages() {
        const freeform::IntegrityReport report =
            freeform::runPartitionIntegrityCheck(ws(), freeform::partitionPhaseStateOf(ws()));
        std::vector<std::string> out;
        for (const auto& issue : report.issues) out.push_back(issue.message);
        return out;
    }
    // The stored nets and the card agree plot by plot, and with the road area make the land.
    void expectBalanced(const std::string& name, int plotCount = 3) {
        double nets = 0;
        for (int i = 0; i < plotCount; ++i) {
            EXPECT_NEAR(cardArea(i), net(i), 1e-6) << name << " P" << i;
            EXPECT_NEAR(
                net(i),
                plot(i).grossAllocatedArea.value_or(-1) - plot(i).roadDeductionSqFt.value_or(-1),
                1e-6)
                << name << " P" << i;
            nets += net(i);
        }
        EXPECT_NEAR(nets + cardRoadArea(), kLand, 1e-6) << name;
        EXPECT_EQ(checkMessages(), std::vector<std::string>{}) << name;
    }

    Judge judge;
    std::unique_ptr<FreeformWorkspace> workspace;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<freeform::RoadWizardBar> panel;
};

// --- a road across the land is no road along the boundary ---

TEST_F(RoadLand, ARoadDrawnAcrossTheLandKeepsHalfItsWidthOnEachSide) {
    open();
    drawRoad({{{60, 0}, {60, 80}}}, 4, 4);
    ASSERT_EQ(roads().size(), 1u);
    EXPECT_EQ(roads()[0]->leftOffset, 4);
    EXPECT_EQ(roads()[0]->rightOffset, 4);
    EXPECT_EQ(roads()[0]->boundaryAligned, false);
    EXPECT_NEAR(net(0), 4480, 1e-6);
    EXPECT_NEAR(net(1), 2240, 1e-6);
    EXPECT_NEAR(net(2), 2240, 1e-6);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(judge.valid(plain(plot(i).points))) << i;
    expectBalanced("across");
}

TEST_F(RoadLand, OnlyAPathAlongTheBoundaryForItsWholeLengthHugsIt) {
    open({}, 2);  // 10 screen pixels at zoom 2: 5 ft
    const freeform::RoadNetwork network = freeform::partitionSceneOf(ws()).network;
    struct Case {
        const char* name;
        Points path;
        bool hugs;
    };
    const Case cases[] = {
        {"across, side to side", {{60, 0}, {60, 80}}, false},
        {"across, corner to corner", {{0, 0}, {120, 80}}, false},
        {"across at a slant", {{30, 0}, {90, 80}}, false},
        {"bent, every point on the boundary", {{0, 40}, {60, 0}, {120, 40}}, false},
        {"across a boundary corner", {{100, 0}, {120, 20}}, false},
        {"along the bottom", {{0, 0}, {120, 0}}, true},
        {"along the bottom and up the right side", {{0, 0}, {120, 0}, {120, 80}}, true},
        {"just inside the top", {{10, 79}, {110, 79}}, true},
        {"a short cut of a corner within the tolerance", {{117, 0}, {120, 3}}, true},
        {"square to the boundary, shorter than the tolerance", {{119.6, 40}, {120, 40}}, false},
    };
    for (const Case& c : cases) {
        const freeform::RoadWidthSplit split =
            freeform::boundaryHugSplit(network, c.path, RoadLocation::inside, 8);
        EXPECT_EQ(split.boundaryAligned, c.hugs) << c.name;
        EXPECT_EQ(split.leftOffset + split.rightOffset, 8) << c.name;
        if (!c.hugs) {
            EXPECT_EQ(split.leftOffset, 4) << c.name;
        }
    }
}

TEST_F(RoadLand, AShortRoadDrawnSquareToTheBoundaryTakesOnlyItsOwnGround) {
    // 0.37 ft of road ending on the right side, on the shared side of P1 and P2, at a zoom where
    // both its points lie within 10 screen pixels of the boundary: it covers no stretch of the
    // boundary, so it is an ordinary road of 2.5 ft on each side, not one collapsed onto the
    // corner (120, 40) that would take all of P1 and P2.
    open(threePlots(), 8);
    drawRoad({{{119.63, 40}, {120, 40}}}, 2.5, 2.5);
    ASSERT_EQ(roads().size(), 1u);
    EXPECT_EQ(roads()[0]->boundaryAligned, false);
    const Points pre[] = {kP0, kP1, kP2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(net(i), judge.leftOver(pre[i], roadBands()), 1e-6) << i;
    }
    EXPECT_GT(net(1), 2399);
    EXPECT_GT(net(2), 2399);
    expectBalanced("short road");
}

// --- locked plots ---

TEST_F(RoadLand, LockedPlotsGetTheirNetAsTarget) {
    struct Case {
        const char* name;
        RoadPath path;
        double p1, p2;
    };
    // A road of 2 + 4 ft off the boundary is built 3 ft on each side.
    const Case cases[] = {
        {"on the whole shared side", {{60, 40}, {120, 40}}, 2220, 2220},
        {"on half the shared side", {{60, 40}, {90, 40}}, 2310, 2310},
        {"across both plots", {{90, 0}, {90, 80}}, 2160, 2160},
    };
    for (const Case& c : cases) {
        auto items = threePlots();
        for (int i : {1, 2}) {
            auto& record = std::get<freeform::SubPlotRecord>(items[std::size_t(i)]);
            record.areaLocked = true;
            record.targetArea = 2400;
        }
        open(std::move(items));
        drawRoad({c.path}, 2, 4);
        // Both locked plots were adjusted.
        EXPECT_EQ(ws().toasts().back().text, freeform::penRoadMessage(2)) << c.name;
        EXPECT_NEAR(net(1), c.p1, 1e-6) << c.name;
        EXPECT_NEAR(net(2), c.p2, 1e-6) << c.name;
        for (int i : {1, 2}) {
            EXPECT_NEAR(net(i), judge.leftOver(plain(*plot(i).preRoadPoints), roadBands()), 1e-6)
                << c.name << " P" << i;
        }
        expectBalanced(c.name);
    }
}

// --- slanted roads ---

TEST_F(RoadLand, ASlantedRoadKeepsItsWidthWhereItMeetsAnEdge) {
    struct Case {
        const char* name;
        RoadPath path;
        double half;
        double zoom;
        double band;  // sq ft, 0 = judged by GEOS only
    };
    const Case cases[] = {
        {"from the boundary to the shared side", {{78, 0}, {110, 40}}, 4, 1, 409.80},
        {"slanted the other way", {{110, 0}, {75, 40}}, 4, 1, 0},
        {"square to both", {{90, 0}, {90, 40}}, 4, 1, 320},
        {"wide and steep", {{80, 0}, {95, 40}}, 6, 1, 0},
        {"starting 10 ft outside, squared", {{70, -10}, {110, 40}}, 4, 1, 0},
        {"starting 10 ft outside, beyond squaring", {{70, -10}, {110, 40}}, 4, 10, 0},
    };
    for (const Case& c : cases) {
        open(threePlots(), c.zoom);
        drawRoad({c.path}, c.half, c.half);
        ASSERT_EQ(roads().size(), 1u) << c.name;
        const Points band = plain(roads()[0]->points);
        // The road between the boundary's bottom and the shared side y = 40, at its full width.
        const Points truth = judge.trueBand(at(c.path.front()), at(c.path.back()), c.half, kP1);
        ASSERT_GE(truth.size(), 3u) << c.name;
        if (c.band > 0) {
            EXPECT_NEAR(judge.area(band), c.band, 0.005) << c.name;
        }
        EXPECT_NEAR(judge.area(band), judge.area(truth), 1e-6) << c.name;
        EXPECT_LT(judge.mismatch(band, truth), 1e-6) << c.name;
        EXPECT_NEAR(net(1), 2400 - judge.area(truth), 1e-6) << c.name;
        EXPECT_NEAR(net(0), 4800, 1e-6) << c.name;
        EXPECT_NEAR(net(2), 2400, 1e-6) << c.name;
        expectBalanced(c.name);
    }
}

TEST_F(RoadLand, ARoadAcrossABoundaryCornerMeetsBothSidesAtFullWidth) {
    open();
    drawRoad({{{40, 0}, {0, 50}}}, 4, 4);
    const Points band = plain(roads()[0]->points);
    const Points truth = judge.trueBand({40, 0}, {0, 50}, 4, box(0, 0, 120, 80));
    EXPECT_LT(judge.mismatch(band, truth), 1e-6);
    EXPECT_NEAR(net(0), 4800 - judge.area(truth), 1e-6);
    expectBalanced("corner");
}

// --- junctions of a road network ---

freeform::RoadRecord roadRecord(const char* id, const Points& band, PlanePoint from, PlanePoint to,
                                double half, const char* group) {
    freeform::RoadRecord road(id, "", "#94a3b8", vertices(band));
    road.roadLocation = "inside";
    road.width = 2 * half;
    road.leftOffset = half;
    road.rightOffset = half;
    road.centerline =
        std::vector<freeform::RoadJunctionPoint>{{from.x, from.y, {}, {}}, {to.x, to.y, {}, {}}};
    road.roadNetworkGroup = group;
    road.manualBranched = true;
    return road;
}

TEST_F(RoadLand, ABranchFromTheMiddleOfARoadIsDeductedOnce) {
    // The main road 4 | 4 along y = 60 and a branch 3 | 3 from its middle up to the boundary.
    auto items = threePlots();
    for (auto& item : items) {
        auto& record = std::get<freeform::SubPlotRecord>(item);
        record.preRoadPoints = record.points;
    }
    items.emplace_back(roadRecord("RD_main", box(0, 56, 120, 64), {0, 60}, {120, 60}, 4, "NET"));
    items.emplace_back(roadRecord("RD_branch", box(87, 60, 93, 80), {90, 60}, {90, 80}, 3, "NET"));
    open(std::move(items));
    freeform::rebuildRoadCutouts(ws());
    EXPECT_NEAR(net(2), 1824, 1e-6);
    EXPECT_NEAR(net(2), judge.leftOver(kP2, roadBands()), 1e-6);
    EXPECT_NEAR(net(0), 4320, 1e-6);
    expectBalanced("branch 3 | 3");
}

TEST_F(RoadLand, BranchesDrawnWithThePenMeetTheirRoadWhereverTheyStart) {
    struct Case {
        const char* name;
        std::vector<RoadPath> sections;
        std::optional<double> p2;
    };
    const Case cases[] = {
        {"from the middle, up", {{{0, 60}, {120, 60}}, {{90, 60}, {90, 80}}}, 1792},
        {"from the middle, slanted", {{{0, 60}, {120, 60}}, {{90, 60}, {110, 80}}}, {}},
        {"from the middle, down over the shared side",
         {{{0, 60}, {120, 60}}, {{100, 60}, {100, 0}}},
         {}},
        {"from the middle of P0's stretch", {{{0, 60}, {120, 60}}, {{30, 60}, {30, 80}}}, {}},
        {"crossing it", {{{0, 60}, {120, 60}}, {{90, 45}, {90, 75}}}, {}},
        {"the branch drawn first", {{{90, 80}, {90, 60}}, {{0, 60}, {120, 60}}}, 1792},
    };
    for (const Case& c : cases) {
        open();
        drawRoad(c.sections, 4, 4);
        ASSERT_EQ(roads().size(), 2u) << c.name;
        if (c.p2) {
            EXPECT_NEAR(net(2), *c.p2, 1e-6) << c.name;
        }
        // Each junction here lies in one plot, which holds all of the overlap: every net is
        // exactly its plot less the bands.
        const Points pre[] = {kP0, kP1, kP2};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(net(i), judge.leftOver(pre[i], roadBands()), 1e-6) << c.name << " P" << i;
        }
        expectBalanced(c.name);
    }
}

TEST_F(RoadLand, TheStatusCardShowsTheStoredNetsAtAJunction) {
    struct Case {
        const char* name;
        std::vector<RoadPath> sections;
        std::vector<double> nets;
    };
    const Case cases[] = {
        // The 16 sq ft the two bands share at (60, 40) lies in P1 alone, which gives it once.
        {"two roads on the shared sides",
         {{{60, 40}, {120, 40}}, {{60, 40}, {60, 0}}},
         {4800 - 160, 2400 - 400 + 16, 2400 - 240}},
        {"a branch from the middle of a shared side",
         {{{60, 40}, {120, 40}}, {{90, 40}, {90, 0}}},
         {}},
        {"three roads at the corner",
         {{{60, 40}, {120, 40}}, {{60, 40}, {60, 0}}, {{60, 40}, {60, 80}}},
         {}},
    };
    for (const Case& c : cases) {
        open();
        drawRoad(c.sections, 4, 4);
        for (std::size_t i = 0; i < c.nets.size(); ++i)
            EXPECT_NEAR(net(int(i)), c.nets[i], 1e-6) << c.name << " P" << i;
        expectBalanced(c.name);
    }
}

// --- notches at plot corners ---

bool hasRepeats(const Points& p) {
    for (std::size_t i = 0; i < p.size(); ++i)
        if (freeform::boundaryDistance(p[i], p[(i + 1) % p.size()]) < 1e-6) return true;
    return false;
}

TEST_F(RoadLand, ANotchThatReachesAPlotCornerLeavesASimpleOutline) {
    open();
    drawRoad({{{60, 60}, {60, 80}}}, 3, 3);
    EXPECT_EQ(plain(plot(0).points),
              (Points{{60, 60}, {57, 60}, {57, 80}, {0, 80}, {0, 0}, {60, 0}}));
    EXPECT_NEAR(net(0), 4740, 1e-6);
    EXPECT_NEAR(net(2), 2340, 1e-6);
    expectBalanced("notch");

    struct Case {
        const char* name;
        RoadPath path;
        double half;
    };
    const Case cases[] = {
        {"to the top corner, the other way", {{60, 80}, {60, 60}}, 3},
        {"to the bottom corner", {{60, 0}, {60, 20}}, 2},
        {"over the corner between P1 and P2", {{60, 30}, {60, 50}}, 3},
        {"to the far corner of P1", {{100, 40}, {120, 40}}, 5},
    };
    for (const Case& c : cases) {
        open();
        drawRoad({c.path}, c.half, c.half);
        const Points pre[] = {kP0, kP1, kP2};
        for (int i = 0; i < 3; ++i) {
            const Points outline = plain(plot(i).points);
            EXPECT_TRUE(judge.valid(outline)) << c.name << " P" << i;
            EXPECT_FALSE(hasRepeats(outline)) << c.name << " P" << i;
            EXPECT_NEAR(judge.area(outline), judge.leftOver(pre[i], roadBands()), 1e-6)
                << c.name << " P" << i;
        }
        expectBalanced(c.name);
    }
}

TEST_F(RoadLand, ARoadAlongTheBoundaryPastAPlotCornerTakesItsWholeStripFromBothPlots) {
    // The land cut by a slanted line from (70, 0) to (50, 80); a road along the bottom from
    // (40, 0) to (100, 0) runs over the corner (70, 0). Its 6 ft strip leaves A short of the
    // slanted side and B beyond it: neither is a rectangular notch.
    const Points a{{0, 0}, {70, 0}, {50, 80}, {0, 80}};
    const Points b{{70, 0}, {120, 0}, {120, 80}, {50, 80}};
    open({plotRecord("A", a), plotRecord("B", b)});
    drawRoad({{{40, 0}, {100, 0}}}, 3, 3);
    const Points pre[] = {a, b};
    for (int i = 0; i < 2; ++i) {
        const Points outline = plain(plot(i).points);
        EXPECT_TRUE(judge.valid(outline)) << "plot " << i;
        EXPECT_FALSE(hasRepeats(outline)) << "plot " << i;
        EXPECT_NEAR(judge.area(outline), judge.leftOver(pre[i], roadBands()), 1e-6) << i;
        EXPECT_NEAR(net(i), judge.leftOver(pre[i], roadBands()), 1e-6) << i;
    }
    expectBalanced("past a plot corner", 2);
}

TEST_F(RoadLand, ARoadStripThatPartsAPlotLeavesItsOutlineAndDeductsTheStrip) {
    // A road along the top from (120, 80) to (41, 80), 6 ft wide, stops 1 ft short of M's corner
    // (40, 80); M's side from there runs down to (60, 0), so the strip's end cuts a 2 sq ft
    // corner of M off from the rest of it. No one outline holds both pieces: M keeps its outline
    // and the strip is deducted from it.
    const Points l{{0, 0}, {60, 0}, {40, 80}, {0, 80}};
    const Points m{{60, 0}, {80, 0}, {80, 80}, {40, 80}};
    const Points r{{80, 0}, {120, 0}, {120, 80}, {80, 80}};
    open({plotRecord("L", l), plotRecord("M", m), plotRecord("R", r)});
    drawRoad({{{120, 80}, {41, 80}}}, 3, 3);
    const Points pre[] = {l, m, r};
    for (int i = 0; i < 3; ++i) {
        const Points outline = plain(plot(i).points);
        EXPECT_TRUE(judge.valid(outline)) << "plot " << i;
        EXPECT_NEAR(judge.leftOver(outline, roadBands()), judge.leftOver(pre[i], roadBands()), 1e-6)
            << i;
        EXPECT_NEAR(net(i), judge.leftOver(pre[i], roadBands()), 1e-6) << i;
    }
    EXPECT_EQ(plain(plot(1).points), m);
    expectBalanced("strip parts a plot");
}

TEST_F(RoadLand, TheCheckReportsAnOutlineThatTouchesItself) {
    // P0 as a notch to its corner used to leave it: the right area, a spike along y = 80.
    const Points spiked{{60, 60}, {57, 60}, {57, 80}, {60, 80}, {0, 80}, {0, 0}, {60, 0}};
    const Points p2{{60, 40}, {120, 40}, {120, 80}, {60, 80}, {57, 80}, {57, 60}, {60, 60}};
    open({plotRecord("P0", spiked), plotRecord("P1", kP1), plotRecord("P2", p2)});
    EXPECT_NEAR(judge.area(spiked) + judge.area(p2) + 2400, kLand, 1e-9);
    EXPECT_FALSE(judge.valid(spiked));
    EXPECT_EQ(checkMessages(),
              std::vector<std::string>{"P0-এর boundary অসম্পূর্ণ বা self-intersecting।"});
}

}  // namespace
}  // namespace quillmark::testing
