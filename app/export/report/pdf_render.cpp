/*
 * Flattens page recordings into nested channel values, sends them to the native writer in one call
 * and checks what comes back. `renderVectorPdf` serializes the pages in order before the call, so
 * page order in the argument list is the order given. The reply is judged only by its type and
 * length; its content is not parsed.
 */
#include "export/report/pdf_render.h"

#include "storage/files/native_method.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

PdfRenderError::PdfRenderError() : std::runtime_error("PDF তৈরি হয়নি") {}

EncodableValue serializeDrawingRecording(const DrawingRecording& recording) {
    EncodableList strings;
    strings.reserve(recording.strings().size());
    // Texts and images are copied in the recording's own order, and the value holds no reference
    // to the recording.
    for (const std::string& text : recording.strings()) strings.emplace_back(text);
    EncodableList images;
    images.reserve(recording.images().size());
    for (const std::vector<std::uint8_t>& bytes : recording.images()) images.emplace_back(bytes);
    return EncodableValue(EncodableMap{
        {EncodableValue("w"), EncodableValue(recording.width())},
        {EncodableValue("h"), EncodableValue(recording.height())},
        {EncodableValue("ops"), EncodableValue(recording.ops())},
        {EncodableValue("strings"), EncodableValue(std::move(strings))},
        {EncodableValue("images"), EncodableValue(std::move(images))},
    });
}

framework::Future<std::vector<std::uint8_t>> renderVectorPdf(
    const std::vector<DrawingRecording>& pages) {
    EncodableList serialized;
    serialized.reserve(pages.size());
    for (const DrawingRecording& page : pages) {
        serialized.push_back(serializeDrawingRecording(page));
    }
    const EncodableValue arguments(EncodableMap{{EncodableValue("pages"), serialized}});
    return storage::invokeNativeMethod("quillmark/pdf", "render", arguments)
        .then([](const EncodableValue& answer) -> std::vector<std::uint8_t> {
            // `getIf` gives null when the answer holds another type, so a missing answer and a
            // wrong type take the same path as a too short one. Throwing here fails the returned
            // future.
            const auto* bytes = answer.getIf<std::vector<std::uint8_t>>();
            if (!bytes || bytes->size() <= 4) throw PdfRenderError();
            return *bytes;
        });
}

}  // namespace quillmark
