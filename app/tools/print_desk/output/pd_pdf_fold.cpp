/*
 * Turns a recorded page into one drawing in PDF points by wrapping its ops in a scale from page
 * units to the paper's size.
 */
#include "tools/print_desk/output/pd_pdf_fold.h"

namespace quillmark::printdesk {

PdPageSize pdfPageSize(const PdDocument& document) {
    const PdPaperData& paper = dataOf(document.paper);
    if (document.landscape) return {paper.pageHeightPt, paper.pageWidthPt};
    return {paper.pageWidthPt, paper.pageHeightPt};
}

DrawingRecording toDrawingRecording(const PdDocument& document, const PageRecording& recording,
                                    const PdImageBytesLookup& imageBytes) {
    const PdPageSize points = pdfPageSize(document);
    const PdPageSize units = recording.size;
    DrawingRecording out = createDrawingRecording(points.width, points.height);
    out.save();
    // A page 200 units wide on paper 600 points wide gets a factor of 3; a size that is not
    // positive leaves its axis unscaled instead of dividing by zero.
    out.scale(units.width > 0 ? points.width / units.width : 1,
              units.height > 0 ? points.height / units.height : 1);
    recordCanvas(out, recording.ops, imageBytes);
    out.restore();
    return out;
}

}  // namespace quillmark::printdesk
