#pragma once
// The photo of the paper sketch under the drawing: where a new photo is placed, its file name,
// and the sheet that sets its opacity, rotation, visibility and lock.

#include <QSizeF>
#include <cstdint>
#include <string>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

// The photo of w x h pixels placed in the middle of a view of `view` pixels at `zoom`: at most
// 85 % of the view's width and 70 % of its height, centred on `centre` (drawing units).
SketchUnderlay placeUnderlay(const std::string& file, int w, int h, QSizeF view, double zoom,
                             Vec2 centre);
// "<project key>-<milliseconds>.<extension or img>".
std::string underlayFileName(const std::string& projectKey, std::int64_t epochMs,
                             const std::string& extension);

}  // namespace quillmark::sketch
