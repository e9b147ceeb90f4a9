/*
 * Turns a brightness into the app's look in three forms: theme data for the framework, a struct of
 * values for widgets, and style sheet text for Qt. The builders keep no state and look the palette
 * up from the brightness on each call. The full sheet takes its focus colour from the theme data
 * and appends the scroll bar and tooltip rules on request, so a new primary colour reaches the
 * fields too.
 */
#include "shell/home/app_theme.h"

namespace quillmark {

namespace {
// Writes a colour in style sheet form with the given opacity; the colour's own alpha is not used.
// QColor(15, 27, 45) at 0.6 gives "rgba(15,27,45,0.60)".
QString rgba(QColor colour, double opacity) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(opacity, 0, 'f', 2);
}
}  // namespace

framework::ThemeData buildAppTheme(framework::Brightness brightness, bool desktopExtras) {
    (void)desktopExtras;  // the extras live in the style sheet and the details
    // Fields not set below keep what the palette gives them.
    framework::ThemeData theme = framework::ThemeData::fromPalette(brightness);
    const auto& palette = framework::AppPalette::forBrightness(brightness);
    const bool dark = brightness == framework::Brightness::dark;
    theme.fontFamily = QStringLiteral("SolaimanLipi");
    // The scheme grows from the seed green: its tone 40 in light, tone 80 in dark.
    theme.primary = dark ? QColor(0x8B, 0xD8, 0x8A) : QColor(0x2E, 0x7D, 0x32);
    theme.onPrimary = dark ? QColor(0x00, 0x39, 0x0A) : QColor(Qt::white);
    theme.dialogBackground = palette.cardSurface;
    theme.sheetBackground = palette.cardSurface;
    theme.dialogRadius = 24;
    theme.sheetRadius = 28;
    theme.sheetDragHandle = true;
    // The snack bar has the same dark ground and white text in both brightnesses.
    theme.snackBarBackground = QColor(0x0F, 0x1B, 0x2D);
    theme.snackBarText = Qt::white;
    theme.snackBarRadius = 14;
    // Pages fade forward over the page background; with motion off the navigator gives the
    // transition no length at all.
    theme.pageTransition = framework::PageTransition::fadeForward;
    return theme;
}

AppThemeDetails appThemeDetails(framework::Brightness brightness, bool desktopExtras) {
    const auto& palette = framework::AppPalette::forBrightness(brightness);
    const bool dark = brightness == framework::Brightness::dark;
    AppThemeDetails details;
    // The bar is green in light and takes the card colour in dark, with white on it in both.
    details.appBarBackground = dark ? palette.cardSurface : QColor(0x1E, 0x6B, 0x2E);
    details.appBarForeground = Qt::white;
    details.outlinedButtonSide = QColor(0xE0, 0xE3, 0xDE);
    details.divider = QColor(0xEF, 0xF1, 0xED);
    // The flag is only passed on here; the overlay accent is filled in whether or not it is set.
    details.desktopExtras = desktopExtras;
    details.overlayAccent = dark ? QColor(0x2B, 0x6B, 0x55) : QColor(0x10, 0x3D, 0x32);
    return details;
}

// The thumb's radius is half its thickness, 3 for 6 and 5 for 10, which keeps its ends round, so
// margins and radii have to change together. Its opacity steps up from 0.4 at rest to 0.6 under
// the pointer and 0.75 while pressed. The tooltip uses the ink as its ground and the card colour
// as its text.
QString appDesktopExtrasStyleSheet(framework::Brightness brightness) {
    const auto& palette = framework::AppPalette::forBrightness(brightness);
    // A bar 14 across holds a thumb 6 thick with 4 on either side, 10 thick with 2 while the
    // pointer is over it, and 2 from either end.
    return QStringLiteral(
               "QScrollBar:vertical{width:14px;margin:0;background:transparent;border:none;}"
               "QScrollBar:horizontal{height:14px;margin:0;background:transparent;border:none;}"
               "QScrollBar:vertical:hover,QScrollBar:horizontal:hover{background:%1;}"
               "QScrollBar::handle{background:%2;border-radius:3px;min-height:24px;"
               "min-width:24px;}"
               "QScrollBar::handle:vertical{margin:2px 4px;}"
               "QScrollBar::handle:horizontal{margin:4px 2px;}"
               "QScrollBar::handle:hover{background:%3;border-radius:5px;margin:2px;}"
               "QScrollBar::handle:pressed{background:%4;border-radius:5px;margin:2px;}"
               "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
               "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}"
               "QToolTip{padding:6px 10px;background:%5;color:%6;border:none;"
               "border-radius:8px;font-size:13.5px;}")
        .arg(rgba(palette.border, 0.6), rgba(palette.mutedText, 0.4), rgba(palette.mutedText, 0.6),
             rgba(palette.mutedText, 0.75), palette.ink.name(), palette.cardSurface.name());
}

QString appThemeStyleSheet(framework::Brightness brightness, bool desktopExtras) {
    const auto& palette = framework::AppPalette::forBrightness(brightness);
    const AppThemeDetails details = appThemeDetails(brightness, desktopExtras);
    QString sheet;
    // The button's 64, 48 and 16 and the field's 16 and 1.6 also stand as defaults in
    // AppThemeDetails; both places must change together to agree.
    sheet += QStringLiteral(
                 "QPushButton{font-family:'SolaimanLipi';font-size:15px;font-weight:700;"
                 "min-width:64px;min-height:48px;border-radius:16px;}"
                 "QLineEdit,QTextEdit,QPlainTextEdit{background:%1;border:none;border-radius:16px;"
                 "padding:14px 16px;}"
                 "QLineEdit:focus,QTextEdit:focus,QPlainTextEdit:focus{border:1.6px solid %2;}")
                 .arg(palette.raisedSurface.name(), buildAppTheme(brightness).primary.name());
    if (desktopExtras) sheet += appDesktopExtrasStyleSheet(brightness);
    (void)details;
    return sheet;
}

}  // namespace quillmark
