#pragma once
// Wires the proportion split calculator into the tool registry under "ratio-calculator".

namespace quillmark {

void installProportionCalculator();

}  // namespace quillmark
