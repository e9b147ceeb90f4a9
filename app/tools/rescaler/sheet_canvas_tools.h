#pragma once
// The canvas tools of the sheet tools: the button of a tool rail, and the Rescaler's rail, tool
// switching, erasing, canvas gestures, annotations, legend and the bars over the canvas that
// finish a tool (their state lives in RescalerState).

#include <QPushButton>
#include <QString>
#include <functional>

namespace quillmark::sheets {

// One rail button: a glyph over its label (at most two lines), at least 54 × 46, the label as
// tooltip. Selected: light indigo with indigo text; without an action it is disabled and grey.
QPushButton* toolRailButton(const QString& label, const QString& icon, const QString& key,
                            std::function<void()> action, bool selected = false);

}  // namespace quillmark::sheets
