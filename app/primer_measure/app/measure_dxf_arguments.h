#pragma once
// The editor opened with work handed in from outside the program or by another tool (a DXF
// drawing chosen for the advanced editor, a stored or older project, maps sent by Map Splice, the
// Rescaler or the Map Scrubber, a point file): the launcher hands the screen a
// `PrimerMeasureArguments`, which becomes what the editor's start-up applies. A file becomes the
// project through the editor's own map opening, which gives CAD files to the CAD opening; a
// project map is loaded with every map layer reopened as a native map source; a point file goes
// through the editor's survey point import.

#include <any>

#include "primer_measure/document/store_names.h"
#include "primer_measure/screen/measure_editor_screen.h"
#include "storage/handoffs/handoff_arguments.h"
#include "storage/primer_store/measure_restore.h"

namespace quillmark::primer {

// What the start-up takes from the hand-off: the file (its own name and bytes), the project map
// with the URI it was read from and whether that place may be written, the point file's bytes
// and name. A project map's place is writable only when the hand-off says so.
MeasureOpenArguments measureOpenArgumentsFrom(const PrimerMeasureArguments& arguments);

// Fills `options.open` from `launch` (a `PrimerMeasureArguments`; anything else leaves the options
// as they are) and lets the start-up open a handed file, a project map or a point file in the
// editor that `options.attach` wires. Call it once `options.attach` is set.
void readMeasureLaunch(const std::any& launch, MeasureEditorScreenOptions& options);

}  // namespace quillmark::primer
