// The trace tool on the assembled Freeform page, driven by clicks, drags and keys on the canvas:
// points are added one at a time and a repeated point is refused, Enter finishes the trace and
// asks for its dag number and, once finished, begins the next one; with no trace running a click
// selects the nearest traced vertex (the later plot's on a shared corner) and a drag moves it
// once points are unlocked, measuring the plot again.
#include "freeform/maps/mouza_trace_tool.h"

#include "freeform/document/mouza_records.h"
#include "freeform/document/project_document.h"
#include "freeform/tools/draw_tool.h"
#include "freeform/wizard/map_underlay_state.h"
#include "shell/common/area_format.h"
#include "tests/app/freeform/assembly/divider_page.h"

namespace quillmark::freeform::testing {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

MouzaPlot squarePlot(const std::string& id, double left, double top, double side) {
    MouzaPlot plot;
    plot.id = id;
    plot.label = id;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}}) {
        BoundaryPoint p;
        p.x = x;
        p.y = y;
        plot.points.push_back(p);
    }
    plot.area = side * side;
    plot.measurements = MouzaMeasurements::fromOutline(plot.points);
    return plot;
}

class MouzaTracePage : public AssembledDividerPage {
  protected:
    // The page in the drawing phase, tracing, with the trace tool.
    void openTracing(bool running, std::vector<MouzaPlot> plots = {}) {
        ASSERT_NO_FATAL_FAILURE(openPage());
        ws->applyChange([&](ProjectDocument& d) {
            d.mouzaTraceMode = true;
            d.drawingSourceMode = "map";
            d.polylineCommandActive = running;
            d.mouzaPlots = std::move(plots);
        });
        ws->setToolMode("mouza-trace");
        pumpTurns(3);
        ASSERT_EQ(ws->activeTool()->id(*ws), "mouza-trace");
    }

    QPoint screenAt(double x, double y) const {
        const CanvasPoint s = activePaintContext(*ws).toScreen(CanvasPoint{x, y});
        return QPoint(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
    }

    void clickAt(const QPoint& at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(2);
    }

    void dragFrom(const QPoint& from, const QPoint& to) {
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas, from + (to - from) / 3);
        QTest::mouseMove(canvas, from + (to - from) * 2 / 3);
        QTest::mouseMove(canvas, to);
        pumpTurns(2);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
        pumpTurns(2);
    }
};

TEST_F(MouzaTracePage, ClicksTraceAPlotAndEnterFinishesAndBeginsTraces) {
    ASSERT_NO_FATAL_FAILURE(openTracing(true));
    const std::vector<QPoint> corners = {{300, 250}, {600, 250}, {450, 500}};
    for (const QPoint& corner : corners) clickAt(corner);
    ASSERT_EQ(ws->document().points.size(), 3u);

    // The last point again: refused with a note.
    clickAt(corners.back());
    EXPECT_EQ(ws->document().points.size(), 3u);
    EXPECT_TRUE(toastShown(*ws, std::string(kPointAlreadyThere)));

    // Enter finishes the trace and asks for the dag number.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Return);
    auto* dag = waitShown<QLineEdit>(QStringLiteral("mouza-dag-text"));
    ASSERT_NE(dag, nullptr);
    QTest::keyClicks(dag, QStringLiteral("15"));
    click(QStringLiteral("mouza-dag-save"));
    ASSERT_TRUE(pumpUntil([&] {
        return ws->document().mouzaPlots.size() == 1 &&
               ws->document().mouzaPlots[0].label == std::optional<std::string>("15");
    }));
    EXPECT_EQ(ws->document().polylineCommandActive, std::optional<bool>(false));
    EXPECT_TRUE(ws->document().points.empty());
    const MouzaPlot& plot = ws->document().mouzaPlots[0];
    ASSERT_TRUE(plot.measurements.has_value());
    EXPECT_EQ(plot.measurements->sides.size(), 3u);

    // Finished, Space begins the next polyline.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Space);
    pumpTurns(2);
    EXPECT_EQ(ws->document().polylineCommandActive, std::optional<bool>(true));
    EXPECT_TRUE(toastShown(*ws, kTracePolylineStartedText));
    clickAt({320, 260});
    EXPECT_EQ(ws->document().points.size(), 1u);
}

TEST_F(MouzaTracePage, HoverWithTheCommandUnsetPointsTheGuideAtTheSnappedPoint) {
    // A document that never said whether its polyline command is on counts it as on.
    ASSERT_NO_FATAL_FAILURE(openTracing(true));
    const QPoint first(300, 250);
    clickAt(first);
    ASSERT_EQ(ws->document().points.size(), 1u);
    const QPoint survey(560, 420);
    const CanvasPoint surveyPlan = activePaintContext(*ws).toPlan(
        CanvasPoint{double(survey.x()), double(survey.y())});
    ws->applyChange([&](ProjectDocument& d) {
        d.polylineCommandActive = std::nullopt;
        d.unknownKeys["surveyPoints"] =
            Json::array({Json{{"id", "S1"}, {"x", surveyPlan.x}, {"y", surveyPlan.y}}});
    });
    ws->updateSettings([](WorkspaceSettings& settings) { settings.partMagnetEnabled = true; });
    pumpTurns(2);
    ASSERT_TRUE(canEditOutline(*ws));

    // The pointer 4 px off the survey point: the next point would go onto it.
    canvas->setMouseTracking(true);
    QTest::mouseMove(canvas, survey + QPoint(4, 3));
    pumpTurns(2);
    const std::optional<CanvasPoint> pending = mapUnderlayOf(*ws).tracePending;
    ASSERT_TRUE(pending.has_value());
    EXPECT_DOUBLE_EQ(pending->x, surveyPlan.x);
    EXPECT_DOUBLE_EQ(pending->y, surveyPlan.y);

    // The red dashed guide runs from the last point to it.
    const QImage image = painted();
    int red = 0;
    for (int i = 2; i < 20; ++i) {
        const QPoint on = first + (survey - first) * i / 22;
        if (tintedNear(image, on, 1, QColor(0xEF, 0x44, 0x44))) ++red;
    }
    EXPECT_GE(red, 8) << "guide pixels along the line";

    // Enter finishes the trace rather than beginning one.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Return);
    pumpTurns(2);
    EXPECT_FALSE(toastShown(*ws, kTracePolylineStartedText));
}

TEST_F(MouzaTracePage, ClicksSelectTracedVerticesAndDragsMoveThemOnceUnlocked) {
    // Two plots sharing the corner (40, 0).
    ASSERT_NO_FATAL_FAILURE(
        openTracing(false, {squarePlot("A", 0, 0, 40), squarePlot("B", 40, 0, 40)}));
    const MapUnderlayState& underlay = mapUnderlayOf(*ws);

    clickAt(screenAt(40, 0));
    ASSERT_TRUE(underlay.selectedTracedVertex.has_value());
    EXPECT_EQ(*underlay.selectedTracedVertex, (TracedVertexRef{0, "B"}));
    clickAt(screenAt(0, 40));
    ASSERT_TRUE(underlay.selectedTracedVertex.has_value());
    EXPECT_EQ(*underlay.selectedTracedVertex, (TracedVertexRef{3, "A"}));
    // Far from every traced vertex: nothing selected.
    clickAt(screenAt(-300, -300));
    EXPECT_FALSE(underlay.selectedTracedVertex.has_value());

    // Points are locked at first: the drag is refused with a note and nothing moves.
    ASSERT_TRUE(ws->settings().pointsLocked);
    QPoint corner = screenAt(80, 40);
    dragFrom(corner, corner + QPoint(60, 30));
    EXPECT_TRUE(toastShown(*ws, kTracedPointLockedText));
    EXPECT_DOUBLE_EQ(ws->document().mouzaPlots[1].points[2].x, 80);

    ws->updateSettings([](WorkspaceSettings& settings) { settings.pointsLocked = false; });
    // The refused drag panned the view; the corner is found again where it is now shown.
    corner = screenAt(80, 40);
    const CanvasPoint target = activePaintContext(*ws).toPlan(
        CanvasPoint{static_cast<double>(corner.x() + 60), static_cast<double>(corner.y() + 30)});
    dragFrom(corner, corner + QPoint(60, 30));
    const MouzaPlot& moved = ws->document().mouzaPlots[1];
    EXPECT_NEAR(moved.points[2].x, target.x, 1e-6);
    EXPECT_NEAR(moved.points[2].y, target.y, 1e-6);
    EXPECT_NEAR(*moved.area, std::abs(signedPolygonArea(moved.points)), 1e-9);
    EXPECT_GT(*moved.area, 1600);
    EXPECT_NEAR(moved.measurements->sides[1].length, std::hypot(target.x - 80, target.y - 0), 1e-6);
    // One undo step takes the whole drag back.
    ws->undo();
    EXPECT_DOUBLE_EQ(ws->document().mouzaPlots[1].points[2].x, 80);
}

}  // namespace
}  // namespace quillmark::freeform::testing
