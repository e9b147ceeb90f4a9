#pragma once
// The divider's A4 print page on its way out: as a vector PDF (the page recorded on a
// RecordingCanvas, folded onto A4 points and written by the native PDF writer), as the picture
// of the page, and as the picture PDF the print falls back to when the native writer is not
// there or refuses.

#include <QImage>
#include <cstdint>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "framework/future.h"
#include "freeform/export/page_capture.h"
#include "storage/handoffs/freeform_print_desk.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// A painter of the print page for the page captures (preview, picture fallback). The workspace
// must outlive every capture that uses it.
PagePainter freeformPrintPagePainter(FreeformWorkspace& workspace, FreeformPrintPreset preset);

// The print page painted at a pixel ratio into a picture of round(1131 x ratio) x
// round(1600 x ratio) pixels (1697 x 2400 at the print's 1.5); a ratio that leaves no pixels
// fails with "Invalid image dimensions.". The workspace must outlive the future.
framework::Future<QImage> renderPageImage(FreeformWorkspace& workspace,
                                          const FreeformPrintPreset& preset,
                                          double pixelRatio = kPrintPixelRatio);

// The page recorded and folded: a recording of 595.2756 x 841.8898 points scaled by
// 0.5263267904509285 from page units, with the images and text pictures of the page resolved to
// PNG. A failure of the painting or of a picture ("Invalid image dimensions.") is thrown.
DrawingRecording recordFreeformPrintPage(FreeformWorkspace& workspace,
                                         const FreeformPrintPreset& preset);

// The PDF bytes of the print page: the vector PDF; when the native writer answers with an error
// or nobody answers it, the one-page picture PDF of the page at ratio 1.5 instead. Any other
// failure (the painting, a short answer "PDF তৈরি হয়নি") is passed on. The workspace must
// outlive the future.
framework::Future<std::vector<std::uint8_t>> freeformPrintPdf(FreeformWorkspace& workspace,
                                                              const FreeformPrintPreset& preset);

}  // namespace quillmark::freeform
