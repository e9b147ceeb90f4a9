#pragma once
// Wires the area calculator into the tool registry under its slug.

namespace quillmark {

void installAreaCalculator();

}  // namespace quillmark
