#pragma once
// Wires the land measurement tool's screen into the tool registry under "land-measurement".

namespace quillmark {

void installLandMeasure();

}  // namespace quillmark
