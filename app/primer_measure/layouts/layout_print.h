#pragma once
// Printing one CAD layout: the layout sheet previewed at 3000 pixels, the output dialog with the
// layout's name and paper instead of the paper controls, then the sheet at 6000 pixels as one
// JPEG page that fills the layout's own paper edge to edge (so the layout's scales hold),
// printed with the paper's millimetres or saved as the model PDF.

#include <QImage>
#include <QSizeF>
#include <optional>
#include <span>
#include <string>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/export/drawing_render.h"
#include "primer_measure/export/model_pdf.h"
#include "primer_measure/layouts/layout_sheet_render.h"

namespace quillmark::primer {

class MeasureEditorState;

// The sheet services of a drawing render's services (the CAD underlay is shared).
LayoutSheetServices layoutSheetServices(const DrawingRenderServices& services);

// The layout sheet of the print copy (light CAD colours, no grid) at `longSide` pixels.
QImage renderLayoutPrintImage(const MeasureDocument& document,
                              std::span<const MeasureMapLayer> mapLayers,
                              const std::string& layoutHandle, int longSide,
                              const DrawingRenderServices& services = {});

// The layout PDF: the sheet at 6000 pixels, JPEG 100 off the UI thread, filling a page of the
// layout's paper. Fails as the sheet render does.
framework::Future<ExportBytes> buildLayoutPdf(const MeasureDocument& document,
                                              std::span<const MeasureMapLayer> mapLayers,
                                              const std::string& layoutHandle,
                                              const DrawingRenderServices& services = {});

// The "printPdf" arguments of a layout: paper "A4", not landscape, and the paper's millimetres.
embedding::EncodableValue layoutPrintRequest(const ExportBytes& pdf, const std::string& jobName,
                                             const QSizeF& paperMm);

// The output dialog of a layout ("layout-output-dialog"): the preview, the zoom note, the
// layout's name and paper ("layout-output-paper"), the layout note, and "বাতিল"
// ("model-output-cancel"), "প্রিন্ট" ("model-output-print"), "PDF সেভ" ("model-output-save").
// Answers none for cancel, else whether to print.
framework::Future<std::optional<bool>> showLayoutOutputDialog(MeasureEditorState& state,
                                                              const QImage& preview,
                                                              const std::string& paperLine);

// The command for one layout: preview, dialog, then print or save behind the busy texts of the
// model print. A refused layout shows its message as an error toast and no dialog.
framework::Future<void> printLayout(MeasureEditorState& state, const std::string& layoutHandle,
                                    const DrawingRenderServices& services = {},
                                    const ModelPdfDelivery& delivery = {});

}  // namespace quillmark::primer
