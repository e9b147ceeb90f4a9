#pragma once
// Text elements of an SVG picture as one line of text runs: the element's own character data,
// then each tspan child with its own optional position and style, laid out left to right from
// the element's position. No per-character positions, text on paths or line breaking.

#include <optional>
#include <string>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"
#include "export/svg/svg_style.h"
#include "export/svg/svg_tree.h"

namespace quillmark {

class SvgDocument;

struct SvgTextRun {
    std::optional<double> x;
    std::optional<double> y;
    std::string text;  // as collected, untrimmed
    SvgStyle style;
};

std::vector<SvgTextRun> collectSvgTextRuns(const SvgElement& textElement, const SvgStyle& style);

void drawSvgText(const SvgDocument& document, drawing_export::VectorCanvas& canvas,
                 const SvgElement& textElement, const SvgAttributes& attributes,
                 const SvgStyle& style);

// Every run of white space (Unicode's, as a script engine counts it) as one blank, trimmed.
std::string collapsedSvgWhitespace(const std::string& text);

}  // namespace quillmark
