#pragma once
// The sketch as one SVG document in its own drawing coordinates over a white background: plots
// with fills, clipped hatches, sides and labels, lines, dimensions, texts with leaders and map
// symbols. Nothing of the editor's view enters it.

#include <QColor>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

std::string writeSketchSvg(const SketchDocument& document);
// "M p0 L/Q ... Z": the outline with an explicit segment back to the first corner.
std::string sketchPlotPathData(const SketchPlot& plot);

struct SvgTextOptions {
    std::string anchor = "middle";  // text-anchor
    bool italic = false;
    std::string backgroundColor = "#ffffff";
    std::string color = "#0f172a";
    bool underline = false;
    bool bold = true;
    double rotation = 0;  // radians
    bool background = false;
};
// One positioned text block (lines split at line feeds, turned so it never reads upside down).
std::string svgTextBlock(const std::string& text, Vec2 anchor, double size,
                         const SvgTextOptions& options = {});
// The glyph of a mark kind centred on the origin; nothing for an unknown kind.
std::string sketchMarkSvg(std::string_view kind, const std::string& color, double size);
// "#rrggbb" in lower case; the alpha is dropped.
std::string sketchColorHex(const QColor& color);

// The points of everything drawn: plot outlines, line points, resolved dimension points, text
// anchors and leaders, and mark corners; visibleOnly leaves hidden items out, otherwise the draft
// points are appended last.
std::vector<Vec2> sketchContentPoints(const SketchDocument& document, bool visibleOnly);

}  // namespace quillmark::sketch
