/*
 * Provides a proxy style that reports a text cursor of zero width, and the timer that blinks the
 * caret a field paints in its place.
 */
#include "shell/panels/caretless_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>

namespace quillmark {

namespace {

class CaretlessStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    // The wait before a tooltip is the application style's (the program sets its own), not the
    // platform style's this proxy draws with.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // The comparison with this prevents endless recursion should this style become the
        // application's own.
        if (hint == SH_ToolTip_WakeUpDelay && QApplication::style() != this) {
            return QApplication::style()->styleHint(hint, option, widget, returnData);
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

QStyle* caretlessStyle() {
    // Turns null when the application deletes the style, so a later call builds a new one instead
    // of returning a dangling pointer.
    static QPointer<CaretlessStyle> style;
    if (!style) {
        style = new CaretlessStyle();
        style->setParent(qApp);
    }
    return style;
}

QTimer* caretBlinkTimer(QLineEdit* field, bool& caretOn) {
    auto* blink = new QTimer(field);
    const int flash = QApplication::cursorFlashTime();
    // One flash is an on and an off phase: 1000 ms gives a turn every 500 ms.
    blink->setInterval(flash > 0 ? flash / 2 : 530);
    // The flag is captured by reference and must live as long as the field does.
    QObject::connect(blink, &QTimer::timeout, field, [field, &caretOn] {
        caretOn = !caretOn;
        field->update();
    });
    QObject::connect(field, &QLineEdit::cursorPositionChanged, field, [field, &caretOn] {
        caretOn = true;
        field->update();
    });
    return blink;
}

}  // namespace quillmark
