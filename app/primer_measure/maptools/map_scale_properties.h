#pragma once
// The paper scale of one map layer ("স্কেল প্রপার্টিজ"): the user states the layer's scale as
// inches per mile or as 1 : N, the DPI of the scan and the layer's rotation; applying resizes only
// that layer (its top-left corner stays) so that its drawing matches the stated scale. Plots,
// other maps and the drawing's feet per pixel stay as they are.

#include <QString>
#include <optional>

#include "framework/future.h"
#include "primer_measure/maps/measure_map_opening.h"

namespace quillmark::primer {

inline constexpr const char* kUndoMapScaleProperties = "ম্যাপ স্কেল প্রপার্টিজ";
inline constexpr const char* kInvalidScaleProperties = "সঠিক ধনাত্মক স্কেল ও DPI দিন";

// What a layer's paper scale is computed from.
struct MapLayerScaleFacts {
    // 216 for a PDF page; else the stored "nativeScaleDpi", the source's own DPI, the editor's.
    double scanDpi = 300;
    // The open source's pixel size, else the decoded picture's.
    double sourceWidth = 0;
    double sourceHeight = 0;
    // Drawn width ÷ source width × the drawing's feet per pixel.
    double feetPerSourcePixel = 0;
    bool pdf = false;
};

MapLayerScaleFacts mapLayerScaleFacts(MeasureMapSession& session, const MeasureMapLayer& layer);

// The stored "nativeScaleInches" when it is a number, else 5280 ÷ (F × scan DPI).
double startingInchesPerMile(const MapLayerScaleFacts& facts, const MeasureMapLayer& layer);

// The dialog's starting texts (ASCII digits): inches with at most 4 decimals, the ratio with at
// most 2 (empty when the inches are not positive and finite), DPI and rotation with exactly 2.
struct MapScaleTexts {
    QString inches;
    QString ratio;
    QString dpi;
    QString rotation;
};
MapScaleTexts mapScaleTexts(const MapLayerScaleFacts& facts, const MeasureMapLayer& layer);

// The linked fields: the other field's new text, none when it keeps its text.
std::optional<QString> ratioTextForInches(const QString& inches);
std::optional<QString> inchesTextForRatio(const QString& ratio);

// The checked values of the dialog; none when a field does not read as a finite number, inches or
// DPI are not above 0, or the drawing has no scale.
struct MapScaleInput {
    double inches = 0;
    double dpi = 0;
    double rotation = 0;
};
std::optional<MapScaleInput> readMapScaleInput(const MeasureEditorState& state,
                                               const MapScaleTexts& texts);

// Resizes layer `index` to the stated scale (source size × 5280 ÷ I ÷ D ÷ feet per pixel), takes
// the rotation and stores "nativeScaleInches" and "nativeScaleDpi", as one undo step with the
// autosave. Nothing for an index outside the list.
void applyMapScaleProperties(MeasureMapSession& session, std::size_t index,
                             const MapScaleInput& input);

// The command: for the selected map layer, the dialog "স্কেল প্রপার্টিজ" ("map-scale-properties";
// "map-scale-current", fields "map-scale-inches", "map-scale-ratio", "map-scale-dpi-field",
// "map-scale-rotation", buttons "map-scale-cancel", "map-scale-confirm"), then the change when it
// closes with success and the layer is still there. Nothing without a selected layer.
framework::Future<void> editMapScale(const MeasureMapSessionPtr& session);

}  // namespace quillmark::primer
