#pragma once
// Boundary marks and plot names: the marking sheet (mark kinds to place, the corner naming of
// the target plot, the way to its name and the scale bar switch), the sheet that edits one
// placed mark live, and the sheet that names a plot and gives it a dag number.

#include <functional>
#include <string>

class QWidget;

namespace quillmark::sketch {

class SketchEditor;

// The marking sheet's body for the target plot (none: -1); a tile closes with "mark:" + kind,
// the name button with "name".
QWidget* makeSketchMarksPanel(SketchEditor& editor, int target, std::function<void()> rebuild,
                              std::function<void(const std::string&)> close,
                              QWidget* parent = nullptr);

// The size slider of the mark sheet shows the on-screen size (drawing size x zoom); a slider
// value sets the drawing size back at that zoom.
double markScreenSize(double size, double zoom);
double markSizeFromScreen(double screen, double zoom);
// The rotation as the sheet shows it: modulo 360 into 0..360.
double markShownRotation(double rotation);

}  // namespace quillmark::sketch
