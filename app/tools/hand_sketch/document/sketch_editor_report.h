#pragma once
// The parts of the sketch's report page and drawing picture that come from the sketch itself:
// the picture size, the legend of land kinds and map symbols with its swatches, the six hatch
// presets, the footnote test and the report's separator line.

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/hand_sketch/document/sketch_document.h"
#include "tools/hand_sketch/document/sketch_solver.h"

class QPainter;

namespace quillmark::sketch {

struct SketchHatchPreset {
    const char* id;
    const char* label;
    const char* style;
    const char* color;
    const char* fillColor;
    double spacing;
    double angle;
    double fillOpacity;
};

const std::array<SketchHatchPreset, 6>& sketchHatchPresets();

struct SketchLegendEntry {
    std::string label;
    std::optional<SketchHatch> hatch;
    std::optional<QColor> fill;
    std::optional<std::string> markKind;
};

// The drawing picture's size: the longer side 1000, the shorter 880 x ratio + 120 (at least
// 320); 1000 x 700 when nothing is visible.
QSizeF sketchPictureSize(const SketchDocument& document);
// One entry per label of a hatched or filled visible plot, then one per kind of visible mark.
std::vector<SketchLegendEntry> sketchLegendEntries(const SketchDocument& document);
// Paints an entry's swatch into the rectangle; the canvas state is left as it was.
void paintLegendSwatch(QPainter& canvas, const QRectF& rect, const SketchLegendEntry& entry);
bool isMeasuredResult(const SketchSolveResult& result);
// The report page's separator at y.
void drawReportRule(QPainter& canvas, double y);

}  // namespace quillmark::sketch
