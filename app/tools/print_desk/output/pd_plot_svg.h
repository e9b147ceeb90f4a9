#pragma once
// The main plot drawing of a page as an SVG document in the drawing's own payload units: the
// drawing's own vector SVG when it carries one, else its painted display list written out as SVG
// groups, paths, texts and pictures.

#include <optional>
#include <string>

#include "export/drawing/drawing_recording.h"
#include "export/drawing/pd_vector_canvas.h"
#include "export/print_page/model/pd_document.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The SVG of the first visible drawing element with a payload map, or none.
std::optional<std::string> plotSvgText(const PdDocument& document);

// The op list as one SVG document of width x height, without line breaks: opacity groups as
// <g> levels, transforms and clips as nested <g> closed with their group, clip paths collected in
// <defs> right after the root tag.
std::string writeLayoutSvg(const VectorOpList& ops, double width, double height);

// "0" for a value that is not finite; else rounded to 3 decimals, whole values without a
// fraction and others in their shortest form.
std::string layoutSvgNumber(double value);

// "rgba(r,g,b,a)" with the components 0..255 and alpha 0..1.
std::string svgColour(ArgbColour colour);

}  // namespace quillmark::printdesk
