#pragma once
// The shared look of the home, account and community screens: the palette of the theme in force,
// the Bengali text style, the shadow of raised cards, and the page width and padding rules by
// window size class.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "framework/listenable.h"
#include "framework/theme.h"
#include "shell/enums/frame_enums.h"

class QObject;
class QScrollArea;
class QWidget;

namespace quillmark {

// The dark set when the theme at `context` is dark, else the light set (never a mix).
const framework::AppPalette& paletteOf(const QObject* context);

struct TextStyle {
    QString family;
    double size = 14;
    std::optional<double> lineHeight;  // a factor of the size; the font's own when not set
    QColor colour;
    int weight = 400;  // 100 to 900
    bool decorated = false;

    // The font of the style (pixel size, weight, no underline or strike-out).
    QFont font() const;
    bool operator==(const TextStyle&) const = default;
};

// A style in "SolaimanLipi" at `size`, without decoration.
TextStyle bengaliTextStyle(double size, std::optional<double> lineHeight = std::nullopt,
                           QColor colour = QColor(0xCB, 0xD5, 0xE1), int weight = 400);

struct BoxShadow {
    QColor colour;  // with its opacity in the alpha channel
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;
    bool operator==(const BoxShadow&) const = default;
};

// A tinted glow of `colour` and a hairline under it.
std::array<BoxShadow, 2> cardShadows(const QColor& colour, bool subtle = false);

// The side padding of page content: none on a compact window; otherwise half of what the
// available width exceeds the maximum content width by (840, 1120 or 1280 by class unless given),
// but at least 24 on a medium window and 32 on wider ones.
std::optional<double> contentSidePadding(AppWindowClass windowClass, double availableWidth,
                                         std::optional<double> maxContentWidth = std::nullopt);
std::optional<double> contentSidePadding(const QObject* context, double availableWidth,
                                         std::optional<double> maxContentWidth = std::nullopt);

// True when the window is expanded or large.
bool isWideWindow(const QObject* context);

// A scrolling list of `children` keyed `key`, padded by `topPadding` above and 32 below, with no
// padding at the sides.
QScrollArea* pagePaddedList(const std::vector<QWidget*>& children, const QString& key,
                            double topPadding = 24, QWidget* parent = nullptr);

// The unit normal (−dy, dx) / L of the segment a→b; none when a and b (nearly) coincide.
std::optional<QPointF> unitNormal(const QPointF& a, const QPointF& b);

// Tells the model's listeners that it changed.
void notifyModelListeners(framework::ChangeNotifier& model);

}  // namespace quillmark
