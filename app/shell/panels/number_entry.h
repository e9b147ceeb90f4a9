#pragma once
// Typed numbers in the kit's fields: the text holder a caller hands to a field, the edit filters
// of the shared number entry attached to a text field, and reading the typed value.

#include <QString>
#include <memory>
#include <optional>

#include "framework/listenable.h"
#include "framework/text_field.h"

namespace quillmark {

class TextEditFilter;

// The text of a field, owned by the caller: the field shows it, writes user edits into it and
// follows programmatic changes.
using TextController = framework::ValueNotifier<QString>;

// The framework filter that runs one of the shared edit filters on each user edit.
framework::InputFilter entryInputFilter(std::shared_ptr<const TextEditFilter> filter);

// Attaches the decimal number filter: Bengali and Latin digits and one decimal mark ("।" and
// "." both become "."). With `digitsAsShown`, the digits typed then show in the digits the user
// reads numbers in (the measuring preference, Bengali unless English was chosen), so that a box
// never mixes the two sets beside results; the value read from the text is the same either way.
void attachDecimalEntry(framework::TextField* field, bool digitsAsShown = false);

// The number a field holds: Bengali or Latin digits, "।" or "." as the mark, "," ignored, blank
// text gives no value.
std::optional<double> numberInputValue(const QString& text);

}  // namespace quillmark
