/*
 * Turns a printed map scale into a size on the plan, in feet, and into the calibration record that
 * goes with it. applyPrintedScale drives the work: it copies the setup layer, has
 * applyPrintedScaleCalibration size the copy and recordScaleInput note what was entered, then
 * writes the copy back and lets the installed action move the drawings. The pixel matrix is read
 * from the placement, so the new size has to be in place first. Unusable input travels as
 * MapScaleError, which applyPrintedScale answers with a message and the old layer.
 */
#include "freeform/maps/printed_scale.h"

#include <cmath>

#include "freeform/document/project_document.h"
#include "freeform/maps/map_files.h"
#include "freeform/maps/map_scale.h"
#include "freeform/maps/map_setup_card.h"
#include "freeform/maps/map_upload.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kCheckFeet = 660;

bool positive(double value) {
    return std::isfinite(value) && value > 0;
}

// A rendered size that is missing, not a number or zero counts as one pixel.
double renderedSide(const std::optional<double>& value) {
    const double v = value.value_or(1);
    if (!std::isfinite(v) || v == 0) return 1;
    return std::max(v, 1.0);
}

// The source's pixel size, the rendered one standing in when it is not known.
double pixelSide(const std::optional<double>& original, const std::optional<double>& rendered) {
    if (original && std::isfinite(*original) && *original != 0) return *original;
    // With neither size known the result is not a number, which the caller's check of the computed
    // width and height turns into a refusal.
    return rendered.value_or(std::nan(""));
}

// A PDF whose page size is missing or not positive fails this test and is then sized like an
// image, from pixels and DPI.
bool isPdfPageBasis(const MapLayer& layer) {
    return layer.mediaType == "application/pdf" &&
           positive(layer.renderMeta.pdfPageWidth.value_or(0)) &&
           positive(layer.renderMeta.pdfPageHeight.value_or(0));
}

}  // namespace

const MapPlacement& requirePlacement(const MapLayer& layer) {
    const std::optional<MapPlacement>& p = layer.placement;
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->width) ||
        !std::isfinite(p->height)) {
        throw MapScaleError("Map placement is not available.");
    }
    return *p;
}

// Rendered pixels count here, not source pixels: a placement 3300 ft wide over 1500 rendered
// pixels gives 2.2 ft a pixel, so with x = 100 pixel column 500 lies at 100 + 1100 = 1200 ft.
std::vector<double> pixelToWorldMatrix(const MapLayer& layer) {
    const MapPlacement& p = requirePlacement(layer);
    const double rw = renderedSide(layer.renderMeta.width);
    const double rh = renderedSide(layer.renderMeta.height);
    return {p.width / rw, 0, p.x, 0, p.height / rh, p.y, 0, 0, 1};
}

// The input checks come before the first write to the layer. An image 3000 pixels wide at 300 DPI
// is 10 inches of paper; at a denominator of 3960 that is 10 * 3960 / 12 = 3300 ft.
void applyPrintedScaleCalibration(MapLayer& layer, double denominator, double dpi) {
    requirePlacement(layer);
    if (!positive(denominator)) throw MapScaleError("A positive scale denominator is required.");
    const bool pdfBasis = isPdfPageBasis(layer);
    double widthInches = 0;
    double heightInches = 0;
    if (pdfBasis) {
        widthInches = *layer.renderMeta.pdfPageWidth / kPointsPerInch;
        heightInches = *layer.renderMeta.pdfPageHeight / kPointsPerInch;
    } else {
        if (!positive(dpi)) throw MapScaleError("A positive raster DPI is required.");
        // Uses the source's pixels, since the DPI belongs to the source image and a smaller
        // rendered preview would give too small a sheet.
        widthInches = pixelSide(layer.sourceMeta.originalWidth, layer.renderMeta.width) / dpi;
        heightInches = pixelSide(layer.sourceMeta.originalHeight, layer.renderMeta.height) / dpi;
    }
    const double width = widthInches * denominator / 12;
    const double height = heightInches * denominator / 12;
    // An image whose pixel size is not known cannot be sized; the layer stays as it was.
    if (!positive(width) || !positive(height))
        throw MapScaleError("A positive raster DPI is required.");

    MapPlacement placement = *layer.placement;
    // The centre is taken before the sides change: a layer at x = 0 and 1000 ft wide that grows to
    // 3300 ft moves to x = 500 - 1650 = -1150.
    const double centreX = placement.x + placement.width / 2;
    const double centreY = placement.y + placement.height / 2;
    placement.x = centreX - width / 2;
    placement.y = centreY - height / 2;
    placement.width = width;
    placement.height = height;
    placement.provisional = false;
    // Must come before pixelToWorldMatrix below, which would otherwise describe the old size.
    layer.placement = placement;

    MapCalibration calibration;
    calibration.mode = "printed-scale";
    calibration.unit = "ft";
    calibration.status = "calibrated";
    calibration.confidence = "unverified";
    calibration.pixelToWorld = pixelToWorldMatrix(layer);
    calibration.denominator = denominator;
    if (!pdfBasis) calibration.dpi = dpi;
    calibration.pdfPageBasis = pdfBasis;
    // Written as null, as every printed-scale calibration carries them.
    calibration.unknownKeys["verification"] = nullptr;
    if (pdfBasis) calibration.unknownKeys["dpi"] = nullptr;
    layer.calibration = std::move(calibration);
}

void recordScaleInput(MapLayer& layer, const std::string& groundUnit, const std::string& scaleMode,
                      double denominator, double dpi, double enteredValue) {
    MapSourceMeta& meta = layer.sourceMeta;
    if (layer.mediaType == "application/pdf") {
        meta.interpretedDpi.reset();
    } else {
        meta.interpretedDpi = dpi;
    }
    if (scaleMode == "ground") {
        meta.scaleInput =
            Json{{"mode", "ground-per-map-inch"}, {"value", enteredValue}, {"unit", groundUnit}};
    } else {
        meta.scaleInput = Json{{"mode", "inches-per-mile"}, {"value", enteredValue}};
    }
    // At a denominator of 3960 one map inch covers 330 ft, so the 660 ft check is 2 map inches.
    meta.autoCalibration = Json{{"method", "printed-scale"},
                                {"denominator", denominator},
                                {"testMapInches", kCheckFeet / (denominator / 12)},
                                {"targetFeet", kCheckFeet},
                                {"acceptableFeet", Json::array({635, 665})}};
}

void applyPrintedScale(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (!setupMapLayer(underlay, workspace.document())) return;
    const std::string id = *underlay.editedLayerId;
    // Found again after each outside step, which may change the document's layer list.
    const auto target = [&workspace, &id]() -> MapLayer* {
        for (MapLayer& layer : workspace.document().mapDocuments) {
            if (layer.id == id) return &layer;
        }
        return nullptr;
    };
    const MapScaleForm& form = underlay.form;
    const MapLayer original = *target();
    try {
        // Worked out on a copy, so that a refusal leaves the layer as it was.
        MapLayer calibrated = original;
        const double denominator = currentScaleDenominator(underlay);
        applyPrintedScaleCalibration(calibrated, denominator, form.dpi);
        const bool traditional = form.kind != "ground";
        recordScaleInput(calibrated, form.groundUnit, form.kind, denominator, form.dpi,
                         traditional ? form.traditionalValue : form.groundValue);
        *target() = calibrated;
        // The resized layer is already in the document when the drawings are moved. The old
        // placement exists at this point, as the calibration would have thrown without one.
        if (const auto& reanchor = mapSetupActions().reanchorDrawings)
            reanchor(workspace, calibrated, *original.placement);
    } catch (...) {
        // Exceptions of the reanchor action land here too, so the layer may already hold the new
        // size and has to be put back.
        if (MapLayer* layer = target()) *layer = original;
        workspace.showError("Scale এবং DPI-এর সঠিক মান দিন।");
        return;
    }
    workspace.markChanged();
    if (const MapLayer* layer = target()) fitViewToMapLayer(workspace, *layer);
    // Set before the listeners are told, because the scale panel shows its calibrated section only
    // with this flag on.
    underlay.autoCalibrated = true;
    underlay.notifyChanged(workspace);
    workspace.showSuccess(
        "Automatic calibration সম্পন্ন। মাপ না মিললে Manual calibration ব্যবহার করুন; Scale / DPI "
        "পরে বদলানো যাবে।");
    if (const auto& startTrace = mapSetupActions().startTraceAfterAutoCalibration)
        startTrace(workspace);
}

void openScaleSetupForCurrent(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    const MapLayer* layer = activeMapLayer(underlay, workspace.document());
    if (!layer) {
        workspace.showError("আগে একটি Mouza map upload করুন।");
        return;
    }
    openMapScaleStep(underlay, workspace, *layer);
}

}  // namespace quillmark::freeform
