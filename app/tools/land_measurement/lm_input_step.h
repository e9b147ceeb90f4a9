#pragma once
// The input step of the land measurement tool: one field per measurement the method asks for,
// grouped as sides (with their curved-side panels), angle or tie-line measurements and diagonals,
// the method block above them, the last calculation's issue and the calculate button. Also the
// reading of what the user types into a measurement field.

#include <QColor>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace quillmark::landmeasure {

class LandMeasureDocument;
class LandMeasureState;
struct LandInputField;

inline constexpr const char* kPickFirstCornerMessage =
    "প্রথম point, তারপর বিপরীত point স্পর্শ করে কর্ণ দিন।";
inline constexpr const char* kNoManualDiagonalToUndo = "Undo করার মতো manual কর্ণ নেই।";
inline constexpr const char* kLastManualDiagonalUndone = "শেষ manual কর্ণটি Undo হয়েছে।";
inline constexpr const char* kManualDiagonalRemoved = "কর্ণ মুছে দেওয়া হয়েছে—প্রয়োজনে নতুন কর্ণ দিন।";

// Keeps digits (ASCII or Bengali) and points in their order, with a danda read as a point, and
// writes the digits in Bengali; signs, letters, commas and spaces are dropped.
std::string normaliseMeasurementText(std::string_view text);
// The number at the start of the text (danda as point, Bengali digits allowed, rest ignored);
// NaN when the text does not begin with a number or the number is out of range.
double parseMeasurementText(std::string_view text);
// Where the cursor belongs after `typed` was replaced by its normalised form: the length, in
// UTF-16 units, of the normalised form of the typed text's first `cursor` units (clamped).
int normalisedCursorPosition(std::string_view typed, int cursor);

// The text a field shows for a key: the stored text, else the stored finite value's number text
// in Bengali digits, else empty.
std::string measurementDisplayText(const LandMeasureDocument& document, const std::string& key);

// The colours of a field's label box.
struct FieldLabelColours {
    QColor background;
    QColor text;
    QColor border;
};

// One labelled measurement field (the text field's key is "lm-field-" + the measurement key);
// the label box is 104 wide unless a width is given.
QWidget* buildMeasurementField(LandMeasureState& state, const LandInputField& field,
                               const FieldLabelColours& colours,
                               std::optional<int> labelWidth = std::nullopt);
// The input step's scrolling list (key "lm-panel-input"); it follows the state's changes.
QWidget* buildInputPanel(LandMeasureState& state);

}  // namespace quillmark::landmeasure
