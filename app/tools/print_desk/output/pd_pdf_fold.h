#pragma once
// A recorded Print Desk page in the form the native PDF writer takes: one DrawingRecording in PDF
// points. The page's display list is in page units; the fold scales it onto the paper's point
// size and turns every display-list op into writer ops.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "tools/print_desk/model/pd_document.h"
#include "tools/print_desk/render/pd_page_recording.h"
#include "export/drawing/pd_vector_canvas.h"

namespace quillmark::printdesk {

// The encoded bytes of a picture key, or none (the picture is then left out).
using PdImageBytesLookup =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& key)>;

// The paper's size in PDF points, width and height exchanged in landscape.
PdPageSize pdfPageSize(const PdDocument& document);

// The picture bytes a key holds, in a form the writer decodes: a data URL's PNG, JPEG or WebP
// bytes as they are; any other raster picture re-encoded as PNG; none for anything else.
std::optional<std::vector<std::uint8_t>> imageBytesOfSource(const std::string& key);

// Appends the ops to the recording: groups become save and restore with the group's opacity
// multiplied into fill, stroke, text and halo colours; transforms become concats; clips the clip
// of the path's bounding rectangle; pictures whose bytes are found become image ops. Restores
// without an open group are ignored, and groups left open are closed at the end.
void recordCanvas(DrawingRecording& recording, const VectorOpList& ops,
                  const PdImageBytesLookup& imageBytes = imageBytesOfSource);

// The page in PDF points: save, the scale from page units to points, the folded ops, restore.
DrawingRecording toDrawingRecording(const PdDocument& document, const PageRecording& recording,
                                    const PdImageBytesLookup& imageBytes = imageBytesOfSource);

}  // namespace quillmark::printdesk
