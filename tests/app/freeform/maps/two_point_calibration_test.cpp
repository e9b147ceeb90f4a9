// The two-point calculation: the layer scaled about the first point with the calibration it
// records, the refusals that leave the layer as it was, the typed distance, and the check with
// its grade.

#include "freeform/maps/two_point_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "calibration_test_support.h"
#include "freeform/maps/map_scale.h"
#include "freeform/maps/printed_scale.h"

namespace quillmark::freeform::calibtest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The placement is 1000 x 800 ft over 2000 x 1600 rendered pixels, half a foot to the pixel.
// Dividing a plan position by 1000 and 800 gives its fraction of the image.
MapLayer placedLayer() {
    MapLayer layer;
    layer.id = "map-1";
    layer.mediaType = "image/png";
    layer.placement = placementOf(0, 0, 1000, 800);
    layer.renderMeta.width = 2000;
    layer.renderMeta.height = 1600;
    return layer;
}

TEST(CalibrateTwoPoint, TheMapGrowsAboutTheFirstPointToTheKnownDistance) {
    MapLayer layer = placedLayer();
    // An earlier calibration, check included, is replaced as a whole.
    MapCalibration earlier;
    earlier.mode = "printed-scale";
    earlier.denominator = 3960;
    earlier.verification = CalibrationCheck{};
    layer.calibration = earlier;

    const CanvasPoint first{100, 100};
    const CanvasPoint second{430, 100};  // 330 ft apart on the plan
    // The known 660 ft over the 330 ft drawn gives a factor of 2. Scaling about (100, 100) moves
    // the corner from (0, 0) to (-100, -100), and the second point lands at -100 + 0.43 * 2000 =
    // 760, which is 660 from the first.
    calibrateTwoPoint(layer, first, second, 660);

    const MapPlacement& p = *layer.placement;
    EXPECT_DOUBLE_EQ(p.width, 2000);
    EXPECT_DOUBLE_EQ(p.height, 1600);
    EXPECT_FALSE(p.provisional);
    const MapCalibration& c = *layer.calibration;
    EXPECT_EQ(c.mode, "two-point");
    EXPECT_EQ(c.unit, "ft");
    EXPECT_EQ(c.status, "calibrated");
    EXPECT_EQ(c.confidence, "unverified");
    EXPECT_EQ(c.knownDistanceFeet, 660);
    EXPECT_EQ(c.scaleFactor, 2);
    // Control points are stored as fractions of the placement, here (0.1, 0.125) and (0.43,
    // 0.125), so they name the same spots on the image before and after it is resized. The
    // assertion guards the indexing below.
    ASSERT_TRUE(c.controlPoints && c.controlPoints->size() == 2);
    // The first point keeps its plan spot; the second now lies the known distance from it.
    const CanvasPoint a = fromPlacementUv(p, (*c.controlPoints)[0]);
    const CanvasPoint b = fromPlacementUv(p, (*c.controlPoints)[1]);
    EXPECT_NEAR(a.x, first.x, 1e-9);
    EXPECT_NEAR(a.y, first.y, 1e-9);
    EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 660, 1e-9);
    // 0.33 of a 2000-pixel image.
    EXPECT_NEAR(*c.sourcePixelDistance, 660, 1e-9);
    // The pixel distance and the known distance are both 660 here, so the ratio is 1 pixel per
    // foot, in step with the matrix scale of 1 ft per pixel.
    EXPECT_NEAR(*c.pixelsPerFoot, *c.sourcePixelDistance / 660, 1e-12);
    // The earlier calibration was given a denominator and a check on purpose: their absence shows
    // that no field is carried over. A check made against the old size would say nothing about the
    // new one.
    EXPECT_FALSE(c.denominator || c.dpi || c.pdfPageBasis || c.verification);
    ASSERT_TRUE(c.pixelToWorld.has_value());
    EXPECT_NEAR((*c.pixelToWorld)[0], 1.0, 1e-12);  // 2000 ft over 2000 pixels
    EXPECT_NEAR((*c.pixelToWorld)[2], p.x, 1e-12);
    const Json written = c.toJson();
    EXPECT_TRUE(written.contains("verification") && written["verification"].is_null());
}

TEST(CalibrateTwoPoint, AnUnknownRenderedSizeCountsAsOnePixel) {
    MapLayer layer = placedLayer();
    // One dimension is absent and the other is zero, so both kinds of unknown size are covered.
    // The points are at 500 / 1000 and 400 / 800 of the placement, and the distance comes out as
    // about 0.707.
    layer.renderMeta.width.reset();
    layer.renderMeta.height = 0;
    calibrateTwoPoint(layer, {0, 0}, {500, 400}, 100);
    // (0.5, 0.5) of a 1 x 1 image.
    EXPECT_NEAR(*layer.calibration->sourcePixelDistance, std::hypot(0.5, 0.5), 1e-12);
}

TEST(CalibrateTwoPoint, RefusalsLeaveTheLayerAsItWas) {
    struct Case {
        const char* name;
        CanvasPoint second;
        double known;
        bool placed;
    };
    // An endless distance is positive and so needs a finiteness test of its own. With both points
    // on one spot the drawn distance is zero and no scale factor can be formed.
    const Case cases[] = {
        {"no distance", {430, 100}, 0, true},
        {"negative distance", {430, 100}, -5, true},
        {"distance not a number", {430, 100}, kNaN, true},
        {"endless distance", {430, 100}, kInf, true},
        {"one spot", {100, 100}, 660, true},
        {"unplaced", {430, 100}, 660, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapLayer layer = placedLayer();
        if (!c.placed) layer.placement.reset();
        const Json before = layer.toJson();
        // Calibration and check run on the same layer and share these preconditions. The
        // comparison after both calls would reveal a change made by either.
        EXPECT_THROW(calibrateTwoPoint(layer, {100, 100}, c.second, c.known), MapScaleError);
        EXPECT_THROW(verifyCalibration(layer, {100, 100}, c.second, c.known), MapScaleError);
        EXPECT_EQ(layer.toJson(), before);
    }
}

// A placement with a number that is not finite is no placement: every scale computation refuses
// it with the same error and keeps the layer as it was.
TEST(RequirePlacement, APlacementWithAnUnusableNumberIsRefused) {
    struct Case {
        const char* name;
        // A pointer to a member lets one loop body spoil a different field of the placement in
        // each case.
        double MapPlacement::*field;
        double value;
    };
    const Case cases[] = {
        {"left not a number", &MapPlacement::x, kNaN},
        {"top endless", &MapPlacement::y, -kInf},
        {"width endless", &MapPlacement::width, kInf},
        {"height not a number", &MapPlacement::height, kNaN},
    };
    // Turns the outcome into text, so a call that fails to throw shows up as "accepted" in the
    // failure message. Exceptions of other types pass through and fail the test.
    const auto refused = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const MapScaleError& error) {
            return std::string(error.what());
        }
        return std::string("accepted");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapLayer layer = placedLayer();
        (*layer.placement).*c.field = c.value;
        // The layer is compared as text here. A NaN is not equal to itself as a number, so
        // comparing the values could fail even on a layer that nobody touched.
        const std::string before = layer.toJson().dump();
        const std::string message = "Map placement is not available.";
        EXPECT_EQ(refused([&] { requirePlacement(layer); }), message);
        EXPECT_EQ(refused([&] { calibrateTwoPoint(layer, {100, 100}, {430, 100}, 660); }), message);
        EXPECT_EQ(refused([&] { verifyCalibration(layer, {100, 100}, {430, 100}, 330); }), message);
        EXPECT_EQ(refused([&] { applyPrintedScaleCalibration(layer, 3960, 300); }), message);
        EXPECT_EQ(refused([&] { pixelToWorldMatrix(layer); }), message);
        EXPECT_EQ(layer.toJson().dump(), before);
    }
    // The counterpart to the refusals: a finite placement is handed back, so the guard does not
    // reject everything.
    MapLayer placed = placedLayer();
    EXPECT_EQ(requirePlacement(placed).width, 1000);
}

TEST(FeetFromFeetAndInches, NegativeAndUnreadablePartsCountAsZero) {
    struct Case {
        double feet;
        double inches;
        double expected;
    };
    // Each part is judged alone: 12 ft with -4 in stays 12 and does not become 11.67, and -5 ft
    // with 6 in gives 0.5. Inches are not limited to 11, so 659 ft 12 in is 660.
    const Case cases[] = {
        {659, 12, 660}, {-5, 6, 0.5},   {50, 6, 50.5},  {-3, 6, 0.5},
        {0, 0, 0},      {kNaN, 6, 0.5}, {10, kNaN, 10}, {12, -4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.feet) + " ft " + std::to_string(c.inches) + " in");
        EXPECT_DOUBLE_EQ(feetFromFeetAndInches(c.feet, c.inches), c.expected);
    }
}

TEST(VerifyCalibration, TheCheckIsGradedByItsErrorAndKeptInTheCalibration) {
    struct Case {
        double measured;
        double percent;
        const char* grade;
    };
    // The percentage is the size of the error over the known 660 ft: 1 / 660 is 0.152 %, 5 / 660
    // is 0.758 % and 10 / 660 is 1.515 %. A reading of 659 is graded like 661 because the sign is
    // dropped. The table is rounded to three decimals, hence the tolerance of 5e-4.
    const Case cases[] = {
        {661, 0.152, "high"}, {665, 0.758, "review"}, {670, 1.515, "low"}, {659, 0.152, "high"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        MapLayer layer = placedLayer();
        MapCalibration calibration;
        calibration.mode = "two-point";
        calibration.unit = "ft";
        // Plants a null under the key that the check is written to. It has to be removed when the
        // check is stored, so that the null cannot stand in for the new object when the
        // calibration is written out.
        calibration.unknownKeys["verification"] = nullptr;
        layer.calibration = calibration;

        const CalibrationCheck check = verifyCalibration(layer, {0, 0}, {c.measured, 0}, 660);
        EXPECT_NEAR(check.errorPercent, c.percent, 5e-4);
        EXPECT_EQ(check.confidence, c.grade);
        // Unlike the percentage, the error in feet keeps its sign: -1 for the 659 case means that
        // the map measures short.
        EXPECT_DOUBLE_EQ(check.errorFeet, c.measured - 660);
        EXPECT_DOUBLE_EQ(check.measuredDistanceFeet, c.measured);
        ASSERT_EQ(check.controlPoints.size(), 2u);
        EXPECT_DOUBLE_EQ(check.controlPoints[1].u, c.measured / 1000);

        const MapCalibration& kept = *layer.calibration;
        EXPECT_EQ(kept.mode, "two-point");
        EXPECT_EQ(kept.status, "verified");
        EXPECT_EQ(kept.confidence, c.grade);
        ASSERT_TRUE(kept.verification.has_value());
        EXPECT_DOUBLE_EQ(kept.verification->errorPercent, check.errorPercent);
        EXPECT_FALSE(kept.unknownKeys.contains("verification"));
        EXPECT_TRUE(kept.toJson()["verification"].is_object());
        // The check moves nothing.
        EXPECT_DOUBLE_EQ(layer.placement->width, 1000);
    }
}

TEST(VerifyCalibration, ALayerWithoutCalibrationGetsOneInFeet) {
    MapLayer layer = placedLayer();
    // The drawn and known distances are both 100, so the error is 0 % and the grade is the best
    // one. A check therefore works on a layer that was placed but never calibrated.
    verifyCalibration(layer, {0, 0}, {100, 0}, 100);
    ASSERT_TRUE(layer.calibration.has_value());
    EXPECT_EQ(layer.calibration->unit, "ft");
    EXPECT_EQ(layer.calibration->status, "verified");
    EXPECT_EQ(layer.calibration->confidence, "high");
}

TEST(CalibrationGrade, BoundariesBelongToTheBetterGrade) {
    EXPECT_EQ(calibrationGrade(0.2), "high");
    EXPECT_EQ(calibrationGrade(0.21), "review");
    EXPECT_EQ(calibrationGrade(1.0), "review");
    EXPECT_EQ(calibrationGrade(1.01), "low");
    // Each comparison with NaN is false, so an error that could not be computed must fall through
    // to the worst grade and not be taken for a good one.
    EXPECT_EQ(calibrationGrade(kNaN), "low");
}

}  // namespace
}  // namespace quillmark::freeform::calibtest
