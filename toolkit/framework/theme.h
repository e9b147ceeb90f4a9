#pragma once
// Themes: the eight-colour palette in its light and dark sets, the theme mode the user chose, and
// the theme data a subtree paints with (with per-subtree overrides).

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "framework/listenable.h"
#include "framework/page_transition.h"

class QPalette;

namespace quillmark::framework {

enum class Brightness { light, dark };
enum class ThemeMode { system, light, dark };

const char* brightnessName(Brightness brightness);  // "Brightness.light"
const char* themeModeName(ThemeMode mode);          // "ThemeMode.system"

// The eight colours of the program's screens, by role.
struct AppPalette {
    QColor pageBackground;
    QColor cardSurface;
    QColor raisedSurface;
    QColor border;
    QColor ink;
    QColor mutedText;
    QColor accentGreen;
    QColor gold;

    static const AppPalette& light();
    static const AppPalette& dark();
    static const AppPalette& forBrightness(Brightness brightness);

    bool operator==(const AppPalette&) const = default;
};

// What a subtree paints with.
struct ThemeData {
    Brightness brightness = Brightness::light;
    AppPalette palette = AppPalette::light();
    QString fontFamily = QStringLiteral("SolaimanLipi");
    QColor primary = QColor(0x23, 0x4E, 0x43);
    QColor onPrimary = Qt::white;
    QColor error = QColor(0xDC, 0x26, 0x26);
    QColor barrier = QColor(0, 0, 0, 138);
    QColor dialogBackground = Qt::white;
    QColor sheetBackground = Qt::white;
    QColor snackBarBackground = QColor(0x0F, 0x1B, 0x2D);
    QColor snackBarText = Qt::white;
    int dialogRadius = 24;
    int sheetRadius = 28;
    bool sheetDragHandle = true;
    int snackBarRadius = 14;
    // How pages enter and leave a navigator below this theme.
    PageTransition pageTransition = PageTransition::fadeForward;

    // The theme of the palette's light or dark set.
    static ThemeData fromPalette(Brightness brightness);
    // The Qt palette of the theme (window, text, base, button, highlight, tooltip roles).
    QPalette toQPalette() const;

    bool operator==(const ThemeData&) const = default;
};

// The brightness a theme mode gives with the platform's brightness.
Brightness resolveBrightness(ThemeMode mode, Brightness platform);

// Holds the theme of one subtree: applies its palette and font to the subtree's root widget at
// once (no cross-fade) and notifies dependants. Provided at the root through the scope.
class ThemeHost : public ChangeNotifier {
  public:
    explicit ThemeHost(QWidget* root, ThemeData data = ThemeData());
    ~ThemeHost() override;

    const ThemeData& data() const { return data_; }
    void setData(ThemeData data);
    QWidget* root() const { return root_; }

  private:
    void apply();
    QPointer<QWidget> root_;
    ThemeData data_;
};

// The theme in force at `widget`: the nearest ThemeHost's, else the light theme.
const ThemeData& themeOf(const QObject* widget);
// The nearest theme host above `widget`, or null.
ThemeHost* themeHostOf(const QObject* widget);

// Overrides the theme below `subtree`; the host lives as long as the widget.
ThemeHost* overrideTheme(QWidget* subtree, ThemeData data);

}  // namespace quillmark::framework
