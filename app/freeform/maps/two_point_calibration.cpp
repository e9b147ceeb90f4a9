/*
 * Scales a map layer so that two points picked on it lie a known number of feet apart, and
 * measures how well a sized layer fits such a distance. Points are kept as fractions of the map's
 * sides, which stay true when the map is resized. calibrateTwoPoint changes the placement and
 * replaces the calibration; verifyCalibration leaves the placement alone and adds a graded check.
 * Both let measuredFeet refuse bad input before the layer is touched.
 */
#include "freeform/maps/two_point_calibration.h"

#include <algorithm>
#include <cmath>

#include "freeform/maps/map_scale.h"
#include "freeform/maps/printed_scale.h"

namespace quillmark::freeform {

namespace {

constexpr double kSmallestDistance = 1e-9;

// The plan distance of the two points, refused with the known distance when either cannot
// scale a map: a known distance that is not a positive finite number, or two points on one spot.
double measuredFeet(CanvasPoint first, CanvasPoint second, double knownFeet) {
    const double measured = std::hypot(second.x - first.x, second.y - first.y);
    if (!std::isfinite(knownFeet) || !(knownFeet > 0) || !std::isfinite(measured) ||
        !(measured > kSmallestDistance)) {
        throw MapScaleError("A positive known distance and two different points are required.");
    }
    return measured;
}

// A rendered side that is missing, not a number or zero counts as one pixel.
double renderedSide(const std::optional<double>& value) {
    const double v = value.value_or(1);
    if (!std::isfinite(v) || v == 0) return 1;
    return std::max(v, 1.0);
}

}  // namespace

// The sides must not be zero. With x = 100 and a width of 200, plan x = 150 gives u = 0.25; points
// off the map fall outside 0 to 1.
CalibrationPoint toPlacementUv(const MapPlacement& placement, CanvasPoint point) {
    return {(point.x - placement.x) / placement.width, (point.y - placement.y) / placement.height};
}

CanvasPoint fromPlacementUv(const MapPlacement& placement, const CalibrationPoint& uv) {
    return {placement.x + uv.u * placement.width, placement.y + uv.v * placement.height};
}

double feetFromFeetAndInches(double feet, double inches) {
    const auto part = [](double value) { return std::isnan(value) ? 0.0 : std::max(0.0, value); };
    return part(feet) + part(inches) / 12;
}

// Both limits are inclusive, and an error that is not a number fails both tests and ends as "low".
std::string calibrationGrade(double errorPercent) {
    if (errorPercent <= 0.2) return "high";
    if (errorPercent <= 1.0) return "review";
    return "low";
}

void calibrateTwoPoint(MapLayer& layer, CanvasPoint first, CanvasPoint second, double knownFeet) {
    const MapPlacement old = requirePlacement(layer);
    const double measured = measuredFeet(first, second, knownFeet);
    const CalibrationPoint a = toPlacementUv(old, first);
    const CalibrationPoint b = toPlacementUv(old, second);
    const double scale = knownFeet / measured;

    MapPlacement placement = old;
    placement.width = old.width * scale;
    placement.height = old.height * scale;
    // Anchored on the first point, which stays where it is. With x = 0, width 200, first.x = 50
    // and a scale of 2, the width becomes 400 and x = 50 - 0.25 * 400 = -50, which puts u = 0.25
    // back at 50.
    placement.x = first.x - a.u * placement.width;
    placement.y = first.y - a.v * placement.height;
    placement.provisional = false;
    // A map scaled beyond what the plan can hold would be lost with the drawings on it.
    if (!std::isfinite(placement.x) || !std::isfinite(placement.y) ||
        !std::isfinite(placement.width) || !std::isfinite(placement.height) ||
        !(placement.width > 0) || !(placement.height > 0)) {
        throw MapScaleError("A positive known distance and two different points are required.");
    }

    const double rw = renderedSide(layer.renderMeta.width);
    const double rh = renderedSide(layer.renderMeta.height);
    const double pixels = std::hypot((b.u - a.u) * rw, (b.v - a.v) * rh);

    // Worked on as a copy so that a throw leaves the layer whole; the matrix has to be read from
    // the copy, which holds the new placement.
    MapLayer sized = layer;
    sized.placement = placement;
    MapCalibration calibration;
    calibration.mode = "two-point";
    calibration.unit = "ft";
    calibration.status = "calibrated";
    calibration.confidence = "unverified";
    calibration.knownDistanceFeet = knownFeet;
    calibration.controlPoints = std::vector<CalibrationPoint>{a, b};
    calibration.sourcePixelDistance = pixels;
    calibration.pixelsPerFoot = pixels / knownFeet;
    calibration.scaleFactor = scale;
    calibration.pixelToWorld = pixelToWorldMatrix(sized);
    // Written as null: this calibration has not been checked yet.
    calibration.unknownKeys["verification"] = nullptr;
    sized.calibration = std::move(calibration);
    layer = std::move(sized);
}

CalibrationCheck verifyCalibration(MapLayer& layer, CanvasPoint first, CanvasPoint second,
                                   double knownFeet) {
    const MapPlacement& placement = requirePlacement(layer);
    const double measured = measuredFeet(first, second, knownFeet);

    CalibrationCheck check;
    check.knownDistanceFeet = knownFeet;
    check.measuredDistanceFeet = measured;
    check.errorFeet = measured - knownFeet;
    // Measuring 100.5 ft for a known 100 ft is an error of 0.5 percent, graded "review".
    check.errorPercent = std::abs(measured - knownFeet) / knownFeet * 100;
    check.confidence = calibrationGrade(check.errorPercent);
    check.controlPoints = {toPlacementUv(placement, first), toPlacementUv(placement, second)};

    // Mode and control points of an existing calibration are kept; only a layer without one starts
    // from an empty record in feet.
    MapCalibration calibration = layer.calibration.value_or(MapCalibration{});
    calibration.unit = layer.calibration ? calibration.unit : std::string("ft");
    calibration.status = "verified";
    calibration.confidence = check.confidence;
    calibration.verification = check;
    calibration.pixelToWorld = pixelToWorldMatrix(layer);
    // Drops the null that stood for an unchecked calibration, now that a real check is stored in
    // its own field.
    calibration.unknownKeys.erase("verification");
    layer.calibration = std::move(calibration);
    return check;
}

}  // namespace quillmark::freeform
