// The hand-off of plots to the Freeform divider: which plots may go, one plot's map (title,
// trimmed name, turned points, area from the unturned corners, display flags, road role, hatch
// colour), and several chosen plots turned about their common mean.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "easy_measure/workspace/easy_partition_entry.h"
#include "tests/app/easy_measure/model/plot_shapes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using testing_plots::squarePlot;

class FreeformHandoffTest : public ::testing::Test {
  protected:
    void SetUp() override { model.drawing().feetPerPixel = 1.1; }
    EasyWorkspaceModel model;
};

TEST_F(FreeformHandoffTest, OnlyVisibleOutlinesAndSelectedRoadsAreCandidates) {
    EasyPlot circle = squarePlot(0, 0, 10, "P");
    circle.circleData = CircleData{5, 5, 5};
    EasyPlot twoCorners;
    twoCorners.points = {{0, 0}, {5, 5}};
    EasyPlot hidden = squarePlot(0, 0, 10, "P");
    hidden.visible = false;
    EasyPlot road = squarePlot(20, 0, 10, "P");
    road.role = "road";
    model.drawing().plots = {squarePlot(0, 0, 10, "P"), circle, twoCorners, hidden, road};
    EXPECT_EQ(freeformCandidates(model), (std::vector<int>{0}));
    model.selection.add("plot:4");
    EXPECT_EQ(freeformCandidates(model), (std::vector<int>{0, 4}));
}

TEST_F(FreeformHandoffTest, OnePlotsMapWithoutRotationKeepsItsCorners) {
    EasyPlot plot = squarePlot(10, 20, 100, "  উত্তর ভিটা ");
    plot.dagNo = "12";
    plot.labelsHidden = true;
    plot.showLabels = true;
    model.drawing().plots = {plot};
    const Json map = buildFreeformHandoff(model, 0, std::nullopt, 1234);
    EXPECT_EQ(map["kind"], "qm_primer_measure_to_freeform");
    EXPECT_EQ(map["source"], "measure_primer");
    EXPECT_EQ(map["title"], "দাগ 12");
    EXPECT_EQ(map["plotName"], "উত্তর ভিটা");
    EXPECT_EQ(map["dagNo"], "12");
    ASSERT_EQ(map["points"].size(), 4u);
    EXPECT_DOUBLE_EQ(map["points"][2]["x"].get<double>(), 110);
    EXPECT_DOUBLE_EQ(map["points"][2]["y"].get<double>(), 120);
    EXPECT_EQ(map["exactPoints"], map["points"]);
    EXPECT_NEAR(map["areaDec"].get<double>(), 10000 * 1.21 / 435.6, 1e-9);
    EXPECT_EQ(map["sourceViewRotation"].get<double>(), 0);
    EXPECT_EQ(map["display"], (Json{{"sides", false}, {"area", false}, {"number", false}}));
    EXPECT_FALSE(map.contains("plotRole"));
    EXPECT_FALSE(map.contains("hatch"));
    EXPECT_EQ(map["importedAt"], 1234);
    // A plot without a dag number is titled by its name as stored.
    model.drawing().plots[0].dagNo.clear();
    EXPECT_EQ(buildFreeformHandoff(model, 0, std::nullopt, 0)["title"], "  উত্তর ভিটা ");
}

TEST_F(FreeformHandoffTest, ARoadWithAHatchCarriesItsRoleAndTheHatchColour) {
    EasyPlot road = squarePlot(0, 0, 10, "P");
    road.role = "road";
    road.color = "#2563eb";
    road.hatch = Json{{"pattern", "cross"}, {"spacingFt", 6}};
    model.drawing().plots = {road};
    const Json map = buildFreeformHandoff(model, 0, std::nullopt, 0);
    EXPECT_EQ(map["plotRole"], "road");
    EXPECT_EQ(map["display"], (Json{{"sides", false}, {"area", false}, {"number", false}}));
    EXPECT_EQ(map["hatch"]["pattern"], "cross");
    EXPECT_EQ(map["hatch"]["spacingFt"].get<double>(), 6);
    EXPECT_EQ(map["hatch"]["color"], "#2563eb");
}

TEST_F(FreeformHandoffTest, ChosenPlotsTurnAboutTheirCommonMean) {
    model.drawing().plots = {squarePlot(0, 0, 10, "P"), squarePlot(100, 0, 10, "P"),
                             squarePlot(500, 500, 10, "P")};
    model.view.rotation = std::numbers::pi / 2;
    // Two chosen: both turn about (55, 5), the mean of their eight corners.
    const auto both = freeformHandoffsFor(model, {0, 1}, 7);
    ASSERT_EQ(both.size(), 2u);
    // (0, 0) turned a quarter about (55, 5): (55 + 5, 5 - 55).
    EXPECT_NEAR(both[0]["points"][0]["x"].get<double>(), 60, 1e-9);
    EXPECT_NEAR(both[0]["points"][0]["y"].get<double>(), -50, 1e-9);
    EXPECT_NEAR(both[1]["points"][0]["x"].get<double>(), 60, 1e-9);
    EXPECT_NEAR(both[1]["points"][0]["y"].get<double>(), 50, 1e-9);
    // The area comes from the unturned corners.
    EXPECT_NEAR(both[1]["areaDec"].get<double>(), 100 * 1.21 / 435.6, 1e-9);
    // One chosen: it turns about its own centroid (505, 505).
    const auto one = freeformHandoffsFor(model, {2}, 7);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0]["points"][0]["x"].get<double>(), 510, 1e-9);
    EXPECT_NEAR(one[0]["points"][0]["y"].get<double>(), 500, 1e-9);
}

}  // namespace
}  // namespace quillmark::easy
