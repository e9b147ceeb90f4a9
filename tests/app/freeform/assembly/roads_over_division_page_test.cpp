// Roads drawn over a division on the assembled Freeform page, with the mouse: the plot measured
// and divided between two owners through the dock and the division panel, then a T network drawn
// with the road pen (a main line and a branch from its middle) and the status card's check
// pressed. The written nets are the drawn plots less the road land on them, and with the road
// land they make the boundary; the card shows nothing remaining and the check finds nothing.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "freeform/partition/integrity_check.h"
#include "freeform/partition/status_card.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"
#include "tests/app/freeform/assembly/divider_page.h"

namespace quillmark::freeform {
namespace {

using FreeformRoadsOverDivision = testing::AssembledDividerPage;

// Areas of what the program stores, measured by GEOS.
class Ground {
  public:
    Ground() : h_(GEOS_init_r()) {}
    ~Ground() {
        for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
        GEOS_finish_r(h_);
    }
    Ground(const Ground&) = delete;
    Ground& operator=(const Ground&) = delete;

    GEOSGeometry* of(const std::vector<BoundaryPoint>& points) {
        const auto n = static_cast<unsigned>(points.size());
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i) {
            GEOSCoordSeq_setXY_r(h_, s, i, points[i % n].x, points[i % n].y);
        }
        return keep(GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, s), nullptr, 0));
    }
    GEOSGeometry* unite(GEOSGeometry* a, GEOSGeometry* b) {
        return a == nullptr ? b : keep(GEOSUnion_r(h_, a, b));
    }
    GEOSGeometry* meet(GEOSGeometry* a, GEOSGeometry* b) {
        return keep(GEOSIntersection_r(h_, a, b));
    }
    double area(const GEOSGeometry* g) {
        double a = 0;
        GEOSArea_r(h_, g, &a);
        return a;
    }
    bool valid(const GEOSGeometry* g) { return GEOSisValid_r(h_, g) == 1; }

  private:
    GEOSGeometry* keep(GEOSGeometry* g) {
        owned_.push_back(g);
        return g;
    }
    GEOSContextHandle_t h_;
    std::vector<GEOSGeometry*> owned_;
};

TEST_F(FreeformRoadsOverDivision, ATNetworkDrawnOverTheDivisionKeepsEveryOwnersFigures) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(divideInto({QStringLiteral("রহিম"), QStringLiteral("করিম")}));

    // The T over the owners' shared side, where the old count went wrong: the branch runs down
    // that side from its middle to the boundary, so the ground it shares with the main line lies
    // in both plots; the main line crosses the side there, square to it.
    const std::vector<PlanePoint> v = solvedOutline();
    ASSERT_EQ(v.size(), 3u);
    std::vector<PlanePoint> shared;
    {
        std::vector<const SubPlotRecord*> two;
        for (const PlotRecord& item : ws->document().subPlots) {
            if (const auto* plot = std::get_if<SubPlotRecord>(&item)) two.push_back(plot);
        }
        ASSERT_EQ(two.size(), 2u);
        for (const BoundaryPoint& a : two[0]->points) {
            for (const BoundaryPoint& b : two[1]->points) {
                if (std::hypot(a.x - b.x, a.y - b.y) < 1e-6) shared.push_back({a.x, a.y});
            }
        }
    }
    ASSERT_EQ(shared.size(), 2u);
    const PlanePoint junction{(shared[0].x + shared[1].x) / 2, (shared[0].y + shared[1].y) / 2};
    const PlanePoint along{shared[1].x - shared[0].x, shared[1].y - shared[0].y};
    const double length = std::hypot(along.x, along.y);
    const PlanePoint across{-along.y / length, along.x / length};
    // The main line reaches a third of the shared side's length to either side of it.
    const PlanePoint from{junction.x - across.x * length / 3, junction.y - across.y * length / 3};
    const PlanePoint to{junction.x + across.x * length / 3, junction.y + across.y * length / 3};
    const auto tap = [&](PlanePoint p) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, onCanvas(p.x, p.y));
        quillmark::testing::pumpTurns(3);
    };
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-road")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-loc-inside")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-next")));
    tap(from);
    tap(to);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-branch")));
    tap(junction);
    tap(shared[1]);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-confirm-path")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-width-confirm")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-next")));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return roadCount() == 2; })) << toastTexts();

    // What is written, judged on the ground: the network's sections as their union.
    Ground ground;
    GEOSGeometry* network = nullptr;
    std::vector<const SubPlotRecord*> plots;
    std::string group;
    for (const PlotRecord& item : ws->document().subPlots) {
        if (const auto* road = std::get_if<RoadRecord>(&item)) {
            GEOSGeometry* band = ground.of(road->points);
            EXPECT_TRUE(ground.valid(band));
            network = ground.unite(network, band);
            ASSERT_TRUE(road->roadNetworkGroup.has_value());
            if (group.empty()) group = *road->roadNetworkGroup;
            EXPECT_EQ(*road->roadNetworkGroup, group);
        } else if (const auto* plot = std::get_if<SubPlotRecord>(&item)) {
            plots.push_back(plot);
        }
    }
    ASSERT_EQ(plots.size(), 2u);
    ASSERT_NE(network, nullptr);
    std::vector<BoundaryPoint> outline;
    for (const PlanePoint p : v) {
        BoundaryPoint corner;
        corner.x = p.x;
        corner.y = p.y;
        outline.push_back(corner);
    }
    GEOSGeometry* land = ground.of(outline);
    double nets = 0;
    double takenFromPlots = 0;
    for (const SubPlotRecord* plot : plots) {
        GEOSGeometry* drawn = ground.of(plot->points);
        EXPECT_TRUE(ground.valid(drawn)) << plot->label.value_or("");
        const double roadOnIt = ground.area(ground.meet(drawn, network));
        const double net = plot->targetArea.value_or(-1);
        EXPECT_NEAR(net, ground.area(drawn) - roadOnIt, 0.01) << plot->label.value_or("");
        ASSERT_TRUE(plot->preRoadPoints.has_value());
        GEOSGeometry* before = ground.of(*plot->preRoadPoints);
        takenFromPlots += ground.area(ground.meet(before, network));
        nets += net;
    }
    const double roadLand = ground.area(ground.meet(network, land));
    // The branch meets the main line inside one of the plots: the ground they share is taken
    // once.
    EXPECT_NEAR(takenFromPlots, roadLand, 0.01);
    EXPECT_NEAR(nets + roadLand, ground.area(land), 0.01);

    // The status card, checked with its own button: nothing remains and nothing is wrong.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("status-integrity-check")));
    const std::string zero = formatAreaNumber(0.0, workspaceAreaUnit(*ws));
    auto* remaining = testing::waitShown<QLabel>(QStringLiteral("status-value-3-number"));
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(remaining->text().toStdString(), zero);
    EXPECT_NE(testing::waitShown<QLabel>(QStringLiteral("status-all-clear")), nullptr)
        << toastTexts();
    EXPECT_TRUE(testing::toastShown(*ws, kIntegrityOkToast)) << toastTexts();
}

}  // namespace
}  // namespace quillmark::freeform
