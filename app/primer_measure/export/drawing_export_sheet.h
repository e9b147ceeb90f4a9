#pragma once
// The editor's sheet of drawing outputs: the model print and every drawing export kind that can
// run, each a row with its title and subtitle, and the note on what an export holds. A row closes
// the sheet first, then runs its command.

#include "framework/future.h"
#include "primer_measure/export/drawing_export.h"
#include "primer_measure/export/drawing_render.h"
#include "primer_measure/export/model_pdf.h"

namespace quillmark::primer {

class MeasureEditorState;

// Rows: "measure-export-model", then "measure-export-" and each available kind's identifier;
// the note is "measure-export-note". Completes when the chosen command has ended, or at once
// when the sheet is closed without a choice.
framework::Future<void> showDrawingExportSheet(MeasureEditorState& state,
                                               const DrawingExportWriters& writers = {},
                                               const DrawingRenderServices& services = {},
                                               const ModelPdfDelivery& delivery = {});

}  // namespace quillmark::primer
