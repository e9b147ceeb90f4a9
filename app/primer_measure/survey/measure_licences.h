#pragma once
// The project tab's "লাইসেন্স": the application's licence page with the notices of every library
// it carries, pushed over the editor; no application name or version is passed.

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

framework::Future<void> showMeasureLicences(MeasureEditorState& state);

}  // namespace quillmark::primer
