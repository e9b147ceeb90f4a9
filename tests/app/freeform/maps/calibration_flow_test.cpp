// The calibration flow in a workspace: starting it and its refusals, the taps on the map, the
// typed distance and its refusals, the calibrated layer with what was traced on it, finishing
// into tracing or back to the scale step, and closing it.

#include <gtest/gtest.h>

#include "calibration_test_support.h"
#include "freeform/maps/map_scale.h"
#include "freeform/maps/mouza_trace_start.h"
#include "freeform/maps/printed_scale.h"
#include "shell/frame/step_drag.h"

namespace quillmark::freeform::calibtest {
namespace {

// A drawing workspace with one open, placed layer (0, 0, 1000 x 800 ft; 2000 x 1600 pixels).
struct Flow : CalibrationHarness {
    Flow() {
        addLayer("map-a", placementOf(0, 0, 1000, 800));
        ws().setPhase(FreeformWorkflow::drawing);
    }
    const MapCalibrationRun& run() { return *underlay().calibration; }
    // Calibrates from (100, 100) and (430, 100), 330 ft apart on the plan.
    void pickTwoPoints() {
        tap(100, 100);
        tap(430, 100);
    }
};

TEST(CalibrationStart, RefusalsStartNoRun) {
    struct Case {
        const char* name;
        bool layer;
        bool open;
        bool placed;
        bool verifying;
        const char* message;
    };
    const Case cases[] = {
        {"no map", false, false, false, false, "আগে একটি map upload করুন।"},
        {"source not open", true, false, true, false, "আগে map preview সম্পূর্ণ load হতে দিন।"},
        {"unplaced", true, true, false, false, "আগে map preview সম্পূর্ণ load হতে দিন।"},
        {"nothing to check", true, true, true, true, "আগে দুই point দিয়ে scale calibration করুন।"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationHarness h;
        if (c.layer) {
            h.addLayer("map-a", placementOf(0, 0, 100, 100), 100, 100, c.open);
            if (!c.placed)
                h.ws().applyChange([](ProjectDocument& d) { d.mapDocuments[0].placement.reset(); },
                                   false);
        }
        if (c.verifying) {
            verifyLayer(h.ws(), h.layer());
        } else {
            await(h.ws().runCommand("maps.calibrate"));
        }
        EXPECT_FALSE(h.underlay().calibration.has_value());
        EXPECT_TRUE(h.hasToast(ToastKind::error, c.message));
        EXPECT_NE(h.toolId(), std::optional<std::string>(kMapCalibrationTool));
    }
}

TEST(CalibrationStart, TheRunClosesTheSetupCardAndTakesTheCanvas) {
    CalibrationHarness h;
    h.addLayer("map-a", placementOf(0, 0, 1000, 800));
    ASSERT_EQ(h.ws().phase(), FreeformWorkflow::start);
    h.underlay().editedLayerId = "map-a";
    mapSetupActions().calibrateLayer(nullptr, h.ws());
    ASSERT_TRUE(h.underlay().calibration.has_value());
    EXPECT_EQ(h.underlay().calibration->layerId, "map-a");
    EXPECT_FALSE(h.underlay().calibration->verifying);
    EXPECT_EQ(h.underlay().calibration->phase, CalPhase::pickFirst);
    EXPECT_FALSE(h.underlay().editedLayerId.has_value());
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::drawing);
    EXPECT_EQ(h.toolId(), std::optional<std::string>(kMapCalibrationTool));
}

TEST(CalibrationTaps, TwoPointsInsideTheMapAndFarEnoughApart) {
    Flow f;
    // Each point taken ticks once; a refused tap does not.
    int ticks = 0;
    setTapFeedbackOutput({[&ticks] { ++ticks; }, [] {}});
    await(f.ws().runCommand("maps.calibrate"));
    ASSERT_TRUE(f.underlay().calibration.has_value());

    f.tap(1000.5, 100);  // beyond the right edge
    EXPECT_EQ(f.lastToast(), "নির্বাচিত map-এর ভেতরে point দিন।");
    EXPECT_EQ(f.run().phase, CalPhase::pickFirst);

    EXPECT_EQ(ticks, 0);
    f.tap(1000, 800);  // the corner counts as inside
    EXPECT_EQ(f.run().phase, CalPhase::pickSecond);
    EXPECT_EQ(f.run().first, (CanvasPoint{1000, 800}));
    EXPECT_EQ(ticks, 1);

    // 5 screen pixels at zoom 2 are 2.5 ft away: refused.
    f.tap(997.5, 800, 2);
    EXPECT_EQ(f.lastToast(), "দ্বিতীয় point-টি প্রথম point থেকে আরও দূরে দিন।");
    EXPECT_EQ(f.run().phase, CalPhase::pickSecond);
    EXPECT_FALSE(f.run().second.has_value());

    EXPECT_EQ(ticks, 1);
    f.tap(996, 800, 2);  // 8 pixels: taken
    EXPECT_EQ(f.run().phase, CalPhase::readyDistance);
    EXPECT_EQ(f.run().second, (CanvasPoint{996, 800}));
    EXPECT_EQ(ticks, 2);

    // Further taps do nothing until the points are taken again.
    f.tap(10, 10);
    EXPECT_EQ(f.run().second, (CanvasPoint{996, 800}));
    EXPECT_EQ(ticks, 2);
    resetCalibrationPoints(f.ws());
    EXPECT_EQ(f.run().phase, CalPhase::pickFirst);
    EXPECT_FALSE(f.run().first || f.run().second);

    // A layer that lost its placement takes no point and says nothing.
    const std::size_t toasts = f.ws().toasts().size();
    f.ws().applyChange([](ProjectDocument& d) { d.mapDocuments[0].placement.reset(); }, false);
    ASSERT_TRUE(f.underlay().calibration.has_value());
    f.tap(100, 100);
    EXPECT_EQ(f.run().phase, CalPhase::pickFirst);
    EXPECT_EQ(f.ws().toasts().size(), toasts);
    EXPECT_EQ(ticks, 2);
    setTapFeedbackOutput({});
}

TEST(ApplyKnownDistance, ADistanceThatIsNotPositiveIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> typed[] = {{0, 0}, {-4, -2}, {nan, nan}, {nan, 0}};
    for (const auto& [feet, inches] : typed) {
        Flow f;
        await(f.ws().runCommand("maps.calibrate"));
        f.pickTwoPoints();
        enterCalibrationDistance(f.ws());
        const Json before = f.layer().toJson();
        EXPECT_FALSE(applyKnownDistance(f.ws(), feet, inches));
        EXPECT_EQ(f.lastToast(), "সঠিক ফুট/ইঞ্চি দূরত্ব লিখুন।");
        EXPECT_EQ(f.run().phase, CalPhase::enterDistance);
        EXPECT_EQ(f.layer().toJson(), before);
    }
}

TEST(ApplyKnownDistance, PointsOnOneSpotCannotCalibrate) {
    Flow f;
    await(f.ws().runCommand("maps.calibrate"));
    MapCalibrationRun& run = *f.underlay().calibration;
    run.first = CanvasPoint{50, 50};
    run.second = CanvasPoint{50, 50};
    run.phase = CalPhase::enterDistance;
    const Json before = f.layer().toJson();
    EXPECT_FALSE(applyKnownDistance(f.ws(), 660, 0));
    EXPECT_EQ(f.lastToast(), "Calibration করা যায়নি—point ও দূরত্ব আবার দেখুন।");
    EXPECT_EQ(f.run().phase, CalPhase::enterDistance);
    EXPECT_EQ(f.layer().toJson(), before);
}

TEST(ApplyKnownDistance, NothingWithoutTwoPoints) {
    Flow f;
    EXPECT_FALSE(applyKnownDistance(f.ws(), 660, 0));  // no run
    await(f.ws().runCommand("maps.calibrate"));
    f.tap(100, 100);
    EXPECT_FALSE(applyKnownDistance(f.ws(), 660, 0));
    EXPECT_TRUE(f.ws().toasts().empty());
    EXPECT_FALSE(f.layer().calibration.has_value());
}

TEST(ApplyKnownDistance, TheCalibratedMapCarriesItsTracedPlotAndTheMarks) {
    Flow f;
    MouzaPlot plot;
    plot.id = "p1";
    plot.mapDocumentId = "map-a";
    for (const auto& [x, y] : {std::pair{100.0, 100.0}, {200.0, 100.0}, {200.0, 200.0}}) {
        BoundaryPoint p;
        p.x = x;
        p.y = y;
        plot.points.push_back(p);
    }
    plot.area = 5000;
    f.ws().applyChange([&](ProjectDocument& d) { d.mouzaPlots.push_back(plot); }, false);

    await(f.ws().runCommand("maps.calibrate"));
    f.pickTwoPoints();
    enterCalibrationDistance(f.ws());
    EXPECT_TRUE(applyKnownDistance(f.ws(), 659, 12));  // 660 ft

    EXPECT_EQ(f.run().phase, CalPhase::result);
    EXPECT_EQ(f.layer().calibration->mode, "two-point");
    EXPECT_DOUBLE_EQ(*f.layer().calibration->knownDistanceFeet, 660);
    EXPECT_DOUBLE_EQ(f.layer().placement->width, 2000);
    // The map doubled about the first mark: the plot doubles about it too.
    const MouzaPlot& moved = f.doc().mouzaPlots[0];
    EXPECT_NEAR(moved.points[0].x, 100, 1e-9);
    EXPECT_NEAR(moved.points[1].x, 300, 1e-9);
    EXPECT_NEAR(moved.points[2].y, 300, 1e-9);
    EXPECT_NEAR(*moved.area, 20000, 1e-9);
    // The marks stay on their map features: the first where it was, the second 660 ft away.
    EXPECT_NEAR(f.run().first->x, 100, 1e-9);
    EXPECT_NEAR(f.run().second->x, 760, 1e-9);
    EXPECT_NEAR(f.run().second->y, 100, 1e-9);
}

TEST(ApplyKnownDistance, ACheckGradesWithoutMovingTheMap) {
    Flow f;
    await(f.ws().runCommand("maps.calibrate"));
    f.pickTwoPoints();
    enterCalibrationDistance(f.ws());
    ASSERT_TRUE(applyKnownDistance(f.ws(), 660, 0));
    const MapPlacement calibrated = *f.layer().placement;

    verifyLayer(f.ws(), f.layer());
    ASSERT_TRUE(f.run().verifying);
    f.tap(0, 0);
    f.tap(670, 0);  // 670 ft on the calibrated plan
    enterCalibrationDistance(f.ws());
    ASSERT_TRUE(applyKnownDistance(f.ws(), 660, 0));
    EXPECT_EQ(f.run().phase, CalPhase::result);
    const MapCalibration& c = *f.layer().calibration;
    EXPECT_EQ(c.status, "verified");
    EXPECT_EQ(c.confidence, "low");
    EXPECT_NEAR(c.verification->errorPercent, 1.515, 5e-4);
    EXPECT_EQ(f.layer().placement->x, calibrated.x);
    EXPECT_EQ(f.layer().placement->width, calibrated.width);
}

TEST(FinishCalibration, ACalibrationGoesOnToTracingACheckBackToTheScaleStep) {
    {
        Flow f;
        await(f.ws().runCommand("maps.calibrate"));
        f.pickTwoPoints();
        enterCalibrationDistance(f.ws());
        ASSERT_TRUE(applyKnownDistance(f.ws(), 660, 0));
        finishCalibration(f.ws());  // "later"
        EXPECT_FALSE(f.underlay().calibration.has_value());
        EXPECT_EQ(f.toolId(), std::optional<std::string>("mouza-trace"));
        EXPECT_EQ(f.doc().mouzaTraceMode, true);
        EXPECT_EQ(f.doc().drawingSourceMode, "map");
        EXPECT_EQ(f.doc().polylineCommandActive, true);
        EXPECT_TRUE(f.hasToast(ToastKind::success,
                               "Manual calibration প্রয়োগ হয়েছে • Mouza tools আবার সক্রিয়।"));
    }
    {
        Flow f;
        f.ws().applyChange([](ProjectDocument& d) { d.mapDocuments[0].calibration.emplace(); },
                           false);
        verifyLayer(f.ws(), f.layer());
        f.tap(0, 0);
        f.tap(100, 0);
        enterCalibrationDistance(f.ws());
        ASSERT_TRUE(applyKnownDistance(f.ws(), 100, 0));
        finishCalibration(f.ws());  // "done"
        EXPECT_FALSE(f.underlay().calibration.has_value());
        EXPECT_EQ(f.underlay().editedLayerId, std::optional<std::string>("map-a"));
        EXPECT_EQ(f.underlay().stage, SetupStage::scale);
        EXPECT_NE(f.doc().mouzaTraceMode, true);
    }
}

// Going back to the scale step while the second of two maps is being calibrated opens the scale
// step of the map that step belongs to and ends the calibration: its two points are dropped, no
// distance can be given for them any more, and neither map is changed.
TEST(ReopenedScaleStep, EndsACalibrationUnderWay) {
    CalibrationHarness h;
    h.addLayer("map-a", placementOf(0, 0, 1000, 800));
    h.addLayer("map-b", placementOf(2000, 0, 1000, 800));
    h.ws().applyChange(
        [](ProjectDocument& d) {
            d.mapDocuments[0].calibration.emplace();
            d.mapDocuments[0].calibration->mode = "printed-scale";
        },
        false);
    h.ws().setPhase(FreeformWorkflow::drawing);
    const MapLayer a = h.layer(0);
    const MapLayer b = h.layer(1);
    calibrateLayer(h.ws(), h.layer(1));
    h.tap(2100, 100);
    h.tap(2430, 100);
    ASSERT_EQ(h.underlay().calibration->phase, CalPhase::readyDistance);

    reopenMapScaleStep(h.underlay(), h.ws());
    EXPECT_EQ(h.underlay().stage, SetupStage::scale);
    EXPECT_EQ(h.underlay().editedLayerId, std::optional<std::string>("map-a"));
    EXPECT_TRUE(h.underlay().autoCalibrated);
    EXPECT_FALSE(h.underlay().calibration.has_value());

    enterCalibrationDistance(h.ws());
    EXPECT_FALSE(applyKnownDistance(h.ws(), 660, 0));
    EXPECT_FALSE(h.layer(1).calibration.has_value());
    EXPECT_DOUBLE_EQ(h.layer(1).placement->width, b.placement->width);
    // The map whose scale step is open is as it was.
    EXPECT_EQ(h.layer(0).calibration->mode, "printed-scale");
    EXPECT_DOUBLE_EQ(h.layer(0).placement->x, a.placement->x);
    EXPECT_DOUBLE_EQ(h.layer(0).placement->width, a.placement->width);
    EXPECT_DOUBLE_EQ(h.layer(0).placement->height, a.placement->height);
    EXPECT_EQ(h.underlay().editedLayerId, std::optional<std::string>("map-a"));
}

TEST(EndCalibration, TheCalibrationToolGivesWayToTheToolOfThePhase) {
    struct Case {
        const char* name;
        std::optional<bool> tracing;
        std::optional<std::string> drawingMode;
        std::optional<std::string> tool;
    };
    const Case cases[] = {
        {"tracing", true, std::string("move"), std::string("mouza-trace")},
        {"moving", std::nullopt, std::string("move"), std::string("move")},
        {"curves", false, std::string("curve"), std::string("curve")},
        {"another mode", false, std::string("survey"), std::string("draw")},
        {"no mode", false, std::nullopt, std::string("draw")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flow f;
        f.ws().applyChange(
            [&](ProjectDocument& d) {
                d.mouzaTraceMode = c.tracing;
                d.drawingMode = c.drawingMode;
            },
            false);
        await(f.ws().runCommand("maps.calibrate"));
        ASSERT_EQ(f.toolId(), std::optional<std::string>(kMapCalibrationTool));
        endCalibration(f.ws());
        EXPECT_FALSE(f.underlay().calibration.has_value());
        EXPECT_EQ(f.toolId(), c.tool);
    }
}

TEST(StartMouzaTrace, ItNeedsACalibratedMapAndNeverReplacesAManualOutline) {
    Flow f;
    startMouzaTrace(f.ws());
    EXPECT_EQ(f.lastToast(), "আগে map scale প্রয়োগ বা manual calibration করুন।");
    EXPECT_NE(f.doc().mouzaTraceMode, true);

    f.ws().applyChange(
        [](ProjectDocument& d) {
            d.mapDocuments[0].calibration.emplace();
            d.points.resize(3);
        },
        false);
    startMouzaTrace(f.ws());
    EXPECT_EQ(f.lastToast(),
              "বর্তমান plot অক্ষত রাখা হয়েছে। Mouza trace-এর জন্য নতুন project/tab নিন বা canvas "
              "পরিষ্কার করুন।");
    EXPECT_NE(f.doc().mouzaTraceMode, true);
    EXPECT_EQ(f.doc().points.size(), 3u);

    // Already tracing: the traced points stay.
    f.ws().applyChange([](ProjectDocument& d) { d.mouzaTraceMode = true; }, false);
    await(f.ws().runCommand("maps.startTrace"));
    EXPECT_EQ(f.doc().points.size(), 3u);
    EXPECT_EQ(f.toolId(), std::optional<std::string>("mouza-trace"));
    EXPECT_EQ(f.lastToast(), "Polyline দিয়ে plot trace করুন। Map scale থেকেই বাহু ও ক্ষেত্রফল আসবে।");
}

TEST(AutomaticCalibration, MovesTracedPlotsAndStartsTracingOnTheSetupLayer) {
    CalibrationHarness h;
    h.addLayer("map-a", placementOf(0, 0, 100, 100), 960, 960);
    h.ws().applyChange(
        [](ProjectDocument& d) {
            d.mapDocuments[0].sourceMeta.originalWidth = 960;
            d.mapDocuments[0].sourceMeta.originalHeight = 960;
            MouzaPlot plot;
            plot.mapDocumentId = "map-a";
            BoundaryPoint corner;
            corner.x = 100;
            corner.y = 100;
            plot.points = {BoundaryPoint{}, corner};
            d.mouzaPlots.push_back(plot);
        },
        false);
    h.underlay().editedLayerId = "map-a";
    h.underlay().stage = SetupStage::scale;
    applyPrintedScale(h.ws());  // 10 map inches at 330 ft each: 3300 ft about the old centre
    ASSERT_DOUBLE_EQ(h.layer().placement->width, 3300);
    const MouzaPlot& plot = h.doc().mouzaPlots[0];
    EXPECT_NEAR(plot.points[0].x, 50 - 1650, 1e-9);
    EXPECT_NEAR(plot.points[1].x, 50 + 1650, 1e-9);
    EXPECT_EQ(h.doc().mouzaTraceMode, true);
    EXPECT_EQ(h.underlay().editedLayerId, std::optional<std::string>("map-a"));
    EXPECT_TRUE(h.hasToast(ToastKind::success,
                           "Auto calibrated • Mouza tools সক্রিয়। সমস্যা হলে ডানের Manual "
                           "Calibrate ব্যবহার করুন।"));
}

}  // namespace
}  // namespace quillmark::freeform::calibtest

namespace quillmark::freeform::calibtest {
namespace {

TEST(PrintedScaleDenominator, BothEntriesStartAt3960AndBadEntriesGiveNoScale) {
    CalibrationHarness h;
    MapScaleForm& form = h.underlay().form;
    EXPECT_EQ(currentScaleDenominator(h.underlay()), 3960);  // 16 inches to the mile
    form.kind = "ground";
    EXPECT_EQ(currentScaleDenominator(h.underlay()), 3960);  // 3960 inches per map inch
    form.groundUnit = "yard";
    EXPECT_TRUE(std::isnan(currentScaleDenominator(h.underlay())));
    form.kind = "traditional";
    form.traditionalValue = 0;
    EXPECT_TRUE(std::isnan(currentScaleDenominator(h.underlay())));
}

}  // namespace
}  // namespace quillmark::freeform::calibtest
