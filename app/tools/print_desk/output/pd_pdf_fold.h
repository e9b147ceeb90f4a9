#pragma once
// A recorded Print Desk page in the form the native PDF writer takes: one DrawingRecording in PDF
// points. The page's display list is in page units; the fold scales it onto the paper's point
// size and turns every display-list op into writer ops.

#include "export/drawing/drawing_recording.h"
#include "export/drawing/pd_vector_canvas.h"
#include "export/drawing/vector_fold.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/render/pd_page_recording.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The paper's size in PDF points, width and height exchanged in landscape.
PdPageSize pdfPageSize(const PdDocument& document);

// The page in PDF points: save, the scale from page units to points, the folded ops, restore.
DrawingRecording toDrawingRecording(const PdDocument& document, const PageRecording& recording,
                                    const PdImageBytesLookup& imageBytes = imageBytesOfSource);

}  // namespace quillmark::printdesk
