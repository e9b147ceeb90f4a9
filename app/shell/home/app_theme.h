#pragma once
// The app theme: the frame's light and dark themes (with the desktop extras: slim scroll bars,
// tooltips, hover overlays) and the light theme tool screens are wrapped in (without them).
// Built from the shared palette; the widget style sheet carries what the theme data has no
// field for (buttons, fields, cards, scroll bars, tooltips).

#include <QColor>
#include <QString>

#include "framework/theme.h"

namespace quillmark {

// The values of the theme that widgets read by role.
struct AppThemeDetails {
    QColor appBarBackground;
    QColor appBarForeground;
    int buttonRadius = 16;
    int buttonMinWidth = 64;
    int buttonMinHeight = 48;
    QColor outlinedButtonSide;
    int cardRadius = 20;
    int fieldRadius = 16;
    double focusedFieldSide = 1.6;
    int listTileRadius = 16;
    QColor divider;
    // Desktop extras.
    bool desktopExtras = false;
    int scrollBarThickness = 6;
    int scrollBarHoverThickness = 10;
    int tooltipDelayMs = 400;
    QColor overlayAccent;
    double hoverOverlayOpacity = 0.1;
    double focusOverlayOpacity = 0.06;
};

framework::ThemeData buildAppTheme(framework::Brightness brightness = framework::Brightness::light,
                                   bool desktopExtras = false);
AppThemeDetails appThemeDetails(framework::Brightness brightness = framework::Brightness::light,
                                bool desktopExtras = false);
// The desktop extras of the style sheet alone: slim scroll bars without arrows and the tooltips.
QString appDesktopExtrasStyleSheet(framework::Brightness brightness = framework::Brightness::light);
// The Qt style sheet of the theme, for the window or a tool's subtree.
QString appThemeStyleSheet(framework::Brightness brightness = framework::Brightness::light,
                           bool desktopExtras = false);

}  // namespace quillmark
