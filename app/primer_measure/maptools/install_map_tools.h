#pragma once
// Registers what the map tools hand to the measuring editor's shared registries: the tap handler
// of the map alignment tool. Called once at start-up, before any editor takes taps.

namespace quillmark::primer {

void installMeasureMapTools();

}  // namespace quillmark::primer
