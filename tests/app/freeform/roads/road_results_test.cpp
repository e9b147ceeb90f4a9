/*
 * Checks how the results of road work are written back into the plots of a freeform document:
 * which corners keep their ids, what is cut away, and when the user is asked first. Most tests
 * load a small divided square, change a road through a partition scene or in the document itself,
 * run a rebuild or finish a drag, and then read the plot records again. Corner ids carry the main
 * evidence, because a corner that did not move must be matched to its old point while a moved one
 * gets a new id. The workspace revision is the second witness, since an operation that writes is
 * expected to raise it by one. The order matters in the end-move tests: the plots must be cut with
 * the road's old end before the end moves, or there is nothing to compare with.
 */
#include "freeform/roads/road_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "freeform/document/id_generator.h"
#include "freeform/roads/road_drags.h"
#include "freeform/roads/road_tool_state.h"
#include "geometry/polygon_helpers.h"
#include "scene_fixtures.h"

namespace quillmark::freeform {
namespace {

using scene_test::kSquare;
using scene_test::workspaceWith;

// Sets `manualPoint` on the point it makes. A reused point brings the flag along and a newly made
// one lacks it, so the flag tells the two apart even where there is no id.
BoundaryPoint stored(double x, double y, std::optional<std::string> id,
                     Json extra = Json::object()) {
    BoundaryPoint p;
    p.x = x;
    p.y = y;
    p.id = std::move(id);
    p.manualPoint = true;
    p.unknownKeys = std::move(extra);
    return p;
}

bool isNewVertexId(const std::optional<std::string>& id) {
    // rfind with position 0 matches at the very start, so this is a prefix test. A missing id
    // counts as not new.
    return id && id->rfind("VTX_", 0) == 0;
}

TEST(MatchVertices, ReusesUnmovedPoolPointsAndNamesNewOnes) {
    const std::vector<BoundaryPoint> pool{stored(0, 0, "A", Json{{"note", "corner"}}),
                                          stored(10, 0, "B"), stored(10, 0, "B2"),
                                          stored(10, 10, std::nullopt)};
    struct Case {
        const char* name;
        PlanePoint point;
        std::optional<std::string> reusedId;  // none: a new VTX point
        // Kept apart from `reusedId` because a reused point may itself have no id: (10, 10) is
        // found in the pool and still comes back without one.
        bool reused;
    };
    const std::vector<Case> cases{
        {"same place", {0, 0}, "A", true},
        {"within 1e-6", {5e-7, -5e-7}, "A", true},
        {"moved 2e-6", {2e-6, 0}, std::nullopt, false},
        {"first of two equal pool points", {10, 0}, "B", true},
        {"a pool point without id stays without", {10, 10}, std::nullopt, true},
        {"nowhere near", {3, 3}, std::nullopt, false},
    };
    // The callback returns a constant, so it brings no variation into the ids from one run to the
    // next.
    IdGenerator ids(3, [] { return std::int64_t{1'700'000'000'000'000}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanePoint point = c.point;
        const auto out = matchVertices(std::span<const PlanePoint>(&point, 1), pool, ids);
        ASSERT_EQ(out.size(), 1u);
        // A reused point takes the pool's coordinates and not its own: 5e-7 comes back as exactly
        // 0. Rounding gives the expected value because the pool lies on whole numbers. A new point
        // keeps its exact place, 2e-6 here.
        EXPECT_EQ(out[0].x, c.reused ? std::round(point.x) : point.x);
        if (c.reused) {
            EXPECT_EQ(out[0].id, c.reusedId);
            EXPECT_EQ(out[0].manualPoint, true);
        } else {
            EXPECT_TRUE(isNewVertexId(out[0].id)) << out[0].id.value_or("none");
            EXPECT_FALSE(out[0].manualPoint);
            EXPECT_TRUE(out[0].unknownKeys.empty());
        }
    }
    const PlanePoint corner{0, 0};
    // Keys the program does not know travel with the reused point, so a write-back does not drop
    // them from the document.
    EXPECT_EQ(matchVertices(std::span<const PlanePoint>(&corner, 1), pool, ids)[0].unknownKeys,
              (Json{{"note", "corner"}}));
}

TEST(ApplyScenePlot, KeepsUnmovedCornersAndWritesTheRoadFields) {
    SubPlotRecord record;
    record.id = "P1";
    // The stored plot is half trimmed: its top right corner is already at x 37 while the bottom
    // one is still at x 40. The scene below moves just the bottom one, so one corner must be new
    // and three must be matched.
    record.points = {stored(0, 0, "a"), stored(40, 0, "b"), stored(37, 100, "c"),
                     stored(0, 100, "d")};
    record.preRoadPoints = std::vector<BoundaryPoint>{stored(0, 0, "a"), stored(40, 0, "e"),
                                                      stored(40, 100, "f"), stored(0, 100, "d")};
    record.area = 4000;
    record.areaLocked = true;
    record.allocationSqFt = 3900;
    record.label = "Plot 1";

    ScenePlot plot;
    plot.points = {{0, 0}, {37, 0}, {37, 100}, {0, 100}};
    plot.preRoadPoints = std::vector<PlanePoint>{{0, 0}, {40, 0}, {40, 100}, {0, 100}};
    plot.targetArea = 3700;
    plot.grossAllocatedArea = 4000;
    plot.grossTargetArea = 4000;
    // The road takes the strip from x 37 to x 40 over 100 ft, 3 x 100 = 300, and 4000 - 300 = 3700
    // is the target area above.
    plot.roadDeductionSqFt = 300;
    plot.roadGeometryApplied = true;
    plot.roadCutouts = {{{37, 0}, {40, 0}, {40, 100}, {37, 100}}};

    IdGenerator ids(9, [] { return std::int64_t{1'700'000'000'000'000}; });
    applyScenePlot(record, plot, ids);

    ASSERT_EQ(record.points.size(), 4u);
    EXPECT_EQ(record.points[0].id, "a");
    EXPECT_TRUE(isNewVertexId(record.points[1].id));
    EXPECT_EQ(record.points[2].id, "c");  // matched from the points before the write
    EXPECT_EQ(record.points[3].id, "d");
    ASSERT_TRUE(record.preRoadPoints);
    // The record's points come first in the pool, so (40, 0) is "b" there too.
    EXPECT_EQ(record.preRoadPoints->at(1).id, "b");
    EXPECT_EQ(record.preRoadPoints->at(0).id, "a");
    EXPECT_EQ(record.preRoadPoints->at(2).id, "f");  // only among the pre-road points

    EXPECT_EQ(record.targetArea, 3700);
    EXPECT_EQ(record.grossAllocatedArea, 4000);
    EXPECT_EQ(record.grossTargetArea, 4000);
    EXPECT_EQ(record.roadDeductionSqFt, 300);
    EXPECT_EQ(record.roadGeometryApplied, true);
    ASSERT_TRUE(record.roadCutouts);
    ASSERT_EQ(record.roadCutouts->size(), 1u);
    // Cutout corners are stored as bare coordinates. Two of them, (40, 0) and (37, 100), coincide
    // with the stored corners "b" and "c", so the missing ids show that cutouts are not matched
    // against the pool.
    for (const BoundaryPoint& p : record.roadCutouts->at(0)) {
        EXPECT_FALSE(p.id);
        EXPECT_FALSE(p.manualPoint);
        EXPECT_FALSE(p.manualMeasurementPoint);
        EXPECT_TRUE(p.unknownKeys.empty());
    }
    EXPECT_EQ(record.roadCutouts->at(0)[1].x, 40);
    // Not the write-back's business.
    EXPECT_EQ(record.area, 4000);
    EXPECT_EQ(record.areaLocked, true);
    EXPECT_EQ(record.allocationSqFt, 3900);
    EXPECT_EQ(record.label, "Plot 1");

    // A plot without pre-road points removes them.
    plot.preRoadPoints.reset();
    // The second write goes to the same record, which now holds pre-road points from the first
    // one. An unset value in the scene therefore has to clear the stored value and not leave it
    // standing.
    plot.roadGeometryApplied = false;
    applyScenePlot(record, plot, ids);
    EXPECT_FALSE(record.preRoadPoints);
    EXPECT_EQ(record.roadGeometryApplied, false);
}

// Three plots side by side, 40, 40 and 20 wide, with a road 6 wide on the line x 40 shared by "a"
// and "b". The plots still have their full outlines, so the road overlaps them until a rebuild
// cuts it out. The road is item 1, so the plots are items 0, 2 and 3 of the document but 0, 1 and
// 2 of the scene.
const char* kThreePlotsAndARoad = R"(
  "subPlots": [
    {"id":"a","points":[{"x":0,"y":0,"id":"a0"},{"x":40,"y":0,"id":"a1"},
                        {"x":40,"y":100,"id":"a2"},{"x":0,"y":100,"id":"a3"}],
     "preRoadPoints":[{"x":0,"y":0,"id":"a0"},{"x":40,"y":0,"id":"a1"},
                      {"x":40,"y":100,"id":"a2"},{"x":0,"y":100,"id":"a3"}]},
    {"id":"road","isRoad":true,"leftOffset":3,"rightOffset":3,"width":6,
     "centerline":[{"x":40,"y":0},{"x":40,"y":100}],
     "points":[{"x":37,"y":0},{"x":43,"y":0},{"x":43,"y":100},{"x":37,"y":100}]},
    {"id":"b","points":[{"x":40,"y":0,"id":"b0"},{"x":80,"y":0,"id":"b1"},
                        {"x":80,"y":100,"id":"b2"},{"x":40,"y":100,"id":"b3"}],
     "preRoadPoints":[{"x":40,"y":0,"id":"b0"},{"x":80,"y":0,"id":"b1"},
                      {"x":80,"y":100,"id":"b2"},{"x":40,"y":100,"id":"b3"}]},
    {"id":"c","points":[{"x":80,"y":0,"id":"c0"},{"x":100,"y":0,"id":"c1"},
                        {"x":100,"y":100,"id":"c2"},{"x":80,"y":100,"id":"c3"}],
     "preRoadPoints":[{"x":80,"y":0,"id":"c0"},{"x":100,"y":0,"id":"c1"},
                      {"x":100,"y":100,"id":"c2"},{"x":80,"y":100,"id":"c3"}]}
  ])";

std::unique_ptr<FreeformWorkspace> dividedWorkspace() {
    // The fragments are members without outer braces, so they are joined with a comma and wrapped
    // into one JSON object here.
    return workspaceWith(std::string("{") + kSquare + "," + kThreePlotsAndARoad + "}");
}

// Moves centre-line point `index` of the workspace's first road to `to` as the road tools do:
// the band is made again from the new centre line.
void moveFirstRoadPoint(FreeformWorkspace& ws, int index, PlanePoint to) {
    // A fresh scene is taken for each move, so it starts from the road as it stands after earlier
    // moves. The new band goes back to the workspace through syncRoads, but the plots keep their
    // outlines until a rebuild is run.
    PartitionScene scene = partitionSceneOf(ws);
    const RoadModel& road = scene.network.roads.at(0);
    const double width = road.leftOffset + road.rightOffset;
    scene.syncRoads({rebuildRoadBand(scene.network, road, index, to, width)});
}

const SubPlotRecord& plotAt(FreeformWorkspace& ws, std::size_t index) {
    // The index counts document items, roads included, and std::get throws if the item is a road.
    // The result refers into the document, so copy what must outlive a later write.
    return std::get<SubPlotRecord>(ws.document().subPlots[index]);
}

// Keeps the order and puts an empty optional where a point has no id, so one comparison checks the
// number of corners, their order and their ids.
std::vector<std::optional<std::string>> idsOf(const std::vector<BoundaryPoint>& points) {
    std::vector<std::optional<std::string>> out;
    for (const BoundaryPoint& p : points) out.push_back(p.id);
    return out;
}

TEST(ApplySubPlotShapes, WritesInSceneOrderUpToTheShorterList) {
    auto ws = dividedWorkspace();
    PartitionScene scene = partitionSceneOf(*ws);
    ASSERT_EQ(scene.network.plots.size(), 3u);
    std::vector<ScenePlot> plots = scene.network.plots;
    plots[1].targetArea = 111;  // document item 2 ("b"): the road at item 1 is skipped
    plots[0].targetArea = 222;
    // Dropping the third plot leaves "c" without a counterpart, which is why its target area must
    // stay unset below.
    plots.resize(2);
    applySubPlotShapes(scene, plots);
    EXPECT_EQ(plotAt(*ws, 0).targetArea, 222);
    EXPECT_EQ(plotAt(*ws, 2).targetArea, 111);
    EXPECT_FALSE(plotAt(*ws, 3).targetArea);
    // Unmoved corners keep their ids.
    EXPECT_EQ(idsOf(plotAt(*ws, 2).points),
              (std::vector<std::optional<std::string>>{"b0", "b1", "b2", "b3"}));

    // More plots than records: the extra ones are ignored.
    plots = scene.network.plots;
    // Four plots now face three plot records. The document keeps its four items, three plots and a
    // road, so nothing was appended.
    plots.push_back(plots[0]);
    applySubPlotShapes(scene, plots);
    EXPECT_EQ(ws->document().subPlots.size(), 4u);
}

TEST(RebuildRoadCutouts, CutsTheRoadAndKeepsIdsOfWhatDidNotMove) {
    auto ws = dividedWorkspace();
    const auto revision = ws->revision();
    rebuildRoadCutouts(*ws);
    // The rebuild touches several plots but counts as one change.
    EXPECT_EQ(ws->revision(), revision + 1);

    // The plot no road touches keeps every id.
    EXPECT_EQ(idsOf(plotAt(*ws, 3).points),
              (std::vector<std::optional<std::string>>{"c0", "c1", "c2", "c3"}));
    // The plots along the road are trimmed by half its width: their outer corners keep their ids,
    // the corners on the trim line are new.
    const SubPlotRecord& a = plotAt(*ws, 0);
    const SubPlotRecord& b = plotAt(*ws, 2);
    for (const SubPlotRecord* plot : {&a, &b}) {
        EXPECT_EQ(plot->roadGeometryApplied, true);
        ASSERT_TRUE(plot->preRoadPoints);
        // The outline from before the road stays a plain rectangle even though the plot itself was
        // trimmed.
        EXPECT_EQ(plot->preRoadPoints->size(), 4u);
    }
    int kept = 0;
    int fresh = 0;
    // Plot "a" reaches from x 0 to x 40 and loses 3, half of the road's 6, so its new edge is at x
    // 37. The two counts together also fix the number of corners at four.
    for (const BoundaryPoint& p : a.points) {
        if (p.x == 0) {
            EXPECT_TRUE(p.id == "a0" || p.id == "a3");
            ++kept;
        } else {
            EXPECT_NEAR(p.x, 37, 1e-9);
            EXPECT_TRUE(isNewVertexId(p.id));
            ++fresh;
        }
    }
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(fresh, 2);
    for (const BoundaryPoint& p : b.points) {
        if (p.x == 80)
            EXPECT_TRUE(p.id == "b1" || p.id == "b2");
        else
            EXPECT_NEAR(p.x, 43, 1e-9);
    }
    // The pre-road outline keeps its ids.
    EXPECT_EQ(idsOf(*a.preRoadPoints),
              (std::vector<std::optional<std::string>>{"a0", "a1", "a2", "a3"}));

    // A second rebuild with the same roads keeps all of them.
    const auto aIds = idsOf(a.points);
    const auto bIds = idsOf(b.points);
    rebuildRoadCutouts(*ws);
    EXPECT_EQ(idsOf(plotAt(*ws, 0).points), aIds);
    EXPECT_EQ(idsOf(plotAt(*ws, 2).points), bIds);
}

TEST(AfterRoadEndMoved, ReCutsOrKeepsANoticeForTheUser) {
    struct Case {
        const char* name;
        double fromY;  // the road's far end when the plots were cut
        double toY;    // and after the move
        bool notice;
    };
    const std::vector<Case> cases{{"moved outward: a longer road", 60, 100, false},
                                  {"moved inward: land would come back", 100, 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workspace for each case, so that neither a notice nor a cut from the first one
        // reaches the second.
        auto ws = dividedWorkspace();
        const int last =
            static_cast<int>(std::get<RoadRecord>(ws->document().subPlots[1]).centerline->size()) -
            1;
        const double x = std::get<RoadRecord>(ws->document().subPlots[1]).centerline->back().x;
        // The first move puts the road's end where it stood when the plots were cut, and the
        // rebuild then cuts them to match. x is taken from the road, so the end slides along the
        // road's own line.
        moveFirstRoadPoint(*ws, last, {x, c.fromY});
        rebuildRoadCutouts(*ws);
        // Copied by value: the call under test may write this record, and a reference would then
        // show the new points on both sides of the comparison.
        const auto aBefore = plotAt(*ws, 0).points;
        moveFirstRoadPoint(*ws, last, {x, c.toY});
        auto& state = roadToolStateOf(*ws);
        const auto revision = ws->revision();
        // The last argument is the road's place in the document list, where it is item 1, and not
        // its place among the scene's roads.
        afterRoadEndMoved(*ws, state, 1);
        // The revision rises by one in both cases, also when the plots are left alone and a notice
        // is raised.
        EXPECT_EQ(ws->revision(), revision + 1);
        const auto& aAfter = plotAt(*ws, 0).points;
        if (c.notice) {
            ASSERT_TRUE(state.pendingNotice);
            EXPECT_TRUE(state.pendingNotice->fromEndMove);
            ASSERT_FALSE(state.pendingNotice->impact.gains.empty());
            EXPECT_EQ(state.pendingNotice->impact.gains[0].plotId, "a");
            // Pulling the end from y 100 back to y 60 frees the strip from x 37 to x 40 along plot
            // "a", about 3 x 40 = 120, far above this bound.
            EXPECT_GT(state.pendingNotice->impact.gains[0].areaGain, 0.01);
            // The plots wait for the user's decision.
            EXPECT_EQ(idsOf(aAfter), idsOf(aBefore));
        } else {
            EXPECT_FALSE(state.pendingNotice);
            // Re-cut at once: the trim now runs the whole edge, so no corner stays at x 40.
            EXPECT_NE(idsOf(aAfter), idsOf(aBefore));
            for (const BoundaryPoint& p : aAfter) {
                EXPECT_TRUE(p.x == 0 || std::abs(p.x - 37) < 1e-9) << p.x << "," << p.y;
            }
        }
    }
}

TEST(RebuildRoadCutouts, ANotchGetsFourNewCornersAndTheRestKeepTheirIds) {
    // A road along part of plot c's top edge (y 0, x 84..96), 2 ft into the plot.
    auto ws = dividedWorkspace();
    // The fields are set directly, so the road's band still has its old place until it is made
    // again below. With 2 on the left and 0 on the right, the road lies on one side of its centre
    // line.
    auto& road = std::get<RoadRecord>(ws->document().subPlots[1]);
    road.centerline = std::vector<RoadJunctionPoint>{{84, 0, std::nullopt, Json::object()},
                                                     {96, 0, std::nullopt, Json::object()}};
    road.leftOffset = 2;
    road.rightOffset = 0;
    road.width = 2;
    // Moves the point to where it already is, just to have the band rebuilt from the new centre
    // line and offsets.
    moveFirstRoadPoint(*ws, 0, {84, 0});
    rebuildRoadCutouts(*ws);
    const SubPlotRecord& c = plotAt(*ws, 3);
    int kept = 0;
    int fresh = 0;
    for (const BoundaryPoint& p : c.points) {
        // The ids of the loaded plots have two characters, such as "c0", and generated ones start
        // with the longer "VTX_", so the length is enough to sort them.
        if (p.id && p.id->size() == 2) {
            ++kept;
        } else {
            EXPECT_TRUE(isNewVertexId(p.id));
            ++fresh;
        }
    }
    EXPECT_EQ(kept, 4);
    EXPECT_EQ(fresh, 4);
    // Four old corners plus four of the notch: two where it leaves the edge y 0, at x 84 and x 96,
    // and two at its depth of 2.
    EXPECT_EQ(c.points.size(), 8u);
    // The untouched plots keep everything.
    EXPECT_EQ(idsOf(plotAt(*ws, 0).points),
              (std::vector<std::optional<std::string>>{"a0", "a1", "a2", "a3"}));
}

TEST(AfterRoadEndMoved, AnItemThatIsNoRoadChangesNothing) {
    auto ws = dividedWorkspace();
    auto& state = roadToolStateOf(*ws);
    const auto revision = ws->revision();
    // Items 0 and 2 are plots, -1 lies before the list and 17 beyond its four items. All of them
    // must be ignored without an error, a revision or a notice.
    for (const int index : {0, 2, -1, 17}) afterRoadEndMoved(*ws, state, index);
    EXPECT_EQ(ws->revision(), revision);
    EXPECT_FALSE(state.pendingNotice);
}

// The drag ends in both cases, so the active point is released and listeners are told once. The
// plots are cut again just when the position was valid.
TEST(FinishRoadNetworkDrag, AnInvalidPositionDoesNotRebuild) {
    for (const bool invalid : {true, false}) {
        SCOPED_TRACE(invalid);
        auto ws = dividedWorkspace();
        auto& state = roadToolStateOf(*ws);
        int notified = 0;
        state.addListener([&] { ++notified; });
        const auto revision = ws->revision();

        // Without an open network edit the call returns quietly: no revision and no notification.
        finishRoadNetworkDrag(*ws, state);  // no network edit: nothing
        EXPECT_EQ(ws->revision(), revision);
        EXPECT_EQ(notified, 0);

        state.networkEdit.emplace();
        state.networkEdit->invalid = invalid;
        state.networkEdit->activeDrag = 3;
        finishRoadNetworkDrag(*ws, state);
        EXPECT_FALSE(state.networkEdit->activeDrag.has_value());
        EXPECT_EQ(notified, 1);
        EXPECT_EQ(ws->revision(), invalid ? revision : revision + 1);
        // The flag is unset in the loaded plots. Comparing with true makes unset count as not cut,
        // so the same line serves both cases.
        EXPECT_EQ(plotAt(*ws, 0).roadGeometryApplied == true, !invalid);
    }
}

TEST(FinishRoadPenDrag, ReleasesTheDraggedPointAndHandle) {
    auto ws = dividedWorkspace();
    auto& state = roadToolStateOf(*ws);
    int notified = 0;
    state.addListener([&] { ++notified; });
    // Without a pen session there is nothing to release, and listeners must not be woken.
    finishRoadPenDrag(*ws, state);
    EXPECT_EQ(notified, 0);

    state.penSession.emplace();
    state.penSession->dragSection = 1;
    state.penSession->dragPoint = 4;
    state.penSession->activeHandle = "left";
    finishRoadPenDrag(*ws, state);
    // -1 means that no section or point is being dragged, while the handle is an optional and
    // becomes empty. The session itself stays open, since just the drag has ended.
    EXPECT_EQ(state.penSession->dragSection, -1);
    EXPECT_EQ(state.penSession->dragPoint, -1);
    EXPECT_FALSE(state.penSession->activeHandle);
    EXPECT_EQ(notified, 1);
}

TEST(RefreshDraggedSubPlotAreas, AreasFollowTheNewShape) {
    auto ws = workspaceWith(std::string("{") + kSquare + R"(, "subPlots": [
      {"id":"locked","areaLocked":true,"roadGeometryApplied":true,"area":1,"targetArea":1,
       "grossAllocatedArea":5000,
       "points":[{"x":0,"y":0},{"x":30,"y":0},{"x":30,"y":100},{"x":0,"y":100}]},
      {"id":"plain","area":1,"targetArea":7,"grossAllocatedArea":1,
       "points":[{"x":30,"y":0},{"x":60,"y":0},{"x":60,"y":50},{"x":30,"y":50}]},
      {"id":"withPreRoad","area":1,"grossAllocatedArea":2,
       "points":[{"x":60,"y":0},{"x":70,"y":0},{"x":70,"y":10},{"x":60,"y":10}],
       "preRoadPoints":[{"x":60,"y":0},{"x":72,"y":0},{"x":72,"y":10},{"x":60,"y":10}]},
      {"id":"untouched","area":1,
       "points":[{"x":80,"y":0},{"x":90,"y":0},{"x":90,"y":10},{"x":80,"y":10}]}]})");
    const auto revision = ws->revision();
    // Plot 1 is named twice and 9 is beyond the list. The duplicate must do no harm, the unknown
    // index must be skipped, and the whole call still counts as one change.
    const std::vector<int> dragged{1, 0, 1, 2, 9};
    refreshDraggedSubPlotAreas(*ws, dragged);
    EXPECT_EQ(ws->revision(), revision + 1);

    const SubPlotRecord& locked = plotAt(*ws, 0);
    // The outline is 30 x 100 = 3000. The target of this locked plot follows the new area, while
    // its gross area of 5000 is kept; the plot carries `roadGeometryApplied`.
    EXPECT_NEAR(*locked.area, 3000, 1e-9);
    EXPECT_NEAR(*locked.targetArea, 3000, 1e-9);
    EXPECT_EQ(locked.grossAllocatedArea, 5000);

    const SubPlotRecord& plain = plotAt(*ws, 1);
    // 30 x 50 = 1500. With no lock the target stays 7, and with neither an applied road nor
    // pre-road points the gross area follows the outline.
    EXPECT_NEAR(*plain.area, 1500, 1e-9);
    EXPECT_EQ(plain.targetArea, 7);
    EXPECT_NEAR(*plain.grossAllocatedArea, 1500, 1e-9);

    const SubPlotRecord& withPreRoad = plotAt(*ws, 2);
    // 10 x 10 = 100 from the current corners. The pre-road outline would give 12 x 10 = 120, but
    // the gross area keeps its stored 2 and is not worked out from it.
    EXPECT_NEAR(*withPreRoad.area, 100, 1e-9);
    EXPECT_EQ(withPreRoad.grossAllocatedArea, 2);

    EXPECT_EQ(plotAt(*ws, 3).area, 1);

    // A label drag ends with no vertex: only the change is counted.
    refreshDraggedSubPlotAreas(*ws, {});
    EXPECT_EQ(ws->revision(), revision + 2);
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

TEST(RebuildRoadCutouts, ACurveRoadTakesItsBandFromThePlotAlongTheCurvedSide) {
    // Side 0 of the square bows outwards by an arc of height 8; plot "s" lies along it between
    // the stations 0.25 and 0.75 and a curve road 6 ft wide runs along the same stretch.
    auto ws = workspaceWith(std::string("{") + kSquare +
                            R"(, "curves": {"0": {"type":"arc","sagitta":-8}}, "subPlots": []})");
    // Copied out of the scene, which is a temporary and is gone at the end of this statement.
    const BoundaryGeometry boundary = partitionSceneOf(*ws).network.boundary;
    const auto curve = boundary.edgeCurve(0, {0, 0}, {100, 0});
    ASSERT_TRUE(curve);

    SubPlotRecord plot;
    plot.id = "s";
    // Two corners of the plot lie on the curve itself, at the same stations where the road begins
    // and ends, so the road runs along the whole of that side.
    const PlanePoint a = curve->pointAt(0.25);
    const PlanePoint b = curve->pointAt(0.75);
    plot.points = {stored(a.x, a.y, "s0"), stored(b.x, b.y, "s1"), stored(75, 50, "s2"),
                   stored(25, 50, "s3")};
    plot.preRoadPoints = plot.points;
    RoadRecord road;
    road.id = "curve";
    road.followsBoundaryCurve = true;
    // The full width goes to the left of the centre line and none to the right. As the centre line
    // is the boundary curve, the road's inner side runs 6 ft from it.
    road.leftOffset = 6;
    road.rightOffset = 0;
    road.width = 6;
    road.roadLocation = "inside";
    std::vector<RoadJunctionPoint> line;
    // 31 points spread evenly from station 0.25 to 0.75; i = 15, for example, gives 0.25 + 0.5 x
    // 15 / 30 = 0.5, the middle of the side.
    for (int i = 0; i <= 30; ++i) {
        const PlanePoint p = curve->pointAt(0.25 + 0.5 * i / 30);
        line.push_back({p.x, p.y, std::nullopt, Json::object()});
    }
    road.centerline = line;
    // Replaces the whole list, plot first, so the plot is item 0 below. The document is written
    // directly here, and markChanged then records the change.
    ws->document().subPlots = {plot, road};
    ws->markChanged();

    rebuildRoadCutouts(*ws);
    const SubPlotRecord& cut = plotAt(*ws, 0);
    EXPECT_EQ(cut.roadGeometryApplied, true);
    // Two far corners and at least three points on the new edge. A straight trim would give four
    // corners in all and fail here.
    ASSERT_GE(cut.points.size(), 5u);
    // The far corners keep their ids; every point of the new curved edge is new and lies 6 ft
    // inside the curve.
    int kept = 0;
    for (const BoundaryPoint& p : cut.points) {
        if (p.id == "s2" || p.id == "s3") {
            ++kept;
            continue;
        }
        EXPECT_TRUE(isNewVertexId(p.id)) << p.id.value_or("none");
        double nearest = 1e300;
        // Measures against the whole side as 400 short chords and keeps the smallest distance. The
        // chords stand slightly off the true arc, and the tolerance of 0.05 leaves room for that.
        for (int i = 0; i < 400; ++i) {
            nearest = std::min(nearest, projectOntoSegment({p.x, p.y}, curve->pointAt(i / 400.0),
                                                           curve->pointAt((i + 1) / 400.0))
                                            .distance);
        }
        EXPECT_NEAR(nearest, 6, 0.05) << p.x << "," << p.y;
    }
    EXPECT_EQ(kept, 2);
    // The plot before the road keeps its corners.
    EXPECT_EQ(idsOf(*cut.preRoadPoints),
              (std::vector<std::optional<std::string>>{"s0", "s1", "s2", "s3"}));
}

}  // namespace
}  // namespace quillmark::freeform
