#pragma once
// Wires the hissa calculator ("hissa-calculator") and the tofsil distribution calculator
// ("tofasil-division") into the tool registry while the program starts.

namespace quillmark {

void installHissa();

}  // namespace quillmark
