/*
 * Turns the print page into a vector recording, a picture or PDF bytes, with the same page
 * painting behind all three. Recording paints at once, so its errors are thrown; the PDF path
 * catches them and hands them on in its future. Only a native call failure answered by the vector
 * writer leads to a second painting, this time as a picture.
 */
#include "freeform/print/freeform_print_pdf.h"

#include <QDebug>
#include <QPainter>
#include <exception>
#include <stdexcept>

#include "export/drawing/pd_vector_canvas.h"
#include "export/drawing/vector_fold.h"
#include "export/report/pdf_render.h"
#include "freeform/print/freeform_print_page.h"
#include "freeform/print/recording_canvas.h"
#include "freeform/workspace/freeform_workspace.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"

namespace quillmark::freeform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Errors of the native call itself: it refused, or it is not there. Only these turn the print
// into a picture; everything else reaches the caller.
bool isNativeCallFailure(const std::exception_ptr& error) {
    try {
        // Rethrowing reveals the type behind the pointer; the last handler keeps every other type
        // from escaping.
        std::rethrow_exception(error);
    } catch (const storage::NativeCallError&) {
        return true;
    } catch (const storage::MissingNativeMethodError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

PagePainter freeformPrintPagePainter(FreeformWorkspace& workspace, FreeformPrintPreset preset) {
    // The preset is copied into the painter, so a later edit of the preset needs a new painter.
    // The workspace is held by pointer only.
    return [workspace = &workspace, preset = std::move(preset)](QPainter& painter) {
        paintFreeformPrintPage(*workspace, painter, preset);
    };
}

framework::Future<QImage> renderPageImage(FreeformWorkspace& workspace,
                                          const FreeformPrintPreset& preset, double pixelRatio) {
    return capturePageImage(freeformPrintPagePainter(workspace, preset), pixelRatio);
}

DrawingRecording recordFreeformPrintPage(FreeformWorkspace& workspace,
                                         const FreeformPrintPreset& preset) {
    drawing_export::VectorCanvas target;
    RecordingCanvas canvas(target, QSizeF(kPrintPageWidth, kPrintPageHeight));
    {
        // The inner scope ends the painter before the canvas is read below; when painting fails it
        // is ended by hand before the error leaves.
        QPainter painter(&canvas);
        try {
            paintFreeformPrintPage(workspace, painter, preset);
        } catch (...) {
            painter.end();
            throw;
        }
    }
    // Must come before the fold, which fetches the image bytes by key through the callback below.
    canvas.resolveImages();
    DrawingRecording recording = createDrawingRecording(kPrintPdfWidth, kPrintPdfHeight);
    // Page units become points here: 1131 x 0.5263267904509285 is 595.2756, the page width.
    recording.scale(kPrintPdfScale);
    const drawing_export::VectorOpList ops = target.finish();
    drawing_export::recordCanvas(
        recording, ops, [&canvas](const std::string& key) { return canvas.imageBytes(key); });
    return recording;
}

framework::Future<Bytes> freeformPrintPdf(FreeformWorkspace& workspace,
                                          const FreeformPrintPreset& preset) {
    framework::Future<Bytes> vector;
    // An error while recording becomes a failed future, without the picture fallback, whatever its
    // type.
    try {
        vector = renderVectorPdf({recordFreeformPrintPage(workspace, preset)});
    } catch (...) {
        return framework::Future<Bytes>::failed(std::current_exception());
    }
    framework::Promise<Bytes> result;
    // The preset is captured by copy because the answer may come after the caller's own is gone.
    vector.onComplete(
        [result, workspace = &workspace, preset](const framework::Future<Bytes>& answer) {
            if (!answer.hasError()) {
                result.complete(answer.value());
                return;
            }
            if (!isNativeCallFailure(answer.error())) {
                result.completeError(answer.error());
                return;
            }
            qDebug().noquote() << QString::fromStdString("Freeform print: vector PDF failed (" +
                                                         storage::failureText(answer.error()) +
                                                         "), printing the page as a picture");
            // The page is painted afresh, from the workspace as it is at this moment.
            result.completeFrom(renderPageImage(*workspace, preset).then(pageImagePdf));
        });
    return result.future();
}

}  // namespace quillmark::freeform
