#pragma once
// The map TIFF row of a running editor's output menu: listed only while at least one map layer
// draws from a native map source.

namespace quillmark::primer {

class MeasureEditorWiring;
struct ExportMenuServices;

// Fills the menu's qualifying layers and their save with the editor's map session; without a
// session the row stays hidden.
void fillMapTiffServices(MeasureEditorWiring& wiring, ExportMenuServices& services);

}  // namespace quillmark::primer
