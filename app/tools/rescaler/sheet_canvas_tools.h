#pragma once
// The canvas tools of the sheet tools: the button of a tool rail, and the Rescaler's rail, tool
// switching, erasing, canvas gestures, annotations, legend and the bars over the canvas that
// finish a tool (their state lives in RescalerState).

#include <QPushButton>
#include <QString>
#include <functional>

namespace quillmark::sheets {

// One rail button: the icon font's glyph `iconName` (19 px) over its label (at most two lines),
// at least 54 × 46, the label as tooltip. Selected: light indigo with an indigo glyph and label;
// without an action it is disabled and grey.
QPushButton* toolRailButton(const QString& label, const char* iconName, const QString& key,
                            std::function<void()> action, bool selected = false);

}  // namespace quillmark::sheets
