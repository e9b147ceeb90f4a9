#pragma once
// Wires the advanced measuring editor's screen into the tool registry under "measure-primer".

namespace quillmark::primer {

// Registers the editor's screen: each opening builds a fresh editor with the measuring canvas,
// keyed by the number of the desktop tab that hosts it.
void installPrimerMeasure();

}  // namespace quillmark::primer
