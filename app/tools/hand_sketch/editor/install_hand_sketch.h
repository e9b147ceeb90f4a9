#pragma once
// Wires the hand sketch tool's screen into the tool registry under its slug.

namespace quillmark {

void installHandSketch();

}  // namespace quillmark
