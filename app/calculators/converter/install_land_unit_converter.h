#pragma once
// Gives the tool registry's "land-unit-converter" slug its screen.

namespace quillmark {

void installLandUnitConverter();

}  // namespace quillmark
