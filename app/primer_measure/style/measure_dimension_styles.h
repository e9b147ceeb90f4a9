#pragma once
// Named dimension styles kept with the drawing (settings key "dimensionPresets": name → record
// of the eleven dimension keys) and the DIMSTYLE sheet that saves, applies and removes them. A
// style applies to the selected dimensions, or, with none selected, becomes the drawing's
// setting while every dimension drops its own values. Each change is one undo step.
//
// Keys: "dimstyle-scope", "dimstyle-open-settings", "dimstyle-save", "dimstyle-preset-<n>" and
// "dimstyle-preset-<n>-delete" for the n-th stored style (from 0).

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

class QWidget;

namespace quillmark::primer {

inline constexpr const char* kDimStyleSheetTitle = "DIMSTYLE · Dimension স্টাইল";
inline constexpr const char* kDimStyleScopeDrawing = "পুরো নকশা ও নতুন Dimension";
inline constexpr const char* kDimStyleNote =
    "এখানে আঁকা Dimension-এর রেখা, লেখা, তিরচিহ্ন ও পটভূমি বদলানো যাবে। মূল CAD-এর associative "
    "DIMENSION/DIMSTYLE সম্পাদনা এখনো যুক্ত হয়নি।";
inline constexpr const char* kDimStyleOpenSettings = "DIMSTYLE সেটিংস খুলুন";
inline constexpr const char* kDimStyleSave = "বর্তমান স্টাইল নাম দিয়ে রাখুন";
inline constexpr const char* kDimStyleTapToApply = "প্রয়োগ করতে ট্যাপ করুন";
inline constexpr const char* kDimStyleDeleteTip = "এই সংরক্ষিত স্টাইল মুছুন";
inline constexpr const char* kDimStyleNamePrompt = "Dimension স্টাইলের নাম";
inline constexpr const char* kDimStyleDuplicate = "এই নামে স্টাইল আছে; আলাদা নাম দিন";
inline constexpr const char* kDimStyleApplyUndo = "Dimension স্টাইল প্রয়োগ";
inline constexpr const char* kDimStyleDeleteUndo = "সংরক্ষিত Dimension স্টাইল মুছুন";
inline constexpr const char* kDimStyleSaveUndo = "Dimension স্টাইল সংরক্ষণ";
inline constexpr const char* kPresetsKey = "dimensionPresets";

// The keys of the settings' defaults whose name contains "dimension", in the defaults' order.
const std::vector<std::string>& dimensionStyleKeys();

// The stored styles' names, in their order (none when the key holds no map).
std::vector<std::string> dimensionPresetNames(const MeasureEditorState& state);
// "পুরো নকশা ও নতুন Dimension", or "নির্বাচিত ২টি Dimension".
QString dimensionStyleScopeText(const MeasureEditorState& state);

// The record a style saved now would hold: each dimension key's value of the first selected
// dimension when it has its own, else the drawing's (null when neither has one).
nlohmann::ordered_json currentDimensionStyleRecord(const MeasureEditorState& state);

enum class PresetSave { saved, blank, duplicate };
// Stores the current style under the trimmed name (one undo step "Dimension স্টাইল সংরক্ষণ");
// a blank name or one already stored changes nothing.
PresetSave storeDimensionPreset(MeasureEditorState& state, const QString& name);
// Applies the stored style (one undo step); false for a name not stored.
bool applyDimensionPreset(MeasureEditorState& state, const std::string& name);
// Removes the stored style (one undo step); false for a name not stored.
bool deleteDimensionPreset(MeasureEditorState& state, const std::string& name);

// The DIMSTYLE sheet's content, built from the state now. `close` closes the sheet with an
// answer; `redraw` builds the content again.
std::vector<QWidget*> dimensionStyleSheetContent(MeasureEditorState& state, QWidget* context,
                                                 const std::function<void()>& redraw);

// Opens the DIMSTYLE sheet; completes when it has closed and what it led to is done (the
// dimension-only Style sheet, or the name prompt and the sheet again).
framework::Future<void> openDimensionStyles(MeasureEditorState& state);
// Asks for a name and stores the current style under it; the sheet opens again after a save.
framework::Future<void> saveDimensionPreset(MeasureEditorState& state);

}  // namespace quillmark::primer
