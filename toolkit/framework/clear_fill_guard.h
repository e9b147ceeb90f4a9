#pragma once
// Qt turns the background fill on by itself for the content of every scroll area. Under a style
// sheet (any ancestor with one, such as a panel styled "background: white" around a scroll area
// styled "background: transparent") that content then counts as covering its area, so the
// widgets under it skip painting there, yet it draws no fill of its own: the area becomes a hole
// through which the window shows whatever lies under the whole page (a tool's sheet showed the
// home screen's tiles through it). A fully transparent fill is a hole of the same kind.
//
// The guard, installed once on the application, turns such fills off when a widget is shown or
// its palette or style changes; the widget then shows what its parent painted, as it was meant to.
// A scroll area's content that should have a background of its own says so in its style sheet.

class QWidget;

namespace quillmark::framework {

// True when `widget` asks for a background fill that would leave a hole: a brush without any
// colour, or the automatic fill of a scroll area's content that a style sheet governs.
bool fillLeavesAHole(const QWidget& widget);

// Installs the guard on the running application; later calls do nothing.
void installClearFillGuard();

}  // namespace quillmark::framework
