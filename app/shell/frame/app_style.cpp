/*
 * Turns the theme and the window class into concrete fonts, colours, shadows and page measures.
 * Most functions here compute a value from their arguments or from what is found at a context
 * object, and keep no state. The exceptions are the list builder, which creates widgets, and the
 * notifier, which triggers a model's listeners.
 */
#include "shell/frame/app_style.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "shell/frame/window_class.h"

namespace quillmark {

const framework::AppPalette& paletteOf(const QObject* context) {
    return framework::AppPalette::forBrightness(framework::themeOf(context).brightness);
}

// Line height and colour have no place in a QFont, so whoever draws the text must apply them
// separately.
QFont TextStyle::font() const {
    QFont f(family);
    // Qt accepts only pixel sizes above zero: 13.5 rounds to 14, while 0.3 would round to 0 and is
    // raised to 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setUnderline(decorated);
    f.setStrikeOut(false);
    return f;
}

TextStyle bengaliTextStyle(double size, std::optional<double> lineHeight, QColor colour,
                           int weight) {
    TextStyle style;
    style.family = QStringLiteral("SolaimanLipi");
    style.size = size;
    style.lineHeight = lineHeight;
    style.colour = colour;
    style.weight = weight;
    return style;
}

std::array<BoxShadow, 2> cardShadows(const QColor& colour, bool subtle) {
    QColor glow = colour;
    // Any opacity already in `colour` is replaced here, not multiplied.
    glow.setAlphaF(subtle ? 0.14f : 0.32f);
    QColor hairline(0x0F, 0x1B, 0x2D);
    hairline.setAlphaF(0.06f);
    return {BoxShadow{glow, QPointF(0, 8), subtle ? 10.0 : 18.0, 0},
            BoxShadow{hairline, QPointF(0, 1), 2, 0}};
}

// No value on a compact window differs from a padding of 0: it leaves the choice to the caller. On
// an expanded window 1400 wide the result is (1400 − 1120) / 2 = 140; at 1150 the half is 15, so
// the minimum of 32 applies. A given maximum replaces the width of the class but not its minimum
// padding.
std::optional<double> contentSidePadding(AppWindowClass windowClass, double availableWidth,
                                         std::optional<double> maxContentWidth) {
    if (windowClass == AppWindowClass::compact) return std::nullopt;
    double maxWidth = 1280;
    if (maxContentWidth) {
        maxWidth = *maxContentWidth;
    } else if (windowClass == AppWindowClass::medium) {
        maxWidth = 840;
    } else if (windowClass == AppWindowClass::expanded) {
        maxWidth = 1120;
    }
    const double minimum = windowClass == AppWindowClass::medium ? 24 : 32;
    const double centred = (availableWidth - maxWidth) / 2;
    return centred > minimum ? centred : minimum;
}

std::optional<double> contentSidePadding(const QObject* context, double availableWidth,
                                         std::optional<double> maxContentWidth) {
    return contentSidePadding(windowClassOf(context), availableWidth, maxContentWidth);
}

bool isWideWindow(const QObject* context) {
    const AppWindowClass c = windowClassOf(context);
    return c == AppWindowClass::expanded || c == AppWindowClass::large;
}

QScrollArea* pagePaddedList(const std::vector<QWidget*>& children, const QString& key,
                            double topPadding, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    framework::setKey(area, key);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, static_cast<int>(std::lround(topPadding)), 0, 32);
    layout->setSpacing(0);
    // Null entries are skipped, so callers can leave optional children out in place. The layout
    // reparents the others to `body`, which the scroll area owns after setWidget.
    for (QWidget* child : children) {
        if (child) layout->addWidget(child);
    }
    // The body grows to the height of the viewport, and this stretch takes the spare space so that
    // a short list stays at the top.
    layout->addStretch(1);
    area->setWidget(body);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

std::optional<QPointF> unitNormal(const QPointF& a, const QPointF& b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    // Keeps the division below away from zero. For a = (0, 0) and b = (3, 4) the length is 5 and
    // the normal is (−0.8, 0.6); swapping the points flips its sign.
    if (length < 1e-12) return std::nullopt;
    return QPointF(-dy / length, dx / length);
}

void notifyModelListeners(framework::ChangeNotifier& model) {
    model.notifyListeners();
}

}  // namespace quillmark
