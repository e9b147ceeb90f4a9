#pragma once
// The sketch as a small ASCII DXF (no tables, blocks or styles; layers exist through the
// entities): plot boundaries with curved sides as short lines, labels and names, hatch lines and
// dots, lines with their texts, dimensions and free texts, each kind on its own layer. Drawing
// units are written unscaled with y negated.

#include <string>
#include <string_view>
#include <vector>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

std::string writeSketchDxf(const SketchDocument& document);
// Line feeds become blanks; code points from 128 to 0xFFFF become "\U+XXXX"; code points above
// 0xFFFF are dropped. The result is ASCII.
std::string dxfEscapeText(std::string_view text);
// Three decimals as toFixed(3) writes them, then a trailing "\.?0+" removed ("12.5", "3"); a
// value that rounds to zero is written "0", without a sign, like every number of the program.
std::string formatSketchNumber(double value);

struct ClippedPiece {
    Vec2 a, b;
};
// The pieces of a-b inside the outline.
std::vector<ClippedPiece> clipSegmentToOutline(Vec2 a, Vec2 b, const std::vector<Vec2>& outline);

}  // namespace quillmark::sketch
