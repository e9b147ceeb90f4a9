// Joining adjacent plot hand-offs into one land: which plots join (shared whole sides, T
// junctions) and which stay apart (corner contact, overlaps, a ring around an unchosen plot,
// curved sides, corners welded only within half a foot), the merged map's keys, and order.
#include "primer_measure/handoff/pm_plot_merge.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillmark::primer;
using Json = nlohmann::ordered_json;

namespace {

// Checks the joining of plots at three levels: grouping bare corner rings, merging whole hand-off
// maps, and tracing the outline of one group. The helpers build the maps and squares that go in
// and measure the area of the rings that come out. Grouping works on coordinates and a weld
// distance, while the map merge takes its distance from the feet per pixel stored in the
// hand-offs. An outline is expected only where plots really join; a plot that stays alone has
// none.
Json handoff(const std::string& title, std::vector<MergePoint> points, double fpp = 1) {
    Json list = Json::array();
    for (const MergePoint& p : points) list.push_back(Json{{"x", p.x}, {"y", p.y}});
    // The area is a fixed 1.5 whatever the points are, so a merged 3.0 can only come from adding
    // the stored values, not from measuring the outline.
    return Json{{"kind", "qm_primer_measure_to_freeform"},
                {"source", "measure_primer"},
                {"title", title},
                {"plotName", title},
                {"dagNo", title.empty() ? "" : "d" + title},
                {"points", list},
                {"exactPoints", list},
                {"areaDec", 1.5},
                {"sourceFeetPerPixel", fpp},
                {"sourceViewRotation", 0},
                {"sourceItemIndex", 7},
                {"hatch", Json{{"pattern", "solid"}}},
                {"display", Json{{"sides", true}}},
                {"importedAt", 5}};
}

// Goes round from the corner at (x, y), first along x, and does not repeat the first corner at the
// end.
std::vector<MergePoint> squareRing(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// Shoelace formula; the modulo closes the ring and the absolute value makes the winding
// irrelevant. For a square of side 10 at the origin the terms add up to 200, which gives 100.
double absArea(const std::vector<MergePoint>& ring) {
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % ring.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::abs(sum / 2);
}

}  // namespace

TEST(PmPlotMerge, WhichPlotsJoin) {
    struct Case {
        const char* name;
        std::vector<std::vector<MergePoint>> plots;
        // Indexes into the plots that have a curved side. Such a plot stays alone even where it
        // shares a whole straight side.
        std::set<std::size_t> curved;
        std::vector<std::vector<std::size_t>> groups;  // members of each output group
        std::vector<std::size_t> outlineCorners;       // 0 for a group without outline
    };
    // Corner counts leave out points on a straight run. Two equal squares side by side lose both
    // shared corners and keep 4. In the T junction (20, 0) disappears, but (20, 10) and (20, 20)
    // stay as the step, which makes 6.
    const std::vector<Case> cases = {
        {"shared whole side", {squareRing(0, 0, 10), squareRing(10, 0, 10)}, {}, {{0, 1}}, {4}},
        {"reversed winding",
         {squareRing(0, 0, 10), {{20, 0}, {20, 10}, {10, 10}, {10, 0}}},
         {},
         {{0, 1}},
         {4}},
        {"T junction", {squareRing(0, 0, 20), squareRing(20, 0, 10)}, {}, {{0, 1}}, {6}},
        {"corner contact", {squareRing(0, 0, 10), squareRing(10, 10, 10)}, {}, {{0}, {1}}, {0, 0}},
        {"apart", {squareRing(0, 0, 10), squareRing(30, 0, 10)}, {}, {{0}, {1}}, {0, 0}},
        {"curved neighbour",
         {squareRing(0, 0, 10), squareRing(10, 0, 10)},
         {1},
         {{0}, {1}},
         {0, 0}},
        {"overlap",
         {squareRing(0, 0, 10), {{5, 0}, {15, 0}, {15, 10}, {5, 10}}},
         {},
         {{0}, {1}},
         {0, 0}},
        {"welded within half a foot",
         {squareRing(0, 0, 10), {{10.04, 0}, {20, 0}, {20, 10}, {10.03, 10}}},
         {},
         {{0, 1}},
         {4}},
        {"not welded beyond half a foot",
         {squareRing(0, 0, 10), {{10.6, 0}, {20, 0}, {20, 10}, {10.6, 10}}},
         {},
         {{0}, {1}},
         {0, 0}},
        {"only B and C join",
         {squareRing(0, 0, 10), squareRing(30, 0, 10), squareRing(40, 0, 10)},
         {},
         {{0}, {1, 2}},
         {0, 4}},
        // Four plots around an unchosen courtyard: the union has a hole.
        {"ring around a courtyard",
         {{{0, 0}, {30, 0}, {30, 10}, {0, 10}},
          {{20, 10}, {30, 10}, {30, 20}, {20, 20}},
          {{0, 20}, {30, 20}, {30, 30}, {0, 30}},
          {{0, 10}, {10, 10}, {10, 20}, {0, 20}}},
         {},
         {{0}, {1}, {2}, {3}},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The weld distance is in the units of the points, so a gap of 0.04 closes and one of 0.6
        // does not.
        const auto groups = mergePlots(c.plots, c.curved, 0.5);
        // Must stop the test on a mismatch, since the loop below indexes the expected lists by the
        // same position.
        ASSERT_EQ(groups.size(), c.groups.size()) << c.name;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g].members, c.groups[g]) << c.name;
            EXPECT_EQ(groups[g].outline ? groups[g].outline->size() : 0u, c.outlineCorners[g])
                << c.name;
            if (groups[g].outline) {
                double sum = 0;
                for (std::size_t m : groups[g].members) sum += absArea(c.plots[m]);
                // Welding closes small gaps, so the areas agree only nearly: the welded case has
                // plots of 100 and 99.65 under an outline of 200, and the 0.35 between them is
                // within half a percent.
                EXPECT_NEAR(absArea(*groups[g].outline), sum, 0.005 * sum) << c.name;
            }
        }
    }
}

TEST(PmPlotMerge, MergedHandoffKeys) {
    // The second and third plots share the side at x = 10, while the first starts at 30, ten
    // beyond their end. The group of the first plot comes out first.
    std::vector<Json> in = {handoff("A", squareRing(30, 0, 10)),
                            handoff(" ক ", squareRing(0, 0, 10)),
                            handoff("", squareRing(10, 0, 10))};
    const auto out = mergeSelectedPlots(in);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], in[0]);  // the plot apart is sent unchanged
    const Json& merged = out[1];
    // The title is trimmed and the third plot's empty one adds no separator; the same holds for
    // the plot number below.
    EXPECT_EQ(merged["title"], "ক");
    EXPECT_EQ(merged["plotName"], "");
    EXPECT_EQ(merged["dagNo"], "d ক");
    EXPECT_DOUBLE_EQ(merged["areaDec"].get<double>(), 3.0);
    EXPECT_EQ(merged["points"], merged["exactPoints"]);
    EXPECT_EQ(merged["points"].size(), 4u);
    for (const char* gone : {"curves", "hatch", "sourceItemIndex"}) {
        EXPECT_FALSE(merged.contains(gone)) << gone;
    }
    // The ordered JSON type keeps insertion order, so this fixes the order of the keys as well as
    // which are present.
    std::vector<std::string> keys;
    for (auto it = merged.begin(); it != merged.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "source", "title", "plotName", "dagNo",
                                              "points", "exactPoints", "areaDec",
                                              "sourceFeetPerPixel", "sourceViewRotation", "display",
                                              "importedAt", "mergedFrom"}));
    ASSERT_EQ(merged["mergedFrom"].size(), 2u);
    // The source entries keep the raw values, with the spaces the merged title lost.
    EXPECT_EQ(merged["mergedFrom"][0]["title"], " ক ");
    EXPECT_EQ(merged["mergedFrom"][0]["points"], in[1]["points"]);
    EXPECT_EQ(merged["mergedFrom"][1]["dagNo"], "");
}

TEST(PmPlotMerge, TitlesJoinedAndToleranceFollowsScale) {
    // At 0.1 feet per pixel half a foot is 5 pixels: a gap of 0.8 pixels still welds.
    const auto joined =
        mergeSelectedPlots({handoff("A", squareRing(0, 0, 100), 0.1),
                            handoff("B", {{100.8, 0}, {200, 0}, {200, 100}, {100.8, 100}}, 0.1)});
    // With a fixed distance of 0.5 pixels the gap of 0.8 would stay open and two hand-offs would
    // come back.
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]["title"], "A + B");
    EXPECT_EQ(joined[0]["dagNo"], "dA, dB");
    // A single hand-off comes back unchanged, index and hatch kept.
    const Json one = handoff("A", squareRing(0, 0, 10));
    const auto single = mergeSelectedPlots({one});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], one);
}

TEST(PmPlotMerge, TraceRejectsPinchPoints) {
    // Two squares sharing only a corner vertex, given as one group: the boundary touches itself.
    const std::vector<MergePoint> vertices = {{0, 0},   {10, 0},  {10, 10}, {0, 10},
                                              {20, 10}, {20, 20}, {10, 20}};
    // Each ring lists indexes into the vertices, and both contain vertex 2 at (10, 10). The first
    // square alone does trace, so the refusal comes from the touching corner.
    EXPECT_FALSE(traceUnionOutline({{0, 1, 2, 3}, {2, 4, 5, 6}}, vertices, 0.5));
    EXPECT_TRUE(traceUnionOutline({{0, 1, 2, 3}}, vertices, 0.5));
}
