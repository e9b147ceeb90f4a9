#pragma once
// Wires the advanced measuring editor's screen into the tool registry under "measure-primer".

namespace quillmark::primer {

// Registers the editor's screen: each opening builds a fresh editor with the measuring canvas and
// the editor's parts wired in, keyed by the number of the desktop tab that hosts it. Also joins
// plots handed on from outside by their shared sides, unless something else already does.
void installPrimerMeasure();

}  // namespace quillmark::primer
