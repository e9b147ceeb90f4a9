#pragma once
// Draws a recorded display list with a Qt painter: the editor canvas, previews, the JPEG export
// and the raster PDF fallback all go through here. Groups multiply their opacity into the
// enclosing ones and end their transforms and clips at the matching restore; texts are drawn in
// the SolaimanLipi family with the halo as a stroke under the fill; pictures come from the image
// cache and are skipped while they are not decoded.

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>

#include "export/drawing/pd_vector_canvas.h"
#include "export/drawing/text_runs.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_page_recording.h"

namespace quillmark::print_page {

// Answers the decoded picture of a key, or none (the picture is then skipped).
using PdImageLookup = std::function<const QImage*(const std::string& key)>;

// Replays the ops onto the painter in its current state; the painter's state is the same
// afterwards (an unbalanced list is closed at the end).
void replayVectorOps(QPainter& painter, const VectorOpList& ops, const PdImageLookup& images);
void replayVectorOps(QPainter& painter, const VectorOpList& ops, PdImageCache& images);

// The recording as a picture of ceil(size × pixelsPerUnit) pixels: a white page, then the
// replay. The recording's picture keys are decoded first, so that nothing is missing. A
// non-positive or non-finite scale gives a null image.
QImage renderPageImage(const PageRecording& rec, double pixelsPerUnit, PdImageCache& images);

}  // namespace quillmark::print_page
