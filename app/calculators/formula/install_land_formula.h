#pragma once
// Wires the land formula reference into the tool registry under "land-formula".

namespace quillmark {

void installLandFormula();

}  // namespace quillmark
