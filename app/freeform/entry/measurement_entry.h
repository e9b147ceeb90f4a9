#pragma once
// The field-level behaviour of the measurement prompt for one measurement key: the typed value in
// stored units (feet or degrees), its check before saving, putting a suggested value into the
// field, and writing the saved value into the document. Plain C++ over the document; the widget
// forms take a LengthInputField.

#include <optional>
#include <string>
#include <string_view>

#include "freeform/measure/measurement_keys.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct ProjectDocument;

inline constexpr std::string_view kAngleOutOfRangeMessage = "০° থেকে ৩৬০°-এর মধ্যে সঠিক কোণ দিন।";
inline constexpr std::string_view kCurveStationMessage =
    "আগে chord মাপ দিন; station distance অবশ্যই chord-এর চেয়ে কম হবে।";
inline constexpr std::string_view kSuggestedValueMessage =
    "প্রস্তাবিত মান input-এ বসেছে। যাচাই করে সেভ করুন।";

// The typed value in stored units: angles and feet-inch entries as they are, other entries
// multiplied by the display unit's feet per unit.
double valueInStoredUnits(double typed, InputKind kind, FfInputKind mode, LengthInputUnit unit);

// The error text that keeps the prompt open, or none: an angle other than an empty 0 outside
// 0..360 (exclusive); a curve station not shorter than its side, or on a side not yet measured.
std::optional<std::string> validateMeasurementValue(const MeasurementInputKey& key, double value,
                                                    const ProjectDocument& document);

// The curve type a curve prompt starts with: the stored curve's type, parabolic without one.
CurveType initialCurveType(const ProjectDocument& document, int edgeIndex);

// The texts a suggested value (stored units) is shown with.
struct SuggestedEntryTexts {
    // ftIn: whole feet and inches, Latin digits.
    std::string feet;
    std::string inches;
    // Otherwise: the single field's text, Bengali digits.
    std::string single;
};
// Angles with exactly two decimals; feet-inch entries split into whole feet and inches;
// otherwise the value in the display unit with two decimals.
SuggestedEntryTexts suggestedEntryTexts(InputKind kind, FfInputKind mode, LengthInputUnit unit,
                                        double value);

// Whether a side prompt offers to make the side curved: no curve stored for the side, the
// workspace can open the curve settings, and the plot is not divided yet.
bool offersCurvedSideButton(const ProjectDocument& document, const MeasurementInputKey& key,
                            bool canOpenCurveSettings);

// Writes a saved prompt into the document (the caller wraps it in one undoable change): a value
// above 0 is stored under the key, replacing any earlier one; a changed curve type is given to the
// side's stored curve when one is stored. Answers whether anything changed.
bool applyMeasurementSave(ProjectDocument& document, const MeasurementInputKey& key, double value,
                          std::optional<CurveType> changedCurveType);

}  // namespace quillmark::freeform
