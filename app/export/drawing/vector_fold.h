#pragma once
// A vector display list in the form the native PDF writer takes: every display-list op appended
// to a DrawingRecording as writer ops, with the pictures' bytes in a form the writer decodes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "export/drawing/pd_vector_canvas.h"

namespace quillmark::drawing_export {

// The encoded bytes of a picture key, or none (the picture is then left out).
using PdImageBytesLookup =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& key)>;

// The picture bytes a key holds, in a form the writer decodes: a data URL's PNG, JPEG or WebP
// bytes as they are; any other raster picture re-encoded as PNG; none for anything else.
std::optional<std::vector<std::uint8_t>> imageBytesOfSource(const std::string& key);

// Appends the ops to the recording: groups become save and restore with the group's opacity
// multiplied into fill, stroke, text and halo colours; transforms become concats; clips the clip
// of the path's bounding rectangle; pictures whose bytes are found become image ops. Restores
// without an open group are ignored, and groups left open are closed at the end.
void recordCanvas(DrawingRecording& recording, const VectorOpList& ops,
                  const PdImageBytesLookup& imageBytes = imageBytesOfSource);

}  // namespace quillmark::drawing_export
