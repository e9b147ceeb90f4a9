#pragma once
// Draws a recorded display list with a Qt painter: the editor canvas, previews, the JPEG export
// and the raster PDF fallback all go through here. Groups multiply their opacity into the
// enclosing ones and end their transforms and clips at the matching restore; texts are drawn in
// the SolaimanLipi family with the halo as a stroke under the fill; pictures come from the image
// cache and are skipped while they are not decoded.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"
#include "export/drawing/text_runs.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_page_recording.h"

namespace quillmark::print_page {

// Answers the decoded picture of a key, or none (the picture is then skipped).
using PdImageLookup = std::function<const QImage*(const std::string& key)>;

// A text op laid out for drawing: its outline, with the baseline at y 0 from x 0 and shaped at
// the reference size, the scale that brings it to the op's size, the pen of its halo when it has
// a visible one, its colour, and the width at the op's size that centre and right alignment
// shift by. Pages are replayed on every repaint; each run is made ready once.
struct TextRunLayout {
    QPainterPath outline;
    double scale = 1;
    std::optional<QPen> halo;
    QColor colour;
    double width = 0;
};

// The layout of the op's run from the program-wide cache, keyed by its size, bold, italic,
// colour, halo colour (or none), halo width and text. A cache that holds more than 900 runs is
// emptied as a whole before the next one is kept, so it never holds more than 901. The layout
// stays valid until the next call.
const TextRunLayout& layoutTextRun(const TextOp& op);

// What the cache holds and how often it answered from what it held, for what watches its use.
struct TextRunLayoutCacheCounts {
    std::size_t entries = 0;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
};
TextRunLayoutCacheCounts textRunLayoutCacheCounts();

// Replays the ops onto the painter in its current state; the painter's state is the same
// afterwards (an unbalanced list is closed at the end).
// The dashes of `path` as subpaths of their own, each contour cut afresh from its start by the
// lengths in turn (dash, gap, dash ...; a length counts by its size and at least 0.01). A contour
// takes at most 200000 dashes and gaps, so that a tiny pattern cannot stall a repaint. The path
// itself when the list is empty or its lengths add up to nothing.
QPainterPath dashPath(const QPainterPath& path, const std::vector<double>& dashes);

void replayVectorOps(QPainter& painter, const VectorOpList& ops, const PdImageLookup& images);
void replayVectorOps(QPainter& painter, const VectorOpList& ops, PdImageCache& images);

// The recording as a picture of ceil(size × pixelsPerUnit) pixels: a white page, then the
// replay. The recording's picture keys are decoded first, so that nothing is missing. A
// non-positive or non-finite scale gives a null image.
QImage renderPageImage(const PageRecording& rec, double pixelsPerUnit, PdImageCache& images);

}  // namespace quillmark::print_page
