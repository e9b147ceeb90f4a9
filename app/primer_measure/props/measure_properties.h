#pragma once
// The Properties menu of the current selection, the element properties of one drawn item (text
// or name, colour, line width, text height, visibility) and the CAD text properties of the picked
// CAD text (text, height, rotation), kept as the user's edits beside the decoded drawing.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kPropertiesTitle = "Properties · নির্বাচিত উপাদান";
inline constexpr const char* kElementPropertiesUndo = "উপাদানের প্রপার্টিজ";
inline constexpr const char* kCadTextPropertiesUndo = "টেক্সট প্রপার্টিজ";
inline constexpr const char* kElementPropertiesRefused = "সঠিক রং ও মাপ দিন";
inline constexpr const char* kCadTextPropertiesRefused = "সঠিক উচ্চতা ও ঘূর্ণন দিন";

// The commands the menu leads to that other sheets own; an entry whose command is missing is
// left out. standardPropertiesCommands fills the style, scale and dimension style entries.
struct PropertiesMenuCommands {
    std::function<void()> openStyleSheet;
    std::function<void()> scaleSelection;
    std::function<void()> openDimensionStyles;
    std::function<void()> editMapScale;
};
PropertiesMenuCommands standardPropertiesCommands(MeasureEditorState& state);

// N in Bengali digits + "টি উপাদান নির্বাচিত": selected items, CAD handles and a selected map layer.
QString propertiesCountText(const MeasureEditorState& state);

struct PropertiesEntry {
    QString key;
    QString title;
    std::function<void()> run;
    // The Material glyph that leads the entry's row.
    const char* icon = "";
};
// The menu's entries for the present selection, in order.
std::vector<PropertiesEntry> propertiesMenuEntries(MeasureEditorState& state,
                                                   const PropertiesMenuCommands& commands);
// The menu; each entry closes it first and then starts its command.
framework::Future<void> openPropertiesSheet(MeasureEditorState& state,
                                            PropertiesMenuCommands commands);

// What the element dialog shows and gives back, as typed.
struct ElementForm {
    bool isText = false;  // "লেখা" for a text item, "নাম" otherwise
    QString text;
    QString colour;
    QString lineWidth;
    QString fontSize;
    bool visible = true;
};
// None for an index outside the items.
std::optional<ElementForm> elementForm(const MeasureEditorState& state, int index);
// Both sizes finite above 0, the trimmed colour "#" and six hexadecimal digits.
bool elementFormValid(const ElementForm& form);
// Writes the form into the item in one undo step and asks for the autosave; nothing (false) for
// an invalid form or index.
bool applyElementProperties(MeasureEditorState& state, int index, const ElementForm& form);
// The dialog "উপাদানের প্রপার্টিজ"; "প্রয়োগ" with an invalid form shows the error toast and
// keeps the dialog open.
framework::Future<void> editElementProperties(MeasureEditorState& state, int index);

struct CadTextForm {
    std::string handle;
    QString text;
    QString height;
    QString rotation;  // degrees
};
// The picked CAD text's form; none without a drawing or a picked text.
std::optional<CadTextForm> cadTextForm(const MeasureEditorState& state);
// Height finite above 0 and rotation finite.
bool cadTextFormValid(const CadTextForm& form);
// The text override and {"height", "text_height", "rotation" (radians)} under the handle, in one
// undo step; the CAD revision is raised and the autosave asked for.
bool applyCadTextProperties(MeasureEditorState& state, const CadTextForm& form);
// The command: the read-only guard ("লেখা বদলানো"), then the dialog "টেক্সট প্রপার্টিজ".
framework::Future<void> editCadTextProperties(MeasureEditorState& state);

}  // namespace quillmark::primer
