#pragma once
// The model print command of the measuring editor: the whole drawing, a chosen rectangle or only
// the selected items and CAD entities is previewed, then the model output dialog picks the paper
// and whether to print or save the PDF. The print area dialog is not part of this program yet, so
// without a rectangle or the selection the whole drawing is printed.

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <memory>
#include <optional>

#include "framework/future.h"
#include "primer_measure/export/drawing_render.h"
#include "primer_measure/export/model_pdf.h"

namespace quillmark::primer {

class MeasureEditorState;

// The output dialogs' preview ("model-output-preview"): the picture shown whole in its framed box,
// zoomed between 1 and 12 times by a pinch or the wheel about the pinch centre or the pointer
// (its "zoom" property tells the zoom).
QWidget* modelOutputPreview(const QImage& picture, QWidget* parent);

// The dialog "মডেল আউটপুট" with the preview, the paper drop-down ("model-output-paper"), the
// landscape switch ("model-output-landscape") and the fit note. "বাতিল" ("model-output-cancel")
// answers false; "প্রিন্ট" ("model-output-print") sets print and answers true; "PDF সেভ"
// ("model-output-save") answers true. Paper and landscape go into `run` as they change.
framework::Future<bool> showModelOutputDialog(MeasureEditorState& state,
                                              std::shared_ptr<ModelPrintRun> run,
                                              const QImage& preview);

// The command. With `selectionOnly` and nothing selected: the error toast "আগে প্রিন্টের আইটেম
// নির্বাচন করুন". Otherwise the editor's CAD drawing is stored into the document, the preview is
// rendered behind "প্রিন্টের প্রিভিউ তৈরি হচ্ছে…", the output dialog is shown, and on print or
// save the PDF is built and delivered behind "মডেল PDF তৈরি হচ্ছে…". Completes when it has ended.
// With `selectionOnly` only what `onlySelection` lists is drawn (when it lists nothing, the
// editor's own selection), over `chosenArea` or, without one, the whole drawing.
framework::Future<void> printModel(MeasureEditorState& state,
                                   std::optional<QRectF> chosenArea = std::nullopt,
                                   bool selectionOnly = false,
                                   const DrawingRenderServices& services = {},
                                   const ModelPdfDelivery& delivery = {},
                                   const ModelPrintFilter& onlySelection = {});

}  // namespace quillmark::primer
