#pragma once
// Calibrating a map layer from its printed scale: the layer is sized on the plan from the scale
// denominator and, for an image, its raster DPI (a PDF page from its size in points), keeps a
// printed-scale calibration with its pixel-to-plan matrix, and records the entered scale; then
// the view is fitted and tracing can start.

#include "freeform/document/map_layer_records.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The layer's placement; throws MapScaleError "Map placement is not available." when it has none
// or any of its four numbers is infinite or not a number, since nothing can be scaled from it.
const MapPlacement& requirePlacement(const MapLayer& layer);

// The row-major 3 x 3 matrix that takes a pixel of the rendered image to plan feet:
// [w / rw, 0, x, 0, h / rh, y, 0, 0, 1]. Throws MapScaleError without a usable placement.
std::vector<double> pixelToWorldMatrix(const MapLayer& layer);

// Sizes the layer (centred where it was, no longer provisional) and replaces its calibration by
// a printed-scale one. Throws MapScaleError and leaves the layer as it was when it has no
// usable placement, the denominator is not positive, or an image's DPI is not positive.
void applyPrintedScaleCalibration(MapLayer& layer, double denominator, double dpi);

// Keeps the entered scale in the layer's source facts: the DPI that was used (images only), the
// scale as entered (`scaleMode` "traditional" or "ground", with `groundUnit` for the latter) and
// the 660 ft check of the automatic calibration.
void recordScaleInput(MapLayer& layer, const std::string& groundUnit, const std::string& scaleMode,
                      double denominator, double dpi, double enteredValue);

// The "Automatic calibration" of the setup layer from the underlay's scale form; a failure shows
// "Scale এবং DPI-এর সঠিক মান দিন।" and changes nothing. Nothing without a setup layer.
void applyPrintedScale(FreeformWorkspace& workspace);

// The "Scale / DPI" action: opens the scale step of the current layer, or asks for a map first.
void openScaleSetupForCurrent(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
