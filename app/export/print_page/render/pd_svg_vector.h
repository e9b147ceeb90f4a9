#pragma once
// SVG pictures drawn into the display list as vectors (paths, texts and embedded pictures) by the
// program's own SVG reader, so that they stay sharp in PDFs, and the natural sizes of picture
// sources.

#include <QSizeF>
#include <optional>
#include <string>

#include "export/drawing/pd_vector_canvas.h"
#include "export/print_page/model/drawing_names.h"
#include "export/svg/svg_document.h"

namespace quillmark::print_page {

using PdSvgHandle = SvgDocumentHandle;

// The SVG text of an SVG data URL (its bytes as UTF-8), or none.
std::optional<std::string> svgTextOfDataUrl(const std::string& text);

// Parses an SVG text or an SVG data URL through the reader's document cache; none when it does
// not parse.
PdSvgHandle parseSvgCached(const std::string& source);
std::size_t svgCacheSize();

// The size the picture is drawn at when nothing else is asked: "width" and "height" when given,
// else the view box size, else 300 x 150.
QSizeF svgNaturalSize(const SvgDocument& svg);

// Records the picture fitted into the rectangle by its view box and its root's
// preserveAspectRatio, inside a group of its own. Nothing for an empty rectangle.
void drawSvgInRect(const SvgDocument& svg, VectorCanvas& canvas, const PdVecRect& rect);

// The natural size of the SVG or raster picture a source holds, or none when unknown; data URLs
// are measured once through the process-wide image size cache.
std::optional<QSizeF> imageSizeOfSource(const std::string& source);

}  // namespace quillmark::print_page
