#pragma once
// What the measurement dialog says for one measurement key: its title and the line under it,
// the unit after the number and the entry mode. Plain C++ over the document.

#include <string>

#include "freeform/measure/measurement_keys.h"

namespace quillmark::freeform {

struct ProjectDocument;

struct MeasurementPromptTexts {
    std::string title;
    std::string message;
};

MeasurementPromptTexts measurementPromptTexts(const ProjectDocument& document,
                                              const MeasurementInputKey& key);

// "ডিগ্রী" for an angle, "লিংক" for lengths in links, "′" otherwise.
std::string measurementUnitSuffix(InputKind kind, LengthInputUnit unit);

// Feet and inches for lengths typed in the ft-in unit; one number field otherwise.
FfInputKind measurementInputMode(InputKind kind, LengthInputUnit unit);

// The text an entry starts with for a stored value above 0: an angle with two decimals, a length
// in the unit with two decimals, in Bengali digits. Empty for a value not above 0.
std::string storedValueEntryText(InputKind kind, LengthInputUnit unit, double stored);

}  // namespace quillmark::freeform
