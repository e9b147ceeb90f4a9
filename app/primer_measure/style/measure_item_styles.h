#pragma once
// How single drawn elements look, set from the selection: the hatch fill of plots and circles,
// the arrow heads of lines, the settings of placed symbols, and the line style and bulge of one
// selected side. Each command records one undo step before it changes the drawing, changes it in
// one state update and then asks for the autosave; a command without a target does nothing.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "geometry/hatch_geometry.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kHatchNothingSelected = "আগে প্লট বা বৃত্ত নির্বাচন করুন";
inline constexpr const char* kHatchBadSpacing = "ব্যবধান ০-এর বেশি ফুটে লিখুন";
inline constexpr const char* kHatchBadAngle = "কোণ সংখ্যায় লিখুন";
inline constexpr const char* kHatchUndoLabel = "হ্যাচ";
inline constexpr const char* kHatchRemoveUndoLabel = "হ্যাচ সরান";
inline constexpr const char* kArrowUndoLabel = "তীর";
inline constexpr const char* kArrowHintEnd = "তীর: শেষ মাথায়";
inline constexpr const char* kArrowHintBoth = "তীর: দুই মাথায়";
inline constexpr const char* kArrowHintNone = "তীর সরানো হয়েছে";
inline constexpr const char* kSideStyleUndoLabel = "বাহুর রেখা";
inline constexpr const char* kStraightenUndoLabel = "বাহু সোজা";
inline constexpr const char* kSymbolChangeUndoLabel = "চিহ্ন বদলান";

// The selected items, in selection order, that are plots or circles.
std::vector<std::size_t> selectedAreaItems(const MeasureEditorState& state);
// The selected lines with at least two points.
std::vector<std::size_t> selectedLines(const MeasureEditorState& state);
// The selected items of kind "symbol".
std::vector<std::size_t> selectedSymbols(const MeasureEditorState& state);

// --- Hatch ----------------------------------------------------------------------------------

// What the hatch dialog starts from for `items` (plots and circles, at least one).
struct HatchDialogStart {
    geometry::HatchSpec hatch;  // the first own hatch, else diagonal-up, 10 ft, 0.85, no angle
    std::string colour;         // "#RRGGBB"
    QString subtitle;           // "৩টি নির্বাচিত"
    bool offerRemove = false;   // some item has a hatch of its own
};
HatchDialogStart hatchDialogStart(const MeasureEditorState& state,
                                  const std::vector<std::size_t>& items);

// The dialog's values while it is open.
struct HatchDialogState {
    std::string pattern;
    std::string colour;
    double opacity = 0.85;
    QString spacingText;
    QString angleText;
    std::optional<QString> error;
};
// Spacing with at most 4 decimals, angle with at most 2 (empty without one).
HatchDialogState hatchDialogState(const HatchDialogStart& start);
// Checks the typed values; sets the error text and gives false when the dialog stays open.
bool validateHatchDialog(HatchDialogState& dialog);
// The hatch "apply" writes: the typed spacing when it reads, else the starting one; the typed
// angle when one is typed, else none.
geometry::HatchSpec hatchDialogResult(const HatchDialogState& dialog,
                                      const HatchDialogStart& start);

// Writes one hatch into every item (none removes the key), one undo step "হ্যাচ" or "হ্যাচ সরান".
void applyHatchChoice(MeasureEditorState& state, const std::vector<std::size_t>& items,
                      const std::optional<geometry::HatchSpec>& hatch);

// --- Arrows, side styles, bulges -------------------------------------------------------------

// "তীর": none → end → both → none, decided by the first selected line, for every selected line.
void cycleLineArrows(MeasureEditorState& state);

// The selected side when it names an item of the document.
std::optional<MeasureSideRef> validSelectedSide(const MeasureEditorState& state);
// The style the side is drawn with: its own entry, else the item's "lineStyle", else the
// drawing's "newLineStyle", else "normal".
std::string sideLineStyle(const MeasureEditorState& state, const MeasureSideRef& side);
// Stores `style` ("normal", "dashed", "dotted") for the selected side, or removes its entry.
void setSideLineStyle(MeasureEditorState& state, const std::optional<std::string>& style);
// Removes the bulge of the selected side; nothing (and no undo step) for a straight side.
void straightenSide(MeasureEditorState& state);

// --- Symbols --------------------------------------------------------------------------------

// Lays `settings` over the data of every listed item that is a symbol; an empty "label" removes
// the key.
// Records no undo step (the callers do).
void applySymbolChange(MeasureEditorState& state, const std::vector<std::size_t>& symbols,
                       const nlohmann::ordered_json& settings);

}  // namespace quillmark::primer
