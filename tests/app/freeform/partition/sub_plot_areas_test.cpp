// The outline area and the shown area of each sub-plot, kept in the geometry cache of the
// workspace's revision.

#include "freeform/partition/sub_plot_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "shell/common/area_format.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

Json xy(double x, double y) {
    Json point = Json::object();
    point["x"] = x;
    point["y"] = y;
    return point;
}

Json rectangle(double x0, double y0, double x1, double y1) {
    return Json::array({xy(x0, y0), xy(x1, y0), xy(x1, y1), xy(x0, y1)});
}

// A 100 x 100 plot with the given sub-plot and road records.
freeform::ProjectDocument planWith(const Json& subPlots) {
    Json value = {{"points", rectangle(0, 0, 100, 100)},
                  {"exactPoints", rectangle(0, 0, 100, 100)},
                  {"subPlots", subPlots}};
    return freeform::readProjectDocument(value);
}

Json plot(const std::string& id, double x0, double x1) {
    return {{"id", id}, {"points", rectangle(x0, 0, x1, 100)}};
}

// A road band 20 wide across the whole plot, at x 40..60.
Json road(const std::string& location) {
    Json value = {{"id", "RD1"}, {"isRoad", true}, {"points", rectangle(40, -1, 60, 101)}};
    if (!location.empty()) value["roadLocation"] = location;
    return value;
}

class SubPlotAreasTest : public ::testing::Test {
  protected:
    FreeformWorkspace& ws() { return harness_.ws(); }
    std::shared_ptr<freeform::GeometryCache> cache() {
        return freeform::workspaceGeometryCache(ws());
    }
    void install(freeform::ProjectDocument document) {
        ws().applyChange([&](freeform::ProjectDocument& d) { d = std::move(document); });
    }

    WorkspaceHarness harness_;
};

TEST_F(SubPlotAreasTest, EachFigureIsComputedOncePerRevision) {
    install(planWith(Json::array({plot("A", 0, 50), plot("B", 50, 100)})));
    auto first = cache();
    EXPECT_TRUE(first->outlineAreaByIndex.empty());
    EXPECT_TRUE(first->shownAreaByIndex.empty());

    // Every request of a paint or a list, repeated: one computation per index.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(freeform::displayedArea(*cache(), i), 5000) << round << " " << i;
            EXPECT_DOUBLE_EQ(freeform::plotAreaOf(*cache(), i), 5000);
        }
    }
    EXPECT_EQ(cache().get(), first.get());
    EXPECT_EQ(first->outlineAreaByIndex.size(), 2u);
    EXPECT_EQ(first->shownAreaByIndex.size(), 2u);

    // Later requests read the kept values, never computing again within the revision.
    first->outlineAreaByIndex[0] = -1;
    first->shownAreaByIndex[1] = -2;
    EXPECT_DOUBLE_EQ(freeform::plotAreaOf(*cache(), 0), -1);
    EXPECT_DOUBLE_EQ(freeform::displayedArea(*cache(), 1), -2);

    // The next revision starts over from the document.
    ws().markChanged();
    auto next = cache();
    ASSERT_NE(next.get(), first.get());
    EXPECT_TRUE(next->outlineAreaByIndex.empty());
    EXPECT_DOUBLE_EQ(freeform::plotAreaOf(*next, 0), 5000);
    EXPECT_DOUBLE_EQ(freeform::displayedArea(*next, 1), 5000);
    EXPECT_EQ(next->outlineAreaByIndex.size(), 2u);  // the shown area asked for the outline's
    EXPECT_EQ(next->shownAreaByIndex.size(), 1u);
}

TEST_F(SubPlotAreasTest, RoadDeductionOnlyWhenThePlanHasRoads) {
    struct Case {
        const char* name;
        bool withRoad;
        std::string location;
        bool hasRoads;
        double shown;
    };
    const std::vector<Case> cases = {
        {"no road", false, "", false, 10000},
        {"inside road", true, "", true, 8000},
        {"road marked inside", true, "inside", true, 8000},
        // An outside road counts as a road of the plan but takes nothing from the plots.
        {"outside road", true, "outside", true, 10000},
    };
    for (const Case& c : cases) {
        Json subPlots = Json::array({plot("A", 0, 100)});
        if (c.withRoad) subPlots.push_back(road(c.location));
        install(planWith(subPlots));
        auto current = cache();
        EXPECT_EQ(freeform::hasRoads(*current), c.hasRoads) << c.name;
        EXPECT_NEAR(freeform::displayedArea(*current, 0), c.shown, 1e-9) << c.name;
        // The outline area never deducts.
        EXPECT_NEAR(freeform::plotAreaOf(*current, 0), 10000, 1e-9) << c.name;
    }
}

TEST_F(SubPlotAreasTest, TheOutlineFollowsAnInternalCurve) {
    // Sub-plot A's right side bulges out by 5 feet as a parabola: 2/3 x 100 x 5 more.
    Json a = plot("A", 0, 50);
    a["points"][1]["id"] = "v1";
    a["points"][2]["id"] = "v2";
    a["internalCurves"] =
        Json::array({{{"startId", "v1"}, {"endId", "v2"}, {"height", 5}, {"type", "parabolic"}}});
    install(planWith(Json::array({a})));
    auto current = cache();
    ASSERT_EQ(current->subPlots[0].internalCurves.size(), 1u);
    const double area = freeform::plotAreaOf(*current, 0);
    EXPECT_GT(std::abs(area - 5000), 300);
    EXPECT_NEAR(std::abs(area - 5000), 2.0 / 3.0 * 100 * 5, 5);
    // The outline kept for the revision is the one the area was taken from.
    const auto& outline = freeform::subPlotOutline(*current, 0);
    EXPECT_NEAR(std::abs(signedPolygonArea(outline)), area, 1e-9);
    EXPECT_EQ(&freeform::subPlotOutline(*cache(), 0), &outline);
}

TEST_F(SubPlotAreasTest, AnIndexOutsideTheListIsZeroAndNotKept) {
    install(planWith(Json::array({plot("A", 0, 50)})));
    auto current = cache();
    for (int index : {-1, 1, 7}) {
        EXPECT_DOUBLE_EQ(freeform::plotAreaOf(*current, index), 0) << index;
        EXPECT_DOUBLE_EQ(freeform::displayedArea(*current, index), 0) << index;
    }
    EXPECT_TRUE(current->outlineAreaByIndex.empty());
    EXPECT_TRUE(current->shownAreaByIndex.empty());
}

}  // namespace
}  // namespace quillmark::testing
