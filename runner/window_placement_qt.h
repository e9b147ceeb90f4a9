#pragma once
// The placement rules on the real screens: Qt's logical coordinates converted to and from the
// physical pixels the rules work in.

#include <QRect>
#include <vector>

#include "runner/window_placement.h"

class QScreen;
class QWidget;

namespace quillmark::runner {

// DPI of a screen: 96 times its device pixel ratio.
int screenDpi(const QScreen* screen);
// Every screen as a monitor in physical pixels (name, geometry, work area, DPI).
std::vector<MonitorInfo> currentMonitors();
MonitorInfo monitorOf(const QScreen* screen);

// A window rectangle in Qt's logical coordinates to physical pixels, by the screen it lies on
// (Qt keeps each screen's top-left corner and scales from there).
Rect toPhysical(const QRect& logical);
QRect toLogical(const Rect& physical);

// The start placement from the saved file and the screens of today.
InitialPlacement initialPlacementForScreens();
// Saves the placement of `window`: its last restored rectangle and whether it is maximised
// (also while minimised from a maximised state).
bool writeWindowPlacement(const QWidget& window, const Rect& restoredRect);

}  // namespace quillmark::runner
