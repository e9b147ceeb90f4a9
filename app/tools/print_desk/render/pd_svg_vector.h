#pragma once
// SVG pictures drawn into the display list as vectors (paths, texts and embedded pictures), so
// that they stay sharp in PDFs, and the natural sizes of picture sources.

#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <string>

#include "tools/print_desk/render/pd_vector_canvas.h"

class QSvgRenderer;

namespace quillmark::printdesk {

// How the view box is fitted into a target: "none" stretches; otherwise each axis is aligned
// (0 start, 0.5 middle, 1 end) and the picture either fits inside (meet) or covers (slice).
struct PdSvgAspect {
    bool stretch = false;
    double alignX = 0.5;
    double alignY = 0.5;
    bool slice = false;
};

// One parsed SVG picture.
class PdSvgDocument {
  public:
    PdSvgDocument(std::unique_ptr<QSvgRenderer> renderer, QSizeF naturalSize, PdSvgAspect aspect);
    ~PdSvgDocument();
    PdSvgDocument(const PdSvgDocument&) = delete;
    PdSvgDocument& operator=(const PdSvgDocument&) = delete;

    // "width" and "height" when given, else the view box size, else 300 × 150.
    QSizeF naturalSize() const { return naturalSize_; }
    // The root's "preserveAspectRatio".
    PdSvgAspect aspect() const { return aspect_; }
    QSvgRenderer& renderer() const { return *renderer_; }
    // The picture's view box (the natural size from the origin when it has none).
    QRectF viewBox() const;
    // The picture recorded once over its view box placed at the origin, in view box units.
    const VectorOpList& ops() const;

  private:
    std::unique_ptr<QSvgRenderer> renderer_;
    QSizeF naturalSize_;
    PdSvgAspect aspect_;
    mutable std::optional<VectorOpList> ops_;
};
using PdSvgHandle = std::shared_ptr<const PdSvgDocument>;

// The SVG text of an SVG data URL (its bytes as UTF-8), or none.
std::optional<std::string> svgTextOfDataUrl(const std::string& text);

// Parses an SVG text or an SVG data URL; none when it does not parse. The last results (not
// parsing included) are kept in a process-wide map of at most 65 entries.
PdSvgHandle parseSvgCached(const std::string& source);
std::size_t svgCacheSize();

// Records the picture fitted into the rectangle by its view box (and its aspect-ratio rule)
// inside a group of its own.
void drawSvgInRect(const PdSvgDocument& svg, VectorCanvas& canvas, const PdVecRect& rect);

// The natural size of the SVG or raster picture a source holds, or none when unknown; kept in a
// process-wide map of at most 257 entries.
std::optional<QSizeF> imageSizeOfSource(const std::string& source);

}  // namespace quillmark::printdesk
