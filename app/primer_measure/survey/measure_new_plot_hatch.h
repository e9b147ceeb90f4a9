#pragma once
// The hatch that newly drawn plots receive: the hatch tab's button opens the editor's hatch
// dialog on the drawing's default ("newHatch") and stores the answer in the drawing settings.
// Plots drawn earlier keep their own hatch; the change is saved but makes no undo step.

#include <optional>
#include <string>

#include "framework/future.h"
#include "geometry/hatch_geometry.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/style/measure_item_styles.h"

namespace quillmark::primer {

inline constexpr const char* kNewPlotHatchSubtitle = "এখন থেকে আঁকা নতুন প্লটে";
inline constexpr const char* kNewPlotHatchOff = "নতুন প্লটে হ্যাচ বন্ধ";
inline constexpr const char* kNewPlotHatchOnPrefix = "নতুন প্লটে হ্যাচ: ";

// The default hatch of the drawing settings; none when "newHatch" is absent or not a map.
std::optional<geometry::HatchSpec> newPlotHatch(const nlohmann::ordered_json& settings);
// The dialog's start: the default hatch (else diagonal-up at 10 ft, opacity 0.85, no colour and
// no angle), shown in its own colour or else the drawing's line colour, with removal offered
// only while a default exists.
HatchDialogStart newPlotHatchStart(const nlohmann::ordered_json& settings);
// Stores the answer: none removes the default ("নতুন প্লটে হ্যাচ বন্ধ"), a hatch becomes it
// ("নতুন প্লটে হ্যাচ: " and the pattern's label); then the autosave.
void applyNewPlotHatch(MeasureEditorState& state, const std::optional<geometry::HatchSpec>& hatch);
// The hatch tab's command. Completes when the dialog is done.
framework::Future<void> editNewPlotHatch(MeasureEditorState& state);

}  // namespace quillmark::primer
