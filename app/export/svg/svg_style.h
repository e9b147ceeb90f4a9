#pragma once
// How the SVG reader decides fill, stroke, opacity, line style and font for each element: the
// "style" attribute merged over the presentation attributes, the inherited drawing state, and the
// colour parser with its table of names. There is no stylesheet support: every property here
// is inherited by all descendants, and group opacity is the renderer's business.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "export/svg/svg_tree.h"

namespace quillmark {

// An element's attributes with every "style" declaration stored over the attribute of its name.
using SvgAttributes = std::vector<std::pair<std::string, std::string>>;

// The value under `name`, or nullptr.
const std::string* svgAttribute(const SvgAttributes& attributes, std::string_view name);

struct SvgStyle {
    std::optional<ArgbColour> fill = 0xFF000000u;
    std::optional<ArgbColour> stroke;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    double strokeWidth = 1;
    double fontSize = 16;
    bool bold = false;
    bool evenOdd = false;
    bool hidden = false;
    StrokeCap cap = StrokeCap::butt;
    StrokeJoin join = StrokeJoin::miter;
    std::optional<std::vector<double>> dash;
    std::string textAnchor = "start";
    std::string dominantBaseline = "alphabetic";
    ArgbColour currentColour = 0xFF000000u;

    SvgStyle copy() const { return *this; }
};

// The element's effective attribute map.
SvgAttributes svgAttributes(const SvgElement& element);

// Changes the style (a fresh copy of the parent's) by the element's own properties.
void applySvgStyle(const SvgAttributes& attributes, SvgStyle& style);

// A colour from a paint text: "none", "url(" paints and names outside the table give none;
// "currentcolor" the given current colour (black without one); "#" hex forms, rgb() and rgba()
// with numbers or percentages, and 29 colour names.
std::optional<ArgbColour> parseSvgColour(std::optional<std::string_view> text,
                                         std::optional<ArgbColour> currentColour = std::nullopt);

// The colour with its alpha multiplied by `factor` (0..1).
ArgbColour svgColourFaded(ArgbColour colour, double factor);

}  // namespace quillmark
