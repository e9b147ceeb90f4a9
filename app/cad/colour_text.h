#pragma once
// Colours written as text in the stored drawings: the CAD view edits' layer and entity colours
// and the measuring items' colours, read and written alike.

#include <QColor>
#include <nlohmann/json.hpp>
#include <string>

namespace quillmark::cad {

// The value written as text (an absent value gives "null"), every "#" removed, read as a
// hexadecimal number n (a leading "-" gives its two's complement): the opaque colour of n's lower
// 24 bits ("#FFF" gives #000FFF); `defaultColour` when the text does not read.
QColor parseHexColor(const nlohmann::ordered_json& value, QColor defaultColour);
// "#" and six lower-case hexadecimal digits of the colour's red, green and blue.
std::string colorToHex(const QColor& colour);

}  // namespace quillmark::cad
