#pragma once
// The symbol settings of the measuring editor: the dialog in which the user chooses a symbol of
// the catalogue, its colour, size, rotation and an optional label; placing symbols with the
// chosen look; and changing the look of the selected symbols together.
//
// Keys: "measure-symbol-dialog", "symbol-choice-<id>" (the catalogue's tiles), "symbol-colour"
// (the colour row, with "symbol-colour-preset-<n>" and "symbol-colour-own"), "symbol-size",
// "symbol-turn", "symbol-label", "symbol-error", "symbol-cancel", "symbol-confirm".

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

class QWidget;

namespace quillmark::primer {

inline constexpr const char* kSymbolDialogTitle = "চিহ্ন ও তীর";
inline constexpr const char* kSymbolDialogSubtitle = "নকশা ও রিপোর্ট সাজাতে";
inline constexpr const char* kSymbolBadSize = "আকার ০-এর বেশি ফুটে লিখুন";
inline constexpr const char* kSymbolBadRotation = "ঘূর্ণন সংখ্যায় লিখুন";
inline constexpr const char* kSymbolPlaceButton = "বসান";
inline constexpr const char* kSymbolApplyButton = "প্রয়োগ";
inline constexpr const char* kSymbolPlaceHint = "যেখানে চিহ্ন বসাবেন সেখানে ট্যাপ করুন · শেষ হলে ESC";
inline constexpr double kMaxSymbolSizeFt = 100000;

// The colour row's ten named presets, in order (the drawing style's default presets).
const std::vector<std::pair<const char*, const char*>>& symbolColours();

// The dialog's values while it is open.
struct SymbolDialogState {
    std::string symbol;
    std::string colour;
    QString sizeText;
    QString rotationText;
    QString labelText;
    std::optional<QString> error;
};
// From a settings map, each missing key taking its default ("arrow", the drawing's "lineColor",
// 20, 0, ""); size with at most 2 decimals, rotation with at most 1.
SymbolDialogState symbolDialogState(const nlohmann::ordered_json& settings,
                                    const nlohmann::ordered_json& drawingSettings);
// The result map {"symbol", "color", "sizeFt", "rotation", "label" (trimmed)}, or none with the
// error text set.
std::optional<nlohmann::ordered_json> confirmSymbolDialog(SymbolDialogState& dialog);

// The dialog's content over a shared dialog state; the confirm button closes with the result
// map when confirmSymbolDialog gives one.
QWidget* symbolDialogContent(const std::shared_ptr<SymbolDialogState>& dialog,
                             const QString& buttonText);

// Shows the dialog for `settings`; completes with the result map or none.
framework::Future<std::optional<nlohmann::ordered_json>> showSymbolSettingsDialog(
    MeasureEditorState& state, const nlohmann::ordered_json& settings, const QString& buttonText);

// The result becomes the current symbol settings; then the symbol tool (with its refusals), and
// its hint while it is active.
void armSymbolTool(MeasureEditorState& state, const nlohmann::ordered_json& settings);
// Asks for the settings ("বসান") and arms the symbol tool with them.
framework::Future<void> chooseSymbol(MeasureEditorState& state);

// Lays the result over the current symbol settings, records "চিহ্ন বদলান" and lays it over every
// listed symbol (an empty label removes "label").
void changeSymbolsTo(MeasureEditorState& state, const std::vector<std::size_t>& symbols,
                     const nlohmann::ordered_json& result);
// The selected symbols' dialog ("প্রয়োগ") from the first one's data, then changeSymbolsTo.
framework::Future<void> editSelectedSymbols(MeasureEditorState& state);

}  // namespace quillmark::primer
