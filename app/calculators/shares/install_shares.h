#pragma once
// Wires the share calculators into the tool registry while the program starts: "ana-gonda" opens
// the ana-ganda converter and "dag-portion" the dag share calculator.

namespace quillmark::calc {

void installShares();

}  // namespace quillmark::calc
