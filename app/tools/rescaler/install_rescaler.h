#pragma once
// Wires the comparative Rescaler's screen into the tool registry under "comparative-rescaler".

namespace quillmark {

void installRescaler();

}  // namespace quillmark
