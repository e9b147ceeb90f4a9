#pragma once
// Setting a map layer's scale from two points whose real distance is known, and checking it
// against a second known distance. The layer grows or shrinks about the first point; the check
// grades the error without moving anything.

#include <string>

#include "freeform/document/map_layer_records.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

// A plan point as fractions of the placement: (x - left) / width, (y - top) / height.
CalibrationPoint toPlacementUv(const MapPlacement& placement, CanvasPoint point);
// The plan spot of a placement fraction: left + u * width, top + v * height.
CanvasPoint fromPlacementUv(const MapPlacement& placement, const CalibrationPoint& uv);

// Feet plus inches / 12, a negative or not-a-number part counting as 0.
double feetFromFeetAndInches(double feet, double inches);

// "high" up to 0.2 % error, "review" up to 1 %, "low" above (and for an error that is not a
// number).
std::string calibrationGrade(double errorPercent);

// Scales the layer about `first` so that the two points lie `knownFeet` apart and replaces its
// calibration by a two-point one. Throws MapScaleError, leaving the layer as it was, without a
// placement, for a distance that is not a positive finite number, or for two points on one spot.
void calibrateTwoPoint(MapLayer& layer, CanvasPoint first, CanvasPoint second, double knownFeet);

// Measures the two points on the plan against `knownFeet`, records the check and its grade in
// the layer's calibration (a new one when the layer has none) and answers it. Throws
// MapScaleError, leaving the layer as it was, for the same inputs as calibrateTwoPoint.
CalibrationCheck verifyCalibration(MapLayer& layer, CanvasPoint first, CanvasPoint second,
                                   double knownFeet);

}  // namespace quillmark::freeform
