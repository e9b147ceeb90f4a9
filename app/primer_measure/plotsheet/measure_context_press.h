#pragma once
// A right click (or a long press) on the measuring canvas opens what belongs to the spot under
// the pointer: the label sheet for a painted label, the plot card for a plot, the short menu of
// a line, or the properties sheet of any other item. Also the label sheet's actions and the
// per-label overrides they write into the item's "nativeLabels" map ("ox", "oy", "hidden",
// "rot", "sz", "textColor", "background", "backgroundColor").

#include <QColor>
#include <QPointF>
#include <QString>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "primer_measure/document/measure_item_labels.h"

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kLabelSheetTitle = "লেবেল · বাহু ও স্টাইল";
inline constexpr const char* kLabelOverrideUndo = "লেবেল সেটিংস";
inline constexpr const char* kLabelResetUndo = "লেবেল রিসেট";
inline constexpr const char* kLabelColoursUndo = "লেবেলের রং ও পটভূমি";
inline constexpr const char* kLabelDragHint = "লেবেল টেনে সরান · শেষ হলে ESC";
inline constexpr const char* kLabelScalePrompt = "লেবেল সাইজ (গুণ)";
inline constexpr const char* kLabelRotationPrompt = "ঘূর্ণন (ডিগ্রি)";
inline constexpr const char* kLabelColourDialogTitle = "শুধু এই লেবেলের স্টাইল";

// What a context press at a drawing point reaches.
enum class ContextPressTarget { nothing, label, plot, line, other };
struct ContextPressHit {
    ContextPressTarget target = ContextPressTarget::nothing;
    std::optional<std::size_t> item;
    std::optional<PlacedLabel> label;
};
// The first label box of the last paint (paint order) that holds the point (left and top edges
// inside, right and bottom outside); else the item under the point by the canvas hit test.
ContextPressHit resolveContextPress(const MeasureEditorState& state, MeasurePoint point);

// The context press at a canvas position (`globalPosition`: where the plot card is anchored;
// the editor view's mapping of the canvas position when none). A label opens the label sheet;
// an item becomes the only selection and opens its actions (plot card, line menu) or its
// properties. Nothing for an empty spot or a position the view cannot map.
framework::Future<void> handleContextPress(MeasureEditorState& state, QPointF canvasPosition,
                                           std::optional<QPointF> globalPosition = std::nullopt);

// One undo step "লেবেল সেটিংস", then "nativeLabels"[key][property] = value (maps made when
// missing), repaint and autosave. False for an index outside the items.
bool setLabelOverride(MeasureEditorState& state, std::size_t item, const std::string& key,
                      const std::string& property, const nlohmann::ordered_json& value);
// One undo step "লেবেল রিসেট", then the label's entry leaves "nativeLabels" (the other labels'
// entries stay). False for an index outside the items.
bool resetLabelOverride(MeasureEditorState& state, std::size_t item, const std::string& key);
// The colours of one label: one undo step "লেবেলের রং ও পটভূমি" and the three properties merged
// into its entry. False for an index outside the items.
bool setLabelColours(MeasureEditorState& state, std::size_t item, const std::string& key,
                     const QString& textColour, bool background, const QString& backgroundColour);

// The label sheet of a painted label and its entries (each closes the sheet first).
framework::Future<void> openLabelSheet(MeasureEditorState& state, const PlacedLabel& label);
// The number prompts of the label sheet: the size factor (limited to 0.1 … 10, stored as "sz")
// and the rotation in degrees (a finite answer, stored as "rot").
framework::Future<void> promptLabelScale(MeasureEditorState& state, const PlacedLabel& label);
framework::Future<void> promptLabelRotation(MeasureEditorState& state, const PlacedLabel& label);
// The dialog "শুধু এই লেবেলের স্টাইল" started from the label's painted style; "প্রয়োগ" writes it.
framework::Future<void> editLabelColours(MeasureEditorState& state, const PlacedLabel& label);

}  // namespace quillmark::primer
