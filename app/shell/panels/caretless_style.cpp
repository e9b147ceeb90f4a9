#include "shell/panels/caretless_style.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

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
        if (hint == SH_ToolTip_WakeUpDelay && QApplication::style() != this) {
            return QApplication::style()->styleHint(hint, option, widget, returnData);
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

QStyle* caretlessStyle() {
    static QPointer<CaretlessStyle> style;
    if (!style) {
        style = new CaretlessStyle();
        style->setParent(qApp);
    }
    return style;
}

}  // namespace quillmark
