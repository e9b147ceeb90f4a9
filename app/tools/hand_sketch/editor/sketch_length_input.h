#pragma once
// Typing a written length: the four input formats (feet and inches, links, metres, free text),
// which one a sheet shows first for an existing text, and the text stored for what was typed in
// a format, so that the length parser later reads it in the unit the user meant. The chosen
// format lives only while a sheet is open; the document keeps the resulting text alone.

#include <QString>
#include <array>
#include <functional>
#include <string>

class QWidget;

namespace quillmark::sketch {

struct SketchInputFormat {
    const char* id;       // "feet", "link", "meter", "custom"
    const char* chip;     // the chip's label
    const char* hint;     // the line under the chips
    const char* example;  // the empty field's hint
};

// The formats in the order of their chips.
const std::array<SketchInputFormat, 4>& sketchInputFormats();
// The format of `id`, the feet format for an unknown id.
const SketchInputFormat& sketchInputFormat(const std::string& id);

// The format a sheet shows first for a text: links, metres or feet when the text names them,
// else metres in a metre document and feet otherwise. Free text is never detected.
std::string detectInputFormat(const std::string& text, const std::string& documentUnit);
// The text stored for what was typed in a format (empty when only blanks were typed).
std::string formatLengthInput(const std::string& typed, const std::string& format);

// The format chooser: heading, the four chips (keys "hs-format-" + id; the current one
// selected) and the hint line of the current format.
QWidget* makeInputFormatChooser(const std::string& current,
                                std::function<void(const std::string&)> onChoose,
                                QWidget* parent = nullptr);

}  // namespace quillmark::sketch
