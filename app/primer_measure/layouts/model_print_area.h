#pragma once
// The model print started from the editor: the print area dialog (unless a rectangle or the
// selection is given), the print-window tool for a dragged rectangle, and the model print of
// the chosen part.

#include <QRectF>
#include <optional>

#include "framework/future.h"
#include "primer_measure/export/drawing_render.h"
#include "primer_measure/export/model_pdf.h"

namespace quillmark::primer {

class MeasureEditorState;

// The command: with `chosenArea` it prints that rectangle; with `selectionOnly` only the
// selection (refused by toast when nothing is selected); otherwise it asks with the print area
// dialog, which also offers every layout of the editor's CAD drawing. "window" clears the held
// rectangle, switches to the print-window tool and shows its hint; a layout prints its sheet;
// a dismissed dialog or an editor gone from screen ends it quietly.
framework::Future<void> openCadPrint(MeasureEditorState& state,
                                     std::optional<QRectF> chosenArea = std::nullopt,
                                     bool selectionOnly = false,
                                     const DrawingRenderServices& services = {},
                                     const ModelPdfDelivery& delivery = {});

// The canvas's hook for a kept rectangle of the print-window tool (the canvas has already
// dropped small rectangles and switched to the pan tool): the rectangle is held for later
// prints and printed now.
framework::Future<void> useModelWindow(MeasureEditorState& state, const QRectF& rect,
                                       const DrawingRenderServices& services = {},
                                       const ModelPdfDelivery& delivery = {});

}  // namespace quillmark::primer
