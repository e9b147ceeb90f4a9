#pragma once
// Building a selection from a filter instead of clicks: drawn items and CAD entities of one kind,
// on one layer, optionally of one colour and only the visible ones; the result replaces the
// selection, joins it or is taken out of it. Also "select everything visible". Neither records an
// undo step nor saves: only the selection changes.

#include <QString>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::cad {
class CadDrawing;
}

namespace quillmark::primer {

inline constexpr const char* kQuickSelectStartColour = "#dc2626";
// The layer of a drawn item that names none.
inline constexpr const char* kDefaultItemLayer = "Quillmark";

struct QuickSelectChoice {
    std::string value;
    QString label;
    bool operator==(const QuickSelectChoice&) const = default;
};

struct QuickSelectCriteria {
    std::string kind = "*";
    std::string layer = "*";
    std::optional<std::string> colour;  // "#rrggbb"; none: any colour
    bool visibleOnly = true;
    std::string mode = "replace";  // "replace", "add" or "remove"
};

// The seven drawn kinds, then "cad:" + each movable kind found among the drawing's model-space
// entities, in order of first appearance.
std::vector<QuickSelectChoice> quickSelectKindChoices(const MeasureEditorState& state);
// "*", each drawn item layer once in item order, then each layer record of the CAD drawing.
std::vector<QuickSelectChoice> quickSelectLayerChoices(const MeasureEditorState& state);
const std::vector<QuickSelectChoice>& quickSelectModeChoices();
// The colour chip's ten named colours.
const std::vector<std::pair<QString, QString>>& quickSelectColourPresets();

struct QuickSelectMatch {
    std::vector<std::size_t> items;    // ascending
    std::vector<std::string> handles;  // in drawing order
    std::size_t count() const { return items.size() + handles.size(); }
};

// The drawn items and model-space CAD entities that pass every criterion (see the Part's rules:
// kind, layer, visibility, and the colour compared in lower case).
QuickSelectMatch matchByStyle(const MeasureDocument& document, const cad::CadDrawing* drawing,
                              const std::optional<std::string>& colour, const std::string& layer,
                              const std::string& kind, bool visibleOnly);
QuickSelectMatch matchByStyle(const MeasureEditorState& state, const QuickSelectCriteria& criteria);

// "মিলেছে " + the count in Bengali digits + "টি উপাদান".
QString quickSelectCountText(std::size_t count);

// Applies the match by `mode` in one state update: the picked CAD text, the selected map layer
// and point end, the select tool becomes active, the status line counts the selection and the
// canvas repaints.
void applyQuickSelect(MeasureEditorState& state, const QuickSelectMatch& match,
                      const std::string& mode);

// The command: the dialog over fresh criteria, and the selection applied on "নির্বাচন করুন"
// while the editor is still shown.
framework::Future<void> quickSelect(MeasureEditorState& state);

// Every visible item and every visible, not deleted CAD entity with bounds becomes the selection.
void selectAllVisible(MeasureEditorState& state);

}  // namespace quillmark::primer
