#pragma once
// Page recordings on their way to the native PDF writer: each page travels as a map
// {"w", "h", "ops" (a packed float64 list), "strings", "images"}, and a document as
// {"pages": [page, ...]} with the method "render" on the channel "quillmark/pdf".

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "embedding/encodable_value.h"
#include "export/drawing/drawing_recording.h"
#include "framework/future.h"

namespace quillmark {

// The native PDF writer gave no usable PDF; the message is the user's text.
class PdfRenderError : public std::runtime_error {
  public:
    PdfRenderError();
};

// The page as the native writer reads it: "w" and "h" as floats, "ops" a copy of the op list as
// a float64 list, "strings" the texts, "images" the encoded image bytes. The channel's map value
// orders its keys itself; the writer reads them by name.
embedding::EncodableValue serializeDrawingRecording(const DrawingRecording& recording);

// The PDF bytes of the pages. Fails with PdfRenderError ("PDF তৈরি হয়নি") when the answer is
// missing, is no byte list, or holds 4 bytes or fewer; a native error passes through unchanged.
framework::Future<std::vector<std::uint8_t>> renderVectorPdf(
    const std::vector<DrawingRecording>& pages);

}  // namespace quillmark
