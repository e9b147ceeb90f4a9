#pragma once
// Drawing point by point (the bar while corners are drawn, the distance and angle read-out) and
// preset shapes (rectangle, triangle, circle, L-shape) of typed size. Also the bottom panel host
// that shows the point entry bar, the curve panel or the comparison panel over the canvas.

#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/hand_sketch/document/sketch_values.h"

namespace quillmark::sketch {

class SketchEditor;

struct PresetShape {
    std::vector<Vec2> corners;
    std::map<int, Vec2> curves;
};

// The corners (and curves for the circle) of a preset shape centred on `centre`; none unless
// width and height are above 0 or for an unknown kind.
std::optional<PresetShape> presetShapeGeometry(const std::string& kind, Vec2 centre, double width,
                                               double height);
// "দূরত্ব 10.00 feet · কোণ 90.0° · free" (ASCII digits).
std::string formatMeasureReadout(Vec2 anchor, Vec2 point, const std::string& unit,
                                 const std::optional<std::string>& snapKind);

// The bottom bar while corners are drawn or a first point waits.
QWidget* buildPointEntryBar(SketchEditor& editor, QWidget* parent = nullptr);

// Keeps the one bottom panel of these parts on the canvas: the point entry bar while drawing,
// else the curve panel while a side is bent, else the comparison panel. Call after each refresh.
void refreshSketchEditPanel(SketchEditor& editor, QWidget* canvas);

}  // namespace quillmark::sketch
