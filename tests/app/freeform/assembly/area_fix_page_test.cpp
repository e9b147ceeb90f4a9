// The area fix on the launcher's Freeform page as the program assembles it, after a road: the
// solved triangle divided in two, a road drawn across it with the road pen, then a plot's target
// typed in its long-press sheet and the fix run from its bar by a side's length at both ends, all
// with the mouse and the keyboard. The plot then keeps its target in land, the road deducted; the
// card and the written figures agree; nothing is left over.

#include <QLabel>
#include <cmath>
#include <sstream>

#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/measure/shape_solver.h"
#include "freeform/partition/area_fix.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/status_card.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/area_format.h"
#include "tests/app/freeform/assembly/divider_page.h"

namespace quillmark::freeform::testing {

using geometry::polygonOverlapArea;

namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

class AreaFixPage : public AssembledDividerPage {
  protected:
    QPoint screenOf(PlanePoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x * ws->zoom() + ws->panX())),
                      static_cast<int>(std::lround(p.y * ws->zoom() + ws->panY())));
    }
    // Holds the mouse on the canvas at `at` until a sheet opens.
    QWidget* longPress(QPoint at) {
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
        QWidget* panel = nullptr;
        pumpUntil(
            [&] {
                panel = findShown<QWidget>(QStringLiteral("workspace-menu-panel"));
                return panel != nullptr;
            },
            3000);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(2);
        return panel;
    }
    std::vector<SubPlot> plots() const { return workspaceGeometryCache(*ws)->subPlots; }
    // What the roads leave of plot `index`: its outline less every road band over it.
    double landOf(int index) const {
        const auto all = plots();
        const SubPlot& plot = all[static_cast<std::size_t>(index)];
        double land = std::abs(signedPolygonArea(plot.points));
        for (const SubPlot& road : all) {
            if (road.isRoad) land -= polygonOverlapArea(plot.points, road.points);
        }
        return land;
    }
};

TEST_F(AreaFixPage, AFixAfterARoadHoldsItsTargetInLandAndTheCardAgrees) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(divideInto({QStringLiteral("ক"), QStringLiteral("খ")}));
    ASSERT_NO_FATAL_FAILURE(drawRoad());
    ws->setToolMode(std::string("partition"));
    pumpTurns(3);
    ASSERT_EQ(plots().size(), 3u);
    ASSERT_TRUE(plots()[2].isRoad);
    const double before = landOf(0);
    ASSERT_GT(before, 50);

    // The target, 12 sq ft more than the plot holds, typed in square feet in its sheet, opened
    // by a press on the plot's land clear of the road.
    const SubPlot first = plots()[0];
    const SubPlot road = plots()[2];
    PlanePoint middle{0, 0};
    for (const PlanePoint p : first.points) {
        middle.x += p.x / static_cast<double>(first.points.size());
        middle.y += p.y / static_cast<double>(first.points.size());
    }
    PlanePoint inside = middle;
    double clearance = -1;
    for (const PlanePoint corner : first.points) {
        for (const double t : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}) {
            const PlanePoint p{middle.x + (corner.x - middle.x) * t,
                               middle.y + (corner.y - middle.y) * t};
            if (!pointInPolygon(first.points, p) || pointInPolygon(road.points, p)) continue;
            double nearest = 1e9;
            for (const SubPlot* shape : {&road, &first}) {
                const auto& ring = shape->points;
                for (std::size_t k = 0; k < ring.size(); ++k) {
                    nearest = std::min(
                        nearest,
                        projectOntoSegment(p, ring[k], ring[(k + 1) % ring.size()]).distance);
                }
            }
            if (nearest > clearance) {
                clearance = nearest;
                inside = p;
            }
        }
    }
    // Clear of every side by more than a press's reach.
    ASSERT_GT(clearance * ws->zoom(), 24);
    QWidget* sheet = longPress(screenOf(inside));
    ASSERT_NE(sheet, nullptr);
    auto* row = framework::findByKey<QAbstractButton>(sheet, QStringLiteral("plot-sheet-area"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    pumpTurns(3);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("plot-area-unit-sqft")));
    const double target = std::round((before + 12) * 100) / 100;
    std::ostringstream typed;
    typed.precision(12);
    typed << target;
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("plot-area-field"), QString::fromStdString(typed.str())));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("plot-area-save")));
    ASSERT_TRUE(pumpUntil([&] { return findShown<QWidget>("area-fix-bar") != nullptr; }))
        << toastTexts();

    // A side's length at both ends: the side away from the land's edge, tapped on the canvas.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("area-fix-mode-length")));
    const SubPlot plot = plots()[0];
    const int side = innermostSide(plot, workspaceGeometryCache(*ws)->geometry);
    const PlanePoint a = plot.points[static_cast<std::size_t>(side)];
    const PlanePoint b = plot.points[(static_cast<std::size_t>(side) + 1) % plot.points.size()];
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                      screenOf({(a.x + b.x) / 2, (a.y + b.y) / 2}));
    pumpTurns(3);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("area-fix-end-both")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("area-fix-apply")));
    ASSERT_TRUE(pumpUntil([&] { return findShown<QWidget>("area-fix-bar") == nullptr; }))
        << toastTexts();

    EXPECT_EQ(ws->toasts().back().kind, ToastKind::success) << toastTexts();
    EXPECT_NEAR(landOf(0), target, 0.01);
    // Each plot's written figure is the card's and the land it holds.
    const auto cache = workspaceGeometryCache(*ws);
    double written = 0;
    for (int i = 0; i < 2; ++i) {
        const SubPlot& p = cache->subPlots[static_cast<std::size_t>(i)];
        ASSERT_TRUE(p.grossAllocatedArea);
        const double net = *p.grossAllocatedArea - p.roadDeductionSqFt;
        written += net;
        EXPECT_NEAR(net, landOf(i), 0.01) << i;
        EXPECT_NEAR(subPlotAreaAfterRoads(p, cache->subPlots, &cache->geometry), net, 0.01) << i;
        EXPECT_EQ(idleCorners(p.points).size(), 0u) << i;
        EXPECT_TRUE(isSimplePolygon(p.points)) << i;
    }
    EXPECT_NEAR(polygonOverlapArea(cache->subPlots[0].points, cache->subPlots[1].points), 0, 0.01);
    const PartitionTotals totals = partitionTotalsOf(*ws);
    EXPECT_NEAR(totals.allocated, written, 0.01);
    EXPECT_NEAR(totals.remaining, 0, 0.01);
    EXPECT_NEAR(totals.allocated + totals.roads, 600, 0.01);
    // The card paints nothing left over: a zero figure, its sign that of the remainder (the
    // area figure writes the sign of any negative value, however small).
    auto* remaining = findShown<QLabel>(QStringLiteral("status-value-3-number"));
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(remaining->text(),
              std::signbit(totals.remaining) ? QStringLiteral("-০.০০০") : QStringLiteral("০.০০০"));

    // The fix with the roads cut again is one step back.
    ws->undo();
    pumpTurns(3);
    EXPECT_NEAR(landOf(0), before, 0.01);
    EXPECT_NEAR(partitionTotalsOf(*ws).remaining, 0, 0.01);
}

}  // namespace
}  // namespace quillmark::freeform::testing
